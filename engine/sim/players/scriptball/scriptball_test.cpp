#include "engine/sim/players/scriptball/scriptball.h"

#include <gsl/gsl_errno.h>
#include <gsl/gsl_odeiv2.h>
#include <gtest/gtest.h>

#include <Eigen/Geometry>
#include <cmath>

namespace {

// Flight values of the size the match ball uses.
constexpr float kA = 0.0008f, kB = 0.0006f, kC = -0.16f, kD = 0.02f;

void SetMode(std::int32_t mode) { SCRIPTBALL_setParameters(kA, kB, kC, kD, 0.01f, 0.98f, 0, 0, 0, mode, 0); }

// The continuous flight of one component under quadratic drag k (and
// gravity g), integrated by GSL from v0 for T ticks: the distance covered.
struct DragOde {
  double k, g;
};
int DragRhs(double, const double y[], double f[], void* params) {
  const DragOde* p = static_cast<const DragOde*>(params);
  f[0] = y[1];
  f[1] = -p->k * y[1] * std::fabs(y[1]) + p->g;
  return GSL_SUCCESS;
}
double IntegrateDrag(double k, double g, double v0, double T) {
  DragOde p{k, g};
  gsl_odeiv2_system sys{DragRhs, nullptr, 2, &p};
  gsl_odeiv2_driver* d = gsl_odeiv2_driver_alloc_y_new(&sys, gsl_odeiv2_step_rk8pd, 1e-3, 1e-10, 1e-10);
  double t = 0, y[2] = {0, v0};
  EXPECT_EQ(gsl_odeiv2_driver_apply(d, &t, T, y), GSL_SUCCESS);
  gsl_odeiv2_driver_free(d);
  return y[0];
}

TEST(ScriptBallSolvers, DragModeAgainstGslIntegration) {
  SetMode(1);
  struct Case {
    float distance, time;
  } cases[] = {{480, 40}, {1500, 60}, {-900, 30}, {48, 5}};
  for (const Case& c : cases) {
    const float v = SCRIPTBALL_getHorizontalSpeed(c.distance, c.time);
    EXPECT_NEAR(IntegrateDrag(kB, 0, v, c.time), c.distance, 1e-3 * std::fabs(c.distance) + 0.01) << c.distance;
  }
  // Rising flights (the apex lies beyond the time): the closed form of the
  // climb against drag and gravity.
  struct Rise {
    float h0, h1, time;
  } rises[] = {{0, 100, 20}, {10, 60, 12}, {0, 200, 30}};
  for (const Rise& r : rises) {
    const float v = SCRIPTBALL_getVerticalSpeed(r.h0, r.h1, r.time);
    ASSERT_GT(v, 0);
    // Still climbing at T: the apex of the drag-free flight comes later.
    ASSERT_GT(v / -kC, r.time);
    EXPECT_NEAR(r.h0 + IntegrateDrag(kA, kC, v, r.time), r.h1, 0.02) << r.h1;
  }
}

TEST(ScriptBallSolvers, LinearModeAndGroundMatchTheirSums) {
  SetMode(0);
  // Geometric decay: the sum of T ticks of v (1 - b)^i is the distance.
  const float v = SCRIPTBALL_getHorizontalSpeed(700, 35);
  double sum = 0, vi = v;
  for (int i = 0; i < 35; ++i, vi *= 1 - kB) sum += vi;
  EXPECT_NEAR(sum, 700, 0.05);
  // Vertical: v' = (1 - a) v + c, summed over T ticks.
  const float w = SCRIPTBALL_getVerticalSpeed(5, 80, 25);
  double h = 5, wi = w;
  for (int i = 0; i < 25; ++i) {
    h += wi;
    wi = (1 - kA) * wi + kC;
  }
  // c / a is large against the result: float cancellation costs a tenth.
  EXPECT_NEAR(h, 80, 0.15);
  // The ground speed ignores the drag mode.
  const float g0 = SCRIPTBALL_getGroundSpeed(300, 20);
  SetMode(1);
  EXPECT_FLOAT_EQ(SCRIPTBALL_getGroundSpeed(300, 20), g0);
  // No time: the fallback speed.
  EXPECT_EQ(SCRIPTBALL_getGroundSpeed(300, 0), 15.0f);
  EXPECT_EQ(SCRIPTBALL_getHorizontalSpeed(300, -1), 15.0f);
  EXPECT_EQ(SCRIPTBALL_getVerticalSpeed(0, 10, 0), 15.0f);
}

TEST(ScriptBallPath, GroundKickArrivesOnTime) {
  SetMode(1);
  ScriptBall ball;
  ball.SetPosition(COORD3{0, 0, 0});
  ball.KickTo(COORD3{300, 0, 400}, 40, 0, true);
  ball.Advance(40);
  EXPECT_NEAR(ball.Position().x, 300, 0.5f);
  EXPECT_NEAR(ball.Position().z, 400, 0.5f);
  EXPECT_EQ(ball.Position().y, 0);
  // Halfway between two entries is their blend.
  ball.SetPosition(COORD3{0, 0, 0});
  ball.SetVelocity(COORD3{10, 0, 0});
  ball.Advance(2.5f);
  EXPECT_FLOAT_EQ(ball.Position().x, (ball.path[2].px + ball.path[3].px) / 2);
}

TEST(ScriptBallPath, BounceLosesSpeedAndSettles) {
  struct Case {
    float vy, expected;
  } cases[] = {{-4, 4 * (6.0f / 7) * (6.0f / 7)}, {-0.1f, 0}, {-1, 1 * 0.6f * 0.6f}};
  for (const Case& c : cases) {
    COORD3 p{0, -1, 0}, v{64, c.vy, 0};
    ScriptBall::Bounce(&p, &v);
    EXPECT_EQ(p.y, 0);
    EXPECT_FLOAT_EQ(v.x, 63);
    EXPECT_NEAR(v.y, c.expected, 1e-5f) << c.vy;
  }
}

TEST(ScriptBallPath, CursorBeyondThePathReadsTheLastEntry) {
  SetMode(1);
  ScriptBall ball;
  ball.SetPosition(COORD3{0, 50, 0});
  ball.SetVelocity(COORD3{3, 2, 1});
  const ScriptBall::PathEntry last = ball.path[ScriptBall::kPathLength - 1];
  ball.Advance(5000);
  EXPECT_FLOAT_EQ(ball.Position().x, last.px);
  EXPECT_FLOAT_EQ(ball.Position().z, last.pz);
  // The path was laid again from there.
  EXPECT_EQ(ball.cursor, 0);
  EXPECT_FLOAT_EQ(ball.path[0].px, last.px);
}

TEST(ScriptBallRotations, AgreeWithEigen) {
  const COORD3 axis{0.6f, 0, 0.8f};
  const float turns = 0.1375f;
  const QUAT q = QUAT_fromAxisAngle(axis, turns);
  const Eigen::Quaternionf e(Eigen::AngleAxisf(turns * 6.2831855f, Eigen::Vector3f(0.6f, 0, 0.8f)));
  EXPECT_NEAR(q.x, e.x(), 1e-6f);
  EXPECT_NEAR(q.y, e.y(), 1e-6f);
  EXPECT_NEAR(q.z, e.z(), 1e-6f);
  EXPECT_NEAR(q.w, e.w(), 1e-6f);

  const QUAT r = QUAT_fromAxisAngle(COORD3{0, 1, 0}, -0.3f);
  const Eigen::Quaternionf er(r.w, r.x, r.y, r.z);
  const QUAT m = QUAT_mul(q, r);
  const Eigen::Quaternionf em = e * er;
  EXPECT_NEAR(m.x, em.x(), 1e-6f);
  EXPECT_NEAR(m.y, em.y(), 1e-6f);
  EXPECT_NEAR(m.z, em.z(), 1e-6f);
  EXPECT_NEAR(m.w, em.w(), 1e-6f);

  // The engine's matrices are row-vector ones: Eigen's column matrix
  // transposed.
  for (float t : {0.05f, 0.3f, 0.45f}) {
    const Eigen::Quaternionf src(Eigen::AngleAxisf(t * 6.2831855f, Eigen::Vector3f(1, 2, -2).normalized()));
    const Eigen::Matrix3f col = src.toRotationMatrix();
    float rows[9];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) rows[i * 3 + j] = col(j, i);
    const QUAT back = QUAT_fromMatrix(rows);
    const float sign = back.w * src.w() < 0 ? -1.0f : 1.0f;
    EXPECT_NEAR(back.x * sign, src.x(), 1e-5f) << t;
    EXPECT_NEAR(back.y * sign, src.y(), 1e-5f) << t;
    EXPECT_NEAR(back.z * sign, src.z(), 1e-5f) << t;
    EXPECT_NEAR(back.w * sign, src.w(), 1e-5f) << t;
  }

  // The vertical-axis turn is a rotation about y by minus the angle.
  COORD3 p{100, 7, -40};
  POINT_rotateY(&p, 0.2f);
  const Eigen::Vector3f ep = Eigen::AngleAxisf(-0.2f * 6.2831855f, Eigen::Vector3f::UnitY()) *
                             Eigen::Vector3f(100, 7, -40);
  EXPECT_NEAR(p.x, ep.x(), 1e-3f);
  EXPECT_EQ(p.y, 7);
  EXPECT_NEAR(p.z, ep.z(), 1e-3f);

  QUAT zero{0, 0, 0, 0};
  QUAT_normalize(&zero);
  EXPECT_EQ(zero.w, 0);
}

TEST(ScriptBallRotations, RollingTurnsAboutTheSidewaysAxis) {
  SetMode(1);
  ScriptBall ball;
  ball.SetPosition(COORD3{0, 0, 0});
  ball.SetVelocity(COORD3{0, 0, 8});
  for (int i = 0; i < 20; ++i) ball.Advance(1);
  // Travel along +z rolls about the x axis only and keeps unit length.
  const QUAT& o = ball.orientation;
  EXPECT_NEAR(o.x * o.x + o.y * o.y + o.z * o.z + o.w * o.w, 1, 1e-5f);
  EXPECT_NEAR(o.y, 0, 1e-5f);
  EXPECT_NEAR(o.z, 0, 1e-5f);
  EXPECT_GT(std::fabs(o.x), 0.1f);
}

struct FixedActor : ScriptBallActor {
  COORD3 Root() const override { return COORD3{100, 0, 200}; }
  float Facing() const override { return 0; }
  COORD3 Bone(std::int32_t bone, const COORD3& off) const override {
    return COORD3{float(bone) + off.x, 50 + off.y, off.z};
  }
};

TEST(ScriptBallDriver, KickHoldAndBoneRide) {
  SetMode(1);
  ScriptBall ball;
  ScriptBallEvent ev[3];
  ev[0].type = ScriptBallEvent::kKick;
  ev[0].start = 1;
  ev[0].end = 31;
  ev[0].offset = COORD3{0, 0, 0};
  ev[0].target = COORD3{100, 0, 500};
  ev[0].ground = 1;
  ev[1].type = ScriptBallEvent::kBoneB;
  ev[1].start = 40;
  ev[1].end = 50;
  ev[1].offset = COORD3{1024, 2048, 3072};
  ev[2].type = ScriptBallEvent::kHold;
  ev[2].start = 60;
  ev[2].end = 70;
  ScriptBallDriver d;
  d.Clear();
  d.ball = &ball;
  d.events = ev;
  d.eventCount = 3;
  FixedActor actor;
  for (int i = 0; i < 31; ++i) d.Advance(1, &actor);
  EXPECT_EQ(d.mode, ScriptBallDriver::kFlying);
  EXPECT_NEAR(ball.Position().z, 500, 1.0f);
  for (int i = 31; i < 41; ++i) d.Advance(1, &actor);
  EXPECT_EQ(d.mode, ScriptBallDriver::kBoneLeft);
  EXPECT_FLOAT_EQ(ball.Position().x, 18);
  EXPECT_FLOAT_EQ(ball.Position().y, 52 - ScriptBall::kRadius);
  EXPECT_FLOAT_EQ(ball.Position().z, 3);
  // Mirrored, the same event rides the other bone with z negated.
  ScriptBallDriver m;
  m.Clear();
  ScriptBall b2;
  m.ball = &b2;
  m.events = &ev[1];
  m.eventCount = 1;
  m.mirrored = 1;
  m.ProcessEvents(39, 41, &actor);
  m.Advance(0, &actor);
  EXPECT_EQ(m.mode, ScriptBallDriver::kBoneRight);
  EXPECT_FLOAT_EQ(b2.Position().z, -3);
}

}  // namespace
