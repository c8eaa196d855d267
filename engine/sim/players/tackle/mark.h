#pragma once
// The marker's motion-time model (fixed acceleration 0.1 and deceleration
// 1/3 per tick), his time to reach a point with a turning delay, the
// predicted positions of marker and carrier, and the contain distance and
// approach speed of the duel with the ball carrier.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

constexpr float kMarkAcceleration = 0.1f;
constexpr float kMarkDeceleration = 0.33333334f;

// Ticks and distance to go from vStart to vNext.
void MARK_speedChange(float vStart, float vNext, float a, float d, float* time, float* distance);
float MARK_brakeTicks(float x, float v, float d);
float MARK_accelerateTicks(float x, float v, float a);
float MARK_trapezoidTicks(float vMax, float x, float vStart, float vEnd, float* speedOut);
float MARK_timeToCover(float vStart, float vEnd, float vTarget, float x, bool free, float* speedOut);
float MARK_timeToReach(const Player* p, float distance, float heading, float vTarget, bool stop, bool free,
                       float* speedOut);
std::int32_t MARK_turnDelayTicks(const Player* p, float heading);
COORD3 MARK_predictPosition(const Player* p, float ticks);
COORD3 MARK_referencePoint(const Player* marker, const Player* controller, float ticks);
// The heading from a point straight toward the marker's own goal line,
// kept between the headings to its two posts.
float MARK_headingToGoal(const Player* marker, const COORD3& from);
float MARK_containDistance(const Player* marker, const COORD3& point);
// The contain mode from the stored one (1 and 2 hold off, 3 closes down
// and stays) and the marker's distance to the reference point: close by in
// the box end of his half, close by anywhere against a carrier, or once the
// opposing dribbler or his side has held the ball longer than the level
// allows, 3.
std::int32_t MARK_containMode(const Player* marker, std::int32_t mode, float distance);
float MARK_approachSpeed(const Player* marker, const COORD3& from, const COORD3& to, float closing);

// Task 31's contain state: the distance kept from the reference point
// toward the goal, the last result of the contain-distance rule, the
// contain mode (1 and 2 hold off, 3 closes down), and the marker's distance
// to the reference point with that point at the last evaluation (the
// distance starts below 0).
struct MarkContainState {
  float containDistance = 0;
  float desiredDistance = 0;
  std::int32_t mode = 0;
  float lastDistance = -1;
  COORD3 lastReference{0, 0, 0};
};
// The contain mode for the marker's distance to the reference point, and
// the contain distance it gives: 120 in mode 3, else the nearer of that
// distance and the desired one.
std::int32_t MARK_setContainMode(std::int32_t mode, const Player* marker, float distance, MarkContainState* state);
// The contain approach offered to the marking instance: the point in front
// of the carrier toward the marker's goal, the speed to run and the facing.
// False (no approach offered) in mode 3.
bool MARK_containApproach(const Player* marker, MarkContainState* state, COORD3* point, float* speed,
                          float* facing);
// The marker's speed toward his station and the cover line by his marking
// (attribute 9), on an 11-point curve.
float MARK_markingSpeed(const Player* marker);
// The marker's reaction delay to a ball event: the base of his row of the
// table (pressing, computer marker by difficulty level 0 to 4, user marker)
// plus the skill term (the man's dribbling less the marker's marking, over
// "MARK_BALL_DELAY_SKILL_FACTOR"), clamped to the row's bounds.
std::int32_t MARK_reactionDelay(const Player* marker, const Player* man, bool pressing, std::int32_t level);
// Reads the delay settings afresh (they are read once and kept).
void MARK_resetDelaySettings();
