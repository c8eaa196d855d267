// The set-play coordinator's slots as the route task's routes: each
// player's placed route points with their speed limits and waits, and his
// partner, the other team's player of the same group.
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// By formation slot: the outfield position codes 1 to 31.
constexpr int kSlotCodes = 32;
RouteWaypoint g_setPlayWaypoints[2][kSlotCodes][kSetPlayMaxPoints];
RouteRecord g_setPlayRoutes[2][kSlotCodes];

const RouteRecord* SetPlayRouteFor(std::int32_t side, std::int32_t slot) {
  if (side < 0 || side > 1 || slot < 1 || slot >= kSlotCodes) return nullptr;
  const SetPlayCoordinator& c = SETPLAY_coordinator();
  const SetPlaySlot* s = nullptr;
  for (int k = 0; k < c.pairCount[side] && !s; ++k)
    if (c.pairs[side][k].player && c.pairs[side][k].player->slot == slot) s = c.pairs[side][k].slot;
  if (!s || s->routeCount <= 0) return nullptr;
  RouteWaypoint* w = g_setPlayWaypoints[side][slot];
  for (int k = 0; k < s->routeCount; ++k) {
    w[k].point = s->route[k];
    w[k].speedLimit = s->def->points[k][3];
    w[k].waitTicks = SIM_floatToInt(s->def->points[k][4]);
    w[k].spare = 0;
  }
  RouteRecord& r = g_setPlayRoutes[side][slot];
  r.points = w;
  r.count = s->routeCount;
  r.runStart = s->def->runStart;
  r.finalRun = nullptr;
  return &r;
}

Player* SetPlayPartnerOf(const Player* p) { return SETPLAY_coordinator().GetSlotOpponent(p); }

}  // namespace

namespace offball {

void ConnectSetPlayRoutes() {
  ROUTE_connectSetPlays(RouteSource{SetPlayRouteFor, SetPlayPartnerOf});
  SETPIECE_connectRestartRun(PLAYER_startRestartWait);
  SETPLAY_connectRouteTask(ROUTE_enter, ROUTE_setKickSerial, ROUTE_trigger, ROUTE_hasFixedEnd);
  WALL_connectCharger(BULLETMAN_enter, WALL_setChargeTiming);
}

}  // namespace offball
