// Real input through a real X server: Xvfb with SDL's X11 driver, key and
// button presses made by xdotool, read back as window messages and as the
// DirectInput keyboard and mouse states. The test program runs itself again
// under the server (the helper below does nothing unless asked).
#include "platform/dinput/dinput.h"
#include "platform/testing/child.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

namespace {

int Wait(pid_t pid)
{
    const ChildEnd end = WaitForChild(pid);
    return end.exited ? end.code : -1;
}

int RunTool(std::vector<std::string> const& args)
{
    return Wait(SpawnChild(args));
}

// Lets SDL's X11 driver take the server's events in.
void Pump(int rounds, std::vector<MSG>* seen = nullptr)
{
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (seen)
                seen->push_back(msg);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Seen(std::vector<MSG> const& msgs, UINT message, WPARAM wParam)
{
    for (MSG const& m : msgs)
        if (m.message == message && m.wParam == wParam)
            return true;
    return false;
}

} // namespace

TEST(DirectInputX11, XdotoolKeysAndButtonsArrive)
{
    if (!IsExecutable("/usr/bin/Xvfb") || !IsExecutable("/usr/bin/xdotool"))
        GTEST_SKIP() << "needs Xvfb and xdotool";
    // The server picks a free display itself and writes its number.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t server =
        SpawnChild({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    close(fds[1]);
    std::string number;
    char ch;
    while (read(fds[0], &ch, 1) == 1 && ch != '\n')
        number += ch;
    close(fds[0]);
    ASSERT_GT(server, 0);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    const std::string name = ":" + number;
    // These entries replace inherited ones of the same name (the test
    // program's own video driver among them).
    const pid_t child = SpawnChild({"/proc/self/exe", "--gtest_filter=DirectInputX11Helper.Run"},
                                   {"DISPLAY=" + name, "SDL_VIDEODRIVER=x11", "OB2_X11_HELPER=1"});
    const int status = Wait(child);
    kill(server, SIGTERM);
    Wait(server);
    EXPECT_EQ(status, 0);
}

TEST(DirectInputX11Helper, Run)
{
    if (!std::getenv("OB2_X11_HELPER"))
        GTEST_SKIP() << "runs only under the X server of DirectInputX11";
    ASSERT_TRUE(InitWindowing());
    HWND w = CreateWindowExW(0, u"dinput x11", WS_VISIBLE, 100, 100, 320, 240, nullptr, &DefWindowProcW, nullptr);
    ASSERT_NE(w, nullptr);
    Pump(20);
    // No window manager runs: the focus is set for us, once the server
    // shows the window.
    bool focused = false;
    for (int i = 0; i < 100 && !focused; ++i) {
        if (RunTool({"xdotool", "search", "--name", "dinput x11", "windowfocus", "%1", "mousemove", "--window", "%1",
                     "50", "60"}) == 0)
            Pump(5);
        Pump(2);
        focused = GetForegroundWindow() == w;
    }
    ASSERT_TRUE(focused) << "the window did not get the focus";

    std::unique_ptr<CDirectInput> di;
    ASSERT_EQ(DirectInputCreate(0x0700, di), DI_OK);
    std::unique_ptr<CDirectInputDevice> keyboard, mouse;
    di->CreateSystemKeyboard(keyboard);
    di->CreateSystemMouse(mouse);
    keyboard->SetDataFormat(DIDATAFORMAT::Keyboard);
    mouse->SetDataFormat(DIDATAFORMAT::Mouse);
    ASSERT_EQ(keyboard->SetCooperativeLevel(w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(mouse->SetCooperativeLevel(w, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(keyboard->Acquire(), DI_OK);
    ASSERT_EQ(mouse->Acquire(), DI_OK);

    struct Case {
        char const* key;
        int dik;
        int vk;
    } cases[] = {{"a", 0x1E, 'A'}, {"Left", 0xCB, VK_LEFT}, {"KP_Enter", 0x9C, VK_RETURN},
                 {"Next", 0xD1, VK_NEXT}, {"F12", 0x58, VK_F1 + 11}};
    for (auto const& c : cases) {
        std::vector<MSG> msgs;
        ASSERT_EQ(RunTool({"xdotool", "keydown", c.key}), 0) << c.key;
        Pump(10, &msgs);
        BYTE keys[256];
        ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK) << c.key;
        EXPECT_EQ(keys[c.dik], 0x80) << c.key;
        for (int k = 0; k < 256; ++k) {
            if (k != c.dik) {
                EXPECT_EQ(keys[k], 0) << c.key << " also holds " << k;
            }
        }
        EXPECT_TRUE(Seen(msgs, WM_KEYDOWN, WPARAM(c.vk))) << c.key;
        ASSERT_EQ(RunTool({"xdotool", "keyup", c.key}), 0) << c.key;
        Pump(10, &msgs);
        keyboard->GetDeviceState(sizeof keys, keys);
        EXPECT_EQ(keys[c.dik], 0) << c.key;
        EXPECT_TRUE(Seen(msgs, WM_KEYUP, WPARAM(c.vk))) << c.key;
    }

    DIMOUSESTATE m;
    mouse->GetDeviceState(sizeof m, &m); // motion so far is not ours
    std::vector<MSG> msgs;
    ASSERT_EQ(RunTool({"xdotool", "mousemove_relative", "--", "15", "-7", "mousedown", "1"}), 0);
    Pump(10, &msgs);
    ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
    EXPECT_EQ(m.lX, 15);
    EXPECT_EQ(m.lY, -7);
    EXPECT_EQ(m.rgbButtons[0], 0x80);
    EXPECT_TRUE(Seen(msgs, WM_LBUTTONDOWN, MK_LBUTTON));
    ASSERT_EQ(RunTool({"xdotool", "mouseup", "1", "click", "4", "click", "4"}), 0);
    Pump(10);
    ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
    EXPECT_EQ(m.rgbButtons[0], 0);
    EXPECT_EQ(m.lZ, 240) << "two wheel notches up";
    DestroyWindow(w);
}
