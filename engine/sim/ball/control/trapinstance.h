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
// A ball met above this height is touched as a lofted one.
inline constexpr float kLoftedTouchHeight = 24.0f;
// The tag that plays a trap at its own rate.
inline constexpr int kFixedRateTag = 6;
// The computer's touch is solved to arrive no faster than the first limit,
// launched no steeper than the second; tighter for a fixed-rate trap.
inline constexpr float kArrivalLimit = 3.0f, kLiftLimit = 2.75f;
inline constexpr float kFixedArrivalLimit = 1.0f, kFixedLiftLimit = 2.0f;
// A ball met faster than this leaves the touch faster by a share of the
// excess.
inline constexpr float kQuickBallSpeed = 20.0f, kQuickBallShare = 0.25f;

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
  // The touch keeps the ball's line instead of turning it to the wanted
  // heading.
  bool KeepsDirection() const { return keepDirection_ != 0; }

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

// Whether a trap sequence plays at its own rate (its rate tag).
bool trap_fixedRate(const MOVERT::Sequence* s);
// The user's directed touch: how far along his direction from the ball, in
// how many ticks, and (when it sets one) the vertical speed. Without the
// fixed rate the ticks grow with the request value and the remaining
// animation, the distance is his run over the remaining ticks plus his
// distance to the ball.
struct UserTouchPlan {
  float distance = 0, ticks = 0, verticalSpeed = 0;
  bool verticalSpeedSet = false;
};
UserTouchPlan trap_planUserTouch(const COORD3& ball, const COORD3& point, float remaining, std::int32_t request,
                                 float travel, float top, float rating, bool fixed, bool lofted);
// The solved touch velocity of a ball met above the quick speed: longer by
// a quarter of the excess, same direction.
COORD3 trap_quickBallBoost(const COORD3& v, float incomingGroundSpeed);
// The octant of an angle (turns): 0..7 with octant 0 around 0.
std::int32_t trap_octant(float a);
// The touch callback: the player in task 26 or 27 takes the ball.
void trap_onTouch(MOVERT::TrapInstance* instance, Player* p);
// The first-touch event: 80 above 64, else 81.
void trap_firstTouchEvent(const Player* p);
