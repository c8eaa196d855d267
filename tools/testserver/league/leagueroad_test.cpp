// The league play screen's season road: the requests read field by field
// (bad bodies refused) and the answers each gets.
#include "tools/testserver/league/leagueroad.h"

#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/userrecords.h"
#include "tools/testserver/login/loginroad.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t IdOf(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }

// League news popup: the client reads record i as item i, so the sample's
// items 0, 1 and 61 stand at their slots with the slots between unpublished.
TEST(LeagueRoad, TheAccountsNewsRecordsStandAtTheSlotsOfTheirIds)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    if (!top)
        GTEST_SKIP() << "OB2_SOURCE_DIR is not set";
    std::string error;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    const std::vector<NewsItem>& news = account->lobby.news;
    ASSERT_EQ(news.size(), 62u);
    for (std::size_t i = 0; i < news.size(); ++i) {
        EXPECT_EQ(news[i].id, i);
        EXPECT_EQ(news[i].published, i == 0 || i == 61 ? 1 : 0) << i;
    }
    EXPECT_EQ(news[61].age, 1u);
}

// The login data opens with the session's user record: the user's number,
// the league team's manager's name (15 UTF-16 units at most, padded with
// 0) and experience, the best difficulty, then the honour points.
TEST(AccountLobby, TheLoginDataOpensWithTheLeagueTeamManagersUserRecord)
{
    struct Row {
        const char* what;
        std::uint32_t leagueTeam;
        std::u16string name, expected;
        std::uint32_t experience, expectedExperience;
    } const rows[] = {
        {"the second slot's manager leads the league team", 20, u"박감독", u"박감독", 62720, 62720},
        {"a name of 16 units is cut at 15", 20, u"abcdefghijklmnop", u"abcdefghijklmno", 1200, 1200},
        {"no manager leads the league team", 77, u"박감독", u"", 1200, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        Account a;
        a.userNumber = 1001;
        a.honourPoints = 4321;
        a.lobby.league.team = r.leagueTeam;
        ManagerSlot other;
        other.teamId = 900001;
        other.managerName = u"김감독";
        other.managerExperience = 150;
        ManagerSlot lead;
        lead.teamId = 20;
        lead.managerName = r.name;
        lead.managerExperience = r.experience;
        a.managers = {other, lead};
        const Bytes bytes = WriteLoginData(AccountLoginData(a, 0));
        Reader in(bytes);
        std::uint32_t user = 0, experience = 0, honour = 0;
        std::uint16_t difficulty = 1;
        std::u16string name;
        ASSERT_TRUE(in.U32(user));
        for (int i = 0; i < 15; ++i) {
            std::uint16_t c = 0;
            ASSERT_TRUE(in.U16(c));
            if (c != 0)
                name += static_cast<char16_t>(c);
            else
                EXPECT_GE(static_cast<std::size_t>(i), name.size()) << "padded with 0 after the name";
        }
        ASSERT_TRUE(in.U32(experience) && in.U16(difficulty) && in.U32(honour));
        EXPECT_EQ(user, 1001u);
        EXPECT_EQ(name, r.expected);
        EXPECT_EQ(experience, r.expectedExperience);
        EXPECT_EQ(difficulty, 0u);
        EXPECT_EQ(honour, 4321u);
    }
}

// The cup beside the season: the group stage's sixteen sources with the
// 32 teams, the last 16's eight pairs, and every group's six days of two
// results, the goals in the schedule's order.
TEST(LeagueRoad, TheAccountsCupRoundsAndResults)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    if (!top)
        GTEST_SKIP() << "OB2_SOURCE_DIR is not set";
    std::string error;
    auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    const LeagueContextData d = AccountLeagueContext(*account, 0);
    EXPECT_EQ(d.cupDay, 0) << "the sample's own season has no cup day";
    ASSERT_EQ(d.cupRoundTeams.size(), 2u);
    ASSERT_EQ(d.cupRoundTeams[0].size(), 16u);
    std::size_t teams = 0;
    for (const auto& [key, ids] : d.cupRoundTeams[0])
        teams += ids.size();
    EXPECT_EQ(teams, 32u);
    EXPECT_EQ(d.cupRoundTeams[0][0], (std::pair<std::uint32_t, std::vector<std::uint32_t>> {53, {20, 1111099, 1001386}}));
    ASSERT_EQ(d.cupRoundTeams[1].size(), 8u);
    EXPECT_EQ(d.cupRoundTeams[1][0].second, (std::vector<std::uint32_t> {20, 10}));
    ASSERT_EQ(d.cupResults.size(), 1u);
    ASSERT_EQ(d.cupResults[0].groups.size(), 8u);
    for (const ResultGroup& g : d.cupResults[0].groups) {
        ASSERT_EQ(g.days.size(), 6u) << g.key;
        for (std::size_t k = 0; k < g.days.size(); ++k) {
            EXPECT_EQ(g.days[k].key, k);
            ASSERT_EQ(g.days[k].results.size(), 2u);
            EXPECT_EQ(g.days[k].results[1].matchIndex, 1);
        }
    }
    const CupResult& last = d.cupResults[0].groups[7].days[5].results[1];
    EXPECT_EQ(last.homeGoals, 1);
    EXPECT_EQ(last.awayGoals, 2);
    // Goals that do not fill whole days are refused.
    EXPECT_TRUE(ParseAccount("<account user=\"1\"><lobbyentry><cupresults round=\"0\" groups=\"0\" "
                             "matchesADay=\"2\" goals=\"1 0 2 2\"/></lobbyentry></account>",
                             error))
        << error;
    EXPECT_FALSE(ParseAccount("<account user=\"1\"><lobbyentry><cupresults round=\"0\" groups=\"0\" "
                              "matchesADay=\"2\" goals=\"1 0 2\"/></lobbyentry></account>",
                              error));
}

TEST(LeagueRoad, TheNextSeasonAndTheJumpAreReadWithTheirLists)
{
    EXPECT_FALSE(ReadNextSeasonRequest({})->withList);
    auto q = ReadNextSeasonRequest({2, 7, 0, 0, 0, 9, 0, 0, 0, 1});
    ASSERT_TRUE(q);
    EXPECT_EQ(q->teams, (std::vector<std::uint32_t> {7, 9}));
    EXPECT_EQ(q->invitation, 1);
    for (Bytes bad : {Bytes {2, 7, 0, 0, 0, 1}, Bytes {0}, Bytes {0, 1, 2}})
        EXPECT_FALSE(ReadNextSeasonRequest(bad)) << bad.size();
    Writer w;
    w.U32(900001).U32(31).U32(0).U8(0).U8(1);
    auto j = ReadLeagueJumpRequest(w.bytes());
    ASSERT_TRUE(j);
    EXPECT_EQ(j->league, 900001u);
    ASSERT_TRUE(j->list);
    EXPECT_TRUE(j->list->teams.empty());
    EXPECT_EQ(ReadLeagueJumpRequest({5, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 0})->team, 31u);
    EXPECT_FALSE(ReadLeagueJumpRequest({5, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0}));
}

TEST(LeagueRoad, EachSeasonRequestGetsItsAnswer)
{
    LeagueContextData league;
    league.teamId = 31;
    league.cupKind = 1;
    league.round = 2; // the season over: 120 brings the next one's first day
    // The cup's last day with a result: the next season's cup has none.
    league.cupRounds = 5;
    league.cupDay = 1;
    league.cupResults = {ResultRound {4, {ResultGroup {0, {ResultDay {0, {CupResult {0, 2, 1, 0, 0}}}}}}}};
    for (LeagueRoadCase c : {LeagueRoadCase {true, true}, LeagueRoadCase {false, false}}) {
        Responder r = WithLeagueRoad(nullptr, league, c);
        std::vector<std::string> lines;
        auto log = [&](const std::string& l) { lines.push_back(l); };
        InMessage m;
        struct SCase {
            std::uint16_t id;
            Bytes fields;
            int answer;
        } cases[] = {{105, {}, 121}, {106, {}, 122}, {107, {}, 123}, {109, {}, 120}, {70, {5, 0, 0, 0, 31, 0, 0, 0, 0, 0, 0, 0}, -1},
                     {105, {1}, -1}, {109, {3}, -1}};
        for (SCase const& s : cases) {
            m.id = s.id;
            m.fields = s.fields;
            std::vector<Answer> out = r(m, log);
            if (s.answer < 0) {
                EXPECT_TRUE(out.empty()) << s.id;
                continue;
            }
            ASSERT_EQ(out.size(), 1u) << s.id;
            EXPECT_EQ(IdOf(out[0]), s.answer);
            if (s.id == 106) {
                ASSERT_EQ(out[0].message.payload.size(), 7u);
                EXPECT_EQ(out[0].message.payload[2], c.cupWon ? 1 : 0);
            }
            if (s.id == 109) {
                Bytes body(out[0].message.payload.begin() + 2, out[0].message.payload.end());
                Bytes expected {static_cast<std::uint8_t>(c.cupStarts ? 1 : 0)};
                LeagueContextData next = league;
                next.round = 0;
                next.cupRounds = next.cupDay = 0;
                next.cupResults.clear();
                const Bytes context = WriteLeagueContext(next);
                ASSERT_NE(context, WriteLeagueContext(league));
                expected.insert(expected.end(), context.begin(), context.end());
                EXPECT_EQ(body, expected);
            }
        }
        EXPECT_EQ(lines.back(), "[league] message 109: malformed");
        EXPECT_EQ(lines[4], "[league] message 70: jump to league 5, team 31, value 0");
    }
}

// With the user's squad the league jump moves it to the new side and 103
// answers with the result 1 and the own team as it then stands; a body
// that does not read changes nothing and gets no answer.
TEST(LeagueRoad, TheLeagueJumpMovesTheSquadAndAnswersWith103)
{
    auto squad = std::make_shared<ServerSquad>();
    squad->league.teamId = 20;
    squad->league.squad.resize(2);
    squad->league.squad[0].id = 1029;
    squad->league.squad[1].id = 1003;
    Responder r = WithLeagueRoad(nullptr, squad->league, {}, squad);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 70;
    m.fields = {5, 0, 0, 0, 7, 1, 0, 0, 0, 0, 0, 0};  // truncated: no team
    m.fields.pop_back();
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(squad->league.teamId, 20);
    m.fields = {13, 0, 0, 0, 10, 0, 0, 0, 0, 0, 0, 0};
    std::vector<Answer> out = r(m, log);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(IdOf(out[0]), 103);
    EXPECT_EQ(squad->league.teamId, 10);
    Bytes body(out[0].message.payload.begin() + 2, out[0].message.payload.end());
    Bytes expected {1};
    const Bytes team = WriteLeagueContext(squad->league);
    expected.insert(expected.end(), team.begin(), team.end());
    EXPECT_EQ(body, expected);
    EXPECT_EQ(lines.back(), "[league] message 70: the squad is now team 10's; 103 back with the own team");
}

// The make-team request of a user without a side: the squad takes the side
// and 119 answers with the result, two bytes, the team and the own team.
TEST(LeagueRoad, TheMakeTeamRequestGivesTheSquadItsSideAndAnswersWith119)
{
    auto squad = std::make_shared<ServerSquad>();
    Responder r = WithLeagueRoad(nullptr, squad->league, {}, squad);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    InMessage m;
    m.id = 103;
    // u8 0, league 13, team 10, one entry (7, 8), flag 0, current team 0.
    m.fields = {0, 13, 0, 0, 0, 10, 0, 0, 0, 1, 0, 7, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0, 0};
    const std::optional<NewTeamRequest> q = ReadNewTeamRequest(m.fields);
    ASSERT_TRUE(q);
    ASSERT_EQ(q->entries.size(), 1u);
    EXPECT_EQ(q->entries[0], std::make_pair(7u, 8u));
    std::vector<Answer> out = r(m, log);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(IdOf(out[0]), 119);
    EXPECT_EQ(squad->league.teamId, 10);
    Bytes body(out[0].message.payload.begin() + 2, out[0].message.payload.end());
    Bytes expected {1, 0, 0, 10, 0, 0, 0};
    const Bytes team = WriteLeagueContext(squad->league);
    expected.insert(expected.end(), team.begin(), team.end());
    EXPECT_EQ(body, expected);
    EXPECT_EQ(lines.back(), "[league] message 103: the squad is now team 10's; 119 back with the own team");
    m.fields[0] = 1;  // not the make-team request's leading 0
    EXPECT_TRUE(r(m, log).empty());
    m.fields[0] = 0;
    m.fields.pop_back();
    EXPECT_TRUE(r(m, log).empty());
    EXPECT_EQ(lines.back(), "[league] message 103: malformed");
}

}  // namespace
}  // namespace ob2test

namespace ob2test {
namespace {

// The sample account with its league section's opening tag given more
// attributes, written beside the test's other files; the account it loads
// to (null when it does not load).
std::optional<Account> LoadWithLeagueAttributes(const std::string& attributes)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    std::ifstream in(std::string(top) + "/data/sample/server/account.xml", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string tag = "<league team=\"20\" ";
    const auto at = text.find(tag);
    if (at == std::string::npos)
        return std::nullopt;
    text.insert(at + tag.size(), attributes + " ");
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("ob2afcaccount." + std::to_string(::getpid()) + ".xml")).string();
    std::ofstream(path, std::ios::binary) << text;
    std::string error;
    auto account = LoadAccount(path, error);
    std::filesystem::remove(path);
    return account;
}

}  // namespace

// A champions-league season played before: its club, group, stage and
// day in the league context, its squad the league squad; a season of two
// values does not load.
TEST(LeagueRoad, TheAccountsChampionsLeagueSeason)
{
    if (!std::getenv("OB2_SOURCE_DIR"))
        GTEST_SKIP() << "OB2_SOURCE_DIR is not set";
    auto plain = LoadWithLeagueAttributes("");
    ASSERT_TRUE(plain);
    EXPECT_EQ(AccountLeagueContext(*plain, 0).afcId, 0u);
    auto account = LoadWithLeagueAttributes("afcClub=\"111674\" afcSeason=\"1 1 0\"");
    ASSERT_TRUE(account);
    const LeagueContextData d = AccountLeagueContext(*account, 0);
    EXPECT_EQ(d.afcState, 1);
    EXPECT_EQ(d.afcId, 111674u);
    EXPECT_EQ(d.afcValues, (std::array<std::int16_t, 4> {1, 1, 0, 0}));
    ASSERT_EQ(d.afcSquad.size(), d.squad.size());
    ASSERT_FALSE(d.squad.empty());
    for (std::size_t i = 0; i < d.squad.size(); ++i)
        EXPECT_EQ(d.afcSquad[i].id, d.squad[i].id);
    // The season names its captain and set-piece takers: five different
    // starting field players of its squad.
    std::set<std::uint32_t> takers;
    for (std::uint32_t id : d.afcTakers) {
        auto p = std::find_if(d.afcSquad.begin(), d.afcSquad.end(), [&](const DeckPlayer& q) { return q.id == id; });
        ASSERT_NE(p, d.afcSquad.end()) << id;
        EXPECT_GE(p->positions[0], 1) << id << " is the keeper";
        EXPECT_LT(p->positions[0], 32) << id << " does not start";
        takers.insert(id);
    }
    EXPECT_EQ(takers.size(), 5u);
    EXPECT_EQ(AccountLeagueContext(*plain, 0).afcTakers, (std::array<std::uint32_t, 5> {}));
    EXPECT_FALSE(LoadWithLeagueAttributes("afcClub=\"111674\" afcSeason=\"1 1\""));
}

}  // namespace ob2test
