// The least restart takers: one tick in the task, then the restart counts
// as taken (event 46, or 47 for a shoot-out kick) and the taker goes back
// to positioning. The ball itself is the ball play's.
#include "engine/sim/players/onpitch/standins.h"

#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"

namespace {

bool RestartUnderway(const Player* p, std::int32_t state) {
  const GameFlow& g = GAME_flow();
  return g.gameState == state && p->team && p->taskTicks >= 1 && g.restartDelay == 0;
}

}  // namespace

std::int32_t PLAYERTASK_restartStandIn(Player* p) {
  const std::int32_t state = GAME_flow().gameState;
  if (state > GS_FREEKICK || state == GS_SHOOTOUT || !RestartUnderway(p, state)) return 0;
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  EVENTBUS_send(46);
  return 1;
}

std::int32_t PLAYERTASK_shootoutStandIn(Player* p) {
  if (!RestartUnderway(p, GS_SHOOTOUT)) return 0;
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  EVENTBUS_send(47);
  return 1;
}
