// The match loop: the frame driver, period starts and injury time, game
// states, the focus point, results, and a whole match of two short halves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/perf.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/kickgauge.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/playkind_testing.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"

namespace {

class MatchLoop : public GameTest {
 protected:
  void StartMatch(std::int32_t seed = 1234) { run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed); }
  GameMatchRun run;
};

TEST_F(MatchLoop, FrameStepsBelowOneUnitRunNoTick) {
  StartMatch();
  GameFlow& g = GAME_flow();
  struct Case {
    std::int32_t step;
    std::int32_t ticks;
  };
  // 255 masks to 0; 0x10000 is exactly one tick; 0x8000 twice is one tick.
  for (const Case c : {Case{255, 0}, Case{0x10000, 1}, Case{0x8000, 0}, Case{0x8000, 1}, Case{0x20000, 2}}) {
    const std::int32_t before = g.tick;
    GAME_frame(c.step, 0x3C0000 / 50);
    EXPECT_EQ(g.tick - before, c.ticks) << "step " << c.step;
  }
  const std::int32_t halted = g.tick;
  g.flowFlags |= FF_HALTED;
  GAME_frame(0x10000, 0x3C0000 / 50);
  EXPECT_EQ(g.tick, halted);
  g.flowFlags &= ~FF_HALTED;
  g.matchFlags |= MF_PAUSED;
  GAME_frame(0x10000, 0x3C0000 / 50);
  EXPECT_EQ(g.tick, halted);
}

// A ball lofted above 128 shows the HUD its landing spot for the tick it
// plays (x and z as the marker's first two values); a low ball shows none.
TEST_F(MatchLoop, ALoftedBallMarksItsLandingSpotEachTick) {
  StartMatch();
  struct Case {
    float up;
    bool marked;
  } cases[] = {{18, true}, {4, false}};
  for (const Case& c : cases) {
    BALL_placeAt(COORD3{100, 0, -200}, false);
    BALL_launch(nullptr, COORD3{0, c.up, 12}, 0, 0, 0, 0);
    const BALL_STATE_DEF& b = BALL_state();
    const Indicator* marker = nullptr;
    // The forecast finds the flight's apex within its first ticks.
    for (int tick = 0; tick < 30 && !marker; ++tick) {
      INDICATOR_resetForRestart();
      BALLPLAY_tick();
      for (const Indicator& e : INDICATOR_table().entries)
        if (e.remaining > 0 && e.type == 19) marker = &e;
    }
    ASSERT_EQ(marker != nullptr, c.marked) << c.up << " apex " << b.firstApexHeight << " landing " << b.landingTick;
    if (!marker) continue;
    EXPECT_EQ(marker->remaining, 1);
    EXPECT_EQ(marker->slot, -1);
    EXPECT_FLOAT_EQ(marker->values[0], b.landingPoint.x);
    EXPECT_FLOAT_EQ(marker->values[1], b.landingPoint.z);
  }
}

TEST_F(MatchLoop, InjuryTimeTable) {
  struct Case {
    std::int32_t period, r, minutes;
  };
  const Case cases[] = {{0, 0, 1},  {0, 30, 1}, {0, 31, 2}, {0, 75, 2}, {0, 76, 3}, {0, 96, 4}, {1, 10, 1},
                        {1, 11, 2}, {2, 95, 2}, {2, 96, 3}, {3, 99, 3}, {4, 0, 0},  {4, 99, 0}, {6, 50, 0}};
  for (const Case& c : cases) EXPECT_EQ(GAME_injuryMinutesFor(c.period, c.r), c.minutes) << c.period << "/" << c.r;
}

TEST_F(MatchLoop, PeriodStartSetsTheClockEndsAndKickOff) {
  StartMatch();
  const GameFlow& g = GAME_flow();
  EXPECT_EQ(g.period, 0);
  EXPECT_EQ(g.nextPeriod, 1);
  EXPECT_EQ(g.periodLength, 30);
  EXPECT_EQ(g.gameState, GS_FIRST_KICK_AWAITED);
  EXPECT_EQ(g.restartTeam, GAME_periodTable()[0].startingTeam);
  EXPECT_GE(g.addedSeconds, 60);
  EXPECT_LE(g.addedSeconds, 240);
  EXPECT_EQ(g.addedSeconds % 60, 0);
  EXPECT_EQ(TEAM_getRecord(0).end, 1);
  EXPECT_EQ(TEAM_getRecord(1).end, 0);
  EXPECT_EQ(g.flowFlags & (FF_BALL_DEAD | FF_PERIOD_START | FF_HALTED), FF_BALL_DEAD | FF_PERIOD_START);
}

TEST_F(MatchLoop, ShootoutPracticeStaysAtPeriodFour) {
  Settings::Instance().SetInt("PRACTICE_MODE", 9);
  StartMatch();
  const GameFlow& g = GAME_flow();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(g.period, 4);
    EXPECT_EQ(g.nextPeriod, 4);
    EXPECT_EQ(g.addedSeconds, 0);
    EXPECT_EQ(g.periodKind, PK_SHOOTOUT);
    GAME_startPeriod();
  }
}

TEST_F(MatchLoop, SetStateRecordsThePreviousStateAndItsTick) {
  StartMatch();
  GameFlow& g = GAME_flow();
  g.tick = 77;
  GAME_setState(GS_IN_PLAY, 5, nullptr);
  EXPECT_EQ(g.previousGameState, GS_FIRST_KICK_AWAITED);
  EXPECT_EQ(g.gameState, GS_IN_PLAY);
  EXPECT_EQ(g.restartTeam, 0) << "a team outside 0..1 becomes 0";
  EXPECT_EQ(g.stateTick, 77);
  GAME_setState(GS_DEAD_BALL, 1, nullptr);
  EXPECT_EQ(g.restartTeamEnd, TEAM_getRecord(1).end);
}

TEST_F(MatchLoop, ThePhaseOfPlayComesFromTheGameStateAndTheRestartKind) {
  struct Case {
    std::int32_t state, restart, want;
  } cases[] = {
      // In play, whatever restart came before it.
      {GS_IN_PLAY, RK_CORNER, 9},
      {GS_IN_PLAY, RK_KICKOFF, 9},
      {GS_IN_PLAY, RK_NONE, 9},
      // A restart set up (dead ball) or being taken.
      {GS_DEAD_BALL, RK_KICKOFF, 1},
      {GS_KICKOFF, RK_KICKOFF, 1},
      {GS_DEAD_BALL, RK_THROWIN, 7},
      {GS_THROWIN, RK_THROWIN, 7},
      {GS_DEAD_BALL, RK_CORNER, 2},
      {GS_GOALKICK, RK_GOALKICK, 3},
      {GS_PENALTY, RK_PENALTY, 4},
      {GS_FREEKICK, RK_FREEKICK, 5},
      {GS_SHOOTOUT, RK_SHOOTOUT, 6},
      {7, RK_FREEKICK, 5},
      {GS_DEAD_BALL, RK_NONE, 13},
      // The stoppages and the first kick awaited keep their states.
      {10, RK_FREEKICK, 10},
      {11, RK_FREEKICK, 11},
      {GS_FIRST_KICK_AWAITED, RK_KICKOFF, 12},
      {13, RK_NONE, 13},
      // Over.
      {GS_PERIOD_OVER, RK_NONE, 13},
      {GS_OVER_WINNER, RK_KICKOFF, 13},
      {GS_OVER_FORFEIT, RK_NONE, 13},
  };
  for (const Case& c : cases) {
    GAME_flow().gameState = c.state;
    GAME_flow().restartKind = c.restart;
    EXPECT_EQ(GAME_playKind(), c.want) << c.state << " " << c.restart;
  }
  // The tests' own setter gives each phase back.
  for (std::int32_t k : {1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13}) {
    GAME_testSetPlayKind(k);
    EXPECT_EQ(GAME_playKind(), k);
  }
}

TEST_F(MatchLoop, FocusPointFollowsTheHolderByBallHeight) {
  StartMatch();
  GameFlow& g = GAME_flow();
  g.gameState = GS_IN_PLAY;
  Player* holder = PLAYERS_get(1, 4);
  const std::int32_t onHolder = 1 + TEAM_playerSlot(holder);
  struct Case {
    const char* name;
    bool possessor;
    float height;
    std::int32_t before, after;
  };
  const Case cases[] = {{"low ball: the holder", true, 10, 0, onHolder},
                        {"100 high, already on the holder: kept", true, 100, onHolder, onHolder},
                        {"100 high, on the ball: kept", true, 100, 0, 0},
                        {"above 160: the ball", true, 161, onHolder, 0},
                        {"no holder: the ball", false, 0, onHolder, 0}};
  for (const Case& c : cases) {
    BALL_state().possessor = c.possessor ? holder : nullptr;
    BALL_state().position = COORD3{10, c.height, 20};
    g.focusTarget = c.before;
    GAME_updateFocusPoint();
    EXPECT_EQ(g.focusTarget, c.after) << c.name;
  }
  BALL_state().possessor = holder;
  BALL_state().position.y = 0;
  GAME_updateFocusPoint();
  const COORD3 p = GAME_focusPoint(), q = PLAYER_actorPosition(holder);
  EXPECT_EQ(p.x, q.x);
  EXPECT_EQ(p.z, q.z);
  BALL_state().possessor = nullptr;
}

TEST_F(MatchLoop, ResultsFromTheRecordScores) {
  struct Case {
    std::int32_t home, away, resultHome, resultAway;
  };
  for (const Case c : {Case{2, 2, 2, 2}, Case{3, 1, 0, 1}, Case{0, 1, 1, 0}}) {
    StartMatch();
    provider.record["teamScoreHome"] = c.home;
    provider.record["teamScoreAway"] = c.away;
    provider.record["teamPenaltyGoalsHome"] = 4;
    GAME_writeResults();
    EXPECT_EQ(provider.record["teamResultHome"], c.resultHome) << c.home << "-" << c.away;
    EXPECT_EQ(provider.record["teamResultAway"], c.resultAway) << c.home << "-" << c.away;
    EXPECT_EQ(TEAM_getData(0).stats[TS_GOALS], c.home);
    EXPECT_EQ(TEAM_getData(0).stats[TS_PENALTY_GOALS], 4);
    EXPECT_EQ(MATCH_data().matchPhase, 3);
  }
  EXPECT_EQ(provider.teamResults, 6);
  EXPECT_EQ(provider.playerResults, 6 * kSampleSquadSize);
  EXPECT_EQ(provider.resultsFinished, 3);
}

TEST_F(MatchLoop, QuickResultWritesTheScoresIntoTheRecord) {
  StartMatch();
  MATCH_data().setupKind = 1;
  TEAM_getData(0).stats[TS_GOALS] = 1;
  TEAM_getData(1).stats[TS_GOALS] = 4;
  GAME_writeResults();
  EXPECT_EQ(provider.record["teamScoreHome"], 1);
  EXPECT_EQ(provider.record["teamScoreAway"], 4);
  EXPECT_EQ(provider.record["teamResultHome"], 1);
}

TEST_F(MatchLoop, TwoShortHalvesSendTheirEventsInOrder) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  StartMatch();
  while (run.Step()) ASSERT_LT(run.TicksRun(), 100000);
  run.Finish();
  // The halt of the start, then per half: period started, (first period
  // only) match started, time up, period time up, the whistle; the match's
  // end and the halt of the shutdown.
  const std::vector<std::int32_t> expected = {188, 24, 23, 110, 45, 3, 24, 110, 45, 3, 188};
  EXPECT_EQ(FoldedEvents(), expected);
  const GameFlow& g = GAME_flow();
  EXPECT_EQ(g.period, 1);
  EXPECT_EQ(g.gameState, GS_OVER_LEVEL) << "the halt at shutdown";
  EXPECT_EQ(provider.record["teamResultHome"], 2);
  EXPECT_EQ(provider.resultsFinished, 1);
  // Nobody earned a point: every total is 0, and of equal totals the last
  // squad entry of the away team is named.
  ASSERT_EQ(g.bestPlayerTeam, 1);
  ASSERT_GE(g.bestPlayerIndex, 0);
  EXPECT_LT(g.bestPlayerIndex, TEAM_getData(1).playerCount);
}

TEST_F(MatchLoop, TieModeTwoGoesToAShootoutAfterTwoLevelHalves) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  Settings::Instance().SetInt("TIEMODE", 2);
  StartMatch();
  while (GAME_flow().periodKind != PK_SHOOTOUT) ASSERT_TRUE(run.Step()) << "ended before the shoot-out";
  const GameFlow& g = GAME_flow();
  EXPECT_EQ(g.period, 4) << "a shoot-out runs as period 4";
  EXPECT_EQ(g.nextPeriod, 2) << "the shoot-out row is started again and again";
  EXPECT_EQ(g.gameState, GS_FIRST_KICK_AWAITED);
  EXPECT_EQ(TEAM_getRecord(0).end, TEAM_getRecord(1).end);
  EXPECT_EQ(TEAM_getData(0).shootoutCount, 11);
}

TEST_F(MatchLoop, InterventionStartsFromTheGivenPeriodAndClock) {
  Settings& s = Settings::Instance();
  s.SetInt("INTERVENTION/INTERVENE_GAME", 1);
  s.SetInt("INTERVENTION/HALF", 1);
  s.SetInt("INTERVENTION/CURRENT_GAME_SECOND", 40);
  s.SetInt("INTERVENTION/HALF_GAME_SECOND", 10);
  StartMatch();
  const GameFlow& g = GAME_flow();
  EXPECT_EQ(g.period, 1);
  EXPECT_EQ(g.gameSecond, 40);
  EXPECT_EQ(g.periodSecond, 10);
  EXPECT_EQ(g.gameState, GS_GOALKICK);
  EXPECT_EQ(s.GetInt("INTERVENTION/INTERVENE_GAME"), 0);
  EXPECT_EQ(s.GetInt("INTERVENTION/INTERVENE_RUNSCRIPT"), 1);
}

// The engine set-up hands the camera shake the match's generator: its two
// draws come from it.
// The shake is presentation: after the engine's set-up it draws from the
// presentation's frame stream, never the match's.
TEST_F(MatchLoop, CameraShakeDrawsFromThePresentationNotTheMatchGenerator) {
  const std::int32_t before = SSRand::DrawCount();
  const std::int32_t frameBefore = PRES_drawCount(PRES_FRAME);
  CameraShake::Init(1.0f);
  EXPECT_EQ(SSRand::DrawCount(), before);
  EXPECT_EQ(PRES_drawCount(PRES_FRAME), frameBefore + 2);
}

// The match tick steps the ball: a ball kicked high in play flies, comes
// down, bounces and then rolls on the ground, by the loop's own ball step.
TEST_F(MatchLoop, AKickedBallFliesBouncesAndRollsThroughTheMatchTick) {
  StartMatch();
  GameFlow& g = GAME_flow();
  for (int i = 0; i < 3000 && g.gameState != GS_IN_PLAY; ++i) ASSERT_TRUE(run.Step());
  ASSERT_EQ(g.gameState, GS_IN_PLAY);
  Player* kicker = PLAYERS_player(0, 5);
  ASSERT_NE(kicker, nullptr);
  BALL_placeAt(COORD3{0, 0, 0}, false);
  BALL_launch(kicker, COORD3{0, 7, 3}, 0, 0, 0, 0);
  float peak = 0, y = 0, lastY = 0;
  int bounces = 0, rollingTicks = 0;
  bool falling = false;
  for (int i = 0; i < 400; ++i) {
    ASSERT_TRUE(run.Step());
    const BALL_STATE_DEF& b = BALL_state();
    if (b.possessor) break;  // a player took it
    y = b.position.y;
    peak = std::max(peak, y);
    if (y < lastY) falling = true;
    if (falling && y > lastY) {  // up again after coming down: a bounce
      ++bounces;
      falling = false;
    }
    if (y == 0 && (b.velocity.x != 0 || b.velocity.z != 0)) ++rollingTicks;
    lastY = y;
  }
  EXPECT_GT(peak, 50.0f) << "the ball flew";
  EXPECT_GE(bounces, 1) << "the ball bounced";
  EXPECT_GT(rollingTicks, 0) << "the ball rolled";
}

// The kick power bar at a free kick follows the set play's kind (short:
// the second fade cleared; crossed, kinds 2 and 3: both fades and the cross
// style), and a shot whose bar the shooting system shows is not shown
// again; the flag is cleared once the bar has faded.
TEST_F(MatchLoop, KickPowerBarFollowsTheSetPlayAndTheShownShotBar) {
  StartMatch();
  GameFlow& g = GAME_flow();
  SetPlayTemplate play{};
  struct Case {
    const char* name;
    std::int32_t kind;  // -1: no set play
    bool barShown;
    float fade0, fade1;
    std::int32_t style;
    bool shown;
  } const cases[] = {
      {"short free kick", 1, false, 1, 0, 1, true},
      {"crossed free kick", 2, false, 0, 0, 2, true},
      {"crossed free kick, kind 3", 3, false, 0, 0, 2, true},
      {"kind 0", 0, false, 1, 1, 1, true},
      {"the shot's bar is shown", 1, true, 1, 1, 0, false},
  };
  for (const Case& c : cases) {
    g.gameState = GS_FREEKICK;
    g.restartTeam = 0;
    g.previousKickPower[0] = 0;
    play.kind = c.kind;
    SETPLAY_coordinator().tmpl = c.kind >= 0 ? &play : nullptr;
    RULES_state().restartTaker = nullptr;
    BALL_state().lastKicker = PLAYERS_player(0, 5);
    ShootingSys::Get(0).barShown = c.barShown;
    KickPowerBar& bar = GAME_kickPowerBar(0);
    bar = KickPowerBar{};
    bar.fade[0] = bar.fade[1] = 1;
    bar.style = 7;
    GAUGE_setKickKind(0, 4);  // a shot
    GAUGE_set(0, 0.5f);
    GAME_updateKickPowerBars();
    EXPECT_EQ(bar.fade[0], c.fade0) << c.name;
    EXPECT_EQ(bar.fade[1], c.fade1) << c.name;
    EXPECT_EQ(bar.style, c.style) << c.name;
    EXPECT_EQ(bar.visible == 1, c.shown) << c.name;
  }
  // A bar that has faded out clears the shot's flag.
  ShootingSys::Get(0).barShown = 1;
  GAUGE_set(0, 0);
  GAME_kickPowerBar(0).visible = 0;
  GAME_updateKickPowerBars();
  EXPECT_EQ(ShootingSys::Get(0).barShown, 0);
  SETPLAY_coordinator().tmpl = nullptr;
}

// Every restart set-up takes the line players and the offside line from
// where the players stand now and drops the previous set play.
TEST_F(MatchLoop, RestartSetUpsRefreshTheLinesAndDropTheSetPlay) {
  StartMatch();
  const float hl = PITCH_constants().halfLength;
  struct Case {
    const char* name;
    void (*setUp)();
    std::int32_t state;
  } const cases[] = {
      {"kick-off", [] { GAME_setupKickOff(); }, GS_KICKOFF},
      {"throw-in", [] { GAME_setupThrowIn(0, COORD3{-1200, 0, 300}); }, GS_THROWIN},
      {"corner", [] { GAME_setupCorner(1, 1); }, GS_CORNER},
      {"goal kick", [] { GAME_setupGoalKick(0); }, GS_GOALKICK},
      {"penalty", [] { GAME_setupPenalty(1); }, GS_PENALTY},
      {"free kick", [] { GAME_setupFreeKick(0, COORD3{300, 0, -900}); }, GS_FREEKICK},
  };
  SetPlayTemplate play{};
  for (const Case& c : cases) {
    // Behind the keeper, team t's player 3 stands deepest at its own goal
    // (the second deepest of all: its offside line), player 6 behind him
    // and player 9 furthest up.
    for (int t = 0; t < 2; ++t) {
      TEAM_DEF_T& rec = TEAM_getRecord(t);
      const float own = rec.end == 1 ? 1.0f : -1.0f;
      for (int i = 0; i < 11; ++i) rec.players[i]->actor->SetPosition(COORD3{float(i) * 40, 0, own * 100});
      rec.players[0]->actor->SetPosition(COORD3{0, 0, own * (hl - 50)});
      rec.players[3]->actor->SetPosition(COORD3{0, 0, own * (hl - 400)});
      rec.players[6]->actor->SetPosition(COORD3{0, 0, own * (hl - 700)});
      rec.players[9]->actor->SetPosition(COORD3{0, 0, -own * (hl - 300)});
      rec.lastLinePlayer = rec.frontLinePlayer = nullptr;
      rec.offsideLine = 12345;
    }
    BALL_state().position = COORD3{0, 0, 0};
    SETPLAY_coordinator().tmpl = &play;
    SETPLAY_coordinator().slotCount[0] = 10;
    SETPLAY_coordinator().chosenTick = 77;
    FREEKICK_setKickNumber(5);
    c.setUp();
    EXPECT_EQ(GAME_flow().gameState, c.state) << c.name;
    for (int t = 0; t < 2; ++t) {
      const TEAM_DEF_T& rec = TEAM_getRecord(t);
      const float own = rec.end == 1 ? 1.0f : -1.0f;
      EXPECT_EQ(rec.lastLinePlayer, rec.players[3]) << c.name << " team " << t;
      EXPECT_EQ(rec.frontLinePlayer, rec.players[9]) << c.name << " team " << t;
      const float ballLine = own * BALL_state().position.z;
      const float expected = ballLine > hl - 400 ? BALL_state().position.z : own * (hl - 400);
      EXPECT_FLOAT_EQ(rec.offsideLine, expected) << c.name << " team " << t;
    }
    EXPECT_EQ(SETPLAY_coordinator().tmpl, nullptr) << c.name;
    EXPECT_EQ(SETPLAY_coordinator().slotCount[0], 0) << c.name;
    EXPECT_EQ(SETPLAY_coordinator().chosenTick, -1) << c.name;
    EXPECT_EQ(FREEKICK_getKickNumber(), -1) << c.name;
  }
}

// The keeper parried the ball (his own kick, his side's back-pass mark set)
// and it came to rest in his area: he may not take it into his hands and
// is the nearest man to it, so the side's loose-ball search names him. He
// goes to it and plays it with his feet; before, nobody ever went and the
// ball lay there for the rest of the match.
TEST_F(MatchLoop, AKeeperPlaysHisOwnParryLyingInHisAreaWithHisFeet) {
  StartMatch(5);
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  Player* keeper = TEAM_getRecord(0).goalkeeper;
  ASSERT_NE(keeper, nullptr);
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  const float goalZ = TEAM_getRecord(0).end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
  const float inward = goalZ > 0 ? -1.0f : 1.0f;
  // Everybody else well away: his own men on the halfway line, the other
  // side deep in its own half.
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_get(side, i);
      if (!p || p == keeper || !p->actor) continue;
      p->actor->SetPosition(COORD3{float(i) * 150 - 750, 0, side == 0 ? 0.0f : -goalZ * 0.7f});
    }
  }
  // Where the ball of a whole match lay: 17 off the goal line, the keeper
  // 200 away from it.
  keeper->actor->SetPosition(COORD3{90, 0, goalZ + inward * 52});
  PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
  const COORD3 spot{290, 0, goalZ + inward * 17};
  BALL_placeAt(spot, false);
  BALL_STATE_DEF& b = BALL_state();
  b.velocity = {0, 0, 0};
  b.groundSpeed = 0;
  b.lastKicker = keeper;
  b.lastKickerOfMotion = keeper;
  b.lastKickerTask = 14;
  b.lastTouchKind = 30;
  b.lastPossessor = keeper;
  b.lastPossessionSide = 0;
  b.ticksSinceLaunch = 200;
  ++b.motionSerial;
  TEAM_getRecord(0).backPass = 1;
  ASSERT_TRUE(GOALIEDATA_IsHandlingBarred(keeper));
  bool went = false;
  for (int i = 0; i < 500 && GAME_flow().gameState == GS_IN_PLAY && !b.possessor; ++i) {
    run.Step();
    went = went || keeper->task == PT_DRIBBLE || keeper->task == PT_FIRST_TOUCH;
  }
  EXPECT_TRUE(went) << "keeper task " << keeper->task;
  EXPECT_TRUE(b.possessor == keeper || MATH_distanceXZ(b.position, spot) > 8)
      << "the ball still lies at " << b.position.x << ", " << b.position.z;
  run.Finish();
}

// A team mate's pass back lies in the keeper's area and he may not handle
// it. His defender stands nearer, so the side's loose-ball search names the
// defender: the keeper leaves it to him rather than go for it with his feet
// too (before, the free save sent the keeper to every such ball).
TEST_F(MatchLoop, ABarredKeeperLeavesALooseBallToTheTeamMateHisSideSends) {
  StartMatch(5);
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  Player* keeper = TEAM_getRecord(0).goalkeeper;
  ASSERT_NE(keeper, nullptr);
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  const float goalZ = TEAM_getRecord(0).end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
  const float inward = goalZ > 0 ? -1.0f : 1.0f;
  Player* mate = PLAYERS_get(0, 4);
  ASSERT_NE(mate, nullptr);
  for (int side = 0; side < 2; ++side) {
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_get(side, i);
      if (!p || p == keeper || p == mate || !p->actor) continue;
      p->actor->SetPosition(COORD3{float(i) * 150 - 750, 0, side == 0 ? 0.0f : -goalZ * 0.7f});
    }
  }
  const COORD3 spot{150, 0, goalZ + inward * 120};
  keeper->actor->SetPosition(COORD3{0, 0, goalZ + inward * 40});
  mate->actor->SetPosition(COORD3{spot.x + 40, 0, spot.z + inward * 40});
  PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
  // The defender holds still a few ticks first, so that a keeper sent to
  // the ball as well would be seen in his first touch.
  PLAYER_setTask(mate, PT_POSITION, false, 0, 0, nullptr);
  POSITION_wait(mate, SIM_now() + 20);
  BALL_placeAt(spot, false);
  BALL_STATE_DEF& b = BALL_state();
  b.velocity = {0, 0, 0};
  b.groundSpeed = 0;
  b.lastKicker = mate;
  b.lastKickerOfMotion = mate;
  b.lastKickerTask = 26;
  b.lastTouchKind = 30;
  b.lastPossessor = mate;
  b.lastPossessionSide = 0;
  b.ticksSinceLaunch = 200;
  ++b.motionSerial;
  TEAM_getRecord(0).backPass = 1;
  ASSERT_TRUE(GOALIEDATA_IsHandlingBarred(keeper));
  bool keeperWent = false, mateWent = false;
  for (int i = 0; i < 300 && GAME_flow().gameState == GS_IN_PLAY && !b.possessor; ++i) {
    run.Step();
    keeperWent = keeperWent || keeper->task == PT_DRIBBLE || keeper->task == PT_FIRST_TOUCH;
    mateWent = mateWent || mate->task == PT_DRIBBLE || mate->task == PT_FIRST_TOUCH;
  }
  EXPECT_FALSE(keeperWent) << "keeper task " << keeper->task;
  EXPECT_TRUE(mateWent || b.possessor == mate) << "mate task " << mate->task;
  run.Finish();
}

}  // namespace

namespace {

// When each kick was taken (event 47) and judged (48 to 50 a miss, 51 a
// goal), in ticks of the match.
struct ShootoutKicks {
  std::vector<std::int32_t> taken, judged, records;
  std::int32_t goals = 0;
};
ShootoutKicks& Kicks() {
  static ShootoutKicks k;
  return k;
}

// Two level five-second halves of the sample squads into the shoot-out.
class Shootout : public MatchLoop {
 protected:
  void PlayIntoTheShootout() {
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    Settings::Instance().SetInt("TIEMODE", 2);
    StartMatch();
    while (GAME_flow().periodKind != PK_SHOOTOUT) ASSERT_TRUE(run.Step()) << "ended before the shoot-out";
  }
  // The pad steers the home side's sixth player, its only user; that
  // player is returned.
  static Player* GiveTheHomeSideAUser(ControllerSlot* pad) {
    Player* holder = PLAYERS_player(0, 5);
    pad->player = holder;
    holder->controller = pad;
    TEAM_getRecord(0).humanControllers = 1;
    return holder;
  }
};

// A shoot-out of the sample squads: each kicker strikes the ball from the
// spot, the referee judges the kick by the ball's flight (not at once, on
// the tick it leaves the spot), goals are scored and the shoot-out decides
// the match.
TEST_F(Shootout, AShootoutIsKickedJudgedByTheBallsFlightAndDecided) {
  PlayIntoTheShootout();
  Kicks() = ShootoutKicks{};
  EVENTBUS_register(47, 0, [](std::int32_t, const void*) { Kicks().taken.push_back(GAME_flow().tick); });
  // Each kick's record: the kicker's shot with the penalty's flags.
  EVENTBUS_register(84, EVENTBUS_payloadSize(84), [](std::int32_t, const void* payload) {
    DribbleKickFields k{};
    std::memcpy(&k, payload, sizeof k);
    if (k.flags == 0x80004u && k.player && k.power > 0) Kicks().records.push_back(GAME_flow().tick);
  });
  for (std::int32_t id : {48, 49, 50, 51})
    EVENTBUS_register(id, EVENTBUS_payloadSize(id), [](std::int32_t e, const void*) {
      Kicks().judged.push_back(GAME_flow().tick);
      Kicks().goals += e == 51 ? 1 : 0;
    });
  for (int i = 0; i < 40000 && GAME_flow().gameState != GS_OVER_SHOOTOUT && run.Step(); ++i) {
  }
  EXPECT_EQ(GAME_flow().gameState, GS_OVER_SHOOTOUT) << "the shoot-out is never decided";
  const ShootoutKicks& k = Kicks();
  ASSERT_GE(k.taken.size(), 6u) << "three kicks a side at least";
  ASSERT_EQ(k.judged.size(), k.taken.size());
  EXPECT_EQ(k.records, k.taken) << "a kick record with every kick";
  for (std::size_t n = 0; n < k.taken.size(); ++n) EXPECT_GT(k.judged[n], k.taken[n]) << "kick " << n << " judged at once";
  EXPECT_GT(k.goals, 0);
  const RulesState& r = RULES_state();
  EXPECT_NE(r.shootout.goals[0], r.shootout.goals[1]);
  EXPECT_EQ(r.shootout.goals[0] + r.shootout.goals[1], k.goals);
  run.Finish();
}

// A user's side in a shoot-out: its kicker takes the user's pad at his
// set-up and waits for the user; the computer's kicker keeps none.
TEST_F(Shootout, AUsersShootoutKickerTakesHisPad) {
  PlayIntoTheShootout();
  ControllerSlot& pad = CONTROL_slot(0);
  Player* holder = GiveTheHomeSideAUser(&pad);
  Player* kicker[2] = {nullptr, nullptr};
  for (int i = 0; i < 4000 && !(kicker[0] && kicker[1]); ++i) {
    ASSERT_TRUE(run.Step());
    for (int side = 0; side < 2; ++side) {
      if (kicker[side]) continue;
      for (int n = 0; n < 11; ++n) {
        Player* q = PLAYERS_player(side, n);
        if (q && q->task == PT_SHOOTOUT_TAKER && q->subState >= 1) kicker[side] = q;
      }
      if (kicker[side]) {
        SCOPED_TRACE(side);
        EXPECT_EQ(kicker[side]->controller, side == 0 ? &pad : nullptr);
        if (side == 0) {
          EXPECT_NE(holder->controller, &pad) << "the pad moved to the kicker";
        }
      }
    }
  }
  ASSERT_TRUE(kicker[0] && kicker[1]) << "both sides kicked";
  run.Finish();
}

// The heartbeat on the user's pad while his kicker waits in a level
// shoot-out: level 2 for 5 ticks on tick 75 of each hundred, level 3 for
// 10 on tick 90; the kick itself a level-4 beat of 5.
TEST_F(Shootout, TheShootoutKickersPadBeatsWithThePressure) {
  PlayIntoTheShootout();
  ControllerSlot& pad = CONTROL_slot(0);
  GiveTheHomeSideAUser(&pad);
  PadVibration drained[64];
  PAD_drainVibrations(drained, 64);
  struct Beat {
    std::int32_t phase, strength, ticks;
    bool operator==(const Beat&) const = default;
  };
  std::vector<Beat> beats;
  for (int i = 0; i < 2000 && (beats.empty() || beats.back().strength != 4); ++i) {
    ASSERT_TRUE(run.Step());
    const std::int32_t n = PAD_drainVibrations(drained, 64);
    for (int k = 0; k < n; ++k)
      if (drained[k].controller == 0) beats.push_back({GAME_flow().tick % 100, drained[k].strength, drained[k].ticks});
  }
  ASSERT_GE(beats.size(), 3u);
  EXPECT_NE(std::find(beats.begin(), beats.end(), Beat{75, 2, 5}), beats.end());
  EXPECT_NE(std::find(beats.begin(), beats.end(), Beat{90, 3, 10}), beats.end());
  for (const Beat& b : beats)
    EXPECT_TRUE(b.phase == 75 || b.phase == 90 || (b.strength == 4 && b.ticks == 5)) << b.phase << " " << b.strength;
  EXPECT_EQ(beats.back().strength, 4) << "the kick";
  run.Finish();
}

}  // namespace

namespace {

// Each restart's set-up starts with an empty indicator table: a mark posted
// in the play before (a tactic banner, a player's bar) is gone.
TEST_F(MatchLoop, EveryRestartSetUpClearsTheIndicators) {
  StartMatch();
  struct Case {
    const char* name;
    void (*setUp)();
  } const cases[] = {
      {"kick-off", [] { GAME_setupKickOff(); }},
      {"throw-in", [] { GAME_setupThrowIn(0, COORD3{PITCH_constants().halfWidth, 0, 300}); }},
      {"corner", [] { GAME_setupCorner(0, 1); }},
      {"goal kick", [] { GAME_setupGoalKick(1); }},
      {"penalty", [] { GAME_setupPenalty(0); }},
      {"free kick", [] { GAME_setupFreeKick(1, COORD3{0, 0, 400}); }},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(INDICATOR_add(nullptr, 15, 100, 0, 0, 0, 0)) << c.name;
    ASSERT_TRUE(INDICATOR_isShowing(-1, 15)) << c.name;
    c.setUp();
    EXPECT_FALSE(INDICATOR_isShowing(-1, 15)) << c.name;
    EXPECT_EQ(INDICATOR_table().count, 0) << c.name;
  }
  run.Finish();
}

}  // namespace

namespace {

// A shot struck from the dribble is counted once: the shooting system
// records it as it strikes, and the dribble's own record of the same kick
// from the same spot adds nothing.
TEST_F(MatchLoop, AShotFromTheDribbleCountsOnce) {
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  run.Step();
  Player* shooter = PLAYERS_get(0, 9);
  ASSERT_NE(shooter, nullptr);
  ASSERT_NE(DRIBBLE_players(), nullptr);
  const std::int32_t before = TEAM_getData(0).stats[TS_SHOT_ATTEMPTS];
  STATS_recordShotAttempt(0, shooter->id, true, false, 0);
  DRIBBLE_players()->RecordShot(shooter);
  EXPECT_EQ(TEAM_getData(0).stats[TS_SHOT_ATTEMPTS], before + 1);
  EXPECT_EQ(TEAM_getData(0).stats[TS_SHOTS_ON_GOAL], 1);
  run.Finish();
}

// A loose ball that meets a positioned player's shin slowly enough to be
// taken on puts him in the first touch, which takes it on; a faster one is
// only knocked on by his body and he stays in his position task.
TEST_F(MatchLoop, APositionedPlayerTakesOnASlowBallThatMeetsHim) {
  StartMatch(5);
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) run.Step();
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  Player* p = PLAYERS_get(0, 5);
  ASSERT_NE(p, nullptr);
  struct Case {
    float speed;
    std::int32_t task;
  };
  for (const Case& c : {Case{10, PT_FIRST_TOUCH}, Case{24.5f, PT_FIRST_TOUCH}, Case{25, 5}, Case{30, 5}}) {
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    p->actor->SetPosition(COORD3{600, 0, 0});
    p->actor->SetFacing(0);
    BALL_placeAt(COORD3{600, 11, 20}, false);
    BALL_state().velocity = {0, 0, -c.speed};
    BALL_state().groundSpeed = c.speed;
    BALL_state().previousPosition = {600, 11, 20 + c.speed};
    BODY_CONTACT contact{};
    contact.row = 8;  // first shin
    contact.weight = 0.4f;
    contact.normal = {0, 0, 1};
    contact.ballMove = {0, 0, -c.speed};
    contact.groundSpeed = c.speed;
    contact.point = BALL_state().position;
    BALLCONTACT_respond(p, &contact);
    EXPECT_EQ(p->task, c.task) << "ball at " << c.speed;
  }
  run.Finish();
}

}  // namespace
