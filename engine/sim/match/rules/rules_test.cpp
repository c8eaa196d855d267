// The referee's rules with a scripted ball: ball-out decisions on each line
// and end, goals and own goals, the throw-in goal, golden goal, fouls and
// cards, offside, forfeits, the shoot-out, substitutions, the referee's
// placement, the first-touch push and the pad read modes.
#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/rules/stoppage_testing.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"

namespace {

using pitchtest::PitchTest;

class RulesTest : public PitchTest {
 protected:
  // Up to the end of the restart: its computer taker waits before he
  // plays the ball.
  void StepUntilInPlay() {
    for (int i = 0; i < 1500 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
  }
  // A match in play after its kick-off.
  void InPlay() {
    StartMatch();
    StepUntilInPlay();
    ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
    events().clear();
  }
  // The ball, last played by the player, leaves the pitch at the point.
  void BallOut(const Player* last, const COORD3& at, bool goal) {
    BALL_STATE_DEF& b = BALL_state();
    b.lastKicker = last;
    b.possessor = nullptr;
    b.position = at;
    if (goal) b.status |= BALLSTATUS_GOAL;
    else b.status &= ~BALLSTATUS_GOAL;
    BallEvent<57, BallGoalLineFields> e{};
    static_cast<BallGoalLineFields&>(e) = BallGoalLineFields{last, 0, at};
    EVENTBUS_send(57, &e, sizeof e);
    b.status &= ~BALLSTATUS_GOAL;
  }
  // The rules' current foul, as the foul judgement leaves it.
  static void SetFoul(std::int32_t booking, const Player* fouler, const Player* victim, const COORD3& spot) {
    RulesFoulRecord& f = RULES_state().foul;
    f = RulesFoulRecord{};
    f.kind = 3;
    f.booking = booking;
    f.fouler = fouler;
    f.victim = victim;
    f.foulSpot = spot;
  }
  // The end team t attacks (its opponents defend it), as a z sign.
  float AttackedSign(int t) { return TEAM_getRecord(t).end == 1 ? -1.0f : 1.0f; }
  const PitchConstants& K() { return PITCH_constants(); }
};

TEST_F(RulesTest, BallOverEachLineAndEndGivesItsRestart) {
  InPlay();
  const float hl = K().halfLength, hw = K().halfWidth;
  struct Case {
    const char* name;
    int kicker;      // team of the last kicker
    float x, zSign;  // zSign: +1 the end team 0 attacks
    bool touch;
    int event, kind, team;
  } const cases[] = {
      {"team 0 over the end it attacks", 0, 300, 1, false, 48, RK_GOALKICK, 1},
      {"team 1 over the end it defends", 1, 300, 1, false, 49, RK_CORNER, 0},
      {"team 0 over the end it defends", 0, -300, -1, false, 49, RK_CORNER, 1},
      {"team 1 over the end it attacks", 1, -300, -1, false, 48, RK_GOALKICK, 0},
      {"team 0 over a touch line", 0, 1, 0.3f, true, 50, RK_THROWIN, 1},
      {"team 1 over the other touch line", 1, -1, -0.3f, true, 50, RK_THROWIN, 0},
  };
  for (const Case& c : cases) {
    InPlay();
    const float z = c.zSign * AttackedSign(0) * (c.touch ? hl : hl + 20);
    const float x = c.touch ? c.x * (hw + 20) : c.x;
    BallOut(P(c.kicker, 6), COORD3{x, 0, z}, false);
    EXPECT_TRUE(Saw(c.event)) << c.name;
    EXPECT_EQ(GAME_flow().restartKind, c.kind) << c.name;
    EXPECT_EQ(GAME_flow().restartTeam, c.team) << c.name;
    EXPECT_EQ(GAME_flow().gameState, GS_DEAD_BALL) << c.name;
    const COORD3 s = RULES_state().restartSpot;
    switch (c.kind) {
      case RK_GOALKICK:
        EXPECT_FLOAT_EQ(SIM_abs(s.x), K().goalAreaHalfWidth - 16) << c.name;
        EXPECT_FLOAT_EQ(s.z, (z > 0 ? 1 : -1) * (hl - K().goalAreaDepth + 32)) << c.name;
        EXPECT_EQ(TEAM_getData(c.team).stats[TS_GOAL_KICKS], 1) << c.name;
        break;
      case RK_CORNER:
        EXPECT_GT(SIM_abs(s.x), hw - 36) << c.name;
        EXPECT_GT(SIM_abs(s.z), hl - 16) << c.name;
        EXPECT_EQ(s.x > 0, x > 0) << c.name;
        EXPECT_EQ(s.z > 0, z > 0) << c.name;
        EXPECT_EQ(TEAM_getData(c.team).stats[TS_CORNERS], 1) << c.name;
        EXPECT_NE(RULES_state().restartTaker, nullptr) << c.name;
        break;
      case RK_THROWIN:
        EXPECT_FLOAT_EQ(s.x, x + (x > 0 ? 32.0f : -32.0f)) << c.name;
        EXPECT_FLOAT_EQ(s.z, z) << c.name;
        ASSERT_NE(RULES_state().restartTaker, nullptr) << c.name;
        EXPECT_EQ(PLAYER_team(RULES_state().restartTaker), c.team) << c.name;
        break;
    }
  }
}

TEST_F(RulesTest, ANearMissIsClassedByHowFarWideOrHighTheBallWent) {
  InPlay();
  const float w = K().goalHalfWidth, h = K().goalHeight;
  struct Case {
    float wide, high;  // beyond the post and the bar
    std::int32_t dx, dy, klass;
  } const cases[] = {
      {-40, -10, 0, 0, 0}, {63, 0, 3, 0, 0},  {64, 0, 4, 0, 1},  {0, 111, 0, 6, 1},
      {112, 20, 7, 1, 2},  {175, 175, 10, 10, 2}, {176, 0, 11, 0, 3}, {40, 255, 2, 15, 3},
      {256, 0, 16, 0, 4},
  };
  for (const Case& c : cases) {
    RULES_state().restartReference = COORD3{-(w + c.wide), h + c.high, K().halfLength + 10};
    NearMissInfo n{};
    RULES_nearMissInfo(&n, P(0, 9));
    EXPECT_EQ(n.player, P(0, 9));
    EXPECT_EQ(n.dx, c.dx) << c.wide << " " << c.high;
    EXPECT_EQ(n.dy, c.dy) << c.wide << " " << c.high;
    EXPECT_EQ(n.klass, c.klass) << c.wide << " " << c.high;
  }
  // A shot that goes wide sends it with the ball-out decision.
  static NearMissInfo seen;
  seen = NearMissInfo{};
  EVENTBUS_register(19, 0, [](std::int32_t, const void* payload) { seen = *static_cast<const NearMissInfo*>(payload); });
  BallOut(P(0, 9), COORD3{w + 100, 0, AttackedSign(0) * (K().halfLength + 20)}, false);
  EXPECT_TRUE(Saw(48));
  EXPECT_EQ(seen.player, P(0, 9));
  EXPECT_EQ(seen.dx, 6);
  EXPECT_EQ(seen.klass, 1);
}

TEST_F(RulesTest, AtTheCornerFlagTheLargerExcessDecides) {
  const float hl = K().halfLength, hw = K().halfWidth, r = kBallRadius;
  struct Case {
    float xOver, zOver;
    int event;
  } const cases[] = {{10, 5, 50}, {5, 10, 48}, {7, 7, 48}};
  for (const Case& c : cases) {
    InPlay();
    BALL_state().radius = r;
    BallOut(P(0, 6), COORD3{hw + r + c.xOver, 0, AttackedSign(0) * (hl + r + c.zOver)}, false);
    EXPECT_TRUE(Saw(c.event)) << c.xOver << " " << c.zOver;
  }
}

TEST_F(RulesTest, AGoalIsCreditedRecordedAndRestartsWithTheOthersKickOff) {
  InPlay();
  const float z = AttackedSign(0) * (K().halfLength + 20);
  Player* scorer = P(0, 9);
  BallOut(scorer, COORD3{0, 20, z}, true);
  EXPECT_TRUE(Saw(51));
  EXPECT_TRUE(Saw(35)) << "the goal is announced";
  EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1);
  EXPECT_EQ(provider.record["teamScoreHome"], 1);
  EXPECT_EQ(STATS_lists().goalCount, 1);
  const GoalEntry* g = STATS_newestGoal();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->scorerKey, scorer->id);
  EXPECT_EQ(g->flags & 0x03, 0) << "team 0, not an own goal";
  EXPECT_EQ(g->goals0, 1);
  EXPECT_EQ(STATS_player(scorer->Data(), PS_GOALS), 1);
  EXPECT_EQ(GAME_flow().restartTeam, 1);
  EXPECT_EQ(GAME_flow().restartKind, RK_KICKOFF);
  EXPECT_EQ(RULES_pendingAction(), 0);
  // The stoppage plays out and the other team kicks off.
  Step(150);
  StepUntilInPlay();
  EXPECT_TRUE(Saw(46));
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  EXPECT_EQ(GAME_flow().restartTeam, 1);
}

// The goalkeepers' shot-outcome log, once open, gets a line for each goal
// and each ball over the goal line without one: the goal of a shot the
// keeper's alert logged, a goal no alert logged (with the tick), a stoppage.
TEST_F(RulesTest, TheKeepersShotLogWritesEachOutcomeOnlyWhileOpen) {
  const std::string path = ::testing::TempDir() + "rules_shotlog.txt";
  const float z = AttackedSign(0) * (K().halfLength + 20);
  InPlay();
  GK_logShotKind(1);
  BallOut(P(0, 9), COORD3{0, 20, z}, true);
  ASSERT_TRUE(Saw(51));
  ASSERT_TRUE(GoalkeeperShotLog::Open(path.c_str()));
  InPlay();
  GK_logShotKind(1);
  BallOut(P(0, 9), COORD3{0, 20, z}, true);
  InPlay();
  GK_resetShotLog();
  const std::int32_t tick = SIM_now();
  BallOut(P(0, 9), COORD3{0, 20, z}, true);
  InPlay();
  BallOut(P(0, 9), COORD3{300, 0, z}, false);
  ASSERT_TRUE(Saw(49)) << "a corner";
  GoalkeeperShotLog::Close();
  InPlay();
  BallOut(P(0, 9), COORD3{0, 20, z}, true);
  std::FILE* f = std::fopen(path.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char text[256] = {};
  const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  std::remove(path.c_str());
  EXPECT_EQ(std::string(text, n), "Goal, GarbageGoal: " + std::to_string(tick) + "Stoppage, ");
}

// A goal scored by the penalty's taker straight from the penalty is a
// penalty goal; the same goal by anyone else is not.
TEST_F(RulesTest, APenaltyTakersGoalFromThePenaltyIsAPenaltyGoal) {
  for (const bool takerScores : {true, false}) {
    InPlay();
    const float z = AttackedSign(0) * (K().halfLength + 20);
    Player* taker = P(0, 9);
    Player* scorer = takerScores ? taker : P(0, 8);
    SETPIECE_setCurrentTaker(taker);
    GAME_flow().previousGameState = GS_PENALTY;
    BallOut(scorer, COORD3{0, 20, z}, true);
    const GoalEntry* g = STATS_newestGoal();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ((g->flags & 0x04) != 0, takerScores);
    EXPECT_EQ(g->kind == 6, takerScores) << int(g->kind);
    SETPIECE_setCurrentTaker(nullptr);
  }
}

TEST_F(RulesTest, AnOwnGoalCountsForTheOtherTeam) {
  InPlay();
  const float z = AttackedSign(0) * (K().halfLength + 20);
  Player* unlucky = P(1, 3);
  BallOut(unlucky, COORD3{30, 10, z}, true);
  EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1);
  EXPECT_EQ(TEAM_getData(1).stats[TS_NUM_GOALS], 0);
  const GoalEntry* g = STATS_newestGoal();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->flags & 0x03, 0x03) << "the own-goal player's team and the own-goal bit";
  EXPECT_EQ(g->kind, 8);
  EXPECT_EQ(STATS_player(unlucky->Data(), PS_OWN_GOALS), 1);
  EXPECT_EQ(GAME_flow().restartTeam, 1) << "the own-goal player's team kicks off";
}

// The goal's announcement names the keeper who conceded it: the scorer's
// opponents' keeper, or after an own goal the own-goal player's own.
TEST_F(RulesTest, TheGoalsAnnouncementNamesTheKeeperWhoConcededIt) {
  static const Player* announced;
  struct Case {
    int toucherTeam;
    int keeperTeam;
  } const cases[] = {{0, 1}, {1, 1}};
  for (const Case& c : cases) {
    InPlay();
    announced = nullptr;
    ASSERT_TRUE(EVENTBUS_register(35, kEventPayloadBytes[35],
                                  [](std::int32_t, const void* p) { std::memcpy(&announced, p, sizeof announced); }));
    BallOut(P(c.toucherTeam, 9), COORD3{30, 10, AttackedSign(0) * (K().halfLength + 20)}, true);
    EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1) << c.toucherTeam;
    EXPECT_EQ(announced, TEAM_getGoalkeeper(&TEAM_getRecord(c.keeperTeam))) << c.toucherTeam;
  }
}

// A shot the keeper touches into his own goal: after a touch that was a
// save (the ball forecast into his goal from an opponent), a parry after
// which he held the ball among them, it is the shooter's goal; after a touch that saved nothing, or once the keeper has
// kicked the ball again since his save, it is his own goal.
TEST_F(RulesTest, AKeepersSaveThatStillGoesInIsTheShootersGoal) {
  struct Case {
    const char* what;
    bool save;
    bool kickedSince;
    bool parry;  // he took the ball in the save and let it go
    bool ownGoal;
  } const cases[] = {
      {"a save that goes in", true, false, false, false},
      {"a touch that saved nothing", false, false, false, true},
      {"his later kick after a save", true, true, false, true},
      {"a parry after he held the ball", true, false, true, false},
  };
  Player* keeper = P(1, 0);
  Player* shooter = P(0, 9);
  for (const Case& c : cases) {
    InPlay();
    const std::int32_t goals0 = TEAM_getData(0).stats[TS_NUM_GOALS];
    const std::int32_t shooterGoals = STATS_player(shooter->Data(), PS_GOALS);
    const std::int32_t keeperOwn = STATS_player(keeper->Data(), PS_OWN_GOALS);
    // After a parry both possessions are the keeper's side's; the shooter
    // is only his side's last kicker.
    BALL_state().lastPossessor = c.parry ? keeper : shooter;
    BALL_state().priorPossessor = c.parry ? keeper : nullptr;
    BALL_state().lastKickerBySide[0] = shooter;
    BALL_noteKeeperTouch(keeper, c.save);
    if (c.kickedSince) {
      SIM_setNow(SIM_now() + 5);
      BALL_registerKick(keeper, 0);
    }
    BallOut(keeper, COORD3{20, 10, AttackedSign(0) * (K().halfLength + 20)}, true);
    EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], goals0 + 1) << c.what;
    const GoalEntry* g = STATS_newestGoal();
    ASSERT_NE(g, nullptr) << c.what;
    EXPECT_EQ((g->flags & 0x02) != 0, c.ownGoal) << c.what;
    EXPECT_EQ(g->scorerKey, c.ownGoal ? keeper->id : shooter->id) << c.what;
    EXPECT_EQ(STATS_player(shooter->Data(), PS_GOALS), shooterGoals + (c.ownGoal ? 0 : 1)) << c.what;
    EXPECT_EQ(STATS_player(keeper->Data(), PS_OWN_GOALS), keeperOwn + (c.ownGoal ? 1 : 0)) << c.what;
  }
}

// A ball the keeper saves is one save however many of the save's reports
// (the dive, the contact, his taking the ball) come for it; the next ball
// he saves is another.
TEST_F(RulesTest, OneBallIsOneSave) {
  InPlay();
  Player* keeper = P(1, 0);
  const std::int32_t before = TEAM_getData(1).stats[TS_SAVES];
  BALL_launch(P(0, 9), COORD3{0, 2, 20}, 0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) STATS_recordSaveOfBall(1, keeper->id);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SAVES], before + 1);
  EXPECT_EQ(STATS_player(keeper->Data(), PS_SAVES), 1);
  BALL_launch(P(0, 9), COORD3{0, 2, 20}, 0, 0, 0, 0);
  STATS_recordSaveOfBall(1, keeper->id);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SAVES], before + 2);
  // The quick result counts its saves without a ball.
  STATS_recordSave(1, keeper->id);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SAVES], before + 3);
}

// The keeper taking a ball an opponent last had (a cross, a long ball, a
// shot going wide) is a collection, not a save: saves come from his dive or
// his contact with a ball heading for goal, so they stay within the shots on
// target.
TEST_F(RulesTest, AKeeperCollectingAnOpponentsBallIsNoSave) {
  InPlay();
  Player* keeper = P(1, 0);
  Player* crosser = P(0, 9);
  const std::int32_t saves = TEAM_getData(1).stats[TS_SAVES];
  BALL_launch(crosser, COORD3{0, 6, 20}, 0, 0, 0, 0x01);
  BALL_state().lastPossessor = crosser;
  BALL_setPossessor(keeper, 1);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SAVES], saves);
  EXPECT_EQ(STATS_player(keeper->Data(), PS_SAVES), 0);
  EXPECT_EQ(STATS_lists().keeperCollections[1], 1);
  EXPECT_EQ(STATS_player(keeper->Data(), PS_KEEPER_COLLECTIONS), 1);
  // His own team-mate's back pass is no collection either.
  BALL_releasePossessor(keeper, false, false);
  BALL_state().lastPossessor = P(1, 4);
  BALL_setPossessor(keeper, 1);
  EXPECT_EQ(STATS_lists().keeperCollections[1], 1);
  // A ball he saves after it is still one save.
  BALL_launch(crosser, COORD3{0, 2, 20}, 0, 0, 0, 0);
  STATS_recordSaveOfBall(1, keeper->id);
  EXPECT_EQ(TEAM_getData(1).stats[TS_SAVES], saves + 1);
}

// Taking an opponent's pass is an interception for the man who takes it,
// whether or not the pass was a plain ground pass (only that one credits
// the passer's loss as well).
TEST_F(RulesTest, TakingAnOpponentsPassIsAnInterceptionOfAnyKind) {
  InPlay();
  Player* passer = P(0, 9);
  Player* taker = P(1, 5);
  const std::uint32_t kinds[] = {0x02, 0x02 | 0x01, 0x02 | 0x20000};
  std::int32_t won = STATS_player(taker->Data(), PS_BALLS_WON);
  for (std::uint32_t flags : kinds) {
    BALL_launch(passer, COORD3{0, 2, 20}, 0, 0, 0, flags);
    BALL_state().lastPossessor = passer;
    BALL_setPossessor(taker, 0);
    EXPECT_EQ(STATS_player(taker->Data(), PS_BALLS_WON), ++won) << std::hex << flags;
    BALL_releasePossessor(taker, false, false);
    BALL_state().lastPossessor = nullptr;
  }
}

TEST_F(RulesTest, AGoalStraightFromAThrowInIsNoGoal) {
  InPlay();
  BallOut(P(0, 6), COORD3{K().halfWidth + 20, 0, 0}, false);
  ASSERT_EQ(GAME_flow().restartKind, RK_THROWIN);
  const Player* thrower = RULES_state().thrower;
  ASSERT_NE(thrower, nullptr);
  StepUntilInPlay();  // the throw is taken
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  ASSERT_EQ(GAME_flow().previousGameState, GS_THROWIN);
  events().clear();
  const float z = AttackedSign(PLAYER_team(thrower)) * (K().halfLength + 20);
  BallOut(thrower, COORD3{0, 20, z}, true);
  EXPECT_TRUE(Saw(133));
  EXPECT_FALSE(Saw(51));
  EXPECT_TRUE(Saw(48)) << "decided as any ball over the goal line";
  EXPECT_EQ(TEAM_getData(PLAYER_team(thrower)).stats[TS_NUM_GOALS], 0);
}

TEST_F(RulesTest, AGoldenGoalEndsTheMatch) {
  InPlay();
  GAME_flow().periodKind = PK_GOLDEN_GOAL;
  BallOut(P(1, 9), COORD3{0, 20, AttackedSign(1) * (K().halfLength + 20)}, true);
  EXPECT_EQ(RULES_pendingAction(), 9);
  EXPECT_TRUE(GAME_flow().flowFlags & FF_CLOCK_STOPPED);
  for (int i = 0; i < 400 && !run.Over(); ++i) run.Step();
  EXPECT_TRUE(run.Over());
  EXPECT_EQ(RULES_state().stop.stopState, GS_OVER_WINNER);
  EXPECT_EQ(RULES_state().stop.stopTeam, 1);
  EXPECT_TRUE(Saw(188));
  EXPECT_FALSE(Saw(46)) << "no kick-off after a golden goal";
}

RulesFoulPayload Foul(const Player* fouler, const Player* victim, float severity) {
  RulesFoulPayload f{};
  f.fouler = fouler;
  f.victim = victim;
  f.severity = severity;
  f.foulType = 1;
  f.cautionable = 1;
  f.clearFoul = 1;
  return f;
}

TEST_F(RulesTest, FoulSeverityOfOneThirdIsHard) {
  struct Case {
    float severity;
    bool hard;
  } const cases[] = {{0.33333334f, true}, {0.3333333f, false}, {0.9f, true}};
  for (const Case& c : cases) {
    InPlay();
    P(1, 5)->actor->SetPosition(COORD3{0, 0, 0});
    const RulesFoulPayload f = Foul(P(0, 5), P(1, 5), c.severity);
    const ClockState before = CLOCK_state();
    RULES_processFoul(&f);
    EXPECT_EQ(Saw(124), c.hard) << c.severity;
    EXPECT_NEAR(CLOCK_state().refereeTension - before.refereeTension, c.hard ? 0.4f : 0.1f, 1e-6f);
    EXPECT_NEAR(CLOCK_state().teamTension[0] - before.teamTension[0], c.hard ? 0.55f : 0.25f, 1e-6f);
  }
}

// A hard foul is a red by its weight only when the fouler runs: his
// animation's motion says so, not the speed his actor was last given.
TEST_F(RulesTest, AHardFoulIsARedByItsWeightOnlyWhenTheFoulerRuns) {
  Settings::Instance().SetInt("OPTIONS/BOOKINGS", 1);
  // A fresh play with the victim deep in his own half (no goal threat) and
  // the fouler just behind him.
  auto place = [this](Player*& fouler, Player*& victim) {
    InPlay();
    fouler = P(0, 5);
    victim = P(1, 5);
    const float own = TEAM_getRecord(1).end == 1 ? 1.0f : -1.0f;
    victim->actor->SetPosition(COORD3{0, 0, own * 1500});
    fouler->actor->SetPosition(COORD3{0, 0, own * 1540});
  };
  int reds = 0;
  for (int k = 0; k < 40; ++k) {
    Player *fouler, *victim;
    place(fouler, victim);
    fouler->actor->speed = 6;
    ASSERT_LE(PLAYER_getAnimMotion(fouler), 4.0f) << "he stands";
    ASSERT_FALSE(PLAYER_isGoalThreat(victim));
    // Each round meets the referee's draws at another place of the stream.
    for (int i = 0; i < k; ++i) SSRand::Next("test", 0);
    const RulesFoulPayload f = Foul(fouler, victim, 0.5f);
    RULES_processFoul(&f);
    reds += RULES_state().foul.booking == 2;
  }
  EXPECT_EQ(reds, 0);
  // The same fouls by a man on his run: some are reds.
  for (int k = 0; k < 40; ++k) {
    Player *fouler, *victim;
    place(fouler, victim);
    fouler->actor->StartMoveGroup(PLAYERS_group(PG_PHASE_07), 0);
    static_cast<MOVERT::MoveGroupInstance*>(fouler->actor->CurrentInstance().get())->SetSpeed(6);
    ASSERT_GT(PLAYER_getAnimMotion(fouler), 4.0f) << "he runs";
    for (int i = 0; i < k; ++i) SSRand::Next("test", 0);
    const RulesFoulPayload f = Foul(fouler, victim, 0.5f);
    RULES_processFoul(&f);
    reds += RULES_state().foul.booking == 2;
  }
  EXPECT_GT(reds, 0);
}

TEST_F(RulesTest, WithBookingsOffNoCardIsShown) {
  Settings::Instance().SetInt("OPTIONS/BOOKINGS", 0);
  for (int k = 0; k < 20; ++k) {
    InPlay();
    P(1, 5)->actor->SetPosition(COORD3{0, 0, 0});
    RulesFoulPayload f = Foul(P(0, 5), P(1, 5), 1.0f);
    f.forceBookingCheck = 1;
    RULES_processFoul(&f);
    EXPECT_EQ(RULES_state().foul.booking, 0) << k;
  }
  Settings::Instance().SetInt("OPTIONS/BOOKINGS", 1);
  InPlay();
  P(1, 5)->actor->SetPosition(COORD3{0, 0, 0});
  RulesFoulPayload f = Foul(P(0, 5), P(1, 5), 0.4f);
  f.forceBookingCheck = 1;
  RULES_processFoul(&f);
  EXPECT_GE(RULES_state().foul.booking, 1) << "with bookings on the same foul is booked";
}

// The ticks at which the restart set-up's events 8 (the linesmen's
// places) and 111 (the whistle) went out.
std::vector<std::int32_t>& RestartEventTicks(std::int32_t id) {
  static std::vector<std::int32_t> t[2];
  return t[id == 111 ? 1 : 0];
}

// The restart set-up: the linesmen's event at once; the whistle with the
// referee's position after 50 ticks at a kick-off, a penalty and a free
// kick with a card (13 in the training modes), at once at a throw-in, and
// never at a free kick without a card.
// The set-up waits for a player still walking to his place, 100 ticks at
// most, before the restart has its moment; a shoot-out kick always waits
// the 100. The stopped bit 0x08 holds for the whole set-up.
TEST_F(RulesTest, TheRestartSetUpWaitsForPlayersGettingIntoPlace) {
  struct Case {
    const char* name;
    std::int32_t kind;
    int releaseAfter;  // ticks the walker stays away from his place; -1: always
    float away;        // how far off his place he stands meanwhile
    int whistleAfter;
  };
  const Case cases[] = {
      {"a walker who never arrives", RK_FREEKICK, -1, 300, 150},
      {"a walker in place after 30 ticks", RK_FREEKICK, 30, 300, 81},
      {"a walker 49 off his place", RK_FREEKICK, -1, 49, 150},
      {"a walker 47 off his place is in it", RK_FREEKICK, -1, 47, 51},
      {"a shoot-out kick with everybody in place", RK_SHOOTOUT, 0, 300, 150},
  };
  InPlay();
  EVENTBUS_register(111, EVENTBUS_payloadSize(111),
                    [](std::int32_t e, const void*) { RestartEventTicks(e).push_back(GAME_flow().tick); });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RestartEventTicks(111).clear();
    SetFoul(1, P(0, 4), P(1, 9), COORD3{0, 0, 0});
    GAME_flow().restartKind = c.kind;
    GAME_flow().restartTeam = 1;
    RULES_state().restartSpot = c.kind == RK_SHOOTOUT ? K().penaltySpots[1] : COORD3{200, 0, 300};
    const std::int32_t start = GAME_flow().tick;
    STOPPAGE_setStep(2);
    EXPECT_TRUE(GAME_flow().matchFlags & MF_RESTART_CLEAR_08);
    // Everybody stands at his place but the walker, 300 off his until he
    // is let in.
    ORBAActor* walker = P(0, 7)->actor;
    for (int i = 0; i < 300 && STOPPAGE_step() == 2; ++i) {
      for (std::int32_t side : {0, 1})
        for (std::int32_t slot = 0; slot < 11; ++slot)
          if (ORBAActor* a = P(side, slot)->actor) a->SetPosition(a->targetPoint);
      if (c.releaseAfter < 0 || i < c.releaseAfter)
        walker->SetPosition(COORD3{walker->targetPoint.x + c.away, 0, walker->targetPoint.z});
      Step(1);
    }
    EXPECT_NE(STOPPAGE_step(), 2) << "the set-up ends";
    ASSERT_EQ(RestartEventTicks(111).size(), 1u);
    EXPECT_EQ(RestartEventTicks(111)[0] - start, c.whistleAfter);
    EXPECT_FALSE(GAME_flow().matchFlags & MF_RESTART_CLEAR_08) << "cleared with the set-up's end";
    EXPECT_EQ(RULES_state().foul.fouler, nullptr) << "the foul's players are let go";
    EXPECT_EQ(RULES_state().foul.victim, nullptr);
    STOPPAGE_setStep(0);
    GAME_setState(GS_IN_PLAY, 0, nullptr);
  }
}

TEST_F(RulesTest, TheRestartSetUpWhistlesOnceTheRestartHasHadItsMoment) {
  struct Case {
    std::int32_t kind, booking, practiceMode;
    int whistleAfter;  // -1: none
  };
  const Case cases[] = {
      // The players are looked at a tick after the set-up: the moment
      // counts from there.
      {RK_KICKOFF, 0, 0, 51}, {RK_PENALTY, 0, 0, 51}, {RK_FREEKICK, 1, 0, 51},
      {RK_FREEKICK, 0, 0, -1}, {RK_THROWIN, 0, 0, 1},  {RK_KICKOFF, 0, 12, 14},
  };
  InPlay();
  for (std::int32_t id : {8, 111})
    EVENTBUS_register(id, EVENTBUS_payloadSize(id), [](std::int32_t e, const void* payload) {
      RestartEventTicks(e).push_back(GAME_flow().tick);
      if (e == 111) {
        COORD3 at{};
        std::memcpy(&at, static_cast<const std::uint8_t*>(payload) + 64, sizeof at);
        const COORD3 ref = REFEREE_actor()->RootPosition();
        EXPECT_EQ(at.x, ref.x);
        EXPECT_EQ(at.z, ref.z);
      }
    });
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << " booking " << c.booking << " mode " << c.practiceMode);
    RestartEventTicks(8).clear();
    RestartEventTicks(111).clear();
    GAME_flow().practiceMode = c.practiceMode;
    SetFoul(c.booking, P(0, 4), P(1, 9), COORD3{0, 0, 0});
    GAME_flow().restartKind = c.kind;
    GAME_flow().restartTeam = 1;
    RULES_state().restartSpot = c.kind == RK_PENALTY ? K().penaltySpots[1] : COORD3{200, 0, 300};
    const std::int32_t start = GAME_flow().tick;
    STOPPAGE_setStep(2);
    EXPECT_EQ(RestartEventTicks(8), std::vector<std::int32_t>{start});
    // Everybody in place at once (the wait for them has its own test).
    TEAM_flagGettingIntoPlace(0, false);
    TEAM_flagGettingIntoPlace(1, false);
    for (int i = 0; i < 80 && STOPPAGE_step() == 2; ++i) Step(1);
    EXPECT_EQ(STOPPAGE_step() == 2, false) << "the set-up ends";
    if (c.whistleAfter < 0) {
      EXPECT_TRUE(RestartEventTicks(111).empty());
    } else {
      ASSERT_EQ(RestartEventTicks(111).size(), 1u);
      EXPECT_EQ(RestartEventTicks(111)[0] - start, c.whistleAfter);
    }
    GAME_flow().practiceMode = 0;
    STOPPAGE_setStep(0);
    GAME_setState(GS_IN_PLAY, 0, nullptr);
  }
}

// Every restart starts the ball afresh: nobody holds it or played it
// last, and no pass, redirect or spin of the stopped play is left on it;
// it rests on the restart's spot.
TEST_F(RulesTest, TheRestartSetUpResetsTheBallForTheRestart) {
  struct Case {
    const char* name;
    std::int32_t kind;
  };
  const Case cases[] = {
      {"throw-in", RK_THROWIN}, {"corner", RK_CORNER},     {"goal kick", RK_GOALKICK},
      {"free kick", RK_FREEKICK}, {"penalty", RK_PENALTY}, {"kick-off", RK_KICKOFF},
  };
  InPlay();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The ball as open play leaves it: passed on by one side, redirected,
    // spinning, and about to be claimed.
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = P(0, 9);
    b.lastPossessor = P(0, 7);
    b.priorPossessor = P(1, 4);
    b.controller = P(0, 9);
    b.lastPossessionSide = 0;
    b.passSerial = 12;
    b.passKind = 3;
    b.passReceiver = P(0, 10);
    b.lastKicker = P(0, 7);
    b.lastKickerBySide[0] = P(0, 7);
    b.lastKickerBySide[1] = P(1, 4);
    b.curl = 0.4f;
    b.status |= BALLSTATUS_GOAL_AT_ATTACKED_END;
    b.orientation[0] = b.spinRate[1] = 0.5f;
    b.redirect = BallRedirect{{10, 0, 20}, 30, 1, 5};
    b.ownHalfPossessionCount = 4;
    b.pendingPossession = 2;
    SetFoul(0, P(0, 4), P(1, 9), COORD3{-300, 0, 500});
    GAME_flow().restartKind = c.kind;
    GAME_flow().restartTeam = 1;
    RULES_state().restartReference = COORD3{-600, 0, 900};
    STOPPAGE_setStep(2);
    // A taker who has the ball at once (the keeper at a goal kick) is the
    // only one who may hold it.
    auto restartSides = [&](const Player* q) {
      for (int i = 0; i < 11; ++i)
        if (P(1, i) == q) return true;
      return false;
    };
    for (const Player* holder : {b.possessor, b.controller})
      if (holder) EXPECT_TRUE(restartSides(holder));
    EXPECT_EQ(b.lastPossessor, nullptr);
    EXPECT_EQ(b.priorPossessor, nullptr);
    EXPECT_EQ(b.lastPossessionSide, b.possessor ? 1 : -1);
    EXPECT_EQ(b.passSerial, -1);
    EXPECT_EQ(b.passReceiver, nullptr);
    EXPECT_EQ(b.lastKicker, nullptr);
    EXPECT_EQ(b.lastKickerBySide[0], nullptr);
    EXPECT_EQ(b.lastKickerBySide[1], nullptr);
    EXPECT_EQ(b.curl, 0);
    EXPECT_FALSE(b.status & BALLSTATUS_GOAL_AT_ATTACKED_END);
    EXPECT_EQ(b.orientation[0], 0);
    EXPECT_EQ(b.orientation[3], 1);
    EXPECT_EQ(b.spinRate[1], 0);
    EXPECT_EQ(b.redirect.tick, -1);
    EXPECT_EQ(b.ownHalfPossessionCount, 0);
    EXPECT_EQ(b.pendingPossession, 0);
    // At rest on the restart's own spot.
    const COORD3 spot = RULES_state().restartSpot;
    EXPECT_EQ(b.position.x, spot.x);
    EXPECT_EQ(b.position.z, spot.z);
    EXPECT_EQ(b.restartSpot.x, spot.x);
    EXPECT_EQ(b.restartSpot.z, spot.z);
    EXPECT_EQ(b.velocity.x, 0);
    EXPECT_EQ(b.velocity.z, 0);
    STOPPAGE_setStep(0);
    GAME_setState(GS_IN_PLAY, 0, nullptr);
  }
}

TEST_F(RulesTest, ACardIsCancelledAtSevenPlayers) {
  StartMatch();
  for (int k = 0; k < 50; ++k) {
    EXPECT_TRUE(RULES_shouldCancelCard(7));
    EXPECT_FALSE(RULES_shouldCancelCard(10));
    EXPECT_FALSE(RULES_shouldCancelCard(11));
  }
  int eight = 0, nine = 0;
  for (int k = 0; k < 4000; ++k) {
    eight += RULES_shouldCancelCard(8);
    nine += RULES_shouldCancelCard(9);
  }
  EXPECT_NEAR(eight / 4000.0, 1.0 / 8, 0.03);
  EXPECT_NEAR(nine / 4000.0, 1.0 / 3, 0.04);
}

TEST_F(RulesTest, FoulsInsideAndOutsideTheBox) {
  struct Case {
    const char* name;
    float zFromLine;  // from the goal line the fouler's team defends
    bool prevent;
    int kind;
  } const cases[] = {{"outside", 1500, false, RK_FREEKICK}, {"inside", 300, false, RK_PENALTY},
                     {"inside, penalties prevented", 300, true, RK_FREEKICK}};
  for (const Case& c : cases) {
    Settings::Instance().SetInt("PREVENT_PENALTIES", c.prevent ? 1 : 0);
    InPlay();
    Player* fouler = P(0, 3);
    Player* victim = P(1, 9);
    const float own = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;
    const float z = own * (K().halfLength - c.zFromLine);
    victim->actor->SetPosition(COORD3{100, 0, z});
    const RulesFoulPayload f = Foul(fouler, victim, 0.2f);
    EVENTBUS_send(55, &f, sizeof f);
    EXPECT_TRUE(Saw(117)) << c.name << ": advantage first";
    // The advantage is called back: at once with the fouling side on the
    // ball, in the box after its longest wait.
    Step(200);
    EXPECT_EQ(GAME_flow().restartKind, c.kind) << c.name;
    EXPECT_EQ(GAME_flow().restartTeam, 1) << c.name;
    EXPECT_EQ(TEAM_getData(0).stats[TS_FOULS], 1) << c.name;
    EXPECT_EQ(STATS_player(fouler->Data(), PS_FOULS), 1) << c.name;
    EXPECT_EQ(STATS_player(victim->Data(), PS_FOULED), 1) << c.name;
    const COORD3 s = RULES_state().restartSpot;
    if (c.kind == RK_PENALTY) {
      EXPECT_FLOAT_EQ(s.z, own * (K().halfLength - 576)) << c.name;
    } else if (c.prevent) {
      EXPECT_FLOAT_EQ(s.z, own * (K().halfLength - 1008)) << c.name;
    } else {
      EXPECT_FLOAT_EQ(s.z, z) << c.name;
    }
  }
  Settings::Instance().SetInt("PREVENT_PENALTIES", 0);
}

TEST_F(RulesTest, OffsideIsCalledFromAMarginOfThirtyTwo) {
  struct Case {
    float margin;
    bool called;
  } const cases[] = {{31, false}, {32, true}, {200, true}};
  for (const Case& c : cases) {
    InPlay();
    Player* p = P(0, 9);
    TEAM_DEF_T& att = TEAM_getRecord(0);
    att.offsideWatch = 1;
    const float s = AttackedSign(0);
    p->actor->SetPosition(COORD3{0, 0, s * 1500});
    TEAM_getRecord(1).offsideLine = s * 1400;
    RULES_clearOffsideCandidates();
    RULES_addOffsideCandidate(p, c.margin, COORD3{0, 0, s * 1400});
    RULES_checkOffside(p);
    EXPECT_EQ(GAME_flow().restartKind == RK_FREEKICK, c.called) << c.margin;
    EXPECT_EQ(TEAM_getData(0).stats[TS_OFFSIDES], c.called ? 1 : 0) << c.margin;
    if (c.called) {
      EXPECT_EQ(GAME_flow().restartTeam, 1);
    }
  }
}

TEST_F(RulesTest, AForfeitEndsTwoNilToTheOtherTeam) {
  InPlay();
  BallOut(P(0, 9), COORD3{0, 20, AttackedSign(0) * (K().halfLength + 20)}, true);
  ASSERT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 1);
  RULES_awardForfeit(0);
  EXPECT_EQ(TEAM_getData(0).stats[TS_NUM_GOALS], 0);
  EXPECT_EQ(TEAM_getData(1).stats[TS_NUM_GOALS], 2);
  EXPECT_EQ(TEAM_getData(0).stats[TS_GOALS_CONCEDED], 2);
  EXPECT_EQ(provider.record["teamScoreHome"], 0);
  EXPECT_EQ(provider.record["teamScoreAway"], 2);
  EXPECT_EQ(STATS_lists().goalCount, 0);
  EXPECT_EQ(STATS_player(P(0, 9)->Data(), PS_GOALS), 0);
  const PeriodOutcome o = RULES_decidePeriodEnd();
  EXPECT_EQ(o.state, GS_OVER_FORFEIT);
  EXPECT_EQ(o.winner, 1);
}

TEST_F(RulesTest, APeriodOfKindZeroNeverEndsTheMatch) {
  StartMatch();
  GAME_flow().periodKind = PK_NEXT;
  TEAM_getData(0).stats[TS_NUM_GOALS] = 5;
  const PeriodOutcome o = RULES_decidePeriodEnd();
  EXPECT_EQ(o.choice, 1);
  EXPECT_EQ(o.state, GS_PERIOD_OVER);
  GAME_flow().periodKind = PK_DRAW_STANDS;
  EXPECT_EQ(RULES_decidePeriodEnd().state, GS_OVER_WINNER);
  TEAM_getData(0).stats[TS_NUM_GOALS] = 0;
  EXPECT_EQ(RULES_decidePeriodEnd().state, GS_OVER_LEVEL);
}

TEST_F(RulesTest, ShootoutDecidedAtThreeNilAfterThreeEachAndNotAtThreeOne) {
  struct Case {
    std::vector<bool> kicks;  // alternate, the home team first
    std::int32_t last;        // the answer to the last kick
  } const cases[] = {
      {{true, false, true, false, true, false}, 0},  // 3-0: 0 + 2 < 3
      {{true, false, true, true, true, false}, 2},   // 3-1: 1 + 2 is not below 3
      {{true, true, true, true, true, true, true, true, true, true, true, false}, 0},  // sudden death
  };
  for (const Case& c : cases) {
    StartMatch();
    RULES_startShootout();
    std::int32_t r = 2;
    for (bool k : c.kicks) r = RULES_scoreShootoutKick(k);
    EXPECT_EQ(r, c.last) << c.kicks.size();
    EXPECT_EQ(RULES_isShootoutDecided(), c.last != 2);
  }
}

// A second penalty practice in the process is decided at its own tenth
// kick, not at once or never by the first one's count.
TEST_F(RulesTest, APenaltyPracticeCountsItsKicksFromItsOwnStart) {
  for (int practice = 0; practice < 2; ++practice) {
    StartMatch();
    GAME_flow().practiceMode = 28;
    RULES_startShootout();
    EXPECT_EQ(PRACTICE_penaltyTally().kicks, 0) << "practice " << practice;
    std::int32_t r = 2;
    int kicks = 0;
    while (r == 2 && kicks < 20) {
      r = RULES_scoreShootoutKick(true);
      ++kicks;
    }
    EXPECT_EQ(kicks, 10) << "practice " << practice;
    EXPECT_EQ(r, 0);
  }
  GAME_flow().practiceMode = 0;
}

TEST_F(RulesTest, AShootoutWithNoKickerCountsTheKickAsMissed) {
  StartMatch();
  RULES_startShootout();
  TEAM_getData(0).shootoutCount = 0;
  for (std::int32_t& k : TEAM_getData(0).shootoutOrder) k = -1;
  RULES_state().shootout.nextKicker[0] = -1;
  EXPECT_EQ(RULES_scoreShootoutKick(true), 2);
  EXPECT_EQ(RULES_state().shootout.goals[0], 0);
  EXPECT_EQ(RULES_state().shootout.slots[0][0], 1);
}

// A missed shoot-out kick is signalled from where the referee stands.
TEST_F(RulesTest, AMissedShootoutKickIsSignalledFromTheReferee) {
  StartMatch();
  RULES_startShootout();
  static COORD3 signalled;
  signalled = COORD3{-1, -1, -1};
  ASSERT_TRUE(EVENTBUS_register(60, 76, [](std::int32_t, const void* p) { std::memcpy(&signalled, p, sizeof signalled); }));
  ORBAActor* ref = REFEREE_actor();
  ASSERT_NE(ref, nullptr);
  ref->SetPosition(COORD3{-410, 0, 2010});
  RULES_state().restartReference = COORD3{5, 0, 5};
  RULES_onShootoutMiss(48);
  EXPECT_FLOAT_EQ(signalled.x, -410);
  EXPECT_FLOAT_EQ(signalled.z, 2010);
}

TEST_F(RulesTest, SubstitutionQueueAllowanceAndRefusals) {
  StartMatch();
  SubsState& s = SUBS_state();
  const TEAM_DATA_T& d = TEAM_getData(0);
  EXPECT_EQ(SUBS_getRemaining(0), 3);
  EXPECT_FALSE(SUBS_request(2, d.players[1].key, d.players[12].key)) << "team outside 0..1";
  EXPECT_FALSE(SUBS_request(-1, d.players[1].key, d.players[12].key));
  EXPECT_FALSE(SUBS_request(0, 9999, 9998)) << "unknown keys";
  // Two players on the pitch swap places and use no substitution.
  const std::int32_t slotA = d.players[1].slot, slotB = d.players[2].slot;
  EXPECT_TRUE(SUBS_request(0, d.players[1].key, d.players[2].key));
  EXPECT_EQ(d.players[1].slot, slotB);
  EXPECT_EQ(d.players[2].slot, slotA);
  EXPECT_EQ(SUBS_getRemaining(0), 3);
  // Queued: one allowance each; the cancel gives it back.
  ASSERT_TRUE(SUBS_request(0, d.players[3].key, d.players[12].key));
  EXPECT_EQ(SUBS_getRemaining(0), 2);
  EXPECT_TRUE(d.players[3].pendingSubstitution);
  EXPECT_EQ(SUBS_countPending(0), 1);
  SUBS_cancel(0, d.players[3].key);
  EXPECT_EQ(SUBS_getRemaining(0), 3);
  EXPECT_FALSE(d.players[3].pendingSubstitution);
  EXPECT_FALSE(SUBS_isPending());
  // No allowance left: refused (a swap still goes).
  s.subsLeft[0] = 0;
  EXPECT_FALSE(SUBS_request(0, d.players[3].key, d.players[12].key));
  EXPECT_TRUE(SUBS_request(0, d.players[4].key, d.players[5].key));
  // A full queue refuses the 21st request instead of overwriting the first.
  s.subsLeft[0] = 100;
  for (int i = 0; i < kSubsQueueSize; ++i) s.pending[i] = SubsQueueEntry{1, 1, 1000 + i, 2000 + i};
  s.subsPending = 1;
  EXPECT_FALSE(SUBS_request(0, d.players[6].key, d.players[13].key));
  EXPECT_EQ(s.pending[0].keyOff, 1000);
  EXPECT_EQ(SUBS_getRemaining(0), 100);
}

TEST_F(RulesTest, ASubstitutionPutsTheNewPlayerOnAtTheNextStoppage) {
  InPlay();
  const TEAM_DATA_T& d = TEAM_getData(0);
  const std::int32_t off = d.players[4].key, on = d.players[13].key;
  Player* p = TEAM_findPlayerById(&TEAM_getRecord(0), off);
  ASSERT_NE(p, nullptr);
  ASSERT_TRUE(SUBS_request(0, off, on));
  SUBS_executePending();
  EXPECT_EQ(p->id, on);
  EXPECT_EQ(d.players[4].slot, kSlotSubstitute);
  EXPECT_LT(d.players[13].slot, kSlotSubstitute);
  EXPECT_EQ(STATS_lists().substitutionCount, 1);
  EXPECT_EQ(STATS_lists().substitutions[0].keyOn, on);
}

TEST_F(RulesTest, TheKickOffTakerSubbedOffAtTheStoppageLeavesHisTaskToTheManComingOn) {
  InPlay();
  // Team 1 will kick off after team 0's goal; its taker is to go off.
  Player* taker = nullptr;
  Player* partner = nullptr;
  ASSERT_TRUE(FORMATION_pickKickOffPair(1, nullptr, &taker, &partner));
  ASSERT_NE(taker, nullptr);
  const TEAM_DATA_T& d = TEAM_getData(1);
  std::int32_t on = 0;
  for (const PLAYER_DATA_T& q : d.players)
    if (q.slot == kSlotSubstitute && q.key) on = q.key;
  ASSERT_NE(on, 0);
  ASSERT_TRUE(SUBS_request(1, taker->id, on));
  BallOut(P(0, 9), COORD3{0, 20, AttackedSign(0) * (K().halfLength + 20)}, true);
  for (int i = 0; i < 400 && taker->id != on; ++i) Step(1);
  ASSERT_EQ(taker->id, on) << "the substitution went on at the stoppage";
  EXPECT_EQ(GAME_flow().gameState, GS_KICKOFF);
  EXPECT_EQ(taker->task, PT_KICKOFF_TAKER);
  StepUntilInPlay();
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << "the kick-off was taken";
}

TEST_F(RulesTest, ARemovalThatLeavesSixForfeitsWithTheListUnchanged) {
  StartMatch();
  TEAM_DEF_T& r = TEAM_getRecord(1);
  r.playerCount = 7;
  Player* before[11];
  for (int i = 0; i < 11; ++i) before[i] = r.players[i];
  EXPECT_FALSE(SUBS_removePlayer(1, r.players[2]->id));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(r.players[i], before[i]);
  EXPECT_EQ(r.playerCount, 7);
  r.playerCount = 11;
  const std::int32_t key = r.players[2]->id;
  EXPECT_TRUE(SUBS_removePlayer(1, key));
  EXPECT_EQ(r.playerCount, 10);
  EXPECT_EQ(r.players[10]->id, key) << "the removed player goes to the end";
  EXPECT_EQ(r.players[2], before[3]);
  EXPECT_EQ(r.players[2]->index, 2);
  EXPECT_TRUE(TEAM_findPlayerDataOrNull(&TEAM_getData(1), key)->unavailable);
}

// Nothing updates a man behind the count: left in his out-of-play reaction
// he stood on the pitch for the rest of the match.
TEST_F(RulesTest, TheManSentOffLeavesThePitchAndHisTask) {
  InPlay();
  TEAM_DEF_T& r = TEAM_getRecord(1);
  Player* off = r.players[4];
  PLAYER_setTask(off, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  SetFoul(2, off, P(0, 6), off->Position());
  STOPPAGE_start(4);
  ASSERT_EQ(r.playerCount, 10);
  ASSERT_EQ(r.players[10], off);
  EXPECT_NE(off->task, PT_OUT_OF_PLAY);
  EXPECT_GT(off->Position().x, 13000.0f) << "parked far off the pitch";
  for (int i = 0; i < 10; ++i) EXPECT_LT(SIM_abs(r.players[i]->Position().x), K().halfWidth + 1000);
}

// A user steering the man sent off is moved to the team mate nearest the
// ball; a sending-off refused (the side forfeits) leaves him where he is.
TEST_F(RulesTest, TheRemovalMovesItsUserToTheTeamMateNearestTheBall) {
  InPlay();
  TEAM_DEF_T& r = TEAM_getRecord(1);
  Player* off = r.players[4];
  Player* near = r.players[7];
  off->controller = &CONTROL_slot(0);
  r.humanControllers = 1;
  BALL_placeAt(near->Position(), false);
  SetFoul(2, off, P(0, 6), off->Position());
  STOPPAGE_start(4);
  EXPECT_EQ(off->controller, nullptr);
  EXPECT_EQ(near->controller, &CONTROL_slot(0));
  EXPECT_EQ(r.playerCount, 10);

  r.playerCount = 7;
  Player* last = r.players[3];
  near->controller = nullptr;
  last->controller = &CONTROL_slot(0);
  SetFoul(2, last, P(0, 6), last->Position());
  STOPPAGE_start(4);
  EXPECT_EQ(last->controller, &CONTROL_slot(0)) << "still on the pitch";
  r.playerCount = 11;
  last->controller = nullptr;
  r.humanControllers = 0;
}

namespace {
struct Whistle {
  float x, y, z;
  std::int32_t matchOver;
};
std::vector<Whistle>& Whistles() {
  static std::vector<Whistle> w;
  return w;
}
void OnPeriodEnd(std::int32_t, const void* payload) {
  Whistle w{};
  if (payload) std::memcpy(&w, payload, sizeof w);
  else w.matchOver = -1;
  Whistles().push_back(w);
}
}  // namespace

// The end of period's whistle carries the referee's place and whether the
// stop record ends the match.
TEST_F(RulesTest, TheEndOfPeriodsWhistleSaysWhetherTheMatchIsOver) {
  for (const std::int32_t choice : {1, 2}) {
    InPlay();
    Whistles().clear();
    EVENTBUS_register(4, kEventPayloadBytes[4], &OnPeriodEnd);
    RULES_state().stop.stopChoice = choice;
    STOPPAGE_start(7);
    for (int t = 1; t <= 41 && Whistles().empty(); ++t) {
      CLOCK_state().stoppageTicks = t;
      STOPPAGE_runStep();
    }
    ASSERT_EQ(Whistles().size(), 1u) << choice;
    EXPECT_EQ(Whistles()[0].matchOver, choice == 2 ? 1 : 0);
    const COORD3 ref = REFEREE_actor() ? REFEREE_actor()->RootPosition() : COORD3{0, 0, 0};
    EXPECT_FLOAT_EQ(Whistles()[0].x, ref.x);
    EXPECT_FLOAT_EQ(Whistles()[0].z, ref.z);
    run.Finish();
  }
}

TEST_F(RulesTest, AnAwayTeamWithTenUnavailableStartersPlaysPracticeModeTen) {
  StartMatch();
  TEAM_DATA_T& d = TEAM_getData(1);
  int n = 0;
  for (int i = 0; i < d.playerCount && n < 10; ++i)
    if (d.players[i].slot < kSlotSubstitute && d.players[i].slot != 0) {
      d.players[i].unavailable = 1;
      ++n;
    }
  ASSERT_EQ(n, 10);
  SUBS_removeUnavailableStarters();
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_MODE"), 10);
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_PLAYERS_CPU"), 1);
  EXPECT_EQ(TEAM_getRecord(1).playerCount, 11) << "its keys are forgotten";
  // The match plays on with the practice's counts: the home side keeps its
  // eleven, and the away side too (it has fewer than two computer men).
  EXPECT_EQ(GAME_flow().practicePlayers, 11);
  EXPECT_EQ(GAME_flow().practicePlayersCpu, 1);
  Step(5);
  EXPECT_EQ(TEAM_getRecord(0).playerCount, 11);
  EXPECT_EQ(TEAM_getRecord(1).playerCount, 11);
  Settings::Instance().SetInt("PRACTICE_MODE", 0);
}

TEST_F(RulesTest, RefereeStandsBesideTheShootoutSpot) {
  StartMatch();
  struct Case {
    float x, z, ex, ez;
  } const cases[] = {{0, -2000, -384, -2144}, {0, 2000, 384, 2144}, {50, -10, -334, -154}};
  for (const Case& c : cases) {
    BALL_state().restartSpot = COORD3{c.x, 0, c.z};
    REFEREE_setdestination(GS_SHOOTOUT);
    EXPECT_FLOAT_EQ(REFEREE_state().destination.x, c.ex);
    EXPECT_FLOAT_EQ(REFEREE_state().destination.z, c.ez);
  }
  Settings::Instance().SetInt("OPTIONS/REFEREE", 0);
  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  StartMatch();
  for (std::int32_t state : {0, 3, 4, 9}) {
    REFEREE_setdestination(state);
    EXPECT_FLOAT_EQ(REFEREE_state().destination.x, REFEREE_state().home.x) << "hidden: always the home point";
    EXPECT_FLOAT_EQ(REFEREE_state().destination.z, REFEREE_state().home.z);
  }
}

// The referee watches the ball, except while he runs hard after play far
// down the pitch: then he faces his run. His update in play sets it.
TEST_F(RulesTest, TheRefereeWatchesTheBallUnlessHeRunsAfterPlayFarAway) {
  struct Case {
    float speed, ballZ;
    bool facesRun;
  } const cases[] = {{0, 1500, false},  {3, 1500, true},  {3, 1440, false}, {3, -1500, true},
                     {4, 1500, false},  {2, 1500, false}, {2.5f, 1441, true}};
  const COORD3 at{0, 0, 0};
  for (const Case& c : cases) {
    const COORD3 ball{300, 0, c.ballZ};
    const float want = c.facesRun ? 0.4f : MATH_atan2Turns(300, c.ballZ);
    EXPECT_FLOAT_EQ(REFEREE_facingFor(at, c.speed, 0.4f, ball), want) << c.speed << " " << c.ballZ;
  }
  StartMatch();
  ORBAActor* ref = REFEREE_actor();
  ASSERT_NE(ref, nullptr);
  GAME_flow().gameState = GS_DEAD_BALL;
  ref->SetPosition(COORD3{0, 0, 0});
  BALL_state().position = COORD3{300, 0, 600};
  ref->facingRequest = -0.3f;
  REFEREE_update();
  const COORD3 now = ref->RootPosition();
  EXPECT_FLOAT_EQ(ref->facingRequest, MATH_atan2Turns(300 - now.x, 600 - now.z));
}

TEST_F(RulesTest, RefereeClearsThePlayersNearHim) {
  StartMatch();
  ORBAActor* ref = REFEREE_actor();
  ASSERT_NE(ref, nullptr);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{-1500, 0, -2000.0f + 50 * (t * 11 + i)});
  ref->SetPosition(COORD3{500, 0, 400});
  P(0, 5)->actor->SetPosition(COORD3{600, 0, 400});  // 100 units away
  const COORD3 q{0, 0, 400};
  REFEREE_followPlay(q);
  const float w = (144.0f - 100.0f + 32.0f) / 100.01f;
  const float cz = 1.25f * q.z, cx = cz / 2;
  EXPECT_NEAR(REFEREE_state().destination.x, cx + (cx - 600) * w, 1e-3f);
  EXPECT_NEAR(REFEREE_state().destination.z, cz + (cz - 400) * w, 1e-3f);
  // Follow-play destinations stay out of the last 864 units before each goal line.
  P(0, 5)->actor->SetPosition(COORD3{-1500, 0, 1500});
  for (float z : {-2600.0f, -2400.0f, 2400.0f, 2600.0f}) {
    REFEREE_followPlay(COORD3{0, 0, z});
    EXPECT_LE(SIM_abs(REFEREE_state().destination.z), K().halfLength - 864) << z;
  }
}

TEST_F(RulesTest, BallOutWideAndInTheGoalMouth) {
  const float hl = K().halfLength;
  const struct {
    float x, z, vz;
    bool wide, mouth;
  } cases[] = {
      {0, hl - 10, 5, false, true},       {217, hl - 10, 5, false, true},  {218, hl - 10, 5, true, false},
      {0, hl - 73, 5, false, false},      {0, hl + 49, 5, true, true},     {0, hl - 10, -5, true, true},
      {0, -(hl - 10), -5, false, true},   {0, -(hl - 10), 5, true, true},
  };
  for (const auto& c : cases) {
    BALL_state().position = {c.x, 0, c.z};
    BALL_state().velocity = {0, 0, c.vz};
    EXPECT_EQ(BALL_isOutWide(), c.wide) << c.x << " " << c.z << " " << c.vz;
    EXPECT_EQ(BALL_isInGoalMouth(), c.mouth) << c.x << " " << c.z << " " << c.vz;
  }
}

TEST_F(RulesTest, TheGoalWatchEndsAfterNinetyFiveTicksAndBadIdsClear) {
  InPlay();
  const float hl = K().halfLength;
  auto watch = [&] {
    events().clear();
    BALL_state().tickFlags &= ~BALLFC_AT_REST;
    BALL_state().position = {0, 40, AttackedSign(0) * (hl - 300)};
    BALL_state().velocity = {0, 0, AttackedSign(0) * 10};
    BALL_state().possessor = nullptr;
    BALL_state().lastPossessor = nullptr;
    EXPECT_EQ(STOPPAGE_start(11), 1);
  };
  // The ball on its way at goal: the watch runs on, then ends at 96 ticks.
  watch();
  for (int t = 1; t <= 95; ++t) {
    CLOCK_state().stoppageTicks = t;
    STOPPAGE_runStep();
  }
  EXPECT_EQ(STOPPAGE_step(), 11);
  EXPECT_FALSE(Saw(50));
  CLOCK_state().stoppageTicks = 96;
  STOPPAGE_runStep();
  // Event 50's own listener may start the next sequence.
  EXPECT_NE(STOPPAGE_step(), 11);
  EXPECT_TRUE(Saw(50));
  // Well wide of the posts: over at once.
  watch();
  BALL_state().position.x = K().goalHalfWidth + 49;
  STOPPAGE_runStep();
  EXPECT_NE(STOPPAGE_step(), 11);
  // The keeper has it: the kick is over. The kicking side's man on it: it
  // goes on.
  const std::int32_t kicking = GAME_flow().restartTeam;
  watch();
  BALL_state().possessor = TEAM_getRecord(1 - kicking).players[0];
  STOPPAGE_runStep();
  EXPECT_NE(STOPPAGE_step(), 11);
  watch();
  BALL_state().possessor = TEAM_getRecord(kicking).players[5];
  STOPPAGE_runStep();
  EXPECT_EQ(STOPPAGE_step(), 11);
  // ... unless the keeper's parry sent it back out to him.
  watch();
  BALL_state().possessor = TEAM_getRecord(kicking).players[5];
  BALL_state().lastPossessor = TEAM_getRecord(1 - kicking).players[0];
  BALL_state().velocity = {0, 0, -AttackedSign(0) * 10};
  STOPPAGE_runStep();
  EXPECT_NE(STOPPAGE_step(), 11) << "a parry to the kicking side";
  // Coming back out of the goal mouth: over once someone but the kicker
  // touched it last (a parry), not while the kick is the kicker's alone.
  for (const bool parried : {true, false}) {
    watch();
    BALL_state().lastPossessor =
        parried ? TEAM_getRecord(1 - kicking).players[0] : RULES_shootoutKicker(kicking);
    BALL_state().position = {0, 40, AttackedSign(0) * (hl - 300)};
    BALL_state().velocity = {0, 0, -AttackedSign(0) * 10};
    STOPPAGE_runStep();
    EXPECT_EQ(STOPPAGE_step() != 11, parried) << parried;
  }
  // An id outside the table clears the running sequence.
  watch();
  EXPECT_EQ(STOPPAGE_start(18), 0);
  EXPECT_FALSE(STOPPAGE_running());
  watch();
  EXPECT_EQ(STOPPAGE_start(-1), 0);
  EXPECT_FALSE(STOPPAGE_running());
}

TEST_F(RulesTest, TrapPushWeightsAndTicks) {
  StartMatch();
  struct Case {
    float angle, distance, weight;
  } const cases[] = {{0, 500, 4.5f}, {0.1f, 500, 3}, {0.45f, 900, 0}, {0, 100, 0}, {0.02f, 300, 2.25f}, {0.2f, 800, 4}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(TRAP_pushWeight(c.angle, c.distance), c.weight) << c.angle << " " << c.distance;
  float h = 0, d = 0, t = 0, w = 0;
  TRAP_calcPushTarget(P(0, 3), 0.1f, 5, 50, P(0, 3)->Position(), 0, &h, &d, &t, &w, false, false);
  EXPECT_FLOAT_EQ(t, 70) << "o capped at 1.5";
  EXPECT_FLOAT_EQ(h, 0.1f);
  TRAP_calcPushTarget(P(0, 3), 0.1f, 5, 50, P(0, 3)->Position(), 0, &h, &d, &t, &w, true, true);
  EXPECT_FLOAT_EQ(d, 384);
  EXPECT_FLOAT_EQ(t, 60);
  EXPECT_FLOAT_EQ(w, 7.5f);
  TRAP_calcPushTarget(P(0, 3), 0.1f, 5, 50, P(0, 3)->Position(), 0, &h, &d, &t, &w, true, false);
  EXPECT_FLOAT_EQ(d, 288);
  EXPECT_FLOAT_EQ(t, 15);
  EXPECT_FLOAT_EQ(w, 3.5f);
}

TEST(PadModes, EveryLayoutsTwentyFourModes) {
  const char* const rows[9] = {
      "111122333333334444000060", "111122444444444444000060", "220022444444444444000060",
      "222200444444440044000060", "111122444444440044400056", "111122444444444444000060",
      "222222444444440040000060", "111122444444334444000060", "111122333344444444000060",
  };
  for (int layout = 0; layout <= 8; ++layout) {
    const std::uint8_t* m = PAD_getCommandModes(layout);
    ASSERT_NE(m, nullptr) << layout;
    for (int i = 0; i < 24; ++i) EXPECT_EQ(int(m[i]), rows[layout][i] - '0') << "layout " << layout << " command " << i;
  }
}

TEST(PadModes, CommandReadsByTheLayoutsModes) {
  for (int layout = 0; layout <= 8; ++layout) {
    const std::uint8_t* m = PAD_getCommandModes(layout);
    ASSERT_NE(m, nullptr);
    if (layout == 4) {
      EXPECT_EQ(PAD_readByMode(m[22], 0x1234), 0) << "layout 4 cannot read command 22";
      EXPECT_EQ(PAD_readByMode(m[23], 0x1234), 0x12);
    } else {
      EXPECT_EQ(PAD_readByMode(m[22], 0x1234), 0x12) << layout;
    }
  }
  EXPECT_EQ(PAD_getCommandModes(9), nullptr);
  EXPECT_EQ(PAD_getCommandModes(-1), nullptr);
  EXPECT_EQ(PAD_readByMode(1, -5), -1);
  EXPECT_EQ(PAD_readByMode(1, 5), 1);
  EXPECT_EQ(PAD_readByMode(3, -5), 0);
  EXPECT_EQ(PAD_readByMode(3, 5), 1);
  EXPECT_EQ(PAD_readByMode(5, 5), 0);
  EXPECT_EQ(PAD_readByMode(2, -5), -5);
}

TEST_F(RulesTest, ListsDropTheOldestWhenFullAndSubstitutionsStop) {
  StartMatch();
  const std::int32_t key = TEAM_getData(0).players[3].key;
  for (int i = 0; i < 130; ++i) STATS_recordShot(0, key, COORD3{float(i), 0, 0}, false);
  EXPECT_EQ(STATS_lists().shotCount, kShotListMax);
  EXPECT_FLOAT_EQ(STATS_lists().shots[0].position.x, 10) << "the oldest ten dropped";
  for (int i = 0; i < 210; ++i) STATS_recordFoul(P(0, 3), P(1, 3), COORD3{float(i), 0, 0});
  EXPECT_EQ(STATS_lists().foulCount, kFoulListMax);
  for (int i = 0; i < 40; ++i) STATS_addInjuryEntry(0, key, 1, i);
  EXPECT_EQ(STATS_lists().injuryCount, kInjuryListMax);
  EXPECT_EQ(STATS_lists().injuries[0].value, 8);
  for (int i = 0; i < 25; ++i) STATS_recordBooking(0, key, false, i, false);
  EXPECT_EQ(STATS_lists().bookingCount, kBookingListMax);
  EXPECT_EQ(STATS_lists().bookings[0].time, 5);
  for (int i = 0; i < 70; ++i) STATS_recordSubstitution(0, i, i + 100, i);
  EXPECT_EQ(STATS_lists().substitutionCount, kSubstitutionListMax);
  EXPECT_EQ(STATS_lists().substitutions[kSubstitutionListMax - 1].keyOn, kSubstitutionListMax - 1) << "no more recorded";
  STATS_lists().momentumGoalBase = 1;
  for (int i = 0; i < 42; ++i) STATS_recordGoal(0, key, false, false, i, false);
  EXPECT_EQ(STATS_lists().goalCount, kGoalListMax);
  EXPECT_EQ(STATS_lists().goals[0].time, 2);
  EXPECT_EQ(STATS_lists().momentumGoalBase, 0) << "lowered, not below 0";
  for (int i = 0; i < 9; ++i) {
    P(0, 3)->actor->SetPosition(COORD3{float(10 * i), 0, 0});
    STATS_recordPossession(P(0, 3), 0);
  }
  EXPECT_EQ(STATS_lists().chainCount, kPossessionChainMax);
  STATS_recordPossession(P(0, 3), 0);
  EXPECT_EQ(STATS_lists().chainCount, kPossessionChainMax) << "the same place is not recorded twice";
}

TEST_F(RulesTest, PossessionSharesAndMirroredPositions) {
  StartMatch();
  EXPECT_EQ(STATS_possessionPercent(0), 50) << "no possession time yet";
  EXPECT_EQ(STATS_possessionPercent(1), 50);
  GAME_flow().gameState = GS_IN_PLAY;
  STATS_addPossessionTime(30, 0, 0, COORD3{0, 0, 0});
  STATS_addPossessionTime(70, 1, 0, COORD3{0, 0, 0});
  EXPECT_EQ(STATS_possessionPercent(0), 30);
  EXPECT_EQ(STATS_possessionPercent(1), 70);
  GAME_flow().period = 1;
  STATS_recordShot(0, TEAM_getData(0).players[3].key, COORD3{100, 5, 200}, true);
  const ShotEntry& s = STATS_lists().shots[STATS_lists().shotCount - 1];
  EXPECT_FLOAT_EQ(s.position.x, -100);
  EXPECT_FLOAT_EQ(s.position.z, -200);
  GAME_flow().period = 0;
}

TEST_F(RulesTest, MinutesPlayedFromTheStartAndTheSubstitutions) {
  StartMatch();
  TEAM_DATA_T& d = TEAM_getData(0);
  STATS_lists().matchEndTime = 90 * 60;
  EXPECT_EQ(STATS_minutesPlayedOf(0, d.players[3].key), 90) << "a starter never substituted";
  EXPECT_EQ(STATS_minutesPlayedOf(0, d.players[14].key), 0) << "a player who never came on";
  STATS_recordSubstitution(0, d.players[14].key, d.players[3].key, 60 * 60);
  EXPECT_EQ(STATS_minutesPlayedOf(0, d.players[14].key), 30);
  EXPECT_EQ(STATS_minutesPlayedOf(0, d.players[3].key), 60);
}

}  // namespace

namespace {

TEST_F(RulesTest, ATeamShortOfPlayersForfeitsInsteadOfWaitingForTheKickOff) {
  StartMatch();
  TEAM_getRecord(1).playerCount = 6;
  for (int i = 0; i < 2000 && !run.Over(); ++i) run.Step();
  ASSERT_TRUE(run.Over());
  EXPECT_EQ(RULES_state().stop.stopState, GS_OVER_FORFEIT);
  EXPECT_EQ(RULES_state().stop.stopTeam, 0);
}

}  // namespace

namespace {

TEST(PadReadings, HeldDirectionOutranksTheStickUntilItsTimerRunsOut) {
  PAD_resetAll();
  ControllerSlot* c = &CONTROL_slot(2);
  PadState* s = PAD_state(c);
  ASSERT_NE(s, nullptr);
  float h = -1;
  EXPECT_FALSE(PAD_getStickDirection(nullptr, &h));
  EXPECT_EQ(h, 0);
  EXPECT_FALSE(PAD_getStickDirection(c, &h)) << "a centred stick";
  s->stickHeading = 0.25f;
  s->stickDeflection = 0.8f;
  s->heldHeading = -0.125f;
  s->heldUntil = SIM_now() + 5;
  EXPECT_TRUE(PAD_getStickDirection(c, &h));
  EXPECT_EQ(h, -0.125f);
  SIM_setNow(SIM_now() + 5);
  EXPECT_TRUE(PAD_getStickDirection(c, &h));
  EXPECT_EQ(h, 0.25f) << "the held direction ran out";
  EXPECT_EQ(s->heldUntil, 0);
  EXPECT_TRUE(PAD_getStickAngle(c, &h));
  EXPECT_EQ(h, 0.25f);
  s->commands[0] = -3;
  s->layout = 0;
  EXPECT_EQ(PAD_getControl(c, 0), -1);
  s->layout = 2;
  EXPECT_EQ(PAD_getControl(c, 0), -3);
  s->layout = 12;
  EXPECT_EQ(PAD_getControl(c, 0), 0) << "an unknown layout reads nothing";
  PAD_vibrate(c, 3, 0.5f, 20);
  PAD_vibrate(nullptr, 1, 0, 1);
  PadVibration v[4];
  ASSERT_EQ(PAD_drainVibrations(v, 4), 1);
  EXPECT_EQ(v[0].controller, 2);
  EXPECT_EQ(v[0].ticks, 20);
  EXPECT_EQ(PAD_drainVibrations(v, 4), 0);
  PAD_resetAll();
}

}  // namespace

namespace {

TEST_F(RulesTest, TheTeamMateWhoPassedToTheScorerGetsTheAssist) {
  InPlay();
  Player* passer = P(0, 8);
  Player* scorer = P(0, 9);
  passer->actor->SetPosition(COORD3{0, 0, 100});
  STATS_recordPossession(passer, 0x02);
  scorer->actor->SetPosition(COORD3{0, 0, 900});
  STATS_recordPossession(scorer, 0);
  EXPECT_EQ(STATS_findAssist(scorer, nullptr), passer);
  BallOut(scorer, COORD3{0, 20, AttackedSign(0) * (K().halfLength + 20)}, true);
  EXPECT_EQ(STATS_player(passer->Data(), PS_ASSISTS), 1);
  // A touch without flags by an opponent in between breaks the chain.
  STATS_reset();
  STATS_recordPossession(passer, 0x02);
  P(1, 4)->actor->SetPosition(COORD3{40, 0, 500});
  STATS_recordPossession(P(1, 4), 0);
  STATS_recordPossession(scorer, 0);
  EXPECT_EQ(STATS_findAssist(scorer, nullptr), nullptr);
}

// The possession chain names the user of a controlled player by his
// controller slot, and the assist carries that user along.
TEST_F(RulesTest, ThePossessionChainNamesTheUserByHisControllerSlot) {
  InPlay();
  Player* passer = P(0, 8);
  Player* scorer = P(0, 9);
  passer->controller = &CONTROL_slot(2);
  passer->actor->SetPosition(COORD3{0, 0, 100});
  STATS_recordPossession(passer, 0x02);
  scorer->actor->SetPosition(COORD3{0, 0, 900});
  STATS_recordPossession(scorer, 0);
  const StatsLists& l = STATS_lists();
  ASSERT_GE(l.chainCount, 2);
  EXPECT_EQ(l.chain[l.chainCount - 2].user, 2);
  EXPECT_EQ(l.chain[l.chainCount - 1].user, -1);
  std::int32_t user = -1;
  EXPECT_EQ(STATS_findAssist(scorer, &user), passer);
  EXPECT_EQ(user, 2);
  passer->controller = nullptr;
}

// A goal's assist counts for the user who played the pass, when his team has
// controllers; a match without users credits no assists.
TEST_F(RulesTest, AGoalsAssistCountsForItsUserAndOnlyWhenUsersPlay) {
  for (const bool users : {true, false}) {
    SCOPED_TRACE(users ? "users play" : "no users");
    STATS_reset();
    InPlay();
    provider.userControl = users;
    provider.userAssists.clear();
    Player* passer = P(0, 8);
    Player* scorer = P(0, 9);
    passer->controller = &CONTROL_slot(2);
    TEAM_getRecord(0).humanControllers = 1;
    passer->actor->SetPosition(COORD3{0, 0, 100});
    STATS_recordPossession(passer, 0x02);
    scorer->actor->SetPosition(COORD3{0, 0, 900});
    STATS_recordPossession(scorer, 0);
    BallOut(scorer, COORD3{0, 20, AttackedSign(0) * (K().halfLength + 20)}, true);
    EXPECT_EQ(STATS_player(passer->Data(), PS_ASSISTS), users ? 1 : 0);
    EXPECT_EQ(provider.userAssists[2], users ? 1 : 0);
    passer->controller = nullptr;
    TEAM_getRecord(0).humanControllers = 0;
  }
  provider.userControl = true;
}

// A goal after a team-mate's possession in the attacking half is a set-up
// goal (kind 9); after a run of the scorer's own touches it is none (10).
TEST_F(RulesTest, AGoalAfterTheScorersOwnTouchesIsNoSetUpGoal) {
  struct Case {
    bool mateBefore;
    std::int32_t kind;
  } const cases[] = {{true, 9}, {false, 10}};
  for (const Case& c : cases) {
    InPlay();
    STATS_reset();
    const float s = AttackedSign(0);
    Player* scorer = P(0, 9);
    Player* before = c.mateBefore ? P(0, 8) : scorer;
    // Within the long-range distance of the goal, so that only the
    // possession before decides.
    before->actor->SetPosition(COORD3{100, 0, s * (K().halfLength - 700)});
    STATS_recordPossession(before, 0);
    scorer->actor->SetPosition(COORD3{0, 0, s * (K().halfLength - 400)});
    STATS_recordPossession(scorer, 0);
    BallOut(scorer, COORD3{0, 20, s * (K().halfLength + 20)}, true);
    const GoalEntry* g = STATS_newestGoal();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->kind, c.kind) << c.mateBefore;
  }
}

}  // namespace

namespace {
FoulDecisionRecord g_decision;
int g_decisions = 0;
void CaptureDecision(std::int32_t, const void* payload) {
  g_decision = *static_cast<const FoulDecisionRecord*>(payload);
  ++g_decisions;
}
}  // namespace

// The booking step's event 116: one record for the crowd, the commentary
// and the emotions, with the decision code, the card and its second yellow,
// the sides, the foul record and where the foul lay.
TEST_F(RulesTest, TheBookingStepSendsItsDecisionRecord) {
  InPlay();
  EVENTBUS_register(116, kEventPayloadBytes[116], CaptureDecision);
  const float own = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;
  struct Case {
    std::int32_t booking;
    float z;  // from team 0's own goal line, along the pitch
    std::int32_t decision, card, second, nearBox, zone;
  } const cases[] = {
      {0, K().boxLine - 300, 1, 0, 0, 1, 0},  // no card, just outside his own box
      {1, 0, 2, 1, 0, 0, 1},                  // a yellow at the centre
      {1, -K().boxLine, 3, 2, 1, 0, 2},       // the same player again: second yellow
  };
  for (const Case& c : cases) {
    SetFoul(c.booking, P(0, 5), P(1, 5), COORD3{200, 0, own * c.z});
    g_decisions = 0;
    STOPPAGE_setStep(3);
    ASSERT_EQ(g_decisions, 1);
    EXPECT_EQ(g_decision.decision, c.decision) << c.booking << " " << c.z;
    EXPECT_EQ(g_decision.card, c.card);
    EXPECT_EQ(g_decision.secondYellow, c.second);
    EXPECT_EQ(g_decision.nearOwnBox, c.nearBox);
    EXPECT_EQ(g_decision.zone, c.zone);
    EXPECT_EQ(g_decision.offender, P(0, 5));
    EXPECT_EQ(g_decision.offenderSide, 0);
    EXPECT_EQ(g_decision.victimSide, 1);
    EXPECT_EQ(g_decision.offenderKey, P(0, 5)->id);
    EXPECT_EQ(g_decision.foul, &RULES_state().foul);
    STOPPAGE_setStep(0);
  }
  // A straight red.
  RULES_state().foul.fouler = P(0, 6);
  RULES_state().foul.booking = 2;
  STOPPAGE_setStep(3);
  EXPECT_EQ(g_decision.decision, 4);
  EXPECT_EQ(g_decision.card, 2);
  EXPECT_EQ(g_decision.secondYellow, 0);
}

// A card's wait: 30 ticks to show it, 30 more before the restart; the
// sending-off is the match's only when the second wait is over (event
// 160). Without a card both phases pass on consecutive ticks.
std::int32_t g_pendingAt160 = -1;
void CapturePendingAt160(std::int32_t, const void*) { g_pendingAt160 = RULES_state().sendingOffPending; }

TEST_F(RulesTest, TheDismissalIsTheMatchsOnceTheCardHasBeenShown) {
  InPlay();
  EVENTBUS_register(160, 0, &PitchTest::Record);
  EVENTBUS_register(160, 0, CapturePendingAt160);
  struct Case {
    std::int32_t booking;
    int endsAt;
    std::int32_t pending;
  } const cases[] = {{2, 62, 1}, {1, 62, 0}, {0, 2, 0}};
  int n = 0;
  for (const Case& c : cases) {
    SetFoul(c.booking, P(0, 3 + n++), P(1, 5), COORD3{200, 0, 0});
    RULES_state().sendingOffPending = 0;
    g_pendingAt160 = -1;
    events().clear();
    STOPPAGE_setStep(3);
    int ended = -1;
    for (int t = 1; t <= 100 && ended < 0; ++t) {
      ++CLOCK_state().stoppageTicks;
      if (STOPPAGE_step() == 3 && !Saw(160)) EXPECT_EQ(RULES_state().sendingOffPending, 0) << c.booking << " " << t;
      STOPPAGE_runStep();
      if (STOPPAGE_step() != 3) ended = t;
    }
    EXPECT_EQ(ended, c.endsAt) << c.booking;
    EXPECT_TRUE(Saw(160)) << c.booking;
    EXPECT_EQ(g_pendingAt160, c.pending) << c.booking;
  }
}

// The advantage step by where the foul was and who has the ball: a foul in
// the fouled side's own box is given at once, one in the offender's box
// after the longest wait; elsewhere the fouled side on the ball plays on
// (when no card is due), the offender's side on it has the foul given.
TEST_F(RulesTest, TheAdvantageIsPlayedOnOrCalledBack) {
  InPlay();
  const float hl = K().halfLength;
  const float own = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;  // the offender's own end
  struct Case {
    const char* name;
    float z;
    int holder;  // -1 nobody, 0 the offender's side, 1 the fouled side
    std::int32_t booking;
    int decidedAt;
    bool playOn;
  } const cases[] = {
      {"in the fouled side's box", -own * (hl - 300), 1, 0, 20, false},
      {"in the offender's box", own * (hl - 300), 1, 0, 191, false},
      {"fouled side on the ball", 0, 1, 0, 120, true},
      {"fouled side on the ball, a card due", 0, 1, 1, 20, false},
      {"offender's side on the ball", 0, 0, 0, 20, false},
      {"nobody on the ball", 0, -1, 0, 191, false},
  };
  for (const Case& c : cases) {
    SetFoul(c.booking, P(0, 5), P(1, 9), COORD3{100, 0, c.z});
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = c.holder < 0 ? nullptr : P(c.holder, 7);
    b.lastPossessor = b.controller = nullptr;
    events().clear();
    STOPPAGE_setStep(17);
    EXPECT_EQ(RULES_state().advantage, 1) << c.name;
    // The booking step may follow.
    const int decided = STOPPAGE_runUntilReplaced(17, 250);
    EXPECT_EQ(decided, c.decidedAt) << c.name;
    EXPECT_EQ(Saw(118) && Saw(119), c.playOn) << c.name;
    EXPECT_EQ(Saw(56), !c.playOn) << c.name;
    EXPECT_EQ(RULES_state().advantage, 0) << c.name;
  }
}

// The advantage indicator shows from 41 ticks, once per advantage: one
// advantage replaced at once by another (no tick between for the clock to
// clear the shown flag) shows it again; the rules' advantage flag stays set
// while either runs.
TEST_F(RulesTest, EachAdvantageShowsItsIndicatorOnce) {
  InPlay();
  SetFoul(0, P(0, 5), P(1, 9), COORD3{100, 0, 0});
  BALL_STATE_DEF& b = BALL_state();
  b.possessor = P(1, 7);  // the fouled side keeps the ball: play on at 120
  b.lastPossessor = b.controller = nullptr;
  INDICATOR_cancel(nullptr, 8);
  for (int round = 0; round < 2; ++round) {
    STOPPAGE_setStep(17);
    int shownAt = -1;
    for (int t = 1; t <= 60 && STOPPAGE_step() == 17; ++t) {
      CLOCK_state().stoppageTicks = t;
      STOPPAGE_runStep();
      EXPECT_EQ(RULES_state().advantage, 1) << "round " << round << " tick " << t;
      if (shownAt < 0 && INDICATOR_isShowing(-1, 8)) shownAt = t;
    }
    EXPECT_EQ(shownAt, 41) << "round " << round;
    INDICATOR_cancel(nullptr, 8);
  }
  STOPPAGE_setStep(0);
  RULES_state().advantage = 0;
}

namespace {

// The advantage by the ball's forecast, the fouled side's shot and the
// team AI's view of the player on the ball (the hurt victim's race to the
// ball needs the players' ball tasks: the set pieces' tests have it).
TEST_F(RulesTest, TheAdvantageFollowsTheBallAndThePlayers) {
  InPlay();
  const float hl = K().halfLength;
  const float own = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;  // the offender's (side 0) own end
  Player* offender = P(0, 5);
  Player* victim = P(1, 9);
  Player* mate = P(1, 8);
  struct Case {
    const char* name;
    float foulZ;
    int outIn, goalIn;  // forecast ticks ahead of the ball's flight start; -1 none
    float ballZ;        // as a fraction of the half length toward the end side 1 attacks
    bool shotInFlight;  // the fouled side's shot is the current kick
    int holder;         // -1 nobody, 0 offender's side, 1 fouled side (last possessor)
    float listedBeyond;  // a listed attacker this far beyond the line; 0 none
    bool dangerousVictim, victimDown;
    std::int32_t booking;
    int decidedAt;
    bool playOn;
  } const cases[] = {
      {"the ball goes out next tick", 0, 1, -1, 0, false, 1, 0, false, false, 0, 1, false},
      {"out in two ticks, into the goal the fouled side attacks", 0, 2, 2, 0.9f, false, -1, 0, false, false, 0,
       20, true},
      {"out in two ticks with a goal, at the fouled side's own end", 0, 2, 2, -0.9f, false, -1, 0, false, false,
       0, 1, false},
      {"a goal 54 ticks away", 0, 54, 54, 0.5f, false, -1, 0, false, false, 0, 20, true},
      {"a goal 55 ticks away waits", 0, 55, 55, 0.5f, false, -1, 0, false, false, 0, 191, false},
      {"the fouled side's shot in flight", 0, -1, -1, 0.5f, true, 0, 0, false, false, 0, 31, true},
      {"a listed attacker 49 beyond the line", 0, -1, -1, 0.5f, false, 1, 49, false, false, 1, 20, true},
      {"a listed attacker 47 beyond the line", 0, -1, -1, 0.5f, false, 1, 47, false, false, 1, 20, false},
      {"a card due to a victim in a dangerous place", 0, -1, -1, 0.5f, false, 1, 0, true, false, 1, 120, true},
      {"victim down, nobody on the ball", own * (hl - 300), -1, -1, 0.5f, false, -1, 0, false, true, 0, 191,
       false},
  };
  for (const Case& c : cases) {
    SetFoul(c.booking, offender, victim, COORD3{100, 0, c.foulZ});
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = b.controller = b.lastPossessor = nullptr;
    b.status = 0;
    b.ticksSinceLaunch = 30;
    b.forecast.available = 100;
    b.forecast.eventTicks[FCTICK_GOAL_LINE] = std::int16_t(c.outIn < 0 ? -1 : 30 + c.outIn);
    b.forecast.eventTicks[FCTICK_GOAL] = std::int16_t(c.goalIn < 0 ? -1 : 30 + c.goalIn);
    const float attackedBy1 = TEAM_getRecord(1).end == 1 ? -1.0f : 1.0f;
    b.position = COORD3{0, 0, c.ballZ * attackedBy1 * hl};
    ShootingSys::Get(1).launchKick = c.shotInFlight ? b.motionSerial : b.motionSerial - 1;
    if (c.holder >= 0) b.lastPossessor = c.holder == 0 ? P(0, 7) : mate;
    // The mate beyond side 0's offside line.
    TEAM_getRecord(0).offsideLine = attackedBy1 * 1000;
    mate->actor->SetPosition(COORD3{0, 0, attackedBy1 * (1000 + c.listedBeyond)});
    // The defence's listed attackers and the victim's threat.
    AiPosition* ai = AiPosition::Get();
    ASSERT_NE(ai, nullptr);
    ai->workPairCount = c.listedBeyond > 0 ? 1 : 0;
    ai->workPairs[0].attacker = mate;
    ai->maxCoverWeight = 0;
    ai->Block(victim)->threat = c.dangerousVictim ? 0.95f : 0.5f;
    const std::int32_t task = victim->task, countdown = victim->taskCountdown;
    if (c.victimDown) {
      victim->task = PT_FALLEN;
      victim->taskCountdown = 61;
    }
    events().clear();
    STOPPAGE_setStep(17);
    const int decided = STOPPAGE_runUntilReplaced(17, 250);
    victim->task = task;
    victim->taskCountdown = countdown;
    ai->workPairCount = 0;
    EXPECT_EQ(decided, c.decidedAt) << c.name;
    EXPECT_EQ(Saw(118) && Saw(119), c.playOn) << c.name;
    EXPECT_EQ(Saw(56), !c.playOn) << c.name;
  }
  BALL_state().forecast.eventTicks[FCTICK_GOAL_LINE] = BALL_state().forecast.eventTicks[FCTICK_GOAL] = -1;
}

}  // namespace

// When the ball is played the team-mates beyond the offside line become
// candidates and their side is marked; the candidate who then gains the
// ball is called offside. Off through the options, nobody is recorded.
TEST_F(RulesTest, PlayingTheBallRecordsTheOffsideCandidates) {
  EVENTBUS_register(54, 0, &PitchTest::Record);
  for (const bool on : {true, false}) {
    Settings::Instance().SetInt("OPTIONS/OFFSIDE", on ? 1 : 0);
    InPlay();
    const float s = AttackedSign(0);
    TEAM_DEF_T& att = TEAM_getRecord(0);
    for (int i = 1; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{float(i) * 100 - 500, 0, -s * 1000});
    Player* forward = P(0, 9);
    forward->actor->SetPosition(COORD3{0, 0, s * 1800});
    Player* level = P(0, 10);  // 10 short of the line: still a candidate
    level->actor->SetPosition(COORD3{300, 0, s * 1390});
    att.frontLinePlayer = forward;
    TEAM_getRecord(1).offsideLine = s * 1400;
    BALL_state().possessor = nullptr;
    RULES_recordOffsideCandidates(P(0, 6));
    EXPECT_EQ(RULES_state().offsideCount, on ? 2 : 0) << on;
    EXPECT_EQ(att.offsideWatch, on ? 1 : 0) << on;
    EXPECT_EQ(Saw(54), on) << on;
    if (!on) continue;
    EXPECT_EQ(RULES_state().offside[0].player, forward);
    EXPECT_FLOAT_EQ(RULES_state().offside[0].margin, 400.0f);
    EXPECT_FLOAT_EQ(RULES_state().offsideTeamValue[0], s * 1400);
    // A man 16 short of it is not recorded.
    level->actor->SetPosition(COORD3{300, 0, s * 1384});
    RULES_recordOffsideCandidates(P(0, 6));
    EXPECT_EQ(RULES_state().offsideCount, 1);
    // Nobody while a throw-in's timer runs (a throw has no offside).
    GAME_flow().throwInTimer = 1;
    RULES_recordOffsideCandidates(P(0, 6));
    EXPECT_EQ(RULES_state().offsideCount, 0) << "a throw-in's timer runs";
    GAME_flow().throwInTimer = 0;
    RULES_recordOffsideCandidates(P(0, 6));
    EXPECT_EQ(RULES_state().offsideCount, 1);
    // The forward gains the ball: offside, a free kick to the other side.
    RULES_checkPossession(forward);
    EXPECT_EQ(GAME_flow().restartKind, RK_FREEKICK);
    EXPECT_EQ(GAME_flow().restartTeam, 1);
  }
  Settings::Instance().SetInt("OPTIONS/OFFSIDE", 1);
}
