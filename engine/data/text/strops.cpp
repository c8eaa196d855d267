/*
 * Builds, edits and searches the engine's inline strings and decodes UTF-8 into 16-bit text. The
 * appending calls all go through Insert, which clamps the position and ignores null or empty
 * ranges; the concatenating ones append to a copy, so their operands stay unchanged. ToWide runs
 * the bounded Utf8Decode twice over the same bytes, first to count the units and then to fill
 * them. Builders that take a count or length return an empty string when it is zero or negative.
 */
#include "engine/data/text/strops.h"

#include <cstring>
#include <vector>

namespace EngineText {
namespace {

template <typename S, typename Ch>
S FilledOf(std::int32_t n, Ch c) {
  if (n <= 0) return S();
  std::vector<Ch> buf(std::size_t(n), c);
  return S(buf.data(), n);
}

}  // namespace

InlineString Filled(std::int32_t n, char c) { return FilledOf<InlineString>(n, c); }
InlineWString FilledW(std::int32_t n, char16_t c) { return FilledOf<InlineWString>(n, c); }

void Insert(InlineString& s, std::int32_t pos, const char* first, const char* last) {
  if (!first || last <= first) return;
  // Out-of-range positions go to the nearer end: 99 in a five-byte string becomes 5.
  if (pos < 0) pos = 0;
  if (pos > s.size()) pos = s.size();
  s.InsertRange(pos, first, last);
}

InlineString& Append(InlineString& s, const InlineString& other) {
  Insert(s, s.size(), other.c_str(), other.c_str() + other.size());
  return s;
}

InlineString& AppendCString(InlineString& s, const char* text) {
  if (text) Insert(s, s.size(), text, text + std::strlen(text));
  return s;
}

InlineString& AppendChar(InlineString& s, char c) {
  Insert(s, s.size(), &c, &c + 1);
  return s;
}

std::int32_t Erase(InlineString& s, std::int32_t first, std::int32_t last) {
  // The returned index is measured from this address, taken before the erase, so it relies on
  // Erase leaving the text in place.
  char* base = const_cast<char*>(s.c_str());
  return std::int32_t(s.Erase(first, last) - base);
}

InlineString Concat(const InlineString& a, const InlineString& b) {
  InlineString r(a);
  return Append(r, b);
}

InlineString ConcatCString(const InlineString& a, const char* b) {
  InlineString r(a);
  return AppendCString(r, b);
}

InlineString FromInt(std::int32_t v) {
  char digits[16];
  int n = 0;
  if (v == 0) digits[n++] = '0';
  // Digits from the magnitude of each remainder, so the most negative value
  // needs no negation.
  for (std::int32_t x = v; x != 0 && n < 16; x /= 10) {
    // The remainder takes the sign of x: -42 gives -2, then -4, stored as 2 and 4 and reversed
    // below.
    std::int32_t r = x % 10;
    digits[n++] = char('0' + (r < 0 ? -r : r));
  }
  char out[18];
  int k = 0;
  if (v < 0) out[k++] = '-';
  while (n > 0) out[k++] = digits[--n];
  return InlineString(out, k);
}

const char* Search(const char* start, const char* end, const char* first, const char* last) {
  std::ptrdiff_t k = last - first;
  // An empty pattern matches at start; a result of end means not found.
  if (k <= 0) return start;
  for (const char* p = start; end - p >= k; ++p)
    if (std::memcmp(p, first, std::size_t(k)) == 0) return p;
  return end;
}

std::uint32_t Utf8Decode(const unsigned char** cursor, const unsigned char* end) {
  const unsigned char* p = *cursor;
  // Bytes from end on read as 0, so a cut-off sequence takes the same path as one broken by a NUL.
  auto at = [&](int i) -> std::uint32_t { return p + i < end ? p[i] : 0; };
  std::uint32_t b0 = at(0);
  if (b0 < 0x80) {
    *cursor = p + 1;
    // A NUL, or a cursor already at end, gives 0 and still moves the cursor one byte, so callers
    // must test for the end themselves.
    return b0;
  }
  if ((b0 & 0xE0) == 0xC0) {
    std::uint32_t b1 = at(1);
    if (!b1) {
      *cursor = p + 1;
      return 0;
    }
    *cursor = p + 2;
    return (b0 & 0x1F) * 64 + (b1 & 0x3F);
  }
  if ((b0 & 0xF0) == 0xE0) {
    std::uint32_t b1 = at(1);
    if (!b1) {
      *cursor = p + 1;
      return 0;
    }
    std::uint32_t b2 = at(2);
    if (!b2) {
      *cursor = p + 2;
      return 0;
    }
    *cursor = p + 3;
    // The bytes E2 82 AC give 2 * 4096 + 2 * 64 + 44 = 8364.
    return (b0 & 0x0F) * 4096 + (b1 & 0x3F) * 64 + (b2 & 0x3F);
  }
  *cursor = p + 1;
  // Stray continuation bytes and four-byte leads land here one byte at a time, so a four-byte
  // sequence gives four zeros.
  return 0;
}

std::uint32_t Utf8Decode(const unsigned char** cursor) {
  // The terminator stops every sequence, so three bytes ahead is the most
  // that is ever looked at.
  const unsigned char* p = *cursor;
  const unsigned char* end = p;
  while (end < p + 3 && *end) ++end;
  return Utf8Decode(cursor, end);
}

InlineWString ToWide(const char* text, std::int32_t length) {
  if (!text || length <= 0) return InlineWString();
  const unsigned char* begin = reinterpret_cast<const unsigned char*>(text);
  const unsigned char* end = begin + length;
  std::int32_t n = 0;
  for (const unsigned char* c = begin; c < end;) {
    Utf8Decode(&c, end);
    ++n;
  }
  std::vector<char16_t> units(std::size_t(n) + 1, 0);
  std::int32_t i = 0;
  // The largest value decoded is 65535, so the cast to 16 bits loses nothing.
  for (const unsigned char* c = begin; c < end && i < n;) units[std::size_t(i++)] = char16_t(Utf8Decode(&c, end));
  return InlineWString(units.data(), n);
}

std::int32_t Utf8SequenceLength(std::uint32_t cp) {
  if (cp < 128) return 1;
  if (cp < 2048) return 2;
  if (cp < 65536) return 3;
  return 4;
}

ShortString ZeroShortString(std::int32_t n) {
  if (n <= 0) return ShortString();
  std::vector<char> z(std::size_t(n), 0);
  return ShortString(z.data(), n);
}

}  // namespace EngineText
