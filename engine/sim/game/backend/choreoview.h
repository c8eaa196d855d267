#pragma once
// The choreography's view of the running match, and its life in a match:
// started between the match's initialisation and its first period, stepped
// once per tick before the tick runs.
#include <cstdint>

struct GameMatchPresentation;

// Installs the live view and starts the choreography for a new match.
void GAME_startChoreography();
// The match's end: the choreography stops with it (the back end's clear of
// the presentation and replay state).
void GAME_stopChoreography();
// One tick of the choreography's runner.
void GAME_tickChoreography();
// While the installed test says the pause menu holds the match, the match
// flow's paused flag holds its frames (nothing of the match runs); part of
// the choreography's tick. Without one (a run of the simulation alone)
// nothing holds it.
void GAME_setPauseMenuHold(bool (*holds)());
void GAME_holdForPauseMenu();
// What the engine around the match gives the choreography: the peer
// session's online match (whether one runs, its number of peers, with more
// than one of which the pause rules count each side's pauses, and its end
// at a period's end) and the timing telemetry's phase markers (the menus
// and replays). Installed with the back end's input; without it (a
// headless run) no match is online and nothing is marked.
struct GameChoreoServices {
  bool (*online)();
  std::int32_t (*peers)();
  void (*endOnline)();
  void (*telemetryPhase)(std::int32_t code);
};
void GAME_setChoreoServices(const GameChoreoServices* services);
// The choreography ended this online match through the session (at a
// period's end, or the soak test's kick-off): the match is over though its
// flow never reached the final whistle's end.
bool GAME_choreographyEndedTheMatch();
// A sequence holds the simulation (its PauseSimulation step).
bool GAME_choreographyHoldsSimulation();
// The three above for a headless run.
const GameMatchPresentation& GAME_choreographyPresentation();
