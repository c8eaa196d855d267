#pragma once
// The splash window, shown by a thread of its own while the client starts.
#include "client/core/app/zthread.h"
#include "platform/window/winmsg.h"

#include <atomic>

class CSplashThread : public ZThread {
public:
    // Creates the singleton, which starts the thread and waits at most
    // 1000 ms for the window.
    static CSplashThread* GetInstance();
    static CSplashThread* Existing();
    CSplashThread();
    ~CSplashThread() override;
    DWORD Run(DWORD argument, ZThreadStart* start) override;
    HWND Window() const { return m_window.load(); }
    HANDLE ReadyEvent() const { return m_ready; }
    void SetWindow(HWND w) { m_window = w; }

private:
    HANDLE m_ready = nullptr;
    std::atomic<HWND> m_window {nullptr};
};

// Start-up step 10: posts WM_QUIT to the splash thread (does not wait).
void EndSplashWindow();
// Ends the splash window and waits, at most 2000 ms, until its thread has
// let go of the window system. A normal exit runs the exit handlers of the
// window system's libraries, which must not run under a thread that still
// draws.
void StopSplashWindow();
