// The mixer thread against the 10 ms it is meant to keep: a real-time run
// on SDL's output (the dummy driver unless SDL_AUDIODRIVER says otherwise)
// for OB2_AUDIO_CADENCE_SECONDS (60 unless set), with the mean and the
// longest gap between passes as ratios of 10 ms and the underruns counted;
// and the processor time of one 10 ms tick of stereo mixing as a ratio of
// the 10 ms it stands for.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/dsout.h"
#include "engine/audio/snd.h"
#include "engine/audio/snd_testing.h"
#include "platform/audio_out/ringout.h"

namespace {

void BM_MixerCadence(benchmark::State& state) {
  const char* env = std::getenv("OB2_AUDIO_CADENCE_SECONDS");
  const double seconds = env ? std::atof(env) : 60.0;
  if (!std::getenv("SDL_AUDIODRIVER")) setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (auto _ : state) {
    EngineRun run;
    if (!run.Start(platform::RingOutBackend::Sdl, {}, 2, 44100, false)) {
      state.SkipWithError("no output device");
      return;
    }
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const DsoutState& s = DSOUT_state();
    const double passes = double(s.passes);
    state.counters["passes"] = passes;
    state.counters["underruns"] = double(s.underruns);
    state.counters["mean_gap_vs_10ms"] = passes > 1 ? s.gapTotalMs / (passes - 1) / 10.0 : 0.0;
    state.counters["longest_gap_vs_10ms"] = s.longestGapMs / 10.0;
    state.counters["write_ahead_ms"] = s.writeAheadMs + s.jitterMs;
  }
}
BENCHMARK(BM_MixerCadence)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_TickOfStereoMixing(benchmark::State& state) {
  EngineRun run;
  if (!run.Start(platform::RingOutBackend::Null, {}, 2, 44100, true)) {
    state.SkipWithError("engine did not start");
    return;
  }
  std::vector<std::int16_t> out(441 * 2);
  for (auto _ : state) {
    MIX_renderFrames(out.data(), 441);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["tick_vs_10ms"] =
      benchmark::Counter(double(state.iterations()) / 100.0, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickOfStereoMixing);

}  // namespace
