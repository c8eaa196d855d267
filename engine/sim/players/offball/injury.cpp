// The injured tasks (6 and 7), in which the player stands out his
// countdown before he returns to play.
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

using namespace offball;

namespace offball {

// Picks the exit from the wait: true leads to positioning, or to the keeper's own task for slot 0;
// false leads to the out-of-play task.
bool BackToPositioning() {
  const std::int32_t s = GAME_flow().gameState;
  return s < 8 || s == GS_IN_PLAY;
}

// Each role is tested separately because he may hold several at once; a role held by another
// player is left alone.
void GiveUpBall(Player* p) {
  BALL_STATE_DEF& b = BALL_state();
  if (b.possessor == p) BALL_releasePossessor(p, false, true);
  if (b.controller == p) BALL_setController(nullptr);
  if (b.handHolder == p) b.handHolder = nullptr;
}

void InstallInjuryTasks() {
  INJURY_reset();
  PLAYER_setTaskRoutines(kTaskInjured, PLAYERTASK_injured, nullptr);
  PLAYER_setTaskRoutines(kTaskInjuredTimed, PLAYERTASK_injured, nullptr);
}

}  // namespace offball

// Returns 0 while he waits and 1 once an outfield player has been handed to another task.
std::int32_t PLAYERTASK_injured(Player* p) {
  if (!p) return 0;
  if (p->slot == 0) {
    if (BackToPositioning()) return PLAYER_setTask(p, kTaskKeeper, true, 0, 0, nullptr);
    PLAYER_setTask(p, kTaskOutOfPlay, false, 0, 0, nullptr);
    return 1;
  }
  const std::int32_t now = SIM_now();
  if (p->subState == 0) {
    // The first call only loads the countdown. With an argument of 10, the next ten calls count it
    // down to 0 and the twelfth hands him over.
    p->taskCountdown = p->taskArg;
    GiveUpBall(p);
    p->subState = 1;
    p->taskTicks = 0;
    return 0;
  }
  if (p->subState != 1) return PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  AttackRunFields& run = ATTACK_fields(p);
  if (run.pendingRun && p->taskTicks > 14) {
    // The mark is cleared first, so it is spent even if the start leaves him in task 6 or 7, where
    // the wait simply goes on.
    run.pendingRun = 0;
    ATTACK_startRun(p, run.pendingTarget, run.pendingKind, 100);
    if (p->task != kTaskInjured && p->task != kTaskInjuredTimed) return 1;
  }
  if (p->task == kTaskInjuredTimed && p->taskOther) {
    // The timed form carries its delay in the other-player word.
    const std::int32_t delay = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(p->taskOther));
    // Started at tick 1000 with a delay of 30, the value stays 0 through tick 1030 and is 100 from
    // 1031.
    p->controlValue = p->taskStartTick + delay < now ? 100 : 0;
  }
  if (p->taskCountdown > 0) {
    --p->taskCountdown;
    if (p->actor) p->actor->SetTargetPosition(p->actor->RootPosition(), 1);
    return 0;
  }
  // Stood out his countdown with a run still marked: the run starts now.
  if (run.pendingRun) {
    // Catches holds too short for the 14-tick test above, such as a countdown of 3.
    run.pendingRun = 0;
    ATTACK_startRun(p, run.pendingTarget, run.pendingKind, 100);
    if (p->task != kTaskInjured && p->task != kTaskInjuredTimed) return 1;
  }
  if (BackToPositioning()) {
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  } else {
    PLAYER_setTask(p, kTaskOutOfPlay, false, 0, 0, nullptr);
  }
  return 1;
}
