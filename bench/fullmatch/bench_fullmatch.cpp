// A whole 90-minute match headless (two 45-minute halves, 270000 ticks of
// 50 a second) on one core: "x_realtime" is simulated seconds per wall
// second, and the tick's wall time is split by its sections (simulation,
// AI, ball, animation) as shares of the whole. A match that stops short of
// its ticks (its clock held by a stoppage) still counts the ticks it ran;
// one that runs on past twice its length is cut there.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/main/defaults.h"
#include "engine/platform/settings/settings.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/tickprofile.h"
#include "engine/sim/players/loco/animlist.h"

namespace {

constexpr double kTicksPerSecond = 50.0;
constexpr std::int32_t kHalfSeconds = 45 * 60;
constexpr long kMatchTicks = 2L * kHalfSeconds * 50;

using Clock = std::chrono::steady_clock;

struct SectionClock {
  double seconds[TICK_SECTION_COUNT] = {};
  TickSection current = TICK_SECTION_END;
  Clock::time_point since{};
} g_sections;

void MarkSection(TickSection section) {
  const Clock::time_point now = Clock::now();
  if (g_sections.current != TICK_SECTION_END)
    g_sections.seconds[g_sections.current] += std::chrono::duration<double>(now - g_sections.since).count();
  g_sections.current = section;
  g_sections.since = now;
}

struct FullMatchEngine {
  FullMatchEngine() {
    for (const DefaultSet& set : kDefaultSets) MAIN_writeDefaults(set);
    HEADLESS_setPitch();
    Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", kHalfSeconds);
    std::ifstream f(OB2_SAMPLE_ANIMBANK, std::ios::binary);
    const std::vector<char> bank{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
    if (bank.empty()) std::fprintf(stderr, "bench_fullmatch: no animation bank at %s\n", OB2_SAMPLE_ANIMBANK);
    ANIM_setHeadlessBank(bank.data(), bank.size());
    MATCH_setProvider(&provider);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  }
  HeadlessSettings settings{kHalfSeconds};
  SampleTeamProvider provider;
};

void BM_FullMatch(benchmark::State& state) {
  static FullMatchEngine engine;
  long ticks = 0;
  double wall = 0;
  g_sections = SectionClock{};
  std::int32_t seed = 1;
  for (auto _ : state) {
    GameMatchRun run;
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed++);
    GAME_setTickProfiler(MarkSection);
    const Clock::time_point start = Clock::now();
    long n = 0;
    while (n < 2 * kMatchTicks && run.Step()) ++n;
    wall += std::chrono::duration<double>(Clock::now() - start).count();
    GAME_setTickProfiler(nullptr);
    g_sections.current = TICK_SECTION_END;
    ticks += n;
    run.Finish();
  }
  const double simulated = double(ticks) / kTicksPerSecond;
  state.counters["ticks"] = benchmark::Counter(double(ticks) / double(state.iterations()));
  state.counters["x_realtime"] = benchmark::Counter(wall > 0 ? simulated / wall : 0);
  static const char* const kNames[TICK_SECTION_COUNT] = {"share_simulation", "share_ai", "share_ball",
                                                         "share_animation"};
  double inTicks = 0;
  for (double s : g_sections.seconds) inTicks += s;
  for (int i = 0; i < TICK_SECTION_COUNT; ++i)
    state.counters[kNames[i]] = benchmark::Counter(inTicks > 0 ? g_sections.seconds[i] / inTicks : 0);
}
BENCHMARK(BM_FullMatch)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace
