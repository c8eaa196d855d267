// Position adaptability.
#include "client/data/managers/instantplayer.h"
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/permanentdata.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks how CPositionAdaptabilityMgr turns a natural and a played position into a percentage, and
// what it derives from that: stat penalties, a formation's hidden stats and the team bonus. Store
// builds a small data set in memory with a source callback that reports failure, and fills the few
// table cells the tests need. Each test makes its own store and hands the manager a raw pointer to
// it, so the store is declared first and outlives the manager.
std::unique_ptr<COBPermanentData> Store()
{
    SPermanentDataSetup setup;
    setup.nation = 0;
    setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
    setup.loadThreads = 1;
    auto s = std::make_unique<COBPermanentData>(std::move(setup));
    // Player 7 plays at 2 (a full back); position 8's weights: byte b = b.
    s->m_players.GetOrAdd(7).blocks.GetOrAdd(0).block.preferredPosition = 2;
    // Rows 0 to 31; the penalty test asks for position 33 to get past the last one.
    s->m_positionWeights.SetSize(32);
    // The largest weight is 22 * 4 = 88, so the cast to a byte loses nothing.
    for (int b = 0; b < 23; ++b)
        s->m_positionWeights[8].weights[b] = static_cast<std::uint8_t>(b * 4);
    // Two rows make index 2 the first one out of range for formation 3.
    ZArray<SPositionHiddenWeight> rows;
    rows.SetSize(2);
    rows[1].weights[21] = 55; // stat kind 29
    s->m_formationHiddenWeights.SetAt(3, rows);
    return s;
}

} // namespace

TEST(PositionAdaptability, Between)
{
    auto s = Store();
    CPositionAdaptabilityMgr m(s.get());
    // Swapping 2 and 8 gives 76 both ways, so the distance has no direction. Equal codes give 100
    // even at 40, while unequal pairs with a code outside 0 to 31 give 10.
    struct SCase {
        std::int16_t natural, position;
        float want;
    } const cases[] = {
        {4, 5, 100}, {0, 30, 10}, {2, 8, 76}, {8, 2, 76}, {9, 9, 100},
        {3, 7, 100 - 8}, // dx 2: trunc(2^1.5 * 3) = 8
        {1, 4, 94},      // dy 1: 6
        {40, 40, 100}, {40, 4, 10}, {4, -1, 10}, {32, 33, 10},
    };
    for (const SCase& c : cases)
        EXPECT_FLOAT_EQ(m.GetAdaptabilityBetween(c.natural, c.position), c.want) << c.natural << "/" << c.position;
    // The position comes first and the player second: player 7's natural 2 against 8 gives the 76
    // of the table above.
    EXPECT_FLOAT_EQ(m.GetAdaptability(8, 7), 76.0f);
}

TEST(PositionAdaptability, BonusAndPenalty)
{
    auto s = Store();
    CPositionAdaptabilityMgr m(s.get());
    // Each entry pairs a position with its bonus. Position 8 passes over the zero and takes 10, so
    // 76 + 10 = 86; position 9 has no entry of its own and gets the default 2.
    SPositionBonus bonus;
    bonus.entries[0] = {38, 50};  // never used, even for position 38
    bonus.entries[1] = {8, 0};    // a zero bonus falls through
    bonus.entries[2] = {8, 10};
    bonus.entries[3] = {0, 2};    // the default
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 2, 8), 86.0f);
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 2, 9), 100.0f - 3 - 6 + 2); // dx 1, dy 1
    // The default of 2 does not lift a full 100 any higher.
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 38, 38), 100.0f);
    // The base of 10 plus the default 2; with entry 0 in use it would be 60.
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 30, 38), 12.0f);
    // Penalty at 8 for player 7 (86%): kind 4 is byte 7, weight 28:
    // -(14 * 28 / 100) = -3 (toward zero).
    struct SCase {
        // Kind 35 has weight 76, so 14 * 76 / 100 is 10 in whole numbers and the penalty is -10.
        int kind, want;
    } const cases[] = {{4, -3}, {1, 0}, {35, -(14 * 76 / 100)}, {3, 0}, {0, 0}, {-1, 0}, {36, 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(m.GetPositionStatPenalty(bonus, 8, 7, c.kind), c.want) << c.kind;
    EXPECT_EQ(m.GetPositionStatPenalty(bonus, 33, 7, 4), 0); // no weight row above 31
}

TEST(PositionAdaptability, FormationHiddenStat)
{
    auto s = Store();
    CPositionAdaptabilityMgr m(s.get());
    EXPECT_EQ(m.GetFormationHiddenStat(3, 1, 29), 55);
    EXPECT_EQ(m.GetFormationHiddenStat(3, 1, 28), 0); // not an adaptability kind
    EXPECT_EQ(m.GetFormationHiddenStat(3, 2, 29), 0); // past the formation's rows
    EXPECT_EQ(m.GetFormationHiddenStat(18, 1, 29), 0);
    EXPECT_EQ(m.GetFormationHiddenStat(4, 1, 29), 0);
    EXPECT_TRUE(CPositionAdaptabilityMgr::IsAdaptabilityStat(35, false));
    EXPECT_FALSE(CPositionAdaptabilityMgr::IsAdaptabilityStat(3, false));
    EXPECT_TRUE(CPositionAdaptabilityMgr::IsAdaptabilityStat(3, true));
    // Every byte is used once.
    int seen = 0;
    // Each byte reached sets its bit, and a negative result is skipped before the shift. The sum
    // expected below has bits 0 to 22 set and no other.
    for (int kind = -5; kind < 60; ++kind)
        if (int b = CPositionAdaptabilityMgr::StatByte(kind); b >= 0)
            seen |= 1 << b;
    EXPECT_EQ(seen, (1 << 23) - 1);
}

TEST(PositionAdaptability, TeamBonus)
{
    auto s = Store();
    CPositionAdaptabilityMgr m(s.get());
    // Players 1 to 11 play at their natural positions: the goalkeeper
    // (code 0) and the outfield at code 5; player 20 a substitute.
    std::vector<INSTANTPLAYER> players(21);
    // The id doubles as the index, so element 0 stays unused.
    for (std::int32_t id = 1; id <= 20; ++id) {
        s->m_players.GetOrAdd(id).blocks.GetOrAdd(0).block.preferredPosition = id == 1 ? 0 : 5;
        players[static_cast<std::size_t>(id)].PlayerId = static_cast<std::uint32_t>(id);
        players[static_cast<std::size_t>(id)].PositionCode = id == 1 ? 0 : id == 20 ? 32 : 5;
    }
    auto find = [&](std::int32_t id) -> const INSTANTPLAYER* {
        return id >= 1 && id <= 20 ? &players[static_cast<std::size_t>(id)] : nullptr;
    };
    ZArray<std::int32_t> order;
    for (std::int32_t id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 20})
        order.Add(id);
    // The ten outfield values are summed, cut and divided by 10, and each point of that mean above
    // 95 is worth one: 1000 gives 100 and 5, 994 gives 99 and 4, 965 gives 96 and 1, 955 gives 95
    // and 0.
    struct SCase {
        const char* name;
        std::int32_t player, position;
        float bonus;
        int want;
    } const cases[] = {
        {"ten at 100", 0, 0, 0, 5},
        {"one at 95.5: 995.5 cut to 995", 2, 5, -4.5f, 4},
        {"one at 94 (code 1): 994", 2, 1, 0, 4},
        {"one at 22 (code 30): 922", 2, 30, 0, 0},
        {"one at 22 + 33: 955", 2, 30, 33, 0},
        {"one at 22 + 43: 965", 2, 30, 43, 1},
    };
    for (const SCase& c : cases) {
        // Undoes the position the previous case gave its player.
        for (std::int32_t id = 2; id <= 11; ++id)
            players[static_cast<std::size_t>(id)].PositionCode = 5;
        if (c.player) {
            INSTANTPLAYER& p = players[static_cast<std::size_t>(c.player)];
            p.PositionCode = c.position;
            std::uint32_t bits;
            // The entry holds the float's bit pattern in an integer field, so the bytes are
            // copied; a cast would convert the value instead.
            std::memcpy(&bits, &c.bonus, 4);
            p.PositionEntries[3] = {0, bits}; // the default bonus
        }
        EXPECT_EQ(m.GetTeamAdaptabilityBonus(order, find), c.want) << c.name;
        // Clears the bonus again, or it would leak into the next case.
        if (c.player)
            players[static_cast<std::size_t>(c.player)].PositionEntries[3] = SPositionExtra();
    }
    // Ten outfield players averaging 95.5: 955 / 10 = 95, bonus 0.
    for (std::int32_t id = 2; id <= 11; ++id) {
        INSTANTPLAYER& p = players[static_cast<std::size_t>(id)];
        p.PositionCode = 5;
        const float minus = -4.5f;
        std::uint32_t bits;
        std::memcpy(&bits, &minus, 4);
        p.PositionEntries[3] = {0, bits};
    }
    EXPECT_EQ(m.GetTeamAdaptabilityBonus(order, find), 0);
    // The lookup returns null for 99, which must neither crash nor change the result.
    order.Add(99); // not in the squad
    EXPECT_EQ(m.GetTeamAdaptabilityBonus(order, find), 0);
}
