#include "client/core/framework/zmemory.h"

#include "client/core/framework/zsanitizer.h"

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

// Per-thread caches of the three process pools: a thread allocates and
// frees small pieces without touching the shared lock until its cache runs
// dry or overflows. Elements move in batches of half a block.
struct CacheList
{
    void* head;
    std::uint32_t count;
};
struct ThreadCache
{
    CacheList lists[3][ZPool::kClasses];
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

std::uint32_t BatchOf(const ZPool& pool, int k)
{
    std::uint32_t b = pool.ClassPerBlock(k) / 2;
    return b < 4 ? 4 : b;
}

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
            CacheList& c = t_cache.lists[slot][k];
            if (!c.head)
                continue;
            void* tail = c.head;
            while (Link(tail))
                tail = Link(tail);
            g_slotPools[slot]->GiveBatch(k, c.head, tail, c.count);
            c.head = nullptr;
            c.count = 0;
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

bool ZBuildBlock(ZFreeList& list) noexcept
{
    const std::size_t stride = Stride(list.limit);
    char* block = static_cast<char*>(ZHeapAlloc(kHeader + list.perBlock * stride));
    if (!block)
        return false;
    Link(block) = list.blockHead;
    list.blockHead = block;
    // Elements chained in address order; the last one links what was free.
    char* first = block + kHeader + kHeader;
    for (std::uint32_t i = 0; i < list.perBlock; ++i)
    {
        char* e = first + i * stride;
        reinterpret_cast<std::uint32_t*>(e)[-1] = list.limit;
        Link(e) = i + 1 < list.perBlock ? e + stride : list.freeHead;
        PoisonFree(e, list.limit);
    }
    list.freeHead = first;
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

void* ZPool::TakeBatch(int k, std::uint32_t want, std::uint32_t* got) noexcept
{
    ZFreeList& c = m_classes[k];
    m_lock.Lock();
    if (!c.freeHead && !ZBuildBlock(c))
    {
        m_lock.Unlock();
        *got = 0;
        return nullptr;
    }
    void* head = c.freeHead;
    void* last = head;
    std::uint32_t n = 1;
    while (n < want && Link(last))
    {
        last = Link(last);
        ++n;
    }
    c.freeHead = Link(last);
    Link(last) = nullptr;
    m_lock.Unlock();
    *got = n;
    return head;
}

void ZPool::GiveBatch(int k, void* head, void* tail, std::uint32_t) noexcept
{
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
        CacheList& c = t_cache.lists[m_cacheSlot][k];
        if (!c.head)
        {
            if (!t_cache.registered)
                RegisterCache();
            std::uint32_t got = 0;
            c.head = TakeBatch(k, BatchOf(*this, k), &got);
            if (!c.head)
                return nullptr;
            c.count = got;
        }
        void* p = c.head;
        c.head = Link(p);
        --c.count;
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
        CacheList& cl = t_cache.lists[m_cacheSlot][k];
        Link(p) = cl.head;
        cl.head = p;
        if (++cl.count > 2 * BatchOf(*this, k))
        {
            // Hand the older half back so that other threads can use it.
            const std::uint32_t keep = BatchOf(*this, k);
            void* last = cl.head;
            for (std::uint32_t i = 1; i < keep; ++i)
                last = Link(last);
            void* rest = Link(last);
            Link(last) = nullptr;
            void* tail = rest;
            while (Link(tail))
                tail = Link(tail);
            GiveBatch(k, rest, tail, cl.count - keep);
            cl.count = keep;
        }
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
