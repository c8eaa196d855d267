// The co-op room road: the room made from the play-mode menu, its settings,
// kick and seat requests with their refusals, the team search's partner,
// the start into the match waiting room and the way back.
#include "tools/testserver/cooproad.h"

#include "tools/testserver/fieldreader.h"

#include <gtest/gtest.h>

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
    Reader r(Fields(side[0]));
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
