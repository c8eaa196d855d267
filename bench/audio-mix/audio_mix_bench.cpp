// The cost of one 10 ms tick of the voice mixer with 32 voices (adaptive
// PCM at 22,050 Hz resampled to 44,100 Hz, half of them low-passed, stereo
// output) against the 1 ms it is meant to stay under, side by side with the
// time sox takes per 10 ms to mix the same 32 decoded sources and resample
// them with "rate -q". Counters: ms_per_tick for both, and the mixer's time
// as a ratio of sox's (mixer_vs_sox, run after the sox benchmark).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/decode.h"
#include "engine/audio/offline.h"
#include "engine/audio/voice.h"
#include "tools/sndbank/adpcmencode.h"

namespace {

constexpr int kVoices = 32;
constexpr int kRate = 22050;
constexpr int kSeconds = 4;

// Voice i: a chord tone with a little noise, so no two are alike.
std::vector<std::int16_t> SourcePcm(int i) {
  std::vector<std::int16_t> pcm(std::size_t(kRate) * kSeconds);
  std::uint32_t seed = 12345u + std::uint32_t(i);
  for (std::size_t n = 0; n < pcm.size(); ++n) {
    seed = seed * 1664525u + 1013904223u;
    const double tone = 6000.0 * std::sin(2 * 3.14159265358979 * (110.0 + 37.0 * i) * double(n) / kRate);
    pcm[n] = std::int16_t(tone + double(std::int32_t(seed >> 20) - 2048));
  }
  return pcm;
}

struct Sources {
  std::vector<std::vector<std::uint8_t>> adpcm;
  std::vector<std::vector<float>> decoded;
  Sources() {
    for (int i = 0; i < kVoices; ++i) {
      const std::vector<std::int16_t> pcm = SourcePcm(i);
      AdpcmEncoder encoder;
      adpcm.emplace_back();
      decoded.emplace_back();
      encoder.Encode(pcm.data(), pcm.size(), adpcm.back(), &decoded.back());
    }
  }
};
const Sources& TheSources() {
  static const Sources s;
  return s;
}

double g_soxMsPerTick = 0;

void BM_SoxMixAndRate(benchmark::State& state) {
  if (std::system("command -v sox >/dev/null") != 0) {
    state.SkipWithError("sox missing");
    return;
  }
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("ob2-audio-mix-bench-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::string inputs;
  for (int i = 0; i < kVoices; ++i) {
    const std::vector<float>& d = TheSources().decoded[i];
    std::ofstream raw(dir / (std::to_string(i) + ".raw"), std::ios::binary);
    for (float f : d) {
      const float c = f > 32767 ? 32767 : f < -32768 ? -32768 : f;
      const auto s = std::int16_t(std::lrint(c));
      raw.write(reinterpret_cast<const char*>(&s), 2);
    }
    inputs += " -t raw -r 22050 -e signed -b 16 -c 1 " + (dir / (std::to_string(i) + ".raw")).string();
  }
  const std::string command = "sox -D -m" + inputs + " -t raw -b 16 " + (dir / "out.raw").string() + " rate -q 44100";
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("sox failed");
      break;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    seconds += took.count();
    state.SetIterationTime(took.count());
  }
  fs::remove_all(dir);
  if (state.iterations()) {
    g_soxMsPerTick = seconds * 1000.0 / double(state.iterations()) / (kSeconds * 100.0);
    state.counters["ms_per_tick"] = g_soxMsPerTick;
  }
}
BENCHMARK(BM_SoxMixAndRate)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MixerTickOf32Voices(benchmark::State& state) {
  OfflineEngine engine;
  OfflineOptions o;
  o.voices = kVoices;
  if (!engine.Start(o)) {
    state.SkipWithError("engine did not start");
    return;
  }
  for (int i = 0; i < kVoices; ++i) {
    const std::vector<std::uint8_t>& data = TheSources().adpcm[i];
    SndDecoderArgs a{};
    a.data = data.data();
    a.dataEnd = data.data() + data.size();
    a.channels = 1;
    a.length = kRate * kSeconds;
    a.loopStart = 0;
    a.loopEnd = a.length - 1;
    a.sixteenBit = 1;
    a.cpuFeatures = SND_state().cpuFeatures;
    SndStage* decoder = SND_createDecoder(SND_FMT_ADPCM, a);
    SndPlayParams p;
    SND_initPlayParams(&p);
    p.panAngle = std::uint16_t(i * 2048);
    p.lowPass = i % 2 ? 4000 : 0xFFFF;
    if (!decoder || VOICE_playStage(decoder, kRate, a.length, a.loopEnd, p, 10) < 0) {
      state.SkipWithError("a voice did not start");
      return;
    }
  }
  std::vector<std::int16_t> out(441 * 2);
  for (auto _ : state) {
    MIX_renderFrames(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000; ++i) MIX_renderFrames(out.data(), 441);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / 1000;
  state.counters["ms_per_tick"] = ms;
  if (g_soxMsPerTick > 0) state.counters["mixer_vs_sox"] = ms / g_soxMsPerTick;
}
BENCHMARK(BM_MixerTickOf32Voices)->Unit(benchmark::kMicrosecond);

}  // namespace
