// The item shop's lists over a large catalogue: 5,000 products and 20,000
// category entries (four categories a product, 50 categories). Filling a
// tab's grid, a keyword search and a tab change (its grid and its best
// sellers) against the reference, a linear filter over a vector of the
// same entries with each product found in a vector by index.
#include "client/core/framework/zutil.h"
#include "client/data/managers/shop.h"
#include "client/screens/shop/shopbrowse.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kProducts = 5000, kEntriesPerProduct = 4, kCategories = 50;

struct World {
    CShop shop {u"/nonexistent/ob2/sdl.dat"};
    std::vector<SProduct> entries;
    std::vector<OBItemInfo> products;
    World()
    {
        for (int k = 1; k <= kCategories; ++k)
            shop.m_categories.SetAt(k, OBItemCategoryInfo {static_cast<std::uint32_t>(k), ZXStringW(u"분류"), 0, 0, {}, {}});
        for (int i = 0; i < kProducts; ++i) {
            OBItemInfo p;
            p.key = 100000 + i;
            p.itemCode = 500000 + i;
            p.kind = i % 3 ? u'C' : u'L';
            p.saleState = u'O';
            p.saleEnd = MakeSystemTime(2100, 1, 1, 0, 0, 0, 0);
            const std::u16string name = (i % 97 == 0 ? u"드림 " : u"상품 ") + std::u16string(1, static_cast<char16_t>(u'A' + i % 26));
            p.name = ZXStringW(name.c_str());
            p.texts[0] = p.name;
            p.texts[1] = ZXStringW(u"설명입니다");
            std::memcpy(p.block, &p.key, 4);
            std::memcpy(p.block + 4, &p.itemCode, 4);
            shop.AddItemInfo(p);
            products.push_back(p);
            for (int e = 0; e < kEntriesPerProduct; ++e) {
                SProduct s;
                s.categoryId = 1 + (i * kEntriesPerProduct + e) % kCategories;
                s.productId = p.key;
                s.itemCode = p.itemCode;
                shop.m_featured.AddTail(s);
                shop.m_cashBestSellers.AddTail(s);
                entries.push_back(s);
            }
        }
    }
};

World& TheWorld()
{
    static World w;
    return w;
}

void BM_FillGrid(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        std::vector<OBDPItem> rows = ShopCategoryItems(w.shop, 7, ZXStringW(), 10, 0);
        ShopPadToPage(rows, kShopGridSlots);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_FillGrid)->Unit(benchmark::kMillisecond);

void BM_Search(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        std::vector<OBDPItem> rows = ShopCategoryItems(w.shop, 0, ZXStringW(u"드림"), 10, 0);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_Search)->Unit(benchmark::kMillisecond);

void BM_TabChange(benchmark::State& state)
{
    World& w = TheWorld();
    int category = 1;
    for (auto _ : state) {
        std::vector<OBDPItem> rows = ShopCategoryItems(w.shop, category, ZXStringW(), 10, 0);
        ShopPadToPage(rows, kShopGridSlots);
        std::vector<OBDPItem> best = ShopBestItems(w.shop, category, 0, 10);
        benchmark::DoNotOptimize(rows.data());
        benchmark::DoNotOptimize(best.data());
        category = category % kCategories + 1;
    }
}
BENCHMARK(BM_TabChange)->Unit(benchmark::kMillisecond);

// The reference: the same entries in a vector, filtered by category, each
// product read from a vector by its index.
void BM_LinearFilter(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        std::vector<OBItemInfo const*> rows;
        for (SProduct const& e : w.entries)
            if (e.categoryId == 7)
                rows.push_back(&w.products[static_cast<std::size_t>(e.productId - 100000)]);
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_LinearFilter)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
