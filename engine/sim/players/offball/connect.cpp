// The off-the-ball tasks' installation and their per-player records.
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

offball::OffBallFields g_fields[offball::kPool];
// Shared fallback record for null or out-of-pool players, so a value written through it for one
// such player is read back for the next.
offball::OffBallFields g_spare;

}  // namespace

namespace offball {

OffBallFields& Fields(const Player* p) {
  // The record index is the player's offset in the pool: the first player gives 0, while null
  // gives -1 and so falls through to the spare record.
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  return n >= 0 && n < offball::kPool ? g_fields[n] : g_spare;
}

void ResetFields() {
  for (OffBallFields& f : g_fields) f = OffBallFields{};
  g_spare = OffBallFields{};
}

// No restart march walks the players yet.
bool MarchFlag() { return false; }

std::int32_t RestartWaitAcceleration(const Player* p) { return Fields(p).restartAcceleration; }

}  // namespace offball

void PLAYER_startRestartWait(Player* p, std::int32_t speedHundredths, std::int32_t accelerationHundredths,
                             std::int32_t countdown, const COORD3& target) {
  if (!p) return;
  // The speed travels as the task's own value; the acceleration goes into the player's record,
  // where RestartWaitAcceleration reads it back.
  PLAYER_setTask(p, offball::kTaskRestartWait, false, 0, speedHundredths, nullptr);
  offball::Fields(p).restartAcceleration = accelerationHundredths;
  p->taskCountdown = countdown;
  offball::MoveTo(p, target);
}

void OFFBALL_resetMatch() {
  offball::ResetFields();
  offball::ResetOutOfPlay();
  ATTACK_resetMatch();
  INJURY_reset();
}

void OFFBALL_connect() {
  // Only the per-player records are cleared here; out-of-play, attack and injury state are reset
  // by OFFBALL_resetMatch.
  offball::ResetFields();
  PLAYER_setTaskRoutines(PT_IDLE, PLAYERTASK_idle, nullptr);
  PLAYER_setTaskRoutines(1, PLAYERTASK_stand, nullptr);
  // Tasks 1 and 2 share one routine.
  PLAYER_setTaskRoutines(2, PLAYERTASK_stand, nullptr);
  PLAYER_setTaskRoutines(PT_FACE_BALL, PLAYERTASK_faceBall, nullptr);
  PLAYER_setTaskRoutines(offball::kTaskRestartWait, PLAYERTASK_restartWait, nullptr);
  offball::InstallInjuryTasks();
  offball::InstallAttackTask();
  offball::InstallFollowThrough();
  // Registers two tasks, the fallen player's and the wall charger's.
  offball::InstallFallTasks();
  offball::InstallKeeperCharge();
  offball::InstallRouteTask();
  offball::ConnectSetPlayRoutes();
  offball::InstallOutOfPlayTask();
}
