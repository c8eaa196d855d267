#pragma once
// The restart takers' task machines that put the ball back in play: the
// kick-off pair (tasks 8 and 9), the throw-in (task 10), the corner and
// free-kick taker (task 35), the goalkeeper's goal kick (task 20) and the
// penalty kicker (task 11). Each
// walks its taker to the ball, waits for the user or the computer's delay,
// launches the ball through the ball's aimed solvers and announces the
// restart as taken (event 46).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

std::int32_t PLAYERTASK_kickoff(Player* p);
std::int32_t PLAYERTASK_kickoff_partner(Player* p);
std::int32_t PLAYERTASK_throw_in(Player* p);
std::int32_t PLAYERTASK_goalKick(Player* p);
// Task 11: the penalty during play (the shoot-out kick keeps its own).
std::int32_t PLAYERTASK_penalty_kick(Player* p);

// The kicker's reaction once his kick animation ends (its end handler;
// handlerData is the kicker): in play, or when no reaction is due, he plays
// on; in a shoot-out whose shot is still on its way he watches it, then
// celebrates or is upset, as strongly as the kick mattered.
namespace MOVERT {
class Actor;
}
void PK_kickerReaction(MOVERT::Actor* actor, Player* kicker);
// A shoot-out kick whose ball is still going: a goal is predicted, the
// forecast's rest is ahead or the ball is in the goal mouth.
bool PK_shotStillGoing();

// Installs the machines above in the player task table (the match set-up).
void SETPIECE_installTakerTasks();

// The kick-off geometry for a ball at B and kick-off facing f: the taker's
// spot, the partner's spot and the pass's target.
struct KickOffGeometry {
  COORD3 taker, partner, passTarget;
  float partnerFacing;
};
KickOffGeometry KICKOFF_geometry(const COORD3& ball, float facing);
// Ticks a throw-in or goal kick waits before the computer taker plays it
// (90), or a user who never presses (250, 500 without the set-play flag).
// The kick-off has its own waits and a user's free kick or corner the
// direct free kick's decision time.
std::int32_t SETPIECE_takerWaitTicks(bool controlled, bool setPlayFlag);
// The point d along heading h (turns, 0 along +z) from `from`, on the ground.
COORD3 SETPIECE_along(const COORD3& from, float heading, float d);
