// The lay-off man's side, facing, readiness and touch; the short corner's
// runner and marker; the short goal kick's defender target.
#include "engine/sim/match/setpieces/layoff.h"

#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/ssrand.h"

namespace {

using pitchtest::PitchTest;

TEST(setpiece_layoff, SideAndFacing) {
  EXPECT_TRUE(LAYOFF_initialSide(COORD3{100, 0, 200}));
  EXPECT_TRUE(LAYOFF_initialSide(COORD3{-100, 0, -200}));
  EXPECT_FALSE(LAYOFF_initialSide(COORD3{100, 0, -200}));
  EXPECT_FALSE(LAYOFF_initialSide(COORD3{0, 0, 200}));
  // Ball straight in front of the goal at +z: heading 0, so a side-1 man
  // faces -90 degrees and the other +90.
  EXPECT_FLOAT_EQ(LAYOFF_facing(COORD3{0, 0, 1000}, 2500, true), -0.25f);
  EXPECT_FLOAT_EQ(LAYOFF_facing(COORD3{0, 0, 1000}, 2500, false), 0.25f);
}

TEST(setpiece_layoff, TheTouchRolls12To204UnitsWithinItsSpread) {
  SSRand::Seed(3);
  const struct {
    float power, distance;
  } rolls[] = {{0, 12}, {1, 204}, {0.5f, 108}};
  for (const auto& c : rolls) EXPECT_FLOAT_EQ(LAYOFF_touch(0, true, 0, c.power).distance, c.distance);
  for (int i = 0; i < 200; ++i) {
    const LayoffTouch a = LAYOFF_touch(0.1f, true, 0.02f, 0.3f);
    EXPECT_NEAR(a.heading, 0.1f + 0.06f, 5.0f / 360 + 1e-6f);
    EXPECT_GE(a.delay, 25);
    EXPECT_LE(a.delay, 30);
    const LayoffTouch b = LAYOFF_touch(0.1f, false, 0.02f, 0.3f);
    EXPECT_NEAR(b.heading, 0.1f - 0.06f, 5.0f / 360 + 1e-6f);
  }
}

TEST(setpiece_layoff, ShortCornerRunnerAndMarker) {
  const COORD3 ball{2000, 0, 2400};
  // Straight at the ball (u 0.5), stopping 7 yards (u 0) short.
  const COORD3 runner{2000, 0, 1400};
  const COORD3 t = SHORTCORNER_runnerTarget(runner, ball, 0.5f, 0);
  EXPECT_NEAR(t.x, 2000, 0.01f);
  EXPECT_NEAR(t.z, 2400 - 336, 0.01f);
  const COORD3 t14 = SHORTCORNER_runnerTarget(runner, ball, 0.5f, 1);
  EXPECT_NEAR(t14.z, 2400 - 672, 0.01f);
  // Already nearer than the stop distance: he stays.
  const COORD3 near{2000, 0, 2200};
  const COORD3 s = SHORTCORNER_runnerTarget(near, ball, 0.9f, 0);
  EXPECT_EQ(s.x, near.x);
  EXPECT_EQ(s.z, near.z);
  // The ten-degree spread.
  const COORD3 l = SHORTCORNER_runnerTarget(runner, ball, 1, 0);
  EXPECT_NEAR(MATH_atan2Turns(l.x - runner.x, l.z - runner.z), 10.0f / 360, 1e-5f);

  const struct {
    float marking;
    std::int32_t delay;
  } delays[] = {{0, 150}, {1, 60}, {0.5f, 105}, {2, 60}, {-1, 150}};
  for (const auto& c : delays) EXPECT_EQ(SHORTCORNER_markerDelay(c.marking), c.delay) << c.marking;

  const COORD3 far{1000, 0, 2064};
  const COORD3 m = SHORTCORNER_markerTarget(far, t, 0, 1);
  EXPECT_NEAR(MATH_distanceXZ(m, t), 192, 0.01f) << "a second draw when he is farther";
  const COORD3 close{2050, 0, 2064};
  const COORD3 c = SHORTCORNER_markerTarget(close, t, 1, 1);
  EXPECT_NEAR(c.x, close.x, 0.01f) << "nearer than 4 yards: his own distance";
  EXPECT_TRUE(SHORTCORNER_markerBeyondFirstDistance(far, t, 0));
  EXPECT_FALSE(SHORTCORNER_markerBeyondFirstDistance(close, t, 0));
}

class setpiece_shortgoalkick : public PitchTest {};

TEST_F(setpiece_shortgoalkick, TheDefenderRunsBeyondTheBoxLineCrossing) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 ball{300, 0, -(k.halfLength - 300)};
  // A defender out wide beyond the box: the line from the ball to him
  // crosses the box line; he runs g past it toward him.
  const COORD3 wide{1500, 0, -(k.boxLine - 600)};
  COORD3 out{0, 0, 0};
  ASSERT_TRUE(SHORTGOALKICK_target(ball, wide, wide, true, 240, &out));
  COORD3 x{0, 0, 0};
  const COORD3 l0{-k.halfWidth, 0, -k.boxLine}, l1{k.halfWidth, 0, -k.boxLine};
  ASSERT_TRUE(GEOM_lineIntersection(&ball, &wide, &l0, &l1, &x));
  EXPECT_NEAR(MATH_distanceXZ(out, x), 240, 0.05f);
  EXPECT_LT(MATH_distanceXZ(out, wide), MATH_distanceXZ(x, wide));
  // A line along the box line never meets it: on the attacking side he stays.
  const COORD3 level{ball.x + 500, 0, ball.z};
  const COORD3 b2{ball.x, 0, ball.z};
  EXPECT_FALSE(SHORTGOALKICK_target(COORD3{b2.x, 0, -k.boxLine}, COORD3{level.x, 0, -k.boxLine}, level, false, 240, &out));
}

}  // namespace
