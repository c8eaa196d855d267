// Font faces and scan conversion on FreeType, for the engine's font engine.
#include "platform/ftface/ftface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_MODULE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include FT_TRUETYPE_TAGS_H

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

namespace platform::ftface {
namespace {

// One FreeType library for every face and rasterizer, made on the hooks in
// force when the first of them opens and done when the last one closes, so
// every FreeType block is freed by the hook that allocated it.
struct SharedLibrary {
    FT_Library library = nullptr;
    FT_MemoryRec_ memory {};
    // A copy, so the caller's struct may go away after the open call; memory.user points here and
    // the hook functions read it.
    MemoryHooks hooks {};
    // Open faces plus open rasterizers; library is non-null exactly while this is above zero.
    int users = 0;
};
SharedLibrary g_shared;

void* HookAlloc(FT_Memory m, long size)
{
    const auto* h = static_cast<const MemoryHooks*>(m->user);
    return h->allocate && size > 0 ? h->allocate(std::size_t(size)) : nullptr;
}

void HookFree(FT_Memory m, void* block)
{
    const auto* h = static_cast<const MemoryHooks*>(m->user);
    if (block && h->release)
        h->release(block);
}

void* HookRealloc(FT_Memory m, long, long newSize, void* block)
{
    const auto* h = static_cast<const MemoryHooks*>(m->user);
    return h->reallocate && newSize > 0 ? h->reallocate(block, std::size_t(newSize)) : nullptr;
}

// Adds one user, making the library when there was none. Later callers share it, and their hooks
// argument is ignored. On failure the count stays as it was, so a failed Acquire must not be
// paired with Release.
int Acquire(const MemoryHooks& hooks)
{
    if (g_shared.users == 0) {
        g_shared.hooks = hooks;
        g_shared.memory.user = &g_shared.hooks;
        g_shared.memory.alloc = HookAlloc;
        g_shared.memory.free = HookFree;
        g_shared.memory.realloc = HookRealloc;
        FT_Library lib = nullptr;
        if (const FT_Error e = FT_New_Library(&g_shared.memory, &lib))
            return e;
        // FT_New_Library gives a library with no modules; without this call there would be no
        // driver to open a face and no rasterizer to draw an outline.
        FT_Add_Default_Modules(lib);
        FT_Set_Default_Properties(lib);
        g_shared.library = lib;
    }
    ++g_shared.users;
    return 0;
}

void Release()
{
    if (g_shared.users > 0 && --g_shared.users == 0) {
        // FT_Done_FreeType would also try to free the FT_Memory record, which is static storage
        // here.
        FT_Done_Library(g_shared.library);
        g_shared.library = nullptr;
    }
}

bool HasTable(FT_Face face, FT_ULong tag)
{
    FT_ULong length = 0;
    // With a null buffer and a length of zero FreeType loads nothing and writes the table's size
    // into length; an empty table counts as absent.
    return FT_Load_Sfnt_Table(face, tag, 0, nullptr, &length) == 0 && length > 0;
}

} // namespace

struct Face {
    FT_Face face = nullptr;
    FaceInfo info {};
    // The size last set on the FreeType face; -1 means unknown, which matches no valid request and
    // makes LoadScaledOutline set it again.
    std::int32_t ppemX = -1, ppemY = -1;
    std::vector<unsigned char> tags;
};

// Scratch copies of the outline in FreeType's own types, kept between calls so their storage is
// reused.
struct Rasterizer {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> ends;
};

int OpenFace(const MemoryHooks& hooks, const void* data, std::size_t size, std::int32_t index, Face** out)
{
    *out = nullptr;
    if (!data || size == 0 || index < 0)
        return FT_Err_Invalid_Argument;
    if (const int e = Acquire(hooks))
        return e;
    FT_Face face = nullptr;
    const FT_Error e = FT_New_Memory_Face(g_shared.library, static_cast<const FT_Byte*>(data), FT_Long(size),
                                          FT_Long(index), &face);
    if (e) {
        Release();
        return e;
    }
    auto* f = new (std::nothrow) Face;
    if (!f) {
        FT_Done_Face(face);
        Release();
        return FT_Err_Out_Of_Memory;
    }
    f->face = face;
    FaceInfo& i = f->info;
    const char* driver = FT_Get_Font_Format(face);
    i.kind = driver && std::strcmp(driver, "PFR") == 0 ? FileKind::Pfr
             : FT_IS_SFNT(face)                       ? FileKind::Sfnt
                                                      : FileKind::Other;
    i.faceCount = std::int32_t(face->num_faces);
    i.glyphCount = std::int32_t(face->num_glyphs);
    i.unitsPerEm = face->units_per_EM;
    i.ascender = face->ascender;
    i.descender = face->descender;
    // The height is the distance between baselines and the descender is negative: 2500 - 1900 +
    // -500 leaves a gap of 100. A height below the glyph extent would give a negative gap and is
    // held at 0.
    i.lineGap = std::max<std::int32_t>(0, face->height - face->ascender + face->descender);
    i.maxAdvance = face->max_advance_width;
    i.fixedPitch = FT_IS_FIXED_WIDTH(face);
    i.hasInstructions = FT_IS_SFNT(face) && (HasTable(face, TTAG_fpgm) || HasTable(face, TTAG_prep));
    if (face->family_name)
        std::snprintf(i.familyName, sizeof i.familyName, "%s", face->family_name);
    // FreeType picks a Unicode map itself when it opens a face; without one charmap can be null,
    // and CharIndex would find nothing.
    if (!face->charmap && face->num_charmaps > 0)
        FT_Set_Charmap(face, face->charmaps[0]);
    *out = f;
    return 0;
}

void CloseFace(Face* face)
{
    if (!face)
        return;
    // The face goes before Release, since the last Release destroys the library together with the
    // faces still open in it.
    FT_Done_Face(face->face);
    delete face;
    Release();
}

void GetFaceInfo(const Face* face, FaceInfo* info) { *info = face->info; }

std::uint32_t CharIndex(Face* face, std::uint32_t code) { return FT_Get_Char_Index(face->face, code); }

bool UnscaledYExtent(Face* face, std::uint32_t glyph, std::int32_t* yMin, std::int32_t* yMax)
{
    face->ppemX = face->ppemY = -1;  // a load without scale leaves the size to be set again
    if (FT_Load_Glyph(face->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP))
        return false;
    const FT_Outline& o = face->face->glyph->outline;
    if (face->face->glyph->format != FT_GLYPH_FORMAT_OUTLINE || o.n_points <= 0)
        return false;
    long lo = o.points[0].y, hi = o.points[0].y;
    for (int k = 1; k < o.n_points; ++k) {
        lo = std::min(lo, o.points[k].y);
        hi = std::max(hi, o.points[k].y);
    }
    *yMin = std::int32_t(lo);
    *yMax = std::int32_t(hi);
    return true;
}

int LoadScaledOutline(Face* face, std::uint32_t glyph, std::int32_t ppemX, std::int32_t ppemY, Hinting hinting,
                      ScaledOutline* out)
{
    *out = {};
    if (ppemX <= 0 || ppemY <= 0)
        return FT_Err_Invalid_Pixel_Size;
    if (ppemX != face->ppemX || ppemY != face->ppemY) {
        if (const FT_Error e = FT_Set_Pixel_Sizes(face->face, FT_UInt(ppemX), FT_UInt(ppemY))) {
            // After a failure the size in force is unknown, so the next request must set it
            // afresh, even one for the old size.
            face->ppemX = face->ppemY = -1;
            return e;
        }
        face->ppemX = ppemX;
        face->ppemY = ppemY;
    }
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    switch (hinting) {
    case Hinting::None: flags |= FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT; break;
    case Hinting::LightAuto: flags |= FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT; break;
    }
    const FT_Error e = FT_Load_Glyph(face->face, glyph, flags);
    if (e)
        return e;
    const FT_GlyphSlot slot = face->face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE)
        return FT_Err_Invalid_Glyph_Format;
    const FT_Outline& o = slot->outline;
    // FreeType's tag byte can carry dropout bits above the curve type, so the type is masked out
    // and rewritten: on-curve gives 1, quadratic control 0, cubic control 2.
    face->tags.resize(std::size_t(o.n_points));
    for (int k = 0; k < o.n_points; ++k) {
        const int t = FT_CURVE_TAG(o.tags[k]);
        face->tags[std::size_t(k)] = static_cast<unsigned char>((t == FT_CURVE_TAG_ON ? 1 : 0) |
                                                                (t == FT_CURVE_TAG_CUBIC ? 2 : 0));
    }
    out->pointCount = o.n_points;
    out->contourCount = o.n_contours;
    // xy hands the points out as a flat run of longs, point k at xy[2k] and xy[2k + 1], which
    // needs FT_Vector to be two longs without padding.
    static_assert(sizeof(FT_Vector) == 2 * sizeof(long));
    out->xy = reinterpret_cast<const long*>(o.points);
    out->tags = face->tags.data();
    out->ends = o.contours;
    out->advanceX = std::int32_t(slot->advance.x);
    // 16.16 to 26.6 drops ten bits, with half a step added first: 656015 (about 10.01 pixels)
    // gives 641, where plain truncation gives 640.
    out->linearAdvanceX = std::int32_t((slot->linearHoriAdvance + 512) >> 10);
    // slot->advance describes horizontal layout here and has no vertical part, so this one comes
    // from the metrics.
    out->advanceY = std::int32_t(slot->metrics.vertAdvance);
    return 0;
}

int OpenRasterizer(const MemoryHooks& hooks, Rasterizer** out)
{
    *out = nullptr;
    if (const int e = Acquire(hooks))
        return e;
    *out = new (std::nothrow) Rasterizer;
    if (!*out) {
        Release();
        return FT_Err_Out_Of_Memory;
    }
    return 0;
}

void CloseRasterizer(Rasterizer* r)
{
    if (!r)
        return;
    delete r;
    Release();
}

void OutlineBox(const RasterOutline& o, std::int32_t* left, std::int32_t* top, std::int32_t* width,
                std::int32_t* rows)
{
    *left = *top = *width = *rows = 0;
    if (o.pointCount <= 0 || o.contourCount <= 0)
        return;
    // 64 bits keep the + 63 below from overflowing near the 32-bit limits. With x from -10 to 130,
    // l is -1, r is 3 and the width 4.
    std::int64_t x0 = o.x[0], x1 = o.x[0], y0 = o.y[0], y1 = o.y[0];
    for (std::int32_t k = 1; k < o.pointCount; ++k) {
        x0 = std::min<std::int64_t>(x0, o.x[k]);
        x1 = std::max<std::int64_t>(x1, o.x[k]);
        y0 = std::min<std::int64_t>(y0, o.y[k]);
        y1 = std::max<std::int64_t>(y1, o.y[k]);
    }
    // Floor and ceiling to whole pixels (arithmetic shifts floor).
    const std::int64_t l = x0 >> 6, r = (x1 + 63) >> 6, b = y0 >> 6, t = (y1 + 63) >> 6;
    *left = std::int32_t(l);
    *top = std::int32_t(t);
    *width = std::int32_t(r - l);
    *rows = std::int32_t(t - b);
}

int Rasterize(Rasterizer* r, const RasterOutline& o, bool mono, std::int32_t left, std::int32_t top,
              std::int32_t width, std::int32_t rows, std::int32_t pitch, std::uint8_t* buffer)
{
    // Nothing to draw is success, and the buffer stays as the caller left it.
    if (o.pointCount <= 0 || o.contourCount <= 0 || width <= 0 || rows <= 0)
        return 0;
    // FT_Outline holds these counts as shorts, so larger ones would not fit the casts below; the
    // last contour must end on the last point.
    if (o.pointCount > 0x7FFF || o.contourCount > 0x7FFF || o.ends[o.contourCount - 1] != o.pointCount - 1)
        return FT_Err_Invalid_Outline;
    r->points.resize(std::size_t(o.pointCount));
    r->tags.resize(std::size_t(o.pointCount));
    r->ends.assign(o.ends, o.ends + o.contourCount);
    // Moves the box's bottom-left corner to the origin, where FreeType puts the bitmap's. With
    // left -1, top 10 and rows 12, dx is 64 and dy 128, which lifts the bottom edge from y = -2 to
    // 0.
    const long dx = -long(left) * 64, dy = -(long(top) - rows) * 64;
    const char off = o.curveOrder == 3 ? FT_CURVE_TAG_CUBIC : FT_CURVE_TAG_CONIC;
    for (std::int32_t k = 0; k < o.pointCount; ++k) {
        r->points[std::size_t(k)] = {o.x[k] + dx, o.y[k] + dy};
        r->tags[std::size_t(k)] = (o.onCurve[k] & 1) ? FT_CURVE_TAG_ON : off;
    }
    FT_Outline outline {};
    outline.n_contours = short(o.contourCount);
    outline.n_points = short(o.pointCount);
    outline.points = r->points.data();
    outline.tags = r->tags.data();
    outline.contours = r->ends.data();
    outline.flags = o.dropoutControl ? FT_OUTLINE_SMART_DROPOUTS | FT_OUTLINE_INCLUDE_STUBS : FT_OUTLINE_IGNORE_DROPOUTS;
    // Catches contour ends that run backwards or past the points before the rasterizer walks them.
    if (FT_Outline_Check(&outline))
        return FT_Err_Invalid_Outline;
    FT_Bitmap bitmap {};
    bitmap.rows = unsigned(rows);
    bitmap.width = unsigned(width);
    bitmap.pitch = pitch;
    bitmap.buffer = buffer;
    bitmap.num_grays = mono ? 2 : 256;
    bitmap.pixel_mode = mono ? FT_PIXEL_MODE_MONO : FT_PIXEL_MODE_GRAY;
    return FT_Outline_Get_Bitmap(g_shared.library, &outline, &bitmap);
}

} // namespace platform::ftface
