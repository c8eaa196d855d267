// The per-tick flight, bounce and roll steps and their parameters.
#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/balltest.h"
#include "engine/sim/players/simfloat.h"

namespace {

void SetInt(const char* key, int v) { Settings::Instance().SetInt(key, v); }
void SetFloat(const char* key, float v) { Settings::Instance().SetFloat(key, v); }

// Restarts the sandbox with the given model switches.
void Restart(BallSandbox& sb, int square, int sliding) {
  SetInt("USE_SQUARE_RESISTENCE", square);
  SetInt("USE_SLIDING_ROLLING_FRICTION", sliding);
  sb.Start();
}

TEST_F(BallTest, StraightUpLaunchLandsOnItsSpot) {
  struct Case {
    const char* name;
    int square, sliding;
  };
  const Case cases[] = {{"quadratic drag, sliding", 1, 1}, {"linear drag, rolling", 0, 0}};
  for (const Case& c : cases) {
    Restart(sandbox, c.square, c.sliding);
    BALL_placeAt({123.5f, 0, -321.25f}, false);
    BALL_launch(P(0, 4), {0, 12, 0}, 0, 0, 0, 0);
    EXPECT_EQ(BALL_forecastWaitPoint(1) > 0, true) << c.name;
    const COORD3* land = BALL_forecastGetPoint(1);
    EXPECT_EQ(land->x, 123.5f) << c.name;
    EXPECT_EQ(land->z, -321.25f) << c.name;
    Ticks(200);
    EXPECT_EQ(ball().position.x, 123.5f) << c.name;
    EXPECT_EQ(ball().position.z, -321.25f) << c.name;
    EXPECT_EQ(ball().position.y, 0) << c.name;
  }
}

// The light ball's keys take the place of either drag model's own.
TEST_F(BallTest, ALightBallReadsItsOwnDragAndGravityUnderBothModels) {
  SetInt("USE_LIGHT_BALL", 1);
  SetFloat("BALL_LIGHT_GRAVITY", -0.25f);
  SetFloat("BALL_LIGHT_AIR_RESISTANCE_Y", 0.0005f);
  for (int square : {1, 0}) {
    Restart(sandbox, square, 1);
    EXPECT_FLOAT_EQ(ball().physics.gravity, -0.25f) << "square " << square;
    EXPECT_FLOAT_EQ(ball().physics.airResistanceY, 0.0005f) << "square " << square;
  }
  SetInt("USE_LIGHT_BALL", 0);
  Restart(sandbox, 1, 1);
  EXPECT_NE(ball().physics.gravity, -0.25f) << "an ordinary ball";
}

TEST_F(BallTest, QuadraticVerticalDragOpposesTheMotionBothWays) {
  const BallPhysics& p = ball().physics;
  ASSERT_TRUE(p.useSquareResistance);
  ASSERT_FALSE(p.useCombinedResistance);
  for (float v0 : {10.0f, -10.0f}) {
    float vy = v0;
    BALL_airStepVertical(&vy, 0, 0, 1);
    EXPECT_FLOAT_EQ(vy, v0 - p.airResistanceY * v0 * std::fabs(v0) + p.gravity) << v0;
  }
}

TEST_F(BallTest, BounceBelowOneStopsBouncing) {
  // With the default linear damping 0.67 the ball leaves at 0.67 of its speed.
  struct Case {
    float vyIn, vyOut;
  };
  const Case cases[] = {{-1.49f, 0}, {-1.5f, 1.005f}, {-3, 2.01f}};
  for (const Case& c : cases) {
    float y = -0.5f, vy = c.vyIn;
    BALL_bounceVertical(&y, &vy);
    EXPECT_EQ(y, 0) << c.vyIn;
    EXPECT_NEAR(vy, c.vyOut, 1e-5) << c.vyIn;
  }
}

TEST_F(BallTest, FastBounceUsesTheNonLinearDamping) {
  // Above the non-linear speed (100) the factor is (a / (a + 2))^2.
  float y = 0, vy = -102;
  BALL_bounceVertical(&y, &vy);
  EXPECT_NEAR(vy, 102 * (102.0 / 104) * (102.0 / 104), 1e-3);
}

TEST_F(BallTest, RollStopsExactlyUnderTheThreshold) {
  Restart(sandbox, 1, 0);
  struct Case {
    float vx, vz;
    bool stops;
  };
  // Rolling coefficient 0.9845 is applied before the test.
  const Case cases[] = {
      {0.1f, 0, true},           // 0.09845 on one axis
      {0.1016f, 0, false},       // 0.10002 stays above 0.1
      {0.0715f, 0.0715f, true},  // squared length 0.00991
      {0.0725f, 0.0725f, false}, // squared length 0.01019
  };
  for (const Case& c : cases) {
    float vx = c.vx, vz = c.vz, spin = 0;
    BALL_groundFriction(&vx, &vz, 0, &spin, 1);
    EXPECT_EQ(vx == 0 && vz == 0, c.stops) << c.vx << ", " << c.vz;
  }
}

TEST_F(BallTest, HoppingOnBumpyGroundLosesCurl) {
  Restart(sandbox, 1, 0);
  BALL_FORECAST_DEF& fc = ball().forecast;
  struct Case {
    float y, vy;
    bool hop;
  };
  // The hop limit, after the tick's move: vy^2 - 2 y g < 2 * 0.5^2 = 0.5.
  const Case cases[] = {{0, 0.3f, true}, {0, 0.6f, false}, {2, 0, false}};
  for (const Case& c : cases) {
    fc.writeIndex = -1;
    fc.position = {0, c.y, 0};
    fc.velocity = {5, c.vy, 0};
    fc.curl = 0.05f;
    BallForecastEntry e;
    BALL_integrateTick(&fc, &e);
    EXPECT_EQ(fc.curl == 0, c.hop) << c.vy;
    EXPECT_EQ((e.flags & BALLFC_ON_GROUND) != 0, c.hop) << c.vy;
  }
}

TEST_F(BallTest, RainChangesUnderFiveHundredthsAreIgnored) {
  float dry = ball().physics.skiddingFriction;
  BALL_updateRain(0.049f);
  EXPECT_EQ(ball().physics.skiddingFriction, dry);
  EXPECT_EQ(ball().appliedRainAmount, 0);
  BALL_updateRain(0.05f);
  EXPECT_FLOAT_EQ(ball().physics.skiddingFriction, 0.24f * 0.95f + 0.15f * 0.05f);
  EXPECT_EQ(ball().appliedRainAmount, 0.05f);
  BALL_updateRain(1.5f);
  EXPECT_FLOAT_EQ(ball().physics.skiddingFriction, 0.15f);
}

TEST_F(BallTest, BadTuningValuesAreRefusedAndTheStartUpValueStays) {
  struct Case {
    const char* key;
    float bad;
    float BallPhysics::*field;
    float startUp;
  };
  const Case cases[] = {
      {"BALL_SQUARE_AIR_RESISTANCE_Y", 0, &BallPhysics::airResistanceY, 0.00021f},
      {"BALL_SQUARE_AIR_RESISTANCE_Y", 1, &BallPhysics::airResistanceY, 0.00021f},
      {"BALL_SQUARE_GRAVITY", 0, &BallPhysics::gravity, -0.24f},
      {"BALL_SQUARE_GRAVITY", 0.3f, &BallPhysics::gravity, -0.24f},
      {"BALL_SQUARE_MAX_BACK_SPIN", 0, &BallPhysics::maxBackSpin, 1.7f},
      {"BALL_SQUARE_AIR_RESISTANCE_XZ", NAN, &BallPhysics::airResistanceXZ, 0.00021f},
  };
  for (const Case& c : cases) {
    sandbox.Start();
    SetFloat(c.key, c.bad);  // reaches the bound variable at once
    BALL_launch(P(0, 1), {3, 4, 5}, 0, 0, 0, 0);
    EXPECT_EQ(ball().physics.*c.field, c.startUp) << c.key << " = " << c.bad;
  }
  // Linear drag cannot do without horizontal resistance.
  SetFloat("BALL_AIR_RESISTANCE_XZ", 0);
  Restart(sandbox, 0, 1);
  EXPECT_EQ(ball().physics.airResistanceXZ, 0.007f);
  // Rolling coefficients outside (0, 1) are refused when applied.
  SetFloat("BALL_ROLLING_COEFF", 1);
  SetFloat("RAIN_BALL_ROLLING_COEFF", 1);
  Restart(sandbox, 1, 1);
  EXPECT_EQ(ball().physics.rollingCoeff, 0.9845f);
}

TEST_F(BallTest, SkiddingBallStartsRollingAtThreeFifthsOfItsSpeed) {
  // A hollow sphere (I = 2/3 m r^2) sliding without spin rolls from 3/5 of
  // its speed on: the spin friction builds equals the speed it takes.
  SetFloat("BALL_SQUARE_FRICTION_TOP_SPIN_GEN", 1);
  sandbox.Start();
  const float r = ball().radius, f = ball().physics.skiddingFriction;
  for (float s0 : {8.0f, 12.0f, 15.0f}) {
    float vx = 0, vz = s0, spin = 0;
    float speed = s0;
    while (speed > -spin * r) {
      BALL_groundFriction(&vx, &vz, 0, &spin, 1);
      speed = std::sqrt(vx * vx + vz * vz);
    }
    EXPECT_NEAR(speed, 0.6f * s0, f) << s0;
  }
}

TEST_F(BallTest, SpecialPhysicsIsAppliedAtLaunchAndRestoredAtTheFirstBounce) {
  SetInt("USE_SPECIAL_PHYSICS", 1);
  sandbox.Start();
  BALL_setSpecialPhysics(0.001f, 0.002f, -0.5f);
  EXPECT_EQ(ball().physics.gravity, -0.5f);
  BALL_launch(P(0, 1), {0, 8, 5}, 0, 0, 0, 0);
  BALL_forecastGetPosition(60, true, nullptr, nullptr);
  EXPECT_FALSE(ball().physics.specialApplied);
  EXPECT_EQ(ball().physics.gravity, -0.24f);
  // Still requested: the next launch applies it again until cancelled.
  BALL_launch(P(0, 1), {0, 8, 5}, 0, 0, 0, 0);
  EXPECT_TRUE(ball().physics.specialApplied);
  BALL_cancelSpecialPhysics();
  BALL_launch(P(0, 1), {0, 8, 5}, 0, 0, 0, 0);
  EXPECT_FALSE(ball().physics.specialApplied);
  EXPECT_EQ(ball().physics.gravity, -0.24f);
}

// A match played after another starts with the ball of the first: the last
// match's pass bookkeeping, touch kind and possession are gone (the
// loose-ball reaction times read them from the first tick), an override it
// left applied gives way to the bound values, and the settings store still
// reaches the physics it is bound to.
TEST_F(BallTest, ANewMatchsBallKeepsNothingOfTheLastButItsBoundPhysics) {
  SetInt("USE_SPECIAL_PHYSICS", 1);
  sandbox.Start();
  SIM_setNow(3142);
  BALL_setPossessor(P(1, 4), 0);
  BALL_releasePossessor(P(1, 4), false, false);
  BALL_setLastTouchKind(30);
  ball().passSerial = 127;
  ball().passKind = 3;
  ball().kickVariant = 1;
  ball().touchNote = BallTouchNote{5, 2, 1, 1, P(1, 4)};
  ball().ownHalfPossessionCount = 2;
  BALL_setSpecialPhysics(0.001f, 0.002f, -0.5f);
  ASSERT_NE(ball().possessionTick, 0);
  ASSERT_EQ(ball().lastPossessor, P(1, 4));

  BALL_init();
  EXPECT_EQ(ball().passSerial, 0);
  EXPECT_EQ(ball().passKind, 0);
  EXPECT_EQ(ball().lastTouchKind, 0);
  EXPECT_EQ(ball().possessionTick, 0);
  EXPECT_EQ(ball().possessionChangeTick, 0);
  EXPECT_EQ(ball().lastPossessionSide, 0);
  EXPECT_EQ(ball().lastPossessor, nullptr);
  EXPECT_EQ(ball().kickVariant, 0);
  EXPECT_EQ(ball().touchNote.motionSerial, 0);
  EXPECT_EQ(ball().touchNote.player, nullptr);
  EXPECT_EQ(ball().ownHalfPossessionCount, 0);
  EXPECT_EQ(ball().radius, kBallRadius);
  EXPECT_FALSE(ball().physics.specialApplied);
  EXPECT_EQ(ball().physics.gravity, -0.24f);
  EXPECT_EQ(ball().physics.airResistanceXZ, 0.00021f);
  SetFloat("BALL_SQUARE_GRAVITY", -0.3f);
  EXPECT_EQ(ball().physics.gravity, -0.3f);
}

}  // namespace
