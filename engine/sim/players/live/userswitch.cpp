// The user's manual switch in open play: the team AI's choice of the team
// mate who takes the controller (the side's first player to a loose ball,
// else the outfielder of lowest polar cost around the ball that this
// controller did not leave just now), the hand-over and the old player's
// task.
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/userswitch.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

constexpr std::int32_t kTaskKeepOnSwitch = 23, kTaskFirstTouch = 27, kTaskAfterTouch = 31, kTaskPositionOnSwitch = 5;
constexpr float kKeepTaskNearBall = 288;

std::int32_t SwitchSlotIndex(const ControllerSlot* c) {
  for (int i = 0; i < kSwitchControllers && i < kControllerSlots; ++i)
    if (&CONTROL_slot(i) == c) return i;
  return -1;
}

std::int32_t SwitchPlayerSlot(const Player* p) { return p && p->team ? (p->team->index & 1) * 11 + p->index % 11 : -1; }

struct SwitchFilter {
  std::int32_t controller;
  std::int32_t now;
};
bool SwitchTakes(const Player* p, void* data) {
  const auto* f = static_cast<const SwitchFilter*>(data);
  if (p->controller) return false;
  const std::int32_t s = SwitchPlayerSlot(p);
  return s < 0 || f->controller < 0 || f->now - SWITCH_leftTick(s, f->controller) >= kSwitchLeftLock;
}

}  // namespace

bool AI_chooseSwitchTarget(Player* c, std::int32_t, float) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (!c || !c->controller || !c->team || !ball.controller) return false;
  const std::int32_t now = SIM_now();
  const std::int32_t index = SwitchSlotIndex(c->controller);
  SwitchControllerRecord& record = SWITCH_controller(index < 0 ? 0 : index);
  const std::int32_t dt = now - record.lastManualTick;
  const std::int32_t cycle = SWITCH_nextCycleIndex(record.cycleIndex, dt);
  if (!SWITCH_locksAllow(false, dt, now - SWITCH_lastTick())) return false;
  Player* candidate = nullptr;
  Player* first = c->team->firstToBall;
  if (!ball.possessor && first && !first->controller) {
    candidate = first;
  } else if (const PolarOccupancyMap* map = AI_globalMap()) {
    SwitchFilter filter{index, now};
    candidate = const_cast<Player*>(SWITCH_lowestCost(*map, c->team->index, SwitchTakes, &filter));
  }
  if (!candidate || candidate == c) return false;
  float stick = 0;
  const bool active = PAD_getStickDirection(c->controller, &stick);
  if (PLAYERS_rememberedPlayer() == c) PLAYERS_rememberedPlayer() = candidate;
  const std::int32_t left = SwitchPlayerSlot(c);
  if (left >= 0 && index >= 0) SWITCH_noteLeft(left, index, now);
  if (PLAYER_switchUserControl(c, candidate, 1, 0, cycle) < 0) return false;
  SWITCH_stamp(now, active ? stick : 0);
  record.lastManualTick = now;
  record.cycleIndex = cycle;
  if (c->task == kTaskFirstTouch) PLAYER_setTask(c, kTaskAfterTouch, false, 0, 0, nullptr);
  else if (c->task != kTaskKeepOnSwitch && c->GetDistanceToBall() > kKeepTaskNearBall)
    PLAYER_setTask(c, kTaskPositionOnSwitch, false, 0, 0, nullptr);
  return true;
}
