#pragma once
// The client's XML kit: layouts, rich text and configuration documents.
//
// The parser is lenient in the ways the client's own texts need: attribute
// values may be unquoted (<font color=red>), an attribute may have no value,
// '<' and '&' that start no markup are text, unknown entities stay as
// written, an end tag closes the open elements up to the one it names and a
// stray end tag is dropped, and elements still open at the end are closed.
// Documents that need none of this read exactly as a conforming parser reads
// them: same elements, attributes (with the standard value normalisation)
// and character data. Parsing keeps no recursion and the tree is stored
// flat, so deep nesting costs memory only, never stack.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ZXmlDocument {
public:
    enum Kind : std::uint8_t { kDocument, kElement, kText };
    struct Node {
        Kind kind = kElement;
        std::u16string name;  // element name, or the text of a text node
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        int parent = -1;
        int firstChild = -1;
        int lastChild = -1;
        int next = -1;
        int prev = -1;
    };

    // False when the text holds no element, or ends inside a tag, comment,
    // CDATA section, declaration or processing instruction. Node 0 is the
    // document; its children are the top-level elements and text.
    bool Parse(std::u16string_view text);
    // UTF-8 bytes (a leading byte-order mark is skipped).
    bool ParseUtf8(std::string_view bytes);

    // True when the last parse had to mend the markup (an unmatched end
    // tag, elements left open, a duplicated attribute, a bare '<' or '&').
    bool Repaired() const { return m_repaired; }
    int MaxDepth() const { return m_maxDepth; }

    // The first top-level element; -1 when none.
    int Root() const;
    Node const& At(int index) const { return m_nodes[static_cast<size_t>(index)]; }
    int Count() const { return static_cast<int>(m_nodes.size()); }
    // Null when absent.
    std::u16string const* Attribute(int element, std::u16string_view name) const;
    // The element's character data: its text children joined.
    std::u16string Text(int element) const;
    void Clear();

    // Element children only: first and next sibling elements (-1 at the end).
    int FirstChildElement(int node) const;
    int NextSiblingElement(int node) const;
    bool SetAttribute(int element, std::u16string_view name, std::u16string_view value);

private:
    std::vector<Node> m_nodes;
    bool m_repaired = false;
    int m_maxDepth = 0;

    friend class ZXmlParser;
};

// A cursor over one document in the manner of the client's layout code: a
// current ("main") element among the children of a parent element, and a
// current child below the main element.
class CMarkup {
public:
    CMarkup() = default;
    explicit CMarkup(std::u16string_view text) { SetDoc(text); }

    // Parses; the position goes before the first top-level element.
    bool SetDoc(std::u16string_view text);
    bool IsWellFormed() const { return m_ok; }
    ZXmlDocument const& Document() const { return m_doc; }

    // Moves the main position to the next element (of that name, when one is
    // given) among the parent's children; false leaves it where it was.
    bool FindElem(std::u16string_view name = {});
    // The same one level down, below the main element.
    bool FindChildElem(std::u16string_view name = {});
    // The main element becomes the parent; no main position below it yet.
    bool IntoElem();
    bool OutOfElem();
    void ResetPos();
    void ResetMainPos();
    void ResetChildPos() { m_child = -1; }

    std::u16string GetTagName() const;
    // Empty when absent.
    std::u16string GetAttrib(std::u16string_view name) const;
    bool HasAttrib(std::u16string_view name) const;
    bool SetAttrib(std::u16string_view name, std::u16string_view value);
    std::u16string GetData() const;
    std::u16string GetChildTagName() const;
    std::u16string GetChildAttrib(std::u16string_view name) const;

    // The raw positions (document node indexes; -1 none), for callers that
    // walk the tree themselves.
    int MainPos() const { return m_main; }
    int ParentPos() const { return m_parent; }
    void SetMainPos(int parent, int main);

private:
    int NextElem(int parent, int after, std::u16string_view name) const;

    ZXmlDocument m_doc;
    bool m_ok = false;
    int m_parent = 0;  // the document node
    int m_main = -1;
    int m_child = -1;
};

// A nested copy of one document element, for small configuration files.
struct SXmlElement {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::vector<SXmlElement> children;

    // Null when absent.
    std::u16string const* Attribute(std::u16string_view name) const;
};

// The strict reading of a configuration document into its document element:
// false when the text is not well formed (the kit had to mend it, no element,
// nesting deeper than 256).
bool ParseXmlDocument(std::u16string_view text, SXmlElement& root);
