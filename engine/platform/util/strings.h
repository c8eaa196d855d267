#pragma once
// Strings with an inline buffer: a text that fits stays off the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <utility>

template <typename Ch, int N, int DefaultCapacity>
class BasicInlineString {
 public:
  BasicInlineString() : length_(0), capacity_(DefaultCapacity), inline_{}, data_(inline_) {}
  BasicInlineString(const Ch* text) : inline_{} { Construct(text, text ? Length(text) : 0); }
  BasicInlineString(const Ch* text, std::int32_t n) : inline_{} { Construct(text, n); }
  BasicInlineString(const BasicInlineString& o) : inline_{} { Construct(o.data_, o.length_); }
  BasicInlineString(BasicInlineString&& o) noexcept : BasicInlineString() { Swap(o); }
  ~BasicInlineString() {
    if (data_ != inline_) delete[] data_;
  }
  BasicInlineString& operator=(const BasicInlineString& o) {
    Assign(o);
    return *this;
  }
  BasicInlineString& operator=(BasicInlineString&& o) noexcept {
    if (this != &o) {
      BasicInlineString tmp;
      tmp.Swap(o);
      Swap(tmp);
    }
    return *this;
  }

  void Swap(BasicInlineString& o) noexcept {
    bool mineInline = data_ == inline_;
    bool theirsInline = o.data_ == o.inline_;
    std::swap(length_, o.length_);
    std::swap(capacity_, o.capacity_);
    if (mineInline || theirsInline) {
      Ch tmp[N];
      std::memcpy(tmp, inline_, sizeof(tmp));
      std::memcpy(inline_, o.inline_, sizeof(tmp));
      std::memcpy(o.inline_, tmp, sizeof(tmp));
    }
    Ch* mine = data_;
    Ch* theirs = o.data_;
    data_ = theirsInline ? inline_ : theirs;
    o.data_ = mineInline ? o.inline_ : mine;
  }

  void Assign(const BasicInlineString& o) {
    if (this == &o) return;
    BasicInlineString tmp(o);
    Swap(tmp);
  }

  // Erases [first, last) and returns the position of first.
  Ch* Erase(std::int32_t first, std::int32_t last) {
    if (first < 0) first = 0;
    if (last > length_) last = length_;
    if (first >= last) return data_ + (first < length_ ? first : length_);
    std::int32_t n = last - first;
    std::memmove(data_ + first, data_ + last, sizeof(Ch) * (length_ - last));
    for (std::int32_t i = length_ - n; i < length_; ++i) data_[i] = 0;
    length_ -= n;
    return data_ + first;
  }
  void Clear() { Erase(0, length_); }

  // Grows the capacity to n; texts longer than the inline buffer move to a
  // heap block of n + 1 characters.
  void Reserve(std::int32_t n) {
    if (capacity_ >= n) return;
    if (n >= N) {
      Ch* block = new Ch[std::size_t(n) + 1];
      std::memcpy(block, data_, sizeof(Ch) * (std::size_t(length_) + 1));
      if (data_ != inline_) delete[] data_;
      data_ = block;
    }
    capacity_ = n;
  }
  // Inserts [first, last) before position; a full string grows to the larger
  // of the need and 1.7 times its capacity.
  void InsertRange(std::int32_t position, const Ch* first, const Ch* last) {
    std::int32_t n = std::int32_t(last - first);
    if (n <= 0) return;
    if (position < 0) position = 0;
    if (position > length_) position = length_;
    // A range inside this string would move with the tail (or with the
    // text, on growth): it is copied out first, so it reads its old text.
    std::less<const Ch*> before;
    bool inside = before(first, data_ + length_) && before(data_, last);
    if (length_ + n > capacity_ || inside) {
      Ch* copy = new Ch[std::size_t(n)];
      std::memcpy(copy, first, sizeof(Ch) * std::size_t(n));
      if (length_ + n > capacity_) {
        std::int32_t grown = 1 + std::int32_t(1.7 * capacity_);
        Reserve(length_ + n > grown ? length_ + n : grown);
      }
      InsertRange(position, copy, copy + n);
      delete[] copy;
      return;
    }
    std::memmove(data_ + position + n, data_ + position, sizeof(Ch) * std::size_t(length_ - position));
    std::memmove(data_ + position, first, sizeof(Ch) * std::size_t(n));
    length_ += n;
    data_[length_] = 0;
  }
  void Append(const Ch* first, const Ch* last) { InsertRange(length_, first, last); }

  const Ch* c_str() const { return data_; }
  std::int32_t size() const { return length_; }
  std::int32_t capacity() const { return capacity_; }
  bool IsInline() const { return data_ == inline_; }
  bool operator==(const Ch* text) const {
    std::int32_t n = text ? Length(text) : 0;
    return n == length_ && std::memcmp(data_, text ? text : data_, sizeof(Ch) * n) == 0;
  }

 private:
  static std::int32_t Length(const Ch* s) {
    std::int32_t n = 0;
    while (s[n]) ++n;
    return n;
  }
  void Construct(const Ch* text, std::int32_t n) {
    length_ = n;
    capacity_ = n;
    data_ = n < N ? inline_ : new Ch[std::size_t(n) + 1];
    if (n) std::memcpy(data_, text, sizeof(Ch) * n);
    data_[n] = 0;
  }

  std::int32_t length_;
  std::int32_t capacity_;
  Ch inline_[N];
  Ch* data_;
};

using InlineString = BasicInlineString<char, 64, 63>;
using InlineWString = BasicInlineString<char16_t, 64, 63>;
// A default ShortString holds capacity 15 (its inline room); one made from a
// null or empty text capacity 0.
using ShortString = BasicInlineString<char, 16, 15>;

// Bounded printf-style formatting into fixed destinations.
int STR_format256(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format128(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format64(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format25(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
void STR_copy256(char* dest, const char* text);
// Copies text (null: empty) into size characters, cutting it if needed.
void STR_copy(char* dest, std::size_t size, const char* text);

// The remaining members of the bounded family; wide destinations count
// 16-bit characters.
int STR_format512(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format30(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format16(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format5(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int WSTR_format512(char16_t* dest, const char16_t* format, ...);
int WSTR_format256(char16_t* dest, const char16_t* format, ...);
// The length of a 16-bit character text.
std::int32_t STR_wlen(const char16_t* text);

// The first position of [patternFirst, patternLast) in the text, else
// textLast; an empty pattern matches at textFirst.
const char16_t* WSTR_find(const char16_t* textFirst, const char16_t* textLast, const char16_t* patternFirst,
                          const char16_t* patternLast);

// Splits a text at delimiter characters; quote characters toggle quoting and
// are not copied.
struct WTokenRecord {
  InlineWString delimiters;
  InlineWString text;
  InlineWString quotes;
};
struct WTokenScanner {
  const InlineWString* delimiters;
  const InlineWString* text;
  const InlineWString* quotes;
  const char16_t* position;
  int quoted;
  const char16_t* begin;
  const char16_t* end;
  static void Begin(WTokenScanner& scanner, const WTokenRecord& record);
  static InlineWString Current(const WTokenScanner& scanner);
  static void Advance(WTokenScanner& scanner);
  bool AtEnd() const { return position == end; }
};

struct WStringPair {
  std::int32_t value;
  InlineWString first;
  InlineWString second;
  WStringPair() : value(0) {}
};
