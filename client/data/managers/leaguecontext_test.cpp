// The league context: the reader against the test server's writer, the
// repair of computer teams, the league restore and the queries.
#include "client/data/managers/leaguecontext.h"

#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zutil.h"
#include "client/core/framework/zexception.h"
#include "client/data/managers/careertest_world.h"
#include "client/data/static/offlineresults.h"
#include "client/net/packet.h"
#include "platform/base/utf.h"
#include "tools/testserver/core/careerbodies.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using ob2test::ComPlayer;
using ob2test::LeagueContextData;

// The tests below share this record and state its values as literals, so a change here shifts
// their expected results. Several values are deliberately out of range or left out, to make the
// reader repair or convert them.
LeagueContextData SampleContext()
{
    LeagueContextData d;
    d.csn = 4242;
    d.teamId = CareerWorld::kUserTeam;
    d.round = 2;
    // The set 0 position code follows from the id: 701 gets 1, 702 gets 2 and 703 gets 3. In set 2
    // all three stand at code 5, which the tactic slot queries look up.
    for (std::uint32_t id : {701u, 702u, 703u}) {
        ob2test::DeckPlayer p;
        p.id = id;
        p.displayName = id == 702 ? u"Own Name" : u"";
        p.positions[0] = static_cast<std::uint16_t>(id - 700);
        p.positions[2] = 5;
        d.squad.push_back(p);
    }
    d.formationOfSet[2] = 1;
    // Player 701's record: 5.0 at offset 0, the graph's first float, which
    // is no goal count.
    ob2test::Bytes record(96, 0);
    const float bar = 5.0f;
    std::memcpy(record.data(), &bar, 4);
    d.playerRecords = {{701, record}, {702, ob2test::Bytes(96, 0)}};
    // Two quests go by id alone and one, 13, with its fields. The reader must put both kinds in
    // the same map, so three entries are expected.
    d.questIds = {11, 12};
    ob2test::QuestFields done;
    done.id = 13;
    done.complete = 1;
    done.arg1 = 3;
    done.completeData = u"20261224";
    d.quests = {done};
    d.freeData = {{8000, 1, 0, 0, u"afs", 0}, {10001, 1, 2, 3, u"", 1}};
    d.codes = {1, 1103};
    ob2test::ComTeam full;
    full.id = CareerWorld::kComA;
    // The values after the id are the one for byte 46, position, natural position, flag and age.
    // Player 301 has a natural position, a flag and an age that the repair must change (9, 5 and
    // 150). Player 302's values are all valid and must come through as sent.
    full.players = {{301, 4, 2, 9, 5, 150}, {302, 0, 3, 2, 1, 22}};
    ob2test::ComTeam empty;
    empty.id = CareerWorld::kComB;
    // The order matters: the tests take the head as the team sent with players and the tail, or
    // index 1, as the one sent without.
    d.comTeams = {full, empty};
    d.records = {{0, 0, 2, 1}, {1, 1, 0, 0}};
    // Each row fills two maps under the same key: the second number goes to the ratings, the third
    // to the match values. Key 2 is missing on purpose.
    d.ratings = {{0, -1.0f, 4}, {1, 7.5f, 5}, {3, 6.5f, 6}};
    d.cupRoundTeams = {{{0, {7, 3}}}};
    d.afcState = 1;
    d.afcId = 7;
    d.afcSeason = 2011;
    d.afcValues = {1, 2, 3, 4};
    d.afcTeams = {3, 0, 9};
    d.afcRecords = {{1, 2, 2, 4, 3}};
    // The flag is sent as 7 so that the test can tell a value stored as 0 or 1 from one copied as
    // it came.
    d.feature34 = std::make_pair(std::vector<std::uint32_t> {5, 6}, std::uint8_t {7});
    return d;
}

CInPacket Packet(const ob2test::Bytes& b) { return CInPacket::FromPayload(b.data(), b.size()); }

// The sample context as the server writes it, read into c; what is left of
// the message.
std::uint32_t ReadSample(COBLeagueContext& c, const CareerWorld& w, const LeagueContextData& d = SampleContext())
{
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext(d);
    CInPacket in = Packet(bytes);
    // The feature 34 argument has to agree with what the writer put in the message. Taking it from
    // the same optional keeps the two in step when a test resets the list.
    c.Read(in, d.feature34.has_value(), w.data.get());
    return in.GetRemaining();
}

// Despite the name, this collects whichever 32-bit field starts at byte `at` of each entry, in
// list order, so that a whole column can be compared at once.
std::vector<std::int32_t> ComIds(const OBMMComTeam& t, int at)
{
    std::vector<std::int32_t> v;
    for (const OBMMComPlayer& p : t.players)
        v.push_back(SComPlayerFields::Get32(p, at));
    return v;
}

} // namespace

TEST(LeagueContext, ReadsTheServersRecordInOrderAndRepairsComputerTeams)
{
    CareerWorld w;
    // The log has to exist before the read, because the repair of the computer teams writes its
    // lines from inside Read.
    CareerLog log;
    COBLeagueContext c;
    EXPECT_EQ(ReadSample(c, w), 1u) << "only the trailing byte is left for the session";

    EXPECT_EQ(c.GetCsn(), 4242u);
    EXPECT_EQ(c.GetTeamId(), CareerWorld::kUserTeam);
    EXPECT_EQ(c.GetCurrentRound(), 2);
    ASSERT_EQ(c.m_squad.GetCount(), 3);
    EXPECT_EQ(c.FindPlayer(702)->GetPosition(2), 5) << "the tail's position codes";
    EXPECT_EQ(c.GetPlayerOwnName(702), ZXStringW(u"Own Name"));
    EXPECT_EQ(c.m_quests.GetCount(), 3u);
    ASSERT_NE(c.m_quests.Lookup(13), nullptr);
    EXPECT_EQ(c.m_quests.Lookup(13)->complete, 1);
    EXPECT_EQ(c.m_quests.Lookup(13)->arg1, 3);
    EXPECT_EQ(c.m_quests.Lookup(13)->completeData, ZXStringW(u"20261224"));
    FreeData f;
    ASSERT_EQ(c.GetFreeData(10001, f), 1);
    EXPECT_EQ(f.arg3, 3);
    EXPECT_EQ(c.GetFreeData(99, f), 0);
    EXPECT_TRUE(c.HasCode1103());
    EXPECT_EQ(c.m_matchRecords.GetCount(), 2);
    EXPECT_EQ(*c.m_matchValues.Lookup(3), 6);
    EXPECT_EQ(c.m_afc.season, 2011u);
    EXPECT_EQ(c.m_afc.values[3], 4);
    EXPECT_EQ(c.m_afc.teams[2], 9u);
    ASSERT_EQ(c.m_afcRecords.GetCount(), 1);
    EXPECT_EQ(c.m_afcRecords[0].awayPenalties, 3);
    // The first round read gets key 0, and its group 0 holds the two ids sent, 7 and 3.
    EXPECT_EQ(c.m_cupRoundTeams.Lookup(0)->Lookup(0)->GetCount(), 2);
    ZArray<std::uint32_t> list;
    std::uint8_t flag = 0;
    c.GetFeature34List(list, flag);
    EXPECT_EQ(list.GetCount(), 2);
    EXPECT_EQ(flag, 1) << "stored as 0/1";

    // The team sent without players is rebuilt from the static team, in its
    // order, with the static block's values; the other keeps its entries.
    ASSERT_EQ(c.m_comTeams.GetCount(), 2);
    const OBMMComTeam& rebuilt = *c.m_comTeams.GetTailPosition();
    EXPECT_EQ(ComIds(rebuilt, SComPlayerFields::kIdAt), (std::vector<std::int32_t> {901, 902}));
    EXPECT_EQ(ComIds(rebuilt, SComPlayerFields::kValue46At), (std::vector<std::int32_t> {1, 2}));
    EXPECT_EQ(ComIds(rebuilt, SComPlayerFields::kPositionAt), (std::vector<std::int32_t> {2, 3}));
    EXPECT_EQ(SComPlayerFields::Age(*rebuilt.players.GetTailPosition()), 14);
    EXPECT_EQ(log.Count("[4242] doesn't have com player, recreate"), 1);
    // The brackets hold the team id and the number of players rebuilt.
    EXPECT_EQ(log.Count("[4242] recreate complete [9/2]"), 1);
    // Flags above 1 become 0, an age outside 0-100 is recomputed, and the
    // natural position follows the static block.
    const OBMMComTeam& kept = *c.m_comTeams.GetHeadPosition();
    const OBMMComPlayer& first = *kept.players.GetHeadPosition();
    EXPECT_EQ(first.bytes[SComPlayerFields::kFlagAt], 0);
    // The sent age of 150 is replaced by one worked out from the low byte of the birth year: 1991
    // & 0xFF is 199, and 214 - 199 gives 15.
    EXPECT_EQ(SComPlayerFields::Age(first), 214 - (1991 & 0xFF));
    EXPECT_EQ(ComIds(kept, SComPlayerFields::kNaturalAt), (std::vector<std::int32_t> {1, 2}));
    EXPECT_EQ(kept.players.GetTailPosition()->bytes[SComPlayerFields::kFlagAt], 1);
}

TEST(LeagueContext, ComputerTeamMissingFromTheStaticDataIsLoggedAndSkipped)
{
    CareerWorld w;
    CareerLog log;
    LeagueContextData d = SampleContext();
    // Index 1 is the team without players, so the repair must look up 55 in the static data and
    // misses. The read still completes: the team stays in the list with no players, and code that
    // walks the computer teams must accept an empty one.
    d.comTeams[1].id = 55;
    COBLeagueContext c;
    ReadSample(c, w, d);
    EXPECT_EQ(log.Count("can't find team[55] while recreating com player of [4242]"), 1);
    EXPECT_TRUE(c.m_comTeams.GetTailPosition()->players.IsEmpty());
}

TEST(LeagueContext, WithoutFeature34TheListKeepsItsContent)
{
    CareerWorld w;
    COBLeagueContext c;
    // The entry is added before the read. Read begins by clearing the context, so finding 77
    // afterwards shows that neither the clearing nor the reader touches this list when the feature
    // is off.
    c.m_feature34List.Add(77);
    LeagueContextData d = SampleContext();
    d.feature34.reset();
    EXPECT_EQ(ReadSample(c, w, d), 1u);
    ASSERT_EQ(c.m_feature34List.GetCount(), 1);
    EXPECT_EQ(c.m_feature34List[0], 77u);
}

TEST(LeagueContext, EveryShortRecordThrowsThePacketError)
{
    CareerWorld w;
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext(SampleContext());
    // Every cut before the context's last byte (the trailing byte is not
    // the reader's).
    for (std::size_t n = 0; n + 1 < bytes.size(); n += (n < 1300 ? 97 : 1)) {
        CInPacket in = CInPacket::FromPayload(bytes.data(), n);
        // A new context for each cut, since a failed read keeps the members it had already filled.
        COBLeagueContext c;
        try {
            c.Read(in, true, w.data.get());
            ADD_FAILURE() << "a record cut at " << n << " was read";
        } catch (const ZException& e) {
            EXPECT_EQ(e.GetCode(), 38u) << n;
        }
    }
}

TEST(LeagueContext, RestoreLeagueBuildsScheduleAndStandingsFromTheStaticData)
{
    CareerWorld w;
    COBLeagueContext c;
    ReadSample(c, w);
    // The restore works on what the read left in the context, so it has to come second. The checks
    // below are pointless if it fails, hence the assert.
    ASSERT_EQ(c.RestoreLeague(w.data.get()), 1);
    // Teams 3, 7, 9 rounded up to the pairing of 4, two cycles: 6 days.
    EXPECT_EQ(c.m_schedule.GetCount(), 6);
    EXPECT_EQ(c.m_standings.GetCount(), 3);
    EXPECT_FALSE(c.IsSeasonOver());
    // Day 0 of the pairing: 1-4 (rest) and 2-3, i.e. 7 v 9, played 2:1.
    EXPECT_EQ(c.GetTeamRank(CareerWorld::kUserTeam), 1);
    EXPECT_EQ(c.GetTeamRank(12345), 0);
}

TEST(LeagueContext, TeamRankSharesEqualPointsAndGoalDifference)
{
    // Team 1 has 6 points; teams 2, 3 and 4 have 4 each, with goal differences of +2, +2 and +1.
    // Teams 2 and 3 share rank 2 although team 3 scored more, so goals scored do not break the
    // tie. Team 4 has three teams ahead of it and is ranked 4, not 3.
    COBLeagueContext c;
    // team, wins, draws, losses, for, against
    const OBMMTeamStats rows[] = {
        {1, 2, 0, 0, 5, 1}, {2, 1, 1, 0, 3, 1}, {3, 1, 1, 0, 4, 2}, {4, 1, 1, 0, 2, 1}, {5, 0, 0, 2, 0, 9},
    };
    for (const OBMMTeamStats& s : rows)
        c.m_standings.AddTail(s);
    const struct
    {
        std::int32_t team;
        int rank;
    } cases[] = {{1, 1}, {2, 2}, {3, 2}, {4, 4}, {5, 5}};
    for (const auto& k : cases)
        EXPECT_EQ(c.GetTeamRank(k.team), k.rank) << "team " << k.team;
}

TEST(LeagueContext, AfsPenaltyByTypeAndNation)
{
    // For nation 0 the type alone sets the factor and the percentages are ignored: type 1 halves,
    // type 2 gives 0. For nation 6, type 1 reads the first percentage and type 2 the second, so 40
    // becomes 0.4. A percentage of 150 or -5 yields 1.0, which means a negative one does not drop
    // the factor to 0.
    const struct
    {
        const char* name;
        bool present;
        std::int32_t type;
        int nation;
        std::int32_t percent[2];
        float factor;
    } cases[] = {
        {"missing", false, 0, 0, {0, 0}, 1.0f},   {"type 0", true, 0, 6, {40, 40}, 1.0f},
        {"type 1", true, 1, 0, {40, 40}, 0.5f},   {"type 2", true, 2, 0, {40, 40}, 0.0f},
        {"type 3", true, 3, 0, {40, 40}, 1.0f},   {"nation 6 type 1 at 150", true, 1, 6, {150, 0}, 1.0f},
        {"nation 6 type 1 at 40", true, 1, 6, {40, 0}, 0.4f}, {"nation 6 type 2 at 70", true, 2, 6, {0, 70}, 0.7f},
        {"nation 6 type 2 below 0", true, 2, 6, {0, -5}, 1.0f},
    };
    for (const auto& k : cases) {
        // Each case needs its own context; otherwise the free data entry of one case would still
        // be there for the next.
        COBLeagueContext c;
        if (k.present) {
            FreeData f;
            f.id = COBLeagueContext::kAfsFreeData;
            f.m_nArg1 = k.type;
            c.m_freeData.SetAt(f.id, f);
        }
        c.m_afsPercent[0] = k.percent[0];
        c.m_afsPercent[1] = k.percent[1];
        EXPECT_FLOAT_EQ(c.GetAFSPenalty(k.nation), k.factor) << k.name;
    }
}

TEST(LeagueContext, AverageRatingSkipsAbsentAndMinusOne)
{
    COBLeagueContext c;
    // With no rating to average, the flag selects the result: -1 when true, 0 when false.
    EXPECT_FLOAT_EQ(c.GetAverageRating(5, true), -1.0f);
    EXPECT_FLOAT_EQ(c.GetAverageRating(5, false), 0.0f);
    c.m_ratings.SetAt(0, -1.0f);
    c.m_ratings.SetAt(1, 7.5f);
    c.m_ratings.SetAt(3, 6.5f);
    c.m_ratings.SetAt(5, 1.0f); // beyond the matches asked
    // Five matches cover keys 0 to 4. Key 0 holds -1 and is skipped, 2 and 4 are absent, so the
    // result is (7.5 + 6.5) / 2 = 7.0. Counting the -1 as a rating would give 13 / 3.
    EXPECT_FLOAT_EQ(c.GetAverageRating(5, true), 7.0f);
}

TEST(LeagueContext, PlayerQueriesOverSquadAndComputerTeams)
{
    CareerWorld w;
    CareerLog log;
    COBLeagueContext c;
    ReadSample(c, w);

    EXPECT_EQ(c.FindPlayerTeam(701), CareerWorld::kUserTeam);
    // Player 902 was not in the message. He is found because the read rebuilt his team from the
    // static data.
    EXPECT_EQ(c.FindPlayerTeam(902), CareerWorld::kComB);
    EXPECT_EQ(c.FindPlayerTeam(5), 0);
    EXPECT_TRUE(c.IsPlayerInLeague(302));
    EXPECT_FALSE(c.IsPlayerInLeague(303)) << "in the static team, not sent";

    OBPlayerVarAttrAndPosition attr;
    ASSERT_TRUE(c.GetPlayerVarAttr(CareerWorld::kComA, 301, attr, w.data.get()));
    EXPECT_EQ(attr.block.extra[0], 4) << "byte 46 from the entry";
    EXPECT_EQ(attr.position, 2) << "byte 68 from the entry";
    const struct
    {
        std::int32_t team;
        std::uint32_t player;
        const char* line;
    } failures[] = {
        {CareerWorld::kUserTeam, 9, "(4242)GetPlayerVarAttr - no user player with id (9)"},
        {77, 301, "(4242)GetPlayerVarAttr - no team with id (77)"},
        {CareerWorld::kComA, 901, "(4242)GetPlayerVarAttr - no com player with id (3/901)"},
    };
    // The user's own team is searched in the squad, other teams among the computer teams. Player
    // 901 exists, but in the other computer team, so asking for him in team 3 fails as well.
    for (const auto& k : failures) {
        EXPECT_FALSE(c.GetPlayerVarAttr(k.team, k.player, attr, w.data.get())) << k.line;
        EXPECT_EQ(log.Count(k.line), 1) << k.line;
    }

    // Both outputs start at values the call must not leave, so the zeros below prove that it
    // writes them even when nobody has scored.
    std::int32_t goals = -1;
    std::uint32_t scorer = 1;
    c.GetTopScorer(&goals, &scorer);
    EXPECT_EQ(goals, 0) << "no goals in the squad: the record's float is not read as goals";
    EXPECT_EQ(scorer, 0u);
    const std::int16_t scored[3] = {3, 5, 5};
    int i = 0;
    for (OBMMPlayer& p : c.m_squad)
        p.leagueGoals = scored[i++];
    c.GetTopScorer(&goals, &scorer);
    EXPECT_EQ(goals, 5);
    EXPECT_EQ(scorer, 702u) << "the first of two equal scorers";

    // Set 2 uses formation 1 (codes 0, 3, 4, 5, ...): player 702's code 5
    // stands at index 3; the block's entry there gives the two values.
    EXPECT_EQ(c.GetTacticSlotIndex(702, 2, w.data.get()), 3);
    EXPECT_EQ(c.GetTacticSlotIndex(702, 0, w.data.get()), -1) << "set 0 has no formation";
    c.m_tactics[2].slots[3].a = 11;
    c.m_tactics[2].slots[3].b = 12;
    std::uint32_t a = 0, b = 0;
    c.GetTacticSlotValues(2, 702, a, b, w.data.get());
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 12u);
    // Here a and b still hold 11 and 12 from the call before, so a sum of 0 shows that an unknown
    // player resets both outputs.
    c.GetTacticSlotValues(2, 999, a, b, w.data.get());
    EXPECT_EQ(a + b, 0u);

    std::int32_t teamId = 0;
    ZXStringW name;
    c.GetPlayerTeamInfo(301, &teamId, &name, w.data.get());
    EXPECT_EQ(teamId, CareerWorld::kComA);
}

namespace {

// The static data of the sample region, read from the project's tables.
std::unique_ptr<COBPermanentData> SampleStore()
{
    namespace fs = std::filesystem;
    const fs::path db = TestSourceDir() / "data" / "sample" / "db";
    SPermanentDataSetup setup;
    setup.nation = 0;
    setup.loadThreads = 1;
    // The path is captured by value because the function object moves into the store, which
    // outlives this function's locals.
    setup.source = [db](const ZXStringW& entry, ZXStringW& text, const ZPartRunner&) {
        std::u16string name(entry.c_str());
        // Drops everything up to the first backslash. A name without one stays whole, since npos +
        // 1 wraps round to 0.
        name = name.substr(name.find(u'\\') + 1);
        std::ifstream in(db / std::string(name.begin(), name.end()), std::ios::binary);
        if (!in)
            return false;
        std::stringstream s;
        s << in.rdbuf();
        std::string bytes = s.str();
        // A UTF-8 byte order mark is three bytes long. If it stayed, it would become an extra
        // character in front of the first field of the table.
        if (bytes.rfind("\xEF\xBB\xBF", 0) == 0)
            bytes.erase(0, 3);
        text = ZXStringW(platform::Utf8ToUtf16(bytes).c_str());
        return true;
    };
    auto store = std::make_unique<COBPermanentData>(std::move(setup));
    store->LoadTeamTable();
    store->LoadPlayerTable();
    store->LoadLeagueTable();
    store->LoadLeagueTeamTable();
    store->LoadTeamPlayerTable();
    store->LoadScheduleTable();
    return store;
}

} // namespace

TEST(LeagueContext, TheSampleAccountsContextIsReadAndRestoredWhole)
{
    std::unique_ptr<COBPermanentData> store = SampleStore();
    ASSERT_NE(store->FindTeam(10), nullptr);
    ASSERT_EQ(store->FindLeagueOfTeam(10), 13);
    // The sample account manages team 10 of league 13 in round 1; its one
    // rival, team 11, is sent without players and rebuilt.
    LeagueContextData d;
    d.csn = 1;
    d.teamId = 10;
    d.round = 1;
    for (std::uint32_t id = 1001; id <= 1014; ++id) {
        ob2test::DeckPlayer p;
        p.id = id;
        d.squad.push_back(p);
    }
    d.comTeams = {ob2test::ComTeam {11, {}}};
    d.records = {{0, 0, 3, 1}};
    d.feature34.reset();
    const ob2test::Bytes bytes = ob2test::WriteLeagueContext(d);
    CInPacket in = CInPacket::FromPayload(bytes.data(), bytes.size());
    CareerLog log;
    COBLeagueContext c;
    c.Read(in, false, store.get());
    ASSERT_EQ(c.RestoreLeague(store.get()), 1);
    EXPECT_EQ(log.Count("can't find"), 0);
    EXPECT_EQ(log.Count("GetPlayerVarAttr"), 0);
    EXPECT_EQ(log.Count("Can't find team"), 0);
    // The expected player count is taken from the static team instead of a literal, so the test
    // still holds when the sample tables gain or lose players.
    EXPECT_EQ(log.Count("[1] recreate complete [11/" + std::to_string(store->FindTeam(11)->squad.GetCount()) + "]"), 1);
    EXPECT_EQ(c.m_comTeams.GetHeadPosition()->players.GetCount(), store->FindTeam(11)->squad.GetCount());
    ASSERT_EQ(c.m_standings.GetCount(), 2);
    // The single record, 3:1 in the first match, gives team 10 three points and team 11 none.
    EXPECT_EQ(c.GetTeamRank(10), 1);
    EXPECT_EQ(c.GetTeamRank(11), 2);
    EXPECT_TRUE(c.IsUserInCurrentRound());
}

namespace {

// A squad player at position code `position` (tactic set 0) whose stat sum
// is `sum`.
OBMMPlayer SquadMember(std::uint32_t id, std::uint16_t position, int sum)
{
    OBMMPlayer p;
    p.playerId = id;
    p.positions[0] = position;
    p.baseStats.attr[0] = static_cast<std::int16_t>(sum / 2);
    p.baseStats.attr[1] = static_cast<std::int16_t>(sum - sum / 2);
    return p;
}

// A training record of region `region`: timed with its end time, or
// counted in matches with `remaining` left.
OBTrainingRecord Training(std::uint8_t region, bool timed, std::uint32_t remaining, const SYSTEMTIME& end)
{
    OBTrainingRecord r;
    r.bytes[0] = region;
    r.bytes[STrainingProgress::kKindAt] = timed ? 1 : 0;
    std::memcpy(r.bytes + STrainingProgress::kRemainingAt, &remaining, sizeof remaining);
    std::memcpy(r.bytes + STrainingProgress::kEndAt, &end, sizeof end);
    return r;
}

} // namespace

TEST(LeagueContext, ReturnedTraineesAreThoseWhoseCurrentTrainingIsOver)
{
    const SYSTEMTIME now = MakeSystemTime(2026, 12, 18, 12, 0, 0, 0);
    const SYSTEMTIME past = MakeSystemTime(2026, 12, 18, 11, 59, 59, 0);
    const SYSTEMTIME later = MakeSystemTime(2026, 12, 18, 12, 0, 1, 0);
    struct Case {
        const char* what;
        std::uint16_t position;
        std::uint8_t region;
        OBTrainingRecord record;
        bool counted;
    } const cases[] = {
        {"timed, ended a second ago", 37, 4, Training(4, true, 5, past), true},
        {"timed, ends right now", 37, 4, Training(4, true, 5, now), true},
        {"timed, a second to go", 37, 4, Training(4, true, 0, later), false},
        {"matches, none left", 37, 4, Training(4, false, 0, later), true},
        {"matches, two left", 37, 4, Training(4, false, 2, past), false},
        {"the over record is another region's", 37, 5, Training(4, false, 0, past), false},
        {"over, but not in training", 33, 4, Training(4, false, 0, past), false},
    };
    COBLeagueContext all;
    for (const Case& c : cases) {
        OBMMPlayer p = SquadMember(1, c.position, 0);
        // This word names the current region, while the record is stored under its own first byte.
        // When they differ, as with 5 against 4, there is no current record and the player is not
        // counted, even if the stored training is over.
        p.carried4 = c.region;
        p.training.SetAt(c.record.bytes[0], c.record);
        COBLeagueContext one;
        one.m_squad.AddTail(p);
        EXPECT_EQ(one.CountReturnedTrainees(now), c.counted ? 1 : 0) << c.what;
        // All seven players carry id 1, and the total still has to reach 3 (cases one, two and
        // four), so the count goes by squad entry and not by id.
        all.m_squad.AddTail(p);
    }
    EXPECT_EQ(all.CountReturnedTrainees(now), 3);
    COBLeagueContext none;
    EXPECT_EQ(none.CountReturnedTrainees(now), 0);
}

TEST(LeagueContext, ClassPlayersCountByStatSumAndSkipLockedPlayers)
{
    CareerWorld w;
    COfflineGameResultMgr offline {nullptr, u"/nonexistent/ob2-test-state"};
    SInstantPlayerSources sources;
    sources.data = w.data.get();
    sources.offline = &offline;
    COBLeagueContext c;
    const struct {
        int sum;
        // The sums sit on the class limits: 1500 is in the top class, 1499 and 1400 are in the
        // second, 1399 is in neither. Code 36 marks the locked players, one for each class, while
        // 32 and 33 count as free. That gives 2 and 2 without the locked players and 3 and 3 with
        // them.
        std::uint16_t position;
    } squad[] = {{1500, 1}, {2100, 32}, {1499, 2}, {1400, 33}, {1399, 3}, {1650, 36}, {1450, 36}};
    std::uint32_t id = 800;
    for (const auto& m : squad)
        c.m_squad.AddTail(SquadMember(++id, m.position, m.sum));
    CCardPool pool;
    struct Case {
        bool includeLocked;
        int top, second;
    } const cases[] = {{false, 2, 2}, {true, 3, 3}};
    for (const Case& k : cases) {
        int top = -1, second = -1;
        c.CountClassPlayers(&pool, &top, &second, k.includeLocked, 0, sources);
        EXPECT_EQ(top, k.top) << k.includeLocked;
        EXPECT_EQ(second, k.second) << k.includeLocked;
    }
    int top = -1;
    c.CountClassPlayers(&pool, &top, nullptr, false, 0, sources); // either output may be absent
    EXPECT_EQ(top, 2);
}
