// Stat-point costs, the automatic spending of free points and the player
// fee.
#include "client/data/static/statpoints.h"
#include "client/data/static/staticdata_test.h"

#include <cstring>

// The values sit on both sides of each threshold: 66 and 81 for base 60, 15 and 30 for base 0, 99
// and 114 for base 99.
TEST(StatPoints, CostByValueAgainstTheBaseThresholds)
{
    struct SCase {
        std::int16_t base, value;
        int cost;
    } const cases[] = {
        {60, -1, 3}, {60, 0, 1}, {60, 65, 1}, {60, 66, 2}, {60, 80, 2}, {60, 81, 3}, {60, 120, 3},
        {0, 14, 1},  {0, 15, 2}, {0, 29, 2},  {0, 30, 3},  {99, 98, 1}, {99, 99, 2}, {99, 114, 3},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(GetStatPointCost(c.base, c.value), c.cost) << "base " << c.base << " value " << c.value;
    std::int16_t low = 0, high = 0;
    GetStatCostThresholds(60, low, high);
    EXPECT_EQ(low, 66);
    EXPECT_EQ(high, 81);
}

// A sum of 2500 with offset 0 makes exactly two steps, so those cases expect twice the base that g
// selects. The last cases vary the sum and the offset at g 1, base 3000: a sum of 1400 gives 3000
// * (1 - 400 / 700) = 1285.7, truncated to 1285.
TEST(StatPoints, FeeByGradeLevelAndStats)
{
    struct SCase {
        const char* name;
        int grade, level, statSum, offset, fee;
    } const cases[] = {
        {"sum of 1300", 0, 12, 1300, 0, 100},
        {"two steps at g 1", 0, 1, 2500, 0, 6000},
        {"g below 1", 0, 0, 2500, 0, 6000},
        {"g 2", 1, 2, 2500, 0, 8000},
        {"g 3", 2, 2, 2500, 0, 10000},
        {"g 4", 0, 4, 2500, 0, 12000},
        {"g 5", 0, 5, 2500, 0, 15000},
        {"g 6", 3, 4, 2500, 0, 19000},
        {"g 7", 3, 5, 2500, 0, 23000},
        {"g 8", 0, 8, 2500, 0, 28000},
        {"g 9 with a negative grade", -1, 9, 2500, 0, 34000},
        {"g 10", 1, 10, 2500, 0, 40000},
        {"g 12", 3, 10, 2500, 0, 40000},
        {"points left lower the sum", 0, 1, 2500, 350, 4500},
        {"just above 1300", 0, 1, 1301, 0, 861},
        {"below 1800 truncated", 0, 1, 1400, 0, 1285},
        {"negative truncated toward zero", 0, 1, 1400, 1001, -3004},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ComputePlayerFee(c.grade, c.level, c.statSum, c.offset), c.fee) << c.name;
}

namespace {

// Player 100 in team 10: base values 60 in every attribute of his team block.
std::unique_ptr<COBPermanentData> WorldWithPlayer(TestWorld& w, std::int32_t playerClass)
{
    // The store is handed pointers into w (tables, features, offline results), so w has to outlive
    // it; the tests declare w first.
    auto s = w.Make();
    OBPlayer& p = s->m_players.GetOrAdd(100);
    p.playerClass = playerClass;
    p.blocks.GetOrAdd(0);
    s->m_teams.GetOrAdd(10).squad.Add(100);
    OBPlayerVarAttrAndPosition& own = p.blocks.GetOrAdd(10);
    // With base 60 a raise costs 1 below 66, 2 below 81 and 3 from there on, which the expected
    // results below rely on.
    for (std::int16_t& a : own.block.attr)
        a = 60;
    return s;
}

// With every attribute at the cap no raise is made and the points stay whole, so a test lowers
// just the attributes it wants to see raised.
PlayerStatBlock AtCap(std::int16_t cap, std::int16_t points)
{
    PlayerStatBlock b;
    for (std::int16_t& a : b.attr)
        a = cap;
    b.bonusPoints = points;
    return b;
}

} // namespace

TEST(StatPoints, SpendingRaisesInAttributeOrderUpToTheCaps)
{
    TestWorld w;
    // The store is not passed on: SpendStatPoints reaches it through
    // COBPermanentData::Published(), so s must stay alive through the loop.
    auto s = WorldWithPlayer(w, 0); // cap 99
    struct SCase {
        const char* name;
        PlayerStatBlock block;
        std::int32_t player;
        int left;
    };
    // The first raise takes 3 of the 5 points, and the 2 left cannot pay for the second.
    PlayerStatBlock lastOne = AtCap(99, 5);
    lastOne.attr[22] = 97; // two raises of cost 3 would need 6
    PlayerStatBlock cheap = AtCap(99, 7);
    cheap.attr[3] = 96; // three raises of 3 points each need 9: the third fails
    // Three raises use all 9 points and reach the cap; the check before attribute 4 then returns
    // 0.
    PlayerStatBlock fits = AtCap(99, 9);
    fits.attr[3] = 96;
    // Five raises, from 64 to 69, cost 8; the one point left is less than the 2 the next raise
    // needs.
    PlayerStatBlock below = AtCap(99, 9);
    below.attr[0] = 64; // 1 + 1 + 2 + 2 + 2 + 2 = 10 past 70
    PlayerStatBlock twoAttributes = AtCap(99, 12);
    twoAttributes.attr[0] = 98;
    twoAttributes.attr[22] = 98; // 3 + 3: six left after attribute 22
    // The unknown player has the same block as the first case, which keeps its 7 points, so his 0
    // comes from the failed lookup alone.
    const SCase cases[] = {
        {"every attribute at its cap keeps the points", AtCap(99, 7), 100, 7},
        {"no free points", AtCap(50, 0), 100, 0},
        {"negative free points", AtCap(50, -4), 100, 0},
        {"a raise dearer than the points left", lastOne, 100, 0},
        {"a second raise dearer than the rest", cheap, 100, 0},
        {"points that run out exactly", fits, 100, 0},
        {"points gone before the cap", below, 100, 0},
        {"left after attribute 22", twoAttributes, 100, 6},
        {"an unknown player", AtCap(99, 7), 4242, 0},
    };
    for (const SCase& c : cases) {
        const PlayerStatBlock before = c.block;
        EXPECT_EQ(SpendStatPoints(c.block, c.player), c.left) << c.name;
        // The block is packed without padding, so comparing bytes compares the fields and nothing
        // else.
        EXPECT_EQ(std::memcmp(&before, &c.block, sizeof before), 0) << c.name << ": the block is not changed";
    }
}

TEST(StatPoints, SpendingStopsAtTheClassCap)
{
    // The last attribute at 99, the others at 105.
    PlayerStatBlock b = AtCap(105, 20);
    // Under a cap of 99 the attributes at 105 are already past it and are skipped, not lowered.
    // Under 105 only this one is raised, for 18 of the 20 points. Under 120 attribute 0 takes six
    // raises, and the 2 points left cannot pay for a seventh.
    b.attr[22] = 99;
    struct SCase {
        std::int32_t playerClass;
        int left;
    } const cases[] = {
        {0, 20}, // ordinary players stop at 99
        {2, 2},  // world-cup players reach 105: six raises of 3 points
        {3, 0},  // legendary players go on to 120 and run out
    };
    for (const SCase& c : cases) {
        // Each class gets a world and store of its own, gone before the next pass, so the
        // published store is the one with this class.
        TestWorld w;
        auto s = WorldWithPlayer(w, c.playerClass);
        EXPECT_EQ(SpendStatPoints(b, 100), c.left) << "class " << c.playerClass;
    }
}

TEST(StatPoints, NoStaticDataNoPointsLeft)
{
    // Holds only while no store from another test is still alive.
    EXPECT_EQ(COBPermanentData::Published(), nullptr);
    // With a store and a known player this block would keep its 7 points, so 0 shows that the
    // missing store was noticed.
    EXPECT_EQ(SpendStatPoints(AtCap(99, 7), 100), 0);
}
