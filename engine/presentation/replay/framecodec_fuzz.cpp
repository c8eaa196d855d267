// Fuzzes the highlight frame decoder: any bytes, forwards and backwards.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/presentation/replay/framecodec.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::uint32_t words[REPLAY_packedWords] = {};
  if (REPLAY_decodeFrame(data, size, words, false)) FuzzReached();
  REPLAY_decodeFrame(data, size, words, true);
  ReplaySymbolCount c;
  REPLAY_countSymbols(data, size, &c);
  return 0;
}
