#include "client/core/app/clientapp.h"
#include "client/core/app/appsettings.h"
#include "client/core/app/filecheck.h"
#include "client/core/app/log.h"
#include "client/core/app/mainqueue.h"
#include "client/core/app/splash.h"
#include "client/core/app/testsupport_test.h"
#include "client/core/framework/zexception.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/sysinfo.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <ctime>
#include <thread>

namespace {
struct TestExit {
    int code;
    bool quick;
};

// Records what the start-up and the shutdown asked of the other subsystems.
struct RecordingServices : CClientServices {
    std::vector<std::string> calls;
    bool engineLoads = true;
    int features = 0;
    std::function<void()> onAccountPane;
    void Note(char const* c) { calls.push_back(c); }
    void CreateFriendMap() override { Note("CreateFriendMap"); }
    void DeleteFriendMap() override { Note("DeleteFriendMap"); }
    IClientConnection* CreateConnection() override { Note("CreateConnection"); return nullptr; }
    void DeleteConnection() override { Note("DeleteConnection"); }
    bool InitMatchBridge(HINSTANCE) override { Note("InitMatchBridge"); return engineLoads; }
    void DeleteMatchBridge() override { Note("DeleteMatchBridge"); }
    void CreateDxInput() override { Note("CreateDxInput"); }
    void DeleteDxInput() override { Note("DeleteDxInput"); }
    void CreateOptions() override { Note("CreateOptions"); }
    void DeleteOptions() override { Note("DeleteOptions"); }
    void CreatePermanentData() override { Note("CreatePermanentData"); }
    void DestroyPermanentData() override { Note("DestroyPermanentData"); }
    int GetFeature(int f) override { return (f == 11 && (features & 1)) || (f == 26 && (features & 2)); }
    void InitGraph() override { Note("InitGraph"); }
    void PurgeResourceCache() override { Note("PurgeResourceCache"); }
    void DeleteGraph() override { Note("DeleteGraph"); }
    void CreatePaneManager() override { Note("CreatePaneManager"); }
    void DeletePaneManager() override { Note("DeletePaneManager"); }
    void CreateTimerManager() override { Note("CreateTimerManager"); }
    void DeleteTimerManager() override { Note("DeleteTimerManager"); }
    void CreateCursor() override { Note("CreateCursor"); }
    void DeleteCursor() override { Note("DeleteCursor"); }
    void CreateMemoList() override { Note("CreateMemoList"); }
    void DestroyMemoList() override { Note("DestroyMemoList"); }
    void CreateCashManager() override { Note("CreateCashManager"); }
    void DeleteCashManager() override { Note("DeleteCashManager"); }
    void CreateClubManager() override { Note("CreateClubManager"); }
    std::u16string DescribeFatal(std::uint32_t code) override
    {
        return code == ZEXC_CONNECTION_LOST ? u"lost: " + std::u16string(1, u'0' + static_cast<char16_t>(code & 7)) : u"";
    }
    void OpenAccountPane() override
    {
        Note("OpenAccountPane");
        if (onAccountPane)
            onAccountPane();
    }
};

struct FakeConnection : IClientConnection {
    std::vector<std::string>* calls;
    std::vector<WORD> sent;
    bool closed = false;
    explicit FakeConnection(std::vector<std::string>* c) : calls(c) {}
    ws::SOCKET GetSocket() const override { return ws::INVALID_SOCKET; }
    ws::WSAEVENT GetNetworkEvent() const override { return nullptr; }
    void OnReceive(int) override {}
    void FlushSendQueue() override {}
    void Disconnect() override { throw ZException(ZEXC_CONNECTION_LOST); }
    void ProcessReceived(int) override { calls->push_back("ProcessReceived"); }
    int Close() override
    {
        calls->push_back("Close");
        closed = true;
        return 0;
    }
    void SendMessage(WORD id, void const*, size_t) override
    {
        if (!closed)
            sent.push_back(id);
    }
};

struct AppTest : ::testing::Test {
    std::unique_ptr<TestProgramFolder> folder;
    RecordingServices services;
    std::vector<std::string> lines;
    std::vector<std::u16string> boxes;
    std::vector<std::pair<std::string, std::vector<std::string>>> started;

    void SetUp() override
    {
        services.calls.clear();
        services.onAccountPane = nullptr;
        lines.clear();
        boxes.clear();
        started.clear();
        folder = std::make_unique<TestProgramFolder>(::testing::UnitTest::GetInstance()->current_test_info()->name());
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
        SetClientServices(&services);
        SetSplashEnabled(false);
        CLog::SetLineSink([this](int channel, std::string const& line) {
            if (channel == 0) {
                // Keep the message: after "DD-HH:MM:SS] * YYYYMMDDhhmmss ".
                lines.push_back(line.substr(line.find(' ', line.find("] ") + 4) + 1));
            }
        });
        SetMessageBoxResponder([this](std::u16string_view text, std::u16string_view, UINT) {
            boxes.emplace_back(text);
            return IDOK;
        });
        SetProgramSpawner([this](std::string const& path, std::vector<std::string> const& args, std::string const&) {
            started.emplace_back(path, args);
            return true;
        });
        SetExitHook([](int code, bool quick) { throw TestExit {code, quick}; });
    }
    void TearDown() override
    {
        SetExitHook({});
        SetProgramSpawner({});
        SetMessageBoxResponder({});
        CLog::SetLineSink({});
        SetClientServices(nullptr);
        SetProcessArguments(std::vector<std::u16string> {});
        // A quick exit leaves the record and its named events behind; the
        // next test would open the same, still set, events.
        if (CClientApp* app = GetClientApp()) {
            if (app->QuitEvent())
                CloseHandle(app->QuitEvent());
            if (app->EscapeEvent())
                CloseHandle(app->EscapeEvent());
            delete app;
        }
        folder.reset();
    }
    // Runs the entry; the exit path taken, or none when it returned.
    std::optional<TestExit> RunEntry(std::vector<std::u16string> args)
    {
        SetProcessArguments(args);
        try {
            EXPECT_EQ(WinMain(nullptr, nullptr, GetCommandLineW().c_str(), 1), 0);
        } catch (TestExit const& e) {
            return e;
        }
        return std::nullopt;
    }
};
} // namespace

TEST_F(AppTest, StartUpRunsItsStepsInOrderWithTheirLogLines)
{
    services.features = 3;
    // The first screen asks to quit: the main loop ends at its first test.
    services.onAccountPane = [] { RequestAppQuit(); };
    auto exit = RunEntry({u"OB2Client", u"portal"});
    EXPECT_FALSE(exit.has_value());
    std::vector<std::string> expected = {"[Binary Version] : 217.2, [Build Date] : 914",
                                         "Log Created",
                                         "Arguments checked",
                                         "Operating system checked",
                                         "Elapsed time to check list : ",
                                         "File list checked",
                                         "Friend list created",
                                         "Client socket created",
                                         "Splash window hided",
                                         "GWC system initialized",
                                         "DxInput created",
                                         "Options created",
                                         "Permanent data created",
                                         "Graph initialized",
                                         "Pane manager created",
                                         "Timer manager created",
                                         "Cursor created",
                                         "Memo Manager created",
                                         "Club manager created",
                                         "Cross over account pane",
                                         "file eraser thread started",
                                         "file eraser thread terminated."};
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << i;
    std::vector<std::string> shutdown(std::find(services.calls.begin(), services.calls.end(), "DeletePaneManager"),
                                      services.calls.end());
    EXPECT_EQ(shutdown, (std::vector<std::string> {"DeletePaneManager", "DeleteTimerManager", "PurgeResourceCache",
                                                   "DeleteGraph", "DestroyPermanentData", "DeleteOptions",
                                                   "DeleteDxInput", "DeleteCursor", "DeleteConnection",
                                                   "DeleteFriendMap", "DestroyMemoList", "DeleteCashManager",
                                                   "DeleteMatchBridge"}));
    EXPECT_TRUE(started.size() == 1 && started[0].second == std::vector<std::string> {"Mendrun.exe"});
}

TEST_F(AppTest, FeaturesOffSkipTheirStepsAndLines)
{
    services.onAccountPane = [] { RequestAppQuit(); };
    RunEntry({u"OB2Client", u"portal"});
    for (auto const& l : lines) {
        EXPECT_NE(l, "Memo Manager created");
        EXPECT_NE(l, "Club manager created");
    }
    EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "DestroyMemoList"), 0);
}

TEST_F(AppTest, EngineThatDoesNotLoadEndsWithTheMessageAndCodeZero)
{
    services.engineLoads = false;
    auto exit = RunEntry({u"OB2Client", u"portal"});
    ASSERT_TRUE(exit.has_value());
    EXPECT_EQ(exit->code, 0);
    EXPECT_TRUE(exit->quick);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], u"Sorry, we failed to load dll, Please check your system and contact the publisher.");
    EXPECT_EQ(lines.back(), "Splash window hided");
}

TEST_F(AppTest, MissingPortalArgumentAsksAndEndsNormally)
{
    auto exit = RunEntry({u"OB2Client"});
    ASSERT_TRUE(exit.has_value());
    EXPECT_FALSE(exit->quick);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(u"에서 실행해야 합니다."), std::u16string::npos);
}

TEST_F(AppTest, OperatingSystemBelowVersionFiveEndsNormallyWithItsMessage)
{
    struct Case {
        int major; // 0: the version cannot be read
        bool ends;
    } cases[] = {{0, true}, {4, true}, {5, false}, {6, false}};
    for (auto const& c : cases) {
        TearDown();
        SetUp();
        platform::SetVersionForTesting(c.major);
        services.onAccountPane = [] { RequestAppQuit(); };
        auto exit = RunEntry({u"OB2Client", u"portal"});
        platform::SetVersionForTesting(-1);
        EXPECT_EQ(exit.has_value(), c.ends) << c.major;
        bool const asked = std::count(lines.begin(), lines.end(), "Operating system checked") == 0;
        EXPECT_EQ(asked, c.ends) << c.major;
        if (!c.ends)
            continue;
        EXPECT_FALSE(exit->quick);
        EXPECT_EQ(exit->code, 0);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], ProductTitle() + u" 은 Windows 2000 이상에서만 실행 가능합니다.");
        EXPECT_EQ(lines.back(), "Arguments checked");
    }
}

namespace {
// The flags of the sticky, toggle and filter keys records as they are now.
std::array<DWORD, 3> AccessibilityFlags()
{
    STICKYKEYS s {sizeof(STICKYKEYS), 0};
    TOGGLEKEYS t {sizeof(TOGGLEKEYS), 0};
    FILTERKEYS f {sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETSTICKYKEYS, sizeof s, &s, 0);
    SystemParametersInfoW(SPI_GETTOGGLEKEYS, sizeof t, &t, 0);
    SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof f, &f, 0);
    return {s.dwFlags, t.dwFlags, f.dwFlags};
}
} // namespace

TEST_F(AppTest, ShortcutKeysOfFeaturesThatAreOffAreOffWhileTheLoopRuns)
{
    platform::ResetAccessibilityKeysForTesting();
    // Sticky keys switched on by the player; toggle and filter keys off.
    STICKYKEYS sticky {sizeof(STICKYKEYS), SKF_STICKYKEYSON | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY | SKF_HOTKEYSOUND};
    TOGGLEKEYS toggle {sizeof(TOGGLEKEYS), TKF_HOTKEYACTIVE | TKF_CONFIRMHOTKEY | SKF_HOTKEYSOUND};
    FILTERKEYS filter {sizeof(FILTERKEYS), FKF_HOTKEYACTIVE | SKF_AVAILABLE, 1000, 500, 500, 0};
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETSTICKYKEYS, sizeof sticky, &sticky, 0));
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETTOGGLEKEYS, sizeof toggle, &toggle, 0));
    ASSERT_TRUE(SystemParametersInfoW(SPI_SETFILTERKEYS, sizeof filter, &filter, 0));
    std::array<DWORD, 3> inLoop {};
    services.onAccountPane = [&inLoop] {
        GetMainThreadCallQueue().Post([&inLoop] {
            inLoop = AccessibilityFlags();
            RequestAppQuit();
        });
    };
    EXPECT_FALSE(RunEntry({u"OB2Client", u"portal"}).has_value());
    EXPECT_EQ(inLoop[0], sticky.dwFlags);          // on: left alone
    EXPECT_EQ(inLoop[1], DWORD {SKF_HOTKEYSOUND}); // the two shortcut bits cleared
    EXPECT_EQ(inLoop[2], DWORD {SKF_AVAILABLE});
    // After the loop the settings are back as they were found.
    EXPECT_EQ(AccessibilityFlags(), (std::array<DWORD, 3> {sticky.dwFlags, toggle.dwFlags, filter.dwFlags}));
    FILTERKEYS f {sizeof(FILTERKEYS), 0, 0, 0, 0, 0};
    SystemParametersInfoW(SPI_GETFILTERKEYS, sizeof f, &f, 0);
    EXPECT_EQ(f.iWaitMSec, 1000u);
    platform::ResetAccessibilityKeysForTesting();
}

TEST_F(AppTest, CommandLineRulesByNation)
{
    struct Case {
        char const* nation;
        std::vector<std::u16string> args;
        bool exits;
        std::vector<std::string> program; // argument vector started after Mendrun.exe
        bool langproblem;
    } cases[] = {
        {"korea", {u"c", u"p"}, false, {}, false},
        {"japan", {u"c", u"p"}, false, {}, false},
        {"china", {u"c", u"p", u"x"}, true, {"Bootrel.exe", "-patchingprocesscompleted"}, false},
        {"china", {u"c", u"p", u"x", u"patchingprocesscompleted"}, false, {}, false},
        {"central", {u"c", u"p"}, true, {"Bootrel.exe"}, false},
        {"central", {u"c", u"p", u"patchingprocesscompleted", u"THAILAND"}, false, {}, false},
        {"central", {u"c", u"p", u"", u"vietnam"}, true, {}, false},
        {"central", {u"c", u"p", u"patchingprocesscompleted", u"indonesia"}, false, {}, false},
        {"mars", {u"c", u"p"}, false, {}, true},
    };
    for (auto const& c : cases) {
        TearDown();
        SetUp();
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality(c.nation)}});
        CPackMan::ResetInstance();
        ResetNationCodeCache();
        services.onAccountPane = [] { RequestAppQuit(); };
        auto exit = RunEntry(c.args);
        std::string label = std::string(c.nation) + " " + std::to_string(c.args.size());
        EXPECT_EQ(exit.has_value(), c.exits) << label;
        if (c.exits) {
            EXPECT_TRUE(exit->quick) << label;
            EXPECT_TRUE(services.calls.empty()) << label; // no start-up step ran
        }
        ASSERT_GE(started.size(), 1u) << label;
        EXPECT_EQ(started[0].first, (folder->dir / "Mendrun.exe").string());
        if (!c.program.empty()) {
            ASSERT_EQ(started.size(), 2u) << label;
            EXPECT_EQ(started[1].second, c.program) << label;
            EXPECT_EQ(started[1].first, (folder->dir / "Bootrel.exe").string());
        } else {
            EXPECT_EQ(started.size(), 1u) << label;
        }
        EXPECT_EQ(std::count(boxes.begin(), boxes.end(), u"langproblem"), c.langproblem ? 1 : 0) << label;
    }
}

TEST_F(AppTest, LostConnectionInTheLoopShowsTheMessageAndShutsDown)
{
    FakeConnection* conn = nullptr;
    struct Services : RecordingServices {
        FakeConnection** out;
        IClientConnection* CreateConnection() override
        {
            *out = new FakeConnection(&calls);
            return *out;
        }
        void DeleteConnection() override
        {
            calls.push_back("DeleteConnection");
            delete *out;
            *out = nullptr;
        }
    } s;
    s.out = &conn;
    SetClientServices(&s);
    s.onAccountPane = [] {
        GetMainThreadCallQueue().Post([] { GetClientConnection()->Disconnect(); });
    };
    auto exit = RunEntry({u"c", u"p"});
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(exit->quick);
    ASSERT_EQ(boxes.size(), 1u);
    // The text is the connection's description of the exception's code.
    EXPECT_EQ(boxes[0], u"lost: 2");
    // Closed before the managers go, deleted after the cursor.
    auto at = [&](char const* n) { return std::find(s.calls.begin(), s.calls.end(), n) - s.calls.begin(); };
    EXPECT_LT(at("ProcessReceived"), at("Close"));
    EXPECT_LT(at("Close"), at("DeletePaneManager"));
    EXPECT_LT(at("DeleteCursor"), at("DeleteConnection"));
    EXPECT_EQ(conn, nullptr);
    EXPECT_EQ(GetClientConnection(), nullptr);
}

TEST_F(AppTest, NestedModalLoopsEndOnEscapeAndAllEndOnQuit)
{
    SetProcessArguments({u"c", u"p"});
    CClientApp app;
    app.StartUp(nullptr);
    std::vector<int> results;
    // Inner loop: ended by "Escape" with a result; the outer goes on.
    GetMainThreadCallQueue().Post([&] {
        GetMainThreadCallQueue().Post([&] {
            app.SetModalResult(42);
            SetEvent(app.EscapeEvent());
        });
        results.push_back(app.MainLoop());
        // A second nested loop: "Quit" ends it and then the outer loop.
        GetMainThreadCallQueue().Post([] { RequestAppQuit(); });
        results.push_back(app.MainLoop());
    });
    results.push_back(app.MainLoop());
    EXPECT_EQ(results, (std::vector<int> {42, 0, 0}));
    EXPECT_NE(WaitForSingleObject(app.EscapeEvent(), 0), WAIT_OBJECT_0); // reset by the loop
    app.ShutDown();
    EXPECT_EQ(app.QuitEvent(), nullptr);
}

TEST(MainQueues, CallsPostedWhileRunningRunInTheSameRunAndDeferredEntriesWaitForTheirMask)
{
    CMainThreadCallQueue q;
    std::vector<int> order;
    q.Post([&] {
        order.push_back(1);
        q.Post([&] { order.push_back(3); });
    });
    q.Post([&] { order.push_back(2); });
    q.Run();
    EXPECT_EQ(order, (std::vector<int> {1, 2, 3}));

    CDeferredMessageQueue d;
    std::vector<std::u16string> shown;
    SetDeferredTextShower([&](std::u16string const& t, int kind) { shown.push_back(t); });
    AddDeferredText(d, u"first");
    AddDeferredCall(d, [&] { order.push_back(4); }, 0x4);
    AddDeferredCall(d, [&] { order.push_back(5); }, 0);
    RunDeferredMessages(d); // not enabled yet
    EXPECT_TRUE(shown.empty());
    d.enabled = true;
    d.runMask = 0x1;
    RunDeferredMessages(d);
    EXPECT_EQ(shown, std::vector<std::u16string> {u"first"});
    EXPECT_EQ(order.back(), 5);
    ASSERT_EQ(d.entries.size(), 1u); // the masked call stays
    d.running = true;                 // a nested pass skips the queue
    d.runMask = 0xFFFFFFFFu;
    RunDeferredMessages(d);
    EXPECT_EQ(d.entries.size(), 1u);
    d.running = false;
    RunDeferredMessages(d);
    EXPECT_TRUE(d.entries.empty());
    EXPECT_EQ(order.back(), 4);
    SetDeferredTextShower({});
}

TEST(WindowProc, CloseSendsMessageTenAndQuits)
{
    CClientApp app;
    std::vector<std::string> calls;
    FakeConnection conn(&calls);
    struct S : CClientServices {
        IClientConnection* c;
        IClientConnection* CreateConnection() override { return c; }
    } s;
    s.c = &conn;
    SetClientServices(&s);
    // Only the events of the record are needed here.
    TestProgramFolder t("wndproc");
    t.Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}});
    SetExitHook([](int, bool) { throw 1; });
    SetSplashEnabled(false);
    SetProcessArguments({u"c", u"p"});
    try {
        app.StartUp(nullptr);
    } catch (int) {
    }
    EXPECT_EQ(ClientWndProc(nullptr, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(conn.sent, std::vector<WORD> {10});
    EXPECT_EQ(WaitForSingleObject(app.QuitEvent(), 0), WAIT_OBJECT_0);
    EXPECT_EQ(ClientWndProc(nullptr, WM_SYSCOMMAND, SC_KEYMENU, 0), 0);
    app.ShutDown();
    // A send after the connection closed is a quiet no-op.
    conn.SendMessage(283, nullptr, 0);
    EXPECT_EQ(conn.sent.size(), 1u);
    SetExitHook({});
    SetClientServices(nullptr);
    SetProcessArguments(std::vector<std::u16string> {});
}

// On the window system's frame-buffer-only driver (the offscreen one loads
// a GL driver whose memory the leak checker reports after it is unloaded).
TEST(StartUpWindow, MainWindowIsPaintedBlackOnlyWhenItExists)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_TRUE(InitWindowing());
    EXPECT_FALSE(PaintWindowBlack(nullptr));
    HWND w = CreateWindowExW(0, u"main", WS_POPUP, 0, 0, 64, 48, nullptr,
                             [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; }, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(PaintWindowBlack(w));
    DestroyWindow(w);
    EXPECT_FALSE(PaintWindowBlack(w));
}

// A frame of the software renderer costs milliseconds of processor time: a
// static screen must not keep a core busy. Once idle, the loop draws at the
// idle rate and waits between its passes (a pass at most every display
// frame): both are counted over a window of five idle seconds, whose length
// is measured, against what that length allows. A busy machine can only
// make passes and frames later, never more of them; a loop that spins or
// keeps drawing at the display rate does ten times as many. The window
// starts at the loop's own idle point (its first pass, which draws the
// first frame, plus the idle delay and one idle frame), not at a fixed delay
// after the start: a loaded machine can hold the loop's first pass back.
TEST_F(AppTest, IdleMainLoopDrawsAtTheIdleRateAndWaitsBetweenPasses)
{
    using Clock = std::chrono::steady_clock;
    struct Services : RecordingServices {
        std::atomic<int> frames {0};
        std::atomic<int> passes {0};
        std::atomic<Clock::rep> first {0};
        void RenderFrame() override
        {
            if (frames++ == 0)
                first = Clock::now().time_since_epoch().count();
        }
        void TickTimers() override { ++passes; }
    } drawing;
    SetClientServices(&drawing);
    SetProcessArguments({u"c", u"p"});
    CClientApp app;
    app.StartUp(nullptr);
    drawing.frames = 0;  // the next frame is the loop's first pass
    Clock::time_point from, to;
    int framesFrom = 0, framesTo = 0, passesFrom = 0, passesTo = 0;
    std::thread watch([&] {
        const Clock::time_point deadline = Clock::now() + std::chrono::seconds(60);
        while (drawing.frames == 0 && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Clock::time_point idle = Clock::time_point(Clock::duration(drawing.first.load())) +
                                       std::chrono::milliseconds(CClientApp::kIdleAfterMs +
                                                                 CClientApp::kIdleFrameIntervalMs);
        std::this_thread::sleep_until(idle);
        // The counts are read inside the measured window, so that its
        // length covers all that was counted, however late this thread runs.
        from = Clock::now();
        framesFrom = drawing.frames;
        passesFrom = drawing.passes;
        std::this_thread::sleep_for(std::chrono::seconds(5));
        framesTo = drawing.frames;
        passesTo = drawing.passes;
        to = Clock::now();
        RequestAppQuit();
    });
    app.MainLoop();
    watch.join();
    app.ShutDown();
    SetClientServices(&services);
    ASSERT_GT(framesFrom, 0) << "the loop drew nothing";
    const double ms = std::chrono::duration<double, std::milli>(to - from).count();
    const int frames = framesTo - framesFrom, passes = passesTo - passesFrom;
    // One more each for a pass and a frame under way at each end; a pass
    // waits out its frame interval on a millisecond clock, so it may be a
    // millisecond short.
    EXPECT_LE(frames, ms / CClientApp::kIdleFrameIntervalMs + 2) << passes << " passes in " << ms << " ms";
    EXPECT_LE(passes, ms / (CClientApp::kFrameIntervalMs - 1) + 2) << frames << " frames in " << ms << " ms";
    // Still drawing, at least once a second.
    EXPECT_GE(frames, 5);
}

// A listed file that is missing or differs: the question names it, Yes opens
// the nation's download page, and the client ends normally with code 0.
TEST_F(AppTest, DamagedDataFileOffersTheDownloadPageAndEnds)
{
    struct Case {
        char const* nation;
        int answer;
        std::u16string_view page;  // opened; empty when none
    } const cases[] = {
        {"korea", IDYES, appsettings::kDownloadPage},
        {"japan", IDYES, appsettings::kDownloadPageJapan},
        {"china", IDYES, appsettings::kDownloadPageChina},
        {"korea", IDNO, u""},
    };
    std::string const list = "<files><file path=\"data\\ok.bin\" size=\"3\" crc=\"0\"/>"
                             "<file path=\"data\\gone.bin\" size=\"5\" crc=\"0\"/></files>";
    for (Case const& c : cases) {
        SCOPED_TRACE(std::string(c.nation) + (c.answer == IDYES ? " yes" : " no"));
        folder.reset();  // the folder's end resets the program folder
        folder = std::make_unique<TestProgramFolder>("filecheck");
        folder->Region("DAK", {{"cfg/nationality.xml", Nationality(c.nation)}, {"cfg/filecrclist.xml", list}});
        folder->Write("data/ok.bin", "abc");
        std::u16string caption;
        UINT type = 0;
        boxes.clear();
        started.clear();
        SetMessageBoxResponder([&](std::u16string_view text, std::u16string_view cap, UINT t) {
            boxes.emplace_back(text);
            caption = cap;
            type = t;
            return c.answer;
        });
        std::optional<TestExit> exit;
        try {
            CheckDataFiles();
        } catch (TestExit const& e) {
            exit = e;
        }
        ASSERT_TRUE(exit.has_value());
        EXPECT_EQ(exit->code, 0);
        EXPECT_FALSE(exit->quick);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0], u"손상된 파일이 있습니다.\n풀버전 다운로드 페이지로 이동하시겠습니까?\n(data\\gone.bin)");
        EXPECT_EQ(caption, ProductTitle());
        EXPECT_EQ(type & 0xF, UINT(MB_YESNO));
        if (c.page.empty()) {
            EXPECT_TRUE(started.empty());
        } else {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].second.back(), platform::Utf16ToUtf8(c.page));
        }
    }
}

// Every listed file as listed: the check returns and logs its time.
TEST_F(AppTest, MatchingDataFilesPass)
{
    std::string const list = "<files><file path=\"data\\ok.bin\" size=\"3\" crc=\"0\"/></files>";
    folder.reset();
    folder = std::make_unique<TestProgramFolder>("filecheckok");
    folder->Region("DAK", {{"cfg/nationality.xml", Nationality("korea")}, {"cfg/filecrclist.xml", list}});
    folder->Write("data/ok.bin", "abc");
    GetLog().Init(CLog::kChannels);
    CheckDataFiles();
    EXPECT_TRUE(boxes.empty());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("Elapsed time to check list : ", 0), 0u) << lines.back();
}
