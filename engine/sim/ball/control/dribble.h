#pragma once
// Dribbling (player task 26) and the ball control around it: the per-player
// dribble record shared with the first touch (task 27), the task's
// sub-states, the next-touch claims through which the earliest claimant
// becomes the ball's controller, the ball carrier's head tracking and the
// kicks struck from the run. Now is the simulation tick; `motionSerial` is
// the ball's launch counter.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/players/loco/trapdata.h"

struct Player;
namespace MOVERT {
class CannedSequence;
class Sequence;
class DribbleInstance;
}  // namespace MOVERT

enum : std::int32_t {
  TASK_POSITION = 5,
  TASK_WAIT = 6,
  TASK_OOP_REACT = 25,
  TASK_DRIBBLE = 26,
  TASK_FIRST_TOUCH = 27,
  TASK_FOLLOW_THROUGH = 28,
  TASK_ONE_TWO = 29,
};

enum DribbleSubState : std::int32_t {
  DRIBBLE_SUB_NONE = 0,
  DRIBBLE_SUB_RUN = 1,
  DRIBBLE_SUB_KICK = 2,
  DRIBBLE_SUB_STRIKE = 3,
  DRIBBLE_SUB_SECOND_TOUCH = 4,
  DRIBBLE_SUB_TOUCH = 5,
};

// The canned-move record of the skill moves (only the fields these Parts
// read: the last stick direction and whether a move is pending or playing).
// The planned ball contact of a canned move (mode 0 planned, 1 none).
struct DekeContact {
  std::int32_t mode;
  std::int32_t contactTick;
  COORD3 target;
  std::int32_t travelTicks;
  std::int32_t contactFrame;
  COORD3 startRoot;
  float startFacing;
  std::uint8_t roll;
  float rate;
};

// One tick of the stick history: the 8-direction code in the low half, the
// 4-direction code in the high half (0x10001 neutral).
struct StickHistoryEntry {
  std::uint32_t code;
  std::int32_t tick;
};
inline constexpr int kStickHistoryEntries = 36;

// The opponent a canned move is aimed at, taken when the move starts: the
// facing then, the heading to the goal and to the nearest opponent and his
// distance (FLT_MAX without one).
struct DekeSnapshot {
  float startFacing;
  float startGoalHeading;
  float opponentDistance;
  float opponentHeading;
};

struct DEKE_INFO_DEF {
  float lastStickDirection;
  std::int32_t stickSector;
  StickHistoryEntry history[kStickHistoryEntries];
  std::int32_t historyStart;
  std::int32_t historyCount;
  // The facing the stick is read against (frozen while a skill move plays).
  float referenceFacing;
  std::uint8_t skillActive;
  // The skill move waiting to be played, its contact record and how it was
  // started.
  const MOVERT::CannedSequence* pendingSkill;
  AnimData contactRecord;
  float playbackRate;
  std::int32_t variationMode;
  std::uint8_t userQueued;
  std::uint8_t keepOnFail;
  std::uint8_t contactFlag;
  std::int32_t skillSlot;
  DekeContact contact;
  // The playing move: the tick its animation ends, its next branch point
  // (tick, 0 none, and index), the sequence a queued branch leads to, and
  // its flags: aimed at an opponent, ends with the ball played away (0x80),
  // report its end (event 144), a pace move (0x200).
  std::int32_t moveEndTick;
  std::int32_t branchTick;
  std::int32_t branchIndex;
  const MOVERT::CannedSequence* queuedSequence;
  std::uint8_t dekeAtOpponent;
  std::uint8_t endsAway;
  std::uint8_t reportEnd;
  std::uint8_t paceMove;
  // A shield's contact values (its tag of kind 8: frame and value).
  std::int16_t shieldFrame;
  std::int16_t shieldValue;
  DekeSnapshot snapshot;
};

// The receiver's part of the record while the first touch waits for the
// ball: the intercept plan (point, the ball's forecast velocity there, the
// tick, the ticks the player needs and the slack between them), the
// reception of a pass that may run on, the offset movement's timer and the
// contest with an opponent (push, heading, priority, budget).
struct TrapInterceptPlan {
  COORD3 point;
  COORD3 velocity;
  std::int32_t tick;
  float neededTicks;
  float slack;
};
struct TrapReceiverRecord {
  TrapInterceptPlan intercept;
  std::int32_t receptionMode;
  // A let-run touch armed by the team AI (TRAP_armSpecialTouch) and when.
  std::uint8_t letRunArmed;
  std::int32_t letRunTick;
  std::uint8_t dummy;
  std::uint8_t handOn;
  std::int32_t offsetTimer;
  float runOnValue;
  float pushDirection;
  float pushForce;
  float contestHeading;
  std::uint8_t touchPriority;
  std::uint8_t contestByte;
  std::int32_t lastContestTick;
  std::int32_t contestBudget;
  float contestAccumulators[2];
  std::int32_t readyTick;
  // The trap record held for the next tick and the tick it is stamped with.
  const AnimData* pendingRecord;
  std::int32_t pendingStamp;
  // Touch mode (1: straight to the touch state) and the stand kind.
  std::int32_t touchMode;
  std::int32_t standKind;
  // The user's trap direction request.
  float requestHeading;
  std::int32_t requestTick;
  std::int32_t requestValue;
  std::uint8_t requestFlag;
  std::uint8_t requestHandled;
  std::uint8_t requestClosed;
  // The dribble code must start a new animation; the header-blip case.
  std::uint8_t restart;
  std::uint8_t blip;
  float stickDeflection;
  // A ball taken as a header: when, its kind (2 above 48, else 1) and the
  // byte the first touch clears again.
  std::int32_t headerTick;
  std::int32_t headerKind;
  std::uint8_t headerByte;
  std::uint8_t touchline;
  // Set at each touch state: the approach puts the runner on the standing
  // group's move group once.
  std::uint8_t runGroupPending;
  // The touch value the ball's other players read (cleared at each touch
  // state): the pending action a ball-control request leaves
  // (`DRIBBLE_setAction`); a byte keeps the record inside the task data
  // block.
  std::uint8_t touchValue;
};

struct DRIBBLE_INFO_DEF {
  std::int32_t ballSerial;
  std::int32_t startTick;
  std::uint8_t exitRequested;
  std::uint8_t sprinting;
  std::int32_t sprintTouches;
  float direction;
  float speed;
  std::int32_t touchKind;
  std::uint8_t chargeActive;
  std::int32_t chargeTicks;
  std::int32_t claimTick;
  std::uint8_t claimFlag;
  std::int32_t claimRequestTick;
  std::int32_t earliestClaimTick;
  COORD3 touchPoint;
  std::int32_t eventTick;
  std::int32_t touchCount;
  std::int32_t touchStateDeadline;
  const MOVERT::CannedSequence* strikeSequence;
  const MOVERT::CannedSequence* strikeSequenceAlt;
  std::uint8_t kickPending;
  std::uint8_t kickStarted;
  std::uint8_t kickArmed;
  std::uint8_t trapLaunched;
  std::uint8_t kickStruck;
  const MOVERT::CannedSequence* kickSequence;
  std::uint8_t earlyContact;
  float kickPower;
  float kickAim;
  std::uint8_t kickExtra[20];
  Player* supporter;
  Player* partner;
  std::int32_t skillLockTick;
  std::int32_t forcedExitTick;
  Player* lookTarget;
  DEKE_INFO_DEF deke;
  std::uint8_t holdActive;
  std::uint8_t holdTurns;
  std::int32_t holdTick;
  std::int32_t holdEndTick;
  float holdDirection;
  std::int32_t turnRetries;
  std::int32_t turnSequenceEnd;
  const MOVERT::CannedSequence* turnSequence;
  float turnFacing;
  float turnDirection;
  std::int32_t paceTick;
  float paceFacing;
  std::int32_t paceTouches;
  std::int32_t skillRepeatTick;
  std::uint8_t kickRerequest;
  std::int32_t paceValue;
  TrapReceiverRecord receiver;
};

// The record lies in the player's task data block.
static_assert(sizeof(DRIBBLE_INFO_DEF) <= 900, "the dribble record outgrows the task data block");

// The player fields outside the record that these Parts read and write.
struct DribblePlayerFields {
  std::int32_t subState = 0;
  std::int32_t counter = 0;
  std::int32_t exitCooldown = 0;
  std::int32_t headLookMode = 0;
  std::int32_t headLookTicks = 0;
  std::int32_t touchSerial = 0;
  std::int32_t blockTick = 0;
  std::uint8_t possessionMark = 0;
  std::int32_t jumpEndTick = 0;
  std::int32_t lastKickTick = 0;
  // The last first touch: its tick, the facing the trap started from and
  // the turn from it to the direction the ball left along.
  std::int32_t trapTouchTick = 0;
  float trapStartFacing = 0;
  float trapTurn = 0;
  // The team-play partner.
  Player* teamPartner = nullptr;
  std::uint8_t goalRunMark = 0;
  // The team AI's stop touch (its start tick, -1 none) and shield request.
  std::int32_t stopTouchTick = -1;
  std::int32_t stopTouchValue = 0;
  std::uint8_t shieldWanted = 0;
};

// What the dribbling code asks of the players, teams and the match. The
// player objects, the team AI and the match flow implement it; the tests'
// scene binds its own.
class DribblePlayers {
 public:
  virtual ~DribblePlayers() = default;
  virtual DRIBBLE_INFO_DEF* Info(const Player* p) = 0;
  virtual DribblePlayerFields* Fields(const Player* p) = 0;
  // `PLAYER_setTask`: with enter false the task's enter is not run.
  virtual void SetTask(Player* p, std::int32_t task, std::int32_t argument, bool enter) = 0;
  // The player's side (0, 1), his team's end index and formation slot.
  virtual std::int32_t Side(const Player* p) = 0;
  virtual std::int32_t EndIndex(std::int32_t side) = 0;
  virtual Player* PlayerAt(std::int32_t side, std::int32_t index) = 0;
  // The side's team is in phase 0 (`TEAM_isInState` (team, 0)).
  virtual bool TeamInPhaseZero(std::int32_t side) = 0;
  // Pad readings: the user pad, else the computer pad the team AI drives.
  virtual bool StickDirection(const Player* p, float* heading) = 0;
  virtual float StickMagnitude(const Player* p) = 0;
  virtual float KickPowerGauge(const Player* p) = 0;
  virtual bool SprintHeld(const Player* p) = 0;
  virtual bool IsUser(const Player* p) = 0;
  // Team AI: the side's ball chaser against the dribbler, and the reaction
  // of the opposing side.
  virtual Player* ChooseBallChaser(std::int32_t side, const Player* dribbler) = 0;
  virtual void ReactToDribbler(std::int32_t side, const Player* dribbler) = 0;
  // The first-touch code's touch state and touch value.
  virtual void EnterTouchState(Player* p, std::int32_t ticks) = 0;
  virtual float TrapTouchValue(const Player* p) = 0;
  // The player's reach estimate (player, maximum speed, 80): ticks.
  virtual std::int32_t ReachTicks(const Player* p) = 0;
  // `Player::FindLookPartner` and the look-at of the actor.
  virtual const Player* FindLookPartner(const Player* p, float direction) = 0;
  virtual void LookAt(const Player* p, const COORD3& point) = 0;
  // The markers' announcements of a touch and of a move; a forced move
  // reaches every marker, not only the computer's and the pressing ones.
  virtual void AnnounceTouch(const Player* p, std::int32_t ticks, const COORD3& point) = 0;
  virtual void AnnounceMove(const Player* p, std::int32_t ticks, bool force) = 0;
  // Forgets the stored free kick: the ball is no longer the free kick's.
  virtual void ForgetFreeKick() = 0;
  // The player statistics' dribble length report.
  virtual void ReportDribbleLength(const Player* p, std::int32_t ticks) = 0;
  // The team AI's one-two controller is in its passer's turn (state 1)
  // with this player as its passer; the receiver's attack run
  // (`ATTACK_startRun` (receiver, target, 0, 1, delay)).
  virtual bool OneTwoPasserTurn(const Player* p) = 0;
  virtual void StartAttackRun(const Player* receiver, const COORD3& target, std::int32_t delay) = 0;
  // The clearance statistic with its pressure flag.
  virtual void CountClearance(const Player* p, bool pressure) = 0;
  // The player's preferred foot (`isLeftFooted`).
  virtual bool LeftFooted(const Player* p) = 0;
  // The dribble's attribute fraction (condition-scaled) of the player.
  virtual float AttributeFraction(const Player* p, std::int32_t index) = 0;
  // The kick follow-through task (with the claim data).
  virtual void EnterFollowThrough(Player* p, const MOVERT::CannedSequence* contact, bool kickPending,
                                  std::int32_t claimTick, const COORD3& touchPoint) = 0;
  // The match situation (9 open play) and the shot bookkeeping the launch
  // reports: statistics and the keeper's shot notice.
  virtual std::int32_t Situation() = 0;
  virtual void RecordShot(const Player* p) = 0;
  virtual void NotifyShotComing(const Player* p) = 0;
  // How the struck shot's line lies against the opposing keeper: 0 straight
  // at him, 2 wide of him, 1 between (or no keeper).
  virtual std::int32_t ShotLineClass(const Player* p) = 0;
  // The reach model's reads: the player's height scale and where his
  // actor's motion takes him in n ticks (position, speed, facing, direction
  // of travel). Without a binding of its own the body is the standard one
  // and the motion runs on along the direction of travel at its speed.
  virtual float HeightScale(const Player* p);
  virtual void PredictMotion(const Player* p, float n, COORD3* point, float* speed, float* facing, float* travel);
  // A value of the difficulty table for the player's side (0 without one).
  virtual float DifficultyValue(const Player* p, std::int32_t index);
  // The contests' reads: the player's body factor of the match data, a pad
  // control held by his user, whether a side has user controllers, and the
  // side's reach value with its goal point (false without one).
  virtual float BodyFactor(const Player* p);
  virtual bool PadControlActive(const Player* p, std::int32_t control);
  // The head stops tracking the ball until the player's next task change.
  virtual void SuppressLook(Player* p);
  // The player's touch plan is taken again from his dribble record (the
  // point and tick of his next touch), now rather than at his next update.
  virtual void RefreshTouchPlan(Player* p);
  // The ball's forecast ticks ahead; the player's root is slid over those
  // ticks to where (dx, dz) is the ball's offset from it, unless he is due
  // to touch the ball next, the ball leaves the pitch or the spot is taken.
  // Without a binding nothing slides.
  virtual COORD3 AlignRootToBall(Player* p, std::int32_t ticks, float dx, float dz, bool decay);
  virtual bool SideHasUsers(std::int32_t side);
  virtual bool SideReach(std::int32_t side, float* reach, COORD3* goal);
  // A contest's shoulder jostle on the actor: the jostle move group of that
  // name played on the contest heading unless it already plays, then
  // steered along the push heading with its speed eased toward the push
  // amount; it reports the push value as its speed. Nothing without a
  // binding.
  virtual void PlayContestJostle(Player* p, const char* group, float contestHeading, float pushHeading,
                                 float pushAmount, float pushValue);
  // The side's ball-race margin of the team AI (0 without one).
  virtual float BallRaceMargin(std::int32_t side);
  // The pad's skill-stick value (the user pad, else the computer pad).
  virtual std::int32_t SkillStickValue(const Player* p);
  // The grade (0 poor to 3 excellent) of the player's attribute
  // (`Player::GetAttributeGrade`); without a binding of its own, the
  // attribute fraction against the ATTRIBUTE_AVG, _GOOD and _EX settings.
  virtual std::int32_t AttributeGrade(const Player* p, std::int32_t index);
  // A skill move that beat its opponent, for the player statistics (the
  // default counts nothing).
  virtual void CountSkillMove(const Player* p);
  // The team AI's loose-ball hook for a dribbler who has let the ball run
  // away from his feet (`LBE::SendOpponentToBall`: an opponent clearly
  // earlier at it goes for it); the default does nothing.
  virtual void LooseBall(const Player* p);
  // A dribbler is about to play his second touch: the opposing keeper
  // braces for it (the default does nothing).
  virtual void WarnOpposingKeeper(const Player* p);
  // The offside line the side's attackers face (its depth) and the sign of
  // the side's attacking direction along z; false without one (the default).
  virtual bool OffsideLine(std::int32_t side, float* lineZ, float* attackSign);
  // The state of the one-two the player runs in (-1: he runs in none, the
  // default).
  virtual std::int32_t OneTwoRunnerState(const Player* p);
  // The player's task before his current one (-1 unknown, the default).
  virtual std::int32_t PreviousTask(const Player* p);
  // The automatic switch onto a computer receiver: the side's number of
  // user controllers (0, the default), the auto-switch level (0.01 .. 1) of
  // the pad of its first user-controlled player (false without one), the
  // side AI's estimate of the pass to the player (false without one: the
  // default) and the switch itself (the user control of the farthest
  // controlled team mate moves to him; the default does nothing).
  virtual std::int32_t SideControllerCount(std::int32_t side);
  virtual bool FirstUserAutoSwitchLevel(std::int32_t side, float* level);
  virtual bool PassEstimate(const Player* p, float* reachTime, bool* success, float* bestTime);
  virtual void AutoSwitchTo(Player* p);
  // The user's run on with the ball: the player's own move group (null
  // without one, the default) and his run toward the ball's forecast after
  // the first 25 steps (the default steers the actor by the user's
  // movement).
  virtual const MOVERT::Sequence* OwnMoveGroup(const Player* p);
  virtual void RunOnToForecast(Player* p);
};

DribblePlayers* DRIBBLE_players();
void DRIBBLE_connect(DribblePlayers* players);
// Registers the dribble instance's hooks and the locomotion's dribble
// direction source (engine start; idempotent).
void DRIBBLE_registerHooks();

// --- task 26 --------------------------------------------------------------------------
void DRIBBLE_taskEnter(Player* p);
void DRIBBLE_update(Player* p);
bool DRIBBLE_begin(Player* p);
MOVERT::DribbleInstance* dribble_startRun(Player* p, const MOVERT::Sequence* moveGroup, float speedFactor,
                                          float startTime, bool forceSprint);
// The move group an animation hands on to (its follow-on record's target),
// or null.
const MOVERT::Sequence* dribble_followOnGroup(const MOVERT::Sequence* s);
void DRIBBLE_exit(Player* p, bool releaseClaim);
bool DRIBBLE_hasBall(const Player* p);
void DRIBBLE_scheduleForcedExit(Player* p);
bool dribble_checkForcedExit(Player* p);
// The exit timer both ball tasks run each tick: a release asked for starts
// it, a trajectory event schedules it; true when it ran out and the task
// ended.
bool dribble_runExitTimer(Player* p);
void DRIBBLE_requestExit(Player* p);
void DRIBBLE_cancelExit(Player* p);
bool DRIBBLE_isExitRequested(const Player* p);
bool DRIBBLE_setBallSerial(Player* p, std::int32_t serial);
bool DRIBBLE_isSprinting(const Player* p);
std::int32_t DRIBBLE_getTouchCount(const Player* p);
std::int32_t DRIBBLE_getSprintTouches(const Player* p);
std::int32_t DRIBBLE_getTicksInDribble(const Player* p);
bool DRIBBLE_hasPartner(const Player* p);
Player* DRIBBLE_setSupporter(Player* p, Player* teammate);
bool DRIBBLE_isKickPending(const Player* p);
bool DRIBBLE_isKickArmed(const Player* p);
bool DRIBBLE_isActiveBallPlayer(const Player* p);
bool DRIBBLE_isRunningOrTouching(const Player* p);
// The step of a dribbler (task 26) or first-touch player (27): his
// sub-state (0 outside a step, -1 in neither task); a touch is under way in
// the dribble's kick, strike, second-touch and touch steps and once a first
// touch has launched its trap; kickStarted is the dribble's begun kick.
std::int32_t DRIBBLE_ballTaskStep(const Player* p, bool* touchUnderWay, bool* kickStarted);
bool DRIBBLE_getKickAim(const Player* p, std::int32_t* tick, float* aim, std::int32_t* flags);
void DRIBBLE_setPossessionMarks(Player* p);
const MOVERT::CannedSequence* PLAYER_getCannedSequence(const Player* p);
MOVERT::DribbleInstance* DRIBBLE_getInstance(const Player* p);
// Shielding: the dribble instance's shield opponent in body contact.
bool DRIBBLE_isShielding(const Player* p);
void DRIBBLE_setShieldOpponentOf(Player* p, const Player* opponent);
void DRIBBLE_clearShieldOpponentOf(Player* p, const Player* opponent);
const Player* DRIBBLE_getShieldOpponent(const Player* p);
// The computer carrier's stop-and-go (task 26): a stop touch holds the
// dribble's wanted speed at 0 for kStopTouchTicks, and a new one starts only
// when the last began more than that long ago (false when refused).
inline constexpr std::int32_t kStopTouchTicks = 20;
bool DRIBBLE_requestStopTouch(Player* p, std::int32_t value);
bool DRIBBLE_isStopTouchActive(const Player* p);
// Shielding asked for by the team AI (tasks 26 and 27): until it ends the
// dribble shields against the nearest opponent within kShieldReach and
// runs no faster than the shielding floor; endShield drops the opponent.
inline constexpr float kShieldReach = 288, kShieldSpeed = 4.5f;
void DRIBBLE_startShield(Player* p, bool inDribble, bool value);
void DRIBBLE_endShield(Player* p);
bool DRIBBLE_isShieldWanted(const Player* p);
// A moving dribbler is stopped at once: his wanted speed becomes 0.
void DRIBBLE_stopIfMoving(Player* p);
// By task: 26 shielding, 31 the marking contact, 27 a partner set.
bool PLAYER_isInBodyContact(const Player* p);
bool PLAYER_isPlayingBall(const Player* p);
// Stops the dribbling partner's two-player action (sub-state and counter 0).
void DRIBBLE_stopPartner(Player* p);
bool dribble_arbitrate(Player* p);
bool dribble_isBallFree(Player* p, std::int32_t reference);
void dribble_updateIntent(Player* p);
float dribble_desiredSpeed(Player* p, bool sprint);
void dribble_keepInPitch(Player* p);
float dribble_instanceSkill(const Player* p);
void dribble_stateRun(DRIBBLE_INFO_DEF* info, Player* p);
// The dribble instance's first tick has not run yet (set at every entry).
void dribble_clearJustStarted();
void DRIBBLE_reportBreakaway(Player* p);
// The breakaway module state (event 200).
void DRIBBLE_resetBreakaway();

// --- next-touch claims ---------------------------------------------------------------------
struct NEXT_TOUCH_DEF {
  std::uint8_t flag;
  std::int32_t valid;
  std::int32_t tick;
  COORD3 point;
  const Player* player;
};
NEXT_TOUCH_DEF& NEXTTOUCH_record();
// The claim tick of each side's ball player, written by the search.
std::int32_t NEXTTOUCH_sideClaimTick(std::int32_t side);
void NEXTTOUCH_reset();
const Player* NEXTTOUCH_claim(Player* p, std::int32_t tick, const COORD3& point, std::uint8_t flag);
bool NEXTTOUCH_findEarliest(Player** player, std::int32_t* tick, COORD3* point, std::int32_t* requestedTick,
                            std::uint8_t* flag);
void NEXTTOUCH_release(Player* p);
void NEXTTOUCH_noteRequest(Player* p, std::int32_t tick);
bool BALL_getNextTouch(const Player** player, std::int32_t* tick, COORD3* point, bool skipFlagged);
bool NEXTTOUCH_isNotImminent(const Player* p);
void NEXTTOUCH_getPoint(const Player* p, COORD3* point);
bool DRIBBLE_getOwnClaim(const Player* p, std::int32_t* tick, COORD3* point);
bool DRIBBLE_getClaimTimes(const Player* p, std::int32_t* earliest, std::int32_t* claim);
bool DRIBBLE_getTouchPlan(const Player* p, COORD3* point, std::int32_t* tick, std::uint8_t* flag);
bool DRIBBLE_isHolding(const Player* p);
Player* TEAM_findBallPlayer(std::int32_t side);
void dribble_onTouch(Player* p, const COORD3& point, float direction, std::int32_t ticksAhead,
                     void* followOn);
void dribble_onRunEnd(Player* p, float ticks, void* touch);
std::int32_t dribble_stateSecondTouch(DRIBBLE_INFO_DEF* info, Player* p);
void dribble_handOver(Player* p, bool release);
bool dribble_planContact(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence, float time);
// The planned contact at its tick: the ball placed, rolled or launched to
// the target, the next touch claimed and the next contact planned.
void dribble_playPlannedContact(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence);
void dribble_claimCannedTouch(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* sequence);
// The ball's current motion is the one a trap touch or a canned contact
// gave it (its serial noted at that touch): a marker then watches the ball
// rather than the man who touched it.
void DRIBBLE_noteTrapTouch(std::int32_t motionSerial);
bool DRIBBLE_isMotionTouched();
void dribble_sendPossessionEvent(Player* p);
void dribble_sendReceiveEvent(Player* p);

// --- head tracking ---------------------------------------------------------------------------
void DRIBBLE_updateHeadTracking(Player* p);

// --- kicks from the dribble --------------------------------------------------------------------
bool DRIBBLE_requestShot(Player* p, float aim, float power, std::int32_t extra, std::int32_t word1,
                         std::int32_t word2, bool repeat);
bool DRIBBLE_requestPass(Player* p, float aim, float power, std::int32_t extra, bool repeat);
bool DRIBBLE_requestThroughPass(Player* p, float aim, float power, bool repeat);
bool DRIBBLE_requestCross(Player* p, float aim, float power, std::int32_t extra, bool repeat);
bool DRIBBLE_requestEarlyCross(Player* p, float aim, float power, std::int32_t extra, bool repeat);
bool DRIBBLE_requestGroundEarlyCross(Player* p, float aim, float power, std::int32_t extra);
bool DRIBBLE_requestGroundCross(Player* p, float aim, float power, std::int32_t extra);
bool DRIBBLE_requestLob(Player* p, float aim, float power, bool repeat);
bool DRIBBLE_requestLobThrough(Player* p, float aim, float power, bool repeat);
bool DRIBBLE_requestClearance(Player* p, float aim);
bool DRIBBLE_requestLobTargetTime(Player* p, const COORD3& point, std::int32_t ticks, float curl, float backSpin);
// A kick struck from a stand or set-piece task with a temporary record:
// with flags bit 0x02 a pass to a point in a time, else a lob.
void DRIBBLE_kickFromTask(Player* p, const COORD3& point, std::int32_t ticks, const Player* receiver,
                          std::uint32_t flags);
// Every tick of the run in situation 13: a pass, lob or shot at the goal.
void dribble_chooseDribbleIntoGoalAction(Player* p);
void DRIBBLE_setKickAim(Player* p, float aim);
void DRIBBLE_setKickPower(Player* p, float power);
void DRIBBLE_cancelKick(Player* p);
void DRIBBLE_setCharge(Player* p, std::int32_t code);
void dribble_updateKickAim(Player* p);
// The kick attempt of a pending request: the given contact record tried at
// the request's heading, else the contact selection; the result word of the
// contact solve (1 played, 0x20000 a fallback solution played, anything
// else not played), 0x10000 when nothing was tried or the play failed.
std::uint32_t dribble_tryKick(Player* p, const AnimData* record, bool allowMissHeader);
void dribble_stateKick(DRIBBLE_INFO_DEF* info, Player* p);
void dribble_launchKick(Player* p, DRIBBLE_INFO_DEF* info);
// The ball-stay class of a kick animation (1024 without one).
std::int32_t DRIBBLE_ballStayClass(const MOVERT::Sequence* kick, std::int32_t task);
std::uint32_t dribble_shotFlagWord(const Player* p, const DRIBBLE_INFO_DEF* info);
// The horizontal speed cap of a pass from the dribble; requests older than
// this many ticks at the first touch are dropped.
inline constexpr float kDribblePassSpeedCap = 40.0f;
inline constexpr std::int32_t kDribbleRequestMaxAge = 60;

// The kick animation a pending request is struck with and its contact:
// chosen by the contact selection of the volleys and first-time kicks. Until
// that lands a default picks the first category-15 canned sequence with a
// ball-contact tag whose flags match the request kind.
struct KickContactSolution {
  const MOVERT::CannedSequence* sequence = nullptr;
  std::int32_t contactFrame = 0;
  float tagHeading = 0, tagDistance = 0;
  float referenceHeading = 0;
  float stepLimit = 0;
  bool fixedContact = false;
  // The wanted turn of the kick relative to the player's reference heading
  // and the second direction of the keyed-move search.
  float angleOffset = 0;
  float secondDirection = 0;
  // A fallback solution (a near miss with the head taken anyway) and the
  // vertical miss it keeps.
  bool fallback = false;
  float verticalMiss = 0;
  // A contact-pole record's kick is played but abandoned when the ball at
  // the contact lies higher than this (in units of the player's height
  // scale): the record's upper height and 8 more. No limit for the others.
  float abandonAbove = 3.4028235e38f;
};
// The contact selection: the result word of the solve (bit 1 meets, 0x20000
// a fallback solution); the solution is filled for either.
using KickContactSolver = std::uint32_t (*)(Player* p, KickContactSolution* out, bool allowMissHeader);
// The contact record the side's shooting system strikes a shot from the
// dribble with: the request's shot direction and power, the shot's flag
// word (dribble_shotFlagWord) and the kick animation's direction window,
// flags and category.
ShotContact dribble_shotContact(const Player* p, const DRIBBLE_INFO_DEF* info);
void DRIBBLE_setKickContactSolver(KickContactSolver solver);
// The dribble's own contact choice (a bank without contact records): the
// bank's first pass or shot kick of category 15 for the request's kind.
const MOVERT::CannedSequence* dribble_defaultKickSequence(const Player* p);
bool dribble_defaultKickContact(Player* p, KickContactSolution* out);
std::uint32_t dribble_solveKickContact(Player* p, KickContactSolution* out, bool allowMissHeader);
bool dribble_playContact(Player* p, const KickContactSolution& solution, bool checkClaims);

// The candidate animations of a kick at a moving ball: up to 18, each a
// bank sequence or a contact-point record with its reach (-1 none) and a
// priority flag. The scoring and the solve are the volleys' own.
struct ContactCandidate {
  const MOVERT::Sequence* sequence;
  const void* record;
  const void* alternative;
  float reach;
  float nominalHeading;
  float score;
  std::int32_t priority;
};
struct CONTACT_LIST {
  static constexpr int kCapacity = 18;
  ContactCandidate candidates[kCapacity];
  std::int32_t count = 0;
  float wantedOffset = 0;
  float reachReference = 0;
  // False when the list is full (or the sequence is null).
  bool addSequence(const MOVERT::Sequence* sequence, float reach, bool priority);
};
// Offers the kick animations of the player's shot request to the list: the
// keyed moves of the request's shot class, the close step near the
// goalkeeper and the first-touch fallback. The solution takes the angle
// offset of the searches.
void dribble_findVolleyKicks(Player* p, KickContactSolution* solution, CONTACT_LIST* list);

// The first touch's small queries: the facing class (0 aligned or still,
// 1 backward, 2 and 3 sideways to the left and right), the reference
// heading (to the ball with the byte set, else the direction of travel) and
// whether the player is trapping.
std::int32_t trap_facingClass(const Player* p);
float trap_headingFor(const Player* p, bool toBall);
bool trap_isTrapping(const Player* p);
