#include "client/core/app/xmlmini.h"

namespace {
constexpr int kMaxDepth = 256;

struct Parser {
    std::u16string_view s;
    size_t i = 0;

    bool AtEnd() const { return i >= s.size(); }
    bool StartsWith(std::u16string_view p) const { return s.substr(i, p.size()) == p; }
    static bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
    static bool NameChar(char16_t c)
    {
        return !(Blank(c) || c == u'<' || c == u'>' || c == u'/' || c == u'=' || c == u'"' || c == u'\'');
    }
    void SkipBlanks()
    {
        while (!AtEnd() && Blank(s[i]))
            ++i;
    }
    bool SkipPast(std::u16string_view end)
    {
        size_t p = s.find(end, i);
        if (p == std::u16string_view::npos)
            return false;
        i = p + end.size();
        return true;
    }
    // Comments, declarations, processing instructions. False on an
    // unterminated one.
    bool SkipMisc(bool& skipped)
    {
        skipped = true;
        if (StartsWith(u"<!--"))
            return SkipPast(u"-->");
        if (StartsWith(u"<![CDATA["))
            return SkipPast(u"]]>");
        if (StartsWith(u"<?"))
            return SkipPast(u"?>");
        if (StartsWith(u"<!"))
            return SkipPast(u">");
        skipped = false;
        return true;
    }
    std::u16string Name()
    {
        size_t b = i;
        while (!AtEnd() && NameChar(s[i]))
            ++i;
        return std::u16string(s.substr(b, i - b));
    }
    static std::u16string Decode(std::u16string_view v)
    {
        std::u16string out;
        for (size_t k = 0; k < v.size(); ++k) {
            if (v[k] != u'&') {
                out.push_back(v[k]);
                continue;
            }
            size_t semi = v.find(u';', k);
            if (semi == std::u16string_view::npos || semi - k > 10) {
                out.push_back(v[k]);
                continue;
            }
            std::u16string_view ent = v.substr(k + 1, semi - k - 1);
            char32_t cp = 0;
            if (ent == u"lt") cp = u'<';
            else if (ent == u"gt") cp = u'>';
            else if (ent == u"amp") cp = u'&';
            else if (ent == u"quot") cp = u'"';
            else if (ent == u"apos") cp = u'\'';
            else if (ent.size() > 1 && ent[0] == u'#') {
                bool hex = ent[1] == u'x' || ent[1] == u'X';
                for (size_t d = hex ? 2 : 1; d < ent.size(); ++d) {
                    char16_t c = ent[d];
                    int val = c >= u'0' && c <= u'9' ? c - u'0'
                              : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                              : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10 : -1;
                    if (val < 0 || cp > 0x10FFFF) { cp = 0; break; }
                    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(val);
                }
                if (cp > 0x10FFFF) cp = 0;
            }
            if (!cp) {
                out.push_back(v[k]);
                continue;
            }
            if (cp >= 0x10000) {
                cp -= 0x10000;
                out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
                out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
            } else {
                out.push_back(static_cast<char16_t>(cp));
            }
            k = semi;
        }
        return out;
    }
    // At '<' of a start tag.
    bool Element(SXmlElement& e, int depth)
    {
        if (depth > kMaxDepth)
            return false;
        ++i;
        e.name = Name();
        if (e.name.empty())
            return false;
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                return false;
            if (StartsWith(u"/>")) {
                i += 2;
                return true;
            }
            if (s[i] == u'>') {
                ++i;
                break;
            }
            std::u16string an = Name();
            if (an.empty())
                return false;
            SkipBlanks();
            std::u16string value;
            if (!AtEnd() && s[i] == u'=') {
                ++i;
                SkipBlanks();
                if (AtEnd())
                    return false;
                if (s[i] == u'"' || s[i] == u'\'') {
                    char16_t q = s[i++];
                    size_t end = s.find(q, i);
                    if (end == std::u16string_view::npos)
                        return false;
                    value = Decode(s.substr(i, end - i));
                    i = end + 1;
                } else {
                    size_t b = i;
                    while (!AtEnd() && !Blank(s[i]) && s[i] != u'>' && !StartsWith(u"/>"))
                        ++i;
                    value = Decode(s.substr(b, i - b));
                }
            }
            e.attributes.emplace_back(std::move(an), std::move(value));
        }
        for (;;) {
            size_t lt = s.find(u'<', i);
            if (lt == std::u16string_view::npos)
                return false;
            i = lt;
            bool skipped = false;
            if (!SkipMisc(skipped))
                return false;
            if (skipped)
                continue;
            if (StartsWith(u"</")) {
                i += 2;
                std::u16string n = Name();
                SkipBlanks();
                if (n != e.name || AtEnd() || s[i] != u'>')
                    return false;
                ++i;
                return true;
            }
            e.children.emplace_back();
            if (!Element(e.children.back(), depth + 1))
                return false;
        }
    }
};
} // namespace

std::u16string const* SXmlElement::Attribute(std::u16string_view n) const
{
    for (auto const& a : attributes)
        if (a.first == n)
            return &a.second;
    return nullptr;
}

bool ParseXmlDocument(std::u16string_view text, SXmlElement& root)
{
    root = SXmlElement {};
    Parser p {text};
    if (!p.AtEnd() && p.s[0] == 0xFEFF)
        ++p.i;
    for (;;) {
        p.SkipBlanks();
        if (p.AtEnd() || p.s[p.i] != u'<')
            return false;
        bool skipped = false;
        if (!p.SkipMisc(skipped))
            return false;
        if (!skipped)
            break;
    }
    if (p.StartsWith(u"</") || !p.Element(root, 0))
        return false;
    return true;
}
