/*
 * Keeps a running copy of the server's clock on a thread of its own. SetTime stores a received
 * value as both the current time and the base; Run then calls Tick about every 200 ms to move the
 * current time on, and a gap to the base beyond kResyncSeconds posts a request to the main thread.
 * One mutex guards the times, which the clock thread and its callers share, and another guards the
 * lazily made instance.
 */
#include "client/core/app/servertime.h"

#include "client/core/app/mainqueue.h"
#include "client/core/app/services.h"
#include "client/core/app/timeutil.h"
#include "platform/base/clocks.h"
#include "platform/base/handles.h"
#include "platform/base/threads.h"

#include <cstring>

namespace {
std::mutex g_instanceLock;
CServerTimeThread* g_instance = nullptr;

bool SameBeyondMilliseconds(SYSTEMTIME const& a, SYSTEMTIME const& b)
{
    return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDayOfWeek == b.wDayOfWeek && a.wDay == b.wDay &&
           a.wHour == b.wHour && a.wMinute == b.wMinute && a.wSecond == b.wSecond;
}
} // namespace

CServerTimeThread* CServerTimeThread::GetInstance()
{
    std::lock_guard<std::mutex> g(g_instanceLock);
    if (!g_instance)
        g_instance = new CServerTimeThread;
    return g_instance;
}

void CServerTimeThread::DestroyInstance()
{
    CServerTimeThread* p = nullptr;
    {
        std::lock_guard<std::mutex> g(g_instanceLock);
        p = g_instance;
        g_instance = nullptr;
    }
    // Stopping waits for the thread to end its pass, so it is done after the instance lock is
    // released and callers of GetInstance are not held up by the join.
    if (p) {
        p->Stop();
        delete p;
    }
}

CServerTimeThread::CServerTimeThread()
{
    GetLocalTime(&m_current);
    m_base = m_current;
    m_lastAdvance = timeGetTime();
}

CServerTimeThread::~CServerTimeThread()
{
    // The thread waits on the stop event, so it must be joined before the handle is closed.
    Stop();
    if (HANDLE e = m_stopEvent.exchange(nullptr))
        CloseHandle(e);
}

void CServerTimeThread::Stop()
{
    if (HANDLE e = m_stopEvent.load())
        SetEvent(e);
    if (GetThreadHandle()) {
        Join(this);
        CloseThreadHandle();
    }
}

void CServerTimeThread::SetTime(SYSTEMTIME const& time)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_current = time;
    m_base = time;
    m_lastAdvance = timeGetTime();
}

void CServerTimeThread::GetTime(SYSTEMTIME& out)
{
    std::lock_guard<std::mutex> g(m_lock);
    out = m_current;
}

void CServerTimeThread::RequestSync()
{
    GetMainThreadCallQueue().Post([] {
        if (IClientConnection* c = GetClientConnection())
            c->SendMessage(kSyncRequestId, nullptr, 0);
    });
}

void CServerTimeThread::Tick()
{
    DWORD now = timeGetTime();
    bool resync = false;
    {
        std::lock_guard<std::mutex> g(m_lock);
        SYSTEMTIME before = m_current;
        // The unsigned difference stays right when the millisecond counter wraps. A pass that adds
        // no whole second leaves m_lastAdvance alone, so short passes add up: 400 ms adds nothing,
        // and 1000 ms since the same mark adds one second.
        AddSecondsToSystemTime(m_current, (now - m_lastAdvance) / 1000);
        if (!SameBeyondMilliseconds(before, m_current))
            m_lastAdvance = now;
        resync = SystemTimeDiffSeconds(m_current, m_base) > kResyncSeconds;
    }
    if (resync)
        RequestSync();
}

DWORD CServerTimeThread::Run(DWORD, ZThreadStart* start)
{
    // An auto-reset event stays signalled until a wait takes it, so a stop that arrives during
    // Tick or Sleep is seen by the next wait.
    HANDLE e = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!e) {
        ReportStartFailure(start, static_cast<DWORD>(E_FAIL));
        return static_cast<DWORD>(-1);
    }
    m_stopEvent = e;
    SignalStarted(start);
    for (;;) {
        DWORD r = WaitForSingleObject(e, 100);
        if (r == WAIT_OBJECT_0)
            return r;
        Tick();
        Sleep(100);
    }
}

SYSTEMTIME& GetServerTime(SYSTEMTIME& out)
{
    CServerTimeThread::GetInstance()->GetTime(out);
    return out;
}

SYSTEMTIME& LastServerTimeStamp()
{
    static SYSTEMTIME stamp {};
    return stamp;
}
