// CUserItemPool::Update runs on every item message 89: the rebuild of the
// three display lists from 2,000 owned records (500 of each kind, the
// fellowship ones the user's own team's), against copying the same records
// into one plain vector as the reference.
#include "client/data/managers/fellowshipclient.h"
#include "client/data/managers/itempools.h"
#include "client/data/managers/itemtest_catalogue.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr std::uint32_t kRecordsPerKind = 500;

struct World
{
    TestCatalogue cat;
    CUserItemPool pool;
    World()
    {
        Fellowship::Member me;
        me.memberId = 55;
        me.grade = 3;
        CFellowshipClient::GetInstance()->SetMember(me);
        for (std::uint32_t i = 0; i < kRecordsPerKind; ++i) {
            const std::uint32_t code = 800000 + i;
            cat.Add(code, true);
            OBUserInventory u;
            u.Set<std::uint32_t>(4, code);
            u.Set<std::int32_t>(40, 1);
            OBUserItem h;
            h.Set<std::uint32_t>(4, code);
            h.Set<std::uint32_t>(8, 1);
            OBUserPlayerInventory p;
            p.Set<std::uint32_t>(0, i % 7);
            p.Set<std::uint32_t>(8, code);
            p.Set<std::int32_t>(60, 1);
            OBFellowshipInventory f;
            f.Set<std::uint32_t>(8, 55);
            f.Set<std::uint32_t>(16, code);
            inUse.push_back(u);
            held.push_back(h);
            player.push_back(p);
            fellowship.push_back(f);
        }
        // Straight into the lists: the pool's own adders keep 100 slots.
        auto& own = const_cast<ZList<OBUserInventory>&>(pool.own.Inventories());
        auto& items = const_cast<ZList<OBUserItem>&>(pool.own.Items());
        auto& players = const_cast<ZList<OBUserPlayerInventory>&>(pool.own.PlayerInventories());
        auto& fellows = const_cast<ZList<OBFellowshipInventory>&>(pool.own.FellowshipInventories());
        for (std::uint32_t i = 0; i < kRecordsPerKind; ++i) {
            own.AddTail(inUse[i]);
            items.AddTail(held[i]);
            players.AddTail(player[i]);
            fellows.AddTail(fellowship[i]);
        }
    }
    std::vector<OBUserInventory> inUse;
    std::vector<OBUserItem> held;
    std::vector<OBUserPlayerInventory> player;
    std::vector<OBFellowshipInventory> fellowship;
};

World& TheWorld()
{
    static World w;
    return w;
}

void BM_Update(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        w.pool.Update(0);
        benchmark::DoNotOptimize(w.pool.allItems.GetCount());
    }
}
BENCHMARK(BM_Update)->Unit(benchmark::kMillisecond);

// The reference: the same 2,000 records wrapped and copied once each into
// one vector.
void BM_PlainCopy(benchmark::State& state)
{
    World& w = TheWorld();
    for (auto _ : state) {
        std::vector<OBDPItem> rows;
        rows.reserve(4 * kRecordsPerKind);
        for (std::uint32_t i = 0; i < kRecordsPerKind; ++i) {
            rows.emplace_back(w.inUse[i]);
            rows.emplace_back(w.held[i]);
            rows.emplace_back(w.fellowship[i]);
            rows.emplace_back(w.player[i]);
        }
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
