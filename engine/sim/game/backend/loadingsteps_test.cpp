// The match loading steps the simulation owns: the match listeners come back
// after a cleared event bus, and the statistics start from nothing.
#include <gtest/gtest.h>

#include "engine/main/startup.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/stats.h"

namespace {

using LoadingSteps = BackEndMatchTest;

TEST_F(LoadingSteps, TheRulesStepRegistersTheMatchListenersAndTheStatisticsStepClears) {
  // The back end's simulation installs the steps with itself.
  ASSERT_EQ(&MAIN_matchSim(), &GAME_backEndSim());
  EVENTBUS_clear();
  MAIN_callSeam("rules listeners");
  for (std::int32_t ratedEvent : {25, 26, 106, 61}) EXPECT_GE(EVENTBUS_listenerCount(ratedEvent), 1) << ratedEvent;
  STATS_lists().matchEndTime = 1234;
  MAIN_callSeam("team statistics clear");
  EXPECT_EQ(STATS_lists().matchEndTime, -1);
  // The set-up's own listeners back, as the fixture left them.
  EVENTBUS_clear();
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
}

}  // namespace
