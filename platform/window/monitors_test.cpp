/*
 * Checks monitor enumeration, window placement and display mode changes against a made-up layout,
 * and at the end against the machine's own displays. SetUp installs three monitors and three modes
 * before a fixture test and TearDown empties both lists, so those tests don't depend on the
 * hardware. Enumeration feeds Collect, which gathers handle and rectangle pairs in a vector owned
 * by the test, and the handles then go to GetMonitorInfoW. Within a test the order of steps
 * matters, since later checks rely on the placement, style or mode that earlier calls left.
 */
#include "platform/window/monitors.h"
#include "platform/window/window.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The LPARAM carries the address of the caller's vector, which must outlive the walk. The stop
// depends on the vector's size, not on a count of calls, so a vector used twice has to be cleared
// in between.
BOOL Collect(HMONITOR m, HDC, RECT* r, LPARAM data)
{
    auto* out = reinterpret_cast<std::vector<std::pair<HMONITOR, RECT>>*>(data);
    out->emplace_back(m, *r);
    return out->size() < 2 ? TRUE : FALSE; // stops after the second
}

struct TwoMonitors : ::testing::Test {
    void SetUp() override
    {
        // The second monitor starts where the first ends, at x = 1920, and is 3200 - 1920 = 1280
        // wide. The third lies left of the origin and so has negative coordinates. The modes are
        // numbered in this order from 0.
        MonitorsTestSetLayout({{{0, 0, 1920, 1080}, u"GSM5B08"}, {{1920, 0, 3200, 1024}, u"DELD010"},
                               {{-1024, 0, 0, 768}, u"third"}},
                              {{800, 600}, {1024, 768}, {1920, 1080}});
    }
    void TearDown() override { MonitorsTestSetLayout({}, {}); }
};

} // namespace

TEST_F(TwoMonitors, EnumerationInfoAndIds)
{
    std::vector<std::pair<HMONITOR, RECT>> seen;
    EXPECT_TRUE(EnumDisplayMonitors(nullptr, nullptr, &Collect, reinterpret_cast<LPARAM>(&seen)));
    ASSERT_EQ(seen.size(), 2u); // the callback's FALSE ends the walk
    EXPECT_EQ(seen[1].second.left, 1920);
    MONITORINFO info {};
    ASSERT_TRUE(GetMonitorInfoW(seen[0].first, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_EQ(info.rcMonitor.right, 1920);
    ASSERT_TRUE(GetMonitorInfoW(seen[1].first, &info));
    EXPECT_EQ(info.dwFlags, 0u);
    EXPECT_FALSE(GetMonitorInfoW(nullptr, &info));
    EXPECT_FALSE(GetMonitorInfoW(reinterpret_cast<HMONITOR>(4), &info));
    // A clip rectangle keeps the monitors it meets.
    seen.clear();
    // x from -10 to -5 falls inside the third monitor alone (-1024 to 0), so one entry is expected
    // although the walk passes over the first two.
    const RECT left {-10, 10, -5, 20};
    EnumDisplayMonitors(nullptr, &left, &Collect, reinterpret_cast<LPARAM>(&seen));
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].second.left, -1024);
    const std::vector<std::u16string> ids = GetMonitorDeviceIds();
    ASSERT_EQ(ids.size(), 3u);
    EXPECT_EQ(ids[1], u"DELD010");
}

TEST_F(TwoMonitors, PlacementZOrderAndStyle)
{
    HWND w = CreateWindowExW(0, u"w", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr);
    // Left 1920 plus width 1024 gives the right edge 2944; the call takes a size, the rectangle
    // read back holds edges.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 1920, 0, 1024, 768, 0));
    RECT r {};
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, 1920);
    EXPECT_EQ(r.right, 1920 + 1024);
    EXPECT_EQ(r.bottom, 768);
    EXPECT_TRUE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // A move keeps the size; z-order flags alone leave the rectangle.
    ASSERT_TRUE(SetWindowPos(w, HWND_NOTOPMOST, 100, 50, 0, 0, SWP_NOSIZE));
    ASSERT_TRUE(GetWindowRect(w, &r));
    EXPECT_EQ(r.left, 100);
    EXPECT_EQ(r.right, 1124);
    EXPECT_FALSE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // HWND_TOPMOST is passed on purpose together with SWP_NOZORDER: the flag must win, so the
    // window stays not topmost.
    ASSERT_TRUE(SetWindowPos(w, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER));
    EXPECT_FALSE(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_TOPMOST);

    const LONG style = GetWindowLongW(w, GWL_STYLE);
    EXPECT_EQ(DWORD(style), WS_OVERLAPPEDWINDOW);
    // SetWindowLongW answers with the value it replaces, hence the comparison with the old style.
    EXPECT_EQ(SetWindowLongW(w, GWL_STYLE, LONG(style | WS_CLIPSIBLINGS | WS_CLIPCHILDREN)), style);
    EXPECT_EQ(DWORD(GetWindowLongW(w, GWL_STYLE)), WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    DestroyWindow(w);
    // The handle is dead from here on: placement and rectangle calls must fail and the style must
    // read as 0.
    EXPECT_FALSE(SetWindowPos(w, HWND_TOP, 0, 0, 1, 1, 0));
    EXPECT_FALSE(GetWindowRect(w, &r));
    EXPECT_EQ(GetWindowLongW(w, GWL_STYLE), 0);
}

TEST_F(TwoMonitors, DisplayModesAndFullScreen)
{
    DEVMODEW mode {};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1920u); // the desktop: the primary monitor
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, 1, &mode));
    EXPECT_EQ(mode.dmPelsWidth, 1024u);
    // Three modes have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_FALSE(EnumDisplaySettingsW(nullptr, 3, &mode));

    mode = {DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL, 32, 1280, 720, 60};
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    mode.dmPelsWidth = 1024;
    mode.dmPelsHeight = 768;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_TEST), DISP_CHANGE_SUCCESSFUL);
    DEVMODEW current {};
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current);
    EXPECT_EQ(current.dmPelsWidth, 1920u); // a test changes nothing
    // 1024 x 768 was accepted a moment ago at 32 bits, so this refusal comes from the depth alone.
    mode.dmBitsPerPel = 16;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_BADMODE);
    mode.dmBitsPerPel = 32;
    EXPECT_EQ(ChangeDisplaySettingsW(&mode, CDS_FULLSCREEN), DISP_CHANGE_SUCCESSFUL);
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current);
    EXPECT_EQ(current.dmPelsWidth, 1024u);

    HWND w = CreateWindowExW(0, u"w", WS_OVERLAPPEDWINDOW, 0, 0, 640, 480, nullptr, nullptr, nullptr);
    // The window starts on the second monitor, yet full screen must move it to the origin at the
    // size of the changed mode, 1024 x 768. Leaving must bring back the old place: 1920 + 800 =
    // 2720 on the right.
    SetWindowPos(w, HWND_TOP, 1920, 10, 800, 600, 0);
    ASSERT_TRUE(SetWindowFullscreen(w, TRUE));
    EXPECT_TRUE(IsWindowFullscreen(w));
    RECT r {};
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right, 1024);
    EXPECT_EQ(r.bottom, 768);
    ASSERT_TRUE(SetWindowFullscreen(w, FALSE));
    GetWindowRect(w, &r);
    EXPECT_EQ(r.left, 1920);
    EXPECT_EQ(r.right, 2720);
    EXPECT_FALSE(IsWindowFullscreen(w));
    // A null mode returns to the desktop's own mode, 1920 wide again.
    EXPECT_EQ(ChangeDisplaySettingsW(nullptr, 0), DISP_CHANGE_SUCCESSFUL);
    EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &current);
    EXPECT_EQ(current.dmPelsWidth, 1920u);
    DestroyWindow(w);
}

TEST(Monitors, TheSystemsDisplaysHaveAPrimaryOne)
{
    // Headless or not, there is at least one monitor and it is primary.
    std::vector<std::pair<HMONITOR, RECT>> seen;
    // Collect ends the walk at two monitors, so the count here is one or two however many are
    // attached.
    EnumDisplayMonitors(nullptr, nullptr, &Collect, reinterpret_cast<LPARAM>(&seen));
    ASSERT_GE(seen.size(), 1u);
    MONITORINFO info {};
    ASSERT_TRUE(GetMonitorInfoW(seen[0].first, &info));
    EXPECT_EQ(info.dwFlags, MONITORINFOF_PRIMARY);
    EXPECT_GT(info.rcMonitor.right - info.rcMonitor.left, 0);
    DEVMODEW mode {};
    ASSERT_TRUE(EnumDisplaySettingsW(nullptr, ENUM_CURRENT_SETTINGS, &mode));
    EXPECT_GT(mode.dmPelsWidth, 0u);
}
