// The period table: the tie modes, the MLS lengths, the length overrides,
// the shoot-out start and the next-period zeroing.
#include <gtest/gtest.h>

#include "engine/sim/game/gametest.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/players/ssrand.h"

namespace {

class PeriodRules : public GameTest {};

TEST_F(PeriodRules, TieModesSetTheKindsOfRowsOneToThree) {
  struct Case {
    std::int32_t tieMode, r1, r2, r3;
  };
  const Case cases[] = {{0, 1, 1, 1}, {1, 2, 0, 2}, {2, 2, 4, 5}, {3, 2, 0, 2},
                        {4, 2, 0, 2}, {5, 2, 0, 1}, {6, 2, 3, 3}, {7, 2, 2, 2}, {8, 1, 1, 1}};
  for (const Case& c : cases) {
    Settings::Instance().SetInt("TIEMODE", c.tieMode);
    GAME_setHalfRules(0);
    const GAMEHALF_DEF* t = GAME_periodTable();
    SCOPED_TRACE(c.tieMode);
    EXPECT_EQ(t[0].kind, 0);
    EXPECT_EQ(t[1].kind, c.r1);
    EXPECT_EQ(t[2].kind, c.r2);
    EXPECT_EQ(t[3].kind, c.r3);
    EXPECT_EQ(t[4].kind, 4);
    EXPECT_EQ(t[5].kind, 5);
  }
}

TEST_F(PeriodRules, LengthsMinutesEndsAndStartingTeams) {
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/HALF_LENGTH", 270);
  SSRand::Seed(7);
  GAME_setHalfRules(0);
  const GAMEHALF_DEF* t = GAME_periodTable();
  const std::int32_t seconds[7] = {270, 270, 90, 90, 0, 0, 0};
  const std::int32_t ends[6] = {1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i].seconds, seconds[i]) << "row " << i;
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i].ends, ends[i]) << "row " << i;
  EXPECT_EQ(t[0].minutes, 45);
  EXPECT_EQ(t[1].minutes, 45);
  EXPECT_EQ(t[2].minutes, 15);
  EXPECT_EQ(t[3].minutes, 15);
  // Halves alternate the kick-off between the two teams; row 6 is team 1's.
  EXPECT_EQ(t[1].startingTeam, 1 - t[0].startingTeam);
  EXPECT_EQ(t[2].startingTeam, t[0].startingTeam);
  EXPECT_EQ(t[6].startingTeam, 1);

  s.SetInt("OPTIONS/MLSGAME", 1);
  GAME_setHalfRules(0);
  const std::int32_t mlsSeconds[6] = {270, 270, 30, 30, 60, 60};
  const std::int32_t mlsMinutes[7] = {45, 45, 5, 5, 10, 10, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(t[i].seconds, mlsSeconds[i]) << "MLS row " << i;
  for (int i = 0; i < 7; ++i) EXPECT_EQ(t[i].minutes, mlsMinutes[i]) << "MLS row " << i;

  s.SetInt("OPTIONS/MLSFINALGAME", 1);
  GAME_setHalfRules(0);
  EXPECT_EQ(t[4].kind, 3);
  EXPECT_EQ(t[5].kind, 3);
  EXPECT_EQ(t[6].kind, 4);
}

TEST_F(PeriodRules, HalfSecondsAndSuperSoakOverrides) {
  struct Case {
    const char* name;
    bool setHalfSeconds;
    std::int32_t halfSeconds;
    std::int32_t superSoak;
    std::int32_t expect;  // seconds of rows 0 and 5
  };
  const Case cases[] = {{"HALF_SECONDS 3 is raised to 5", true, 3, 0, 5},
                        {"HALF_SECONDS 1 changes nothing", true, 1, 0, -1},
                        {"HALF_SECONDS missing changes nothing", false, 0, 0, -1},
                        {"HALF_SECONDS 12", true, 12, 0, 12},
                        {"SUPER_SOAK makes 2-second periods", false, 0, 1, 2}};
  for (const Case& c : cases) {
    TestSettingsStore fresh;
    Settings& s = Settings::Instance();
    s.SetInt("OPTIONS/HALF_LENGTH", 300);
    if (c.setHalfSeconds) s.SetInt("HALF_SECONDS", c.halfSeconds);
    s.SetInt("SUPER_SOAK", c.superSoak);
    GAME_setHalfRules(0);
    const GAMEHALF_DEF* t = GAME_periodTable();
    SCOPED_TRACE(c.name);
    if (c.expect < 0) {
      EXPECT_EQ(t[0].seconds, 300);
      EXPECT_EQ(t[2].seconds, 100);
      EXPECT_EQ(t[5].seconds, 0);
    } else {
      for (int r : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(t[r].seconds, c.expect) << "row " << r;
      EXPECT_EQ(t[4].seconds, 0) << "the shoot-out row keeps its length";
    }
  }
}

TEST_F(PeriodRules, DebugShootoutStoresTieModeTwoAndMakesRowZeroAShootout) {
  Settings& s = Settings::Instance();
  s.SetInt("TIEMODE", 5);
  s.SetInt("DEBUG_SHOOTOUT", 1);
  GAME_setHalfRules(0);
  EXPECT_EQ(s.GetInt("TIEMODE"), 2);
  EXPECT_EQ(GAME_periodTable()[0].kind, 4);
  EXPECT_EQ(GAME_periodTable()[3].kind, 1) << "the rows follow the mode read before the store";
}

TEST_F(PeriodRules, ShootoutStartRewritesOnlyTheNextRow) {
  GAME_setHalfRules(0);
  GAME_flow().nextPeriod = 2;
  GAME_setHalfRules(2);
  const GAMEHALF_DEF r = GAME_periodTable()[2];
  EXPECT_EQ(r.minutes, 0);
  EXPECT_EQ(r.kind, 4);
  EXPECT_EQ(r.seconds, 0);
  EXPECT_EQ(r.ends, 1);
  EXPECT_EQ(r.startingTeam, 0);
  EXPECT_EQ(GAME_periodTable()[1].kind, 1);
}

TEST_F(PeriodRules, NextPeriodFourAfterAHalfZeroesExtraTimeMinutes) {
  GAME_setHalfRules(0);
  GAME_flow().nextPeriod = 1;
  GAME_setNextPeriod(4);
  EXPECT_EQ(GAME_periodTable()[2].minutes, 0);
  EXPECT_EQ(GAME_periodTable()[3].minutes, 0);
  EXPECT_EQ(GAME_flow().nextPeriod, 4);
  GAME_setHalfRules(0);
  GAME_flow().nextPeriod = 2;
  GAME_setNextPeriod(4);
  EXPECT_EQ(GAME_periodTable()[2].minutes, 15);
}

}  // namespace
