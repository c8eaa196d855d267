#pragma once
// Diagnosis: with OB2_TRACE set in the environment, lines handed here are
// mirrored to standard error; otherwise they are dropped.
#include <string_view>

bool IsTraceEnabled();
void TraceLine(std::string_view line);
