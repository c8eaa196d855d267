#pragma once
// What locomotion, turns and the dribble instance read and write of the
// players and their actors. The player objects own these records; until
// they land the tests' scene binds its own players. The actor's animation
// side is the runtime's MOVERT::Actor (channel, current instance, root); the
// steering's own marks on the actor (lean, the steered-this-tick mark, the
// cached gait phase, the speed limits...) are one LocoActorState per actor.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/aimath.h"

struct Player;
namespace MOVERT {
class Actor;
}

struct LocoActorState {
  float lean = 0;
  std::uint8_t leanUpdated = 0;
  std::uint8_t steeredThisTick = 0;
  // Cached when an instance starts playing.
  float gaitPhase = 0;
  float cachedTravelDirection = 0;
  float targetFacing = 0;
  std::uint8_t faceBall = 0;
  // Set on every task switch: the formation slot is not the keeper's.
  std::uint8_t outfield = 1;
  // Turns whose sequence has flag bit 10 may be chosen.
  std::uint8_t allowFlaggedTurns = 0;
  float topSpeed = 8.75f;
  float maxSpeed = 8.75f;
  float speedLimit = 8.75f;
  // The movement target, whether one is set, and whether the actor brakes
  // to stop on it (1) or runs on through it (0).
  COORD3 moveTarget{0, 0, 0};
  std::uint8_t hasMoveTarget = 0;
  std::uint8_t moveTargetStop = 1;
  // A root correction spread over ticks (turn touches).
  COORD3 rootCorrection{0, 0, 0};
  std::int32_t rootCorrectionTicks = 0;
  // The player's touch-in-progress flags.
  std::uint8_t touchInProgress = 0;
  // Set by a task that wants the actor's facing and direction filters to
  // start afresh (the receiver's brake): the errors they averaged while he
  // ran away from the ball would swing his turn to it past the ball.
  std::uint8_t resetSteering = 0;
};

class LocoPlayers {
 public:
  virtual ~LocoPlayers() = default;
  virtual MOVERT::Actor* Actor(const Player* p) = 0;
  virtual LocoActorState* ActorState(const Player* p) = 0;
  virtual std::int32_t Task(const Player* p) = 0;
  virtual std::int32_t Side(const Player* p) = 0;
  virtual std::int32_t FormationSlot(const Player* p) = 0;
  // `Player::GetAttributeFraction` with the condition (raw: without it).
  virtual float AttributeFraction(const Player* p, std::int32_t index) = 0;
  virtual float RawAttributeFraction(const Player* p, std::int32_t index) = 0;
  // The slowed flag and the stamina value (1 at the start).
  virtual bool Slowed(const Player* p) = 0;
  virtual float Stamina(const Player* p) = 0;
  // The controlling pad: whether there is one, its stick heading
  // (`PAD_getStickDirection`, false when centred), its raw stick heading,
  // magnitude and the sprint control (action 11).
  virtual bool HasPad(const Player* p) = 0;
  virtual bool PadStickHeading(const Player* p, float* heading) = 0;
  virtual float PadStickMagnitude(const Player* p) = 0;
  virtual bool PadSprint(const Player* p) = 0;
  // The player's input-stability tracker.
  virtual HeadingStabilityTracker* InputTracker(const Player* p) = 0;
  // The tick before which the direction of travel may not change (strafe).
  virtual std::int32_t DirectionHoldTick(const Player* p) = 0;
  // The re-turn tick and heading of `LOCO_isInTurnWindow`.
  virtual std::int32_t* ReturnTick(const Player* p) = 0;
  virtual float* ReturnHeading(const Player* p) = 0;
  // `PLAYER_findNearestOpponent`: null when none; the distance.
  virtual const Player* NearestOpponent(const Player* p, float* distance) = 0;
  // The player's current challenger, or null.
  virtual const Player* Challenger(const Player* p) = 0;
  // The marking-contact test: the player is in the marking task (31) and
  // his marking instance is in body contact with his man.
  virtual bool InMarkingContact(const Player* p) = 0;
  // The out-of-play reaction of task 25: kind-1 item with the slow turn,
  // and the reaction's deceleration limit (negative).
  virtual bool ReactionSlowTurn(const Player* p) = 0;
  virtual float ReactionDecelerationLimit(const Player* p) = 0;
  // The side that takes the current restart; the wall's reference point.
  virtual std::int32_t RestartSide() = 0;
  virtual bool WallReference(COORD3* point) = 0;
  // The match's set-piece flag word (bit 7 widens the free-kick radius).
  virtual std::uint32_t SetPieceFlags() = 0;
  // The match play state (2 a corner, 5 a free kick, 1 a restart state).
  virtual std::int32_t PlayState() = 0;
  // The player is a user-controlled one.
  virtual bool IsUserControlled(const Player* p) = 0;
  // The steering's lean into a turn, written each tick it steers: the
  // actor's body leans by it (a scene without bodies keeps it in the
  // record alone).
  virtual void SetTurnLean(const Player* p, float lean) { (void)p, (void)lean; }
  // The actor's speed limit, as the dribble sets it each tick (a scene
  // without bodies keeps it in the record alone).
  virtual void SetSpeedLimit(const Player* p, float limit) { (void)p, (void)limit; }
};

// The point d along heading h from p (height kept) and the ground heading
// from a to b.
inline COORD3 LOCO_along(const COORD3& p, float d, float h) {
  COORD3 out;
  AIMATH_offsetByHeading(&p, d, h, &out);
  return out;
}
inline float LOCO_headingTo(const COORD3& a, const COORD3& b) { return AIMATH_headingBetween(&a, &b); }

// The binding in force; null when none is connected (the queries then read
// as "no player": the steering does nothing).
LocoPlayers* LOCO_players();
void LOCO_connect(LocoPlayers* players);
