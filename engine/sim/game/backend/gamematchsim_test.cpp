// The back end's match simulation: installed at load, it plays a whole
// match period by period the way the back end's passes drive it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/main/matchstep.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/match/eventbus.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/players/loco/animlist.h"
#include "platform/base/threads.h"

namespace {

TEST(GameMatchSim, IsTheSimulationTheBackEndUses) { EXPECT_EQ(&MAIN_matchSim(), &GAME_backEndSim()); }

TEST(GameMatchSim, TicksPerSecondByGameSpeed) {
  TestSettingsStore store;
  struct Case {
    std::int32_t speed, rate;
  };
  for (const Case c : {Case{0, 47}, Case{1, 50}, Case{2, 53}, Case{3, 53}, Case{4, 50}}) {
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", c.speed);
    EXPECT_EQ(GAME_getTicksPerSecond(), c.rate) << "speed " << c.speed;
  }
}

TEST(GameMatchSim, PlaysTwoHalvesPassByPassAndWritesTheResults) {
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  HEADLESS_setPitch();
  s.SetInt("OPTIONS/HALF_LENGTH", 30);
  s.SetInt("HALF_SECONDS", 5);
  // No added time and no play-on: each half's time is up in the second
  // after its five (the clock ends a period only once its time is past).
  s.SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", 1);
  EVENTBUS_clear();
  MAIN_MatchSim& sim = MAIN_matchSim();
  ASSERT_TRUE(sim.SetUpTeams());
  sim.Init();
  int passes = 0;
  // As the back end's loop: each pass kicks off and runs ticks until the
  // period is over; the match ends when the simulation takes input away.
  do {
    sim.KickOff();
    ++passes;
    for (int i = 0; i < 50000 && !(sim.Flags() & MAIN_MatchSim::kFlagOver); ++i) sim.Frame(0x10000, 0x3C0000 / 50);
    ASSERT_TRUE(sim.Flags() & MAIN_MatchSim::kFlagOver);
  } while (!(sim.Flags() & MAIN_MatchSim::kFlagNoInput) && passes < 5);
  EXPECT_EQ(passes, 2);
  EXPECT_TRUE(GAME_backEndSim().ResultsWritten());
  EXPECT_EQ(sim.Score(0), 0);
  EXPECT_EQ(sim.Score(1), 0);
  // Each period's end plays the referee's end-of-period sequence: more than
  // 40 ticks to the whistle, more than 20 more to the hold.
  // Each half's kick-off waits for the computer's taker (250 ticks) and
  // his roll's contact (15) before the clock runs.
  constexpr int kEndOfPeriodTicks = 41 + 21;
  constexpr int kKickOffTicks = 250 + 15;
  EXPECT_GE(sim.TicksRun(), 2 * (6 * 50 + kEndOfPeriodTicks + kKickOffTicks));
  EXPECT_LE(sim.TicksRun(), 2 * (6 * 50 + kEndOfPeriodTicks + kKickOffTicks) + 4);
  EVENTBUS_clear();
}

TEST(GameMatchSim, TheRecordsTacticSetsReachTheStoreAndTheFormationTable) {
  TestSettingsStore store;
  HEADLESS_setPitch();
  EVENTBUS_clear();
  auto record = std::make_unique<Tarn::CParMatch>();
  Tarn::SCustomFormation& a = record->teams[0].customFormation[2];
  std::strcpy(a.name, "Wide three");
  a.customFormationSlotEnabled = 1;
  a.usingFormation = 1;
  Tarn::SCustomFormation& b = record->teams[1].customFormation[0];
  std::strcpy(b.name, "Deep block");
  b.customFormationSlotEnabled = 1;
  MAIN_setMatchRecord(record.get());
  // The record names no teams of the sample data: whatever the provider
  // makes of that, the sets are loaded first.
  MAIN_matchSim().SetUpTeams();
  MAIN_setMatchRecord(nullptr);
  TeamTacticSets* sets = FORMATION_getTeamSets();
  EXPECT_EQ(sets->setCount[0], 1);
  EXPECT_EQ(sets->setCount[1], 1);
  EXPECT_EQ(sets->GetActiveSetNumber(0), 3);
  EXPECT_EQ(sets->GetActiveSet(1), nullptr) << "enabled but not in use";
  const FormationTable* t = FORMATION_getTable();
  ASSERT_NE(FORMATION_getEntry(t->baseCount + 2), nullptr);
  EXPECT_STREQ(FORMATION_getEntry(t->baseCount + 2)->name, "Wide three");
  EXPECT_STREQ(FORMATION_getEntry(t->baseCount + 4)->name, "Deep block");

  // Without a record the store starts empty.
  ASSERT_TRUE(MAIN_matchSim().SetUpTeams());
  EXPECT_EQ(sets->setCount[0], 0);
  EXPECT_EQ(sets->GetActiveSet(0), nullptr);
  EVENTBUS_clear();
}

// With the file system up, a set-up that finds its animation bank damaged
// keeps the match from starting (the start reports its failure), not a
// match of players without animations.
TEST(GameMatchSim, AMatchDoesNotStartOnADamagedAnimationBank) {
  namespace fs = std::filesystem;
  TestSettingsStore store;
  HEADLESS_setPitch();
  const fs::path root = fs::temp_directory_path() / ("ob2_matchbadbank_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root / "data/cmn/be");
  std::ofstream(root / "data/cmn/be/animlist.bin", std::ios::binary) << "not a bank";
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  FILESYS_init(0, 0, 0);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  EXPECT_TRUE(ANIM_bankFailed());
  EXPECT_FALSE(MAIN_matchSim().SetUpTeams());
  FILESYS_shutdown();
  fs::current_path(previous);
  fs::remove_all(root);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  EXPECT_TRUE(MAIN_matchSim().SetUpTeams()) << "a headless set-up reads no bank and starts";
  EVENTBUS_clear();
}

}  // namespace
