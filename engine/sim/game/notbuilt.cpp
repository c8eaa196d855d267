// The not-yet-built subsystems' one-line notes.
#include "engine/sim/game/notbuilt.h"

#include <algorithm>

#include "engine/platform/sys/print.h"

namespace {
std::vector<std::string>& NotBuiltNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void SIM_notBuilt(const char* name) {
  if (!name) return;
  std::vector<std::string>& names = NotBuiltNames();
  if (std::find(names.begin(), names.end(), name) != names.end()) return;
  names.emplace_back(name);
  PRINT_printf(PRINT_SYSTEM, "SIM: %s: not yet built\n", name);
}

const std::vector<std::string>& SIM_notBuiltNames() { return NotBuiltNames(); }
