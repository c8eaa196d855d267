// The headless input script's language: each step's form and the errors
// that name their line.
#include "client/ui/common/inputscript.h"
#include "client/core/app/clientapp.h"
#include "client/core/framework/zutil.h"
#include "client/net/packet.h"
#include "client/ui/common/obdialog.h"
#include "client/ui/graphics/graph.h"
#include "client/ui/panes/pane_test_support.h"
#include "platform/msgbox/msgbox.h"
#include "platform/paths/paths.h"
#include "platform/testing/scopedenv.h"
#include "platform/window/keylayout.h"

#include <functional>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

TEST(InputScript, StepsParse)
{
    using K = SInputStep::Kind;
    struct Case {
        char const* line;
        K kind;
        char const* text;
        std::vector<int> path;
        char const* finder;
    } const cases[] = {
        {"wait log [Pane] shown", K::WaitLog, "[Pane] shown", {}, ""},
        {"wait file /tmp/shot 3.done", K::WaitFile, "/tmp/shot 3.done", {}, ""},
        {"click 0 14 2", K::Click, "", {0, 14, 2}, ""},
        {"click top 5", K::Click, "5", {5}, "top"},
        {"click top 4 11", K::Click, "4 11", {4, 11}, "top"},
        {"click digit 7", K::Click, "7", {}, "digit"},
        {"click row 2 1", K::Click, "2 1", {2, 1}, "row"},
        {"point lobby 21", K::Point, "21", {}, "lobby"},
        {"point 2 1", K::Point, "", {2, 1}, ""},
        {"rclick 6 0 12 0 1", K::RightClick, "", {6, 0, 12, 0, 1}, ""},
        {"dclick 2 3 1 1 9 0 0", K::DoubleClick, "", {2, 3, 1, 1, 9, 0, 0}, ""},
        // The capsule machines' press and hold: the button down and up apart.
        {"mousedown 2 8", K::Press, "", {2, 8}, ""},
        {"mouseup top 2 8", K::Release, "2 8", {2, 8}, "top"},
        // The text stands as written, inner spaces and all; only the line's
        // ends are trimmed.
        {"type  Secret-77 ", K::Type, "Secret-77", {}, ""},
        {"type 계정 이름  두 칸", K::Type, "계정 이름  두 칸", {}, ""},
        {"mark shot teamselect", K::Mark, "shot teamselect", {}, ""},
        {"answer ok 도우미로 초대", K::Answer, "도우미로 초대", {}, ""},
        {"keydown 17", K::KeyDown, "", {}, ""},
        {"keyup 17", K::KeyUp, "", {}, ""},
    };
    for (auto const& c : cases) {
        std::string error;
        auto steps = ParseInputScript(c.line, error);
        ASSERT_TRUE(steps.has_value()) << c.line << ": " << error;
        ASSERT_EQ(steps->size(), 1u) << c.line;
        SInputStep const& s = steps->front();
        EXPECT_EQ(s.kind, c.kind) << c.line;
        EXPECT_EQ(s.text, c.text) << c.line;
        EXPECT_EQ(s.path, c.path) << c.line;
        EXPECT_EQ(s.finder, c.finder) << c.line;
    }
}

TEST(InputScript, ErrorsNameTheirLine)
{
    struct Case {
        char const* script;
        char const* error;
    } const cases[] = {
        {"# a comment\ntype", "line 2: type needs a text"},
        {"type   ", "line 1: type needs a text"},
        {"click top", "line 1: click through a finder needs its argument"},
        {"click top 3 256", "line 1: child indexes are 0 to 255"},
        {"click top x", "line 1: child indexes are 0 to 255"},
        {"click digit", "line 1: click through a finder needs its argument"},
        {"click row 2", "line 1: row needs the row and the list's path"},
        {"click row 2 x", "line 1: child indexes are 0 to 255"},
        {"click", "line 1: click needs a pane path"},
        {"click 3 x", "line 1: child indexes are 0 to 255"},
        {"wait\nquit", "line 1: wait needs what to wait for"},
        {"press 13", "line 1: unknown step"},
        {"mark ", "line 1: mark needs a text"},
    };
    for (auto const& c : cases) {
        std::string error;
        EXPECT_FALSE(ParseInputScript(c.script, error).has_value()) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
    }
}

// The run's outcome: a run with a script has done its job only once every
// step ran; otherwise the outcome says where the script stopped.
TEST(InputScript, UnfinishedRunsSayWhereTheScriptStopped)
{
    namespace fs = std::filesystem;
    const fs::path dir = CreateTemporaryFolder("ob2-inputscript-");
    ASSERT_FALSE(dir.empty());
    struct Gone {
        fs::path dir;
        ~Gone() { fs::remove_all(dir); }
    } gone {dir};
    {
        ScopedEnv none("OB2_INPUT_SCRIPT", "");
        EXPECT_EQ(InputScriptUnfinished(), "");
    }
    const std::string path = (dir / "walk.txt").string();
    std::ofstream(path) << "# the walk\nsleep 0\nwait log [Pane] ready\ntype abc\nquit\n";
    ScopedEnv named("OB2_INPUT_SCRIPT", path);
    EXPECT_EQ(InputScriptUnfinished(), "the client ended before it read its input script");
    {
        auto script = LoadInputScriptFromEnvironment();
        ASSERT_NE(script, nullptr);
        script->Step(0);
        EXPECT_EQ(InputScriptUnfinished(), "the input script stopped at step 2 of 4 (line 3: wait log [Pane] ready)");
    }
    // Where it stopped outlives the script.
    EXPECT_EQ(InputScriptUnfinished(), "the input script stopped at step 2 of 4 (line 3: wait log [Pane] ready)");
    std::ofstream(path) << "sleep 0\ntype abc\n";
    {
        auto script = LoadInputScriptFromEnvironment();
        ASSERT_NE(script, nullptr);
        EXPECT_EQ(InputScriptUnfinished(), "the input script stopped at step 1 of 2 (line 1: sleep 0)");
        script->Step(0);
        EXPECT_TRUE(script->Done());
        EXPECT_EQ(InputScriptUnfinished(), "");
    }
    EXPECT_EQ(InputScriptUnfinished(), "");
    std::ofstream(path) << "sleep 0\npress 13\n";
    EXPECT_EQ(LoadInputScriptFromEnvironment(), nullptr);
    EXPECT_EQ(InputScriptUnfinished(), "the input script did not load: line 2: unknown step");
}

// A step that waits for what never comes stops the script at its bound,
// named; a sleep is no wait, and the bound counts from the step's first try.
TEST(InputScript, AWaitingStepStopsTheScriptAtItsBound)
{
    std::string error;
    auto steps = ParseInputScript("sleep 5000\nwait log [Pane] ready\nquit\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 2000);
    EXPECT_EQ(script.Position(), "step 1 of 3 (line 1: sleep 5000)");
    script.Step(100);
    script.Step(4000);
    EXPECT_FALSE(script.GaveUp()) << "a sleep longer than the bound is no hang";
    script.Step(5100);
    EXPECT_EQ(script.Position(), "step 2 of 3 (line 2: wait log [Pane] ready)");
    script.Step(7099);
    EXPECT_FALSE(script.GaveUp());
    testing::internal::CaptureStderr();
    script.Step(7100);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(script.GaveUp());
    EXPECT_FALSE(script.Done());
    EXPECT_EQ(script.Position(), "step 2 of 3 (line 2: wait log [Pane] ready)");
    // Stopped: the line coming late runs nothing more.
    script.OnLogLine("[Pane] ready");
    script.Step(7200);
    EXPECT_EQ(script.Position(), "step 2 of 3 (line 2: wait log [Pane] ready)");

    // The bound is per step: each wait has the whole of it.
    steps = ParseInputScript("wait log a\nwait log b\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript two(*steps, 2000);
    two.Step(0);
    two.OnLogLine("a");
    two.Step(1900);
    two.Step(3800);
    EXPECT_FALSE(two.GaveUp());
    two.OnLogLine("b");
    two.Step(3850);
    EXPECT_TRUE(two.Done());
}

TEST(InputScript, StepsAreDescribedAsTheirLines)
{
    std::string error;
    auto steps = ParseInputScript("wait screen xml\\_a.xml\nkey 27\nclick 0 14 2\nclick top 4 11\ntype 계정\nquit\n", error);
    ASSERT_TRUE(steps) << error;
    std::vector<std::string> described;
    for (SInputStep const& s : *steps)
        described.push_back(DescribeInputStep(s));
    EXPECT_EQ(described, (std::vector<std::string> {"wait screen xml\\_a.xml", "key 27", "click 0 14 2", "click top 4 11",
                                                     "type (2 characters)", "quit"}));
    EXPECT_EQ((*steps)[4].line, 5);
}

TEST(InputScript, AnAnswerGoesToTheNextBoxWithItsTextOnly)
{
    ScopedEnv headless("OB2_HEADLESS", "1");
    std::string error;
    auto steps = ParseInputScript("answer ok 초대하였습니다\nanswer maybe x\n", error);
    EXPECT_FALSE(steps.has_value()) << "maybe is no answer";
    EXPECT_NE(error.find("line 2"), std::string::npos) << error;
    steps = ParseInputScript("answer ok 초대하였습니다\n", error);
    ASSERT_TRUE(steps.has_value()) << error;
    EXPECT_EQ(steps->front().value, static_cast<std::uint32_t>(IDOK));
    CInputScript script(*steps);
    script.Step(0);
    EXPECT_TRUE(script.Done());
    testing::internal::CaptureStderr();
    // Another box keeps its default; the box with the text gets the
    // answer, once.
    EXPECT_EQ(MessageBoxW(nullptr, u"다른 질문", nullptr, MB_OKCANCEL), IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, u"이감독 님께서 초대하였습니다.", nullptr, MB_OKCANCEL), IDOK);
    EXPECT_EQ(MessageBoxW(nullptr, u"이감독 님께서 초대하였습니다.", nullptr, MB_OKCANCEL), IDCANCEL);
    testing::internal::GetCapturedStderr();
    SetMessageBoxResponder(nullptr);
}

// A press goes to the pane only when every pane above it takes input: while
// its parent awaits a reply the pane manager drops it, so the script holds
// the click until the reply is in.
class InputScriptPress : public GraphSuite {
protected:
    void TearDown() override
    {
        SetModalLoop({});
        SetHeadlessBoxAnswering(IsHeadless());
        DeletePaneSingletons();
    }
    // The script's line aimed (by aim) at a pane of a page that awaits
    // reply 289: held until the reply is in, then done.
    void ExpectHeldUntilTheReply(char const* line, std::function<void(CPane* target)> const& aim)
    {
        ASSERT_EQ(s_device->initResult, D3D_OK);
        CPaneMan* pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(1000); });
        ASSERT_TRUE(pm->CreateRoot(new CPane()));
        auto* page = new CPane();
        ASSERT_TRUE(page->Create(pm->GetRoot(), {0, 0, 200, 200}, 0, -1, 0));
        auto* target = new CPane();
        ASSERT_TRUE(target->Create(page, {10, 10, 60, 30}, 0, -1, 0));
        aim(target);

        std::string error;
        auto steps = ParseInputScript(line, error);
        ASSERT_TRUE(steps) << error;
        CInputScript script(*steps, 60000);
        page->SendPacket(CSendPacket(237), 289, 0);
        script.Step(0);
        script.Step(100);
        EXPECT_FALSE(script.Done()) << line << ": it would be dropped, the page awaits 289";
        CSendPacket reply(289);
        CInPacket in(reply);
        pm->DispatchPacket(289, in, nullptr);
        script.Step(200);
        EXPECT_TRUE(script.Done()) << line << ": the reply is in, it goes";
    }
    // The pane manager on a fixed clock with a root that keeps captures.
    static CPaneMan* Panes()
    {
        CPaneMan* pm = CPaneMan::GetInstance();
        pm->SetClock([] { return static_cast<DWORD>(1000); });
        return pm->CreateRoot(new CCaptureParentPane()) ? pm : nullptr;
    }
    // The presses posted so far, where they went, taken off the queue.
    static std::vector<std::pair<int, int>> DrainPresses()
    {
        std::vector<std::pair<int, int>> at;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (msg.message == WM_LBUTTONDOWN)
                at.emplace_back(static_cast<int>(msg.lParam & 0xFFFF), static_cast<int>(msg.lParam >> 16));
        return at;
    }
};

TEST_F(InputScriptPress, AClickWaitsWhileAnAncestorAwaitsItsReply)
{
    ExpectHeldUntilTheReply("click awaitprobe 0\n", [](CPane* tab) {
        RegisterInputScriptFinder("awaitprobe", [tab](std::string const&) -> CPane* { return tab; });
    });
    RegisterInputScriptFinder("awaitprobe", [](std::string const&) -> CPane* { return nullptr; });
}

// Typed text goes to the focused edit only while everything above it takes
// input: the script holds it while the edit's page awaits a reply.
TEST_F(InputScriptPress, TypingWaitsWhileTheFocusedPanesPageAwaitsItsReply)
{
    ExpectHeldUntilTheReply("type 5500\n", [](CPane* box) { CPaneMan::GetInstance()->SetFocusPane(box); });
    CPaneMan::GetInstance()->SetFocusPane(nullptr);
}

// Text typed right after a click goes where the click put the focus: to
// the field the click opened, once it takes input (a box fading in drops
// what it is sent), not to the focus from before the click.
TEST_F(InputScriptPress, TypingAfterAClickWaitsForTheFieldTheClickFocused)
{
    ASSERT_EQ(s_device->initResult, D3D_OK);
    CPaneMan* pm = Panes();
    ASSERT_NE(pm, nullptr);
    struct COpener : CPane {
        CPane* field = nullptr;
        int OnLButtonUp(SInputEvent& e) override
        {
            CPane::OnLButtonUp(e);
            CPaneMan::GetInstance()->SetFocusPane(field);
            return 1;
        }
    };
    auto* opener = new COpener();
    ASSERT_TRUE(opener->Create(pm->GetRoot(), {0, 0, 100, 40}, 0, -1, 0));
    auto* field = new CPane();
    ASSERT_TRUE(field->Create(pm->GetRoot(), {0, 100, 100, 140}, 0, -1, 0));
    field->SetLocked(1);
    opener->field = field;
    RegisterInputScriptFinder("openprobe", [opener](std::string const&) -> CPane* { return opener; });
    DrainPresses();
    std::string error;
    auto steps = ParseInputScript("click openprobe 0\ntype abc\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    script.Step(0);
    EXPECT_FALSE(script.Done()) << "typed before the click was handled";
    MSG msg;
    int handled = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        handled += pm->OnWindowMessage(msg.message, msg.wParam, msg.lParam);
    EXPECT_EQ(handled, 3) << "the move, the press and the release";
    EXPECT_EQ(pm->GetFocus(), field);
    script.Step(100);
    EXPECT_FALSE(script.Done()) << "the field does not take input yet";
    field->SetLocked(0);
    script.Step(200);
    EXPECT_TRUE(script.Done());
    int typed = 0;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        ++typed;
    EXPECT_GT(typed, 0);
    pm->SetFocusPane(nullptr);
    RegisterInputScriptFinder("openprobe", [](std::string const&) -> CPane* { return nullptr; });
}

// A picture's mark comes once the screen stands still: after a frame found
// to show what the one before showed, not while frames change (a box still
// fading in); on a screen that keeps changing, at the bound.
TEST_F(InputScriptPress, APicturesMarkWaitsForTheScreenToSettle)
{
    ASSERT_EQ(s_device->initResult, D3D_OK);
    COBGraph* graph = s_device->graph;
    ASSERT_TRUE(graph && graph->IsInitialised());
    std::string error;
    auto steps = ParseInputScript("mark shot box\nmark after\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    graph->Invalidate();
    graph->Render();
    script.Step(0);
    EXPECT_FALSE(script.Done()) << "no frame since the mark";
    graph->Invalidate();
    graph->Render();
    script.Step(100);
    EXPECT_FALSE(script.Done()) << "the frame since the mark changed";
    graph->Render();
    script.Step(200);
    EXPECT_TRUE(script.Done()) << "a frame like the one before: settled (and the plain mark at once)";
    CInputScript moving(*steps, 60000);
    moving.Step(1000);
    for (std::uint32_t at : {1000u + CInputScript::kShotSettleBoundMs / 2, 1000u + CInputScript::kShotSettleBoundMs - 1}) {
        graph->Invalidate();
        graph->Render();
        moving.Step(at);
        EXPECT_FALSE(moving.Done()) << at;
    }
    graph->Invalidate();
    graph->Render();
    moving.Step(1000 + CInputScript::kShotSettleBoundMs);
    EXPECT_TRUE(moving.Done()) << "a screen that never settles: at the bound";
}

// A screen grabber holds the walk on its screen until it has its pictures.
TEST(InputScript, AFileWaitEndsWhenTheFileIsMade)
{
    const auto file = std::filesystem::temp_directory_path() / ("ob2-inputscript-" + std::to_string(::getpid()) + ".done");
    std::filesystem::remove(file);
    std::string error;
    auto steps = ParseInputScript("wait file " + file.string() + "\nmark after\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    script.Step(0);
    script.Step(1000);
    EXPECT_EQ(script.Position(), "step 1 of 2 (line 1: wait file " + file.string() + ")");
    std::ofstream(file).put('\n');
    script.Step(2000);
    EXPECT_TRUE(script.Done());
    std::filesystem::remove(file);
}

// A seed step starts the client's generator again from its number as the
// window takes the next left press: whatever was drawn before, and between
// the step and the press, the draws after the press repeat.
TEST(InputScript, ASeedStepMakesTheDrawsAfterTheNextPressRepeat)
{
    std::string error;
    EXPECT_FALSE(ParseInputScript("seed x", error).has_value());
    EXPECT_EQ(error, "line 1: a decimal number is needed");
    auto steps = ParseInputScript("seed 4711\nmark seeded\n", error);
    ASSERT_TRUE(steps) << error;
    EXPECT_EQ(DescribeInputStep((*steps)[0]), "seed 4711");
    std::vector<std::uint32_t> runs[2];
    const std::uint32_t before[2] = {1, 977};
    for (int run = 0; run < 2; ++run) {
        std::vector<std::uint32_t>& drawn = runs[run];
        SeedRandom(before[run]);
        CInputScript script(*steps, 60000);
        script.Step(0);
        ASSERT_TRUE(script.Done());
        // A timer's draw after the step, before the press.
        for (int i = 0; i < 5 + run; ++i)
            NextRandom();
        ClientWndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
        ClientWndProc(nullptr, WM_LBUTTONUP, 0, 0);
        for (int i = 0; i < 4; ++i)
            drawn.push_back(NextRandom());
    }
    EXPECT_EQ(runs[0], runs[1]);
    SeedRandom(4711);
    EXPECT_EQ(NextRandom(), runs[0][0]) << "the step's own number";
    // Once: the next press leaves the generator alone.
    SeedRandom(4712);
    const std::uint32_t other = NextRandom();
    SeedRandom(4712);
    ClientWndProc(nullptr, WM_LBUTTONDOWN, 0, 0);
    ClientWndProc(nullptr, WM_LBUTTONUP, 0, 0);
    EXPECT_EQ(NextRandom(), other);
    EXPECT_NE(other, runs[0][0]);
}

// Waits in a row take their lines in any order, each a line of its own;
// a wait after another step looks only past the lines taken before it.
TEST(InputScript, WaitsInARowTakeTheirLinesInAnyOrder)
{
    std::string error;
    auto steps = ParseInputScript("wait log [B] answer\nwait log [A] popup\nwait log [A] popup\nmark between\n"
                                  "wait log [B] answer\nmark end\n",
                                  error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    script.OnLogLine("[A] popup");
    script.OnLogLine("[B] answer");
    script.Step(0);
    EXPECT_EQ(script.Position(), "step 3 of 6 (line 3: wait log [A] popup)") << "one line serves one wait";
    script.OnLogLine("[A] popup");
    script.Step(10);
    EXPECT_EQ(script.Position(), "step 5 of 6 (line 5: wait log [B] answer)")
        << "after the mark only a line past those taken counts";
    script.OnLogLine("[B] answer");
    script.Step(20);
    EXPECT_TRUE(script.Done());
}

// From a match's ticks only the steps that touch no pane run: a click waits
// for the client's next frame (and its wait is not counted meanwhile).
TEST(InputScript, InAMatchTheStepsThatTouchNoPaneRunAndAClickWaitsForTheNextFrame)
{
    std::string error;
    auto steps = ParseInputScript("wait log [Match] on\nsleep 0\nmark typed\nclick 0 1\nquit\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 2000);
    script.OnLogLine("[Match] on");
    script.Step(0, true);
    EXPECT_EQ(script.Position(), "step 4 of 5 (line 4: click 0 1)");
    script.Step(5000, true);
    EXPECT_FALSE(script.GaveUp()) << "a click left for the client's frame is no hang";
    EXPECT_EQ(script.Position(), "step 4 of 5 (line 4: click 0 1)");
}

// While a message box's nested loop runs it holds the capture: a press on
// a pane behind it would land on the box, and from the box's end until its
// loop returns, the loop's return drops whatever is queued. A press for the
// pane behind waits for the loop's return; "top" looks in the running box
// first, though a later child of the root (the main bar above a message
// box) has a pane at the same path. A modal popup that is no box leaves the
// pane behind its press (pointing or clicking away closes such popups).
TEST_F(InputScriptPress, APressWaitsForTheMessageBoxInFrontOfIt)
{
    SetHeadlessBoxAnswering(false);
    ASSERT_EQ(s_device->initResult, D3D_OK);
    CPaneMan* pm = Panes();
    ASSERT_NE(pm, nullptr);
    auto* page = new CPane();
    ASSERT_TRUE(page->Create(pm->GetRoot(), {0, 0, 1024, 700}, 0, -1, 0));
    auto* behind = new CPane();
    ASSERT_TRUE(behind->Create(page, {700, 540, 780, 560}, 0, -1, 0));
    ZRef<COBMessageBox> box = new COBMessageBox();
    ASSERT_TRUE(box->Create(pm->GetRoot(), {340, 300, 680, 460}, 2, -1, 0));
    auto* ok = new CPane();
    ASSERT_TRUE(ok->Create(box.get(), {100, 120, 180, 140}, 0, 2, 0));
    auto* bar = new CPane();
    ASSERT_TRUE(bar->Create(pm->GetRoot(), {0, 700, 1024, 768}, 5, -1, 0));
    auto* barButton = new CPane();
    ASSERT_TRUE(barButton->Create(bar, {300, 20, 340, 40}, 0, 2, 0));
    RegisterInputScriptFinder("behindprobe", [behind](std::string const&) -> CPane* { return behind; });

    const auto drainPresses = &DrainPresses;
    drainPresses();
    std::string error;
    auto steps = ParseInputScript("click top 2\nclick behindprobe 0\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000);
    bool ran = false;
    SetModalLoop({[&] {
                      ran = true;
                      script.Step(0);
                      EXPECT_EQ(drainPresses(), (std::vector<std::pair<int, int>> {{480, 430}}))
                          << "the box's own button, not the bar's";
                      EXPECT_EQ(script.Position(), "step 2 of 2 (line 2: click behindprobe 0)")
                          << "the pane behind the running box takes no press";
                      box->EndDialog(2);
                      script.Step(100);
                      EXPECT_TRUE(drainPresses().empty()) << "the box has ended, but its loop's return drops the press";
                      return 2;
                  },
                  [](int) {}});
    EXPECT_EQ(box->DoModal(), 2);
    SetModalLoop({});
    ASSERT_TRUE(ran);
    EXPECT_EQ(COBDialog::InnermostModalRun(), nullptr);
    script.Step(200);
    EXPECT_TRUE(script.Done()) << "the loop has returned: the press goes";
    EXPECT_EQ(drainPresses(), (std::vector<std::pair<int, int>> {{740, 550}}));

    ZRef<COBDialog> popup = new COBDialog();
    ASSERT_TRUE(popup->Create(pm->GetRoot(), {340, 300, 680, 460}, 2, -1, 0));
    auto later = ParseInputScript("point behindprobe 0\n", error);
    ASSERT_TRUE(later) << error;
    CInputScript pointer(*later, 60000);
    SetModalLoop({[&] {
                      pointer.Step(300);
                      EXPECT_TRUE(pointer.Done()) << "a popup that is no box leaves the pointer its way out";
                      popup->EndDialog(-1);
                      return -1;
                  },
                  [](int) {}});
    popup->DoModal();
    SetModalLoop({});
    drainPresses();
    RegisterInputScriptFinder("behindprobe", [](std::string const&) -> CPane* { return nullptr; });
}

// A held key (the match's quick-chat chord, Ctrl and 1) is in the keyboard
// state the engine polls from its keydown to its keyup, which run in a
// match as the other keys do; a key step alone only posts its messages.
TEST(InputScript, AHeldKeyIsInTheKeyboardStateUntilItsKeyUp)
{
    std::string error;
    auto steps = ParseInputScript("keydown 17\nkeydown 49\nkey 50\nwait log [Chat] sent\nkeyup 49\nkeyup 17\nquit\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 2000);
    auto down = [](int vk) {
        BYTE ks[256];
        GetKeyboardState(ks);
        return (ks[vk] & 0x80) != 0;
    };
    script.Step(0, true);
    EXPECT_EQ(script.Position(), "step 4 of 7 (line 4: wait log [Chat] sent)");
    EXPECT_TRUE(down(VK_CONTROL));
    EXPECT_TRUE(down('1'));
    EXPECT_FALSE(down('2')) << "a key step holds nothing";
    script.OnLogLine("[Chat] sent");
    script.Step(10, true);
    EXPECT_EQ(script.Position(), "step 7 of 7 (line 7: quit)");
    EXPECT_FALSE(down(VK_CONTROL));
    EXPECT_FALSE(down('1'));
}

// A dialog that is no box but runs its loop (a notice a handler opened) is
// what "top" finds first, though the main bar, of a greater depth, stands
// after it among the root's children with a pane at the same path; a popup
// the dialog opened at its own depth still comes before it.
TEST_F(InputScriptPress, TopLooksInTheRunningDialogBeforeTheDeeperBar)
{
    SetHeadlessBoxAnswering(false);
    ASSERT_EQ(s_device->initResult, D3D_OK);
    CPaneMan* pm = Panes();
    ASSERT_NE(pm, nullptr);
    ZRef<COBDialog> notice = new COBDialog();
    ASSERT_TRUE(notice->Create(pm->GetRoot(), {340, 300, 680, 460}, 2, -1, 0));
    auto* close = new CPane();
    ASSERT_TRUE(close->Create(notice.get(), {100, 120, 180, 140}, 0, 10, 0));
    auto* bar = new CPane();
    ASSERT_TRUE(bar->Create(pm->GetRoot(), {0, 700, 1024, 768}, 4, -1, 0));
    auto* barButton = new CPane();
    ASSERT_TRUE(barButton->Create(bar, {300, 20, 340, 40}, 0, 10, 0));

    const auto drainPresses = &DrainPresses;
    drainPresses();
    std::string error;
    auto steps = ParseInputScript("click top 10\n", error);
    ASSERT_TRUE(steps) << error;
    CInputScript script(*steps, 60000), next(*steps, 60000);
    ZRef<COBDialog> opened;
    bool ran = false;
    SetModalLoop({[&] {
                      ran = true;
                      script.Step(0);
                      EXPECT_EQ(drainPresses(), (std::vector<std::pair<int, int>> {{480, 430}}))
                          << "the running dialog's close button, not the bar's";
                      opened = new COBDialog();
                      EXPECT_TRUE(opened->Create(pm->GetRoot(), {100, 100, 300, 200}, 2, -1, 0));
                      auto* own = new CPane();
                      EXPECT_TRUE(own->Create(opened.get(), {20, 20, 60, 40}, 0, 10, 0));
                      next.Step(100);
                      EXPECT_EQ(drainPresses(), (std::vector<std::pair<int, int>> {{140, 130}}))
                          << "a popup the dialog opened at its depth comes first";
                      notice->EndDialog(-1);
                      return -1;
                  },
                  [](int) {}});
    notice->DoModal();
    SetModalLoop({});
    ASSERT_TRUE(ran);
    EXPECT_TRUE(script.Done());
    EXPECT_TRUE(next.Done());
    drainPresses();
}

// A finder's child path: each index a child of the pane before; a missing
// child gives none, and so, in the shown form, does a hidden pane at the
// end. A path read on from a stream (after an item code) starts where the
// stream stands.
TEST_F(InputScriptPress, AChildPathLeadsToItsPaneAndTheShownFormOnlyToAShownOne)
{
    CPaneMan* pm = Panes();
    ASSERT_NE(pm, nullptr);
    auto* page = new CPane();
    ASSERT_TRUE(page->Create(pm->GetRoot(), {0, 0, 200, 200}, 0, -1, 0));
    auto* first = new CPane();
    ASSERT_TRUE(first->Create(page, {0, 0, 50, 50}, 0, -1, 0));
    auto* second = new CPane();
    ASSERT_TRUE(second->Create(page, {50, 0, 100, 50}, 0, -1, 0));
    auto* hidden = new CPane();
    ASSERT_TRUE(hidden->Create(second, {0, 0, 10, 10}, 0, -1, 0));
    hidden->Show(0, 0);
    ASSERT_EQ(page->GetChildByIndex(1), second);
    const struct {
        char const* path;
        CPane* at;
        CPane* shown;
    } cases[] = {
        {"", page, page},        {"0", first, first},         {"1", second, second}, {"1 0", hidden, nullptr},
        {"2", nullptr, nullptr}, {"0 0", nullptr, nullptr}, {"1 x 0", second, second},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(AtChildPath(page, c.path), c.at) << '"' << c.path << '"';
        EXPECT_EQ(ShownAtChildPath(page, c.path), c.shown) << '"' << c.path << '"';
    }
    EXPECT_EQ(AtChildPath(nullptr, "0"), nullptr);
    EXPECT_EQ(ShownAtChildPath(nullptr, ""), nullptr);
    std::istringstream rest("4001 1");
    int code = 0;
    ASSERT_TRUE(rest >> code);
    EXPECT_EQ(ShownAtChildPath(page, rest), second);
}
