#pragma once
// Size-class pools: the general pool behind every new/delete of the client,
// container arrays and byte buffers, and the two string pools behind
// ZXString buffers. Small requests come from per-class free lists carved
// out of blocks that are never given back while the process runs; larger
// ones go straight to the heap.
//
// Every piece handed out is 16-byte aligned and preceded by a 32-bit size
// word: the class limit for a pooled element, the requested size for a
// heap allocation. Containers read it (ZAllocSize) to learn a buffer's
// capacity, so it is part of the interface.
#include <cstddef>
#include <cstdint>

// A short-held lock for free-list manipulation: spins, then yields.
class ZSpinLock
{
public:
    constexpr ZSpinLock() noexcept = default;
    ZSpinLock(const ZSpinLock&) = delete;
    ZSpinLock& operator=(const ZSpinLock&) = delete;

    void Lock() noexcept
    {
        if (!__atomic_exchange_n(&m_busy, 1, __ATOMIC_ACQUIRE))
            return;
        LockSlow();
    }
    void Unlock() noexcept { __atomic_store_n(&m_busy, 0, __ATOMIC_RELEASE); }

private:
    void LockSlow() noexcept;
    int m_busy = 0;
};

// One free list of equal elements and the blocks it was carved from.
struct ZFreeList
{
    void* freeHead = nullptr;   // first free element; its first word links the next
    void* blockHead = nullptr;  // newest block; its first word links the older one
    std::uint32_t limit = 0;    // element size, written into every size word
    std::uint32_t perBlock = 0; // elements carved per block
};

class ZPool
{
public:
    static constexpr int kClasses = 4;
    static constexpr int kHeap = -1;

    // cacheSlot 0..2 gives the pool per-thread caches (the three process
    // pools); -1 keeps every operation on the shared lists.
    constexpr ZPool(std::uint32_t l0, std::uint32_t l1, std::uint32_t l2, std::uint32_t l3,
                    int cacheSlot = -1) noexcept
        : m_classes{{nullptr, nullptr, l0, 64}, {nullptr, nullptr, l1, 32},
                    {nullptr, nullptr, l2, 16}, {nullptr, nullptr, l3, 8}},
          m_cacheSlot(cacheSlot)
    {
    }
    ZPool(const ZPool&) = delete;
    ZPool& operator=(const ZPool&) = delete;
    // Gives every block back to the heap; only for pools that outlive all
    // their elements (the process pools are never destroyed).
    ~ZPool();

    // At least n bytes; ends the program with an out-of-memory report when
    // the heap is exhausted.
    void* Alloc(std::size_t n);
    // As Alloc, but null when the heap is exhausted.
    void* TryAlloc(std::size_t n) noexcept;
    // A null pointer is ignored. The pointer must come from this pool.
    void Free(void* p) noexcept;

    // Class index 0..3 of a request, or kHeap beyond the largest class.
    int Classify(std::size_t n) const noexcept
    {
        for (int k = 0; k < kClasses; ++k)
            if (n <= m_classes[k].limit)
                return k;
        return kHeap;
    }
    std::uint32_t ClassLimit(int k) const noexcept { return m_classes[k].limit; }
    std::uint32_t ClassPerBlock(int k) const noexcept { return m_classes[k].perBlock; }

    // Inspection for tests: the blocks of a class, newest first.
    int CountBlocks(int k) const noexcept;
    const void* NewestBlock(int k) const noexcept { return m_classes[k].blockHead; }
    static const void* OlderBlock(const void* block) noexcept { return *static_cast<void* const*>(block); }
    // Whether p lies in one of the class's blocks.
    bool OwnsElement(int k, const void* p) const noexcept;

    // Thread caches move elements in magazines: chains of kMagazine
    // elements. Full magazines wait in a per-class depot.
    static constexpr std::uint32_t kMagazine = 64;
    // A full magazine (from the depot, else carved from the free list);
    // null when the heap is exhausted.
    void* TakeMagazine(int k) noexcept;
    void GiveMagazine(int k, void* head) noexcept;
    // Returns a chain of any length to the free list.
    void GiveChain(int k, void* head) noexcept;

private:
    void* AllocPooled(int k) noexcept;

    ZSpinLock m_lock;
    ZFreeList m_classes[kClasses];
    void* m_depot[kClasses] = {};
    int m_cacheSlot;
};

// The process pools. The general pool serves 16/32/64/128 bytes; the string
// pools serve a 12-byte string header plus 16, 32, 64 or 128 characters and
// the terminator.
ZPool& ZGetGeneralPool() noexcept;
ZPool& ZGetWideStringPool() noexcept;
ZPool& ZGetNarrowStringPool() noexcept;

// The general pool as the client calls it.
struct ZMemoryPool
{
    static void* Alloc(std::size_t n) { return ZGetGeneralPool().Alloc(n); }
    static void Free(void* p) noexcept { ZGetGeneralPool().Free(p); }
};

// The size word in front of a piece from any pool.
inline std::uint32_t ZAllocSize(const void* p) noexcept
{
    // Through an integer: the word lies outside the object the compiler
    // sees behind p.
    return *reinterpret_cast<const std::uint32_t*>(reinterpret_cast<std::uintptr_t>(p) - 4);
}

// Heap allocations with the pools' size word, for callers that need one
// outside the pools (blocks, recyclers). Null on exhaustion.
void* ZHeapAlloc(std::size_t n) noexcept;
void ZHeapFree(void* p) noexcept;

// Ends the program with an out-of-memory report.
[[noreturn]] void ZFatalOutOfMemory(std::size_t n) noexcept;

// Carves one block for a free list and pushes its elements; false when the
// heap is exhausted. The caller holds the list's lock.
bool ZBuildBlock(ZFreeList& list) noexcept;
// Carves blocks blocks at once, next to each other in one mapping of
// their own backed by large pages where the system has them (a bulk of
// many thousand elements then costs a page fault per 2 MiB, not per 4
// KiB), and pushes them as that many ZBuildBlock calls would, the blocks
// in address order. For lists whose blocks are never given back (the
// mapping is not a heap allocation). False, and nothing carved, when no
// memory is left.
bool ZBuildBlocksTogether(ZFreeList& list, std::size_t blocks) noexcept;
// Element i of a block that ZBuildBlock carved for list.
void* ZBlockElement(const ZFreeList& list, void* block, std::uint32_t i) noexcept;
