// The aim solvers: the launch that brings the ball from a point to a target
// in n ticks, at a given speed or over a lob of a given apex, and the ground
// pass, each corrected for curl and back spin with the trajectory tables.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/players/simfloat.h"

namespace {
constexpr float kSpinEpsilon = 0.000001f;

bool Square() { return BALL_state().physics.useSquareResistance != 0; }

float TableSpeed(int n, float d) { return float(BALL_tables().passSpeedTable[n]) * d / 65536; }

// The common ending: the heading turned against the curl, the elevation
// against the back spin, the heading wrapped into 0 .. 1.
void Finish(int n, float s, float u, float h, float curl, float backSpin, COORD3* out) {
  const BallPhysics& p = BALL_state().physics;
  if (!p.useSquareResistance)
    h -= curl * BALL_curlTableAt(n) / 65536;
  else if (curl > kSpinEpsilon || curl < -kSpinEpsilon)
    h -= curl * BALL_curlTableAt(n);
  if (p.useAirBackSpin && (backSpin > kSpinEpsilon || backSpin < -kSpinEpsilon))
    BALL_applyBackSpinElevation(n, &s, &u, backSpin);
  if (h > 1)
    h -= 1;
  else if (h < 0)
    h += 1;
  float sn, cs;
  MATH_sinCosTurns(h, &sn, &cs);
  *out = {s * sn, u, s * cs};
}
}  // namespace

int BALL_solveAim(const COORD3& from, const COORD3& to, float curl, float backSpin, int n, COORD3* out) {
  float dx = to.x - from.x, dz = to.z - from.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  if (n < 0 || n >= kTrajectoryTicks) {
    *out = {0, 0, 0};
    return 1;
  }
  float s = Square() ? BALL_squareSpeedForDistance(d, float(n)) : TableSpeed(n, d);
  float u = BALL_verticalSpeedForHeight(from.y, to.y, float(n));
  Finish(n, s, u, MATH_atan2Turns(dx, dz), curl, backSpin, out);
  return 0;
}

int BALL_solveAimAtSpeed(const COORD3& from, const COORD3& to, float curl, float backSpin, float s, float m,
                         COORD3* out) {
  float dx = to.x - from.x, dz = to.z - from.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  int n = BALL_ticksForSpeed(d, s);
  int flags = 0;
  if (!Square()) {
    if (n < 0 || n >= kTrajectoryTicks) {
      *out = {0, 0, 0};
      return 1;
    }
    float s2 = TableSpeed(n, d);
    if (MATH_abs(s - s2) > 0.5f) flags = 2;
    s = s2;
  } else {
    s = BALL_squareSpeedForDistance(d, float(n));
  }
  float u = BALL_verticalSpeedForHeight(from.y, to.y, float(n));
  if (u > m) {
    u = m;
    flags |= 1;
  } else if (u < -m) {
    u = -m;
    flags |= 1;
  }
  // The quadratic tick count comes from a closed form and may lie anywhere;
  // the curl table is read at the nearest tick it holds.
  Finish(n, s, u, MATH_atan2Turns(dx, dz), curl, backSpin, out);
  return flags;
}

float BALL_aimSpeed(const COORD3& target, int n) {
  COORD3 v;
  BALL_solveAim(BALL_state().position, target, 0, 0, n, &v);
  return MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
}

bool BALL_solveLobByApex(const COORD3& from, const COORD3& to, float curl, float backSpin, float h, bool rising,
                         float A, float B, COORD3* out) {
  if (from.y > h) h = from.y + 4;
  float t = BALL_riseTimeToApex(from.y, h);
  float u = BALL_riseSpeedForApexTime(t);
  if (t < 0) rising = false;
  float later = 0, earlier = 0;
  float T = t;
  if (BALL_timesAtHeight(from.y, to.y, u, &later, &earlier)) {
    T = rising ? earlier : later;
    float other = rising ? later : earlier;
    if (T < 0 && other > 0) T = other;
  }
  int n = SIM_floatToInt(T + 0.5f);
  if (n < 0 || n >= kTrajectoryTicks) {
    *out = {0, 0, 0};
    return true;
  }
  float dx = to.x - from.x, dz = to.z - from.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  float s = Square() ? BALL_squareSpeedForDistance(d, T) : TableSpeed(n, d);
  bool limited = false;
  float have = s * s + u * u, most = A * A + B * B;
  if (have > most) {
    float r = MATH_sqrt(most / have);
    s *= r;
    if (!Square()) u *= r;
    limited = true;
  }
  Finish(n, s, u, MATH_atan2Turns(dx, dz), curl, backSpin, out);
  return limited;
}

int BALL_lobTicksByApex(const COORD3& from, const COORD3& to, float h) {
  if (from.y > h) h = from.y + 4;
  float t = BALL_riseTimeToApex(from.y, h);
  float u = BALL_riseSpeedForApexTime(t);
  float later = 0, earlier = 0;
  // Without the crossing times the rise time is the one duration at hand.
  float T = t;
  if (BALL_timesAtHeight(from.y, to.y, u, &later, &earlier)) {
    T = later;
    if (later < 0 && earlier > 0) T = earlier;
  }
  return SIM_floatToInt(T + 0.5f);
}

bool BALL_solveGroundPass(const COORD3& from, const COORD3& to, int n, float limit, float s, COORD3* out) {
  float dx = to.x - from.x, dz = to.z - from.z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  float v = BALL_rollSpeedForDistance(d, float(n), s);
  bool hit = false;
  if (v > limit) {
    v = 35;
    hit = true;
  }
  float sn, cs;
  MATH_sinCosTurns(MATH_atan2Turns(dx, dz), &sn, &cs);
  *out = {v * sn, 0, v * cs};
  return hit;
}

bool BALL_solveGroundPassFromBall(const COORD3& target, int n, float s, COORD3* out) {
  const BALL_STATE_DEF& b = BALL_state();
  return BALL_solveGroundPass(b.position, target, n, 2 * b.physics.maxVelocityXZ, s, out);
}
