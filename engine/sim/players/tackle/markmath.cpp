// The marking duel's timing: how long a player needs to cover a distance
// under the fixed acceleration and deceleration of the motion model, his
// turning delay, where marker and carrier will be, and how far from the
// carrier and how fast the marker holds off.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/mark.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {
// "CPU_MIN_MARK_BALL_CONTAIN_DIST" in the difficulty table, in yards.
constexpr std::int32_t kMinContainDistIndex = 33;
// "CPU_MARK_ATTACK_MIN_DIST" and "..._IN_BOX" (yards), and the dribbler's
// and the side's time on the ball after which markers close down (ticks).
constexpr std::int32_t kAttackMinDistIndex = 28;
constexpr std::int32_t kAttackMinDistInBoxIndex = 29;
constexpr std::int32_t kAggressiveTeamTimeIndex = 9;
constexpr std::int32_t kAggressivePlayerTimeIndex = 10;
constexpr float kAttackMinDistCap = 120;
constexpr float kAttackMinDistInBoxCap = 384;
// Within this of his goal line the ball is at the box end of his half.
constexpr float kBoxEndDepth = 864;

// The ball lies between the marker's side's own line (the offside line it
// holds against the opponents) and his own goal.
bool BallOnHisSideOfTheLine(const Player* marker) {
  if (!marker->team) return false;
  const float z = BALL_state().position.z, line = marker->team->offsideLine;
  return marker->team->end == 1 ? z >= line : z <= line;
}

// Whether the player's run lies between the headings to the posts of the
// marker's goal.
bool RunsAtTheGoal(const Player* marker, const Player* r) {
  const PitchConstants& k = PITCH_constants();
  const float z = marker->GetOwnGoalLineZ();
  const COORD3 left{-k.goalHalfWidth, 0, z}, right{k.goalHalfWidth, 0, z};
  return AIMATH_isAngleBetween(Travel(r), r->GetHeadingTo(left), r->GetHeadingTo(right));
}

// A marker behind his goal comes back this far onto the pitch, at this.
constexpr float kBackOnPitch = 48;
constexpr float kBackOnPitchSpeed = 7.25f;
constexpr float kReferenceLead = 25;
constexpr float kClosingRadius = 48;
constexpr float kClosingDownDistance = 120;

}  // namespace

float tackle::Difficulty(const Player* p, std::int32_t index) {
  return DRIBBLE_players() ? DRIBBLE_players()->DifficultyValue(p, index) : 0.0f;
}

void MARK_speedChange(float vStart, float vNext, float a, float d, float* time, float* distance) {
  const float rate = vNext > vStart ? a : d;
  const float t = rate > 0 ? SIM_abs(vNext - vStart) / rate : 0.0f;
  if (time) *time = t;
  if (distance) *distance = t * (vStart + vNext) / 2;
}

float MARK_brakeTicks(float x, float v, float d) {
  // A distance beyond the braking run itself reads as the time to stop.
  const float r = v * v - 2 * d * x;
  return (v - MATH_sqrt(r > 0 ? r : 0.0f)) / d;
}

float MARK_accelerateTicks(float x, float v, float a) { return (MATH_sqrt(2 * a * x + v * v) - v) / a; }

float MARK_trapezoidTicks(float vMax, float x, float vStart, float vEnd, float* speedOut) {
  const float a = kMarkAcceleration, d = kMarkDeceleration;
  const float vp = MATH_sqrt((vStart * vStart / (2 * a) + x + vEnd * vEnd / (2 * d)) / (1 / (2 * d) + 1 / (2 * a)));
  float ticks;
  if (vp > vMax) {
    float t1, d1, t2, d2;
    MARK_speedChange(vStart, vMax, a, d, &t1, &d1);
    MARK_speedChange(vMax, vEnd, a, d, &t2, &d2);
    ticks = (x - d1 - d2) / vMax + t1 + t2;
  } else {
    float tb, db;
    MARK_speedChange(vStart, vEnd, a, d, &tb, &db);
    if (vStart > vEnd && x < db) ticks = MARK_brakeTicks(x, vStart, d);
    else ticks = (vp > vStart ? (vp - vStart) / a : 0.0f) + (vp > vEnd ? (vp - vEnd) / d : 0.0f);
  }
  if (speedOut) *speedOut = vStart + a < vMax ? vStart + a : vMax;
  return ticks;
}

float MARK_timeToCover(float vStart, float vEnd, float vTarget, float x, bool free, float* speedOut) {
  const float a = kMarkAcceleration, d = kMarkDeceleration;
  const float xs = x + vStart;
  float ticks, speed;
  if (vTarget < vStart) {
    float t1, d1;
    MARK_speedChange(vStart, vTarget, a, d, &t1, &d1);
    if (xs < d1) {
      ticks = MARK_brakeTicks(xs, vStart, d);
    } else {
      float t2, d2;
      MARK_speedChange(vTarget, vEnd, a, d, &t2, &d2);
      if (xs - d1 < d2) ticks = t1 + MARK_brakeTicks(xs - d1, vTarget, d);
      else ticks = t1 + t2 + (xs - d1 - d2) / vTarget;
    }
    speed = vStart - d > 0 ? vStart - d : 0.0f;
  } else {
    float tc, dc;
    MARK_speedChange(vStart, vEnd, a, d, &tc, &dc);
    if (free || xs >= dc) {
      ticks = MARK_trapezoidTicks(vTarget, xs, vStart, vEnd, &speed);
    } else if (vStart < vEnd) {
      ticks = MARK_accelerateTicks(xs, vStart, a);
      speed = vStart + a;
    } else {
      ticks = MARK_brakeTicks(xs, vStart, d);
      speed = vStart - d;
    }
  }
  if (speedOut) *speedOut = speed;
  return ticks - 1;
}

std::int32_t MARK_turnDelayTicks(const Player* p, float heading) {
  const float a = MATH_absWrappedTurns(Travel(p) - heading);
  if (a < 0.0625f) return 0;
  return SIM_floatToInt(AIMATH_mapRangeClamped(a < 0.25f ? a : 0.25f, 0, 0.25f, 0, 20));
}

float MARK_timeToReach(const Player* p, float distance, float heading, float vTarget, bool stop, bool free,
                       float* speedOut) {
  const float vStart = Speed(p);
  const float g = MATH_absWrappedTurns(heading - Travel(p));
  float extra;
  if (distance < 384) {
    extra = 0.2f * float(MARK_turnDelayTicks(p, heading));
    distance = distance - 48 > 0 ? distance - 48 : 0.0f;
  } else {
    extra = g > 1.0f / 3 ? 10.0f : 0.0f;
  }
  return extra + MARK_timeToCover(vStart, stop ? 1.5f : vTarget, vTarget, distance, free, speedOut);
}

COORD3 MARK_predictPosition(const Player* p, float ticks) {
  const COORD3 at = p->Position();
  const float v = Speed(p);
  COORD3 out;
  AIMATH_offsetByHeading(&at, v * ticks, v < 4.5f ? Facing(p) : Travel(p), &out);
  return out;
}

COORD3 MARK_referencePoint(const Player* marker, const Player* controller, float ticks) {
  const COORD3 ball = BALL_state().position;
  if (controller && GroundDistanceSq(controller->Position(), ball) < GroundDistanceSq(marker->Position(), ball))
    return MARK_predictPosition(controller, ticks);
  COORD3 p = ball;
  BALL_forecastGetPosition(SIM_floatToInt(ticks), true, &p, nullptr);
  return p;
}

float MARK_headingToGoal(const Player* marker, const COORD3& from) {
  const PitchConstants& k = PITCH_constants();
  const bool plusEnd = marker->team && marker->team->end == 1;
  const float z = plusEnd ? k.halfLength : -k.halfLength;
  const float straight = plusEnd ? 0.0f : 0.5f;
  const COORD3 left{-k.goalHalfWidth, 0, z}, right{k.goalHalfWidth, 0, z};
  const float l = MATH_wrapTurns(AIMATH_headingBetween(&from, &left) - straight);
  const float r = MATH_wrapTurns(AIMATH_headingBetween(&from, &right) - straight);
  const float lo = l < r ? l : r, hi = l < r ? r : l;
  const float rel = ClampTo(0, lo, hi);
  return MATH_wrapTurns(straight + rel);
}

float MARK_containDistance(const Player* marker, const COORD3& point) {
  const Player* c = BALL_state().controller;
  if (!c || c == marker) return 144;
  const COORD3 m = marker->Position();
  const float cAng = MATH_absWrappedTurns(AIMATH_headingBetween(&m, &point) - MARK_headingToGoal(marker, m));
  const float d = MATH_sqrt(GroundDistanceSq(m, point));
  const float e = AIMATH_mapRangeClamped(d, 96, 240, 240, 384);
  const float f = AIMATH_mapRangeClamped(cAng, 0.0625f, 0.5f, e, AIMATH_mapRangeClamped(d, 144, 384, 144, 384));
  const float minimum = Difficulty(marker, kMinContainDistIndex) * 48;
  return f > minimum ? f : minimum;
}

std::int32_t MARK_containMode(const Player* marker, std::int32_t mode, float distance) {
  const BALL_STATE_DEF& b = BALL_state();
  const PitchConstants& k = PITCH_constants();
  const float goalZ = marker->GetOwnGoalLineZ();
  const bool ownHalf = marker->team && ((b.position.z >= 0) == (marker->team->end == 1));
  const float inBox = Difficulty(marker, kAttackMinDistInBoxIndex) * 48;
  if (distance < (inBox < kAttackMinDistInBoxCap ? inBox : kAttackMinDistInBoxCap) && ownHalf &&
      SIM_abs(b.position.z - goalZ) < kBoxEndDepth)
    return 3;
  // Committed, while another challenger at least as good at covering has
  // his man.
  const Player* man = b.possessor;
  const Player* rival = man ? TACKLE_fields(man).challenger : nullptr;
  if (markball_isCommitted(marker) && rival && rival != marker && CoverRating(rival) >= CoverRating(marker)) return 3;
  if (mode == 3) return 3;
  const float near = Difficulty(marker, kAttackMinDistIndex) * 48;
  if (distance < (near < kAttackMinDistCap ? near : kAttackMinDistCap)) {
    if (b.possessor) return 3;
    // Without a carrier, on his side of his side's own line (the offside
    // line it holds).
    if (SIM_abs(b.position.z) > k.halfLength * 0.5f || BallOnHisSideOfTheLine(marker)) mode = 2;
  }
  if (!marker->team || !marker->team->opponent) return mode;
  const TEAM_DEF_T& other = *marker->team->opponent;
  const float playerTime = Difficulty(marker, kAggressivePlayerTimeIndex);
  for (const Player* q : other.players)
    if (q && q->task == kTaskDribble && float(q->taskTicks) > playerTime) return 3;
  if (other.possessionSide == 1 && float(other.sideTicks) > Difficulty(marker, kAggressiveTeamTimeIndex)) return 3;
  return mode;
}

std::int32_t MARK_setContainMode(std::int32_t mode, const Player* marker, float distance, MarkContainState* state) {
  const std::int32_t m = MARK_containMode(marker, mode, distance);
  state->containDistance =
      m == 3 ? kClosingDownDistance : (distance < state->desiredDistance ? distance : state->desiredDistance);
  return m;
}

bool MARK_containApproach(const Player* marker, MarkContainState* state, COORD3* point, float* speed,
                          float* facing) {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* C = b.controller && b.controller != marker ? b.controller : nullptr;
  const COORD3 at = marker->Position();
  COORD3 H = MARK_referencePoint(marker, C, kReferenceLead);
  float u = MARK_headingToGoal(marker, H);
  float E = MATH_sqrt(GroundDistanceSq(at, H));
  state->desiredDistance = MARK_containDistance(marker, H);
  const std::int32_t stored = state->mode == 1 || state->mode == 3 ? state->mode : 2;
  const std::int32_t mode = MARK_setContainMode(stored, marker, E, state);
  if (mode != state->mode) state->mode = mode;
  if (mode != 3) {
    const Player* R = b.possessor ? b.possessor : C;
    if (R) {
      H = MARK_predictPosition(R, kReferenceLead);
      u = MARK_headingToGoal(marker, H);
      // A loose ball's controller running wide of the goal is held where
      // he is.
      if (R != b.possessor && !RunsAtTheGoal(marker, R)) H = R->Position();
      E = MATH_sqrt(GroundDistanceSq(at, H));
      state->containDistance = state->desiredDistance = MARK_containDistance(marker, H);
    }
  }
  COORD3 P = Along(H, state->containDistance, u);
  float closing = 0;
  if (state->lastDistance >= 0 && GroundDistanceSq(H, state->lastReference) <= kClosingRadius * kClosingRadius &&
      E < state->lastDistance)
    closing = state->lastDistance - E;
  state->lastDistance = E;
  state->lastReference = H;
  float s = MARK_approachSpeed(marker, at, P, closing);
  // He faces a point between the carrier and the contain point, nearer the
  // contain point the faster he runs.
  const COORD3 aim = Lerp(H, P, (ClampTo(s, 3, 6) - 3) / 3);
  float face = AIMATH_headingBetween(&at, &aim);
  const PitchConstants& k = PITCH_constants();
  if (!PITCH_isOnPitch(&at, 0) && SIM_abs(at.z) > k.halfLength && SIM_abs(at.x) < k.goalHalfWidth) {
    // Behind the goal: straight back onto the pitch.
    P = COORD3{at.x, 0, at.z > 0 ? at.z - kBackOnPitch : at.z + kBackOnPitch};
    s = kBackOnPitchSpeed;
    face = AIMATH_headingBetween(&at, &P);
  }
  *point = P;
  *speed = s;
  *facing = face;
  return mode != 3;
}

float MARK_approachSpeed(const Player* marker, const COORD3& from, const COORD3& to, float closing) {
  const float a = MATH_sqrt(GroundDistanceSq(from, to));
  const float vMax = marker->actor ? marker->actor->maxSpeed : 7.25f;
  const Player* ctl = BALL_state().controller;
  const bool other = ctl && ctl != marker;
  const float c = other ? MATH_sqrt(GroundDistanceSq(ctl->Position(), to)) : 0.0f;
  const float r = other ? ThreatRating(ctl) : 0.0f;
  const float g = AIMATH_mapRangeClamped(c - a > 0 ? c - a : 0.0f, 144, 480, vMax, 1.5f);
  const float h = a < 16 ? 0.0f : AIMATH_mapRangeClamped(a, 33.6f, 192, 1.5f, g);
  float l = AIMATH_mapRangeClamped(r, 0, 0.4f, 0.9f, 1) * h;
  if (l < closing) l = l - (closing - l);
  l = l > 0 ? l : 0.0f;
  return l < vMax ? l : vMax;
}

namespace {

struct DelaySettings {
  bool read = false;
  std::int32_t pressBase = 0, pressMin = 0, pressMax = 0;
  float skillFactor = 0;
};
DelaySettings g_delay;

struct DelayRow {
  std::int32_t base, min, max;
};
// Computer markers by difficulty level, then a user's marker.
constexpr DelayRow kCpuDelays[5] = {{40, 30, 60}, {20, 10, 40}, {12, 8, 15}, {10, 8, 13}, {8, 7, 12}};
constexpr DelayRow kUserDelay = {5, 5, 20};

}  // namespace

void MARK_resetDelaySettings() { g_delay = DelaySettings{}; }

std::int32_t MARK_reactionDelay(const Player* marker, const Player* man, bool pressing, std::int32_t level) {
  if (!g_delay.read) {
    const Settings& s = Settings::Instance();
    g_delay.pressBase = s.GetInt("MARK_BALL_PRESSURE_MARKING_BASE_DELAY");
    g_delay.pressMin = s.GetInt("MARK_BALL_PRESSURE_MARKING_MIN_DELAY");
    g_delay.pressMax = s.GetInt("MARK_BALL_PRESSURE_MARKING_MAX_DELAY");
    g_delay.skillFactor = s.GetFloat("MARK_BALL_DELAY_SKILL_FACTOR");
    g_delay.read = true;
  }
  DelayRow row;
  if (pressing) row = {g_delay.pressBase, g_delay.pressMin, g_delay.pressMax};
  else if (marker && marker->controller) row = kUserDelay;
  else row = kCpuDelays[level < 0 ? 0 : (level > 4 ? 4 : level)];
  std::int32_t skill = 0;
  // A factor of 0 gives the skill term no value: the row's minimum.
  if (marker && man) {
    if (g_delay.skillFactor == 0) return row.min;
    skill = SIM_floatToInt(float(man->GetAttribute(6, false) - marker->GetAttribute(9, false)) / g_delay.skillFactor);
  }
  const std::int32_t d = row.base + skill;
  return d < row.min ? row.min : (d > row.max ? row.max : d);
}

namespace {
// Our curve: a poor marker drifts toward his station at a walk, a good one
// at the follower's own base speed.
constexpr float kMarkingSpeedCurve[11] = {1.5f, 1.8f, 2.1f, 2.5f, 2.9f, 3.3f, 3.7f, 4.1f, 4.4f, 4.7f, 5.0f};
}  // namespace

float MARK_markingSpeed(const Player* marker) {
  const float x = marker ? marker->GetAttributeFraction(9, false) : 0.0f;
  return AIMATH_interpolateTable(x, kMarkingSpeedCurve, 11);
}
