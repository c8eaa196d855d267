#pragma once
// An engine run by hand (no thread) that mixes its own voices to memory or
// through the file output into a WAV: for offline rendering, tests and
// benchmarks. Its clock stands still but for the passes it runs, so the
// same calls give the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "platform/audio_out/ringout.h"

struct OfflineOptions {
  int channels = 2;  // 6 = five and the low-frequency one
  int rate = 44100;
  int voices = 32;
  int stealEqualPriority = 1;
  int resamplerQuality = 25;
  std::int32_t randomSeed = 0;
  std::string wav;  // empty: render to memory only
  std::size_t heapBytes = 1 << 20;
};

class OfflineEngine {
 public:
  bool Start(const OfflineOptions& o) {
    options_ = o;
    mixed_ = 0;
    platform::RingOutSelect(o.wav.empty() ? platform::RingOutBackend::Null : platform::RingOutBackend::WavFile, o.wav);
    DSOUT_setManualPassesForTesting(true);
    clock_ = 0;
    DSOUT_setClockForTesting(&Clock);
    // The device is probed once, on the back end chosen above.
    SND_setRandomSeed(o.randomSeed);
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
  ~OfflineEngine() {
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
  // Runs the output for one pass of 10 ms, the file then playing 10 ms:
  // the WAV holds the mix from its first frame. Answers the frames mixed
  // so far (the output writes ahead of what the file has played).
  std::uint64_t Pass() {
    const std::uint32_t before = DSOUT_state().lastWriteFrame;
    DSOUT_pass();
    const std::uint32_t after = DSOUT_state().lastWriteFrame, ring = DSOUT_state().ringFrames;
    mixed_ += after >= before ? after - before : after + ring - before;
    DSOUT_deviceForTesting()->StepForTesting(std::uint32_t(options_.rate / 100));
    clock_ += 10;
    return mixed_;
  }
  std::uint64_t Mixed() const { return mixed_; }

 private:
  static double Clock() { return clock_; }
  static inline double clock_ = 0;
  struct alignas(16) Chunk {
    std::uint8_t b[16];
  };
  std::vector<Chunk> heap_;
  OfflineOptions options_;
  std::uint64_t mixed_ = 0;
};
