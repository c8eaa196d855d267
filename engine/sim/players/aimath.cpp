/*
 * Computes headings, distances, intersections and interpolations for points on the x-z plane,
 * along with two shaped random draws and a tracker of heading changes. Headings are in turns, 0
 * along +z and a quarter turn along +x, and differences between them go through a wrap so that
 * they take the short way round. Most functions keep no state and hand results back by value or
 * through pointers. The random functions advance the shared SSRand sequence, so the number and
 * order of their draws affect later ones. The tracker needs a Reset before its first Update, and
 * its answer also depends on the simulation clock.
 */
#include "engine/sim/players/aimath.h"

#include <cmath>

#include "engine/platform/util/rand.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {
float Min(float a, float b) { return b < a ? b : a; }
}  // namespace

float AIMATH_headingBetween(const COORD3* p, const COORD3* q) {
  return MATH_atan2Turns(q->x - p->x, q->z - p->z);
}

void AIMATH_distanceAndHeading(const COORD3* p, const COORD3* q, float* distance, float* heading) {
  const float dx = q->x - p->x;
  const float dz = q->z - p->z;
  *heading = MATH_atan2Turns(dx, dz);
  *distance = MATH_sqrt(dx * dx + dz * dz);
}

void AIMATH_groundOffset(const COORD3* p, const COORD3* q, GroundOffset* out) {
  out->dx = q->x - p->x;
  out->dz = q->z - p->z;
  out->distance = MATH_sqrt(out->dx * out->dx + out->dz * out->dz);
}

// Avoids the square root. For offsets 3 and 4 it gives 3 + 4 - 1.5 = 5.5 where the true distance
// is 5; the estimate runs up to about 12 percent long and, rounding aside, not short.
void AIMATH_groundOffsetApprox(const COORD3* p, const COORD3* q, GroundOffset* out) {
  out->dx = q->x - p->x;
  out->dz = q->z - p->z;
  const float ax = SIM_abs(out->dx), az = SIM_abs(out->dz);
  out->distance = ax + az - 0.5f * Min(ax, az);
}

// The height is carried over unchanged. out may be origin itself, as each coordinate is read
// before it is overwritten.
void AIMATH_offsetByHeading(const COORD3* origin, float d, float h, COORD3* out) {
  float s, c;
  MATH_sinCosTurns(h, &s, &c);
  const float y = origin->y;
  out->x = origin->x + s * d;
  out->z = origin->z + c * d;
  out->y = y;
}

void AIMATH_polarOffset(float m, float h, PolarRecord* out) {
  float s, c;
  MATH_sinCosTurns(h, &s, &c);
  out->magnitude = m;
  out->x = m * s;
  out->z = m * c;
  out->w = 1024.0f;
}

// Takes radians, unlike the headings elsewhere here.
void AIMATH_sinCos(float radians, float* s, float* c) {
  *s = MATH_sinf(radians);
  *c = MATH_cosf(radians);
}

// The difference is wrapped before its sign is taken: -0.45 against 0.45 gives -0.9, which wraps
// to 0.1 and counts as positive. Equal headings satisfy neither this nor the negative test.
bool AIMATH_isTurnPositive(float a, float b) { return MATH_wrapTurns(a - b) > 0; }
bool AIMATH_isTurnNegative(float a, float b) { return MATH_wrapTurns(a - b) < 0; }

// True when a is nearer to both b and c than they are to each other. The strict comparisons shut
// out the ends, and b = c leaves a span of 0 that no distance can be below.
bool AIMATH_isAngleBetween(float a, float b, float c) {
  const float span = MATH_absWrappedTurns(b - c);
  return MATH_absWrappedTurns(a - b) < span && MATH_absWrappedTurns(a - c) < span;
}

float AIMATH_headingMidway(float a, float b) {
  // Half the short way from b to a. For 0.45 and -0.45 the difference 0.9 wraps to -0.1, so the
  // result steps 0.05 past a to the half turn instead of landing on 0.
  const float half = 0.5f * MATH_wrapTurns(a - b);
  return MATH_wrapTurns(a - half);
}

float AIMATH_wrapPhase(float x) {
  if (x >= 0 && x < 0.9999f) return x;
  // Truncation keeps the sign, so -0.25 stays -0.25 here and becomes 0.75 on the next line.
  float r = x - std::trunc(x);
  if (r < 0) r += 1.0f;
  // A tiny negative remainder plus 1 rounds to exactly 1, which must come back to 0.
  if (r >= 1.0f) r -= 1.0f;
  if (r > 0.9999f) r = 0;
  return r;
}

// Keeps a's multiple until b is more than three quarters of a step from it. With a = 10.2 and step
// 1, b = 10.7 still gives 10 and 10.8 gives 11, so a value hovering near 10.5 does not flicker.
float AIMATH_quantizeWithHysteresis(float a, float b, float step) {
  const float d = MATH_roundToMultiple(a, step);
  return SIM_abs(b - d) > 0.75f * step ? MATH_roundToMultiple(b, step) : d;
}

bool AIMATH_segmentIntersection(const COORD3* p1, const COORD3* p2, const COORD3* p3, const COORD3* p4, COORD3* out) {
  const float ax = p2->x - p1->x, az = p2->z - p1->z;
  const float bx = p4->x - p3->x, bz = p4->z - p3->z;
  // The cross product of the two directions; it scales with both lengths as well as with the angle
  // between them.
  const float den = az * bx - bz * ax;
  if (SIM_abs(den) <= 0.01f) return false;
  const float ox = p1->x - p3->x, oz = p1->z - p3->z;
  const float t1 = (bz * ox - bx * oz) / den;
  const float t2 = (az * ox - ax * oz) / den;
  // Written as a negated test so that a NaN parameter is rejected too.
  if (!(t1 >= 0 && t1 <= 1 && t2 >= 0 && t2 <= 1)) return false;
  if (out) {
    out->z = az * t1 + p1->z;
    out->y = 0;
    out->x = ax * t1 + p1->x;
  }
  return true;
}

bool AIMATH_circleTangentPoints(const COORD3* p, const COORD3* c, float r, COORD3* out1, COORD3* out2) {
  const float a = p->x - c->x, b = p->z - c->z;
  const float L = a * a + b * b;
  const float R = r * r;
  // This also keeps k at or below 1, so the square root below gets no negative input. On the
  // circle itself k is 1, e is 0 and both points fall on p.
  if (L < R) return false;
  // k is the share of the way from c to p at which the line joining the tangent points crosses,
  // and e the sideways step from there. With r = 1 and p two units off, k = 0.25 and e = 0.433,
  // which puts the points 0.5 along and 0.866 to either side.
  const float k = R / L;
  const float e = MATH_sqrt(k * (1 - k));
  const float X = c->x + k * a, Z = c->z + k * b;
  *out1 = {X + b * e, 0, Z - a * e};
  *out2 = {X - b * e, 0, Z + a * e};
  return true;
}

bool AIMATH_lineCircleIntersection(const COORD3* a, const COORD3* b, const COORD3* c, float r, float* t1, float* t2) {
  const float dx = b->x - a->x, dz = b->z - a->z;
  const float L = dx * dx + dz * dz;
  const float cx = c->x - a->x, cz = c->z - a->z;
  const float D = cx * cx + cz * cz - r * r;
  // a and b practically coincide, so there is no direction to divide by. The result then says
  // whether a lies on the circle, and t1 and t2 stay unwritten even when it is true.
  if (L < 0.001f) return SIM_abs(D) < 0.001f;
  const float m = dz * cz + dx * cx;
  // A quarter of the discriminant of L t^2 - 2 m t + D = 0. From x = -2 to 2 through a unit circle
  // at the origin, L = 16, m = 8, D = 3 and h = 16, giving 0.25 and 0.75.
  const float h = m * m - L * D;
  if (h < 0) return false;
  const float s = MATH_sqrt(h);
  *t1 = (m - s) / L;
  *t2 = (m + s) / L;
  return true;
}

float AIMATH_gaussianRandNum(float m, float s, float* second) {
  float e, f, w;
  do {
    // Two separate statements fix the order of the draws; as operands of one expression they could
    // be taken in either order.
    const float u1 = SSRand::NextUnit(SSRAND_TAG(AIMATH_gaussianRandNum), __LINE__);
    const float u2 = SSRand::NextUnit(SSRAND_TAG(AIMATH_gaussianRandNum), __LINE__);
    e = 2 * u1 - 1;
    f = 2 * u2 - 1;
    w = e * e + f * f;
  } while (w > 1 || w == 0);
  const float lnw = MATH_logf(w);
  const float q = (-2 * lnw) / w;
  const float g = MATH_sqrt(q);
  if (second) *second = m + g * (s * f);
  return e * s * g + m;
}

// Draws below 0.5 are mapped into 0..a and the rest into a..1, which keeps the median at a. b only
// sets the exponents: the larger one holds its half close to a. For a = 0.5 and u = 0.25, b = 0
// gives 0.25 while b = 1 gives 0.484.
float AIMATH_skillBiasedRandomNumberGet(float a, float b) {
  static const float K = 4.0f;
  float u = SSRand::NextUnit(SSRAND_TAG(AIMATH_skillBiasedRandomNumberGet), __LINE__);
  float r;
  if (u < 0.5f) {
    if (u < 0.0001f) u = 0.0001f;
    const float p = K * b + 1;
    r = a - a * MATH_powf(0.5f - u, p) / MATH_powf(0.5f, p);
  } else {
    const float p = 5 - K * b;
    r = a + (1 - a) * MATH_powf(u - 0.5f, p) / MATH_powf(0.5f, p);
  }
  // The clamp matters when a or b lies outside 0..1.
  if (r < 0) r = 0;
  if (r > 1) r = 1;
  return r;
}

// Heading 0 becomes the reference, so the next Update counts as a change if its heading is 10
// degrees or more from 0.
void HeadingStabilityTracker::Reset() {
  heading = 0;
  stableUpdates = 0;
  changeUpdates = 0;
  lastTick = SIM_now();
}

void HeadingStabilityTracker::Update(float x) {
  const float d = SIM_abs(MATH_wrapTurns(x - heading));
  // The threshold is 1/36 turn, or 10 degrees, against the previous update's heading, so a slow
  // drift counts as stable. After five large changes in a row the sixth counts as stable and
  // restarts the count.
  if (d >= 0.027777778f && changeUpdates < 5) {
    stableUpdates = 0;
    changeUpdates += 1;
  } else {
    stableUpdates += 1;
    changeUpdates = 0;
  }
  heading = x;
  lastTick = SIM_now();
}

bool HeadingStabilityTracker::IsStable(std::int32_t n) const {
  // Widened to 64 bits so the subtraction cannot overflow. A gap of more than one tick either way
  // means the counters are out of date, and the heading then passes as stable whatever n is.
  const std::int64_t gap = std::int64_t{SIM_now()} - lastTick;
  return stableUpdates >= n || gap > 1 || gap < -1;
}

bool AIMATH_withinTolerance(float a, float b, float tol) { return MATH_abs(a - b) < tol; }

float AIMATH_turnBetween(const COORD3* p, const COORD3* a, const COORD3* b) {
  float ha = MATH_atan2Turns(a->x - p->x, a->z - p->z);
  float hb = MATH_atan2Turns(b->x - p->x, b->z - p->z);
  return MATH_wrapTurns(hb - ha);
}

void COORD3_scale(COORD3* v, float factor) {
  v->x *= factor;
  v->y *= factor;
  v->z *= factor;
}

// Doubling makes opposite headings coincide before the wrap: 0.4 becomes 0.8, wraps to -0.2 and
// halves to -0.1, the same line half a turn round.
float AIMATH_wrapHalfTurn(float a) {
  float r = a * 2;
  r = MATH_wrapTurns(r);
  return r / 2;
}

float AIMATH_halfTurnDifference(float a, float b) {
  return AIMATH_wrapHalfTurn(AIMATH_wrapHalfTurn(a) - AIMATH_wrapHalfTurn(b));
}

float AIMATH_groundCosine(const COORD3* u, const COORD3* v) {
  float lu = MATH_sqrt(u->x * u->x + u->y * u->y + u->z * u->z);
  float lv = MATH_sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (lu == 0 || lv == 0) return 0;
  return (u->x * v->x + u->z * v->z) / (lu * lv);
}

float AIMATH_interpolateTable(float x, const float* table, int n) {
  if (n <= 0) return 0;
  if (n == 1) return table[0];
  // The negated comparison also sends NaN to 0, before it can reach the integer conversion.
  if (!(x > 0)) x = 0;
  if (x > 1) x = 1;
  float at = x * float(n - 1);
  int i = SIM_floatToInt(at);
  // At x = 1 the index is the last entry, which has no right-hand neighbour to blend with.
  if (i >= n - 1) return table[n - 1];
  float f = at - float(i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

void AIMATH_projectDaZuri(const COORD3* a, const COORD3* b, const COORD3* p, float* t, float* distance) {
  float dx = b->x - a->x, dz = b->z - a->z;
  float len2 = dx * dx + dz * dz;
  // Not clamped: t falls below 0 or above 1 when p projects beyond an end. When a and b coincide t
  // is 0 and the distance is measured to a.
  float u = len2 > 0 ? (dx * (p->x - a->x) + dz * (p->z - a->z)) / len2 : 0;
  float fx = a->x + u * dx - p->x, fz = a->z + u * dz - p->z;
  if (t) *t = u;
  if (distance) *distance = MATH_sqrt(fx * fx + fz * fz);
}

COORD3 COORD3_lerp(const COORD3* a, const COORD3* b, float t) {
  return {(1 - t) * a->x + t * b->x, (1 - t) * a->y + t * b->y, (1 - t) * a->z + t * b->z};
}

// True when the b to c angle, widened by d, is at least as large as both the a to b and the a to c
// angles. With a = 0.15, b = -0.1 and c = 0.1 it fails for d = 0 (0.25 against 0.2) and holds for
// d = 0.1.
bool AIMATH_isAngleBeyondBy(float a, float b, float c, float d) {
  float ab = MATH_abs(MATH_wrapTurns(b - a));
  float bc = MATH_abs(MATH_wrapTurns(c - b)) + d;
  float ac = MATH_abs(MATH_wrapTurns(c - a));
  return ab <= bc && bc >= ac;
}

bool AIMATH_isAngleBeyond(float a, float b, float c) { return AIMATH_isAngleBeyondBy(a, b, c, 0); }

float AIMATH_mapRangeClamped(float x, float x0, float x1, float y0, float y1) {
  // An empty input range yields y1. A descending range works as well: 5 between 10 and 0 gives
  // 0.5.
  float f = x1 != x0 ? (x - x0) / (x1 - x0) : 1;
  if (!(f > 0)) f = 0;
  if (f > 1) f = 1;
  return y0 + (y1 - y0) * f;
}

float AIMATH_approachAngle(float from, float to, float step) {
  float d = MATH_wrapTurns(to - from);
  // Within a step the target itself is returned, so the heading cannot overshoot. Otherwise the
  // sum is left unwrapped: 0.48 toward -0.45 by 0.05 gives 0.53.
  if (MATH_abs(d) < step) return to;
  return from + (d > 0 ? step : -step);
}

// A quadratic Bezier curve from a to b. The control point c comes second in the arguments and only
// pulls the curve: at t = 0.5 the weights are 0.25, 0.5 and 0.25.
void AIMATH_quadraticPoint(const COORD3* a, const COORD3* c, const COORD3* b, float t, COORD3* out) {
  float u = 1 - t;
  float ka = u * u, kc = 2 * t * u, kb = t * t;
  *out = {ka * a->x + kc * c->x + kb * b->x, ka * a->y + kc * c->y + kb * b->y, ka * a->z + kc * c->z + kb * b->z};
}

void AIMATH_rotateXZ(COORD3* v, float turns) {
  float s, c;
  MATH_sinCosTurns(turns, &s, &c);
  // Positive turns raise the heading: (0, 1) turned by 0.25 becomes (1, 0). Both results are
  // formed before either is stored, since z still needs the old x.
  float x = v->x * c + v->z * s;
  float z = v->z * c - v->x * s;
  v->x = x;
  v->z = z;
}

void COORD3_setLength(COORD3* v, float length) {
  float l = MATH_sqrt(v->x * v->x + v->y * v->y + v->z * v->z);
  if (l == 0) return;
  COORD3_scale(v, length / l);
}

float GKGEOM_headingTo(const COORD3* a, const COORD3* b) {
  float dx = b->x - a->x, dz = b->z - a->z;
  if (dx == 0 && dz == 0) return 0;
  return MATH_atan2Turns(dx, dz);
}

float GKGEOM_distanceSquared(const COORD3* a, const COORD3* b) {
  float dx = b->x - a->x, dy = b->y - a->y, dz = b->z - a->z;
  return dx * dx + dy * dy + dz * dz;
}

COORD3 GKGEOM_pointAlong(const COORD3* a, const COORD3* b, float value, int mode) {
  float dx = b->x - a->x, dz = b->z - a->z;
  float d = MATH_sqrt(dx * dx + dz * dz);
  float along;
  if (mode == 2)
    along = d * value / 100;
  else if (mode == 1)
    along = d - value;
  else
    along = value;
  // Must come before the divisions by d. Nothing limits along, so in mode 1 a value larger than d
  // lands behind a.
  if (d == 0) return *a;
  return {a->x + dx * along / d, a->y, a->z + dz * along / d};
}

COORD3 AIMATH_closestPointOnSegment(const COORD3* a, const COORD3* b, const COORD3* p) {
  float t;
  AIMATH_projectDaZuri(a, b, p, &t, nullptr);
  float x = a->x + t * (b->x - a->x), z = a->z + t * (b->z - a->z);
  float loX = a->x < b->x ? a->x : b->x, hiX = a->x < b->x ? b->x : a->x;
  float loZ = a->z < b->z ? a->z : b->z, hiZ = a->z < b->z ? b->z : a->z;
  // Clamping the axes separately still ends on an end point: from (0, 0) to (10, 10) with t = 1.2,
  // (12, 12) becomes (10, 10).
  x = x < loX ? loX : (x > hiX ? hiX : x);
  z = z < loZ ? loZ : (z > hiZ ? hiZ : z);
  return {x, 0, z};
}

COORD3 GKGEOM_footOfPerpendicular(const COORD3* p, const COORD3* q, const COORD3* r, float* t) {
  float dx = q->x - p->x, dz = q->z - p->z;
  if (dx == 0 && dz == 0) {
    if (t) *t = 1;
    return *p;
  }
  float u;
  AIMATH_projectDaZuri(p, q, r, &u, nullptr);
  COORD3 foot{p->x + u * dx, 0, p->z + u * dz};
  // The longer axis is never 0 here because coincident points returned above, so a line parallel
  // to x or z causes no division by 0.
  if (t) *t = MATH_abs(dx) > MATH_abs(dz) ? (foot.x - p->x) / dx : (foot.z - p->z) / dz;
  return foot;
}
