#include "client/core/framework/zmemory.h"

#include "client/core/framework/zsanitizer.h"
#include "platform/base/memory.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

constexpr std::size_t kHeader = 16; // size word sits in the last 4 bytes

constexpr std::size_t Round16(std::size_t n) { return (n + 15) & ~std::size_t(15); }
constexpr std::size_t Stride(std::uint32_t limit) { return kHeader + Round16(limit); }

inline void*& Link(void* element) { return *static_cast<void**>(element); }

inline void PoisonFree(void* p, std::uint32_t limit) { OB2_POISON_ELEMENT(p, limit); }
inline void UnpoisonTaken(void* p, std::uint32_t limit) { OB2_UNPOISON_ELEMENT(p, limit); }

// Per-thread caches of the three process pools: each class keeps two
// magazines (chains of up to kMagazine elements), so a thread allocates and
// frees small pieces without the shared lock until both run dry or fill
// up; then one whole magazine moves to or from the pool's depot.
struct Magazine
{
    void* head;
    std::uint32_t count;
};
struct CacheClass
{
    Magazine loaded;   // serves allocations and takes frees
    Magazine previous; // always empty or full
};
struct ThreadCache
{
    CacheClass classes[3][ZPool::kClasses];
    bool registered;
    bool dead; // the thread is exiting: everything goes to the shared lists
};
thread_local constinit ThreadCache t_cache{};

struct CacheFlusher
{
    volatile bool touched = false;
    ~CacheFlusher();
};
thread_local CacheFlusher t_flusher;

// The process pools are built at compile time, so they exist before any
// static constructor allocates, and are never destroyed: objects freed
// during the teardown of other globals still find their pool.
union PoolHolder
{
    ZPool pool;
    constexpr PoolHolder(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, int slot)
        : pool(a, b, c, d, slot)
    {
    }
    ~PoolHolder() {}
};
constinit PoolHolder g_general(16, 32, 64, 128, 0);
constinit PoolHolder g_narrow(29, 45, 77, 141, 1);
constinit PoolHolder g_wide(46, 78, 142, 270, 2);
ZPool* const g_slotPools[3] = {&g_general.pool, &g_narrow.pool, &g_wide.pool};

CacheFlusher::~CacheFlusher()
{
    for (int slot = 0; slot < 3; ++slot)
        for (int k = 0; k < ZPool::kClasses; ++k)
        {
            CacheClass& c = t_cache.classes[slot][k];
            // Full magazines keep their elements together for the next
            // thread; a partial one goes back element by element.
            for (Magazine* m : {&c.loaded, &c.previous})
            {
                if (m->count == ZPool::kMagazine)
                    g_slotPools[slot]->GiveMagazine(k, m->head);
                else if (m->head)
                    g_slotPools[slot]->GiveChain(k, m->head);
                *m = Magazine{nullptr, 0};
            }
        }
    t_cache.dead = true;
}

inline void RegisterCache()
{
    t_cache.registered = true;
    t_flusher.touched = true; // makes the thread run the flusher at exit
}

} // namespace

void ZSpinLock::LockSlow() noexcept
{
    for (int spins = 0;; ++spins)
    {
        if (!__atomic_load_n(&m_busy, __ATOMIC_RELAXED) && !__atomic_exchange_n(&m_busy, 1, __ATOMIC_ACQUIRE))
            return;
        if (spins < 4000)
            __builtin_ia32_pause();
        else
            std::this_thread::yield();
    }
}

[[noreturn]] void ZFatalOutOfMemory(std::size_t n) noexcept
{
    std::fprintf(stderr, "OB2: out of memory (request of %zu bytes)\n", n);
    std::fflush(stderr);
    std::abort();
}

void* ZHeapAlloc(std::size_t n) noexcept
{
    if (n > SIZE_MAX - kHeader)
        return nullptr;
    char* base = static_cast<char*>(std::malloc(n + kHeader));
    if (!base)
        return nullptr;
    // Sizes beyond 32 bits saturate: the word then still classifies as heap.
    *reinterpret_cast<std::uint32_t*>(base + kHeader - 4) =
        n > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(n);
    return base + kHeader;
}

void ZHeapFree(void* p) noexcept
{
    if (p)
        std::free(static_cast<char*>(p) - kHeader);
}

void* ZBlockElement(const ZFreeList& list, void* block, std::uint32_t i) noexcept
{
    return static_cast<char*>(block) + kHeader + kHeader + i * Stride(list.limit);
}

// Pushes the block at block (its size word written as ZHeapAlloc writes
// it) and its elements.
static void FormatBlock(ZFreeList& list, char* block) noexcept
{
    const std::size_t stride = Stride(list.limit);
    Link(block) = list.blockHead;
    list.blockHead = block;
    // Elements chained in address order; the last one links what was free.
    for (std::uint32_t i = 0; i < list.perBlock; ++i)
    {
        char* e = static_cast<char*>(ZBlockElement(list, block, i));
        reinterpret_cast<std::uint32_t*>(e)[-1] = list.limit;
        Link(e) = i + 1 < list.perBlock ? e + stride : list.freeHead;
        PoisonFree(e, list.limit);
    }
    list.freeHead = ZBlockElement(list, block, 0);
}

bool ZBuildBlock(ZFreeList& list) noexcept
{
    char* block = static_cast<char*>(ZHeapAlloc(kHeader + list.perBlock * Stride(list.limit)));
    if (!block)
        return false;
    FormatBlock(list, block);
    return true;
}

bool ZBuildBlocksTogether(ZFreeList& list, std::size_t blocks) noexcept
{
    // Laid out as ZHeapAlloc would hand them out one after another: the
    // heap header, then the block.
    const std::size_t bytes = kHeader + kHeader + list.perBlock * Stride(list.limit);
    if (blocks == 0 || blocks > SIZE_MAX / bytes)
        return false;
    std::size_t mapped = 0;
    char* region = static_cast<char*>(platform::MapLargeBlock(blocks * bytes, &mapped));
    if (!region)
        return false;
    OB2_LEAK_ROOT(region, mapped);
    for (std::size_t b = 0; b < blocks; ++b)
    {
        char* block = region + b * bytes + kHeader;
        *reinterpret_cast<std::uint32_t*>(block - 4) = static_cast<std::uint32_t>(bytes - kHeader);
        FormatBlock(list, block);
    }
    return true;
}

ZPool::~ZPool()
{
    for (ZFreeList& c : m_classes)
    {
        void* b = c.blockHead;
        while (b)
        {
            void* older = Link(b);
            OB2_UNPOISON(b, kHeader + c.perBlock * Stride(c.limit));
            ZHeapFree(b);
            b = older;
        }
        c.blockHead = c.freeHead = nullptr;
    }
}

void* ZPool::AllocPooled(int k) noexcept
{
    ZFreeList& c = m_classes[k];
    m_lock.Lock();
    if (!c.freeHead && !ZBuildBlock(c))
    {
        m_lock.Unlock();
        return nullptr;
    }
    void* p = c.freeHead;
    c.freeHead = Link(p);
    m_lock.Unlock();
    UnpoisonTaken(p, c.limit);
    return p;
}

// Carving touches a fresh block's pages for the first time (a page fault
// each, and a heap call per block): done under the lock, every thread of
// the pool that needs an element waits for it, which is what a process
// filling many small pieces on several threads at once (the static data
// load) did most of its waiting on. The blocks are carved unlocked and
// only linked in under the lock; without other threads the pool ends as
// it would have with the carving inside (the magazine runs on through the
// blocks oldest first, each in address order; what the last block has
// beyond the magazine stays free; the blocks' list newest first).
//
// Completes a magazine of which taken elements came from the free list
// (head .. last; none when taken is 0), with the lock released.
static void* CompleteMagazine(ZFreeList& c, ZSpinLock& lock, void* head, void* last, std::uint32_t taken) noexcept
{
    constexpr std::uint32_t kMagazine = ZPool::kMagazine;
    ZFreeList fresh{nullptr, nullptr, c.limit, c.perBlock};
    void* oldest = nullptr; // the first block carved
    std::uint32_t have = taken;
    while (have < kMagazine)
    {
        fresh.freeHead = nullptr;
        if (!ZBuildBlock(fresh))
            break;
        if (!oldest)
            oldest = fresh.blockHead;
        if (last)
            Link(last) = fresh.freeHead;
        else
            head = fresh.freeHead;
        last = ZBlockElement(fresh, fresh.blockHead, fresh.perBlock - 1);
        have += fresh.perBlock;
    }
    void* rest = nullptr;
    if (have > kMagazine)
    {
        void* cut = head;
        for (std::uint32_t n = 1; n < kMagazine; ++n)
            cut = Link(cut);
        rest = Link(cut);
        Link(cut) = nullptr;
    }
    else if (last)
        Link(last) = nullptr;
    lock.Lock();
    if (oldest)
    {
        Link(oldest) = c.blockHead;
        c.blockHead = fresh.blockHead;
    }
    if (rest)
    {
        Link(last) = c.freeHead;
        c.freeHead = rest;
    }
    if (have < kMagazine)
    {
        // The heap ran out: what was taken and carved stays free.
        if (last)
        {
            Link(last) = c.freeHead;
            c.freeHead = head;
        }
        lock.Unlock();
        return nullptr;
    }
    lock.Unlock();
    return head;
}

// The second word of a magazine's first element links the next magazine
// of the depot.
static void*& DepotLink(void* head) { return static_cast<void**>(head)[1]; }

void* ZPool::TakeMagazine(int k) noexcept
{
    ZFreeList& c = m_classes[k];
    m_lock.Lock();
    if (void* head = m_depot[k])
    {
        OB2_UNPOISON(static_cast<char*>(head) + sizeof(void*), sizeof(void*));
        m_depot[k] = DepotLink(head);
        m_lock.Unlock();
        PoisonFree(head, c.limit);
        return head;
    }
    void* head = nullptr;
    void* last = nullptr;
    std::uint32_t taken = 0;
    for (; taken < kMagazine && c.freeHead; ++taken)
    {
        void* e = c.freeHead;
        c.freeHead = Link(e);
        if (last)
            Link(last) = e;
        else
            head = e;
        last = e;
    }
    if (taken == kMagazine)
    {
        Link(last) = nullptr;
        m_lock.Unlock();
        return head;
    }
    m_lock.Unlock();
    return CompleteMagazine(c, m_lock, head, last, taken);
}

void ZPool::GiveMagazine(int k, void* head) noexcept
{
    m_lock.Lock();
    OB2_UNPOISON(static_cast<char*>(head) + sizeof(void*), sizeof(void*));
    DepotLink(head) = m_depot[k];
    m_depot[k] = head;
    m_lock.Unlock();
}

void ZPool::GiveChain(int k, void* head) noexcept
{
    void* tail = head;
    while (Link(tail))
        tail = Link(tail);
    ZFreeList& c = m_classes[k];
    m_lock.Lock();
    Link(tail) = c.freeHead;
    c.freeHead = head;
    m_lock.Unlock();
}

void* ZPool::TryAlloc(std::size_t n) noexcept
{
    const int k = Classify(n);
    if (k == kHeap)
        return ZHeapAlloc(n);
    if (m_cacheSlot >= 0 && !t_cache.dead)
    {
        CacheClass& c = t_cache.classes[m_cacheSlot][k];
        if (c.loaded.count == 0)
        {
            if (c.previous.count)
            {
                const Magazine t = c.loaded;
                c.loaded = c.previous;
                c.previous = t;
            }
            else
            {
                if (!t_cache.registered)
                    RegisterCache();
                void* head = TakeMagazine(k);
                if (!head)
                    return nullptr;
                c.loaded = Magazine{head, kMagazine};
            }
        }
        void* p = c.loaded.head;
        c.loaded.head = Link(p);
        --c.loaded.count;
        // The next element's link is read by the next allocation: frees in
        // any order leave the list scattered, and fetching it now overlaps
        // that miss with the caller's work.
        __builtin_prefetch(c.loaded.head);
        UnpoisonTaken(p, m_classes[k].limit);
        return p;
    }
    return AllocPooled(k);
}

void* ZPool::Alloc(std::size_t n)
{
    void* p = TryAlloc(n);
    if (!p)
        ZFatalOutOfMemory(n);
    return p;
}

void ZPool::Free(void* p) noexcept
{
    if (!p)
        return;
    const std::uint32_t w = ZAllocSize(p);
    const int k = Classify(w);
    if (k == kHeap)
    {
        ZHeapFree(p);
        return;
    }
    ZFreeList& c = m_classes[k];
    if (w != c.limit)
    {
        // Not an element of this pool: handing it on would corrupt a list.
        std::fprintf(stderr, "OB2: pool free of a foreign pointer (size word %u)\n", w);
        std::abort();
    }
    PoisonFree(p, c.limit);
    if (m_cacheSlot >= 0 && !t_cache.dead)
    {
        if (!t_cache.registered)
            RegisterCache();
        CacheClass& cc = t_cache.classes[m_cacheSlot][k];
        if (cc.loaded.count == kMagazine)
        {
            if (cc.previous.count == 0)
            {
                cc.previous = cc.loaded;
                cc.loaded = Magazine{nullptr, 0};
            }
            else
            {
                GiveMagazine(k, cc.previous.head);
                cc.previous = cc.loaded;
                cc.loaded = Magazine{nullptr, 0};
            }
        }
        Link(p) = cc.loaded.head;
        cc.loaded.head = p;
        ++cc.loaded.count;
        return;
    }
    m_lock.Lock();
    Link(p) = c.freeHead;
    c.freeHead = p;
    m_lock.Unlock();
}

int ZPool::CountBlocks(int k) const noexcept
{
    int n = 0;
    for (const void* b = m_classes[k].blockHead; b; b = OlderBlock(b))
        ++n;
    return n;
}

bool ZPool::OwnsElement(int k, const void* p) const noexcept
{
    const ZFreeList& c = m_classes[k];
    const char* q = static_cast<const char*>(p);
    for (const void* b = c.blockHead; b; b = OlderBlock(b))
    {
        const char* first = static_cast<const char*>(b) + 2 * kHeader;
        const char* end = first + c.perBlock * Stride(c.limit);
        if (q >= first && q < end)
            return (q - first) % Stride(c.limit) == 0;
    }
    return false;
}

ZPool& ZGetGeneralPool() noexcept { return g_general.pool; }
ZPool& ZGetNarrowStringPool() noexcept { return g_narrow.pool; }
ZPool& ZGetWideStringPool() noexcept { return g_wide.pool; }
