#pragma once
// The Win32 keyboard-state calls over SDL and the keyboard layout: the
// virtual-key state, scan code to virtual key for the current layout, and
// the Unicode translation of a key with dead keys. Dead keys need the
// layout's symbols: under X the server's own keymap, else a keymap that
// xkbcommon builds from the XKB_DEFAULT_* variables; composition follows
// xkbcommon's table for en_US.UTF-8. Without xkbcommon keys give their
// ASCII character (letters shifted) and nothing composes.
// Scan codes are DirectInput's (set 1, 0x80 added for extended keys).
#include "platform/base/wintypes.h"

constexpr UINT MAPVK_VK_TO_VSC = 0, MAPVK_VSC_TO_VK = 1;

// 256 bytes: bit 7 while the key is down; bit 0 of VK_CAPITAL while Caps
// Lock is on.
BOOL GetKeyboardState(BYTE* keyState);
// MAPVK_VSC_TO_VK: the virtual key of a scan code (Shift, Ctrl and Alt
// without left and right); 0 when none. Other map types give 0.
UINT MapVirtualKeyW(UINT code, UINT mapType);
// 1: one character; 2 or more: a dead key that did not compose, then the
// character; -1: a dead key, now pending (its spacing form in the buffer);
// 0: no character. The pending dead key is the process's.
int ToUnicode(UINT virtualKey, UINT scanCode, BYTE const* keyState, WCHAR* buffer, int capacity, UINT flags);

namespace platform {
// Whether dead keys and composition are available.
bool KeyboardLayoutComposes();
// Reads the layout again (after it changed) and forgets a pending dead key.
void RefreshKeyboardLayout();
} // namespace platform
