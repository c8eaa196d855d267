#include "client/core/framework/zarray.h"
#include "client/core/framework/zlist.h"
#include "client/core/framework/zmap.h"
#include "client/core/framework/zref.h"
#include "client/core/framework/zxstring.h"

#include <gtest/gtest.h>
#include <string>
#include <set>

#include <cstdint>
#include <map>
#include <random>
#include <vector>

namespace {

using W = ZXString<char16_t>;

// --- ZMap ------------------------------------------------------------------

TEST(ZMap, StartsWith31BucketsAndThreshold24)
{
    ZMap<std::int32_t, int> m;
    EXPECT_EQ(m.GetBucketCount(), 31u);
    EXPECT_EQ(m.GetThreshold(), 24u);
    EXPECT_FALSE(m.HasTable());
    EXPECT_EQ(m.Lookup(1), nullptr); // plain look-up builds nothing
    EXPECT_FALSE(m.HasTable());
    m.SetAt(1, 10);
    EXPECT_TRUE(m.HasTable());
    EXPECT_EQ(m.GetBucketCount(), 31u);
}

TEST(ZMap, GrowsAtTheCallThatFindsTheCountAboveTheThreshold)
{
    ZMap<std::int32_t, int> m;
    for (int k = 0; k < 25; ++k)
        m[k] = k;
    EXPECT_EQ(m.GetCount(), 25u);
    EXPECT_EQ(m.GetBucketCount(), 31u); // 25 > 24 only noticed by the next call
    m.GetOrAdd(3);                      // an existing key still grows the table
    EXPECT_EQ(m.GetBucketCount(), 63u);
    EXPECT_EQ(m.GetThreshold(), 49u);
    // Growth sequence and thresholds with the default load factor.
    const std::uint32_t buckets[] = {127, 255, 511, 1023};
    const std::uint32_t thresholds[] = {99, 199, 399, 799};
    int key = 100;
    for (int i = 0; i < 4; ++i)
    {
        while (m.GetBucketCount() == (buckets[i] - 1) / 2)
            m.SetAt(key++, 0);
        EXPECT_EQ(m.GetBucketCount(), buckets[i]);
        EXPECT_EQ(m.GetThreshold(), thresholds[i]);
    }
    for (int k = 0; k < 25; ++k)
        EXPECT_EQ(*m.Lookup(k), k);
}

TEST(ZMap, BucketsOfSignedAndUnsignedKeys)
{
    ZMap<std::int32_t, int> s;
    EXPECT_EQ(s.BucketOf(1), 1u);
    EXPECT_EQ(s.BucketOf(32), 1u);
    EXPECT_EQ(s.BucketOf(-1), 4294967295u % 31);
    EXPECT_EQ(s.BucketOf(-1), 3u);
    ZMap<std::int16_t, int> s16;
    EXPECT_EQ(s16.HashKey(-2), ((static_cast<std::uint32_t>(-2) << 5) | 31));
    ZMap<std::uint32_t, int> u;
    EXPECT_EQ(u.HashKey(0xFFFFFFFFu), 0xFFFFFFE0u);
    EXPECT_EQ(u.BucketOf(0xFFFFFFFFu), 0xFFFFFFE0u % 31);
    ZMap<std::uint8_t, int> u8;
    EXPECT_EQ(u8.HashKey(200), 200u << 5);
    // The hash is the low 32 bits of the key widened and rotated left by 5.
    std::mt19937 rng(7);
    for (int i = 0; i < 1000; ++i)
    {
        std::int32_t k = static_cast<std::int32_t>(rng());
        std::uint64_t wide = static_cast<std::uint64_t>(static_cast<std::int64_t>(k));
        EXPECT_EQ(s.HashKey(k), static_cast<std::uint32_t>((wide << 5) | (wide >> 59)));
        EXPECT_EQ(s.HashKey(k), (static_cast<std::uint32_t>(k) << 5) | (k < 0 ? 31u : 0u));
    }
}

TEST(ZMap, StringKeysUseTheStringHashAndEquality)
{
    ZMap<W, int, const W&> m;
    m.SetAt(W(u"a"), 1);
    m.SetAt(W(u"ab"), 2);
    EXPECT_EQ(m.BucketOf(W(u"a")), 98u % 31);
    EXPECT_EQ(m.BucketOf(W(u"ab")), 3235u % 31);
    EXPECT_EQ(*m.Lookup(W(u"ab")), 2);
    EXPECT_EQ(m.Lookup(W(u"b")), nullptr);
    W key(u"a");
    EXPECT_EQ(*m.Lookup(key), 1);
}

TEST(ZMap, NeverGrowsWithLoadFactorMinusOne)
{
    ZMap<int, int> m;
    m.SetLoadFactor(-1);
    for (int k = 0; k < 500; ++k)
        m.SetAt(k, k);
    EXPECT_EQ(m.GetBucketCount(), 31u);
    EXPECT_EQ(m.GetCount(), 500u);
    EXPECT_EQ(*m.Lookup(499), 499);
}

TEST(ZMap, RemoveAllKeepsTheLastBucketCount)
{
    ZMap<int, int> m;
    for (int k = 0; k < 30; ++k)
        m.SetAt(k, k);
    EXPECT_EQ(m.GetBucketCount(), 63u);
    m.RemoveAll();
    EXPECT_FALSE(m.HasTable());
    EXPECT_EQ(m.GetCount(), 0u);
    m.SetAt(5, 5);
    EXPECT_EQ(m.GetBucketCount(), 63u);
}

TEST(ZMap, IteratesBucketsInOrderNewestFirstWithinABucket)
{
    ZMap<int, int> m;
    // 1, 32 and 63 all fall in bucket 1 (k << 5 mod 31 = k mod 31).
    m.SetAt(32, 0);
    m.SetAt(2, 0);
    m.SetAt(1, 0);
    m.SetAt(63, 0);
    m.SetAt(0, 0);
    std::vector<int> order;
    for (auto pos = m.GetStartPosition(); pos;)
    {
        int k, v;
        m.GetNext(pos, k, v);
        order.push_back(k);
    }
    EXPECT_EQ(order, (std::vector<int>{0, 63, 1, 32, 2}));
    std::vector<int> ranged;
    for (auto& pair : m)
        ranged.push_back(pair.key);
    EXPECT_EQ(ranged, order);
}

TEST(ZMap, RebuildReversesEachBucketsChain)
{
    ZMap<int, int> m;
    m.SetAt(1, 0);
    m.SetAt(32, 0);
    m.SetAt(63, 0); // bucket 1: 63, 32, 1
    m.ResizeTable(2); // hashes 32, 1024, 2016: all in bucket 0
    std::vector<int> order;
    for (auto& p : m)
        order.push_back(p.key);
    EXPECT_EQ(order, (std::vector<int>{1, 32, 63}));
}

// Pairs made apart and adopted as the replay of their adds says give the
// map the adds give: size, threshold, iteration order and look-ups.
TEST(ZMap, AdoptedPairsGiveTheMapOfTheAdds)
{
    std::mt19937 rng(7);
    for (std::uint32_t n : {0u, 1u, 24u, 25u, 26u, 1000u, 5000u})
        for (bool grownBefore : {false, true})
            for (bool lookupAfter : {false, true}) {
                std::vector<std::int32_t> keys;
                std::set<std::int32_t> seen;
                while (keys.size() < n) {
                    const std::int32_t k = static_cast<std::int32_t>(rng() % 20000) - 5000;
                    if (seen.insert(k).second)
                        keys.push_back(k);
                }
                using Map = ZMap<std::int32_t, std::string>;
                Map added, adopted;
                if (grownBefore) // RemoveAll keeps the grown bucket count
                    for (Map* m : {&added, &adopted}) {
                        for (int k = 0; k < 100; ++k)
                            m->SetAt(k, "x");
                        m->RemoveAll();
                    }
                for (std::int32_t k : keys)
                    added.GetOrAdd(k) = std::to_string(k);
                if (lookupAfter && n > 0)
                    added.GetOrAdd(keys.front());
                std::vector<std::uint32_t> hashes;
                for (std::int32_t k : keys)
                    hashes.push_back(Map::HashKey(k));
                const ZMapLayout layout = ZMapReplayAdds(hashes.data(), n, adopted.GetBucketCount(), lookupAfter);
                std::vector<Map::_PAIR*> pairs(n);
                Map::_PAIR::TakeMany(reinterpret_cast<void**>(pairs.data()), n);
                for (std::uint32_t i = 0; i < n; ++i)
                    pairs[i] = ::new (static_cast<void*>(pairs[i])) Map::_PAIR(keys[i], std::to_string(keys[i]));
                for (std::uint32_t i = 0; i < n; ++i)
                    pairs[i]->next = layout.next[i] >= 0 ? pairs[static_cast<std::size_t>(layout.next[i])] : nullptr;
                adopted.AdoptLinked(layout, pairs.data(), n);
                SCOPED_TRACE(testing::Message() << n << " keys, grown " << grownBefore << ", look-up " << lookupAfter);
                EXPECT_EQ(adopted.GetCount(), added.GetCount());
                EXPECT_EQ(adopted.GetBucketCount(), added.GetBucketCount());
                EXPECT_EQ(adopted.GetThreshold(), added.GetThreshold());
                EXPECT_EQ(adopted.HasTable(), added.HasTable());
                std::vector<std::pair<std::int32_t, std::string>> a, b;
                for (auto& p : added)
                    a.emplace_back(p.key, p.value);
                for (auto& p : adopted)
                    b.emplace_back(p.key, p.value);
                EXPECT_EQ(a, b);
                for (std::int32_t k : keys)
                    ASSERT_TRUE(adopted.Lookup(k));
                // The adopted map goes on as a map: adds and removals.
                adopted.SetAt(99999, "y");
                added.SetAt(99999, "y");
                if (n > 0) {
                    adopted.RemoveKey(keys.back());
                    added.RemoveKey(keys.back());
                }
                a.clear();
                b.clear();
                for (auto& p : added)
                    a.emplace_back(p.key, p.value);
                for (auto& p : adopted)
                    b.emplace_back(p.key, p.value);
                EXPECT_EQ(a, b);
            }
}

TEST(ZMap, AgreesWithStdMapUnderRandomOperations)
{
    ZMap<std::int32_t, int> m;
    std::map<std::int32_t, int> ref;
    std::mt19937 rng(1);
    for (int i = 0; i < 20000; ++i)
    {
        std::int32_t k = static_cast<std::int32_t>(rng() % 3000) - 1500;
        switch (rng() % 4)
        {
        case 0:
        case 1:
            m.SetAt(k, i);
            ref[k] = i;
            break;
        case 2:
            EXPECT_EQ(m.RemoveKey(k), ref.erase(k) == 1);
            break;
        case 3:
        {
            int* v = m.Lookup(k);
            auto it = ref.find(k);
            ASSERT_EQ(v != nullptr, it != ref.end());
            if (v)
            {
                EXPECT_EQ(*v, it->second);
            }
        }
        }
    }
    EXPECT_EQ(m.GetCount(), ref.size());
    std::size_t seen = 0;
    for (auto& p : m)
    {
        EXPECT_EQ(ref.at(p.key), p.value);
        ++seen;
    }
    EXPECT_EQ(seen, ref.size());
}

TEST(ZMap, ValuesStartEmptyAndOwnTheirContents)
{
    ZMap<int, W> strings;
    EXPECT_TRUE(strings[7].IsEmpty());
    strings[7] = W(u"seven");
    EXPECT_EQ(*strings.FindKeyOfValue(W(u"seven")), 7);
    EXPECT_EQ(strings.FindKeyOfValue(W(u"eight")), nullptr);
    EXPECT_EQ(strings.GetValue(8).GetData(), nullptr);
    int out = 5;
    ZMap<int, int> ints;
    EXPECT_FALSE(ints.Lookup(1, out));
    EXPECT_EQ(out, 5);
    ZMap<int, W> copy(strings);
    EXPECT_TRUE(*copy.Lookup(7) == W(u"seven"));
}

// --- ZList -------------------------------------------------------------------

TEST(ZList, AddFindWalkAndRemove)
{
    ZList<int> l;
    EXPECT_EQ(l.Find(3), nullptr);
    int* a = l.AddTail(1);
    int* b = l.AddTail(2);
    int* c = l.AddTail(3);
    EXPECT_EQ(l.GetCount(), 3);
    EXPECT_EQ(l.Find(2), b);
    EXPECT_EQ(l.Find(9), nullptr);
    std::vector<int> seen;
    for (int* pos = l.GetHeadPosition(); pos;)
        seen.push_back(*l.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3}));
    seen.clear();
    for (int* pos = l.GetTailPosition(); pos;)
        seen.push_back(*l.GetPrev(pos));
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1}));
    l.RemoveAt(b);
    EXPECT_EQ(l.GetHeadPosition(), a);
    int* pos = a;
    l.GetNext(pos);
    EXPECT_EQ(pos, c);
    l.RemoveAt(a);
    l.RemoveAt(c);
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
}

struct Record
{
    int id = 0;
    W name;
    bool operator==(int key) const { return id == key; }
};

TEST(ZList, RecordsFindByTheirKeyFieldAndStringsByText)
{
    ZList<Record> l;
    Record* r = l.AppendNew();
    EXPECT_EQ(r->id, 0);
    EXPECT_TRUE(r->name.IsEmpty());
    r->id = 7;
    r->name = W(u"seven");
    l.AddTailCopy(Record{8, W(u"eight")});
    EXPECT_EQ(l.Find(8)->name == W(u"eight"), true);
    ZList<W> names;
    names.AddTail(W(u"x"));
    names.AddTail(W(u"y"));
    EXPECT_NE(names.Find(W(u"y")), nullptr);
    ZList<Record> copy;
    copy.AddTail(Record{1, W()});
    copy.Assign(l);
    EXPECT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetHeadPosition()->id, 7);
}

TEST(ZList, ReleasesHandlesItHolds)
{
    struct Obj : ZRefCounted
    {
        explicit Obj(int* d) : d(d) {}
        ~Obj() override { ++*d; }
        int* d;
    };
    int deaths = 0;
    {
        ZList<ZRef<Obj>> l;
        l.AddTail(ZRef<Obj>(new Obj(&deaths)));
        l.AddTail(ZRef<Obj>(new Obj(&deaths)));
        l.RemoveAt(l.GetHeadPosition());
        EXPECT_EQ(deaths, 1);
    }
    EXPECT_EQ(deaths, 2);
}

TEST(ZList, LinksAtTheEndsAndAroundARemovedNode)
{
    ZList<int> l;
    int* only = l.AddTail(5);
    l.RemoveAt(only);
    EXPECT_EQ(l.GetCount(), 0);
    EXPECT_EQ(l.GetHeadPosition(), nullptr);
    EXPECT_EQ(l.GetTailPosition(), nullptr);
    int* h = l.AddHead(6);
    EXPECT_EQ(l.GetHeadPosition(), h);
    EXPECT_EQ(l.GetTailPosition(), h);
    int* front = l.InsertBefore(h, 4); // before the head: a new head
    int* back = l.InsertAfter(h, 8);   // after the tail: a new tail
    int* mid = l.InsertAfter(front, 5);
    EXPECT_EQ(l.GetHeadPosition(), front);
    EXPECT_EQ(l.GetTailPosition(), back);
    std::vector<int> seen;
    for (int* pos = l.GetHeadPosition(); pos;)
        seen.push_back(*l.GetNext(pos));
    EXPECT_EQ(seen, (std::vector<int>{4, 5, 6, 8}));
    l.RemoveAt(front);
    int* p = l.GetHeadPosition();
    EXPECT_EQ(p, mid);
    l.GetPrev(p);
    EXPECT_EQ(p, nullptr); // the new head has no previous link
    l.RemoveAt(back);
    p = l.GetTailPosition();
    EXPECT_EQ(p, h);
    l.GetNext(p);
    EXPECT_EQ(p, nullptr); // the new tail has no next link
    EXPECT_EQ(l.GetCount(), 2);
}

TEST(ZList, NodesComeInBlocksOfSixteenAndAreReused)
{
    // An element type no other test lists, so the recycler starts empty.
    struct Only17
    {
        int v;
    };
    ASSERT_EQ(ZList<Only17>::CountNodeBlocks(), 0);
    ZList<Only17> l;
    for (int i = 0; i < 16; ++i)
        l.AddTail(Only17{i});
    EXPECT_EQ(ZList<Only17>::CountNodeBlocks(), 1);
    l.AddTail(Only17{16});
    EXPECT_EQ(ZList<Only17>::CountNodeBlocks(), 2);
    l.RemoveAll();
    for (int i = 0; i < 17; ++i)
        l.AddTail(Only17{i});
    EXPECT_EQ(ZList<Only17>::CountNodeBlocks(), 2);
}

TEST(ZList, FindsAReferenceByTheObjectAndFreesNoPointee)
{
    struct Obj : ZRefCounted
    {
    };
    ZRef<Obj> a(new Obj), b(new Obj);
    ZList<ZRef<Obj>> refs;
    refs.AddTail(a);
    ZRef<Obj>* pb = refs.AddTail(b);
    EXPECT_EQ(refs.FindByPointer(b.get()), pb);
    Obj other;
    EXPECT_EQ(refs.FindByPointer(&other), nullptr);
    int alive = 7;
    {
        ZList<int*> ptrs;
        ptrs.AddTail(&alive);
    }
    EXPECT_EQ(alive, 7);
}

// --- ZArray ------------------------------------------------------------------

TEST(ZArray, GrowsExactlyWithinThePoolClasses)
{
    ZArray<std::int32_t> a;
    for (int i = 0; i < 3; ++i)
        *a.InsertAt(-1) = i;
    EXPECT_EQ(a.GetCapacity(), 3); // 4 + 3 * 4 = 16 bytes
    const std::int32_t* before = a.GetData();
    *a.InsertAt(-1) = 3; // 20 bytes: a 32-byte element, capacity 7
    EXPECT_NE(a.GetData(), before);
    EXPECT_EQ(a.GetCapacity(), 7);
    const std::int32_t* moved = a.GetData();
    for (int i = 4; i < 7; ++i)
        *a.InsertAt(-1) = i;
    EXPECT_EQ(a.GetData(), moved);
    *a.InsertAt(-1) = 7;
    EXPECT_NE(a.GetData(), moved);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(a[i], i);
    a.SetSize(40); // 164 bytes: beyond the classes, no slack
    EXPECT_EQ(a.GetCapacity(), 40);
    EXPECT_EQ(a[39], 0);
}

TEST(ZArray, InsertMovesLaterElementsUp)
{
    ZArray<W> a;
    a.Add(W(u"a"));
    a.Add(W(u"c"));
    *a.InsertAt(1) = W(u"b");
    EXPECT_TRUE(a.InsertAt(0)->IsEmpty());
    ASSERT_EQ(a.GetCount(), 4);
    EXPECT_TRUE(a[1] == W(u"a"));
    EXPECT_TRUE(a[2] == W(u"b"));
    EXPECT_TRUE(a[3] == W(u"c"));
    a.Add(a[3]); // adding an element of itself
    EXPECT_TRUE(a[4] == W(u"c"));
    a.SetSize(2);
    EXPECT_EQ(a.GetCount(), 2);
}

TEST(ZArray, FindLastStepBackAndBytes)
{
    ZArray<std::int32_t> a;
    EXPECT_EQ(a.GetLast(), nullptr);
    for (int v : {5, 6, 5, 7})
        a.Add(v);
    EXPECT_EQ(a.FindLast(5), &a[2]);
    EXPECT_EQ(a.Contains(9), nullptr);
    EXPECT_EQ(a.StepBack(&a[1]), &a[0]);
    EXPECT_EQ(a.StepBack(&a[0]), nullptr);
    EXPECT_EQ(*a.GetLast(), 7);
    a.RemoveAll();
    EXPECT_EQ(a.GetData(), nullptr);
    ZArray<unsigned char> bytes;
    unsigned char* p = bytes.Alloc(100);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(p[i], 0);
    EXPECT_EQ(bytes.GetCount(), 100);
    EXPECT_EQ(bytes.Alloc(0), nullptr);
    EXPECT_EQ(bytes.GetCount(), 0);
}

TEST(ZArray, KeepsEightByteElementsAligned)
{
    ZArray<double> a;
    for (int i = 0; i < 10; ++i)
    {
        *a.InsertAt(0) = i * 0.5;
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a.GetData()) % alignof(double), 0u);
    }
    EXPECT_EQ(a[0], 4.5);
    ZArray<double> b = a;
    EXPECT_EQ(b[9], 0.0);
    EXPECT_EQ(b.GetCount(), 10);
}

TEST(ZFixedArray, HoldsItsElementsInPlace)
{
    ZFixedArray<unsigned char, 65536> buf;
    EXPECT_EQ(sizeof(buf), 65536u);
    buf[65535] = 1;
    EXPECT_EQ(buf.GetData()[65535], 1);
}

} // namespace
