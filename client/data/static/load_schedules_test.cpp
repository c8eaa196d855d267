// League schedules, seasons and the career-league restore.
#include "client/data/static/staticdata_test.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Leagues 13 (one cycle), 14 (two cycles) and 15 (no schedule); previous
// season: league 13 with teams 3, 9 and 12 (team 12 unknown in league 16).
std::unique_ptr<COBPermanentData> World(TestWorld& w)
{
    w.SetRuleTables();
    w.Set(u"league.db", u"13|A|a|all|0|0|0|0|0|1~14|B|b|all|0|0|0|0|0|2~15|C|c|all|0|0|0|0|0|0~");
    w.Set(u"league_old.db", u"13|A|a|all|0|0|0|0|0|1~16|D|d|all|0|0|0|0|0|1~");
    w.Set(u"leagueteam_old.db", u"13|3~13|7~13|9~13|12~16|3~16|55~");
    std::u16string teams;
    for (int id : {3, 7, 9, 12})
        teams += std::u16string(u"") + (id == 3 ? u"3" : id == 7 ? u"7" : id == 9 ? u"9" : u"12") +
                 u"|T|T||0|0|0|0|0|1|no|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0~";
    w.Set(u"team_old.db", teams);
    auto s = w.Make();
    EXPECT_EQ(s->LoadScheduleTable(), 1);
    EXPECT_EQ(s->LoadLeagueTable(), 1);
    EXPECT_EQ(s->LoadOldLeagueTable(), 1);
    EXPECT_EQ(s->LoadOldLeagueTeamTable(), 1);
    EXPECT_EQ(s->LoadOldTeamTable(), 1);
    return s;
}

ZArray<std::int32_t> Ids(std::initializer_list<std::int32_t> ids)
{
    ZArray<std::int32_t> a;
    for (std::int32_t id : ids)
        a.Add(id);
    return a;
}

} // namespace

TEST(Schedules, BuildLeagueSchedule)
{
    TestWorld w;
    auto s = World(w);
    ASSERT_NE(s->FindScheduleByTeam(6), nullptr);
    EXPECT_EQ(s->FindScheduleByTeam(6)->days.GetCount(), 5);
    {
        LogCapture log;
        EXPECT_EQ(s->FindScheduleByTeam(5), nullptr);
        EXPECT_EQ(log.Count("can't find schedule by team number [5]"), 1);
    }
    ZArray<OBDayMatchInfo> days;

    // User 7 among 3, 9, 12: participants 3, 7, 9, 12 (numbers 1 to 4).
    ASSERT_EQ(s->BuildLeagueSchedule(7, 13, days, Ids({3, 9, 12}), 0), 1);
    ASSERT_EQ(days.GetCount(), 3);
    EXPECT_EQ(days[0].matches[0].home, 3);  // 1&4
    EXPECT_EQ(days[0].matches[0].away, 12);
    EXPECT_EQ(days[0].matches[1].home, 7);  // 2&3
    EXPECT_EQ(days[0].matches[1].away, 9);
    EXPECT_EQ(days[0].matches[0].homeGoals, 0);

    // 5 teams use the pairings of 6: one team rests each day, never a 6th.
    ASSERT_EQ(s->BuildLeagueSchedule(50, 13, days, Ids({10, 20, 30, 40}), 0), 1);
    ASSERT_EQ(days.GetCount(), 5);
    std::set<std::pair<int, int>> pairs;
    for (const OBDayMatchInfo& d : days) {
        EXPECT_EQ(d.matches.GetCount(), 2);
        for (const OBMatchEntry& m : d.matches) {
            EXPECT_TRUE(m.home >= 10 && m.home <= 50 && m.away >= 10 && m.away <= 50);
            pairs.insert({std::min(m.home, m.away), std::max(m.home, m.away)});
        }
    }
    EXPECT_EQ(pairs.size(), 10u); // every pairing of five teams once

    // Two cycles: the second plays every pairing with home and away swapped.
    ASSERT_EQ(s->BuildLeagueSchedule(7, 14, days, Ids({3, 9, 12}), 0), 1);
    ASSERT_EQ(days.GetCount(), 6);
    for (int d = 0; d < 3; ++d)
        for (int m = 0; m < 2; ++m) {
            EXPECT_EQ(days[d].matches[m].home, days[d + 3].matches[m].away);
            EXPECT_EQ(days[d].matches[m].away, days[d + 3].matches[m].home);
        }

    // No cycles, no league, no pairing table for 8.
    days.Add(OBDayMatchInfo());
    EXPECT_EQ(s->BuildLeagueSchedule(7, 15, days, Ids({3}), 0), 0);
    EXPECT_EQ(days.GetCount(), 0);
    EXPECT_EQ(s->BuildLeagueSchedule(7, 99, days, Ids({3}), 0), 0);
    EXPECT_EQ(s->BuildLeagueSchedule(7, 13, days, Ids({1, 2, 3, 4, 5, 6, 8}), 0), 0);
    // The previous season's table.
    EXPECT_EQ(s->BuildLeagueSchedule(7, 16, days, Ids({3}), 1), 1);
    EXPECT_EQ(s->BuildLeagueSchedule(7, 16, days, Ids({3}), 0), 0);
}

TEST(Schedules, GetMMComTeamOld)
{
    TestWorld w;
    auto s = World(w);
    ZList<OBMMComTeam> teams;
    ASSERT_EQ(s->GetMMComTeamOld(13, 7, teams), 1);
    ASSERT_EQ(teams.GetCount(), 3);
    EXPECT_EQ(teams.GetHeadPosition()->teamId, 3);
    LogCapture log;
    EXPECT_EQ(s->GetMMComTeamOld(16, 7, teams), 0);
    EXPECT_EQ(log.Count("Can't find team by ID [55]"), 1);
    EXPECT_EQ(log.Count("fail to GetMMComTeamOld[55] [16:7]"), 1);
    EXPECT_EQ(s->GetMMComTeamOld(99, 7, teams), 0);
}

TEST(Schedules, RestoreLeague)
{
    TestWorld w;
    auto s = World(w);
    ZList<OBMMComTeam> com;
    for (std::int32_t id : {3, 9, 12})
        com.AddTailNew()->teamId = id;
    // Season 3, 7, 9, 12: day 0 is 3-12 and 7-9, day 1 9-3 and 12-7.
    auto records = [] {
        ZArray<OBMMMatchRecord> r;
        r.Add(OBMMMatchRecord {0, 0, 2, 1}); // 3 2:1 12
        r.Add(OBMMMatchRecord {0, 1, 3, 0}); // 7 3:0 9
        r.Add(OBMMMatchRecord {1, 1, 1, 1}); // 12 1:1 7
        r.Add(OBMMMatchRecord {1, 7, 9, 9}); // no such match: ignored
        return r;
    };
    ZMap<std::int16_t, std::int16_t, std::int16_t> formations;
    formations.SetAt(0, 4);
    formations.SetAt(1, 4);
    ZMap<std::int16_t, float, std::int16_t> ratings;
    ratings.SetAt(0, 7.5f);
    ZArray<OBDayMatchInfo> schedule;
    ZList<OBMMTeamStats> standings;
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> formationRecords;
    formationRecords.GetOrAdd(9).wins = 3; // emptied first

    OBMMCharacter c;
    c.leagueId = 13;
    c.userTeamId = 7;
    c.daysPlayed = 2;
    ZArray<OBMMMatchRecord> r = records();
    ASSERT_EQ(s->RestoreLeague(c, com, schedule, standings, r, formations, ratings, formationRecords), 1);
    ASSERT_EQ(standings.GetCount(), 4);
    std::vector<std::vector<int>> table;
    for (OBMMTeamStats* p = standings.GetHeadPosition(); p;) {
        const OBMMTeamStats& t = *standings.GetNext(p);
        table.push_back({t.teamId, t.wins, t.draws, t.losses, t.goalsFor, t.goalsAgainst});
    }
    // 9-3 of day 1 has no record: it stands at 0:0 and counts as a draw.
    const std::vector<std::vector<int>> want = {
        {7, 1, 1, 0, 4, 1}, {3, 1, 1, 0, 2, 1}, {9, 0, 1, 1, 0, 3}, {12, 0, 1, 1, 2, 3}};
    EXPECT_EQ(table, want);
    ASSERT_EQ(formationRecords.GetCount(), 1u);
    const OBFormationLeagueRecord& f = *formationRecords.Lookup(4);
    EXPECT_EQ(f.wins, 1);
    EXPECT_EQ(f.draws, 1);
    EXPECT_EQ(f.games, 2);
    EXPECT_EQ(f.goalsFor, 4u);
    EXPECT_FLOAT_EQ(f.best, 7.5f);
    EXPECT_FLOAT_EQ(f.sum, 6.5f); // 7.5 and -1 for the day without a rating
    EXPECT_EQ(f.recent.GetCount(), 2);

    // Days played bound the table; a day beyond the season fails.
    c.daysPlayed = 1;
    r = records();
    ASSERT_EQ(s->RestoreLeague(c, com, schedule, standings, r, formations, ratings, formationRecords), 1);
    EXPECT_EQ(standings.GetHeadPosition()->draws, 0);
    r.Add(OBMMMatchRecord {3, 0, 1, 0});
    EXPECT_EQ(s->RestoreLeague(c, com, schedule, standings, r, formations, ratings, formationRecords), 0);
    OBMMCharacter none;
    EXPECT_EQ(s->RestoreLeague(none, com, schedule, standings, r, formations, ratings, formationRecords), 0);
}

TEST(Schedules, RestoreAcrossSeasonsKeepsTheUsersSide)
{
    // Different season values: the records apply to the previous season's
    // schedule too (the same teams 3, 7, 9, 12 here), and the user's result
    // of a day is taken from there, swapped when the user's side differs.
    TestWorld w;
    auto s = World(w);
    ZList<OBMMComTeam> com;
    for (std::int32_t id : {3, 9, 12})
        com.AddTailNew()->teamId = id;
    OBMMCharacter c;
    c.leagueId = 13;
    c.userTeamId = 7;
    c.seasonA = 1;
    c.seasonB = 2;
    c.daysPlayed = 3;
    ZArray<OBMMMatchRecord> r;
    r.Add(OBMMMatchRecord {1, 1, 0, 2}); // 12 0:2 7 in both seasons
    ZMap<std::int16_t, std::int16_t, std::int16_t> formations;
    ZMap<std::int16_t, float, std::int16_t> ratings;
    ZArray<OBDayMatchInfo> schedule;
    ZList<OBMMTeamStats> standings;
    ZMap<std::int16_t, OBFormationLeagueRecord, std::int16_t> records;
    ASSERT_EQ(s->RestoreLeague(c, com, schedule, standings, r, formations, ratings, records), 1);
    EXPECT_EQ(schedule[1].matches[1].homeGoals, 0);
    EXPECT_EQ(schedule[1].matches[1].awayGoals, 2);
    EXPECT_EQ(standings.GetHeadPosition()->wins, 1);
}

TEST(FormationLeagueRecord, ADrawOnANewRecord)
{
    OBFormationLeagueRecord f;
    f.AddMatchResult(2, 2, 7.5f);
    EXPECT_EQ(f.draws, 1);
    EXPECT_EQ(f.games, 1);
    EXPECT_FLOAT_EQ(f.winRate, 0.0f);
    EXPECT_FLOAT_EQ(f.best, 7.5f);
    EXPECT_FLOAT_EQ(f.average, 7.5f);
    ASSERT_EQ(f.recent.GetCount(), 1);
    EXPECT_FLOAT_EQ(*f.recent.GetHeadPosition(), 7.5f);
}

// Init recomputes the games, the difference and the rate from the counts
// and keeps the ratings given; a season is marked when b < a.
TEST(FormationPastLeagueRecord, InitAndSeasons)
{
    OBFormationPastLeagueRecord p;
    p.Init(3, 1, 4, 12, 15, 8.5f, 6.25f);
    EXPECT_EQ(p.games, 8);
    EXPECT_EQ(p.goalDifference, -3);
    EXPECT_FLOAT_EQ(p.winRate, 37.5f);
    EXPECT_FLOAT_EQ(p.best, 8.5f);
    EXPECT_FLOAT_EQ(p.average, 6.25f);
    p.AddSeason(5, 5);
    EXPECT_EQ(p.seasons, 1u);
    EXPECT_EQ(p.markedSeasons, 0u);
    EXPECT_FLOAT_EQ(p.markedRate, 0.0f);
    p.AddSeason(5, 4);
    EXPECT_EQ(p.seasons, 2u);
    EXPECT_EQ(p.markedSeasons, 1u);
    EXPECT_FLOAT_EQ(p.markedRate, 50.0f);
}

// A current record's copy takes its recent values; a past record's copy
// takes every count and season field but no recent value.
TEST(FormationPastLeagueRecord, TheTwoCopyRules)
{
    OBFormationLeagueRecord current;
    current.AddMatchResult(1, 0, 6.0f);
    current.AddMatchResult(0, 0, 7.0f);
    const OBFormationLeagueRecord currentCopy = current;
    EXPECT_EQ(currentCopy.recent.GetCount(), 2);
    EXPECT_EQ(currentCopy.games, 2);

    OBFormationPastLeagueRecord past;
    past.Init(2, 0, 1, 5, 3, 9.0f, 7.0f);
    past.sum = 21.0f;
    past.AddSeason(3, 1);
    past.recent.AddTail(4.0f);
    const OBFormationPastLeagueRecord copy = past;
    EXPECT_EQ(copy.recent.GetCount(), 0);
    EXPECT_EQ(copy.wins, 2);
    EXPECT_EQ(copy.losses, 1);
    EXPECT_EQ(copy.goalsFor, 5u);
    EXPECT_EQ(copy.goalsAgainst, 3u);
    EXPECT_FLOAT_EQ(copy.sum, 21.0f);
    EXPECT_EQ(copy.games, 3);
    EXPECT_EQ(copy.goalDifference, 2);
    EXPECT_EQ(copy.seasons, 1u);
    EXPECT_EQ(copy.markedSeasons, 1u);
    EXPECT_FLOAT_EQ(copy.markedRate, 100.0f);
    ZMap<std::int16_t, OBFormationPastLeagueRecord, std::int16_t> map;
    map.SetAt(4, past);
    EXPECT_EQ(map.Lookup(4)->recent.GetCount(), 0);
    EXPECT_EQ(map.Lookup(4)->seasons, 1u);
}

TEST(FormationLeagueRecord, KeepsTheLastFiveValues)
{
    OBFormationLeagueRecord f;
    const float values[] = {5, 9, 6, 7, 8, 4, -1};
    for (float v : values)
        f.AddMatchResult(2, 1, v);
    EXPECT_EQ(f.wins, 7);
    EXPECT_EQ(f.games, 7);
    EXPECT_EQ(f.goalDifference, 7);
    EXPECT_FLOAT_EQ(f.winRate, 100.0f);
    EXPECT_FLOAT_EQ(f.best, 9.0f);
    EXPECT_FLOAT_EQ(f.average, 38.0f / 7);
    ASSERT_EQ(f.recent.GetCount(), 5);
    EXPECT_FLOAT_EQ(*f.recent.GetHeadPosition(), 6.0f);
    EXPECT_FLOAT_EQ(*f.recent.GetTailPosition(), -1.0f);
    f.AddMatchResult(0, 3, 1);
    EXPECT_EQ(f.losses, 1);
    EXPECT_FLOAT_EQ(f.winRate, 700.0f / 8);
}
