#pragma once
// Keyboard and mouse input as window messages: SDL's events become the
// messages the game window expects, with Windows virtual-key codes, wheel
// deltas in 120ths of a notch, the modifier and button state in wParam, and
// mouse points scaled from the window's pixels to the 1024 x 768 client
// space the screens are laid out in.
#include "platform/window/winmsg.h"

#include <bitset>
#include <cstdint>

struct SInputMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One SDL event (an SDL_Event) into at most `max` messages; returns how many.
// Events that are not keyboard, mouse or text input give none. A mouse
// event's point is put in the client space of clientWidth x clientHeight,
// the size of the picture the window shows (0: the lobby's 1024 x 768).
int TranslateInputEvent(void const* sdlEvent, SInputMessage* out, int max, int clientWidth = 0, int clientHeight = 0);
// 0 for keys without a virtual-key code.
int VirtualKeyFromSdl(int sdlKeycode);
// Window pixels to the client space of clientWidth x clientHeight (0: the
// lobby's 1024 x 768), which shows in the window's PictureRect (unscaled
// when the window size is unknown). The match draws a picture of the
// display's own size: its client space is that size, not the lobby's.
void ScaleToClientSpace(int x, int y, int windowWidth, int windowHeight, int& outX, int& outY, int clientWidth = 0,
                        int clientHeight = 0);

// The keys and mouse buttons held at one moment: SDL's modifier flags, its
// mouse-button mask and the keys down by scancode.
struct SInputKeyState {
    std::uint16_t mods = 0;
    std::uint32_t buttons = 0;
    std::bitset<512> scancodes;
};
// Brings the state forward over one SDL event (an SDL_Event); events other
// than keys and mouse buttons leave it as it is.
void ApplyInputEvent(void const* sdlEvent, SInputKeyState& state);
// SDL's state now, with every event it has read so far applied, and the
// keys held through HoldInputKey.
SInputKeyState CurrentInputKeyState();
// A key held down (or let go) as a keyboard holds it, for a program that
// stands in for the user at the keyboard (an input script): the key is in
// CurrentInputKeyState, and so in the keyboard state readers that poll it
// (GetKeyboardState, GetAsyncKeyState), until it is let go. Posted key
// messages alone reach only the window. `vk`: a virtual-key code; false for
// one that no key of the layout gives.
bool HoldInputKey(int vk, bool down);
// The same by SDL scancode (its modifier flag with it).
void HoldInputScancode(int scancode, bool down);
// Whether a virtual key is down in the state, mouse buttons and the
// left/right modifier codes included.
bool IsVirtualKeyDown(int vk, SInputKeyState const& state);
