#include "platform/window/window.h"
#include "platform/base/threads.h"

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
