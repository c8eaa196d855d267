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
