// The passing system: the set-up, the origin, the kick effects, the context
// errors (their distributions checked against GSL's binomial and normal
// CDFs), the one-two and clearance targets and the team AI's services.
#include <gsl/gsl_cdf.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/platform/settings/hashtable.h"
#include "engine/sim/ball/kicksystest.h"
#include "engine/sim/players/aimath.h"

namespace {

// Checks the passing record and the free PASS_ and PLAYER_ functions in a sandbox world, with the
// passer and the ball starting at the origin. Most tests set fields on the sandbox players, call
// Setup so that the record picks them up, then call one method and compare its outputs. The order
// matters: a field that Setup copies has to be changed before it, and a record field that Setup
// overwrites has to be changed after it. Tests of random behaviour seed SSRand first, then either
// replay the same draws for an exact comparison or gather thousands of results and test their
// distribution.
class PassSystem : public KickSysTest {
 protected:
  void SetUp() override {
    KickSysTest::SetUp();
    passer = shooter;
    passer->position = {0, 0, 0};
    BALL_placeAt({0, 0, 0}, false);
  }
  // The two-sided binomial p-value of k successes in n draws at p.
  static double BinomialP(unsigned k, double p, unsigned n) {
    double lo = gsl_cdf_binomial_P(k, p, n);
    // The upper tail is P(X >= k), which is Q at k - 1. Since k is unsigned, k = 0 would wrap
    // round, and its upper tail is the whole distribution anyway.
    double hi = k == 0 ? 1.0 : gsl_cdf_binomial_Q(k - 1, p, n);
    // Doubling the smaller tail can pass 1 when k is near the middle, hence the cap.
    return std::min(1.0, 2 * std::min(lo, hi));
  }
  Player* passer = nullptr;
};

TEST_F(PassSystem, DirectionFromTheStickUnlessASetPiece) {
  struct Case {
    int type;
    bool pad;
    float a;
    int b;
    bool flaggedDribble;
    float expect;
  };
  // The first row meets the conditions for taking the stick's 0.3. Each later row breaks one of
  // them (type, pad.a, pad.b, flagged dribble, no pad) and must keep the 0.1 given to Setup.
  const Case cases[] = {
      {PASS_GROUND, true, 0, 10, false, 0.3f},   {PASS_SET_PIECE, true, 0, 10, false, 0.1f},
      {PASS_GROUND, true, 0.5f, 10, false, 0.1f}, {PASS_GROUND, true, 0, 25, false, 0.1f},
      {PASS_GROUND, true, 0, 10, true, 0.1f},    {PASS_GROUND, false, 0, 10, false, 0.1f},
  };
  for (const Case& c : cases) {
    passer->hasPad = c.pad;
    passer->pad = {c.a, c.b, 0.3f};
    passer->flaggedDribble = c.flaggedDribble;
    Pass().Setup(c.type, passer, 0.1f, 0.5f);
    EXPECT_EQ(Pass().direction, c.expect) << c.type << " " << c.a << " " << c.b << " " << c.flaggedDribble;
  }
}

TEST_F(PassSystem, OriginByTheTouchPending) {
  sandbox.world.hasNextTouch = true;
  sandbox.world.nextTouch = {40, 200, 50};
  // The ball, the next touch and the passer stand at three different points, so the origin found
  // tells which source was used. The touch height of 200 also shows the cap at 80.
  BALL_placeAt({10, 0, 10}, false);
  struct Case {
    int task, touch;
    bool nextTouch;
    COORD3 expect;
  };
  const Case cases[] = {
      {26, 0, true, {40, 80, 50}},  // no touch pending: the next touch, at most 80 high
      {26, 0, false, {10, 0, 10}},  // no claim: the ball
      {27, 3, true, {0, 0, 0}},     // a touch pending: the passer
      {5, 0, true, {0, 0, 0}},      // other tasks: the passer
  };
  for (const Case& c : cases) {
    passer->task = c.task;
    passer->touchValue = c.touch;
    sandbox.world.hasNextTouch = c.nextTouch;
    Pass().Setup(PASS_GROUND, passer, 0, 0.5f);
    EXPECT_EQ(Pass().origin.x, c.expect.x) << c.task << c.nextTouch;
    EXPECT_EQ(Pass().origin.y, c.expect.y) << c.task << c.nextTouch;
    EXPECT_EQ(Pass().origin.z, c.expect.z) << c.task << c.nextTouch;
  }
}

TEST_F(PassSystem, OneTimerEffectDelaysATurnedPass) {
  passer->hasPad = true;
  // These pad values keep the stick from steering the pass, while hasPad still lets
  // ApplyKickEffects run.
  passer->pad = {1, 30, 0};
  passer->facing = 0;
  passer->attributes[11] = 0.5f;  // a gap of 0.5: r in [0, 1 + 2]
  SSRand::Seed(31);
  for (int i = 0; i < 20; ++i) {
    // A ground speed of 12 passes the one-timer's threshold of 10. The velocity and heading are
    // set again in each round so that every pass starts from the same ball.
    ball().velocity = {0, 0, 12};
    ball().travelHeading = 0;
    Pass().Setup(PASS_GROUND, passer, 0.5f, 0.5f);
    int ticks = 50;
    float first = 0, second = 0;
    Record();
    // The target lies straight behind a passer facing 0, so the turn is half a turn and adds 12 *
    // 0.5 = 6 ticks. The ball travels along his facing, which adds the full 4.
    Pass().ApplyKickEffects({0, 0, -600}, &ticks, &first, &second, 0);
    SSRand::SetTrace(nullptr);
    ASSERT_EQ(log.values.size(), 1u);
    // The single recorded draw modulo 4 gives the random part, 0 to 3, because the range is 0 to 1
    // + int(2.5) inclusive. A draw leaving remainder 2 makes 50 + 6 + 2 + 4 = 62.
    EXPECT_EQ(ticks, 50 + 6 + int(log.values[0] % 4) + 4) << i;
    // Runs once per set-up.
    Pass().ApplyKickEffects({0, 0, -600}, &ticks, &first, &second, 0);
    EXPECT_EQ(ticks, 50 + 6 + int(log.values[0] % 4) + 4) << i;
  }
}

TEST_F(PassSystem, CrossEffectRange) {
  passer->hasPad = true;
  SSRand::Seed(31);
  for (int i = 0; i < 300; ++i) {
    Pass().Setup(PASS_CROSS, passer, 0, 0.5f);
    int ticks = 40;
    // Both outputs start at 5, outside the range checked for first, so a call that left it unset
    // would fail.
    float first = 5, second = 5;
    Pass().ApplyKickEffects({0, 0, 900}, &ticks, &first, &second, 0);
    EXPECT_GE(first, -0.2f);
    EXPECT_LE(first, 1.0f);
  }
}

TEST_F(PassSystem, GroundPassErrorGoesToTheNegativeSide95In100) {
  Pass().Setup(PASS_GROUND, passer, 0, 0.5f);
  const unsigned n = 4000;
  unsigned positive = 0;
  SSRand::Seed(99);
  for (unsigned i = 0; i < n; ++i) {
    PassContextErrorOutputData out{};
    // Turned a quarter away from his facing: the direction input is > 0.
    Pass().GROUNDPASS_calcContextError({0.7f, {600, 0, 0}}, &out);
    ASSERT_NE(out.direction, 0);
    positive += out.direction > 0;
  }
  // A draw below 0.05 (3277 of the 65536 values) gives the positive side.
  EXPECT_GT(BinomialP(positive, 3277.0 / 65536, n), 1e-3) << positive;
  EXPECT_LT(BinomialP(positive, 0.1, n), 1e-6);
}

TEST_F(PassSystem, SlowLoftedPasserKeepsTheMovementSideAtAThird) {
  // Setup copies the speed and movement direction into the record, so both are set before it.
  passer->animSpeed = 3;
  passer->moveDirection = 0.2f;
  Pass().Setup(PASS_LOB, passer, 0, 0.5f);
  const unsigned n = 4000;
  unsigned kept = 0;
  SSRand::Seed(7);
  for (unsigned i = 0; i < n; ++i) {
    PassContextErrorOutputData out{};
    Pass().LOBPASS_calcContextError({0.5f, {0, 0, 1500}}, &out);
    kept += out.followsMovement;
    // The movement heading of 0.2 is on the positive side of a pass along 0, so following the
    // movement has to show as a positive error and not following it as a negative one or none.
    EXPECT_EQ(out.direction > 0, out.followsMovement == 1);
  }
  // 43254 of 65536 is 0.66, which leaves 0.34 for keeping the side, about 1360 of 4000. An even
  // split would give about 2000, and the next check rejects it.
  EXPECT_GT(BinomialP(kept, 1 - 43254.0 / 65536, n), 1e-3) << kept;
  EXPECT_LT(BinomialP(kept, 0.5, n), 1e-6);
}

TEST_F(PassSystem, GaussianDrawsAreNormal) {
  const int n = 5000;
  const float m = 1.5f, s = 0.3f;
  std::vector<double> x(n);
  SSRand::Seed(2024);
  double sum = 0;
  // The assignment inside the sum stores the draw and adds it in one step.
  for (int i = 0; i < n; ++i) sum += x[i] = AIMATH_gaussianRandNum(m, s, nullptr);
  std::sort(x.begin(), x.end());
  double d = 0, var = 0, mean = sum / n;
  for (int i = 0; i < n; ++i) {
    // GSL's normal CDF has mean zero, so m is subtracted first.
    double f = gsl_cdf_gaussian_P(x[i] - m, s);
    // The empirical CDF jumps from i/n to (i + 1)/n at each sorted value, so the gap to the normal
    // CDF is measured on both sides of the jump.
    d = std::max({d, f - double(i) / n, double(i + 1) / n - f});
    var += (x[i] - mean) * (x[i] - mean);
  }
  // Kolmogorov-Smirnov at the 0.1% level.
  EXPECT_LT(d, 1.95 / std::sqrt(double(n)));
  // Four standard errors are 4 * 0.3 / sqrt(5000), about 0.017.
  EXPECT_NEAR(mean, m, 4 * s / std::sqrt(double(n)));
  EXPECT_NEAR(std::sqrt(var / (n - 1)), s, 0.02);
}

TEST_F(PassSystem, LoftedFootedness) {
  // Turned a quarter away from his facing and running fast: no side draw.
  passer->animSpeed = 8;
  passer->facing = 0.3f;
  passer->moveDirection = 0.2f;
  struct Case {
    bool left;
    float ballHeading;  // from the passer; the pass goes along 0
    float weakFoot;
    int draws;
  };
  const Case cases[] = {
      {true, 0.25f, 0.01f, 0},   // octant 6 (his left): the stronger foot
      {true, -0.25f, 0.01f, 2},  // octant 2: the weaker foot
      {true, -0.25f, 0.04f, 2},  // weak foot rated fully: drawn, no effect
      {false, -0.25f, 0.01f, 0},
  };
  // Filled by the right-footed row, the last one, and used after the loop as the error without a
  // foot factor.
  float plain = 0;
  for (const Case& c : cases) {
    passer->leftFooted = c.left;
    passer->attributes[36] = c.weakFoot;
    COORD3 b = kicksys::Offset(passer->position, c.ballHeading, 20);
    BALL_placeAt(b, false);
    Pass().Setup(PASS_LOB, passer, 0, 0.5f);
    // Pins the origin to the passer whatever SetOrigin took, so that the pass heading stays 0.
    Pass().origin = passer->position;
    SSRand::Seed(5);
    // Draws are counted as a difference, so the check doesn't depend on what the counter held
    // before.
    int before = SSRand::DrawCount();
    PassContextErrorOutputData out{};
    Pass().LOBPASS_calcContextError({0.3f, {0, 0, 1500}}, &out);
    EXPECT_EQ(SSRand::DrawCount() - before, c.draws) << c.left << " " << c.ballHeading << " " << c.weakFoot;
    if (!c.left) plain = out.direction;
    if (c.left && c.draws == 2 && c.weakFoot < 0.04f) {
      EXPECT_GT(MATH_abs(out.direction), 0);
    }
  }
  // The right-footed pass (no factor) equals the left-footed one with a
  // fully rated weak foot.
  passer->leftFooted = true;
  passer->attributes[36] = 0.04f;
  BALL_placeAt(kicksys::Offset(passer->position, -0.25f, 20), false);
  Pass().Setup(PASS_LOB, passer, 0, 0.5f);
  // The same seed before each of the two calls below gives them the same draws, so a difference in
  // direction comes from the weak foot rating alone.
  SSRand::Seed(5);
  PassContextErrorOutputData full{};
  Pass().LOBPASS_calcContextError({0.3f, {0, 0, 1500}}, &full);
  EXPECT_NEAR(full.direction, plain, 1e-6f);
  // The rating changes without a new Setup, so the last expectation holds only if the error
  // calculation reads this attribute when it is called and not from the record.
  passer->attributes[36] = 0.0f;
  SSRand::Seed(5);
  PassContextErrorOutputData weak{};
  Pass().LOBPASS_calcContextError({0.3f, {0, 0, 1500}}, &weak);
  EXPECT_GT(MATH_abs(weak.direction), MATH_abs(plain));
}

TEST_F(PassSystem, FullPowerLoftGainsTheModifier) {
  Settings::Instance().SetFloat("PARVEL/PASSACCURACY_MODIFIER_WHEN_MAXPOWER", 0.3f);
  passer->animSpeed = 8;
  passer->facing = 0.3f;
  // Exactly full power gets the modifier and 0.99 must not. With it, skill 0.4 becomes 0.7, still
  // below the clamp at 1.
  for (float power : {1.0f, 0.99f}) {
    Pass().Setup(PASS_LOB, passer, 0, power);
    SSRand::Seed(11);
    PassContextErrorOutputData entry{};
    Pass().LobEntry({0.4f, {0, 0, 1500}}, &entry);
    SSRand::Seed(11);
    PassContextErrorOutputData direct{};
    // The sum is done in float, as in LobEntry, because the results are compared for exact
    // equality.
    const float raised = 0.4f + 0.3f;
    Pass().LOBPASS_calcContextError({power == 1.0f ? raised : 0.4f, {0, 0, 1500}}, &direct);
    EXPECT_EQ(entry.direction, direct.direction) << power;
    EXPECT_EQ(entry.loft, direct.loft) << power;
  }
}

TEST_F(PassSystem, LoftedErrorBeyondAQuarterOfAnEighthSpinsAgainstTheMovement) {
  passer->animSpeed = 8;
  passer->facing = 0.3f;
  passer->moveDirection = 0.05f;
  BALL_placeAt({0, 0, 20}, false);
  int wide = 0;
  SSRand::Seed(31);
  for (int i = 0; i < 400; ++i) {
    Pass().Setup(PASS_LOB, passer, 0, 0.5f);
    passer->attributes[8] = 0;
    COORD3 P = {0, 0, 1500};
    float loft = 0, side = 0, top = 0;
    Pass().LOBPASS_applyContextError(&P, &loft, &side, &top, false);
    // A target that ends on the origin has no heading to measure, so that round is skipped.
    if (MATH_distanceXZ(Pass().origin, P) < 1) continue;
    // The target was straight ahead at heading 0, so its new heading is itself the error.
    float e = MATH_wrapTurns(MATH_atan2Turns(P.x, P.z) - 0);
    // The ball lies straight ahead, so the wrapped angle is 0, which isn't above 0, and s is -1 in
    // every round.
    float s = MATH_wrapTurns(0 - MATH_atan2Turns(0, 20)) > 0 ? 1.0f : -1.0f;
    EXPECT_LE(MATH_abs(e), 0.1125f + 1e-5f);
    if (MATH_abs(e) > 0.0625f) {
      ++wide;
      // Past 1/16 turn the side spin has a fixed size, here +0.035 because s is -1.
      EXPECT_FLOAT_EQ(side, -0.035f * s) << i;
    } else if (MATH_abs(e) <= 0.046875f) {
      // Small errors fade the spin in a straight line, from 0.035 at no error to 0 at 0.046875. An
      // error of 0.0234375 gives half, 0.0175. Errors between 0.046875 and 0.0625 aren't checked.
      EXPECT_NEAR(side, 0.035f * (1 - MATH_abs(e) / 0.046875f) * s, 1e-5f) << i;
    }
  }
  // Without one wide error in the 400 rounds, the fixed-spin branch would pass untested.
  EXPECT_GT(wide, 0);
}

TEST_F(PassSystem, OneTwoWithoutARunnerGoes960Along) {
  Pass().Setup(PASS_ONE_TWO, passer, 0.1f, 0.5f);
  COORD3 t;
  int ticks = 0;
  Pass().ComputeOneTwoTarget(&t, &ticks);
  // With no runner the target falls back to a fixed 960 units along the pass direction given to
  // Setup.
  EXPECT_NEAR(MATH_distanceXZ(passer->position, t), 960, 0.05f);
  EXPECT_NEAR(MATH_atan2Turns(t.x, t.z), 0.1f, 1e-5f);
  EXPECT_GT(ticks, 0);
}

TEST_F(PassSystem, LaneCorrection) {
  struct Case {
    int type;
    COORD3 point;
    float expectDistance, expectHeading;
  };
  // The pass direction is 0 and the target direction 0.1.
  const Case cases[] = {
      {PASS_THROUGH, {0, 0, 100}, 192, 0},           // too near: pushed out
      {PASS_THROUGH, {800, 0, -100}, 720, 0.1f},     // over 85 degrees off
      {PASS_LOB_THROUGH, {800, 0, -100}, 1280, 0.1f},
      {PASS_GROUND, {800, 0, -100}, 480, 0.1f},
      {PASS_THROUGH, {700, 0, 700}, 989.95f, 0.125f},  // 45 degrees: kept
  };
  for (const Case& c : cases) {
    Pass().Setup(c.type, passer, 0, 0.5f);
    // Set after Setup, which zeroes targetDirection.
    Pass().targetDirection = 0.1f;
    COORD3 p = c.point;
    // The point (800, -100) lies about 97 degrees off the pass direction, so it is replaced by one
    // along the target direction at a length that depends on the type. The last row, at 45
    // degrees, keeps its distance of 700 * sqrt(2).
    Pass().CorrectLane(&p);
    EXPECT_NEAR(MATH_distanceXZ(passer->position, p), c.expectDistance, 0.05f) << c.type;
    EXPECT_NEAR(MATH_atan2Turns(p.x, p.z), c.expectHeading, 1e-5f) << c.type;
  }
}

TEST_F(PassSystem, ClearanceHeadings) {
  Player* opp = P(1, 9);
  struct Case {
    float speed, facing;
    bool threatened;
    float maxTurn;
  };
  const Case cases[] = {{8, 0.1f, false, 0.0208334f}, {8, 0.23f, true, 0.236112f}, {0, 0.45f, false, 0.5f}};
  // In turns, 0.0208334 is 7.5 degrees, the limit when running unthreatened, and 0.236112 is 85
  // degrees, the limit under threat. For the standing passer 0.5 accepts any heading, since a
  // wrapped angle can't exceed half a turn.
  for (const Case& c : cases) {
    passer->position = {0, 0, -L + 400};
    BALL_placeAt(passer->position, false);
    passer->animSpeed = c.speed;
    passer->facing = c.facing;
    // An opponent 100 units to the side counts as a threat; the one far upfield doesn't.
    opp->position = c.threatened ? COORD3{100, 0, -L + 400} : COORD3{1500, 0, 1500};
    Pass().Setup(PASS_CLEARANCE, passer, 0, 0);
    EXPECT_EQ(PASS_isClearerThreatened(passer), c.threatened);
    COORD3 t;
    int ticks = 0;
    Pass().ComputeClearanceTarget(&t, &ticks);
    float a = MATH_atan2Turns(t.x - passer->position.x, t.z - passer->position.z);
    EXPECT_LE(MATH_absWrappedTurns(a - c.facing), c.maxTurn) << c.speed << " " << c.facing;
    EXPECT_EQ(t.y, 0);
    EXPECT_GT(ticks, 0);
  }
  // Back to his own goal, close to it: a heading between the posts is
  // turned past the nearer one.
  passer->position = {0, 0, -L + 20};
  BALL_placeAt(passer->position, false);
  passer->animSpeed = 8;
  passer->facing = 0.5f;
  opp->position = {60, 0, -L + 20};
  Pass().Setup(PASS_CLEARANCE, passer, 0, 0);
  // The expected heading below holds for the threatened branch, so the test stops here if that
  // isn't taken.
  ASSERT_TRUE(PASS_isClearerThreatened(passer));
  COORD3 t;
  int ticks = 0;
  Pass().ComputeClearanceTarget(&t, &ticks);
  const COORD3& at = passer->position;
  float a = MATH_atan2Turns(t.x - at.x, t.z - at.z);
  // The headings from the passer to the two posts bound the window that a clearance must stay out
  // of. The goal line is 20 units behind him, so the window is wide.
  float hA = MATH_atan2Turns(kicksys::kPostX, -L - at.z), hB = MATH_atan2Turns(-kicksys::kPostX, -L - at.z);
  // The tenth step down from the goal heading comes within the window.
  const float stepped = -10 * 0.0277778f;
  ASSERT_TRUE(AIMATH_isAngleBetween(stepped, hA, hB));
  EXPECT_FALSE(AIMATH_isAngleBetween(a, hA, hB)) << a;
  // The blocked heading is turned towards the nearer post by 1.1 times the angle to it, ending a
  // tenth of that angle outside the goal.
  EXPECT_NEAR(a, stepped + 1.1f * MATH_wrapTurns(hB - stepped), 1e-4f);
}

TEST_F(PassSystem, PassSpinBySideAndLength) {
  passer->facing = 0;
  SSRand::Seed(4);
  struct Case {
    COORD3 target;
    bool longPass;
  };
  // The first two targets are about 1432 units away, under the 1692 where top spin turns negative;
  // the third, at about 2110, is beyond it.
  const Case cases[] = {{{300, 0, 1400}, false}, {{-300, 0, 1400}, false}, {{200, 0, 2100}, true}};
  for (const Case& c : cases) {
    Pass().Setup(PASS_GROUND, passer, 0, 0.5f);
    // ComputePassSpin reads the target from the record, so it is written there directly.
    Pass().target = c.target;
    float side = 0, top = 0;
    Pass().ComputePassSpin(&side, &top);
    float h = MATH_atan2Turns(c.target.x, c.target.z);
    float g = std::min(std::max(std::sqrt(c.target.x * c.target.x + c.target.z * c.target.z), 288.0f), 2160.0f);
    float t = (g - 288) / (2160 - 288) * 0.025f;
    float cturn = std::min(std::fabs(h), 0.0625f);
    // For the first target t is about 0.0153, and a turn of 0.0336 scales it by 0.769, giving
    // 0.0117. Its mirror image gives the same size with the opposite sign.
    EXPECT_NEAR(side, (0 < h ? 1 : -1) * t * (0.5f + 0.5f * cturn / 0.0625f), 1e-6f) << c.target.x;
    // The sign is safe to check on a random draw: the mean of 0.015 is five deviations of 0.003
    // away from zero.
    if (c.longPass) {
      EXPECT_LT(top, 0);
    } else {
      EXPECT_GT(top, 0);
    }
  }
}

TEST_F(PassSystem, SetPieceReceiverWithoutTheShortPass) {
  struct Case {
    int task, kind;
    float power;
    int second;
  };
  // The first row alone has set piece task 35, kind 3 and a power under the default barrier of
  // 0.5. Each other row breaks one condition and expects 1.
  const Case cases[] = {{35, 3, 0.3f, 0}, {35, 3, 0.6f, 1}, {35, 2, 0.3f, 1}, {26, 3, 0.3f, 1}};
  for (const Case& c : cases) {
    passer->task = c.task;
    passer->taskDataKind = c.kind;
    Pass().Setup(PASS_SET_PIECE, passer, 0, c.power);
    Pass().FindReceiver(nullptr);
    EXPECT_EQ(sandbox.world.lastPickFirst, 1);
    EXPECT_EQ(sandbox.world.lastPickSecond, c.second) << c.task << " " << c.kind << " " << c.power;
  }
}

TEST_F(PassSystem, NearestPlayers) {
  // The rest of the team is moved over 4200 units away, so just the two players placed next can be
  // nearest.
  for (Player& p : sandbox.players.players[1]) p.position = {3000, 0, 3000};
  P(1, 3)->position = {100, 0, 0};
  P(1, 6)->position = {-100, 0, 0};
  EXPECT_EQ(PASS_findNearestPlayerIndex(1, {0, 0, 0}), 3);  // equal distances: the lower index
  EXPECT_EQ(PASS_findNearestPlayerIndexExcept(1, {0, 0, 0}, 3), 6);
  EXPECT_EQ(PASS_findNearestPlayer(1, {0, 0, 0}), P(1, 3));
  EXPECT_EQ(PASS_findNearestPlayerExcept(1, {0, 0, 0}, 3), P(1, 6));
  for (Player& p : sandbox.players.players[1]) p.position = {0, 0, 7000};
  EXPECT_EQ(PASS_findNearestPlayerIndex(1, {0, 0, 0}), -1);  // 49,000,000 and more are ignored
  EXPECT_EQ(PASS_findNearestPlayer(1, {0, 0, 0}), nullptr);
}

TEST_F(PassSystem, PitchMarginAndBehind) {
  const PitchConstants& k = PITCH_constants();
  // The margin is 48 units inside the lines, and a point exactly on it still counts as on the
  // pitch.
  EXPECT_FALSE(PASS_isOffPitchPoint({k.halfWidth - 48, 0, 0}));
  EXPECT_TRUE(PASS_isOffPitchPoint({k.halfWidth - 47.9f, 0, 0}));
  EXPECT_FALSE(PASS_isOffPitchPoint({0, 0, -(k.halfLength - 48)}));
  EXPECT_TRUE(PASS_isOffPitchPoint({0, 0, k.halfLength - 47}));
  Pass().Setup(PASS_GROUND, passer, 0, 0.5f);
  // Side 0 defends -z.
  EXPECT_FALSE(Pass().IsNotBehind({0, 0, -10}, {0, 0, 0}));
  EXPECT_TRUE(Pass().IsNotBehind({0, 0, 10}, {0, 0, 0}));
  // Points level with each other count as not behind, whatever their x.
  EXPECT_TRUE(Pass().IsNotBehind({50, 0, 0}, {0, 0, 0}));
}

TEST_F(PassSystem, BusyForAPass) {
  struct Case {
    int task;
    float remaining;
    bool busy;
  };
  // Rows come in three groups: tasks busy even with no animation time left, tasks busy above a
  // limit (30 ticks for 6, 8 ticks for 28), and tasks that aren't busy however long remains, such
  // as 5 at 500.
  const Case cases[] = {{7, 0, true},   {27, 0, true},  {32, 0, true},  {34, 0, true}, {37, 0, true},
                        {6, 31, true},  {6, 30, false}, {28, 9, true},  {28, 8, false}, {33, 9, true},
                        {5, 500, false}, {26, 0, false}};
  Player* p = P(0, 4);
  p->hasAnim = true;
  for (const Case& c : cases) {
    p->task = c.task;
    p->anim.remaining = c.remaining;
    EXPECT_EQ(PLAYER_isBusyForPass(p), c.busy) << c.task << " " << c.remaining;
  }
  // A remaining time of 1000 is reported as 0, the same as having no animation.
  p->anim.remaining = 1000;
  EXPECT_EQ(PLAYER_getRemainingAnimTicks(p), 0);
  p->hasAnim = false;
  EXPECT_EQ(PLAYER_getRemainingAnimTicks(p), 0);
}

TEST_F(PassSystem, DisplacementAhead) {
  Player* p = P(0, 4);
  p->position = {0, 0, 0};
  p->animSpeed = 4;
  p->moveDirection = 0.25f;
  p->hasAnim = true;
  // The animation covers 60 units in its last 20 ticks and ends at speed 3. The expected heading
  // of 0.15 is the sum of its 0.1 and 0.05.
  p->anim = AnimMotionInfo{HASHTABLE_hash("CannedSequenceInstance", 5381), 20, 0.1f, 60, 0.05f, true, 3, 9};
  struct Case {
    float ticks;
    bool decelerate;
    float distance, heading;
  };
  // At 30 ticks, 10 remain after the animation: at speed 3 they add 30 and make 90. When
  // decelerating they add 1.5 * 9 + 30, which makes 103.5.
  const Case cases[] = {
      {20, false, 60, 0.15f},                   // nothing after the end
      {30, false, 90, 0.15f},                   // 10 ticks at the end speed
      {30, true, 60 + 1.5f * 9 + 30, 0.15f},    // decelerating
  };
  for (const Case& c : cases) {
    COORD3 point;
    float distance = 0, heading = 0;
    DisplacementQuery q{p, 0, c.ticks, c.decelerate, &point, &distance, &heading};
    PLAYER_predictDisplacement(&q);
    EXPECT_NEAR(distance, c.distance, 1e-4f) << c.ticks;
    EXPECT_NEAR(heading, c.heading, 1e-6f) << c.ticks;
    EXPECT_NEAR(MATH_distanceXZ(point, p->position), c.distance, 1e-3f);
  }
  p->hasAnim = false;
  float distance = 0, heading = 0;
  DisplacementQuery q{p, 0, 10, false, nullptr, &distance, &heading};
  PLAYER_predictDisplacement(&q);
  // Without an animation the current speed carries on: 4 * 10 ticks = 40, along the movement
  // direction.
  EXPECT_EQ(distance, 40);
  EXPECT_EQ(heading, 0.25f);
}

TEST_F(PassSystem, ScoreWithoutOpponents) {
  // A receiver in the passer's own third: 0.6 i + 0.25 z + 0.15 x.
  passer->position = {0, 0, -L + 300};
  Pass().Setup(PASS_GROUND, passer, 0, 0.5f);
  Player* opp = P(1, 5);
  opp->position = {0, 0, -L + 700};  // in the lane
  const COORD3 R = {0, 0, -L + 1200}, target = {0, 0, -L + 1300};
  // The target is 100 units past the receiver, so z is about 0.139 and the score without the
  // opponent term is about 0.185.
  float z = 100.0f / 720, x = 1;
  EXPECT_NEAR(Pass().ScorePassTarget(target, R, true), 0.25f * z + 0.15f * x, 1e-6f);
  float with = Pass().ScorePassTarget(target, R, false);
  // An opponent in the lane must cost part of the 0.6 term, but can't take the score below the
  // other two terms.
  EXPECT_LT(with, 0.6f + 0.25f * z + 0.15f * x - 1e-3f);
  EXPECT_GE(with, 0.25f * z + 0.15f * x - 1e-6f);
}

TEST_F(PassSystem, InterceptDistance) {
  for (Player& p : sandbox.players.players[1]) p.position = {3000, 0, 3000};
  P(1, 4)->position = {60, 0, 400};   // 60 off the line, nearer than its end
  P(1, 5)->position = {0, 0, 1200};   // beyond the end
  EXPECT_NEAR(PASS_getInterceptDistance({0, 0, 0}, {0, 0, 1000}, 1), 60, 1e-3f);
  // The player is now about 56 degrees off the line and no longer counts. With nobody left the
  // result is 0.
  P(1, 4)->position = {600, 0, 400};  // over 40 degrees off
  EXPECT_EQ(PASS_getInterceptDistance({0, 0, 0}, {0, 0, 1000}, 1), 0);
}

TEST_F(PassSystem, DistanceFractions) {
  EXPECT_EQ(PASS_getLobDistanceFraction(100), 0);
  // 1920 is halfway between 480 and 3360. The ground cross runs from 480 to 2880 and the high one
  // from 960, which puts their midpoints at 1680 and 1920.
  EXPECT_NEAR(PASS_getLobDistanceFraction(1920), 0.5f, 1e-6f);
  EXPECT_EQ(PASS_getLobDistanceFraction(4000), 1);
  EXPECT_NEAR(PASS_getCrossDistanceFraction(1680, true), 0.5f, 1e-6f);
  EXPECT_NEAR(PASS_getCrossDistanceFraction(1920, false), 0.5f, 1e-6f);
}

// Two opponents ahead: every open-space point lies on one of their lanes
// (the perpendicular bisectors of the owner and each of them) or on the
// pitch's edge, and none lies behind the owner.
TEST_F(PassSystem, OpenSpaceLiesOnTheLanes) {
  for (Player& p : sandbox.players.players[1]) p.position = {0, 0, 40000};
  Player* owner = P(0, 8);
  owner->position = {0, 0, -400};
  Player* a = P(1, 6);
  Player* b = P(1, 7);
  a->position = {-300, 0, 800};
  b->position = {300, 0, 800};
  COORD3 points[kOpenSpaceMax];
  int count = 0;
  PASS_findOpenSpace(owner, false, points, &count);
  ASSERT_GT(count, 0);
  const PitchConstants& k = PITCH_constants();
  bool crossing = false;
  for (int i = 0; i < count; ++i) {
    const COORD3& p = points[i];
    float o = MATH_distanceXZ(p, owner->position);
    // A point on a lane is equally far from the owner and that opponent, so the difference is near
    // 0.
    float da = MATH_abs(o - MATH_distanceXZ(p, a->position)), db = MATH_abs(o - MATH_distanceXZ(p, b->position));
    bool edge = MATH_abs(p.x) >= k.halfWidth - 1 || MATH_abs(p.z) >= k.halfLength - 1;
    EXPECT_TRUE(da < 1 || db < 1 || edge) << i << ": " << p.x << " " << p.z;
    EXPECT_GE(p.z, owner->position.z) << i;
    // At least one point has to lie on both lanes at once. Here they cross at (0, 237.5), 637.5
    // units from all three players.
    crossing |= da < 1 && db < 1;
  }
  EXPECT_TRUE(crossing);
  // Opponents all nearer than the reach give no lane and no point.
  for (Player& p : sandbox.players.players[1]) p.position = {100, 0, -390};
  EXPECT_EQ(PASS_findOpenSpace(owner, false, points, &count), 0);
  EXPECT_EQ(count, 0);
}

}  // namespace
