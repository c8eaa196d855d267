#pragma once
// Display indicators: a fixed table of 70 short-lived typed marks (a
// player's list slot or none, ticks left, four free values) that the
// simulation posts and the HUD and render nodes read between ticks.
#include <cstdint>

struct Player;

constexpr std::int32_t kIndicatorCount = 70;

struct Indicator {
  std::int8_t slot;  // -1: no player
  std::uint8_t hidden;
  std::int16_t remaining;  // 0: free
  std::int16_t duration;
  std::int32_t type;
  float values[4];
};

struct IndicatorTable {
  Indicator entries[kIndicatorCount];
  std::int32_t count;  // highest used index + 1
  std::int32_t cursor;
};

IndicatorTable& INDICATOR_table();
// The player's list slot through the lookup the back end installs (the
// match loop's player-slot hook); without one, INDICATOR_listSlotOfKey. No
// player: -1.
std::int32_t INDICATOR_getPlayerSlot(const Player* p);
// The back end's lookup: team * 11 + the place of the player with that key
// among the team's 11 entries of the match's player list; -1 when none of
// them has the key (a player substituted off keeps no slot).
std::int32_t INDICATOR_listSlotOfKey(std::int32_t team, std::int32_t key);
bool INDICATOR_add(const Player* p, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d);
bool INDICATOR_cancel(const Player* p, std::int32_t type);
bool INDICATOR_isShowing(std::int32_t slot, std::int32_t type);
void INDICATOR_tick();
bool INDICATOR_write(std::int32_t index, std::int32_t slot, std::int32_t type, std::int32_t ticks, float a, float b,
                     float c, float d);
void INDICATOR_rewind();
Indicator* INDICATOR_next();
void INDICATOR_hide(Indicator* entry);
// Refreshes the entry of the type for the player's slot, or writes a new
// one; false when the player has no slot or the table is full.
bool INDICATOR_set(const Player* p, std::int32_t type, std::int32_t ticks, float a, float b, float c, float d);
// Every restart set-up: the table emptied, both teams' kick power bars
// cleared (each keeping its end and whether users play the team), and the
// set piece's shared aim zeroed.
void INDICATOR_resetForRestart();
// Both teams' kick power bars (GAME_kickPowerBar) cleared but for the
// team's end and whether it has users.
void GAUGE_resetDisplay();
