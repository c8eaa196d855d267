#pragma once
// The server's clock as the client keeps it: set from the server's
// messages, advanced in whole seconds by the local millisecond counter, and
// resynchronised when it has run far from the last value received.
#include "client/core/app/zthread.h"
#include "platform/base/sync.h"

#include <mutex>

class CServerTimeThread : public ZThread {
public:
    // More than this many seconds past the last server value asks anew.
    static constexpr double kResyncSeconds = 3600000.0;
    static constexpr WORD kSyncRequestId = 283;

    static CServerTimeThread* GetInstance();
    // Shutdown: stops and joins the thread, then deletes the instance.
    static void DestroyInstance();

    CServerTimeThread();
    ~CServerTimeThread() override;

    void SetTime(SYSTEMTIME const& time);
    void GetTime(SYSTEMTIME& out);
    // Asks the server for its time (message 283, no body). The request goes
    // out from the main thread: it is queued there, never sent from here.
    static void RequestSync();
    // One pass of the clock; public for tests.
    void Tick();
    // Signals the stop event and joins the thread.
    void Stop();

    DWORD Run(DWORD argument, ZThreadStart* start) override;

private:
    std::mutex m_lock;
    SYSTEMTIME m_current {};
    SYSTEMTIME m_base {};
    DWORD m_lastAdvance = 0;
    std::atomic<HANDLE> m_stopEvent {nullptr};
};

SYSTEMTIME& GetServerTime(SYSTEMTIME& out);

// The time carried by the last server message that carries one: the
// handlers of those messages overwrite it, the checks that must agree with
// the server's idea of now (the reward window, the user's events) read it.
// Zero until the first such message. Main thread only.
SYSTEMTIME& LastServerTimeStamp();
