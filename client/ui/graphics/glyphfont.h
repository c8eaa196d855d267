#pragma once
// Glyph fonts: each character is rendered once per font key (face, size,
// colour, letter spacing, style) with the GDI stand-in into horizontal
// strips of 16-bit DIB sections, turned into A4R4G4B4 coverage pixels in
// the font's colour, and copied from there (the strips are the tiles of one
// cache canvas) to wherever it is drawn. CFontWrapMan shares the wraps and
// frees the ones nobody used for a minute; COBGraphFont is the handle text
// code holds.
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zutil.h"
#include "client/core/framework/zxstring.h"
#include "client/ui/graphics/canvas.h"
#include "platform/gdi/gdi.h"

#include <cstdint>
#include <list>
#include <string>

// Style flags of glyph fonts.
enum : std::uint32_t {
    OBFONT_BOLD = 0x01,
    OBFONT_ITALIC = 0x02,
    OBFONT_UNDERLINE = 0x04,
    OBFONT_NONANTIALIASED = 0x08,
    OBFONT_ANTIALIASED = 0x10,
    OBFONT_SMOOTH = 0x20,  // rendered at twice the height and reduced 2 x 2
};

// A tile whose pixels are a DIB section's, so GDI can draw into it.
class COBGraphRawCanvasDIB : public COBGraphRawCanvasMem {
public:
    // bits 16 (kind 1) or 32 (kind 2); top-down rows. Null when the section
    // cannot be made.
    static ZRef<COBGraphRawCanvasDIB> Create(int width, int height, int bits);
    ~COBGraphRawCanvasDIB() override;
    HBITMAP Bitmap() const { return m_bitmap; }

private:
    COBGraphRawCanvasDIB(HBITMAP bitmap, BITMAP const& info, int kind);
    HBITMAP m_bitmap;
};

struct FONTINFO {
    ZXStringW face;
    int size = 0;
    std::uint32_t colour = 0;
    int letterSpacing = 0;
    std::uint32_t flags = 0;
    bool operator==(FONTINFO const& o) const
    {
        return size == o.size && colour == o.colour && letterSpacing == o.letterSpacing && flags == o.flags &&
               face == o.face;
    }
};

template <>
struct ZMapHash<FONTINFO> {
    static std::uint32_t Hash(FONTINFO const& k) noexcept
    {
        return (k.face.Hash() + k.flags + k.colour + static_cast<std::uint32_t>(k.size)) * 32u;
    }
};

class COBGraphRawCanvasDIB;

struct FONTPOS {
    std::uint16_t x = 0;
    std::uint16_t width = 0;
    std::uint16_t advance = 0;
    std::uint16_t strip = 0;
};

class CFontWrap : public ZRefCounted {
public:
    // Throws ZException(E_FAIL) when the font, its metrics or the scratch
    // bitmap cannot be made.
    CFontWrap(FONTINFO const& key);
    ~CFontWrap() override;

    // The glyph of one character (count 1) or a cluster: its cell in the
    // cache canvas (when out is given) and its advance. Renders it on first
    // use. A glyph wider than a whole strip: advance 0, empty cell.
    int GetGlyph(char16_t const* chars, int count, RECT* out);
    // Copies the glyph to (x, y) of the canvas; returns its advance.
    int DrawGlyph(COBGraphCanvas* canvas, int x, int y, char16_t const* chars, int alpha, int count);

    // A strip holds 256 / row height cells of the row height (one when
    // taller), 2 pixels more, room for an italic overhang, rounded to 16.
    static int StripWidthFor(int rowHeight, bool italic);
    // Letter spacing s added to an advance; never below 0 for s < 0.
    static int SpacedAdvance(int advance, int s) { return s < 0 && advance < -s ? 0 : advance + s; }

    FONTINFO const& Key() const { return m_key; }
    int CellHeight() const { return m_cellHeight; }
    int RowHeight() const { return m_rowHeight; }
    int StripWidth() const { return m_stripWidth; }
    int StripCount() const { return static_cast<int>(m_strips.size()); }
    std::uint32_t ClusterCount() const { return m_clusters.GetCount(); }
    COBGraphCanvas* CacheCanvas() const { return m_cache.get(); }

    int m_users = 0;
    std::uint32_t m_lastRelease = 0;

private:
    bool Render(char16_t const* chars, int count, FONTPOS& pos);
    bool AddStrip();

    FONTINFO m_key;
    HDC m_dc = nullptr;
    HFONT m_font = nullptr;
    HBITMAP m_scratch = nullptr;
    BITMAP m_scratchInfo {};
    int m_cellHeight = 0;
    int m_rowHeight = 0;
    int m_stripWidth = 0;
    ZRef<COBGraphCanvas> m_cache;
    std::list<ZRef<COBGraphRawCanvasDIB>> m_strips;
    int m_penX = 0;
    ZMap<char16_t, FONTPOS> m_chars;
    ZMap<ZXStringW, FONTPOS> m_clusters;
};

class CFontWrapMan : public TAutoSingleton<CFontWrapMan> {
public:
    ZRef<CFontWrap> GetFontWrap(ZXStringW const& face, int size, std::uint32_t colour, std::uint32_t flags,
                                int letterSpacing);
    // Removes the wraps without users that were released more than 60 s ago
    // (every one without users when forced).
    void Sweep(int force);
    // Counts one glyph-font operation; every 128th runs a sweep.
    void CountOperation();
    std::uint32_t WrapCount() const { return m_wraps.GetCount(); }
    int Countdown() const { return m_countdown; }

private:
    ZMap<FONTINFO, ZRef<CFontWrap>> m_wraps;
    int m_countdown = 128;
};

class COBGraphFont : public ZRefCounted {
public:
    explicit COBGraphFont(ZRef<CFontWrap> wrap);
    ~COBGraphFont() override;
    virtual int GetTextWidth(char16_t const* text, int origin);
    virtual int GetFitCount(char16_t const* text, int maximum, int origin, int* width);
    int GetCharAdvance(char16_t c);
    // The advance of one glyph: a character or a cluster of count characters.
    int GetGlyphAdvance(char16_t const* chars, int count);
    // One glyph: the character and the count - 1 cluster characters after it.
    int DrawChar(char16_t const* chars, int count, COBGraphCanvas* canvas, int x, int y);
    CFontWrap* Wrap() const { return m_wrap.get(); }

private:
    int Walk(char16_t const* text, int maximum, int origin, int* width, bool fit);
    ZRef<CFontWrap> m_wrap;
};
