#pragma once
// The marker's targets: the guard station around his man (or the carrier,
// or the ball) with its snapshots that lag by the reaction delay, the cover
// point toward his goal and the guard cone, the body-contact state with his
// man, the press rule, the jockey target against a carrier running back at
// him, the goal-line mode, and keeping the commands on the pitch. The
// marking task keeps one record per marker and turns the commands into
// locomotion.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

struct MarkingState {
  Player* man = nullptr;
  // The man's snapshot: position, speed and heading to the ball.
  COORD3 manPosition{0, 0, 0};
  float manSpeed = 0, manHeading = 0;
  // The ball's snapshot: position, travel heading and ground speed.
  COORD3 ballPosition{0, 0, 0};
  float ballHeading = 0, ballSpeed = 0;
  // The ball carrier's snapshot: position, speed and direction of travel
  // (none without a carrier).
  bool carrierTaken = false;
  COORD3 carrierPosition{0, 0, 0};
  float carrierSpeed = 0, carrierDirection = 0;
  std::int32_t snapshotTick = 0, reactionDelay = 0;
  COORD3 coverPoint{0, 0, 0}, guardPoint{0, 0, 0}, referenceVelocity{0, 0, 0};
  COORD3 jockeyPoint{0, 0, 0};
  // The press target's point and speed, kept between its refreshes.
  COORD3 pressPoint{0, 0, 0};
  float pressSpeed = 0;
  // Where the ball is next played, and the tick of a delayed pass reaction.
  COORD3 ballTarget{0, 0, 0};
  std::int32_t reactionTick = 0;
  std::int32_t station = 0;
  float guardDistance = 0;
  float coverDistance = 0;
  float lineDistance = 192;
  float facingOffset = 0;
  float ballDirection = 0;
  float targetSpeed = 0, targetDirection = 0, targetFacing = 0;
  // The guard speed's pull toward the station and toward the cover line,
  // set by the task each tick from the marker's marking.
  float approachSpeed = 1.5f, coverSpeed = 1.5f;
  std::int32_t ballDeadlineTick = 0;
  std::int32_t targetRefreshCounter = 0;
  std::int32_t targetMode = 0;
  // Consecutive ticks in body contact with the man.
  std::int32_t contactTicks = 0;
  bool inGuardCone = true, inWideCone = true;
  bool facingOffsetValid = false, guardBall = false, manActive = false, urgent = false, inContact = false;
  bool pressMarking = false, passCheckPending = false, reactionPending = false;
  // Who steers him this tick: the computer (a player without a controller,
  // a user holding the tackle control, or a sprinting marker), and the
  // block control's help for a user; the computer keeps him for
  // `cpuHoldCounter` more ticks once it took him.
  bool cpuControl = false, stickAssist = false;
  std::int32_t cpuHoldCounter = 0;
  // Set by MARKING_init: a record in zeroed task memory reads false.
  bool live = false;
};

// The station after `current` (0 none, 1 and 2 to either side, 3 toward
// the ball) from the marker's distances to the three, with 16 of
// hysteresis against leaving the current one.
std::int32_t MARKING_nextStation(std::int32_t current, float d1, float d2, float d3);
// A fresh record for the marker ("PRESSMARKING" 1 makes a user's marker
// press).
void MARKING_init(MarkingState* s, const Player* marker);
// The control of this tick (the hold counter falls first). A sprinting
// marker is the computer's, without the stick's help or a press.
constexpr std::int32_t kCpuHoldTicks = 10;
void MARKING_updateControl(MarkingState* s, bool sprinting, bool hasController, bool tackleHeld, bool blockHeld);
// Sets the man; a new man takes fresh snapshots and leaves the contact.
void MARKING_setMarkedPlayer(MarkingState* s, const Player* marker, Player* man);
// Takes the man's, the carrier's and the ball's snapshots now.
void MARKING_takeSnapshots(MarkingState* s);
// The carrier as the marker sees him: his snapshot run on along its
// direction during the reaction delay (when that covers more than 1), his
// position once it is over; false without a carrier snapshot.
bool MARKING_carrierSeen(const MarkingState* s, COORD3* out);
// The guard point from the snapshots (extrapolated during the reaction
// delay, live afterwards or when `fresh`).
void MARKING_refreshGuardPoint(MarkingState* s, const Player* marker, bool fresh);
// The cover point toward the own goal and the guard cone flags.
void MARKING_updateCover(MarkingState* s, const Player* marker);
// The body-contact state with the man; true when it changed this tick.
bool MARKING_updateContact(MarkingState* s, const Player* marker);
// A ball event: false when the marker is committed or, unforced, neither a
// computer marker nor pressing; else fresh snapshots and the reaction delay
// of the marker's row at difficulty `level`.
bool MARKING_reactToBallEvent(MarkingState* s, const Player* marker, bool force, float ballDirection,
                              std::int32_t level);
// The ball's next touch: in `ticks` at `point`. After a ball event a pass
// that passes the reaction test is reacted to at the end of the delay.
void MARKING_setBallDeadline(MarkingState* s, const Player* marker, std::int32_t ticks, const COORD3& point);
// Whether the marker can react to the pass toward `ballTarget`: his station
// close by and ahead, his path ahead clear of the ball's, the ball turned
// away from its direction at the event, and him running the way he faces.
bool MARKING_passReactionTest(const MarkingState* s, const Player* marker);
// Whether a marker without a controller presses the ball's controller.
bool MARKING_pressRule(const Player* marker);
// A computer marker's press under transition pressure: the side's switch
// on, the marker within 48 of his guard point and facing more than a
// quarter turn away from the carrier's facing.
bool MARKING_transitionPress(const MarkingState* s, const Player* marker);
// A computer marker farther than kSprintPressReach from the ball presses
// for the level's normal-sprint share of every kSprintPressCycle ticks of
// the side's running counter (read as the match's tick count, which runs
// for both sides).
constexpr float kSprintPressReach = 96;
constexpr std::int32_t kSprintPressCycle = 250;
bool MARKING_sprintPress(const Player* marker, std::int32_t runningCounter);
// The jockey target against the carrier; false when he is not running back
// toward the marker. Sets the commands and `jockeyPoint`.
bool MARKING_jockeyTarget(MarkingState* s, const Player* marker, const Player* carrier);
// The carrier's ticks to run x along his course from speed v toward his
// useful speed (accelerating at the marker model's rate, then coasting).
float MARKING_carrierTicks(float x, float v, float useful);
// The point on the carrier's course from P where the marker gets first:
// steps of 48 from 48 out, doubling, at most 10; a point is taken when the
// marker needs no longer than `margin` ticks more than the carrier takes to
// run `lead` beyond it. The point lies `offset` further on; `speed` is the
// marker's speed for it. False when no step qualifies.
bool MARKING_interceptAlongCourse(const Player* marker, const COORD3& P, float course, float v, float useful,
                                  float lead, float offset, float margin, COORD3* point, float* speed);
// The press target against the carrier: his expected position, the lead,
// the ball itself when the marker is near it or beaten, else the
// interception along the carrier's course; kept for 15 ticks (30 when
// urgent). Sets the commands.
void MARKING_pressTarget(MarkingState* s, const Player* marker, const Player* carrier);
// The chase of a loose ball at the marker's own interception point, or at
// the point where the player due on the ball will control it when he is
// there sooner; false (no commands) while the marker still waits after the
// launch by his draw.
bool MARKING_chaseTarget(MarkingState* s, const Player* marker);
// Whether the goal-line mode applies (a carrier, within 480 of the ball,
// on the line from the own goal to the ball).
bool MARKING_goalLineTest(const Player* marker);
// The goal-line mode: the point at `lineDistance` from the ball's forecast
// toward the own goal, with the speed by the distance from that line.
COORD3 MARKING_goalLineMode(MarkingState* s, const Player* marker);
// The speed with which the marker follows his station: the pull toward
// it, what he guards runs at, a user's stick and, while he is outside the
// cone with his man active, the pull toward the cover line; capped by the
// difficulty's non-sprint speed unless urgent, near a guarded ball by what
// the ball does, and taken along `targetDirection` while the man is active
// and near.
float MARKING_guardSpeed(const MarkingState* s, const Player* marker);
// The guard follower, when no contain approach is offered: toward the
// interception of the moving station, or back onto the line from the man
// to the cover point when that lies upfield of the man in the own half.
// Sets the commands; returns the point to run to.
COORD3 MARKING_guardFollower(MarkingState* s, const Player* marker);
// Damps the velocity of a marker standing off the pitch who runs further
// out, stopping him when it turns him away from straight back in.
void MARKING_keepOnPitch(const COORD3& at, float* speed, float* direction);
