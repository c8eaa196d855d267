// Whole-road tests: clips written by the data tools, a bank written by the
// bank tool, actors walking on it, their 51-bone poses, and poses rebuilt
// from the replay records.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/ebolinks.h"
#include "engine/sim/players/anim/animdata.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/anim/posestate.h"
#include "tools/animbank-build/animbank.h"
#include "tools/ebo-write/animclips.h"
#include "tools/ebo-write/animdesc.h"
#include "tools/track-encode/trackenc.h"

namespace {

using namespace MOVERT;

// Float index of bone b's rotation in the graph's pose.
std::uint16_t BodyRotation(int b) { return static_cast<std::uint16_t>(b == 0 ? 0 : 8 + 4 * (b - 1)); }

ebowrite::DeltaClip BodyClip(const char* name, float amplitude, float sway) {
  ebowrite::DeltaClip c;
  c.name = name;
  c.lastFrame = 20;
  for (int b = 0; b < 26; ++b) {
    std::vector<std::array<float, 4>> keys;
    for (int k = 0; k <= 20; ++k) {
      float a = amplitude * std::sin(6.2831853f * k / 20.0f) * (1 + b % 3) / 3.0f;
      if (b == 0) a = sway * std::sin(6.2831853f * k / 20.0f);
      float h = a / 2;
      keys.push_back(b % 2 ? std::array<float, 4>{std::sin(h), 0, 0, std::cos(h)}
                           : std::array<float, 4>{0, std::sin(h), 0, std::cos(h)});
    }
    c.rotations.emplace_back(BodyRotation(b), keys);
  }
  std::vector<float> height;
  for (int k = 0; k <= 20; ++k) height.push_back(90 + 3 * std::sin(6.2831853f * k / 10.0f));
  c.floats = {{4, std::vector<float>(21, 0)}, {5, height}, {6, std::vector<float>(21, 0)}};
  return c;
}

std::vector<std::uint8_t> ForwardRoot(float perFrame) {
  std::vector<float> x, z, f;
  for (int i = 0; i <= 20; ++i) {
    x.push_back(perFrame * static_cast<float>(i));
    z.push_back(0);
    f.push_back(0);
  }
  return trackenc::Root(1, 0.01f, x, z, f);
}

const char* kBank = R"(
seq canned WALK
  tag 39 0 2
  key clip=WALKF end=40 limit=40 tail=6
seq canned RUN
  tag 39 0 6
  key clip=RUNF end=40 limit=40 tail=6
seq phase FORWARD
  member WALK
  member RUN
seq move LOCO
  mgmember FORWARD
)";

// The evaluator data of the graph, written as evaluator graphs: the body
// evaluators Eval0\n .. Eval<body - 1>\n, the face and hand evaluators
// and the pose-to-matrices evaluator, from the plug-ins' own parameter lists.
struct EvaluatorData {
  int body = 0;
  bool secondary = true;
  bool toMatrices = true;
};

ebowrite::EvaluatorGraph Graph(const std::string& name, const char* plugin, bool animations) {
  ebowrite::EvaluatorGraph g;
  g.name = name;
  g.pluginType = plugin;
  const GwglAnim::EvalPlugin* p = GwglAnim::FindPlugin(plugin);
  for (std::uint32_t i = 0; p && i < p->numParams; ++i) g.params.emplace_back(p->params[2 * i], p->params[2 * i + 1]);
  if (animations) {
    g.switches.push_back({GwglAnim::kSkelDeltaAnimationType, "GwglAnim::SkelDeltaAnimEval_0", {0, 26, 3, 0}});
    g.switches.push_back({GwglAnim::kRawAnimationType, "GwglAnim::RawAnimEval_0", {}});
  }
  return g;
}

void AddEvaluatorData(ebowrite::AnimDataWriter& w, const EvaluatorData& d) {
  w.AddNodeGraph(static_cast<std::uint32_t>(d.body));
  for (int i = 0; i < d.body; ++i)
    w.AddEvaluatorGraph(Graph("Eval" + std::to_string(i) + "\n", "GwglAnim::SkelDeltaAnimEval_0", true));
  if (d.secondary)
    for (const char* name : {"secondaryevalf", "secondaryevalhl", "secondaryevalhr"})
      w.AddEvaluatorGraph(Graph(name, "GwglAnim::SkelDeltaAnimEval_0", true));
  if (d.toMatrices) w.AddEvaluatorGraph(Graph("ToMatricesNode", "GwglAnim::PoseToMatricesEval_0", false));
}

struct World {
  EboManager manager;
  std::uint8_t* image = nullptr;
  std::vector<std::uint8_t> bank;
  std::unique_ptr<AnimBank> animBank;
  explicit World(const EvaluatorData* evaluators = nullptr) {
    AnimGraph* g = AnimGraph::Create(AnimGraphConfig{});
    SequenceInstancePool::Create(SequenceInstancePool::kSlotCount);
    ebowrite::AnimDataWriter w;
    // The skeleton: a chain of bones 10 units apart, face and hands below bone 5.
    std::vector<std::int16_t> parents;
    std::vector<std::array<float, 16>> inverseBinds;
    for (int b = 0; b < kPoseBones; ++b) {
      parents.push_back(static_cast<std::int16_t>(b == 0 ? -1 : b < 26 ? b - 1 : 5));
      float depth = static_cast<float>(b < 26 ? b : 6);
      inverseBinds.push_back({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -10 * depth, 0, 1});
    }
    w.AddSkeleton(parents, inverseBinds);
    // The pose's mirror table: bones 1 and 2 (rotation DOFs 2 and 3) mirror each other.
    std::vector<std::uint16_t> mirror;
    for (int d = 0; d < AnimGraph::kPoseFloats / 4; ++d) mirror.push_back(static_cast<std::uint16_t>(4 * d));
    mirror[2] = 12;
    mirror[3] = 8;
    w.AddPose(mirror);
    w.AddDeltaClip(BodyClip("WALKF", 0.4f, 0.05f));
    w.AddDeltaClip(BodyClip("RUNF", 0.9f, 0.1f));
    w.AddRootClip("WALKF.root", ForwardRoot(4));
    w.AddRootClip("RUNF.root", ForwardRoot(12));
    if (evaluators) AddEvaluatorData(w, *evaluators);
    ebowrite::Output out;
    std::string error;
    EXPECT_TRUE(ebowrite::BuildAnimationData(w, &out, &error)) << error;
    std::size_t size = (out.image.size() + 127) & ~std::size_t{127};
    image = static_cast<std::uint8_t*>(std::aligned_alloc(128, size));
    std::memcpy(image, out.image.data(), out.image.size());
    manager.AddBuiltInRules();
    GwglAnim::AddAnimationDataRules(manager);
    // The evaluator graphs import the plug-ins' published names.
    GwglAnim::PublishPlugins(manager);
    EXPECT_EQ(g->LoadData(manager, image, static_cast<std::uint32_t>(out.image.size())), 1);
    EXPECT_TRUE(animbank::Build(kBank, &bank, &error)) << error;
    animBank = std::make_unique<AnimBank>(bank.data(), bank.size(), nullptr);
  }
  ~World() {
    animBank.reset();
    AnimGraph::Instance()->UnloadData(manager);
    std::free(image);
    SequenceInstancePool::Destroy();
    AnimGraph::Destroy();
  }
};

double MaxDifference(const MatricesNode& a, const MatricesNode& b) {
  double worst = 0;
  for (int bone = 0; bone < kPoseBones; ++bone) {
    for (int k = 0; k < 4; ++k) {
      worst = std::max(worst, std::fabs(double(a.bones[bone].rotation[k]) - b.bones[bone].rotation[k]));
      worst = std::max(worst, std::fabs(double(a.bones[bone].translation[k]) - b.bones[bone].translation[k]));
    }
  }
  return worst;
}

TEST(AnimGraph, ClipsFromTheDataImageDriveTheBodyPose) {
  World w;
  const CannedSequence* walk = w.animBank->GetCanned(0);
  ASSERT_NE(walk, nullptr);
  ASSERT_NE(walk->keys[0].clip.clip, nullptr);
  EXPECT_EQ(walk->keys[0].clip.clip->name, "WALKF");
  ASSERT_NE(walk->keys[0].clip.root, nullptr);
  EXPECT_EQ(walk->keys[0].clip.root->name, "WALKF.root");
  // The root clip moves 4 units a frame: 2 a sequence tick.
  EXPECT_NEAR(walk->RootOffsetAt(10, false).z, 20, 0.05f);
  Actor actor(AnimGraph::Instance(), 1);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(walk, 1.0f, 0.0f, false), 0, 0, nullptr, nullptr, 0, 0, 0);
  actor.Step(5);
  MatricesNode first = *actor.EvaluateMatrices(0);
  actor.Step(5);
  MatricesNode second = *actor.EvaluateMatrices(0);
  EXPECT_GT(MaxDifference(first, second), 0.01) << "the clip animates the bones";
  // Bone 1 turns about x by the clip's curve at frame 5 (sequence time 10).
  float expected = 0.4f * std::sin(6.2831853f * 5 / 20.0f) * 2 / 3.0f / 2;
  EXPECT_NEAR(second.bones[1].rotation[0], std::sin(expected), 0.02f);
  EXPECT_NEAR(second.bones[0].translation[1], 90 + 3 * std::sin(6.2831853f * 5 / 10.0f), 0.05f);
  const float (*bones)[16] = actor.GetBoneMatrices();
  EXPECT_EQ(bones, actor.GetBoneMatrices()) << "once a tick";
  EXPECT_TRUE(std::isfinite(bones[25][13]));
  EXPECT_EQ(AnimGraph::Instance()->MatricesInUse(), 1u) << "the actor keeps its own node, the query gave its back";
}

TEST(AnimGraph, SkeletonAndPoseComeFromTheData) {
  World w;
  AnimGraph* g = AnimGraph::Instance();
  EXPECT_EQ(g->Parents()[7], 6);
  EXPECT_EQ(g->Parents()[30], 5);
  EXPECT_NEAR(g->Bind(7)[5], 10, 1e-5f) << "bind translation from the inverse binds";
  EXPECT_NEAR(g->Bind(30)[5], 10, 1e-5f);
  EXPECT_NEAR(g->Bind(0)[5], 0, 1e-5f);
  EXPECT_NEAR(g->Bind(7)[3], 1, 1e-5f);
  // Mirrored sampling writes bone 1's channel into bone 2 as (-x, -y, z, w).
  const AnimClip* walk = AnimGraph::FindClip("WALKF", false).clip;
  ASSERT_TRUE(g->SampleLayer(0, walk, 5, false));
  float plain[4];
  std::memcpy(plain, g->PoseFloats() + 8, sizeof plain);
  ASSERT_TRUE(g->SampleLayer(0, walk, 5, true));
  const float* mirrored = g->PoseFloats() + 12;
  EXPECT_FLOAT_EQ(mirrored[0], -plain[0]);
  EXPECT_FLOAT_EQ(mirrored[1], -plain[1]);
  EXPECT_FLOAT_EQ(mirrored[2], plain[2]);
  EXPECT_FLOAT_EQ(mirrored[3], plain[3]);
}

// The graph outlives a match's data: once the data is unloaded its
// skeleton goes too, and the graph stands on its own chain of bones at the
// origin again (what the next set-up or the renderer's reference bones
// then read).
TEST(AnimGraph, UnloadingTheDataTakesItsSkeleton) {
  World w;
  AnimGraph* g = AnimGraph::Instance();
  ASSERT_NEAR(g->InverseBind(7)[13], -70, 1e-5f);
  g->UnloadData(w.manager);
  for (int b = 0; b < kPoseBones; ++b) {
    EXPECT_EQ(g->Parents()[b], b - 1) << b;
    for (int k = 0; k < 16; ++k) EXPECT_EQ(g->InverseBind(b)[k], k % 5 == 0 ? 1.0f : 0.0f) << b << " [" << k << "]";
    for (int k = 0; k < 8; ++k) EXPECT_EQ(g->Bind(b)[k], k == 3 || k == 7 ? 1.0f : 0.0f) << b << " [" << k << "]";
  }
  // A skeleton set by hand is no data's, and stays.
  std::int16_t parents[kPoseBones];
  for (int b = 0; b < kPoseBones; ++b) parents[b] = static_cast<std::int16_t>(b == 0 ? -1 : 0);
  g->SetSkeleton(parents, nullptr, nullptr);
  g->UnloadData(w.manager);
  EXPECT_EQ(g->Parents()[9], 0);
}

TEST(AnimGraph, MirroredAndUnknownAnimationsEvaluateSafely) {
  World w;
  Actor actor(AnimGraph::Instance(), 1);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(1), 1.0f, 0.0f, true), 0, 0, nullptr,
                     nullptr, 0, 0, 0);
  actor.Step(7);
  MatricesNode* node = actor.EvaluateMatrices(0);
  ASSERT_NE(node, nullptr);
  for (const PoseBone& b : node->bones)
    for (float v : b.rotation) EXPECT_TRUE(std::isfinite(v));
  // A clip whose record has no plug-in's type is not evaluated.
  std::vector<std::uint8_t> junk(64, 0xEE);
  const AnimClip* clip = AnimGraph::Instance()->AddClip("JUNK", junk.data(), 64);
  float before[AnimGraph::kPoseFloats];
  std::memcpy(before, AnimGraph::Instance()->PoseFloats(), sizeof before);
  AnimGraph::Instance()->SampleLayer(0, clip, 3, false);
  EXPECT_EQ(std::memcmp(before, AnimGraph::Instance()->PoseFloats(), sizeof before), 0);
}

// A walk and a cross-fade into a run: the actor's matrices tick by tick.
std::vector<MatricesNode> WalkThenRun(World& w) {
  Actor actor(AnimGraph::Instance(), 1);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(0), 1.0f, 0.0f, false), 0, 0, nullptr,
                     nullptr, 0, 0, 0);
  std::vector<MatricesNode> poses;
  for (int tick = 0; tick < 30; ++tick) {
    if (tick == 10)
      actor.PlaySequence(MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(1), 1.0f, 0.0f, true), 0.1f, 8,
                         nullptr, nullptr, 0, kCurveCosine, 0);
    actor.Step(1);
    poses.push_back(*actor.EvaluateMatrices(0));
  }
  return poses;
}

// Evaluators built from the data's evaluator graphs sample as the graph's
// own: the same clips give the same poses, mirrored and blended.
TEST(AnimGraph, EvaluatorsFromTheDataPoseTheActorAsTheGraphsOwn) {
  std::vector<MatricesNode> own, fromData;
  {
    World w;
    EXPECT_FALSE(AnimGraph::Instance()->EvaluatorsFromData()) << "no AnimNodeCg";
    own = WalkThenRun(w);
  }
  const EvaluatorData data{AnimGraph::kBodyEvaluators, true, true};
  World w(&data);
  AnimGraph* g = AnimGraph::Instance();
  ASSERT_TRUE(g->EvaluatorsFromData());
  EXPECT_EQ(g->MissingEvaluatorObjects(), 0u);
  EXPECT_EQ(g->BodyEvaluatorsAvailable(), AnimGraph::kBodyEvaluators);
  fromData = WalkThenRun(w);
  ASSERT_EQ(own.size(), fromData.size());
  for (std::size_t i = 0; i < own.size(); ++i) EXPECT_LT(MaxDifference(own[i], fromData[i]), 1e-6) << "tick " << i;
  EXPECT_GT(MaxDifference(fromData[2], fromData[20]), 0.01) << "the clips animate the bones";
  EXPECT_EQ(g->ClipSlotsInUse(), 0u) << "every clip-sample slot went back";
}

// The pose-to-matrices evaluator of the data writes the graph's matrices
// object: its pose, matrices, skeleton and transform-mode slots are bound
// to the graph's objects by type and name (a pose without runs leaves the
// local matrices as they are; mode 1 concatenates them down the skeleton).
TEST(AnimGraph, TheDataPoseToMatricesEvaluatorWritesTheMatricesObject) {
  const EvaluatorData data{2, false, true};
  World w(&data);
  AnimGraph* g = AnimGraph::Instance();
  const float(*m)[16] = g->PoseMatrices();
  ASSERT_NE(m, nullptr);
  auto* local = const_cast<float(*)[16]>(m);
  for (int b = 0; b < kPoseBones; ++b) local[b][13] = 1;
  m = g->PoseMatrices();
  EXPECT_FLOAT_EQ(m[0][13], 1);
  EXPECT_FLOAT_EQ(m[7][13], 8) << "bone 7 hangs below six bones of the chain";
  EXPECT_FLOAT_EQ(m[30][13], 7) << "a face bone hangs below bone 5";
}

// Objects the evaluator data lacks are left out: three body evaluators give
// three clip-sample slots, and the fourth body clip node cannot be made; the
// layers without a secondary evaluator sample nothing.
TEST(AnimGraph, EvaluatorObjectsTheDataLacksAreLeftOut) {
  const EvaluatorData data{3, false, false};
  World w(&data);
  AnimGraph* g = AnimGraph::Instance();
  ASSERT_TRUE(g->EvaluatorsFromData());
  EXPECT_EQ(g->MissingEvaluatorObjects(), static_cast<std::uint32_t>(AnimGraph::kBodyEvaluators - 3 + 4));
  EXPECT_EQ(g->BodyEvaluatorsAvailable(), 3);
  EXPECT_EQ(g->PoseMatrices(), nullptr);
  ClipKey walk = AnimGraph::FindClip("WALKF", true);
  PoseNode* nodes[4];
  for (PoseNode*& n : nodes) n = PoseNode::CreateClipNode(1, walk, 0);
  EXPECT_NE(nodes[2], nullptr);
  EXPECT_EQ(nodes[3], nullptr) << "no fourth clip-sample slot";
  for (PoseNode* n : nodes) PoseNode::Release(n);
  EXPECT_FALSE(g->SampleLayer(1, walk.clip, 3, false)) << "no face evaluator";
  EXPECT_TRUE(g->SampleLayer(0, walk.clip, 3, false)) << "the body layer keeps the graph's own";
}

// Unloading the evaluator data takes its evaluators with it, also while a
// clip sample holds a slot: that slot stays the sample's, sampled by the
// graph's own evaluator, and is free again once the sample goes.
TEST(AnimGraph, UnloadingTheEvaluatorDataKeepsTheSlotsInUse) {
  const EvaluatorData data{4, true, true};
  World w(&data);
  AnimGraph* g = AnimGraph::Instance();
  PoseNode* held = PoseNode::CreateClipNode(1, AnimGraph::FindClip("WALKF", true), 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(g->BodyEvaluatorsAvailable(), 3);
  EXPECT_EQ(g->ClipSlotsInUse(), 1u) << "the slots the data lacks are not in use";
  g->UnloadData(w.manager);
  EXPECT_FALSE(g->EvaluatorsFromData());
  EXPECT_EQ(g->BodyEvaluatorsAvailable(), AnimGraph::kBodyEvaluators - 1) << "the held slot is not handed out";
  EXPECT_EQ(g->ClipSlotsInUse(), 1u);
  PoseNode::Release(held);
  EXPECT_EQ(g->BodyEvaluatorsAvailable(), AnimGraph::kBodyEvaluators);
  EXPECT_EQ(g->ClipSlotsInUse(), 0u);
}

TEST(PoseState, ReplayRecordsRebuildTheLiveMatrices) {
  World w;
  Actor actor(AnimGraph::Instance(), 1);
  ClipNodeCache* replayCaches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  auto* loco = w.animBank->GetMoveGroup(3);
  ASSERT_NE(loco, nullptr);
  actor.PlaySequence(MakeInstance<MoveGroupInstance>(loco, 0.0f, 3.0f, 0.0f), 0.1f, 0, nullptr, nullptr, 0, 0, 0);
  std::vector<std::vector<std::uint8_t>> entries;
  std::vector<MatricesNode> live;
  for (int tick = 0; tick < 60; ++tick) {
    if (tick == 20)  // a cross-fade: records with two slots
      actor.PlaySequence(MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(1), 1.0f, 0.0f, false), 0.1f, 12,
                         nullptr, nullptr, 0, kCurveCosine, 0);
    actor.Step(1);
    std::vector<std::uint8_t> entry(256);
    StateWriter out{entry.data(), entry.data() + entry.size()};
    actor.Channel()->WriteReplayState(out);
    ASSERT_LE(out.count, entry.size());
    entry.resize(out.count);
    entries.push_back(entry);
    live.push_back(*actor.EvaluateMatrices(0));
  }
  EXPECT_GT(entries[25].size(), entries[5].size()) << "the blend writes both slots";
  MatricesNode* node = MatricesNode::Acquire();
  ASSERT_NE(node, nullptr);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    ASSERT_TRUE(PoseState::EvaluateActorFrame(node, 1, entries[i].data(), entries[i].size(), nullptr, 0, 0,
                                              replayCaches, nullptr, false, 0));
    EXPECT_LT(MaxDifference(*node, live[i]), 1e-5) << "tick " << i;
  }
  // x = 0 gives A, x >= 1 gives B, and half way lies between them.
  const int a = 8;
  PoseState::EvaluateActorFrame(node, 1, entries[a].data(), entries[a].size(), entries[a + 1].data(),
                                entries[a + 1].size(), 0, replayCaches, nullptr, false, 0);
  EXPECT_LT(MaxDifference(*node, live[a]), 1e-5);
  PoseState::EvaluateActorFrame(node, 1, entries[a].data(), entries[a].size(), entries[a + 1].data(),
                                entries[a + 1].size(), 1, replayCaches, nullptr, false, 0);
  EXPECT_LT(MaxDifference(*node, live[a + 1]), 1e-5);
  PoseState::EvaluateActorFrame(node, 1, entries[a].data(), entries[a].size(), entries[a + 1].data(),
                                entries[a + 1].size(), 0.5f, replayCaches, nullptr, false, 0);
  float y = node->bones[0].translation[1], ya = live[a].bones[0].translation[1], yb = live[a + 1].bones[0].translation[1];
  EXPECT_GE(y, std::min(ya, yb) - 1e-3f);
  EXPECT_LE(y, std::max(ya, yb) + 1e-3f);
  EXPECT_GT(MaxDifference(*node, live[a]), 1e-6) << "an interpolated pose of its own";
  MatricesNode::Release(node);
  ClipNodeCache::DestroySet(replayCaches);
}

// The saved state of an actor fills its 37-word block with the replay entry
// and zeros after it; an entry too long for the block (channels nested twelve
// deep) keeps its look and lean with an empty channel, so the block still
// decodes and rebuilds a pose instead of a cut record.
TEST(PoseState, SavedStateFitsItsBlockOrKeepsAnEmptyChannel) {
  World w;
  Actor actor(AnimGraph::Instance(), 1);
  actor.PlaySequence(MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(1), 1.0f, 0.0f, false), 0, 0, nullptr,
                     nullptr, 0, 0, 0);
  actor.Step(1);
  actor.Channel()->lookYaw = 0.125f;
  actor.Channel()->lean = -0.03f;
  std::uint32_t block[ANIM_stateWords];
  ASSERT_TRUE(ANIM_saveState(&actor, block));
  std::vector<std::uint8_t> entry(256);
  StateWriter out{entry.data(), entry.data() + entry.size()};
  actor.Channel()->WriteReplayState(out);
  ASSERT_LT(out.count, ANIM_stateWords * 4u);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
  EXPECT_EQ(std::memcmp(bytes, entry.data(), out.count), 0);
  for (std::uint32_t i = out.count; i < ANIM_stateWords * 4u; ++i) ASSERT_EQ(bytes[i], 0) << i;

  Actor deep(AnimGraph::Instance(), 1);
  SeqInstPtr inner = MakeInstance<CannedSequenceInstance>(w.animBank->GetCanned(1), 1.0f, 0.0f, false);
  for (int level = 0; level < 12; ++level) {
    auto channel = MakeInstance<SequenceChannel>(AnimGraph::Instance(), &deep);
    channel->Play(inner, 0, 0, 0, 0);
    inner = channel;
  }
  deep.PlaySequence(inner, 0, 0, nullptr, nullptr, 0, 0, 0);
  deep.Channel()->lookYaw = 0.125f;
  deep.Channel()->turnLean = 0.02f;
  StateWriter measure{nullptr, nullptr};
  deep.Channel()->WriteReplayState(measure);
  ASSERT_GT(measure.count, ANIM_stateWords * 4u) << "the nesting makes an entry too long for the block";
  EXPECT_FALSE(ANIM_saveState(&deep, block));
  float yaw, turnLean;
  std::memcpy(&yaw, bytes, 4);
  std::memcpy(&turnLean, bytes + 8, 4);
  EXPECT_EQ(yaw, 0.125f);
  EXPECT_EQ(turnLean, 0.02f);
  PoseState st;
  std::size_t used = 0;
  ASSERT_TRUE(PoseState::Decode(&st, bytes + 17, ANIM_stateWords * 4 - 17, &used));
  EXPECT_EQ(used, 12u) << "-1, 4, -2: nothing playing";
  EXPECT_EQ(st.slots[0].handle, kStateNothing);
  ClipNodeCache* caches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  MatricesNode* node = MatricesNode::Acquire();
  ASSERT_NE(node, nullptr);
  EXPECT_TRUE(PoseState::EvaluateActorFrame(node, 1, bytes, ANIM_stateWords * 4, nullptr, 0, 0, caches, nullptr, false,
                                            0));
  MatricesNode::Release(node);
  ClipNodeCache::DestroySet(caches);
  EXPECT_FALSE(ANIM_saveState(nullptr, block));
  for (std::uint32_t v : block) ASSERT_EQ(v, 0u);
}

TEST(PoseState, RecordsAndDecodeBounds) {
  World w;
  Actor actor(AnimGraph::Instance(), 1);
  std::uint8_t buf[64];
  StateWriter out{buf, buf + sizeof buf};
  actor.Channel()->WriteState(out);
  ASSERT_EQ(out.count, 12u) << "a channel with nothing playing writes -1, 4, -2";
  std::int32_t words[3];
  std::memcpy(words, buf, 12);
  EXPECT_EQ(words[0], -1);
  EXPECT_EQ(words[1], 4);
  EXPECT_EQ(words[2], -2);
  PoseState s;
  EXPECT_TRUE(PoseState::Decode(&s, buf, 12));
  EXPECT_EQ(s.slots[0].handle, kStateNothing);
  struct Case {
    const char* name;
    std::vector<std::int32_t> words;
  } const bad[] = {
      {"length past the buffer", {-1, 400, -2}},
      {"not a channel", {7, 4, -2}},
      {"unknown handle", {-1, 8, 0x7F0000, 0}},
      {"nested length past the outer", {-1, 12, -1, 100, -2}},
      {"progress missing", {-1, 24, static_cast<std::int32_t>(w.animBank->At(0)->Handle()), 0, 0, 0, -1, 0}},
  };
  for (const Case& c : bad) {
    std::vector<std::uint8_t> bytes(c.words.size() * 4);
    std::memcpy(bytes.data(), c.words.data(), bytes.size());
    EXPECT_FALSE(PoseState::Decode(&s, bytes.data(), bytes.size())) << c.name;
  }
  // A canned record that looped between ticks is interpolated forward through the end.
  const CannedSequence* walk = w.animBank->GetCanned(0);
  PoseStateSlot a, b;
  a.handle = b.handle = static_cast<std::int32_t>(walk->Handle());
  float da[4] = {0, 0, 32, 0}, db[4] = {0, 0, 2, 0};
  std::memcpy(a.record, da, 16);
  std::memcpy(a.record, &a.handle, 4);
  std::memcpy(b.record, db, 16);
  std::memcpy(b.record, &b.handle, 4);
  EXPECT_TRUE(PoseState::SameStructure(a, b));
  PoseTree* tree = PoseTree::Acquire(1);
  ClipNodeCache* caches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  PoseState::Interpolate(tree, a, b, 0.25f, caches, nullptr, 0);
  ASSERT_NE(tree->roots[0], nullptr);
  EXPECT_FLOAT_EQ(tree->roots[0]->clipSample.time, 33.0f) << "(32 + 0.25 (2 + 34 - 32)) mod 34";
  PoseTree::Release(tree);
  ClipNodeCache::DestroySet(caches);
  std::uint32_t mirrored = 1;
  std::memcpy(b.record + 4, &mirrored, 4);
  EXPECT_FALSE(PoseState::SameStructure(a, b)) << "mirrored differently: cross-faded, not interpolated";
}

// Every body clip sample holds a clip-sample slot of its own: two actors
// playing different clips in turn each keep their key cache, and the 175
// slots bound the body samples alive.
TEST(Evaluators, EachBodyClipSampleKeepsItsOwnKeyCache) {
  World w;
  AnimGraph* g = AnimGraph::Instance();
  const ClipKey walk = AnimGraph::FindClip("WALKF", true);
  const ClipKey run = AnimGraph::FindClip("RUNF", true);
  ASSERT_NE(walk.clip, nullptr);
  ASSERT_NE(run.clip, nullptr);
  const std::uint32_t slotsBefore = g->ClipSlotsInUse();
  PoseNode* a = PoseNode::CreateClipNode(1, walk, 1);
  PoseNode* b = PoseNode::CreateClipNode(1, run, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a->clipSample.slot, b->clipSample.slot);
  EXPECT_EQ(g->ClipSlotsInUse(), slotsBefore + 2);
  PoseTree* ta = PoseTree::Acquire(1);
  PoseTree* tb = PoseTree::Acquire(1);
  PoseTree::AddClipSample(ta, 1, a, 0, false, 7);
  PoseTree::AddClipSample(tb, 1, b, 0, false, 7);
  MatricesNode* m = MatricesNode::Acquire();
  ASSERT_NE(m, nullptr);
  PoseTree::EvaluateInto(ta, m, true, 0);
  PoseTree::EvaluateInto(tb, m, true, 0);
  const float runRoot = m->bones[1].rotation[0];
  const std::uint64_t warm = GwglAnim::DecodedKeyCount();
  PoseTree::EvaluateInto(ta, m, true, 0);
  PoseTree::EvaluateInto(tb, m, true, 0);
  EXPECT_EQ(GwglAnim::DecodedKeyCount(), warm) << "neither sample decodes again at the same time";
  EXPECT_FLOAT_EQ(m->bones[1].rotation[0], runRoot);
  MatricesNode::Release(m);
  PoseNode::Release(a);
  PoseNode::Release(b);
  PoseTree::Release(ta);
  PoseTree::Release(tb);
  EXPECT_EQ(g->ClipSlotsInUse(), slotsBefore) << "the slots go back with their last holder";
  // The slots bound the body samples; layer clips take none.
  std::vector<PoseNode*> held;
  for (int i = 0; i < AnimGraph::kBodyEvaluators; ++i) {
    PoseNode* n = PoseNode::CreateClipNode(1, walk, 1);
    if (!n) break;
    held.push_back(n);
  }
  EXPECT_EQ(held.size() + slotsBefore, static_cast<std::size_t>(AnimGraph::kBodyEvaluators));
  EXPECT_EQ(PoseNode::CreateClipNode(1, walk, 1), nullptr) << "every slot in use";
  PoseNode* face = PoseNode::CreateClipNode(2, walk, 1);
  EXPECT_NE(face, nullptr);
  PoseNode::Release(face);
  for (PoseNode* n : held) PoseNode::Release(n);
  EXPECT_EQ(g->ClipSlotsInUse(), slotsBefore);
}

TEST(Evaluators, SwitchingTheAnimationKindAndTheKeyCache) {
  World w;
  auto e = GwglAnim::MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0");
  ASSERT_NE(e, nullptr);
  std::vector<float> floats(AnimGraph::kPoseFloats, 0);
  GwglAnim::Pose pose{floats.data(), AnimGraph::kPoseFloats, nullptr};
  float time = 3.5f;
  const AnimClip* clip = AnimGraph::FindClip("WALKF", false).clip;
  ASSERT_NE(clip, nullptr);
  GwglAnim::AnimRef anim{{clip->imageBase, clip->imageSize}, {clip->record, clip->size}};
  GwglAnim::SetValue(e.get(), GwglAnim::kSdTime, &time);
  GwglAnim::SetValue(e.get(), GwglAnim::kSdPose, &pose);
  GwglAnim::SetValue(e.get(), GwglAnim::kSdAnimation, &anim);
  EXPECT_EQ(GwglAnim::GetValue(e.get(), GwglAnim::kSdMirror), nullptr);
  std::int32_t code = 0;
  GwglAnim::GetValue(e.get(), GwglAnim::kSdMask, &code);
  EXPECT_EQ(code, GwglAnim::kErrNotConnected);
  std::uint64_t before = GwglAnim::DecodedKeyCount();
  e->Run();
  std::uint64_t once = GwglAnim::DecodedKeyCount();
  EXPECT_GT(once, before);
  EXPECT_NE(floats[8], 0) << "bone 1 rotated";
  e->Run();
  EXPECT_EQ(GwglAnim::DecodedKeyCount(), once) << "the same time decodes no keys the second time";
  time = 4.5f;
  e->Run();
  EXPECT_EQ(GwglAnim::DecodedKeyCount(), once + 2) << "the next key pair: swap, then one step per track";
  // A record of a type no plug-in plays leaves the evaluator as it was.
  std::vector<std::uint8_t> other(64, 0);
  std::uint32_t handle = EboSymbol("GwglAnim::Unknown_0").Retain();
  std::memcpy(other.data(), &handle, 4);
  GwglAnim::AnimRef unknown{{other.data(), 64}, {other.data(), 64}};
  GwglAnim::SetValue(e.get(), GwglAnim::kSdAnimation, &unknown);
  auto evaluateBefore = e->evaluate;
  std::vector<float> copy = floats;
  e->Run();
  EXPECT_EQ(e->evaluate, evaluateBefore);
  EXPECT_EQ(copy, floats);
  EboSymbol::ReleaseHandle(handle);
  EXPECT_EQ(GwglAnim::Plugins().size(), 14u);
  EXPECT_STREQ(GwglAnim::Plugins()[0]->typeName, "GwglAnim::PoseToMatricesEval_0");
  EXPECT_STREQ(GwglAnim::Plugins()[13]->typeName, "GwglAnim::RootFacingEval_0");
}

TEST(Evaluators, PluginsArePublishedByName) {
  EboManager manager;
  manager.AddBuiltInRules();
  ASSERT_EQ(manager.AddRules("GwglAnim::SkelDeltaAnimEval_0 { i32 a; }\n"), 1);
  GwglAnim::PublishPlugins(manager);
  void* data = nullptr;
  ASSERT_EQ(manager.GetVariable(EboSymbol("GwglAnim::EvalPlugin_0"), EboSymbol("GwglAnim::RawAnimEval_0").Handle(), &data), 1);
  EXPECT_EQ(data, GwglAnim::FindPlugin("GwglAnim::RawAnimEval_0"));
  ASSERT_EQ(manager.GetVariable(EboSymbol("ptr"), EboSymbol("GwglAnim::RawAnimEval_0_Evaluate").Handle(), &data), 1);
  EXPECT_EQ(*static_cast<void (**)(GwglAnim::Evaluator*)>(data), GwglAnim::FindPlugin("GwglAnim::RawAnimEval_0")->ops.evaluate);
  EXPECT_EQ(manager.FindStructDefinition("GwglAnim::SkelDeltaAnimEval_0")->onUnload, &GwglAnim::ReferenceTableOnUnload);
  // Registering a descriptor of a known name replaces it in place.
  static const GwglAnim::EvalPlugin replacement{{}, "GwglAnim::IkEval_0", 0, nullptr};
  const GwglAnim::EvalPlugin* old = GwglAnim::FindPlugin("GwglAnim::IkEval_0");
  GwglAnim::RegisterPlugin(&replacement);
  EXPECT_EQ(GwglAnim::Plugins().size(), 14u);
  EXPECT_EQ(GwglAnim::Plugins()[10], &replacement);
  GwglAnim::RegisterPlugin(old);
}

// A blend's sub-evaluators written as child templates: the loader fixes
// up the children's fields through the template rule, the blend's
// instantiation places them behind its object (the first one's address
// stored where the description asks), and each child's template makes its
// own evaluator with its switch table.
TEST(AnimData, ChildTemplatesOfTheWriterInstantiateBehindTheirParent) {
  const char* description = R"(
evaluator blend GwglAnim::BlendAnimsEval_0 instance=8
  param unsigned\sshort numAnims
  param GwglAnim::EvaluatorArray_0 blendAnims
  param float blendWeights
  param GwglAnim::Pose_0 pose
  param GwglAnim::DofMask_0 boneMask
  child first GwglAnim::RawAnimEval_0 at=124
  param float time
  param GwglAnim::Pose_0 pose
  param GwglAnim::Animation_0 animation
  param bool mirror
  param GwglAnim::DofMask_0 boneMask
  switch GwglAnim::RawAnimation_0 GwglAnim::RawAnimEval_0 0 0 0 4
  child second GwglAnim::SkelDeltaAnimEval_0 instance=12
  param float time
  param GwglAnim::Pose_0 pose
  param GwglAnim::Animation_0 animation
  param bool mirror
  param GwglAnim::DofMask_0 boneMask
  switch GwglAnim::SkelDeltaAnimation_0 GwglAnim::SkelDeltaAnimEval_0 0 26 3 0
)";
  ebowrite::AnimDataWriter w;
  std::string error;
  ASSERT_TRUE(ebowrite::ParseAnimationData(description, &w, &error)) << error;
  ebowrite::Output out;
  ASSERT_TRUE(ebowrite::BuildAnimationData(w, &out, &error)) << error;
  const auto size = static_cast<std::uint32_t>(out.image.size());
  auto* image = static_cast<std::uint8_t*>(std::aligned_alloc(128, (size + 127) & ~127u));
  std::memcpy(image, out.image.data(), size);
  EboManager manager;
  manager.AddBuiltInRules();
  GwglAnim::AddAnimationDataRules(manager);
  GwglAnim::PublishPlugins(manager);
  ASSERT_EQ(manager.Register(image, size), 1);
  const GwglAnim::Image img{image, size};
  const std::uint8_t* at = GwglAnim::FindExport(image, size, GwglAnim::kObjectNamespace, "blend");
  ASSERT_NE(at, nullptr);
  const GwglAnim::ObjectInfo info{img.At(at)};
  std::uint32_t total = 0;
  ASSERT_EQ(GwglAnim::InstanceSize(info, &total), 1);
  // The blend's object (24 + 5 slots + 8), then the children (24 + 5 slots,
  // and that with 12 more).
  constexpr std::uint32_t kBlend = 24 + 100 + 8, kFirst = 24 + 100, kSecond = 24 + 100 + 12;
  EXPECT_EQ(total, kBlend + kFirst + kSecond);
  std::vector<std::uint8_t> block(total, 0xEE);
  std::uint32_t used = 0;
  GwglAnim::InstantiatedRefs taken;
  ASSERT_EQ(GwglAnim::InstantiateObject(img, info, block.data(), total, &used, &taken), 1);
  EXPECT_EQ(used, total);
  std::uint32_t word;
  std::memcpy(&word, &block[124], 4);
  EXPECT_EQ(EboLinkGet(word), block.data() + kBlend) << "the first child's address where the description put it";
  std::memcpy(&word, &block[kBlend + 8], 4);
  EXPECT_EQ(word, 5u) << "the first child's slot count";
  std::memcpy(&word, &block[kBlend + kFirst + 8], 4);
  EXPECT_EQ(word, 5u) << "the second child placed behind the first";
  // The children's templates follow the blend's (offsets of 5 slots and
  // one stored child, padded to 12; an empty switch table), each a
  // template of its own: the loader resolved their switch types.
  std::memcpy(&word, &block[kBlend + 4], 4);
  const auto* firstInfo = static_cast<const std::uint8_t*>(EboLinkGet(word));
  ASSERT_EQ(firstInfo, at + 32 + 2 * 12 + 4);
  std::int32_t code = 0;
  auto first = GwglAnim::MakeEvaluatorFromData(img, GwglAnim::ObjectInfo{img.At(firstInfo)}, &code);
  ASSERT_NE(first, nullptr) << code;
  EXPECT_EQ(first->plugin, GwglAnim::FindPlugin("GwglAnim::RawAnimEval_0"));
  ASSERT_EQ(first->switches.size(), 1u);
  EXPECT_TRUE(first->switches[0].type.Equals(GwglAnim::kRawAnimationType));
  std::memcpy(&word, &block[kBlend + kFirst + 4], 4);
  auto second = GwglAnim::MakeEvaluatorFromData(
      img, GwglAnim::ObjectInfo{img.At(static_cast<const std::uint8_t*>(EboLinkGet(word)))}, &code);
  ASSERT_NE(second, nullptr) << code;
  ASSERT_EQ(second->switches.size(), 1u);
  EXPECT_TRUE(second->switches[0].type.Equals(GwglAnim::kSkelDeltaAnimationType));
  auto blend = GwglAnim::MakeEvaluatorFromData(img, info, &code);
  ASSERT_NE(blend, nullptr) << code;
  EXPECT_EQ(blend->plugin, GwglAnim::FindPlugin("GwglAnim::BlendAnimsEval_0"));
  first.reset();
  second.reset();
  blend.reset();
  GwglAnim::ReleaseInstantiated(&taken);
  EXPECT_EQ(manager.Unregister(image), 1);
  std::free(image);
}

}  // namespace
