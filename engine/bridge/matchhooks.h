#pragma once
// What the peer play session reads of this engine's running match and how
// it acts on it: the match-over flag, the score, the clock, a peer's pause
// (the engine's pause flags), the loop's stop and the reports to the client.
#include "engine/bridge/net/peersession.h"
#include "engine/main/services.h"

namespace GWC {

MPPS::DakMppsImpl::MatchHooks EngineMatchHooks();
// The peer play session as the match run installs it for the engine's
// loops while a match runs; a test may have its waiting flag read from
// another session (null: the engine's).
MAIN_PeerSession& MatchPeerSession(MPPS::DakMppsImpl* session = nullptr);
// The help overlay the help keys toggle in that session: whether it shows,
// and its page (-1 none).
bool MatchHelpOverlayShown();
std::int32_t MatchHelpOverlayPage();

} // namespace GWC
