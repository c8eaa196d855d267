// GST levels from shape files: decoding any bytes of any size stays inside
// the level and the index buffer.
#include "engine/render/images/gst.h"

#include <cstddef>
#include <cstdint>
#include <vector>
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  int type = data[0] & 15, width = data[1] % 64 + 1, height = data[2] % 64 + 1;
  bool tile = data[3] & 1;
  std::vector<std::uint8_t> level(data + 4, data + size);
  std::vector<std::uint8_t> out(std::size_t(width) * height);
  GW::Gst::GstDecodeIndices(out.data(), level.data(), level.size(), type, width, height, tile);
  // An index came out of the level's bytes.
  for (std::uint8_t i : out)
    if (i != 0) {
      FuzzReached();
      break;
    }
  return 0;
}
