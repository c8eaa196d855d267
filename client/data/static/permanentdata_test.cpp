/*
 * Builds whole game databases as in-memory text tables, loads them through the static data store
 * and compares records, log lines and load results with worked values. SmallWorld supplies a base
 * set of tables that agree with one another; a test overwrites or erases entries of its TestWorld,
 * calls Make for a store, then runs LoadAll or single loaders. The single loaders depend on order:
 * names need players first, and the display name index needs the names that SetTeamInfo fills in.
 * The later tests cover rating rules, text rules, slot ordering, the text pool and banned words,
 * several of them without any table. The fast bulk passes are checked against a plain replay of
 * the same data.
 */
#include "client/data/static/staticdata_test.h"
#include "client/data/static/dbtable.h"
#include "client/data/static/ratingrules.h"
#include "client/data/static/keyindex.h"
#include "client/data/static/playerorder.h"
#include "client/data/static/textpool.h"
#include "client/data/static/textrules.h"

#include <algorithm>
#include <climits>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

// Widens byte by byte, so it is right for ASCII only. Korean text has to be written as a u""
// literal, because its UTF-8 bytes would each become a separate unit.
std::u16string U(std::string const& s) { return std::u16string(s.begin(), s.end()); }

// Puts "|" between columns and "~" after the last, so {"1", "2"} becomes "1|2~". Nothing is
// escaped: a column holding either character would shift the columns or split the row.
std::u16string Join(std::vector<std::u16string> const& cols)
{
    std::u16string r;
    for (size_t i = 0; i < cols.size(); ++i)
        r += (i ? u"|" : u"") + cols[i];
    return r + u"~";
}

// Filled by position in braces, so the order of the fields is part of its use: PlayerRow {101,
// u"Min", u"Park", 0, u"korea", 167, 30, 70} is class 0, words "korea", nationality 167, position
// 30 and attributes of 70. A new field belongs at the end, or the existing initialisers change
// meaning.
struct PlayerRow {
    int id;
    std::u16string first, last;
    int cls = 0;
    std::u16string words = u"all";
    int nationality = 14;
    int position = 17;
    int attr = 60;
    int linked = 0;
    std::u16string Text() const
    {
        // Columns not set below keep the text "0". The indices are the column order the player
        // loader reads, so they have to move together with it.
        std::vector<std::u16string> c(77, u"0");
        c[0] = U(std::to_string(id));
        c[1] = first;
        c[2] = last;
        c[3] = U(std::to_string(cls));
        c[4] = U(std::to_string(linked));
        c[5] = words;
        c[6] = u"true";
        // Month first: PlayerRecordFields expects month 5, day 17 and year 1985 from this text.
        c[7] = u"5/17/1985 0:00:00";
        c[8] = u"181";
        c[9] = u"75";
        c[10] = U(std::to_string(position));
        // Columns 29 to 51 are the 23 attributes. They share one value, so an unscaled total is
        // simply 23 times attr, for example 23 * 60 = 1380.
        for (int i = 29; i < 52; ++i)
            c[i] = U(std::to_string(attr));
        // Columns 52 to 62 are read as yes/no words, so they need "false" in place of the default
        // "0", which CheckBool would report as invalid input.
        for (int i = 52; i < 63; ++i)
            c[i] = u"false";
        c[65] = U(std::to_string(nationality));
        return Join(c);
    }
};

// The defaults describe an ordinary team: no Korean name, class 0, stadium 1 (the one in
// SmallWorld) and no region limit. Tests pass another class or stadium to reach the special cases.
std::u16string TeamRow(int id, std::u16string const& name, std::u16string const& korean = u"", int cls = 0,
                       int stadium = 1, std::u16string const& words = u"all")
{
    std::vector<std::u16string> c(27, u"0");
    c[0] = U(std::to_string(id));
    c[1] = name;
    // substr stops at the end of the text, so a name shorter than three characters is taken whole.
    // An empty name works too, since position 0 is still valid.
    c[2] = name.substr(0, 3);
    c[3] = korean;
    c[4] = U(std::to_string(cls));
    c[6] = words;
    c[10] = U(std::to_string(stadium));
    c[11] = u"no";
    return Join(c);
}

// The four weather columns are passed as text and not as bool, so that a test can also store a
// word that is neither yes nor no, such as "maybe".
std::u16string StadiumRow(int id, std::u16string const& name, std::u16string const& korean, std::u16string const& words,
                          char const* rain, char const* clear, char const* night, char const* dusk)
{
    std::vector<std::u16string> c(22, u"0");
    c[0] = U(std::to_string(id));
    c[2] = name;
    c[3] = korean;
    c[4] = words;
    c[5] = u"30000";
    c[13] = u"yes";
    c[14] = u"no";
    c[16] = U(rain);
    c[17] = U(clear);
    c[18] = U(night);
    c[19] = U(dusk);
    c[20] = u"no";
    return Join(c);
}

// A small consistent world: two countries, a stadium, leagues 13, 78 and
// 2080, formation 1 (4-4-2 codes), teams 10 (league 13), 20 (league 78),
// 30 (leagues 13 and 2080), 111685 and 111205, and a few players.
void SmallWorld(TestWorld& w)
{
    // After id and name come the eleven position codes of the line-up, starting with 0 for the
    // goalkeeper. SquadsAndTheirLogLines relies on code 2 being absent from formation 1.
    w.Set(u"formation.db", u"1|4-4-2|0|3|4|6|7|15|16|18|19|27|30|0|0~2|5-3-2|0|3|4|5|6|7|16|17|18|27|30|0|0~");
    w.Set(u"country.db", u"14|England|잉글랜드|1~167|Korea|대한민국|3~");
    w.Set(u"stadium.db", StadiumRow(1, u"Park", u"공원", u"all", "yes", "yes", "no", "yes"));
    w.Set(u"league.db", u"13|Premier|프리미어|all|0|0|0|0|0|2~78|K League|K리그|all|0|0|0|0|0|2~"
                        u"2080|Legends|전설|all|3|0|0|0|0|0~");
    // Team 30 stands in league 2080 first and in 13 afterwards. Tests use this order to tell "the
    // last row wins" from "the main league wins".
    w.Set(u"leagueteam.db", u"13|10~78|20~2080|30~13|30~");
    // Teams 21 and 22 share nation 155, which gives the nation list a duplicate to drop.
    w.Set(u"afcteamcountry.db", u"20|167~21|155~22|155~");
    w.Set(u"worldcupteamcontry.db", u"10|14~");
    // Attributes of 60, 70, 80 and 90 keep the players apart in sums. Player 102 has no first
    // name, which exercises the name rules, and 101 is limited to Korean clients.
    w.Set(u"player.db", PlayerRow {100, u"Alan", u"Smith"}.Text() +
                            PlayerRow {101, u"Min", u"Park", 0, u"korea", 167, 30, 70}.Text() +
                            PlayerRow {102, u"", u"Pele", 0, u"all", 14, 0, 80}.Text() +
                            PlayerRow {103, u"Jon", u"Doe", 3, u"all", 14, 27, 90}.Text());
    w.Set(u"team.db", TeamRow(10, u"Reds") + TeamRow(20, u"Tigers", u"호랑이") + TeamRow(30, u"Blues") +
                          TeamRow(111685, u"Custom") + TeamRow(111205, u"Legends XI"));
    w.Set(u"teamkit.db", u"10|1|1|2|3|4~");
    // The fourth column is the formation. Rows 20 and 30 stop right after it, so the line-up
    // columns of a row may be absent.
    w.Set(u"teamwrite.db", u"10|0|0|1|0|1|2|3|4|5|6|7|8|9|10|11~20|0|0|1~30|0|0|2~");
    // Columns are team, player, shirt number and position. Player 100 is in teams 10 and 30, and
    // position 99 of the row for team 111205 is no formation code.
    w.Set(u"teamplayer.db", u"10|100|9|27~10|102|1|0~20|101|7|30~30|100|9|30~111205|103|10|99~");
    w.Set(u"player_kor.db", u"101| 민 | 박 |0~");
    w.Set(u"famousplayer.db", u"100~999~");
    // The doubled backslash puts a backslash and an "n" into the table as two characters. The
    // loader turns the pair into a real line feed, which LegendaryAndWorldEleven checks.
    w.Set(u"LegendaryPlayer.db", u"103|all|Line one\\nline two~");
    w.Set(u"OrbaWorld11Player.db", u"");
    w.Set(u"RosterUpdateDelPlayer.db", u"100|Alan|Smith|1~555| Old | Timer |3~");
    w.Set(u"league_old.db", u"13|Old Premier|x|all|0|0|0|0|0|2~");
    w.Set(u"leagueteam_old.db", u"13|10~99|10~");
    w.Set(u"team_old.db", TeamRow(10, u"Old Reds").substr(0));
    w.Set(u"option.db", u"5~7~");
    w.SetRuleTables();
}

} // namespace

// Runs the complete load once over consistent tables. Besides the result it looks at values that
// show how rows were filtered or joined on the way.
TEST(PermanentData, SmallWorldLoadsThroughEveryBuiltStep)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    auto s = w.Make();
    EXPECT_EQ(s->LoadAll(), 1);
    EXPECT_EQ(s->LastLoadResult().result, 1);
    EXPECT_EQ(log.Count("Load [LeagueNews.db] success. num[70]"), 1);
    EXPECT_EQ(log.Count("Load [player.db] success. num[4]"), 1);
    EXPECT_EQ(s->m_optionValue, 7);
    // The table names 100 and 999, but 999 has no row in player.db, so one entry is left.
    EXPECT_EQ(s->m_famousPlayers.GetCount(), 1);
    // Of the rows 100 and 555, the one for 555 remains; player 100 is still in player.db. The name
    // of 555 is also stored without the blanks around it.
    EXPECT_EQ(s->m_removedPlayers.GetCount(), 1u);
    EXPECT_EQ(W(s->m_removedPlayers.Lookup(555)->lastName), u"Timer");
    // leagueteam_old.db puts team 10 into leagues 13 and 99. League 99 has no record in
    // league_old.db, so that row leads to the log line below and the load goes on.
    EXPECT_EQ(s->FindOldLeague(13)->teams.GetCount(), 1);
    EXPECT_EQ(log.Count("can't find OBLeague by ID [99]"), 1);
    EXPECT_EQ(W(s->FindOldTeam(10)->name), u"Old Reds");
    EXPECT_EQ(s->m_leagueStrength.GetCount(), 4); // team 30 is in two leagues
    ASSERT_EQ(s->m_stadiumsByName.GetCount(), 1);
}

// Both rounds get the same files, so a difference in the results can come from the feature switch
// alone.
TEST(wc_wt_PreSeasonTables, PreSeasonTablesLoadOnlyWithTheirFeature)
{
    for (bool on : {false, true}) {
        TestWorld w;
        SmallWorld(w);
        w.Set(u"WorldTour_Preseason_AIList.db", u"1|7|x|0~");
        w.Set(u"WorldTour_Preseason_Reward.db", u"1|2|3~");
        w.Set(u"WorldTour_Preseason_EventMatch.db", u"1|2|3|4|5~");
        w.Set(u"WorldTour_Preseason_AnalysisString_Point.db", u"1|2|a~");
        w.Set(u"WorldTour_Preseason_AnalysisString_Multi.db", u"1|2|a~");
        w.Set(u"WorldTour_Preseason_AnalysisString_Stat.db", u"1|2|a~");
        if (on)
            w.features.SetAt(eFEATURE_PRESEASON, 1);
        auto s = w.Make();
        // Created anew in each round, so the counts of the first round do not run into the second.
        LogCapture log;
        EXPECT_EQ(s->LoadAll(), 1) << on;
        EXPECT_EQ(s->GetWorldTourSkillPointWeight(150), 2) << "the weights load always";
        EXPECT_EQ(s->FindPreSeasonAiTeam(7, 1) != nullptr, on);
        EXPECT_EQ(s->m_preSeasonRewards.GetCount(), on ? 1 : 0);
        EXPECT_EQ(s->m_preSeasonEventMatches.GetCount(), on ? 1u : 0u);
        // The point, multi and stat tables log the same success line, hence three lines when the
        // feature is on.
        EXPECT_EQ(log.Count("COBPermanentData::LoadWorldTourPreSeasonAnalysis Succeeded."), on ? 3 : 0);
    }
}

// A required table that is missing ends the load at its step. What was loaded before stays in the
// store, and what would come later stays empty.
TEST(PermanentData, MissingTableStopsTheLoadAndLeavesLaterTablesEmpty)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    // Set takes the bare file name, but the map is keyed with the "db\" prefix. Erasing without
    // the prefix would remove nothing, and the load would succeed.
    w.tables.erase(u"db\\player.db");
    auto s = w.Make();
    EXPECT_EQ(s->LoadAll(), 0);
    EXPECT_EQ(s->LastLoadResult().failedStep, 12);
    EXPECT_EQ(s->LastLoadResult().failedTable, "player.db");
    EXPECT_EQ(log.Count("can't open file [player.db]"), 1);
    EXPECT_EQ(log.Count("step 12 failed at table [player.db]"), 1);
    EXPECT_EQ(s->m_countries.GetCount(), 2u); // loaded before
    EXPECT_EQ(s->m_teams.GetCount(), 0u);     // loaded after
    EXPECT_EQ(s->m_displayNameIndex.GetCount(), 0u);
    EXPECT_EQ(s->m_positionGrid.GetCount(), 0u);
    log.Clear();
    // The pair 7 and 3 is valid and gives 4 once the grid is built. Here the grid was not reached,
    // so even good codes answer 0 and log a line.
    EXPECT_EQ(s->GetHorizonalDist(7, 3), 0);
    EXPECT_EQ(log.Count("invalid pos [7, 3] at COBPermanentData::GetHorizonalDist"), 1);
}

// Lookups fall into three cases: a known id returns the record, id 0 returns null silently, and
// another unknown id returns null and logs one line.
TEST(PermanentData, GenericLookups)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    log.Clear();
    // A negative id stands for the custom team and leads to record 111685, so callers must not
    // treat every id below zero as unknown.
    ASSERT_NE(s->FindTeam(-3), nullptr);
    EXPECT_EQ(W(s->FindTeam(-3)->name), u"Custom"); // 111685
    EXPECT_EQ(s->FindTeam(0), nullptr);
    EXPECT_EQ(s->FindFormation(0), nullptr);
    // Has to come before the unknown ids below: it proves that the lookups with id 0 wrote
    // nothing.
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(s->FindTeam(5), nullptr);
    EXPECT_EQ(s->FindFormation(9), nullptr);
    EXPECT_EQ(s->FindCountry(9), nullptr);
    EXPECT_EQ(s->FindStadium(9), nullptr);
    EXPECT_EQ(s->FindLeague(9), nullptr);
    // The counts are read before GetTeamName asks for the missing team 5 again, so each belongs to
    // exactly one lookup above.
    EXPECT_EQ(log.Count("Can't find team by ID [5]"), 1);
    EXPECT_EQ(log.Count("Can't find formation by ID [9]"), 1);
    EXPECT_EQ(log.Count("Can't find country by ID [9]"), 1);
    EXPECT_EQ(log.Count("can't find stadium by ID [9]"), 1);
    EXPECT_EQ(log.Count("can't find league by ID [9]"), 1);
    EXPECT_EQ(W(s->GetTeamName(5)), u"");
    EXPECT_EQ(W(s->GetTeamName(20)), u"호랑이"); // Korean name on a Korean client
    EXPECT_EQ(W(s->GetLeagueName(13)), u"프리미어");
    EXPECT_EQ(W(s->GetPlayerNamePair(100)), u"Alan Smith");
    EXPECT_EQ(W(s->GetPlayerNamePair(999)), u"");
}

// The grid needs no table, so the store is used without loading anything. Distances are counted in
// cells, separately for columns and rows.
TEST(PermanentData, PositionGridDistances)
{
    LogCapture log;
    TestWorld w;
    auto s = w.Make();
    s->BuildPositionGrid();
    // The expected values fit together. Code 0 ends at (4, 8); code 1 is 2 columns and 0 rows
    // away, so it lies in row 8. Code 30 is 0 columns and 8 rows from code 1, which puts it in row
    // 0 of the same column.
    struct Case {
        short a, b;
        int h, v;
    } const cases[] = {
        {7, 3, 4, 0},   // LB, RB
        {30, 1, 0, 8},  // ST, SW
        {20, 14, 4, 0}, // LWM, RWM
        {31, 3, 3, 7},  // LS, RB
        {17, 17, 0, 0},
        {0, 1, 2, 0},   // code 0 ends at the last empty cell, (4, 8)
    };
    for (auto const& c : cases) {
        EXPECT_EQ(s->GetHorizonalDist(c.a, c.b), c.h) << c.a << "," << c.b;
        EXPECT_EQ(s->GetVerticalDist(c.a, c.b), c.v) << c.a << "," << c.b;
    }
    EXPECT_TRUE(log.lines.empty());
    // 31 is accepted above and 32 is refused, as is -1. A bad code on either side makes the result
    // 0, which is also the distance of a code to itself, so the log line is what tells them apart.
    EXPECT_EQ(s->GetHorizonalDist(32, 1), 0);
    EXPECT_EQ(s->GetVerticalDist(5, -1), 0);
    EXPECT_EQ(log.Count("invalid pos [32, 1] at COBPermanentData::GetHorizonalDist"), 1);
    EXPECT_EQ(log.Count("invalid pos [5, -1] at COBPermanentData::GetVerticalDist"), 1);
}

// Area 1 is divided further by country id, and an id that is not listed there, such as 52, drops
// to group 8. Areas 0 and 7 end in 8 as well. England (area 1, id 14) is group 2, which the player
// and co-op tests depend on.
TEST(PermanentData, NationGroups)
{
    struct Case {
        int area, id, group;
    } const cases[] = {{1, 1, 0}, {1, 51, 0}, {1, 38, 1}, {1, 50, 2}, {1, 208, 3}, {1, 52, 8}, {2, 1, 5},
                       {3, 1, 6},  {4, 9, 4},  {5, 1, 7},  {6, 1, 4},  {7, 1, 8},   {0, 1, 8}};
    for (auto const& c : cases)
        EXPECT_EQ(COBPermanentData::GetNationGroup(c.area, c.id), c.group) << c.area << "/" << c.id;
}

// Runs the same two tables for a Korean client (nation 0) and for nation 4, because the choice of
// name column depends on the nation.
TEST(PermanentData, CountriesAndStadiumsByNation)
{
    LogCapture log;
    for (int nation : {0, 4}) {
        TestWorld w(nation);
        w.Set(u"country.db", u"14|England||1~0|Nowhere|x|1~1|Brazil|브라질|2~");
        w.Set(u"stadium.db", StadiumRow(1, u"Park", u"", u"all", "yes", "no", "yes", "no") +
                                 StadiumRow(2, u"Bowl", u"그릇", u"korea english", "no", "yes", "no", "maybe") +
                                 StadiumRow(3, u"Siam", u"", u"thailand", "no", "yes", "no", "no"));
        auto s = w.Make();
        // The capture outlives the loop, so it is emptied here to let the counts below apply to
        // one round.
        log.Clear();
        ASSERT_EQ(s->LoadCountryTable(), 1);
        ASSERT_EQ(s->LoadStadiumTable(), 1);
        // Three rows give two countries: the row with id 0 is reported and skipped.
        EXPECT_EQ(s->m_countries.GetCount(), 2u);
        EXPECT_EQ(log.Count("[LoadCountryTable] country id is null [0]"), 1);
        EXPECT_EQ(s->FindCountry(1)->nationGroup, 5);
        // Korean clients take the Korean column, even when empty; stadiums
        // only when it is not empty.
        EXPECT_EQ(W(s->FindCountry(14)->name), nation == 0 ? u"" : u"England");
        EXPECT_EQ(W(s->FindStadium(1)->name), u"Park");
        // Stadium 2 has both names, so the client nation decides between them. Stadium 1 has an
        // empty Korean column and keeps "Park" in both rounds.
        EXPECT_EQ(W(s->FindStadium(2)->name), nation == 0 ? u"그릇" : u"Bowl");
        EXPECT_EQ(log.Count("invalid input at CheckBool function"), 1);
        // No region has feature 34, so rows marked for Thailand never load.
        EXPECT_EQ(s->m_stadiums.Lookup(3), nullptr);
        for (int id : {1, 2})
            EXPECT_EQ(s->IsStadiumWeatherAvailable(id, eWEATHER_CLOUDY), s->IsStadiumWeatherAvailable(id, eWEATHER_RAIN));
        // A combined weather needs both of its columns. Stadium 1 has rain and night set to "yes"
        // but dusk set to "no", so rainy night is available and rainy dusk is not.
        EXPECT_EQ(s->IsStadiumWeatherAvailable(1, eWEATHER_RAINY_NIGHT), 1);
        EXPECT_EQ(s->IsStadiumWeatherAvailable(1, eWEATHER_RAINY_DUSK), 0);
        EXPECT_EQ(s->IsStadiumWeatherAvailable(1, eWEATHER_CLEAR), 0);
        EXPECT_EQ(s->IsStadiumWeatherAvailable(2, eWEATHER_CLEAR), 1);
        EXPECT_EQ(s->IsStadiumWeatherAvailable(2, 7), 1);
        // An unknown stadium answers 0 and not an error.
        EXPECT_EQ(s->IsStadiumWeatherAvailable(9, 0), 0);
    }
}

// Separates the lookups that prefer a main league from those that take the last row, and checks
// that nation and category lists leave out what they should.
TEST(PermanentData, LeaguesAndNationLists)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    w.Set(u"leagueteam.db", u"13|10~78|20~2080|30~13|30~2080|40~55|41~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    // The row for league 2080 comes first, yet 13 is returned as the main league. Team 40 is in
    // 2080 alone and gets that one. Team 41 is listed under league 55, which does not exist, so
    // the answer is 0.
    EXPECT_EQ(s->FindMainLeagueOfTeam(30), 13);
    EXPECT_EQ(s->FindMainLeagueOfTeam(40), 2080);
    EXPECT_EQ(s->FindMainLeagueOfTeam(41), 0);
    EXPECT_EQ(s->GetLeagueOfTeam(30), 13); // the last row wins
    EXPECT_EQ(log.Count("can't find OBLeague by ID [55]"), 1);
    // A Korean client lists its own nation first; a nation listed twice
    // is added once.
    ASSERT_EQ(s->m_aAFCCountry.GetCount(), 2);
    EXPECT_EQ(s->m_aAFCCountry[0], 167);
    EXPECT_EQ(s->m_aAFCCountry[1], 155);
    // Nation 155 is added to the list once, but each team keeps its own entry in the map, so team
    // 22 is still found.
    EXPECT_EQ(*s->m_mAFCTeamCountry.Lookup(22), 155);
    // The number in the line counts distinct nations: three rows give 2.
    EXPECT_EQ(log.Count("Load [afcteamcountry.db] success. afc team country num[2]"), 1);
    EXPECT_EQ(log.Count("Load [worldcupteamcontry.db] success. worldcup team country num[1]"), 1);
    // Category 0 by name: "K리그" sorts before "프리미어".
    ZArray<std::int32_t> ids;
    // Category 0 holds 13 and 78, while 2080 is in category 3. The id list drops 78, but the
    // category list checked below keeps both.
    s->GetMainLeagueIds(ids);
    ASSERT_EQ(ids.GetCount(), 1); // 78 is left out
    EXPECT_EQ(ids[0], 13);
    ASSERT_EQ(s->m_leaguesByCategory[0].GetCount(), 2);
    EXPECT_EQ(s->m_leaguesByCategory[0][0], 78);
}

// Loads the same six players for three nations. The flags of a case tell which of players 1, 2 and
// 3 must survive; player 4 is refused in each of them and player 5 loads in each.
TEST(PermanentData, PlayerRowsFilteredByRegionAndFeature)
{
    LogCapture log;
    struct Case {
        int nation;
        bool korea, japan, eleven;
    } const cases[] = {{0, true, false, true}, {3, true, true, false}, {4, false, false, true}};
    for (auto const& c : cases) {
        TestWorld w(c.nation);
        w.Set(u"country.db", u"14|England|잉글랜드|1~");
        // The words may form a list and are matched without regard to case: "Korea, Japan" admits
        // both nations, and "ALL" works like "all". Player 3 has no region limit, so its class 4
        // is what keeps it out for nation 3.
        w.Set(u"player.db", PlayerRow {1, u"A", u"Kor", 0, u"Korea, Japan"}.Text() +
                                PlayerRow {2, u"B", u"Jap", 0, u"japan"}.Text() +
                                PlayerRow {3, u"C", u"Elv", 4, u"ALL"}.Text() +
                                PlayerRow {4, u"D", u"Thai", 0, u"thailand"}.Text() +
                                PlayerRow {5, u"E", u"Card", 1, u"all", 14, 17}.Text() +
                                PlayerRow {6, u"F", u"Lost", 0, u"all", 999, 17}.Text());
        auto s = w.Make();
        log.Clear();
        ASSERT_EQ(s->LoadPlayerTable(), 1);
        EXPECT_EQ(s->FindPlayer(1) != nullptr, c.korea) << c.nation;
        EXPECT_EQ(s->FindPlayer(2) != nullptr, c.japan) << c.nation;
        EXPECT_EQ(s->FindPlayer(3) != nullptr, c.eleven) << c.nation;
        EXPECT_EQ(s->FindPlayer(4), nullptr);
        ASSERT_NE(s->FindPlayer(5), nullptr);
        // Class 1 never counts; player 6 (position 17) does.
        EXPECT_EQ(s->m_playersPerPosition.GetValue(17), 1 + (c.korea ? 1 : 0) + (c.japan ? 1 : 0) + (c.eleven ? 1 : 0));
        // Without a country record a player is kept and falls into nation group 8, the same group
        // that unlisted areas get.
        EXPECT_EQ(s->FindPlayer(6)->nationGroup, 8);
        EXPECT_EQ(log.Count("[LoadPlayerTable] no OBCountry! playerid:6 nationality:999"), 1);
    }
}

// Follows one row into the player record and into its base block, the entry with key 0 that the
// squad blocks are later copied from.
TEST(PermanentData, PlayerRecordFields)
{
    TestWorld w;
    w.Set(u"country.db", u"14|England|잉글랜드|1~");
    PlayerRow row {7, u"Alan", u"Smith", 0, u"all", 14, 5, 61};
    w.Set(u"player.db", row.Text());
    auto s = w.Make();
    ASSERT_EQ(s->LoadCountryTable(), 1);
    ASSERT_EQ(s->LoadPlayerTable(), 1);
    const OBPlayer* p = s->FindPlayer(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->birthDate.wMonth, 5);
    EXPECT_EQ(p->birthDate.wDay, 17);
    EXPECT_EQ(p->birthDate.wYear, 1985);
    EXPECT_EQ(p->height, 181);
    EXPECT_EQ(p->flagA, 1);
    EXPECT_EQ(p->nationGroup, 2); // England, area 1
    const OBPlayerVarAttrAndPosition* base = p->blocks.Lookup(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->block.attr[0], 61);
    EXPECT_EQ(base->block.attr[22], 61);
    EXPECT_EQ(base->block.preferredPosition, 5);
    // No column of this row holds 70 or 60, so this value and the one below come from the loader
    // and not from the table.
    EXPECT_EQ(base->block.extra[1], 70);
    EXPECT_EQ(base->block.termWord, 60u);
    // The flag scales attributes to 85 percent. The division rounds down for each attribute before
    // adding: 61 * 85 / 100 is 51, and 23 * 51 = 1173. Scaling the total of 1403 in one go would
    // give 1192.
    EXPECT_EQ(SumPlayerStats(base->block, false), 23 * 61);
    EXPECT_EQ(SumPlayerStats(base->block, true), 23 * (61 * 85 / 100));
}

// Names are made in two stages. BuildPlayerShortName uses the Latin names alone, while SetTeamInfo
// joins in the local names and stores the display name. The stages are checked in this order
// because SetTeamInfo changes the players.
TEST(PermanentData, PlayerNamesAndShortNames)
{
    TestWorld w;
    w.Set(u"country.db", u"14|England|잉글랜드|1~167|Korea|대한민국|3~");
    w.Set(u"player.db", PlayerRow {1, u"Min", u"Park", 0, u"all", 167}.Text() +
                            PlayerRow {2, u"Alan", u"Smith", 0, u"all", 14}.Text() +
                            PlayerRow {3, u"", u"Pele", 0, u"all", 14}.Text() +
                            PlayerRow {4, u"Jon", u"Doe", 0, u"all", 14}.Text());
    // Columns are id, first name, last name and full name. The rows cover blanks around texts and
    // around an id, an id of 0, "0" and an empty text as a missing full name, and a real full
    // name. Player 3 has no row at all.
    w.Set(u"player_kor.db", u"1| 민 |박|0~0|x|y|z~2|앨런|스미스|~ 4 |존|도|존 도~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadCountryTable(), 1);
    ASSERT_EQ(s->LoadPlayerTable(), 1);
    ASSERT_EQ(s->LoadPlayerNameTable(), 1);
    EXPECT_EQ(s->m_playerNames.GetCount(), 3u); // id 0 ignored
    EXPECT_EQ(W(s->m_playerNames.Lookup(1)->firstName), u"민");
    EXPECT_EQ(W(s->m_playerNames.Lookup(1)->fullName), u""); // "0" is no name
    EXPECT_EQ(W(s->m_playerNames.Lookup(4)->fullName), u"존 도");

    // Without local names: the Korean order for nationality 167, initials
    // otherwise, the last name alone without a first name.
    EXPECT_EQ(W(s->BuildPlayerShortName(1)), u"ParkMin");
    // The first name shrinks to an initial for nationalities other than the Korean one. With an
    // empty first name, as for player 3, no initial or blank is written.
    EXPECT_EQ(W(s->BuildPlayerShortName(2)), u"A. Smith");
    EXPECT_EQ(W(s->BuildPlayerShortName(3)), u"Pele");
    EXPECT_EQ(W(s->BuildPlayerShortName(99)), u"");

    // Step 81 on a squad completes the local and display names.
    OBTeam team;
    for (int id : {1, 2, 3, 4})
        team.squad.Add(id);
    // Works on the players listed in the squad, so the display names below exist only after this
    // call.
    s->SetTeamInfo(team, 13, 10);
    EXPECT_EQ(W(s->FindPlayer(1)->displayName), u"박민");
    EXPECT_EQ(W(s->FindPlayer(2)->displayName), u"A. 스미스"); // initial of the Latin first name
    // A full name in the local table replaces the name that would be joined from its parts.
    EXPECT_EQ(W(s->FindPlayer(4)->displayName), u"존 도");
    EXPECT_EQ(W(s->FindPlayer(3)->displayName), u"Pele");
    EXPECT_EQ(W(s->GetPlayerFullName(2)), u"앨런 스미스");
    EXPECT_EQ(W(s->GetPlayerLongName(2)), u"앨런 스미스 (Alan Smith)");
    // The long name joins first and last name with a blank without looking whether the first is
    // empty, so "Pele" keeps a leading blank. Code that compares such names has to allow for it.
    EXPECT_EQ(W(s->GetPlayerLongName(3)), u" Pele");
    // League 13 sets the flag; JerseyNamesFollowTheLeague shows that league 78 leaves it at 0.
    EXPECT_EQ(team.leagueInfoSet, 1);
}

// The index is one shared object, while the names belong to a store. The test covers reading
// through the index during the life of the store and the state after the store is gone.
TEST(PermanentData, TheAutoCompleteIndexGathersTheNamesOnFirstUseWhileTheStoreLasts)
{
    TestWorld w;
    w.Set(u"country.db", u"14|England|잉글랜드|1~167|Korea|대한민국|3~");
    w.Set(u"player.db", PlayerRow {1, u"Min", u"Park", 0, u"all", 167}.Text() +
                            PlayerRow {2, u"Alan", u"Smith", 0, u"all", 14}.Text() +
                            PlayerRow {3, u"Bo", u"Smith", 0, u"all", 14}.Text());
    w.Set(u"player_kor.db", u"1|민|박|0~2|앨런|스미스|~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadCountryTable(), 1);
    ASSERT_EQ(s->LoadPlayerTable(), 1);
    ASSERT_EQ(s->LoadPlayerNameTable(), 1);
    OBTeam team;
    for (int id : {1, 2, 3})
        team.squad.Add(id);
    // Has to run before the index is built, since it is what fills the display names.
    s->SetTeamInfo(team, 13, 10);
    s->BuildDisplayNameIndex();
    CKeyDataIndex& index = CKeyDataIndex::Instance();
    EXPECT_TRUE(index.IsReady());
    // The full names as the store joins them: the local ones, surname first
    // for nationality 167.
    std::u16string display, full;
    ASSERT_TRUE(index.Names(1, display, full));
    EXPECT_EQ(display, u"박민");
    EXPECT_EQ(full, u"박민");
    ASSERT_TRUE(index.Names(2, display, full));
    EXPECT_EQ(display, u"A. 스미스");
    EXPECT_EQ(full, u"앨런 스미스");
    // Player 3 has no local row, so the index must agree with what the store itself joins from the
    // Latin names.
    ASSERT_TRUE(index.Names(3, display, full));
    EXPECT_EQ(full, W(s->GetPlayerFullName(3)));
    EXPECT_EQ(index.NameCount(), 3u);

    // Built again and never used: the names go with the store.
    s->BuildDisplayNameIndex();
    // Destroys the store while the index still has names to gather. The index must then report
    // that it is not ready and find nothing, instead of reaching into the freed store.
    s.reset();
    EXPECT_FALSE(index.IsReady());
    EXPECT_FALSE(index.Names(2, display, full));
}

// Two players with equal names go through different leagues, so a difference in the results comes
// from the league rule. One match name is set beforehand to show that it is not overwritten.
TEST(PermanentData, JerseyNamesFollowTheLeague)
{
    TestWorld w;
    w.Set(u"country.db", u"167|Korea|대한민국|3~");
    w.Set(u"player.db", PlayerRow {1, u"Ji Sung", u"Park", 0, u"all", 167}.Text() +
                            PlayerRow {2, u"Ji Sung", u"Park", 0, u"all", 167}.Text() +
                            PlayerRow {3, u"Alan", u"Smith", 0, u"all", 14}.Text());
    auto s = w.Make();
    ASSERT_EQ(s->LoadCountryTable(), 1);
    ASSERT_EQ(s->LoadPlayerTable(), 1);
    s->FindPlayer(1)->matchName = u"Captain";
    OBTeam k, e;
    k.squad.Add(1);
    e.squad.Add(2);
    e.squad.Add(3);
    // League 78 puts the plain last name on the jersey, while league 13 below adds initials for
    // nationality 167: "Ji Sung" "Park" becomes "J. S. Park". Smith, of nationality 14, stays
    // without initials there.
    s->SetTeamInfo(k, 78, 20);
    EXPECT_EQ(W(s->FindPlayer(1)->matchName), u"Captain");
    EXPECT_EQ(W(s->FindPlayer(1)->jerseyName), u"Park");
    EXPECT_EQ(k.leagueInfoSet, 0);
    s->SetTeamInfo(e, 13, 10);
    EXPECT_EQ(W(s->FindPlayer(2)->matchName), u"J. S. Park");
    EXPECT_EQ(W(s->FindPlayer(2)->jerseyName), u"J. S. Park");
    EXPECT_EQ(W(s->FindPlayer(3)->jerseyName), u"Smith");
    EXPECT_EQ(W(s->FindPlayer(3)->matchName), u"Smith");
    // Once both names are set they stay.
    s->SetTeamInfo(k, 78, 20);
    // Player 2 now passes through league 78, whose rule would give "Park" on the jersey, but the
    // names from the first call remain. The order in which teams are processed therefore decides
    // the names of a player in several squads.
    s->SetTeamInfo(e, 78, 20);
    EXPECT_EQ(W(s->FindPlayer(2)->matchName), u"J. S. Park");
}

// The search uses the names that SetTeamInfo prepares, and nation 4 keeps the Latin ones in use.
TEST(PermanentData, NameSearch)
{
    TestWorld w(4);
    w.Set(u"country.db", u"14|England|잉글랜드|1~");
    w.Set(u"player.db", PlayerRow {1, u"Alan", u"Smith"}.Text() + PlayerRow {2, u"John", u"Smithson"}.Text() +
                            PlayerRow {3, u"Anna", u"Alan"}.Text() + PlayerRow {4, u"Bob", u"Jones"}.Text());
    auto s = w.Make();
    ASSERT_EQ(s->LoadCountryTable(), 1);
    ASSERT_EQ(s->LoadPlayerTable(), 1);
    OBTeam t;
    for (int id : {1, 2, 3, 4})
        t.squad.Add(id);
    s->SetTeamInfo(t, 13, 10);

    ZArray<std::int32_t> out;
    // An empty search text puts no condition on the names, so all four players match.
    EXPECT_EQ(s->SearchPlayersByName(u"", out), 4);
    // Blanks at the ends and upper case do not matter, and part of a name is enough: Smith and
    // Smithson both match.
    EXPECT_EQ(s->SearchPlayersByName(u"  SMITH ", out), 2);
    // Every word has to match, in any order. "smith" fits players 1 and 2, "alan" fits 1 and 3, so
    // player 1 alone remains. Below, no player has both "smith" and "bob".
    EXPECT_EQ(s->SearchPlayersByName(u"smith alan", out), 1);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(s->SearchPlayersByName(u"smith bob", out), 0);
    // "a. smith" is player 1's display name, keyed without spaces as
    // "smitha.": a word equal to it makes an exact match, which comes first.
    ASSERT_EQ(s->SearchPlayersByName(u"smitha.", out), 1);
    ASSERT_EQ(s->SearchPlayersByName(u"alan", out), 2);
    ASSERT_EQ(s->SearchPlayersByName(u"al", out), 2);
    // Exact before inexact: "jones" equals none of the keys ("bobjones",
    // "jonesb."), "smithsonj." equals player 2's display key.
    ASSERT_EQ(s->SearchPlayersByName(u"smithsonj.", out), 1);
    ASSERT_EQ(s->SearchPlayersByName(u"smith", out), 2);
}

// Changes the text in place: the last word moves to the front and the blanks go, so "a b c"
// becomes "c" + "ab". The search keys have this form, which is why "a. smith" is found as
// "smitha.".
TEST(PermanentData, RemoveNameSpaces)
{
    struct Case {
        std::u16string in, out;
    } const cases[] = {{u"a b", u"ba"}, {u"a b c", u"cab"}, {u"  ab  ", u"ab"}, {u"", u""}};
    for (auto const& c : cases) {
        ZXStringW s(c.in.c_str());
        COBPermanentData::RemoveNameSpaces(s);
        EXPECT_EQ(W(s), c.out);
    }
}

// Joins the team, kit and line-up tables with some rows that refer to teams or stadiums without a
// record. Such rows are logged or repaired, and the load still succeeds.
TEST(PermanentData, TeamsKitsAndLineups)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    // Team 10 points to a stadium that does not exist, team 11 has class 4, which depends on a
    // feature, and team 12 is in no league.
    w.Set(u"team.db", TeamRow(10, u"Reds", u"", 0, 77) + TeamRow(11, u"Elevens", u"", 4) + TeamRow(12, u"Lone"));
    w.Set(u"teamkit.db", u"10|1|1|2|3|4~99|1|0|0|0|0~20|2|5|6|7|8~");
    w.Set(u"teamwrite.db", u"10|0|0|1|0|1|2|3|4|5|6|7|8|9|10|11~98|0|0|1~");
    w.Set(u"teamplayer.db", u"10|100|9|27~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    EXPECT_EQ(s->FindTeam(10)->homeStadium, 27); // stadium 77 is unknown
    EXPECT_NE(s->FindTeam(11), nullptr);         // Korean clients have world elevens
    EXPECT_EQ(log.Count("this team does not belong to any league[team:12]"), 1);
    // Kit rows: an unknown team in no league is skipped with two lines; one
    // a league holds is created.
    EXPECT_EQ(log.Count("[LoadTeamKitTable] OBTeamKit, but not in OBTeam [99]"), 1);
    EXPECT_EQ(log.Count("[LoadTeamKitTable] can't find league by team ID [99]"), 1);
    EXPECT_EQ(log.Count("[LoadTeamKitTable] OBTeamKit, but not in OBTeam [20]"), 1);
    ASSERT_NE(s->FindTeam(20), nullptr);
    // The kit columns after team and kit number are three small values and one 32-bit value:
    // "20|2|5|6|7|8" ends with value32 = 8. Team 20 has no row in team.db here; this kit row
    // creates it.
    EXPECT_EQ(s->FindTeam(20)->kits.Lookup(2)->value32, 8);
    EXPECT_EQ(s->FindTeam(10)->kits.Lookup(1)->values[2], 3);
    EXPECT_EQ(log.Count("can't find OBTeam by ID [98]"), 1);
    const OBTeam* t = s->FindTeam(10);
    EXPECT_EQ(t->formationId, 1);
    EXPECT_EQ(t->lineupL[0], 1);
    // The eleven line-up numbers are spread over two arrays. The first five go to lineupL[0] to
    // [4], the next five fill lineupM, and the eleventh returns to lineupL[5].
    EXPECT_EQ(t->lineupL[4], 5);
    EXPECT_EQ(t->lineupM[4], 10);
    EXPECT_EQ(t->lineupL[5], 11);
    ZArray<std::int32_t> ids;
    s->GetTeamIds(0, ids);
    // League 0 asks for all teams of the store.
    EXPECT_EQ(ids.GetCount(), static_cast<int>(s->m_teams.GetCount()));
    s->GetTeamIds(13, ids);
    // Teams 10 and 30 are the ones leagueteam.db puts into league 13; team.db has no row for 30 in
    // this world.
    EXPECT_EQ(ids.GetCount(), 2);
    s->GetTeamIds(4242, ids);
    EXPECT_EQ(ids.GetCount(), 0);

    TestWorld w3;
    // Feature 47 switches the world elevens. It is removed before Make and LoadAll, because rows
    // of class 4 are dropped while the table is read.
    w3.features.RemoveKey(static_cast<eFeatures>(47));
    SmallWorld(w3);
    w3.Set(u"team.db", TeamRow(11, u"Elevens", u"", 4) + TeamRow(12, u"Lone"));
    auto s3 = w3.Make();
    ASSERT_EQ(s3->LoadAll(), 1);
    EXPECT_EQ(s3->m_teams.Lookup(11), nullptr);
}

// One table mixes good rows with an unknown player, an unknown team, a position outside the
// formation and a team without a league. Each has its own log line and its own effect on the
// squad.
TEST(PermanentData, SquadsAndTheirLogLines)
{
    LogCapture log;
    TestWorld w;
    SmallWorld(w);
    w.Set(u"team.db", TeamRow(10, u"Reds") + TeamRow(12, u"Lone") + TeamRow(111205, u"Legends XI") +
                          TeamRow(20, u"Tigers"));
    w.Set(u"teamwrite.db", u"10|0|0|1~12|0|0|1~111205|0|0|1~");
    w.Set(u"teamplayer.db", u"10|100|9|27~10|555|1|0~10|102|1|0~10|101|4|2~12|100|3|30~111205|103|10|99~77|100|1|1~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    // An unknown player keeps its squad place; it sorts last.
    const OBTeam* t = s->FindTeam(10);
    ASSERT_EQ(t->squad.GetCount(), 4);
    EXPECT_EQ(t->squad[0], 102);
    EXPECT_EQ(t->squad[1], 101);
    EXPECT_EQ(t->squad[2], 100);
    EXPECT_EQ(t->squad[3], 555);
    EXPECT_EQ(log.Count("can't find OBPlayer by ID [555]"), 1);
    EXPECT_EQ(log.Count("[LoadTeamPlayerTable] can't find OBTeam by ID [77]"), 1);
    // Code 2 is not among the codes of formation 1. The row is reported, but the player stays in
    // the squad. Position 99 of team 111205 is just as foreign to the formation and yet is not
    // reported.
    EXPECT_EQ(log.Count("[LoadTeamPlayerTable] invalid position [teamid:10] [playerid:101] [position:2] [formation:1]"), 1);
    EXPECT_EQ(log.Count("[teamid:111205]"), 0);
    // Team 12 is in no league: the player still gets its block.
    EXPECT_EQ(log.Count("can't find belonging league by tID [12] pID[100]"), 1);
    EXPECT_EQ(log.Count("he will not be in randomcard [pid:100] [tid:12]"), 1);
    // Blocks are keyed by team id. This one is the base block of player 100 with shirt number 3
    // and position 30 from the row of team 12 written over it.
    const OBPlayerVarAttrAndPosition* b = s->FindPlayer(100)->blocks.Lookup(12);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->block.extra[0], 3);
    EXPECT_EQ(b->position, 30);
    EXPECT_EQ(b->block.attr[5], 60); // copied from the base block
    // Team 10 has league 13 (flag 1); team 12 none (flag 0).
    EXPECT_EQ(s->FindTeamOfPlayer(100, 1), 10);
    // The flag selects between teams whose leagueInfoSet is 1 and those where it is 0, so one
    // player can give a different team for each value.
    EXPECT_EQ(s->FindTeamOfPlayer(100, 0), 12);
    EXPECT_EQ(s->FindMainTeamOfPlayer(100), 10);
    EXPECT_EQ(s->FindTeamOfPlayer(4242, 1), 0);
    EXPECT_EQ(s->FindTeamPlayer(100, 1)->position, 27);
}

TEST(PermanentData, TeamOfPlayerPrefersALeagueTeam)
{
    TestWorld w;
    SmallWorld(w);
    // The row of team 20 comes first on purpose. Taking simply the first team found would return
    // 20 for both flags.
    w.Set(u"teamplayer.db", u"20|100|9|30~10|100|9|27~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    EXPECT_EQ(s->FindTeam(20)->leagueInfoSet, 0); // league 78
    EXPECT_EQ(s->FindTeamOfPlayer(100, 1), 10);
    EXPECT_EQ(s->FindTeamOfPlayer(100, 0), 20);
}

// Calls the rating functions directly on hand-made blocks; the store serves merely as the source
// of position distances.
TEST(PermanentData, RatingRules)
{
    // Overall rating by natural position: a goalkeeper from reflexes,
    // handling and diving; a striker from speed, dribbling, skills, long
    // shots and shot power.
    PlayerStatBlock b;
    // Attribute i gets the value i + 50, so each factor in the sums below shows its index: 70 is
    // attribute 20, 52 is attribute 2.
    for (int i = 0; i < 23; ++i)
        b.attr[i] = static_cast<std::int16_t>(i + 50);
    b.preferredPosition = 0;
    EXPECT_EQ(ComputeOverallRating(b), 68); // .3*70 + .3*68 + .4*67, a little above 68.2
    b.preferredPosition = 30;
    // The terms add up to 5.2 + 5.8 + 11.4 + 18.9 + 19.5 = 60.8, so the result is cut off and not
    // rounded.
    EXPECT_EQ(ComputeOverallRating(b), 60); // .1*52 + .1*58 + .2*57 + .3*63 + .3*65
    b.preferredPosition = 32;
    // 32 is past the last position code, 31, and has no weights.
    EXPECT_EQ(ComputeOverallRating(b), 0);
    b.bonusPoints = 5;
    // The values 50 to 72 sum to 1403, and the bonus points are added on top: 1408.
    EXPECT_EQ(SumPlayerStats(b, false), (50 + 72) * 23 / 2 + 5);

    // Team power: eleven starters with a large 32-bit value and a 16-bit
    // value of 200 computes above 100 and is shown as 99.
    TestWorld w;
    auto s = w.Make();
    s->BuildPositionGrid();
    std::vector<OBPlayerVarAttrAndPosition> blocks(11);
    std::vector<const OBPlayerVarAttrAndPosition*> ptrs;
    // The codes of formation 1. Each player gets the same code as natural and as actual position,
    // so nobody is out of place in the first calculation.
    const int codes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
    for (int i = 0; i < 11; ++i) {
        blocks[i].block = b;
        blocks[i].block.preferredPosition = static_cast<std::uint16_t>(codes[i]);
        blocks[i].block.extra[1] = 200;
        blocks[i].block.extra[2] = 10000;
        blocks[i].position = static_cast<std::int16_t>(codes[i]);
        ptrs.push_back(&blocks[i]);
    }
    // The rating code knows nothing of the store. It receives two distance callbacks and an opaque
    // pointer, which must be the store with its grid already built.
    auto h = [](int a, int c, void* p) { return static_cast<COBPermanentData*>(p)->GetHorizonalDist(a, c); };
    auto v = [](int a, int c, void* p) { return static_cast<COBPermanentData*>(p)->GetVerticalDist(a, c); };
    STeamStrength st = ComputeTeamStrength(ptrs.data(), 11, h, v, s.get());
    EXPECT_EQ(st.power, 99.0f);
    EXPECT_GT(st.attack, 0);
    EXPECT_GT(st.defence, 0);
    // A line-up without attackers has an attack average of 0; a player
    // placed off his natural position loses fit (fewer points).
    blocks[9].position = 32;
    blocks[10].position = 33;
    // With the earlier values the power sits at its limit of 99, where two line-ups could not be
    // told apart. Ordinary values make the comparison below meaningful.
    for (auto& x : blocks) {
        x.block.extra[1] = 70;
        x.block.extra[2] = 0;
    }
    STeamStrength a = ComputeTeamStrength(ptrs.data(), 11, h, v, s.get());
    EXPECT_EQ(a.attack, 0);
    blocks[1].position = 30; // a right back played as striker
    STeamStrength moved = ComputeTeamStrength(ptrs.data(), 11, h, v, s.get());
    // Both line-ups have the same blocks; one position differs, so the lower power is the price of
    // the misplacement.
    EXPECT_LT(moved.power, a.power);
}

TEST(PermanentData, TeamRatingsAndGrades)
{
    TestWorld w;
    SmallWorld(w);
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    const OBTeam* t = s->FindTeam(10);
    // Team 10: player 100 (attributes 60) at 27 and player 102 (80) in goal.
    EXPECT_EQ(t->startersStatSum, 23 * 60 + 23 * 80);
    EXPECT_GT(t->teamRating, 0.0f);
    EXPECT_EQ(t->ratings[0], 60); // attack line: player 100 as a central midfielder (code 17 weights)
    EXPECT_EQ(t->ratings[2], 0);  // no defender
    EXPECT_EQ(s->GetTeamGrade(10), 1); // far below 10000
    // An unknown team gets the lowest grade, the same as a weak one. The result cannot be used to
    // find out whether a team exists.
    EXPECT_EQ(s->GetTeamGrade(4242), 1);
    EXPECT_EQ(s->HasLeagueTeamOfGrade(1, 13), 1);
    EXPECT_EQ(s->HasLeagueTeamOfGrade(0, 13), 0);
    EXPECT_EQ(s->HasLeagueTeamOfGrade(5, 4242), 0);
}

// The legendary table does two jobs: it attaches texts to players and removes players not meant
// for the current region. The world eleven table attaches texts alone.
TEST(PermanentData, LegendaryAndWorldEleven)
{
    TestWorld w;
    SmallWorld(w);
    w.Set(u"LegendaryPlayer.db", u"103|all|Line one\\nline two~103|all|Second~102|japan|Gone~4242|all|x~");
    w.Set(u"OrbaWorld11Player.db", u"100|nowhere|Eleven~");
    auto s = w.Make();
    ASSERT_EQ(s->LoadAll(), 1);
    EXPECT_EQ(s->IsLegendaryPlayer(103), 1);
    // The second row for 103 replaces the text found by player id, while the lists keep both rows,
    // with the first text at index 0. Their count of 2 also shows that 102 and 4242 were not
    // added.
    EXPECT_EQ(W(s->GetLegendaryText(103)), u"Second");
    EXPECT_EQ(s->m_legendaryIds.GetCount(), 2);
    EXPECT_EQ(W(s->m_legendaryTexts[0]), u"Line one\nline two");
    EXPECT_EQ(W(s->GetLegendaryText(100)), u"");
    // Not meant for a Korean client: the player leaves the game.
    EXPECT_EQ(s->FindPlayer(102), nullptr);
    EXPECT_EQ(s->IsLegendaryPlayer(102), 0);
    // World eleven rows ignore the region words.
    EXPECT_EQ(s->IsWorldElevenPlayer(100), 1);
    EXPECT_EQ(W(s->GetWorldElevenText(100)), u"Eleven");

    TestWorld w3; // world elevens switched off: the table is not read
    w3.features.RemoveKey(static_cast<eFeatures>(47));
    SmallWorld(w3);
    // With the feature off, LoadAll must succeed even though the file is gone.
    w3.tables.erase(u"db\\OrbaWorld11Player.db");
    w3.Set(u"LegendaryPlayer.db", u"103|japan|x~");
    w3.Set(u"teamplayer.db", u"111205|103|10|99~111205|100|1|1~");
    w3.Set(u"SpecialMatch.db", u"111205|0|0|100|100|100~"); // team 10 has no squad here
    auto s3 = w3.Make();
    ASSERT_EQ(s3->LoadAll(), 1);
    EXPECT_EQ(s3->FindPlayer(103), nullptr);
    ASSERT_NE(s3->FindTeam(111205), nullptr);
    // The squad table names players 103 and 100. Player 103 is taken out by the legendary row for
    // Japan and must leave the squad too, which differs from an unknown player id, whose place is
    // kept.
    EXPECT_EQ(s3->FindTeam(111205)->squad.GetCount(), 1);
}

TEST(PermanentData, RecommendedTeams)
{
    TestWorld w;
    auto s = w.Make();
    // Before the list is built no team is recommended; the question itself is harmless on an empty
    // store.
    EXPECT_EQ(s->IsRecommendedTeam(10), 0);
    s->BuildRecommendedTeams();
    EXPECT_EQ(s->IsRecommendedTeam(110374), 1);
    EXPECT_EQ(s->HasRecommendedTeams(68), 1);
    EXPECT_EQ(s->HasRecommendedTeams(69), 0);
    EXPECT_EQ(s->m_recommendedTeams.Lookup(13)->GetCount(), 7);
    EXPECT_EQ((*s->m_recommendedTeams.Lookup(13))[6], 18);
    // Feature 30 is off in every region, so LoadAll leaves the list empty.
    TestWorld full;
    // Loads the full set of tables, so the empty list below is due to the feature and not to a
    // missing file.
    SmallWorld(full);
    auto s2 = full.Make();
    ASSERT_EQ(s2->LoadAll(), 1);
    EXPECT_EQ(s2->m_recommendedTeams.GetCount(), 0u);
}

// Covers the small text helpers that loaders share. CheckBool answers 0 both for "no" and for an
// unusable word, so the log count is what separates the two.
TEST(TextRules, Table)
{
    LogCapture log;
    EXPECT_EQ(CheckBool(u"TRUE"), 1);
    EXPECT_EQ(CheckBool(u"Yes"), 1);
    EXPECT_EQ(CheckBool(u"no"), 0);
    EXPECT_EQ(CheckBool(u"faLSE"), 0);
    EXPECT_EQ(log.Count("invalid input at CheckBool"), 0);
    // The last two differ from "true" and "no" in a unit's high byte.
    for (const char16_t* bad : {u"1", u"", u"tru", u"yess", u"nO!", u"truth", u"falsey", u"\u0174rue", u"n\u014F"})
        EXPECT_EQ(CheckBool(bad), 0);
    // One line for each of the nine bad words. U+0174 has the low byte of "t" and U+014F that of
    // "O", so a comparison that looked at low bytes would accept both.
    EXPECT_EQ(log.Count("invalid input at CheckBool"), 9);
    // Nation 3 is Japan, 5 is Thailand and 0 is Korea. One matching word in the list is enough.
    EXPECT_EQ(IsForCurrentNation(u"Japan Thailand", 3), 1);
    EXPECT_EQ(IsForCurrentNation(u"Japan Thailand", 5), 1);
    EXPECT_EQ(IsForCurrentNation(u"Japan Thailand", 0), 0);
    EXPECT_EQ(IsForCurrentNation(u"ALL", 2), 1);
    EXPECT_EQ(IsForCurrentNation(u"korea", 2), 0);
    // The family name comes first in the input and last in the output. At most two given names
    // become initials, so "Min" is dropped. An empty text gives a single blank, not an empty
    // result.
    EXPECT_EQ(W(MakeInitialsName(u"Park Ji Sung Min")), u"J. S. Park");
    EXPECT_EQ(W(MakeInitialsName(u"Park Ji")), u"J. Park");
    EXPECT_EQ(W(MakeInitialsName(u"")), u" ");
    EXPECT_EQ(W(MakeInitialsName(u"Park")), u"Park");
    SYSTEMTIME t;
    ParseDate(u"12/31/1999 10:00", t);
    EXPECT_EQ(t.wYear, 1999);
    EXPECT_EQ(t.wMonth, 12);
    EXPECT_EQ(t.wDay, 31);
    // The same struct is passed again, so zeros here show that a failed parse overwrites the
    // earlier date.
    ParseDate(u"garbage", t);
    EXPECT_EQ(t.wYear, 0);
    EXPECT_EQ(t.wMonth, 0);
}

TEST(PermanentData, PlayerOrderPassesMatchTheTableOrder)
{
    // Squad blocks and jersey names are filled player by player; the result
    // must be what row by row (and team by team) gives: players in several
    // squads of leagues with their own name rules, unknown players and teams.
    std::mt19937 rng(5);
    // Gives 0 to n - 1 from a generator with a fixed seed, so a failure can be repeated.
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    TestWorld w(0);
    SmallWorld(w);
    w.Set(u"country.db", u"14|England|E|1~166|Korea|K|3~167|Korea|K|3~");
    w.Set(u"league.db", u"13|A|a|all|0|0|0|0|0|2~78|B|b|all|0|0|0|0|0|2~83|C|c|all|0|0|0|0|0|2~");
    std::u16string players, teams, leagueTeams, squads, local;
    const char16_t* firsts[] = {u"Ji Sung", u"Min", u"", u"Alan Bo Cy"};
    const int nations[] = {14, 166, 167};
    for (int id = 1; id <= 120; ++id) {
        players += PlayerRow {id, firsts[pick(4)], U("Last" + std::to_string(id)), 0, u"all", nations[pick(3)],
                              pick(32), 40 + pick(50)}
                       .Text();
        if (pick(3) == 0)
            local += U(std::to_string(id)) + u"|L|" + U(std::to_string(id)) + (pick(2) ? u"|0~" : u"|Full~");
    }
    const int leagues[] = {13, 78, 83};
    // The twelfth team takes the id 111685, far from the others and the one that negative ids lead
    // to. About half of the teams get a second league row, which may repeat the first league.
    for (int team = 1; team <= 12; ++team) {
        const int id = team == 12 ? 111685 : team;
        teams += TeamRow(id, U("T" + std::to_string(team)));
        leagueTeams += U(std::to_string(leagues[pick(3)])) + u"|" + U(std::to_string(id)) + u"~";
        if (pick(2))
            leagueTeams += U(std::to_string(leagues[pick(3)])) + u"|" + U(std::to_string(id)) + u"~";
    }
    for (int row = 0; row < 400; ++row) {
        // Some rows miss on purpose: team 13 has no record, and player ids run to 130 while 120
        // exist. The row number serves as shirt number, so it shows which row wrote a block last.
        const int team = 1 + pick(13); // 13: no such team
        squads += U(std::to_string(team == 12 ? 111685 : team)) + u"|" + U(std::to_string(1 + pick(130))) + u"|" +
                  U(std::to_string(row)) + u"|" + U(std::to_string(pick(34))) + u"~";
    }
    w.Set(u"player.db", players);
    w.Set(u"team.db", teams);
    w.Set(u"leagueteam.db", leagueTeams);
    w.Set(u"teamplayer.db", squads);
    w.Set(u"player_kor.db", local);
    w.Set(u"teamwrite.db", u"");
    w.Set(u"LegendaryPlayer.db", u"");
    auto a = w.Make();
    ASSERT_EQ(a->LoadAll(), 1);

    // Blocks: replayed row by row into fresh maps, same keys in the same
    // order, same contents.
    std::map<int, ZMap<std::int32_t, OBPlayerVarAttrAndPosition, std::int32_t>> expected;
    // Reads the same text with the same reader, but applies it in the simplest way, one row after
    // the other. This is the reference for the bulk pass.
    CDbTableReader r(squads.c_str());
    while (r.NextRecord()) {
        // The columns have to be read in table order. Separate declarators are evaluated from left
        // to right, which function arguments would not guarantee.
        const int team = r.NextInt(), id = r.NextInt(), number = r.NextInt(), position = r.NextInt();
        const OBPlayer* p = a->FindPlayer(id);
        if (!p || !a->m_teams.Lookup(team))
            continue;
        auto& m = expected[id];
        // The base block is inserted before a team block, since the maps are later compared in
        // iteration order.
        if (!m.Lookup(0))
            m.SetAt(0, *p->blocks.Lookup(0));
        OBPlayerVarAttrAndPosition& b = m.GetOrAdd(team);
        // Key 0 exists already, so this GetOrAdd inserts nothing and b stays valid. A repeated
        // team and player pair starts again from the base block, so its last row decides number
        // and position.
        b = m.GetOrAdd(0);
        b.block.extra[0] = static_cast<std::int16_t>(number);
        b.position = static_cast<std::int16_t>(position);
    }
    for (auto& [id, m] : expected) {
        std::vector<std::pair<int, std::string>> want, got;
        // Key and raw bytes go into a vector, so the comparison covers the whole block and the
        // order of the entries.
        for (auto& e : m)
            want.emplace_back(e.key, std::string(reinterpret_cast<const char*>(&e.value), sizeof e.value));
        for (auto& e : a->FindPlayer(id)->blocks)
            got.emplace_back(e.key, std::string(reinterpret_cast<const char*>(&e.value), sizeof e.value));
        EXPECT_EQ(got, want) << id;
    }

    // Jersey names: the same as SetTeamInfo team after team.
    auto b = w.Make();
    ASSERT_EQ(b->LoadAll(), 1);
    // LoadAll has already set the names, and a name that is set is kept. Without clearing them in
    // both stores, neither method would do any work below.
    for (auto* s : {a.get(), b.get()})
        for (auto& p : s->m_players)
            p.value.displayName = p.value.matchName = p.value.jerseyName = ZXStringW();
    a->SetJerseyNameAndLeagueInfo();
    // The slow reference: leagues in map order and their teams in list order. The order matters,
    // because the first team to set a player's names wins.
    for (auto& l : b->m_leagues)
        for (std::int32_t teamId : l.value.teams)
            if (OBTeam* team = b->m_teams.Lookup(teamId))
                b->SetTeamInfo(*team, l.key, teamId);
    // These ids are passed with league 0, after the league teams; an id without a record is
    // skipped.
    for (std::int32_t teamId : {111994, 111205, 4000001})
        if (OBTeam* team = b->m_teams.Lookup(teamId))
            b->SetTeamInfo(*team, 0, teamId);
    int korean = 0;
    for (auto& p : a->m_players) {
        const OBPlayer& q = *b->FindPlayer(p.key);
        korean += p.value.nationality != 14 && !p.value.matchName.IsEmpty();
        EXPECT_EQ(W(p.value.displayName), W(q.displayName)) << p.key;
        EXPECT_EQ(W(p.value.matchName), W(q.matchName)) << p.key;
        EXPECT_EQ(W(p.value.jerseyName), W(q.jerseyName)) << p.key;
        EXPECT_EQ(W(p.value.localFirstName), W(q.localFirstName)) << p.key;
    }
    // Guards against an empty comparison: two stores that both set no names would agree
    // everywhere.
    EXPECT_GT(korean, 10);
    for (auto& t : a->m_teams)
        EXPECT_EQ(t.value.leagueInfoSet, b->m_teams.Lookup(t.key)->leagueInfoSet) << t.key;
}

TEST(PlayerOrder, SortsBySlotKeepingTheOrderOfEqualSlots)
{
    // Each place's slot asked once, in index order; the order and the
    // slots in it.
    auto order = [](const std::vector<std::uint32_t>& slots, std::uint32_t slotCount) {
        // Counts the calls: the slot callback has to be asked once per place, with ascending
        // index, so it may be costly or depend on order.
        std::size_t next = 0;
        SSlotOrder o = OrderBySlot(
            slots.size(), slotCount,
            [&](std::size_t i) {
                EXPECT_EQ(i, next++);
                return slots[i];
            },
            true);
        EXPECT_EQ(next, slots.size());
        EXPECT_EQ(o.slotAt.size(), o.order.size());
        EXPECT_EQ(o.rankOf.size(), o.order.size());
        for (std::size_t k = 0; k < o.order.size(); ++k) {
            // slotAt runs parallel to order, and rankOf is its inverse. For slots {5, 3, 5, 3, 1}
            // the order is {4, 1, 3, 0, 2}, slotAt is {1, 3, 3, 5, 5} and rankOf is {3, 1, 4, 2,
            // 0}.
            EXPECT_EQ(o.slotAt[k], slots[o.order[k]]) << k;
            EXPECT_EQ(o.rankOf[o.order[k]], k) << k;
        }
        // Each slot's places end where the next slot's begin.
        EXPECT_EQ(o.ends.size(), static_cast<std::size_t>(slotCount));
        // ends[s] is the number of places with a slot of at most s. The same example with 6 slots
        // gives {0, 1, 1, 3, 3, 5}; the unused slots 0, 2 and 4 repeat the end before them and so
        // have an empty range.
        for (std::uint32_t s = 0; s < o.ends.size(); ++s)
            EXPECT_EQ(o.ends[s], static_cast<std::uint32_t>(std::upper_bound(o.slotAt.begin(), o.slotAt.end(), s) -
                                                             o.slotAt.begin()))
                << s;
        return o.order;
    };
    struct Case {
        std::vector<std::uint32_t> slots;
        std::uint32_t slotCount;
        std::vector<std::uint32_t> order;
    };
    const Case cases[] = {
        {{}, 0, {}},
        {{0}, 1, {0}},
        {{5, 3, 5, 3, 1}, 6, {4, 1, 3, 0, 2}},
        {{2, 2, 2}, 3, {0, 1, 2}},
        {{0, 6, 0, 6, 0, 3}, 7, {0, 2, 4, 5, 1, 3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(order(c.slots, c.slotCount), c.order);
    std::mt19937 rng(5);
    // 20000 places in 3000 slots make many ties, which is where a sort that does not keep the
    // order of equal slots would show.
    std::vector<std::uint32_t> slots(20000);
    for (auto& s : slots)
        s = rng() % 3000;
    const std::vector<std::uint32_t> many = order(slots, 3000);
    ASSERT_EQ(many.size(), slots.size());
    // Demands a strict rise by slot and then by index, which rules out a repeated place as well as
    // a wrong order.
    for (std::size_t k = 1; k < many.size(); ++k)
        ASSERT_TRUE(slots[many[k - 1]] < slots[many[k]] ||
                    (slots[many[k - 1]] == slots[many[k]] && many[k - 1] < many[k]))
            << k;
}

// Slots in first-seen order, whatever the ids (negative, colliding in the
// table, repeated); none beyond the room made for them.
TEST(PlayerOrder, SlotsInFirstSeenOrder)
{
    CPlayerSlots slots;
    EXPECT_EQ(slots.Find(1), -1); // never reset
    // Makes room for six different ids, exactly as many as the list below contains.
    slots.Reset(6);
    // 0 and 13 land on the same home in a table of 16.
    const std::int32_t ids[] = {7, -3, 0, 13, 7, INT32_MIN, 0, INT32_MAX};
    // Repeated ids return their first slot: 7 gives 0 again and 0 gives 2 again. The eight calls
    // therefore use the slots 0 to 5.
    const std::int32_t want[] = {0, 1, 2, 3, 0, 4, 2, 5};
    for (std::size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(slots.FindOrAdd(ids[i]), want[i]) << ids[i];
    EXPECT_EQ(slots.Count(), 6u);
    EXPECT_EQ(slots.FindOrAdd(8), -1) << "beyond the room";
    // The refused id must not have been stored halfway, and the ids added before it are still
    // found.
    EXPECT_EQ(slots.Find(8), -1);
    EXPECT_EQ(slots.Find(13), 3);
    EXPECT_EQ(slots.Find(INT32_MAX), 5);
    int a = 0;
    // Records are addressed by slot, not by id: slot 3 belongs to id 13. A slot without a record
    // answers null.
    slots.SetRecord(3, &a);
    EXPECT_EQ(slots.Record(3), &a);
    EXPECT_EQ(slots.Record(2), nullptr);
    // A reset forgets the earlier ids, even those that had a slot.
    slots.Reset(0);
    EXPECT_EQ(slots.Find(7), -1);
    EXPECT_EQ(slots.Count(), 0u);
}

TEST(PermanentData, DisplayNameIndexIsTheMapBuiltNameByName)
{
    // Against the index made by adding each player's id under its name in
    // player order: same buckets, same iteration order, same id lists.
    // Sizes around the first growths; random repeats; every name new; every
    // name new but the last player's (a look-up that grows the map after
    // the last addition); the null text and an empty text with a buffer
    // (different keys); and a second build into the same index.
    using Index = ZMap<ZXStringW, ZArray<std::int32_t>, ZXStringW>;
    // Flattens a map in iteration order. A null text and an empty text look the same as strings,
    // so the null one is marked to keep the two keys apart.
    auto walk = [](const Index& m) {
        std::vector<std::pair<std::u16string, std::vector<std::int32_t>>> out;
        for (auto& e : m)
            out.emplace_back(W(e.key) + (e.key.GetData() ? u"" : u"(null)"),
                             std::vector<std::int32_t>(e.value.begin(), e.value.end()));
        return out;
    };
    enum { kRandom, kAllNew, kLastRepeats, kBufferedEmpty };
    std::mt19937 rng(3);
    for (int players : {0, 1, 24, 25, 26, 27, 49, 50, 51, 99, 100, 400, 3000})
        for (int pattern : {kRandom, kAllNew, kLastRepeats, kBufferedEmpty}) {
            TestWorld w(4);
            auto s = w.Make();
            Index want;
            // The second round reuses the same index, which shows whether a build leaves anything
            // behind from the one before.
            for (int round = 0; round < 2; ++round) {
                s->m_players.RemoveAll();
                // Ids run from -50 to 99949. A random id can repeat, so the store may hold fewer
                // players than asked for, and the last player is found by GetCount and not by the
                // loop limit.
                for (int i = 0; i < players; ++i)
                    s->m_players.GetOrAdd(static_cast<int>(rng() % 100000) - 50);
                int position = 0;
                for (auto& p : s->m_players) {
                    ZXStringW& name = p.value.displayName;
                    // position is now one past k, so the comparison with the player count below is
                    // true for the last player, who then gets the repeated name "N5".
                    int k = position++;
                    if (pattern == kRandom || pattern == kBufferedEmpty)
                        k = static_cast<int>(rng() % 12);
                    else if (pattern == kLastRepeats && position == static_cast<int>(s->m_players.GetCount()))
                        k = 5;
                    if (k == 1 && pattern == kBufferedEmpty) {
                        // Leaves a text of length 0 that owns a buffer, unlike a default text,
                        // which has none.
                        name.GetBuffer(4, false); // empty, with a buffer
                        name.ReleaseBuffer(0);
                    } else if (k > 0) {
                        name = ZXStringW(U("N" + std::to_string(k)).c_str());
                    } // k == 0: the null text
                }
                s->BuildDisplayNameIndex();
                // Emptied and not created anew, so the reference goes through the same history as
                // the index, including its bucket count.
                want.RemoveAll();
                for (auto& p : s->m_players)
                    want.GetOrAdd(p.value.displayName).Add(p.key);
                // Iteration order depends on the number of buckets, so a difference here explains
                // a failed comparison of the entries below.
                ASSERT_EQ(s->m_displayNameIndex.GetBucketCount(), want.GetBucketCount()) << players << " " << pattern;
                ASSERT_EQ(s->m_displayNameIndex.GetCount(), want.GetCount()) << players << " " << pattern;
                EXPECT_EQ(walk(s->m_displayNameIndex), walk(want)) << players << " " << pattern;
            }
        }
}

// Equal texts from the pool have to point to the same characters, also for texts added before the
// table grew.
TEST(TextPool, EqualTextsShareOneBufferAcrossGrowth)
{
    CTextPool pool;
    std::vector<ZXStringW> first;
    // Holds the returned texts so that their buffers can be compared later by address.
    for (int i = 0; i < 1000; ++i)
        first.push_back(pool.Get(U("name" + std::to_string(i))));
    // Asks in reverse order, so the oldest entries are looked up last.
    for (int i = 999; i >= 0; --i) {
        const ZXStringW& again = pool.Get(U("name" + std::to_string(i)));
        EXPECT_EQ(W(again), U("name" + std::to_string(i)));
        EXPECT_EQ(again.GetData(), first[static_cast<size_t>(i)].GetData()) << i;
    }
    EXPECT_TRUE(pool.Get(u"").IsEmpty());
    // The pool compares exactly: names that differ in case must not be merged.
    EXPECT_NE(pool.Get(u"Kim").GetData(), pool.Get(u"kim").GetData());
}

TEST(BannedWords, ChecksOfNamesAndTexts)
{
    TestWorld w;
    // U+260E ends a column and U+261E a record. The first column is a name word, the second a
    // curse word: Admin and Stupid form one record, GM has no curse word. Line ends are dropped,
    // empty columns are not counted, and words are stored in lower case. With the added "~" this
    // gives 4 name words and 2 curse words.
    w.Set(u"curses.db", u"바보\u260E멍청이\u261EAdmin\u260EStupid\n\u260E\u261EGM\u260E\n");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadCurseTable(), 1);
    EXPECT_EQ(log.Count("Load [curses.db] success. num[4/2]"), 1); // 바보, admin, gm, "~"
    const std::u16string none = u"(none)";
    auto shown = [&](const ZXStringW* w) { return w ? W(*w) : none; };
    // Taken from the store, so the expected values follow whatever text marks a line break.
    const std::u16string marker = W(s->m_lineBreakMarker);
    struct SCase {
        const char* name;
        const char16_t* text;
        std::u16string name_, curse, any;
    } const cases[] = {
        {"clean", u"Reds", none, none, none},
        {"null", nullptr, none, none, none},
        {"empty", u"", none, none, none},
        {"name word in either case", u"theADMINs", u"admin", none, u"admin"},
        {"korean name word", u"나는바보다", u"바보", none, u"바보"},
        {"curse word upper", u"STUPID fool", none, u"stupid", u"stupid"},
        {"CR LF", u"a\r\nb", marker, marker, marker},
        {"lone LF", u"a\nb", none, none, none},
        {"tilde", u"a~b", u"~", none, u"~"},
        {"bar", u"a|b", u"|", none, u"|"},
        {"name word before CR LF", u"gm\r\n", u"gm", marker, u"gm"},
    };
    // Each text goes through three checks. The combined one looks at the name words first:
    // "gm\r\n" returns "gm" there, while the curse check alone returns the line break marker. A
    // lone LF is accepted; CR and LF together are not.
    for (const SCase& c : cases) {
        EXPECT_EQ(shown(s->FindBannedNameWord(c.text)), c.name_) << c.name;
        EXPECT_EQ(shown(s->FindCurseWord(c.text)), c.curse) << c.name;
        EXPECT_EQ(shown(s->FindBannedWord(c.text)), c.any) << c.name;
    }
    ZArray<ZXStringW> found;
    // Each curse word is reported once, in the order of the word list and not of the text:
    // "stupid" occurs twice and comes first in the text, but is listed second.
    s->CollectCurseWords(found, u"Stupid 멍청이 stupid");
    ASSERT_EQ(found.GetCount(), 2);
    EXPECT_EQ(W(found[0]), u"멍청이");
    EXPECT_EQ(W(found[1]), u"stupid");
}

TEST(BannedWords, NoListsYetAndVietnam)
{
    // Before the table loads, "|" is still refused; in nation 6 the file is
    // read but not parsed, so only the terminator checks refuse.
    TestWorld w(6);
    // Well-formed words, so the empty lists below are due to the nation and not to the file.
    w.Set(u"curses.db", u"bad\u260Eworse\u261E");
    auto s = w.Make();
    ASSERT_NE(s->FindBannedNameWord(u"a|b"), nullptr);
    EXPECT_EQ(W(*s->FindBannedNameWord(u"a|b")), u"|");
    ASSERT_EQ(s->LoadCurseTable(), 1);
    EXPECT_EQ(s->m_nameWords.GetCount(), 0);
    EXPECT_EQ(s->FindBannedNameWord(u"bad"), nullptr);
    // The "~" entry is present after loading even though no word was parsed.
    EXPECT_EQ(W(*s->FindBannedNameWord(u"a~")), u"~");
    TestWorld empty;
    empty.Set(u"curses.db", u"");
    LogCapture log;
    // An empty curse file counts as one that cannot be opened, so this loader returns 0.
    EXPECT_EQ(empty.Make()->LoadCurseTable(), 0);
    EXPECT_EQ(log.Count("can't open file [curses.db]"), 1);
}

// What each table's bad or missing file does: the loader's result, its
// line, its warning box, and where LoadAll stops.
TEST(PermanentData, ModeTablesMissingAndBadFiles)
{
    // One damaged table per case. failedStep and loaded belong together: a step of 0 goes with a
    // successful load.
    struct Case {
        const char* name;
        const char16_t* file;
        // The kinds are an absent entry, an empty text, a read that throws an error code, and a
        // given text. An absent TrainingRegion.db is tolerated, but the same file throwing during
        // the read stops the load.
        enum { kMissing, kEmpty, kThrows, kText } kind;
        const char16_t* text;
        int loaded;        // LoadAll's result
        int failedStep;    // 0: none
        const char* line;  // logged once
        int boxes;
    } const cases[] = {
        {"tour missing", u"ClubLeagueTour.db", Case::kMissing, u"", 0, 44, "can't open file [ClubLeagueTour.db]", 0},
        {"tour empty", u"ClubLeagueTour.db", Case::kEmpty, u"", 0, 44, "can't open file [ClubLeagueTour.db]", 0},
        {"regions missing", u"TrainingRegion.db", Case::kMissing, u"", 1, 0, "Load [TrainingRegion.db] success", 0},
        {"regions unreadable", u"TrainingRegion.db", Case::kThrows, u"", 0, 60,
         "[COBPermanentData::LoadTrainingRegionTable] reading TrainingRegion.db failed with error code : 38", 1},
        {"co-op missing", u"CoopInstanceGame.db", Case::kMissing, u"", 0, 68, "can't open file [CoopInstanceGame.db]", 0},
        {"co-op empty", u"CoopInstanceGame.db", Case::kEmpty, u"", 0, 68, "can't open file [CoopInstanceGame.db]", 0},
        {"co-op no matches", u"CoopInstanceGame.db", Case::kText, u"2|1|3|0~2|1|0|1~", 0, 68,
         "COBPermanentData::LoadCoopInstanceGame, Zero bMatchCnt!!", 0},
        {"co-op unreadable", u"CoopInstanceGame.db", Case::kThrows, u"", 0, 68,
         "[COBPermanentData::LoadCoopInstanceGame] reading CoopInstanceGame.db failed with error code : 38", 1},
        // A loader without a catch of its own: LoadAll's shows the box.
        {"teams unreadable", u"team.db", Case::kThrows, u"", 0, 13,
         "[COBPermanentData::LoadAll] reading team.db failed with error code : 38", 1},
        {"option unreadable", u"option.db", Case::kThrows, u"", 0, 30,
         "[COBPermanentData::LoadAll] reading option.db failed with error code : 38", 1},
    };
    for (const Case& c : cases) {
        TestWorld w;
        SmallWorld(w);
        const std::u16string entry = std::u16string(u"db\\") + c.file;
        switch (c.kind) {
        case Case::kMissing: w.tables.erase(entry); break;
        case Case::kEmpty: w.tables[entry] = u""; break;
        // The number is the error code to throw; it has to turn up again in the log line of the
        // case.
        case Case::kThrows: w.throwing[entry] = 38; break;
        case Case::kText: w.tables[entry] = c.text; break;
        }
        WarningBoxCount box;
        auto s = w.Make();
        // Starts after Make, so it holds the lines of LoadAll alone.
        LogCapture log;
        EXPECT_EQ(s->LoadAll(), c.loaded) << c.name;
        EXPECT_EQ(s->LastLoadResult().failedStep, c.failedStep) << c.name;
        EXPECT_EQ(log.Count(c.line), 1) << c.name;
        EXPECT_EQ(box.boxes, c.boxes) << c.name;
        if (c.failedStep == 44)
            EXPECT_EQ(s->m_trainingCoupons.GetCount(), 0u) << c.name; // later tables stay empty
        if (c.failedStep == 0)
            EXPECT_EQ(s->m_trainingRegions.GetCount(), 0u) << c.name;
    }
}

// The co-op regions gather the category 0 leagues of their countries'
// nation groups with their teams, strongest first.
TEST(PermanentData, CoopRegionTeams)
{
    // Leagues 13 (teams 10 and 30) and 78 (team 20) of England, group 2;
    // left out: 2080 (category 3), 900001, 55 (a country of group 8) and
    // 66 (group 6, which has no games).
    auto world = [](std::u16string extraLeague, std::u16string extraTeams) {
        // Builds a fresh world per call and returns it by value. The arguments are appended to the
        // league tables, so the failing case differs from the good one in that single league.
        TestWorld w;
        SmallWorld(w);
        w.Set(u"country.db", u"14|England|잉글랜드|1~167|Korea|대한민국|3~99|Nowhere|x|9~");
        w.Set(u"league.db", u"13|Premier|프리미어|all|0|0|0|14|0|2~78|K League|K리그|all|0|0|0|14|0|2~"
                            u"2080|Legends|전설|all|3|0|0|14|0|0~900001|Special|x|all|0|0|0|14|0|0~"
                            u"55|Far|x|all|0|0|0|99|0|0~66|Korea|x|all|0|0|0|167|0|0~" + extraLeague);
        w.Set(u"leagueteam.db", u"13|10~78|20~2080|30~13|30~900001|20~55|10~66|20~" + extraTeams);
        // Both rows belong to region 2, and the match count is the third column. Region 6 has no
        // row, which leads to the line about Region[6] for league 66.
        w.Set(u"CoopInstanceGame.db", u"2|2|4|2~2|3|5|3~");
        return w;
    };
    TestWorld w = world(u"", u"");
    auto s = w.Make();
    LogCapture log;
    ASSERT_EQ(s->LoadAll(), 1) << s->LastLoadResult().failedTable;
    EXPECT_EQ(log.Count("COBPermanentData::MakeSortedRegionTeams, Can't m_aCoopInstanceGameRegionInfo, Region[6]"), 1);
    const SCoopRegionInfo* region = s->FindCoopRegionInfo(2);
    ASSERT_NE(region, nullptr);
    EXPECT_EQ(region->level, 1);
    EXPECT_EQ(region->matchCount, 4);
    EXPECT_EQ(std::vector<std::int32_t>(region->countries.begin(), region->countries.end()), std::vector<std::int32_t> {14});
    std::vector<std::int32_t> leagues(region->leagues.begin(), region->leagues.end());
    // The order of the leagues is not part of what is checked, unlike the order of the teams
    // below.
    std::sort(leagues.begin(), leagues.end());
    EXPECT_EQ(leagues, (std::vector<std::int32_t> {13, 78}));
    // Team 10 holds players of 80 and 60, team 20 one of 70, team 30 one of
    // 60: strongest first, each with its unscaled field total.
    ASSERT_EQ(region->teams.GetCount(), 3);
    // By attributes the totals are 23 * (60 + 80) = 3220 for team 10, 23 * 70 = 1610 for team 20
    // and 23 * 60 = 1380 for team 30. Teams 10 and 30 also stand in leagues that are left out, yet
    // each team is listed once.
    std::vector<std::int32_t> order;
    for (const SCoopRegionInfo::STeam& t : region->teams) {
        order.push_back(t.teamId);
        EXPECT_EQ(t.strength, GetTeamStatTotal(*s, t.teamId, false)) << t.teamId;
    }
    EXPECT_EQ(order, (std::vector<std::int32_t> {10, 20, 30}));
    EXPECT_GT(region->teams[0].strength, region->teams[1].strength);
    EXPECT_GT(region->teams[1].strength, region->teams[2].strength);

    // A league team without record stops the load at its step.
    TestWorld bad = world(u"67|Ghosts|x|all|0|0|0|14|0|0~", u"67|555~");
    auto b = bad.Make();
    // The capture still holds the lines of the first load, so it is cleared to count those of the
    // second alone.
    log.Clear();
    EXPECT_EQ(b->LoadAll(), 0);
    EXPECT_EQ(b->LastLoadResult().failedStep, 69);
    EXPECT_EQ(log.Count("Can't find team by ID [555]"), 1);
    EXPECT_EQ(b->m_positionGrid.GetCount(), 0u); // later steps did not run
}
