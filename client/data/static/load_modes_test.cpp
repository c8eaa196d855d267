// The club league tour, training and co-op instance game tables.
#include "client/data/static/dbtable.h"
#include "client/data/static/staticdata_test.h"

#include <string>
#include <vector>

namespace {

std::vector<std::int32_t> Ids(const ZArray<std::int32_t>& a) { return std::vector<std::int32_t>(a.begin(), a.end()); }

// Leagues 10, 20 and 30 of country 5, 40 and 50 of country 6; 60 of
// country 5 but of category 1; 70 of country 7 (no tour).
void TourLeagues(TestWorld& w)
{
    std::u16string leagues;
    for (auto [id, category, country] : {std::tuple {30, 0, 5}, {10, 0, 5}, {20, 0, 5}, {50, 0, 6}, {40, 0, 6},
                                          {60, 1, 5}, {70, 0, 7}}) {
        const std::string row = std::to_string(id) + "|L" + std::to_string(id) + "|x|all|" + std::to_string(category) +
                                "|0|0|" + std::to_string(country) + "|0|2~";
        leagues += std::u16string(row.begin(), row.end());
    }
    w.Set(u"league.db", leagues);
}

} // namespace

TEST(ModeTables, ClubLeagueTourColumnsAndLeagues)
{
    TestWorld w;
    TourLeagues(w);
    // Tour 5 with every column distinct; tour 6 with two further ids.
    w.Set(u"ClubLeagueTour.db", u"5|Five|100|41|51|61|71|81|91|92|93|94|95|0|0|0|0~"
                                u"6|Six|200|0|0|0|0|0|0|0|0|0|0|99|0|98|0~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadLeagueTable(), 1);
    LogCapture log;
    ASSERT_EQ(s->LoadClubLeagueTourTable(), 1);
    EXPECT_EQ(log.Count("success"), 0); // no success line
    ASSERT_EQ(s->m_clubLeagueTours.GetCount(), 2);
    const OBClubLeagueTour& five = *s->m_clubLeagueTours.GetHeadPosition();
    EXPECT_EQ(five.id, 5);
    EXPECT_EQ(W(five.name), u"Five");
    EXPECT_EQ(five.valueC, 100);
    EXPECT_EQ(five.pair1[0], 41);
    EXPECT_EQ(five.pair1[1], 51);
    EXPECT_EQ(five.pair2[0], 61);
    EXPECT_EQ(five.pair2[1], 71);
    EXPECT_EQ(five.valueH, 81);
    EXPECT_EQ(five.valuesItoM[0], 91);
    EXPECT_EQ(five.valuesItoM[4], 95);
    // Category 0 leagues of its country, ascending whatever the file order.
    EXPECT_EQ(Ids(five.leagues), (std::vector<std::int32_t> {10, 20, 30}));
    EXPECT_EQ(Ids(s->m_clubLeagueTours.GetTailPosition()->leagues), (std::vector<std::int32_t> {40, 50}));
    EXPECT_EQ(s->m_clubLeagueTourExtraIds.GetCount(), 2u);
    EXPECT_EQ(*s->m_clubLeagueTourExtraIds.Lookup(99), 6);
    EXPECT_EQ(*s->m_clubLeagueTourExtraIds.Lookup(98), 6);
    EXPECT_EQ(s->m_clubLeagueTourExtraIds.Lookup(0), nullptr);
    ZArray<std::int32_t> collected;
    EXPECT_EQ(s->CollectTourLeagues(7, collected), 1);
    EXPECT_EQ(s->CollectTourLeagues(8, collected), 0);

    EXPECT_EQ(s->FindClubLeagueTour(20), &five);
    EXPECT_EQ(s->FindClubLeagueTour(50), s->m_clubLeagueTours.GetTailPosition());
    EXPECT_EQ(s->FindClubLeagueTour(60), nullptr);
    EXPECT_EQ(s->FindClubLeagueTour(99), nullptr); // further ids are not leagues of the tour

    // A second load appends (nothing is emptied first).
    ASSERT_EQ(s->LoadClubLeagueTourTable(), 1);
    EXPECT_EQ(s->m_clubLeagueTours.GetCount(), 4);
}

TEST(ModeTables, NextTourLeague)
{
    TestWorld w;
    TourLeagues(w);
    w.Set(u"ClubLeagueTour.db", u"5|Five|100|0|0|0|0|0|0|0|0|0|0|0|0|0|0~6|Six|200|0|0|0|0|0|0|0|0|0|0|99|0|0|0~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadLeagueTable(), 1);
    ASSERT_EQ(s->LoadClubLeagueTourTable(), 1);
    struct Case {
        std::int32_t league, next;
        int moved;
    } const cases[] = {
        {30, 20, 0},  {20, 10, 0},
        {10, 50, 1},  // after the lowest: the next tour's highest
        {50, 40, 0},
        {40, -1, 1},  // the last league of the last tour
        {99, 50, 1},  // only a further id of tour 6: its highest league
        {70, -1, 0},  // its country names no tour: nothing read
        {555, 30, 1}, // in no table and no further id: the first tour's highest
    };
    for (const Case& c : cases) {
        int moved = -1;
        EXPECT_EQ(s->GetNextTourLeague(c.league, moved), c.next) << c.league;
        EXPECT_EQ(moved, c.moved) << c.league;
    }

    // Without tours there is nothing to read.
    TestWorld e;
    TourLeagues(e);
    auto none = e.Make();
    ASSERT_EQ(none->LoadLeagueTable(), 1);
    int moved = -1;
    EXPECT_EQ(none->GetNextTourLeague(10, moved), -1);
    EXPECT_EQ(none->GetNextTourLeague(555, moved), -1);
}

TEST(ModeTables, TrainingRegionsInColumnOrderAndTheCoupons)
{
    TestWorld w;
    // 23 columns: id, level, min level, 4 lines, 3 match and 3 hour
    // lengths, 3 fees, limit, name, map x and y, tag side, description,
    // reset fee. Region 4 twice: the second row stays.
    w.Set(u"TrainingRegion.db",
          u"4|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|first|1|1|1|d|1~"
          u"4|12|3|40|41|42|43|80|81|82|83|84|85|140|150|160|-7|남부 캠프|190|200|1|산\\n바다|230~"
          u"9|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~");
    // Whatever the pack holds, the coupons are the fixed two.
    w.Set(u"TRAINING_COUPON", u"1|2|3~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadTrainingRegionTable(), 1);
    ASSERT_EQ(s->LoadTrainingCouponTable(), 1);
    EXPECT_EQ(log.Count("Load [TrainingRegion.db] success"), 1);
    EXPECT_EQ(log.Count("Load [TRAINING_COUPON] success"), 1);
    EXPECT_EQ(s->m_trainingRegions.GetCount(), 2u);
    const STrainingRegion* r = s->FindTrainingRegion(4);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->regionId, 4);
    EXPECT_EQ(r->requiredManagerLevel, 12);
    EXPECT_EQ(r->minPlayerLevel, 3);
    EXPECT_EQ(r->lineAllowed[0], 40);
    EXPECT_EQ(r->lineAllowed[3], 43);
    EXPECT_EQ(r->length[0], 80);
    EXPECT_EQ(r->length[2], 82);
    EXPECT_EQ(r->length[3], 83);
    EXPECT_EQ(r->length[5], 85);
    EXPECT_EQ(r->cost[0], 140);
    EXPECT_EQ(r->cost[2], 160);
    EXPECT_EQ(r->trainingLimit, -7);
    EXPECT_EQ(W(r->name), u"남부 캠프");
    EXPECT_EQ(r->mapX, 190);
    EXPECT_EQ(r->mapY, 200);
    EXPECT_EQ(r->tagSide, 1);
    EXPECT_EQ(W(r->description), u"산\\n바다"); // kept as written
    EXPECT_EQ(r->resetCost, 230);
    // A short row: the missing texts empty, the missing numbers 0.
    const STrainingRegion* shortRow = s->FindTrainingRegion(9);
    ASSERT_NE(shortRow, nullptr);
    EXPECT_EQ(shortRow->trainingLimit, 0);
    EXPECT_EQ(W(shortRow->name), u"");
    EXPECT_EQ(s->FindTrainingRegion(5), nullptr);
    EXPECT_EQ(STrainingRegion().trainingLimit, -1);

    EXPECT_EQ(s->m_trainingCoupons.GetCount(), 2u);
    ASSERT_NE(s->FindTrainingCoupon(720000), nullptr);
    EXPECT_EQ(s->FindTrainingCoupon(720000)->rate, 0.0);
    ASSERT_NE(s->FindTrainingCoupon(730000), nullptr);
    EXPECT_EQ(s->FindTrainingCoupon(730000)->rate, 0.5);
    EXPECT_EQ(s->FindTrainingCoupon(730000)->value, 0);
    EXPECT_EQ(s->FindTrainingCoupon(1), nullptr);
    // A repeated load replaces both maps.
    w.Set(u"TrainingRegion.db", u"7|0~");
    auto t = w.Make();
    ASSERT_EQ(t->LoadTrainingRegionTable(), 1);
    ASSERT_EQ(t->LoadTrainingRegionTable(), 1);
    ASSERT_EQ(t->LoadTrainingCouponTable(), 1);
    ASSERT_EQ(t->LoadTrainingCouponTable(), 1);
    EXPECT_EQ(t->m_trainingRegions.GetCount(), 1u);
    EXPECT_EQ(t->m_trainingCoupons.GetCount(), 2u);
}

// A training region's record may hold 2047 characters: one of exactly that
// length is read whole, one character more is cut (and says so).
TEST(ModeTables, TrainingRegionRecordsHold2047Characters)
{
    const std::u16string head = u"4|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|name|1|1|1|";
    const std::u16string tail = u"|230";
    for (const int extra : {0, 1}) {
        const std::size_t textLength = 2047 - head.size() - tail.size() + static_cast<std::size_t>(extra);
        const std::u16string description(textLength, u'x');
        TestWorld w;
        w.Set(u"TrainingRegion.db", head + description + tail + u"~");
        auto s = w.Make();
        LogCapture log;
        ASSERT_EQ(s->LoadTrainingRegionTable(), 1);
        const STrainingRegion* r = s->FindTrainingRegion(4);
        ASSERT_NE(r, nullptr);
        if (extra == 0) {
            EXPECT_EQ(W(r->description), description);
            EXPECT_EQ(r->resetCost, 230);
            EXPECT_EQ(log.Count("was cut"), 0);
        } else {
            EXPECT_EQ(log.Count("(2047/2047 characters) was cut"), 1);
        }
    }
}

TEST(ModeTables, CoopGamesLevelsGradesAndKeys)
{
    TestWorld w;
    // Region, level column, matches, key byte, E to H, grades, J, K.
    w.Set(u"CoopInstanceGame.db", u"2|1|3|0|5|6|7|8|-3|0|11|14|4|1|2|3|4|5|10|20|30|40|50~"
                                  u"2|4|4|1~"
                                  u"3|5|5|0~"
                                  u"65538|0|6|2~"); // region cut to 16 bits in the key
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadCoopInstanceGame(), 1);
    EXPECT_EQ(log.Count("Load [CoopInstanceGame.db] success."), 1);
    EXPECT_EQ(s->m_coopInstanceGames.GetCount(), 4u);
    const SCoopInstanceGame* g = s->FindCoopInstanceGame(2, 0);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->level, 0);
    EXPECT_EQ(g->matchCount, 3);
    EXPECT_EQ(g->keyByte, 0);
    EXPECT_EQ(g->valueE, 5);
    EXPECT_EQ(g->valueF, 6);
    EXPECT_EQ(g->valueG, 7);
    EXPECT_EQ(g->valueH, 8);
    EXPECT_EQ(std::vector<int>(g->grades, g->grades + 5), (std::vector<int> {0, 0, 11, 11, 4}));
    EXPECT_EQ(g->valuesJ[0], 1);
    EXPECT_EQ(g->valuesJ[4], 5);
    EXPECT_EQ(g->valuesK[0], 10);
    EXPECT_EQ(g->valuesK[4], 50);
    EXPECT_EQ(g->GetMatchCountIndex(), 0);
    ASSERT_NE(s->FindCoopInstanceGame(2, 1), nullptr);
    EXPECT_EQ(s->FindCoopInstanceGame(2, 1)->level, 3);
    EXPECT_EQ(s->FindCoopInstanceGame(2, 1)->GetMatchCountIndex(), 1);
    EXPECT_EQ(s->FindCoopInstanceGame(3, 0)->level, 4); // column 5
    EXPECT_EQ(s->FindCoopInstanceGame(3, 0)->GetMatchCountIndex(), 2);
    ASSERT_NE(s->FindCoopInstanceGame(2, 2), nullptr); // 65538 as 16 bits
    EXPECT_EQ(s->FindCoopInstanceGame(2, 2)->level, 4);  // column 0
    EXPECT_EQ(s->FindCoopInstanceGame(2, 2)->GetMatchCountIndex(), 0);
    EXPECT_EQ(s->FindCoopInstanceGame(3, 1), nullptr);
    // One region entry per distinct region, in order, from its first row.
    ASSERT_EQ(s->m_aCoopInstanceGameRegionInfo.GetCount(), 3);
    EXPECT_EQ(s->m_aCoopInstanceGameRegionInfo[0].regionId, 2);
    EXPECT_EQ(s->m_aCoopInstanceGameRegionInfo[0].level, 0);
    EXPECT_EQ(s->m_aCoopInstanceGameRegionInfo[0].matchCount, 3);
    EXPECT_EQ(s->m_aCoopInstanceGameRegionInfo[1].regionId, 3);
    EXPECT_EQ(s->m_aCoopInstanceGameRegionInfo[2].regionId, 65538);
    EXPECT_EQ(s->FindCoopRegionInfo(3), &s->m_aCoopInstanceGameRegionInfo[1]);
    EXPECT_EQ(s->FindCoopRegionInfo(4), nullptr);
    EXPECT_EQ(SCoopInstanceGame().regionId, 8);
}
