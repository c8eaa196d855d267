#pragma once
// Operations on the engine's inline-buffer strings: filled strings,
// insertion, erasure, search, decimal text and UTF-8 to UTF-16 conversion.
// The string classes themselves belong to the engine platform; these are
// free functions over them.
#include <cstdint>

#include "engine/platform/util/strings.h"

namespace EngineText {

// n copies of c (n below 0 gives the empty string).
InlineString Filled(std::int32_t n, char c);
InlineWString FilledW(std::int32_t n, char16_t c);

// Inserts the bytes [first, last) before index pos (clamped to the text). The
// span may lie inside s itself.
void Insert(InlineString& s, std::int32_t pos, const char* first, const char* last);
InlineString& Append(InlineString& s, const InlineString& other);
InlineString& AppendCString(InlineString& s, const char* text);
InlineString& AppendChar(InlineString& s, char c);
// Erases [first, last) (indexes) and returns the index first.
std::int32_t Erase(InlineString& s, std::int32_t first, std::int32_t last);
InlineString Concat(const InlineString& a, const InlineString& b);
InlineString ConcatCString(const InlineString& a, const char* b);
InlineString FromInt(std::int32_t v);

// First p in [start, end) with the needle's bytes at p and p + needle length
// <= end; end when there is none. An empty needle is found at start.
const char* Search(const char* start, const char* end, const char* first, const char* last);

// Decodes one sequence of at most three bytes; bytes at or after end read as
// 0, so the cursor never passes end by more than the bytes it consumed.
std::uint32_t Utf8Decode(const unsigned char** cursor, const unsigned char* end);
// The same over a zero-terminated text.
std::uint32_t Utf8Decode(const unsigned char** cursor);
inline std::uint32_t DecodeUtf8(const unsigned char** cursor, const unsigned char* end) {
  return Utf8Decode(cursor, end);
}
// One unit per decoded sequence, each truncated to 16 bits.
InlineWString ToWide(const char* text, std::int32_t length);
inline InlineWString ToWide(const InlineString& s) { return ToWide(s.c_str(), s.size()); }

std::int32_t Utf8SequenceLength(std::uint32_t codePoint);

// n zero bytes.
ShortString ZeroShortString(std::int32_t n);

}  // namespace EngineText
