// Determinism of the match loop: repeated runs give one hash stream, a
// snapshot puts the registered state back, and a tick allocates nothing.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <iterator>
#include <new>
#include <vector>

#include "engine/sim/game/controllers.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/statehash.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/ssrand.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// Counts every allocation of the test program.
void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Determinism : public GameTest {
 protected:
  static std::vector<std::uint64_t> Stream(std::int32_t seed, int ticks) { return GAME_hashStream(seed, ticks); }
};

TEST_F(Determinism, TenRunsGiveOneHashStream) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(77, 3000);
  ASSERT_EQ(first.size(), 3000u);
  for (int run = 1; run < 10; ++run) EXPECT_EQ(Stream(77, 3000), first) << "run " << run;
  EXPECT_NE(Stream(78, 3000), first) << "another seed, another match";
}

// What a match writes into the players' entries of the team blocks (minutes,
// stamina, injuries, substitutions, statistics, set-up words) is gone when
// the next match sets the teams up: the provider fills only what it knows.
TEST_F(Determinism, TheNextMatchSetsUpItsPlayersFresh) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const auto matchWritten = [](const PLAYER_DATA_T& e) {
    std::vector<std::int32_t> v{e.minutesPlayed, e.staminaValue, e.injuryValue, e.pendingSubstitution,
                                e.resultValues[0], e.resultValues[1], e.setup[0], e.setup[1], e.setup[2]};
    v.insert(v.end(), std::begin(e.stats), std::end(e.stats));
    return v;
  };
  std::vector<std::int32_t> atFirstSetUp;
  {
    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 77);
    for (int t = 0; t < 2; ++t)
      for (int k = 0; k < TEAM_getData(t).playerCount; ++k) {
        const auto v = matchWritten(TEAM_getData(t).players[k]);
        atFirstSetUp.insert(atFirstSetUp.end(), v.begin(), v.end());
      }
    while (run.Step()) {}
    run.Finish();
  }
  std::int32_t played = 0;
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < TEAM_getData(t).playerCount; ++k) played += TEAM_getData(t).players[k].minutesPlayed;
  ASSERT_GT(played, 0) << "the first match wrote no minutes: nothing to carry";
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 77);
  std::vector<std::int32_t> atSecondSetUp;
  for (int t = 0; t < 2; ++t)
    for (int k = 0; k < TEAM_getData(t).playerCount; ++k) {
      const auto v = matchWritten(TEAM_getData(t).players[k]);
      atSecondSetUp.insert(atSecondSetUp.end(), v.begin(), v.end());
    }
  EXPECT_EQ(atSecondSetUp, atFirstSetUp);
  run.Finish();
}

// The snapshot holds the registered state (flow, clock, team blocks and
// records, generators, ball, controller slots), not the actors' animation and
// locomotion instances: a restore puts that state back exactly, so the hash
// returns to its value at the snapshot, but the ticks after it are not a
// replay (the players move on from where their actors stand).
TEST_F(Determinism, SnapshotRestorePutsTheRegisteredStateBack) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  for (int i = 0; i < 400; ++i) run.Step();
  GameSnapshot snap;
  snap.Take();
  const std::uint64_t atSnapshot = GAME_stateHash();
  for (int i = 0; i < 100; ++i) run.Step();
  ASSERT_NE(GAME_stateHash(), atSnapshot);
  snap.Restore();
  EXPECT_EQ(GAME_stateHash(), atSnapshot);

  struct Case {
    const char* name;
    void (*change)();
  };
  const Case cases[] = {
      {"flow state", [] { GAME_flow().periodTicks += 3; }},
      {"team block", [] { TEAM_getData(0).stats[7] += 2; }},
      {"player entry", [] { TEAM_getData(1).players[4].condition -= 5; }},
      {"team record", [] { TEAM_getRecord(1).offsideLine += 40; }},
      {"command stream", [] { CMDQ_setTickCount(CMDQ_tickCount() + 9); }},
      {"seeded generator", [] { SSRand::Next("?Test", 0); }},
  };
  for (const Case& c : cases) {
    c.change();
    ASSERT_NE(GAME_stateHash(), atSnapshot) << c.name;
    snap.Restore();
    EXPECT_EQ(GAME_stateHash(), atSnapshot) << c.name;
  }
}

TEST_F(Determinism, HashSeesEveryRegisteredPart) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  run.Step();
  const std::uint64_t base = GAME_stateHash();
  struct Case {
    const char* name;
    void (*change)();
    void (*undo)();
  };
  const Case cases[] = {
      {"flow state", [] { ++GAME_flow().periodTicks; }, [] { --GAME_flow().periodTicks; }},
      {"team block", [] { ++TEAM_getData(1).stats[7]; }, [] { --TEAM_getData(1).stats[7]; }},
      {"player entry", [] { ++TEAM_getData(0).players[2].condition; }, [] { --TEAM_getData(0).players[2].condition; }},
      {"team record", [] { TEAM_getRecord(0).offsideLine += 1; }, [] { TEAM_getRecord(0).offsideLine -= 1; }},
      {"command stream", [] { CMDQ_setTickCount(CMDQ_tickCount() + 1); }, [] { CMDQ_setTickCount(CMDQ_tickCount() - 1); }},
  };
  for (const Case& c : cases) {
    c.change();
    EXPECT_NE(GAME_stateHash(), base) << c.name;
    c.undo();
    EXPECT_EQ(GAME_stateHash(), base) << c.name;
  }
  SSRand::Next("?Test", 0);
  EXPECT_NE(GAME_stateHash(), base) << "a draw of the seeded generator";
}

TEST_F(Determinism, TicksAllocateNothing) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 9);
  for (int i = 0; i < 10; ++i) run.Step();
  const long before = g_allocations.load();
  for (int i = 0; i < 5000 && run.Step(); ++i) {
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
}

}  // namespace

namespace {

TEST_F(Determinism, ControllerStatesEnterAtTheTickAndCountdownsRunPerFrame) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  std::uint8_t state[kControllerStateBytes] = {};
  state[0] = 0x5A;
  CMDQ_push(2, state, sizeof state);
  EXPECT_EQ(CONTROL_slot(2).states[CONTROL_slot(2).current][0], 0) << "queued until the tick";
  CONTROL_slot(4).timers[1] = 2;
  CONTROL_slot(5).timers[1] = 2;
  CONTROL_slot(5).blocked = 1;
  run.Step();
  EXPECT_EQ(CONTROL_slot(2).states[CONTROL_slot(2).current][0], 0x5A);
  EXPECT_EQ(CONTROL_slot(4).timers[1], 1);
  EXPECT_EQ(CONTROL_slot(5).timers[1], 2) << "a blocked controller keeps its countdowns";
  run.Step();
  run.Step();
  EXPECT_EQ(CONTROL_slot(4).timers[1], 0) << "not below 0";
}

}  // namespace
