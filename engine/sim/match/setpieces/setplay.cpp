// The set-play zones, the template-id table and the set-piece kick number.
#include "engine/sim/match/setpieces/setplay.h"

#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Sorts a restart point into one of 19 rectangles laid out in the restart team's attacking frame,
// and turns that rectangle's type into a coarse class, a bounding box or a template id. The table
// covers the right-hand side: a lookup folds x to its absolute value and turns z for a team at end
// 1, and left-hand points get their own type number afterwards. It is built on first use and then
// kept, so a change of pitch size needs SETPLAY_buildZones again. Separately, one kick number ties
// a set play to the ball's motion serial.
SetPlayZone g_zones[kSetPlayZoneCount];
bool g_zonesBuilt = false;
std::int32_t g_kickNumber = -1;

const SetPlayZone* Zones() {
  if (!g_zonesBuilt) SETPLAY_buildZones();
  return g_zones;
}

// The type of the mirrored zone on the left-hand side (x < 0).
std::int32_t MirroredType(std::int32_t t) {
  // Types 1 to 3 pair with 6 to 4, and the even types 8 to 18 with the odd number above. Type 20
  // lies centrally in front of the area and keeps its number on both sides.
  switch (t) {
    case 1: return 6;
    case 2: return 5;
    case 3: return 4;
    case 8: return 9;
    case 10: return 11;
    case 12: return 13;
    case 14: return 15;
    case 16: return 17;
    case 18: return 19;
    default: return t;
  }
}

// The right-hand partner of a left-hand type, 0 for a right-hand one.
std::int32_t RightHandPartner(std::int32_t t) {
  // Must stay the exact inverse of MirroredType. 0 can mean no partner because no zone has type 0.
  switch (t) {
    case 6: return 1;
    case 5: return 2;
    case 4: return 3;
    case 9: return 8;
    case 11: return 10;
    case 13: return 12;
    case 15: return 14;
    case 17: return 16;
    case 19: return 18;
    default: return 0;
  }
}

}  // namespace

void SETPLAY_buildZones() {
  const PitchConstants& k = PITCH_constants();
  const float HW = k.halfWidth, HL = k.halfLength;
  const float w = HW - 1056, h = w / 2;
  // A rectangle runs back from its xMax and zMax by width and depth: zone 0 spans x 1056 to HW and
  // z HL - 432 to HL. Row order matters, since the first match wins on a shared border.
  const SetPlayZone table[kSetPlayZoneCount] = {
      {0, HW, HL, w, 432, 1, 1.0f},
      {1, HW, HL - 432, h, 432, 1, 0.8f},
      {2, HW, HL - 864, h, 768, 2, 0.8f},
      {3, HW, HL - 1632, w, 480, 2, 0.8f},
      {4, HW - h, HL - 432, h, 432, 1, 0.8f},
      {5, HW - h, HL - 864, h, 384, 2, 0.7f},
      {6, HW - h, HL - 1248, h, 384, 2, 0.8f},
      {7, 1056, HL - 864, 528, 384, 20, 0},
      {8, 528, HL - 864, 528, 384, 20, 0},
      {9, 1056, HL - 1248, 528, 384, 3, 0.5f},
      {10, 528, HL - 1248, 528, 384, 3, 0.5f},
      {11, 1056, HL - 1632, 528, 480, 3, 0.5f},
      {12, 528, HL - 1632, 528, 480, 3, 0.5f},
      {13, HW, HL - 2112, w, 768, 8, 1.0f},
      {14, 1056, HL - 2112, 1056, 768, 10, 1.0f},
      {15, HW, 0, HW / 2, HL / 2, 12, 1.0f},
      {16, HW / 2, 0, HW / 2, HL / 2, 14, 1.0f},
      {17, HW, -HL / 2, HW / 2, HL / 2, 16, 1.0f},
      {18, HW / 2, -HL / 2, HW / 2, HL / 2, 18, 1.0f},
  };
  for (int i = 0; i < kSetPlayZoneCount; ++i) g_zones[i] = table[i];
  g_zonesBuilt = true;
}

// The index is used unchecked and must lie in 0 to 18.
const SetPlayZone& SETPLAY_zone(std::int32_t i) { return Zones()[i]; }

const SetPlayZone* SETPLAY_findZone(const COORD3& point) {
  const bool flip = TEAM_getRecord(GAME_flow().restartTeam & 1).end == 1;
  // With end 1, a point at z = -(HL - 100) is looked up at HL - 100.
  const float x = SIM_abs(point.x), z = flip ? -point.z : point.z;
  const SetPlayZone* zones = Zones();
  for (int i = 0; i < kSetPlayZoneCount; ++i) {
    const SetPlayZone& s = zones[i];
    if (s.xMax - s.width <= x && x <= s.xMax && s.zMax - s.depth <= z && z <= s.zMax) return &s;
  }
  return nullptr;
}

bool SETPLAY_isInZone(const COORD3& point) { return SETPLAY_findZone(point) != nullptr; }

std::int32_t SETPLAY_getZoneType(const COORD3& point) {
  const SetPlayZone* z = SETPLAY_findZone(point);
  if (!z) return 0;
  // The side comes from the point's own x; the turn for end 1 changes z alone.
  return point.x < 0 ? MirroredType(z->type) : z->type;
}

std::int32_t SETPLAY_getZoneClass(const COORD3& point) {
  // A point in no zone lies in the penalty area: attacking, like the zones
  // in front of it.
  if (!SETPLAY_findZone(point)) return 1;
  // The test above has to come first: getZoneType gives 0 for a point in no zone, which would end
  // up as class 0 here.
  const std::int32_t t = SETPLAY_getZoneType(point);
  if (t == 0 || t == 7) return 0;
  if ((t >= 1 && t <= 6) || t == 20) return 1;
  return 3;
}

bool SETPLAY_getZoneTypeBounds(std::int32_t type, float* minX, float* maxX, float* minZ, float* maxZ) {
  const std::int32_t partner = RightHandPartner(type);
  // Left-hand types have no rows in the table, so type 4 collects the rows of type 3, zones 9 to
  // 12.
  const std::int32_t look = partner ? partner : type;
  const SetPlayZone* zones = Zones();
  bool found = false;
  float x0 = 0, x1 = 0, z0 = 0, z1 = 0;
  for (int i = 0; i < kSetPlayZoneCount; ++i) {
    const SetPlayZone& s = zones[i];
    if (s.type != look) continue;
    const float a = s.xMax - s.width, b = s.xMax, c = s.zMax - s.depth, d = s.zMax;
    if (!found) {
      x0 = a, x1 = b, z0 = c, z1 = d;
      found = true;
    } else {
      x0 = a < x0 ? a : x0;
      x1 = b > x1 ? b : x1;
      z0 = c < z0 ? c : z0;
      z1 = d > z1 ? d : z1;
    }
  }
  if (partner) {
    const float t = x0;
    // Negating swaps the ends: 0 to 1056 becomes -1056 to 0.
    x0 = -x1;
    x1 = -t;
  }
  *minX = x0, *maxX = x1, *minZ = z0, *maxZ = z1;
  // When nothing matched, the four outputs have still been written, as zeros.
  return found;
}

std::int32_t SETPLAY_templateId(std::int32_t zoneType, std::int32_t variant, std::int32_t option) {
  if (variant < 0) {
    const std::int32_t m = GAME_flow().practiceMode;
    variant = (m >= 21 && m <= 26) ? 1 : 0;
  }
  if (variant > 3) variant = 3;
  option = option < 0 ? 0 : (option > 1 ? 1 : option);
  // Indexed by zone group, option and variant: type 5 with variant 2 and option 1 reads [2][1][2],
  // 0x20025. In the last three groups variant 0 gives 0x10000 for either option.
  static const std::int32_t kIds[4][2][4] = {
      {{0x0, 0x1, 0x2, 0x3}, {0x20, 0x21, 0x22, 0x23}},
      {{0x10000, 0x20000, 0x20001, 0x20003}, {0x10000, 0x20020, 0x20021, 0x20023}},
      {{0x10000, 0x20004, 0x20005, 0x20006}, {0x10000, 0x20024, 0x20025, 0x20026}},
      {{0x10000, 0x20008, 0x20009, 0x2000A}, {0x10000, 0x20028, 0x20029, 0x2002A}},
  };
  switch (zoneType) {
    case 0:
    case 7: return kIds[0][option][variant];
    case 1:
    case 6: return kIds[1][option][variant];
    case 2:
    case 5: return kIds[2][option][variant];
    case 3:
    case 4: return kIds[3][option][variant];
    default: return option ? 0x30020 : 0x30000;
  }
}

// The set-play tasks read the number from here while their kick is on its
// way.
bool FREEKICK_isCurrentKick() { return g_kickNumber >= 0 && BALL_state().motionSerial == g_kickNumber; }
void FREEKICK_setKickNumber(std::int32_t n) {
  // Once the ball's motion serial differs from n, FREEKICK_isCurrentKick turns false although the
  // number stays stored.
  g_kickNumber = n;
  // Every player of the set play keeps his copy: the taker, the lay-off
  // man, the wall and the route runners.
  for (int side = 0; side < 2; ++side)
    for (int i = 0; i < 11; ++i) {
      Player* p = PLAYERS_player(side, i);
      if (!p) continue;
      if (DirectFKTask* t = DIRECTFK_record(p)) t->setPieceKickNumber = n;
      if (LayoffInfo* l = LAYOFF_record(p)) l->setPieceKickNumber = n;
      if (WallInfo* w = WALL_info(p)) w->setPieceKickNumber = n;
    }
  SETPLAY_noteKickOnRoutes(n);
}
std::int32_t FREEKICK_getKickNumber() { return g_kickNumber; }
// The copies in the players' records are left as they were last set.
void FREEKICK_clearKickNumber() { g_kickNumber = -1; }
