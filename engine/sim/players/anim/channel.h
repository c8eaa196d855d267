#pragma once
// The sequence channel (an instance that cross-fades from the instance
// blending out to the one blending in along a blend curve) and the actor
// that plays instances on its channel, runs end-of-sequence handlers and
// keeps its pose tree, clip-node caches and bone matrices.
//
// The match tick moves each actor in two segments: PrepareStep (dt) and at
// once Update (first step, true), which runs the end-of-sequence handling;
// later in the same tick the player's own update calls Update (second step,
// false). Step (dt) does both at once.
#include <cstdint>

#include "engine/sim/players/anim/instance.h"

class MatricesNode;
class AnimGraph;

namespace MOVERT {

// The blend curves: weights falling from 1 toward 0 over x in [0, 1].
enum SeqCurveType : int { kCurveCosine = 0, kCurveLogistic = 1, kCurveSine = 2, kCurveLinear = 3 };
float BlendWeight(int type, float x);

class Actor;

class SequenceChannel : public SequenceInstance {
 public:
  struct Slot {
    SeqInstPtr instance;
    float rate = 0;
    float progress = 0;
    int curve = 0;
    int rootMode = 0;
  };

  SequenceChannel(void* graphContext, Actor* owner);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  float GetBlendOutTime() override { return 0; }
  float GetFollowOnFacing() override { return facing_; }
  int GetFollowOnCurve() override { return 0; }
  float GetRate() override { return 1.0f; }
  const Sequence* GetSequence() override;
  float GetSpeed() override;
  float GetMoveDirection() override;
  float GetPhase() override { return 0; }
  float GetTime() override;
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override { return GetRemainingBlendTime(); }
  int GetSequenceKind() override { return -1; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void SetFacing(float f) override;
  void SetRate(float) override {}
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;
  virtual float GetRemainingBlendTime();              // 25
  virtual void SetRemainingBlendTime(float t);        // 26

  void Play(const SeqInstPtr& instance, float facing, float blendTime, int curve, int rootMode);
  void ReplaceCurrent(const SeqInstPtr& instance, bool keepFacing);
  void CrossfadeBack(const SeqInstPtr& instance, float blendRate);
  SeqInstPtr GetDominantInstance() const;
  void SyncFacing();
  float GetBlendDuration() const;
  bool IsBlendAtStart() const { return Current().progress == 0; }

  // The look and lean of the player's head tracking, kept for the replays.
  void WriteReplayState(StateWriter& out);

  Slot& Current() { return slots_[current_]; }
  const Slot& Current() const { return slots_[current_]; }
  Slot& Previous() { return slots_[previous_]; }
  const Slot& Previous() const { return slots_[previous_]; }
  float PlayFacing() const { return playFacing_; }
  void* GraphContext() const { return graphContext_; }

  float lookYaw = 0, lookPitch = 0;
  std::uint8_t lookFlag = 1;
  float turnLean = 0, lean = 0;

 private:
  void* graphContext_;
  float playFacing_ = 0;
  Actor* owner_;
  Slot slots_[2];
  int current_ = 0;
  int previous_ = 1;
};

// What decides the next instance when the current one ends. The handler may
// change the facing, blend time and curve of the coming play, and name the
// handler that the coming instance gets.
using SequenceEndHandler = SeqInstPtrRet (*)(Actor* actor, const SeqInstPtr& current, float* facing,
                                              float* blendTime, int* curve, void** nextHandler, void* handlerData);

class Actor {
 public:
  Actor(void* graphContext, std::uint32_t layerMask);
  virtual ~Actor();                                                           // 0
  Actor(const Actor&) = delete;
  Actor& operator=(const Actor&) = delete;
  virtual void Update(float dt, bool atSegmentEnd);                           // 1
  virtual void PlaySequence(const SeqInstPtr& instance, float facing, float blendTime, SequenceEndHandler handler,
                            void* handlerData, std::uint32_t extraValue, int curve, int rootMode);  // 2
  virtual PoseTree* EvaluatePose(int flags);                                  // 3
  virtual MatricesNode* EvaluateMatrices(int flags);                          // 4
  virtual void EndPose();                                                     // 5
  virtual void QueryBones(int bone, const float pointIn[3], float pointOut[3], float* matrixOut);  // 6
  virtual void SetFacing(float facing);                                       // 7

  void SetEndHandler(SequenceEndHandler handler, void* handlerData);
  void SetHandlerData(void* handlerData) { handlerData_ = handlerData; }
  void SetPosition(const COORD3& p);
  float GetFacing() const;
  float GetPlayFacing() const;
  bool IsBlending() const;
  bool IsBlendUnderway() const;
  void PrepareStep(float dt);
  void Step(float dt);
  void ReplaceInstance(const SeqInstPtr& instance, SequenceEndHandler handler, void* handlerData,
                       std::uint32_t extraValue, bool keepFacing);
  void CrossfadeBack(const SeqInstPtr& instance, float blendRate, SequenceEndHandler handler, void* handlerData,
                     std::uint32_t extraValue);
  // The 26 body matrices, evaluated once per tick.
  const float (*GetBoneMatrices())[16];
  const float (*GetPreviousBoneMatrices() const)[16];
  static SeqInstPtrRet DefaultEndHandler(Actor* actor, const SeqInstPtr& current, float* facing, float* blendTime,
                                         int* curve, void** nextHandler, void* handlerData);

  SequenceChannel* Channel() const { return channel_.get(); }
  const SeqInstPtr& CurrentInstance() const { return current_; }
  const COORD3& RootPosition() const { return root_; }
  std::uint32_t ExtraValue() const { return extraValue_; }
  void* HandlerData() const { return handlerData_; }
  SequenceEndHandler EndHandler() const { return endHandler_; }
  std::int32_t Serial() const { return serial_; }
  bool InHandler() const { return inHandler_; }
  ClipNodeCache* Caches() const { return caches_; }
  PoseTree* Pose() const { return pose_; }
  // The step split of the latest PrepareStep.
  float FirstStep() const { return firstStep_; }
  float SecondStep() const { return secondStep_; }
  bool StepEnds() const { return stepEnds_; }

 protected:
  SeqInstPtrImpl<SequenceChannel> channel_;
  void* graphContext_;
  COORD3 root_{0, 0, 0};
  std::uint32_t layerMask_;
  PoseTree* pose_ = nullptr;
  MatricesNode* matrices_ = nullptr;
  ClipNodeCache* caches_ = nullptr;
  std::int32_t serial_;
  SeqInstPtr current_;
  SequenceEndHandler endHandler_ = nullptr;
  std::uint32_t extraValue_ = 0;
  void* handlerData_ = nullptr;
  bool inHandler_ = false;
  struct PendingPlay {
    bool requested = false;
    float facing = 0, blendTime = 0;
    SeqInstPtr instance;
    SequenceEndHandler handler = nullptr;
    void* handlerData = nullptr;
    std::uint32_t extraValue = 0;
    int curve = 0;
  } pending_;
  float firstStep_ = 0, secondStep_ = 0;
  bool stepEnds_ = false;
  alignas(16) float boneMatrices_[26][16];
  alignas(16) float previousBoneMatrices_[26][16];
  bool bonesValid_ = false;
  bool previousValid_ = false;
};

}  // namespace MOVERT
