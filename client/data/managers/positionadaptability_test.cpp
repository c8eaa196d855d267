// Position adaptability.
#include "client/data/managers/positionadaptability.h"
#include "client/data/static/permanentdata.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<COBPermanentData> Store()
{
    SPermanentDataSetup setup;
    setup.nation = 0;
    setup.source = [](const ZXStringW&, ZXStringW&, const ZPartRunner&) { return false; };
    setup.loadThreads = 1;
    auto s = std::make_unique<COBPermanentData>(std::move(setup));
    // Player 7 plays at 2 (a full back); position 8's weights: byte b = b.
    s->m_players.GetOrAdd(7).blocks.GetOrAdd(0).block.preferredPosition = 2;
    s->m_positionWeights.SetSize(32);
    for (int b = 0; b < 23; ++b)
        s->m_positionWeights[8].weights[b] = static_cast<std::uint8_t>(b * 4);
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
    EXPECT_FLOAT_EQ(m.GetAdaptability(8, 7), 76.0f);
}

TEST(PositionAdaptability, BonusAndPenalty)
{
    auto s = Store();
    CPositionAdaptabilityMgr m(s.get());
    SPositionBonus bonus;
    bonus.entries[0] = {38, 50};  // never used, even for position 38
    bonus.entries[1] = {8, 0};    // a zero bonus falls through
    bonus.entries[2] = {8, 10};
    bonus.entries[3] = {0, 2};    // the default
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 2, 8), 86.0f);
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 2, 9), 100.0f - 3 - 6 + 2); // dx 1, dy 1
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 38, 38), 100.0f);
    EXPECT_FLOAT_EQ(m.GetAdaptabilityBetweenWithBonus(bonus, 30, 38), 12.0f);
    // Penalty at 8 for player 7 (86%): kind 4 is byte 7, weight 28:
    // -(14 * 28 / 100) = -3 (toward zero).
    struct SCase {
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
    for (int kind = -5; kind < 60; ++kind)
        if (int b = CPositionAdaptabilityMgr::StatByte(kind); b >= 0)
            seen |= 1 << b;
    EXPECT_EQ(seen, (1 << 23) - 1);
}
