// The match-state queries on a hand-set match state: scores, the facing
// sectors and their edges, the forecast's pending events, restart tests.
#include <gtest/gtest.h>

#include <utility>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/matchq/matchq.h"

namespace {

// The difference counts the side's own goals minus the other side's, so at 2 to 3 side 1 gets 1
// and side 0 gets -1.
TEST(matchq_Scores, DifferenceAndLead) {
  TEAM_getData(0).stats[TS_NUM_GOALS] = 2;
  TEAM_getData(1).stats[TS_NUM_GOALS] = 3;
  EXPECT_EQ(MATCHQ_scoreDifference(1), 1);
  EXPECT_EQ(MATCHQ_scoreDifference(0), -1);
  EXPECT_FALSE(MATCHQ_isLeading(0));
  EXPECT_TRUE(MATCHQ_isLeading(1));
  TEAM_getData(0).stats[TS_NUM_GOALS] = 3;
  EXPECT_FALSE(MATCHQ_isLeading(1)) << "level is not leading";
  // The team data outlives the test, so both goal counts go back to 0 for whatever runs next.
  TEAM_getData(0).stats[TS_NUM_GOALS] = TEAM_getData(1).stats[TS_NUM_GOALS] = 0;
}

// Each sector is centred on a multiple of 1/8 turn and ends 1/16 either side of it. An edge
// belongs to the sector below it: 1/16 still gives (0, 1), while a hair more gives (1, 1). The
// same holds past the half turn, where -7/16 is the upper edge of the (0, -1) sector.
TEST(matchq_GoalAhead, SectorEdges) {
  struct Case {
    float facing, x, z;
  } cases[] = {
      {0.0f, 0, 1},          {1.0f / 16, 0, 1},     {1.0f / 16 + 1e-6f, 1, 1}, {3.0f / 16, 1, 1},
      {4.0f / 16, 1, 0},     {5.0f / 16, 1, 0},     {6.0f / 16, 1, -1},        {7.0f / 16, 1, -1},
      {0.5f, 0, -1},         {-7.0f / 16, 0, -1},   {-6.0f / 16, -1, -1},      {-5.0f / 16, -1, -1},
      {-4.0f / 16, -1, 0},   {-3.0f / 16, -1, 0},   {-2.0f / 16, -1, 1},       {-1.0f / 16, -1, 1},
      {-1.0f / 16 + 1e-6f, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facing);
    // No sector has a component of 9, so an output left unwritten fails the comparison.
    float x = 9, z = 9;
    MATCHQ_facingSector(c.facing, &x, &z);
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(z, c.z);
  }
}

TEST(matchq_GoalAhead, NoPlayerIsFalseOrZero) {
  EXPECT_FALSE(MATCHQ_isGoalAhead(nullptr));
  EXPECT_EQ(MATCHQ_ballDistance(nullptr), 0);
  EXPECT_EQ(MATCHQ_goalDistance(nullptr), 0);
  EXPECT_FALSE(MATCHQ_isUnderPressure(nullptr));
}

TEST(matchq_Forecast, PendingEventsNeedASetTickWithinTheForecast) {
  BALL_STATE_DEF& b = BALL_state();
  b.ticksSinceLaunch = 10;
  b.forecast.available = 480;
  b.forecast.playIndex = 0;
  b.forecast.eventTicks[FCTICK_GOAL_LINE] = -1;
  EXPECT_FALSE(MATCHQ_isForecastEventPending(1)) << "an unset tick";
  // Ticks are compared with the 10 since launch: 40 is still to come, 5 has passed.
  b.forecast.eventTicks[FCTICK_GOAL_LINE] = 40;
  EXPECT_TRUE(MATCHQ_isForecastEventPending(1));
  b.forecast.eventTicks[FCTICK_GOAL_LINE] = 5;
  EXPECT_FALSE(MATCHQ_isForecastEventPending(1)) << "already behind";
  b.forecast.eventTicks[FCTICK_GOAL] = 10 + 481;
  EXPECT_FALSE(MATCHQ_isForecastEventPending(2)) << "beyond the forecast's 480 entries";
  // The furthest tick accepted is 490, the 10 ticks gone plus the 480 available; 491 above is one
  // too many.
  b.forecast.eventTicks[FCTICK_GOAL] = 10 + 480;
  EXPECT_TRUE(MATCHQ_isForecastEventPending(2));
  EXPECT_FALSE(MATCHQ_isForecastEventPending(3));
}

// The high ball: its flight's peak above 128, not at it.
TEST(matchq_Forecast, AHighFlightPeaksAbove128) {
  BALL_STATE_DEF& b = BALL_state();
  // The ball state is shared, so the height is put back after the loop.
  const float saved = b.firstApexHeight;
  for (const auto& [peak, high] : {std::pair{0.0f, false}, {128.0f, false}, {128.01f, true}, {400.0f, true}}) {
    b.firstApexHeight = peak;
    EXPECT_EQ(MATCHQ_isAbove128(), high) << peak;
  }
  b.firstApexHeight = saved;
}

TEST(matchq_Restarts, KindsAndPhases) {
  GameFlow& g = GAME_flow();
  // A copy of the whole struct, so one assignment at the end undoes the changes to both
  // restartKind and gameState.
  const GameFlow saved = g;
  g.restartKind = RK_CORNER;
  EXPECT_TRUE(MATCHQ_isRestartKind2or3());
  g.restartKind = RK_THROWIN;
  EXPECT_FALSE(MATCHQ_isRestartKind2or3());
  g.gameState = 7;
  EXPECT_TRUE(MATCHQ_isPhase6or7());
  g.gameState = GS_IN_PLAY;
  EXPECT_FALSE(MATCHQ_isPhase6or7());
  g = saved;
}

TEST(matchq_Lists, ClearEventList) {
  // 20 entries of ten words plus three trailing words make 203. Word 7 of the last entry is 19 *
  // 10 + 7 = 197, and the trailing words are 200 to 202.
  std::int32_t list[203];
  // A non-zero fill tells the cleared words from those that must be left alone, such as 6 and 199.
  for (std::int32_t& v : list) v = 5;
  MATCHQ_clearEventList(list);
  EXPECT_EQ(list[7], 0);
  EXPECT_EQ(list[197], 0);
  EXPECT_EQ(list[6], 5);
  EXPECT_EQ(list[200], 0);
  EXPECT_EQ(list[202], 0);
  EXPECT_EQ(list[199], 5);
}

TEST(matchq_Players, FindByKeyAndNoPlayer) {
  TEAM_DATA_T& d = TEAM_getData(1);
  const TEAM_DATA_T saved = d;
  d.playerCount = 3;
  // Keys 700 to 702 are in use, so 703 matches none of these three. Comparing addresses shows that
  // the result points into the team's own block.
  for (int i = 0; i < 3; ++i) d.players[i].key = 700 + i;
  EXPECT_EQ(MATCHQ_findPlayer(1, 702), &d.players[2]);
  EXPECT_EQ(MATCHQ_findPlayer(1, 703), &d.players[0]) << "the block's own fallback";
  EXPECT_EQ(MATCHQ_findPlayer(2, 702), nullptr) << "no third team";
  EXPECT_EQ(MATCHQ_depthGap(nullptr), -1);
  float point[3] = {1, 2, 3};
  MATCHQ_queryBones(nullptr, 5, point);
  EXPECT_EQ(point[1], 2) << "no player leaves the point";
  d = saved;
}

}  // namespace
