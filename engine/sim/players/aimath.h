#pragma once
// Ground-plane geometry, headings in turns and shaped random numbers shared
// by the player logic, set pieces, ball control and team AI. Every random
// draw comes from the seeded simulation generator.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct GroundOffset {
  float distance, dx, dz;
};

struct PolarRecord {
  float magnitude, x, z, w;  // w is always 1024
};

float AIMATH_headingBetween(const COORD3* p, const COORD3* q);
void AIMATH_distanceAndHeading(const COORD3* p, const COORD3* q, float* distance, float* heading);
void AIMATH_groundOffset(const COORD3* p, const COORD3* q, GroundOffset* out);
// The cheap distance: the larger of |dx|, |dz| plus half the smaller.
void AIMATH_groundOffsetApprox(const COORD3* p, const COORD3* q, GroundOffset* out);
void AIMATH_offsetByHeading(const COORD3* origin, float d, float h, COORD3* out);
void AIMATH_polarOffset(float m, float h, PolarRecord* out);
void AIMATH_sinCos(float radians, float* s, float* c);
bool AIMATH_isTurnPositive(float a, float b);
bool AIMATH_isTurnNegative(float a, float b);
// a strictly inside the shorter arc from b to c; false when b = c.
bool AIMATH_isAngleBetween(float a, float b, float c);
float AIMATH_headingMidway(float a, float b);
// Into [0, 0.9999].
float AIMATH_wrapPhase(float x);
float AIMATH_quantizeWithHysteresis(float a, float b, float step);
// Ends inclusive; out may be null. Parallel (|cross| <= 0.01) gives false.
bool AIMATH_segmentIntersection(const COORD3* p1, const COORD3* p2, const COORD3* p3, const COORD3* p4, COORD3* out);
// False when p lies inside the circle.
bool AIMATH_circleTangentPoints(const COORD3* p, const COORD3* c, float r, COORD3* out1, COORD3* out2);
// Parameters t1 <= t2 along a + t (b - a) where the line meets the circle.
bool AIMATH_lineCircleIntersection(const COORD3* a, const COORD3* b, const COORD3* c, float r, float* t1, float* t2);

// Normal with mean m and deviation s (polar method); second, when given,
// receives an independent sample of the same pair.
float AIMATH_gaussianRandNum(float m, float s, float* second);
// In [0, 1] with median a; a higher skill b pushes the draws up.
float AIMATH_skillBiasedRandomNumberGet(float a, float b);

// Whether a heading has settled; embedded by value in its owners.
struct HeadingStabilityTracker {
  float heading;
  std::int32_t stableUpdates;
  std::int32_t changeUpdates;
  std::int32_t lastTick;

  void Reset();
  void Update(float x);
  bool IsStable(std::int32_t n) const;
};

// Small shared geometry: headings in turns, ground-plane projections and
// interpolation.
bool AIMATH_withinTolerance(float a, float b, float tol);
// The signed angle at p from the direction of a to that of b.
float AIMATH_turnBetween(const COORD3* p, const COORD3* a, const COORD3* b);
void COORD3_scale(COORD3* v, float factor);
// A direction without sense: into [-0.25, 0.25).
float AIMATH_wrapHalfTurn(float a);
float AIMATH_halfTurnDifference(float a, float b);
// Cosine of the ground-plane angle between u and v; 0 when either is 0.
float AIMATH_groundCosine(const COORD3* u, const COORD3* v);
// Piecewise-linear over n equally spaced values; x is clamped to [0, 1].
float AIMATH_interpolateTable(float x, const float* table, int n);
// t along a -> b of p's projection in the x-z plane and p's distance to it.
void AIMATH_projectDaZuri(const COORD3* a, const COORD3* b, const COORD3* p, float* t, float* distance);
COORD3 COORD3_lerp(const COORD3* a, const COORD3* b, float t);
bool AIMATH_isAngleBeyond(float a, float b, float c);
bool AIMATH_isAngleBeyondBy(float a, float b, float c, float d);
float AIMATH_mapRangeClamped(float x, float x0, float x1, float y0, float y1);
float AIMATH_approachAngle(float from, float to, float step);
void AIMATH_quadraticPoint(const COORD3* a, const COORD3* c, const COORD3* b, float t, COORD3* out);
void AIMATH_rotateXZ(COORD3* v, float turns);
// Scales to the length when the vector is not 0.
void COORD3_setLength(COORD3* v, float length);
float GKGEOM_headingTo(const COORD3* a, const COORD3* b);
float GKGEOM_distanceSquared(const COORD3* a, const COORD3* b);
// From a toward b in the x-z plane, y from a. Mode 2: value percent of the
// way; mode 1: value short of b; otherwise value from a.
COORD3 GKGEOM_pointAlong(const COORD3* a, const COORD3* b, float value, int mode);
// The closest point to p on the line ab in the x-z plane, clamped into the
// x and z ranges a and b span; y = 0.
COORD3 AIMATH_closestPointOnSegment(const COORD3* a, const COORD3* b, const COORD3* p);
// The foot of the perpendicular from r onto the line pq in the x-z plane
// (y = 0) and its parameter along pq, taken from x when the line runs more
// along x, else from z; p itself (t = 1) when p = q.
COORD3 GKGEOM_footOfPerpendicular(const COORD3* p, const COORD3* q, const COORD3* r, float* t);
