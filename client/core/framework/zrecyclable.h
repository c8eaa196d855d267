#pragma once
// Per-type recyclers: container nodes, map pairs and the streams' copy
// buffer are carved in blocks (16 elements for nodes and pairs) and kept on
// a free list of their own, so they never go through the general pool's
// classification.
#include "client/core/framework/zmemory.h"

class ZRecycler
{
public:
    constexpr ZRecycler(std::uint32_t elemSize, std::uint32_t perBlock) noexcept
        : m_list{nullptr, nullptr, elemSize, perBlock}
    {
    }
    ZRecycler(const ZRecycler&) = delete;
    ZRecycler& operator=(const ZRecycler&) = delete;

    // One element; ends the program when the heap is exhausted.
    void* Take();
    // n elements under one hold of the lock (bulk builds). True when they
    // come in address order: while none of the recycler's elements is in
    // use, a bulk take goes block by block instead of walking a free list
    // that earlier frees may have scattered over memory (a cache miss per
    // element).
    bool TakeMany(void** out, std::size_t n);
    // A bulk take that carves at least this many bytes of elements carves
    // them in one piece (ZBuildBlocksTogether).
    static constexpr std::size_t kTogetherFrom = std::size_t(1) << 20;
    void GiveBack(void* p) noexcept;

    std::uint32_t ElementSize() const noexcept { return m_list.limit; }
    // Inspection for tests.
    int CountBlocks() const noexcept;

private:
    bool BuildBlock() noexcept;

    ZSpinLock m_lock;
    ZFreeList m_list;
    std::size_t m_carved = 0; // elements in the blocks
    std::size_t m_free = 0;   // elements on the free list
};

// ZRecyclable<T, B, U>: T (usually the class deriving from it) is allocated
// from the recycler of its type, B elements to a block. U only tells apart
// recyclers of equal T.
template <class T, int B = 16, class U = T>
class ZRecyclable
{
public:
    static ZRecycler& Recycler() noexcept
    {
        static_assert(alignof(T) <= 16, "recycled types are 16-byte aligned at most");
        static constinit ZRecycler s_recycler(sizeof(T), B);
        return s_recycler;
    }
    static void* Take() { return Recycler().Take(); }
    static void TakeMany(void** out, std::size_t n) { Recycler().TakeMany(out, n); }
    static void GiveBack(void* p) noexcept { Recycler().GiveBack(p); }

    // A class derived further than T is bigger than the recycler's
    // elements; it comes from the general pool instead.
    static void* operator new(std::size_t n)
    {
        return n == sizeof(T) ? Recycler().Take() : ZMemoryPool::Alloc(n);
    }
    static void operator delete(void* p, std::size_t n) noexcept
    {
        if (!p)
            return;
        if (n == sizeof(T))
            Recycler().GiveBack(p);
        else
            ZMemoryPool::Free(p);
    }
};
