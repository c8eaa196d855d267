// Aim solves (table reads and closed forms only) against the one full
// 480-tick forecast that a launch would otherwise have to fly, and the
// pretty-pass table's build (at start-up and on a rain change).
#include <benchmark/benchmark.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/sandbox/sandbox.h"

namespace {
// The sandbox is started on the first call and kept for the whole run, so the benchmarks share one
// started ball state. The solver benchmarks call this only for that start and drop the reference.
BallSandbox& Sandbox() {
  static BallSandbox* sb = [] {
    auto* s = new BallSandbox;
    s->Start();
    return s;
  }();
  return *sb;
}

// 64 targets around the pitch, from 200 to 2600 units away.
struct Target {
  COORD3 to;
  int ticks;
};
const Target* Targets() {
  static Target t[64];
  static bool made = false;
  if (!made) {
    // For i = 1 the target is x = 397 - 1200 = -803, y = 20, z = 811 - 1800 = -989 with 27 ticks.
    // The tick counts stay from 20 to below 110.
    for (int i = 0; i < 64; ++i)
      t[i] = {{float((i * 397) % 2400 - 1200), float(i % 5) * 20, float((i * 811) % 3600 - 1800)}, 20 + (i * 7) % 90};
    made = true;
  }
  return t;
}

void BM_Forecast480(benchmark::State& state) {
  BallSandbox& sb = Sandbox();
  for (auto _ : state) {
    // Placing and launching sit inside the timed loop, so their cost is part of the figure along
    // with the forecast.
    BALL_placeAt({0, 0, -1000}, false);
    BALL_launch(sb.player(0, 4), {2.5f, 9.0f, 14.0f}, 0.02f, 0.1f, 0, 0);
    BALL_forecastGetPosition(480, true, nullptr, nullptr);
    benchmark::DoNotOptimize(BALL_state().forecast.available);
  }
}
BENCHMARK(BM_Forecast480);

void BM_SolveAim(benchmark::State& state) {
  (void)Sandbox();
  const Target* t = Targets();
  int i = 0;
  COORD3 v;
  for (auto _ : state) {
    // The mask wraps the index because the table holds 64 entries, a power of two: the 65th solve
    // takes target 0 again. Another table size needs another wrap.
    const Target& k = t[i++ & 63];
    BALL_solveAim({0, 0, 0}, k.to, 0.02f, 0.1f, k.ticks, &v);
    benchmark::DoNotOptimize(v);
  }
}
BENCHMARK(BM_SolveAim);

void BM_SolveAimAtSpeed(benchmark::State& state) {
  (void)Sandbox();
  const Target* t = Targets();
  int i = 0;
  COORD3 v;
  for (auto _ : state) {
    const Target& k = t[i++ & 63];
    // The tick count of the target is not read here; every solve passes the same fixed limits.
    benchmark::DoNotOptimize(BALL_solveAimAtSpeed({0, 0, 0}, k.to, 0.02f, 0.1f, 25, 20, &v));
  }
}
BENCHMARK(BM_SolveAimAtSpeed);

void BM_SolveLobByApex(benchmark::State& state) {
  (void)Sandbox();
  const Target* t = Targets();
  int i = 0;
  COORD3 v;
  for (auto _ : state) {
    const Target& k = t[i++ & 63];
    benchmark::DoNotOptimize(BALL_solveLobByApex({0, 0, 0}, k.to, 0.02f, 0.1f, 200, false, 30, 30, &v));
  }
}
BENCHMARK(BM_SolveLobByApex);

void BM_PrettyPassTableBuild(benchmark::State& state) {
  (void)Sandbox();
  for (auto _ : state) {
    BALL_buildPrettyPassTable();
    benchmark::DoNotOptimize(BALL_tables().prettyPassTable[60].distance);
  }
}
BENCHMARK(BM_PrettyPassTableBuild)->Unit(benchmark::kMillisecond);
}  // namespace
