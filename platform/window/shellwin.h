#pragma once
// Window geometry (over the placement of monitors.h), cursor clipping, screen metrics and the desktop
// settings calls the engine's shell makes. An SDL window's size is its
// client area (the window manager draws any frame outside it), so our
// windows have no frame of their own: AdjustWindowRect leaves a rectangle
// as it is.
#include "platform/window/winmsg.h"

constexpr int SM_CXSCREEN = 0, SM_CYSCREEN = 1;

constexpr UINT SPI_GETSCREENSAVEACTIVE = 16, SPI_SETSCREENSAVEACTIVE = 17, SPI_GETLOWPOWERACTIVE = 83,
               SPI_GETPOWEROFFACTIVE = 84, SPI_SETLOWPOWERACTIVE = 85, SPI_SETPOWEROFFACTIVE = 86;

// The keyboard's accessibility features: each a record whose first word is
// its size and second its flags.
constexpr UINT SPI_GETFILTERKEYS = 0x32, SPI_SETFILTERKEYS = 0x33, SPI_GETTOGGLEKEYS = 0x34,
               SPI_SETTOGGLEKEYS = 0x35, SPI_GETSTICKYKEYS = 0x3A, SPI_SETSTICKYKEYS = 0x3B;
// The flag bits the three records share (each with its own prefix there).
constexpr DWORD SKF_STICKYKEYSON = 0x1, SKF_AVAILABLE = 0x2, SKF_HOTKEYACTIVE = 0x4, SKF_CONFIRMHOTKEY = 0x8,
                SKF_HOTKEYSOUND = 0x10, SKF_INDICATOR = 0x20;
constexpr DWORD TKF_TOGGLEKEYSON = 0x1, TKF_HOTKEYACTIVE = 0x4, TKF_CONFIRMHOTKEY = 0x8;
constexpr DWORD FKF_FILTERKEYSON = 0x1, FKF_HOTKEYACTIVE = 0x4, FKF_CONFIRMHOTKEY = 0x8;
struct STICKYKEYS {
    UINT cbSize;
    DWORD dwFlags;
};
struct TOGGLEKEYS {
    UINT cbSize;
    DWORD dwFlags;
};
struct FILTERKEYS {
    UINT cbSize;
    DWORD dwFlags;
    DWORD iWaitMSec, iDelayMSec, iRepeatMSec, iBounceMSec;
};

BOOL ClientToScreen(HWND window, POINT* point);
BOOL ScreenToClient(HWND window, POINT* point);
BOOL GetClientRect(HWND window, RECT* rect);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
// The primary display's size; 640 x 480 without video.
int GetSystemMetrics(int index);
BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint);
BOOL UpdateWindow(HWND window);
// Per-window procedure replacement: the new procedure, returning the one it
// replaces (null for an unknown window). CallWindowProcW calls a procedure.
WNDPROC SetWindowProcedure(HWND window, WNDPROC procedure);
WNDPROC GetWindowProcedure(HWND window);
LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND SetActiveWindow(HWND window);
// Keeps the cursor inside the screen rectangle (within the foreground
// window); null releases it.
BOOL ClipCursor(RECT const* rect);
// Bits per pixel of the desktop (32 without video).
int GetDesktopDepth();
// Screen saver, low-power and power-off switches for this process only:
// while any of them is off, SDL inhibits the screen saver and display power
// saving; nothing system-wide is written. Other actions answer FALSE.
BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT winIni);
// The accessibility records above (the screen switches as in the A form).
// The desktops this layer runs on keep no such shortcut keys of their own
// for a program to switch, so the three records live in this process: they
// start as a desktop's defaults (each feature available and off, its
// shortcut key active with its confirmation and sound) and a set is read
// back by the next get. A record whose size word is not its own is refused.
BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni);
namespace platform {
// Tests: the three records back at their defaults.
void ResetAccessibilityKeysForTesting();
} // namespace platform
