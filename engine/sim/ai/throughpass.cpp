// Through-ball target: the space candidates in front of the receiver shaped
// to his near and run limits, bent past the defenders in their path and
// scored by the pass system's space value; the run ahead of him when no
// space serves; the duration that lets him arrive first, slowed as far as
// no defender can exploit.
#include "engine/sim/ai/throughpass.h"

#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/passevalmath.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/pitch.h"

namespace {

// Working state shared by the whole evaluation, so calls have an order: THROUGHPASS_loadContext
// fills the request fields, THROUGHPASS_prepare the two limits, then the candidates are stored and
// scored. The target must be stored before THROUGHPASS_calcDuration runs with an error.
ThroughPassState g_tp;
// The opponents seen from the passer's predicted point, now and 8 ticks
// ahead: the lanes of every candidate start there.
PassBearings g_tpNow, g_tpAhead;
bool g_tpBearings = false;

// Angles here are fractions of a full turn: 1/36 is 10 degrees, 1/24 is 15, 1/12 is 30 and 1/8 is
// 45.
constexpr float kTpSixteenth = 0.0625f, kTpEighth = 0.125f, kTpQuarter = 0.25f;
constexpr float kTpTwentyFourth = 1.0f / 24, kTpTwelfth = 1.0f / 12, kTpThirtySixth = 1.0f / 36;
constexpr float kTpEdgeMargin = 48;
constexpr std::int32_t kTpLongestRoll = 600;
// How far beyond a user's pointer aim the through ball is played.
constexpr float kTpBeyondManualAim = 384;

AiPlayers& TpPl() { return *AI_players(); }
float TpDist(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
float TpHeading(const COORD3& a, const COORD3& b) { return AIMATH_headingBetween(&a, &b); }
float TpMin(float a, float b) { return a < b ? a : b; }
float TpMax(float a, float b) { return a > b ? a : b; }
std::int32_t TpSide() { return TpPl().Side(g_tp.passer) & 1; }
std::int32_t TpOther() { return 1 - TpSide(); }
// Multiplying a z by this sign makes larger mean nearer the attacked goal, so the comparisons
// below serve both sides.
float TpAttackSign() { return TEAM_attackedGoalLineZ(TpSide()) < 0 ? -1.0f : 1.0f; }
std::int32_t TpAttackedEnd() { return TpAttackSign() > 0 ? 1 : 0; }

COORD3 TpKeptInside(COORD3 p) {
  PITCH_clampInside(&p.x, &p.z, kTpEdgeMargin);
  p.y = 0;
  return p;
}

bool TpNearPitchEdge(const COORD3& p) {
  const PitchConstants& k = PITCH_constants();
  return MATH_abs(p.x) > k.halfWidth - kTpEdgeMargin || MATH_abs(p.z) > k.halfLength - kTpEdgeMargin;
}

bool TpInOwnHalf(const COORD3& p) { return p.z * TpAttackSign() < 0; }
// a is level with or ahead of b toward the attacked goal (z only).
bool TpIsAheadOf(const COORD3& a, const COORD3& b) { return (a.z - b.z) * TpAttackSign() >= 0; }

// The lane clearance of a bent point, counted only when it leads the
// receiver forward or lies in the attacked box.
float TpLaneClearance(const COORD3& to) {
  return g_tpBearings ? GROUNDPASS_laneClearanceOf(g_tpNow, to) : GROUNDPASS_laneClearance(g_tp.passerPoint, to, TpOther());
}

float TpBentClearance(const COORD3& P) {
  // A bend that leads backward outside the box counts as 0, so it loses to any straight lane with
  // positive clearance.
  const bool useful = TpIsAheadOf(P, g_tp.receiverPoint) ||
                      PITCH_isInPenaltyAreaOfEnd(TpAttackedEnd(), &P, 0);
  return useful ? TpLaneClearance(P) : 0;
}

// Turn for a bend toward `side`: 6 degrees if the lone blocker faces that way, rising to 10 if he
// faces the opposite way. The -10 that THROUGHPASS_findBlockers gives for several blockers means a
// flat 8 degrees.
float TpBendTurn(float facing, float side) {
  if (facing == -10) return 1.0f / 45;
  return passeval::Map(MATH_absWrappedTurns(facing - side), 0, 0.5f, 1.0f / 60, kTpThirtySixth);
}

}  // namespace

ThroughPassState& THROUGHPASS_state() { return g_tp; }

void THROUGHPASS_reset() { g_tp = ThroughPassState{}; }

// A null request clears passer and receiver but leaves the other fields as they were, so callers
// must test the pointers before using the points.
void THROUGHPASS_loadContext(PassingSys* request) {
  g_tp.request = request;
  if (!request) {
    g_tp.passer = g_tp.receiver = nullptr;
    g_tpBearings = false;
    return;
  }
  g_tp.origin = request->origin;
  g_tp.power = request->power;
  g_tp.aim = request->direction;
  g_tp.passer = request->passer;
  g_tp.receiver = request->receiver;
  if (g_tp.passer) {
    g_tp.attackHeading = passeval::AttackHeading(g_tp.passer);
    g_tp.passerPoint = passeval::Predicted(g_tp.passer, 8);
  }
  if (g_tp.receiver) g_tp.receiverPoint = passeval::Predicted(g_tp.receiver, 8);
  g_tpBearings = g_tp.passer != nullptr;
  // The tables start at passerPoint, so they can only be built after it has been set above.
  if (g_tpBearings) {
    GROUNDPASS_bearings(g_tp.passerPoint, TpOther(), false, &g_tpNow);
    GROUNDPASS_bearings(g_tp.passerPoint, TpOther(), true, &g_tpAhead);
  }
}

// Speed grows linearly with the clamped distance: 384 gives 14, 1272 gives 22, 2160 gives 30. A
// point 200 away is timed as if it were 384 away.
std::int32_t THROUGHPASS_calcDuration(const COORD3& point, bool applyError) {
  const float full = TpDist(g_tp.origin, point);
  const float D = passeval::Clamp(full, kThroughMinSpaceDistance, kGroundPassMaxDistance);
  float speed = passeval::Map(D, kThroughMinSpaceDistance, kGroundPassMaxDistance, 14, 30);
  if (applyError) {
    float e1 = 0, e2 = 0;
    GROUNDPASS_contextError(g_tp.request, g_tp.passer, g_tp.target, &e1, &e2);
    speed *= 1 + e2;
    // The error point keeps the unclamped distance and only its heading is off: an e1 of 1 turns
    // it 15 degrees. e2 changes the speed alone.
    g_tp.errorPoint = passeval::Along(g_tp.origin, full, TpHeading(g_tp.origin, point) + e1 * kTpTwentyFourth);
  }
  if (BALL_state().position.y > 32 && D < 576) speed *= 1.2f;
  return BALL_rollTicksForDistance(D, speed, kTpLongestRoll);
}

void THROUGHPASS_prepare() {
  const COORD3& R = g_tp.receiverPoint;
  // Compares the passer's present position with the receiver's predicted one. A receiver level
  // with or behind the passer may make the shorter run.
  g_tp.nearLimit = TpIsAheadOf(TpPl().Position(g_tp.passer), R) ? 144.0f : 240.0f;
  if (TpPl().FormationSlot(g_tp.receiver) == 0) {
    g_tp.runLimit = 240;
  } else if (TpInOwnHalf(R)) {
    g_tp.runLimit = 720;
    const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(TpSide())};
    const COORD3 ahead = passeval::Along(R, 720, TpHeading(R, goal));
    const float toAhead = TpHeading(g_tp.origin, ahead);
    for (std::int32_t i = 0; i < 11; ++i) {
      const Player* o = TEAM_listPlayer(TpOther(), i);
      if (!o) continue;
      // Only the angle seen from the origin counts, not the distance, so one opponent anywhere in
      // that direction cuts the limit.
      if (MATH_absWrappedTurns(TpHeading(g_tp.origin, TpPl().Position(o)) - toAhead) < kTpThirtySixth) {
        g_tp.runLimit = 480;
        break;
      }
    }
  } else {
    const bool onLine = MATH_abs(R.z - TEAM_getOffsideLine(TpSide())) <= 144;
    g_tp.runLimit = onLine && TpPl().Speed(g_tp.receiver) > 6.5f ? 1200.0f : 960.0f;
  }
}

// True if the ball's way to the point would pass close to the player: he is nearer than the point,
// under 15 degrees off and under 96 to the side. Up to about 371 away the angle is the tighter
// test, beyond that the 96.
bool THROUGHPASS_isNearLine(const COORD3& point, const COORD3& from, const COORD3& player) {
  const float a = MATH_absWrappedTurns(TpHeading(from, player) - TpHeading(from, point));
  const float d = TpDist(from, player);
  return a < kTpTwentyFourth && d * MATH_sinTurns(a) < 96 && d < TpDist(from, point);
}

bool THROUGHPASS_findBlockers(const COORD3& point, const COORD3& from, float* outFacing) {
  PassBearings local;
  const PassBearings* b = &g_tpAhead;
  // The shared table is valid only for the exact point it was built from; any other start gets a
  // local table.
  if (!g_tpBearings || from.x != g_tpAhead.from.x || from.z != g_tpAhead.from.z) {
    GROUNDPASS_bearings(from, TpOther(), true, &local);
    b = &local;
  }
  const float D = TpDist(from, point), H = TpHeading(from, point);
  std::int32_t count = 0;
  float facing = -10;
  for (std::int32_t i = 0; i < b->count; ++i) {
    const PassBearings::Entry& e = b->entries[i];
    if (!(e.distance < D)) continue;
    const float diff = MATH_absWrappedTurns(e.heading - H);
    const bool inArc =
        AIMATH_isAngleBetween(e.heading, MATH_wrapTurns(H + kTpTwentyFourth), MATH_wrapTurns(H - kTpTwentyFourth));
    // The second test widens the arc for close opponents: at 240 away everyone under 30 degrees is
    // less than 120 off the line. Beyond about 464 it adds nothing to the 15 degrees.
    if (inArc || (diff < kTpTwelfth && e.distance * MATH_sinTurns(diff) < 120)) {
      ++count;
      facing = TpPl().Facing(e.player);
    }
  }
  if (outFacing) *outFacing = count == 1 ? facing : -10;
  return count > 0;
}

float THROUGHPASS_spaceValue(const COORD3& point) {
  // The pass system's space value needs a match's kick world.
  const float v = KICKSYS_world() ? g_tp.request->ScorePassTarget(point, g_tp.receiverPoint, false) : 0;
  // Full value up to 45 degrees off the requested aim, then falling to a fifth at 90 and beyond;
  // 67.5 degrees gives 0.6.
  const float g = TpMin(kTpQuarter, MATH_absWrappedTurns(g_tp.aim - TpHeading(g_tp.origin, point)));
  return g > kTpEighth ? v * passeval::Map(g, kTpEighth, kTpQuarter, 1, 0.2f) : v;
}

// Moves the candidate first and scores the moved point, which is what outPoint receives. Length
// comes before the bend because the lane is judged at the final distance from the passer.
float THROUGHPASS_evaluateCandidate(const COORD3& candidate, COORD3* outPoint) {
  const COORD3& R = g_tp.receiverPoint;
  const COORD3& Pp = g_tp.passerPoint;
  COORD3 C = candidate;
  C.y = 0;
  const float h = TpHeading(R, C);
  if (TpDist(C, Pp) < kThroughMinSpaceDistance) {
    // Too close to the passer: half the run is tried first, and the near limit along the same
    // heading if that is still too close.
    C = passeval::Along(R, TpDist(R, C) / 2, h);
    if (TpDist(C, Pp) < kThroughMinSpaceDistance) C = passeval::Along(R, g_tp.nearLimit, h);
  }
  const float run = TpDist(R, C);
  if (run < g_tp.nearLimit) {
    if (TpNearPitchEdge(candidate)) {
      if (outPoint) *outPoint = candidate;
      // Small but above the tie tolerance, so it still beats an empty best of 0 and gives way to
      // ordinary scores.
      return 0.001f;
    }
    C = passeval::Along(R, g_tp.nearLimit, h);
  }
  if (run > g_tp.runLimit) C = passeval::Along(R, g_tp.runLimit, h);

  float facing = -10;
  if (!passeval::PlayingBall(g_tp.receiver) && THROUGHPASS_findBlockers(C, Pp, &facing)) {
    const float A = TpHeading(Pp, C), d = TpDist(Pp, C);
    const float c0 = TpLaneClearance(C);
    const float a1 = TpBendTurn(facing, A + kTpQuarter);
    const COORD3 P1 = TpKeptInside(passeval::Along(Pp, d, MATH_wrapTurns(A + a1)));
    const float c1 = TpBentClearance(P1);
    const float a2 = TpBendTurn(facing, A - kTpQuarter);
    const COORD3 P2 = TpKeptInside(passeval::Along(Pp, d, MATH_wrapTurns(A - a2)));
    const float c2 = TpBentClearance(P2);
    // P1 wins a tie with the straight lane and with P2; P2 must be strictly better. Clearances of
    // 50 straight, 40 for P1 and 60 for P2 choose P2.
    if (c1 >= c0) C = c2 > c1 ? P2 : P1;
    else if (c2 > c0) C = P2;
  }

  const float u = TpHeading(g_tp.origin, C), r = TpHeading(g_tp.origin, R);
  const float A = g_tp.attackHeading;
  if (THROUGHPASS_isNearLine(C, Pp, R)) {
    float k = u;
    // The receiver himself is in the way, so the point swings 9 degrees about the origin. Within
    // 50 degrees of the attack heading it swings away from him: if he is 3.6 degrees to one side,
    // he ends up 12.6 degrees off. Wider passes swing toward the attack heading instead.
    if (MATH_absWrappedTurns(k - A) <= 5.0f / 36) k = MATH_wrapTurns(r - k) > 0 ? k - 0.025f : k + 0.025f;
    else k = AIMATH_approachAngle(k, A, 0.025f);
    C = passeval::Along(g_tp.origin, TpDist(g_tp.origin, C), k);
  }
  const float u2 = TpHeading(g_tp.origin, C);
  // The receiver lies between the pass and the attack direction, and the pass is over 50 degrees
  // wide of it. The replacement depends only on the loaded state, so every candidate dropped here
  // gets the same point.
  if (MATH_absWrappedTurns(r - A) < kTpQuarter && AIMATH_isAngleBetween(r, u2, A) &&
      MATH_absWrappedTurns(u2 - A) > 5.0f / 36)
    C = THROUGHPASS_fallbackTarget();

  if (outPoint) *outPoint = C;
  float score = THROUGHPASS_spaceValue(C);
  if (TpInOwnHalf(C) && TpNearPitchEdge(candidate)) score *= 0.8f;
  // A ball played shorter than the receiver costs a fifth, unless he runs nearly straight at goal
  // in the middle, at least 1200 from the front edge of the box. The factors multiply, so two such
  // cuts leave 0.64.
  if (TpDist(g_tp.origin, C) < TpDist(g_tp.origin, R)) {
    const PitchConstants& k = PITCH_constants();
    const COORD3 G{0, 0, TpAttackSign() * (k.halfLength - k.boxDepth)};
    const bool straight = MATH_abs(C.x) < 576 && TpDist(C, G) >= 1200 &&
                          MATH_absWrappedTurns(TpHeading(R, C) - A) < kTpTwentyFourth;
    if (!straight) score *= 0.8f;
  }
  // Applies in the attacking third when the aim is within 22.5 degrees of the attack heading. The
  // score falls from full at 30 degrees off the aim to 0.6 at 50; 40 degrees gives 0.8.
  if (MATH_absWrappedTurns(g_tp.aim - A) < kTpSixteenth && C.z * TpAttackSign() > PITCH_constants().halfLength / 3) {
    const float g = MATH_absWrappedTurns(g_tp.aim - u2);
    if (g > kTpTwelfth) score *= passeval::Map(TpMin(g, 0.1388889f), kTpTwelfth, 0.1388889f, 1, 0.6f);
  }
  return score;
}

COORD3 THROUGHPASS_pickBestSpace() {
  const COORD3& R = g_tp.receiverPoint;
  // Starting from the receiver's own point means that candidates scoring 0 never replace it; the
  // caller then finds the run too short and uses the fallback.
  COORD3 T = R;
  float best = 0;
  for (std::int32_t i = 0; i < g_tp.candidateCount; ++i) {
    COORD3 point{};
    const float s = THROUGHPASS_evaluateCandidate(g_tp.candidates[i], &point);
    if (MATH_abs(s - best) <= kThroughTieTolerance) {
      // The run that keeps the receiver's channel wins a tie.
      if (MATH_abs(MATH_abs(point.x) - MATH_abs(R.x)) < MATH_abs(MATH_abs(T.x) - MATH_abs(R.x))) {
        T = point;
        best = TpMax(best, s);
      }
    } else if (s > best) {
      best = s;
      T = point;
    }
  }
  return T;
}

COORD3 THROUGHPASS_fallbackTarget() {
  const COORD3 r = g_tp.receiverPoint, p = g_tp.passerPoint;
  const Player* who = g_tp.receiver;
  const float s = TpPl().Speed(who);
  float dir, run;
  if (PITCH_isInPenaltyAreaOfEnd(TpAttackedEnd(), &r, 0)) {
    dir = TpPl().MoveDirection(who);
    const float n = float(THROUGHPASS_calcDuration(r, false));
    const float m = TpPl().MaxSpeed(who);
    // In the box he is led by what he can cover while the ball rolls to him: gaining 0.2 per tick
    // for `a` ticks, then at top speed. With s 4, m 6 and n 30, a is 10 and the run 40 + 10 + 120
    // = 170.
    const float a = TpMax(0, TpMin(n, (m - s) / 0.2f));
    run = s * a + 0.1f * a * a + (n - a) * m;
  } else {
    const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(TpSide())};
    const float g = TpHeading(r, goal);
    dir = AIMATH_headingMidway(g_tp.attackHeading, g);
    const float len = TpDist(r, goal);
    const float cosG = len > 0 ? (goal.z - r.z) / len : 0;
    run = passeval::Map(TpMax(0, cosG * s), 0, 8.75f, 576, 816);
    if (TpPl().FormationSlot(who) == 0) run = TpMin(run, 240);
    // With nobody within 45 degrees ahead, 0.4 of 4800 is 1920, longer than any run set above, so
    // nothing is cut. A defender 1000 away cuts it to 400.
    float nearest = 4800;
    for (std::int32_t i = 1; i < 11; ++i) {
      const Player* o = TEAM_listPlayer(TpOther(), i);
      if (!o) continue;
      const COORD3 q = passeval::Predicted(o, 8);
      if (MATH_absWrappedTurns(TpHeading(r, q) - dir) < kTpEighth) nearest = TpMin(nearest, TpDist(q, r));
    }
    run = TpMin(run, 0.4f * nearest);
  }
  // Each failed try shortens the run by 96, and also turns it 10 degrees if the receiver blocks
  // the line: 576, 480, 384, 288. The floor of 144 can lengthen a run that began shorter. If these
  // fail, the ball goes to the receiver's own point.
  for (std::int32_t step = 1; step <= 5; ++step) {
    const COORD3 point = TpKeptInside(passeval::Along(r, run, dir));
    const bool inLine = THROUGHPASS_isNearLine(point, p, r);
    if (!inLine && step <= 4 && TpDist(g_tp.origin, point) >= kThroughMinSpaceDistance) return point;
    if (inLine) {
      const bool greater = MATH_wrapTurns(TpHeading(g_tp.origin, r) - dir) > 0;
      dir = MATH_wrapTurns(greater ? dir - kTpThirtySixth : dir + kTpThirtySixth);
    }
    run = TpMax(144, run - 96);
  }
  return r;
}

COORD3 THROUGHPASS_calcTargetPoint() {
  if (!g_tp.receiver) return passeval::Along(g_tp.origin, passeval::Map(g_tp.power, 0, 1, 480, 720), g_tp.aim);
  // A user who aims with a pointer puts the ball 384 beyond his point, on
  // the passer's line to it.
  COORD3 aim{0, 0, 0};
  if (g_tp.passer && KICKSYS_world() && KICKSYS_world()->ManualAimPoint(g_tp.passer, &aim))
    return passeval::Along(g_tp.origin, TpDist(g_tp.origin, aim) + kTpBeyondManualAim,
                           TpHeading(g_tp.passerPoint, aim));
  // The limits must be set before the candidates are scored, since THROUGHPASS_evaluateCandidate
  // reads them.
  THROUGHPASS_prepare();
  COORD3 space[kOpenSpaceMax];
  std::int32_t n = 0;
  if (KICKSYS_world()) PASS_findOpenSpace(g_tp.receiver, true, space, &n);
  g_tp.candidateCount = n < kThroughCandidateMax ? n : kThroughCandidateMax;
  for (std::int32_t i = 0; i < g_tp.candidateCount; ++i) g_tp.candidates[i] = space[i];
  const COORD3& R = g_tp.receiverPoint;
  if (g_tp.candidateCount > 0) {
    const COORD3 T = THROUGHPASS_pickBestSpace();
    const PitchConstants& k = PITCH_constants();
    // Outside the two strips of box depth at the ends only the distance along the pitch counts: a
    // run 500 sideways and 100 forward fails either near limit.
    const float run = MATH_abs(R.z) > k.halfLength - k.boxDepth ? TpDist(R, T) : MATH_abs(T.z - R.z);
    if (TpDist(T, g_tp.passerPoint) >= kThroughMinSpaceDistance && run >= g_tp.nearLimit) return T;
  }
  return THROUGHPASS_fallbackTarget();
}

// True when a slower pass than the normal one is acceptable or has a definite limit; *outTicks is
// meant to be read only then. On false the caller takes the wanted ticks.
bool THROUGHPASS_fitSlowerPass(const COORD3& T, std::int32_t wanted, float* outTicks) {
  const COORD3& R = g_tp.receiverPoint;
  if (MATH_wrapTurns(TpHeading(T, g_tp.origin) - TpHeading(T, R)) > 1.0f / 6) return false;
  const float A = g_tp.attackHeading;
  const float passH = TpHeading(g_tp.origin, T), runH = TpHeading(R, T);
  const float RT = TpMax(TpDist(R, T), 1);
  if (MATH_absWrappedTurns(passH - A) < kTpTwelfth && MATH_absWrappedTurns(runH - A) < kTpTwelfth && !TpInOwnHalf(T)) {
    const Player* N = TEAM_findNearestAvailablePlayer(T, TpOther(), -1);
    if (!N) return false;
    const COORD3 Np = passeval::Predicted(N, 8);
    bool ahead = false;
    for (std::int32_t i = 1; i < 11 && !ahead; ++i) {
      const Player* o = TEAM_listPlayer(TpOther(), i);
      if (!o) continue;
      const COORD3 q = passeval::Predicted(o, 8);
      ahead = MATH_absWrappedTurns(TpHeading(T, q) - runH) < kTpSixteenth && TpDist(q, R) > 240;
    }
    // Direct case: the nearest opponent must be farther from T than 0.8 of the receiver's run, and
    // the ball needs 0.4 of that run as room before the goal line. For a run of 650 that is 520
    // and 260.
    if (!ahead && TpDist(Np, T) / RT > 0.8f) {
      const PitchConstants& k = PITCH_constants();
      const float lineZ = T.z < 0 ? -k.halfLength : k.halfLength;
      const COORD3 far = passeval::Along(T, 3840, passH);
      const COORD3 l0{-k.halfWidth, 0, lineZ}, l1{k.halfWidth, 0, lineZ};
      COORD3 X{};
      const bool meets = AIMATH_segmentIntersection(&g_tp.origin, &far, &l0, &l1, &X);
      if (!meets || TpDist(X, T) / RT >= 0.4f) {
        *outTicks = TpMin(float(wanted), 1.25f * float(THROUGHPASS_calcDuration(T, false)));
        return true;
      }
    }
  }
  const COORD3 ball = BALL_state().position;
  const float S = TpMax(TpDist(ball, T), 1);
  const COORD3 M = AIMATH_closestPointOnSegment(&ball, &T, &R);
  const float o = TpDist(R, M), bm = TpDist(ball, M);
  float limit = float(wanted);
  bool limited = false;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(TpOther(), i);
    if (!q || TpDist(TpPl().Position(q), ball) <= 240) continue;
    const COORD3 Q = passeval::Predicted(q, 8);
    const COORD3 U = AIMATH_closestPointOnSegment(&ball, &T, &Q);
    const float bu = TpDist(ball, U);
    // He is no threat if he meets the path in its last 48, or meets it later than the receiver and
    // from farther off.
    if (TpDist(U, T) < 48 || (bu > bm && TpDist(Q, U) > o)) continue;
    const float k = float(SIM_floatToInt(GROUNDPASS_arrivalTicks(q, U)));
    if (!(float(wanted) > k)) continue;
    const float f = bu / S;
    float mine;
    if (k < float(wanted) * f) {
      // Time is taken as proportional to path covered. With 100 ticks wanted, a ball halfway at U
      // gets there at 50; an opponent there at 40 limits the whole pass to 40 / 0.5 = 80.
      mine = f > 0 ? k / f : 0;
    } else {
      // V is halfway from U to T, so a fraction of 0.5 at U becomes 0.75 at V, and k2 / f2 is the
      // total that brings ball and opponent to V together.
      const COORD3 V{(U.x + T.x) / 2, 0, (U.z + T.z) / 2};
      const float f2 = (bu + (S - bu) / 2) / S;
      const float k2 = float(SIM_floatToInt(GROUNDPASS_arrivalTicks(q, V)));
      if (!(float(wanted) * f > k2)) continue;
      mine = k2 / f2;
    }
    limited = true;
    // The strictest opponent decides.
    limit = TpMin(limit, mine);
  }
  *outTicks = limit;
  return limited;
}

std::int32_t THROUGHPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, bool applyError) {
  THROUGHPASS_loadContext(request);
  std::int32_t ticks = 0;
  COORD3 T{0, 0, 0};
  if (g_tp.passer) {
    T = THROUGHPASS_calcTargetPoint();
    // Stored first because THROUGHPASS_calcDuration derives the error from it.
    g_tp.target = T;
    ticks = THROUGHPASS_calcDuration(T, applyError);
    if (g_tp.receiver) {
      // One tick of margin, then 2.5 percent in whole numbers, rounded down: an arrival of 79
      // gives 80, then 82.
      const std::int32_t f = SIM_floatToInt(GROUNDPASS_arrivalTicks(g_tp.receiver, T) + 1) * 1025 / 1000;
      if (ticks < f) {
        float limit = 0;
        // The limit may fall below the normal duration, so the pass is never made faster than
        // that, even if the receiver then arrives late.
        if (THROUGHPASS_fitSlowerPass(T, f, &limit)) ticks = SIM_floatToInt(TpMax(float(ticks), limit));
        else ticks = f;
      }
    }
  }
  // The error point is only computed when there is a passer; without one the target is the origin
  // of the pitch and the ticks are 0.
  if (outTarget) *outTarget = applyError && g_tp.passer ? g_tp.errorPoint : T;
  if (outTicks) *outTicks = ticks;
  return ticks;
}
