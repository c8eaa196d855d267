// The kick-off and throw-in decisions.
#include "engine/sim/match/setpieces/restarttasks.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

constexpr float kKickOffFacing = -0.194444f;
constexpr std::int32_t kKickOffUserTicks = 500;
constexpr std::int32_t kKickOffUserTicksNoSetPlay = 1500;
constexpr std::int32_t kKickOffComputerTicks = 250;
constexpr std::int32_t kThrowInMaxMissing = 30;
constexpr float kUnitsPerYard = 48;

}  // namespace

float KICKOFF_facing(std::int32_t end) { return MATH_wrapTurns(kKickOffFacing + (end == 1 ? 0.5f : 0.0f)); }

std::int32_t KICKOFF_waitTicks(bool controlled, bool setPlayFlag) {
  if (!controlled) return kKickOffComputerTicks;
  return setPlayFlag ? kKickOffUserTicks : kKickOffUserTicksNoSetPlay;
}

Player* KICKOFF_findPartner(const Player* taker) {
  if (!taker || !taker->team) return nullptr;
  const TEAM_DEF_T& t = *taker->team;
  for (int i = 0; i < t.playerCount && i < 11; ++i)
    if (t.players[i] && t.players[i] != taker && t.players[i]->task == PT_KICKOFF_PARTNER) return t.players[i];
  return nullptr;
}

COORD3 THROWIN_pullTarget(const COORD3& ball, const COORD3& target) {
  const float limit = float(Settings::Instance().GetIntOr("THROW_IN_MAX", kThrowInMaxMissing)) * kUnitsPerYard;
  const float d = MATH_distanceXZ(ball, target);
  if (d <= limit || d <= 0) return target;
  const float f = limit / d;
  return COORD3{ball.x + (target.x - ball.x) * f, target.y, ball.z + (target.z - ball.z) * f};
}

std::int32_t THROWIN_plannedReceiver(std::int32_t r, bool attackingHalf) {
  if (attackingHalf) return r < 70 ? 0 : (r < 95 ? 1 : 2);
  return r < 50 ? 0 : (r < 85 ? 1 : 2);
}

Player* THROWIN_chooseReceiver(Player* taker, Player* planned) {
  if (!taker || !taker->team) return nullptr;
  TEAM_DEF_T& t = *taker->team;
  const COORD3 at = taker->Position();
  Player* best = nullptr;
  float bestD = 0;
  Player* last = nullptr;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    if (!q || q == taker) continue;
    last = q;
    if (!q->controller) continue;
    const COORD3 p = q->Position();
    const float d = MATH_approxLength2D(p.x - at.x, p.z - at.z);
    if (!best || d < bestD) {
      best = q;
      bestD = d;
    }
  }
  if (best) return best;
  if (planned) return planned;
  if (last) return last;
  return t.opponent ? TEAM_findNearestPlayerAny(t.opponent, at, -1, nullptr) : nullptr;
}
