#pragma once
// The team-management functions' engine-side entries: a player's shirt
// number in the game database and the test line-up writers.
#include <cstdint>

// The number of the player in the team's "teamplayerlinks" row, 0 without one.
std::int32_t GuiJerseyNumber(std::int32_t team, std::int32_t player);
// Puts the player into line-up slot i of the team's formation (i = 1 also
// makes him every taker and the captain).
void SetTestLineupPlayer(std::int32_t player, std::int32_t team, std::int32_t i);
// Gives the player five accessories from i mod 11.
void SetTestAccessories(std::int32_t player, std::int32_t i);
// The back-end start's test line-ups: the comma-separated player ids of
// "PLAYERID1" into "HOME_TEAM" and of "PLAYERID2" into "AWAY_TEAM", one per
// line-up slot in list order, with their accessories; then each team's
// takers, captain and shirt numbers are checked again.
void GuiTestLineup();
