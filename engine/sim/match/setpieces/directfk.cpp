// The free-kick taker's small operations, aiming range, after-touch, spins,
// shot velocity and kick error.
#include "engine/sim/match/setpieces/directfk.h"

#include "engine/platform/util/rand.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// In turns and indexed by situation, so 23 / 360 gives the first entry.
constexpr float kMaxAimDeviation[4] = {0.06389f, 0.06944f, 0.08333f, 0.05f};  // 23, 25, 30, 18 degrees
constexpr std::int32_t kDecisionTicks = 750;
constexpr std::int32_t kDecisionTicksNoSetPlay = 1500;

float Clamp01(float t) { return t < 0 ? 0.0f : (t > 1 ? 1.0f : t); }

}  // namespace

float DIRECTFK_inverseLerp(float a, float b, float x) {
  // Only equal ends need the guard. A descending range works, as both differences are negative:
  // from 10 to 0, x = 2.5 gives 0.75.
  if (b == a) return 0;
  return Clamp01((x - a) / (b - a));
}

float DIRECTFK_lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }

float DIRECTFK_lerpTurns(float a, float b, float t) {
  // Both headings are wrapped first so that they lie within a turn of each other and one added
  // turn is enough. From 0.45 to -0.45, b becomes 0.55, and the midpoint 0.5 is wrapped again on
  // return. Unlike the plain lerp, t is not clamped here.
  a = MATH_wrapTurns(a);
  b = MATH_wrapTurns(b);
  if (b - a > 0.5f) a += 1;
  else if (a - b > 0.5f) b += 1;
  return MATH_wrapTurns(a + (b - a) * t);
}

std::uint32_t DIRECTFK_situationKickBits() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_CORNER ? 0x40000u : (s == GS_GOALKICK ? 0x100000u : 0x10000u);
}

std::int32_t DIRECTFK_kickEventId() {
  const std::int32_t s = GAME_flow().gameState;
  return s == GS_CORNER ? 103 : (s == GS_GOALKICK ? 106 : 100);
}

COORD3 DIRECTFK_rotateYaw(float turns, const COORD3& v) {
  // A positive turn carries +z toward +x, matching headings built with the sine in x and the
  // cosine in z: a quarter turn takes (0, 0, 10) to (10, 0, 0).
  const float c = MATH_cosTurns(turns), s = MATH_sinTurns(turns);
  return COORD3{v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

float DIRECTFK_maxAimDeviation(std::int32_t situation) {
  return kMaxAimDeviation[situation < 0 ? 0 : (situation > 3 ? 3 : situation)];
}

float DIRECTFK_clampAim(float baseHeading, float aim, std::int32_t situation) {
  const float m = DIRECTFK_maxAimDeviation(situation);
  // The difference must be wrapped before it is limited. With base 0.49 and aim -0.45 the raw
  // difference is -0.94, but the wrapped one is 0.06, inside the 0.06389 of situation 0.
  float d = MATH_wrapTurns(aim - baseHeading);
  d = d < -m ? -m : (d > m ? m : d);
  return MATH_wrapTurns(baseHeading + d);
}

std::int32_t DIRECTFK_decisionDeadline(std::int32_t now, bool setPlayFlag) {
  return now + (setPlayFlag ? kDecisionTicks : kDecisionTicksNoSetPlay);
}

namespace {

constexpr const char* kTopspinTag = "?directfk_calculateTopspinAccordingToPad@@YAMPAVPlayer@@PAUDirectFKInfo@@MM@Z";
constexpr const char* kSidespinTag = "?directfk_calculateSidespinAccordingToPad@@YAMPAVPlayer@@PAUDirectFKInfo@@MMM@Z";
constexpr const char* kKickErrorDfkTag = "?directfk_calcKickError@@YAMMM@Z";
constexpr const char* kApplyErrorTag = "?directfk_applyKickError@@YAXPBVPlayer@@PAUvec3@@PAMM@Z";
constexpr float kAimStickThreshold = 0.707f;
constexpr float kAimTurnPerTick = 0.000694444f;  // a quarter degree
constexpr float kAfterTouchDead = 0.1f;
constexpr float kAfterTouchRange = 0.607f;
constexpr float kMinimalBackspin = 0.01f;
constexpr float kMaxKickError = 0.0138889f;  // 5 degrees
constexpr float kWidePass = 0.2777778f;      // 100 degrees
constexpr std::int32_t kCurveShotSpeed = 136, kCurveShotElevation = 137;
constexpr std::int32_t kCurveDrivenSpeed = 138, kCurveDrivenElevation = 139;

float DfkDraw(const char* tag, int line) { return float(SSRand::Next(tag, line)) / 65535.0f; }
float DfkClamp01(float v) { return v < 0 ? 0.0f : (v > 1 ? 1.0f : v); }

// Keeps more of a requested spin for a better free-kick taker.
float DfkSpinFactor(float raw, float freeKicks, const char* tag) {
  // The share left to chance is 0.6 at attribute 0 and 0.3 at attribute 1. A draw of 0 therefore
  // keeps 40 or 70 percent of the request, a draw of 1 keeps it whole, and the sign never changes.
  const float f = 0.6f - 0.3f * freeKicks;
  return raw * (1 - f) + f * DfkDraw(tag, 1) * raw;
}

// Turns the velocity up by t turns about its horizontal cross axis.
COORD3 DfkRaise(const COORD3& v, float t) {
  const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
  // A velocity with no ground part has no heading to tilt along, so it is returned unchanged and
  // the divisions below never see zero.
  if (!(ground > 0)) return v;
  const float c = MATH_cosTurns(t), s = MATH_sinTurns(t);
  // This is a plain rotation, so the speed is kept: 10 along the ground raised by 30 degrees
  // becomes 8.66 along it and 5 up.
  const float g = ground * c - v.y * s;
  return COORD3{v.x * g / ground, ground * s + v.y * c, v.z * g / ground};
}

}  // namespace

void DIRECTFK_aimStep(DirectFKInfo* info, float x, float y) {
  if (!info) return;
  // Either axis beyond 1 marks the pair as raw, but y has no further use, so only x is scaled; 127
  // becomes about 0.99.
  if (SIM_abs(x) > 1 || SIM_abs(y) > 1) x /= 128.0f;
  if (!(SIM_abs(x) > kAimStickThreshold)) return;
  info->aimHeading = MATH_wrapTurns(info->aimHeading - x * kAimTurnPerTick);
  // The limit applies to the wrapped offset from the base, so the range also holds where the
  // heading wraps.
  float off = MATH_wrapTurns(info->aimHeading - info->baseHeading);
  if (off > info->maxAimDeviation) off = info->maxAimDeviation;
  if (off < -info->maxAimDeviation) off = -info->maxAimDeviation;
  info->aimHeading = MATH_wrapTurns(info->baseHeading + off);
}

void DIRECTFK_afterTouchStep(DirectFKInfo* info, bool hasPad, float angle, float magnitude) {
  if (!info) return;
  // Ticks without a pad count too. The spins divide by this total, so time without input weakens
  // the request.
  info->stickTime += 1;
  if (!hasPad) return;
  const float s = MATH_sinTurns(angle), c = MATH_cosTurns(angle);
  if (SIM_abs(s) * magnitude > kAfterTouchDead) {
    // The ramp starts at 0.1 and is full at 0.707, so a stick pushed fully along a diagonal gives
    // about 1 on both axes.
    const float k = DfkClamp01((SIM_abs(s) * magnitude - kAfterTouchDead) / kAfterTouchRange);
    info->stickX += s >= 0 ? -k : k;
  }
  if (SIM_abs(c) * magnitude > kAfterTouchDead) {
    const float k = DfkClamp01((SIM_abs(c) * magnitude - kAfterTouchDead) / kAfterTouchRange);
    info->stickY += c >= 0 ? -k : k;
  }
}

float directfk_calculateTopspinAccordingToPad(const DirectFKInfo* info, float freeKicks, float maxBack, float maxTop) {
  if (!info) return 0;
  float raw = kMinimalBackspin;
  // With no ticks counted the minimal back spin stands, and the division is avoided.
  if (info->stickTime != 0) {
    const float r = info->stickX / info->stickTime;
    // The top spin's ceiling grows with power, from half of maxTop to all of it. With maxTop 0.08,
    // power 0.5 and r = -0.5 the ceiling is 0.06 and raw is -0.035.
    raw = r >= 0 ? DIRECTFK_lerp(kMinimalBackspin, maxBack, SIM_abs(r))
                 : -DIRECTFK_lerp(kMinimalBackspin, (0.5f + 0.5f * info->power) * maxTop, SIM_abs(r));
  }
  return DfkSpinFactor(raw, freeKicks, kTopspinTag);
}

float directfk_calculateSidespinAccordingToPad(const DirectFKInfo* info, float freeKicks, float natural, float opposite,
                                               float byDefault) {
  if (!info || info->stickTime == 0) return 0;
  const float r = info->stickY / info->stickTime;
  // A centred stick gives byDefault, and a negative r moves from there toward -opposite. With
  // byDefault 0.01, opposite 0.03 and r = -0.5, raw is -0.01.
  const float raw = DIRECTFK_lerp(byDefault, r > 0 ? natural : -opposite, SIM_abs(r));
  return DfkSpinFactor(raw, freeKicks, kSidespinTag);
}

void directfk_calculateShotVelocity(DirectFKInfo* info, float freeKicks, COORD3* velocity, float maxBack, float maxTop) {
  if (!info || !velocity) return;
  const bool driven = info->kickType == 1 || info->layoffMode == 2;
  const float speed = CURVE_eval(driven ? kCurveDrivenSpeed : kCurveShotSpeed, info->power);
  const float elevation = CURVE_eval(driven ? kCurveDrivenElevation : kCurveShotElevation, info->power);
  COORD3 v{MATH_sinTurns(info->aimHeading) * speed, 0, MATH_cosTurns(info->aimHeading) * speed};
  // The spin has to be known before the launch angle, since top spin adds to the elevation below.
  info->verticalSpin = directfk_calculateTopspinAccordingToPad(info, freeKicks, maxBack, maxTop);
  float extra = 0;
  if (info->verticalSpin < 0) {
    // Dividing by the largest top spin at this power, made negative, gives q from 0 to 1. A full
    // request adds 1.5 degrees at no power and 3 degrees at full power.
    const float q = DfkClamp01(info->verticalSpin / (-(0.5f + 0.5f * info->power) * maxTop));
    extra = q * (1.5f * info->power * q + 1.5f);
  }
  *velocity = DfkRaise(v, (elevation + extra) / 360.0f);
  // The drift comes after the elevation has used the requested spin. Low power weakens either spin
  // and high power strengthens it. The zero stops keep a weak spin from changing direction: back
  // spin 0.01 at power 0 with maxTop 0.08 would drift by about -0.027 and ends at 0.
  if (info->verticalSpin > 0) {
    info->verticalSpin += DIRECTFK_lerp(-0.333f * maxTop, 0.333f * maxBack, info->power);
    if (info->verticalSpin < 0) info->verticalSpin = 0;
  } else if (info->verticalSpin < 0) {
    info->verticalSpin += DIRECTFK_lerp(0.333f * maxBack, -0.333f * maxTop, info->power);
    if (info->verticalSpin > 0) info->verticalSpin = 0;
  }
}

float directfk_calcKickError(float a, float p) {
  // One draw feeds all four curves, so a and p only blend between their values at the same point.
  const float u = DfkDraw(kKickErrorDfkTag, 1);
  return (1 - a) * (p * CURVE_eval(135, u) + (1 - p) * CURVE_eval(133, u)) +
         a * (p * CURVE_eval(134, u) + (1 - p) * CURVE_eval(132, u));
}

void directfk_applyKickError(const DirectFKInfo* info, float freeKicks, COORD3* velocity, float* verticalSpin,
                             float topLimit) {
  if (!info || !velocity || !verticalSpin) return;
  float a = freeKicks;
  float maxError = kMaxKickError;
  // The comparison is exact: a corner at power 0.99 still has the ordinary error limit.
  if (info->situation == 3 && info->power == 1.0f) {
    const Settings& s = Settings::Instance();
    a = DfkClamp01(a + s.GetFloatOr("PARVEL/CORNERKICK_ACCURACY_MODIFIER_WHEN_MAXPOWER", 0.0f));
    maxError = s.GetFloatOr("PARVEL/CORNERKICK_ERROR_DEGREES_WHEN_MAXPOWER", 5.0f) / 360.0f;
  }
  const float e1 = directfk_calcKickError(a, info->power);
  const float yaw = e1 * maxError;
  *velocity = DIRECTFK_rotateYaw(DfkDraw(kApplyErrorTag, 1) > 0.5f ? yaw : -yaw, *velocity);
  // This second error is drawn apart from the yaw's and serves twice: it sets the pitch, and at
  // the end it takes up to half of the vertical spin, so 0.4 leaves 80 percent.
  const float e2 = directfk_calcKickError(a, info->power);
  const float pitch = e2 * maxError;
  *velocity = DfkRaise(*velocity, DfkDraw(kApplyErrorTag, 2) > 0.25f ? pitch : -pitch);
  // topLimit is negative, so raising the spin to the limit weakens top spin and leaves back spin
  // alone. At attribute 0 and topLimit -0.08, a spin of -0.08 becomes -0.04.
  const float limit = (0.5f + 0.5f * a) * topLimit;
  if (*verticalSpin < limit) *verticalSpin = limit;
  *verticalSpin *= 1 - 0.5f * e2;
}

float DIRECTFK_computerDrivenSpeed(float shotPower, float runUpAngle) {
  const float e = 25 + 10 * shotPower;
  // The inner absolute value treats run-ups from either side alike; the outer one measures the
  // distance from 20 degrees either way.
  const float off = SIM_abs(SIM_abs(runUpAngle) - 20.0f / 360);
  // At 47.5 degrees the distance is 27.5, so f is 0.75 and the speed is 93.75 percent of e.
  const float f = 1 - 0.5f * DIRECTFK_inverseLerp(0, 55.0f / 360, off);
  return DIRECTFK_lerp(0.75f * e, e, f);
}

bool DIRECTFK_mirrorWidePass(DirectFKInfo* info, const COORD3& taker, float attackedGoalZ) {
  if (!info) return false;
  const COORD3 goal{0, 0, attackedGoalZ};
  const float toPass = MATH_atan2Turns(info->passTarget.x - taker.x, info->passTarget.z - taker.z);
  const float toGoal = MATH_atan2Turns(goal.x - taker.x, goal.z - taker.z);
  // The wrapped difference keeps the angle right when the two headings lie on either side of the
  // wrap.
  if (!(SIM_abs(MATH_wrapTurns(toPass - toGoal)) > kWidePass)) return false;
  // The receiver is dropped because the target moves away from the point chosen for him. With the
  // taker at the origin and the goal toward +z, a target at x 500, z -400 is about 129 degrees
  // off; mirrored to z 400 it is about 51.
  info->receiver = nullptr;
  info->passTarget.z = -info->passTarget.z;
  return true;
}
