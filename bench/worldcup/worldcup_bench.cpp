// The World Cup lobby's reply 200 (the sample tournament: 65 matches and
// eight tables) applied beside reading the same bytes alone: the store's
// read and swap, then the four views' collecting steps (the match days
// and the shown day, a group's matches, a group's table, the bracket).
// Aim: well under one frame (16 ms) on the main thread.
#include "client/data/managers/worldcup.h"
#include "client/net/packet.h"
#include "client/screens/worldcup/worldcupbroadcast.h"
#include "tools/testserver/worldcup/worldcuproad.h"

#include <benchmark/benchmark.h>

namespace {

ob2test::Bytes Reply()
{
    const ob2test::WorldCupSample s = ob2test::SampleWorldCupTournament();
    return ob2test::WriteWorldCupLobby(s.stages, s.tables);
}

// The bytes read field by field, nothing kept.
void BM_ReadOnly(benchmark::State& state)
{
    const ob2test::Bytes b = Reply();
    for (auto _ : state) {
        CInPacket in = CInPacket::FromPayload(b.data(), b.size());
        std::uint64_t sum = 0;
        const std::uint32_t stages = in.ReadU32();
        for (std::uint32_t s = 0; s < stages; ++s) {
            in.ReadU16();
            const std::uint32_t keys = in.ReadU32();
            for (std::uint32_t k = 0; k < keys; ++k) {
                in.ReadU16();
                const std::uint32_t n = in.ReadU32();
                for (std::uint32_t i = 0; i < n; ++i)
                    for (int f = 0; f < 4 + 4 + 8; ++f)
                        sum += f < 4 || f >= 8 ? in.ReadU16() : in.ReadU32();
            }
        }
        const std::uint32_t tables = in.ReadU32();
        for (std::uint32_t t = 0; t < tables; ++t) {
            in.ReadU16();
            const std::uint32_t n = in.ReadU32();
            for (std::uint32_t i = 0; i < n; ++i) {
                for (int f = 0; f < 7; ++f)
                    sum += in.ReadU16();
                sum += in.ReadU32();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadOnly);

void BM_ApplyAndCollect(benchmark::State& state)
{
    const ob2test::Bytes b = Reply();
    CWorldCupInfo info;
    SYSTEMTIME now {};
    now.wYear = 2026;
    now.wMonth = 12;
    now.wDay = 17;
    now.wHour = 12;
    for (auto _ : state) {
        CInPacket in = CInPacket::FromPayload(b.data(), b.size());
        ReadWorldCupLobby(in, info);
        const SMatchDays days = BuildMatchDays(info, now);
        std::vector<SWorldCupMatch> matches;
        CollectDayMatches(info, days.days[static_cast<std::size_t>(days.index)], matches);
        CollectGroupMatches(info, 0, matches);
        std::vector<SWorldCupBroadCastGroupRankData> rows;
        CollectGroupRanks(info, 0, rows);
        SWorldCupBroadCastScheduleData bracket[kBracketRows];
        FillBracketRows(info, bracket);
        benchmark::DoNotOptimize(bracket[0].code);
    }
}
BENCHMARK(BM_ApplyAndCollect)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
