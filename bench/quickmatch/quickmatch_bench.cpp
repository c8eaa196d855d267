// The quick match's wait for the engine: the poll loop of the match start
// while the engine stays "not ready" (state 1), with the real 20 ms sleep
// and the real millisecond clock, for 10 s. The figure is the process's
// CPU time over the wall time, against the budget of 5 % of one core (the
// idle main loop's); the counter `budget_ratio` is that share over 5 %.
// The pump of a frame is left out: the idle main loop pays it too.
#include <benchmark/benchmark.h>

#include "client/screens/rooms/quickmatch.h"
#include "platform/base/clocks.h"

#include <chrono>
#include <ctime>

namespace {

constexpr std::uint32_t kWaitMs = 10000;
constexpr double kBudgetShare = 0.05;

class NotReadyEngine : public IQuickMatchHost {
public:
    int InitUpdate() override
    {
        ++polls;
        return 1;
    }
    void LogConnections() override {}
    void PumpFrame() override {}
    std::uint32_t PollDeadlineMs() override { return kWaitMs; }
    int polls = 0;
};

double CpuSeconds()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void WaitLoopCpu(benchmark::State& state)
{
    double share = 0;
    int polls = 0;
    for (auto _ : state) {
        NotReadyEngine engine;
        const double cpu0 = CpuSeconds();
        const auto wall0 = std::chrono::steady_clock::now();
        const int end = PollEngine(engine, [] { return false; });
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
        const double cpu = CpuSeconds() - cpu0;
        benchmark::DoNotOptimize(end);
        share = cpu / wall;
        polls = engine.polls;
        state.SetIterationTime(wall);
    }
    state.counters["cpu_share_percent"] = share * 100.0;
    state.counters["budget_ratio"] = share / kBudgetShare;
    state.counters["polls"] = polls;
}
BENCHMARK(WaitLoopCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
