#include "platform/window/window.h"
#include "platform/base/threads.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {
std::vector<UINT> g_seen;
LRESULT Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    g_seen.push_back(m);
    if (m == WM_USER + 1)
        return static_cast<LRESULT>(wp * 2 + (InSendMessage() ? 1000 : 0));
    return DefWindowProcW(w, m, wp, lp);
}
} // namespace

TEST(Window, QueueFiltersDispatchAndQuit)
{
    g_seen.clear();
    HWND w = CreateWindowExW(0, u"test", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, 64, 48, nullptr, Proc, nullptr);
    ASSERT_TRUE(IsWindow(w));
    EXPECT_EQ(g_seen.front(), WM_CREATE);
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    PostMessageW(w, WM_KEYDOWN, 'A', 0);
    PostMessageW(w, WM_PAINT, 0, 0);
    PostMessageW(w, WM_MOUSEMOVE, 0, MAKELPARAM(3, 4));
    // Remove everything but WM_PAINT, as the modal loop's flush does.
    while (PeekMessageW(&m, w, 0, WM_GETTEXTLENGTH, PM_REMOVE))
        EXPECT_NE(m.message, WM_PAINT);
    while (PeekMessageW(&m, w, WM_CLOSE, 0xFFFFFFFF, PM_REMOVE))
        EXPECT_NE(m.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_PAINT);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));
    g_seen.clear();
    DispatchMessageW(&m);
    EXPECT_EQ(g_seen, std::vector<UINT> {WM_PAINT});
    EXPECT_FALSE(PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE));

    PostQuitMessage(5);
    PostMessageW(w, WM_USER, 0, 0);
    // WM_QUIT comes only once the queue is empty.
    ASSERT_TRUE(GetMessageW(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER);
    EXPECT_EQ(GetMessageW(&m, nullptr, 0, 0), FALSE);
    EXPECT_EQ(m.wParam, 5u);

    EXPECT_EQ(SendMessageW(w, WM_USER + 1, 21, 0), 42);
    g_seen.clear();
    EXPECT_TRUE(DestroyWindow(w));
    EXPECT_EQ(g_seen, std::vector<UINT> {WM_DESTROY});
    EXPECT_FALSE(IsWindow(w));
    EXPECT_FALSE(PostMessageW(w, WM_USER, 0, 0));
}

// The window layer's own lookup of a window's SDL window.
SDL_Window* PlatformWindowSdl(HWND w);

// Ctrl+V and a click whose presses and releases all arrive before the
// program reads any of them: each message is handled with the keys and
// buttons held as it was made, not as the last of them left things.
TEST(Window, KeyStateFollowsTheMessageBeingHandled)
{
    HWND w = CreateWindowExW(0, u"keys", WS_POPUP, 0, 0, 64, 48, nullptr, DefWindowProcW, nullptr);
    ASSERT_TRUE(IsWindow(w));
    SDL_Window* sdl = PlatformWindowSdl(w);
    if (!sdl)
        GTEST_SKIP() << "no SDL video";
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    Uint32 id = SDL_GetWindowID(sdl);
    auto key = [&](Uint32 type, SDL_Scancode sc, Uint16 mod) {
        SDL_Event e {};
        e.type = type;
        e.key.windowID = id;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
        e.key.keysym.mod = mod;
        SDL_PushEvent(&e);
    };
    auto button = [&](Uint32 type) {
        SDL_Event e {};
        e.type = type;
        e.button.windowID = id;
        e.button.button = SDL_BUTTON_LEFT;
        SDL_PushEvent(&e);
    };
    key(SDL_KEYDOWN, SDL_SCANCODE_LCTRL, KMOD_LCTRL);
    key(SDL_KEYDOWN, SDL_SCANCODE_V, KMOD_LCTRL);
    key(SDL_KEYUP, SDL_SCANCODE_V, KMOD_LCTRL);
    key(SDL_KEYUP, SDL_SCANCODE_LCTRL, KMOD_NONE);
    button(SDL_MOUSEBUTTONDOWN);
    button(SDL_MOUSEBUTTONUP);
    struct Seen {
        UINT message;
        WPARAM key;
        bool ctrl, leftCtrl, v, leftButton;
        bool operator==(Seen const&) const = default;
    };
    std::vector<Seen> seen;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
        if (m.message == WM_KEYDOWN || m.message == WM_KEYUP || m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP)
                seen.push_back({m.message, m.message == WM_KEYDOWN || m.message == WM_KEYUP ? m.wParam : 0,
                            (GetKeyState(VK_CONTROL) & 0x8000) != 0, (GetKeyState(VK_LCONTROL) & 0x8000) != 0,
                            (GetKeyState('V') & 0x8000) != 0, (GetKeyState(0x01) & 0x8000) != 0});
    std::vector<Seen> const expected = {
        {WM_KEYDOWN, VK_CONTROL, true, true, false, false},
        {WM_KEYDOWN, 'V', true, true, true, false},
        {WM_KEYUP, 'V', true, true, false, false},
        {WM_KEYUP, VK_CONTROL, false, false, false, false},
        {WM_LBUTTONDOWN, 0, false, false, false, true},
        {WM_LBUTTONUP, 0, false, false, false, false},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
        EXPECT_TRUE(seen[i] == expected[i]) << "message " << i << " (" << seen[i].message << ")";
    // A message posted by the program carries no input: the state stays.
    PostMessageW(w, WM_USER, 0, 0);
    key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_USER, WM_USER, PM_REMOVE));
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    ASSERT_TRUE(PeekMessageW(&m, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    key(SDL_KEYUP, SDL_SCANCODE_LSHIFT, KMOD_NONE);
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    EXPECT_TRUE(DestroyWindow(w));
}

TEST(Window, ThreadMessagesAndCrossThreadSends)
{
    std::atomic<DWORD> tid {0};
    std::atomic<HWND> win {nullptr};
    std::atomic<int> quitCode {-1};
    std::thread t([&] {
        win = CreateWindowExW(0, u"worker", 0, 0, 0, 10, 10, nullptr, Proc, nullptr);
        tid = GetCurrentThreadId();
        MSG m;
        while (GetMessageW(&m, nullptr, 0, 0) > 0)
            DispatchMessageW(&m);
        quitCode = static_cast<int>(m.wParam);
        DestroyWindow(win);
    });
    while (!tid)
        std::this_thread::yield();
    // A call sent from another thread runs on the window's thread, which
    // sees it as sent.
    EXPECT_EQ(SendMessageW(win, WM_USER + 1, 4, 0), 1008);
    ASSERT_TRUE(PostThreadMessageW(tid, WM_QUIT, 9, 0));
    t.join();
    EXPECT_EQ(quitCode, 9);
}

// A picture keeps its aspect in a window of another shape: the largest
// rectangle of its aspect, centred, with bars on two sides.
TEST(Window, PictureRectKeepsThePicturesAspect)
{
    struct Case {
        int w, h, pw, ph;
        RECT r;
    } const cases[] = {
        {1024, 768, 1024, 768, {0, 0, 1024, 768}},      // the game's size
        {1280, 1024, 1024, 768, {0, 32, 1280, 992}},    // 5:4: bars above and below
        {1920, 1080, 1024, 768, {240, 0, 1680, 1080}},  // 16:9: bars left and right
        {2048, 1536, 1024, 768, {0, 0, 2048, 1536}},    // twice the size, no bars
        {300, 200, 160, 120, {16, 0, 283, 200}},        // rounded to whole pixels
        {0, 0, 1024, 768, {0, 0, 0, 0}},                // a size unknown: the window's
        {640, 480, 0, 0, {0, 0, 640, 480}},
    };
    for (Case const& c : cases) {
        RECT const r = PictureRect(c.w, c.h, c.pw, c.ph);
        EXPECT_EQ(r.left, c.r.left) << c.w << "x" << c.h;
        EXPECT_EQ(r.top, c.r.top) << c.w << "x" << c.h;
        EXPECT_EQ(r.right, c.r.right) << c.w << "x" << c.h;
        EXPECT_EQ(r.bottom, c.r.bottom) << c.w << "x" << c.h;
    }
}

// A click's point is in the space of the picture the window shows: the
// lobby's 1024 x 768 frame scaled into the window (bars aside), and a frame
// of the window's own size (the match's on the display it fills) one to one.
// A one-pixel blank keeps the space of the picture before it.
TEST(Window, ClickPointsFollowThePictureShown)
{
    HWND w = CreateWindowExW(0, u"picture", WS_POPUP, 0, 0, 640, 512, nullptr, DefWindowProcW, nullptr);
    ASSERT_TRUE(IsWindow(w));
    SDL_Window* sdl = PlatformWindowSdl(w);
    if (!sdl)
        GTEST_SKIP() << "no SDL video";
    int ww = 0, wh = 0;
    SDL_GetWindowSize(sdl, &ww, &wh);
    if (ww != 640 || wh != 512)
        GTEST_SKIP() << "the window is " << ww << "x" << wh;
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
    }
    auto clickAt = [&](int x, int y) {
        SDL_Event e {};
        e.type = SDL_MOUSEBUTTONDOWN;
        e.button.windowID = SDL_GetWindowID(sdl);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.clicks = 1;
        e.button.x = x;
        e.button.y = y;
        SDL_PushEvent(&e);
        e.type = SDL_MOUSEBUTTONUP;
        SDL_PushEvent(&e);
        POINT p {-1, -1};
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            if (m.message == WM_LBUTTONDOWN)
                p = {static_cast<int>(static_cast<std::int16_t>(m.lParam & 0xFFFF)),
                     static_cast<int>(static_cast<std::int16_t>(m.lParam >> 16))};
        return p;
    };
    std::vector<std::uint32_t> lobby(1024 * 768, 0xFF204020u), own(640 * 512, 0xFF204020u);
    ASSERT_TRUE(PaintWindowPixels(w, lobby.data(), 1024, 768));
    // 640 x 480 of picture between bars 16 high: 1.6 client pixels a pixel.
    POINT p = clickAt(320, 16 + 240);
    EXPECT_EQ(p.x, 512);
    EXPECT_EQ(p.y, 384);
    ASSERT_TRUE(PaintWindowPixels(w, own.data(), 640, 512));
    p = clickAt(320, 256);
    EXPECT_EQ(p.x, 320);
    EXPECT_EQ(p.y, 256);
    std::uint32_t const black = 0xFF000000u;
    ASSERT_TRUE(PaintWindowPixels(w, &black, 1, 1));
    p = clickAt(639, 511);
    EXPECT_EQ(p.x, 639);
    EXPECT_EQ(p.y, 511);
    // A presenter's own frame of the lobby's size brings the lobby's space back.
    NoteWindowPictureShown(w, 1024, 768);
    p = clickAt(0, 16);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, 0);
    EXPECT_TRUE(DestroyWindow(w));
}
