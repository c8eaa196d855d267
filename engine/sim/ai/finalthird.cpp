// Final-third zone tests, pass lane rating and lofted-target capping.
#include "engine/sim/ai/finalthird.h"

#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"

namespace {

constexpr float kGoalAreaHalfWidth = 480;
constexpr float kPenaltyBoxHalfWidth = 1056;
constexpr float kCrossZoneDepth = 1104;
constexpr float kNearBoxDepth = 1440;
constexpr float kWideDeepDepth = 1920;
// The lane's open angle counts opponents up to this far beyond the target.
constexpr float kLaneBeyond = 160;
// The time margin saturates here (ticks).
constexpr float kLaneMarginFull = 30;

// Starting values only: AI_finalThirdZones rewrites a side's end each time it is asked.
FinalThirdZones g_zones[2] = {{1}, {0}};

bool InPlay() { return MATCH_playState() == kPlayStateOpenPlay; }

struct LoftCap {
  float distance;
  float apexAboveBall;  // added to the ball's height
  float apex;           // fixed apex when apexAboveBall is negative
};
// Indexed by kind 1 to 3; row 0 is a filler. Kind 3 has a negative apexAboveBall and so uses the
// fixed apex of 480.
constexpr LoftCap kLoftCaps[4] = {{0, 0, 0}, {720, 48, 0}, {480, 16, 0}, {1200, -1, 480}};

}  // namespace

// The zones follow the end the side attacks, which changes with the
// periods: negative z while its own goal is at +z.
FinalThirdZones* AI_finalThirdZones(std::int32_t side) {
  // The result points to shared storage that is refreshed only by this call, so fetch it again
  // rather than keep it across a change of ends.
  FinalThirdZones& z = g_zones[side & 1];
  z.negativeEnd = TEAM_getRecord(side & 1).end == 1 ? 1 : 0;
  return &z;
}

// The halfway line itself, z = 0, belongs to the positive end.
bool FinalThirdZones::AtEnd(const COORD3* p) const { return negativeEnd == 1 ? p->z < 0 : p->z >= 0; }

bool FinalThirdZones::IsInCrossZone(const COORD3* p) const {
  const float hl = PITCH_constants().halfLength;
  return InPlay() && SIM_abs(p->x) >= kGoalAreaHalfWidth && SIM_abs(p->z) > hl - kCrossZoneDepth && AtEnd(p);
}

bool FinalThirdZones::IsNearBox(const COORD3* p) const {
  const float hl = PITCH_constants().halfLength;
  return InPlay() && SIM_abs(p->z) > hl - kNearBoxDepth && AtEnd(p);
}

bool FinalThirdZones::IsInWideDeepZone(const COORD3* p) const {
  const float hl = PITCH_constants().halfLength;
  // Every point wider than 1056 and within 1104 of the goal line is already in the cross zone, so
  // what remains is the wide band from 1104 to 1920 out.
  return InPlay() && !IsInCrossZone(p) && SIM_abs(p->x) > kPenaltyBoxHalfWidth && SIM_abs(p->z) > hl - kWideDeepDepth &&
         AtEnd(p);
}

bool FinalThirdZones::IsInWideCrossZone(const COORD3* p) const {
  const float hl = PITCH_constants().halfLength;
  return InPlay() && SIM_abs(p->x) > kPenaltyBoxHalfWidth && SIM_abs(p->z) > hl - kCrossZoneDepth && AtEnd(p);
}

float PASS_rateLaneSafety(const COORD3* from, const COORD3* to, std::int32_t ballTicks, const Player* kicker,
                          float maxAngle, bool allowLate) {
  // A maxAngle of zero or less is rejected because the result is divided by it.
  if (!kicker || !(maxAngle > 0)) return 0;
  const std::int32_t opponents = 1 - AI_players()->Side(kicker);
  // With nobody on the other side the lane has the whole margin.
  float m = kLaneMarginFull;
  if (const Player* nearest = TEAM_findNearestAvailablePlayer(*to, opponents, -1))
    m = PLAYER_estimateReachTime(nearest, to) - float(ballTicks);
  if (m < 0 && !allowLate) return 0;
  // Capped at 1 but not from below: a late pass let through by allowLate gives a negative share
  // that lowers the rating.
  const float t = (m < kLaneMarginFull ? m : kLaneMarginFull) / kLaneMarginFull;
  float h = 0, d = 0;
  AIMATH_distanceAndHeading(from, to, &d, &h);
  float a = maxAngle;
  if (const PolarOccupancyMap* map = AI_globalMap()) {
    const int group = opponents == map->team ? 0 : 1;
    for (int i = 0; i < PolarOccupancyMap::kGroupSize; ++i) {
      const PolarOccupancyMap::Record* r = map->GetRecord(group, i);
      if (!r || !(r->distance < d + kLaneBeyond)) continue;
      const float off = MATH_absWrappedTurns(r->heading - h);
      // Keeps the smallest angle between the lane and an opponent; with nobody inside maxAngle the
      // lane counts as fully open.
      if (off < a) a = off;
    }
  }
  const float q = allowLate ? 0.9f : 0.7f;
  // A fully open lane with a 15 tick margin rates 0.7 + 0.3 * 0.5 = 0.85. With allowLate the angle
  // weighs 0.9, so timing matters less.
  return q * a / maxAngle + (1 - q) * t;
}

// Pulls a target that is too far back along the same heading: kind 1 aimed 1000 away lands at 720,
// with its apex 48 above the ball. At or within the limit, both the target and outTicks are left
// as they were.
void KICK_capLoftedTarget(const Player*, std::int32_t kind, COORD3* target, std::int32_t* outTicks) {
  if (kind < 1 || kind > 3) return;
  const LoftCap& cap = kLoftCaps[kind];
  const COORD3 ball = BALL_state().position;
  float d = 0, h = 0;
  AIMATH_distanceAndHeading(&ball, target, &d, &h);
  if (!(d > cap.distance)) return;
  COORD3 capped;
  AIMATH_offsetByHeading(&ball, cap.distance, h, &capped);
  capped.y = target->y;
  const float apex = cap.apexAboveBall >= 0 ? ball.y + cap.apexAboveBall : cap.apex;
  *target = capped;
  // The flight time is worked out again because the old one belonged to the longer kick.
  if (outTicks) *outTicks = AI_ballControl()->LobFlightTicks(ball, capped, apex);
}
