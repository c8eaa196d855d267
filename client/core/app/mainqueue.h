#pragma once
// The queues through which other threads and server handlers reach the
// main thread, and the deferred message queue.
#include "platform/base/wintypes.h"

#include <deque>
#include <functional>
#include <list>
#include <mutex>
#include <string>

using BoundCall = std::function<void()>;

// Appended under the lock by any thread; the main thread takes one call at
// a time under the lock and runs it after leaving it, so a running call may
// itself post (and the new call runs in the same Run).
class CMainThreadCallQueue {
public:
    void Post(BoundCall call);
    void Run();
    bool Empty();

private:
    std::mutex m_lock;
    std::deque<BoundCall> m_calls;
};

CMainThreadCallQueue& GetMainThreadCallQueue();
CMainThreadCallQueue& GetPostedCallbackQueue();
inline void RunMainThreadCalls(CMainThreadCallQueue& q)
{
    q.Run();
}

// Main-thread only. Entries run when the queue is enabled, in order, if
// every bit of their mask is in the run mask; the others stay in place.
struct SDeferredEntry {
    std::u16string text;
    int kind = 1;
    BoundCall call; // empty: a text entry, shown in the client's message box
    DWORD mask = 0;
};

struct CDeferredMessageQueue {
    std::list<SDeferredEntry> entries;
    bool running = false;
    bool enabled = false;
    DWORD runMask = 0xFFFFFFFFu;
};

CDeferredMessageQueue& GetDeferredMessageQueue();
void AddDeferredText(CDeferredMessageQueue& queue, std::u16string text);
void AddDeferredCall(CDeferredMessageQueue& queue, BoundCall call, DWORD mask);
void RunDeferredMessages(CDeferredMessageQueue& queue);

// How a text entry is shown: the client's modal message box (set by the
// dialog framework); without one the text is logged.
using DeferredTextShower = std::function<void(std::u16string const& text, int kind)>;
void SetDeferredTextShower(DeferredTextShower shower);

// Hot keys: checked on every key-down message of the main loop.
struct SHotKey {
    bool alt = false;
    bool ctrl = false;
    bool shift = false;
    DWORD key = 0;
    BoundCall call;
};
using CHotKeyTable = std::list<SHotKey>;
CHotKeyTable& GetHotKeyTable();
bool DispatchHotKey(CHotKeyTable& table, DWORD key);
