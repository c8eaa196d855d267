#pragma once
// GDI text output: private fonts registered from memory, fonts described by
// a LOGFONTW, memory device contexts, 16- and 32-bit DIB sections, text
// metrics, extents and TextOutW. Glyphs come from FreeType; system faces are
// found with fontconfig; only Thai clusters are shaped (HarfBuzz), other text
// is laid out glyph by glyph on hinted whole-pixel advances, without kerning
// or ligatures. Bold and italic are synthesised on the regular face.
//
// Private fonts (every face of a registered file, collections included) are
// looked up before system faces; a face name is matched, case-insensitively,
// against every family name the file's name table carries, in any language.
// A name no face carries resolves to fontconfig's best match (logged once
// per name).
#include "platform/base/wintypes.h"

struct HGDIOBJ__;
using HGDIOBJ = HGDIOBJ__*;
using HFONT = HGDIOBJ;
using HBITMAP = HGDIOBJ;
struct HDC__;
using HDC = HDC__*;
using COLORREF = DWORD;

constexpr LONG FW_NORMAL = 400;
constexpr LONG FW_BOLD = 700;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE DEFAULT_QUALITY = 0;
constexpr BYTE NONANTIALIASED_QUALITY = 3;
constexpr BYTE ANTIALIASED_QUALITY = 4;
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_TOP = 0;
constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT DIB_RGB_COLORS = 0;
constexpr DWORD BI_RGB = 0;
constexpr UINT GDI_ERROR = 0xFFFFFFFFu;

struct LOGFONTW {
    LONG lfHeight;  // negative: the em in pixels; positive: the cell height
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    WCHAR lfFaceName[32];
};

// The fields this layer fills; the others of the Windows structure are not
// read by anyone.
struct TEXTMETRICW {
    LONG tmHeight;  // ascent + descent
    LONG tmAscent;
    LONG tmDescent;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
};

struct SIZE {
    LONG cx;
    LONG cy;
};

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;  // negative: top-down rows
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
};

struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    DWORD bmiColors[1];
};

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    LPVOID bmBits;
};

// The bytes are copied. Returns a handle (null on failure, with *numFonts 0)
// and the number of faces the data holds.
HANDLE AddFontMemResourceEx(PVOID data, DWORD size, PVOID reserved, DWORD* numFonts);
BOOL RemoveFontMemResourceEx(HANDLE font);

HFONT CreateFontIndirectW(LOGFONTW const* font);
// A memory DC; the reference DC is ignored (all DCs are memory DCs here).
HDC CreateCompatibleDC(HDC reference);
BOOL DeleteDC(HDC dc);
// Fonts and bitmaps; returns the previous object of that kind (null when
// none), or null for an unknown object.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
BOOL DeleteObject(HGDIOBJ object);
UINT SetTextAlign(HDC dc, UINT align);
COLORREF SetTextColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
BOOL GetTextMetricsW(HDC dc, TEXTMETRICW* metrics);
BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size);
// Draws into the selected bitmap (16 bits: x1r5g5b5; 32 bits: x8r8g8b8),
// clipped to it, with the top of the text cell at y.
BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count);
// 16- or 32-bit uncompressed bitmaps only; the pixels are zeroed.
HBITMAP CreateDIBSection(HDC dc, BITMAPINFO const* info, UINT usage, void** bits, HANDLE section, DWORD offset);
// A bitmap's description (BITMAP); 0 for other objects or a short buffer.
int GetObjectW(HGDIOBJ object, int size, LPVOID out);

namespace platform {
// The face file and index a font resolved to ("" when none), for tests and
// diagnosis.
bool GdiFontSource(HFONT font, char* path, int pathSize, int* faceIndex, bool* privateFont);
}  // namespace platform
