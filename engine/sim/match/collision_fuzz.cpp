// Parses arbitrary bytes as a stadium collision file.
#include <cstddef>
#include <cstdint>

#include "engine/sim/match/pitch.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (PITCH_setup(3264, 5040, 0, 0), true);
  (void)ready;
  if (PITCH_parseCollision(data, size)) FuzzReached();
  return 0;
}
