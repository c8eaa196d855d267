#pragma once
// A small reader for the client's configuration documents (the data-file
// list, the nationality file): elements, attributes (quoted or bare
// values), text ignored. Comments, declarations and processing
// instructions are skipped; the five predefined entities and character
// references are decoded.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct SXmlElement {
    std::u16string name;
    std::vector<std::pair<std::u16string, std::u16string>> attributes;
    std::vector<SXmlElement> children;

    // Null when absent.
    std::u16string const* Attribute(std::u16string_view name) const;
};

// Parses a whole document into its document element. False when the text
// is not well formed (tags that do not match, no document element, nesting
// deeper than 256).
bool ParseXmlDocument(std::u16string_view text, SXmlElement& root);
