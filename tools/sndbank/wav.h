#pragma once
// Reads 8- and 16-bit PCM WAV files (1 to 6 channels) into 16-bit samples.
#include <cstdint>
#include <string>
#include <vector>

struct WavData {
  int channels = 0;
  int rate = 0;
  std::vector<std::int16_t> samples;  // interleaved
  int Frames() const { return channels ? int(samples.size() / std::size_t(channels)) : 0; }
};

// False with `error` set when the bytes are not such a file; every chunk
// size is checked against the bytes.
bool ParseWav(const std::vector<std::uint8_t>& bytes, WavData& out, std::string& error);
