#pragma once
// The AI positioning manager, which places both sides' players away from
// the ball every tick, and what the team AI's other parts read of its
// attack support: the team mate the support play currently feeds and where
// a player heads. The positioning manager writes the view every tick of
// its update; until it runs the view feeds nobody.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/supportrun.h"

struct Player;

struct AiAttackSupportView {
  const Player* supportTarget;  // null: nobody is fed
};

AiAttackSupportView& AIATK_view();
// `AIATK_getRunDestination`: where the player heads: his run's target while
// he runs one, else his movement target (false only without a player).
bool AIATK_getRunDestination(const Player* p, COORD3* out);

// --- The AI positioning manager ---------------------------------------------
// Every tick it takes the situation (which side attacks, goal lines, offside
// lines), the defenders' cover of the goal against the ball player, runs
// the attacking side's offence positioner and the defending side's defence
// positioner and writes every outfield player's positioning order.

struct PositionOrder {
  COORD3 target;
  COORD3 look;
  float speed;
  float acceleration;
  bool valid;
};

// What the manager keeps of each player.
struct AiPlayerBlock {
  PositionOrder order;
  COORD3 lineTarget;  // the line target, kept onside
  std::int32_t orderKind;
  std::int32_t supportRun;
  std::int32_t defensiveJob;
  std::int32_t jobTicks;
  std::int32_t minJobTicks;
  std::int32_t holdLimit;
  std::int32_t holdCounter;
  // The side a support runner keeps while he is inside the ball carrier's
  // avoidance circle: 0 none yet, 1 or 2.
  std::int32_t avoidSide;
  // The support run built in place (valid while supportRun is 1).
  SupportAttack* run;
  alignas(8) unsigned char runStorage[kSupportRunBytes];
  float markDistance, pressDistance, viewAngle;
  float threat;
  float coverWeight, coverDistance, coverHeading;
  const Player* markTarget;   // the ball player he presses (jobs 1, 2)
  const Player* pressTarget;  // the ball player he contains (jobs 4, 8)
  bool nearBallCarrier;
  // The defender's designated opponent (none unless the team data names
  // one) and whether he was claimed as its marker.
  const Player* designatedOpponent;
  bool markerClaimed;
  // The defenders man-marking this player (job 3).
  const Player* markers[11];
  std::int32_t markerCount;
};

// One dangerous attacker of the assignment pass and his markers.
struct AiMarkPair {
  const Player* attacker;
  float threat;
  float goalHeading;
  const Player* designatedMarker;
  const Player* bestMarker;
  float bestScore;
};

class AiPosition {
 public:
  static constexpr float kPostX = 201.408f;
  // The controller's control with which a user calls his second defender.
  static constexpr std::int32_t kPadCallSecondDefender = 10;
  // The instance, made on first use; null when memory runs out.
  static AiPosition* Get();
  static void Destroy();
  // Tests: while set, Get makes no instance, as when memory runs out.
  static void RefuseCreationForTesting(bool refuse);

  AiPosition();
  ~AiPosition();
  AiPosition(const AiPosition&) = delete;
  AiPosition& operator=(const AiPosition&) = delete;

  void ResetForMatch();
  void ResetForRestart();
  void RefreshPlayerValues(std::int32_t side);
  void Update();

  const Player* GetBallPlayer() const;
  AiPlayerBlock* Block(const Player* p);
  AiLinePositioning* Positioner(std::int32_t side, bool offense) const;
  // The positioner that places the side now: its offence while it is in
  // control, else its defence.
  AiLinePositioning* ActivePositioner(std::int32_t side) const;

  void RefreshContext();
  void ComputeGoalAngles(const Player* ballPlayer);
  void ComputeCover(const Player* ballPlayer);
  void OrdersForAttackingSide();
  void OrdersForDefendingSide();
  std::int32_t OrderKind(const Player* p, bool attacking);
  void KeepOnside(const Player* p, float line, float goalZ);
  void LineOrder(const Player* p);
  float OrderSpeed(const Player* p);
  float SpeedByDistance(const Player* p);
  float SpeedSettle(const Player* p);
  float SpeedKeeperBall(const Player* p);
  float SpeedCounterAttack(const Player* p);
  float SpeedGoalKick(const Player* p);
  float SpeedMarking(const Player* p);
  void StepUpOrder(const Player* q);
  float DefenderScale(const Player* p);
  COORD3 LookPoint(const Player* p, float speed);
  bool IsRunnerAhead(const Player* q);
  float TimeToReach(const Player* p, const COORD3& x);
  bool KeeperHoldsBall() const;
  // A support runner keeps out of the ball carrier's path: the circle ahead
  // of the carrier may move the runner's target and raise his speed. The
  // radius scales with the "BPAVOID_RADIUS" setting (0, avoidance off, when
  // it is missing).
  void AvoidBallPlayerPath(const Player* s, COORD3* target, float* speed);
  // Defensive jobs: the first defender presses the ball player, a
  // defender near a loose ball in his half chases it.
  void SelectPressers();
  void RateThreats();
  void UpdateJobs();
  void SetJob(const Player* q, std::int32_t job);
  bool ShouldStopPressing(const Player* q);
  bool ShouldCallSecondDefender(const Player* d);
  // The assignment pass, its pairs and candidates, the step-up alert and
  // the goal angles cleared.
  void ClearAssignment();
  bool ShouldStopSecond(const Player* q);
  bool ShouldChaseLooseBall(const Player* p);
  void PressOrder(const Player* q);
  // The assignment pass (one phase a tick) and the rules of jobs 3, 4, 6
  // and 8.
  void ListAttackers();
  void ChooseMarkers();
  void ChooseCoverers();
  void FlagNearBallCarrier();
  void UpdateStepUpAlert();
  bool StepUpCondition() const;
  bool CanMark(const Player* m, const Player* t, bool checkSlot, bool checkFacing);
  bool IsDangerous(const Player* p);
  bool TryManMark(const Player* q);
  bool ReleaseManMark(const Player* q);
  bool ShouldContain(const Player* q);
  bool ShouldStopContain(const Player* q);
  bool ShouldStepUp(const Player* q);
  bool IsCoverCandidate(const Player* q) const;
  void AddMarker(const Player* target, const Player* marker);
  void RemoveMarker(const Player* target, const Player* marker);
  // Tackles and fouls of computer defenders, asked by the tackle code when
  // it has judged a tackle (outcome: 0 clear, 1 blocked, 2 next touch).
  bool IsShouldDoTackle(const Player* tackler, const Player* target, bool respectHumanSide, std::int32_t outcome);
  bool IsShouldDoFoul(const Player* tackler, const Player* target);

  std::int32_t attackingSide = 0;
  std::int32_t defendingSide = 1;
  float attackingOffsideLine = 0, defendingOffsideLine = 0;
  float advancedAttackerDepth = 0;
  float attackingGoalZ = 0, defendingGoalZ = 0;
  std::int32_t defendSlot4 = 0;
  bool defendSlot5 = false, defendSlot6 = false;
  COORD3 forecastBall{0, 0, 0};
  float postHeadingA = 0, postHeadingB = 0, goalHeading = 0;
  float innerCoverAngle = 0, outerCoverAngle = 0, maxCoverWeight = 0;
  const Player* presser = nullptr;
  const Player* secondDefender = nullptr;
  const Player* thirdDefender = nullptr;
  std::int32_t pressingCount = 0;
  std::int32_t secondCount = 0;
  // 0 none, 1 called, 3 ending (one tick).
  std::uint32_t secondDefenderCall = 0;
  std::int32_t lastJobTick = 0;
  // The assignment pass: phase 0 lists attackers, 1 chooses markers (four
  // pairs a tick), 2 the defenders closing the ball player down, 3 commits.
  static constexpr int kMaxPairs = 11;
  static constexpr int kPairsPerTick = 4;
  AiMarkPair workPairs[kMaxPairs]{};
  std::int32_t workPairCount = 0;
  AiMarkPair markPairs[kMaxPairs]{};
  std::int32_t markPairCount = 0;
  std::int32_t nextPair = -1;
  std::int32_t assignmentPhase = 0;
  bool assignmentReady = false;
  bool defenderTaken[11]{};
  const Player* takenFor[11]{};
  bool attackerShadowed[11]{};
  const Player* coverCandidates[11]{};
  std::int32_t coverCount = 0;
  bool stepUpAlert = false;
  std::int32_t stepUpAlertTick = -1;
  // One foul decision per kFoulInterval ticks for the whole match, both
  // sides.
  static constexpr std::int32_t kFoulInterval = 100;
  std::int32_t lastFoulTick = 0;
  AiPlayerBlock blocks[2][11]{};
  // Owned; null when memory ran out.
  AiAttackSupport* attackSupport = nullptr;

 private:
  // The positioners are rebuilt whenever a side's players or their
  // position codes change.
  void EnsureBuilt(std::int32_t side);
  AiDefense* defense_[2] = {};
  AiOffense* offense_[2] = {};
  const Player* builtFrom_[2][11] = {};
  std::int32_t builtCodes_[2][11] = {};
};

// The side's line positioner (offence or defence); null before the
// manager exists.
AiLinePositioning* AIPOS_linePositioner(std::int32_t side, bool offense);
// The target line kind (-1 none) and role (-2 none) of the player in his
// side's active positioner.
std::int32_t AIPOS_getLineKind(const Player* p);
std::int32_t AIPOS_getLineRole(const Player* p);
// The player's positioning order; null when he has none.
const PositionOrder* AIPOS_getOrder(const Player* p);
