#pragma once
// GWStringC: UTF-8 text in a reference-counted, copy-on-write buffer with a
// cached case-folded hash, allocated through the runtime's host callbacks.
#include <cstddef>
#include <cstdint>

#include "engine/vectorui/runtime/kelapi.h"

class KEL_API GWStringC {
 public:
  // The buffer: an 8-byte header of four 16-bit fields, then the text.
  struct StringDataC {
    std::uint16_t refCount;
    std::uint16_t length;
    std::uint16_t capacity;
    std::uint16_t hash;  // 0: not computed
    char text[4];        // capacity + 1 bytes in a real block
  };
  // The text of a block, reached by address: the block holds more bytes
  // than the declared array, so no access goes through the array's type.
  static char* Chars(StringDataC* d) { return reinterpret_cast<char*>(d) + offsetof(StringDataC, text); }
  enum EmptyString { kEmptyString };
  enum InvalidString { kInvalidString };

  // Longest text a buffer can hold; a change that would pass it is refused
  // with a trace line and leaves the string unchanged.
  static constexpr unsigned kMaxLength = 65535;
  // A buffer with this many holders is never released again.
  static constexpr unsigned kSaturatedRefCount = 65535;

  GWStringC();
  GWStringC(const char* text);
  GWStringC(const GWStringC& other);
  // An invalid string (no buffer), as the never-used key of a hash item.
  explicit GWStringC(InvalidString) : data_(nullptr) {}
  ~GWStringC();
  GWStringC& operator=(const GWStringC& other);

  void Validate();
  void Validate(const GWStringC& other);
  void Invalidate();
  bool IsValid() const { return data_ != nullptr; }
  void Clear();
  bool IsEmpty() const;

  operator const char*() const { return Chars(data_); }
  const char* c_str() const { return Chars(data_); }
  const char* GetBuffer() const { return Chars(data_); }
  const char* ConstRawPtr() const { return Chars(data_); }
  // The byte at index, sign-extended (0x80-0xff come back as -128..-1).
  unsigned int operator[](int index) const {
    return static_cast<unsigned int>(static_cast<int>(static_cast<signed char>(Chars(data_)[index])));
  }
  int Size() const { return data_->length; }
  unsigned int GetLength() const { return data_->length; }
  unsigned int GetInternalSize() const { return data_->length; }
  unsigned int GetInternalMaxSize() const { return data_->capacity; }
  unsigned int GetInternalRefCount() const { return data_->refCount; }
  const StringDataC* GetData() const { return data_; }

  void Reserve(int n);
  static void MemInitialize(KelUserFunctions* functions);
  static void MemUninitialize();

  static unsigned short CalculateHashValue(const char* text);
  unsigned short GetHashValue() const { return data_->hash; }
  unsigned short UpdateHashValue() const { return data_->hash ? data_->hash : ComputeHashValue(); }

  bool operator==(const GWStringC& o) const { return Equal(o); }
  bool operator!=(const GWStringC& o) const { return !Equal(o); }
  bool operator==(const char* o) const { return Equal(o); }
  bool operator!=(const char* o) const { return !Equal(o); }
  bool Equal(const GWStringC& o) const;
  bool Equal(const char* o) const;
  int Compare(const GWStringC& o) const;
  int Compare(const char* o) const;
  bool operator<(const GWStringC& o) const { return Compare(o) < 0; }
  bool operator<=(const GWStringC& o) const { return Compare(o) <= 0; }
  bool operator>(const GWStringC& o) const { return Compare(o) > 0; }
  bool operator>=(const GWStringC& o) const { return Compare(o) >= 0; }
  bool operator<(const char* o) const { return Compare(o) < 0; }
  bool operator<=(const char* o) const { return Compare(o) <= 0; }
  bool operator>(const char* o) const { return Compare(o) > 0; }
  bool operator>=(const char* o) const { return Compare(o) >= 0; }
  int CompareNoCase(const char* o) const;
  int CompareNoCase(const GWStringC& o) const;
  bool EqualNoCase(const char* o) const { return CompareNoCase(o) == 0; }
  bool EqualNoCase(const GWStringC& o) const;
  // Both strings must have had UpdateHashValue.
  bool EqualNoCaseHash(const GWStringC& o) const;

  // Character-level UTF-8 (see gwstring_utf8.cpp for the decoding rules).
  static int UTF8_GetCharacterSize(const char* lead);
  static int UTF8_GetCharacterSize(int codePoint);
  static int UTF8_GetCharacter(const char* text);
  static const char* UTF8_ReadCharacter(const char* text, int* codePoint);
  static void UTF8_SetCharacter(char* destination, int codePoint);
  static bool UTF8_IsValid(int codePoint) { return codePoint <= 0x10ffff; }
  static const char* UTF8_GetBuffer(const char* text, int n);
  static int UTF8_GetSize(const char* text);
  void UTF8_SetOneCharacter(int codePoint);
  const char* UTF8_GetBuffer(int n) const { return UTF8_GetBuffer(Chars(data_), n); }
  int UTF8_GetSize() const { return UTF8_GetSize(Chars(data_)); }
  GWStringC UTF8_Mid(int first) const;
  GWStringC UTF8_Mid(int first, int count) const;
  GWStringC& UTF8_Append(const char* text, int count);
  int UTF8_Find(const char* needle, int first) const;
  GWStringC& UTF8_MakeLower();
  GWStringC& UTF8_MakeUpper();
  GWStringC& UTF8_AssignCharacter(int codePoint);

  // Operations the runtime uses that are not part of the exported surface.
  static GWStringC CreateReserved(int n);
  GWStringC& Append(const GWStringC& other);
  GWStringC& Append(const char* text);
  GWStringC& AppendCount(const char* text, int count);
  // Appends n bytes as they are, zero bytes included.
  GWStringC& AppendRaw(const char* bytes, int n) {
    if (n > 0) AppendBytes(bytes, static_cast<unsigned>(n));
    return *this;
  }
  static GWStringC Concatenate(const char* a, const GWStringC& b);
  GWStringC& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  GWStringC& CopyFrom(const GWStringC& other);
  int Erase(int from, int count);
  GWStringC Left(int n) const;
  GWStringC Mid(int from) const;
  GWStringC Mid(int from, int count) const;
  GWStringC& MakeLower();
  GWStringC& TrimRight(const char* set);
  bool StripSuffix(const char* suffix);

 private:
  explicit GWStringC(EmptyString);
  char* GetInternalBuffer() { return Chars(data_); }
  void SetInternalSize(unsigned n) { data_->length = static_cast<std::uint16_t>(n); }
  void SetInternalMaxSize(unsigned n) { data_->capacity = static_cast<std::uint16_t>(n); }
  void SetInternalRefCount(unsigned n) { data_->refCount = static_cast<std::uint16_t>(n); }
  void IncreaseInternalRefCount() { AddRef(data_); }
  void InvalidateHashValue() { data_->hash = 0; }
  static void AddRef(StringDataC* data);
  static void DecreaseInternalRefCount(StringDataC* data);
  unsigned short ComputeHashValue() const;
  void AllocateBuffer(unsigned n);
  static void DeallocateBuffer(StringDataC* block, unsigned size);
  // The copy-on-write step; false (string unchanged) when needed is too long.
  bool PrepareBuffer(unsigned needed, unsigned from, unsigned keep, bool terminate,
                     unsigned newLength);
  void AppendBytes(const char* bytes, unsigned n);
  static StringDataC* NewBlock(unsigned request);
  static bool Refuse(unsigned length);
  void UTF8_MapCase(bool upper);

  StringDataC* data_;
};
static_assert(sizeof(GWStringC::StringDataC) == 12, "8-byte header, then text");
