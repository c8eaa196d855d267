#pragma once
// The lay-off man's placing, readiness and lay-off touch, and the short
// partners' runs: the short corner's runner and his marker, and the short
// goal kick's defender dropping to the box line.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// He starts on the other side from the default when the ball's x and z
// have the same sign.
bool LAYOFF_initialSide(const COORD3& ball);
// His waiting facing: a quarter turn off the heading from the ball to the
// attacked goal's centre, to the left with side set.
float LAYOFF_facing(const COORD3& ball, float attackedGoalZ, bool side);
// Where the lay-off touch leaves the ball: from the man's point, the
// touch mark's distance along the heading to the attacked goal's centre
// less the mark's angle, a quarter turn to his side (to the right with
// side set).
COORD3 LAYOFF_touchBallPoint(const COORD3& point, float attackedGoalZ, bool side, float angle, float distance);
// In the lay-off man's task, ready, and 12.5 ticks into it.
bool DIRECTFK_isLayoffReady(const Player* p);
// A taker who has aimed for more than 2 ticks: the set-piece controls bind
// his kicks only then.
bool DIRECTFK_isAimingReady(const Player* p);

struct LayoffTouch {
  float heading;  // turns
  float distance;
  std::int32_t delay;  // ticks until the ball arrives
};
// The roll into the taker's path: 12 units at power 0, 204 at full power,
// along his heading to the ball turned by three times the animation's
// lay-off angle (toward his side) and up to 5 degrees of error, arriving
// 25 to 30 ticks later.
LayoffTouch LAYOFF_touch(float layoffHeading, bool side, float layoffAngle, float power);

// The short corner's runner: toward the ball, about 10 degrees either way
// (uHeading 0..1), stopping 7 to 14 yards short of it (uStop 0..1); a
// runner already closer stays.
COORD3 SHORTCORNER_runnerTarget(const COORD3& runner, const COORD3& ball, float uHeading, float uStop);
// The marker's reaction delay by his marking attribute (0..1): 150 ticks
// at 0, 60 at 1.
std::int32_t SHORTCORNER_markerDelay(float marking);
// The marker's point: 2 to 4 yards (u) from the runner's target toward
// him, or his own distance when he is already nearer (then u2 unused).
// Whether the marker stands farther from the runner's target than the
// first drawn marking distance: only then is a second one drawn (u2).
bool SHORTCORNER_markerBeyondFirstDistance(const COORD3& marker, const COORD3& runnerTarget, float u);
COORD3 SHORTCORNER_markerTarget(const COORD3& marker, const COORD3& runnerTarget, float u, float u2);

// The short goal kick's defender: his run target toward the box line of
// the ball's end, g (240 to 288) beyond the crossing; his restart spot
// stands in when he is in a penalty area; false when he stays.
bool SHORTGOALKICK_target(const COORD3& ball, const COORD3& partner, const COORD3& restartSpot, bool defensiveSide,
                          float g, COORD3* out);

// --- The lay-off man's task (task 36) ----------------------------------------

struct DirectFKInfo;
namespace MOVERT {
class CannedSequence;
}

// His record in his task data.
struct LayoffInfo {
  const MOVERT::CannedSequence* shootAnim;
  COORD3 point;  // where he stands
  float facing;  // while he waits
  std::uint8_t side;  // 1: on the other side from the default
  std::uint8_t hasLayoffTouch;  // his shot carries the lay-off touch's mark
  std::uint8_t struck;  // his lay-off, shot or lob is under way: its end ends the task
  std::int32_t contactTicks;  // to the current animation's contact, or his wait
  std::int32_t contactTick;   // the match tick of the contact
  Player* taker;
  float layoffHeading;
  DirectFKInfo* takerInfo;
  const MOVERT::CannedSequence* strikeAnim;  // the lay-off, shot or lob played
  std::int32_t kickNumber;
  // The set play's kick number once the set piece is struck, -1 before.
  std::int32_t setPieceKickNumber;
};
// Null for a player not in task 36.
LayoffInfo* LAYOFF_record(Player* p);

// Sub-states of task 36.
enum : std::int32_t {
  LAYOFF_WALK = 0,
  LAYOFF_READY = 1,
  LAYOFF_WAIT = 2,
  LAYOFF_START = 3,
  LAYOFF_TOUCH = 4,
  LAYOFF_SHOT = 5,
  LAYOFF_LOB = 6,
  LAYOFF_WATCH = 7,
  LAYOFF_SWITCH = 8,
  LAYOFF_DONE = 9,
};

// Puts the man into task 36 beside the ball for the taker (the given
// player in task 35, else the first team mate in it) and runs his first
// tick.
void PLAYERTASK_layoffEnter(Player* man, Player* taker);
std::int32_t PLAYERTASK_layoff(Player* man);
// His waiting facing and point beside the ball, and his walk there.
void PLAYERTASK_layoffPlace(Player* man);
// He moves to the other side of the ball.
void PLAYERTASK_layoffSwitchSide(Player* man);
// The taker's stick while he aims with control 13 held: a push beyond
// 0.707 toward the man's side sends him to the other one.
void LAYOFF_switchSideByStick(Player* man, float stickX);
// Puts him at once at his point, ready, with the stand loop.
void LAYOFF_snapToPoint(Player* man);

// The lay-off touch's ball point of the restart team's first lay-off man
// whose shot carries the touch mark; false (out unchanged) without one.
bool SETPIECE_layoffBallPoint(COORD3* out);
// Where the free kick's ball is struck: that point, else the ball's spot.
void SETPIECE_getLayOffTarget(COORD3* out);

bool DIRECTFK_isPartnerReady(Player* taker);
// True without a lay-off partner or when he is ready.
bool DIRECTFK_isPartnerNotBusy(Player* taker);
bool DIRECTFK_isAttackingFreeKick(Player* taker);

// The taker's partner branch: each answers the taker's wait (32 for the
// lay-off pass, 40 for a shot or lob), or -1 when the man is not ready.
std::int32_t DIRECTFK_startLayoffPass(Player* man, DirectFKInfo* taker);
std::int32_t DIRECTFK_startLayoffShot(Player* man, DirectFKInfo* taker);
std::int32_t DIRECTFK_startLayoffLob(Player* man, DirectFKInfo* taker);

// The taker's partner: the record's, else by situation the lay-off
// candidate (attacking free kick, goal kick), the mate nearest the taker
// (corner), none (other free kicks).
Player* DIRECTFK_findPartner(Player* taker);
// Calls the partner for the situation: the short goal kick's defender,
// the short corner's runner, else the lay-off man.
void DIRECTFK_callPartner(Player* taker);
void DIRECTFK_callLayoffMan(Player* taker);
void CallPlayerForShortCorner(Player* taker);
void CallDefenderForShortGoalkick(Player* taker);

// The restart run of task 40 (speed and acceleration in hundredths, the
// ticks before he moves, his target); the off-ball tasks connect it.
using RestartRunEntry = void (*)(Player* p, std::int32_t speed, std::int32_t acceleration, std::int32_t countdown,
                                 const COORD3& target);
void SETPIECE_connectRestartRun(RestartRunEntry enter);
