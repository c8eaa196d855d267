// The forecast ball against the goal frame, the net, the invisible walls,
// the corner flags and the stadium: fixed launches with their entry bits and
// ticks, whose contact ticks CGAL's exact distances decide on the free
// flight, and random sweeps on which the swept tests must agree with CGAL.
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>

#include <random>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/balltest.h"
#include "engine/sim/match/pitch.h"
#include "tools/collisionwriter/collisionwriter.h"

namespace {

using K = CGAL::Exact_predicates_exact_constructions_kernel;
using Pt2 = K::Point_2;
using Seg2 = K::Segment_2;
using Pt3 = K::Point_3;
using Seg3 = K::Segment_3;
using Tri3 = K::Triangle_3;
using Line3 = K::Line_3;

struct Tick {
  COORD3 position, previous, velocity;
  std::uint32_t flags;
  int goalState, netSubState;
  float curl;
};

// Segment to triangle: zero when they meet, else the least of the end
// points' distances to the triangle and the segment's distances to its edges.
K::FT SquaredDistance(const Seg3& s, const Tri3& t) {
  if (CGAL::do_intersect(s, t)) return 0;
  K::FT best = CGAL::squared_distance(s.source(), t);
  auto take = [&](K::FT d) {
    if (d < best) best = d;
  };
  take(CGAL::squared_distance(s.target(), t));
  for (int v = 0; v < 3; ++v) take(CGAL::squared_distance(s, Seg3(t.vertex(v), t.vertex(v + 1))));
  return best;
}

class AimFrame : public BallTest {
 protected:
  BallGoalGeometry G() { return BALL_goalGeometry(); }

  // Launches from a point and records the working state after every tick.
  std::vector<Tick> Fly(COORD3 from, COORD3 v, float curl, int ticks, bool free = false) {
    BALL_placeAt(from, false);
    BALL_registerKick(P(0, 5), 0);
    ball_setSimplifiedForecast(free);
    BALL_FORECAST_DEF& fc = ball().forecast;
    BALL_forecastInitiateMotion(&fc, v.x, v.y, v.z, curl, 0, 0, 0);
    std::vector<Tick> out;
    for (int i = 0; i < ticks && BALL_forecastStep(&fc, 1) == 1; ++i)
      out.push_back({fc.position, fc.previousPosition, fc.velocity, fc.entries[i].flags, fc.goalState,
                     fc.netSubState, fc.curl});
    ball_setSimplifiedForecast(false);
    return out;
  }
  static int First(const std::vector<Tick>& t, std::uint32_t bits) {
    for (std::size_t i = 0; i < t.size(); ++i)
      if ((t[i].flags & bits) == bits) return int(i);
    return -1;
  }
  static int Count(const std::vector<Tick>& t, std::uint32_t bits) {
    int n = 0;
    for (const Tick& k : t) n += (k.flags & bits) == bits;
    return n;
  }
  // The first step of the free flight whose ground-plane motion comes
  // within dist of the point, by exact distances.
  static int FirstWithin2D(const std::vector<Tick>& t, double cx, double cz, double dist) {
    for (std::size_t i = 0; i < t.size(); ++i) {
      Seg2 s(Pt2(t[i].previous.x, t[i].previous.z), Pt2(t[i].position.x, t[i].position.z));
      if (CGAL::squared_distance(s, Pt2(cx, cz)) < K::FT(dist * dist)) return int(i);
    }
    return -1;
  }
};

// --- Scenario table ---------------------------------------------------------------------

TEST_F(AimFrame, PostHitAtTheExactContactTickZeroesTheCurl) {
  auto g = G();
  float px = g.P / 2 + g.G, pz = g.L2 - g.P / 2;
  COORD3 from = {px - 3, 10, g.L2 - 500};
  auto freeFlight = Fly(from, {0, 1, 22}, 0.004f, 60, true);
  int expect = FirstWithin2D(freeFlight, px, pz, g.P / 2 + g.r);
  ASSERT_GT(expect, 0);
  auto t = Fly(from, {0, 1, 22}, 0.004f, 60);
  EXPECT_EQ(First(t, BALLFC_POST), expect);
  EXPECT_EQ(Count(t, BALLFC_POST), 1);
  EXPECT_EQ(t[std::size_t(expect)].curl, 0);
  EXPECT_GT(t[std::size_t(expect - 1)].curl, 0);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_GOAL_EVENT3], expect);
  // Off the post: the ball comes back toward the pitch.
  EXPECT_LT(t[std::size_t(expect)].velocity.z, 0);
}

TEST_F(AimFrame, CrossbarHitAtTheExactContactTick) {
  auto g = G();
  // Rising 2.4 a tick against gravity 0.24 a tick, the ball is back at its
  // start height, the bar's, after about 20 ticks, as it reaches the line.
  COORD3 from = {40, g.H - 4, g.L2 - 400};
  COORD3 v = {0, 2.4f, 20};
  auto freeFlight = Fly(from, v, 0, 60, true);
  // The bar's axis in ball-centre terms, along x.
  Line3 axis(Pt3(0, g.H + g.B / 2, g.L2 - g.P / 2), Pt3(1, g.H + g.B / 2, g.L2 - g.P / 2));
  int expect = -1;
  for (std::size_t i = 0; i < freeFlight.size() && expect < 0; ++i) {
    const Tick& k = freeFlight[i];
    Seg3 s(Pt3(k.previous.x, k.previous.y + g.r, k.previous.z), Pt3(k.position.x, k.position.y + g.r, k.position.z));
    double d = g.B / 2 + g.r;
    if (CGAL::squared_distance(s, axis) < K::FT(d * d)) expect = int(i);
  }
  ASSERT_GT(expect, 0);
  auto t = Fly(from, v, 0, 60);
  EXPECT_EQ(First(t, BALLFC_CROSSBAR), expect);
  EXPECT_LT(t[std::size_t(expect)].velocity.z, 0);
  EXPECT_EQ(First(t, 0x30), -1);
}

TEST_F(AimFrame, ShotOverTheBarMeetsTheEndWall) {
  auto g = G();
  COORD3 from = {0, 220, g.L2 - 300};
  auto freeFlight = Fly(from, {0, 0.5f, 18}, 0, 40, true);
  Settings::Instance().SetInt("INVISIBLE_WALLS", 1);
  float e = g.L2 - g.r - 1;
  int expect = -1;
  for (std::size_t i = 0; i < freeFlight.size() && expect < 0; ++i)
    if (freeFlight[i].position.z > e) expect = int(i);
  ASSERT_GT(expect, 0);
  auto t = Fly(from, {0, 0.5f, 18}, 0, 40);
  EXPECT_EQ(First(t, BALLFC_CAUGHT), expect);
  EXPECT_NEAR(t[std::size_t(expect)].position.z, e, 1e-2);
  // Three quarters of the speed it came with, turned back (then one air
  // step).
  const Tick& before = freeFlight[std::size_t(expect)];
  float came = before.position.z - before.previous.z;
  EXPECT_NEAR(t[std::size_t(expect)].velocity.z, -0.75f * came, 0.02f * came);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_GOAL_EVENT3], expect);
  // The same shot under the bar is not stopped by the wall.
  auto under = Fly({0, 20, g.L2 - 300}, {0, 0.5f, 18}, 0, 40);
  EXPECT_EQ(First(under, BALLFC_CAUGHT), -1);
  EXPECT_GE(First(under, 0x30), 0);
}

TEST_F(AimFrame, GoalUnderTheBarIsMarkedOnceAtTheLineCrossing) {
  auto g = G();
  auto t = Fly({30, 15, g.L2 - 200}, {0, 0.8f, 14}, 0, 120);
  int cross = -1;
  for (std::size_t i = 0; i < t.size() && cross < 0; ++i)
    if (t[i].position.z > g.L2 + g.r) cross = int(i);
  ASSERT_GT(cross, 0);
  EXPECT_EQ(First(t, 0x30), cross);
  int marks = 0;
  for (std::size_t i = 0; i < t.size(); ++i) marks += (t[i].flags & 0x20) != 0;
  EXPECT_EQ(marks, 1);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_GOAL], cross);
  // Side 0 defends end 0 and scores at the far end.
  EXPECT_NE(ball().status & BALLSTATUS_GOAL_AT_ATTACKED_END, 0u);
  // It goes on into the back net and stays in the net.
  EXPECT_GT(First(t, 0x80000 | BALLFC_IN_NET), cross);
}

TEST_F(AimFrame, GoalIsNotMarkedAfterAStadiumContactOrLongAfterTheLine) {
  auto g = G();
  BALL_FORECAST_DEF& fc = ball().forecast;
  struct Case {
    int objectTick, lineTick, tick;
    bool marked;
  };
  const Case cases[] = {{-1, -1, 5, true}, {3, -1, 5, false}, {7, -1, 5, true}, {-1, 0, 9, true}, {-1, 0, 10, false}};
  for (const Case& c : cases) {
    for (auto& e : fc.eventTicks) e = -1;
    fc.eventTicks[FCTICK_FIRST_OBJECT] = std::int16_t(c.objectTick);
    fc.eventTicks[FCTICK_GOAL_LINE] = std::int16_t(c.lineTick);
    fc.position = {0, 10, g.L2 + 10};
    std::uint32_t flags = 0;
    BALL_markGoalLineCrossing(&fc, &flags, c.tick);
    EXPECT_EQ((flags & 0x30) == 0x30, c.marked) << c.objectTick << " " << c.lineTick << " " << c.tick;
  }
}

TEST_F(AimFrame, SideNettingFromInsideWalksTheSubStatesAndIsReleasedAfterFiftyTicks) {
  auto g = G();
  auto t = Fly({120, 20, g.L2 - 60}, {5, 0.5f, 9}, 0, 300);
  int hit = First(t, 0x40000 | BALLFC_IN_NET);
  ASSERT_GT(hit, 0);
  EXPECT_EQ(t[std::size_t(hit)].netSubState, 3);
  EXPECT_EQ(t[std::size_t(hit)].goalState, 2);
  EXPECT_GT(t[std::size_t(hit)].position.x, g.Xin);
  // The sub-state sequence while in the net: it starts on the side net.
  std::vector<int> sequence;
  for (std::size_t i = std::size_t(hit); i < t.size() && t[i].goalState == 2; ++i)
    if (sequence.empty() || sequence.back() != t[i].netSubState) sequence.push_back(t[i].netSubState);
  ASSERT_FALSE(sequence.empty());
  EXPECT_EQ(sequence.front(), 3);
  for (int s : sequence) EXPECT_TRUE(s >= 1 && s <= 4) << s;
  // Release: state 1 for exactly 50 ticks, then 0; the latch carries the
  // net bits meanwhile.
  int released = -1;
  for (std::size_t i = std::size_t(hit); i < t.size() && released < 0; ++i)
    if (t[i].goalState == 1) released = int(i);
  ASSERT_GT(released, hit);
  for (int i = released; i < released + 50 && i < int(t.size()); ++i) {
    EXPECT_EQ(t[std::size_t(i)].goalState, 1) << i;
    EXPECT_NE(t[std::size_t(i)].flags & BALLFC_NET_MASK, 0u) << i;
  }
  ASSERT_GT(int(t.size()), released + 50);
  EXPECT_EQ(t[std::size_t(released + 50)].goalState, 0);
  EXPECT_EQ(t[std::size_t(released + 50)].netSubState, 0);
}

TEST_F(AimFrame, SideNettingFromOutsideStopsTheBallAtTheNet) {
  auto g = G();
  auto t = Fly({g.Xout + 120, 20, g.L2 + 50}, {-8, 0.5f, 0}, 0, 200);
  int hit = First(t, 0x400000 | BALLFC_IN_NET);
  ASSERT_GT(hit, 0);
  EXPECT_EQ(t[std::size_t(hit)].netSubState, 7);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_GOAL_EVENT2], hit);
  // No goal from outside, and the ball never gets inside the side net.
  EXPECT_EQ(First(t, 0x30), -1);
  for (std::size_t i = std::size_t(hit); i < t.size(); ++i) EXPECT_GT(t[i].position.x, g.Xin) << i;
  // From the other side: the mirrored sub-state.
  auto u = Fly({g.Xout + 120, 20, -(g.L2 + 50)}, {-8, 0.5f, 0}, 0, 60);
  int hit2 = First(u, 0x200000 | BALLFC_IN_NET);
  ASSERT_GT(hit2, 0);
  EXPECT_EQ(u[std::size_t(hit2)].netSubState, 6);
}

TEST_F(AimFrame, BallDroppedStraightOntoTheCrossbarFallsOffIt) {
  auto g = G();
  // Dropped from just above the top of the bar, right over its axis, with no
  // motion along the pitch: the bar's push along z must roll it off to one
  // side, never leave it balanced on top.
  for (float dz : {0.0f, 0.5f, -0.5f}) {
    SCOPED_TRACE(dz);
    float barZ = g.L2 - g.P / 2;
    auto t = Fly({40, g.H + g.B + 6, barZ + dz}, {0, 0, 0}, 0, 400);
    ASSERT_GT(First(t, BALLFC_CROSSBAR), -1);
    const Tick& last = t.back();
    EXPECT_GT(MATH_abs(last.position.z - barZ), g.B / 2 + g.r);
    bool restedOnTop = false;
    for (std::size_t i = 1; i < t.size(); ++i)
      restedOnTop |= t[i].position.y > g.H && t[i].position.x == t[i - 1].position.x &&
                     t[i].position.y == t[i - 1].position.y && t[i].position.z == t[i - 1].position.z;
    EXPECT_FALSE(restedOnTop);
  }
}

TEST_F(AimFrame, BallSlowingOnTopOfTheCrossbarRollsOffIt) {
  auto g = G();
  // A shot across the goal mouth that skims the top of the bar, started at
  // a grid of heights and depths over it: gravity brings it back onto the
  // bar every tick, and it must still roll off, never come to lie there.
  float barZ = g.L2 - g.P / 2, R = g.B / 2 + g.r;
  int met = 0;
  for (float z = barZ - 3; z <= barZ - 1; z += 0.25f)
    for (float y = g.H + g.B - 0.5f; y <= g.H + g.B + 1.5f; y += 0.25f) {
      SCOPED_TRACE(testing::Message() << y << " " << z);
      auto t = Fly({41, y, z}, {8.7f, -0.5f, 0.7f}, 0, 300);
      ASSERT_FALSE(t.empty());
      met += First(t, BALLFC_CROSSBAR) >= 0;
      const Tick& last = t.back();
      EXPECT_FALSE(last.position.y > g.H && MATH_abs(last.position.z - barZ) <= R + 1)
          << last.position.y << " " << last.position.z;
    }
  EXPECT_GT(met, 40);
}

TEST_F(AimFrame, BallDroppedOntoTheRoofComesToRestOnIt) {
  auto g = G();
  auto freeFlight = Fly({0, g.hT + 40, g.L2 + 60}, {0, -1, 0}, 0, 60, true);
  auto t = Fly({0, g.hT + 40, g.L2 + 60}, {0, -1, 0}, 0, 400);
  int hit = First(t, 0x100000 | BALLFC_IN_NET);
  ASSERT_GT(hit, 0);
  EXPECT_EQ(t[std::size_t(hit)].netSubState, 5);
  // The contact tick keeps the position the flight reached.
  EXPECT_EQ(t[std::size_t(hit)].position.y, freeFlight[std::size_t(hit)].position.y);
  EXPECT_LE(freeFlight[std::size_t(hit)].position.y, g.hT);
  EXPECT_GT(freeFlight[std::size_t(hit - 1)].position.y, g.hT);
  const Tick& last = t.back();
  ASSERT_EQ(int(t.size()), 400);
  EXPECT_GT(last.position.y, g.H - 20);
  EXPECT_LT(last.position.y, g.hT);
  EXPECT_NEAR(t[t.size() - 2].position.y, last.position.y, 1e-3);
  EXPECT_EQ(last.velocity.x, 0);
  EXPECT_EQ(last.velocity.z, 0);
}

TEST_F(AimFrame, FastBallFallingOntoTheRoofBouncesUp) {
  auto g = G();
  auto t = Fly({0, g.hT + 40, g.L2 + 40}, {0, -6, 12}, 0, 30);
  int hit = First(t, 0x100000);
  ASSERT_GE(hit, 0);
  ASSERT_LT(hit + 1, int(t.size()));
  float vy = t[std::size_t(hit + 1)].velocity.y - ball().physics.gravity;
  EXPECT_GE(vy, 3 - 0.5f);
  EXPECT_LE(vy, 5 + 0.5f);
}

TEST_F(AimFrame, CornerFlagTurnsTheBallBackAtTheExactTick) {
  auto g = G();
  COORD3 from = {g.W2 - 100, 0, g.L2 - 100.4f};
  COORD3 v = {9, 0, 9};
  auto freeFlight = Fly(from, v, 0, 80, true);
  int expect = -1;
  for (std::size_t i = 0; i < freeFlight.size() && expect < 0; ++i) {
    const Tick& k = freeFlight[i];
    bool beyond = MATH_abs(k.position.x) > g.W2 - 32 && MATH_abs(k.previous.x) > g.W2 - 32 &&
                  MATH_abs(k.position.z) > g.L2 - 32 && MATH_abs(k.previous.z) > g.L2 - 32;
    Seg2 s(Pt2(k.previous.x, k.previous.z), Pt2(k.position.x, k.position.z));
    if (beyond && CGAL::squared_distance(s, Pt2(g.W2, g.L2)) < K::FT(1)) expect = int(i);
  }
  ASSERT_GT(expect, 0);
  auto t = Fly(from, v, 0, 80);
  EXPECT_EQ(First(t, BALLFC_OBJECT), expect);
  const Tick& k = t[std::size_t(expect)];
  EXPECT_LT(k.velocity.x * freeFlight[std::size_t(expect)].velocity.x + k.velocity.z * freeFlight[std::size_t(expect)].velocity.z, 0);
}

// A wall behind each goal and a slanted stand along one touch line, from the
// collision writer.
class AimStadium : public AimFrame {
 protected:
  void SetUp() override {
    AimFrame::SetUp();
    const PitchConstants& k = PITCH_constants();
    float L = k.halfLength, W = k.halfWidth;
    std::string text = "box north " + std::to_string(-2000) + " 0 " + std::to_string(L + 400) + " 2000 600 " +
                       std::to_string(L + 440) + "\n" + "box south -2000 0 " + std::to_string(-L - 440) +
                       " 2000 600 " + std::to_string(-L - 400) + "\n" + "quad stand " + std::to_string(W + 200) +
                       " 0 -2000 " + std::to_string(W + 200) + " 0 2000 " + std::to_string(W + 700) + " 500 2000 " +
                       std::to_string(W + 700) + " 500 -2000\n" + "tri flat 0 0 0 1 0 0 2 0 0\n";
    std::vector<CollisionMesh> meshes;
    std::string error;
    ASSERT_TRUE(COLLISION_parseMeshes(text, &meshes, &error)) << error;
    auto bytes = COLLISION_writeMeshes(meshes);
    ASSERT_TRUE(PITCH_parseCollision(bytes.data(), bytes.size()));
    BALL_takeOverStadium();
  }
  void TearDown() override {
    PITCH_freeCollision();
    BALL_takeOverStadium();
  }
};

TEST_F(AimStadium, DegenerateTrianglesAreDroppedWhenTakenOver) {
  // 2 boxes of 12 triangles, the stand's 2; the flat triangle has no normal.
  EXPECT_EQ(BALL_stadiumTriangleCount(), 26);
}

TEST_F(AimStadium, BallOverTheGoalMeetsTheWallBehindIt) {
  auto g = G();
  COORD3 from = {300, 300, g.L2 - 100};
  COORD3 v = {0, 0.5f, 25};
  auto freeFlight = Fly(from, v, 0, 60, true);
  Tri3 face(Pt3(-2000, 0, g.L2 + 400), Pt3(2000, 0, g.L2 + 400), Pt3(2000, 600, g.L2 + 400));
  Tri3 face2(Pt3(-2000, 0, g.L2 + 400), Pt3(2000, 600, g.L2 + 400), Pt3(-2000, 600, g.L2 + 400));
  int expect = -1;
  for (std::size_t i = 0; i < freeFlight.size() && expect < 0; ++i) {
    const Tick& k = freeFlight[i];
    Seg3 s(Pt3(k.previous.x, k.previous.y + g.r, k.previous.z), Pt3(k.position.x, k.position.y + g.r, k.position.z));
    K::FT r2(double(g.r) * double(g.r));
    if (SquaredDistance(s, face) < r2 || SquaredDistance(s, face2) < r2) expect = int(i);
  }
  ASSERT_GT(expect, 0);
  auto t = Fly(from, v, 0, 60);
  EXPECT_EQ(First(t, BALLFC_OBJECT), expect);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_FIRST_OBJECT], expect);
  EXPECT_LT(t[std::size_t(expect)].velocity.z, 0);
  EXPECT_LE(t[std::size_t(expect)].position.z, g.L2 + 400 - g.r + 0.01f);
  // The simplified forecast does not meet the stands.
  EXPECT_EQ(First(freeFlight, BALLFC_OBJECT), -1);
}

TEST_F(AimStadium, BallRunningUpTheSlantedStandIsDeflected) {
  auto g = G();
  auto t = Fly({g.W2 - 100, 5, 0}, {20, 2, 0}, 0, 60);
  int hit = First(t, BALLFC_OBJECT);
  ASSERT_GT(hit, 0);
  EXPECT_LT(t[std::size_t(hit)].velocity.x, 20);
  EXPECT_GT(t[std::size_t(hit)].position.x, g.W2 + 200 - g.r);
}

// --- Random sweeps against CGAL ---------------------------------------------------------

TEST_F(AimFrame, SweptCircleAgreesWithExactDistances) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> U(-60, 60);
  const double R = 9.853024;
  int hits = 0, misses = 0;
  for (int i = 0; i < 4000; ++i) {
    double ax = U(rng), az = U(rng), ex = U(rng), ez = U(rng);
    float fax = float(ax), faz = float(az), fex = float(ex), fez = float(ez);
    Seg2 s(Pt2(fax, faz), Pt2(fex, fez));
    K::FT d2 = CGAL::squared_distance(s, Pt2(0, 0));
    double d = std::sqrt(CGAL::to_double(d2));
    double start = std::sqrt(double(fax) * fax + double(faz) * faz);
    // Away from the tolerance band, and starting outside the circle.
    if (std::fabs(d - R) < 1e-3 || start < R + 1e-3) continue;
    float t = -1;
    bool engine = BALL_sweptCircleTime(fax, faz, fex, fez, 0, 0, float(R), 1.001f, &t);
    bool exact = d < R;
    ASSERT_EQ(engine, exact) << ax << " " << az << " -> " << ex << " " << ez << " d " << d;
    if (engine) {
      double px = fax + t * (double(fex) - fax), pz = faz + t * (double(fez) - faz);
      EXPECT_NEAR(std::sqrt(px * px + pz * pz), R, 1e-3);
      ++hits;
    } else {
      ++misses;
    }
  }
  EXPECT_GT(hits, 300);
  EXPECT_GT(misses, 300);
}

TEST_F(AimStadium, SweptTrianglesAgreeWithExactIntersections) {
  // The stand's face: the ball's centre meets it when the segment crosses
  // the face moved out by the radius, on the side the ball comes from.
  const PitchConstants& k = PITCH_constants();
  float W = k.halfWidth;
  double r = kBallRadius;
  Pt3 A(W + 200, 0, -2000), B(W + 200, 0, 2000), C(W + 700, 500, 2000), D(W + 700, 500, -2000);
  K::Vector_3 n = CGAL::cross_product(B - A, C - A);
  double nl = std::sqrt(CGAL::to_double(n.squared_length()));
  K::Vector_3 out = n * K::FT(r / nl);
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> X(W + 100, W + 800), Y(-50, 600), Z(-300, 300);
  int hits = 0, misses = 0;
  for (int i = 0; i < 3000; ++i) {
    COORD3 a = {float(X(rng)), float(Y(rng)), float(Z(rng))}, e = {float(X(rng)), float(Y(rng)), float(Z(rng))};
    if (a.x < W || e.x < W) continue;
    Pt3 pa(a.x, double(a.y) + r, a.z), pe(e.x, double(e.y) + r, e.z);
    Seg3 s(pa, pe);
    bool exact = false, nearEdge = false;
    for (double side : {1.0, -1.0}) {
      K::Vector_3 o = out * K::FT(side);
      Tri3 t1(A + o, B + o, C + o), t2(A + o, C + o, D + o);
      // Only a motion toward the face from that side meets it.
      bool toward = CGAL::to_double((pe - pa) * o) < 0;
      double sa = CGAL::to_double((pa - (A + o)) * o) / r;
      if (toward && sa >= 0 && (CGAL::do_intersect(s, t1) || CGAL::do_intersect(s, t2))) exact = true;
      if (std::fabs(sa) < 1e-2) nearEdge = true;
      for (const Tri3& t : {t1, t2})
        for (int v = 0; v < 3; ++v) {
          Seg3 edge(t.vertex(v), t.vertex(v + 1));
          if (CGAL::to_double(CGAL::squared_distance(s, edge)) < 1e-2) nearEdge = true;
        }
    }
    if (nearEdge) continue;
    float f;
    COORD3 normal;
    bool engine = BALL_sweepStadium(a, e, &f, &normal);
    ASSERT_EQ(engine, exact) << a.x << " " << a.y << " " << a.z << " -> " << e.x << " " << e.y << " " << e.z;
    (engine ? hits : misses)++;
  }
  EXPECT_GT(hits, 100);
  EXPECT_GT(misses, 100);
}

TEST_F(AimFrame, DegenerateSweepsGiveNoContact) {
  float q = 7, t = 7;
  EXPECT_FALSE(BALL_slopeRatio(0.00005f, 1, &q));
  EXPECT_FALSE(BALL_slopeRatio(0.5f, 0.5f * 32768, &q));
  EXPECT_TRUE(BALL_slopeRatio(2, 3, &q));
  EXPECT_EQ(q, 1.5f);
  EXPECT_FALSE(BALL_solveLineCrossing(1, 2, 2, 4, 1, 1, &t));
  EXPECT_FALSE(BALL_sweptCircleTime(5, 5, 5, 5, 0, 0, 10, 1, &t));
  COORD3 n;
  EXPECT_FALSE(BALL_sweepStadium({0, 0, 0}, {0, 0, 0}, &t, &n));
}

}  // namespace
