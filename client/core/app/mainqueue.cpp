#include "client/core/app/mainqueue.h"

#include "client/core/app/log.h"
#include "platform/window/window.h"

void CMainThreadCallQueue::Post(BoundCall call)
{
    std::lock_guard<std::mutex> g(m_lock);
    m_calls.push_back(std::move(call));
}

bool CMainThreadCallQueue::Empty()
{
    std::lock_guard<std::mutex> g(m_lock);
    return m_calls.empty();
}

void CMainThreadCallQueue::Run()
{
    for (;;) {
        BoundCall call;
        {
            std::lock_guard<std::mutex> g(m_lock);
            if (m_calls.empty())
                return;
            call = std::move(m_calls.front());
            m_calls.pop_front();
        }
        if (call)
            call();
    }
}

CMainThreadCallQueue& GetMainThreadCallQueue()
{
    static CMainThreadCallQueue q;
    return q;
}

CMainThreadCallQueue& GetPostedCallbackQueue()
{
    static CMainThreadCallQueue q;
    return q;
}

namespace {
DeferredTextShower g_shower;
}

void SetDeferredTextShower(DeferredTextShower shower)
{
    g_shower = std::move(shower);
}

CDeferredMessageQueue& GetDeferredMessageQueue()
{
    static CDeferredMessageQueue q;
    return q;
}

void AddDeferredText(CDeferredMessageQueue& queue, std::u16string text)
{
    queue.entries.push_back(SDeferredEntry {std::move(text), 1, {}, 0});
}

void AddDeferredCall(CDeferredMessageQueue& queue, BoundCall call, DWORD mask)
{
    queue.entries.push_back(SDeferredEntry {{}, 0, std::move(call), mask});
}

void RunDeferredMessages(CDeferredMessageQueue& queue)
{
    if (queue.running || !queue.enabled)
        return;
    queue.running = true;
    for (auto it = queue.entries.begin(); it != queue.entries.end();) {
        auto next = std::next(it);
        if ((it->mask & queue.runMask) == it->mask) {
            SDeferredEntry entry = std::move(*it);
            queue.entries.erase(it);
            if (entry.call)
                entry.call();
            else if (g_shower)
                g_shower(entry.text, entry.kind);
            else
                LogInfo("[RunDeferredMessages] text entry without a message box");
        }
        it = next;
    }
    queue.running = false;
}

CHotKeyTable& GetHotKeyTable()
{
    static CHotKeyTable t;
    return t;
}

bool DispatchHotKey(CHotKeyTable& table, DWORD key)
{
    // The modifiers held when the key's message was made, not those held
    // now: the message may be read after they are let go.
    bool alt = (GetKeyState(VK_MENU) & 0x8000) != 0;
    bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
    bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
    for (auto& e : table) {
        if (e.alt == alt && e.ctrl == ctrl && e.shift == shift && e.key == key) {
            if (e.call)
                e.call();
            return true;
        }
    }
    return false;
}
