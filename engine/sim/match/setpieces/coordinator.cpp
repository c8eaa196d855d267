// The set-play coordinator's template placement and slot assignment.
#include "engine/sim/match/setpieces/coordinator.h"

#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Pairs point into its slots and slots point into the loaded template, so that template must stay
// alive and unchanged while the set play is in use.
SetPlayCoordinator g_coordinator;

constexpr std::int32_t kLapCap = 100000;
constexpr std::int32_t kSecondTakerSlotPenalty = 2000;
// The variant and option draws belong to the team's task set-up.
constexpr const char* kSetTaskTag = "?TEAM_settask@@YAHHHPAUPlayer@@@Z";

// The group's own mirror flips x and the turning sense before the origin is added; the pitch
// mirrors come last and reflect the finished point about the centre. With angle 0, point x 100 and
// origin x 50 give 150, and mirrorX makes it -150.
COORD3 Place(const SetPlayGroup& g, const float* point, bool mirrorX, bool mirrorZ) {
  float x = point[0], z = point[2];
  if (g.mirror) x = -x;
  const float a = g.mirror ? g.angle : -g.angle;
  const float c = MATH_cosTurns(a), s = MATH_sinTurns(a);
  COORD3 out{x * c - z * s + g.origin.x, point[1] + g.origin.y, x * s + z * c + g.origin.z};
  if (mirrorX) out.x = -out.x;
  if (mirrorZ) out.z = -out.z;
  return out;
}

// The player holds the role by his key, not as the role lookup's fallback.
bool HoldsRole(TEAM_DEF_T* t, const Player* p, std::int32_t role) {
  return p && TEAM_getRolePlayer(t, role) == p && p->id == TEAM_getData(t->index).setPieceTakers[role];
}

}  // namespace

SetPlayCoordinator& SETPLAY_coordinator() { return g_coordinator; }

namespace {
// The last offside's foul record, copied whole when it is given; kept
// apart from the set play, which each restart set-up drops.
RulesFoulRecord g_offsideRecord{};
}  // namespace

void SETPLAY_takeFoulRecord(const RulesFoulRecord& record) { g_offsideRecord = record; }
const RulesFoulRecord& SETPLAY_offsideRecord() { return g_offsideRecord; }
void SETPLAY_clearOffsideRecord() { g_offsideRecord = RulesFoulRecord{}; }

void SetPlayCoordinator::Reset() {
  // Clearing the raw bytes works only while every member is plain data; a member with a
  // constructor or virtual methods would be corrupted. The null tmpl makes the next restart set-up
  // choose a new template.
  std::memset(this, 0, sizeof *this);
  SETPLAY_buildZones();
  // Must follow the memset, which would turn the -1 back into 0.
  chosenTick = -1;
  FREEKICK_clearKickNumber();
}

// A restart set-up drops the previous set play: its template, slots, pairs
// and kick number belong to a restart that is over.
void SETPLAY_refreshCoordinator() { g_coordinator.Reset(); }

// The set-play manager starts each match and each period with no set play.
void SETPLAY_resetManager() { g_coordinator.Reset(); }

// Returns -1 when the restart gets no set play, 0 when no template was found or no tasks were
// handed out, and 1 when the tasks are set.
std::int32_t SETPLAY_setUpRestart(std::int32_t team, Player* taker) {
  const GameFlow& g = GAME_flow();
  const COORD3 spot = RULES_state().restartSpot;
  if (g.gameState == GS_FREEKICK) {
    if (TEAM_hasForfeited(0) || TEAM_hasForfeited(1) || !SETPLAY_isInZone(spot)) return -1;
    // Attacking free kicks go to the team's free-kick taker.
    if (SETPLAY_getZoneClass(spot) == 1) taker = TEAM_getRolePlayer(&TEAM_getRecord(team), 2);
  } else if (g.gameState != GS_CORNER) {
    return -1;
  }
  // A template already loaded is only placed again at the new spot, so repeating the set-up draws
  // no new random numbers and keeps the routine.
  if (g_coordinator.tmpl) {
    g_coordinator.ReloadTemplate(spot);
  } else {
    const std::int32_t variant = std::int32_t(SSRand::Next(kSetTaskTag, 0) & 3u);
    const std::int32_t option = std::int32_t(SSRand::Next(kSetTaskTag, 0) & 1u);
    g_coordinator.LoadTemplate(g_coordinator.ChooseTemplate(variant, option), spot);
  }
  if (!g_coordinator.tmpl) return 0;
  // The tasks are built from the pairs, so slots must be assigned first.
  g_coordinator.AssignSlots(team, taker);
  return g_coordinator.SetPlayerTasks(false) ? 1 : 0;
}

// Existing pairs are not cleared although their slots are rewritten and re-sorted here, so
// AssignSlots must run again after each load. A null template leaves both sides with no slots.
void SetPlayCoordinator::LoadTemplate(const SetPlayTemplate* t, const COORD3& spot) {
  tmpl = t;
  mirrorX = spot.x < 0;
  // Reads the restart team from the game flow, which must be set before loading.
  mirrorZ = TEAM_getRecord(GAME_flow().restartTeam & 1).end == 1;
  slotCount[0] = slotCount[1] = 0;
  std::memset(slots, 0, sizeof slots);
  if (!t) return;
  for (int gi = 0; gi < t->groupCount && gi < kSetPlayMaxGroups; ++gi) {
    const SetPlayGroup& g = t->groups[gi];
    for (int si = 0; si < g.slotCount && si < kSetPlayMaxGroupSlots; ++si) {
      const SetPlaySlotDef& d = g.slots[si];
      const int side = d.side & 1;
      // One slot per outfield player: extra slots are ignored.
      if (slotCount[side] >= 10 || d.pointCount < 1) continue;
      const int n = d.pointCount < kSetPlayMaxPoints ? d.pointCount : kSetPlayMaxPoints;
      SetPlaySlot& s = slots[side][slotCount[side]++];
      s.position = Place(g, d.points[0], mirrorX, mirrorZ);
      // A one-point slot has its target at its starting position.
      s.target = n >= 2 ? Place(g, d.points[n - 1], mirrorX, mirrorZ) : s.position;
      s.def = &d;
      s.group = &g;
      s.indexInGroup = si;
      s.routeCount = n;
      for (int k = 0; k < n; ++k) s.route[k] = Place(g, d.points[k], mirrorX, mirrorZ);
    }
  }
  // Ascending order keys decide which slots survive when a team is short of men, since AssignSlots
  // looks only at the first n.
  for (int side = 0; side < 2; ++side)
    AI_insertionSort(slots[side], slotCount[side],
                     [](const SetPlaySlot& a, const SetPlaySlot& b) { return a.def->orderKey > b.def->orderKey ? 1 : 0; });
}

void SetPlayCoordinator::AssignSlots(std::int32_t restartTeam, const Player* preferredTaker) {
  RestartPositions* store = FORMATION_getRestartPositions();
  const std::int32_t kind = GAME_flow().restartKind;
  for (int teamIndex = 0; teamIndex < 2; ++teamIndex) {
    TEAM_DEF_T& t = TEAM_getRecord(teamIndex);
    // Slots are indexed by side (0 for the restart team) but pairs by team index; mixing the two
    // breaks every restart taken by team 1.
    const int side = teamIndex == (restartTeam & 1) ? 0 : 1;
    // List index 0 is left out: 11 players give n = 10, and a team down to 9 fills at most its
    // first 8 slots.
    const int n = (t.playerCount < 11 ? t.playerCount : 11) - 1;
    pairCount[teamIndex] = 0;
    if (n <= 0) continue;
    const int m = slotCount[side];
    bool slotUsed[10] = {};
    SetPlayPair* out = pairs[teamIndex];
    int rows[10];
    int rowCount = 0;

    // Designated players first.
    Player* cornerTaker = TEAM_getRolePlayer(&t, (mirrorX != mirrorZ) ? 1 : 0);
    // Role 4 is used only when role 2 has no holder by key; without either, no one is designated
    // at a free kick.
    Player* kickTaker = nullptr;
    if (Player* r2 = TEAM_getRolePlayer(&t, 2); HoldsRole(&t, r2, 2)) kickTaker = r2;
    else if (Player* r4 = TEAM_getRolePlayer(&t, 4); HoldsRole(&t, r4, 4)) kickTaker = r4;
    for (int i = 1; i <= n; ++i) {
      Player* p = t.players[i];
      if (!p) continue;
      int given = -1;
      for (int j = 0; j < m && j < n && given < 0; ++j) {
        const SetPlaySlot& s = slots[side][j];
        if (slotUsed[j] || s.group->type != SPG_TAKER) continue;
        bool designated;
        // A preferred taker replaces the role-based choice entirely, for corners and free kicks
        // alike.
        if (preferredTaker) designated = p == preferredTaker;
        else if (tmpl && tmpl->kind == 0) designated = p == cornerTaker;
        else designated = s.indexInGroup == 0 && p == kickTaker;
        if (designated) given = j;
      }
      if (given >= 0) {
        slotUsed[given] = true;
        out[pairCount[teamIndex]++] = SetPlayPair{p, &slots[side][given]};
      } else {
        rows[rowCount++] = i;
      }
    }

    // The rest at least total distance from their restart spots.
    int cols[10];
    int colCount = 0;
    for (int j = 0; j < m && j < n; ++j)
      if (!slotUsed[j]) cols[colCount++] = j;
    // The solver takes a square matrix, so the shorter side is padded with zero-cost entries. Ten
    // men and two slots give size 10 with eight padding columns, and the men sent there get a null
    // slot.
    const int size = rowCount > colCount ? rowCount : colCount;
    if (size > 0) {
      std::int32_t costs[10 * 10] = {};
      for (int r = 0; r < rowCount; ++r) {
        Player* p = t.players[rows[r]];
        COORD3 from;
        FORMATION_getPlayerRestartPosition(store, kind, p, &from);
        const bool taker = HoldsRole(&t, p, 2) || HoldsRole(&t, p, 4);
        for (int c = 0; c < colCount; ++c) {
          const SetPlaySlot& s = slots[side][cols[c]];
          // The distance runs from his restart position, not from where he stands now, to the end
          // of the slot's route.
          std::int32_t cost = SIM_floatToInt(MATH_distanceXZ(from, s.target));
          if (cost < 0) cost = 0;
          // Steers a designated taker away from the later slots of a shared taker group; he still
          // gets one if every alternative makes the total cost higher.
          if (taker && s.group->type == SPG_TAKER && s.group->slotCount >= 2 && s.indexInGroup != 0)
            cost += kSecondTakerSlotPenalty;
          costs[r * size + c] = cost;
        }
      }
      std::int32_t assignment[10];
      // If no solution is found, these men get no pair at all, and GetPlayerSlot returns null for
      // them.
      if (LAP_solve(costs, size, assignment, kLapCap)) {
        for (int r = 0; r < rowCount; ++r) {
          const int c = assignment[r];
          out[pairCount[teamIndex]++] = SetPlayPair{t.players[rows[r]], c < colCount ? &slots[side][cols[c]] : nullptr};
        }
      }
    }
    AI_insertionSort(out, pairCount[teamIndex],
                     [](const SetPlayPair& a, const SetPlayPair& b) { return a.player->index > b.player->index ? 1 : 0; });
  }
}

// A result can still hold a null slot, so callers must check both. The pointer leads into the
// pairs array, whose contents change with the next assignment.
SetPlayPair* SetPlayCoordinator::GetPlayerSlot(const Player* p) {
  if (!p || !p->team || p->index < 1) return nullptr;
  const int team = p->team->index & 1;
  for (int k = 0; k < pairCount[team]; ++k)
    if (pairs[team][k].player == p) return &pairs[team][k];
  return nullptr;
}

// Opponents are matched by sharing a template group. The pairs are sorted by list index, so with
// several opponents in the group the first by index is returned, and two team mates there get the
// same man.
Player* SetPlayCoordinator::GetSlotOpponent(const Player* p) {
  const SetPlayPair* mine = GetPlayerSlot(p);
  if (!mine || !mine->slot) return nullptr;
  const int other = (p->team->index & 1) ^ 1;
  for (int k = 0; k < pairCount[other]; ++k)
    if (pairs[other][k].slot && pairs[other][k].slot->group == mine->slot->group) return pairs[other][k].player;
  return nullptr;
}

namespace {

constexpr float kWallClearance = 480.0f;
constexpr float kWallEndExtension = 8.0f;
constexpr float kWallShiftDropped = 8.0f;
constexpr float kNearPostX = 201.408f;
constexpr float kKeeperKickDepth = 864.0f + 96.0f;
constexpr float kKeeperStepReach = 480.0f;
constexpr const char* kWallShiftTag = "?SetPlayerTasks@SetPlayCoordinator@@QAEX_N@Z";

// Zero counts as positive, so a spot on the centre line uses the +x post.
float CoordSign(float v) { return v < 0 ? -1.0f : 1.0f; }

}  // namespace

COORD3 SETPLAY_wallSlotClear(const COORD3& spot, const COORD3& slot) {
  const float d = MATH_distanceXZ(spot, slot);
  // A slot exactly at the clearance stays put; a nearer one moves outward, so 300 straight ahead
  // becomes 480.
  if (!(d < kWallClearance)) return slot;
  COORD3 out = slot;
  AIMATH_offsetByHeading(&spot, kWallClearance, AIMATH_headingBetween(&spot, &slot), &out);
  out.y = slot.y;
  return out;
}

float SETPLAY_wallShift(const COORD3& spot, const COORD3& outerEnd, const COORD3& innerEnd) {
  const PitchConstants& k = PITCH_constants();
  const COORD3 post{CoordSign(spot.x) * kNearPostX, 0, CoordSign(spot.z) * k.halfLength};
  // The outer end reaches 8 further along the wall.
  const float along = AIMATH_headingBetween(&innerEnd, &outerEnd);
  COORD3 outer = outerEnd;
  AIMATH_offsetByHeading(&outerEnd, kWallEndExtension, along, &outer);
  const float toPost = AIMATH_headingBetween(&spot, &post);
  const float toOuter = AIMATH_headingBetween(&spot, &outer);
  const float toInner = AIMATH_headingBetween(&spot, &innerEnd);
  // A post exactly on either end's heading counts as covered.
  if (AIMATH_isAngleBetween(toPost, toOuter, toInner) || toPost == toOuter || toPost == toInner) return 0;
  // The chord of a circle around the spot through the extended outer end: at distance 480 and a
  // gap of 0.01 turns it is 960 * sin(1.8 degrees), about 30. Wrapping first keeps the gap the
  // short way round.
  const float chord = 2 * MATH_distanceXZ(spot, outer) * SIM_abs(MATH_sinTurns(MATH_wrapTurns(toPost - toOuter) / 2));
  if (!(chord > kWallShiftDropped)) return 0;
  // The amount taken off is at most the threshold just passed, so the shift cannot turn negative:
  // a chord of 30 gives 22 to 30. The random draw is made only on this path.
  return chord - SSRand::NextFloatInRange(0, kWallShiftDropped, kWallShiftTag, 1);
}

bool SETPLAY_keeperTakesOwnHalfKick(std::int32_t zoneType, float spotZ) {
  // The absolute value accepts either end of the pitch, so whose half it is must come from the
  // zone type.
  return (zoneType == 18 || zoneType == 19) && SIM_abs(spotZ) > PITCH_constants().halfLength - kKeeperKickDepth;
}

bool SETPLAY_keeperStepsOut(const COORD3& spot, const COORD3& keeper, std::int32_t keeperEnd, COORD3* target) {
  const PitchConstants& k = PITCH_constants();
  // End 1 defends +z.
  const float third = 2 * k.halfLength / 6;
  // The boundary lies a third of the half length from the centre: with a half length of 3000, end
  // 1 needs a spot beyond z = 1000.
  const bool ownThird = keeperEnd == 1 ? spot.z > third : spot.z < -third;
  if (!ownThird || !(MATH_distanceXZ(keeper, spot) <= kKeeperStepReach)) return false;
  // The point is across the pitch from the ball, 288 in front of the goal line: a spot at x = 300
  // sends him to x = -528. The target may be null and is left untouched on false.
  if (target) *target = COORD3{-CoordSign(spot.x) * 528, 0, CoordSign(spot.z) * (k.halfLength - 288)};
  return true;
}
