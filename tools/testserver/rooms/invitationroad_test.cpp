// The invitation road between two connections: the invitation, the answer
// and the join each reach the other client, and what names nobody here,
// or a join with the wrong password, goes nowhere.
#include "tools/testserver/rooms/invitationroad.h"

#include "tools/testserver/core/fieldreader.h"
#include "tools/testserver/core/screenmessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ob2test;

constexpr int kHostConnection = 3, kGuestConnection = 4;
const DeskUser kHost {1001, 20, 20, u"박감독"};
const DeskUser kGuest {1002, 31, 21, u"최감독"};
const std::u16string kPassword = u"vtaqnxkLpuowjsy";

InMessage From(int connection, std::uint16_t id, const Writer& w)
{
    InMessage m;
    m.id = id;
    m.fields = w.bytes();
    m.connection = connection;
    return m;
}

Writer Relogin(std::uint32_t user)
{
    Writer w;
    w.U32(user).Str(u"argument").U32(0x1234);
    return w;
}

Writer Join(std::uint32_t room, const std::u16string& password)
{
    Writer w;
    w.U32(room).U8(0).U8(255).U8(0).U8(0).U8(77).U32(0x0100007F).U16(room & 0xFFFF).Str(password).U8(0).U32(8);
    w.U32(0x2222).U32(31);
    return w;
}

std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes Fields(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

class InvitationRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        desk = std::make_shared<InvitationDesk>(std::vector<DeskUser> {kHost, kGuest}, 40, kPassword);
        respond = WithInvitationRoad(nullptr, desk);
    }
    std::vector<Answer> Send(const InMessage& m) { return respond(m, [this](const std::string& l) { logs.push_back(l); }); }
    void LogInBoth()
    {
        Send(From(kHostConnection, 5, Relogin(kHost.usn)));
        Send(From(kGuestConnection, 5, Relogin(kGuest.usn)));
    }
    void MakeRoom()
    {
        Writer w;
        w.Str(u"같이 해요").Str(u"").U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U8(3).U16(0).U8(9);
        Send(From(kHostConnection, 52, w));
    }
    Writer Invite()
    {
        Writer w;
        w.U32(kGuest.usn).U32(kGuest.csn).Str(kGuest.name).U8(0);
        return w;
    }

    std::shared_ptr<InvitationDesk> desk;
    Responder respond;
    std::vector<std::string> logs;
};

TEST_F(InvitationRoad, InvitationAnswerAndJoinReachTheOtherClient)
{
    LogInBoth();
    MakeRoom();
    const auto room = desk->RoomOf(kHost.usn);
    ASSERT_TRUE(room.has_value());

    // The invitation goes to the guest's connection as 59, with the host as
    // the inviter and the host's room.
    std::vector<Answer> out = Send(From(kHostConnection, 33, Invite()));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, kGuestConnection);
    EXPECT_EQ(Id(out[0]), 59);
    const Bytes invitation = Fields(out[0]);
    Reader r(invitation);
    std::uint8_t kind = 9, roomKind = 9, setup = 9, flag = 9;
    std::uint32_t usn = 0, csn = 0, u1 = 1, u2 = 1, channel = 0, value = 0, number = 0;
    std::u16string name, text = u"x";
    ASSERT_TRUE(r.U8(kind) && r.U32(usn) && r.U32(csn) && r.Str(name) && r.U32(u1) && r.U32(u2) && r.Str(text) &&
                r.U32(channel) && r.U32(value) && r.U32(number) && r.U8(roomKind) && r.U8(setup) && r.U8(flag) &&
                r.AtEnd());
    EXPECT_EQ(kind, 0);
    EXPECT_EQ(usn, kHost.usn);
    EXPECT_EQ(csn, kHost.csn);
    EXPECT_EQ(name, kHost.name);
    EXPECT_EQ(channel, 40u);
    EXPECT_EQ(number, *room);
    EXPECT_EQ(value, *room & 0xFFFF);

    // The guest accepts: 60 {kind, accepted, ""} to the host.
    Writer accept;
    accept.U8(0).U32(kHost.usn).U32(kHost.csn).U8(1);
    out = Send(From(kGuestConnection, 34, accept));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, kHostConnection);
    EXPECT_EQ(Id(out[0]), 60);
    Writer told;
    told.U8(0).U8(1).Str(u"");
    EXPECT_EQ(Fields(out[0]), told.bytes());

    // The join seats the guest: 46, 49 and both users to him, the guest to
    // the host.
    out = Send(From(kGuestConnection, 53, Join(*room, kPassword)));
    std::vector<std::pair<int, std::uint16_t>> got;
    for (const Answer& a : out) got.push_back({a.to, Id(a)});
    EXPECT_EQ(got, (std::vector<std::pair<int, std::uint16_t>> {{0, 46}, {0, 49}, {0, 48}, {0, 48}, {kHostConnection, 48}}));
    EXPECT_EQ(Fields(out[3]), Fields(out[4]));
    for (const std::string& l : logs) EXPECT_EQ(l.find("vtaqnxkLpuowjsy"), std::string::npos) << l;
}

// A user seated in somebody's room invites into it too; whoever sits there
// already is refused (60 to the inviter) and not asked.
TEST_F(InvitationRoad, ARoomsGuestInvitesAndWhoIsInTheRoomAlreadyIsRefused)
{
    const DeskUser third {1003, 32, 22, u"정감독"};
    constexpr int kThirdConnection = 5;
    desk = std::make_shared<InvitationDesk>(std::vector<DeskUser> {kHost, kGuest, third}, 40, kPassword);
    respond = WithInvitationRoad(nullptr, desk);
    LogInBoth();
    Send(From(kThirdConnection, 5, Relogin(third.usn)));
    MakeRoom();
    Send(From(kGuestConnection, 53, Join(kDeskFirstRoom, kPassword)));

    Writer host;
    host.U32(kHost.usn).U32(kHost.csn).Str(kHost.name).U8(0);
    std::vector<Answer> out = Send(From(kGuestConnection, 33, host));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, 0) << "to the inviter";
    EXPECT_EQ(Id(out[0]), 60);
    Writer refused;
    refused.U8(0).U8(0).Str(u"이미 같은 방에 있는 유저입니다.");
    EXPECT_EQ(Fields(out[0]), refused.bytes());

    Writer other;
    other.U32(third.usn).U32(third.csn).Str(third.name).U8(0);
    out = Send(From(kGuestConnection, 33, other));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].to, kThirdConnection);
    EXPECT_EQ(Id(out[0]), 59);
    const Bytes invitation = Fields(out[0]);
    Reader r(invitation);
    std::uint8_t kind = 9;
    std::uint32_t usn = 0;
    ASSERT_TRUE(r.U8(kind) && r.U32(usn));
    EXPECT_EQ(usn, kGuest.usn) << "the guest invites";
}

TEST_F(InvitationRoad, NobodyToAskOrAWrongPasswordGoesNowhere)
{
    struct Case {
        const char* name;
        bool guestHere, roomMade;
        std::u16string password;
        std::size_t invitations, joinAnswers;
    } cases[] = {
        {"all there", true, true, kPassword, 1, 5},
        {"guest not connected", false, true, kPassword, 0, 0},
        {"no room made", true, false, kPassword, 0, 0},
        {"wrong password", true, true, u"vtaqnxkLpuowjsz", 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Send(From(kHostConnection, 5, Relogin(kHost.usn)));
        if (c.guestHere) Send(From(kGuestConnection, 5, Relogin(kGuest.usn)));
        if (c.roomMade) MakeRoom();
        EXPECT_EQ(Send(From(kHostConnection, 33, Invite())).size(), c.invitations);
        EXPECT_EQ(Send(From(kGuestConnection, 53, Join(kDeskFirstRoom, c.password))).size(), c.joinAnswers);
    }
}

TEST_F(InvitationRoad, AHostingDeskSeatsTheMakerAloneAndKeepsTheRoomFromTheInnerRoad)
{
    for (const bool hosting : {false, true}) {
        SCOPED_TRACE(hosting ? "hosting" : "not hosting");
        SetUp();
        int innerRooms = 0;
        respond = WithInvitationRoad(
            [&](const InMessage& m, const std::function<void(const std::string&)>&) {
                innerRooms += m.id == 52;
                return std::vector<Answer> {};
            },
            desk);
        desk->HostRooms(hosting);
        LogInBoth();
        Writer w;
        w.Str(u"같이 해요").Str(u"").U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U8(3).U16(0).U8(9);
        const std::vector<Answer> out = Send(From(kHostConnection, 52, w));
        std::vector<std::pair<int, std::uint16_t>> got;
        for (const Answer& a : out) got.push_back({a.to, Id(a)});
        using Sent = std::vector<std::pair<int, std::uint16_t>>;
        const Sent seated {{0, 46}, {0, 49}, {0, 48}};
        EXPECT_EQ(got, hosting ? seated : Sent {});
        EXPECT_EQ(innerRooms, hosting ? 0 : 1);
        // Either way the desk knows the room the invitations name.
        EXPECT_EQ(desk->RoomOf(kHost.usn), kDeskFirstRoom);
    }
    // The co-op room (kind 6) is the co-op road's, even on a hosting desk.
    SetUp();
    int innerRooms = 0;
    respond = WithInvitationRoad(
        [&](const InMessage& m, const std::function<void(const std::string&)>&) {
            innerRooms += m.id == 52;
            return std::vector<Answer> {};
        },
        desk);
    desk->HostRooms(true);
    LogInBoth();
    Writer coop;
    coop.Str(u"협동플레이").Str(u"").U8(0).U8(7).U8(4).U8(0).U32(0x0100007F).U8(0).U16(0).U8(6);
    EXPECT_TRUE(Send(From(kGuestConnection, 52, coop)).empty());
    EXPECT_EQ(innerRooms, 1);
    EXPECT_FALSE(desk->RoomOf(kGuest.usn));
    EXPECT_EQ(desk->UserOfConnection(kGuestConnection)->usn, kGuest.usn);
    EXPECT_EQ(desk->ConnectionOfUser(kGuest.usn), kGuestConnection);
}

TEST_F(InvitationRoad, TheHostsKickSendsTheSeatsUserBackAndTellsTheHost)
{
    LogInBoth();
    desk->HostRooms(true);
    MakeRoom();
    Send(From(kHostConnection, 33, Invite()));
    const std::vector<Answer> joined = Send(From(kGuestConnection, 53, Join(kDeskFirstRoom, kPassword)));
    ASSERT_EQ(joined.size(), 5u);
    // The guest sits in the second team's lead seat (the seat a kick names).
    const Bytes seatedFields = Fields(joined[4]);
    Reader seated(seatedFields);
    std::uint8_t kind = 0, seat = 0;
    ASSERT_TRUE(seated.U8(kind) && seated.U8(seat));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(seat, 5);

    auto kick = [](std::uint32_t seatCode) {
        Writer w;
        w.U32(seatCode);
        return w;
    };
    // The guest hosts nothing, and seat 0 (the host's own) or an empty seat
    // names nobody: nothing is answered.
    EXPECT_TRUE(Send(From(kGuestConnection, 121, kick(0))).empty());
    EXPECT_TRUE(Send(From(kHostConnection, 121, kick(0))).empty());
    EXPECT_TRUE(Send(From(kHostConnection, 121, kick(10))).empty());
    EXPECT_TRUE(Send(From(kHostConnection, 121, kick(0xFFFFFFFF))).empty());

    std::vector<Answer> out = Send(From(kHostConnection, 121, kick(5)));
    std::vector<std::pair<int, std::uint16_t>> got;
    for (const Answer& a : out) got.push_back({a.to, Id(a)});
    EXPECT_EQ(got, (std::vector<std::pair<int, std::uint16_t>> {{kGuestConnection, 44}, {kHostConnection, 48}}));
    EXPECT_TRUE(Fields(out[0]).empty());
    const Bytes removedFields = Fields(out[1]);
    Reader removed(removedFields);
    std::uint32_t usn = 0;
    ASSERT_TRUE(removed.U8(kind) && removed.U32(usn));
    EXPECT_EQ(kind, 2);
    EXPECT_EQ(usn, kGuest.usn);
    // He is gone: a second kick of the seat names nobody.
    EXPECT_TRUE(Send(From(kHostConnection, 121, kick(5))).empty());
}

TEST_F(InvitationRoad, SeatSwapsAreToldToTheRoomAndKicksFollowTheSeats)
{
    LogInBoth();
    desk->HostRooms(true);
    MakeRoom();
    Send(From(kHostConnection, 33, Invite()));
    ASSERT_EQ(Send(From(kGuestConnection, 53, Join(kDeskFirstRoom, kPassword))).size(), 5u);
    auto two = [](std::uint8_t a, std::uint8_t b) {
        Writer w;
        w.U8(a).U8(b);
        return w;
    };
    auto kick = [](std::uint32_t seatCode) {
        Writer w;
        w.U32(seatCode);
        return w;
    };
    // The same seat twice, two empty seats or a seat code that is none: no
    // swap.
    EXPECT_TRUE(Send(From(kHostConnection, 61, two(5, 5))).empty());
    EXPECT_TRUE(Send(From(kHostConnection, 61, two(1, 6))).empty());
    EXPECT_TRUE(Send(From(kHostConnection, 61, two(5, 200))).empty());
    // The guest (seat 5) and the host (seat 0) change places: both are told
    // with the two seats.
    std::vector<Answer> out = Send(From(kHostConnection, 61, two(5, 0)));
    ASSERT_EQ(out.size(), 2u);
    std::vector<int> to;
    for (const Answer& a : out) {
        EXPECT_EQ(Id(a), 47);
        EXPECT_EQ(Fields(a), (Bytes {5, 0}));
        to.push_back(a.to);
    }
    std::sort(to.begin(), to.end());
    EXPECT_EQ(to, (std::vector<int> {kHostConnection, kGuestConnection}));
    // The host now sits in seat 5: he cannot kick himself there, and the
    // guest's seat is 0.
    EXPECT_TRUE(Send(From(kHostConnection, 121, kick(5))).empty());
    out = Send(From(kHostConnection, 121, kick(0)));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].to, kGuestConnection);
    EXPECT_EQ(Id(out[0]), 44);
    // A user moving into an empty seat moves alone.
    out = Send(From(kHostConnection, 61, two(5, 6)));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Fields(out[0]), (Bytes {5, 6}));
}

// A settings change comes back to everybody in the room as the room's
// information, with the stadium it named; a later join sees it too.
TEST_F(InvitationRoad, ASettingsChangeIsToldToTheRoomWithItsStadium)
{
    LogInBoth();
    desk->HostRooms(true);
    MakeRoom();
    Send(From(kHostConnection, 33, Invite()));
    ASSERT_EQ(Send(From(kGuestConnection, 53, Join(kDeskFirstRoom, kPassword))).size(), 5u);
    auto settings = [](std::uint32_t stadium) {
        Writer w;
        w.Str(u"같이 해요").Str(u"").U8(0).U8(0).U8(0).U8(1).U32(0).U32(stadium).U8(0).U32(2);
        return w;
    };
    // The stadium of the room information: after the number, four bytes,
    // the title and password (u16 count, characters), the host and the ball.
    auto stadiumOf = [](const Bytes& b) {
        std::size_t at = 4 + 4;
        for (int text = 0; text < 2; ++text)
            at += 2 + 2 * std::size_t(b.at(at) | b.at(at + 1) << 8);
        at += 4 + 4;
        return std::uint32_t(b.at(at) | b.at(at + 1) << 8 | b.at(at + 2) << 16 | std::uint32_t(b.at(at + 3)) << 24);
    };
    std::vector<Answer> out = Send(From(kGuestConnection, 59, settings(120)));
    ASSERT_EQ(out.size(), 2u);
    std::vector<int> to;
    for (const Answer& a : out) {
        EXPECT_EQ(Id(a), 49);
        EXPECT_EQ(stadiumOf(Fields(a)), 120u);
        to.push_back(a.to);
    }
    std::sort(to.begin(), to.end());
    EXPECT_EQ(to, (std::vector<int> {kHostConnection, kGuestConnection}));
    // A short body changes nothing.
    Writer shortBody = settings(130);
    Bytes b = shortBody.bytes();
    b.pop_back();
    InMessage m = From(kGuestConnection, 59, Writer());
    m.fields = b;
    EXPECT_TRUE(Send(m).empty());
}

TEST(InvitationBodies, ShortOrLongBodiesAreRefused)
{
    Writer invite;
    invite.U32(1).U32(2).Str(u"a").U8(0);
    Bytes b = invite.bytes();
    EXPECT_TRUE(ReadInviteRequest(b).has_value());
    b.pop_back();
    EXPECT_FALSE(ReadInviteRequest(b).has_value());
    b = invite.bytes();
    b.push_back(0);
    EXPECT_FALSE(ReadInviteRequest(b).has_value());

    // 34 answers with a text, or (the acceptance that joins) without.
    Writer refusal;
    refusal.U8(0).U32(1).U32(2).U8(0).Str(u"싫어요");
    auto a = ReadInviteAnswer(refusal.bytes());
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->hasStatus);
    EXPECT_EQ(a->status, u"싫어요");
    Bytes cut = refusal.bytes();
    cut.pop_back();
    EXPECT_FALSE(ReadInviteAnswer(cut).has_value());
    Writer accept;
    accept.U8(0).U32(1).U32(2).U8(1);
    a = ReadInviteAnswer(accept.bytes());
    ASSERT_TRUE(a.has_value());
    EXPECT_FALSE(a->hasStatus);
    EXPECT_EQ(a->answer, 1);
}

}  // namespace
