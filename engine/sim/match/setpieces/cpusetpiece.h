#pragma once
// The computer taker's set-piece choices that stand apart from the passing
// and positioning services: his skills at the difficulty level, shot or
// cross by the ball's distance, the crosses' and lofted balls' target
// areas, the lofted range by caller and the power for a target, and the
// short pass's power and flight time.
#include <cstdint>

#include "engine/platform/util/engmath.h"

// A skill: the attribute noised by N(0, 0.05), reduced by 20, 15 or 10
// percent at difficulty levels 0, 1 and 2, kept within [0.2, 1].
float CPUSP_skill(float attribute, std::int32_t difficultyLevel);
// With the ball short of the box line a cross only on a draw (0..100)
// below 5; level with it or nearer a shot only on 80 or more.
bool CPUSP_isCross(float ballZ, float goalLineZ, std::int32_t draw);

// The lofted range (distances and apex heights) of a caller.
struct LoftRange {
  float minD, maxD, minH, maxH;
};
enum LoftCaller : std::int32_t {
  LOFT_HUMAN,
  LOFT_HUMAN_LAYOFF,
  LOFT_CPU_ATTACKING,
  LOFT_CPU_NONATTACKING,
  LOFT_CPU_GOALKICK,
};
LoftRange CPUSP_loftRange(std::int32_t caller);
// The power for a target at ground distance d in the range: 0.2 at least,
// 1 at most; 0 with no range.
float CPUSP_powerForDistance(float d, float minD, float maxD);

// The attacking cross's target: near post (u >= 0.85) or far post, from
// draws u1, u2 (0..1); penaltySpotZ of the attacked end.
COORD3 CPUSP_crossTarget(float ballX, float penaltySpotZ, float uPost, float u1, float u2);
// The lofted ball into the box from a non-attacking kick, goal kick or
// corner.
COORD3 CPUSP_boxTarget(bool corner, float ballX, float penaltySpotZ, float u1, float u2);

// The short pass to a mate: power by the receiver's distance from the ball
// and the flight time 30 + 60 x power.
float CPUSP_passPower(float distance);
std::int32_t CPUSP_passTicks(float power);
