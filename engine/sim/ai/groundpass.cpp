// Ground-pass receiver, target and duration: the receiver search by angle
// and distance scores, the lead point a running receiver is played into,
// the lane test and the heading bent past the opponents standing in it.
#include "engine/sim/ai/groundpass.h"

#include "engine/sim/ai/passevalmath.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/control/reach.h"

namespace {

// Shared by nearly every function below. GROUNDPASS_loadContext fills it from the request,
// GROUNDPASS_calcTargetPoint leaves its result in lastTarget, and GROUNDPASS_calcDuration reads
// that for the error. The helpers take origin and passer from here, so they need a loaded context
// with a passer.
GroundPassState g_gp;

constexpr float kSixteenth = 0.0625f, kEighth = 0.125f, kQuarter = 0.25f;
// Turns the direction error into a heading change: an error of 1 is 11.5 degrees.
constexpr float kErrorTurnsPerUnit = 0.031944446f;
// 160 degrees, the widest turn GROUNDPASS_findLeadPoint accepts for a lead point.
constexpr float kLeadMaxAngle = 4.0f / 9.0f;
constexpr std::int32_t kPassAttribute = 11;
constexpr std::int32_t kLongestRoll = 600;

AiPlayers& GpPl() { return *AI_players(); }
float GpMin(float a, float b) { return a < b ? a : b; }
float GpMax(float a, float b) { return a > b ? a : b; }
float GpDist(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
float GpHeading(const COORD3& a, const COORD3& b) { return AIMATH_headingBetween(&a, &b); }
// asin in turns, for |x| <= 1.
float GpAsinTurns(float x) { return MATH_atan2Turns(x, MATH_sqrtf(GpMax(0, 1 - x * x))); }

std::int32_t GpSide(const Player* p) { return GpPl().Side(p) & 1; }

bool GpIsKeeper(const Player* p) { return GpPl().FormationSlot(p) == 0; }

// Tasks 7, 27, 32, 34 and 37, and tasks 6, 28 and 33 while their animation
// has long to run, make a player unavailable as a receiver.
bool GpReceiverUnavailable(const Player* p) {
  if (GpPl().IsUnavailable(p)) return true;
  // In a kick world this answer is final and the task numbers below are not looked at.
  if (KICKSYS_world()) return PLAYER_isBusyForPass(p);
  const std::int32_t t = GpPl().Task(p);
  return t == 7 || t == 27 || t == 32 || t == 34 || t == 37;
}

bool GpKeeperHoldsInHands(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  return GpIsKeeper(p) && b.possessor == p && (b.status & BALLSTATUS_IN_HANDS);
}

void GpContextError(const COORD3& target, float* direction, float* speed) {
  GROUNDPASS_contextError(g_gp.request, g_gp.passer, target, direction, speed);
}

float GpLaneClearance(const COORD3& point) {
  return GROUNDPASS_laneClearance(g_gp.origin, point, 1 - GpSide(g_gp.passer));
}

// The opponents nearest in angle to the centre on either side of it, among
// those within the window from centre - minus to centre + plus and nearer
// to the origin than the point.
void GpFindLaneBlockers(const COORD3& point, float centre, float plus, float minus, const Player** greater,
                      const Player** smaller) {
  *greater = *smaller = nullptr;
  // Starting at a quarter turn means a man that far or further from the centre is not reported,
  // however wide the window is.
  float bestGreater = kQuarter, bestSmaller = kQuarter;
  const float D = GpDist(g_gp.origin, point);
  const std::int32_t other = 1 - GpSide(g_gp.passer);
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(other, i);
    if (!o) continue;
    const COORD3 at = GpPl().Position(o);
    // A man as far away as the point, or further, cannot stand in the lane to it.
    if (!(GpDist(g_gp.origin, at) < D)) continue;
    const float J = GpHeading(g_gp.origin, at);
    if (!AIMATH_isAngleBetween(J, MATH_wrapTurns(centre + plus), MATH_wrapTurns(centre - minus))) continue;
    const float w = MATH_wrapTurns(J - centre);
    const float U = MATH_abs(w);
    // The sign of the wrapped difference decides the side. A man exactly on the centre counts for
    // neither, which is why the caller centres its searches beside the lane and not on it.
    if (w > 0 && U < bestGreater) {
      bestGreater = U;
      *greater = o;
    } else if (w < 0 && U < bestSmaller) {
      bestSmaller = U;
      *smaller = o;
    }
  }
}

float GpHeadingTo(const Player* p) { return GpHeading(g_gp.origin, GpPl().Position(p)); }

}  // namespace

GroundPassState& GROUNDPASS_state() { return g_gp; }

void GROUNDPASS_contextError(PassingSys* request, const Player* passer, const COORD3& target, float* direction,
                             float* speed) {
  *direction = *speed = 0;
  // The outputs are already zero here, so a caller that gets no error data plays an exact pass.
  if (!request || !passer || !KICKSYS_world()) return;
  PassContextErrorInputData in{};
  // The attribute is on a scale of 100: 85 gives a skill of 0.85, and values over 100 count as 1.
  in.skill = passeval::Clamp(GpPl().Attribute(passer, kPassAttribute) * 0.01f, 0, 1);
  in.target = target;
  PassContextErrorOutputData out{};
  request->GROUNDPASS_calcContextError(in, &out);
  *direction = out.direction;
  *speed = out.length;
}

// Rebuilds the bearings for a single lane. A search that tests many lanes from one point should
// build them once and call GROUNDPASS_laneClearanceOf.
float GROUNDPASS_laneClearance(const COORD3& from, const COORD3& to, std::int32_t team) {
  PassBearings b;
  GROUNDPASS_bearings(from, team, false, &b);
  return GROUNDPASS_laneClearanceOf(b, to);
}

void GROUNDPASS_bearings(const COORD3& from, std::int32_t team, bool predicted, PassBearings* out) {
  out->from = from;
  out->count = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(team & 1, i);
    if (!o) continue;
    // Entries are packed, so an entry's place is not the player's list index once a list slot is
    // empty.
    PassBearings::Entry& e = out->entries[out->count++];
    e.player = o;
    e.at = predicted ? passeval::Predicted(o, 8) : GpPl().Position(o);
    e.distance = GpDist(from, e.at);
    e.heading = GpHeading(from, e.at);
  }
}

float GROUNDPASS_laneClearanceOf(const PassBearings& b, const COORD3& to) {
  const float D = GpDist(b.from, to), H = GpHeading(b.from, to);
  float best = D;
  for (std::int32_t i = 0; i < b.count; ++i) {
    const PassBearings::Entry& e = b.entries[i];
    // 0.111 turns is 40 degrees. On a lane of 1000, a man 500 away and 10 degrees off leaves a
    // clearance of about 87.
    if (!(e.distance < D) || !(MATH_absWrappedTurns(e.heading - H) < 0.1111111f)) continue;
    const COORD3 c = AIMATH_closestPointOnSegment(&b.from, &to, &e.at);
    best = GpMin(best, GpDist(e.at, c));
  }
  return best;
}

void GROUNDPASS_reset() {
  // The flag is kept along with the value, so a reset does not cause a new read of the setting;
  // clearing ratioRead does.
  const float ratio = g_gp.scoringRatio;
  const bool read = g_gp.ratioRead;
  g_gp = GroundPassState{};
  // The scoring ratio is read once a run.
  g_gp.scoringRatio = ratio;
  g_gp.ratioRead = read;
}

float GROUNDPASS_getMinDistance() { return kGroundPassMinDistance; }
float GROUNDPASS_getMaxDistance() { return kGroundPassMaxDistance; }

void GROUNDPASS_loadContext(PassingSys* request) {
  g_gp.request = request;
  // A null request clears only the two players. Origin, power, aim and attack heading keep the
  // values of the last load.
  if (!request) {
    g_gp.passer = g_gp.receiver = nullptr;
    return;
  }
  g_gp.origin = request->origin;
  g_gp.power = request->power;
  g_gp.aim = request->direction;
  g_gp.passer = request->passer;
  g_gp.receiver = request->receiver;
  if (g_gp.passer) g_gp.attackHeading = passeval::AttackHeading(g_gp.passer);
}

float GROUNDPASS_scoreAngle(float A, float D) {
  const float s16 = MATH_sinTurns(kSixteenth);
  if (A <= kSixteenth) {
    // Within 22.5 degrees the score depends on how far the mate stands sideways of the aim line.
    // At 0.05 turns and 1000 away that is 309 of at most 827, which scores about 0.93.
    const float L = MATH_sinTurns(A) * passeval::Clamp(D, kGroundPassMinDistance, kGroundPassMaxDistance);
    return passeval::Map(L, 0, s16 * kGroundPassMaxDistance, 1, 0.8f);
  }
  if (A > kQuarter) return 0;
  // g is the score at the edge of the inner cone for this distance. It falls to 0 at a quarter
  // turn and is then squared: at 0.1 turns and 1080 away, 0.9 becomes 0.72 and scores 0.52.
  const float g = passeval::Map(s16 * D, 0, s16 * kGroundPassMaxDistance, 1, 0.8f);
  const float r = passeval::Map(A, kQuarter, kSixteenth, 0, g);
  return r * r;
}

float GROUNDPASS_scoreDistance(float A, float D, float power) {
  const float lo = kGroundPassMinDistance, hi = kGroundPassMaxDistance;
  // t is the distance as a share of the pass range, 0 at 288 and 1 at 2160. The power bands below
  // score against it.
  const float t = passeval::Map(passeval::Clamp(D, lo, hi), lo, hi, 0, 1);
  float v = passeval::Clamp(Settings::Instance().GetFloatOr("PASS_SHORT_PASS_BARRIER", 0.5f), 0, 1);
  // A keeper with the ball in his hands has his own barrier, so the setting does not apply to him.
  if (g_gp.passer && GpKeeperHoldsInHands(g_gp.passer)) v = kGroundPassKeeperBarrier;
  auto angleFactor = [&](float E) {
    if (A > kSixteenth && A <= kEighth) return E * passeval::Map(A, kSixteenth, kEighth, 1, 0.8f);
    if (A > kEighth) {
      // The factor is squared in this band, so it drops from 0.8 to 0.64 as the angle passes an
      // eighth of a turn, then runs down to 0 at a quarter.
      const float f = passeval::Map(passeval::Clamp(A, kEighth, kQuarter), kEighth, kQuarter, 0.8f, 0);
      return E * f * f;
    }
    return E;
  };
  float E;
  if (power < v) {
    // A short pass prefers near mates: 1 at t 0, 0 at t 1. Both halves give 0.5 at t 0.5, and the
    // split keeps the base of the power from going negative.
    E = t > 0.5f ? 2 * (1 - t) * (1 - t) : (MATH_powf(1 - 2 * t, 0.8f) + 1) / 2;
    if (A <= kSixteenth && D > hi) E = passeval::Map(passeval::Clamp(D - hi, 0, 936), 0, 936, 0, -0.5f);
    else E = angleFactor(E);
  } else if (power >= 1) {
    // Full power prefers far mates, but beyond t 0.8 (about 1786 units) the score climbs at a
    // third of the rate and ends near 0.87.
    E = t > 0.8f ? (t - 0.8f) / 3 + 0.8f : t;
    if (A > kSixteenth) {
      const float F = passeval::Map(A, kQuarter, kSixteenth, 0, 1) - 1;
      // The factor follows a quarter circle, 1 at a sixteenth of a turn and 0 at a quarter. The
      // maximum keeps the root's argument from going negative for wider angles.
      E *= MATH_sqrtf(GpMax(0, 1 - F * F));
    } else if (D > hi) {
      E -= passeval::Map(passeval::Clamp(D - hi + lo, lo, hi), lo, hi, 0, 1);
    }
  } else {
    // F is the range share this power asks for, and a mate loses score by his distance from it.
    // With a barrier of 0.5, power 0.75 asks for 0.625, or 1458 units. A barrier of 1 cannot reach
    // this branch, so the mapped span is not zero.
    const float F = passeval::Map(power, v, 1, GpMin(v, 0.35f), 0.9f);
    E = angleFactor(1 - MATH_abs(F - t));
  }
  return A > kQuarter ? E * 0.2f : E;
}

const Player* GROUNDPASS_findReceiver(PassingSys* request, bool penaliseShort, bool narrowCone,
                                      std::int32_t excludedIndex) {
  g_gp.receiver = nullptr;
  GROUNDPASS_loadContext(request);
  if (!g_gp.passer) return nullptr;
  const std::int32_t side = GpSide(g_gp.passer);
  const Player* best = nullptr;
  float bestW = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    if (!p || p == g_gp.passer || GpPl().Index(p) == excludedIndex || GpReceiverUnavailable(p)) continue;
    const COORD3 at = GpPl().Position(p);
    float A = MATH_absWrappedTurns(GpHeading(g_gp.origin, at) - g_gp.aim);
    // Widening the angle five times shrinks the cone to 0.05 turns (18 degrees), because the
    // limits and scores below use the widened value.
    if (narrowCone) A = 5 * A < 0.5f ? 5 * A : 0.5f;
    const float D = GpDist(g_gp.origin, at);
    // Past 2160 units a mate must be within an eighth of a turn of the aim, and past 2592 nobody
    // qualifies.
    if (A > kQuarter || (D > kGroundPassMaxDistance && A > kEighth) || D > kGroundPassHardLimit) continue;
    const float P = GROUNDPASS_scoreAngle(A, D);
    const float S = GROUNDPASS_scoreDistance(A, D, g_gp.power);
    if (!g_gp.ratioRead) {
      g_gp.scoringRatio = Settings::Instance().GetFloatOr("PASS_RELATIVESCORINGRATIO", 1.2f);
      g_gp.ratioRead = true;
    }
    const float R = g_gp.scoringRatio;
    // A weighted mean in which the distance score counts R times: at 1.2, a distance score of 0.5
    // and an angle score of 0.9 give 0.68.
    float W = (R * S + P) / (R + 1);
    if (!GpIsKeeper(p)) {
      // Scales with the distance: a mate at 144, half the minimum, keeps half his score.
      if (penaliseShort && D < kGroundPassMinDistance) W = W * D / kGroundPassMinDistance;
    } else {
      W *= kGroundPassKeeperFactor;
    }
    // Ties keep the earlier player.
    if (W > 0 && W > bestW) {
      bestW = W;
      best = p;
    }
  }
  // Stored in the module state, not in the request. GROUNDPASS_calcTarget loads the receiver from
  // the request again, so the caller has to put the choice there.
  g_gp.receiver = best;
  return best;
}

std::int32_t GROUNDPASS_calcDuration(const COORD3& target, bool applyError) {
  const float D = GpDist(g_gp.origin, target);
  const bool raised = g_gp.origin.y > 16;
  // A ball starting above 16 is played faster: at 1224, halfway through the range, 26 instead of
  // 23.
  float speed = passeval::Map(D, kGroundPassMinDistance, kGroundPassMaxDistance, raised ? 18 : 16, raised ? 34 : 30);
  if (applyError) {
    float e1 = 0, e2 = 0;
    // The error is taken for lastTarget, not for the argument, so GROUNDPASS_calcTargetPoint must
    // have run first for this pass.
    GpContextError(g_gp.lastTarget, &e1, &e2);
    speed *= 1 + e2;
    g_gp.errorPoint = passeval::Along(g_gp.origin, D, GpHeading(g_gp.origin, target) + e1 * kErrorTurnsPerUnit);
  }
  return BALL_rollTicksForDistance(D, speed, kLongestRoll);
}

bool GROUNDPASS_isLaneBlocked(const COORD3& point) {
  const float D = GpDist(g_gp.origin, point), H = GpHeading(g_gp.origin, point);
  // The lane widens with distance, and c is the angle its half-width fills: at 2160 a half-width
  // of 384 gives about 10 degrees, so anyone nearer than the point within 20 degrees blocks it.
  const float B = passeval::Map(D, kGroundPassMinDistance, kGroundPassMaxDistance, 144, 384);
  const float c = MATH_atan2Turns(B, D);
  const std::int32_t other = 1 - GpSide(g_gp.passer);
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(other, i);
    if (!o) continue;
    const COORD3 at = GpPl().Position(o);
    const float r = GpDist(g_gp.origin, at);
    if (!(r < D)) continue;
    const float J = GpHeading(g_gp.origin, at);
    const float diff = MATH_absWrappedTurns(J - H);
    if (AIMATH_isAngleBetween(J, MATH_wrapTurns(H + 2 * c), MATH_wrapTurns(H - 2 * c))) return true;
    // Catches men close to the passer whom the angle misses: at 180 units and 25 degrees he is
    // only 76 from the lane.
    if (diff < 1.0f / 12 && r * MATH_sinTurns(diff) < 84) return true;
  }
  return false;
}

float GROUNDPASS_headingPastBlocker(const COORD3& point, const Player* opponent, float c, bool towardGreater) {
  const float H = GpHeading(g_gp.origin, point), K = GpHeadingTo(opponent);
  const float s = towardGreater ? 1.0f : -1.0f;
  const float r = GpDist(g_gp.origin, GpPl().Position(opponent));
  // W is the room the ball needs beside the opponent, less when he is within 96 of the passer.
  float W = r < 96 ? 48.0f : 84.0f;
  const float move = GpPl().MoveDirection(opponent);
  const float side = MATH_sinTurns(MATH_wrapTurns(K - H));
  // True when he moves towards the other side of the lane from where he stands. The room then
  // grows with his speed across, up to double at 8.75.
  if ((MATH_wrapTurns(move - H) > 0) != (MATH_wrapTurns(K - H) > 0)) {
    const float v = MATH_abs(GpPl().Speed(opponent) * side);
    W = passeval::Map(passeval::Map(v, 0, 8.75f, 0, 1), 0, 1, W, 2 * W);
  }
  // He already stands clear of the lane by more than W, so half the usual turn is enough.
  if (W < MATH_abs(side) * r) return H + s * c / 2;
  float t = GpMin(c, MATH_absWrappedTurns(H - s * c - K));
  if (W > MATH_abs(MATH_sinTurns(MATH_absWrappedTurns(H - K) + t)) * r) {
    t = c;
    // The angle at which the ball passes him at W: 84 at a distance of 400 needs about 12 degrees.
    // When W is not below his distance no such angle exists, and c is used.
    if (W < r) t = GpMin(c, GpAsinTurns(W / r));
  }
  return H + s * t;
}

float GROUNDPASS_arrivalTicks(const Player* p, const COORD3& point) {
  const COORD3 at = GpPl().Position(p);
  // The floor of 1 keeps a player with no top speed from giving an unusable time.
  const float top = GpMax(GpPl().MaxSpeed(p), 1);
  return REACH_timeToCover(GpPl().Speed(p), GpDist(at, point), top, 1);
}

bool GROUNDPASS_findLeadPoint(COORD3* point) {
  const Player* r = g_gp.receiver;
  if (!r || GpIsKeeper(r)) return false;
  float e1 = 0, e2 = 0;
  GpContextError(g_gp.lastTarget, &e1, &e2);
  const float m = MATH_abs(e1);
  const float s = GpPl().Speed(r), dir = GpPl().MoveDirection(r);
  const float forward = MATH_cosTurns(dir - g_gp.attackHeading) * s;
  const float g = 1.5f * s * s;
  // The nearest lead covers 8 ticks of his run plus 1.5 times his speed squared: 48 + 54 = 102 at
  // speed 6.
  const float nearL = 8 * s + g;
  const std::int32_t h = GROUNDPASS_calcDuration(*point, false);
  const float o = (1 - m) * float(h) * s;
  float farL = GpMax(8 * s + 2 * g, o);
  const COORD3 at = GpPl().Position(r);
  // A receiver running at the passer, within 20 degrees, gets only the nearest lead.
  if (s > 4.5f && MATH_absWrappedTurns(dir - GpHeading(at, g_gp.origin)) < 1.0f / 18) farL = nearL;
  const float step = GpMax(16, (farL - nearL) / 8);
  const std::int32_t other = 1 - GpSide(r);
  const COORD3 ball = BALL_state().position;
  const bool down = forward >= 0;
  // Upfield runs try the longest lead first, others the shortest, and the first point that passes
  // is taken. For a standing receiver both ends are 0, so just his own spot is tried.
  for (float L = down ? farL : nearL; down ? L >= nearL : L <= farL; L += down ? -step : step) {
    const COORD3 F = passeval::Along(at, L, dir);
    // A standing receiver's own spot (L = 0) has no direction to test.
    if (L > 0 && MATH_abs(AIMATH_turnBetween(&at, &g_gp.origin, &F)) > kLeadMaxAngle) continue;
    if (GpDist(g_gp.origin, F) < kGroundPassMinDistance) continue;
    const float arrival = GpMax(GROUNDPASS_arrivalTicks(r, F), float(GROUNDPASS_calcDuration(F, false)));
    const float mine = GROUNDPASS_arrivalTicks(r, F);
    bool rejected = false;
    for (std::int32_t i = 0; i < 11 && !rejected; ++i) {
      const Player* q = TEAM_listPlayer(other, i);
      if (!q) continue;
      const COORD3 qa = GpPl().Position(q);
      // An opponent who beats the receiver to the point rules it out. Those further off than twice
      // the lead are not timed.
      if (GpDist(qa, F) < 2 * L && GROUNDPASS_arrivalTicks(q, F) < mine) {
        rejected = true;
        break;
      }
      if (GpDist(qa, g_gp.origin) <= 240) continue;
      const COORD3 Q = AIMATH_closestPointOnSegment(&ball, &F, &qa);
      if (!(GpDist(Q, qa) < GpDist(Q, g_gp.origin))) continue;
      const float his = GROUNDPASS_arrivalTicks(q, Q);
      if (!(his < arrival)) continue;
      const float bq = GpDist(ball, Q);
      const float of = GpMax(GpDist(g_gp.origin, F), 1);
      const float slack = bq > 720 ? passeval::Map(bq, 720, 2160, 2, 10) : 0;
      // The ball's time at Q is its share of the whole trip: halfway in a 60-tick pass is 30, so
      // an opponent there in 25 cuts it out. Beyond 720 units 2 to 10 extra ticks count in his
      // favour.
      if (bq / of * arrival + slack > his) rejected = true;
    }
    if (!rejected) {
      *point = F;
      return true;
    }
    if (step <= 0) break;
  }
  return false;
}

COORD3 GROUNDPASS_calcTargetPoint() {
  COORD3 T;
  if (!g_gp.receiver) {
    T = passeval::Along(g_gp.origin, passeval::Map(g_gp.power, 0, 1, kGroundPassMinDistance, kGroundPassMaxDistance), g_gp.aim);
    g_gp.lastTarget = T;
    return T;
  }
  T = GpPl().Position(g_gp.receiver);
  T.y = 0;
  // T goes in as the receiver's spot, to estimate the pass time, and is overwritten only when a
  // lead is found.
  if (GROUNDPASS_findLeadPoint(&T)) {
    g_gp.lastTarget = T;
    return T;
  }
  T = passeval::Predicted(g_gp.receiver, 8);
  if (passeval::PlayingBall(g_gp.receiver) || !GROUNDPASS_isLaneBlocked(T)) {
    g_gp.lastTarget = T;
    return T;
  }
  const float D = GpDist(g_gp.origin, T), H = GpHeading(g_gp.origin, T);
  const float B = passeval::Map(D, kGroundPassMinDistance, kGroundPassMaxDistance, 144, 384);
  const float c = MATH_atan2Turns(B, D);
  const Player *P = nullptr, *J = nullptr, *K = nullptr, *Q = nullptr;
  // The two searches overlap around the lane. J and K are the blockers within c of it, seen from
  // the greater and the smaller side, and one man alone is both. P and Q are the next men outside.
  GpFindLaneBlockers(T, MATH_wrapTurns(H + c), c, 2 * c, &P, &J);
  GpFindLaneBlockers(T, MATH_wrapTurns(H - c), 2 * c, c, &K, &Q);
  float heading = H;
  if (J && K) {
    const float M = P ? AIMATH_headingMidway(GpHeadingTo(P), GpHeadingTo(J)) : GROUNDPASS_headingPastBlocker(T, J, c, true);
    const float N = Q ? AIMATH_headingMidway(GpHeadingTo(K), GpHeadingTo(Q)) : GROUNDPASS_headingPastBlocker(T, K, c, false);
    const float cM = GpLaneClearance(passeval::Along(g_gp.origin, D, M));
    const float cN = GpLaneClearance(passeval::Along(g_gp.origin, D, N));
    if (J == K) {
      heading = cN > cM ? N : M;
    } else {
      const float G = AIMATH_headingMidway(GpHeadingTo(J), GpHeadingTo(K));
      const float cG = GpLaneClearance(passeval::Along(g_gp.origin, D, G));
      // Takes the widest of the three gaps; the one between the two men wins a tie.
      if (cN < cM) heading = cM > cG ? M : G;
      else heading = cG < cN ? N : G;
    }
  }
  T = passeval::Along(g_gp.origin, D, heading);
  g_gp.lastTarget = T;
  return T;
}

std::int32_t GROUNDPASS_calcTarget(PassingSys* request, COORD3* outTarget, std::int32_t* outTicks, bool applyError) {
  GROUNDPASS_loadContext(request);
  const COORD3 T = GROUNDPASS_calcTargetPoint();
  std::int32_t ticks = GROUNDPASS_calcDuration(T, applyError);
  if (g_gp.receiver) {
    // Adding 1 before truncating rounds up: 42.3 ticks become 43, so the ball does not arrive
    // before the receiver can.
    const std::int32_t arrive = SIM_floatToInt(GROUNDPASS_arrivalTicks(g_gp.receiver, T) + 1);
    if (arrive > ticks) ticks = arrive;
  }
  // errorPoint belongs to this pass because the duration call above has just written it, which it
  // does only with applyError.
  if (outTarget) *outTarget = applyError ? g_gp.errorPoint : T;
  if (outTicks) *outTicks = ticks;
  return ticks;
}
