#pragma once
// The animation graph: pose trees (per body layer a small expression of clip
// samples, blends, turns and layer resets, built from pooled nodes), the
// per-actor clip-node caches, matrices nodes (51-bone pose buffers) and the
// one process-wide graph that evaluates pose trees into them, turns them
// into bone matrices, answers bone queries and applies look and lean.
//
// Entry points for the players, the renderer and the replays:
//   AnimGraph::Create / Destroy / Instance, AnimGraph::FindClip and AddClip,
//   PoseTree::Acquire ... EvaluateInto, ClipNodeCache::CreateSet / Get / Age,
//   MatricesNode::Acquire / Release / ToBoneMatrices / ToSkinMatrices /
//   QueryBone / ApplyLook / ApplyLean.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/util/engmath.h"

class EboManager;
namespace GwglAnim {
struct DofMap;
struct Image;
}  // namespace GwglAnim

inline constexpr int kPoseBones = 51;
inline constexpr int kBodyBones = 26;

// A named clip of the loaded animation data: its animation record (what the
// layer evaluators sample) with the bytes that may be read from it. A root
// clip's record is a root-motion track.
struct AnimClip {
  std::string name;
  const std::uint8_t* record = nullptr;
  std::uint32_t size = 0;
  // The image the record lies in; its links are followed only inside it.
  const std::uint8_t* imageBase = nullptr;
  std::uint32_t imageSize = 0;
};

// What a clip node is made from: the clip and, for the body, its root clip.
struct ClipKey {
  const AnimClip* clip = nullptr;
  const AnimClip* root = nullptr;
};

float ANIM_wrapTurns(float angle);

// One bone of a matrices node: scale, rotation (x, y, z, w), translation.
struct PoseBone {
  float scale[4];
  float rotation[4];
  float translation[4];
};

class MatricesNode {
 public:
  PoseBone bones[kPoseBones];

  static MatricesNode* Acquire();
  static void Release(MatricesNode* node);
  // Scale 1 and the bind values for bones first..last.
  void ResetBones(int first, int last);
  void Reset() { ResetBones(0, kPoseBones - 1); }

  // The 26 body matrices in world space (row-major, row vectors), placed at
  // the root position.
  static void ToBoneMatrices(const MatricesNode* node, const COORD3& root, float out[kBodyBones][16]);
  // Local matrices of bones 0..n-1 from the node and n..m-1 from the bind
  // pose, concatenated and multiplied by the inverse binds.
  static void ToSkinMatrices(const MatricesNode* node, float (*out)[16], int n, int m);
  static void QueryBone(const MatricesNode* node, int bone, const COORD3& root, const float pointIn[3],
                        float pointOut[3], float* matrixOut);
  static void ApplyLook(MatricesNode* node, float yaw, float pitch, bool spread);
  static void ApplyLean(MatricesNode* node, float turnLean, float lean);
};
static_assert(sizeof(MatricesNode) == kPoseBones * 48);

struct PoseNode;

class PoseTree {
 public:
  std::uint32_t layerMask = 0;
  PoseNode* roots[4] = {nullptr, nullptr, nullptr, nullptr};

  static PoseTree* Acquire(std::uint32_t layerMask);
  static std::uint32_t GetLayerMask(const PoseTree* tree) { return tree ? tree->layerMask : 0; }
  static void AddClipSample(PoseTree* tree, std::uint32_t flags, PoseNode* node, float facing, bool mirror, float time);
  static void RotateRoot(PoseTree* tree, float angle);
  static void SetEmptyLayer(PoseTree* tree, int layer);
  static void BlendWith(PoseTree* tree, PoseTree* other, float weight);
  static void Clear(PoseTree* tree);
  static void Release(PoseTree* tree);
  // Evaluates the tree into the node; answers the tree's mask.
  static std::uint32_t EvaluateInto(PoseTree* tree, MatricesNode* node, bool allLayers, float threshold);
};

struct PoseNode {
  enum Kind : std::uint8_t { kFree = 1, kBodyClip = 2, kLayerClip = 3, kBlend = 4, kTurn = 5, kLayerReset = 6 };
  std::uint8_t kind = kFree;
  bool mirror = false;
  std::uint8_t layerBit = 0;  // layer clips
  std::uint8_t layerIndex = 0;  // layer resets
  std::int32_t refCount = 0;
  union {
    struct {
      const AnimClip* clip;
      const AnimClip* root;
      float facing;
      float time;
      std::uint32_t parameter;
      // A body sample's clip-sample slot (its own evaluator), -1 for none.
      std::int16_t slot;
    } clipSample;
    struct {
      float weight;
      PoseNode* left;
      PoseNode* right;
      std::uint8_t first, last;
    } blend;
    struct {
      float angle;
      PoseNode* child;
    } turn;
  };

  static PoseNode* CreateClipNode(std::uint32_t layerBit, const ClipKey& key, std::uint32_t parameter);
  // Releases one hold; returns the node to the pool when it answers free.
  static void Release(PoseNode* node);
};

struct ClipNodeCache {
  struct Entry {
    ClipKey key;
    std::uint32_t age = 0;
    PoseNode* node = nullptr;
  };
  Entry entries[5];
  class AnimGraph* graph = nullptr;
  std::uint32_t layerBit = 0;

  // The four caches of an actor (bits 1, 2, 4, 8), from the heap once per actor.
  static ClipNodeCache* CreateSet(AnimGraph* graph);
  static void DestroySet(ClipNodeCache* set);
  static ClipNodeCache* ForLayer(ClipNodeCache* set, std::uint32_t layerBit);
  static PoseNode* Get(ClipNodeCache* cache, const ClipKey& key, std::uint32_t parameter);
  static void Age(ClipNodeCache* set);
  static void Flush(ClipNodeCache* set);
};

// Samples a layer's clip into the graph's pose buffer; the graph's evaluator
// data supplies it (AnimGraph::SetLayerSampler), tests may set their own.
// It writes the pose floats of the layer that the copy table reads (the
// body into floats 0..107, the face 108..227, the hands 228..267).
using LayerSampler = bool (*)(void* context, int layer, const AnimClip* clip, float time, bool mirror, float* poseFloats);

struct AnimGraphConfig {
  bool matricesNodes = true;
  std::uint32_t matricesNodeCount = 25;
  std::uint32_t poseTreeCount = 107;
  std::uint32_t poseNodeCount = 664;
};

class AnimGraph {
 public:
  static constexpr int kPoseFloats = 268;

  // Once per process; a second call does nothing and answers the first graph.
  static AnimGraph* Create(const AnimGraphConfig& config);
  static void Destroy();
  static AnimGraph* Instance();

  // Clips of the loaded data by name. The record stays the caller's; a
  // record with links names the image it lies in.
  const AnimClip* AddClip(std::string_view name, const std::uint8_t* record, std::uint32_t size,
                          const std::uint8_t* imageBase = nullptr, std::uint32_t imageSize = 0);
  void RemoveClips();
  // Registers an animation data image (engine/sim/players/anim/animdata.h)
  // with the manager and adds every clip it exports. The image stays the
  // caller's until UnloadData. Answers the manager's code.
  std::int32_t LoadData(EboManager& manager, std::uint8_t* image, std::uint32_t size);
  void UnloadData(EboManager& manager);
  // Whether a loaded data image begins at image.
  bool HoldsImage(const std::uint8_t* image) const;
  // The clip (falling back to "AAAAAA", or "AAAAAA.root" for a name with
  // ".root") and, when asked, its root clip name + ".root".
  static ClipKey FindClip(std::string_view name, bool withRoot);
  static ClipKey DefaultClip(std::uint32_t layerBit);
  // Clips of a named set: "set.name" (and "set.name.root"), with no fallback.
  static ClipKey FindClipInSet(std::string_view set, std::string_view name, bool withRoot);
  // Animation sets take the first free of four slots: the slot, or -1 when
  // all four are taken. Removing a set clears the layer evaluators' clips.
  int RegisterSet(std::string_view set);
  void UnregisterSet(std::string_view set);
  static constexpr int kSetSlots = 4;
  static float ClipTurnAt(const AnimClip* clip, bool mirror, float t);
  static void ClipRootAt(const AnimClip* clip, bool mirror, float t, float* a, float* b, float* c);

  // The graph samples clips with its own layer evaluators unless a sampler is set.
  void SetLayerSampler(LayerSampler sampler, void* context);
  // The layout of the graph's pose (mirror table and masks); none: no mirroring.
  void SetPoseMap(const GwglAnim::DofMap* map);
  // The skeleton's parents (51 entries, -1 for the root) and bind values
  // (rotation, translation per bone) used by resets and the matrices.
  void SetSkeleton(const std::int16_t* parents, const float (*bind)[8], const float (*inverseBind)[16]);
  const std::int16_t* Parents() const { return parents_; }
  const float* Bind(int bone) const { return bind_[bone]; }
  const float* InverseBind(int bone) const { return inverseBind_[bone]; }

  // The body evaluators: one per clip-sample slot, each with its own key
  // caches; a body clip node holds one while it lives.
  static constexpr int kBodyEvaluators = 175;

  // Evaluator data: an image that exports "AnimNodeCg" provides the
  // evaluators (the face and hand evaluators "secondaryevalf",
  // "secondaryevalhl", "secondaryevalhr", the pose-to-matrices evaluator
  // "ToMatricesNode" and the body evaluators "Eval0\n" .. "Eval174\n"),
  // instantiated from its templates when the image is loaded and bound to
  // the graph's values by the slots' types and names. An object the data
  // lacks is left out (a body slot without its evaluator is never handed
  // out). Without it the graph's own evaluators sample.
  bool EvaluatorsFromData() const;
  std::uint32_t MissingEvaluatorObjects() const;
  int BodyEvaluatorsAvailable() const;
  // The engine set-up's first rig: the three handles of the evaluator data.
  void RegisterEvaluatorData(const std::int32_t handles[3]);
  std::int32_t EvaluatorData(int i) const;
  // How many samples the evaluators built from the data have taken.
  std::uint64_t DataEvaluatorRuns() const;
  // The graph's pose turned into global matrices by "ToMatricesNode" (51
  // matrices), or null without it.
  const float (*PoseMatrices())[16];

  // Pool use, for tests and the performance report.
  std::uint32_t ClipSlotsInUse() const;
  std::uint32_t TreesInUse() const;
  std::uint32_t NodesInUse() const;
  std::uint32_t MatricesInUse() const;

  // The pose floats the layer samplers write (the graph's "Pose").
  float* PoseFloats() { return poseFloats_; }
  bool SampleLayer(int layer, const AnimClip* clip, float time, bool mirror);
  // Clip-sample slots: taking one sets its clip input, returning clears it.
  std::int16_t TakeClipSlot(const AnimClip* clip);
  void ReturnClipSlot(std::int16_t slot);
  // Samples the body clip with the slot's own evaluator.
  bool SampleBodySlot(std::int16_t slot, const AnimClip* clip, float time, bool mirror);

  MatricesNode* DefaultMatrices() { return defaultMatrices_; }
  // The node pool (null when exhausted).
  PoseNode* TakePoseNode();
  void ReturnPoseNode(PoseNode* node);

 private:
  AnimGraph() = default;
  friend class PoseTree;
  friend struct PoseNode;
  friend class MatricesNode;
  AnimGraphConfig config_;
  std::vector<PoseTree> trees_;
  std::vector<PoseTree*> freeTrees_;
  std::vector<PoseNode> nodes_;
  std::vector<PoseNode*> freeNodes_;
  MatricesNode* matrices_ = nullptr;  // aligned block of the pool's nodes
  std::vector<MatricesNode*> freeMatrices_;
  MatricesNode* defaultMatrices_ = nullptr;
  std::map<std::string, AnimClip, std::less<>> clips_;
  std::string sets_[kSetSlots];
  LayerSampler sampler_ = nullptr;
  void* samplerContext_ = nullptr;
  struct Layers;
  Layers* layers_ = nullptr;
  std::int32_t BuildDataEvaluators(const GwglAnim::Image& image);
  void DropDataEvaluators();
  static bool SampleWithLayers(void* context, int layer, const AnimClip* clip, float time, bool mirror,
                               float* floats);
  std::vector<std::pair<std::uint8_t*, std::uint32_t>> images_;
  std::int16_t parents_[kPoseBones];
  float bind_[kPoseBones][8];
  float inverseBind_[kPoseBones][16];
  // The skeleton above came from a loaded image and goes with it.
  bool skeletonFromData_ = false;
  void SetDefaultSkeleton();
  alignas(16) float poseFloats_[kPoseFloats];
};
