// Parses arbitrary bytes as a stadium collision file.
#include <cstddef>
#include <cstdint>

#include "engine/sim/match/pitch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static bool ready = (PITCH_setup(3264, 5040, 0, 0), true);
  (void)ready;
  PITCH_parseCollision(data, size);
  return 0;
}
