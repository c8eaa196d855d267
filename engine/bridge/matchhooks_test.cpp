// The session's hooks into this engine's match: a peer's pause sets the
// engine's paused flag and bit 0x10 of its pause flags (other bits kept),
// pad vibration rests on them, and the pause's answer clears both and
// sets the match's time step back.
#include "engine/bridge/matchhooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bridge/dakfactory.h"
#include "engine/bridge/matchdiagnostics.h"
#include "engine/bridge/net/core.h"
#include "engine/bridge/net/dazuri.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/bridge/net/peerconnector.h"
#include "engine/bridge/net/session_testing.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchstep.h"
#include "engine/main/pauseflags.h"
#include "engine/main/services.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/input/vibration.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/backend/choreoinput.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/platform/sys/devinput.h"
#include "engine/main/inputstep.h"
#include "engine/render/frame/overlay.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/clocks.h"

namespace {

// The two peers connected over loopback and kicked off, the host's session
// then driven by the engine's match hooks.
::testing::AssertionResult KickOffWithEngineHooks(sessiontest::Pair& pair)
{
    if (pair.port <= 0)
        return ::testing::AssertionFailure() << "no loopback port";
    if (!pair.Connect())
        return ::testing::AssertionFailure() << "the peers did not connect";
    if (!pair.Kickoff())
        return ::testing::AssertionFailure() << "no kick-off";
    pair.a.session->SetMatchHooks(GWC::EngineMatchHooks());
    return ::testing::AssertionSuccess();
}

// The diagnostics' install makes the match's timing telemetry the loop's:
// its samples and phase markers are recorded while the telemetry records.
TEST(EngineMatchHooks, TheLoopsSamplesAndPhasesReachTheMatchsTelemetry)
{
    TestSettingsStore settings;
    GWC::InputRecord_Start(nullptr);
    auto record = std::make_unique<Tarn::CParMatch>();
    GWC::Telemetry_MatchBegins(*record);
    MAIN_Telemetry& t = MAIN_telemetry();
    ASSERT_TRUE(t.TelemetryRecording());
    t.TelemetryMarker(5);
    t.TelemetryMarker(8);
    t.TelemetryMarker(9);
    t.TelemetryPhase(5);
    EXPECT_EQ(GWC::Telemetry_CountForTesting(5), 1u);
    EXPECT_EQ(GWC::Telemetry_CountForTesting(8), 1u);
    EXPECT_EQ(GWC::Telemetry_CountForTesting(9), 1u);
    EXPECT_EQ(GWC::Telemetry_MarkersForTesting(), (std::vector<std::uint32_t> {1, 5}));
    GWC::InputRecord_MatchEnded();
}

TEST(EngineMatchHooks, APeersPauseSetsTheEnginesPauseFlagsAndThePadsRestUntilItsAnswer)
{
    TestSettingsStore settings;
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_TRUE(KickOffWithEngineHooks(pair));
    MPPS::DakMppsImpl& a = *pair.a.session;
    // The client has registered its callbacks (no client behind them here):
    // the session's reports have a listener, so the pause is acted on.
    GWC::DakFactory::Instance().SetCallbacks(nullptr);
    // The diagnostics' install gives vibration the engine's pause reader.
    GWC::InputRecord_Start(pair.ra.get());
    std::vector<std::string> calls;
    std::uint16_t speed = 40000;
    VIBRATION_PadFunctions pads;
    pads.isConnected = [](int u) { return u == 0; };
    pads.getVibration = [&](int u, std::uint16_t& l, std::uint16_t& r) {
        l = r = u == 0 ? speed : 0;
        return true;
    };
    pads.setVibration = [&](int, std::uint16_t l, std::uint16_t) {
        calls.push_back("set " + std::to_string(l));
        return true;
    };
    pads.resetVibration = [&](int u) {
        speed = 0;
        calls.push_back("reset " + std::to_string(u));
    };
    VIBRATION_setPadFunctions(pads);

    EnginePauseFlags& flags = MAIN_pauseFlags();
    flags = EnginePauseFlags {};
    flags.flags = 0x1;
    const int connection = a.Peer(1).connectionId;
    MAIN_PeerSession& loop = GWC::MatchPeerSession(&a);
    EXPECT_FALSE(loop.PeerWaiting());
    const std::uint32_t before = GetTickCount();
    a.OnPeerPaused(connection, 5000);
    ASSERT_TRUE(a.PausedByPeer());
    // The loop waits for the peer (and draws on meanwhile) from the pause's
    // start by its own clock.
    EXPECT_TRUE(loop.PeerWaiting());
    EXPECT_GE(loop.PeerWaitStamp(), before);
    EXPECT_LE(loop.PeerWaitStamp(), GetTickCount());
    EXPECT_EQ(flags.paused, 1);
    EXPECT_EQ(flags.flags, 0x11u) << "bit 0x10 set, the other bit kept";
    VIBRATION_update();
    EXPECT_EQ(calls, std::vector<std::string> {"reset 0"}) << "the motors rest while a peer has paused";

    // Meanwhile the match's time step stood still (the pause menu's tick
    // rate); the answer sets it back to the game speed's: 53 ticks a second
    // at speed 2, in 16.16.
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", 2);
    g_backEnd.matchRate = 0;
    a.ResolvePause(1, MPPS::kLossDropsPeer);
    EXPECT_FALSE(loop.PeerWaiting());
    GWC::MatchPeerSession(nullptr);
    EXPECT_EQ(flags.paused, 0);
    EXPECT_EQ(flags.flags, 0x1u);
    EXPECT_FALSE(flags.Paused());
    EXPECT_EQ(g_backEnd.matchRate, 53 * 65536);

    VIBRATION_setPadFunctions(VIBRATION_PadFunctions::BuiltIn());
    GWC::InputRecord_MatchEnded();
    flags = EnginePauseFlags {};
}

// The match's network overlay key switches the session's network
// statistics, which go to the frame's debug overlay as positioned lines.
TEST(EngineMatchHooks, TheNetworkOverlayKeyShowsEachPeersLatencyOverTheFrame)
{
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_TRUE(KickOffWithEngineHooks(pair));
    MPPS::DakMppsImpl& a = *pair.a.session;
    MAIN_PeerSession& loop = GWC::MatchPeerSession(&a);
    MAIN_setPeerSession(&loop);
    a.OnLatencyReport(a.Peer(1).connectionId, 75);
    std::uint8_t pressed[256] = {}, held[256] = {};
    pressed[60] = 1;
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_TRUE(a.ShowingNetStats());
    const int before = SGR_queuedTextCount();
    ASSERT_LT(before, kSGRQueuedTexts);
    a.Update(GetTickCount());
    ASSERT_EQ(SGR_queuedTextCount(), before + 1);
    EXPECT_STREQ(SGR_queuedText(before).text, "Latency [peer 1, connection 0] : 75 ms");
    EXPECT_EQ(SGR_queuedText(before).x, 200.0f);
    EXPECT_EQ(SGR_queuedText(before).y, 100.0f);
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_FALSE(a.ShowingNetStats());
    MAIN_setPeerSession(nullptr);
    GWC::MatchPeerSession(nullptr);
}

// The quit key (11 with 65 held) while the online quit timer runs: a
// record that allows it ends the match at once as an early quit (7), once;
// one that does not leaves the key to the plain leave.
TEST(EngineMatchHooks, TheQuitKeyEndsAnEarlyQuitOnceWhileTheQuitTimerRuns)
{
    for (std::uint8_t allowed : {0, 1}) {
        SCOPED_TRACE(int(allowed));
        sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
        ASSERT_GT(pair.port, 0);
        pair.ra->mGameSetup.setupFlag = allowed;
        pair.ra->mGameSetup.waitTime = 5000;
        ASSERT_TRUE(pair.Connect());
        ASSERT_TRUE(pair.Kickoff());
        MPPS::DakMppsImpl& a = *pair.a.session;
        a.SetMatchHooks(GWC::EngineMatchHooks());
        ASSERT_TRUE(a.QuitTimerRunning());
        MAIN_PeerSession& loop = GWC::MatchPeerSession(&a);
        EXPECT_EQ(loop.PeerQuitRequestsLeft(), allowed);
        if (allowed) {
            g_mainLoopState = 0;
            std::uint8_t pressed[256] = {}, held[256] = {};
            pressed[11] = held[65] = 1;
            MAIN_setPeerSession(&loop);
            MAIN_functionKeys(pressed, held, 0);
            MAIN_setPeerSession(nullptr);
            EXPECT_EQ(pair.ra->eState, MPPS::kEndQuitKey);
            EXPECT_EQ(pair.ra->mGameSetup.sessionAborted, 1) << "early: the timer still ran";
            EXPECT_EQ(g_mainLoopState, 3);
            EXPECT_EQ(loop.PeerQuitRequestsLeft(), 0) << "armed once a match";
            g_mainLoopState = 0;
        }
        GWC::MatchPeerSession(nullptr);
    }
}

// The loop's frame housekeeping is the online module's step in a match the
// session plays: in direct-IP play its first call starts the connector for
// the address the settings name.
TEST(EngineMatchHooks, TheLoopsHousekeepingStepsTheOnlineModuleAndStartsDirectIpPlay)
{
    nettest::FakeClock clock;
    TestSettingsStore store;
    ORBA::Dazuri::Init();
    ORBA::Dazuri::P2PConnect& p = ORBA::Dazuri::TheP2PConnect();
    p.state = 0;
    auto* core = static_cast<SoccerNet::Core*>(ORBA::Dazuri::GetCore());
    SoccerNet::PeerConnectorSetConnections(&core->Connections());
    core->Connections().SetLocalPort(nettest::FreeUdpPort());
    Settings& s = Settings::Instance();
    const int port = nettest::FreeUdpPort();
    s.SetInt("TEST_DIRECT_CONNECT", 1);
    s.SetString("DAZURI/DIRECT_IP_ADDR", "127.0.0.1");
    s.SetInt("DAZURI/DIRECT_IP_PORT", port);
    s.SetInt("DAZURI/DIRECT_IP_HOST", 1);
    GuiDazuri().pcDirectIp = true;

    MAIN_resetFrameHousekeeping();
    MAIN_frameHousekeeping();
    EXPECT_EQ(p.state, 0) << "without the session's loop nothing steps the module";
    MAIN_setPeerSession(&GWC::MatchPeerSession());
    MAIN_frameHousekeeping();
    MAIN_setPeerSession(nullptr);
    EXPECT_EQ(p.state, 1);
    EXPECT_EQ(p.peerAddress, 0x7F000001u);
    EXPECT_EQ(p.peerPort, port);
    EXPECT_GE(p.connection, 0) << "listening";

    GuiDazuri().pcDirectIp = false;
    core->Connections().DisconnectAll();
    p.state = 0;
}

// The online quit timer stands while a peer's pause holds the match.
TEST(EngineMatchHooks, TheQuitTimerStandsWhileTheMatchIsPaused)
{
    MPPS::DakMppsImpl::MatchHooks h = GWC::EngineMatchHooks();
    EnginePauseFlags& flags = MAIN_pauseFlags();
    flags = EnginePauseFlags {};
    EXPECT_FALSE(h.clockStopped());
    flags.SetPeerPause(true);
    EXPECT_TRUE(h.clockStopped());
    flags.SetPeerPause(false);
    EXPECT_FALSE(h.clockStopped());
    flags = EnginePauseFlags {};
}

// An attached game device without force feedback: it counts as present.
class PlainDevice : public CDirectInputDevice {
public:
    HRESULT SetDataFormat(DIDATAFORMAT) override { return DI_OK; }
    HRESULT SetCooperativeLevel(HWND, DWORD) override { return DI_OK; }
    HRESULT Acquire() override { return DI_OK; }
    HRESULT Unacquire() override { return DI_OK; }
    HRESULT Poll() override { return DI_OK; }
    HRESULT GetDeviceState(DWORD, void*) override { return DI_OK; }
    HRESULT GetCapabilities(DIDEVCAPS* caps) override
    {
        *caps = DIDEVCAPS {DIDC_ATTACHED, DIDEVTYPE_JOYSTICK, 2, 8, 0};
        return DI_OK;
    }
    HRESULT GetDeviceInfo(DIDEVICEINSTANCE* info) override
    {
        *info = DIDEVICEINSTANCE {};
        return DI_OK;
    }
    HRESULT GetAxisMode(DWORD* mode) override
    {
        *mode = DIPROPAXISMODE_ABS;
        return DI_OK;
    }
    HRESULT SetAxisMode(DWORD) override { return DI_OK; }
};

// The diagnostics' install gives vibration the match users' controllers: a
// player's rumble reaches the devices only for the session's local user.
TEST(EngineMatchHooks, APlayersRumbleTakesTheLocalUsersControllerOnly)
{
    TestSettingsStore settings;
    SETTINGS_setInt("OPTIONS/VIBRATION-1", 1);
    INPUT_shutdown();
    ASSERT_EQ(INPUT_addDevice(std::make_unique<PlainDevice>(), DIDEVTYPE_JOYSTICK), 0);
    ASSERT_EQ(INPUT_addDevice(std::make_unique<PlainDevice>(), DIDEVTYPE_JOYSTICK), 1);
    VIBRATION_init();
    ASSERT_EQ(VIBRATION_presentDevices(), 2);
    GWC::InputRecord_Start(nullptr);
    const std::int32_t local = OrbaInput::InputStepServices::Current().LocalUser();
    ASSERT_GE(local, 0);
    ASSERT_LT(local, 3);
    const std::int32_t other = local + 1;
    OrbaInput::SetUserControllerId(local, 3);
    OrbaInput::SetUserControllerId(other, 3);
    EXPECT_TRUE(VIBRATION_rumbleForPlayer(local, 6, 0.0f, 15)) << "controller 3: device 0 of the list";
    EXPECT_FALSE(VIBRATION_rumbleForPlayer(other, 6, 0.0f, 15)) << "another machine's user";
    OrbaInput::SetUserControllerId(local, 4);
    EXPECT_FALSE(VIBRATION_rumbleForPlayer(local, 6, 0.0f, 15)) << "past the two present devices";
    EXPECT_FALSE(VIBRATION_rumbleForPlayer(4, 6, 0.0f, 15)) << "no fifth user";
    OrbaInput::SetUserControllerId(local, 0);
    OrbaInput::SetUserControllerId(other, 0);
    GWC::InputRecord_MatchEnded();
    INPUT_shutdown();
    VIBRATION_init();
}

// The controllers of the pause requests: one local player of the side the
// test names, pressing pause.
struct OnePlayerPressing final : Choreo::InputView {
    int ControllerCount() const override { return Choreo::kControllerSlots; }
    Choreo::Controller Get(int i) const override
    {
        Choreo::Controller c;
        if (i != 0)
            return c;
        c.pressing = c.human = c.local = true;
        c.side = side;
        return c;
    }
    std::int32_t side = 2;
};

std::vector<std::int32_t> g_pauseWords;
void RecordPause(std::int32_t, const void* payload)
{
    auto const* w = static_cast<std::int32_t const*>(payload);
    g_pauseWords.assign(w, w + 5);
}

class OnlineChoreography : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        Settings::Instance().SetInt("HALF_SECONDS", 5);
        HIGHLIGHTS_destroy();
        g_mainLoopState = 0;
        savedFlow_ = GAME_flow();
    }
    void TearDown() override
    {
        Choreo::SetMatchView(nullptr);
        Choreo::SetInputView(nullptr);
        GAME_setChoreoServices(nullptr);
        STOPPAGE_setPresentationRuns(false);
        MAIN_setPeerSession(nullptr);
        GWC::MatchPeerSession(nullptr);
        g_mainLoopState = 0;
        // The match played to its end: the session's later tests would see
        // it over.
        GAME_flow() = savedFlow_;
        GameTest::TearDown();
    }
    GameFlow savedFlow_ {};
};

// A match of two peers online, its choreography reading the peer session:
// a pause request of the side off the ball is refused with its notice, the
// side on the ball uses one of its three pauses (the telemetry marks the
// menu's start and end) and a fourth is refused, and the final whistle ends
// the match through the session (the links go, eState 8 with the second
// peer still there, the loop stops) rather than leaving it running.
TEST_F(OnlineChoreography, ThePauseRulesCountEachSidesPausesAndTheFinalWhistleEndsTheSession)
{
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_TRUE(KickOffWithEngineHooks(pair));
    MPPS::DakMppsImpl& a = *pair.a.session;
    MAIN_setPeerSession(&GWC::MatchPeerSession(&a));

    GameMatchRun run;
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
    GAME_startChoreographyInput();
    OnePlayerPressing pads;
    Choreo::SetInputView(&pads);
    Choreo::MatchView& view = *Choreo::CurrentMatchView();
    EXPECT_TRUE(view.Online());
    EXPECT_EQ(view.OnlinePeers(), 2);
    // In open play with queue 0 idle (a request is a pause, not a skip),
    // past the spacing of requests; an away player on the ball.
    for (int i = 0; i < 4000 && (GAME_flow().gameState != GS_IN_PLAY || Choreo::HeadSequence(0) != -1 ||
                                 Choreo::State().requestTicks < 10);
         ++i)
        ASSERT_TRUE(run.Step());
    ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
    BALL_setPossessor(PLAYERS_get(1, 9), 0);
    std::int32_t const onBall = 1;
    ASSERT_EQ(view.PossessingSide(), onBall);
    // The match's timing telemetry records from here.
    GWC::InputRecord_Start(nullptr);
    GWC::Telemetry_MatchBegins(*pair.ra);
    EVENTBUS_register(177, 20, &RecordPause);
    g_pauseWords.clear();
    pads.side = 1 - onBall;
    EVENTBUS_send(15);
    EXPECT_TRUE(g_pauseWords.empty()) << "the side off the ball cannot pause";
    EXPECT_TRUE(Choreo::Notice().notInPossession);
    EXPECT_EQ(Choreo::Notice().refusedSide, 1 - onBall);
    EXPECT_EQ(Choreo::Pauses().flags[1 - onBall], 3);
    pads.side = onBall;
    EVENTBUS_send(15);
    EXPECT_EQ(g_pauseWords, (std::vector<std::int32_t> {0, onBall, 1, 3, 0})) << "one used of three";
    EXPECT_EQ(Choreo::Pauses().flags[onBall], 2);
    Choreo::Pauses().Release();
    EXPECT_EQ(GWC::Telemetry_MarkersForTesting(), (std::vector<std::uint32_t> {1, 15, 16}))
        << "the match's start, the menu's start and end";
    GWC::InputRecord_MatchEnded();
    // Two more pauses use the side's last two; a fourth is refused with the
    // no-pauses-left notice.
    for (std::int32_t used = 2; used <= 4; ++used) {
        for (int i = 0; i < 4000 && (Choreo::HeadSequence(0) != -1 || Choreo::State().requestTicks < 10); ++i)
            ASSERT_TRUE(run.Step());
        ASSERT_EQ(Choreo::HeadSequence(0), -1);
        BALL_setPossessor(PLAYERS_get(onBall, 9), 0);
        g_pauseWords.clear();
        EVENTBUS_send(15);
        if (used <= 3) {
            EXPECT_EQ(g_pauseWords, (std::vector<std::int32_t> {0, onBall, used, 3, 0})) << used;
            Choreo::Pauses().Release();
        } else {
            EXPECT_TRUE(g_pauseWords.empty()) << "no pauses left";
            EXPECT_TRUE(Choreo::Notice().noPausesLeft);
        }
    }
    EXPECT_EQ(Choreo::Pauses().flags[onBall], 0);

    int steps = 0;
    while (g_mainLoopState == 0 && run.Step() && ++steps < 40000) {
    }
    EXPECT_EQ(g_mainLoopState, 3) << "the session stopped the loop";
    EXPECT_EQ(pair.ra->eState, 8) << "the end word with a second peer";
    EXPECT_EQ(GAME_flow().period, 1) << "at the second half's end, with no extra time";
    run.Finish();
}

// The same end with the other peer gone: the end word is 0.
TEST(EngineMatchHooks, AnOnlineMatchEndedAloneAtAPeriodsEndSaysSo)
{
    TestSettingsStore settings;
    sessiontest::Pair pair {{"host", "guest"}, {0, 1}};
    ASSERT_TRUE(KickOffWithEngineHooks(pair));
    MPPS::DakMppsImpl& a = *pair.a.session;
    MAIN_PeerSession& loop = GWC::MatchPeerSession(&a);
    ASSERT_TRUE(loop.OnlineMatchRunning());
    a.DropPeer(1);
    g_mainLoopState = 0;
    loop.EndOnlineMatch();
    EXPECT_EQ(pair.ra->eState, 0);
    EXPECT_EQ(g_mainLoopState, 3);
    g_mainLoopState = 0;
    GWC::MatchPeerSession(nullptr);
}

} // namespace
