// Takes arbitrary bytes as a set-play definition stream, as a set-play
// index and as a set-play archive (packed whole or not): every count,
// float and packed header that lies must be survived.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/sim/ai/setplays.h"
#include "engine/sim/match/pitch.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool pitch = [] {
    PITCH_setup(3360, 5040, 0, 0);
    return true;
  }();
  (void)pitch;
  static std::vector<unsigned char> arena;
  if (SETPLAY_parseDefinition(data, size, &arena)) FuzzReached();
  // The bytes as an index over themselves as the archive.
  SetPlayCatalogue catalogue;
  if (catalogue.Load(data, size, data, size) && (FuzzReached(), true))
    for (std::int32_t type = 0; type < kSetPlayTypes; ++type)
      for (std::int32_t routine = 0; routine < 4; ++routine)
        for (std::int32_t location = 0; location < 4; ++location) catalogue.Find(type * 65536 + routine, location);
  // A good index over the bytes as the archive.
  const std::int32_t index[] = {2, 0, 3, 0, 1, 2, 5};
  catalogue.Load(index, sizeof index, data, size);
  catalogue.Find(3, 0);
  catalogue.Find(65536 + 2, 5);
  return 0;
}
