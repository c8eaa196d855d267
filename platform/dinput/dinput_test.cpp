// The DirectInput stand-in: the key table against the published values,
// joysticks on SDL's virtual devices, the acquire rules.
#include "platform/dinput/dinput.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>

namespace {

// The DIK_ values of mingw-w64's header, read as text (never compiled in).
std::map<std::string, int> PublishedDikValues()
{
    // Stays empty when the header cannot be opened, because the first getline then fails. The
    // caller takes an empty map as its cue to skip.
    std::map<std::string, int> values;
    std::ifstream in("/usr/share/mingw-w64/include/dinput.h");
    // Takes only names defined directly as a hex number. A line "#define DIK_A 0x1E" gives m[1] =
    // "DIK_A" and m[2] = "1E", stored as 30; an alias defined by another name does not match and
    // stays out of the map.
    std::regex line(R"(^#define\s+(DIK_\w+)\s+0x([0-9A-Fa-f]+))");
    std::smatch m;
    for (std::string s; std::getline(in, s);)
        if (std::regex_search(s, m, line))
            values[m[1]] = std::stoi(m[2], nullptr, 16);
    return values;
}

// Keeps a virtual controller attached for as long as the object lives. Tests declare it before the
// DirectInput objects, so it is detached after they are destroyed. A failed attach shows as a
// negative id, which the tests assert against.
struct Pad {
    int id;
    explicit Pad(char const* name, int buttons = 12) : id(platform::AttachVirtualController(name, buttons)) {}
    ~Pad()
    {
        if (id >= 0)
            platform::DetachVirtualController(id);
    }
};

// Finds the pad by comparing guidInstance with the virtual controller's id, and creates the device
// from inside the enumeration callback, which then stops the walk. Returns null if no entry
// matches, so callers assert the result before using it.
std::unique_ptr<CDirectInputDevice> OpenPad(CDirectInput& di, int id)
{
    std::unique_ptr<CDirectInputDevice> dev;
    di.EnumDevices(DIDEVTYPE_JOYSTICK, [&](DIDEVICEINSTANCE const& d) {
        if (d.guidInstance != id)
            return DIENUM_CONTINUE;
        EXPECT_EQ(di.CreateDevice(d, dev), DI_OK);
        return DIENUM_STOP;
    });
    return dev;
}

// Gives each test two windows, so that it can move the foreground away from the window a device is
// tied to and back again.
struct DirectInputOnWindows : ::testing::Test {
    HWND a = nullptr, b = nullptr;
    void SetUp() override
    {
        InitWindowing();
        a = CreateWindowExW(0, u"a", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr);
        b = CreateWindowExW(0, u"b", 0, 0, 0, 64, 64, nullptr, nullptr, nullptr);
        // Window a starts in front, so a device with a foreground level on it can be acquired
        // without further setup.
        SetForegroundWindow(a);
    }
    void TearDown() override
    {
        DestroyWindow(a);
        DestroyWindow(b);
    }
};

} // namespace

TEST(DirectInput, KeyTableMatchesPublishedValues)
{
    auto published = PublishedDikValues();
    if (published.empty())
        GTEST_SKIP() << "mingw-w64-common's dinput.h is not installed";
    int n = 0;
    SDikKey const* table = DikTable(n);
    // Without this check an empty or truncated table would let the loop pass while comparing
    // almost nothing.
    ASSERT_GT(n, 100);
    for (int i = 0; i < n; ++i) {
        auto it = published.find(table[i].name);
        // Must be an ASSERT: the next line dereferences the iterator, which is not allowed for
        // end().
        ASSERT_NE(it, published.end()) << table[i].name;
        EXPECT_EQ(table[i].dik, it->second) << table[i].name;
        EXPECT_EQ(DikFromSdlScancode(table[i].scancode), table[i].dik) << table[i].name;
        // The round trip starts from the DIK value and compares DIK values, so it holds even if
        // the reverse lookup picks a different scancode with the same DIK value.
        EXPECT_EQ(DikFromSdlScancode(SdlScancodeFromDik(table[i].dik)), table[i].dik) << table[i].name;
    }
    // Zero means "no such key" in both directions. The probes sit at the edges: -1 and
    // SDL_NUM_SCANCODES lie just outside SDL's scancode range, and 0x100 is one past the last
    // index of a 256-byte keyboard state.
    EXPECT_EQ(DikFromSdlScancode(SDL_SCANCODE_UNKNOWN), 0);
    EXPECT_EQ(DikFromSdlScancode(-1), 0);
    EXPECT_EQ(DikFromSdlScancode(SDL_NUM_SCANCODES), 0);
    EXPECT_EQ(SdlScancodeFromDik(0x100), 0);
}

TEST(DirectInput, CreateRefusesOldVersions)
{
    std::unique_ptr<CDirectInput> di;
    EXPECT_NE(DirectInputCreate(0x0500, di), DI_OK);
    // A refused version must also leave the caller's pointer empty, not just return an error.
    EXPECT_FALSE(di);
    EXPECT_EQ(DirectInputCreate(0x0700, di), DI_OK);
    EXPECT_TRUE(di);
}

TEST(DirectInput, DevicesListMouseKeyboardThenPadsInSdlOrder)
{
    Pad first("First Pad"), second("Second Pad");
    ASSERT_GE(first.id, 0);
    ASSERT_GE(second.id, 0);
    std::unique_ptr<CDirectInput> di;
    ASSERT_EQ(DirectInputCreate(0x0700, di), DI_OK);
    std::vector<DIDEVICEINSTANCE> all;
    di->EnumDevices(0, [&](DIDEVICEINSTANCE const& d) {
        all.push_back(d);
        return DIENUM_CONTINUE;
    });
    // Mouse, keyboard and the two pads make four. This has to stop the test on failure, since
    // all[0] and all[1] are indexed next.
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[0].dwDevType, DIDEVTYPE_MOUSE);
    EXPECT_EQ(all[1].dwDevType, DIDEVTYPE_KEYBOARD);
    std::vector<std::string> pads;
    for (auto const& d : all)
        if (d.dwDevType == DIDEVTYPE_JOYSTICK)
            pads.push_back(d.tszProductName);
    ASSERT_EQ(pads.size(), 2u);
    EXPECT_EQ(pads[0], "First Pad");
    EXPECT_EQ(pads[1], "Second Pad");

    int seen = 0;
    // The comma expression counts the call and then returns DIENUM_STOP. Two pads are attached, so
    // a count of 1 shows that the stop request was obeyed.
    di->EnumDevices(DIDEVTYPE_JOYSTICK, [&](DIDEVICEINSTANCE const&) { return ++seen, DIENUM_STOP; });
    EXPECT_EQ(seen, 1);

    DIDEVICEINSTANCE gone;
    // An instance id far above those of the two pads, standing for a device that is no longer
    // there when CreateDevice is called.
    gone.guidInstance = 1 << 30;
    gone.dwDevType = DIDEVTYPE_JOYSTICK;
    std::unique_ptr<CDirectInputDevice> dev;
    EXPECT_EQ(di->CreateDevice(gone, dev), DIERR_DEVICENOTREG);
}

TEST(DirectInput, PadCapabilities)
{
    // Asks for 20 buttons instead of the default 12, so the count checked below must come from
    // this device and not from a constant.
    Pad pad("Caps Pad", 20);
    ASSERT_GE(pad.id, 0);
    std::unique_ptr<CDirectInput> di;
    DirectInputCreate(0x0700, di);
    auto dev = OpenPad(*di, pad.id);
    ASSERT_TRUE(dev);
    DIDEVCAPS caps;
    ASSERT_EQ(dev->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwDevType, DIDEVTYPE_JOYSTICK);
    EXPECT_EQ(caps.dwAxes, 6u);
    EXPECT_EQ(caps.dwButtons, 20u);
    EXPECT_EQ(caps.dwPOVs, 1u);
    EXPECT_EQ(caps.dwFlags & DIDC_ATTACHED, DIDC_ATTACHED);
    // SDL's virtual pads have no haptic device.
    EXPECT_EQ(caps.dwFlags & DIDC_FORCEFEEDBACK, 0u);
    DIDEVICEINSTANCE info;
    ASSERT_EQ(dev->GetDeviceInfo(&info), DI_OK);
    EXPECT_EQ(info.tszInstanceName, "Caps Pad");
}

TEST_F(DirectInputOnWindows, PadStateIsTheEightyByteJoystickState)
{
    // More buttons than the 32 the state can hold, so that button 32 exists on the pad and can be
    // pressed below.
    Pad pad("State Pad", 40);
    ASSERT_GE(pad.id, 0);
    std::unique_ptr<CDirectInput> di;
    DirectInputCreate(0x0700, di);
    auto dev = OpenPad(*di, pad.id);
    ASSERT_TRUE(dev);
    ASSERT_EQ(dev->SetDataFormat(DIDATAFORMAT::Joystick), DI_OK);
    ASSERT_EQ(dev->SetCooperativeLevel(a, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(dev->Acquire(), DI_OK);

    // SDL's signed range must land on 0..65535 with the centre at 32767. Simply adding 32768 would
    // give 32768 for the centre and 16384 for -16384, each one more than the table expects.
    struct AxisCase {
        char const* name;
        int axis;
        std::int16_t value;
        LONG expected;
    } axes[] = {
        {"x low end", 0, -32768, 0},         {"x centre", 0, 0, 32767},        {"x high end", 0, 32767, 65535},
        {"y low end", 1, -32768, 0},         {"rz high end", 5, 32767, 65535}, {"z quarter", 2, -16384, 16383},
    };
    for (auto const& c : axes) {
        platform::SetVirtualAxis(pad.id, c.axis, c.value);
        ASSERT_EQ(dev->Poll(), DI_OK) << c.name;
        DIJOYSTATE s;
        ASSERT_EQ(dev->GetDeviceState(sizeof s, &s), DI_OK) << c.name;
        // Reads the axes as consecutive LONGs starting at lX, so the SDL axis number is also the
        // field index: 0 is lX, 2 is lZ and 5 is lRz.
        LONG const* fields = &s.lX;
        EXPECT_EQ(fields[c.axis], c.expected) << c.name;
    }

    // Angles are hundredths of a degree clockwise from up, so right is 9000 and up left is 31500.
    // Centred needs a value of its own because 0 already means up.
    struct HatCase {
        char const* name;
        std::uint8_t bits;
        DWORD angle;
    } hats[] = {
        {"centred", SDL_HAT_CENTERED, 0xFFFFFFFFu}, {"up", SDL_HAT_UP, 0},
        {"up right", SDL_HAT_RIGHTUP, 4500},        {"right", SDL_HAT_RIGHT, 9000},
        {"down right", SDL_HAT_RIGHTDOWN, 13500},  {"down", SDL_HAT_DOWN, 18000},
        {"down left", SDL_HAT_LEFTDOWN, 22500},    {"left", SDL_HAT_LEFT, 27000},
        {"up left", SDL_HAT_LEFTUP, 31500},
    };
    for (auto const& c : hats) {
        platform::SetVirtualHat(pad.id, 0, c.bits);
        dev->Poll();
        DIJOYSTATE s;
        ASSERT_EQ(dev->GetDeviceState(sizeof s, &s), DI_OK) << c.name;
        EXPECT_EQ(s.rgdwPOV[0], c.angle) << c.name;
        // Hats the pad does not have read centred.
        EXPECT_EQ(s.rgdwPOV[1] & 0xFFFF, 0xFFFFu) << c.name;
    }

    platform::SetVirtualButton(pad.id, 0, true);
    platform::SetVirtualButton(pad.id, 31, true);
    platform::SetVirtualButton(pad.id, 32, true); // beyond the state's 32 buttons
    dev->Poll();
    DIJOYSTATE s;
    ASSERT_EQ(dev->GetDeviceState(sizeof s, &s), DI_OK);
    // Checks all 32 slots, so the press of button 32 must not show up in any slot that should be
    // clear.
    for (int b = 0; b < 32; ++b)
        EXPECT_EQ(s.rgbButtons[b], (b == 0 || b == 31) ? 0x80 : 0) << "button " << b;
}

TEST_F(DirectInputOnWindows, AcquireFollowsTheForegroundWindow)
{
    Pad pad("Focus Pad");
    ASSERT_GE(pad.id, 0);
    std::unique_ptr<CDirectInput> di;
    DirectInputCreate(0x0700, di);
    auto dev = OpenPad(*di, pad.id);
    ASSERT_TRUE(dev);
    DIJOYSTATE s;
    EXPECT_EQ(dev->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    ASSERT_EQ(dev->SetDataFormat(DIDATAFORMAT::Joystick), DI_OK);
    // Setting a data format is not enough to read: until Acquire succeeds, both GetDeviceState and
    // Poll are refused.
    EXPECT_EQ(dev->GetDeviceState(sizeof s, &s), DIERR_NOTACQUIRED);
    EXPECT_EQ(dev->Poll(), DIERR_NOTACQUIRED);

    // A valid level names exactly one of exclusive and nonexclusive, and exactly one of foreground
    // and background. A null window passes with the nonexclusive background level but not with the
    // exclusive foreground one. Order matters: the last row leaves the exclusive foreground level
    // on window a that the rest of the test relies on.
    struct LevelCase {
        HWND window;
        DWORD flags;
        HRESULT hr;
    } levels[] = {
        {a, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {a, DISCL_EXCLUSIVE, DIERR_INVALIDPARAM},
        {a, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND, DIERR_INVALIDPARAM},
        {nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DIERR_INVALIDPARAM},
        {nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND, DI_OK},
        {a, DISCL_EXCLUSIVE | DISCL_FOREGROUND, DI_OK},
    };
    for (auto const& c : levels)
        EXPECT_EQ(dev->SetCooperativeLevel(c.window, c.flags), c.hr) << std::hex << c.flags;

    SetForegroundWindow(b);
    EXPECT_EQ(dev->Acquire(), DIERR_OTHERAPPHASPRIO);
    SetForegroundWindow(a);
    ASSERT_EQ(dev->Acquire(), DI_OK);
    // Acquiring twice is harmless and reported as DI_NOEFFECT. While acquired, the level cannot be
    // changed, and a buffer even one byte short is refused.
    EXPECT_EQ(dev->Acquire(), DI_NOEFFECT);
    EXPECT_EQ(dev->SetCooperativeLevel(a, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DIERR_ACQUIRED);
    EXPECT_EQ(dev->GetDeviceState(sizeof s - 1, &s), DIERR_INVALIDPARAM);

    // Losing the foreground loses the input once; the device is then no
    // longer acquired.
    SetForegroundWindow(b);
    EXPECT_EQ(dev->Poll(), DIERR_INPUTLOST);
    EXPECT_EQ(dev->Poll(), DIERR_NOTACQUIRED);
    SetForegroundWindow(a);
    ASSERT_EQ(dev->Acquire(), DI_OK);
    platform::SetVirtualButton(pad.id, 2, true);
    dev->Poll();
    ASSERT_EQ(dev->GetDeviceState(sizeof s, &s), DI_OK);
    EXPECT_EQ(s.rgbButtons[2], 0x80);

    // A background level reads whatever window is in front.
    dev->Unacquire();
    // Works only after the Unacquire above; on an acquired device this call returns
    // DIERR_ACQUIRED.
    ASSERT_EQ(dev->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND), DI_OK);
    SetForegroundWindow(b);
    ASSERT_EQ(dev->Acquire(), DI_OK);
    EXPECT_EQ(dev->Poll(), DI_OK);
}

TEST_F(DirectInputOnWindows, UnpluggedPadLosesInputAndKeepsTheBuffer)
{
    // Held by pointer so that the pad can be detached in mid-test while the device opened on it
    // stays alive.
    auto pad = std::make_unique<Pad>("Unplugged Pad");
    ASSERT_GE(pad->id, 0);
    std::unique_ptr<CDirectInput> di;
    DirectInputCreate(0x0700, di);
    auto dev = OpenPad(*di, pad->id);
    ASSERT_TRUE(dev);
    dev->SetDataFormat(DIDATAFORMAT::Joystick);
    dev->SetCooperativeLevel(a, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    ASSERT_EQ(dev->Acquire(), DI_OK);
    pad.reset();
    DIJOYSTATE s;
    // A known pattern makes any write visible: if the failed read leaves the buffer alone, the
    // four bytes of lX still read 0x5A5A5A5A.
    std::memset(&s, 0x5A, sizeof s);
    EXPECT_EQ(dev->GetDeviceState(sizeof s, &s), DIERR_INPUTLOST);
    EXPECT_EQ(s.lX, 0x5A5A5A5A);
    // Window a is still in front, so this failure comes from the missing pad and not from the
    // foreground rule.
    EXPECT_EQ(dev->Acquire(), DIERR_INPUTLOST);
}

TEST_F(DirectInputOnWindows, SystemMouseAndKeyboardFormats)
{
    std::unique_ptr<CDirectInput> di;
    DirectInputCreate(0x0700, di);
    std::unique_ptr<CDirectInputDevice> mouse, keyboard;
    ASSERT_EQ(di->CreateSystemMouse(mouse), DI_OK);
    ASSERT_EQ(di->CreateSystemKeyboard(keyboard), DI_OK);
    // A start value that is no axis mode, so the check below passes only if GetAxisMode really
    // wrote its result.
    DWORD mode = 99;
    mouse->GetAxisMode(&mode);
    EXPECT_EQ(mode, DIPROPAXISMODE_REL);
    ASSERT_EQ(mouse->SetDataFormat(DIDATAFORMAT::Mouse), DI_OK);
    ASSERT_EQ(keyboard->SetDataFormat(DIDATAFORMAT::Keyboard), DI_OK);
    mouse->SetCooperativeLevel(a, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    keyboard->SetCooperativeLevel(a, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    ASSERT_EQ(mouse->Acquire(), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    EXPECT_EQ(mouse->Poll(), DI_NOEFFECT);
    DIMOUSESTATE m;
    BYTE keys[256];
    // Each device is handed the other one's state size and must refuse it, since the size has to
    // match the data format that was set.
    EXPECT_EQ(mouse->GetDeviceState(sizeof keys, keys), DIERR_INVALIDPARAM);
    EXPECT_EQ(keyboard->GetDeviceState(sizeof m, &m), DIERR_INVALIDPARAM);
    ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    // Nothing pressed in a headless run.
    EXPECT_EQ(std::count(keys, keys + 256, 0), 256);
}
