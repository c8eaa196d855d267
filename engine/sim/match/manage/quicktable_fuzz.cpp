// Fuzzes the quick-result table decoding: any bytes give a table whose signs
// are -1, 0 or +1 and whose leaf weights are not negative.
#include <cstdint>
#include <cstdlib>

#include "engine/sim/match/manage/quickresult.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  OrbaSimEngine::SimTable t;
  OrbaSimEngine::DecodeTable(data, size, &t);
  // A word of the file was read.
  if (t.a[0][0] != 0) FuzzReached();
  for (const auto& rec : t.a)
    if (rec[9] < -1 || rec[9] > 1) std::abort();
  for (const auto& rec : t.b)
    for (int j = 0; j < 64; ++j)
      if (rec[j] < 0) std::abort();
  return 0;
}
