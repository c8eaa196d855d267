#pragma once
// The kick-off pair's and the throw-in taker's decisions that do not need
// the animations: the kick-off facing and wait, the partner, the throw's
// pulled-in target, flight and clip, the receiver choice, the computer's
// planned receiver and his runs, and the receivers' and markers' moves and
// facing.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// About 70 degrees off the pitch's long axis, turned round for end 1.
float KICKOFF_facing(std::int32_t end);
// Ticks the taker waits for his user (500, 1500 without the engine's
// set-play flag) or, for a computer taker, 250.
std::int32_t KICKOFF_waitTicks(bool controlled, bool setPlayFlag);
// The first team-mate in the list whose task is the kick-off partner's.
Player* KICKOFF_findPartner(const Player* taker);

// Keeps the three receivers of a throw-in moving while the taker waits: on
// ticks 0, 15 and 30 of every 45 receiver 0, 1 or 2 draws a point 120 from
// him (inside the pitch less 144) and goes there when it lies 480 to 1920
// from the taker and within 288 of his restart spot: at 4.5 when he is a
// fast mover (the planned receiver and receiver 1, and with receiver 1
// planned one of 0 and 2 by the 100-tick stable draw), else at 1.5.
void THROWIN_randomMove(const Player* taker, Player* const receivers[3], const COORD3 spots[3], std::int32_t planned,
                        std::int32_t now);

// The throw's target pulled in to "THROW_IN_MAX" yards (30 when the key is
// missing) from the ball along the same heading.
COORD3 THROWIN_pullTarget(const COORD3& ball, const COORD3& target);
// The receiver the computer plans (0-2) for a draw r (0-99).
std::int32_t THROWIN_plannedReceiver(std::int32_t r, bool attackingHalf);
// The controlled team-mate nearest the taker, else the planned receiver,
// else the last other player of the list, else the nearest opponent.
Player* THROWIN_chooseReceiver(Player* taker, Player* planned);

// The ball's flight time for a throw over `distance` with an apex of
// distance / 10 + 48.
std::int32_t THROWIN_flightTicks(float distance);
// The throw's target and flight time for a receiver: his position (or the
// held-back run target), pulled in to the longest throw; with `lead`, or
// for a receiver at 6 or faster, moved along his run by what he covers in
// the flight (at most half the throw, halved again without lead).
COORD3 THROWIN_getTarget(const Player* receiver, const COORD3& ball, bool lead, const COORD3* heldTarget,
                         std::int32_t* ticks);
// The flight time the throw is given for a target d from the ball: 576's
// below 576; near the attacked goal line at most 2160's, elsewhere at
// most 1440's; otherwise min(1.25 x the throw's own, the target's ticks).
std::int32_t THROWIN_throwTicks(float d, bool nearGoal, std::int32_t targetTicks);
// Whether a throw from `ball` counts as near the goal the taker attacks (at
// z = goalZ): in its half and less than the penalty area's depth (864) from
// its goal line.
bool THROWIN_isNearGoal(const COORD3& ball, float goalZ);

// The throw for a target d from the ball: short ("KI_THROW_IN") below
// "THROW_IN_SHORT" yards, long ("THROW_IN_LONG") from "THROW_IN_LONG"
// yards, medium ("THROW_IN_MED") between; a medium or long throw winds up
// for "MED_THROW_IN_DELAY" or "LONG_THROW_IN_DELAY" ticks more.
struct ThrowClipChoice {
  const char* name;
  bool longThrow;
  std::int32_t delay;
};
ThrowClipChoice THROWIN_throwClip(float d);

// The marking distance of a throw-in marker: 96 while his receiver is in
// the half he attacks, else 240.
float THROWIN_markingDistance(bool receiverInAttackingHalf);
// A marker is out of place when his target is farther than the marking
// distance from his receiver, or not at least 96 nearer the goal the
// receiver attacks (at z = goalZ) than the receiver, or he is off the pitch.
bool THROWIN_markerOutOfPlace(const COORD3& markerTarget, bool markerOnPitch, const COORD3& receiver, float goalZ,
                              bool receiverInAttackingHalf);
// Where an out-of-place marker goes: the receiver's target moved 144 toward
// the point (0, 0, +-(half-length - 144)) of the goal at goalZ.
COORD3 THROWIN_markerSpot(const COORD3& receiverTarget, float goalZ);
// Every 37th tick the markers without a controller who are out of place go
// back to play and run (at 4.5) to their receivers' goal side.
void THROWIN_keepMarkersGoalSide(Player* const markers[3], Player* const receivers[3], std::int32_t now);
// The receivers and markers watch the throw: each faces his own target
// while he runs faster than 4.5, else the taker's target point.
void THROWIN_faceTargets(Player* const players[3], const COORD3& takerTarget);
// The computer receiver's run toward the goal he attacks (the centre of its
// goal line at goalZ): 960 toward it when he is more than 1200 from it;
// false (no run) when nearer.
bool THROWIN_runTowardGoal(const COORD3& at, float goalZ, COORD3* run);
// The computer receiver's run toward the taker: a quarter of the way when
// he is more than 480 from him; false (no run) when nearer.
bool THROWIN_runTowardTaker(const COORD3& at, const COORD3& taker, COORD3* run);
