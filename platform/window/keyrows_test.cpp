// Key presses as SDL delivers them, through the window messages, to the
// code a key-binding row stores: the left and right Ctrl, Alt and Windows
// keys apart, the numeric pad's digits whatever Num Lock says, and every
// other key by its message's own code.
#include "platform/window/input.h"
#include "platform/window/keyrows.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(KeyRows, ScanCodesOfTheMessagesGiveTheBindingKeys)
{
    struct Case {
        SDL_Keycode key;
        SDL_Scancode scancode;
        int message; // the message's own virtual key
        int bound;   // what a row binds
    } const cases[] = {
        {SDLK_LCTRL, SDL_SCANCODE_LCTRL, VK_CONTROL, 0xA2},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, VK_CONTROL, 0xA3},
        {SDLK_LALT, SDL_SCANCODE_LALT, VK_MENU, 0xA4},
        {SDLK_RALT, SDL_SCANCODE_RALT, VK_MENU, 0xA5},
        {SDLK_LGUI, SDL_SCANCODE_LGUI, VK_LWIN, VK_LWIN},
        {SDLK_RGUI, SDL_SCANCODE_RGUI, VK_RWIN, VK_RWIN},
        {SDLK_RSHIFT, SDL_SCANCODE_RSHIFT, VK_SHIFT, VK_SHIFT},
        // Keypad 1 and 0 with Num Lock off: End and Insert as messages.
        {SDLK_END, SDL_SCANCODE_KP_1, VK_END, VK_NUMPAD0 + 1},
        {SDLK_INSERT, SDL_SCANCODE_KP_0, VK_INSERT, VK_NUMPAD0},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, VK_NUMPAD0 + 9, VK_NUMPAD0 + 9},
        {SDLK_KP_MULTIPLY, SDL_SCANCODE_KP_MULTIPLY, 0x6A, 0x6A},
        // The message's own code for the rest (a French layout's A key).
        {SDLK_a, SDL_SCANCODE_Q, 'A', 'A'},
        {SDLK_F5, SDL_SCANCODE_F5, VK_F1 + 4, VK_F1 + 4},
    };
    for (auto const& c : cases) {
        SDL_Event e {};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = c.key;
        e.key.keysym.scancode = c.scancode;
        SInputMessage m[4];
        ASSERT_EQ(TranslateInputEvent(&e, m, 4), 1) << c.key;
        EXPECT_EQ(m[0].wParam, static_cast<WPARAM>(c.message)) << c.key;
        const int fromScan = platform::BindingKeyFromScancode(static_cast<int>((m[0].lParam >> 16) & 0xFF));
        EXPECT_EQ(fromScan ? fromScan : static_cast<int>(m[0].wParam), c.bound) << c.key;
    }
    EXPECT_EQ(platform::BindingKeyFromScancode(0), 0);
    EXPECT_EQ(platform::BindingKeyFromScancode(-5), 0);
    EXPECT_EQ(platform::BindingKeyFromScancode(100000), 0);
}
