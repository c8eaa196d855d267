// The receiver while the first touch waits: the intercept plan, the run-on
// reception of a user's pass, the offset movement around an opponent or onto
// the ball's line, and the cruise speed of a run that must arrive on time.
#include "engine/sim/ball/control/receiver.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

// The pressure class's limits: a touch farther ahead than this, an
// out-of-play tick within the touch and this margin, an opponent this
// near, an opponent's own touch this much (or the marginal this much)
// after the receiver's, a marker this much nearer (squared) to the touch.
constexpr std::int32_t kPressureFarTouch = 40;
constexpr std::int32_t kPressureOutMargin = 30;
constexpr float kPressureNear = 320;
constexpr std::int32_t kPressureEarlier = 30;
constexpr std::int32_t kPressureMarginal = 100;
constexpr float kPressureMarkerSlack = 102400;
constexpr float kOffsideLineMargin = 80;
// The marking task and the second stand task.
constexpr std::int32_t kTaskMarkBall = 31;
constexpr std::int32_t kTaskSecondStand = 2;

constexpr float kContactDistance = 88;
constexpr float kStraightOn = 0.04166667f;
constexpr float kPassedBy = 32;

float RecvClampMap(float x, float from0, float from1) {
  const float t = (x - from0) / (from1 - from0);
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}

float Dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.z * b.z; }

}  // namespace

float DribblePlayers::DifficultyValue(const Player*, std::int32_t) { return 0; }

void trap_planIntercept(Player* p, DRIBBLE_INFO_DEF* record) {
  if (!p || !record) return;
  const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f;
  const REACH_QUERY q = REACH_QUERY::Init(p, PLAYER_getMaxSpeed(p), kContactDistance * scale, 0, true, 0);
  REACH_RESULT r;
  REACH_interceptBall(q, &r);
  TrapInterceptPlan& plan = record->receiver.intercept;
  plan.point = r.point;
  plan.tick = SIM_floatToInt(r.tick);
  plan.neededTicks = r.time;
  BALL_forecastGetStep(plan.tick, true, &plan.velocity);
  plan.slack = r.tick - r.time;
}

void trap_userMovement(Player* p, float* speed, float* heading) {
  *speed = 0;
  *heading = 0;
  // The user input is read through the players' locomotion binding.
  if (!LOCO_players()) return;
  float moveSpeed = 0, direction = 0;
  LOCO_getUserMoveInput(p, &direction, &moveSpeed);
  *speed = moveSpeed > 0 ? (LOCO_players()->PadSprint(p) ? 6.5f : 6.0f) : 0.0f;
  *heading = direction;
}

void trap_checkForOffsetMovement(Player* p, float* speed, float* heading, DRIBBLE_INFO_DEF* record,
                                 TrapOffsetMovementType type, const Player* other) {
  *speed = -1;
  if (Settings::Instance().GetInt("INAIR_ENABLED") == 0 || !ActorOf(p) || type == TrapOffsetMovementType::None ||
      !record)
    return;
  TrapReceiverRecord& rr = record->receiver;
  COORD3 n{rr.intercept.velocity.x, 0, rr.intercept.velocity.z};
  const float len = MATH_sqrtf(n.x * n.x + n.z * n.z);
  if (len > 0) {
    n.x /= len;
    n.z /= len;
  } else {
    n = {0, 0, 1};
  }
  float S = -1, D = 0;
  const bool user = LOCO_players() && LOCO_players()->IsUserControlled(p);
  if (user) {
    trap_userMovement(p, &S, &D);
  } else if (type == TrapOffsetMovementType::Contest && other) {
    // The timer counts toward 0 and is drawn again there, over bounds by
    // the sign it came from; its sign says whether the player moves.
    const std::int32_t previous = rr.offsetTimer;
    if (previous > 0) --rr.offsetTimer;
    if (previous < 0) ++rr.offsetTimer;
    if (rr.offsetTimer == 0) {
      const std::int32_t U = SIM_floatToInt(DRIBBLE_players()->DifficultyValue(p, kOffsetTimerUpperIndex));
      const std::int32_t W = SIM_floatToInt(DRIBBLE_players()->DifficultyValue(p, kOffsetTimerLowerIndex));
      const std::int32_t lo = previous > 0 ? -W : (previous < 0 ? 0 : -W);
      const std::int32_t hi = previous > 0 ? 0 : U;
      rr.offsetTimer = SSRand::NextInRange(lo, hi, SSRAND_TAG(trap_checkForOffsetMovement), __LINE__);
    }
    if (rr.offsetTimer > 0) {
      const float D0 = LOCO_headingTo(Pos(p), Pos(other));
      const float e = MATH_wrapTurns(D0 - LOCO_headingTo({0, 0, 0}, n));
      const float m = 15 * RecvClampMap(SIM_abs(e), 0, 0.5f);
      if (SIM_abs(e) < kStraightOn) {
        S = SSRand::NextFloatInRange(4.5f, 6.5f, SSRAND_TAG(trap_checkForOffsetMovement), __LINE__);
        D = D0;
      } else if (static_cast<float>(record->claimTick - SIM_now()) < m) {
        S = SSRand::NextFloatInRange(6.0f, 7.25f, SSRAND_TAG(trap_checkForOffsetMovement), __LINE__);
        D = D0;
      } else {
        S = SSRand::NextFloatInRange(4.5f, 6.5f, SSRAND_TAG(trap_checkForOffsetMovement), __LINE__);
        const float side =
            SSRand::NextFloatInRange(0.11111111f, 0.25f, SSRAND_TAG(trap_checkForOffsetMovement), __LINE__);
        D = MATH_wrapTurns(e < 0 ? D0 - side : D0 + side);
      }
    }
  } else if (type != TrapOffsetMovementType::TargetingA && type != TrapOffsetMovementType::TargetingB) {
    return;
  }
  if (S > 0) {
    // The wanted movement split along and across the ball's line, each part
    // pulled by the type's factor and eased near the intercept point.
    const float t = type == TrapOffsetMovementType::Contest ? 0.35f
                                                            : (type == TrapOffsetMovementType::TargetingA ? 0.5f : 0.4f);
    const COORD3 M = LOCO_along({0, 0, 0}, S, D);
    const COORD3 c{n.z, 0, -n.x};
    const float g = Dot(M, n);
    const float across = Dot(M, c);
    const COORD3 pos = Pos(p);
    const COORD3 offset{pos.x - rr.intercept.point.x, 0, pos.z - rr.intercept.point.z};
    const float o = Dot(offset, n);
    const float h = Dot(offset, c);
    float tr = t;
    if ((h > 0 && across > 0) || (h < 0 && across < 0)) tr = t * (1 - RecvClampMap(SIM_abs(h), 0, 48));
    const float A = g > 0 ? RecvClampMap(o, 0, 160) : RecvClampMap(-o, 16, 64);
    const float k = (1 - A) * t;
    const COORD3 moved{tr * across * c.x + k * g * n.x, 0, tr * across * c.z + k * g * n.z};
    S = MATH_sqrtf(moved.x * moved.x + moved.z * moved.z);
    D = LOCO_headingTo({0, 0, 0}, moved);
  }
  if (type == TrapOffsetMovementType::TargetingA || type == TrapOffsetMovementType::TargetingB) {
    const float travel = ActorTravel(p);
    if (ActorSpeed(p) > 1.5f && MATH_absWrappedTurns(travel - D) > 0.11111111f) {
      D = travel;
      S = 0;
    }
  }
  *speed = S;
  *heading = D;
}

float trap_cruiseSpeed(const Player* p, float a, float b, float c) {
  const float s = ActorSpeed(p);
  for (float h : {c, kLocoMaxDeceleration}) {
    if (h == 0) continue;
    const float A = -1 / h, B = 2 * a + 2 * s / h, C = -s * s / h - 2 * b;
    const float disc = B * B - 4 * A * C;
    if (disc < 0) continue;
    const float root = MATH_sqrtf(disc);
    float best = -1;
    for (float v : {(-B + root) / (2 * A), (-B - root) / (2 * A)}) {
      const float t = (v - s) / h;
      if (v < 0 || v > 9 || t < 0 || t > a) continue;
      if (best < 0 || v < best) best = v;
    }
    if (best >= 0) return best;
  }
  return 8.75f;
}

std::int32_t trap_runOnTouchDelay(const DRIBBLE_INFO_DEF* record) {
  if (record->receiver.receptionMode != 2) return kRunOnDelayOther;
  return record->receiver.dummy ? kRunOnDelayDummy : kRunOnDelay;
}

bool trap_isUserPassToRun(DRIBBLE_INFO_DEF* record, Player* p, float* ticks, float* distance) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (!record || !record->receiver.handOn || ball.groundSpeed < 7 || ball.groundSpeed <= ActorSpeed(p)) return false;
  const COORD3 K = ball.forecast.launchPosition;
  const COORD3 B = ball.position;
  const COORD3 KB{B.x - K.x, 0, B.z - K.z};
  const float line2 = KB.x * KB.x + KB.z * KB.z;
  if (line2 <= 0) return false;
  const COORD3 pos = Pos(p);
  const COORD3 KP{pos.x - K.x, 0, pos.z - K.z};
  const float t = Dot(KP, KB) / line2;
  if (t <= 0 || t >= 1 || (1 - t) * MATH_sqrtf(line2) <= kPassedBy) return false;
  const float along = t * MATH_sqrtf(line2);
  const float kp2 = KP.x * KP.x + KP.z * KP.z;
  if (ticks) *ticks = 0;
  if (distance) *distance = MATH_sqrtf(kp2 - along * along > 0 ? kp2 - along * along : 0);
  BallTouchNote note{ball.motionSerial, trap_runOnTouchDelay(record), 0, 0, p};
  BALL_setTouchNote(note);
  return true;
}

void trap_restartTargeting(Player* p, float arrival) {
  DribblePlayerFields* f = Fields(p);
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!f || !info) return;
  if (MOVERT::Actor* actor = ActorOf(p)) {
    const float facing = Facing(p);
    const float tick = arrival < 1 ? 0.0f : static_cast<float>(SIM_now()) + arrival;
    MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::PlayerTargeting>(
        p, ActorSpeed(p), MATH_wrapTurns(ActorTravel(p) - facing), 0.0f, tick);
    // Without a free instance the current locomotion goes on.
    if (run) {
      const LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
      static_cast<MOVERT::PlayerTargeting*>(run.get())->targetFacing = st ? st->targetFacing : -50.0f;
      actor->PlaySequence(run, facing, 6, nullptr, nullptr, 0, 0, 0);
    }
  }
  f->subState = 0;
  f->counter = 0;
  info->partner = nullptr;
}

bool trap_nearOffsideLine(const Player* p, const COORD3& point) {
  DribblePlayers* w = DRIBBLE_players();
  float line = 0, sign = 1;
  if (!w || !w->OffsideLine(w->Side(p), &line, &sign)) return false;
  // Beyond the line pulled back by 80 toward the side's own goal.
  const float pulled = line - sign * kOffsideLineMargin;
  auto beyond = [&](const COORD3& at) { return (at.z - pulled) * sign > 0; };
  return beyond(BALL_state().position) || beyond(Pos(p)) || beyond(point);
}

std::int32_t trap_pressureClass(const Player* p) {
  DribblePlayers* w = DRIBBLE_players();
  if (!w) return 2;
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.passSerial == ball.motionSerial && ball.passReceiver == p && (ball.passKind == 2 || ball.passKind == 4))
    return 2;
  std::int32_t u = 0;
  COORD3 point{0, 0, 0};
  if (!DRIBBLE_getOwnClaim(p, &u, &point)) return 2;
  const std::int32_t now = SIM_now();
  if (u - now > kPressureFarTouch || trap_nearOffsideLine(p, point)) return 2;
  const std::int32_t out = REACH_outOfPlayTick();
  if (out > 0 && out < u - now + kPressureOutMargin) return 2;
  const std::int32_t oneTwo = w->OneTwoRunnerState(p);
  if (oneTwo == 1 || oneTwo == 4) return 2;
  const COORD3 at = Pos(p);
  auto sq = [](const COORD3& a, const COORD3& b) { return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z); };
  bool pressed = false, marginal = false;
  const std::int32_t other = 1 - (w->Side(p) & 1);
  for (std::int32_t i = 0; i < 11 && !pressed; ++i) {
    const Player* q = w->PlayerAt(other, i);
    if (!q || !ActorOf(q)) continue;
    const COORD3 qa = Pos(q);
    if (MATH_distanceXZ(at, qa) <= kPressureNear) {
      pressed = true;
      break;
    }
    const std::int32_t task = Task(q);
    std::int32_t qt = 0;
    const bool claim = DRIBBLE_getOwnClaim(q, &qt, nullptr);
    const bool ballTask = task == TASK_DRIBBLE || task == TASK_FIRST_TOUCH;
    if (claim && (ballTask || task == kTaskMarkBall)) {
      if (qt < u + kPressureEarlier) pressed = true;
      else if (qt < u + kPressureMarginal) marginal = true;
    } else if (task == kTaskMarkBall) {
      const float b0 = sq(at, ball.position), p0 = sq(at, point), b1 = sq(qa, ball.position), p1 = sq(qa, point);
      if (p1 < p0) {
        pressed = true;
      } else if (!marginal && p1 < p0 + kPressureMarkerSlack) {
        marginal = true;
      } else if (b1 < 2.25f * b0) {
        const float v = ActorSpeed(q);
        if (v > 7.5f) pressed = true;
        else if (v > 5) marginal = true;
      }
    } else if (ballTask) {
      marginal = true;
    }
  }
  std::int32_t c = pressed ? 2 : (marginal ? 1 : 0);
  if (PITCH_isInPenaltyAreaOfEnd(0, &at, 0) || PITCH_isInPenaltyAreaOfEnd(1, &at, 0)) c = c < 2 ? c + 1 : 2;
  if (c == 0 && w->PreviousTask(p) == kTaskSecondStand) c = 2;
  return c;
}
