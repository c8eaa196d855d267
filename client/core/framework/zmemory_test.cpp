#include "client/core/framework/zmemory.h"
#include "client/core/framework/zrecyclable.h"
#include "client/core/framework/zsanitizer.h"
#include "platform/base/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <thread>
#include <vector>

bool ZPoolOperatorNewActive();

namespace {

bool Aligned16(const void* p) { return (reinterpret_cast<std::uintptr_t>(p) & 15) == 0; }

ZPool MakeGeneral() { return ZPool(16, 32, 64, 128); }

TEST(ZPool, ClassifiesTheThreePoolsAsSpecified)
{
    struct Case
    {
        ZPool& pool;
        std::size_t size;
        int cls;
    };
    ZPool& g = ZGetGeneralPool();
    ZPool& w = ZGetWideStringPool();
    ZPool& n = ZGetNarrowStringPool();
    const Case cases[] = {
        {g, 0, 0},  {g, 16, 0},  {g, 17, 1},  {g, 32, 1},  {g, 33, 2},  {g, 64, 2},  {g, 65, 3},
        {g, 128, 3}, {g, 129, ZPool::kHeap},
        {w, 46, 0}, {w, 47, 1},  {w, 78, 1},  {w, 79, 2},  {w, 142, 2}, {w, 143, 3}, {w, 270, 3},
        {w, 271, ZPool::kHeap},
        {n, 29, 0}, {n, 30, 1},  {n, 45, 1},  {n, 46, 2},  {n, 77, 2},  {n, 78, 3},  {n, 141, 3},
        {n, 142, ZPool::kHeap},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pool.Classify(c.size), c.cls) << "size " << c.size;
}

TEST(ZPool, SizeWordHoldsClassLimitOrRequestedSize)
{
    ZPool pool = MakeGeneral();
    struct Case
    {
        std::size_t request;
        std::uint32_t word;
    } cases[] = {{0, 16}, {16, 16}, {17, 32}, {20, 32}, {128, 128}, {129, 129}, {200, 200}, {100000, 100000}};
    for (const auto& c : cases)
    {
        void* p = pool.Alloc(c.request);
        EXPECT_EQ(ZAllocSize(p), c.word) << c.request;
        EXPECT_TRUE(Aligned16(p)) << c.request;
        std::memset(p, 0xAB, c.request); // the whole request is usable
        pool.Free(p);
    }
}

TEST(ZPool, ZeroByteRequestIsAUsableClassZeroElement)
{
    ZPool pool = MakeGeneral();
    void* p = pool.Alloc(0);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(pool.OwnsElement(0, p));
    std::memset(p, 1, 16);
    pool.Free(p);
}

TEST(ZPool, LastFreedIsFirstReused)
{
    ZPool pool = MakeGeneral();
    void* a = pool.Alloc(24);
    void* b = pool.Alloc(24);
    pool.Free(a);
    pool.Free(b);
    EXPECT_EQ(pool.Alloc(30), b);
    EXPECT_EQ(pool.Alloc(30), a);
}

TEST(ZPool, SixtyFiveElementsMakeTwoBlocksNewestFirst)
{
    ZPool pool = MakeGeneral();
    std::vector<void*> got;
    for (int i = 0; i < 64; ++i)
        got.push_back(pool.Alloc(16));
    EXPECT_EQ(pool.CountBlocks(0), 1);
    const void* first = pool.NewestBlock(0);
    got.push_back(pool.Alloc(16));
    EXPECT_EQ(pool.CountBlocks(0), 2);
    EXPECT_NE(pool.NewestBlock(0), first);
    EXPECT_EQ(ZPool::OlderBlock(pool.NewestBlock(0)), first);
    EXPECT_EQ(ZPool::OlderBlock(first), nullptr);
    // Elements of a fresh block come out in address order.
    for (int i = 1; i < 64; ++i)
        EXPECT_LT(got[i - 1], got[i]);
    std::set<void*> distinct(got.begin(), got.end());
    EXPECT_EQ(distinct.size(), got.size());
    for (void* p : got)
        pool.Free(p);
    EXPECT_EQ(pool.CountBlocks(0), 2); // blocks stay until the pool goes
}

TEST(ZPool, ElementsPerBlockFollowTheClass)
{
    ZPool pool = MakeGeneral();
    const int perBlock[] = {64, 32, 16, 8};
    const std::size_t size[] = {10, 30, 60, 120};
    for (int k = 0; k < 4; ++k)
    {
        std::vector<void*> got;
        for (int i = 0; i < perBlock[k]; ++i)
            got.push_back(pool.Alloc(size[k]));
        EXPECT_EQ(pool.CountBlocks(k), 1) << k;
        got.push_back(pool.Alloc(size[k]));
        EXPECT_EQ(pool.CountBlocks(k), 2) << k;
        for (void* p : got)
            pool.Free(p);
    }
}

TEST(ZPool, HeapPiecesAreAlignedAndFreedThroughTheSizeWord)
{
    ZPool pool = MakeGeneral();
    void* p = pool.Alloc(5000);
    EXPECT_TRUE(Aligned16(p));
    EXPECT_EQ(pool.CountBlocks(0) + pool.CountBlocks(3), 0);
    pool.Free(p);
    pool.Free(nullptr);
}

TEST(ZPool, HoldsSixtyFourBitValuesAtTheirAlignment)
{
    ZPool pool = MakeGeneral();
    for (std::size_t n : {8u, 24u, 40u, 100u, 300u})
    {
        auto* d = static_cast<double*>(pool.Alloc(n));
        d[0] = 1.5;
        auto* q = static_cast<std::int64_t*>(static_cast<void*>(d));
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(q) % alignof(std::max_align_t), 0u);
        pool.Free(d);
    }
}

// The elements of one magazine, in chain order.
std::vector<void*> MagazineElements(void* head)
{
    std::vector<void*> out;
    for (void* e = head; e && out.size() <= 2 * ZPool::kMagazine; e = *static_cast<void**>(e))
        out.push_back(e);
    return out;
}

TEST(ZPool, MagazineFromAnEmptyPoolRunsThroughFreshBlocksOldestFirst)
{
    ZPool pool = MakeGeneral();
    const int perBlock[] = {64, 32, 16, 8};
    const std::uint32_t limit[] = {16, 32, 64, 128};
    for (int k = 0; k < 4; ++k)
    {
        void* head = pool.TakeMagazine(k);
        const std::vector<void*> got = MagazineElements(head);
        ASSERT_EQ(got.size(), ZPool::kMagazine) << k;
        const int blocks = static_cast<int>(ZPool::kMagazine) / perBlock[k];
        EXPECT_EQ(pool.CountBlocks(k), blocks) << k;
        // Newest block first in the pool's list; the magazine starts in the
        // oldest and goes through each block in address order, one element
        // stride (16-byte header and the rounded class) apart.
        std::vector<const void*> newestFirst;
        for (const void* b = pool.NewestBlock(k); b; b = ZPool::OlderBlock(b))
            newestFirst.push_back(b);
        ASSERT_EQ(static_cast<int>(newestFirst.size()), blocks);
        const std::ptrdiff_t stride = 16 + static_cast<std::ptrdiff_t>(limit[k]);
        for (int b = 0; b < blocks; ++b)
        {
            const char* block = static_cast<const char*>(newestFirst[static_cast<std::size_t>(blocks - 1 - b)]);
            for (int i = 0; i < perBlock[k]; ++i)
            {
                const char* e = static_cast<const char*>(got[static_cast<std::size_t>(b * perBlock[k] + i)]);
                EXPECT_EQ(e, block + 32 + i * stride) << k << " " << b << " " << i;
                EXPECT_EQ(ZAllocSize(e), limit[k]);
            }
        }
        // Nothing was left on the free list: the next piece needs a block.
        void* next = pool.Alloc(limit[k]);
        EXPECT_EQ(pool.CountBlocks(k), blocks + 1) << k;
        pool.Free(next);
        // A magazine given back is the next one taken, whole.
        pool.GiveMagazine(k, head);
        EXPECT_EQ(pool.TakeMagazine(k), head) << k;
        EXPECT_EQ(MagazineElements(head), got) << k;
        pool.GiveChain(k, head);
    }
}

TEST(ZPool, MagazineTakesTheFewFreeElementsThenAFreshBlock)
{
    ZPool pool = MakeGeneral();
    std::vector<void*> used;
    for (int i = 0; i < 64; ++i)
        used.push_back(pool.Alloc(16));
    ASSERT_EQ(pool.CountBlocks(0), 1);
    for (int i = 0; i < 10; ++i)
        pool.Free(used[static_cast<std::size_t>(i)]);
    const std::vector<void*> got = MagazineElements(pool.TakeMagazine(0));
    ASSERT_EQ(got.size(), ZPool::kMagazine);
    ASSERT_EQ(pool.CountBlocks(0), 2);
    // The ten freed ones first, last freed first; then the new block from
    // its start, in address order.
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], used[static_cast<std::size_t>(9 - i)]) << i;
    const char* block = static_cast<const char*>(pool.NewestBlock(0));
    for (int i = 10; i < 64; ++i)
        EXPECT_EQ(got[static_cast<std::size_t>(i)], block + 32 + (i - 10) * 32) << i;
    // The block's last ten stay free, in address order, before any block
    // more is made.
    for (int i = 54; i < 64; ++i)
        EXPECT_EQ(pool.Alloc(16), block + 32 + i * 32) << i;
    EXPECT_EQ(pool.CountBlocks(0), 2);
    pool.Alloc(16);
    EXPECT_EQ(pool.CountBlocks(0), 3);
}

TEST(ZPool, MagazinesTakenOnManyThreadsAtOnceShareNoElement)
{
    // Empty pools on every take: the threads carve blocks side by side and
    // link them in; an element in two magazines, or a block lost from the
    // pool's list, shows here.
    ZPool pool = MakeGeneral();
    constexpr int kThreads = 4, kTakes = 40;
    std::vector<std::vector<void*>> taken(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kTakes; ++i)
                for (int k = 0; k < 4; ++k)
                    for (void* e : MagazineElements(pool.TakeMagazine(k)))
                        taken[static_cast<std::size_t>(t)].push_back(e);
        });
    for (auto& th : threads)
        th.join();
    std::set<void*> all;
    std::size_t count = 0;
    for (const auto& mine : taken)
    {
        count += mine.size();
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(count, std::size_t(kThreads) * kTakes * 4 * ZPool::kMagazine);
    EXPECT_EQ(all.size(), count);
    const int perBlock[] = {64, 32, 16, 8};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(pool.CountBlocks(k), kThreads * kTakes * static_cast<int>(ZPool::kMagazine) / perBlock[k]) << k;
    for (void* e : all)
    {
        bool owned = false;
        for (int k = 0; k < 4 && !owned; ++k)
            owned = pool.OwnsElement(k, e);
        EXPECT_TRUE(owned);
    }
}

TEST(ZPool, ProcessPoolsServeManyThreadsWithoutLosingElements)
{
    // Each thread allocates, stamps and frees pieces of every class many
    // times; a piece handed to two owners would show a foreign stamp.
    ZPool& pool = ZGetGeneralPool();
    std::vector<std::thread> threads;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<unsigned char*> held;
            for (int round = 0; round < 2000; ++round)
            {
                for (std::size_t n : {8u, 20u, 50u, 100u, 500u})
                {
                    auto* p = static_cast<unsigned char*>(pool.Alloc(n));
                    std::memset(p, t + 1, n);
                    held.push_back(p);
                }
                if (held.size() > 200 || round % 7 == 0)
                {
                    for (unsigned char* p : held)
                    {
                        for (std::size_t i = 0; i < 8; ++i)
                            if (p[i] != t + 1)
                                ++failures[t];
                        pool.Free(p);
                    }
                    held.clear();
                }
            }
            for (unsigned char* p : held)
                pool.Free(p);
        });
    for (auto& th : threads)
        th.join();
    for (int f : failures)
        EXPECT_EQ(f, 0);
}

TEST(ZPool, AnEndedThreadHandsItsCachedElementsBack)
{
    // The narrow string pool's class 2 is used by nothing else here.
    ZPool& pool = ZGetNarrowStringPool();
    std::vector<void*> fromThread;
    std::thread([&] {
        for (int i = 0; i < 10; ++i)
            fromThread.push_back(pool.Alloc(60));
        for (void* p : fromThread)
            pool.Free(p);
    }).join();
    std::set<void*> mine;
    std::vector<void*> held;
    for (int i = 0; i < 3 * 64; ++i)
    {
        held.push_back(pool.Alloc(60));
        mine.insert(held.back());
    }
    for (void* p : fromThread)
        EXPECT_TRUE(mine.count(p)) << "an element stayed in the ended thread's cache";
    for (void* p : held)
        pool.Free(p);
}

TEST(ZPool, SameThreadReuseHoldsForTheProcessPool)
{
    void* a = ZMemoryPool::Alloc(40);
    ZMemoryPool::Free(a);
    EXPECT_EQ(ZMemoryPool::Alloc(50), a);
    ZMemoryPool::Free(a);
}

TEST(ZPool, ProgramWideNewComesFromTheGeneralPool)
{
    if (!ZPoolOperatorNewActive())
        GTEST_SKIP() << "sanitizer build keeps the runtime's operator new";
    auto* p = new std::int32_t[3];
    EXPECT_EQ(ZAllocSize(p), 16u);
    delete[] p;
    auto* big = new char[1000];
    EXPECT_EQ(ZAllocSize(big), 1000u);
    delete[] big;
}

struct Recycled : ZRecyclable<Recycled, 16>
{
    double payload[5];
};

TEST(ZRecyclable, CarvesBlocksOfSixteenAndReusesLastFreed)
{
    ZRecycler& r = Recycled::Recycler();
    const int blocksBefore = r.CountBlocks();
    std::vector<Recycled*> got;
    for (int i = 0; i < 16; ++i)
        got.push_back(new Recycled);
    EXPECT_LE(r.CountBlocks(), blocksBefore + 1);
    EXPECT_EQ(ZAllocSize(got[0]), sizeof(Recycled));
    Recycled* last = got.back();
    delete last;
    got.pop_back();
    Recycled* again = new Recycled;
    EXPECT_EQ(again, last);
    got.push_back(again);
    for (Recycled* p : got)
    {
        EXPECT_TRUE(Aligned16(p));
        delete p;
    }
}

struct Bulk : ZRecyclable<Bulk, 16>
{
    char payload[100];
};

TEST(ZRecyclable, BulkTakeWhileNothingIsInUseGoesBlockByBlock)
{
    ZRecycler& r = Bulk::Recycler();
    std::vector<void*> all(128);
    EXPECT_TRUE(r.TakeMany(all.data(), all.size())); // carves 8 blocks
    ASSERT_EQ(r.CountBlocks(), 8);
    const std::set<void*> carved(all.begin(), all.end());
    ASSERT_EQ(carved.size(), all.size());
    // Freed scattered: the free list runs all over the blocks.
    std::mt19937 rng(5);
    std::shuffle(all.begin(), all.end(), rng);
    for (void* p : all)
        r.GiveBack(p);

    // A small take walks the list: the last freed comes first.
    void* one = nullptr;
    EXPECT_FALSE(r.TakeMany(&one, 1));
    EXPECT_EQ(one, all.back());
    r.GiveBack(one);

    std::vector<void*> got(100);
    EXPECT_TRUE(r.TakeMany(got.data(), got.size()));
    EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), std::less<void*>()));
    std::set<void*> handed(got.begin(), got.end());
    EXPECT_EQ(handed.size(), got.size());
    for (void* p : got)
        EXPECT_EQ(carved.count(p), 1u);
    // The rest were linked again, each once; with elements in use a bulk
    // take walks the list and hands out none of them.
    std::vector<void*> rest(28);
    EXPECT_FALSE(r.TakeMany(rest.data(), rest.size()));
    for (void* p : rest) {
        EXPECT_EQ(carved.count(p), 1u);
        EXPECT_TRUE(handed.insert(p).second);
    }
    EXPECT_EQ(r.CountBlocks(), 8);
    // Nothing is left: the next take carves a block.
    void* more = nullptr;
    EXPECT_FALSE(r.TakeMany(&more, 1));
    EXPECT_EQ(carved.count(more), 0u);
    EXPECT_EQ(r.CountBlocks(), 9);
    r.GiveBack(more);
    for (void* p : handed)
        r.GiveBack(p);
    // All free again: a bulk take of more than the blocks hold carves the
    // missing ones and still comes in address order.
    std::vector<void*> big(200);
    EXPECT_TRUE(r.TakeMany(big.data(), big.size()));
    EXPECT_TRUE(std::is_sorted(big.begin(), big.end(), std::less<void*>()));
    EXPECT_EQ(std::set<void*>(big.begin(), big.end()).size(), big.size());
    EXPECT_EQ(r.CountBlocks(), 13);
    for (void* p : big)
        r.GiveBack(p);
}

#if defined(OB2_ASAN)
TEST(ZPoolDeathTest, FreedElementsArePoisonedUnderAddressSanitizer)
{
    EXPECT_DEATH(
        {
            auto* p = static_cast<volatile char*>(ZMemoryPool::Alloc(64));
            ZMemoryPool::Free(const_cast<char*>(p));
            p[40] = 1;
        },
        "use-after-poison");
}
#endif

} // namespace

struct BulkBig : ZRecyclable<BulkBig, 16>
{
    char payload[1000];
};

// A bulk take of a mebibyte of elements or more is carved in one piece: the
// blocks lie next to each other in one mapping that starts on a large page,
// laid out as heap blocks would be (sizes words included), and they serve
// the recycler as any other block.
TEST(ZRecyclable, ABulkTakeOfAMebibyteIsCarvedInOnePiece)
{
    ZRecycler& r = BulkBig::Recycler();
    const std::size_t n = ZRecycler::kTogetherFrom / sizeof(BulkBig) + 37;
    std::vector<void*> got(n);
    ASSERT_TRUE(r.TakeMany(got.data(), n));
    const int blocks = static_cast<int>((n + 15) / 16);
    EXPECT_EQ(r.CountBlocks(), blocks);
    ASSERT_TRUE(std::is_sorted(got.begin(), got.end(), std::less<void*>()));
    // The first element follows the block's heap header, its link word and
    // its own header.
    const std::uintptr_t first = reinterpret_cast<std::uintptr_t>(got.front());
    EXPECT_EQ((first - 48) % platform::kLargePage, 0u);
    const std::size_t stride = 16 + (sizeof(BulkBig) + 15) / 16 * 16;
    const std::size_t blockBytes = 16 + 16 + 16 * stride;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(got[i]);
        ASSERT_EQ(at - first, i / 16 * blockBytes + i % 16 * stride) << i;
        ASSERT_EQ(ZAllocSize(got[i]), sizeof(BulkBig)) << i;
        std::memset(got[i], 0x5a, sizeof(BulkBig));
    }
    // What the last block holds beyond n is free, then the rest: all of it
    // comes back before a new block is carved.
    std::vector<void*> more(static_cast<std::size_t>(blocks) * 16 - n);
    EXPECT_FALSE(r.TakeMany(more.data(), more.size()));
    for (void* p : more)
        EXPECT_EQ(std::count(got.begin(), got.end(), p), 0);
    for (void* p : got)
        r.GiveBack(p);
    for (void* p : more)
        r.GiveBack(p);
    std::vector<void*> again(n);
    EXPECT_TRUE(r.TakeMany(again.data(), n));
    EXPECT_EQ(again, got);
    EXPECT_EQ(r.CountBlocks(), blocks);
    for (void* p : again)
        r.GiveBack(p);
}
