#pragma once
// The user's choice of another set-piece taker at a penalty or a direct
// free kick (control 11 held opens the selector, the stick moves it, the
// release confirms), the designated taker it leaves, and the small
// set-piece queries the tasks and the cameras read: the nearest mate to
// the ball's spot, the free-kick taker and his aim values, the star
// takers' camera value.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

void SETPIECE_setDesignatedTaker(Player* p);
Player* SETPIECE_getDesignatedTaker();
// A match's set-up: no current or designated taker (the last match's would
// be one of this match's players in the pooled objects).
void SETPIECE_resetTakersForMatch();
// Makes the player the designated taker and puts him in the penalty
// taker's task, run at once; his selector is closed. The task's result.
std::int32_t SETPIECE_makePenaltyTaker(Player* p);
// Restart kinds 2 to 7 only: the player becomes the designated taker;
// true when he differs from the previous one.
bool SETPIECE_chooseTaker(Player* p);
// Closes the restart taker's selector (event 203 when it was open).
void SETPIECE_cancelTakerSelection();
// Restart kinds 2 to 7: a player of the taker's team waits in a taker's
// task while he is not the designated taker or has his selector open.
bool SETPIECE_isOtherTakerPending();
// The per-tick reading of control 11 and the stick for a waiting taker.
void SETPIECE_updateTakerSelection(Player* p);

// The selector state in the taker's task data: the open flag and the tick
// from which the stick may move it again.
bool SETPIECE_isSelectorOpen(const Player* p);
std::int32_t SETPIECE_selectorNextTick(const Player* p);

// The nearest team-mate to the ball's spot (not the goalkeeper's slot, not
// an injured or unavailable player): first on the far side of the spot and
// no further up the pitch, then no further up, then the far side.
Player* SETPIECE_findNearestMate(const Player* p);
// The passing system's best receiver for a ground pass from the player
// along his facing, in his team (none without one); the side's pass record
// is left as it was.
Player* SETPIECE_findPassMate(const Player* p);
// Puts the player's actor at the point on the ground, stopped (its speed
// limit 0), moving nowhere, facing the ball.
void PLAYER_stopAt(Player* p, COORD3 point);

// The current restart taker, else the first player of team 0 then team 1
// in the free-kick taker's task.
Player* FREEKICK_getTaker();
// Words 8 to 11 of the free-kick taker's task data (the given player, or
// the taker for null) while he is in that task; 0 otherwise.
float FREEKICK_getAimValue(const Player* p, int word);
// The camera's value for the star takers: 240, 480 or 0 by database id, or
// by "FORCE_TO_PLAY_LIKE_STAR_DBID" when that is set.
std::int32_t FREEKICK_getStarTakerValue(const Player* p);

// Once a tick in open play while the set piece's kick is the ball's: for
// each team without a ball player, the route runner who meets the ball in
// time (one whose route ends in a scripted run only within 144 of him; else
// an earlier one, else after 25 quiet ticks the side's first outfield
// player at the ball within 150 ticks) goes for it.
void ROUTE_chooseBallRunner();
// The free-kick takers' charges stopped: fill rate and gauge to 0.
void SETPIECE_resetFreeKickTakers();
// Restart kinds 2 to 7: the designated taker takes over the restart, with
// the old taker's deadline.
void SETPIECE_applyDesignatedTaker();
