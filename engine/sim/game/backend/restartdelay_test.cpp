// A restart's own time in a match played as the back end plays it: from
// the ball going dead, each restart waits its time in football before it
// is let go, and not a tick longer; the period's first kick-off and a drill
// wait for nothing; a 6-minute half takes a restart's time at its own pace.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/match/rules/subs.h"

namespace {

// The football time of each restart kind, in seconds of the match clock:
// kick-off after a goal, throw-in, corner, goal kick, penalty, free kick,
// shoot-out kick, (7 unused), end of a period.
constexpr std::int32_t kSeconds[] = {48, 10, 23, 22, 60, 27, 0, 0, 0};

TEST(RestartTime, EachKindTakesItsFootballTime) {
  for (std::int32_t kind = 0; kind <= 8; ++kind)
    EXPECT_EQ(GAME_restartSeconds(kind), kSeconds[kind]) << "restart kind " << kind;
}

class LiveRestartDelay : public BackEndMatchTest {
 protected:
  // The running period as a match of halves of `seconds` would have it.
  static void InPeriod(std::int32_t seconds, std::uint32_t flowFlags, std::int32_t practice) {
    GameFlow& g = GAME_flow();
    g.period = 0;
    g.periodLength = seconds;
    g.flowFlags = flowFlags;
    g.practiceMode = practice;
    GAME_periodTable()[0].minutes = 45;
  }
};

TEST_F(LiveRestartDelay, ThePeriodsPaceSetsTheTicks) {
  InPeriod(2700, 0, 0);
  EXPECT_EQ(GAME_restartTime(RK_THROWIN), 10 * 50) << "a 45-minute half in 45 minutes: a second is 50 ticks";
  EXPECT_EQ(GAME_restartTime(RK_KICKOFF), 48 * 50);
  InPeriod(360, 0, 0);
  EXPECT_EQ(GAME_restartTime(RK_KICKOFF), 48 * 50 * 360 / 2700) << "the program's 6-minute half";
  EXPECT_EQ(GAME_restartTime(RK_SHOOTOUT), 0);
  InPeriod(2700, FF_BALL_DEAD | FF_PERIOD_START, 0);
  EXPECT_EQ(GAME_restartTime(RK_KICKOFF), 0) << "the period's first kick-off";
  InPeriod(2700, 0, 12);
  EXPECT_EQ(GAME_restartTime(RK_FREEKICK), 0) << "a training mode";
}

// Plays first halves of 90-minute matches, seed after seed, until each
// restart kind below has been let go after its full wait at least once (a
// half without a goal has no kick-off after one: which seed first has one
// is the match's play). A restart is set up when the match flags take 0x08
// and let go when they lose it; the ball went dead at the flow's dead-ball
// tick.
TEST_F(LiveRestartDelay, EachRestartWaitsItsTimeAndNoLonger) {
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 2700);
  const std::set<std::int32_t> wanted{RK_THROWIN, RK_CORNER, RK_GOALKICK, RK_FREEKICK, RK_KICKOFF};
  std::set<std::int32_t> seen;
  std::int32_t restarts = 0;
  for (std::int32_t seed = 3; seed < 9 && seen != wanted; ++seed) {
    GameMatchRun run;
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
    bool settingUp = false, substitution = false, periodStart = false;
    std::int32_t setUpAt = 0, delay = 0, lastDelay = 0;
    while (run.Step() && GAME_flow().period == 0 && seen != wanted) {
      const GameFlow& g = GAME_flow();
      const bool flag = (g.matchFlags & MF_RESTART_CLEAR_08) != 0;
      if (flag && !settingUp && g.restartKind >= RK_KICKOFF && g.restartKind <= RK_FREEKICK) {
        settingUp = true;
        setUpAt = g.tick;
        delay = 0;
        substitution = false;
        periodStart = (g.flowFlags & FF_PERIOD_START) != 0;
      }
      // The set-up itself: the delay is set there, and otherwise only counts
      // down.
      if (settingUp && g.restartDelay > lastDelay - 1 && g.restartDelay > 0) {
        setUpAt = g.tick;
        delay = g.restartDelay;
      }
      lastDelay = g.restartDelay;
      if (!flag && settingUp) {
        settingUp = false;
        ++restarts;
        const std::int32_t kind = g.restartKind, deadAt = g.deadBallTick;
        const std::string what = "seed " + std::to_string(seed) + ": restart kind " + std::to_string(kind) +
                                 " set up at tick " + std::to_string(setUpAt);
        const std::int32_t time = periodStart ? 0 : kSeconds[kind] * 50;
        ASSERT_GE(g.tick - deadAt, time) << what << ": let go before its time";
        // Once set up, the restart's own steps take at most 150 ticks (the
        // players getting into place, the whistle's moment): a longer delay
        // is all it waits.
        if (delay > 150 && !substitution) {
          EXPECT_EQ(delay, deadAt + time - setUpAt) << what;
          EXPECT_EQ(g.tick, deadAt + time) << what << ": waited longer than its time";
          seen.insert(kind);
        }
      }
      if (settingUp && SUBS_isPending()) substitution = true;
    }
    run.Finish();
  }
  // The loop stops once every kind has waited its time: how many restarts
  // that takes depends on the match's play.
  EXPECT_GE(restarts, std::int32_t(wanted.size()));
  for (std::int32_t k : wanted) EXPECT_TRUE(seen.count(k)) << "no restart of kind " << k << " waited its time";
}

}  // namespace
