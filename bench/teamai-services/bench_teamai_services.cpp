// The pass evaluation, the loose-ball search and the set-play lookup in the
// scripted AI scene, against their targets: one ground pass's receiver and
// target with the lead-point search over 11 opponents, a through ball over
// 33 space candidates, a lob and a cross within 50 us each; the first
// player of a side to a rolling ball within 20 us; a set-play lookup that
// unpacks the whole archive and its member within 1 ms. "target_share" is
// the measured time over the target (below 1 is within it).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/cross.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ai/lobpass.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/setplays.h"
#include "engine/sim/ai/throughpass.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/passing.h"
#include "tools/archive/archivewriter.h"

namespace {

struct PassWorld {
  PassWorld() {
    scene = std::make_unique<AiScene>(20261220);
    BALL_registerSettings();
    BALL_bindPhysics();
    BALL_init();
    // The passer in midfield, team mates fanned out ahead, every opponent
    // between them.
    for (int i = 0; i < 11; ++i) {
      Player& m = scene->P(0, i);
      const float turn = -0.2f + 0.04f * float(i);
      m.position = {900 * MATH_sinTurns(turn), 0, -400 + 900 * MATH_cosTurns(turn)};
      m.speed = 5;
      m.moveDirection = 0.25f;
      m.velocity = {5, 0, 0};
      m.maxSpeed = 7.25f;
      Player& o = scene->P(1, i);
      o.position = {600 * MATH_sinTurns(turn + 0.02f), 0, -400 + 600 * MATH_cosTurns(turn + 0.02f)};
      o.maxSpeed = 7.25f;
    }
    passer = &scene->P(0, 5);
    passer->position = {0, 0, -400};
    scene->PlaceBall(passer->position);
    pass = &PassingSys::Get(0);
    pass->origin = passer->position;
    pass->passer = passer;
    pass->power = 0.6f;
    pass->direction = 0.03f;
  }
  std::unique_ptr<AiScene> scene;
  Player* passer = nullptr;
  PassingSys* pass = nullptr;
};

void SetShare(benchmark::State& state, double target) {
  state.counters["target_share"] =
      benchmark::Counter(target, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GroundPassEvaluation(benchmark::State& state) {
  PassWorld w;
  for (auto _ : state) {
    w.pass->receiver = GROUNDPASS_findReceiver(w.pass, true, false, -1);
    COORD3 t{};
    std::int32_t ticks = 0;
    GROUNDPASS_calcTarget(w.pass, &t, &ticks, false);
    benchmark::DoNotOptimize(t);
    benchmark::DoNotOptimize(ticks);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_GroundPassEvaluation);

void BM_LobEvaluation(benchmark::State& state) {
  PassWorld w;
  for (auto _ : state) {
    w.pass->receiver = LOBPASS_findReceiver(w.pass);
    COORD3 t{};
    std::int32_t ticks = 0;
    float apex = 0;
    LOBPASS_calcTarget(w.pass, &t, &ticks, &apex, nullptr, nullptr, false);
    benchmark::DoNotOptimize(t);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_LobEvaluation);

void BM_ThroughBallEvaluation(benchmark::State& state) {
  PassWorld w;
  w.pass->receiver = &w.scene->P(0, 9);
  THROUGHPASS_loadContext(w.pass);
  THROUGHPASS_prepare();
  ThroughPassState& t = THROUGHPASS_state();
  const COORD3 R = t.receiverPoint;
  for (int i = 0; i < kThroughCandidateMax; ++i) {
    const float turn = -0.25f + 0.5f * float(i) / float(kThroughCandidateMax);
    t.candidates[i] = {R.x + 700 * MATH_sinTurns(turn), 0, R.z + 700 * MATH_cosTurns(turn)};
  }
  t.candidateCount = kThroughCandidateMax;
  for (auto _ : state) {
    const COORD3 T = THROUGHPASS_pickBestSpace();
    float ticks = 0;
    benchmark::DoNotOptimize(THROUGHPASS_fitSlowerPass(T, 90, &ticks));
    benchmark::DoNotOptimize(T);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_ThroughBallEvaluation);

void BM_CrossEvaluation(benchmark::State& state) {
  PassWorld w;
  w.pass->type = PASS_CROSS;
  w.passer->position = {-1400, 0, 1800};
  w.pass->origin = w.passer->position;
  w.pass->direction = 0.25f;
  for (auto _ : state) {
    COORD3 t{};
    std::int32_t ticks = 0;
    CROSS_calcTarget(w.pass, &t, &ticks, nullptr, nullptr, nullptr, false);
    benchmark::DoNotOptimize(t);
  }
  SetShare(state, 50e-6);
}
BENCHMARK(BM_CrossEvaluation);

// A definition of eight players with two steps of four points each.
archivewriter::Bytes SetPlayStream(int routine) {
  archivewriter::Bytes out;
  auto word = [&out](std::uint32_t w) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(w >> (8 * i)));
  };
  auto real = [&word](float f) {
    std::uint32_t w;
    std::memcpy(&w, &f, 4);
    word(w);
  };
  word(0), word(std::uint32_t(routine)), word(0), real(3000), real(3100), word(8);
  for (int i = 0; i < 8; ++i) word(0);
  for (int p = 0; p < 8; ++p) {
    word(p & 1), word(1), real(0.5f), real(100.0f * float(p)), real(2000), word(2);
    for (int s = 0; s < 2; ++s) {
      word(1), word(2), word(3), word(4), word(0);
      for (int k = 0; k < 4; ++k) real(100.0f * float(k)), real(2700), word(0), real(1), word(0);
    }
  }
  return out;
}

void BM_SetPlayFind(benchmark::State& state) {
  AiScene scene;
  std::vector<archivewriter::Member> members;
  archivewriter::Bytes index;
  auto word = [&index](std::int32_t w) {
    for (int i = 0; i < 4; ++i) index.push_back(std::uint8_t(std::uint32_t(w) >> (8 * i)));
  };
  constexpr int kRoutines = 16, kLocations = 4;
  word(kRoutines * kLocations);
  for (int r = 0; r < kRoutines; ++r)
    for (int l = 0; l < kLocations; ++l) {
      word(0), word(r), word(l);
      char name[40];
      std::snprintf(name, sizeof name, "CRNRL%dI%d.FKS", l, r);
      members.push_back({name, archivewriter::Pack(SetPlayStream(r))});
    }
  // The whole archive packed: each lookup unpacks it and then the member.
  const archivewriter::Bytes archive = archivewriter::Pack(archivewriter::WriteBig(members));
  SetPlayCatalogue catalogue;
  catalogue.Load(index.data(), index.size(), archive.data(), archive.size());
  int r = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(catalogue.Find(r % kRoutines, r % kLocations));
    ++r;
  }
  if (!catalogue.Find(3, 3)) state.SkipWithError("the set play was not found");
  SetShare(state, 1e-3);
}
BENCHMARK(BM_SetPlayFind);

void BM_FindFirstToBall(benchmark::State& state) {
  PassWorld w;
  // A ball rolling through the opponents' line.
  BALL_forecastInitiateMotion(&BALL_state().forecast, 0, 0, 6, 0, 0, 0, 0);
  for (auto _ : state) {
    float ticks = 0, ticks2 = 0;
    COORD3 point{};
    benchmark::DoNotOptimize(LBE::FindFirstToBall(1, 150, 5, &ticks, &ticks2, &point, true));
  }
  SetShare(state, 20e-6);
}
BENCHMARK(BM_FindFirstToBall);

}  // namespace
