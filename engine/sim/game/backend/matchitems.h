#pragma once
// The back end's side of the in-match items: loaded from the match record at
// the team set-up, and their real-time trigger (at most once per 1000 ms of
// the system tick count, not while the match is stopped).
namespace Tarn {
struct CParMatch;
}

// Null clears the items.
void GAME_loadMatchItems(const Tarn::CParMatch* record);
void GAME_itemSecondStep();
