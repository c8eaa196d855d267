#pragma once
// A database team's sheet between matches: read from the game database,
// repaired (vacancies, optimisation by rating and fatigue), written back and
// rated in stars.
#include <cstdint>

struct TeamSheet;

// Reads team teamId's sheet (at most 30 players); false when the team has
// no "teamwrite" row (logged).
bool TEAMSHEET_read(std::int32_t teamId, TeamSheet* sheet);
// Writes the positions and set-piece takers that changed.
void TEAMSHEET_write(std::int32_t teamId, const TeamSheet& sheet);
// Repairs and writes back the sheet; returns the star rating (1..10), 0
// when nothing was done (saved highlights playing, no "teamwrite" row).
std::int32_t TEAMSHEET_repairDatabaseTeam(std::int32_t teamId, std::int32_t subsCount, bool optimise);
