#pragma once
// 16.16 fixed point and fixed-point angles (a full turn is 65536 units).
#include <cstdint>

std::int32_t FIXED_div(std::int32_t a, std::int32_t b);
std::int32_t FIXED_ratio(std::int32_t a, std::int32_t b);
std::int32_t FIXED_sin(std::int32_t angle);
std::int32_t FIXED_cos(std::int32_t angle);
// The angle of the point (b, a), from -0x8000 to 0x8000.
std::int32_t FIXED_atan2(std::int32_t a, std::int32_t b);
// Table values for a 10-bit index (1024 steps per turn).
std::int32_t FIXED_sinIndex(std::int32_t i);
std::int32_t FIXED_cosIndex(std::int32_t i);
