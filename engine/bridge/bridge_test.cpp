// A test host: loads the built engine library by its file name, binds its
// export and drives the factory and an offline match through the interface
// only, as the client does.
#include "engine/bridge/dakfactory.h"
#include "engine/bridge/factory_testing.h"
#include "engine/bridge/dakmatch.h"
#include "engine/bridge/net/net_testing.h"
#include "engine/interface/dakinterface.h"
#include "engine/main/framestats.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchhost.h"
#include "engine/main/startup.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/notice/noticeboard.h"
#include "engine/platform/settings/fileloader.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/bridge/stillball_testing.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/render/device/deviceholder.h"
#include "engine/render/periphery/highlightfile.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "platform/base/files.h"
#include "platform/base/handles.h"
#include "platform/base/paths.h"
#include "platform/base/utf.h"
#include "platform/d3d9/d3d9.h"
#include "platform/library/library.h"
#include "platform/msgbox/msgbox.h"
#include "platform/window/monitors.h"
#include "platform/paths/paths.h"
#include "platform/testing/hostilepaths.h"
#include "platform/testing/scopedenv.h"
#include "platform/testing/tempname.h"
#include "platform/window/monitors.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/cursor.h"
#include "engine/platform/shell/shell.h"

#include "platform/d3d9/d3d9test.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

class RecordingCallbacks final : public GWC::IDakCallbacks {
public:
    void OnRequest0(void*, GWC::DakCompletion) override {}
    void OnRequest1(void*, GWC::DakCompletion) override {}
    void OnMatchTick(std::int32_t const*) override
    {
        ++ticks;
    }
    void OnUserRecordReport(std::int32_t, std::int32_t, std::int32_t) override {}
    void OnMatchEventReport(GWC::DakEventRecord e) override
    {
        std::lock_guard<std::mutex> g(lock);
        events.push_back(e);
    }
    std::uint8_t OnCheckChatWord(char16_t const*) override { return 1; }
    void* OnRequestAllocateIRData(std::uint32_t size) override
    {
        buffer.assign(size, 0);
        return buffer.data();
    }
    void OnReleaseIRData() override { ++released; }
    void OnReserved8() override {}
    void OnReserved9() override {}

    std::atomic<int> ticks {0};
    std::mutex lock;
    std::vector<GWC::DakEventRecord> events;
    std::vector<std::uint8_t> buffer;
    int released = 0;
};

class EngineHost : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        engine = LoadLibraryW(platform::Utf8ToUtf16(OB2_ENGINE_LIBRARY).c_str());
        ASSERT_NE(engine, nullptr) << GetLastLibraryError();
        getFactory = reinterpret_cast<GWC::GetDakFactoryFn>(GetProcAddress(engine, GWC::kGetDakFactoryExport));
        ASSERT_NE(getFactory, nullptr);
        factory = getFactory(GWC::kDakInterfaceVersion);
        ASSERT_NE(factory, nullptr);
        GWC::DakInitParams p {};
        p.width = 1024;
        p.height = 768;
        p.depth = 32;
        p.windowed = 1;
        std::strcpy(p.title, "engine host");
        GWC::DakInitHandles out {};
        ASSERT_TRUE(factory->Initialize(&p, &out, true));
        ASSERT_NE(out.window, nullptr);
        handles = out;
        factory->SetCallbacks(&callbacks);
    }
    static void TearDownTestSuite()
    {
        if (factory)
            factory->Shutdown();
        // The library stays loaded: its threads and statics end with the
        // process.
    }
    // An online match with its user alone on the network core: 5-s halves,
    // a free local port; the caller names the user and the record's file.
    std::unique_ptr<Tarn::CParMatch> OneUserOnlineRecord()
    {
        auto m = NewRecord();
        m->mGameSetup.mode = 1;
        m->mGameSetup.userCount = 1;
        m->mGameSetup.localPort = nettest::FreeUdpPort();
        m->mGameSettings.numHalfLengthSeconds = 5;
        return m;
    }
    std::unique_ptr<Tarn::CParMatch> NewRecord()
    {
        auto m = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*m);
        m->teams[0].dbId = 11;
        m->teams[1].dbId = 22;
        // Two squads of eleven starters: the match is played by players.
        for (int side = 0; side < 2; ++side) {
            Tarn::STeam& t = m->teams[side];
            t.numPlayers = 11;
            for (int i = 0; i < 11; ++i) {
                Tarn::SPlayer& p = t.players[i];
                p.dbId = 1000 * (side + 1) + i;
                p.mDbPosition = i;
                p.mDbPreferredPosition = i;
                p.isStarter = 1;
                p.height = 180;
                for (auto& a : p.attributes) a = 60;
            }
        }
        m->simEngineRandomSeed = 12345;
        return m;
    }

    static inline HMODULE engine = nullptr;
    static inline GWC::GetDakFactoryFn getFactory = nullptr;
    static inline GWC::IDakFactory* factory = nullptr;
    static inline RecordingCallbacks callbacks;
    static inline GWC::DakInitHandles handles {};
};

// The engine makes the process's one device on its window at the client's
// size and hands it over; the client draws on it between the frame calls.
TEST_F(EngineHost, InitializeHandsOverTheDeviceOnItsWindow)
{
    ASSERT_NE(handles.direct3D, nullptr);
    ASSERT_NE(handles.device, nullptr);
    IDirect3DSurface9* back = nullptr;
    ASSERT_EQ(handles.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
    D3DSURFACE_DESC desc {};
    ASSERT_EQ(back->GetDesc(&desc), D3D_OK);
    EXPECT_EQ(desc.Width, 1024u);
    EXPECT_EQ(desc.Height, 768u);
    back->Release();
    // A second device in the process is refused: the client can only use
    // the engine's.
    IDirect3DDevice9* second = nullptr;
    D3DPRESENT_PARAMETERS pp {};
    pp.BackBufferWidth = 8;
    pp.BackBufferHeight = 8;
    pp.Windowed = TRUE;
    EXPECT_EQ(handles.direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &pp, &second), D3DERR_INVALIDCALL);

    // The client's drawing between BeginFrame and EndFrame reaches the back
    // buffer (read before the frame is presented).
    factory->BeginFrame(true);
    ASSERT_EQ(handles.device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xff204060u, 1.0f, 0), D3D_OK);
    IDirect3DSurface9* target = nullptr;
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(handles.device->GetRenderTarget(0, &target), D3D_OK);
    ASSERT_EQ(handles.device->CreateOffscreenPlainSurface(1024, 768, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr),
              D3D_OK);
    ASSERT_EQ(handles.device->GetRenderTargetData(target, copy), D3D_OK);
    D3DLOCKED_RECT locked {};
    ASSERT_EQ(copy->LockRect(&locked, nullptr, 0), D3D_OK);
    EXPECT_EQ(static_cast<std::uint32_t const*>(locked.pBits)[0] & 0xffffffu, 0x204060u);
    copy->UnlockRect();
    copy->Release();
    target->Release();
    factory->EndFrame();
    EXPECT_EQ(handles.device->TestCooperativeLevel(), D3D_OK);
}

// A windowed display mode gives the engine's window the mode's size (the
// shell makes it the screen's size): the frame then fills it one to one,
// never scaled to the screen's shape. Minimised the engine applies a
// 640 x 480 window; restored, the client's size again.
TEST_F(EngineHost, AWindowedDisplayModeGivesTheWindowItsSize)
{
    auto size = [] {
        RECT r {};
        EXPECT_TRUE(GetWindowRect(handles.window, &r));
        return std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top);
    };
    EXPECT_EQ(size(), "1024x768");
    factory->Minimize();
    EXPECT_EQ(size(), "640x480");
    factory->Restore();
    EXPECT_EQ(size(), "1024x768");
}

TEST_F(EngineHost, VersionMismatchShowsTheBoxAndGivesNoFactory)
{
    std::u16string text, caption;
    SetMessageBoxResponder([&](std::u16string_view t, std::u16string_view c, UINT) {
        text = t;
        caption = c;
        return IDOK;
    });
    EXPECT_EQ(getFactory(6), nullptr);
    SetMessageBoxResponder(nullptr);
    EXPECT_EQ(caption, u"GetDakFactory Version error!");
    EXPECT_EQ(text, u"Version numbers do not match!\nVersion you supplied: 6\nVersion implemented in DLL: 7\n");
    EXPECT_EQ(getFactory(7), factory);
    EXPECT_EQ(getFactory(7), factory);
}

TEST_F(EngineHost, DisplayModesAndSelection)
{
    GWC::DakDisplayModes modes {};
    std::int32_t current = -1;
    factory->GetDisplayModes(&modes, &current);
    ASSERT_GT(modes.count, 0);
    ASSERT_LE(modes.count, 20);
    EXPECT_EQ(modes.modes[current].width, 1024);
    EXPECT_EQ(modes.modes[current].height, 768);
    EXPECT_FALSE(factory->SelectDisplayMode(modes.count));
    EXPECT_FALSE(factory->SelectDisplayMode(-1));
    EXPECT_TRUE(factory->SelectDisplayMode(modes.count - 1));
    EXPECT_TRUE(factory->SelectDisplayMode(current));
}

TEST_F(EngineHost, RestoreWithoutMinimizeDoesNothing)
{
    GWC::DakDisplayModes modes {};
    std::int32_t current = -1;
    factory->GetDisplayModes(&modes, &current);
    const std::int32_t before = current;
    ASSERT_TRUE(factory->SelectDisplayMode(0));
    factory->Restore();
    EXPECT_FALSE(factory->IsMinimized());
    factory->GetDisplayModes(&modes, &current);
    EXPECT_EQ(current, before);
    // In a match a restore takes the selected mode.
    factory->Minimize();
    EXPECT_TRUE(factory->IsMinimized());
    ASSERT_TRUE(factory->SelectDisplayMode(before));
    factory->Restore();
    EXPECT_FALSE(factory->IsMinimized());
    factory->GetDisplayModes(&modes, &current);
    EXPECT_EQ(current, before);
}

// In the front end a restore brings back the size before the first of two
// minimises.
TEST(FactoryDisplay, MinimizeTwiceSavesOnce)
{
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    g_mainFrontEnd = 1;
    f.Minimize();
    f.Minimize();
    f.Restore();
    g_mainFrontEnd = 0;
    GWC::DakDisplayModes modes {};
    std::int32_t current = -1;
    f.GetDisplayModes(&modes, &current);
    EXPECT_FALSE(f.IsMinimized());
    EXPECT_EQ(modes.modes[current].width, 800);
    EXPECT_EQ(modes.modes[current].height, 600);
    f.Shutdown();
}

// As a match starts, the selected mode becomes the resolution setting and
// the widescreen switch, and the device culls nothing.
TEST(FactoryDisplay, MatchStartTakesTheSelectedMode)
{
    TestSettingsStore store;
    // The start-up probes the adapter for its modes: it offers these four,
    // with memory enough for every mode.
    D3D9TestAdapter adapter;
    adapter.videoMemory = std::uint64_t(512) << 20;
    adapter.modes = std::vector<D3DDISPLAYMODE> {
        {640, 480, 60, D3DFMT_X8R8G8B8}, {800, 600, 60, D3DFMT_X8R8G8B8},
        {1024, 768, 60, D3DFMT_X8R8G8B8}, {1280, 720, 60, D3DFMT_X8R8G8B8}};
    D3D9TestSetAdapter(adapter);
    GWC::DakFactory& f = GWC::DakFactory::Instance();
    ASSERT_TRUE(StartFactoryWindowed(f, 800, 600));
    struct Case {
        std::int32_t listed;
        std::int32_t resolution;
        std::int32_t widescreen;
    } const cases[] = {{3, 4, 1}, {2, 2, 0}, {0, 0, 0}, {1, 1, 0}};
    for (auto const& c : cases) {
        ASSERT_TRUE(f.SelectDisplayMode(c.listed)) << c.listed;
        if (f.Device())
            f.Device()->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
        f.StartMatchDisplay();
        EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/RESOLUTION"), c.resolution) << c.listed;
        EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/WIDESCREEN"), c.widescreen) << c.listed;
        if (f.Device()) {
            DWORD cull = 0;
            f.Device()->GetRenderState(D3DRS_CULLMODE, &cull);
            EXPECT_EQ(cull, static_cast<DWORD>(D3DCULL_NONE)) << c.listed;
        }
        f.SetMatchDisplay(false);
    }
    f.Shutdown();
    for (SHELL_DisplayMode& m : g_shellModes)
        m.available = 0;
    D3D9TestSetAdapter({});
}

TEST(DisplayModes, SelectedIsTheLastEntryOfTheInitWidth)
{
    const GWC::ResolutionEntry table[] = {
        {true, 1280, 720, 32}, {true, 1280, 800, 32}, {false, 1280, 960, 32}, {true, 1280, 1024, 32},
        {true, 1600, 900, 16}, {true, 800, 600, 32},
    };
    GWC::DakDisplayModes out {};
    std::int32_t selected = -1;
    GWC::BuildDisplayModes(table, 6, 1280, out, selected);
    EXPECT_EQ(out.count, 4);
    EXPECT_EQ(selected, 2);
    EXPECT_EQ(out.modes[2].height, 1024);
    GWC::BuildDisplayModes(table, 6, 1024, out, selected);
    EXPECT_EQ(selected, 0);
}

TEST(DisplayModes, ExcludedMonitorsRefuseTheirSizes)
{
    struct {
        std::vector<std::u16string> ids;
        std::vector<int> rows;
    } const cases[] = {
        {{u"GSM5B08", u"MONITOR\\DELD010\\{4d36e96e}"}, {2}},
        {{u"DELD010"}, {}}, // the first device is not examined
        {{u"A", u"DELLD011", u"DELD011"}, {1, 3}},
        {{u"A", u"B"}, {}},
        {{u"A", u"DELD010", u"DELD010", u"DELD010", u"DELD010", u"DELD010", u"DELD010", u"DELD010", u"DELD010",
          u"DELD010", u"DELD010", u"DELD010"},
         {2, 2, 2, 2, 2, 2, 2, 2, 2, 2}}, // at most 10
    };
    for (auto const& c : cases) EXPECT_EQ(GWC::ScanExcludedMonitors(c.ids), c.rows);

    // The shell's 15 rows, all available, then 5 empty ones.
    std::vector<SHELL_DisplayMode> const saved(std::begin(g_shellModes), std::end(g_shellModes));
    for (auto& m : g_shellModes) m.available = 1;
    GWC::DakDisplayModes out {};
    std::int32_t selected = -1;
    GWC::BuildDisplayModes(GWC::ResolutionTable(), 20, 1024, out, selected, {});
    EXPECT_EQ(out.count, 15);
    EXPECT_EQ(GWC::ResolutionTable()[15].width, 0);
    // 1600 x 900, 1600 x 1000, 1600 x 1200 and 1920 x 1200 go.
    GWC::BuildDisplayModes(GWC::ResolutionTable(), 20, 1024, out, selected, {2});
    EXPECT_EQ(out.count, 11);
    for (int i = 0; i < out.count; ++i) {
        EXPECT_NE(out.modes[i].width, 1600);
        EXPECT_NE(out.modes[i].height, 1200);
    }
    EXPECT_EQ(out.modes[selected].width, 1024);
    g_shellModes[2].available = 0;
    GWC::BuildDisplayModes(GWC::ResolutionTable(), 20, 1024, out, selected, {});
    EXPECT_EQ(out.count, 14) << "an unavailable row is not listed";
    std::copy(saved.begin(), saved.end(), g_shellModes);
    EXPECT_TRUE(GWC::IsModeAllowed(1920, 1080, {0, 1}));
    EXPECT_FALSE(GWC::IsModeAllowed(1920, 1200, {3}));
}

// Full screen puts the window over the display, on top, and the device's
// back buffer at the display's mode; windowed brings both back.
TEST_F(EngineHost, FullScreenSwitchesTheWindowAndTheDevice)
{
    auto backBuffer = [] {
        IDirect3DSurface9* back = nullptr;
        D3DSURFACE_DESC desc {};
        if (handles.device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back) == D3D_OK) {
            back->GetDesc(&desc);
            back->Release();
        }
        return std::make_pair(desc.Width, desc.Height);
    };
    ASSERT_FALSE(factory->IsFullscreen());
    factory->SetFullscreen(true);
    EXPECT_TRUE(factory->IsFullscreen());
    EXPECT_TRUE(IsWindowFullscreen(handles.window));
    EXPECT_TRUE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    DEVMODEW mode {};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    if (handles.device) {
        EXPECT_EQ(backBuffer(), std::make_pair(UINT(mode.dmPelsWidth), UINT(mode.dmPelsHeight)));
    }

    // Dialog mode lets other windows over the full-screen display, once.
    factory->BeginDialogMode();
    EXPECT_FALSE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    factory->BeginDialogMode();
    factory->EndDialogMode();
    EXPECT_TRUE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    factory->EndDialogMode();
    EXPECT_TRUE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);

    factory->SetFullscreen(false);
    EXPECT_FALSE(factory->IsFullscreen());
    EXPECT_FALSE(IsWindowFullscreen(handles.window));
    // Windowed, dialog mode leaves the z-order alone.
    factory->BeginDialogMode();
    factory->EndDialogMode();
    EXPECT_FALSE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_FALSE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    if (handles.device) {
        EXPECT_EQ(backBuffer(), std::make_pair(1024u, 768u));
        EXPECT_EQ(handles.device->TestCooperativeLevel(), D3D_OK);
    }
    // The state it is already in changes nothing.
    SetWindowPos(handles.window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    factory->SetFullscreen(false);
    EXPECT_TRUE(GetWindowLongW(handles.window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    SetWindowPos(handles.window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

std::int32_t ExtraWord(Tarn::CParMatch const& m, int offset)
{
    std::int32_t v;
    std::memcpy(&v, m.mExtra + offset, sizeof v);
    return v;
}

// The match is played in the engine's back-end loop on simulated time (the
// test host has no display): two halves of five minutes, 50 match ticks a
// second, 60 engine ticks and frames a second. Play goes on past a half's
// length until the ball is dead, so the match lasts at least its halves.
TEST_F(EngineHost, OfflineMatchPlaysToStatusZeroAndFillsTheResults)
{
    auto m = NewRecord();
    m->status = 99;
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->SetMatch(m.get(), 1, 2), GWC::kSessionReady);
    EXPECT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    EXPECT_EQ(m->status, 0);
    // The match reached its end: "game over".
    EXPECT_EQ(m->eState, 0);
    EXPECT_EQ(m->mGameSetup.sessionAborted, 0);
    EXPECT_EQ(m->mHalfLengthInSeconds, 300);
    EXPECT_GE(m->mGameTimeInSeconds, 600);
    EXPECT_EQ(m->mGameWentToExtraTime, 0);
    EXPECT_EQ(m->mGameWentToPenaltyKicks, 0);
    const int home = m->teams[0].teamStats.numGoals, away = m->teams[1].teamStats.numGoals;
    EXPECT_EQ(m->teams[0].teamStats.numGoalsConceded, away);
    EXPECT_EQ(m->teams[1].teamStats.numGoalsConceded, home);
    EXPECT_EQ(m->teams[0].matchResult, home > away ? 1 : home == away ? 2 : 0);
    EXPECT_EQ(m->teams[1].matchResult, away > home ? 1 : home == away ? 2 : 0);
    EXPECT_NE(m->resultHash, 0u);
    EXPECT_EQ(m->mismatchReport, 0);
    // The loop's own records: every rendered frame is in record 0 and in
    // exactly one of records 1 and 2; the frame times add up to the match.
    FRAMESTATS_Record r[3];
    for (int i = 0; i < 3; ++i)
        std::memcpy(&r[i], m->mExtra + MAIN_EXTRA_FRAME_RECORDS + 24 * i, sizeof r[i]);
    EXPECT_GT(r[0].frameCount, 0);
    EXPECT_EQ(r[0].frameCount, r[1].frameCount + r[2].frameCount);
    // The loop ran for the match and its pauses between periods, never less.
    EXPECT_GE(r[0].totalSeconds + 1.0f, float(m->mGameTimeInSeconds));
    EXPECT_EQ(ExtraWord(*m, MAIN_EXTRA_INPUT_DUPLICATION), 2);
    EXPECT_EQ(ExtraWord(*m, MAIN_EXTRA_MIN_BUFFERED_INPUT), 1);
    {
        std::lock_guard<std::mutex> g(callbacks.lock);
        // The match reports its kick-offs and restarts to the client, numbered
        // from 0 at the match set-up and stamped with the frame.
        ASSERT_FALSE(callbacks.events.empty());
        for (std::size_t i = 0; i < callbacks.events.size(); ++i)
            EXPECT_EQ(callbacks.events[i].words[0], i) << "consecutive sequence numbers";
        // Each period's start and its end whistle come from the session's
        // listeners: the first period's start, then its kick-off.
        ASSERT_GE(callbacks.events.size(), 2u);
        EXPECT_EQ(callbacks.events[0].words[1], 0xF0ADF41Du) << "the first period's start";
        EXPECT_EQ(callbacks.events[1].words[1], 0x42baed33u) << "the first kick-off";
        int starts = 0, whistles = 0;
        for (auto const& e : callbacks.events) {
            starts += e.words[1] == 0xF0ADF41Du;
            whistles += e.words[1] == 0xDE4DB7EFu;
        }
        EXPECT_GE(starts, 2) << "two halves";
        EXPECT_EQ(starts, whistles) << "every period that starts has its end whistle";
        callbacks.events.clear();
    }
    // No input recorder: the client is never asked for a buffer.
    EXPECT_EQ(callbacks.released, 0);
    EXPECT_TRUE(callbacks.buffer.empty());
}

// The match is the seed's alone, drawn or not: drawing it sets up the world
// (kits, referee, the roof's weather) and runs the camera's shake, the
// effects, the dirt and the particles every frame, and none of that may
// take a draw of the simulation's. The undrawn run is the headless client's;
// the drawn one draws on the test's off-screen target, on the same simulated
// time, so both see the same frames.
TEST_F(EngineHost, TheSameSeedPlaysTheSameMatchDrawnAndUndrawn)
{
    ASSERT_NE(handles.device, nullptr) << "the drawn run needs the device";
    // The match's world and scene come from the sample engine data, which
    // the engine reads from the working folder: the build folder's, where
    // the test's own entry (engine_bridge_drawn_match) runs it.
    if (!std::filesystem::exists("data2/world.db"))
        GTEST_SKIP() << "no sample engine data in the working folder (run as engine_bridge_drawn_match)";
    struct Played {
        std::uint32_t hash;
        std::int32_t seconds, home, away;
        unsigned deviceCalls;
    };
    auto play = [&](bool drawn) {
        ScopedEnv draw("OB2_DRAW_HEADLESS_MATCH", drawn ? "1" : "0");
        auto m = NewRecord();
        m->simEngineRandomSeed = 12;
        m->mGameSettings.numHalfLengthSeconds = 5;
        unsigned const before = D3D9TestStateCallCount();
        GWC::IDakMatchFactory* match = factory->GetMatchFactory();
        EXPECT_EQ(match->SetMatch(m.get(), 1, 2), GWC::kSessionReady);
        EXPECT_EQ(match->UpdateInit(), GWC::kSessionReady);
        EXPECT_TRUE(match->PrepareMatch());
        EXPECT_EQ(match->RunMatch(), 0);
        match->Uninitialize();
        return Played {m->resultHash, m->mGameTimeInSeconds, m->teams[0].teamStats.numGoals,
                       m->teams[1].teamStats.numGoals, D3D9TestStateCallCount() - before};
    };
    Played const undrawn = play(false), drawn = play(true), undrawnAgain = play(false);
    {
        std::lock_guard<std::mutex> g(callbacks.lock);
        callbacks.events.clear();
    }
    EXPECT_GT(drawn.deviceCalls, 100 * (undrawn.deviceCalls + 1)) << "the drawn run drew the match";
    for (Played const* p : {&drawn, &undrawnAgain}) {
        EXPECT_EQ(p->hash, undrawn.hash);
        EXPECT_EQ(p->seconds, undrawn.seconds);
        EXPECT_EQ(p->home, undrawn.home);
        EXPECT_EQ(p->away, undrawn.away);
    }
}

// Every match of a seed plays alike in one process, whatever the process
// played before: the peers of an online match compare their digests, and
// each may have played other matches first. What the engine's one-time
// set-up loads and a match's shutdown lets go (the set-play catalogue, the
// pitch's collision objects) is there again for the next match, and what a
// match leaves in the flow's flags and the ball's status does not reach the
// next one. With halves of 60 s the seed's first corner is played from the
// catalogue; a match of 15-second halves ends with a stoppage flag set, one
// of 20-second halves with the ball over the goal line.
TEST_F(EngineHost, EveryMatchOfASeedPlaysAlikeInOneProcess)
{
    if (!std::filesystem::exists("data2/world.db"))
        GTEST_SKIP() << "no sample engine data in the working folder (run as engine_bridge_drawn_match)";
    auto play = [&](std::int32_t halfSeconds) {
        auto m = NewRecord();
        m->simEngineRandomSeed = 12;
        m->mGameSettings.numHalfLengthSeconds = halfSeconds;
        GWC::IDakMatchFactory* match = factory->GetMatchFactory();
        EXPECT_EQ(match->SetMatch(m.get(), 1, 2), GWC::kSessionReady);
        EXPECT_EQ(match->UpdateInit(), GWC::kSessionReady);
        EXPECT_TRUE(match->PrepareMatch());
        EXPECT_EQ(match->RunMatch(), 0);
        match->Uninitialize();
        return m->resultHash;
    };
    const std::uint32_t first = play(60);
    EXPECT_EQ(play(15), play(15)) << "after one of 60-second halves";
    EXPECT_EQ(play(60), first) << "after matches of 15-second halves";
    play(20);
    EXPECT_EQ(play(60), first) << "after a match of 20-second halves";
    std::lock_guard<std::mutex> g(callbacks.lock);
    callbacks.events.clear();
}

// The match input record: a match recorded into a file in the user's data
// folder and played back from it plays the same match (the same results
// digest, which holds the simulation's state stream) from the recorded
// record and seed, and the played-back results pass the record's check.
// A recording into the client's buffer hands over exactly the record's size.
TEST_F(EngineHost, ARecordedMatchPlayedBackPlaysTheSameMatch)
{
    const std::filesystem::path folder = UniqueTempPath("ob2-bridge-record");
    std::filesystem::create_directories(folder);
    ScopedEnv data("OB2_USER_DATA_DIR", folder.string().c_str());
    const std::string path = (folder / "match.ird").string();
    auto play = [&](std::uint32_t seed, std::uint8_t modeByte, std::uint8_t replay) {
        auto m = NewRecord();
        m->simEngineRandomSeed = seed;
        m->mGameSettings.numHalfLengthSeconds = 5;
        std::strcpy(m->mGameSettings.inputRecordPath, modeByte ? "" : path.c_str());
        m->mGameSettings.bReportInputs = modeByte;
        m->mGameSettings.bReplayInputs = replay;
        GWC::IDakMatchFactory* match = factory->GetMatchFactory();
        EXPECT_EQ(match->SetMatch(m.get(), 1, 2), GWC::kSessionReady);
        EXPECT_EQ(match->UpdateInit(), GWC::kSessionReady);
        EXPECT_TRUE(match->PrepareMatch());
        EXPECT_EQ(match->RunMatch(), 0);
        match->Uninitialize();
        return m;
    };
    auto recorded = play(12, 0, 0);
    ASSERT_TRUE(std::filesystem::exists(path));
    const auto size = std::filesystem::file_size(path);
    EXPECT_GT(size, 457097u);
    std::printf("input record: %llu bytes for %d seconds of play\n", static_cast<unsigned long long>(size),
                int(recorded->mGameTimeInSeconds));
    // The client's frames between the matches poll the devices into the
    // engine's input and take each frame's input out again: the playback's
    // input starts where the record's did all the same.
    GWC::IDakInputAssigner* assigner = factory->GetInputAssigner();
    for (int frame = 0; frame < 60; ++frame) {
        factory->BeginFrame(true);
        EXPECT_TRUE(assigner->IsActive()) << "frame " << frame << " has the devices' input";
        factory->EndFrame();
    }
    EXPECT_EQ(assigner->GetState(), 1) << "the first buffered frame reset the assignment";
    // Played back from a record whose own seed differs: the file's holds.
    auto replayed = play(999, 0, 1);
    EXPECT_EQ(replayed->resultHash, recorded->resultHash);
    EXPECT_EQ(replayed->simEngineRandomSeed, 12u);
    EXPECT_EQ(replayed->teams[0].teamStats.numGoals, recorded->teams[0].teamStats.numGoals);
    EXPECT_EQ(replayed->mGameSettings.inputRecordFlag, 1) << "the played-back results match the record's";
    EXPECT_EQ(std::filesystem::file_size(path), size) << "playback writes no record";
    // An offline match writes no performance fields (0x2ADC8 on).
    auto fresh = NewRecord();
    EXPECT_EQ(std::memcmp(recorded->mExtra + 0x54, fresh->mExtra + 0x54, 0x14), 0);
    EXPECT_EQ(std::memcmp(recorded->mExtra + 0x78, fresh->mExtra + 0x78, 0x48), 0);
    // Into the client's buffer: asked for once, filled and released.
    callbacks.buffer.clear();
    const int released = callbacks.released;
    auto buffered = play(12, 1, 0);
    EXPECT_EQ(buffered->resultHash, recorded->resultHash);
    EXPECT_EQ(callbacks.released, released + 1);
    ASSERT_GE(callbacks.buffer.size(), 9u);
    EXPECT_EQ(std::memcmp(callbacks.buffer.data(), "IRDV1", 5), 0);
    {
        std::lock_guard<std::mutex> g(callbacks.lock);
        callbacks.events.clear();
    }
    callbacks.buffer.clear();
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// An online match's record played back by an engine alone: the record of
// an online match (its user alone on the network core, the timing of an
// online match, its seed drawn by the session) played back from a
// one-user offline record that names the file plays the same match (the
// same results digest) from the recorded seed, with nobody to reach, and
// its results pass the record's check.
TEST_F(EngineHost, AnOnlineMatchsRecordPlayedBackAlonePlaysTheSameMatch)
{
    const std::filesystem::path folder = UniqueTempPath("ob2-bridge-online-record");
    std::filesystem::create_directories(folder);
    ScopedEnv data("OB2_USER_DATA_DIR", folder.string().c_str());
    const std::string path = (folder / "online.ird").string();
    auto online = OneUserOnlineRecord();
    std::strcpy(online->users[0].name, "host");
    std::strcpy(online->mGameSettings.inputRecordPath, path.c_str());
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    ASSERT_EQ(match->SetMatch(online.get(), 1, 2), GWC::kSessionConnecting);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    ASSERT_TRUE(std::filesystem::exists(path));
    const std::uint32_t seed = online->simEngineRandomSeed;

    auto replay = NewRecord();
    replay->simEngineRandomSeed = seed + 1;
    std::strcpy(replay->mGameSettings.inputRecordPath, path.c_str());
    replay->mGameSettings.bReplayInputs = 1;
    ASSERT_EQ(match->SetMatch(replay.get(), 1, 2), GWC::kSessionReady);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(replay->mGameSetup.mode, 1) << "the online match's record in place";
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    EXPECT_EQ(replay->resultHash, online->resultHash);
    EXPECT_EQ(replay->simEngineRandomSeed, seed) << "the recorded seed";
    EXPECT_EQ(replay->mGameTimeInSeconds, online->mGameTimeInSeconds);
    EXPECT_EQ(replay->teams[0].teamStats.numGoals, online->teams[0].teamStats.numGoals);
    EXPECT_EQ(replay->mGameSettings.inputRecordFlag, 1) << "the played-back results match the record's";

    // The same record claiming half its frames: the match plays them and
    // wants the next, which the recording does not hold. Playback ends, and
    // the match with it (end state 2), instead of waiting for input for
    // good; the results are not the recorded ones.
    const std::string cut = (folder / "cut.ird").string();
    std::filesystem::copy_file(path, cut);
    {
        std::fstream f(cut, std::ios::in | std::ios::out | std::ios::binary);
        std::uint8_t word[4];
        f.seekg(358765);
        f.read(reinterpret_cast<char*>(word), 4);
        const std::uint32_t frames = word[0] | word[1] << 8 | word[2] << 16 | std::uint32_t(word[3]) << 24;
        ASSERT_GT(frames, 100u);
        const std::uint32_t half = frames / 2;
        for (int i = 0; i < 4; ++i)
            word[i] = std::uint8_t(half >> (8 * i));
        f.seekp(358765);
        f.write(reinterpret_cast<const char*>(word), 4);
        ASSERT_TRUE(f.good());
    }
    auto shortened = NewRecord();
    std::strcpy(shortened->mGameSettings.inputRecordPath, cut.c_str());
    shortened->mGameSettings.bReplayInputs = 1;
    ASSERT_EQ(match->SetMatch(shortened.get(), 1, 2), GWC::kSessionReady);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    EXPECT_EQ(shortened->eState, 2);
    EXPECT_EQ(shortened->mGameSettings.inputRecordFlag, 0) << "not the recorded results";
    EXPECT_LT(shortened->mGameTimeInSeconds, online->mGameTimeInSeconds);
    {
        std::lock_guard<std::mutex> g(callbacks.lock);
        callbacks.events.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// An online match has no extra time: where the record's tie rules would
// play it (tie mode 1), the level second half's end ends the match through
// the session before its flow reaches an end of its own. The match's
// results and its input record are written all the same (end word 0: no
// second peer), and the record plays back to the same match.
TEST_F(EngineHost, AnOnlineMatchEndedAtItsPeriodsEndWritesItsResultsAndItsRecord)
{
    const std::filesystem::path folder = UniqueTempPath("ob2-bridge-online-end");
    std::filesystem::create_directories(folder);
    ScopedEnv data("OB2_USER_DATA_DIR", folder.string().c_str());
    const std::string path = (folder / "online.ird").string();
    auto online = OneUserOnlineRecord();
    online->tieMode = 1;
    std::strcpy(online->users[0].name, "host");
    std::strcpy(online->mGameSettings.inputRecordPath, path.c_str());
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    ASSERT_EQ(match->SetMatch(online.get(), 1, 2), GWC::kSessionConnecting);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    ASSERT_EQ(online->teams[0].teamStats.numGoals, online->teams[1].teamStats.numGoals) << "a level match";
    EXPECT_EQ(online->eState, 0);
    EXPECT_EQ(online->mGameWentToExtraTime, 0);
    EXPECT_GE(online->mGameTimeInSeconds, 10) << "both halves";
    EXPECT_GT(online->teams[0].players[0].playerStats.numMinutesPlayed, 0) << "the players' results reached the record";
    ASSERT_TRUE(std::filesystem::exists(path)) << "the online end lost the input record";

    auto replay = NewRecord();
    std::strcpy(replay->mGameSettings.inputRecordPath, path.c_str());
    replay->mGameSettings.bReplayInputs = 1;
    ASSERT_EQ(match->SetMatch(replay.get(), 1, 2), GWC::kSessionReady);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    EXPECT_EQ(replay->resultHash, online->resultHash);
    EXPECT_EQ(replay->mGameTimeInSeconds, online->mGameTimeInSeconds);
    EXPECT_EQ(replay->mGameSettings.inputRecordFlag, 1) << "the played-back results match the record's";
    {
        std::lock_guard<std::mutex> g(callbacks.lock);
        callbacks.events.clear();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
}

// The client's end request stops the match at its next frame.
TEST_F(EngineHost, EndRequestEndsTheMatchAtItsFirstFrame)
{
    auto m = NewRecord();
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    ASSERT_EQ(match->SetMatch(m.get(), 1, 2), GWC::kSessionReady);
    ASSERT_TRUE(match->PrepareMatch());
    EXPECT_EQ(match->RequestEnd(), 0);
    EXPECT_EQ(match->RunMatch(), 0);
    match->Uninitialize();
    EXPECT_EQ(m->mGameSetup.sessionAborted, 1);
    EXPECT_EQ(m->eState, 3);
    EXPECT_LT(m->mGameTimeInSeconds, 10);
}

TEST_F(EngineHost, RunBeforePrepareReturnsOneAndLeavesTheStatus)
{
    auto m = NewRecord();
    m->status = 42;
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    EXPECT_EQ(match->SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    EXPECT_EQ(match->RunMatch(), 1);
    EXPECT_EQ(m->status, 42);
    match->Uninitialize();
    EXPECT_EQ(match->SetMatch(nullptr, 0, 0), GWC::kSessionFailed);
}

TEST_F(EngineHost, PrepareOnlyFromReady)
{
    auto m = NewRecord();
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    m->mGameSetup.mode = 1;
    m->mGameSetup.userCount = 1;
    m->mGameSetup.localPort = nettest::FreeUdpPort();
    // The local user alone: connecting, and connected at the first poll.
    EXPECT_EQ(match->SetMatch(m.get(), 0, 0), GWC::kSessionConnecting);
    EXPECT_EQ(match->UpdateInit(), GWC::kSessionReady);
    Tarn::SUser peer {};
    std::strcpy(peer.name, "peer");
    EXPECT_TRUE(match->AddUser(1, &peer));
    EXPECT_EQ(match->UpdateInit(), GWC::kSessionConnecting);
    EXPECT_FALSE(match->PrepareMatch());
    EXPECT_EQ(match->GetUserConnectionState("nobody"), GWC::CSTATE_INVALID);
    EXPECT_EQ(match->GetUserConnectionState("peer"), GWC::CSTATE_CONNECTING_DIRECT);
    match->Uninitialize();
    EXPECT_EQ(match->GetUserConnectionState("peer"), GWC::CSTATE_INVALID);
}

TEST_F(EngineHost, UserLatencyZeroWithoutAnOnlineSession)
{
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    EXPECT_EQ(match->GetUserLatency("me"), 0); // no match set up
    auto offline = NewRecord();
    Tarn::SetText(offline->users[0].name, "me");
    offline->mGameSetup.userCount = 1;
    ASSERT_EQ(match->SetMatch(offline.get(), 0, 0), GWC::kSessionReady);
    EXPECT_EQ(match->GetUserLatency("me"), 0);
    match->Uninitialize();

    auto online = NewRecord();
    Tarn::SetText(online->users[0].name, "me");
    online->mGameSetup.mode = 1;
    online->mGameSetup.userCount = 1;
    online->mGameSetup.localPort = nettest::FreeUdpPort();
    ASSERT_EQ(match->SetMatch(online.get(), 0, 0), GWC::kSessionConnecting);
    ASSERT_EQ(match->UpdateInit(), GWC::kSessionReady);
    // Nobody has a measured link: the local user and an unknown name alike.
    EXPECT_EQ(match->GetUserLatency("me"), -1);
    EXPECT_EQ(match->GetUserLatency("nobody"), -1);
    EXPECT_EQ(match->GetUserLatency(nullptr), 0);
    match->Uninitialize();
    EXPECT_EQ(match->GetUserLatency("me"), 0);
}

TEST(MatchChat, LinesOnlyWhileAMatchIsSet)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    match.PostChatMessage("early", 1);
    EXPECT_EQ(match.ChatLine(), "");
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    const std::string longLine(300, 'x');
    match.PostChatMessage(longLine.c_str(), std::int32_t(0xFFFFFF00u));
    EXPECT_EQ(match.ChatLine(), std::string(256, 'x'));
    EXPECT_EQ(match.ChatColour(), std::int32_t(0xFFFFFF00u));
    match.PostChatMessage(nullptr, 5);
    EXPECT_EQ(match.ChatColour(), std::int32_t(0xFFFFFF00u));
    // A new match starts with an empty chat box.
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    EXPECT_EQ(match.ChatLine(), "");
    match.Uninitialize();
    match.ResetForTesting();
}

// The screenshot confirmation: the record's text as the single notice for a
// second, none while saved highlights are replayed.
std::uint32_t g_boardNow = 0;

TEST(MatchHud, AScreenshotPostsItsConfirmationForOneSecond)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    NoticeBoard& board = NoticeBoard::Get();
    board.SetClock([]() -> std::uint32_t { return g_boardNow; });
    g_boardNow = 5000;
    EXPECT_FALSE(match.ScreenshotSaved()) << "no match record";
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    Tarn::SetText(m->screenshotSavedText, "\xec\x8a\xa4\xed\x81\xac\xeb\xa6\xb0 \xec\x83\xb7");
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    // Read when the screenshot is saved (a replay match is set up as one).
    m->mGameSettings.bLoadHighlightsReplay = 1;
    EXPECT_FALSE(match.ScreenshotSaved());
    EXPECT_EQ(board.CurrentC(), nullptr);
    m->mGameSettings.bLoadHighlightsReplay = 0;
    EXPECT_TRUE(match.ScreenshotSaved());
    EXPECT_FALSE(match.ScreenshotSaved()) << "a second one while the first shows";
    g_boardNow = 6000;
    const NoticeSlot* c = board.CurrentC();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(std::u16string(c->first.c_str()), u"\uc2a4\ud06c\ub9b0 \uc0f7");
    EXPECT_EQ(c->duration, 1000);
    g_boardNow = 6001;
    EXPECT_EQ(board.CurrentC(), nullptr);
    EXPECT_TRUE(match.ScreenshotSaved()) << "free again once read as expired";
    match.Uninitialize();
    match.ResetForTesting();
    board.SetClock(nullptr);
}

// The cursor shows during a match when its local user plays with the mouse.
TEST(MatchRun, CursorFollowsTheLocalUsersMouse)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    struct Case {
        const char* name;
        std::int32_t localIndex;
        std::uint8_t localMouse, otherMouse;
        int shown;
    } const cases[] = {
        {"local user with the mouse", 1, 1, 0, 1},
        {"local user without", 1, 0, 1, 0},
        {"local index out of range", 7, 1, 1, 0},
    };
    for (auto const& c : cases) {
        auto m = std::make_unique<Tarn::CParMatch>();
        Tarn::InitParMatch(*m);
        m->mGameSetup.localUserIndex = c.localIndex;
        m->users[1].useMouse = c.localMouse;
        m->users[0].useMouse = c.otherMouse;
        ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady) << c.name;
        SHELL_applyMatchCursor();
        EXPECT_EQ(SHELL_cursorWanted(), c.shown) << c.name;
        match.Uninitialize();
    }
    match.ResetForTesting();
}

// The pause menu's quit (GuiQuitGame) ends the match at the next frame as
// the quit key does: the record says "quit" (eState 1), not aborted. One
// match's quit ends that match once and reaches no later match.
TEST(MatchRun, ThePauseMenusQuitEndsTheMatchAsTheQuitKeyDoes)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    GuiDazuri() = GuiDazuriFlags();
    GuiRegisterFlowFunctions();
    g_mainLoopState = 0;
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    auto running = [&] {
        m->eState = 6;
        m->mGameSetup.sessionAborted = 1;
        g_mainLoopState = 0;
    };
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    running();
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 0) << "no quit asked";
    EXPECT_EQ(m->eState, 6);

    GuiDispatch("GuiQuitGame");
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 3);
    EXPECT_EQ(m->eState, GWC::kMenuQuitReason);
    EXPECT_EQ(m->eState, 1);
    EXPECT_EQ(m->mGameSetup.sessionAborted, 0);
    EXPECT_EQ(match.EndReason(), 0) << "not the client's end request (3)";

    running();
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 0) << "taken once";
    EXPECT_EQ(m->eState, 6);

    // The next match starts without the last one's quit.
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    EXPECT_EQ(GuiDazuri().quitRequested, 0);
    running();
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 0);
    GuiDispatch("GuiQuitGame");
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 3) << "its own quit ends it";

    // A batch run's quit has set the loop's state to 4 itself: it stays.
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    running();
    GuiDispatch("GuiQuitGame");
    g_mainLoopState = 4;
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 4);
    EXPECT_EQ(m->eState, 1);
    match.Uninitialize();

    // Without a match nothing is ended.
    match.ResetForTesting();
    running();
    GuiDazuri().quitRequested = 1;
    GWC::DakMatchFactory::Host().FrameStep();
    EXPECT_EQ(g_mainLoopState, 0);
    GuiDazuri() = GuiDazuriFlags();
    g_mainLoopState = 0;
}

// After the engine's shutdown the match-busy flag stands: a run plays
// nothing and says so.
TEST(MatchRun, NoRunWhileTheEngineIsBusy)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    auto m = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*m);
    m->status = 42;
    ASSERT_EQ(match.SetMatch(m.get(), 0, 0), GWC::kSessionReady);
    ASSERT_TRUE(match.PrepareMatch());
    g_mainBusy = 1;
    EXPECT_EQ(match.RunMatch(), 1);
    g_mainBusy = 0;
    EXPECT_EQ(m->status, 42);
    EXPECT_EQ(m->eState, 6) << "the session's running value from its set-up";
    match.Uninitialize();
    match.ResetForTesting();
}

// The save folder's file of a saved-highlights record, made and removed by
// the test.
struct SavedHighlightsFile {
    SavedHighlightsFile()
    {
        folder = std::filesystem::path(platform::NativePathUtf8(SHELL_getSaveFolder())) /
                 ("ob2_replay_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
    }
    ~SavedHighlightsFile() { std::filesystem::remove_all(folder); }
    // The record's name for a file in the folder.
    std::string Name(const char* file) const { return folder.filename().string() + "\\" + file; }
    std::filesystem::path Path(const char* file) const { return folder / file; }
    std::filesystem::path folder;
};


TEST_F(EngineHost, ReplayWithoutItsFileDoesNotRun)
{
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    if (!SHELL_getSaveFolder()[0])
        GTEST_SKIP() << "no save folder";
    SavedHighlightsFile saved;
    // A file that is there but holds an older highlight version is no
    // saved highlight either.
    {
        std::string old(kGuiHighlightHeaderBytes + 4, '\0');
        const std::uint32_t magic = kGuiHighlightMagic;
        std::memcpy(old.data(), &magic, 4);
        old[4] = char(kGuiHighlightVersion - 1);
        std::ofstream(saved.Path("old_version.rep"), std::ios::binary) << old;
    }
    const std::string old = saved.Name("old_version.rep");
    const char* paths[] = {"", "no/such/file.rep", "../../etc/passwd", old.c_str()};
    for (const char* path : paths) {
        auto m = NewRecord();
        m->mGameSettings.bLoadHighlightsReplay = 1;
        m->status = 42;
        m->mGameSettings.bSaveHighlightsMovie = 0;
        Tarn::SetText(m->mGameSettings.replayFilePath, path);
        EXPECT_EQ(match->SetMatch(m.get(), 0, 0), GWC::kSessionReady);
        EXPECT_EQ(m->mGameSetup.userCount, 1);
        ASSERT_TRUE(match->PrepareMatch());
        EXPECT_EQ(match->RunMatch(), 1) << path;
        EXPECT_EQ(m->status, 42) << path << ": no match was started";
        match->Uninitialize();
    }
}

// A saved-highlights record whose file the match saved in the save folder
// runs, and its pass ends: the reel's end (event 180), or at once when
// there is nothing to play, as with highlights data that is damaged. The
// file is read, never saved over by the pass's end.
TEST_F(EngineHost, ASavedHighlightsRunEndsKeepsItsFileAndSaysWhatItPlayed)
{
    if (!SHELL_getSaveFolder()[0])
        GTEST_SKIP() << "no save folder";
    SavedHighlightsFile saved;
    std::string good;
    {
        HIGHLIGHTS_create();
        StillBall still;
        HighlightBuffer& b = *HIGHLIGHTS_buffer();
        b.Reset();
        b.SetSource(&still);
        b.SetFrozen(false);
        for (still.tick = 1; still.tick <= 300; ++still.tick) {
            b.Record();
            b.EndTick();
        }
        ASSERT_TRUE(b.SaveHighlight(200, 7, HighlightFacts {}));
        std::string error;
        ASSERT_TRUE(HIGHLIGHT_saveFile(saved.Path("match.rep").string().c_str(), &error)) << error;
        HIGHLIGHTS_destroy();
        std::ifstream in(saved.Path("match.rep"), std::ios::binary);
        good.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(good.size(), kGuiHighlightHeaderBytes);
        // The same header before data that is no highlights block.
        std::ofstream(saved.Path("damaged.rep"), std::ios::binary)
            << good.substr(0, kGuiHighlightHeaderBytes) + std::string(64, '\x7f');
    }
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    for (const char* file : {"match.rep", "damaged.rep"}) {
        std::ifstream before(saved.Path(file), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
        auto m = NewRecord();
        m->mGameSettings.bLoadHighlightsReplay = 1;
        m->mGameSettings.bSaveHighlightsMovie = 0;
        m->status = 42;
        Tarn::SetText(m->mGameSettings.replayFilePath, saved.Name(file).c_str());
        ASSERT_EQ(match->SetMatch(m.get(), 0, 0), GWC::kSessionReady);
        ASSERT_TRUE(match->PrepareMatch());
        // The reel plays the saved highlights to their end (event 180): the
        // run played. Damaged data holds nothing to play: the run says so,
        // and no movie is reported saved.
        const std::int32_t status = std::string(file) == "match.rep" ? GWC::kRunPlayed : GWC::kRunNotRun;
        EXPECT_EQ(match->RunMatch(), status) << file;
        match->Uninitialize();
        EXPECT_EQ(m->status, status) << file;
        std::ifstream after(saved.Path(file), std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), bytes)
            << file << ": kept as it was";
    }
}

// A match of game type 1 is simulated, never drawn. With the quick-result
// table of the sample engine data in the working folder (the build folder's,
// as engine_bridge_drawn_match runs it) the quick-result engine decides it
// and reports a first period of 360 s and the minutes it played; without
// the table the back end plays it through at the record's half length, both
// halves, with injury time or without. The report is the same whatever
// match the process played before.
TEST_F(EngineHost, SimulatedMatchSkipsTheLoopAndPlaysBothHalves)
{
    for (const std::uint8_t injuryTimeOff : {0, 1}) {
        SCOPED_TRACE(injuryTimeOff ? "injury time off" : "injury time on");
        const bool quickResult = std::filesystem::exists("data2/simtable.bin");
        auto m = NewRecord();
        m->mGameType = 1;
        m->status = 42;
        m->mGameSettings.numHalfLengthSeconds = 90;
        m->disablePlayerInjuryTime = injuryTimeOff;
        GWC::IDakMatchFactory* match = factory->GetMatchFactory();
        EXPECT_EQ(match->SetMatch(m.get(), 0, 0), GWC::kSessionReady);
        callbacks.ticks = 0;
        EXPECT_EQ(match->RunMatch(), 0);
        EXPECT_EQ(callbacks.ticks.load(), 0);
        EXPECT_EQ(m->eState, 0);
        // The simulation played its whole length; no frame was drawn.
        if (quickResult) {
            EXPECT_EQ(m->mHalfLengthInSeconds, 360);
            EXPECT_GE(m->mGameTimeInSeconds, 90 * 60);
        } else {
            EXPECT_EQ(m->mHalfLengthInSeconds, 90);
            EXPECT_GE(m->mGameTimeInSeconds, 180);
        }
        EXPECT_EQ(ExtraWord(*m, MAIN_EXTRA_FRAME_RECORDS + 4), 0);
        match->Uninitialize();
    }
}

TEST_F(EngineHost, RequestEndOnlyOnce)
{
    GWC::IDakMatchFactory* match = factory->GetMatchFactory();
    auto m = NewRecord();
    match->SetMatch(m.get(), 0, 0);
    EXPECT_EQ(match->RequestEnd(), 0);
    EXPECT_EQ(match->RequestEnd(), 1);
    match->Uninitialize();
}

TEST_F(EngineHost, ViewerLendsThreeViews)
{
    GWC::IDakRenderPlayer* viewer = factory->GetRenderPlayer();
    ASSERT_NE(viewer, nullptr);
    GWC::DakViewport vp {0, 0, 10, 10};
    GWC::DakPlayerSetup setup {};
    Tarn::SAppearance looks {};
    Tarn::SKit kit {};
    // Without its look and kit records a set-up is refused.
    EXPECT_EQ(viewer->CreateView(&vp, &setup), 3);
    setup.looks = &looks;
    setup.kit = &kit;
    setup.customKitId = 9;
    EXPECT_EQ(viewer->CreateView(&vp, &setup), 0);
    EXPECT_EQ(setup.customKitId, -1);
    EXPECT_EQ(viewer->CreateView(&vp, &setup), 1);
    EXPECT_EQ(viewer->CreateView(&vp, &setup), 2);
    EXPECT_EQ(viewer->CreateView(&vp, &setup), 3);
    EXPECT_FALSE(viewer->SetVisible(3, true));
    EXPECT_TRUE(viewer->SetVisible(1, false));
    EXPECT_FALSE(viewer->IsVisible(1));
    EXPECT_TRUE(viewer->RenderAll());
    EXPECT_EQ(viewer->ReleaseScene(), 0);
    EXPECT_FALSE(viewer->RenderAll());
}

TEST(RecordPaths, OnlyTerminatedPathsInsideTheRecordFolders)
{
    const std::string base = CreateTemporaryFolder("ob2_recordpaths_");
    ASSERT_FALSE(base.empty());
    const std::string program = base + "/program", user = base + "/user", other = base + "/other";
    for (std::string const& folder : {program, user, other}) {
        std::filesystem::create_directories(folder);
        MakeHostilePathRoot(folder);
    }
    const auto inside = [&](std::string const& path) {
        return GWC::IsRecordPathInside(path.c_str(), path.size() + 1, program, user);
    };
    for (const HostilePathCase& c : HostilePathCases()) {
        const std::string path = platform::Utf16ToUtf8(c.path);
        const bool safe = c.resolved != nullptr;
        if (path.find('\0') != std::string::npos)
            continue; // a C string ends at its NUL: the field's own tests below
        EXPECT_EQ(inside(path), safe) << c.name << ": relative to the program's folder";
        if (path.empty() || path[0] == '/' || path[0] == '\\')
            continue;
        EXPECT_EQ(inside(program + "/" + path), safe) << c.name << ": below the program's folder";
        EXPECT_EQ(inside(user + "/" + path), safe) << c.name << ": below the user's data folder";
        EXPECT_FALSE(inside(other + "/" + path)) << c.name << ": below another folder";
    }
    EXPECT_FALSE(inside(user)) << "the folder itself";
    EXPECT_FALSE(inside(user + "x/Data/A.txt")) << "a folder whose name begins with the root's";
    EXPECT_TRUE(inside(program + "//Data\\A.txt"));
    EXPECT_FALSE(GWC::IsRecordPathInside("Data/A.txt", 11, "", user)) << "no program folder";

    // The field must hold its terminator.
    char unterminated[4] = {'a', 'b', 'c', 'd'};
    EXPECT_FALSE(GWC::IsRecordPathInside(unterminated, sizeof unterminated, program, user));
    EXPECT_FALSE(GWC::IsRecordPathInside(nullptr, 4, program, user));

    // The record's own folders: the working folder and the user's data folder.
    {
        ScopedEnv data("OB2_USER_DATA_DIR", user);
        EXPECT_TRUE(GWC::IsSafeRecordPath("Movie/20240101.rep", 256));
        EXPECT_FALSE(GWC::IsSafeRecordPath("Movie\\..\\..\\x", 256));
        EXPECT_FALSE(GWC::IsSafeRecordPath("", 256));
        EXPECT_TRUE(GWC::IsSafeRecordPath((user + "/replay/20240101.rep").c_str(), 256));
        EXPECT_FALSE(GWC::IsSafeRecordPath((user + "/out/hostname").c_str(), 256));
        EXPECT_FALSE(GWC::IsSafeRecordPath((other + "/Data/A.txt").c_str(), 256));
        EXPECT_FALSE(GWC::IsSafeRecordPath("/etc/hostname", 256));
    }
    std::filesystem::remove_all(base);
}

} // namespace

// The library exports its two diagnostic entries by name besides the
// factory; the client binds neither.
TEST_F(EngineHost, DiagnosticExportsAreThere)
{
    EXPECT_NE(GetProcAddress(engine, "SetOverrideRandomSeed"), nullptr);
    EXPECT_NE(GetProcAddress(engine, "SetStreamHandles"), nullptr);
    EXPECT_NE(GetProcAddress(engine, "GetConnectionAddr"), nullptr);
}

TEST(EngineExports, OverrideSeedAndStreams)
{
    EXPECT_EQ(SetOverrideRandomSeed(4242u), 4242u);
    EXPECT_EQ(GWC::OverrideRandomSeed(), 4242u);

    GWC::ResetEngineStreamsForTesting();
    const std::string dir = CreateTemporaryFolder("ob2_stream");
    ASSERT_FALSE(dir.empty());
    const std::string name = dir + "/stream.txt";
    const std::u16string wide = platform::Utf8ToUtf16(name);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(GWC::EngineStreamWrite(0, "before\n"));
    SetStreamHandles(file, nullptr);
    // Once open, a stream keeps its handle.
    SetStreamHandles(INVALID_HANDLE_VALUE, nullptr);
    EXPECT_TRUE(GWC::EngineStreamWrite(0, "line one\n"));
    EXPECT_FALSE(GWC::EngineStreamWrite(1, "nowhere\n"));
    EXPECT_FALSE(GWC::EngineStreamWrite(2, "nowhere\n"));
    // Unbuffered: the text is in the file before the handle is closed.
    std::ifstream in(name);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "line one\n");
    GWC::ResetEngineStreamsForTesting();
    CloseHandle(file);
    std::filesystem::remove_all(dir);
}

namespace {
// Serves files from memory and counts the look-ups of each name.
struct MemoryLoader final : Zorvak::FileLoader {
    std::map<std::string, std::string> files;
    std::map<std::string, int> asked;
    bool Exists(const char* path) override
    {
        ++asked[path];
        return files.count(path) != 0;
    }
    void* Load(const char* path) override
    {
        std::size_t n = 0;
        return LoadSized(path, &n);
    }
    void* LoadSized(const char* path, std::size_t* size) override
    {
        auto it = files.find(path);
        if (it == files.end())
            return nullptr;
        char* data = new char[it->second.size() + 1];
        std::memcpy(data, it->second.data(), it->second.size() + 1);
        *size = it->second.size();
        return data;
    }
    void* LoadPacked(const char*) override { return nullptr; }
    void Free(void* data) override { delete[] static_cast<char*>(data); }
    int MemberCount(const void*, std::size_t) override { return 0; }
    bool FindMember(const void*, std::size_t, int, std::uint64_t*, std::uint64_t*) override { return false; }
};
} // namespace

// The peers' port from the settings, else from "port.ini", which is read
// once at most; PORT=0 is a port like any other.
TEST(PeerPort, SettingThenPortFileOnce)
{
    struct Case {
        char const* name;
        char const* setting;  // "PORT" set before, or null
        char const* file;     // port.ini, or null
        std::int32_t port;
        int fileLookups;
    } const cases[] = {
        {"neither", nullptr, nullptr, -1, 1},
        {"file", nullptr, "PORT = 7300\r\n", 7300, 1},
        {"file with zero", nullptr, "PORT=0\n", 0, 1},
        {"setting wins", "6400", "PORT=7300\n", 6400, 0},
        {"file without the key", nullptr, "OTHER=1\n", -1, 1},
    };
    for (Case const& c : cases) {
        MemoryLoader loader;
        if (c.file)
            loader.files["port.ini"] = c.file;
        std::vector<std::uint64_t> block(Settings::BlockSize(64, 4096) / 8 + 1);
        Settings settings;
        settings.Init(64, block.data(), Settings::BlockSize(64, 4096), &loader);
        if (c.setting)
            settings.SetInt("PORT", std::atoi(c.setting));
        bool read = false;
        EXPECT_EQ(GWC::ReadPeerPort(settings, read), c.port) << c.name;
        // Asked again: the same answer, and the file is not tried again.
        EXPECT_EQ(GWC::ReadPeerPort(settings, read), c.port) << c.name;
        EXPECT_EQ(loader.asked["port.ini"], c.fileLookups) << c.name;
        settings.Shutdown();
    }
}

// Timed and standing messages, the boxed notice, the two-line notice's 9 s
// (on the engine's notice board) and the pause answer's peer.
TEST(MatchHud, TimedStandingNoticeAndPauseAnswer)
{
    GWC::DakMatchFactory& match = GWC::DakMatchFactory::Instance();
    match.ResetForTesting();
    // The board on a clock that stands still.
    NoticeBoard& board = NoticeBoard::Get();
    board.SetClock([]() -> std::uint32_t { return 1000; });
    match.SetHudMessage(nullptr, 1000, 1);
    EXPECT_EQ(board.CurrentA(), nullptr);
    match.SetHudMessage("standing", -1, 2);
    match.SetHudMessage("timed", 3000, 5);
    const NoticeSlot* a = board.CurrentA();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::u16string(a->first.c_str()), u"timed");
    EXPECT_EQ(a->duration, 3000);
    EXPECT_EQ(a->extra, 5);
    EXPECT_EQ(a->image, 1);

    // The boxed notice refuses a second one while it shows.
    EXPECT_TRUE(match.ShowBoxMessage("box", 1000));
    EXPECT_FALSE(match.ShowBoxMessage("again", 1000));
    ASSERT_NE(board.CurrentC(), nullptr);
    EXPECT_EQ(std::u16string(board.CurrentC()->first.c_str()), u"box");

    match.ShowNotice("first", nullptr);
    EXPECT_EQ(board.CurrentD(), nullptr);
    match.ShowNotice("first", "second");
    const NoticeSlot* d = board.CurrentD();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(std::u16string(d->first.c_str()), u"first");
    EXPECT_EQ(std::u16string(d->second.c_str()), u"second");
    EXPECT_EQ(d->duration, 9000);

    // Without a record the local user is index 0: peers above it move down.
    EXPECT_EQ(match.AnswerPausePrompt(1, 0), 0);
    EXPECT_EQ(match.PausePeer(), 0);
    match.AnswerPausePrompt(2, 3);
    EXPECT_EQ(match.PauseAnswer(), 2);
    EXPECT_EQ(match.PausePeer(), 2);
    match.ResetForTesting();
    EXPECT_EQ(board.CurrentD(), nullptr) << "a reset empties the board";
    board.SetClock(nullptr);
}
