// Reach time and interception: the running model (speed bands, braking
// before a turn, the contact allowance), the ball interception along the
// forecast with its refinement scan and the interception of a moving target.
#include "engine/sim/ball/control/reach.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

constexpr float kReachContactTicks = 5;
// Headings are measured in turns, so 0.125 is 45 degrees.
constexpr float kReachStandTurn = 0.125f;
constexpr float kReachStandFar = 96;
constexpr float kReachStandPenalty = 15;
constexpr float kReachStandSpeed = 4;
// Either flag ends the refinement scan, and also the coarse skip over a high ball.
constexpr std::uint32_t kReachScanStop = BALLFC_ON_GROUND | BALLFC_OUT_OF_LINES;  // 0x4000010
constexpr float kReachHighBall = 16;
constexpr float kReachHeadHeight = 108.8f;
constexpr float kReachBouncedLimit = 104;
constexpr float kReachLaterWindow = 30;
constexpr float kReachMovingTargetMax = 45;

float ReachMin(float a, float b) { return a < b ? a : b; }
float ReachMax(float a, float b) { return a > b ? a : b; }
float ReachClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The speed-band factor of a rating.
float ReachBandFactor(float rating) { return CURVE_eval(kLocoAccelerationCurve, ReachClamp(rating, 0, 1)); }

// Without a player or the player service the rating is 1, the top of the range that
// ReachBandFactor clamps to.
float ReachRating(const Player* p) {
  return p && LOCO_players() ? LOCO_players()->AttributeFraction(p, 1) : 1.0f;
}
float ReachHeightScale(const Player* p) { return p && DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f; }

// The forecast position n ticks ahead (the current position at 0); false
// when the forecast has no entry there.
bool ReachForecast(std::int32_t n, COORD3* point, std::uint32_t* flags) {
  const int r = BALL_forecastGetPosition(n, true, point, flags);
  return n <= 0 || r != 0;
}

// The time with the turn on the travel direction for a bearing.
float ReachTurnTime(const REACH_QUERY& q, float distance, float heading) {
  return REACH_timeWithTurn(MATH_absWrappedTurns(heading - q.travelHeading), q.speed, distance, q.maxSpeed, q.rating,
                            false);
}

}  // namespace

float DribblePlayers::HeightScale(const Player*) { return 1.0f; }

// Default prediction: a straight run at the present speed and travel heading for n ticks, with the
// facing unchanged. Each output is optional.
void DribblePlayers::PredictMotion(const Player* p, float n, COORD3* point, float* speed, float* facing,
                                   float* travel) {
  const float v = ActorSpeed(p), h = ActorTravel(p);
  if (point) *point = LOCO_along(Pos(p), v * n, h);
  if (speed) *speed = v;
  if (facing) *facing = Facing(p);
  if (travel) *travel = h;
}

// --- the running model ----------------------------------------------------------------

float REACH_speedChangeTime(float s, float D, float w, float a, float* remaining) {
  // Slowing down ignores the caller's acceleration. The time (w - s) / a is positive here only if
  // the deceleration constant is negative.
  if (s > w) a = kReachDeceleration;
  // No speed change is possible or needed, so the whole distance is handed back; this also keeps a
  // zero rate out of the division.
  if (s == w || a == 0) {
    if (remaining) *remaining = D;
    return 0;
  }
  // From speed 2 to 4 at 0.5 takes 4 ticks and 12 units. If only 5 units are left, the change is
  // cut short: (sqrt(2 * 0.5 * 5 + 4) - 2) / 0.5 = 2 ticks, with nothing remaining.
  const float t = (w - s) / a;
  const float d = t * (s + w) / 2;
  if (D < d) {
    if (remaining) *remaining = 0;
    return (MATH_sqrtf(2 * a * D + s * s) - s) / a;
  }
  if (remaining) *remaining = D - d;
  return t;
}

// Counterpart of REACH_speedChangeTime with a time budget: it returns distance and leaves the
// unused ticks in remaining. From 2 to 4 at 0.5 with 10 ticks, it covers 12 units in 4 ticks and
// leaves 6.
float REACH_speedChangeDistance(float s, float T, float w, float a, float* remaining) {
  if (s > w) a = kReachDeceleration;
  if (s == w || a == 0) {
    if (remaining) *remaining = T;
    return 0;
  }
  const float h = (w - s) / a;
  if (T < h) {
    if (remaining) *remaining = 0;
    return a * T * T / 2 + s * T;
  }
  if (remaining) *remaining = T - h;
  return a * h * h / 2 + s * h;
}

// Climbs the speed bands from the one holding the starting speed, spending distance on each change
// of speed, then covers the rest at top. A start faster than top slows to top in the first step,
// after which the remaining bands cost nothing.
float REACH_timeToCover(float s, float D, float top, float rating) {
  if (D <= 0) return 0;
  const float f = ReachBandFactor(rating);
  float v = s, left = D, ticks = 0;
  for (int band = LOCO_getSpeedBand(s, f); band <= 2; ++band) {
    const float c = ReachMin(LOCO_bandSpeedBound(band, f), top);
    ticks += REACH_speedChangeTime(v, left, c, LOCO_bandAcceleration(band, f), &left);
    if (left <= 0) return ticks;
    v = c;
  }
  // A top speed of zero or less would break the division, so only the ticks spent in the bands are
  // returned.
  return top > 0 ? ticks + left / top : ticks;
}

// Same walk through the bands as REACH_timeToCover, but it spends ticks and sums distance, so both
// must keep the same band limits to agree.
float REACH_distanceInTime(float s, float T, float top, float rating) {
  if (T <= 0) return 0;
  const float f = ReachBandFactor(rating);
  float v = s, left = T, distance = 0;
  for (int band = LOCO_getSpeedBand(s, f); band <= 2; ++band) {
    const float c = ReachMin(LOCO_bandSpeedBound(band, f), top);
    distance += REACH_speedChangeDistance(v, left, c, LOCO_bandAcceleration(band, f), &left);
    if (left <= 0) return distance;
    v = c;
  }
  return distance + left * top;
}

// Takes the squared speed, not the speed. The reach grows from 10 at rest to 40 at speed 3 and 50
// at speed 7, then stays flat; speed 5 gives 40 + 10 * 16 / 40 = 44.
float REACH_contactReach(float u) {
  if (u < 9) return 10 + 30 * u / 9;
  if (u < 49) return 40 + 10 * (u - 9) / 40;
  return 50;
}

// Classes 1 to 3 get a fixed reach and 6 ticks whatever the speed; other classes use the speed
// curve and 5 ticks. Both outputs must be valid pointers.
void REACH_contactReachByFacing(const Player* p, float speed, float* allowance, float* ticks) {
  switch (trap_facingClass(p)) {
    case 1:
      *allowance = 20;
      *ticks = 6;
      return;
    case 2:
    case 3:
      *allowance = 0;
      *ticks = 6;
      return;
    default:
      *allowance = REACH_contactReach(speed * speed);
      *ticks = kReachContactTicks;
  }
}

// The reach depends on the arrival speed, which depends on how far the player runs before
// reaching. A first reach is taken from the speed after all of D, then the speed is worked out
// again for D less that reach. Squared speeds are capped at top squared.
void REACH_arrivalReach(float s, float D, float top, float* allowance, float* ticks) {
  const float top2 = top * top;
  const float r1 = REACH_contactReach(ReachMin(top2, s * s + 2 * kReachContactAcceleration * D));
  *allowance = REACH_contactReach(ReachMin(top2, s * s + 2 * kReachContactAcceleration * ReachMax(D - r1, 0)));
  *ticks = kReachContactTicks;
}

// Time to run D after turning by A, an unsigned angle in turns. Beyond the free turn a fast player
// first brakes for P ticks; the rest is a run with the contact reach taken off D and the contact
// ticks added. With noAllowance both stay zero and the full distance is run.
float REACH_timeWithTurn(float A, float v, float D, float top, float rating, bool noAllowance) {
  float P = 0;
  float speed = v;
  if (A > kReachFreeTurn) {
    float b = 0, rate = 1;
    // Braking sheds a third of a unit of speed per tick, so b is the number of ticks down to the
    // brake speed. Below that speed b stays 0 and the turn costs no braking.
    if (v >= kReachBrakeSpeed) {
      b = 3 * (v - kReachBrakeSpeed);
      rate = kReachTurnRate;
    }
    const float t = (A - kReachFreeTurn) / rate;
    if (t <= b) {
      P = t;
      speed = v - t / 3;
    } else {
      P = b;
      if (b > 0) speed = kReachBrakeSpeed - 1.0f / 3;
    }
    A -= P * 0.0075f;
    // Distance covered while braking, the sum of v - t / 3 over P ticks. Only its part along the
    // target's bearing shortens D, and the absolute value handles running past the target.
    const float q = P * v - P * P / 6;
    D = SIM_abs(D - MATH_cosf(A * MATH_radiansPerTurn) * q);
  }
  float r = 0, k = 0;
  if (!noAllowance) REACH_arrivalReach(speed, D, top, &r, &k);
  D = ReachMax(D - r, 0);
  float R = 0;
  if (D > 0) {
    R = REACH_timeToCover(speed, D, top, rating);
    // When there is practically no run left the braking ticks are dropped too, leaving just the
    // contact ticks.
    if (R < 0.001f) P = 0;
  } else {
    P = 0;
  }
  return R + P + k;
}

// Decides whether a turn is too sharp or the target too close to curve into at speed s. The
// sharpness limit falls from 0.25 turns at speed 1.5 to 0.125 at 8.75. At speed 1.5, a turn of
// 0.125 passes for distances up to 3.375 + 24 + 8 = 35.375.
bool trap_turningTest(float s, float b, float c) {
  const float f = ReachClamp((s - 1.5f) / 7.25f, 0, 1);
  const float A = 0.125f + 0.125f * (1 - f);
  return SIM_abs(b) >= A || 1.5f * s * s + 48 * SIM_abs(b) / A + 8 >= c;
}

// Full model with three cases: a moving player who must nearly stop before turning, one who turns
// on the run, and one standing still. F is the facing, C the travel heading and H the bearing of
// the target, all in turns.
float REACH_timeToReach(float F, float C, float v, float rating, float top, float D, float H) {
  D = ReachMax(D, 0);
  const float turn = MATH_wrapTurns(H - C);
  const float delta = SIM_abs(turn);
  // The player slows to speed 1 before turning, at three ticks per unit of speed: from speed 5
  // that adds 12 ticks to a run started at 1.
  if (delta > kReachStandTurn && v > 1 && trap_turningTest(v, turn, D))
    return REACH_timeWithTurn(delta, 1, D, top, rating, false) + 3 * (v - 1);
  if (v >= 1) return REACH_timeWithTurn(delta, v, D, top, rating, false);
  float extra = 0;
  // Below speed 1 the facing matters instead of the travel heading. A far target off to the side
  // costs 15 extra ticks, but the run then starts at speed 4.
  if (MATH_absWrappedTurns(H - F) > kReachStandTurn && D > kReachStandFar) {
    extra = kReachStandPenalty;
    v = kReachStandSpeed;
  }
  float r = 0, k = 0;
  REACH_arrivalReach(v, D, top, &r, &k);
  if (D - r <= 0) return extra + k;
  return REACH_timeToCover(v, D - r, top, rating) + extra + k;
}

// --- forecast queries -----------------------------------------------------------------

std::int32_t REACH_outOfPlayTick() {
  // The result counts ticks from now, unlike claim ticks, and is -1 when the forecast has no entry
  // for the goal-line event.
  const BALL_STATE_DEF& b = BALL_state();
  int ahead = -1;
  if (!BALL_forecastGetEntry(b.forecast.eventTicks[FCTICK_GOAL_LINE], nullptr, &ahead, nullptr)) return -1;
  return ahead;
}

void REACH_forecastBearing(const COORD3& from, std::int32_t tick, float* distance, float* heading, COORD3* point) {
  COORD3 at = BALL_state().position;
  ReachForecast(tick, &at, nullptr);
  if (distance) *distance = MATH_distanceXZ(from, at);
  if (heading) *heading = LOCO_headingTo(from, at);
  if (point) *point = at;
}

// Finds the first closest approach of the ball at or below heightLimit. Higher points are passed
// over without ending the walk. If no point is low enough it returns 0 with the ball's present
// position, which looks the same as a hit on tick 0.
std::int32_t REACH_nearestLowPoint(const Player* p, float heightLimit, COORD3* point, float* distance,
                                   float* heading) {
  const COORD3 from = Pos(p);
  std::int32_t best = 0;
  float bestD2 = kReachNone;
  COORD3 bestPoint = BALL_state().position;
  COORD3 previous = bestPoint;
  for (std::int32_t k = 0; k <= kReachLastTick; ++k) {
    COORD3 at;
    std::uint32_t flags = 0;
    if (!ReachForecast(k, &at, &flags)) break;
    // A ball that moved less than 1 on both axes counts as stopped, so later ticks would bring it
    // no closer.
    if (k > 0 && SIM_abs(at.x - previous.x) < 1 && SIM_abs(at.z - previous.z) < 1) break;
    previous = at;
    if (at.y <= heightLimit) {
      const float dx = at.x - from.x, dz = at.z - from.z;
      const float d2 = dx * dx + dz * dz;
      // The distance has stopped shrinking, so the walk ends here even if the ball would come back
      // later.
      if (d2 >= bestD2) break;
      bestD2 = d2;
      best = k;
      bestPoint = at;
    }
    if (flags & BALLFC_OUT_OF_LINES) break;
  }
  if (point) *point = bestPoint;
  if (distance) *distance = MATH_distanceXZ(from, bestPoint);
  if (heading) *heading = LOCO_headingTo(from, bestPoint);
  return best;
}

// --- the ball interception ------------------------------------------------------------

void REACH_interceptBall(const REACH_QUERY& q, REACH_RESULT* result) {
  // Looks for a tick at which the player's running time matches the ball's: guess a tick, time the
  // run to the ball's place then, and shift the guess by a quarter of the gap. The guesses begin
  // no earlier than the ticks the query has already moved ahead.
  std::int32_t t0 = q.extraTicks > q.minTick ? q.extraTicks : q.minTick;
  if (t0 < 0) t0 = 0;
  // Marks whole ticks already evaluated, so the search ends instead of swinging between the same
  // guesses.
  bool tried[kReachLastTick + 1] = {};
  const std::int32_t outTick = REACH_outOfPlayTick();
  float o = 0, best = kReachNone;
  float bestTick = -1, lastTick = -1;
  COORD3 bestPoint{0, 0, 0}, lastPoint = BALL_state().position;
  for (int it = 0; it < kReachIterations; ++it) {
    float g = static_cast<float>(t0) + o;
    // Keeps the guess on the last tick before the ball goes out, as no later point can be played.
    if (outTick >= 0 && static_cast<float>(outTick) <= g) g = ReachMax(static_cast<float>(outTick - 1), 0);
    const std::int32_t k = SIM_floatToInt(g);
    if (k > kReachLastTick || k < 0 || tried[k]) break;
    tried[k] = true;
    float distance = 0, heading = 0;
    COORD3 at;
    REACH_forecastBearing(q.startPosition, k, &distance, &heading, &at);
    const float T = static_cast<float>(q.extraTicks) +
                    (q.fullModel ? REACH_timeToReach(q.facing, q.travelHeading, q.speed, q.rating, q.maxSpeed,
                                                     distance, heading)
                                 : ReachTurnTime(q, distance, heading));
    lastTick = g;
    lastPoint = at;
    if (T < g && T < best) {
      best = T;
      bestTick = g;
      bestPoint = at;
    }
    float e = g - T;
    // Arriving up to 2 ticks before the ball, or under 0.1 late, is close enough to stop.
    if (e > -0.1f && e < 2) break;
    // Small gaps are widened to 4 so that the guess moves by at least one tick. A guess of 40 with
    // a run of 20 gives a gap of 20 and moves back 5, to 35; no step exceeds 8.
    if (e >= 0 && e < 4) e = 4;
    if (e < 0 && e > -4) e = -4;
    o = ReachClamp(o - e / 4, o - 8, o + 8);
  }
  REACH_RESULT r;
  const bool inTime = bestTick >= 0;
  // If no guess could be met in time, the last one tried stands in as the starting point for the
  // refinement.
  r.tick = inTime ? bestTick : ReachMax(lastTick, 0);
  r.point = inTime ? bestPoint : lastPoint;
  r.crossesLine = !inTime && outTick >= 0 && r.tick >= static_cast<float>(outTick - 1);
  r.time = r.tick;
  REACH_refineIntercept(q, &r.time, &r.tick, &r.point, &r.crossesLine, &r.earliestTick);
  if (result) *result = r;

  Player* p = const_cast<Player*>(q.player);
  // Only a first-touch player who is not yet trapping and holds no claim files one here, so
  // repeated queries do not overwrite his claim. Results count from now, while claims need
  // absolute ticks, hence the added clock.
  if (p && Task(p) == TASK_FIRST_TOUCH && !trap_isTrapping(p) && !DRIBBLE_getOwnClaim(p, nullptr, nullptr)) {
    NEXTTOUCH_claim(p, SIM_now() + SIM_floatToInt(r.tick), r.point, r.crossesLine);
    NEXTTOUCH_noteRequest(p, SIM_now() + SIM_floatToInt(r.time));
  }
}

// Scans the forecast onward from the given tick for points that are low enough and reachable
// before the ball gets there. With mode 0 it takes the first, otherwise the one with the shortest
// run; mode 2 also prefers a later point within 30 ticks of it. If none fits, point keeps the
// caller's value.
void REACH_refineIntercept(const REACH_QUERY& q, float* time, float* tick, COORD3* point, std::uint8_t* crossesLine,
                           float* earliestTick) {
  *earliestTick = kReachNone;
  const BALL_STATE_DEF& ball = BALL_state();
  // A ball held in the hands has no flight to scan; the caller's values stay and earliestTick
  // reports none.
  if (ball.handHolder) return;
  const std::int32_t given = SIM_floatToInt(*tick);
  std::int32_t k = given;
  COORD3 at;
  std::uint32_t flags = 0;
  // Skips a high ball in steps of 10 ticks and then goes back one step, so the moment it drops
  // into reach is not missed. Starting at 20 and first low at 50, the fine scan begins at 40.
  if (ball.position.y > kReachHighBall || ball.nextApexHeight > kReachHighBall) {
    std::int32_t high = given;
    while (high <= kReachLastTick + 1 && ReachForecast(high, &at, &flags) && !(flags & kReachScanStop) &&
           at.y > kReachHeadHeight * q.heightScale)
      high += 10;
    k = high - 10 > given ? high - 10 : given;
  }
  float best = kReachNone, bestTick = -1, laterTick = -1;
  float bestTime = 0, laterTime = 0;
  COORD3 bestPoint{0, 0, 0}, laterPoint{0, 0, 0};
  bool evaluated = false;
  // Moves tick by tick until a point is low enough to be timed, then by 5.
  for (; k <= kReachLastTick + 1; k += evaluated ? 5 : 1) {
    if (!ReachForecast(k, &at, &flags)) break;
    if (flags & kReachScanStop) break;
    float limit = q.heightLimit;
    // Once the ball has bounced, the height limit is raised to at least 104 before scaling.
    if (BALL_getBounceCountAhead(k) > 0) limit = ReachMax(limit, kReachBouncedLimit);
    if (at.y > limit * q.heightScale) continue;
    evaluated = true;
    const float distance = MATH_distanceXZ(q.startPosition, at);
    const float T = ReachTurnTime(q, distance, LOCO_headingTo(q.startPosition, at)) + static_cast<float>(q.extraTicks);
    const float kt = static_cast<float>(k);
    // The ball passes before the player can arrive. That ends the scan once a good point is known,
    // otherwise a later one may still work.
    if (kt < T) {
      if (bestTick >= 0) break;
      continue;
    }
    if (*earliestTick == kReachNone) *earliestTick = kt;
    if (q.mode == 0) {
      best = T;
      bestTick = kt;
      bestTime = T;
      bestPoint = at;
      break;
    }
    if (T < best) {
      best = T;
      bestTick = kt;
      bestTime = T;
      bestPoint = at;
    } else if (q.mode == 2 && kt <= bestTick + kReachLaterWindow) {
      laterTick = kt;
      laterTime = T;
      laterPoint = at;
    } else if (bestTick >= 0) {
      break;
    }
  }
  if (k > kReachLastTick + 1) k = kReachLastTick + 1;
  if (laterTick >= 0) {
    *tick = laterTick;
    *time = laterTime;
    *point = laterPoint;
  } else if (bestTick >= 0) {
    *tick = bestTick;
    *time = bestTime;
    *point = bestPoint;
  } else {
    *tick = static_cast<float>(k);
  }
  // The arrival cannot be reported later than the ball itself. The branch below works out its time
  // afresh, without this cap.
  if (*time > *tick) *time = *tick;

  const std::int32_t L = REACH_outOfPlayTick();
  // A point beyond the line is pulled back to the last tick in play: with the ball out at 30 and a
  // choice of 34, tick 29 is used and distance, point and time are taken again from there.
  if (L > 0 && static_cast<float>(L) < *tick) {
    *crossesLine = 1;
    const std::int32_t last = L - 1 > 0 ? L - 1 : 0;
    *tick = static_cast<float>(last);
    float distance = 0, heading = 0;
    REACH_forecastBearing(q.startPosition, last, &distance, &heading, point);
    *time = ReachTurnTime(q, distance, heading) + static_cast<float>(q.extraTicks);
  }
}

// --- moving targets -------------------------------------------------------------------

void REACH_movingTargetPoint(const COORD3& P, const COORD3& V, const COORD3& from, float t, float* distance,
                             float* heading, COORD3* point) {
  // The target is assumed to keep its velocity for at most 45 ticks; beyond that the point stays
  // put. Its height does not change.
  if (t > kReachMovingTargetMax) t = kReachMovingTargetMax;
  const COORD3 at{P.x + t * V.x, P.y, P.z + t * V.z};
  if (distance) *distance = MATH_distanceXZ(from, at);
  if (heading) *heading = LOCO_headingTo(from, at);
  if (point) *point = at;
}

// Same guessing as REACH_interceptBall, but against a target in straight motion and starting from
// 0. If the run takes 20 ticks the next guess is 5; at 40 the step of 10 is cut to 8.
void REACH_interceptMovingTarget(const Player* p, const COORD3& P, const COORD3& V, float top, COORD3* point,
                                 float* time) {
  const COORD3 from = Pos(p);
  const float F = Facing(p), C = ActorTravel(p), v = ActorSpeed(p);
  const float rating = LOCO_getAcceleration(v, p);
  float t = 0, best = kReachNone, bestT = -1;
  COORD3 bestPoint = P, lastPoint = P;
  bool tried[kReachLastTick + 1] = {};
  for (int it = 0; it < kReachIterations; ++it) {
    const std::int32_t k = SIM_floatToInt(t);
    if (k > kReachLastTick || k < 0 || tried[k]) break;
    tried[k] = true;
    float distance = 0, heading = 0;
    REACH_movingTargetPoint(P, V, from, t, &distance, &heading, &lastPoint);
    const float T = REACH_timeToReach(F, C, v, rating, top, distance, heading);
    if (T < t && T < best) {
      best = T;
      bestT = t;
      bestPoint = lastPoint;
    }
    const float e = t - T;
    if (e > -0.1f && e < 2) break;
    t = ReachClamp(t + (T - t) / 4, t - 8, t + 8);
  }
  // The last guess is used when none was met in time or when it is no later than the best one.
  const bool useLast = bestT < 0 || t <= bestT;
  if (point) *point = useLast ? lastPoint : bestPoint;
  if (time) *time = useLast ? t : bestT;
}

// --- the query ------------------------------------------------------------------------

REACH_QUERY REACH_QUERY::Init(const Player* player, float maxSpeed, float heightLimit, std::int32_t mode,
                              bool fullModel, std::int32_t minTick) {
  REACH_QUERY q;
  q.maxSpeed = maxSpeed;
  q.heightLimit = heightLimit;
  q.mode = mode;
  q.fullModel = fullModel ? 1 : 0;
  q.minTick = minTick;
  q.player = player;
  // Without a player the position, headings, speed and ratings keep the defaults of the structure.
  if (player) {
    q.startPosition = Pos(player);
    q.facing = Facing(player);
    q.travelHeading = ActorTravel(player);
    q.speed = ActorSpeed(player);
    q.rating = ReachRating(player);
    q.heightScale = ReachHeightScale(player);
  }
  return q;
}

// Moves the start of the query n ticks ahead, and extraTicks then adds that wait to the computed
// times. The default prediction starts from the player and not from the query, so a second call
// replaces the first instead of adding to it.
void REACH_QUERY::Advance(std::int32_t n) {
  extraTicks = n;
  if (!player || !DRIBBLE_players()) return;
  DRIBBLE_players()->PredictMotion(player, static_cast<float>(n), &startPosition, &speed, &facing, &travelHeading);
}

// --- wrappers -------------------------------------------------------------------------

float REACH_timeAlongTravel(const Player* p, float D, float H, float top, bool noAllowance) {
  // The turn is measured from the travel heading, so the facing plays no part, unlike in
  // REACH_timeForPlayer.
  return REACH_timeWithTurn(MATH_absWrappedTurns(H - ActorTravel(p)), ActorSpeed(p), D, top, ReachRating(p),
                            noAllowance);
}

float PLAYER_estimateRunTime(const Player* p, float distance, float heading, float top, float noAllowance) {
  return REACH_timeAlongTravel(p, distance, heading, top, noAllowance != 0);
}

float REACH_timeForPlayer(const Player* p, float D, float H, float top) {
  return REACH_timeToReach(Facing(p), ActorTravel(p), ActorSpeed(p), ReachRating(p), top, D, H);
}

// Time to the target when a canned or group move has to finish first: the run starts from where
// the player is predicted to be at its end, and the wait is added.
float REACH_timeAfterAnimation(const Player* p, const COORD3& target, bool keepSpeed) {
  COORD3 start = Pos(p);
  float travel = ActorTravel(p), speed = ActorSpeed(p), remaining = 0;
  MOVERT::Actor* actor = ActorOf(p);
  MOVERT::SequenceInstance* inst = actor && actor->CurrentInstance() ? actor->CurrentInstance().get() : nullptr;
  if (inst && (inst->GetSequenceKind() == MOVERT::kKindCanned || inst->GetSequenceKind() == MOVERT::kKindMoveGroup)) {
    const MOVERT::Sequence* s = inst->GetSequence();
    const float left = inst->GetRemainingTime();
    // An endless or negative remaining time counts as no wait, as does a canned sequence of
    // category 16 below.
    remaining = left >= MOVERT::kNeverEnds || left < 0 ? 0 : left;
    if (inst->GetSequenceKind() == MOVERT::kKindCanned && s && s->category == 16) remaining = 0;
    if (remaining > 0 && DRIBBLE_players()) {
      float facing = 0;
      DRIBBLE_players()->PredictMotion(p, remaining, &start, &speed, &facing, &travel);
    }
  }
  // Keeping the speed caps the run at the speed predicted for its start, but at no less than 6, so
  // a slow player still gets a usable top speed.
  const float top = keepSpeed ? ReachMax(speed, 6) : PLAYER_getMaxSpeed(p);
  const float D = MATH_distanceXZ(start, target);
  return remaining + REACH_timeWithTurn(MATH_absWrappedTurns(travel - LOCO_headingTo(start, target)), speed, D, top,
                                        ReachRating(p), false);
}

// Both bones must be below 24 in the second coordinate, so one raised foot gives false. A player
// without an actor counts as having his feet down.
bool REACH_areFeetDown(const Player* p) {
  MOVERT::Actor* actor = ActorOf(p);
  if (!actor) return true;
  const float origin[3] = {0, 0, 0};
  float left[3] = {0, 0, 0}, right[3] = {0, 0, 0};
  actor->QueryBones(20, origin, left, nullptr);
  actor->QueryBones(24, origin, right, nullptr);
  return left[1] < 24 && right[1] < 24;
}
