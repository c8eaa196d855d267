#pragma once
// Team sheets: how well a player fits a position (the position categories
// and the suitability weights), the optimal assignment of a starting eleven
// to the formation's positions, and the star rating of a sheet.
#include <cstdint>

struct PLAYER_DATA_T;

// The category 0..11 of a position code (codes 32 to 35: 0; others: 0).
std::int32_t TEAMSHEET_category(std::int32_t code);
// How well a player of preferred position p fits a position of the category.
float TEAMSHEET_weight(std::int32_t category, std::int32_t preferred);
// The entry's rating at a code from its ratings by code (36 values: codes
// 0..31, then its preferred position's), weighted by suitability, halved
// towards 0 by fatigue above 25: trunc((125 - fatigue) / 100 x r).
std::int32_t TEAMSHEET_ratingOf(const std::int32_t ratings[36], std::int32_t preferred, std::int32_t fatigue,
                                std::int32_t code);
// The cost matrix of the assignment (11 x 11, 9999 where a player may not
// go) for a side's first eleven; rows[i] is the entry index of row i, -1 for
// an unused row. Returns the number of rows used; 0 without a formation.
std::int32_t TEAMSHEET_assignmentCosts(std::int32_t side, std::int32_t costs[121], std::int32_t rows[11],
                                       std::int32_t codes[11]);

// The working record of one repair.
constexpr int kSheetLines = 30;
struct TeamSheetEntry {
  std::int32_t positionAsRead;
  std::int32_t position;
  std::int32_t preferredPosition;
  std::uint8_t injured, sentOff, otherUnavailable;
  std::int32_t playerKey;
  std::int32_t indexAsRead;
  std::int32_t ratings[36];  // at codes 0..31, then at the preferred position
  std::int32_t fatigue;
};
struct TeamSheet {
  std::int32_t starters;
  std::int32_t subsCount;
  std::int32_t reservesCount;
  std::int32_t squadLimit;
  bool optimise;
  std::int32_t takers[4];  // 0 left corner, 1 right corner, 2 free kick, 3 penalty
  std::int32_t takersAsRead[4];
  std::int32_t count;
  std::int32_t team;
  std::int32_t slots[kSheetLines];
  TeamSheetEntry entries[kSheetLines];
  std::int32_t shortHanded;  // 2 or 3 (by side) when fewer than eleven remain
};

// Fills the lines: the formation's codes, then 32 for the substitutes and
// 33 for the reserves; sorts the entries by position.
void TEAMSHEET_prepare(TeamSheet* sheet, const std::int32_t* formationCodes, std::int32_t codeCount);
std::int32_t TEAMSHEET_rating(const TeamSheetEntry& e, std::int32_t code);
// The best replacement for a line: an index, or -1.
std::int32_t TEAMSHEET_bestReplacement(const TeamSheet& sheet, std::int32_t line);
void TEAMSHEET_repair(TeamSheet* sheet);

// The match's sheet of a side: read from its team data (before kick-off
// with the unavailability flags and the team data's takers; from kick-off
// without the flags, the takers from the team record), and applied back:
// the positions, the takers that changed, and from kick-off the scenario's
// future injuries and the line positioning; before kick-off the entries are
// re-sorted by position.
void TEAMSHEET_readMatchTeam(std::int32_t side, TeamSheet* sheet, const std::int32_t* formationCodes,
                             std::int32_t codeCount);
void TEAMSHEET_applyMatchTeam(const TeamSheet& sheet);
// Repairs and applies the side's match sheet; nothing while saved
// highlights play or without the side's formation.
void TEAMSHEET_repairMatchTeam(std::int32_t side, std::int32_t optimise);
