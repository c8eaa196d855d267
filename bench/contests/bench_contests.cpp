// The contests' worst tick against the engine's 0.2 ms budget: the 22
// players bunched in a penalty box, each running his collision pass over
// all the others, and the ball's pass against their bodies.
#include <benchmark/benchmark.h>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/boundaries.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

constexpr double kBudgetMicroseconds = 200;

struct BoxScene {
  TestSettingsStore store;
  SampleTeamProvider provider;
  PitchBankInstall bank;
  GameMatchRun run;
  BoxScene() {
    HEADLESS_setPitch();
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 30);
    MATCH_setProvider(&provider);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
    for (int i = 0; i < 5; ++i) run.Step();
    GAME_flow().gameState = GS_IN_PLAY;
    // A corner's crowd: the 22 in a 40-yard strip in front of one goal,
    // each running at the ball.
    const float z = PITCH_constants().halfLength - 300;
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) {
        Player* p = PLAYERS_player(t, i);
        PLAYER_setTask(p, 5, false, 0, 0, nullptr);
        const float x = -600 + 110 * float(i) + 50 * float(t);
        p->actor->SetPosition(COORD3{x, 0, z + 30 * float((i + t) % 5)});
        p->actor->speed = 4;
        p->actor->direction = t == 0 ? 0.0f : 0.5f;
      }
    BALL_placeAt(COORD3{0, 20, z + 60}, false);
    BALL_launch(nullptr, COORD3{3, 2, -4}, 0, 0, 0, 0);
  }
  ~BoxScene() { MATCH_setProvider(nullptr); }
};

void BM_CollisionPassAndBodyContacts(benchmark::State& state) {
  BoxScene s;
  std::int32_t tick = SIM_now();
  for (auto _ : state) {
    SIM_setNow(++tick);
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) collidepp_processPlayer(PLAYERS_player(t, i));
    // Every player is looked at afresh each tick.
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) TACKLE_fields(PLAYERS_player(t, i)).contactEvalTick = -1;
    benchmark::DoNotOptimize(BALLCONTACT_update());
  }
  state.counters["budget_us"] = kBudgetMicroseconds;
}
BENCHMARK(BM_CollisionPassAndBodyContacts)->Unit(benchmark::kMicrosecond);

// The boundary pass of one player against its 1 us budget: the 22 spread
// along the goal line and into the nets at one end, where every player
// tests the net lines, walking so that nobody is stunned out of the test.
constexpr double kBoundaryBudgetNanoseconds = 1000;

void BM_BoundaryPassPerPlayer(benchmark::State& state) {
  BoxScene s;
  Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
  COLLIDE_buildPitchLines();
  const float L = PITCH_constants().halfLength;
  std::int32_t tick = SIM_now();
  for (auto _ : state) {
    SIM_setNow(++tick);
    // Put back where the last pass pushed them (a cheap store per player).
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) {
        Player* p = PLAYERS_player(t, i);
        p->actor->SetPosition(COORD3{-250 + 25 * float(i) + 12 * float(t), 0, L - 40 + 8 * float(i % 5)});
        p->actor->speed = 0;
      }
    for (int t = 0; t < 2; ++t)
      for (int i = 0; i < 11; ++i) COLLIDE_playerWithPitchBoundaries(PLAYERS_player(t, i));
  }
  state.SetItemsProcessed(state.iterations() * 22);
  state.counters["budget_ns_per_player"] = kBoundaryBudgetNanoseconds;
  Settings::Instance().SetInt("INVISIBLE_WALLS", 0);
}
BENCHMARK(BM_BoundaryPassPerPlayer)->Unit(benchmark::kMicrosecond);

}  // namespace
