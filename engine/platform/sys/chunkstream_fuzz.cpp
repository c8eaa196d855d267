// Chunked images of any bytes through a small ring: every chunk handed out
// lies inside the ring and is read whole; holding, cancelling and flushing
// as the first bytes say never wedges the stream.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "engine/platform/sys/chunkstream.h"
#include "platform/testing/fuzzreach.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  // The requested size runs from 6144 to 8135, and the top three bits add 0 to 7 so it need not be
  // a multiple of 8: 0x21 gives 6144 + 64 + 1 = 6209.
  const std::uint32_t ring = 6144 + 64 * std::uint32_t(data[0] & 31) + (data[0] >> 5);
  const int hold = data[1] & 7;
  const std::uint32_t stopId = data[2] & 1 ? 0x53544F50 : 0;
  const std::uint8_t actions = data[3];
  const std::vector<std::uint8_t> image(data + 4, data + size);

  const std::size_t blockSize = STRM_overhead(4, 2, 2) + ring;
  auto* block = new (std::align_val_t(64)) std::uint8_t[blockSize];
  STRM_CHANNEL* one = STRM_create(4, 2, 2, block, blockSize);
  if (!one) std::abort();
  STRM_CHANNEL* two = STRM_channel(one, 2);
  STRM_setroute(one, 0, 1, 1, 2);  // odd ids to channel 2
  STRM_setwatermark(one, 4096);
  // Asked of the stream, since alignment slack in the overhead can make the real ring larger than
  // `ring`.
  const std::uint8_t* ringStart = block + blockSize - STRM_buffersize(one);
  const std::uint8_t* ringEnd = block + blockSize;

  const std::uint32_t length = std::uint32_t(image.size());
  std::uint32_t ids[3] = {};
  // An empty image queues nothing: a length of 0 would ask for a walk to a stop chunk.
  for (int i = 0; i < 3 && length; ++i) ids[i] = STRM_queuememory(one, image.data(), length, stopId);

  std::vector<STRM_CHUNK*> held;
  for (int step = 0; step < 4096; ++step) {
    STRM_CHANNEL* channel = step & 1 ? two : one;
    STRM_CHUNK* c = STRM_getchunk(channel);
    if (!c) c = STRM_getchunk(channel == one ? two : one);
    // Both channels are empty, so the run ends unless a held chunk can be given back to make room.
    if (!c) {
      if (held.empty()) break;
      STRM_releasechunk(one, held.front());
      held.erase(held.begin());
      continue;
    }
    const auto* p = reinterpret_cast<const std::uint8_t*>(c);
    const std::uint32_t n = c->size & 0xFFFFFF;
    if (p < ringStart || n < 8 || p + n > ringEnd || (c->size >> 24) != 0) std::abort();
    FuzzReached();
    volatile std::uint8_t sum = 0;
    // The volatile sum keeps the compiler from dropping these reads.
    for (std::uint32_t k = 0; k < n; ++k) sum = std::uint8_t(sum + p[k]);
    held.push_back(c);
    // The actions need a chunk at exactly that step; a step that only released one has already
    // gone on to the next.
    if (step == 16 && (actions & 1)) STRM_cancel(one, ids[0]);
    if (step == 40 && (actions & 2)) STRM_cancel(one, ids[1]);
    if (step == 64 && (actions & 4)) {
      STRM_flush(one);
      // The flush has released the taken chunks too, so their pointers are forgotten here.
      held.clear();
    }
    while (int(held.size()) > hold) {
      STRM_releasechunk(one, held.front());
      held.erase(held.begin());
    }
  }
  for (STRM_CHUNK* c : held) STRM_releasechunk(one, c);
  // Everything is released by now, so a stall with no chunk left to take could not be ended by the
  // consumer.
  if (STRM_state(one) == STRM_STALLED && STRM_available(one) == 0 && STRM_available(two) == 0) std::abort();
  STRM_destroy(one);
  ::operator delete[](block, std::align_val_t(64));
  return 0;
}
