// The window services' table, cursor record and key rules; the mouse read;
// the device list over virtual pads.
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/fatal_testing.h"
#include "engine/platform/sys/winservices.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr WPARAM SC_SCREENSAVE = 0xF140, SC_CLOSE = 0xF060;

struct EngineWindow : ::testing::Test {
  HWND w = nullptr, other = nullptr;
  void SetUp() override {
    InitWindowing();
    w = CreateWindowExW(0, u"engine", 0, 0, 0, 640, 480, nullptr, nullptr, nullptr);
    other = CreateWindowExW(0, u"other", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr);
    SetForegroundWindow(w);
    WINDOW_setmain(w, w, false);
  }
  void TearDown() override {
    INPUT_shutdown();
    MOUSE_shutdown();
    KEYBOARD_shutdown();
    WINDOW_sethooks(0, nullptr);
    DestroyWindow(w);
    DestroyWindow(other);
  }
  bool Dispatch(UINT m, WPARAM wp, LPARAM lp, LRESULT* result = nullptr) {
    return WINDOW_dispatch(w, m, wp, lp, result);
  }
};

int Handled(WINDOW_Record*, HWND, UINT, WPARAM, LPARAM, LRESULT* r) {
  *r = 7;
  return 1;
}

std::vector<std::pair<int, int>> g_hooked;
int g_hookAnswer = 1;
int Hook(int modifier, int key) {
  g_hooked.emplace_back(modifier, key);
  return g_hookAnswer;
}

}  // namespace

TEST_F(EngineWindow, HandlerTableHoldsAtMost128SortedEntries) {
  const int start = WINDOW_handlerCount();
  std::vector<UINT> added;
  // Add in descending order so that sorting has work to do.
  for (UINT m = WM_USER + 500; WINDOW_handlerCount() < 128; --m) {
    WINDOW_sethandler(m, Handled);
    added.push_back(m);
  }
  EXPECT_EQ(WINDOW_sethandler(WM_USER + 900, Handled), 1);
  EXPECT_EQ(WINDOW_handlerCount(), 128);
  EXPECT_FALSE(Dispatch(WM_USER + 900, 0, 0)) << "the 129th handler was added";

  WINDOW_sethandler(added.front(), nullptr);
  WINDOW_sethandler(WM_USER + 1, Handled);
  added.front() = WM_USER + 1;
  ASSERT_EQ(WINDOW_handlerCount(), 128);
  for (int i = 1; i < WINDOW_handlerCount(); ++i)
    EXPECT_LT(WINDOW_handlerMessage(i - 1), WINDOW_handlerMessage(i)) << i;
  LRESULT r = 0;
  EXPECT_TRUE(Dispatch(WM_USER + 1, 0, 0, &r));
  EXPECT_EQ(r, 7);

  for (UINT m : added) WINDOW_sethandler(m, nullptr);
  EXPECT_EQ(WINDOW_handlerCount(), start);
}

TEST_F(EngineWindow, ButtonMessagesAreClampedAndMoveTheCursorOnlyWhenClamped) {
  WINDOW_setclamp(0, 0, 640, 480);
  POINT expected{640, 10};
  ClientToScreen(w, &expected);
  SetCursorPos(-1, -1);
  Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(700, 10));
  int buttons = 0, x = 0, y = 0, down = 0;
  WINDOW_getcursor(&buttons, &x, &y, &down);
  EXPECT_EQ(x, 640);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(buttons, 1);
  EXPECT_EQ(down, 1);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p.x, expected.x);
  EXPECT_EQ(p.y, expected.y);

  SetCursorPos(3, 4);
  Dispatch(WM_MBUTTONUP, MK_MBUTTON | MK_RBUTTON, MAKELPARAM(100, 100));
  WINDOW_getcursor(&buttons, &x, &y, &down);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 100);
  EXPECT_EQ(buttons, 6);  // right as it is, middle moved to bit 2
  EXPECT_EQ(down, 0);
  GetCursorPos(&p);
  EXPECT_EQ(p.x, 3) << "an unclamped position moved the cursor";
  EXPECT_EQ(p.y, 4);
}

TEST_F(EngineWindow, MouseCursorModeLatchAndWheel) {
  MOUSE_init();
  MOUSE_setrange(0, 0, -0x3C000, 640, 480, 0x3C000);
  ASSERT_EQ(reinterpret_cast<std::intptr_t>(MOUSE_getstate(INPUT_STATE_ACCESSMODE, nullptr)), MOUSE_ACCESS_CURSOR);
  std::uint8_t latch = 0;
  auto read = [&] { return *static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, &latch)); };
  const std::int32_t wheel0 = read().wheel;

  Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
  MOUSE_State s = read();
  EXPECT_EQ(s.x, 20);
  EXPECT_EQ(s.y, 30);
  EXPECT_EQ(s.buttons[0], 0x70);
  EXPECT_EQ(s.buttons[1], 0);
  EXPECT_EQ(s.buttons[3], 1) << "first read after the press";
  EXPECT_EQ(read().buttons[3], 0) << "second read of the same press";
  Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(read().buttons[3], 0);
  Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 30));
  EXPECT_EQ(read().buttons[3], 1) << "a new press after the release";
  // Without a latch byte 3 is the down flag itself.
  EXPECT_EQ(static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, nullptr))->buttons[3], 1);

  Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(20, 30));
  EXPECT_EQ(read().buttons[0], 0);

  // A click whose press and release both come between two reads (a slow
  // frame), or a press followed by a move, reads as a press once.
  for (const bool release : {true, false}) {
    SCOPED_TRACE(release ? "press and release" : "press and move");
    Dispatch(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 50));
    Dispatch(release ? WM_LBUTTONUP : WM_MOUSEMOVE, release ? 0 : MK_LBUTTON, MAKELPARAM(41, 50));
    s = read();
    EXPECT_EQ(s.buttons[0], 0x70);
    EXPECT_EQ(s.buttons[3], 1);
    s = read();
    EXPECT_EQ(s.buttons[0], release ? 0 : 0x70);
    EXPECT_EQ(s.buttons[3], 0);
    Dispatch(WM_LBUTTONUP, 0, MAKELPARAM(41, 50));
  }
  // Each reader learns of the press: the latched one and those without.
  std::uint8_t other = 0;
  auto readOther = [&] { return *static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, &other)); };
  readOther();
  MOUSE_getstate(INPUT_STATE_READ, nullptr);
  Dispatch(WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(41, 50));
  Dispatch(WM_RBUTTONUP, 0, MAKELPARAM(41, 50));
  EXPECT_EQ(read().buttons[1], 0x70);
  EXPECT_EQ(readOther().buttons[1], 0x70);
  EXPECT_EQ(readOther().buttons[3], 0) << "its press read once";
  EXPECT_EQ(static_cast<MOUSE_State*>(MOUSE_getstate(INPUT_STATE_READ, nullptr))->buttons[1], 0x70);

  Dispatch(WM_MOUSEWHEEL, WPARAM{120} << 16, 0);
  Dispatch(WM_MOUSEWHEEL, WPARAM{120} << 16, 0);
  EXPECT_EQ(read().wheel - wheel0, 240);
  EXPECT_EQ(read().wheel - wheel0, 240) << "the accumulator starts again from 0";
  Dispatch(WM_MOUSEWHEEL, WPARAM{static_cast<std::uint16_t>(-120)} << 16, 0);
  EXPECT_EQ(read().wheel - wheel0, 120);

  // The wheel limit holds while the clamp flag is set.
  MOUSE_setstate(INPUT_STATE_WHEEL, 0x3C000 - 60);
  Dispatch(WM_MOUSEWHEEL, WPARAM{120} << 16, 0);
  EXPECT_EQ(read().wheel, 0x3C000);
}

TEST_F(EngineWindow, FullScreenSwallowsSystemCommandsButTheWindowOnes) {
  struct Case {
    char const* name;
    bool fullScreen;
    WPARAM command;
    bool handled;
  } cases[] = {
      {"full screen: screen saver", true, SC_SCREENSAVE, true},
      {"full screen: close", true, SC_CLOSE, false},
      {"full screen: minimise", true, 0xF020, false},
      {"full screen: restore", true, 0xF120, false},
      {"full screen: key menu", true, SC_KEYMENU, true},
      {"windowed: screen saver", false, SC_SCREENSAVE, false},
  };
  for (auto const& c : cases) {
    WINDOW_setmain(w, w, c.fullScreen);
    EXPECT_EQ(Dispatch(WM_SYSCOMMAND, c.command, 0), c.handled) << c.name;
  }
}

TEST_F(EngineWindow, DefaultHandlersAnswerAsTheWindowProcedureExpects) {
  constexpr LRESULT kUntouched = -5;
  struct Case {
    char const* name;
    bool fullScreen;
    UINT message;
    bool handled;
    LRESULT result;  // kUntouched: the handler leaves the answer alone
  } cases[] = {
      {"create", false, WM_CREATE, false, kUntouched},
      {"activate application", false, WM_ACTIVATEAPP, false, kUntouched},
      {"size", false, WM_SIZE, false, kUntouched},
      {"move", false, WM_MOVE, false, kUntouched},
      {"destroy", false, WM_DESTROY, false, kUntouched},
      {"paint", false, WM_PAINT, true, 1},
      {"erase background, windowed", false, 0x0014, false, 1},
      {"erase background, full screen", true, 0x0014, true, 1},
      {"setting change", false, 0x001A, false, 0},
      {"character", false, WM_CHAR, true, 0},
      {"key up", false, WM_KEYUP, false, kUntouched},
      {"system key up", false, WM_SYSKEYUP, false, kUntouched},
      {"power broadcast: suspension refused", false, 0x0218, true, 0x424D5144},
  };
  for (auto const& c : cases) {
    WINDOW_setmain(w, w, c.fullScreen);
    LRESULT r = kUntouched;
    EXPECT_EQ(Dispatch(c.message, 0, 0, &r), c.handled) << c.name;
    EXPECT_EQ(r, c.result) << c.name;
  }
  // The application's deactivation above switched the key rules off.
  Dispatch(WM_ACTIVATEAPP, 1, 0);
  WINDOW_setmain(w, w, false);
}

TEST_F(EngineWindow, KeyDownHandledForTheKeyTableOnly) {
  struct Case {
    int vk;
    int code;
  } cases[] = {{VK_PRIOR, 0x4900}, {0x69, 0x4900}, {VK_DELETE, 0x5300}, {0x65, 0x4C00},
               {VK_F1, 0x3B00},    {VK_F1 + 9, 0x4400}, {VK_F1 + 10, 0x8700}, {VK_F1 + 11, 0x8800},
               {'A', 0},           {VK_RETURN, 0}};
  for (auto const& c : cases) {
    EXPECT_EQ(WINDOW_keycode(c.vk), c.code) << c.vk;
    EXPECT_EQ(Dispatch(WM_KEYDOWN, c.vk, 0), c.code != 0) << c.vk;
    EXPECT_FALSE(Dispatch(WM_KEYUP, c.vk, 0)) << c.vk;
  }
  EXPECT_TRUE(Dispatch(WM_CHAR, 'a', 0));
}

TEST_F(EngineWindow, KeyRulesAskTheCallbackAndSwallowReleases) {
  const LPARAM alt = LPARAM{1} << 29;
  struct Case {
    char const* name;
    UINT message;
    int vk;
    LPARAM lParam;
    int answer;
    bool swallowed;
    std::vector<std::pair<int, int>> asked;
  } cases[] = {
      {"alt tab", WM_SYSKEYDOWN, VK_TAB, alt, 1, true, {{56, 15}}},
      {"alt escape refused", WM_SYSKEYDOWN, VK_ESCAPE, alt, 0, false, {{56, 1}}},
      {"alt tab up", WM_SYSKEYUP, VK_TAB, alt, 1, true, {}},
      {"print screen", WM_KEYDOWN, VK_SNAPSHOT, 0, 1, true, {{0, VK_SNAPSHOT}}},
      {"left windows", WM_KEYDOWN, 0x5B, 0, 1, true, {{0, 0x5B}}},
      {"applications up", WM_KEYUP, 0x5D, 0, 1, true, {}},
      {"plain tab", WM_KEYDOWN, VK_TAB, 0, 1, false, {}},
      {"a letter", WM_KEYDOWN, 'A', 0, 1, false, {}},
  };
  WINDOW_sethooks(1, Hook);
  for (auto const& c : cases) {
    g_hooked.clear();
    g_hookAnswer = c.answer;
    EXPECT_EQ(WINDOW_keyhook(c.message, c.vk, c.lParam), c.swallowed) << c.name;
    EXPECT_EQ(g_hooked, c.asked) << c.name;
  }
  // Without the block-Alt option Alt+Tab passes; without a callback nothing
  // is held back.
  WINDOW_sethooks(0, Hook);
  EXPECT_FALSE(WINDOW_keyhook(WM_SYSKEYDOWN, VK_TAB, alt));
  WINDOW_sethooks(1, nullptr);
  EXPECT_FALSE(WINDOW_keyhook(WM_KEYDOWN, VK_SNAPSHOT, 0));
  // Leaving the application (activate-app off) turns the rules off.
  WINDOW_sethooks(1, Hook);
  Dispatch(WM_ACTIVATEAPP, 0, 0);
  EXPECT_FALSE(WINDOW_keyhook(WM_KEYDOWN, VK_SNAPSHOT, 0));
  Dispatch(WM_ACTIVATEAPP, 1, 0);
  EXPECT_TRUE(WINDOW_keyhook(WM_KEYDOWN, VK_SNAPSHOT, 0));
}

TEST_F(EngineWindow, DeviceListDescribesAndReadsPads) {
  const int pad = platform::AttachVirtualController("Engine Pad", 10);
  ASSERT_GE(pad, 0);
  INPUT_init();
  const int n = INPUT_count();
  ASSERT_GE(n, 3);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(INPUT_getstate(0, INPUT_STATE_COUNT)), n);
  EXPECT_EQ(INPUT_getstate(n, INPUT_STATE_COUNT), nullptr);
  EXPECT_EQ(INPUT_getstate(-1, INPUT_STATE_ABOUT), nullptr);
  int index = -1;
  for (int i = 0; i < n; ++i) {
    auto* about = static_cast<INPUT_Description*>(INPUT_getstate(i, INPUT_STATE_ABOUT));
    ASSERT_NE(about, nullptr);
    if (std::strcmp(about->productName, "Engine Pad") == 0) index = i;
  }
  ASSERT_GE(index, 0);
  auto* about = static_cast<INPUT_Description*>(INPUT_getstate(index, INPUT_STATE_ABOUT));
  EXPECT_EQ(about->type, DIDEVTYPE_JOYSTICK);
  EXPECT_EQ(about->caps, INPUT_CAPS_ATTACHED);
  EXPECT_EQ(about->axisMask, 0x3Fu);
  EXPECT_EQ(about->buttonMask, 0x3FFu);
  EXPECT_EQ(about->povMask, 1u);
  EXPECT_EQ(reinterpret_cast<std::intptr_t>(INPUT_getstate(index, INPUT_STATE_RANGEMODE)), INPUT_AXIS_ABSOLUTE);

  // Not yet acquired, then the input lost to another window: each read
  // re-acquires once.
  platform::SetVirtualButton(pad, 4, true);
  auto* state = static_cast<INPUT_State*>(INPUT_getstate(index, INPUT_STATE_READ));
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->type & 0xFF, DIDEVTYPE_JOYSTICK);
  DIJOYSTATE js;
  std::memcpy(&js, state->data, sizeof js);
  EXPECT_EQ(js.rgbButtons[4], 0x80);
  SetForegroundWindow(other);
  platform::SetVirtualButton(pad, 4, false);
  INPUT_getstate(index, INPUT_STATE_READ);
  std::memcpy(&js, state->data, sizeof js);
  EXPECT_EQ(js.rgbButtons[4], 0x80) << "a failed read keeps the previous state";
  SetForegroundWindow(w);
  INPUT_getstate(index, INPUT_STATE_READ);
  std::memcpy(&js, state->data, sizeof js);
  EXPECT_EQ(js.rgbButtons[4], 0) << "the read re-acquired after the input was lost";
  platform::DetachVirtualController(pad);
}

TEST_F(EngineWindow, DeviceListStopsAt32) {
  std::vector<int> pads;
  for (int i = 0; i < 31; ++i) {
    pads.push_back(platform::AttachVirtualController("Many", 4));
    ASSERT_GE(pads.back(), 0) << i;
  }
  INPUT_init();
  EXPECT_EQ(INPUT_count(), 32);  // mouse, keyboard and the first 30 pads
  EXPECT_EQ(static_cast<INPUT_Description*>(INPUT_getstate(31, INPUT_STATE_ABOUT))->type, DIDEVTYPE_JOYSTICK);
  INPUT_shutdown();
  for (int id : pads) platform::DetachVirtualController(id);
}

TEST_F(EngineWindow, InvalidSelectorsAreFatal) {
  EXPECT_FATAL(
      {
        InitWindowing();
        HWND x = CreateWindowExW(0, u"x", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr);
        WINDOW_setmain(x, x, false);
        INPUT_init();
        INPUT_getstate(0, 99);
      },
      "\\[INPUT\\] - Invalid getstate \\(99\\)");
  EXPECT_FATAL(MOUSE_setstate(1, 0), "\\[MOUSE\\] - Invalid setstate");
  EXPECT_FATAL(MOUSE_getstate(3, nullptr), "\\[MOUSE\\] - Invalid getstate");
  EXPECT_FATAL(MOUSE_setstate(INPUT_STATE_ACCESSMODE, 5), "Cannot change the access mode");
}
