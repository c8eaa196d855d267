// The locker-room board's rebuild: the rows of 2,000 loaded posts with 10
// opened posts of 50 replies each, in both views, with and without an
// active search, beside the same at 1,000 posts (the rebuild grows with the
// posts). Aim: each under 5 ms, inside one 60 Hz frame.
#include "client/data/managers/clubmanager.h"
#include "client/screens/club/clubrules.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

class CHost : public IClubModelHost {
public:
    void Send(const CSendPacket&) override {}
    void SendAwaiting(CPane*, const CSendPacket&, int, int) override {}
    void RefreshMainBar() override {}
    void RefreshClubScreen() override {}
    std::uint32_t OwnUserNumber() override { return 1; }
    SYSTEMTIME ServerClock() override { return SYSTEMTIME {2026, 12, 4, 31, 12, 0, 0, 0}; }
    std::uint64_t MonotonicMs() override { return 0; }
};

void Fill(CClubManager_Client& model, int posts)
{
    for (int i = 1; i <= posts; ++i) {
        Club::SClubLockerRoomCommentItem c;
        c.head[0] = static_cast<std::uint32_t>(i);
        c.head[3] = i % 9 == 0 ? 2 : 0;
        c.author = ZXStringW((u"post number " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26))).c_str());
        c.text = u"manager";
        c.value = static_cast<std::uint32_t>(100 + i % 30);
        if (i % 200 == 0) {
            for (int r = 0; r < 50; ++r) {
                Club::SClubLockerRoomCommentItem reply;
                reply.head[0] = static_cast<std::uint32_t>(100000 + i * 100 + r);
                reply.author = u"reply";
                c.replies.push_back(reply);
            }
            c.value3 = 50;
        }
        model.StoreComment(c);
        if (i % 200 == 0)
            model.AddOpenedComment(static_cast<std::uint32_t>(i));
    }
}

void BM_Rebuild(benchmark::State& state)
{
    CHost host;
    CClubManager_Client model;
    model.SetHost(&host);
    Fill(model, static_cast<int>(state.range(0)));
    model.SetLockerViewFlag(static_cast<int>(state.range(1)));
    ClubRules::SBoardSearch search;
    if (state.range(2))
        search = {true, u"number q", 0};
    const SYSTEMTIME now {2026, 12, 4, 31, 12, 0, 0, 0};
    std::uint32_t id = 0;
    for (auto _ : state) {
        ClubRules::SBoardResult r = ClubRules::BuildBoardRows(model, search, now, [&id] { return ++id; });
        benchmark::DoNotOptimize(r.rows.data());
    }
    model.SetHost(nullptr);
}

} // namespace

// posts, view mode (1 all, 0 with replies), search.
BENCHMARK(BM_Rebuild)->Unit(benchmark::kMillisecond)
    ->Args({1000, 1, 0})->Args({2000, 1, 0})->Args({2000, 1, 1})->Args({2000, 0, 0})->Args({2000, 0, 1});

BENCHMARK_MAIN();
