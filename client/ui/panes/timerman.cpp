#include "client/ui/panes/timerman.h"

#include "client/ui/graphics/vector.h"

#include <iterator>

namespace {
CTimerMan::ClockFn g_clock = nullptr;
} // namespace

CTimerReceiver::~CTimerReceiver()
{
    // A receiver that dies keeps no timer that could call it.
    if (CTimerMan* m = CTimerMan::Published())
        m->KillTimer(this, -1);
}

void CTimerMan::SetClock(ClockFn clock)
{
    g_clock = clock;
}

int CTimerMan::Now()
{
    return g_clock ? g_clock() : GraphClock();
}

CTimerMan::CTimerMan() = default;
CTimerMan::~CTimerMan() = default;

CTimerMan::TimerElem* CTimerMan::AddTimer(CTimerReceiver* receiver, std::int32_t id, std::int32_t period,
                                          std::uint32_t value)
{
    for (TimerElem& e : m_timers)
        if (e.active && e.receiver == receiver && e.id == id)
            return &e;
    m_timers.push_back(TimerElem {receiver, id, period, value, Now(), 1});
    return &m_timers.back();
}

CTimerMan::TimerElem* CTimerMan::KillTimer(CTimerReceiver* receiver, std::int32_t id)
{
    TimerElem* found = nullptr;
    for (TimerElem& e : m_timers) {
        if (!e.active || e.receiver != receiver)
            continue;
        if (id == -1 || e.id == id) {
            e.active = 0;
            if (!found)
                found = &e;
            if (id != -1)
                break;
        }
    }
    return found;
}

bool CTimerMan::HasTimer(CTimerReceiver* receiver, std::int32_t id) const
{
    for (TimerElem const& e : m_timers)
        if (e.active && (!receiver || e.receiver == receiver) && (id == -1 || e.id == id))
            return true;
    return false;
}

void CTimerMan::Tick()
{
    // A callback may run a nested frame loop (a modal popup) that ticks
    // again. Only the outermost tick removes dead elements, so no walk up
    // the stack loses the element it stands on.
    if (m_tickDepth == 0)
        m_timers.remove_if([](TimerElem const& e) { return !e.active; });
    if (m_timers.empty())
        return;
    struct Depth {
        int& d;
        explicit Depth(int& depth) : d(depth) { ++d; }
        ~Depth() { --d; }
    } depth(m_tickDepth);
    std::int32_t now = Now();
    // Timers appended from here on wait for the next tick: the walk ends at
    // the element that was last when it began.
    auto const last = std::prev(m_timers.end());
    for (auto it = m_timers.begin();; ++it) {
        TimerElem& e = *it;
        if (e.active) {
            std::int32_t left = static_cast<std::int32_t>(static_cast<std::uint32_t>(e.lastFired) +
                                                          static_cast<std::uint32_t>(e.period) -
                                                          static_cast<std::uint32_t>(now));
            if (left <= 0) {
                e.lastFired = now;
                e.receiver->OnTimer(e.id, e.value);
            }
        }
        if (it == last)
            break;
    }
}
