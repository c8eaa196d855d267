#pragma once
// The receiver while the first touch waits for the ball: the intercept plan
// refreshed every tick, the reception of a pass that may run on, and the
// sideways offset movement that shoulder contests and targeting runs use to
// steer around an opponent or onto the ball's line; the cruise speed that
// brings a runner to a point on time.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/control/dribble.h"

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
// The touch delay of a run-on reception by the record's mode and dummy byte.
std::int32_t trap_runOnTouchDelay(const DRIBBLE_INFO_DEF* record);
// Restarts the receiver's run onto the ball arriving in the given ticks (0:
// when the interception says): a new targeting instance, sub-state and
// counter 0, the contest partner cleared.
void trap_restartTargeting(Player* p, float arrival);
// How pressed the receiver's touch is: 0 nothing presses it, 1 marginal, 2
// pressed (an opponent near or earlier, the touch far off, near the offside
// line or the ball's leaving play, the one-two runner).
std::int32_t trap_pressureClass(const Player* p);
// The ball, the player or the point lies beyond the side's offside line
// pulled back by 80.
bool trap_nearOffsideLine(const Player* p, const COORD3& point);
