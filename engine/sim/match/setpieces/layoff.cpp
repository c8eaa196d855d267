// The lay-off man's touch and the short partners' run targets.
#include "engine/sim/match/setpieces/layoff.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/takers.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Works out headings, distances, points and delays for the lay-off man and for the runs at short
// corners and short goal kicks. The functions keep no state between calls: they take positions and
// settings and return a value or fill an out point. LAYOFF_touch draws its own random numbers,
// while the short corner functions take theirs as arguments from 0 to 1. Angles are in turns
// unless a name says degrees.
constexpr const char* kLayoffTouchTag = "?PLAYERTASK_layoff@@YAXPAVPlayer@@@Z";
constexpr float kLayoffReadyTicks = 12.5f;
constexpr float kLayoffRollBase = 12.0f;
constexpr float kLayoffRollRange = 192.0f;
constexpr float kLayoffErrorDegrees = 5.0f;
constexpr std::int32_t kLayoffDelay = 25;
constexpr float kShortCornerSpread = 0.0277778f;  // 10 degrees
// Distances run at 48 units to the yard: 7 * 48 = 336.
constexpr float kShortCornerStop = 336.0f;        // 7 yards
constexpr float kMarkingDistance = 96.0f;         // 2 yards

float LayoffClamp(float v, float lo, float hi) { return v < lo ? lo : v > hi ? hi : v; }

// Where the line through a and b meets the box line of the ball's end
// within the pitch's width.
bool BoxLineCrossing(const COORD3& a, const COORD3& b, float z, COORD3* out) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 l0{-k.halfWidth, 0, z}, l1{k.halfWidth, 0, z};
  COORD3 x{0, 0, 0};
  // A crossing outside the touchlines counts as none, and out is then left as it was.
  if (!GEOM_lineIntersection(&a, &b, &l0, &l1, &x) || SIM_abs(x.x) > k.halfWidth) return false;
  *out = x;
  return true;
}

}  // namespace

// A ball with x or z at 0 gives false.
bool LAYOFF_initialSide(const COORD3& ball) { return ball.x * ball.z > 0; }

float LAYOFF_facing(const COORD3& ball, float attackedGoalZ, bool side) {
  const COORD3 goal{0, 0, attackedGoalZ};
  return MATH_wrapTurns(AIMATH_headingBetween(&ball, &goal) + (side ? -0.25f : 0.25f));
}

COORD3 LAYOFF_touchBallPoint(const COORD3& point, float attackedGoalZ, bool side, float angle, float distance) {
  const COORD3 goal{0, 0, attackedGoalZ};
  const float h = MATH_wrapTurns(AIMATH_headingBetween(&point, &goal) - angle + (side ? -0.25f : 0.25f));
  return SETPIECE_along(point, h, distance);
}

bool DIRECTFK_isAimingReady(const Player* p) {
  return p && p->task == PT_FREEKICK_TAKER && p->subState == 1 && p->taskTicks > 2;
}

bool DIRECTFK_isLayoffReady(const Player* p) {
  // A whole tick count first passes 12.5 at 13.
  return p && p->task == PT_LAYOFF && p->subState == 1 && float(p->taskTicks) >= kLayoffReadyTicks;
}

LayoffTouch LAYOFF_touch(float layoffHeading, bool side, float layoffAngle, float power) {
  const float r = SSRand::NextFloatInRange(-kLayoffErrorDegrees, kLayoffErrorDegrees, kLayoffTouchTag, 1);
  LayoffTouch t{};
  // The error is drawn in degrees and divided by 360 to match the turns: 5 degrees adds about
  // 0.014.
  t.heading = MATH_wrapTurns(layoffHeading + (side ? 3 : -3) * layoffAngle + r / 360.0f);
  t.distance = kLayoffRollBase + kLayoffRollRange * power;
  t.delay = kLayoffDelay + SSRand::NextInRange(0, 5, kLayoffTouchTag, 2);
  return t;
}

COORD3 SHORTCORNER_runnerTarget(const COORD3& runner, const COORD3& ball, float uHeading, float uStop) {
  // uHeading 0.5 runs straight at the ball; 0 and 1 give the two extremes.
  const float s = AIMATH_headingBetween(&runner, &ball) + (2 * uHeading - 1) * kShortCornerSpread;
  const float stop = kShortCornerStop + kShortCornerStop * uStop;
  // At 1000 units from the ball with uStop 0.5, he stops 336 + 168 = 504 short and so runs 496.
  // Zero or less leaves him on his spot.
  const float d = MATH_distanceXZ(runner, ball) - stop;
  COORD3 out{runner.x, 0, runner.z};
  if (d > 0) AIMATH_offsetByHeading(&runner, d, MATH_wrapTurns(s), &out);
  out.y = 0;
  return out;
}

std::int32_t SHORTCORNER_markerDelay(float marking) {
  // Marking 0.5 gives 150 - 45 = 105 ticks; the clamp holds values outside 0..1 to the same
  // limits.
  return SIM_floatToInt(LayoffClamp(150.0f - 90.0f * marking, 60.0f, 150.0f));
}

bool SHORTCORNER_markerBeyondFirstDistance(const COORD3& marker, const COORD3& runnerTarget, float u) {
  // Uses the first distance of SHORTCORNER_markerTarget, so both need the same u to agree on
  // whether u2 counts.
  return MATH_distanceXZ(marker, runnerTarget) > kMarkingDistance + kMarkingDistance * u;
}

COORD3 SHORTCORNER_markerTarget(const COORD3& marker, const COORD3& runnerTarget, float u, float u2) {
  float m = kMarkingDistance + kMarkingDistance * u;
  const float own = MATH_distanceXZ(marker, runnerTarget);
  // With u 0.25 the first distance is 120: a marker 300 away takes the one from u2 instead, 144 at
  // 0.5, while one 100 away keeps his 100.
  m = own > m ? kMarkingDistance + kMarkingDistance * u2 : own;
  COORD3 out = runnerTarget;
  AIMATH_offsetByHeading(&runnerTarget, m, AIMATH_headingBetween(&runnerTarget, &marker), &out);
  out.y = 0;
  return out;
}

bool SHORTGOALKICK_target(const COORD3& ball, const COORD3& partner, const COORD3& restartSpot, bool defensiveSide,
                          float g, COORD3* out) {
  const float z = ball.z < 0 ? -PITCH_constants().boxLine : PITCH_constants().boxLine;
  COORD3 x{0, 0, 0};
  if (BoxLineCrossing(ball, partner, z, &x)) {
    // g is measured from the crossing toward the partner, not from where he stands.
    AIMATH_offsetByHeading(&x, g, AIMATH_headingBetween(&x, &partner), out);
    return true;
  }
  if (!defensiveSide) return false;
  if (PITCH_isInAnyPenaltyArea(&partner)) {
    if (!BoxLineCrossing(restartSpot, partner, z, &x)) return false;
    // His own distance from the crossing is added to g: 100 away with g 240 puts the target 340
    // from the crossing, toward his restart spot.
    AIMATH_offsetByHeading(&x, g + MATH_distanceXZ(x, partner), AIMATH_headingBetween(&x, &restartSpot), out);
    return true;
  }
  if (!BoxLineCrossing(partner, ball, z, &x)) return false;
  if (MATH_distanceXZ(x, partner) < g) AIMATH_offsetByHeading(&x, g, AIMATH_headingBetween(&ball, &partner), out);
  else *out = x;
  return true;
}
