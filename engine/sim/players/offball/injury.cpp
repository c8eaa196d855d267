// Injuries: whether a challenge winds or injures the victim, applying and
// undoing it, and the injured tasks (6 and 7) in which the player stands
// out his countdown before he returns to play.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

using namespace offball;

namespace {

constexpr const char* kEvaluateTag = SSRAND_TAG(INJURY_evaluate);
// A winding lowers the stamina ceiling by this much (not below the floor).
constexpr float kWindedCapDrop = 0.1f;
constexpr float kStaminaCapFloor = 0.1f;
// The pad shakes for an injury in open play.
constexpr std::int32_t kInjuryVibration = 5, kInjuryVibrationTicks = 25;

std::int32_t g_injuredCount[2] = {0, 0};

std::int32_t InjuriesOption() { return SETTINGS_getInt("OPTIONS/INJURIES"); }
bool InjuriesOff() { return InjuriesOption() == 0 || GAME_flow().practiceMode > 10; }

struct InjuryEvent {
  const Player* player;
};

}  // namespace

namespace offball {

bool BackToPositioning() {
  const std::int32_t s = GAME_flow().gameState;
  return s < 8 || s == GS_IN_PLAY;
}

void GiveUpBall(Player* p) {
  BALL_STATE_DEF& b = BALL_state();
  if (b.possessor == p) BALL_releasePossessor(p, false, true);
  if (b.controller == p) BALL_setController(nullptr);
  if (b.handHolder == p) b.handHolder = nullptr;
}

void InstallInjuryTasks() {
  g_injuredCount[0] = g_injuredCount[1] = 0;
  PLAYER_setTaskRoutines(kTaskInjured, PLAYERTASK_injured, nullptr);
  PLAYER_setTaskRoutines(kTaskInjuredTimed, PLAYERTASK_injured, nullptr);
}

}  // namespace offball

INJURY_TYPE INJURY_evaluate(const Player*, const Player* victim, bool* serious, std::int32_t* severity) {
  if (!victim || victim->slot == 0 || Fields(victim).injuryType == INJURY_INJURED) return INJURY_NONE;
  const std::uint32_t r1 = SSRand::Next(kEvaluateTag, 1) % 100u;
  if (std::int32_t(r1) >= SETTINGS_getInt("INJURY_PERCENTAGE")) return INJURY_NONE;
  const std::uint32_t r2 = SSRand::Next(kEvaluateTag, 2) % 100u;
  const std::uint32_t r3 = SSRand::Next(kEvaluateTag, 3) % 100u;
  const std::uint32_t r4 = SSRand::Next(kEvaluateTag, 4) % 100u;
  if (serious) *serious = r3 > 81;
  if (severity) *severity = r4 <= 4 ? 3 : (r4 <= 24 ? 2 : 1);
  // The victim's injury factor scales the chance that it is only a winding.
  const float factor = 1.0f;
  return factor * float(SETTINGS_getInt("INJURY_CHANCE_OF_WINDING")) > float(r2) ? INJURY_WINDED : INJURY_INJURED;
}

std::int32_t INJURY_apply(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity, std::int32_t,
                          bool force) {
  if (!p) return 0;
  OffBallFields& f = Fields(p);
  if (InjuriesOff() || f.injuryType == INJURY_INJURED) return InjuriesOption();
  const std::int32_t side = p->Side() & 1;
  if (g_injuredCount[side] >= kInjuriesPerSide && !force) return 0;
  f.injuryType = type;
  if (type == INJURY_WINDED) {
    f.savedStaminaCap = p->staminaCap;
    p->staminaCap = p->staminaCap - kWindedCapDrop < kStaminaCapFloor ? kStaminaCapFloor : p->staminaCap - kWindedCapDrop;
    if (p->stamina > p->staminaCap) p->stamina = p->staminaCap;
    return 0;
  }
  if (type != INJURY_INJURED) return 0;
  ++g_injuredCount[side];
  p->hampered = 1;
  p->ApplyMovementSetup();
  if (GAME_flow().gameState == GS_IN_PLAY && p->controller)
    PAD_vibrate(p->controller, kInjuryVibration, 0, kInjuryVibrationTicks);
  f.injuryKind = kind;
  f.injurySeverity = severity;
  if (PLAYER_DATA_T* d = p->Data()) {
    d->injuryFlag = 1;
    d->injuryValue = severity;
  }
  const InjuryEvent e{p};
  EVENTBUS_send(14, &e, sizeof e);
  // The substitution need is read by the managers from the entry's mark.
  return 0;
}

std::int32_t INJURY_applyTimed(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity) {
  return INJURY_apply(type, p, kind, severity, GAME_flow().gameSecond, false);
}

void INJURY_recover(Player* p) {
  if (!p || InjuriesOff()) return;
  OffBallFields& f = Fields(p);
  if (f.injuryType == INJURY_WINDED) {
    p->staminaCap = f.savedStaminaCap;
  } else if (f.injuryType == INJURY_INJURED) {
    const std::int32_t side = p->Side() & 1;
    if (g_injuredCount[side] > 0) --g_injuredCount[side];
    p->hampered = 0;
    p->ApplyMovementSetup();
    f.injuryKind = f.injurySeverity = 0;
    if (PLAYER_DATA_T* d = p->Data()) {
      d->injuryFlag = 0;
      d->injuryValue = 0;
    }
  } else {
    return;
  }
  f.injuryType = INJURY_NONE;
}

std::int32_t INJURY_typeOf(const Player* p) { return p ? Fields(p).injuryType : 0; }
std::int32_t INJURY_kindOf(const Player* p) { return p ? Fields(p).injuryKind : 0; }
std::int32_t INJURY_sideCount(std::int32_t side) { return g_injuredCount[side & 1]; }

std::int32_t PLAYERTASK_injured(Player* p) {
  if (!p) return 0;
  if (p->slot == 0) {
    if (BackToPositioning()) return PLAYER_setTask(p, kTaskKeeper, true, 0, 0, nullptr);
    PLAYER_setTask(p, kTaskOutOfPlay, false, 0, 0, nullptr);
    return 1;
  }
  const std::int32_t now = SIM_now();
  if (p->subState == 0) {
    p->taskCountdown = p->taskArg;
    GiveUpBall(p);
    p->subState = 1;
    p->taskTicks = 0;
    return 0;
  }
  if (p->subState != 1) return PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  AttackRunFields& run = ATTACK_fields(p);
  if (run.pendingRun && p->taskTicks > 14) {
    run.pendingRun = 0;
    ATTACK_startRun(p, run.pendingTarget, run.pendingKind, 100);
    if (p->task != kTaskInjured && p->task != kTaskInjuredTimed) return 1;
  }
  if (p->task == kTaskInjuredTimed && p->taskOther) {
    // The timed form carries its delay in the other-player word.
    const std::int32_t delay = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(p->taskOther));
    p->controlValue = p->taskStartTick + delay < now ? 100 : 0;
  }
  if (p->taskCountdown > 0) {
    --p->taskCountdown;
    if (p->actor) p->actor->SetTargetPosition(p->actor->RootPosition(), 1);
    return 0;
  }
  if (BackToPositioning()) {
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
  } else {
    PLAYER_setTask(p, kTaskOutOfPlay, false, 0, 0, nullptr);
  }
  return 1;
}
