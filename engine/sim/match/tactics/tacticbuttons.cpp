// The users' tactic buttons.
#include "engine/sim/match/tactics/tacticbuttons.h"

#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// Turns new pad presses into changes of a side's tactic slots, mentality and preset, and announces
// each change with an event and an indicator. TACTICS_checkAllControllers hands the controller
// records to TACTICS_checkController, which picks the toggle or cycle for each pressed input. The
// indicator table doubles as state here: mentality and preset change only while their own
// indicator still shows. The quick tactics sit in one table per side, filled on first use or by a
// reset.
constexpr std::int32_t kControllerRecords = 25;
constexpr std::int32_t kMentalities = 3;
// The side is added to these base types, so presets use 15 and 16 and quick tactics 17 and 18,
// clear of mentality's 13 and 14.
constexpr std::int32_t kPresetIndicator = 15, kQuickIndicator = 17;

QuickTactic g_quick[2][kQuickTactics];
bool g_quickReady = false;

// The defaults: the first seven toggle their own slot to the value 1 (the
// slot-4 tactic has a second strength, 2, on the eighth).
void FillDefaults() {
  for (auto& side : g_quick) {
    for (std::int32_t i = 0; i < 7; ++i) side[i] = QuickTactic{i, 1};
    side[7] = QuickTactic{4, 2};
  }
  g_quickReady = true;
}

bool IndicatorShowing(std::int32_t type) {
  const IndicatorTable& t = INDICATOR_table();
  for (int i = 0; i < t.count; ++i) {
    const Indicator& e = t.entries[i];
    if (e.remaining > 0 && !e.hidden && e.type == type) return true;
  }
  return false;
}

// Compares with zero, not with the old value: a control that flips from -1 to 1 between two ticks
// is still the same press.
bool NewPress(const PadState* s, std::int32_t input) {
  return s->commands[input] != 0 && s->previousCommands[input] == 0;
}

std::int32_t SideOf(const Player* p) { return p->Side() & 1; }

void CycleMentality(const Player* p) {
  const std::int32_t side = SideOf(p);
  TEAM_DATA_T& team = TEAM_getData(side);
  const std::int32_t old = team.teamMentality;
  // Must be asked before INDICATOR_set below, which opens the window; the other way round the
  // first press would already change the value.
  if (IndicatorShowing(kMentalityIndicator + side)) {
    // The inner remainder plus 3 keeps a negative old value in range: 2 gives 6 % 3 = 0, and -1
    // gives 3 % 3 = 0.
    team.teamMentality = ((old % kMentalities) + kMentalities + 1) % kMentalities;
    const TacticMentalityEvent e{side, old, team.teamMentality};
    EVENTBUS_send(191, &e, sizeof e);
  }
  INDICATOR_set(p, kMentalityIndicator + side, kTacticIndicatorTicks, float(side), float(team.teamMentality), 0, 0);
}

void CyclePreset(const Player* p) {
  const std::int32_t side = SideOf(p);
  TeamTacticSets* sets = FORMATION_getTeamSets();
  const std::int32_t old = TACTICS_getActivePreset(side);
  if (sets && IndicatorShowing(kPresetIndicator + side)) {
    sets->SelectNextSet(side);
    const std::int32_t now = TACTICS_getActivePreset(side);
    // The side's formation follows its preset's entry in the table.
    if (now > 0) {
      // Each side has four entries after the base ones: side 0's preset 1 is baseCount + 1, side
      // 1's preset 2 is baseCount + 6.
      if (const FormationTable* table = FORMATION_getTable())
        TEAM_getData(side).formationId = table->baseCount + 1 + side * 4 + (now - 1);
    }
    const TacticPresetEvent e{side, old, now};
    EVENTBUS_send(192, &e, sizeof e);
  }
  INDICATOR_set(p, kPresetIndicator + side, kTacticIndicatorTicks, float(side), float(TACTICS_getActivePreset(side)), 0,
                0);
}

}  // namespace

// Clamps the index (-1 reads entry 0, 9 reads entry 7) and returns the live entry, so a write
// through it lasts until the next reset.
QuickTactic& TACTICS_quickTactic(std::int32_t side, std::int32_t index) {
  if (!g_quickReady) FillDefaults();
  const std::int32_t i = index < 0 ? 0 : (index >= kQuickTactics ? kQuickTactics - 1 : index);
  return g_quick[side & 1][i];
}

void TACTICS_resetQuickTactics() { FillDefaults(); }

std::int32_t TACTICS_getActivePreset(std::int32_t side) {
  const TeamTacticSets* sets = FORMATION_getTeamSets();
  return sets ? sets->GetActiveSetNumber(side) : -1;
}

void TACTICS_toggleQuickTactic(std::int32_t index, std::int32_t side) {
  // Rejected here because TACTICS_quickTactic would clamp a bad index and toggle a neighbour.
  if (index < 0 || index >= kQuickTactics) return;
  side &= 1;
  const QuickTactic& q = TACTICS_quickTactic(side, index);
  if (q.slot < 0 || q.slot >= 7) return;
  std::int32_t& slot = TEAM_getData(side).tactics[q.slot];
  // A slot holding another tactic's value is overwritten, not cleared: with the defaults, tactic 7
  // turns slot 4 from 1 to 2, and only its next press gives 0.
  slot = slot == q.value ? 0 : q.value;
  QuickTacticEvent e{side, index >= 4 ? 1 : 0, {0, 0, 0, 0}};
  const std::int32_t first = index >= 4 ? 4 : 0;
  // The whole group is read again because tactics can share a slot.
  for (std::int32_t k = 0; k < 4; ++k) {
    const QuickTactic& g = TACTICS_quickTactic(side, first + k);
    e.on[k] = g.slot >= 0 && g.slot < 7 && TEAM_getData(side).tactics[g.slot] == g.value ? 1 : 0;
  }
  EVENTBUS_send(190, &e, sizeof e);
  // The indicator shows over the side's user, or over nobody.
  const Player* shown = nullptr;
  for (std::int32_t c = 0; c < kControllerRecords && !shown; ++c) {
    const ControllerSlot& s = CONTROL_slot(c);
    if (s.player && SideOf(s.player) == side) shown = s.player;
  }
  INDICATOR_set(shown, kQuickIndicator + side, kTacticIndicatorTicks, float(side), float(e.secondGroup), 0, 0);
}

void TACTICS_checkController(ControllerSlot* controller) {
  const Player* p = controller ? controller->player : nullptr;
  const PadState* s = PAD_state(controller);
  if (!p || !s) return;
  // Read as held, not as a new press, so one hold serves several toggles.
  const bool modifier = s->commands[TACTIC_INPUT_MODIFIER] != 0;
  const std::int32_t side = SideOf(p);
  // Which quick tactic each direction of the two controls toggles, by
  // whether the modifier is held.
  if (NewPress(s, TACTIC_INPUT_GROUP_A)) {
    const bool up = s->commands[TACTIC_INPUT_GROUP_A] > 0;
    TACTICS_toggleQuickTactic(modifier ? (up ? 7 : 6) : (up ? 3 : 2), side);
  }
  if (NewPress(s, TACTIC_INPUT_GROUP_B)) {
    const bool up = s->commands[TACTIC_INPUT_GROUP_B] > 0;
    TACTICS_toggleQuickTactic(modifier ? (up ? 4 : 5) : (up ? 0 : 1), side);
  }
  if (NewPress(s, TACTIC_INPUT_MENTALITY)) CycleMentality(p);
  if (NewPress(s, TACTIC_INPUT_PRESET)) CyclePreset(p);
}

// Run it once per pad update: a second pass over the same commands would toggle a quick tactic
// straight back.
void TACTICS_checkAllControllers() {
  for (std::int32_t i = 0; i < kControllerRecords; ++i) TACTICS_checkController(&CONTROL_slot(i));
}
