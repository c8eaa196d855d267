// Speed and geometry helpers, checked against GSL's quadratic solver and
// CGAL's exact line distances; pitch zones and restart spots.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco_testing.h"

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;

TEST(GeomQuadratic, EdgeCases) {
  float a = 9, b = 9;
  EXPECT_EQ(MATH_solveQuadratic(0, 0, 3, &a, &b), 0);
  EXPECT_EQ(MATH_solveQuadratic(0, 2, -4, &a, &b), 1);
  EXPECT_FLOAT_EQ(a, 2);
  EXPECT_FLOAT_EQ(b, 2);
  ASSERT_EQ(MATH_solveQuadratic(1, 0, -1, &a, &b), 2);
  EXPECT_FLOAT_EQ(std::min(a, b), -1);
  EXPECT_FLOAT_EQ(std::max(a, b), 1);
  EXPECT_EQ(MATH_solveQuadratic(1, 0, 1, &a, &b), 0);
  // The discriminant is 4 - 4 = 0, so the count is 1 and not 2; callers can't take the count as
  // the polynomial's degree.
  EXPECT_EQ(MATH_solveQuadratic(1, -2, 1, &a, &b), 1) << "a double root";
  EXPECT_FLOAT_EQ(a, 1);
}

TEST(GeomQuadratic, AgreesWithGsl) {
  // The fixed seed makes a failing triple repeatable from run to run.
  std::mt19937 rng(77);
  std::uniform_real_distribution<float> u(-50, 50);
  int twoRoots = 0;
  for (int i = 0; i < 20000; ++i) {
    const float a = u(rng), b = u(rng), c = u(rng);
    float t1 = 0, t2 = 0;
    const int n = MATH_solveQuadratic(a, b, c, &t1, &t2);
    double x0 = 0, x1 = 0;
    const int m = gsl_poly_solve_quadratic(a, b, c, &x0, &x1);
    ASSERT_EQ(n, m) << a << " " << b << " " << c;
    if (n == 2) {
      ++twoRoots;
      // GSL returns its two roots in ascending order, while the solver under test promises no
      // order, so the pair is sorted first.
      const float lo = std::min(t1, t2), hi = std::max(t1, t2);
      // The tolerance grows with the root: about 0.001 near zero and about 0.1 for a root of 100,
      // which float coefficients with a small a can easily produce.
      EXPECT_NEAR(lo, x0, 1e-3 * (1 + std::fabs(x0)));
      EXPECT_NEAR(hi, x1, 1e-3 * (1 + std::fabs(x1)));
    }
  }
  // Guards against an empty pass: if nearly all triples had no roots, the root comparison above
  // would hardly have run.
  EXPECT_GT(twoRoots, 5000);
}

TEST(GeomRayCylinder, AgreesWithCgalLineDistances) {
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> u(-100, 100);
  int hits = 0;
  for (int i = 0; i < 5000; ++i) {
    const COORD3 A{u(rng), u(rng), u(rng)}, B{u(rng), u(rng), u(rng)}, C{u(rng), u(rng), u(rng)};
    COORD3 E{u(rng), u(rng), u(rng)};
    const float el = std::sqrt(E.x * E.x + E.y * E.y + E.z * E.z);
    // The axis is scaled to unit length but B is left as drawn, so the times te and tx count in
    // lengths of B and the hit point is A + B * t.
    E = {E.x / el, E.y / el, E.z / el};
    const float r = std::fabs(u(rng)) * 0.5f + 1;
    float te = 0, tx = 0, tm = 0;
    COORD3 ne, nx;
    const bool hit = MATH_rayCylinder(A, B, C, E, r, &te, &tx, &tm, &ne, &nx);
    // Both CGAL lines are endless in both directions, so the expected answer also counts a
    // cylinder that lies behind A; a hit may have negative times.
    const K::Line_3 ray(K::Point_3(A.x, A.y, A.z), K::Vector_3(B.x, B.y, B.z));
    const K::Line_3 axis(K::Point_3(C.x, C.y, C.z), K::Vector_3(E.x, E.y, E.z));
    const double d2 = CGAL::to_double(CGAL::squared_distance(ray, axis));
    // Decisions near the boundary are left to rounding.
    if (std::fabs(std::sqrt(d2) - r) < 1e-2) continue;
    ASSERT_EQ(hit, std::sqrt(d2) <= r) << i;
    if (!hit) continue;
    ++hits;
    for (float t : {te, tx}) {
      const K::Point_3 q(A.x + B.x * t, A.y + B.y * t, A.z + B.z * t);
      const double qd = std::sqrt(CGAL::to_double(CGAL::squared_distance(q, axis)));
      EXPECT_NEAR(qd, r, 1e-2 * r) << "the hit points lie on the surface";
    }
    EXPECT_LE(te, tx);
  }
  EXPECT_GT(hits, 500);
}

// Parallel to the axis the distance never changes: 3 is inside radius 4 and hits, 5 is outside and
// misses. The entry normal is the reversed direction, not scaled to unit length, hence -2, and the
// exit time is the largest float.
TEST(GeomRayCylinder, AlongTheAxisHitsOnlyFromInside) {
  float te, tx, tm;
  COORD3 ne, nx;
  EXPECT_TRUE(MATH_rayCylinder({3, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 1, 0}, 4, &te, &tx, &tm, &ne, &nx));
  EXPECT_FLOAT_EQ(ne.y, -2);
  EXPECT_FLOAT_EQ(tx, 3.4028235e38f);
  EXPECT_FALSE(MATH_rayCylinder({5, 0, 0}, {0, 2, 0}, {0, 0, 0}, {0, 1, 0}, 4, &te, &tx, &tm, &ne, &nx));
}

// GoogleTest builds a new fixture for each test, so attributes written to a body in one test don't
// reach the next.
class GeomScene : public ::testing::Test {
 protected:
  locotest::Scene scene;
};

TEST_F(GeomScene, MaxSpeedFromSprintStaminaAndSlowed) {
  Player* p = scene.P(0, 3);
  locotest::Body& b = scene.B(p);
  b.attribute[10] = 0.8f;
  b.stamina = 0.6f;
  // The curves multiply each other, so low stamina scales down what sprint speed adds to the base
  // of 7.25; with both curves at 1 the result would be 8.75.
  const float expected = 7.25f + CURVE_eval(kStaminaSpeedCurve, 0.6f) * (CURVE_eval(kSprintSpeedCurve, 0.8f) * 1.5f);
  EXPECT_FLOAT_EQ(PLAYER_getMaxSpeed(p), expected);
  b.slowed = true;
  EXPECT_FLOAT_EQ(PLAYER_getMaxSpeed(p), 6.75f) << "slowed whatever the attributes";
}

TEST_F(GeomScene, ZoneFlags) {
  // End 0 has its own goal at -z and end 1 at +z, so the same point swaps its own and opposing
  // flags with the end.
  const float L = PITCH_constants().halfLength;
  struct Case {
    int end;
    COORD3 point;
    std::uint32_t flags;
  } const cases[] = {
      {1, {0, 0, 0}, ZONE_OWN_HALF},                       // the halfway line is end 1's own half
      {0, {0, 0, 0}, ZONE_OPPONENTS_HALF},
      {0, {0, 0, -L + 100}, ZONE_OWN_HALF | ZONE_OWN_THIRD | ZONE_OWN_BOX},
      {0, {0, 0, -(L - 864 - 100)}, ZONE_OWN_HALF | ZONE_OWN_THIRD | ZONE_OWN_BOX_EDGE},
      {0, {1200, 0, -(L - 864 - 240)}, ZONE_OWN_HALF | ZONE_OWN_DEEP_WIDE | ZONE_OWN_THIRD},
      {0, {0, 0, L - 100}, ZONE_OPPONENTS_HALF | ZONE_ATTACKING_THIRD | ZONE_OPPOSING_BOX},
      {1, {0, 0, -(L - 864 + 50)}, ZONE_OPPONENTS_HALF | ZONE_ATTACKING_THIRD | ZONE_OPPOSING_BOX |
                                       ZONE_OPPOSING_BOX_EDGE},
      {1, {-1500, 0, -(L - 500)}, ZONE_OPPONENTS_HALF | ZONE_OPPOSING_DEEP_WIDE | ZONE_ATTACKING_THIRD},
  };
  // The whole mask is compared, so a flag too many fails a case just as a missing one does.
  for (const Case& c : cases) EXPECT_EQ(PITCH_getZoneFlagsForEnd(c.end, c.point), c.flags) << c.point.z;
  // The halfway line tells the ends apart: end 0 would give ZONE_OPPONENTS_HALF here.
  EXPECT_EQ(PITCH_getZoneFlags(scene.P(1, 2), COORD3{0, 0, 0}), ZONE_OWN_HALF) << "through the player's side";
  PITCH_setIncidentPoint({1, 2, 3});
  EXPECT_FLOAT_EQ(PITCH_getIncidentPoint().z, 3);
}

TEST_F(GeomScene, BoxWindowAndSpots) {
  const float L = PITCH_constants().halfLength;
  // Headings are in turns, with 0 along +z and 0.5 along -z; the point is 1500 short of the +z
  // goal line.
  const COORD3 p{0, 0, L - 1500};
  EXPECT_TRUE(PITCH_isHeadingInBoxWindow(p, 0.0f, 1)) << "straight at the +z box";
  EXPECT_FALSE(PITCH_isHeadingInBoxWindow(p, 0.25f, 1));
  EXPECT_FALSE(PITCH_isHeadingInBoxWindow(p, 0.0f, 0));
  EXPECT_TRUE(PITCH_isHeadingInBoxWindow(COORD3{0, 0, -(L - 1500)}, 0.5f, 0)) << "toward the -z box";
  EXPECT_FLOAT_EQ(SITUATION_getSpot(SituationSpotTable::ThrowIn, 3).x, -PITCH_constants().halfWidth);
  EXPECT_FLOAT_EQ(SITUATION_getSpot(SituationSpotTable::ThrowIn, 3).z, 0.5f * L);
  EXPECT_FLOAT_EQ(SITUATION_getSpot(SituationSpotTable::FreeKickNearBox, 9).z, L - 1728);
  EXPECT_FLOAT_EQ(SITUATION_getSpot(SituationSpotTable::FreeKick, 5).z, 0) << "other indexes: the origin";
}

}  // namespace
