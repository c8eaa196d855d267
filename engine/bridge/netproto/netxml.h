#pragma once
// Values read out of XML text in place, without a tree and without
// allocating: an element found by a dotted path, the next element of the
// same name, and an element's content as text, integer or IPv4 address.
// Positions are pointers into a NUL-terminated text (an element's is its
// "<"); no routine reads past the terminating NUL.
//
// A path is names separated by "."; a leading "." searches below the
// element at the position, otherwise the search starts at the position
// and passes "<?" and "<!" constructs. "%*" in a name matches any run of
// characters up to the path's next character ("%*:Envelope" matches any
// namespace prefix). Names are compared with case.
#include <cstdint>

const char* XmlFindPath(const char* position, const char* path);
// The next element after the one at the position (past its content), or
// null at the end of the text.
const char* XmlSkipElement(const char* position);
// The next following element of the same name at the same level, or null.
const char* XmlNextSibling(const char* position);
// The length written (at most size - 1, NUL-terminated), or -1: no output,
// a size of 0 or less, or no content and no default.
int XmlReadText(const char* position, char* output, int size, const char* defaultText);
std::int32_t XmlReadInteger(const char* position, std::int32_t defaultValue);
// Four dotted numbers, the first in the top byte; the default without
// content or when the text is not four numbers separated by dots.
std::uint32_t XmlReadAddress(const char* position, std::uint32_t defaultValue);
