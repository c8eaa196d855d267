// The display indicator table.
#include "engine/sim/match/setpieces/indicators.h"

#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

// Keeps one table of timed marks that posts fill, the tick counts down and readers walk.
// INDICATOR_add and INDICATOR_set turn the player into a list slot and put new entries in through
// INDICATOR_write, which raises the count that bounds the tick, the queries and the walk. The
// remaining ticks double as the in-use flag, so a cancelled or expired entry leaves a gap for
// later posts. A reader calls INDICATOR_rewind, then INDICATOR_next until it returns null.
IndicatorTable g_table;

// The slot a post belongs to: -1 without a player; false when the player
// has no slot.
bool PostSlot(const Player* p, std::int32_t* slot) {
  *slot = p ? INDICATOR_getPlayerSlot(p) : -1;
  // Slot -1 passes only for a null player, whose mark belongs to nobody; a real player whose
  // lookup gives -1 is refused.
  return !p || *slot >= 0;
}

void Fill(Indicator& e, std::int32_t slot, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d) {
  e.slot = std::int8_t(slot);
  e.type = type;
  e.remaining = e.duration = std::int16_t(ticks);
  e.values[0] = a, e.values[1] = b, e.values[2] = c, e.values[3] = d;
}

}  // namespace

IndicatorTable& INDICATOR_table() { return g_table; }

std::int32_t INDICATOR_getPlayerSlot(const Player* p) {
  if (!p) return -1;
  const std::int32_t team = PLAYER_team(p);
  if (GameHookPlayerSlot lookup = GAME_playerSlotHook()) return lookup(team, p->id);
  return INDICATOR_listSlotOfKey(team, p->id);
}

std::int32_t INDICATOR_listSlotOfKey(std::int32_t team, std::int32_t key) {
  if (team != 0 && team != 1) return -1;
  TEAM_DEF_T& t = TEAM_getRecord(team);
  // Empty places are skipped. Place 4 of team 1 gives 1 * 11 + 4 = 15.
  for (int i = 0; i < 11; ++i)
    if (t.players[i] && t.players[i]->id == key) return team * 11 + i;
  return -1;
}

bool INDICATOR_write(std::int32_t index, std::int32_t slot, std::int32_t type, std::int32_t ticks, float a, float b,
                     float c, float d) {
  if (index < 0 || index >= kIndicatorCount) return false;
  Fill(g_table.entries[index], slot, type, ticks, a, b, c, d);
  if (index >= g_table.count) g_table.count = index + 1;
  return true;
}

bool INDICATOR_add(const Player* p, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d) {
  std::int32_t slot;
  if (!PostSlot(p, &slot)) return false;
  // Scans past count too: unwritten entries are zero from static storage, hence free.
  for (int i = 0; i < kIndicatorCount; ++i)
    if (g_table.entries[i].remaining == 0) return INDICATOR_write(i, slot, type, ticks, a, b, c, d);
  return false;
}

bool INDICATOR_set(const Player* p, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d) {
  std::int32_t slot;
  if (!PostSlot(p, &slot)) return false;
  std::int32_t freeIndex = -1;
  // Walking down leaves freeIndex at the lowest gap once no entry has matched.
  for (int i = g_table.count - 1; i >= 0; --i) {
    Indicator& e = g_table.entries[i];
    if (e.remaining == 0) {
      freeIndex = i;
      continue;
    }
    if (e.type != type) continue;
    // A shorter post does not cut a longer one: with 120 ticks left, a post of 120 refreshes the
    // entry, while one of 100 goes on to an entry of its own, unless the type is 0 or 1.
    if (e.slot == slot && ticks >= e.remaining) {
      e.remaining = e.duration = std::int16_t(ticks);
      e.values[0] = a, e.values[1] = b, e.values[2] = c, e.values[3] = d;
      return true;
    }
    // The per-player bars never have more than one entry.
    if (type == 0 || type == 1) {
      // Reached for another slot or for fewer ticks than remain: the newest post wins.
      Fill(e, slot, type, ticks, a, b, c, d);
      return true;
    }
  }
  // Without a gap the entry goes at count; at 70 INDICATOR_write refuses it.
  return INDICATOR_write(freeIndex >= 0 ? freeIndex : g_table.count, slot, type, ticks, a, b, c, d);
}

bool INDICATOR_cancel(const Player* p, std::int32_t type) {
  std::int32_t slot;
  if (!PostSlot(p, &slot)) return false;
  for (int i = 0; i < g_table.count; ++i) {
    Indicator& e = g_table.entries[i];
    if (e.remaining > 0 && e.type == type && e.slot == slot) {
      e.remaining = 0;
      return true;
    }
  }
  return false;
}

bool INDICATOR_isShowing(std::int32_t slot, std::int32_t type) {
  for (int i = 0; i < g_table.count; ++i) {
    const Indicator& e = g_table.entries[i];
    if (e.remaining > 0 && !e.hidden && e.type == type && e.slot == slot) return true;
  }
  return false;
}

void INDICATOR_tick() {
  for (int i = 0; i < g_table.count; ++i) {
    Indicator& e = g_table.entries[i];
    if (e.remaining <= 0) continue;
    --e.remaining;
    // A hide lasts only until the next tick.
    e.hidden = 0;
  }
}

void INDICATOR_rewind() { g_table.cursor = 0; }

Indicator* INDICATOR_next() {
  while (g_table.cursor < g_table.count) {
    // The cursor sits in the shared table, so two walks cannot be interleaved.
    Indicator& e = g_table.entries[g_table.cursor++];
    if (e.remaining > 0 && !e.hidden) return &e;
  }
  return nullptr;
}

void INDICATOR_hide(Indicator* entry) {
  if (entry) entry->hidden = 1;
}

void GAUGE_resetDisplay() {
  for (int t = 0; t < 2; ++t) {
    KickPowerBar& bar = GAME_kickPowerBar(t);
    const TEAM_DEF_T& record = TEAM_getRecord(t);
    // Clears the whole bar, so the two fields below must be set after it; they come from the team
    // record, not from the old bar.
    bar = KickPowerBar{};
    bar.end = record.end;
    bar.teamHasUsers = record.humanControllers > 0;
  }
}

void INDICATOR_resetForRestart() {
  for (Indicator& e : g_table.entries) e.remaining = 0;
  g_table.cursor = g_table.count = 0;
  GAUGE_resetDisplay();
  // A new restart shows no aim line of the last set piece.
  DIRECTFK_aim() = SetPieceAim{};
}

// The match loop's entries.
void INDICATOR_step() { INDICATOR_tick(); }
std::int32_t INDICATOR_displayId(const Player* p) { return INDICATOR_getPlayerSlot(p); }
