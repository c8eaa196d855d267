#include "platform/window/keyrows.h"

#include <SDL.h>

namespace platform {

int BindingKeyFromScancode(int scancode)
{
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_NUM_SCANCODES)
        return 0;
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return 0x61 + (scancode - SDL_SCANCODE_KP_1); // VK_NUMPAD1..
    switch (scancode) {
    case SDL_SCANCODE_KP_0: return 0x60;        // VK_NUMPAD0
    case SDL_SCANCODE_KP_PERIOD: return 0x6E;   // VK_DECIMAL
    case SDL_SCANCODE_KP_MULTIPLY: return 0x6A; // VK_MULTIPLY
    case SDL_SCANCODE_KP_PLUS: return 0x6B;     // VK_ADD
    case SDL_SCANCODE_KP_MINUS: return 0x6D;    // VK_SUBTRACT
    case SDL_SCANCODE_KP_DIVIDE: return 0x6F;   // VK_DIVIDE
    case SDL_SCANCODE_KP_ENTER: return 0x0D;    // VK_RETURN
    case SDL_SCANCODE_LCTRL: return 0xA2;       // VK_LCONTROL
    case SDL_SCANCODE_RCTRL: return 0xA3;       // VK_RCONTROL
    case SDL_SCANCODE_LALT: return 0xA4;        // VK_LMENU
    case SDL_SCANCODE_RALT: return 0xA5;        // VK_RMENU
    case SDL_SCANCODE_LGUI: return 0x5B;        // VK_LWIN
    case SDL_SCANCODE_RGUI: return 0x5C;        // VK_RWIN
    // One shift key, as the names have it.
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT: return 0x10; // VK_SHIFT
    default: break;
    }
    // The rest: the message's own code, which follows the layout.
    return 0;
}

} // namespace platform
