// The champions-league set-up road: 160 read field by field (a short or
// long body refused, not answered), answered by 192 {1} and the own team
// whose league context holds the season; 84's body logged and passed on.
#include "tools/testserver/afc/afcseasonroad.h"

#include "tools/testserver/team/attributeroad.h"
#include "tools/testserver/core/careerbodies.h"
#include "tools/testserver/core/fieldreader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace ob2test {
namespace {

std::uint16_t AnswerId(const Answer& a)
{
    return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8);
}

Bytes SetupBody(int training, std::size_t trim = 0)
{
    Writer w;
    w.U32(78001).U32(78100).U16(1);
    for (int i = 0; i < 10; ++i)
        w.U32(i < training ? 78300 + i : 0);
    Bytes b = w.bytes();
    b.resize(b.size() - trim);
    return b;
}

TEST(AfcSeasonRoad, TheSetUpIsAnsweredAndStoredAndMalformedOnesAreNot)
{
    auto squad = std::make_shared<ServerSquad>();
    int passed = 0;
    Responder r = WithAfcSeasonRoad(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++passed;
            return std::vector<Answer> {};
        },
        squad);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    std::vector<Answer> a = r(InMessage {160, SetupBody(3)}, log);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(AnswerId(a[0]), 116) << "the season before the answer that opens the lobby";
    EXPECT_EQ(AnswerId(a[1]), 192);
    EXPECT_EQ(a[1].message.payload.back(), 1);
    EXPECT_EQ(squad->league.afcId, 78001u);
    EXPECT_EQ(squad->league.afcState, 1);
    EXPECT_EQ(squad->league.afcValues, (std::array<std::int16_t, 4> {0, kAfcSemiFinalStage, 0, 3}))
        << "the semi-final's first tie, day 0, the camp's three matches played";
    EXPECT_EQ(squad->league.afcTeams[2], 78302u);
    EXPECT_EQ(squad->league.afcTeams[3], 0u);
    EXPECT_EQ(lines.back(), "[afcseason] message 160: club 78001, league 78100, group 1, 3 training clubs");
    EXPECT_EQ(lines.front().rfind("[afcseason] body 160: b1300100", 0), 0u);
    for (Bytes bad : {SetupBody(0, 1), [] { Bytes b = SetupBody(0); b.push_back(0); return b; }()}) {
        EXPECT_TRUE(r(InMessage {160, bad}, log).empty());
        EXPECT_EQ(lines.back(), "[afcseason] message 160: malformed");
    }
    EXPECT_EQ(passed, 0);
    r(InMessage {84, {1, 0, 0, 0, 1, 0, 2}}, log);
    EXPECT_EQ(passed, 1) << "84 goes on to the lobby road";
    EXPECT_EQ(lines.back(), "[afcseason] body 84: 01000000010002");
}

AfcSetup ChoiceOf(std::uint32_t club, std::uint16_t group)
{
    AfcSetup s;
    s.team = club;
    s.group = group;
    for (int i = 0; i < 10; ++i)
        s.training[static_cast<std::size_t>(i)] = 78300 + i;
    return s;
}

const ResultGroup* Results(const LeagueContextData& l, std::uint32_t round, std::uint32_t group)
{
    for (const ResultRound& r : l.afcResults)
        if (r.key == round)
            for (const ResultGroup& g : r.groups)
                if (g.key == group)
                    return &g;
    return nullptr;
}

const std::vector<std::uint32_t>* Teams(const LeagueContextData& l, std::size_t round, std::uint32_t group)
{
    if (round >= l.afcRoundTeams.size())
        return nullptr;
    for (const auto& [key, ids] : l.afcRoundTeams[round])
        if (key == group)
            return &ids;
    return nullptr;
}

// The season after a set-up, checked as a client would rebuild it: the
// group table from the results over the four clubs' fixture (its own copy
// here), the knock-out winners from the legs by aggregate, away goals and
// the second leg's shoot-out; each stage's clubs are the winners of the
// stage before.
TEST(AfcSeasonRoad, TheSeasonIsPlayedOnToTheSemiFinalWithItsDecisions)
{
    LeagueContextData l;
    PlayAfcSeasonToSemiFinal(l, ChoiceOf(111674, 1));
    EXPECT_EQ(l.afcState, 1);
    EXPECT_EQ(l.afcValues, (std::array<std::int16_t, 4> {0, kAfcSemiFinalStage, 0, 10}));
    ASSERT_EQ(l.afcRecords.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i)
        EXPECT_EQ(l.afcRecords[i].index, static_cast<std::int16_t>(i));
    ASSERT_EQ(l.afcRoundTeams.size(), 4u) << "groups, last 16, quarter- and semi-finals";
    EXPECT_EQ(Results(l, 3, 0), nullptr) << "the semi-finals are not played";

    // Group B over its six days: 1v4, 2v3; 3v1, 4v2; 1v2, 3v4; then the
    // same the other way round.
    const int fixture[3][2][2] = {{{0, 3}, {1, 2}}, {{2, 0}, {3, 1}}, {{0, 1}, {2, 3}}};
    const std::vector<std::uint32_t>* groupB = Teams(l, 0, 1);
    ASSERT_NE(groupB, nullptr);
    EXPECT_EQ(*groupB, (std::vector<std::uint32_t> {111674, 112090, 112094, 112100}));
    const ResultGroup* b = Results(l, 0, 1);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(b->days.size(), 6u);
    int points[4] = {}, difference[4] = {};
    for (std::uint32_t d = 0; d < 6; ++d)
        for (const CupResult& r : b->days[d].results) {
            int home = fixture[d % 3][r.matchIndex][0], away = fixture[d % 3][r.matchIndex][1];
            if (d >= 3)
                std::swap(home, away);
            points[home] += r.homeGoals > r.awayGoals ? 3 : r.homeGoals == r.awayGoals ? 1 : 0;
            points[away] += r.awayGoals > r.homeGoals ? 3 : r.homeGoals == r.awayGoals ? 1 : 0;
            difference[home] += r.homeGoals - r.awayGoals;
            difference[away] += r.awayGoals - r.homeGoals;
        }
    EXPECT_EQ(std::vector<int>(points, points + 4), (std::vector<int> {13, 13, 5, 2}));
    EXPECT_GT(difference[0], difference[1]) << "the first two level on points, apart on goals";
    EXPECT_EQ(*Teams(l, 1, 1), (std::vector<std::uint32_t> {111674, 112090})) << "the group's first two go on";

    // The club's last-16 tie (the second): level, won on penalties at home.
    const ResultGroup* last16 = Results(l, 1, 1);
    ASSERT_NE(last16, nullptr);
    const CupResult& r16 = last16->days[0].results[0];
    EXPECT_EQ(r16.homeGoals, r16.awayGoals);
    EXPECT_GT(r16.homePenalties, r16.awayPenalties);
    EXPECT_EQ(*Teams(l, 2, 1), (std::vector<std::uint32_t> {111674}));

    // The quarter-finals: the first leg's home club is the winner of the
    // last-16 tie 2t, its away club that of 2t + 1; the second leg the
    // other way round.
    struct Case {
        const char* name;
        std::uint32_t tie;
        const char* decided;
    } cases[] = {{"the club's tie", 0, "away goals"}, {"the next tie", 1, "penalties"}, {"the third", 2, "aggregate"},
                 {"the fourth", 3, "aggregate"}};
    for (const Case& c : cases) {
        const ResultGroup* q = Results(l, 2, c.tie);
        ASSERT_NE(q, nullptr) << c.name;
        ASSERT_EQ(q->days.size(), 2u) << c.name;
        const CupResult& first = q->days[0].results[0];
        const CupResult& second = q->days[1].results[0];
        const std::uint32_t a = Teams(l, 2, 2 * c.tie)->front(), bb = Teams(l, 2, 2 * c.tie + 1)->front();
        // a is home in the first leg, b in the second.
        const int goalsA = first.homeGoals + second.awayGoals, goalsB = first.awayGoals + second.homeGoals;
        std::uint32_t winner = goalsA > goalsB ? a : goalsB > goalsA ? bb : 0;
        std::string how = winner ? "aggregate" : "";
        if (!winner && (second.homePenalties || second.awayPenalties)) {
            winner = second.homePenalties > second.awayPenalties ? bb : a;
            how = "penalties";
        } else if (!winner && second.awayGoals != first.awayGoals) {
            winner = second.awayGoals > first.awayGoals ? a : bb;
            how = "away goals";
        }
        EXPECT_EQ(how, c.decided) << c.name;
        EXPECT_EQ(*Teams(l, 3, c.tie), (std::vector<std::uint32_t> {winner})) << c.name;
    }
    EXPECT_EQ(Teams(l, 3, 0)->front(), 111674u) << "the club in the first semi-final";
}

TEST(AfcSeasonRoad, AClubFromElsewhereLeadsItsGroupAndAGroupPastHLeavesTheCamp)
{
    LeagueContextData l;
    PlayAfcSeasonToSemiFinal(l, ChoiceOf(607, 1));
    EXPECT_EQ(Teams(l, 0, 1)->front(), 607u);
    EXPECT_EQ(Teams(l, 0, 2)->front(), 111674u) << "the club it displaced takes its seat in group C";
    LeagueContextData camp;
    PlayAfcSeasonToSemiFinal(camp, ChoiceOf(111674, 8));
    EXPECT_EQ(camp.afcState, 0);
    EXPECT_TRUE(camp.afcRoundTeams.empty());
    EXPECT_EQ(camp.afcRecords.size(), 10u) << "the camp is still played";
}

}  // namespace
}  // namespace ob2test
