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
