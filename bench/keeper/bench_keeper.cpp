// The goalkeeper's decisions inside one tick: the save search at a shot in
// its worst case (no catch fits, no deflection fits, then the slight-miss
// search over every contact tick and row), against the 200 us it may take,
// and one free-save scan of a cross into the box, against 100 us.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr double kBestSaveBudgetMicroseconds = 200;
constexpr double kFreeSaveBudgetMicroseconds = 100;

struct KeeperMatch {
  TestSettingsStore store;
  SampleTeamProvider provider;
  GameMatchRun run;
  std::unique_ptr<PitchBankInstall> bank;
  Player* keeper = nullptr;
  float L = 0;
  KeeperMatch() {
    Settings& s = Settings::Instance();
    HEADLESS_setPitch();
    s.SetInt("OPTIONS/HALF_LENGTH", 30);
    bank = std::make_unique<PitchBankInstall>(kPitchTestBank);
    MATCH_setProvider(&provider);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 11);
    GAME_flow().gameState = GS_IN_PLAY;
    L = PITCH_constants().halfLength;
    for (int t = 0; t < 2; ++t)
      if (TEAM_getRecord(t).end == 1) keeper = TEAM_getGoalkeeper(&TEAM_getRecord(t));
    keeper->actor->SetPosition(COORD3{0, 0, L - 60});
    keeper->actor->facing = 0.5f;
  }
  ~KeeperMatch() { MATCH_setProvider(nullptr); }
  void Shoot(const COORD3& from, const COORD3& v) {
    BALL_placeAt(from, false);
    BALL_launch(keeper->team->opponent->players[9], v, 0, 0, 0, 0);
  }
};

KeeperMatch& Scene() {
  static KeeperMatch m;
  return m;
}

void BM_GetBestSaveWorstCase(benchmark::State& state) {
  KeeperMatch& m = Scene();
  Settings& s = Settings::Instance();
  // No charge box: no catch row can end anywhere it may.
  s.SetInt("CHARGE_STRIP_BOX_WIDTH", 0);
  s.SetInt("CHARGE_STRIP_BOX_LENGTH", 0);
  // Of a grid of shots, the one whose search runs longest: no catch and no
  // deflection fits, so the slight-miss search (one draw a contact tick)
  // runs over every contact tick.
  COORD3 worstFrom{0, 0, 0}, worstV{0, 0, 0};
  std::int32_t worst = -1;
  for (float x : {-900.0f, -500.0f, 500.0f, 900.0f})
    for (float d : {500.0f, 900.0f, 1400.0f})
      for (float vy : {0.0f, 3.0f, 6.0f})
        for (float aim : {-190.0f, 190.0f}) {
          const COORD3 from{x, 20, m.L - d};
          COORD3 v{aim - x, vy, d};
          const float len = MATH_sqrt(v.x * v.x + v.z * v.z);
          v.x *= 30 / len, v.z *= 30 / len;
          m.Shoot(from, v);
          GOALIEDATA_ClearAll();
          const std::int32_t before = SSRand::DrawCount();
          bool flag = false;
          std::int32_t value = 0;
          COORD3 point{0, 0, 0};
          GGETSAVE_GetBestSave(m.keeper, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_CATCH, 0, 0, 0, 0, flag, point, value);
          if (SSRand::DrawCount() - before > worst) {
            worst = SSRand::DrawCount() - before;
            worstFrom = from, worstV = v;
          }
        }
  m.Shoot(worstFrom, worstV);
  state.counters["miss_draws"] = double(worst);
  for (auto _ : state) {
    GOALIEDATA_ClearAll();
    bool flag = false;
    std::int32_t value = 0;
    COORD3 point{0, 0, 0};
    benchmark::DoNotOptimize(GGETSAVE_GetBestSave(m.keeper, SAVESPEED_SHOT, MISS_SAVE, SAVESTYLE_CATCH, 0, 0, 0, 0,
                                                  flag, point, value));
  }
  state.counters["budget_us"] = kBestSaveBudgetMicroseconds;
}
BENCHMARK(BM_GetBestSaveWorstCase)->Unit(benchmark::kMicrosecond);

void BM_FreeSaveScan(benchmark::State& state) {
  KeeperMatch& m = Scene();
  Settings& s = Settings::Instance();
  // No charge box: no hand row is ever taken, so every tick of the scan
  // tries every row. The ball drops slowly in the box near the keeper.
  s.SetInt("CHARGE_STRIP_BOX_WIDTH", 0);
  s.SetInt("CHARGE_STRIP_BOX_LENGTH", 0);
  m.Shoot(COORD3{100, 100, m.L - 250}, COORD3{0, 3, 1});
  for (auto _ : state) {
    GOALIEDATA_ClearAll();
    GGETSAVE_FreeSave(m.keeper, true);
    benchmark::DoNotOptimize(GOALIEDATA_GetSaveInProgress(m.keeper));
  }
  state.counters["budget_us"] = kFreeSaveBudgetMicroseconds;
}
BENCHMARK(BM_FreeSaveScan)->Unit(benchmark::kMicrosecond);

}  // namespace
