#pragma once
// The replays' view of the running match: what the replay intake reads of
// the event payloads' players, the ball and the rules, and the replay
// camera's lookup of an event's players in a replayed frame.
#include <cstdint>

struct HighlightFacts;
struct ReplayIntakeView;
struct ReplayPlayerLookup;

// Installs both for a new match; the intake must have its view before it
// registers, as it builds its zone table from the view's pitch.
void GAME_startReplayViews();
const ReplayIntakeView& GAME_liveReplayIntakeView();
const ReplayPlayerLookup& GAME_liveReplayPlayerLookup();

// The replay situation a live replay is chosen by: the team, the replay
// kind and the direction flag (true: the action is at the +z end).
void GAME_replaySituation(std::int32_t* team, std::int32_t* kind, bool* direction);
// The tick at which play last stopped (the first tick seen out of play
// after play), 0 before play first stopped. The choreography's tick notes
// it before the match's ticks run.
std::uint32_t GAME_playStoppedTick();
void GAME_notePlayState();
// The facts of a highlight saved now (subject mode 1: the events up to
// the stop of play only; kind source 0 the replay situation, 1 and 2 the
// open-play kind 6); false when the match has none to give (a practice
// phase above 10).
bool GAME_fillHighlightFacts(std::int32_t subjectMode, std::int32_t kindSource, HighlightFacts* facts);

// The presentation's stoppage point: the reference point of the restart or
// goal the rules set up last.
struct COORD3;
COORD3 PRES_stoppagePoint();
// The flag byte of a player's presentation record (team 0 or 1, index 0 to
// 10), which the momentum reads; a new match's replay views clear them all.
void PRES_setPlayerFlag(std::int32_t team, std::int32_t index, bool flagged);
