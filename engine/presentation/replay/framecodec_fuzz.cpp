// Fuzzes the highlight frame decoder: any bytes, forwards and backwards.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/presentation/replay/framecodec.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t words[REPLAY_packedWords] = {};
  REPLAY_decodeFrame(data, size, words, false);
  REPLAY_decodeFrame(data, size, words, true);
  ReplaySymbolCount c;
  REPLAY_countSymbols(data, size, &c);
  return 0;
}
