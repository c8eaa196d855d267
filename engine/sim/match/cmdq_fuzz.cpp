// Replays arbitrary bytes as a recorded command stream.
#include <cstddef>
#include <cstdint>

#include "engine/sim/match/cmdq.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMDQ_allocate();
  CMDQ_setup();
  if (CMDQ_replay(data, size) > 0) FuzzReached();
  CMDQ_push(kCmdTick, nullptr, 0);
  return 0;
}
