// The keyboard poller under a real X server's keymap: the test program runs
// itself again under a private Xvfb with SDL's X11 driver, sets the layout with
// setxkbmap, presses keys with xdotool and reads the keyboard slot back:
// characters follow the server's keymap (shift included), dead keys compose
// with the next letter, and keys follow the layout. An X server that keeps
// its keymap whatever it is sent (as some Xvfb builds do) runs only the US
// layout.
#include "engine/platform/input/devicemanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/winservices.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/paths/paths.h"
#include "platform/testing/capture.h"
#include "platform/testing/child.h"
#include "platform/window/focus.h"
#include "platform/window/keylayout.h"
#include "platform/window/window.h"
#include "platform/window/xvfb_test_support.h"

using namespace OrbaInput;

namespace {

void Pump(int rounds) {
  for (int i = 0; i < rounds; ++i) {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    Sleep(10);
  }
}

bool RunTool(std::vector<std::string> const& args) {
  const ChildEnd end = RunProgram(args);
  return end.exited && end.code == 0;
}

void RunUnder(const char* layout) {
  if (!IsExecutable("/usr/bin/Xvfb") || !IsExecutable("/usr/bin/xdotool") || !IsExecutable("/usr/bin/setxkbmap"))
    GTEST_SKIP() << "needs Xvfb, xdotool and setxkbmap";
  // A private server that reports its own display number: tests that each
  // pick a free number at once (xvfb-run -a) can meet on one.
  pid_t xvfb = 0;
  const std::string display = StartXvfb(xvfb);
  if (display.empty()) GTEST_SKIP() << "Xvfb did not start";
  if (std::string(layout) != "us") {
    const std::string query = CommandOutput("DISPLAY=" + display + " sh -c 'setxkbmap " + layout +
                                            " && setxkbmap -query' 2>/dev/null");
    if (query.find(std::string("layout:     ") + layout) == std::string::npos) {
      StopProcess(xvfb);
      GTEST_SKIP() << "this X server does not take the " << layout << " layout";
    }
  }
  const std::string self = platform::Utf16ToUtf8(GetModuleFileNameW());
  const ChildEnd end = RunProgram({self, "--gtest_filter=input_devices_pollers_x11_helper.Run"},
                                  {"DISPLAY=" + display, "OB2_X11_HELPER=1", "SDL_VIDEODRIVER=x11",
                                   std::string("OB2_X11_LAYOUT=") + layout},
                                  {"XKB_DEFAULT_LAYOUT"});
  StopProcess(xvfb);
  ASSERT_TRUE(end.started);
  ASSERT_TRUE(end.exited);
  EXPECT_EQ(end.code, 0) << "the helper under the X server failed for " << layout;
}

}  // namespace

TEST(input_devices_pollers_x11, CharactersOfTheServersKeymap) { RunUnder("us"); }
TEST(input_devices_pollers_x11, GermanDeadKeysCompose) { RunUnder("de"); }
TEST(input_devices_pollers_x11, FrenchDeadKeysCompose) { RunUnder("fr"); }

TEST(input_devices_pollers_x11_helper, Run) {
  const char* layout = std::getenv("OB2_X11_LAYOUT");
  if (!std::getenv("OB2_X11_HELPER") || !layout) GTEST_SKIP() << "runs only under the X server of the tests above";
  ASSERT_TRUE(RunTool({"setxkbmap", layout}));
  ASSERT_TRUE(InitWindowing());
  HWND w = CreateWindowExW(0, u"input x11", WS_VISIBLE, 0, 0, 320, 240, nullptr, &DefWindowProcW, nullptr);
  ASSERT_NE(w, nullptr);
  Pump(20);
  bool focused = false;
  for (int i = 0; i < 100 && !focused; ++i) {
    if (RunTool({"xdotool", "search", "--name", "input x11", "windowfocus", "%1"})) Pump(5);
    Pump(2);
    focused = GetForegroundWindow() == w;
  }
  ASSERT_TRUE(focused) << "the window did not get the focus";
  WINDOW_setmain(w, w, false);
  KEYBOARD_init();
  platform::RefreshKeyboardLayout();
  ASSERT_TRUE(platform::KeyboardLayoutComposes());
  ResetInputDeviceState();
  ControllerConfig config;
  const unsigned keyboard = config.AddEntry("Keyboard", "", 3);
  config.AddMapping(keyboard, 0, {0x1E, 4, 2});  // A
  config.AddMapping(keyboard, 0, {0x1E, 5, 2});
  // A machine that does not lead its team loses the leader's actions.
  struct Member : KBMousePadContext {
    bool HasMatchRecord() override { return true; }
    bool LocalTeamLeader() override { return false; }
  } member;
  KBMousePadContext::Install(&member);
  PCDeviceManager devices(&config);

  struct Step {
    const char* key;  // an X key symbol
    int slot;
    std::uint8_t value;  // the slot's byte while the key is held
  };
  std::vector<Step> steps;
  if (std::string(layout) == "us") {
    steps = {
        {"a", 0, 0x80 | 'a'},
        {"A", 0, 0x80 | 'A'},  // with Shift
        {"1", 27, 0x80 | '1'},
        {"exclam", 27, 0x80 | '!'},
        {"bracketleft", 61, 0x80 | '['},
        {"F5", 40, 0x80},  // function keys have no character
    };
  } else if (std::string(layout) == "de") {
    steps = {
        {"dead_acute", 60, 0x80},              // on the = key: a dead key reads 0
        {"e", 4, 0x80 | (0xE9 & 0x7F)},        // é
        {"z", 24, 0x80 | 'z'},                 // z where a US keyboard has y
        {"dead_acute", 60, 0x80},
        {"dead_acute", 60, 0x80},              // twice: nothing composes
        {"dead_circumflex", 63, 0x80},         // on the ` key
        {"a", 0, 0x80 | (0xE2 & 0x7F)},        // â
    };
  } else {
    steps = {
        {"dead_circumflex", 61, 0x80},  // on the [ key
        {"e", 4, 0x80 | (0xEA & 0x7F)},  // ê
        {"a", 16, 0x80 | 'a'},           // a where a US keyboard has q
        {"dead_diaeresis", 61, 0x80},    // shifted
        {"i", 8, 0x80 | (0xEF & 0x7F)},  // ï
    };
  }
  for (const Step& s : steps) {
    ASSERT_TRUE(RunTool({"xdotool", "keydown", s.key})) << s.key;
    Pump(10);
    DeviceState d{};
    devices.GetPoller(kSlotKeyboard)->Poll(d);
    const KeyboardState k = StateOf<KeyboardState>(d);
    EXPECT_EQ(k.connected, 1);
    EXPECT_EQ(k.keys[s.slot], s.value) << layout << " " << s.key;
    if (std::string(layout) == "us" && s.slot == 0) {
      devices.GetPoller(kSlotKeyboardPad)->Poll(d);
      const PadState pad = StateOf<PadState>(d);
      EXPECT_EQ(pad.connected, 1);
      EXPECT_EQ(pad.actions[5].value, 255) << s.key;
      EXPECT_EQ(pad.actions[5].valueKind, 2);
      EXPECT_EQ(pad.actions[4].value, 0) << "cleared for a member";
    }
    ASSERT_TRUE(RunTool({"xdotool", "keyup", s.key})) << s.key;
    Pump(10);
  }
  KBMousePadContext::Install(nullptr);
  KEYBOARD_shutdown();
  DestroyWindow(w);
}
