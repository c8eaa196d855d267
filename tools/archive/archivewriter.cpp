/*
 * Builds two kinds of archive in memory and compresses single buffers into a packed stream. Both
 * archive writers share one directory routine, which lays out entries and member data behind a
 * blank fixed header; the caller then patches that header, since its totals are known only
 * afterwards. Packing is separate: archive members are stored as given, so a caller wanting packed
 * members must pack them first. All multi-byte fields in the archives and in the packed header are
 * big-endian.
 */
#include "tools/archive/archivewriter.h"

#include <cstring>
#include <stdexcept>

namespace archivewriter {

namespace {

void PutBE(Bytes& out, std::uint64_t v, int width) {
  for (int i = width - 1; i >= 0; --i) out.push_back(std::uint8_t(v >> (8 * i)));
}

void SetBE(Bytes& out, std::size_t at, std::uint64_t v, int width) {
  for (int i = 0; i < width; ++i) out[at + i] = std::uint8_t(v >> (8 * (width - 1 - i)));
}

// Offsets count from the start of the archive, so the full header length is summed before any
// entry is written. With dirStart 16, 4-byte fields, no trailer and one member "a", the header is
// 16 + 4 + 4 + 1 + 1 = 26, which is also that member's offset.
Bytes WriteDirectory(const std::vector<Member>& members, std::size_t dirStart, int offsetWidth,
                     int sizeWidth, std::size_t trailerBytes, std::size_t* headerLength) {
  std::size_t dirBytes = 0;
  for (auto& m : members) dirBytes += std::size_t(offsetWidth + sizeWidth) + m.name.size() + 1;
  std::size_t header = dirStart + dirBytes + trailerBytes;
  Bytes out(dirStart, 0);
  std::uint64_t offset = header;
  for (auto& m : members) {
    PutBE(out, offset, offsetWidth);
    PutBE(out, m.data.size(), sizeWidth);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.push_back(0);
    offset += m.data.size();
  }
  // The trailer written is 8 bytes whatever the count says, so trailerBytes must be 0 or 8 or the
  // offsets above would be off.
  if (trailerBytes) {
    const char t[8] = {'L', '2', '3', '1', 0, 0, 0, 0};
    out.insert(out.end(), t, t + 8);
  }
  for (auto& m : members) out.insert(out.end(), m.data.begin(), m.data.end());
  *headerLength = header;
  return out;
}

}  // namespace

Bytes WriteBig(const std::vector<Member>& members, char version, bool trailer) {
  int offsetWidth = 4, sizeWidth = 4;
  if (version != 'F') {
    if (version < '1' || version > '8') throw std::invalid_argument("BIG version");
    // The digit is the offset width in bytes, while sizes stop at 4: '2' gives 2 and 2, '6' gives
    // 6 and 4.
    offsetWidth = version - '0';
    sizeWidth = offsetWidth < 4 ? offsetWidth : 4;
  }
  std::size_t header = 0;
  Bytes out = WriteDirectory(members, 16, offsetWidth, sizeWidth, trailer ? 8 : 0, &header);
  out[0] = 'B';
  out[1] = 'I';
  out[2] = 'G';
  out[3] = std::uint8_t(version);
  SetBE(out, 4, out.size(), 4);  // archive size: the whole file, header included
  SetBE(out, 8, members.size(), 4);
  SetBE(out, 12, header, 4);
  return out;
}

Bytes WriteC0FB(const std::vector<Member>& members) {
  if (members.size() > 0xFFFF) throw std::invalid_argument("too many members");
  std::size_t header = 0;
  Bytes out = WriteDirectory(members, 6, 3, 3, 0, &header);
  // The stored length leaves out the first 4 bytes, and must fit 16 bits. One member "a" gives a
  // header of 6 + 3 + 3 + 2 = 14, stored as 10.
  if (header - 4 > 0xFFFF) throw std::invalid_argument("directory too long");
  out[0] = 0xC0;
  out[1] = 0xFB;
  SetBE(out, 2, header - 4, 2);
  SetBE(out, 4, members.size(), 2);
  return out;
}

// ---------------------------------------------------------------------------
// Packed data: a greedy LZ77 over a hash chain, emitting the decoder's four
// command forms.

namespace {

constexpr std::size_t kMaxDistance = 131072;
constexpr std::size_t kMaxLength = 1028;
constexpr int kHashBits = 16;
constexpr int kChainSteps = 32;

struct Emitter {
  Bytes& out;
  const std::uint8_t* src;
  std::size_t litStart = 0;  // first pending literal

  // Emits pending literals in runs of 4..112 until at most 3 are left.
  void FlushRuns(std::size_t upTo) {
    while (upTo - litStart >= 4) {
      std::size_t n = (upTo - litStart) & ~std::size_t(3);
      // The cap keeps the command byte at or below 0xFB, because 0xFC to 0xFF mark the end. Ten
      // pending literals give n = 8 and command 0xE1, leaving two.
      if (n > 112) n = 112;
      out.push_back(std::uint8_t(0xE0 | ((n - 4) >> 2)));
      out.insert(out.end(), src + litStart, src + litStart + n);
      litStart += n;
    }
  }

  // Picks the shortest form that fits. Flushing first leaves 0 to 3 literals, which fit the
  // command's two-bit count and follow its bytes. Length and distance must have passed Usable, or
  // the length subtractions could wrap.
  void Copy(std::size_t pos, std::size_t length, std::size_t distance) {
    FlushRuns(pos);
    std::size_t lit = pos - litStart;
    std::size_t d = distance - 1;
    if (length <= 10 && distance <= 1024) {
      out.push_back(std::uint8_t(((d >> 8) << 5) | ((length - 3) << 2) | lit));
      out.push_back(std::uint8_t(d));
    } else if (length <= 67 && distance <= 16384) {
      out.push_back(std::uint8_t(0x80 | (length - 4)));
      out.push_back(std::uint8_t((lit << 6) | (d >> 8)));
      out.push_back(std::uint8_t(d));
    } else {
      out.push_back(std::uint8_t(0xC0 | ((d >> 16) << 4) | (((length - 5) >> 8) << 2) | lit));
      out.push_back(std::uint8_t(d >> 8));
      out.push_back(std::uint8_t(d));
      out.push_back(std::uint8_t(length - 5));
    }
    out.insert(out.end(), src + litStart, src + pos);
    litStart = pos + length;
  }

  // Always emits an end command, even for empty input, carrying the last 0 to 3 literals.
  void Finish(std::size_t end) {
    FlushRuns(end);
    std::size_t lit = end - litStart;
    out.push_back(std::uint8_t(0xFC | lit));
    out.insert(out.end(), src + litStart, src + end);
  }
};

// Longest match length that a command can express at this distance.
std::size_t Usable(std::size_t length, std::size_t distance) {
  if (distance > 16384) return length >= 5 ? length : 0;
  if (distance > 1024) return length >= 4 ? length : 0;
  return length >= 3 ? length : 0;
}

// Reads three bytes, so callers check that i + 3 stays within size. The top bits of the product
// become the table index.
std::uint32_t Hash3(const std::uint8_t* p, int bits) {
  std::uint32_t v = std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16);
  return (v * 2654435761u) >> (32 - bits);
}

}  // namespace

Bytes Pack(const std::uint8_t* data, std::size_t size, bool withSkippedSize) {
  if (size > 0xFFFFFFFFu) throw std::invalid_argument("too large to pack");
  Bytes out;
  int width = size >= (1u << 24) ? 4 : 3;
  out.push_back(std::uint8_t((width == 4 ? 0x90 : 0x10) | (withSkippedSize ? 1 : 0)));
  out.push_back(0xFB);
  if (withSkippedSize) PutBE(out, 0, width);
  PutBE(out, size, width);

  // A table no larger than the input needs keeps small packs cheap.
  int bits = 8;
  while (bits < kHashBits && (std::size_t(1) << bits) < size) ++bits;
  std::vector<std::int64_t> head(std::size_t(1) << bits, -1);
  std::vector<std::int64_t> prev(size, -1);
  Emitter e{out, data};
  // Links position i in front of earlier ones with the same hash, so a chain runs from nearest to
  // farthest.
  auto insert = [&](std::size_t i) {
    if (i + 3 > size) return;
    std::uint32_t h = Hash3(data + i, bits);
    prev[i] = head[h];
    head[h] = std::int64_t(i);
  };
  std::size_t i = 0;
  while (i < size) {
    std::size_t bestLen = 0, bestDist = 0;
    if (i + 3 <= size) {
      std::int64_t cand = head[Hash3(data + i, bits)];
      std::size_t limit = size - i < kMaxLength ? size - i : kMaxLength;
      for (int step = 0; cand >= 0 && step < kChainSteps; ++step, cand = prev[std::size_t(cand)]) {
        std::size_t dist = i - std::size_t(cand);
        // Distances only grow along the chain, so no later candidate can be in range either.
        if (dist > kMaxDistance) break;
        // A match may run past i into its own output: "aaaaaa" becomes one literal and a copy of
        // length 5 at distance 1.
        std::size_t n = 0;
        while (n < limit && data[std::size_t(cand) + n] == data[i + n]) ++n;
        n = Usable(n, dist);
        // Strictly greater keeps the nearest of equally long matches, which never needs a longer
        // command.
        if (n > bestLen) {
          bestLen = n;
          bestDist = dist;
          if (n == limit) break;
        }
      }
    }
    if (bestLen) {
      e.Copy(i, bestLen, bestDist);
      // Positions inside the copy are indexed too, so later matches can start there.
      for (std::size_t k = 0; k < bestLen; ++k) insert(i + k);
      i += bestLen;
    } else {
      insert(i);
      ++i;
    }
  }
  e.Finish(size);
  return out;
}

}  // namespace archivewriter
