// Locomotion, dribble and next-touch work of one match tick for 22 players
// in the ball sandbox: a dribbler running with the ball along a turning
// stick path and 21 players steered toward spots around the pitch, against
// the 0.2 ms a tick the engine budgets for it.
#include <benchmark/benchmark.h>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/loco/loco.h"

namespace {

constexpr double kBudgetMicroseconds = 200;

struct Match {
  controltest::DribbleScene scene;
  Player* dribbler;
  COORD3 spots[2][11];
  Match() {
    locotest::LoadBank(locotest::kFixtureBank);
    dribbler = scene.P(0, 7);
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) {
        Player* p = scene.P(s, i);
        const float side = s == 0 ? -1.0f : 1.0f;
        const COORD3 at{static_cast<float>(i - 5) * 300, 0, side * (400 + static_cast<float>(i) * 120)};
        spots[s][i] = {at.x + 200, 0, at.z - side * 600};
        if (p == dribbler) continue;
        scene.Place(p, at, MATH_atan2Turns(spots[s][i].x - at.x, spots[s][i].z - at.z), 3);
      }
    StartDribble();
  }
  void StartDribble() {
    scene.Place(dribbler, {0, 0, -1000}, 0, 5);
    BALL_placeAt({0, 0, -970}, false);
    scene.Stick(dribbler, 0, 1);
    dribble_startRun(dribbler, nullptr, 0, 0, false);
  }
  void Tick(int t) {
    scene.Stick(dribbler, (t / 40) % 2 ? 0.125f : -0.125f, 1);
    scene.MatchTick();
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) {
        Player* p = scene.P(s, i);
        if (p == dribbler) continue;
        const COORD3 at = scene.Actor(p)->RootPosition();
        const COORD3& to = spots[s][i];
        const float d = MATH_distanceXZ(at, to);
        LOCO_update(p, MATH_atan2Turns(to.x - at.x, to.z - at.z), d > 50 ? 6.0f : 0.0f, false, false, -1);
      }
    Player* toucher = nullptr;
    float ahead = 0;
    benchmark::DoNotOptimize(BALLPLAY_nextTouch(&toucher, &ahead));
  }
};

void BM_LocoDribbleTick(benchmark::State& state) {
  Match m;
  int t = 0;
  for (auto _ : state) {
    if (m.scene.B(m.dribbler).task != TASK_DRIBBLE || t % 400 == 399) {
      state.PauseTiming();
      m.StartDribble();
      state.ResumeTiming();
    }
    m.Tick(t++);
  }
  // Ticks a second within the budget, beside the measured rate.
  state.counters["budget_ticks_per_s"] = 1e6 / kBudgetMicroseconds;
  state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_LocoDribbleTick)->Unit(benchmark::kMicrosecond);

}  // namespace
