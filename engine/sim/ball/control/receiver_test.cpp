// Tests of the receiver: the run-on reception's touch delays, the offset
// movement (switched off, the contest timer's draws, the pull toward the
// ball's line, the targeting runner who turns too far), the cruise speed
// and the intercept plan.
#include "engine/sim/ball/control/receiver.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

class ReceiverScene : public controltest::DribbleScene {
 public:
  float upper = 20, lower = 20;
  std::int32_t previousTask = 5, oneTwoState = -1;
  bool offside = false;
  float offsideZ = 0;
  std::int32_t PreviousTask(const Player*) override { return previousTask; }
  std::int32_t OneTwoRunnerState(const Player*) override { return oneTwoState; }
  bool OffsideLine(std::int32_t, float* z, float* sign) override {
    *z = offsideZ;
    *sign = 1;
    return offside;
  }
  const MOVERT::Sequence* ownGroup = nullptr;
  const MOVERT::Sequence* OwnMoveGroup(const Player*) override { return ownGroup; }
  float DifficultyValue(const Player*, std::int32_t index) override {
    return index == kOffsetTimerUpperIndex ? upper : (index == kOffsetTimerLowerIndex ? lower : 0);
  }
};

class Receiver : public ::testing::Test {
 protected:
  virtual std::string Bank() const { return locotest::kFixtureBank; }
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(Bank()));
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

// The pressure on a receiver's touch: his own touch 20 ticks ahead at
// (0, 0, 100), the opponents far away unless a case brings one in.
class Pressure : public Receiver {
 protected:
  void SetUp() override {
    Receiver::SetUp();
    for (std::int32_t i = 0; i < 11; ++i) {
      scene.Place(scene.P(1, i), {3000.0f + 100 * i, 0, 0}, 0, 0);
      scene.SetTask(scene.P(1, i), 5, 0, false);
    }
    scene.Place(p, {0, 0, 0}, 0, 3);
    BALL_placeAt({0, 0, 400}, false);
    NEXTTOUCH_claim(p, SIM_now() + 20, {0, 0, 100}, 0);
  }
};

TEST_F(Pressure, ByTheOpponentsAndTheTouch) {
  EXPECT_EQ(trap_pressureClass(p), 0);
  struct Case {
    const char* what;
    COORD3 at;
    std::int32_t task;
    std::int32_t claimAfter;  // the opponent's own touch after the receiver's (0: none)
    float speed;
    std::int32_t pressure;
  } cases[] = {
      {"within 320", {0, 0, -320}, 5, 0, 0, 2},
      {"beyond 320", {0, 0, -321}, 5, 0, 0, 0},
      {"a ball player touching 29 later", {0, 0, -1000}, TASK_DRIBBLE, 29, 0, 2},
      {"a ball player touching 30 later", {0, 0, -1000}, TASK_DRIBBLE, 30, 0, 1},
      {"a ball player touching 99 later", {0, 0, -1000}, TASK_FIRST_TOUCH, 99, 0, 1},
      {"a ball player touching 100 later", {0, 0, -1000}, TASK_FIRST_TOUCH, 100, 0, 0},
      {"a ball player without a touch", {0, 0, -1000}, TASK_DRIBBLE, 0, 0, 1},
      // A marker (no touch of his own) by squared distances: to the touch
      // (0, 0, 100) a little farther than the receiver, then near the ball.
      {"a marker a little farther from the touch", {0, 0, 430}, 31, 0, 0, 1},
      {"a marker farther from the touch", {0, 0, 436}, 31, 0, 0, 0},
      {"a fast marker near the ball", {0, 0, 900}, 31, 0, 8, 2},
      {"a brisk marker near the ball", {0, 0, 900}, 31, 0, 6, 1},
      {"a slow marker near the ball", {0, 0, 900}, 31, 0, 4, 0},
      {"a fast marker far from the ball", {0, 0, 1001}, 31, 0, 8, 0},
  };
  Player* o = scene.P(1, 6);
  for (const Case& c : cases) {
    scene.Place(o, c.at, 0, c.speed);
    scene.SetTask(o, c.task, 0, false);
    scene.I(o).claimTick = c.claimAfter ? SIM_now() + 20 + c.claimAfter : 0;
    EXPECT_EQ(trap_pressureClass(p), c.pressure) << c.what;
  }
  // A marker nearer the receiver's touch than he is, beyond 320 of him.
  NEXTTOUCH_claim(p, SIM_now() + 20, {0, 0, 600}, 0);
  scene.Place(o, {330, 0, 600}, 0, 0);
  EXPECT_EQ(trap_pressureClass(p), 2);
  scene.Place(o, {0, 0, 1300}, 0, 0);
  EXPECT_EQ(trap_pressureClass(p), 0);
}

TEST_F(Pressure, ByTheReceiversOwnSituation) {
  // A touch more than 40 ticks off, none at all, a pass of kind 2 or 4 to
  // him, the offside line near, the one-two run: pressed.
  NEXTTOUCH_claim(p, SIM_now() + 41, {0, 0, 100}, 0);
  EXPECT_EQ(trap_pressureClass(p), 2);
  NEXTTOUCH_claim(p, SIM_now() + 40, {0, 0, 100}, 0);
  EXPECT_EQ(trap_pressureClass(p), 0);
  scene.I(p).claimTick = 0;
  EXPECT_EQ(trap_pressureClass(p), 2);
  NEXTTOUCH_claim(p, SIM_now() + 20, {0, 0, 100}, 0);
  for (std::int32_t kind : {1, 2, 4}) {
    BALL_state().passSerial = BALL_state().motionSerial;
    BALL_state().passReceiver = p;
    BALL_state().passKind = kind;
    EXPECT_EQ(trap_pressureClass(p), kind == 1 ? 0 : 2) << kind;
  }
  BALL_state().passReceiver = nullptr;
  scene.offside = true;
  scene.offsideZ = 479;  // the ball at 400 lies beyond 479 - 80
  EXPECT_EQ(trap_pressureClass(p), 2);
  scene.offsideZ = 480;
  EXPECT_EQ(trap_pressureClass(p), 0);
  scene.offside = false;
  for (std::int32_t state : {0, 1, 4}) {
    scene.oneTwoState = state;
    EXPECT_EQ(trap_pressureClass(p), state == 0 ? 0 : 2) << state;
  }
  scene.oneTwoState = -1;
  // The ball leaves play within the touch's 20 ticks and 30 more.
  BALL_FORECAST_DEF& fc = BALL_state().forecast;
  const std::int32_t length = fc.length;
  const std::int16_t goalLine = fc.eventTicks[FCTICK_GOAL_LINE];
  fc.length = BALL_state().ticksSinceLaunch + 100;
  for (std::int32_t ahead : {49, 50}) {
    fc.eventTicks[FCTICK_GOAL_LINE] = static_cast<std::int16_t>(BALL_state().ticksSinceLaunch + ahead);
    EXPECT_EQ(trap_pressureClass(p), ahead < 50 ? 2 : 0) << ahead;
  }
  fc.eventTicks[FCTICK_GOAL_LINE] = goalLine;
  fc.length = length;
  // Just out of the second stand task an unpressed touch counts as pressed.
  scene.previousTask = 2;
  EXPECT_EQ(trap_pressureClass(p), 2);
  scene.previousTask = 5;
  // Inside a penalty area every class goes up by one.
  scene.Place(p, {0, 0, PITCH_constants().halfLength - 100}, 0, 3);
  EXPECT_EQ(trap_pressureClass(p), 1);
}

// The waiting computer receiver (sub-state 6) runs 2 below his top speed
// when nothing presses his touch, 1.5 below it when the pressure is
// marginal, at his top speed when it is pressed.
TEST_F(Pressure, TheWaitingReceiverRunsBelowHisTopSpeedByIt) {
  Player* o = scene.P(1, 6);
  struct Case {
    std::int32_t claimAfter;
    float below;
  } cases[] = {{100, 2}, {50, 1.5f}, {10, 0}};
  for (const Case& c : cases) {
    scene.Place(o, {0, 0, -1000}, 0, 0);
    scene.SetTask(o, TASK_DRIBBLE, 0, false);
    scene.I(o).claimTick = SIM_now() + 20 + c.claimAfter;
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.F(p).subState = TRAP_SUB_WAIT;
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.I(p).receiver.readyTick = SIM_now() + 30;
    NEXTTOUCH_claim(p, SIM_now() + 20, {0, 0, 100}, 0);
    trap_update(p);
    ASSERT_EQ(scene.F(p).subState, TRAP_SUB_WAIT) << c.claimAfter;
    EXPECT_FLOAT_EQ(scene.B(p).state.speedLimit, PLAYER_getMaxSpeed(p) - c.below) << c.claimAfter;
  }
}

// In touch mode 1 a waiting receiver whose touch would turn him more than
// 100 degrees, or who runs slowly facing the ball, goes to the touch state
// when his ready tick is more than 35 ticks off; nearer it he waits.
TEST_F(Pressure, TouchModeOneGivesUpWaitingForAFarTurn) {
  struct Case {
    float direction;
    std::int32_t ready;
    float ballX;  // 0: he faces the ball; 200: 26 degrees off
    bool waits;
  } cases[] = {{0.28f, 36, 200, false}, {0.28f, 35, 200, true}, {0.27f, 36, 200, true},
               {0.0f, 36, 0, false},    {0.0f, 35, 0, true}};
  for (const Case& c : cases) {
    BALL_placeAt({c.ballX, 0, 400}, false);
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.F(p).subState = TRAP_SUB_WAIT;
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.I(p).receiver.touchMode = 1;
    scene.I(p).receiver.readyTick = SIM_now() + c.ready;
    scene.Stick(p, c.direction, 1);
    NEXTTOUCH_claim(p, SIM_now() + 20, {0, 0, 100}, 0);
    trap_update(p);
    EXPECT_EQ(scene.F(p).subState, c.waits ? TRAP_SUB_WAIT : TRAP_SUB_RECEIVE)
        << c.direction << ' ' << c.ready << ' ' << c.ballX;
  }
}

}  // namespace

TEST(ReceptionMargin, BySideRunAndBallStep) {
  struct Case {
    bool side;
    float step;
    std::int32_t margin;
  } cases[] = {{false, 20, -2}, {true, 13.5f, 5}, {true, 13, 0}, {true, 10.5f, 0},
               {true, 10, -5}, {true, 8.5f, -5}, {true, 8, -10}, {true, 1, -10}};
  for (const Case& c : cases) EXPECT_EQ(trap_receptionMargin(c.side, c.step), c.margin) << c.side << " " << c.step;
}

class Reception : public Receiver {
 protected:
  static constexpr float kPassSpeed = 24;
  // A pass from (0, 0, -600) along +z, now at z; the receiver stands
  // at x beside its line, aimed at by a pass of kind 4.
  void Pass(float z, float x, std::int32_t kind, float speed = kPassSpeed) {
    scene.Place(p, {x, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, -600}, false);
    BALL_launch(nullptr, {0, 0, speed}, 0, 0, 0, 0);
    BALL_state().forecast.launchPosition = {0, 0, -600};
    if (z > -600) {
      BALL_placeAt({0, 0, z}, true);
      BALL_launch(nullptr, {0, 0, speed}, 0, 0, 0, 0);
      BALL_state().forecast.launchPosition = {0, 0, -600};
    }
    BALL_state().passSerial = BALL_state().motionSerial;
    BALL_state().passKind = kind;
    BALL_state().passReceiver = p;
    BALL_state().passTarget = {0, 0, 200};
  }
  // The first forecast tick at which the ball reaches z = 0.
  static std::int32_t TickAtLine() {
    for (int k = 0; k < 480; ++k) {
      COORD3 at = BALL_state().position;
      if (k > 0) BALL_forecastGetPosition(k, true, &at, nullptr);
      if (at.z >= 0) return k;
    }
    return -1;
  }
};

TEST_F(Reception, PassToReceiverGivesTicksUntilItPassesHimAndHisLineDistance) {
  Pass(-600, 40, 4);
  const std::int32_t k = TickAtLine();
  ASSERT_GT(k, 0);
  float ticks = -1, distance = -1;
  ASSERT_TRUE(trap_isPassToReceiver(p, &ticks, &distance));
  EXPECT_NEAR(distance, 40, 0.5f);
  EXPECT_EQ(SIM_floatToInt(ticks), k);
  // Another kind, another receiver or an earlier motion's pass: not his.
  BALL_state().passKind = 2;
  EXPECT_FALSE(trap_isPassToReceiver(p, nullptr, nullptr));
  BALL_state().passKind = 4;
  BALL_state().passReceiver = q;
  EXPECT_FALSE(trap_isPassToReceiver(p, nullptr, nullptr));
  BALL_state().passReceiver = p;
  BALL_state().passSerial = BALL_state().motionSerial - 1;
  EXPECT_FALSE(trap_isPassToReceiver(p, nullptr, nullptr));
  // A target short of him leaves him off the pass's segment.
  BALL_state().passSerial = BALL_state().motionSerial;
  BALL_state().passTarget = {0, 0, -200};
  EXPECT_FALSE(trap_isPassToReceiver(p, nullptr, nullptr));
}

TEST_F(Reception, APassThatCameToRestPastHimIsNoLongerHisToReceive) {
  // Still rolling past him: his pass, already gone by.
  Pass(400, 40, 4, 2);
  float ticks = -1;
  ASSERT_TRUE(trap_isPassToReceiver(p, &ticks, nullptr));
  EXPECT_EQ(ticks, 0);
  // At rest there: the ball is to be fetched, not waited for on its line.
  BALL_placeAt({0, 0, 400}, false);
  BALL_launch(nullptr, {0, 0, 0}, 0, 0, 0, 0);
  BALL_state().forecast.launchPosition = {0, 0, -600};
  BALL_state().passSerial = BALL_state().motionSerial;
  EXPECT_FALSE(trap_isPassToReceiver(p, nullptr, nullptr));
  EXPECT_FALSE(trap_receivePass(&R(), p));
}

TEST_F(Reception, LatePassIsRunOntoBesideItsLineAndTimeToSpareIsLeftToTheTrap) {
  // Far off: he has time to spare and traps the pass where it comes.
  Pass(-600, 40, 4);
  EXPECT_FALSE(trap_receivePass(&R(), p));
  // Close: he runs to 64 off the ball's line on his own side and claims
  // the touch at least 10 ticks after the ball passes him.
  for (float x : {40.0f, -40.0f}) {
    Pass(-300, x, 4);
    const std::int32_t k = TickAtLine();
    ASSERT_TRUE(trap_receivePass(&R(), p)) << x;
    const LocoActorState* st = scene.ActorState(p);
    ASSERT_TRUE(st->hasMoveTarget);
    EXPECT_NEAR(st->moveTarget.x, x > 0 ? 64 : -64, 0.5f);
    std::int32_t claim = 0;
    ASSERT_TRUE(DRIBBLE_getOwnClaim(p, &claim, nullptr));
    EXPECT_EQ(claim, SIM_now() + k + 10);
    EXPECT_FLOAT_EQ(st->speedLimit, PLAYER_getMaxSpeed(p));
  }
  // A slow user's pass that has run past him, which he may run on from,
  // with his point just ahead of him: he jogs there at 4.
  Pass(60, 0, 2, 8);
  R().receiver.handOn = 1;
  R().receiver.receptionMode = 2;
  COORD3 b1 = BALL_state().position;
  BALL_forecastGetPosition(1, true, &b1, nullptr);
  scene.Place(p, {64, 0, b1.z - 40}, 0, 7);
  ASSERT_TRUE(trap_receivePass(&R(), p));
  EXPECT_FLOAT_EQ(scene.ActorState(p)->speedLimit, 4);
  // 240 or more from the line he has no side run: a late pass is not his.
  Pass(-30, 240, 4);
  EXPECT_FALSE(trap_receivePass(&R(), p));
}

// With the standing group the receiver's targeting run steers.
class TargetedReception : public Reception {
 protected:
  std::string Bank() const override {
    return std::string(locotest::kFixtureBank) + "\nseq move PHASE_MARKING_07\n  mgmember RUN_PM\n";
  }
};

TEST_F(TargetedReception, LatePassLeavesATargetingRunItsOwnSteering) {
  // The targeting run reports the move-group kind without being a
  // move-group instance: the reception sets the move direction only of a
  // real one (taking the kind for the class called past the run's own
  // table and freed the run under its inner instance).
  Pass(-300, 40, 4);
  trap_restartTargeting(p, 0);
  MOVERT::PlayerTargeting* run = TARGETING_of(p);
  ASSERT_NE(run, nullptr);
  ASSERT_EQ(run->GetSequenceKind(), MOVERT::kKindMoveGroup);
  EXPECT_EQ(MOVERT::AsMoveGroupInstance(run), nullptr);
  const float direction = run->GetMoveDirection();
  ASSERT_TRUE(trap_receivePass(&R(), p));
  EXPECT_EQ(TARGETING_of(p), run);
  EXPECT_EQ(run->GetMoveDirection(), direction);
  EXPECT_NEAR(scene.ActorState(p)->moveTarget.x, 64, 0.5f);
}

TEST_F(Receiver, ApproachBrakesARunnerHeadedAwayAndRestartsTheRunOfOneHeadedAtTheBall) {
  struct Case {
    float heading, speed;
    bool brakes;
  } cases[] = {
      // Running away from the ball (along +z, the ball behind him): he
      // brakes, faster than 1 only.
      {0, 7, true},
      {0, 1.2f, true},
      {0, 0.9f, false},
      // Running at it: the targeting run restarts.
      {0.5f, 7, false},
  };
  for (const Case& c : cases) {
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.F(p).subState = TRAP_SUB_RECEIVE;
    scene.Place(p, {0, 0, 0}, c.heading, c.speed);
    BALL_placeAt({0, 0, -900}, false);
    BALL_launch(nullptr, {0, 0, 6}, 0, 0, 0, 0);
    R().touchStateDeadline = SIM_now() + 30;
    R().receiver.runGroupPending = 1;
    trap_approachRun(&R(), p);
    const LocoActorState* st = scene.ActorState(p);
    if (c.brakes) {
      EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE) << c.speed;
      EXPECT_EQ(st->speedLimit, 0) << c.speed;
      EXPECT_NEAR(st->moveTarget.z, 320, 1) << c.speed;
      EXPECT_NEAR(MATH_absWrappedTurns(st->targetFacing), 0.5f, 1e-3f) << c.speed;
    } else {
      EXPECT_EQ(scene.F(p).subState, TRAP_SUB_APPROACH) << c.heading << " " << c.speed;
      EXPECT_NE(TARGETING_of(p), nullptr) << c.heading << " " << c.speed;
      EXPECT_EQ(R().receiver.standKind, 1);
    }
  }
}

namespace {

// A receiver who brakes on his approach is put on the standing group when he
// runs on his own move group (or already on the standing group); a move
// group that is neither stays his to finish.
TEST_F(TargetedReception, ApproachPutsAReceiverOnHisOwnGroupOntoTheStandingGroup) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* own = bank->FindSequence("LOCO_MG");
  const MOVERT::Sequence* other = bank->FindSequence("DRIBBLE_MOVEGROUP_VARIATION1");
  const MOVERT::Sequence* standing = bank->FindSequence("PHASE_MARKING_07");
  ASSERT_TRUE(own && other && standing);
  scene.ownGroup = own;
  const struct {
    const char* name;
    const MOVERT::Sequence* playing;
    const MOVERT::Sequence* after;
  } cases[] = {{"own group", own, standing}, {"another group", other, other}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.F(p).subState = TRAP_SUB_RECEIVE;
    // Running away from the ball: he brakes.
    scene.Place(p, {0, 0, 0}, 0, 7);
    scene.Actor(p)->PlaySequence(MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
                                     static_cast<const MOVERT::MoveGroup*>(c.playing), 0.0f, 7.0f, 0.0f),
                                 0, 0, nullptr, nullptr, 0, 0, 0);
    BALL_placeAt({0, 0, -900}, false);
    BALL_launch(nullptr, {0, 0, 6}, 0, 0, 0, 0);
    R().touchStateDeadline = SIM_now() + 30;
    R().receiver.runGroupPending = 1;
    trap_approachRun(&R(), p);
    ASSERT_EQ(scene.ActorState(p)->speedLimit, 0) << "braked";
    MOVERT::SequenceInstance* now = scene.Actor(p)->CurrentInstance().get();
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->GetSequence(), c.after);
    EXPECT_EQ(R().receiver.runGroupPending, 0);
  }
}

}  // namespace
