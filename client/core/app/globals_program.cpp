// The program's globals are built before its entry runs. This file is
// referenced by nothing: it is part of the program only because the
// client's modules are linked whole into it, so the test programs that
// link this module do not build the program's globals behind their back.
#include "client/core/app/globals.h"

namespace {
struct ProgramGlobals {
    ProgramGlobals() { InitProgramGlobals(); }
} g_programGlobals;
} // namespace
