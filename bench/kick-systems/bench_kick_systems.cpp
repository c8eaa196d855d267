// The team AI's pass services that it calls several times a tick: one
// open-pass search (55 candidates, each with its nearest team mate and the
// pass-target score) and one open-space polygon, against the engine's
// 0.2 ms per-tick budget.
#include <benchmark/benchmark.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/sandbox/sandbox.h"

namespace {
BallSandbox& Sandbox() {
  static BallSandbox* sb = [] {
    auto* s = new BallSandbox;
    s->Start();
    s->UseKickSystems();
    // Both sides spread over the pitch: a 4-4-2 against a 4-4-2.
    for (int side = 0; side < 2; ++side)
      for (int i = 0; i < 11; ++i) {
        Player* p = s->player(side, i);
        float dir = side == 0 ? -1.0f : 1.0f;
        p->position = {float((i * 613) % 2400 - 1200), 0, dir * float(200 + (i * 389) % 2000)};
        p->animSpeed = float(i % 4);
        p->moveDirection = 0.1f * float(i);
      }
    return s;
  }();
  return *sb;
}

void BM_OpenPassSearch(benchmark::State& state) {
  BallSandbox& sb = Sandbox();
  Player* passer = sb.player(0, 7);
  passer->task = 26;
  BALL_placeAt(passer->position, false);
  KickInput in{};
  in.type = KICK_OPEN_PASS;
  in.direction = 0.05f;
  in.power = 0.5f;
  in.kickPoint = passer->position;
  PassingSys::Get(0).Setup(PASS_GROUND, passer, 0.05f, 0.5f);
  KickRequestSlot* slot = KICKREQ_getSlot(passer);
  for (auto _ : state) {
    slot->Reset();
    benchmark::DoNotOptimize(slot->Request(KICK_OPEN_PASS, in, passer));
    benchmark::DoNotOptimize(slot->request.target);
  }
}
BENCHMARK(BM_OpenPassSearch)->Unit(benchmark::kMicrosecond);

void BM_FindOpenSpace(benchmark::State& state) {
  BallSandbox& sb = Sandbox();
  Player* owner = sb.player(0, 8);
  COORD3 points[kOpenSpaceMax];
  int count = 0;
  for (auto _ : state) {
    PASS_findOpenSpace(owner, true, points, &count);
    benchmark::DoNotOptimize(points);
  }
  state.counters["points"] = count;
}
BENCHMARK(BM_FindOpenSpace)->Unit(benchmark::kMicrosecond);
}  // namespace
