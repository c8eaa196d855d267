#pragma once
// Pane timers: a receiver asks for a timer with an id, a period and a value
// and is called back with the id and the value each time the period has
// passed. No operating-system timers: the main loop ticks the manager once
// per pass, and periods are measured on the graphics layer's animation
// clock, so timers stand still while the loop is blocked and fire at most
// once per pass.
#include "client/core/framework/zsingleton.h"

#include <cstdint>
#include <list>

class CTimerReceiver {
public:
    virtual ~CTimerReceiver();
    virtual void OnTimer(std::int32_t id, std::uint32_t value) {}
};

class CTimerMan : public TAutoSingleton<CTimerMan> {
public:
    struct TimerElem {
        CTimerReceiver* receiver;
        std::int32_t id;
        std::int32_t period;
        std::uint32_t value;
        std::int32_t lastFired;
        std::int32_t active;
    };

    CTimerMan();
    virtual ~CTimerMan();

    // An active timer of this receiver and id already there: returns it and
    // changes nothing. Otherwise appends one that starts now.
    TimerElem* AddTimer(CTimerReceiver* receiver, std::int32_t id, std::int32_t period, std::uint32_t value);
    // id -1: every timer of the receiver. Deactivates only; the element is
    // removed at the next tick. Returns the (first) element hit, or null.
    TimerElem* KillTimer(CTimerReceiver* receiver, std::int32_t id);
    // A null receiver matches any receiver and -1 any id.
    bool HasTimer(CTimerReceiver* receiver, std::int32_t id) const;
    void Tick();
    size_t ElementCount() const { return m_timers.size(); }

    // The clock the timers read (milliseconds); the graph's animation clock
    // unless replaced (tests).
    using ClockFn = int (*)();
    static void SetClock(ClockFn clock);
    static int Now();

private:
    std::list<TimerElem> m_timers;
    int m_tickDepth = 0;  // ticks under way (a callback's nested loop ticks too)
};
