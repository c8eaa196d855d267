// Animation benchmarks: the pose evaluation of 25 actors a frame (body,
// face and hands, two-way blends) against the 1.5 ms a frame leaves it,
// key decoding with the two-key cache against full decodes, and the load
// of a bank of 5 000 sequences.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/sim/players/anim/animdata.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_tracks.h"
#include "engine/sim/players/anim/movegroup.h"
#include "tools/animbank-build/animbank.h"
#include "tools/ebo-write/animclips.h"
#include "tools/track-encode/trackenc.h"

namespace {

using namespace MOVERT;

// Builds synthetic animation data in memory and times the runtime against it. A scene packs
// sine-driven clips and root tracks into an image, loads that into the process-wide graph, builds
// a small sequence bank naming the same clips, and starts 25 actors on its move group. The pose
// benchmarks step and evaluate those actors, the decode benchmarks use a separately encoded
// quaternion track, and the load benchmark parses a generated bank. The scene is kept between
// runs, so setup stays out of the timed loops, and it must be torn down before another is made.
ebowrite::DeltaClip Clip(const char* name, int first, int last, std::uint16_t (*dest)(int), float amplitude) {
  ebowrite::DeltaClip c;
  c.name = name;
  c.lastFrame = 20;
  for (int b = first; b <= last; ++b) {
    std::vector<std::array<float, 4>> keys;
    for (int k = 0; k <= 20; ++k) {
      // Half the rotation angle, as a quaternion about x needs: with amplitude 0.4, b = 0 and k =
      // 5 the sine is 1, h is 0.2 and the key turns 0.4 radians. Keys 0 and 20 are a full period
      // apart, so the clip loops without a jump, and adding b shifts the phase so that no two
      // tracks match.
      float h = amplitude * std::sin(6.2831853f * k / 20.0f + b) / 2;
      keys.push_back({std::sin(h), 0, 0, std::cos(h)});
    }
    c.rotations.emplace_back(dest(b), keys);
  }
  return c;
}

// Destinations advance by 4 a bone except after bone 0, which takes 0 while bone 1 takes 8; bone
// 25 ends at 104, just below the face's first, 108.
std::uint16_t Body(int b) { return static_cast<std::uint16_t>(b == 0 ? 0 : 8 + 4 * (b - 1)); }
std::uint16_t Face(int b) { return static_cast<std::uint16_t>(b == 40 ? 164 : 108 + 4 * (b - 26)); }
// Bones 41 to 50 map to 228 through 264, clear of the face, which ends at 164.
std::uint16_t Hand(int b) { return static_cast<std::uint16_t>(b <= 45 ? 228 + 4 * (b - 41) : 248 + 4 * (b - 46)); }

// The graph's evaluators from evaluator graphs of the data: the 175 body
// evaluators and the face and hand evaluators, from the plug-ins' lists.
void AddEvaluatorGraphs(ebowrite::AnimDataWriter& w) {
  auto graph = [](const std::string& name) {
    ebowrite::EvaluatorGraph g;
    g.name = name;
    g.pluginType = "GwglAnim::SkelDeltaAnimEval_0";
    // The result is dereferenced unchecked, so the type name set above has to be one that
    // FindPlugin knows.
    const GwglAnim::EvalPlugin* p = GwglAnim::FindPlugin(g.pluginType);
    // The parameter list is flat, two entries to a parameter: i = 1 reads entries 2 and 3.
    for (std::uint32_t i = 0; i < p->numParams; ++i) g.params.emplace_back(p->params[2 * i], p->params[2 * i + 1]);
    g.switches.push_back({GwglAnim::kSkelDeltaAnimationType, g.pluginType, {0, 26, 0, 0}});
    return g;
  };
  w.AddNodeGraph(AnimGraph::kBodyEvaluators);
  // The newline is part of each body evaluator's name; the three secondary names below have none.
  for (int i = 0; i < AnimGraph::kBodyEvaluators; ++i) w.AddEvaluatorGraph(graph("Eval" + std::to_string(i) + "\n"));
  for (const char* name : {"secondaryevalf", "secondaryevalhl", "secondaryevalhr"}) w.AddEvaluatorGraph(graph(name));
}

struct Scene {
  EboManager manager;
  std::uint8_t* image = nullptr;
  std::vector<std::uint8_t> bankImage;
  std::unique_ptr<AnimBank> bank;
  std::vector<std::unique_ptr<Actor>> actors;
  // Remembered so that TheScene can tell whether the existing scene is of the kind asked for.
  bool fromData;
  explicit Scene(bool evaluatorsFromData) : fromData(evaluatorsFromData) {
    AnimGraph* g = AnimGraph::Create(AnimGraphConfig{});
    SequenceInstancePool::Create(SequenceInstancePool::kSlotCount);
    ebowrite::AnimDataWriter w;
    // Walk and run drive the same 26 bones with the same phases and differ only in amplitude, so a
    // blend of the two has work on every body track.
    w.AddDeltaClip(Clip("WALKF", 0, 25, Body, 0.4f));
    w.AddDeltaClip(Clip("RUNF", 0, 25, Body, 0.9f));
    w.AddDeltaClip(Clip("FACE", 26, 40, Face, 0.2f));
    w.AddDeltaClip(Clip("HAND", 41, 50, Hand, 0.3f));
    std::vector<float> x, z, f;
    for (int i = 0; i <= 20; ++i) {
      x.push_back(4.0f * i);
      z.push_back(0);
      f.push_back(0);
    }
    w.AddRootClip("WALKF.root", trackenc::Root(1, 0.01f, x, z, f));
    w.AddRootClip("RUNF.root", trackenc::Root(1, 0.01f, x, z, f));
    if (fromData) AddEvaluatorGraphs(w);
    ebowrite::Output out;
    std::string error;
    ebowrite::BuildAnimationData(w, &out, &error);
    // aligned_alloc wants a size that is a multiple of the alignment, hence the rounding: 200
    // bytes become (200 + 127) & ~127 = 256. LoadData is still given the unrounded size.
    image = static_cast<std::uint8_t*>(std::aligned_alloc(128, (out.image.size() + 127) & ~std::size_t{127}));
    std::memcpy(image, out.image.data(), out.image.size());
    manager.AddBuiltInRules();
    GwglAnim::AddAnimationDataRules(manager);
    GwglAnim::PublishPlugins(manager);
    g->LoadData(manager, image, static_cast<std::uint32_t>(out.image.size()));
    // Sequences are addressed by their position in this text: WALK is 0, RUN 1, FORWARD 2 and LOCO
    // 3, which is the 3 passed to GetMoveGroup below. Inserting a sequence above LOCO means
    // changing that index, and the clip names have to match those added to the writer.
    animbank::Build(R"(
seq canned WALK
  tag 39 0 2
  key clip=WALKF end=40 limit=40 tail=6
  span clip=FACE mask=2 start=0 end=40 rate=1
  span clip=HAND mask=4 start=0 end=40 rate=1
  span clip=HAND mask=8 start=0 end=40 rate=1
seq canned RUN
  tag 39 0 6
  key clip=RUNF end=40 limit=40 tail=6
  span clip=FACE mask=2 start=0 end=40 rate=1
  span clip=HAND mask=4 start=0 end=40 rate=1
  span clip=HAND mask=8 start=0 end=40 rate=1
seq phase FORWARD
  member WALK
  member RUN
seq move LOCO
  mgmember FORWARD
)",
                    &bankImage, &error);
    bank = std::make_unique<AnimBank>(bankImage.data(), bankImage.size(), nullptr);
    // The start values grow with i, so the actors are not all at the same point of the cycle:
    // actor 10 gets 1.0 and 0.1.
    for (int i = 0; i < 25; ++i) {
      actors.push_back(std::make_unique<Actor>(g, 15));
      // Speed 4 blends walk and run; the canned play fades in over the move group.
      actors.back()->PlaySequence(MakeInstance<MoveGroupInstance>(bank->GetMoveGroup(3), 0.0f, 4.0f, 0.1f * i),
                                  0.01f * i, 0, nullptr, nullptr, 0, 0, 0);
      actors.back()->Step(3);
    }
  }
  // Undoes the constructor in reverse. The actors were made with the graph pointer and play from
  // the bank, so they go first; the image is freed only after the graph has unloaded it, and the
  // manager, a member, outlives this body and so is still there for UnloadData.
  ~Scene() {
    actors.clear();
    bank.reset();
    AnimGraph::Instance()->UnloadData(manager);
    std::free(image);
    SequenceInstancePool::Destroy();
    AnimGraph::Destroy();
  }
};

// One scene at a time (the graph is one per process): asking for the other
// kind makes it afresh.
Scene& TheScene(bool evaluatorsFromData = false) {
  static std::unique_ptr<Scene> s;
  if (!s || s->fromData != evaluatorsFromData) {
    // The old scene has to go before the new one is built. Assigning straight from make_unique
    // would construct first and destroy afterwards, and the old destructor would then tear down
    // the graph and pool that the new scene had just created.
    s.reset();
    s = std::make_unique<Scene>(evaluatorsFromData);
  }
  return *s;
}

void PoseEvaluation25Actors(benchmark::State& state, bool evaluatorsFromData) {
  Scene& s = TheScene(evaluatorsFromData);
  for (auto _ : state) {
    for (auto& a : s.actors) {
      a->Step(1);
      MatricesNode* node = a->EvaluateMatrices(1);
      benchmark::DoNotOptimize(node->bones[20].rotation[0]);
    }
  }
  // A rate that is inverted gives seconds divided by the value: 1000 iterations in 0.9 s make 0.9
  // / 0.001 = 900 microseconds a frame, and the ratio below makes 0.9 / 1.5 = 0.6.
  state.counters["us_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["ratio_to_1.5ms"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1.5e-3,
                                                        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
void BM_PoseEvaluation25Actors(benchmark::State& state) { PoseEvaluation25Actors(state, false); }
// The same with the evaluators the evaluator data provides.
void BM_PoseEvaluation25ActorsDataEvaluators(benchmark::State& state) { PoseEvaluation25Actors(state, true); }
BENCHMARK(BM_PoseEvaluation25Actors)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PoseEvaluation25ActorsDataEvaluators)->Unit(benchmark::kMicrosecond);

struct Track {
  std::vector<std::uint8_t> bytes;
  GwglAnim::QHeader h;
  std::vector<float> range, a, b;
  Track() {
    std::vector<std::vector<std::array<float, 4>>> quats;
    for (int k = 0; k < 64; ++k) {
      std::vector<std::array<float, 4>> row;
      for (int c = 0; c < 26; ++c) {
        float h = 0.02f * k * (1 + c % 4);
        row.push_back({std::sin(h), 0, 0, std::cos(h)});
      }
      quats.push_back(row);
    }
    bytes = trackenc::DeltaQ(quats, 3, 13);
    // The header comes first because its channel count sizes the three arrays, four floats to a
    // channel; the range table is then written into storage that must already be large enough.
    GwglAnim::ReadQHeader({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, &h);
    range.resize(4 * h.numChannels);
    a.resize(4 * h.numChannels);
    b.resize(4 * h.numChannels);
    GwglAnim::QRangeTable({bytes.data(), static_cast<std::uint32_t>(bytes.size())}, h, range.data());
  }
};

void DecodeKeys(benchmark::State& state, bool full) {
  static Track t;
  GwglAnim::Bytes view{t.bytes.data(), static_cast<std::uint32_t>(t.bytes.size())};
  // Key indices start at 0, so -1 matches no key and each run begins with an empty cache. The two
  // buffers belong to the static track and are shared by both benchmarks.
  GwglAnim::KeyCache cache{-1, -1, t.a.data(), t.b.data()};
  std::int32_t k = 0;
  for (auto _ : state) {
    // Playback steps through the keys in order, as a clip plays.
    GwglAnim::DecodePairQ(view, t.h, t.range.data(), &cache, k, k + 1, full, nullptr, 0);
    benchmark::DoNotOptimize(cache.b[5]);
    // k runs from 0 to 61, so the highest key asked for is 62, inside the track's 64. Each step
    // shares a key with the one before it, except the wrap from the pair 61, 62 to 0, 1.
    k = (k + 1) % 62;
  }
}
void BM_KeyDecodeCached(benchmark::State& state) { DecodeKeys(state, false); }
void BM_KeyDecodeFull(benchmark::State& state) { DecodeKeys(state, true); }
BENCHMARK(BM_KeyDecodeCached);
BENCHMARK(BM_KeyDecodeFull);

void BM_LoadBank5000(benchmark::State& state) {
  static std::vector<std::uint8_t> image = [] {
    std::ostringstream d;
    d << "categories 4\n";
    // The moduli vary the records: i = 37 gives category 1, flags 5, tag value 1, and end and
    // limit 27.
    for (int i = 0; i < 5000; ++i)
      d << "seq canned S" << i << " category=" << i % 4 << " flags=" << (i & 7) << "\n  tag 39 0 " << i % 9
        << "\n  key clip=WALKF end=" << 20 + i % 30 << " limit=" << 20 + i % 30 << " tail=4\n";
    std::vector<std::uint8_t> out;
    std::string error;
    animbank::Build(d.str(), &out, &error);
    return out;
  }();
  // Puts a graph holding the WALKF clip in place before timing starts. The default argument asks
  // for the scene without data evaluators, so one left by the data-evaluator benchmark is replaced
  // here.
  TheScene();
  for (auto _ : state) {
    // The bank is made and destroyed inside the loop, so the time covers both.
    AnimBank bank(image.data(), image.size(), nullptr);
    benchmark::DoNotOptimize(bank.SequenceCount());
  }
  state.counters["sequences"] = 5000;
}
BENCHMARK(BM_LoadBank5000)->Unit(benchmark::kMillisecond);

}  // namespace
