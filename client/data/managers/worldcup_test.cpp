// World-cup data: the project's team table, the fixed groups and pots, the
// draws, the readers against the test server's writers, the PvE restore,
// rewards and the PvP target score.
#include "client/data/managers/worldcup.h"

#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "client/core/framework/zutil.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/managers/session.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/worldcup/worldcuproad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Gives the whole table as UTF-16 text, or an empty string when the file can't be opened, in which
// case the count checks in the tests fail instead of this helper.
std::u16string SampleTable()
{
    // Binary mode hands the bytes over unchanged on each platform, line ends included, so the
    // parser sees what the file really holds.
    std::ifstream in(TestSourceDir() / "data" / "sample" / "db" / "WorldCupTeam.db", std::ios::binary);
    if (!in)
        return {};
    std::stringstream s;
    s << in.rdbuf();
    std::string text = s.str();
    // rfind with position 0 can match only at the very start, so this is a "starts with" test. A
    // mark left in place would become a character in front of the first row's first field.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        text.erase(0, 3);
    return platform::Utf8ToUtf16(text);
}

// The sample table's data, made afresh for each test: the draws and the
// restores change it, and a test must not see what an earlier one drew. Not
// on the heap: a singleton made with new is deleted by the singleton's own
// exit handler, and a second owner would delete it again.
CWorldCupTeamData& SampleData()
{
    // The text is read from disk once and stays alive for the whole run; the team data is what
    // gets rebuilt from it.
    static std::u16string const text = SampleTable();
    static std::optional<CWorldCupTeamData> data;
    static testing::TestInfo const* madeFor = nullptr;
    testing::TestInfo const* const current = testing::UnitTest::GetInstance()->current_test_info();
    // gtest keeps one TestInfo per test, so a changed pointer means that another test is running.
    // Several calls within one test get the same object and see each other's changes.
    if (!data || madeFor != current) {
        data.reset();
        data.emplace(text.c_str());
        madeFor = current;
    }
    return *data;
}

// Keeps the order of the array, so an index into the result is also the team's place in its group.
std::vector<std::int32_t> Ids(const ZArray<SWorldcupTeam>& teams)
{
    std::vector<std::int32_t> v;
    for (const SWorldcupTeam& t : teams)
        v.push_back(t.teamId);
    return v;
}

// Random numbers from a list, then always base.
struct ListRandom
{
    // Values are given as offsets from base, before the remainder is taken: 5 with range 8 and
    // base 0 gives 5, and 1 with range 3 and base 1 gives 2. The tests pass the struct by
    // std::ref, so next and calls advance in their own object and not in a copy.
    std::vector<std::int32_t> values;
    std::size_t next = 0;
    int calls = 0;
    std::int32_t operator()(std::uint32_t range, std::int32_t base)
    {
        ++calls;
        // The unsigned remainder keeps the offset between 0 and range - 1. The range must not be 0
        // while listed values remain.
        if (next < values.size())
            return base + static_cast<std::int32_t>(static_cast<std::uint32_t>(values[next++]) % range);
        return base;
    }
};

} // namespace

TEST(WorldCupData, TeamTableHoldsTheCountsGroupsAndPots)
{
    const CWorldCupTeamData& d = SampleData();
    ASSERT_EQ(d.m_teams.GetCount(), 199u);
    std::map<int, int> zones;
    int heads = 0, finalists = 0;
    std::set<std::int32_t> finalistIds;
    // Head and finalist are flags, so adding them up counts the teams that have them set.
    for (const auto& p : d.m_teams) {
        ++zones[p.value.zone];
        heads += p.value.head;
        finalists += p.value.finalist;
        if (p.value.finalist)
            finalistIds.insert(p.key);
        EXPECT_GE(p.value.countryId, 1);
        EXPECT_LE(p.value.countryId, 215);
    }
    // The six counts add up to 199, so this also shows that no team has a zone outside 1 to 6.
    EXPECT_EQ(zones, (std::map<int, int> {{1, 68}, {2, 15}, {3, 13}, {4, 42}, {5, 50}, {6, 11}}));
    EXPECT_EQ(heads, 8);
    // The finalists are exactly the fixed groups' teams, the heads their
    // first teams.
    std::set<std::int32_t> grouped;
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g) {
        const ZArray<SWorldcupTeam>& group = *d.m_fixedGroups.Lookup(g);
        ASSERT_EQ(group.GetCount(), 4);
        EXPECT_EQ(group[0].head, 1) << g;
        for (const SWorldcupTeam& t : group) {
            EXPECT_NE(t.zone, 0) << t.teamId << " is missing from the table";
            grouped.insert(t.teamId);
        }
    }
    // Eight groups of four make 32 places. A team named in two fixed groups would leave fewer than
    // 32 ids here and could not agree with the finalist count below.
    EXPECT_EQ(finalistIds, grouped);
    EXPECT_EQ(finalists, 32);
    for (int p = 0; p < CWorldCupTeamData::kPots; ++p)
        for (const SWorldcupTeam& t : *d.m_pots.Lookup(p))
            EXPECT_EQ(t.finalist, 1) << t.teamId;
    // Spot checks of single rows, among them a head that is a finalist (1001318) and two teams
    // that are neither. They would catch swapped columns, which the totals alone could miss.
    const struct
    {
        std::int32_t team, zone, country, head, finalist;
    } rows[] = {{1000974, 4, 167, 0, 1}, {1001318, 1, 14, 1, 1}, {1001319, 1, 1, 0, 0}, {1001325, 1, 7, 0, 0}};
    for (const auto& r : rows) {
        const SWorldcupTeam t = d.GetTeam(r.team);
        EXPECT_EQ(std::vector<int>({t.zone, t.countryId, t.head, t.finalist}),
                  std::vector<int>({r.zone, r.country, r.head, r.finalist}))
            << r.team;
    }
    EXPECT_EQ(d.GetWorldCupTeamCountry(1000974), 167);
    // No team has the id 42; an unknown team gives country 0, which lies outside the 1 to 215
    // checked above.
    EXPECT_EQ(d.GetWorldCupTeamCountry(42), 0);
    ZArray<std::int32_t> teams, countries;
    d.CollectWorldCupTeamsOfZone(CWorldCupTeamData::kAllZones, teams, countries);
    EXPECT_EQ(teams.GetCount(), 199);
    // Emptied so that the next counts stand for zone 6 alone, whether or not the call appends: 11
    // and not 199 + 11.
    teams.RemoveAll();
    countries.RemoveAll();
    d.CollectWorldCupTeamsOfZone(6, teams, countries);
    EXPECT_EQ(teams.GetCount(), 11);
    EXPECT_EQ(countries.GetCount(), 11);
}

// Every team of the table shows its country's flag in the three sizes (the
// team selection lists every zone): each flag path names a sample picture.
TEST(WorldCupData, EveryTeamsFlagIsASamplePictureInEachSize)
{
    const CWorldCupTeamData& d = SampleData();
    // With an empty table the loop below would check nothing and the test would pass.
    ASSERT_GT(d.m_teams.GetCount(), 0u);
    std::vector<std::string> missing;
    for (const auto& p : d.m_teams)
        for (int size = 0; size < 3; ++size) {
            ZXStringW path;
            GetWorldCupFlagPath(path, size, d.GetWorldCupTeamCountry(p.key));
            // The path comes with backslashes and without an extension. It is turned into a UTF-8
            // path with forward slashes, so that the lookup also works where a backslash is an
            // ordinary file name character.
            std::string file = platform::Utf16ToUtf8(std::u16string(path.c_str(), static_cast<std::size_t>(path.GetLength())));
            std::replace(file.begin(), file.end(), '\\', '/');
            if (!fs::exists(TestSourceDir() / "data" / "sample" / "img" / (file + ".bmp")))
                missing.push_back(std::to_string(p.key) + ": " + file);
        }
    // Comparing the whole list with an empty one prints each missing picture in a single failure.
    EXPECT_EQ(missing, std::vector<std::string> {});
}

TEST(WorldCupData, AFinalistKeepsItsGroupOthersReplaceAFinalistOfTheirZone)
{
    CWorldCupTeamData& d = SampleData();
    d.m_userTeam = 1111448; // a finalist of fixed group 2
    d.DrawWorldCupPveGroup();
    EXPECT_EQ(d.m_userGroup, 2);

    // Every draw of a non-finalist lands on a place 1-3 that held a team of
    // its zone, which leaves the groups and the pots for the user's team.
    for (std::int32_t team : {1001319, 20, 21, 30, 31}) {
        const SWorldcupTeam user = d.GetTeam(team);
        for (int draw = 0; draw < 20; ++draw) {
            // Only the first number differs from draw to draw; later calls give their base. With a
            // range of eight, the values 3, 10, 17, 24 and so on reduce to 3, 2, 1, 0, 7, 6, 5, 4,
            // so the draws start from each group in turn.
            ListRandom random {{draw * 7 + 3}};
            d.m_random = std::ref(random);
            d.m_userTeam = team;
            d.DrawWorldCupPveGroup();
            const ZArray<SWorldcupTeam>& group = *d.m_pveGroups.Lookup(d.m_userGroup);
            const std::vector<std::int32_t> now = Ids(group);
            // The drawn and the fixed groups share their keys and places, so the team that stood
            // at the user's place before can be read from the fixed group.
            const std::vector<std::int32_t> before = Ids(*d.m_fixedGroups.Lookup(d.m_userGroup));
            // Stays -1 when the user's team is not in the group at all, which fails the check
            // below just as place 0, the head's, does.
            int place = -1;
            for (int k = 0; k < 4; ++k)
                if (now[k] == team)
                    place = k;
            ASSERT_GE(place, 1) << "never a head";
            EXPECT_EQ(d.GetTeam(before[place]).zone, user.zone);
            // The pots must follow the groups: the user's team is in them once and the replaced
            // team not at all. Twenty draws in a row share one object, so a place left over from
            // an earlier draw would raise the count to 2.
            int inPots = 0;
            for (int p = 0; p < CWorldCupTeamData::kPots; ++p)
                for (const SWorldcupTeam& t : *d.m_pots.Lookup(p)) {
                    inPots += t.teamId == team;
                    EXPECT_NE(t.teamId, before[place]);
                }
            EXPECT_EQ(inPots, 1);
        }
    }
    // The data object outlives this test's locals, and m_random refers to one of them, so it must
    // be cleared before the test ends.
    d.m_random = nullptr;
}

TEST(WorldCupData, ATeamOfAZoneWithoutFinalistsTakesARandomPlaceAndIsLogged)
{
    // Adds team 555 in zone 9, a zone that no other team of the table has, so no place in the
    // fixed groups can match it. The row is a line of its own only if the sample text ends with a
    // line break.
    std::u16string text = SampleTable() + u"9|555|3|0|0\r\n";
    CWorldCupTeamData d(text.c_str());
    CareerLog log;
    // The group is drawn first and from 0, the place second and from 1, so the listed 1 becomes
    // place 2.
    ListRandom random {{5, 1}}; // group 5, place 1 + 1
    d.m_random = std::ref(random);
    d.m_userTeam = 555;
    d.DrawWorldCupPveGroup();
    EXPECT_EQ(d.m_userGroup, 5);
    EXPECT_EQ((*d.m_pveGroups.Lookup(5))[2].teamId, 555);
    EXPECT_EQ(log.Count("[DrawWorldCupPveGroup] no team of zone 9"), 1);
}

TEST(WorldCupData, RandomDrawFillsEightGroupsWithoutAZoneClash)
{
    CWorldCupTeamData& d = SampleData();
    d.m_userTeam = 1001364;
    for (std::uint32_t seed = 1; seed <= 5; ++seed) {
        // Fixed states, different for each seed, make the five draws vary among themselves but
        // repeat exactly from run to run.
        SetRandomState(seed * 977 | 0x100000, seed * 131 | 0x1000, seed * 17 | 0x10);
        d.DrawWorldCupPveGroupsRandom();
        std::set<std::int32_t> all;
        for (int g = 0; g < CWorldCupTeamData::kGroups; ++g) {
            const ZArray<SWorldcupTeam>& group = *d.m_pveGroups.Lookup(g);
            ASSERT_EQ(group.GetCount(), 4) << g;
            for (const SWorldcupTeam& t : group)
                all.insert(t.teamId);
            for (std::int32_t id : Ids(group)) {
                if (id == 1001364) {
                    EXPECT_EQ(d.m_userGroup, g);
                }
            }
        }
        // Eight groups of four distinct teams give 32 ids; a team drawn twice would make the set
        // smaller.
        EXPECT_EQ(all.size(), 32u);
        EXPECT_EQ((*d.m_pveGroups.Lookup(0))[0].teamId, CWorldCupTeamData::kApartTeam);
        // A clash is judged between the teams at the same index of the first and the last pot:
        // they may not share a zone, except zone 1, where two teams may meet.
        const ZArray<SWorldcupTeam>& first = *d.m_pots.Lookup(0);
        const ZArray<SWorldcupTeam>& last = *d.m_pots.Lookup(3);
        for (int k = 0; k < first.GetCount(); ++k)
            EXPECT_TRUE(first[k].zone != last[k].zone || first[k].zone == 1) << k;
    }
}

TEST(WorldCupData, RandomDrawThatAlwaysClashesStopsAfterItsBound)
{
    // Every pot team in zone 2: each draw clashes.
    std::u16string text;
    // The table consists of these sixteen teams alone, all in zone 2. As zone 2 has no exception,
    // no order of the pots can avoid a clash, whatever the random numbers are.
    for (std::int32_t id : {1111099, 1001370, 1001362, 1001343, 1001337, 1001318, 1001369, 1105035, 1001335, 1001354,
                            1001331, 1001338, 1110082, 1001360, 1001361, 1001364})
        text += platform::Utf8ToUtf16("2|" + std::to_string(id) + "|1|0|1\r\n");
    CWorldCupTeamData d(text.c_str());
    CareerLog log;
    // Without listed values each call gives its base; the object serves here to count the calls.
    ListRandom random;
    d.m_random = std::ref(random);
    d.DrawWorldCupPveGroupsRandom();
    EXPECT_EQ(log.Count("no draw without a zone clash in 1000 tries"), 1);
    // Ten passes over 7 + 8 + 8 + 8 places per draw.
    EXPECT_EQ(random.calls, CWorldCupTeamData::kMaxRandomDraws * 10 * 31);
}

TEST(WorldCupData, StatusAndPveSeasonAreReadAndRestored)
{
    CareerWorld w;
    CWorldCupTeamData& d = SampleData();
    CWorldCupRewardInfo reward;
    // The season reader is given only the team data and reaches the status through this pointer,
    // which is how pveGroup gets set below. It points to a local, so it is cleared at the end of
    // the test.
    d.m_reward = &reward;
    ob2test::WorldCupPveSeason s;
    s.team = 1001318;
    s.round = 0;
    s.group = 2;
    s.day = 2;
    // Group 2 of round 0, four teams; group 0 only for the group-0 lookup.
    s.roundTeams = {{{2, {1001318, 1001387, 1111448, 1001361}}, {0, {1111099, 1001386, 1001377, 1001335}}}};
    // Day 0: 1-4 and 2-3 of the pairing of four; match 0 of group 2 is
    // 1001318 v 1001361, 2:2; match 1 1001387 v 1111448, 1:0.
    ob2test::ResultRound results {0, {{2, {{0, {{0, 2, 2}, {1, 1, 0}}}}}}};
    s.results = {results};
    ob2test::DeckPlayer p;
    p.id = 88;
    s.squad = {p};
    const ob2test::Bytes status = ob2test::WriteWorldCupStatus({1, 2, 3, 4, 5, 6}, s);
    CInPacket in1 = CInPacket::FromPayload(status.data(), status.size());
    ReadWorldCupStatus(in1, reward);
    // Nothing left over means that the reader takes exactly the bytes the server's writer
    // produced; a field added on one side only would show here or as a ZException.
    EXPECT_EQ(in1.GetRemaining(), 0u);
    // The status was written with the values 1 to 6, so values[2] is 3, and the target score for
    // step 3 is 1100.
    EXPECT_EQ(GetWorldCupPvpTargetScore(reward), 1100) << "step 3";
    const ob2test::Bytes season = ob2test::WriteWorldCupPveSeason(s);
    CInPacket in2 = CInPacket::FromPayload(season.data(), season.size());
    ReadWorldCupPveSeason(d, in2);
    EXPECT_EQ(in2.GetRemaining(), 0u);
    EXPECT_EQ(reward.m_status.pveGroup, 2);
    ASSERT_NE(d.FindWorldCupPvePlayer(88), nullptr);
    EXPECT_EQ(Ids(*d.m_pveGroups.Lookup(2)), (std::vector<std::int32_t> {1001318, 1001387, 1111448, 1001361}));

    // The group stage needs group keys 0-7 of round 0: only 0 and 2 are sent.
    CareerLog log;
    // Reading a partial season succeeds; it is the restore that refuses it, by returning 0.
    EXPECT_EQ(RestoreWorldcupPveSeason(d, 5, w.data.get()), 0);
    // Replaces the two groups by all eight, taken from the fixed groups. The results for group 2
    // stay in the season, so the restore can put them into its schedule.
    s.roundTeams[0].clear();
    for (std::uint32_t g = 0; g < 8; ++g) {
        std::vector<std::uint32_t> ids;
        for (const SWorldcupTeam& t : *d.m_fixedGroups.Lookup(static_cast<std::int32_t>(g)))
            ids.push_back(static_cast<std::uint32_t>(t.teamId));
        s.roundTeams[0].push_back({g, ids});
    }
    const ob2test::Bytes full = ob2test::WriteWorldCupPveSeason(s);
    CInPacket in3 = CInPacket::FromPayload(full.data(), full.size());
    ReadWorldCupPveSeason(d, in3);
    ASSERT_EQ(RestoreWorldcupPveSeason(d, 5, w.data.get()), 1);
    const ZArray<OBDayMatchInfo>& days = *d.m_pveSchedule.Lookup(0)->Lookup(2);
    // Four teams that meet once play six matches, two a day, which makes three days.
    ASSERT_EQ(days.GetCount(), 3) << "one leg";
    EXPECT_EQ(days[0].matches[0].home, 1001318);
    EXPECT_EQ(days[0].matches[0].homeGoals, 2);
    // Day index 2 swaps home and away: pairing 1-2 becomes 1001387 v 1001318.
    EXPECT_EQ(days[2].matches[0].home, 1001387);
    EXPECT_EQ(days[2].matches[0].away, 1001318);
    EXPECT_FALSE(d.HasNoWorldCupPveMatch());
    EXPECT_EQ(d.FindWorldCupPveTeamGroup(1111448), 2);
    // Team 42 is in no group, yet the answer 0 is also the key of a real group, so a caller can't
    // tell the two cases apart by it.
    EXPECT_EQ(d.FindWorldCupPveTeamGroup(42), 0);

    d.BuildWorldCupPveGroupTable(0);
    // 1001387 won; 1001318 and 1001361 drew 2:2 (more goals for than the
    // 1111448 loss); 1111448 lost.
    EXPECT_EQ(d.GetWorldCupPveGroupRank(2, 1001387), 1);
    // Teams that are level share a rank and the next rank is skipped: one team is ahead of both of
    // these, and three are ahead of 1111448, hence 1, 2, 2, 4. A team outside the group gets 0.
    EXPECT_EQ(d.GetWorldCupPveGroupRank(2, 1001318), 2);
    EXPECT_EQ(d.GetWorldCupPveGroupRank(2, 1001361), 2);
    EXPECT_EQ(d.GetWorldCupPveGroupRank(2, 1111448), 4);
    EXPECT_EQ(d.GetWorldCupPveGroupRank(2, 42), 0);
    d.m_reward = nullptr;
}

TEST(WorldCupData, PveGroupRankBreaksTiesOnGoalsFor)
{
    CWorldCupTeamData& d = SampleData();
    d.m_pveStandings.RemoveAll();
    auto& table = d.m_pveStandings.GetOrAdd(0);
    // team, wins, draws, losses, for, against
    table.SetAt(1, OBMMTeamStats {1, 1, 0, 0, 3, 2});
    table.SetAt(2, OBMMTeamStats {2, 1, 0, 0, 2, 1});
    table.SetAt(3, OBMMTeamStats {3, 1, 0, 0, 2, 1});
    EXPECT_EQ(d.GetWorldCupPveGroupRank(0, 1), 1);
    EXPECT_EQ(d.GetWorldCupPveGroupRank(0, 2), 2);
    EXPECT_EQ(d.GetWorldCupPveGroupRank(0, 3), 2);
}

TEST(WorldCupData, RewardsTargetScoresAndTeamFactors)
{
    CWorldCupRewardInfo info;
    SWorldCupRewardData r;
    // Set beforehand so that the check can tell a cleared record from an untouched one: a level
    // outside 1 to 9 must empty it.
    r.itemCode = 9;
    GetWorldCupReward(10, r, &info);
    EXPECT_EQ(r.itemCode, 0);
    EXPECT_EQ(r.secondItemCode, 0);
    EXPECT_TRUE(r.description.IsEmpty());
    EXPECT_TRUE(r.usage.IsEmpty());
    GetWorldCupReward(0, r, &info);
    EXPECT_EQ(r.itemCode, 0);
    // Level 8 yields the codes of the eighth row of kWorldCupRewardRows and the usage text that
    // this row points to; level 5 below likewise yields the fifth row.
    GetWorldCupReward(8, r, &info);
    EXPECT_EQ(r.itemCode, 440500);
    EXPECT_EQ(r.secondItemCode, 260101);
    EXPECT_EQ(r.index, 8);
    EXPECT_EQ(r.usage, ZXStringW(u"이 아이템은 월드컵 모드가 아닌, 내 팀을 가지고 경기를 하는 ‘리그 플레이’ 혹은 ‘멀티 플레이’에서 사용할 수 있습니다."));
    GetWorldCupReward(5, r, &info);
    EXPECT_EQ(r.itemCode, 610500);

    // Target scores for steps 0 to 8; the last three are equal. The loop goes one step past each
    // end, where the score must be 0.
    const std::int32_t scores[] = {300, 600, 900, 1100, 1200, 1300, 1400, 1400, 1400};
    for (int step = -1; step <= 9; ++step) {
        info.m_status.values[2] = step;
        EXPECT_EQ(GetWorldCupPvpTargetScore(info), step >= 0 && step <= 8 ? scores[step] : 0) << step;
    }
    EXPECT_FLOAT_EQ(GetWorldCupPvpTeamFactor(14000), 1.3f);
    EXPECT_FLOAT_EQ(GetWorldCupPvpTeamFactor(17000), 1.0f);
    // 15000 lies between the two values above but gives 0, so the factor is neither interpolated
    // nor taken from a neighbour.
    EXPECT_FLOAT_EQ(GetWorldCupPvpTeamFactor(15000), 0.0f);
}

TEST(WorldCupData, LobbyRanksAndPlayOffReaders)
{
    CSendPacket out;
    out.Init(-1);
    out.WriteU32(1);                         // one group
    out.WriteU16(3); out.WriteU32(1);             // key 3, one day
    out.WriteU16(9); out.WriteU32(1);             // day 9, one entry
    // One schedule entry is four 16-bit numbers, four 32-bit numbers and 16 raw bytes. The 32-bit
    // ones are 10 to 13 and land in v, which is why v[3] is 13 below.
    for (int i = 0; i < 4; ++i)
        out.WriteU16(static_cast<std::uint16_t>(i));
    for (int i = 0; i < 4; ++i)
        out.WriteU32(static_cast<std::uint32_t>(10 + i));
    std::uint8_t raw[16] = {7};
    out.WriteBytes(raw, 16);
    out.WriteU32(1);
    out.WriteU16(4); out.WriteU32(1);
    // A rank row is seven 16-bit numbers followed by a 32-bit one, here 99, which becomes v.
    for (int i = 0; i < 7; ++i)
        out.WriteU16(static_cast<std::uint16_t>(i));
    out.WriteU32(99);
    CInPacket in(out);
    CWorldCupInfo model;
    ReadWorldCupLobby(in, model);
    ASSERT_NE(model.m_schedules.Lookup(3), nullptr);
    EXPECT_EQ((*model.m_schedules.Lookup(3)->Lookup(9))[0].v[3], 13);
    EXPECT_EQ((*model.m_ranks.Lookup(4))[0].v, 99);

    CSendPacket ranks;
    ranks.Init(-1);
    ranks.WriteU32(1);
    ranks.WriteU32(1); ranks.WriteU32(2); ranks.WriteU16(3);
    // The packet carries 19 letters; the reader keeps the first 14, A to N.
    ranks.WriteString(ZXStringW(u"ABCDEFGHIJKLMNOPQRS"));
    CInPacket in2(ranks);
    ReadWorldCupUserRanks(in2, model);
    ASSERT_EQ(model.m_userRanks.GetCount(), 1);
    EXPECT_EQ(model.m_userRanks[0].name, ZXStringW(u"ABCDEFGHIJKLMN"));

    CSendPacket playOff;
    playOff.Init(-1);
    playOff.WriteU8(1);
    std::uint8_t entry[12] = {1, 2, 3};
    playOff.WriteU8(5);
    playOff.WriteBytes(entry, 12);
    CInPacket in3(playOff);
    ZMap<std::uint8_t, SWorldCupPlayOffTeam, std::uint8_t> map;
    // An entry that the packet doesn't name, to show that the reader replaces the map's content
    // and doesn't merge into it.
    map.GetOrAdd(77);
    ReadWorldCupPlayOff(in3, map);
    ASSERT_NE(map.Lookup(5), nullptr);
    EXPECT_EQ(map.Lookup(5)->bytes[2], 3);
    EXPECT_EQ(map.Lookup(77), nullptr) << "emptied first";
    // A count the bytes cannot hold is refused before anything is read.
    CSendPacket cut;
    cut.Init(-1);
    // Two entries would need 2 * 13 = 26 bytes, a key and 12 bytes each, but only 13 follow. The
    // map still holds key 5 from the read before, so the count of 0 below shows that a refused
    // reply empties it, unlike a refused lobby or ranking reply.
    cut.WriteU8(2);
    cut.WriteU8(5);
    cut.WriteBytes(entry, 12);
    CInPacket in4(cut);
    EXPECT_THROW(ReadWorldCupPlayOff(in4, map), ZException);
    EXPECT_EQ(map.GetCount(), 0u);
}

TEST(WorldCupData, ShortStatusAndSeasonThrow)
{
    CWorldCupTeamData& d = SampleData();
    CWorldCupRewardInfo reward;
    d.m_reward = &reward;
    ob2test::WorldCupPveSeason s;
    s.roundTeams = {{{0, {1, 2}}}};
    s.results = {ob2test::ResultRound {0, {{0, {{0, {{0, 1, 0}}}}}}}};
    const ob2test::Bytes season = ob2test::WriteWorldCupPveSeason(s);
    // Tries each length short of the whole, from no bytes at all to one byte missing, so a cut
    // inside any field or before any count must end in ZException.
    for (std::size_t n = 0; n < season.size(); ++n) {
        CInPacket in = CInPacket::FromPayload(season.data(), n);
        EXPECT_THROW(ReadWorldCupPveSeason(d, in), ZException) << n;
    }
    const ob2test::Bytes status = ob2test::WriteWorldCupStatus({}, s);
    CInPacket in = CInPacket::FromPayload(status.data(), status.size() - 1);
    EXPECT_THROW(ReadWorldCupStatus(in, reward), ZException);
    d.m_reward = nullptr;
}

namespace {
// Builds a whole lobby reply with one match in each given stage and a single table, so the number
// of schedules in the store equals the number of stages passed in.
ob2test::Bytes LobbyReply(std::vector<std::uint16_t> stages)
{
    std::vector<ob2test::WorldCupLobbyStage> s;
    for (std::uint16_t stage : stages) {
        ob2test::WorldCupLobbyStage st;
        st.stage = stage;
        ob2test::WorldCupLobbyMatch m;
        m.code = static_cast<std::uint16_t>(100 + stage);
        m.team1 = 8;
        m.team2 = 9;
        st.keys.push_back({0, {m}});
        s.push_back(st);
    }
    ob2test::WorldCupLobbyTable t;
    t.group = 1;
    t.rows = {{8, 1, 0, 1, 0, 0, 3, 2}};
    return ob2test::WriteWorldCupLobby(s, {t});
}
// Reads only the first n bytes of b; an n below its size stands for a reply cut short.
void ReadLobby(CWorldCupInfo& info, ob2test::Bytes const& b, std::size_t n)
{
    CInPacket in = CInPacket::FromPayload(b.data(), n);
    ReadWorldCupLobby(in, info);
}
} // namespace

TEST(WorldCupData, AReplyCutShortKeepsThePreviousOneWhole)
{
    CWorldCupInfo info;
    const ob2test::Bytes whole = LobbyReply({0, 1, 2});
    ReadLobby(info, whole, whole.size());
    const ob2test::Bytes next = LobbyReply({0, 3});
    // The store holds stages 0, 1 and 2 while the new reply names 0 and 3. A reader that cleared
    // the store or filled it as it went would lose stage 2 or change the count at some length, so
    // the new reply may replace the old one only once it is read in full.
    for (std::size_t n = 0; n < next.size(); ++n) {
        EXPECT_THROW(ReadLobby(info, next, n), ZException) << n;
        ASSERT_EQ(info.m_schedules.GetCount(), 3u) << n;
        EXPECT_NE(info.m_schedules.Lookup(2), nullptr) << n;
        EXPECT_EQ(info.m_ranks.GetCount(), 1u) << n;
    }
    ReadLobby(info, next, next.size());
    EXPECT_EQ(info.m_schedules.GetCount(), 2u);
    EXPECT_EQ(info.m_schedules.Lookup(1), nullptr) << "a reply of stage 0 and 3 drops stages 1 and 2";
    const ob2test::Bytes onlyGroups = LobbyReply({0});
    ReadLobby(info, onlyGroups, onlyGroups.size());
    EXPECT_EQ(info.m_schedules.GetCount(), 1u) << "stage 0 only drops every knock-out stage";
}

TEST(WorldCupData, TheSecondRankingReplacesTheFirstAndACutOneKeepsIt)
{
    CWorldCupInfo info;
    const ob2test::Bytes first = ob2test::WriteWorldCupUserRanks(
        {{1, 500, 1, u"ABCDEFGHIJKLMNOPQRST"}, {2, 400, 2, u"둘째"}});
    const ob2test::Bytes second = ob2test::WriteWorldCupUserRanks({{3, 900, 1, u"셋째"}});
    CInPacket a = CInPacket::FromPayload(first.data(), first.size());
    ReadWorldCupUserRanks(a, info);
    ASSERT_EQ(info.m_userRanks.GetCount(), 2);
    EXPECT_EQ(info.m_userRanks[0].name, ZXStringW(u"ABCDEFGHIJKLMN")) << "the first 14 of 20 characters";
    // One byte short, so the cut comes after the count and most of the row have been read. The two
    // earlier rows must survive it, and the whole reply afterwards must leave one row, not three.
    CInPacket cut = CInPacket::FromPayload(second.data(), second.size() - 1);
    EXPECT_THROW(ReadWorldCupUserRanks(cut, info), ZException);
    EXPECT_EQ(info.m_userRanks.GetCount(), 2);
    CInPacket b = CInPacket::FromPayload(second.data(), second.size());
    ReadWorldCupUserRanks(b, info);
    ASSERT_EQ(info.m_userRanks.GetCount(), 1);
    EXPECT_EQ(info.m_userRanks[0].name, ZXStringW(u"셋째"));
}

// A non-finalist's place is drawn as a group, then a place 1 to 3, again
// until the team there is of the user's zone: the first hit stands.
TEST(WorldCupData, ANonFinalistsPlaceIsDrawnUntilItHitsItsZone)
{
    CWorldCupTeamData& d = SampleData();
    const std::int32_t team = 1001319;
    const int zone = d.GetTeam(team).zone;
    std::optional<std::pair<int, int>> miss, hit;
    // Finds the first place held by a team of the user's zone and the first held by another
    // zone's. The places start at 1 because the head's place is never given away.
    for (int g = 0; g < CWorldCupTeamData::kGroups; ++g)
        for (int k = 1; k < CWorldCupTeamData::kGroupSize; ++k) {
            const bool same = d.GetTeam(Ids(*d.m_fixedGroups.Lookup(g))[static_cast<std::size_t>(k)]).zone == zone;
            if (same && !hit)
                hit = std::make_pair(g, k);
            if (!same && !miss)
                miss = std::make_pair(g, k);
        }
    ASSERT_TRUE(miss && hit);
    // A miss, the same miss, then the hit; the place value is drawn from 1.
    ListRandom random {{miss->first, miss->second - 1, miss->first, miss->second - 1, hit->first, hit->second - 1}};
    d.m_random = std::ref(random);
    d.m_userTeam = team;
    d.DrawWorldCupPveGroup();
    d.m_random = nullptr;
    // Three tries of two calls each. Fewer would mean that a miss was accepted, more that the
    // drawing went on after the hit.
    EXPECT_EQ(random.calls, 6);
    EXPECT_EQ(d.m_userGroup, hit->first);
    EXPECT_EQ(Ids(*d.m_pveGroups.Lookup(hit->first))[static_cast<std::size_t>(hit->second)], team);
}

// Message 200 may name a group, a day or a rank group twice: the second
// adds its entries to the first's.
TEST(WorldCupData, ALobbyKeyNamedTwiceAddsToItsEntries)
{
    CSendPacket out;
    out.Init(-1);
    out.WriteU32(2);
    // Writes the same group and day twice, with 21 and then 22 as the value, so the order of the
    // entries can be checked as well as their number.
    for (std::uint32_t v : {21u, 22u}) {
        out.WriteU16(3); out.WriteU32(1); // group 3, one day
        out.WriteU16(9); out.WriteU32(1); // day 9, one entry
        for (int i = 0; i < 4; ++i)
            out.WriteU16(0);
        for (int i = 0; i < 4; ++i)
            out.WriteU32(v);
        std::uint8_t raw[16] = {};
        out.WriteBytes(raw, 16);
    }
    out.WriteU32(2);
    for (std::uint32_t v : {31u, 32u}) {
        out.WriteU16(4); out.WriteU32(1);
        for (int i = 0; i < 7; ++i)
            out.WriteU16(0);
        out.WriteU32(v);
    }
    CInPacket in(out);
    CWorldCupInfo model;
    ReadWorldCupLobby(in, model);
    const ZArray<OBWorldCupLobbySchedule>& day = *model.m_schedules.Lookup(3)->Lookup(9);
    // Both entries are kept in the order they arrived; a reader that set the key anew each time
    // would leave only the second.
    ASSERT_EQ(day.GetCount(), 2);
    EXPECT_EQ(day[0].v[0], 21);
    EXPECT_EQ(day[1].v[0], 22);
    const ZArray<OBWorldCupLobbyRank>& rows = *model.m_ranks.Lookup(4);
    ASSERT_EQ(rows.GetCount(), 2);
    EXPECT_EQ(rows[1].v, 32);
}
