// Packed data: any input decodes or fails without overrun; our encoder's
// output of the input decodes back to it.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/platform/sys/archive.h"
#include "tools/archive/archivewriter.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> in(data, data + size);
  std::uint32_t unpacked = PACK_unpackedSize(in.data(), in.size());
  if (unpacked <= (1u << 20)) {
    std::vector<std::uint8_t> out(unpacked);
    if (unpacked > 0 && PACK_unpack(in.data(), in.size(), out.data(), out.size()) > 0) FuzzReached();
  }
  auto packed = archivewriter::Pack(in);
  std::vector<std::uint8_t> back(size);
  std::size_t consumed = 0;
  std::uint32_t n = 0;
  if (!PACK_decode(back.data(), back.size(), packed.data(), packed.size(), &consumed, &n) || n != size ||
      consumed != packed.size() || (size && std::memcmp(back.data(), data, size) != 0))
    __builtin_trap();
  return 0;
}
