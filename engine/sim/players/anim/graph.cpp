// The animation graph: pools of pose trees, pose nodes and matrices nodes,
// clip-node caches, pose-tree evaluation into 51-bone pose buffers, bone
// matrices, bone queries, look and lean.
#include "engine/sim/players/anim/graph.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/data/ebo/ebodefs.h"
#include "engine/data/ebo/eboinstancetree.h"
#include "engine/platform/math/quatmath.h"
#include "engine/platform/math/vecmath.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/anim/animdata.h"
#include "engine/sim/players/anim/gwgl_eval.h"
#include "engine/sim/players/anim/gwgl_pose.h"
#include "engine/sim/players/anim/gwgl_tracks.h"

namespace {

// The one graph of the process. The static functions of pose nodes, pose trees and matrices nodes
// reach their pools through it, so it has to be set before any of them can hand out an object.
AnimGraph* g_graph = nullptr;

struct LayerRange {
  std::uint8_t first, last;
};
// Indexed by layer, with both ends inclusive. Layers 2 and 3 are not in bone order: layer 2 is
// bones 46 to 50 and layer 3 is 41 to 45. Together the four ranges cover bones 0 to 50 once each.
constexpr LayerRange kLayerRanges[4] = {{0, 25}, {26, 40}, {46, 50}, {41, 45}};

// Takes the sine and cosine of half the rotation angle. The product goes through a local because q
// is both an input and the result.
void QuatPreMultiply(float s, float c, int axis, float* q) {
  // (axis * s, c) x q
  float p[4] = {0, 0, 0, c};
  p[axis] = s;
  float out[4];
  QUAT_multiply(p, q, out);
  std::memcpy(q, out, sizeof out);
}

// Same as above with the factors swapped, so the added rotation acts on the other side of q. The
// two are not interchangeable for a bone that is already rotated.
void QuatPostMultiply(float* q, float s, float c, int axis) {
  float p[4] = {0, 0, 0, c};
  p[axis] = s;
  float out[4];
  QUAT_multiply(q, p, out);
  std::memcpy(q, out, sizeof out);
}

bool Same(float a, float b) { return a - b < 0.001f && b - a < 0.001f; }

}  // namespace

float ANIM_wrapTurns(float angle) { return MATH_wrapTurns(angle); }

// The graph's own sampler: one evaluator per layer (body, face, second
// hand, first hand) switching among the animation kinds, all writing into
// the graph's pose.
struct AnimGraph::Layers {
  GwglAnim::DofMap poseMap;  // from the loaded data's "Pose"
  // The evaluators that sample each layer: the graph's own, or those the
  // evaluator data provides (secondary evaluators of face and hands).
  GwglAnim::EvaluatorObject* evaluators[4] = {};
  // These own the evaluators; the evaluators array above just points at one of them or at a
  // data-built one. Whoever resets a data-built evaluator has to repoint that array too.
  std::unique_ptr<GwglAnim::EvaluatorObject> builtIn[4];
  std::unique_ptr<GwglAnim::EvaluatorObject> secondary[4];
  // Evaluators are bound to the addresses of animation, time, mirror and pose, so a sample is set
  // up by writing these fields and then running. All evaluators share time, mirror and pose, which
  // means one sample at a time.
  GwglAnim::AnimRef animation[4];
  float time = 0;
  std::uint8_t mirror = 0;
  GwglAnim::Pose pose;
  // The clip-sample slots of the body: each evaluator keeps the key cache of
  // the one clip sample that holds it.
  struct ClipSlot {
    GwglAnim::EvaluatorObject* evaluator = nullptr;
    std::unique_ptr<GwglAnim::EvaluatorObject> builtIn;
    std::unique_ptr<GwglAnim::EvaluatorObject> fromData;
    GwglAnim::AnimRef animation;
    bool taken = false;
  };
  // Each evaluator is bound to the address of its slot's animation field. Resizing this vector
  // after Create would move the slots and leave those bindings pointing at freed memory.
  std::vector<ClipSlot> bodySlots;
  std::vector<std::int16_t> freeSlots;
  // The evaluator data's objects: the instance tree whose values the
  // data-built evaluators bind to by type and name, the pose-to-matrices
  // evaluator and the matrices object it writes.
  EboInstanceTree* tree = nullptr;
  // Kept in order of creation so that they can be destroyed in reverse.
  std::vector<EboInstance*> instances;
  std::unique_ptr<GwglAnim::EvaluatorObject> toMatrices;
  alignas(16) float matrices[kPoseBones][16];
  GwglAnim::MatrixArray matricesObject;
  GwglAnim::Skeleton skeleton;
  std::int32_t transformMode = 1;  // concatenated down the hierarchy
  std::int32_t evaluatorData[3] = {0, 0, 0};
  std::uint32_t missing = 0;
  // Samples taken by evaluators the data built.
  std::uint64_t dataRuns = 0;
};

namespace {
// Builds an evaluator input from a clip. The whole containing image is used when it is known;
// otherwise the record itself stands as an image of clip->size bytes. A null clip or record gives
// an empty reference, which SampleBodySlot refuses to run.
GwglAnim::AnimRef ClipInput(const AnimClip* clip) {
  if (!clip || !clip->record) return {};
  GwglAnim::Image image{clip->imageBase, clip->imageSize};
  if (!image.base) image = {clip->record, clip->size};
  return {image, image.At(clip->record)};
}
}  // namespace

// Binds a free evaluator to the clip for as long as the slot is held, so its key cache stays tied
// to one sample. Returns -1 when no slot is free, which CreateClipNode turns into a failed node.
std::int16_t AnimGraph::TakeClipSlot(const AnimClip* clip) {
  if (!layers_ || layers_->freeSlots.empty()) return -1;
  const std::int16_t slot = layers_->freeSlots.back();
  layers_->freeSlots.pop_back();
  layers_->bodySlots[static_cast<std::size_t>(slot)].animation = ClipInput(clip);
  layers_->bodySlots[static_cast<std::size_t>(slot)].taken = true;
  return slot;
}

// The taken flag makes a second return of the same slot do nothing. Without it the index would be
// on the free list twice and two clip nodes would end up sharing one evaluator.
void AnimGraph::ReturnClipSlot(std::int16_t slot) {
  if (!layers_ || slot < 0 || static_cast<std::size_t>(slot) >= layers_->bodySlots.size()) return;
  if (!layers_->bodySlots[static_cast<std::size_t>(slot)].taken) return;
  layers_->bodySlots[static_cast<std::size_t>(slot)].animation = GwglAnim::AnimRef{};
  layers_->bodySlots[static_cast<std::size_t>(slot)].taken = false;
  layers_->freeSlots.push_back(slot);
}

std::uint32_t AnimGraph::ClipSlotsInUse() const {
  std::uint32_t n = 0;
  if (layers_)
    for (const Layers::ClipSlot& s : layers_->bodySlots) n += s.taken ? 1 : 0;
  return n;
}

// Samples the clip bound by TakeClipSlot; the clip argument is used just in the fallback to
// SampleLayer. A false result makes EvaluateBodyClip put the body bones back to their bind values.
bool AnimGraph::SampleBodySlot(std::int16_t slot, const AnimClip* clip, float time, bool mirror) {
  // A sampler of the caller's replaces the graph's evaluators.
  if (sampler_ != SampleWithLayers || !layers_ || slot < 0 ||
      static_cast<std::size_t>(slot) >= layers_->bodySlots.size())
    return SampleLayer(0, clip, time, mirror);
  Layers::ClipSlot& s = layers_->bodySlots[static_cast<std::size_t>(slot)];
  // UnloadData clears the slot inputs, so a node that outlives its data stops here instead of
  // reading an image that is gone.
  if (!s.animation.record.p || !s.evaluator) return false;
  layers_->time = time;
  layers_->mirror = mirror ? 1 : 0;
  // SampleWithLayers points the shared pose at whatever buffer its caller passes, so the target is
  // set again before each run.
  layers_->pose.floats = poseFloats_;
  s.evaluator->Run();
  if (s.evaluator != s.builtIn.get()) ++layers_->dataRuns;
  return true;
}

// The default sampler, with the graph itself as context. It expects a non-null clip, which
// SampleLayer has checked. Changing the layer's input and running the same evaluator lets one
// evaluator serve any number of clips in turn.
bool AnimGraph::SampleWithLayers(void* context, int layer, const AnimClip* clip, float time, bool mirror, float* floats) {
  auto* l = static_cast<AnimGraph*>(context)->layers_;
  if (!l || layer < 0 || layer > 3 || !clip->record) return false;
  l->time = time;
  l->mirror = mirror ? 1 : 0;
  l->animation[layer] = ClipInput(clip);
  l->pose.floats = floats;
  GwglAnim::EvaluatorObject* e = l->evaluators[layer];
  // Null when loaded data took over the evaluators but lacked the one for this layer. The false
  // result makes EvaluateLayerClip leave the bones as they were.
  if (!e) return false;
  e->Run();
  if (e != l->builtIn[layer].get()) ++l->dataRuns;
  return true;
}

std::uint64_t AnimGraph::DataEvaluatorRuns() const { return layers_ ? layers_->dataRuns : 0; }

// --- graph --------------------------------------------------------------------

AnimGraph* AnimGraph::Create(const AnimGraphConfig& config) {
  // A second call returns the existing graph and ignores the new config; Destroy has to come first
  // for new pool sizes to take effect.
  if (g_graph) return g_graph;
  auto* g = new AnimGraph;
  g->config_ = config;
  g->trees_.resize(config.poseTreeCount);
  // Filled from the highest index down, because the lists are used from the back: the first object
  // taken is then index 0. The lists hold addresses into trees_ and nodes_, so those vectors must
  // keep their size from here on.
  for (std::size_t i = config.poseTreeCount; i-- > 0;) g->freeTrees_.push_back(&g->trees_[i]);
  g->nodes_.resize(config.poseNodeCount);
  for (std::size_t i = config.poseNodeCount; i-- > 0;) g->freeNodes_.push_back(&g->nodes_[i]);
  std::uint32_t matrices = config.matricesNodes ? config.matricesNodeCount : 0;
  // Room for one node more than the pool, which becomes defaultMatrices_ and stays off the free
  // list. The size is rounded up to a multiple of 16, as aligned_alloc asks: 100 bytes would
  // become 112.
  std::size_t bytes = ((sizeof(MatricesNode) * (matrices + 1)) + 15) & ~std::size_t{15};
  g->matrices_ = static_cast<MatricesNode*>(std::aligned_alloc(16, bytes));
  g->defaultMatrices_ = g->matrices_ + matrices;
  for (std::uint32_t i = matrices; i-- > 0;) g->freeMatrices_.push_back(&g->matrices_[i]);
  g->SetDefaultSkeleton();
  std::memset(g->poseFloats_, 0, sizeof g->poseFloats_);
  g->layers_ = new Layers;
  g->layers_->pose = {g->poseFloats_, kPoseFloats, nullptr};
  for (int i = 0; i < 4; ++i) {
    auto& e = g->layers_->builtIn[i];
    e = GwglAnim::MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0");
    g->layers_->evaluators[i] = e.get();
    GwglAnim::SetValue(e.get(), GwglAnim::kSdTime, &g->layers_->time);
    GwglAnim::SetValue(e.get(), GwglAnim::kSdPose, &g->layers_->pose);
    GwglAnim::SetValue(e.get(), GwglAnim::kSdAnimation, &g->layers_->animation[i]);
    GwglAnim::SetValue(e.get(), GwglAnim::kSdMirror, &g->layers_->mirror);
  }
  // Sized once, before the address of any slot's animation is bound in the loop below.
  g->layers_->bodySlots.resize(kBodyEvaluators);
  for (int i = kBodyEvaluators; i-- > 0;) {
    auto& slot = g->layers_->bodySlots[static_cast<std::size_t>(i)];
    slot.builtIn = GwglAnim::MakeEvaluator("GwglAnim::SkelDeltaAnimEval_0");
    slot.evaluator = slot.builtIn.get();
    GwglAnim::SetValue(slot.evaluator, GwglAnim::kSdTime, &g->layers_->time);
    GwglAnim::SetValue(slot.evaluator, GwglAnim::kSdPose, &g->layers_->pose);
    GwglAnim::SetValue(slot.evaluator, GwglAnim::kSdAnimation, &slot.animation);
    GwglAnim::SetValue(slot.evaluator, GwglAnim::kSdMirror, &g->layers_->mirror);
    g->layers_->freeSlots.push_back(static_cast<std::int16_t>(i));
  }
  g->sampler_ = SampleWithLayers;
  g->samplerContext_ = g;
  // Set before the nodes are reset, because ResetBones reads the bind values through g_graph and
  // would fall back on identity without it. The loop runs up to and including matrices to cover
  // the default node.
  g_graph = g;
  for (std::uint32_t i = 0; i <= matrices; ++i) g->matrices_[i].Reset();
  return g;
}

// The data-built evaluators go first, while the layer values they are bound to still exist.
// matrices_ came from aligned_alloc and so goes back through free. Trees, nodes and buffers belong
// to the graph, so pointers to them held elsewhere are dead afterwards.
void AnimGraph::Destroy() {
  if (!g_graph) return;
  g_graph->DropDataEvaluators();
  std::free(g_graph->matrices_);
  delete g_graph->layers_;
  delete g_graph;
  g_graph = nullptr;
}

AnimGraph* AnimGraph::Instance() { return g_graph; }

// Strings the bones into one chain, each the child of the bone before it, with bone 0 as root
// through the parent -1. The eight bind floats are a rotation quaternion followed by a four-float
// translation.
void AnimGraph::SetDefaultSkeleton() {
  for (int b = 0; b < kPoseBones; ++b) {
    parents_[b] = static_cast<std::int16_t>(b - 1);
    const float bind[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(bind_[b], bind, sizeof bind);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(inverseBind_[b], identity, sizeof identity);
  }
  skeletonFromData_ = false;
}

// Stores pointers into the caller's memory rather than copying the record, so that memory has to
// outlive the clip. Adding a name again overwrites its entry, and the latest record wins.
const AnimClip* AnimGraph::AddClip(std::string_view name, const std::uint8_t* record, std::uint32_t size,
                                   const std::uint8_t* imageBase, std::uint32_t imageSize) {
  AnimClip& c = clips_[std::string(name)];
  c.name = std::string(name);
  c.record = record;
  c.size = size;
  c.imageBase = imageBase;
  c.imageSize = imageSize;
  return &c;
}

// Registers the image, then takes clips, skeleton, pose map and evaluators from it, in that order,
// since the later steps use the earlier results. A code below 1 from the manager is returned with
// the graph unchanged. A missing skeleton or pose map is no error; the present one stays.
std::int32_t AnimGraph::LoadData(EboManager& manager, std::uint8_t* image, std::uint32_t size) {
  std::int32_t code = manager.Register(image, size);
  if (code < 1) return code;
  images_.emplace_back(image, size);
  GwglAnim::ForEachClip(image, size, [&](std::string_view name, const std::uint8_t* record) {
    // The record's own length is not known here, so its size is what remains of the image, an
    // upper limit: a record at offset 600 of a 1000-byte image gets 400.
    AddClip(name, record, static_cast<std::uint32_t>(image + size - record), image, size);
  });
  GwglAnim::Image img{image, size};
  GwglAnim::Skeleton skeleton;
  const std::uint8_t* s = GwglAnim::FindExport(image, size, GwglAnim::kObjectNamespace, "Skeleton");
  if (s && GwglAnim::ResolveSkeleton(img, img.At(s), &skeleton) && skeleton.numBones > 0) {
    std::int16_t parents[kPoseBones];
    float bind[kPoseBones][8];
    float inverse[kPoseBones][16];
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int b = 0; b < kPoseBones; ++b) {
      parents[b] = skeleton.Parent(b);
      // Each matrix is 16 floats, hence 64 bytes a bone. Bones past the skeleton's own count get
      // identity, so the pose buffers can rely on a full set.
      if (skeleton.inverseBinds.p && b < skeleton.numBones) std::memcpy(inverse[b], skeleton.inverseBinds.p + 64 * b, 64);
      else std::memcpy(inverse[b], identity, 64);
    }
    // Bind values: the local transform of each bone in its parent,
    // inverse(B bone) x B parent with row vectors.
    for (int b = 0; b < kPoseBones; ++b) {
      float global[16], local[16];
      if (MAT4_inverse(inverse[b], global) == 0) std::memcpy(global, identity, 64);
      int p = parents[b];
      // The same parent-before-child test as in SetSkeleton. A bone that will be made a root there
      // needs its global transform as bind value, not one relative to a parent that gets dropped.
      if (p >= 0 && p < b) MAT4_multiply(global, inverse[p], local);
      else std::memcpy(local, global, 64);
      QUAT_frommatrix(local, bind[b]);
      bind[b][4] = local[12];
      bind[b][5] = local[13];
      bind[b][6] = local[14];
      bind[b][7] = 1;
    }
    SetSkeleton(parents, bind, inverse);
    // Has to follow SetSkeleton, which clears the flag. UnloadData uses it to decide whether to go
    // back to the default skeleton.
    skeletonFromData_ = true;
  }
  const std::uint8_t* pose = GwglAnim::FindExport(image, size, GwglAnim::kObjectNamespace, "Pose");
  if (pose && GwglAnim::ResolveDofMap(img, img.Deref(img.At(pose), 12), &layers_->poseMap)) SetPoseMap(&layers_->poseMap);
  // Comes after the pose map step, because the skeleton copies the map pointer that is current at
  // this moment.
  if (s && GwglAnim::ResolveSkeleton(img, img.At(s), &layers_->skeleton)) layers_->skeleton.poseMap = layers_->pose.map;
  // The result is not passed on: data without evaluator graphs still counts as loaded, and the
  // built-in evaluators go on sampling.
  if (config_.matricesNodes) BuildDataEvaluators(img);
  return code;
}

namespace {

// The slot a parameter name labels, or -1.
int SlotNamed(const GwglAnim::EvaluatorObject* e, std::string_view name) {
  for (std::uint32_t i = 0; i < e->NumSlots(); ++i)
    if (EboSymbol::FromHandle(e->Slot(i)->mName).Equals(name)) return static_cast<int>(i);
  return -1;
}

}  // namespace

void AnimGraph::RegisterEvaluatorData(const std::int32_t handles[3]) {
  for (int i = 0; i < 3; ++i) layers_->evaluatorData[i] = handles ? handles[i] : 0;
}

std::int32_t AnimGraph::EvaluatorData(int i) const { return i >= 0 && i < 3 ? layers_->evaluatorData[i] : 0; }

bool AnimGraph::EvaluatorsFromData() const { return layers_->tree != nullptr; }
std::uint32_t AnimGraph::MissingEvaluatorObjects() const { return layers_->missing; }

// Replaces the built-in evaluators of the face, hands and body slots with ones instantiated from
// the loaded data. Any earlier data-built set is dropped first. Layer 0 keeps its built-in
// evaluator, since body clips are sampled through the slots.
std::int32_t AnimGraph::BuildDataEvaluators(const GwglAnim::Image& img) {
  Layers& l = *layers_;
  auto find = [&](std::string_view name) {
    return GwglAnim::ObjectInfo{img.At(GwglAnim::FindExport(img.base, img.size, GwglAnim::kObjectNamespace, name))};
  };
  // Without the node graph's object the data carries no evaluator graphs:
  // the graph keeps sampling with its own evaluators.
  if (!GwglAnim::FindExport(img.base, img.size, GwglAnim::kObjectNamespace, "AnimNodeCg")) {
    PRINT_printf(PRINT_GENERAL, "Animation data: no AnimNodeCg (%d); the graph's own evaluators sample\n",
                 GwglAnim::kErrNoObject);
    return GwglAnim::kErrNoObject;
  }
  // The rebuild below empties the free list and pushes every slot that has an evaluator. A slot
  // still held by a clip node would then be handed out a second time.
  if (ClipSlotsInUse() > 0) {
    PRINT_printf(PRINT_GENERAL, "Animation data: clip samples are live; the evaluators stay as they are\n");
    return 0;
  }
  DropDataEvaluators();
  CreateInstanceTree(&l.tree);
  EboFolder* root = l.tree->root.get();
  // The values the evaluator graphs bind to by type and name: the graph's
  // pose, sample time and mirror flag, the skeleton, the matrices object
  // and its transform mode.
  for (int b = 0; b < kPoseBones; ++b) {
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    std::memcpy(l.matrices[b], identity, sizeof identity);
  }
  l.matricesObject = {l.matrices, kPoseBones};
  struct Value {
    const char* type;
    const char* name;
    void* data;
    std::uint16_t size;
  };
  // The data pointers are the same Layers fields that the samplers write before each run, so
  // nothing has to be copied into the tree per sample.
  const Value values[] = {
      {"float", "time", &l.time, 4},
      {"bool", "mirror", &l.mirror, 1},
      {"GwglAnim::Pose_0", "pose", &l.pose, sizeof l.pose},
      {"GwglAnim::Skeleton_0", "skeleton", &l.skeleton, sizeof l.skeleton},
      {"GW::Math::Matrix44", "poseMatrices", &l.matricesObject, 64},
      {"GwglAnim::PoseTrasformMode", "poseTransformMode", &l.transformMode, 4},
  };
  for (const Value& v : values) {
    EboInstance* i = nullptr;
    if (root->CreateInstance(EboSymbol(v.type), EboSymbol(v.name), 0, v.data, v.size, 1, EBO_VALUE, nullptr, &i) > 0)
      l.instances.push_back(i);
  }
  // Makes one evaluator by export name and enters it in the tree under that name. A missing or
  // unusable object is counted and gives null, which the loops further down treat as left out.
  auto make = [&](std::string_view name) -> std::unique_ptr<GwglAnim::EvaluatorObject> {
    std::int32_t code = GwglAnim::kErrNoObject;
    std::unique_ptr<GwglAnim::EvaluatorObject> e;
    GwglAnim::ObjectInfo info = find(name);
    if (info.bytes.p) e = GwglAnim::MakeEvaluatorFromData(img, info, &code);
    if (!e) {
      ++l.missing;
      return nullptr;
    }
    // The evaluator and its sub-evaluators are referring instances: the
    // tree binds their slots.
    GwglAnim::AddToTree(e.get(), root, std::string(name), &l.instances);
    return e;
  };
  // Face, first hand (bones 41-45, layer index 3), second hand (46-50, index 2).
  const std::pair<const char*, int> secondary[] = {{"secondaryevalf", 1}, {"secondaryevalhl", 3}, {"secondaryevalhr", 2}};
  for (const auto& [name, layer] : secondary) l.secondary[layer] = make(name);
  l.toMatrices = make("ToMatricesNode");
  l.freeSlots.clear();
  char name[24];  // "Eval" and any int with the line feed
  for (int i = 0; i < kBodyEvaluators; ++i) {
    // The line feed is part of the name handed to the lookup; without it the search would be for a
    // different name.
    std::snprintf(name, sizeof name, "Eval%d\n", i);
    l.bodySlots[static_cast<std::size_t>(i)].fromData = make(name);
  }
  // Runs after every value and evaluator has been added, so that a reference can be bound
  // whichever of the two was created first.
  l.tree->ResolvePending();
  // The clip inputs are the graph's: each evaluator's animation slot.
  for (int layer = 1; layer < 4; ++layer) {
    // A layer whose evaluator the data lacks samples nothing.
    GwglAnim::EvaluatorObject* e = l.secondary[layer].get();
    l.evaluators[layer] = e;
    if (!e) continue;
    int a = SlotNamed(e, "animation");
    if (a >= 0) GwglAnim::SetValue(e, static_cast<std::uint32_t>(a), &l.animation[layer]);
  }
  for (int i = kBodyEvaluators; i-- > 0;) {
    Layers::ClipSlot& slot = l.bodySlots[static_cast<std::size_t>(i)];
    slot.evaluator = slot.fromData.get();
    if (!slot.evaluator) continue;  // left out: the slot is never handed out
    int a = SlotNamed(slot.evaluator, "animation");
    if (a >= 0) GwglAnim::SetValue(slot.evaluator, static_cast<std::uint32_t>(a), &slot.animation);
    l.freeSlots.push_back(static_cast<std::int16_t>(i));
  }
  if (l.missing)
    PRINT_printf(PRINT_GENERAL, "Animation data: %u evaluator objects not found (%d), left out\n", l.missing,
                 GwglAnim::kErrNoObject);
  return GwglAnim::kOk;
}

// Puts the graph back on its built-in evaluators. Does nothing when no tree exists, so it can be
// called from unloading, rebuilding and destruction alike.
void AnimGraph::DropDataEvaluators() {
  Layers& l = *layers_;
  if (!l.tree) return;
  // The instances go first: each unbinds the slots bound to it.
  for (auto it = l.instances.rbegin(); it != l.instances.rend(); ++it) DestroyInstance(*it);
  l.instances.clear();
  for (int layer = 0; layer < 4; ++layer) {
    l.secondary[layer].reset();
    // Repointed together with the reset above, so no layer is left with a pointer to a destroyed
    // evaluator.
    l.evaluators[layer] = l.builtIn[layer].get();
  }
  l.toMatrices.reset();
  // Slots held by clip samples stay theirs, sampled by the graph's own
  // evaluators from here on.
  l.freeSlots.clear();
  for (int i = kBodyEvaluators; i-- > 0;) {
    Layers::ClipSlot& slot = l.bodySlots[static_cast<std::size_t>(i)];
    slot.fromData.reset();
    slot.evaluator = slot.builtIn.get();
    if (!slot.taken) l.freeSlots.push_back(static_cast<std::int16_t>(i));
  }
  DestroyInstanceTree(l.tree);
  l.tree = nullptr;
  l.missing = 0;
}

// Converts whatever the shared pose holds at the moment of the call. The result is one array
// inside the graph, overwritten by the next call, so copy it to keep it. Null when the data gave
// no ToMatricesNode.
const float (*AnimGraph::PoseMatrices())[16] {
  Layers& l = *layers_;
  if (!l.toMatrices) return nullptr;
  l.toMatrices->Run();
  return l.matrices;
}

int AnimGraph::BodyEvaluatorsAvailable() const { return static_cast<int>(layers_->freeSlots.size()); }

// Everything that points into the images is let go before the images are unregistered. Clip nodes
// may still hold pointers to the cleared clip entries, so caches and trees should be flushed
// before this is called.
void AnimGraph::UnloadData(EboManager& manager) {
  clips_.clear();
  // The data-built evaluators are instantiated from the images that go.
  if (layers_) DropDataEvaluators();
  // The slots' inputs point into the images that go.
  if (layers_)
    for (auto& slot : layers_->bodySlots) slot.animation = GwglAnim::AnimRef{};
  // A map installed by a caller through SetPoseMap is left alone; just the graph's own map, which
  // was read from the data, is removed.
  if (layers_ && layers_->pose.map == &layers_->poseMap) SetPoseMap(nullptr);
  for (auto& [image, size] : images_) manager.Unregister(image);
  images_.clear();
  // A skeleton read from the images goes with them: the graph outlives a
  // match's data, and the next set-up (or the renderer's reference bones)
  // would otherwise start from the last data's skeleton rather than from
  // what its own data gives.
  if (skeletonFromData_) {
    SetDefaultSkeleton();
    std::uint32_t matrices = config_.matricesNodes ? config_.matricesNodeCount : 0;
    // The buffers still hold bind values of the old skeleton, so all of them, the default node
    // included, are filled again.
    for (std::uint32_t i = 0; i <= matrices; ++i) matrices_[i].Reset();
  }
  if (layers_) layers_->skeleton = GwglAnim::Skeleton{};
}

bool AnimGraph::HoldsImage(const std::uint8_t* image) const {
  for (const auto& held : images_)
    if (held.first == image) return true;
  return false;
}

void AnimGraph::SetPoseMap(const GwglAnim::DofMap* map) {
  if (layers_) layers_->pose.map = map;
}

void AnimGraph::RemoveClips() { clips_.clear(); }

// Falls back to the AAAAAA clip for an unknown name, and to AAAAAA.root when the name contains
// .root. Clip and root are looked up separately, so a key can pair a found clip with the default
// root. A null part means that the default is not loaded either.
ClipKey AnimGraph::FindClip(std::string_view name, bool withRoot) {
  ClipKey key;
  if (!g_graph) return key;
  auto lookup = [](std::string_view n) -> const AnimClip* {
    auto it = g_graph->clips_.find(n);
    if (it != g_graph->clips_.end()) return &it->second;
    bool root = n.find(".root") != std::string_view::npos;
    auto fallback = g_graph->clips_.find(root ? std::string_view("AAAAAA.root") : std::string_view("AAAAAA"));
    return fallback != g_graph->clips_.end() ? &fallback->second : nullptr;
  };
  key.clip = lookup(name);
  if (withRoot) key.root = lookup(std::string(name) + ".root");
  return key;
}

// Builds the name as set, dot, name: set X and clip Y give X.Y, and X.Y.root for the root. There
// is no default here, so a caller can tell that the set lacks a clip.
ClipKey AnimGraph::FindClipInSet(std::string_view set, std::string_view name, bool withRoot) {
  ClipKey key;
  if (!g_graph) return key;
  std::string full = std::string(set) + "." + std::string(name);
  auto clip = g_graph->clips_.find(full);
  if (clip != g_graph->clips_.end()) key.clip = &clip->second;
  if (withRoot) {
    auto root = g_graph->clips_.find(full + ".root");
    if (root != g_graph->clips_.end()) key.root = &root->second;
  }
  return key;
}

// Takes the first empty slot, or returns -1 when all are used. Registering the same set twice
// fills two slots, and UnregisterSet clears both.
int AnimGraph::RegisterSet(std::string_view set) {
  for (int i = 0; i < kSetSlots; ++i)
    if (sets_[i].empty()) {
      sets_[i] = std::string(set);
      return i;
    }
  return -1;
}

void AnimGraph::UnregisterSet(std::string_view set) {
  for (std::string& s : sets_)
    if (s == set) s.clear();
  // The layer evaluators may point into the set's clips: they start afresh.
  if (layers_)
    for (auto& a : layers_->animation) a = GwglAnim::AnimRef{};
}

// Just the body has a root clip, which carries its turn and travel. Any bit other than 1 and 2 is
// treated as a hand.
ClipKey AnimGraph::DefaultClip(std::uint32_t layerBit) {
  if (layerBit == 1) return FindClip("AAAAAA", true);
  if (layerBit == 2) return FindClip("FACEDFLT", false);
  return FindClip("HANDFTL", false);
}

// Times are halved before sampling, as in the pose evaluation, so t = 30 reads the clip at 15.
// Mirroring negates the turn. Without a clip the turn is 0.
float AnimGraph::ClipTurnAt(const AnimClip* clip, bool mirror, float t) {
  if (!clip) return 0;
  float r = GwglAnim::SampleRootFacing({clip->record, clip->size}, t / 2, false);
  return mirror ? -r : r;
}

// Reorders the axes of the sampled position: (3, 1, 2) gives a = -2, b = 1, c = 3. Mirrored, a
// becomes 2 and the others stay. Without a clip all three are zero.
void AnimGraph::ClipRootAt(const AnimClip* clip, bool mirror, float t, float* a, float* b, float* c) {
  float p[3] = {0, 0, 0};
  if (clip) GwglAnim::SampleRootPosition({clip->record, clip->size}, t / 2, false, p);
  *a = mirror ? p[2] : -p[2];
  *b = p[1];
  *c = p[0];
}

// Replacing the sampler also turns off the slot path for body clips, because SampleBodySlot
// compares sampler_ with SampleWithLayers. A null sampler makes every SampleLayer call fail.
void AnimGraph::SetLayerSampler(LayerSampler sampler, void* context) {
  sampler_ = sampler;
  samplerContext_ = context;
}

// Null parents makes every bone a root, while a null bind or inverseBind keeps the values already
// set. The parent-first rule matters because the matrix builders concatenate in a single pass over
// rising bone numbers. Every buffer is reset, so poses held in them are lost.
void AnimGraph::SetSkeleton(const std::int16_t* parents, const float (*bind)[8], const float (*inverseBind)[16]) {
  for (int b = 0; b < kPoseBones; ++b) {
    // A parent must come before its child; anything else is a root.
    parents_[b] = parents && parents[b] < b ? parents[b] : -1;
    if (bind) std::memcpy(bind_[b], bind[b], sizeof bind_[b]);
    if (inverseBind) std::memcpy(inverseBind_[b], inverseBind[b], sizeof inverseBind_[b]);
  }
  skeletonFromData_ = false;
  std::uint32_t matrices = config_.matricesNodes ? config_.matricesNodeCount : 0;
  for (std::uint32_t i = 0; i <= matrices; ++i) matrices_[i].Reset();
}

std::uint32_t AnimGraph::TreesInUse() const { return static_cast<std::uint32_t>(trees_.size() - freeTrees_.size()); }
std::uint32_t AnimGraph::NodesInUse() const { return static_cast<std::uint32_t>(nodes_.size() - freeNodes_.size()); }
std::uint32_t AnimGraph::MatricesInUse() const {
  return (config_.matricesNodes ? config_.matricesNodeCount : 0) - static_cast<std::uint32_t>(freeMatrices_.size());
}

// Writes into the graph's one float buffer, so the caller has to copy out its bones before the
// next sample. False means that the buffer holds nothing new.
bool AnimGraph::SampleLayer(int layer, const AnimClip* clip, float time, bool mirror) {
  return sampler_ && clip && sampler_(samplerContext_, layer, clip, time, mirror, poseFloats_);
}

// --- matrices nodes -----------------------------------------------------------

MatricesNode* MatricesNode::Acquire() {
  // The node comes with whatever bones its last user left; callers must reset or overwrite it, as
  // the blend below does.
  if (!g_graph || g_graph->freeMatrices_.empty()) return nullptr;
  MatricesNode* n = g_graph->freeMatrices_.back();
  g_graph->freeMatrices_.pop_back();
  return n;
}

// Takes null, which the out-of-buffers path in EvaluateNode relies on. A node must be returned
// once, since a repeat would put it on the free list twice.
void MatricesNode::Release(MatricesNode* node) {
  if (node && g_graph) g_graph->freeMatrices_.push_back(node);
}

// Restores bones first to last, both included, to unit scale and bind values. Without a graph the
// rotation is identity and the translation zero.
void MatricesNode::ResetBones(int first, int last) {
  for (int b = first; b <= last; ++b) {
    PoseBone& p = bones[b];
    p.scale[0] = p.scale[1] = p.scale[2] = p.scale[3] = 1;
    const float* bind = g_graph ? g_graph->Bind(b) : nullptr;
    static const float kIdentity[8] = {0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(p.rotation, bind ? bind : kIdentity, 4 * sizeof(float));
    std::memcpy(p.translation, (bind ? bind : kIdentity) + 4, 4 * sizeof(float));
  }
}

static void LocalMatrix(const PoseBone& b, float* m) { QUAT_tomatrixpos(b.rotation, b.translation, m); }

void MatricesNode::ToBoneMatrices(const MatricesNode* node, const COORD3& root, float out[kBodyBones][16]) {
  alignas(16) float m[kBodyBones][16];
  for (int b = 0; b < kBodyBones; ++b) LocalMatrix(node->bones[b], m[b]);
  // Added to bone 0 before concatenation, so the offset carries down to every bone that descends
  // from it.
  m[0][12] += root.x;
  m[0][13] += root.y;
  m[0][14] += root.z;
  const std::int16_t* parents = g_graph ? g_graph->Parents() : nullptr;
  for (int b = 1; b < kBodyBones && parents; ++b)
    if (parents[b] >= 0) GwglAnim::MultiplyMatrix(m[b], m[parents[b]], m[b]);
  std::memcpy(out, m, sizeof m);
}

// Bones below n come from the node and those from n up to m from the bind pose, so a partly filled
// node still gives a full set. With m above the bone count nothing is written.
void MatricesNode::ToSkinMatrices(const MatricesNode* node, float (*out)[16], int n, int m) {
  if (!g_graph || m > kPoseBones) return;
  for (int b = 0; b < m; ++b) {
    if (b < n) {
      LocalMatrix(node->bones[b], out[b]);
    } else {
      const float* bind = g_graph->Bind(b);
      QUAT_tomatrixpos(bind, bind + 4, out[b]);
    }
  }
  const std::int16_t* parents = g_graph->Parents();
  for (int b = 1; b < m; ++b)
    if (parents[b] >= 0) GwglAnim::MultiplyMatrix(out[b], out[parents[b]], out[b]);
  // A pass of its own, because children need their parent's plain global matrix. Applying the
  // inverse bind inside the loop above would feed it into every descendant.
  for (int b = 0; b < m; ++b) GwglAnim::MultiplyMatrix(g_graph->InverseBind(b), out[b], out[b]);
}

// Computes a single bone without building the whole skeleton. A bone out of range leaves the
// outputs untouched; pointOut and matrixOut are each optional.
void MatricesNode::QueryBone(const MatricesNode* node, int bone, const COORD3& root, const float pointIn[3],
                             float pointOut[3], float* matrixOut) {
  if (bone < 0 || bone >= kPoseBones) return;
  int chain[kPoseBones];
  int n = 0;
  const std::int16_t* parents = g_graph ? g_graph->Parents() : nullptr;
  // Collects the chain from the bone up to its root, so the loop below walks it backwards to go
  // from root to bone. The count limit keeps the walk inside the array whatever the parents say.
  for (int b = bone; b >= 0 && n < kPoseBones; b = parents ? parents[b] : -1) chain[n++] = b;
  float running[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, root.x, root.y, root.z, 1};
  for (int i = n - 1; i >= 0; --i) {
    float local[16];
    LocalMatrix(node->bones[chain[i]], local);
    GwglAnim::MultiplyMatrix(local, running, running);
  }
  if (pointIn && pointOut) MATH_transformPoint(pointIn, running, pointOut);
  if (matrixOut) std::memcpy(matrixOut, running, sizeof running);
}

// Angles are in turns and are halved for the quaternions. The result is written over the node, so
// a second call on the same pose leans it further.
void MatricesNode::ApplyLean(MatricesNode* node, float a, float b) {
  if (a != 0) {
    float s, c;
    MATH_sinCosTurns(a / 2, &s, &c);
    QuatPostMultiply(node->bones[0].rotation, s, c, 1);
    // Lowers the root as the body tips over: a lean of 0.05 turns, 18 degrees, leaves about 95
    // percent of the height.
    node->bones[0].translation[1] *= MATH_cosTurns(a);
  }
  if (b != 0) {
    float s, c;
    MATH_sinCosTurns(b / 2, &s, &c);
    QuatPreMultiply(s, c, 2, node->bones[1].rotation);
  }
}

// Turn about axis 1 taken from a quaternion, in turns. With y and w both 0.7071 the sine term is 1
// and the cosine term 0, which gives a quarter turn, 0.25.
static float BoneYaw(const float* q) {
  float x = q[0], y = q[1], z = q[2], w = q[3];
  return MATH_atan2Turns(2 * (w * y + x * z), w * w - x * x - y * y + z * z);
}

static float ClampTo(float v, float low, float high) { return v < low ? low : v > high ? high : v; }
// False when either value is zero, so a fully used up angle ends the spreading in ApplyLook, as
// does a clamp that went past the target.
static bool SameSign(float a, float b) { return (a > 0 && b > 0) || (a < 0 && b < 0); }

// Turns bone 5 first and passes what is left to bones 1 and 3. Take a = 0.3 with all three yaws at
// 0: half is 0.15, bone 5 takes 0.05, bone 1 takes 0.035 and bone 3 takes 0.025. That is 0.11 in
// half angles, or 0.22 turns; the rest is dropped.
void MatricesNode::ApplyLook(MatricesNode* node, float a, float b, bool spread) {
  float half = a / 2;
  float y5 = BoneYaw(node->bones[5].rotation);
  // The limits depend on the yaw the bone already has from the animation, so it is read before the
  // bone is turned. They are halved because m is a half angle.
  float m = ClampTo(half, (y5 - 0.1f) / 2, (y5 + 0.1f) / 2);
  float s, c;
  MATH_sinCosTurns(m, &s, &c);
  QuatPreMultiply(s, c, 0, node->bones[5].rotation);
  if (spread) {
    float rest = half - m;
    if (SameSign(rest, half)) {
      float y1 = BoneYaw(node->bones[1].rotation);
      float m1 = ClampTo(rest, (y1 - 0.07f) / 2, (y1 + 0.07f) / 2);
      MATH_sinCosTurns(m1, &s, &c);
      QuatPreMultiply(s, c, 0, node->bones[1].rotation);
      float rest2 = rest - m1;
      if (SameSign(rest2, half)) {
        float y3 = BoneYaw(node->bones[3].rotation);
        float m3 = ClampTo(rest2, (y3 - 0.05f) / 2, (y3 + 0.05f) / 2);
        MATH_sinCosTurns(m3, &s, &c);
        QuatPreMultiply(s, c, 0, node->bones[3].rotation);
      }
    }
  }
  float p = b / 2;
  if (p > -0.01f) {
    // Adds a slight tilt against the look direction, at most 0.025, and lets it feed the pitch.
    // With a = 0.4 and b = 0.02, t is -0.02 and p becomes 0.02 + 0.02 = 0.04.
    float t = -ClampTo(a, -0.5f, 0.5f) / 20;
    MATH_sinCosTurns(t, &s, &c);
    QuatPostMultiply(node->bones[5].rotation, s, c, 1);
    p = 2 * p + (t < 0 ? -t : t);
  }
  // Bone 5 takes at most 0.025 of the pitch and bone 4 up to 0.05 of what remains. With p = 0.04
  // they get 0.025 and 0.015.
  float cp = ClampTo(p, -0.025f, 0.025f);
  MATH_sinCosTurns(cp, &s, &c);
  QuatPreMultiply(s, c, 2, node->bones[5].rotation);
  float rest = p - cp;
  if (SameSign(rest, p)) {
    float c4 = ClampTo(rest, -0.05f, 0.05f);
    MATH_sinCosTurns(c4, &s, &c);
    QuatPreMultiply(s, c, 2, node->bones[4].rotation);
  }
}

// --- pose nodes ---------------------------------------------------------------

PoseNode* AnimGraph::TakePoseNode() {
  if (freeNodes_.empty()) return nullptr;
  PoseNode* n = freeNodes_.back();
  freeNodes_.pop_back();
  // A fresh node has no references and no kind yet; the caller sets both the kind and the matching
  // payload.
  n->refCount = 0;
  n->mirror = false;
  return n;
}

// Marking the node free makes a stray later Release do nothing, until the node is taken again.
void AnimGraph::ReturnPoseNode(PoseNode* n) {
  n->kind = PoseNode::kFree;
  freeNodes_.push_back(n);
}

static PoseNode* TakeNode() { return g_graph ? g_graph->TakePoseNode() : nullptr; }
static void FreeNode(PoseNode* n) { g_graph->ReturnPoseNode(n); }

// The first reference belongs to the caller, in practice the cache entry; each tree that uses the
// node adds its own. Body clips also need an evaluator slot, and without one the node goes back
// and null is returned.
PoseNode* PoseNode::CreateClipNode(std::uint32_t layerBit, const ClipKey& key, std::uint32_t parameter) {
  PoseNode* n = TakeNode();
  if (!n) return nullptr;
  n->refCount = 1;
  n->clipSample = {key.clip, key.root, 0, 0, parameter, -1};
  if (layerBit == 1) {
    n->kind = kBodyClip;
    // Every clip slot in use: no body sample can be made.
    n->clipSample.slot = g_graph->TakeClipSlot(key.clip);
    if (n->clipSample.slot < 0) {
      FreeNode(n);
      return nullptr;
    }
  } else {
    n->kind = kLayerClip;
    n->layerBit = static_cast<std::uint8_t>(layerBit);
  }
  return n;
}

// Clip nodes are shared between cache and trees, so they are counted. Blend, turn and reset nodes
// have a single owner and are freed at once, after their children. An evaluator slot goes back
// together with the last reference to its body clip.
void PoseNode::Release(PoseNode* n) {
  if (!n || !g_graph) return;
  switch (n->kind) {
    case kBodyClip:
      if (--n->refCount <= 0) {
        g_graph->ReturnClipSlot(n->clipSample.slot);
        n->clipSample.slot = -1;
        FreeNode(n);
      }
      break;
    case kLayerClip:
      if (--n->refCount <= 0) FreeNode(n);
      break;
    case kBlend:
      Release(n->blend.left);
      Release(n->blend.right);
      FreeNode(n);
      break;
    case kTurn:
      Release(n->turn.child);
      FreeNode(n);
      break;
    case kLayerReset:
      FreeNode(n);
      break;
    default:
      break;  // a free node keeps
  }
}

// --- pose trees ---------------------------------------------------------------

PoseTree* PoseTree::Acquire(std::uint32_t layerMask) {
  if (!g_graph || g_graph->freeTrees_.empty()) return nullptr;
  PoseTree* t = g_graph->freeTrees_.back();
  g_graph->freeTrees_.pop_back();
  t->layerMask = layerMask;
  for (PoseNode*& r : t->roots) r = nullptr;
  return t;
}

static void SetRoot(PoseTree* tree, int layer, PoseNode* node) {
  // A root that is replaced is released rather than lost.
  if (tree->roots[layer] && tree->roots[layer] != node) PoseNode::Release(tree->roots[layer]);
  tree->roots[layer] = node;
}

// Writes time, facing and mirror into the shared node itself, so one node can stand for one sample
// at a time. ClipNodeCache::Get keeps to this by not returning a node twice between two calls of
// Age.
void PoseTree::AddClipSample(PoseTree* tree, std::uint32_t flags, PoseNode* node, float facing, bool mirror,
                             float time) {
  if (!tree || !node) return;
  // Mirroring swaps the hands. Flag 4 goes to layer 2, or 3 when mirrored; flag 8 goes to layer 3,
  // or 2 when mirrored. EvaluateLayerClip makes the same choice from layerBit and mirror, so the
  // two must change together.
  int layer = flags & 1 ? 0 : flags & 2 ? 1 : 2 + ((!mirror) ^ ((flags >> 2) & 1));
  ++node->refCount;
  node->mirror = mirror;
  node->clipSample.time = time;
  if (node->kind == PoseNode::kBodyClip) {
    node->clipSample.facing = facing;
    node->clipSample.parameter = tree->layerMask;
  } else if (flags & 0xE) {
    node->layerBit = static_cast<std::uint8_t>(flags & 0xE);
  }
  SetRoot(tree, layer, node);
}

// Wraps the body root in a turn node that takes over the tree's reference, so the count is not
// touched. Further calls nest and their angles add up. With no free node the tree stays as it was.
void PoseTree::RotateRoot(PoseTree* tree, float angle) {
  if (!tree || !tree->roots[0]) return;
  PoseNode* n = TakeNode();
  if (!n) return;
  n->kind = PoseNode::kTurn;
  n->turn = {angle, tree->roots[0]};
  tree->roots[0] = n;
}

// A reset node writes the bind pose into the layer's bones. A null root, by contrast, leaves them
// with whatever the buffer already held.
void PoseTree::SetEmptyLayer(PoseTree* tree, int layer) {
  if (!tree || layer < 0 || layer > 3) return;
  PoseNode* n = TakeNode();
  if (!n) return;
  n->kind = PoseNode::kLayerReset;
  n->layerIndex = static_cast<std::uint8_t>(layer);
  SetRoot(tree, layer, n);
}

// Moves the other tree's roots into this one, with weight as the other's share. A layer that just
// one tree has is taken as it is, whatever the weight.
void PoseTree::BlendWith(PoseTree* tree, PoseTree* other, float weight) {
  if (!tree || !other) return;
  for (int i = 0; i < 4; ++i) {
    PoseNode* theirs = other->roots[i];
    if (!theirs) continue;
    PoseNode* ours = tree->roots[i];
    // Hands and face often play the same clip at the same time in both trees; blending them would
    // cost two buffers for an equal result. The body is left out, since its samples also carry a
    // facing.
    if (i > 0 && ours && ours->kind == PoseNode::kLayerClip && theirs->kind == PoseNode::kLayerClip &&
        ours->clipSample.clip == theirs->clipSample.clip && Same(ours->clipSample.time, theirs->clipSample.time)) {
      PoseNode::Release(theirs);
    } else if (ours) {
      PoseNode* n = TakeNode();
      // With no free node the remaining roots stay with the other tree, which still releases them.
      if (!n) return;
      n->kind = PoseNode::kBlend;
      n->blend = {weight, ours, theirs, kLayerRanges[i].first, kLayerRanges[i].last};
      tree->roots[i] = n;
    } else {
      tree->roots[i] = theirs;
    }
    // The reference has moved or been released, so clearing the other tree must not release it
    // again.
    other->roots[i] = nullptr;
  }
}

void PoseTree::Clear(PoseTree* tree) {
  if (!tree) return;
  for (PoseNode*& r : tree->roots) {
    PoseNode::Release(r);
    r = nullptr;
  }
}

// Roots are released before the tree is offered again, so their nodes and slots are free for the
// next user.
void PoseTree::Release(PoseTree* tree) {
  if (!tree || !g_graph) return;
  Clear(tree);
  g_graph->freeTrees_.push_back(tree);
}

// --- evaluation ---------------------------------------------------------------

namespace {

void CopyRotation(MatricesNode* m, int bone, const float* from) { std::memcpy(m->bones[bone].rotation, from, 16); }
void CopyTranslation(MatricesNode* m, int bone, const float* from) {
  std::memcpy(m->bones[bone].translation, from, 16);
}

// Blends bones first to last by w, the share of b. Translation is interpolated for bone 0 alone,
// the others keep a's. The rotations in b may be negated on the way, so b has to be a scratch
// buffer.
void BlendBuffers(const MatricesNode* a, MatricesNode* b, float w, int first, int last, MatricesNode* out) {
  for (int bone = first; bone <= last; ++bone) {
    const PoseBone& pa = a->bones[bone];
    PoseBone& pb = b->bones[bone];
    PoseBone& po = out->bones[bone];
    for (int k = 0; k < 4; ++k)
      po.translation[k] = bone == 0 ? pa.translation[k] + w * (pb.translation[k] - pa.translation[k]) : pa.translation[k];
    float d = pa.rotation[0] * pb.rotation[0] + pa.rotation[1] * pb.rotation[1] + pa.rotation[2] * pb.rotation[2] +
              pa.rotation[3] * pb.rotation[3];
    // A quaternion and its negative are the same rotation; flipping one makes the blend take the
    // shorter way and keeps the sum from shrinking towards zero.
    if (d < 0)
      for (float& v : pb.rotation) v = -v;
    float q[4];
    for (int k = 0; k < 4; ++k) q[k] = pa.rotation[k] + w * (pb.rotation[k] - pa.rotation[k]);
    float h = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
    // Approximates 1 / sqrt(h) without a root, with up to two more rounds for short results. For h
    // = 0.5, k goes from 1.2659 to 1.3994 to 1.4144, against an exact 1.4142.
    float k = 1.0214351f - (h - 0.959066f) * 0.5325156f;
    if (h <= 0.915212f) k = k * (1.0214351f - (h * k * k - 0.959066f) * 0.5325156f);
    if (h <= 0.6521197f) k = k * (1.0214351f - (h * k * k - 0.959066f) * 0.5325156f);
    for (int i = 0; i < 4; ++i) po.rotation[i] = k * q[i];
  }
}

void EvaluateNode(PoseNode* n, MatricesNode* m, float x);

void EvaluateBodyClip(PoseNode* n, MatricesNode* m) {
  const auto& cs = n->clipSample;
  float* f = g_graph->PoseFloats();
  if (g_graph->SampleBodySlot(cs.slot, cs.clip, cs.time / 2, n->mirror)) {
    CopyRotation(m, 0, f + 0);
    CopyTranslation(m, 0, f + 4);
    // The body's floats are the root rotation at 0, the root translation at 4 and one quaternion a
    // bone from 8 on. Bone 25 ends at 107, just before the face floats.
    for (int b = 1; b <= 25; ++b) CopyRotation(m, b, f + 8 + 4 * (b - 1));
  } else {
    m->ResetBones(0, 25);
  }
  float r = AnimGraph::ClipTurnAt(cs.root, n->mirror, cs.time);
  // Half of the angle to turn by. A root clip turn of 0.25 with a facing of 0.1 gives 0.05, which
  // is a rotation of 0.1 turns.
  float h = (ANIM_wrapTurns(r - 0.25f) + cs.facing) * 0.5f;
  float s, c;
  MATH_sinCosTurns(h, &s, &c);
  float* t = m->bones[0].translation;
  // Both are read first, since t[0] is overwritten before t[2] is computed. 2sc and 1 - 2s² are
  // the sine and cosine of the full angle.
  float x = t[0], z = t[2];
  t[0] = 2 * s * c * z + (1 - 2 * s * s) * x;
  t[2] = (1 - 2 * s * s) * z - 2 * s * c * x;
  float* q = m->bones[0].rotation;
  float len2 = q[0] * q[0] + q[1] * q[1] + q[2] * q[2] + q[3] * q[3];
  // Folds the normalising of a short root quaternion into the factor it is multiplied by: a
  // squared length of 0.81 scales by 1.11. It must come after the translation is turned, which
  // needs the unscaled s and c. A zero quaternion is left alone.
  if (len2 < 0.98f && len2 > 0) {
    float k = 1.0f / MATH_sqrt(len2);
    s *= k;
    c *= k;
  }
  QuatPreMultiply(s, c, 1, q);
}

// When sampling fails the bones keep what the buffer held, unlike the body, which is reset.
void EvaluateLayerClip(PoseNode* n, MatricesNode* m) {
  const auto& cs = n->clipSample;
  float* f = g_graph->PoseFloats();
  std::uint8_t bit = n->layerBit;
  if (bit == 2) {
    if (!g_graph->SampleLayer(1, cs.clip, cs.time / 2, n->mirror)) return;
    // Bones 26 to 39 have both rotation and translation, while bone 40 takes a rotation alone,
    // stored between the two blocks.
    for (int b = 26; b <= 39; ++b) {
      CopyRotation(m, b, f + 108 + 4 * (b - 26));
      CopyTranslation(m, b, f + 168 + 4 * (b - 26));
    }
    CopyRotation(m, 40, f + 164);
  } else if ((bit == 8 && !n->mirror) || (bit == 4 && n->mirror)) {
    // The mirror flag passed on follows from the target hand, not from the node: false for bones
    // 41 to 45 and true for 46 to 50.
    if (!g_graph->SampleLayer(3, cs.clip, cs.time / 2, false)) return;
    for (int b = 41; b <= 45; ++b) CopyRotation(m, b, f + 228 + 4 * (b - 41));
  } else if ((bit == 4 && !n->mirror) || (bit == 8 && n->mirror)) {
    if (!g_graph->SampleLayer(2, cs.clip, cs.time / 2, true)) return;
    for (int b = 46; b <= 50; ++b) CopyRotation(m, b, f + 248 + 4 * (b - 46));
  }
}

// Evaluates a subtree into m, where x is the smallest blend weight worth computing. Nodes write
// just their own layer's bones, so the layers can be evaluated one after another into one buffer.
void EvaluateNode(PoseNode* n, MatricesNode* m, float x) {
  if (!n) return;
  switch (n->kind) {
    case PoseNode::kBodyClip:
      EvaluateBodyClip(n, m);
      break;
    case PoseNode::kLayerClip:
      EvaluateLayerClip(n, m);
      break;
    case PoseNode::kTurn: {
      // The child has to be evaluated first, as the turn is applied to the root rotation and
      // translation it leaves behind.
      EvaluateNode(n->turn.child, m, x);
      float s, c;
      MATH_sinCosTurns(n->turn.angle / 2, &s, &c);
      QuatPreMultiply(s, c, 1, m->bones[0].rotation);
      float* t = m->bones[0].translation;
      float tx = t[0], tz = t[2];
      t[0] = (1 - 2 * s * s) * tx + 2 * s * c * tz;
      t[2] = (1 - 2 * s * s) * tz - 2 * s * c * tx;
      break;
    }
    case PoseNode::kLayerReset: {
      const LayerRange& r = kLayerRanges[n->layerIndex & 3];
      m->ResetBones(r.first, r.last);
      break;
    }
    case PoseNode::kBlend: {
      float w = n->blend.weight;
      // When one side weighs less than the threshold just the heavier side is evaluated, which
      // saves two buffers and a whole subtree.
      if (w < x || 1 - w < x) {
        EvaluateNode(w >= 0.5f ? n->blend.right : n->blend.left, m, x);
      } else if (w > 0 && w < 1) {
        MatricesNode* a = MatricesNode::Acquire();
        MatricesNode* b = a ? MatricesNode::Acquire() : nullptr;
        if (!b) {
          // No pose buffers left: the dominant child alone.
          MatricesNode::Release(a);
          EvaluateNode(w >= 0.5f ? n->blend.right : n->blend.left, m, x);
          break;
        }
        // Pool buffers hold old data, so both start as copies of m. Bones that a child does not
        // write then come out of the blend as they went in.
        std::memcpy(a, m, sizeof *m);
        std::memcpy(b, m, sizeof *m);
        // Rescales the threshold to the child's share, so it keeps measuring weight in the final
        // pose. With x = 0.1 and w = 0.25 the right child gets 0.4: a nested weight of 0.3 there
        // counts for just 0.075 overall and is skipped.
        EvaluateNode(n->blend.left, a, x / (1 - w));
        EvaluateNode(n->blend.right, b, x / w);
        BlendBuffers(a, b, w, n->blend.first, n->blend.last, m);
        MatricesNode::Release(b);
        MatricesNode::Release(a);
      } else {
        // Reached with a weight of 0 or less, or 1 or more, when the threshold did not catch it;
        // the divisions above would not work for 0 and 1.
        EvaluateNode(w > 0 ? n->blend.right : n->blend.left, m, x);
      }
      break;
    }
    default:
      break;
  }
}

}  // namespace

// Evaluates the layers in order into the caller's buffer without resetting it first, so a layer
// without a root keeps its old bones. Without allLayers it stops after the first root present and
// puts bones 26 to 50 in the bind pose.
std::uint32_t PoseTree::EvaluateInto(PoseTree* tree, MatricesNode* node, bool allLayers, float threshold) {
  // The floating-point unit's single-precision switch has no counterpart on
  // SSE, where float arithmetic is single precision already.
  if (!tree || !node || !g_graph) return tree ? tree->layerMask : 0;
  for (int i = 0; i < 4; ++i) {
    if (!tree->roots[i]) continue;
    EvaluateNode(tree->roots[i], node, threshold);
    if (!allLayers) {
      node->ResetBones(26, 50);
      break;
    }
  }
  return tree->layerMask;
}

// --- clip-node caches ---------------------------------------------------------

ClipNodeCache* ClipNodeCache::CreateSet(AnimGraph* graph) {
  auto* set = new ClipNodeCache[4];
  // The array order is what ForLayer maps the bits to, and Age relies on the body being first.
  const std::uint32_t bits[4] = {1, 2, 4, 8};
  for (int i = 0; i < 4; ++i) {
    set[i].graph = graph;
    set[i].layerBit = bits[i];
  }
  return set;
}

void ClipNodeCache::DestroySet(ClipNodeCache* set) {
  if (!set) return;
  // The entries hold counted references, and body entries evaluator slots as well, so they are
  // given back before the memory goes.
  Flush(set);
  delete[] set;
}

// Expects a single bit; a combination such as 3 gives null, which Get turns into a null node.
ClipNodeCache* ClipNodeCache::ForLayer(ClipNodeCache* set, std::uint32_t layerBit) {
  if (!set) return nullptr;
  switch (layerBit) {
    case 1: return &set[0];
    case 2: return &set[1];
    case 4: return &set[2];
    case 8: return &set[3];
    default: return nullptr;
  }
}

// Finds or makes the node for a clip. Reusing one keeps its evaluator and that evaluator's key
// cache. The cache keeps its own reference; a tree adds another in AddClipSample.
PoseNode* ClipNodeCache::Get(ClipNodeCache* cache, const ClipKey& key, std::uint32_t parameter) {
  if (!cache) return nullptr;
  // An age of 0 means handed out since the last Age call, and a tree may still depend on its time.
  // The same clip asked for again then gets a second node. The match is on the clip pointer alone.
  for (Entry& e : cache->entries)
    if (e.node && e.key.clip == key.clip && e.age != 0) {
      e.age = 0;
      return e.node;
    }
  Entry* chosen = nullptr;
  for (Entry& e : cache->entries)
    if (!e.node) {
      chosen = &e;
      break;
    }
  if (!chosen) {
    // With no empty entry the one unused for longest is replaced. If all have age 0 this is the
    // first one, whose node lives on as long as a tree holds it.
    chosen = &cache->entries[0];
    for (Entry& e : cache->entries)
      if (e.age > chosen->age) chosen = &e;
  }
  // Released before the new node is made, so a body slot it gives up can be taken again at once.
  PoseNode::Release(chosen->node);
  chosen->node = PoseNode::CreateClipNode(cache->layerBit, key, parameter);
  chosen->key = chosen->node ? key : ClipKey{};
  chosen->age = 0;
  return chosen->node;
}

// To be called once per round of evaluation: it is what makes nodes available to Get again. Face
// and hand nodes are dropped on the 21st call without use. Body nodes stay until they are replaced
// or flushed.
void ClipNodeCache::Age(ClipNodeCache* set) {
  if (!set) return;
  for (int i = 0; i < 4; ++i)
    for (Entry& e : set[i].entries) {
      if (!e.node) continue;
      ++e.age;
      if (i > 0 && e.age > 20) {
        PoseNode::Release(e.node);
        e = Entry{};
      }
    }
}

// Gives up the cache's references; nodes still used by a tree live until that tree lets go.
// Emptying each entry keeps a second Flush from releasing them again.
void ClipNodeCache::Flush(ClipNodeCache* set) {
  if (!set) return;
  for (int i = 0; i < 4; ++i)
    for (Entry& e : set[i].entries) {
      PoseNode::Release(e.node);
      e = Entry{};
    }
}
