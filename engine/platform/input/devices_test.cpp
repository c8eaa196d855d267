// The input devices: the pad value kinds, dead-key composition with real
// keyboard layouts, pads read back from SDL virtual joysticks through the
// DirectInput devices and through the pad functions, the manager's slots,
// and the keyboard pad's pointer steering.
#include "engine/platform/input/devicemanager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/winservices.h"
#include "platform/testing/scopedenv.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/keylayout.h"
#include "platform/window/padlib.h"
#include "platform/window/window.h"

using namespace OrbaInput;

namespace {

// A pad at rest. Zero would not do as the resting value: an axis at 0 reads as fully deflected
// (255 under kind 3), and a hat at 0 points up rather than being centred, which is 0xFFFFFFFF.
// Buttons stay 0, which is released.
DIJOYSTATE Centred() {
  DIJOYSTATE raw{};
  for (LONG* a : {&raw.lX, &raw.lY, &raw.lZ, &raw.lRx, &raw.lRy, &raw.lRz}) *a = 32767;
  for (DWORD& h : raw.rgdwPOV) h = 0xFFFFFFFFu;
  return raw;
}

}  // namespace

// Each row runs one mapping list against one raw state. A mapping is {control, action, kind}, and
// the kind decides whether the control number means a button, an axis or a hat, so {1, 5, 2} is
// button 1 while {1, 5, 20} is hat 1.
TEST(input_devices_pollers, ValueKinds) {
  struct Case {
    const char* name;
    std::vector<ControlMapping> mappings;  // all for action 5
    float deadZone;
    int button;  // button 1's byte
    LONG axis;   // axis 2 (Z)
    DWORD hat;   // hat 1
    std::uint8_t kind, value;
  };
  // Rows with two mappings show what ends the search. A released button, or an axis at 32767 under
  // an above-centre kind, yields nothing and the next mapping is tried; an axis inside the dead
  // zone or a centred hat yields 0 and stops it. For scaling, 49152 is half way from centre to the
  // end, so it gives 127, half of 255. Axis 16384 is about 0.5 below centre, so a dead zone of 0.6
  // turns it into 0.
  const std::vector<Case> cases = {
      {"button 128, kind 1", {{1, 5, 1}}, 0, 128, 32767, 0xFFFFFFFF, 1, 1},
      {"button 127, kind 1", {{1, 5, 1}}, 0, 127, 32767, 0xFFFFFFFF, 1, 255},
      {"button, kind 2", {{1, 5, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 2, 255},
      {"button up: next mapping", {{1, 5, 2}, {2, 5, 4}}, 0, 0, 65535, 0xFFFFFFFF, 4, 255},
      {"axis 0, kind 3", {{2, 5, 3}}, 0, 0, 0, 0xFFFFFFFF, 3, 255},
      {"axis inside the dead zone ends", {{2, 5, 3}, {1, 5, 2}}, 0.5f, 0x80, 20000, 0xFFFFFFFF, 3, 0},
      {"axis 32767 below centre", {{2, 5, 7}}, 0, 0, 32767, 0xFFFFFFFF, 7, 0},
      {"axis 32767 above centre yields nothing", {{2, 5, 8}, {1, 5, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 2, 255},
      {"axis 65535 above centre", {{2, 5, 10}}, 0, 0, 65535, 0xFFFFFFFF, 10, 255},
      {"axis 49152 above centre", {{2, 5, 12}}, 0, 0, 49152, 0xFFFFFFFF, 12, 127},
      {"axis 16384 below centre", {{2, 5, 9}}, 0, 0, 16384, 0xFFFFFFFF, 9, 127},
      {"below centre within the dead zone", {{2, 5, 9}}, 0.6f, 0, 16384, 0xFFFFFFFF, 9, 0},
      {"kind 23", {{0, 5, 23}}, 0, 0, 32767, 0xFFFFFFFF, 23, 255},
      {"kind 23 at dead zone 1", {{0, 5, 23}}, 1, 0, 32767, 0xFFFFFFFF, 23, 0},
      {"kind 24 never yields", {{0, 5, 24}, {1, 5, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 2, 255},
      {"hat 4500: first of 20 and 21", {{1, 5, 21}, {1, 5, 20}}, 0, 0, 32767, 4500, 21, 255},
      {"hat 27000, kind 19", {{1, 5, 19}}, 0, 0, 32767, 27000, 19, 255},
      {"hat 18000 outside kind 20", {{1, 5, 20}, {1, 5, 22}}, 0, 0, 32767, 18000, 22, 255},
      {"centred hat ends", {{1, 5, 20}, {1, 5, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 20, 0},
      {"unknown kind skipped", {{1, 5, 40}, {1, 5, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 2, 255},
      {"no mapping", {{1, 6, 2}}, 0, 0x80, 32767, 0xFFFFFFFF, 0, 0},
  };
  // Starting from the resting state in each round keeps one row's input out of the next. Button 1,
  // axis 2 and hat 1 are set together, so the mapping kind alone selects which of them counts.
  for (const Case& c : cases) {
    DIJOYSTATE raw = Centred();
    raw.rgbButtons[1] = static_cast<BYTE>(c.button);
    raw.lZ = c.axis;
    raw.rgdwPOV[1] = c.hat;
    const PadAction a =
        EvaluatePadAction(5, c.mappings.data(), static_cast<int>(c.mappings.size()), c.deadZone, raw);
    EXPECT_EQ(a.valueKind, c.kind) << c.name;
    EXPECT_EQ(a.value, c.value) << c.name;
  }
}

// Checks the composition by itself, without a layout or a pending key. The numbers are Unicode
// code points, for instance 180 the acute accent and 900 the Greek tonos.
TEST(input_devices_pollers, DeadKeyComposition) {
  struct Case {
    std::uint16_t dead, c, out;
  };
  // Pairs without a composed form return the second character: 180 with q stays q, and 901
  // composes with 965 (to 944) but leaves 945 as it is.
  const Case cases[] = {
      {96, 'e', u'è'},  {180, 'E', u'É'}, {94, 'w', u'ŵ'},  {126, 'n', u'ñ'}, {168, 'Y', u'Ÿ'},
      {176, 'u', u'ů'}, {175, 'd', u'đ'}, {728, 'g', u'ğ'}, {711, 'Z', u'Ž'}, {731, 'e', u'ę'},
      {184, 'G', u'Ģ'}, {180, 'q', 'q'},  {33, 'a', 'a'},   {180, 198, 508},  {180, 248, 511},
      {900, 945, 940},  {900, 969, 974},  {901, 965, 944},  {901, 945, 945},  {96, '1', '1'},
  };
  for (const Case& c : cases) EXPECT_EQ(ComposeDeadKey(c.dead, c.c), c.out) << c.dead << " " << c.c;
}

namespace {

// A key pressed under a layout, as the keyboard poller translates it: the
// slot's character and then the discarded second translation.
std::uint16_t Press(std::int32_t scan) {
  // With no key marked as down, Shift included, the layouts give their unshifted characters.
  std::uint8_t ks[256] = {};
  // MapVirtualKeyW returns 0 for a scan code it cannot map; 0xBB is then passed instead, so
  // TranslateKey is not handed a zero virtual key.
  const std::uint32_t vk = MapVirtualKeyW(static_cast<UINT>(scan), MAPVK_VSC_TO_VK);
  const std::uint16_t c = TranslateKey(scan, vk ? vk : 0xBB, ks);
  // The result is dropped, but the call still works on the pending dead key that the next Press
  // meets. An accent therefore has to survive its own second translation to compose with the
  // following letter.
  TranslateKey(scan, vk ? vk : 0xBB, ks);
  return c;
}

}  // namespace

TEST(input_devices_pollers, DeadKeysOfRealLayouts) {
  struct Case {
    const char* layout;
    std::vector<std::int32_t> scans;
    std::vector<std::uint16_t> out;
  };
  // In the first row the accent is pressed twice and e still becomes é (0xE9). In the second, q
  // has no accented form, so it comes out bare.
  const std::vector<Case> cases = {
      // German: the acute accent right of ß, then e.
      {"de", {0x0D, 0x0D, 0x12}, {0, 0, 0xE9}},
      {"de", {0x0D, 0x10}, {0, 'q'}},
      {"de", {0x29, 0x1E}, {0, 0xE2}},  // circumflex, a
      // French: the circumflex right of p, then e.
      {"fr", {0x1A, 0x12}, {0, 0xEA}},
      {"fr", {0x10}, {'a'}},  // AZERTY
  };
  for (const Case& c : cases) {
    // The variable has to be set before the refresh below, which makes the new layout take effect.
    ScopedEnv layout("XKB_DEFAULT_LAYOUT", c.layout);
    platform::RefreshKeyboardLayout();
    // The pending dead key belongs to the process, so an accent left by an earlier row or test
    // would otherwise compose with this row's first key.
    ClearPendingDeadKey();
    if (!platform::KeyboardLayoutComposes()) GTEST_SKIP() << "no xkbcommon keymap";
    std::vector<std::uint16_t> got;
    for (std::int32_t s : c.scans) got.push_back(Press(s));
    EXPECT_EQ(got, c.out) << c.layout;
  }
  // The last row's layout variable has gone out of scope here, so this refresh returns to the
  // surrounding environment's layout for later tests.
  platform::RefreshKeyboardLayout();
  ClearPendingDeadKey();
}

// Covers Caps Lock, both Shift keys and function keys. The closing press of 0x1E must still give a
// plain a, which shows that none of them left a dead key pending.
TEST(input_devices_pollers, KeysThatTranslateToNothing) {
  ClearPendingDeadKey();
  for (std::int32_t scan : {0x3A, 0x2A, 0x36, 0x3B, 0x44, 0x57, 0x66}) EXPECT_EQ(Press(scan), 0) << scan;
  EXPECT_EQ(Press(0x1E), 'a');
}

namespace {

// Gives each test a focused main window, an empty configuration and fresh device state. Tests
// attach pads and fill the configuration before they build a manager, because the manager sets up
// its slots once, in its constructor.
struct input_devices_pollers_slots : ::testing::Test {
  HWND w = nullptr;
  ControllerConfig config;
  std::vector<int> pads;
  void SetUp() override {
    InitWindowing();
    w = CreateWindowExW(0, u"engine", 0, 0, 0, 1024, 768, nullptr, nullptr, nullptr);
    SetForegroundWindow(w);
    WINDOW_setmain(w, w, false);
    // The choice of the pad functions is made on first use and then kept for the process, so a
    // decision from an earlier test must be forgotten before a manager is built.
    ResetInputDeviceState();
  }
  // The input modules shut down first, then the virtual pads are detached, and the window goes
  // after both.
  void TearDown() override {
    INPUT_shutdown();
    MOUSE_shutdown();
    KEYBOARD_shutdown();
    for (int id : pads) platform::DetachVirtualController(id);
    DestroyWindow(w);
    // Install takes a plain pointer, and a test's context is a local of its body, so the pointer
    // must not stay installed for the next test.
    KBMousePadContext::Install(nullptr);
    ResetInputDeviceState();
  }
  // Returns the pad's id, negative on failure. Only successful ids are remembered for TearDown,
  // and callers assert on the result before using it.
  int Attach(const char* name, std::uint16_t vendor = 0, std::uint16_t product = 0) {
    const int id = platform::AttachVirtualController(name, 11, vendor, product);
    if (id >= 0) pads.push_back(id);
    return id;
  }
  // StateOf copies bytes without looking at the type, so the type is checked first. The state
  // starts with type 0, the keyboard's, which means the poller itself must have written kStatePad.
  static PadState Poll(InputSystem::DevicePoller* p) {
    DeviceState d{};
    p->Poll(d);
    EXPECT_EQ(d.type, kStatePad);
    return StateOf<PadState>(d);
  }
};

}  // namespace

TEST_F(input_devices_pollers_slots, SlotsOfTheManager) {
  const unsigned def = config.AddEntry("Generic", "Default", 3);
  config.AddMapping(def, 0, {1, 16, 2});
  PCDeviceManager m(&config);
  const char* names[] = {"Keyboard", "Mouse", "Keyboard", kNoPadName, kNoPadName, kNoPadName};
  const std::int32_t kinds[] = {kKindKeyboard, kKindMouse, kKindPad, kKindPad, kKindPad, kKindPad};
  for (int s = 0; s < kDeviceSlots; ++s) {
    ASSERT_NE(m.GetPoller(s), nullptr);
    EXPECT_STREQ(m.GetPoller(s)->Info().name, names[s]) << s;
    EXPECT_EQ(m.GetPoller(s)->Kind(), kinds[s]) << s;
    // Present is 1 even for the slots named as having no pad: it tells that the slot is filled,
    // while the connected byte of a poll tells whether a device is there.
    EXPECT_EQ(m.Present(s), 1);
  }
  EXPECT_EQ(m.GetPoller(-1), nullptr);
  EXPECT_EQ(m.GetPoller(6), nullptr);
  m.SetMappingTable(7, nullptr, 0);  // ignored
  // The configuration holds a single mapping, so the 68 and 3 entries of the keyboard and mouse do
  // not come from it.
  EXPECT_EQ(m.GetPoller(0)->MappingCount(), 68);
  EXPECT_EQ(m.GetPoller(1)->MappingCount(), 3);
  // Without a "Keyboard" section the keyboard pad takes the default one.
  EXPECT_EQ(m.GetPoller(2)->MappingCount(), 1);
  // The four pads are slots 2 to 5, so the keyboard played as a pad is counted among them.
  EXPECT_EQ(m.GetDeviceCount(2), 4);
  EXPECT_EQ(m.GetDeviceCount(1), 1);
  EXPECT_EQ(m.GetDeviceCount(3), 0);
  // An absent pad reads as not connected.
  EXPECT_EQ(Poll(m.GetPoller(4)).connected, 0);

  // With an empty configuration slot 2 still gets a poller, but with no mappings, and its actions
  // read 0. The configuration is declared before the manager so that it outlives it.
  ControllerConfig none;
  PCDeviceManager bare(&none);
  EXPECT_EQ(bare.GetPoller(2)->MappingCount(), 0);
  EXPECT_EQ(Poll(bare.GetPoller(2)).actions[16].value, 0);
}

TEST_F(input_devices_pollers_slots, DirectInputPadReadsThroughItsTable) {
  const int pad = Attach("Engine Pad");
  ASSERT_GE(pad, 0);
  // The section name differs from the device's "Engine Pad" in case only and still matches.
  const unsigned e = config.AddEntry("engine pad", "", 3);
  for (ControlMapping mapping : {ControlMapping{0, 16, 2}, ControlMapping{0, 0, 7}, ControlMapping{0, 1, 8},
                                 ControlMapping{0, 20, 20}, ControlMapping{0, 21, 19}, ControlMapping{2, 5, 1}})
    config.AddMapping(e, 0, mapping);
  config.SetDeadZone(e, 0, 0.25f);
  config.SetDeadZone(e, 0, 1.5f);  // out of range: kept at 0.25
  PCDeviceManager m(&config);
  InputSystem::DevicePoller* p = m.GetPoller(3);
  EXPECT_STREQ(p->Info().name, "engine pad") << "named by its section";
  EXPECT_EQ(p->Info().slotId, 3);
  EXPECT_FLOAT_EQ(p->DeadZone(), 0.25f);

  PadState s = Poll(p);
  EXPECT_EQ(s.connected, 1);
  EXPECT_EQ(s.actions[16].value, 0);
  EXPECT_EQ(s.actions[0].value, 0) << "a centred axis";
  EXPECT_EQ(s.actions[0].valueKind, 7);
  platform::SetVirtualButton(pad, 0, true);
  platform::SetVirtualButton(pad, 2, true);
  // Full left drives action 0 (kind 7, below centre) to 255. Action 1 maps the same axis with kind
  // 8, above centre, which yields nothing: its value stays 0 but its kind is still reported as 8.
  platform::SetVirtualAxis(pad, 0, -32768);
  platform::SetVirtualHat(pad, 0, 2);  // right
  s = Poll(p);
  EXPECT_EQ(s.actions[16].value, 255);
  EXPECT_EQ(s.actions[0].value, 255);
  EXPECT_EQ(s.actions[1].value, 0);
  EXPECT_EQ(s.actions[1].valueKind, 8);
  EXPECT_EQ(s.actions[20].value, 255);
  EXPECT_EQ(s.actions[21].value, 0);
  EXPECT_EQ(s.actions[5].value, 1) << "button byte 0x80 under kind 1";
  platform::SetVirtualAxis(pad, 0, 32767);
  s = Poll(p);
  EXPECT_EQ(s.actions[1].value, 255);
  EXPECT_EQ(s.actions[0].value, 0);
}

TEST_F(input_devices_pollers_slots, XboxClassPadsGoThroughThePadFunctions) {
  const int pad = Attach("Virtual X", 0x045E, 0x028E);
  ASSERT_GE(pad, 0);
  bool listed = false;
  for (const platform::SControllerDevice& d : platform::EnumerateControllers())
    listed = listed || d.name == kXInputControllerName;
  if (!listed) GTEST_SKIP() << "SDL does not class the virtual pad as Xbox";
  // The second argument lists alternative device names separated by |, and here the second
  // alternative matches regardless of case.
  const unsigned e = config.AddEntry("Pad", "Something|xbox 360 for windows (CONTROLLER)", 3);
  config.AddMapping(e, 0, {0, 16, 2});
  config.AddMapping(e, 0, {0, 0, 7});
  config.SetDeadZone(e, 0, 0.2f);
  PCDeviceManager m(&config);
  InputSystem::DevicePoller* p = m.GetPoller(3);
  // The slot id carries the flag plus pad index 0, not the manager's slot number 3. The name is
  // also the device's own rather than the section's "Pad".
  EXPECT_EQ(p->Info().slotId, kPadLibrarySlotFlag | 0);
  EXPECT_STREQ(p->Info().name, kXInputControllerName);
  EXPECT_FLOAT_EQ(p->DeadZone(), 0.2f);
  EXPECT_EQ(Poll(p).actions[16].value, 0);
  platform::SetVirtualButton(pad, 0, true);  // A
  platform::SetVirtualAxis(pad, 0, -32768);  // left stick full left
  const PadState s = Poll(p);
  EXPECT_EQ(s.connected, 1);
  EXPECT_EQ(s.actions[16].value, 255);
  EXPECT_EQ(s.actions[0].value, 255);

  // The pad functions' other operations, on pad 0 and on an absent pad 1.
  EXPECT_TRUE(platform::pad::IsConnected(0));
  EXPECT_FALSE(platform::pad::IsConnected(1));
  // Starting from 1 makes sure that the values checked below were written by the calls.
  std::uint16_t left = 1, right = 1;
  platform::pad::SetVibration(0, 30000, 1000);
  EXPECT_TRUE(platform::pad::GetVibration(0, left, right));
  EXPECT_EQ(left, 30000);
  EXPECT_EQ(right, 1000);
  platform::pad::ResetVibration(0);
  platform::pad::GetVibration(0, left, right);
  EXPECT_EQ(left + right, 0);
  EXPECT_FALSE(platform::pad::SetVibration(1, 5, 5));
  EXPECT_FALSE(platform::pad::GetVibration(1, left, right));
  std::uint8_t buttons[32];
  std::uint32_t hats[4];
  std::int32_t axes[8];
  EXPECT_EQ(platform::pad::GetInput(1, buttons, hats, axes), 0);
  // Even for an absent pad the hats are written as centred; the array was not initialised, so the
  // value must come from the call.
  EXPECT_EQ(hats[0], 0xFFFFFFFFu);
}

namespace {

// A match in play with mouse steering on. The ground point is five times the screen point unless a
// test fixes it, and the controlled player stands at (512, 384), the middle of the 1024 by 768
// screen.
class Pitch : public KBMousePadContext {
 public:
  bool FrontEnd() override { return false; }
  bool LocalPadUsesMouse() override { return true; }
  std::int32_t RestartKind() override { return restart; }
  bool ProjectToGround(float sx, float sy, float& gx, float& gz) override {
    gx = fixedGround ? groundX : sx * 5, gz = fixedGround ? groundZ : sy * 5;
    return true;
  }
  bool fixedGround = false;
  float groundX = 0, groundZ = 0;
  bool ControlledPlayerOnScreen(float& sx, float& sy) override {
    sx = 512, sy = 384;
    return true;
  }
  std::int32_t restart = 1;
};

}  // namespace

TEST_F(input_devices_pollers_slots, KeyboardPadSteersTowardsThePointer) {
  KEYBOARD_init();
  MOUSE_init();
  MOUSE_setrange(0, 0, -100000, 1024, 768, 100000);
  Pitch pitch;
  KBMousePadContext::Install(&pitch);
  // The context is consulted during a poll, so changing the fields of pitch between polls is
  // enough and the manager need not be rebuilt.
  PCDeviceManager m(&config);
  struct Case {
    int x, y;
    std::vector<int> set;  // steering actions set, of 13, 14, 20 to 23
  };
  // Near W / 23 = 44.5, walk W / 14 = 73.1, far W / 3.85 = 266.
  const Case cases[] = {
      {530, 384, {}},         // closer than near: nothing
      {560, 384, {14, 21}},   // walk, to the right
      {512, 200, {22}},       // up
      {400, 500, {20, 23}},   // down and to the left (-134 degrees)
      {900, 384, {13, 21}},   // beyond far
  };
  // Distances are taken from the player at (512, 384). The pointer at x 530 is 18 away, under
  // 44.5, so nothing is pressed; 560 is 48 away and adds walk (14); (400, 500) is about 161 away
  // and gives directions alone; 900 is 388 away, past 266, and adds action 13.
  for (const Case& c : cases) {
    MOUSE_setstate(INPUT_STATE_X, c.x);
    MOUSE_setstate(INPUT_STATE_Y, c.y);
    const PadState s = Poll(m.GetPoller(2));
    std::vector<int> set;
    for (int a : {13, 14, 20, 21, 22, 23})
      if (s.actions[a].value) {
        set.push_back(a);
        EXPECT_EQ(s.actions[a].valueKind, 1);
      }
    EXPECT_EQ(set, c.set) << c.x << "," << c.y;
    EXPECT_EQ(s.pointerGroundX, c.x * 5);
    EXPECT_EQ(s.actions[28].valueKind, 25);
    // Action 28 is the pointer's signed offset from the screen's middle, scaled to 127, cut to an
    // integer and stored in a byte. For x 400 that is -112 / 512 * 127 = -27.8, so -27, which the
    // byte holds as 229.
    EXPECT_EQ(s.actions[28].value, static_cast<std::uint8_t>(static_cast<int>((c.x - 512) / 512.0f * 127)));
  }
  // Within the far distance, a ground point more than 200 beyond the
  // touch line (x, the width) or the goal line (z, the length) asks for
  // action 13; the pitch here is 5250 long and 3400 wide (halves).
  struct Ground {
    float x, z;
    bool thirteen;
  };
  // The limits are 3400 + 200 = 3600 for x and 5250 + 200 = 5450 for z. So 3700 and 5500 are
  // outside, while 5300 and the pair (3500, 3500) stay within.
  const Ground grounds[] = {
      {3700, 0, true},      // past the touch line
      {0, 5300, false},     // beyond the goal line, within 200
      {0, 5500, true},      // past the goal line
      {3500, 3500, false},  // off the pitch by the width, within 200, the pointer away from the edges
  };
  pitch.fixedGround = true;
  // The pointer rests 48 from the player, well inside the far distance, so action 13 can only come
  // from the ground point.
  MOUSE_setstate(INPUT_STATE_X, 560);
  MOUSE_setstate(INPUT_STATE_Y, 384);
  for (const Ground& g : grounds) {
    pitch.groundX = g.x;
    pitch.groundZ = g.z;
    const PadState s = Poll(m.GetPoller(2));
    EXPECT_EQ(s.actions[13].value != 0, g.thirteen) << g.x << "," << g.z;
  }
  pitch.fixedGround = false;
  // Set pieces steer by screen bands instead.
  pitch.restart = 4;
  // The point (100, 500) is left of and below the middle, so left (20) and down (23) are both
  // pressed and up (22) is not.
  MOUSE_setstate(INPUT_STATE_X, 100);
  MOUSE_setstate(INPUT_STATE_Y, 500);
  const PadState s = Poll(m.GetPoller(2));
  EXPECT_EQ(s.actions[20].value, 255);
  EXPECT_EQ(s.actions[23].value, 255);
  EXPECT_EQ(s.actions[22].value, 0);
}
