// The ball control's worst cases of one tick against the engine's 0.2 ms
// budget: the trap evaluation of all 68 records for several receivers of a
// cross, and the ball interception (up to 24 iterations and the refinement
// scan of a high ball) for the same receivers.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/trap.h"
#include "engine/sim/players/loco/geom.h"

namespace {

constexpr double kBudgetMicroseconds = 200;

struct CrossScene {
  controltest::DribbleScene scene;
  Player* receivers[6];
  TrapTables tables;
  CrossScene() {
    locotest::LoadBank(std::string(locotest::kFixtureBank) + R"(
seq canned BENCH_TRAP category=1 end=0,0,40
  tag 27 12 0.0 18 20
  key clip=WALK end=30 limit=30
)");
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0.8f);
    trap_resetBlipRatio();
    trap_initTables();
    // Every slot a travelling record, so that none is skipped as empty.
    AnimData full;
    trap_buildAnimDataByName("BENCH_TRAP", &full, nullptr, false, 0);
    AnimData* all = reinterpret_cast<AnimData*>(&tables);
    for (int i = 0; i < kTrapSlots; ++i) all[i] = full;
    for (int i = 0; i < 6; ++i) {
      receivers[i] = scene.P(i % 2, 4 + i);
      scene.SetTask(receivers[i], TASK_FIRST_TOUCH, 0, false);
      scene.Place(receivers[i], {-300.0f + 120 * static_cast<float>(i), 0, 1500}, 0.5f, 4);
    }
    // A high cross from the wing into the box.
    BALL_placeAt({-1500, 0, 1800}, false);
    BALL_launch(nullptr, {12, 14, -2}, 0, 0, 0, 0);
  }
};

void BM_TrapEvaluateAllRecords(benchmark::State& state) {
  CrossScene m;
  const int n = static_cast<int>(state.range(0));
  const AnimData* all = reinterpret_cast<const AnimData*>(&m.tables);
  for (auto _ : state) {
    for (int r = 0; r < n; ++r)
      for (int i = 0; i < kTrapSlots; ++i) {
        TrapEval e;
        benchmark::DoNotOptimize(trap_evaluate(m.receivers[r], all[i], false, &e, 0));
        benchmark::DoNotOptimize(trap_evaluate(m.receivers[r], all[i], false, &e, 1));
      }
  }
  state.counters["budget_us"] = kBudgetMicroseconds;
}
BENCHMARK(BM_TrapEvaluateAllRecords)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

void BM_ReachInterceptBall(benchmark::State& state) {
  CrossScene m;
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int r = 0; r < n; ++r) {
      REACH_QUERY q = REACH_QUERY::Init(m.receivers[r], PLAYER_getMaxSpeed(m.receivers[r]), 88, 2, true, 0);
      q.player = nullptr;  // no claim: the query alone
      REACH_RESULT res;
      REACH_interceptBall(q, &res);
      benchmark::DoNotOptimize(res);
    }
  }
  state.counters["budget_us"] = kBudgetMicroseconds;
}
BENCHMARK(BM_ReachInterceptBall)->Arg(1)->Arg(3)->Arg(6)->Unit(benchmark::kMicrosecond);

}  // namespace
