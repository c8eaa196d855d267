#pragma once
// The set-up timing trace: with the setting "CD_TIMING_ON" on, the steps of
// a match's loading each print how long they took since the previous mark.
// A label whose eleventh character is '0' ("Should be 0 ...") marks a step
// that should take no time; it prints only when time did pass.
#include <cstdint>

// A mark at the platform timer's count.
void TraceSetupTime(const char* label);
// A mark at a time given in hundredths of a second.
void TraceSetupTimeAt(const char* label, std::int32_t nowHundredths);
// Forgets the last mark (tests).
void TraceSetupTimeReset();
