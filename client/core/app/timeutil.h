#pragma once
// Date arithmetic on SYSTEMTIME records through the 64-bit file time.
#include "platform/base/wintypes.h"

#include <cstdint>

// Adds whole seconds in place; month, year and leap days roll over. A time
// that cannot be converted is left as it is.
void AddSecondsToSystemTime(SYSTEMTIME& time, DWORD seconds);
// Subtracts whole seconds in place, as the above adds them.
void SubtractSecondsFromSystemTime(SYSTEMTIME& time, DWORD seconds);
// The same forward or backward (negative seconds).
void ShiftSystemTime(SYSTEMTIME& time, std::int64_t seconds);
// a - b in seconds, with fractions; negative when a is earlier.
double SystemTimeDiffSeconds(SYSTEMTIME const& a, SYSTEMTIME const& b);
