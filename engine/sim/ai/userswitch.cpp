// The user switch's cycle index, locks, freshness and candidate cost.
#include "engine/sim/ai/userswitch.h"

#include "engine/sim/ai/lbe.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/curves.h"

namespace {
constexpr std::int32_t kSwitchCostCurve = 264, kSwitchFarAngleCurve = 265, kSwitchFarLevelCurve = 266,
                       kSwitchWideCurve = 267, kSwitchAutoCostCurve = 268;
float SwitchUnit(float x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }
SwitchControllerRecord g_switchControllers[kSwitchControllers];
// Far enough in the past that the time since it exceeds every lock and window at any match tick
// from 0 on.
constexpr std::int32_t kSwitchNever = -100000;
std::int32_t g_switchLeft[22][kSwitchControllers];
bool SwitchInRange(std::int32_t slot, std::int32_t controller) {
  return slot >= 0 && slot < 22 && controller >= 0 && controller < kSwitchControllers;
}
}  // namespace

std::int32_t SWITCH_nextCycleIndex(std::int32_t stored, std::int32_t dt) {
  if (dt < 1 || dt > kSwitchCycleWindow) return 0;
  return stored >= 2 ? 0 : stored + 1;
}

bool SWITCH_locksAllow(bool automatic, std::int32_t dt, std::int32_t dg) {
  if (automatic) return dt >= kSwitchAutoAfterManual && dg >= kSwitchAutoAfterAny;
  // A manual switch is held back only when both gaps are under 10, so 9 and 10 pass; an automatic
  // one needs both of its gaps to be met.
  return !(dg < kSwitchManualGap && dt < kSwitchManualGap);
}

// The stamp is the one the match initialisation clears with the loose-ball
// module's user direction stamp.
void SWITCH_resetStamp() { LBE::ResetUserDirectionStamp(); }
void SWITCH_stamp(std::int32_t tick, float stickHeading) { LBE::SetUserDirectionStamp(tick, stickHeading); }
std::int32_t SWITCH_lastTick() { return LBE::UserDirectionTick(); }

bool SWITCH_isFresh(std::int32_t now, bool stickActive, float stickHeading) {
  const std::int32_t since = now - LBE::UserDirectionTick();
  if (since > kSwitchFreshTicks || since < 0) return false;
  if (stickActive) {
    if (MATH_absWrappedTurns(stickHeading - LBE::UserDirectionHeading()) <= kSwitchFreshTurn) return true;
    // Asking can change the state: moving the stamp to tick 0 ends the freshness for later calls
    // too, even if the stick turns back, and SWITCH_lastTick then returns 0.
    LBE::SetUserDirectionStamp(0, LBE::UserDirectionHeading());
    return false;
  }
  // Without a stick the tick of the switch itself does not count as fresh; ticks 1 to 9 after it
  // do.
  return since > 0 && since < 10;
}

SwitchControllerRecord& SWITCH_controller(std::int32_t index) {
  // An index outside the range is clamped, so 12 shares the last controller's record, whereas the
  // left ticks ignore such an index.
  return g_switchControllers[index < 0 ? 0 : (index >= kSwitchControllers ? kSwitchControllers - 1 : index)];
}

void SWITCH_noteLeft(std::int32_t playerSlot, std::int32_t controller, std::int32_t tick) {
  if (SwitchInRange(playerSlot, controller)) g_switchLeft[playerSlot][controller] = tick;
}

std::int32_t SWITCH_leftTick(std::int32_t playerSlot, std::int32_t controller) {
  // A stored 0 is read as no entry, which covers the zero-filled table before the first reset.
  return SwitchInRange(playerSlot, controller) && g_switchLeft[playerSlot][controller] != 0
             ? g_switchLeft[playerSlot][controller]
             : kSwitchNever;
}

void SWITCH_resetControllers() {
  for (SwitchControllerRecord& r : g_switchControllers) r = SwitchControllerRecord{};
  for (auto& row : g_switchLeft)
    for (std::int32_t& t : row) t = kSwitchNever;
}

float SWITCH_polarCost(const PolarOccupancyMap& map, const Player* p) {
  const PolarOccupancyMap::Record* r = map.GetPlayerRecord(p);
  // A player missing from the map gets the largest float, so he loses to anyone with a smaller
  // cost.
  if (!r) return 3.4028235e38f;
  // Maps the angle onto the curve's 0 to 1 input: a quarter turn to either side gives 0.5, half a
  // turn gives 1.
  float a = MATH_abs(r->relHeading) / 0.5f;
  a = a < 0 ? 0 : (a > 1 ? 1 : a);
  return r->distance * CURVE_eval(kSwitchCostCurve, a);
}

const Player* SWITCH_lowestCost(const PolarOccupancyMap& map, std::int32_t side, bool (*filter)(const Player*, void*),
                                void* data) {
  if (TEAM_getRecord(side & 1).playerCount < 2) return nullptr;
  const Player* best = nullptr;
  float bestCost = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side & 1, i);
    if (!p || AI_players()->FormationSlot(p) == 0 || (filter && !filter(p, data))) continue;
    const float c = SWITCH_polarCost(map, p);
    // The first accepted player is taken whatever his cost, so one without a map record can still
    // be returned when nobody cheaper follows. The strict comparison keeps the earlier player on a
    // tie.
    if (!best || c < bestCost) {
      best = p;
      bestCost = c;
    }
  }
  return best;
}

bool SWITCH_tooWide(float relHeading, float x) { return CURVE_eval(kSwitchWideCurve, x) < MATH_abs(relHeading); }

bool SWITCH_tooFar(float relHeading, float distance, float x) {
  // The limit is the product of both curves, and a distance equal to it is still in reach. If they
  // gave 2000 and 0.8, anything above 1600 would be too far.
  return CURVE_eval(kSwitchFarAngleCurve, SwitchUnit(MATH_abs(relHeading) / 0.5f)) *
             CURVE_eval(kSwitchFarLevelCurve, x) <
         distance;
}

bool SWITCH_autoPrefers(const PolarOccupancyMap::Record& c, const PolarOccupancyMap::Record& candidate, float costC,
                        float costCandidate, float x, bool ballCarried, bool centreInWideCrossZone) {
  if (ballCarried) {
    if (centreInWideCrossZone) return false;
    // While the ball is carried, either fault in the controlled player's position, too wide or too
    // far, is enough to go on.
    if (!SWITCH_tooWide(c.relHeading, x) && !SWITCH_tooFar(c.relHeading, c.distance, x)) return false;
  }
  if (SWITCH_tooWide(candidate.relHeading, x) || SWITCH_tooFar(candidate.relHeading, candidate.distance, x))
    return false;
  // The candidate must be strictly cheaper than the scaled cost: with a curve value of 0.8 and
  // costC at 1000, 799 passes and 800 does not.
  return costCandidate < CURVE_eval(kSwitchAutoCostCurve, x) * costC;
}

// Without the match's players bound there is nobody to switch.
__attribute__((weak)) void AI_autoSwitchTick() {}
