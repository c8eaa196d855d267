// Lob and lobbed through-ball evaluation: the receiver by the aim point
// and his freedom, the lob's pull toward its receiver, its apex by the
// distance and its flight ticks; the lobbed through ball ahead of its
// receiver, lofted by the passer's skill.
#include "engine/sim/ai/lobpass.h"

#include "engine/sim/ai/passevalmath.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/pitch.h"

namespace {

// Working copy of one pass request, shared by the helpers below. The aim is a heading in turns, so
// 0.25 is a quarter circle. The two player pointers are borrowed and are read anew for positions
// at each use.
struct LobState {
  COORD3 origin{0, 0, 0};
  float power = 0, aim = 0, attackHeading = 0;
  const Player* passer = nullptr;
  const Player* receiver = nullptr;
  PassingSys* request = nullptr;
};
LobState g_lob;
// Overwritten for each through ball that has a receiver, so the default stands only until the
// first such call or after a reset.
struct LobThroughState {
  float runLimit = 960;
};
LobThroughState g_lobThrough;

// Sizes the candidate buffer and is also the limit handed to the space finder, so the two must
// stay the same number.
constexpr std::int32_t kLobThroughCandidates = 33;

// Kept 48 inside the touch and goal lines.
COORD3 LobInsidePitch(COORD3 p) {
  // x runs across the pitch and z along it, both from the centre spot, so one half size bounds
  // both ends. The height y passes through unchanged.
  const PitchConstants& k = PITCH_constants();
  p.x = passeval::Clamp(p.x, -(k.halfWidth - 48), k.halfWidth - 48);
  p.z = passeval::Clamp(p.z, -(k.halfLength - 48), k.halfLength - 48);
  return p;
}

// Equals kLobMaxDistance - kLobMinDistance; if either bound changes, this must follow, or full
// power no longer lands on the maximum.
constexpr float kLobPowerSpan = 2880;
constexpr float kSixteenthTurn = 0.0625f;
constexpr float kLobPull = 0.1f;
constexpr float kLobMaxBend = 1.0f / 32;
constexpr std::int32_t kLobApexCurve = 105;
constexpr std::int32_t kLoftSkillAttribute = 8;

AiPlayers& LobPl() { return *AI_players(); }
// The mask keeps the side at 0 or 1, which lets 1 - LobSide(p) name the opponents.
std::int32_t LobSide(const Player* p) { return LobPl().Side(p) & 1; }

void LobLoad(PassingSys* request, bool groundOrigin) {
  // Cleared before the null check, so a null request leaves no passer or receiver over from the
  // pass before.
  g_lob = LobState{};
  g_lob.request = request;
  if (!request) return;
  g_lob.origin = request->origin;
  if (groundOrigin) g_lob.origin.y = 0;
  g_lob.power = request->power;
  g_lob.aim = request->direction;
  g_lob.passer = request->passer;
  g_lob.receiver = request->receiver;
  if (g_lob.passer) g_lob.attackHeading = passeval::AttackHeading(g_lob.passer);
}

// The space ahead of a lobbed through ball's receiver comes from the pass
// system, which needs a match's kick world; tests connect their own.
std::int32_t LobSpaceFromWorld(const Player* receiver, COORD3* out, std::int32_t most) {
  // Without a kick world no candidates are reported, and the through ball then uses its default
  // point.
  if (!KICKSYS_world() || !receiver) return 0;
  COORD3 space[kOpenSpaceMax];
  int n = 0;
  PASS_findOpenSpace(receiver, false, space, &n);
  if (n > most) n = most;
  for (int i = 0; i < n; ++i) out[i] = space[i];
  return n;
}
float LobSpaceValueFromWorld(PassingSys* request, const COORD3& point, const COORD3& R) {
  return request && KICKSYS_world() ? request->ScorePassTarget(point, R, true) : 0;
}
// Called without a null check; LOBTHROUGH_connectSpace keeps both set by putting the defaults in
// place of null.
LOBTHROUGH_SpaceFinder g_lobSpace = LobSpaceFromWorld;
LOBTHROUGH_SpaceValue g_lobSpaceValue = LobSpaceValueFromWorld;

// The distance to the nearest opponent of the player; far when none.
float LobFreedom(const Player* s) {
  const COORD3 at = LobPl().Position(s);
  // With no opponent listed this huge value is returned, and the caller's clamp to 480 turns it
  // into a term of 0.
  float best = 1e9f;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(1 - LobSide(s), i);
    if (!o) continue;
    const float d = MATH_distanceXZ(at, LobPl().Position(o));
    if (d < best) best = d;
  }
  return best;
}

// Needs a loaded passer. Picks the team mate nearest the aim point A with no regard to distance
// band or score.
const Player* LobFallbackReceiver(const COORD3& A) {
  const Player* best = nullptr;
  float bestD = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* s = TEAM_listPlayer(LobSide(g_lob.passer), i);
    if (!s || s == g_lob.passer) continue;
    const float d = MATH_distanceXZ(LobPl().Position(s), A);
    if (!best || d < bestD) {
      best = s;
      bestD = d;
    }
  }
  if (!best) return nullptr;
  const COORD3 from = LobPl().Position(g_lob.passer), to = LobPl().Position(best);
  // The angle is tested only after the nearest mate is chosen: if he lies more than a quarter turn
  // off the aim, the result is null, even when a farther mate would pass.
  return MATH_absWrappedTurns(AIMATH_headingBetween(&from, &to) - g_lob.aim) <= 0.25f ? best : nullptr;
}

void LobError(COORD3* T, float* h, float* e1, float* e2, bool keepLine) {
  // Both errors start at 0 and are written out even when no error is applied, so the caller's
  // outputs are defined; h then keeps the caller's value.
  float side = 0, top = 0;
  if (g_lob.request && g_lob.passer && KICKSYS_world())
    g_lob.request->LOBPASS_applyContextError(T, h, &side, &top, keepLine);
  if (e1) *e1 = side;
  if (e2) *e2 = top;
}

}  // namespace

void LOBPASS_reset() { g_lob = LobState{}; }
void LOBTHROUGH_reset() { g_lobThrough = LobThroughState{}; }
float LOBPASS_getMinDistance() { return kLobMinDistance; }
float LOBPASS_getMaxDistance() { return kLobMaxDistance; }
float LOBPASS_powerForDistance(float d) { return passeval::Clamp((d - kLobMinDistance) / kLobPowerSpan, 0, 1); }

// The receiver search and the lob's target both load through here, so they share the same turned
// aim. The through ball calls LobLoad directly: its aim is not turned and its origin keeps its
// height.
void LOBPASS_loadContext(PassingSys* request) {
  LobLoad(request, true);
  // A side that keeps winning the ball back lofts it ever wider: a turn of
  // pi/180 for each possession after the sixth.
  const std::int32_t run = BALL_state().ownHalfPossessionCount;
  if (request && run > kLobTurnAfterPossessions)
    g_lob.aim += float(run - kLobTurnAfterPossessions) * kLobTurnPerPossession;
}

void LOBTHROUGH_connectSpace(LOBTHROUGH_SpaceFinder finder, LOBTHROUGH_SpaceValue value) {
  g_lobSpace = finder ? finder : LobSpaceFromWorld;
  g_lobSpaceValue = value ? value : LobSpaceValueFromWorld;
}

// Reads the loaded state and loads nothing itself, so LOBPASS_loadContext must come first.
COORD3 LOBPASS_aimPoint() { return passeval::Along(g_lob.origin, g_lob.power * kLobPowerSpan + kLobMinDistance, g_lob.aim); }

const Player* LOBPASS_findReceiver(PassingSys* request) {
  LOBPASS_loadContext(request);
  if (!g_lob.passer) return nullptr;
  const COORD3 A = LOBPASS_aimPoint();
  const float D = MATH_distanceXZ(g_lob.origin, A);
  // The tolerance grows with power. At power 0 the band is 480 to 672, at 0.5 it is 1584 to 2256,
  // and at 1 it is 2880 to 3360, since the lob's own bounds cut it.
  const float t = g_lob.power * 288 + 192;
  const float lo = D - t > kLobMinDistance ? D - t : kLobMinDistance;
  const float hi = D + t < kLobMaxDistance ? D + t : kLobMaxDistance;
  const COORD3 ball = BALL_state().position;
  const Player* best = nullptr;
  float bestScore = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* s = TEAM_listPlayer(LobSide(g_lob.passer), i);
    if (!s || s == g_lob.passer) continue;
    const COORD3 at = LobPl().Position(s);
    // The angle is taken from the ball, while the distances below are taken from the pass origin.
    if (MATH_absWrappedTurns(AIMATH_headingBetween(&ball, &at) - g_lob.aim) >= kSixteenthTurn) continue;
    const float F = MATH_distanceXZ(g_lob.origin, at);
    if (F < lo || F > hi) continue;
    // A mate 144 from the aim point with an opponent 240 from him scores 0.85 x 0.8 + 0.15 x 0.5 =
    // 0.755.
    const float score = 0.85f * passeval::Map(passeval::Clamp(MATH_distanceXZ(at, A), 0, 720), 0, 720, 1, 0) +
                        0.15f * passeval::Map(passeval::Clamp(LobFreedom(s), 0, 480), 0, 480, 1, 0);
    // A score of 0 never wins, so a mate 720 or more from the aim point with no opponent within
    // 480 is left to the fallback.
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  if (!best) best = LobFallbackReceiver(A);
  g_lob.receiver = best;
  return best;
}

void LOBPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, float* outApex, float* e1,
                        float* e2, bool applyError) {
  // The load replaces g_lob.receiver with the request's own, so a mate found by
  // LOBPASS_findReceiver counts here only once the request holds him.
  LOBPASS_loadContext(request);
  COORD3 T = LOBPASS_aimPoint();
  if (g_lob.receiver) {
    const COORD3 ball = BALL_state().position, at = LobPl().Position(g_lob.receiver);
    // Wrapping comes before the clamp, so two headings on either side of the full turn give a
    // small bend, not one at the limit.
    const float c = passeval::Clamp(MATH_wrapTurns(AIMATH_headingBetween(&ball, &at) - g_lob.aim), -kLobMaxBend, kLobMaxBend);
    const float d = MATH_distanceXZ(g_lob.origin, T), r = MATH_distanceXZ(g_lob.origin, at);
    // Moves the distance to the receiver's, but by no more than a tenth of d. With d = 1920, a
    // receiver at 2000 gives 2000, one at 3000 gives 2112 and one at 1000 gives 1728.
    float pulled = d < r ? (r < (1 + kLobPull) * d ? r : (1 + kLobPull) * d) : (r > (1 - kLobPull) * d ? r : (1 - kLobPull) * d);
    if (pulled > kLobMaxDistance) pulled = kLobMaxDistance;
    T = passeval::Along(g_lob.origin, pulled, g_lob.aim + c);
  }
  float h = 0;
  if (applyError) LobError(&T, &h, e1, e2, g_lob.receiver != nullptr);
  else {
    if (e1) *e1 = 0;
    if (e2) *e2 = 0;
  }
  // Measured after the error has moved T, and clamped because a pull from 480 can end at 432,
  // which would put the curve's input below 0.
  const float L = passeval::Clamp(MATH_distanceXZ(g_lob.origin, T), kLobMinDistance, kLobMaxDistance);
  const float apex = CURVE_eval(kLobApexCurve, passeval::Map(L, kLobMinDistance, kLobMaxDistance, 0, 1)) * 48 * (1 + h);
  if (outTicks) *outTicks = AI_ballControl()->LobFlightTicks(BALL_state().position, T, apex);
  if (outApex) *outApex = apex;
  if (outTarget) *outTarget = T;
}

void LOBTHROUGH_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, float* outApex, float* e1,
                           float* e2, bool applyError) {
  LobLoad(request, false);
  COORD3 T;
  if (!g_lob.receiver) {
    // With nobody to run onto it, the ball goes only 480 to 720 along the aim: 600 at half power.
    T = passeval::Along(g_lob.origin, passeval::Map(g_lob.power, 0, 1, kLobMinDistance, 720), g_lob.aim);
  } else {
    const COORD3 r = LobPl().Position(g_lob.receiver);
    const COORD3 R = passeval::Predicted(g_lob.receiver, 8);
    // His predicted point decides the half, not where he stands now; the runs below are measured
    // from where he stands.
    const bool ownHalf = (R.z < 0) == (TEAM_ownGoalLineZ(LobSide(g_lob.passer)) < 0);
    g_lobThrough.runLimit = ownHalf ? 816.0f : 960.0f;
    const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(LobSide(g_lob.passer))};
    const float g = AIMATH_headingBetween(&r, &goal);
    const float dir = AIMATH_headingMidway(g_lob.attackHeading, g);
    const float s = LobPl().Speed(g_lob.receiver);
    const float len = MATH_distanceXZ(r, goal);
    // The z part of the unit direction toward the goal centre: his speed
    // toward goal when he runs along the pitch.
    const float cosG = len > 0 ? (goal.z - r.z) / len : 0;
    const float runLimit = g_lobThrough.runLimit;
    COORD3 space[kLobThroughCandidates];
    const std::int32_t n = g_lobSpace(g_lob.receiver, space, kLobThroughCandidates);
    if (n <= 0) {
      // No space offered: the default point ahead of him, toward the
      // attacked goal, by his forward speed.
      const float m = ownHalf ? 480.0f : 720.0f;
      // Running away from goal counts as standing. In the attacking half that gives 720, and 4.375
      // toward goal gives 840.
      const float run = passeval::Map(cosG * s > 0 ? cosG * s : 0, 0, 8.75f, m, runLimit);
      T = LobInsidePitch(passeval::Along(r, run, dir));
    } else {
      // The candidates are brought within his reach: none closer than the
      // near run (those go ahead of him toward goal), none beyond the run
      // limit; the best valued wins, the first of equals kept.
      const float nearRun = ownHalf ? 144.0f : 240.0f;
      // Here a backward run does shorten the distance. Standing in his own half gives 480, midway
      // between 144 and 816.
      const float run = passeval::Map(cosG * s, -8.75f, 8.75f, nearRun, runLimit);
      // Stays the target when no candidate is valued above 0. The request cannot be null here, as
      // a null one loads no receiver.
      T = request->target;
      float best = 0;
      for (std::int32_t i = 0; i < n; ++i) {
        COORD3 p = space[i];
        const float d = MATH_distanceXZ(p, r);
        if (d < nearRun) p = LobInsidePitch(passeval::Along(r, run, dir));
        else if (d > runLimit) p = passeval::Along(r, runLimit, AIMATH_headingBetween(&r, &p));
        const float v = g_lobSpaceValue(request, p, R);
        if (v > best) {
          best = v;
          T = p;
        }
      }
    }
  }
  float h = 0;
  if (applyError) LobError(&T, &h, e1, e2, true);
  else {
    if (e1) *e1 = 0;
    if (e2) *e2 = 0;
  }
  const float f = passeval::Map(passeval::Clamp(MATH_distanceXZ(g_lob.origin, T), kLobMinDistance, kLobMaxDistance), kLobMinDistance,
                         kLobMaxDistance, 0, 1);
  // A missing passer counts as skill 0, which gives the highest loft.
  const float skill = g_lob.passer ? LobPl().Attribute(g_lob.passer, kLoftSkillAttribute) * 0.01f : 0;
  const float k = PASS_noisySkill(passeval::Clamp(skill, 0, 1));
  // At the shortest distance the apex runs from 96 at k = 0 down to 86.4 at k = 1; at the longest,
  // from 384 down to 288, before the height error.
  const float apex = passeval::Map(k, 0, 1, passeval::Map(f, 0, 1, 2, 8), passeval::Map(f, 0, 1, 1.8f, 6)) * 48 * (1 + h);
  const float ballHeight = BALL_state().position.y;
  if (outTarget) *outTarget = T;
  // The loft is added to the ball's present height, and the flight ticks use the same sum, so both
  // outputs describe one flight.
  if (outApex) *outApex = apex + ballHeight;
  if (outTicks) *outTicks = AI_ballControl()->LobFlightTicks(g_lob.origin, T, apex + ballHeight);
}
