#include "engine/platform/util/engmath.h"

#include <cmath>

void COORD3::SetLength(float length) {
  double len = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  double scale = double(length) / len;
  x = float(x * scale);
  y = float(y * scale);
  z = float(z * scale);
}

float MATH_abs(float x) { return std::fabs(x); }

float MATH_approxLength2D(float a, float b) {
  float x = std::fabs(a), y = std::fabs(b);
  return x > y ? x + y / 2 : y + x / 2;
}

float MATH_length2(float x, float z) { return std::sqrt(x * x + z * z); }

float MATH_distanceXZ(const COORD3& p, const COORD3& q) { return MATH_length2(p.x - q.x, p.z - q.z); }

float MATH_stepTowards(float current, float target, float maxStep) {
  float d = target - current;
  if (d > maxStep) d = maxStep;
  if (d < -maxStep) d = -maxStep;
  return current + d;
}

float MATH_wrapTurns(float x) {
  if (x > -0.5f && x < 0.5f) return x;
  float r = x - std::trunc(x);
  if (r >= 0.5f) return r - 1.0f;
  if (r < -0.5f) return r + 1.0f;
  return r;
}

float MATH_absWrappedTurns(float x) {
  float r = x - std::trunc(x);
  if (r > 0.5f) r -= 1.0f;
  else if (r < -0.5f) r += 1.0f;
  return std::fabs(r);
}

float MATH_roundToMultiple(float value, float step) {
  float sign = value > 0 ? 1.0f : (value < 0 ? -1.0f : 0.0f);
  return step * sign * std::trunc(std::fabs(value) / step + 0.5f);
}

float MATH_atanf(float x) { return float(std::atan(double(x))); }
float MATH_sinf(float x) { return float(std::sin(double(x))); }
float MATH_cosf(float x) { return float(std::cos(double(x))); }
float MATH_sqrtf(float x) { return std::sqrt(x); }
float MATH_logf(float x) { return float(std::log(double(x))); }
float MATH_powf(float x, float y) { return float(std::pow(double(x), double(y))); }
float MATH_expf(float x) { return float(std::exp(double(x))); }
float MATH_tanf(float x) { return float(std::tan(double(x))); }
double MATH_exp(double x) { return std::exp(x); }
double MATH_log(double x) { return std::log(x); }
