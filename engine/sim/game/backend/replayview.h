#pragma once
// The replays' view of the running match: what the replay intake reads of
// the event payloads' players, the ball and the rules, and the replay
// camera's lookup of an event's players in a replayed frame.
struct ReplayIntakeView;
struct ReplayPlayerLookup;

// Installs both for a new match; the intake must have its view before it
// registers, as it builds its zone table from the view's pitch.
void GAME_startReplayViews();
const ReplayIntakeView& GAME_liveReplayIntakeView();
const ReplayPlayerLookup& GAME_liveReplayPlayerLookup();
