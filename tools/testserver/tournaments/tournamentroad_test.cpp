// The server's side of the super tournament and the special event: the
// searches answered by the room's entry, the special event's state, entry
// and past tournaments, and the other ids left to the other roads.
#include "tools/testserver/tournaments/tournamentroad.h"

#include <gtest/gtest.h>

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/rooms/roomroad.h"

namespace ob2test {
namespace {

std::uint16_t IdOf(const OutMessage& m) { return static_cast<std::uint16_t>(m.payload[0] | m.payload[1] << 8); }

InMessage In(std::uint16_t id, Bytes fields = {})
{
    InMessage m;
    m.id = id;
    m.fields = std::move(fields);
    return m;
}

Bytes Search(std::uint8_t kind, std::uint32_t stage)
{
    Writer w;
    w.U8(kind).U8(0).U32(stage).U8(0).U8(0).U8(1).U32(0).U32(0).U32(0).U32(0x0100007F);
    return w.bytes();
}

TEST(TournamentRoad, SearchesFindTheirMatchAndTheEventAnswersItsRequests)
{
    int inner = 0;
    std::vector<std::string> lines;
    Responder road = WithTournamentRoad([&](const InMessage&, const auto&) {
        ++inner;
        return std::vector<Answer> {};
    });
    const auto log = [&](const std::string& s) { lines.push_back(s); };
    // Other searches (the quick match's kind 1) and other ids pass on.
    EXPECT_TRUE(road(In(78, Search(1, 0)), log).empty());
    EXPECT_TRUE(road(In(54), log).empty());
    EXPECT_EQ(inner, 2);
    for (std::uint8_t kind : {3, 4}) {
        const std::vector<Answer> found = road(In(78, Search(kind, 1)), log);
        ASSERT_EQ(found.size(), 1u) << int(kind);
        EXPECT_EQ(IdOf(found[0].message), 46);
        // The entry's second value names the event's opponent team.
        const Bytes& p = found[0].message.payload;
        const std::size_t at = p.size() - 4;
        const std::uint32_t second = p[at] | p[at + 1] << 8 | p[at + 2] << 16 | std::uint32_t(p[at + 3]) << 24;
        EXPECT_EQ(second, kind == 4 ? kEventOpponentTeam : 0u);
    }
    Writer cancel;
    cancel.U8(3).U8(1).U32(0);
    EXPECT_TRUE(road(In(78, cancel.bytes()), log).empty());
    EXPECT_NE(lines.back().find("search cancelled"), std::string::npos);
    EXPECT_TRUE(road(In(126, {1, 2, 0, 0, 0}), log).empty());
    EXPECT_NE(lines.back().find("reward 2 of kind 1"), std::string::npos);

    const auto sub = [](const std::vector<Answer>& out) {
        return out.size() == 1 && IdOf(out[0].message) == 351 ? int(out[0].message.payload[2]) : -1;
    };
    EXPECT_EQ(sub(road(In(298, {0}), log)), 0);
    EXPECT_EQ(sub(road(In(298, {1, 0x49, 0x05, 0, 0}), log)), 1);
    EXPECT_NE(lines.back().find("team 1353 entered"), std::string::npos);
    EXPECT_EQ(sub(road(In(298, {3, 5, 0, 0, 0, 10, 0, 0, 0}), log)), 3);
    EXPECT_TRUE(road(In(298, {4}), log).empty());
    EXPECT_TRUE(road(In(298, {1, 2}), log).empty());
    EXPECT_NE(lines.back().find("malformed"), std::string::npos);
    EXPECT_EQ(inner, 2) << "the tournaments' own ids stay on this road";
}

TEST(TournamentRoad, ThePastTournamentsAreFiveFourAndTwo)
{
    EventState s;
    s.team = 1335;
    s.entered = true;
    const OutMessage m = MakeEventPastTournaments(s);
    const Bytes body(m.payload.begin() + 2, m.payload.end());
    Reader r(body);
    std::uint8_t code = 0;
    std::uint32_t n = 0;
    ASSERT_TRUE(r.U8(code) && r.U32(n));
    EXPECT_EQ(code, 3);
    std::vector<std::uint32_t> numbers;
    for (std::uint32_t t = 0; t < n; ++t) {
        std::uint32_t number = 0, rows = 0;
        ASSERT_TRUE(r.U32(number) && r.U32(rows));
        numbers.push_back(number);
        for (std::uint32_t i = 0; i < rows; ++i) {
            std::uint32_t v = 0;
            std::uint8_t type = 0;
            std::u16string a, b;
            ASSERT_TRUE(r.U32(v) && r.U8(type) && r.Str(a) && r.Str(b) && r.U32(v) && r.U32(v) && r.U32(v) && r.U32(v));
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::uint32_t> {5, 4, 2}));
    std::uint8_t present = 0, stage = 0, entered = 0;
    std::uint32_t number = 0, team = 0, opponents = 9;
    ASSERT_TRUE(r.U8(present) && r.U32(number) && r.U32(team) && r.U8(stage) && r.U8(entered) && r.U32(opponents));
    EXPECT_EQ(team, 1335u);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(r.AtEnd());
}


TEST(TournamentRoad, TheRoomsAnswerTheirRequestAndTheirMessagesUntilLeft)
{
    int inner = 0;
    std::vector<std::string> lines;
    Responder road = WithTournamentRoad(
        [&](const InMessage&, const auto&) {
            ++inner;
            return std::vector<Answer> {};
        },
        1001, u"나");
    const auto log = [&](const std::string& s) { lines.push_back(s); };
    const auto ids = [](const std::vector<Answer>& out) {
        std::vector<std::uint16_t> v;
        for (const Answer& a : out)
            v.push_back(IdOf(a.message));
        return v;
    };
    // Outside a room the room's ids are the other roads'.
    EXPECT_TRUE(road(In(58, Bytes(25, 0)), log).empty());
    EXPECT_EQ(inner, 1);
    for (std::uint16_t request : {175, 299}) {
        EXPECT_EQ(ids(road(In(request), log)), (std::vector<std::uint16_t> {49, 48, 48, 52, 52})) << request;
        EXPECT_EQ(ids(road(In(57, {0, 0, 0, 0}), log)), (std::vector<std::uint16_t> {55}));
        Bytes ready(25, 0);
        EXPECT_EQ(ids(road(In(58, ready), log)), (std::vector<std::uint16_t> {52})) << "not ready: no start";
        ready[0] = 1;
        EXPECT_EQ(ids(road(In(58, ready), log)), (std::vector<std::uint16_t> {52, 63})) << "both ready: the start";
        // The super tournament's forfeit is lost at once (212 kind 2, the
        // first stage); the special event says nothing.
        const std::vector<Answer> lost = road(In(80, {std::uint8_t(14), 1}), log);
        EXPECT_EQ(ids(lost), request == 175 ? std::vector<std::uint16_t> {212} : std::vector<std::uint16_t> {}) << request;
        if (request == 175)
            EXPECT_EQ(lost[0].message.payload, (Bytes {212, 0, 2, 0}));
        EXPECT_NE(lines.back().find("80: the forfeit, kind 14, 1"), std::string::npos);
        EXPECT_EQ(ids(road(In(54), log)), (std::vector<std::uint16_t> {44}));
        EXPECT_TRUE(road(In(57, {0, 0, 0, 0}), log).empty()) << "left: no longer the room's";
    }
    EXPECT_EQ(inner, 3);
}

TEST(TournamentRoad, TheSpecialRoomsUsersCarryTheirHistoryFlag)
{
    const std::vector<OutMessage> super = MakeTournamentRoom(false, 1001, u"나", 1335);
    const std::vector<OutMessage> special = MakeTournamentRoom(true, 1001, u"나", 1335);
    ASSERT_EQ(super.size(), 5u);
    ASSERT_EQ(special.size(), 5u);
    // The local user: the national team's record and the flag alone (no
    // history); the opponent: the flag, a count of one and the entry.
    RoomUser me;
    me.seat = 0;
    me.usn = 1001;
    me.csn = 5001;
    me.league = 'N';
    me.teamId = 1335;
    me.name = u"나";
    Bytes plain = MakeRoomUserAdd(me).payload;
    plain.push_back(0);
    EXPECT_EQ(special[1].payload, plain);
    // The super room's users play their own squads: team kind 0 (after the
    // id, the sub-code, the seat and two serials) and a team record.
    for (int user : {1, 2}) {
        const Bytes& q = super[static_cast<std::size_t>(user)].payload;
        ASSERT_GT(q.size(), 16u);
        EXPECT_EQ(Bytes(q.begin() + 12, q.begin() + 16), (Bytes {0, 0, 0, 0})) << user;
        EXPECT_GT(q.size(), plain.size() + 14 * 4) << user << ": no players";
    }
    // The entry ends with its team (1341), two values and a byte.
    const Bytes& p = special[2].payload;
    ASSERT_GT(p.size(), 13u);
    EXPECT_EQ(Bytes(p.end() - 13, p.end()), (Bytes {0x3D, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

// An account's case: the event list (151) goes once, ahead of the first
// lobby entry's (296) own answers, naming the running events in order; the
// waiting result (351/2) once, after the first state (351/0) only.
TEST(TournamentRoad, AnAccountsCaseAddsTheRunningEventsAndAWaitingResultOnce)
{
    Responder road = WithTournamentRoad(
        [&](const InMessage& m, const auto&) {
            return m.id == 296 ? std::vector<Answer> {{OutMessage::Make(75, Bytes {})}} : std::vector<Answer> {};
        },
        0, u"", TournamentCase {{10, 17}, 1});
    const auto log = [](const std::string&) {};
    std::vector<Answer> first = road(In(296), log);
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(IdOf(first[0].message), 151);
    EXPECT_EQ(IdOf(first[1].message), 75) << "the lobby's own answer follows";
    const Bytes list(first[0].message.payload.begin() + 2, first[0].message.payload.end());
    Reader r(list);
    std::uint32_t n = 0;
    std::uint8_t kind = 0, flag = 0;
    ASSERT_TRUE(r.U32(n));
    EXPECT_EQ(n, 2u);
    std::vector<int> kinds;
    for (std::uint32_t i = 0; i < n; ++i) {
        std::u16string title, text;
        std::uint32_t a = 0, b = 0;
        ASSERT_TRUE(r.U8(kind) && r.U8(flag) && r.Str(title) && r.Str(text) && r.U32(a) && r.U32(b));
        kinds.push_back(kind);
    }
    EXPECT_TRUE(r.AtEnd());
    EXPECT_EQ(kinds, (std::vector<int> {10, 17}));
    EXPECT_EQ(road(In(296), log).size(), 1u) << "once";

    std::vector<Answer> state = road(In(298, {0}), log);
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(IdOf(state[1].message), 351);
    EXPECT_EQ(Bytes(state[1].message.payload.begin() + 2, state[1].message.payload.end()), (Bytes {2, 1}));
    EXPECT_EQ(road(In(298, {0}), log).size(), 1u) << "once";

    // Without a case nothing is added.
    Responder plain = WithTournamentRoad(nullptr);
    EXPECT_TRUE(plain(In(296), log).empty());
    EXPECT_EQ(plain(In(298, {0}), log).size(), 1u);
}

}  // namespace
}  // namespace ob2test
