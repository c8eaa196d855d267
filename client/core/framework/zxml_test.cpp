// The XML kit against expat: every well-formed document reads to the same
// tree (elements, attributes in order, character data), and the client's
// lenient forms read as the layouts and rich texts need.
#include "client/core/framework/zxml.h"
#include "platform/base/utf.h"

#include <expat.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// One canonical line per event: S name {attr=value}, T text, E.
std::string Quote(std::string const& s)
{
    std::string out;
    for (unsigned char c : s) {
        if (c < 0x20 || c == '|' || c == '\\') {
            char b[8];
            snprintf(b, sizeof b, "\\%02x", c);
            out += b;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct ExpatTree {
    std::vector<std::string> events;
    std::string text;
    int depth = 0;
    void Flush()
    {
        if (!text.empty() && depth > 0)
            events.push_back("T " + Quote(text));
        text.clear();
    }
};

bool ExpatEvents(std::string const& xml, std::vector<std::string>& out, std::string& error)
{
    XML_Parser p = XML_ParserCreate("UTF-8");
    ExpatTree t;
    XML_SetUserData(p, &t);
    XML_SetElementHandler(
        p,
        [](void* u, XML_Char const* name, XML_Char const** atts) {
            auto* t = static_cast<ExpatTree*>(u);
            t->Flush();
            std::string e = "S " + Quote(name);
            for (int k = 0; atts[k]; k += 2)
                e += "|" + Quote(atts[k]) + "=" + Quote(atts[k + 1]);
            t->events.push_back(e);
            ++t->depth;
        },
        [](void* u, XML_Char const*) {
            auto* t = static_cast<ExpatTree*>(u);
            t->Flush();
            t->events.push_back("E");
            --t->depth;
        });
    XML_SetCharacterDataHandler(p, [](void* u, XML_Char const* s, int n) {
        static_cast<ExpatTree*>(u)->text.append(s, static_cast<size_t>(n));
    });
    bool ok = XML_Parse(p, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!ok)
        error = XML_ErrorString(XML_GetErrorCode(p));
    XML_ParserFree(p);
    out = t.events;
    return ok;
}

// The same events from our tree below the root element (iteratively).
std::vector<std::string> KitEvents(ZXmlDocument const& doc)
{
    std::vector<std::string> out;
    int root = doc.Root();
    if (root < 0)
        return out;
    int n = root;
    for (;;) {
        auto const& node = doc.At(n);
        if (node.kind == ZXmlDocument::kText) {
            out.push_back("T " + Quote(platform::Utf16ToUtf8(node.name)));
        } else {
            std::string e = "S " + Quote(platform::Utf16ToUtf8(node.name));
            for (auto const& a : node.attributes)
                e += "|" + Quote(platform::Utf16ToUtf8(a.first)) + "=" + Quote(platform::Utf16ToUtf8(a.second));
            out.push_back(e);
            if (node.firstChild >= 0) {
                n = node.firstChild;
                continue;
            }
            out.push_back("E");
        }
        // Up until a node with a next sibling; the root ends the walk.
        while (n != root && doc.At(n).next < 0) {
            n = doc.At(n).parent;
            out.push_back("E");
        }
        if (n == root)
            break;
        n = doc.At(n).next;
    }
    return out;
}

void ExpectSameAsExpat(std::string const& xml)
{
    std::vector<std::string> want;
    std::string error;
    ASSERT_TRUE(ExpatEvents(xml, want, error)) << "fixture not well formed (" << error << "): " << xml;
    ZXmlDocument doc;
    ASSERT_TRUE(doc.ParseUtf8(xml)) << xml;
    EXPECT_FALSE(doc.Repaired()) << xml;
    EXPECT_EQ(KitEvents(doc), want) << xml;
}

} // namespace

TEST(XmlKit, WellFormedFixturesReadAsExpatReadsThem)
{
    char const* fixtures[] = {
        "<a/>",
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<pane name=\"p\" width=\"1024\" height=\"768\">\n"
        "  <img x=\"10\" y=\"20\" imgpath=\"a.tga;b.tga\" visible=\"1\"/>\n  <cst/>\n</pane>\n",
        "\xEF\xBB\xBF<r a='single' b=\"dq'in\" c='sq\"in'/>",
        "<r>a &lt;b&gt; &amp; &quot;c&quot; &apos;d&apos; &#65;&#x42;&#x1F600;</r>",
        "<r v='&lt;&amp;&#x9;&#10;&#13;'/>",
        "<r v='tab\there\nnl\r\ncrlf\rcr'/>",
        "<r>line1\r\nline2\rline3\n</r>",
        "<r><![CDATA[<not> &markup; ]]]]><![CDATA[>\r\n]]></r>",
        "<!DOCTYPE r [ <!ELEMENT r ANY> <!ATTLIST r x CDATA #IMPLIED> ]><r>x<!-- c -->y<?pi data?>z</r>",
        "<r>\xED\x95\x9C\xEA\xB8\x80 <b k='\xE6\x97\xA5\xE6\x9C\xAC'>\xC3\xA9</b> tail</r>",
        "<a><b><c><d/></c></b><b/>text<e  x = '1'   y='2'  />  </a>",
        "<r>]]&gt; and > and ]] in text</r>",
        "<font color='red'>a<font size='3'>b</font>c</font>",
        "<r a=\"&#x10FFFF;\" b=\"x&#x20;y\"/>",
        "<ns:a xmlns:ns='urn:x' ns:b='1'><ns:c/></ns:a>",
    };
    for (char const* f : fixtures)
        ExpectSameAsExpat(f);
}

// Random well-formed documents: nesting, attributes with both quote kinds,
// entities, character references, CDATA, comments and every line end.
TEST(XmlKit, RandomWellFormedDocumentsReadAsExpatReadsThem)
{
    std::mt19937 rng(20261216u);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    char const* pieces[] = {"a", "Z", " ", "\t", "\n", "\r\n", "\r", "&lt;", "&gt;", "&amp;", "&quot;", "&apos;",
                            "&#65;", "&#x3C;", "&#xAC00;", "\xED\x95\x9C", "'", "\"", ">", "]", "x y"};
    auto text = [&](bool inAttribute, char quote) {
        std::string s;
        for (int k = pick(6); k > 0; --k) {
            std::string p = pieces[pick(static_cast<int>(std::size(pieces)))];
            if (inAttribute && p.size() == 1 && p[0] == quote)
                continue;
            s += p;
        }
        return s;
    };
    for (int round = 0; round < 300; ++round) {
        std::string xml;
        std::vector<std::string> open;
        int count = 0;
        xml += "<root>";
        open.push_back("root");
        while (!open.empty()) {
            int what = pick(10);
            if (what < 3 && count < 40 && open.size() < 12) {
                std::string name = std::string(1, static_cast<char>('a' + pick(6))) + std::to_string(pick(3));
                xml += "<" + name;
                for (int k = pick(4); k > 0; --k) {
                    char q = pick(2) ? '"' : '\'';
                    xml += " at" + std::to_string(k) + std::string(static_cast<size_t>(pick(3)), ' ') + "=" + q +
                           text(true, q) + q;
                }
                ++count;
                if (pick(3) == 0) {
                    xml += "/>";
                } else {
                    xml += ">";
                    open.push_back(name);
                }
            } else if (what < 6) {
                std::string t = text(false, 0);
                std::string clean;
                for (char c : t)
                    clean += c == '\'' || c == '"' || c == '>' || c == ']' ? 'q' : c;
                xml += clean;
            } else if (what == 6) {
                std::string t = text(false, 0);
                for (char& c : t)
                    c = c == ']' ? 'q' : c;
                xml += "<![CDATA[" + t + "]]>";
            } else if (what == 7) {
                xml += "<!-- " + std::to_string(pick(100)) + " -->";
            } else {
                xml += "</" + open.back() + ">";
                open.pop_back();
            }
        }
        ExpectSameAsExpat(xml);
        if (HasFailure())
            break;
    }
}

TEST(XmlKit, ReadsTheClientsLenientForms)
{
    struct Case {
        char16_t const* text;
        char16_t const* attribute;
        char16_t const* value;
    };
    Case cases[] = {
        {u"<font color=red size=3>x</font>", u"color", u"red"},
        {u"<font color=red size=3>x</font>", u"size", u"3"},
        {u"<img path=a/b.tga/>", u"path", u"a/b.tga"},
        {u"<btn checked disabled='1'/>", u"checked", u""},
        {u"<txt text='a & b &unknown; &#xZZ;'/>", u"text", u"a & b &unknown; &#xZZ;"},
        {u"<p v=&lt;x&gt;>", u"v", u"<x>"},
    };
    for (Case const& c : cases) {
        CMarkup m(c.text);
        ASSERT_TRUE(m.IsWellFormed());
        ASSERT_TRUE(m.FindElem());
        EXPECT_TRUE(m.HasAttrib(c.attribute));
        EXPECT_EQ(m.GetAttrib(c.attribute), c.value);
    }
    // Text around markup that is not markup stays text.
    CMarkup t(u"<t>a < b && c</t>");
    ASSERT_TRUE(t.FindElem());
    EXPECT_EQ(t.GetData(), u"a < b && c");
    // Mended markup: an end tag closes inner elements; a stray one is dropped.
    ZXmlDocument doc;
    ASSERT_TRUE(doc.Parse(u"<a><b><c></a></z><d/>"));
    EXPECT_TRUE(doc.Repaired());
    int a = doc.Root();
    EXPECT_EQ(doc.At(a).name, u"a");
    EXPECT_EQ(doc.At(doc.NextSiblingElement(a)).name, u"d");
    // What no reading can use fails.
    for (char16_t const* bad : {u"", u"   ", u"only text", u"<a x='1>", u"<a", u"<a><!-- open", u"<![CDATA[x"})
        EXPECT_FALSE(doc.Parse(bad)) << platform::Utf16ToUtf8(bad);
}

TEST(XmlKit, CursorWalksElementsLikeTheLayoutCode)
{
    CMarkup m(u"<pane w='3'><img n='0'/>text<btn n='1'><x/></btn><img n='2'/></pane>");
    ASSERT_TRUE(m.FindElem(u"pane"));
    EXPECT_EQ(m.GetAttrib(u"w"), u"3");
    EXPECT_EQ(m.GetAttrib(u"absent"), u"");
    EXPECT_TRUE(m.FindChildElem(u"img"));
    EXPECT_EQ(m.GetChildAttrib(u"n"), u"0");
    EXPECT_TRUE(m.FindChildElem(u"img"));
    EXPECT_EQ(m.GetChildAttrib(u"n"), u"2");
    EXPECT_FALSE(m.FindChildElem(u"img"));
    // Going in keeps the child position as the main one.
    ASSERT_TRUE(m.IntoElem());
    EXPECT_EQ(m.GetTagName() + m.GetAttrib(u"n"), u"img2");
    m.ResetMainPos();
    std::vector<std::u16string> seen;
    while (m.FindElem())
        seen.push_back(m.GetTagName() + m.GetAttrib(u"n"));
    EXPECT_EQ(seen, (std::vector<std::u16string> {u"img0", u"btn1", u"img2"}));
    ASSERT_TRUE(m.OutOfElem());
    EXPECT_EQ(m.GetTagName(), u"pane");
    EXPECT_FALSE(m.OutOfElem());
    EXPECT_TRUE(m.SetAttrib(u"w", u"9"));
    EXPECT_EQ(m.GetAttrib(u"w"), u"9");
}

TEST(XmlKit, DeepAndLargeDocumentsDoNotExhaustTheStack)
{
    std::u16string deep;
    for (int k = 0; k < 200000; ++k)
        deep += u"<a>";
    for (int k = 0; k < 200000; ++k)
        deep += u"</a>";
    ZXmlDocument doc;
    ASSERT_TRUE(doc.Parse(deep));
    EXPECT_FALSE(doc.Repaired());
    EXPECT_EQ(doc.MaxDepth(), 200000);
    // The nested copy for configuration files refuses what is that deep.
    SXmlElement e;
    EXPECT_FALSE(ParseXmlDocument(deep, e));
    std::u16string open(deep.substr(0, deep.size() / 2));
    ASSERT_TRUE(doc.Parse(open));
    EXPECT_TRUE(doc.Repaired());
}
