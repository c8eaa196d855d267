// Passes meant to touch the ground first: the one-bounce pass (a search for
// the vertical speed whose bounce meets the target tick), the bouncing lob
// built segment by segment, and the arrival-in-time choice between them.
#include <cmath>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/players/simfloat.h"

namespace {
constexpr float kBounceSpinEpsilon = 0.000001f;
// Half-width of the band used twice: on the arrival height against the target's height, and on the
// summed distance against the target's distance.
constexpr float kArrivalBand = 8;

bool AfterBounce(float h0, float h1, float u, float vx, float vz, bool rising, int* ticks) {
  float later, earlier;
  if (!BALL_timesAtHeight(h0, 0, u, &later, &earlier)) return false;
  float t1 = later;
  float u1 = BALL_verticalSpeedAtTime(u, std::floor(t1));
  float y = 0;
  BALL_bounceVertical(&y, &u1);
  // The horizontal speed enters the answer only through this one step; both flight times are
  // solved from vertical speed alone.
  BALL_airStepVertical(&u1, vx, vz, 1);
  float later2, earlier2;
  if (!BALL_timesAtHeight(0, h1, u1, &later2, &earlier2)) return false;
  // The second flight passes h1 twice, so the caller chooses between the way up and the way down.
  float t2 = rising ? earlier2 : later2;
  *ticks = SIM_floatToInt(std::ceil(t1)) + SIM_floatToInt(std::ceil(t2));
  return true;
}

// Fixes all but the vertical speed, so the search below deals with a function of one variable.
struct MemberTime {
  bool rising;
  float h0, h1, vx, vz;
  bool operator()(float v, int* ticks) const { return AfterBounce(h0, h1, v, vx, vz, rising, ticks); }
};
}  // namespace

bool BALL_timeToDescendAfterBounce(float h0, float h1, float u, float vx, float vz, int* ticks) {
  return AfterBounce(h0, h1, u, vx, vz, false, ticks);
}

bool BALL_timeToRiseAfterBounce(float h0, float h1, float u, float vx, float vz, int* ticks) {
  return AfterBounce(h0, h1, u, vx, vz, true, ticks);
}

// Finds a start speed whose time is on the near side of T, widens until a second one is on the far
// side, then bisects. A failed evaluation at the far end or a midpoint ends the search, and vy is
// written only on success.
bool BALL_searchBounceSpeed(BounceMember member, float h0, float h1, int T, float vx, float vz, float* vy) {
  bool rising = member == BounceMember::RisingUp || member == BounceMember::RisingDown;
  bool downward = member == BounceMember::DescendingDown || member == BounceMember::RisingDown;
  // The rising-downward member brackets the other way: its time falls as
  // the kick gets harder.
  bool reversed = member == BounceMember::RisingDown;
  if (rising && h0 < 0.01f) return false;
  MemberTime F{rising, h0, h1, vx, vz};
  float probe = downward ? -1.0f : 1.0f;
  int t = 0;
  float lo = 0;
  if (!F(lo, &t)) {
    if (h0 > h1) return false;
    lo = probe;
    if (F(lo, &t)) {
      int halvings = 0;
      // Halves until the solve fails; the doubling loop below then steps back to the smallest
      // speed that still solves. If 1 and 0.5 solve and 0.25 does not, lo ends at 0.5.
      while (F(lo, &t)) {
        lo *= 0.5f;
        if (++halvings > 13) return false;
      }
    }
    int doublings = 0;
    while (!F(lo, &t)) {
      lo *= 2;
      if (++doublings > 13) return false;
    }
  }
  if (!reversed && t > T) return false;
  if (reversed && !(t > T)) return false;
  float hi = lo + probe;
  int th = 0;
  if (!F(hi, &th)) return false;
  int doublings = 0;
  // Moving lo up with hi keeps the bracket tight: from 0 and 1 it goes to 1 and 2, then 2 and 4.
  while (reversed ? th > T : th < T) {
    lo = hi;
    hi *= 2;
    if (++doublings > 14 || !F(hi, &th)) return false;
  }
  // A time equal to T moves hi in both directions, so hi always holds a speed that has reached T.
  // Fifteen halvings shrink a bracket of width 8 to about 0.00024.
  for (int i = 0; i < 15; ++i) {
    float mid = (lo + hi) / 2;
    int tm = 0;
    if (!F(mid, &tm)) return false;
    if (!reversed) {
      if (tm >= T)
        hi = mid;
      else
        lo = mid;
    } else {
      if (tm > T)
        lo = mid;
      else
        hi = mid;
    }
  }
  *vy = (lo + hi) / 2;
  return true;
}

bool BALL_solveBouncePass(const COORD3& from, const COORD3& to, int n, COORD3* out) {
  BALL_STATE_DEF& b = BALL_state();
  float dx = to.x - from.x, dz = to.z - from.z;
  float h = MATH_atan2Turns(dx, dz);
  float d = MATH_sqrt(dx * dx + dz * dz);
  float s = BALL_squareSpeedForDistance(d, float(n));
  float sn, cs;
  MATH_sinCosTurns(h, &sn, &cs);
  float vx = s * sn, vz = s * cs;
  // The order is a preference: meeting the target on the way down is tried before the way up, and
  // an upward kick before a downward one.
  const BounceMember order[] = {BounceMember::DescendingUp, BounceMember::DescendingDown, BounceMember::RisingUp,
                                BounceMember::RisingDown};
  float vy = 0;
  bool found = false;
  for (BounceMember m : order)
    if (BALL_searchBounceSpeed(m, from.y, to.y, n, vx, vz, &vy)) {
      found = true;
      break;
    }
  if (!found) return false;
  *out = {vx, vy, vz};
  // Success also changes the ball's state: the redirect carries the target, the tick and a serial
  // one past the current motion's.
  b.redirect = BallRedirect{to, n, 1, b.motionSerial + 1};
  return true;
}

// Follows the flight in one dimension, carrying speed and curl from each bounce into the next
// segment. It fills in each segment's curl, which the lob solver needs for its heading.
float BALL_distanceThroughBounces(float s, float curl, BouncePlanSegment* plan, int count, float* arrivalSpeed) {
  float total = 0;
  for (int i = 0; i < count; ++i) {
    BouncePlanSegment& seg = plan[i];
    seg.distance = BALL_squareDistanceAtTime(s, float(seg.ticks));
    total += seg.distance;
    s = BALL_squareSpeedAtTime(s, float(seg.ticks));
    // Taken before the bounce, so the final value is the speed at the end of the last segment.
    if (arrivalSpeed) *arrivalSpeed = s;
    seg.curl = curl;
    float vx = s, vz = 0, back = 0;
    BALL_bounceHorizontal(&vx, &vz, seg.landingSpeed, &back, &curl, 1);
    s = vx;
    seg.curlAfter = curl;
  }
  return total;
}

// The vertical speed alone fixes the landings, so the segments are laid out first and the
// horizontal speed is then fitted to them. A false return can still leave a launch in out.
bool BALL_solveBouncingLob(const COORD3& from, const COORD3& to, bool heightCheck, int N, float curl, float u,
                           COORD3* out, float* arrivalHeight, int* bounces, float* arrivalSpeed) {
  *arrivalHeight = 0;
  *bounces = 0;
  BouncePlanSegment plan[kBouncePlanMax] = {};
  int count = 0;
  float y = from.y, v = u;
  int S = 0;
  for (;;) {
    if (count >= kBouncePlanMax - 1) return false;
    float later, earlier;
    // A segment whose landing cannot be solved leaves no plan to follow.
    if (!BALL_timesAtHeight(y, 0, v, &later, &earlier)) return false;
    BouncePlanSegment& seg = plan[count++];
    seg.ticks = SIM_floatToInt(later);
    S += seg.ticks;
    seg.landingSpeed = BALL_verticalSpeedAtTime(v, later);
    seg.endTick = S;
    float bounced = seg.landingSpeed, ground = 0;
    BALL_bounceVertical(&ground, &bounced);
    seg.bounceSpeed = bounced;
    // This segment lands after N, so it is cut short: 15 ticks starting at tick 40 with N = 50
    // overshoot by 5 and keep 10. Landing exactly on N instead counts as a bounce and leaves the
    // arrival height at 0.
    if (S > N) {
      seg.endTick = N;
      seg.ticks = SIM_floatToInt(later - float(S - N));
      *arrivalHeight = BALL_heightAtTime(y, v, float(seg.ticks));
      break;
    }
    ++*bounces;
    y = 0;
    v = seg.bounceSpeed;
    if (S == N) break;
  }
  if (*bounces == 0) return false;
  if (heightCheck && !(to.y - kArrivalBand <= *arrivalHeight && *arrivalHeight <= to.y + kArrivalBand)) return false;
  float dx = to.x - from.x, dz = to.z - from.z;
  float D = MATH_sqrt(dx * dx + dz * dz);
  float lo = 0, hi = D, s = 0, m = 0;
  bool ok = false;
  for (int i = 0; i < 8; ++i) {
    // X is a guess at the first segment's length. Later segments only add to it, so D bounds it
    // from above.
    float X = (lo + hi) / 2;
    s = BALL_squareSpeedForDistance(X, float(plan[0].endTick));
    float total = BALL_distanceThroughBounces(s, curl, plan, count, &m);
    if (D - kArrivalBand < total && total < D + kArrivalBand) {
      ok = true;
      break;
    }
    if (total < D)
      lo = X;
    else if (total > D)
      hi = X;
  }
  float h = MATH_atan2Turns(dx, dz);
  if (h > 1)
    h -= 1;
  else if (h < 0)
    h += 1;
  // Turns the launch against the swerve of each segment, using the curls left by the last distance
  // trial. A curl of 0.5 with a table value of 0.02 shifts the heading by 0.01 turn.
  for (int i = 0; i < count; ++i)
    if (plan[i].curl > kBounceSpinEpsilon || plan[i].curl < -kBounceSpinEpsilon) h -= plan[i].curl * BALL_curlTableAt(plan[i].ticks);
  float sn, cs;
  MATH_sinCosTurns(h, &sn, &cs);
  *out = {s * sn, u, s * cs};
  if (arrivalSpeed) *arrivalSpeed = m;
  return ok;
}

bool BALL_bouncingLobByApex(const COORD3& from, const COORD3& to, bool heightCheck, int N, float curl, float h,
                            COORD3* out, float* arrivalHeight, int* bounces) {
  if (h < from.y) h = from.y;
  float t = BALL_riseTimeToApex(from.y, h);
  float u = BALL_riseSpeedForApexTime(t);
  float arrival;
  return BALL_solveBouncingLob(from, to, heightCheck, N, curl, u, out, arrivalHeight, bounces, &arrival);
}

// Tries the lowest apex first, in steps of 3.2 above the higher end: for heights 2 and 10 the
// tries run from 13.2 to 42.
bool BALL_searchBouncingLob(const COORD3& from, const COORD3& to, int N, float curl, COORD3* out) {
  float a = from.y > to.y ? from.y : to.y;
  for (int i = 0; i < 10; ++i) {
    a += 3.2f;
    float height;
    int bounces;
    if (BALL_bouncingLobByApex(from, to, true, N, curl, a, out, &height, &bounces)) return true;
  }
  return false;
}

// On false, out still holds a launch: the lob whose arrival speed came closest to c, or the direct
// aim if no lob was solved.
bool BALL_solveArrivalInTime(const COORD3& from, const COORD3& to, int n, float curl, float c, float dmax, float e,
                             COORD3* out) {
  COORD3 v;
  BALL_solveAim(from, to, curl, 0, n, &v);
  *out = v;
  float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
  if (MATH_abs(ground - c) <= dmax && v.y <= e) return true;
  float best = -1;
  for (int i = 0; i < 10; ++i) {
    // With e = 5 the tries run from 0.1 to 4.6, flattest first.
    float u = 0.1f + float(i) * e / 10;
    COORD3 lob;
    float height, m = 0;
    int bounces;
    if (!BALL_solveBouncingLob(from, to, false, n, curl, u, &lob, &height, &bounces, &m)) continue;
    float miss = MATH_abs(m - c);
    // An arrival slower than c is accepted however large the miss; only a faster one must be
    // within dmax.
    if (miss <= dmax || m <= c) {
      *out = lob;
      return true;
    }
    if (best < 0 || miss < best) {
      best = miss;
      *out = lob;
    }
  }
  return false;
}
