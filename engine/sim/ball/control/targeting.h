#pragma once
// The targeting instance: what a receiver's actor plays while he runs onto
// the ball. It asks the ball interception where and when the player first
// gets there, keeps that schedule up to date (a new ball motion drops it),
// lets an opponent who gets there clearly earlier set the target, and steers
// a move group of its own so that the player arrives on time, brakes when
// he would overrun and turns to face the ball as he arrives.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/instance.h"

struct Player;

namespace MOVERT {
class MoveGroup;
class MoveGroupNOUPInstance;

class PlayerTargeting : public SequenceInstance {
 public:
  // The runner, his current speed, direction of travel relative to his
  // facing and gait phase, and the tick fixed for the meeting (0 none).
  PlayerTargeting(Player* player, float speed, float directionOffset, float phase, float fixedTick);
  ~PlayerTargeting() override;
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  const Sequence* GetSequence() override;
  float GetSpeed() override { return speed_; }
  float GetMoveDirection() override { return travelDirection_; }
  float GetPhase() override;
  float GetTime() override;
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override { return kNeverEnds; }
  int GetSequenceKind() override { return 6; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  void SetSpeedCap(float cap);
  void SetScheduleMode(std::int32_t mode);
  float GetTicksToTarget() const { return ticksToTarget_; }
  float GetPlayerTicks() const { return playerTicks_; }
  const COORD3& GetTarget() const { return target_; }
  float TargetTick() const { return targetTick_; }
  float RunSpeed() const { return runSpeed_; }
  bool TookOverTarget() const { return tookOverTarget_ != 0; }

  std::uint8_t aimFromGoal = 0;
  std::uint8_t fixedDirection = 0;
  float targetFacing = -50;

 private:
  void Recompute();
  // Whether the ball is still forecast at the target when the schedule says
  // (a point taken over from an opponent keeps his point but not his tick:
  // once the ball has gone through it unplayed, two runners handing it back
  // and forth at each recompute would hold it for ever).
  bool TargetMeetsBall() const;
  void Steer(float dt, std::int32_t mode, bool adjust, const Player* opponent);
  bool SpeedAdjustmentPasses(float D, bool onSchedule) const;
  float ReachTicks(float speed) const;

  std::uint8_t tookOverTarget_ = 0;
  Player* player_;
  float speed_;
  SeqInstPtrImpl<MoveGroupNOUPInstance> inner_;
  const MoveGroup* moveGroup_ = nullptr;
  float travelDirection_;
  std::int32_t tickCount_ = 0;
  float maxSpeed_ = 0, runSpeed_ = 0;
  float initialOffset_;
  float reachAllowance_ = 10, lastReachAllowance_ = 10;
  float ticksToTarget_ = 3.4028235e38f;
  float solverSlack_ = -1;
  float playerTicks_ = 0;
  float targetTick_ = 0, fixedTick_ = 0;
  COORD3 target_{0, 0, 0};
  std::uint8_t targetHeightFlag_ = 0;
  std::uint8_t reachedTopSpeed_ = 0;
  std::int32_t scheduleMode_ = 1, lastScheduleMode_ = 1;
  std::uint8_t nearOpponent_ = 0, nearTarget_ = 0;
  std::int32_t scheduleSerial_ = 0;
};

}  // namespace MOVERT

// The actor's current targeting instance, or null.
MOVERT::PlayerTargeting* TARGETING_of(const Player* p);
