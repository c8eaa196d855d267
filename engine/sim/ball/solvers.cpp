// The solver constants, the Lambert W tables and the closed-form solvers.
#include <cmath>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Filled by BALL_computeSolverConstants. The quadratic-drag fields are written only while the
// square setting is on, and the solvers read that setting live, so a change of setting needs a
// rebuild before the next solve.
BALL_SOLVER_CONSTANTS sc;
// Entry j of both tables holds W at x = -(j + 513) / (1024 e): j = 0 lies about halfway to the
// branch point, j = 511 on it.
float w0Table[kLambertTableSize];
float wm1Table[kLambertTableSize];
bool tablesBuilt = false;

constexpr float kE = 2.7182817f;

// Halley's iteration on w·e^w = x, in double precision.
double LambertW(double x, double w) {
  for (int i = 0; i < 100; ++i) {
    double ew = MATH_exp(w);
    double f = w * ew - x;
    double wp1 = w + 1;
    // At w = -1 the step would divide by zero. Entry 511 arrives here: kE is rounded down, so its
    // x is a hair below -1/e, and the clamp in BuildTables gives p = 0 and a start of exactly -1.
    if (wp1 == 0) break;
    double step = f / (ew * wp1 - (w + 2) * f / (2 * wp1));
    w -= step;
    if (std::fabs(step) <= 1e-16 * (1 + std::fabs(w))) break;
  }
  return w;
}

void BuildTables() {
  for (int j = 0; j < kLambertTableSize; ++j) {
    double x = -double(j + 513) / (1024.0 * double(kE));
    // Starting points on each side of the branch point -1/e, where both
    // branches meet at -1: the series in p = sqrt(2 (e x + 1)).
    double p = std::sqrt(std::fmax(0.0, 2.0 * (MATH_exp(1.0) * x + 1.0)));
    w0Table[j] = float(LambertW(x, -1 + p - p * p / 3));
    wm1Table[j] = float(LambertW(x, -1 - p - p * p / 3));
  }
  tablesBuilt = true;
}

bool UseSquare() { return BALL_state().physics.useSquareResistance != 0; }
bool UseSliding() { return BALL_state().physics.useSlidingFriction != 0; }
bool Finite(float x) { return std::isfinite(x); }

// Table position of a Lambert argument: integer part and fraction of u.
void TablePosition(float x, int* i, float* f) {
  // u runs from 0 at x = 0 to 1024 at -1/e. For example x = -0.505/e gives u = 517.12, so i = 517,
  // f = 0.12 and, less the callers' 513, table entry 4.
  float u = -x * kE * 1024;
  *i = SIM_floatToInt(u);
  *f = u - float(*i);
}
}  // namespace

const BALL_SOLVER_CONSTANTS& BALL_solverConstants() { return sc; }
const float* BALL_lambertW0Table() {
  if (!tablesBuilt) BuildTables();
  return w0Table;
}
const float* BALL_lambertWm1Table() {
  if (!tablesBuilt) BuildTables();
  return wm1Table;
}

// In the linear models a and C are the shares of vertical and rolling speed lost per tick, k and R
// the shares kept. The logarithms and quotients need a and C strictly between 0 and 1, and the
// square root needs g negative. V = g / a is the speed that v (1 - a) + g leaves unchanged.
void BALL_computeSolverConstants(float a, float c, float g, float C, float curlConstant, float mus, float mur,
                                 float gamma, float r) {
  if (!tablesBuilt) BuildTables();
  double A = a, Gd = g;
  double k = 1 - A, L = MATH_log(k), E = MATH_exp(L / A);
  sc.a = a;
  sc.g = g;
  sc.k = float(k);
  sc.L = float(L);
  sc.V = float(Gd / A);
  sc.invA = float(1 / A);
  sc.gOverA2 = float(Gd / (A * A));
  sc.aOverG = float(A / Gd);
  sc.invL = float(1 / L);
  sc.invG = float(1 / Gd);
  sc.E = float(E);
  sc.ELOverA = float(E * L / A);
  sc.minusELOverG = float(-E * L / Gd);
  sc.minusLAOverG = float(-L * A / Gd);
  if (UseSquare()) {
    sc.aq = a;
    sc.cq = c;
    sc.G = -g;
    sc.w = float(std::sqrt(-A * Gd));
    sc.lnAG = float(MATH_log(-A * Gd));
    sc.g2 = float(Gd * Gd);
    sc.curlConstant = curlConstant;
  }
  double R = 1 - double(C);
  sc.C = C;
  sc.invC = float(1 / double(C));
  sc.lnR = float(MATH_log(R));
  sc.invLnR = float(1 / MATH_log(R));
  sc.mus = mus;
  sc.mur = mur;
  sc.r = r;
  // Under sliding friction lnR holds no logarithm but the friction term BALL_rollSpeedForDistance
  // reads as K. This has to follow the assignment above; invLnR stays the reciprocal of the
  // logarithm.
  if (UseSliding()) sc.lnR = float(double(mus) + 10.0 * mus * gamma / r);
}

void ball_rebuildSolverConstants() {
  const BALL_STATE_DEF& b = BALL_state();
  const BallPhysics& p = b.physics;
  BALL_computeSolverConstants(p.airResistanceY, p.airResistanceXZ, p.gravity, 1 - p.rollingCoeff, p.curlConstant,
                              p.skiddingFriction, p.rollingFriction, p.frictionTopSpinGen,
                              b.radius != 0 ? b.radius : kBallRadius);
}

bool BALL_lambertWLower(float x, float* w) {
  if (!(x <= 0)) return false;
  const float* t = BALL_lambertWm1Table();
  int i;
  float f;
  TablePosition(x, &i, &f);
  int j = i - 513;
  // Interpolation reads entry j + 1, so the last usable j is 510. x = -0.3/e gives i = 307 and j =
  // -206 and fails, leaving *w as it was.
  if (j < 0 || j + 1 > 511) return false;
  *w = (1 - f) * t[j] + f * t[j + 1];
  return true;
}

// Unlike BALL_lambertWLower this forgives one step past either end: j = -1 and j = 511 collapse to
// the end entry and succeed. Further out it returns false yet writes the end values; a positive or
// NaN x returns before writing.
bool BALL_lambertWBoth(float x, float* w0, float* wm1) {
  if (!(x <= 0)) return false;
  const float* t0 = BALL_lambertW0Table();
  const float* t1 = BALL_lambertWm1Table();
  int i;
  float f;
  TablePosition(x, &i, &f);
  int j = i - 513, j2 = j + 1;
  bool ok = true;
  if (j2 > 511) {
    j2 = 511;
    if (j > 511) {
      j = 511;
      ok = false;
    }
  } else if (j < 0) {
    j = 0;
    if (j2 < 0) {
      j2 = 0;
      ok = false;
    }
  }
  *w0 = (1 - f) * t0[j] + f * t0[j2];
  *wm1 = (1 - f) * t1[j] + f * t1[j2];
  return ok;
}

float BALL_riseSpeedForApexTime(float t) {
  float r = UseSquare() ? (sc.w / sc.aq) * MATH_tanf(sc.w * t) : sc.V * (1 - MATH_powf(sc.k, -t));
  return Finite(r) ? r : 0;
}

float BALL_heightAtTime(float y0, float u, float t) {
  // The sum of t ticks of speeds V + (u - V) k^i, exact at whole ticks up to rounding.
  if (!UseSquare()) return y0 + sc.V * t + (u - sc.V) * (1 - MATH_powf(sc.k, t)) / sc.a;
  float T = MATH_tanf(sc.w * t);
  float inner = sc.aq * u * T + sc.w;
  if (!(inner > 0)) return 0;
  // Amounts to y0 + ln((aq u sin + w cos) / w) / aq. At t = 0 the logarithms cancel, since lnAG is
  // the logarithm of w squared, and y0 remains.
  float r = (2 * MATH_logf(inner) - MATH_logf(1 + T * T) + 2 * sc.aq * y0 - sc.lnAG) * 0.5f / sc.aq;
  return Finite(r) ? r : 0;
}

float BALL_verticalSpeedAtTime(float u, float t) {
  if (!UseSquare()) return sc.V * (1 - MATH_powf(sc.k, t)) + u * MATH_powf(sc.k, t);
  float r = -(sc.w / sc.aq) * MATH_tanf(sc.w * t - MATH_atanf(sc.aq * u / sc.w));
  return Finite(r) ? r : 0;
}

// BALL_heightAtTime solved for u. 15 stands for no usable answer: a time under half a tick in the
// linear model, or a zero sine at t = 0 in the quadratic one.
float BALL_verticalSpeedForHeight(float y0, float y1, float t) {
  if (!UseSquare()) {
    if (t < 0.5f) return 15;
    float den = 1 - MATH_powf(sc.k, t);
    if (den == 0) return 15;
    float r = sc.V + (sc.a * (y1 - y0) - sc.g * t) / den;
    return Finite(r) ? r : 15;
  }
  float E2 = MATH_expf(2 * sc.aq * (y0 - y1));
  float s = MATH_sinf(sc.w * t), co = MATH_cosf(sc.w * t);
  float den = sc.aq * E2 * s;
  if (den == 0 || !Finite(den)) return 15;
  float r = (MATH_sqrtf(sc.aq * sc.G * E2) - sc.w * E2 * co) / den;
  return Finite(r) ? r : 15;
}

// The linear model gives the later crossing as first, since L is negative and W0 the larger root;
// at the launch height second is near 0 and first is the whole flight. Heights well above the apex
// push the Lambert argument past -1/e or make D negative. On failure neither output is written.
bool BALL_timesAtHeight(float y0, float y1, float u, float* first, float* second) {
  if (!UseSquare()) {
    float g = sc.g;
    float P = (sc.a * (y1 - y0) - u) / g;
    float x = MATH_powf(sc.k, P) * (sc.ELOverA - sc.E * sc.L * u / g);
    float w0, wm1;
    if (!Finite(x) || !BALL_lambertWBoth(x, &w0, &wm1)) return false;
    *first = P + sc.invA - w0 / sc.L;
    *second = P + sc.invA - wm1 / sc.L;
    return true;
  }
  float E2 = MATH_expf(2 * sc.aq * (y0 - y1));
  float Q1 = sc.w * E2 * u;
  float D = sc.g2 * (E2 - 1) + sc.G * sc.aq * E2 * u * u;
  float n = sc.G - sc.aq * E2 * u * u;
  if (!(D >= 0) || n == 0 || !Finite(n)) return false;
  float sq = MATH_sqrtf(D);
  float a = MATH_atanf((Q1 + sq) / n) / sc.w;
  float b = -MATH_atanf((sq - Q1) / n) / sc.w;
  if (!Finite(a) || !Finite(b)) return false;
  *first = a;
  *second = b;
  return true;
}

// For h = y0 the linear argument is (L/a) e^(L/a) with L/a below -1, so the lower branch returns
// L/a and the time cancels to 0, up to table interpolation. Failure is -1 in the linear model, 0
// in the quadratic one.
float BALL_riseTimeToApex(float y0, float h) {
  if (!UseSquare()) {
    float g = sc.g;
    float d = h - y0;
    float x = sc.ELOverA * MATH_expf(sc.minusLAOverG * d);
    float w;
    if (!Finite(x) || !BALL_lambertWLower(x, &w)) return -1;
    float r = w / sc.L + sc.a * d / g - sc.invA;
    return Finite(r) ? r : -1;
  }
  float E2 = MATH_expf(2 * sc.aq * (y0 - h));
  float N = E2 * (1 - E2);
  if (E2 == 0 || !(N >= 0) || !Finite(E2)) return 0;
  float r = MATH_atanf(MATH_sqrtf(N) / E2) / sc.w;
  return Finite(r) ? r : 0;
}

// The plain model inverts the geometric sum d = u (1 - (1 - C)^t) / C. The sliding one solves a
// quadratic for the size of d and puts the sign back through sigma; s matters only there.
float BALL_rollSpeedForDistance(float d, float t, float s) {
  if (!UseSliding()) {
    if (t < 0.5f) return 15;
    float den = 1 - MATH_powf(1 - sc.C, t);
    if (den == 0) return 15;
    float r = sc.C * d / den;
    return Finite(r) ? r : 15;
  }
  if (!(t > 0)) return 15;
  if (d == 0) return 0.1f;
  float sigma = d < 0 ? -1.0f : 1.0f;
  d = MATH_abs(d);
  float K = sc.lnR;
  float delta = sc.mus - sc.mur;
  float q = sc.r * s;
  float Q = delta / (2 * K * K);
  if (Q == 0 || !Finite(Q)) return 15;
  float U = t - delta * t / K + 2 * Q * q;
  float X = -q * delta * t / K + Q * q * q - sc.mur * t * t / 2 - d;
  float disc = U * U - 4 * Q * X;
  if (!(disc >= 0)) return 15;
  float r = sigma * (MATH_sqrtf(disc) - U) / (2 * Q);
  return Finite(r) ? r : 15;
}

int BALL_rollTicksForDistance(float d, float speed, int limit) {
  if (!(d > 0)) return 0;
  if (limit < 1) return 1;
  // The first tick by which a ball started at the speed has rolled the
  // distance: the first whose needed start speed is no more than it.
  for (int t = 1; t < limit; ++t)
    if (BALL_rollSpeedForDistance(d, float(t), 0) <= speed) return t;
  return limit;
}

float BALL_squareSpeedForDistance(float d, float t) {
  if (!(t > 0)) return 15;
  float den = sc.cq * t;
  if (den == 0) return 15;
  float r = (d < 0 ? -1.0f : 1.0f) * (MATH_expf(sc.cq * MATH_abs(d)) - 1) / den;
  return Finite(r) ? r : 15;
}

float BALL_squareArrivalSpeed(float d, float t) {
  float E = MATH_expf(sc.cq * d);
  float den = E * t * sc.cq;
  if (den == 0 || !Finite(den)) return 15;
  float r = (E - 1) / den;
  return Finite(r) ? r : 15;
}

float BALL_squareSpeedAtTime(float u, float t) {
  float den = 1 + sc.cq * u * t;
  if (den == 0) return 0;
  float r = u / den;
  return Finite(r) ? r : 0;
}

float BALL_squareDistanceAtTime(float u, float t) {
  if (sc.cq == 0) return 0;
  float arg = u >= 0 ? 1 + sc.cq * u * t : 1 - sc.cq * u * t;
  if (!(arg > 0)) return 0;
  float r = u >= 0 ? MATH_logf(arg) / sc.cq : -MATH_logf(arg) / sc.cq;
  return Finite(r) ? r : 0;
}

// v is the speed at the end of the run: the linear branch adds v, v b, v b^2 backwards until they
// make d. The square branch passes v as the time because (E - 1) / (E t cq) turns arrival speed
// into time just as it turns time into arrival speed.
int BALL_ticksToCover(const COORD3& from, const COORD3& to, float v) {
  float d = MATH_distanceXZ(from, to);
  if (UseSquare()) return SIM_floatToInt(BALL_squareArrivalSpeed(d, v));
  float c = BALL_state().physics.airResistanceXZ;
  float b = 1 / (1 - c);
  float lnb = MATH_logf(b);
  float arg = 1 - (1 - b) * d / v;
  if (v == 0 || lnb == 0 || !(arg > 0)) return -1;
  return SIM_floatToInt(MATH_logf(arg) / lnb + 0.5f);
}
