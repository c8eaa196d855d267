#pragma once
// The receiver while the first touch waits for the ball: the intercept plan
// refreshed every tick, the reception of a pass that may run on, and the
// sideways offset movement that shoulder contests and targeting runs use to
// steer around an opponent or onto the ball's line; the cruise speed that
// brings a runner to a point on time.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/channel.h"

struct Player;

// Kinds of offset movement: none, a contest against another player and the
// two styles of the targeting run.
enum class TrapOffsetMovementType : std::int32_t { None = 1, Contest = 2, TargetingA = 3, TargetingB = 4 };

// The difficulty table's bounds of the contest offset timer.
inline constexpr std::int32_t kOffsetTimerUpperIndex = 30;
inline constexpr std::int32_t kOffsetTimerLowerIndex = 31;
// The touch delays of a pass the receiver may run on from.
inline constexpr std::int32_t kRunOnDelayDummy = 10;
inline constexpr std::int32_t kRunOnDelay = 25;
inline constexpr std::int32_t kRunOnDelayOther = 20;

void trap_planIntercept(Player* p, DRIBBLE_INFO_DEF* record);
// A user's movement off the ball: the stick's heading at 6 (6.5 with the
// sprint held), or 0 with the stick centred.
void trap_userMovement(Player* p, float* speed, float* heading);
// The offset movement's speed (-1 none) and heading.
void trap_checkForOffsetMovement(Player* p, float* speed, float* heading, DRIBBLE_INFO_DEF* record,
                                 TrapOffsetMovementType type, const Player* other);
// The speed in [0, 9] that covers the distance in the ticks from the
// current speed at the acceleration (8.75 when none fits).
float trap_cruiseSpeed(const Player* p, float ticks, float distance, float acceleration);
// A user's pass that runs on past the receiver: true with the ticks until
// the ball passes him and his distance from the pass line; notes the ball's
// touch delay.
bool trap_isUserPassToRun(DRIBBLE_INFO_DEF* record, Player* p, float* ticks, float* distance);
// A pass of kind 4 of the current motion aimed at the player: true with
// the ticks until the ball passes him and his distance from the segment from
// the kick point to the ball where it reaches the pass's target (he must lie
// along it).
bool trap_isPassToReceiver(const Player* p, float* ticks, float* distance);
// The pass reception of the touch state: the receiver beside the pass line
// runs to a point 64 off the ball's line on his side and claims the touch;
// true when it set up the run.
bool trap_receivePass(DRIBBLE_INFO_DEF* record, Player* p);
// The receiver's side margin C by the ball's step per tick at the point it
// passes him (-2 without the side run).
std::int32_t trap_receptionMargin(bool sideRun, float step);
// The touch delay of a run-on reception by the record's mode and dummy byte.
std::int32_t trap_runOnTouchDelay(const DRIBBLE_INFO_DEF* record);
// Restarts the receiver's run onto the ball arriving in the given ticks (0:
// when the interception says): a new targeting instance, sub-state and
// counter 0, the contest partner cleared.
void trap_restartTargeting(Player* p, float arrival);
// The run to the ball of the touch state when nothing can be trapped yet:
// toward the ball at the touch delay (or where he intercepts it, or where
// the opposing ball player touches it first); a runner whose travel does
// not line up brakes, a standing one facing away turns on the spot, else the
// targeting run restarts.
void trap_approachRun(DRIBBLE_INFO_DEF* record, Player* p);
// The approach's speed and turn limits: a runner faster than this brakes
// when misaligned; a turn on the spot needs at most this speed, the facing
// more than kApproachTurnFacing off and a target farther than
// kApproachTurnDistance; the brake's target lies this far along his travel.
inline constexpr float kApproachBrakeSpeed = 1;
inline constexpr float kApproachTurnFacing = 0.125f;
inline constexpr float kApproachTurnDistance = 96;
inline constexpr float kApproachBrakeReach = 320;
inline constexpr float kApproachAligned = 0.33333334f;
inline constexpr float kApproachAlignSlack = 0.02777778f;
// The end callback of a turn or slide on the approach: the targeting run
// resumes from the finished animation's speed.
MOVERT::SeqInstPtrRet trap_onApproachResume(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                            float* blendTime, int* curve, void** nextHandler, void* handlerData);
// How pressed the receiver's touch is: 0 nothing presses it, 1 marginal, 2
// pressed (an opponent near or earlier, the touch far off, near the offside
// line or the ball's leaving play, the one-two runner).
std::int32_t trap_pressureClass(const Player* p);
// The ball, the player or the point lies beyond the side's offside line
// pulled back by 80.
bool trap_nearOffsideLine(const Player* p, const COORD3& point);
