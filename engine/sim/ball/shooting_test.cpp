// The shooting system: the attribute reading, the one-timer header, the aim
// point and ideal velocity, the error model's limits, headers, the strike's
// draws and launch, and the small services.
#include <cmath>

#include "engine/sim/ball/kicksystest.h"
#include "engine/sim/players/simfloat.h"

namespace {

using ShotSystem = KickSysTest;

TEST_F(ShotSystem, AttributesByPowerFootAndDistance) {
  Settings::Instance().SetFloat("PARVEL/SHOTACCURACY_MODIFIER_WHEN_MAXPOWER", 0.1f);
  struct Case {
    float power;
    float weakFootAttr;
    bool weakFoot;
    float accuracy, shotPower, composure;
  };
  // Finishing 0.8, long shots 0.5, shot power 0.9; the target is within
  // finishing range.
  const Case cases[] = {
      {1.0f, 0.04f, false, 0.9f, 0.9f, 0.9f},     // full power: the PARVEL modifier
      {0.99f, 0.04f, false, 0.8f, 0.9f, 0.8f},    // just below: none
      {0.5f, 0.0f, true, 0.24f, 0.45f, 0.4f},     // weakest foot: 30%, 50%, 50%
      {0.5f, 0.04f, true, 0.8f, 0.9f, 0.8f},      // weak foot rated fully: no loss
  };
  shooter->attributes[13] = 0.8f;
  shooter->attributes[33] = 0.5f;
  shooter->attributes[14] = 0.9f;
  BALL_placeAt({0, 0, L - 250}, false);
  shooter->position = {0, 0, L - 262};
  for (const Case& c : cases) {
    shooter->attributes[36] = c.weakFootAttr;
    ShootingSys& s = Shot();
    s.Reset();
    s.weakFoot = c.weakFoot;
    s.Setup(shooter, 0, false, false);
    s.Prepare(0, c.power, false, false);
    // The expected accuracies come from finishing alone. Past 480 the long-shots attribute would
    // blend in and the table would no longer hold.
    ASSERT_LE(s.targetDistance, 480);
    EXPECT_NEAR(s.accuracy, c.accuracy, 1e-5f) << c.power << " " << c.weakFoot;
    EXPECT_NEAR(s.power, c.shotPower, 1e-5f) << c.power << " " << c.weakFoot;
    EXPECT_NEAR(s.composure, c.composure, 1e-5f) << c.power << " " << c.weakFoot;
  }
}

// Finishing counts fully up to 480 and long shots fully from 864, with a straight line between. At
// 672, halfway, the result is 0.8 + (0.4 - 0.8) * 192 / 384 = 0.6, and at 1200 it stays at the
// long-shots value.
TEST_F(ShotSystem, AccuracyBlendsFinishingIntoLongShotsWithDistance) {
  shooter->attributes[13] = 0.8f;
  shooter->attributes[33] = 0.4f;
  const float distances[] = {480, 672, 864, 1200};
  const float expected[] = {0.8f, 0.6f, 0.4f, 0.4f};
  for (int i = 0; i < 4; ++i) {
    // Only the shooter moves here, so the blend has to follow his distance to the goal line and
    // not the ball's.
    shooter->position = {0, 0, L - distances[i]};
    Shot().Setup(shooter, 0, false, false);
    EXPECT_NEAR(Shot().accuracy, expected[i], 1e-5f) << distances[i];
  }
}

// The two heights sit one unit either side of 64. The ball must be placed before Begin, which
// picks foot or head from the ball's height. The header accuracy of 0.63 is 0.7 of the 0.9 in
// attribute 7.
TEST_F(ShotSystem, OneTimerAboveSixtyFourBecomesAHeader) {
  shooter->attributes[7] = 0.9f;
  for (float height : {63.0f, 65.0f}) {
    BALL_placeAt({spot.x, height, spot.z}, false);
    Shot().Reset();
    Shot().Begin(shooter, 0, 0.5f, true, false, false);
    bool header = height > 64;
    EXPECT_EQ(Shot().header, header ? 1 : 0) << height;
    EXPECT_EQ(Shot().footShot, header ? 0 : 1) << height;
    if (header) {
      EXPECT_NEAR(Shot().accuracy, 0.63f, 1e-5f);
    }
  }
}

TEST_F(ShotSystem, NothingHappensWithoutAShooter) {
  ShootingSys& s = Shot();
  s.Reset();
  // The draw count matters as much as the ball. One stray draw on the idle path would shift every
  // later SSRand result and break the fixed order.
  int draws = SSRand::DrawCount();
  int serial = ball().motionSerial;
  s.Prepare(0.1f, 0.7f, false, false);
  s.Strike(Contact(0, 0.7f, 0));
  EXPECT_EQ(SSRand::DrawCount(), draws);
  EXPECT_EQ(ball().motionSerial, serial);
  EXPECT_EQ(sandbox.world.shotsRecorded, 0);
  EXPECT_EQ(s.GetShotAnimClass(0.5f, false), 0);
  // Prepare has to return before it stores its arguments. If it kept them, the 0.7 passed above
  // would show up here.
  EXPECT_EQ(s.requestPower, 0);
}

TEST_F(ShotSystem, GaugeRateIsTheShootersOnly) {
  Shot().Setup(shooter, 0, false, false);
  EXPECT_EQ(Shot().GetPowerGaugeRate(shooter), 35);
  EXPECT_EQ(Shot().GetPowerGaugeRate(P(0, 8)), 30);
}

// Each row reaches a different way of choosing the aim point. The request fields and ball position
// are written by hand and SetIdealShotTarget is called directly, so nothing else in Prepare
// affects the result.
TEST_F(ShotSystem, AimPoints) {
  const float G = L;
  struct Case {
    const char* what;
    COORD3 ballAt;
    COORD3 keeperAt;
    bool noKeeper, centreAiming, finesse;
    float request;  // turns from the goal-centre heading
  };
  const Case cases[] = {
      {"no keeper", {0, 0, L - 576}, {0, 0, L - 12}, true, false, false, 0.02f},
      {"centre allowed, straight", {0, 0, L - 576}, {0, 0, L - 12}, false, true, true, 0},
      {"behind the line", {300, 0, L + 30}, {0, 0, L - 12}, false, false, false, 0.02f},
      {"keeper at the feet", {0, 0, L - 576}, {0, 0, L - 560}, false, false, true, 0.02f},
  };
  for (const Case& c : cases) {
    sandbox.players.keeperless[1] = c.noKeeper;
    Settings::Instance().SetInt("SHOT_ENABLE_AIMING_CENTRE", c.centreAiming ? 1 : 0);
    KICKSYS_resetAimSettings();
    BALL_placeAt(c.ballAt, false);
    keeper->position = c.keeperAt;
    shooter->position = {c.ballAt.x, 0, c.ballAt.z - 12};
    ShootingSys& s = Shot();
    s.Reset();
    s.Setup(shooter, 0, false, c.finesse);
    // The heading from the ball to the goal centre, in turns with 0 along +z. The row's request is
    // an offset from it, so the sum is wrapped in case it passes half a turn.
    float W = MATH_atan2Turns(-c.ballAt.x, G - c.ballAt.z);
    s.requestDirection = MATH_wrapTurns(W + c.request);
    s.requestPower = 0.6f;
    s.ballPosition = c.ballAt;
    s.SetIdealShotTarget();
    const COORD3& t = s.target;
    // Without a keeper the requested 0.02 turns are ignored: the aim is the exact centre of the
    // goal line at ground level.
    if (c.noKeeper) {
      EXPECT_EQ(t.x, 0) << c.what;
      EXPECT_EQ(t.y, 0) << c.what;
      EXPECT_EQ(t.z, G) << c.what;
    } else if (c.centreAiming) {
      // The centre, pulled toward the keeper (who stands on it), at keeper
      // distance plus the margin: no random part for a finesse shot.
      float k = MATH_distanceXZ(c.ballAt, c.keeperAt);
      EXPECT_NEAR(t.x, 0, 1e-3f) << c.what;
      // The margin behind the keeper shrinks from 72 at a distance of 144 to 3.6 at 960. Here k =
      // 576 - 12 = 564, so it is 72 - 68.4 * 420 / 816, about 36.8, and the aim lies about 601
      // from the ball, roughly 25 past the goal line.
      float margin = 72 + (0.3f * 12 - 72) * (k - 144) / 816;
      EXPECT_NEAR(t.z - c.ballAt.z, k + margin, 0.05f) << c.what;
      EXPECT_GT(t.y, 0) << c.what;
    } else if (c.ballAt.z > G) {
      // From behind the goal line the aim depth is a fixed 360 beyond the line, whatever the
      // request.
      EXPECT_EQ(t.z, G + 360) << c.what;
    } else {
      // The keeper is only 16 from the ball, too close to set the aim distance, so the aim point
      // falls back to a horizontal distance of 336 from the ball.
      EXPECT_NEAR(MATH_distanceXZ(c.ballAt, t), 336, 0.05f) << c.what;
    }
  }
  sandbox.players.keeperless[1] = false;
}

TEST_F(ShotSystem, RequestAtTheCentreHeadingAimsAtTheCentreWithoutCentreAiming) {
  Settings::Instance().SetInt("SHOT_ENABLE_AIMING_CENTRE", 0);
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, true);
  s.requestDirection = 0;
  s.SetIdealShotTarget();
  // Finesse: the centre pulled toward the keeper on the centre line.
  EXPECT_NEAR(s.target.x, 0, 1e-3f);
}

// The fields are set by hand after Setup, so GetMaxShotSpeed sees exactly this power, distance and
// pressure.
TEST_F(ShotSystem, FullPressureCapsAHighPowerShotAt28) {
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.requestPower = 1;
  s.targetDistance = 1200;
  s.pressure = 0.5f;
  float free = s.GetMaxShotSpeed();
  // The speed at half pressure must reach the high-power minimum, otherwise the full-pressure
  // check below would not be testing a high-power shot.
  ASSERT_GE(free, Settings::Instance().GetFloat("SHOT_HIGH_POWER_ANIM_MIN_SPEED"));
  s.pressure = 1;
  EXPECT_EQ(s.GetMaxShotSpeed(), 28);
  s.requestPower = 0;
  // The 28 is a ceiling and not a fixed value: with no power, full pressure must not raise the
  // speed to it.
  EXPECT_LT(s.GetMaxShotSpeed(), 28);
}

// The ball moves along x, across a shot that goes almost straight down z. Prepare runs first
// because SetIdealVelocity works from the aim point it leaves. A sideways speed of 40 is cut to
// exactly 22, while 5 passes through nearly unchanged.
TEST_F(ShotSystem, IncomingLateralSpeedIsAtMost22) {
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.8f, false, false);
  s.ballVelocity = {40, 0, 0};
  s.SetIdealVelocity();
  EXPECT_EQ(s.lateralBallSpeed, 22);
  s.ballVelocity = {5, 0, 0};
  s.SetIdealVelocity();
  EXPECT_NEAR(s.lateralBallSpeed, 5, 0.5f);
}

// With the errors off, the ideal velocity flown by the forecast crosses the
// goal line where the line from the ball to the aim point does (curl bends
// a finesse shot off it by a little), at the aim's height.
TEST_F(ShotSystem, IdealShotsCrossTheLineAtTheAimPoint) {
  Settings::Instance().SetInt("SHOT_ENABLE_AIMING_CENTRE", 1);
  const COORD3 from[] = {{0, 0, L - 576}, {-400, 0, L - 900}, {500, 0, L - 700}, {150, 0, L - 1300}};
  const bool finesse[] = {false, true, false, true};
  for (int i = 0; i < 4; ++i) {
    BALL_placeAt(from[i], false);
    shooter->position = {from[i].x, 0, from[i].z - 12};
    ShootingSys& s = Shot();
    s.Reset();
    s.Setup(shooter, 0, false, finesse[i]);
    s.Prepare(MATH_atan2Turns(120 - from[i].x, L - from[i].z), 0.7f, false, false);
    const COORD3 t = s.target;
    ASSERT_LT(t.z, L + 300);
    // The prepared velocity and spins are launched directly, without Strike, which is what keeps
    // the error model out of this flight.
    BALL_launch(shooter, s.velocity, s.sideSpin, s.topSpin, 0, 4);
    COORD3 a = ball().position, b = a;
    int n = 1;
    // Steps through the forecast one tick at a time, keeping the previous position in a, until the
    // ball is on or past the line. The line then lies between a and b.
    for (; n < 200; ++n) {
      a = b;
      BALL_forecastGetPosition(n, true, &b, nullptr);
      if (b.z >= L) break;
    }
    // If the ball never arrives within 200 ticks, a and b do not enclose the line and the
    // interpolation below means nothing.
    ASSERT_LT(n, 200) << i;
    // The share of the last tick flown before the line. With a 4 short and b 12 past it, f = 4 /
    // 16 = 0.25, and x and y are taken at that same share.
    float f = (L - a.z) / (b.z - a.z);
    COORD3 at = {a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, L};
    // The aim point usually lies beyond the goal line, so its x cannot be compared directly. For a
    // ball 576 short and an aim 24 beyond, k = 576 / 600 = 0.96, and the expected x is taken 96%
    // of the way along.
    float k = (L - from[i].z) / (t.z - from[i].z);
    float expectX = from[i].x + (t.x - from[i].x) * k;
    EXPECT_NEAR(at.x, expectX, finesse[i] ? 16.0f : 4.0f) << i;
    // A finesse shot's speed is held inside its own limits, which moves
    // its arc off the solver's; it still goes in under the bar.
    if (!finesse[i]) {
      EXPECT_NEAR(at.y, t.y, 8.0f) << i;
    } else {
      EXPECT_GT(at.y, 0) << i;
      EXPECT_LT(at.y, kicksys::kBarHeight) << i;
    }
    EXPECT_LT(std::fabs(at.x), kicksys::kPostX) << i;
  }
}

// The limit has to hold after the errors, since the power error is drawn during Strike. Forty
// strikes from one seed give varied but repeatable draws. Setup is repeated each time because
// Strike lets go of the shooter.
TEST_F(ShotSystem, StandingShooterNeverLaunchesFasterThan28) {
  shooter->velocity = {0, 0, 0};
  shooter->position = {0, 0, L - 1500};
  BALL_placeAt({0, 0, L - 1488}, false);
  SSRand::Seed(31);
  for (int i = 0; i < 40; ++i) {
    ShootingSys& s = Shot();
    s.Reset();
    s.Setup(shooter, 0, false, false);
    s.Prepare(0, 1, false, false);
    s.Strike(Contact(0, 1, s.shotHeading));
    // Only the horizontal speed is held to 28, so the vertical part is left out of the length.
    float g = std::sqrt(ball().velocity.x * ball().velocity.x + ball().velocity.z * ball().velocity.z);
    EXPECT_LE(g, 28.001f) << i;
  }
}

TEST_F(ShotSystem, StrikeLaunchesRecordsAndFrees) {
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.7f, false, false);
  int serial = ball().motionSerial;
  s.Strike(Contact(0, 0.7f, s.shotHeading));
  EXPECT_GT(ball().motionSerial, serial);
  // The stored kick number is the motion serial after the launch, which lets it be matched against
  // the ball's current motion.
  EXPECT_EQ(s.GetLaunchKickNumber(), ball().motionSerial);
  EXPECT_EQ(ball().lastKicker, shooter);
  EXPECT_EQ(ball().kickFlags, 4u);
  EXPECT_EQ(sandbox.world.shotsRecorded, 1);
  EXPECT_EQ(sandbox.world.lastShotFlags, 4u);
  // Strike ends by dropping the shooter. Another Strike without a new Setup or Begin therefore
  // does nothing.
  EXPECT_EQ(s.shooter, nullptr);
  EXPECT_GT(ball().velocity.z, 10);
}

// The draws of one strike, in order: the lockstep contract.
TEST_F(ShotSystem, StrikeDrawOrder) {
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.7f, false, false);
  // Recording starts after Prepare, yet the aim draw still comes first in the list, because Strike
  // works the aim out again at contact. Spin error takes two draws, and the launch adds the last
  // two.
  Record();
  s.Strike(Contact(0, 0.7f, s.shotHeading));
  const char* expected[] = {
      "?SetIdealShotTarget@ShootingSys@@",           "?SetDirectionalError@ShootingSys@@",
      "?GetDirectionalErrorDirection@ShootingSys@@", "?SetSpinError@ShootingSys@@",
      "?SetSpinError@ShootingSys@@",                 "?GetElevationErrorDirection@ShootingSys@@",
      "?GetTotalElevationError@ShootingSys@@",       "?AddShotTopBackSpinByShotAngle@ShootingSys@@",
      "?SetBackTopSpinError@ShootingSys@@",          "?AdjustShotSpeedWithPowerError@ShootingSys@@",
      // The launch: the ball placed at rest, then its flight.
      SSRAND_TAG(BALL_forecastInitiateMotion),       SSRAND_TAG(BALL_forecastInitiateMotion),
  };
  // The count is checked first and stops the test on a mismatch, so the loop cannot read past the
  // expected list.
  ASSERT_EQ(log.tags.size(), sizeof expected / sizeof expected[0]);
  for (std::size_t i = 0; i < log.tags.size(); ++i) EXPECT_EQ(log.tags[i], SSRand::TagHash(expected[i])) << i;
}

// A perfect shooter in a perfect situation still misses by the best-case
// direction error at his draw.
TEST_F(ShotSystem, PerfectShooterKeepsTheBestCaseDirectionError) {
  // With perfect attributes, no power and the penalty inputs below set to zero, only the draw
  // itself is left to decide the direction error.
  for (float& a : shooter->attributes) a = 1;
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.0f, false, false);
  s.turnAngle = 0;
  s.speedFraction = 0;
  s.unpreparedness = 0;
  s.blockerFactor = 0;
  // A range of 0.4 turns either side is wide enough that the animation limits do not pull the
  // direction back.
  s.animHeadingMax = 0.4f;
  s.animHeadingMin = -0.4f;
  s.animDirection = s.shotHeading;
  Record();
  s.ApplyShotErrors();
  ASSERT_GE(log.values.size(), 1u);
  // The first draw, scaled from 16 bits to 0..1, is the input to curve 239. Which side the error
  // falls on comes from a separate draw, so only the size is compared.
  float u = float(log.values[0]) / 65535.0f;
  EXPECT_NEAR(MATH_abs(s.directionError), CURVE_eval(239, u), 1e-6f);
}

TEST_F(ShotSystem, ErrorLimitsOverManyDraws) {
  // This setting is the least spin a finesse shot may keep, whatever the spin error takes away.
  const float least = Settings::Instance().GetFloat("SHOT_WRONG_FOOT_FINESSE_SPIN");
  SSRand::Seed(31);
  for (int i = 0; i < 200; ++i) {
    for (bool finesse : {false, true}) {
      ShootingSys& s = Shot();
      s.Reset();
      shooter->attributes[13] = float(i % 10) / 10;
      s.Setup(shooter, 0, false, finesse);
      s.Prepare(0.01f * float(i % 7), 0.6f, false, false);
      s.animDirection = s.shotHeading;
      // The range is only 3.6 degrees either side of the shot heading, so that wide errors can
      // leave it and the pull-back and ground-strike rules come into play.
      s.animHeadingMax = MATH_wrapTurns(s.shotHeading + 0.01f);
      s.animHeadingMin = MATH_wrapTurns(s.shotHeading - 0.01f);
      s.ApplyShotErrors();
      // A ball on the ground is mis-hit downward by at most curve 260 at 0.
      EXPECT_GE(s.elevationError, -CURVE_eval(260, 0) - 1e-7f) << i;
      EXPECT_LE(MATH_abs(s.sideSpin), 0.07f);
      if (finesse) {
        EXPECT_GE(MATH_abs(s.sideSpin), least - 1e-7f) << i;
      }
      // The final direction is pulled back within the animation's range
      // plus the out tolerance.
      float t = 10.0f / 360;
      // Ten degrees is about 0.0278 turns, so the final direction may lie at most 0.0378 turns
      // from the shot heading. The differences are wrapped because headings near half a turn would
      // otherwise jump by a whole one.
      EXPECT_LE(MATH_wrapTurns(s.finalDirection - s.animHeadingMax), t + 1e-5f) << i;
      EXPECT_GE(MATH_wrapTurns(s.finalDirection - s.animHeadingMin), -t - 1e-5f) << i;
      // Still outside the range by a wide error: struck into the ground.
      if (!AIMATH_isAngleBetween(s.finalDirection, s.animHeadingMin, s.animHeadingMax) &&
          s.directionError >= 0.0194444f) {
        // The error threshold in the condition above is 7 degrees, 7 / 360 of a turn. Past it the
        // vertical speed is forced to between 5 and 8 downward.
        EXPECT_LE(s.velocity.y, -5) << i;
        EXPECT_GE(s.velocity.y, -8) << i;
      }
    }
  }
}

TEST_F(ShotSystem, AnimationClassFlags) {
  Settings& st = Settings::Instance();
  float high = st.GetFloat("SHOT_HIGH_POWER_ANIM_MIN_SPEED"), normal = st.GetFloat("SHOT_NORMAL_POWER_ANIM_MIN_SPEED");
  struct Case {
    bool left, finesse, chip;
    float turn, speed;
    // 32 is the right foot and 16 the left. 128 is set when the turn is positive for the right
    // foot or negative for the left, and 256 otherwise. Speed adds 8 from the high setting, 4
    // below the normal one and nothing between. A chip gives 6 instead, and finesse adds 0x40, so
    // a fast finesse shot gives 0x48.
    int expect;
  };
  const Case cases[] = {
      {false, false, false, 0.1f, high + 1, 32 + 128 + 8},  {true, false, false, 0.1f, normal - 1, 16 + 256 + 4},
      {false, false, false, -0.1f, normal + 1, 32 + 256},    {false, false, true, 0.1f, high + 1, 32 + 128 + 6},
      {true, true, false, -0.1f, 40, 16 + 128 + 0x48},       {false, true, false, 0.1f, 1, 32 + 128 + 0x44},
  };
  for (const Case& c : cases) {
    ShootingSys& s = Shot();
    s.Reset();
    shooter->leftFooted = c.left;
    s.Setup(shooter, 0, c.chip, c.finesse);
    s.turnAngle = c.turn;
    s.velocity = {0, 0, c.speed};
    EXPECT_EQ(s.GetShotAnimClass(0.5f, false), c.expect) << c.left << c.finesse << c.chip << " " << c.turn;
  }
}

// Early contact lowers the quality and late contact raises it. At 35 the contact is 5 ticks early,
// 2 past the best range of 3, in a band 5 wide: 0.5 - 0.3 * 2 / 5 = 0.38. At 52 it is past the
// better range, so its 12 ticks are taken as a share of the 20 between ideal and descent: 0.92.
TEST_F(ShotSystem, HeaderContactQuality) {
  Settings& st = Settings::Instance();
  st.SetInt("SHOT_BEST_CONTACT_RANGE", 3);
  st.SetInt("SHOT_BETTER_CONTACT_RANGE", 8);
  struct Case {
    int ideal, descent, contact;
    bool written;
    float quality;
  };
  const Case cases[] = {
      {40, 60, 42, true, 0.5f},         // within the best range
      {40, 60, 35, true, 0.5f - 0.3f * 2 / 5},  // early, in the better range
      {40, 60, 46, true, 0.5f + 0.3f * 3 / 5},  // late, in the better range
      {40, 60, 20, true, 0.01f},        // 16 or more ticks early
      {40, 60, 52, true, 0.8f + 0.2f * 12 / 20},
      {-1, 60, 42, false, 0},           // no ideal tick yet: the power stays
  };
  for (const Case& c : cases) {
    ball().descentEstimateTick = c.ideal;
    ball().descentTick = c.descent;
    Shot().contactTick = c.contact;
    float q = -1;
    EXPECT_EQ(Shot().GetHeaderContactQuality(&q), c.written) << c.contact;
    if (c.written) {
      EXPECT_NEAR(q, c.quality, 1e-6f) << c.contact;
    }
  }
}

// A bounce ends a header's contact timing: the ball update drops the
// recorded contact tick of both sides as the bounce is played.
TEST_F(KickSysTest, ABounceDropsTheHeadersContactTick) {
  BALL_placeAt({0, 60, 0}, false);
  BALL_launch(nullptr, {0, -4, 2}, 0, 0, 0, 0);
  Shot().contactTick = 42;
  Shot().contactCount = 1;
  int bounced = -1;
  for (int t = 0; t < 60 && bounced < 0; ++t) {
    // Checked before each update, so the tick must survive right up to the update that plays the
    // bounce.
    EXPECT_EQ(Shot().contactTick, 42) << "kept in flight, tick " << t;
    BALL_update();
    if (ball().tickFlags & BALLFC_BOUNCE) bounced = t;
  }
  ASSERT_GE(bounced, 0);
  EXPECT_EQ(Shot().contactTick, 0);
  EXPECT_EQ(Shot().contactCount, 0);
}

// The angles are limited to 0.0694444 turns, which is 25 degrees. The speed can only drop, and at
// most by half: from 12 it stays within 6 to 12.
TEST_F(ShotSystem, HeaderVectorLimits) {
  BALL_placeAt({0, 90, L - 600}, false);
  SSRand::Seed(31);
  for (int i = 0; i < 100; ++i) {
    ShootingSys& s = Shot();
    s.Reset();
    s.Setup(shooter, 0, false, false);
    s.Prepare(0, 0.5f, false, false);
    s.lateralBallSpeed = float(i % 20);
    float h = 0, p = 0.02f, t = 0, b = -0.01f, sp = 12, r = 0;
    s.determineHeaderVectorError(&h, &p, &t, &b, &sp, &r);
    EXPECT_LE(p, 0.0694444f);
    EXPECT_LE(b, 0.0694444f);
    EXPECT_GE(sp, 6 - 1e-5f);
    EXPECT_LE(sp, 12);
  }
  // With his back to the target the header goes straight up before the
  // error.
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.5f, false, false);
  s.facing = 0.5f;
  Record();
  HeaderRequest req{};
  float heading = 0;
  s.SetHeaderVector(0.5f, 0, &req, &heading);
  // Building one header vector takes exactly four draws, even with his back to the target.
  ASSERT_EQ(log.values.size(), 4u);
  EXPECT_GE(req.speed, 2.5f);
  EXPECT_LE(req.speed, 16);
  // The upward start does not survive as such: the 25 degree limit applies afterwards, so the unit
  // direction's y is at most sin(25 degrees), about 0.42.
  EXPECT_LE(req.direction.y, std::sin(6.2831853f * 0.0694444f) + 1e-5f);
}

// The chip choice comes from Setup and holds although Prepare is passed false for it. The aim
// point then lies on the ground, at the distance curve 151 gives for the power.
TEST_F(ShotSystem, ChipLandsByPowerAndErrsUpward) {
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, true, false);
  s.Prepare(0.02f, 0.6f, false, false);
  EXPECT_EQ(s.target.y, 0);
  EXPECT_EQ(s.topSpin, 0.04f);
  EXPECT_NEAR(MATH_distanceXZ(spot, s.target), CURVE_eval(151, 0.6f), 0.5f);
  Record();
  s.Strike(Contact(0.02f, 0.6f, s.shotHeading));
  // Four draws fewer than an ordinary foot shot: no elevation direction, since a chip only errs
  // upward, no top or back spin by shot angle, no top-spin error and no power error.
  const char* expected[] = {
      "?SetIdealShotTarget@ShootingSys@@",   "?SetDirectionalError@ShootingSys@@",
      "?GetDirectionalErrorDirection@ShootingSys@@", "?SetSpinError@ShootingSys@@",
      "?SetSpinError@ShootingSys@@",         "?GetTotalElevationError@ShootingSys@@",
      SSRAND_TAG(BALL_forecastInitiateMotion), SSRAND_TAG(BALL_forecastInitiateMotion),
  };
  ExpectDraws(expected, sizeof expected / sizeof expected[0]);
  SSRand::Seed(8);
  for (int i = 0; i < 100; ++i) {
    s.Reset();
    s.Setup(shooter, 0, true, false);
    s.Prepare(0.02f, 0.6f, false, false);
    s.animHeadingMax = 0.4f;
    s.animHeadingMin = -0.4f;
    s.ApplyChipShotErrors();
    EXPECT_GE(s.elevationError, 0) << i;
    EXPECT_LE(MATH_abs(s.sideSpin), 0.03f) << i;
  }
}

TEST_F(ShotSystem, HeaderContactLaunchesAHeader) {
  BALL_placeAt({0, 90, spot.z}, false);
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.5f, false, false);
  ShotContact c = Contact(0, 0.5f, s.shotHeading);
  c.flags = kShotContactHead;
  s.Strike(c);
  // A header carries the 4 of a foot shot plus 8, on the ball and in the recorded shot alike.
  EXPECT_EQ(ball().kickFlags, 12u);
  EXPECT_EQ(sandbox.world.lastShotFlags, 12u);
  float speed = std::sqrt(ball().velocity.x * ball().velocity.x + ball().velocity.y * ball().velocity.y +
                          ball().velocity.z * ball().velocity.z);
  EXPECT_GE(speed, 2.5f);
  EXPECT_LE(speed, 16);
  EXPECT_GT(ball().velocity.z, 0);
}

// The factor falls from 1 at 48 or nearer to 0 at 480. The shooter stands 12 behind the spot, so a
// blocker 200 ahead of it is 212 away: (480 - 212) / 432, about 0.62. In the last row the blocker
// beside him is ignored and the one in line counts.
TEST_F(ShotSystem, BlockerAndKeeperCoverage) {
  Player* blocker = P(1, 4);
  Player* aside = P(1, 5);
  struct Case {
    COORD3 at, asideAt;
    float factor;
  };
  // The shooter stands 588 from the goal line on the centre line.
  const Case cases[] = {
      {{0, 0, spot.z + 200}, {3000, 0, 0}, (480 - 212) / 432.0f},  // in the line: counts
      {{0, 0, spot.z + 20}, {3000, 0, 0}, 1},                      // nearer than 48
      {{300, 0, spot.z}, {3000, 0, 0}, 0},                         // 90 degrees off
      {{300, 0, spot.z}, {0, 0, spot.z + 300}, (480 - 312) / 432.0f},
  };
  for (const Case& c : cases) {
    // The whole side is parked far off first, so only the row's two players can count. The keeper
    // is put back right after, because this loop moves him too.
    for (Player& p : sandbox.players.players[1]) p.position = {3000, 0, 3000};
    keeper->position = {0, 0, L - 12};
    blocker->position = c.at;
    aside->position = c.asideAt;
    ShootingSys& s = Shot();
    s.Setup(shooter, 0, false, false);
    s.Prepare(0, 0.5f, false, false);
    // This must come before UpdateKeeperCoverage, which takes 0.3 of its result from the blocker
    // factor.
    s.UpdateBlockerFactor();
    EXPECT_NEAR(s.blockerFactor, c.factor, 1e-5f) << c.at.x << " " << c.at.z;
    s.UpdateKeeperCoverage();
    // The larger angle between keeper and post, held between 4 and 22 degrees. At 4 or less the
    // keeper adds the full 0.7, at 22 or more nothing, and at 13 degrees, halfway, 0.35.
    float a = std::fmin(std::fmax(std::fmax(std::fabs(s.keeperVsPostA), std::fabs(s.keeperVsPostB)), 0.0111111f),
                        0.0611111f);
    EXPECT_NEAR(s.keeperCoverage, 0.3f * c.factor + 0.7f * (0.0611111f - a) / 0.05f, 1e-5f);
  }
}

TEST_F(ShotSystem, PreparationTimeFromTheDribble) {
  shooter->dribbling = true;
  // The dribble began 10 ticks ago. Unpreparedness is the time the curve asks for, less those 10
  // ticks, divided by 40.
  shooter->dribble = {SIM_now() - 10, 0.25f, 8.75f, 3};
  ShootingSys& s = Shot();
  s.Setup(shooter, 0, false, false);
  s.Prepare(0, 0.5f, false, false);
  EXPECT_EQ(s.dribbleTicks, 10);
  // Full dribble speed and half a turn's value: curve 219 at 0.5 ticks.
  EXPECT_NEAR(s.unpreparedness, (CURVE_eval(219, 0.5f) - 10) / 40, 1e-5f);
  shooter->dribble.startTick = SIM_now() - 100;
  // Prepare reads the dribble again without a new Setup. After 100 ticks the time had exceeds the
  // time needed, and the result stops at 0 instead of going negative.
  s.Prepare(0, 0.5f, false, false);
  EXPECT_EQ(s.unpreparedness, 0);
}

TEST_F(ShotSystem, Services) {
  struct Crossing {
    float x, z, heading, expect;
  };
  // An eighth of a turn is 45 degrees, so from x = 100 and 500 short of the line the crossing is
  // at 100 + 500 = 600.
  const Crossing crossings[] = {{0, 0, 0, 0}, {100, L - 500, 0.125f, 600}, {0, -L - 100, 0.5f, 0}};
  for (const Crossing& c : crossings)
    EXPECT_NEAR(SHOT_getGoalLineCrossingX(c.x, c.z, c.heading), c.expect, 1e-2f) << c.z;
  // At a quarter turn the path runs parallel to the goal line and never meets it, but the result
  // must still be a finite number.
  EXPECT_TRUE(std::isfinite(SHOT_getGoalLineCrossingX(0, 0, 0.25f)));

  sandbox.world.eventListCount = 5;
  EXPECT_FALSE(SHOT_shouldDoRandomSave(320, 20, 10));  // 16 units a tick
  // A slow ball, 60 / 40 = 1.5 units a tick, gives true.
  EXPECT_TRUE(SHOT_shouldDoRandomSave(60, 40, 10));
  int draws = SSRand::DrawCount();
  // At 200 / 20 = 10 units a tick, between the two cases above, the call takes exactly one draw.
  SHOT_shouldDoRandomSave(200, 20, 10);
  EXPECT_EQ(SSRand::DrawCount(), draws + 1);

  sandbox.world.cpuSettings[0] = 70;
  sandbox.world.cpuSettings[37] = 80;
  // With no user counted on the keeper's side, setting 0 is returned as it is. Once a user is
  // counted, setting 37 is used instead and scaled by 0.6, giving 48.
  EXPECT_EQ(SHOT_getKeeperSaveSkill(keeper), 70);
  sandbox.world.userCount[1] = 1;
  sandbox.world.levelValue[0] = 9;
  sandbox.world.levelValue[1] = 7;
  EXPECT_NEAR(SHOT_getKeeperSaveSkill(keeper), 80 * 0.6f, 1e-4f);
  shooter->position = {1500, 0, L - 100};
  Shot().Setup(shooter, 0, false, false);
  EXPECT_TRUE(SHOT_isTightAngle(shooter));
  // A tight angle multiplies the skill by a further 0.65: 48 * 0.65 = 31.2.
  EXPECT_NEAR(SHOT_getKeeperSaveSkill(keeper), 80 * 0.6f * 0.65f, 1e-4f);
  sandbox.world.cpuSettings[37] = 500;
  // 500 * 0.6 * 0.65 = 195 would pass the top of the scale, so the result stops at 99.
  EXPECT_EQ(SHOT_getKeeperSaveSkill(keeper), 99);
}

TEST_F(ShotSystem, VectorOperations) {
  COORD3 v = {0, 0, 10};
  COORD3_rotateY(&v, 0.25f);
  EXPECT_NEAR(MATH_atan2Turns(v.x, v.z), -0.25f, 1e-6f);
  // A vector of length 5, so the checks below can show that tilting keeps both the length and the
  // horizontal heading.
  COORD3 w = {3, 0, 4};
  COORD3_pitch(&w, 0.05f);
  EXPECT_LT(w.y, 0);  // a positive turn tilts down
  EXPECT_NEAR(std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z), 5, 1e-5f);
  EXPECT_NEAR(MATH_atan2Turns(w.x, w.z), MATH_atan2Turns(3, 4), 1e-6f);
  EXPECT_NEAR(std::asin(-w.y / 5) / 6.2831853f, 0.05f, 1e-5f);
  EXPECT_EQ(MATH_compareTurns(0.1f, 0.1f), 1);
  // 0.4 - (-0.1) is exactly half a turn, which has no shorter side and so counts the same as
  // equal.
  EXPECT_EQ(MATH_compareTurns(0.4f, -0.1f), 1);
  EXPECT_EQ(MATH_compareTurns(0.2f, 0.1f), 2);
  EXPECT_EQ(MATH_compareTurns(0.1f, 0.2f), 0);
  EXPECT_EQ(MATH_classifyTurnGap(0.3f, 0.3f, 0.1f), 1);
  EXPECT_EQ(MATH_classifyTurnGap(0.3f, 0.1f, 0.1f), 0);
  EXPECT_EQ(MATH_classifyTurnGap(0.3f, 0.25f, 0.1f), 2);
}

}  // namespace
