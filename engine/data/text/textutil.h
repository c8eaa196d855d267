#pragma once
// Small text routines shared by the database layer and the front end:
// float text, numbered placeholders, URL query strings, token lists,
// bounded formatting and the one-character-inline string.
#include <cstdint>

#include "engine/platform/util/strings.h"

// Text of a single-precision float: integer part, a point and the fraction
// digits as they come out of single-precision arithmetic.
InlineString FormatFloat(float x);

// Upper-cases a terminated wide text into dst (which may be src), through
// the engine's case table and then the C library's mapping below 256.
void WideToUpper(const char16_t* src, char16_t* dst);

// A text with numbered placeholders "{0}", "{1}", ...; each Arg fills every
// occurrence of the next number.
class TextTemplate {
 public:
  explicit TextTemplate(const InlineString& text) : text_(text) {}
  explicit TextTemplate(const char* text) : text_(text) {}
  TextTemplate& Arg(const InlineString& argument);
  TextTemplate& Arg(const char* argument) { return Arg(InlineString(argument)); }
  const InlineString& Text() const { return text_; }
  std::int32_t ArgumentNumber() const { return number_; }

 private:
  InlineString text_;
  std::int32_t number_ = 0;
};
InlineString FormatWithArg(const InlineString& text, const InlineString& argument);

// Replaces $ & + = ? % by a percent sign and two upper-case hex digits.
void EscapeQueryText(InlineString& text);
void AppendQueryParam(const char* key, InlineString& query, std::int32_t value);
void AppendIndexedQueryParam(const char* key, InlineString& query, std::int32_t index, std::int32_t value);

// Maximal runs of characters that are not separators.
class Tokenizer {
 public:
  Tokenizer(const char* text, const char* separators);
  bool AtEnd() const { return !text_[pos_]; }
  // The current token (empty at the end).
  InlineString Current() const;
  void Advance();

 private:
  bool IsSeparator(char c) const;
  const char* text_;
  const char* separators_;
  std::int32_t pos_ = 0;
};

// printf-style into 100 or 80 bytes, never past them; returns the C
// library's count of what the full text would take.
int STR_format100(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format80(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));

// One character and its terminator inline; longer texts on the heap.
class TinyString {
 public:
  TinyString() : length_(0), inline_{0, 0}, data_(inline_) {}
  explicit TinyString(const InlineString& s);
  TinyString(const TinyString& o);
  TinyString& operator=(const TinyString& o);
  ~TinyString() { FreeHeap(); }
  void AssignEmpty();
  void Swap(TinyString& o) noexcept;
  InlineString ToInlineString() const { return InlineString(data_, length_); }
  const char* c_str() const { return data_; }
  std::int32_t size() const { return length_; }
  bool IsInline() const { return data_ == inline_; }

 private:
  void FreeHeap() {
    if (data_ != inline_) delete[] data_;
  }
  void Set(const char* text, std::int32_t n);
  std::int32_t length_;
  char inline_[2];
  char* data_;
};

InlineString IntPropertyText(std::int32_t (*getter)());
InlineString BytePropertyText(std::int32_t (*getter)());

// A text with 32 further texts; destroyed list last-to-first, then the text.
struct TextWithList32 {
  InlineString text;
  InlineString list[32];
};

// The vector-UI runtime's start-up figures when its caller gives none.
extern const std::int32_t kVectorUiRuntimeDefaults[15];
