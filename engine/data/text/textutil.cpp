#include "engine/data/text/textutil.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/data/text/strops.h"

using namespace EngineText;

InlineString FormatFloat(float x) {
  // Truncation of a value outside the 32-bit range is undefined; such a
  // float (and NaN) keeps the nearest representable integer part and no
  // fraction (its distance to that part is no fraction of one).
  std::int32_t c;
  bool whole = false;
  if (!(x == x)) c = 0, whole = true;
  else if (x >= 2147483520.0f) c = 2147483647, whole = true;
  else if (x <= -2147483648.0f) c = -2147483647 - 1, whole = true;
  else c = std::int32_t(x);
  volatile float f = whole ? 0.0f : x - float(c);
  InlineString zeros;
  int i = 0;
  for (;;) {
    f = f * 10.0f;
    float g = f;
    if (std::int32_t(g) != 0) break;
    if (i == 8) break;
    ++i;
    AppendChar(zeros, '0');
  }
  float m = 10.0f;
  if (i < 8) {
    m = 1.0f;
    for (int k = 0; k < 8 - i; ++k) m *= 10.0f;
  }
  volatile float fm = f * m;
  float a = fm < 0 ? -fm : fm;
  std::int32_t t = a >= 2147483520.0f ? 2147483647 : std::int32_t(a);
  if (t != 0)
    while (t % 10 == 0) t /= 10;
  InlineString out;
  if (x < 0 && c == 0) AppendChar(out, '-');
  Append(out, FromInt(c));
  AppendChar(out, '.');
  Append(out, zeros);
  Append(out, FromInt(t));
  return out;
}

TextTemplate& TextTemplate::Arg(const InlineString& a) {
  InlineString p("{");
  Append(p, FromInt(number_));
  AppendChar(p, '}');
  std::int32_t from = 0;
  for (;;) {
    const char* base = text_.c_str();
    const char* end = base + text_.size();
    const char* hit = Search(base + from, end, p.c_str(), p.c_str() + p.size());
    if (hit == end) break;
    std::int32_t at = std::int32_t(hit - base);
    if (at > 0 && base[at - 1] == '\\') break;  // an escaped placeholder ends this argument
    Erase(text_, at, at + p.size());
    Insert(text_, at, a.c_str(), a.c_str() + a.size());
    from = at + a.size();
  }
  ++number_;
  return *this;
}

InlineString FormatWithArg(const InlineString& text, const InlineString& argument) {
  TextTemplate t(text);
  t.Arg(argument);
  return t.Text();
}

void EscapeQueryText(InlineString& text) {
  static const char kHex[] = "0123456789ABCDEF";
  for (std::int32_t i = 0; i < text.size();) {
    char c = text.c_str()[i];
    if (c == '$' || c == '&' || c == '+' || c == '=' || c == '?' || c == '%') {
      char code[3] = {'%', kHex[(unsigned char)c >> 4], kHex[c & 15]};
      Erase(text, i, i + 1);
      Insert(text, i, code, code + 3);
      i += 3;  // the walk goes on after the code
    } else {
      ++i;
    }
  }
}

void AppendQueryParam(const char* key, InlineString& query, std::int32_t value) {
  if (query.size() != 0) AppendChar(query, '&');
  InlineString k(key ? key : "");
  EscapeQueryText(k);
  Append(query, k);
  AppendChar(query, '=');
  InlineString v = FromInt(value);
  EscapeQueryText(v);
  Append(query, v);
}

void AppendIndexedQueryParam(const char* key, InlineString& query, std::int32_t index, std::int32_t value) {
  InlineString k(key ? key : "");
  Append(k, FromInt(index));
  AppendQueryParam(k.c_str(), query, value);
}

Tokenizer::Tokenizer(const char* text, const char* separators)
    : text_(text ? text : ""), separators_(separators ? separators : "") {
  while (text_[pos_] && IsSeparator(text_[pos_])) ++pos_;
}

bool Tokenizer::IsSeparator(char c) const { return c && std::strchr(separators_, c) != nullptr; }

InlineString Tokenizer::Current() const {
  std::int32_t e = pos_;
  while (text_[e] && !IsSeparator(text_[e])) ++e;
  return InlineString(text_ + pos_, e - pos_);
}

void Tokenizer::Advance() {
  while (text_[pos_] && !IsSeparator(text_[pos_])) ++pos_;
  while (text_[pos_] && IsSeparator(text_[pos_])) ++pos_;
}

int STR_format100(char* dest, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = std::vsnprintf(dest, 100, format, ap);
  va_end(ap);
  return r;
}

int STR_format80(char* dest, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  int r = std::vsnprintf(dest, 80, format, ap);
  va_end(ap);
  return r;
}

void TinyString::Set(const char* text, std::int32_t n) {
  FreeHeap();
  length_ = n < 0 ? 0 : n;
  inline_[0] = inline_[1] = 0;
  data_ = length_ >= 2 ? new char[std::size_t(length_) + 1] : inline_;
  if (length_) std::memcpy(data_, text, std::size_t(length_));
  data_[length_] = 0;
}

TinyString::TinyString(const InlineString& s) : length_(0), inline_{0, 0}, data_(inline_) {
  Set(s.c_str(), s.size());
}

TinyString::TinyString(const TinyString& o) : length_(0), inline_{0, 0}, data_(inline_) { Set(o.data_, o.length_); }

TinyString& TinyString::operator=(const TinyString& o) {
  if (this != &o) {
    TinyString t(o);
    Swap(t);
  }
  return *this;
}

void TinyString::AssignEmpty() { Set("", 0); }

void TinyString::Swap(TinyString& o) noexcept {
  bool mine = data_ == inline_, theirs = o.data_ == o.inline_;
  std::swap(length_, o.length_);
  char t[2] = {inline_[0], inline_[1]};
  inline_[0] = o.inline_[0];
  inline_[1] = o.inline_[1];
  o.inline_[0] = t[0];
  o.inline_[1] = t[1];
  char* a = data_;
  char* b = o.data_;
  data_ = theirs ? inline_ : b;
  o.data_ = mine ? o.inline_ : a;
}

InlineString IntPropertyText(std::int32_t (*getter)()) { return FromInt(getter ? getter() : 0); }
InlineString BytePropertyText(std::int32_t (*getter)()) {
  return FromInt(getter ? std::int32_t(std::uint8_t(getter())) : 0);
}

const std::int32_t kVectorUiRuntimeDefaults[15] = {512, 512, 64, 256, 64, 256, 384, 64,
                                                   384, 32,  256, 1024, 128, 8,  0};

namespace {

struct CasePair {
  char16_t lower, upper;
};

// Searched in order; the pairs that map a unit to itself stop the search
// before the C library's mapping is tried.
constexpr CasePair kUpperTable[] = {
    // a to z
    {0x61, 0x41}, {0x62, 0x42}, {0x63, 0x43}, {0x64, 0x44}, {0x65, 0x45}, {0x66, 0x46}, {0x67, 0x47},
    {0x68, 0x48}, {0x69, 0x49}, {0x6A, 0x4A}, {0x6B, 0x4B}, {0x6C, 0x4C}, {0x6D, 0x4D}, {0x6E, 0x4E},
    {0x6F, 0x4F}, {0x70, 0x50}, {0x71, 0x51}, {0x72, 0x52}, {0x73, 0x53}, {0x74, 0x54}, {0x75, 0x55},
    {0x76, 0x56}, {0x77, 0x57}, {0x78, 0x58}, {0x79, 0x59}, {0x7A, 0x5A},
    // Latin-1 capitals (U+00C5 is not among them)
    {0xC0, 0xC0}, {0xC1, 0xC1}, {0xC2, 0xC2}, {0xC3, 0xC3}, {0xC4, 0xC4}, {0xC6, 0xC6}, {0xC7, 0xC7},
    {0xC8, 0xC8}, {0xC9, 0xC9}, {0xCA, 0xCA}, {0xCB, 0xCB}, {0xCC, 0xCC}, {0xCD, 0xCD}, {0xCE, 0xCE},
    {0xCF, 0xCF}, {0xD1, 0xD1}, {0xD2, 0xD2}, {0xD3, 0xD3}, {0xD4, 0xD4}, {0xD5, 0xD5}, {0xD6, 0xD6},
    {0xD8, 0xD8}, {0xD9, 0xD9}, {0xDA, 0xDA}, {0xDB, 0xDB}, {0xDC, 0xDC},
    {0xDF, 0xA7},
    // Latin-1 small letters
    {0xE0, 0xC0}, {0xE1, 0xC1}, {0xE2, 0xC2}, {0xE3, 0xC3}, {0xE4, 0xC4}, {0xE5, 0xC5}, {0xE6, 0xC6},
    {0xE7, 0xC7}, {0xE8, 0xC8}, {0xE9, 0xC9}, {0xEA, 0xCA}, {0xEB, 0xCB}, {0xEC, 0xCC}, {0xED, 0xCD},
    {0xEE, 0xCE}, {0xEF, 0xCF}, {0xF1, 0xD1}, {0xF2, 0xD2}, {0xF3, 0xD3}, {0xF4, 0xD4}, {0xF5, 0xD5},
    {0xF6, 0xD6}, {0xF8, 0xD8}, {0xF9, 0xD9}, {0xFA, 0xDA}, {0xFB, 0xDB}, {0xFC, 0xDC}, {0xFD, 0xDD},
    // Latin Extended-A letters of the central European languages
    {0x104, 0x104}, {0x105, 0x104}, {0x106, 0x106}, {0x107, 0x106}, {0x118, 0x118}, {0x119, 0x118},
    {0x141, 0x141}, {0x142, 0x141}, {0x143, 0x143}, {0x144, 0x143}, {0x14C, 0x14C}, {0x14D, 0x14C},
    {0x14E, 0x14E}, {0x14F, 0x14E}, {0x150, 0x150}, {0x151, 0x150}, {0x153, 0x152}, {0x15A, 0x15A},
    {0x15B, 0x15A}, {0x161, 0x160}, {0x179, 0x179}, {0x17A, 0x179}, {0x17B, 0x17B}, {0x17C, 0x17B},
    {0, 0},
};
static_assert(sizeof kUpperTable / sizeof kUpperTable[0] == 106, "105 pairs and the end pair");

}  // namespace

void WideToUpper(const char16_t* src, char16_t* dst) {
  std::int32_t n = 0;
  while (src[n]) ++n;
  for (std::int32_t i = 0; i < n; ++i) {
    const char16_t u = src[i];
    const CasePair* p = kUpperTable;
    while ((p->lower || p->upper) && p->lower != u) ++p;
    if (p->lower || p->upper)
      dst[i] = p->upper;
    else if (u < 256)
      dst[i] = char16_t(std::toupper(int(u)));
    else
      dst[i] = u;
  }
  dst[n] = 0;
}
