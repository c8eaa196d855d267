// Tests of the dribbler's own canned moves and their playback: the hold
// turn with its switch that waits three ticks, the skill turns by speed
// class and window, the turn away from an opponent, the automatic deke
// (flick, keeper jump, shield, the hold on the button), the reach tests,
// the start of a pending move from the run, the contact, branch points,
// the end of a move and the pace window.
#include "engine/sim/ball/control/skillplay.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Windows of tags 23 (turn) and 21 (exit): centre, minus range, plus range.
std::string PlayBank() {
  std::string bank = locotest::kFixtureBank;
  bank.replace(bank.find("categories 16"), 13, "categories 27");
  bank += R"(
record R_BR_A target=MV_BRANCH_A data=canned time=6 blend=3 facing=0.0
record R_BR_B target=MV_BRANCH_B data=canned time=6 blend=3 facing=0.0
seq canned HOLD_TURN_L category=26 flags=0x8200
  tag 23 0 0.0 0.05 0.05
  tag 21 0 0.25 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned HOLD_TURN_R category=26 flags=0x8200
  tag 23 0 0.0 0.05 0.05
  tag 21 0 -0.25 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned HOLD_TURN_BUTTON category=26 flags=0x4200
  tag 23 0 0.0 0.05 0.05
  tag 21 0 -0.25 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned SKILL_TURN_SLOW_L category=26 flags=0x100
  tag 39 0 3
  tag 23 0 0.25 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned SKILL_TURN_FAST_L category=26 flags=0x100
  tag 39 0 8
  tag 23 0 0.25 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned SKILL_TURN_SLOW_R category=26 flags=0x100
  tag 39 0 3
  tag 23 0 -0.375 0.01 0.01
  key clip=WALK end=20 limit=20
seq canned SKILL_TURN_SLOW_R_WIDE category=26 flags=0x100
  tag 39 0 3
  tag 23 0 -0.41 0.01 0.01
  key clip=WALK end=20 limit=20
seq canned SKILL_TURN_SLOW_R_NARROW category=26 flags=0x100
  tag 39 0 3
  tag 23 0 -0.345 0.01 0.01
  key clip=WALK end=20 limit=20
seq canned FLICK category=26 flags=0x40000
  key clip=WALK end=30 limit=30
seq canned FLICK_JUMPOVER category=26 flags=0x40000
  key clip=WALK end=30 limit=30
seq canned PLAYER_JUMP_KEEPER_A category=26 flags=0x40000
  key clip=WALK end=24 limit=24
seq canned PLAYER_JUMP_KEEPER_A_VARIATION category=26 flags=0x40000
  key clip=WALK end=24 limit=24
seq canned 0SP_SHIELD_0 category=1
  tag 8 12 3
  key clip=WALK end=20 limit=20
seq canned 0SP_SHIELD_90L category=1
  tag 8 7 2
  key clip=WALK end=20 limit=20
seq canned MV_TOUCH category=26 flags=0x40000
  tag 28 10 0.0 60.0 0.0 20 1
  branches R_BR_A,R_BR_B
  key clip=WALK end=30 limit=30
seq canned MV_AWAY category=26 flags=0x40080
  key clip=WALK end=12 limit=12
seq canned MV_BRANCH_A category=26 flags=0x40000
  key clip=WALK end=20 limit=20
seq canned MV_BRANCH_B category=26 flags=0x40000
  key clip=WALK end=20 limit=20
seq canned PACE_CHAIN category=26 flags=0x40600
  tag 21 0 0.0 0.05 0.05
  key clip=WALK end=40 limit=40
seq canned DUMMY_0SP_DRIBBLE_TURN_0 category=26 flags=0x40000
  key clip=WALK end=20 limit=20
seq canned DUMMY_7SP_DRIBBLE_TURN_0 category=26 flags=0x40000
  key clip=WALK end=20 limit=20
seq canned PACE_AUTO category=26 flags=0x200020 end=0,0,6
  tag 27 10 0.0 30 0
  key clip=WALK end=30 limit=30
seq canned PACE_ENDED category=26 flags=0x200
  tag 23 0 0.25 0.05 0.05
  tag 21 0 0.1 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned CHAIN_MOVE category=26 flags=0x68000
  tag 23 0 0.25 0.05 0.05
  tag 21 0 0.1 0.05 0.05
  key clip=WALK end=20 limit=20
seq canned MV_REACH category=26
  tag 27 10 0.0 30 0
  key clip=WALK end=30 limit=30
)";
  return bank;
}

int g_events[210];
std::int32_t g_lastSuccess = -1;
void CountEvent(std::int32_t id, const void* payload) {
  ++g_events[id];
  if (id == 143) g_lastSuccess = static_cast<const DribblePossessionFields*>(payload)->a;
}

class PlayScene : public controltest::DribbleScene, public SkillMovePlayers {
 public:
  std::int32_t skillStick = 0;
  bool control13 = false, control11 = false;
  std::int32_t SkillStickValue(const Player*) override { return skillStick; }
  int skillMovesCounted = 0;
  void CountSkillMove(const Player*) override { ++skillMovesCounted; }
  bool PadControlActive(const Player*, std::int32_t control) override {
    return (control == 13 && control13) || (control == 11 && control11);
  }
  PlayScene() { SKILL_connect(this); }
  ~PlayScene() override { SKILL_connect(nullptr); }
  bool HasDatabaseId(const Player*, std::int32_t) override { return false; }
  // Excellent dribblers: every deke chance is taken.
  std::int32_t AttributeClass(const Player*, std::int32_t) override { return 3; }
  float Energy(const Player*) override { return 1; }
  void SetEnergy(Player*, float) override {}
  std::int32_t SlotSkillId(std::int32_t, std::int32_t) override { return 0; }
  std::int32_t SkillCost(std::int32_t) override { return 0; }
  std::int32_t SlotCoolDownSeconds(std::int32_t) override { return 0; }
  std::int32_t* PadCoolDown(const Player*, std::int32_t) override { return nullptr; }
  std::int32_t* PadMessageWord(const Player*, std::int32_t) override { return nullptr; }
  bool IsLocalController(const Player*) override { return false; }
  float EmotionLevel(std::int32_t) override { return 0; }
  std::int32_t PassType(std::int32_t) override { return 0; }
  void ShowSlotCoolDown(const Player*, std::int32_t, std::int32_t) override {}
  void ShowEnergyGauge(const Player*) override {}
};

class SkillPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(PlayBank()));
    std::fill(std::begin(g_events), std::end(g_events), 0);
    for (int id : {143, 144, 197}) EVENTBUS_register(id, EVENTBUS_payloadSize(id), CountEvent);
    p = scene.P(0, 9);
    o = scene.P(1, 3);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    SIM_setNow(400);
  }
  const MOVERT::CannedSequence* Seq(const char* n) { return SEQ_asCanned(MOVERT::MatchBank()->FindSequence(n)); }
  DRIBBLE_INFO_DEF& I() { return scene.I(p); }
  DEKE_INFO_DEF& D() { return scene.I(p).deke; }
  const MOVERT::CannedSequence* Playing() { return PLAYER_getCannedSequence(p); }
  // The player dribbles the ball at his feet.
  void Dribbling(float facing, float speed) {
    scene.Place(p, {0, 0, 0}, facing, speed);
    BALL_placeAt(LOCO_along({0, 0, 0}, 20, facing), false);
    I().ballSerial = BALL_state().motionSerial;
    I().touchCount = 1;
  }
  PlayScene scene;
  Player* p = nullptr;
  Player* o = nullptr;
};

// --- hold turns -------------------------------------------------------------------------------

TEST_F(SkillPlay, HoldTurnIsChosenByItsTurnAndExitWindows) {
  // Standing without a canned move the turn is 0 and the exit follows the
  // stick from the hold direction until the wait of a dribbler of 0.5 is
  // over: (100 - 50) / 2 - 3 = 22 ticks; then the exit is the turn.
  scene.Place(p, {0, 0, 0}, 0, 0);
  struct Case {
    bool button;
    float direction;
    std::int32_t sinceHold;
    const char* want;
  } cases[] = {
      {false, 0.25f, 0, "HOLD_TURN_L"},  {false, -0.25f, 0, "HOLD_TURN_R"},
      {true, -0.25f, 0, "HOLD_TURN_BUTTON"}, {false, 0.5f, 0, nullptr},
      {false, 0.25f, 21, "HOLD_TURN_L"}, {false, 0.25f, 22, nullptr},
  };
  for (const Case& c : cases) {
    scene.control13 = c.button;
    I().holdTick = SIM_now() - c.sinceHold;
    I().holdDirection = 0;
    const MOVERT::CannedSequence* a = nullptr;
    const MOVERT::CannedSequence* b = nullptr;
    const bool found = dribble_chooseTurn(p, &a, &b, c.direction);
    EXPECT_EQ(found, c.want != nullptr) << c.direction << " " << c.sinceHold;
    if (c.want) {
      EXPECT_EQ(a, Seq(c.want)) << c.direction;
      EXPECT_EQ(b, a);
    }
  }
}

TEST_F(SkillPlay, HoldTurnReplacingAPlayingMoveWaitsThreeTicks) {
  // A chainable pace move (0x200 | 0x400) plays; the turn is its exit
  // window's centre (0), the exit still follows the stick.
  scene.Place(p, {0, 0, 0}, 0, 0);
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(Seq("PACE_CHAIN"), 1.0f, 0.0f, false);
  scene.B(p).actor->PlaySequence(inst, 0, 0, nullptr, nullptr, 0, 0, 0);
  I().holdTick = SIM_now();
  I().holdDirection = 0;
  I().turnRetries = 0;
  const MOVERT::CannedSequence* a = nullptr;
  const MOVERT::CannedSequence* b = nullptr;
  int refused = 0;
  while (!dribble_chooseTurn(p, &a, &b, 0.25f) && refused < 10) ++refused;
  EXPECT_EQ(refused, 4);  // three retries wait, the fourth call switches
  EXPECT_EQ(a, Seq("HOLD_TURN_L"));
  EXPECT_EQ(b, a);
  EXPECT_EQ(I().turnRetries, 0);
  // With a kick pending the hold turns close 15 ticks after the hold.
  I().kickPending = 1;
  I().holdTick = SIM_now() - 16;
  EXPECT_FALSE(dribble_chooseTurn(p, &a, &b, 0.25f));
}

// --- skill turns -------------------------------------------------------------------------------

TEST_F(SkillPlay, SkillTurnByItsSpeedClassAndWindow) {
  struct Case {
    float speed, angle;
    const char* want;
  } cases[] = {
      {3, 0.25f, "SKILL_TURN_SLOW_L"},
      {7.4f, 0.27f, "SKILL_TURN_SLOW_L"},
      {8, 0.25f, "SKILL_TURN_FAST_L"},  // above 7.5 only the fast ones
      {3, -0.3f, "SKILL_TURN_SLOW_R_NARROW"},  // no window holds it: the nearest centre
      {3, 0.1f, "SKILL_TURN_SLOW_L"},
  };
  for (const Case& c : cases) {
    Dribbling(0, c.speed);
    DRIBBLE_clearTurnSequence(p);
    D().skillActive = 0;
    D().pendingSkill = nullptr;
    dribble_startSkillTurn(p, c.angle, true, 1);
    EXPECT_EQ(D().pendingSkill, Seq(c.want)) << c.speed << " " << c.angle;
    EXPECT_EQ(D().queuedSequence, Seq(c.want));
    EXPECT_EQ(D().keepOnFail, 1);
    EXPECT_EQ(D().userQueued, 0);
  }
}

TEST_F(SkillPlay, TurnAwayFromAnOpponentIsClampedToThreeEighths) {
  // The opponent stands straight in front: the heading from him to the
  // player is half a turn off the facing, clamped to -0.375 turn.
  Dribbling(0, 3);
  scene.Place(o, {0, 0, 150}, 0.5f, 0);
  dribble_turnAwayFromOpponent(p, false, true);
  EXPECT_EQ(D().pendingSkill, Seq("SKILL_TURN_SLOW_R"));
  // Beyond 480 there is nobody to turn from: angle 0, the nearest window.
  D().pendingSkill = nullptr;
  scene.Place(o, {0, 0, 600}, 0.5f, 0);
  dribble_turnAwayFromOpponent(p, false, true);
  EXPECT_EQ(D().pendingSkill, Seq("SKILL_TURN_SLOW_L"));
}

TEST_F(SkillPlay, AUserHoldingSprintWithoutAStickDirectionIsOfferedATurnAway) {
  struct Case {
    bool user, sprint, stick;
    float speed;
    bool offered;
  } cases[] = {
      {true, true, false, 3, true},   {true, true, true, 3, false},  // the stick gives the direction
      {true, false, false, 3, false}, {false, true, false, 3, false},
      {true, true, false, 0.5f, false},  // standing with a still ball
  };
  for (const Case& c : cases) {
    Dribbling(0, c.speed);
    BALL_placeAt({0, 0, 20}, false);
    I().ballSerial = BALL_state().motionSerial;
    scene.Place(o, {0, 0, 150}, 0.5f, 0);
    scene.B(p).pad = c.user;
    scene.B(p).stickOn = c.stick;
    scene.B(p).stick = 0;
    scene.B(p).magnitude = c.stick ? 1.0f : 0.0f;
    scene.control11 = c.sprint;
    D().skillActive = 0;
    D().pendingSkill = nullptr;
    I().skillLockTick = 0;
    dribble_updateIntent(p);
    // The opponent in front: the turn away is clamped to three eighths.
    EXPECT_EQ(D().pendingSkill == Seq("SKILL_TURN_SLOW_R"), c.offered)
        << c.user << c.sprint << c.stick << " " << c.speed;
  }
}

TEST_F(SkillPlay, WantsASkillTurnAboveFifteenOnTheSkillStick) {
  struct Case {
    std::int32_t stick;
    float speed;
    bool hold, sprint, want;
  } cases[] = {
      {15, 3, true, true, false}, {16, 3, true, false, true}, {16, 0, true, false, false},
      {16, 3, false, true, true}, {16, 3, false, false, false},
  };
  for (const Case& c : cases) {
    Dribbling(0, c.speed);
    BALL_placeAt({0, 0, 20}, false);
    scene.skillStick = c.stick;
    I().holdActive = c.hold;
    scene.B(p).sprint = c.sprint;
    EXPECT_EQ(dribble_wantsSkillTurn(p, &I()), c.want) << c.stick << " " << c.speed;
  }
}

// --- the automatic deke --------------------------------------------------------------------------

TEST_F(SkillPlay, AutoDekeFlicksOverAChargingTacklerAndJumpsTheDivingKeeper) {
  Dribbling(0, 6);
  // A tackler in task 34 coming straight at him 150 ahead.
  scene.Place(o, {0, 0, 150}, 0.5f, 6);
  scene.B(o).task = 34;
  scene.Sync();
  scene.F(o).counter = 2;
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(D().pendingSkill, Seq("FLICK"));
  EXPECT_EQ(D().queuedSequence, Seq("FLICK_JUMPOVER"));
  EXPECT_EQ(D().userQueued, 1);
  EXPECT_EQ(D().keepOnFail, 1);
  EXPECT_EQ(D().playbackRate, 1);
  // The keeper in a save task, close in front: a jump over him, whose end
  // is the jump's length on.
  D().pendingSkill = nullptr;
  scene.B(o).slot = 0;
  scene.B(o).task = 16;
  scene.Place(o, {0, 0, 100}, 0.25f, 2);
  dribble_dekeTryAutoAction(p, &D());
  ASSERT_TRUE(D().pendingSkill == Seq("PLAYER_JUMP_KEEPER_A") ||
              D().pendingSkill == Seq("PLAYER_JUMP_KEEPER_A_VARIATION"));
  EXPECT_EQ(D().queuedSequence, nullptr);
  EXPECT_EQ(scene.F(p).jumpEndTick, SIM_now() + 24);
  // A keeper in another task is never jumped over.
  D().pendingSkill = nullptr;
  scene.B(o).task = 5;
  scene.Sync();
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(D().pendingSkill, nullptr);
}

TEST_F(SkillPlay, AutoDekeShieldsAStandingBallAndKeepsTheShieldValues) {
  Dribbling(0, 0);
  BALL_placeAt({0, 0, 20}, false);
  I().speed = 0;
  // An opponent running at the ball from behind, 10 ticks away.
  scene.Place(o, {0, 0, -60}, 0, 6);
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(D().pendingSkill, Seq("0SP_SHIELD_0"));
  EXPECT_EQ(D().reportEnd, 1);
  EXPECT_EQ(D().shieldFrame, 12);
  EXPECT_EQ(D().shieldValue, 3);
  // The dribbler asking for a faster run than 5.5 does not shield.
  D().pendingSkill = nullptr;
  I().speed = 6;
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(D().pendingSkill, nullptr);
}

TEST_F(SkillPlay, HoldButtonWithTheStickEntersATurningHold) {
  Dribbling(0, 3);
  scene.Stick(p, 0.25f, 1);
  scene.control13 = true;
  I().holdTick = SIM_now() - 15;
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(I().holdActive, 0);  // 15 ticks since the last hold: not yet
  I().holdTick = SIM_now() - 16;
  dribble_dekeTryAutoAction(p, &D());
  EXPECT_EQ(I().holdActive, 1);
  EXPECT_EQ(I().holdTurns, 1);
  EXPECT_EQ(I().holdTick, SIM_now());
}

// --- reach tests --------------------------------------------------------------------------------------

TEST_F(SkillPlay, PaceReachFollowsTheFootStep) {
  // The contact 10 ticks on, 30 in front of the root: the ball where the
  // foot will be after a step per tick of l - 5 along the facing.
  Dribbling(0, 5);
  AnimData c;
  ASSERT_TRUE(trap_buildAnimData(Seq("MV_REACH"), &c, nullptr, false, 0));
  c.minHeight = -1;
  c.maxHeight = 100;
  c.travelOffset = 0;
  struct Case {
    float ballZ;
    bool strict, reach;
  } cases[] = {
      // step 0 (ball at the foot): l = 5, within every limit
      {30, false, true},
      // step 4: l = 9 beyond 8.75
      {70, false, false},
      // the strict limits: 13.25 and an upper of 8.75 over the speed
      {70, true, true},
      {120, true, false},
  };
  for (const Case& k : cases) {
    BALL_placeAt({0, 0, k.ballZ}, false);
    EXPECT_EQ(dribble_canPaceMoveReach(p, c, k.strict, 1), k.reach) << k.ballZ << " " << k.strict;
  }
  // Outside the contact's height window: never.
  BALL_placeAt({0, 0, 30}, false);
  c.maxHeight = -0.5f;
  EXPECT_FALSE(dribble_canPaceMoveReach(p, c, false, 1));
}

// --- playback ---------------------------------------------------------------------------------------

TEST_F(SkillPlay, PendingMoveStartsFromTheRunAndPlaysItsContact) {
  Dribbling(0, 3);
  dribble_startRun(p, nullptr, 0, 0, false);
  ASSERT_EQ(scene.F(p).subState, DRIBBLE_SUB_RUN);
  DRIBBLE_setPendingSkill(p, Seq("MV_TOUCH"));
  D().playbackRate = 1;
  D().keepOnFail = 0;
  D().variationMode = 0;
  scene.MatchTick();
  ASSERT_EQ(scene.F(p).subState, DRIBBLE_SUB_TOUCH);
  EXPECT_EQ(Playing(), Seq("MV_TOUCH"));
  EXPECT_EQ(D().pendingSkill, nullptr);
  EXPECT_EQ(D().skillActive, 1);
  EXPECT_EQ(g_events[197], 1);  // the slot charge's question
  const std::int32_t start = SIM_now();
  EXPECT_EQ(D().moveEndTick, start + 30);
  EXPECT_EQ(D().branchTick, start + 6);
  EXPECT_EQ(D().contact.mode, 0);
  EXPECT_EQ(D().contact.contactTick, start + 10);
  // The ball key plays at its tick: the ball rolls 60 ahead along the
  // facing, reaching it 10 ticks later.
  const std::int32_t serial = BALL_state().motionSerial;
  while (SIM_now() < start + 9) scene.MatchTick();
  EXPECT_EQ(BALL_state().motionSerial, serial);
  scene.MatchTick();
  EXPECT_GT(BALL_state().motionSerial, serial);
  EXPECT_GT(BALL_state().velocity.z, 0);
  EXPECT_EQ(I().ballSerial, BALL_state().motionSerial);
  EXPECT_EQ(I().touchCount, 2);
  EXPECT_EQ(D().contact.mode, 1);
}

TEST_F(SkillPlay, BranchPointLeadsToTheQueuedMoveOrLetsTheMoveRunOn) {
  for (const bool queued : {true, false}) {
    Dribbling(0, 3);
    dribble_startRun(p, nullptr, 0, 0, false);
    DRIBBLE_setPendingSkill(p, Seq("MV_TOUCH"));
    D().playbackRate = 1;
    D().userQueued = queued ? 1 : 0;
    D().queuedSequence = Seq("MV_BRANCH_B");
    D().variationMode = 0;
    I().paceTouches = 0;
    ASSERT_TRUE(dribble_startPendingMove(p, &I()));
    const std::int32_t branch = D().branchTick;
    while (SIM_now() < branch) scene.MatchTick();
    // Stick angle 0 with a skill-stick value below 16 wants a target with
    // a ball key: neither branch has one, so without the queue the move
    // runs on; the branch index advances either way.
    EXPECT_EQ(Playing(), queued ? Seq("MV_BRANCH_B") : Seq("MV_TOUCH")) << queued;
    EXPECT_EQ(D().branchIndex, queued ? 0 : 1) << queued;
  }
}

// A branch taken at its point continues the move: it does not make the
// dribbler the possessor again of a ball an opponent has won meanwhile; a
// fresh move from the run does.
TEST_F(SkillPlay, ABranchLeavesTheBallToWhoeverHasWonIt) {
  Dribbling(0, 3);
  dribble_startRun(p, nullptr, 0, 0, false);
  DRIBBLE_setPendingSkill(p, Seq("MV_TOUCH"));
  D().playbackRate = 1;
  D().userQueued = 1;
  D().queuedSequence = Seq("MV_BRANCH_B");
  D().variationMode = 0;
  ASSERT_TRUE(dribble_startPendingMove(p, &I()));
  EXPECT_EQ(BALL_state().possessor, p) << "a fresh move makes him the possessor";
  const std::int32_t branch = D().branchTick;
  while (SIM_now() < branch - 1) scene.MatchTick();
  BALL_setPossessor(o, 0);
  scene.MatchTick();
  ASSERT_EQ(Playing(), Seq("MV_BRANCH_B")) << "the branch was taken";
  EXPECT_EQ(BALL_state().possessor, o);
}

TEST_F(SkillPlay, MoveEndHandsBackToTheRunOrToTheTouchState) {
  for (const char* name : {"MV_TOUCH", "MV_AWAY"}) {
    std::fill(std::begin(g_events), std::end(g_events), 0);
    Dribbling(0, 3);
    dribble_startRun(p, nullptr, 0, 0, false);
    DRIBBLE_setPendingSkill(p, Seq(name));
    D().playbackRate = 1;
    D().userQueued = 0;
    D().reportEnd = 1;
    ASSERT_TRUE(dribble_startPendingMove(p, &I()));
    const std::int32_t end = D().moveEndTick;
    for (int i = 0; i < 60 && g_events[143] == 0; ++i) scene.MatchTick();
    EXPECT_GE(SIM_now(), end - 1) << name;
    scene.MatchTick();
    EXPECT_EQ(g_events[144], 1) << name;
    EXPECT_EQ(g_events[143], 1) << name;
    EXPECT_EQ(D().skillActive, 0) << name;
    if (std::string(name) == "MV_AWAY") {
      // Played away: the touch state, never the running dribble.
      EXPECT_GE(scene.touchStates, 1);
      EXPECT_EQ(D().contact.mode, 2);
      EXPECT_EQ(DRIBBLE_getInstance(p), nullptr);
    } else {
      EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_RUN) << name;
      EXPECT_NE(DRIBBLE_getInstance(p), nullptr);
      EXPECT_EQ(scene.touchStates, 0);
    }
    scene.touchStates = 0;
  }
}

TEST_F(SkillPlay, ADekeThatBeatItsOpponentIsCountedAtTheMovesEnd) {
  // Aimed at the opponent 150 in front toward the goal; at the end the
  // dribbler has turned 0.3 past him: beaten. Still facing him: not.
  const COORD3 goal = PITCH_constants().goalCentres[scene.EndIndex(1) & 1];
  const float g = LOCO_headingTo({0, 0, 0}, goal);
  for (const float turned : {0.3f, 0.0f}) {
    g_lastSuccess = -1;
    scene.skillMovesCounted = 0;
    Dribbling(g, 3);
    scene.Place(o, LOCO_along({0, 0, 0}, 150, g), MATH_wrapTurns(g + 0.5f), 2);
    dribble_snapshotOpponent(p, &D().snapshot);
    scene.Place(p, {0, 0, 0}, MATH_wrapTurns(g + turned), 3);
    D().endsAway = 0;
    D().skillActive = 1;
    MOVERT::Actor* actor = scene.B(p).actor.get();
    dribble_onSkillEnd(actor, actor->CurrentInstance(), nullptr, nullptr, nullptr, nullptr, p);
    EXPECT_EQ(g_lastSuccess, turned > 0 ? 1 : 0) << turned;
    EXPECT_EQ(scene.skillMovesCounted, turned > 0 ? 1 : 0) << turned;
    EXPECT_EQ(D().skillActive, 0);
    EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_RUN);
  }
}

TEST_F(SkillPlay, PendingMoveThatCannotReachIsDroppedOnlyWithKeepOnFail) {
  for (const std::uint8_t keep : {0, 1}) {
    Dribbling(0, 3);
    dribble_startRun(p, nullptr, 0, 0, false);
    // The ball 400 away: no deke step meets it.
    BALL_placeAt({0, 0, 400}, false);
    I().ballSerial = BALL_state().motionSerial;
    DRIBBLE_setPendingSkill(p, Seq("MV_REACH"));
    D().keepOnFail = keep;
    D().variationMode = 0;
    I().speed = 0;
    EXPECT_FALSE(dribble_startPendingMove(p, &I()));
    EXPECT_EQ(D().pendingSkill == nullptr, keep == 1) << int(keep);
    EXPECT_EQ(I().speed, 6);
  }
}

// --- the pace window -----------------------------------------------------------------------------------

TEST_F(SkillPlay, PaceWindowOpensThreeTicksOnAndCountsTouchesForTwentyTicks) {
  Dribbling(0.1f, 3);
  I().paceTick = 0;
  I().kickPending = 1;
  DRIBBLE_notePaceTouch(p, 2);
  EXPECT_EQ(I().paceTick, SIM_now() + 3);
  EXPECT_NEAR(I().paceFacing, 0.1f, 1e-4f);
  EXPECT_EQ(I().kickPending, 0);
  EXPECT_TRUE(DRIBBLE_isPaceControlled(p));
  const std::int32_t opened = I().paceTick;
  SIM_setNow(opened + 20);
  DRIBBLE_notePaceTouch(p, 2);
  EXPECT_EQ(I().paceTouches, 1);
  EXPECT_EQ(I().paceTick, opened);
  SIM_setNow(opened + 21);
  DRIBBLE_notePaceTouch(p, 2);
  EXPECT_EQ(I().paceTick, opened + 24);
  EXPECT_EQ(I().paceTouches, 0);
}

TEST_F(SkillPlay, PaceWindowAtItsTickQueuesADummyOrPlaysTheAutomaticPaceMove) {
  struct Case {
    float speed;
    std::int32_t value;
    bool kick;
    const char* want;
  } cases[] = {
      {0, 2, false, "DUMMY_0SP_DRIBBLE_TURN_0"},
      {3, 2, false, "DUMMY_7SP_DRIBBLE_TURN_0"},  // moving faster than 1
      {3, 0, false, "PACE_AUTO"},                 // no pace value: the automatic move
      {3, 2, true, "PACE_AUTO"},                  // a kick pending: the same
  };
  for (const Case& c : cases) {
    Dribbling(0, c.speed);
    BALL_placeAt({0, 0, 30}, false);  // at the automatic move's contact point
    I().ballSerial = BALL_state().motionSerial;
    D().skillActive = 0;
    D().pendingSkill = nullptr;
    I().skillLockTick = 0;
    I().paceTick = SIM_now();
    I().paceValue = c.value;
    I().kickPending = c.kick ? 1 : 0;
    dribble_checkPaceWindow(p, &I(), &D());
    if (std::string(c.want) == "PACE_AUTO") {
      EXPECT_EQ(Playing(), Seq("PACE_AUTO")) << c.speed << " " << c.value;
      EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_TOUCH);
      EXPECT_EQ(I().kickPending, 0);
      EXPECT_EQ(I().skillLockTick, SIM_now() + 30);
      EXPECT_EQ(I().skillRepeatTick, SIM_now() + 30);
    } else {
      EXPECT_EQ(D().pendingSkill, Seq(c.want)) << c.speed << " " << c.value;
      EXPECT_EQ(D().userQueued, 0);
      EXPECT_EQ(D().keepOnFail, 0);
    }
  }
  // A tick off the window's tick: nothing.
  Dribbling(0, 0);
  D().skillActive = 0;
  D().pendingSkill = nullptr;
  I().paceTick = SIM_now() + 1;
  I().paceValue = 2;
  dribble_checkPaceWindow(p, &I(), &D());
  EXPECT_EQ(D().pendingSkill, nullptr);
}

// The kick's wind-up looks at the pace window too, but not in the last
// three ticks before the strike.
TEST_F(SkillPlay, TheKicksWindUpOffersThePaceWindowUntilThreeTicksBeforeTheStrike) {
  for (const std::int32_t ahead : {3, 4}) {
    Dribbling(0, 0);
    D().skillActive = 0;
    D().pendingSkill = nullptr;
    scene.F(p).subState = DRIBBLE_SUB_KICK;
    I().kickArmed = 1;
    I().eventTick = SIM_now() + ahead;
    I().paceTick = SIM_now();
    I().paceValue = 2;
    dribble_stateKick(&I(), p);
    EXPECT_EQ(D().pendingSkill, ahead > 3 ? Seq("DUMMY_0SP_DRIBBLE_TURN_0") : nullptr) << ahead;
  }
}

TEST_F(SkillPlay, AnEndedPaceMoveChainsIntoTheMoveWhoseWindowsHoldItsTurnAndExit) {
  for (const float direction : {0.0f, 0.2f}) {
    Dribbling(0, 3);
    dribble_startRun(p, nullptr, 0, 0, false);
    I().holdDirection = 0;
    I().direction = direction;
    // Measured from the stick's direction against the hold: the ended
    // move's turn 0.25 and exit 0.1 fit the chained move at 0 only.
    const bool chained = dribble_tryChainedMove(p, Seq("PACE_ENDED"));
    EXPECT_EQ(chained, direction == 0.0f) << direction;
    if (!chained) continue;
    EXPECT_EQ(Playing(), Seq("CHAIN_MOVE"));
    EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_TOUCH);
    EXPECT_EQ(D().pendingSkill, nullptr);
    EXPECT_EQ(D().queuedSequence, Seq("CHAIN_MOVE"));
    EXPECT_EQ(D().userQueued, 1);
  }
  // Only a pace move chains.
  EXPECT_FALSE(dribble_tryChainedMove(p, Seq("CHAIN_MOVE")));
}

}  // namespace
