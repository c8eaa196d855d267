// The targets the passing system computes itself: the one-two return pass
// into the runner's run, and the clearance away from danger.
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
// Sampling distance along a pass line. A clipped point therefore lies on a multiple of 48 from its
// start, not exactly on the boundary.
constexpr float kClipStep = 48;
constexpr float kMinLane = 192;
constexpr float kNoRunnerDistance = 960;
constexpr float kGoalMouthWidth = 402.816f;
constexpr float kClearanceStep = 0.0277778f;
// Beyond this many steps the two clearance headings have met behind the
// defender; the bound keeps a bad window from looping.
constexpr int kMaxClearanceSteps = 40;
// Caps the walk at 48000 units, so an absurdly distant target cannot stall the tick.
constexpr int kMaxClipSteps = 1000;
}  // namespace

// The usable area ends 48 units inside the lines, so a point 40 units in from the touchline
// already counts as off the pitch.
bool PASS_isOffPitch(const COORD3& point) {
  const PitchConstants& k = PITCH_constants();
  return MATH_abs(point.x) > k.halfWidth - 48 || MATH_abs(point.z) > k.halfLength - 48;
}

// Walks from one point towards the other and keeps the last sample that is still on the pitch.
// With a distance of 100 the samples are 48 and 96. If the first sample is already off, or the
// distance is 48 or less, the point keeps the value the caller gave it, so it must be initialised
// beforehand.
void PassingSys::ClipToPitch(const COORD3& from, const COORD3& to, COORD3* point) {
  float d = MATH_distanceXZ(from, to);
  float h = HeadingXZ(from, to);
  int steps = 0;
  for (float s = kClipStep; s < d && steps < kMaxClipSteps; s += kClipStep, ++steps) {
    COORD3 q = Offset(from, h, s);
    if (PASS_isOffPitch(q)) break;
    *point = q;
  }
  // A one-two follows the runner's line, so the minimum length and the heading limit are not
  // imposed on it.
  if (type != PASS_ONE_TWO) CorrectLane(point);
}

void PassingSys::CorrectLane(COORD3* point) {
  float f = HeadingXZ(origin, *point);
  // Stretching keeps the heading, so f still describes the point in the angle test below.
  if (MATH_distanceXZ(origin, *point) < kMinLane) *point = Offset(origin, f, kMinLane);
  // Beyond 85 degrees off the intended direction the point is dropped for a fixed length along
  // targetDirection.
  if (MATH_absWrappedTurns(f - direction) > 0.2361111f) {
    float along = type == PASS_THROUGH ? 720.0f : (type == PASS_LOB_THROUGH ? 1280.0f : 480.0f);
    *point = Offset(origin, targetDirection, along);
  }
}

void PassingSys::GetRunnerTarget(COORD3* point, float* distance, float* heading) {
  OneTwoInfo info{};
  if (!W().OneTwo(&info) || !info.runner) {
    *point = Offset(origin, direction, kNoRunnerDistance);
    *distance = 0;
    *heading = 0;
    // The zero distance and heading are not used for timing: GetOneTwoTicks asks for the runner
    // again and skips the run time when there is none.
    return;
  }
  const COORD3 at = PositionOf(info.runner);
  *point = info.target;
  *distance = MATH_distanceXZ(at, info.target);
  *heading = HeadingXZ(at, info.target);
}

// The pass is timed over the part of its line that stays on the pitch; the
// point itself, the runner's target, stays where the run goes.
std::int32_t PassingSys::GetOneTwoTicks(COORD3* point, float runnerDistance, float runnerHeading) {
  COORD3 clipped = *point;
  ClipToPitch(origin, *point, &clipped);
  float c = Clamp(MATH_distanceXZ(origin, clipped), 48, 960);
  // The speed rises with the clipped length and drops with the gap setting: at 960 units it is 18
  // - 3 * gap, at 480 it is 9.5 - 1.5 * gap.
  float v = 17 * c / 960 + 1 - 3 * c * shortPassingGap / 960;
  float m = MATH_absWrappedTurns(HeadingXZ(origin, clipped) - facing);
  // Passes more than 100 degrees away from the facing are slowed; one straight backwards keeps
  // 0.75 of its speed.
  if (m > 0.2777778f) v = v * (1 - 0.25f * m / 0.5f);
  std::int32_t ticks = BALL_ticksToCover(origin, clipped, v);
  OneTwoInfo info{};
  if (W().OneTwo(&info) && info.runner) {
    std::int32_t r = SIM_floatToInt(W().RunTicks(info.runner, runnerDistance, runnerHeading));
    // The ball must not arrive before the runner, so the longer of the two times counts.
    if (r > ticks) ticks = r;
  }
  return ticks;
}

// Bounds the flight time from both sides: a launch faster than 32 is given the time that speed
// needs, and the result never exceeds the time found for the slowest allowed speed s. A k of zero
// or less leaves the ticks undivided.
std::int32_t PassingSys::LimitPassTicks(const COORD3& point, std::int32_t ticks, std::int32_t k) {
  float d = MATH_distanceXZ(origin, point);
  float s = type == PASS_ONE_TWO ? 1.0f : 15.0f;
  std::int32_t r = BALL_ticksToCover(origin, point, s);
  std::int32_t n = k > 0 ? ticks / k : ticks;
  COORD3 v;
  BALL_solvePrettyPass(Ball().position, point, n, 0, true, &v);
  if (Length(v) > 32) n = BALL_prettyPassTicksForSpeed(d, 32);
  return r < n ? r : n;
}

std::int32_t PassingSys::ComputeOneTwoTarget(COORD3* out, std::int32_t* ticks) {
  COORD3 point;
  float distance, heading;
  GetRunnerTarget(&point, &distance, &heading);
  std::int32_t n = GetOneTwoTicks(&point, distance, heading);
  // The limit comes last, so it can still shorten a time that was stretched to wait for the
  // runner.
  n = LimitPassTicks(point, n, 1);
  *out = point;
  *ticks = n;
  return n;
}

// A heading is blocked by an opponent who is both within 160 units of the ball and within 15
// degrees of it on either side.
bool PassingSys::IsClearanceBlocked(float h) {
  const COORD3& ball = Ball().position;
  KickWorld& w = W();
  int other = 1 - side;
  int n = w.PlayerCount(other);
  for (int i = 0; i < n; ++i) {
    const Player* p = w.PlayerAt(other, i);
    if (!p) continue;
    COORD3 at = PositionOf(p);
    if (MATH_distanceXZ(ball, at) < 160 && MATH_absWrappedTurns(HeadingXZ(ball, at) - h) < 0.0416667f) return true;
  }
  return false;
}

bool PASS_isLastDefender(const Player* player) {
  KickWorld& w = W();
  int s = SideOf(player);
  const float own = OwnGoalZ(s);
  const COORD3 at = PositionOf(player);
  // His own third: beyond the line a sixth of the pitch length from halfway.
  if (!(at.z * Sign(own) > PITCH_constants().length / 6)) return false;
  int n = w.PlayerCount(s);
  for (int i = 0; i < n; ++i) {
    const Player* q = w.PlayerAt(s, i);
    if (!q || q == player || BP().IsGoalkeeper(q)) continue;
    COORD3 p = PositionOf(q);
    bool sameHalf = p.z * Sign(own) > 0;
    // A teammate covers only if he is deeper and further away lengthwise than sideways. One 300
    // deeper and 200 across covers; one 300 deeper and 500 across does not.
    if (sameHalf && MATH_abs(p.z) >= MATH_abs(at.z) && MATH_abs(p.z - at.z) > MATH_abs(p.x - at.x)) return false;
  }
  return true;
}

bool PASS_isClearerThreatened(const Player* player) {
  KickWorld& w = W();
  int s = SideOf(player);
  const COORD3 at = PositionOf(player);
  bool ownHalf = at.z * Sign(OwnGoalZ(s)) > 0;
  // Only a player in his own penalty area or the last defender can count as threatened.
  if ((!ownHalf || !PITCH_isInAnyPenaltyArea(&at)) && !PASS_isLastDefender(player)) return false;
  const COORD3& ball = Ball().position;
  // The nearer the ball is to goal, the earlier an approaching opponent counts: 90 ticks away in a
  // goal area, 80 in a penalty area, 40 elsewhere.
  float v = PITCH_isInAnyGoalArea(&ball) ? 90.0f : (PITCH_isInAnyPenaltyArea(&ball) ? 80.0f : 40.0f);
  int other = 1 - s;
  int n = w.PlayerCount(other);
  for (int i = 0; i < n; ++i) {
    const Player* q = w.PlayerAt(other, i);
    if (q && w.ReachTicks(q, at) < v) return true;
  }
  return false;
}

std::int32_t PassingSys::ComputeClearanceTarget(COORD3* out, std::int32_t* ticks) {
  KickWorld& w = W();
  const BALL_STATE_DEF& b = Ball();
  bool threatened = PASS_isClearerThreatened(passer);
  float window;
  // The window is the full arc around the facing, in turns. Its narrowest value, 15 degrees, is
  // wider than the 10-degree search step, so a heading cannot step over it.
  if (animSpeed >= 7.25f)
    window = threatened ? 0.4722222f : 0.0416667f;
  else if (animSpeed >= 4.5f)
    window = threatened ? 0.4722222f : 0.75f;
  else
    window = 1;
  float hw = window / 2;
  float a = goalHeading;
  // When the goal heading already fits the window it is used as it is; otherwise the search fans
  // out from it to both sides, trying lo before hi.
  if (!(MATH_absWrappedTurns(facing - goalHeading) < hw)) {
    float lo = goalHeading, hi = goalHeading;
    for (int i = 0; i < kMaxClearanceSteps; ++i) {
      lo = MATH_wrapTurns(lo - kClearanceStep);
      hi = MATH_wrapTurns(hi + kClearanceStep);
      if (MATH_absWrappedTurns(lo - facing) < hw && !IsClearanceBlocked(lo)) {
        a = lo;
        break;
      }
      if (MATH_absWrappedTurns(hi - facing) < hw && !IsClearanceBlocked(hi)) {
        a = hi;
        break;
      }
      if (MATH_absWrappedTurns(hi - lo) < 0.0555556f) {
        a = hi;
        break;
      }
    }
  }
  float p = w.Pressure(passer, 1);
  float q = threatened ? 0 : 1 - MATH_absWrappedTurns(a - facing) / 0.5f;
  // Scales distance and height together. Without pressure and kicking straight ahead u is 1;
  // threatened under a pressure of 1 it is 0.45.
  float u = 0.35f * q + 0.45f + 0.2f * (1 - p);
  float minDist = float(KICKSYS_int("MIN_USER_CLEARANCE_DIST")), maxDist = float(KICKSYS_int("MAX_USER_CLEARANCE_DIST"));
  float minHeight = float(KICKSYS_int("MIN_USER_CLEARANCE_HEIGHT"));
  float maxHeight = float(KICKSYS_int("MAX_USER_CLEARANCE_HEIGHT"));
  float distance = 16 * minDist + u * 16 * (maxDist - minDist);
  float height = 16 * minHeight + u * 16 * (maxHeight - minHeight);
  const COORD3 at = PositionOf(passer);
  const float own = OwnGoalZ(side);
  float hA = HeadingXZ(at, COORD3{kPostX, 0, own}), hB = HeadingXZ(at, COORD3{-kPostX, 0, own});
  // With the ball close to his own goal, a heading that would cross the mouth is turned past the
  // nearer post: a post 0.1 turns away moves it by 0.11.
  if (AIMATH_isAngleBetween(a, hA, hB) && MATH_abs(b.position.z - own) < 144 &&
      MATH_abs(b.position.x) < 0.75f * kGoalMouthWidth) {
    float dA = MATH_wrapTurns(hA - a), dB = MATH_wrapTurns(hB - a);
    float toNear = MATH_abs(dA) <= MATH_abs(dB) ? dA : dB;
    a = MATH_wrapTurns(a + 1.1f * toNear);
  }
  COORD3 t = Offset(at, a, distance);
  t.y = 0;
  std::int32_t n = BALL_lobTicksByApex(b.position, t, b.position.y + height);
  *out = t;
  *ticks = n;
  return n;
}
