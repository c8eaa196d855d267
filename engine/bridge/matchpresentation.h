#pragma once
// What the engine's loops ask of the presentation while a match runs: the
// highlight playing, a cut-scene on screen, a replay sequence running, the
// camera switched to the chosen scheme, the recorded highlights saved.
#include "engine/main/services.h"

namespace GWC {

// The presentation the match run installs for its loops.
MAIN_Presentation& MatchPresentation();

} // namespace GWC
