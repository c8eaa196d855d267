#pragma once
// The two singleton styles of the client.
//
// TSingleton<T>: a plain instance pointer, created on first use without a
// lock; for objects used from the main thread only.
//
// TAutoSingleton<T>: published through a holder that runs under one
// process-wide recursive lock, with the kinds attach (the constructor
// publishes itself), detach (the destructor withdraws it) and create. A
// still-published instance is deleted at process exit when it came from
// `new`; one that lives on the stack or inside another object (tests make
// such instances) is left to its owner, since deleting it frees memory the
// allocator never handed out.
#include <cstddef>
#include <cstdlib>
#include <new>

class ZSingletonLock
{
public:
    void Enter();
    void Leave();
};

// The one lock that guards every TAutoSingleton holder. Recursive: a
// constructor run by the create kind attaches itself and may create other
// singletons while the lock is held.
ZSingletonLock& GetSingletonLock();

class ZSingletonLockGuard
{
public:
    ZSingletonLockGuard() { GetSingletonLock().Enter(); }
    ~ZSingletonLockGuard() { GetSingletonLock().Leave(); }
    ZSingletonLockGuard(const ZSingletonLockGuard&) = delete;
    ZSingletonLockGuard& operator=(const ZSingletonLockGuard&) = delete;
};

template <class T>
class TSingleton
{
public:
    static T* GetInstance()
    {
        if (!s_instance)
            new T; // the constructor stores itself
        return Instance();
    }
    // The instance, or null when none exists; never creates.
    static T* Instance() { return s_instance ? static_cast<T*>(s_instance) : nullptr; }

protected:
    TSingleton() { s_instance = this; }
    ~TSingleton() { s_instance = nullptr; }
    TSingleton(const TSingleton&) = delete;
    TSingleton& operator=(const TSingleton&) = delete;

private:
    inline static TSingleton* s_instance = nullptr;
};

template <class T>
class TAutoSingleton
{
public:
    enum : int
    {
        kAttach = 0,
        kDetach = 1,
        kCreate = 2
    };

    static T* GetInstance()
    {
        if (!__atomic_load_n(&s_published, __ATOMIC_ACQUIRE))
            Holder(kCreate);
        return Published();
    }
    // The published instance, or null; never creates.
    static T* Published()
    {
        TAutoSingleton* p = __atomic_load_n(&s_published, __ATOMIC_ACQUIRE);
        return p ? static_cast<T*>(p) : nullptr;
    }

    static void Holder(int kind)
    {
        ZSingletonLockGuard guard;
        if (!s_exitRegistered)
        {
            s_exitRegistered = true;
            __atomic_store_n(&s_published, nullptr, __ATOMIC_RELEASE);
            std::atexit(&AtExit);
        }
        switch (kind)
        {
        case kAttach:
            __atomic_store_n(&s_published, s_instance, __ATOMIC_RELEASE);
            break;
        case kDetach:
            __atomic_store_n(&s_published, nullptr, __ATOMIC_RELEASE);
            s_instance = nullptr;
            s_deleteAtExit = false;
            break;
        case kCreate:
            // Checked again under the lock: two threads that both found
            // nothing published build one instance, not two.
            if (!s_published)
                new T;
            break;
        }
    }

    // Every `new T` passes here; the flag tells the base constructor that
    // follows on this thread that its instance is on the heap.
    static void* operator new(std::size_t n)
    {
        void* p = ::operator new(n);
        t_fromNew = true;
        return p;
    }
    static void operator delete(void* p) noexcept
    {
        t_fromNew = false; // a constructor that threw before the base ran
        ::operator delete(p);
    }

protected:
    TAutoSingleton()
    {
        const bool fromNew = t_fromNew;
        t_fromNew = false;
        ZSingletonLockGuard guard;
        s_instance = this;
        Holder(kAttach);
        s_deleteAtExit = fromNew;
    }
    ~TAutoSingleton() { Holder(kDetach); }
    TAutoSingleton(const TAutoSingleton&) = delete;
    TAutoSingleton& operator=(const TAutoSingleton&) = delete;

private:
    static void AtExit()
    {
        T* p = Published();
        if (p && s_deleteAtExit)
            delete p;
    }

    inline static TAutoSingleton* s_instance = nullptr;
    inline static TAutoSingleton* s_published = nullptr;
    inline static bool s_exitRegistered = false;
    inline static bool s_deleteAtExit = false;
    inline static thread_local bool t_fromNew = false;
};
