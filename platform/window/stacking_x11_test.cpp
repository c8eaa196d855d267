// The z-order and the topmost state on a real X server: Xvfb with SDL's
// X11 driver and no window manager; the state is read back with xprop, the
// stacking order from the server's own list of the root's children. The
// test program runs itself again under the server (the helper below does
// nothing unless asked).
#include "platform/testing/child.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <signal.h>
#include <unistd.h>

namespace {

int Wait(pid_t pid)
{
    const ChildEnd end = WaitForChild(pid);
    return end.exited ? end.code : -1;
}

void Pump(int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// What xprop prints for the window of that name's EWMH state.
std::string WindowState(char const* name)
{
    const std::string command = std::string("xprop -name '") + name + "' _NET_WM_STATE 2>&1";
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        pclose(p);
    }
    return out;
}

// The place of the window of that name among the root's children, counted
// from the bottom of the stacking order; -1 when it is not there.
int StackPlace(char const* name)
{
    Display* d = XOpenDisplay(nullptr);
    if (!d)
        return -1;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    int place = -1;
    if (XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && place < 0; ++i) {
            char* title = nullptr;
            if (XFetchName(d, children[i], &title) && title) {
                if (std::strcmp(title, name) == 0)
                    place = int(i);
                XFree(title);
            }
        }
        if (children)
            XFree(children);
    }
    XCloseDisplay(d);
    return place;
}

} // namespace

TEST(WindowStackingX11, TopmostBottomAndTopReadBackFromTheServer)
{
    if (!IsExecutable("/usr/bin/Xvfb") || !IsExecutable("/usr/bin/xprop"))
        GTEST_SKIP() << "needs Xvfb and xprop";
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
    const pid_t child = SpawnChild({"/proc/self/exe", "--gtest_filter=WindowStackingX11Helper.Run"},
                                   {"DISPLAY=:" + number, "SDL_VIDEODRIVER=x11", "OB2_X11_HELPER=1"});
    const int status = Wait(child);
    kill(server, SIGTERM);
    Wait(server);
    EXPECT_EQ(status, 0);
}

TEST(WindowStackingX11Helper, Run)
{
    if (!std::getenv("OB2_X11_HELPER"))
        GTEST_SKIP() << "runs only under the X server of WindowStackingX11";
    ASSERT_TRUE(InitWindowing());
    HWND a = CreateWindowExW(0, u"stack a", WS_VISIBLE, 0, 0, 320, 240, nullptr, &DefWindowProcW, nullptr);
    HWND b = CreateWindowExW(0, u"stack b", WS_VISIBLE, 100, 100, 320, 240, nullptr, &DefWindowProcW, nullptr);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Pump(20);
    ASSERT_GE(StackPlace("stack a"), 0);
    ASSERT_GE(StackPlace("stack b"), 0);
    EXPECT_EQ(WindowState("stack a").find("_NET_WM_STATE_ABOVE"), std::string::npos);

    // Topmost: above, and raised over b.
    ASSERT_TRUE(SetWindowPos(a, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    Pump(5);
    EXPECT_NE(WindowState("stack a").find("_NET_WM_STATE_ABOVE"), std::string::npos) << WindowState("stack a");
    EXPECT_GT(StackPlace("stack a"), StackPlace("stack b"));

    // The bottom: under b, and no longer topmost.
    ASSERT_TRUE(SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    Pump(5);
    EXPECT_LT(StackPlace("stack a"), StackPlace("stack b"));
    EXPECT_EQ(WindowState("stack a").find("_NET_WM_STATE_ABOVE"), std::string::npos) << WindowState("stack a");
    EXPECT_FALSE(GetWindowLongW(a, GWL_EXSTYLE) & WS_EX_TOPMOST);

    // The top again, not topmost.
    ASSERT_TRUE(SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    Pump(5);
    EXPECT_GT(StackPlace("stack a"), StackPlace("stack b"));
    EXPECT_EQ(WindowState("stack a").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    // A z-order left alone stays as it is.
    ASSERT_TRUE(SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    Pump(5);
    EXPECT_GT(StackPlace("stack a"), StackPlace("stack b"));
    EXPECT_EQ(WindowState("stack b").find("_NET_WM_STATE_ABOVE"), std::string::npos);
    DestroyWindow(a);
    DestroyWindow(b);
}

TEST(TaskbarState, SavedSetAndPutBack)
{
    const UINT_PTR saved = SHAppBarMessage(ABM_GETSTATE, nullptr);
    EXPECT_EQ(saved, UINT_PTR(ABS_ALWAYSONTOP)) << "the system's default";
    APPBARDATA data {sizeof(APPBARDATA)};
    data.lParam = ABS_AUTOHIDE | ABS_ALWAYSONTOP | 0x10;
    EXPECT_EQ(SHAppBarMessage(ABM_SETSTATE, &data), UINT_PTR(TRUE));
    EXPECT_EQ(SHAppBarMessage(ABM_GETSTATE, &data), UINT_PTR(ABS_AUTOHIDE | ABS_ALWAYSONTOP));
    EXPECT_EQ(SHAppBarMessage(ABM_SETSTATE, nullptr), 0u);
    EXPECT_EQ(SHAppBarMessage(0x1, &data), 0u);
    data.lParam = LPARAM(saved);
    SHAppBarMessage(ABM_SETSTATE, &data);
    EXPECT_EQ(SHAppBarMessage(ABM_GETSTATE, nullptr), saved);
}
