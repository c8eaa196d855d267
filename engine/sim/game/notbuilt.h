#pragma once
// Subsystems a match calls that are not built yet. Each stand-in names its
// subsystem when it is set up or first called; the name's line ("SIM: NAME:
// not yet built") is logged once per process, and the names are kept for
// the programs that list them. The names are string literals (kept, not
// copied), and noting one allocates nothing, so a tick may note one.
#include <vector>

void SIM_notBuilt(const char* name);
// The names noted so far, in the order they were first noted.
const std::vector<const char*>& SIM_notBuiltNames();
