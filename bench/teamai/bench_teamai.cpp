// The team AI's share of a match tick in the scripted scene: the global
// polar map's update, the tactic prediction with budget 1 and both sides'
// team AI managers, against the 15 us a tick the team AI may take (the
// whole engine has about 200 us a tick at 100 times real time).
// "budget_share" is the measured time per tick over that budget (below 1 is
// within it); "allocs_per_tick" counts heap allocations after the scene was
// made, through the replaced global operator new.
#include <benchmark/benchmark.h>

#include <time.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/game/subsystems.h"

namespace {
std::atomic<long> g_allocations{0};
}  // namespace

// The replacements pair malloc with free; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t n) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

constexpr double kBudgetSeconds = 15e-6;

struct World {
  World() {
    AI_createTacticPredictor();
    scene = std::make_unique<AiScene>(20261219);
    // Both sides in a 4-4-2 by position codes.
    constexpr std::int32_t k442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 29, 31};
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene->P(s, i).positionCode = k442[i];
    AI_resetTeams();
    scene->SetClock(600, 300);
    scene->PlayScript(600);  // into the flow of play
  }
  std::unique_ptr<AiScene> scene;
};

World& TheWorld() {
  static World* w = new World;
  return *w;
}

void Report(benchmark::State& state, long allocations, double budgetSeconds = kBudgetSeconds) {
  state.counters["allocs_per_tick"] =
      benchmark::Counter(double(allocations) / double(state.iterations()));
  state.counters["budget_share"] = benchmark::Counter(budgetSeconds * double(state.iterations()),
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The three together, as a match tick runs them.
void BM_TeamAiTick(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    benchmark::DoNotOptimize(AI_globalMap());
    AI_updateTacticPrediction(1);
    AI_updateTeamController(0);
    AI_updateTeamController(1);
  }
  Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_TeamAiTick);

void BM_GlobalMapUpdate(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    benchmark::DoNotOptimize(AI_globalMap());
  }
  Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_GlobalMapUpdate);

void BM_TacticPrediction(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    AI_updateTacticPrediction(1);
  }
  Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_TacticPrediction);

void BM_Managers(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    AI_updateTeamController(0);
    AI_updateTeamController(1);
  }
  Report(state, g_allocations.load() - before);
}
BENCHMARK(BM_Managers);

// The positioning of both sides (line positioners, the support play in
// open play, jobs and orders), against its own budget of 40 us a tick.
constexpr double kPositioningBudgetSeconds = 40e-6;

void BM_Positioning(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  AiPosition* position = AiPosition::Get();
  if (!position) {
    state.SkipWithError("no positioning manager");
    return;
  }
  position->ResetForMatch();
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    AI_updateDefensivePositioning();
  }
  Report(state, g_allocations.load() - before, kPositioningBudgetSeconds);
}
BENCHMARK(BM_Positioning);

// The same with everybody on the positioning task, so that the support
// play starts its runs (its placement every 11 ticks), as in open play; "worst_share" is the slowest
// tick's thread time (a shared machine's preemption left out) over its own
// budget of 150 us.
constexpr double kPositioningWorstSeconds = 150e-6;

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

void BM_PositioningWithSupport(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  AiPosition* position = AiPosition::Get();
  if (!position) {
    state.SkipWithError("no positioning manager");
    return;
  }
  position->ResetForMatch();
  // Everybody on the positioning task, so that the runs can start.
  for (int s = 0; s < 2; ++s)
    for (int i = 1; i < 11; ++i) scene.P(s, i).task = 5;
  double worst = 0;
  // The first tick reads the settings and touches cold memory.
  scene.Advance();
  AI_updateDefensivePositioning();
  const long before = g_allocations.load();
  for (auto _ : state) {
    const double start = ThreadSeconds();
    scene.Advance();
    AI_updateDefensivePositioning();
    const double took = ThreadSeconds() - start;
    if (took > worst) worst = took;
  }
  Report(state, g_allocations.load() - before, kPositioningBudgetSeconds);
  state.counters["worst_share"] = benchmark::Counter(worst / kPositioningWorstSeconds);
}
BENCHMARK(BM_PositioningWithSupport);

// One possessor update with a fresh decision every tick (the pad is free
// again before each), against its own budget of 20 us.
constexpr double kPossessorBudgetSeconds = 20e-6;

void BM_PossessorUpdate(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  AIPadEmulater pad;
  BallPossessorAI ai(0, nullptr, &pad);
  Player* carrier = &scene.P(0, 9);
  carrier->task = PTASK_DRIBBLE;
  carrier->position = {200, 0, 600};
  scene.GiveBall(carrier);
  carrier->hasTouch = true;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    carrier->touchTick = scene.Now() + 30;
    carrier->touchPoint = carrier->position;
    ai.data.chosenAction = AIBallPossessorData::kNoAction;
    pad.Init();
    ai.Update(carrier, nullptr);
    benchmark::DoNotOptimize(ai.data.targetKind);
  }
  Report(state, g_allocations.load() - before, kPossessorBudgetSeconds);
}
BENCHMARK(BM_PossessorUpdate);

// The same with the side's tactic predictions ranked by its attack mode in
// every update (the prediction manager of the scripted play), and the
// slowest update's thread time against its own budget of 60 us.
constexpr double kPossessorWorstSeconds = 60e-6;

void BM_PossessorRankedUpdate(benchmark::State& state) {
  AiScene& scene = *TheWorld().scene;
  AITacticsManager* tactics = AITacticsManager::Get();
  if (!tactics) {
    state.SkipWithError("no tactic prediction manager");
    return;
  }
  // The pool filled with more standard tactics of the side (copies under
  // codes of their own), and every driver run at least once.
  static TPDriverCommonBase extra[TacticPredictionScheduler::kSlots];
  for (int i = 0; i < TacticPredictionScheduler::kSlots; ++i) {
    extra[i].side = 0;
    extra[i].tacticType = i % 13;
    if (!tactics->AddDriver(3000 + i, &extra[i])) break;
  }
  for (int i = 0; i < 4 * TacticPredictionScheduler::kSlots; ++i) {
    scene.Advance();
    AI_updateTacticPrediction(1);
  }
  AIPadEmulater pad;
  AIManager::AIStrategyData strategy{};
  BallPossessorAI ai(0, tactics, &pad);
  Player* carrier = &scene.P(0, 9);
  carrier->task = PTASK_DRIBBLE;
  carrier->position = {200, 0, 600};
  scene.GiveBall(carrier);
  carrier->hasTouch = true;
  ai.Update(carrier, &strategy);  // the new carrier's first update
  double worst = 0, ranked = 0;
  const long before = g_allocations.load();
  for (auto _ : state) {
    scene.Advance();
    carrier->touchTick = scene.Now() + 30;
    carrier->touchPoint = carrier->position;
    ai.data.chosenAction = AIBallPossessorData::kNoAction;
    pad.Init();
    const double start = ThreadSeconds();
    ai.Update(carrier, &strategy);
    benchmark::DoNotOptimize(ai.data.targetKind);
    const double took = ThreadSeconds() - start;
    if (took > worst) worst = took;
    ranked += ai.data.predictionCount;
  }
  Report(state, g_allocations.load() - before, kPossessorBudgetSeconds);
  state.counters["worst_share"] = benchmark::Counter(worst / kPossessorWorstSeconds);
  state.counters["ranked"] = benchmark::Counter(ranked / double(state.iterations()));
}
BENCHMARK(BM_PossessorRankedUpdate);

}  // namespace
