#pragma once
// ZArray<T>: a growable array one pointer wide. The allocation behind it
// (general pool) holds a 32-bit element count right before the elements;
// the pool's size word gives the capacity, so small arrays grow inside
// their size class for free. Growth is exact (no doubling).
#include "client/core/framework/zmemory.h"

#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

template <class T>
class ZArray
{
public:
    ZArray() noexcept = default;
    ZArray(const ZArray& o) { Assign(o); }
    ZArray(ZArray&& o) noexcept : m_a(o.m_a) { o.m_a = nullptr; }
    ~ZArray() { RemoveAll(); }
    ZArray& operator=(const ZArray& o)
    {
        if (this != &o)
            Assign(o);
        return *this;
    }
    ZArray& operator=(ZArray&& o) noexcept
    {
        if (this != &o)
        {
            RemoveAll();
            m_a = o.m_a;
            o.m_a = nullptr;
        }
        return *this;
    }

    int GetCount() const noexcept { return m_a ? static_cast<int>(CountWord()) : 0; }
    bool IsEmpty() const noexcept { return GetCount() == 0; }
    // Elements that fit the allocation without moving it.
    int GetCapacity() const noexcept
    {
        return m_a ? static_cast<int>((ZAllocSize(Base()) - kHeader) / sizeof(T)) : 0;
    }

    T* GetData() noexcept { return m_a; }
    const T* GetData() const noexcept { return m_a; }
    T& operator[](int i) noexcept { return m_a[i]; }
    const T& operator[](int i) const noexcept { return m_a[i]; }
    T* begin() noexcept { return m_a; }
    T* end() noexcept { return m_a + GetCount(); }
    const T* begin() const noexcept { return m_a; }
    const T* end() const noexcept { return m_a + GetCount(); }

    // Grows into a new allocation of exactly n elements when the capacity
    // is short; shrinking destroys the tail. Gained elements are
    // value-initialised (zero, null handles, empty strings).
    void SetSize(int n)
    {
        if (n < 0)
            n = 0;
        const int count = GetCount();
        if (n > count)
        {
            if (n > GetCapacity())
                Reallocate(n);
            for (int i = count; i < n; ++i)
                new (m_a + i) T();
        }
        else
        {
            for (int i = n; i < count; ++i)
                m_a[i].~T();
        }
        if (m_a)
            CountWord() = static_cast<std::uint32_t>(n);
    }

    // A new empty element at index (-1 or the count: at the end); later
    // elements move up by one. Returns its address.
    T* InsertAt(int index = -1)
    {
        const int count = GetCount();
        if (index < 0 || index > count)
            index = count;
        if (count + 1 > GetCapacity())
            Reallocate(count + 1);
        if (index < count)
        {
            new (m_a + count) T(std::move(m_a[count - 1]));
            for (int i = count - 1; i > index; --i)
                m_a[i] = std::move(m_a[i - 1]);
            m_a[index].~T();
        }
        new (m_a + index) T();
        CountWord() = static_cast<std::uint32_t>(count + 1);
        return m_a + index;
    }
    T* InsertAt(int index, const T& v)
    {
        T copy(v); // v may live in this array
        T* p = InsertAt(index);
        *p = std::move(copy);
        return p;
    }
    T* Add(const T& v) { return InsertAt(-1, v); }

    // Removes one element; later ones move down.
    void RemoveAt(int index)
    {
        const int count = GetCount();
        if (index < 0 || index >= count)
            return;
        for (int i = index; i + 1 < count; ++i)
            m_a[i] = std::move(m_a[i + 1]);
        m_a[count - 1].~T();
        CountWord() = static_cast<std::uint32_t>(count - 1);
    }

    void RemoveAll() noexcept
    {
        if (!m_a)
            return;
        const int count = GetCount();
        for (int i = 0; i < count; ++i)
            m_a[i].~T();
        ZMemoryPool::Free(Base());
        m_a = nullptr;
    }

    // ZArray<BYTE>: n zero bytes, replacing the contents; returns the first.
    T* Alloc(int n)
    {
        static_assert(sizeof(T) == 1 && std::is_trivial_v<T>, "byte arrays only");
        RemoveAll();
        if (n <= 0)
            return nullptr;
        Reallocate(n);
        std::memset(m_a, 0, static_cast<std::size_t>(n));
        CountWord() = static_cast<std::uint32_t>(n);
        return m_a;
    }

    T* GetLast() noexcept { return GetCount() ? m_a + GetCount() - 1 : nullptr; }
    // The previous element's address; null before the first.
    T* StepBack(T* pos) noexcept { return pos && pos > m_a ? pos - 1 : nullptr; }
    // The last element equal to v, searching from the end; null if none.
    template <class V>
    T* FindLast(const V& v) noexcept
    {
        for (int i = GetCount() - 1; i >= 0; --i)
            if (m_a[i] == v)
                return m_a + i;
        return nullptr;
    }
    template <class V>
    T* Contains(const V& v) noexcept
    {
        return FindLast(v);
    }

    void Assign(const ZArray& o)
    {
        if (this == &o)
            return;
        RemoveAll();
        const int n = o.GetCount();
        if (n == 0)
            return;
        Reallocate(n);
        CountWord() = 0;
        for (int i = 0; i < n; ++i)
        {
            new (m_a + i) T(o.m_a[i]);
            CountWord() = static_cast<std::uint32_t>(i + 1);
        }
    }

private:
    // The count word sits right before the first element; the elements
    // keep their own alignment.
    static constexpr std::size_t kHeader = alignof(T) > 4 ? alignof(T) : 4;
    static_assert(alignof(T) <= 16, "pool pieces are 16-byte aligned");

    char* Base() const noexcept { return reinterpret_cast<char*>(m_a) - kHeader; }
    std::uint32_t& CountWord() const noexcept { return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(m_a) - 4); }

    void Reallocate(int n)
    {
        const std::size_t bytes = kHeader + static_cast<std::size_t>(n) * sizeof(T);
        char* base = static_cast<char*>(ZMemoryPool::Alloc(bytes));
        T* a = reinterpret_cast<T*>(base + kHeader);
        const int count = GetCount();
        for (int i = 0; i < count; ++i)
        {
            new (a + i) T(std::move(m_a[i]));
            m_a[i].~T();
        }
        if (m_a)
            ZMemoryPool::Free(Base());
        m_a = a;
        CountWord() = static_cast<std::uint32_t>(count);
    }

    T* m_a = nullptr;
};
