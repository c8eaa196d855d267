#pragma once
// The 41-entry player task table and the task switch. The table's flags are
// fixed; each task's routines are installed by the module that owns the
// task (positioning, dribbling, set pieces, goalkeeping...), so a task whose
// owner is not linked has no routines and the player just stands in it.
#include <cstdint>

#include "engine/sim/players/onpitch/player.h"

struct PlayerTaskEntry {
  PlayerTaskFn tick;
  PlayerTaskExitFn exit;
  std::uint32_t flags;
};

// The entry of a task, null for a task outside 0..40.
const PlayerTaskEntry* PLAYER_taskEntry(std::int32_t task);
std::uint32_t PLAYER_taskFlags(std::int32_t task);
// Installs a task's routines; false for a task outside 0..40.
bool PLAYER_setTaskRoutines(std::int32_t task, PlayerTaskFn tick, PlayerTaskExitFn exit);
// Puts every routine back to what the table starts with.
void PLAYER_resetTaskRoutines();
// `PLAYER_isCommittedToTackle`: the player marks the carrier (task 31) and is
// committed to him; answered by the marking task's own record, which that
// task installs (false while it is not linked).
using PlayerCommittedFn = bool (*)(const Player* p);
void PLAYER_setCommittedToTackleQuery(PlayerCommittedFn query);
bool PLAYER_isCommittedToTackle(const Player* p);

// Leaves the current task and enters `task`; with runNow its routine runs
// at once and its result is answered. A task outside 0..40 is refused (the
// player keeps his task) and answers -1.
std::int32_t PLAYER_setTask(Player* p, std::int32_t task, bool runNow, std::int32_t spare, std::int32_t value,
                            Player* other);
void PLAYER_exitTask(Player* p);
