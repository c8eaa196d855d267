#pragma once
// The player record: one footballer on the pitch during a match, joining his
// entry in the team's data block (attributes, condition, bookings), his team
// record and his animated body. Twenty-two of them live in one pool, team
// 0's eleven first. The per-tick passes, the task switch, attributes and
// stamina, the queries, the goalkeeper groups and user control all work on
// this record; locomotion and dribbling read and write the fields they own
// (the task data block, the touch records, the actor).
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct TEAM_DEF_T;
struct PLAYER_DATA_T;
struct ControllerSlot;
class ORBAActor;
namespace MOVERT {
class MoveGroup;
}

// A task's per-tick routine (its result is handed back by PLAYER_setTask
// with runNow) and its exit routine.
using PlayerTaskFn = std::int32_t (*)(Player* p);
using PlayerTaskExitFn = void (*)(Player* p);
using PlayerCallback = void (*)(Player* p);

constexpr int kPlayerTaskCount = 41;
constexpr std::int32_t kSlotNone = 36;
constexpr int kTaskDataBytes = 900;

// Tasks the player code and the rules name.
enum : std::int32_t {
  PT_IDLE = 0,
  PT_FACE_BALL = 3,
  PT_POSITION = 5,
  PT_KICKOFF_TAKER = 8,
  PT_KICKOFF_PARTNER = 9,
  PT_THROWIN_TAKER = 10,
  PT_PENALTY_TAKER = 11,
  PT_SHOOTOUT_TAKER = 12,
  PT_KEEPER = 13,
  PT_KEEPER_CHARGE = 19,
  PT_PENALTY_KEEPER = 23,
  PT_PENALTY_KEEPER_WAIT = 24,
  PT_OUT_OF_PLAY = 25,
  PT_DRIBBLE = 26,
  PT_FIRST_TOUCH = 27,
  PT_AFTER_KICK = 28,
  PT_BALL_TACKLE = 32,
  PT_FALLEN = 33,
  PT_STRIP_TACKLE = 34,
  PT_FREEKICK_TAKER = 35,
  PT_LAYOFF = 36,
  PT_WALL = 37,
  PT_ROUTE = 38,
  PT_WALL_CHARGE = 39,
  PT_RESTART_RUN = 40,
};

// Task flag bits.
enum : std::uint32_t {
  TF_NO_TACKLE = 0x01,
  TF_NO_BALL_COLLISION = 0x02,
  TF_NO_LOOK = 0x04,
  TF_OWN_ACCELERATION = 0x08,
  TF_NOT_SEARCHED = 0x20,
  TF_CONTROL_VALUE = 0x80,
  TF_NO_AUTO_LOCOMOTION = 0x200,
  TF_NO_TURNS = 0x400,
  TF_NO_IDLES = 0x800,
  TF_ALWAYS_LOOK = 0x1000,
  TF_HEAD_BONE_LOOK = 0x2000,
};

struct PlayerTouchPlan {
  COORD3 point;
  std::int32_t tick;
  std::uint8_t flag;
  std::uint8_t secondFlag;
};

struct Player {
  std::int32_t index;      // place in the team record's list (0..10)
  std::int32_t id;         // database key
  std::int32_t dataIndex;  // entry in the team data block
  std::int32_t slot;       // formation slot: 0 goalkeeper, 36 none yet
  std::int32_t clearedA;
  TEAM_DEF_T* team;
  std::int32_t clearedB;
  std::uint8_t workBlock[84];
  std::int32_t clearedC;
  float stamina;          // 1 fresh
  float staminaRecovery;  // per tick
  float staminaCap;       // 0.1 .. 1
  float conditionFactor;
  std::int32_t afterCondition;
  float heightScale;  // 0.9 .. 1.1 of the standard body
  PlayerTaskFn taskTick;
  PlayerTaskExitFn taskExit;
  PlayerCallback timedCallback;
  std::int32_t timedCallbackTick;  // -1 none
  ControllerSlot* controller;     // null: computer-controlled
  std::int32_t controlSwitchTick;
  std::uint8_t taskState[100];
  std::int32_t previousTask;
  std::int32_t task;
  std::int32_t subState;
  std::int32_t taskTicks;
  std::int32_t taskStartTick;
  std::int32_t taskArg;
  Player* taskOther;
  std::uint32_t taskFlags;  // the flags word of the current task's entry
  // Task-owned: each task overlays its own record (dribble, kick, set piece)
  // on the block; the task switch clears it.
  alignas(8) std::uint8_t taskData[kTaskDataBytes];
  std::uint8_t noBallCollision;
  std::uint8_t controlValue;
  std::int32_t taskMark;
  std::int32_t taskCountdown;
  std::int32_t busyTicks;
  ORBAActor* actor;
  std::uint8_t permissions[15];
  std::int32_t minus1000[2];
  std::int32_t appealEndTick;
  std::uint8_t reactionTimer;  // set to 100 when the out-of-play reaction task starts
  std::uint8_t switchReason;
  std::uint8_t lookSuppressed;
  std::uint8_t hampered;     // injured: condition attributes lowered by 50
  std::uint8_t unavailable;  // not taking part: every search skips him
  std::uint8_t teamFlag;
  std::uint8_t keeperGroupsOn;
  std::uint8_t excluded;  // left out of the substitution suggestion
  std::uint8_t lookHold;
  Player* markers[11];
  Player* marking;
  Player* secondMark;
  std::int32_t nextCheckTick;
  std::int32_t hundredA;
  float eighteen;
  std::int32_t aiRole;  // the team AI's role number (1, 2: active)
  std::int32_t minusOne;
  std::int32_t fallState;  // 0 none, 1 collision pending, 2 fall playing
  Player* fallOther;
  std::int32_t fallKind;  // 1 stumble, 2 fall
  std::uint8_t fallReport;
  COORD3 touchPoint;
  std::int32_t touchTick;
  std::uint8_t touchFlag;
  std::int32_t keeperGroup;  // 0..4
  // The tick until which, and the kick for which, a keeper's hands guide
  // the ball (-1 and 0: none); the keeper's save tasks write them.
  std::int32_t handlingUntilTick = -1;
  std::int32_t handlingKick = 0;
  std::int32_t clearedD;
  std::int32_t record16[4];
  Player* spareOther;
  std::int32_t hundredB;
  float taskFloats[20];
  std::int32_t kickRequest[8];
  std::uint8_t kickRequestSet;
  // Task 28's touch record (the post-kick task writes it).
  PlayerTouchPlan afterKickTouch;
  const MOVERT::MoveGroup* baseMoveGroup;
  std::int32_t timerTick;  // the attribute timer
  std::int32_t shotPlanKind;
  float shotPlanA, shotPlanB;
  std::uint8_t shotPlanSet;

  // --- per-tick passes ---
  void Update();
  void UpdateTask();
  void UpdateCondition();
  void UpdateLookAndIdles();
  void SnapshotTouch();
  void SetIdleFlags();
  // Resets the player (no point: the formation spot of spawnSlot).
  void Reset(const COORD3* point, std::int32_t spawnSlot, std::int32_t resetFlag);
  // Puts the actor at the point, facing (now and wanted) the ball.
  void PlaceAt(const COORD3& at);
  void SetMoveTarget(const COORD3& point);
  void SetSpeedLimit(float s);
  std::int32_t SetTimedCallback(PlayerCallback fn, std::int32_t delayTicks);
  void RemoveFromMatch();

  // --- attributes, condition and stamina ---
  PLAYER_DATA_T* Data() const;
  std::int32_t GetAttribute(int index, bool raw) const;
  float GetAttributeFraction(int index, bool raw) const;
  std::int32_t GetAttributeGrade(int index) const;
  std::int32_t GetStarId() const;
  bool IsStar(std::int32_t id) const;
  std::uint8_t GetFootFlag() const;
  float PickByStamina(float a, float b, float c, float d) const;
  std::int32_t StartAttributeTimer(std::int32_t ticks, bool scaled);
  bool IsAttributeTimerDue() const;
  void ApplyMovementSetup();
  void InitFatigue();
  void UpdateStamina(std::int32_t activity);

  // --- geometry and queries ---
  COORD3 Position() const;
  float GetHeadingToBall() const;
  float GetDistanceToBall() const;
  float GetHeadingTo(const COORD3& point) const;
  float GetHeadingToPlayer(const Player* other) const;
  float GetHeadingToCentre() const;
  float GetHeadingToOpponentGoal() const;
  float GetAttackHeading() const;
  float GetAttackSign() const;
  float GetOwnGoalLineZ() const;
  float GetDistanceToMoveTarget() const;
  COORD3 PredictPosition(float ticks) const;
  bool IsOutsideRestartZone() const;
  bool IsBeyondOffsideLine() const;
  float GetDepthBeyondOffsideLine() const;
  float GetTeamTouchTimeLead() const;
  std::int32_t Side() const;

  // --- goalkeeper groups, falls and positioning rules ---
  const MOVERT::MoveGroup* GetKeeperGroupFor(std::int32_t kind) const;
  bool IsInKeeperStance() const;
  std::int32_t GetKeeperStance() const;
  bool IsInKeeperBallGroup() const;
  bool IsInKeeperGroup() const;
  void SetKeeperStance(bool on);
  void SetKeeperBallGroup(bool on);
  void UpdateKeeperGroup(bool on);
  void HandleInAirCollisions();
  void KeepRestartDistance();
  void SteerToMoveTarget();
  float GetPositioningSpeed(float base) const;
  float ScaleSpeedByDepth(float speed) const;
  void KeepOnside(const COORD3& in, COORD3* out) const;
  void ParkOffPitch();
  COORD3 AdjustKickDestByAccuracy(const COORD3& destination) const;
  // Brings the actor's root to where an animation meets the ball: (dx, dz)
  // is the ball's offset from the root at the contact, ticks ahead. out is
  // the ball's forecast there; the slide that the actor starts is written
  // back into dx, dz (0 when none starts).
  void ComputeTrapSlide(COORD3* out, float* dx, float* dz, std::int32_t ticks, bool decay);
  std::int32_t TestStickDirection(std::int32_t a, float heading, std::int32_t b) const;
  COORD3 GetStickPoint() const;
  COORD3 GetThrowAimPoint() const;
  void SetShotPlan(std::int32_t kind, float a, float b);
  // The team AI's kick request, written in one piece.
  void SetKickRequest(const std::int32_t (&values)[8], std::uint8_t set);
  // The current instance is a player-targeting one with its flag set.
  bool IsTargetingFlagSet() const;
  // The current instance is a contact pole whose member is a fall (category
  // 6, flag 0x20).
  bool IsInFallPole() const;
  bool IsTouchHigh() const;
  // The dribble's action (tasks 26 and 27 only); false otherwise.
  bool TryBallControlAction(std::int32_t action);
  // For the goalkeeper: someone else holds the claim to the next touch.
  bool KeeperHasClaimRival() const;

  // --- user control, targets and indicators ---
  std::int32_t AutoSwitchControl(bool apply);
  Player* FindPassTarget(const COORD3& origin, float aim, std::int32_t mode, float parameter, bool ignoreAngle) const;
  Player* PickFacingTarget(float heading) const;
  std::int32_t AddMarker(Player* marker);
  void RemoveMarker(const Player* marker);
  void ClearMarkers();
  bool HasForeignMarker() const;
  // Re-checks the team's suggested sub-off player when the team asks for
  // it, then answers SubOffSuggestion.
  bool IsSubOffSuggested();
  // The suggestion as it stands, changing nothing: he is his team's
  // suggested sub-off player and booked or below half his stamina.
  bool SubOffSuggestion() const;
  void UpdateIndicators();
};

// The 22 players: team t's player i is the pool's t * 11 + i.
Player* PLAYERS_pool();
// Builds the pool and the actors; false when an actor cannot be made.
bool PLAYERS_createPool();
// Lets the actors go (their instances return to the instance pool); the
// players keep their records but have no actor until the pool is built again.
void PLAYERS_releaseActors();
// The player being updated by the task pass (read by the tasks).
Player* PLAYER_current();
