// The idle cost of the match loop: a loop with nothing to draw, paced by the
// real clock, against a loop that only sleeps 1 ms per pass. Both run for
// OB2_BENCH_LOOP_SECONDS (30 unless set); compare their CPU times, and the
// loop's ticks per second against 60.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include "engine/main/gameloop.h"
#include "engine/platform/settings/settings_testing.h"

namespace {

double RunSeconds() {
  const char* s = std::getenv("OB2_BENCH_LOOP_SECONDS");
  return s && std::atof(s) > 0 ? std::atof(s) : 30.0;
}

class IdleLoop : public Arch::GameLoop {
 public:
  IdleLoop(double seconds)
      : GameLoop(MAIN_readTimingConfig()),
        end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t(seconds * 1000))) {}
  bool IsDone() override { return std::chrono::steady_clock::now() >= end_; }
  void Render() override {}

 private:
  std::chrono::steady_clock::time_point end_;
};

void BM_MatchLoopIdle(benchmark::State& state) {
  TestSettingsStore settings;
  const double seconds = RunSeconds();
  int ticks = 0;
  for (auto _ : state) {
    IdleLoop loop(seconds);
    loop.Run();
    ticks = loop.totalTicks;
  }
  state.counters["ticks_per_second"] = double(ticks) / seconds;
}
BENCHMARK(BM_MatchLoopIdle)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_SleepOneMillisecondLoop(benchmark::State& state) {
  const double seconds = RunSeconds();
  for (auto _ : state) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::int64_t(seconds * 1000));
    while (std::chrono::steady_clock::now() < end) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}
BENCHMARK(BM_SleepOneMillisecondLoop)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
