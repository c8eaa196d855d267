// The server's side of the waiting room: its readers refuse short and
// overlong bodies, and its road seats the user only after the second guide
// opening and the room request with the room's key.
#include "tools/testserver/rooms/roomroad.h"

#include <algorithm>

#include "engine/bridge/net/matchperf.h"
#include "engine/interface/parmatch.h"
#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/rooms/resultroad.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>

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

// The room record (49): its number, title, host and game type; false when
// the body does not read that far.
struct RoomRecord {
    std::uint32_t number = 0, host = 0;
    std::u16string title;
    std::uint8_t gameType = 9;
    std::uint8_t worldTour = 9;
};
bool ReadRoomRecord(const OutMessage& m, RoomRecord& out)
{
    const Bytes body(m.payload.begin() + 2, m.payload.end());
    Reader r(body);
    std::uint32_t v = 0;
    std::uint8_t b = 0;
    std::uint16_t w = 0;
    std::u16string second;
    if (!(r.U32(out.number) && r.U8(b) && r.U8(b) && r.U8(b) && r.U8(b) && r.Str(out.title) && r.Str(second) &&
          r.U32(out.host)))
        return false;
    // Ball, stadium, weather, difficulty; no seat badge; the six mode
    // flags, no club league matching, no expedition region.
    if (!(r.U32(v) && r.U32(v) && r.U8(b) && r.U32(v) && r.U16(w) && r.U8(b) && r.U8(b)))
        return false;
    for (int i = 0; i < 7; ++i) {
        if (!r.U8(b))
            return false;
        if (i == 1)
            out.worldTour = b;
    }
    return r.U32(v) && r.U8(out.gameType);
}

TEST(RoomRoad, ReadyAndLocalNetworkRequestsAreReadExactly)
{
    Writer w;
    w.U8(1).U32(20).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
    auto q = ReadReadyRequest(w.bytes());
    ASSERT_TRUE(q);
    EXPECT_EQ(q->ready, 1);
    EXPECT_EQ(q->league, 78u);
    EXPECT_EQ(q->teamId, 20u);
    Bytes shorter(w.bytes().begin(), w.bytes().end() - 1), longer = w.bytes();
    longer.push_back(0);
    EXPECT_FALSE(ReadReadyRequest(shorter));
    EXPECT_FALSE(ReadReadyRequest(longer));
    Writer n;
    n.U32(0x0100007F).U32(6112).U8(2).U32(0).U8(0);
    ASSERT_TRUE(ReadLocalNetInfo(n.bytes()));
    EXPECT_EQ(ReadLocalNetInfo(n.bytes())->port, 6112u);
    EXPECT_FALSE(ReadLocalNetInfo(Bytes(n.bytes().begin(), n.bytes().end() - 1)));
}

TEST(RoomRoad, SeatsTheUserOnlyAfterTheSecondGuideOpeningAndTheRoomRequest)
{
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
    EXPECT_TRUE(road(In(14), log).empty());
    auto found = road(In(14), log);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(IdOf(found[0].message), 73);
    Writer join;
    join.U32(kSampleRoomKey).U8(1).U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U16(0).Str(u"").U8(0).U32(8).U32(0).U32(0);
    // Another room's key is not this room.
    Writer other = join;
    other.bytes()[0] ^= 1;
    EXPECT_TRUE(road(In(53, other.bytes()), log).empty());
    auto room = road(In(53, join.bytes()), log);
    std::vector<std::uint16_t> ids;
    for (auto& a : room)
        ids.push_back(IdOf(a.message));
    // The host's side team record (56) follows the users and the host's state.
    EXPECT_EQ(ids, (std::vector<std::uint16_t> {46, 49, 48, 48, 52, 56}));
    Writer ready;
    ready.U8(1).U32(1001).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
    // The ready state, then (everyone ready) the move to team management
    // with its flag set; the body as it came is logged for the decoding
    // check.
    auto state = road(In(58, ready.bytes()), log);
    ASSERT_EQ(state.size(), 2u);
    EXPECT_EQ(IdOf(state[0].message), 52);
    EXPECT_EQ(IdOf(state[1].message), 63);
    EXPECT_EQ(state[1].message.payload.at(2), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[room] body 58: 01e90300004e00000014000000010000000000000000000000"), lines.end());
    auto left = road(In(54), log);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(IdOf(left[0].message), 44);
    // Out of the room, a second leave gets no answer.
    EXPECT_TRUE(road(In(54), log).empty());
    EXPECT_TRUE(road(In(58, {1}), log).empty());
    EXPECT_EQ(lines.back(), "[room] message 58: malformed");
}

// The takers (68/4) of a stand-alone screen are not the room's: outside
// team management the road neither answers nor logs them; in team
// management it answers them with 64/4 for the room.
TEST(RoomRoad, TakesTheTakersOnlyInTeamManagement)
{
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
    Writer takers;
    takers.U8(0).U8(1).U8(4).U32(1030).U32(1033).U32(1034).U32(1032).U32(1031).U32(1030).U32(0).U32(0);
    EXPECT_TRUE(road(In(68, takers.bytes()), log).empty());
    EXPECT_TRUE(lines.empty()) << lines.front();
    road(In(14), log);
    road(In(14), log);
    Writer join;
    join.U32(kSampleRoomKey).U8(1).U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U16(0).Str(u"").U8(0).U32(8).U32(0).U32(0);
    road(In(53, join.bytes()), log);
    Writer ready;
    ready.U8(1).U32(1001).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
    ASSERT_EQ(road(In(58, ready.bytes()), log).size(), 2u);
    takers.bytes()[1] = 0;
    const auto reply = road(In(68, takers.bytes()), log);
    ASSERT_EQ(reply.size(), 1u);
    EXPECT_EQ(IdOf(reply[0].message), 64);
    EXPECT_EQ(reply[0].message.payload.at(2), 4);
    EXPECT_EQ(lines.back(), "[room] message 68/4: captain 1030, penalty 1031, 1 markers, 0 marking; 64/4 to the room");
}

// A room made against the computer (52): a club league tour room (kind 6)
// plays the tour's game type (5) in its room record (49), any other kind
// game type 0.
TEST(RoomRoad, ATourRoomMadePlaysTheToursGameType)
{
    for (std::uint8_t kind : {std::uint8_t {6}, std::uint8_t {0}}) {
        SCOPED_TRACE(int(kind));
        std::vector<std::string> lines;
        auto log = [&](const std::string& s) { lines.push_back(s); };
        Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
        Writer make;
        make.Str(u"투어방").Str(u"").U8(1).U8(kind).U8(0).U8(0).U32(0x0100007F).U8(0).U16(0).U8(9);
        std::vector<Answer> made = road(In(52, make.bytes()), log);
        ASSERT_GE(made.size(), 2u);
        ASSERT_EQ(IdOf(made[1].message), 49);
        RoomRecord rec;
        ASSERT_TRUE(ReadRoomRecord(made[1].message, rec));
        EXPECT_EQ(rec.title, u"투어방");
        EXPECT_EQ(rec.host, 1001u);
        EXPECT_EQ(rec.gameType, kind == 6 ? 5 : 0) << "the club league tour match kind";
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[room] a club league tour room (kind 6): game type 5"),
                  kind == 6 ? 1 : 0);
    }
}

// A club league tour room joined by its number (53 with room key 0): an
// open room, or one whose password is given, seats the user with its host
// for the tour's game type (5) under its own number and title; a wrong
// password, a room whose match is on or an unknown number seats nobody.
TEST(RoomRoad, ATourRoomJoinedByItsNumberPlaysTheToursGameType)
{
    struct Case {
        std::uint16_t number;
        std::u16string password, title;
    };
    for (const Case& c : {Case {7801, u"auto", u"투어 2인 대기방"}, Case {7802, u"7802", u"비밀 3인방"},
                          Case {7802, u"7803", u""}, Case {7803, u"auto", u""}, Case {7805, u"", u""}}) {
        SCOPED_TRACE(c.number);
        std::vector<std::string> lines;
        auto log = [&](const std::string& s) { lines.push_back(s); };
        Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
        Writer join;
        join.U32(0).U8(0).U8(0).U8(0).U8(0).U8(77).U32(0x0100007F).U16(c.number).Str(c.password).U8(0).U32(8).U32(0).U32(
            0);
        std::vector<Answer> room = road(In(53, join.bytes()), log);
        if (c.title.empty()) {
            EXPECT_TRUE(room.empty());
            continue;
        }
        ASSERT_GE(room.size(), 2u);
        EXPECT_EQ(IdOf(room[0].message), 46);
        ASSERT_EQ(IdOf(room[1].message), 49);
        RoomRecord rec;
        ASSERT_TRUE(ReadRoomRecord(room[1].message, rec));
        EXPECT_EQ(rec.number, c.number);
        EXPECT_EQ(rec.title, c.title);
        EXPECT_EQ(rec.host, kSampleHostUser);
        EXPECT_EQ(rec.gameType, 5) << "the club league tour match kind";
    }
}

// The matches the after-match report (82) of a room tells count in the
// user's multi-play record, which his entry (48) in the next room he makes
// carries: a 2:0 a win (word 0), then a 1:1 a draw (word 1), a 0:1 a loss
// (word 2).
TEST(RoomRoad, ReportedMatchesCountInTheUsersMultiPlayRecord)
{
    std::vector<std::string> lines;
    auto log = [&](const std::string& s) { lines.push_back(s); };
    Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
    Writer make;
    make.Str(u"멀티방").Str(u"").U8(1).U8(0).U8(0).U8(0).U32(0x0100007F).U8(0).U16(0).U8(9);
    // The user's own entry in the room made: the first 48 of it.
    auto ownEntry = [&]() {
        for (const Answer& a : road(In(52, make.bytes()), log))
            if (IdOf(a.message) == 48)
                return a.message.payload;
        return Bytes {};
    };
    const Bytes before = ownEntry();
    ASSERT_FALSE(before.empty());
    // The world tour record (12 wins, 4 losses) and, after its selector, the
    // multi-play record's words.
    const Bytes tour = {12, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
    const auto at = std::search(before.begin(), before.end(), tour.begin(), tour.end());
    ASSERT_NE(at, before.end());
    const std::size_t multi = std::size_t(at - before.begin()) + 168 + 1;
    ASSERT_LT(multi + 16, before.size());
    EXPECT_EQ(before[multi - 1], 0) << "the multi-play record's selector";
    struct Played {
        std::int32_t goals[2];
        std::uint8_t words[4];
    } const played[] = {{{2, 0}, {1, 0, 0, 0}}, {{1, 1}, {1, 1, 0, 0}}, {{0, 1}, {1, 1, 1, 0}}};
    for (const Played& p : played) {
        auto record = std::make_unique<Tarn::CParMatch>();
        std::memset(record.get(), 0, sizeof *record);
        for (int side = 0; side < 2; ++side) {
            record->teams[side].dbId = 20 + side;
            record->teams[side].teamStats.numGoals = p.goals[side];
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.get());
        const Bytes raw(bytes, bytes + sizeof *record);
        Bytes z(compressBound(uLong(raw.size())));
        uLongf n = uLongf(z.size());
        ASSERT_EQ(compress2(z.data(), &n, raw.data(), uLong(raw.size()), 9), Z_OK);
        z.resize(n);
        Writer report;
        report.U8(1).U32(4).U32(9).U32(std::uint32_t(z.size()));
        Bytes fields = report.bytes();
        fields.insert(fields.end(), z.begin(), z.end());
        fields.insert(fields.end(), 8, 0);
        road(In(82, fields), log);
        road(In(54), log);
        const Bytes after = ownEntry();
        ASSERT_EQ(after.size(), before.size());
        for (int word = 0; word < 4; ++word)
            EXPECT_EQ(after[multi + 4 * word], p.words[word]) << p.goals[0] << ":" << p.goals[1] << " word " << word;
        // Nothing else of the entry moved.
        Bytes rest = after;
        std::copy(before.begin() + long(multi), before.begin() + long(multi) + 16, rest.begin() + long(multi));
        EXPECT_EQ(rest, before);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "[room] multi-play record: 1 won, 1 drawn, 1 lost"), lines.end());
}

// A start called off after the room's team management (66 {1}, answered by
// 54): in a mode's room (game type 2, 3) the user is seated in the room once
// more (49 of its game type, 48 for both users, 56), without the host's
// state (52); a plain room (0) only calls the start off.
TEST(RoomRoad, ACalledOffStartSeatsTheUserAgainInAModesRoom)
{
    for (std::uint8_t type : {std::uint8_t {2}, std::uint8_t {3}, std::uint8_t {0}}) {
        SCOPED_TRACE(int(type));
        std::vector<std::string> lines;
        auto log = [&](const std::string& s) { lines.push_back(s); };
        Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20, 0, {}, type);
        road(In(14), log);
        road(In(14), log);
        Writer join;
        join.U32(kSampleRoomKey).U8(1).U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U16(0).Str(u"").U8(0).U32(8).U32(0).U32(0);
        ASSERT_FALSE(road(In(53, join.bytes()), log).empty());
        Writer ready;
        ready.U8(1).U32(1001).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
        ASSERT_EQ(road(In(58, ready.bytes()), log).size(), 2u);
        road(In(58, ready.bytes()), log);
        road(In(65, Bytes(8, 0)), log);
        std::vector<Answer> called = road(In(66, Bytes {1}), log);
        std::vector<int> ids;
        for (const Answer& a : called) ids.push_back(IdOf(a.message));
        if (type == 0) {
            EXPECT_EQ(ids, (std::vector<int> {54}));
            continue;
        }
        EXPECT_EQ(ids, (std::vector<int> {54, 49, 48, 48, 56}));
        RoomRecord rec;
        ASSERT_TRUE(ReadRoomRecord(called[1].message, rec));
        EXPECT_EQ(rec.gameType, type);
    }
}

// The room made against the computer is a home-and-away room (46 of kind 5)
// only on the road turned on for it.
TEST(RoomRoad, AHomeAndAwayRoomIsMadeOnlyWhenTurnedOn)
{
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        if (on)
            setenv("OB2_SERVER_HOME_AWAY_ROOM", "1", 1);
        std::vector<std::string> lines;
        auto log = [&](const std::string& s) { lines.push_back(s); };
        Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
        unsetenv("OB2_SERVER_HOME_AWAY_ROOM");
        Writer make;
        make.Str(u"홈앤어웨이").Str(u"").U8(1).U8(0).U8(0).U8(0).U32(0x0100007F).U8(0).U16(0).U8(9);
        std::vector<Answer> made = road(In(52, make.bytes()), log);
        ASSERT_GE(made.size(), 2u);
        ASSERT_EQ(IdOf(made[0].message), 46);
        // u16 id, u8 1 (entered), u32 room, eight option bytes, the kind.
        ASSERT_GT(made[0].message.payload.size(), 15u);
        EXPECT_EQ(made[0].message.payload[15], on ? 5 : 0);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "[room] a home-and-away room (kind 5)"), on ? 1 : 0);
    }
}

// The room made against the computer is a World Tour room (49's world-tour
// byte) only on the road turned on for it, with a season (1) or pre-season
// (2) match; any other value is no World Tour room.
TEST(RoomRoad, AWorldTourRoomIsMadeOnlyWhenTurnedOn)
{
    for (auto [value, byte] : {std::pair {"1", 1}, std::pair {"2", 2}, std::pair {"3", 0}, std::pair {"", 0}}) {
        SCOPED_TRACE(value);
        setenv("OB2_SERVER_WORLD_TOUR_ROOM", value, 1);
        std::vector<std::string> lines;
        auto log = [&](const std::string& s) { lines.push_back(s); };
        Responder road = WithRoomRoad(nullptr, 1001, u"박감독", 20);
        unsetenv("OB2_SERVER_WORLD_TOUR_ROOM");
        Writer make;
        make.Str(u"월드투어").Str(u"").U8(1).U8(0).U8(0).U8(0).U32(0x0100007F).U8(0).U16(0).U8(9);
        std::vector<Answer> made = road(In(52, make.bytes()), log);
        ASSERT_GE(made.size(), 2u);
        RoomRecord rec;
        ASSERT_TRUE(ReadRoomRecord(made[1].message, rec));
        EXPECT_EQ(rec.worldTour, byte);
        EXPECT_EQ(rec.gameType, 0);
    }
}

// The tie's record (80): both legs of 20 bytes after the flag, the match
// just played the second leg at home; its winner over both legs, then by
// the second leg's shoot-out.
TEST(ResultRoad, HomeAndAwayTieAndItsWinner)
{
    const std::uint32_t kComputerKey = static_cast<std::uint32_t>(kComputerUser);
    struct Case {
        std::int32_t goals[2], shootOut[2];
        std::uint32_t winner;
    } cases[] = {
        {{2, 0}, {0, 0}, 1001},          // 2:1 over both legs
        {{0, 0}, {0, 0}, kComputerKey},  // the first leg's 1:0 holds
        {{1, 0}, {0, 0}, 0},             // level, no shoot-out
        {{1, 0}, {4, 3}, 1001},          // level, the shoot-out won
        {{1, 0}, {2, 3}, kComputerKey},  // level, the shoot-out lost
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.goals[0] * 10 + c.goals[1]);
        EvaluationRecord played;
        for (int side = 0; side < 2; ++side) {
            played.stats[side][4] = c.goals[side];
            played.stats[side][kShootOutStat] = c.shootOut[side];
        }
        const auto [leg1, leg2] = HomeAwayTie(played, 1001, kComputerKey);
        EXPECT_EQ(leg1.firstUser, kComputerKey);
        EXPECT_EQ(leg1.firstGoals, 1);
        EXPECT_EQ(leg1.secondGoals, 0);
        EXPECT_EQ(TwoLegWinner(leg1, leg2), c.winner);
        const OutMessage m = MakeTwoLegRecord(leg1, leg2);
        ASSERT_EQ(IdOf(m), 80);
        const Bytes body(m.payload.begin() + 2, m.payload.end());
        ASSERT_EQ(body.size(), 41u);
        Reader r(body);
        std::uint8_t flag = 0;
        std::uint32_t users[4] = {};
        std::uint16_t legs[2][4] = {};
        std::uint32_t tail = 1;
        ASSERT_TRUE(r.U8(flag));
        EXPECT_EQ(flag, 1);
        for (int l = 0; l < 2; ++l) {
            ASSERT_TRUE(r.U32(users[2 * l]) && r.U32(users[2 * l + 1]));
            for (auto& v : legs[l])
                ASSERT_TRUE(r.U16(v));
            ASSERT_TRUE(r.U32(tail));
            EXPECT_EQ(tail, 0u);
        }
        EXPECT_TRUE(r.AtEnd());
        EXPECT_EQ(users[2], 1001u);
        EXPECT_EQ(users[3], kComputerKey);
        EXPECT_EQ(legs[1][0], c.shootOut[0]);
        EXPECT_EQ(legs[1][1], c.shootOut[1]);
        EXPECT_EQ(legs[1][2], c.goals[0]);
        EXPECT_EQ(legs[1][3], c.goals[1]);
    }
}

}  // namespace
}  // namespace ob2test

// The after-match record's summary: sides, score, scorers, end hash and
// seed at their places in the record; a record of another size is none.
TEST(ComputerRoom, MatchRecordSummary)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    std::memset(record.get(), 0, sizeof *record);
    record->resultHash = 0xA1B2C3D4u;
    record->simEngineRandomSeed = 11;
    record->teams[0].dbId = 20;
    record->teams[1].dbId = 21;
    record->teams[0].numPlayers = 2;
    record->teams[1].numPlayers = 1;
    record->teams[0].teamStats.numGoals = 2;
    record->teams[0].players[1].dbId = 1033;
    record->teams[0].players[1].playerStats.numGoals = 2;
    record->teams[1].players[0].dbId = 1043;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.get());
    const ob2test::Bytes whole(bytes, bytes + sizeof *record);
    auto s = ob2test::ReadMatchRecordSummary(whole);
    ASSERT_TRUE(s);
    EXPECT_EQ(ob2test::MatchRecordLine(*s), "teams 20 and 21, score 2:0, scorers 0/1033x2, end hash a1b2c3d4, seed 11");
    // An own goal of the away side's player counts for the home side.
    record->teams[0].teamStats.numGoals = 3;
    record->teams[1].players[0].playerStats.numOwnGoals = 1;
    s = ob2test::ReadMatchRecordSummary(ob2test::Bytes(bytes, bytes + sizeof *record));
    ASSERT_TRUE(s);
    EXPECT_EQ(ob2test::MatchRecordLine(*s),
              "teams 20 and 21, score 3:0, scorers 0/1033x2 0/1043x1 own, end hash a1b2c3d4, seed 11");
    EXPECT_FALSE(ob2test::ReadMatchRecordSummary(ob2test::Bytes(whole.begin(), whole.end() - 1)));
    record->teams[1].numPlayers = 31;
    const ob2test::Bytes bad(bytes, bytes + sizeof *record);
    EXPECT_FALSE(ob2test::ReadMatchRecordSummary(bad));
}

// The evaluation the result screen's report is answered with: the
// reported score and team statistics, and every player of the starting elevens (and anyone
// else with minutes) rated 6.0, a point a goal, half an assist, a
// quarter a shot on goal, half a save, a tenth a tackle won and a
// fiftieth a pass completed, at most 10; the user's side first; each at
// the record's formation position.
TEST(ComputerRoom, EvaluationOfTheReportedMatch)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    std::memset(record.get(), 0, sizeof *record);
    for (int side = 0; side < 2; ++side) {
        record->teams[side].dbId = 20 + side;
        record->teams[side].numPlayers = 12;
        for (int k = 0; k < 12; ++k) {
            record->teams[side].players[k].dbId = 1000 + 100 * side + k;
            record->teams[side].players[k].mDbPosition = k < 11 ? 3 * k : 32;
        }
    }
    record->teams[0].teamStats.numGoals = 5;
    record->teams[1].teamStats.numGoals = 1;
    record->teams[0].teamStats.numShotAttempts = 14;
    record->teams[1].teamStats.numShotsOnGoal = 3;
    record->teams[0].teamStats.possessionPercentage = 58;
    record->teams[1].teamStats.rightposstime = 410;
    auto& scorer = record->teams[0].players[2].playerStats;
    scorer.numGoals = 1;
    scorer.numAssists = 1;
    scorer.numShotsOnGoal = 2;
    record->teams[0].players[3].playerStats.numGoals = 4;
    record->teams[0].players[3].playerStats.numShotsOnGoal = 9;
    // Side 1's keeper saved twice; its fifth man passed 30 times and won 3
    // tackles.
    record->teams[1].players[0].playerStats.numSaves = 2;
    record->teams[1].players[5].playerStats.numPasses = 30;
    record->teams[1].players[5].playerStats.numTackles = 3;
    // The twelfth of side 1 came on; side 0's stayed on the bench.
    record->teams[1].players[11].playerStats.numMinutesPlayed = 20;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.get());
    auto s = ob2test::ReadMatchRecordSummary(ob2test::Bytes(bytes, bytes + sizeof *record));
    ASSERT_TRUE(s);
    EXPECT_EQ(ob2test::TeamStatisticsLine(*s), "shots 14-0, on goal 0-3, territory 0/0/0-0/0/0");
    const ob2test::EvaluationRecord e = ob2test::EvaluationFromMatch(*s);
    EXPECT_EQ(e.teamIds[0], 20u);
    EXPECT_EQ(e.teamIds[1], 21u);
    EXPECT_EQ(e.goals, 6);
    // The team record's statistics are the engine's, in its order.
    EXPECT_EQ(e.stats[0][2], 14);
    EXPECT_EQ(e.stats[1][3], 3);
    EXPECT_EQ(e.stats[0][4], 5);
    EXPECT_EQ(e.stats[0][17], 58);
    EXPECT_EQ(e.stats[1][22], 410);
    ASSERT_EQ(e.mine.size(), 11u);
    ASSERT_EQ(e.theirs.size(), 12u);
    EXPECT_EQ(e.theirs[11].playerId, 1111u);
    // Each on the board at the record's position, the substitute's too.
    EXPECT_EQ(e.mine[4].position, 12);
    EXPECT_EQ(e.theirs[11].position, 32);
    EXPECT_FLOAT_EQ(e.mine[2].rating, 8.0f);
    EXPECT_FLOAT_EQ(e.mine[3].rating, 10.0f) << "capped";
    EXPECT_FLOAT_EQ(e.mine[0].rating, 6.0f);
    EXPECT_FLOAT_EQ(e.theirs[0].rating, 7.0f) << "two saves";
    EXPECT_NEAR(e.theirs[5].rating, 6.9f, 1e-5) << "30 passes, 3 tackles";
    // The averages (the previous one the same) and the one best player.
    EXPECT_FLOAT_EQ(e.averages[0], (6.0f * 9 + 8.0f + 10.0f) / 11);
    EXPECT_FLOAT_EQ(e.averages[1], e.averages[0]);
    EXPECT_NEAR(e.averages[2], (6.0f * 10 + 7.0f + 6.9f) / 12, 1e-5);
    int bests = 0;
    for (const auto* list : {&e.mine, &e.theirs})
        for (const auto& p : *list)
            bests += p.best ? 1 : 0;
    EXPECT_EQ(bests, 1);
    EXPECT_EQ(e.mine[3].best, 1u);
    const std::string line = ob2test::EvaluationLine(e);
    EXPECT_EQ(line.substr(0, 52), "score 5:1, ratings 0/1000=6.0 0/1001=6.0 0/1002=8.0 ");
    EXPECT_NE(line.find(" 0/1003=10.0 0/1004=6.0"), std::string::npos);
    EXPECT_NE(line.find(" 1/1111=6.0"), std::string::npos);
}

// The server's score (84) says of the user what the engine's record says:
// a level score is decided by the shoot-out's goals, which travel with it,
// and after a co-op match, whose side plays under the run's team rather
// than the manager's, the user's side comes second (the client takes the
// first team for the user's only when it is the manager's own).
namespace ob2test {
TEST(ComputerRoom, TheScoreOfTheReportedMatchIsTheUsersWithItsShootOut)
{
    struct Case {
        std::int32_t goals[2], shootOut[2];
        bool coop;
        std::uint32_t teamA;
        std::uint32_t goalsA, goalsB, shootOutA, shootOutB;
        std::uint8_t result;
        std::int32_t winBonus;
    } const cases[] = {
        {{0, 0}, {4, 1}, true, 21, 0, 0, 1, 4, 0, 20},
        {{0, 0}, {2, 3}, true, 21, 0, 0, 3, 2, 1, 0},
        {{0, 0}, {0, 0}, true, 21, 0, 0, 0, 0, 2, 0},
        {{2, 1}, {0, 0}, true, 21, 1, 2, 0, 0, 0, 20},
        {{1, 1}, {5, 4}, false, 111685, 1, 1, 5, 4, 0, 20},
        {{0, 3}, {0, 0}, false, 111685, 0, 3, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        auto record = std::make_unique<Tarn::CParMatch>();
        std::memset(record.get(), 0, sizeof *record);
        for (int side = 0; side < 2; ++side) {
            record->teams[side].dbId = side == 0 ? 111685 : 21;
            record->teams[side].teamStats.numGoals = c.goals[side];
            record->teams[side].teamStats.numPenaltyGoals = c.shootOut[side];
        }
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.get());
        auto s = ReadMatchRecordSummary(Bytes(bytes, bytes + sizeof *record));
        ASSERT_TRUE(s);
        const EvaluationRecord e = EvaluationFromMatch(*s);
        const std::vector<OutMessage> pushes = ResultPushes(e, c.coop, kRoomWorldTourReward);
        ASSERT_FALSE(pushes.empty());
        ASSERT_EQ(IdOf(pushes[0]), 84);
        const Bytes body(pushes[0].payload.begin() + 2, pushes[0].payload.end());
        Reader r(body);
        std::uint32_t v[6] = {};
        std::uint8_t result = 9;
        for (std::uint32_t& x : v)
            ASSERT_TRUE(r.U32(x));
        ASSERT_TRUE(r.U8(result) && r.AtEnd());
        const std::string what = "score " + std::to_string(c.goals[0]) + ":" + std::to_string(c.goals[1]) +
                                 " shoot-out " + std::to_string(c.shootOut[0]) + ":" + std::to_string(c.shootOut[1]) +
                                 (c.coop ? " co-op" : "");
        EXPECT_EQ(v[0], c.teamA) << what;
        EXPECT_EQ(v[1], c.teamA == 21 ? 111685u : 21u) << what;
        EXPECT_EQ(v[2], c.goalsA) << what;
        EXPECT_EQ(v[3], c.goalsB) << what;
        EXPECT_EQ(v[4], c.shootOutA) << what;
        EXPECT_EQ(v[5], c.shootOutB) << what;
        EXPECT_EQ(result, c.result) << what;
        EXPECT_EQ(SettlementOfMatch(e, 0).block[1], c.winBonus) << what;
        // The totals the result screen shows: base, star, streak with the
        // difficulty (and sponsor) of a plain match, with the fellowship
        // value in a room made in the multi-play lobby.
        EXPECT_EQ(SettlementOfMatch(e, 0).lp, 500 + 50 + 100 + 20) << what;
        EXPECT_EQ(SettlementOfMatch(e, 0, true).lp, 500 + 50 + 20 + 30) << what;
    }
}

}  // namespace ob2test

// The performance record an online match's engine writes is read from its
// fields; an untouched record has none.
TEST(ComputerRoom, MatchRecordPerformanceRecord)
{
    auto record = std::make_unique<Tarn::CParMatch>();
    std::memset(record.get(), 0, sizeof *record);
    auto* bytes = reinterpret_cast<std::uint8_t*>(record.get());
    auto s = ob2test::ReadMatchRecordSummary(ob2test::Bytes(bytes, bytes + sizeof *record));
    ASSERT_TRUE(s);
    EXPECT_EQ(ob2test::PerformanceLine(*s), "none");
    auto put32 = [bytes](std::size_t at, std::uint32_t v) { std::memcpy(bytes + at, &v, sizeof v); };
    bytes[MPPS::kPerfDirect] = 1;
    put32(MPPS::kPerfSetupMs, 1250);
    put32(MPPS::kPerfPauseMs, 40);
    put32(MPPS::kPerfLatencyMean, 20);
    put32(MPPS::kPerfLatencySd, 26);
    put32(MPPS::kPerfSpikes, 1);
    put32(MPPS::kPerfLossPerMille, 2);
    put32(MPPS::kPerfRatedMhz, 2445);
    const std::uint64_t frequency = 1000000000u;
    std::memcpy(bytes + MPPS::kPerfCounterFrequency, &frequency, sizeof frequency);
    s = ob2test::ReadMatchRecordSummary(ob2test::Bytes(bytes, bytes + sizeof *record));
    ASSERT_TRUE(s);
    EXPECT_EQ(ob2test::PerformanceLine(*s), "direct 1, set-up 1250 ms, pause 40 ms, latency mean 20 ms sd 26, spikes 1, "
                                            "loss 2 per mille, rated 2445 MHz, counter frequency 1000000000");
}

