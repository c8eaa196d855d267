// Season restores: schedules rebuilt from round teams and pairing tables,
// results laid on, group tables, ranks and two-leg ties.
#include "client/data/managers/leaguecontext.h"

#include "client/data/managers/careertest_world.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr std::int32_t kKey = 100; // the round teams' group key

// A career world and a league context prepared for one cup kind. Static tables and round teams are
// filled by Round, results by Result, and both must be in place before RestoreCupSeason runs.
struct CupFixture
{
    CareerWorld w;
    COBLeagueContext c;
    CupFixture(int kind, int rounds)
    {
        std::int16_t v = static_cast<std::int16_t>(kind);
        // The kind is written straight into the team block as a 16-bit value at its offset, where
        // GetCupKind finds it.
        std::memcpy(c.m_teamBlock.block + COBLeagueContext::kCupKindAt, &v, 2);
        c.SetCupRounds(static_cast<std::int16_t>(rounds));
        // The log tests expect this csn in their messages.
        c.m_teamBlock.SetU32(COBLeagueContext::kCsnAt, 77);
    }
    // Round r: one group (index 0) of the given team ids under kKey, the
    // static table naming indexes 0 .. slots - 1.
    void Round(std::int32_t r, const std::vector<std::int32_t>& teams, int slots = -1)
    {
        ZArray<std::int32_t>& ids = c.m_cupRoundTeams.GetOrAdd(r).GetOrAdd(kKey);
        for (std::int32_t t : teams)
            ids.Add(t);
        // Only the main cup's bracket is filled, so tests of kind 2 must fill m_smallCupBracket
        // themselves.
        ZArray<OBCup>& group = w.data->m_cupBracket.GetOrAdd(r).GetOrAdd(0);
        // Without a slot count there is one entry per team. A larger count makes the table name
        // indexes the group does not have.
        for (int i = 0; i < (slots < 0 ? int(teams.size()) : slots); ++i)
            group.Add(OBCup {kKey, i});
    }
    // The day counts on across the legs: in a tie of two teams, day 0 is the first leg and day 1
    // the return.
    void Result(std::int32_t r, std::int32_t day, std::int16_t match, int hg, int ag, int hp = 0, int ap = 0)
    {
        OBCupResult res;
        res.matchIndex = match;
        res.homeGoals = static_cast<std::uint8_t>(hg);
        res.awayGoals = static_cast<std::uint8_t>(ag);
        res.homePenalties = static_cast<std::uint8_t>(hp);
        res.awayPenalties = static_cast<std::uint8_t>(ap);
        c.m_cupResults.GetOrAdd(r).GetOrAdd(0).GetOrAdd(day).Add(res);
    }
    // Dereferences both lookups untested, so call it only for a round whose restore is known to
    // have succeeded.
    const ZArray<OBDayMatchInfo>& Days(std::int32_t r) { return *c.m_cupSchedule.Lookup(r)->Lookup(0); }
};

std::vector<std::pair<std::int32_t, std::int32_t>> Pairs(const OBDayMatchInfo& day)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> v;
    for (const OBMatchEntry& m : day.matches)
        v.emplace_back(m.home, m.away);
    return v;
}

} // namespace

TEST(SeasonRestore, FiveTeamGroupUsesThePairingForSixAndOneTeamRests)
{
    CupFixture f(1, 1);
    f.Round(0, {11, 12, 13, 14, 15});
    ASSERT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 1);
    const auto& days = f.Days(0);
    ASSERT_EQ(days.GetCount(), 10) << "five days, two legs";
    // Day 0 pairs 1-6, 2-5, 3-4: slot 1 (team 11) rests.
    EXPECT_EQ(Pairs(days[0]), (std::vector<std::pair<std::int32_t, std::int32_t>> {{12, 15}, {13, 14}}));
    // The match carries the key of the round teams, 100, and not the schedule's group index 0.
    EXPECT_EQ(days[0].matches[0].unused[0], std::uint32_t(kKey));
    EXPECT_EQ(days[0].matches[0].homeGoals, -1);
    // Six slots make three pairs a day, and the pair with the sixth slot is dropped, so two remain
    // on all ten days.
    for (const OBDayMatchInfo& d : days)
        EXPECT_EQ(d.matches.GetCount(), 2);
}

TEST(SeasonRestore, CupFinalHasOneLegAndEarlierRoundsASwappedSecondLeg)
{
    CupFixture f(1, 5);
    // Each round gets its own team ids, so a round built from another's teams would show up in the
    // pairs.
    for (std::int32_t r = 0; r < 5; ++r)
        f.Round(r, {20 + r, 30 + r});
    ASSERT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 1);
    for (std::int32_t r = 0; r < 4; ++r) {
        const auto& days = f.Days(r);
        ASSERT_EQ(days.GetCount(), 2) << r;
        EXPECT_EQ(Pairs(days[0]), (std::vector<std::pair<std::int32_t, std::int32_t>> {{20 + r, 30 + r}}));
        EXPECT_EQ(Pairs(days[1]), (std::vector<std::pair<std::int32_t, std::int32_t>> {{30 + r, 20 + r}}));
    }
    // Round 4 is the final of kind 1: one leg with one pairing day.
    EXPECT_EQ(f.Days(4).GetCount(), 1);

    // The extra cup's final is round 2.
    CupFixture extra(2, 3);
    // Filled by hand because kind 2 reads the small bracket, which the fixture's Round does not
    // touch.
    for (std::int32_t r = 0; r < 3; ++r) {
        ZArray<std::int32_t>& ids = extra.c.m_cupRoundTeams.GetOrAdd(r).GetOrAdd(kKey);
        ids.Add(1);
        ids.Add(2);
        ZArray<OBCup>& g = extra.w.data->m_smallCupBracket.GetOrAdd(r).GetOrAdd(0);
        g.Add(OBCup {kKey, 0});
        g.Add(OBCup {kKey, 1});
    }
    ASSERT_EQ(RestoreCupSeason(extra.c, extra.w.data.get()), 1);
    EXPECT_EQ(extra.Days(1).GetCount(), 2);
    EXPECT_EQ(extra.Days(2).GetCount(), 1);
}

TEST(SeasonRestore, ResultsAreLaidOnTheirMatchesAndOthersIgnored)
{
    CupFixture f(1, 1);
    f.Round(0, {1, 2, 3, 4});
    // Match index 1 is the second match of day 0, so the first must keep its -1 goals.
    f.Result(0, 0, 1, 3, 2);
    f.Result(0, 0, 5, 9, 9); // no match 5 on day 0
    ASSERT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 1);
    const auto& day = f.Days(0)[0];
    EXPECT_EQ(day.matches[1].homeGoals, 3);
    EXPECT_EQ(day.matches[1].awayGoals, 2);
    EXPECT_EQ(day.matches[0].homeGoals, -1);
    f.c.BuildCupGroupTable(0);
    // The 3-2 result puts both of its teams in the table, the winner first.
    EXPECT_EQ(f.c.GetCupGroupRank(0, day.matches[1].home, false), 1);
    EXPECT_EQ(f.c.GetCupGroupRank(0, day.matches[1].away, false), 2);
    EXPECT_EQ(f.c.GetCupGroupRank(0, day.matches[0].home, false), 0) << "no played match, no entry";
    f.c.InitCupGroupTable();
    // The blank table holds all four scheduled teams, played or not.
    EXPECT_EQ(f.c.m_cupStandings.Lookup(0)->GetCount(), 4u);
    EXPECT_EQ(f.c.GetCupGroupRank(0, 1, true), 0) << "all level: strict gives 0";
    // Without strict, a team level with all the others still gets a place.
    EXPECT_EQ(f.c.GetCupGroupRank(0, 1, false), 1);
}

TEST(SeasonRestore, TwoLegTieGoesByAwayGoalsThenPenalties)
{
    // Scores are written home side first for each leg. Team 1 is at home in the first leg and team
    // 2 in the second, so second[1] holds team 1's goals.
    const struct
    {
        const char* name;
        int first[2], second[2], penalties[2];
        std::int32_t winner; // 0: undecided
    } cases[] = {
        {"away goals: the first leg's home side scored away", {1, 0}, {2, 1}, {0, 0}, 1},
        {"away goals: the first leg's away side scored more away", {2, 1}, {1, 0}, {0, 0}, 2},
        {"level on away goals", {1, 1}, {1, 1}, {0, 0}, 0},
        {"penalties to the second leg's home side", {1, 0}, {1, 0}, {4, 3}, 2},
        {"penalties to the second leg's away side", {1, 0}, {1, 0}, {3, 5}, 1},
    };
    for (const auto& k : cases) {
        CupFixture f(1, 1);
        // Round 0 of kind 1 is not the final, so the tie gets its return leg on day 1.
        f.Round(0, {1, 2});
        f.Result(0, 0, 0, k.first[0], k.first[1]);
        f.Result(0, 1, 0, k.second[0], k.second[1], k.penalties[0], k.penalties[1]);
        ASSERT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 1) << k.name;
        f.c.BuildCupGroupTable(0);
        // The beaten team is expected to give 0 and not 2, because the table itself has the two
        // level.
        EXPECT_EQ(f.c.GetCupTieRank(0, 0, 1), k.winner == 1 ? 1 : 0) << k.name;
        EXPECT_EQ(f.c.GetCupTieRank(0, 0, 2), k.winner == 2 ? 1 : 0) << k.name;
        EXPECT_EQ(f.c.GetCupTieRank(0, 0, 3), -1) << "not in the table";
        // Group 0 is reported as 1, since the result counts from 1.
        EXPECT_EQ(f.c.FindCupTeamGroup(2, 0), 1);
        // A current of 1 asks for round 0 itself; the call also rebuilds the standings.
        EXPECT_EQ(f.c.GetCupTeamPlacement(1, 1, 0), k.winner == 1 ? 1 : 0) << k.name;
    }
    // A decided tie gives the rank itself.
    CupFixture f(1, 1);
    f.Round(0, {1, 2});
    // Only the first leg is played. 3-0 already separates the teams in the table, so the tie rules
    // are not reached.
    f.Result(0, 0, 0, 3, 0);
    ASSERT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 1);
    f.c.BuildCupGroupTable(0);
    EXPECT_EQ(f.c.GetCupTieRank(0, 0, 2), 2);
    // A current of 0 steps back from round 0 to -1.
    EXPECT_EQ(f.c.GetCupTeamPlacement(0, 2, 0), -1) << "the round before round 0";
}

TEST(SeasonRestore, FailuresAreLoggedAndNeverReadPastTheGroup)
{
    {
        CareerLog log;
        // Two rounds are announced but only round 0 is filled, so the restore builds round 0 and
        // stops at round 1.
        CupFixture f(1, 2);
        f.Round(0, {1, 2});
        EXPECT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 0);
        EXPECT_EQ(log.Count("[RestoreCupSeason] pCupRoundSchedule null [iRound:1] csn:77"), 1);
        EXPECT_EQ(f.c.GetCupRounds(), 0) << "the round count falls to r - 1";
    }
    {
        CareerLog log;
        CupFixture f(1, 1);
        f.Round(0, {1, 2, 3}, 4); // the table names index 3 of three teams
        EXPECT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 0);
        EXPECT_EQ(log.Count("[RestoreCupSeason] team index past the group [iRound:0 group:100 index:3] csn:77"), 1);
    }
    {
        CareerLog log;
        CupFixture f(2, 1);
        // Round teams alone get the restore past its first check, so it is the empty small bracket
        // that stops it.
        f.c.m_cupRoundTeams.GetOrAdd(0).GetOrAdd(kKey).Add(1);
        EXPECT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 0);
        EXPECT_EQ(log.Count("can't find Extra Cup Schedule by Group [0]"), 1);
    }
    {
        // The kind is turned down before any lookup, although teams and a bracket are present.
        CupFixture f(3, 1);
        f.Round(0, {1, 2});
        EXPECT_EQ(RestoreCupSeason(f.c, f.w.data.get()), 0) << "kind 3 has no table";
    }
}

TEST(SeasonRestore, AfcTableAndMatchTests)
{
    CareerWorld w;
    COBLeagueContext c;
    c.m_afc.id = CareerWorld::kUserTeam;
    c.m_afc.season = 2011;
    c.m_afc.teams[0] = CareerWorld::kComA;
    // The gap between places 0 and 3 shows that the table closes up: this team becomes entry 1,
    // which is the index the record uses.
    c.m_afc.teams[3] = CareerWorld::kComB;
    COBLeagueContext::SAfcResult r;
    r.index = 1;
    r.homeGoals = 2;
    r.awayPenalties = 4;
    c.m_afcRecords.Add(r);
    ASSERT_TRUE(c.BuildAFCTeamTable(w.data.get()));
    ASSERT_EQ(c.m_afcTable.GetCount(), 2);
    EXPECT_EQ(c.m_afcTable[1].away, CareerWorld::kComB);
    EXPECT_EQ(c.m_afcTable[1].unused[1], std::uint32_t(CareerWorld::kLeague));
    EXPECT_EQ(c.m_afcTable[1].homeGoals, 2);
    EXPECT_EQ(c.m_afcTable[1].extra[1], 4);
    // No record names entry 0, so its goals stay unset.
    EXPECT_EQ(c.m_afcTable[0].homeGoals, -1);

    // The state is still 0, so values[3] picks the match from the team table.
    c.m_afc.values[3] = 1;
    EXPECT_FALSE(c.HasNoAFCMatch());
    c.m_afc.values[3] = 2;
    EXPECT_TRUE(c.HasNoAFCMatch()) << "an index past the table";
    // From here the match is sought in the AFC schedule, which this test never fills.
    c.m_afc.state = 1;
    EXPECT_TRUE(c.HasNoAFCMatch()) << "no AFC schedule";

    // The table has two entries, so index 2 is the first one out of range. The valid record added
    // earlier does not save the call.
    r.index = 2;
    c.m_afcRecords.Add(r);
    EXPECT_FALSE(c.BuildAFCTeamTable(w.data.get()));
}

TEST(SeasonRestore, AfcLegsByRound)
{
    CareerWorld w;
    COBLeagueContext c;
    c.m_afc.values[1] = 4; // rounds 0 to 4
    for (std::int32_t r = 0; r <= 4; ++r) {
        ZArray<std::int32_t>& ids = c.m_afcRoundTeams.GetOrAdd(r).GetOrAdd(kKey);
        ids.Add(1);
        ids.Add(2);
        ZArray<OBAfc>& g = w.data->m_afcBracket.GetOrAdd(r).GetOrAdd(0);
        g.Add(OBAfc {kKey, 0});
        g.Add(OBAfc {kKey, 1});
    }
    ASSERT_EQ(RestoreAFCSeason(c, w.data.get()), 1);
    // One pairing day a leg for two teams makes the day count equal the leg count.
    const int legs[] = {2, 1, 2, 2, 1};
    for (std::int32_t r = 0; r <= 4; ++r)
        EXPECT_EQ(c.m_afcSchedule.Lookup(r)->Lookup(0)->GetCount(), legs[r]) << r;
    c.m_afc.values[1] = 4;
    c.m_afc.values[2] = 1;
    EXPECT_TRUE(c.IsAFCFinalFirstDay());
}

TEST(SeasonRestore, IsCupFinalRound)
{
    const struct
    {
        // The cases vary one input at a time: the value must be 2, each kind has its own final
        // round, and kind 3 has none.
        int kind, round, value;
        bool final;
    } cases[] = {{1, 4, 2, true}, {1, 4, 1, false}, {1, 2, 2, false}, {2, 2, 2, true}, {2, 4, 2, false}, {3, 4, 2, false}};
    for (const auto& k : cases)
        EXPECT_EQ(IsCupFinalRound(k.kind, k.round, k.value), k.final) << k.kind << "/" << k.round << "/" << k.value;
}
