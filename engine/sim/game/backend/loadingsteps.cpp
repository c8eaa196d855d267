// The steps of the engine's start-up, match loading and shutdown that the
// simulation owns, installed when the engine library loads.
#include "engine/main/startup.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/rules/stats.h"

namespace {

struct LoadingStepsRegistration {
  LoadingStepsRegistration() {
    // The command stream's buffer lives from start-up to shutdown; each
    // match sets it up afresh.
    MAIN_setSeam("command stream", &CMDQ_allocate);
    MAIN_setSeam("command stream release", &CMDQ_free);
    MAIN_setSeam("rules listeners", &EVENTBUS_registerMatchListeners);
    MAIN_setSeam("team statistics clear", &STATS_reset);
  }
} g_loadingStepsRegistration;

}  // namespace
