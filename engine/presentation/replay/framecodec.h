#pragma once
// The highlight ring's frame codec: the difference between two packed
// snapshots of 977 words as prefix-coded symbols with their value bytes.
// A frame: u16 length L, u16 code-stream offset C, value bytes from 4, the
// code stream from C (most significant bit first, padded to an even
// length), and L again in its last two bytes for walking backwards.
#include <cstddef>
#include <cstdint>

inline constexpr int REPLAY_packedWords = 977;
inline constexpr int REPLAY_maxFrameBytes = 4519;

// Writes the frame into out (at least REPLAY_maxFrameBytes) and returns its
// length.
int REPLAY_encodeFrame(const std::uint32_t* previous, const std::uint32_t* current, std::uint8_t* out);
// Applies the frame to words, forwards (adding the differences) or
// backwards (subtracting them). A frame that is inconsistent in any way
// (lengths, offsets, back link, a code or value running past its part, a
// run past the last word) is refused and words are left unchanged.
bool REPLAY_decodeFrame(const std::uint8_t* frame, std::size_t available, std::uint32_t* words, bool backwards);

// The symbols, for tests: 0 one unchanged word, 1 a run of 4..255, 2..8 the
// difference classes.
struct ReplaySymbolCount {
  int counts[9];
  int runs[8];  // the first eight run lengths
  int runCount;
};
bool REPLAY_countSymbols(const std::uint8_t* frame, std::size_t available, ReplaySymbolCount* out);
