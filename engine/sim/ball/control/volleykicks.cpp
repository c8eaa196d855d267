// The kick animations of a shot request offered to a volley's candidate
// list: the keyed moves of the request's shot class, the close step near the
// goalkeeper and the fallback of a first touch; the first touch's facing
// class and reference heading.
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

// The rows of the keyed-move search: a shot-class key and the flag words
// tried for it in order (0 ends a row).
struct VolleyRow {
  std::int32_t key;
  std::uint32_t flags[4];
};
constexpr VolleyRow kVolleyRows[] = {
    {2, {0x04, 0x104, 0, 0}},         {6, {0x104, 0x04, 0, 0}},        {8, {0x88, 0x08, 0x28, 0}},
    {0x40, {0x208, 0x28, 0x08, 0}},   {0x44, {0x308, 0x208, 0, 0}},    {0x48, {0x288, 0x208, 0, 0}},
    {4, {0x108, 0x28, 0x08, 0}},      {0, {0x08, 0x28, 0x108, 0}},
};

constexpr float kCloseDistance = 96;
constexpr float kKeeperNear = 576;
constexpr std::int32_t kLookAhead = 15;

// Where the player is after n ticks at his speed along his direction of
// travel.
COORD3 Ahead(const Player* p, float ticks) {
  return LOCO_along(Pos(p), ActorSpeed(p) * ticks, ActorTravel(p));
}

// The goalkeeper is close enough to the kick for the close step: the
// dribbler and the keeper meet within 15 ticks; or an opponent (the keeper
// counting 96 nearer) beats the player to the ball within 96; or the shield
// opponent stands within a sixth of a turn of heading 0.
bool KeeperClose(const Player* p, const Player* keeper) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.possessor == p) return MATH_distanceXZ(Ahead(p, kLookAhead), Ahead(keeper, kLookAhead)) < kCloseDistance;
  const std::int32_t other = 1 - DRIBBLE_players()->Side(p);
  const Player* nearest = nullptr;
  float nearestDistance = 0;
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* q = DRIBBLE_players()->PlayerAt(other, i);
    if (!q || !ActorOf(q)) continue;
    float d = MATH_distanceXZ(Pos(q), ball.position);
    if (q == keeper) d -= kCloseDistance;
    if (!nearest || d < nearestDistance) {
      nearest = q;
      nearestDistance = d;
    }
  }
  if (nearest && nearestDistance < MATH_distanceXZ(Pos(p), ball.position) && nearestDistance <= kCloseDistance)
    return true;
  const Player* shield = DRIBBLE_getShieldOpponent(p);
  return shield && MATH_absWrappedTurns(LOCO_headingTo(Pos(p), Pos(shield))) <= 1.0f / 6;
}

// The side's goalkeeper (its player in formation slot 0), or null.
const Player* Goalkeeper(std::int32_t side) {
  for (std::int32_t i = 0; i < 11; ++i) {
    const Player* q = DRIBBLE_players()->PlayerAt(side, i);
    if (q && LOCO_players() && LOCO_players()->FormationSlot(q) == 0) return q;
  }
  return nullptr;
}

}  // namespace

std::int32_t trap_facingClass(const Player* p) {
  if (ActorSpeed(p) <= 0) return 0;
  const float d = MATH_wrapTurns(Facing(p) - ActorTravel(p));
  const float a = SIM_abs(d);
  if (a > 0.36111113f) return 1;
  if (a > 0.15277778f) return d < 0 ? 2 : 3;
  return 0;
}

float trap_headingFor(const Player* p, bool toBall) {
  return toBall ? LOCO_headingTo(Pos(p), BALL_state().position) : ActorTravel(p);
}

bool trap_isTrapping(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return Task(p) == TASK_FIRST_TOUCH && info && info->trapLaunched;
}

void dribble_findVolleyKicks(Player* p, KickContactSolution* solution, CONTACT_LIST* list) {
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!slot || !info || !DRIBBLE_players()) return;
  const KICK_REQUEST_DEF& req = slot->request;
  const std::int32_t c = req.animClass;
  const float w = trap_facingClass(p) != 0 ? 0.0f : ActorSpeed(p);
  const float v = w < 2 ? w : (w <= 7 ? 6.0f : 9.0f);
  const bool standing = DRIBBLE_getSpeedClass(w) == 0;
  const float offset = MATH_wrapTurns(req.heading - trap_headingFor(p, standing));
  solution->angleOffset = offset;
  solution->secondDirection = 0;
  const std::int32_t key = c & ~(0x10 | 0x20 | 0x80 | 0x100);
  const int leftFoot = (c & 0x10) ? 1 : 0;
  const LocoActorState* state = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  const float gaitPhase = state ? state->gaitPhase : 0.0f;
  auto search = [&](std::uint32_t f, float speed) -> const MOVERT::CannedSequence* {
    if (c & 0x30) return DRIBBLE_findBestKeyedMove(f, speed, offset, leftFoot, 0, 0);
    return DRIBBLE_findKeyedMove(f, speed, offset, gaitPhase, 0);
  };

  // The keyed moves of the shot class.
  bool lastFound = false;
  const ShootingSys& shooting = ShootingSys::Get(DRIBBLE_players()->Side(p));
  for (const VolleyRow& row : kVolleyRows) {
    if (row.key != key) continue;
    for (int i = 0; i < 4 && row.flags[i]; ++i) {
      const std::uint32_t f = row.flags[i];
      const MOVERT::CannedSequence* found = search(f, v);
      lastFound = found != nullptr;
      if (!found) continue;
      list->addSequence(found, -1, i == 0);
      if (v == 6) list->addSequence(search(f, 3), -1, false);
      const bool goOn = (f & 0x80) || ((f & 0x100) && trap_isTrapping(p)) ||
                        (!(f & 0x100) && shooting.IsLowPowerShot());
      if (!goOn) break;
    }
    break;
  }

  // Near the goalkeeper the close step.
  bool close = false;
  if (!(key & 0x02)) {
    const Player* keeper = Goalkeeper(1 - DRIBBLE_players()->Side(p));
    if (keeper && ActorOf(keeper)) {
      const BALL_STATE_DEF& ball = BALL_state();
      const float toKeeper = MATH_distanceXZ(ball.position, Pos(keeper));
      const float toTarget = MATH_distanceXZ(ball.position, req.target);
      if ((toKeeper < toTarget ? toKeeper : toTarget) < kKeeperNear) close = KeeperClose(p, keeper);
    }
  }
  if (close) {
    if (list->addSequence(DRIBBLE_findKeyedMove(0x118, v, offset, static_cast<float>(leftFoot), 0), -1, false)) return;
  } else if (lastFound) {
    return;
  }

  // The first touch's fallback.
  if (info->touchCount != 0) return;
  float turned = offset;
  if (SIM_abs(offset) >= 0.31388889f && SIM_abs(offset) <= 0.43888889f) turned = offset < 0 ? -0.25f : 0.25f;
  if (close) {
    solution->angleOffset = turned;
    list->addSequence(DRIBBLE_findKeyedMove(0x118, v, turned, static_cast<float>(leftFoot), 0), -1, false);
    return;
  }
  const BALL_STATE_DEF& ball = BALL_state();
  const float toBall = MATH_distanceXZ(Pos(p), ball.position);
  if (toBall >= 192) return;
  if (ball.groundSpeed < 10) return;
  COORD3 later = ball.position;
  if (BALL_forecastGetPosition(kLookAhead, false, &later, nullptr) == 0) return;
  if (toBall >= MATH_distanceXZ(Ahead(p, kLookAhead), later)) return;
  solution->angleOffset = offset;
  if (list->addSequence(DRIBBLE_findKeyedMove(0x1118, v, offset, static_cast<float>(leftFoot), 0), -1, false)) return;
  if (list->addSequence(DRIBBLE_findKeyedMove(0x1118, v, turned, static_cast<float>(leftFoot), 0), -1, false))
    solution->angleOffset = turned;
}
