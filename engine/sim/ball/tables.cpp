// The trajectory tables: the pass-speed, curl and lift tables flown once per
// match with the per-tick rules, and their lookups.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballnet.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Precomputes how a ball's path develops tick by tick, so that later questions about a pass or
// shot cost a lookup instead of a flight. Each builder flies a sample ball from the origin with
// the drag, curl or lift constants of the ball state's physics and stores a ratio for each tick.
// The lookups read the one shared table set, so the build must run after the physics constants are
// set and before the first lookup. Pass speed and curl share one tick range; lift has its own.
BALL_TRAJECTORY_TABLES tables;

constexpr float kLinearCurl = -0.0152587890625f;  // -1000 / 65536
constexpr float kSquareCurl = 0.3f;

const BallPhysics& P() { return BALL_state().physics; }

// Flies a ball at horizontal speed s0 with constant back spin b and stores its elevation from the
// start, in turns per unit of spin. b is a divisor and must not be zero. The tiny starting rise
// gives the lift term, a product of both speeds, something to act on.
void BuildLift(float* out, float s0, float b) {
  const BallPhysics& p = P();
  float c = p.airResistanceXZ, a = p.airResistanceY;
  float s = s0, u = 0.0001f, H = 0, V = 0;
  out[0] = 0;
  for (int i = 1; i < kLiftTicks; ++i) {
    H += s;
    V += u;
    float s1 = s - c * s * MATH_abs(s);
    float u1 = u - a * u * MATH_abs(u);
    // Lift acts on the speeds left after drag, and the rise then uses the already changed s2;
    // swapping these steps would change every later entry.
    float s2 = s1 - b * p.airLift * s1 * u1;
    float u2 = u1 + b * p.airLift * u1 * MATH_abs(s2);
    float ratio = MATH_atan2Turns(V, H) / b;
    out[i] = ratio <= 1 ? ratio : 0;
    s = s2;
    u = u2;
  }
}
}  // namespace

BALL_TRAJECTORY_TABLES& ball_tables() { return tables; }
const BALL_TRAJECTORY_TABLES& BALL_tables() { return tables; }

// Entry i is launch speed over distance covered in i ticks, scaled to 65535. Linear drag scales
// every distance with the launch speed, so the sample speed of 100 cancels out. With c = 0.01, two
// ticks cover 100 + 99 = 199 and the entry is about 32932.
void BALL_buildPassSpeedTable() {
  float c = P().airResistanceXZ;
  tables.passSpeedTable[0] = 65535;
  float speed = 100, D = 0;
  for (int i = 1; i < kTrajectoryTicks; ++i) {
    D += speed;
    float ratio = 100 / D;
    tables.passSpeedTable[i] = ratio > 1 ? 65535 : std::uint16_t(SIM_floatToInt(6553500.0f / D));
    speed -= speed * c;
  }
}

void BALL_buildCurlTable() {
  const BallPhysics& p = P();
  float c = p.airResistanceXZ;
  float* t = tables.curlTable;
  t[0] = 0;
  float sx = 0, sz = 0;
  if (p.useSquareResistance) {
    float vx = 0, vz = 30, k = kSquareCurl;
    for (int i = 1; i < kTrajectoryTicks; ++i) {
      sx += vx;
      sz += vz;
      vx -= c * vx * MATH_abs(vx);
      vz -= c * vz * MATH_abs(vz);
      if (k != 0) {
        vx += p.curlConstant * k * vz;
        vz -= p.curlConstant * k * vx;
        k *= p.curlDecay;
      }
      // Here the entry is the plain ratio of heading to starting curl, while the linear branch
      // stores it times 65536; a reader must allow for the drag model in use.
      t[i] = MATH_atan2Turns(sx, sz) / kSquareCurl;
    }
    return;
  }
  float vx = 0, vz = 4, k = kLinearCurl;
  for (int i = 1; i < kTrajectoryTicks; ++i) {
    sx += vx;
    sz += vz;
    // The heading is sampled before this tick's curl, so entry 1 is 0. A ratio of 0.25 is stored
    // as 16384, one of -0.25 as 49152.
    float r = MATH_atan2Turns(sx, sz) / kLinearCurl;
    // The value is kept as a 16-bit unsigned number: the integer part, of
    // which only the low 16 bits survive (a negative turn wraps), so the
    // conversion is defined for every value.
    t[i] = r > 1 ? 65535.0f : float(std::uint16_t(std::uint32_t(SIM_floatToInt(r * 65536)) & 0xffffu));
    vx -= vx * c;
    vz -= vz * c;
    if (k != 0) {
      vx += p.curlConstant * k * vz;
      vz -= p.curlConstant * k * vx;
      k *= p.curlDecay;
    }
  }
}

void BALL_buildLiftTables() {
  BuildLift(tables.liftTableUp, 2000, 0.5f);
  BuildLift(tables.liftTableDown, 30, 3.0f);
}

void BALL_calculateTables() {
  BALL_computeNetBounds();
  BALL_buildPassSpeedTable();
  BALL_buildCurlTable();
  BALL_buildLiftTables();
  BALL_buildPrettyPassTable();
}

float BALL_curlTableAt(int n) {
  if (n < 0) n = 0;
  if (n >= kTrajectoryTicks) n = kTrajectoryTicks - 1;
  return tables.curlTable[n];
}

// Inverts the pass-speed table: finds a tick at which launch speed v has covered about distance d.
// The table assumes linear drag, so square resistance takes another route.
int BALL_ticksForSpeed(float d, float v) {
  if (P().useSquareResistance) return SIM_floatToInt(BALL_squareArrivalSpeed(d, v));
  const std::uint16_t* t = tables.passSpeedTable;
  float qf = v * 65536 / d;
  // A quotient beyond the int range (no distance) is too fast for any tick;
  // one with no value (nothing to cover at no speed) too slow.
  if (qf != qf) return kTrajectoryTicks - 1;
  if (qf >= 2147483648.0f) return 1;
  int q = SIM_floatToInt(qf);
  // v equal to d gives 65536, just above the first entry of 65535, so the ball arrives at tick 1.
  if (q > t[1]) return 1;
  if (q < t[kTrajectoryTicks - 1]) return kTrajectoryTicks - 1;
  // Entries fall as ticks rise, so an entry that is too large moves the search to later ticks. An
  // exact match is rare, hence the closest entry probed is remembered.
  int lo = 1, hi = kTrajectoryTicks - 1, best = kTrajectoryTicks - 1, bestDiff = 0x7fffffff;
  while (hi - lo > 0) {
    int mid = lo + (hi - lo) / 2;
    int diff = int(t[mid]) - q;
    int ad = diff < 0 ? -diff : diff;
    if (ad < bestDiff) {
      bestDiff = ad;
      best = mid;
    }
    if (diff > 0)
      lo = mid + 1;
    else if (diff < 0)
      hi = mid - 1;
    else
      break;
  }
  return best;
}

// Turns the launch direction against the elevation that back spin will add by tick n, keeping the
// total speed. With b = 0.5 and an entry of 0.02 the angle drops by 0.01 turns. Angle and length
// are both taken before either speed is overwritten.
void BALL_applyBackSpinElevation(int n, float* speed, float* u, float b) {
  const float* L = b >= 0 ? tables.liftTableUp : tables.liftTableDown;
  if (n < 0) n = 0;
  if (n > kLiftTicks - 1) n = kLiftTicks - 1;
  float theta = MATH_wrapTurns(MATH_atan2Turns(*u, *speed));
  theta -= b * L[n];
  float m = MATH_sqrt(*speed * *speed + *u * *u);
  float s, c;
  MATH_sinCosTurns(theta, &s, &c);
  *u = m * s;
  *speed = m * c;
}
