// ArrangeSquad with deck activation on a 30-player squad with two decks,
// as the squad screens run it after each change. The decks' conditions
// cycle through rows that between them use every conditioner type. The
// anchor is a 60 Hz frame (16.7 ms); "frame_share" is the time per call
// over it (target 0.05). The client's operator new is its own pool's and
// keeps no count, so allocations are not counted here.
#include <benchmark/benchmark.h>

#include "client/data/managers/instantteam.h"
#include "client/data/static/permanentdata.h"

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr std::int16_t kCodes[11] = {0, 3, 4, 6, 7, 15, 16, 18, 19, 27, 30};
constexpr int kTypes[30] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                            16, 17, 18, 19, 23, 24, 25, 26, 30, 31, 100, 101, 102, 103, 104};

struct World
{
    std::unique_ptr<COBPermanentData> data;
    INSTANTTEAM team;

    World()
    {
        SPermanentDataSetup setup;
        setup.loadThreads = 1;
        data = std::make_unique<COBPermanentData>(std::move(setup));
        OBFormation f;
        for (int i = 0; i < 11; ++i)
            f.positions[i] = kCodes[i];
        data->m_formations.SetAt(1, f);
        OBTeam t;
        t.valueA = 5;
        t.leagueInfoSet = 1;
        data->m_teams.SetAt(10, t);
        OBLeague l;
        l.valueB = 3;
        l.teams.Add(10);
        data->m_leagues.SetAt(2, l);
        data->m_leagueOfTeam.SetAt(10, 2);
        // Fifteen conditions, two clauses each: every type once.
        for (int c = 0; c < 15; ++c) {
            SCondition row;
            row.id = c + 1;
            row.requiredCount = 3;
            row.executer = static_cast<std::uint8_t>(c % 3);
            const auto clause = [](int type) {
                const std::string digits = std::to_string(type);
                const std::u16string text(digits.begin(), digits.end());
                return SConditionClause {ZXStringW(text.c_str()), ZXStringW(u"1,5,9,170"), ZXStringW(u"190")};
            };
            row.clauseA = clause(kTypes[2 * c]);
            row.clauseB = clause(kTypes[2 * c + 1]);
            data->m_deckConditions.SetAt(row.id, row);
        }
        for (int id = 1; id <= 30; ++id) {
            OBPlayer p;
            p.height = static_cast<std::int16_t>(170 + id);
            p.linkedPlayerId = id;
            p.firstName = ZXStringW(u"Alex");
            p.lastName = ZXStringW(u"Morgan");
            p.blocks.SetAt(10, OBPlayerVarAttrAndPosition {});
            data->m_players.SetAt(id, p);
            INSTANTPLAYER ip;
            ip.PlayerId = static_cast<std::uint32_t>(id);
            ip.BaseStats.attr[0] = static_cast<std::int16_t>(id * 7 % 31);
            const std::int16_t code = id <= 11 ? kCodes[id - 1] : id <= 16 ? 32 : 33;
            for (std::int16_t& c : ip.PositionCodes)
                c = code;
            team.Players.SetAt(id, ZRef<ZRefCountedDummy<INSTANTPLAYER>>(new ZRefCountedDummy<INSTANTPLAYER>(ip)));
        }
        for (int k = 0; k < 2; ++k) {
            team.Decks[k].deckId = static_cast<std::uint32_t>(k + 1);
            team.Decks[k].targetMode = static_cast<std::uint8_t>(k);
            team.Decks[k].abilityId1 = 1;
            team.Decks[k].remainingGames = 0xFFFFFFFF;
        }
    }
};

void BM_ArrangeSquadWithDecks(benchmark::State& state)
{
    World w;
    std::uint32_t next = 0;
    for (auto _ : state) {
        w.team.Decks[0].conditionId = next % 15 + 1;
        w.team.Decks[1].conditionId = (next + 7) % 15 + 1;
        ++next;
        benchmark::DoNotOptimize(w.team.ArrangeSquad(false, 0, w.data.get()));
    }
    // The time per call over a 60 Hz frame (1/60 s).
    state.counters["frame_share"] = benchmark::Counter(static_cast<double>(state.iterations()) / 60.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ArrangeSquadWithDecks)->Unit(benchmark::kMicrosecond);

} // namespace
