// A headless match with a scripted ball and positioning tasks that walk to
// the formation spots: kick-offs, goals, restarts, both halves, extra time
// and a shoot-out to the right result, with consistent statistics.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/standins.h"

namespace {

using pitchtest::PitchTest;

// Positioning: walk to the formation spot.
std::int32_t WalkToSpot(Player* p) {
  p->SetMoveTarget(FORMATION_spawnPosition(p, 8));
  p->SetSpeedLimit(4);
  return 0;
}

// The shoot-out kicker strikes the ball toward the goal, gently, and the
// kick counts as taken once the ball is on its way: the referee then
// watches a ball that moves, not one at rest on the spot (which he calls a
// miss at once).
std::int32_t StrikeThePenalty(Player* p) {
  const GameFlow& g = GAME_flow();
  if (g.gameState == GS_SHOOTOUT && p->team && p->taskTicks >= 1 && g.restartDelay == 0 &&
      (BALL_state().tickFlags & BALLFC_AT_REST)) {
    const float toward = TEAM_getRecord(p->team->index).end == 1 ? -1.0f : 1.0f;
    BALL_launch(p, COORD3{0, 0, 3 * toward}, 0, 0, 0, 0);
    return 0;
  }
  return PLAYERTASK_shootoutStandIn(p);
}

class MilestoneTest : public PitchTest {
 protected:
  struct Action {
    enum Kind { kGoal, kOwnGoal, kTouchLine, kGoalLine, kFoul } kind;
    int team;  // the team that plays the ball
  };

  void BallOut(const Player* last, const COORD3& at, bool goal) {
    BALL_STATE_DEF& b = BALL_state();
    b.lastKicker = last;
    b.possessor = nullptr;
    if (goal) b.status |= BALLSTATUS_GOAL;
    BallEvent<57, BallGoalLineFields> e{};
    static_cast<BallGoalLineFields&>(e) = BallGoalLineFields{last, 0, at};
    EVENTBUS_send(57, &e, sizeof e);
    b.status &= ~BALLSTATUS_GOAL;
  }
  float Attacked(int t) {
    return (TEAM_getRecord(t).end == 1 ? -1.0f : 1.0f) * (PITCH_constants().halfLength + 20);
  }
  // The engine set up for a 20-second half whose outfield players and
  // keepers walk to their formation spots.
  void SetUpWalkingMatch() {
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 20);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
    PLAYER_setTaskRoutines(PT_POSITION, &WalkToSpot, nullptr);
    PLAYER_setTaskRoutines(PT_KEEPER, &WalkToSpot, nullptr);
  }
  void Play(const Action& a) {
    const float hw = PITCH_constants().halfWidth;
    switch (a.kind) {
      case Action::kGoal:
        BallOut(P(a.team, 9), COORD3{0, 30, Attacked(a.team)}, true);
        break;
      case Action::kOwnGoal:
        BallOut(P(a.team, 2), COORD3{10, 30, -Attacked(a.team)}, true);
        break;
      case Action::kTouchLine:
        BallOut(P(a.team, 6), COORD3{hw + 20, 0, 100}, false);
        break;
      case Action::kGoalLine:
        BallOut(P(a.team, 9), COORD3{600, 0, Attacked(a.team)}, false);
        break;
      case Action::kFoul: {
        RulesFoulPayload f{};
        f.fouler = P(a.team, 4);
        f.victim = P(1 - a.team, 9);
        P(1 - a.team, 9)->actor->SetPosition(COORD3{0, 0, 0});
        f.severity = 0.2f;
        f.foulType = 1;
        f.clearFoul = 1;
        // Nobody of the fouled side has the ball: no advantage to play,
        // the free kick is given.
        BALL_state().possessor = BALL_state().controller = nullptr;
        BALL_state().lastPossessor = f.fouler;
        EVENTBUS_send(55, &f, sizeof f);
        break;
      }
    }
  }
};

TEST_F(MilestoneTest, TwoHalvesExtraTimeAndAShootoutToTheRightResult) {
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/DISABLE_PLAYER_INJURY_TIME", 1);
  s.SetInt("TIEMODE", 1);
  SetUpWalkingMatch();
  PLAYER_setTaskRoutines(PT_SHOOTOUT_TAKER, &StrikeThePenalty, nullptr);
  StartMatch(3);
  // The restart set-up puts a throw-in's or corner's taker on the ball;
  // the stand-in takers do not take it in hand, and a body on the dead
  // ball would knock it on into the next restart: once the set-up has put
  // everybody in place (its cue to the linesmen), nobody stands on it.
  EVENTBUS_register(8, 0, [](std::int32_t, const void*) {
    const COORD3 ball = BALL_state().position;
    for (std::int32_t t : {0, 1})
      for (std::int32_t i = 0; i < TEAM_getRecord(t).playerCount; ++i)
        if (Player* p = PLAYERS_player(t, i); p && p->actor && MATH_distanceXZ(p->actor->RootPosition(), ball) < 96)
          p->actor->SetPosition(FORMATION_spawnPosition(p, 8));
  });
  // The script's restarts go on at once, the ball left where it stands:
  // the takers of the set pieces would play it on into the next restart.
  for (std::int32_t t : {std::int32_t(PT_KICKOFF_TAKER), std::int32_t(PT_THROWIN_TAKER), std::int32_t(PT_PENALTY_TAKER),
                         std::int32_t(PT_FREEKICK_TAKER), std::int32_t(20)})
    PLAYER_setTaskRoutines(t, &PLAYERTASK_restartStandIn, nullptr);

  // Per period, the actions played after every 150 ticks in play.
  const std::vector<std::vector<Action>> script = {
      {{Action::kTouchLine, 0}, {Action::kGoal, 0}, {Action::kGoalLine, 1}, {Action::kFoul, 1}},
      {{Action::kGoalLine, 0}, {Action::kOwnGoal, 0}, {Action::kTouchLine, 1}},
      {{Action::kTouchLine, 0}},
      {{Action::kGoalLine, 1}},
  };
  // The shoot-out: home scores every kick, away misses its fourth.
  const std::vector<bool> home = {true, true, true, true, true}, away = {true, true, true, false, true};
  std::size_t played[4] = {0, 0, 0, 0};
  int kicks[2] = {0, 0};
  int inPlay = 0, walked = 0;
  std::vector<std::int32_t> periods;
  for (int tick = 0; tick < 60000 && !run.Over(); ++tick) {
    run.Step();
    const GameFlow& g = GAME_flow();
    if (periods.empty() || periods.back() != g.period) periods.push_back(g.period);
    if (g.gameState == GS_IN_PLAY && g.period < 4) {
      // Positioning moves the players toward their spots.
      if (P(0, 5)->actor->speed > 0.5f) ++walked;
      if (++inPlay % 150 == 0 && played[g.period] < script[g.period].size()) Play(script[g.period][played[g.period]++]);
    }
    if (g.gameState == 7) {
      const int t = RULES_state().shootout.flags & 1;
      const std::vector<bool>& pattern = t == 0 ? home : away;
      const bool scored = kicks[t] < int(pattern.size()) ? pattern[kicks[t]] : true;
      ++kicks[t];
      if (scored) {
        BallOut(RULES_state().currentKicker, COORD3{0, 20, Attacked(t)}, true);
      } else {
        BallOut(RULES_state().currentKicker, COORD3{700, 20, Attacked(t)}, false);
      }
    }
  }
  ASSERT_TRUE(run.Over());
  EXPECT_EQ(periods, (std::vector<std::int32_t>{0, 1, 2, 3, 4})) << "both halves, extra time, the shoot-out";
  for (int p = 0; p < 4; ++p) EXPECT_EQ(played[p], script[p].size()) << "period " << p;
  EXPECT_GT(walked, 0) << "the positioning task moved the players";
  // 1-1 after the own goal. In the shoot-out away misses its fourth: 4-3
  // with a kick each left is still open (3 + 1 is not below 4), home's
  // fifth makes it 5-3 and decides it.
  EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1);
  EXPECT_EQ(TEAM_getData(1).stats[TS_NUM_GOALS], 1);
  EXPECT_EQ(TEAM_getData(0).stats[TS_SHOOTOUT_GOALS], 5);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SHOOTOUT_GOALS], 3);
  EXPECT_EQ(kicks[0], 5);
  EXPECT_EQ(kicks[1], 4);
  EXPECT_EQ(RULES_state().stop.stopState, GS_OVER_SHOOTOUT);
  EXPECT_EQ(RULES_state().stop.stopTeam, 0);
  EXPECT_TRUE(RULES_isShootoutDecided());
  EXPECT_EQ(provider.record["teamPenaltyGoalsHome"], 5);
  EXPECT_EQ(provider.record["teamPenaltyGoalsAway"], 3);
  // The restarts of the script were given.
  EXPECT_EQ(TEAM_getData(1).stats[TS_GOAL_KICKS] + TEAM_getData(0).stats[TS_GOAL_KICKS], 3);
  EXPECT_GE(TEAM_getData(1).stats[TS_FOULS], 1);
  run.Finish();
  EXPECT_EQ(STATS_possessionPercent(0) + STATS_possessionPercent(1), 100);
  EXPECT_EQ(TEAM_getData(0).stats[TS_POSSESSION_PERCENT] + TEAM_getData(1).stats[TS_POSSESSION_PERCENT], 100);
  int listed[2] = {0, 0};
  for (int i = 0; i < STATS_lists().goalCount; ++i) {
    const GoalEntry& e = STATS_lists().goals[i];
    const int credited = (e.flags & 0x02) ? 1 - (e.flags & 1) : (e.flags & 1);
    ++listed[credited];
  }
  EXPECT_EQ(listed[0], TEAM_getData(0).stats[TS_NUM_GOALS]);
  EXPECT_EQ(listed[1], TEAM_getData(1).stats[TS_NUM_GOALS]);
  EXPECT_EQ(provider.record["teamResultHome"], 2);
}

// The pause press (event 15, as the back end sends it: no flag) before the
// kick-off is the presentation's: the rules' restart goes on and play
// starts.
TEST_F(MilestoneTest, APausePressBeforeTheKickOffLeavesTheKickOffToGoOn) {
  SetUpWalkingMatch();
  PLAYER_setTaskRoutines(PT_KICKOFF_TAKER, &PLAYERTASK_restartStandIn, nullptr);
  StartMatch(3);
  run.Step();
  ASSERT_NE(GAME_flow().gameState, GS_IN_PLAY) << "still before the kick-off";
  const std::int32_t pending = RULES_pendingAction();
  EVENTBUS_send(15);
  EXPECT_EQ(RULES_pendingAction(), pending);
  int ticks = 0;
  while (GAME_flow().gameState != GS_IN_PLAY && ticks < 3000 && !run.Over()) {
    run.Step();
    ++ticks;
  }
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << "the kick-off was taken (after " << ticks << " ticks)";
  run.Finish();
}

}  // namespace
