// Stand-ins for the entries of engine/sim/game/subsystems.h whose owners are
// not built yet. Each does the least its callers need: queries answer
// "nothing" (no touch, no scenario, no best player) and steps do nothing.
// Every definition is weak, so the subsystem's own definition wins when
// linked.
#include <cstdint>

#include "engine/sim/game/game.h"
#include "engine/sim/game/notbuilt.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"

#define STUB __attribute__((weak))
// A stand-in names its entry the first time it runs.
#define NOT_BUILT(name)                   \
  do {                                    \
    static bool noted = false;            \
    if (!noted) SIM_notBuilt(name);       \
    noted = true;                         \
  } while (0)

STUB void STOPPAGE_setPresentationRuns(bool) {}
// Without the contests linked there is nothing of theirs to reset.
STUB void TACKLE_resetMatch() {}
STUB void GK_resetMatch() {}
STUB void LIVE_resetMatch() {}
STUB void OFFBALL_resetMatch() {}
STUB void BALLPLAY_resetTouchesForMatch() {}

