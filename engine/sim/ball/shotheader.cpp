// Headed shots: the timing of the header request against the ball's flight
// (the contact quality, which stands in for the power), the header's
// direction, pitch and speed, their perturbation, and the launch.
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
constexpr int kMaxContactIssues = 3;
constexpr float kEarliest = -16;
constexpr float kHeadHeight = 96;
constexpr float kMaxPitch = 0.0694444f;
const char* const kErrorTag = "?determineHeaderVectorError@ShootingSys@@";

// The ball state's ideal header contact tick (-1 after every kick until
// the forecast's descent sets it).
std::int32_t IdealTick() { return Ball().descentEstimateTick; }

COORD3 UnitFrom(float heading, float pitch) {
  float sh, ch, sp, cp;
  MATH_sinCosTurns(heading, &sh, &ch);
  MATH_sinCosTurns(pitch, &sp, &cp);
  return {cp * sh, sp, cp * ch};
}
}  // namespace

void ShootingSys::RecordContactTick() {
  const std::int32_t I = IdealTick();
  if (I > 0 && contactCount < kMaxContactIssues) {
    const std::int32_t A = Ball().ticksSinceLaunch;
    if (contactCount == 0 || MATH_abs(float(A - I)) < MATH_abs(float(contactTick - I))) contactTick = A;
  }
  ++contactCount;
}

void ShootingSys::ClearContactTicks() { contactCount = contactTick = 0; }

bool ShootingSys::GetHeaderContactQuality(float* quality) const {
  const std::int32_t I = IdealTick();
  if (I <= 0) return false;
  const std::int32_t n = BALL_forecastWaitPoint(0);
  if (n <= 0) return false;
  float best = float(KICKSYS_int("SHOT_BEST_CONTACT_RANGE"));
  float better = float(KICKSYS_int("SHOT_BETTER_CONTACT_RANGE"));
  float b = float(contactTick - I);
  float w = float(n - I);
  float e = b < kEarliest ? kEarliest : Min(b, w);
  float m = MATH_abs(e);
  bool early = e < 0;
  float q;
  if (m <= best) {
    q = 0.5f;
  } else if (m <= better) {
    float g = (m - best) / (better - best);
    q = early ? 0.5f - 0.3f * g : 0.5f + 0.3f * g;
  } else if (early) {
    q = 0.2f - 0.2f * m / 16;
  } else {
    // A late request is at most w ticks late, so w is not 0 here unless the
    // ranges are negative; then the latest quality stands.
    float aw = MATH_abs(w);
    q = aw > 0 ? 0.8f + 0.2f * m / aw : 1.0f;
  }
  *quality = Clamp(q, 0.01f, 1);
  return true;
}

void ShootingSys::SetHeaderVector(float, float, HeaderRequest* request, float* heading) {
  const BALL_STATE_DEF& ball = Ball();
  const COORD3 at = PositionOf(shooter);
  float t = HeadingXZ(at, target);
  float r = t;
  float c = Max(goalDistance, 288);
  float f = MATH_atan2Turns(ballPosition.y, c);
  float v = MATH_atan2Turns(ball.velocity.y, GroundLength(ball.velocity));
  float b = -f + MapClamped(goalDistance, 288, 864, 0.5f * f, 2 * f) + MapClamped(v, -0.0555556f, 0, f, 0);
  b = Min(b, 0);
  float i = MATH_wrapTurns(ball.travelHeading + 0.5f - t);
  float d = MATH_wrapTurns(facing - t);
  float a = W().AnimationSpeed(shooter);
  float s = MapClamped(MATH_abs(d), 0.1875f, 0.5f, 10, 8) +
            0.5f * a * MATH_cosTurns(MATH_wrapTurns(W().MoveDirection(shooter) - t));
  s = Clamp(s, 5, 16);
  float p = MATH_abs(d) < 0.4375f ? b : 0.25f;
  float h = MATH_wrapTurns(t + (0.5769668f - 0.01579779f * s) * i);
  determineHeaderVectorError(&h, &p, &t, &b, &s, &r);
  request->zero[0] = request->zero[1] = 0;
  request->direction = UnitFrom(h, p);
  request->ideal = UnitFrom(t, b);
  request->speed = s;
  request->a = 0.6f;
  request->b = 0.05f;
  *heading = r;
}

void ShootingSys::determineHeaderVectorError(float* h, float* p, float* t, float* b, float* s, float* r) {
  KickWorld& w = W();
  const BALL_STATE_DEF& ball = Ball();
  // The side angle: how far the header's speed value, read as a heading,
  // lies from the incoming ball's travel. It is near 0 when the ball comes
  // along the header's line, as the side range below expects.
  float a = MATH_wrapTurns(*s - ball.travelHeading);
  float y = ballPosition.y + kBallRadius;
  float z = kHeadHeight * w.BodyHeightFactor(shooter);
  float x = Clamp((y - z) * (y > z ? 0.0625f : 0.03125f), -1, 1);
  float k = w.AttributeFraction(shooter, 7, false);
  if (contested) k = k * 0.8f * w.AttributeFraction(shooter, 16, false);
  float m = 0.0138889f - *b;
  float F = 0.9f;
  if (x > 0) {
    float q = MATH_abs(w.TurnStillToMake(shooter));
    if (q > 0.3125f) {
      *b = *p = 0;
      m = 0.0625f + 0.0347222f * x;
      F = 1;
    } else {
      *b *= 1 - x;
      *p *= 1 - x;
      m = 0.0486111f + 0.0208333f * x - *p;
      F = 0.8f + 0.15f * x;
    }
  }
  float c = 0, lower = 0, upper = 0;
  float l = lateralBallSpeed;
  if (l > 0) {
    float rr = Clamp(l / 30, 0, 1);
    c = MATH_abs(a) < 0.1597222f ? Sign(a) * rr : 0;
    if (a < 0) {
      lower = 0.5f * a * rr;
      upper = 0.05f * rr;
    } else {
      lower = -0.05f * rr;
      upper = 0.5f * a * rr;
    }
  }
  float g = MATH_wrapTurns(HeadingXZ(PositionOf(shooter), COORD3{0, 0, GoalLineZ()}) - *t);
  if (g < 0)
    lower = Max(lower, g);
  else
    upper = Min(upper, g);
  float o = -MATH_cosTurns(MATH_wrapTurns(*t - ball.travelHeading)) * GroundLength(ball.velocity);
  float j = o > 0 ? 0.0277778f * Clamp(o / 30, 0, 1) : 0;
  float u1 = SSRand::NextUnit(kErrorTag, 3810);
  float e1 = Curve(287, u1) + k * (Curve(288, u1) - Curve(287, u1));
  float u2 = SSRand::NextUnit(kErrorTag, 3817);
  float e2 = Curve(287, u2) + k * (Curve(288, u2) - Curve(287, u2));
  float u3 = SSRand::NextUnit(kErrorTag, 3825);
  float side, headingError;
  if (u3 > 0.5f + 0.5f * c) {
    side = e1 * lower;
    headingError = -e2 / 360;
  } else {
    side = e1 * upper;
    headingError = e2 / 360;
  }
  *t += headingError;
  *h += side;
  *r += side + headingError;
  float u4 = SSRand::NextUnit(kErrorTag, 3844);
  float pitchError = u4 > 0.5f + 0.5f * F ? -e2 * 0.0138889f : e1 * j + e2 * m;
  *b = Min(*b + pitchError, kMaxPitch);
  *p = Min(*p + pitchError, kMaxPitch);
  *s = *s * (1 - 0.5f * e1);
}

// The header solver: the request's direction at its speed. A downward
// header from a ball so low that it would meet the ground within the first
// tick has no solution; the caller then mirrors the header upward.
bool BALL_solveHeader(const HeaderRequest& request, COORD3* out) {
  COORD3 v = {request.direction.x * request.speed, request.direction.y * request.speed,
              request.direction.z * request.speed};
  *out = v;
  return !(v.y < 0 && Ball().position.y + v.y < 0);
}

bool ShootingSys::LaunchHeader(float headerPower) {
  HeaderRequest request{};
  float heading = 0;
  SetHeaderVector(headerPower, shotHeading, &request, &heading);
  COORD3 v;
  bool solved = BALL_solveHeader(request, &v);
  if (!solved) {
    request.direction.y = -request.direction.y;
    solved = BALL_solveHeader(request, &v);
  }
  finalDirection = heading;
  // A header carries no curl of its own.
  BALL_launch(shooter, v, 0, topSpin, 0, 12);
  return solved;
}
