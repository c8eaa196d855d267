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

STUB void BALLPLAY_secondTick() {}
STUB void BALLPLAY_kickActions() {}
STUB void BALLPLAY_resetPeriod() {}
STUB std::int32_t BALLPLAY_forecastElapsed() { return 0; }
STUB void BALLPLAY_releaseForSetPiece(Player*) {}
STUB void BALLPLAY_placeSetPieceBall() {}
STUB bool BALLPLAY_forecastPredictsEvent() { return false; }
STUB std::int32_t BALLPLAY_forecastBaseIndex() { return 0; }
STUB void BALLPLAY_releaseContactData() {}

STUB void AI_predictorSetReceiver(const COORD3&, float, float, std::int32_t, const Player*) {}
STUB void GK_resetRecords() {}
STUB void SETPLAY_resetManager() {}

STUB void MOMENTUM_start(bool) {}
STUB void MOMENTUM_update() {}
STUB void MOMENTUM_resetPeriod() {}
STUB void RATING_reset() {}
STUB bool RATING_findBest(std::int32_t*, std::int32_t*) { return false; }
STUB void DIFFICULTY_init() {}
STUB void DIFFICULTY_update() {}
STUB void MANAGER_reset(std::int32_t) {}

STUB void TEAM_runSubstitutions() {}
STUB void SETPLAY_refreshCoordinator() {}
STUB void TEAM_refreshRestartRoles() {}
STUB void TEAM_writeBack(std::int32_t) {}
STUB bool SCENARIO_active() { return false; }
STUB std::int32_t SCENARIO_period() { return -1; }
STUB std::int32_t SCENARIO_minutesLeft() { return 0; }
STUB bool SCENARIO_hasHalfSetup() { return false; }
STUB void SCENARIO_prepare() {}
STUB void SCENARIO_writePeriodTable(GAMEHALF_DEF*) {}
STUB void SCENARIO_applyHalfSetup() {}
STUB void SCENARIO_clearInjuries() {}
STUB void SCENARIO_release() {}

STUB void PRACTICE_scriptStep() {}

STUB void SETPLAY_setupDefinitions() {}
STUB void DIFFICULTY_setupDefaults() {}
STUB void GK_setupData() {}
