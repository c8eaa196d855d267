#pragma once
// The engine's match input record: the recorder joined to the online input
// fetcher (packages in, played-back packages out), to the end of every
// client frame (the frame marks), to the match's random generator (the
// draws' rings) and to the peer session, and started as the match is
// prepared.
#include "engine/interface/parmatch.h"

namespace GWC {

// At the match's preparation, once the session has started: the recorder
// records, plays back or stays off by the record's input-record fields.
void InputRecord_Start(Tarn::CParMatch* record);
// After the match: the recorder lets go of the record.
void InputRecord_MatchEnded();

} // namespace GWC
