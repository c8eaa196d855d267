// The server's side of the stat points: the request read whole or not at
// all, its own cost rule, all-or-nothing raises against points and
// ceilings, and the own team (116) it answers with.
#include "tools/testserver/team/attributeroad.h"

#include "tools/testserver/login/accountlobby.h"
#include "tools/testserver/quests/questroad.h"

#include <set>
#include <cstdlib>
#include <algorithm>
#include <gtest/gtest.h>

namespace ob2test {
namespace {

// The count is a separate argument from the steps, so a body can claim more or fewer entries than
// follow it. Nothing is checked here; that is left to the reader under test.
Bytes Raises(std::uint32_t player, std::uint8_t kind, std::uint32_t count, std::vector<std::uint16_t> const& steps)
{
    Writer w;
    w.U32(player).U8(kind).U32(count);
    for (std::uint16_t a : steps)
        w.U16(a);
    return w.bytes();
}

// Each row that must not read breaks one rule of the body and keeps the rest plausible, so a
// failure points at the rule by the row's name. An empty raise is well formed, since a count of 0
// with nothing after it still reads whole.
TEST(attributeroad_Read, OnlyAWholeOrderedBodyReads)
{
    struct Case {
        char const* name;
        Bytes body;
        bool reads;
    } const cases[] = {
        {"two raises of 5, one of 13", Raises(1033, 4, 3, {5, 5, 13}), true},
        {"nothing raised", Raises(1033, 4, 0, {}), true},
        {"another kind", Raises(1033, 3, 1, {5}), false},
        {"a count above the steps", Raises(1033, 4, 2, {5}), false},
        {"a count below the steps", Raises(1033, 4, 1, {5, 6}), false},
        {"attribute 23", Raises(1033, 4, 1, {23}), false},
        {"out of index order", Raises(1033, 4, 2, {6, 5}), false},
        {"a count of 4 billion", Raises(1033, 4, 0xFFFFFFFFu, {5}), false},
        {"cut in the header", Bytes {1, 2, 3}, false},
    };
    for (Case const& c : cases) {
        Bytes body = c.body;
        const std::optional<AttributeRaises> r = ReadAttributeRaises(body);
        EXPECT_EQ(r.has_value(), c.reads) << c.name;
    }
    // The table only asks whether a body reads; here the values are checked. The repeated 5 must
    // stay as two entries, because each entry is one point to pay for.
    const std::optional<AttributeRaises> r = ReadAttributeRaises(Raises(1033, 4, 3, {5, 5, 13}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->player, 1033u);
    EXPECT_EQ(r->steps, (std::vector<std::uint16_t> {5, 5, 13}));
    // A trailing byte.
    Bytes longer = Raises(1033, 4, 1, {5});
    longer.push_back(0);
    // The count was satisfied by the first step, so only a check that the body is used up to its
    // end can turn this down.
    EXPECT_FALSE(ReadAttributeRaises(longer));
}

// The rows sit on both sides of each threshold and pin the whole-number division. For base 70, 70
// x 85 / 100 gives 59, so the first limit is 74 and the second 89: 73 costs 1, 74 costs 2, 89
// costs 3. With the fraction kept the limit would be 74.5 and 74 would still cost 1. For base 99
// the limits are 99 and 114.
TEST(attributeroad_Cost, OneTwoOrThreePointsByTheBaseValue)
{
    struct Case {
        int base, value, cost;
    } const cases[] = {{70, 0, 1}, {70, 73, 1}, {70, 74, 2}, {70, 88, 2}, {70, 89, 3}, {70, -1, 3},
                       {0, 14, 1},  {0, 15, 2},  {0, 29, 2},  {0, 30, 3},  {99, 98, 1}, {99, 99, 2}, {99, 114, 3}};
    for (Case const& c : cases)
        EXPECT_EQ(RaiseStepCost(c.base, c.value), c.cost) << c.base << " " << c.value;
}

// Player 1033 at 73 everywhere with base 70 in attribute 5 and 0 in 6.
std::shared_ptr<ServerSquad> Squad(std::int16_t points, std::int16_t ceiling = 99)
{
    // The points are set twice, in the squad's player and in the raisable entry with the same id,
    // and the two must start equal. The tests read what is left from the squad's player.
    auto squad = std::make_shared<ServerSquad>();
    DeckPlayer p;
    p.id = 1033;
    p.stat = 73;
    p.points = points;
    p.positions[0] = 7;
    squad->league.teamId = 20;
    squad->league.squad.push_back(p);
    Account::Lobby::League::Raisable r;
    r.player = 1033;
    r.points = points;
    r.ceiling = ceiling;
    r.base[5] = 70;
    squad->raisable.push_back(r);
    return squad;
}

TEST(attributeroad_Apply, AllStepsOrNone)
{
    // 73 to 76 in attribute 5 costs 1 + 2 + 2.
    auto squad = Squad(5);
    AttributeRaises r {1033, {5, 5, 5}};
    std::string what;
    // Attribute 5 has base 70, so the limit between 1 and 2 points is 74: the step from 73 costs
    // 1, those from 74 and 75 cost 2 each. The 5 points are used up exactly, which shows that a
    // balance of 0 is allowed.
    EXPECT_TRUE(ApplyAttributeRaises(*squad, r, what)) << what;
    EXPECT_EQ(squad->league.squad[0].raised[5], 3);
    EXPECT_EQ(squad->league.squad[0].points, 0);
    EXPECT_EQ(what, "player 1033, 3 steps applied (points 5 -> 0)");
    // A point short: nothing changes.
    squad = Squad(4);
    // The first two steps would fit and leave 1 point; the third needs 2. The zero in raised and
    // the untouched 4 points show that the steps which did fit are not kept.
    EXPECT_FALSE(ApplyAttributeRaises(*squad, r, what));
    EXPECT_EQ(squad->league.squad[0].raised[5], 0);
    EXPECT_EQ(squad->league.squad[0].points, 4);
    // The ceiling: 73 may rise to 75, not 76.
    squad = Squad(20, 75);
    // With 20 points the cost of 5 cannot be the reason for the refusal, so this tests the ceiling
    // alone.
    EXPECT_FALSE(ApplyAttributeRaises(*squad, r, what));
    EXPECT_EQ(squad->league.squad[0].points, 20);
    AttributeRaises two {1033, {5, 5}};
    // Two steps end on 75 exactly: the ceiling itself may be reached. The squad is the one just
    // refused, so this also shows the refusal left it usable.
    EXPECT_TRUE(ApplyAttributeRaises(*squad, two, what));
    // A player the server holds no points for.
    AttributeRaises stranger {1040, {5}};
    EXPECT_FALSE(ApplyAttributeRaises(*squad, stranger, what));
}

TEST(attributeroad_Road, TheOwnTeamComesBackAppliedOrNot)
{
    auto squad = Squad(5);
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    // There is no inner responder, so each answer seen here comes from the road itself.
    Responder road = WithAttributeRaises(nullptr, squad);
    InMessage m;
    m.id = kAttributeRaiseId;
    m.fields = Raises(1033, 4, 1, {6});
    std::vector<Answer> out = road(m, log);
    ASSERT_EQ(out.size(), 1u);
    const Bytes& payload = out[0].message.payload;
    // The payload opens with the message id as two bytes, low byte first, so the team's body
    // starts at offset 2.
    EXPECT_EQ(payload[0] | payload[1] << 8, kOwnTeamDataId);
    const Bytes body(payload.begin() + 2, payload.end());
    EXPECT_EQ(body, squad->OwnTeamBody());
    EXPECT_EQ(squad->league.squad[0].raised[6], 1);
    ASSERT_EQ(lines.size(), 2u);
    // The body in hex, low bytes first: 09040000 is player 1033, 04 the kind, 01000000 the count
    // and 0600 attribute 6.
    EXPECT_EQ(lines[0], "[attribute] body 19: 0904000004010000000600");
    // Attribute 6 has base 0, so its limits are 15 and 30. At 73 a step costs 3, which takes 5
    // points to 2.
    EXPECT_EQ(lines[1], "[attribute] message 19: player 1033, 1 steps applied (points 5 -> 2); 116 back");
    // The raised value is in the body: the same squad without the raise
    // writes another.
    EXPECT_NE(body, Squad(5)->OwnTeamBody());
    // Refused: the team comes back as it was.
    auto poor = Squad(0);
    lines.clear();
    out = WithAttributeRaises(nullptr, poor)(m, log);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Bytes(out[0].message.payload.begin() + 2, out[0].message.payload.end()), Squad(0)->OwnTeamBody());
    EXPECT_NE(lines.back().find("nothing applied"), std::string::npos);
    // Unreadable: no answer; other messages go on.
    m.fields = Raises(1033, 4, 2, {6});
    // The count says two steps and one follows. The message is dropped without a team, unlike a
    // raise that reads but is refused.
    EXPECT_TRUE(road(m, log).empty());
    int passed = 0;
    Responder withInner = WithAttributeRaises(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++passed;
            return std::vector<Answer> {};
        },
        squad);
    m.id = 20;
    withInner(m, log);
    EXPECT_EQ(passed, 1);
}

// ---- The league day a room match plays

TEST(attributeroad_LeagueDay, TheDayPlayedIsInTheOwnTeamWithTheSeasonADayOn)
{
    std::string error;
    const auto account = ParseAccount(
        "<account user=\"1\"><lobbyentry><league team=\"20\" squad=\"1029\" comTeams=\"21\" positions=\"0\" "
        "evaluation=\"0 0 0 0 0\" round=\"1\" leagueDay=\"away\"/>"
        "<leagueplayed day=\"0\" match=\"0\" goals=\"6 0\"/></lobbyentry></account>",
        error);
    ASSERT_TRUE(account) << error;
    EXPECT_EQ(account->lobby.league.leagueDay, Account::Lobby::League::LeagueDay::Away);
    auto squad = MakeServerSquad(*account, 0);
    // The played day in the account becomes the first record, so the day played below must be
    // added after it and not replace it.
    ASSERT_EQ(squad->league.records.size(), 1u);
    EXPECT_EQ(squad->league.records[0].goals1, 6);
    const Bytes before = squad->OwnTeamBody();
    // Away: the other side's goals are the home goals.
    EXPECT_EQ(PlaySquadLeagueDay(*squad, false, 1, 2), "day 1 played 2:1 away, round now 2");
    ASSERT_EQ(squad->league.records.size(), 2u);
    const LeagueRecord& day = squad->league.records[1];
    // The record takes the round as it was before the day was played: round 1 gives day 1, and
    // only then does the round become 2.
    EXPECT_EQ(day.day, 1);
    EXPECT_EQ(day.match, 0);
    EXPECT_EQ(day.goals1, 2);
    EXPECT_EQ(day.goals2, 1);
    EXPECT_EQ(squad->league.round, 2);
    EXPECT_NE(squad->OwnTeamBody(), before);
    // The second call goes on from the state the first one left. At home the user's goals come
    // first, so 3 and 0 read 3:0.
    EXPECT_EQ(PlaySquadLeagueDay(*squad, true, 3, 0), "day 2 played 3:0 at home, round now 3");
    // Neither side named, a played day without two goals: the account does
    // not read.
    EXPECT_FALSE(ParseAccount("<account user=\"1\"><lobbyentry><league team=\"20\" squad=\"1029\" comTeams=\"21\" "
                              "positions=\"0\" evaluation=\"0 0 0 0 0\" leagueDay=\"both\"/></lobbyentry></account>",
                              error));
    EXPECT_FALSE(ParseAccount("<account user=\"1\"><lobbyentry><leagueplayed day=\"0\" match=\"0\" goals=\"6\"/>"
                              "</lobbyentry></account>",
                              error));
}

// ---- Player exchange screen: the dream-team coupon's swaps

Bytes Swaps(std::uint8_t count, std::uint8_t changes, std::vector<std::pair<std::uint32_t, std::uint32_t>> const& pairs)
{
    // As with the raises, the count is written as given and may disagree with the pairs. In each
    // pair the joining player goes first, then the leaving one.
    Writer w;
    w.U8(count).U8(changes);
    for (auto const& p : pairs) w.U32(p.first).U32(p.second);
    return w.bytes();
}

// The ids come in squad order, so comparing them checks the slot a player took as well as who is
// in the squad.
std::vector<std::uint32_t> Ids(ServerSquad const& s)
{
    std::vector<std::uint32_t> out;
    for (DeckPlayer const& p : s.league.squad) out.push_back(p.id);
    return out;
}

std::shared_ptr<ServerSquad> ThreePlayers()
{
    auto squad = std::make_shared<ServerSquad>();
    squad->league.teamId = 20;
    for (std::uint32_t id : {1029u, 1030u, 1031u}) {
        DeckPlayer p;
        p.id = id;
        p.stat = 60;
        // Each player gets a different position (9, 10 and 11), so a test can tell whose place a
        // joining player took over.
        p.positions[0] = static_cast<std::uint16_t>(id - 1020);
        squad->league.squad.push_back(p);
    }
    return squad;
}

TEST(attributeroad_DreamTeam, SwapsApplyInOrderOrNotAtAll)
{
    struct Case {
        char const* name;
        Bytes body;
        bool reads, applies;
        std::vector<std::uint32_t> ids;
    } const cases[] = {
        {"one swap", Swaps(1, 0, {{1001, 1030}}), true, true, {1029, 1001, 1031}},
        // The last made comes first: 1001 replaced 1030, then 1002 replaced
        // 1001 (an undone swap is not sent, but a chain reads in order).
        {"a chain", Swaps(2, 1, {{1001, 1030}, {1002, 1001}}), true, true, {1029, 1002, 1031}},
        {"none", Swaps(0, 0, {}), true, true, {1029, 1030, 1031}},
        {"a leaving player not held", Swaps(2, 0, {{1001, 1030}, {1002, 1040}}), true, false, {1029, 1030, 1031}},
        {"a joining player held", Swaps(1, 0, {{1031, 1030}}), true, false, {1029, 1030, 1031}},
        {"a count above the pairs", Swaps(2, 0, {{1001, 1030}}), false, false, {1029, 1030, 1031}},
        {"bytes after the pairs", [] { Bytes b = Swaps(1, 0, {{1001, 1030}}); b.push_back(0); return b; }(), false,
         false, {1029, 1030, 1031}},
        {"cut in the header", Bytes {1}, false, false, {1029, 1030, 1031}},
    };
    // Each case starts from a fresh squad, so a swap applied in one row cannot affect the next.
    for (Case const& c : cases) {
        auto squad = ThreePlayers();
        const std::optional<DreamTeamSwaps> swaps = ReadDreamTeamSwaps(c.body);
        EXPECT_EQ(swaps.has_value(), c.reads) << c.name;
        std::string what;
        // The && keeps an unreadable body from being dereferenced; such a row counts as not
        // applied.
        EXPECT_EQ(swaps && ApplyDreamTeamSwaps(*squad, *swaps, what), c.applies) << c.name << ": " << what;
        // The ids are compared for refused rows too. In the row with 1040 the first swap is valid
        // on its own, yet 1030 must still be there afterwards.
        EXPECT_EQ(Ids(*squad), c.ids) << c.name;
    }
    // The joining player keeps the leaving one's place in the line-up.
    auto squad = ThreePlayers();
    std::string what;
    ASSERT_TRUE(ApplyDreamTeamSwaps(*squad, *ReadDreamTeamSwaps(Swaps(1, 0, {{1001, 1030}})), what));
    // 1030 held position 10 in the second slot, and 1001 now has both the slot and the position.
    EXPECT_EQ(squad->league.squad[1].positions[0], 10);
    EXPECT_EQ(what, "1001<-1030");
}

TEST(attributeroad_DreamTeam, TheNewSquadComesBackIn104)
{
    auto squad = ThreePlayers();
    std::vector<std::string> lines;
    auto log = [&](const std::string& l) { lines.push_back(l); };
    int seen = 0;
    Responder road = WithDreamTeamSwaps(
        [&](const InMessage&, const std::function<void(const std::string&)>&) {
            ++seen;
            return std::vector<Answer> {};
        },
        squad);
    InMessage m;
    m.id = kDreamTeamId;
    m.fields = Swaps(1, 0, {{1001, 1030}});
    std::vector<Answer> out = road(m, log);
    // The inner responder is called for the road's own message too. It returns nothing, so the
    // single answer below is the road's.
    EXPECT_EQ(seen, 1);
    ASSERT_EQ(out.size(), 1u);
    const Bytes& payload = out[0].message.payload;
    ASSERT_GE(payload.size(), 3u);
    EXPECT_EQ(payload[0] | payload[1] << 8, 104);
    // The result byte follows the two id bytes, and the team starts at offset 3.
    EXPECT_EQ(payload[2], 1);
    EXPECT_EQ(Bytes(payload.begin() + 3, payload.end()), squad->OwnTeamBody());
    EXPECT_NE(Bytes(payload.begin() + 3, payload.end()), ThreePlayers()->OwnTeamBody());
    ASSERT_EQ(lines.size(), 2u);
    // 01 is the count, 00 the position changes, e9030000 is 1001 joining and 06040000 is 1030
    // leaving.
    EXPECT_EQ(lines[0], "[dreamteam] body 71: 0100e903000006040000");
    EXPECT_EQ(lines[1], "[dreamteam] message 71: 1001<-1030; 104 back with the new squad");
    // Refused: result 0 and no team; the squad stays.
    m.fields = Swaps(1, 0, {{1002, 1040}});
    out = road(m, log);
    ASSERT_EQ(out.size(), 1u);
    // Only the id 104 in two bytes and the result 0 are sent. The ids checked next still hold 1001
    // from the earlier accepted swap.
    EXPECT_EQ(out[0].message.payload, (Bytes {104, 0, 0}));
    EXPECT_EQ(Ids(*squad), (std::vector<std::uint32_t> {1029, 1001, 1031}));
    // Other messages pass through untouched.
    m.id = 70;
    EXPECT_TRUE(road(m, log).empty());
    // Three calls reached the inner responder: the accepted swap, the refused one and message 70.
    EXPECT_EQ(seen, 3);
}

} // namespace
// The own team the server sends again (116 after a match) carries the quest
// records and today's daily quests that the lobby's welcome gave: the
// client reads its quests from that team, and its quest lists would empty.
TEST(attributeroad_Road, TheOwnTeamKeepsTheWelcomesQuests)
{
    // The sample account is found through this environment variable; without it the test stops
    // here, before a null pointer would go into the path.
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::string error;
    const auto account = LoadAccount(std::string(top) + "/data/sample/server/account.xml", error);
    ASSERT_TRUE(account) << error;
    const auto squad = MakeServerSquad(*account, 0);
    std::set<std::uint32_t> held;
    for (const QuestFields& q : squad->league.quests)
        held.insert(q.id);
    int quests = 0, days = 0;
    for (const OutMessage& m : QuestWelcomeMessages()) {
        const Bytes& p = m.payload;
        // Two id bytes and a four-byte first value are read below, so a shorter payload must stop
        // the test first.
        ASSERT_GE(p.size(), 6u);
        const int id = p[0] | p[1] << 8;
        // The top byte is widened to unsigned before the shift, since a plain int would have its
        // sign bit reached by a byte of 128 or more.
        const std::uint32_t first = p[2] | p[3] << 8 | p[4] << 16 | std::uint32_t(p[5]) << 24;
        if (id == 135) {
            ++quests;
            EXPECT_EQ(held.count(first), 1u) << "quest " << first;
        } else if (id == 130) {
            ++days;
            EXPECT_TRUE(std::any_of(squad->league.freeData.begin(), squad->league.freeData.end(),
                                    [&](const FreeDataEntry& f) { return f.key == first; }))
                << "free data " << first;
        }
    }
    // Without these two counts the loop would pass even if the welcome held no quest messages at
    // all.
    EXPECT_GT(quests, 0);
    EXPECT_EQ(days, 1);
}

} // namespace ob2test
