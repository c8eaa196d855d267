#pragma once
// For tests and benchmarks of the voices: an engine that mixes its own
// voices, rendered by hand (no thread), to memory or to a WAV file.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "platform/audio_out/ringout.h"

struct VoiceEngineOptions {
  int channels = 2;  // 6 = five and the low-frequency one
  int rate = 44100;
  int voices = 32;
  int stealEqualPriority = 1;
  int resamplerQuality = 25;
  std::string wav;  // empty: render to memory only
  std::size_t heapBytes = 1 << 20;
};

class VoiceEngine {
 public:
  bool Start(const VoiceEngineOptions& o) {
    options_ = o;
    platform::RingOutSelect(o.wav.empty() ? platform::RingOutBackend::Null : platform::RingOutBackend::WavFile, o.wav);
    DSOUT_setManualPassesForTesting(true);
    clock_ = 0;
    DSOUT_setClockForTesting(&Clock);
    SndConfig c{};
    if (SND_getConfig(&c) < 0) return false;
    c.outputChannels = std::uint8_t(o.channels);
    c.lfe = 0;
    c.mixRate = std::uint16_t(o.rate);
    c.minRate = 8000;
    c.voiceCount = std::uint8_t(o.voices);
    c.stealEqualPriority = std::uint8_t(o.stealEqualPriority);
    c.resamplerQuality = std::uint8_t(o.resamplerQuality);
    SND_setConfig(&c);
    SND_setVoiceSeam({});
    heap_.assign(o.heapBytes / 16 + 1, {});
    return SND_startOnHeap(heap_.data(), o.heapBytes) == 0 && SND_isRunning();
  }
  ~VoiceEngine() {
    SND_shutdown();
    DSOUT_setManualPassesForTesting(false);
    DSOUT_setClockForTesting(nullptr);
    platform::RingOutSelect(platform::RingOutBackend::Null);
  }
  // The next `frames` frames of the mix, interleaved in output order.
  std::vector<std::int16_t> Render(std::uint32_t frames) {
    std::vector<std::int16_t> out(std::size_t(frames) * std::size_t(SND_state().outputChannels));
    MIX_renderFrames(out.data(), frames);
    return out;
  }
  // Runs the output for `passes` passes of 10 ms, the file playing 441
  // frames after each: the WAV then holds the mix from its first frame.
  void Play(int passes) {
    for (int i = 0; i < passes; ++i) {
      DSOUT_pass();
      DSOUT_deviceForTesting()->StepForTesting(std::uint32_t(options_.rate / 100));
      clock_ += 10;
    }
  }

 private:
  static double Clock() { return clock_; }
  static inline double clock_ = 0;
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> heap_;
  VoiceEngineOptions options_;
};
