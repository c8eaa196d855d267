// The targeting instance: the receiver's run onto the ball on schedule,
// from the ball interception, with braking, the opponent's earlier target
// and the turn to face the ball on arrival.
#include "engine/sim/ball/control/targeting.h"

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

constexpr float kNoTarget = 3.4028235e38f;
constexpr float kFastTurnSpeed = 1.6f;
constexpr float kTravelTurnRate = 0.015f;
constexpr float kFacingTurnRate = 0.02f;
constexpr float kTargetingDeceleration = -0.33333334f;
// How far from the ball's forecast at a runner's tick his target may lie
// for an opponent to take it over: the solver's own reach allowance.
constexpr float kMeetingReach = 88;

float TgtClampMap(float x, float x0, float x1, float y0, float y1) {
  float t = (x - x0) / (x1 - x0);
  t = t < 0 ? 0 : (t > 1 ? 1 : t);
  return y0 + (y1 - y0) * t;
}

float TurnToward(float from, float to, float rate) { return LOCO_turnToward(from, to, rate); }

// Stopping from a speed at a third per tick: the ticks and the distance.
float StopTicks(float v) { return v / 0.33333334f; }
float StopDistance(float v) {
  const float r = StopTicks(v);
  return v * r - r * r * 0.16666667f + v;
}

}  // namespace

namespace MOVERT {

std::uint32_t PlayerTargeting::TypeHash() {
  static const std::uint32_t h = TypeHashOf("PlayerTargeting");
  return h;
}

PlayerTargeting::PlayerTargeting(Player* player, float speed, float directionOffset, float phase, float fixedTick)
    : player_(player), speed_(speed), travelDirection_(directionOffset), initialOffset_(directionOffset),
      fixedTick_(fixedTick) {
  AnimBank* bank = MatchBank();
  const Sequence* g = bank ? bank->FindSequence("PHASE_MARKING_07") : nullptr;
  if (g && g->GetKind() == kKindMoveGroup) moveGroup_ = static_cast<const MoveGroup*>(g);
  if (moveGroup_) inner_ = MakeInstance<MoveGroupNOUPInstance>(moveGroup_, directionOffset, speed, phase);
  maxSpeed_ = runSpeed_ = PLAYER_getMaxSpeed(player);
  const LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(player) : nullptr;
  reachAllowance_ = lastReachAllowance_ = st && !st->outfield ? 80.0f : 10.0f;
  targetTick_ = fixedTick;
}

PlayerTargeting::~PlayerTargeting() = default;

void PlayerTargeting::EvaluatePose(PoseTree* pose, ClipNodeCache* caches, int flags) {
  if (inner_) inner_->EvaluatePose(pose, caches, flags);
}
const Sequence* PlayerTargeting::GetSequence() { return moveGroup_; }
float PlayerTargeting::GetPhase() { return inner_ ? inner_->GetPhase() : 0.0f; }
float PlayerTargeting::GetTime() { return inner_ ? inner_->GetTime() : 0.0f; }
bool PlayerTargeting::GetHandles(std::uint32_t* handle, std::uint32_t* second) {
  return inner_ ? inner_->GetHandles(handle, second) : false;
}
void PlayerTargeting::WriteState(StateWriter& out) {
  if (inner_) inner_->WriteState(out);
}
bool PlayerTargeting::IsFromBank(const AnimBank* bank) { return inner_ ? inner_->IsFromBank(bank) : false; }

void PlayerTargeting::SetRootPosition(const COORD3& p) {
  root_ = p;
  if (inner_) inner_->SetRootPosition(p);
}

SeqInstPtrRet PlayerTargeting::NextInstance() {
  if (!moveGroup_) return {};
  SeqInstPtr next = MakeInstance<MoveGroupInstance>(moveGroup_, MATH_wrapTurns(travelDirection_ - facing_), speed_,
                                                    GetPhase());
  return next;
}

void PlayerTargeting::SetSpeedCap(float cap) {
  const float top = moveGroup_ ? moveGroup_->GetMaxSpeed(0) : cap;
  runSpeed_ = cap < top ? cap : top;
}

void PlayerTargeting::SetScheduleMode(std::int32_t mode) {
  if (mode != scheduleMode_) targetTick_ = 0;
  scheduleMode_ = mode;
}

void PlayerTargeting::Start(const COORD3& root, float facing) {
  tickCount_ = 0;
  root_ = root;
  facing_ = facing;
  travelDirection_ = MATH_wrapTurns(facing + travelDirection_);
  const float d = targetTick_ - static_cast<float>(SIM_now());
  if (targetTick_ != 0 && d > 0) {
    BALL_forecastGetPosition(SIM_floatToInt(d), true, &target_, nullptr);
    targetHeightFlag_ = 0;
    ticksToTarget_ = d;
  } else {
    ticksToTarget_ = kNoTarget;
    target_ = {0, 0, 0};
  }
  scheduleSerial_ = BALL_state().motionSerial;
  if (inner_) inner_->Start(root, facing);
}

float PlayerTargeting::ReachTicks(float speed) const {
  const float d = MATH_distanceXZ(root_, target_);
  return REACH_timeForPlayer(player_, d, LOCO_headingTo(root_, target_), speed);
}

bool PlayerTargeting::TargetMeetsBall() const {
  if (ticksToTarget_ < 0 || ticksToTarget_ == kNoTarget) return false;
  COORD3 at{0, 0, 0};
  BALL_forecastGetPosition(SIM_floatToInt(ticksToTarget_), true, &at, nullptr);
  return MATH_distanceXZ(at, target_) < kMeetingReach;
}

void PlayerTargeting::Recompute() {
  const float now = static_cast<float>(SIM_now());
  // The old schedule, a tick on, stays a candidate while the player still
  // makes the ball at that tick. Its point is where the ball will then be,
  // not the old target: a ball that has gone past the old point (or a
  // point taken over from an opponent) is aimed at again.
  const float candidateTicks = ticksToTarget_ != kNoTarget ? ticksToTarget_ - 1 : -1;
  COORD3 candidateTarget = target_;
  float candidatePlayer = 0;
  bool candidate = candidateTicks >= 0 && tickCount_ > 1;
  if (candidate) {
    BALL_forecastGetPosition(SIM_floatToInt(candidateTicks), true, &candidateTarget, nullptr);
    candidatePlayer = REACH_timeForPlayer(player_, MATH_distanceXZ(root_, candidateTarget),
                                          LOCO_headingTo(root_, candidateTarget), runSpeed_);
    candidate = candidatePlayer <= candidateTicks;
  }
  const float margin = DRIBBLE_players() ? DRIBBLE_players()->BallRaceMargin(DRIBBLE_players()->Side(player_)) : 0.0f;
  reachAllowance_ = scheduleMode_ != 0 && margin < -10 ? 48.0f : 88.0f;
  const std::int32_t minTick = scheduleMode_ != 0 && fixedTick_ > now ? SIM_floatToInt(fixedTick_ - now) : 0;
  REACH_QUERY q = REACH_QUERY::Init(player_, runSpeed_, reachAllowance_, scheduleMode_, true, minTick);
  q.startPosition = root_;
  q.player = nullptr;  // the claim is made below
  REACH_RESULT r;
  REACH_interceptBall(q, &r);
  bool keep = candidate && reachAllowance_ == lastReachAllowance_ && scheduleMode_ == lastScheduleMode_;
  if (keep) keep = scheduleMode_ == 0 ? r.tick >= candidateTicks : r.time >= candidatePlayer;
  if (keep) {
    target_ = candidateTarget;
    ticksToTarget_ = candidateTicks;
    playerTicks_ = candidatePlayer;
  } else {
    target_ = r.point;
    ticksToTarget_ = r.tick;
    playerTicks_ = r.time;
    solverSlack_ = r.tick - r.time;
    targetHeightFlag_ = r.crossesLine;
  }
  // Without a fixed tick there is no schedule to keep: the target is
  // recomputed every tick.
  targetTick_ = fixedTick_ == 0 ? 0.0f : now + ticksToTarget_;
  if (scheduleMode_ == 0) fixedTick_ = now + ticksToTarget_;
  lastReachAllowance_ = reachAllowance_;
  lastScheduleMode_ = scheduleMode_;
  scheduleSerial_ = BALL_state().motionSerial;
  const bool committed = Task(player_) == TASK_DRIBBLE && Info(player_) && Info(player_)->claimFlag;
  if (!trap_isTrapping(player_) && !committed && InBallTask(player_)) {
    NEXTTOUCH_claim(player_, SIM_now() + SIM_floatToInt(ticksToTarget_), target_, targetHeightFlag_);
    NEXTTOUCH_noteRequest(player_, SIM_now() + SIM_floatToInt(playerTicks_));
  }
}

void PlayerTargeting::Advance(float dt) {
  DRIBBLE_INFO_DEF* record = InBallTask(player_) ? Info(player_) : nullptr;
  ++tickCount_;
  tookOverTarget_ = 0;
  const float now = static_cast<float>(SIM_now());
  // The schedule: a new ball motion drops it; a late runner tries his top
  // speed and keeps the schedule only when that makes it or it is near.
  if (targetTick_ >= now && targetTick_ != 0) {
    if (BALL_state().motionSerial != scheduleSerial_) {
      scheduleSerial_ = BALL_state().motionSerial;
      targetTick_ = 0;
    } else {
      const float time = ReachTicks(runSpeed_);
      if (now + time > targetTick_ + 1) {
        const float top = ReachTicks(maxSpeed_);
        if (now + top > targetTick_ + 1 && (targetTick_ - now < 0 || targetTick_ - now > 8)) {
          targetTick_ = 0;
        } else {
          runSpeed_ = maxSpeed_;
          playerTicks_ = top;
        }
      } else {
        playerTicks_ = time;
      }
    }
  }
  if (targetTick_ < now || targetTick_ == 0) {
    Recompute();
  } else {
    ticksToTarget_ -= 1;
    solverSlack_ -= 1;
  }
  // An opponent who gets there more than a tick earlier sets the target.
  const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(player_) : 0;
  const Player* opponent = TEAM_findBallPlayer(1 - side);
  PlayerTargeting* theirs = opponent ? TARGETING_of(opponent) : nullptr;
  bool adjust = true;
  std::int32_t mode = 0;
  const float margin = DRIBBLE_players() ? DRIBBLE_players()->BallRaceMargin(side) : 0.0f;
  if (theirs) {
    if (theirs->ticksToTarget_ < ticksToTarget_ - 1 && theirs->TargetMeetsBall()) {
      target_ = theirs->target_;
      tookOverTarget_ = 1;
      runSpeed_ = maxSpeed_;
      if (ticksToTarget_ > 16) adjust = false;
    }
    if (margin > 5) mode = 1;
  }
  const bool nearTarget = MATH_distanceXZ(root_, target_) < 48;
  nearOpponent_ = nearTarget && opponent && ActorOf(opponent) && MATH_distanceXZ(Pos(opponent), target_) < 48;
  nearTarget_ = nearTarget && opponent && margin >= -8 && margin <= 8;
  if (mode == 0) {
    if (record) {
      float limit = 12;
      mode = 1;
      if (nearOpponent_) {
        mode = 3;
      } else if (nearTarget_) {
        mode = 4;
        limit = 2;
      }
      if (record->receiver.intercept.slack < limit) mode = 1;
    } else {
      mode = 1;
    }
  }
  Steer(dt, mode, adjust, opponent);
}

bool PlayerTargeting::SpeedAdjustmentPasses(float D, bool onSchedule) const {
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 B = ball.position;
  if (!onSchedule && D > 160 && tickCount_ > 5) {
    const float toTarget = LOCO_headingTo(root_, target_), toBall = LOCO_headingTo(root_, B);
    if (B.y >= 16 || ball.nextApexHeight >= 16) {
      const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(player_) : 1.0f;
      if (target_.y > 50 * scale && MATH_absWrappedTurns(toTarget - toBall) > 0.25f) return false;
      return true;
    }
    if (targetFacing != -50 &&
        MATH_absWrappedTurns(toTarget - targetFacing) > MATH_absWrappedTurns(toBall - targetFacing))
      return false;
    return true;
  }
  return ball.groundSpeed < 10 && playerTicks_ < 8.1f && ticksToTarget_ < 8.1f && speed_ > 4 && speed_ < 7.1f;
}

void PlayerTargeting::Steer(float dt, std::int32_t mode, bool adjust, const Player* opponent) {
  (void)opponent;
  if (inner_) inner_->Advance(dt);
  const float turnRate = speed_ < kFastTurnSpeed ? 1.0f : kTravelTurnRate;
  DRIBBLE_INFO_DEF* record = InBallTask(player_) ? Info(player_) : nullptr;
  float overrideSpeed = -1, overrideHeading = 0;
  trap_checkForOffsetMovement(player_, &overrideSpeed, &overrideHeading, record,
                              static_cast<TrapOffsetMovementType>(mode == 3 || mode == 4 ? mode : 1), nullptr);
  if (record) {
    record->receiver.pushForce = overrideSpeed;
    record->receiver.pushDirection = overrideHeading;
  }
  const bool hasOverride = overrideSpeed >= 0;
  float desired = runSpeed_;
  bool braking = false;
  bool onSchedule = false, passed = false;
  float h = LOCO_headingTo(root_, target_), d = MATH_distanceXZ(root_, target_);
  if (fixedDirection) {
    travelDirection_ = TurnToward(travelDirection_, hasOverride ? overrideHeading : initialOffset_, turnRate);
  } else {
    if (aimFromGoal && BALL_state().groundSpeed < 10 && d < 400 && DRIBBLE_players()) {
      if (d > 96) {
        const std::int32_t side = DRIBBLE_players()->Side(player_);
        const COORD3 goal = PITCH_constants().goalCentres[DRIBBLE_players()->EndIndex(1 - side) & 1];
        const float fromGoal = LOCO_headingTo(goal, target_);
        if (MATH_absWrappedTurns(fromGoal - h) > 0.055555557f) {
          const COORD3 aim = LOCO_along(target_, 0.45f * d, fromGoal);
          h = LOCO_headingTo(root_, aim);
          d = MATH_distanceXZ(root_, aim);
        }
      } else {
        runSpeed_ = 5;
      }
    }
    travelDirection_ = TurnToward(travelDirection_, hasOverride ? overrideHeading : h, turnRate);
    onSchedule = SIM_abs(ticksToTarget_ - playerTicks_) < 2 && playerTicks_ > 5;
    const float D = MATH_distanceXZ(root_, target_);
    passed = SpeedAdjustmentPasses(D, onSchedule);
    if (passed && adjust) {
      const float left = D - StopDistance(speed_);
      desired = trap_cruiseSpeed(player_, ticksToTarget_ - StopTicks(speed_), left > 0 ? left : 0,
                                 LOCO_getAcceleration(speed_, player_));
    }
    if ((!onSchedule && StopDistance(speed_) > d) || d < 16 ||
        (speed_ > 0 && MATH_absWrappedTurns(travelDirection_ - h) > 0.097222224f)) {
      desired = 0;
      braking = true;
    }
  }
  const COORD3 B = BALL_state().position;
  const float b = LOCO_headingTo(root_, B);
  if (!onSchedule && !passed && !adjust && MATH_absWrappedTurns(b - facing_) / kFacingTurnRate + 10 > playerTicks_) {
    desired = 0;
    braking = true;
  }
  if (MATH_absWrappedTurns(b - travelDirection_) > 0.3888889f && ticksToTarget_ <= 31) {
    braking = true;
    if (desired > 5) desired = 5;
  }
  const float G = hasOverride ? overrideSpeed : desired;
  float change = G - speed_;
  const float up = LOCO_getAcceleration(speed_, player_);
  if (change < kTargetingDeceleration) change = kTargetingDeceleration;
  if (change > up) change = up;
  speed_ += change;
  if (speed_ < 0) speed_ = 0;
  if (runSpeed_ - speed_ <= 0.005f) reachedTopSpeed_ = 1;
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(player_) : nullptr;
  if (st) st->speedLimit = st->maxSpeed < G ? st->maxSpeed : G;
  // The facing: to the ball when braking or early, else the run bent
  // toward the ball by less as the speed rises.
  float faceTarget = travelDirection_;
  if (braking || (speed_ < 4.63f && ticksToTarget_ - playerTicks_ > 11)) {
    faceTarget = b;
  } else if (G < 7.25f) {
    faceTarget = TurnToward(travelDirection_, b, TgtClampMap(G, 6, 7.25f, 0.125f, 0.0625f));
  }
  facing_ = TurnToward(facing_, faceTarget, kFacingTurnRate);
  if (inner_) {
    inner_->SetFacing(facing_);
    const float innerTravel = inner_->GetMoveDirection();
    inner_->SetMoveDirection(MATH_wrapTurns(innerTravel + 0.2f * MATH_wrapTurns(travelDirection_ - innerTravel)));
  }
  // The actor follows the run's own root: braking onto it only when the
  // run itself has all but stopped.
  if (st) {
    st->moveTarget = root_;
    st->hasMoveTarget = 1;
    st->moveTargetStop = G < 1 ? 1 : 0;
  }
  if (moveGroup_) {
    const float offset = MATH_wrapTurns(facing_ - travelDirection_);
    const float lo = moveGroup_->GetMinSpeed(offset), hi = moveGroup_->GetMaxSpeed(offset);
    if (hi >= lo) speed_ = speed_ < lo ? lo : (speed_ > hi ? hi : speed_);
    if (inner_) {
      const float cycle = moveGroup_->GetCycleLength(offset, speed_);
      float phase = inner_->GetPhase() + (cycle > 0 ? dt / cycle : 0.0f);
      if (phase >= 1) phase -= 1;
      inner_->SetPhase(phase);
      inner_->SetSpeed(speed_);
    }
  }
  root_ = LOCO_along(root_, speed_ * dt, travelDirection_);
  if (inner_) inner_->SetRootPosition(root_);
}

}  // namespace MOVERT

MOVERT::PlayerTargeting* TARGETING_of(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  MOVERT::SequenceInstance* inst = a && a->CurrentInstance() ? a->CurrentInstance().get() : nullptr;
  return inst && inst->GetTypeHash() == MOVERT::PlayerTargeting::TypeHash() ? static_cast<MOVERT::PlayerTargeting*>(inst)
                                                                           : nullptr;
}
