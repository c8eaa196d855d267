// Moves between two in-process listeners of the test server's channel road:
// the first stands for the current server, the second for the channel the
// first names in its answer.
#include <gtest/gtest.h>

#include "client/net/channelmigration.h"
#include "client/net/nettest_util.h"
#include "tools/testserver/login/channelroad.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
using nettest::FakeHost;
using nettest::FastSettings;
using nettest::Loopback;
using nettest::Pump;

// Section markers the double's readers expect, in the message's order.
enum : std::uint32_t { kUser = 0xA1, kWorldCup = 0xA2, kSuper = 0xA3, kNews = 0xA4, kTour = 0xA5 };

// Packs one little value into a four-byte section body. The same bytes serve as the expected body
// of the checksum message, which holds a single u32.
ob2test::Bytes Marker(std::uint32_t v)
{
    ob2test::Writer w;
    w.U32(v);
    return w.bytes();
}

// Stands in for the rest of the client and records what the migration asks of it, so a test can
// compare calls, values and their order afterwards. Methods not overridden keep the interface's
// defaults, such as the password of automatic rooms that the re-login tests expect.
class MigrationHost : public IChannelMigrationHost {
public:
    explicit MigrationHost(CClientSocket& s) : socket(s) {}
    CClientSocket& Socket() override { return socket; }
    int Nation() override { return nation; }
    bool IsFeatureOn(int f) override { return std::find(features.begin(), features.end(), f) != features.end(); }
    // The angle brackets mark text that went through localization. A server's own refusal text
    // arrives without them, so the failure table can tell the two apart.
    std::u16string Localize(const std::u16string& t) override { return u"<" + t + u">"; }
    void ShowMessage(const std::u16string& t) override
    {
        shown.push_back(t);
        events.push_back("show");
    }
    // Notes the connection's state at the moment of quitting, because by the time a test looks the
    // socket may have changed. An open connection leaves "quit, connected", which the failure
    // table does not accept.
    void Quit() override
    {
        ++quits;
        events.push_back(socket.IsConnected() ? "quit, connected" : "quit");
    }
    void Log(const std::string& line) override { logs.push_back(line); }
    bool IsMultiPlayLobby(const CPane* pane) override { return pane == LobbyPane(); }
    // CPane is only declared here, so no real pane can be made. The address of an int serves as
    // its identity: it is compared and must not be dereferenced.
    const CPane* LobbyPane() const { return reinterpret_cast<const CPane*>(&lobbyPane); }
    // 500 is also the target that Move() passes and the value OwnTeamFirstValue() returns, so a
    // plain Move() counts as a move to the user's own team while hasTeam is set.
    bool IsOwnTeam(std::uint32_t target) override { return hasTeam && target == 500; }
    std::uint32_t OwnTeamFirstValue() override { return 500; }
    bool HasTeamRecord() override { return hasTeam; }
    bool GameContextHasRoom() override { return contextRoom; }
    std::u16string LoginArgument() override { return u"argument-two"; }
    // The loopback address with its first byte, 127 (0x7F), in the lowest eight bits. The re-login
    // must carry this number unchanged.
    std::uint32_t LocalIPv4() override { return 0x0100007F; }
    void SetMoving(bool m) override { moving = m; }
    void CloseMatchInvitation() override { ++invitationsClosed; }
    void SetCurrentChannel(std::uint32_t id, std::uint32_t index, std::uint16_t kind) override
    {
        channel = {id, index, kind};
    }
    void SetChannelValues(std::uint16_t eSportsGrade, std::uint8_t roomFlag) override
    {
        channelValues = {eSportsGrade, roomFlag};
    }
    void ReadUserData(CInPacket& in) override { Section(in, kUser); }
    void ReadWorldCupData(CInPacket& in) override { Section(in, kWorldCup); }
    void ReadSuperTournamentHistories(CInPacket& in) override { Section(in, kSuper); }
    void ReadNewsBoard(CInPacket& in) override { Section(in, kNews); }
    void ReadDailyStamp(CInPacket& in) override
    {
        // Takes the whole 67-byte stamp, as leaving bytes behind would shift the sections after
        // it. Its first byte goes into the order list in place of a marker.
        std::uint8_t stamp[67];
        in.ReadBytes(stamp, sizeof stamp);
        order.push_back(stamp[0]);
    }
    std::uint32_t LocalOfflineChecksum() override { return localChecksum; }
    // Ignores the date and returns the seconds of the day, which makes the expected offset
    // independent of the clock: 01:02:03 gives 3600 + 120 + 3 = 3723.
    std::int64_t SecondsSince(const SYSTEMTIME& t) override { return t.wHour * 3600 + t.wMinute * 60 + t.wSecond; }
    void SetServerTimeOffset(std::int64_t s) override { offset = s; }
    void SetClubValues(std::uint32_t a, std::uint32_t b, std::uint32_t c) override { club = {a, b, c}; }
    void RefreshClubModel() override { ++clubRefreshes; }
    void RefreshSpecialEvent() override { ++eventRefreshes; }
    void ReadWorldTourHistories(CInPacket& in) override { Section(in, kTour); }
    // The first formation of each record; which records are kept is the
    // records' owner's business.
    void ReadFormationRecords(CInPacket& in) override
    {
        const std::uint32_t n = in.ReadU32();
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint8_t r[88];
            in.ReadBytes(r, sizeof r);
            // The record's first four bytes are copied out instead of cast, since a byte array
            // need not be aligned for a u32. A record that starts with 7, 0, 0, 0 gives 7 on a
            // little-endian machine.
            std::uint32_t id = 0;
            std::memcpy(&id, r, 4);
            formationsRead.push_back(id);
        }
    }
    void SwitchToTeamSelection() override { ++teamSelections; }
    // Collects the screen kinds switched to. An empty list after a lobby entry means that the user
    // stayed where they were.
    void SwitchToKind(int k) override { arrivals.push_back(k); }
    // The tests pump until this counter rises, which makes it their sign that a lobby entry has
    // been handled to its end.
    void AfterLobbyEntry() override { ++entries; }

    // Reads one marker and keeps it before checking it. The check does not stop the test, so after
    // a misaligned read the order list still shows the values that were found.
    void Section(CInPacket& in, std::uint32_t expected)
    {
        const std::uint32_t v = in.ReadU32();
        order.push_back(v);
        EXPECT_EQ(v, expected);
    }

    // Held by reference, so the socket must outlive this host. The fixture ensures that by
    // declaring the socket first.
    CClientSocket& socket;
    int lobbyPane = 0;
    int nation = 0;
    std::vector<int> features;
    bool hasTeam = true, contextRoom = false, moving = false;
    std::uint32_t localChecksum = 0x77;
    std::vector<std::u16string> shown;
    std::vector<std::string> logs, events;
    std::vector<std::uint32_t> order, formationsRead;
    std::vector<int> arrivals;
    std::vector<std::uint32_t> club;
    std::array<std::uint32_t, 3> channel {};
    std::array<std::uint32_t, 2> channelValues {};
    // A server time offset of -1 means none was set, as SecondsSince() above gives no negative
    // value for a valid time.
    std::int64_t offset = -1;
    int quits = 0, invitationsClosed = 0, teamSelections = 0, entries = 0, clubRefreshes = 0, eventRefreshes = 0;
};

// A lobby entry whose sections each hold their own marker, so a reader that takes a byte too many
// or too few fails at the next section. Its checksum equals the host's default 0x77; a test that
// wants the checksum message sent has to change one of the two.
ob2test::LobbyEntry SampleEntry()
{
    ob2test::LobbyEntry e;
    e.userData = Marker(kUser);
    e.worldCup = Marker(kWorldCup);
    e.superTournament = Marker(kSuper);
    e.newsBoard = Marker(kNews);
    e.dailyStamp.assign(67, 0);
    e.dailyStamp[0] = 0xD5;
    e.worldTour = Marker(kTour);
    e.offlineChecksum = 0x77;
    // SYSTEMTIME order is year, month, day of week, day, hour, minute, second, millisecond. The 1,
    // 2, 3 near the end are therefore the time 01:02:03.
    e.serverTime = {2026, 12, 4, 17, 1, 2, 3, 0};
    e.texts21[8] = u"last";
    return e;
}

// Holds one client and, once StartRoad() has run, the two listeners it moves between. The
// migration object and the pending rooms are process-wide and outlive a test, so they are put back
// both before and after it.
class ChannelMigration : public ::testing::Test {
protected:
    // The table tests also call this by hand for each row. Reset comes first, so a row has to set
    // its rooms and flags after this call or lose them.
    void SetUp() override
    {
        migration->Reset();
        MoveRooms() = {};
        migration->SetHost(&host);
        migration->Register(socket);
    }
    void TearDown() override
    {
        // The migration object lives on after the fixture, so it must let go of the host before
        // the host is destroyed.
        migration->SetHost(nullptr);
        migration->Reset();
        MoveRooms() = {};
        socket.Close();
        // A table test calls TearDown before its first road exists, so the pointer can still be
        // null here.
        if (road) road->Stop();
    }
    // A failed ASSERT leaves only this function, not the test. Callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, without which they would go on with no connection.
    void StartRoad(ob2test::ChannelRoadOptions o)
    {
        road = std::make_unique<ob2test::ChannelRoad>(std::move(o));
        ASSERT_TRUE(road->Start());
        const ws::SOCKADDR_IN first = Loopback(road->First().Port());
        ASSERT_TRUE(socket.ConnectSvr(&first));
        // The serial given here is the user number expected in the re-login on the second server.
        socket.SetUserSerial(4242);
        // Something before the move, so the token is not the first seed.
        socket.SendMessage(200, nullptr, 0);
    }
    // Returns its result through the parameter because ASSERT macros need a function that returns
    // void. On a failure before the request is read, the optional stays as the caller passed it.
    void MoveAndReadRelogin(std::optional<ob2test::ReloginRequest>& m5);
    // Only asks for the move. The server's answers are handled while the test pumps the socket, so
    // the state right after this call is that of a move still under way.
    void Move(std::int16_t kind = 0, const CPane* pane = nullptr)
    {
        migration->SetReturnTarget(pane, kind, 500, 1, 0);
    }

    // The order of these members matters: the socket takes the net host's address and the
    // migration host takes the socket, and destruction runs in reverse.
    FakeHost netHost;
    CClientSocket socket{&netHost, FastSettings()};
    MigrationHost host{socket};
    CChannelMigration* migration = CChannelMigration::GetInstance();
    std::unique_ptr<ob2test::ChannelRoad> road;
};

TEST(MoveAddress, ParsedFieldByField)
{
    // The first row is usable and the others each break one condition. Port 0x1F90 is 8080; read
    // with its bytes swapped it would be 0x901F, or 36895, so a wrong byte order shows.
    struct Row {
        const char* name;
        std::uint16_t family, port;
        std::array<std::uint8_t, 4> address;
        bool usable;
    } rows[] = {
        {"ipv4", 2, 0x1F90, {10, 1, 2, 3}, true},
        {"family 23", 23, 8080, {10, 1, 2, 3}, false},
        {"port 0", 2, 0, {10, 1, 2, 3}, false},
        {"address 0", 2, 8080, {0, 0, 0, 0}, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const ob2test::Bytes b = ob2test::MoveAddressBytes(r.family, r.port, r.address);
        CInPacket in = CInPacket::FromPayload(b.data(), b.size());
        const auto a = ReadMoveAddress(in);
        // All 16 bytes must be consumed even when the address is unusable, since a caller may go
        // on reading after it.
        EXPECT_EQ(in.GetRemaining(), 0u);
        ASSERT_EQ(a.has_value(), r.usable);
        if (!a) continue;
        // The parsed port stays in network order, as the socket structure needs it, and is turned
        // back before the comparison.
        EXPECT_EQ(ws::NetToHost16(a->sin_port), r.port);
        char dotted[16];
        ws::inet_ntoa_r(a->sin_addr, dotted);
        EXPECT_STREQ(dotted, "10.1.2.3");
    }
    // One byte short, with a usable family in front, so the length is what makes this read fail.
    const std::uint8_t shortAddress[15] = {2, 0};
    CInPacket in = CInPacket::FromPayload(shortAddress, sizeof shortAddress);
    EXPECT_THROW(ReadMoveAddress(in), ZException);
}

// The whole road: move request, new server, re-login with the token the
// server derived from its own seed, lobby entry read in order, arrival.
TEST_F(ChannelMigration, MovesReloginsAndArrives)
{
    ob2test::ChannelRoadOptions o;
    o.entry = SampleEntry();
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    Move();
    // Checked before pumping, while the answer has not been handled yet: asking alone sets the
    // moving flag, the return kind and the token.
    EXPECT_TRUE(host.moving);
    EXPECT_EQ(migration->GetReturnKind(), kReturnLeaguePlay);
    // The token is the send seed as the request left it. Sending changes the seed, so the two can
    // be compared only before the next message goes out.
    EXPECT_EQ(migration->GetMoveToken(), socket.GetSendSeed());
    // Pump returns a raised error code, if there was one. An empty result does not prove that the
    // condition was met, which is why the entry count is checked separately.
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
    ASSERT_EQ(host.entries, 1) << ::testing::PrintToString(host.logs);

    auto request = road->First().WaitForMessage(6, 10s);
    ASSERT_TRUE(request);
    const auto m6 = ob2test::ReadMoveRequest(request->fields);
    ASSERT_TRUE(m6);
    EXPECT_EQ(m6->target, 500u);
    EXPECT_EQ(m6->argument2, u"argument-two");
    auto relogin = road->Second().WaitForMessage(5, 10s);
    ASSERT_TRUE(relogin);
    const auto m5 = ob2test::ReadReloginRequest(relogin->fields);
    ASSERT_TRUE(m5);
    EXPECT_EQ(m5->userNumber, 4242u);
    EXPECT_EQ(m5->argument2, u"argument-two");
    EXPECT_FALSE(m5->room);
    EXPECT_EQ(road->TokenMatched(), std::optional<bool>(true));
    // The peer address keeps its port in network order, so the listener's port is converted.
    // Equality shows that the client really is on the second server.
    EXPECT_EQ(socket.GetPeerAddress().sin_port, ws::HostToNet16(road->Second().Port()));

    EXPECT_FALSE(host.moving);
    EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "[CChannelMigration] re-login result 0"), 1);
    EXPECT_EQ(host.teamSelections, 1);
    EXPECT_EQ(host.order, (std::vector<std::uint32_t> {kUser, kWorldCup, kSuper, kNews, 0xD5, kTour}));
    EXPECT_EQ(host.offset, 1 * 3600 + 2 * 60 + 3);
    EXPECT_EQ(host.arrivals, std::vector<int> {kReturnLeaguePlay});
    // An arrival must leave nothing of the move behind. A return kind that stayed would decide the
    // next move as well, because the first kind set is kept.
    EXPECT_EQ(migration->GetMoveToken(), 0u);
    EXPECT_EQ(migration->GetReturnKind(), kReturnNone);
    EXPECT_EQ(migration->GetReturnValue(), 0u);
    // Equal checksums: nothing sent.
    EXPECT_FALSE(road->Second().WaitForMessage(154, 100ms));
}

// From the channel server to the fellowship channel: the second move (kind
// -4) goes to the channel server, whose lobby entry names channel kind 7,
// and the arrival is the fellowship's.
TEST_F(ChannelMigration, MovesOnFromTheChannelServerToTheFellowshipChannel)
{
    ob2test::ChannelRoadOptions o;
    o.entry = SampleEntry();
    o.fellowshipChannel = std::make_shared<std::atomic<bool>>(false);
    // Shares the flag with the running road. StartRoad() receives a copy of the options, but the
    // copied pointer still leads to the same atomic.
    auto flag = o.fellowshipChannel;
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    Move();
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
    EXPECT_FALSE(flag->load());
    EXPECT_EQ(host.channel[2], 0u);
    // The target is still the user's own team, yet the fellowship kind decides. It can be set at
    // all because the first arrival cleared the return kind.
    Move(kMoveKindFellowship);
    EXPECT_EQ(migration->GetReturnKind(), kReturnFellowship);
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 1; }, 5s));
    ASSERT_EQ(host.entries, 2) << ::testing::PrintToString(host.logs);
    // The second request must reach the second listener, since that is where the client is
    // connected after the first move.
    EXPECT_TRUE(road->Second().WaitForMessage(6, 10s));
    EXPECT_TRUE(flag->load());
    EXPECT_EQ(road->TokenMatched(), std::optional<bool>(true));
    EXPECT_EQ(host.channel[1], 7u);
    EXPECT_EQ(host.channel[2], 7u);
    EXPECT_EQ(host.arrivals, (std::vector<int> {kReturnLeaguePlay, kReturnFellowship}));
}

// Message 11 under the switches that add fields, the checksum and the
// arrival's settling of the return kind.
TEST_F(ChannelMigration, LobbyEntryUnderItsSwitches)
{
    // Each row gives the switches and user state, then the expected return kind. With a team
    // record the kind is league play, and switch 27 turns that into the club. Coming from team
    // selection without a team gives make team, with or without switch 27. A value2 of 7 gives the
    // fellowship even though the move began as league play.
    struct Row {
        const char* name;
        std::vector<int> features;
        std::uint32_t localChecksum;
        bool hasTeam;
        bool cameFromTeamSelection;
        std::uint32_t value2;
        int kind;
        std::vector<std::uint32_t> formationsRead;
        int clubRefreshes;
    } rows[] = {
        {"plain, team", {}, 0x77, true, false, 0, kReturnLeaguePlay, {}, 0},
        {"checksum differs, from team selection", {}, 0x99, false, true, 0, kReturnMakeTeam, {}, 0},
        {"switch 21", {21}, 0x77, true, false, 0, kReturnLeaguePlay, {}, 0},
        {"switch 26", {26}, 0x77, true, false, 0, kReturnLeaguePlay, {}, 1},
        {"switch 36", {36}, 0x77, true, false, 0, kReturnLeaguePlay, {7, 7}, 0},
        {"all, value 7", {21, 26, 36}, 0x77, true, false, 7, kReturnFellowship, {7, 7}, 1},
        {"switch 27", {27}, 0x77, true, false, 0, kReturnClub, {}, 0},
        {"switch 27, make team", {27}, 0x77, false, true, 0, kReturnMakeTeam, {}, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The framework prepares the fixture once per test, so each row renews it by hand. The
        // host object itself is kept, so the records compared below are cleared one by one.
        TearDown();
        SetUp();
        host.features = r.features;
        host.localChecksum = r.localChecksum;
        host.hasTeam = r.hasTeam;
        host.arrivals.clear();
        host.formationsRead.clear();
        host.order.clear();
        host.entries = host.clubRefreshes = host.eventRefreshes = 0;
        host.logs.clear();
        // Has to follow SetUp(), whose reset would clear the flag.
        migration->SetCameFromTeamSelection(r.cameFromTeamSelection);
        ob2test::ChannelRoadOptions o;
        o.entry = SampleEntry();
        o.entry.value1 = 4242;
        o.entry.value2 = r.value2;
        o.entry.value3 = 6;
        o.entry.value4 = 7;
        o.entry.value5 = 1;
        o.entry.club = {3, 9, 0, 0};
        // Both records begin with 7 and differ at byte 4. The expected {7, 7} shows that records
        // with the same first value both reach the host.
        std::array<std::uint8_t, 88> first {}, second {};
        first[0] = 7;
        first[4] = 8;
        second[0] = 7;
        second[4] = 200;
        o.entry.formations = {first, second};
        // Client and server must agree on the switches that add fields, or the sections after them
        // would be read from the wrong place. Switch 27 has no server option here; it changes only
        // the return kind.
        for (int f : r.features) {
            if (f == 21) o.feature21 = true;
            if (f == 26) o.feature26 = true;
            if (f == 36) o.feature36 = true;
        }
        ASSERT_NO_FATAL_FAILURE(StartRoad(o));
        Move();
        ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
        ASSERT_EQ(host.entries, 1);
        // Four markers, the stamp and the tour marker make six, whatever the switches. A different
        // count means a section was skipped or read twice.
        EXPECT_EQ(host.order.size(), 6u);
        EXPECT_EQ(host.arrivals, std::vector<int> {r.kind});
        EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(),
                             "[CChannelMigration] lobby entry read, return kind " + std::to_string(r.kind)),
                  1);
        // The entry's first fields name the channel entered: id, index, kind.
        EXPECT_EQ(host.channel, (std::array<std::uint32_t, 3> {4242, r.value2, 6}));
        // Then the e-Sports grade and the room flag.
        EXPECT_EQ(host.channelValues, (std::array<std::uint32_t, 2> {7, 1}));
        EXPECT_EQ(host.formationsRead, r.formationsRead);
        EXPECT_EQ(host.clubRefreshes, r.clubRefreshes);
        EXPECT_EQ(host.eventRefreshes, 1) << "the special event asks for its state once, whatever the switches";
        EXPECT_EQ(migration->GetCameFromTeamSelection(), 0u);
        // A message that should come gets up to 10 s, while one that should not is watched for 100
        // ms, which keeps the quiet rows short.
        auto checksum = road->Second().WaitForMessage(154, r.localChecksum != 0x77 ? 10s : 100ms);
        ASSERT_EQ(checksum.has_value(), r.localChecksum != 0x77);
        if (checksum) {
            EXPECT_EQ(checksum->fields, Marker(r.localChecksum));
        }
        // The club refresh message goes out exactly in the rows where the host's club model is
        // refreshed, those with switch 26.
        EXPECT_EQ(road->Second().WaitForMessage(259, r.clubRefreshes ? 10s : 100ms).has_value(), r.clubRefreshes == 1);
    }
}

TEST_F(ChannelMigration, ArrivalWithoutTeamOrTeamSelectionStays)
{
    // Without a team the target is not the user's own either, so the move starts with no return
    // kind and the arrival finds nothing to settle it from.
    host.hasTeam = false;
    ob2test::ChannelRoadOptions o;
    o.entry = SampleEntry();
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    Move();
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
    EXPECT_TRUE(host.arrivals.empty());
    // The entry was read; it returns nowhere.
    EXPECT_EQ(std::count(host.logs.begin(), host.logs.end(), "[CChannelMigration] lobby entry read, return kind 0"), 1);
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0], u"<서버 접속 도중 오류가 발생하였습니다. 잠시 후 다시 시도하여 주세요>");
}

TEST_F(ChannelMigration, FirstDecidedReturnKindStays)
{
    // The refusal is never pumped, so it cannot clear the kind between the two moves.
    ob2test::ChannelRoadOptions o;
    o.fault = ob2test::MoveFault::Refused;
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    // The pane decides before the target does: 500 is the user's own team, yet the kind becomes
    // the multiplay lobby.
    Move(0, host.LobbyPane());
    EXPECT_EQ(migration->GetReturnKind(), kReturnMultiPlayLobby);
    Move(kMoveKindFellowship);
    EXPECT_EQ(migration->GetReturnKind(), kReturnMultiPlayLobby);
    // The kind stays with the first move, but the token follows the latest request.
    EXPECT_EQ(migration->GetMoveToken(), socket.GetSendSeed());
}

namespace {
int g_beforeMoves = 0;
// Starts at 1, so the 0 expected later can only have been written by the action.
std::uint32_t g_tokenAtHook = 1;
} // namespace

// The action before a move runs first, before the move request is sent.
TEST_F(ChannelMigration, TheActionBeforeAMoveRunsFirst)
{
    ob2test::ChannelRoadOptions o;
    o.fault = ob2test::MoveFault::Refused;
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    g_beforeMoves = 0;
    // The action is a plain function pointer, so the lambda cannot capture anything. A static and
    // the globals above are reachable without a capture.
    static CChannelMigration* self = migration;
    CChannelMigration::SetBeforeMoveAction([] {
        ++g_beforeMoves;
        g_tokenAtHook = self->GetMoveToken();
    });
    Move(0, host.LobbyPane());
    // The action is process-wide and would run in the moves of later tests if it stayed set.
    // Removing it now is early enough, because it runs inside the call to Move().
    CChannelMigration::SetBeforeMoveAction(nullptr);
    EXPECT_EQ(g_beforeMoves, 1);
    EXPECT_EQ(g_tokenAtHook, 0u) << "the move was not asked for yet";
    EXPECT_NE(migration->GetMoveToken(), 0u);
}

TEST_F(ChannelMigration, FailedMoves)
{
    // An unreachable address outside a room shows a text and quits, while a plain refusal shows
    // the server's text and stays. In a room, an unreachable address or a refusal with retry leads
    // to a second request for a recommended server. Nation 1 changes the text, not the outcome.
    struct Row {
        const char* name;
        ob2test::MoveFault fault;
        bool inRoom;
        int nation;
        std::u16string text;
        int quits;
        bool movesAgain;
    } rows[] = {
        {"unreachable", ob2test::MoveFault::Unreachable, false, 0, u"<서버에 접속할 수 없습니다.>", 1, false},
        {"unreachable, nation 1", ob2test::MoveFault::Unreachable, false, 1,
         u"<Failed to migrate to a channel, please make sure your network is working fine and your firewall is not "
         u"blocking this appliction to connect more than one server. We recommend you to shut down the firewall and "
         u"try again, if you're using one.>",
         1, false},
        {"unreachable in a room", ob2test::MoveFault::Unreachable, true, 0,
         u"<원래 서버로 돌아갈 수 없어서\n추천 서버로 접속합니다.>", 0, true},
        {"refused", ob2test::MoveFault::Refused, false, 0, u"channel full", 0, false},
        {"refused with retry, no room", ob2test::MoveFault::RefusedRetry, false, 0, u"channel full", 0, false},
        {"refused with retry in a room", ob2test::MoveFault::RefusedRetry, true, 0,
         u"<원래 서버로 돌아갈 수 없어서\n추천 서버로 접속합니다.>", 0, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TearDown();
        SetUp();
        host.shown.clear();
        host.arrivals.clear();
        host.quits = host.entries = 0;
        host.events.clear();
        host.nation = r.nation;
        // Any room number other than -1 counts as being in a room. It is set after SetUp(), which
        // empties the rooms.
        MoveRooms().currentRoom = r.inRoom ? 3 : -1;
        ob2test::ChannelRoadOptions o;
        o.fault = r.fault;
        o.entry = SampleEntry();
        ASSERT_NO_FATAL_FAILURE(StartRoad(o));
        Move(kMoveKindFellowship);
        const auto raised = Pump(socket, [&] { return !host.shown.empty(); }, 5s);
        ASSERT_FALSE(raised) << std::hex << *raised;
        ASSERT_EQ(host.shown.size(), 1u);
        EXPECT_EQ(host.shown[0], r.text);
        EXPECT_EQ(host.quits, r.quits);
        // The client ends after the text, with the connection closed.
        if (r.quits) {
            // The plain "quit" also proves that the connection was closed before the client was
            // told to end.
            EXPECT_EQ(host.events, (std::vector<std::string> {"show", "quit"}));
        }
        if (!r.movesAgain) {
            EXPECT_EQ(migration->GetMoveToken(), 0u);
            // A refusal also clears the fellowship kind.
            if (r.fault != ob2test::MoveFault::Unreachable) {
                EXPECT_EQ(migration->GetReturnKind(), kReturnNone);
            }
        }
        if (r.movesAgain) {
            // The request for a recommended server goes to the first server
            // (on the connection still open after a refusal, on a new one
            // after an unreachable address) and this time the move lands.
            ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
            EXPECT_EQ(host.entries, 1);
            // After an unreachable address the client has to connect to the first server again,
            // which makes two accepted clients. A refusal leaves the first connection in use, so
            // there is one.
            EXPECT_EQ(road->First().ClientsAccepted(), r.fault == ob2test::MoveFault::Unreachable ? 2 : 1);
            std::vector<ob2test::MoveRequest> requests;
            for (auto const& m : road->First().Received())
                if (m.id == 6)
                    if (auto q = ob2test::ReadMoveRequest(m.fields)) requests.push_back(*q);
            // The first request is the fellowship move and the second is the client's own retry,
            // which keeps the target and changes the kind to -3.
            ASSERT_EQ(requests.size(), 2u);
            EXPECT_EQ(requests[1].kind, kMoveKindRecommended);
            EXPECT_EQ(requests[1].target, 500u);
            EXPECT_EQ(road->TokenMatched(), std::optional<bool>(true));
            // The re-login answer cleared the kind: the arrival settles it
            // from the team record.
            EXPECT_EQ(host.arrivals, std::vector<int> {kReturnLeaguePlay});
        }
    }
}

TEST_F(ChannelMigration, NonZeroReloginCodeIsSwallowed)
{
    ob2test::ChannelRoadOptions o;
    o.reloginCode = 3;
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    Move();
    ASSERT_FALSE(Pump(socket, [&] { return road->TokenMatched().has_value(); }, 5s));
    // The server has seen the re-login by now, but its answer may still be on the way. The
    // condition is never true, so this pumps for the full 300 ms and gives the answer time to be
    // handled.
    Pump(socket, [] { return false; }, 300ms);
    EXPECT_EQ(road->TokenMatched(), std::optional<bool>(true));
    EXPECT_EQ(host.entries, 0);
    EXPECT_EQ(host.teamSelections, 0);
    EXPECT_TRUE(host.shown.empty());
    EXPECT_EQ(host.quits, 0);
    // No answer offered to the panes: it was consumed.
    for (auto const& offer : netHost.offers) EXPECT_NE(offer.id, 5);
}

// Moves along the sample road and reads the re-login request the second
// listener receives.
void ChannelMigration::MoveAndReadRelogin(std::optional<ob2test::ReloginRequest>& m5)
{
    // Rooms to be carried must be set before this call, as the re-login is written while the
    // socket is pumped below.
    ob2test::ChannelRoadOptions o;
    o.entry = SampleEntry();
    ASSERT_NO_FATAL_FAILURE(StartRoad(o));
    Move();
    ASSERT_FALSE(Pump(socket, [&] { return host.entries > 0; }, 5s));
    auto relogin = road->Second().WaitForMessage(5, 10s);
    ASSERT_TRUE(relogin);
    m5 = ob2test::ReadReloginRequest(relogin->fields);
}

// A pending match room goes with the re-login; a pending invitation waits.
TEST_F(ChannelMigration, ReloginCarriesOnlyTheMatchRoom)
{
    SMoveRooms& rooms = MoveRooms();
    // Sets pending, room, the three options, the further option and the value. The request puts a
    // 1 first and then option 3 ahead of options 1 and 2, so {1, 2, 3} and 4 are expected as 1, 3,
    // 1, 2, 4.
    rooms.match = {true, 0x1111, {1, 2, 3}, 4, 0x2222};
    rooms.invitation = {true, 0x3333, 0x44};
    rooms.currentRoom = 6;
    std::optional<ob2test::ReloginRequest> m5;
    ASSERT_NO_FATAL_FAILURE(MoveAndReadRelogin(m5));
    ASSERT_TRUE(m5 && m5->room);
    EXPECT_EQ(m5->room->room, 0x1111u);
    const std::uint8_t bytes[5] = {1, 3, 1, 2, 4};
    EXPECT_EQ(0, std::memcmp(m5->room->bytes, bytes, 5));
    EXPECT_EQ(m5->room->address, 0x0100007Fu);
    EXPECT_EQ(m5->room->password, u"vtaqnxkLpuowjsy");
    EXPECT_EQ(m5->room->value, 0x2222u);
    EXPECT_FALSE(rooms.match.pending);
    // With both rooms pending the match room goes first. The invitation keeps its flag, and the
    // current room is left alone.
    EXPECT_TRUE(rooms.invitation.pending);
    EXPECT_EQ(rooms.currentRoom, 6);
}

TEST_F(ChannelMigration, ReloginCarriesAPendingInvitation)
{
    SMoveRooms& rooms = MoveRooms();
    rooms.invitation = {true, 0x3333, 0x44};
    rooms.currentRoom = 6;
    std::optional<ob2test::ReloginRequest> m5;
    ASSERT_NO_FATAL_FAILURE(MoveAndReadRelogin(m5));
    ASSERT_TRUE(m5 && m5->room);
    EXPECT_EQ(m5->room->room, 0x3333u);
    // Here the bytes are fixed values and do not come from the invitation, which supplies only its
    // room number and the 16-bit value 0x44.
    const std::uint8_t bytes[5] = {0, 255, 0, 0, 77};
    EXPECT_EQ(0, std::memcmp(m5->room->bytes, bytes, 5));
    EXPECT_EQ(m5->room->value16, 0x44);
    EXPECT_EQ(m5->room->value, 8u);
    EXPECT_FALSE(rooms.invitation.pending);
    // No room in the game context: the current room is forgotten.
    EXPECT_EQ(rooms.currentRoom, -1);
    EXPECT_EQ(rooms.currentSlot, -1);
}

}  // namespace
