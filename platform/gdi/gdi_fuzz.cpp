// Arbitrary bytes as a private font: registration, look-up by the family
// name FreeType reads from them, metrics, extents and drawing.
#include "platform/gdi/gdi.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include "platform/testing/fuzzreach.h"

// fontconfig keeps a little of its configuration unreachable until exit.
extern "C" char const* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}

// Takes one input through registration, look-up, measuring, drawing and release. Private fonts are
// registered for the whole process and looked up before system faces, so a font left behind would
// influence the next input.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Inputs above 1 MiB are skipped, which also keeps the casts of the size to DWORD and FT_Long
    // lossless.
    if (size > (1u << 20))
        return 0;
    DWORD faces = 0;
    HANDLE h = AddFontMemResourceEx(const_cast<std::uint8_t*>(data), static_cast<DWORD>(size), nullptr, &faces);
    if (!h)
        return 0;
    FuzzReached();
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        FT_Init_FreeType(&l);
        return l;
    }();
    LOGFONTW lf {};
    // The settings follow from the size, so an input repeats exactly: 100 bytes give 100 % 40 + 4
    // = 24, an em of 24 pixels. The range is 4 to 43.
    lf.lfHeight = -(static_cast<LONG>(size % 40) + 4);
    lf.lfWeight = size % 3 == 0 ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = size % 5 == 0;
    lf.lfUnderline = size % 7 == 0;
    lf.lfQuality = size % 2 ? NONANTIALIASED_QUALITY : ANTIALIASED_QUALITY;
    FT_Face face = nullptr;
    if (lib && FT_New_Memory_Face(lib, data, static_cast<FT_Long>(size), 0, &face) == 0) {
        char const* name = face->family_name ? face->family_name : "";
        // Stopping at 31 keeps the zero terminator of the 32-unit field.
        for (int k = 0; k < 31 && name[k]; ++k)
            lf.lfFaceName[k] = static_cast<unsigned char>(name[k]);
        FT_Done_Face(face);
    }
    HFONT font = CreateFontIndirectW(&lf);
    if (font) {
        HDC dc = CreateCompatibleDC(nullptr);
        BITMAPINFO bi {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = 64;
        bi.bmiHeader.biHeight = -48;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 16;
        void* bits = nullptr;
        HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        SelectObject(dc, font);
        SelectObject(dc, bm);
        SetBkMode(dc, TRANSPARENT);
        TEXTMETRICW tm;
        GetTextMetricsW(dc, &tm);
        // Eight characters and the terminating zero make nine units, the count passed below; a
        // changed text needs a changed count.
        char16_t const text[] = u"Ag\u0E01\u0E34\u0E48\uAC00\u4E2D ";
        SIZE sz;
        GetTextExtentPoint32W(dc, text, 9, &sz);
        // The negative x starts the text left of the bitmap and so exercises clipping.
        TextOutW(dc, -3, 2, text, 9);
        DeleteObject(bm);
        DeleteDC(dc);
        DeleteObject(font);
    }
    RemoveFontMemResourceEx(h);
    return 0;
}
