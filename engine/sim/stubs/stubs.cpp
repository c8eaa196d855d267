// Stand-ins for the entries of engine/sim/game/subsystems.h whose owners are
// not built yet. Each does the least its callers need: queries answer
// "nothing" (no touch, no scenario, no best player) and steps do nothing.
// Every definition is weak, so the subsystem's own definition wins when
// linked.
#include <cstdint>

#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"

#define STUB __attribute__((weak))

STUB void BALLPLAY_kickActions() {}
STUB void BALLPLAY_resetPeriod() {}
STUB std::int32_t BALLPLAY_forecastElapsed() { return 0; }
STUB void BALLPLAY_releaseForSetPiece(Player*) {}
STUB void BALLPLAY_placeSetPieceBall() {}
STUB bool BALLPLAY_forecastPredictsEvent() { return false; }
STUB std::int32_t BALLPLAY_forecastBaseIndex() { return 0; }
STUB void BALLPLAY_releaseContactData() {}

STUB void AI_predictorSetReceiver(const COORD3&, float, float, std::int32_t, const Player*) {}
STUB void SETPLAY_resetManager() {}

STUB void TEAM_runSubstitutions() {}
STUB void SETPLAY_refreshCoordinator() {}
STUB void TEAM_refreshRestartRoles() {}

STUB void STOPPAGE_setPresentationRuns(bool) {}

