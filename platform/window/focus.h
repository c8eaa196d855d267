#pragma once
// Keyboard focus and the foreground window. The process has one focus
// window: the window SDL gives keyboard focus to. Video drivers without any
// focus (the offscreen driver of headless runs) keep the focus where
// SetForegroundWindow or SetFocus last put it, so that foreground-only
// devices still work there.
#include "platform/window/winmsg.h"

HWND GetForegroundWindow();
// Raises the window and gives it the focus where the driver allows.
BOOL SetForegroundWindow(HWND window);
HWND GetFocus();
// The window that had the focus before, or null.
HWND SetFocus(HWND window);
