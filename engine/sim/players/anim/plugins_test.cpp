// The evaluator plug-ins on small records: raw samples and the switch to
// them, blends, events, matrices, bone positions, root tracks and morphs.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboinstancetree.h"
#include "engine/data/ebo/ebolinks.h"
#include "engine/data/ebo/ebosymbol.h"
#include "engine/sim/players/anim/animdata.h"
#include "engine/sim/players/anim/anim_testing.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "tools/ebo-write/animclips.h"
#include "tools/ebo-write/animdesc.h"
#include "tools/track-encode/trackenc.h"

// Heap allocations while counting is on: the decoders must not allocate
// once their buffers are laid out.
namespace {
bool g_countAllocations = false;
long g_allocations = 0;
}  // namespace

void* operator new(std::size_t n) {
  if (g_countAllocations) ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

using namespace GwglAnim;
using animtest::Fixture;
using animtest::Mask;

void Put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); }
void Put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) { std::memcpy(&b[at], &v, 4); }

// A raw animation: 4 samples of one rotation and one translation, looping.
struct RawClip {
  Fixture fx;
  EboSymbol type{kRawAnimationType};
  AnimRef ref;
  RawClip() {
    std::vector<std::uint8_t> rec(48, 0);
    Put32(rec, 0, type.Handle());
    Put16(rec, 20, 4);
    Put16(rec, 22, 1);
    Put16(rec, 24, 1);
    rec[36] = 1;
    std::vector<float> samples;
    for (int k = 0; k < 4; ++k) {
      float h = 0.1f * k;
      for (float v : {std::sin(h), 0.0f, 0.0f, std::cos(h)}) samples.push_back(v);
    }
    for (int k = 0; k < 4; ++k)
      for (float v : {1.0f * k, 2.0f, 3.0f}) samples.push_back(v);
    rec.resize(48 + 4 * samples.size());
    std::memcpy(&rec[48], samples.data(), 4 * samples.size());
    std::uint32_t at = fx.AddVector(rec);
    std::vector<std::uint16_t> map{0, 4};  // rotation into DOF 0, translation into DOF 1
    fx.Link(at + 16, fx.AddVector(map));
    ref = {fx.image(), fx.At(at)};
  }
};

TEST(Plugins, ASkeletalDeltaEvaluatorSwitchesToTheRawPlugin) {
  RawClip clip;
  auto e = MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0");
  std::vector<float> floats(8, 0);
  Pose pose{floats.data(), 8, nullptr};
  float time = 1.5f;
  SetValue(e.get(), kSdTime, &time);
  SetValue(e.get(), kSdPose, &pose);
  SetValue(e.get(), kSdAnimation, &clip.ref);
  e->Run();
  EXPECT_EQ(e->evaluate, FindPlugin("GwglAnim::RawAnimEval_0")->ops.evaluate) << "the raw plug-in took over";
  // The block shows it: the evaluate word names the raw plug-in's entry,
  // the flags say initialised and no longer switching.
  const EboReferenceTable* table = e->Table();
  EXPECT_EQ(EboLinkGet(table->reserved2[0]), &FindPlugin("GwglAnim::RawAnimEval_0")->ops.evaluate);
  EXPECT_EQ(table->reserved2[1], 2u);
  // Half way between samples 1 and 2, in the same call.
  EXPECT_NEAR(floats[0], 0.5f * (std::sin(0.1f) + std::sin(0.2f)), 1e-6f);
  EXPECT_FLOAT_EQ(floats[4], 1.5f);
  EXPECT_FLOAT_EQ(floats[5], 2.0f);
  time = 3.5f;  // past the last sample: the loop seam to sample 0
  e->Run();
  EXPECT_FLOAT_EQ(floats[4], 1.5f);
}

TEST(Plugins, BlendAnimsEvaluatesAndWeighsItsEvaluators) {
  RawClip clip;
  float times[2] = {1, 2};
  std::vector<float> f0(8, 0), f1(8, 0), out(8, 0);
  Pose p0{f0.data(), 8, nullptr}, p1{f1.data(), 8, nullptr}, po{out.data(), 8, nullptr};
  std::unique_ptr<EvaluatorObject> subs[2] = {MakeEvaluator("GwglAnim::RawAnimEval_0"), MakeEvaluator("GwglAnim::RawAnimEval_0")};
  Pose* poses[2] = {&p0, &p1};
  for (int i = 0; i < 2; ++i) {
    SetValue(subs[i].get(), 0, &times[i]);
    SetValue(subs[i].get(), 1, poses[i]);
    SetValue(subs[i].get(), 2, &clip.ref);
  }
  Evaluator* list[2] = {subs[0].get(), subs[1].get()};
  EvaluatorArray array{list, 2};
  float w[2] = {0.25f, 0.75f};
  FloatArray weights{w, 2};
  std::uint16_t n = 2;
  auto maskBytes = Mask(false, {{{0, 1, 0}}, {{4, 1, 7}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  auto e = MakeEvaluator("GwglAnim::BlendAnimsEval_0");
  SetValue(e.get(), 0, &n);
  SetValue(e.get(), 1, &array);
  SetValue(e.get(), 2, &weights);
  SetValue(e.get(), 3, &po);
  SetValue(e.get(), 4, &mask);
  e->Run();
  EXPECT_FLOAT_EQ(out[4], 0.25f * 1 + 0.75f * 2) << "translations weighed";
  EXPECT_FLOAT_EQ(out[7], 1) << "w of a translation is left at 1";
  EXPECT_NEAR(out[0], 0.25f * std::sin(0.1f) + 0.75f * std::sin(0.2f), 1e-6f);
}

// Evaluator templates written by the data writer from a description and
// loaded; Make instantiates one by name.
struct LoadedData {
  EboManager manager;
  std::uint8_t* image = nullptr;
  std::uint32_t size = 0;
  explicit LoadedData(const std::string& description) {
    ebowrite::AnimDataWriter w;
    std::string error;
    EXPECT_TRUE(ebowrite::ParseAnimationData(description, &w, &error)) << error;
    ebowrite::Output built;
    EXPECT_TRUE(ebowrite::BuildAnimationData(w, &built, &error)) << error;
    size = static_cast<std::uint32_t>(built.image.size());
    image = static_cast<std::uint8_t*>(std::aligned_alloc(128, (size + 127) & ~127u));
    std::memcpy(image, built.image.data(), size);
    manager.AddBuiltInRules();
    AddAnimationDataRules(manager);
    PublishPlugins(manager);
    EXPECT_EQ(manager.Register(image, size), 1);
  }
  ~LoadedData() {
    EXPECT_EQ(manager.Unregister(image), 1);
    std::free(image);
  }
  std::unique_ptr<EvaluatorObject> Make(const char* name) const {
    const Image img{image, size};
    const std::uint8_t* at = FindExport(image, size, kObjectNamespace, name);
    EXPECT_NE(at, nullptr) << name;
    std::int32_t code = 0;
    std::unique_ptr<EvaluatorObject> e;
    if (at) e = MakeEvaluatorFromData(img, ObjectInfo{img.At(at)}, &code);
    EXPECT_EQ(code, kOk) << name;
    return e;
  }
};

// A blend of two raw-sample children; the children's pose parameters are
// named as given.
std::string BlendDescription(const char* firstPose, const char* secondPose) {
  std::string description = R"(
evaluator blend GwglAnim::BlendAnimsEval_0
  param unsigned\sshort numAnims
  param GwglAnim::EvaluatorArray_0 blendAnims
  param float blendWeights
  param GwglAnim::Pose_0 pose
  param GwglAnim::DofMask_0 boneMask
)";
  for (const char* pose : {firstPose, secondPose})
    description += std::string(R"(  child sub GwglAnim::RawAnimEval_0
  param float time
  param GwglAnim::Pose_0 )") + pose + R"(
  param GwglAnim::Animation_0 animation
  param bool mirror
  param GwglAnim::DofMask_0 boneMask
  switch GwglAnim::RawAnimation_0 GwglAnim::RawAnimEval_0 0 0 0 4
)";
  return description;
}

struct DataBlend {
  LoadedData data;
  std::unique_ptr<EvaluatorObject> blend;
  explicit DataBlend(const char* firstPose = "pose", const char* secondPose = "pose")
      : data(BlendDescription(firstPose, secondPose)), blend(data.Make("blend")) {}
  ~DataBlend() { blend.reset(); }
};

// A blend made from a data template whose sub-evaluators are its child
// templates: with no list connected it evaluates its children, each made
// over its place in the blend's block; a connected numAnims limits them.
TEST(Plugins, ABlendMadeFromDataEvaluatesItsChildTemplates) {
  DataBlend data;
  EvaluatorObject* blend = data.blend.get();
  ASSERT_NE(blend, nullptr);
  ASSERT_EQ(blend->children.size(), 2u);
  ASSERT_EQ(blend->ChildArray().count, 2u);
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(blend->ChildArray().evaluators[i], blend->children[static_cast<std::size_t>(i)].get());
    EXPECT_EQ(blend->children[static_cast<std::size_t>(i)]->plugin, FindPlugin("GwglAnim::RawAnimEval_0"));
    EXPECT_GT(blend->children[static_cast<std::size_t>(i)]->Block(), blend->Block()) << "behind the blend's object";
  }
  RawClip clip;
  float times[2] = {1, 2};
  std::vector<float> f0(8, 0), f1(8, 0), out(8, 0);
  Pose p0{f0.data(), 8, nullptr}, p1{f1.data(), 8, nullptr}, po{out.data(), 8, nullptr};
  Pose* poses[2] = {&p0, &p1};
  for (int i = 0; i < 2; ++i) {
    EvaluatorObject* c = blend->children[static_cast<std::size_t>(i)].get();
    SetValue(c, 0, &times[i]);
    SetValue(c, 1, poses[i]);
    SetValue(c, 2, &clip.ref);
  }
  float wts[2] = {0.25f, 0.75f};
  FloatArray weights{wts, 2};
  auto maskBytes = Mask(false, {{{0, 1, 0}}, {{4, 1, 7}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  SetValue(blend, 2, &weights);
  SetValue(blend, 3, &po);
  SetValue(blend, 4, &mask);
  blend->Run();
  EXPECT_FLOAT_EQ(out[4], 0.25f * 1 + 0.75f * 2) << "both children sampled and weighed";
  EXPECT_NEAR(out[0], 0.25f * std::sin(0.1f) + 0.75f * std::sin(0.2f), 1e-6f);
  std::uint16_t one = 1;
  SetValue(blend, 0, &one);
  blend->Run();
  EXPECT_FLOAT_EQ(out[4], 0.25f * 1) << "numAnims 1: the first child alone";
}

// Registered with the instance tree, a data-built blend and its children
// are bound by type and name together: one tree drives the whole blend.
TEST(Plugins, TheInstanceTreeBindsADataBuiltBlendAndItsChildren) {
  DataBlend data("poseA", "poseB");
  ASSERT_NE(data.blend, nullptr);
  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  RawClip clip;
  float time = 1.5f;
  std::vector<float> fa(8, 0), fb(8, 0), out(8, 0);
  Pose pa{fa.data(), 8, nullptr}, pb{fb.data(), 8, nullptr}, po{out.data(), 8, nullptr};
  float wts[2] = {0.5f, 0.5f};
  FloatArray weights{wts, 2};
  auto maskBytes = Mask(false, {{{0, 1, 0}}, {{4, 1, 7}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  struct Value {
    const char* type;
    const char* name;
    void* data;
  };
  const Value values[] = {{"float", "time", &time},
                          {"GwglAnim::Animation_0", "animation", &clip.ref},
                          {"GwglAnim::Pose_0", "poseA", &pa},
                          {"GwglAnim::Pose_0", "poseB", &pb},
                          {"GwglAnim::Pose_0", "pose", &po},
                          {"float", "blendWeights", &weights},
                          {"GwglAnim::DofMask_0", "boneMask", &mask}};
  for (const Value& v : values) {
    EboInstance* i = nullptr;
    ASSERT_EQ(tree->root->CreateInstance(EboSymbol(v.type), EboSymbol(v.name), 0, v.data, 4, 1, EBO_VALUE, nullptr, &i),
              1);
  }
  std::vector<EboInstance*> made;
  EXPECT_EQ(AddToTree(data.blend.get(), tree->root.get(), "blend", &made), 3u);
  ASSERT_EQ(made.size(), 3u);
  tree->ResolvePending();
  EXPECT_EQ(GetValue(data.blend->children[0].get(), 1), &pa);
  EXPECT_EQ(GetValue(data.blend->children[1].get(), 1), &pb);
  EXPECT_EQ(GetValue(data.blend->children[1].get(), 0), &time);
  data.blend->Run();
  EXPECT_FLOAT_EQ(fa[4], 1.5f) << "the children sampled the tree's clip at the tree's time";
  EXPECT_FLOAT_EQ(out[4], 1.5f) << "and the blend weighed their poses";
  for (auto it = made.rbegin(); it != made.rend(); ++it) ASSERT_EQ(DestroyInstance(*it), 1);
  EXPECT_EQ(GetValue(data.blend->children[0].get(), 1), nullptr) << "the children's slots unbound with them";
  DestroyInstanceTree(tree);
}

// A skeletal delta clip of `rotations` rotation channels (DOFs 0, 4, 8, ...)
// and `floats` mirrored float channels (from float 32), 9 keys.
struct DeltaClip {
  Fixture fx;
  EboSymbol type{kSkelDeltaAnimationType};
  AnimRef ref;
  DeltaClip(int rotations, int floats) {
    std::vector<std::vector<std::array<float, 4>>> quats;
    std::vector<std::vector<float>> values;
    for (int k = 0; k <= 8; ++k) {
      std::vector<std::array<float, 4>> row;
      for (int c = 0; c < rotations; ++c) {
        float h = 0.05f * k * (c + 1);
        row.push_back({std::sin(h), 0, 0, std::cos(h)});
      }
      quats.push_back(row);
      values.push_back(std::vector<float>(static_cast<std::size_t>(floats), 1.0f * k));
    }
    std::vector<std::uint8_t> rec(40, 0);
    Put32(rec, 0, type.Handle());
    Put16(rec, 10, 8);
    std::uint32_t at = fx.AddVector(rec);
    fx.Link(at + 12, fx.AddVector(trackenc::TimeData(false, false, {})));
    std::vector<std::uint16_t> qmap{0}, fmap{0};
    for (int c = 0; c < rotations; ++c) qmap.push_back(static_cast<std::uint16_t>(4 * c));
    for (int c = 0; c < floats; ++c) fmap.push_back(static_cast<std::uint16_t>(32 + c));
    std::uint32_t qa = fx.AddVector(trackenc::DeltaQ(quats, 2, 0));
    fx.Link(at + 16, qa);
    fx.Link(qa, fx.AddVector(qmap));
    if (floats) {
      std::uint32_t fa = fx.AddVector(trackenc::DeltaF1(values, 2));
      fx.Link(at + 20, fa);
      fx.Link(fa, fx.AddVector(fmap));
    }
    ref = {fx.image(), fx.At(at)};
  }
};

// Allocations made while the evaluator plays a second, larger clip of its
// kind after a first one.
long AllocationsOnTheSecondClip(EvaluatorObject* e, std::vector<float>* floats) {
  DeltaClip small(1, 0), large(3, 2);
  Pose pose{floats->data(), static_cast<std::uint32_t>(floats->size()), nullptr};
  float time = 1;
  SetValue(e, kSdTime, &time);
  SetValue(e, kSdPose, &pose);
  SetValue(e, kSdAnimation, &small.ref);
  e->Run();
  time = 2;
  SetValue(e, kSdAnimation, &large.ref);
  g_allocations = 0;
  g_countAllocations = true;
  e->Run();
  g_countAllocations = false;
  return g_allocations;
}

// The skeletal delta plug-in lays out its buffers from the channel counts
// of its switch entry's init data when it is bound: a clip within them
// plays without a heap allocation. Made in memory (no init data) the same
// switch of clips allocates.
TEST(Plugins, DeltaBuffersAreLaidOutFromTheInitData) {
  LoadedData data(R"(
evaluator body GwglAnim::SkelDeltaAnimEval_0
  param float time
  param GwglAnim::Pose_0 pose
  param GwglAnim::Animation_0 animation
  param bool mirror
  param GwglAnim::DofMask_0 boneMask
  switch GwglAnim::SkelDeltaAnimation_0 GwglAnim::SkelDeltaAnimEval_0 0 3 2 0
)");
  auto e = data.Make("body");
  ASSERT_NE(e, nullptr);
  std::vector<float> floats(40, 0);
  EXPECT_EQ(AllocationsOnTheSecondClip(e.get(), &floats), 0);
  EXPECT_NEAR(floats[8], std::sin(0.05f * 2 * 3), 5e-3f) << "the third rotation channel decoded";
  EXPECT_NEAR(floats[33], 2, 1e-3f) << "the second float channel decoded";
  auto inMemory = MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0");
  std::vector<float> more(40, 0);
  EXPECT_GT(AllocationsOnTheSecondClip(inMemory.get(), &more), 0) << "the count sees allocations";
  EXPECT_EQ(more, floats) << "the same pose either way";
}

// The raw plug-in's subset lists get the room the init data gives them
// when it is bound: a mask set later builds them without allocating.
TEST(Plugins, RawSubsetListsAreLaidOutFromTheInitData) {
  LoadedData data(R"(
evaluator sampler GwglAnim::RawAnimEval_0
  param float time
  param GwglAnim::Pose_0 pose
  param GwglAnim::Animation_0 animation
  param bool mirror
  param GwglAnim::DofMask_0 boneMask
  switch GwglAnim::RawAnimation_0 GwglAnim::RawAnimEval_0 0 0 2 0
)");
  RawClip clip;
  auto maskBytes = Mask(false, {{{0, 1, 0}}, {{4, 1, 7}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  auto masked = [&](EvaluatorObject* e, std::vector<float>* floats) {
    Pose pose{floats->data(), 8, nullptr};
    float time = 1.5f;
    SetValue(e, 0, &time);
    SetValue(e, 1, &pose);
    SetValue(e, 2, &clip.ref);
    e->Run();
    SetValue(e, 4, &mask);
    g_allocations = 0;
    g_countAllocations = true;
    e->Run();
    g_countAllocations = false;
    return g_allocations;
  };
  auto e = data.Make("sampler");
  ASSERT_NE(e, nullptr);
  std::vector<float> floats(8, 0), more(8, 0);
  EXPECT_EQ(masked(e.get(), &floats), 0);
  EXPECT_FLOAT_EQ(floats[4], 1.5f) << "the masked translation sampled";
  auto inMemory = MakeEvaluator("GwglAnim::RawAnimEval_0");
  EXPECT_GT(masked(inMemory.get(), &more), 0) << "without init data the lists grow as they are built";
  EXPECT_EQ(more, floats);
}

TEST(Plugins, BlendPosesKeepTheHemisphere) {
  auto e = MakeEvaluator("GwglAnim::BlendPosesEval_0");
  std::vector<float> a{0.6f, 0, 0, 0.8f}, b{-0.6f, 0, 0, -0.8f}, out(4, 9);
  Pose pa{a.data(), 4, nullptr}, pb{b.data(), 4, nullptr}, po{out.data(), 4, nullptr};
  Pose* poses[2] = {&pa, &pb};
  PoseArray array{poses, 2};
  float w[2] = {0.5f, 0.5f};
  FloatArray weights{w, 2};
  std::uint16_t n = 2;
  auto maskBytes = Mask(false, {{{0, 1, 0}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  SetValue(e.get(), 0, &n);
  SetValue(e.get(), 1, &array);
  SetValue(e.get(), 2, &weights);
  SetValue(e.get(), 3, &po);
  e->Run();
  EXPECT_EQ(out[0], 9) << "without a DOF map or a mask there is no layout: nothing is written";
  SetValue(e.get(), 4, &mask);
  e->Run();
  EXPECT_FLOAT_EQ(out[0], 0.6f) << "the negated second rotation adds as the first, not zero";
  EXPECT_FLOAT_EQ(out[3], 0.8f);
}

struct Fired {
  std::vector<int> ids;
  static void Take(void* self, const EventRecord& r) { static_cast<Fired*>(self)->ids.push_back(r.id); }
};

TEST(Plugins, EventsFireBetweenThePreviousTimeAndNow) {
  Fixture fx;
  EboSymbol type{kEventAnimationType};
  std::vector<trackenc::EventType> types = {{0, 10, 0, {}}, {0, 11, 0, {}}, {0, 12, 0, {}}, {0, 13, 0, {}}};
  auto track = trackenc::Events(types, 2, {{{0, {}}}, {{1, {}}}, {{2, {}}}, {{3, {}}}});
  auto times = trackenc::TimeData(true, false, {2, 5, 8});
  std::vector<std::uint8_t> rec(20, 0);
  Put32(rec, 0, type.Handle());
  Put16(rec, 10, 9);
  std::uint32_t at = fx.AddVector(rec);
  fx.Link(at + 12, fx.AddVector(times));
  fx.Link(at + 16, fx.AddVector(track));
  AnimRef ref{fx.image(), fx.At(at)};
  auto e = MakeEvaluator("GwglAnim::EventBitPackAnimEval_0");
  float time = 0, previous = 0;
  Fired fired;
  EventHandler handler{Fired::Take, &fired};
  SetValue(e.get(), 0, &time);
  SetValue(e.get(), 1, &previous);
  SetValue(e.get(), 2, &handler);
  SetValue(e.get(), 3, &ref);
  struct Step {
    float previous, time;
    std::vector<int> ids;
  } const steps[] = {
      {-0.5f, 2.5f, {10, 11}},  // from the end of the loop: key 0, then key 1 (frame 2)
      {2.5f, 6.0f, {12}},      // key 2 at frame 5
      {7.0f, 0.5f, {13, 10}},  // wrapped: the keys after 7 to the end, then key 0
      {6.0f, 6.5f, {}},
  };
  for (const Step& s : steps) {
    fired.ids.clear();
    previous = s.previous;
    time = s.time;
    e->Run();
    EXPECT_EQ(fired.ids, s.ids) << s.previous << " -> " << s.time;
  }
  // An event mask keeps only the ids of its set 7.
  auto maskBytes = Mask(false, {{}, {}, {}, {}, {}, {}, {}, {{12, 2, 0}}});
  DofMask mask{{maskBytes.data(), static_cast<std::uint32_t>(maskBytes.size())}};
  SetValue(e.get(), 4, &mask);
  fired.ids.clear();
  previous = 0;
  time = 9.5f;
  e->Run();
  EXPECT_EQ(fired.ids, (std::vector<int>{12, 13}));
}

TEST(Plugins, MatrixModes) {
  // Two bones: bone 1 one unit along x from bone 0, which is two along y.
  Fixture fx;
  std::uint8_t skel[64 + 128] = {};
  std::int16_t n = 2;
  std::memcpy(skel + 10, &n, 2);
  const float inverse[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -2, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, 0, 1}};
  std::memcpy(skel + 64, inverse, sizeof inverse);
  std::uint32_t s = fx.Add(skel, sizeof skel);
  std::vector<std::int16_t> parents{-1, 0};
  fx.Link(s + 12, fx.AddVector(parents));
  Skeleton skeleton;
  ASSERT_TRUE(ResolveSkeleton(fx.image(), fx.At(s), &skeleton));
  float m[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}};
  MatrixArray matrices{m, 2};
  auto e = MakeEvaluator("GwglAnim::SkelMatricesEval_0");
  std::int32_t mode = 3;
  SetValue(e.get(), 0, &matrices);
  SetValue(e.get(), 1, &skeleton);
  SetValue(e.get(), 2, &mode);
  e->Run();
  EXPECT_EQ(m[1][12], 1) << "mode 3 leaves the matrices as they are";
  mode = 0;
  e->Run();
  EXPECT_EQ(m[1][12], 1);
  EXPECT_EQ(m[1][13], 2) << "concatenated: bone 1 sits on bone 0";
  mode = 1;
  e->Run();
  EXPECT_EQ(m[1][12], 0) << "times the inverse bind: the bind pose is the identity";
  EXPECT_EQ(m[1][13], 0);
  // A skeleton without inverse binds: mode 1 leaves the matrices, mode 2
  // only concatenates.
  std::uint8_t bare[64] = {};
  std::memcpy(bare + 10, &n, 2);
  std::uint32_t b = fx.Add(bare, sizeof bare);
  fx.Link(b + 12, fx.AddVector(parents));
  Skeleton without;
  ASSERT_TRUE(ResolveSkeleton(fx.image(), fx.At(b), &without));
  ASSERT_EQ(without.inverseBinds.p, nullptr);
  float k[2][16] = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1}};
  MatrixArray bareMatrices{k, 2};
  SetValue(e.get(), 0, &bareMatrices);
  SetValue(e.get(), 1, &without);
  mode = 1;
  e->Run();
  EXPECT_EQ(k[1][12], 1) << "no inverse binds to apply";
  EXPECT_EQ(k[1][13], 0);
  mode = 2;
  e->Run();
  EXPECT_EQ(k[1][12], 1);
  EXPECT_EQ(k[1][13], 2) << "concatenated, the inverse binds skipped";
}

// Bone positions relative to a reference bone; `relative` unconnected counts as true.
TEST(Plugins, BonePositionsRelativeToTheReferenceBone) {
  Fixture fx;
  // A pose of two bones, rotations then translations (one run).
  std::vector<std::uint8_t> entries(16);
  for (int b = 0; b < 2; ++b) {
    entries[8 * b] = 0x78;
    std::uint16_t idx[3] = {0xFFFF, static_cast<std::uint16_t>(4 * b), static_cast<std::uint16_t>(8 + 4 * b)};
    std::memcpy(&entries[8 * b + 2], idx, 6);
  }
  std::vector<std::uint16_t> runs{static_cast<std::uint16_t>((2 << 6) | (6 << 3))};
  std::uint8_t dofmap[28] = {};
  std::uint16_t one = 1;
  std::memcpy(dofmap + 4, &one, 2);
  std::uint32_t d = fx.Add(dofmap, 28);
  fx.Link(d + 12, fx.AddVector(entries));
  fx.Link(d + 20, fx.AddVector(runs));
  DofMap map;
  ASSERT_TRUE(ResolveDofMap(fx.image(), fx.At(d), &map));
  std::uint8_t skel[64] = {};
  std::int16_t n = 2;
  std::memcpy(skel + 10, &n, 2);
  std::uint32_t s = fx.Add(skel, 64);
  std::vector<std::int16_t> parents{-1, 0};
  fx.Link(s + 12, fx.AddVector(parents));
  Skeleton skeleton;
  ASSERT_TRUE(ResolveSkeleton(fx.image(), fx.At(s), &skeleton));
  skeleton.poseMap = &map;
  // A skeletal delta animation: bone 0 turns about z over time, bone 1 sits
  // 3 units along x (a float track writes the translations).
  EboSymbol type{kSkelDeltaAnimationType};
  std::vector<std::vector<std::array<float, 4>>> quats;
  std::vector<std::vector<float>> moves;
  for (int k = 0; k <= 8; ++k) {
    float h = 0.1f * k;
    quats.push_back({{0, 0, std::sin(h), std::cos(h)}, {0, 0, 0, 1}});
    moves.push_back({0, 0, 0, 3, 0, 0});
  }
  auto q = trackenc::DeltaQ(quats, 2, 0);
  auto f = trackenc::DeltaF1(moves, 2);
  std::vector<std::uint8_t> rec(40, 0);
  Put32(rec, 0, type.Handle());
  Put16(rec, 10, 8);
  std::uint32_t at = fx.AddVector(rec);
  std::uint32_t qa = fx.AddVector(q), fa = fx.AddVector(f);
  fx.Link(at + 12, fx.AddVector(trackenc::TimeData(false, false, {})));
  fx.Link(at + 16, qa);
  fx.Link(at + 24, fa);
  fx.Link(qa, fx.AddVector(std::vector<std::uint16_t>{0, 0, 4}));
  fx.Link(fa, fx.AddVector(std::vector<std::uint16_t>{0, 8, 9, 10, 12, 13, 14}));
  AnimRef anim{fx.image(), fx.At(at)};
  auto e = MakeEvaluator("GwglAnim::BonePosEval_0");
  float refTime = 0, time = 5;
  std::uint16_t bones[2] = {0, 1};
  BonePosQuery query{0, 2, bones};
  Sqt out[2];
  SetValue(e.get(), 0, &skeleton);
  SetValue(e.get(), 1, &anim);
  SetValue(e.get(), 2, &refTime);
  SetValue(e.get(), 3, &time);
  SetValue(e.get(), 4, &query);
  SetValue(e.get(), 5, out);
  e->Run();
  // Relative to bone 0 at time 0 (identity): bone 0 turned by 2 x 0.5 rad,
  // bone 1 at 3 units along its parent's turned x.
  float angle = 2 * 0.5f;
  EXPECT_NEAR(out[0].rotation[2], std::sin(angle / 2), 2e-2f);
  EXPECT_NEAR(out[1].translation[0], 3 * std::cos(angle), 5e-2f);
  EXPECT_NEAR(out[1].translation[1], 3 * std::sin(angle), 5e-2f);
  EXPECT_NEAR(out[0].scale[0], 1, 1e-3f);
  // The same at the reference time is the reference itself: no turn.
  time = 0;
  e->Run();
  EXPECT_NEAR(out[0].rotation[2], 0, 1e-3f);
  EXPECT_NEAR(out[0].rotation[3], 1, 1e-3f);
  // A time connected to a source object: the inner animation evaluator
  // listens to the same source (its slot joins the source's references).
  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  EboInstance* source = nullptr;
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), EboSymbol("time"), 0, &time, 4, 1, EBO_VALUE, nullptr, &source),
            1);
  ASSERT_EQ(Connect(e.get(), 3, source), kOk);
  refTime = 0.001f;  // the reference moves: the inner evaluators are set up again
  e->Run();
  EXPECT_EQ(source->references.size(), 2u) << "this evaluator's slot and its inner evaluator's";
  time = 5;
  e->Run();
  EXPECT_NEAR(out[0].rotation[2], std::sin(angle / 2), 2e-2f) << "the inner evaluator reads the source's value";
  DestroyInstanceTree(tree);
}

TEST(Plugins, RootTracksAndMorphWeights) {
  auto root = trackenc::Root(1, 1, {0, 8}, {0, -4}, {0, 0.25f});
  AnimRef ref{{root.data(), static_cast<std::uint32_t>(root.size())}, {root.data(), static_cast<std::uint32_t>(root.size())}};
  float time = 0.5f, facing = 0, position[3] = {0, 5, 0};
  std::uint8_t mirror = 1;
  auto rf = MakeEvaluator("GwglAnim::RootFacingEval_0");
  auto rp = MakeEvaluator("GwglAnim::RootPosEval_0");
  for (auto* e : {rf.get(), rp.get()}) {
    SetValue(e, 0, &time);
    SetValue(e, 1, &ref);
    SetValue(e, 2, &mirror);
  }
  SetValue(rf.get(), 3, &facing);
  SetValue(rp.get(), 3, position);
  rf->Run();
  rp->Run();
  EXPECT_NEAR(facing, -0.125f, 1e-4f) << "mirrored";
  EXPECT_FLOAT_EQ(position[0], -4);
  EXPECT_FLOAT_EQ(position[1], 5);
  EXPECT_FLOAT_EQ(position[2], -2);
  Fixture fx;
  EboSymbol type{kMorphDeltaAnimationType};
  auto weightsTrack = trackenc::DeltaF1({{0, 1}, {1, 0.5f}, {0.5f, 0}}, 1);
  std::vector<std::uint8_t> rec(20, 0);
  Put32(rec, 0, type.Handle());
  Put16(rec, 10, 2);
  std::uint32_t at = fx.AddVector(rec);
  fx.Link(at + 12, fx.AddVector(trackenc::TimeData(false, false, {})));
  fx.Link(at + 16, fx.AddVector(weightsTrack));
  AnimRef morph{fx.image(), fx.At(at)};
  float w[2] = {};
  FloatArray weights{w, 2};
  auto m = MakeEvaluator("GwglAnim::MorphDeltaAnimEval_0");
  SetValue(m.get(), 0, &time);
  SetValue(m.get(), 1, &weights);
  SetValue(m.get(), 2, &morph);
  m->Run();
  EXPECT_NEAR(w[0], 0.5f, 1e-2f);
  EXPECT_NEAR(w[1], 0.75f, 1e-2f);
}

// User objects: a user delta animation names the object's DOF map and
// writes its channels; user attributes store values at word indexes.
TEST(Plugins, UserDeltaAndUserAttributes) {
  Fixture fx;
  EboSymbol type{kUserDeltaAnimationType};
  std::uint8_t dofmap[28] = {};
  std::uint32_t map = fx.Add(dofmap, 28);
  auto floats = trackenc::DeltaF1({{1, 10}, {2, 20}, {3, 30}}, 1);
  auto consts = trackenc::ConstF1({7.5f});
  std::vector<std::uint8_t> rec(40, 0);
  std::uint32_t handle = type.Handle();
  std::memcpy(&rec[0], &handle, 4);
  std::uint16_t last = 2;
  std::memcpy(&rec[10], &last, 2);
  std::uint32_t at = fx.AddVector(rec);
  std::uint32_t fa = fx.AddVector(floats), ca = fx.AddVector(consts);
  fx.Link(at + 12, fx.AddVector(trackenc::TimeData(false, false, {})));
  fx.Link(at + 20, fa);
  fx.Link(at + 28, ca);
  fx.Link(at + 32, map);
  fx.Link(fa, fx.AddVector(std::vector<std::uint16_t>{0, 5, 6}));
  fx.Link(ca, fx.AddVector(std::vector<std::uint16_t>{0, 2}));
  AnimRef anim{fx.image(), fx.At(at)};
  std::vector<float> object(8, 0);
  Pose user{object.data(), 8, nullptr};
  float time = 1.5f;
  auto e = MakeEvaluator("GwglAnim::UserDeltaAnimEval_0");
  SetValue(e.get(), 0, &time);
  SetValue(e.get(), 1, &user);
  SetValue(e.get(), 2, &anim);
  e->Run();
  ASSERT_NE(user.map, nullptr) << "the animation names the user object's DOF map";
  EXPECT_NEAR(object[5], 2.5f, 0.02f);
  EXPECT_NEAR(object[6], 25, 0.2f);
  EXPECT_FLOAT_EQ(object[2], 7.5f);

  // User attributes: two floats and one 32-bit value, at word indexes 1, 3 and 4.
  std::vector<std::uint8_t> info(16 + 24 + 12 + 6, 0);
  std::uint16_t flags = 4;
  std::memcpy(&info[0], &flags, 2);
  std::uint16_t counts[3] = {2, 1, 0};
  std::memcpy(&info[16 + 10], counts, 6);
  float values[2] = {0.25f, -3};
  std::memcpy(&info[16 + 24], values, 8);
  std::uint32_t raw = 77;
  std::memcpy(&info[16 + 32], &raw, 4);
  std::uint16_t dest[3] = {1, 3, 4};
  std::memcpy(&info[16 + 36], dest, 6);
  std::uint32_t ia = fx.AddVector(info);
  std::uint8_t designated[4] = {};
  std::uint32_t da = fx.Add(designated, 4);
  fx.Link(da, map);
  fx.Link(ia + 16 + 20, da);
  std::vector<std::uint8_t> attrRec(8, 0);
  std::uint32_t ar = fx.AddVector(attrRec);
  fx.Link(ar + 4, ia);
  AnimRef attributes{fx.image(), fx.At(ar)};
  std::vector<float> target(6, 0);
  Pose other{target.data(), 6, nullptr};
  auto u = MakeEvaluator("GwglAnim::UserAttributeEval_0");
  SetValue(u.get(), 0, &other);
  SetValue(u.get(), 1, &attributes);
  u->Run();
  EXPECT_FLOAT_EQ(target[1], 0.25f);
  EXPECT_FLOAT_EQ(target[3], -3);
  std::uint32_t stored;
  std::memcpy(&stored, &target[4], 4);
  EXPECT_EQ(stored, 77u);
  EXPECT_NE(other.map, nullptr);
}

// A slot connected to a source object is one of its listeners (the
// source's references in the instance tree): its mVariable names the
// source with the connected bit, and the shared bit when the source holds
// two or more values; setting a value of its own or connecting to nothing
// takes it off the list, and the source going leaves it unconnected.
TEST(Evaluators, ConnectedSlotsListenToTheirSource) {
  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  float time = 2;
  float times[2] = {3, 4};
  EboInstance* one = nullptr;
  EboInstance* shared = nullptr;
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), EboSymbol("time"), 0, &time, 4, 1, EBO_VALUE, nullptr, &one), 1);
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), EboSymbol("times"), 0, times, 4, 2, EBO_VALUE, nullptr, &shared),
            1);
  auto a = MakeEvaluator("GwglAnim::RawAnimEval_0");
  auto b = MakeEvaluator("GwglAnim::RawAnimEval_0");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(Connect(a.get(), 0, one), kOk);
  EXPECT_EQ(GetValue(a.get(), 0), &time) << "the source's value";
  EXPECT_EQ(a->Slot(0)->mVariable & 3u, 2u) << "connected, a single value";
  EXPECT_EQ(EboLinkGet(a->Slot(0)->mVariable >> 2), one);
  ASSERT_EQ(Connect(b.get(), 0, one), kOk);
  ASSERT_EQ(one->references.size(), 2u);
  EXPECT_EQ(one->references[0].first, a->Slot(0));
  EXPECT_EQ(one->references[1].first, b->Slot(0));
  ASSERT_EQ(Connect(b.get(), 1, shared), kOk);
  EXPECT_EQ(b->Slot(1)->mVariable & 3u, 3u) << "a source of two values sets the shared bit";
  // Setting a value of its own detaches the slot.
  float own = 5;
  ASSERT_EQ(SetValue(b.get(), 0, &own), kOk);
  EXPECT_EQ(b->Slot(0)->mVariable, 2u);
  EXPECT_EQ(one->references.size(), 1u);
  // Connecting elsewhere moves the slot from one list to the other.
  ASSERT_EQ(Connect(a.get(), 0, shared), kOk);
  EXPECT_TRUE(one->references.empty());
  EXPECT_EQ(shared->references.size(), 2u);
  EXPECT_EQ(GetValue(a.get(), 0), times);
  // The source goes: its listening slots are left unconnected.
  ASSERT_EQ(DestroyInstance(shared), 1);
  std::int32_t code = 0;
  EXPECT_EQ(GetValue(a.get(), 0, &code), nullptr);
  EXPECT_EQ(code, kErrNotConnected);
  EXPECT_EQ(a->Slot(0)->mVariable, 2u);
  EXPECT_EQ(GetValue(b.get(), 0), &own);
  // Connecting to nothing disconnects; an evaluator that goes leaves its
  // sources' lists.
  ASSERT_EQ(Connect(a.get(), 0, one), kOk);
  ASSERT_EQ(Connect(a.get(), 0, nullptr), kOk);
  EXPECT_EQ(GetValue(a.get(), 0), nullptr);
  EXPECT_TRUE(one->references.empty());
  ASSERT_EQ(Connect(b.get(), 2, one), kOk);
  b.reset();
  EXPECT_TRUE(one->references.empty());
  // Disconnect-all empties every slot.
  ASSERT_EQ(Connect(a.get(), 0, one), kOk);
  ASSERT_EQ(SetValue(a.get(), 1, &own), kOk);
  ASSERT_EQ(Disconnect(a.get()), kOk);
  EXPECT_EQ(GetValue(a.get(), 0), nullptr);
  EXPECT_EQ(GetValue(a.get(), 1), nullptr);
  EXPECT_TRUE(one->references.empty());
  DestroyInstanceTree(tree);
}

// Slots carry their parameter's type and name, by which a loader table
// binds them; a slot the table lacks is left unset, and binding detaches a
// connected slot from its source.
TEST(Evaluators, SlotsBindFromALoaderTableByName) {
  auto e = MakeEvaluator("GwglAnim::RootFacingEval_0");
  ASSERT_TRUE(e);
  EXPECT_EQ(EboSymbol::FromHandle(e->Slot(0)->mName).Text(), "time");
  EXPECT_EQ(EboSymbol::FromHandle(e->Slot(0)->mType).Text(), "float");
  float t = 1.5f;
  const EboSymbol time("time");
  const LoaderTableEntry entries[] = {{EboSymbol("mirror").Handle(), nullptr}, {time.Handle(), &t}};
  const LoaderTable table{entries, 2};
  EXPECT_EQ(FindEntry(&table, *e->Slot(0)), &entries[1]);
  EXPECT_EQ(FindEntry(&table, *e->Slot(1)), nullptr) << "no entry for the animation";
  EXPECT_EQ(FindEntry(nullptr, *e->Slot(0)), nullptr);
  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  float other = 9;
  EboInstance* source = nullptr;
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), time, 0, &other, 4, 1, EBO_VALUE, nullptr, &source), 1);
  ASSERT_EQ(Connect(e.get(), 0, source), kOk);
  ASSERT_EQ(source->references.size(), 1u);
  ASSERT_EQ(BindFromTable(e.get(), 0, &table), kOk);
  EXPECT_EQ(GetValue(e.get(), 0), &t);
  EXPECT_EQ(e->Slot(0)->mVariable, 2u);
  EXPECT_TRUE(source->references.empty()) << "detached from the source first";
  ASSERT_EQ(SetValue(e.get(), 1, &other), kOk);
  ASSERT_EQ(BindFreshFromTable(e.get(), 1, &table), kOk);
  EXPECT_EQ(GetValue(e.get(), 1), nullptr) << "the table has no value for it";
  ASSERT_EQ(BindFromTable(e.get(), 0, nullptr), kOk);
  EXPECT_EQ(GetValue(e.get(), 0), nullptr) << "no table: unset";
  DestroyInstanceTree(tree);
}

// An evaluator's block is a reference table the instance tree can walk:
// registered as a referring instance, its slots bind to the values of the
// same type and name.
TEST(Evaluators, TheInstanceTreeBindsAnEvaluatorsSlotsByName) {
  auto e = MakeEvaluator("GwglAnim::RootFacingEval_0");
  ASSERT_TRUE(e);
  EboInstanceTree* tree = nullptr;
  ASSERT_EQ(CreateInstanceTree(&tree), 1);
  float time = 0.25f, facing = 7;
  EboInstance* i = nullptr;
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), EboSymbol("time"), 0, &time, 4, 1, EBO_VALUE, nullptr, &i), 1);
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("float"), EboSymbol("rootFacing"), 0, &facing, 4, 1, EBO_VALUE, nullptr,
                                       &i),
            1);
  EboInstance* owner = nullptr;
  ASSERT_EQ(tree->root->CreateInstance(EboSymbol("GwglAnim::Evaluator_0"), EboSymbol("facing"), 0, e->Block(), 0, 1,
                                       EBO_REFERRING, nullptr, &owner),
            1);
  const auto& unresolved = tree->ResolvePending();
  EXPECT_EQ(unresolved.size(), 2u) << "the animation and the mirror flag have no value";
  EXPECT_EQ(GetValue(e.get(), 0), &time);
  EXPECT_EQ(GetValue(e.get(), 3), &facing);
  EXPECT_EQ(GetValue(e.get(), 1), nullptr);
  ASSERT_EQ(DestroyInstance(owner), 1);
  EXPECT_EQ(GetValue(e.get(), 0), nullptr) << "the owner's references are unbound with it";
  DestroyInstanceTree(tree);
}

TEST(ObjectInfo, InstantiatesChildrenAndSkipsUnstoredOffsets) {
  Fixture fx;
  std::vector<std::uint8_t> defaults{1, 2, 3, 4, 5, 6, 7, 8, 0xAA, 0xBB, 0xCC, 0xDD};
  std::uint32_t d = fx.AddVector(defaults);
  // The parent: 16 bytes, 8 copied, then twice a 4-byte element; a
  // self-pointer at 12; its first child's address at 8, the second's nowhere.
  std::vector<std::uint8_t> info(32 + 2 * 3, 0);
  auto put16 = [&](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) { std::memcpy(&b[at], &v, 2); };
  put16(info, 0, 1);
  put16(info, 2, 2);
  put16(info, 16, 16);
  put16(info, 18, 4);
  put16(info, 20, 4);
  put16(info, 22, 2);
  put16(info, 26, 1);  // self-pointers
  put16(info, 30, 2);  // child offsets
  put16(info, 32, 12);
  put16(info, 34, 8);
  put16(info, 36, 0xFFFF);
  std::vector<std::uint8_t> child(32, 0);
  put16(child, 0, 1);
  put16(child, 16, 8);
  info.insert(info.end(), child.begin(), child.end());
  info.insert(info.end(), child.begin(), child.end());
  std::uint32_t at = fx.AddVector(info);
  fx.Link(at + 4, d);
  std::vector<std::uint8_t> out(64, 0xEE);
  std::uint32_t used = 0;
  ASSERT_EQ(InstantiateObject(fx.image(), ObjectInfo{fx.At(at)}, out.data(), 64, &used), 1);
  EXPECT_EQ(used, 32u);
  EXPECT_EQ(out[0], 1) << "the defaults are copied over the cleared first word";
  EXPECT_EQ(out[3], 4);
  EXPECT_EQ(EboLinkGet(*reinterpret_cast<std::uint32_t*>(&out[4])), fx.At(at).p) << "the second word names the template";
  EXPECT_EQ(EboLinkGet(*reinterpret_cast<std::uint32_t*>(&out[8])), out.data() + 16) << "the first child's address";
  EXPECT_EQ(EboLinkGet(*reinterpret_cast<std::uint32_t*>(&out[12])), out.data() + 12) << "a self-pointer";
  EXPECT_NE(EboLinkGet(*reinterpret_cast<std::uint32_t*>(&out[24 + 4])), nullptr)
      << "the second child is placed (its second word set) though its offset is not stored";
  std::uint32_t size;
  EXPECT_EQ(InstanceSize(ObjectInfo{fx.At(at)}, &size), 1);
  // Too little room: nothing is written.
  std::vector<std::uint8_t> small(20, 0xEE);
  EXPECT_EQ(InstantiateObject(fx.image(), ObjectInfo{fx.At(at)}, small.data(), 20, &used), 0);
  EXPECT_EQ(small, std::vector<std::uint8_t>(20, 0xEE));
}

}  // namespace

namespace {

// An evaluator template of the root-facing plug-in (four slots) made by
// hand, with its header words as the loader would leave them.
struct FacingTemplate {
  Fixture fx;
  std::uint32_t info = 0;
  std::vector<std::uint32_t> links;
  FacingTemplate(std::uint16_t flags, std::uint32_t count, bool accessor, std::uint32_t instanceSize) {
    const std::uint32_t object = 24 + 20 * 4;
    std::vector<std::uint8_t> d(object, 0);
    Put32(d, 8, count);
    links.push_back(EboLinkAdd(const_cast<EboReferenceAccessor*>(accessor ? &kReferenceAccessors[0] : nullptr)));
    links.push_back(EboLinkAdd(const_cast<void (**)(Evaluator*)>(&FindPlugin("GwglAnim::RootFacingEval_0")->ops.evaluate)));
    Put32(d, 12, links[0]);
    Put32(d, 16, links[1]);
    // A stale connection in the template's slot words is no link of ours.
    Put32(d, 24 + 12, 0xDEAD);
    Put32(d, 24 + 16, 0xBEEF);
    std::uint32_t defaults = fx.AddVector(d);
    std::vector<std::uint8_t> t(32, 0);
    Put16(t, 0, flags);
    Put32(t, 12, instanceSize);
    Put16(t, 16, static_cast<std::uint16_t>(object));
    Put16(t, 18, static_cast<std::uint16_t>(object));
    info = fx.AddVector(t);
    fx.Link(info + 4, defaults);
  }
  ~FacingTemplate() {
    for (std::uint32_t l : links) EboLinkRelease(l);
  }
};

}  // namespace

// A template makes an evaluator only when it is one of a registered
// plug-in: its accessor, its evaluate function and its slot count; the
// slots start unconnected; the names and links it took go back with it.
TEST(ObjectInfo, EvaluatorsFromTemplatesAreCheckedBeforeUse) {
  struct Case {
    const char* what;
    std::uint16_t flags;
    std::uint32_t count;
    bool accessor;
    std::uint32_t instanceSize;
    std::int32_t code;
  } cases[] = {
      {"sound", 1, 4, true, 104, kOk},
      {"another slot count", 1, 5, true, 104, 0},
      {"no published accessor", 1, 4, false, 104, 0},
      {"no template block", 0, 4, true, 104, kErrNoObject},
      {"an instance size beyond any object", 1, 4, true, 0x40000000u, kErrNoObject},
  };
  for (const Case& c : cases) {
    const std::uint32_t linksBefore = EboLinkCount();
    {
      FacingTemplate t(c.flags, c.count, c.accessor, c.instanceSize);
      std::int32_t code = 99;
      auto e = MakeEvaluatorFromData(t.fx.image(), ObjectInfo{t.fx.At(t.info)}, &code);
      EXPECT_EQ(code, c.code) << c.what;
      EXPECT_EQ(e != nullptr, c.code == kOk) << c.what;
      if (e) {
        EXPECT_TRUE(e->FromData());
        EXPECT_EQ(e->plugin, FindPlugin("GwglAnim::RootFacingEval_0"));
        EXPECT_EQ(e->Slot(0)->mVariable, 0u);
        EXPECT_EQ(GetValue(e.get(), 0), nullptr);
        float time = 0.5f, facing = 3;
        ASSERT_EQ(SetValue(e.get(), 0, &time), kOk);
        ASSERT_EQ(SetValue(e.get(), 3, &facing), kOk);
        e->Run();  // no animation: nothing written
        EXPECT_EQ(facing, 3);
      }
    }
    EXPECT_EQ(EboLinkCount(), linksBefore) << c.what << ": every link given back";
  }
}
