// The out-of-play task (25) as far as it is built: the restarts that send
// the players straight back to positioning do so; for the others the
// player carries on as he was until the restart's set-up hands him his task. The reaction lists (the slow-down, waits, runs,
// celebrations, appeals) are not built.
#include "engine/sim/game/game.h"
#include "engine/sim/game/notbuilt.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"

namespace {

// Restart kinds whose out-of-play players go straight to positioning.
bool OutOfPlayGoesToPosition(std::int32_t restartKind) {
  switch (restartKind) {
    case RK_THROWIN:
    case RK_CORNER:
    case RK_GOALKICK:
    case RK_FREEKICK:
    case RK_SHOOTOUT:
    case 9:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::int32_t PLAYERTASK_oopReact(Player* p) {
  if (!p) return 0;
  if (OutOfPlayGoesToPosition(GAME_flow().restartKind)) PLAYER_setTask(p, offball::kTaskPosition, false, 0, 0, nullptr);
  return 0;
}

namespace offball {

void InstallOutOfPlayTask() {
  SIM_notBuilt("the out-of-play reactions (task 25)");
  PLAYER_setTaskRoutines(PT_OUT_OF_PLAY, PLAYERTASK_oopReact, nullptr);
}

}  // namespace offball
