#pragma once
// The first touch (player task 27): the receiver runs to the ball, chooses
// a trap record in a fixed order each tick, launches it and plays it as a
// trap instance that performs the touch at its contact tick; once he has
// the ball he goes on into the dribble.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/loco/trapdata.h"

struct Player;
namespace MOVERT {
class Actor;
}

// Sub-states of task 27.
enum TrapSubState : std::int32_t {
  TRAP_SUB_APPROACH = 0,
  TRAP_SUB_STAND = 1,
  TRAP_SUB_CLOSE_STAND = 3,
  TRAP_SUB_FOOT_STAND = 4,
  TRAP_SUB_RECEIVE = 5,
  TRAP_SUB_WAIT = 6,
  TRAP_SUB_CONTEST = 7,
  TRAP_SUB_STUMBLE = 8,
  TRAP_SUB_DUMMY = 9,
  TRAP_SUB_RETARGET = 10,
  TRAP_SUB_RUN_ON = 11,
};

// Codes of one try of a record (1: launched; the evaluation flags when the
// record does not fit).
enum : std::int32_t {
  TRAPTRY_LAUNCHED = 1,
  TRAPTRY_TURN_MISMATCH = 0x400,
  TRAPTRY_DEFERRED = 0x800,
  TRAPTRY_BLIP = 0x1000,
  TRAPTRY_FAILED = 0x2000,
  TRAPTRY_OTHER_PENDING = 0x4000,
};

// The last touch kind of a trapped ball, and the contact delay of a stumble.
inline constexpr int kTrapTouchKind = 30;
inline constexpr std::int32_t kStumbleDelay = 15;

// --- task 27 ---------------------------------------------------------------------------------
// (Re)starts the first touch at the touch state with a touch delay; the delay.
std::int32_t DRIBBLE_enterTouchState(Player* p, std::int32_t delay);
void trap_enterTask(Player* p);
void trap_update(Player* p);
// Ticks still to wait before a first-touching player's touch state starts
// (the delay he entered it with, less what has passed); 0 outside task 27.
std::int32_t TRAP_touchDelayLeft(const Player* p);
// The player's actor plays the standing touch ("TRAP_STAND"): he waits on
// the spot for the ball.
bool TRAP_isStandingTouch(const Player* p);
// Another player's claim comes at least 6 ticks before this player's: he
// goes back to the touch state (true).
bool trap_otherTouchesFirst(Player* p);
void trap_requestDirection(Player* p, float heading, std::int32_t value);
// A user's trap direction request against a contest partner beside or
// behind him resets the pair once (the request-handled byte).
void trap_checkRequestTurn(Player* p);
// The side class of the other player seen from the player's facing: 1
// behind (beyond 0.375 turn), 3 left (beyond 0.125), 2 right (beyond
// -0.125), else 0 (in front).
std::int32_t trap_sideOf(const Player* p, const Player* other);
// A computer receiver whose side has a user: the user control moves to him
// when the side AI's estimate of the pass says so, or when he has waited
// long enough without one (by the user's auto-switch level).
void trap_autoSwitchCheck(Player* p, const DRIBBLE_INFO_DEF* record);
// The switch value's defaults and the waits of the switch.
inline constexpr float kAutoSwitchDefault = 50;
inline constexpr float kAutoSwitchReachSlack = 60;
inline constexpr std::int32_t kAutoSwitchFlaglessWait = 25;
inline constexpr float kAutoSwitchFlaglessSlack = 15;
inline constexpr float kAutoSwitchWaitBase = 50;
inline constexpr float kAutoSwitchWaitMin = 15;
// A receiver's first touch at a set piece with the standing ground trap:
// the trap instance to play and its end callback.
MOVERT::SeqInstPtrRet trap_startSetPieceReception(Player* p, MOVERT::SequenceEndHandler* endCallback);
// The next-touch point lies near a touchline or goal line (margin 720 when
// wide, else 216).
bool trap_nearTouchline(const Player* p, bool wide);
void trap_noteHeaderBall(Player* p);
void trap_clearHeaderBall(Player* p);
// The end callback of a trap animation.
MOVERT::SeqInstPtrRet trap_onAnimEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                     float* blendTime, int* curve, void** nextHandler, void* handlerData);

// --- queries for the other subsystems ------------------------------------------------------
// In the first touch, and no ball controller in his first touch claims the
// ball kEarlyTouchLead ticks or more before him.
inline constexpr std::int32_t kEarlyTouchLead = 20;
bool trap_isEarlyTouch(const Player* p);
// The record's touch value (0 from every touch state on; 0 outside a ball task).
std::int32_t trap_getTouchValue(const Player* p);
// A ball-control request for the player in a ball task: while a kick is
// being charged or his trap plays (the two flag bytes the high-touch query
// reads), the value becomes his touch value, the pending action the
// dribble's free-ball test and the pass origin read; true then, else false.
bool DRIBBLE_setAction(Player* p, std::int32_t value);
// Not standing in task 1, and his side has not given up this ball (its
// released-ball serial differs from the ball's motion serial).
bool trap_notReleasedBySide(const Player* p);
// The released-ball serial of a side (-1 none): a user who cut back from a
// ball he would lose the race to gives it up for his whole side; the next
// touch state of the side clears it.
std::int32_t trap_releasedSerial(std::int32_t side);
void trap_releaseBallForSide(std::int32_t side, std::int32_t serial);
void trap_resetReleasedSerials();
// The current targeting instance took its target over from an earlier
// opponent this tick (false for any other instance).
bool trap_targetingFlag(const Player* p);
// A kick being charged or a trap launched, with the recorded touch point at
// least kHighTouchHeight high (kHighTouchHeightKick with a kick queued).
inline constexpr float kHighTouchHeight = 88;
inline constexpr float kHighTouchHeightKick = 96;
bool trap_isHighTouch(const Player* p);
// Near his own goal or wide, a desired direction whose point ahead of the
// ball (kAimAheadRun, kAimAheadSlow for a slow player not sprinting) falls
// off the pitch is turned toward a point kAimLineFraction of the way to the
// nearer line (the touch line when it is no more than twice as far as the
// goal line).
inline constexpr float kAimAheadRun = 320;
inline constexpr float kAimAheadSlow = 240;
inline constexpr float kAimSlowSpeed = 7;
inline constexpr float kAimLineFraction = 0.8f;
void trap_aimInsidePitch(Player* p);

// --- the user's run on (sub-state 11) ----------------------------------------------------
// The run-on steering's limits: the stick points at the ball within 25
// degrees and 160; the run-on stops when the ball lies more than 110
// degrees off the stick; the steering carrot; the steps before the run
// toward the forecast; the run-on value's growth per tick.
inline constexpr float kRunOnTowardBall = 0.06944445f;
inline constexpr float kRunOnTowardBallReach = 160;
inline constexpr float kRunOnStopTurn = 0.30555555f;
inline constexpr float kRunOnCarrot = 160;
inline constexpr std::int32_t kRunOnSteerSteps = 25;
inline constexpr float kRunOnGrowth = 0.25f;
bool trap_padTowardBall(const Player* p);
// A user whose stick points away from the ball runs on under his own move
// group: sub-state 11 (true).
bool trap_userRunOnStart(DRIBBLE_INFO_DEF* record, Player* p);
void trap_steerRunOn(Player* p);
// A user turning back from the ball: one who would lose the race to it
// (race ratio below kCutBackRaceRatio) gives it up for his side; one whose
// ball is about to leave play off the other side runs on with it instead
// (sub-state 11). Needs kCutBackRequestGap ticks since his last request and
// his own next touch; a stick within kCutBackStraight of both the touch
// point and the ball asks for neither.
inline constexpr float kCutBackRaceRatio = 0.4f;
inline constexpr std::int32_t kCutBackRequestGap = 15;
inline constexpr float kCutBackStraight = 0.05555556f;
inline constexpr std::int32_t kCutBackOutOfPlay = 25;
inline constexpr float kCutBackTurn = 0.30555555f;
bool trap_userCutBack(DRIBBLE_INFO_DEF* record, Player* p);

void trap_stateRunOn(DRIBBLE_INFO_DEF* record, Player* p);
// --- contests ---------------------------------------------------------------------------------
// Two opponents in their approach runs meet the ball at the same time.
bool trap_isContestSameTime(Player* p);
// A shoulder contest: the two close, side by side and on schedule; sets both
// contest time budgets.
bool trap_isShoulderContest(Player* p, DRIBBLE_INFO_DEF* record);
// Links the player and the opposing ball player in sub-state 7.
bool trap_startContest(DRIBBLE_INFO_DEF* record, Player* p);
// The contested byte the chooser is given.
bool trap_isContested(const Player* p);

// --- the chooser -----------------------------------------------------------------------------
bool trap_chooseAnim(DRIBBLE_INFO_DEF* info, Player* p, bool contested);
std::int32_t trap_tryAnim(Player* p, const AnimData& record, bool contested, float* excess, bool checkDirection);
bool _launchTrap(Player* p, const AnimData& record);
bool trap_turnFits(const Player* p, const AnimData& record, float heightRatio);
// The list member for the wanted turn (null when none fits).
const MOVERT::Sequence* trap_pickListMember(const AnimData& record, float turn, float facingTarget, bool stickIdle);
// The earliest claim of another player up to the tick: tick minus that
// claim, or -1 without one.
std::int32_t trap_earliestOtherClaim(Player* p, std::int32_t tick);
// The depth test: 1 when the player stands between his side's own line (the
// offside line it holds) and his own goal, 0 beyond it, -1 when the line is
// not known.
std::int32_t trap_depthTest(const Player* p);
// A deep player's slide across a low ball that the forecast has entering
// his goal and leaving play within 30 ticks; true when it plays.
bool trap_trySlideBlock(Player* p, bool contested);
std::int32_t trap_opponentSide(const Player* p, float heading);
bool trap_isPathBlocked(const Player* p);
bool trap_shouldLetRun(const Player* p);
// The computer's let-run touch: armed for the first touch to come (mode 2,
// the ball runs on to the touch state, when it is higher than
// kLetRunHighBall; else mode 1, the ground dummy), dropped again when it was
// armed fewer than kLetRunCancelTicks ago.
inline constexpr float kLetRunHighBall = 48;
inline constexpr std::int32_t kLetRunCancelTicks = 12;
void TRAP_armSpecialTouch(Player* p);
void TRAP_cancelSpecialTouch(Player* p);
// The let-run trap of a ground ball: true when a dummy animation started.
bool trap_checkForGroundDummyTrap(DRIBBLE_INFO_DEF* info, Player* p);
// A ball going away from the receiver is handed on to the touch state.
void trap_checkBallPassed(DRIBBLE_INFO_DEF* info, Player* p);
// The hand-on delay of a ball that runs on (chooser and passed ball).
inline constexpr std::int32_t kHandOnDelay = 20;
void trap_stateStumble(DRIBBLE_INFO_DEF* info, Player* p);
// The trap's wanted turn of the played sequence (its kind-21 tag, 0 without).
float trap_sequenceTurn(const MOVERT::Sequence* s);
