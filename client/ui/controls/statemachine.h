#pragma once
// Looks chosen by a small state: a trigger holds the current state and tells
// every attached machine when it changes; a machine maps each state to its
// visual record and reacts to the states of its triggers. A control derives
// from both and attaches its own trigger to its own machine; a trigger may
// drive other controls' machines too. Either side may die first.
#include "client/core/framework/zref.h"

#include <algorithm>
#include <map>
#include <vector>

class STATEDATABASE : public ZRefCounted {
};

// The seven looks of a button, from the mouse and the check mark.
enum BTN_STATE : int {
    BTN_STATE_NORMAL = 0,
    BTN_STATE_ROLLOVER = 1,
    BTN_STATE_CHECKOVER = 2,
    BTN_STATE_PRESSED = 3,
    BTN_STATE_CHECKPRESSED = 4,
    BTN_STATE_CHECKED = 5,
    BTN_STATE_DISABLED = 6,
};

// The star kind of a grade: 0 normal, 1 the highlighted set.
enum STAR_STATE : int {
    STAR_STATE_NORMAL = 0,
    STAR_STATE_HIGHLIGHT = 1,
};

template <class T>
class TStateMachine;

template <class T>
class TStateTrigger {
public:
    explicit TStateTrigger(T initial) : m_state(initial) {}
    virtual ~TStateTrigger()
    {
        for (TStateMachine<T>* m : std::vector<TStateMachine<T>*>(m_machines))
            m->RemoveTrigger(this);
    }
    TStateTrigger(TStateTrigger const&) = delete;
    TStateTrigger& operator=(TStateTrigger const&) = delete;

    void SetState(T state)
    {
        if (state == m_state)
            return;
        for (TStateMachine<T>* m : std::vector<TStateMachine<T>*>(m_machines))
            m->OnStateChanging(this, state);
        m_state = state;
        Fire();
    }
    void Fire()
    {
        for (TStateMachine<T>* m : std::vector<TStateMachine<T>*>(m_machines))
            m->OnStateChanged(this, m_state);
    }
    T GetState() const { return m_state; }
    std::vector<TStateMachine<T>*> const& Machines() const { return m_machines; }

private:
    friend class TStateMachine<T>;
    T m_state;
    std::vector<TStateMachine<T>*> m_machines;
};

template <class T>
class TStateMachine {
public:
    TStateMachine() = default;
    virtual ~TStateMachine()
    {
        for (TStateTrigger<T>* t : std::vector<TStateTrigger<T>*>(m_triggers))
            RemoveTrigger(t);
    }
    TStateMachine(TStateMachine const&) = delete;
    TStateMachine& operator=(TStateMachine const&) = delete;

    virtual void OnStateChanged(TStateTrigger<T>*, T) {}
    virtual void OnStateChanging(TStateTrigger<T>*, T) {}

    void AddTrigger(TStateTrigger<T>* trigger, bool applyNow)
    {
        if (!trigger || std::find(m_triggers.begin(), m_triggers.end(), trigger) != m_triggers.end())
            return;
        m_triggers.push_back(trigger);
        trigger->m_machines.push_back(this);
        if (applyNow)
            OnStateChanged(trigger, trigger->GetState());
    }
    void RemoveTrigger(TStateTrigger<T>* trigger)
    {
        auto it = std::find(m_triggers.begin(), m_triggers.end(), trigger);
        if (it == m_triggers.end())
            return;
        m_triggers.erase(it);
        auto& ms = trigger->m_machines;
        ms.erase(std::remove(ms.begin(), ms.end(), this), ms.end());
    }
    void SetStateData(T state, STATEDATABASE* record)
    {
        m_data[state] = record;
        for (TStateTrigger<T>* t : std::vector<TStateTrigger<T>*>(m_triggers))
            if (t->GetState() == state)
                t->Fire();
    }
    template <class R = STATEDATABASE>
    R* GetStateData(T state) const
    {
        auto it = m_data.find(state);
        return it == m_data.end() ? nullptr : dynamic_cast<R*>(it->second.get());
    }
    std::vector<TStateTrigger<T>*> const& Triggers() const { return m_triggers; }

private:
    std::map<T, ZRef<STATEDATABASE>> m_data;
    std::vector<TStateTrigger<T>*> m_triggers;
};
