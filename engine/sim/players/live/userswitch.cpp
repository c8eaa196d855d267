// The user's switch in open play: the team AI's choice of the team mate
// who takes the controller (the side's first player to a loose ball, else
// the outfielder of lowest polar cost around the ball that this controller
// did not leave just now), by the button or, for a defending side, every
// tick by the user's auto-switch level when the controlled player stands
// badly and a mate clearly better; the hand-over and the old player's task.
#include "engine/sim/ai/finalthird.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/userswitch.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

constexpr std::int32_t kTaskKeepOnSwitch = 23, kTaskFirstTouch = 27, kTaskAfterTouch = 31, kTaskPositionOnSwitch = 5;
constexpr float kKeepTaskNearBall = 288;
// The automatic switch: never this near the ball (192 when both are in the
// box the ball controller attacks), never away from a claim on the next
// touch more than 20 ticks ahead for a mate this far from the ball, and not
// within 60 ticks of an automatic hand-over by the button.
constexpr float kAutoNearBall = 128, kAutoNearBallInBox = 192, kAutoClaimFar = 384;
constexpr std::int32_t kAutoClaimAhead = 20, kManualAfterAuto = 60;
constexpr std::int32_t kPadHoldNoSwitch = 10, kPadHoldNoAutoSwitch = 9;
constexpr std::int32_t kTaskDribble = 26;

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

std::int32_t SwitchAttackedEnd(const TEAM_DEF_T* t) { return t && t->end == 1 ? 0 : 1; }

// The automatic switch's own refusals, after the candidate is known.
bool SwitchAutoAllows(const Player* c, const Player* candidate, bool candidateFirstToBall, float x) {
  const BALL_STATE_DEF& ball = BALL_state();
  const PolarOccupancyMap* map = AI_globalMap();
  if (!map || candidateFirstToBall || !c->team) return false;
  if (c->team->humanControllers > 1) return false;
  if (c->task == kTaskDribble || c->task == kTaskFirstTouch) return false;
  if (c->controller && PAD_getControl(c->controller, kPadHoldNoAutoSwitch)) return false;
  std::int32_t claimTick = 0;
  if (BALL_getNextTouch(nullptr, &claimTick, nullptr, false) && claimTick - SIM_now() > kAutoClaimAhead &&
      MATH_distanceXZ(candidate->Position(), ball.position) > kAutoClaimFar)
    return false;
  const PolarOccupancyMap::Record* mine = map->GetPlayerRecord(c);
  const PolarOccupancyMap::Record* theirs = map->GetPlayerRecord(candidate);
  if (!mine || !theirs) return false;
  const Player* C = ball.controller;
  const bool carried =
      C && C->team && (ball.possessor == C || C->task == kTaskDribble) && SIM_now() - ball.possessionTick >= 1;
  const FinalThirdZones* zones = carried ? AI_finalThirdZones(C->team->index) : nullptr;
  const bool wide = zones && zones->IsInWideCrossZone(&map->centre);
  return SWITCH_autoPrefers(*mine, *theirs, SWITCH_polarCost(*map, c), SWITCH_polarCost(*map, candidate), x, carried,
                            wide);
}

}  // namespace

bool AI_chooseSwitchTarget(Player* c, std::int32_t automaticFlag, float x) {
  const bool automatic = automaticFlag != 0;
  const BALL_STATE_DEF& ball = BALL_state();
  if (!c || !c->controller || !c->team || !ball.controller) return false;
  if (automatic) {
    const float d = MATH_distanceXZ(c->Position(), ball.position);
    if (d < kAutoNearBall) return false;
    const std::int32_t end = SwitchAttackedEnd(ball.controller->team);
    const COORD3 at = c->Position();
    if (d < kAutoNearBallInBox && PITCH_isInPenaltyAreaOfEnd(end, &ball.position, 0) &&
        PITCH_isInPenaltyAreaOfEnd(end, &at, 0))
      return false;
  }
  const std::int32_t now = SIM_now();
  const std::int32_t index = SwitchSlotIndex(c->controller);
  SwitchControllerRecord& record = SWITCH_controller(index < 0 ? 0 : index);
  const std::int32_t dt = now - record.lastManualTick;
  const std::int32_t cycle = automatic ? 3 : SWITCH_nextCycleIndex(record.cycleIndex, dt);
  if (!SWITCH_locksAllow(automatic, dt, now - SWITCH_lastTick())) return false;
  Player* candidate = nullptr;
  Player* first = c->team->firstToBall;
  bool firstToBall = false;
  if (!ball.possessor && first && !first->controller) {
    candidate = first;
    firstToBall = true;
  } else if (const PolarOccupancyMap* map = AI_globalMap()) {
    SwitchFilter filter{index, now};
    candidate = const_cast<Player*>(SWITCH_lowestCost(*map, c->team->index, automatic ? nullptr : SwitchTakes, &filter));
  }
  if (!candidate || candidate == c) return false;
  // The first player to a loose ball costs the most there is: the
  // automatic switch never prefers him.
  if (automatic && !SwitchAutoAllows(c, candidate, firstToBall, x)) return false;
  if (!automatic && c->switchReason == 1 && now - c->controlSwitchTick < kManualAfterAuto) return false;
  float stick = 0;
  const bool active = PAD_getStickDirection(c->controller, &stick);
  if (PLAYERS_rememberedPlayer() == c) PLAYERS_rememberedPlayer() = candidate;
  const std::int32_t left = SwitchPlayerSlot(c);
  if (left >= 0 && index >= 0) SWITCH_noteLeft(left, index, now);
  if (PLAYER_switchUserControl(c, candidate, 1, automatic ? 1 : 0, automatic ? -1 : cycle) < 0) return false;
  SWITCH_stamp(now, active ? stick : 0);
  if (!automatic) {
    record.lastManualTick = now;
    record.cycleIndex = cycle;
  }
  if (c->task == kTaskFirstTouch) PLAYER_setTask(c, kTaskAfterTouch, false, 0, 0, nullptr);
  else if (c->task != kTaskKeepOnSwitch && c->GetDistanceToBall() > kKeepTaskNearBall)
    PLAYER_setTask(c, kTaskPositionOnSwitch, false, 0, 0, nullptr);
  return true;
}

void AI_autoSwitchTick() {
  if (FREEKICK_isCurrentKick()) return;
  const Player* C = BALL_state().controller;
  if (!C || !C->team) return;
  const TEAM_DEF_T& t = TEAM_getRecord(1 - (C->team->index & 1));
  Player* p = nullptr;
  for (int i = 0; i < t.playerCount && i < 11 && !p; ++i)
    if (t.players[i] && t.players[i]->controller) p = t.players[i];
  if (!p || PAD_getControl(p->controller, kPadHoldNoSwitch)) return;
  const PadState* pad = PAD_state(p->controller);
  const float x = (pad ? pad->autoSwitchLevel : 1.0f) - 0.1f;
  if (x > 0.1f) AI_chooseSwitchTarget(p, 1, x);
}
