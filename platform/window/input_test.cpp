// SDL's events as the game window's messages.
#include "platform/window/input.h"
#include "platform/window/keylayout.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <gtest/gtest.h>

TEST(Input, KeysBecomeVirtualKeyMessages)
{
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        Uint32 type;
        UINT message;
        int vk;
        bool extended;
    } cases[] = {
        {SDLK_RETURN, 0, SDL_KEYDOWN, WM_KEYDOWN, VK_RETURN, false},
        {SDLK_KP_ENTER, 0, SDL_KEYDOWN, WM_KEYDOWN, VK_RETURN, true},
        {SDLK_a, 0, SDL_KEYUP, WM_KEYUP, 'A', false},
        {SDLK_F4, KMOD_LALT, SDL_KEYDOWN, WM_SYSKEYDOWN, VK_F1 + 3, false},
        {SDLK_LALT, 0, SDL_KEYDOWN, WM_SYSKEYDOWN, VK_MENU, false},
        {SDLK_RSHIFT, 0, SDL_KEYDOWN, WM_KEYDOWN, VK_SHIFT, false},
        {SDLK_PRINTSCREEN, 0, SDL_KEYUP, WM_KEYUP, VK_SNAPSHOT, false},
        {SDLK_LEFT, 0, SDL_KEYDOWN, WM_KEYDOWN, VK_LEFT, true},
        {SDLK_KP_5, 0, SDL_KEYDOWN, WM_KEYDOWN, 0x65, false},
    };
    for (auto const& c : cases) {
        SDL_Event e {};
        e.type = c.type;
        e.key.keysym.sym = c.key;
        e.key.keysym.mod = c.mod;
        SInputMessage m[4];
        ASSERT_EQ(TranslateInputEvent(&e, m, 4), 1) << c.key;
        EXPECT_EQ(m[0].message, c.message) << c.key;
        EXPECT_EQ(m[0].wParam, static_cast<WPARAM>(c.vk)) << c.key;
        EXPECT_EQ((m[0].lParam >> 24) & 1, c.extended ? 1 : 0) << c.key;
        EXPECT_EQ((m[0].lParam >> 31) & 1, c.type == SDL_KEYUP ? 1 : 0) << c.key;
    }
    SDL_Event unknown {};
    unknown.type = SDL_KEYDOWN;
    unknown.key.keysym.sym = SDLK_APPLICATION;
    SInputMessage m[4];
    EXPECT_EQ(TranslateInputEvent(&unknown, m, 4), 0);
}

TEST(Input, WheelAndPointsInClientUnits)
{
    SDL_Event e {};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -2;
    SInputMessage m[4];
    ASSERT_EQ(TranslateInputEvent(&e, m, 4), 1);
    EXPECT_EQ(m[0].message, WM_MOUSEWHEEL);
    EXPECT_EQ(static_cast<std::int16_t>(m[0].wParam >> 16), -240);
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    TranslateInputEvent(&e, m, 4);
    EXPECT_EQ(static_cast<std::int16_t>(m[0].wParam >> 16), -120);

    struct Case {
        int x, y, w, h, cx, cy;
        int pictureW = 0, pictureH = 0;
    } cases[] = {{512, 384, 1024, 768, 512, 384}, {1000, 500, 2048, 1536, 500, 250}, {10, 20, 0, 0, 10, 20},
                 {639, 479, 640, 480, 1022, 766},
                 // A 5:4 screen: the 4:3 picture 1280 x 960 between bars 32
                 // high.
                 {640, 512, 1280, 1024, 512, 384}, {0, 32, 1280, 1024, 0, 0}, {1279, 991, 1280, 1024, 1023, 767},
                 // The match's picture of the 5:4 display's own size fills
                 // it: its points are the window's own.
                 {447, 721, 1280, 1024, 447, 721, 1280, 1024}, {1279, 1023, 1280, 1024, 1279, 1023, 1280, 1024},
                 // A 1280 x 1024 picture in a window of half its size.
                 {320, 256, 640, 512, 640, 512, 1280, 1024}};
    for (auto const& c : cases) {
        int x, y;
        ScaleToClientSpace(c.x, c.y, c.w, c.h, x, y, c.pictureW, c.pictureH);
        EXPECT_EQ(x, c.cx) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
        EXPECT_EQ(y, c.cy) << c.x << "," << c.y << " in " << c.w << "x" << c.h;
    }
    SDL_Event click {};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.clicks = 2;
    click.button.x = 7;
    click.button.y = 9;
    ASSERT_EQ(TranslateInputEvent(&click, m, 4), 1);
    EXPECT_EQ(m[0].message, WM_LBUTTONDBLCLK);
    EXPECT_EQ(m[0].lParam, MAKELPARAM(7, 9));
}

// The state one event at a time: the modifiers a key event was stamped
// with and the buttons of motion and of clicks. (Keys other than modifiers
// need SDL's key map, which the window test has.)
TEST(Input, KeyStateAppliedEventByEvent)
{
    SInputKeyState s;
    auto apply = [&](SDL_Event e) { ApplyInputEvent(&e, s); };
    SDL_Event e {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_RCTRL;
    e.key.keysym.mod = KMOD_RCTRL;
    apply(e);
    e.key.keysym.scancode = SDL_SCANCODE_RALT;
    e.key.keysym.mod = KMOD_RCTRL | KMOD_RALT;
    apply(e);
    SDL_Event motion {};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.state = SDL_BUTTON_LMASK | SDL_BUTTON_RMASK;
    apply(motion);
    SDL_Event up {};
    up.type = SDL_MOUSEBUTTONUP;
    up.button.button = SDL_BUTTON_RIGHT;
    apply(up);
    struct Case {
        int vk;
        bool down;
    } cases[] = {{VK_CONTROL, true}, {VK_RCONTROL, true}, {VK_LCONTROL, false}, {VK_MENU, true}, {VK_RMENU, true},
                 {VK_LMENU, false},  {VK_SHIFT, false},   {0x01, true},         {0x02, false},  {0x04, false}};
    for (auto const& c : cases)
        EXPECT_EQ(IsVirtualKeyDown(c.vk, s), c.down) << "virtual key " << c.vk;
    e.type = SDL_KEYUP;
    e.key.keysym.mod = KMOD_NONE;
    apply(e);
    EXPECT_FALSE(IsVirtualKeyDown(VK_CONTROL, s));
    EXPECT_FALSE(IsVirtualKeyDown(VK_MENU, s));
}

// A key held through HoldInputKey is in the keyboard state as a real key
// would be, where the engine's keyboard poller reads it back by its scan
// code (Ctrl, scan code 0x1D, and 1, scan code 0x02), until it is let go.
TEST(Input, HeldKeysReachTheKeyboardState)
{
    auto down = [](UINT scan) {
        BYTE ks[256];
        GetKeyboardState(ks);
        const UINT vk = MapVirtualKeyW(scan, MAPVK_VSC_TO_VK);
        return vk > 0 && vk < 256 && (ks[vk] & 0x80) != 0;
    };
    ASSERT_FALSE(down(0x1D));
    ASSERT_TRUE(HoldInputKey(VK_CONTROL, true));
    ASSERT_TRUE(HoldInputKey('1', true));
    EXPECT_TRUE(down(0x1D));
    EXPECT_TRUE(down(0x02));
    EXPECT_FALSE(down(0x03)) << "2 is not held";
    BYTE ks[256];
    GetKeyboardState(ks);
    EXPECT_TRUE(ks[VK_CONTROL] & 0x80);
    EXPECT_TRUE(ks[VK_LCONTROL] & 0x80) << "the left Ctrl, with its modifier flag";
    EXPECT_TRUE(IsVirtualKeyDown(VK_CONTROL, CurrentInputKeyState()));
    HoldInputKey('1', false);
    EXPECT_FALSE(down(0x02));
    EXPECT_TRUE(down(0x1D));
    HoldInputKey(VK_CONTROL, false);
    EXPECT_FALSE(down(0x1D));
    EXPECT_FALSE(IsVirtualKeyDown(VK_CONTROL, CurrentInputKeyState()));
    EXPECT_FALSE(HoldInputKey(0x07, true)) << "no key gives virtual key 7";
}
