#pragma once
// Date arithmetic on SYSTEMTIME records through the 64-bit file time.
#include "platform/base/wintypes.h"

// Adds whole seconds in place; month, year and leap days roll over. A time
// that cannot be converted is left as it is.
void AddSecondsToSystemTime(SYSTEMTIME& time, DWORD seconds);
// a - b in seconds, with fractions; negative when a is earlier.
double SystemTimeDiffSeconds(SYSTEMTIME const& a, SYSTEMTIME const& b);
