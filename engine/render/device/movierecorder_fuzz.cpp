// Fuzzes the movie recorder's WAV reading: any bytes are refused or give a
// format and a sample range inside the image, in both forms.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/render/device/movierecorder.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (bool strict : {false, true}) {
    MovieWav w;
    if (!MOVIE_readWav(data, size, strict, &w)) continue;
    FuzzReached();
    if (w.channels <= 0 || (w.bits != 8 && w.bits != 16) || w.rate <= 0) std::abort();
    if (w.data < data || w.length < 0 || std::size_t(w.data - data) + std::size_t(w.length) > size) std::abort();
    volatile std::uint8_t sum = 0;
    for (std::int32_t i = 0; i < w.length; ++i) sum = std::uint8_t(sum + w.data[i]);
  }
  return 0;
}
