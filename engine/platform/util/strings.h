#pragma once
// Strings with an inline buffer: a text that fits stays off the heap.
#include <cstddef>
#include <cstdint>
#include <cstring>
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
using ShortString = BasicInlineString<char, 16, 0>;

// Bounded printf-style formatting into fixed destinations.
int STR_format256(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format128(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format64(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
int STR_format25(char* dest, const char* format, ...) __attribute__((format(printf, 2, 3)));
void STR_copy256(char* dest, const char* text);
// Copies text (null: empty) into size characters, cutting it if needed.
void STR_copy(char* dest, std::size_t size, const char* text);
