/*
 * Finds members in two kinds of archive held in memory, decodes a byte-oriented packed format and
 * computes a 32-bit checksum. An archive lookup goes from the magic bytes to a layout of field
 * widths and directory bounds, then walks the entries in order; the member functions check an
 * entry's offset and size against the buffer before they return its bytes. Member pointers point
 * into the caller's data, so they live only as long as that buffer. The packed-data functions
 * share one header parser, which decides whether the decoder may run. The only shared state is the
 * constant checksum table.
 */
#include "engine/platform/sys/archive.h"

#include <cstring>

namespace {

using u8 = std::uint8_t;

// The bytes 01 02 03 give 0x010203. Widths up to 8 fit the result.
std::uint64_t BigEndian(const u8* p, int width) {
  std::uint64_t v = 0;
  for (int i = 0; i < width; ++i) v = (v << 8) | p[i];
  return v;
}

// Makes names compare without regard to ASCII case or slash direction, so "data/a.txt" matches
// "DATA\A.TXT". It does not depend on the locale.
char Fold(char c) {
  if (c >= 'a' && c <= 'z') return char(c - 'a' + 'A');
  if (c == '/') return '\\';
  return c;
}

bool SameName(const char* a, std::size_t aLen, const char* b, std::size_t bLen) {
  if (aLen != bLen) return false;
  for (std::size_t i = 0; i < aLen; ++i)
    if (Fold(a[i]) != Fold(b[i])) return false;
  return true;
}

// Byte offsets from the start of the archive, dirEnd exclusive, and the widths of the two numbers
// in front of each entry's name.
struct Layout {
  std::size_t dirStart = 0;
  std::size_t dirEnd = 0;
  int offsetWidth = 0;
  int sizeWidth = 0;
};

bool GetLayout(const u8* d, std::size_t size, Layout* out) {
  int kind = ARCHIVE_kind(d, size);
  Layout l;
  std::size_t headerLength = ARCHIVE_headerLength(d, size);
  if (kind == ARCHIVE_BIG) {
    char v = char(d[3]);
    if (v == 'F') {
      l.offsetWidth = l.sizeWidth = 4;
    } else {
      int digit = v - '0';
      // ARCHIVE_kind accepts the digits 0 to 9, but only 1 to 8 have a layout. For 0 and 9 the
      // count and header length can still be read while every lookup finds nothing.
      if (digit < 1 || digit > 8) return false;
      l.offsetWidth = digit;
      // The digit is the offset width, and sizes stop at four bytes: '3' means 3 and 3, '5' means
      // 5 and 4.
      l.sizeWidth = digit < 4 ? digit : 4;
    }
    l.dirStart = 16;
  } else if (kind == ARCHIVE_C0FB) {
    l.offsetWidth = l.sizeWidth = 3;
    l.dirStart = 6;
  } else {
    return false;
  }
  // With a buffer shorter than the header claims, the walk is limited to the bytes present, and
  // entries that are complete can still be found.
  std::size_t end = headerLength < size ? headerLength : size;
  // An 8-byte trailer (a letter and three digits first) ends some headers.
  if (end >= l.dirStart + 8) {
    const u8* t = d + end - 8;
    bool letter = (t[0] >= 'A' && t[0] <= 'Z') || (t[0] >= 'a' && t[0] <= 'z');
    bool digits = t[1] >= '0' && t[1] <= '9' && t[2] >= '0' && t[2] <= '9' && t[3] >= '0' && t[3] <= '9';
    if (letter && digits && end == headerLength) end -= 8;
  }
  if (end < l.dirStart) return false;
  l.dirEnd = end;
  *out = l;
  return true;
}

}  // namespace

int ARCHIVE_kind(const void* data, std::size_t size) {
  const auto* d = static_cast<const u8*>(data);
  if (!d) return ARCHIVE_NONE;
  if (size >= 16 && d[0] == 'B' && d[1] == 'I' && d[2] == 'G' && (d[3] == 'F' || (d[3] >= '0' && d[3] <= '9')))
    return ARCHIVE_BIG;
  if (size >= 6 && d[0] == 0xC0 && d[1] == 0xFB) return ARCHIVE_C0FB;
  return ARCHIVE_NONE;
}

std::uint32_t ARCHIVE_headerLength(const void* data, std::size_t size) {
  const auto* d = static_cast<const u8*>(data);
  switch (ARCHIVE_kind(data, size)) {
    case ARCHIVE_BIG:
      return std::uint32_t(BigEndian(d + 12, 4));
    case ARCHIVE_C0FB:
      // The stored length leaves out the four bytes up to and including itself, hence the 4.
      return std::uint32_t(BigEndian(d + 2, 2) + 4);
    default:
      return 0;
  }
}

// Returns the number the header states, without checking it against the directory.
// ARCHIVE_lookupMember does not use it and stops at the directory's end.
std::uint32_t ARCHIVE_count(const void* data, std::size_t size) {
  const auto* d = static_cast<const u8*>(data);
  switch (ARCHIVE_kind(data, size)) {
    case ARCHIVE_BIG:
      return std::uint32_t(BigEndian(d + 8, 4));
    case ARCHIVE_C0FB:
      return std::uint32_t(BigEndian(d + 4, 2));
    default:
      return 0;
  }
}

// With a name the index is ignored and the first matching entry wins, so later duplicates are
// reached only by index. Offset and size are passed on as stored; MemberBytes checks them against
// the buffer.
const char* ARCHIVE_lookupMember(const void* data, std::size_t size, const char* name, std::uint32_t index,
                                 std::uint64_t* outOffset, std::uint64_t* outSize) {
  if (outOffset) *outOffset = 0;
  if (outSize) *outSize = 0;
  const auto* d = static_cast<const u8*>(data);
  Layout l;
  if (!GetLayout(d, size, &l)) return nullptr;
  std::size_t nameLength = name ? std::strlen(name) : 0;
  std::size_t p = l.dirStart;
  for (std::uint32_t i = 0;; ++i) {
    std::size_t fixed = std::size_t(l.offsetWidth + l.sizeWidth);
    // Requires at least one byte after the two numbers, so the reads below and the search for the
    // name's end stay inside the directory.
    if (p + fixed >= l.dirEnd) return nullptr;
    std::uint64_t offset = BigEndian(d + p, l.offsetWidth);
    std::uint64_t length = BigEndian(d + p + l.offsetWidth, l.sizeWidth);
    const char* entryName = reinterpret_cast<const char*>(d + p + fixed);
    const void* nul = std::memchr(entryName, 0, l.dirEnd - (p + fixed));
    if (!nul) return nullptr;
    std::size_t entryLength = std::size_t(static_cast<const char*>(nul) - entryName);
    if (name ? SameName(name, nameLength, entryName, entryLength) : i == index) {
      if (outOffset) *outOffset = offset;
      if (outSize) *outSize = length;
      return entryName;
    }
    p += fixed + entryLength + 1;
  }
}

bool ARCHIVE_findMember(const void* data, std::size_t size, const char* name, std::uint64_t* outOffset,
                        std::uint64_t* outSize) {
  return name && ARCHIVE_lookupMember(data, size, name, 0, outOffset, outSize) != nullptr;
}

namespace {
const u8* MemberBytes(const void* data, std::size_t size, const char* entry, std::uint64_t offset,
                      std::uint64_t length, std::uint64_t* outSize) {
  if (outSize) *outSize = 0;
  // Compares with size - offset instead of adding, because the sum of a large stored offset and
  // length could wrap around and pass.
  if (!entry || offset > size || length > size - offset) return nullptr;
  if (outSize) *outSize = length;
  return static_cast<const u8*>(data) + offset;
}
}  // namespace

const std::uint8_t* ARCHIVE_memberByIndex(const void* data, std::size_t size, std::uint32_t index,
                                          std::uint64_t* outSize) {
  std::uint64_t offset = 0, length = 0;
  const char* e = ARCHIVE_lookupMember(data, size, nullptr, index, &offset, &length);
  return MemberBytes(data, size, e, offset, length, outSize);
}

const std::uint8_t* ARCHIVE_memberByName(const void* data, std::size_t size, const char* name,
                                         std::uint64_t* outSize) {
  std::uint64_t offset = 0, length = 0;
  const char* e = name ? ARCHIVE_lookupMember(data, size, name, 0, &offset, &length) : nullptr;
  return MemberBytes(data, size, e, offset, length, outSize);
}

bool ARCHIVE_memberName(const void* data, std::size_t size, std::uint32_t index, char* out,
                        std::size_t outSize) {
  const char* e = ARCHIVE_lookupMember(data, size, nullptr, index, nullptr, nullptr);
  if (out && outSize) {
    out[0] = 0;
    if (e) {
      std::size_t n = std::strlen(e);
      // A name that does not fit is cut and still terminated: "abcdef" into 4 characters gives
      // "abc". The result stays true, as it tells only whether the entry exists.
      if (n >= outSize) n = outSize - 1;
      std::memcpy(out, e, n);
      out[n] = 0;
    }
  }
  return e != nullptr;
}

// ---------------------------------------------------------------------------
// Packed data.

namespace {

struct PackHeader {
  int width = 0;           // 3 or 4 bytes per size field
  std::size_t start = 0;   // first command byte
  std::uint32_t size = 0;  // unpacked size
  bool decodable = false;
};

// The low bit of the first byte announces an extra size field, which is skipped. 10 FB 00 01 00
// means 256 unpacked bytes with commands from byte 5; with 11 FB the size is read from byte 5 and
// commands start at byte 8. The fields of h count only when the result is true.
bool ParsePackHeader(const u8* d, std::size_t n, PackHeader* h) {
  if (!d || n < 2 || d[1] != 0xFB) return false;
  unsigned flags = d[0] & ~1u;
  switch (flags) {
    case 0x10: case 0x18: case 0x1A: case 0x1E: case 0x30: case 0x32: case 0x34: case 0x46:
      h->width = 3;
      break;
    case 0x90: case 0x98: case 0x9A: case 0x9E: case 0xB0: case 0xB2: case 0xB4: case 0xC6:
      h->width = 4;
      break;
    default:
      return false;
  }
  std::size_t at = 2 + ((d[0] & 1) ? std::size_t(h->width) : 0);
  if (at + std::size_t(h->width) > n) return false;
  h->size = std::uint32_t(BigEndian(d + at, h->width));
  h->start = at + std::size_t(h->width);
  h->decodable = flags == 0x10 || flags == 0x90;
  return true;
}

}  // namespace

std::uint32_t PACK_unpackedSize(const void* data, std::size_t size) {
  PackHeader h;
  return ParsePackHeader(static_cast<const u8*>(data), size, &h) ? h.size : 0;
}

bool PACK_sizeIsPlausible(const void* data, std::size_t size) {
  PackHeader h;
  return ParsePackHeader(static_cast<const u8*>(data), size, &h) &&
         std::uint64_t(h.size) <= kPackMaxExpansion * std::uint64_t(size - h.start);
}

bool PACK_isDecodable(const void* data, std::size_t size) {
  PackHeader h;
  return ParsePackHeader(static_cast<const u8*>(data), size, &h) && h.decodable;
}

// Each command copies literals from the source and then, for most forms, repeats earlier output.
// The stream 10 FB 00 00 05 05 00 61 FC shows it: 05 00 asks for 1 literal and 4 bytes from
// distance 1, so "a" grows to "aaaaa", and FC ends it with 9 bytes consumed. After a failure the
// destination may be partly written.
bool PACK_decode(void* destination, std::size_t destSize, const void* source, std::size_t sourceSize,
                 std::size_t* outConsumed, std::uint32_t* outUnpacked) {
  if (outConsumed) *outConsumed = 0;
  if (outUnpacked) *outUnpacked = 0;
  const auto* s = static_cast<const u8*>(source);
  PackHeader h;
  if (!ParsePackHeader(s, sourceSize, &h) || !h.decodable) return false;
  // Set before the check of the destination, so a caller whose buffer is too small still learns
  // the size needed.
  if (outUnpacked) *outUnpacked = h.size;
  if (h.size > destSize || (h.size && !destination)) return false;
  u8* out = static_cast<u8*>(destination);
  const std::size_t total = h.size;
  std::size_t ip = h.start, op = 0;
  for (;;) {
    if (ip >= sourceSize) return false;
    unsigned b0 = s[ip];
    std::size_t literals, length = 0, distance = 0;
    bool last = false;
    // The first byte selects the form. Two-byte commands reach 1024 bytes back and copy 3 to 10,
    // three-byte ones reach 16384 and copy 4 to 67, four-byte ones reach 131072 and copy 5 to
    // 1028. From 0xE0 on there are only literals, 4 to 112 in fours, and from 0xFC the end with 0
    // to 3.
    if (b0 < 0x80) {
      if (sourceSize - ip < 2) return false;
      unsigned b1 = s[ip + 1];
      literals = b0 & 3;
      length = ((b0 >> 2) & 7) + 3;
      distance = ((b0 & 0x60u) << 3) + b1 + 1;
      ip += 2;
    } else if (b0 < 0xC0) {
      if (sourceSize - ip < 3) return false;
      unsigned b1 = s[ip + 1], b2 = s[ip + 2];
      literals = b1 >> 6;
      length = (b0 & 0x3F) + 4;
      distance = ((b1 & 0x3Fu) << 8) + b2 + 1;
      ip += 3;
    } else if (b0 < 0xE0) {
      if (sourceSize - ip < 4) return false;
      unsigned b1 = s[ip + 1], b2 = s[ip + 2], b3 = s[ip + 3];
      literals = b0 & 3;
      length = ((b0 & 0x0Cu) << 6) + b3 + 5;
      distance = ((b0 & 0x10u) << 12) + (b1 << 8) + b2 + 1;
      ip += 4;
    } else if (b0 < 0xFC) {
      literals = ((b0 & 0x1Fu) << 2) + 4;
      ip += 1;
    } else {
      literals = b0 & 3;
      ip += 1;
      last = true;
    }
    // ip never passes sourceSize and op never passes total, so these subtractions cannot wrap. The
    // literals must be copied before the repeat, whose distance counts back from the position
    // after them.
    if (literals > sourceSize - ip || literals > total - op) return false;
    if (literals) std::memcpy(out + op, s + ip, literals);
    ip += literals;
    op += literals;
    if (last) break;
    if (length) {
      // Refuses a distance that reaches back before the start of the output.
      if (distance > op || length > total - op) return false;
      const u8* from = out + op - distance;
      if (distance >= length) {
        std::memcpy(out + op, from, length);
      } else {
        // Overlapping copies repeat the last distance bytes.
        for (std::size_t i = 0; i < length; ++i) out[op + i] = from[i];
      }
      op += length;
    }
  }
  if (outConsumed) *outConsumed = ip;
  // An end command that comes before all announced bytes are written is a failure, although
  // outConsumed has been set by then.
  return op == total;
}

// A result of 0 stands for a failure and also for valid data that unpacks to nothing; PACK_decode
// tells the two apart.
std::uint32_t PACK_unpack(const void* source, std::size_t sourceSize, void* destination, std::size_t destSize) {
  std::uint32_t size = 0;
  return PACK_decode(destination, destSize, source, sourceSize, nullptr, &size) ? size : 0;
}

// ---------------------------------------------------------------------------

namespace {
// Entry i is what remains of the byte i after eight shifts through the polynomial 0x04C11DB7,
// highest bit first, so the checksum can take a byte per step.
struct CrcTable {
  std::uint32_t t[256];
  CrcTable() {
    for (std::uint32_t i = 0; i < 256; ++i) {
      std::uint32_t r = i << 24;
      for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : (r << 1);
      t[i] = r;
    }
  }
};
const CrcTable kCrc;
}  // namespace

// The first four bytes fill the register inverted, and each later byte enters at the low end as
// the top one leaves through the table. No zero bytes follow the data, so exactly four bytes 01 02
// 03 04 give 0x01020304. Null or shorter input gives 0.
std::uint32_t CRC32_block(const void* data, std::size_t length) {
  if (!data || length < 4) return 0;
  const auto* p = static_cast<const u8*>(data);
  std::uint32_t r = ~std::uint32_t(BigEndian(p, 4));
  for (std::size_t i = 4; i < length; ++i) r = ((r << 8) | p[i]) ^ kCrc.t[r >> 24];
  return ~r;
}
