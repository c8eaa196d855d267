#pragma once
// The ball-possessor AI of a computer side: each tick a carrier in the
// dribble or first-touch task gets a plan (shot, pass, lob, cross,
// clearance or dribble on), the seven possessor actions score themselves
// against it in table order and the best one plays itself on the side's
// virtual pad, holding its kick button until the pad's charge reaches the
// wanted power. A running action keeps the pad until it is free again.
#include <cstdint>
#include <initializer_list>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/supporteval.h"
#include "engine/sim/ai/tactics.h"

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

// A point measured on the map around the ball: its way from the ball, the
// free run it lies in (length 0 when none), the pitch edge along it and the
// opponents near it.
// The ball is in the air for the carrier's side: its touch lead
// (TEAM_touchTimeLead) above kBallInAirLead ticks and the flight's next
// apex above kBallInAirApex.
constexpr float kBallInAirLead = -3;
constexpr float kBallInAirApex = 128;
bool PossessorBallInAir(std::int32_t side);

struct PossessorMeasure {
  float distance = 0, heading = 0, headingFromTouch = 0;
  std::int32_t sector = 0, runLength = 0, runStart = 0, runEnd = 0;
  float facingOffset = 0;
  float edgeDistance = 0, edgeDistance8 = 0;
  const PolarOccupancyMap::Sector* sectorRecord = nullptr;
  // The sector's nearest opponent, and the nearest within five and three
  // sectors of the heading (null when none; distances from the ball).
  const Player* sectorOpponent = nullptr;
  float sectorOpponentDistance = 0;
  const Player* nearOpponent5 = nullptr;
  float nearOpponent5Distance = 0;
  const Player* nearOpponent3 = nullptr;
  float nearOpponent3Distance = 0;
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
  // The ball task's sub-state (0 outside a step).
  std::int32_t ballSubState = 0;
  COORD3 carrierPosition{};
  bool nextTouchKnown = false;
  std::int32_t nextTouchTick = 0;
  // The next touch's point (the carrier's position when none); a long
  // touch is over 30 ticks and 128 away with the ball low.
  COORD3 nextTouchPoint{};
  bool longTouch = false;
  bool openAhead = false;
  float attackedGoalZ = 0, ownGoalZ = 0;
  float goalDistance = 0, goalHeading = 0;
  float nearestOpponentDistance = 0;
  bool nearOwnGoal = false;

  // Plan.
  std::int32_t targetKind = PLAN_NONE;
  std::int32_t actionKind = PLAN_NONE;
  const Player* receiver = nullptr;
  float targetHeading = 0, approachHeading = 0, targetDistance = 0;
  // The target, its approach (moved into a free run) and the dribble
  // target, each measured on the map.
  PossessorMeasure targetMeasure, approachMeasure, dribbleMeasure;
  COORD3 approachPoint{};
  bool dribbleTargetSet = false;
  bool dribbleFromPrediction = false;
  COORD3 dribbleTarget{};
  float dribbleTargetHeading = 0;
  std::int32_t dribbleTargetTick = -1;
  std::int32_t releaseTicks = 0;
  std::int32_t relayTicks = 0;
  std::int32_t tacticTicks = 0;
  std::int32_t jostleStartTicks = 0;
  COORD3 targetPoint{};

  // Context weights and flags the actions multiply into their scores.
  float laneWeight = 1, facingWeight = 1, groundWeight = 1, loftWeight = 1;
  bool dribbleMode = false;
  bool keepBall = false, sprintAllowed = true, shieldAllowed = false, clearanceAllowed = false;
  bool inCrossZone = false, inWideDeepZone = false, beyondDefence = false;
  // 1 at the attacked goal line, 0 a pitch length away.
  float depthFactor = 0;
  std::int32_t attackMode = 0;
  float carrierFacing = 0, carrierTravel = 0, carrierSpeed = 0;
  // The nearest opponent within 960 (none: distance 4000) and the
  // opposing goalkeeper (null when he is not found).
  const Player* nearestOpponent = nullptr;
  float nearestOpponentHeading = 0;
  const Player* opponentKeeper = nullptr;
  float keeperDistance = 0, keeperHeading = 0;
  // The target's nearest opponent (distance 4000 when none).
  float targetOccupantDistance = 4000;

  // The goal mouth seen from the ball: blocked stretches (with their
  // blocker) followed by the free ones, as headings.
  struct GoalGap {
    float centre, left, right, width;
    const Player* blocker;
    float blockerDistance;
  };
  static constexpr int kMaxGaps = 20;
  bool goalGapsValid = false;
  std::int32_t gapCount = 0;
  GoalGap gaps[kMaxGaps]{};
  float nearPostHeading = 0, farPostHeading = 0;
  // The shot plan: its gap, its weight and the last accepted decision.
  std::int32_t gapIndex = -1;
  float shotWeight = 0;
  std::int32_t shotTimerTick = -1;
  std::int32_t unmarkedTicks = 0;
  std::int32_t unmarkedLongShotTicks = 0;

  // The support evaluation's view of the situation and plan, the free runs
  // around the ball and the side's predictions ranked by its attack mode.
  SupportEvalInfo tactic;
  std::int32_t freeRunsTick = -1;
  std::int32_t freeRunCount = 0;
  FreeRun freeRuns[kFreeRunMaxSectors]{};
  std::int32_t predictionCount = 0;
  ScoredSlot predictions[TacticPredictionScheduler::kSlots]{};
  // The plan was adopted from a prediction (its receiver is the plan's).
  bool fromPrediction = false;

  // The held target: set at targetTick; a pass adopted by the pass search
  // (passLock) is kept while it stays valid. The adopted prediction is
  // named by its slot and the slot's instance, so that a slot reused for
  // another prediction no longer counts as it.
  bool targetSet = false;
  bool passLock = false;
  std::int32_t targetTick = -1;
  float weight = 0;
  const TacticPredictionSlot* adoptedSlot = nullptr;
  std::int32_t adoptedInstance = 0;
  COORD3 previousTarget{};
  float previousTargetDistance = 0, previousTargetHeading = 0;
  // Rises by 0.01 a tick while the running action refuses, falls by 0.005
  // otherwise, within [0, 1]; the ground weight's running average (rate
  // 0.1) while a target is held, of 0 otherwise.
  float refusalPressure = 0;
  float groundTrend = 0;
  // Consecutive ticks an opponent has run alongside the carrier.
  std::int32_t jostleTicks = 0;
  // The opponents within 960 of the ball, nearest first.
  static constexpr int kNearOpps = 11;
  std::int32_t nearOppCount = 0;
  const Player* nearOpps[kNearOpps]{};
  float nearOppDistance[kNearOpps]{};
  // From the next-touch point to the own goal centre.
  float ownGoalDistance = 0, ownGoalHeading = 0;

  // Difficulty values, read at every carrier reset (percentages x 0.01).
  float specialDribbleFrequency = 0;
  float actionErrorRate = 0;
  float shotActionSkill = 1;
  float markedRatingLimit = 0;
};

// One of the seven possessor actions.
class AIBallPossessorActionBase {
 public:
  virtual ~AIBallPossessorActionBase() = default;
  virtual void Reset() { score = 0; }
  virtual bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) = 0;
  virtual void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) = 0;
  virtual void Execute(AIBallPossessorData& data, AIPadEmulater& pad) = 0;
  // Already kicking: this action runs and its touch is under way with the
  // dribble's kick begun.
  bool AlreadyKicking(const AIBallPossessorData& d) const {
    return d.chosenAction == index && d.touchPending && d.dribbleTouch;
  }
  float score = 0;
  // Its place in the action table.
  std::int32_t index = 0;
};

// A kick action: aims and holds the button of its variant until the pad's
// charge reaches the wanted power (with its random error), then releases
// it once. Variants name a pad button and the kick kind the kick request
// must show before the button is pressed (14: no wait).
class PossessorKickAction : public AIBallPossessorActionBase {
 public:
  static constexpr int kMaxVariants = 4;
  static constexpr std::int32_t kNoWait = 14;
  struct Variant {
    std::int32_t button, kickKind;
  };
  PossessorKickAction(std::int32_t planKind, std::initializer_list<Variant> variants);
  void Reset() override;
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  std::int32_t Button() const { return variants[variant].button; }

  std::int32_t planKind;
  Variant variants[kMaxVariants];
  std::int32_t variantCount = 0;
  std::int32_t variant = 0;
  float waitHeading = 0, kickHeading = 0, power = 0;
  float headingError = 0, powerError = 0;
  bool released = false;
  std::int32_t heldTicks = 0;
  // The touch tick the released kick was meant for.
  std::int32_t releasedForTick = 0;
  // The lead (ticks) within which the kick is struck, the error scales of
  // SetupToExecute (heading in turns, power) and the wanted power's floor.
  std::int32_t kickLead = 23;
  float headingErrorScale = 0, powerErrorScale = 0.1f;
  float minPower = 0.01f;

 protected:
  // The common gates of a full evaluation.
  bool CommonGates(const AIBallPossessorData& d) const;
  // The heading the kick goes to this tick.
  virtual float KickHeading(const AIBallPossessorData&) const { return kickHeading + headingError; }
  // The stick magnitude of the aim.
  virtual float AimMagnitude() const { return 1; }
  // Two draws: heading and power errors scaled by the action error rate.
  void DrawErrors(const AIBallPossessorData& d, const char* tag);
  // The kick button protocol.
  void PlayButton(AIBallPossessorData& d, AIPadEmulater& pad, bool skipWait);
};

// Shot: NORMAL, CHIP over a keeper in the way, FINESSE close in.
class PossessorShotAction final : public PossessorKickAction {
 public:
  enum : std::int32_t { NORMAL = 0, CHIP = 1, FINESSE = 2 };
  PossessorShotAction();
  void Reset() override;
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  // A skilled shooter mostly gets an error rate below 0.1; at skill 1 the
  // upper branch would divide 0 by 0, so that bound answers 0.1.
  static float GetShotErrorRate(float skill);
  // The rate for a draw u in [0, 1].
  static float ShotErrorRateOf(float u, float skill);
  // The wait for the next touch is skipped now: a ball in the air above
  // kEarlyStrikeHeight far enough into its flight, else a touch under 24
  // ticks away. The reaction ticks are the setting "SHOT_T2P_DIFFTIME_MIN".
  static constexpr float kEarlyStrikeHeight = 64;
  bool StrikeNow(const AIBallPossessorData& d) const;
  static std::int32_t ReactionTicks();
  static void BindReactionTicks();

  float stickMagnitude = 1, shotHeading = 0, curlOffset = 0, curlFactor = 0, spinParam = 0, holdBias = 0;

 protected:
  float KickHeading(const AIBallPossessorData& d) const override;
  float AimMagnitude() const override { return stickMagnitude; }
};

// Ground pass: NORMAL, THROUGH, PASSANDRUN and the one-two's return.
class PossessorGroundPassAction final : public PossessorKickAction {
 public:
  enum : std::int32_t { NORMAL = 0, THROUGH = 1, PASSANDRUN = 2, ONETWO_RETURN = 3 };
  PossessorGroundPassAction();
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  // A header with the ball in the air: to the team mate 384 to 960 away
  // within a quarter turn of the ball whose nearest opponent is nearest,
  // else the heading to the ball with a random turn of up to 1/8.
  void ForceHeader(const AIBallPossessorData& data);
};

// Lob pass: NORMAL, THROUGH and PASSANDRUN (the one-two's lofted return);
// a clearing lob when the clearance itself is not allowed.
class PossessorLobPassAction final : public PossessorKickAction {
 public:
  enum : std::int32_t { NORMAL = 0, THROUGH = 1, PASSANDRUN = 2 };
  PossessorLobPassAction();
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
};

// Cross: NORMAL, EARLY, GROUND and GROUNDEARLY.
class PossessorCrossAction final : public PossessorKickAction {
 public:
  enum : std::int32_t { NORMAL = 0, EARLY = 1, GROUND = 2, GROUNDEARLY = 3 };
  PossessorCrossAction();
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
};

// Clearance: button 15, pressed once per setup.
class PossessorClearanceAction final : public AIBallPossessorActionBase {
 public:
  void Reset() override;
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData&, AIPadEmulater&) override { pressed = false; }
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  static constexpr std::int32_t kButton = 15, kKickKind = 10;
  float approachHeading = 0, clearHeading = 0;
  bool pressed = false;
};

// Dribble on: plain, sprint, knock-on, shield or stop and go (the special
// modes only when drawn at setup).
class PossessorDribbleAction : public AIBallPossessorActionBase {
 public:
  enum : std::int32_t { PLAIN = 0, SPRINT = 1, KNOCK_ON = 2, SHIELD = 3, STOP_AND_GO = 5 };
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  std::int32_t mode = PLAIN;
  // The mode played this tick after the special-mode fallback.
  std::int32_t playedMode = PLAIN;
  float magnitude = 1, heading = 0;
  bool usesDribbleTarget = false, specialAllowed = false;
};

// The trap's let-run touch is armed while its touch is more than this many
// ticks away; the knock-on's turn is asked for 9 to 11 ticks before it.
constexpr std::int32_t kLetRunArmTicks = 20;
constexpr std::int32_t kKnockOnFirstTick = 9, kKnockOnLastTick = 11;

// First touch: plain, a turn with the touch, or letting the ball run on.
class PossessorTrapAction : public AIBallPossessorActionBase {
 public:
  enum : std::int32_t { PLAIN = 0, TURN = 2, LET_RUN = 3 };
  bool Evaluate(const AIBallPossessorData& data, const AIPadEmulater& pad, bool continuing) override;
  void SetupToExecute(const AIBallPossessorData& data, AIPadEmulater& pad) override;
  void Execute(AIBallPossessorData& data, AIPadEmulater& pad) override;
  std::int32_t mode = PLAIN;
  std::int32_t playedMode = PLAIN;
  float magnitude = 1, heading = 0, turnHeading = 0;
  bool usesDribbleTarget = false, specialAllowed = false;
};

class BallPossessorAI final : public AIBallPossessor {
 public:
  static constexpr int kActions = 7;
  // Distances (pitch units, 48 to a yard) the plan uses.
  static constexpr float kOwnGoalClearance = 960;
  // A ball in the air with no prediction is headed this far back (in z).
  static constexpr float kHeadBackDistance = 528;
  // Updates a pass plan is held back after the carrier takes the ball.
  static constexpr std::int32_t kReleaseTicks = 4;
  // Ticks a dribble target is kept before it is chosen again.
  static constexpr std::int32_t kDribbleTargetHold = 10;
  // The share of short-range drivers that must have run before the
  // predictions are ranked.
  static constexpr float kRankedRatio = 0.6f;
  // Ticks past the touch a released kick was meant for after which it
  // counts as lost.
  static constexpr std::int32_t kLostKickTicks = 10;

  BallPossessorAI(std::int32_t side, AITacticsManager* tactics, AIPadEmulater* pad);
  void Reset() override;
  void Update(Player* key, AIManager& manager) override;
  // The per-tick decision; strategy may be null.
  void Update(const Player* carrier, const AIManager::AIStrategyData* strategy);
  void ResetForCarrier(const Player* p);
  std::int32_t PickBestAction() const;
  // A carrier who cannot play the ball yet leaves his plan for the best
  // pass: near the goal under refusal pressure, or for a far target once
  // the ground weights have held up.
  bool ShouldRetarget() const;
  // The first prediction is a short pass that promises more than a weak
  // shot (E below 0.5).
  static bool PassBeatsShot(const ScoredSlot* first, const Player* carrier, float goalDistance, float E);

  AIBallPossessorData data;
  std::int32_t lastUpdateTick = -1;
  AIPadEmulater* pad;
  AITacticsManager* tacticPrediction;
  // When set, the ranked predictions come from here instead of the
  // manager (a scene that fixes what is predicted); returns the count.
  int (*ranker)(ScoredSlot* out, void* context) = nullptr;
  void* rankerContext = nullptr;
  PossessorShotAction shot;
  PossessorGroundPassAction groundPass;
  PossessorLobPassAction lobPass;
  PossessorDribbleAction dribble;
  PossessorTrapAction trap;
  PossessorCrossAction cross;
  PossessorClearanceAction clearance;
  AIBallPossessorActionBase* actions[kActions];

  // The lane, facing, ground and loft weights, the dribble mode and the
  // dribble flags of the plan as it stands.
  void UpdateContextWeights(const AIManager::AIStrategyData* strategy);

 private:
  void UpdateCarrierFlags();
  void UpdateSituation();
  // The free runs, the depth order and the ranked predictions.
  void UpdateTacticInfo(const AIManager::AIStrategyData* strategy);
  // The first prediction of the carrier's side with a score above 0.
  const ScoredSlot* FirstPrediction() const;
  void ChooseTarget(const AIManager::AIStrategyData* strategy);
  void UpdateDribbleTarget();
  void ComputeGoalGaps();
  bool SetupShotTarget(const AIManager::AIStrategyData* strategy);
  // A cross from the cross or wide deep zone to the best cross prediction
  // into the last 864 before a goal line, worth more than 0.5.
  bool SetupCrossTarget();
  // An urgent clearance away from the own goal along the free way
  // nearest the map's reference direction.
  bool SetupClearanceTarget(const AIManager::AIStrategyData* strategy);
  // The plan from the first ranked prediction, or without one the header
  // back or keeping the ball; true when a target was taken.
  bool SetTargetFromPrediction(const ScoredSlot* p);
  // The point measured from the ball with the carrier's facing.
  void Measure(PossessorMeasure& m, const COORD3& point) const;
  // Moves the point into the free run at or nearest its measured sector,
  // at most 1/8 turn off its way; false when the map has no free run.
  bool AdjustApproach(COORD3& point, PossessorMeasure& m) const;
  // The target measured, and its approach.
  void MeasureTarget();
  // The kind of action that should carry the plan out now.
  std::int32_t DecideActionKind(const AIManager::AIStrategyData* strategy) const;
  bool CanPlayLongNow() const;
  // The free-run group of the carrier's opponents on the map.
  int OpponentGroup() const;
  // The pass search over the ranked predictions with the held target.
  void SetupPassTarget();
  // Takes the prediction as the plan: a pass, or the carrier's own run.
  void AdoptPrediction(const ScoredSlot& p, bool lock);
  // The adopted prediction in this tick's ranked list, null when it is
  // gone or its receiver no longer fits the plan.
  const ScoredSlot* AdoptedEntry() const;
  bool RefreshTargetFromPrediction();
  bool IsTargetStale(const ScoredSlot* p) const;
  // Not urgent: a held target that is no pass to make.
  bool ClearanceForHeldTarget() const;
  // True when the carrier breaks away from an opponent at his shoulder.
  bool UpdateJostle();
  // The dribble target measured, kept 16 inside the pitch, and its
  // approach.
  void MeasureDribbleTarget();
  // The ground and lofted weights of a pass target by its map sector.
  void GroundAndLoftWeights();
  // The carrier's plan heading and distance to the target point.
  void AimAtTarget();
  bool PadBusy() const;
};
