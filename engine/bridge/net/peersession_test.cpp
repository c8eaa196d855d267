// The peer play session: its user-table rules, the shared-address ports,
// the end request, and two sessions in one process, each on its own core
// and connection factory, connecting over UDP on 127.0.0.1 and
// synchronising before kick-off.
#include "engine/bridge/net/peersession.h"

#include "engine/bridge/net/connfactory.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/inputrecord.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/net/peersync.h"
#include "engine/bridge/netlib/netgamelink.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/main/matchhost.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "platform/testing/tempname.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using MPPS::DakMppsImpl;
using SoccerNet::Core;

// What the session tells the input distribution.
struct FakeFetcher final : OrbaInput::InputDistributionInterface {
    std::vector<std::string> calls;
    void ResetExchange(std::int32_t, bool) override {}
    void OpenUser(std::int32_t user) override { calls.push_back("open " + std::to_string(user)); }
    bool AddPeer(std::int32_t peer, std::int32_t user) override
    {
        calls.push_back("add " + std::to_string(peer) + " " + std::to_string(user));
        return true;
    }
    void OpenUserStore(std::int32_t user) override { calls.push_back("store " + std::to_string(user)); }
    void RemovePeer(std::int32_t peer, std::int32_t user, bool) override
    {
        calls.push_back("remove " + std::to_string(peer) + " " + std::to_string(user));
    }
    void Start() override { calls.push_back("start"); }
    void Stop() override { calls.push_back("stop"); }
    bool CommitIfActive() override { return false; }
    void SetLocalInputMasked(bool) override {}
    void PlayRecordedUsers() override { calls.push_back("recorded users"); }
};

void SetUser(Tarn::SUser& u, char const* name, int side, std::uint32_t address = nettest::kLoopback, int port = 0)
{
    u = Tarn::SUser {};
    std::strncpy(u.name, name, sizeof u.name - 1);
    u.sideAssignment = side;
    u.address = address;
    u.port = port;
}

std::unique_ptr<Tarn::CParMatch> Record(int mode, std::vector<int> sides, int local = 0)
{
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    m->mGameSetup.mode = mode;
    m->mGameSetup.userCount = int(sides.size());
    m->mGameSetup.localUserIndex = local;
    m->mGameSetup.gameId = 77;
    for (std::size_t i = 0; i < sides.size(); ++i)
        SetUser(m->users[i], std::string(1, char('A' + i)).c_str(), sides[i]);
    m->teams[0].dbId = 11;
    m->teams[1].dbId = 22;
    return m;
}

// One engine's session on its own core and factory; nothing of the
// process's own.
struct Engine {
    Core core;
    SoccerNet::ConnectionFactory factory {&core.Connections(), &core.Machines()};
    FakeFetcher fetcher;
    std::vector<std::uint32_t> seeded;
    std::uint32_t drawn;
    std::unique_ptr<DakMppsImpl> session;
    explicit Engine(std::uint32_t draw) : drawn(draw)
    {
        factory.SetUseRelay(0);
        DakMppsImpl::Parts parts;
        parts.core = &core;
        parts.factory = &factory;
        parts.fetcher = &fetcher;
        parts.draw = [this] { return drawn; };
        parts.seed = [this](std::uint32_t s) { seeded.push_back(s); };
        parts.clearModule = [] {};
        session = std::make_unique<DakMppsImpl>(std::move(parts));
    }
    ~Engine() { session->ResetSession(); }
};

TEST(PeerSession, TheUserTableRules)
{
    constexpr int P = 0, S = MPPS::kSideSpectator;
    const struct {
        char const* what;
        int mode;
        std::vector<int> sides;
        int local;
        bool valid;
    } cases[] = {
        {"offline, one player", 0, {P}, 0, true},
        {"offline, a spectator alone", 0, {S}, 0, false},
        {"offline, two users", 0, {P, P}, 0, false},
        {"offline, no user", 0, {}, 0, true},
        {"offline, local index 1", 0, {P}, 1, false},
        {"players then spectators", 1, {P, P, S, S}, 0, true},
        {"a player after a spectator", 1, {P, S, P}, 0, false},
        {"one player before a spectator", 1, {P, S}, 0, false},
        {"two players, the second local", 1, {P, P}, 1, true},
        {"a negative local index", 1, {P, P}, -1, false},
        {"a local index beyond the table", 1, {P, P}, 6, false},
        {"the local user alone in its slot", 1, {P}, 1, true},
        {"six players", 1, {P, P, P, P, P, P}, 5, true},
    };
    for (auto const& k : cases) {
        auto m = Record(k.mode, k.sides, k.local);
        EXPECT_EQ(MPPS::ValidSessionSetup(*m), k.valid) << k.what;
    }
    auto seven = Record(1, {P, P});
    seven->mGameSetup.userCount = 7;
    EXPECT_FALSE(MPPS::ValidSessionSetup(*seven));
    auto replay = Record(0, {S, P});
    replay->mGameSettings.bLoadHighlightsReplay = 1;
    EXPECT_TRUE(MPPS::ValidSessionSetup(*replay)) << "a highlights replay plays nobody's input";
}

// An invalid table starts nothing: 4, and the factory was never asked.
TEST(PeerSession, AnInvalidTableGivesFourAndTriesNothing)
{
    Engine e(1);
    auto earlier = Record(0, {0});
    ASSERT_EQ(e.session->BeginSession(earlier.get(), MPPS::kSessionOffline, 5), MPPS::kPeerConnected);
    auto m = Record(1, {0, MPPS::kSideSpectator, 0});
    EXPECT_EQ(e.session->BeginSession(m.get(), MPPS::kSessionOnline, 5), MPPS::kPeerFailed);
    EXPECT_EQ(e.factory.State(), SoccerNet::kFactoryIdle);
    EXPECT_EQ(e.session->State(), MPPS::kPeerConnected) << "the state is left";
    EXPECT_NE(m->eState, MPPS::kEndRunning);
    EXPECT_EQ(e.session->Record(), nullptr) << "the earlier record is let go";
    Tarn::SUser u {};
    SetUser(u, "X", 0);
    EXPECT_FALSE(e.session->AddPeer(1, u));
    EXPECT_EQ(earlier->mGameSetup.userCount, 1);
}

TEST(PeerSession, OfflineWithOneUserIsConnectedAtOnce)
{
    nettest::FakeClock clock;
    Engine e(4321);
    auto m = Record(0, {0});
    EXPECT_EQ(e.session->BeginSession(m.get(), MPPS::kSessionOffline, 5), MPPS::kPeerConnected);
    EXPECT_EQ(e.session->PollConnect(), MPPS::kPeerConnected);
    EXPECT_EQ(e.session->PollConnect(), MPPS::kPeerConnected);
    EXPECT_EQ(m->eState, MPPS::kEndRunning);
    EXPECT_TRUE(e.session->IsAlone());
    EXPECT_TRUE(e.session->StartMatch());
    EXPECT_FALSE(e.session->StartMatch()) << "only from connected";
    // The seed is drawn here and nothing goes to any peer; the HUD's
    // boards start empty.
    NoticeBoard::Get().SetClock([]() -> std::uint32_t { return 1000; });
    ASSERT_TRUE(NoticeBoard::Get().SetNotice("left from the last match", 60000));
    ASSERT_NE(NoticeBoard::Get().CurrentC(), nullptr);
    EXPECT_TRUE(e.session->BeginDazuriMatch());
    EXPECT_EQ(NoticeBoard::Get().CurrentC(), nullptr);
    NoticeBoard::Get().SetClock(nullptr);
    EXPECT_EQ(e.seeded, std::vector<std::uint32_t> {4321});
    EXPECT_EQ(e.core.GetOutgoingCount(), 0);
    EXPECT_TRUE(e.fetcher.calls.empty()) << "one engine's input stays as it was";
    EXPECT_FALSE(ORBA::Dazuri::Module().matchActive) << "no online match";
    e.session->FileAccess(true);
    EXPECT_FALSE(e.core.TimeoutsSuspended()) << "nobody to time out";
}

// The match's end lets the users' controllers go: the slot the record gave
// the user plays no side after it, and the others are left as they were.
TEST(PeerSession, TheMatchsEndTakesTheUsersControllerOffItsSide)
{
    nettest::FakeClock clock;
    Engine e(4321);
    auto m = Record(0, {1});
    m->users[0].controllerId = 3;
    OrbaInput::g_controllerSlots.Init();
    OrbaInput::g_controllerSlots.side[1][3] = 0;
    OrbaInput::SetUpMatchInput(*m);
    ASSERT_EQ(OrbaInput::g_controllerSlots.side[0][3], 1);
    ASSERT_EQ(e.session->BeginSession(m.get(), MPPS::kSessionOffline, 5), MPPS::kPeerConnected);
    ASSERT_TRUE(e.session->StartMatch());
    ASSERT_TRUE(e.session->BeginDazuriMatch());
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][3], 1) << "while the match runs";
    e.session->FinishMatch();
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[0][3], OrbaInput::kNoSide);
    EXPECT_EQ(OrbaInput::g_controllerSlots.side[1][3], 0) << "no user of this match";
    OrbaInput::g_controllerSlots.Init();
}

// The process's session follows the match's events from its start: every
// match's listener set-up registers it for the period's start and end
// whistle, which reach the client as match events, and for the pause
// menu's opening and end, which hide and show the chat window.
TEST(PeerSession, TheMatchEventsReachTheClientAndThePauseMenuHidesTheChat)
{
    struct Host final : MAIN_MatchHost {
        std::vector<std::uint32_t> codes;
        void EventReported(std::uint32_t const (&words)[6]) override { codes.push_back(words[1]); }
    } host;
    DakMppsImpl& session = DakMppsImpl::Instance();
    std::vector<bool> shown;
    DakMppsImpl::ChatHooks chat;
    chat.show = [&](bool on) { shown.push_back(on); };
    session.SetChatHooks(chat);
    auto m = Record(0, {0});
    ASSERT_EQ(session.BeginSession(m.get(), MPPS::kSessionOffline, 5), MPPS::kPeerConnected);
    // A match's start: the table as the last match's end left it, then
    // every set-up.
    EVENTBUS_clear();
    EVENTBUS_runMatchSetUps();
    for (int id : {24, 4, 177, 178})
        EXPECT_EQ(EVENTBUS_listenerCount(id), 1) << "event " << id;
    EXPECT_EQ(EVENTBUS_payloadSize(24), 8);
    EXPECT_EQ(EVENTBUS_payloadSize(4), 16);
    EXPECT_EQ(EVENTBUS_payloadSize(177), 20);
    EXPECT_EQ(EVENTBUS_payloadSize(178), 20);
    MAIN_setMatchHost(&host);
    const std::int32_t words[5] = {};
    EVENTBUS_send(24, words, 8);
    EVENTBUS_send(4, words, 16);
    EVENTBUS_send(177, words, 20);
    EVENTBUS_send(178, words, 20);
    MAIN_setMatchHost(nullptr);
    EXPECT_EQ(host.codes, (std::vector<std::uint32_t> {0xF0ADF41Du, 0xDE4DB7EFu}));
    EXPECT_EQ(shown, (std::vector<bool> {false, true}));
    EXPECT_EQ(session.LinkStage(), 0) << "offline, no link stage";
    EVENTBUS_clear();
    session.SetChatHooks({});
    session.ResetSession();
}

// A practice whose time is up asks the match's session to end play: the
// session ends with the reason given and the match loop stops. (Before,
// the request reached nothing.)
TEST(PeerSession, APracticesEndPlayRequestEndsTheSessionAndStopsTheLoop)
{
    DakMppsImpl& session = DakMppsImpl::Instance();
    int stops = 0;
    DakMppsImpl::MatchHooks hooks;
    hooks.stopLoop = [&] { ++stops; };
    session.SetMatchHooks(hooks);
    auto m = Record(0, {0});
    ASSERT_EQ(session.BeginSession(m.get(), MPPS::kSessionOffline, 5), MPPS::kPeerConnected);
    m->eState = -1;
    SESSION_endPlay(0);
    EXPECT_EQ(m->eState, 0);
    EXPECT_EQ(session.EndReason(), 0);
    EXPECT_EQ(stops, 1);
    session.SetMatchHooks({});
    session.ResetSession();
}

// 5000, 5000 on one address and 6000 on another: 5000, 6001, 6000; the
// local user's new port is its local port. A third user on the first
// address takes the next one.
TEST(PeerSession, UsersBehindOneAddressGetTheNextPortAboveTheHighest)
{
    auto m = Record(1, {0, 0, 0, 0}, 1);
    const std::uint32_t a = 0x0A000001, b = 0x0A000002;
    const std::uint32_t addresses[4] = {a, a, b, a};
    const int ports[4] = {5000, 5000, 6000, 5000};
    for (int i = 0; i < 4; ++i)
        m->users[i].address = addresses[i], m->users[i].port = ports[i];
    m->mGameSetup.localPort = 5000;
    m->mGameSetup.userCount = 3;
    MPPS::AssignSharedAddressPorts(*m);
    EXPECT_EQ(m->users[0].port, 5000);
    EXPECT_EQ(m->users[1].port, 6001);
    EXPECT_EQ(m->users[2].port, 6000);
    EXPECT_EQ(m->mGameSetup.localPort, 6001);
    m->mGameSetup.userCount = 4;
    m->users[1].port = 5000;
    MPPS::AssignSharedAddressPorts(*m);
    EXPECT_EQ(m->users[1].port, 6001);
    EXPECT_EQ(m->users[3].port, 6003) << "after user 1's 6001 and its own turn behind user 1";
}

TEST(PeerSession, TheFirstEndReasonStaysWhicheverThreadAsksFirst)
{
    Engine e(1);
    auto m = Record(0, {0});
    e.session->BeginSession(m.get(), MPPS::kSessionOffline, 5);
    e.session->RequestEnd(3);
    e.session->RequestEnd(1);
    EXPECT_EQ(e.session->EndReason(), 3);
    // Two threads race: exactly one reason wins and it stays.
    for (int round = 0; round < 20; ++round) {
        e.session->ResetSession();
        e.session->BeginSession(m.get(), MPPS::kSessionOffline, 5);
        EXPECT_EQ(e.session->EndReason(), MPPS::kEndRunning);
        std::thread t([&] { e.session->RequestEnd(2); });
        e.session->RequestEnd(7);
        t.join();
        const int first = e.session->EndReason();
        EXPECT_TRUE(first == 2 || first == 7);
        e.session->RequestEnd(3);
        EXPECT_EQ(e.session->EndReason(), first);
    }
}

// The client's way: the local user alone in its slot (1), then the other
// user added in slot 0 and removed again; the local user cannot be.
TEST(PeerSession, AUserAddedInAnEarlierSlotComesFirstAndLeavesAgain)
{
    Engine e(1);
    auto m = Record(1, {0, 0}, 1);
    m->users[1] = m->users[0];
    std::strncpy(m->users[1].name, "B", sizeof m->users[1].name);
    m->users[0] = Tarn::SUser {};
    m->mGameSetup.userCount = 1;
    m->mGameSetup.localPort = nettest::FreeUdpPort();
    ASSERT_EQ(e.session->BeginSession(m.get(), MPPS::kSessionOnline, 2), MPPS::kPeerConnecting);
    EXPECT_EQ(e.session->PollConnect(), MPPS::kPeerConnected) << "alone: connected at the first poll";
    Tarn::SUser a {};
    SetUser(a, "A", 1);
    ASSERT_TRUE(e.session->AddPeer(0, a));
    EXPECT_EQ(e.session->State(), MPPS::kPeerConnecting);
    EXPECT_EQ(e.session->PeerCount(), 2);
    EXPECT_STREQ(e.session->Peer(0).user.name, "A");
    EXPECT_STREQ(e.session->Peer(1).user.name, "B");
    EXPECT_EQ(e.session->LocalIndex(), 1);
    EXPECT_STREQ(m->users[0].name, "A");
    EXPECT_STREQ(m->users[1].name, "B");
    EXPECT_EQ(m->mGameSetup.userCount, 2);
    EXPECT_EQ(e.factory.Count(), 2);
    EXPECT_EQ(e.session->RemovePeerByName("B"), 0) << "the local user stays";
    EXPECT_EQ(e.session->RemovePeerByName("nobody"), 0);
    EXPECT_EQ(e.session->RemovePeerByName("A"), 1);
    EXPECT_EQ(e.session->PeerCount(), 1);
    EXPECT_EQ(e.session->LocalIndex(), 0);
    EXPECT_STREQ(m->users[0].name, "B");
    EXPECT_EQ(m->mGameSetup.localUserIndex, 0);
    EXPECT_EQ(m->mGameSetup.userCount, 1);
    EXPECT_EQ(e.factory.Count(), 1);
    EXPECT_EQ(e.session->GetPeerStatus("A"), 6);
}

using nettest::PortPair;

// Two engines on 127.0.0.1, user A (index 0) and user B, each seeing its
// own side of one record. They run on the real tick: the connection's
// resends need time to pass, and no step below waits out a deadline.
struct Pair {
    Engine a {111}, b {222};
    std::unique_ptr<Tarn::CParMatch> ra = Record(1, {0, 1}, 0), rb = Record(1, {0, 1}, 1);
    int port = PortPair();
    Pair()
    {
        for (Tarn::CParMatch* m : {ra.get(), rb.get()}) {
            m->users[0].port = m->users[1].port = port;
            m->mGameSetup.localPort = port;
        }
    }
    // Both sessions begun and polled until connected (false: one failed,
    // or 20 s of real time passed), then started.
    bool Connect()
    {
        if (a.session->BeginSession(ra.get(), MPPS::kSessionOnline, 1) != MPPS::kPeerConnecting ||
            b.session->BeginSession(rb.get(), MPPS::kSessionOnline, 2) != MPPS::kPeerConnecting)
            return false;
        return PollAndStart();
    }
    // As the client begins: each engine alone with its own user at its own
    // slot, listening on a port of its own (A's, then the next), then the
    // other user added as the room's set-up names him, with his port.
    bool ConnectOneByOne()
    {
        Tarn::SUser const userA = ra->users[0], userB = rb->users[1];
        ra->users[1] = Tarn::SUser {};
        rb->users[0] = Tarn::SUser {};
        ra->mGameSetup.userCount = rb->mGameSetup.userCount = 1;
        Tarn::SUser b1 = userB;
        b1.port = port + 1;
        rb->users[1].port = port + 1;
        rb->mGameSetup.localPort = port + 1;
        if (a.session->BeginSession(ra.get(), MPPS::kSessionOnline, 1) != MPPS::kPeerConnecting ||
            b.session->BeginSession(rb.get(), MPPS::kSessionOnline, 2) != MPPS::kPeerConnecting)
            return false;
        return a.session->AddPeer(1, b1) && b.session->AddPeer(0, userA) && PollAndStart();
    }
    bool PollAndStart()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < end) {
            const int sa = a.session->PollConnect(), sb = b.session->PollConnect();
            if (sa == MPPS::kPeerFailed || sb == MPPS::kPeerFailed)
                return false;
            if (sa == MPPS::kPeerConnected && sb == MPPS::kPeerConnected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (a.session->State() != MPPS::kPeerConnected || b.session->State() != MPPS::kPeerConnected)
            return false;
        bool startedB = false;
        std::thread t([&] { startedB = b.session->StartMatch(); });
        const bool startedA = a.session->StartMatch();
        t.join();
        return startedA && startedB;
    }
    void Kickoff(bool* okA, bool* okB)
    {
        std::thread t([&] { *okB = b.session->BeginDazuriMatch(); });
        *okA = a.session->BeginDazuriMatch();
        t.join();
    }
};

TEST(PeerSession, TwoEnginesConnectAndStartWithTheSeedOfUserZero)
{
    Pair pair;
    ASSERT_GT(pair.port, 0);
    ASSERT_TRUE(pair.Connect());
    EXPECT_EQ(pair.rb->mGameSetup.localPort, pair.port + 1) << "B behind the same address";
    EXPECT_EQ(pair.ra->users[1].port, pair.port + 1);
    for (Engine* e : {&pair.a, &pair.b}) {
        EXPECT_EQ(e->session->PeerCount(), 2);
        EXPECT_EQ(e->session->LinkStage(), 4) << "connected, the links built";
        EXPECT_EQ(e->core.GetMachineCount(), 2);
    }
    EXPECT_EQ(pair.a.session->Peer(0).connectionId, -1);
    EXPECT_GE(pair.a.session->Peer(1).connectionId, 0);
    EXPECT_GE(pair.b.session->Peer(0).connectionId, 0);
    EXPECT_EQ(pair.ra->users[1].connectionType, 1) << "reached directly";
    EXPECT_EQ(pair.a.session->GetPeerStatus("A"), 0);
    EXPECT_EQ(pair.a.session->GetPeerStatus("B"), 3);
    EXPECT_EQ(pair.a.session->GetPeerStatus("nobody"), 6);
    // The ping monitor holds B's link: no average before its first update.
    ASSERT_NE(pair.a.session->LinkHolderOf(1), nullptr);
    EXPECT_EQ(pair.a.session->LinkHolderOf(0), nullptr) << "the local user has no link";
    EXPECT_EQ(pair.a.session->GetPeerLinkState("B"), -1);
    EXPECT_EQ(pair.a.session->GetPeerLinkState("nobody"), -1);
    EXPECT_EQ(pair.a.session->GetLinkGroupTotal(), 0);
    pair.a.session->PollConnect();
    EXPECT_GE(pair.a.session->GetPeerLinkState("B"), 0);
    bool okA = false, okB = false;
    pair.Kickoff(&okA, &okB);
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    EXPECT_EQ(pair.a.seeded, std::vector<std::uint32_t> {111});
    EXPECT_EQ(pair.b.seeded, std::vector<std::uint32_t> {111}) << "the seed of user 0, not B's own 222";
    EXPECT_EQ(pair.ra->eState, MPPS::kEndRunning);
    EXPECT_EQ(pair.rb->simEngineRandomSeed, 111u) << "the match plays from the agreed seed";
    EXPECT_TRUE(ORBA::Dazuri::Module().matchActive);
    // A match file's read holds the peers' time-outs; the reads nest (the
    // match's loading reads the presentation's scripts), and only the
    // outermost end lets them run again.
    pair.a.session->FileAccess(true);
    EXPECT_TRUE(pair.a.core.TimeoutsSuspended());
    pair.a.session->FileAccess(true);
    pair.a.session->FileAccess(false);
    EXPECT_TRUE(pair.a.core.TimeoutsSuspended()) << "the script read ends inside the match's load";
    pair.a.session->FileAccess(false);
    EXPECT_FALSE(pair.a.core.TimeoutsSuspended());
    pair.a.session->FileAccess(false);
    pair.a.session->FileAccess(true);
    EXPECT_TRUE(pair.a.core.TimeoutsSuspended()) << "an end without a begin counts nothing";
    pair.a.session->FileAccess(false);
    EXPECT_FALSE(pair.a.core.TimeoutsSuspended());
    pair.a.session->FinishMatch();
    EXPECT_FALSE(ORBA::Dazuri::Module().matchActive);
    // The input distribution starts after the barriers before kick-off
    // (which stop it), with the local user and the peer announced.
    std::vector<std::string> const& calls = pair.b.fetcher.calls;
    auto start = std::find(calls.begin(), calls.end(), "start");
    ASSERT_NE(start, calls.end());
    EXPECT_NE(std::find(calls.begin(), start, "stop"), start) << "a barrier stops the input first";
    EXPECT_EQ(std::find(start, calls.end(), "stop"), calls.end()) << "no barrier stops it after its start";
    ASSERT_GE(calls.end() - start, 3);
    EXPECT_EQ(start[1], "open 1");
    EXPECT_EQ(start[2], "add " + std::to_string(pair.b.session->Peer(0).connectionId) + " 0");
    // A second start without a reset fails the session.
    EXPECT_EQ(pair.a.session->BeginSession(pair.ra.get(), MPPS::kSessionOnline, 1), MPPS::kPeerFailed);
}

TEST(PeerSession, EnginesBegunAloneAndJoinedOneByOneReachEachOtherNotThemselves)
{
    // On one address each peer added keeps his own port: with the local
    // one instead, each engine would connect to itself, agree with its own
    // digest and wait for a seed nobody sends.
    Pair pair;
    ASSERT_GT(pair.port, 0);
    ASSERT_TRUE(pair.ConnectOneByOne());
    EXPECT_EQ(pair.ra->users[1].port, pair.port + 1);
    EXPECT_EQ(pair.rb->users[0].port, pair.port);
    bool okA = false, okB = false;
    pair.Kickoff(&okA, &okB);
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB) << "B has A's seed";
    EXPECT_EQ(pair.rb->simEngineRandomSeed, 111u);
    EXPECT_EQ(pair.ra->simEngineRandomSeed, 111u);
    pair.a.session->FinishMatch();
    pair.b.session->FinishMatch();
}

TEST(PeerSession, RecordsThatDifferInOnePlayerEndBothWithFiveNamingTheOther)
{
    Pair pair;
    ASSERT_GT(pair.port, 0);
    pair.rb->teams[1].players[6].playerStats.numGoals = 3;
    ASSERT_TRUE(pair.Connect());
    bool okA = true, okB = true;
    pair.Kickoff(&okA, &okB);
    EXPECT_FALSE(okA);
    EXPECT_FALSE(okB);
    for (Tarn::CParMatch* m : {pair.ra.get(), pair.rb.get()}) {
        EXPECT_EQ(m->status, 5);
        EXPECT_EQ(m->eState, 5);
        EXPECT_EQ(m->mismatchReport, MPPS::kMismatchReportIndex) << "an index, never an address";
    }
    ASSERT_NE(pair.a.session->GetMismatchReport(1), nullptr);
    EXPECT_STREQ(pair.a.session->GetMismatchReport(1), "match record differs from peer 1 (B): team 1 slot 6");
    EXPECT_STREQ(pair.b.session->GetMismatchReport(1), "match record differs from peer 0 (A): team 1 slot 6");
    EXPECT_EQ(pair.a.session->GetMismatchReport(0), nullptr);
    EXPECT_EQ(pair.a.session->GetMismatchReport(2), nullptr);
    // No seed crossed: each engine keeps the one it drew.
    EXPECT_EQ(pair.a.seeded, std::vector<std::uint32_t> {111});
    EXPECT_EQ(pair.b.seeded, std::vector<std::uint32_t> {222});
}

// With the digest skipped (the factory's record check off) differing
// records still start, and the seed is still user 0's.
TEST(PeerSession, ASkippedDigestStillExchangesTheSeed)
{
    Pair pair;
    ASSERT_GT(pair.port, 0);
    pair.rb->stadiumID = 9;
    ASSERT_TRUE(pair.Connect());
    pair.a.session->SkipDigestExchange();
    pair.b.session->SkipDigestExchange();
    bool okA = false, okB = false;
    pair.Kickoff(&okA, &okB);
    EXPECT_TRUE(okA);
    EXPECT_TRUE(okB);
    EXPECT_EQ(pair.b.seeded, std::vector<std::uint32_t> {111});
}

// An online match played back from its input record: a one-user offline
// record names the file, the recorder's start puts the online match's
// record in its place, and the session plays it alone: nothing drawn,
// no barrier, no digest or seed exchanged, the recorded seed (kept in the
// recorder), and the recorded users after the first fed from the record.
TEST(PeerSession, AnOnlineMatchPlayedBackFromItsRecordPlaysAloneFromTheRecordedSeed)
{
    namespace fs = std::filesystem;
    const fs::path folder = UniqueTempPath("ob2-session-replay");
    fs::create_directories(folder);
    MPPS::SetInputRecordPathCheck([&](const char* path, std::size_t) { return fs::path(path).parent_path() == folder; });
    const std::string file = (folder / "online.ird").string();
    MPPS::InputRecordHooks hooks;
    hooks.sessionState = [] { return std::int32_t(MPPS::kPeerStarted); };
    hooks.frameSyncValue = [] { return 5u; };
    // The host's record of a two-player online match, seed 4242.
    auto online = Record(1, {0, 1});
    MPPS::InputRecorder host;
    host.SetHooks(hooks);
    host.SetMatchRecord(online.get());
    Tarn::SetText(online->mGameSettings.inputRecordPath, file.c_str());
    host.Start();
    ASSERT_EQ(host.Mode(), MPPS::kRecordRecording);
    host.MatchSeed(4242);
    for (std::uint32_t f = 0; f < 3; ++f) {
        for (int slot = 0; slot < MPPS::kRecordSlots; ++slot) {
            std::uint8_t package[MPPS::kSlotPackageBytes] = {};
            package[0] = std::uint8_t(slot + 1);
            std::memcpy(package + MPPS::kSlotPackageBytes - 4, &f, 4);
            host.CapturePackage(f, slot, package);
        }
        host.MarkFrame();
    }
    ASSERT_TRUE(host.SaveToFile(file.c_str()));

    for (int played = 0; played < 2; ++played) {
        Core core;
        SoccerNet::ConnectionFactory factory {&core.Connections(), &core.Machines()};
        FakeFetcher fetcher;
        MPPS::InputRecorder player;
        int barriers = 0, draws = 0;
        std::vector<std::uint32_t> seeded;
        DakMppsImpl::Parts parts;
        parts.core = &core;
        parts.factory = &factory;
        parts.fetcher = &fetcher;
        parts.barrier = [&](std::uint32_t) { ++barriers; };
        parts.draw = [&] { return ++draws, 999u; };
        parts.seed = [&](std::uint32_t s) { seeded.push_back(s); };
        parts.clearModule = [] {};
        parts.recorder = &player;
        DakMppsImpl session(std::move(parts));
        MPPS::InputRecordHooks h = hooks;
        h.gameMode = [&](std::int32_t mode) { session.SetReplayedGameMode(mode); };
        player.SetHooks(h);
        // The second time round the file names no match to play back: the
        // session of a live offline match draws its seed.
        auto local = Record(0, {0});
        Tarn::SetText(local->mGameSettings.inputRecordPath, played == 0 ? file.c_str() : "");
        local->mGameSettings.bReplayInputs = 1;
        ASSERT_EQ(session.BeginSession(local.get(), MPPS::kSessionOffline, 1), MPPS::kPeerConnected);
        ASSERT_TRUE(session.StartMatch());
        player.SetMatchRecord(local.get());
        player.Start();
        if (played == 1) {
            EXPECT_FALSE(session.ReplayingRecord());
            EXPECT_FALSE(session.ReplayingOnlineMatch());
            EXPECT_TRUE(session.BeginDazuriMatch());
            EXPECT_EQ(draws, 1);
            EXPECT_EQ(seeded, std::vector<std::uint32_t> {999});
            session.FinishMatch();
            break;
        }
        ASSERT_EQ(player.Mode(), MPPS::kRecordPlaying);
        EXPECT_EQ(local->mGameSetup.mode, 1) << "the online match's record in place of the client's";
        EXPECT_EQ(local->mGameSetup.userCount, 2);
        EXPECT_TRUE(session.ReplayingOnlineMatch());
        ORBA::Dazuri::Module().matchActive = false;
        EXPECT_TRUE(session.BeginDazuriMatch());
        EXPECT_EQ(barriers, 0);
        EXPECT_EQ(draws, 0) << "nothing drawn";
        EXPECT_EQ(seeded, std::vector<std::uint32_t> {4242});
        EXPECT_EQ(local->simEngineRandomSeed, 4242u);
        EXPECT_EQ(player.Seed(), 4242u) << "the recorded seed is not overwritten";
        EXPECT_FALSE(ORBA::Dazuri::Module().matchActive) << "no online play";
        EXPECT_EQ(fetcher.calls, (std::vector<std::string> {"start", "open 0", "recorded users", "store 1"}));
        // The played-back frames: user 1's package is the recorded one.
        ASSERT_NE(player.SlotPackage(1), nullptr);
        EXPECT_EQ(player.SlotPackage(1)[0], 2);
        // Its load holds no time-outs (no peer is there to time out).
        session.FileAccess(true);
        EXPECT_FALSE(core.TimeoutsSuspended());
        session.FileAccess(false);
        session.FinishMatch();
    }
    MPPS::SetInputRecordPathCheck(nullptr);
    std::error_code ec;
    fs::remove_all(folder, ec);
}

} // namespace

namespace {

// Two engines past kick-off; A's view of B's pauses and loss, with A's
// match hooks recording what the session asks of the match.
struct Playing : ::testing::Test {
    Pair pair;
    bool over = false;
    int goals = 0;
    bool clockStopped = false;
    std::vector<int> pauses;
    int stops = 0;
    std::vector<std::string> reports;
    std::vector<MPPS::LatencyReport> latency;
    int connection = -1;
    DakMppsImpl::MatchHooks hooks;
    void SetUp() override
    {
        ASSERT_GT(pair.port, 0);
        pair.ra->mGameSetup.waitTime = 5000;
        ASSERT_TRUE(pair.Connect());
        bool okA = false, okB = false;
        pair.Kickoff(&okA, &okB);
        ASSERT_TRUE(okA && okB);
        DakMppsImpl::MatchHooks h;
        h.matchOver = [this] { return over; };
        h.totalGoals = [this] { return goals; };
        h.clockStopped = [this] { return clockStopped; };
        h.peerPause = [this](bool on) { pauses.push_back(on ? 1 : 0); };
        h.stopLoop = [this] { ++stops; };
        h.report = [this](int kind, int user, int value) {
            reports.push_back(std::to_string(kind) + " " + std::to_string(user) + " " + std::to_string(value));
        };
        h.latencyReport = [this](MPPS::LatencyReport const& r) { latency.push_back(r); };
        hooks = h;
        A().SetMatchHooks(h);
        connection = A().Peer(1).connectionId;
    }
    DakMppsImpl& A() { return *pair.a.session; }
};

TEST_F(Playing, APauseAnsweredOneDropsThePeerAndTheMatchGoesOn)
{
    ASSERT_EQ(connection, 0) << "B is user 1, connection 0 on A";
    A().OnPeerPaused(connection, 5000);
    EXPECT_TRUE(A().PausedByPeer());
    EXPECT_EQ(reports, std::vector<std::string> {"0 1 0"}) << "user 1 paused";
    EXPECT_TRUE(pair.a.core.TimeoutsSuspended());
    A().ResolvePause(1, MPPS::kLossDropsPeer);
    EXPECT_FALSE(A().PausedByPeer());
    EXPECT_FALSE(A().Peer(1).present);
    EXPECT_TRUE(A().TwoPlayerPeerLeft());
    EXPECT_EQ(pauses, (std::vector<int> {1, 0}));
    EXPECT_FALSE(pair.a.core.TimeoutsSuspended());
    EXPECT_EQ(pair.ra->eState, MPPS::kEndRunning);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(pair.a.fetcher.calls.back(), "remove 0 1");
}

TEST_F(Playing, APauseAnsweredZeroEndsWithFourAndAnUnknownUserChangesNothing)
{
    A().OnPeerPaused(connection, 5000);
    A().ResolvePause(4, MPPS::kLossDropsPeer);
    EXPECT_TRUE(A().PausedByPeer()) << "no peer has user 4";
    EXPECT_EQ(A().Resolution(), MPPS::kLossEndsMatch);
    A().ResolvePause(1, MPPS::kLossEndsMatch);
    EXPECT_EQ(pair.ra->eState, MPPS::kEndPeerLost);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(A().Peer(1).present);
}

TEST_F(Playing, APauseAfterTheFinalWhistleEndsTheMatchAsOver)
{
    over = true;
    A().OnPeerPaused(connection, 5000);
    EXPECT_FALSE(A().PausedByPeer());
    EXPECT_EQ(pair.ra->eState, MPPS::kEndGameOver);
    EXPECT_EQ(stops, 1);
    EXPECT_TRUE(reports.empty());
    A().OnPeerPaused(7, 5000);
    EXPECT_EQ(stops, 1) << "a connection that is no peer's";
}

// Without a client listening a peer's pause is not acted on: nobody could
// answer it.
TEST_F(Playing, APauseWithNoClientListeningChangesNothing)
{
    hooks.listening = [] { return false; };
    A().SetMatchHooks(hooks);
    A().OnPeerPaused(connection, 5000);
    EXPECT_FALSE(A().PausedByPeer());
    EXPECT_TRUE(pauses.empty());
    EXPECT_FALSE(pair.a.core.TimeoutsSuspended());
    EXPECT_TRUE(reports.empty());
    over = true;
    A().OnPeerPaused(connection, 5000);
    EXPECT_EQ(stops, 0) << "nor after the final whistle";
    EXPECT_EQ(pair.ra->eState, MPPS::kEndRunning);
}

TEST_F(Playing, APauseOfMoreThanSixtySecondsEndsWithTwelve)
{
    A().OnPeerPaused(connection, 1000);
    A().Update(1000 + 60000);
    EXPECT_EQ(stops, 0) << "sixty seconds exactly";
    A().Update(1001 + 60000);
    EXPECT_EQ(pair.ra->eState, MPPS::kEndPauseTooLong);
    EXPECT_EQ(stops, 1);
}

TEST_F(Playing, TheQuitTimerCountsRunningTimeAndStopsAtTheFirstGoal)
{
    EXPECT_TRUE(A().QuitTimerRunning());
    A().Update(100);
    A().Update(1100);
    EXPECT_EQ(A().QuitTimerElapsed(), 1000u);
    clockStopped = true;
    A().Update(2100);
    clockStopped = false;
    A().Update(2600);
    EXPECT_EQ(A().QuitTimerElapsed(), 1500u) << "the stopped clock's second is not counted";
    goals = 1;
    A().Update(2700);
    EXPECT_FALSE(A().QuitTimerRunning());
    // The quit key while the timer runs is an early quit; after it, not.
    A().EndSession(MPPS::kEndQuitKey);
    EXPECT_EQ(pair.ra->mGameSetup.sessionAborted, 0);
    EXPECT_EQ(pair.ra->eState, MPPS::kEndQuitKey);
}

TEST_F(Playing, AnEndRequestedFromAnotherThreadEndsAtTheNextFrame)
{
    std::thread t([this] { A().RequestEnd(1); });
    t.join();
    A().RequestEnd(3);
    EXPECT_EQ(stops, 0);
    A().Update(100);
    EXPECT_EQ(pair.ra->eState, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(Playing, ALostLinkEndsForTheLocalUserAndDropsAnother)
{
    A().OnLinkLost(1);
    EXPECT_FALSE(A().Peer(1).present);
    EXPECT_EQ(stops, 0);
    EXPECT_EQ(reports, std::vector<std::string> {"1 1 0"});
    A().OnLinkLost(0);
    EXPECT_EQ(pair.ra->eState, MPPS::kEndLocalLinkLost);
    EXPECT_EQ(stops, 1);
}

// A user whose sync words parted is handled as a lost link, once: the
// end step finds the parted packages again on the next frames.
TEST_F(Playing, APartedUserIsDroppedOnceAndTheLocalOneEndsTheMatch)
{
    EXPECT_FALSE(A().PeerLost());
    A().ReportDesync(1);
    A().ReportDesync(1);
    EXPECT_FALSE(A().Peer(1).present);
    EXPECT_TRUE(A().PeerLost()) << "the trace of random draws stops here";
    EXPECT_EQ(reports, std::vector<std::string> {"1 1 0"});
    EXPECT_EQ(stops, 0);
    A().ReportDesync(0);
    EXPECT_EQ(pair.ra->eState, MPPS::kEndLocalLinkLost);
    EXPECT_EQ(stops, 1);
}

// A link the ping monitor finds lost takes its user out of the session
// while the match runs; other events and an ended session change nothing.
TEST_F(Playing, ALostLinkOfThePingMonitorTakesItsUserOut)
{
    SoccerNet::LinkHolder* holder = A().LinkHolderOf(1);
    ASSERT_NE(holder, nullptr);
    A().OnPingEvent(holder, 3);
    EXPECT_TRUE(A().Peer(1).present);
    SoccerNet::LinkHolder stranger;
    A().OnPingEvent(&stranger, 2);
    EXPECT_TRUE(A().Peer(1).present);
    A().OnPingEvent(holder, 2);
    EXPECT_FALSE(A().Peer(1).present);
    EXPECT_EQ(A().GetPeerStatus("B"), 6) << "gone from the connection factory";
    EXPECT_EQ(stops, 0);
    // Reported once: the lost link's monitor is disarmed, and a later
    // silence report of that holder finds no user.
    EXPECT_EQ(A().LinkHolderOf(1), nullptr);
    testing::internal::CaptureStdout();
    A().OnPingEvent(holder, 1);
    EXPECT_EQ(testing::internal::GetCapturedStdout().find("MPPS: the link of peer"), std::string::npos);
}

TEST_F(Playing, APingEventAfterTheEndChangesNothing)
{
    SoccerNet::LinkHolder* holder = A().LinkHolderOf(1);
    ASSERT_NE(holder, nullptr);
    A().RequestEnd(1);
    A().Update(10);
    EXPECT_EQ(A().LinkHolderOf(1), nullptr) << "the end destroys the links";
    A().OnPingEvent(holder, 2);
    EXPECT_TRUE(A().Peer(1).present);
}

// Armed at kick-off, the monitor follows the very link the core plays on:
// frames of a healthy match keep B in; once B's engine closes its link,
// A's next frames find it lost and B leaves without the match ending.
// After the final whistle a closed link is no loss.
bool UpdateUntilGone(DakMppsImpl& a, int peer)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (std::uint32_t t = 1000; std::chrono::steady_clock::now() < end; t += 16) {
        a.Update(t);
        if (!a.Peer(peer).present)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

TEST_F(Playing, TheArmedPingMonitorKeepsAHealthyPeerAndDropsOneWhoseLinkCloses)
{
    for (std::uint32_t t = 100; t < 100 + 200 * 16; t += 16)
        A().Update(t);
    EXPECT_TRUE(A().Peer(1).present) << "200 frames of a healthy link";
    pair.b.session->ResetSession();
    EXPECT_TRUE(UpdateUntilGone(A(), 1)) << "B's link closed";
    EXPECT_FALSE(pair.a.core.Connections().IsConnected(connection))
        << "the core let go of the connection before its link was closed";
    EXPECT_EQ(pair.a.fetcher.calls.back(), "remove 0 1") << "the input distribution plays on without B";
    EXPECT_EQ(A().GetPeerStatus("B"), 6) << "gone from the connection factory";
    EXPECT_EQ(stops, 0) << "the match goes on";
    EXPECT_EQ(pair.ra->eState, MPPS::kEndRunning);
}

// Frames of A until B's closed link is no longer alive on A's side (false:
// not within 10 s, a bound for a loaded machine), and two frames more: the
// monitor has then seen the closed link.
bool UpdateUntilTheLinkIsDead(DakMppsImpl& a, int peer)
{
    SoccerNet::LinkHolder* holder = a.LinkHolderOf(peer);
    if (!holder || !holder->link)
        return false;
    const auto alive = [holder] {
        const NetGameLinkStatus* s = NetGameLinkQuery(holder->link);
        return s && s->alive;
    };
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    std::uint32_t t = 1000;
    for (; alive(); t += 16) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        a.Update(t);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    for (int k = 0; k < 2; ++k, t += 16)
        a.Update(t);
    return true;
}

TEST_F(Playing, AfterTheFinalWhistleAClosedLinkIsNoLoss)
{
    over = true;
    pair.b.session->ResetSession();
    ASSERT_TRUE(UpdateUntilTheLinkIsDead(A(), 1));
    EXPECT_TRUE(A().Peer(1).present);
    EXPECT_EQ(stops, 0);
}

// The limit is the client's, from the record (its default, 200 ms).
TEST_F(Playing, ALatencyAboveTheRecordsLimitIsReported)
{
    ASSERT_EQ(pair.ra->mGameSettings.inputBufferLimit, 200);
    A().OnLatencyReport(connection, 200);
    EXPECT_TRUE(latency.empty()) << "at the limit";
    A().OnLatencyReport(connection, 150);
    EXPECT_TRUE(latency.empty());
    A().OnLatencyReport(connection + 3, 900);
    EXPECT_TRUE(latency.empty()) << "an unknown connection";
    A().OnLatencyReport(connection, 250);
    ASSERT_EQ(latency.size(), 1u);
    EXPECT_EQ(latency[0].localIndex, 0);
    EXPECT_EQ(latency[0].users[1].present, 1);
    EXPECT_EQ(latency[0].users[1].latencyMs, 250);
    EXPECT_EQ(A().Peer(1).latencyMs, 250);
}

// The network statistics, while switched on: one line a present remote
// peer from (200, 100); a latency report after the first 300 counted frames
// is stamped with its frame and shown from then on.
TEST_F(Playing, TheNetworkStatisticsShowEachPeersLatencyAndTheFrameOfTheLastReport)
{
    struct Line {
        float x, y;
        std::string text;
    };
    std::vector<Line> lines;
    int frame = 0;
    DakMppsImpl::MatchHooks h;
    h.drawLine = [&lines](float x, float y, char const* text) { lines.push_back({x, y, text}); };
    h.frameNumber = [&frame] { return frame; };
    A().SetMatchHooks(h);
    A().OnLatencyReport(connection, 90);
    A().Update(1000);
    EXPECT_TRUE(lines.empty()) << "off until switched on";
    EXPECT_TRUE(A().ToggleNetStats());
    A().Update(1010);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].text, "Latency [peer 1, connection 0] : 90 ms");
    EXPECT_EQ(lines[0].x, 200.0f);
    EXPECT_EQ(lines[0].y, 100.0f);
    // Reported within the first 300 frames: forgotten.
    A().OnLatencyReport(connection, 250);
    for (int i = 1; i < 300; ++i)
        A().Update(1010 + 10u * unsigned(i));
    lines.clear();
    frame = 777;
    A().OnLatencyReport(connection, 260);
    A().Update(5000);
    ASSERT_EQ(lines.size(), 1u) << "no report stamped yet";
    A().Update(5010);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].text, "Latency [peer 1, connection 0] : 260 ms");
    EXPECT_EQ(lines[2].text, "Statistics reported to the hosting application at frame 777!");
    EXPECT_EQ(lines[2].y, 110.0f);
    EXPECT_FALSE(A().ToggleNetStats());
    lines.clear();
    A().Update(5020);
    EXPECT_TRUE(lines.empty());
}

} // namespace
