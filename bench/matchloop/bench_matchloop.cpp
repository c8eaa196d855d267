// The match loop's tick with the stand-in players against real time: a
// match plays 50 ticks a second, so "x_realtime" is how many matches one
// core could keep running. The state hash of a tick is measured beside it.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/statehash.h"

namespace {

constexpr double kRealTimeTicksPerSecond = 50.0;

struct Engine {
  Engine() {
    MATCH_setProvider(&provider);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  }
  HeadlessSettings settings{360};
  SampleTeamProvider provider;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// Ticks of whole matches, period starts included; a new match starts
// whenever one ends (outside the timing).
void BM_SpineTick(benchmark::State& state) {
  TheEngine();
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 1);
  for (auto _ : state) {
    if (!run.Step()) {
      state.PauseTiming();
      run.Finish();
      run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 1);
      state.ResumeTiming();
    }
  }
  run.Finish();
  state.counters["ticks_per_s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_realtime"] =
      benchmark::Counter(double(state.iterations()) / kRealTimeTicksPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SpineTick);

void BM_StateHash(benchmark::State& state) {
  TheEngine();
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 1);
  for (int i = 0; i < 100; ++i) run.Step();
  for (auto _ : state) benchmark::DoNotOptimize(GAME_stateHash());
  run.Finish();
}
BENCHMARK(BM_StateHash);

}  // namespace
