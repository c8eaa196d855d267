#include "client/core/app/zthread.h"

#include "platform/base/handles.h"
#include "platform/base/lasterror.h"
#include "platform/base/sync.h"
#include "platform/base/threads.h"
#include "platform/msgbox/msgbox.h"

namespace {
DWORD ThreadEntry(LPVOID parameter)
{
    auto* start = static_cast<ZThreadStart*>(parameter);
    return start->thread->Run(start->argument, start);
}
} // namespace

ZThread::~ZThread()
{
    CloseThreadHandle();
}

void ZThread::CloseThreadHandle()
{
    m_threadId = 0;
    if (HANDLE h = m_thread.exchange(nullptr))
        CloseHandle(h);
}

DWORD ZThread::Run(DWORD, ZThreadStart* start)
{
    SignalStarted(start);
    return 0;
}

bool ZThread::Start(ZThread* thread, int priority)
{
    ZThreadStart start {thread, 0, 0, nullptr, nullptr, 0};
    start.started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    start.goAhead = start.started ? CreateEventW(nullptr, TRUE, FALSE, nullptr) : nullptr;
    if (!start.started || !start.goAhead) {
        DWORD err = GetLastError();
        if (start.started)
            CloseHandle(start.started);
        SetLastError(err);
        return false;
    }
    DWORD id = 0;
    HANDLE h = CreateThread(nullptr, 0, ThreadEntry, &start, start.creationFlags | CREATE_SUSPENDED, &id);
    if (!h) {
        DWORD err = GetLastError();
        CloseHandle(start.started);
        CloseHandle(start.goAhead);
        SetLastError(err);
        return false;
    }
    thread->m_thread = h;
    thread->m_threadId = id;
    if (priority != 0)
        SetThreadPriority(h, priority);
    ResumeThread(h);
    WaitForSingleObject(start.started, INFINITE);
    CloseHandle(start.started);
    if (start.error != 0) {
        // The body closed the go-ahead event itself on this path.
        thread->CloseThreadHandle();
        SetLastError(start.error);
        return false;
    }
    SetEvent(start.goAhead);
    return true;
}

void ZThread::SignalStarted(ZThreadStart* start)
{
    start->error = 0;
    HANDLE goAhead = start->goAhead;
    SetEvent(start->started);
    WaitForSingleObject(goAhead, INFINITE);
    CloseHandle(goAhead);
}

void ZThread::ReportStartFailure(ZThreadStart* start, DWORD error)
{
    CloseHandle(start->goAhead);
    start->error = error ? error : static_cast<DWORD>(E_FAIL);
    SetEvent(start->started);
}

bool ZThread::Join(ZThread* thread)
{
    HANDLE h = thread->m_thread.load();
    if (!h)
        return true;
    if (thread->m_threadId.load() == GetCurrentThreadId())
        return false;
    if (WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0)
        return true;
    MessageBeep(MB_ICONQUESTION);
    return false;
}
