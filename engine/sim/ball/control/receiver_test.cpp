// Tests of the receiver: the run-on reception's touch delays, the offset
// movement (switched off, the contest timer's draws, the pull toward the
// ball's line, the targeting runner who turns too far), the cruise speed
// and the intercept plan.
#include "engine/sim/ball/control/receiver.h"

#include <gtest/gtest.h>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

class ReceiverScene : public controltest::DribbleScene {
 public:
  float upper = 20, lower = 20;
  float DifficultyValue(const Player*, std::int32_t index) override {
    return index == kOffsetTimerUpperIndex ? upper : (index == kOffsetTimerLowerIndex ? lower : 0);
  }
};

class Receiver : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    Settings::Instance().SetInt("INAIR_ENABLED", 1);
    p = scene.P(0, 9);
    q = scene.P(1, 4);
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    SIM_setNow(500);
    SSRand::Seed(11);
  }
  void TearDown() override { Settings::Instance().SetInt("INAIR_ENABLED", 0); }
  DRIBBLE_INFO_DEF& R() { return scene.I(p); }
  ReceiverScene scene;
  Player* p = nullptr;
  Player* q = nullptr;
};

TEST_F(Receiver, RunOnPassIsTouchedTenOrTwentyFiveTicksLater) {
  struct Case {
    std::int32_t mode;
    std::uint8_t dummy;
    std::int32_t delay;
  } cases[] = {{2, 1, 10}, {2, 0, 25}, {1, 1, 20}, {0, 0, 20}};
  for (const Case& c : cases) {
    // A pass along z that has run 60 past the receiver standing beside it.
    scene.Place(p, {40, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, -300}, false);
    BALL_launch(nullptr, {0, 0, 20}, 0, 0, 0, 0);
    BALL_placeAt({0, 0, 60}, true);
    BALL_state().groundSpeed = 20;
    BALL_state().forecast.launchPosition = {0, 0, -300};
    R().receiver.handOn = 1;
    R().receiver.receptionMode = c.mode;
    R().receiver.dummy = c.dummy;
    float ticks = -1, distance = -1;
    ASSERT_TRUE(trap_isUserPassToRun(&R(), p, &ticks, &distance));
    EXPECT_EQ(BALL_state().touchNote.addedDelay, c.delay);
    EXPECT_EQ(BALL_state().touchNote.player, p);
    EXPECT_NEAR(distance, 40, 1e-3f);
  }
  // Not yet 32 past him, or without the hand-on flag: no run-on.
  BALL_state().position = {0, 0, 30};
  EXPECT_FALSE(trap_isUserPassToRun(&R(), p, nullptr, nullptr));
  BALL_state().position = {0, 0, 60};
  R().receiver.handOn = 0;
  EXPECT_FALSE(trap_isUserPassToRun(&R(), p, nullptr, nullptr));
}

TEST_F(Receiver, OffsetMovementSwitchedOff) {
  scene.Place(p, {0, 0, 0}, 0, 3);
  scene.Place(q, {0, 0, 40}, 0, 3);
  float s = 0, h = 0;
  Settings::Instance().SetInt("INAIR_ENABLED", 0);
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  EXPECT_EQ(s, -1);
  Settings::Instance().SetInt("INAIR_ENABLED", 1);
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::None, q);
  EXPECT_EQ(s, -1);
  trap_checkForOffsetMovement(p, &s, &h, nullptr, TrapOffsetMovementType::Contest, q);
  EXPECT_EQ(s, -1);
}

TEST_F(Receiver, EmptyTimerRangeGivesItsLowerBoundWithoutADraw) {
  scene.Place(p, {0, 0, 0}, 0, 3);
  scene.Place(q, {0, 0, 40}, 0, 3);
  // U = -5, W = 3: [-W, U] = [-3, -5] is empty; the lower bound is taken,
  // the player waits and nothing is drawn.
  scene.upper = -5;
  scene.lower = 3;
  R().receiver.offsetTimer = 0;
  const std::int32_t draws = SSRand::DrawCount();
  float s = 0, h = 0;
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  EXPECT_EQ(R().receiver.offsetTimer, -3);
  EXPECT_EQ(SSRand::DrawCount(), draws);
  EXPECT_EQ(s, -1);
  // Counting up from -3 it is drawn again only on reaching 0, over [0, U].
  scene.upper = 4;
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  EXPECT_EQ(R().receiver.offsetTimer, -1);
  EXPECT_EQ(SSRand::DrawCount(), draws);
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  EXPECT_GE(R().receiver.offsetTimer, 0);
  EXPECT_LE(R().receiver.offsetTimer, 4);
}

TEST_F(Receiver, ContestPushStraightOnIsPulledAlongTheBallLine) {
  // The opponent lies along the ball's line; the player stands on the
  // intercept point: only the along part is kept, at the contest's 0.35.
  scene.Place(p, {0, 0, 0}, 0, 3);
  scene.Place(q, {0, 0, 40}, 0, 3);
  R().receiver.intercept.point = {0, 0, 0};
  R().receiver.intercept.velocity = {0, 0, 10};
  for (int i = 0; i < 20; ++i) {
    R().receiver.offsetTimer = 5;
    float s = 0, h = 1;
    trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
    EXPECT_GE(s, 0.35f * 4.5f - 1e-4f);
    EXPECT_LE(s, 0.35f * 6.5f + 1e-4f);
    EXPECT_NEAR(MATH_wrapTurns(h), 0, 1e-5f);
  }
  // Behind the intercept point by 160 or more the along pull vanishes.
  scene.Place(p, {0, 0, 200}, 0, 3);
  scene.Place(q, {0, 0, 240}, 0, 3);
  R().receiver.offsetTimer = 5;
  float s = 0, h = 0;
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::Contest, q);
  EXPECT_NEAR(s, 0, 1e-5f);
}

TEST_F(Receiver, TargetingRunnerTurningTooFarKeepsHisLine) {
  scene.Stick(p, 0.25f, 1);  // a user steering a quarter turn off his run
  scene.Place(p, {0, 0, 0}, 0, 5);
  float s = 0, h = 0;
  trap_checkForOffsetMovement(p, &s, &h, &R(), TrapOffsetMovementType::TargetingA, nullptr);
  EXPECT_EQ(s, 0);
  EXPECT_FLOAT_EQ(h, 0);
}

TEST_F(Receiver, CruiseSpeedCoversTheDistanceOnTime) {
  struct Case {
    float s, ticks, distance, acceleration;
  } cases[] = {{2, 30, 150, 0.5f}, {0, 40, 200, 0.3f}, {6, 20, 60, 0.4f}, {8, 25, 150, 0.4f}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, c.s);
    const float v = trap_cruiseSpeed(p, c.ticks, c.distance, c.acceleration);
    ASSERT_LE(v, 9);
    const float h = v >= c.s ? c.acceleration : -0.33333334f;
    const float t = (v - c.s) / h;
    const float covered = (c.s + v) / 2 * t + v * (c.ticks - t);
    EXPECT_NEAR(covered, c.distance, 0.05f) << c.s << ' ' << c.distance;
  }
  scene.Place(p, {0, 0, 0}, 0, 2);
  EXPECT_FLOAT_EQ(trap_cruiseSpeed(p, 10, 5000, 0.5f), 8.75f);
}

TEST_F(Receiver, InterceptPlanFollowsTheReach) {
  scene.Place(p, {200, 0, 0}, 0.5f, 0);
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 18}, 0, 0, 0, 0);
  trap_planIntercept(p, &R());
  const TrapInterceptPlan& plan = R().receiver.intercept;
  REACH_RESULT r;
  REACH_interceptBall(REACH_QUERY::Init(p, 8.75f, 88, 0, true, 0), &r);
  EXPECT_EQ(plan.tick, SIM_floatToInt(r.tick));
  EXPECT_FLOAT_EQ(plan.slack, r.tick - r.time);
  EXPECT_GT(plan.velocity.z, 0);
  EXPECT_NEAR(plan.point.x, 0, 1e-3f);
  // The plan claims the touch for the first-touch receiver.
  std::int32_t tick = 0;
  EXPECT_TRUE(DRIBBLE_getOwnClaim(p, &tick, nullptr));
}

}  // namespace
