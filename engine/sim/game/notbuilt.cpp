// The not-yet-built subsystems' one-line notes.
#include "engine/sim/game/notbuilt.h"

#include <cstring>

#include "engine/platform/sys/print.h"

namespace {
// Room for every stand-in the match can meet, taken before any match runs.
constexpr std::size_t kNotBuiltRoom = 64;

std::vector<const char*>& NotBuiltNames() {
  static std::vector<const char*> names = [] {
    std::vector<const char*> v;
    v.reserve(kNotBuiltRoom);
    return v;
  }();
  return names;
}
// Made at start-up, so that the first note of a tick does not allocate.
[[maybe_unused]] const bool g_notBuiltReady = (NotBuiltNames(), true);
}  // namespace

void SIM_notBuilt(const char* name) {
  if (!name) return;
  std::vector<const char*>& names = NotBuiltNames();
  for (const char* n : names)
    if (std::strcmp(n, name) == 0) return;
  if (names.size() < kNotBuiltRoom) names.push_back(name);
  PRINT_printf(PRINT_SYSTEM, "SIM: %s: not yet built\n", name);
}

const std::vector<const char*>& SIM_notBuiltNames() { return NotBuiltNames(); }
