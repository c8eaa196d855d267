// Every decoder, in every mode, on any bytes (and the tempo stage over
// them): pulls stay inside the data, end, or go on without reading out of
// bounds; a streamed decoder takes any buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/snd.h"
#include "engine/audio/tempo.h"
#include "platform/testing/fuzzreach.h"

namespace {
struct alignas(16) Chunk {
  std::uint8_t b[16];
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in, std::size_t size) {
  static std::vector<Chunk> heap(1 << 16);
  SND_initHeap(heap.data(), heap.size() * sizeof(Chunk));
  if (size < 8) return 0;
  static const int kFormats[] = {SND_FMT_PCM8, SND_FMT_PCM16, SND_FMT_ADPCM, SND_FMT_SPEECH, SND_FMT_SPEECH_WIDE};
  const int format = kFormats[in[0] % 5];
  const int mode = (in[0] / 5) % 3;
  const bool tempo = in[0] >= 128;
  const int option = in[1] & 3;
  const std::int32_t length = 1 + (in[2] | in[3] << 8);
  const std::int32_t loopStart = (in[4] | in[5] << 8) % length;
  const std::int32_t loopEnd = loopStart + (in[6] | in[7] << 8) % (length - loopStart);
  // Copies of exactly their length, so reads past them are caught.
  const std::size_t half = (size - 8) / 2;
  std::vector<std::uint8_t> data(in + 8, in + 8 + half), data2(in + 8 + half, in + size);
  SndStreamQueue queue;
  SND_streamQueueInit(&queue);
  std::vector<std::vector<std::uint8_t>> buffers;
  SndDecoderArgs a{};
  a.data = data.data();
  a.dataEnd = data.data() + data.size();
  a.data2 = data2.data();
  a.data2End = data2.data() + data2.size();
  a.channels = 1 + in[1] % 3;
  a.length = mode == SND_MODE_STREAM ? 0 : length;
  a.loopStart = mode == SND_MODE_LOOP ? loopStart : -1;
  a.loopEnd = mode == SND_MODE_LOOP ? std::max(loopEnd, 1) : -1;
  a.sixteenBit = format != SND_FMT_PCM8;
  a.option = option;
  a.stream = &queue;
  if (mode == SND_MODE_STREAM) {
    // The input cut into up to eight buffers at the bytes' own say.
    std::size_t at = 0;
    for (int i = 0; i < SndStreamQueue::kCapacity && at < size - 8; ++i) {
      const std::size_t n = std::min<std::size_t>(size - 8 - at, 1 + in[8 + at] * 4u);
      buffers.emplace_back(in + 8 + at, in + 8 + at + n);
      at += n;
    }
    for (std::size_t i = 0; i < buffers.size(); ++i)
      SND_streamQueuePush(&queue, buffers[i].data(), std::uint32_t(buffers[i].size()), i > 0 && (in[1] & 4));
  }
  SndStage* decoder = SND_createDecoder(format, a);
  if (!decoder) return 0;
  FuzzReached();
  SndStage* head = decoder;
  if (tempo && !data2.empty()) {
    if (SndStage* t = SND_createTempoStage(data2.data(), std::uint32_t(data2.size()), 2048 + (in[1] << 5))) {
      t->next = decoder;
      head = t;
    }
  }
  float out[256];
  int total = 0;
  for (int pull = 0; pull < 400 && total < 40000; ++pull) {
    const int n = 1 + (pull * 37 + in[pull % size]) % 256;
    const int r = head->pull(head, out, n);
    if (r < 0) break;
    total += std::max(r, 1);
  }
  if (head != decoder) head->destroy(head);
  decoder->destroy(decoder);
  SND_initHeap(nullptr, 0);
  return 0;
}
