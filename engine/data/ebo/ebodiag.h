#pragma once
// The debug print channel of the data definitions: leveled diagnostics that
// the engine's outputs discard unless a sink is installed.
#include <string>

#include "engine/platform/sys/print.h"

enum : int {
  EBO_DIAG_ERROR = 0,
  EBO_DIAG_WARNING = 1,
  EBO_DIAG_NOTICE = 7,
};

using EboDiagSink = void (*)(int level, const std::string& text);

// Installs the sink (null: discard); returns the previous one.
EboDiagSink EboSetDiagSink(EboDiagSink sink);
void EboDiag(int level, const char* format, ...) OB2_PRINTF(2, 3);
