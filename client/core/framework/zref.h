#pragma once
// Intrusive reference counting: ZRefCounted carries the count, ZRef<T>
// holds one reference. A new object starts at 0; the first ZRef raises it
// to 1 and the release that brings it back to 0 deletes the object.
#include "client/core/framework/zrecyclable.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>

class ZRefCounted
{
public:
    ZRefCounted() noexcept = default;
    // A copy is a new object: it starts uncounted.
    ZRefCounted(const ZRefCounted&) noexcept {}
    ZRefCounted& operator=(const ZRefCounted&) noexcept { return *this; }
    // GCC 12 warns, where Release is inlined for a class with this as a
    // secondary base, that the object is freed at an offset: the virtual
    // destructor frees the whole object; the warning comes from a
    // speculatively devirtualised path that never runs.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wfree-nonheap-object"
#endif
    virtual ~ZRefCounted() = default;

    std::int32_t GetRefCount() const noexcept { return __atomic_load_n(&m_nRef, __ATOMIC_RELAXED); }

    std::int32_t AddRef() noexcept { return __atomic_add_fetch(&m_nRef, 1, __ATOMIC_RELAXED); }
    // Drops one reference; at 0 the count is put back to 1 before the
    // object is deleted, so that a ZRef taken and dropped during its own
    // destruction cannot start a second deletion.
    void Release() noexcept
    {
        if (__atomic_sub_fetch(&m_nRef, 1, __ATOMIC_ACQ_REL) == 0)
        {
            __atomic_store_n(&m_nRef, 1, __ATOMIC_RELAXED);
            delete this;
        }
    }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

private:
    std::int32_t m_nRef = 0;
};

template <class T>
class ZRef
{
public:
    ZRef() noexcept = default;
    ZRef(std::nullptr_t) noexcept {}
    ZRef(T* p) noexcept : m_p(p)
    {
        if (p)
            Base(p)->AddRef();
    }
    ZRef(const ZRef& o) noexcept : ZRef(o.m_p) {}
    ZRef(ZRef&& o) noexcept : m_p(o.m_p) { o.m_p = nullptr; }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    ZRef(const ZRef<U>& o) noexcept : ZRef(static_cast<T*>(o.get()))
    {
    }
    ~ZRef() { Release(); }

    // Takes the new reference first, so assigning the held object is safe.
    ZRef& operator=(T* p) noexcept
    {
        if (p)
            Base(p)->AddRef();
        T* old = m_p;
        m_p = p;
        if (old)
            Base(old)->Release();
        return *this;
    }
    ZRef& operator=(const ZRef& o) noexcept { return *this = o.m_p; }
    ZRef& operator=(ZRef&& o) noexcept
    {
        if (this != &o)
        {
            T* old = m_p;
            m_p = o.m_p;
            o.m_p = nullptr;
            if (old)
                Base(old)->Release();
        }
        return *this;
    }
    ZRef& operator=(std::nullptr_t) noexcept
    {
        Release();
        return *this;
    }

    void Release() noexcept
    {
        T* old = m_p;
        m_p = nullptr;
        if (old)
            Base(old)->Release();
    }

    T* get() const noexcept { return m_p; }
    operator T*() const noexcept { return m_p; }
    T* operator->() const noexcept { return m_p; }
    T& operator*() const noexcept { return *m_p; }

private:
    static ZRefCounted* Base(T* p) noexcept { return static_cast<ZRefCounted*>(p); }

    T* m_p = nullptr;
};

// A plain record made reference counted, allocated from the recycler of
// its type (blocks of 16): ZRef<ZRefCountedDummy<T>> shares one record.
template <class T>
class ZRefCountedDummy : public ZRefCounted, public ZRecyclable<ZRefCountedDummy<T>, 16>
{
public:
    ZRefCountedDummy() = default;
    explicit ZRefCountedDummy(const T& v) : value(v) {}
    T value{};
};
