#pragma once
// The turn instance (a turn on the spot whose facing is bent to end exactly
// at a wanted facing), the move-group instance that its owner advances
// (dribble and targeting channels), and copies of running instances.
#include <cstdint>

#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"

struct LocoActorState;
namespace MOVERT {
class Actor;
class SequenceChannel;

class TurnInstance : public CannedSequenceInstance {
 public:
  TurnInstance(const TurnTableEntry& entry, float targetFacing, float rate, float startTime, bool mirror);
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  const TurnTableEntry& Entry() const { return entry_; }
  float TargetFacing() const { return targetFacing_; }
  float Correction() const { return correction_; }

 private:
  TurnTableEntry entry_;
  float targetFacing_;
  float correction_ = 0;
};

// Keeps the type hash of "MoveGroupInstance": the steering treats it as a
// move group. Advance only counts time; speed, facing, travel direction and
// phase are set by the owner every tick.
class MoveGroupNOUPInstance : public MoveGroupInstance {
 public:
  MoveGroupNOUPInstance(const MoveGroup* group, float directionOffset, float speed, float phase)
      : MoveGroupInstance(group, directionOffset, speed, phase) {}
  void Advance(float dt) override { time_ += dt; }
  float GetTime() override { return time_; }

 private:
  float time_ = 0;
};

}  // namespace MOVERT

// The tolerances and threshold every caller passes.
inline constexpr float kTurnStartDirError = 0.0625f, kTurnEndDirError = 0.0625f, kTurnTurnError = 0.0625f,
                       kTurnSpeedError = 2.0f, kTurnExitSpeedError = 4.0f, kTurnThreshold = 0.11111111f;

// A new held turn instance, or null (nothing to turn, nothing fits, or the
// pool is full).
MOVERT::SeqInstPtr TURN_chooseSequence(MOVERT::Actor* actor, const LocoActorState* state, float targetFacing,
                                       float targetDirection, float exitSpeed, float maxStartDirError,
                                       float maxEndDirError, float maxTurnError, float maxSpeedError,
                                       float maxExitSpeedError, float threshold);
// A started copy of a running instance of the same class (null for a class
// that cannot be copied or a full pool).
MOVERT::SeqInstPtr SEQ_cloneInstance(MOVERT::SequenceInstance* instance, const COORD3& startRoot);
// The channel's current (top) instance with a reference, or null.
MOVERT::SeqInstPtr SEQ_getChannelCurrent(MOVERT::SequenceChannel* channel);
float SEQ_getBlendTime(MOVERT::SequenceInstance* instance);
int SEQ_getBlendMode(MOVERT::SequenceInstance* instance);
float LOCO_getPlannedTurnRate(float speed);
inline bool SEQ_isBelowBy(float a, float b, float margin) { return a < b - margin; }
