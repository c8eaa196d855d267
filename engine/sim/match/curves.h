#pragma once
// Attribute response curves: 289 designer-tuned curves that turn a fraction
// in [0, 1] into an effect, sampled evenly and interpolated linearly.
#include <cstdint>

constexpr int kCurveCount = 289;
constexpr int kCurveSamples = 3126;

// Computes each curve's first sample from the counts (engine start).
void CURVE_init();
// The value of curve k at x in [0, 1]; x outside is clamped, a k outside
// 0..288 reads 0.
float CURVE_eval(std::int32_t k, float x);
std::int32_t CURVE_count(std::int32_t k);
std::int32_t CURVE_start(std::int32_t k);
float CURVE_sample(std::int32_t k, std::int32_t i);
