// The shop's product lists rebuilt after a catalogue of 5,000 products
// filed 20,000 times under 50 categories, beside a plain stable sort of
// the same 20,000 entries by score. The ratio of the two is the figure to
// watch (target: within 3x).
#include <benchmark/benchmark.h>

#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Times BuildProductLists over a synthetic catalogue and, as a yardstick, a stable sort of the
// same entries by descending score. One Catalogue, built on first use, serves both: its
// constructor fills the shop's categories, products and category entries, and mirrors each entry
// into a plain vector for the sort.
constexpr int kProducts = 5000;
constexpr int kEntries = 20000;
constexpr int kCategories = 50;

SYSTEMTIME Day(int y, int m, int d) { return MakeSystemTime(y, m, d, 0, 0, 0, 0); }

// Copies raw bytes into the product's block; nothing checks the range, so at + n must stay within
// the block.
void Put(OBItemInfo& p, int at, const void* v, std::size_t n) { std::memcpy(p.block + at, v, n); }

struct Catalogue
{
    // The process id keeps concurrent runs from sharing a cache file. This member must stay above
    // shop, which is initialised from it.
    std::filesystem::path cache = std::filesystem::temp_directory_path() / ("ob2shopbench." + std::to_string(getpid()));
    CShop shop {cache.u16string()};
    std::vector<SProduct> entries;

    Catalogue()
    {
        // The fixed seed gives the same catalogue on every run. The draws share one sequence, so
        // adding or reordering one changes all the values after it.
        std::mt19937 rng(7);
        const char16_t letters[] = {u'H', u'h', u'P', u'p', u'N', u'n', u'd', u'x'};
        for (int c = 1; c <= kCategories; ++c) {
            OBItemCategoryInfo info;
            info.id = static_cast<std::uint32_t>(c);
            // Every fifth category sits under 11, which itself has parent 0, since 11 % 5 is 1.
            info.parent = c % 5 == 0 ? 11 : 0;
            const char16_t l = letters[c % 8];
            info.sort[0] = static_cast<std::uint8_t>(l);
            shop.m_categories.SetAt(c, info);
        }
        for (int i = 1; i <= kProducts; ++i) {
            OBItemInfo p;
            p.key = i;
            // Products 1 and 4001 both get code 100001; in all, 1,000 codes are shared by two
            // products each.
            p.itemCode = 100000 + i % 4000; // some codes sold by several products
            p.kind = i % 3 == 0 ? u'L' : u'C';
            p.saleState = u'O';
            p.saleStart = Day(2029, 1 + i % 12, 1 + i % 28);
            p.saleEnd = Day(2100, 1, 1);
            p.name = ZXStringW::Formatted(u"Product %d", static_cast<int>(rng() % 100000));
            Put(p, 0, &i, 4);
            Put(p, 4, &p.itemCode, 4);
            const char16_t label = u'L';
            Put(p, SProductFields::kCurrencyAt, &p.kind, 2);
            Put(p, SProductFields::kLabelAt, &label, 2);
            const std::int32_t priority = static_cast<std::int32_t>(rng() % 10), order = static_cast<std::int32_t>(rng() % 50);
            Put(p, SProductFields::kPriorityAt, &priority, 4);
            Put(p, SProductFields::kDisplayOrderAt, &order, 4);
            // One product in seven carries the level range 5 to 60; the others have 0 for both
            // ends.
            const std::int32_t low = i % 7 == 0 ? 5 : 0, high = i % 7 == 0 ? 60 : 0;
            Put(p, SProductFields::kLevelLowAt, &low, 4);
            Put(p, SProductFields::kLevelHighAt, &high, 4);
            shop.AddItemInfo(p);
        }
        for (int e = 0; e < kEntries; ++e) {
            OBItemByCategory entry;
            entry.categoryId = 1 + static_cast<std::uint32_t>(e % kCategories);
            entry.productId = 1 + static_cast<std::uint32_t>(rng() % kProducts);
            entry.score = rng() % 1000;
            entry.weight = rng() % 5000;
            entry.listed = 1;
            // Each category receives 400 entries. They are keyed by the running number e, so a
            // product drawn twice for one category is kept twice instead of overwriting itself.
            shop.m_itemsByCategory.GetOrAdd(static_cast<std::int32_t>(entry.categoryId))
                .SetAt(static_cast<std::int32_t>(e), entry);
            SProduct s;
            s.itemCode = static_cast<std::int32_t>(entry.productId);
            s.categoryId = static_cast<std::int32_t>(entry.categoryId);
            s.score = static_cast<std::int32_t>(entry.score);
            s.weight = static_cast<std::int32_t>(entry.weight);
            entries.push_back(s);
        }
    }
    ~Catalogue() { std::filesystem::remove(cache); }
};

Catalogue& Shared()
{
    static Catalogue c;
    return c;
}

void BM_BuildProductLists(benchmark::State& state)
{
    Catalogue& c = Shared();
    // This date lies inside every product's sale period, as the starts all fall in 2029 and the
    // ends in 2100.
    const SYSTEMTIME now = Day(2030, 6, 1);
    for (auto _ : state) {
        c.shop.BuildProductLists(now, now);
        benchmark::DoNotOptimize(c.shop.m_featured.GetCount());
    }
    state.counters["featured"] = static_cast<double>(c.shop.m_featured.GetCount());
}
BENCHMARK(BM_BuildProductLists)->Unit(benchmark::kMillisecond);

// The reference: the 20,000 entries stable-sorted by score.
void BM_StableSortEntries(benchmark::State& state)
{
    const std::vector<SProduct>& entries = Shared().entries;
    for (auto _ : state) {
        // Each pass sorts a fresh copy, because sorting in place would hand later passes input
        // already in order. The copying is therefore part of the measured time.
        std::vector<SProduct> copy = entries;
        std::stable_sort(copy.begin(), copy.end(), [](const SProduct& a, const SProduct& b) { return a.score > b.score; });
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_StableSortEntries)->Unit(benchmark::kMillisecond);

} // namespace
