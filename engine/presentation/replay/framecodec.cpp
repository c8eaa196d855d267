// Encoding and validating decoding of highlight ring frames.
#include "engine/presentation/replay/framecodec.h"

#include <cstring>

namespace {

// Packs a ring frame as the word-by-word differences from the frame before it, and unpacks it in
// either time direction. A frame holds its length L, the code offset C, the value bytes from byte
// 4, the prefix codes from C, and L again at the end. Encoder and decoder share the code and
// value-size tables, so a change to one table changes the format for both. Decoding and symbol
// counting go through ReplayWalk, which checks bounds before handing over a symbol.
struct ReplayCode {
  std::uint8_t bits, length;
};
// symbol -> prefix code
constexpr ReplayCode kReplayCodes[9] = {
    {0b001, 3}, {0b010, 3}, {0b00000, 5}, {0b011, 3}, {0b11, 2}, {0b00001, 5}, {0b100, 3}, {0b101, 3}, {0b0001, 4},
};
// Symbol 0 is one unchanged word, 1 a run of them with its length in a byte, 2 to 4 rising
// differences, 5 to 7 falling ones and 8 a full word.
constexpr int kReplayValueBytes[9] = {0, 1, 1, 2, 3, 1, 2, 3, 4};

// The decoding tree: node k's children are 2k+1 (bit 0) and 2k+2 (bit 1);
// a leaf holds its symbol, other nodes -1.
struct ReplayTree {
  // Codes are at most five bits long, and a binary tree of that depth has 63 nodes.
  signed char node[63];
  ReplayTree() {
    std::memset(node, -1, sizeof node);
    for (int s = 0; s < 9; ++s) {
      int k = 0;
      // Follows the code from its highest bit: symbol 4, code 11, goes from node 0 to 2 to 6.
      for (int b = kReplayCodes[s].length - 1; b >= 0; --b) k = 2 * k + 1 + ((kReplayCodes[s].bits >> b) & 1);
      node[k] = static_cast<signed char>(s);
    }
  }
};
const ReplayTree& ReplayDecodeTree() {
  static const ReplayTree tree;
  return tree;
}

void ReplayPut16(std::uint8_t* p, int v) {
  p[0] = std::uint8_t(v & 0xff);
  p[1] = std::uint8_t((v >> 8) & 0xff);
}
int ReplayGet16(const std::uint8_t* p) { return p[0] | p[1] << 8; }

int ReplaySymbolFor(std::int32_t d, std::uint32_t* value) {
  if (d >= 1 && d <= 254) return *value = std::uint32_t(d), 2;
  if (d >= 255 && d <= 65534) return *value = std::uint32_t(d), 3;
  if (d >= 65535 && d <= 16777215) return *value = std::uint32_t(d), 4;
  // Negative differences are shifted up to fit fewer bytes: -1 is stored as 255 and -256 as 0.
  // ReplayDifference takes the same amount off again, so the two must agree.
  if (d >= -256 && d <= -1) return *value = std::uint32_t(d + 256), 5;
  if (d >= -65536 && d <= -257) return *value = std::uint32_t(d + 65536), 6;
  if (d >= -16777216 && d <= -65537) return *value = std::uint32_t(d + 16777216), 7;
  *value = std::uint32_t(d);
  return 8;
}

std::int32_t ReplayDifference(int symbol, std::uint32_t v) {
  switch (symbol) {
    case 5: return std::int32_t(v) - 256;
    case 6: return std::int32_t(v) - 65536;
    case 7: return std::int32_t(v) - 16777216;
    default: return std::int32_t(v);
  }
}

class ReplayBitWriter {
 public:
  explicit ReplayBitWriter(std::uint8_t* at) : at_(at) {}
  void Put(ReplayCode c) {
    for (int b = c.length - 1; b >= 0; --b) {
      // Each new byte is cleared first because the bits are ORed into a buffer that starts
      // uninitialised.
      if (bit_ == 0) at_[bytes_++] = 0;
      if ((c.bits >> b) & 1) at_[bytes_ - 1] |= std::uint8_t(0x80 >> bit_);
      bit_ = (bit_ + 1) & 7;
    }
  }
  int Bytes() const { return bytes_; }

 private:
  std::uint8_t* at_;
  int bytes_ = 0, bit_ = 0;
};

// Walks a frame's symbols, checking every bound; calls fn(symbol, index,
// value) per symbol. False on any inconsistency.
template <typename Fn>
bool ReplayWalk(const std::uint8_t* frame, std::size_t available, Fn fn) {
  if (!frame || available < 8) return false;
  int const L = ReplayGet16(frame);
  int const C = ReplayGet16(frame + 2);
  if (L < 8 || L > REPLAY_maxFrameBytes || std::size_t(L) > available || (L & 1) || (C & 1)) return false;
  if (C < 4 || C > L - 2 || ReplayGet16(frame + L - 2) != L) return false;
  const ReplayTree& tree = ReplayDecodeTree();
  int valueAt = 4;
  long bitAt = long(C) * 8;
  long const bitEnd = long(L - 2) * 8;
  int index = 0;
  while (index < REPLAY_packedWords) {
    int k = 0;
    int symbol = -1;
    // Five steps from the root reach node 62 at most, so the index stays inside the tree even on
    // damaged data.
    for (int depth = 0; depth < 5 && symbol < 0; ++depth) {
      if (bitAt >= bitEnd) return false;
      int const bit = (frame[bitAt >> 3] >> (7 - (bitAt & 7))) & 1;
      ++bitAt;
      k = 2 * k + 1 + bit;
      symbol = tree.node[k];
    }
    if (symbol < 0) return false;
    int const nBytes = kReplayValueBytes[symbol];
    if (valueAt + nBytes > C) return false;
    std::uint32_t v = 0;
    for (int b = 0; b < nBytes; ++b) v |= std::uint32_t(frame[valueAt + b]) << (8 * b);
    valueAt += nBytes;
    if (symbol == 1) {
      // The encoder writes no run shorter than 4, and a run must not pass the last word.
      if (v < 4 || index + int(v) > REPLAY_packedWords) return false;
    }
    fn(symbol, index, v);
    index += symbol == 1 ? int(v) : 1;
  }
  return true;
}

}  // namespace

int REPLAY_encodeFrame(const std::uint32_t* previous, const std::uint32_t* current, std::uint8_t* out) {
  // Values first; the codes go to a side buffer and are appended after.
  std::uint8_t codes[REPLAY_maxFrameBytes];
  ReplayBitWriter writer(codes);
  int valueAt = 4;
  for (int i = 0; i < REPLAY_packedWords;) {
    // Unsigned subtraction wraps, and the decoder's addition wraps back, so any pair of words
    // survives the round trip.
    std::uint32_t const d = current[i] - previous[i];
    if (d == 0) {
      int n = 1;
      while (n < 255 && i + n < REPLAY_packedWords && current[i + n] == previous[i + n]) ++n;
      // A run costs 3 code bits and a byte, 11 bits in all, against 3 bits per single word: three
      // words are cheaper singly (9), four as a run (12 against 11).
      if (n >= 4) {
        writer.Put(kReplayCodes[1]);
        out[valueAt++] = std::uint8_t(n);
      } else {
        for (int k = 0; k < n; ++k) writer.Put(kReplayCodes[0]);
      }
      i += n;
      continue;
    }
    std::uint32_t v = 0;
    int const symbol = ReplaySymbolFor(std::int32_t(d), &v);
    writer.Put(kReplayCodes[symbol]);
    for (int b = 0; b < kReplayValueBytes[symbol]; ++b) out[valueAt++] = std::uint8_t(v >> (8 * b));
    ++i;
  }
  // Rounds up to an even offset, as the walker demands: values ending at 7 put the codes at 8,
  // with a zero between.
  int const C = (valueAt + 1) & ~1;
  if (C > valueAt) out[valueAt] = 0;
  int codeBytes = writer.Bytes();
  std::memcpy(out + C, codes, std::size_t(codeBytes));
  if (codeBytes & 1) out[C + codeBytes++] = 0;
  int const L = C + codeBytes + 2;
  ReplayPut16(out, L);
  ReplayPut16(out + 2, C);
  ReplayPut16(out + L - 2, L);
  return L;
}

bool REPLAY_decodeFrame(const std::uint8_t* frame, std::size_t available, std::uint32_t* words, bool backwards) {
  std::uint32_t next[REPLAY_packedWords];
  // Works on a copy, so a frame that fails halfway leaves the caller's words unchanged.
  std::memcpy(next, words, sizeof next);
  bool const ok = ReplayWalk(frame, available, [&](int symbol, int index, std::uint32_t v) {
    if (symbol < 2) return;
    std::uint32_t const d = std::uint32_t(ReplayDifference(symbol, v));
    // Going backwards, words must hold the state after this frame, and subtracting yields the one
    // before it.
    next[index] = backwards ? next[index] - d : next[index] + d;
  });
  if (ok) std::memcpy(words, next, sizeof next);
  return ok;
}

bool REPLAY_countSymbols(const std::uint8_t* frame, std::size_t available, ReplaySymbolCount* out) {
  *out = ReplaySymbolCount {};
  return ReplayWalk(frame, available, [&](int symbol, int, std::uint32_t v) {
    // Symbol 1 is counted once per run, not per word, and counts made before a failure stay in the
    // result.
    ++out->counts[symbol];
    if (symbol == 1 && out->runCount < 8) out->runs[out->runCount++] = int(v);
  });
}
