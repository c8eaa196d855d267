#pragma once
// Locomotion groups: a phase-matched group blends the two cyclic members
// whose speeds bracket the wanted speed; a move group blends the two
// phase-matched groups whose directions (relative to the facing) bracket the
// wanted direction. A move-group instance keeps speed, travel direction,
// facing and phase and moves the root along the travel direction.
#include <cstdint>

#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"

namespace MOVERT {

class PhaseMatchedGroup : public Sequence {
 public:
  struct Member {
    const CannedSequence* sequence = nullptr;
    float speed = 0, phaseOffset = 0, cycleLength = 1, rateScale = 1;
  };
  int GetKind() const override { return kKindPhaseMatched; }
  static Sequence* Build(SequenceBuild& b);

  void SelectMembers(float speed) const;
  void EvaluateAt(PoseTree* pose, float phase, ClipNodeCache* caches, int flags) const;
  float GetCycleLength(float speed) const;
  float GetMinSpeed() const;
  float GetMaxSpeed() const;
  float GetDirection() const { return direction; }

  std::uint8_t memberCount = 0;
  Member* members = nullptr;
  float direction = 0;
  // The selection of the latest SelectMembers (mutable: selection is a
  // cache that queries update).
  mutable std::int32_t lower = 0, upper = 0;
  mutable float blend = 0, phaseRate = 0;
};

class MoveGroup : public Sequence {
 public:
  struct Member {
    const PhaseMatchedGroup* group = nullptr;
    float s[3] = {0, 5, 9};
    float p[3] = {0, 0, 0};
    float maxSpeed = -1;
    float direction = 0;
  };
  static constexpr int kPhaseTableSize = 128;
  int GetKind() const override { return kKindMoveGroup; }
  static Sequence* Build(SequenceBuild& b);

  void SelectMembers(float relativeDirection) const;
  void Evaluate(float rotation, PoseTree* pose, float speed, float phase, float relativeDirection,
                ClipNodeCache* caches, int flags) const;
  float GetMinSpeed(float relativeDirection) const;
  float GetMaxSpeed(float relativeDirection) const;
  float GetCycleLength(float relativeDirection, float speed) const;
  float GetCycleRate(float relativeDirection, float speed) const;

  std::uint32_t parameters[4] = {0, 0, 0, 0};
  std::uint8_t entryCount = 0;  // M: M - 1 members stored, the last entry a copy of the first
  Member* members = nullptr;
  mutable float selSpeed = 0, selPhase = 0;
  mutable std::int32_t lower = 0, upper = 0;
  mutable float blend = 0, lowerPhase = 0, upperPhase = 0;
  float phaseTable[kPhaseTableSize] = {};
  std::uint32_t phaseTableCount = 0;

 private:
  float MemberPhaseAt(int i) const;
  void BuildPhaseTable();
  friend class AnimBank;
};

class MoveGroupInstance : public SequenceInstance {
 public:
  MoveGroupInstance(const MoveGroup* group, float directionOffset, float speed, float phase);
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  const Sequence* GetSequence() override { return group_; }
  float GetSpeed() override { return speed_; }
  float GetMoveDirection() override { return travelDirection_; }
  float GetPhase() override { return phase_; }
  float GetTime() override { return elapsed_; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  int GetSequenceKind() override { return kKindMoveGroup; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetFacing(float f) override {
    facing_ = f;
    StoreFacing(f);
  }
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;
  // The move-group interface (slots 25-31).
  virtual void SetSpeed(float v);
  virtual void StoreFacing(float f) { facing_ = f; }
  virtual void SetMoveDirection(float d) { travelDirection_ = d; }
  virtual void SetPhase(float p) { phase_ = p; }
  virtual float GetMaxSpeed(float relativeDirection) { return group_->GetMaxSpeed(relativeDirection); }
  virtual float GetInterfaceFacing() { return facing_; }
  virtual const MoveGroup* Group() const { return group_; }

 private:
  void ClampSpeed();
  const MoveGroup* group_;
  float initialPhase_, initialSpeed_, directionOffset_;
  float phase_ = 0, speed_ = 0, travelDirection_ = 0, elapsed_ = 0;
};

// The instance's move-group interface, or null. The kind says move group
// for more than move-group instances (a receiver's targeting run, a
// marker's, a dribbler's and a jostle instance report it too, for the
// steering's reads of speed, direction and phase), so the kind is no licence
// to cast: only an instance of the move-group class (its type hash, which
// the no-update variant keeps) has the interface.
MoveGroupInstance* AsMoveGroupInstance(SequenceInstance* instance);

}  // namespace MOVERT
