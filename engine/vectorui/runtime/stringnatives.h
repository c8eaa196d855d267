#pragma once
// The String methods, as host functions of native function objects.
#include "engine/vectorui/runtime/object.h"

// The host function of String member code 2 ("charAt") to 13 ("toUpperCase").
KelHostFunction KelStringMethod(int code);
