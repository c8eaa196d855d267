#pragma once
// The referee's rules: ball-out decisions, goals and their attribution, the
// restart set-ups and spots, the practice restarts, fouls, cards, advantage
// and offside, the end of periods, the match result, the penalty shoot-out
// and forfeits, and the handler of the clock and restart events that moves
// the stoppage sequence on. The referee's and the linesmen's actors are
// referee.h.
#include <cstddef>
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/match/eventbus.h"

struct Player;
struct TEAM_DEF_T;

// The payload of the rules' decision events (48 goal kick, 49 corner, 50
// throw-in, 51 goal, 53 a player gained the ball, 56 free kick).
struct RulesDecisionPayload {
  const Player* player;
  const Player* other;
  std::int32_t kind;
  std::int32_t reserved;
  std::int32_t team;         // the restart team (48..50), the credited team (51)
  std::int32_t scoringTeam;  // 51
  std::int32_t value;
};

// Event 130: a goal, for the practice drills and the tutorial's shooting
// lesson: the beaten keeper, the scorer, an own goal, and the team of the
// beaten keeper (1: the goal went into team 1's net).
struct RulesGoalFields {
  const Player* keeper;
  const Player* scorer;
  std::uint8_t ownGoal;
  std::int32_t keeperTeam;
};

// Event 2: a free kick or penalty is awarded; where the referee stands
// and the player who gave it away.
struct RulesFreeKickAwardFields {
  COORD3 referee;
  const Player* offender;
};

// Event 118, the end of a challenge: its kind (a tackle's result; 0 for a
// foul or a keeper's challenge) and whether the referee let play go on.
struct ChallengeEndFields {
  std::int32_t kind;
  std::int32_t advantage;
};
inline void RULES_sendChallengeEnd(std::int32_t kind, bool advantage) {
  const ChallengeEndFields f{kind, advantage ? 1 : 0};
  EVENTBUS_send(118, &f, sizeof f);
}

// Event 55: a foul reported by the player and ball code.
struct RulesFoulPayload {
  const Player* fouler;
  const Player* victim;  // null for a hand ball
  float severity;        // 0..1
  std::int32_t forceBookingCheck;
  std::int32_t foulType;  // 0, 2 hand ball, 3, 6 ...
  std::uint8_t lightFoul;
  std::uint8_t clearFoul;
  std::uint8_t cautionable;
  std::int32_t source;  // 5: the severity is ignored
};

// The current foul (also handed to the set-play controller for an offside).
// Event 116 hands it on by pointer and its listeners read the penalty flag
// as its fifth word: keep the first five words in this order.
struct RulesFoulRecord {
  std::int32_t kind;     // 3 foul, 7 offside
  std::int32_t booking;  // 0 none, 1 yellow, 2 red
  std::int32_t tick;
  std::int32_t foulType;
  std::int32_t inPenaltyArea;
  COORD3 foulSpot;
  const Player* fouler;
  const Player* victim;
  std::uint8_t ignoreSeverity;
};

static_assert(offsetof(RulesFoulRecord, inPenaltyArea) == 4 * sizeof(std::int32_t));

struct OffsideCandidate {
  const Player* player;
  float margin;
  COORD3 position;
  float value;
};
constexpr int kOffsideCandidates = 10;

// The stop record of the last period end or match end.
struct RulesStopRecord {
  std::int32_t stopChoice;  // 0 shoot-out decided, 1 play on, 2 match over
  std::int32_t stopState;   // 14..18
  std::int32_t stopTeam;    // 2 none
  std::int32_t stopTeamCopy;
};

// The shoot-out record: per team the last five kicks (1 missed, 2 scored,
// 3 next to kick), goals, kicks left, the next kicker's list index, the
// completed pairs, the first team and the flags (0x01 the team to kick
// next, 0x02 the coming kick wins if scored, 0x04 it must be scored, 0x20
// decided).
struct ShootoutRecord {
  std::int32_t slots[2][5];
  std::int32_t goals[2];
  std::int32_t left[2];
  std::int32_t nextKicker[2];
  std::int32_t kickNumber;
  std::int32_t firstTeam;
  std::int32_t flags;
};

// The record sent with event 19 (a near miss): how far wide (dx) and high
// (dy) of the goal the ball went out, in units of 16, and their class: 0
// both within 3, 1 within 6, 2 within 10, 3 within 15, 4 beyond.
struct NearMissInfo {
  const Player* player;
  std::uint32_t touchFlags;
  std::int32_t previousState;
  std::int32_t dx, dy, klass;
  std::uint32_t positionBits;
};

// What the rules noted of the ball's last exit from play, for the players'
// reactions to it: the tick it went out and the tick the restart is due,
// where it left the pitch, the restart spot, whether the exit was contested
// (an opponent close to the last toucher, or the ball's contest flag; never
// after a shot), the player it names (after a contested exit the toucher's
// team-mate nearest the out point, who would appeal) and the bits below.
enum : std::uint32_t {
  STOPREC_GOAL_LINE = 0x01,           // over a goal line
  STOPREC_CONTESTED_TOUCHLINE = 0x02,  // a contested exit over a touchline
  STOPREC_CONTESTED_GOAL_LINE = 0x04,  // a contested exit over a goal line
  STOPREC_SHOT = 0x10,                // the last kick was a shot
};
struct RulesStoppageRecord {
  std::int32_t outTick;
  std::int32_t restartDueTick;
  COORD3 outPoint;
  COORD3 restartSpot;
  const Player* named;
  std::uint8_t contested;
  std::uint32_t bits;
};

struct RulesState {
  COORD3 restartReference;
  COORD3 previousReference;
  COORD3 restartSpot;
  const Player* scorer;
  const Player* ownGoalPlayer;
  const Player* restartTaker;
  const Player* thrower;  // the taker of the last throw-in
  std::int32_t penaltySpotIndex;
  std::int32_t lastDecisionKind, lastDecisionTeam;
  std::int32_t userMayAct[2];
  std::int32_t stateHandled;
  std::int32_t restartCount;
  std::int32_t restartTick;
  std::int32_t restartSetUp;
  std::int32_t lastPossessionSecond, lastPossessionTicks;
  RulesFoulRecord foul;
  const Player* lastFouled;
  std::int32_t advantage;
  std::int32_t sendingOffPending;
  OffsideCandidate offside[kOffsideCandidates];
  std::int32_t offsideCount;
  float offsideTeamValue[2];
  std::int32_t offsideTick[2];
  RulesStopRecord stop;
  RulesStoppageRecord stoppage;
  ShootoutRecord shootout;
  const Player* currentKicker;
  const Player* previousKicker;
  std::uint8_t resultShown;
  std::uint8_t finalWhistleShown;
  std::uint8_t shootoutFinished;
};
RulesState& RULES_state();
// The shoot-out board is up: a shoot-out's kicks are under way and its
// result not yet decided (the HUD draws the board, the presentation leaves
// the kickers the shoot-out chose).
bool RULES_shootoutBoardShown();

// --- decisions and restarts ---
void RULES_register();
void RULES_onRefereeEvent(std::int32_t id, const void* payload);
void RULES_reset();
void RULES_resetRestart();
void RULES_setRestartKind(std::int32_t kind);
void RULES_decideBallOut();
void RULES_setupGoalKick();
void RULES_setupCorner();
void RULES_setupThrowIn();
void RULES_setupKickOffAfterGoal();
void RULES_announceGoal();
void RULES_releaseKeeperHold(Player* p);
void RULES_releaseAllKeeperHolds();
void RULES_releaseHoldsAndRestate();
// Practice and tutorial modes: a ball out of play stops play without a
// restart decision (event 35, the presentation's cue).
void RULES_practiceStop();
// Their own restart of play (a drill's attempt ended, a lesson restarts):
// play stopped when it runs, then at once a kick-off restart (from the
// drill's ball spot in practice mode) and event 44. No event 35: the
// presentation's sequence for it would resume play a second time.
void RULES_practiceRestart();
// A lesson's next attempt after its success: play stops as for a ball out
// (event 35, answered by the presentation's sequence or, without one, the
// rules' wait) and restarts with a kick-off.
void RULES_practiceNextAttempt();
void RULES_nearMissInfo(NearMissInfo* out, const Player* player);
void RULES_practiceCallCornerAnnounce(bool announce);
void RULES_practiceCallFreekickAnnounce(bool announce);
COORD3 RULES_restartReference();
const Player* RULES_currentRestartTaker();
Player* RULES_currentRestartTakerMutable();
void RULES_clearRestartTaker();
std::int32_t RULES_restartCount();
bool PRACTICE_inModes1To2(std::int32_t mode);
bool PRACTICE_inModes3To8(std::int32_t mode);
bool PRACTICE_inModes1To9(std::int32_t mode);
bool PRACTICE_inModes30To34(std::int32_t mode);
// Offside on: the setting "OFFSIDES_OFF" when present (0 means on), else
// the match set-up's offside option.
bool RULES_offsidesOn();

// --- fouls, cards and offside ---
void RULES_processFoul(const RulesFoulPayload* f);
bool RULES_shouldCancelCard(std::int32_t playersOnPitch);
void RULES_awardFreeKick(const RulesFoulPayload* payload);
void RULES_reportFoul(const Player* fouler, const Player* victim);
void RULES_reportHandBall(const Player* p);
bool RULES_isHandBallCulprit(const Player* p);
void RULES_checkOffside(const Player* p);
void RULES_clearOffsideCandidates();
// Ball control records a candidate when the ball is played.
void RULES_addOffsideCandidate(const Player* p, float margin, const COORD3& position);
// When p plays the ball: the list and both sides' offside marks start
// afresh; with offside on and p's most advanced team-mate in the other
// half, every team-mate but the one on the ball who stands beyond -16 of
// the offside line becomes a candidate, and a side with candidates is
// marked (its opponents' line and the tick kept) and event 54 sent.
void RULES_recordOffsideCandidates(const Player* p);
void makeDefendersReactToOffside(TEAM_DEF_T* team, const Player* p);
void RULES_makeDefendersAskForFoul(TEAM_DEF_T* team, const Player* victim);
void RULES_awardOffside(std::int32_t kind, const Player* p, const COORD3& spot);

// --- period end, result, shoot-out, forfeit ---
struct PeriodOutcome {
  std::int32_t choice, state, winner;
};
PeriodOutcome RULES_decidePeriodEnd();
void RULES_getTieScores(std::int32_t* home, std::int32_t* away);
std::int32_t RULES_leadingTeam(std::int32_t a, std::int32_t b);
void RULES_stopMatch(std::int32_t choice, std::int32_t state, std::int32_t winner);
void RULES_endMatch(std::int32_t winner);
std::int32_t RULES_scoreShootoutKick(bool scored);
void RULES_onShootoutGoal(std::int32_t scoringTeam);
void RULES_onShootoutMiss(std::int32_t event);
bool RULES_isShootoutDecided();
// The player whose turn it is in the team's shoot-out order (null none).
Player* RULES_shootoutKicker(std::int32_t team);
bool TEAM_hasForfeited(std::int32_t team);
void RULES_awardForfeit(std::int32_t team);
void RULES_onClockEvent(std::int32_t id, const void* payload);

// The pending action of the coming restart (0/1 restart, 7, 8 nothing,
// 9 match over after this stoppage, 12/13 period-start sequences).
std::int32_t& RULES_pendingAction();

// --- first touches ---
void TRAP_calcPushTarget(const Player* p, float heading, float a, float b, const COORD3& target, float c,
                         float* outHeading, float* outDistance, float* outTicks, float* outWeight, bool knockOn,
                         bool longKnockOn);
float TRAP_pushWeight(float angle, float distance);

// --- the stoppage sequence (the least form until its owner lands) ---
void STOPPAGE_setStep(std::int32_t step);
