// The adaptive PCM block decoder: the prediction in single precision, in
// the format's order of additions.
#include "engine/audio/format/adpcmblock.h"

#include <array>

namespace {
constexpr float kK0[4] = {0.0f, 0.9375f, 1.796875f, 1.53125f};
constexpr float kK1[4] = {0.0f, 0.0f, -0.8125f, -0.859375f};
// Code n (sign-extended) shifted left by 12 - s; rows 13..15 are 0.
const std::array<std::array<float, 16>, 16> kShifted = [] {
  std::array<std::array<float, 16>, 16> t{};
  for (int s = 0; s <= 12; ++s)
    for (int c = 0; c < 16; ++c) t[std::size_t(s)][std::size_t(c)] = float((c < 8 ? c : c - 16) * (1 << (12 - s)));
  return t;
}();
float Be16(const std::uint8_t* p) { return float(std::int16_t(std::uint16_t(p[0] << 8 | p[1]))); }
}  // namespace

int AdpcmDecodeBlock(const std::uint8_t* b, std::size_t room, AdpcmHistory& history, float* out,
                     std::uint32_t& dataErrors) {
  if (room == 0) return 0;
  if (b[0] == kAdpcmRawMark) {
    if (room < std::size_t(kAdpcmRawBlockBytes)) return 0;
    history.h1 = Be16(b + 1);
    history.h2 = Be16(b + 3);
    for (int i = 0; i < kAdpcmBlockSamples; ++i) out[i] = Be16(b + 5 + 2 * i);
    return kAdpcmRawBlockBytes;
  }
  if (room < std::size_t(kAdpcmBlockBytes)) return 0;
  unsigned p = b[0] >> 4;
  if (p > 3) {
    ++dataErrors;
    p = 0;
  }
  const float k0 = kK0[p], k1 = kK1[p];
  const auto& values = kShifted[b[0] & 15];
  float h1 = history.h1, h2 = history.h2;
  for (int i = 0; i < kAdpcmBlockSamples; ++i) {
    const std::uint8_t byte = b[1 + i / 2];
    const unsigned code = (i & 1) ? byte & 15u : byte >> 4;
    // Prediction first, then the code: the order of the additions is part
    // of the format's exact output (no contraction, see the build flags).
    const float y = (k0 * h1 + k1 * h2) + values[code];
    out[i] = y;
    h2 = h1;
    h1 = y;
  }
  history = {h1, h2};
  return kAdpcmBlockBytes;
}

