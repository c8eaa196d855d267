// The notice-item rebuild that several lobby messages run, with every kind
// present and a full squad, and the texts the list rows then ask for.
#include "client/ui/notice/noticeitems.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

struct AllKinds : INoticeHost {
    std::vector<SNoticePlayer> team;
    std::uint8_t evaluation[5] = {34, 43, 12, 0, 56};
    std::vector<SFreeAgent> agents;
    AllKinds()
    {
        for (std::uint32_t i = 0; i < 30; ++i) {
            SNoticePlayer p;
            p.playerId = 1000 + i;
            p.slotCode = static_cast<std::int16_t>(i < 11 ? i : 32);
            p.injuries = i % 7 == 0;
            p.matchesLeft = static_cast<std::int32_t>(i % 15);
            p.statPoints = static_cast<std::int32_t>(i % 5);
            p.nameWithIcon = ZXStringW::Formatted(u"Player %d", static_cast<int>(i));
            team.push_back(p);
        }
        for (std::uint32_t i = 0; i < 40; ++i)
            agents.push_back({2000 + i, static_cast<std::int32_t>(1300 + 11 * i), 3});
        GetAuctionResults().bids.assign(20, SAuctionResult {0, true, 2, 1001, 15000, false});
        GetAuctionResults().sales.assign(20, SAuctionResult {0, false, 1, 1002, 0, false});
    }
    bool IsPCRoom() override { return true; }
    bool IsBoosterActive() override { return true; }
    std::int32_t BoosterSecondsLeft() override { return 3000; }
    int ValidateLineup() override { return 1; }
    std::vector<SNoticePlayer> MatchTeam() override { return team; }
    bool HasLeagueContext() override { return true; }
    int CurrentMatchDay() override { return 4; }
    const std::uint8_t* RelativeEvaluation() override { return evaluation; }
    std::vector<SFreeAgent> FreeAgents() override { return agents; }
    ZXStringW PlayerDisplayName(std::uint32_t id) override { return ZXStringW::Formatted(u"N%d", static_cast<int>(id)); }
    bool HasDailyQuests() override { return true; }
};

void BM_NoticeRebuild(benchmark::State& state)
{
    AllKinds host;
    SetNoticeHost(&host);
    for (auto _ : state) {
        BuildNoticeItems();
        // Each row asks for its title; the selected row for its description.
        for (const ZRef<CNoticeItemBase>& item : GetNoticeItems())
            benchmark::DoNotOptimize(item->GetTitle(kNoticeBlue));
        benchmark::DoNotOptimize(GetNoticeItemAt(0)->GetDescription(kNoticeWhite));
    }
    SetNoticeHost(nullptr);
}
BENCHMARK(BM_NoticeRebuild)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
