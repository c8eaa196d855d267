// The team selection's league point and selectable-team tables.
#include "client/data/static/staticdata_test.h"

// Sets small LeaguePoint and SelectableTeam tables in a TestWorld, runs both loaders on them and
// checks the answers of the query methods. The second test sets neither table and expects the
// loaders to return 1 all the same, with every query then finding nothing.
TEST(TeamSelectTables, LoadAndAnswer)
{
    TestWorld w;
    // League 13 twice: the entry asking for less opens it.
    w.Set(u"LeaguePoint.db", u"16|30~13|20~13|5~78|0~");
    w.Set(u"SelectableTeam.db", u"13|10~13|11~78|20~");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadLeaguePointTable(), 1);
    ASSERT_EQ(s->LoadSelectableTeamTable(), 1);
    EXPECT_EQ(log.Count("Load [LeaguePoint.db] success. num[4]"), 1);
    EXPECT_EQ(log.Count("Load [SelectableTeam.db] success. num[3]"), 1);
    std::vector<std::int32_t> leagues;
    s->GetSelectableLeagues(leagues);
    EXPECT_EQ(leagues, (std::vector<std::int32_t> {16, 13, 78})) << "table order, each league once";
    // League 13 stays shut at 4 points and opens at 5, since its row asking for 5 is enough
    // although the one asking for 20 is not met. League 99 has no row, so no number of points
    // opens it.
    struct Case {
        std::int32_t league;
        std::int64_t points;
        bool open;
    } const cases[] = {{13, 4, false}, {13, 5, true}, {16, 29, false}, {16, 30, true},
                       {78, 0, true},  {78, -1, false}, {99, 1000, false}};
    for (Case const& c : cases)
        EXPECT_EQ(s->IsLeagueOpen(c.league, c.points), c.open) << c.league << " at " << c.points;
    EXPECT_TRUE(s->IsSelectableLeague(78));
    // League 16 has a point row but no team row; this answer comes from the team table alone.
    EXPECT_FALSE(s->IsSelectableLeague(16));
    EXPECT_TRUE(s->IsSelectableTeam(11));
    EXPECT_FALSE(s->IsSelectableTeam(21));
}

TEST(TeamSelectTables, AbsentTablesAreEmptyAndDoNotStopTheLoad)
{
    TestWorld w;
    auto s = w.Make();
    EXPECT_EQ(s->LoadLeaguePointTable(), 1);
    EXPECT_EQ(s->LoadSelectableTeamTable(), 1);
    // The 1 put in beforehand shows that the list is cleared before it is filled.
    std::vector<std::int32_t> leagues {1};
    s->GetSelectableLeagues(leagues);
    EXPECT_TRUE(leagues.empty());
    EXPECT_FALSE(s->IsLeagueOpen(13, 1000));
    EXPECT_FALSE(s->IsSelectableTeam(10));
}
