#pragma once
// The trap instance: the animation instance that plays a first touch. It
// wraps the canned instance of the chosen trap, counts down to the ball
// contact, and at the contact tick plans the touch (where the ball goes and
// in how many ticks), launches the ball and gives the player the ball; after
// the contact it bends the rest of the animation toward the out direction.
#include <cstdint>

#include "engine/platform/util/engmath.h"
#include "engine/sim/players/anim/instance.h"

struct Player;

// The share of the horizontal air resistance a juggle's flight keeps.
inline constexpr float kJuggleAirShare = 0.8f;

namespace MOVERT {

class TrapInstance : public SequenceInstance {
 public:
  using TouchCallback = void (*)(TrapInstance* instance, Player* player);
  // A null inner instance makes a canned instance of the sequence at rate 1.
  TrapInstance(const SeqInstPtr& inner, const Sequence* sequence, TouchCallback onTouch, Player* player,
               float wantedHeading, bool userDirected, std::int32_t requestValue, bool keepDirection);
  ~TrapInstance() override;
  static std::uint32_t TypeHash();

  void EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) override;
  void Advance(float dt) override;
  void Start(const COORD3& root, float facing) override;
  SeqInstPtrRet NextInstance() override;
  float GetBlendOutTime() override;
  float GetFollowOnFacing() override { return 0; }
  int GetFollowOnCurve() override;
  float GetRate() override { return 1.0f; }
  const Sequence* GetSequence() override { return sequence_; }
  float GetSpeed() override;
  float GetMoveDirection() override;
  float GetPhase() override { return 0; }
  float GetTime() override;
  bool GetHandles(std::uint32_t* handle, std::uint32_t* second) override;
  float GetRemainingTime() override;
  int GetSequenceKind() override { return 1; }
  std::uint32_t GetTypeHash() override { return TypeHash(); }
  void SetRootPosition(const COORD3& p) override;
  void SetRate(float) override {}
  void WriteState(StateWriter& out) override;
  bool IsFromBank(const AnimBank* bank) override;

  float GetContactTicks() const { return contactTicks_; }
  float GetTicksToContact() const { return ticksToContact_; }
  void SetOutDirection(float turn);
  float SetTouchRate(float travel, bool fixed);
  void RaiseRequestValue(std::int32_t value) {
    if (value > requestValue_) requestValue_ = value;
  }
  bool IsJustStarted();
  bool IsOnBallLine();

  float OutDirection() const { return outDirection_; }
  std::int32_t OutOctant() const { return outOctant_; }
  float FacingCorrection() const { return facingCorrection_; }
  const COORD3& TouchTarget() const { return touchTarget_; }
  std::int32_t TouchTicks() const { return touchTicks_; }
  std::int32_t ExtraTicks() const { return extraTicks_; }
  bool UserDirected() const { return userDirected_ != 0; }
  bool VelocitySolved() const { return velocitySolved_ != 0; }
  bool Touched() const { return touched_ != 0; }
  std::int32_t RequestValue() const { return requestValue_; }
  float StartFacing() const { return startFacing_; }
  float Control() const { return control_; }
  void SetControl(float c) { control_ = c; }
  const SeqInstPtr& Inner() const { return inner_; }

 private:
  // The touch plan; the vertical speed of the launch.
  float PlanTouch();
  void Touch();

  SeqInstPtr inner_;
  TouchCallback onTouch_;
  const Sequence* sequence_;
  float contactTicks_ = 0;
  Player* player_;
  float ticksToContact_ = 0;
  COORD3 touchTarget_{0, 0, 0};
  std::int32_t touchTicks_ = 0;
  std::uint8_t userDirected_;
  std::int32_t requestValue_;
  std::uint8_t stationary_ = 0;
  float startFacing_ = 0;
  float outDirection_ = 0;
  std::int32_t outOctant_ = 0;
  float control_ = 0.8f;
  std::int32_t extraTicks_ = 0;
  std::int32_t tickLimit_ = 0;
  float touchSpread_ = 0;
  std::uint8_t keepDirection_;
  float wantedHeading_;
  std::uint8_t velocitySolved_ = 0;
  COORD3 touchVelocity_{0, 0, 0};
  float facingCorrection_ = 0;
  std::uint8_t touched_ = 0;
};

}  // namespace MOVERT

// The octant of an angle (turns): 0..7 with octant 0 around 0.
std::int32_t trap_octant(float a);
// The touch callback: the player in task 26 or 27 takes the ball.
void trap_onTouch(MOVERT::TrapInstance* instance, Player* p);
// The first-touch event: 80 above 64, else 81.
void trap_firstTouchEvent(const Player* p);
