#pragma once
// The players' off-the-ball tasks of the task table: idle, stand, face the
// ball and the restart wait (tasks 0 to 3 and 40), the out-of-play task
// (25, in part), the attack run (4), the injured tasks (6, 7) with the
// injury service, the kick's follow-through (28), the fall after a tackle
// (33), the wall charge (39) and the goalkeeper's charge (19).
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/injury/injury.h"

struct Player;
namespace MOVERT {
class CannedSequence;
}

// Installs the tasks' routines in the task table and clears the per-match
// records (the ball play's set-up calls it after the contests'; a test may
// call it itself).
void OFFBALL_connect();
// Clears those per-match records alone (every match start).
void OFFBALL_resetMatch();

// --- stand and wait (tasks 0, 1, 2, 3, 40) -------------------------------------
std::int32_t PLAYERTASK_idle(Player* p);
std::int32_t PLAYERTASK_stand(Player* p);
std::int32_t PLAYERTASK_faceBall(Player* p);
std::int32_t PLAYERTASK_restartWait(Player* p);
// Task 25, the out-of-play reactions: a list of reaction items built on
// the task's first tick and run one item at a time.
std::int32_t PLAYERTASK_oopReact(Player* p);
// The reaction sequence of the bank's reactions (canned, category 9) with
// the flags, none of the excluded ones, nearest the player's entry speed;
// the flag groups are relaxed one at a time until one fits. Null: none.
const MOVERT::CannedSequence* oop_chooseReactionSequence(std::int32_t flags, Player* p, const COORD3* lookAt,
                                                         std::int32_t excluded);
// Switches a moving player's running style to celebration group 0..2 (a
// timed return follows when one was drawn); retried every 10 ticks while
// he is not in a move group.
void oop_playCelebrationMG(Player* p, std::int32_t group);
// A move's celebration: a return is drawn for all but the goalkeeper, then
// the group, and the switch follows 20 to 29 ticks later.
void OOP_scheduleCelebration(Player* p);
// The player's reaction list (the task builds it on its first tick).
struct OOP_REACTION_DEF;
OOP_REACTION_DEF* OOP_reactionDef(const Player* p);
// The out-of-play task's turn bias, and whether the item he runs is a move
// with a celebration.
float OOP_turnBias(const Player* p);
bool OOP_isCelebrationRun(const Player* p);
// Task 3 hands over to task 0 after this many ticks.
constexpr std::int32_t kFaceBallTicks = 50;
// The restart code's start of task 40: speed and acceleration in
// hundredths, the wait countdown (either sign) and the target.
void PLAYER_startRestartWait(Player* p, std::int32_t speedHundredths, std::int32_t accelerationHundredths,
                             std::int32_t countdown, const COORD3& target);

// --- injuries (tasks 6 and 7) -----------------------------------------------------
std::int32_t PLAYERTASK_injured(Player* p);
// A computer player marked for an attack run starts it once his injured
// wait allows (the after-kick and fall code set the mark).
void PLAYER_markAttackRun(Player* p, const COORD3& target, std::int32_t kind);

// --- attack run (task 4) ------------------------------------------------------------
std::int32_t PLAYERTASK_attack(Player* p);
void ATTACK_startRun(Player* p, const COORD3& point, std::int32_t kindHint, std::int32_t percent);
bool ATTACK_isOnCollisionCourse(const Player* p);
// The runner calls for the ball: his locomotion goes on the arm-up group at
// once and back on his own group after `ticks`.
void ATTACK_armUp(Player* p, std::int32_t ticks);
// The call made after `ticks`, while he still runs on a move group and does
// not dribble, held for 30 ticks.
void ATTACK_scheduleArmUp(Player* p, std::int32_t ticks);
// The middle of the widest free gap around the heading from the point;
// 0 (out untouched) when nobody stands in the window.
std::int32_t ATTACK_findFreeDirection(const Player* p, const COORD3& point, float heading, float* out);
void ATTACK_offsideLineSpot(const Player* p, COORD3* out);
// The running contest's chance and spacing.
constexpr std::int32_t kContestPercentAbove = 69;
constexpr std::int32_t kContestGapTicks = 50;
// The team AI's running-contest table: direction classes evenly spread
// over the turn of the relative heading (class 0 starting at -0.5), each
// with its canned pairs (the runner's and the opponent's sequence, each
// with its mirror flag).
struct RunningContestPair {
  const MOVERT::CannedSequence* runner;
  std::uint8_t runnerMirror;
  const MOVERT::CannedSequence* opponent;
  std::uint8_t opponentMirror;
};
struct RunningContestTable {
  std::int32_t classCount;
  const RunningContestPair* const* pairs;  // per class
  const std::int32_t* pairCounts;          // per class
};
void ATTACK_connectContestTable(const RunningContestTable* table);
// Whether the runner and the opponent beside him start a running contest
// this tick (the draw of stable slot 3 included); false without a table.
bool ATTACK_contestDue(const Player* p, const Player* opponent);
// Per-player run fields.
struct AttackRunFields {
  std::int32_t runLeg = 0;
  std::int32_t runActive = 0;
  COORD3 runTarget{0, 0, 0};
  std::int32_t runKind = 0;
  std::int32_t runCounter = 0;
  std::int32_t runState = 0;
  std::int32_t lastContestTick = -100000;
  std::uint8_t contestWait = 0;
  std::int32_t contestEndTick = 0;
  std::uint8_t pendingRun = 0;
  COORD3 pendingTarget{0, 0, 0};
  std::int32_t pendingKind = 0;
  // He is to run on once he has passed (the kick's follow-through starts
  // the run).
  std::uint8_t postPass = 0;
};
AttackRunFields& ATTACK_fields(const Player* p);
// Every player's run record from nothing, as each match starts.
void ATTACK_resetMatch();
// The run a computer player makes after his pass: the post-pass mark is
// cleared; refused with a controller, in the injured wait or with more
// than kAfterPassHoldLimit ticks of hold left. Unless he already runs in
// task 4, his own locomotion starts toward the run target at no less than
// kAfterPassStartSpeed; then task 4 with kind 1 (a kind 4 becomes 3 with
// a counter of kAfterPassKind4Counter, kinds 5 and 6 are kept), the
// counter his reactions x kAfterPassCounterPercent / 100 otherwise; event
// 115 names him and his side. True when the run started.
constexpr std::int32_t kAfterPassHoldLimit = 49;
constexpr float kAfterPassStartSpeed = 3;
constexpr std::int32_t kAfterPassKind4Counter = 25;
constexpr std::int32_t kAfterPassCounterPercent = 60;
bool PLAYER_startAfterPassRun(Player* p);
// A run the user calls for a computer team-mate: the leg is noted
// (PLAYER_noteCalledRunLeg), the run target set, and the run sets off as
// the after-pass run does, without its hold test. True when it started.
bool PLAYER_startCalledRun(Player* p, const COORD3& target);
// The leg of a run the user calls: 2 for a player already on the first leg
// of a run in task 4, else 1.
void PLAYER_noteCalledRunLeg(Player* p);
// Event 115: a player starts a run after his pass.
struct AfterPassRunFields {
  const Player* player;
  std::int32_t side;
};

// --- kick follow-through (task 28) ---------------------------------------------------
void KICK_enterFollowThrough(Player* p, bool canDodge, const MOVERT::CannedSequence* sequence,
                             std::uint8_t touchFlag, std::uint8_t noDodge, const COORD3& touchPoint,
                             std::int32_t touchTick);
std::int32_t PLAYERTASK_kickFollowThrough(Player* p);
// A contact this early in its sequence is abandoned when the ball is
// launched anew before it.
constexpr std::int32_t kEarlyContactTicks = 32;

// --- fall (task 33) and wall charge (task 39) -----------------------------------------
void PLAYER_startFallAnimation(Player* p);
const MOVERT::CannedSequence* posttackle_ChooseTackleContactAnimation(Player* p);
const MOVERT::CannedSequence* PLAYER_findFallAnimation(std::int32_t column, const Player* p, float direction,
                                                       std::uint32_t mask);
std::int32_t WALL_getChargeSide();
// A wall member's standing loop ("SP_FREE_KICK_STAND_LOOP") and its mirror
// flag by the charge side; false when the bank lacks the loop.
bool WALL_getStandSequence(const Player* p, const MOVERT::CannedSequence** sequence, bool* mirrored);
std::int32_t PLAYER_getAvoidDelay(const Player* p);
bool PLAYER_shouldGetUp(const Player* p);
std::int32_t PLAYERTASK_fallen(Player* p);
void BULLETMAN_enter(Player* p);
std::int32_t PLAYERTASK_wallCharge(Player* p);
void WALL_setChargeTiming(Player* member, std::int32_t delay, std::uint32_t flags, std::int32_t value);
// The charge runs this many ticks before the member goes back to positioning.
constexpr std::int32_t kWallChargeTicks = 100;

// --- route (task 38) --------------------------------------------------------------------
// One waypoint of a set-play route (24 bytes).
struct RouteWaypoint {
  COORD3 point;
  float speedLimit;
  std::int32_t waitTicks;
  std::int32_t spare;
};
struct RouteRecord {
  const RouteWaypoint* points;
  std::int32_t count;
  // The index at which the run proper starts (negative: count - 2).
  std::int32_t runStart;
  const MOVERT::CannedSequence* finalRun;
};
// The set-play coordinator's route tables and partners, connected by it;
// without them no route is found and runners stay in positioning.
struct RouteSource {
  const RouteRecord* (*getRoute)(std::int32_t side, std::int32_t slot) = nullptr;
  Player* (*getPartner)(const Player* p) = nullptr;
};
void ROUTE_connectSetPlays(const RouteSource& source);
// Sends the player on his route (false, and task 5, without one).
bool ROUTE_enter(Player* p, bool layoffRoute, bool placeAlways);
std::int32_t PLAYERTASK_route(Player* p);
// The set-piece kick the route belongs to, written when it is taken.
void ROUTE_setKickSerial(Player* p, std::int32_t serial);
// The final runs' start ticks, set before the kick.
void ROUTE_trigger(std::int32_t ticksToKick, const COORD3& point);
bool ROUTE_shouldContinue(const Player* p);
void ROUTE_blockForPartner(Player* p, const Player* partner);
// The forecast's goal falls within 48 across of the player, a goal threat.
bool ROUTE_goalThreatNear(const Player* p);
// The actor plays the route's marking move group.
bool ROUTE_isOnRunInstance(const Player* p);
std::int32_t ROUTE_startDelay(const Player* p);
// The runner's route ends in a scripted final run (its record carries the
// final-run sequence): he may not stray far from its line for the ball.
bool ROUTE_hasFixedEnd(const Player* p);

// --- goalkeeper charge (task 19) ---------------------------------------------------------
std::int32_t GOALIETASK_charge(Player* keeper);
// The charge's pieces, for the task and its tests.
// The commit: c after the hold of "CHARGE_COMMIT_TIME" (mark and counter
// are the task's value and other words).
std::int32_t GKCHARGE_commit(std::int32_t c, std::int32_t* mark, std::int32_t* counter, std::int32_t commitTime);
// The run speed toward the target: the threat's speed s, the target's
// distance, the full-speed range in units; keeper state out.
float GKCHARGE_speed(bool threatPlayer, bool keeperDeeper, float s, float targetDistance, float fullSpeedRange,
                     std::int32_t c, std::int32_t* keeperState);
// The move target from the threat point on the line to the cover point of
// the goal line at goalZ.
COORD3 GKCHARGE_moveTarget(const COORD3& keeper, const COORD3& target, float goalZ, float halfLength,
                           float goalWidth, float keeperAngle, std::int32_t c, std::int32_t chargeCounter);
constexpr float kChargeTopSpeed = 8.75f;
