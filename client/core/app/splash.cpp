#include "client/core/app/splash.h"

#include "client/core/app/clientapp.h"
#include "platform/base/handles.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/window/window.h"

#include <mutex>
#include <vector>

namespace {
std::mutex g_lock;
CSplashThread* g_splash = nullptr;
bool g_enabled = true;

// 320 x 222 dialog units at the usual 1.5 pixels per unit.
constexpr int kWidth = 480;
constexpr int kHeight = 361;

LRESULT SplashProc(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    switch (m) {
    case WM_CREATE: // stands for the dialog's WM_INITDIALOG
        if (CSplashThread* s = CSplashThread::Existing()) {
            s->SetWindow(w);
            SetEvent(s->ReadyEvent());
        }
        return 1;
    case WM_SHOWWINDOW:
        if (wp == 0)
            DestroyWindow(w);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return 0;
}

// The picture: a dark green pitch with a lighter centre band.
std::vector<std::uint32_t> Picture()
{
    std::vector<std::uint32_t> px(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            bool band = (x / 40) % 2 == 0;
            bool line = x == kWidth / 2 || y == 20 || y == kHeight - 21 || x == 20 || x == kWidth - 21;
            px[static_cast<size_t>(y) * kWidth + x] = line ? 0xFFF0F0F0u : band ? 0xFF1E7A32u : 0xFF18682Au;
        }
    return px;
}
} // namespace

void SetSplashEnabled(bool enabled)
{
    g_enabled = enabled;
}

CSplashThread* CSplashThread::Existing()
{
    std::lock_guard<std::mutex> g(g_lock);
    return g_splash;
}

CSplashThread* CSplashThread::GetInstance()
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (g_splash || !g_enabled)
            return g_splash;
    }
    return new CSplashThread;
}

CSplashThread::CSplashThread()
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_splash = this;
    }
    m_ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (Start(this, 0))
        WaitForSingleObject(m_ready, 1000);
}

CSplashThread::~CSplashThread()
{
    {
        std::lock_guard<std::mutex> g(g_lock);
        if (g_splash == this)
            g_splash = nullptr;
    }
    if (m_ready)
        CloseHandle(m_ready);
}

DWORD CSplashThread::Run(DWORD, ZThreadStart* start)
{
    SignalStarted(start);
    HWND w = CreateWindowExW(0, u"", WS_POPUP, CW_USEDEFAULT, CW_USEDEFAULT, kWidth, kHeight, nullptr, SplashProc,
                             nullptr);
    auto picture = Picture();
    PaintWindowPixels(w, picture.data(), kWidth, kHeight);
    AnimateWindow(w, 500, AW_BLEND);
    PaintWindowPixels(w, picture.data(), kWidth, kHeight);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (IsWindow(w))
        AnimateWindow(w, 500, AW_BLEND | AW_HIDE);
    // The thread owns its object from here: nobody else deletes it.
    CloseThreadHandle();
    delete this;
    return 1;
}

void EndSplashWindow()
{
    std::lock_guard<std::mutex> g(g_lock);
    if (g_splash && g_splash->GetThreadId())
        PostThreadMessageW(g_splash->GetThreadId(), WM_QUIT, 0, 0);
}

void StopSplashWindow()
{
    EndSplashWindow();
    for (int waited = 0; CSplashThread::Existing() && waited < 2000; waited += 5)
        Sleep(5);
}
