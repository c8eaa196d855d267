// Fuzzes the presentation's readers of outside bytes: the crowd intensity
// file and the replay event history a saved highlight carries.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/replaylibrary.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (Choreo::LoadIntensity(reinterpret_cast<const char*>(data), size)) FuzzReached();
  for (int r = 0; r < 7; ++r)
    for (int c = 0; c < 9; ++c)
      if (Choreo::Crowd::IntensityAt(r, c) > 9) __builtin_trap();
  std::uint8_t image[812] = {};
  std::memcpy(image, data, size < sizeof image ? size : sizeof image);
  ReplayEventHistory h;
  if (h.Read(image)) {
    if (h.count > 0) FuzzReached();
    // A history read back can be walked, filtered and added to.
    h.FindNewest(~0u);
    h.FindOldest(~0u);
    ReplayEventHistory out;
    h.Filter(0, 0xFFFFFFFFu, &out);
    h.Filter(2, 0xFFFFFFFFu, &out);
    ReplayEvent e;
    h.Add(e);
    h.AddKind(3);
  }
  return 0;
}
