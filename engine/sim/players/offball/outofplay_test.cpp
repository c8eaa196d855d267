// The out-of-play task on the players of a real match: the restarts that
// send them back to positioning, the run of a list to its closing wait,
// the reaction search with its relaxations, and the celebration run.
#include <gtest/gtest.h>

#include "engine/sim/ball/ballevents.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/offball/oopreact.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The pitch bank with reactions (canned, category 9) and the arm-up group.
std::string OutOfPlayBank() {
  return std::string(kPitchTestBank) + R"(
seq move PLAYER_ARM_UP_MG
  mgmember RUN_P
seq canned REACT_PLAIN category=9 flags=0x400000
  tag 39 0 0
  key end=30 limit=30
seq canned REACT_DIR1 category=9 flags=0x400001
  tag 39 0 0
  key end=30 limit=30
seq canned REACT_DIR2 category=9 flags=0x400002
  tag 39 0 0
  key end=30 limit=30
)";
}

class OutOfPlayTask : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    OFFBALL_connect();
    GAME_flow().gameState = GS_DEAD_BALL;
  }
  std::string BankText() const override { return OutOfPlayBank(); }
  std::vector<std::int32_t> RecordedEvents() const override { return {}; }
  // The task and then the player's timed callback, as the task pass runs them.
  static void Tick(Player* p, std::int32_t now) {
    SIM_setNow(now);
    if (p->taskTick) p->taskTick(p);
    ++p->taskTicks;
    if (p->timedCallback && p->timedCallbackTick <= now) {
      PlayerCallback fn = p->timedCallback;
      p->timedCallback = nullptr;
      p->timedCallbackTick = -1;
      fn(p);
    }
  }
  const MOVERT::CannedSequence* Named(const char* name) {
    return SEQ_asCanned(bank_->Bank()->FindSequence(name));
  }
};

TEST_F(OutOfPlayTask, RestartsThatWantThePlayersBackSendThemToPositioning) {
  struct Case {
    std::int32_t state;
    bool back;
  } const cases[] = {{GS_THROWIN, true}, {GS_CORNER, true},     {GS_GOALKICK, true}, {GS_FREEKICK, true},
                     {GS_SHOOTOUT, true}, {GS_IN_PLAY, true},   {GS_KICKOFF, false}, {GS_PENALTY, false},
                     {GS_DEAD_BALL, false}, {13, false},         {GS_PERIOD_OVER, false}};
  Player* p = P(0, 7);
  for (const Case& c : cases) {
    GAME_flow().gameState = c.state;
    PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
    Tick(p, 100);
    EXPECT_EQ(p->task, c.back ? PT_POSITION : PT_OUT_OF_PLAY) << "state " << c.state;
  }
}

TEST_F(OutOfPlayTask, ARunOutListEndsInAWaitThatHoldsUntilTheTaskChanges) {
  Player* p = P(1, 4);
  SSRand::Seed(5);
  PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  Tick(p, 200);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  ASSERT_NE(d, nullptr);
  EXPECT_GE(d->count, 2) << "the run point's wait or jog and the final move at least";
  // Replace what was built by one short wait.
  OOP_clear(d);
  OOP_addWait(d, 3);
  for (std::int32_t t = 201; t < 204; ++t) Tick(p, t);
  EXPECT_EQ(d->current, 0) << "three ticks of the wait have run";
  Tick(p, 204);
  ASSERT_EQ(d->current, 1);
  ASSERT_EQ(d->count, 2);
  EXPECT_EQ(d->items[1].type, OOP_WAIT);
  EXPECT_EQ(d->items[1].duration, 0);
  for (std::int32_t t = 205; t < 400; ++t) Tick(p, t);
  EXPECT_EQ(p->task, PT_OUT_OF_PLAY);
  EXPECT_EQ(d->current, 1);
  EXPECT_EQ(d->count, 2) << "the closing wait is added once";
}

// The task's marks: the reaction timer and the reacting mark from its first
// tick, the arrived mark where a move ends, both marks gone with the task;
// the keeper's threat-chosen locomotion set and anticipation cleared while
// he reacts, and left alone when the restart sends him back at once.
TEST_F(OutOfPlayTask, TheTaskMarksThePlayerAndHisActor) {
  Player* p = P(0, 7);
  p->reactionTimer = 0;
  PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  Tick(p, 300);
  EXPECT_EQ(p->reactionTimer, 100);
  EXPECT_EQ(p->actor->reacting, 1);
  EXPECT_EQ(p->actor->arrived, 0);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  OOP_clear(d);
  OOP_addMove(d, p->Position(), 0, 1.0f, false, 0);
  p->actor->StartMoveGroup(p->actor->runGroup, 0);
  p->actor->speed = 0;
  Tick(p, 301);
  EXPECT_EQ(p->actor->arrived, 1) << "a standing player at his destination has arrived";
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  EXPECT_EQ(p->actor->reacting, 0);
  EXPECT_EQ(p->actor->arrived, 0);

  Player* k = P(1, 0);
  ASSERT_EQ(k->slot, 0);
  for (const bool back : {true, false}) {
    GAME_flow().gameState = back ? GS_GOALKICK : GS_DEAD_BALL;
    k->keeperGroup = 3;
    GOALIEDATA_record(k).anticipationDive = 1;
    PLAYER_setTask(k, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
    Tick(k, 400);
    EXPECT_EQ(k->keeperGroup, back ? 3 : 0) << back;
    EXPECT_EQ(GOALIEDATA_record(k).anticipationDive, back ? 1 : 0) << back;
  }
}

TEST_F(OutOfPlayTask, AFullListStillClosesWithItsWait) {
  Player* p = P(0, 3);
  PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  Tick(p, 10);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  OOP_clear(d);
  for (int i = 0; i < kOopListItems + 2; ++i) OOP_addWait(d, 1);
  ASSERT_EQ(d->count, kOopListItems);
  for (std::int32_t t = 11; t < 11 + 2 * kOopListItems; ++t) Tick(p, t);
  EXPECT_EQ(d->current, kOopListItems);
  EXPECT_EQ(d->count, kOopListItems + 1);
  EXPECT_EQ(d->items[kOopListItems].duration, 0);
}

TEST_F(OutOfPlayTask, ReactionSearchRelaxesOneFlagGroupAtATime) {
  Player* p = P(0, 5);
  ORBAActor* a = p->actor;
  ASSERT_NE(a, nullptr);
  a->speed = 0;
  a->facing = a->direction = 0;
  SSRand::Seed(3);
  // 0x20000 goes with group 0x20E80, then the reaction bit alone fits.
  EXPECT_EQ(oop_chooseReactionSequence(0x420000, p, nullptr, 0), Named("REACT_PLAIN"));
  // 0x100 is in no group: nothing fits once the others are dropped.
  EXPECT_EQ(oop_chooseReactionSequence(0x420100, p, nullptr, 0), nullptr);
  // An undirected search never takes a directed reaction.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(oop_chooseReactionSequence(0x400000, p, nullptr, 0), Named("REACT_PLAIN"));
  // The excluded flags are never taken.
  EXPECT_EQ(oop_chooseReactionSequence(0x400000, p, nullptr, 0x400000), nullptr);
}

TEST_F(OutOfPlayTask, AllDirectionBitsBecomeTheOneTowardsTheLookAtPoint) {
  Player* p = P(0, 5);
  ORBAActor* a = p->actor;
  a->speed = 0;
  a->facing = a->direction = 0;
  const COORD3 at = p->Position();
  // A quarter turn each way of the facing (heading 0 is +z).
  const COORD3 plus{at.x + 500, 0, at.z}, minus{at.x - 500, 0, at.z};
  const float hp = MATH_wrapTurns(p->GetHeadingTo(plus)), hm = MATH_wrapTurns(p->GetHeadingTo(minus));
  ASSERT_GT(hp, 0.125f);
  ASSERT_LT(hm, -0.125f);
  EXPECT_EQ(oop_chooseReactionSequence(0x840000F, p, &plus, 0), Named("REACT_DIR1"));
  EXPECT_EQ(oop_chooseReactionSequence(0x840000F, p, &minus, 0), Named("REACT_DIR2"));
}

TEST_F(OutOfPlayTask, NoReactionWhileRunningAcrossHisFacing) {
  Player* p = P(0, 5);
  ORBAActor* a = p->actor;
  a->facing = 0;
  a->direction = 0.2f;
  a->speed = 1.5f;
  EXPECT_EQ(oop_chooseReactionSequence(0x400000, p, nullptr, 0), nullptr);
  a->speed = 0.9f;
  EXPECT_NE(oop_chooseReactionSequence(0x400000, p, nullptr, 0), nullptr) << "slower than 1 he may";
}

// A reaction that finds nothing fitting waits for one, however long, and
// chooses again each tick until it starts: while a player holds back from a
// line, the reaction that fits follows his facing.
TEST_F(OutOfPlayTask, AReactionChoosesAgainEachTickUntilItStarts) {
  Player* p = P(0, 5);
  ORBAActor* a = p->actor;
  PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  Tick(p, 500);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  a->StartMoveGroup(a->runGroup, 0);

  // Running across his facing faster than 1: nothing fits, and the item
  // without a duration waits. (Just inside the touch line he keeps the
  // reaction bit; the outer line is far enough not to hold him back.)
  const PitchConstants& k = PITCH_constants();
  a->SetPosition(COORD3{k.halfWidth - 20, 0, 0});
  OOP_clear(d);
  OOP_addReaction(d, 0, nullptr, 0);
  a->facing = 0;
  a->direction = 0.2f;
  a->speed = 1.5f;
  for (std::int32_t t = 501; t < 505; ++t) {
    a->speed = 1.5f;
    Tick(p, t);
    ASSERT_EQ(d->current, 0) << "tick " << t;
    EXPECT_EQ(d->items[0].sequence, nullptr);
    EXPECT_FLOAT_EQ(a->targetFacing, 0.2f) << "he faces his way of travel";
  }
  a->speed = 0.9f;
  Tick(p, 505);
  EXPECT_EQ(d->current, 0);
  EXPECT_EQ(d->items[0].sequence, Named("REACT_PLAIN")) << "slower, a reaction fits";

  // Beyond the goal line, moving out: he holds back from the line, and the
  // direction the look-at point lies in changes with his facing.
  a->SetPosition(COORD3{0, 0, k.halfLength + 100});
  const COORD3 lookAt{500, 0, k.halfLength + 100};
  OOP_clear(d);
  OOP_addReaction(d, 0x800000F, &lookAt, 0);
  a->direction = 0;
  a->speed = 0.5f;
  for (const float facing : {0.0f, 0.5f}) {
    a->facing = facing;
    a->speedLimit = 5;
    Tick(p, facing == 0 ? 510 : 511);
    ASSERT_EQ(d->current, 0);
    EXPECT_EQ(d->items[0].subState, 0) << "held back from the line";
    EXPECT_EQ(d->items[0].sequence, Named(facing == 0 ? "REACT_DIR1" : "REACT_DIR2")) << "facing " << facing;
  }
}

// A slow item's first tick at walking pace keeps the facing he has.
TEST_F(OutOfPlayTask, ASlowDownAtWalkingPaceKeepsHisFacing) {
  Player* p = P(0, 6);
  ORBAActor* a = p->actor;
  PLAYER_setTask(p, PT_OUT_OF_PLAY, false, 0, 0, nullptr);
  Tick(p, 600);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  for (const float speed : {0.8f, 1.0f}) {
    a->StartMoveGroup(a->runGroup, 0);
    OOP_clear(d);
    OOP_addSlow(d, nullptr, 2, false, 0);
    a->facing = 0.1f;
    a->direction = 0.15f;
    a->targetFacing = 0.4f;
    a->speed = speed;
    Tick(p, 601);
    EXPECT_EQ(d->items[0].subState, 3) << "nothing fits this bank's slow-downs";
    EXPECT_FLOAT_EQ(a->targetFacing, 0.1f) << "speed " << speed;
  }
}

TEST_F(OutOfPlayTask, ACelebrationRunsInTheArmUpGroupAndReturns) {
  const MOVERT::MoveGroup* armUp = PLAYERS_group(PG_ARM_UP);
  ASSERT_NE(armUp, nullptr);
  Player* p = P(0, 9);
  ORBAActor* a = p->actor;
  int returned = 0, checked = 0;
  SSRand::Seed(7);
  for (int round = 0; round < 30; ++round) {
    a->StartMoveGroup(a->runGroup, 0);
    ASSERT_TRUE(a->IsCurrentMoveGroup());
    const std::int32_t start = 1000;
    SIM_setNow(start);
    OOP_scheduleCelebration(p);
    const std::int32_t switchAt = p->timedCallbackTick;
    EXPECT_GE(switchAt - start, 20);
    EXPECT_LE(switchAt - start, 29);
    for (std::int32_t t = start + 1; t <= switchAt; ++t) Tick(p, t);
    ASSERT_EQ(a->CurrentMoveGroup(), armUp) << "round " << round;
    ++checked;
    if (!p->timedCallback) continue;  // no return drawn
    const std::int32_t back = p->timedCallbackTick - switchAt;
    EXPECT_GE(back, 30);
    EXPECT_LE(back, 49);
    for (std::int32_t t = switchAt + 1; t <= switchAt + back; ++t) Tick(p, t);
    EXPECT_NE(a->CurrentMoveGroup(), armUp);
    ++returned;
  }
  EXPECT_EQ(checked, 30);
  EXPECT_GT(returned, 15) << "four in five return";
  EXPECT_LT(returned, 30);
}

TEST_F(OutOfPlayTask, AGoalkeepersCelebrationNeverReturns) {
  Player* k = P(1, 0);
  ASSERT_EQ(k->slot, 0);
  SSRand::Seed(7);
  for (int round = 0; round < 10; ++round) {
    k->actor->StartMoveGroup(k->actor->runGroup, 0);
    SIM_setNow(500);
    OOP_scheduleCelebration(k);
    const std::int32_t at = k->timedCallbackTick;
    for (std::int32_t t = 501; t <= at; ++t) Tick(k, t);
    EXPECT_EQ(k->timedCallback, nullptr) << "round " << round;
  }
}

}  // namespace

namespace {

// The ball goes out as the ball code reports it (event 57) and the rules
// decide; the focus lists then read the rules' record through the live
// view of the match.
class BallOutRecord : public OutOfPlayTask {
 protected:
  void SetUp() override {
    OutOfPlayTask::SetUp();
    const PitchConstants& k = PITCH_constants();
    hw = k.halfWidth;
    hl = k.halfLength;
    // Team 0 defends the end at s * halfLength.
    s = TEAM_getRecord(0).end == 1 ? 1.0f : -1.0f;
    // Everybody out of the way, each side in a row of its own.
    for (int i = 0; i < 11; ++i) {
      Place(P(0, i), -hw + 200, -s * (hl * 0.5f) + float(i) * 100);
      Place(P(1, i), -hw + 600, -s * (hl * 0.5f) + float(i) * 100);
    }
  }
  static void Place(Player* p, float x, float z) { p->actor->SetPosition(COORD3{x, 0, z}); }
  static std::int32_t H(const Player* p) { return std::int32_t(p - PLAYERS_pool()); }
  void BallOut(Player* last, const COORD3& at, std::uint32_t kickFlags, bool contested) {
    GAME_flow().gameState = GS_IN_PLAY;
    BALL_STATE_DEF& b = BALL_state();
    b.lastKicker = last;
    b.possessor = nullptr;
    b.lastPossessor = last;
    b.priorPossessor = nullptr;
    b.lastTouchKickFlags = kickFlags;
    b.opponentCloseAtKick = contested ? 1 : 0;
    b.status = 0;
    const BallGoalLineFields f{last, 0, at};
    EVENTBUS_send(57, &f, sizeof f);
  }
  bool Choose(const Player* p, OOP_REACTION_DEF* d) {
    *d = OOP_REACTION_DEF{};
    return oop_chooseFocusPlayerReactions(H(p), d, offball::OopLiveView());
  }
  // A shot or pass by team 1's striker from the edge of the box, out wide
  // of team 0's goal; team 0's number 4 is the keeper's team-mate nearest
  // to the striker.
  void WideOfTheGoal(std::uint32_t kickFlags, bool contested) {
    Place(P(0, 0), 0, s * (hl - 50));
    Place(P(1, 9), 300, s * (hl - 1500));
    Place(P(0, 4), 600, s * (hl - 1400));
    BallOut(P(1, 9), COORD3{PITCH_constants().goalHalfWidth + 60, 30, s * (hl + 40)}, kickFlags, contested);
    ASSERT_EQ(GAME_flow().restartKind, RK_GOALKICK);
  }
  float hw = 0, hl = 0, s = 1;
};

}  // namespace

TEST_F(BallOutRecord, AShotWideOfTheGoalTurnsTheKeeperToHisTeamMate) {
  const std::int32_t tick = GAME_flow().tick;
  WideOfTheGoal(0x04, true);
  const RulesStoppageRecord& rec = RULES_state().stoppage;
  EXPECT_EQ(rec.bits, std::uint32_t(STOPREC_GOAL_LINE | STOPREC_SHOT));
  EXPECT_EQ(rec.contested, 0) << "a shot is never contested";
  EXPECT_EQ(rec.named, nullptr);
  EXPECT_EQ(rec.outTick, tick);
  EXPECT_EQ(rec.restartDueTick, tick + 51) << "step 15's wait, then the restart";
  EXPECT_FLOAT_EQ(rec.outPoint.z, s * (hl + 40));
  EXPECT_FLOAT_EQ(rec.restartSpot.z, BALL_state().restartSpot.z);
  OOP_REACTION_DEF d;
  ASSERT_TRUE(Choose(P(0, 0), &d));
  ASSERT_EQ(d.count, 1);
  if (d.items[0].flags == (0x920000F | 0x400000)) EXPECT_FLOAT_EQ(d.items[0].lookAt.x, 600.0f);
  else EXPECT_EQ(d.items[0].flags, 0x600000);
  // Without the shot bit the keeper has nothing to react to.
  RULES_state().stoppage.bits = STOPREC_GOAL_LINE;
  EXPECT_FALSE(Choose(P(0, 0), &d));
}

TEST_F(BallOutRecord, AContestedExitHasTheKeeperPointAtHisTeamMate) {
  WideOfTheGoal(0x02, true);
  const RulesStoppageRecord& rec = RULES_state().stoppage;
  EXPECT_EQ(rec.bits, std::uint32_t(STOPREC_GOAL_LINE | STOPREC_CONTESTED_GOAL_LINE));
  EXPECT_EQ(rec.contested, 1);
  ASSERT_NE(rec.named, nullptr);
  EXPECT_EQ(rec.named->team, P(1, 9)->team);
  EXPECT_NE(rec.named, P(1, 9));
  OOP_REACTION_DEF d;
  ASSERT_TRUE(Choose(P(0, 0), &d));
  ASSERT_EQ(d.count, 1);
  EXPECT_EQ(d.items[0].flags, 0x880000F | 0x400000);
  EXPECT_FLOAT_EQ(d.items[0].lookAt.x, 600.0f);
  EXPECT_FLOAT_EQ(d.items[0].lookAt.z, s * (hl - 1400));
}

TEST_F(BallOutRecord, AContestedThrowInBringsTheAppealAndTheWatchers) {
  // Team 0's number 5 clears it out over the touch line in his own third;
  // his team-mate near the point appeals, looking at him; team 1's number
  // 6 near the point (but not his side's nearest to the spot) may watch.
  const float z = s * hl * 0.6f;
  Place(P(0, 5), hw - 1200, z);
  Place(P(0, 3), hw - 300, z);
  Place(P(1, 7), hw - 100, z);
  Place(P(1, 6), hw - 400, z + 100);
  BallOut(P(0, 5), COORD3{hw + 30, 0, z}, 0x02, true);
  ASSERT_EQ(GAME_flow().restartKind, RK_THROWIN);
  const RulesStoppageRecord& rec = RULES_state().stoppage;
  EXPECT_EQ(rec.bits, std::uint32_t(STOPREC_CONTESTED_TOUCHLINE));
  EXPECT_EQ(rec.named, P(0, 3));
  EXPECT_EQ(rec.restartDueTick - rec.outTick, 51);
  OOP_REACTION_DEF d;
  ASSERT_TRUE(Choose(P(0, 3), &d));
  EXPECT_EQ(d.items[0].flags, 0x800000 | 0x400000);
  EXPECT_FLOAT_EQ(d.items[0].lookAt.x, hw - 1200);
  int slowed = 0;
  for (int i = 0; i < 40; ++i) {
    if (!Choose(P(1, 6), &d)) continue;
    ASSERT_EQ(d.items[0].type, OOP_SLOW);
    ++slowed;
  }
  EXPECT_GT(slowed, 0);
  EXPECT_LT(slowed, 40);
}
