#pragma once
// The goalkeeper: each side's keeper record (the save handed from the
// decision to the keeper's tasks, his timers, statistics and delayed shot
// reaction), the save table of the keeper's save animations, the save
// decision at a struck shot, the free save of loose balls in the box, the
// deflection error, the receiver search at a point, and the charge,
// challenge, foul, tackle and save reports with their statistics.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/match/rules/rules.h"

struct Player;
struct ControllerSlot;

// The keeper's distribution plan: ten 32-bit words, of which the keeper
// code fills four (the rest stay zero).
struct PASSEVAL_DEF {
  std::int32_t unused0[3];
  Player* receiver;
  std::int32_t unused1;
  float targetX;
  float targetZ;
  std::int32_t unused2;
  float distance;
  std::int32_t unused3;
};

struct GoalieHandPoint {
  std::int32_t tick;
  COORD3 position;
};

constexpr int kGoalieMaxEvents = 6;

struct GOALIEDATA_DEF {
  std::int32_t saveChosen;
  std::int32_t saveInProgress;
  std::int32_t saveDeferred;
  const char* saveAnimName;
  std::int32_t contactFrame;
  std::int32_t contactTick;
  std::int32_t eventTickCount;
  std::int32_t eventTicks[kGoalieMaxEvents];
  std::int32_t handPathCount;
  GoalieHandPoint handPath[kGoalieMaxEvents];
  std::int32_t shotSector;
  std::int32_t shotSectorRepeats;
  COORD3 contactBallPosition;
  COORD3 animOrigin;
  COORD3 plannedOrigin;
  std::int32_t saveKind;
  std::int32_t distributionType;
  std::int32_t decisionKick;
  float animHeading;
  float targetHeading;
  std::int32_t ballInHands;
  std::int32_t saveEventFlags;
  std::int32_t saveEventCategory;
  PASSEVAL_DEF distributionPlan;
  std::int32_t getUpPosture;
  std::int32_t getUpFrame;
  std::int32_t noChanceSave;
  std::int32_t noChanceStartTick;
  std::int32_t penaltyChoice;
  std::int32_t noChanceKick;
  std::int32_t noSaveKick;
  const ControllerSlot* pendingCommand;
  std::int32_t shotSpeedCount;
  float shotSpeedSum;
  float saveHeading;
  std::uint8_t dribbleThreat;
  float approachSpeed;
  COORD3 positionCorrection;
  std::int32_t correctionFrames;
  std::uint8_t kickInProgress;
  std::uint8_t shotDuringTaskEnd;
  std::uint8_t anticipationDive;
  float animRate;
  std::int32_t nearbyAttackerCount;
  float visionFactor;
  std::int32_t actionCooldown;
  std::int32_t settledTicks;
  std::int32_t communicateTimer;
  float contactDistance;
  float contactHeading;
  float blipSpeed;
  std::int32_t retryKick;
  std::int32_t retryTick;
  std::uint8_t dropPending;
  std::int32_t dropTick;
  std::int32_t dropDuration;
  COORD3 dropPosition;
  const Player* delayedKicker;
  float delayedParamFirst;
  std::int32_t delayedFlags;
  float delayedParamLast;
  std::int32_t delayedCountdown;
  std::int32_t delayedKick;
  std::int32_t distributionAction;
  // The ball was a shot going into his goal when the save was chosen:
  // only such a ball, kept out, is a save.
  std::uint8_t saveOnGoal;
  // The action last noted for the keeper and how often it was noted again
  // in a row.
  std::int32_t notedAction;
  std::int32_t notedActionRepeats;
};

// Save kinds of the record.
enum : std::int32_t {
  GKSAVE_CATCH = 0,
  GKSAVE_DEFLECT = 1,
  GKSAVE_SLIGHT_MISS = 2,
  GKSAVE_NO_CHANCE = 3,
  GKSAVE_FREE_NO_HANDS = 4,
  GKSAVE_FREE_BLOCK = 5,
  GKSAVE_FREE_DIVING_BLOCK = 6,
  GKSAVE_ANTICIPATION = 7,
};

// --- the record --------------------------------------------------------------
// The record of the keeper's side (side 0 for a null player or team).
GOALIEDATA_DEF& GOALIEDATA_record(const Player* keeper);
// Both records and the shared save difficulty to zero.
void GOALIEDATA_ClearAll();
// Notes the keeper's action: the same action again counts one more repeat,
// another is stored with no repeats. Returns his side's record.
GOALIEDATA_DEF& GK_noteAction(const Player* keeper, std::int32_t action);
// The shot log: zeroed at every alert, then given the save kind the alert
// chose and marked pending (a goal's log line tells a logged shot from a
// goal without one).
void GK_resetShotLog();
void GK_logShotKind(std::int32_t kind);
bool GK_shotLogPending(std::int32_t* kind);
// The ball motion (its serial) the side's keeper was last alerted to.
void GK_setAlertSerial(const Player* keeper, std::int32_t serial);
std::int32_t GK_getAlertSerial(const Player* keeper);

#define GOALIEDATA_FIELD(Name, Type, field)                                         \
  inline void GOALIEDATA_Set##Name(const Player* k, Type v) { GOALIEDATA_record(k).field = v; } \
  inline Type GOALIEDATA_Get##Name(const Player* k) { return GOALIEDATA_record(k).field; }
GOALIEDATA_FIELD(SaveChosen, std::int32_t, saveChosen)
GOALIEDATA_FIELD(SaveInProgress, std::int32_t, saveInProgress)
GOALIEDATA_FIELD(SaveDeferred, std::int32_t, saveDeferred)
GOALIEDATA_FIELD(SaveAnimName, const char*, saveAnimName)
GOALIEDATA_FIELD(ContactFrame, std::int32_t, contactFrame)
GOALIEDATA_FIELD(ContactTick, std::int32_t, contactTick)
GOALIEDATA_FIELD(SaveKind, std::int32_t, saveKind)
GOALIEDATA_FIELD(DistributionType, std::int32_t, distributionType)
GOALIEDATA_FIELD(DecisionKick, std::int32_t, decisionKick)
GOALIEDATA_FIELD(AnimHeading, float, animHeading)
GOALIEDATA_FIELD(TargetHeading, float, targetHeading)
GOALIEDATA_FIELD(BallInHands, std::int32_t, ballInHands)
GOALIEDATA_FIELD(SaveEventFlags, std::int32_t, saveEventFlags)
GOALIEDATA_FIELD(SaveEventCategory, std::int32_t, saveEventCategory)
GOALIEDATA_FIELD(GetUpPosture, std::int32_t, getUpPosture)
GOALIEDATA_FIELD(GetUpFrame, std::int32_t, getUpFrame)
GOALIEDATA_FIELD(NoChanceStartTick, std::int32_t, noChanceStartTick)
GOALIEDATA_FIELD(NoChanceKick, std::int32_t, noChanceKick)
GOALIEDATA_FIELD(PenaltyChoice, std::int32_t, penaltyChoice)
GOALIEDATA_FIELD(NoSaveKick, std::int32_t, noSaveKick)
GOALIEDATA_FIELD(SaveHeading, float, saveHeading)
GOALIEDATA_FIELD(DribbleThreat, std::uint8_t, dribbleThreat)
GOALIEDATA_FIELD(ApproachSpeed, float, approachSpeed)
GOALIEDATA_FIELD(KickInProgress, std::uint8_t, kickInProgress)
GOALIEDATA_FIELD(ShotDuringTaskEnd, std::uint8_t, shotDuringTaskEnd)
GOALIEDATA_FIELD(AnticipationDive, std::uint8_t, anticipationDive)
GOALIEDATA_FIELD(AnimRate, float, animRate)
GOALIEDATA_FIELD(ContactDistance, float, contactDistance)
GOALIEDATA_FIELD(ContactHeading, float, contactHeading)
GOALIEDATA_FIELD(DropPending, std::uint8_t, dropPending)
GOALIEDATA_FIELD(DropTick, std::int32_t, dropTick)
GOALIEDATA_FIELD(DropDuration, std::int32_t, dropDuration)
GOALIEDATA_FIELD(DistributionAction, std::int32_t, distributionAction)
#undef GOALIEDATA_FIELD

inline std::int32_t GOALIEDATA_GetNoChanceSave(const Player* k) { return GOALIEDATA_record(k).noChanceSave; }
// Clearing the reaction also clears its start tick (-1).
void GOALIEDATA_SetNoChanceSave(const Player* keeper, std::int32_t on);
inline void GOALIEDATA_ClearEventTicks(const Player* k) { GOALIEDATA_record(k).eventTickCount = 0; }
inline std::int32_t GOALIEDATA_GetEventTickCount(const Player* k) { return GOALIEDATA_record(k).eventTickCount; }
// The i-th event tick; -1 outside the used entries.
std::int32_t GOALIEDATA_GetEventTick(const Player* keeper, std::int32_t i);
// Appends a hand point (nothing once six are held).
void GOALIEDATA_AddHandPathPoint(const Player* keeper, std::int32_t tick, const COORD3& position);
inline void GOALIEDATA_SetContactBallPosition(const Player* k, const COORD3& p) {
  GOALIEDATA_record(k).contactBallPosition = p;
}
inline const COORD3& GOALIEDATA_GetContactBallPosition(const Player* k) {
  return GOALIEDATA_record(k).contactBallPosition;
}
inline void GOALIEDATA_SetPlannedOrigin(const Player* k, float x, float y, float z) {
  GOALIEDATA_record(k).plannedOrigin = COORD3{x, y, z};
}
inline COORD3 GOALIEDATA_GetPlannedOrigin(const Player* k) { return GOALIEDATA_record(k).plannedOrigin; }
inline void GOALIEDATA_SetAnimOrigin(const Player* k, float x, float y, float z) {
  GOALIEDATA_record(k).animOrigin = COORD3{x, y, z};
}
inline COORD3 GOALIEDATA_GetAnimOrigin(const Player* k) { return GOALIEDATA_record(k).animOrigin; }
inline void GOALIEDATA_SetDistributionPlan(const Player* k, const PASSEVAL_DEF& p) {
  GOALIEDATA_record(k).distributionPlan = p;
}
inline PASSEVAL_DEF GOALIEDATA_GetDistributionPlan(const Player* k) { return GOALIEDATA_record(k).distributionPlan; }
// A null command always clears; a command is kept only while the ball and
// the keeper are both on the keeper's side of the halfway line.
void GOALIEDATA_SetPendingCommand(const Player* keeper, const ControllerSlot* command);
inline const ControllerSlot* GOALIEDATA_GetPendingCommand(const Player* k) {
  return GOALIEDATA_record(k).pendingCommand;
}
// Stores a - b and the frames.
void GOALIEDATA_SetPositionCorrection(const Player* keeper, const COORD3& a, const COORD3& b, std::int32_t frames);
inline void GOALIEDATA_ClearPositionCorrection(const Player* k) {
  GOALIEDATA_record(k).positionCorrection = COORD3{0, 0, 0};
}
inline COORD3 GOALIEDATA_GetPositionCorrection(const Player* k) { return GOALIEDATA_record(k).positionCorrection; }
inline std::int32_t GOALIEDATA_GetCorrectionFrames(const Player* k) { return GOALIEDATA_record(k).correctionFrames; }
inline std::int32_t GOALIEDATA_GetNearbyAttackerCount(const Player* k) {
  return GOALIEDATA_record(k).nearbyAttackerCount;
}
inline float GOALIEDATA_GetVisionFactor(const Player* k) { return GOALIEDATA_record(k).visionFactor; }
inline void GOALIEDATA_ResetVisionFactor(const Player* k) { GOALIEDATA_record(k).visionFactor = 1.0f; }
// The charge and strip cool-down: 20 ticks.
inline void GOALIEDATA_StartCooldown(const Player* k) { GOALIEDATA_record(k).actionCooldown = 20; }
void GOALIEDATA_TickCooldown(const Player* keeper);
inline bool GOALIEDATA_IsCooldownOver(const Player* k) { return GOALIEDATA_record(k).actionCooldown < 1; }
inline void GOALIEDATA_ResetSettledTicks(const Player* k) { GOALIEDATA_record(k).settledTicks = 0; }
inline void GOALIEDATA_AddSettledTick(const Player* k) { ++GOALIEDATA_record(k).settledTicks; }
inline std::int32_t GOALIEDATA_GetSettledTicks(const Player* k) { return GOALIEDATA_record(k).settledTicks; }
// 300 + a draw mod 300: the next gesture 300 to 599 ticks away.
void GOALIEDATA_ResetCommunicateTimer(const Player* keeper);
void GOALIEDATA_TickCommunicateTimer(const Player* keeper);
inline std::int32_t GOALIEDATA_GetCommunicateTimer(const Player* k) { return GOALIEDATA_record(k).communicateTimer; }
inline void GOALIEDATA_SetBlipSpeed(const Player* k, float v) { GOALIEDATA_record(k).blipSpeed = v; }
// The stored value x 1.55.
float GOALIEDATA_GetBlipSpeed(const Player* keeper);
// Stores the current kick counter and the tick.
void GOALIEDATA_SetRetryStamp(const Player* keeper, std::int32_t tick);
void GOALIEDATA_ClearRetryStamp(const Player* keeper);
bool GOALIEDATA_IsRetryDue(const Player* keeper);
inline void GOALIEDATA_SetDropPosition(const Player* k, const COORD3& p) { GOALIEDATA_record(k).dropPosition = p; }
inline const COORD3& GOALIEDATA_GetDropPosition(const Player* k) { return GOALIEDATA_record(k).dropPosition; }
void GOALIEDATA_ResetSaveDifficulty();
void GOALIEDATA_SetSaveDifficulty(std::int32_t value);
std::int32_t GOALIEDATA_GetSaveDifficulty();
// The class 0 to 4 the save event carries for a difficulty.
std::int32_t GOALIEDATA_SaveDifficultyClass(std::int32_t difficulty);

// --- derived operations ------------------------------------------------------
void GOALIEDATA_NoteShotSector(const Player* keeper, std::int32_t sector);
std::int32_t GOALIEDATA_GetRepeatedShotSector(const Player* keeper);
void GOALIEDATA_AddShotSpeed(const Player* keeper, float speed);
// Seeds the average with "GK_INITIAL_ANTICIPATED_SHOT_SPEED" (25 when
// missing or not positive) before the first shot.
float GOALIEDATA_GetAverageShotSpeed(const Player* keeper);
void GOALIEDATA_CountNearbyAttackers(const Player* keeper);
void GOALIEDATA_UpdateVisionFactor(const Player* keeper);
void GOALIEDATA_ScheduleLaunchReaction(const Player* keeper, const Player* kicker, float first, std::int32_t flags,
                                       float last, std::int32_t ticks);
void GOALIEDATA_UpdateLaunchReaction(const Player* keeper);
bool GOALIEDATA_IsLaunchReactionPending(const Player* keeper);
// The save animation's ball-contact events (at most six) as match ticks.
void GOALIEDATA_FillEventTicks(const Player* keeper, const char* animName, std::int32_t contactOffset);
// Where the hands are at the save animation's hand events.
void GOALIEDATA_FillHandPath(const Player* keeper);
bool GOALIEDATA_IsHandlingBarred(const Player* keeper);
bool GOALIEDATA_MustPlayWithFeet(const Player* player);
bool GOALIEDATA_IsFlamboyant(const Player* keeper);
bool GOALIEDATA_IsBallBehindDaZuri(const Player* keeper, const COORD3& point);
bool GOALIEDATA_AreHandsAtBall(const Player* keeper);
bool GOALIEDATA_HasNextTouchBeforeGoal();
const Player* GOALIEDATA_GetNextTouchPlayer();
bool GOALIEDATA_GetNextTouchPosition(COORD3* out);
std::int32_t GOALIEDATA_GetNextTouchTick();
std::int32_t GOALIEDATA_GetBallLineClass(const Player* player);

// The keeper's per-tick front: cool-down, delayed reaction, vision factor.
void GOALIEDATA_KeeperTick(const Player* keeper);

// --- the save table ------------------------------------------------------------
struct SAVE_TABLE_INFOdef {
  const char* animName;
  float contactHeading, contactDistance;
  float endHeading, endDistance;
  float deflectHeading;
  float contactHeight;
  float blipFactor;
  std::uint8_t flags;
  std::uint8_t saveType;
  std::int16_t getUpFrame;
  std::uint8_t getUpPosture;
  std::uint8_t spare;
  std::uint8_t contactFrame;
  std::uint8_t eventCategory;
};

constexpr int kSaveTableRows = 347;
// Row group boundaries (first row of each group).
enum : int {
  SAVEROW_FREE = 0,
  SAVEROW_MAIN = 83,
  SAVEROW_FURTHER = 166,
  SAVEROW_DEFLECT = 176,
  SAVEROW_MISS = 298,
  SAVEROW_NOCHANCE = 300,
  SAVEROW_NOHOPE = 322,
  SAVEROW_FUMBLE = 345,
};
enum : std::uint8_t {
  SAVEFLAG_HANDS = 0x01,
  SAVEFLAG_STATE0 = 0x04,
  SAVEFLAG_STATE2 = 0x08,
  SAVEFLAG_FORWARD_BLOCK = 0x10,
  SAVEFLAG_SCRAMBLE = 0x20,
  SAVEFLAG_DIVING_BLOCK = 0x80,
};

const SAVE_TABLE_INFOdef* GGETSAVE_table();
const SAVE_TABLE_INFOdef* GGETSAVE_row(std::int32_t i);
// The first row with the name, -1 when none.
std::int32_t GGETSAVE_findRow(const char* name);
std::int32_t GGETSAVE_PenaltyRowFirst();
std::int32_t GGETSAVE_PenaltyRowEnd();
const char* GGETSAVE_PenaltyRowName(std::int32_t i);
// "ON_LEFTSIDE", "ON_RIGHTSIDE", "STANDING", "ALLFOURS" (any case): 0..3;
// -1 otherwise.
std::int32_t GGETSAVE_PostureIndex(const char* name);
// Where a row placed at contact point C facing F starts and ends.
void GGETSAVE_placeRow(const SAVE_TABLE_INFOdef& row, const COORD3& contact, float facing, COORD3* anchor,
                       COORD3* end);

// --- the save decision -----------------------------------------------------------
enum SAVE_STYLE : std::int32_t { SAVESTYLE_DECIDE = 0, SAVESTYLE_DEFLECT = 1, SAVESTYLE_CATCH = 2, SAVESTYLE_FUMBLE = 3 };
enum MISS_FACTOR : std::int32_t {
  MISS_SAVE = 0,
  MISS_SLIGHTLY = 1,
  MISS_MISS = 2,
  MISS_NO_CHANCE = 3,
  MISS_NO_HOPE = 4,
  MISS_NO_REACTION = 5,
};
enum SAVE_SPEED : std::int32_t { SAVESPEED_SHOT = 0, SAVESPEED_REDECIDE = 1, SAVESPEED_ANTICIPATION = 2 };

bool GGETSAVE_CheckSave(const Player* keeper);
bool GGETSAVE_ComputeShotTiming(const Player* keeper, float* speed1, std::int32_t* tick1, float* speed2,
                                std::int32_t* tick2, float* missDistance, float t);
SAVE_STYLE suggestSaveStyle(const Player* keeper, float speed, std::int32_t ticks);
MISS_FACTOR GGETSAVE_ClassifyMiss(const Player* keeper, std::int32_t ticks);
bool GGETSAVE_GetBestSave(const Player* keeper, SAVE_SPEED speedMode, MISS_FACTOR miss, SAVE_STYLE style,
                          float speed1, std::int32_t tick1, float speed2, std::int32_t tick2, bool& ignoredFlag,
                          COORD3& contactPoint, std::int32_t& ignoredValue);
std::uint32_t GGETSAVE_NoChanceSave(const Player* keeper, MISS_FACTOR factor, std::int32_t ticks,
                                    const SAVE_TABLE_INFOdef** row, COORD3* ballAtContact);
bool GGETSAVE_AnticipationSave(const Player* keeper, const COORD3& contactPoint, std::int32_t ticks);
float GGETSAVE_TimeToReach(const Player* keeper, const COORD3& point, float maxSpeed);
// The ticks the keeper needs to run the distance in the heading at the
// top speed, turning first.
float GOALIE_runTime(const Player* keeper, float distance, float heading, float topSpeed);

// --- the free save ---------------------------------------------------------------
bool GGETSAVE_IsOutOfReach(const Player* keeper, const COORD3& point, std::int32_t ticks);
void GGETSAVE_TeammateGivesWay();
void GGETSAVE_FreeSave(Player* keeper, bool fromGuardTask);

// --- the deflection error --------------------------------------------------------
float BALANCE_GK_deflectionErrorCalc(float skill, float ballSpeed, std::int32_t flightTicks);
// The formula with the draw given (r in [0, 1]).
float BALANCE_GK_deflectionErrorFor(float skill, float ballSpeed, std::int32_t flightTicks, float r);

// --- the receiver search at a point ----------------------------------------------
Player* PASS_findReceiverAt(const Player* kicker, COORD3* point, float ticks, bool teammateAdvantage);

// --- charge and challenge reports -----------------------------------------------
void GOALIE_SetChargeTarget(Player* keeper);
bool GOALIE_CanCharge(const Player* keeper);
bool GOALIE_StartCharge(Player* keeper, std::int32_t kind);
bool GOALIE_NoKeeperHoldsBall();
bool PLAYER_CanBeChallenged(const Player* player);
std::int32_t TACKLE_CombineReach(std::int32_t r0, std::int32_t r4);
void MATCHREPORT_Tackle(const Player* tackler, const Player* victim, std::int32_t value);
void MATCHREPORT_Foul(const Player* offender, const Player* victim, std::int32_t value, std::int32_t booking);
void MATCHREPORT_FoulOnly(const Player* offender, std::int32_t value);
void MATCHREPORT_Event123(const Player* first, const Player* second);
void MATCHREPORT_Challenge(const Player* offender, Player* victim, std::int32_t value, std::int32_t injury,
                           std::int32_t a, std::int32_t b, std::int32_t booking);
void MATCHREPORT_KeeperSave(const Player* keeper);
bool PLAYER_IsDribbleAnimDone(const Player* player);

// Event payloads of the reports.
struct GkPairEvent {
  const Player* first;
  const Player* second;
};
struct GkValueEvent {
  const Player* first;
  const Player* second;
  std::int32_t value;
};
// A challenge's foul as event 55 carries it to the referee: the offender
// and victim, the contact kind as the foul's type, the angle between the
// victim's facing and the direction to the offender (turns, 0 to 0.5) as
// its severity, from behind (beyond a third of a turn) as cautionable, and
// the victim's stored injury as the check for a card even on a light foul;
// then what the referee does not weigh (the report value rides beside the
// foul's type, unread by him).
struct GkChallengeEvent {
  RulesFoulPayload foul;
  float victimFacing;
  std::int32_t reportValue;
};
struct GkSaveEvent {
  const Player* keeper;
  std::int32_t a, b;
  float ballSpeed;
  COORD3 ballPosition;
};
// Events 85 and 86 of a counted save.
struct GkSaveCountEvent {
  const Player* keeper;
  std::int32_t difficultyClass;
  std::uint32_t matchFlags;
  std::int32_t playStateFlag;
  std::int32_t category;
  std::int32_t flagBit;
  float shotSpeed;
  COORD3 ballPosition;
};
