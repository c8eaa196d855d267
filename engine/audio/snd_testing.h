#pragma once
// For tests and benchmarks of the audio engine: a test signal fed through
// the voice-mix seam, and an engine run on a chosen output back end.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "platform/audio_out/ringout.h"

// Frame n, channel c of the signal, in 16-bit units: a saw that overshoots
// both ends of the 16-bit range (so clamping shows), with exact halves on
// every fourth frame (so the rounding of ties shows). Every value is exact
// in float, so another program can compute the same.
inline float TestSignal(std::uint64_t n, int c) {
  const auto v = std::int64_t((n * 7919 + std::uint64_t(c) * 104729) % 80001) - 40000;
  return float(v) + (n % 4 == 1 ? 0.5f : 0.0f);
}

// The Python twin of TestSignal and of the 16-bit conversion.
inline const char* TestSignalPython() {
  return "import struct, sys\n"
         "frames, channels, out = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]\n"
         "b = bytearray()\n"
         "for n in range(frames):\n"
         "    for c in range(channels):\n"
         "        v = ((n * 7919 + c * 104729) % 80001) - 40000 + (0.5 if n % 4 == 1 else 0.0)\n"
         "        b += struct.pack('<h', min(max(round(v), -32768), 32767))\n"
         "open(out, 'wb').write(b)\n";
}

struct SignalSource {
  std::uint64_t next = 0;
  static void Mix(float* out, int frames, int channels, void* user) {
    auto* self = static_cast<SignalSource*>(user);
    for (int f = 0; f < frames; ++f, ++self->next)
      for (int c = 0; c < channels; ++c) out[f * channels + c] += TestSignal(self->next, c);
  }
};

// Starts the engine on `backend` with `channels` output channels (6 meaning
// five and the low-frequency one) at `rate`, on a heap of its own.
class EngineRun {
 public:
  bool Start(platform::RingOutBackend backend, const std::string& wav, int channels, int rate, bool manual,
             std::size_t heapBytes = 262144) {
    platform::RingOutSelect(backend, wav);
    DSOUT_setManualPassesForTesting(manual);
    SndConfig c{};
    if (SND_getConfig(&c) < 0) return false;
    c.outputChannels = std::uint8_t(channels);
    c.lfe = 0;
    c.mixRate = std::uint16_t(rate);
    c.minRate = 8000;
    SND_setConfig(&c);
    SND_setVoiceSeam({&SignalSource::Mix, nullptr, nullptr, &source});
    heap_.assign(heapBytes / 16 + 1, {});
    return SND_startOnHeap(heap_.data(), heapBytes) == 0 && SND_isRunning();
  }
  ~EngineRun() {
    SND_shutdown();
    SND_setVoiceSeam({});
    DSOUT_setManualPassesForTesting(false);
    DSOUT_setClockForTesting(nullptr);
    platform::RingOutSelect(platform::RingOutBackend::Null);
  }
  SignalSource source;

 private:
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> heap_;
};
