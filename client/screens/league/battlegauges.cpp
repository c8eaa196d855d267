// Reward gauges, battle points and star gauges of the battle mode.
#include "client/screens/league/battlegauges.h"

#include "client/screens/league/battleboard.h"

#include <algorithm>

int SBattleGauges::Add(int kind, int side)
{
    if (kind < 0 || kind >= kBattleGauges || (side != 0 && side != 1))
        return 0;
    std::int32_t& v = value[side][kind];
    const int m = kBattleGaugeMax[kind];
    if (v >= m)
        return 0;
    if (v + 1 >= m) {
        v = v + 1 - m;
        return 1;
    }
    ++v;
    return 0;
}

std::int32_t AddStarBlockPoints(std::int32_t points) { return std::min(points + kStarBlockPoints, kBattlePointsCap); }

SStarGaugeChange AddStarGauge(std::int32_t& level, std::int32_t& gauge, std::int64_t amount, int flag)
{
    SStarGaugeChange c;
    if (flag > 1) {
        c.shown = std::min(gauge, kStarGaugeMax);
        return c;
    }
    // Held in 64 bits and kept within 32: the stored rest of a huge amount
    // waits for later calls, one level each.
    std::int64_t v = static_cast<std::int64_t>(gauge) + std::max<std::int64_t>(amount, 0);
    v = std::min<std::int64_t>(v, 0x7fffffff);
    if (v < kStarGaugeMax) {
        gauge = static_cast<std::int32_t>(v);
    } else if (level >= kStarLevelMax) {
        gauge = kStarGaugeMax;
    } else {
        ++level;
        c.levelUp = true;
        gauge = static_cast<std::int32_t>(v - kStarGaugeMax);
    }
    c.shown = std::min(gauge, kStarGaugeMax);
    return c;
}

bool TakeKeyGuideShow(std::int32_t& counter)
{
    if (counter >= kKeyGuideShows)
        return false;
    ++counter;
    return true;
}
