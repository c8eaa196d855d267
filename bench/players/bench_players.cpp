// The players' share of a tick: the four passes (animation, task, touch
// snapshot, collisions) for 22 players walking to moving targets, with the
// referee's and the linesmen's actors, headless (no pose is evaluated
// unless the code asks for bones). The budget of a whole tick is 200 us;
// the players' target is 100 us, reported as "x_target" (above 1 is within).
// With --ticks=N the program runs N ticks through PlayerTicks and exits, for
// callgrind to count the instructions of those ticks alone (the repeatable
// figure beside the timing).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/simfloat.h"
#include "tools/animbank-build/animbank.h"

namespace {

constexpr double kTargetMicroseconds = 100.0;

// Positioning toward a spot that circles the formation spot.
std::int32_t Roam(Player* p) {
  COORD3 spot = FORMATION_spawnPosition(p, 8);
  const float a = float(SIM_now() % 400) / 400.0f + float(p->index) / 11.0f;
  spot.x += 600 * MATH_sinTurns(a);
  spot.z += 600 * MATH_cosTurns(a);
  p->SetMoveTarget(spot);
  p->SetSpeedLimit(p->index % 2 ? 8 : 3);
  return 0;
}

struct Engine {
  Engine() {
    Settings& s = Settings::Instance();
    s.SetInt("OPTIONS/REFEREE", 1);
    s.SetInt("OPTIONS/LINESMEN", 1);
    bank = std::make_unique<PitchBankInstall>();
    MATCH_setProvider(&provider);
    GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
    PLAYER_setTaskRoutines(PT_POSITION, &Roam, nullptr);
    PLAYER_setTaskRoutines(PT_KEEPER, &Roam, nullptr);
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 1);
    for (int i = 0; i < 20; ++i) run.Step();
  }
  HeadlessSettings settings{3600};
  std::unique_ptr<PitchBankInstall> bank;
  SampleTeamProvider provider;
  GameMatchRun run;
};

Engine& TheEngine() {
  static Engine engine;
  return engine;
}

// One tick's actor steps and the four passes, n times.
__attribute__((noinline)) void PlayerTicks(int n) {
  for (int k = 0; k < n; ++k) {
    SIM_setNow(SIM_now() + 1);
    for (int t = 0; t < 2; ++t) {
      const TEAM_DEF_T& r = TEAM_getRecord(t);
      for (int i = 0; i < r.playerCount; ++i) PLAYER_advanceActor(r.players[i], 1);
    }
    REFEREE_advanceActors(1);
    REFEREE_update();
    for (int t = 0; t < 2; ++t) TEAM_animatePlayers(t);
    for (int t = 0; t < 2; ++t) TEAM_runPlayerTasks(t);
    for (int t = 0; t < 2; ++t) TEAM_snapshotTouches(t);
    for (int t = 0; t < 2; ++t) TEAM_collidePlayers(t);
  }
}

void BM_PlayerPasses(benchmark::State& state) {
  TheEngine();
  for (auto _ : state) PlayerTicks(1);
  state.counters["us_per_tick"] =
      benchmark::Counter(double(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["x_target"] = benchmark::Counter(double(state.iterations()) * kTargetMicroseconds * 1e-6,
                                                  benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlayerPasses);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--ticks=", 8) != 0) continue;
    const int n = std::atoi(argv[i] + 8);
    if (n <= 0) {
      std::fprintf(stderr, "--ticks wants a positive count\n");
      return 2;
    }
    TheEngine();
    PlayerTicks(n);
    std::printf("ticks %d\n", n);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
