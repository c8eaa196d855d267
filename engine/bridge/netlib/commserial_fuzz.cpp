// The serial transport's frame finder, from random bytes: every frame it
// reports lies inside the buffer, fits the payload limit and checks out;
// what it consumes never passes the end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/bridge/netlib/commserial.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int maxPayload = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);  // an exact-size copy: overreads show
  int at = 0;
  while (at < int(bytes.size())) {
    int consumed = 0;
    const int start = CommSerialFindFrame(bytes.data() + at, int(bytes.size()) - at, maxPayload, &consumed);
    if (consumed < 0 || at + consumed > int(bytes.size())) __builtin_trap();
    if (start < 0) break;
    FuzzReached();
    const std::uint8_t* p = bytes.data() + at + start;
    const int length = p[2];
    if (length > maxPayload || start + length + 16 != consumed) __builtin_trap();
    if (CommSerialChecksum(p + 4, length + 8) != std::uint16_t(p[length + 12] | p[length + 13] << 8)) __builtin_trap();
    at += consumed;
  }
  return 0;
}
