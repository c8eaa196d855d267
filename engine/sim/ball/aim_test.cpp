// The trajectory tables against independent integrations, the Lambert W
// tables against GSL, the aim, pretty-pass and bounce solvers against the
// forecast, and the aimed launches.
#include <gsl/gsl_sf_lambert.h>

#include <cmath>
#include <random>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/balltest.h"

namespace {

class AimTest : public BallTest {
 protected:
  void Model(int square, int sliding) {
    Settings::Instance().SetInt("USE_SQUARE_RESISTENCE", square);
    Settings::Instance().SetInt("USE_SLIDING_ROLLING_FRICTION", sliding);
    sandbox.Start();
  }
  const BALL_TRAJECTORY_TABLES& T() { return BALL_tables(); }
  // The forecast position n ticks after a launch made now.
  COORD3 At(int n) {
    COORD3 p{};
    BALL_forecastGetPosition(n, true, &p, nullptr);
    return p;
  }
};

TEST_F(AimTest, PassSpeedTableIsTheReciprocalOfTheDistanceCoveredTickByTick) {
  Model(0, 0);
  // The same reference ball flown with the flight's own horizontal step.
  float vx = 100, vz = 0, curl = 0, D = 0;
  for (int i = 1; i < kTrajectoryTicks; ++i) {
    D += vx;
    std::int64_t want = std::int64_t(65535.0 * 100.0 / double(D));
    if (want > 65535) want = 65535;
    EXPECT_NEAR(double(T().passSpeedTable[i]), double(want), 1.0) << i;
    BALL_airStepHorizontal(&vx, &vz, 0, &curl, 1);
  }
  EXPECT_EQ(T().passSpeedTable[0], 65535);
  EXPECT_EQ(T().passSpeedTable[1], 65535);
}

TEST_F(AimTest, PassSpeedTableWithoutDragHoldsTheReciprocalOfTheTicks) {
  Model(0, 0);
  ball().physics.airResistanceXZ = 0;
  BALL_buildPassSpeedTable();
  for (int i = 1; i < kTrajectoryTicks; ++i) ASSERT_EQ(T().passSpeedTable[i], 65535 / i) << i;
}

TEST_F(AimTest, TicksForSpeedRoundTripsAndEndsAtTheTableEnds) {
  Model(0, 0);
  for (int n : {1, 2, 7, 30, 100, 250, 478}) {
    float d = 1000;
    float v = float(T().passSpeedTable[n]) * d / 65536;
    int got = BALL_ticksForSpeed(d, v);
    // The search ends when its bounds meet, before it looks at the last
    // entry between them, so it may answer a neighbour; near the end of the
    // table entries differ by a unit or two and any of them may be met.
    int dt = std::abs(int(T().passSpeedTable[got]) - int(T().passSpeedTable[n]));
    EXPECT_TRUE(std::abs(got - n) <= 1 || dt <= 2) << n << " " << got;
  }
  EXPECT_EQ(BALL_ticksForSpeed(100, 500), 1);
  EXPECT_EQ(BALL_ticksForSpeed(100000, 0.01f), 479);
  EXPECT_EQ(BALL_ticksForSpeed(0, 5), 1);
}

TEST_F(AimTest, CurlTablesMatchAnIndependentFlightOfTheReferenceBall) {
  for (int square : {0, 1}) {
    Model(square, 1);
    const BallPhysics& p = ball().physics;
    double c = p.airResistanceXZ, cc = p.curlConstant, decay = p.curlDecay;
    double vx = 0, vz = square ? 30 : 4, k = square ? 0.3 : -1000.0 / 65536, sx = 0, sz = 0;
    for (int i = 1; i < kTrajectoryTicks; ++i) {
      sx += vx;
      sz += vz;
      double turns = std::atan2(sx, sz) / (2 * M_PI);
      if (square) {
        vx -= c * vx * std::fabs(vx);
        vz -= c * vz * std::fabs(vz);
        vx += cc * k * vz;
        vz -= cc * k * vx;
        k *= decay;
        EXPECT_NEAR(T().curlTable[i], turns / 0.3, 1e-3 * (1 + std::fabs(turns / 0.3))) << i;
      } else {
        double r = turns / (-1000.0 / 65536);
        double want = r > 1 ? 65535 : double(std::uint16_t(std::int64_t(r * 65536)));
        EXPECT_NEAR(T().curlTable[i], want, 2 + 1e-3 * want) << i;
        vx -= vx * c;
        vz -= vz * c;
        vx += cc * k * vz;
        vz -= cc * k * vx;
        k *= decay;
      }
    }
    EXPECT_EQ(T().curlTable[0], 0);
  }
}

TEST_F(AimTest, LiftRatiosAboveOneAreStoredAsZero) {
  BallPhysics& p = ball().physics;
  float passBefore = T().passSpeedTable[40], curlBefore = T().curlTable[40];
  p.airLift = 40;
  BALL_buildLiftTables();
  int zeros = 0;
  for (int i = 1; i < kLiftTicks; ++i) {
    EXPECT_LE(T().liftTableUp[i], 1) << i;
    EXPECT_LE(T().liftTableDown[i], 1) << i;
    zeros += T().liftTableUp[i] == 0 || T().liftTableDown[i] == 0;
  }
  EXPECT_GT(zeros, 0);
  EXPECT_EQ(T().passSpeedTable[40], passBefore);
  EXPECT_EQ(T().curlTable[40], curlBefore);
}

TEST_F(AimTest, LambertTablesAgreeWithGsl) {
  const float* w0 = BALL_lambertW0Table();
  const float* wm1 = BALL_lambertWm1Table();
  for (int j = 0; j < kLambertTableSize; ++j) {
    double x = -double(j + 513) / (1024.0 * double(2.7182817f));
    if (x < -1 / M_E) x = -1 / M_E;
    EXPECT_NEAR(w0[j], gsl_sf_lambert_W0(x), 2e-3) << j;
    EXPECT_NEAR(wm1[j], gsl_sf_lambert_Wm1(x), 2e-3) << j;
  }
}

// --- Aim solvers --------------------------------------------------------------------

TEST_F(AimTest, AimSolverRangeAndEdges) {
  COORD3 v{9, 9, 9};
  EXPECT_EQ(BALL_solveAim({0, 0, 0}, {500, 0, 500}, 0, 0, 479, &v), 0);
  EXPECT_GT(v.x, 0);
  for (int n : {480, -1}) {
    EXPECT_EQ(BALL_solveAim({0, 0, 0}, {500, 0, 500}, 0, 0, n, &v), 1) << n;
    EXPECT_EQ(v.x, 0);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
  }
  // A target at the start point: no horizontal speed.
  EXPECT_EQ(BALL_solveAim({10, 0, 10}, {10, 0, 10}, 0, 0, 30, &v), 0);
  EXPECT_EQ(v.x, 0);
  EXPECT_EQ(v.z, 0);
}

TEST_F(AimTest, CurlTurnsTheLaunchAgainstTheSpin) {
  COORD3 straight, curled;
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0, 0, 60, &straight);
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0.05f, 0, 60, &curled);
  EXPECT_EQ(straight.x, 0);
  EXPECT_NE(curled.x, 0);
  // Below the threshold quadratic drag ignores the curl.
  COORD3 tiny;
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0.0000005f, 0, 60, &tiny);
  EXPECT_EQ(tiny.x, straight.x);
}

TEST_F(AimTest, AimAtSpeedFlagsAFarTargetForOneTick) {
  Model(0, 0);
  COORD3 v;
  // 1 tick for 5000 units at speed 200: the table asks 5000.
  int flags = BALL_solveAimAtSpeed({0, 0, 0}, {0, 0, 5000}, 0, 0, 5000, 1000, &v);
  EXPECT_EQ(flags & 2, 0);
  flags = BALL_solveAimAtSpeed({0, 0, 0}, {0, 0, 300}, 0, 0, 305, 1000, &v);
  EXPECT_EQ(BALL_ticksForSpeed(300, 305), 1);
  EXPECT_NE(flags & 2, 0);
  // The vertical limit clips.
  flags = BALL_solveAimAtSpeed({0, 0, 0}, {0, 300, 300}, 0, 0, 10, 2, &v);
  EXPECT_NE(flags & 1, 0);
  EXPECT_EQ(v.y, 2);
}

TEST_F(AimTest, GroundPassOverTheLimitLaunchesAt35) {
  Model(0, 0);
  COORD3 v;
  // 1 tick under the linear roll needs C * d / (1 - R) = d.
  EXPECT_TRUE(BALL_solveGroundPass({0, 0, 0}, {0, 0, 40}, 1, 30, 0, &v));
  EXPECT_FLOAT_EQ(v.z, 35);
  EXPECT_FALSE(BALL_solveGroundPass({0, 0, 0}, {0, 0, 20}, 1, 30, 0, &v));
  EXPECT_NEAR(v.z, 20, 1e-3);
  EXPECT_EQ(v.y, 0);
}

TEST_F(AimTest, LobBelowTheStartIsRaisedFourUnits) {
  COORD3 a, b;
  BALL_solveLobByApex({0, 50, 0}, {0, 0, 1200}, 0, 0, 20, false, 100, 100, &a);
  BALL_solveLobByApex({0, 50, 0}, {0, 0, 1200}, 0, 0, 54, false, 100, 100, &b);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_EQ(BALL_lobTicksByApex({0, 50, 0}, {0, 0, 1200}, 20), BALL_lobTicksByApex({0, 50, 0}, {0, 0, 1200}, 54));
  // A lob over a limit is cut to it (with linear drag the whole launch,
  // with quadratic drag only its horizontal part).
  Model(0, 0);
  EXPECT_TRUE(BALL_solveLobByApex({0, 0, 0}, {0, 0, 3000}, 0, 0, 300, false, 3, 3, &a));
  EXPECT_NEAR(a.x * a.x + a.y * a.y + a.z * a.z, 18, 0.01);
  EXPECT_FALSE(BALL_solveLobByApex({0, 0, 0}, {0, 0, 3000}, 0, 0, 300, false, 300, 300, &b));
  EXPECT_NEAR(a.y / b.y, a.z / b.z, 1e-4);
}

TEST_F(AimTest, LobTicksWithoutCrossingTimesAreTheRiseTime) {
  // The target lies above the apex: no crossing exists.
  float t = BALL_riseTimeToApex(0, 100);
  EXPECT_EQ(BALL_lobTicksByApex({0, 0, 0}, {0, 500, 600}, 100), int(t + 0.5f));
}

// Launches aimed by the solvers must pass where they were asked: the
// forecast, which knows nothing of the solvers, is the judge.
struct AimCase {
  int square, sliding;
};

// With linear drag the pass and curl tables are the tick sums themselves and
// one correction brings every curled launch within 1.6 units. Quadratic drag
// solves the continuous law, which the tick steps overshoot; the correction
// scales the speed by the distance ratio, which the logarithmic distance law
// does not follow exactly, so a small share of the distance is left.
TEST_F(AimTest, AimedLaunchesArriveWithinTheCorrectionTolerance) {
  for (AimCase m : {AimCase{0, 0}, AimCase{1, 1}}) {
    Model(m.square, m.sliding);
    std::mt19937 rng(77 + m.square);
    std::uniform_real_distribution<float> X(-1300, 1300), Z(-2000, 2000), H(0, 100), C(-0.03f, 0.03f);
    std::uniform_int_distribution<int> N(12, 90);
    int checked = 0;
    for (int i = 0; i < 120; ++i) {
      COORD3 from = {X(rng), 0, Z(rng)}, to = {X(rng), H(rng), Z(rng)};
      int n = N(rng);
      float curl = C(rng);
      BALL_placeAt(from, false);
      BALL_launchToTarget(P(0, 5), to, n, curl, 0, 0, false, true);
      // Flights that leave the lines or meet the goal are not free flights.
      if (ball().forecast.eventTicks[FCTICK_GOAL_LINE] >= 0 || ball().forecast.firstContactTick >= 0) continue;
      float allowed = 1.6f + (m.square ? 0.005f * MATH_distanceXZ(from, to) : 0);
      EXPECT_LE(MATH_distanceXZ(At(n), to), allowed) << "model " << m.square << " case " << i << " n " << n;
      ++checked;
    }
    EXPECT_GT(checked, 60) << m.square;
  }
}

TEST_F(AimTest, BackSpinTurnsTheElevationAndKeepsTheSpeed) {
  COORD3 plain, spun;
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0, 0, 60, &plain);
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0, 0.3f, 60, &spun);
  EXPECT_NEAR(MATH_sqrt(plain.y * plain.y + plain.z * plain.z), MATH_sqrt(spun.y * spun.y + spun.z * spun.z), 1e-3);
  EXPECT_LT(spun.y, plain.y);
  Settings::Instance().SetInt("USE_AIR_BACK_SPIN", 0);
  BALL_solveAim({0, 0, 0}, {0, 0, 1500}, 0, 0.3f, 60, &spun);
  EXPECT_EQ(spun.y, plain.y);
}

TEST_F(AimTest, CorrectionTurnsAndScalesOnceWithThirtyTicks) {
  BALL_placeAt({0, 0, 0}, false);
  // Strong back spin lifts the ball off the closed form: the first forecast
  // misses and the launch corrects it.
  BALL_launchToTarget(P(0, 5), {300, 0, 1400}, 70, 0.04f, -0.6f, 0, false, false);
  COORD3 uncorrected = At(70);
  ASSERT_GT(MATH_distanceXZ(uncorrected, {300, 0, 1400}), 1.6f);
  BALL_placeAt({0, 0, 0}, false);
  BALL_launchToTarget(P(0, 5), {300, 0, 1400}, 70, 0.04f, -0.6f, 0, false, true);
  EXPECT_EQ(ball().forecast.length, 30);
  EXPECT_LT(MATH_distanceXZ(At(70), {300, 0, 1400}), MATH_distanceXZ(uncorrected, {300, 0, 1400}));
}

// --- Pretty pass ------------------------------------------------------------------

TEST_F(AimTest, PrettyPassTableRecordsTheStopTickOneRecordOn) {
  const PrettyPassRecord* R = T().prettyPassTable;
  int filled = 0;
  for (int r = 1; r < kPrettyPassRecords; ++r) {
    if (R[r].tick < 0) continue;
    ++filled;
    EXPECT_EQ(R[r].tick, r - 1);
  }
  EXPECT_GT(filled, 100);
  // Each recorded vertical speed stops bouncing at its tick.
  for (int r = 1; r < kPrettyPassRecords; ++r) {
    if (R[r].tick < 0 || (r > 1 && R[r - 1].tick >= 0 && R[r - 1].verticalSpeed == R[r].verticalSpeed)) continue;
    EXPECT_EQ(BALL_prettyPassStopTick(R[r].verticalSpeed, 0, 0, 0, 7), R[r].tick) << r;
  }
}

TEST_F(AimTest, PrettyPassStepThatCannotAdvanceIsRefused) {
  Settings::Instance().SetFloat("PRETTY_PASS_INC_Y_VELOCITY", 0.4f);
  BALL_buildPrettyPassTable();
  PrettyPassRecord reference[kPrettyPassRecords];
  for (int i = 0; i < kPrettyPassRecords; ++i) reference[i] = T().prettyPassTable[i];
  for (float inc : {0.0f, -0.4f}) {
    Settings::Instance().SetFloat("PRETTY_PASS_INC_Y_VELOCITY", inc);
    BALL_buildPrettyPassTable();
    for (int i = 0; i < kPrettyPassRecords; ++i) {
      ASSERT_EQ(T().prettyPassTable[i].tick, reference[i].tick) << inc << " " << i;
      ASSERT_EQ(T().prettyPassTable[i].distance, reference[i].distance) << inc << " " << i;
    }
  }
}

TEST_F(AimTest, EmptyPrettyPassTableGivesSpeedTen) {
  Settings::Instance().SetFloat("PRETTY_PASS_MIN_Y_VELOCITY", 4);
  Settings::Instance().SetFloat("PRETTY_PASS_MAX_Y_VELOCITY", 1);
  BALL_buildPrettyPassTable();
  for (int i = 0; i < kPrettyPassRecords; ++i) ASSERT_EQ(T().prettyPassTable[i].tick, -1) << i;
  BALL_placeAt({0, 0, 0}, false);
  COORD3 v;
  BALL_solvePrettyPass({0, 0, 0}, {0, 0, 1500}, 60, 0, false, &v);
  EXPECT_FLOAT_EQ(MATH_sqrt(v.x * v.x + v.z * v.z), 10);
  EXPECT_EQ(v.y, 0);
}

TEST_F(AimTest, ShortPrettyPassesAreGroundPasses) {
  BALL_placeAt({0, 0, 0}, false);
  COORD3 pretty, ground;
  for (auto c : {std::pair{500.0f, true}, std::pair{1500.0f, false}}) {
    int n = c.second ? 40 : 14;
    BALL_solvePrettyPass({0, 0, 0}, {0, 0, c.first}, n, 0, c.second, &pretty);
    BALL_solveGroundPassFromBall({0, 0, c.first}, n, 0, &ground);
    EXPECT_EQ(pretty.z, ground.z) << c.first;
    EXPECT_EQ(pretty.y, 0);
  }
}

TEST_F(AimTest, PossessionsInTheOwnHalfTurnThePrettyPass) {
  BALL_placeAt({0, 0, 0}, false);
  COORD3 v0, v1;
  BALL_solvePrettyPass({0, 0, 0}, {0, 0, 1500}, 60, 0, false, &v0);
  ball().ownHalfPossessionCount = 9;
  BALL_solvePrettyPass({0, 0, 0}, {0, 0, 1500}, 60, 0, false, &v1);
  EXPECT_NEAR(MATH_atan2Turns(v1.x, v1.z) - MATH_atan2Turns(v0.x, v0.z), 3.0f / 360, 1e-6);
}

// The table scales one reference flight to any distance, which holds where
// horizontal and vertical motion are independent: under linear drag.
TEST_F(AimTest, PrettyPassesArriveWithinEightUnits) {
  Model(0, 0);
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> X(-1200, 1200), Z(-1800, 1800);
  std::uniform_int_distribution<int> N(20, 120);
  int checked = 0;
  for (int i = 0; i < 60; ++i) {
    COORD3 from = {X(rng), 0, Z(rng)}, to = {X(rng), 0, Z(rng)};
    if (MATH_distanceXZ(from, to) < 700) continue;
    int n = N(rng);
    BALL_placeAt(from, false);
    BALL_launchPrettyPass(P(0, 5), to, n, 0, 0, 0, false);
    if (ball().forecast.eventTicks[FCTICK_GOAL_LINE] >= 0 || ball().forecast.firstContactTick >= 0) continue;
    EXPECT_LE(MATH_distanceXZ(At(n), to), 8) << i << " n " << n;
    ++checked;
  }
  EXPECT_GT(checked, 25);
}

TEST_F(AimTest, PrettyPassTicksForSpeedFindsTheRecordOfThatSpeed) {
  const PrettyPassRecord* R = T().prettyPassTable;
  for (int n : {40, 80, 150}) {
    ASSERT_GT(R[n].distance, 0) << n;
    float d = 2000, v = d / (R[n].distance / 28);
    int got = BALL_prettyPassTicksForSpeed(d, v);
    EXPECT_LE(std::fabs(d / (R[got].distance / 28) - v), 0.5f + 1e-3f) << n;
  }
}

// --- Bounce pass and bouncing lob -------------------------------------------------

TEST_F(AimTest, BouncePassLandsOnTheTargetAtItsTickWithoutCurl) {
  BALL_placeAt({0, 0, -1000}, false);
  COORD3 target = {200, 0, 300};
  BALL_launchToTarget(P(0, 5), target, 45, 0.05f, 0, 0, true, false);
  EXPECT_EQ(ball().curl, 0);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  COORD3 p = At(45);
  ASSERT_GT(fc.bounceCount, 0);
  EXPECT_LT(fc.bounceTicks[0], 45);
  EXPECT_LE(MATH_distanceXZ(p, target), 16) << p.x << " " << p.z;
  EXPECT_EQ(ball().redirect.tick, -1);
}

TEST_F(AimTest, BounceSearchesReachTheTargetTime) {
  for (BounceMember m : {BounceMember::DescendingUp, BounceMember::DescendingDown}) {
    float vy = 0;
    if (!BALL_searchBounceSpeed(m, 30, 0, 50, 0, 10, &vy)) continue;
    int ticks = 0;
    ASSERT_TRUE(BALL_timeToDescendAfterBounce(30, 0, vy, 0, 10, &ticks));
    EXPECT_LE(std::abs(ticks - 50), 1) << int(m);
  }
  float vy;
  // A ball on the ground has no rising member.
  EXPECT_FALSE(BALL_searchBounceSpeed(BounceMember::RisingUp, 0, 0, 50, 0, 10, &vy));
  EXPECT_FALSE(BALL_searchBounceSpeed(BounceMember::RisingDown, 0.005f, 0, 50, 0, 10, &vy));
}

TEST_F(AimTest, BouncingLobFailsWithoutABounceAndArrivesAfterOne) {
  COORD3 v;
  float height = -1, speed = 0;
  int bounces = -1;
  // A high kick still in its first flight at tick 20.
  EXPECT_FALSE(BALL_solveBouncingLob({0, 0, 0}, {0, 0, 400}, false, 20, 0, 12, &v, &height, &bounces, &speed));
  EXPECT_EQ(bounces, 0);
  EXPECT_TRUE(BALL_solveBouncingLob({0, 0, 0}, {0, 0, 1200}, false, 120, 0, 6, &v, &height, &bounces, &speed));
  EXPECT_GE(bounces, 1);
  EXPECT_EQ(v.y, 6);
}

TEST_F(AimTest, ArrivalInTimeTakesTheDirectAimWhenItsSpeedFits) {
  COORD3 direct, v;
  BALL_solveAim({0, 0, 0}, {0, 0, 1000}, 0, 0, 60, &direct);
  float s = MATH_sqrt(direct.x * direct.x + direct.z * direct.z);
  EXPECT_TRUE(BALL_solveArrivalInTime({0, 0, 0}, {0, 0, 1000}, 60, 0, s, 0.5f, 100, &v));
  EXPECT_EQ(v.z, direct.z);
}

// --- Launch edges ----------------------------------------------------------------

TEST_F(AimTest, GroundPassHopAndPlainVariants) {
  for (int hop : {0, 1}) {
    BALL_placeAt({0, 0, 0}, false);
    BALL_launchAlongGround(P(0, 5), {0, 0, 800}, 40, 0, hop);
    const BALL_FORECAST_DEF& fc = ball().forecast;
    EXPECT_EQ(fc.launchVelocity.y, hop ? 0.5f : 0.0f);
    EXPECT_EQ(fc.launchBackSpin, hop ? 0.1f : -0.1f);
    EXPECT_EQ(fc.launchCurl, 0);
    EXPECT_EQ(ball().landingPoint.z, 800);
  }
}

TEST_F(AimTest, TinyVerticalSpeedOnTheGroundIsAPureRoll) {
  // The ground threshold is 0.1 (0.001 with sliding friction): up to it a
  // launch from the ground rolls, just above it the ball leaves the ground.
  for (int sliding : {0, 1}) {
    Model(1, sliding);
    const float threshold = sliding ? 0.001f : 0.1f;
    for (float vy : {threshold, threshold / 2, threshold * 1.001f, -threshold}) {
      BALL_placeAt({0, 0, 0}, false);
      BALL_launchWithVerticalSpeed(P(0, 5), vy, {0, 0, 600}, 50, 0, 0, 0.05f);
      const bool rolls = std::fabs(vy) <= threshold;
      EXPECT_EQ(ball().forecast.launchVelocity.y == 0, rolls) << "sliding " << sliding << ", " << vy;
      EXPECT_GT(ball().forecast.launchVelocity.z, 0) << vy;
    }
  }
  BALL_placeAt({0, 0, 0}, false);
  BALL_launchWithVerticalSpeed(P(0, 5), 4, {0, 0, 1200}, 50, 0, 0, 0.05f);
  EXPECT_EQ(ball().forecast.launchVelocity.y, 4);
  // Within its tolerance the launch covers the distance in the ticks.
  EXPECT_NEAR(MATH_distanceXZ({0, 0, 0}, At(50)) / 1200, 1, 0.06);
}

}  // namespace
