// The GDI text stand-in against FreeType, fontconfig's fc-query and
// HarfBuzz's hb-shape.
#include "platform/gdi/gdi.h"

#include "platform/base/utf.h"
#include "platform/testing/capture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The tests need these files installed. Each is both the expected result of a look-up by face name
// and the input for the reference tool or library, so a path and the face name used with it must
// change together.
constexpr char kDejaVu[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr char kNanum[] = "/usr/share/fonts/truetype/nanum/NanumGothic.ttf";
constexpr char kNotoCjk[] = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr char kLoma[] = "/usr/share/fonts/truetype/tlwg/Loma.ttf";

// A file that cannot be opened gives an empty vector and no error, so callers have to check where
// it matters.
std::vector<char> Bytes(char const* path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Keeps a font selected into a memory DC for one scope. The destructor deletes the DC first, so
// the font is no longer selected when it goes.
struct Dc {
    explicit Dc(std::u16string const& face, int height, LONG weight = FW_NORMAL)
    {
        LOGFONTW lf {};
        lf.lfHeight = height;
        lf.lfWeight = weight;
        for (size_t k = 0; k < face.size() && k < 31; ++k)
            lf.lfFaceName[k] = face[k];
        font = CreateFontIndirectW(&lf);
        dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, font);
    }
    ~Dc()
    {
        DeleteDC(dc);
        DeleteObject(font);
    }
    // A failed call marks the test as failed but does not stop it.
    int Extent(std::u16string const& s) const
    {
        SIZE sz {};
        EXPECT_TRUE(GetTextExtentPoint32W(dc, s.c_str(), static_cast<int>(s.size()), &sz));
        return sz.cx;
    }
    // Returns the file the font resolved to; the two pointers are optional and receive whether it
    // is a private font and its index within the file.
    std::string Source(bool* priv = nullptr, int* index = nullptr) const
    {
        char path[512] = {};
        bool p = false;
        int i = 0;
        EXPECT_TRUE(platform::GdiFontSource(font, path, sizeof path, &i, &p));
        if (priv)
            *priv = p;
        if (index)
            *index = i;
        return path;
    }
    HFONT font;
    HDC dc;
};

} // namespace

TEST(GdiText, AdvancesAreFreeTypesHintedAdvances)
{
    FT_Library lib;
    ASSERT_EQ(FT_Init_FreeType(&lib), 0);
    FT_Face face;
    ASSERT_EQ(FT_New_Face(lib, kDejaVu, 0, &face), 0);
    for (int px : {9, 12, 16, 24}) {
        // Width 0 means the same as the height, so the em is px pixels, matching the negative
        // height given to Dc.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px));
        Dc dc(u"DejaVu Sans", -px);
        // The comparison means something only if the face name resolves to the very file FreeType
        // has opened.
        EXPECT_EQ(dc.Source(), kDejaVu);
        for (char16_t c : std::u16string(u"AgW1.i ")) {
            FT_Fixed adv = 0;
            ASSERT_EQ(FT_Get_Advance(face, FT_Get_Char_Index(face, c), FT_LOAD_DEFAULT, &adv), 0);
            // FreeType's advance is 16.16 fixed point; adding 0x8000 rounds to the nearest pixel.
            // An advance of 10.5 is 688128, which becomes 720896 and shifts down to 11.
            EXPECT_EQ(dc.Extent(std::u16string(1, c)), (adv + 0x8000) >> 16) << px << " px '" << char(c) << "'";
        }
        // The cell: the scaled win ascent and descent.
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
        ASSERT_NE(os2, nullptr);
        TEXTMETRICW tm {};
        ASSERT_TRUE(GetTextMetricsW(dc.dc, &tm));
        int upem = face->units_per_EM;
        // Ascent and descent are rounded separately: 11.5 and 3.5 give 12 + 4 = 16, while rounding
        // their sum would give 15.
        EXPECT_EQ(tm.tmHeight, std::lround(double(os2->usWinAscent) * px / upem) +
                                   std::lround(double(os2->usWinDescent) * px / upem)) << px;
        // Bold is one pixel wider per glyph.
        Dc bold(u"DejaVu Sans", -px, FW_BOLD);
        // Two glyphs, hence two pixels.
        EXPECT_EQ(bold.Extent(u"ab"), dc.Extent(u"ab") + 2) << px;
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
}

TEST(GdiText, PrivateFontsAnswerToEveryFamilyNameTheyCarry)
{
    // Not registered yet: a system face.
    bool priv = true;
    // This look-up must come before the registration below, because a private face of that name
    // would win from then on.
    Dc before(u"NanumGothic", -16);
    before.Source(&priv);
    EXPECT_FALSE(priv);

    std::vector<char> nanum = Bytes(kNanum);
    DWORD faces = 0;
    HANDLE h = AddFontMemResourceEx(nanum.data(), static_cast<DWORD>(nanum.size()), nullptr, &faces);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(faces, 1u);
    // fc-query lists the families in every language of the name table.
    std::string families = CommandOutput(std::string("fc-query --format='%{family}' ") + kNanum);
    std::stringstream list(families);
    std::string name;
    int names = 0;
    // The families come separated by commas, and each one must lead to the private copy.
    while (std::getline(list, name, ',')) {
        Dc dc(platform::Utf8ToUtf16(name), -16);
        dc.Source(&priv);
        EXPECT_TRUE(priv) << name;
        ++names;
    }
    // Without this check, empty output from fc-query would let the loop pass without testing a
    // name.
    EXPECT_GE(names, 2) << families;  // "NanumGothic" and its Korean name
    Dc lower(u"nanumgothic", -16);
    lower.Source(&priv);
    EXPECT_TRUE(priv);

    // A collection: every face, each found by its own family.
    std::vector<char> cjk = Bytes(kNotoCjk);
    ASSERT_FALSE(cjk.empty());
    ASSERT_NE(AddFontMemResourceEx(cjk.data(), static_cast<DWORD>(cjk.size()), nullptr, &faces), nullptr);
    // Prints one row per face, its index and first family. The doubled backslash leaves the \n for
    // fc-query to turn into a line break.
    std::string indexes = CommandOutput(std::string("fc-query --format='%{index}|%{family[0]}\\n' ") + kNotoCjk);
    std::stringstream rows(indexes);
    std::string row;
    int count = 0;
    while (std::getline(rows, row)) {
        size_t bar = row.find('|');
        // A row "2|Name" gives index 2 and the family "Name".
        int want = std::stoi(row.substr(0, bar));
        int index = -1;
        Dc dc(platform::Utf8ToUtf16(row.substr(bar + 1)), -16);
        dc.Source(&priv, &index);
        EXPECT_TRUE(priv) << row;
        EXPECT_EQ(index, want) << row;
        ++count;
    }
    // Ties the number of faces reported at registration to the number fc-query sees in the same
    // file.
    EXPECT_EQ(static_cast<int>(faces), count);

    // An unknown name: fontconfig's best match, a system face.
    Dc unknown(u"No Such Face 123", -16);
    EXPECT_FALSE(unknown.Source(&priv).empty());
    // Private faces are registered at this point, yet an unmatched name must not fall back to one
    // of them.
    EXPECT_FALSE(priv);

    EXPECT_TRUE(RemoveFontMemResourceEx(h));
    // The first removal ended the handle, so a second one must fail.
    EXPECT_FALSE(RemoveFontMemResourceEx(h));
    // Bytes that are no font register nothing.
    char junk[64] = {1, 2, 3};
    EXPECT_EQ(AddFontMemResourceEx(junk, sizeof junk, nullptr, &faces), nullptr);
    // The variable still held the collection's count, so zero here shows that the failing call
    // wrote it.
    EXPECT_EQ(faces, 0u);
}

TEST(GdiText, ThaiClustersAreShapedAsHbShapeShapesThem)
{
    Dc dc(u"Loma", -16);
    // hb-shape is given this file below, so both sides must use the same font.
    ASSERT_EQ(dc.Source(), kLoma);
    for (std::string cluster : {"กิ่", "ที่", "น้ำ", "ป็", "กก"}) {
        // hb-shape's advances at 16 pixels per em, in 1/64 pixel.
        // The text goes as code points: an argument in UTF-8 is decoded by the
        // locale, which is plain ASCII where no UTF-8 locale is set.
        std::string unicodes;
        // Thai lies in the basic plane, so each UTF-16 unit is one code point. The first cluster
        // becomes "U+0E01,U+0E34,U+0E48".
        for (char16_t c : platform::Utf8ToUtf16(cluster)) {
            char point[16];
            std::snprintf(point, sizeof point, "%sU+%04X", unicodes.empty() ? "" : ",", unsigned(c));
            unicodes += point;
        }
        // The font size of 1024 is 16 pixels times 64, which is why the sum is divided by 64
        // further down.
        std::string out = CommandOutput(std::string("hb-shape --font-funcs=ft --font-size=1024 --font-ppem=16 "
                                             "--output-format=json --no-glyph-names ") +
                                kLoma + " --unicodes=" + unicodes);
        long sum = 0;
        // Adds up every advance in the JSON; the 5 skips the key with its quotes and colon.
        for (size_t at = out.find("\"ax\":"); at != std::string::npos; at = out.find("\"ax\":", at + 1))
            sum += std::stol(out.substr(at + 5));
        ASSERT_NE(out.find("\"ax\""), std::string::npos) << out;
        int ours = dc.Extent(platform::Utf8ToUtf16(cluster));
        // Our extent is in whole pixels and the reference in fractions, so one pixel of difference
        // is allowed.
        EXPECT_NEAR(ours, sum / 64.0, 1.0) << cluster << ": " << out;
    }
}

TEST(GdiText, TextOutDrawsBlackOnWhiteIntoSixteenBitDibs)
{
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = 40;
    bi.bmiHeader.biHeight = -20;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 16;
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bm, nullptr);
    BITMAP info {};
    ASSERT_EQ(GetObjectW(bm, sizeof info, &info), static_cast<int>(sizeof info));
    // 40 pixels of 2 bytes make 80, already a multiple of four, so rows carry no padding and the
    // buffer can be walked as one run of pixels.
    EXPECT_EQ(info.bmWidthBytes, 80);
    std::memset(bits, 0xff, 80 * 20);
    struct Case {
        char const* name;
        BYTE quality;
        // True where each pixel must be either untouched or full black, with no grey between.
        bool onlyFull;
    } cases[] = {{"grey", ANTIALIASED_QUALITY, false}, {"mono", NONANTIALIASED_QUALITY, true}};
    for (Case const& c : cases) {
        // Both passes draw into the same bitmap, so each starts from white again, with every
        // channel at 31.
        std::memset(bits, 0xff, 80 * 20);
        LOGFONTW lf {};
        lf.lfHeight = -16;
        lf.lfQuality = c.quality;
        std::u16string face = u"DejaVu Sans";
        std::copy(face.begin(), face.end(), lf.lfFaceName);
        HFONT f = CreateFontIndirectW(&lf);
        HDC dc = CreateCompatibleDC(nullptr);
        SelectObject(dc, f);
        SelectObject(dc, bm);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, 0);
        ASSERT_TRUE(TextOutW(dc, 2, 0, u"Wo", 2));
        int ink = 0, partial = 0;
        auto* px = static_cast<std::uint16_t*>(bits);
        for (int k = 0; k < 40 * 20; ++k) {
            // In x1r5g5b5 blue is bits 0 to 4 and red bits 10 to 14: 0x4210 gives 16 for both, a
            // mid grey.
            unsigned blue = px[k] & 31, red = (px[k] >> 10) & 31;
            EXPECT_EQ(blue, red) << c.name;  // black on white: all channels alike
            // Ink counts every darkened pixel, partial those that are neither black nor white.
            ink += blue < 31;
            partial += blue > 0 && blue < 31;
        }
        EXPECT_GT(ink, 30) << c.name;
        EXPECT_EQ(partial == 0, c.onlyFull) << c.name;
        // The DC goes before the next pass selects the bitmap into a new one; the bitmap itself
        // lives until after the loop.
        DeleteDC(dc);
        DeleteObject(f);
    }
    DeleteObject(bm);
    BITMAPINFO bad = bi;
    // Nothing but the depth differs from the description accepted above, so the refusal is due to
    // it.
    bad.bmiHeader.biBitCount = 8;
    EXPECT_EQ(CreateDIBSection(nullptr, &bad, DIB_RGB_COLORS, &bits, nullptr, 0), nullptr);
}
