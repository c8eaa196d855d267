// Tests of the holds, shields and dekes: the hold without a button and its
// closed turn window, the direction rounded to eighths, the deke rate clamp,
// the sixteenth snap of stop turns, the shield from behind within 15 ticks,
// the goalkeeper tasks a deke may beat and the deke judgement.
#include "engine/sim/ball/control/dekes.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"

namespace {

std::string DekeBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq canned 0SP_SHIELD_0 category=1
  key clip=WALK end=20 limit=20
seq canned 0SP_SHIELD_90L category=1
  key clip=WALK end=20 limit=20
seq canned DEKE_STOP_TURN category=26 flags=0x100000
  key clip=WALK end=20 limit=20
seq canned DEKE_PACE category=26 flags=0x200
  key clip=WALK end=20 limit=20
)";
}

class DekeScene : public controltest::DribbleScene {
 public:
  std::int32_t skillStick = 0;
  std::int32_t SkillStickValue(const Player*) override { return skillStick; }
  std::vector<const Player*> looseBalls;
  void LooseBall(const Player* p) override { looseBalls.push_back(p); }
  bool holdControl = false;
  bool PadControlActive(const Player*, std::int32_t control) override { return control == 13 && holdControl; }
};

class Deke : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(DekeBank()));
    p = scene.P(0, 9);
    o = scene.P(1, 3);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    SIM_setNow(400);
  }
  const MOVERT::CannedSequence* Seq(const char* n) { return SEQ_asCanned(MOVERT::MatchBank()->FindSequence(n)); }
  DekeScene scene;
  Player* p = nullptr;
  Player* o = nullptr;
};

TEST_F(Deke, HoldWithoutButtonHasItsTurnWindowClosed) {
  scene.Place(p, {0, 0, 0}, 0.07f, 0);
  EXPECT_FALSE(DRIBBLE_requestHold(p, true, false));
  EXPECT_EQ(scene.I(p).holdTick, SIM_now());
  EXPECT_EQ(scene.I(p).holdTurns, 0);
  // The facing rounded to eighths.
  EXPECT_FLOAT_EQ(scene.I(p).holdDirection, 0.125f);
  EXPECT_TRUE(dribble_isTurnIntent(p));
  // Pressed again: the button's answer.
  EXPECT_TRUE(DRIBBLE_requestHold(p, true, false));
  DRIBBLE_releaseHold(p);
  EXPECT_EQ(scene.I(p).holdActive, 0);
  EXPECT_EQ(scene.I(p).holdEndTick, SIM_now());
  // Without a button it counts as 50 ticks old: the 15-tick window is shut
  // once the hold is released.
  EXPECT_FALSE(DRIBBLE_requestHold(p, false, false));
  EXPECT_EQ(scene.I(p).holdTick, SIM_now() - 50);
  EXPECT_EQ(scene.I(p).holdTurns, 1);
  EXPECT_TRUE(dribble_isTurnIntent(p));
  DRIBBLE_releaseHold(p);
  EXPECT_FALSE(dribble_isTurnIntent(p));
  // A skill stick above 25 is never a turn intent.
  DRIBBLE_requestHold(p, true, false);
  scene.skillStick = 26;
  EXPECT_FALSE(dribble_isTurnIntent(p));
}

TEST_F(Deke, TheHoldControlEntersTheHoldAndLettingGoEndsIt) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.B(p).stickOn = true;
  scene.B(p).magnitude = 0.8f;
  DEKE_INFO_DEF& deke = scene.I(p).deke;
  scene.holdControl = true;
  dribble_dekeTryAutoAction(p, &deke);
  EXPECT_EQ(scene.I(p).holdActive, 1);
  SIM_setNow(SIM_now() + 1);
  dribble_dekeTryAutoAction(p, &deke);
  EXPECT_EQ(scene.I(p).holdActive, 1) << "held on, the hold stays";
  scene.holdControl = false;
  SIM_setNow(SIM_now() + 1);
  dribble_dekeTryAutoAction(p, &deke);
  EXPECT_EQ(scene.I(p).holdActive, 0);
  EXPECT_EQ(scene.I(p).holdEndTick, SIM_now());
}

TEST_F(Deke, DekeRateClampedToHalfAndOneAndAHalf) {
  struct Case {
    float lo, hi, attribute, rate;
  } cases[] = {{0.8f, 1.2f, 1, 1.2f}, {0.8f, 1.2f, 0, 0.8f}, {0.8f, 1.2f, 0.5f, 1.0f},
               {0.2f, 2.0f, 1, 1.5f}, {0.2f, 2.0f, 0, 0.5f}};
  for (const Case& c : cases) {
    Settings::Instance().SetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MIN", c.lo);
    Settings::Instance().SetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MAX", c.hi);
    DRIBBLE_resetDekeSpeeds();
    scene.B(p).attribute[6] = c.attribute;
    EXPECT_FLOAT_EQ(DRIBBLE_dekeSpeed(p, nullptr), c.rate) << c.lo << ' ' << c.hi << ' ' << c.attribute;
  }
  // Read once: a later change of the keys is not seen until the reset.
  Settings::Instance().SetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MAX", 1.0f);
  EXPECT_FLOAT_EQ(DRIBBLE_dekeSpeed(p, nullptr), 0.5f);
  DRIBBLE_resetDekeSpeeds();
  EXPECT_FLOAT_EQ(DRIBBLE_paceSpeed(p), 1);
}

TEST_F(Deke, StopTurnsSnapToSixteenthsPaceMovesKeepTheHold) {
  scene.Place(p, {0, 0, 0}, 0.1f, 0);
  scene.I(p).holdDirection = 0.25f;
  // 0.1 + 0.02 rounds to 0.125; 0.1 + 0.0 to 0.125 as well; 0.1 - 0.07 to 0.0.
  EXPECT_FLOAT_EQ(dribble_skillFacing(p, Seq("DEKE_STOP_TURN"), 0.02f, false), 0.125f);
  EXPECT_FLOAT_EQ(dribble_skillFacing(p, Seq("DEKE_STOP_TURN"), -0.07f, false), 0.0f);
  EXPECT_NEAR(dribble_skillFacing(p, Seq("0SP_SHIELD_0"), 0.02f, false), 0.12f, 1e-6f);
  EXPECT_FLOAT_EQ(dribble_skillFacing(p, Seq("DEKE_PACE"), 0.02f, false), 0.25f);
  EXPECT_FLOAT_EQ(dribble_skillFacing(p, Seq("0SP_SHIELD_0"), 0.02f, true), 0.25f);
}

TEST_F(Deke, ShieldFromBehindOnlyWithinFifteenTicks) {
  BALL_placeAt({0, 0, 20}, false);
  scene.Place(p, {0, 0, 0}, 0, 0);
  // Running at the ball from behind at 6: 84 away arrives in 14 ticks, 96
  // in 16.
  for (float back : {84.0f, 96.0f}) {
    scene.Place(o, {0, 0, -back}, 0, 6);
    const MOVERT::CannedSequence *a = nullptr, *b = nullptr;
    const bool shield = dribble_chooseShield(p, o, &a, &b);
    EXPECT_EQ(shield, back < 90) << back;
    if (shield) EXPECT_EQ(a, Seq("0SP_SHIELD_0"));
  }
  // From the left within reach: the 90-degree left shield.
  scene.Place(o, {-100, 0, 20}, 0.25f, 4);
  const MOVERT::CannedSequence *a = nullptr, *b = nullptr;
  ASSERT_TRUE(dribble_chooseShield(p, o, &a, &b));
  EXPECT_EQ(a, Seq("0SP_SHIELD_90L"));
  // An opponent running away from the ball: none.
  scene.Place(o, {-100, 0, 20}, -0.25f, 4);
  EXPECT_FALSE(dribble_chooseShield(p, o, &a, &b));
}

// A dribbler more than 48 from a ball that rolls faster than 2 shields
// nothing: the team AI's loose-ball hook is called for him instead.
TEST_F(Deke, BallRunningAwayCallsTheLooseBallHookInsteadOfAShield) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(o, {-100, 0, 20}, 0.25f, 4);
  struct Case {
    float z, speed;
    bool hook;
  } cases[] = {{49, 2.5f, true}, {47, 2.5f, false}, {49, 1.5f, false}};
  for (const Case& c : cases) {
    scene.looseBalls.clear();
    BALL_placeAt({0, 0, c.z}, false);
    BALL_state().groundSpeed = c.speed;
    const MOVERT::CannedSequence *a = nullptr, *b = nullptr;
    const bool shield = dribble_chooseShield(p, o, &a, &b);
    EXPECT_EQ(scene.looseBalls.size(), c.hook ? 1u : 0u) << c.z << ' ' << c.speed;
    if (c.hook) {
      EXPECT_FALSE(shield);
      EXPECT_EQ(scene.looseBalls[0], p);
    }
  }
}

TEST_F(Deke, GoalkeeperOutsideHisChargeTasksIsNeverJumped) {
  scene.B(o).slot = 0;
  scene.Place(p, {0, 0, 0}, 0, 6);
  scene.Place(o, {0, 0, 80}, 0.25f, 3);
  for (std::int32_t task : {5, 16, 17, 21, 34, 19}) {
    scene.SetTask(o, task, 0, false);
    // Whatever the draw of the good-dribbler test, a keeper in another task
    // is no target.
    if (task != 16 && task != 17 && task != 21 && task != 34) EXPECT_FALSE(dribble_isDekeTarget(p, o)) << task;
  }
}

TEST_F(Deke, DekeBeatsTheOpponentItWasAimedAt) {
  // The opponent stands 150 in front, toward the goal the player attacks.
  const COORD3 goal = PITCH_constants().goalCentres[scene.EndIndex(1) & 1];
  const float g = LOCO_headingTo({0, 0, 0}, goal);
  scene.Place(p, {0, 0, 0}, g, 6);
  scene.Place(o, LOCO_along({0, 0, 0}, 150, g), MATH_wrapTurns(g + 0.5f), 2);
  DekeSnapshot s;
  dribble_snapshotOpponent(p, &s);
  EXPECT_NEAR(s.opponentDistance, 150, 10);
  EXPECT_NEAR(MATH_wrapTurns(s.opponentHeading - g), 0, 1e-4f);
  EXPECT_TRUE(dribble_isDekeAimed(p, s));
  // Still facing him afterwards: not beaten.
  EXPECT_FALSE(dribble_didDekeBeatOpponent(s, p));
  // Turned 0.3 past him, still toward the goal: beaten.
  scene.Place(p, {0, 0, 0}, MATH_wrapTurns(g + 0.3f), 6);
  EXPECT_TRUE(dribble_didDekeBeatOpponent(s, p));
  // Opponents beyond 288 are not aimed at.
  scene.Place(o, LOCO_along({0, 0, 0}, 400, g), MATH_wrapTurns(g + 0.5f), 2);
  scene.Place(p, {0, 0, 0}, g, 6);
  dribble_snapshotOpponent(p, &s);
  EXPECT_FALSE(dribble_isDekeAimed(p, s));
}

}  // namespace
