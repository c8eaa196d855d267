// The ball play's period reset: a new period starts with no claim on the
// next touch, no breakaway running from the period before and no ball
// given up by either side.
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/subsystems.h"

void BALLPLAY_resetPeriod() {
  NEXTTOUCH_reset();
  DRIBBLE_resetBreakaway();
  trap_resetReleasedSerials();
}
