#pragma once
// Canned sequences: consecutive keys, each playing a stretch of one clip at
// its own speed and facing and blending into the next over its tail, with
// face and hand overlay spans and root-offset ramps. Root motion is computed
// from the clips' root tracks, so an instance moves the actor's root without
// building a pose.
#include <cstdint>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/graph.h"

namespace MOVERT {

struct CannedKey {
  ClipKey clip;
  std::int16_t origin = 0, first = 0, end = 0, low = 0;
  std::uint16_t limitAndTailHigh = 0;
  std::uint8_t tailLow = 0, flags = 0;
  std::int16_t turnOffset = 0, speed = 0;
  std::int16_t referenceTurn = 0, startTurn = 0;  // computed at load, 1/16384 turns

  int Limit() const { return limitAndTailHigh & 0xFFF; }
  int Tail() const { return ((limitAndTailHigh >> 12) << 8) | tailLow; }
  int Start() const { return origin + first; }
  int Curve() const { return flags & 15; }
  bool Mirrored() const { return (flags & 0x10) != 0; }
  float Rate() const { return speed / 256.0f; }
};

struct OverlaySpan {
  ClipKey clip;
  std::int16_t origin = 0, start = 0, end = 0;
  std::uint8_t layerMask = 0;
  float rate = 0;
};

struct CannedExtra {
  std::uint16_t type = 0;
  std::uint16_t a = 0, b = 0, curve = 0;  // type 0: ramp start, ramp end, curve
  float x = 0, z = 0;                     // type 0: offset; type 1: x holds the raw 32-bit value
};

struct Motion {
  float distance = 0, angle = 0;
};

class CannedSequence : public Sequence {
 public:
  int GetKind() const override { return kKindCanned; }
  virtual void WriteState(StateWriter& out, bool mirror, float time, float facing) const;  // 3

  static Sequence* Build(SequenceBuild& b);

  int KeyIndexAt(float t) const;
  float RootTurnAt(float t, bool m) const;
  float TurnBetween(float t0, float t1, bool m) const;
  COORD3 RootOffsetAt(float t, bool m) const;
  Motion RootMotionBetween(float t0, float t1, float tref, bool m) const;
  float GetSpeedAt(float t) const;
  float GetEndTime() const;
  float GetDuration() const;
  int LastTail() const { return keyCount ? keys[keyCount - 1].Tail() : 0; }
  void EvaluateAt(float facing, bool m, float t, PoseTree* pose, ClipNodeCache* caches, int flags) const;

  std::uint8_t keyCount = 0, spanCount = 0, extraCount = 0;
  CannedKey* keys = nullptr;
  OverlaySpan* spans = nullptr;
  CannedExtra** extras = nullptr;

 private:
  void KeyClipRange(int k, float t, bool containsT, float* from, float* to) const;
  float ClipTurn(int k, bool mirror, float c) const;
  void ClipRoot(int k, bool mirror, float c, float* x, float* z) const;
  void RampSum(float t, float* x, float* z) const;
  void EvaluateKey(int k, float clipTime, float facing, bool m, PoseTree* pose, ClipNodeCache* caches) const;
  void EvaluateOverlays(float t, bool m, PoseTree* pose, ClipNodeCache* caches) const;
};

class CannedSequenceInstance : public SequenceInstance {
 public:
  CannedSequenceInstance(const CannedSequence* sequence, float rate, float startTime, bool mirror);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  float GetBlendOutTime() override;
  float GetFollowOnFacing() override;
  int GetFollowOnCurve() override;
  float GetRate() override { return rate_; }
  const Sequence* GetSequence() override { return sequence_; }
  float GetSpeed() override { return speed_; }
  float GetMoveDirection() override { return moveDirection_; }
  float GetTime() override { return time_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override;
  int GetSequenceKind() override { return kKindCanned; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetFacing(float f) override;
  void SetRate(float rate) override { rate_ = rate; }
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  const CannedSequence* Canned() const { return sequence_; }
  bool Mirror() const { return mirror_; }
  float StartTime() const { return startTime_; }
  // The facing the pose is built at: wrap(base facing - start turn).
  float PoseFacing() const;

 private:
  const CannedSequence* sequence_;
  float rate_;
  bool mirror_;
  float startTime_;
  float time_ = 0;
  float startTurn_ = 0;
  float baseFacing_ = 0;
  float accumulatedTurn_ = 0;
  float speed_ = 0;
  float moveDirection_ = 0;
};

}  // namespace MOVERT
