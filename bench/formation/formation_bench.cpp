// The formation screen's list refill (field, substitutes and reserves) over
// a squad of 40 players, as every wheel step and every team-edit reply runs
// it; the figure to hold against is 2 ms, well inside a 60 Hz frame.
#include "client/data/managers/instantteam.h"
#include "client/data/managers/leaguecontext.h"
#include "client/screens/team/formationmain.h"
#include "client/ui/panes/timerman.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kSquad = 40;

ZRef<INSTANTTEAM> BenchSquad()
{
    ZRef<INSTANTTEAM> team = new INSTANTTEAM();
    for (int set = 0; set < 4; ++set)
        team->TacticSets[set].formationId = 1;
    for (int id = 1; id <= kSquad; ++id) {
        auto* holder = new ZRefCountedDummy<INSTANTPLAYER>();
        INSTANTPLAYER& p = holder->value;
        p.PlayerId = static_cast<std::uint32_t>(id);
        p.Name = ZXStringW(u"선수");
        const std::int16_t code = id <= 11 ? static_cast<std::int16_t>(id - 1) : id <= 16 ? 32 : id <= 38 ? 33 : 37;
        for (std::int16_t& c : p.PositionCodes)
            c = code;
        for (int a = 0; a < 23; ++a)
            p.BaseStats.attr[a] = p.EffectiveStats.attr[a] = static_cast<std::int16_t>(50 + (id + a) % 40);
        team->Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(holder));
        team->Order.Add(id);
    }
    return team;
}

void BM_RefreshLists(benchmark::State& state)
{
    ZRef<INSTANTTEAM> team = BenchSquad();
    COBLeagueContext league;
    SFormationWorld w;
    w.team = [&] { return team.get(); };
    w.league = [&] { return &league; };
    SetFormationSendSink([](CPane*, CSendPacket const&, int, int) {});
    CTeamFormationMain main(w);
    int mode = 0;
    for (auto _ : state) {
        main.SetDisplayMode(mode);
        mode = (mode + 1) % 3;
        benchmark::DoNotOptimize(main.FieldRows().data());
    }
    state.counters["rows"] = static_cast<double>(main.FieldRows().size() + main.SubRows().size() +
                                                 main.ReserveRows().size());
}
BENCHMARK(BM_RefreshLists)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
