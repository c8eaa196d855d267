// The text printer, the 2D stacks, shape regions, the scrolling texture
// animation and the ground quads.
#include "engine/render/pitch/draw2d.h"

#include "engine/bridge/support/support.h"

#include "engine/platform/shape/glyph.h"
#include "engine/render/device/rendercontext.h"
#include "engine/render/device/view.h"
#include "engine/render/frame/glyphbatch.h"
#include "engine/render/frame/immediate.h"
#include "engine/render/frame/sgr.h"
#include "engine/render/frame/sgrview.h"

#include <cmath>
#include <cstring>
#include <string>

namespace GWLAB {
namespace {

// Text printer.
TextRoutines g_routines;
// The slots borrow their fonts: resetting or freeing a slot just drops the pointer, so whoever set
// a font must keep it alive while a slot holds it.
TextFont* g_slots[kTextSlots] = {};
int g_slot = kDefaultTextSlot;
// Every entry is spelled out as -1 because entries left out of the list would start as 0, which is
// a real slot and not the mark for the default.
int g_fontIdSlots[kTextFontIds] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                                   -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
bool g_queuing = false;
struct QueuedNarrow {
    char text[kTextQueueChars + 1];
    int x, y;
};
// CopyWideText50 copies into a field of fixed length, so the queue's text length has to stay equal
// to the one it works with.
static_assert(kTextQueueChars == kWideText50);
struct QueuedWide {
    char16_t text[kTextQueueChars + 1];
    std::uint32_t colour;
    int x, y;
};
std::vector<QueuedNarrow> g_narrow;
std::vector<QueuedWide> g_wide;

bool NoFontLoaded()
{
    for (TextFont* f : g_slots)
        if (f)
            return false;
    return true;
}

// The current slot can lose its font after it was selected, so printing looks again on each call
// and falls back to the default slot. The result is null when that slot is empty too.
TextFont* SlotFont()
{
    TextFont* f = g_slots[g_slot];
    return f ? f : g_slots[kDefaultTextSlot];
}

// 2D state.
Draw2dTransform g_transforms[kDraw2dStack];
// Index of the top entry, not a count: 0 means the base entry alone, and the base can be changed
// but not popped.
int g_transformTop = 0;
std::uint32_t g_colours[kDraw2dStack];
int g_colourTop = 0;

// Animation.
std::vector<TexAnim> g_anims;

// Ground quads.
bool g_groundOpen = false;
int g_groundPending = 0;
bool g_flatMode = false;

}  // namespace

void text_setRoutines(TextRoutines const& routines) { g_routines = routines; }

// Returns slots, font ids and queues to their starting state. The installed routines and the
// queuing switch are kept.
void text_reset()
{
    for (TextFont*& f : g_slots)
        f = nullptr;
    g_slot = kDefaultTextSlot;
    for (int& id : g_fontIdSlots)
        id = -1;
    g_narrow.clear();
    g_wide.clear();
}

void text_setSlotFont(int slot, TextFont* font)
{
    if (slot >= 0 && slot < kTextSlots)
        g_slots[slot] = font;
}

void text_selectSlot(int slot)
{
    // A slot outside 0 to 17, or one without a font at this moment, selects the default slot
    // instead. Set a slot's font before selecting it: selecting slot 3 while it is empty leaves 17
    // current, even if slot 3 gets a font later.
    g_slot = slot >= 0 && slot < kTextSlots && g_slots[slot] ? slot : kDefaultTextSlot;
}

int text_currentSlot() { return g_slot; }

TextFont* text_getSlotFont(int slot)
{
    return slot >= 0 && slot < kTextSlots ? g_slots[slot] : nullptr;
}

std::uint32_t text_getSlotColour(int slot)
{
    TextFont const* f = text_getSlotFont(slot);
    return f ? f->colour : 0;
}

// The colour is written into the font object itself, so slots that share one font change together.
// Nothing happens for an empty or unknown slot.
void text_setSlotColour(int slot, std::uint32_t colour)
{
    if (TextFont* f = text_getSlotFont(slot))
        f->colour = colour;
}

void text_setFontIdSlot(int fontId, int slot)
{
    // A slot outside the table is stored as -1, which text_slotForFontId turns into the default
    // slot, so lookups can index the slots without a further check.
    if (fontId >= 0 && fontId < kTextFontIds)
        g_fontIdSlots[fontId] = slot >= 0 && slot < kTextSlots ? slot : -1;
}

int text_slotForFontId(int fontId)
{
    if (fontId < 0 || fontId >= kTextFontIds || g_fontIdSlots[fontId] < 0)
        return kDefaultTextSlot;
    return g_fontIdSlots[fontId];
}

bool text_getFontMetrics(int fontId, int out[2])
{
    if (fontId < 0 || fontId >= kTextFontIds)
        return false;
    // Unlike printing, this does not fall back to the default slot when the id's own slot is
    // empty. It also fails without a metrics routine, which is the state text_usePlatformFonts
    // leaves.
    TextFont const* f = g_slots[text_slotForFontId(fontId)];
    if (!f || !g_routines.metrics)
        return false;
    g_routines.metrics(*f, out);
    return true;
}

// Leaves the current slot number alone even when that slot is the one freed; SlotFont then
// supplies the default slot's font.
void text_freeSlot(int slot)
{
    if (slot >= 0 && slot < kTextSlots)
        g_slots[slot] = nullptr;
}

namespace {

// The platform's bitmap-font text, drawn by the glyph batch in the font's
// colour of the call.
void PlatformPrintWide(TextFont& font, char16_t const* text, int x, int y)
{
    // The batch takes its colour from the font's glyph context, so the colour the printer put in
    // the TextFont is copied there before the draw. A font without a context is drawn with no
    // colour set here.
    if (GlyphFontContext* c = GlyphContext(font.font))
        c->colour = font.colour;
    GLYPH_drawTextW(font.font, float(x), float(y), text);
}

void PlatformPrintNarrow(TextFont& font, char const* text, int x, int y)
{
    if (GlyphFontContext* c = GlyphContext(font.font))
        c->colour = font.colour;
    GLYPH_drawText(font.font, float(x), float(y), text);
}

int PlatformMeasureHeight(TextFont const& font, char16_t const* text)
{
    float left = 0, top = 0, width = 0, height = 0;
    GLYPH_measureTextW(font.font, text, &left, &top, &width, &height);
    // The fraction is cut off, not rounded: a height of 17.8 gives 17.
    return int(height);
}

// Has static storage because the default slot keeps a pointer to it after text_usePlatformFonts
// returns.
TextFont g_platformDefault{nullptr, 0xffffffffu};

}  // namespace

void text_usePlatformFonts()
{
    TextRoutines r;
    r.printWide = PlatformPrintWide;
    r.printNarrow = PlatformPrintNarrow;
    r.measureHeight = PlatformMeasureHeight;
    text_setRoutines(r);
    // A font already in the default slot is kept, so calling this again replaces the routines but
    // not the font. If the platform has no default font, the slot stays empty and printing draws
    // nothing.
    if (!g_slots[kDefaultTextSlot]) {
        g_platformDefault.font = const_cast<void*>(SHAPE_defaultfont());
        if (g_platformDefault.font)
            g_slots[kDefaultTextSlot] = &g_platformDefault;
    }
}

void text_freeAllSlots()
{
    // The loop stops short of the default slot, so its font survives and text can still be printed
    // afterwards.
    for (int slot = 0; slot < kDefaultTextSlot; ++slot)
        g_slots[slot] = nullptr;
    g_slot = kDefaultTextSlot;
}
void text_setQueuing(bool on) { g_queuing = on; }
int text_queuedNarrow() { return int(g_narrow.size()); }
int text_queuedWide() { return int(g_wide.size()); }

// Either queues the text or draws it at once with the current slot's font. False means null text
// or a full queue; having no font or no routine still counts as success, although nothing is
// drawn.
bool text_printWide(char16_t const* text, int x, int y, std::uint32_t colour)
{
    if (!text)
        return false;
    // Queuing needs all three at once: slot 0 current, the switch on and no font in any slot. A
    // single loaded font, even in another slot, sends the text straight to drawing.
    if (g_slot == 0 && g_queuing && NoFontLoaded()) {
        if (g_wide.size() >= kTextQueueEntries)
            return false;
        // The 50-character field; the one after it stays the terminator.
        QueuedWide q{};
        CopyWideText50(q.text, text);
        q.colour = colour, q.x = x, q.y = y;
        g_wide.push_back(q);
        return true;
    }
    TextFont* f = SlotFont();
    if (!f || !g_routines.printWide)
        return true;
    // The routine reads its colour from the font, so the call's colour is lent to it for the draw
    // and the old one put back. Without that, text_getSlotColour would report the last printed
    // colour.
    std::uint32_t const saved = f->colour;
    f->colour = colour;
    g_routines.printWide(*f, text, x, y);
    f->colour = saved;
    return true;
}

bool text_printNarrow(char const* text, int x, int y)
{
    if (!text)
        return false;
    if (g_slot == 0 && g_queuing && NoFontLoaded()) {
        if (g_narrow.size() >= kTextQueueEntries)
            return false;
        QueuedNarrow q{};
        // Copies at most 50 characters. strncpy writes no terminator when the text is that long or
        // longer, so the zeroed 51st character of q has to end it.
        std::strncpy(q.text, text, kTextQueueChars);
        q.x = x, q.y = y;
        g_narrow.push_back(q);
        return true;
    }
    TextFont* f = SlotFont();
    if (!f || !g_routines.printNarrow)
        return true;
    std::uint32_t const saved = f->colour;
    // Narrow text has no colour argument and is drawn in opaque white, whatever the slot's own
    // colour is.
    f->colour = 0xFFFFFFFFu;
    g_routines.printNarrow(*f, text, x, y);
    f->colour = saved;
    return true;
}

int text_measureWide(char16_t const* text)
{
    // Measures with slot 0's font and, failing that, the default slot's; the slot chosen with
    // text_selectSlot plays no part. Null text, no font or no measuring routine gives 0.
    TextFont const* f = g_slots[0] ? g_slots[0] : g_slots[kDefaultTextSlot];
    return f && g_routines.measureHeight && text ? g_routines.measureHeight(*f, text) : 0;
}

void draw2d_reset()
{
    // Every entry becomes the identity (x' = a x + b y + tx, y' = c x + d y + ty) and every colour
    // opaque white, so the base entries change nothing.
    for (Draw2dTransform& t : g_transforms)
        t = Draw2dTransform{1, 0, 0, 0, 1, 0};
    for (std::uint32_t& c : g_colours)
        c = 0xFFFFFFFFu;
    g_transformTop = g_colourTop = 0;
}

bool draw2d_pushTransform()
{
    // The base takes one of the 16 entries, so 15 pushes succeed and the next returns false with
    // the stack unchanged. A caller that ignores this and pops anyway would remove an outer level.
    if (g_transformTop + 1 >= kDraw2dStack)
        return false;
    // The new top starts as a copy, so changes made to it build on the outer transform and vanish
    // with the pop.
    g_transforms[g_transformTop + 1] = g_transforms[g_transformTop];
    ++g_transformTop;
    return true;
}

bool draw2d_popTransform()
{
    if (g_transformTop == 0)
        return false;
    --g_transformTop;
    return true;
}

void draw2d_setTransform(float a, float b, float tx, float c, float d, float ty)
{
    g_transforms[g_transformTop] = Draw2dTransform{a, b, tx, c, d, ty};
}

void draw2d_scaleTransform(float sx, float sy)
{
    Draw2dTransform& t = g_transforms[g_transformTop];
    // Scales the whole row, translation included, so the scale applies after the transform already
    // there: with tx = 10 and sx = 2 the origin moves to 20.
    t.a *= sx, t.b *= sx, t.tx *= sx;
    t.c *= sy, t.d *= sy, t.ty *= sy;
}

Draw2dTransform const& draw2d_transform() { return g_transforms[g_transformTop]; }

bool draw2d_pushColour()
{
    if (g_colourTop + 1 >= kDraw2dStack)
        return false;
    g_colours[g_colourTop + 1] = g_colours[g_colourTop];
    ++g_colourTop;
    return true;
}

bool draw2d_popColour()
{
    if (g_colourTop == 0)
        return false;
    --g_colourTop;
    return true;
}

void draw2d_modulateColour(std::uint32_t colour)
{
    // Changes the top entry in place, so effects pile up until the matching pop. Push first if the
    // outer colour must survive.
    g_colours[g_colourTop] = colour_modulate(colour, g_colours[g_colourTop]);
}

std::uint32_t draw2d_colour() { return g_colours[g_colourTop]; }

std::uint32_t colour_modulate(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t out = 0;
    // Dividing by 256 makes full white slightly less than neutral: 255 * 255 / 256 = 254, so every
    // modulation by white takes one step off a 255 channel. 128 with 128 gives 64.
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((a >> shift) & 255) * ((b >> shift) & 255) / 256) << shift;
    return out;
}

ShapeRegions shaperegion_create(int width, int height, std::int32_t const* values, int entries, void const* owner)
{
    ShapeRegions t;
    // An empty or negative size counts as 1, which keeps the divisions below from dividing by
    // zero.
    float const w = float(width > 0 ? width : 1), h = float(height > 0 ? height : 1);
    if (!values || entries <= 0 || entries % 3 != 0) {
        t.regions.push_back(ShapeRegion{0, owner, width, height, 0.0f, -1.0f / h, float(width) / w, float(height) / h});
    } else {
        // An entry is two integers, so three entries make one region of six: entries = 6 means 12
        // integers and two regions.
        for (int g = 0; g < entries / 3; ++g) {
            std::int32_t const* v = values + g * 6;
            t.regions.push_back(ShapeRegion{std::uint32_t(v[0]), owner, v[4], v[5], float(v[2]) / w,
                                            float(v[3] - 1) / h, float(v[4]) / w, float(v[5]) / h});
        }
    }
    // "_tu_" as its tag bytes read in memory.
    std::uint32_t const tu = 0x5F | 0x74u << 8 | 0x75u << 16 | 0x5Fu << 24;
    // The first region with the tag wins. An index is kept instead of a pointer, so it still holds
    // after the table is copied or its vector moves.
    for (std::size_t i = 0; i < t.regions.size(); ++i)
        if (t.regions[i].tag == tu) {
            t.tu = int(i);
            break;
        }
    return t;
}

// Searches from the front, so of two regions with the same tag the earlier is returned. The
// pointer leads into the table's own vector and lasts as long as that vector is unchanged.
ShapeRegion const* shaperegion_find(ShapeRegions const& table, std::uint32_t tag)
{
    for (ShapeRegion const& r : table.regions)
        if (r.tag == tag)
            return &r;
    return nullptr;
}

ShapeRegion const* shaperegion_findTu(ShapeRegions const& table)
{
    return table.tu >= 0 ? &table.regions[std::size_t(table.tu)] : nullptr;
}

void texanim_create() { g_anims.clear(); }
void texanim_destroy() { g_anims.clear(); }
std::vector<TexAnim>& texanim_list() { return g_anims; }

// The two transforms are borrowed and written to by every later update, so they must outlive the
// list entry. Either may be null.
void texanim_add(float* transformA, float* transformB, int frames)
{
    TexAnim a{};
    a.transformA = transformA;
    a.transformB = transformB;
    // At least one frame, because texanim_update divides by this and takes a remainder with it.
    a.frames = frames > 0 ? frames : 1;
    a.step = 120;
    a.hold = 900;
    g_anims.push_back(a);
}

// Moves each animation on by one state at most: a start pass sets it up, running passes scroll the
// offset, and a waiting one goes back to the start state, which takes effect on the next call.
void texanim_update(std::int32_t t, int presentationMode, bool resetRequested)
{
    for (TexAnim& a : g_anims) {
        auto put = [&](float value) {
            if (a.transformA)
                a.transformA[1] = value;
            if (a.transformB)
                a.transformB[1] = value;
        };
        if (a.state == 0) {
            a.start = t;
            a.step = 120;
            a.hold = 900;
            a.state = 1;
            if (a.transformA)
                a.transformA[0] = a.transformA[1] = 0;
            if (a.transformB)
                a.transformB[0] = a.transformB[1] = 0;
            // In mode 2 a starting animation goes straight to waiting and stays there while the
            // mode lasts. One that is already running still finishes its step.
            if (presentationMode == 2)
                a.state = 2;
        } else if (a.state == 1) {
            // The share of the step done so far, from 0 to 1. A clock that has gone back before
            // the start gives a negative share, which ends the step at once.
            float x = float(t - a.start) / float(a.step);
            if (x > 1) {
                a.frame = (a.frame + 1) % a.frames;
                a.state = 2;
                x = 1;
            } else if (x < 0) {
                a.state = 2;
                x = 0;
            }
            // The offset is in fractions of the whole texture: frame 1 of 4, halfway through its
            // step, gives (1 + 0.5) / 4 = 0.375.
            put((float(a.frame) + x) / float(a.frames));
        } else if (presentationMode != 2 && (resetRequested || t - a.start > a.hold)) {
            a.state = 0;
        }
    }
}

namespace {

// The immediate batches draw in screen pixels; a ground point reaches them
// through a world matrix that takes it by the current view's camera to
// clip space and back into the batches' pixels.
void GroundWorldMatrix()
{
    GWGL::View* v = SGR_currentView();
    if (!v)
        return;
    // A viewport with no size yet is taken as 640 by 480, so the matrix does not collapse to
    // nothing.
    float const w = v->viewport.width > 0 ? float(v->viewport.width) : 640.0f;
    float const h = v->viewport.height > 0 ? float(v->viewport.height) : 480.0f;
    // Clip x from -1 to 1 becomes pixels 0.5 to w + 0.5, and y is turned over because pixels count
    // downwards. The shift sits in the last row, where clip w multiplies it, so it stays right
    // after the perspective divide.
    float const toPixels[16] = {w / 2, 0, 0, 0, 0, -h / 2, 0, 0, 0, 0, -1000.0f, 0, w / 2 + 0.5f, h / 2 + 0.5f, 0, 1};
    float m[16];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            // Vectors are rows here, so the camera's matrix comes first and the pixel matrix
            // second; swapping the two would give a different transform.
            for (int k = 0; k < 4; ++k)
                sum += v->viewProjection[r * 4 + k] * toPixels[k * 4 + c];
            m[r * 4 + c] = sum;
        }
    SGR_setWorldMatrix(m);
}

}  // namespace

// Opens the shared ground batch, or leaves an open one as it is so that successive quads go into
// the same primitive. The world matrix set here stays in force until groundquad_end.
void groundquad_begin()
{
    if (g_groundOpen && g_groundPending == 0)
        return;
    if (g_groundOpen)
        SGR_endPrimitive();
    g_groundPending = 0;
    GroundWorldMatrix();
    SGR_beginPrimitive(2);
    g_groundOpen = true;
}

void groundquad_end()
{
    if (g_groundOpen) {
        SGR_endPrimitive();
        g_groundOpen = false;
        // Puts back the plain pixel space; without it later screen drawing would be projected onto
        // the ground.
        SGR_resetWorldMatrix();
    }
    // Done even when no batch was open, so depth writing is on again after this call whichever way
    // the caller drew.
    if (GWGL::RenderContext* screen = SGR_getScreenContext())
        if (!screen->GetDepthWrite())
            screen->SetDepthWrite(true);
    g_flatMode = false;
}

bool groundquad_open() { return g_groundOpen; }
bool groundquad_flatMode() { return g_flatMode; }

namespace {
// Two triangles (0, 1, 2) and (1, 2, 3) of ground corners (x, z) at height
// 0 with the rectangle's texture coordinates.
void EmitGroundQuad(float const corners[4][2], std::uint32_t colour)
{
    // Corners 1 and 2 are shared by both triangles, which wind in opposite directions, so
    // back-face culling would drop one of them.
    static constexpr int kOrder[6] = {0, 1, 2, 1, 2, 3};
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    SGR_setColour(colour);
    for (int k : kOrder) {
        SGR_setTexCoord(kUv[k][0], kUv[k][1]);
        SGR_vertex(corners[k][0], 0, corners[k][1], 1);
    }
}
}  // namespace

// Leaves the batch open for more quads; groundquad_end has to follow the last one.
void groundquad_rect(std::uint32_t colour, float x, float z, float width, float depth)
{
    groundquad_begin();
    float const corners[4][2] = {{x, z}, {x + width, z}, {x, z + depth}, {x + width, z + depth}};
    EmitGroundQuad(corners, colour);
}

// Turns the rectangle about its centre, while x and z name its corner before turning. For x = z =
// 0, width 4, depth 2 and a quarter turn, corner 0 goes from (0, 0) to (3, -1). The angle is in
// radians.
void groundquad_rotatedCorners(float x, float z, float width, float depth, float angle, float out[4][2])
{
    float const hw = width / 2, hd = depth / 2;
    float const c = std::cos(angle), s = std::sin(angle);
    float const local[4][2] = {{-hw, -hd}, {hw, -hd}, {-hw, hd}, {hw, hd}};
    for (int i = 0; i < 4; ++i) {
        out[i][0] = x + hw + local[i][0] * c - local[i][1] * s;
        out[i][1] = z + hd + local[i][0] * s + local[i][1] * c;
    }
}

void groundquad_rotated(TextureBase* texture, float x, float z, float width, float depth, float angle)
{
    float corners[4][2];
    groundquad_rotatedCorners(x, z, width, depth, angle, corners);
    // A textured quad of its own: the ground batch is drawn first.
    if (g_groundOpen) {
        SGR_endPrimitive();
        // Marked closed so that the next groundquad_begin opens a new batch and sets the ground
        // matrix again, which this function resets at its end.
        g_groundOpen = false;
    }
    if (texture && SGR_findTexture(texture) < 0)
        SGR_addTexture(texture);
    SGR_setTexture(texture);
    GroundWorldMatrix();
    SGR_beginPrimitive(2);
    EmitGroundQuad(corners, 0xFFFFFFFFu);
    SGR_endPrimitive();
    SGR_setTexture(nullptr);
    SGR_resetWorldMatrix();
}

namespace {
// Until a camera is set, the bands are shaped as if seen from 1000 above the centre of the pitch.
float g_groundCamera[3] = {0, 1000, 0};
}  // namespace

void groundquad_setCamera(float const position[3])
{
    for (int i = 0; i < 3; ++i)
        g_groundCamera[i] = position[i];
}

float const* groundquad_camera() { return g_groundCamera; }

void groundquad_segmentCorners(float const from[2], float const to[2], float width, float const camera[3],
                               float out[4][2])
{
    float const dx = to[0] - from[0], dz = to[1] - from[1];
    // The heading in turns; the two sides lie a quarter turn either way.
    float const heading = std::atan2(dx, dz) / 6.2831853f;
    // The heading is measured from +z towards +x, so sine gives x and cosine gives z below. A band
    // running along +z has heading 0, its left side at -x and its right side at +x.
    float const left = (heading - 0.25f) * 6.2831853f, right = (heading + 0.25f) * 6.2831853f;
    // The camera's two angles seen from the band's middle: its elevation
    // and its bearing against the band. t: how far the elevation is from
    // straight down (0 overhead, 1 level); l: how far the bearing is from
    // square on (0 across the band, 1 along it).
    float const mx = (from[0] + to[0]) / 2, mz = (from[1] + to[1]) / 2;
    float const cx = camera[0] - mx, cz = camera[2] - mz, ground = std::sqrt(cx * cx + cz * cz);
    float const elevation = std::atan2(camera[1], ground);
    float const t = std::fabs(1.5707963f - elevation) / 1.5707963f;
    float const length = std::sqrt(dx * dx + dz * dz);
    // A band of no length, or a camera exactly above the middle, has no bearing; a quarter turn
    // stands in, which makes l zero and avoids dividing by zero.
    float bearing = 1.5707963f;
    if (length > 0 && ground > 0)
        bearing = std::acos(std::fabs((cx * dx + cz * dz) / (ground * length)));
    float const l = std::fabs(1.5707963f - bearing) / 1.5707963f;
    // From overhead t is 0 and both ends keep the plain width. With a level camera, t = 1: square
    // on to the band gives 2 * width at from and width at to, and in line with it the reverse.
    // Each value is laid off to both sides, so the band is twice as wide in all.
    float const w1 = width + t * width * (1 - l), w2 = width + t * width * l;
    float const lx = std::sin(left), lz = std::cos(left), rx = std::sin(right), rz = std::cos(right);
    float const corners[4][2] = {{from[0] + lx * w1, from[1] + lz * w1},
                                 {from[0] + rx * w1, from[1] + rz * w1},
                                 {to[0] + lx * w2, to[1] + lz * w2},
                                 {to[0] + rx * w2, to[1] + rz * w2}};
    std::memcpy(out, corners, sizeof corners);
}

void groundquad_segment(float const from[2], float const to[2], float width, std::uint32_t colour)
{
    groundquad_begin();
    float corners[4][2];
    groundquad_segmentCorners(from, to, width, g_groundCamera, corners);
    EmitGroundQuad(corners, colour);
}

void DrawPitchPlane(float halfWidth, float halfLength)
{
    // An open ground batch is ended before the texture, blend and depth state change, so its quads
    // do not end up in this primitive.
    if (g_groundOpen) {
        SGR_endPrimitive();
        g_groundOpen = false;
    }
    SGR_setTexture(nullptr);
    SGR_setBlendMode(0);
    SGR_setDepthTest(true);
    SGR_setDepthWrite(false);
    GroundWorldMatrix();
    SGR_setColour(0);
    float const corners[4][2] = {
        {-halfWidth, -halfLength}, {halfWidth, -halfLength}, {-halfWidth, halfLength}, {halfWidth, halfLength}};
    static constexpr int kOrder[6] = {0, 1, 2, 1, 2, 3};
    SGR_beginPrimitive(2);
    for (int k : kOrder)
        SGR_vertex(corners[k][0], 0, corners[k][1], 1);
    SGR_endPrimitive();
    SGR_resetWorldMatrix();
    // Depth writing is switched back on here and not restored to an earlier value, so a caller
    // that had it off must switch it off again.
    SGR_setDepthWrite(true);
}

// Corners are in screen pixels and no matrix is set here. An open ground batch is not ended
// either, so groundquad_end belongs before this call.
void DrawTexturedRect(float const uv[4][2], float x, float y, float width, float height,
                      std::uint32_t const colours[4], TextureBase* texture)
{
    // The texture has to be registered before it is selected; looking it up first keeps it from
    // being added a second time.
    if (texture && SGR_findTexture(texture) < 0)
        SGR_addTexture(texture);
    SGR_setTexture(texture);
    float const corners[4][2] = {{x, y}, {x + width, y}, {x, y + height}, {x + width, y + height}};
    static constexpr int kOrder[6] = {0, 1, 2, 1, 2, 3};
    SGR_beginPrimitive(2);
    for (int k : kOrder) {
        SGR_setColour(colours[k]);
        SGR_setTexCoord(uv[k][0], uv[k][1]);
        SGR_vertex(corners[k][0], corners[k][1], 0, 1);
    }
    SGR_endPrimitive();
    if (texture)
        SGR_setTexture(nullptr);
}

void DrawFilledRect(float x, float y, float width, float height, std::uint32_t colour)
{
    static constexpr float kUv[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    std::uint32_t const colours[4] = {colour, colour, colour, colour};
    DrawTexturedRect(kUv, x, y, width, height, colours, nullptr);
}

}  // namespace GWLAB
