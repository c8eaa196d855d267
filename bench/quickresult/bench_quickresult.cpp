// Quick results per second on one core: the sample table, two squads of
// eighteen (a bench, so substitutions and injuries happen), a whole match
// with its statistics each iteration. The target is 5000 matches a second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/rules/stats.h"
#include "tools/simtable-build/simtablewriter.h"

namespace {

constexpr std::int32_t kSlots[11] = {0, 3, 4, 6, 7, 13, 11, 12, 15, 27, 31};

void Squads() {
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& d = TEAM_getData(t);
    std::memset(&d, 0, sizeof d);
    d.playerCount = 18;
    for (int i = 0; i < 18; ++i) {
      PLAYER_DATA_T& e = d.players[i];
      e.key = (t + 1) * 100 + i;
      e.slot = i < 11 ? kSlots[i] : kSlotSubstitute;
      e.preferredPosition = kSlots[i % 11];
      for (int a = 0; a < kAttributeCount; ++a) e.attributes[a] = e.baseAttributes[a] = std::int8_t(40 + (i * 7 + a) % 50);
    }
  }
}

void BM_QuickResult(benchmark::State& state) {
  std::ifstream in(OB2_SOURCE_DIR "/data/sample/engine/data2/simtable.txt");
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  const auto bytes = SIMTABLE_fromText(text.str(), &error);
  OrbaSimEngine::SimTable table;
  OrbaSimEngine::DecodeTable(bytes.data(), bytes.size(), &table);
  OrbaSimEngine::SetTable(table);
  MATCH_data().setupKind = 1;
  std::uint32_t seed = 1;
  for (auto _ : state) {
    Squads();
    STATS_lists() = StatsLists{};
    RAND_seed(seed++);
    OrbaSimEngine::SimEngine engine;
    benchmark::DoNotOptimize(engine.Run(1));
  }
  state.counters["matches/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_QuickResult)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
