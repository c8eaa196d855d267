// The co-op room road: the room made from the play-mode menu, its settings,
// kick and seat requests with their refusals, the team search's partner,
// the start into the match waiting room and the way back.
#include "tools/testserver/coop/cooproad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/rooms/computerroom.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

using namespace ob2test;

constexpr std::uint32_t kLocal = 1001;

std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes Fields(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }
std::vector<std::uint16_t> Ids(const std::vector<Answer>& out)
{
    std::vector<std::uint16_t> ids;
    for (const Answer& a : out)
        ids.push_back(Id(a));
    return ids;
}

class CoopRoad : public ::testing::Test {
protected:
    void SetUp() override { respond = WithCoopRoad(nullptr, kLocal, u"박감독"); }
    std::vector<Answer> Send(std::uint16_t id, const Writer& w)
    {
        InMessage m;
        m.id = id;
        m.fields = w.bytes();
        return respond(m, [this](const std::string& l) { logs.push_back(l); });
    }
    std::vector<Answer> MakeRoom(std::uint8_t kind = 6)
    {
        Writer w;
        w.Str(u"협동플레이").Str(u"").U8(0).U8(7).U8(4).U8(0).U32(0x0100007F).U8(0).U16(0).U8(kind);
        return Send(52, w);
    }
    std::vector<Answer> Ready()
    {
        Writer w;
        w.U8(1).U32(5001).U32(0).U32(0).U32(1).U8(0).U32(0).U8(0).U16(0);
        return Send(58, w);
    }
    Responder respond;
    std::vector<std::string> logs;
};

} // namespace

TEST_F(CoopRoad, OnlyACoopRoomIsMadeHere)
{
    EXPECT_TRUE(MakeRoom(0).empty()) << "another kind goes to the roads behind";
    const std::vector<Answer> out = MakeRoom();
    EXPECT_EQ(Ids(out), (std::vector<std::uint16_t> {46, 49, 48, 48, 52, 52, 57, 39}));
    // The join answer names the co-op kind (7) after its eight options.
    EXPECT_EQ(Fields(out[0])[13], 7);
}

TEST_F(CoopRoad, SettingsAreTheMastersAndNeverBelowTheUsers)
{
    MakeRoom();
    Writer three;
    three.U8(3).U8(6);
    EXPECT_EQ(Ids(Send(63, three)), (std::vector<std::uint16_t> {57, 49}));
    for (auto [size, region] : {std::pair {1, 2}, {5, 2}, {3, 8}}) {
        Writer w;
        w.U8(static_cast<std::uint8_t>(size)).U8(static_cast<std::uint8_t>(region));
        EXPECT_EQ(Ids(Send(63, w)), (std::vector<std::uint16_t> {39})) << size << " " << region;
    }
    Writer shortBody;
    shortBody.U8(3);
    EXPECT_EQ(Ids(Send(63, shortBody)), (std::vector<std::uint16_t> {39}));
}

TEST_F(CoopRoad, KickAndSeatMoves)
{
    MakeRoom();
    Writer master;
    master.U32(0);
    EXPECT_EQ(Ids(Send(121, master)), (std::vector<std::uint16_t> {39})) << "the master's own seat";
    Writer move;
    move.U8(0).U8(3);
    EXPECT_EQ(Ids(Send(61, move)), (std::vector<std::uint16_t> {47}));
    Writer partner;
    partner.U32(1);
    const std::vector<Answer> out = Send(121, partner);
    ASSERT_EQ(Ids(out), (std::vector<std::uint16_t> {48}));
    EXPECT_EQ(Fields(out[0]), (Bytes {2, 0x01, 0xFA, 0, 0, 2})) << "48 kind 2, user 64001, reason 2";
    EXPECT_EQ(Ids(Send(121, partner)), (std::vector<std::uint16_t> {39})) << "nobody is left there";
}

TEST_F(CoopRoad, TheSearchSeatsAPartnerAndTheStartGoesToTheMatchAndBack)
{
    MakeRoom();
    Writer three;
    three.U8(3).U8(2);
    Send(63, three);
    // Two of three seats: the start is only a state.
    EXPECT_EQ(Ids(Ready()), (std::vector<std::uint16_t> {52}));
    Writer search;
    search.U8(5).U8(0).U32(2).U8(3).U8(6).U8(1).U32(0).U32(0).U32(0).U32(2).U32(0x0100007F);
    // The first search finds nobody until it is cancelled; the next one
    // seats the second partner.
    EXPECT_TRUE(Ids(Send(78, search)).empty());
    Writer cancel;
    cancel.U8(5).U8(1).U32(1);
    EXPECT_TRUE(Ids(Send(78, cancel)).empty());
    EXPECT_EQ(Ids(Send(78, search)), (std::vector<std::uint16_t> {48, 52, 52, 46}));
    const std::vector<Answer> start = Ready();
    ASSERT_GE(start.size(), 2u);
    EXPECT_EQ(Id(start[1]), 54);
    EXPECT_EQ(Fields(start[1]), (Bytes {0, 3}));
    // The match waiting room's leave ends the run: 57 with end code 3, then
    // 54 {0, 1} and the room again.
    const std::vector<Answer> back = Send(54, Writer());
    ASSERT_GE(back.size(), 3u);
    EXPECT_EQ(Id(back[0]), 57);
    EXPECT_EQ(Fields(back[0])[2], kCoopEndTooFew);
    EXPECT_EQ(Id(back[1]), 54);
    EXPECT_EQ(Fields(back[1]), (Bytes {0, 1}));
    EXPECT_EQ(Ids(Send(54, Writer())), (std::vector<std::uint16_t> {44}));
}

TEST(CoopRoadReaders, ShortAndLongBodiesAreRefused)
{
    Writer text;
    text.Str(u"안녕");
    EXPECT_EQ(ReadCoopText(text.bytes()), std::u16string(u"안녕"));
    Bytes longer = text.bytes();
    longer.push_back(0);
    EXPECT_FALSE(ReadCoopText(longer));
    EXPECT_FALSE(ReadCoopText(Bytes(text.bytes().begin(), text.bytes().end() - 1)));
    EXPECT_FALSE(ReadCoopStateRequest(Bytes(24, 0)));
    EXPECT_TRUE(ReadCoopStateRequest(Bytes(25, 0)));
}

TEST_F(CoopRoad, TheMatchWaitingRoomsReadyLeadsToTeamManagementAndTheStartWhosePeerFailureCallsTheMatchOff)
{
    MakeRoom();
    // Outside team management the upload, the sides' word and the peer
    // failure are the roads' behind.
    for (std::uint16_t id : {65, 66, 72})
        EXPECT_TRUE(Send(id, Writer().U8(1)).empty()) << id;
    // Both seats of the two-user room ready: the match waiting room.
    const std::vector<Answer> start = Ready();
    ASSERT_GE(start.size(), 2u);
    ASSERT_EQ(Id(start[1]), 54);
    // Ready in the match waiting room, with the partner ready: 52, then 63
    // to team management.
    const std::vector<Answer> team = Ready();
    EXPECT_EQ(Ids(team), (std::vector<std::uint16_t> {52, 63}));
    // Team management's ready: 52 and the start preparation (65, empty).
    const std::vector<Answer> prepare = Ready();
    ASSERT_EQ(Ids(prepare), (std::vector<std::uint16_t> {52, 65}));
    EXPECT_TRUE(Fields(prepare[1]).empty());
    // The upload brings the co-op side's data: the local user's team.
    const std::vector<Answer> side = Send(65, Writer().U8(1).U8(2));
    ASSERT_EQ(Ids(side), (std::vector<std::uint16_t> {66}));
    const Bytes sideFields = Fields(side[0]);
    Reader r(sideFields);
    std::uint32_t usn = 0;
    ASSERT_TRUE(r.U32(usn));
    EXPECT_EQ(usn, kLocal);
    // A malformed word of the sides is not the start; {1} is: 160 without
    // peer data (its last byte 1).
    EXPECT_TRUE(Send(66, Writer().U8(2)).empty());
    const std::vector<Answer> go = Send(66, Writer().U8(1));
    ASSERT_EQ(Ids(go), (std::vector<std::uint16_t> {160}));
    EXPECT_EQ(Fields(go[0]).back(), 1);
    // The client cannot reach the partners' engines (72): the match is
    // called off (an empty 54); a 72 outside the start is another road's.
    const std::vector<Answer> off = Send(72, Writer());
    ASSERT_EQ(Ids(off), (std::vector<std::uint16_t> {54}));
    EXPECT_TRUE(Fields(off[0]).empty());
    EXPECT_TRUE(Send(72, Writer()).empty());
    // Back in the match waiting room: ready leads on again.
    EXPECT_EQ(Ids(Ready()), (std::vector<std::uint16_t> {52, 63}));
    // The match waiting room's leave still ends the run as before.
    const std::vector<Answer> back = Send(54, Writer());
    ASSERT_GE(back.size(), 2u);
    EXPECT_EQ(Id(back[0]), 57);
    EXPECT_EQ(Fields(back[1]), (Bytes {0, 1}));
}

namespace {

// Where each answer goes: {id, connection}, in order.
std::vector<std::pair<std::uint16_t, int>> Routes(const std::vector<Answer>& out)
{
    std::vector<std::pair<std::uint16_t, int>> r;
    for (const Answer& a : out)
        r.emplace_back(Id(a), a.to);
    return r;
}

} // namespace

// The partner's seat is a client's: the room is made with the host alone,
// the second account's co-op entry joins it, the room's messages go to both
// connections, team management waits for both, and the start hands both
// clients both users' set-ups (71, from their 77) before 67 and 160.
TEST_F(CoopRoad, ThePartnersClientJoinsAndBothGetTheSetUpsAndTheStart)
{
    auto desk = std::make_shared<InvitationDesk>(std::vector<DeskUser> {{1001, 1001, 20, u"박감독"}, {2002, 2002, 20, u"이감독"}});
    ASSERT_TRUE(desk->Bind(1, 1001) && desk->Bind(2, 2002));
    CoopRewardTable rewards;
    rewards[{2, 2}] = {{200, 400, 600, 800, 1000}, 3};
    respond = WithCoopRoad(nullptr, kLocal, u"박감독", desk, rewards);
    const auto from = [this](int connection, std::uint16_t id, const Writer& w) {
        InMessage m;
        m.id = id;
        m.fields = w.bytes();
        m.connection = connection;
        return respond(m, [this](const std::string& l) { logs.push_back(l); });
    };
    Writer make;
    make.Str(u"협동플레이").Str(u"").U8(0).U8(7).U8(4).U8(0).U32(0x0100007F).U8(0).U16(0).U8(6);
    Writer ready;
    ready.U8(1).U32(5001).U32(0).U32(0).U32(1).U8(0).U32(0).U8(0).U16(0);
    // The host alone: one seat in 48 and 52.
    EXPECT_EQ(Ids(from(1, 52, make)), (std::vector<std::uint16_t> {46, 49, 48, 52, 57, 39}));
    // The partner's entry: the host sees him come (48, 52), he gets the room.
    using R = std::vector<std::pair<std::uint16_t, int>>;
    EXPECT_EQ(Routes(from(2, 52, make)), (R {{48, 1}, {52, 1}, {46, 0}, {49, 0}, {48, 0}, {48, 0}, {52, 0}, {52, 0}, {57, 0}}));
    // His ready goes to both.
    EXPECT_EQ(Routes(from(2, 58, ready)), (R {{52, 1}, {52, 2}}));
    // The host's start: the way to the match waiting room to both.
    const std::vector<Answer> start = from(1, 58, ready);
    ASSERT_GE(start.size(), 4u);
    EXPECT_EQ(Routes({start[2], start[3]}), (R {{54, 1}, {54, 2}}));
    // The master ready again (the partner's ready holds): team management.
    EXPECT_EQ(Routes(from(1, 58, ready)), (R {{52, 1}, {52, 2}, {63, 1}, {63, 2}}));
    // Team management waits for both clients' ready.
    EXPECT_EQ(Routes(from(1, 58, ready)), (R {{52, 1}, {52, 2}}));
    EXPECT_EQ(Routes(from(2, 58, ready)), (R {{52, 1}, {52, 2}, {65, 1}, {65, 2}}));
    for (int c : {1, 2}) {
        Writer net;
        net.U32(0x0100007F).U32(40000 + c).U8(2).U32(0).U8(0);
        EXPECT_TRUE(from(c, 77, net).empty()) << "the inner roads see 77 too";
    }
    // The master's upload is the side's data, to both.
    EXPECT_EQ(Routes(from(1, 65, Writer().U8(1))), (R {{66, 1}, {66, 2}}));
    // 66 {1} of both: each client gets both set-ups, 67 and 160 with both.
    EXPECT_TRUE(from(1, 66, Writer().U8(1)).empty());
    const std::vector<Answer> go = from(2, 66, Writer().U8(1));
    EXPECT_EQ(Routes(go), (R {{71, 1}, {71, 2}, {71, 1}, {71, 2}, {67, 1}, {67, 2}, {160, 1}, {160, 2}}));
    for (int k : {0, 2}) {
        const Bytes setUp = Fields(go[static_cast<std::size_t>(k)]);
        Reader r(setUp);
        std::uint32_t usn = 0, address = 0, port = 0;
        ASSERT_TRUE(r.U32(usn) && r.U32(address) && r.U32(port));
        EXPECT_EQ(usn, k == 0 ? 1001u : 2002u);
        EXPECT_EQ(address, 0x0100007Fu);
        EXPECT_EQ(port, k == 0 ? 40001u : 40002u);
    }
    // 160's peer data: both users, in seat order.
    const Bytes start160 = Fields(go[6]);
    ASSERT_EQ(start160.size(), 4u + 4 + 3 + 4 + 8);
    EXPECT_EQ(Bytes(start160.end() - 8, start160.end()), (Bytes {0xE9, 0x03, 0, 0, 0xD2, 0x07, 0, 0}));
    // The reward dialog's spins: the master's the run's fourth amount, the
    // partner's one of none the dialog animates; 64 with a body is
    // another road's.
    for (auto [c, want] : {std::pair {1, 800u}, {2, 1200u}}) {
        const std::vector<Answer> spin = from(c, 64, Writer());
        ASSERT_EQ(Routes(spin), (R {{58, 0}})) << c;
        const Bytes reward = Fields(spin[0]);
        Reader r(reward);
        std::uint8_t zero = 1;
        std::uint32_t amount = 0;
        ASSERT_TRUE(r.U8(zero) && r.U32(amount) && r.AtEnd());
        EXPECT_EQ(amount, want) << c;
    }
    EXPECT_TRUE(from(1, 64, Writer().U8(1)).empty());
}

// The run's schedule after its last match: the earlier matches won, the
// played one last by its score for the users' side (either side of the
// record), won on goals or, level, on the shoot-out; the users listed.
TEST(CoopRunResult, TheLastMatchIsTheRecordsScoreForTheUsersSide)
{
    struct Case {
        std::int32_t teams[2], goals[2], shootOut[2];
        std::uint32_t own, theirs;
        std::uint8_t result;
    };
    for (Case c : {Case {{20, 21}, {2, 1}, {0, 0}, 2, 1, 0}, Case {{21, 20}, {2, 1}, {0, 0}, 1, 2, 1},
                   Case {{20, 21}, {1, 1}, {5, 4}, 1, 1, 0}, Case {{20, 21}, {1, 1}, {3, 4}, 1, 1, 1},
                   Case {{21, 20}, {0, 0}, {4, 5}, 0, 0, 0}}) {
        MatchRecordSummary played;
        for (int i = 0; i < 2; ++i) {
            played.teams[i] = c.teams[i];
            played.goals[i] = c.goals[i];
            played.shootOut[i] = c.shootOut[i];
        }
        const OutMessage m = MakeCoopRunResult(2, 3, played, kCoopAreaTeam, {1001, 2002});
        const Bytes body(m.payload.begin() + 2, m.payload.end());
        Reader r(body);
        std::uint8_t region = 0, current = 0, state = 0, count = 0;
        ASSERT_TRUE(r.U8(region) && r.U8(current) && r.U8(state) && r.U8(count));
        EXPECT_EQ(region, 2);
        EXPECT_EQ(current, 3) << "past the schedule: the run is over";
        EXPECT_EQ(state, 2) << "no countdown on the result screen";
        ASSERT_EQ(count, 3);
        for (int k = 0; k < 3; ++k) {
            std::uint32_t team = 0, ownA = 0, theirA = 0, ownB = 0, theirB = 0;
            std::uint8_t result = 0;
            ASSERT_TRUE(r.U32(team) && r.U32(ownA) && r.U32(theirA) && r.U32(ownB) && r.U32(theirB) && r.U8(result));
            if (k < 2) {
                EXPECT_EQ(result, 0) << "an earlier match, won";
                continue;
            }
            EXPECT_EQ(team, kCoopAreaTeam);
            EXPECT_EQ(ownA + ownB, c.own);
            EXPECT_EQ(theirA + theirB, c.theirs);
            EXPECT_EQ(result, c.result) << c.goals[0] << ":" << c.goals[1];
        }
        std::uint8_t listed = 0;
        std::uint32_t a = 0, b = 0;
        ASSERT_TRUE(r.U8(listed) && r.U32(a) && r.U32(b));
        EXPECT_EQ(listed, 2);
        EXPECT_EQ(a, 1001u);
        EXPECT_EQ(b, 2002u);
        EXPECT_TRUE(r.AtEnd());
    }
}

// The sample instance games' amounts as the server reads them, and the
// spin's rewards against the dialog's rule: the master's is amount 3 (its
// second animation), a partner's none of amounts 2 to 4, in every run.
TEST(CoopRewardTable, TheSampleGamesAmountsAndTheSpinsRewards)
{
    const char* top = std::getenv("OB2_SOURCE_DIR");
    ASSERT_NE(top, nullptr);
    std::ifstream in(std::string(top) + "/data/sample/db/CoopInstanceGame.db", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    auto table = ReadCoopRewardTable(text.str());
    ASSERT_TRUE(table);
    ASSERT_EQ(table->size(), 32u);
    EXPECT_EQ(table->at({2, 2}).amounts, (std::array<std::uint32_t, 5> {200, 400, 600, 800, 1000}));
    EXPECT_EQ(table->at({2, 2}).matches, 3u);
    EXPECT_EQ(table->at({6, 3}).amounts, (std::array<std::uint32_t, 5> {300, 600, 900, 1200, 1500}));
    EXPECT_EQ(table->at({6, 3}).matches, 4u);
    for (const auto& [run, row] : *table) {
        const std::array<std::uint32_t, 5>& amounts = row.amounts;
        EXPECT_EQ(CoopSpinAmount(amounts, true), amounts[3]);
        const std::uint32_t partner = CoopSpinAmount(amounts, false);
        EXPECT_TRUE(partner != amounts[2] && partner != amounts[3] && partner != amounts[4]) << run.first;
    }
    EXPECT_FALSE(ReadCoopRewardTable("2|1|3"));
    EXPECT_FALSE(ReadCoopRewardTable(std::string("2|1|3|2|0|0|0|0|1|2|3|4|5|0|0|0|0|0|200|400|600|x|1000")));
}
