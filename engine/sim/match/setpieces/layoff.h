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
// In the lay-off man's task, ready, and 12.5 ticks into it.
bool DIRECTFK_isLayoffReady(const Player* p);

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
COORD3 SHORTCORNER_markerTarget(const COORD3& marker, const COORD3& runnerTarget, float u, float u2);

// The short goal kick's defender: his run target toward the box line of
// the ball's end, g (240 to 288) beyond the crossing; his restart spot
// stands in when he is in a penalty area; false when he stays.
bool SHORTGOALKICK_target(const COORD3& ball, const COORD3& partner, const COORD3& restartSpot, bool defensiveSide,
                          float g, COORD3* out);
