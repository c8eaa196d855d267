// The ball play's period reset: a new period starts with no claim on the
// next touch and no breakaway running from the period before.
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"

void BALLPLAY_resetPeriod() {
  NEXTTOUCH_reset();
  DRIBBLE_resetBreakaway();
}
