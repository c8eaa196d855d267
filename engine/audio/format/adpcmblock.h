#pragma once
// The 4-bit adaptive PCM block: 15 bytes for 28 samples of one channel
// (predictor and shift, then the codes, high nibble first), or 61 bytes
// after the mark 0xEE (two history values and 28 samples, big-endian).
#include <cstddef>
#include <cstdint>

constexpr int kAdpcmBlockSamples = 28;
constexpr int kAdpcmBlockBytes = 15;
constexpr int kAdpcmRawBlockBytes = 61;
constexpr std::uint8_t kAdpcmRawMark = 0xEE;

struct AdpcmHistory {
  float h1, h2;  // the last sample and the one before
};
// Decodes the block at `block` (at most `room` bytes are read) into 28
// samples. Returns the block's size in bytes, or 0 when it does not fit in
// `room`. A predictor nibble above 3 decodes with pair 0 and adds one to
// `dataErrors`.
int AdpcmDecodeBlock(const std::uint8_t* block, std::size_t room, AdpcmHistory& history, float* out,
                     std::uint32_t& dataErrors);

