// The pretty pass: a table of reference launches flown through the real
// forecast (the vertical speed that stops bouncing at each tick and the
// distance covered by then) and the solver that scales it to a pass.
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Precomputes how far a ball of fixed horizontal speed travels until its bouncing dies out, for a
// range of vertical speeds, and uses that to shape passes. The table is built by flying launches
// through the real ball's own forecast and is indexed by flight ticks. The solver then scales the
// horizontal speed to the wanted distance, and a search answers the reverse question of how many
// ticks suit a given speed. The table must be built before either of them is used.
constexpr float kReferenceSpeed = 28;
constexpr float kNoFacing = -999.9f;
constexpr float kStopEnergy = 0.5f;
constexpr float kDefaultIncrement = 0.4f;
constexpr int kItems = kPrettyPassRecords - 1;

// One reference launch, tick by tick, so that the working vertical speed
// after each entry is at hand.
struct ReferenceFlight {
  float vy[kForecastEntries];
  int length;
};

// Works on the shared ball: it is moved to the origin and its forecast replaced, so whatever it
// was doing is lost. The helpers below read that forecast, so their answers hold only until the
// next launch.
void Fly(float vy, float curl, float backSpin, ReferenceFlight* flight) {
  BALL_STATE_DEF& b = BALL_state();
  BALL_placeAt({0, 0, 0}, false);
  BALL_forecastInitiateMotion(&b.forecast, kReferenceSpeed, vy, 0, curl, backSpin, 1, kNoFacing);
  BALL_FORECAST_DEF& fc = b.forecast;
  flight->length = 0;
  // The first entry comes from the launch itself, and each successful step adds one more until the
  // buffer is full.
  if (fc.length >= 1) flight->vy[flight->length++] = fc.velocity.y;
  while (fc.length < kForecastEntries && BALL_forecastStep(&fc, 1) == 1) flight->vy[flight->length++] = fc.velocity.y;
}

int StopTick(const ReferenceFlight& flight, int mode, int index) {
  const BALL_FORECAST_DEF& fc = BALL_state().forecast;
  float g = BALL_state().physics.gravity;
  if (mode == 0) {
    for (int i = 1; i < flight.length && i < kForecastEntries; ++i) {
      // With negative gravity the second term adds the share of height, giving the squared
      // vertical speed the ball would have at y = 0. On the ground a speed of 0.7 gives 0.49 and
      // counts as stopped, 0.8 gives 0.64 and does not.
      float v = flight.vy[i];
      if (v * v - 2 * g * fc.entries[i].y < kStopEnergy) return i;
    }
    // A flight that never gets that calm is measured by its apex number index instead, or -1 if it
    // has too few.
    mode = 1;
  }
  if (mode == 1) return index >= 0 && index < fc.apexCount ? fc.apexTicks[index] : -1;
  return -1;
}

// The x of the last reference launch at forecast tick t, when computed.
bool XAt(int t, float* x) {
  const BALL_FORECAST_DEF& fc = BALL_state().forecast;
  // On failure *x stays untouched, so callers must test the result.
  if (t < 0 || t >= kForecastEntries || t >= fc.length) return false;
  *x = fc.entries[t].x;
  return true;
}

float ReadSetting(const char* key, float def) { return Settings::Instance().GetFloatOr(key, def); }
}  // namespace

int BALL_prettyPassStopTick(float vy, float curl, float backSpin, int mode, int index) {
  ReferenceFlight flight;
  Fly(vy, curl, backSpin, &flight);
  return StopTick(flight, mode, index);
}

void BALL_buildPrettyPassTable() {
  PrettyPassRecord* table = ball_tables().prettyPassTable;
  // Stays on for every launch of the build and is switched off at the end, so an early return
  // added between would leave it on.
  ball_setSimplifiedForecast(true);
  float lo = ReadSetting("PRETTY_PASS_MIN_Y_VELOCITY", 0.25f);
  float hi = ReadSetting("PRETTY_PASS_MAX_Y_VELOCITY", 3.6f);
  float inc = ReadSetting("PRETTY_PASS_INC_Y_VELOCITY", kDefaultIncrement);
  // A step that does not advance the sweep would never end it.
  if (!(inc > 0) || !ball_isFinite(inc)) {
    PRINT_printf(PRINT_GENERAL, "PRETTY_PASS_INC_Y_VELOCITY %g refused; the step is %g\n", double(inc),
                 double(kDefaultIncrement));
    inc = kDefaultIncrement;
  }
  for (int r = 0; r < kPrettyPassRecords; ++r) table[r] = PrettyPassRecord{-1, 0, 0, {0, 0}};
  float previousX[kForecastEntries] = {};
  int last = 0;
  ReferenceFlight flight;
  for (int step = 0;; ++step) {
    // Computed from the step number, so rounding errors do not pile up. The defaults give 0.25,
    // 0.65, 1.05 and so on up to 3.45; 3.85 exceeds 3.6 and ends the sweep.
    float vy = lo + float(step) * inc;
    if (!(vy <= hi)) break;
    Fly(vy, 0, 0, &flight);
    int T = StopTick(flight, 0, 7);
    if (T > kItems) break;
    float x;
    // Accepts only launches that stop later than the last recorded one and have come at least as
    // far by that tick. This also drops a stop tick of -1.
    if (T > last && XAt(T, &x) && x >= previousX[T]) {
      table[T + 1] = PrettyPassRecord{T, vy, x, {0, 0}};
      for (int t = 0; t < kForecastEntries; ++t)
        if (!XAt(t, &previousX[t])) previousX[t] = 0;
      last = T;
    }
  }
  // Every run of empty items after a recorded one takes that launch's
  // distance at each of its ticks.
  int item = 0;
  while (item < kItems && table[item + 1].tick < 0) ++item;
  while (item < kItems) {
    // If ticks 20 and 26 were recorded, items 21 to 25 repeat the launch of 20 with its distance
    // at each of those ticks. Items before the first record stay empty.
    const PrettyPassRecord recorded = table[item + 1];
    int end = item + 1;
    while (end < kItems && table[end + 1].tick < 0) ++end;
    if (end > item + 1) {
      // Flown again because later launches have overwritten the forecast.
      Fly(recorded.verticalSpeed, 0, 0, &flight);
      for (int i = item + 1; i < end; ++i) {
        float x;
        if (XAt(i, &x)) table[i + 1] = PrettyPassRecord{i, recorded.verticalSpeed, x, {0, 0}};
      }
    }
    item = end;
  }
  ball_setSimplifiedForecast(false);
}

void BALL_solvePrettyPass(const COORD3& from, const COORD3& to, int n, float curl, bool groundAllowed, COORD3* out) {
  (void)curl;
  const BALL_STATE_DEF& b = BALL_state();
  float dx = to.x - from.x, dz = to.z - from.z;
  float D = MATH_sqrt(dx * dx + dz * dz);
  // Fewer than 15 ticks always means a ground pass; a distance under 576 does so only if the
  // caller allows it.
  if ((groundAllowed && D < 576) || n < 15) {
    BALL_solveGroundPassFromBall(to, n, 0, out);
    return;
  }
  if (n >= kPrettyPassRecords) n = kPrettyPassRecords - 1;
  const PrettyPassRecord& R = BALL_tables().prettyPassTable[n];
  float h = MATH_atan2Turns(dx, dz);
  // From the seventh change in a row on, each adds 1/360 of a turn to the heading: a count of 8
  // turns the pass by 2/360.
  if (b.ownHalfPossessionCount > 6) h += float(b.ownHalfPossessionCount - 6) / 360;
  // If the record covers 560 at speed 28, a pass of 1120 needs 56. An empty record has distance 0
  // and falls back to 10 instead of dividing by it.
  float s = R.distance == 0 ? 10 : D / (R.distance / kReferenceSpeed);
  float most = 2 * b.physics.maxVelocityXZ;
  if (s > most) s = most;
  float sn, cs;
  MATH_sinCosTurns(h, &sn, &cs);
  *out = {s * sn, R.verticalSpeed, s * cs};
}

// Bisects for the tick count whose required speed is nearest to v, which relies on distances
// growing with the ticks.
int BALL_prettyPassTicksForSpeed(float d, float v) {
  const PrettyPassRecord* R = BALL_tables().prettyPassTable;
  int lo = 1, hi = kTrajectoryTicks - 1, best = kTrajectoryTicks - 1;
  float bestError = 1000000;
  for (int step = 0; step < 10 && lo <= hi; ++step) {
    int mid = lo + (hi - lo) / 2;
    float g = d / (R[mid].distance / kReferenceSpeed) - v;
    if (MATH_abs(g) < MATH_abs(bestError)) {
      bestError = g;
      best = mid;
    }
    // Too fast a requirement means the flight needs more ticks. With d = 560 and a record of 280
    // it is 56; against v = 50 the error is 6 and the search moves up. Errors within 0.5 are good
    // enough to stop.
    if (g > 0.5f)
      lo = mid + 1;
    else if (g < -0.5f)
      hi = mid - 1;
    else
      break;
  }
  return best;
}
