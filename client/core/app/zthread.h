#pragma once
// Base of the client's worker threads, with a start handshake: Start does
// not return before the new thread has reported whether its set-up worked,
// and the new thread does not go past its set-up before the starter has
// read the report.
#include "platform/base/wintypes.h"

#include <atomic>

class ZThread;

// Lives on the starter's stack for the duration of ZThread::Start.
struct ZThreadStart {
    ZThread* thread;
    DWORD argument;
    DWORD creationFlags;
    HANDLE started;  // set by the new thread when its set-up is done
    HANDLE goAhead;  // set by the starter after reading the report
    DWORD error;     // 0: started; else the failure code
};

class ZThread {
public:
    ZThread() = default;
    ZThread(ZThread const&) = delete;
    ZThread& operator=(ZThread const&) = delete;
    // Neither stops nor waits for the thread; closes its handle once.
    virtual ~ZThread();

    // The body; its result is the thread's exit code. It must call
    // SignalStarted, or ReportStartFailure, before its work.
    virtual DWORD Run(DWORD argument, ZThreadStart* start);

    // Priority 0 leaves the default. False with the cause as last error.
    static bool Start(ZThread* thread, int priority);
    static void SignalStarted(ZThreadStart* start);
    // The failure path of a body's set-up: closes the go-ahead event, stores
    // the code and wakes the starter. The record must not be touched after.
    static void ReportStartFailure(ZThreadStart* start, DWORD error);
    // Waits for the thread's end. True at once without a thread; false,
    // without waiting, on the thread itself.
    static bool Join(ZThread* thread);

    DWORD GetThreadId() const { return m_threadId.load(); }
    HANDLE GetThreadHandle() const { return m_thread.load(); }
    // Takes the handle out with one exchange and closes it; clears the id.
    void CloseThreadHandle();

protected:
    std::atomic<DWORD> m_threadId {0};
    std::atomic<HANDLE> m_thread {nullptr};
};
