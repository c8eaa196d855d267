// Tests of the reach model and the interception: the speed bands against
// their own inverse, braking before a turn, the standing turn penalty, the
// contact allowance, and the ball interception against a brute-force walk of
// the forecast.
#include "engine/sim/ball/control/reach.h"

#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"

namespace {

TEST(ReachModel, ContactAllowanceBySpeed) {
  struct Case {
    float speed, allowance;
  } cases[] = {{0, 10}, {2, 10 + 30 * 4.0f / 9}, {3, 40}, {5, 40 + 10 * 16.0f / 40}, {7, 50}, {9, 50}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(REACH_contactReach(c.speed * c.speed), c.allowance) << c.speed;
}

TEST(ReachModel, CoverAndDistanceAreInverse) {
  CURVE_init();
  EXPECT_EQ(REACH_timeToCover(3, 0, 8, 0.5f), 0);
  EXPECT_EQ(REACH_distanceInTime(3, 0, 8, 0.5f), 0);
  for (float rating : {0.0f, 0.5f, 1.0f})
    for (float s : {0.0f, 1.0f, 4.0f, 7.0f, 8.5f})
      for (float D : {5.0f, 40.0f, 300.0f, 1500.0f}) {
        const float T = REACH_timeToCover(s, D, 8.75f, rating);
        EXPECT_GT(T, 0);
        EXPECT_NEAR(REACH_distanceInTime(s, T, 8.75f, rating), D, D * 1e-3f + 0.05f) << s << ' ' << D;
      }
}

TEST(ReachModel, AtTopSpeedTheDistanceTakesDistanceOverSpeed) {
  CURVE_init();
  EXPECT_FLOAT_EQ(REACH_timeToCover(5, 500, 5, 0.5f), 100);
  EXPECT_FLOAT_EQ(REACH_distanceInTime(5, 100, 5, 0.5f), 500);
}

TEST(ReachModel, SpeedChangeStopsAtTheDistance) {
  float left = -1;
  // 0 -> 2 at 0.5: 4 ticks over 4 units; 2 units are covered after 2 ticks.
  EXPECT_FLOAT_EQ(REACH_speedChangeTime(0, 10, 2, 0.5f, &left), 4);
  EXPECT_FLOAT_EQ(left, 6);
  EXPECT_FLOAT_EQ(REACH_speedChangeTime(0, 1, 2, 0.5f, &left), 2);
  EXPECT_FLOAT_EQ(left, 0);
  // Slowing down always runs at a third per tick.
  EXPECT_FLOAT_EQ(REACH_speedChangeTime(5, 100, 2, 0.5f, &left), 9);
  EXPECT_FLOAT_EQ(REACH_speedChangeDistance(5, 20, 2, 0.5f, &left), 31.5f);
  EXPECT_FLOAT_EQ(left, 11);
}

// Braking to 1.6 at a third per tick from 5 takes 10.2 ticks, turning 0.015
// a tick meanwhile; the rest of the turn is free at the low speed.
TEST(ReachModel, BrakingBeforeATurn) {
  CURVE_init();
  const float v = 5, D = 400, top = 8, rating = 0.5f;
  for (float A : {0.3f, 0.4f}) {
    const float P = 10.2f;
    const float q = P * v - P * P / 6;
    const float rest = SIM_abs(D - MATH_cosf((A - P * 0.0075f) * MATH_radiansPerTurn) * q);
    const float run = REACH_timeToCover(1.6f - 1.0f / 3, rest, top, rating);
    EXPECT_NEAR(REACH_timeWithTurn(A, v, D, top, rating, true) - run, P, 1e-4f) << A;
  }
  // Within the free turn nothing is charged for it.
  EXPECT_FLOAT_EQ(REACH_timeWithTurn(0.09f, v, D, top, rating, true), REACH_timeToCover(v, D, top, rating));
  // A turn finished while braking ends the braking early.
  const float t = (0.15f - kReachFreeTurn) / kReachTurnRate;
  const float q = t * v - t * t / 6;
  const float rest = SIM_abs(D - MATH_cosf((0.15f - t * 0.0075f) * MATH_radiansPerTurn) * q);
  EXPECT_NEAR(REACH_timeWithTurn(0.15f, v, D, top, rating, true) - REACH_timeToCover(v - t / 3, rest, top, rating), t,
              1e-4f);
}

TEST(ReachModel, StandingPlayerFacingAwayPaysFifteenTicks) {
  CURVE_init();
  const float D = 200, top = 8, rating = 0.5f;
  float r = 0, k = 0;
  REACH_arrivalReach(4, D, top, &r, &k);
  EXPECT_EQ(k, 5);
  EXPECT_FLOAT_EQ(REACH_timeToReach(0, 0, 0, rating, top, D, 0.25f), 15 + k + REACH_timeToCover(4, D - r, top, rating));
  // Not far enough, or facing the target: no penalty, from a stand.
  REACH_arrivalReach(0, 90, top, &r, &k);
  EXPECT_FLOAT_EQ(REACH_timeToReach(0, 0, 0, rating, top, 90, 0.25f), k + REACH_timeToCover(0, 90 - r, top, rating));
  REACH_arrivalReach(0, D, top, &r, &k);
  EXPECT_FLOAT_EQ(REACH_timeToReach(0.2f, 0, 0, rating, top, D, 0.25f), k + REACH_timeToCover(0, D - r, top, rating));
  // Inside the allowance only the contact ticks.
  EXPECT_FLOAT_EQ(REACH_timeToReach(0, 0, 0, rating, top, 5, 0), 5);
}

TEST(ReachModel, TurningTest) {
  struct Case {
    float s, b, c;
    bool turns;
  } cases[] = {
      {1.5f, 0.25f, 1000, true},   // at the limit of a slow player
      {1.5f, 0.24f, 1000, false},  // just inside it and far
      {8.75f, 0.125f, 1000, true},
      {8.75f, 0.12f, 1000, false},
      {8.75f, 0.12f, 1.5f * 8.75f * 8.75f + 48 * 0.12f / 0.125f + 8, true},  // near enough
  };
  for (const Case& c : cases) EXPECT_EQ(trap_turningTest(c.s, c.b, c.c), c.turns) << c.s << ' ' << c.b;
}

// --- the interception against the forecast ------------------------------------------

class ReachIntercept : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    receiver = scene.P(0, 6);
    SIM_setNow(200);
  }
  // The first tick of the forecast at which the player, taken along his
  // travel direction, is there in time: the brute-force answer.
  float BruteFirstInTime(const REACH_QUERY& q) {
    for (int k = 0; k <= kReachLastTick; ++k) {
      float d = 0, h = 0;
      REACH_forecastBearing(q.startPosition, k, &d, &h, nullptr);
      const float T = q.extraTicks + REACH_timeWithTurn(MATH_absWrappedTurns(h - q.travelHeading), q.speed, d,
                                                        q.maxSpeed, q.rating, false);
      if (T < static_cast<float>(k)) return static_cast<float>(k);
    }
    return -1;
  }
  controltest::DribbleScene scene;
  Player* receiver = nullptr;
};

TEST_F(ReachIntercept, MeetsAGroundPassWhereBruteForceDoes) {
  struct Case {
    COORD3 from, velocity;
    COORD3 player;
    float heading, speed;
  } cases[] = {
      {{0, 0, -900}, {0, 0, 18}, {300, 0, 0}, 0.0f, 0},
      {{0, 0, -900}, {3, 0, 14}, {-200, 0, 100}, 0.25f, 4},
      {{-600, 0, 0}, {16, 0, 2}, {0, 0, 400}, 0.5f, 6},
      {{0, 0, 0}, {0, 0, 9}, {0, 0, 900}, 0.5f, 2},
  };
  for (const Case& c : cases) {
    scene.Place(receiver, c.player, c.heading, c.speed);
    BALL_placeAt(c.from, false);
    BALL_launch(nullptr, c.velocity, 0, 0, 0, 0);
    const REACH_QUERY q = REACH_QUERY::Init(receiver, 8, 80, 0, false, 0);
    REACH_RESULT r;
    REACH_interceptBall(q, &r);
    const float brute = BruteFirstInTime(q);
    ASSERT_GE(brute, 0);
    // The search compares the time needed at a whole tick's entry with its
    // fractional tick and stops within (-0.1, 2) ticks of slack; the scan
    // that follows ends at the whole tick. So the answer is less than a tick
    // late, never more than a tick before the first whole tick in time and
    // never more than two after it.
    float d = 0, h = 0;
    REACH_forecastBearing(q.startPosition, SIM_floatToInt(r.tick), &d, &h, nullptr);
    const float need = REACH_timeWithTurn(MATH_absWrappedTurns(h - q.travelHeading), q.speed, d, 8, q.rating, false);
    EXPECT_LT(need, r.tick + 1);
    EXPECT_LE(r.time, r.tick);
    EXPECT_GE(r.tick, brute - 1);
    EXPECT_LE(r.tick, brute + 2);
    // A ball on the ground is not refined: no earliest tick.
    EXPECT_EQ(r.earliestTick, kReachNone);
    COORD3 at;
    BALL_forecastGetPosition(SIM_floatToInt(r.tick), true, &at, nullptr);
    EXPECT_FLOAT_EQ(r.point.x, at.x);
    EXPECT_FLOAT_EQ(r.point.z, at.z);
    EXPECT_EQ(r.crossesLine, 0);
  }
}

TEST_F(ReachIntercept, HighBallIsMetOnceItComesDownToTheLimit) {
  scene.Place(receiver, {0, 0, 0}, 0.5f, 0);
  BALL_placeAt({0, 0, -1200}, false);
  BALL_launch(nullptr, {0, 14, 18}, 0, 0, 0, 0);
  REACH_RESULT r;
  REACH_interceptBall(REACH_QUERY::Init(receiver, 8, 80, 0, false, 0), &r);
  ASSERT_NE(r.earliestTick, kReachNone);
  EXPECT_EQ(r.tick, r.earliestTick);
  EXPECT_LE(r.time, r.tick);
  // Every earlier tick of the scan was too high or too early; the answer is
  // low enough (104 once the ball has bounced).
  const float limit = BALL_getBounceCountAhead(SIM_floatToInt(r.tick)) > 0 ? 104.0f : 80.0f;
  EXPECT_LE(r.point.y, limit);
  COORD3 before;
  BALL_forecastGetPosition(SIM_floatToInt(r.tick) - 1, true, &before, nullptr);
  const float need = REACH_timeWithTurn(MATH_absWrappedTurns(LOCO_headingTo({0, 0, 0}, before) - 0.5f), 0,
                                        MATH_distanceXZ({0, 0, 0}, before), 8, 0.5f, false);
  EXPECT_TRUE(before.y > limit || need > r.tick - 1);
}

TEST_F(ReachIntercept, QuickestPointIsNoSlowerThanTheFirst) {
  scene.Place(receiver, {150, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 16}, 0, 0, 0, 0);
  REACH_RESULT first, quickest;
  REACH_interceptBall(REACH_QUERY::Init(receiver, 8, 80, 0, false, 0), &first);
  REACH_interceptBall(REACH_QUERY::Init(receiver, 8, 80, 1, false, 0), &quickest);
  EXPECT_LE(quickest.time, first.time);
  EXPECT_EQ(quickest.earliestTick, first.earliestTick);
}

TEST_F(ReachIntercept, UnreachableBallAnswersTheLastTickTried) {
  // A slow player far from a ball that comes to rest inside the pitch: no
  // iteration is in time, the answer stays inside the forecast and the
  // player is never charged less than the tick.
  scene.Place(receiver, {0, 0, -1500}, 0, 0);
  BALL_placeAt({0, 0, 0}, false);
  BALL_launch(nullptr, {0, 0, 10}, 0, 0, 0, 0);
  ASSERT_LT(REACH_outOfPlayTick(), 0);
  REACH_RESULT r;
  REACH_interceptBall(REACH_QUERY::Init(receiver, 0.5f, 80, 0, false, 0), &r);
  EXPECT_GE(r.tick, 0);
  EXPECT_LE(r.tick, static_cast<float>(kReachLastTick));
  EXPECT_EQ(r.crossesLine, 0);
  float d = 0, h = 0;
  REACH_forecastBearing({0, 0, -1500}, SIM_floatToInt(r.tick), &d, &h, nullptr);
  EXPECT_GT(REACH_timeWithTurn(MATH_absWrappedTurns(h), 0, d, 0.5f, 0.5f, false), r.tick);
}

TEST_F(ReachIntercept, BallGoingOutIsMetBeforeTheLine) {
  const PitchConstants& pc = PITCH_constants();
  scene.Place(receiver, {0, 0, -300}, 0.25f, 0);
  BALL_placeAt({pc.halfWidth - 400, 0, 0}, false);
  BALL_launch(nullptr, {30, 0, 0}, 0, 0, 0, 0);
  const std::int32_t L = REACH_outOfPlayTick();
  ASSERT_GT(L, 0);
  REACH_RESULT r;
  REACH_interceptBall(REACH_QUERY::Init(receiver, 8, 80, 0, false, 0), &r);
  EXPECT_EQ(r.crossesLine, 1);
  EXPECT_LE(r.tick, static_cast<float>(L - 1));
}

TEST_F(ReachIntercept, AFirstTouchReceiverClaimsThePoint) {
  scene.SetTask(receiver, TASK_FIRST_TOUCH, 0, false);
  scene.Place(receiver, {300, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, -900}, false);
  BALL_launch(nullptr, {0, 0, 18}, 0, 0, 0, 0);
  REACH_RESULT r;
  REACH_interceptBall(REACH_QUERY::Init(receiver, 8, 80, 0, false, 0), &r);
  std::int32_t tick = 0;
  COORD3 at;
  ASSERT_TRUE(DRIBBLE_getOwnClaim(receiver, &tick, &at));
  EXPECT_EQ(tick, SIM_now() + SIM_floatToInt(r.tick));
  EXPECT_FLOAT_EQ(at.z, r.point.z);
}

TEST_F(ReachIntercept, MovingTargetIsMetInTime) {
  scene.Place(receiver, {0, 0, 0}, 0, 0);
  const COORD3 P{200, 0, 200}, V{0, 0, 3};
  COORD3 at;
  float t = 0;
  REACH_interceptMovingTarget(receiver, P, V, 8, &at, &t);
  EXPECT_GT(t, 0);
  EXPECT_FLOAT_EQ(at.z, P.z + (t < 45 ? t : 45) * V.z);
  // The search stops once the time needed lies within (t - 2, t + 0.1), or
  // at a repeated whole tick, a quarter step later.
  const float need = REACH_timeToReach(0, 0, 0, LOCO_getAcceleration(0, receiver), 8,
                                       MATH_distanceXZ({0, 0, 0}, at), LOCO_headingTo({0, 0, 0}, at));
  EXPECT_GT(need, t - 2);
  EXPECT_LT(need, t + 2);
}

TEST_F(ReachIntercept, NearestLowPointStopsWhenTheBallMovesAway) {
  scene.Place(receiver, {0, 0, 0}, 0, 0);
  BALL_placeAt({100, 0, -600}, false);
  BALL_launch(nullptr, {0, 0, 30}, 0, 0, 0, 0);
  // Brute force: the nearest forecast point on the way past.
  int nearest = 0;
  float nearestD = 1e9f;
  for (int k = 0; k <= kReachLastTick; ++k) {
    float d = 0;
    REACH_forecastBearing({0, 0, 0}, k, &d, nullptr, nullptr);
    if (d < nearestD) {
      nearestD = d;
      nearest = k;
    }
  }
  COORD3 at;
  float d = 0;
  EXPECT_EQ(REACH_nearestLowPoint(receiver, 50, &at, &d, nullptr), nearest);
  EXPECT_FLOAT_EQ(d, nearestD);
  // Every point above the limit: none.
  EXPECT_EQ(REACH_nearestLowPoint(receiver, -1, &at, &d, nullptr), 0);
}

}  // namespace
