#pragma once
// The jostle animation instance: a player pushing an opponent shoulder to
// shoulder plays a jostle move group through a channel of its own, with the
// facing, move direction and speed its creator fixed, its cycle run faster
// the faster the jostle. It lives in a slot of the instance pool like every
// instance and never ends by itself: its creator replaces or releases it.
#include <cstdint>

#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/anim/movegroup.h"

namespace MOVERT {

class JostleInstance final : public SequenceInstance {
 public:
  // Without a free pool slot for the channel the instance has none and
  // refuses to start.
  JostleInstance(const MoveGroup* moveGroup, void* channelSequence, Actor* actor, float facing, float moveDirection,
                 float speed, float reportedSpeed);
  ~JostleInstance() override;
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override { return {}; }
  float GetRate() override { return 1.0f; }
  const Sequence* GetSequence() override { return moveGroup_; }
  float GetSpeed() override { return reportedSpeed_; }
  float GetMoveDirection() override { return moveDirection_; }
  float GetPhase() override;
  float GetFacing() override { return facing_; }
  float GetTime() override { return 0; }
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override { return kNeverEnds; }
  int GetSequenceKind() override { return kKindMoveGroup; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void SetFacing(float f) override { facing_ = f; }
  void SetRate(float) override {}
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;
  void SetMoveDirection(float direction);
  void SetReportedSpeed(float speed) { reportedSpeed_ = speed; }
  // The speed its move group runs at from the next tick on.
  void SetSpeed(float speed) { speed_ = speed; }

  bool HasChannel() const { return bool(channel_); }
  bool HasMoveGroupInstance() const { return bool(moveInstance_); }
  float CurrentSpeed() const { return speed_; }

 private:
  const MoveGroup* moveGroup_;
  SeqInstPtr moveInstance_;
  SeqInstPtrImpl<SequenceChannel> channel_;
  float initialFacing_, initialSpeed_, initialMoveDirection_;
  void* channelSequence_;
  float currentFacing_ = 0, moveDirection_ = 0, speed_ = 0;
  float reportedSpeed_;
};

}  // namespace MOVERT

// The cycle's extra advance per tick above this speed, per unit of speed.
inline constexpr float kJostlePhaseSpeed = 1.3f;
inline constexpr float kJostlePhaseRate = 0.015f;

// The jostle move group for d = wrap(facing - heading to the opponent):
// the back group beyond 3/8 turn, the right one beyond 1/8, the left one
// below -1/8, else the forward one (exactly 1/8 is forward, exactly 3/8 a
// side).
const char* JOSTLE_moveGroupName(float d);
// A jostle instance over the bank's move group of that name: empty when
// the bank lacks the name, the pool is full or no channel could be made.
MOVERT::SeqInstPtr JOSTLE_create(const MOVERT::AnimBank* bank, const char* moveGroupName, void* channelSequence,
                                 MOVERT::Actor* actor, float facing, float moveDirection, float speed,
                                 float reportedSpeed);
