// The match clock: its seconds, the time-up events, the match time with its
// excess, and the end of a period held back while play must go on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/setpieces/indicators.h"

namespace {

class Clock : public GameTest {
 protected:
  // A running first half of `seconds` real seconds, the clock not stopped.
  void RunningPeriod(std::int32_t seconds) {
    GAME_setHalfRules(0);
    GameFlow& g = GAME_flow();
    g.period = 0;
    g.periodKind = 0;
    g.periodLength = seconds;
    g.periodSecond = g.periodTicks = g.gameSecond = 0;
    g.flowFlags = 0;
    // A ball whose forecast predicts no goal, net or frame contact.
    for (std::int16_t& t : BALL_state().forecast.eventTicks) t = -1;
    recorded().clear();
  }
  static int Count(std::int32_t id) { return int(std::count(recorded().begin(), recorded().end(), id)); }
};

TEST_F(Clock, DeadBallStopsTheClockOnlyWithClockOptionOne) {
  for (std::int32_t option : {0, 1}) {
    Settings::Instance().SetInt("OPTIONS/CLOCK", option);
    RunningPeriod(100);
    GAME_flow().flowFlags = FF_BALL_DEAD;
    for (int i = 0; i < 50; ++i) CLOCK_advance(1);
    EXPECT_EQ(GAME_flow().periodSecond, option == 1 ? 0 : 1) << "OPTIONS/CLOCK " << option;
  }
  RunningPeriod(100);
  GAME_flow().flowFlags = FF_PERIOD_START;
  for (int i = 0; i < 50; ++i) CLOCK_advance(1);
  EXPECT_EQ(GAME_flow().periodTicks, 0) << "a period's start holds the clock";
}

TEST_F(Clock, TurboTakesSeventyTicksForTheFirstSecondOnly) {
  struct Case {
    std::int32_t turbo;
    int firstSecond;
  };
  for (const Case c : {Case{0, 50}, Case{1, 70}}) {
    Settings::Instance().SetInt("UNLOCKABLES/TURBO_MODE", c.turbo);
    RunningPeriod(100);
    int ticks = 0;
    while (GAME_flow().periodSecond == 0) {
      CLOCK_advance(1);
      ++ticks;
    }
    EXPECT_EQ(ticks, c.firstSecond) << "turbo " << c.turbo;
    ticks = 0;
    while (GAME_flow().periodSecond == 1) {
      CLOCK_advance(1);
      ++ticks;
    }
    EXPECT_EQ(ticks, 50) << "turbo " << c.turbo;
  }
}

TEST_F(Clock, TimeUpSendsOneEvent110AndRepeatsEvent45) {
  struct Case {
    std::int32_t practiceMode;
    bool repeats45;
  };
  const Case cases[] = {{0, true}, {10, true}, {12, true}, {9, false}, {11, false}, {13, false}};
  for (const Case& c : cases) {
    RunningPeriod(2);
    GAME_flow().practiceMode = c.practiceMode;
    GAME_flow().gameState = GS_DEAD_BALL;
    for (int i = 0; i < 99; ++i) CLOCK_advance(1);
    EXPECT_EQ(Count(110), 0) << "before the time is up";
    for (int i = 0; i < 10; ++i) CLOCK_advance(1);
    EXPECT_EQ(Count(110), 1) << "practice " << c.practiceMode;
    EXPECT_EQ(Count(45), c.repeats45 ? 10 : 0) << "practice " << c.practiceMode;
  }
}

TEST_F(Clock, MatchTimeStopsAtThePeriodEndAndCountsTheExcessAtAThird) {
  RunningPeriod(90);  // 45 nominal minutes in 90 real seconds: 30 nominal seconds a second
  GameFlow& g = GAME_flow();
  struct Case {
    std::int32_t period, periodSecond, periodTicks, time, excess, minute;
  };
  const Case cases[] = {{0, 0, 0, 0, 0, 0},          {0, 45, 0, 1350, 0, 22},      {0, 45, 25, 1365, 0, 22},
                        {0, 90, 0, 2700, 0, 45},     {0, 99, 0, 2700, 90, 45},     {1, 0, 0, 2700, 0, 45},
                        {1, 120, 0, 5400, 300, 90}};
  for (const Case& c : cases) {
    g.period = c.period;
    g.periodSecond = c.periodSecond;
    g.periodTicks = c.periodTicks;
    std::int32_t t = -1, excess = -1;
    const std::int32_t r = CLOCK_getMatchTime(&t, &excess);
    EXPECT_EQ(t, c.time) << c.period << ":" << c.periodSecond;
    EXPECT_EQ(excess, c.excess) << c.period << ":" << c.periodSecond;
    EXPECT_EQ(r, c.excess ? c.excess : c.time);
    EXPECT_EQ(CLOCK_getMatchMinute(), c.minute);
  }
  // After the match (no running period) the clock reads the end of the
  // second half unless the match went beyond two halves.
  g.periodLength = 0;
  g.period = 1;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  EXPECT_EQ(t, 5400);
}

TEST_F(Clock, PeriodEndIsHeldAfterASetPieceAndOutsideOpenPlay) {
  RunningPeriod(10);
  GameFlow& g = GAME_flow();
  g.gameState = GS_IN_PLAY;
  g.periodSecond = 200;  // far beyond every limit
  g.tick = 1000;
  struct Case {
    const char* name;
    std::int32_t previous, sinceState, state;
    bool hold;
  };
  const Case cases[] = {{"499 ticks after a corner", GS_CORNER, 499, GS_IN_PLAY, true},
                        {"500 ticks after a corner", GS_CORNER, 500, GS_IN_PLAY, false},
                        {"after a penalty", GS_PENALTY, 10, GS_IN_PLAY, true},
                        {"after a free kick", GS_FREEKICK, 10, GS_IN_PLAY, true},
                        {"after a throw-in, long ago", GS_THROWIN, 900, GS_IN_PLAY, false},
                        {"ball dead", GS_IN_PLAY, 900, GS_DEAD_BALL, true}};
  for (const Case& c : cases) {
    g.previousGameState = c.previous;
    g.stateTick = g.tick - c.sinceState;
    g.gameState = c.state;
    EXPECT_EQ(CLOCK_shouldPlayOn(), c.hold) << c.name;
  }
  // Long after a throw-in a shot still heading for the frame holds the end.
  g.previousGameState = GS_THROWIN;
  g.stateTick = g.tick - 900;
  g.gameState = GS_IN_PLAY;
  BALL_STATE_DEF& ball = BALL_state();
  ball.ticksSinceLaunch = 0;
  ball.forecast.available = 20;
  ball.forecast.eventTicks[FCTICK_GOAL_EVENT3] = 12;
  EXPECT_TRUE(CLOCK_shouldPlayOn()) << "a frame hit ahead";
  ball.forecast.eventTicks[FCTICK_GOAL_EVENT3] = 25;
  EXPECT_FALSE(CLOCK_shouldPlayOn()) << "a frame hit beyond the forecast";
  ball.forecast.eventTicks[FCTICK_GOAL_EVENT3] = -1;
  ball.forecast.available = 0;
  g.previousGameState = GS_IN_PLAY;
  g.gameState = GS_IN_PLAY;
  g.periodSecond = 25;
  EXPECT_TRUE(CLOCK_shouldPlayOn()) << "within 20 s of the end play goes on";
  g.practiceMode = 5;
  EXPECT_FALSE(CLOCK_shouldPlayOn()) << "free-kick practice never holds";
}

TEST_F(Clock, TimeUpEndsThePeriodOnceAddedTimeAndPlayOnHaveRun) {
  RunningPeriod(45);
  GameFlow& g = GAME_flow();
  g.gameState = GS_IN_PLAY;
  g.previousGameState = GS_KICKOFF;
  g.tick = 5000;
  g.stateTick = 0;
  g.addedSeconds = 120;  // 2 minutes: 2 s of a 45-second period
  struct Case {
    std::int32_t periodSecond;
    bool ended;
  };
  // 47: still added time; 100: open play, the end held back; 205: twice the
  // 80-second play-on limit past the end.
  for (const Case c : {Case{47, false}, Case{100, false}, Case{204, false}, Case{205, true}}) {
    g.periodSecond = c.periodSecond;
    CLOCK_onPeriodTimeUp(45, nullptr);
    EXPECT_EQ(CLOCK_state().periodEndStarted, c.ended ? 1 : 0) << c.periodSecond;
  }
  EXPECT_EQ(Count(3), 1);
  EXPECT_TRUE(g.flowFlags & FF_HALTED) << "the ball is not loose: the period ends at once";
}

// The referee's signal at the end carries where he stands and whether the
// match is over: a first half ends into the next period, a period whose
// draw stands ends the match level.
TEST_F(Clock, TheEndSignalCarriesTheRefereesPlaceAndWhetherTheMatchIsOver) {
  struct Signal {
    COORD3 at;
    std::int32_t matchOver;
  };
  static Signal seen;
  static int signals;
  signals = 0;
  ASSERT_TRUE(EVENTBUS_register(3, 16, [](std::int32_t, const void* p) {
    std::memcpy(&seen, p, sizeof seen);
    ++signals;
  }));
  ORBAActor* referee = REFEREE_actor();
  ASSERT_NE(referee, nullptr);
  referee->SetPosition(COORD3{320, 0, -150});
  // Eleven a side: nobody has forfeited.
  const std::int32_t counts[2] = {TEAM_getRecord(0).playerCount, TEAM_getRecord(1).playerCount};
  TEAM_getRecord(0).playerCount = TEAM_getRecord(1).playerCount = 11;
  for (const std::int32_t kind : {std::int32_t(PK_NEXT), std::int32_t(PK_DRAW_STANDS)}) {
    RunningPeriod(45);
    GameFlow& g = GAME_flow();
    g.periodKind = kind;
    g.gameState = GS_IN_PLAY;
    g.previousGameState = GS_KICKOFF;
    g.tick = 5000;
    g.stateTick = 0;
    g.addedSeconds = 0;
    g.periodSecond = 205;
    CLOCK_resetPeriod();
    CLOCK_onPeriodTimeUp(45, nullptr);
    EXPECT_FLOAT_EQ(seen.at.x, 320) << kind;
    EXPECT_FLOAT_EQ(seen.at.z, -150) << kind;
    EXPECT_EQ(seen.matchOver, kind == PK_DRAW_STANDS ? 1 : 0) << kind;
  }
  TEAM_getRecord(0).playerCount = counts[0];
  TEAM_getRecord(1).playerCount = counts[1];
  EXPECT_EQ(signals, 2);
}

// The advantage indicator (type 8, no player) lives while the advantage
// step runs; the clock's step ends it, and clears its flag, once another
// step or none runs.
TEST_F(Clock, TheAdvantageIndicatorEndsWithTheAdvantageStep) {
  RunningPeriod(100);
  GAME_flow().gameState = GS_IN_PLAY;
  StoppageState& stop = STOPPAGE_state();
  // The step's opening phase runs on this tick: it decides nothing and
  // leaves the indicator's flag alone (later ticks below 20 clear it).
  stop.step = 17;
  stop.phase = 0;
  stop.indicatorShown = true;
  ASSERT_TRUE(INDICATOR_add(nullptr, 8, 190, 30, 20, 0, 0));
  CLOCK_tickStep();
  EXPECT_TRUE(INDICATOR_isShowing(-1, 8)) << "the advantage step still runs";
  EXPECT_TRUE(stop.indicatorShown);
  RULES_state().advantage = 0;
  for (std::int32_t other : {0, 15}) {
    stop.step = other;
    stop.indicatorShown = true;
    if (!INDICATOR_isShowing(-1, 8)) INDICATOR_add(nullptr, 8, 190, 30, 20, 0, 0);
    CLOCK_tickStep();
    EXPECT_FALSE(INDICATOR_isShowing(-1, 8)) << "step " << other;
    EXPECT_FALSE(stop.indicatorShown) << "step " << other;
  }
  // Without the flag a live type-8 indicator is not the clock's to end.
  stop.step = 0;
  INDICATOR_add(nullptr, 8, 190, 30, 20, 0, 0);
  CLOCK_tickStep();
  EXPECT_TRUE(INDICATOR_isShowing(-1, 8));
  INDICATOR_cancel(nullptr, 8);
}

// Event 99 records the tick as the restart reference.
TEST_F(Clock, Event99RecordsTheRestartTick) {
  RunningPeriod(100);
  GAME_flow().tick = 4321;
  RULES_state().restartTick = -1;
  EVENTBUS_send(99);
  EXPECT_EQ(RULES_state().restartTick, 4321);
}

}  // namespace
