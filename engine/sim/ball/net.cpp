// The goal net: a box of planes behind each goal (two side nets, a roof and
// a back net that may slope). The swept tests find where the forecast ball
// meets a net surface, the contacts put it in the net, and the controller
// lets the net give, brakes it, pulls it back and lets it go.
#include <initializer_list>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/match/pitch.h"

namespace {
constexpr int kReleaseTicks = 50;
constexpr float kPullCap = 36.8f;

// Zero gives 0, unlike Side, so a component at rest gets no push from friction.
float NetSign(float v) { return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f); }
// The side a coordinate lies on, the non-positive half counting as -1.
float Side(float v) { return v > 0 ? 1.0f : -1.0f; }
float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
// The point a fraction t of the way from A to E.
COORD3 At(const COORD3& A, const COORD3& E, float t) {
  return {A.x + t * (E.x - A.x), A.y + t * (E.y - A.y), A.z + t * (E.z - A.z)};
}
// Strictly below f: of two surfaces met at the same fraction the one tested first stays, and a
// crossing at the very end of a step with f = 1 is not counted.
bool Usable(float t, float f) { return t >= 0 && t < f; }

// A crossing at fraction t of a plane perpendicular to one axis.
bool PlaneCrossing(float a0, float e0, float plane, float f, float* t) {
  return BALL_slopeRatio(e0 - a0, plane - a0, t) && Usable(*t, f);
}

// Chooses the depth of the rest point by looking 7.5 ticks ahead and keeping the result between
// goal line and net. With L2 = 1000, Z0 = 1060 and cz = 1020, a vz of 4 gives 1050, a vz of 8
// overshoots to 1080 and gives 1058, and a vz of -4 falls back to 990 and gives 1002.
float NetPointZ(const BallGoalGeometry& g, float cz, float vz) {
  float zz = cz + 7.5f * vz;
  float Z = MATH_abs(zz);
  float s = cz <= 0 ? -1.0f : 1.0f;
  if (Z <= g.Z0) return Z >= g.L2 ? zz : s * (g.L2 + 2);
  return s * (g.Z0 - 2);
}
}  // namespace

// The planes are moved by the ball's size, so the tests can treat the ball as a point. The depths
// come from the net bounds table, which BALL_computeNetBounds must have filled before.
BallGoalGeometry BALL_goalGeometry() {
  const PitchConstants& k = PITCH_constants();
  BallGoalGeometry g;
  g.L2 = k.halfLength;
  g.W2 = k.halfWidth;
  g.G = k.goalHalfWidth;
  g.H = k.goalHeight;
  g.P = k.further[2];
  g.B = k.further[3];
  g.r = kBallRadius;
  g.Xin = g.P / 2 + g.G - g.r;
  g.Xout = g.P / 2 + g.G + g.r;
  // From below a whole ball diameter comes off the roof's height, while hT, for a ball on top of
  // it, takes none.
  g.hR = g.H + g.B / 2 - 2 * g.r;
  g.hT = g.H + g.B / 2;
  const float* nb = BALL_tables().netBounds;
  g.Z0 = nb[0];
  g.Z1 = nb[1];
  g.Z2 = nb[2];
  g.Z3 = nb[3];
  return g;
}

// Fills the depths the back net tests use: inner foot, inner top, outer top and outer foot, in
// that order.
void BALL_computeNetBounds() {
  const PitchConstants& k = PITCH_constants();
  float L2 = k.halfLength, Dg = k.further[0], Dt = k.further[1];
  float H = k.goalHeight, B = k.further[3], r = kBallRadius;
  float u = r, w = r;
  // With equal depths the net is upright and both offsets are the radius. Skipping the
  // trigonometry leaves Z0 and Z1 exactly equal, which BALL_netBackTest checks for.
  if (Dg != Dt) {
    float theta = 0.5f * MATH_atan2Turns(H + B / 2, Dg - Dt);
    float s, c;
    MATH_sinCosTurns(theta, &s, &c);
    // The tangent and cotangent of half the slope angle place a ball that touches the net and the
    // ground, or the net and the roof, at once. For a slope of 45 degrees u is about 0.41 r and w
    // about 2.41 r.
    u = r * s / c;
    w = r * c / s;
  }
  float* nb = ball_tables().netBounds;
  nb[0] = L2 + Dg - w;
  nb[1] = L2 + Dt - u;
  nb[2] = L2 + Dt + u;
  nb[3] = L2 + Dg + w;
}

// Divides b by a, or returns false and leaves q alone when the quotient would be useless. Besides
// a divisor near zero it refuses quotients of 32768 or more: a = 0.001 with b = 40 fails, since 40
// is above 32.768.
bool BALL_slopeRatio(float a, float b, float* q) {
  float aa = MATH_abs(a);
  if (aa < 0.0001f) return false;
  if (aa < 1 && MATH_abs(b) >= aa * 32768) return false;
  *q = b / a;
  return true;
}

// Solves a*t + c*u = e and b*t + d*u = f for t by determinants. The second unknown is not
// returned, so a caller has to check for itself where on the other line the crossing lies.
// Parallel lines give false.
bool BALL_solveLineCrossing(float a, float b, float c, float d, float e, float f, float* t) {
  float det = a * d - b * c;
  if (det == 0) return false;
  *t = (d * e - c * f) / det;
  return true;
}

// Finds the fraction of the step at which a moving point first comes within dist of a centre. From
// (0, 0) to (10, 0) with the centre at (8, 0) and dist 3: a = 100, b = -80, c = 55, the root is 30
// and s = (80 - 30) / 100 = 0.5, which is x = 5.
bool BALL_sweptCircleTime(float ax, float ay, float ex, float ey, float cx, float cy, float dist, float best,
                          float* t) {
  float dx = ex - ax, dy = ey - ay;
  float a = dx * dx + dy * dy;
  if (a == 0) return false;
  float px = ax - cx, py = ay - cy;
  float b = dx * px + dy * py;
  // Only an approach counts: a ball leaving the surface it has just been
  // put on must not meet it again.
  if (b >= 0) return false;
  float c = px * px + py * py - dist * dist;
  float disc = b * b - a * c;
  if (disc < 0) return false;
  // The smaller root is the entry. A start already inside the circle makes it negative, and Usable
  // rejects it.
  float s = (-b - MATH_sqrt(disc)) / a;
  if (!Usable(s, best)) return false;
  *t = s;
  return true;
}

// Mirrors the velocity on the plane with normal n and scales it by k; n must have length 1. A
// velocity of (0, -4, 0) on an upward normal with k = 0.5 becomes (0, 2, 0).
void BALL_reflectVelocity(BALL_FORECAST_DEF* fc, const COORD3& n, float k) {
  COORD3& v = fc->velocity;
  float d = v.x * n.x + v.y * n.y + v.z * n.z;
  v = {k * (v.x - 2 * d * n.x), k * (v.y - 2 * d * n.y), k * (v.z - 2 * d * n.z)};
  if (MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z) <= 0.001f) v = {0, 0, 0};
}

// Works in the height and depth plane, where the back net is a sloping line from its foot to its
// top. Without check it just tells whether the step crosses that line and leaves f alone; with
// check the crossing must also lie on the net, and f is lowered to it.
bool BALL_netBackTest(const COORD3& A, const COORD3& E, float* f, bool check) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float s = Side(E.z);
  float a = E.y - A.y, b = E.z - A.z, t = 0;
  bool ok = BALL_solveLineCrossing(a, b, g.hR, s * (g.Z1 - g.Z0), -A.y, s * g.Z0 - A.z, &t) && Usable(t, *f);
  // The outer face is tried when the step doesn't cross the inner one before f.
  if (!ok) ok = BALL_solveLineCrossing(a, b, g.hR, s * (g.Z2 - g.Z3), -A.y, s * g.Z3 - A.z, &t) && Usable(t, *f);
  if (!ok) return false;
  if (!check) return true;
  COORD3 C = At(A, E, t);
  float z = MATH_abs(C.z);
  if (!(MATH_abs(C.x) < g.Xin)) return false;
  // For an upright net the range between Z1 and Z0 is empty, so the depth test has to be skipped.
  if (!(g.Z0 == g.Z1 || (g.Z1 < z && z <= g.Z0))) return false;
  *f = t;
  return true;
}

// Tries the inner face and then the outer one. As in the back net test, check decides whether the
// crossing must lie on the net and whether f is updated.
bool BALL_netSideTest(const COORD3& A, const COORD3& E, float* f, bool check) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float s = Side(E.x), t = 0;
  bool inner = PlaneCrossing(A.x, E.x, s * g.Xin, *f, &t);
  if (!inner && !PlaneCrossing(A.x, E.x, s * g.Xout, *f, &t)) return false;
  if (!check) return true;
  COORD3 C = At(A, E, t);
  float nearZ = inner ? g.Z0 : g.Z3, farZ = inner ? g.Z1 : g.Z2;
  // The side net gets shallower with height when the back slopes. With depths of 1060 at the foot
  // and 1030 at the top, a crossing halfway up has delta = 15 and must lie in front of 1045.
  float delta = Clamp01(C.y / g.hR) * (nearZ - farZ);
  float z = MATH_abs(C.z);
  if (!(g.L2 < z && z < nearZ - delta)) return false;
  *f = t;
  return true;
}

// Tests for the crossing of the height hR in either direction; the forecast's caller checks that
// the ball is rising.
bool BALL_netRoofInsideTest(const COORD3& A, const COORD3& E, float* f, bool check) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float t = 0;
  if (!PlaneCrossing(A.y, E.y, g.hR, *f, &t)) return false;
  if (!check) return true;
  COORD3 C = At(A, E, t);
  float z = MATH_abs(C.z);
  if (!(MATH_abs(C.x) < g.Xin && g.L2 < z && z < g.Z1)) return false;
  *f = t;
  return true;
}

bool BALL_netRoofOutsideTest(const COORD3& A, const COORD3& E, float* f, bool check) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float t = 0;
  if (!PlaneCrossing(A.y, E.y, g.hT, *f, &t)) return false;
  if (!check) return true;
  COORD3 C = At(A, E, t);
  float z = MATH_abs(C.z);
  if (!(MATH_abs(C.x) < g.Xout && g.L2 < z && z < g.Z2)) return false;
  *f = t;
  return true;
}

bool BALL_netSideOutsideTest(const COORD3& A, const COORD3& E, float* f, bool check) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float t = 0;
  if (!PlaneCrossing(A.x, E.x, Side(E.x) * g.Xout, *f, &t)) return false;
  if (!check) return true;
  COORD3 C = At(A, E, t);
  float delta = Clamp01(C.y / g.hT) * (g.Z3 - g.Z2);
  float z = MATH_abs(C.z);
  // Reaches 8 units beyond the sloping rear edge of the net.
  if (!(g.L2 < z && z < g.Z3 - delta + 8)) return false;
  *f = t;
  return true;
}

// The plane lies a ball radius behind the goal line, so the whole ball must be over it, between
// the posts and under the bar.
bool BALL_goalLineTest(const COORD3& A, const COORD3& E, float* f) {
  const BallGoalGeometry g = BALL_goalGeometry();
  float t = 0;
  if (!PlaneCrossing(A.z, E.z, Side(E.z) * (g.L2 + g.r), *f, &t)) return false;
  COORD3 C = At(A, E, t);
  if (!(MATH_abs(C.x) <= g.G + g.P / 2 - g.r && C.y <= g.hR)) return false;
  *f = t;
  return true;
}

// Marks the goal once; negative event ticks mean that the event has not happened.
void BALL_markGoalLineCrossing(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick) {
  BALL_STATE_DEF& b = BALL_state();
  std::int16_t* ev = fc->eventTicks;
  if (ev[FCTICK_GOAL] >= 0) return;
  // An object met at or before this tick rules the goal out.
  if (ev[FCTICK_FIRST_OBJECT] >= 0 && ev[FCTICK_FIRST_OBJECT] <= tick) return;
  // A ball that crossed the goal line's tick mark at 100 can still be marked at tick 109, but not
  // at 110.
  if (ev[FCTICK_GOAL_LINE] >= 0 && tick >= ev[FCTICK_GOAL_LINE] + 10) return;
  *flags |= 0x30;
  ev[FCTICK_GOAL] = std::int16_t(tick);
  const Player* kicker = b.lastKickerOfMotion;
  BallPlayers* players = BALL_players();
  if (kicker && players) {
    int end = fc->position.z > 0 ? 1 : 0;
    // The end is 1 for the +z goal. The status is set when the goal fell at another end than the
    // one EndIndex gives for the kicker's side.
    if (players->EndIndex(players->Side(kicker)) != end) b.status |= BALLSTATUS_GOAL_AT_ATTACKED_END;
  }
}

// Keeps the tick of the first contact and ignores later ones.
void BALL_markOutsideNetContact(BALL_FORECAST_DEF* fc, int tick) {
  if (fc->eventTicks[FCTICK_GOAL_EVENT2] < 0) fc->eventTicks[FCTICK_GOAL_EVENT2] = std::int16_t(tick);
}

// Each test that succeeds lowers best, and the next must beat it, so kind ends up naming the
// surface met earliest in the step.
void BALL_testNetFromInside(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, float* best, int* kind) {
  const BallGoalGeometry g = BALL_goalGeometry();
  const COORD3& A = fc->previousPosition;
  const COORD3& E = fc->position;
  const COORD3& v = fc->velocity;
  BallMatchFlow* flow = BALL_flow();
  int state = flow ? flow->PlayState() : 0;
  // The inside faces count for a ball that has scored, in play states 1 and 13, or when the step
  // starts in front of the goal line plane. Otherwise a ball behind the line beside the goal could
  // meet them from the wrong side.
  if (fc->eventTicks[FCTICK_GOAL] >= 0 || state == 13 || state == 1 || fc->absPrevZ < g.L2 + g.r) {
    if (fc->absZ >= g.Z1 && E.z * v.z >= 0 && BALL_netBackTest(A, E, best, true)) *kind = BALLCONTACT_BACK_INSIDE;
    if (fc->absZ >= g.L2) {
      if (fc->absX >= g.Xin && E.x * v.x >= 0 && BALL_netSideTest(A, E, best, true))
        *kind = BALLCONTACT_SIDE_INSIDE;
      if (E.y >= g.hR && v.y >= 0 && BALL_netRoofInsideTest(A, E, best, true)) *kind = BALLCONTACT_ROOF_INSIDE;
    }
  }
  if (fc->absZ > g.L2 + g.r && fc->absPrevZ <= g.L2 + g.r) {
    // The goal line test works on a copy, so it leaves the net contact's fraction as it is. Since
    // it starts from that fraction, the line has to be crossed before the net is met.
    float copy = *best;
    if (BALL_goalLineTest(A, E, &copy)) BALL_markGoalLineCrossing(fc, flags, tick);
  }
}

// The mirror of the inside tests: the velocity must point toward the net's interior, and best
// again picks the earliest surface.
void BALL_testNetFromOutside(BALL_FORECAST_DEF* fc, float* best, int* kind) {
  const BallGoalGeometry g = BALL_goalGeometry();
  const COORD3& A = fc->previousPosition;
  const COORD3& E = fc->position;
  const COORD3& v = fc->velocity;
  if (fc->absZ >= g.L2 && E.x * v.x <= 0 && fc->absX <= g.Xout && BALL_netSideOutsideTest(A, E, best, true))
    *kind = BALLCONTACT_SIDE_OUTSIDE;
  if (v.y <= 0 && BALL_netRoofOutsideTest(A, E, best, true)) *kind = BALLCONTACT_ROOF_OUTSIDE;
  if (E.z * v.z <= 0 && fc->absZ <= g.Z3 && BALL_netBackTest(A, E, best, true)) *kind = BALLCONTACT_BACK_OUTSIDE;
}

// Turns back a ball that has gone past a neighbouring surface of the net and is still moving
// outwards, at a quarter of its speed: 8 becomes -2. The sub-state says which surface the ball is
// on, and the other axes are the ones damped.
void BALL_dampInNet(BALL_FORECAST_DEF* fc) {
  const BallGoalGeometry g = BALL_goalGeometry();
  const COORD3& p = fc->position;
  COORD3& v = fc->velocity;
  auto dampX = [&] {
    if (MATH_abs(p.x) >= g.Xout && p.x * v.x > 0) v.x = -0.25f * v.x;
  };
  auto dampZ = [&] {
    if (MATH_abs(p.z) >= g.Z2 && p.z * v.z > 0) v.z = -0.25f * v.z;
  };
  switch (fc->netSubState) {
    case 1:
      dampX();
      dampZ();
      break;
    case 2:
    case 3:
      if (p.y >= g.hR && v.y > 0) v.y = -0.25f * v.y;
      dampZ();
      break;
    case 4:
      dampX();
      break;
    default:
      break;
  }
}

// Hands the ball from one inside surface to the next as it passes an edge: 1 is the roof, 2 and 3
// the sides, 4 the back. The outside sub-states 5 to 8 stay as they are.
void BALL_updateNetSubState(BALL_FORECAST_DEF* fc) {
  // After a corner turn the sub-state is frozen until PullBack clears this mark, or the ball could
  // flip between two surfaces at the corner.
  if (fc->netReflected) return;
  const BallGoalGeometry g = BALL_goalGeometry();
  const COORD3& p = fc->position;
  float ax = MATH_abs(p.x), az = MATH_abs(p.z);
  int s = fc->netSubState, next = -1;
  if ((s == 2 || s == 3) && az >= g.Z2)
    next = 4;
  else if (s == 4 && ax >= g.Xout)
    next = p.x * p.z > 0 ? 3 : 2;
  else if ((s == 2 || s == 3 || s == 4) && p.y >= g.hT)
    next = 1;
  else if (s == 1 && p.y < g.hT)
    next = ax < g.Xin ? 4 : (p.x * p.z > 0 ? 3 : 2);
  if (next < 0) return;
  fc->netSubState = next;
  // On a new surface the ball is braked and pulled back afresh.
  fc->netReturning = 0;
}

// Puts the ball in the net at contact point C: sets the flags, the sub-state and the rest point
// netPoint toward which the net later pulls it. The inside contacts can also mark the goal.
void BALL_respondNetContact(BALL_FORECAST_DEF* fc, std::uint32_t* flags, int tick, int kind, const COORD3& C) {
  BALL_STATE_DEF& b = BALL_state();
  const BallGoalGeometry g = BALL_goalGeometry();
  COORD3& v = fc->velocity;
  // Tells the two side nets of a goal apart in a way that holds for both ends; the sub-state
  // update uses the same sign rule.
  bool sameSigns = (C.z > 0) == (C.x > 0);
  fc->netEntryPoint = fc->previousPosition;
  switch (kind) {
    case BALLCONTACT_ROOF_INSIDE:
      v.y = 0;
      fc->netReturning = 0;
      BALL_markGoalLineCrossing(fc, flags, tick);
      *flags |= 0x10000 | BALLFC_IN_NET;
      fc->netPoint = {C.x, 0, C.z};
      fc->netSubState = 1;
      fc->goalState = 2;
      b.landingPoint = fc->netPoint;
      // Damping needs the sub-state just set and the position at the end of the step, so it must
      // come before the position is moved back to C.
      BALL_dampInNet(fc);
      fc->position = C;
      v.z *= 0.5f;
      v.x *= 0.5f;
      fc->position.y -= 1;
      break;
    case BALLCONTACT_SIDE_INSIDE:
      fc->netReturning = 0;
      // A step that reaches the depth of Z1 at either end marks no goal here.
      if (fc->absZ < g.Z1 && fc->absPrevZ < g.Z1) BALL_markGoalLineCrossing(fc, flags, tick);
      *flags |= (sameSigns ? 0x40000u : 0x20000u) | BALLFC_IN_NET;
      fc->goalState = 2;
      fc->netSubState = sameSigns ? 3 : 2;
      fc->netPoint = {C.x, 0, NetPointZ(g, C.z, v.z)};
      b.landingPoint = fc->netPoint;
      BALL_dampInNet(fc);
      fc->position = C;
      // One unit past the plane. Exactly on it, the probe in BALL_updateInNet would find the
      // crossing at fraction 1, which does not count, and would start the release.
      fc->position.x += Side(C.x);
      break;
    case BALLCONTACT_BACK_INSIDE: {
      fc->netReturning = 0;
      BALL_markGoalLineCrossing(fc, flags, tick);
      *flags |= 0x80000 | BALLFC_IN_NET;
      fc->netSubState = 4;
      fc->goalState = 2;
      // Looks five ticks ahead along the net. With Xin = 190 and a contact at 180, a v.x of 6
      // leads to 210, beyond the side, so the rest point becomes 174; from 100 it is 130 and
      // stays.
      float xx = C.x + 5 * v.x;
      float xp = MATH_abs(xx) <= g.Xin ? xx : (v.x > 0 ? g.Xin - 16 : 16 - g.Xin);
      fc->netPoint = {xp, 0, C.z};
      b.landingPoint = fc->netPoint;
      BALL_dampInNet(fc);
      fc->position = C;
      fc->position.z += Side(C.z);
      break;
    }
    case BALLCONTACT_ROOF_OUTSIDE:
      BALL_markOutsideNetContact(fc, tick);
      *flags |= 0x100000 | BALLFC_IN_NET;
      // The rest point lies 6 units under the contact. Unlike the other contacts, this one leaves
      // the ball's position and velocity as they are.
      fc->netPoint = {C.x, C.y - 6, C.z};
      fc->netSubState = 5;
      fc->goalState = 2;
      b.landingPoint = fc->netPoint;
      break;
    case BALLCONTACT_SIDE_OUTSIDE:
      BALL_markOutsideNetContact(fc, tick);
      *flags |= (sameSigns ? 0x400000u : 0x200000u) | BALLFC_IN_NET;
      fc->goalState = 2;
      fc->netSubState = sameSigns ? 7 : 6;
      fc->netPoint = {C.x, 0, NetPointZ(g, C.z, v.z)};
      b.landingPoint = fc->netPoint;
      fc->position = C;
      fc->position.x -= Side(C.x);
      break;
    case BALLCONTACT_BACK_OUTSIDE:
      BALL_markOutsideNetContact(fc, tick);
      *flags |= 0x800000 | BALLFC_IN_NET;
      fc->netSubState = 8;
      fc->goalState = 2;
      fc->netPoint = {C.x, 0, C.z <= 0 ? -g.Z3 : g.Z3};
      b.landingPoint = fc->netPoint;
      fc->position = C;
      fc->position.z -= Side(C.z);
      break;
    default:
      break;
  }
}

namespace {
// Brakes the two components along the net by a share of the speed into it, without reversing them.
// With n = 10 and no back spin the loss is 4: 3 becomes 0 and -9 becomes -5.
void Friction(float n, float* a, float* b, float backSpin) {
  float mu = backSpin < 0 ? 0.25f : 0.4f;
  for (float* c : {a, b}) {
    float loss = MATH_abs(n) * mu;
    float size = MATH_abs(*c);
    if (loss > size) loss = size;
    *c -= NetSign(*c) * loss;
  }
}

// Starts the ball's way back to the rest point, d being the signed distance along the net's
// normal.
void PullBack(BALL_FORECAST_DEF* fc, float* n, float d, bool forced) {
  if (!forced) {
    if (fc->netSubState != fc->previousNetSubState) return;
    // Waits while the ball still moves fast for its distance: at d = 20 the pull begins once its
    // speed is down to 1. Beyond the cap it starts without waiting.
    if (MATH_abs(d) <= kPullCap && 0.05f * MATH_abs(d) < MATH_abs(*n)) return;
  }
  if (d > kPullCap) d = kPullCap;
  *n += (fc->netSubState == 1 ? 0.02f : 0.09f) * d;
  // Makes sure the ball moves toward the rest point at no less than 1 unit per tick.
  if (d > 0) {
    if (*n < 1) *n = 1;
  } else if (*n > -1) {
    *n = -1;
  }
  // Ends the braking in BALL_updateInNet, so the pull is given once until a new contact or surface
  // clears the mark.
  fc->netReturning = 1;
  fc->netReflected = 0;
}

// Leads the ball round the corner between side and back net: three quarters of its ground speed go
// along the one component and a quarter along the other. From 2 to 4 with a speed of 8 the result
// is (-6, -2) at the -z goal and, with both signs turned, (6, 2) at the +z goal.
void CornerTurn(BALL_FORECAST_DEF* fc) {
  COORD3& v = fc->velocity;
  float s = MATH_approxLength2D(v.x, v.z);
  int from = fc->previousNetSubState, to = fc->netSubState;
  float nx = 0, nz = 0;
  bool turned = true;
  if (from == 2 && to == 4)
    nx = -0.75f * s, nz = -0.25f * s;
  else if (from == 3 && to == 4)
    nx = 0.75f * s, nz = -0.25f * s;
  else if (from == 4 && to == 2)
    nx = 0.25f * s, nz = 0.75f * s;
  else if (from == 4 && to == 3)
    nx = -0.25f * s, nz = 0.75f * s;
  else
    turned = false;
  if (turned) {
    v.x = nx;
    v.z = nz;
    fc->netReflected = 1;
    fc->goalState = 2;
    if (fc->position.z > 0) {
      v.x = -v.x;
      v.z = -v.z;
    }
  } else if (to == 1 && from != 1) {
    fc->netReturning = 1;
    v.y = 0;
  }
}

// Lets a ball lie on, sink into or bounce off the roof from above. A ball falling with more than 8
// units per tick of ground speed bounces; the others are treated by how far the net sags.
void OnRoof(BALL_FORECAST_DEF* fc, const BallGoalGeometry& g) {
  COORD3& v = fc->velocity;
  const COORD3& p = fc->position;
  float gravity = BALL_state().physics.gravity;
  if (v.x * v.x + v.z * v.z <= 64 || v.y >= 0) {
    float e = g.hT - p.y;
    float s = p.z > 0 ? 1.0f : -1.0f;
    float a = s * g.Z2 - p.z, b = s * g.L2 - p.z;
    float depth = g.Z2 - g.L2;
    // The stretch of the net, seen as two straight strands from the ball to the rear and front
    // edges. With a depth of 60 and the ball in the middle, 15 units down, the strands add up to
    // about 67.1 and the sag is 7.1, over a tenth of the depth, so the ball is thrown back. At 13
    // units down it is 5.4, and the fall is just slowed.
    float sag = MATH_sqrt(a * a + e * e) + MATH_sqrt(b * b + e * e) - depth;
    if (sag > 0.05f * depth) {
      // The normal halves the angle between the strands; in the middle of the roof it points
      // straight up.
      float phi = 0.5f * MATH_wrapTurns(MATH_atan2Turns(a, e) + MATH_atan2Turns(b, e));
      float sn, cs;
      MATH_sinCosTurns(phi, &sn, &cs);
      COORD3 n = {0, cs, sn};
      if (v.y < 0) {
        // Brings the ball to rest when it hardly falls, or falls slowly more than 16 units below
        // the bar's height. The speed of -gravity is what one addition of gravity turns into 0.
        if (v.y > -0.05f || (v.y > -0.25f && g.H - p.y > 16)) {
          v.x = v.z = 0;
          v.y = -gravity;
        } else if (sag >= 0.1f * depth) {
          BALL_reflectVelocity(fc, n, 0.5f);
        } else {
          v.y *= 0.6f;
        }
      }
    }
    if (MATH_abs(p.x) > g.Xout) {
      fc->previousNetSubState = 5;
      v.x = -v.x;
      return;
    }
  } else {
    // Three tenths of the fall come back, held between 3 and 5: a fall of 12 gives 3.6, one of 20
    // gives 5.
    float up = -0.3f * v.y;
    v.y = up < 3 ? 3 : (up > 5 ? 5 : up);
    v.x *= 0.2f;
    v.z *= 0.2f;
  }
  fc->previousNetSubState = 5;
}
}  // namespace

// One tick of a ball in the net: probe whether it still presses on the surface, brake it, pull it
// back, then turn it at a corner. The order matters, since the later steps compare the sub-state
// with the one stored at the end of the last full pass.
void BALL_updateInNet(BALL_FORECAST_DEF* fc) {
  const BallGoalGeometry g = BALL_goalGeometry();
  COORD3& p = fc->position;
  COORD3& v = fc->velocity;
  float sz = fc->netEntryPoint.z < 0 ? -1.0f : 1.0f;
  float sx = fc->netEntryPoint.x < 0 ? -1.0f : 1.0f;
  float inner = sz * (g.Z1 - 16);
  float f = 1;
  bool probed = true, hit = false;
  switch (fc->netSubState) {
    case 1:
      // Each probe runs from a point on the ball's free side of the net to the ball; a crossing
      // means that the ball is still pushed into the net.
      hit = BALL_netRoofInsideTest({0, 16, inner}, p, &f, false);
      break;
    case 2:
    case 3:
      hit = BALL_netSideTest({0, 16, inner}, p, &f, false);
      break;
    case 4:
      // A ball this deep is not probed, so its release does not start here.
      if (MATH_abs(p.z) >= g.Z0 + 16) {
        probed = false;
      } else {
        float y = g.hR - 16 < p.y ? g.hR - 16 : p.y;
        hit = BALL_netBackTest({0, y, inner}, p, &f, false);
      }
      break;
    case 5:
      hit = BALL_netRoofOutsideTest({0, g.hT + 16, inner}, p, &f, false);
      break;
    case 6:
    case 7:
      hit = BALL_netSideOutsideTest({sx * (g.Xout + 16), 16, inner}, p, &f, false);
      break;
    case 8:
      hit = BALL_netBackTest({0, 16, sz * (g.Z3 + 16)}, p, &f, false);
      break;
    default:
      probed = false;
      break;
  }
  // Off the surface, the release timer is set again to its full length on each such tick.
  if (probed && !hit) {
    fc->goalState = 1;
    fc->releaseTimer = kReleaseTicks;
  }
  if (fc->netSubState == 5) {
    OnRoof(fc, g);
    return;
  }
  float* n;
  float d;
  float *o1, *o2;
  // Picks the velocity component into the surface as n, with its distance to the rest point, and
  // the two along the surface.
  switch (fc->netSubState) {
    case 1:
      n = &v.y, d = fc->netPoint.y - p.y, o1 = &v.x, o2 = &v.z;
      break;
    case 2:
    case 3:
    case 6:
    case 7:
      n = &v.x, d = fc->netPoint.x - p.x, o1 = &v.y, o2 = &v.z;
      break;
    case 4:
    case 8:
      n = &v.z, d = fc->netPoint.z - p.z, o1 = &v.x, o2 = &v.y;
      break;
    default:
      return;
  }
  // A ball on its way back is neither braked nor pulled again, and its previous sub-state stays as
  // stored.
  if (fc->netReturning) return;
  // Friction has to see the speed into the net before that is cut below.
  Friction(*n, o1, o2, fc->backSpin);
  // Negative back spin makes the ball climb the net, once while netSpinDamped stays set. With n =
  // 20, a spin of -0.2 and a height of 10, a = 20 * 0.2 * 2 = 8: a fall of 3 becomes a rise of 5,
  // and a rising ball gets 8. The climb is held to the speed into the net and to 15.
  if (!fc->netSpinDamped && fc->backSpin < 0) {
    fc->netSpinDamped = 1;
    float k = p.y <= 24 ? 2.0f : 0.3f;
    float a = MATH_abs(*n) * MATH_abs(fc->backSpin) * k;
    if (a > MATH_abs(*n)) a = MATH_abs(*n);
    if (a > 15) a = 15;
    v.y = v.y < 0 ? a + v.y : a;
    if (fc->previousNetSubState == 2 || fc->previousNetSubState == 3)
      v.z *= 1.2f;
    else if (fc->netSubState == 4)
      v.x *= 1.2f;
  }
  *n *= 0.65f;
  // A ball that has left the surface is pulled at once, without waiting for it to slow down.
  PullBack(fc, n, d, fc->goalState == 1);
  if (!fc->netReturning) CornerTurn(fc);
  v.y += 0.6f * BALL_state().physics.gravity;
  // Has to come last, because PullBack and CornerTurn recognise a change of surface by the old
  // value.
  fc->previousNetSubState = fc->netSubState;
}
