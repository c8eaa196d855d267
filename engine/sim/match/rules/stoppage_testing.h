#pragma once
// For the tests of the stoppage sequences: a started sequence stepped tick
// by tick as the clock would.
#include <cstdint>

#include "engine/sim/game/clock.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/stoppage.h"

// Runs the current sequence from tick 1 on while it is still `step`: the
// tick it ended or was replaced on, -1 when it still runs after maxTicks.
inline int STOPPAGE_runUntilReplaced(std::int32_t step, int maxTicks) {
  for (int t = 1; t <= maxTicks; ++t) {
    CLOCK_state().stoppageTicks = t;
    STOPPAGE_runStep();
    if (STOPPAGE_step() != step) return t;
  }
  return -1;
}
