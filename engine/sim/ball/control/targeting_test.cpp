// Tests of the targeting run: the schedule from the interception and its
// drop on a new ball motion, the opponent's earlier target taken at full
// speed, the direction snap below 1.6, braking near the target, and a
// receiver run onto a pass through the restart of his targeting.
#include "engine/sim/ball/control/targeting.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/ball/control/contest.h"
#include "engine/sim/players/simfloat.h"

namespace {

std::string TargetingBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq move PHASE_MARKING_07
  mgmember RUN_PM
)";
}

class Targeting : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(TargetingBank()));
    p = scene.P(0, 8);
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    SIM_setNow(1000);
  }
  // Starts the receiver's run the way the first touch does.
  MOVERT::PlayerTargeting* Run(Player* who) {
    trap_restartTargeting(who, 0);
    return TARGETING_of(who);
  }
  void Tick() { scene.Tick(); }
  controltest::DribbleScene scene;
  Player* p = nullptr;
};

// Two fast runners push shoulder to shoulder where they stand once the
// first is near the point his run is aimed at.
TEST_F(Targeting, ARunnerNearHisRunsPointJostlesStanding) {
  Player* o = scene.P(1, 8);
  scene.Place(p, {0, 0, 0}, 0, 6);
  scene.Place(o, {30, 0, 0}, 0, 6);
  BALL_placeAt({0, 0, 200}, false);
  ASSERT_EQ(trap_jostleKind(p, o), 0);
  MOVERT::PlayerTargeting* t = Run(p);
  ASSERT_NE(t, nullptr);
  Tick();
  ASSERT_EQ(TARGETING_of(p), t);
  ASSERT_GT(scene.Actor(p)->CurrentInstance()->GetSpeed(), 5);
  ASSERT_NEAR(t->GetTarget().z, 200, 60);
  ASSERT_LT(MATH_distanceXZ(scene.Actor(p)->RootPosition(), t->GetTarget()), 256);
  EXPECT_EQ(trap_jostleKind(p, o), 2);
  BALL_placeAt({0, 0, 900}, false);
  Tick();
  ASSERT_EQ(TARGETING_of(p), t);
  ASSERT_GT(scene.Actor(p)->CurrentInstance()->GetSpeed(), 5);
  ASSERT_GT(MATH_distanceXZ(scene.Actor(p)->RootPosition(), t->GetTarget()), 256);
  EXPECT_EQ(trap_jostleKind(p, o), 0);
}

// Two receivers running for the same ball meet it together: the one beyond
// the point where the ball is due at his arrival still counts when a bounce
// after it carries the ball on toward him, by as far as it goes in the 5
// ticks after that bounce.
TEST_F(Targeting, ABounceAfterTheArrivalWidensTheSameTimeContest) {
  Player* o = scene.P(1, 8);
  scene.SetTask(o, TASK_FIRST_TOUCH, 0, false);
  scene.Place(p, {0, 0, 450}, 0.5f, 0);
  scene.Place(o, {40, 0, 450}, 0.5f, 0);
  BALL_placeAt({0, 0, 0}, false);
  BALL_launch(nullptr, COORD3{0, 6, 12}, 0, 0, 0, 0);
  MOVERT::PlayerTargeting* mine = Run(p);
  ASSERT_NE(mine, nullptr);
  ASSERT_NE(Run(o), nullptr);
  Tick();
  ASSERT_EQ(TARGETING_of(p), mine);
  float T = mine->GetTicksToTarget();
  if (T < 0) T = mine->GetPlayerTicks();
  ASSERT_GT(T, 0);
  ASSERT_LT(T, 200);
  COORD3 B = BALL_state().position, far = B;
  ASSERT_NE(BALL_forecastGetPosition(SIM_floatToInt(T) + 100, true, &far, nullptr), 0);
  ASSERT_NE(BALL_forecastGetPosition(SIM_floatToInt(T), true, &B, nullptr), 0);
  const BALL_FORECAST_DEF& fc = BALL_state().forecast;
  int bounce = -1;
  for (int i = 0; i < fc.bounceCount && bounce < 0; ++i)
    if (static_cast<float>(fc.bounceTicks[i] - BALL_state().ticksSinceLaunch) > T) bounce = fc.bounceTicks[i];
  ASSERT_GE(bounce, 0) << "the ball bounces after his arrival";
  COORD3 after = B;
  BALL_forecastGetPosition(bounce - BALL_state().ticksSinceLaunch + 5, true, &after, nullptr);
  const float carried = MATH_distanceXZ(B, after);
  ASSERT_GT(carried, 12);
  // The intercept's ball direction is along +z: he stands ahead of B by
  // more than 48, within 48 plus what the bounce carries; his opponent
  // beside B.
  scene.I(p).receiver.intercept.velocity = COORD3{0, 0, 12};
  scene.Actor(p)->SetPosition({0, 0, B.z + 48 + carried / 2});
  scene.Actor(o)->SetPosition({20, 0, B.z});
  EXPECT_TRUE(trap_isContestSameTime(p));
  scene.Actor(p)->SetPosition({0, 0, B.z + 48 + carried + 8});
  EXPECT_FALSE(trap_isContestSameTime(p)) << "beyond what the bounce carries";
}

TEST_F(Targeting, ScheduleFromTheInterceptionAndDroppedOnANewMotion) {
  scene.Place(p, {300, 0, 0}, 0.5f, 2);
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 16}, 0, 0, 0, 0);
  // Without a fixed tick there is no schedule: the interception is asked
  // again every tick and the claim follows it.
  MOVERT::PlayerTargeting* t = Run(p);
  ASSERT_NE(t, nullptr);
  for (int i = 0; i < 2; ++i) {
    Tick();
    ASSERT_EQ(TARGETING_of(p), t);
    EXPECT_EQ(t->TargetTick(), 0.0f);
    EXPECT_NEAR(t->GetTarget().x, 0, 1e-3f);
    std::int32_t tick = 0;
    ASSERT_TRUE(DRIBBLE_getOwnClaim(p, &tick, nullptr));
    EXPECT_EQ(tick, SIM_now() + SIM_floatToInt(t->GetTicksToTarget()));
  }
  // With an arrival tick the schedule is kept and counts down.
  trap_restartTargeting(p, 80);
  t = TARGETING_of(p);
  ASSERT_NE(t, nullptr);
  Tick();
  const float first = t->TargetTick();
  EXPECT_GT(first, static_cast<float>(SIM_now()));
  const float ticks = t->GetTicksToTarget();
  Tick();
  EXPECT_FLOAT_EQ(t->GetTicksToTarget(), ticks - 1);
  EXPECT_FLOAT_EQ(t->TargetTick(), first);
  // A new launch: recomputed the same tick for the new flight.
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 30}, 0, 0, 0, 0);
  Tick();
  EXPECT_NE(t->TargetTick(), first);
  EXPECT_GT(t->TargetTick(), static_cast<float>(SIM_now()));
}

TEST_F(Targeting, OpponentArrivingEarlierSetsTheTargetAtFullSpeed) {
  Player* o = scene.P(1, 8);
  scene.SetTask(o, TASK_FIRST_TOUCH, 0, false);
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 16}, 0, 0, 0, 0);
  scene.Place(p, {500, 0, 400}, 0.5f, 2);
  scene.Place(o, {100, 0, -300}, 0.5f, 2);
  MOVERT::PlayerTargeting* mine = Run(p);
  MOVERT::PlayerTargeting* theirs = Run(o);
  ASSERT_TRUE(mine && theirs);
  Tick();
  ASSERT_LT(theirs->GetTicksToTarget(), mine->GetTicksToTarget() - 1);
  Tick();
  EXPECT_TRUE(mine->TookOverTarget());
  EXPECT_FLOAT_EQ(mine->GetTarget().z, theirs->GetTarget().z);
  EXPECT_FLOAT_EQ(mine->RunSpeed(), PLAYER_getMaxSpeed(p));
  EXPECT_FALSE(theirs->TookOverTarget());
  // The first touch's query reads the same byte.
  EXPECT_TRUE(trap_targetingFlag(p));
  EXPECT_FALSE(trap_targetingFlag(o));
}

TEST_F(Targeting, SlowRunnerSnapsToTheTargetHeadingFastOneTurns) {
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 16}, 0, 0, 0, 0);
  for (float speed : {1.0f, 5.0f}) {
    scene.Place(p, {300, 0, 0}, 0, speed);
    MOVERT::PlayerTargeting* t = Run(p);
    ASSERT_NE(t, nullptr);
    const float before = t->GetMoveDirection();
    Tick();
    const float toTarget = LOCO_headingTo({300, 0, 0}, t->GetTarget());
    if (speed < 1.6f)
      EXPECT_NEAR(MATH_wrapTurns(t->GetMoveDirection() - toTarget), 0, 0.02f);
    else
      EXPECT_NEAR(MATH_absWrappedTurns(t->GetMoveDirection() - before), 0.015f, 1e-4f);
  }
}

TEST_F(Targeting, BrakesWithinSixteenOfTheTarget) {
  // A ball at rest 12 ahead of a slow runner on his line: only the
  // nearness of the target makes him brake (his stopping distance is under
  // a unit); 40 away he speeds up.
  for (float z : {-12.0f, -40.0f}) {
    BALL_placeAt({0, 0, 0}, false);
    scene.Place(p, {0, 0, z}, 0, 0.5f);
    MOVERT::PlayerTargeting* t = Run(p);
    ASSERT_NE(t, nullptr);
    Tick();
    const LocoActorState* st = LOCO_players()->ActorState(p);
    ASSERT_TRUE(st && st->hasMoveTarget);
    if (z > -16) {
      EXPECT_LT(t->GetSpeed(), 0.5f) << z;
      EXPECT_EQ(st->moveTargetStop, 1) << "braking: the actor stops on the run's root";
    } else {
      EXPECT_GT(t->GetSpeed(), 0.5f) << z;
      EXPECT_EQ(st->moveTargetStop, 0) << "running: the actor runs on through it";
    }
  }
}

TEST_F(Targeting, ABallThatHasGonePastTheClaimedPointIsRunDownWhereItStops) {
  // Two opponents run onto one rolling ball; the nearer gets there first
  // and the other takes over his point. Nobody plays it here, so it rolls
  // past that point and stops farther on: both must aim at it again and
  // reach it, not keep claiming the point it went through. Without an
  // arrival tick the target is asked for every tick; with one (a pass's
  // receiver) each keeps a schedule, and a point taken over from the other
  // must not outlive the ball's passing it by being handed back and forth.
  for (std::int32_t arrival : {0, 40}) {
    Player* o = scene.P(1, 8);
    scene.SetTask(o, TASK_FIRST_TOUCH, 0, false);
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    BALL_placeAt({0, 0, -900}, false);
    BALL_launch(nullptr, {0, 0, 20}, 0, 0, 0, 0);
    COORD3 rest{0, 0, 0};
    BALL_forecastGetPosition(479, true, &rest, nullptr);
    ASSERT_GT(rest.z, 0.0f);
    scene.Place(o, {60, 0, -560}, 0.5f, 0);
    scene.Place(p, {-500, 0, -300}, 0.25f, 0);
    trap_restartTargeting(p, arrival);
    trap_restartTargeting(o, arrival);
    ASSERT_TRUE(TARGETING_of(p) && TARGETING_of(o));
    std::int32_t reached = -1;
    for (int t = 0; t < 900 && reached < 0; ++t) {
      Tick();
      ASSERT_TRUE(TARGETING_of(p) && TARGETING_of(o));
      if (BALL_state().groundSpeed > 0.05f) continue;
      for (const Player* who : {p, o})
        if (MATH_distanceXZ(dribblecontrol::Pos(who), BALL_state().position) < 48) reached = t;
    }
    EXPECT_GE(reached, 0) << "arrival " << arrival << ": nobody got to the ball at rest (" << rest.x << ", "
                          << rest.z << ")";
  }
}

}  // namespace
