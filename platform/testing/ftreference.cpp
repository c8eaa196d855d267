// FreeType's own answers about a font file, for the font engine's tests.
#include "platform/testing/ftreference.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_MODULE_H
#include FT_DRIVER_H

#include <fstream>
#include <iterator>

namespace platform::testing {

struct FtReference::Impl {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

std::unique_ptr<FtReference> FtReference::Open(const std::vector<std::uint8_t>& file, int faceIndex)
{
    auto* impl = new Impl;
    // The version-35 interpreter: the one whose choices the engine's own
    // interpreter shares (the later one ignores most moves along x).
    FT_UInt v35 = TT_INTERPRETER_VERSION_35;
    if (FT_Init_FreeType(&impl->library) ||
        FT_Property_Set(impl->library, "truetype", "interpreter-version", &v35) ||
        FT_New_Memory_Face(impl->library, file.data(), FT_Long(file.size()), faceIndex, &impl->face)) {
        if (impl->library)
            FT_Done_FreeType(impl->library);
        delete impl;
        return nullptr;
    }
    return std::unique_ptr<FtReference>(new FtReference(impl));
}

FtReference::FtReference(Impl* impl) : impl_(impl) {}

FtReference::~FtReference()
{
    FT_Done_Face(impl_->face);
    FT_Done_FreeType(impl_->library);
    delete impl_;
}

int FtReference::FaceCount() const { return int(impl_->face->num_faces); }
int FtReference::GlyphCount() const { return int(impl_->face->num_glyphs); }
std::string FtReference::FamilyName() const { return impl_->face->family_name ? impl_->face->family_name : ""; }

int FtReference::UnitsPerEm() const { return impl_->face->units_per_EM; }
int FtReference::Ascender() const { return impl_->face->ascender; }
int FtReference::Descender() const { return impl_->face->descender; }

long FtReference::Advance(std::uint32_t glyph)
{
    if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return -1;
    return impl_->face->glyph->advance.x;
}

std::vector<FtCharmap> FtReference::Charmaps() const
{
    std::vector<FtCharmap> out;
    for (int i = 0; i < impl_->face->num_charmaps; ++i) {
        FT_CharMap m = impl_->face->charmaps[i];
        out.push_back({m->platform_id, m->encoding_id, int(FT_Get_CMap_Format(m))});
    }
    return out;
}

std::uint32_t FtReference::CharIndex(int charmap, std::uint32_t code)
{
    if (FT_Set_Charmap(impl_->face, impl_->face->charmaps[charmap]))
        return 0;
    return FT_Get_Char_Index(impl_->face, code);
}

std::uint32_t FtReference::CharIndex(std::uint32_t code)
{
    FT_Select_Charmap(impl_->face, FT_ENCODING_UNICODE);
    return FT_Get_Char_Index(impl_->face, code);
}

bool FtReference::Render(std::uint32_t glyph, int ppem, FtHinting hinting, FtBitmap* out)
{
    if (FT_Set_Pixel_Sizes(impl_->face, FT_UInt(ppem), FT_UInt(ppem)))
        return false;
    FT_Int32 flags = FT_LOAD_NO_BITMAP;
    switch (hinting) {
    case FtHinting::None: flags |= FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT; break;
    case FtHinting::Instructions: flags |= FT_LOAD_NO_AUTOHINT | FT_LOAD_TARGET_NORMAL; break;
    case FtHinting::LightAuto: flags |= FT_LOAD_FORCE_AUTOHINT | FT_LOAD_TARGET_LIGHT; break;
    }
    if (FT_Load_Glyph(impl_->face, glyph, flags) || FT_Render_Glyph(impl_->face->glyph, FT_RENDER_MODE_NORMAL))
        return false;
    const FT_GlyphSlot s = impl_->face->glyph;
    out->width = int(s->bitmap.width);
    out->rows = int(s->bitmap.rows);
    out->pitch = out->width;
    out->left = s->bitmap_left;
    out->top = s->bitmap_top;
    out->advanceX = s->advance.x;
    out->pixels.assign(std::size_t(out->width) * std::size_t(out->rows), 0);
    for (int r = 0; r < out->rows; ++r)
        for (int c = 0; c < out->width; ++c)
            out->pixels[std::size_t(r) * std::size_t(out->width) + std::size_t(c)] =
                s->bitmap.buffer[r * s->bitmap.pitch + c];
    return true;
}

long FtReference::Kerning(std::uint32_t left, std::uint32_t right)
{
    FT_Vector k{0, 0};
    if (FT_Get_Kerning(impl_->face, left, right, FT_KERNING_UNSCALED, &k))
        return 0;
    return k.x;
}

int FtReference::MaxAdvance() const { return impl_->face->max_advance_width; }

bool FtReference::Outline(std::uint32_t glyph, std::vector<long>* xy, std::vector<short>* ends,
                          std::vector<unsigned char>* tags)
{
    if (FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING))
        return false;
    const FT_Outline& o = impl_->face->glyph->outline;
    xy->clear();
    ends->clear();
    for (int k = 0; k < o.n_points; ++k) {
        xy->push_back(o.points[k].x);
        xy->push_back(o.points[k].y);
    }
    for (int c = 0; c < o.n_contours; ++c)
        ends->push_back(o.contours[c]);
    if (tags)
        tags->assign(o.tags, o.tags + o.n_points);
    return true;
}

bool FtReference::HintedOutline(std::uint32_t glyph, int ppem, bool mono, std::vector<long>* xy,
                                std::vector<short>* ends, long* advanceX)
{
    if (FT_Set_Pixel_Sizes(impl_->face, FT_UInt(ppem + 1), FT_UInt(ppem + 1)) ||
        FT_Set_Pixel_Sizes(impl_->face, FT_UInt(ppem), FT_UInt(ppem)))
        return false;
    // The advance as hinted, not the "hdmx" table's.
    const FT_Int32 flags = FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT | FT_LOAD_COMPUTE_METRICS |
                           (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    if (FT_Load_Glyph(impl_->face, glyph, flags))
        return false;
    const FT_Outline& o = impl_->face->glyph->outline;
    xy->clear();
    ends->clear();
    for (int k = 0; k < o.n_points; ++k) {
        xy->push_back(o.points[k].x);
        xy->push_back(o.points[k].y);
    }
    for (int c = 0; c < o.n_contours; ++c)
        ends->push_back(o.contours[c]);
    *advanceX = impl_->face->glyph->advance.x;
    return true;
}

bool FtReference::UnhintedOutline(std::uint32_t glyph, int ppem, std::vector<long>* xy, std::vector<short>* ends,
                                  std::vector<std::uint8_t>* onCurve)
{
    if (FT_Set_Pixel_Sizes(impl_->face, FT_UInt(ppem), FT_UInt(ppem)) ||
        FT_Load_Glyph(impl_->face, glyph, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING | FT_LOAD_NO_AUTOHINT))
        return false;
    const FT_Outline& o = impl_->face->glyph->outline;
    xy->clear();
    ends->clear();
    onCurve->clear();
    for (int k = 0; k < o.n_points; ++k) {
        xy->push_back(o.points[k].x);
        xy->push_back(o.points[k].y);
        onCurve->push_back(FT_CURVE_TAG(o.tags[k]) == FT_CURVE_TAG_ON ? 1 : 0);
    }
    for (int c = 0; c < o.n_contours; ++c)
        ends->push_back(o.contours[c]);
    return true;
}

long FtReference::ScaleLikeFreeType(long units, int ppem)
{
    return FT_MulFix(units, FT_DivFix(ppem * 64, impl_->face->units_per_EM));
}

long FtReference::ControlValueLikeFreeType(long units, int ppem)
{
    // FreeType scales control values by its scale cut to ten fraction bits.
    return FT_MulFix(units, FT_DivFix(ppem * 64, impl_->face->units_per_EM) & ~63L);
}

std::vector<std::uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace platform::testing
