#pragma once
// The instances that play the bank's parameterised kinds: a blended contact
// (the two contact animations around the wanted contact time, played as
// one) and a composite (its members blended at a parameter). Both move the
// root by the sequence's root motion between the last and the current time
// and turn the facing by its accumulated root yaw.
#include <cstdint>

#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/instance.h"

namespace MOVERT {

class CompositeBaseInstance : public SequenceInstance {
 public:
  CompositeBaseInstance(float rate, float startTime, bool mirror) : rate_(rate), startTime_(startTime), mirror_(mirror) {}
  float GetRate() override { return rate_; }
  float GetSpeed() override { return speed_; }
  float GetMoveDirection() override { return moveDirection_; }
  float GetTime() override { return time_; }
  void SetFacing(float f) override;
  void SetRate(float rate) override { rate_ = rate; }
  bool Mirror() const { return mirror_; }

 protected:
  // One step of root motion and yaw, from the kind's root motion and turn
  // between two times; `wrapYaw` wraps the accumulated yaw.
  template <typename MotionFn, typename TurnFn>
  void Step(float dt, MotionFn motion, TurnFn turn, bool wrapYaw);
  float rate_, startTime_;
  bool mirror_;
  float time_ = 0;
  float startFacing_ = 0, accumulatedYaw_ = 0, startYaw_ = 0;
  float speed_ = 0, moveDirection_ = 0;
};

class BlendedContactInstance final : public CompositeBaseInstance {
 public:
  BlendedContactInstance(const BlendedContact* sequence, float parameter, bool mirror);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  const Sequence* GetSequence() override { return sequence_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override { return float(duration_) - time_; }
  int GetSequenceKind() override { return kKindBlendedContact; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  float Parameter() const { return parameter_; }
  // The blend parameter may follow a steering value while it plays.
  void SetParameter(float p) { parameter_ = p; }
  const CannedSequence* Chosen() const { return chosen_; }
  std::int32_t Duration() const { return duration_; }

 private:
  const BlendedContact* sequence_;
  float parameter_;
  const CannedSequence* chosen_ = nullptr;
  std::int32_t duration_ = 0;
};

class CompositeSequenceInstance final : public CompositeBaseInstance {
 public:
  CompositeSequenceInstance(const CompositeSequence* sequence, float parameter, float rate, float startTime,
                            bool mirror);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  const Sequence* GetSequence() override { return sequence_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override;
  // A composite plays as a canned sequence to the readers of the kind.
  int GetSequenceKind() override { return kKindCanned; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  float Parameter() const { return parameter_; }
  // The blend parameter may follow a steering value while it plays.
  void SetParameter(float p) { parameter_ = p; }
  float StartTime() const { return startTime_; }
  // The length: the nearest member's at the parameter.
  float Length() const;

 private:
  const CompositeSequence* sequence_;
  float parameter_;
};

}  // namespace MOVERT
