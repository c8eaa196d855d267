#pragma once
// Writes chunked stream files (".ast"): per item a header chunk ("SCHl",
// a "PT" tag header or a "GSTR" header whose data words are big-endian),
// data chunks ("SCDl": frame count, one offset per channel, the channels'
// data one after the other) and an end chunk ("SCEl").
#include <cstdint>
#include <vector>

#include "tools/sndbank/wav.h"

namespace ast {

struct Item {
  WavData wav;
  int format = 8;  // 8 16-bit PCM, 9 8-bit PCM, 10 adaptive PCM (option 2)
  bool gstr = false;
  std::uint32_t chunkFrames = 2016;  // a multiple of 28
};

std::vector<std::uint8_t> Write(const std::vector<Item>& items);

}  // namespace ast
