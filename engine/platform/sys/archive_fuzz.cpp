// Archive images from disk: lookups by index and by name over any bytes stay
// inside the image.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/platform/sys/archive.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The image gets its own heap block of exactly size bytes, so a memory checker can notice a read
  // past its end.
  std::vector<std::uint8_t> image(data, data + size);
  std::uint32_t count = ARCHIVE_count(image.data(), image.size());
  ARCHIVE_headerLength(image.data(), image.size());
  char name[64];
  // Going up to and including count also asks for one index past the last member.
  for (std::uint32_t i = 0; i < 64 && i <= count; ++i) {
    std::uint64_t length = 0;
    const std::uint8_t* p = ARCHIVE_memberByIndex(image.data(), image.size(), i, &length);
    if (p) {
      FuzzReached();
      volatile std::uint8_t sum = 0;
      // Summing each byte touches the whole reported range; volatile keeps the loop from being
      // optimized away.
      for (std::uint64_t k = 0; k < length; ++k) sum = std::uint8_t(sum + p[k]);
    }
    if (ARCHIVE_memberName(image.data(), image.size(), i, name, sizeof(name)))
      ARCHIVE_memberByName(image.data(), image.size(), name, &length);
  }
  ARCHIVE_memberByName(image.data(), image.size(), "data\\missing.txt", nullptr);
  return 0;
}
