// The match of a room of two humans: the readiness rounds, the sides
// handed to both clients, the set-up of every user before the start, the
// failed connection, and the two after-match reports compared.
#include "tools/testserver/rooms/onlineroad.h"

#include "tools/testserver/rooms/computerroom.h"
#include "tools/testserver/core/fieldreader.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace ob2test;

// Drives the whole chain of responders in memory: each test sends messages as one of two
// connections and checks the ids, bodies and log lines that come back. The fixture seats a host
// and a guest in one desk room before each of its tests, and its helpers carry that room forward
// through the ready rounds and uploads. A recorder at the bottom of the chain notes the ids that
// no road above it took. The comparison of reports is tested apart, without a room.
constexpr int kHostConnection = 3, kGuestConnection = 4;
const DeskUser kHost {1001, 20, 20, u"박감독"};
const DeskUser kGuest {1002, 31, 21, u"최감독"};
const std::u16string kPassword = u"vtaqnxkLpuowjsy";

// With no writer given the body is empty, which is the form that 54 and 72 are sent in here.
InMessage From(int connection, std::uint16_t id, const Writer& w = Writer())
{
    InMessage m;
    m.id = id;
    m.fields = w.bytes();
    m.connection = connection;
    return m;
}

// The id is the first two bytes of the payload, low byte first: 0x47 0x00 gives 71. Fields returns
// what follows them, so both need a payload of at least two bytes.
std::uint16_t Id(const Answer& a) { return static_cast<std::uint16_t>(a.message.payload[0] | a.message.payload[1] << 8); }
Bytes Fields(const Answer& a) { return Bytes(a.message.payload.begin() + 2, a.message.payload.end()); }

// The ids sent to one connection, in order (to 0: to the sender).
std::vector<std::uint16_t> To(const std::vector<Answer>& out, int connection, int sender = -1)
{
    // Answers addressed to 0 count only if the caller names the connection as the sender as well.
    // With the default of -1 they are left out, so a test of a leave passes the connection twice
    // to see its own 44.
    std::vector<std::uint16_t> ids;
    for (const Answer& a : out)
        if (a.to == connection || (a.to == 0 && connection == sender))
            ids.push_back(Id(a));
    return ids;
}

// Each test gets its own desk and chain, so no room or record carries over from one test to the
// next.
class OnlineRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        desk = std::make_shared<InvitationDesk>(std::vector<DeskUser> {kHost, kGuest}, 40, kPassword);
        desk->HostRooms(true);
        // Stands for whatever lies below the roads. It answers nothing and notes the id, so an
        // empty list shows that a message was taken higher up.
        Responder inner = [this](const InMessage& m, const std::function<void(const std::string&)>&) {
            innerIds.push_back(m.id);
            return std::vector<Answer> {};
        };
        // The online road is outermost and sees each message first. What it passes on goes to the
        // invitation road and from there to the recorder.
        respond = WithOnlineRoad(WithInvitationRoad(inner, desk), desk);
        // Both connections name their user before a room is made, since the road later finds the
        // room and the member by connection.
        for (auto [c, u] : {std::pair<int, std::uint32_t> {kHostConnection, kHost.usn}, {kGuestConnection, kGuest.usn}}) {
            Writer w;
            w.U32(u).Str(u"argument").U32(0x1234);
            Send(From(c, 5, w));
        }
        Writer make;
        make.Str(u"같이 해요").Str(u"").U8(0).U8(0).U8(0).U8(0).U32(0x0100007F).U8(3).U16(0).U8(9);
        Send(From(kHostConnection, 52, make));
        Writer join;
        // The guest joins by number, so the host's room must already exist and be the first one
        // the desk gives out.
        join.U32(kDeskFirstRoom).U8(0).U8(255).U8(0).U8(0).U8(77).U32(0x0100007F).U16(kDeskFirstRoom & 0xFFFF)
            .Str(kPassword).U8(0).U32(8).U32(0x2222).U32(31);
        Send(From(kGuestConnection, 53, join));
        // Drops whatever the set-up let through, so that the tests see only their own messages.
        innerIds.clear();
    }
    std::vector<Answer> Send(const InMessage& m) { return respond(m, [this](const std::string& l) { logs.push_back(l); }); }
    // Only the first byte differs between calls; the rest fills the body out to the length of a
    // full request.
    std::vector<Answer> Ready(int connection, std::uint8_t ready)
    {
        Writer w;
        w.U8(ready).U32(20).U32(78).U32(20).U32(1).U8(0).U32(0).U8(0).U16(0);
        return Send(From(connection, 58, w));
    }
    std::vector<Answer> NetInfo(int connection, std::uint32_t port)
    {
        Writer w;
        w.U32(0x7F000001).U32(port).U8(1).U32(2).U8(0);
        return Send(From(connection, 77, w));
    }
    std::vector<Answer> SidesIn(int connection)
    {
        Writer w;
        w.U8(1);
        return Send(From(connection, 66, w));
    }
    // Two full ready rounds come first, because an upload outside team management is refused. The
    // host's upload is answered with nothing, so only the answers to the guest's, which completes
    // the pair, are kept. No 77 is sent here; a test that needs addresses sends it itself.
    void ToTeamManagementAndUploads()
    {
        Ready(kHostConnection, 1);
        Ready(kGuestConnection, 1);
        Ready(kHostConnection, 1);
        Ready(kGuestConnection, 1);
        Writer hostTeam, guestTeam;
        hostTeam.U32(0xAAAA);
        guestTeam.U32(0xBBBB);
        Send(From(kHostConnection, 65, hostTeam));
        uploads = Send(From(kGuestConnection, 65, guestTeam));
    }
    // Looks for a part of a line, so a test need not spell out the user and room in front of it.
    bool Logged(const std::string& text) const
    {
        return std::any_of(logs.begin(), logs.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; });
    }

    std::shared_ptr<InvitationDesk> desk;
    Responder respond;
    std::vector<std::uint16_t> innerIds;
    std::vector<std::string> logs;
    std::vector<Answer> uploads;
};

TEST_F(OnlineRoad, BothReadyTwiceBringTeamManagementThenTheStartPreparation)
{
    const auto first = Ready(kHostConnection, 1);
    EXPECT_EQ(To(first, kHostConnection), (std::vector<std::uint16_t> {52}));
    EXPECT_EQ(To(first, kGuestConnection), (std::vector<std::uint16_t> {52}));
    const auto second = Ready(kGuestConnection, 1);
    EXPECT_EQ(To(second, kHostConnection), (std::vector<std::uint16_t> {52, 63}));
    EXPECT_EQ(To(second, kGuestConnection), (std::vector<std::uint16_t> {52, 63}));
    // A ready taken back counts no more.
    Ready(kHostConnection, 1);
    // The first round has emptied the set, so the host's 1 and 0 leave nobody ready. The guest
    // then makes 1 of 2 and gets only the 52, and the host's new ready makes 2 of 2 and brings the
    // 65.
    Ready(kHostConnection, 0);
    EXPECT_EQ(To(Ready(kGuestConnection, 1), kGuestConnection), (std::vector<std::uint16_t> {52}));
    EXPECT_EQ(To(Ready(kHostConnection, 1), kHostConnection), (std::vector<std::uint16_t> {52, 65}));
    EXPECT_TRUE(innerIds.empty());
}

TEST_F(OnlineRoad, EachLeadersUploadReachesBothClientsAsHisSide)
{
    ToTeamManagementAndUploads();
    for (int c : {kHostConnection, kGuestConnection}) {
        // This must stop the test on a mismatch, since the two sides are read by index further
        // down.
        ASSERT_EQ(To(uploads, c), (std::vector<std::uint16_t> {66, 66}));
    }
    // usn, 0, then the upload's bytes as they came.
    std::vector<Bytes> sides;
    // Only the guest's copies are collected. They follow the order of the room's members, so the
    // host's side comes first.
    for (const Answer& a : uploads)
        if (a.to == kGuestConnection)
            sides.push_back(Fields(a));
    Writer host, guest;
    host.U32(kHost.usn).U32(0).U32(0xAAAA);
    guest.U32(kGuest.usn).U32(0).U32(0xBBBB);
    EXPECT_EQ(sides[0], host.bytes());
    EXPECT_EQ(sides[1], guest.bytes());
}

TEST_F(OnlineRoad, TheStartTellsEveryClientEveryUsersAddressFirst)
{
    // The network information is sent before the first ready round and must last through both
    // rounds and the uploads until the start. Both users give the same port, so it is the serial
    // that tells the two set-ups apart.
    NetInfo(kHostConnection, 5000);
    NetInfo(kGuestConnection, 5000);
    ToTeamManagementAndUploads();
    EXPECT_TRUE(To(SidesIn(kHostConnection), kHostConnection).empty());
    const auto start = SidesIn(kGuestConnection);
    for (int c : {kHostConnection, kGuestConnection})
        EXPECT_EQ(To(start, c), (std::vector<std::uint16_t> {71, 71, 67, 160}));
    // The host's set-up: his address and port from 77, the stand-in names
    // on this machine, no forced relay.
    std::optional<Bytes> setup;
    // The guest gets two 71s, and the check for an empty value keeps the first, which is the
    // host's.
    for (const Answer& a : start)
        if (a.to == kGuestConnection && Id(a) == 71 && !setup)
            setup = Fields(a);
    ASSERT_TRUE(setup);
    Reader r(*setup);
    std::uint32_t usn = 0, address = 0, port = 0, keys = 0;
    // The force flag starts at 9, so the 0 expected below must have come from the message.
    std::uint8_t controller = 0, mouse = 9, force = 9;
    std::u16string service, relay;
    ASSERT_TRUE(r.U32(usn) && r.U32(address) && r.U32(port) && r.U8(controller) && r.U32(keys) && r.U8(mouse) &&
                r.Str(service) && r.Str(relay) && r.U8(force) && r.AtEnd());
    EXPECT_EQ(usn, kHost.usn);
    EXPECT_EQ(address, 0x7F000001u);
    EXPECT_EQ(port, 5000u);
    EXPECT_EQ(controller, 1);
    EXPECT_EQ(keys, 2u);
    EXPECT_EQ(service, u"127.0.0.1");
    EXPECT_EQ(relay, u"127.0.0.1");
    EXPECT_EQ(force, 0);
    // 160 carries the users as its peer data.
    const Answer& last = start.back();
    const Bytes lastFields = Fields(last);
    Reader s(lastFields);
    std::uint32_t value = 0, zero = 1, n = 0, a = 0, b = 0;
    std::uint8_t b1 = 0, b2 = 0, noPeers = 1;
    ASSERT_TRUE(s.U32(value) && s.U32(zero) && s.U8(b1) && s.U8(b2) && s.U8(noPeers) && s.U32(n) && s.U32(a) &&
                s.U32(b) && s.AtEnd());
    EXPECT_EQ(noPeers, 0);
    // The length counts bytes: two serials of four bytes each.
    EXPECT_EQ(n, 8u);
    EXPECT_EQ(a, kHost.usn);
    EXPECT_EQ(b, kGuest.usn);
    // A second 66 {1} starts nothing more.
    EXPECT_TRUE(SidesIn(kGuestConnection).empty());
}

// Neither user has sent a 77, and the match still starts, with default network information in both
// set-ups. The failure then has a started match to cancel.
TEST_F(OnlineRoad, AFailedPeerConnectionCallsTheMatchOffForBoth)
{
    ToTeamManagementAndUploads();
    SidesIn(kHostConnection);
    SidesIn(kGuestConnection);
    const auto off = Send(From(kGuestConnection, 72));
    EXPECT_EQ(To(off, kHostConnection), (std::vector<std::uint16_t> {54}));
    EXPECT_EQ(To(off, kGuestConnection), (std::vector<std::uint16_t> {54}));
    EXPECT_TRUE(Logged("peer connection failed (72); match cancelled (54)"));
    // The room goes on: ready again starts team management again.
    Ready(kHostConnection, 1);
    // A 63 and not a 65 shows that the reset also took the room out of team management.
    EXPECT_EQ(To(Ready(kGuestConnection, 1), kGuestConnection), (std::vector<std::uint16_t> {52, 63}));
}

// A refused body must leave the room's record as it was. The ready round at the end proves it by
// giving the same answers as in a fresh room.
TEST_F(OnlineRoad, BadBodiesAreLoggedAndTheRoomGoesOn)
{
    Writer shortNet;
    // Four bytes cover only the first field of the network information, so the read fails.
    shortNet.U32(1);
    EXPECT_TRUE(Send(From(kHostConnection, 77, shortNet)).empty());
    EXPECT_TRUE(Logged("message 77 malformed"));
    Writer junk;
    junk.U8(1).U8(2);
    EXPECT_TRUE(Send(From(kHostConnection, 82, junk)).empty());
    EXPECT_TRUE(Logged("after-match report (82) is not a match record"));
    // Refused whatever its body holds, because the 82 before it was not stored.
    EXPECT_TRUE(Send(From(kHostConnection, 80, junk)).empty());
    Ready(kHostConnection, 1);
    EXPECT_EQ(To(Ready(kGuestConnection, 1), kHostConnection), (std::vector<std::uint16_t> {52, 63}));
}

// With the guest gone the room has one member, which is too few for the other match messages, but
// a 54 is still taken. Once the host has left as well, the same message finds no room and falls
// through to the recorder.
TEST_F(OnlineRoad, LeavesTellTheOthersAndTheLastLeaveIsAnswered)
{
    const auto guestLeaves = Send(From(kGuestConnection, 54));
    EXPECT_EQ(To(guestLeaves, kGuestConnection, kGuestConnection), (std::vector<std::uint16_t> {44}));
    EXPECT_EQ(To(guestLeaves, kHostConnection), (std::vector<std::uint16_t> {48}));
    // The host alone: his leave is still the desk room's.
    EXPECT_EQ(To(Send(From(kHostConnection, 54)), kHostConnection, kHostConnection), (std::vector<std::uint16_t> {44}));
    EXPECT_FALSE(desk->RoomOf(kHost.usn));
    EXPECT_TRUE(innerIds.empty());
    // Outside a room, 54 is the inner roads'.
    Send(From(kHostConnection, 54));
    EXPECT_EQ(innerIds, (std::vector<std::uint16_t> {54}));
}

TEST_F(OnlineRoad, TheHostLeavingFirstLeavesTheRoomToTheGuest)
{
    // The guest is told of the leave on his own connection, and the room stays until he leaves
    // too.
    EXPECT_EQ(To(Send(From(kHostConnection, 54)), kGuestConnection), (std::vector<std::uint16_t> {48}));
    EXPECT_EQ(To(Send(From(kGuestConnection, 54)), kGuestConnection, kGuestConnection),
              (std::vector<std::uint16_t> {44}));
    EXPECT_FALSE(desk->RoomOf(kHost.usn)) << "the room went with its last user";
    EXPECT_TRUE(innerIds.empty());
}

TEST(OnlineRoadReports, SameMatchNamesWhatDiffers)
{
    MatchRecordSummary a;
    a.goals[0] = 2;
    a.goals[1] = 1;
    a.scorers = {{0, 1029, 2, false}, {1, 1043, 1, false}};
    a.endHash = 0x12345678;
    a.seed = 77;
    MatchRecordSummary b = a;
    // The same scorers in reverse order must still count as the same match.
    std::reverse(b.scorers.begin(), b.scorers.end());
    std::string why;
    EXPECT_TRUE(SameMatch(a, b, why)) << why;
    // Each case changes one thing, so the reason must be exactly that one word. The lambdas
    // capture nothing, which lets them be stored as plain function pointers.
    struct Case {
        void (*change)(MatchRecordSummary&);
        const char* why;
    } cases[] = {
        {[](MatchRecordSummary& s) { s.goals[1] = 2; }, " score"},
        {[](MatchRecordSummary& s) { s.scorers[0].player = 1030; }, " scorers"},
        {[](MatchRecordSummary& s) { s.endHash ^= 1; }, " end hash"},
        {[](MatchRecordSummary& s) { s.seed = 78; }, " seed"},
    };
    // One reason string serves all the cases. Were it not cleared on each call, the second case
    // would read " score scorers" and fail.
    for (const Case& c : cases) {
        MatchRecordSummary d = a;
        c.change(d);
        EXPECT_FALSE(SameMatch(a, d, why));
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
