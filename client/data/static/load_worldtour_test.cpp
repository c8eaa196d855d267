// The world tour's static tables and the pre-season opponent draw.
#include "client/core/framework/zutil.h"
#include "client/data/static/staticdata_test.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Widens char by char, which is right for ASCII text only.
std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// A league of category 0 with the given teams, each a class-0 team.
void AddLeague(COBPermanentData& s, std::int32_t id, std::vector<std::int32_t> const& teams, std::int32_t teamClass = 0)
{
    // The index operator creates the league record, so no table has to be loaded for the draw
    // tests.
    OBLeague& l = s.m_leagues[id];
    l.category = 0;
    for (std::int32_t t : teams) {
        l.teams.Add(t);
        // Id 0 goes into the league's list but gets no team record, which lets a test include an
        // empty place.
        if (t != 0)
            s.m_teams[t].teamClass = teamClass;
    }
    // The category list is filled by hand, since these tests do not run BuildLeagueCategoryLists.
    s.m_leaguesByCategory[0].Add(id);
}

// Starts from an empty output, so the full limit is open to the draw, and returns a vector that
// the tests can sort and compare.
std::vector<std::int32_t> Picks(COBPermanentData const& s, std::int32_t excluded)
{
    ZArray<std::int32_t> out;
    EXPECT_EQ(s.PickPreSeasonOpponents(out, excluded), 1);
    return std::vector<std::int32_t>(out.begin(), out.end());
}

} // namespace

TEST(wc_wt_PreSeasonTables, SkillPointWeightIsTheLastThresholdNotAbove)
{
    TestWorld w;
    // In these table texts '|' separates the fields and '~' ends a record, so this is three rows
    // of threshold and weight.
    w.Set(u"WorldTour_SkillPoint_Weight.db", u"10|2~20|3~30|5~");
    auto s = w.Make();
    EXPECT_EQ(s->GetWorldTourSkillPointWeight(50), 1) << "no table yet";
    LogCapture log;
    ASSERT_EQ(s->LoadWorldTourSkillPointWeightTable(), 1);
    EXPECT_EQ(log.Count("COBPermanentData::LoadWorldTourSkillPointWeightTable Succeeded."), 1);
    // Covers values below the first threshold, exactly on each one, between two, above the last
    // and negative.
    struct Case {
        std::int32_t value, weight;
    } const cases[] = {{5, 1}, {9, 1}, {10, 2}, {19, 2}, {20, 3}, {25, 3}, {30, 5}, {99, 5}, {-4, 1}};
    for (Case const& c : cases)
        EXPECT_EQ(s->GetWorldTourSkillPointWeight(c.value), c.weight) << c.value;
    // A reload replaces the table.
    w.tables[u"db\\WorldTour_SkillPoint_Weight.db"] = u"1|7~";
    auto s2 = w.Make();
    ASSERT_EQ(s2->LoadWorldTourSkillPointWeightTable(), 1);
    // The second load on the same object is the point: without emptying first, the count below
    // would be 2. The value 3 then lies above the only threshold, 1, and gets its weight 7.
    ASSERT_EQ(s2->LoadWorldTourSkillPointWeightTable(), 1);
    EXPECT_EQ(s2->m_worldTourSkillPointWeights.GetCount(), 1);
    EXPECT_EQ(s2->GetWorldTourSkillPointWeight(3), 7);
}

TEST(wc_wt_PreSeasonTables, MissingFilesFailWithTheirLine)
{
    // No table is set, so each loader must return 0 at the open.
    TestWorld w;
    auto s = w.Make();
    LogCapture log;
    EXPECT_EQ(s->LoadWorldTourSkillPointWeightTable(), 0);
    EXPECT_EQ(s->LoadWorldTourPreSeasonAiTeam(), 0);
    EXPECT_EQ(s->LoadWorldTourPreSeasonReward(), 0);
    EXPECT_EQ(s->LoadWorldTourPreSeasonEventMatch(), 0);
    EXPECT_EQ(s->LoadWorldTourPreSeasonAnalysis(2), 0);
    EXPECT_EQ(log.Count("can't open file [WorldTour_SkillPoint_Weight.db]"), 1);
    EXPECT_EQ(log.Count("can't open file [WorldTour_Preseason_AIList.db]"), 1);
    EXPECT_EQ(log.Count("can't open file [WorldTour_Preseason_AnalysisString_Stat.db]"), 1);
    // A loader that logged success before testing the open would be caught here.
    EXPECT_EQ(log.Count("Succeeded"), 0);
}

TEST(wc_wt_PreSeasonTables, AiTeamColumnsAndLookupByGroup)
{
    TestWorld w;
    // The finished row has 30 columns: four here, sixteen values from 100 to 115 in columns 5 to
    // 20, then ten more. Those last ten hold their own column number, so a shifted read shows at
    // once in the checks below.
    std::string row = "1001|7|Lions|4";
    for (int i = 0; i < 16; ++i)
        row += "|" + std::to_string(100 + i);
    row += "|21|22|23|24|25|26|27|28|29|30~";
    // The two extra rows stop after the fourth column and must still load. Team 1001 appears again
    // in group 8, so a lookup that ignored the group would return the wrong name.
    w.Set(u"WorldTour_Preseason_AIList.db", U(row) + u"1002|7|Tigers|0~1001|8|Other|0~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadWorldTourPreSeasonAiTeam(), 1);
    EXPECT_EQ(log.Count("COBPermanentData::LoadWorldTourPreSeasonAiTeam Succeeded."), 1);
    const SWorldTourPreSeasonAiTeam* t = s->FindPreSeasonAiTeam(7, 1001);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(W(t->name), u"Lions");
    EXPECT_EQ(t->valueD, 4);
    ASSERT_EQ(t->values.GetCount(), 16);
    EXPECT_EQ(t->values[0], 100);
    EXPECT_EQ(t->values[15], 115);
    EXPECT_EQ(t->valueU, 21);
    // Columns 22 to 25 are the first elements of P to S, 26 to 29 the second.
    EXPECT_EQ(t->fieldP[0], 22);
    EXPECT_EQ(t->fieldQ[0], 23);
    EXPECT_EQ(t->fieldR[0], 24);
    EXPECT_EQ(t->fieldS[0], 25);
    EXPECT_EQ(t->fieldP[1], 26);
    EXPECT_EQ(t->fieldS[1], 29);
    EXPECT_EQ(t->valueZ, 30);
    EXPECT_EQ(s->m_preSeasonAiTeams.Lookup(7)->GetCount(), 2) << "rows of a group in file order";
    EXPECT_EQ(W(s->FindPreSeasonAiTeam(8, 1001)->name), u"Other");
    // An unknown team in a known group and a known team id in an unknown group must both give
    // null.
    EXPECT_EQ(s->FindPreSeasonAiTeam(7, 9), nullptr);
    EXPECT_EQ(s->FindPreSeasonAiTeam(9, 1001), nullptr);
}

TEST(wc_wt_PreSeasonTables, RewardsEventMatchesAndAnalysisTexts)
{
    TestWorld w;
    w.Set(u"WorldTour_Preseason_Reward.db", u"1|2|3~4|5|6~");
    // Key 11 comes twice, so three rows leave two records, and values[1] of key 11 must be 9 from
    // the last row. Since values[0] is the key itself, the final column of row 12 is values[4].
    w.Set(u"WorldTour_Preseason_EventMatch.db", u"11|1|2|3|4~12|5|6|7|8~11|9|9|9|9~");
    w.Set(u"WorldTour_Preseason_AnalysisString_Point.db", u"1|2|point text~");
    w.Set(u"WorldTour_Preseason_AnalysisString_Multi.db", u"3|4|multi~5|6|multi 2~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadWorldTourPreSeasonReward(), 1);
    ASSERT_EQ(s->m_preSeasonRewards.GetCount(), 2);
    EXPECT_EQ(s->m_preSeasonRewards[1].values[2], 6);
    ASSERT_EQ(s->LoadWorldTourPreSeasonEventMatch(), 1);
    EXPECT_EQ(s->m_preSeasonEventMatches.GetCount(), 2u);
    EXPECT_EQ(s->m_preSeasonEventMatches.Lookup(11)->values[1], 9) << "a later row with the same key replaces";
    EXPECT_EQ(s->m_preSeasonEventMatches.Lookup(12)->values[4], 8);
    ASSERT_EQ(s->LoadWorldTourPreSeasonAnalysis(0), 1);
    ASSERT_EQ(s->LoadWorldTourPreSeasonAnalysis(1), 1);
    EXPECT_EQ(log.Count("COBPermanentData::LoadWorldTourPreSeasonAnalysis Succeeded."), 2);
    // Lookup does not create an entry the way the index operator can, so a non-null result shows
    // that the load made it.
    const auto* multi = s->m_preSeasonAnalysis.Lookup(1);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(multi->GetCount(), 2);
    EXPECT_EQ((*multi)[1].kind, 1);
    EXPECT_EQ((*multi)[1].value1, 5);
    EXPECT_EQ(W((*multi)[1].text), u"multi 2");
    EXPECT_EQ(W((*s->m_preSeasonAnalysis.Lookup(0))[0].text), u"point text");
    // Reloading a kind empties its own array only.
    ASSERT_EQ(s->LoadWorldTourPreSeasonAnalysis(1), 1);
    EXPECT_EQ(s->m_preSeasonAnalysis.Lookup(1)->GetCount(), 2);
    EXPECT_EQ(s->m_preSeasonAnalysis.Lookup(0)->GetCount(), 1);
}

TEST(wc_wt_PreSeasonTables, EventMatchReadFailureFails)
{
    TestWorld w;
    // Makes reading this table throw with the given code. The loader has to turn that into 0; an
    // escaping exception would fail the test.
    w.throwing[u"db\\WorldTour_Preseason_EventMatch.db"] = 0x80004005u;
    auto s = w.Make();
    LogCapture log;
    EXPECT_EQ(s->LoadWorldTourPreSeasonEventMatch(), 0);
    EXPECT_EQ(log.Count("Succeeded"), 0);
}

TEST(wc_wt_PreSeasonOpponents, AtMostTwentyFromTheEligibleTeams)
{
    TestWorld w;
    // With the feature off, the leagues need no recommended teams to take part.
    w.features.RemoveKey(eFEATURE_RECOMMENDED);
    auto s = w.Make();
    std::vector<std::int32_t> a, b;
    // Leagues 13 and 14 get 13 and 12 teams with separate id ranges: 25 candidates, enough to
    // reach the limit with five left over.
    for (int i = 0; i < 13; ++i)
        a.push_back(100 + i);
    for (int i = 0; i < 12; ++i)
        b.push_back(200 + i);
    AddLeague(*s, 13, a);
    AddLeague(*s, 14, b);
    // A fixed generator state makes the draw repeatable. The checks below do not depend on which
    // teams come out.
    SetRandomState(12345u | (1u << 20), 777u | (1u << 12), 99u | (1u << 4));
    const std::vector<std::int32_t> picks = Picks(*s, 0);
    EXPECT_EQ(picks.size(), 20u) << "25 eligible teams fill exactly 20";
    std::set<std::int32_t> distinct(picks.begin(), picks.end());
    // As many distinct ids as picks means that no team was drawn twice.
    EXPECT_EQ(distinct.size(), 20u);
    for (std::int32_t t : picks)
        EXPECT_TRUE((t >= 100 && t < 113) || (t >= 200 && t < 212)) << t;
}

TEST(wc_wt_PreSeasonOpponents, ExcludedBarredAndOtherClassesAreLeftOut)
{
    TestWorld w;
    w.features.RemoveKey(eFEATURE_RECOMMENDED);
    auto s = w.Make();
    // The 0 between real ids must not become a pick.
    AddLeague(*s, 13, {1, 0, 2, 3});
    AddLeague(*s, 14, {4, 5});      // the excluded league
    AddLeague(*s, 2080, {6, 7});    // never
    AddLeague(*s, 2028, {8});       // never
    AddLeague(*s, 15, {9}, 4);      // a world-eleven team
    // An id in the category list without a league behind it must be passed over, not dereferenced.
    s->m_leaguesByCategory[0].Add(999); // no league record
    // Team 3 stays in league 13's list, so it is still a candidate and has to be dropped when its
    // record is looked up.
    s->m_teams.RemoveKey(3);         // no team record
    std::vector<std::int32_t> picks = Picks(*s, 14);
    // The draw order is random, so the picks are sorted before comparing.
    std::sort(picks.begin(), picks.end());
    // Team 3 falls out for want of a record, 4 and 5 for their league and 9 for its class 4, which
    // leaves 1 and 2 from league 13.
    EXPECT_EQ(picks, (std::vector<std::int32_t> {1, 2})) << "5 candidates, 2 in the excluded league, 1 without record";
}

TEST(wc_wt_PreSeasonOpponents, RecommendedFeatureKeepsRecommendedLeaguesOnly)
{
    TestWorld w;
    w.features.SetAt(eFEATURE_RECOMMENDED, 1);
    auto s = w.Make();
    AddLeague(*s, 13, {1, 2});
    AddLeague(*s, 14, {3});
    // Only league 14 gets a recommended team, so teams 1 and 2 fall away with their whole league
    // 13. A single possible pick also makes the result independent of the shuffle.
    s->m_recommendedTeams[14].Add(3);
    EXPECT_EQ(Picks(*s, 0), (std::vector<std::int32_t> {3}));
}
