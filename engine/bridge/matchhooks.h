#pragma once
// What the peer play session reads of this engine's running match and how
// it acts on it: the match-over flag, the score, the clock, a peer's pause
// (the engine's pause flags), the loop's stop and the reports to the client.
#include "engine/bridge/net/peersession.h"

namespace GWC {

MPPS::DakMppsImpl::MatchHooks EngineMatchHooks();

} // namespace GWC
