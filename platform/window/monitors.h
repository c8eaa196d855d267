#pragma once
// Monitors, window placement and z-order, window styles and display modes,
// over SDL2. Monitors are SDL's displays in SDL's order; the primary one is
// display 0. A test may lay out monitors of its own (MonitorsTestSetLayout):
// every call below then works on that layout, with or without a display.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <string>
#include <vector>

struct HMONITOR__;
using HMONITOR = HMONITOR__*;
struct HDC__;
using HDC = HDC__*;

constexpr DWORD MONITORINFOF_PRIMARY = 0x1;
struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using MONITORENUMPROC = BOOL (*)(HMONITOR, HDC, RECT*, LPARAM);

// Calls proc for every monitor (that meets `clip` when given) until it
// returns FALSE.
BOOL EnumDisplayMonitors(HDC dc, RECT const* clip, MONITORENUMPROC proc, LPARAM data);
BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info);
// The device id of every monitor as the display enumeration names it (the
// display's name), in monitor order.
std::vector<std::u16string> GetMonitorDeviceIds();

// Window styles.
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
LONG GetWindowLongW(HWND window, int index);
// Returns the previous value; 0 for an unknown window or index.
LONG SetWindowLongW(HWND window, int index, LONG value);

// Placement and z-order.
inline HWND const HWND_TOP = nullptr;
inline HWND const HWND_BOTTOM = reinterpret_cast<HWND>(1);
inline HWND const HWND_TOPMOST = reinterpret_cast<HWND>(-1);
inline HWND const HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
// On a display the z-order is the X server's stacking order: HWND_TOP and
// HWND_TOPMOST raise the window, HWND_BOTTOM lowers it to the bottom and
// takes its topmost state away too (a window kept above the others could
// not stay at the bottom; callers put it back with HWND_TOPMOST). The
// topmost state is the window's EWMH "above" state (_NET_WM_STATE_ABOVE),
// asked of the window manager when one runs and written on the window when
// none does.
BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags);
BOOL GetWindowRect(HWND window, RECT* rect);
BOOL BringWindowToTop(HWND window);

// The taskbar's state (the shell's application-bar messages, ABM_GETSTATE
// and ABM_SETSTATE only): auto-hide and always-on-top. No X11 desktop lets
// a program set its panel's hiding, so the state is this process's word,
// starting as the system's default (always on top); a program that saves
// it, sets it and puts it back reads back what it set.
using UINT_PTR = std::uintptr_t;
constexpr UINT ABM_GETSTATE = 0x00000004;
constexpr UINT ABM_SETSTATE = 0x0000000a;
constexpr LPARAM ABS_AUTOHIDE = 0x0000001;
constexpr LPARAM ABS_ALWAYSONTOP = 0x0000002;
struct APPBARDATA {
    DWORD cbSize;
    HWND hWnd;
    UINT uCallbackMessage;
    UINT uEdge;
    RECT rc;
    LPARAM lParam;
};
// ABM_GETSTATE: the state; ABM_SETSTATE: stores data->lParam's two bits and
// gives TRUE. Any other message, or no data for ABM_SETSTATE, gives 0.
UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data);

// Display modes of the primary display.
constexpr DWORD DM_BITSPERPEL = 0x00040000;
constexpr DWORD DM_PELSWIDTH = 0x00080000;
constexpr DWORD DM_PELSHEIGHT = 0x00100000;
struct DEVMODEW {
    DWORD dmFields;
    DWORD dmBitsPerPel;
    DWORD dmPelsWidth;
    DWORD dmPelsHeight;
    DWORD dmDisplayFrequency;
};
constexpr DWORD ENUM_CURRENT_SETTINGS = static_cast<DWORD>(-1);
constexpr DWORD CDS_FULLSCREEN = 0x00000004;
constexpr DWORD CDS_TEST = 0x00000002;
constexpr LONG DISP_CHANGE_SUCCESSFUL = 0;
constexpr LONG DISP_CHANGE_FAILED = -1;
constexpr LONG DISP_CHANGE_BADMODE = -2;
// Mode `index` of the display's list, or the mode in use for
// ENUM_CURRENT_SETTINGS; FALSE past the list.
BOOL EnumDisplaySettingsW(char16_t const* device, DWORD index, DEVMODEW* mode);
// Switches to a listed mode (null: back to the desktop's); a size that is
// not listed is DISP_CHANGE_BADMODE and changes nothing. CDS_TEST only
// checks.
LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags);
// Puts the window full screen at the mode in use, or back into its
// rectangle on the desktop.
BOOL SetWindowFullscreen(HWND window, BOOL fullscreen);
BOOL IsWindowFullscreen(HWND window);

// Tests: a monitor layout and mode list of the test's own (rectangles,
// ids, modes as width x height), or back to SDL's with an empty layout.
struct MonitorTestEntry {
    RECT rect;
    std::u16string id;
};
void MonitorsTestSetLayout(std::vector<MonitorTestEntry> const& monitors,
                           std::vector<std::pair<int, int>> const& modes);
