// The kick power gauge of each team and the pass power beside it.
#include "engine/sim/ai/kickgauge.h"

#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"

namespace {

// Keeps a power gauge and a charge state for each of the two teams, written by the simulation and
// read by the HUD at its own pace. A charge passes through GAUGE_set, then GAUGE_recordRelease,
// then GAUGE_finish; the release must be recorded before the finish, which may zero the value. The
// HUD reads a separate display copy, and two flags hold back its clearing until the last value has
// been read. Calls that take a player look up his side first, and a null player finds no record.
PowerGauge g_gauges[2];
ChargeState g_charges[2];

std::int32_t TeamOf(const Player* p) { return p ? AI_players()->Side(p) : -1; }
PowerGauge* GaugeOf(const Player* p) { return GAUGE_record(TeamOf(p)); }

// With displayTaken at 1 nothing waits for the HUD, so a finish without a set before it clears at
// once instead of leaving a clear pending.
void ResetGauge(PowerGauge& g) {
  g = PowerGauge{};
  g.displayTaken = 1;
}

}  // namespace

PowerGauge* GAUGE_record(std::int32_t team) { return team == 0 || team == 1 ? &g_gauges[team] : nullptr; }

void GAUGE_resetAll() {
  for (PowerGauge& g : g_gauges) ResetGauge(g);
}

void GAUGE_set(std::int32_t team, float v) {
  PowerGauge* g = GAUGE_record(team);
  if (!g) return;
  g->shown = 1;
  g->displayTaken = 0;
  g->value = v;
  g->displayValue = v;
}

float GAUGE_get(std::int32_t team) {
  const PowerGauge* g = GAUGE_record(team);
  return g ? g->value : 0.0f;
}

void GAUGE_finish(std::int32_t team, bool keepShown) {
  PowerGauge* g = GAUGE_record(team);
  if (!g) return;
  if (keepShown) {
    g->shown = 1;
    return;
  }
  g->value = 0;
  g->shown = 0;
  if (g->displayTaken) g->displayValue = 0;
  else g->clearPending = 1;
}

float GAUGE_takeForDisplay(std::int32_t team, Player** kicker) {
  PowerGauge* g = GAUGE_record(team);
  if (!g) {
    if (kicker) *kicker = nullptr;
    return 0.0f;
  }
  if (kicker) *kicker = g->kicker;
  // The value is copied before the pending clear, so the read that carries out the clear still
  // returns the last charge.
  const float v = g->displayValue;
  g->displayTaken = 1;
  if (g->clearPending) {
    g->clearPending = 0;
    g->displayValue = 0;
  }
  return v;
}

void GAUGE_recordRelease(Player* p) {
  PowerGauge* g = GaugeOf(p);
  // At a kick-off the record of the previous release stays as it was.
  if (!g || GAME_playKind() == PLAY_KICKOFF) return;
  g->kicker = p;
  g->releaseTick = MATCH_tick();
  g->valueAtRelease = g->value;
}

void GAUGE_setKickKind(std::int32_t team, std::int32_t kind) {
  if (PowerGauge* g = GAUGE_record(team)) g->kickKind = kind;
}

std::int32_t GAUGE_getKickKind(std::int32_t team) {
  const PowerGauge* g = GAUGE_record(team);
  return g ? g->kickKind : 0;
}

// The kinds 1, 2 and 4 are separate bits, which lets KICKGAUGE_modeBits hand them out unchanged.
std::int32_t GAUGE_kickKindOfButton(std::int32_t id) {
  switch (id) {
    case 1: return 1;
    case 2:
    case 5: return 2;
    case 3: return 4;
    default: return 0;
  }
}

void GAUGE_setFillTime(const Player* p, std::int32_t t) {
  // 65536 is a full gauge in 16.16. A time of 19 gives 3449, and 19 such steps make 65531, just
  // short of full because the division truncates.
  if (PowerGauge* g = GaugeOf(p)) g->fillRate = t > 0 ? 65536 / t : 65536;
}

std::int32_t GAUGE_getFillRate(const Player* p) {
  const PowerGauge* g = GaugeOf(p);
  return g ? g->fillRate : 0;
}

void GAUGE_clearFillRate(const Player* p) {
  if (PowerGauge* g = GaugeOf(p)) g->fillRate = 0;
}

ChargeState* CHARGE_state(std::int32_t team) { return team == 0 || team == 1 ? &g_charges[team] : nullptr; }

void CHARGE_resetStates() {
  for (ChargeState& c : g_charges) c = ChargeState{};
}

float CHARGE_getPassPower(const Player* p) {
  const ChargeState* c = CHARGE_state(TeamOf(p));
  return c ? c->passPower : 0.0f;
}

void CHARGE_setPassPower(const Player* p, float v) {
  if (ChargeState* c = CHARGE_state(TeamOf(p))) c->passPower = v;
}

void CHARGE_powerFromTicks(const Player* p, std::int32_t total, std::int32_t ticks, std::int32_t id, float* power,
                           float* depth) {
  if (power) *power = AIPAD_powerFromTicks(p, ticks, id);
  if (!depth) return;
  if (ticks == 0) {
    *depth = 0.5f;
    return;
  }
  // The integer division comes first and drops the fraction: 1001 over 4 ticks counts as 250, a
  // depth of about 0.98.
  const float d = float(total / ticks) / 255.0f;
  *depth = d < 0 ? 0 : d > 1 ? 1 : d;
}

// The match loop's view: the gauge reset per team at the match start, the
// HUD read and the kick kind as the bar's mode bits.
void KICKGAUGE_reset(std::int32_t team) {
  // Unlike GAUGE_resetAll, this clears the team's charge state as well.
  if (PowerGauge* g = GAUGE_record(team)) ResetGauge(*g);
  if (ChargeState* c = CHARGE_state(team)) *c = ChargeState{};
}

// Reading has an effect: it marks the value as taken and carries out a pending clear, so a second
// read after a finish gives 0.
float KICKGAUGE_read(std::int32_t team) { return GAUGE_takeForDisplay(team, nullptr); }

std::uint32_t KICKGAUGE_modeBits(std::int32_t team) { return std::uint32_t(GAUGE_getKickKind(team)); }
