// The tick's substitution step: each team's computer manager keeps its
// mode and makes its tactical and desperate substitutions (a team with
// human controllers has none; its manager step does nothing).
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/manage/manager.h"

void TEAM_runSubstitutions() {
  for (std::int32_t team = 0; team < 2; ++team) MANAGER_update(team);
}
