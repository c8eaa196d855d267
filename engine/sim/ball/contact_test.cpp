// The contact model and the launches through it.
#include <cmath>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/balltest.h"

namespace {

float Len(COORD3 v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A contact that does not act must leave the outputs alone, so they start at -1 and out.x is
// checked for it. In the gliding case the heading is +x, so the substituted back spin turns about
// z, in line with the normal, and adds nothing to d.
TEST_F(BallTest, ContactActsOnlyWhenTheBallMeetsTheSurface) {
  struct Case {
    const char* name;
    COORD3 velocity;
    float backSpin;
    bool acts;
  };
  // The wall faces +z; the spin effect is 0.1 x spin x radius at the contact.
  const Case cases[] = {
      {"moving into the wall", {0, 0, -5}, 0, true},
      {"moving away", {0, 0, 5}, 0, false},
      {"gliding along it (d = 0 after the substitutes)", {3, 0, 0}, 0, true},
  };
  ContactSurface wall;
  BALL_makeContactSurface(&wall, {0, 0, 1}, 0.5f, nullptr);
  // A null surface velocity must give speed 0 and the default direction +x.
  EXPECT_EQ(wall.speed, 0);
  EXPECT_EQ(wall.direction.x, 1);
  for (const Case& c : cases) {
    COORD3 out{-1, -1, -1};
    float curl = -1, spin = -1;
    bool acts = BALL_resolveContact({0, 0, 0}, c.velocity, 0, c.backSpin, wall, &out, &curl, &spin, ContactParams{});
    EXPECT_EQ(acts, c.acts) << c.name;
    if (!c.acts) {
      EXPECT_EQ(out.x, -1) << c.name;
    }
  }
}

// The pitch tilts a normal along its own heading; a vertical normal has
// none and is not tilted: a floor pitched meets the ball as the floor.
TEST_F(BallTest, APitchLeavesAVerticalNormalAlone) {
  ContactSurface floor;
  BALL_makeContactSurface(&floor, {0, 1, 0}, 0.5f, nullptr);
  COORD3 flat, pitched;
  float curl, spin;
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {3, -6, 1}, 0, 0, floor, &flat, &curl, &spin, ContactParams{}));
  ContactParams prm;
  // 0.05 turns is 18 degrees. The wall's normal becomes about (0, 0.31, 0.95), and the ball coming
  // in at -10 along z leaves with an upward part near 1.4, well above the 0.5 asked for below.
  prm.pitch = 0.05f;
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {3, -6, 1}, 0, 0, floor, &pitched, &curl, &spin, prm));
  EXPECT_FLOAT_EQ(pitched.x, flat.x);
  EXPECT_FLOAT_EQ(pitched.y, flat.y);
  EXPECT_FLOAT_EQ(pitched.z, flat.z);
  // A wall's normal is tilted: the same pitch changes that contact.
  ContactSurface wall;
  BALL_makeContactSurface(&wall, {0, 0, 1}, 0.5f, nullptr);
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {0, 0, -10}, 0, 0, wall, &flat, &curl, &spin, ContactParams{}));
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {0, 0, -10}, 0, 0, wall, &pitched, &curl, &spin, prm));
  EXPECT_GT(MATH_abs(pitched.y - flat.y), 0.5f);
}

TEST_F(BallTest, ContactSubstitutesForAStillBall) {
  ContactSurface floor;
  BALL_makeContactSurface(&floor, {0, 1, 0}, 0.5f, nullptr);
  COORD3 out;
  float curl, spin;
  // Straight down, no spin: behaves as if vx were 1e-5 and back spin 1e-5.
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {0, -6, 0}, 0, 0, floor, &out, &curl, &spin, ContactParams{}));
  EXPECT_TRUE(std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z));
  // The floor returns about 0.447 of the downward speed at restitution 0.5, so 6 down becomes
  // about 2.7 up.
  EXPECT_GT(out.y, 0);
  EXPECT_TRUE(std::isfinite(spin));
}

TEST_F(BallTest, ContactSpeedAndSpinLimits) {
  struct Case {
    const char* name;
    COORD3 velocity;
    float curl, backSpin;
    float minSpeed, maxSpeed;
  };
  const Case cases[] = {
      {"glancing touch raised to the minimum", {6, 0, -0.2f}, 0, 0, 4.5f, 22},
      {"hard hit cut to the maximum", {0, 0, -60}, 0, 0, 4.5f, 22},
      {"big spins clamped", {1, 0, -10}, 200, -200, 0, 0},
  };
  ContactSurface wall;
  // The wall moves toward the ball at 2, which adds to the speed of approach: the -60 hit meets it
  // at -62, leaves at about 45.7 and is cut to 22.
  COORD3 mover{0, 0, 2};
  BALL_makeContactSurface(&wall, {0, 0, 1}, 0.8f, &mover);
  for (const Case& c : cases) {
    ContactParams prm;
    // Limits of 0 leave the speed free in the spin case, so the checks on them are skipped there.
    prm.minSpeed = c.minSpeed;
    prm.maxSpeed = c.maxSpeed;
    COORD3 out;
    float curl, spin;
    ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, c.velocity, c.curl, c.backSpin, wall, &out, &curl, &spin, prm))
        << c.name;
    float speed = Len(out);
    if (c.minSpeed > 0) {
      EXPECT_GE(speed, c.minSpeed - 1e-4f) << c.name;
    }
    if (c.maxSpeed > 0) {
      EXPECT_LE(speed, c.maxSpeed + 1e-4f) << c.name;
    }
    EXPECT_LE(std::fabs(curl), 0.07f) << c.name;
    EXPECT_LE(std::fabs(spin), 0.08f) << c.name;
    if (c.curl != 0) {
      // Spins this large end exactly on the limits.
      EXPECT_EQ(std::fabs(curl), 0.07f) << c.name;
      EXPECT_EQ(std::fabs(spin), 0.08f) << c.name;
    }
  }
}

TEST_F(BallTest, ContactReflectsWithRestitution) {
  // A fixed wall, no spin to speak of: the normal part leaves with
  // d (1 - 1.8181818 (1 + e) / 1.8848485).
  ContactSurface wall;
  BALL_makeContactSurface(&wall, {0, 0, 1}, 0.5f, nullptr);
  COORD3 out;
  float curl, spin;
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {0, 0, -10}, 0, 0, wall, &out, &curl, &spin, ContactParams{}));
  // Comes to about 4.47. The tolerance leaves room for the tiny substituted horizontal speed and
  // back spin.
  EXPECT_NEAR(out.z, -10 * (1 - 1.8181818f * 1.5f / 1.8848485f), 0.01f);
}

TEST_F(BallTest, ContactHeadingOverrideTurnsTheOutgoingVelocity) {
  ContactSurface wall;
  BALL_makeContactSurface(&wall, {0, 0, 1}, 0.5f, nullptr);
  ContactParams prm;
  prm.headingOverride = true;
  // Headings run from +z toward +x, so 0.25 is +x. Without the override this ball would leave
  // almost exactly along +z, at heading 0.
  prm.overrideHeading = 0.25f;
  COORD3 out;
  float curl, spin;
  ASSERT_TRUE(BALL_resolveContact({0, 0, 0}, {0, 0, -10}, 0, 0, wall, &out, &curl, &spin, prm));
  EXPECT_NEAR(MATH_atan2Turns(out.x, out.z), 0.25f, 1e-5f);
}

TEST_F(BallTest, BodyKnockLaunchesWithinItsSpeedsAndRegistersTheKick) {
  struct Case {
    int task;
    float minSpeed, maxSpeed;
  };
  // The knocking player's task selects the speed limits, so both tasks get the same two knocks.
  const Case cases[] = {{5, 4.5f, 22}, {25, 3.0f, 15}};
  for (const Case& c : cases) {
    sandbox.Start();
    // A player of the other side launches first, with other flags, so the checks on kicker and
    // flags below show that the knock registered a kick of its own.
    BALL_launch(P(1, 3), {0, 0, -40}, 0, 0, 0, 0x2);
    Player* body = P(0, 7);
    body->task = c.task;
    COORD3 push{0, 0, 30};
    ASSERT_TRUE(BALL_knockByBody(body, BallContactRecord{{0, 0, 1}}, 0.6f, &push));
    // A hard knock is cut to the maximum; a soft one raised to the minimum.
    EXPECT_NEAR(Len(ball().velocity), c.maxSpeed, 1e-3f) << c.task;
    EXPECT_EQ(ball().lastKicker, body);
    EXPECT_EQ(ball().kickVariant, 1);
    EXPECT_EQ(ball().kickFlags, 0u);
    // The ball and the push are both slow here, so the knock should come out at the minimum.
    BALL_launch(P(1, 3), {0, 0, -0.5f}, 0, 0, 0, 0x2);
    COORD3 nudge{0, 0, 0.1f};
    ASSERT_TRUE(BALL_knockByBody(body, BallContactRecord{{0, 0, 1}}, 0.1f, &nudge));
    EXPECT_NEAR(Len(ball().velocity), c.minSpeed, 1e-3f) << c.task;
  }
}

TEST_F(BallTest, FailedContactLeavesTheBallAndResetsSavePlans) {
  BALL_launch(P(1, 3), {0, 0, 10}, 0, 0, 0, 0);
  // The serial is kept to show that neither the contact tests nor the refused knock launches the
  // ball again.
  int serial = ball().motionSerial;
  // The ball moves along +z, so it meets a surface facing -z and is leaving one facing +z.
  EXPECT_TRUE(BALL_testSurfaceContact(BallContactRecord{{0, 0, -1}}, 0.5f, nullptr));
  EXPECT_FALSE(BALL_testSurfaceContact(BallContactRecord{{0, 0, 1}}, 0.5f, nullptr));
  EXPECT_EQ(ball().motionSerial, serial);
  EXPECT_FALSE(BALL_knockByBody(P(0, 2), BallContactRecord{{0, 0, 1}}, 0.5f, nullptr));
  EXPECT_EQ(ball().motionSerial, serial);
  EXPECT_EQ(sandbox.flow.savePlanResets, 1);
}

TEST_F(BallTest, KeepKindTouchKeepsThePreviousKickKind) {
  BALL_launch(P(0, 9), {0, 2, 30}, 0, 0, 0, 0x4);  // a shot
  BALL_launch(P(1, 2), {0, 0, -5}, 0, 0, 0, 0x2000);
  EXPECT_EQ(ball().previousKickFlags, 0x4u);
  // The 0x2000 touches keep the 0x4 on record through two launches, while the 0x1 launch below
  // replaces it at once.
  BALL_launch(P(1, 3), {0, 0, -5}, 0, 0, 0, 0x2000);
  EXPECT_EQ(ball().previousKickFlags, 0x4u);
  BALL_launch(P(1, 3), {0, 0, -5}, 0, 0, 0, 0x1);
  EXPECT_EQ(ball().previousKickFlags, 0x1u);
}

TEST_F(BallTest, LaunchRecordsKickerAndSecondTouchReport) {
  struct Case {
    std::uint32_t flags;
    int reports;
  };
  const Case cases[] = {{0x4, 1}, {0x100, 0}, {0x10000, 0}, {0x2000, 1}};
  for (const Case& c : cases) {
    sandbox.Start();
    // Cleared after Start so that just the launch below is counted.
    sandbox.flow.secondTouchReports = 0;
    Player* k = P(1, 6);
    k->task = 12;
    BALL_launch(k, {0, 1, 5}, 0, 0, 7, c.flags);
    EXPECT_EQ(sandbox.flow.secondTouchReports, c.reports) << std::hex << c.flags;
    EXPECT_EQ(ball().lastKickerBySide[1], k);
    EXPECT_EQ(ball().lastKickerTask, 12);
    EXPECT_EQ(ball().kickVariant, 7);
    EXPECT_EQ(sandbox.flow.lastKickFlags, c.flags);
  }
}

TEST_F(BallTest, OpponentCloseAtKick) {
  BALL_placeAt({0, 0, 0}, false);
  // The ten outfield opponents are parked far off, so each check below depends on the one player
  // moved for it.
  for (int i = 1; i < 11; ++i) P(1, i)->position = {3000, 0, 0};
  P(1, 0)->position = {10, 0, 0};  // the keeper does not count
  BALL_launch(P(0, 6), {0, 0, 5}, 0, 0, 0, 0);
  EXPECT_EQ(ball().opponentCloseAtKick, 0);
  P(1, 4)->position = {0, 0, 81};
  BALL_launch(P(0, 6), {0, 0, 5}, 0, 0, 0, 0);
  EXPECT_EQ(ball().opponentCloseAtKick, 0);
  // 81 and 79 units bracket the limit: the first is too far to count, the second is close.
  P(1, 4)->position = {0, 0, 79};
  BALL_launch(P(0, 6), {0, 0, 5}, 0, 0, 0, 0);
  EXPECT_EQ(ball().opponentCloseAtKick, 1);
}

}  // namespace
