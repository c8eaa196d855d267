// Stream chunks on arbitrary bytes: a memory image queued on a stream
// channel is parsed, played and ended without a read outside the image or
// the reader's ring, and without a hang. The input patches an image of
// three items (16-bit, adaptive and big-endian ones) or, after a first byte
// 0xFF, is the image itself.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/audio/chain_testing.h"
#include "engine/audio/decode.h"
#include "engine/audio/snd.h"
#include "engine/audio/stream.h"
#include "engine/audio/voice.h"
#include "tools/astbuild/astwriter.h"
#include "platform/testing/fuzzreach.h"

namespace {

std::vector<std::uint8_t> BaseImage() {
  std::vector<ast::Item> items(3);
  for (int k = 0; k < 3; ++k) {
    ast::Item& it = items[std::size_t(k)];
    it.wav.rate = k == 1 ? 22050 : 44100;
    it.wav.channels = k == 2 ? 2 : 1;
    for (int f = 0; f < 3000; ++f)
      for (int c = 0; c < it.wav.channels; ++c) it.wav.samples.push_back(std::int16_t(7000 * std::sin(f * 0.05 + c)));
    it.format = k == 1 ? SND_FMT_ADPCM : SND_FMT_PCM16;
    it.gstr = k == 2;
    it.chunkFrames = 700;
  }
  return ast::Write(items);
}

// The base image, made before the first input.
std::vector<std::uint8_t> g_base;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzChain();
  g_base = BaseImage();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  AudioChain& chain = FuzzChain();
  std::vector<std::uint64_t> memory;
  std::vector<std::uint8_t> image = FuzzImage(g_base, data, size);
  if (image.empty()) return 0;
  SndPlayParams p{};
  SND_initPlayParams(&p);
  const std::size_t bytes = Snd::STRM_memoryNeeded(4, 45) + (256 << 10);
  memory.assign(bytes / 8 + 2, 0);
  const int stream = Snd::STRM_create(&p, 4, 45, memory.data(), bytes, nullptr, false);
  if (stream < 0) __builtin_trap();
  Snd::STRM_queueMemory(stream, 0, image.data(), std::uint32_t(image.size()));
  // At most 1.2 s of output: the base image lasts about 0.3 s.
  for (int t = 0; t < 120; ++t) {
    Snd::STRM_service();
    chain.Engine().Render(441);
    Snd::StreamStatus st{};
    if (Snd::STRM_status(stream, &st) >= 0 && st.positionMs > 0) FuzzReached();
    if (Snd::STRM_status(stream, &st) >= 0 && st.items == 0) break;
  }
  Snd::STRM_destroy(stream);
  return 0;
}
