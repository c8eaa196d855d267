// GWStringC: buffers, sharing, the copy-on-write step, hashing, comparing and
// the byte-level edits. The UTF-8 operations live in gwstring_utf8.cpp.
#include "engine/vectorui/runtime/gwstring.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/vectorui/runtime/kelhost.h"

namespace {
// The one buffer every empty string shares. Its count starts high so that no
// ordinary release sequence can bring it to 0; it is never freed.
GWStringC::StringDataC g_emptyBuffer = {257, 0, 0, 0, {0, 0, 0, 0}};

constexpr unsigned kStringHeader = 8;

// Header, text and terminator need request + 9 bytes, rounded up to a multiple of 4. A request of
// 5 gives 16 bytes and so a capacity of 7; asking again with 7 gives 16 too. The longest request,
// 65535, gives 65544 bytes and a capacity of exactly 65535, which still fits the 16-bit field.
unsigned BlockSize(unsigned request) { return (request + 12) & ~3u; }

// Folds ASCII letters only; bytes above 0x7f pass through, so multi-byte UTF-8 sequences stay
// intact.
unsigned char Fold(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 0x20 : c; }

int CompareBytes(const char* a, const char* b) {
  int r = std::strcmp(a, b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Returns the raw byte difference, not -1, 0 or 1: "a" against "D" gives 97 - 100 = -3. Callers
// may rely on the sign only.
int CompareFolded(const char* a, const char* b) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
  const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
  for (;; ++p, ++q) {
    int d = Fold(*p) - Fold(*q);
    if (d != 0 || *p == 0) return d;
  }
}
}  // namespace

// --- buffers -------------------------------------------------------------

GWStringC::StringDataC* GWStringC::NewBlock(unsigned request) {
  // The text bytes are left unwritten, so the caller has to store a terminator before the string
  // is read.
  unsigned size = BlockSize(request);
  auto* block = static_cast<StringDataC*>(KelMemAlloc(size));
  block->refCount = 1;
  block->capacity = static_cast<std::uint16_t>(size - kStringHeader - 1);
  block->length = 0;
  block->hash = 0;
  return block;
}

// True means too long: 65535 bytes pass, 65536 are refused.
bool GWStringC::Refuse(unsigned length) {
  if (length <= kMaxLength) return false;
  KelTrace("GWStringC: a text of %u bytes is longer than %u; left unchanged\n", length,
           kMaxLength);
  return true;
}

// Once the count sticks at the limit the real number of holders is unknown, so
// DecreaseInternalRefCount must leave it alone too.
void GWStringC::AddRef(StringDataC* data) {
  if (data->refCount < kSaturatedRefCount) ++data->refCount;
}

void GWStringC::DecreaseInternalRefCount(StringDataC* data) {
  if (data->refCount == kSaturatedRefCount || data->refCount == 0) return;
  if (--data->refCount == 0 && data != &g_emptyBuffer)
    DeallocateBuffer(data, BlockSize(data->capacity));
}

void GWStringC::AllocateBuffer(unsigned n) { data_ = NewBlock(n); }

void GWStringC::DeallocateBuffer(StringDataC* block, unsigned) { KelMemFree(block); }

// On success the string holds keep bytes of its old text, taken from offset from, and has length
// newLength; the caller fills in the rest. Pass terminate as false only when the caller writes the
// final zero itself. Unless needed is 0, the buffer then has no other holder and may be written
// to.
bool GWStringC::PrepareBuffer(unsigned needed, unsigned from, unsigned keep, bool terminate,
                              unsigned newLength) {
  if (Refuse(needed)) return false;
  StringDataC* old = data_;
  // Only a sole holder may edit in place; with other holders the change would show in their
  // strings too.
  if (old->refCount == 1 && old->capacity >= needed) {
    // The two ranges can overlap, hence memmove.
    if (from != 0) std::memmove(Chars(old), Chars(old) + from, keep);
    old->length = static_cast<std::uint16_t>(newLength);
    old->hash = 0;
    if (terminate) Chars(old)[newLength] = 0;
    return true;
  }
  if (needed != 0) {
    // An eighth extra lets a run of small appends reuse the block: 80 needed bytes request 90 and
    // get a capacity of 91.
    StringDataC* block = NewBlock(std::min(needed + needed / 8, kMaxLength));
    std::memcpy(Chars(block), Chars(old) + from, keep);
    block->length = static_cast<std::uint16_t>(newLength);
    if (terminate) Chars(block)[newLength] = 0;
    data_ = block;
  } else {
    AddRef(&g_emptyBuffer);
    data_ = &g_emptyBuffer;
  }
  // Released last, since this may free the block the text was just copied from.
  DecreaseInternalRefCount(old);
  return true;
}

void GWStringC::MemInitialize(KelUserFunctions* functions) { KelInstallHostFunctions(functions); }

void GWStringC::MemUninitialize() { KelInstallHostFunctions(nullptr); }

// --- construction and sharing -------------------------------------------

GWStringC::GWStringC() : data_(&g_emptyBuffer) { AddRef(data_); }

GWStringC::GWStringC(EmptyString) : GWStringC() {}

GWStringC::GWStringC(const char* text) : data_(&g_emptyBuffer) {
  unsigned n = text ? static_cast<unsigned>(std::strlen(text)) : 0;
  // Null, empty and over-long text all end up on the shared empty buffer.
  if (n == 0 || Refuse(n)) {
    AddRef(data_);
    return;
  }
  AllocateBuffer(n);
  data_->length = static_cast<std::uint16_t>(n);
  std::memcpy(Chars(data_), text, n + 1);
}

GWStringC::GWStringC(const GWStringC& other) : data_(other.data_) { AddRef(data_); }

GWStringC::~GWStringC() {
  if (data_) DecreaseInternalRefCount(data_);
}

GWStringC& GWStringC::operator=(const GWStringC& other) {
  StringDataC* old = data_;
  // Taking the new reference before dropping the old one keeps self-assignment from freeing the
  // buffer. The target may be invalid, but other must have a buffer.
  AddRef(other.data_);
  data_ = other.data_;
  if (old) DecreaseInternalRefCount(old);
  return *this;
}

// Overwrites data_ without releasing it, so call this only after Invalidate or, as Clear does,
// with the old buffer saved for release.
void GWStringC::Validate() {
  data_ = &g_emptyBuffer;
  AddRef(data_);
}

void GWStringC::Validate(const GWStringC& other) {
  data_ = other.data_;
  AddRef(data_);
}

// Methods such as Size and Append read through data_ unchecked, so the string needs Validate or an
// assignment before further use.
void GWStringC::Invalidate() {
  if (data_) DecreaseInternalRefCount(data_);
  data_ = nullptr;
}

void GWStringC::Clear() {
  StringDataC* old = data_;
  Validate();
  DecreaseInternalRefCount(old);
}

// Tests for the shared buffer, not for length 0: a string fresh from CreateReserved(10) has its
// own block and returns false.
bool GWStringC::IsEmpty() const { return data_ == &g_emptyBuffer; }

// Also cuts the text when n is shorter: "hello" after Reserve(3) is "hel". A negative n counts as
// 0.
void GWStringC::Reserve(int n) {
  unsigned want = n < 0 ? 0u : static_cast<unsigned>(n);
  unsigned keep = std::min<unsigned>(data_->length, want);
  PrepareBuffer(want, 0, keep, true, keep);
}

GWStringC GWStringC::CreateReserved(int n) {
  GWStringC s;
  if (n <= 0 || Refuse(static_cast<unsigned>(n))) return s;
  // Gives back the reference the default constructor took, because AllocateBuffer overwrites
  // data_.
  DecreaseInternalRefCount(s.data_);
  s.AllocateBuffer(static_cast<unsigned>(n));
  Chars(s.data_)[0] = 0;
  return s;
}

// --- hashing and comparing -------------------------------------------------

unsigned short GWStringC::CalculateHashValue(const char* text) {
  // FNV-1a over case-folded bytes, so texts that differ only in ASCII case hash alike.
  std::uint32_t h = 2166136261u;
  for (const char* p = text; *p; ++p) {
    // Bytes enter sign-extended: a byte above 0x7f sets the upper 24 bits.
    std::uint32_t b = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    if (b >= 'A' && b <= 'Z') b += 0x20;
    h = (h ^ b) * 16777619u;
  }
  // Zero is reserved for "not computed", so a result of 0 is replaced. Empty text gives 40389.
  unsigned short low = static_cast<unsigned short>(h & 0xffff);
  return low ? low : 17767;
}

unsigned short GWStringC::ComputeHashValue() const {
  // Stored in the shared block, so every string holding this buffer gets the hash at once.
  data_->hash = CalculateHashValue(Chars(data_));
  return data_->hash;
}

bool GWStringC::Equal(const GWStringC& o) const {
  if (data_ == o.data_) return true;
  // Comparing lengths and then raw bytes takes embedded zero bytes into account, whereas the const
  // char* overload stops at the first one.
  if (data_->length != o.data_->length) return false;
  return std::memcmp(Chars(data_), Chars(o.data_), data_->length) == 0;
}

bool GWStringC::Equal(const char* o) const { return std::strcmp(Chars(data_), o) == 0; }

int GWStringC::Compare(const GWStringC& o) const {
  return data_ == o.data_ ? 0 : CompareBytes(Chars(data_), Chars(o.data_));
}

int GWStringC::Compare(const char* o) const { return CompareBytes(Chars(data_), o); }

int GWStringC::CompareNoCase(const char* o) const { return CompareFolded(Chars(data_), o); }

int GWStringC::CompareNoCase(const GWStringC& o) const {
  return data_ == o.data_ ? 0 : CompareFolded(Chars(data_), Chars(o.data_));
}

bool GWStringC::EqualNoCase(const GWStringC& o) const {
  // ASCII folding never changes the length, so different lengths settle it early.
  if (data_->length != o.data_->length) return false;
  return data_ == o.data_ || CompareFolded(Chars(data_), Chars(o.data_)) == 0;
}

bool GWStringC::EqualNoCaseHash(const GWStringC& o) const {
  if (data_ == o.data_) return true;
  // If only one side had its hash computed, equal texts would be told apart here. Matching hashes
  // still need the full comparison, as 16 bits collide easily.
  if (data_->hash != o.data_->hash) return false;
  return CompareFolded(Chars(data_), Chars(o.data_)) == 0;
}

// --- edits -------------------------------------------------------------------

void GWStringC::AppendBytes(const char* bytes, unsigned n) {
  if (n == 0) return;
  unsigned length = data_->length;
  // Bytes from this string's own buffer must outlive a move to a new one.
  GWStringC hold;
  // The extra holder also lifts the count above 1, which makes PrepareBuffer build a new block
  // instead of editing the source bytes.
  if (bytes >= Chars(data_) && bytes <= Chars(data_) + data_->capacity) hold = *this;
  if (!PrepareBuffer(length + n, 0, length, false, length + n)) return;
  std::memcpy(Chars(data_) + length, bytes, n);
  Chars(data_)[length + n] = 0;
}

GWStringC& GWStringC::Append(const GWStringC& other) {
  // Shares other's block instead of copying, so capacity reserved earlier in this string is given
  // up.
  if (data_->length == 0) return *this = other;
  AppendBytes(Chars(other.data_), other.data_->length);
  return *this;
}

GWStringC& GWStringC::Append(const char* text) {
  if (data_->length == 0) return *this = GWStringC(text);
  AppendBytes(text, static_cast<unsigned>(std::strlen(text)));
  return *this;
}

GWStringC& GWStringC::AppendCount(const char* text, int count) {
  if (count <= 0) return *this;
  // Stops at a zero byte or after count bytes, so text needs no terminator within count.
  AppendBytes(text, static_cast<unsigned>(strnlen(text, static_cast<std::size_t>(count))));
  return *this;
}

GWStringC GWStringC::Concatenate(const char* a, const GWStringC& b) {
  unsigned la = static_cast<unsigned>(std::strlen(a));
  // An empty side costs no joining: b is shared as it is. If the joined text would be too long,
  // the result is a alone.
  if (b.data_->length == 0) return GWStringC(a);
  if (la == 0) return b;
  if (Refuse(la + b.data_->length)) return GWStringC(a);
  GWStringC s = CreateReserved(static_cast<int>(la + b.data_->length));
  std::memcpy(Chars(s.data_), a, la);
  std::memcpy(Chars(s.data_) + la, Chars(b.data_), b.data_->length + 1u);
  // CreateReserved leaves the length at 0, so it has to be set by hand after the copy.
  s.data_->length = static_cast<std::uint16_t>(la + b.data_->length);
  return s;
}

GWStringC& GWStringC::Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list probe;
  va_copy(probe, args);
  // This pass only measures, so a format error or an over-long result leaves the string as it was.
  int total = std::vsnprintf(nullptr, 0, format, probe);
  va_end(probe);
  if (total < 0 || Refuse(static_cast<unsigned>(total))) {
    va_end(args);
    return *this;
  }
  // A first guess that doubles until the text fits: "%s" with 100 characters tries 8, 16, 32, 64
  // and then 128. A larger buffer already owned is used as it is. PrepareBuffer drops the old
  // text, so no argument may point into it.
  unsigned request = std::max(4u * static_cast<unsigned>(std::strlen(format)), 4u);
  for (;;) {
    PrepareBuffer(request, 0, 0, true, 0);
    va_list pass;
    // Each vsnprintf uses up its argument list, so every pass needs a fresh copy.
    va_copy(pass, args);
    int n = std::vsnprintf(Chars(data_), data_->capacity + 1u, format, pass);
    va_end(pass);
    if (static_cast<unsigned>(n) <= data_->capacity) {
      data_->length = static_cast<std::uint16_t>(n);
      data_->hash = 0;
      break;
    }
    request = std::min(request * 2, kMaxLength);
  }
  va_end(args);
  return *this;
}

GWStringC& GWStringC::CopyFrom(const GWStringC& other) {
  if (other.data_ == data_) return *this;
  unsigned n = other.data_->length;
  // The kept bytes are overwritten below; the minimum only stops PrepareBuffer from copying past
  // the old text.
  unsigned keep = std::min<unsigned>(data_->length, n);
  PrepareBuffer(n, 0, keep, true, keep);
  // With nothing to copy the string may now sit on the shared empty buffer, which must not be
  // written to.
  if (data_ == &g_emptyBuffer) return *this;
  std::memcpy(Chars(data_), Chars(other.data_), n);
  Chars(data_)[n] = 0;
  data_->length = static_cast<std::uint16_t>(n);
  // Same text, same hash, so the cached value carries over.
  data_->hash = other.data_->hash;
  return *this;
}

int GWStringC::Erase(int from, int count) {
  int length = data_->length;
  // Summed in 64 bits so a huge count cannot overflow. A negative from uses up part of count:
  // Erase(-2, 5) removes the first 3 bytes.
  int end = static_cast<int>(std::min<long long>(static_cast<long long>(from) + count, length));
  if (from < 0) from = 0;
  if (count <= 0 || end <= from) return length;
  unsigned head = static_cast<unsigned>(from);
  unsigned tail = static_cast<unsigned>(length - end);
  if (head > 0 && tail > 0) {
    // A shared buffer is left behind by the copy; hold it so the tail stays
    // readable until it has been copied.
    GWStringC hold;
    // Held only when shared; holding a sole buffer would force a needless copy.
    if (data_->refCount != 1) hold = *this;
    const char* source = Chars(data_) + end;
    PrepareBuffer(head + tail, 0, head, false, head + tail);
    // Tail + 1 brings the terminator along. Erase(1, 2) on "abcdef" moves "def" to offset 1,
    // giving "adef".
    std::memmove(Chars(data_) + head, source, tail + 1);
  } else if (tail == 0) {
    PrepareBuffer(head, 0, head, true, head);
  } else {
    PrepareBuffer(tail, static_cast<unsigned>(end), tail, true, tail);
  }
  return data_->length;
}

GWStringC GWStringC::Left(int n) const {
  if (n <= 0) return GWStringC();
  // The copy shares this string's buffer, so PrepareBuffer gives s a block of its own and this
  // text stays unchanged. When n covers the whole text, the buffer is simply shared.
  GWStringC s(*this);
  if (static_cast<unsigned>(n) < data_->length)
    s.PrepareBuffer(static_cast<unsigned>(n), 0, static_cast<unsigned>(n), true,
                    static_cast<unsigned>(n));
  return s;
}

GWStringC GWStringC::Mid(int from) const {
  if (from <= 0) return *this;
  if (static_cast<unsigned>(from) >= data_->length) return GWStringC();
  GWStringC s(*this);
  unsigned n = data_->length - static_cast<unsigned>(from);
  s.PrepareBuffer(n, static_cast<unsigned>(from), n, true, n);
  return s;
}

GWStringC GWStringC::Mid(int from, int count) const {
  // Widened so that adding a negative from cannot overflow: Mid(-2, 5) returns the first 3 bytes.
  // Positions count bytes and can fall inside a UTF-8 character.
  long long wanted = count;
  if (from < 0) {
    wanted += from;
    from = 0;
  }
  if (wanted <= 0 || static_cast<unsigned>(from) >= data_->length) return GWStringC();
  unsigned n = static_cast<unsigned>(
      std::min<long long>(wanted, data_->length - static_cast<unsigned>(from)));
  GWStringC s(*this);
  s.PrepareBuffer(n, static_cast<unsigned>(from), n, true, n);
  return s;
}

GWStringC& GWStringC::MakeLower() {
  unsigned n = data_->length;
  // Called with the length unchanged, just to get an unshared buffer and clear the cached hash.
  PrepareBuffer(n, 0, n, true, n);
  for (unsigned i = 0; i < n; ++i)
    Chars(data_)[i] = static_cast<char>(Fold(static_cast<unsigned char>(Chars(data_)[i])));
  return *this;
}

GWStringC& GWStringC::TrimRight(const char* set) {
  // Because strchr also matches the set's own terminator, the loop tests for a zero byte first and
  // stops trimming there.
  int n = data_->length;
  int keep = n;
  while (keep > 0 && Chars(data_)[keep - 1] != 0 && std::strchr(set, Chars(data_)[keep - 1])) --keep;
  if (keep != n) *this = Left(keep);
  return *this;
}

bool GWStringC::StripSuffix(const char* suffix) {
  unsigned sl = static_cast<unsigned>(std::strlen(suffix));
  // Keeps the subtraction below from wrapping. An empty suffix matches, returning true with the
  // text unchanged.
  if (sl > data_->length) return false;
  if (std::memcmp(Chars(data_) + data_->length - sl, suffix, sl) != 0) return false;
  *this = Left(static_cast<int>(data_->length - sl));
  return true;
}
