// Block by block: every predictor pair and shift is tried with the
// decoder's own arithmetic, and the one with the least squared error wins.
#include "tools/sndbank/adpcmencode.h"

#include <algorithm>
#include <cmath>

namespace {

// Entry p of both tables forms one pair: the prediction is kK0[p] times the previous sample plus
// kK1[p] times the one before it. Pair 0 predicts zero.
constexpr float kK0[4] = {0.0f, 0.9375f, 1.796875f, 1.53125f};
constexpr float kK1[4] = {0.0f, 0.0f, -0.8125f, -0.859375f};

// The squared error picks the best trial, and the largest single error decides whether the block
// is stored raw.
struct Trial {
  std::uint8_t codes[kAdpcmBlockSamples];
  double squared = 0;
  double largest = 0;
};

// The history is passed by value, so trials start from the same state and leave the encoder's own
// untouched.
Trial Try(const float* x, AdpcmHistory h, int p, int s) {
  Trial t;
  // The step runs from 4096 at shift 0 down to 1 at shift 12. Small steps are finer but reach less
  // far, since codes stop at -8 and 7.
  const float step = float(1 << (12 - s));
  for (int i = 0; i < kAdpcmBlockSamples; ++i) {
    const float predicted = kK0[p] * h.h1 + kK1[p] * h.h2;
    const int code = int(std::clamp<long>(std::lround((x[i] - predicted) / step), -8, 7));
    const float y = predicted + float(code) * step;
    // Keeps the low four bits of the signed code: -3 becomes 13.
    t.codes[i] = std::uint8_t(code & 15);
    const double e = double(y) - x[i];
    t.squared += e * e;
    t.largest = std::max(t.largest, std::fabs(e));
    // h2 must take the old h1 before it is replaced. The rebuilt sample goes in, not the input, so
    // that errors carry on as they do in decoding.
    h.h2 = h.h1;
    h.h1 = y;
  }
  return t;
}

void PutBe16(std::vector<std::uint8_t>& out, int v) {
  out.push_back(std::uint8_t(std::uint16_t(v) >> 8));
  out.push_back(std::uint8_t(v));
}

}  // namespace

void AdpcmEncoder::Encode(const std::int16_t* pcm, std::size_t count, std::vector<std::uint8_t>& out,
                          std::vector<float>* decoded) {
  for (std::size_t at = 0; at < count; at += kAdpcmBlockSamples) {
    float x[kAdpcmBlockSamples] = {};
    for (int i = 0; i < kAdpcmBlockSamples && at + std::size_t(i) < count; ++i) x[i] = pcm[at + std::size_t(i)];
    Trial best;
    int bestP = 0, bestS = 0;
    // A sum of squares is never negative, so -1 marks that no trial has been kept yet.
    best.squared = -1;
    for (int p = 0; p < 4; ++p)
      for (int s = 0; s <= 12; ++s) {
        Trial t = Try(x, history, p, s);
        // On a tie the earlier trial stays, so the lower pair wins, then the lower shift.
        if (best.squared < 0 || t.squared < best.squared) {
          best = t;
          bestP = p;
          bestS = s;
        }
      }
    // The vector may already hold earlier blocks, and decoding below must begin at this one.
    const std::size_t start = out.size();
    if (rawAboveError > 0 && best.largest > rawAboveError) {
      out.push_back(kAdpcmRawMark);
      // The last two samples go first, newest in front, then all 28: 1 + 4 + 56 = 61 bytes.
      PutBe16(out, int(x[kAdpcmBlockSamples - 1]));
      PutBe16(out, int(x[kAdpcmBlockSamples - 2]));
      for (float v : x) PutBe16(out, int(v));
    } else {
      // Pair 2 with shift 5 gives 0x25. In the 14 bytes after it, the earlier sample of two has
      // the high half.
      out.push_back(std::uint8_t(bestP << 4 | bestS));
      for (int i = 0; i < kAdpcmBlockSamples; i += 2) out.push_back(std::uint8_t(best.codes[i] << 4 | best.codes[i + 1]));
    }
    // The history goes on from what the decoder itself makes of the block.
    float y[kAdpcmBlockSamples];
    std::uint32_t errors = 0;
    AdpcmDecodeBlock(out.data() + start, out.size() - start, history, y, errors);
    // Whole blocks are appended, padding included: 30 input samples give 56 decoded ones.
    if (decoded) decoded->insert(decoded->end(), y, y + kAdpcmBlockSamples);
  }
}
