// The bridge's room match path against an engine stand-in: set-up and
// hand-over, the other users, the match start with its window mode and the
// highlights replay.
#include "client/bridge/gamecontext.h"
#include "client/bridge/fakeengine_test_support.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/sentrecorder_test_support.h"
#include "client/core/app/services.h"
#include "client/bridge/gwcsystem.h"
#include "client/bridge/setuptables_test.h"
#include "client/data/static/staticdata_test.h"

#include <gtest/gtest.h>
#include <sys/sysinfo.h>
#include <zlib.h>

#include <cstring>

#include <map>
#include <string>
#include <vector>

namespace {

struct Services : IMatchServices {
    bool noSecondSide = false;
    bool SideTeam(int side, SMatchTeam& out) override
    {
        if (side == 1 && noSecondSide)
            return false;
        out.team.teamId = side == 0 ? 10 : 20;
        out.team.name = side == 0 ? u"Reds" : u"Blues";
        for (int i = 0; i < 11; ++i) out.players.push_back(side * 100 + i);
        return true;
    }
    bool FillPlayer(SPlayerSetupArgs& p) override
    {
        p.staticFound = true;
        p.staticName = u"P";
        return true;
    }
};

struct Host : IBridgeHost {
    COBPermanentData* data = nullptr;
    Services services;
    bool feature41 = false;
    int stored[5] = {-1, -1, -1, -1, -1};
    int matchOver = 0;
    IClientConnection* connection = nullptr;
    IClientConnection* Connection() override { return connection; }
    bool Feature(int f) override { return f == 41 && feature41; }
    IMatchServices& MatchServices() override { return services; }
    SMatchSetupEnv SetupEnv() override
    {
        SMatchSetupEnv env = IBridgeHost::SetupEnv();
        env.data = data;
        return env;
    }
    int LocalUsn() override { return 7; }
    int LocalCsn() override { return 70; }
    void StoreMatchOptions(int camera, int height, int zoom, int expounder, int effect) override
    {
        const int v[5] = {camera, height, zoom, expounder, effect};
        std::copy(v, v + 5, stored);
    }
    void OnMatchOver() override { ++matchOver; }
};

struct Run : ::testing::Test {
    std::unique_ptr<COBPermanentData> data;
    Host host;
    FakeEngine engine;
    std::unique_ptr<CGWCSystem> bridge;
    CGameContext* ctx = nullptr;

    void SetUp() override
    {
        TestWorld w(4);
        w.Set(u"stadium.db", StadiumRow(108, u"Arena", u"45000"));
        w.Set(u"team.db", TeamRow(10, u"Reds", 108) + TeamRow(20, u"Blues", 7));
        data = w.Make();
        ASSERT_EQ(data->LoadStadiumTable(), 1);
        ASSERT_EQ(data->LoadTeamTable(), 1);
        host.data = data.get();
        bridge = std::make_unique<CGWCSystem>(host);
        bridge->UseFactory(&engine);

        ctx = FreshRoom(7, 1, 2);
        Add(7, 0, u"me", 0x0100007Fu);
    }
    void TearDown() override
    {
        bridge->UseFactory(nullptr);
        ctx->RemoveAllUsers();
        ctx->Reset();
    }
    USERINFO& Add(long usn, int slot, char16_t const* name, std::uint32_t address)
    {
        USERINFO& u = ctx->AddUser(usn);
        u.slot = std::uint8_t(slot);
        u.name = name;
        u.csn = std::uint32_t(usn < 0 ? 100 - usn : usn);
        u.address = address;
        return u;
    }
};

} // namespace

TEST_F(Run, InitializeMatchOnlyHandsTheRoomsRecordToTheEngine)
{
    Add(8, 5, u"peer", 0x0200007Fu);
    EXPECT_EQ(bridge->OBInitializeMatchOnly(), 1);
    ASSERT_NE(engine.record, nullptr);
    EXPECT_EQ(engine.record, bridge->CurrentMatch());
    EXPECT_EQ(engine.setUsn, 7);
    EXPECT_EQ(engine.setCsn, 70);
    EXPECT_EQ(engine.record->teams[0].dbId, 10);
    EXPECT_EQ(engine.record->teams[1].dbId, 20);
    EXPECT_EQ(engine.record->mGameSetup.gameId, 40);
    EXPECT_EQ(engine.record->mGameSetup.userCount, 1);
    EXPECT_FALSE(engine.cgt.empty()); // the service addresses went first
    EXPECT_EQ(bridge->InitState(), GWC::kSessionConnecting);
    // Only once per match: a second call while one is set up does nothing.
    engine.record = nullptr;
    EXPECT_EQ(bridge->OBInitializeMatchOnly(), 0);
    EXPECT_EQ(engine.record, nullptr);
}

// The room's own record of the match: its banner (logged by the set-up)
// and, in a home-and-away room, the first leg's goals as each side's
// aggregate, found by the leaders' keys: the second leg is played the
// other way round.
TEST_F(Run, TheRoomsBannerAndFirstLegReachTheRecord)
{
    ctx->roomKind = 5;
    ctx->roomSize = 0;
    Add(8, 5, u"peer", 0x0200007Fu);
    ctx->SetRoomText(ZXString<char16_t>(u"결승전"));
    // Leg 1: peer (8) at home 3, me (7) 1; the tie's played mark set.
    auto put32 = [&](int at, std::uint32_t v) { std::memcpy(ctx->twoLeg.first + at, &v, 4); };
    auto put16 = [&](int at, std::uint16_t v) { std::memcpy(ctx->twoLeg.first + at, &v, 2); };
    put32(0, 8);
    put32(4, 7);
    put16(12, 3);
    put16(14, 1);
    ctx->twoLeg.first[16] = 1;
    std::vector<std::string> lines;
    GetLog().Init(CLog::kChannels);
    CLog::SetLineSink([&](int, std::string const& line) { lines.push_back(line); });
    const int result = bridge->OBInitializeMatchOnly();
    CLog::SetLineSink(nullptr);
    ctx->twoLeg = STwoLegRecord {};
    ctx->SetRoomText(ZXString<char16_t>());
    ASSERT_EQ(result, 1);
    Tarn::CParMatch const& m = *engine.record;
    EXPECT_EQ(m.teams[0].aggregategoals, 1) << "home is the lower group: me";
    EXPECT_EQ(m.teams[1].aggregategoals, 3);
    EXPECT_EQ(m.mUseAwayGoalRule, 1);
    bool bannerLogged = false;
    for (std::string const& line : lines)
        bannerLogged = bannerLogged || line.find("sBanner [결승전]") != std::string::npos;
    EXPECT_TRUE(bannerLogged);
}

// Without the tie's mark the room plays a plain match: the record's
// aggregates stay unset.
TEST_F(Run, AHomeAndAwayRoomWithoutItsFirstLegPlaysAPlainMatch)
{
    ctx->roomKind = 5;
    ctx->roomSize = 0;
    Add(8, 5, u"peer", 0x0200007Fu);
    ctx->twoLeg.first[12] = 3;
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    ctx->twoLeg = STwoLegRecord {};
    Tarn::CParMatch defaults;
    Tarn::InitParMatch(defaults);
    EXPECT_EQ(engine.record->teams[0].aggregategoals, defaults.teams[0].aggregategoals);
    EXPECT_EQ(engine.record->teams[1].aggregategoals, defaults.teams[1].aggregategoals);
    EXPECT_EQ(engine.record->mUseAwayGoalRule, 0);
}

TEST_F(Run, PresentationValuesCutTo3GoIntoEveryLaterRecord)
{
    Add(8, 5, u"peer", 0x0200007Fu);
    // Nothing set: the record keeps 0 for both.
    ASSERT_TRUE(bridge->FillMatchRecord(u"banner"));
    EXPECT_EQ(bridge->CurrentMatch()->mGameSettings.typeOfBandwidth, 0);
    EXPECT_EQ(bridge->CurrentMatch()->mGameSettings.typeOfVariableLatency, 0);
    bridge->SetMatchPresentation(4, 2);
    EXPECT_EQ(bridge->MatchBandwidth(), 3);
    EXPECT_EQ(bridge->MatchLatency(), 2);
    ASSERT_TRUE(bridge->FillMatchRecord(u"banner"));
    EXPECT_EQ(bridge->CurrentMatch()->mGameSettings.typeOfBandwidth, 3);
    EXPECT_EQ(bridge->CurrentMatch()->mGameSettings.typeOfVariableLatency, 2);
    // The room's own set-up takes them too.
    bridge->SetMatchPresentation(1, 3);
    EXPECT_EQ(bridge->OBInitializeMatchOnly(), 1);
    ASSERT_NE(engine.record, nullptr);
    EXPECT_EQ(engine.record->mGameSettings.typeOfBandwidth, 1);
    EXPECT_EQ(engine.record->mGameSettings.typeOfVariableLatency, 3);
}

TEST_F(Run, LocalUserFirstThenTheOthers)
{
    Add(8, 1, u"friend", 0x0200007Fu);
    Add(9, 5, u"peer", 0x0300007Fu);
    Add(10, 4, u"watcher", 0x0400007Fu);
    ASSERT_TRUE(bridge->InitParMatch());
    Tarn::CParMatch* m = bridge->CurrentMatch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->mGameSetup.gameId, 40);
    EXPECT_EQ(m->mGameSetup.localPort, 6112);
    EXPECT_EQ(m->mGameSetup.userCount, 1);
    EXPECT_EQ(m->mGameSetup.localUserIndex, 0);
    EXPECT_STREQ(m->users[0].name, "me");
    EXPECT_EQ(m->users[0].address, 0x7F000001u);

    // Before the engine has the match nobody is handed over.
    EXPECT_TRUE(bridge->UpdateParMatchUser());
    EXPECT_TRUE(engine.added.empty());
    EXPECT_EQ(bridge->RefillMatch(u"", false), 1);
    // The match's set-up wrote the quick-chat phrases into the record.
    std::strcpy(bridge->CurrentMatch()->users[0].chatMacros[0], "고고!");
    EXPECT_TRUE(bridge->UpdateParMatchUser());
    // Counted in seat order: me 0, friend 1, watcher 4 -> 2, peer 5 -> 3.
    ASSERT_EQ(engine.added.size(), 3u);
    EXPECT_EQ(engine.added[0], std::make_pair(1, std::string("friend")));
    EXPECT_EQ(engine.added[1], std::make_pair(2, std::string("watcher")));
    EXPECT_EQ(engine.added[2], std::make_pair(3, std::string("peer")));
    // Each carries the record's quick-chat phrases, the local user's: a
    // peer's phrase is shown from them.
    ASSERT_EQ(engine.addedFirstPhrase.size(), 3u);
    for (std::string const& phrase : engine.addedFirstPhrase)
        EXPECT_EQ(phrase, "고고!");

    // A local user in neither group adds nobody.
    ctx->FindUser(7)->slot = kNoSlot;
    ASSERT_TRUE(bridge->InitParMatch());
    EXPECT_EQ(bridge->CurrentMatch()->mGameSetup.userCount, 0);
    EXPECT_EQ(bridge->CurrentMatch()->mGameSetup.localUserIndex, -1);
}

TEST_F(Run, WindowedBridgePlaysFullScreenAndComesBack)
{
    bridge->ToggleWindowMode(); // windowed
    ASSERT_FALSE(bridge->Fullscreen());
    engine.fullscreenCalls.clear();
    Add(8, 5, u"peer", 0x0200007Fu);
    ctx->directMatch = 1;
    ctx->roomSize = 0;
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    int resultKind = 0, status = -1, connection = -1;
    EXPECT_EQ(bridge->OBStartMatch(&resultKind, &status, &connection), 0);
    EXPECT_TRUE(engine.fullscreenDuringRun);
    EXPECT_EQ(engine.fullscreenCalls, (std::vector<bool> {true, false}));
    EXPECT_FALSE(bridge->Fullscreen());
    EXPECT_EQ(status, 0);
    EXPECT_EQ(resultKind, 1);
    // The user in the other group's leader seat is user 1 of a paired room.
    EXPECT_EQ(connection, GWC::CSTATE_CONNECTING_DIRECT);
    // The options the engine wrote back, volumes in tenths.
    EXPECT_EQ(host.stored[0], 3);
    EXPECT_EQ(host.stored[1], 4);
    EXPECT_EQ(host.stored[2], 5);
    EXPECT_EQ(host.stored[3], 6);
    EXPECT_EQ(host.stored[4], 8);
    EXPECT_EQ(host.matchOver, 1);
    EXPECT_EQ(bridge->CurrentMatch(), nullptr);
    ASSERT_NE(bridge->LastMatch(), nullptr);

    // Outside paired rooms the connection state is 0; with the feature on
    // but no check file a full-screen bridge stays full screen.
    host.feature41 = true;
    bridge->ToggleWindowMode();
    ASSERT_TRUE(bridge->Fullscreen());
    engine.fullscreenCalls.clear();
    ctx->directMatch = 0;
    engine.runStatus = 5;
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    EXPECT_EQ(bridge->OBStartMatch(&resultKind, &status, &connection), 1);
    EXPECT_EQ(connection, 0);
    EXPECT_EQ(status, 5);
    EXPECT_TRUE(engine.fullscreenCalls.empty());
}

TEST_F(Run, HighlightsReplayOfTheLastMatch)
{
    EXPECT_EQ(bridge->ReplayLastMatch(), GWC::kRunFaulted); // nothing played yet
    Add(8, 5, u"peer", 0x0200007Fu);
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    int resultKind = 0, status = 0;
    bridge->OBStartMatch(&resultKind, &status, nullptr);
    ASSERT_NE(bridge->LastMatch(), nullptr);

    bridge->ToggleWindowMode();
    engine.fullscreenCalls.clear();
    engine.runStatus = 0;
    EXPECT_EQ(bridge->ReplayLastMatch(), 0);
    EXPECT_EQ(engine.replayFlagDuringRun, 1);
    EXPECT_NE(engine.record, bridge->LastMatch()); // a private copy plays
    EXPECT_EQ(bridge->LastMatch()->mGameSettings.bLoadHighlightsReplay, 0);
    EXPECT_STREQ(bridge->LastMatch()->loadingImages[1].file, "images/replay.fsh");
    EXPECT_EQ(engine.fullscreenCalls, (std::vector<bool> {true, false}));
    EXPECT_FALSE(bridge->Fullscreen());

    // A session that fails plays nothing and returns 0.
    engine.firstState = GWC::kSessionFailed;
    engine.replayFlagDuringRun = -1;
    const int before = engine.uninitialized;
    EXPECT_EQ(bridge->ReplayLastMatch(), 0);
    EXPECT_EQ(engine.replayFlagDuringRun, -1);
    EXPECT_EQ(engine.uninitialized, before + 1);
}

// The highlights replay blocks the client's loop like a match: the engine's
// per-tick callback still serves the connection and the main thread's
// queued calls every tick, so the keep-alive goes on.
TEST_F(Run, HighlightsReplayServesTheConnectionEveryTick)
{
    struct Counting : IClientConnection {
        int receives = 0, inMatch = -1;
        ws::SOCKET GetSocket() const override { return ws::SOCKET(); }
        ws::WSAEVENT GetNetworkEvent() const override { return ws::WSAEVENT(); }
        void OnReceive(int m) override
        {
            ++receives;
            inMatch = m;
        }
        void FlushSendQueue() override {}
        void Disconnect() override {}
        void ProcessReceived(int) override {}
        int Close() override { return 0; }
        void SendMessage(WORD, void const*, size_t) override {}
    } connection;
    Add(8, 5, u"peer", 0x0200007Fu);
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    int resultKind = 0, status = 0;
    bridge->OBStartMatch(&resultKind, &status, nullptr);
    host.connection = &connection;
    int queued = 0;
    engine.runStatus = 0;
    engine.onRun = [&](Tarn::CParMatch&) {
        for (int tick = 0; tick < 3; ++tick) {
            GetMainThreadCallQueue().Post([&] { ++queued; });
            bridge->OnMatchTick(nullptr);
        }
    };
    EXPECT_EQ(bridge->ReplayLastMatch(), 0);
    EXPECT_EQ(connection.receives, 3);
    EXPECT_EQ(connection.inMatch, 1);
    EXPECT_EQ(queued, 3);
    engine.onRun = nullptr;
    host.connection = nullptr;
}

// Message 82: the kind, the state, the error code, the record compressed
// whole, and the machine's physical memory in MiB, total and available.
TEST_F(Run, TheAfterMatchReportCarriesTheWholeRecordAndTheMachinesMemory)
{
    CSentRecorder connection;
    ASSERT_EQ(bridge->OBInitializeMatchOnly(), 1);
    int resultKind = 0, status = 0;
    engine.runStatus = 0;
    bridge->OBStartMatch(&resultKind, &status, nullptr);
    host.connection = &connection;
    bridge->SendAfterGameReport(true, 3, 9);
    host.connection = nullptr;
    ASSERT_EQ(connection.sent.size(), 1u);
    ASSERT_EQ(connection.sent[0].id, 82);
    std::vector<std::uint8_t> const& b = connection.sent[0].fields;
    auto u32At = [&](std::size_t at) {
        std::uint32_t v = 0;
        std::memcpy(&v, b.data() + at, 4);
        return v;
    };
    ASSERT_GE(b.size(), 13u);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(u32At(1), 3u);
    EXPECT_EQ(u32At(5), 9u);
    const std::uint32_t packed = u32At(9);
    ASSERT_EQ(b.size(), 13u + packed + 8u);
    std::vector<std::uint8_t> record(sizeof(Tarn::CParMatch) + 1);
    uLongf out = uLongf(record.size());
    ASSERT_EQ(uncompress(record.data(), &out, b.data() + 13, packed), Z_OK);
    EXPECT_EQ(out, sizeof(Tarn::CParMatch));
    struct sysinfo info {};
    ASSERT_EQ(sysinfo(&info), 0);
    const std::uint32_t total = u32At(13 + packed), available = u32At(17 + packed);
    EXPECT_EQ(total, std::uint32_t((std::uint64_t(info.totalram) * info.mem_unit) >> 20));
    EXPECT_GT(available, 0u);
    EXPECT_LE(available, total);
}

TEST_F(Run, ToggleEndsAndResumesTheClientsDrawing)
{
    bridge->BeginClientDrawing(1);
    bridge->ToggleWindowMode();
    EXPECT_EQ(engine.dialog, "BEB");
    EXPECT_TRUE(bridge->ClientDrawing());
    EXPECT_EQ(bridge->ClientDrawingMode(), 1);
    EXPECT_FALSE(bridge->Fullscreen());
    // Drawing in mode 2 is left as it is.
    bridge->EndClientDrawing();
    bridge->BeginClientDrawing(2);
    engine.dialog.clear();
    bridge->ToggleWindowMode();
    EXPECT_EQ(engine.dialog, "");
    EXPECT_EQ(bridge->ClientDrawingMode(), 2);
    EXPECT_TRUE(bridge->Fullscreen());
    EXPECT_EQ(engine.fullscreenCalls, (std::vector<bool> {false, true}));
}

TEST_F(Run, InMatchTextsAreNarrowedToTheirFields)
{
    bridge->ShowInMatchMessage(std::u16string(2000, u'a'), 3000);
    EXPECT_EQ(engine.box.size(), 1023u);
    EXPECT_EQ(engine.boxMs, 3000);
    EXPECT_EQ(engine.hud, "");
    bridge->ShowInMatchNotice(std::u16string(300, u'c'), 0xFFFFFF00u);
    EXPECT_EQ(engine.chat, std::string(256, 'c'));
    EXPECT_EQ(engine.chatColour, std::int32_t(0xFFFFFF00u));
    // Never half a character: 7 three-byte characters fit in 20 bytes as 6.
    bridge->ShowInMatchNamedMessage(u"가나다라마바사", std::u16string(700, u'b'));
    EXPECT_EQ(engine.notice[0], "가나다라마바");
    EXPECT_EQ(engine.notice[1].size(), 600u);
}

TEST_F(Run, UserNetValueOnlyForLocalOrConnectedUsers)
{
    engine.userValue = 37;
    EXPECT_EQ(bridge->GetUserNetValue(0), -2); // no record yet
    ASSERT_TRUE(bridge->InitParMatch());
    ASSERT_EQ(bridge->RefillMatch(u"", false), 1);
    ASSERT_EQ(bridge->InitState(), GWC::kSessionConnecting);
    const struct {
        std::int32_t state;
        int expected;
    } cases[] = {
        {GWC::CSTATE_LOCAL, 37},           {GWC::CSTATE_CONNECTING_DIRECT, -2}, {GWC::CSTATE_CONNECTING_RELAY, -2},
        {GWC::CSTATE_CONNECTED_DIRECT, 37}, {GWC::CSTATE_CONNECTED_RELAY, 37},  {GWC::CSTATE_CONNECT_FAILED, -2},
        {GWC::CSTATE_INVALID, -2},
    };
    for (auto const& c : cases) {
        engine.connection["me"] = c.state;
        engine.valueAsked.clear();
        EXPECT_EQ(bridge->GetUserNetValue(0), c.expected) << c.state;
        EXPECT_EQ(engine.valueAsked, c.expected == -2 ? std::vector<std::string> {} : std::vector<std::string> {"me"});
    }
    // Each call polled the session: it became ready on the second poll.
    EXPECT_EQ(bridge->InitState(), GWC::kSessionReady);
    EXPECT_EQ(bridge->GetUserNetValue(6), -2);
    EXPECT_EQ(bridge->GetUserNetValue(-1), -2);
    bridge->UseFactory(nullptr);
    engine.connection["me"] = GWC::CSTATE_LOCAL;
    EXPECT_EQ(bridge->GetUserNetValue(0), -2);
}

// A training match: the practice record of the two sides, one local user,
// handed to the engine and played.
TEST_F(Run, LocalTrainingMatchIsAPracticeRecordOfTheTwoSides)
{
    CGWCSystem::SLocalMatch s;
    s.seconds = 120;
    s.controllerId = 3;
    s.controllerConfig = 9;
    s.useMouse = true;
    s.lead = 1;
    s.scenario = 58;
    s.kind = -1;
    ASSERT_TRUE(bridge->SetupLocalMatch(s));
    Tarn::CParMatch const* m = bridge->CurrentMatch();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->teams[0].dbId, 10);
    EXPECT_EQ(m->teams[1].dbId, 20);
    EXPECT_EQ(m->mGameSetup.userCount, 1);
    EXPECT_EQ(m->mGameSetup.gameId, 123456);
    EXPECT_EQ(m->users[0].controllerId, 3);
    EXPECT_EQ(m->users[0].controllerConfig, 9);
    EXPECT_EQ(m->users[0].useMouse, 1);
    EXPECT_EQ(m->mGameSettings.numHalfLengthSeconds, 120);
    EXPECT_EQ(m->mGameSettings.numHalfLengthMinutes, 2);
    EXPECT_EQ(m->mScenarioSettings.homeScore, 1);
    // A mission is no practice scenario of the engine's own.
    EXPECT_EQ(m->hasPracticeScenario, 0);
    EXPECT_EQ(m->practiceScenarioId, -1);
    EXPECT_EQ(bridge->RefillMatch(u"", true), 1);
    EXPECT_EQ(engine.record, m);
    int kind = 6, status = 6, connection = 0;
    bridge->OBStartMatch(&kind, &status, &connection);
    EXPECT_EQ(bridge->LastMatch()->teams[0].dbId, 10);

    // A basic training names the engine's practice kind; a minute at least.
    s.seconds = 5;
    s.kind = 4;
    ASSERT_TRUE(bridge->SetupLocalMatch(s));
    EXPECT_EQ(bridge->CurrentMatch()->hasPracticeScenario, 1);
    EXPECT_EQ(bridge->CurrentMatch()->practiceScenarioId, 4);
    EXPECT_EQ(bridge->CurrentMatch()->mGameSettings.numHalfLengthMinutes, 1);
}

TEST_F(Run, LocalTrainingMatchRefusedWithoutBothSides)
{
    host.services.noSecondSide = true;
    EXPECT_FALSE(bridge->SetupLocalMatch({}));
    EXPECT_EQ(bridge->CurrentMatch(), nullptr);
}
