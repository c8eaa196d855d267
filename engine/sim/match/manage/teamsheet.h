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
