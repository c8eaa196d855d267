#pragma once
// The referee's stoppage sequence as the rules drive it: the current step,
// its tick counter and phase, and the cues of the presentation that hand
// the restart back to the referee. The team AI's stoppage sequences replace
// the least form here when they land.
#include <cstdint>

struct Player;

struct StoppageState {
  std::int32_t step;
  std::int32_t phase;
  // The advantage indicator is shown; the clock's tick step cancels it once
  // no advantage step runs.
  bool indicatorShown;
};
StoppageState& STOPPAGE_state();
// Starts sequence id (0..17; any other id clears the running one) and runs
// its first step at once: 1 while it still runs after that step, else 0.
std::int32_t STOPPAGE_start(std::int32_t id);
// The restart set-up flags every player of both sides as getting into place
// and waits (at most 100 ticks) while a side still has one: a player is in
// place once he stands within 48 of the point his actor is sent to, and
// stays so until the flags are set again.
void TEAM_flagGettingIntoPlace(std::int32_t side, bool flag);
bool TEAM_isGettingIntoPlace(std::int32_t side);
// One player's flag by the same test: he is still walking to his place
// (false for a player of neither side's first eleven).
bool PLAYER_isGettingIntoPlace(const Player* p);
// Every player of the side goes back on his walking locomotion: a clip of
// open play without a follow-on (a trap, a reaction) loops, and would hold
// him short of his restart place for good.
void TEAM_playRestartStance(std::int32_t side);
// The foul record's offender and victim and the advantage flag cleared (at
// the end of every restart set-up).
void RESTART_clearFoulPlayers();
// The ball is more than 217.408 (the goal's half width and 16) off the
// pitch's long axis, more than 48 beyond a goal line, or rolling back
// toward the halfway line.
bool BALL_isOutWide();
// The ball is within 72 of a goal line and within 217.408 of the long axis.
bool BALL_isInGoalMouth();
// Whether a presentation runs the match's sequences (the back end's
// choreography). It answers the restart cues itself: the sequences it plays
// for a stoppage, a goal, a period's end or a period's start end with event
// 44, which sets up the restart. Without one (runs of the simulation alone)
// the rules answer instead: a finished stoppage (event 149), the
// substitutions' stop (5) and play resumed after them (7) at once with
// event 44, the free-kick award (2) on the referee's next step, and a
// period's first kick starts its restart set-up itself.
void STOPPAGE_setPresentationRuns(bool runs);
bool STOPPAGE_presentationRuns();
// The rules' own answer to events 149, 2, 5 and 7 while no presentation
// runs.
void STOPPAGE_answerRestartReady(std::int32_t id, const void* payload);
// Every tick from the referee's step: a period's first kick that waits with
// no sequence running starts the restart set-up (without a presentation).
void STOPPAGE_periodStartCue();
