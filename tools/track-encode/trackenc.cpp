// Quantising encoders for the compressed track formats. Deltas are chosen
// against the values a decoder rebuilds, so rounding never accumulates.
#include "tools/track-encode/trackenc.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace trackenc {
namespace {

// Writes compressed tracks as byte vectors, low byte first, through the small U8, U16, U32 and F32
// appenders. The two delta encoders cut the keys into blocks of 1 << shift, store the first key of
// a block in full and the others as quantised steps. While encoding they rebuild what a reader
// would hold and measure the next delta from that. The constant, root and event encoders need a
// single pass without such feedback. Inputs are not checked, so callers must supply consistent
// sizes.
void U8(Bytes& b, std::uint32_t v) { b.push_back(static_cast<std::uint8_t>(v)); }
void U16(Bytes& b, std::uint32_t v) {
  U8(b, v & 0xFF);
  U8(b, (v >> 8) & 0xFF);
}
void U32(Bytes& b, std::uint32_t v) {
  U16(b, v & 0xFFFF);
  U16(b, v >> 16);
}
void F32(Bytes& b, float f) {
  std::uint32_t u;
  std::memcpy(&u, &f, 4);
  U32(b, u);
}

// Clamps first, then drops the fraction, so callers round with lround, floor or ceil beforehand.
long ClampL(double v, long lo, long hi) { return static_cast<long>(std::max<double>(lo, std::min<double>(hi, v))); }

}  // namespace

// The first-key flag is only recorded; the caller must leave that key's time out of the list when
// it is false.
Bytes TimeData(bool looping, bool explicitFirstKey, const std::vector<std::uint16_t>& keyTimes) {
  Bytes b;
  U8(b, looping ? 1 : 0);
  U8(b, explicitFirstKey ? 1 : 0);
  U16(b, static_cast<std::uint32_t>(keyTimes.size()));
  for (std::uint16_t t : keyTimes) U16(b, t);
  return b;
}

// Needs at least one key, and rows of equal length. The layout is a 12-byte header, the minimum
// and scale pairs, the code pairs, the base codes of all blocks and then the delta bytes.
Bytes DeltaF1(const std::vector<std::vector<float>>& valuesIn, std::uint8_t shift) {
  std::vector<std::vector<float>> values = valuesIn;
  std::uint32_t per = 1u << shift;
  while (values.size() % per) values.push_back(values.back());
  std::uint32_t n = static_cast<std::uint32_t>(values[0].size());
  std::uint32_t blocks = static_cast<std::uint32_t>(values.size()) / per;
  std::vector<float> minimum(n), scale(n), offset(n), step(n);
  std::vector<std::uint16_t> minCode(n), rangeCode(n);
  for (std::uint32_t c = 0; c < n; ++c) {
    // The delta range starts at zero, so a zero step lies within it even if a channel only rises
    // or only falls.
    float lo = values[0][c], hi = lo, dlo = 0, dhi = 0;
    for (std::size_t k = 0; k < values.size(); ++k) {
      lo = std::min(lo, values[k][c]);
      hi = std::max(hi, values[k][c]);
      // The first key of a block is stored in full, so the jump into it must not widen the delta
      // range.
      if (k % per) {
        float d = values[k][c] - values[k - 1][c];
        dlo = std::min(dlo, d);
        dhi = std::max(dhi, d);
      }
    }
    minimum[c] = lo;
    // A constant channel has no range; the small scale avoids dividing by zero below.
    scale[c] = hi > lo ? (hi - lo) / 65535.0f : 1e-6f;
    // Floor puts the offset at or below the smallest delta, and ceil puts the top step at or above
    // the largest. With scale 1 and deltas from -10 to 20, minCode is 32762 and the offset -11;
    // rangeCode is then 16, and 255 steps of 32 / 255 reach 21.
    minCode[c] = static_cast<std::uint16_t>(ClampL(std::floor((dlo / scale[c] + 65535.0) / 2), 0, 65535));
    offset[c] = scale[c] * (2.0f * minCode[c] - 65535.0f);
    rangeCode[c] = static_cast<std::uint16_t>(ClampL(std::ceil((dhi - offset[c]) / (2 * scale[c])), 0, 65535));
    step[c] = scale[c] * 2.0f * rangeCode[c] / 255.0f;
  }
  Bytes b;
  U32(b, 0);
  U16(b, n);
  U16(b, n * blocks);
  U16(b, 0);
  U8(b, shift);
  U8(b, 0);
  for (std::uint32_t c = 0; c < n; ++c) {
    F32(b, minimum[c]);
    F32(b, scale[c]);
  }
  for (std::uint32_t c = 0; c < n; ++c) {
    U16(b, minCode[c]);
    U16(b, rangeCode[c]);
  }
  std::vector<float> decoded(n);
  // Kept apart because the base codes of all blocks come before the first delta.
  Bytes deltas;
  for (std::uint32_t blk = 0; blk < blocks; ++blk) {
    for (std::uint32_t c = 0; c < n; ++c) {
      auto code = static_cast<std::uint16_t>(ClampL(std::lround((values[blk * per][c] - minimum[c]) / scale[c]), 0, 65535));
      U16(b, code);
      decoded[c] = static_cast<float>(code) * scale[c] + minimum[c];
    }
    for (std::uint32_t j = 1; j < per; ++j)
      for (std::uint32_t c = 0; c < n; ++c) {
        // Measured from the rebuilt value, not from the previous input, so the next delta corrects
        // this one's rounding error.
        float want = values[blk * per + j][c] - decoded[c];
        long code = step[c] > 0 ? ClampL(std::lround((want - offset[c]) / step[c]), 0, 255) : 0;
        U8(deltas, static_cast<std::uint32_t>(code));
        float d = static_cast<float>(code) * step[c] + offset[c];
        decoded[c] += d;
      }
  }
  b.insert(b.end(), deltas.begin(), deltas.end());
  return b;
}

// Packs four components from -1 to 1 into 12 bits each. The first three fill the upper bits of a
// word, and the fourth is split over the three low nibbles, highest part first. The identity gives
// 2047, 2047, 2047 and 4095, which is 0x7FFF in all three words; a zero therefore reads back as
// about -0.00024.
void PackQuat(const float q[4], std::uint8_t out[6]) {
  std::uint32_t v[4];
  for (int k = 0; k < 4; ++k) v[k] = static_cast<std::uint32_t>(ClampL(std::lround((q[k] + 1.0) / 0.0004884005174972117), 0, 4095));
  std::uint16_t w0 = static_cast<std::uint16_t>((v[0] << 4) | (v[3] >> 8));
  std::uint16_t w1 = static_cast<std::uint16_t>((v[1] << 4) | ((v[3] >> 4) & 15));
  std::uint16_t w2 = static_cast<std::uint16_t>((v[2] << 4) | (v[3] & 15));
  std::memcpy(out, &w0, 2);
  std::memcpy(out + 2, &w1, 2);
  std::memcpy(out + 4, &w2, 2);
}

// The inverse of PackQuat, used by DeltaQ to start a block from the rounded base that a reader
// will see.
static void UnpackQuat(const std::uint8_t* p, float out[4]) {
  std::uint16_t w0, w1, w2;
  std::memcpy(&w0, p, 2);
  std::memcpy(&w1, p + 2, 2);
  std::memcpy(&w2, p + 4, 2);
  std::uint32_t v[4] = {static_cast<std::uint32_t>(w0 >> 4), static_cast<std::uint32_t>(w1 >> 4),
                        static_cast<std::uint32_t>(w2 >> 4),
                        static_cast<std::uint32_t>(((w0 & 15) << 8) | ((w1 & 15) << 4) | (w2 & 15))};
  for (int k = 0; k < 4; ++k) out[k] = static_cast<float>(v[k]) * 0.0004884005174972117f - 1.0f;
}

// The first nibbleChannels channels use 4 bits per component, 2 bytes per delta key; the rest use
// 6 bits, 3 bytes. The four components of a channel share one offset and one step. Needs at least
// one key, and rows of equal length.
Bytes DeltaQ(const std::vector<std::vector<std::array<float, 4>>>& quatsIn, std::uint8_t shift,
             std::uint16_t nibbleChannels) {
  auto quats = quatsIn;
  std::uint32_t per = 1u << shift;
  while (quats.size() % per) quats.push_back(quats.back());
  std::uint32_t n = static_cast<std::uint32_t>(quats[0].size());
  std::uint32_t m = std::min<std::uint32_t>(nibbleChannels, n);
  std::uint32_t blocks = static_cast<std::uint32_t>(quats.size()) / per;
  std::vector<std::int8_t> offsetCode(n), scaleCode(n);
  std::vector<float> offset(n), step(n);
  for (std::uint32_t c = 0; c < n; ++c) {
    float dlo = 0, dhi = 0;
    for (std::size_t k = 1; k < quats.size(); ++k)
      if (k % per)
        for (int j = 0; j < 4; ++j) {
          float d = quats[k][c][j] - quats[k - 1][c][j];
          dlo = std::min(dlo, d);
          dhi = std::max(dhi, d);
        }
    // Room for the quantisation of the base as well.
    dlo -= 0.001f;
    // This margin also keeps the step above zero. Scale code -128 would cancel k0 and give a step
    // of zero, but with the range at least 0.002 wide the ceil below yields -127 or more, so the
    // later division is sound.
    dhi += 0.001f;
    // Floor again places the offset at or below the smallest delta: -0.051 gives code -8 and an
    // offset of about -0.0588.
    offsetCode[c] = static_cast<std::int8_t>(ClampL(std::floor((dlo - 0.003921627998352051) / 0.007843137718737125), -128, 127));
    offset[c] = static_cast<float>(offsetCode[c]) * 0.007843137718737125f + 0.003921627998352051f;
    double levels = c < m ? 15 : 63;
    double k1 = c < m ? 0.000522875867318362 : 0.00012449425412341952;
    double k0 = c < m ? 0.06692811101675034 : 0.0159352645277977;
    scaleCode[c] = static_cast<std::int8_t>(ClampL(std::ceil(((dhi - offset[c]) / levels - k0) / k1), -128, 127));
    step[c] = static_cast<float>(scaleCode[c]) * static_cast<float>(k1) + static_cast<float>(k0);
  }
  Bytes b;
  U32(b, 0);
  U16(b, n);
  U16(b, n * blocks);
  U16(b, 0);
  U8(b, shift);
  U8(b, 0);
  U16(b, m);
  // The number of 16-bit nibble entries. One nibble channel in three blocks of four keys gives 1 *
  // 3 * 3 = 9.
  U16(b, m * (per - 1) * blocks);
  for (std::uint32_t c = 0; c < n; ++c) {
    U8(b, static_cast<std::uint8_t>(offsetCode[c]));
    U8(b, static_cast<std::uint8_t>(scaleCode[c]));
  }
  // Two streams, because the nibble deltas of the whole track precede the wide ones although both
  // are produced in the same loop.
  Bytes nibble, wide;
  std::vector<std::array<float, 4>> decoded(n);
  for (std::uint32_t blk = 0; blk < blocks; ++blk) {
    for (std::uint32_t c = 0; c < n; ++c) {
      std::uint8_t packed[6];
      PackQuat(quats[blk * per][c].data(), packed);
      b.insert(b.end(), packed, packed + 6);
      UnpackQuat(packed, decoded[c].data());
    }
    for (std::uint32_t j = 1; j < per; ++j)
      for (std::uint32_t c = 0; c < n; ++c) {
        long levels = c < m ? 15 : 63;
        std::uint32_t v[4];
        for (int k = 0; k < 4; ++k) {
          float want = quats[blk * per + j][c][k] - decoded[c][k];
          v[k] = static_cast<std::uint32_t>(ClampL(std::lround((want - offset[c]) / step[c]), 0, levels));
          float d = static_cast<float>(v[k]) * step[c] + offset[c];
          decoded[c][k] += d;
        }
        if (c < m) {
          U16(nibble, (v[0] << 12) | (v[1] << 8) | (v[2] << 4) | v[3]);
        } else {
          // Each byte holds one 6-bit component above two bits of the fourth, highest pair first:
          // a fourth component of 54 (binary 110110) is spread as 3, 1, 2.
          U8(wide, (v[0] << 2) | (v[3] >> 4));
          U8(wide, (v[1] << 2) | ((v[3] >> 2) & 3));
          U8(wide, (v[2] << 2) | (v[3] & 3));
        }
      }
  }
  // Base quaternions are written block by block above; deltas follow them.
  b.insert(b.end(), nibble.begin(), nibble.end());
  b.insert(b.end(), wide.begin(), wide.end());
  return b;
}

Bytes ConstF1(const std::vector<float>& values) {
  Bytes b;
  U32(b, 0);
  U16(b, static_cast<std::uint32_t>(values.size()));
  U16(b, 0);
  for (float v : values) F32(b, v);
  return b;
}

Bytes ConstQ(const std::vector<std::array<float, 4>>& quats) {
  Bytes b;
  U32(b, 0);
  U16(b, static_cast<std::uint32_t>(quats.size()));
  U16(b, 0);
  for (const auto& q : quats) {
    std::uint8_t packed[6];
    PackQuat(q.data(), packed);
    b.insert(b.end(), packed, packed + 6);
  }
  return b;
}

// x and z must have the same length, since x alone sets the stored count and the loop. The facings
// follow in a block of their own and should match that count.
Bytes Root(float sampleRate, float positionScale, const std::vector<float>& x, const std::vector<float>& z,
           const std::vector<float>& facingTurns) {
  Bytes b(12, 0);
  F32(b, sampleRate);
  F32(b, positionScale);
  U16(b, static_cast<std::uint32_t>(x.size()));
  U16(b, 0);
  for (std::size_t i = 0; i < x.size(); ++i) {
    // Positions are signed 16-bit multiples of the scale and are clamped at the ends. At scale
    // 0.01, -1.5 becomes -150, stored as 65386.
    U16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(ClampL(std::lround(x[i] / positionScale), -32768, 32767))));
    U16(b, static_cast<std::uint32_t>(static_cast<std::uint16_t>(ClampL(std::lround(z[i] / positionScale), -32768, 32767))));
  }
  for (float f : facingTurns) {
    // Subtracting the floor drops whole turns and also works for negative facings: 1.12 becomes
    // 0.12 and -0.25 becomes 0.75.
    double t = f - std::floor(f);
    U16(b, static_cast<std::uint32_t>(ClampL(std::lround(t * 65535.0), 0, 65535)));
  }
  return b;
}

// Event types go into a table and events into one bit stream with no padding between keys. An
// event's type must be a valid index into types and fit in typeIndexBits.
Bytes Events(const std::vector<EventType>& types, std::uint16_t typeIndexBits,
             const std::vector<std::vector<Event>>& events) {
  std::vector<bool> bits;
  auto put = [&](std::uint32_t v, std::uint32_t w) {
    // Highest bit first, matching the 0x80 >> (i % 8) packing at the end.
    for (std::uint32_t i = w; i-- > 0;) bits.push_back((v >> i) & 1);
  };
  // Bit offsets with one entry more than there are keys: key k spans bounds[k] to bounds[k + 1],
  // and an empty key has two equal bounds. They are 16-bit, so the stream must stay below 65536
  // bits.
  std::vector<std::uint16_t> bounds{0};
  for (const auto& key : events) {
    for (const Event& e : key) {
      put(e.type, typeIndexBits);
      const EventType& t = types[e.type];
      std::uint32_t count = t.countCode >= 1 && t.countCode <= 6 ? t.countCode : 0;
      // Parameters the event lacks are written as zero, because a reader counts bits by the type
      // alone.
      for (std::uint32_t p = 0; p < count; ++p) put(p < e.params.size() ? e.params[p] : 0, t.widths[p]);
    }
    bounds.push_back(static_cast<std::uint16_t>(bits.size()));
  }
  Bytes b;
  U16(b, static_cast<std::uint32_t>(types.size()));
  U16(b, typeIndexBits);
  U16(b, static_cast<std::uint32_t>(bounds.size()));
  U16(b, 0);
  for (const EventType& t : types) {
    U16(b, static_cast<std::uint16_t>(t.typeCode));
    // The id takes 13 bits and the count code the top three: id 4000 with code 3 gives 28576.
    U16(b, (t.id & 0x1FFFu) | (std::uint32_t{t.countCode} << 13));
    std::uint32_t widths = 0;
    // Five bits per width, so six widths use 30 of the 32 bits. Widths 4 and 9 give 4 + 9 * 32 =
    // 292.
    for (std::size_t p = 0; p < t.widths.size() && p < 6; ++p) widths |= std::uint32_t{t.widths[p]} << (5 * p);
    U32(b, widths);
  }
  for (std::uint16_t v : bounds) U16(b, v);
  std::size_t start = b.size();
  // Rounds up to whole bytes, so 76 bits take 10; the unused low bits of the last byte stay zero.
  b.resize(start + (bits.size() + 7) / 8, 0);
  for (std::size_t i = 0; i < bits.size(); ++i)
    if (bits[i]) b[start + i / 8] |= static_cast<std::uint8_t>(0x80 >> (i % 8));
  return b;
}

}  // namespace trackenc
