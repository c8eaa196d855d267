#pragma once
// The match's side of the shell's match cursor: whether the local user of
// the match record the client set plays with the mouse.
#include "engine/interface/parmatch.h"

namespace GWC {

// 1 or 0 for the record's local user; -1 without a record or when its local
// user index names no user.
int LocalUserUsesMouse(Tarn::CParMatch const* record);
// Makes the shell ask the match factory's current record, and the keyboard
// played as a pad ask the match around it for its mouse steering.
void InstallMatchCursorQuery();
// The window closing under a match that is not over ("DAZURI_GAME_OVER"
// 0): the peer play session's connections end and the match record says
// the local user left (eState 1, not aborted by the client).
void EndMatchOnWindowClose();

}  // namespace GWC
