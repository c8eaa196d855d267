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

#include "engine/sim/players/anim/channel.h"

struct Player;
namespace MOVERT {
class CannedSequence;
}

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

// The kick-off pair's alignment, read from the taker's and the partner's
// clips: the taker's start angle (turns) and distance behind the ball (the
// taker clip's contact tag), the roll's contact and arrival ticks, its
// angle and distance from the taker's spot (the taker clip's first ball key
// after its start), and the partner's facing and placement against the
// taker (the two clips' end records). A missing clip leaves the stand-in
// values of the generic kick-off; a missing contact tag no start offset.
struct KickOffAlignment {
  const MOVERT::CannedSequence* takerClip = nullptr;
  const MOVERT::CannedSequence* partnerClip = nullptr;
  float startAngle = 0, startDistance = 0;
  std::int32_t contactTick = 0, contactEndTick = 0;
  float passAngle = 0, passDistance = 0;
  float partnerFacing = 0, partnerDistance = 0, partnerAngle = 0;
};
KickOffAlignment KICKOFF_alignment();
// The kick-off geometry for a ball at B and kick-off facing f: the taker's
// spot, the partner's spot and facing and the roll's target.
struct KickOffGeometry {
  COORD3 taker, partner, passTarget;
  float partnerFacing;
};
KickOffGeometry KICKOFF_geometry(const COORD3& ball, float facing, const KickOffAlignment& a);
// The partner's clip's end: while the ball's kick counter is still the
// roll's he takes it with the set-piece trap, else nothing follows.
MOVERT::SeqInstPtrRet KICKOFF_partnerTrapHandler(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current,
                                                  float* facing, float* blendTime, int* curve, void** nextHandler,
                                                  void* handlerData);
// Ticks a throw-in or goal kick waits before the computer taker plays it
// (90), or a user who never presses (250, 500 without the set-play flag).
// The kick-off has its own waits and a user's free kick or corner the
// direct free kick's decision time.
std::int32_t SETPIECE_takerWaitTicks(bool controlled, bool setPlayFlag);
// The point d along heading h (turns, 0 along +z) from `from`, on the ground.
COORD3 SETPIECE_along(const COORD3& from, float heading, float d);

// A user's receiver command at a throw-in: while the taker waits (game state
// throw-in) names the receiver (one of the three, or the user's own player)
// and the style (0 to the feet, 1 into space) and ends the wait.
void THROWIN_chooseUserReceiver(Player* taker, Player* receiver, std::int32_t style);
