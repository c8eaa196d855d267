// The trap instance: countdown to the ball contact, the touch plan and the
// launch of the touched ball, the out direction and the facing correction
// after the contact.
#include "engine/sim/ball/control/trapinstance.h"

#include <limits>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

// The attribute curves of the touch rate (computer and user traps) and of
// the out direction's largest change.
constexpr int kTouchRateCurve = 108;
constexpr int kUserTouchRateCurve = 109;
constexpr int kOutTurnCurve = 113;
// The back spin of a solved or a user's touch.
constexpr float kTouchBackSpin = 0.01f;
// The ball control attribute.
constexpr int kControlAttribute = 4;

// Filled by position in TrapInstance::Touch, so the order of the members matters there.
struct TrapPassTouchFields {  // 82
  const Player* receiver;
  std::uint8_t unflagged;
  std::uint8_t samePlayer;
  std::uint8_t first;
  std::uint8_t sameSide;
};

bool IsJuggle(const MOVERT::Sequence* s) { return s && s->category == 6 && (s->flags & 0x100); }

// The curve is read only between 0 and 1; an attribute outside that range takes the value at the
// nearer end.
float TrapCurve(int curve, float x) {
  const float v = CURVE_eval(curve, x < 0 ? 0.0f : (x > 1 ? 1.0f : x));
  return v;
}

}  // namespace

// The nearest eighth of a turn, 0 to 7, each eighth centred on its heading. For 0.2, (0.2 +
// 0.0625) x 8 = 2.1 gives 2. For -0.2 the product is -1.1: a conversion to -1 is stepped down to
// -2, and adding 8 gives 6.
std::int32_t trap_octant(float a) {
  const float w = MATH_wrapTurns(a);
  const float x = (w + 0.0625f) * 8;
  std::int32_t o = SIM_floatToInt(x);
  if (static_cast<float>(o) > x) --o;
  o %= 8;
  if (o < 0) o += 8;
  return o;
}

bool trap_fixedRate(const MOVERT::Sequence* s) { return s && s->FindTag(kFixedRateTag) != nullptr; }

// Chooses how far and for how long a user's touch sends the ball. Fixed-rate animations take set
// figures and their own vertical speed; the others leave verticalSpeedSet alone, and PlanTouch
// then keeps the speed it took from the ball.
UserTouchPlan trap_planUserTouch(const COORD3& ball, const COORD3& point, float remaining, std::int32_t request,
                                 float travel, float top, float rating, bool fixed, bool lofted) {
  UserTouchPlan plan;
  if (fixed) {
    plan.distance = lofted ? 384.0f : 288.0f;
    plan.ticks = lofted ? 60.0f : remaining + 10;
    plan.verticalSpeed = lofted ? 7.5f : 3.5f;
    plan.verticalSpeedSet = true;
    return plan;
  }
  // A request of 25 is pace 1. The pace stops at 1.5, so requests above 37.5 add no more time.
  float pace = static_cast<float>(request) / 25;
  if (pace < 0) pace = 0;
  if (pace > 1.5f) pace = 1.5f;
  // With pace 1 and 12 ticks of animation remaining this is 20 + 4 + 40 = 64 ticks. The first 8
  // remaining ticks add nothing.
  plan.ticks = pace * 20 + (remaining > 8 ? remaining - 8 : 0.0f) + 40;
  // PlanTouch measures the target from the ball, so the gap between the ball and the player's end
  // point is added to the distance he can run.
  plan.distance = REACH_distanceInTime(travel, remaining, top, rating) + MATH_distanceXZ(point, ball);
  return plan;
}

// Lengthens the launch by a share of what the incoming ball had above kQuickBallSpeed. All three
// components are scaled alike, so the direction and the launch angle stay as solved. A zero launch
// is returned as it is, since it has no direction to scale.
COORD3 trap_quickBallBoost(const COORD3& v, float incomingGroundSpeed) {
  if (!(incomingGroundSpeed > kQuickBallSpeed)) return v;
  const float s = MATH_sqrtf(v.x * v.x + v.y * v.y + v.z * v.z);
  if (!(s > 0)) return v;
  const float k = ((incomingGroundSpeed - kQuickBallSpeed) * kQuickBallShare + s) / s;
  return COORD3{v.x * k, v.y * k, v.z * k};
}

// The pool's slots are sized for the dribble instance.
static_assert(sizeof(MOVERT::TrapInstance) <= sizeof(MOVERT::DribbleInstance), "the trap instance outgrows a slot");

namespace MOVERT {

std::uint32_t TrapInstance::TypeHash() {
  static const std::uint32_t h = TypeHashOf("TrapInstance");
  return h;
}

TrapInstance::TrapInstance(const SeqInstPtr& inner, const Sequence* sequence, TouchCallback onTouch, Player* player,
                           float wantedHeading, bool userDirected, std::int32_t requestValue, bool keepDirection)
    : inner_(inner),
      onTouch_(onTouch),
      sequence_(sequence),
      player_(player),
      userDirected_(userDirected ? 1 : 0),
      requestValue_(requestValue),
      keepDirection_(keepDirection ? 1 : 0),
      wantedHeading_(wantedHeading) {
  // A caller may hand in a running instance; failing that, a canned sequence gets one of its own.
  // Any other kind leaves inner_ empty, which is why the methods below test it.
  if (!inner_ && sequence_ && sequence_->GetKind() == kKindCanned)
    inner_ = MakeInstance<CannedSequenceInstance>(static_cast<const CannedSequence*>(sequence_), 1.0f, 0.0f, false);
  const SequenceTag* tag = sequence_ ? sequence_->FindContactTag() : nullptr;
  AnimData d;
  if (tag) {
    d.contactTag = tag;
    contactTicks_ = ANIMDATA_contact(d).ticks;
  }
  ticksToContact_ = contactTicks_;
  // A record is built here only to learn whether the sequence is stationary, and is then dropped.
  AnimData built;
  if (sequence_ && trap_buildAnimData(sequence_, &built, nullptr, false, 0)) stationary_ = built.stationary;
  control_ = 0.8f;
  if (DRIBBLE_players() && player_) control_ = DRIBBLE_players()->AttributeFraction(player_, kControlAttribute);
  // Usually 15 ticks past the contact, so a contact at 10 gives 25. Category 3 sequences with the
  // 0x10 flag have no limit.
  tickLimit_ = (sequence_ && sequence_->category == 3 && (sequence_->flags & 0x10))
                   ? std::numeric_limits<std::int32_t>::max()
                   : SIM_floatToInt(contactTicks_) + 15;
}

TrapInstance::~TrapInstance() = default;

// From here to IsFromBank the calls go on to the inner instance, with a neutral answer when there
// is none. This instance adds the touch and the headings around the inner animation and has no
// pose of its own.
void TrapInstance::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (inner_) inner_->EvaluatePose(pose, caches, flags);
}
SeqInstPtrRet TrapInstance::NextInstance() { return inner_ ? inner_->NextInstance() : SeqInstPtrRet(); }
float TrapInstance::GetBlendOutTime() { return inner_ ? inner_->GetBlendOutTime() : 0.0f; }
int TrapInstance::GetFollowOnCurve() { return inner_ ? inner_->GetFollowOnCurve() : 0; }
float TrapInstance::GetSpeed() { return inner_ ? inner_->GetSpeed() : 0.0f; }
float TrapInstance::GetMoveDirection() { return inner_ ? inner_->GetMoveDirection() : facing_; }
float TrapInstance::GetTime() { return inner_ ? inner_->GetTime() : 0.0f; }
bool TrapInstance::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return inner_ ? inner_->GetHandles(handle, second) : false;
}
float TrapInstance::GetRemainingTime() { return inner_ ? inner_->GetRemainingTime() : 0.0f; }
// The copy in root_ has to follow, because IsOnBallLine and PlanTouch read it and not the inner
// instance.
void TrapInstance::SetRootPosition(const COORD3& p) {
  if (inner_) inner_->SetRootPosition(p);
  root_ = p;
}
void TrapInstance::WriteState(StateWriter& out) {
  if (inner_) inner_->WriteState(out);
}
bool TrapInstance::IsFromBank(const AnimBank* bank) { return inner_ ? inner_->IsFromBank(bank) : false; }

void TrapInstance::Start(const COORD3& root, float facing) {
  if (inner_) {
    inner_->Start(root, facing);
    // Read back from the inner instance, whose own start decides where the root is.
    root_ = *inner_->GetRootPosition();
  } else {
    root_ = root;
  }
  facing_ = facing;
  // Has to be set before SetOutDirection, which adds the sequence's turn to it.
  startFacing_ = facing;
  SetOutDirection(trap_sequenceTurn(sequence_));
}

// Sets the heading the ball will leave along from the turn the animation makes. A user's trap
// takes that turn exactly; otherwise the heading is snapped to an eighth.
void TrapInstance::SetOutDirection(float turn) {
  const float b = MATH_wrapTurns(startFacing_ + turn);
  if (userDirected_) {
    outDirection_ = b;
    // The octant is of the turn relative to the start facing, whereas outDirection_ is a world
    // heading.
    outOctant_ = trap_octant(turn);
    facingCorrection_ = 0;
    return;
  }
  // Snap to the wanted heading's eighth, else to b's own eighth, when within
  // a sixteenth of a turn.
  const float candidates[2] = {MATH_wrapTurns(static_cast<float>(trap_octant(wantedHeading_)) * 0.125f),
                               MATH_wrapTurns(static_cast<float>(trap_octant(b)) * 0.125f)};
  // The wanted heading is tried first and so wins when both are close. With b at 0.15 and 0.1
  // wanted, the wanted eighth is 0.125, only 0.025 away, and is taken. With 0.5 wanted it is too
  // far off, and b's own eighth is used.
  for (float c : candidates) {
    if (MATH_absWrappedTurns(b - c) <= 0.0625f) {
      outDirection_ = c;
      outOctant_ = trap_octant(turn + MATH_wrapTurns(c - b));
      facingCorrection_ = MATH_wrapTurns(b - c);
      return;
    }
  }
  const float limit = TrapCurve(kOutTurnCurve, control_);
  float change = MATH_wrapTurns(wantedHeading_ - b);
  if (change > limit) change = limit;
  if (change < -limit) change = -limit;
  outDirection_ = MATH_wrapTurns(b + change);
  outOctant_ = trap_octant(turn + change);
  facingCorrection_ = 0;
}

// Sets the playing rate of the inner animation from the control attribute and returns it, since
// PlanTouch must scale its speed and time by the same rate. Fixed-rate sequences stay at 1.
float TrapInstance::SetTouchRate(float travel, bool fixed) {
  float r = 1.0f;
  if (!fixed) {
    r = TrapCurve(userDirected_ ? kUserTouchRateCurve : kTouchRateCurve, control_);
    // A curve value of 0 or less would stop the animation and make PlanTouch divide by zero.
    if (!(r > 0)) r = 1.0f;
    const float limit = userDirected_ && player_ ? PLAYER_getMaxSpeed(player_) : 7.24f;
    // Caps the resulting speed, not the rate: at 6 a tick and a curve value of 1.5 he would move
    // at 9, so against 7.24 the rate becomes about 1.21.
    if (travel > 0 && r * travel > limit) r = limit / travel;
  }
  if (inner_) inner_->SetRate(r);
  return r;
}

bool TrapInstance::IsJustStarted() {
  const float played = inner_ ? inner_->GetTime() : 0.0f;
  const std::int32_t t = SIM_floatToInt(played);
  // The first two ticks count as the start when the contact is more than 5 ticks in, otherwise
  // only the first.
  return t <= (contactTicks_ > 5 ? 2 : 1);
}

// Whether the player stands on the path of the ball. A slow ball, or a trap the user does not
// direct, always passes.
bool TrapInstance::IsOnBallLine() {
  const BALL_STATE_DEF& b = BALL_state();
  if (b.groundSpeed < 0.5f || !userDirected_) return true;
  COORD3 next = b.position;
  BALL_forecastGetPosition(1, true, &next, nullptr);
  // The heading the ball comes from, taken from its forecast one tick on.
  const float back = MATH_wrapTurns(LOCO_headingTo(b.position, next) + 0.5f);
  // From a point 63 further along the ball's path, the player must be seen within 10 degrees of
  // the line back to the ball. The allowed strip therefore narrows towards that point.
  const COORD3 far = LOCO_along(b.position, 63, MATH_wrapTurns(back + 0.5f));
  return MATH_absWrappedTurns(back - LOCO_headingTo(far, root_)) <= 0.02777778f;
}

// Works out the touch without launching it: target, ticks, and either a solved velocity or the
// vertical speed it returns. It also changes the animation's rate, and for a trap not directed by
// the user it claims the next touch. Touch calls it before anything moves the ball.
float TrapInstance::PlanTouch() {
  const BALL_STATE_DEF& ball = BALL_state();
  // Full control must be in place before SetTouchRate reads control_ for the curve.
  if (keepDirection_) control_ = 1.0f;
  extraTicks_ = 0;
  touchSpread_ = 0;
  COORD3 B = ball.position;
  BALL_forecastGetPosition(SIM_floatToInt(ticksToContact_ > 0 ? ticksToContact_ : 0.0f), true, &B, nullptr);
  const bool lofted = B.y > kLoftedTouchHeight;
  // The ball keeps 0.3 of its vertical speed unless a user plan sets another.
  float v = 0.3f * ball.velocity.y;
  float R = inner_ ? inner_->GetRemainingTime() : 0.0f;
  // An animation with practically endless time left counts as having none, which then gives the
  // full 10 extra ticks below.
  if (R > 1e6f) R = 0;
  // Brings the time before his next move up to 10 ticks: with 4 remaining, 6 are added.
  if (R < 10) extraTicks_ = 10 - SIM_floatToInt(R);
  const bool fixed = trap_fixedRate(sequence_);
  float travel = inner_ ? inner_->GetSpeed() : 0.0f;
  const float rate = SetTouchRate(travel, fixed);
  // Speed goes up by the rate and the time left goes down by it, so the distance of the remaining
  // animation is unchanged.
  travel *= rate;
  R /= rate;
  // Where the player will be when the animation ends (the root travel its
  // keys have left), moved onto the line the ball leaves along.
  COORD3 S0 = LOCO_along(root_, travel * R, facing_);
  // Only a canned instance has root motion to read between now and its end; for others the
  // straight run above stands. The type hash is compared before the cast.
  if (inner_ && inner_->GetTypeHash() == CannedSequenceInstance::TypeHash()) {
    auto* canned = static_cast<CannedSequenceInstance*>(inner_.get());
    if (const CannedSequence* cs = canned->Canned()) {
      const Motion m = cs->RootMotionBetween(canned->GetTime(), cs->GetDuration(), canned->GetTime(), canned->Mirror());
      S0 = LOCO_along(root_, m.distance, MATH_wrapTurns(facing_ + m.angle));
    }
  }
  const COORD3 B10 = LOCO_along(B, 10, outDirection_);
  const float ax = B.x - S0.x, az = B.z - S0.z, bx = B10.x - B.x, bz = B10.z - B.z;
  // The cross product with a vector of length 10, times 0.1, is the signed sideways distance from
  // the line. Stepping by it a quarter turn off the out direction puts the point on the line from
  // either side.
  S0 = LOCO_along(S0, 0.1f * (az * bx - ax * bz), MATH_wrapTurns(outDirection_ - 0.25f));
  if (extraTicks_ > 0) S0 = LOCO_along(S0, static_cast<float>(extraTicks_) * (travel < 7 ? travel : 7.0f), outDirection_);
  const bool padSprint = DRIBBLE_players() && player_ && DRIBBLE_players()->PadControlActive(player_, 11);
  const float top = padSprint ? PLAYER_getMaxSpeed(player_) : 6.0f;
  const float rating = DRIBBLE_players() && player_ ? DRIBBLE_players()->AttributeFraction(player_, 1) : 0.5f;
  velocitySolved_ = 0;
  // The animation, the added ticks and 10 more: with 4 ticks remaining at rate 1 this is 4 + 6 +
  // 10 = 20.
  float H = R + static_cast<float>(extraTicks_) + 10;
  if (userDirected_) {
    const UserTouchPlan plan = trap_planUserTouch(ball.position, S0, R, requestValue_, travel, top, rating, fixed, lofted);
    touchTarget_ = LOCO_along(ball.position, plan.distance, outDirection_);
    H = plan.ticks;
    if (plan.verticalSpeedSet) v = plan.verticalSpeed;
  } else {
    if (fixed) {
      // A higher ball needs longer to come down: the least time runs from 30 ticks at height 50 to
      // 40 at 95, so a ball at 72.5 gets 35.
      const float hb = ball.position.y < 50 ? 50.0f : (ball.position.y > 95 ? 95.0f : ball.position.y);
      const float least = 30 + (hb - 50) * (10.0f / 45.0f);
      if (H < least) H = least;
    }
    // Only the time after the animation and the added ticks counts as running time, normally 10
    // ticks, and 60 is put on top.
    const float distance = REACH_distanceInTime(travel, H - (static_cast<float>(extraTicks_) + R), top, rating) + 60;
    touchTarget_ = LOCO_along(S0, distance, outDirection_);
    // Arriving gently: no faster than the first limit, launched no steeper
    // than the second.
    COORD3 solved{0, 0, 0};
    // If no launch meets the limits, velocitySolved_ stays 0 and Touch launches with the vertical
    // speed instead.
    if (BALL_solveArrivalInTime(ball.position, COORD3{touchTarget_.x, 0, touchTarget_.z}, SIM_floatToInt(H) + 6, 0, 0,
                                fixed ? kFixedArrivalLimit : kArrivalLimit, fixed ? kFixedLiftLimit : kLiftLimit,
                                &solved)) {
      velocitySolved_ = 1;
      touchVelocity_ = trap_quickBallBoost(solved, ball.groundSpeed);
    }
  }
  // The sideways shift and the run can leave the target behind the ball as seen along the out
  // direction; the ball is then just pushed 5 ahead.
  if (MATH_absWrappedTurns(LOCO_headingTo(ball.position, touchTarget_) - outDirection_) > 0.25f)
    touchTarget_ = LOCO_along(ball.position, 5, outDirection_);
  touchTarget_.y = 0;
  touchTicks_ = SIM_floatToInt(H);
  if (touchTicks_ < 1) touchTicks_ = 1;
  // A juggle overrides the plan made above, so this has to come last. Clearing velocitySolved_
  // matters because Touch tests it before it tests for a juggle.
  if (IsJuggle(sequence_)) {
    const float ground = MATH_distanceXZ(ball.position, root_);
    touchTarget_ = LOCO_along(root_, 1.3f * ground, outDirection_);
    touchTarget_.y = 96;
    touchTicks_ = 10;
    velocitySolved_ = 0;
  }
  // A user's trap makes no claim on the next touch.
  if (player_ && !userDirected_) NEXTTOUCH_claim(player_, SIM_now() + touchTicks_, touchTarget_, 0);
  return v;
}

void TrapInstance::Touch() {
  // Set before the early return, so that Advance does not try the touch again on the next tick.
  touched_ = 1;
  // A trap begun while the ball was live that reaches its contact after play
  // stopped leaves the dead ball alone: the touch would make him its
  // possessor and, as a kick, take the restart from its taker.
  if (DRIBBLE_players() && DRIBBLE_players()->Situation() == 8) return;
  // Planned while the ball still has its incoming position and speed, which the launches below
  // replace.
  const float v = PlanTouch();
  const BALL_STATE_DEF& ball = BALL_state();
  // The markers of the ball's controller learn at once that the ball was
  // touched, each of them, whoever controls him.
  if (DRIBBLE_players()) DRIBBLE_players()->AnnounceMove(player_, 0, true);
  dribble_sendPossessionEvent(player_);
  dribble_sendReceiveEvent(player_);
  // A passed ball (the pass-class kick flags) becomes his before the touch
  // launches it again: the touch's own launch clears those flags, and the
  // possession setter counts the pass by them, completed or lost.
  if (ball.kickFlags & 0x20003u) BALL_setPossessor(player_, 0);
  // The touch of a registered pass: who was meant to take it and whether
  // the toucher is he or his teammate.
  if (ball.motionSerial == ball.touchNote.motionSerial) {
    // The note is read before the launch, because the user's branch further down writes a new one.
    const Player* meant = ball.touchNote.player;
    const bool sameSide = meant == player_ || (meant && DRIBBLE_players() &&
                                               DRIBBLE_players()->Side(meant) == DRIBBLE_players()->Side(player_));
    BALL_sendEvent<82>(TrapPassTouchFields{meant, std::uint8_t(ball.touchNote.b == 0),
                                           std::uint8_t(meant == player_), ball.touchNote.a, std::uint8_t(sameSide)});
  }
  if (velocitySolved_) {
    // A velocity solved by PlanTouch is used as it is; the other branches launch towards
    // touchTarget_ in touchTicks_.
    BALL_launch(player_, touchVelocity_, 0, kTouchBackSpin, 0, 0);
  } else if (IsJuggle(sequence_)) {
    // Kept up under less horizontal air resistance for this flight only.
    const BallPhysics& physics = ball.physics;
    // Vertical resistance and gravity are passed on unchanged. The special values must surround
    // the launch, as the flight is worked out from them, and are cancelled straight after it.
    BALL_setSpecialPhysics(physics.airResistanceY, kJuggleAirShare * physics.airResistanceXZ, physics.gravity);
    BALL_launchToTarget(player_, touchTarget_, touchTicks_, 0, 0, 0, false, false);
    BALL_cancelSpecialPhysics();
  } else if (userDirected_) {
    BALL_launchWithVerticalSpeed(player_, v, touchTarget_, touchTicks_, 0, kTouchBackSpin, 0.15f);
    // The ball notes the user's own touch: his next touch of this motion
    // keeps the possession.
    BALL_setTouchNote(BallTouchNote{BALL_state().motionSerial, 0, 0, 0, player_});
  } else {
    BALL_launchWithVerticalSpeed(player_, v, touchTarget_, touchTicks_, 0, touchSpread_, 0.15f);
  }
  BALL_setLastTouchKind(kTrapTouchKind);
  // Runs after the launch, so a callback such as trap_onTouch stores the ball's serial as the
  // launch left it.
  if (onTouch_) onTouch_(this, player_);
  trap_firstTouchEvent(player_);
  if (DRIBBLE_players()) DRIBBLE_players()->AnnounceTouch(player_, touchTicks_, touchTarget_);
  // The player's record of his first touch: when, from which facing, and
  // the turn the ball left along.
  if (DribblePlayerFields* f = Fields(player_)) {
    f->trapTouchTick = SIM_now();
    f->trapStartFacing = startFacing_;
    // Relative to the facing at the start of the trap, not at the contact.
    f->trapTurn = MATH_wrapTurns(outDirection_ - startFacing_);
  }
}

void TrapInstance::Advance(float dt) {
  // One tick comes off per call, whatever dt is. A contact at 10 is therefore reached on the tenth
  // call, and one at 0 on the first.
  ticksToContact_ -= 1;
  if (inner_) {
    inner_->Advance(dt);
    root_ = *inner_->GetRootPosition();
    facing_ = inner_->GetFacing();
  }
  if (!touched_ && ticksToContact_ <= 0) {
    // The serial he last stored must still be the ball's own, and he must still be in a ball task.
    // Otherwise the trap is marked as touched without a touch, and it is not tried again.
    const DRIBBLE_INFO_DEF* info = Info(player_);
    // Another player touched the ball first: the animation plays out.
    if (info && InBallTask(player_) && info->ballSerial == BALL_state().motionSerial) Touch();
    else touched_ = 1;
  } else if (ticksToContact_ < 0 && inner_ && inner_->GetRemainingTime() >= 0.5f && facingCorrection_ != 0) {
    // Spreads the correction evenly over the rest of the animation: 0.06 with 6 ticks remaining is
    // 0.01 now, then 0.05 over 5 is 0.01 again. The test for half a tick remaining keeps the
    // divisor from getting near zero.
    const float step = facingCorrection_ / inner_->GetRemainingTime();
    inner_->SetFacing(MATH_wrapTurns(inner_->GetFacing() + step));
    facing_ = inner_->GetFacing();
    facingCorrection_ -= step;
  }
}

}  // namespace MOVERT

void trap_onTouch(MOVERT::TrapInstance*, Player* p) {
  if (!InBallTask(p)) return;
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  if (!info || !f) return;
  ++info->touchCount;
  // Both records take the current serial. The check in Advance compares against the one in info,
  // so without this his own touch would look like another player's.
  info->ballSerial = f->touchSerial = BALL_state().motionSerial;
  DRIBBLE_noteTrapTouch(info->ballSerial);
  BALL_setPossessor(p, 0);
}

void trap_firstTouchEvent(const Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  TrapTouchFields e{};
  e.player = p;
  const Player* last = b.lastPossessor;
  // 2 when the last possessor is another player of the same side, else 0; with no last possessor
  // it is 0 as well.
  e.sameSidePass = (last && last != p && DRIBBLE_players() &&
                    DRIBBLE_players()->Side(last) == DRIBBLE_players()->Side(p))
                       ? 2
                       : 0;
  // The full speed including the vertical part, while groundSpeed below is the horizontal speed
  // alone.
  e.speed = SIM_floatToInt(MATH_sqrtf(b.velocity.x * b.velocity.x + b.velocity.y * b.velocity.y +
                                      b.velocity.z * b.velocity.z));
  e.side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
  e.groundSpeed = b.groundSpeed;
  e.position = b.position;
  e.positionAgain = b.position;
  // The same fields go out under one of two event numbers, by the ball's height: above 64 as 80,
  // at 64 or lower as 81.
  if (b.position.y > 64) BALL_sendEvent<80>(e);
  else BALL_sendEvent<81>(e);
}
