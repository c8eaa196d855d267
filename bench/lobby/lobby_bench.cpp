// The lobby's two figures against their budgets (5 ms each, of a 16.7 ms
// frame): the main bar's item-list refill (the shop's products copied under
// its lock, then the refill's passes) with 5,000 products and 300 owned
// items, and one guide run, which reads and loads a 50 KB script afresh.
// The counters give the lock acquisitions per refill and each figure as a
// ratio of its budget.
#include <benchmark/benchmark.h>

#include "client/data/managers/shop.h"
#include "client/screens/lobby/baritems.h"
#include "client/screens/lobby/guide.h"
#include "client/screens/lobby/home/lobbyservices.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr double kBudgetMs = 5.0;
constexpr int kProducts = 5000;
constexpr int kOwned = 300;

int Limit(int code) { return code % 97 == 0 ? 3 : 0; }
int Allowance(int code, int grade) { return code % 13 == 0 ? 5 - grade : 0; }

void BarRefill(benchmark::State& state)
{
    SetBarLimits({&Limit, &Allowance});
    CShop shop(u"/tmp/ob2lobbybench." + std::u16string(u"sdl"));
    const char16_t screens[] = u"LMWCFT";
    for (int i = 1; i <= kProducts; ++i) {
        OBItemInfo p;
        p.key = i;
        p.itemCode = 100000 + i;
        p.kind = i % 17 == 0 ? u'P' : u'C';
        p.saleState = i % 11 == 0 ? u'X' : u'O';
        if (i % 3 != 0)
            p.placeOfUse = ZXStringW(std::u16string(1, screens[i % 6]).c_str());
        p.name = ZXStringW(u"product");
        shop.AddItemInfo(p);
    }
    std::vector<SBarOwned> owned;
    for (int i = 0; i < kOwned; ++i)
        owned.push_back({static_cast<std::uint32_t>(100000 + 1 + i * 16), i % 10 == 0, u"L"});
    SBarCounters counters;
    counters.premiumItemCount = 1;
    SBarContext ctx;
    ctx.screenLetter = u'L';
    ctx.pcRoom = true;
    ctx.pcRoomBonus8 = true;
    const int locksBefore = BarCatalogueLockCount();
    for (auto _ : state) {
        std::vector<SBarProduct> products = ShopBarProducts(shop);
        std::vector<SBarRow> rows = BuildBarRows(products, owned, counters, ctx, 5);
        benchmark::DoNotOptimize(rows.data());
    }
    state.counters["locks_per_refill"] =
        static_cast<double>(BarCatalogueLockCount() - locksBefore) / static_cast<double>(state.iterations());
    SetBarLimits({});
}
BENCHMARK(BarRefill)->Unit(benchmark::kMillisecond);

std::string g_script;
bool ReadBenchScript(std::string& out)
{
    out = g_script;
    return true;
}

void GuideRun(benchmark::State& state)
{
    // A 50 KB script: the menu function and many topics.
    g_script = "NumberData = {} StringData = {}\n"
               "function MenuDialog() NumberData['Menu_Count'] = 6 StringData['MenuTitle'] = 'T' "
               "StringData['Func'] = 'Topic' return 0 end\n";
    for (int i = 0; g_script.size() < 50 * 1024; ++i)
        g_script += "function Topic" + std::to_string(i) + "() StringData['Message1'] = 'message " + std::to_string(i) +
                    " of the guide, a line as long as the topics use' NumberData['msgcount'] = 1 return 0 end\n";
    SetGuideScriptReader(&ReadBenchScript);
    COBLuaScripter::GetInstance()->SetNation(0);
    for (auto _ : state) {
        CGuideRun run;
        run.Number(u"pane", 1);
        run.Number(u"Menu_Count", 0);
        benchmark::DoNotOptimize(run.Run(u"MenuDialog"));
    }
    state.counters["script_kb"] = static_cast<double>(g_script.size()) / 1024.0;
    SetGuideScriptReader(nullptr);
}
BENCHMARK(GuideRun)->Unit(benchmark::kMillisecond);

} // namespace
