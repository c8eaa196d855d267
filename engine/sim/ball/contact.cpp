// The impulse model of a touch: a flat surface with an outward normal and a
// velocity of its own against a spinning ball, with restitution, Coulomb
// friction, speed limits, an optional fixed heading and the spin it leaves.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/players/aimath.h"

namespace {
constexpr float kFriction = 0.4f;
constexpr float kMomentFactor = 0.22f;
constexpr float kNormalDivisor = 1.8848485f;
// Together with kNormalDivisor this sets the rebound: a restitution of 0.5 turns a normal speed of
// -10 into about 4.47.
constexpr float kNormalGain = 1.8181818f;
constexpr float kCurlLimit = 0.07f;
constexpr float kBackSpinLimit = 0.08f;
constexpr float kSubstitute = 1e-5f;

COORD3 Add(COORD3 a, COORD3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
COORD3 Sub(COORD3 a, COORD3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
COORD3 Mul(COORD3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
float Dot(COORD3 a, COORD3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
COORD3 Cross(COORD3 a, COORD3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
float Length(COORD3 a) { return MATH_sqrt(Dot(a, a)); }
float Clamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Turns a vector about the vertical axis so that its heading falls by t turns.
COORD3 RotateY(COORD3 v, float t) {
  AIMATH_rotateXZ(&v, -t);
  return v;
}

// Lowers a vector's elevation by t turns, keeping its heading and length.
// A vertical vector has no heading to tilt it along and stays as it is.
COORD3 Pitch(COORD3 v, float t) {
  if (t == 0) return v;
  float h = MATH_sqrt(v.x * v.x + v.z * v.z);
  // The negated test also sends a NaN length back here, ahead of the division by h.
  if (!(h > 0)) return v;
  float s, c;
  MATH_sinCosTurns(t, &s, &c);
  float h2 = h * c + v.y * s;
  float y2 = v.y * c - h * s;
  return {v.x * h2 / h, y2, v.z * h2 / h};
}
}  // namespace

// The normal is stored as it comes and must have unit length, because BALL_resolveContact projects
// on it without scaling. A null or zero velocity gives a still surface, whose direction is then
// multiplied by a speed of 0.
void BALL_makeContactSurface(ContactSurface* surface, const COORD3& normal, float restitution,
                             const COORD3* surfaceVelocity) {
  surface->normal = normal;
  float w = surfaceVelocity ? Length(*surfaceVelocity) : 0;
  if (w > 0) {
    surface->direction = Mul(*surfaceVelocity, 1 / w);
    surface->speed = w;
  } else {
    surface->direction = {1, 0, 0};
    surface->speed = 0;
  }
  surface->headingLock = 0;
  surface->lockedHeading = 0;
  surface->restitution = restitution;
  surface->friction = kFriction;
}

// Returns false with the outputs untouched when the ball is leaving the surface or the new
// velocity is not finite.
bool BALL_resolveContact(const COORD3& position, const COORD3& velocity, float curl, float backSpin,
                         const ContactSurface& surface, COORD3* outVelocity, float* outCurl, float* outBackSpin,
                         const ContactParams& prm) {
  (void)position;
  COORD3 v = velocity, D = surface.direction, N = surface.normal;
  float e = surface.restitution, mu = surface.friction;
  float S = surface.speed * prm.speedScale;
  if (prm.mirror) {
    // The mirror comes before the turns, so yaw and pitch act on the mirrored surface.
    D.x = -D.x;
    N.x = -N.x;
  }
  D = RotateY(D, -prm.yaw);
  N = RotateY(N, -prm.yaw);
  N = RotateY(N, prm.normalYaw);
  D = Pitch(D, -prm.pitch);
  N = Pitch(N, -prm.pitch);
  // Without this a ball with no horizontal motion would divide by zero when its heading g is
  // formed.
  if (v.x == 0 && v.z == 0) v.x = kSubstitute;
  if (curl == 0 && backSpin == 0) backSpin = kSubstitute;
  float r = BALL_state().radius != 0 ? BALL_state().radius : kBallRadius;
  COORD3 R = Mul(N, -r);
  float gl = MATH_sqrt(v.x * v.x + v.z * v.z);
  COORD3 g = {v.x / gl, 0, v.z / gl};
  // The back spin axis lies level, across the heading: a ball heading along +z spins about -x, so
  // its top moves backward.
  COORD3 A = {-g.z, 0, g.x};
  COORD3 omega = Add(COORD3{0, curl, 0}, Mul(A, backSpin));
  Settings& st = Settings::Instance();
  omega = Mul(omega, st.GetFloatOr("SPIN_EFFECT_MULTIPLIER", 0.1f));
  // V is the motion of the ball's contact point, spin included, as seen from the moving surface.
  COORD3 V = Sub(Add(v, Cross(omega, R)), Mul(D, S));
  float d = Dot(V, N);
  // A d of exactly 0, a ball gliding along the surface, still counts as a contact.
  if (d > 0) return false;
  float J = -d * (1 + e) / kNormalDivisor;
  COORD3 Vt = Sub(V, Mul(N, d));
  float s = Length(Vt);
  COORD3 T = s > 0 ? Mul(Vt, 1 / s) : Vt;
  // Friction slows the slide by at most mu * J and stops it at 0 instead of reversing it.
  float F = s - mu * J;
  if (F < 0) F = 0;
  COORD3 out = Add(Add(Mul(N, d), Mul(N, kNormalGain * J)), Mul(T, F));
  float speed = Length(out);
  if (speed < prm.minSpeed && speed > 0) out = Mul(out, prm.minSpeed / speed);
  // Measured again because the minimum may have raised it; where the two limits conflict, the
  // maximum wins.
  speed = Length(out);
  if (prm.maxSpeed > 0 && prm.maxSpeed < speed) out = Mul(out, prm.maxSpeed / speed);
  bool turn = prm.headingOverride || surface.headingLock;
  if (turn) {
    float target = prm.headingOverride ? prm.overrideHeading : surface.lockedHeading;
    float delta = MATH_wrapTurns(target - MATH_atan2Turns(out.x, out.z));
    out = RotateY(out, -delta);
  }
  const float check[] = {out.x, out.y, out.z};
  for (float x : check)
    if (!ball_isFinite(x)) return false;
  *outVelocity = out;
  COORD3 P = Sub(Mul(N, J), Mul(T, s - F));
  // The impulse acts at R, so its part along the normal gives no torque and friction alone changes
  // the spin.
  COORD3 w = Add(omega, Mul(Cross(R, P), 1 / (kMomentFactor * r * r)));
  float create = st.GetFloatOr("SPIN_CREATION_MULTIPLIER", 0.0075f);
  *outCurl = Clamp(create * w.y, -kCurlLimit, kCurlLimit);
  *outBackSpin = Clamp(create * (w.z * out.x - w.x * out.z), -kBackSpinLimit, kBackSpinLimit);
  // Clamp passes a NaN through, both its comparisons being false, so the spin is zeroed here while
  // the velocity stands.
  if (!ball_isFinite(*outCurl)) *outCurl = 0;
  if (!ball_isFinite(*outBackSpin)) *outBackSpin = 0;
  return true;
}

bool BALL_resolveContactOnBall(const ContactSurface& surface, COORD3* outVelocity, float* outCurl,
                               float* outBackSpin, const ContactParams& params) {
  const BALL_STATE_DEF& b = BALL_state();
  return BALL_resolveContact(b.position, b.velocity, b.curl, b.backSpin, surface, outVelocity, outCurl, outBackSpin,
                             params);
}
