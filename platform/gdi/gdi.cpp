// GDI text output on FreeType, fontconfig and (for Thai clusters) HarfBuzz.
#include "platform/gdi/gdi.h"

#include "platform/base/utf.h"
#include "platform/trace/trace.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SFNT_NAMES_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

// Every call runs under this one lock: FreeType's library object and the
// object tables are shared, and GDI calls are short.
std::recursive_mutex g_gdiLock;

// Makes the library on the first call and returns the same one afterwards. A failed start is
// remembered as null and not retried, so callers test for null.
FT_Library Library()
{
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            return static_cast<FT_Library>(nullptr);
        return l;
    }();
    return lib;
}

// Folds A to Z alone; letters outside ASCII must match exactly in the family lookups built on
// this.
std::u16string Lower(std::u16string s)
{
    for (char16_t& c : s)
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c + 32);
    return s;
}

// ------------------------------------------------------------ private fonts

struct PrivateFile {
    // FreeType reads a memory face straight from these bytes without copying them, so they must
    // not change or move while a face is open on them.
    std::vector<FT_Byte> bytes;
    // Per face index: its family names, lower-cased.
    std::vector<std::vector<std::u16string>> families;
};

// Searched in the order of adding, so the first file that carries a name wins. The handle given to
// the caller is the address of the PrivateFile.
std::vector<std::shared_ptr<PrivateFile>> g_private;

// The family names (name id 1, and 16 where present) of a face, in every
// language and encoding the name table carries.
std::vector<std::u16string> FamilyNames(FT_Face face)
{
    std::vector<std::u16string> out;
    if (face->family_name)
        out.push_back(Lower(platform::Utf8ToUtf16(face->family_name)));
    // The count is 0 for a face that is not SFNT-based, which leaves just the name FreeType itself
    // reports.
    FT_UInt n = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt k = 0; k < n; ++k) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, k, &name) != 0 || (name.name_id != 1 && name.name_id != 16))
            continue;
        std::u16string s;
        // These platform and encoding pairs store UTF-16 with the high byte first: bytes 04 10
        // become U+0410. The loop bound drops an odd byte at the end.
        if (name.platform_id == 0 || (name.platform_id == 3 && (name.encoding_id == 1 || name.encoding_id == 10))) {
            for (FT_UInt b = 0; b + 1 < name.string_len; b += 2)
                s.push_back(static_cast<char16_t>(name.string[b] << 8 | name.string[b + 1]));
        } else if (name.platform_id == 1 && name.encoding_id == 0) {
            // Mac Roman agrees with Unicode in its ASCII half alone, so a name with a higher byte
            // is skipped rather than turned into wrong letters.
            bool ascii = true;
            for (FT_UInt b = 0; b < name.string_len; ++b)
                ascii = ascii && name.string[b] < 0x80;
            if (!ascii)
                continue;
            for (FT_UInt b = 0; b < name.string_len; ++b)
                s.push_back(name.string[b]);
        } else {
            continue;
        }
        s = Lower(s);
        if (!s.empty() && std::find(out.begin(), out.end(), s) == out.end())
            out.push_back(std::move(s));
    }
    return out;
}

// ------------------------------------------------------------ GDI objects

enum class Kind { Font, Bitmap };

// Base of the objects behind HGDIOBJ handles. A handle is the address of this base part, which is
// why the creating functions cast to GdiObject* before reinterpret_cast; Object looks up that same
// address. The virtual destructor lets DeleteObject delete through the base.
struct GdiObject {
    explicit GdiObject(Kind k) : kind(k) {}
    virtual ~GdiObject() = default;
    Kind kind;
};

struct Font : GdiObject {
    Font() : GdiObject(Kind::Font) {}
    // The HarfBuzz font holds its own reference on the face, so both are given up here. The file
    // member is destroyed after this body, so private bytes outlast the face that reads them.
    ~Font() override
    {
        if (hb)
            hb_font_destroy(hb);
        if (face)
            FT_Done_Face(face);
    }
    LOGFONTW lf {};
    std::shared_ptr<PrivateFile> file;  // keeps private bytes alive
    std::string path;
    int index = 0;
    FT_Face face = nullptr;
    hb_font_t* hb = nullptr;
    // Whole pixels, computed once in OpenFace. underlinePos counts downwards from the baseline.
    int ascent = 0, descent = 0;
    int underlinePos = 0, underlineThickness = 1;
    bool bold = false, italic = false, underline = false, mono = false;
    // Rounded advances by glyph index, the extra bold pixel included. They stay valid because the
    // face's size and the load flags do not change once the font is made.
    std::unordered_map<FT_UInt, int> advances;

    // Shared by measuring, shaping and drawing, so that the advances come from the same hinting as
    // the glyphs drawn.
    FT_Int32 LoadFlags() const { return FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL); }
};

struct Bitmap : GdiObject {
    Bitmap() : GdiObject(Kind::Bitmap) {}
    int width = 0, height = 0, bpp = 0, pitch = 0;
    // Sized once in CreateDIBSection, whose caller holds a raw pointer into it; resizing it later
    // would leave that pointer dangling.
    std::vector<std::uint8_t> bits;
};

// The selected objects are not owned: DeleteDC leaves them alone, and DeleteObject clears these
// pointers in each DC that holds the object.
struct Dc {
    Font* font = nullptr;
    Bitmap* bitmap = nullptr;
    COLORREF colour = 0;
    int bkMode = OPAQUE;
    UINT align = TA_LEFT;
};

std::unordered_set<GdiObject*> g_objects;
std::unordered_set<Dc*> g_dcs;

// The handle is looked up by address before it is dereferenced, so null, a deleted object or a DC
// handle gives null instead of a wild read.
GdiObject* Object(HGDIOBJ h)
{
    auto* o = reinterpret_cast<GdiObject*>(h);
    return g_objects.count(o) ? o : nullptr;
}

Dc* DcOf(HDC h)
{
    auto* d = reinterpret_cast<Dc*>(h);
    return g_dcs.count(d) ? d : nullptr;
}

// ------------------------------------------------------------ face lookup

struct Source {
    std::shared_ptr<PrivateFile> file;
    std::string path;
    int index = 0;
};

// Expects a name already passed through Lower, as the stored ones are. The position in families is
// the face index, because AddFontMemResourceEx adds one entry per face in order.
bool FindPrivate(std::u16string const& lower, Source& out)
{
    for (auto const& f : g_private)
        for (size_t k = 0; k < f->families.size(); ++k)
            for (auto const& name : f->families[k])
                if (name == lower) {
                    out.file = f;
                    out.index = static_cast<int>(k);
                    return true;
                }
    return false;
}

// fontconfig's best match for the family (the regular upright face: bold
// and italic are made by this layer).
bool FindSystem(std::u16string const& face, Source& out)
{
    // Runs once; if fontconfig fails to start, later lookups fail at once as well.
    static bool ready = FcInit() != 0;
    if (!ready)
        return false;
    std::string utf8 = platform::Utf16ToUtf8(face);
    FcPattern* pat = FcPatternCreate();
    // An empty name adds no family, which leaves the choice to fontconfig's defaults.
    if (!utf8.empty())
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<FcChar8 const*>(utf8.c_str()));
    FcPatternAddInteger(pat, FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    // Both substitutions must come before FcFontMatch: the first applies the configured aliases
    // and rules, the second fills in the properties still unset.
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    FcChar8* file = nullptr;
    int index = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        // The string belongs to the matched pattern, so it is copied before FcPatternDestroy
        // below.
        out.path = reinterpret_cast<char const*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch)
            out.index = index;
        // fontconfig answers with its nearest face even when the family is not installed, so the
        // match's family names are compared with the one asked for. A substitute is still used,
        // and traced once per wanted name.
        bool named = utf8.empty();
        FcChar8* fam = nullptr;
        std::u16string want = Lower(face);
        for (int n = 0; !named && FcPatternGetString(match, FC_FAMILY, n, &fam) == FcResultMatch; ++n)
            named = Lower(platform::Utf8ToUtf16(reinterpret_cast<char const*>(fam))) == want;
        static std::set<std::u16string> logged;
        if (!named && logged.insert(want).second)
            TraceLine("gdi: no face named \"" + utf8 + "\"; using " + out.path);
    }
    FcPatternDestroy(match);
    return ok;
}

constexpr int kMaxPixelsPerEm = 1024;

// Converts font units to whole pixels, halves rounded away from zero: 192 units at 16 ppem and
// 2048 per em are 1.5 pixels and give 2, and -192 gives -2. The product is taken in 64 bits so
// that large values do not overflow.
int Scale(long units, int ppem, int upem)
{
    if (upem <= 0)
        return 0;
    long long v = static_cast<long long>(units) * ppem;
    return static_cast<int>(v >= 0 ? (v + upem / 2) / upem : -((-v + upem / 2) / upem));
}

// Opens the face and fixes the font's pixel size and metrics. On a failure after the face is open,
// f.face stays set and the Font's destructor closes it.
bool OpenFace(Font& f, Source const& src)
{
    FT_Library lib = Library();
    if (!lib)
        return false;
    FT_Error e = src.file ? FT_New_Memory_Face(lib, src.file->bytes.data(), static_cast<FT_Long>(src.file->bytes.size()),
                                               src.index, &f.face)
                          : FT_New_Face(lib, src.path.c_str(), src.index, &f.face);
    if (e != 0 || !FT_IS_SCALABLE(f.face)) {
        if (e == 0)
            FT_Done_Face(f.face);
        // The face is already closed or was not opened; null keeps the destructor from closing it
        // again.
        f.face = nullptr;
        return false;
    }
    f.file = src.file;
    f.path = src.path;
    f.index = src.index;
    // The result is ignored on purpose of fallback: a face without a Unicode map keeps the map it
    // has.
    FT_Select_Charmap(f.face, FT_ENCODING_UNICODE);
    int upem = f.face->units_per_EM;
    long winAscent = f.face->ascender, winDescent = -f.face->descender;
    // The OS/2 Windows metrics replace the face's general ones where the table exists; version
    // 0xFFFF is FreeType's mark for a missing table. usWinDescent is positive below the baseline,
    // hence the negated descender above.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f.face, FT_SFNT_OS2)); os2 && os2->version != 0xFFFF) {
        winAscent = os2->usWinAscent;
        winDescent = os2->usWinDescent;
    }
    // A negative lfHeight asks for the em size, a positive one for the whole cell. With lfHeight
    // 20, 2048 units per em and 1854 + 434 units of cell, ppem is 42104 / 2288 = 18; ascent and
    // descent then scale to 16 and 4, which add up to 20. Height 0 keeps 12.
    int ppem = 12;
    if (f.lf.lfHeight < 0)
        ppem = -f.lf.lfHeight;
    else if (f.lf.lfHeight > 0 && winAscent + winDescent > 0)
        ppem = std::max(1, static_cast<int>((static_cast<long long>(f.lf.lfHeight) * upem + (winAscent + winDescent) / 2) /
                                            (winAscent + winDescent)));
    // Beyond this an em no longer fits the glyph caches' bitmaps sensibly;
    // larger requests draw at this size.
    ppem = std::min(ppem, kMaxPixelsPerEm);
    if (FT_Set_Pixel_Sizes(f.face, 0, static_cast<FT_UInt>(ppem)) != 0)
        return false;
    f.ascent = Scale(winAscent, ppem, upem);
    f.descent = Scale(winDescent, ppem, upem);
    // FreeType measures y upwards and bitmap rows run downwards, so the sign is turned.
    f.underlinePos = Scale(-f.face->underline_position, ppem, upem);
    f.underlineThickness = std::max(1, Scale(f.face->underline_thickness, ppem, upem));
    return true;
}

// ------------------------------------------------------------ layout

bool IsThai(char32_t c)
{
    return c >= 0x0E00 && c <= 0x0E7F;
}

struct Placed {
    FT_UInt glyph;
    int x, y;  // pen position of the glyph (y: offset up from the baseline)
};

// The advance in whole pixels, loaded once per glyph and then cached. It replaces the glyph in the
// face's slot, so code that still needs the slot must not call it in between.
int Advance(Font& f, FT_UInt glyph)
{
    auto it = f.advances.find(glyph);
    if (it != f.advances.end())
        return it->second;
    int adv = 0;
    // Adding 32 rounds 26.6 to the nearest pixel: 467 (about 7.3) gives 7. A glyph that fails to
    // load counts as 0 wide, and that result is cached too.
    if (FT_Load_Glyph(f.face, glyph, f.LoadFlags()) == 0)
        adv = static_cast<int>((f.face->glyph->advance.x + 32) >> 6);
    // Matches the one pixel by which DrawGlyph widens a bold outline.
    if (f.bold)
        adv += 1;
    f.advances.emplace(glyph, adv);
    return adv;
}

// Places the glyphs of a text; returns the total advance.
int Layout(Font& f, char16_t const* text, int count, std::vector<Placed>* out)
{
    // Surrogate pairs are joined first, so that a character maps to one glyph lookup: D83D DE00
    // becomes 0xF400 + 0x200 + 0x10000 = 1F600. An unpaired surrogate passes through unchanged.
    std::u32string cps;
    for (int k = 0; k < count; ++k) {
        char32_t c = text[k];
        if (c >= 0xD800 && c < 0xDC00 && k + 1 < count && text[k + 1] >= 0xDC00 && text[k + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[k + 1] - 0xDC00);
            ++k;
        }
        cps.push_back(c);
    }
    int pen = 0;
    for (size_t k = 0; k < cps.size();) {
        // Outside Thai a character takes one glyph at the pen, with no kerning or ligatures.
        if (!IsThai(cps[k])) {
            FT_UInt g = FT_Get_Char_Index(f.face, cps[k]);
            if (out)
                out->push_back({g, pen, 0});
            pen += Advance(f, g);
            ++k;
            continue;
        }
        // A Thai run is shaped as a whole, because vowel signs and tone marks are placed relative
        // to the consonants around them.
        size_t end = k;
        while (end < cps.size() && IsThai(cps[end]))
            ++end;
        // Made on the first Thai text and kept. It takes its scale from the face, whose pixel size
        // OpenFace has already set.
        if (!f.hb) {
            f.hb = hb_ft_font_create_referenced(f.face);
            hb_ft_font_set_load_flags(f.hb, f.LoadFlags());
        }
        hb_buffer_t* buf = hb_buffer_create();
        hb_buffer_add_utf32(buf, reinterpret_cast<uint32_t const*>(cps.data() + k), static_cast<int>(end - k), 0,
                            static_cast<int>(end - k));
        hb_buffer_set_direction(buf, HB_DIRECTION_LTR);
        hb_buffer_set_script(buf, HB_SCRIPT_THAI);
        hb_buffer_set_language(buf, hb_language_from_string("th", -1));
        hb_shape(f.hb, buf, nullptr, 0);
        unsigned n = 0;
        hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
        hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
        for (unsigned g = 0; g < n; ++g) {
            // After shaping, codepoint holds a glyph index, no longer a character. Offsets move
            // just this glyph, while advances move the pen.
            if (out)
                out->push_back({info[g].codepoint, pen + static_cast<int>((pos[g].x_offset + 32) >> 6),
                                static_cast<int>((pos[g].y_offset + 32) >> 6)});
            // Each advance is rounded by itself, which keeps the pen on whole pixels as in the
            // other branch. Marks with no advance get no bold pixel, or they would push the
            // following letters apart.
            pen += static_cast<int>((pos[g].x_advance + 32) >> 6) + (f.bold && pos[g].x_advance != 0 ? 1 : 0);
        }
        hb_buffer_destroy(buf);
        k = end;
    }
    return pen;
}

// Blends the text colour into a pixel with coverage 0..255.
void Blend(Bitmap& b, int x, int y, unsigned cov, COLORREF colour)
{
    // Clips here, pixel by pixel, so callers may pass positions outside the bitmap.
    if (x < 0 || y < 0 || x >= b.width || y >= b.height || cov == 0)
        return;
    // A COLORREF keeps red in its lowest byte, then green, then blue.
    unsigned tr = colour & 0xFF, tg = (colour >> 8) & 0xFF, tb = (colour >> 16) & 0xFF;
    std::uint8_t* row = b.bits.data() + static_cast<size_t>(y) * b.pitch;
    // A rounded weighted mean: coverage 255 gives exactly t and 0 gives d. From 0 towards 31 at
    // coverage 128 it is (3968 + 127) / 255 = 16.
    auto mix = [cov](unsigned d, unsigned t) { return (d * (255 - cov) + t * cov + 127) / 255; };
    if (b.bpp == 16) {
        std::uint16_t p;
        std::memcpy(&p, row + x * 2, 2);
        // Five bits per channel with red highest; the text colour is cut to five bits to match,
        // and the top bit of the pixel is kept.
        unsigned r = (p >> 10) & 31, g = (p >> 5) & 31, bl = p & 31;
        r = mix(r, tr >> 3);
        g = mix(g, tg >> 3);
        bl = mix(bl, tb >> 3);
        p = static_cast<std::uint16_t>((p & 0x8000) | r << 10 | g << 5 | bl);
        std::memcpy(row + x * 2, &p, 2);
    } else {
        // Bytes run blue, green, red; the fourth is left as it was.
        std::uint8_t* q = row + x * 4;
        q[0] = static_cast<std::uint8_t>(mix(q[0], tb));
        q[1] = static_cast<std::uint8_t>(mix(q[1], tg));
        q[2] = static_cast<std::uint8_t>(mix(q[2], tr));
    }
}

// Loads the glyph anew, as the slot holds whichever glyph was loaded last, then renders it and
// blends it in. penX and baseline are bitmap pixels, with y downwards. A glyph that fails to load
// or render is left out.
void DrawGlyph(Font& f, Bitmap& b, FT_UInt glyph, int penX, int baseline, COLORREF colour)
{
    if (FT_Load_Glyph(f.face, glyph, f.LoadFlags()) != 0)
        return;
    FT_GlyphSlot slot = f.face->glyph;
    if (slot->format == FT_GLYPH_FORMAT_OUTLINE) {
        // 64 is one pixel in 26.6, added in width alone, so the heights still fit the metrics. The
        // slant comes after it and shears the widened shape.
        if (f.bold)
            FT_Outline_EmboldenXY(&slot->outline, 64, 0);
        if (f.italic)
            FT_GlyphSlot_Oblique(slot);
    }
    if (FT_Render_Glyph(slot, f.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
        return;
    FT_Bitmap const& bm = slot->bitmap;
    // bitmap_top counts upwards from the baseline to the top row: baseline 20 and bitmap_top 9
    // start at row 11.
    int left = penX + slot->bitmap_left, top = baseline - slot->bitmap_top;
    for (unsigned r = 0; r < bm.rows; ++r) {
        // The signed cast keeps the product right for a negative pitch, which unsigned arithmetic
        // would turn into a huge offset.
        unsigned char const* src = bm.buffer + static_cast<long>(r) * bm.pitch;
        for (unsigned c = 0; c < bm.width; ++c) {
            unsigned cov = 0;
            // Mono rows hold eight pixels a byte, leftmost in the highest bit: column 10 is byte
            // 1, mask 0x20. Gray bitmaps with fewer levels are stretched to 0..255, so 15 of 16
            // levels becomes 255. Other pixel modes draw nothing.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                cov = (src[c >> 3] & (0x80 >> (c & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                cov = bm.num_grays == 256 ? src[c] : src[c] * 255u / std::max(1, bm.num_grays - 1);
            Blend(b, left + static_cast<int>(c), top + static_cast<int>(r), cov, colour);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- fonts

HANDLE AddFontMemResourceEx(PVOID data, DWORD size, PVOID, DWORD* numFonts)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    if (numFonts)
        *numFonts = 0;
    FT_Library lib = Library();
    if (!data || size == 0 || !lib)
        return nullptr;
    auto file = std::make_shared<PrivateFile>();
    // The data is copied, so the caller may free its own as soon as this returns.
    file->bytes.assign(static_cast<FT_Byte const*>(data), static_cast<FT_Byte const*>(data) + size);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(lib, file->bytes.data(), static_cast<FT_Long>(size), 0, &face) != 0)
        return nullptr;
    FT_Long faces = face->num_faces;
    file->families.push_back(FamilyNames(face));
    FT_Done_Face(face);
    // A collection's header may claim any count; each face is opened to
    // check it, and a count beyond what the bytes can hold fails.
    if (faces < 1 || faces > 1024)
        return nullptr;
    for (FT_Long k = 1; k < faces; ++k) {
        if (FT_New_Memory_Face(lib, file->bytes.data(), static_cast<FT_Long>(size), k, &face) != 0)
            return nullptr;
        file->families.push_back(FamilyNames(face));
        FT_Done_Face(face);
    }
    // Registered after the last face has opened, so a file that fails part way leaves no trace in
    // the lookup.
    g_private.push_back(file);
    if (numFonts)
        *numFonts = static_cast<DWORD>(faces);
    return file.get();
}

BOOL RemoveFontMemResourceEx(HANDLE font)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    for (auto it = g_private.begin(); it != g_private.end(); ++it)
        if (it->get() == font) {
            g_private.erase(it);  // fonts made from it keep their bytes
            return 1;
        }
    return 0;
}

HFONT CreateFontIndirectW(LOGFONTW const* lf)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    if (!lf)
        return nullptr;
    auto f = std::make_unique<Font>();
    f->lf = *lf;
    // Ends the name even when the caller filled the whole array, since the string below is read up
    // to its terminator.
    f->lf.lfFaceName[31] = 0;
    // Bold and italic are just flags here, and Layout and DrawGlyph apply them to the face that
    // was found.
    f->bold = lf->lfWeight >= 600;
    f->italic = lf->lfItalic != 0;
    f->underline = lf->lfUnderline != 0;
    f->mono = lf->lfQuality == NONANTIALIASED_QUALITY;
    std::u16string name(f->lf.lfFaceName);
    Source src;
    // Fonts added from memory come before installed ones of the same name. On failure here or
    // below, unique_ptr destroys the half-made Font and what it has opened.
    if (!FindPrivate(Lower(name), src) && !FindSystem(name, src))
        return nullptr;
    if (!OpenFace(*f, src))
        return nullptr;
    Font* raw = f.release();
    g_objects.insert(raw);
    return reinterpret_cast<HFONT>(static_cast<GdiObject*>(raw));
}

// ---------------------------------------------------------------- DCs

HDC CreateCompatibleDC(HDC)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    // Starts with no font and no bitmap selected, so TextOutW fails until both have been set.
    Dc* d = new Dc();
    g_dcs.insert(d);
    return reinterpret_cast<HDC>(d);
}

BOOL DeleteDC(HDC dc)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d)
        return 0;
    g_dcs.erase(d);
    delete d;
    return 1;
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    GdiObject* o = Object(object);
    if (!d || !o)
        return nullptr;
    // The object's kind decides which slot it goes into. The result is the former object of that
    // kind, or null when there was none, the same value as for a bad handle.
    if (o->kind == Kind::Font) {
        Font* old = d->font;
        d->font = static_cast<Font*>(o);
        return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(old));
    }
    Bitmap* old = d->bitmap;
    d->bitmap = static_cast<Bitmap*>(o);
    return reinterpret_cast<HGDIOBJ>(static_cast<GdiObject*>(old));
}

BOOL DeleteObject(HGDIOBJ object)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    GdiObject* o = Object(object);
    if (!o)
        return 0;
    // A DC that still holds it lets it go (Windows refuses instead; here a
    // dangling selection would be worse).
    for (Dc* d : g_dcs) {
        if (d->font == o)
            d->font = nullptr;
        if (d->bitmap == o)
            d->bitmap = nullptr;
    }
    g_objects.erase(o);
    delete o;
    return 1;
}

UINT SetTextAlign(HDC dc, UINT align)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d)
        return GDI_ERROR;
    // The swap stores the new value and leaves the old one in the parameter, ready to be returned;
    // the two setters below work alike.
    std::swap(d->align, align);
    return align;
}

COLORREF SetTextColor(HDC dc, COLORREF colour)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d)
        return GDI_ERROR;
    std::swap(d->colour, colour);
    return colour;
}

int SetBkMode(HDC dc, int mode)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d)
        return 0;
    std::swap(d->bkMode, mode);
    return mode;
}

BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* tm)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d || !d->font || !tm)
        return 0;
    Font& f = *d->font;
    *tm = {};
    tm->tmAscent = f.ascent;
    tm->tmDescent = f.descent;
    tm->tmHeight = f.ascent + f.descent;
    // The advance of 'x' stands for the average width. It goes through the cache, so a bold font's
    // extra pixel is included.
    tm->tmAveCharWidth = Advance(f, FT_Get_Char_Index(f.face, 'x'));
    tm->tmMaxCharWidth = Scale(f.face->max_advance_width, static_cast<int>(f.face->size->metrics.x_ppem),
                               f.face->units_per_EM);
    tm->tmWeight = f.bold ? FW_BOLD : FW_NORMAL;
    tm->tmItalic = f.italic;
    tm->tmUnderlined = f.underline;
    return 1;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d || !d->font || !size || count < 0 || (count > 0 && !text))
        return 0;
    // Without an output list Layout just measures. TextOutW takes its width from the same
    // function, so the two agree for the same font and text.
    size->cx = Layout(*d->font, text, count, nullptr);
    size->cy = d->font->ascent + d->font->descent;
    return 1;
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    Dc* d = DcOf(dc);
    if (!d || !d->font || !d->bitmap || count < 0 || (count > 0 && !text))
        return 0;
    Font& f = *d->font;
    Bitmap& b = *d->bitmap;
    std::vector<Placed> glyphs;
    // The whole text is laid out before drawing starts, as both steps load glyphs into the same
    // slot. y is the top of the cell, so the baseline lies one ascent below it.
    int width = Layout(f, text, count, &glyphs);
    int baseline = y + f.ascent;
    // The background goes first, or it would cover the glyphs; the underline is drawn last, over
    // them.
    if (d->bkMode == OPAQUE) {
        // The cell in white (the only background the callers use).
        for (int r = y; r < y + f.ascent + f.descent; ++r)
            for (int c = x; c < x + width; ++c)
                Blend(b, c, r, 255, 0xFFFFFF);
    }
    // p.y points up and rows run down, hence the subtraction: baseline 26 with p.y = 3 draws at
    // 23.
    for (Placed const& p : glyphs)
        DrawGlyph(f, b, p.glyph, x + p.x, baseline - p.y, d->colour);
    if (f.underline)
        for (int t = 0; t < f.underlineThickness; ++t)
            for (int c = x; c < x + width; ++c)
                Blend(b, c, baseline + f.underlinePos + t, 255, d->colour);
    return 1;
}

// ---------------------------------------------------------------- bitmaps

HBITMAP CreateDIBSection(HDC, BITMAPINFO const* info, UINT usage, void** bits, HANDLE section, DWORD)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    if (bits)
        *bits = nullptr;
    // Only sections in own memory with direct colours are made; palette use or a file mapping is
    // refused.
    if (!info || usage != DIB_RGB_COLORS || section)
        return nullptr;
    BITMAPINFOHEADER const& h = info->bmiHeader;
    int w = h.biWidth, rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if ((h.biBitCount != 16 && h.biBitCount != 32) || h.biCompression != BI_RGB || w <= 0 || rows <= 0 ||
        w > 32767 || rows > 32767)
        return nullptr;
    auto b = std::make_unique<Bitmap>();
    b->width = w;
    b->height = rows;
    b->bpp = h.biBitCount;
    // Rows are padded to four bytes, as DIBs require: 5 pixels of 16 bits are 80 bits, and (80 +
    // 31) / 32 * 4 gives 12 bytes. The size limit above keeps this product within an int.
    b->pitch = (w * h.biBitCount + 31) / 32 * 4;
    // Zero-filled, so a new bitmap is black. The pointer handed out below holds until
    // DeleteObject.
    b->bits.assign(static_cast<size_t>(b->pitch) * rows, 0);
    if (bits)
        *bits = b->bits.data();
    Bitmap* raw = b.release();
    g_objects.insert(raw);
    return reinterpret_cast<HBITMAP>(static_cast<GdiObject*>(raw));
}

int GetObjectW(HGDIOBJ object, int size, LPVOID out)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    GdiObject* o = Object(object);
    // Fonts give 0, as does a buffer smaller than BITMAP; a larger one has just its first
    // sizeof(BITMAP) bytes written.
    if (!o || o->kind != Kind::Bitmap || !out || size < static_cast<int>(sizeof(BITMAP)))
        return 0;
    auto* b = static_cast<Bitmap*>(o);
    BITMAP bm {};
    bm.bmWidth = b->width;
    bm.bmHeight = b->height;
    bm.bmWidthBytes = b->pitch;
    bm.bmPlanes = 1;
    bm.bmBitsPixel = static_cast<WORD>(b->bpp);
    bm.bmBits = b->bits.data();
    std::memcpy(out, &bm, sizeof bm);
    return static_cast<int>(sizeof bm);
}

namespace platform {

// Tells where a font's face came from. For a private font the path is empty, since its bytes came
// from memory. Null output pointers are skipped, and a path too long for the buffer is cut but
// still terminated.
bool GdiFontSource(HFONT font, char* path, int pathSize, int* faceIndex, bool* privateFont)
{
    std::lock_guard<std::recursive_mutex> g(g_gdiLock);
    GdiObject* o = Object(font);
    if (!o || o->kind != Kind::Font)
        return false;
    auto* f = static_cast<Font*>(o);
    if (path && pathSize > 0) {
        std::snprintf(path, static_cast<size_t>(pathSize), "%s", f->path.c_str());
    }
    if (faceIndex)
        *faceIndex = f->index;
    if (privateFont)
        *privateFont = f->file != nullptr;
    return true;
}

}  // namespace platform
