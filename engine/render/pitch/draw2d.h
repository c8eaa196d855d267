#pragma once
// Small drawing services the match renderer, the effects and the HUD
// share: the text printer over numbered font slots with its start-up
// queues, the 2D transform and colour stacks, the region tables of shape
// images, the scrolling texture animation and the quads drawn flat on the
// pitch.
#include <cstdint>
#include <vector>

namespace GWLAB {

// --- Text printer ------------------------------------------------------------
constexpr int kTextSlots = 18;
constexpr int kDefaultTextSlot = 17;
constexpr int kTextQueueEntries = 40;
constexpr int kTextQueueChars = 50;

// A font as the printer sees it: the platform's font object and its
// current colour word.
struct TextFont {
    void* font;
    std::uint32_t colour;
};
// The platform's text routine and measure.
struct TextRoutines {
    void (*printWide)(TextFont& font, char16_t const* text, int x, int y) = nullptr;
    void (*printNarrow)(TextFont& font, char const* text, int x, int y) = nullptr;
    int (*measureHeight)(TextFont const& font, char16_t const* text) = nullptr;
    // The font's two metrics.
    void (*metrics)(TextFont const& font, int out[2]) = nullptr;
};
void text_setRoutines(TextRoutines const& routines);
// The platform's text routines (the glyph batch), and the platform's
// default font in the default slot when that slot has none.
void text_usePlatformFonts();
void text_reset();
void text_setSlotFont(int slot, TextFont* font);
void text_selectSlot(int slot);
int text_currentSlot();
void text_setQueuing(bool on);
// False when the text went to a full queue.
bool text_printWide(char16_t const* text, int x, int y, std::uint32_t colour);
bool text_printNarrow(char const* text, int x, int y);
int text_measureWide(char16_t const* text);
int text_queuedNarrow();
int text_queuedWide();
// A slot's font (null when it has none or the slot does not exist) and its
// font's current colour word (0 without a font).
TextFont* text_getSlotFont(int slot);
std::uint32_t text_getSlotColour(int slot);
void text_setSlotColour(int slot, std::uint32_t colour);
// The table from the 38 font ids to slots: -1 (every id at first) means
// the default slot.
constexpr int kTextFontIds = 38;
void text_setFontIdSlot(int fontId, int slot);
int text_slotForFontId(int fontId);
// The two metrics of the font id's slot font; false (out untouched) when
// the id is outside the table or the slot has no font.
bool text_getFontMetrics(int fontId, int out[2]);
// Drops a slot's font; freeing all drops slots 0 to 16 and makes the
// default slot current.
void text_freeSlot(int slot);
void text_freeAllSlots();

// --- 2D state ------------------------------------------------------------------
constexpr int kDraw2dStack = 16;
struct Draw2dTransform {
    float a, b, tx, c, d, ty;
};
void draw2d_reset();
bool draw2d_pushTransform();
bool draw2d_popTransform();
void draw2d_setTransform(float a, float b, float tx, float c, float d, float ty);
void draw2d_scaleTransform(float sx, float sy);
Draw2dTransform const& draw2d_transform();
bool draw2d_pushColour();
bool draw2d_popColour();
void draw2d_modulateColour(std::uint32_t colour);
std::uint32_t draw2d_colour();
// Each 8-bit channel (a × b) / 256, truncated.
std::uint32_t colour_modulate(std::uint32_t a, std::uint32_t b);

// --- Shape regions -------------------------------------------------------------
struct ShapeRegion {
    std::uint32_t tag;
    void const* owner;
    std::int32_t width, height;
    float left, top, right, bottom;
};
struct ShapeRegions {
    std::vector<ShapeRegion> regions;
    int tu = -1;  // the region tagged "_tu_", -1 none
};
// From an image's size and its region attachment (groups of six integers:
// tag, a spare, x0, y0, x1, y1; null or a count of entries of two integers
// that is not a multiple of 3: one region over the whole image).
ShapeRegions shaperegion_create(int width, int height, std::int32_t const* values, int entries, void const* owner);
ShapeRegion const* shaperegion_find(ShapeRegions const& table, std::uint32_t tag);
ShapeRegion const* shaperegion_findTu(ShapeRegions const& table);

// --- Scrolling texture animation ----------------------------------------------
struct TexAnim {
    float* transformA;
    float* transformB;
    int frames;
    int frame = 0;
    int state = 0;  // 0 start, 1 running, 2 waiting
    std::int32_t start = 0;
    std::int32_t step = 120;
    std::int32_t hold = 900;
};
void texanim_create();
void texanim_add(float* transformA, float* transformB, int frames);
// t: the match's frame counter (or the replay's time); presentation mode 2
// holds the animations; a reset request restarts waiting ones.
void texanim_update(std::int32_t t, int presentationMode, bool resetRequested);
void texanim_destroy();
std::vector<TexAnim>& texanim_list();

// --- Ground quads ----------------------------------------------------------------
void groundquad_begin();
void groundquad_end();
void groundquad_rect(std::uint32_t colour, float x, float z, float width, float depth);
void groundquad_rotated(class TextureBase* texture, float x, float z, float width, float depth, float angle);
bool groundquad_open();
bool groundquad_flatMode();
// The corners a rotated quad is drawn with (x, z pairs), for the textured
// indicator batch.
void groundquad_rotatedCorners(float x, float z, float width, float depth, float angle, float out[4][2]);
// A band on the ground from one point to another (x, z), its half widths
// at the two ends grown by the camera's tilt so that it reads evenly.
void groundquad_segment(float const from[2], float const to[2], float width, std::uint32_t colour);
// The corners of a band (from's two, then to's two) for a camera position.
void groundquad_segmentCorners(float const from[2], float const to[2], float width, float const camera[3],
                               float out[4][2]);
// The grass camera position the bands read (the grass node copies the
// camera into it every frame).
void groundquad_setCamera(float const position[3]);
float const* groundquad_camera();

// --- The pitch plane and screen rectangles ------------------------------------
// The pitch's rectangle at height 0 in colour 0, blended, depth-tested and
// not writing depth (it marks the pitch for the depth of field).
void DrawPitchPlane(float halfWidth, float halfLength);
// Two triangles over a screen rectangle with per-corner texture
// coordinates and colours (top left, top right, bottom left, bottom
// right); without a texture the plain colours.
void DrawTexturedRect(float const uv[4][2], float x, float y, float width, float height,
                      std::uint32_t const colours[4], class TextureBase* texture);
void DrawFilledRect(float x, float y, float width, float height, std::uint32_t colour);

}  // namespace GWLAB
