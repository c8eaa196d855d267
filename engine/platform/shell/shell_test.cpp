// The shell's window procedure, window creation, focus and fatal message.
#include "engine/platform/shell/shell.h"

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/shell/checks.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/winservices.h"
#include "platform/base/utf.h"
#include "platform/msgbox/msgbox.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Sends messages straight to the shell's procedure and checks its answers, the hooks it calls and
// the values it leaves for the main loops. Further tests cover the focus list, the desktop
// settings, the system check and the fatal message, which ends the process and so runs in a child.
// The counters here are file-wide because the hooks are plain function pointers and their lambdas
// cannot capture a fixture. The window outlives a single test, while settings, hooks and counters
// are set up anew for each.
int g_screenshots = 0, g_sessionEnds = 0, g_pauses = 0, g_resumes = 0;
std::vector<int> g_focusCalls;

void CountFocus(int minimised, int) { g_focusCalls.push_back(minimised); }

class AppShell : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings keep their data in this block, so it is a member and lasts until TearDown has
    // shut them down.
    block_.assign(Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena) / 8 + 1, 0);
    Settings::Instance().Init(Settings::kEngineEntries, block_.data(),
                              Settings::BlockSize(Settings::kEngineEntries, Settings::kEngineArena), nullptr);
    // Must come before the window is created, since the style is chosen from it at that moment.
    Settings::Instance().SetInt("WINDOWED", 1);
    InitWindowing();
    g_screenshots = g_sessionEnds = g_pauses = g_resumes = 0;
    g_focusCalls.clear();
    SHELL_Hooks hooks{};
    hooks.screenshot = [] { ++g_screenshots; };
    hooks.endPeerSession = [] { ++g_sessionEnds; };
    // Has to answer true: otherwise the shell skips the pause and resume hooks and their counters
    // would stay at 0.
    hooks.audioRunning = [] { return true; };
    hooks.audioPauseForMinimize = [] { ++g_pauses; };
    hooks.audioResumeAfterRestore = [] { ++g_resumes; };
    SHELL_setHooks(hooks);
    // Opens a window for the first test of a process; later tests get the same one back.
    SHELL_createMainWindow();
    w = SHELL_mainWindow();
  }
  void TearDown() override {
    SHELL_setHooks(SHELL_Hooks{});
    Settings::Instance().Shutdown();
  }
  // Calls the procedure directly, past the message queue, so its return value can be checked.
  LRESULT Proc(UINT m, WPARAM wp, LPARAM lp = 0) { return SHELL_windowProc(w, m, wp, lp); }
  std::vector<std::uint64_t> block_;
  HWND w = nullptr;
};

// Counts the messages and gives a fixed answer, so a test can tell a handler that was skipped from
// one that declined.
struct Recorder : IWindowMessageHandler {
  int calls = 0, answer = 0;
  void OnWindowMessage(HWND, UINT, WPARAM, LPARAM, int* handled) override {
    ++calls;
    *handled = answer;
  }
};

}  // namespace

// The main and the input window are the same handle, because the shell registers its window for
// both roles.
TEST_F(AppShell, SecondCreationReusesTheWindow) {
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ(WINDOW_main(), w);
  EXPECT_EQ(WINDOW_input(), w);
  SHELL_createMainWindow();
  EXPECT_EQ(SHELL_mainWindow(), w);
  EXPECT_EQ(GetWindowProcedure(w), SHELL_windowProc);
}

// The press is answered with 0 both times and takes no picture, so a key held down for long still
// gives just one.
TEST_F(AppShell, PrintScreenGivesOneScreenshotOnRelease) {
  EXPECT_EQ(Proc(WM_KEYDOWN, VK_SNAPSHOT), 0);
  EXPECT_EQ(Proc(WM_KEYDOWN, VK_SNAPSHOT), 0);  // auto-repeat
  EXPECT_EQ(g_screenshots, 0);
  Proc(WM_KEYUP, VK_SNAPSHOT);
  EXPECT_EQ(g_screenshots, 1);
}

// An answer of 1 means the default procedure never ran. The last case sets low bits in the
// command, which must be masked off before the comparison.
TEST_F(AppShell, AltAndWindowSwitchingCommandsAreAnswered) {
  struct Case {
    char const* name;
    UINT message;
    WPARAM wParam;
  } cases[] = {
      {"alt", WM_SYSKEYDOWN, VK_MENU},           {"previous window", WM_SYSCOMMAND, 0xF050},
      {"next window", WM_SYSCOMMAND, 0xF040},    {"mouse menu", WM_SYSCOMMAND, 0xF090},
      {"key menu", WM_SYSCOMMAND, SC_KEYMENU},   {"key menu, low bits set", WM_SYSCOMMAND, SC_KEYMENU | 3},
  };
  for (auto const& c : cases) EXPECT_EQ(Proc(c.message, c.wParam), 1) << c.name;
}

TEST_F(AppShell, CloseEndsTheSessionUnlessTheGameIsOver) {
  // The three values start out different from what a close leaves behind, so each change is
  // visible.
  g_mainFrontEnd = 1;
  g_mainLoopState = 0;
  g_mainQuitRequested = 0;
  Proc(WM_CLOSE, 0);
  EXPECT_EQ(g_sessionEnds, 1);
  EXPECT_EQ(g_mainLoopState, 4);
  EXPECT_EQ(g_mainQuitRequested, 1);
  EXPECT_EQ(g_mainFrontEnd, 0);
  // With the game over the hook is left out and the count stays at 1, but the close itself still
  // goes through.
  Settings::Instance().SetInt("DAZURI_GAME_OVER", 1);
  Proc(WM_CLOSE, 0);
  EXPECT_EQ(g_sessionEnds, 1);
  // The default close handler posted the quit message.
  MSG msg;
  bool quit = false;
  // Reads the queue to its end, so that no quit message is left over for a later test.
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
    if (msg.message == WM_QUIT) quit = true;
  EXPECT_TRUE(quit);
}

// One handler declines and the other accepts: both are called, and a single acceptance is enough
// for the answer 1. The message is in the user range, so the default procedure gives it no meaning
// of its own.
TEST_F(AppShell, HookFirstThenEveryHandler) {
  Recorder a, b;
  b.answer = 1;
  SHELL_addWindowMessageHandler(&a);
  SHELL_addWindowMessageHandler(&b);
  EXPECT_EQ(Proc(WM_USER + 77, 0), 1);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  SHELL_setMessageHook([](HWND, UINT, WPARAM, LPARAM) { return 1; });
  EXPECT_EQ(Proc(WM_USER + 77, 0), 1);
  EXPECT_EQ(a.calls, 1) << "the hook's answer ends the dispatch";
  SHELL_setMessageHook(nullptr);
  // The recorders are local and the shell keeps bare pointers to them, so they have to go before
  // the test returns.
  SHELL_removeWindowMessageHandler(&a);
  SHELL_removeWindowMessageHandler(&b);
}

// SHELL_init is not run here, so the shell's own callback is not on the list and the window is not
// really minimised. Only the counter is called, with 1 and then 0.
TEST_F(AppShell, MinimiseAndRestoreTellTheFocusCallbacks) {
  ASSERT_TRUE(SHELL_addFocusCallback(CountFocus));
  SHELL_onMinimize();
  EXPECT_EQ(SHELL_onRestore(), 1);
  EXPECT_EQ(g_focusCalls, (std::vector<int>{1, 0}));
  EXPECT_EQ(g_pauses, 1);
  EXPECT_EQ(g_resumes, 1);
  SHELL_removeFocusCallback(CountFocus);
  SHELL_onMinimize();
  EXPECT_EQ(g_focusCalls.size(), 2u);
}

// Offers 33 callbacks, of which the last is refused. The count of 32 holds only if the list starts
// empty, so every test that adds a callback also takes it off.
TEST_F(AppShell, FocusCallbacksHoldAtMost32) {
  static int hits = 0;
  // 32 distinct callbacks.
  std::vector<SHELL_FocusCallback> added;
// Each use makes a separate lambda; the number is not used in the body and only helps to count
// them.
#define F(n) [](int, int) { ++hits; }
  SHELL_FocusCallback fns[] = {F(0), F(1), F(2), F(3), F(4), F(5), F(6), F(7), F(8), F(9), F(10),
                               F(11), F(12), F(13), F(14), F(15), F(16), F(17), F(18), F(19), F(20), F(21),
                               F(22), F(23), F(24), F(25), F(26), F(27), F(28), F(29), F(30), F(31), F(32)};
#undef F
  int accepted = 0;
  for (auto f : fns)
    if (SHELL_addFocusCallback(f)) ++accepted, added.push_back(f);
  EXPECT_EQ(accepted, 32);
  EXPECT_FALSE(SHELL_addFocusCallback(CountFocus));
  for (auto f : added) SHELL_removeFocusCallback(f);
  // Accepted now, which shows that removal really gives the places back.
  EXPECT_TRUE(SHELL_addFocusCallback(CountFocus));
  SHELL_removeFocusCallback(CountFocus);
}

TEST_F(AppShell, SystemSettingsAreSwitchedOffAndBack) {
  SHELL_disableSystemKeys();
  for (UINT get : {SPI_GETSCREENSAVEACTIVE, SPI_GETLOWPOWERACTIVE, SPI_GETPOWEROFFACTIVE}) {
    // Starts at 1, so the FALSE expected below must come from the read.
    BOOL v = 1;
    ASSERT_TRUE(SystemParametersInfoA(get, 0, &v, 0));
    EXPECT_EQ(v, FALSE) << get;
  }
  SHELL_restoreSystemKeys();
  // Starts at 0 for the opposite reason: TRUE must come from the restored setting.
  BOOL v = 0;
  SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &v, 0);
  EXPECT_EQ(v, TRUE);
}

// The process exits with -1, of which the system keeps the low eight bits, hence 255. The pattern
// ends in 50030, the box type in hexadecimal.
TEST_F(AppShell, FatalMessageShowsTheTextAndExitsMinusOne) {
  // This style starts the test program afresh for the child instead of only forking it, which is
  // the sturdier choice when threads may exist.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SetMessageBoxResponder([](std::u16string_view text, std::u16string_view caption, UINT type) {
          std::string t(text.begin(), text.end()), c(caption.begin(), caption.end());
          std::fprintf(stderr, "box [%s] %s %x\n", c.c_str(), t.c_str(), type);
          return 2;  // whatever the answer
        });
        SHELL_fatalMessage(SHELL_getSystemText(2));
      },
      ::testing::ExitedWithCode(255), "box \\[RezeRezuzi2\\] Orba 7 is not installed correctly.* 50030");
}

namespace {

// Stands in for the renderer during the system check. The probe's result and the capable flag are
// set separately, because the check has to refuse the device on either of them.
class FakeProbe : public ShellRenderServices {
 public:
  bool result = true;
  std::uint8_t capable = 1;
  // Neither 0 nor 1, so a probe that never ran cannot pass for one that saw a flag.
  std::uint8_t windowedSeen = 0xff;
  bool RENDER_probeDevice() override {
    // Read before the clearing, to show what the system check had written by the time the probe
    // began.
    windowedSeen = g_shellDeviceCaps.windowed;
    SHELL_clearDeviceCaps();
    // Written after the clearing, which would otherwise set it back to zero.
    g_shellDeviceCaps.capable = capable;
    return result;
  }
  void RENDER_setPresentInterval(int) override {}
  void RENDER_setModeKind(int) override {}
  void RENDER_resetDevice(float, float, bool, int, int, int) override {}
  void RENDER_activateConfig(int) override {}
  int RENDER_activeConfigKind() override { return 0; }
  int RENDER_addConfigListener(void (*)()) override { return -1; }
  void SCENE_reevaluateConfig() override {}
};

// The database's current language code, file-wide because the entries of the table below are plain
// functions.
std::string g_dbCode;
const SHELL_LanguageDatabase kKoreanDb = {
    [] { return g_dbCode.c_str(); }, [](const char* code) { g_dbCode = code; },
    [](std::int32_t id, char* out, std::size_t size) {
      // Knows a single text and answers false for the rest. The text goes out with its %d places
      // unfilled, so the numbers in the expected box are put in by the caller.
      if (id != 8295) return false;
      // "This graphics card cannot run %d (%d)" in Korean.
      std::snprintf(out, size, "%s", g_dbCode == "kor" ? "\xEA\xB7\xB8\xEB\x9E\x98\xED\x94\xBD %d (%d)" : "Card %d (%d)");
      return true;
    }};

// Writes the box to the error stream, the only output of the child that EXPECT_EXIT compares, and
// answers at once so that nothing waits for a user.
void PrintBoxes() {
  SetMessageBoxResponder([](std::u16string_view text, std::u16string_view, UINT) {
    std::fprintf(stderr, "box %s\n", platform::Utf16ToUtf8(text).c_str());
    return 1;
  });
}

}  // namespace

// With no database a failed check comes back as false, where with one it would show a message and
// end the process. That lets the failing cases run here without a child.
TEST_F(AppShell, SystemCheckWithoutTheLanguageDatabaseOnlyAnswers) {
  FakeProbe probe;
  SHELL_setRenderServices(&probe);
  SHELL_setLanguageDatabase(nullptr);
  EXPECT_TRUE(SHELL_checkSystem());
  EXPECT_EQ(g_shellSystem.word[3], 4);
  EXPECT_GT(g_shellSystem.word[4], 0);
  EXPECT_EQ(g_shellDeviceCaps.windowed, 1);
  EXPECT_EQ(probe.windowedSeen, 1) << "the probe runs with the windowed flag already written";
  probe.capable = 0;
  EXPECT_FALSE(SHELL_checkSystem());
  probe.result = false;
  EXPECT_FALSE(SHELL_checkSystem());
  // The probe is a local object, so the built-in services return before it goes.
  SHELL_setRenderServices(nullptr);
}

TEST_F(AppShell, FailedChecksShowTheSystemTextAndExit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    char const* name;
    char const* lang;
    char const* shown;
  } cases[] = {
      {"korean", "kor", "box \xEA\xB7\xB8\xEB\x9E\x98\xED\x94\xBD 7 \\(280\\)"},
      {"english", "eng", "box Card 7 \\(280\\)"},
  };
  for (auto const& c : cases) {
    // The database starts in English, so the Korean text appears only if the check switches it to
    // the configured language first. Should the check return instead of ending the process, the
    // exit with 0 makes the case fail.
    EXPECT_EXIT(
        {
          PrintBoxes();
          FakeProbe probe;
          probe.capable = 0;
          SHELL_setRenderServices(&probe);
          g_dbCode = "eng";
          SHELL_setLanguageDatabase(&kKoreanDb);
          Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", c.lang);
          SHELL_checkSystem();
          std::exit(0);
        },
        ::testing::ExitedWithCode(255), c.shown)
        << c.name;
  }
  // Without the database the fallback in English, whatever the language.
  EXPECT_EXIT(
      {
        PrintBoxes();
        SHELL_setLanguageDatabase(nullptr);
        Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", "kor");
        SHELL_fatalMessage(SHELL_getSystemText(4));
      },
      ::testing::ExitedWithCode(255), "box Orba 7 is not installed correctly");
}
