#include "client/data/static/blockmap.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

using Reference = ZMap<std::int32_t, OBPlayerVarAttrAndPosition, std::int32_t>;

OBPlayerVarAttrAndPosition Block(int n)
{
    OBPlayerVarAttrAndPosition b;
    b.block.attr[0] = static_cast<std::int16_t>(n);
    b.block.extra[0] = static_cast<std::int16_t>(n * 7);
    b.position = static_cast<std::int16_t>(n % 39);
    return b;
}

std::string Bytes(const OBPlayerVarAttrAndPosition& b)
{
    return std::string(reinterpret_cast<const char*>(&b), sizeof b);
}

template <class M>
std::vector<std::pair<std::int32_t, std::string>> Walk(const M& m)
{
    std::vector<std::pair<std::int32_t, std::string>> out;
    for (auto& e : m)
        out.emplace_back(e.key, Bytes(e.value));
    return out;
}

void ExpectSame(const OBBlockMap& m, const Reference& r, const std::vector<std::int32_t>& keys)
{
    ASSERT_EQ(m.GetCount(), r.GetCount());
    EXPECT_EQ(m.GetBucketCount(), r.GetBucketCount());
    EXPECT_EQ(Walk(m), Walk(r));
    for (std::int32_t k : keys) {
        const auto* a = m.Lookup(k);
        const auto* b = r.Lookup(k);
        ASSERT_EQ(a != nullptr, b != nullptr) << k;
        if (a) {
            EXPECT_EQ(Bytes(*a), Bytes(*b)) << k;
        }
    }
}

} // namespace

TEST(BlockMap, RandomOperationsMatchTheGeneralMap)
{
    // Sizes from a few blocks to past two growths, keys that share buckets
    // (multiples of 31 apart) and negative ones; removals, re-adds, copies.
    for (unsigned seed = 1; seed <= 40; ++seed) {
        std::mt19937 rng(seed);
        const int spread = seed % 4 == 0 ? 8 : seed % 4 == 1 ? 40 : 120;
        std::vector<std::int32_t> keys;
        for (int i = 0; i < spread; ++i)
            keys.push_back(seed % 2 ? static_cast<std::int32_t>(i * 31) - 200 : static_cast<std::int32_t>(rng() % 5000));
        OBBlockMap m;
        Reference r;
        for (int op = 0; op < 400; ++op) {
            const std::int32_t k = keys[rng() % keys.size()];
            switch (rng() % 10) {
            case 0:
                EXPECT_EQ(m.RemoveKey(k), r.RemoveKey(k));
                break;
            case 1:
                m.SetAt(k, Block(op));
                r.SetAt(k, Block(op));
                break;
            case 2:
                if (rng() % 8 == 0) {
                    m.RemoveAll();
                    r.RemoveAll();
                }
                break;
            case 3:
                if (rng() % 4 == 0) {
                    OBBlockMap copy(m);
                    Reference rcopy(r);
                    ExpectSame(copy, rcopy, keys);
                    m = copy;
                    r = rcopy;
                }
                break;
            default:
                m.GetOrAdd(k).position = static_cast<std::int16_t>(op);
                r.GetOrAdd(k).position = static_cast<std::int16_t>(op);
                break;
            }
            ExpectSame(m, r, keys);
            if (HasFailure())
                FAIL() << "seed " << seed << " op " << op;
        }
    }
}

TEST(BlockMap, ValuesStayWhereTheyAreWhileTheMapGrows)
{
    OBBlockMap m;
    OBPlayerVarAttrAndPosition* first = &m.GetOrAdd(0);
    first->position = 11;
    std::vector<OBPlayerVarAttrAndPosition*> seen;
    for (int k = 1; k <= 200; ++k)
        seen.push_back(&m.GetOrAdd(k * 97));
    EXPECT_GT(m.GetBucketCount(), OBBlockMap::kInitialBuckets);
    EXPECT_EQ(m.Lookup(0), first);
    EXPECT_EQ(first->position, 11);
    for (int k = 1; k <= 200; ++k)
        EXPECT_EQ(m.Lookup(k * 97), seen[static_cast<size_t>(k - 1)]);
    // Removing and adding keys moves no other value.
    EXPECT_TRUE(m.RemoveKey(97));
    EXPECT_EQ(m.Lookup(97), nullptr);
    m.GetOrAdd(-5).position = 3;
    for (int k = 2; k <= 200; ++k)
        EXPECT_EQ(m.Lookup(k * 97), seen[static_cast<size_t>(k - 1)]);
    EXPECT_EQ(m.Lookup(-5)->position, 3);
}
