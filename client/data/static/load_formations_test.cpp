// Formation and position tables.
#include "client/data/static/staticdata_test.h"
#include "client/data/static/textrules.h"

#include <string>

namespace {

std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// Players 1 to 20; formation 1 whose slot 10 is position 25.
std::unique_ptr<COBPermanentData> World(TestWorld& w)
{
    auto s = w.Make();
    for (int id = 1; id <= 20; ++id)
        s->m_players.GetOrAdd(id);
    OBFormation& f = s->m_formations.GetOrAdd(1);
    const std::int16_t codes[13] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 25, 32, 33};
    std::copy(std::begin(codes), std::end(codes), f.positions);
    s->m_formations.GetOrAdd(2) = f;
    return s;
}

std::u16string BestRow(int code, int first)
{
    std::string row = std::to_string(code);
    for (int rank = 0; rank < 5; ++rank)
        row += "|" + std::to_string(first + rank) + "|" + std::to_string(10 - rank) + ".25";
    return U(row) + u"~";
}

} // namespace

TEST(FormationTables, BestPlayers)
{
    std::u16string rows;
    for (int code : {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 31})
        rows += BestRow(code, 10);
    // Player 2 is rank 2 at 5, then rank 1 at 7: best position 7. Player
    // 6 is only ever rank 5. Position 25: ranks 1-5 are players 11-15.
    rows += BestRow(5, 1) + BestRow(7, 2) + BestRow(25, 11);
    TestWorld w;
    w.Set(u"BestPlayersAtEachPosition.db", rows);
    auto s = World(w);
    ASSERT_EQ(s->LoadBestPlayersAtEachPosition(), 1);
    ASSERT_NE(s->FindBestPlayers(31), nullptr);
    EXPECT_EQ(s->FindBestPlayers(1), nullptr);
    const ZArray<SBestPlayerAtPosition>& b = *s->FindBestPlayers(25);
    ASSERT_EQ(b.GetCount(), 5);
    EXPECT_EQ(b[0].rank, 1);
    EXPECT_EQ(b[0].playerId, 11);
    EXPECT_FLOAT_EQ(b[4].value, 6.25f);
    EXPECT_EQ(*s->m_bestPositionOfPlayer.Lookup(2), 7);
    EXPECT_EQ(s->m_bestPositionOfPlayer.Lookup(6), nullptr);
    const ZArray<std::int32_t>& lineup = *s->m_bestLineups.Lookup(1);
    ASSERT_EQ(lineup.GetCount(), 33);
    EXPECT_EQ(lineup[0], 11);  // slot 10 (position 25), rank 1
    EXPECT_EQ(lineup[11], 12); // rank 2
    EXPECT_EQ(lineup[22], 13); // rank 3
    EXPECT_EQ(lineup[10], 10); // slot 0 (position 0), rank 1
}

TEST(FormationTables, BestPlayersFailures)
{
    struct SCase {
        const char* name;
        std::u16string rows;
        const char* logged;
    } const cases[] = {
        {"position 32", BestRow(32, 1), "Invalid Position[32]"},
        {"position -1", BestRow(-1, 1), "Invalid Position[-1]"},
        {"unknown player", BestRow(0, 18), "Invalid Player[21], Position[0]"},
        {"formation slot without players", BestRow(0, 1), "formation id[1], no position[25]"},
        {"empty", u"", "can't open file [BestPlayersAtEachPosition.db]"},
    };
    for (const SCase& c : cases) {
        TestWorld w;
        w.Set(u"BestPlayersAtEachPosition.db", c.rows);
        auto s = World(w);
        LogCapture log;
        EXPECT_EQ(s->LoadBestPlayersAtEachPosition(), 0) << c.name;
        EXPECT_EQ(log.Count(c.logged), 1) << c.name;
    }
}

TEST(FormationTables, FormationInfo)
{
    TestWorld w;
    w.Set(u"formationinfo.db", u"1|2|3|4|1|5|6|one\\ntwo~");
    auto s = World(w);
    ASSERT_EQ(s->LoadFormationInfoTable(), 1);
    const OBFormation& f = *s->FindFormation(1);
    EXPECT_EQ(f.matchups[0].opponentFormationId, 2);
    EXPECT_EQ(f.matchups[0].value2, 4);
    EXPECT_EQ(f.matchups[1].value1, 5);
    EXPECT_EQ(W(f.description), u"one\ntwo");
    for (const char16_t* bad : {u"9|1|0|0|1|0|0|x~", u"1|1|0|0|9|0|0|x~"}) {
        TestWorld v;
        v.Set(u"formationinfo.db", bad);
        auto t = World(v);
        LogCapture log;
        EXPECT_EQ(t->LoadFormationInfoTable(), 0) << LogText(bad);
        EXPECT_EQ(log.Count("Invalid Formation[9]") + log.Count("Invalid oppFormation[9]"), 1);
    }
}

// The formation information and weight tables' fields hold 511
// characters: a weight written with leading zeros to that length reads
// whole, and a longer description keeps its first 511.
TEST(FormationTables, FieldsHold511Characters)
{
    const std::u16string weight = std::u16string(510, u'0') + u"7";
    TestWorld w;
    w.Set(u"PosAdaptabilityWeight.db", u"0|" + weight + u"~");
    w.Set(u"FormationHiddenStats.db", u"1|33|" + weight + u"~");
    w.Set(u"formationinfo.db", u"1|2|0|0|1|0|0|" + std::u16string(511, u'a') + u"~2|1|0|0|1|0|0|" +
                                   std::u16string(511, u'b') + u"c~");
    auto s = World(w);
    ASSERT_EQ(s->LoadPosAdaptabilityWeightTable(), 1);
    ASSERT_EQ(s->LoadFormationHiddenStatsTable(), 1);
    ASSERT_EQ(s->m_positionWeights.GetCount(), 1);
    EXPECT_EQ(s->m_positionWeights[0].weights[0], 7);
    ASSERT_NE(s->m_formationHiddenWeights.Lookup(1), nullptr);
    EXPECT_EQ((*s->m_formationHiddenWeights.Lookup(1))[0].weights[0], 7);
    ASSERT_EQ(s->LoadFormationInfoTable(), 1);
    EXPECT_EQ(W(s->FindFormation(1)->description), std::u16string(511, u'a'));
    EXPECT_EQ(W(s->FindFormation(2)->description), std::u16string(511, u'b'));
}

TEST(FormationTables, WeightsAndBoxes)
{
    TestWorld w;
    // Formation 1: positions 1, 5, 33; formation 2: 2 and 4 never ended.
    w.Set(u"FormationHiddenStats.db", WeightRowsFixture(2, u"1|", false) + u"1|33|9~" +
                                          WeightRowsFixture(2, u"2|", false));
    w.Set(u"PosAdaptabilityWeight.db", WeightRowsFixture(3, u"", false));
    w.Set(u"BoundaryBoxSize.db", u"1|2|10|20|30|40~");
    auto s = World(w);
    LogCapture log;
    ASSERT_EQ(s->LoadFormationHiddenStatsTable(), 1);
    ASSERT_EQ(s->LoadPosAdaptabilityWeightTable(), 1);
    ASSERT_EQ(s->LoadPosAdaptabilityWeightTable(), 1); // appends again
    ASSERT_EQ(s->LoadBoundaryBoxSizeTable(), 1);
    EXPECT_EQ(log.Count("Load [FormationHiddenStats.db] success. num[5]."), 1);
    ASSERT_NE(s->m_formationHiddenWeights.Lookup(1), nullptr);
    EXPECT_EQ(s->m_formationHiddenWeights.Lookup(1)->GetCount(), 3);
    EXPECT_EQ((*s->m_formationHiddenWeights.Lookup(1))[2].weights[0], 9);
    EXPECT_EQ(s->m_formationHiddenWeights.Lookup(2), nullptr);
    EXPECT_EQ(s->m_positionWeights.GetCount(), 6);
    EXPECT_EQ(s->m_positionWeights[1].weights[1], 10); // (1 * 7 + 1 * 3) % 100
    const tagRECT box = s->GetBoundaryBox(1, 2);
    EXPECT_EQ(box.left, 10);
    EXPECT_EQ(box.right, 20);
    EXPECT_EQ(box.top, 30);
    EXPECT_EQ(box.bottom, 40);
    for (auto keys : {std::pair {1, 3}, std::pair {5, 2}}) {
        const tagRECT none = s->GetBoundaryBox(keys.first, keys.second);
        EXPECT_EQ(none.left | none.top | none.right | none.bottom, 0);
    }
    // Missing tables read no rows and succeed.
    TestWorld empty;
    auto e = World(empty);
    EXPECT_EQ(e->LoadFormationHiddenStatsTable(), 1);
    EXPECT_EQ(e->LoadPosAdaptabilityWeightTable(), 1);
    EXPECT_EQ(e->LoadBoundaryBoxSizeTable(), 1);
}
