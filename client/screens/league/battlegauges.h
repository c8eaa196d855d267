#pragma once
// The battle's score keeping apart from its panels: the seven reward
// gauges of each side, the battle points of star blocks, the star gauge
// and star level of each side, and the key guide's counter.
#include <cstdint>

// The maximum of reward gauge k (block kind k): a full gauge gives the
// reward of that kind.
constexpr int kBattleGaugeMax[7] = {15, 12, 9, 9, 15, 15, 18};
constexpr int kBattleGauges = 7;
constexpr int kStarBlockPoints = 50;
constexpr int kStarGaugeMax = 100;
constexpr int kStarLevelMax = 5;
constexpr int kKeyGuideShows = 3;

// Both sides' reward gauges.
struct SBattleGauges {
    std::int32_t value[2][kBattleGauges] = {};
    // One block of `kind` for `side`: 1 when it fills the gauge (which
    // keeps what runs over), else 0; kinds above 6 and a gauge already at
    // its maximum give 0.
    int Add(int kind, int side);
};

// Battle points after a star block: + 50, never above 3000.
std::int32_t AddStarBlockPoints(std::int32_t points);

// A side's star level (0-5) and gauge. `amount` gauge points join the
// gauge; a full gauge raises the level by one (at most one per call) and
// keeps the rest; at level 5 the gauge stays at 100. A flag above 1 does
// nothing. What the bar shows: the stored value, at most 100.
struct SStarGaugeChange {
    bool levelUp = false;
    std::int32_t shown = 0;
};
SStarGaugeChange AddStarGauge(std::int32_t& level, std::int32_t& gauge, std::int64_t amount, int flag);

// The key guide shows on the first three battle boards: true (and the
// counter raised) while the counter is below 3.
bool TakeKeyGuideShow(std::int32_t& counter);
