#include "engine/sim/players/simfloat.h"

#include <xmmintrin.h>

namespace {
constexpr std::uint32_t kFloatMode = 0x1F80;  // all six exceptions masked, RN, no FTZ/DAZ
std::int32_t now = 0;
}  // namespace

std::int32_t SIM_floatToInt(float x) {
  // 2^31 is exactly representable; everything below it and above -2^31 - 1
  // truncates into range. The comparisons are false for NaN.
  if (x > -2147483649.0f && x < 2147483648.0f) return static_cast<std::int32_t>(x);
  return INT32_MIN;
}

void SIM_setFloatMode() { _mm_setcsr(kFloatMode); }
std::uint32_t SIM_floatMode() { return _mm_getcsr(); }

std::int32_t SIM_now() { return now; }
void SIM_setNow(std::int32_t tick) { now = tick; }
