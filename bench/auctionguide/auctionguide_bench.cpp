// The auction guide's filter over a whole player table of 30 000 players
// (a league, an attribute and its minimum chosen), beside the bare scan
// that only lists every player who is not a World Cup player: the filter's
// work over the scan's is the ratio the guide is held to (about 3).
#include "client/screens/cards/auctionguide.h"
#include "client/screens/cards/auctionguide_test_support.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kPlayers = 30000;

SyntheticGuideTable const& Table()
{
    static SyntheticGuideTable table(kPlayers);
    return table;
}

void BM_GuideFilter(benchmark::State& state)
{
    SGuideFilter f;
    f.league = 1002;
    f.attribute = 4;
    f.minimum = 105;
    std::vector<std::int32_t> out;
    for (auto _ : state) {
        FilterGuideTable(Table(), f, out);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["kept"] = static_cast<double>(out.size());
}
BENCHMARK(BM_GuideFilter)->Unit(benchmark::kMicrosecond);

void BM_BareScan(benchmark::State& state)
{
    for (auto _ : state) {
        std::vector<std::int32_t> ids;
        ids.reserve(kGuideResultReserve);
        for (auto const& [id, p] : Table().players)
            if (p.playerClass != 1 && !p.blocks.IsEmpty())
                ids.push_back(id);
        benchmark::DoNotOptimize(ids.data());
    }
}
BENCHMARK(BM_BareScan)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
