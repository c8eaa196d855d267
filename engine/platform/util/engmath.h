#pragma once
// Small float helpers: angles in turns (a wrapped angle lies in [-0.5, 0.5))
// and distances on the ground plane.

struct COORD3 {
  float x, y, z;
  // Scales the vector to the given length (a zero vector is not guarded).
  void SetLength(float length);
};

// Radians in a full turn, for converting angles in turns to radians and back.
inline constexpr float MATH_radiansPerTurn = 6.2831855f;

float MATH_abs(float x);
float MATH_approxLength2D(float a, float b);
// The length of the ground vector (x, z).
float MATH_length2(float x, float z);
float MATH_distanceXZ(const COORD3& p, const COORD3& q);
// current moved toward target by at most maxStep (not past it).
float MATH_stepTowards(float current, float target, float maxStep);
float MATH_wrapTurns(float x);
float MATH_absWrappedTurns(float x);
float MATH_roundToMultiple(float value, float step);
float MATH_atanf(float x);
float MATH_sinf(float x);
float MATH_cosf(float x);
float MATH_sqrtf(float x);
// Natural logarithm and power, each result rounded to a float.
float MATH_logf(float x);
float MATH_powf(float x, float y);
float MATH_expf(float x);
float MATH_tanf(float x);
// Double-precision forms for constants that are built once and stored as floats.
double MATH_exp(double x);
double MATH_log(double x);
