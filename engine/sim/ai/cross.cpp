// Cross evaluation: the aim class, the target depth table by the ball's
// zone, the receivers of air and ground crosses, the lead in front of an
// arriving receiver, the flight ticks by distance and the context errors of
// a kick that is really made.
#include "engine/sim/ai/cross.h"

#include "engine/sim/ai/passevalmath.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Works out where a cross lands, how long it flies and how it bends. A calcTarget entry copies the
// pass request into this one module state, sorts the stick's aim into five classes, picks a
// receiver, leads the ball in front of him and, for a real kick, disturbs the result. The helpers
// read the state instead of taking arguments, so the context must be loaded with a passer first,
// and the aim class and default target must be set before the steps that use them. Air crosses
// have one target; ground crosses try a curled ball to a far one before settling for the near one.
CrossState g_cr;

// Headings are in turns, so an eighth is 45 degrees.
constexpr float kCrEighth = 0.125f;
// Speed a braking runner loses per tick.
constexpr float kCrStopRate = 1.0f / 3;
constexpr float kCrMaxRunSpeed = 8.75f;
// Angle in turns for a direction error of 1: 11.5 / 360, or 11.5 degrees.
constexpr float kCrGroundErrorTurns = 0.031944446f;
constexpr std::int32_t kCrCrossAttribute = 5;
constexpr const char* kCrErrorTag = "?CROSS_applyContextError@@YAXXZ";

// Dereferenced without a test, so the player service must exist before any helper here runs.
AiPlayers& CrPl() { return *AI_players(); }
float CrDist(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
float CrHeading(const COORD3& a, const COORD3& b) { return AIMATH_headingBetween(&a, &b); }
float CrMin(float a, float b) { return a < b ? a : b; }
float CrMax(float a, float b) { return a > b ? a : b; }
float CrSign(float x) { return x < 0 ? -1.0f : 1.0f; }
// Needs a loaded passer; the goal, depth and team mate helpers build on it.
std::int32_t CrSide() { return CrPl().Side(g_cr.passer) & 1; }
float CrHalfLength() { return PITCH_constants().halfLength; }
// The sign of the attacked goal's z.
float CrE() { return TEAM_attackedGoalLineZ(CrSide()) < 0 ? -1.0f : 1.0f; }
// Depth of a z toward the attacked goal.
float CrDepth(float z) { return z * CrE(); }
// This and the lines below are depths from the halfway line, positive toward the attacked goal.
// Compare them with CrDepth(z), not with a raw z, and multiply by CrE() to get back to pitch
// coordinates.
float CrGoalAreaLine() { return CrHalfLength() - PITCH_constants().goalAreaDepth; }
float CrSpotDepth() { return CrHalfLength() - PITCH_constants().penaltySpotDistance; }
float CrBoxLine() { return CrHalfLength() - PITCH_constants().boxDepth; }
float CrArcEdge() { return CrBoxLine() - kCrossArcMargin; }
float CrBoxHalfWidth() { return PITCH_constants().boxHalfWidth; }
float CrHeadingToGoal(const COORD3& from) {
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(CrSide())};
  return CrHeading(from, goal);
}
float CrPasserHeadingToBall() {
  const COORD3 at = CrPl().Position(g_cr.passer);
  return CrHeading(at, BALL_state().position);
}

// The depth of the zone-and-class table; the arc edge for "other".
float CrTableDepth(std::int32_t zone, std::int32_t c) {
  const float arc = CrArcEdge(), spot = CrSpotDepth(), gal = CrGoalAreaLine();
  // The nearer the ball is to the goal line, the more classes aim deep: class 2 means the arc edge
  // in zone 0 but the penalty spot in zones 1 and 2. Classes 0 and 1 stay at the arc edge in each
  // zone.
  switch (zone) {
    case 0: return c == 4 ? gal + 48 : c == 3 ? spot : arc;
    case 1: return c == 4 ? gal : (c == 3 || c == 2) ? spot : arc;
    default: return (c == 4 || c == 3) ? gal : c == 2 ? spot : arc;
  }
}

// The receiver's forward speed toward the attacked goal, clamped, with the
// stop of a backward runner: the lead he loses and the ticks it takes.
float CrForward(const Player* p, float lo, float hi) {
  // Only the part of the speed along the attack counts: a speed of 6 at a sixth of a turn from the
  // attack gives 6 * 0.5 = 3, and running away from the goal gives a negative value.
  const float f = MATH_cosTurns(MATH_absWrappedTurns(CrPl().MoveDirection(p) - g_cr.attack)) * CrPl().Speed(p);
  return passeval::Clamp(f, lo, hi);
}
// Changes its arguments in place. At f = -2 the stop takes 2 / (1/3) = 6 ticks and costs 2 * 2 / 2
// * 3 = 6 units, so the lead becomes -6, 50 ticks become 44 and the speed 0. A forward runner
// keeps speed and ticks and gets a lead of 0.
void CrStopBackwardRunner(float* f, float* n, float* lead) {
  *lead = 0;
  if (*f >= 0) return;
  *lead = -(*f * *f / 2) / kCrStopRate;
  *n = CrMax(0, *n - MATH_abs(*f) / kCrStopRate);
  *f = 0;
}

// Raises the point's depth to at least the arc edge.
void CrRaiseToArc(COORD3* p) {
  if (CrDepth(p->z) < CrArcEdge()) p->z = CrArcEdge() * CrE();
}

// Takes the candidate closest to the point, either in the central band or, otherwise, on the side
// away from the ball between the lateral aim and the box edge. Equal distances keep the earlier
// list entry; null if nobody fits.
const Player* CrNearestCandidate(const COORD3& point, bool central) {
  const float bx = g_cr.origin.x;
  const Player* best = nullptr;
  float bestD = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(CrSide(), i);
    if (!p || p == g_cr.passer || CrPl().IsUnavailable(p) || !CROSS_isCandidate(p)) continue;
    const COORD3 at = CrPl().Position(p);
    if (central) {
      if (MATH_abs(at.x) > kCrossCentralBand) continue;
    } else {
      // A player exactly on the centre line belongs to neither side and is left out.
      const bool farSide = at.x != 0 && (at.x < 0) != (bx < 0);
      if (!farSide || !(MATH_abs(at.x) > kCrossLateralAim) || !(MATH_abs(at.x) < CrBoxHalfWidth())) continue;
    }
    const float d = CrDist(at, point);
    if (!best || d < bestD) {
      best = p;
      bestD = d;
    }
  }
  return best;
}

// The passer's team mate nearest to the point.
const Player* CrNearestMate(const COORD3& point) {
  const Player* best = nullptr;
  float bestD = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(CrSide(), i);
    if (!p || p == g_cr.passer || CrPl().IsUnavailable(p)) continue;
    const float d = CrDist(CrPl().Position(p), point);
    if (!best || d < bestD) {
      best = p;
      bestD = d;
    }
  }
  return best;
}

// `PassingSys::CalcCrossContextError` with the passer's crossing skill.
void CrContextError(const COORD3& target, float* e1, float* e2, float* e3) {
  *e1 = *e2 = *e3 = 0;
  // The errors stay 0 when there is nothing to compute them from, so callers can use them without
  // a test.
  if (!g_cr.request || !g_cr.passer || !KICKSYS_world()) return;
  PassContextErrorInputData in{};
  // An attribute of 80 becomes a skill of 0.8.
  in.skill = passeval::Clamp(CrPl().Attribute(g_cr.passer, kCrCrossAttribute) * 0.01f, 0, 1);
  in.target = target;
  PassContextErrorOutputData out{};
  g_cr.request->LobEntry(in, &out);
  *e1 = out.direction;
  *e2 = out.loft;
  *e3 = out.length;
}

void CrApplyAirError() {
  float e1 = 0, e2 = 0, e3 = 0;
  CrContextError(g_cr.target, &e1, &e2, &e3);
  const float h = CrHeading(g_cr.origin, g_cr.target);
  // Side of the passer's line through the ball on which the target lies; its sign picks the
  // direction of the curl. Taken before the target is moved by the error.
  const float s = MATH_wrapTurns(h - CrPasserHeadingToBall());
  const float k = g_cr.kind == PASS_EARLY_CROSS ? 0.06f : 0.04f;
  const float curve = passeval::Map(-e1, 0, 1, k, 0);
  g_cr.curve = s > 0 ? curve : -curve;
  // A loft error below 0.15 makes the vertical value negative. From there on it is positive and
  // grows with the error: 0.5 gives 0.5 * 0.02 + 0.02 = 0.03 as the first argument.
  if (e2 < 0.15f) g_cr.vertical = -AIMATH_gaussianRandNum(0.05f, 0.015f, nullptr);
  else g_cr.vertical = AIMATH_gaussianRandNum(e2 * 0.02f + 0.02f, 0.01f, nullptr);
  const float ae1 = MATH_abs(e1), ae2 = MATH_abs(e2);
  // Drawn even when e1 is 0 and the angle comes out as 0, so the number and order of these draws
  // do not depend on the errors.
  const float u1 = SSRand::NextUnit(kCrErrorTag, 1);
  const float angle = passeval::Map(ae1, 0, 1, CURVE_eval(92, u1), CURVE_eval(93, CrMin(1, ae1))) *
                      (e1 < 0 ? -1.0f : e1 > 0 ? 1.0f : 0.0f) * 100 / 360;
  const float u2 = SSRand::NextUnit(kCrErrorTag, 2);
  const float ticksError = passeval::Map(ae2, 0, 1, CURVE_eval(98, u2), CURVE_eval(99, CrMin(1, ae1)));
  // The error alters distance and heading only; the height is carried over by hand.
  const float y = g_cr.target.y;
  // The length error is a share of the distance: 0.05 turns 2000 units into 2100.
  g_cr.target = passeval::Along(g_cr.origin, CrDist(g_cr.origin, g_cr.target) * (1 + e3), MATH_wrapTurns(h + angle));
  g_cr.target.y = y;
  g_cr.flightTicks *= 1 + ticksError;
}

COORD3 CrApplyGroundError(const COORD3& point) {
  float e1 = 0, e2 = 0, e3 = 0;
  CrContextError(point, &e1, &e2, &e3);
  float angle = e1 * kCrGroundErrorTurns;
  // Mirrors the error for the two pitch quarters in which x and z have opposite signs.
  if (g_cr.origin.x * g_cr.origin.z < 0) angle = -angle;
  // The distance is held to the ground cross range before the length error, so the result can
  // still end up slightly outside it.
  const float D = passeval::Clamp(CrDist(g_cr.origin, point), CROSS_getMinDistance(true), CROSS_getMaxDistance());
  const float h = CrHeading(g_cr.origin, point);
  // Longer balls bend more: 0.02 at 480 units, 0.03 at 1680, 0.04 at 2880.
  const float curve = passeval::Map(D, CROSS_getMinDistance(true), CROSS_getMaxDistance(), 0.02f, 0.04f);
  g_cr.curve = MATH_wrapTurns(h - CrPasserHeadingToBall()) <= 0 ? -curve : curve;
  g_cr.vertical = -AIMATH_gaussianRandNum(0.05f, 0.015f, nullptr);
  return passeval::Along(g_cr.origin, (1 + e3) * D, MATH_wrapTurns(h + angle));
}

// A request without passer (or none at all) plays nothing: the origin in
// no ticks.
bool CrWithoutPasser(COORD3* outTarget, std::int32_t* outTicks, std::int32_t* outZero) {
  // True tells the caller to stop, which it must do before anything asks for the passer's side.
  // Curve and vertical outputs are not written here.
  if (g_cr.passer && g_cr.request) return false;
  if (outTarget) *outTarget = g_cr.origin;
  if (outTicks) *outTicks = 0;
  if (outZero) *outZero = 0;
  return true;
}

}  // namespace

CrossState& CROSS_state() { return g_cr; }
void CROSS_reset() { g_cr = CrossState{}; }
float CROSS_getMinDistance(bool ground) { return ground ? 480.0f : 960.0f; }
float CROSS_getMaxDistance() { return 2880; }
float CROSS_powerForDistance(float d, bool low) {
  const float lo = CROSS_getMinDistance(low);
  // Distance 1920 gives (1920 - 960) / 1920 = 0.5 for an air cross and (1920 - 480) / 2400 = 0.6
  // for a low one. Distances outside the range end at 0 or 1.
  return passeval::Clamp((d - lo) / (CROSS_getMaxDistance() - lo), 0, 1);
}
float CROSS_getArcDepth() { return CrArcEdge(); }

void CROSS_loadContext(PassingSys* request) {
  g_cr.request = request;
  // Cleared at each load, because an evaluation without error never sets them and would otherwise
  // see the last kick's values.
  g_cr.curve = g_cr.vertical = 0;
  // Without a request only passer and receiver are dropped; the origin stays as last loaded and is
  // what the early exit then hands out.
  if (!request) {
    g_cr.passer = g_cr.receiver = nullptr;
    return;
  }
  g_cr.origin = request->origin;
  g_cr.power = request->power;
  g_cr.aim = request->direction;
  g_cr.passer = request->passer;
  g_cr.receiver = request->receiver;
  g_cr.kind = request->type;
  g_cr.ground = g_cr.kind == PASS_GROUND_CROSS || g_cr.kind == PASS_GROUND_EARLY_CROSS;
  // Snaps the attack heading to a quarter turn, so 0.48 becomes 0.5. The exact comparisons in the
  // aim classes depend on this.
  if (g_cr.passer) g_cr.attack = MATH_abs(MATH_roundToMultiple(MATH_abs(passeval::AttackHeading(g_cr.passer)), 0.25f));
}

std::int32_t CROSS_classifyAim() {
  const float A = g_cr.attack;
  float t = MATH_absWrappedTurns(MATH_roundToMultiple(g_cr.aim, kCrEighth));
  const float x = g_cr.origin.x;
  const bool sameSide = (g_cr.aim > 0 && x > 0) || (g_cr.aim < 0 && x < 0);
  // An aim toward the ball's own touchline has no team mates to point at, so it counts as straight
  // forward or straight back, whichever is closer. With A = 0 and x > 0 an aim of 0.2 becomes 0
  // (class 4) and 0.3 becomes 0.5 (class 0).
  if (sameSide && g_cr.aim != 0 && g_cr.aim != 0.5f) {
    const float back = MATH_absWrappedTurns(A + 0.5f);
    t = MATH_absWrappedTurns(g_cr.aim - A) <= MATH_absWrappedTurns(g_cr.aim - back) ? A : back;
  }
  // Equality on floats works as both sides are multiples of an eighth, which are exact in binary.
  // Class 4 is straight at the goal line, 2 square across, 0 straight back.
  if (t == A) return 4;
  if (t == MATH_absWrappedTurns(A + kCrEighth)) return 3;
  if (t == 0.25f) return 2;
  if (t == MATH_absWrappedTurns(A + 3 * kCrEighth)) return 1;
  if (MATH_absWrappedTurns(t - A) == 0.5f) return 0;
  return 2;
}

std::int32_t CROSS_ballZone() {
  const float z = MATH_abs(g_cr.origin.z), L = CrHalfLength();
  // Zone 2 is the last 288 units before the goal line, zone 1 the 528 before those, zone 0 the
  // rest.
  return z < L - 816 ? 0 : z < L - 288 ? 1 : 2;
}

COORD3 CROSS_targetPoint(std::int32_t c) {
  float depth;
  // Early crosses ignore the ball's zone and aim at the box line; class 4 drops 144 units short of
  // it.
  if (g_cr.kind == PASS_EARLY_CROSS || g_cr.kind == PASS_GROUND_EARLY_CROSS)
    depth = c == 4 ? CrBoxLine() - 144 : CrBoxLine();
  else
    depth = CrTableDepth(CROSS_ballZone(), c);
  // Below power 0.3 the aim stays 201.408 off the centre on the ball's side; more power carries it
  // across the centre to the far edge of the box at 1. Computed for a ball at positive x and
  // mirrored below.
  float x = g_cr.power < 0.3f ? kCrossLateralAim : passeval::Map(g_cr.power, 0.3f, 1, kCrossLateralAim, -CrBoxHalfWidth());
  if (g_cr.origin.x < 0) x = -x;
  return COORD3{x, 0, depth * CrE()};
}

// The exact comparison holds because the table returns this same arc edge value for its shallow
// entries.
bool CROSS_isDeepTarget(std::int32_t c) { return CrTableDepth(CROSS_ballZone(), c) != CrArcEdge(); }

bool CROSS_isCandidate(const Player* p) {
  const COORD3 at = CrPl().Position(p);
  const float d = CrDepth(at.z);
  const bool ballSide = (at.x < 0) == (g_cr.origin.x < 0);
  return d >= CrArcEdge() &&
         CrDist(at, g_cr.origin) >= kCrossCentralBand && !(ballSide && MATH_abs(at.x) > CrBoxHalfWidth());
}

// Needs the default target to be set. The closest man within 480 units of it wins over any other,
// however well placed; only if there is none does the closest man beyond 480 count. Null without
// either.
const Player* CROSS_findReceiver() {
  g_cr.nearCandidate = g_cr.farCandidate = nullptr;
  const COORD3 P = g_cr.defaultTarget;
  float nearD = 0, farD = 0;
  const float bx = g_cr.origin.x;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(CrSide(), i);
    if (!p || p == g_cr.passer || CrPl().IsUnavailable(p)) continue;
    const COORD3 at = CrPl().Position(p);
    if (!(CrDepth(at.z) > CrHalfLength() / 3)) continue;
    const bool ballSide = (at.x < 0) == (bx < 0);
    // On the ball's side a man less than 480 units away across the width is too close to the
    // crosser.
    if (ballSide && MATH_abs(at.x - bx) < 480) continue;
    if (CrDist(at, g_cr.origin) < 960 || (ballSide && MATH_abs(at.x) > CrBoxHalfWidth())) continue;
    const float d = CrDist(at, P);
    if (d <= 480) {
      if (!g_cr.nearCandidate || d < nearD) {
        g_cr.nearCandidate = p;
        nearD = d;
      }
    } else if (!g_cr.farCandidate || d < farD) {
      g_cr.farCandidate = p;
      farD = d;
    }
  }
  return g_cr.nearCandidate ? g_cr.nearCandidate : g_cr.farCandidate;
}

COORD3 CROSS_leadTarget(const Player* receiver) {
  const COORD3 R = CrPl().Position(receiver);
  const float D = CrDist(g_cr.origin, R), h = CrHeading(g_cr.origin, R);
  const float A = g_cr.attack;
  COORD3 T;
  // For a man more than 30 degrees off the stick, with the aim pointing back or his heading lying
  // between aim and attack, the ball is dropped behind him: sin(10 degrees) of the distance, about
  // 333 units at 1920.
  if ((g_cr.aimClass == 0 || AIMATH_isAngleBetween(h, g_cr.aim, A)) && MATH_absWrappedTurns(h - g_cr.aim) > 1.0f / 12) {
    T = passeval::Along(R, MATH_abs(MATH_sinTurns(1.0f / 36) * D), MATH_wrapTurns(A + 0.5f));
  } else if (CrDepth(R.z) <= CrSpotDepth()) {
    float n = passeval::Map(D, 960, 2880, 45, 95);
    float f = CrForward(receiver, -kCrMaxRunSpeed, kCrMaxRunSpeed);
    float lead = 0;
    CrStopBackwardRunner(&f, &n, &lead);
    // Mean of his speed and 6 over the flight: speed 6 and 70 ticks (1920 units) give 12 * 70 / 2
    // = 420, under the cap of 480. The next line keeps the lead from passing the penalty spot.
    lead = CrMin(lead + (f + 6) * n / 2, 480);
    if (CrDepth(R.z) + lead > CrSpotDepth()) lead = CrMax(0, CrSpotDepth() - CrDepth(R.z));
    T = passeval::Along(R, lead, A);
  } else {
    T = passeval::Along(R, 48, CrHeadingToGoal(R));
  }
  T.y = 96;
  CrRaiseToArc(&T);
  // Measured to the final point, so it has to follow the raise to the arc edge.
  g_cr.flightTicks = passeval::Map(CrDist(g_cr.origin, T), 960, 2880, 45, 95);
  return T;
}

const Player* CROSS_findForwardTeamMate() {
  const Player* best = nullptr;
  float bestZ = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(CrSide(), i);
    if (!p || p == g_cr.passer || CrPl().IsUnavailable(p)) continue;
    const COORD3 at = CrPl().Position(p);
    const float d = CrDist(at, g_cr.origin);
    if (!(CrDepth(at.z) > 0) || d < 1200 || d > 2400) continue;
    // The depth was found positive above, so the larger absolute z is the man nearer the attacked
    // goal line.
    if (!best || MATH_abs(at.z) > bestZ) {
      best = p;
      bestZ = MATH_abs(at.z);
    }
  }
  return best;
}

const Player* GROUNDCROSS_findReceiver(std::int32_t c) {
  const float e = CrE(), b = CrSign(g_cr.origin.x), L = CrHalfLength();
  const Player* r = nullptr;
  if (CROSS_isDeepTarget(c)) {
    const COORD3 spot{480 * b, 0, (L - 288) * e};
    // Only the single nearest mate is tried for this spot; if he fails the distance tests the
    // search goes on to the central band, then the far side.
    const Player* near = CrNearestMate(spot);
    if (near) {
      const COORD3 at = CrPl().Position(near);
      if (CrDist(at, spot) <= 288 && CrDist(at, g_cr.origin) >= 720) r = near;
    }
    if (!r) r = CrNearestCandidate(COORD3{0, 0, (L - 288) * e}, true);
    if (!r) r = CrNearestCandidate(COORD3{-1056 * b, 0, (L - 288) * e}, false);
  } else {
    r = CrNearestCandidate(COORD3{0, 0, CrArcEdge() * e}, true);
    if (!r) r = CrNearestCandidate(COORD3{-1056 * b, 0, CrArcEdge() * e}, false);
  }
  return r ? r : CROSS_findForwardTeamMate();
}

COORD3 GROUNDCROSS_firstTarget(const Player* receiver) {
  const COORD3 R = CrPl().Position(receiver);
  const float D = passeval::Clamp(CrDist(g_cr.origin, R), CROSS_getMinDistance(true), CROSS_getMaxDistance());
  // Fixed lead for a man already more than 144 units past the penalty spot.
  float lead = 96;
  if (CrDepth(R.z) <= CrSpotDepth() + 144) {
    float n = passeval::Map(D, CROSS_getMinDistance(true), CROSS_getMaxDistance(), 28, 74);
    float f = CrForward(receiver, -kCrMaxRunSpeed, kCrMaxRunSpeed);
    float stop = 0;
    CrStopBackwardRunner(&f, &n, &stop);
    // Mean of his speed and the top run speed over the ticks: from standing with 51 ticks (1680
    // units) it is 51 * 8.75 / 2, about 223. The stop of a backward runner is negative and
    // shortens it.
    lead = n * (f + kCrMaxRunSpeed) / 2 + stop;
  }
  COORD3 T = passeval::Along(R, lead, CrHeadingToGoal(R));
  T.y = 4.8f;
  CrRaiseToArc(&T);
  return T;
}

COORD3 GROUNDCROSS_secondTarget(const Player* receiver) {
  const COORD3 R = CrPl().Position(receiver);
  const Player* K = TEAM_listPlayer(1 - CrSide(), 0);
  COORD3 Q = R;
  if (K) {
    const COORD3 k = CrPl().Position(K);
    // Flight time is taken to a point 40 percent of the way from the receiver to the opponents'
    // player 0, or to the receiver himself if there is none.
    Q = passeval::Along(R, 0.4f * CrDist(R, k), CrHeading(R, k));
  }
  float n = CrMax(0, passeval::Map(CrDist(g_cr.origin, Q), 960, 2880, 40, 100));
  const float m = CrPl().MaxSpeed(receiver);
  const float f = CrForward(receiver, 0, CrMax(m, 0));
  const float a = (m - f) / 0.2f;
  n = CrMax(0, n - a);
  // Acceleration at 0.2 per tick, then full speed, plus 8 ticks' run. With f = 4, m = 8 and 70
  // ticks: a = 20, so 8 * 50 + 0.1 * 400 + 4 * 20 + 64 = 584.
  COORD3 T = passeval::Along(R, m * n + 0.1f * a * a + f * a + 8 * m, CrHeadingToGoal(R));
  const bool deepBall = CrDepth(g_cr.origin.z) > CrGoalAreaLine() + 48;
  // Keeps the ball 48 units in front of the goal area line, except for a straight aim from a ball
  // that is itself past that line by more than 48.
  if (!(g_cr.aimClass == 4 && deepBall) && CrDepth(T.z) > CrGoalAreaLine() - 48) T.z = (CrGoalAreaLine() - 48) * CrE();
  PITCH_clampInside(&T.x, &T.z, 48);
  return T;
}

void CROSS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, std::int32_t* outZero,
                      float* outCurve, float* outVertical, bool applyError) {
  CROSS_loadContext(request);
  if (CrWithoutPasser(outTarget, outTicks, outZero)) return;
  g_cr.aimClass = CROSS_classifyAim();
  // The receiver search measures from this point, so it comes first.
  g_cr.defaultTarget = CROSS_targetPoint(g_cr.aimClass);
  const Player* receiver = CROSS_findReceiver();
  g_cr.receiver = receiver;
  if (receiver) {
    g_cr.receiverPoint = CrPl().Position(receiver);
    g_cr.target = CROSS_leadTarget(receiver);
  } else {
    // With nobody to aim at, power alone sets the length: 0.5 gives 1920 units in 70 ticks, along
    // the heading of the default target.
    const float d = passeval::Map(g_cr.power, 0, 1, 960, 2880);
    g_cr.flightTicks = passeval::Map(g_cr.power, 0, 1, 45, 95);
    g_cr.target = passeval::Along(g_cr.origin, d, CrHeading(g_cr.origin, g_cr.defaultTarget));
  }
  // Without the error the curve and vertical outputs are left as the caller had them.
  if (applyError) {
    CrApplyAirError();
    if (outCurve) *outCurve = g_cr.curve;
    if (outVertical) *outVertical = g_cr.vertical;
  }
  request->receiver = receiver;
  if (outTarget) *outTarget = g_cr.target;
  if (outZero) *outZero = 0;
  if (outTicks) *outTicks = SIM_floatToInt(g_cr.flightTicks);
}

void GROUNDCROSS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, std::int32_t* outZero,
                            float* outCurve, float* outVertical, bool* outCurled, bool applyError) {
  CROSS_loadContext(request);
  // Set before the early exit, so a request without passer also reports no curl.
  if (outCurled) *outCurled = false;
  if (CrWithoutPasser(outTarget, outTicks, outZero)) return;
  g_cr.aimClass = CROSS_classifyAim();
  const Player* receiver =
      g_cr.kind == PASS_GROUND_EARLY_CROSS ? CROSS_findForwardTeamMate() : GROUNDCROSS_findReceiver(g_cr.aimClass);
  g_cr.receiver = receiver;
  request->receiver = receiver;
  COORD3 T1, T2;
  if (receiver) {
    g_cr.receiverPoint = CrPl().Position(receiver);
    g_cr.receiverPair = true;
    T1 = GROUNDCROSS_firstTarget(receiver);
    T2 = GROUNDCROSS_secondTarget(receiver);
  } else {
    COORD3 P = CROSS_targetPoint(g_cr.aimClass);
    // On the centre line the power no longer matters, as it only shifts x.
    P.x = 0;
    T1 = T2 = P;
  }
  const float lo = CROSS_getMinDistance(true), hi = CROSS_getMaxDistance();
  // Both distances are taken before the error moves the targets, so the ticks belong to the
  // intended point.
  const float d1 = passeval::Clamp(CrDist(g_cr.origin, T1), lo, hi);
  const float d2 = passeval::Clamp(CrDist(g_cr.origin, T2), CROSS_getMinDistance(false), hi);
  if (applyError) {
    if (!g_cr.receiverPair) {
      // Without a receiver the cross is pulled in toward the passer's side.
      const float h = CrHeading(g_cr.origin, T1);
      // At 1800 units the cross is shortened to 1320 and turned by 480 / 3600 / 48 turns, which is
      // 1 degree.
      const float u = passeval::Map(d1, 720, hi, 720, 1920);
      const float v = (d1 - u) / 3600 / 48;
      T1 = passeval::Along(g_cr.origin, u, MATH_wrapTurns(h - CrPasserHeadingToBall()) > 0 ? MATH_wrapTurns(h - v)
                                                                                            : MATH_wrapTurns(h + v));
      T1 = CrApplyGroundError(T1);
    } else {
      T2 = CrApplyGroundError(T2);
    }
  }
  // Set after the errors, which return a new point.
  T1.y = T2.y = 8;
  const float k = MATH_absWrappedTurns(CrHeading(g_cr.origin, T2) - g_cr.attack) <= 2.0f / 9 ? 1.75f : 1.25f;
  if (g_cr.receiverPair) {
    const std::int32_t m = SIM_floatToInt(passeval::Map(d2, CROSS_getMinDistance(false), hi, 40, 100));
    COORD3 v{};
    // The far target is used only if a bouncing lob reaches it in m ticks; otherwise the near
    // target below is played.
    if (BALL_searchBouncingLob(g_cr.origin, T2, m, g_cr.curve * k, &v)) {
      if (outCurled) *outCurled = true;
      if (outCurve) *outCurve = g_cr.curve * k;
      if (outVertical) *outVertical = 0;
      if (outZero) *outZero = 0;
      if (outTicks) *outTicks = m;
      if (outTarget) *outTarget = T2;
      g_cr.target = T2;
      return;
    }
  }
  if (outCurve) *outCurve = g_cr.curve;
  if (outVertical) *outVertical = g_cr.vertical;
  if (outZero) *outZero = 0;
  // Ticks by distance, 28 at 480 units and 74 at 2880, with a half added before the conversion.
  if (outTicks) *outTicks = SIM_floatToInt(passeval::Map(d1, lo, hi, 28, 74) + 0.5f);
  if (outTarget) *outTarget = T1;
  g_cr.target = T1;
}
