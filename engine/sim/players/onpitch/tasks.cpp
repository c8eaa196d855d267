// The player task table and the task switch.
#include "engine/sim/players/onpitch/tasks.h"

#include <cstring>

#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/standins.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The flags of the 41 tasks (see the task list in player.h for the ids the
// player code names).
constexpr std::uint32_t kTaskFlags[kPlayerTaskCount] = {
    0x80,  0x81,  0x81,  0x80,   0x88,  0x88,  0x8a5, 0x827,  0x84,  0x84,  0x4,   0x80,  0x80,  0x880,
    0x1800, 0x1200, 0x1000, 0x1000, 0xa04, 0x80,  0x4,   0x1080, 0x80,  0x804, 0x2a88, 0x884, 0xa04, 0x1a00,
    0x8a5, 0x0,   0x80,  0xa8c,  0x68d, 0x28d, 0xc5,  0xa0c,  0x884, 0x800, 0x4,   0x804, 0x80};

// PLAYER_taskEntry hands out pointers into this one table, so an entry stays put while its
// routines may be replaced under it.
PlayerTaskEntry g_tasks[kPlayerTaskCount];
bool g_tasksReady = false;

// Fills the table on first use. Lookups and installs both call this first, so a later fill can't
// wipe routines a module has already installed.
void EnsureTable() {
  if (g_tasksReady) return;
  for (int i = 0; i < kPlayerTaskCount; ++i) g_tasks[i] = PlayerTaskEntry{nullptr, nullptr, kTaskFlags[i]};
  // The restart takers start with their least forms.
  for (std::int32_t t : {std::int32_t(PT_KICKOFF_TAKER), std::int32_t(PT_THROWIN_TAKER), std::int32_t(PT_PENALTY_TAKER),
                         std::int32_t(PT_FREEKICK_TAKER), std::int32_t(20)})
    g_tasks[t].tick = PLAYERTASK_restartStandIn;
  // The shoot-out has its own routine because the common one refuses GS_SHOOTOUT and sends a
  // different event.
  g_tasks[PT_SHOOTOUT_TAKER].tick = PLAYERTASK_shootoutStandIn;
  g_tasksReady = true;
}

}  // namespace

const PlayerTaskEntry* PLAYER_taskEntry(std::int32_t task) {
  EnsureTable();
  return (task >= 0 && task < kPlayerTaskCount) ? &g_tasks[task] : nullptr;
}

// A task out of range reads as 0, which looks the same as a valid task without flags, such as 29.
std::uint32_t PLAYER_taskFlags(std::int32_t task) {
  const PlayerTaskEntry* e = PLAYER_taskEntry(task);
  return e ? e->flags : 0;
}

// Both routines are replaced together, so a null exit drops the earlier one. Players already in
// the task keep the pointers copied by PLAYER_setTask until they enter it again.
bool PLAYER_setTaskRoutines(std::int32_t task, PlayerTaskFn tick, PlayerTaskExitFn exit) {
  EnsureTable();
  if (task < 0 || task >= kPlayerTaskCount) return false;
  g_tasks[task].tick = tick;
  g_tasks[task].exit = exit;
  return true;
}

namespace {
PlayerCommittedFn g_committedQuery = nullptr;
}  // namespace

void PLAYER_setCommittedToTackleQuery(PlayerCommittedFn query) { g_committedQuery = query; }
bool PLAYER_isCommittedToTackle(const Player* p) { return p && g_committedQuery && g_committedQuery(p); }

void PLAYER_resetTaskRoutines() {
  g_tasksReady = false;
  EnsureTable();
}

void PLAYER_exitTask(Player* p) {
  // The exit routine runs before the wipe, while the task's data and sub-state are still there for
  // it to read.
  if (p->taskExit) p->taskExit(p);
  std::memset(p->taskData, 0, sizeof p->taskData);
  p->subState = 0;
  p->taskMark = 0;
  p->taskCountdown = 0;
  p->busyTicks = 0;
  if (p->actor) p->actor->SetSpeedLimit(6);
}

std::int32_t PLAYER_setTask(Player* p, std::int32_t task, bool runNow, std::int32_t, std::int32_t value, Player* other) {
  if (!p) return -1;
  const PlayerTaskEntry* entry = PLAYER_taskEntry(task);
  if (!entry) return -1;
  // The task was checked above, so a refused one returns before the old task is left or any field
  // changes.
  PLAYER_exitTask(p);
  // Slot 0 never gets PT_POSITION: the request becomes PT_KEEPER, and the entry is looked up again
  // so that flags and routines match the new id.
  if (p->slot == 0 && task == PT_POSITION) {
    task = PT_KEEPER;
    entry = PLAYER_taskEntry(task);
  }
  p->previousTask = p->task;
  p->task = task;
  p->taskArg = value;
  p->taskOther = other;
  p->subState = 0;
  p->taskTicks = 0;
  p->taskStartTick = SIM_now();
  p->taskFlags = entry->flags;
  p->taskTick = entry->tick;
  p->taskExit = entry->exit;
  p->noBallCollision = (entry->flags & TF_NO_BALL_COLLISION) ? 1 : 0;
  p->controlValue = (entry->flags & TF_CONTROL_VALUE) ? 100 : 0;
  p->lookHold = 0;
  p->lookSuppressed = 0;
  if (ORBAActor* a = p->actor) {
    a->quantiseHeadings = p->slot != 0 ? 1 : 0;
    a->steerEnable = 1;
    a->turnsEnabled = (entry->flags & TF_NO_AUTO_LOCOMOTION) ? 0 : 1;
    a->turnsFlagged = (entry->flags & TF_NO_TURNS) ? 0 : 1;
    a->SetSpeedLimit(6);
    // Aiming the actor at its own root replaces whatever target the last task had set.
    a->SetTargetPosition(a->RootPosition(), 1);
  }
  // The routine runs last because it may read the fields set above or switch the task again. An
  // answer of 0 can also mean that nothing was run.
  if (runNow && p->taskTick) return p->taskTick(p);
  return 0;
}
