#pragma once
// A platform critical section owned by an object (recursive: the pools'
// operations call each other under their own lock), and its scope guard.
#include "platform/base/sync.h"

class CCriticalSectionOwner
{
public:
    CCriticalSectionOwner() { InitializeCriticalSection(&m_cs); }
    ~CCriticalSectionOwner() { DeleteCriticalSection(&m_cs); }
    CCriticalSectionOwner(const CCriticalSectionOwner&) = delete;
    CCriticalSectionOwner& operator=(const CCriticalSectionOwner&) = delete;
    void Enter() { EnterCriticalSection(&m_cs); }
    void Leave() { LeaveCriticalSection(&m_cs); }

private:
    CRITICAL_SECTION m_cs;
};

class CCriticalSectionScope
{
public:
    explicit CCriticalSectionScope(CCriticalSectionOwner& cs) : m_cs(cs) { m_cs.Enter(); }
    ~CCriticalSectionScope() { m_cs.Leave(); }
    CCriticalSectionScope(const CCriticalSectionScope&) = delete;
    CCriticalSectionScope& operator=(const CCriticalSectionScope&) = delete;

private:
    CCriticalSectionOwner& m_cs;
};
