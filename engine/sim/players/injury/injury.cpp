// Injuries: whether a challenge winds or injures the victim, applying and
// undoing it, and the report that puts the injury on the match's list.
#include "engine/sim/players/injury/injury.h"

#include <cstddef>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr const char* kEvaluateTag = SSRAND_TAG(INJURY_evaluate);
// The condition update's events for a winding and its recovery.
constexpr std::int32_t kConditionWinded = 7, kConditionRecovered = 8;
// The pad shakes for an injury in open play.
constexpr std::int32_t kInjuryVibration = 5, kInjuryVibrationTicks = 25;
constexpr std::ptrdiff_t kPool = 22;

struct InjuryState {
  std::int32_t type = INJURY_NONE;
  std::int32_t kind = 0;
  std::int32_t severity = 0;
};

InjuryState g_state[kPool];
InjuryState g_spare;
std::int32_t g_injuredCount[2] = {0, 0};

InjuryState& State(const Player* p) {
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  return n >= 0 && n < kPool ? g_state[n] : g_spare;
}

std::int32_t InjuriesOption() { return SETTINGS_getInt("OPTIONS/INJURIES"); }
bool InjuriesOff() { return InjuriesOption() == 0 || GAME_flow().practiceMode > 10; }

// The team AI reads the mark as the player's claim on the ball: an injury
// and its recovery both drop it.
void ClearPossessionMark(const Player* p) {
  if (DribblePlayers* w = DRIBBLE_players())
    if (DribblePlayerFields* f = w->Fields(p)) f->possessionMark = 0;
}

struct InjuryEvent {
  const Player* player;
};

}  // namespace

void INJURY_reset() {
  for (InjuryState& s : g_state) s = InjuryState{};
  g_spare = InjuryState{};
  g_injuredCount[0] = g_injuredCount[1] = 0;
}

INJURY_TYPE INJURY_evaluate(const Player*, const Player* victim, bool* serious, std::int32_t* severity) {
  if (!victim || victim->slot == 0 || State(victim).type == INJURY_INJURED) return INJURY_NONE;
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

std::int32_t INJURY_apply(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity,
                          std::int32_t report, bool force) {
  if (!p) return 0;
  InjuryState& f = State(p);
  if (InjuriesOff() || f.type == INJURY_INJURED) return InjuriesOption();
  const std::int32_t side = p->Side() & 1;
  if (g_injuredCount[side] >= kInjuriesPerSide && !force) return 0;
  f.type = type;
  if (type == INJURY_WINDED) {
    // The condition's winding step: the ceiling drops, half the stamina
    // goes, and the fatigue is written back to his data entry.
    p->UpdateStamina(kConditionWinded);
    return 0;
  }
  if (type != INJURY_INJURED) return 0;
  ++g_injuredCount[side];
  p->hampered = 1;
  p->ApplyMovementSetup();
  if (GAME_flow().gameState == GS_IN_PLAY && p->controller)
    PAD_vibrate(p->controller, kInjuryVibration, 0, kInjuryVibrationTicks);
  ClearPossessionMark(p);
  f.kind = kind;
  f.severity = severity;
  if (PLAYER_DATA_T* d = p->Data()) {
    d->injuryFlag = 1;
    d->injuryValue = severity;
  }
  const InjuryEvent e{p};
  EVENTBUS_send(14, &e, sizeof e);
  // The report puts him on the injury list, which the managers' substitution
  // checks, the momentum and the items read.
  STATS_recordInjury(p, severity, report);
  return 0;
}

void PLAYER_InflictInjury(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity) {
  INJURY_apply(type, p, kind, severity, 1, false);
}

std::int32_t INJURY_applyTimed(std::int32_t type, Player* p, std::int32_t kind, std::int32_t severity) {
  return INJURY_apply(type, p, kind, severity, GAME_flow().gameSecond, false);
}

void INJURY_recover(Player* p) {
  if (!p || InjuriesOff()) return;
  InjuryState& f = State(p);
  if (f.type == INJURY_WINDED) {
    // The ceiling is taken again from the condition his data entry holds.
    p->UpdateStamina(kConditionRecovered);
  } else if (f.type == INJURY_INJURED) {
    const std::int32_t side = p->Side() & 1;
    if (g_injuredCount[side] > 0) --g_injuredCount[side];
    p->hampered = 0;
    p->ApplyMovementSetup();
    ClearPossessionMark(p);
    f.kind = f.severity = 0;
    if (PLAYER_DATA_T* d = p->Data()) {
      d->injuryFlag = 0;
      d->injuryValue = 0;
    }
  } else {
    return;
  }
  f.type = INJURY_NONE;
}

std::int32_t INJURY_typeOf(const Player* p) { return p ? State(p).type : 0; }
std::int32_t INJURY_kindOf(const Player* p) { return p ? State(p).kind : 0; }
std::int32_t INJURY_sideCount(std::int32_t side) { return g_injuredCount[side & 1]; }
