#pragma once
// Where a point lies in a side's final third (wide of the goal area near the
// goal line, in front of the box, wide and deep), the safety of a pass lane
// against the opponents, and the cap on a lofted kick's target distance by
// kick kind.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// One per side: negativeEnd 1 while the side attacks the goal at -z (its
// end is 1), else 0. A point is at the side's end when its z is negative for
// negativeEnd 1, zero or positive for 0. The four tests answer false unless
// the ball is in play.
struct FinalThirdZones {
  std::int32_t negativeEnd;

  bool IsInCrossZone(const COORD3* p) const;
  bool IsNearBox(const COORD3* p) const;
  bool IsInWideDeepZone(const COORD3* p) const;
  bool IsInWideCrossZone(const COORD3* p) const;

 private:
  bool AtEnd(const COORD3* p) const;
};

// The side's zones, their end taken from the side's record.
FinalThirdZones* AI_finalThirdZones(std::int32_t side);

// In [0, 1]: 0 when the nearest opponent reaches `to` before the ball
// (unless allowLate), else a blend of the open angle around the lane and
// the opponent's time margin.
float PASS_rateLaneSafety(const COORD3* from, const COORD3* to, std::int32_t ballTicks, const Player* kicker,
                          float maxAngle, bool allowLate);
// Kinds 1 to 3 cap the distance from the ball (720, 480, 1200) and give
// the lofted flight ticks to the new target; kind 0 or a target within the
// cap is left alone and outTicks not written.
void KICK_capLoftedTarget(const Player* kicker, std::int32_t kind, COORD3* target, std::int32_t* outTicks);
