#pragma once
// Keyboard and mouse input as window messages: SDL's events become the
// messages the game window expects, with Windows virtual-key codes, wheel
// deltas in 120ths of a notch, the modifier and button state in wParam, and
// mouse points scaled from the window's pixels to the 1024 x 768 client
// space the screens are laid out in.
#include "platform/window/winmsg.h"

struct SInputMessage {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

// One SDL event (an SDL_Event) into at most `max` messages; returns how many.
// Events that are not keyboard, mouse or text input give none.
int TranslateInputEvent(void const* sdlEvent, SInputMessage* out, int max);
// 0 for keys without a virtual-key code.
int VirtualKeyFromSdl(int sdlKeycode);
// Window pixels to the 1024 x 768 client space (unscaled when the window
// size is unknown).
void ScaleToClientSpace(int x, int y, int windowWidth, int windowHeight, int& outX, int& outY);
// The current state of a virtual key, mouse buttons and the left/right
// modifier codes included.
bool IsVirtualKeyDown(int vk);
