// The pass evaluation and the loose-ball search in the scripted AI scene,
// against their targets: one ground pass's receiver and target with the
// lead-point search over 11 opponents within 50 us, and the first player
// of a side to a rolling ball within 20 us. "target_share" is the measured
// time over the target (below 1 is within it).
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ai/lobpass.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/passing.h"

namespace {

struct PassWorld {
  PassWorld() {
    scene = std::make_unique<AiScene>(20261220);
    BALL_registerSettings();
    BALL_bindPhysics();
    BALL_init();
    // The passer in midfield, team mates fanned out ahead, every opponent
    // between them.
    for (int i = 0; i < 11; ++i) {
      Player& m = scene->P(0, i);
      const float turn = -0.2f + 0.04f * float(i);
      m.position = {900 * MATH_sinTurns(turn), 0, -400 + 900 * MATH_cosTurns(turn)};
      m.speed = 5;
      m.moveDirection = 0.25f;
      m.velocity = {5, 0, 0};
      m.maxSpeed = 7.25f;
      Player& o = scene->P(1, i);
      o.position = {600 * MATH_sinTurns(turn + 0.02f), 0, -400 + 600 * MATH_cosTurns(turn + 0.02f)};
      o.maxSpeed = 7.25f;
    }
    passer = &scene->P(0, 5);
    passer->position = {0, 0, -400};
    scene->PlaceBall(passer->position);
    pass = &PassingSys::Get(0);
    pass->origin = passer->position;
    pass->passer = passer;
    pass->power = 0.6f;
    pass->direction = 0.03f;
  }
  std::unique_ptr<AiScene> scene;
  Player* passer = nullptr;
  PassingSys* pass = nullptr;
};

void SetShare(benchmark::State& state, double target) {
  state.counters["target_share"] =
      benchmark::Counter(target, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GroundPassEvaluation(benchmark::State& state) {
  PassWorld w;
  for (auto _ : state) {
    w.pass->receiver = GROUNDPASS_findReceiver(w.pass, true, false, -1);
    COORD3 t{};
    std::int32_t ticks = 0;
    GROUNDPASS_calcTarget(w.pass, &t, &ticks, false);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(ticks);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_GroundPassEvaluation);

void BM_LobEvaluation(benchmark::State& state) {
  PassWorld w;
  for (auto _ : state) {
    w.pass->receiver = LOBPASS_findReceiver(w.pass);
    COORD3 t{};
    std::int32_t ticks = 0;
    float apex = 0;
    LOBPASS_calcTarget(w.pass, &t, &ticks, &apex, nullptr, nullptr, false);
    benchmark::DoNotOptimize(t);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_LobEvaluation);

void BM_FindFirstToBall(benchmark::State& state) {
  PassWorld w;
  // A ball rolling through the opponents' line.
  BALL_forecastInitiateMotion(&BALL_state().forecast, 0, 0, 6, 0, 0, 0, 0);
  for (auto _ : state) {
    float ticks = 0, ticks2 = 0;
    COORD3 point{};
    benchmark::DoNotOptimize(LBE::FindFirstToBall(1, 150, 5, &ticks, &ticks2, &point, true));
  }
  SetShare(state, 20e-6);
}
BENCHMARK(BM_FindFirstToBall);

}  // namespace
