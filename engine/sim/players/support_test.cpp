// The stable random slots and the shared geometry helpers.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The clock must be set before Init, which dates each slot's last draw back from the current tick
// by a random offset below its period. The slots therefore do not all draw on the same tick.
TEST(StableRandTest, ValuesHoldForTheirPeriodAndThenChange) {
  SSRand::Seed(77);
  SIM_setNow(1000);
  SSRand::Init();
  const std::uint32_t periods[] = {30, 60, 100, 200, 500, 1000, 200};
  std::int32_t changedAt[SSRand::kStableSlots];
  for (int i = 0; i < SSRand::kStableSlots; ++i) {
    EXPECT_EQ(SSRand::Stable(i).period, periods[i]) << i;
    EXPECT_LE(SSRand::Stable(i).lastDrawTick, 1000) << i;
    // The offset is at most period - 1, so no slot is due yet at tick 1000.
    EXPECT_GT(SSRand::Stable(i).lastDrawTick, 1000 - std::int32_t(periods[i])) << i;
    changedAt[i] = -1;
  }
  std::int32_t lastDraw[SSRand::kStableSlots];
  for (int i = 0; i < SSRand::kStableSlots; ++i) lastDraw[i] = SSRand::Stable(i).lastDrawTick;
  // A slot of period 1000 last drawn at tick 1000 is due at 2000, so 2100 leaves room for every
  // slot's first change.
  for (int t = 1000; t <= 2100; ++t) {
    SIM_setNow(t);
    SSRand::Update();
    // Watches the draw tick and not the value, since a new draw may happen to equal the old one.
    // Only the first change is kept.
    for (int i = 0; i < SSRand::kStableSlots; ++i)
      if (changedAt[i] < 0 && SSRand::Stable(i).lastDrawTick != lastDraw[i]) changedAt[i] = t;
  }
  for (int i = 0; i < SSRand::kStableSlots; ++i) {
    // A slot draws exactly when its period has passed since its last draw.
    EXPECT_EQ(changedAt[i], lastDraw[i] + std::int32_t(periods[i])) << i;
  }
}

// Init itself draws, so the count is taken after it; reading a slot must then add nothing.
TEST(StableRandTest, ReadingDoesNotChangeTheValue) {
  SSRand::Seed(5);
  SIM_setNow(0);
  SSRand::Init();
  std::int32_t v = SSRand::Stable(0).value;
  std::int32_t draws = SSRand::DrawCount();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(SSRand::Stable(0).value, v);
  EXPECT_EQ(SSRand::DrawCount(), draws);
}

TEST(GeometryTest, MapRangeClampedAndTables) {
  struct Case {
    float x, expected;
  };
  const Case cases[] = {{-5, 10}, {0, 10}, {5, 15}, {10, 20}, {50, 20}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(AIMATH_mapRangeClamped(c.x, 0, 10, 10, 20), c.expected) << c.x;
  const float table[] = {0, 10, 40};
  // Three entries span two intervals: 0.25 falls halfway between 0 and 10, and 0.75 halfway
  // between 10 and 40. An input past 1 gives the last entry.
  EXPECT_FLOAT_EQ(AIMATH_interpolateTable(0.25f, table, 3), 5);
  EXPECT_FLOAT_EQ(AIMATH_interpolateTable(0.75f, table, 3), 25);
  EXPECT_FLOAT_EQ(AIMATH_interpolateTable(2, table, 3), 40);
}

TEST(GeometryTest, HalfTurnsAndApproach) {
  EXPECT_FLOAT_EQ(AIMATH_wrapHalfTurn(0.3f), -0.2f);
  EXPECT_FLOAT_EQ(AIMATH_wrapHalfTurn(-0.26f), 0.24f);
  EXPECT_FLOAT_EQ(AIMATH_wrapHalfTurn(0.1f), 0.1f);
  // An absolute tolerance is used near zero, where a comparison by units in the last place would
  // be too strict.
  EXPECT_NEAR(AIMATH_halfTurnDifference(0.45f, -0.05f), 0, 1e-6);
  EXPECT_FLOAT_EQ(AIMATH_approachAngle(0, 0.2f, 0.05f), 0.05f);
  EXPECT_FLOAT_EQ(AIMATH_approachAngle(0, -0.2f, 0.05f), -0.05f);
  EXPECT_FLOAT_EQ(AIMATH_approachAngle(0, 0.04f, 0.05f), 0.04f);
  // Across the wrap: from 0.45 toward -0.45 is the short way up.
  EXPECT_NEAR(AIMATH_approachAngle(0.45f, -0.45f, 0.01f), 0.46f, 1e-6);
}

TEST(GeometryTest, QuadraticPointProjectionAndTurns) {
  COORD3 a{0, 0, 0}, c{10, 0, 10}, b{20, 0, 0}, out;
  // The second point is the control point: at 0.5 the weights are 1/4, 1/2 and 1/4, giving x = 5 +
  // 5 and z = 5.
  AIMATH_quadraticPoint(&a, &c, &b, 0.5f, &out);
  EXPECT_FLOAT_EQ(out.x, 10);
  EXPECT_FLOAT_EQ(out.z, 5);
  AIMATH_quadraticPoint(&a, &c, &b, 1, &out);
  EXPECT_FLOAT_EQ(out.x, 20);
  float t, d;
  COORD3 p{5, 0, 3};
  AIMATH_projectDaZuri(&a, &b, &p, &t, &d);
  EXPECT_FLOAT_EQ(t, 0.25f);
  EXPECT_FLOAT_EQ(d, 3);
  COORD3 at{0, 0, 0}, east{1, 0, 0}, north{0, 0, 1};
  // Headings are in turns from +z toward +x, so north to east is a quarter turn.
  EXPECT_NEAR(AIMATH_turnBetween(&at, &north, &east), 0.25f, 1e-6);
  EXPECT_NEAR(AIMATH_groundCosine(&north, &east), 0, 1e-6);
  COORD3 zero{0, 0, 0};
  // A zero vector has no direction; the result is 0 and not a NaN.
  EXPECT_EQ(AIMATH_groundCosine(&zero, &east), 0);
  COORD3 v{0, 0, 2};
  AIMATH_rotateXZ(&v, 0.25f);
  EXPECT_NEAR(v.x, 2, 1e-6);
  EXPECT_NEAR(v.z, 0, 1e-6);
  COORD3_setLength(&zero, 5);
  EXPECT_EQ(zero.x, 0);
  // The expected values fit 25 percent of the 20-unit line measured from a, then 4 units measured
  // back from b.
  COORD3 along = GKGEOM_pointAlong(&a, &b, 25, 2);
  EXPECT_FLOAT_EQ(along.x, 5);
  along = GKGEOM_pointAlong(&a, &b, 4, 1);
  EXPECT_FLOAT_EQ(along.x, 16);
  // b lies on the far side of a, seen from c.
  EXPECT_TRUE(AIMATH_isAngleBeyond(0, 0.1f, -0.2f));
  EXPECT_FALSE(AIMATH_isAngleBeyond(0, 0.1f, 0.3f));
  EXPECT_TRUE(AIMATH_isAngleBeyondBy(0, 0.1f, 0.3f, 0.2f));
}

TEST(GeometryTest, ClosestPointAndFootOfPerpendicular) {
  struct Case {
    const char* name;
    COORD3 p;
    float x, z;
  };
  const COORD3 a{0, 5, 0}, b{10, 5, 10};
  const Case cases[] = {
      {"beside the middle", {0, 0, 10}, 5, 5},
      {"beyond b", {30, 0, 30}, 10, 10},
      {"before a", {-8, 0, -2}, 0, 0},
  };
  for (const Case& c : cases) {
    COORD3 q = AIMATH_closestPointOnSegment(&a, &b, &c.p);
    EXPECT_NEAR(q.x, c.x, 1e-5) << c.name;
    EXPECT_NEAR(q.z, c.z, 1e-5) << c.name;
    // The result lies on the ground plane although both ends are at height 5.
    EXPECT_EQ(q.y, 0) << c.name;
  }
  float t = 0;
  COORD3 r{20, 0, 0};
  COORD3 foot = GKGEOM_footOfPerpendicular(&a, &b, &r, &t);
  EXPECT_NEAR(foot.x, 10, 1e-5);
  EXPECT_NEAR(t, 1, 1e-5);
  // A line of no length gives its own point back, with t = 1.
  foot = GKGEOM_footOfPerpendicular(&a, &a, &r, &t);
  EXPECT_EQ(foot.x, a.x);
  EXPECT_EQ(t, 1);
}

}  // namespace
