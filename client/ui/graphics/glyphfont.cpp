// Glyph fonts: rendering into strips, the per-key cache and measuring.
#include "client/ui/graphics/glyphfont.h"

#include "client/core/framework/zexception.h"
#include "client/ui/graphics/blit.h"
#include "platform/base/clocks.h"
#include "platform/window/winmsg.h"

#include <algorithm>
#include <cstring>

// ------------------------------------------------------------ DIB tiles

ZRef<COBGraphRawCanvasDIB> COBGraphRawCanvasDIB::Create(int width, int height, int bits)
{
    if (bits != 16 && bits != 32)
        return nullptr;
    BITMAPINFO bi {};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = static_cast<WORD>(bits);
    bi.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
    BITMAP info {};
    if (!bm || GetObjectW(bm, sizeof info, &info) == 0) {
        if (bm)
            DeleteObject(bm);
        return nullptr;
    }
    return new COBGraphRawCanvasDIB(bm, info, bits == 32 ? OBKIND_A8R8G8B8 : OBKIND_A4R4G4B4);
}

COBGraphRawCanvasDIB::COBGraphRawCanvasDIB(HBITMAP bitmap, BITMAP const& info, int kind)
    : COBGraphRawCanvasMem(info.bmWidth, static_cast<std::uint8_t*>(info.bmBits), 0, kind, info.bmHeight,
                           info.bmWidthBytes),
      m_bitmap(bitmap)
{
}

COBGraphRawCanvasDIB::~COBGraphRawCanvasDIB()
{
    DeleteObject(m_bitmap);
}

// ------------------------------------------------------------ wraps

namespace {

// The font's colour as an A4R4G4B4 pixel with alpha 0.
std::uint16_t Colour4(std::uint32_t argb)
{
    return static_cast<std::uint16_t>(((argb >> 20) & 0xF) << 8 | ((argb >> 12) & 0xF) << 4 | ((argb >> 4) & 0xF));
}

std::uint16_t Pixel16(std::uint8_t const* row, int x)
{
    std::uint16_t p;
    std::memcpy(&p, row + x * 2, 2);
    return p;
}

void SetPixel16(std::uint8_t* row, int x, std::uint16_t p)
{
    std::memcpy(row + x * 2, &p, 2);
}

// GDI's black-on-white coverage: white is 0, full ink 31.
unsigned Ink(std::uint16_t p)
{
    return 31u - (p & 31u);
}

std::uint16_t CoveragePixel(unsigned c, std::uint16_t colour)
{
    return c == 0 ? 0 : static_cast<std::uint16_t>((c >> 1) << 12 | colour);
}

constexpr int kBufferChars = 256;

} // namespace

CFontWrap::CFontWrap(FONTINFO const& key) : m_key(key)
{
    bool smooth = (key.flags & OBFONT_SMOOTH) != 0;
    LOGFONTW lf {};
    lf.lfHeight = smooth ? -2 * key.size : -key.size;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfWeight = (key.flags & OBFONT_BOLD) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (key.flags & OBFONT_ITALIC) ? 1 : 0;
    lf.lfUnderline = (key.flags & OBFONT_UNDERLINE) ? 1 : 0;
    lf.lfQuality = (key.flags & OBFONT_NONANTIALIASED) ? NONANTIALIASED_QUALITY
                   : (key.flags & OBFONT_ANTIALIASED) ? ANTIALIASED_QUALITY
                                                      : DEFAULT_QUALITY;
    int n = std::min(key.face.GetLength(), 31);
    std::copy(key.face.c_str(), key.face.c_str() + n, lf.lfFaceName);
    m_font = CreateFontIndirectW(&lf);
    m_dc = CreateCompatibleDC(nullptr);
    if (!m_font || !m_dc)
        throw ZException(static_cast<std::uint32_t>(E_FAIL));
    SelectObject(m_dc, m_font);
    SetTextAlign(m_dc, TA_LEFT);
    SetTextColor(m_dc, 0);
    SetBkMode(m_dc, TRANSPARENT);
    TEXTMETRICW tm {};
    HDC metrics = CreateCompatibleDC(nullptr);
    bool ok = metrics && SelectObject(metrics, m_font) == nullptr && GetTextMetricsW(metrics, &tm);
    if (metrics)
        DeleteDC(metrics);
    if (!ok || tm.tmHeight < 1)
        throw ZException(static_cast<std::uint32_t>(E_FAIL));
    if (smooth) {
        m_cellHeight = (tm.tmHeight + 1) & ~1;
        BITMAPINFO bi {};
        bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        bi.bmiHeader.biWidth = m_cellHeight * 4 + 2;
        bi.bmiHeader.biHeight = -m_cellHeight;
        bi.bmiHeader.biPlanes = 1;
        bi.bmiHeader.biBitCount = 16;
        bi.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        m_scratch = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
        if (!m_scratch || GetObjectW(m_scratch, sizeof m_scratchInfo, &m_scratchInfo) == 0)
            throw ZException(static_cast<std::uint32_t>(E_FAIL));
        m_rowHeight = m_cellHeight / 2;
    } else {
        m_cellHeight = tm.tmHeight;
        m_rowHeight = tm.tmHeight;
    }
    m_stripWidth = StripWidthFor(m_rowHeight, (key.flags & OBFONT_ITALIC) != 0);
    m_cache = new COBGraphCanvas();
}

int CFontWrap::StripWidthFor(int rowHeight, bool italic)
{
    int perStrip = rowHeight < 256 ? 256 / rowHeight : 1;
    int width = rowHeight * perStrip + 2;
    if (italic)
        width += rowHeight * 3 / 2;
    return (width + 7) & ~15;
}

CFontWrap::~CFontWrap()
{
    m_strips.clear();
    m_cache = nullptr;
    if (m_dc)
        DeleteDC(m_dc);
    if (m_font)
        DeleteObject(m_font);
    if (m_scratch)
        DeleteObject(m_scratch);
}

bool CFontWrap::AddStrip()
{
    int index = static_cast<int>(m_strips.size());
    if ((index + 1) * m_rowHeight > 65535)
        return false;
    ZRef<COBGraphRawCanvasDIB> strip = COBGraphRawCanvasDIB::Create(m_stripWidth, m_rowHeight, 16);
    if (!strip)
        return false;
    int pitch = 0;
    std::uint8_t* px = strip->Lock(&pitch);
    std::memset(px, 0xff, static_cast<size_t>(pitch) * m_rowHeight);
    if (index > 0 && m_cache->GetHeight() < (index + 1) * m_rowHeight)
        m_cache->SetHeight((index + 1) * m_rowHeight);
    if (!m_cache->AttachTile(strip, 0, index * m_rowHeight))
        return false;
    m_strips.push_back(strip);
    m_penX = 0;
    return true;
}

bool CFontWrap::Render(char16_t const* chars, int count, FONTPOS& pos)
{
    bool smooth = (m_key.flags & OBFONT_SMOOTH) != 0;
    COBGraphRawCanvasDIB* strip = m_strips.back().get();
    char16_t buf[kBufferChars + 1];
    count = std::min(count, kBufferChars - 1);
    std::copy(chars, chars + count, buf);
    buf[count] = u'H';
    SelectObject(m_dc, m_font);
    SelectObject(m_dc, smooth ? m_scratch : strip->Bitmap());
    SIZE withH {}, h {};
    GetTextExtentPoint32W(m_dc, buf, count + 1, &withH);
    GetTextExtentPoint32W(m_dc, u"H", 1, &h);
    int advance = std::max(0, static_cast<int>(withH.cx - h.cx));
    int cell = advance + ((m_key.flags & OBFONT_ITALIC) ? m_cellHeight * 3 / 2 : 0) + 2;
    if (smooth) {
        advance = std::min((advance + 1) & ~1, static_cast<int>(m_scratchInfo.bmWidth));
        cell = std::min((cell + 1) & ~1, static_cast<int>(m_scratchInfo.bmWidth));
    }
    if (m_penX + cell > m_stripWidth)
        return false;
    int pitch = 0;
    std::uint8_t* dst = strip->Lock(&pitch);
    std::uint16_t colour = Colour4(m_key.colour);
    if (!smooth) {
        TextOutW(m_dc, m_penX, 0, buf, count);
        for (int y = 0; y < m_rowHeight; ++y) {
            std::uint8_t* row = dst + static_cast<size_t>(y) * pitch;
            for (int x = m_penX; x < m_penX + cell; ++x)
                SetPixel16(row, x, CoveragePixel(Ink(Pixel16(row, x)), colour));
        }
    } else {
        auto* scratch = static_cast<std::uint8_t*>(m_scratchInfo.bmBits);
        int spitch = m_scratchInfo.bmWidthBytes;
        std::memset(scratch, 0xff, static_cast<size_t>(spitch) * m_scratchInfo.bmHeight);
        TextOutW(m_dc, 0, 0, buf, count);
        advance /= 2;
        cell /= 2;
        for (int y = 0; y < m_rowHeight; ++y) {
            std::uint8_t const* s0 = scratch + static_cast<size_t>(2 * y) * spitch;
            std::uint8_t const* s1 = s0 + spitch;
            std::uint8_t* row = dst + static_cast<size_t>(y) * pitch;
            for (int x = 0; x < cell; ++x) {
                unsigned c = (Ink(Pixel16(s0, 2 * x)) + Ink(Pixel16(s0, 2 * x + 1)) + Ink(Pixel16(s1, 2 * x)) +
                              Ink(Pixel16(s1, 2 * x + 1))) >> 2;
                SetPixel16(row, m_penX + x, CoveragePixel(c, colour));
            }
        }
    }
    advance = SpacedAdvance(advance, m_key.letterSpacing);
    pos.x = static_cast<std::uint16_t>(m_penX);
    pos.width = static_cast<std::uint16_t>(cell);
    pos.advance = static_cast<std::uint16_t>(advance);
    pos.strip = static_cast<std::uint16_t>(m_strips.size() - 1);
    m_penX += cell;
    return true;
}

int CFontWrap::GetGlyph(char16_t const* chars, int count, RECT* out)
{
    if (count < 1)
        return 0;
    FONTPOS* found = count == 1 ? m_chars.Lookup(chars[0]) : nullptr;
    ZXStringW cluster;
    if (count > 1) {
        cluster = ZXStringW(chars, count);
        found = m_clusters.Lookup(cluster);
    }
    FONTPOS pos;
    if (found) {
        pos = *found;
    } else {
        bool done = !m_strips.empty() && Render(chars, count, pos);
        if (!done) {
            // A fresh strip either takes the glyph or never will: a glyph
            // wider than a strip is kept as an empty cell without advance.
            done = AddStrip() && Render(chars, count, pos);
            if (!done)
                pos = FONTPOS {};
        }
        if (count == 1)
            m_chars.SetAt(chars[0], pos);
        else
            m_clusters.SetAt(cluster, pos);
    }
    if (out) {
        out->left = pos.x;
        out->top = pos.strip * m_rowHeight;
        out->right = pos.x + pos.width;
        out->bottom = out->top + (pos.width ? m_rowHeight : 0);
    }
    return pos.advance;
}

int CFontWrap::DrawGlyph(COBGraphCanvas* canvas, int x, int y, char16_t const* chars, int alpha, int count)
{
    RECT rc {};
    int advance = GetGlyph(chars, count, &rc);
    if (canvas && rc.right > rc.left) {
        int mode = alpha * static_cast<int>(m_key.colour >> 24) / 255;
        Blt(canvas, x, y, m_cache, mode, 0, 0, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top);
    }
    return advance;
}

// ------------------------------------------------------------ manager

ZRef<CFontWrap> CFontWrapMan::GetFontWrap(ZXStringW const& face, int size, std::uint32_t colour, std::uint32_t flags,
                                          int letterSpacing)
{
    FONTINFO key;
    key.face = face;
    key.size = size;
    key.colour = colour;
    key.flags = flags;
    key.letterSpacing = letterSpacing;
    if (ZRef<CFontWrap>* found = m_wraps.Lookup(key))
        return *found;
    ZRef<CFontWrap> wrap = new CFontWrap(key);
    wrap->m_lastRelease = GetTickCount();
    m_wraps.SetAt(key, wrap);
    return wrap;
}

void CFontWrapMan::Sweep(int force)
{
    std::uint32_t now = GetTickCount();
    std::vector<FONTINFO> dead;
    for (auto& pair : m_wraps) {
        CFontWrap* w = pair.value.get();
        if (w->m_users == 0 && (force || now - w->m_lastRelease > 60000u))
            dead.push_back(pair.key);
    }
    for (FONTINFO const& k : dead)
        m_wraps.RemoveKey(k);
}

void CFontWrapMan::CountOperation()
{
    if (--m_countdown > 0)
        return;
    m_countdown = 128;
    Sweep(0);
}

// ------------------------------------------------------------ handles

COBGraphFont::COBGraphFont(ZRef<CFontWrap> wrap) : m_wrap(std::move(wrap))
{
    if (m_wrap)
        ++m_wrap->m_users;
}

COBGraphFont::~COBGraphFont()
{
    if (m_wrap) {
        --m_wrap->m_users;
        m_wrap->m_lastRelease = GetTickCount();
    }
}

int COBGraphFont::Walk(char16_t const* text, int maximum, int origin, int* width, bool fit)
{
    CFontWrapMan::GetInstance()->CountOperation();
    if (!m_wrap || !text)
        return 0;
    char16_t const space = u' ';
    int tab = std::max(1, 4 * m_wrap->GetGlyph(&space, 1, nullptr));
    int ls = m_wrap->Key().letterSpacing;
    int pen = -origin;
    int held = 0;  // characters held for a cluster, ending before i
    int i = 0;
    for (; text[i]; ++i) {
        char16_t c = text[i];
        int before = i - held;  // where the current glyph starts
        if (c == u'\t') {
            pen = tab * (pen / tab + 1);
            held = 0;
        } else if (IsThaiMark(text[i + 1]) && held + 1 < 255) {
            ++held;
            continue;
        } else if (IsThaiMark(c) || held > 0) {
            pen += m_wrap->GetGlyph(text + before, held + 1, nullptr);
            held = 0;
        } else if (c >= 32) {
            pen += m_wrap->GetGlyph(&c, 1, nullptr);
        }
        if (!fit)
            continue;
        if (width)
            *width = pen;
        if (c == u'\n')
            return i + 1;
        if (pen + origin - ls > maximum) {
            if (width)
                *width = maximum;
            return before;
        }
    }
    if (fit)
        return i - held;
    int w = origin + pen - ls;
    return i == 0 || w < 1 ? 0 : w;
}

int COBGraphFont::GetTextWidth(char16_t const* text, int origin)
{
    return Walk(text, 0, origin, nullptr, false);
}

int COBGraphFont::GetFitCount(char16_t const* text, int maximum, int origin, int* width)
{
    return Walk(text, maximum, origin, width, true);
}

int COBGraphFont::GetCharAdvance(char16_t c)
{
    CFontWrapMan::GetInstance()->CountOperation();
    if (c < 32 || !m_wrap)
        return 0;
    return m_wrap->GetGlyph(&c, 1, nullptr);
}

int COBGraphFont::GetGlyphAdvance(char16_t const* chars, int count)
{
    CFontWrapMan::GetInstance()->CountOperation();
    if (!m_wrap || count < 1 || chars[0] < 32)
        return 0;
    return m_wrap->GetGlyph(chars, std::min(count, 255), nullptr);
}

int COBGraphFont::DrawChar(char16_t const* chars, int count, COBGraphCanvas* canvas, int x, int y)
{
    CFontWrapMan::GetInstance()->CountOperation();
    if (!m_wrap || count < 1 || chars[0] < 32)
        return 0;
    return m_wrap->DrawGlyph(canvas, x, y, chars, 255, std::min(count, 255));
}
