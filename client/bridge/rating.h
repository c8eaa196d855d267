#pragma once
// The points change a room screen shows before a ranked match: the points
// after a win and after a loss, from the static data's point multipliers.
#include <cstdint>
#include <utility>
#include <vector>

// The static data's ascending {key, multiplier} table.
using PointMultipliers = std::vector<std::pair<std::int32_t, float>>;

// The multiplier of the last entry whose key is at most `key` (the search
// stops at an equal key); 1 for an empty table or a key below its first.
float GetPointMultiplier(PointMultipliers const& table, std::int32_t key);

// Points after a win and after a loss for a user of `points` whose
// reference (rating) is `reference`, against an opponent of `opponent`, at
// multiplier level `level`. Both are 0 unless `ranked` is 1. Computed in
// single precision, as the server shows the same numbers. Always 1.
int ComputeRatingChange(std::int32_t opponent, std::int32_t ranked, std::int32_t points, std::int32_t reference,
                        std::int32_t level, PointMultipliers const& table, std::int32_t* afterWin,
                        std::int32_t* afterLoss);
