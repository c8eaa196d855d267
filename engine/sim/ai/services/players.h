#pragma once
// What the team AI reads of the players, their actors and their tasks. The
// AI never looks inside a Player: every question goes through AiPlayers, so
// that the match binds it to the player objects and the AI scene of the
// tests to its scripted players. The live binding answers from the player
// entries the match loop declares (side, index, formation slot, actor
// position); the actor's motion, the task and the AI block read as a
// player standing still in task 0 until the player objects carry them.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// Player tasks the team AI tests.
enum : std::int32_t {
  PTASK_DRIBBLE = 26,
  PTASK_FIRST_TOUCH = 27,
};

// Position codes: 0 the goalkeeper, 1 to 31 outfield, 32 and above the bench.
constexpr std::int32_t kPositionCodeBench = 32;

class AiPlayers {
 public:
  virtual ~AiPlayers() = default;
  // The 32-bit player id.
  virtual std::int32_t Id(const Player* p) = 0;
  virtual std::int32_t Side(const Player* p) = 0;
  // Index within the side's list.
  virtual std::int32_t Index(const Player* p) = 0;
  virtual std::int32_t FormationSlot(const Player* p) = 0;
  virtual std::int32_t PositionCode(const Player* p) = 0;
  // The actor's position, facing (`MOVERT::Actor::GetFacing`), direction of
  // travel (`ORBAActor::GetMoveDirection`), the speed of its current
  // sequence (units a tick), its maximum speed and its ground velocity
  // (`ORBAActor::ComputeVelocity`).
  virtual COORD3 Position(const Player* p) = 0;
  virtual float Facing(const Player* p) = 0;
  virtual float MoveDirection(const Player* p) = 0;
  virtual float Speed(const Player* p) = 0;
  virtual float MaxSpeed(const Player* p) = 0;
  virtual COORD3 Velocity(const Player* p) = 0;
  virtual std::int32_t Task(const Player* p) = 0;
  // Marked unavailable to the team searches (sent off, injured, leaving).
  virtual bool IsUnavailable(const Player* p) = 0;
  // A human controller plays him.
  virtual bool IsHumanControlled(const Player*) { return false; }
  // `PLAYER_isCommittedToTackle`: marking the carrier in task 31, committed
  // to him.
  virtual bool IsCommittedToTackle(const Player*) { return false; }
  // Whether the player's own controller holds the control (its state by
  // the control's mapping is non-zero); false for a computer player.
  virtual bool ControlHeld(const Player*, std::int32_t) { return false; }
  // `PLAYER_isGoalThreat`.
  virtual bool IsGoalThreat(const Player* p) = 0;
  // He takes the current set piece: the rules' restart taker, from the
  // restart's award until another player plays the ball (he may not play it
  // twice). The default has no set pieces.
  virtual bool IsSetPieceTaker(const Player*) { return false; }
  // His condition: 1 fresh, falling toward 0 as he tires.
  virtual float Condition(const Player*) { return 1; }
  // His caution count in the team data.
  virtual std::int32_t Cautions(const Player*) { return 0; }
  // `Player::GetAttribute` (mode 0).
  virtual float Attribute(const Player* p, std::int32_t index) = 0;
  // `Player::GetAttributeRating`: 0 below average, 1 average, 2 good, 3
  // excellent, against the engine's rating thresholds. The default grades
  // `Attribute` by the settings "ATTRIBUTE_AVG", "ATTRIBUTE_GOOD" and
  // "ATTRIBUTE_EX".
  virtual std::int32_t AttributeRating(const Player* p, std::int32_t index);
  // The kind (0 to 5, -1 none) and role of the line the positioning gave
  // him as target (`AIPOS_getLineKind`, `AIPOS_getLineRole`).
  virtual std::int32_t TargetLineKind(const Player* p) = 0;
  virtual std::int32_t TargetLineRole(const Player* p) = 0;
  // `PLAYER_getAcceleration`: acceleration per tick at the speed. The
  // default is a mid-rated player's of the locomotion speed bands.
  virtual float Acceleration(const Player*, float speed) {
    return speed < 5.4f ? 0.3f : (speed < 7.03f ? 0.06f : 0.014f);
  }
  // `PLAYER_getTurnTicks`: ticks to turn through the angle (turns) at his
  // current speed's turn rate. The default is the running rate of 9
  // degrees a tick.
  virtual float TurnTicks(const Player*, float angle) { return (angle < 0 ? -angle : angle) / 0.025f; }
  // The kind of the player's last kick request (`KICKREQ_getSlot`), 0 none.
  virtual std::int32_t LastKickRequestKind(const Player*) { return 0; }
  // The kind of the player's active kick request, 14 when he has none; -1
  // when it cannot be read (the possessor AI then keeps its own record).
  virtual std::int32_t ActiveKickRequestKind(const Player*) { return -1; }
  // Puts the player on the positioning task (task 5) without running it.
  virtual void SetPositioningTask(const Player*) {}
  // `PLAYER_raiseArm`: the runner calls for the ball on the arm-up move
  // group and lowers his arm after the ticks; `PLAYER_lowerArm`: back on his
  // own group at once; whether the arm-up group plays now.
  virtual void RaiseArm(const Player*, std::int32_t) {}
  virtual void LowerArm(const Player*) {}
  virtual bool ArmRaised(const Player*) { return false; }
  // The step of his ball task (dribble or first touch): its sub-state, 0
  // outside a step; whether a ball touch is under way (a kick or touch step
  // of the dribble, a launched trap); whether the dribble's kick has begun.
  virtual std::int32_t BallTaskStep(const Player*, bool* touchUnderWay, bool* kickStarted) {
    *touchUnderWay = *kickStarted = false;
    return 0;
  }
};

// The binding in force: the live one unless a scene connected its own.
AiPlayers* AI_players();
// Null puts the live binding back.
void AI_connectPlayers(AiPlayers* players);
