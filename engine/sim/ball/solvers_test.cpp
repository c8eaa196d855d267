// The closed-form solvers against the per-tick steps and their edge cases.
#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/balltest.h"

namespace {

class SolverTest : public BallTest {
 protected:
  // Call again to switch models within a test; the settings are written before Start so that the
  // ball is set up under them.
  void Model(int square, int sliding) {
    Settings::Instance().SetInt("USE_SQUARE_RESISTENCE", square);
    Settings::Instance().SetInt("USE_SLIDING_ROLLING_FRICTION", sliding);
    sandbox.Start();
  }
};

TEST_F(SolverTest, LinearHeightForSpeedRoundTrip) {
  Model(0, 0);
  struct Case {
    float y0, y1, t;
  };
  // 0.5 is the shortest time the linear solver accepts; 0.49 below gets the fallback 15. The
  // tolerance grows with the target, from 0.001 at height 0 to 0.201 at 200.
  const Case cases[] = {{0, 100, 20}, {10, 0, 35.5f}, {0, 0, 0.5f}, {50, 200, 60}};
  for (const Case& c : cases) {
    float u = BALL_verticalSpeedForHeight(c.y0, c.y1, c.t);
    EXPECT_NEAR(BALL_heightAtTime(c.y0, u, c.t), c.y1, 1e-3f * (1 + c.y1)) << c.y0 << "->" << c.y1 << " in " << c.t;
  }
  EXPECT_EQ(BALL_verticalSpeedForHeight(0, 100, 0.49f), 15);
}

TEST_F(SolverTest, LinearClosedFormsAreTheSumsOfTheTickRecurrence) {
  Model(0, 0);
  const BallPhysics& p = ball().physics;
  float y = 0, vy = 9;
  for (int t = 1; t <= 60; ++t) {
    // Height takes the speed before drag and gravity change it, as the closed form's sum starts at
    // k^0: after one tick y is 9. Updating the speed first would shift the comparison by a tick.
    y += vy;
    vy = vy * (1 - p.airResistanceY) + p.gravity;
    EXPECT_NEAR(BALL_heightAtTime(0, 9, float(t)), y, 2e-3f * (1 + std::fabs(y))) << t;
    EXPECT_NEAR(BALL_verticalSpeedAtTime(9, float(t)), vy, 1e-4f * (1 + std::fabs(vy))) << t;
  }
}

TEST_F(SolverTest, TimesAtHeightFailAboveTheApexAndOutsideTheTable) {
  for (int square : {0, 1}) {
    Model(square, 1);
    // Finding -7 again afterwards shows that a failed solve leaves both outputs alone.
    float first = -7, second = -7;
    EXPECT_FALSE(BALL_timesAtHeight(0, 1000, 8, &first, &second)) << square;
    EXPECT_EQ(first, -7);
    EXPECT_EQ(second, -7);
  }
  Model(0, 1);
  // Far below the apex the Lambert argument leaves the table.
  float first, second;
  EXPECT_FALSE(BALL_timesAtHeight(0, -20000, 8, &first, &second));
  EXPECT_TRUE(BALL_timesAtHeight(0, -5000, 8, &first, &second));
}

TEST_F(SolverTest, LinearCrossingsOfTheLaunchHeightAreTheWholeFlight) {
  Model(0, 0);
  for (float u : {4.0f, 9.0f}) {
    float first, second;
    // In the linear model first is the landing and second the launch, despite the order the names
    // suggest.
    ASSERT_TRUE(BALL_timesAtHeight(0, 0, u, &first, &second)) << u;
    EXPECT_NEAR(second, 0, 0.05f) << u;
    // Within the table interpolation: a few hundredths of a tick.
    EXPECT_NEAR(BALL_heightAtTime(0, u, first), 0, 0.25f) << u;
    // The per-tick flight lands within a tick of the continuous one.
    BALL_placeAt({0, 0, 0}, false);
    BALL_launch(P(0, 3), {0, u, 0}, 0, 0, 0, 0);
    int landing = BALL_forecastWaitPoint(1);
    EXPECT_NEAR(float(landing), first, 1.5f) << u;
  }
}

TEST_F(SolverTest, QuadraticCrossingTimesBracketTheApex) {
  Model(1, 1);
  const float u = 9;
  // An apex at the start height gives E2 = 1 and N = 0, and the arctangent of 0 is 0, hence the
  // exact comparison.
  float apex = BALL_riseTimeToApex(0, 0);
  EXPECT_EQ(apex, 0);
  float first, second;
  ASSERT_TRUE(BALL_timesAtHeight(0, 60, u, &first, &second));
  EXPECT_NEAR(BALL_heightAtTime(0, u, first), 60, 0.05f);
  EXPECT_NEAR(BALL_heightAtTime(0, u, second), 60, 0.05f);
}

TEST_F(SolverTest, RiseTimeOfTheLinearModelAtItsOwnHeightIsOnlyNearZero) {
  Model(0, 1);
  // The linear answer is read from the table close to the branch point, where W is steepest, so
  // the test asks only for half a tick either way.
  float t = BALL_riseTimeToApex(50, 50);
  EXPECT_GE(t, -0.5f);
  EXPECT_LE(t, 0.5f);
  EXPECT_EQ(BALL_riseTimeToApex(0, -1e6f), -1);
}

TEST_F(SolverTest, FailureValuesInsteadOfNaN) {
  struct Case {
    const char* name;
    int square, sliding;
    // Captureless lambdas convert to plain function pointers, which delays the solve until Model
    // has set up the row's drag and friction.
    float (*solve)();
    float expected;
  };
  const Case cases[] = {
      {"linear roll under half a tick", 0, 0, [] { return BALL_rollSpeedForDistance(100, 0.4f, 0); }, 15},
      {"sliding roll at no time", 1, 1, [] { return BALL_rollSpeedForDistance(100, 0, 0); }, 15},
      {"sliding roll of no distance", 1, 1, [] { return BALL_rollSpeedForDistance(0, 20, 0); }, 0.1f},
      {"square speed at no time", 1, 1, [] { return BALL_squareSpeedForDistance(100, 0); }, 15},
      {"square arrival at no time", 1, 1, [] { return BALL_squareArrivalSpeed(100, 0); }, 15},
      {"quadratic speed for height at no time", 1, 1, [] { return BALL_verticalSpeedForHeight(0, 10, 0); }, 15},
      {"quadratic rise to a lower apex", 1, 1, [] { return BALL_riseTimeToApex(100, 0); }, 0},
      {"linear rise far beyond the table", 0, 1, [] { return BALL_riseTimeToApex(0, 1e6f); }, -1},
  };
  for (const Case& c : cases) {
    Model(c.square, c.sliding);
    float r = c.solve();
    EXPECT_TRUE(std::isfinite(r)) << c.name;
    EXPECT_EQ(r, c.expected) << c.name;
  }
}

TEST_F(SolverTest, SquareSpeedForDistanceIsOdd) {
  Model(1, 1);
  for (float d : {10.0f, 500.0f, 2000.0f}) {
    // Exact equality holds because the solver works on the size of d and applies the sign as a
    // factor.
    EXPECT_EQ(BALL_squareSpeedForDistance(-d, 30), -BALL_squareSpeedForDistance(d, 30)) << d;
    float u = BALL_squareSpeedForDistance(d, 30);
    EXPECT_NEAR(BALL_squareDistanceAtTime(u, 30), d, 1e-3f * d) << d;
  }
}

TEST_F(SolverTest, RollSpeedCoversTheDistanceUnderTheSlidingFriction) {
  Model(1, 1);
  struct Case {
    float d, t;
  };
  const Case cases[] = {{200, 40}, {600, 60}, {80, 30}};
  for (const Case& c : cases) {
    float s0 = BALL_rollSpeedForDistance(c.d, c.t, 0);
    // Roll it with the per-tick friction and measure where it is after t.
    float vx = 0, vz = s0, spin = 0, z = 0;
    // The closed form is continuous while this loop applies friction in whole ticks, which the 5
    // percent margin absorbs. Spin starts at 0 to match the 0 passed to the solver.
    for (int i = 0; i < int(c.t); ++i) {
      z += vz;
      BALL_groundFriction(&vx, &vz, 0, &spin, 1);
    }
    EXPECT_NEAR(z, c.d, 0.05f * c.d) << c.d << " in " << c.t;
  }
}

TEST_F(SolverTest, LambertTablesSolveTheirDefiningEquation) {
  const float* w0 = BALL_lambertW0Table();
  const float* wm1 = BALL_lambertWm1Table();
  for (int j = 0; j < kLambertTableSize; ++j) {
    double x = -double(j + 513) / (1024.0 * double(2.7182817f));
    EXPECT_NEAR(w0[j] * std::exp(double(w0[j])), x, 1e-6) << j;
    EXPECT_NEAR(wm1[j] * std::exp(double(wm1[j])), x, 1e-6) << j;
    // Both branches satisfy the equation above, so only these bounds would tell a swapped pair of
    // tables.
    EXPECT_GE(w0[j], -1.0f) << j;
    EXPECT_LE(wm1[j], -1.0f) << j;
  }
  float a, b;
  // Both ends of the tabulated range.
  EXPECT_TRUE(BALL_lambertWBoth(-0.505f / 2.7182817f, &a, &b));
  EXPECT_FALSE(BALL_lambertWBoth(0.1f, &a, &b));
  // This argument is table position 307.2, short of the 513 where the table begins.
  EXPECT_FALSE(BALL_lambertWLower(-0.3f / 2.7182817f, &a));
}

TEST_F(SolverTest, TicksToCoverByModel) {
  Model(0, 1);
  // Linear drag: n = ln(1 - (1 - b) d / v) / ln b with b = 1 / (1 - c).
  double c = 0.007, b = 1 / (1 - c);
  // b is about 1.00705, so this is ln 1.2115 / ln b = 0.1918 / 0.00702, about 27.3; adding 0.5
  // before truncating rounds it to 27.
  int expected = int(std::log(1 - (1 - b) * 300 / 10) / std::log(b) + 0.5);
  EXPECT_EQ(BALL_ticksToCover({0, 0, 0}, {0, 0, 300}, 10), expected);
  Model(1, 1);
  EXPECT_EQ(BALL_ticksToCover({0, 0, 0}, {300, 0, 0}, 10), int(BALL_squareArrivalSpeed(300, 10)));
}

}  // namespace
