#pragma once
// The simulation's floating-point rules: one float-to-int conversion with a
// defined result, and the SSE control word every tick runs under.
#include <cstdint>

// Truncates toward zero; NaN and values outside the int32 range give -2^31,
// as the processor's own truncating conversion does.
std::int32_t SIM_floatToInt(float x);
// |x| by a comparison: -0 and NaN keep their sign bit (unlike std::fabs), so
// the result's bits are the ones every build and peer has always computed.
inline float SIM_abs(float x) { return x < 0 ? -x : x; }
// Round to nearest, no flush-to-zero, no denormals-as-zero, every exception
// masked. Called at engine set-up and at the start of every tick.
void SIM_setFloatMode();
std::uint32_t SIM_floatMode();

// The match tick counter ("now"): the match loop advances it once a tick.
std::int32_t SIM_now();
void SIM_setNow(std::int32_t tick);
