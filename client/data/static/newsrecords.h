#pragma once
// The static row of one league news item (LeagueNews.db): its photo, its
// texts with their placeholders and markup, and the numbers its conditions
// use.
#include "client/core/framework/zlist.h"
#include "client/core/framework/zxstring.h"

#include <cstdint>

// News ids run 0 to kLeagueNewsCount - 1; the table of nations 0 to 3 has
// exactly one row per id.
constexpr int kLeagueNewsCount = 70;
constexpr int kLeagueNewsWeights = 13;

struct SLeagueNewsInfo
{
    std::int32_t id = 0;
    std::uint8_t photo = 0;
    std::int32_t kind = 0;                       // column 3, 2 stored as 9
    std::int32_t weights[kLeagueNewsWeights] = {}; // decimal fraction x 100, truncated
    std::int32_t valueA = 0;
    std::int32_t valueB = 0;
    ZList<std::int32_t> relatedIds;
    ZXStringW title;
    ZXStringW text;
    ZXStringW thirdText;
};
