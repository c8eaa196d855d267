// Tests of the first-time strikes: the contact's timing window, the run to
// the strike point, the crossing tick against a walk of the forecast, and
// a request-less player who plans nothing.
#include "engine/sim/ball/control/strike.h"

#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"

namespace {

TEST(StrikePlan, ContactMeetsTheBallAtMostTwoEarlyOrSixLate) {
  struct Case {
    std::int32_t n, f;
    bool fits;
  } cases[] = {{8, 10, true}, {7, 10, false}, {16, 10, true}, {17, 10, false}, {10, 10, true}, {0, 2, true}};
  for (const Case& c : cases) EXPECT_EQ(dribble_strikeTimingFits(c.n, c.f), c.fits) << c.n << ' ' << c.f;
}

TEST(StrikePlan, RunToTheStrikePoint) {
  struct Case {
    float d;
    std::int32_t n, f;
    bool partner, reach;
  } cases[] = {
      {50, 10, 0, false, true},     // 5 a tick
      {50.5f, 10, 0, false, false}, // more than 5 a tick
      {50, 16, 10, false, true},    // 2f + 5(n - f)
      {51, 16, 10, false, false},
      {40, 16, 10, true, true},     // a partner: 4f
      {41, 16, 10, true, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dribble_canReachStrike({0, 0, 0}, {c.d, 0, 0}, c.n, c.f, c.partner), c.reach) << c.d << ' ' << c.n;
}

class Strike : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    p = scene.P(0, 10);
    SIM_setNow(50);
  }
  controltest::DribbleScene scene;
  Player* p = nullptr;
};

TEST_F(Strike, CrossingTickAgainstTheForecast) {
  // A ball rolling past 17 to the side: the first tick within 18 once it no
  // longer comes nearer, or the tick before when that is nearer to 18.
  BALL_placeAt({17, 0, -150}, false);
  BALL_launch(nullptr, {0, 0, 6}, 0, 0, 0, 0);
  std::int32_t tick = -1;
  COORD3 at;
  ASSERT_TRUE(dribble_findCrossingTick({0, 0, 0}, 18, &at, &tick, 200));
  int brute = -1;
  float previous = MATH_distanceXZ({0, 0, 0}, BALL_state().position);
  for (int k = 1; k <= 200 && brute < 0; ++k) {
    COORD3 b;
    BALL_forecastGetPosition(k, true, &b, nullptr);
    const float d = MATH_distanceXZ({0, 0, 0}, b);
    if (d <= 18 && d >= previous) brute = SIM_abs(previous - 18) < SIM_abs(d - 18) ? k - 1 : k;
    previous = d;
  }
  EXPECT_EQ(tick, brute);
  COORD3 b;
  BALL_forecastGetPosition(tick, true, &b, nullptr);
  EXPECT_FLOAT_EQ(at.z, b.z);
  // Not within the ticks searched: none.
  EXPECT_FALSE(dribble_findCrossingTick({0, 0, 0}, 18, &at, &tick, 5));
}

TEST_F(Strike, NothingPlannedWithoutARequest) {
  scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
  scene.Place(p, {0, 0, 0}, 0, 0);
  for (std::uint32_t f : {STRIKE_HEADER, STRIKE_LOW, STRIKE_TRAP, STRIKE_JUMP_HEADER, STRIKE_BICYCLE})
    EXPECT_FALSE(DRIBBLE_tryFirstTimeStrike(p, f));
  EXPECT_FALSE(DRIBBLE_chooseFirstTimeStrike(p));
  EXPECT_EQ(scene.F(p).subState, 0);
}

}  // namespace
