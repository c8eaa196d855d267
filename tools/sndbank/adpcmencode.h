#pragma once
// The bank builder's encoder of 16-bit PCM into the engine's 4-bit adaptive
// PCM: 15-byte blocks of 28 samples, each with the predictor pair and shift
// that reproduce it best, or a 61-byte raw block where none comes close.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/format/adpcmblock.h"

struct AdpcmEncoder {
  AdpcmHistory history{};  // the decoder's history after the blocks so far
  // A block whose best largest error is above this is stored raw; 0: never.
  int rawAboveError = 0;
  // Encodes `count` samples (the last block padded with zeros), appending
  // the blocks to `out` and, when given, the decoder's output to `decoded`.
  void Encode(const std::int16_t* pcm, std::size_t count, std::vector<std::uint8_t>& out,
              std::vector<float>* decoded = nullptr);
};
