#pragma once
// The set-play coordinator's pitch zones (19 rectangles in the restart
// team's attacking frame, with side-dependent types), the template-id
// table, the set-piece kick number, and the minimum-cost assignment that
// pairs players with template slots.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct SetPlayZone {
  std::int32_t index;
  float xMax, zMax, width, depth;
  std::int32_t type;
  float weight;
};

constexpr std::int32_t kSetPlayZoneCount = 19;

// Builds the zone table from the pitch constants (the coordinator's reset).
void SETPLAY_buildZones();
const SetPlayZone& SETPLAY_zone(std::int32_t i);
// The first zone holding the point, null for none (the penalty area).
const SetPlayZone* SETPLAY_findZone(const COORD3& point);
bool SETPLAY_isInZone(const COORD3& point);
// The zone's type mirrored for points at x < 0; 0 in no zone.
std::int32_t SETPLAY_getZoneType(const COORD3& point);
// 0 corner zones, 1 attacking (types 1-6 and 20, and a point in no zone:
// the penalty area), 3 the rest.
std::int32_t SETPLAY_getZoneClass(const COORD3& point);
// The bounding box of the zones of a type, in the attacking frame (the
// goal attacked at +HL); left-side types mirror their right-hand partner.
// false when no zone has the type.
bool SETPLAY_getZoneTypeBounds(std::int32_t type, float* minX, float* maxX, float* minZ, float* maxZ);
// The template id for a zone type, set-play variant and option.
std::int32_t SETPLAY_templateId(std::int32_t zoneType, std::int32_t variant, std::int32_t option);

// The set-piece kick number: -1 when no set-piece kick is on its way.
bool FREEKICK_isCurrentKick();
void FREEKICK_setKickNumber(std::int32_t n);
std::int32_t FREEKICK_getKickNumber();
void FREEKICK_clearKickNumber();

constexpr std::int32_t kLapMaxSize = 50;
// Minimum-cost assignment of an n x n integer cost matrix (row-major):
// assignment[row] = column. Jonker-Volgenant: column reduction, reduction
// transfer, two passes of augmenting row reduction (at most `cap` steps in
// all), then shortest augmenting paths. Returns false, leaving assignment
// untouched, for n outside 1..50.
bool LAP_solve(const std::int32_t* costs, std::int32_t n, std::int32_t* assignment, std::int32_t cap);
