#pragma once
// The ball-possessor AI of a computer side: each tick a carrier in the
// dribble or first-touch task gets a plan (shot, pass, lob, cross,
// clearance or dribble on), the seven possessor actions score themselves
// against it in table order and the best one plays itself on the side's
// virtual pad, holding its kick button until the pad's charge reaches the
// wanted power. A running action keeps the pad until it is free again.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/aimanager.h"

struct Player;
class AIPadEmulater;
class AITacticsManager;

// Plan kinds (the target's and the action's kind).
enum PossessorPlanKind : std::int32_t {
  PLAN_NONE = 0,
  PLAN_DRIBBLE = 1,
  PLAN_PASS = 3,
  PLAN_CROSS = 4,
  PLAN_SHOT = 5,
  PLAN_CLEARANCE = 6,
};

// The carrier's decision data, situation and plan.
struct AIBallPossessorData {
  static constexpr std::int32_t kNoAction = 7;
  static constexpr std::int32_t kNoKick = 14;

  std::int32_t side = 0;
  std::int32_t chosenAction = kNoAction;
  bool chosenRefused = false;
  bool ballInAir = false;
  bool forcedPass = false;
  bool canAct = false;
  bool touchPending = false;
  std::int32_t pendingKickKind = kNoKick;
  bool dribbleTouch = false;
  const Player* carrier = nullptr;
  std::int32_t updateCount = 0;

  // Situation.
  std::int32_t task = 0;
  COORD3 carrierPosition{};
  bool nextTouchKnown = false;
  std::int32_t nextTouchTick = 0;
  float attackedGoalZ = 0, ownGoalZ = 0;
  float goalDistance = 0, goalHeading = 0;
  float nearestOpponentDistance = 0;
  bool nearOwnGoal = false;

  // Plan.
  std::int32_t targetKind = PLAN_NONE;
  std::int32_t actionKind = PLAN_NONE;
  const Player* receiver = nullptr;
  float targetHeading = 0, approachHeading = 0, targetDistance = 0;
  bool dribbleTargetSet = false;
  float dribbleTargetHeading = 0;
  std::int32_t dribbleTargetTick = 0;
  std::int32_t releaseTicks = 0;
};

// One of the seven possessor actions.
class AIBallPossessorActionBase {
 public:
  virtual ~AIBallPossessorActionBase() = default;
  virtual void Reset() { score = 0; }
  virtual bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) = 0;
  virtual void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) = 0;
  virtual void Execute(AIBallPossessorData& data, AIPadEmulater& pad) = 0;
  float score = 0;
};

// A kick action: aims and holds the button of its variant until the pad's
// charge reaches the wanted power, then releases it once.
class PossessorKickAction : public AIBallPossessorActionBase {
 public:
  PossessorKickAction(std::int32_t planKind, std::int32_t button, std::int32_t kickKind)
      : planKind(planKind), button(button), kickKind(kickKind) {}
  void Reset() override;
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;

  std::int32_t planKind, button, kickKind;
  float kickHeading = 0, power = 0;
  bool released = false;
  std::int32_t heldTicks = 0;
};

// Dribble on toward the dribble target (or the approach heading).
class PossessorDribbleAction : public AIBallPossessorActionBase {
 public:
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData&, AIPadEmulater&) override {}
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  float heading = 0;
};

// First touch: steer the trap toward the plan's heading.
class PossessorTrapAction : public AIBallPossessorActionBase {
 public:
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData&, AIPadEmulater&) override {}
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  float heading = 0;
};

class BallPossessorAI final : public AIBallPossessor {
 public:
  static constexpr int kActions = 7;
  // Distances (pitch units, 48 to a yard) the plan uses.
  static constexpr float kShotRange = 1400;
  static constexpr float kOwnGoalClearance = 960;
  static constexpr float kPassMin = 240, kPassMax = 2400, kLobMin = 1600;
  static constexpr float kPressure = 150;
  // Updates a pass plan is held back after the carrier takes the ball.
  static constexpr std::int32_t kReleaseTicks = 4;
  // Ticks a dribble target is kept before it is chosen again.
  static constexpr std::int32_t kDribbleTargetHold = 10;

  BallPossessorAI(std::int32_t side, AITacticsManager* tactics, AIPadEmulater* pad);
  void Reset() override;
  void Update(Player* key, AIManager& manager) override;
  // The per-tick decision; strategy may be null.
  void Update(const Player* carrier, const AIManager::AIStrategyData* strategy);
  void ResetForCarrier(const Player* p);
  std::int32_t PickBestAction() const;

  AIBallPossessorData data;
  std::int32_t lastUpdateTick = -1;
  AIPadEmulater* pad;
  AITacticsManager* tacticPrediction;
  PossessorKickAction shot{PLAN_SHOT, 12, 0};
  PossessorKickAction groundPass{PLAN_PASS, 0, 1};
  PossessorKickAction lobPass{PLAN_PASS, 4, 8};
  PossessorDribbleAction dribble;
  PossessorTrapAction trap;
  PossessorKickAction cross{PLAN_CROSS, 8, 4};
  PossessorKickAction clearance{PLAN_CLEARANCE, 15, 10};
  AIBallPossessorActionBase* actions[kActions];

 private:
  void UpdateCarrierFlags();
  void UpdateSituation();
  void ChooseTarget();
  void UpdateDribbleTarget();
  bool PadBusy() const;
};
