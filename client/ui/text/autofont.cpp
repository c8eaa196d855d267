// The font configuration, font-file registration and CAutoFont.
#include "client/ui/text/autofont.h"

#include "client/core/app/log.h"
#include "client/core/app/nation.h"
#include "client/core/app/pack.h"
#include "client/core/app/packformat.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zfilestream.h"
#include "client/core/framework/zsingleton.h"
#include "client/core/framework/zxml.h"
#include "client/data/static/dbtable.h"
#include "client/ui/text/fontstyle.h"
#include "platform/gdi/gdi.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

std::int32_t AttrInt(CMarkup& m, std::u16string_view name)
{
    return ParseDecimal(m.GetAttrib(name));
}

std::uint32_t Hex(std::u16string_view s)
{
    std::uint32_t v = 0;
    for (char16_t c : s) {
        int d = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'a' && c <= u'f' ? c - u'a' + 10 : c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
        if (d < 0)
            break;
        v = v * 16u + static_cast<std::uint32_t>(d);
    }
    return v;
}

std::unique_ptr<CFontConfig> g_config;

// The registered private fonts stay until exit.
std::vector<HANDLE> g_registered;

} // namespace

// ------------------------------------------------------------ code pages

void CodePageMap::LoadText(std::u16string const& text)
{
    CDbTableReader reader(text.c_str());
    while (reader.NextRecord()) {
        std::u16string_view ch = reader.NextField();
        std::u16string_view code = reader.NextField();
        m_map.SetAt(static_cast<std::uint16_t>(Hex(ch)), static_cast<std::uint16_t>(Hex(code)));
    }
}

void CodePageMap::Load(std::u16string const& codeSet)
{
    m_codeSet = codeSet;
    std::u16string text;
    if (ReadPackText(packformat::LowerAscii(ZXStringW((u"db\\" + codeSet + u".db").c_str())), text) > 0)
        LoadText(text);
}

std::uint16_t CodePageMap::Code(char16_t c) const
{
    std::uint16_t const* v = m_map.Lookup(static_cast<std::uint16_t>(c));
    return v ? *v : 0;
}

bool SFontRange::Covers(char16_t c) const
{
    if (!codePage)
        return begin <= c && c <= end;
    std::uint16_t code = map ? map->Code(c) : 0;
    int lo = code & 0xFF, hi = code >> 8;
    return lo >= (begin & 0xFF) && lo <= (end & 0xFF) && hi >= (begin >> 8) && hi <= (end >> 8);
}

// ------------------------------------------------------------ configuration

CFontConfig* CFontConfig::Holder(int kind)
{
    ZSingletonLockGuard guard;
    if (kind == kForget) {
        g_config.reset();
        return nullptr;
    }
    if (!g_config) {
        g_config.reset(new CFontConfig());
        std::u16string text;
        ReadPackText(u"cfg\\fontconfig.xml", text);
        g_config->Read(text);
    }
    return g_config.get();
}

CFontConfig* CFontConfig::InstallForTesting(std::u16string const& xml)
{
    ZSingletonLockGuard guard;
    g_config.reset(new CFontConfig());
    g_config->Read(xml);
    return g_config.get();
}

CFontConfig::~CFontConfig()
{
    for (auto& pair : m_sets)
        delete pair.value;
}

void CFontConfig::Read(std::u16string const& xml)
{
    CMarkup m;
    if (xml.empty() || !m.SetDoc(xml) || !m.FindElem() || !m.IntoElem())
        return;
    while (m.FindElem()) {
        if (m.GetAttrib(u"name") != u"default")
            continue;
        SFontSet*& set = m_sets.GetOrAdd(ZXStringW(u"default"));
        if (!set)
            set = new SFontSet();
        if (m.HasAttrib(u"spacewidthoffset"))
            set->spaceWidthOffset = AttrInt(m, u"spacewidthoffset");
        m.IntoElem();
        while (m.FindElem()) {
            SFontRange r;
            if (!m.GetAttrib(u"begin").empty() && !m.GetAttrib(u"end").empty()) {
                r.begin = static_cast<std::uint16_t>(AttrInt(m, u"begin"));
                r.end = static_cast<std::uint16_t>(AttrInt(m, u"end"));
            } else if (m.HasAttrib(u"beginlow") && m.HasAttrib(u"endlow") && m.HasAttrib(u"beginhigh") &&
                       m.HasAttrib(u"endhigh")) {
                r.begin = static_cast<std::uint16_t>(AttrInt(m, u"beginhigh") << 8 | (AttrInt(m, u"beginlow") & 0xFF));
                r.end = static_cast<std::uint16_t>(AttrInt(m, u"endhigh") << 8 | (AttrInt(m, u"endlow") & 0xFF));
                r.codePage = 1;
                r.map = new CodePageMap();
                r.map->Load(m.GetAttrib(u"codeset"));
                m_maps.push_back(r.map);
            }
            r.face = m.GetAttrib(u"name");
            r.flags = OBFONT_SMOOTH | (AttrInt(m, u"bold") == 1 ? OBFONT_BOLD : 0u);
            r.minHeight = AttrInt(m, u"minheight");
            r.xOffset = AttrInt(m, u"xoffset");
            r.yOffset = AttrInt(m, u"yoffset");
            r.letterSpace = AttrInt(m, u"letterspace");
            set->ranges.push_back(std::move(r));
        }
        m.OutOfElem();
    }
}

SFontSet* CFontConfig::FindSet(std::u16string const& name)
{
    SFontSet** s = m_sets.Lookup(ZXStringW(name.c_str(), static_cast<int>(name.size())));
    if (!s)
        s = m_sets.Lookup(ZXStringW(u"default"));
    return s ? *s : nullptr;
}

bool IsGB2312Hanzi(char16_t c)
{
    CFontConfig* cfg = CFontConfig::Get();
    for (ZRef<CodePageMap> const& map : cfg->m_maps) {
        if (map->m_codeSet != u"GB2312")
            continue;
        std::uint16_t code = map->Code(c);
        int lo = code & 0xFF, hi = code >> 8;
        return lo >= 0xA1 && lo <= 0xFE && hi >= 0xB0 && hi <= 0xF7;
    }
    return false;
}

int LoadFontFiles()
{
    std::u16string text;
    ReadPackText(u"cfg\\fontconfig.xml", text);
    CMarkup m;
    if (text.empty() || !m.SetDoc(text) || !m.FindElem() || !m.IntoElem())
        return 0;
    int nation = GetNationCode();
    int count = 0;
    static bool exitHook = [] {
        // At exit the registered fonts are removed again.
        std::atexit([] {
            for (HANDLE h : g_registered)
                RemoveFontMemResourceEx(h);
            g_registered.clear();
        });
        return true;
    }();
    (void)exitHook;
    try {
        while (m.FindElem()) {
            if (m.GetAttrib(u"name") != u"file")
                continue;
            m.IntoElem();
            while (m.FindElem()) {
                std::u16string file = m.GetAttrib(u"file");
                std::vector<std::uint8_t> bytes;
                if (nation != 0) {
                    ZRef<CMemoryChunk> chunk = CPackMan::GetInstance()->Find(ZXStringW((u"font\\" + file).c_str()));
                    if (!chunk)
                        continue;
                    bytes.resize(chunk->GetLength());
                    chunk->Seek(0, 0);
                    chunk->Read(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                } else {
                    ZFileStream f;
                    f.OpenRead((GetModuleFolder() + u"\\" + file).c_str());
                    bytes.resize(f.GetLength());
                    f.ReadAll(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
                }
                DWORD faces = 0;
                HANDLE h = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &faces);
                if (!h)
                    h = AddFontMemResourceEx(bytes.data(), static_cast<DWORD>(bytes.size()), nullptr, &faces);
                if (h) {
                    g_registered.push_back(h);
                    ++count;
                }
            }
            m.OutOfElem();
        }
    } catch (ZException const&) {
        // A file that cannot be opened ends the loading; the fonts
        // registered before it stay.
    }
    // No window of this process caches font lists, so there is nobody to
    // tell about the change.
    return count;
}

// ------------------------------------------------------------ CAutoFont

CAutoFont::~CAutoFont() = default;

bool CAutoFont::SetFont(std::u16string const& name, int size, std::uint32_t colour, std::uint32_t style)
{
    m_name = name;
    m_size = size;
    m_colour = colour;
    m_style = style;
    m_set = CFontConfig::Get()->FindSet(name);
    m_fonts.assign(m_set ? m_set->ranges.size() : 0, nullptr);
    return m_set != nullptr;
}

COBGraphFont* CAutoFont::GetFontForChar(char16_t c, int* xOffset, int* yOffset)
{
    if (!m_set)
        return nullptr;
    for (size_t k = 0; k < m_set->ranges.size(); ++k) {
        SFontRange const& r = m_set->ranges[k];
        if (!r.Covers(c))
            continue;
        if (xOffset)
            *xOffset = r.xOffset;
        if (yOffset)
            *yOffset = r.yOffset;
        if (!m_fonts[k]) {
            try {
                ZRef<CFontWrap> wrap = CFontWrapMan::GetInstance()->GetFontWrap(
                    ZXStringW(r.face.c_str(), static_cast<int>(r.face.size())), std::max(m_size, r.minHeight),
                    m_colour, r.flags, r.letterSpace);
                m_fonts[k] = new COBGraphFont(wrap);
            } catch (ZException const& e) {
                LogError("[CAutoFont] no font for face range %d (error %08x)", static_cast<int>(k), e.GetCode());
                return nullptr;
            }
        }
        return m_fonts[k].get();
    }
    return nullptr;
}

int CAutoFont::SpaceAdvance() const
{
    return m_size / 2 + (m_set ? m_set->spaceWidthOffset : 0);
}

template <class F>
void CAutoFont::Walk(std::u16string_view text, int x, F&& visit)
{
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        char16_t c = text[i];
        int kind = c == u' ' ? 1 : c == u'\t' ? 2 : c == u'\n' ? 3 : c < 32 ? 4 : 0;
        size_t count = 1;
        int advance = 0, yOffset = 0;
        COBGraphFont* font = nullptr;
        if (!m_set) {
            // Without a set nothing has a font: no widths at all.
        } else if (kind == 1) {
            advance = SpaceAdvance();
        } else if (kind == 2) {
            if (m_size > 0)
                advance = (x / (2 * m_size) + 1) * 2 * m_size - x;
        } else if (kind == 0) {
            // A Thai run: the character and the marks after it (at most 255
            // characters per glyph), in the last mark's font.
            while (i + count < n && IsThaiMark(text[i + count]) && count < 255)
                ++count;
            font = GetFontForChar(text[i + count - 1], nullptr, &yOffset);
            if (font)
                advance = font->GetGlyphAdvance(text.data() + i, static_cast<int>(count));
        }
        if (!visit(i, static_cast<int>(count), advance, font, yOffset, kind))
            return;
        x += advance;
        i += count;
    }
}

int CAutoFont::GetTextWidth(std::u16string_view text)
{
    if (text.empty())
        return 0;
    int sum = 0, overhang = 0, lastSpace = 0;
    Walk(text, 0, [&](size_t, int count, int advance, COBGraphFont* font, int, int kind) {
        sum += advance;
        if (kind == 0 && count == 1 && font)
            overhang = font->Wrap() ? font->Wrap()->Key().letterSpacing : 0;
        lastSpace = kind == 1 ? advance : 0;
        return true;
    });
    return sum - overhang - lastSpace;
}

int CAutoFont::GetTextAdvance(std::u16string_view text)
{
    int sum = 0;
    Walk(text, 0, [&](size_t, int, int advance, COBGraphFont*, int, int) {
        sum += advance;
        return true;
    });
    return sum;
}

int CAutoFont::FitChars(std::u16string_view text, int maxWidth, int* widthOut)
{
    int x = 0, overhang = 0, result = static_cast<int>(text.size());
    long breakAt = -1;
    Walk(text, 0, [&](size_t i, int count, int advance, COBGraphFont* font, int, int kind) {
        x += advance;
        if (kind == 3) {
            result = static_cast<int>(i) + 1;
            return false;
        }
        if (kind == 1 || kind == 2)
            breakAt = static_cast<long>(i) + 1;
        if (kind == 0 && count == 1 && font)
            overhang = font->Wrap() ? font->Wrap()->Key().letterSpacing : 0;
        int w = x - overhang;
        if (widthOut)
            *widthOut = w;
        if (w > maxWidth && kind != 1) {
            if (widthOut)
                *widthOut = maxWidth;
            long end = static_cast<long>(i) + count;
            char16_t c = text[i + count - 1];
            bool latin = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'.';
            if (m_wordWrap && breakAt >= 0 && end - breakAt >= 2 && latin)
                result = static_cast<int>(breakAt);
            else
                result = static_cast<int>(i);
            return false;
        }
        return true;
    });
    return result;
}

void CAutoFont::DrawText(std::u16string_view text, int x, int y, COBGraphCanvas* canvas)
{
    if (!canvas)
        return;
    Walk(text, x, [&](size_t i, int count, int advance, COBGraphFont* font, int yOffset, int kind) {
        if (kind == 0 && font)
            font->DrawChar(text.data() + i, count, canvas, x, y + yOffset);
        x += advance;
        return true;
    });
}
