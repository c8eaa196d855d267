#include "engine/platform/util/strings.h"

#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#define OB2_STR_FORMAT(name, size)                         \
  int name(char* dest, const char* format, ...) {          \
    va_list args;                                          \
    va_start(args, format);                                \
    int n = std::vsnprintf(dest, size, format, args);      \
    va_end(args);                                          \
    return n;                                              \
  }

OB2_STR_FORMAT(STR_format256, 256)
OB2_STR_FORMAT(STR_format128, 128)
OB2_STR_FORMAT(STR_format64, 64)
OB2_STR_FORMAT(STR_format25, 25)

void STR_copy(char* dest, std::size_t size, const char* text) {
  if (!dest || !size) return;
  std::size_t n = text ? std::strlen(text) : 0;
  if (n >= size) n = size - 1;
  if (n) std::memcpy(dest, text, n);
  dest[n] = 0;
}

void STR_copy256(char* dest, const char* text) { STR_copy(dest, 256, text); }

OB2_STR_FORMAT(STR_format512, 512)
OB2_STR_FORMAT(STR_format30, 30)
OB2_STR_FORMAT(STR_format16, 16)
OB2_STR_FORMAT(STR_format5, 5)

namespace {

// Formats through the C library's wide formatter: the format and the result
// cross between UTF-16 and the 32-bit wchar_t of this platform. Wide string
// arguments (%ls) are the C library's wchar_t texts.
int WideFormat(char16_t* dest, std::size_t size, const char16_t* format, va_list args) {
  if (!dest || !size) return -1;
  std::wstring fmt;
  for (const char16_t* p = format; *p; ++p) fmt.push_back(wchar_t(*p));
  std::vector<wchar_t> out(size);
  int n = std::vswprintf(out.data(), size, fmt.c_str(), args);
  std::size_t i = 0;
  for (; i + 1 < size && out[i]; ++i) dest[i] = char16_t(out[i]);
  dest[i] = 0;
  return n;
}

}  // namespace

#define OB2_WSTR_FORMAT(name, size)                           \
  int name(char16_t* dest, const char16_t* format, ...) {      \
    va_list args;                                              \
    va_start(args, format);                                    \
    int n = WideFormat(dest, size, format, args);              \
    va_end(args);                                              \
    return n;                                                  \
  }

OB2_WSTR_FORMAT(WSTR_format512, 512)
OB2_WSTR_FORMAT(WSTR_format256, 256)

std::int32_t STR_wlen(const char16_t* text) {
  std::int32_t n = 0;
  while (text[n]) ++n;
  return n;
}

const char16_t* WSTR_find(const char16_t* textFirst, const char16_t* textLast, const char16_t* patternFirst,
                          const char16_t* patternLast) {
  std::ptrdiff_t n = patternLast - patternFirst;
  if (n <= 0) return textFirst;
  for (const char16_t* p = textFirst; textLast - p >= n; ++p)
    if (std::memcmp(p, patternFirst, sizeof(char16_t) * std::size_t(n)) == 0) return p;
  return textLast;
}

namespace {
bool Contains(const InlineWString& set, char16_t c) {
  for (std::int32_t i = 0; i < set.size(); ++i)
    if (set.c_str()[i] == c) return true;
  return false;
}
}  // namespace

void WTokenScanner::Begin(WTokenScanner& s, const WTokenRecord& r) {
  s.delimiters = &r.delimiters;
  s.text = &r.text;
  s.quotes = &r.quotes;
  s.begin = r.text.c_str();
  s.end = s.begin + r.text.size();
  s.quoted = 0;
  s.position = s.begin;
  while (s.position != s.end && Contains(*s.delimiters, *s.position)) ++s.position;
}

InlineWString WTokenScanner::Current(const WTokenScanner& s) {
  InlineWString token;
  int quoted = s.quoted;
  for (const char16_t* p = s.position; p != s.end; ++p) {
    if (!quoted && Contains(*s.delimiters, *p)) break;
    if (Contains(*s.quotes, *p)) {
      quoted = !quoted;
      continue;
    }
    token.Append(p, p + 1);
  }
  return token;
}

void WTokenScanner::Advance(WTokenScanner& s) {
  while (s.position != s.end) {
    char16_t c = *s.position;
    if (!s.quoted && Contains(*s.delimiters, c)) break;
    if (Contains(*s.quotes, c)) s.quoted = !s.quoted;
    ++s.position;
  }
  while (s.position != s.end && Contains(*s.delimiters, *s.position)) ++s.position;
}
