#pragma once
// The back end's side of the in-match items and set-up values: loaded from
// the match record at the team set-up (the items, the importance and the
// away-goals rule), and the items' real-time trigger (at most once per 1000
// ms of the system tick count, not while the match is stopped).
namespace Tarn {
struct CParMatch;
}

// Null clears them.
void GAME_loadMatchItems(const Tarn::CParMatch* record);
void GAME_itemSecondStep();
