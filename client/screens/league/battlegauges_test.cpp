// Reward gauges, battle points, star gauges and the key guide counter.
#include "client/screens/league/battlegauges.h"

#include <gtest/gtest.h>

namespace {

// Checks the score rules on plain values, with no panels or battle context. The gauge and points
// tests feed blocks one by one up to the limits and past them, and the star gauge test runs a
// table of single calls. Because the functions change their arguments in place, each check looks
// at both the returned result and the stored state.
TEST(BattleGauges, MaximaAndTheRewardOnTheLastBlock)
{
    const int maxima[7] = {15, 12, 9, 9, 15, 15, 18};
    for (int kind = 0; kind < 7; ++kind)
        for (int side = 0; side < 2; ++side) {
            SBattleGauges g;
            int rewards = 0, at = -1;
            // Twice the maximum must reward exactly twice and end at 0: with a maximum of 9, at
            // blocks 9 and 18.
            for (int i = 1; i <= 2 * maxima[kind]; ++i)
                if (g.Add(kind, side)) {
                    ++rewards;
                    if (at < 0)
                        at = i;
                }
            EXPECT_EQ(at, maxima[kind]) << "kind " << kind;
            EXPECT_EQ(rewards, 2) << "kind " << kind;
            EXPECT_EQ(g.value[side][kind], 0);
            EXPECT_EQ(g.value[1 - side][kind], 0);
        }
    SBattleGauges g;
    EXPECT_EQ(g.Add(7, 0), 0);
    EXPECT_EQ(g.Add(8, 1), 0);
    // Set by hand, because Add itself wraps on reaching the maximum and never leaves a gauge
    // there.
    g.value[0][2] = 9;  // at its maximum already: no reward
    EXPECT_EQ(g.Add(2, 0), 0);
    EXPECT_EQ(g.value[0][2], 9);
}

TEST(BattleGauges, BattlePointsStopAt3000)
{
    std::int32_t p = 0;
    // 60 times 50 lands exactly on 3000; the 2990 below tests a step that would overshoot.
    for (int i = 0; i < 60; ++i) p = AddStarBlockPoints(p);
    EXPECT_EQ(p, 3000);
    EXPECT_EQ(AddStarBlockPoints(p), 3000);
    EXPECT_EQ(AddStarBlockPoints(2990), 3000);
}

TEST(BattleGauges, StarGaugeTable)
{
    // level, gauge, amount and flag go in; level2, gauge2, shown and up are expected afterwards.
    struct Case {
        char const* name;
        std::int32_t level, gauge;
        std::int64_t amount;
        int flag;
        std::int32_t level2, gauge2, shown;
        bool up;
    } cases[] = {
        {"level 2 gauge 90 + 30", 2, 90, 30, 0, 3, 20, 20, true},
        {"level 5 gauge 99 + 5", 5, 99, 5, 0, 5, 100, 100, false},
        {"level 4 gauge 50 + 300", 4, 50, 300, 0, 5, 250, 100, true},
        {"then + 0 at level 5", 5, 250, 0, 0, 5, 100, 100, false},
        {"flag 2 changes nothing", 2, 90, 30, 2, 2, 90, 90, false},
        {"flag 1 counts", 0, 0, 99, 1, 0, 99, 99, false},
        {"exactly 100", 0, 0, 100, 0, 1, 0, 0, true},
        {"one level per call", 0, 0, 1000, 0, 1, 900, 100, true},
        {"huge amount kept in 32 bits", 0, 0, std::int64_t {1} << 40, 0, 1, 0x7fffffff - 100, 100, true},
    };
    for (Case const& c : cases) {
        std::int32_t level = c.level, gauge = c.gauge;
        const auto r = AddStarGauge(level, gauge, c.amount, c.flag);
        EXPECT_EQ(level, c.level2) << c.name;
        EXPECT_EQ(gauge, c.gauge2) << c.name;
        EXPECT_EQ(r.shown, c.shown) << c.name;
        EXPECT_EQ(r.levelUp, c.up) << c.name;
    }
}

TEST(BattleGauges, KeyGuideShowsThreeTimes)
{
    std::int32_t counter = 0;
    int shown = 0;
    for (int i = 0; i < 5; ++i) shown += TakeKeyGuideShow(counter);
    EXPECT_EQ(shown, 3);
    EXPECT_EQ(counter, 3);
}

}  // namespace
