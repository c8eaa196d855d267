/*
 * Parses XML text into a flat array of nodes linked by index, and offers a cursor and a stricter
 * tree reader on top. ZXmlParser makes one pass over the text, keeping a stack of open elements
 * whose top receives each new node. Slips it can mend, such as a bare '&' or a mismatched end tag,
 * set m_repaired; markup cut off by the end of the text, or a text without an element, clears the
 * document and fails. CMarkup walks the finished nodes by parent, main and child position.
 * ParseXmlDocument refuses repaired or very deep documents and copies the rest into SXmlElement.
 */
#include "client/core/framework/zxml.h"

#include "platform/base/utf.h"

// Used for a single Run. It holds a reference to the document and a view of the text, so both must
// outlive it; the nodes get their own copies of the strings.
class ZXmlParser {
public:
    ZXmlParser(ZXmlDocument& doc, std::u16string_view s) : d(doc), s(s) {}

    bool Run()
    {
        d.Clear();
        // Node 0 is the document itself. It stays at the bottom of the open stack, so open.back()
        // is valid throughout the parse.
        d.m_nodes.emplace_back();
        d.m_nodes[0].kind = ZXmlDocument::kDocument;
        open.push_back(0);
        if (!s.empty() && s[0] == u'\uFEFF')
            i = 1;
        while (i < s.size()) {
            if (s[i] != u'<') {
                Text();
                continue;
            }
            bool ok = true;
            // The longer openings are tested first because a comment and a CDATA section also
            // begin with "<!". The offset 4 starts the search after "<!--", so the dashes of
            // "<!-->" cannot close the comment they open.
            if (StartsWith(u"<!--"))
                ok = SkipPast(u"-->", 4);
            else if (StartsWith(u"<![CDATA["))
                ok = CData();
            else if (StartsWith(u"<!"))
                ok = Declaration();
            else if (StartsWith(u"<?"))
                ok = SkipPast(u"?>", 2);
            else if (StartsWith(u"</"))
                ok = EndTag();
            else if (i + 1 < s.size() && NameStart(s[i + 1]))
                ok = StartTag();
            else {
                d.m_repaired = true;
                Text();  // a '<' that starts no markup is text
            }
            if (!ok) {
                d.Clear();
                return false;
            }
        }
        // Elements still open at the end of the text are kept with what they hold, but the
        // document counts as repaired.
        if (open.size() > 1)
            d.m_repaired = true;
        // Text, comments or declarations alone do not make a document.
        if (d.Root() < 0) {
            d.Clear();
            return false;
        }
        return true;
    }

private:
    static bool Blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }
    // Tests only for delimiters, so colons, digits and non-ASCII letters all pass as part of a
    // name.
    static bool NameChar(char16_t c)
    {
        return !(Blank(c) || c == u'<' || c == u'>' || c == u'/' || c == u'=' || c == u'"' || c == u'\'');
    }
    static bool NameStart(char16_t c)
    {
        return NameChar(c) && c != u'!' && c != u'?' && c != u'&' && c != u'-' && c != u'.' &&
               !(c >= u'0' && c <= u'9');
    }
    bool StartsWith(std::u16string_view p) const { return s.substr(i, p.size()) == p; }
    // Moves i just past end, searching from i + from. When end is missing, i stays put and the
    // caller gives up on the document.
    bool SkipPast(std::u16string_view end, size_t from)
    {
        size_t p = s.find(end, i + from);
        if (p == std::u16string_view::npos)
            return false;
        i = p + end.size();
        return true;
    }
    void SkipBlanks()
    {
        while (i < s.size() && Blank(s[i]))
            ++i;
    }

    static void Append(std::u16string& out, char32_t cp)
    {
        // Characters above U+FFFF become a surrogate pair: 0x1F600 leaves 0xF600, whose upper bits
        // give 0xD83D and lower ten bits 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
    }

    // At '&': appends the entity's character and moves past it; a reference
    // that is not one of the predefined entities or a valid character
    // reference stays as written ('&' taken as text).
    void Entity(std::u16string& out)
    {
        // The search for ';' allows at most 12 characters between '&' and ';', so a stray '&'
        // costs little. Stopping at quotes, blanks and '<' keeps it from running into the markup
        // that follows.
        size_t semi = i + 1;
        while (semi < s.size() && semi - i <= 12 && s[semi] != u';' && !Blank(s[semi]) && s[semi] != u'&' &&
               s[semi] != u'<' && s[semi] != u'"' && s[semi] != u'\'')
            ++semi;
        if (semi >= s.size() || s[semi] != u';') {
            d.m_repaired = true;  // a bare '&'
            // Only the '&' is consumed; the characters after it are read again as ordinary
            // content. The same holds for an unknown reference, so "&foo;" stays "&foo;".
            out.push_back(u'&');
            ++i;
            return;
        }
        std::u16string_view ent = s.substr(i + 1, semi - i - 1);
        char32_t cp = 0;
        if (ent == u"lt")
            cp = u'<';
        else if (ent == u"gt")
            cp = u'>';
        else if (ent == u"amp")
            cp = u'&';
        else if (ent == u"quot")
            cp = u'"';
        else if (ent == u"apos")
            cp = u'\'';
        else if (ent.size() > 1 && ent[0] == u'#') {
            // A decimal reference starts its digits at index 1, a hexadecimal one at index 2. For
            // "#x41" the loop computes 4, then 4 * 16 + 1 = 65, which is 'A'.
            bool hex = ent[1] == u'x';
            size_t k = hex ? 2 : 1;
            bool digits = k < ent.size();
            for (; k < ent.size() && digits; ++k) {
                char16_t c = ent[k];
                int v = c >= u'0' && c <= u'9'             ? c - u'0'
                        : hex && c >= u'a' && c <= u'f'     ? c - u'a' + 10
                        : hex && c >= u'A' && c <= u'F'     ? c - u'A' + 10
                                                           : -1;
                if (v < 0)
                    digits = false;
                else
                    cp = cp * (hex ? 16 : 10) + static_cast<char32_t>(v);
                // Tested after each digit, so cp cannot overflow 32 bits however many digits
                // follow.
                if (cp > 0x10FFFF)
                    digits = false;
            }
            // Zero doubles as the mark for "not recognised", so "&#0;", lone surrogates and
            // malformed numbers all take the path of an unknown name below.
            if (!digits || cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF))
                cp = 0;
        }
        if (cp == 0) {
            d.m_repaired = true;  // not a reference a conforming reader knows
            out.push_back(u'&');
            ++i;
            return;
        }
        Append(out, cp);
        i = semi + 1;
    }

    // Character data up to the next markup, line ends normalised to '\n'.
    void Text()
    {
        std::u16string t;
        // Run calls this on a '<' that opens no markup. Taking it here guarantees progress; the
        // loop below stops at '<' and would otherwise consume nothing.
        if (s[i] == u'<') {
            t.push_back(u'<');
            ++i;
        }
        while (i < s.size() && s[i] != u'<') {
            char16_t c = s[i];
            if (c == u'&') {
                Entity(t);
                continue;
            }
            if (c == u'\r') {
                t.push_back(u'\n');
                ++i;
                if (i < s.size() && s[i] == u'\n')
                    ++i;
                continue;
            }
            t.push_back(c);
            ++i;
        }
        AddText(t);
    }

    bool CData()
    {
        // Skips the nine characters of "<![CDATA[". The contents are copied without expanding
        // references, with only line ends changed.
        size_t b = i + 9;
        size_t e = s.find(u"]]>", b);
        if (e == std::u16string_view::npos)
            return false;
        std::u16string t;
        for (size_t k = b; k < e; ++k) {
            if (s[k] == u'\r') {
                t.push_back(u'\n');
                // The look-ahead stops at e, so it never reads the closing brackets as content.
                if (k + 1 < e && s[k + 1] == u'\n')
                    ++k;
            } else {
                t.push_back(s[k]);
            }
        }
        i = e + 3;
        AddText(t);
        return true;
    }

    // <!DOCTYPE ...> and other declarations, with an internal subset in
    // brackets and quoted literals.
    bool Declaration()
    {
        int brackets = 0;
        char16_t quote = 0;
        // A '>' ends the declaration only outside quotes and brackets: in <!DOCTYPE a [<!ENTITY b
        // "x>">]> the first is quoted, the second is inside the brackets and the third ends it.
        // The contents are skipped, so entities declared there remain unknown to Entity.
        for (size_t k = i + 2; k < s.size(); ++k) {
            char16_t c = s[k];
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'[') {
                ++brackets;
            } else if (c == u']') {
                if (brackets > 0)
                    --brackets;
            } else if (c == u'>' && brackets == 0) {
                i = k + 1;
                return true;
            }
        }
        return false;
    }

    // Appends to the last child when that is already text, so "a<![CDATA[b]]>c" becomes one node
    // "abc". Comments leave no node and do not split text either. May move from t.
    void AddText(std::u16string& t)
    {
        if (t.empty())
            return;
        int parent = open.back();
        int last = d.m_nodes[static_cast<size_t>(parent)].lastChild;
        if (last >= 0 && d.m_nodes[static_cast<size_t>(last)].kind == ZXmlDocument::kText) {
            d.m_nodes[static_cast<size_t>(last)].name += t;
            return;
        }
        int n = AddNode(parent, ZXmlDocument::kText);
        d.m_nodes[static_cast<size_t>(n)].name = std::move(t);
    }

    int AddNode(int parent, ZXmlDocument::Kind kind)
    {
        int n = static_cast<int>(d.m_nodes.size());
        d.m_nodes.emplace_back();
        // References are taken only after emplace_back, which may move the whole array. For the
        // same reason the parser keeps node indices and not pointers.
        ZXmlDocument::Node& node = d.m_nodes.back();
        node.kind = kind;
        node.parent = parent;
        ZXmlDocument::Node& p = d.m_nodes[static_cast<size_t>(parent)];
        // Links the node in as the parent's last child, keeping document order; the first child
        // also sets firstChild.
        node.prev = p.lastChild;
        if (p.lastChild >= 0)
            d.m_nodes[static_cast<size_t>(p.lastChild)].next = n;
        else
            p.firstChild = n;
        p.lastChild = n;
        return n;
    }

    std::u16string Name()
    {
        size_t b = i;
        while (i < s.size() && NameChar(s[i]))
            ++i;
        return std::u16string(s.substr(b, i - b));
    }

    bool StartTag()
    {
        ++i;
        std::u16string name = Name();
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        bool empty = false;
        for (;;) {
            // Each round takes an attribute, a stray character or the end of the tag. Name()
            // consumes at least one character here because c has passed NameChar, so the loop
            // always advances.
            SkipBlanks();
            if (i >= s.size())
                return false;
            char16_t c = s[i];
            if (c == u'>') {
                ++i;
                break;
            }
            if (c == u'/' && i + 1 < s.size() && s[i + 1] == u'>') {
                i += 2;
                empty = true;
                break;
            }
            if (!NameChar(c)) {
                ++i;  // stray character inside a tag
                continue;
            }
            std::u16string an = Name();
            // Stays empty for an attribute written without '='.
            std::u16string value;
            SkipBlanks();
            if (i < s.size() && s[i] == u'=') {
                ++i;
                SkipBlanks();
                if (i >= s.size())
                    return false;
                if (s[i] == u'"' || s[i] == u'\'') {
                    char16_t q = s[i++];
                    // Finding the closing quote first lets the loop below index s without checking
                    // for the end, including the look at the character after '\r'.
                    if (s.find(q, i) == std::u16string_view::npos)
                        return false;
                    while (s[i] != q) {
                        char16_t v = s[i];
                        if (v == u'&') {
                            Entity(value);
                            // The entity may have been taken as text up to
                            // the quote; it never passes it.
                            continue;
                        }
                        if (v == u'\r') {
                            value.push_back(u' ');
                            ++i;
                            if (s[i] == u'\n')
                                ++i;
                            continue;
                        }
                        // Line ends and tabs turn into blanks in a quoted value, with "\r\n"
                        // giving one. A line end written as a reference passes through Entity and
                        // is kept.
                        value.push_back(v == u'\n' || v == u'\t' ? u' ' : v);
                        ++i;
                    }
                    ++i;
                } else {
                    // An unquoted value runs to a blank, '>' or "/>"; a '/' elsewhere belongs to
                    // it, as in a=x/y.
                    while (i < s.size() && !Blank(s[i]) && s[i] != u'>' &&
                           !(s[i] == u'/' && i + 1 < s.size() && s[i + 1] == u'>')) {
                        if (s[i] == u'&')
                            Entity(value);
                        else
                            value.push_back(s[i++]);
                    }
                }
            }
            // The first value of a repeated attribute wins.
            bool duplicate = false;
            for (auto const& a : attributes)
                duplicate = duplicate || a.first == an;
            if (duplicate)
                d.m_repaired = true;
            else
                attributes.emplace_back(std::move(an), std::move(value));
        }
        int n = AddNode(open.back(), ZXmlDocument::kElement);
        d.m_nodes[static_cast<size_t>(n)].name = std::move(name);
        d.m_nodes[static_cast<size_t>(n)].attributes = std::move(attributes);
        if (!empty) {
            // Depth leaves out the document node, so the root has depth 1. An empty element is
            // never pushed, hence the bare open.size() below: for <a><b/></a> the stack holds two
            // entries at b, and the depth is 2.
            open.push_back(n);
            if (static_cast<int>(open.size()) - 1 > d.m_maxDepth)
                d.m_maxDepth = static_cast<int>(open.size()) - 1;
        } else if (static_cast<int>(open.size()) > d.m_maxDepth) {
            d.m_maxDepth = static_cast<int>(open.size());
        }
        return true;
    }

    bool EndTag()
    {
        i += 2;
        std::u16string name = Name();
        SkipBlanks();
        size_t gt = s.find(u'>', i);
        if (gt == std::u16string_view::npos)
            return false;
        // Something other than blanks stood between the name and '>'; it is skipped.
        if (gt != i)
            d.m_repaired = true;
        i = gt + 1;
        // Looks for the innermost open element of that name, never reaching index 0, the document.
        // For <a><b></a> it finds a at k = 1, below b, so the document counts as repaired and the
        // resize closes both.
        for (size_t k = open.size(); k-- > 1;) {
            if (d.m_nodes[static_cast<size_t>(open[k])].name == name) {
                if (k != open.size() - 1)
                    d.m_repaired = true;
                open.resize(k);
                return true;
            }
        }
        d.m_repaired = true;  // closes nothing that is open: dropped
        return true;
    }

    ZXmlDocument& d;
    // The text being parsed; i is the position of the next unread character.
    std::u16string_view s;
    size_t i = 0;
    // Indices of the open elements, outermost first, after the document at 0.
    std::vector<int> open;
};

// ------------------------------------------------------------ document

bool ZXmlDocument::Parse(std::u16string_view text)
{
    // Run clears the document before reading, so text must not view strings held by its nodes.
    return ZXmlParser(*this, text).Run();
}

bool ZXmlDocument::ParseUtf8(std::string_view bytes)
{
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    // The converted temporary lives until Parse returns, which is long enough because the nodes
    // copy what they keep.
    return Parse(platform::Utf8ToUtf16(bytes));
}

void ZXmlDocument::Clear()
{
    m_nodes.clear();
    m_repaired = false;
    m_maxDepth = 0;
}

int ZXmlDocument::Root() const
{
    // The first element at top level; any text before it is passed over.
    return m_nodes.empty() ? -1 : FirstChildElement(0);
}

int ZXmlDocument::FirstChildElement(int node) const
{
    // An index out of range gives -1, so the result of a failed lookup can be passed on without a
    // test.
    if (node < 0 || node >= Count())
        return -1;
    int c = At(node).firstChild;
    while (c >= 0 && At(c).kind != kElement)
        c = At(c).next;
    return c;
}

int ZXmlDocument::NextSiblingElement(int node) const
{
    if (node < 0 || node >= Count())
        return -1;
    int c = At(node).next;
    while (c >= 0 && At(c).kind != kElement)
        c = At(c).next;
    return c;
}

// The pointer leads into the node's attribute list. It is good only until an attribute is added to
// that element or the document is cleared or parsed again.
std::u16string const* ZXmlDocument::Attribute(int element, std::u16string_view name) const
{
    if (element < 0 || element >= Count())
        return nullptr;
    for (auto const& a : At(element).attributes)
        if (a.first == name)
            return &a.second;
    return nullptr;
}

// Replaces the value in place or appends a new pair, leaving the order of existing attributes
// alone. Text nodes and the document node are refused.
bool ZXmlDocument::SetAttribute(int element, std::u16string_view name, std::u16string_view value)
{
    if (element < 0 || element >= Count() || At(element).kind != kElement)
        return false;
    for (auto& a : m_nodes[static_cast<size_t>(element)].attributes)
        if (a.first == name) {
            a.second = value;
            return true;
        }
    m_nodes[static_cast<size_t>(element)].attributes.emplace_back(name, value);
    return true;
}

std::u16string ZXmlDocument::Text(int element) const
{
    std::u16string out;
    if (element < 0 || element >= Count())
        return out;
    // Joins only the element's own text: for <a>x<b>y</b>z</a> the result for a is "xz".
    for (int c = At(element).firstChild; c >= 0; c = At(c).next)
        if (At(c).kind == kText)
            out += At(c).name;
    return out;
}

// -------------------------------------------------------------- cursor

bool CMarkup::SetDoc(std::u16string_view text)
{
    m_ok = m_doc.Parse(text);
    // Done after a failure too, since the old indices refer to nodes that parsing has dropped.
    ResetPos();
    return m_ok;
}

void CMarkup::ResetPos()
{
    // Parent 0 is the document; -1 for main or child means "before the first", so the next search
    // starts at the first element.
    m_parent = 0;
    m_main = -1;
    m_child = -1;
}

void CMarkup::ResetMainPos()
{
    m_main = -1;
    m_child = -1;
}

void CMarkup::SetMainPos(int parent, int main)
{
    // Stored without a check: main has to be -1 or a child element of parent for later searches to
    // make sense.
    m_parent = parent;
    m_main = main;
    m_child = -1;
}

int CMarkup::NextElem(int parent, int after, std::u16string_view name) const
{
    if (m_doc.Count() == 0 || parent < 0)
        return -1;
    // Searches strictly after the given sibling, or from the first child when after is negative.
    // An empty name matches every element.
    int c = after < 0 ? m_doc.FirstChildElement(parent) : m_doc.NextSiblingElement(after);
    while (c >= 0 && !name.empty() && m_doc.At(c).name != name)
        c = m_doc.NextSiblingElement(c);
    return c;
}

bool CMarkup::FindElem(std::u16string_view name)
{
    int c = NextElem(m_parent, m_main, name);
    // A failed search leaves the position as it was. Among children a, b, a, a search for b from
    // the last a fails and main remains on that a.
    if (c < 0)
        return false;
    m_main = c;
    m_child = -1;
    return true;
}

bool CMarkup::FindChildElem(std::u16string_view name)
{
    // With no main element yet, the next one is chosen first, and that choice stands even if no
    // child matches.
    if (m_main < 0 && !FindElem())
        return false;
    int c = NextElem(m_main, m_child, name);
    if (c < 0)
        return false;
    m_child = c;
    return true;
}

bool CMarkup::IntoElem()
{
    if (m_main < 0)
        return false;
    m_parent = m_main;
    // The child found earlier becomes the main element. Without one, main is -1 and the next
    // FindElem starts at the first child.
    m_main = m_child;
    m_child = -1;
    return true;
}

bool CMarkup::OutOfElem()
{
    // The document node has no level above it to return to.
    if (m_parent <= 0)
        return false;
    // Reverses IntoElem: positions (0, 1, 3) become (1, 3, -1) and then (0, 1, 3) again, so
    // FindChildElem can carry on after child 3.
    m_child = m_main;
    m_main = m_parent;
    m_parent = m_doc.At(m_parent).parent;
    return true;
}

std::u16string CMarkup::GetTagName() const
{
    return m_main >= 0 ? m_doc.At(m_main).name : std::u16string();
}

std::u16string CMarkup::GetAttrib(std::u16string_view name) const
{
    // No main element, a missing attribute and an empty value all give an empty string; HasAttrib
    // tells a missing attribute from an empty one.
    std::u16string const* v = m_doc.Attribute(m_main, name);
    return v ? *v : std::u16string();
}

bool CMarkup::HasAttrib(std::u16string_view name) const
{
    return m_doc.Attribute(m_main, name) != nullptr;
}

bool CMarkup::SetAttrib(std::u16string_view name, std::u16string_view value)
{
    return m_main >= 0 && m_doc.SetAttribute(m_main, name, value);
}

std::u16string CMarkup::GetData() const
{
    return m_doc.Text(m_main);
}

std::u16string CMarkup::GetChildTagName() const
{
    return m_child >= 0 ? m_doc.At(m_child).name : std::u16string();
}

std::u16string CMarkup::GetChildAttrib(std::u16string_view name) const
{
    std::u16string const* v = m_doc.Attribute(m_child, name);
    return v ? *v : std::u16string();
}

// ------------------------------------------------- configuration files

std::u16string const* SXmlElement::Attribute(std::u16string_view n) const
{
    for (auto const& a : attributes)
        if (a.first == n)
            return &a.second;
    return nullptr;
}

namespace {
// A document 256 elements deep is accepted, one of 257 is refused.
constexpr int kMaxConfigDepth = 256;

// Replaces the name, attributes and children of out with those of node, recursing once per level.
// Text is not carried over.
void Copy(ZXmlDocument const& doc, int node, SXmlElement& out)
{
    out.name = doc.At(node).name;
    out.attributes = doc.At(node).attributes;
    out.children.clear();
    for (int c = doc.FirstChildElement(node); c >= 0; c = doc.NextSiblingElement(c)) {
        out.children.emplace_back();
        // The recursion adds only below the new child, so the reference to it stays valid during
        // the call.
        Copy(doc, c, out.children.back());
    }
}
} // namespace

bool ParseXmlDocument(std::u16string_view text, SXmlElement& root)
{
    ZXmlDocument doc;
    // The parser does not recurse, so the depth can be tested after parsing. On failure root is
    // left untouched.
    if (!doc.Parse(text) || doc.Repaired() || doc.MaxDepth() > kMaxConfigDepth)
        return false;
    // Depth is bounded above, so the copy's recursion is too.
    Copy(doc, doc.Root(), root);
    return true;
}
