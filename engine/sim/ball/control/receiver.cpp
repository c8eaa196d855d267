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
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/anim/bank.h"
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
// The approach's interception reaches the ball up to this height.
constexpr float kApproachReachHeight = 80;
constexpr float kStraightOn = 0.04166667f;
constexpr float kPassedBy = 32;

float RecvClampMap(float x, float from0, float from1) {
  const float t = (x - from0) / (from1 - from0);
  return t < 0 ? 0 : (t > 1 ? 1 : t);
}

float Dot(const COORD3& a, const COORD3& b) { return a.x * b.x + a.z * b.z; }

// The pass reception: the receiver runs this far off the ball's line on his
// side unless he stands this far or more from it; the ticks after the ball
// passes him at which he touches it at the earliest; the wanted speed of a
// receiver with time to spare.
constexpr float kReceiveSideOffset = 64;
constexpr float kReceiveFarFromLine = 240;
constexpr std::int32_t kReceiveAfterPass = 10;
constexpr float kReceiveEasySpeed = 4;
constexpr std::int32_t kPassKindReceiver = 4;

COORD3 ForecastAt(std::int32_t n) {
  COORD3 at = BALL_state().position;
  if (n > 0) BALL_forecastGetPosition(n, true, &at, nullptr);
  return at;
}

// The player's place against the ground line from K to E: the parameter t
// of his projection (0 at K, 1 at E), the line's length and his distance
// across it; false when K and E coincide.
bool OnLine(const COORD3& K, const COORD3& E, const COORD3& at, float* t, float* length, float* across) {
  const COORD3 KE{E.x - K.x, 0, E.z - K.z};
  const float len2 = KE.x * KE.x + KE.z * KE.z;
  if (len2 <= 0) return false;
  const COORD3 KP{at.x - K.x, 0, at.z - K.z};
  *t = Dot(KP, KE) / len2;
  *length = MATH_sqrtf(len2);
  *across = SIM_abs(KP.x * KE.z - KP.z * KE.x) / *length;
  return true;
}

// The first forecast tick (up to the limit) at which the ball's progress
// from K along the unit ground direction u reaches the player's.
float TicksUntilPassed(const COORD3& K, float ux, float uz, const COORD3& at, std::int32_t limit) {
  const float mine = (at.x - K.x) * ux + (at.z - K.z) * uz;
  for (std::int32_t k = 0; k <= limit; ++k) {
    const COORD3 b = ForecastAt(k);
    if ((b.x - K.x) * ux + (b.z - K.z) * uz >= mine) return static_cast<float>(k);
  }
  return static_cast<float>(limit);
}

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
  float t = 0, length = 0, across = 0;
  if (!OnLine(ball.forecast.launchPosition, ball.position, Pos(p), &t, &length, &across)) return false;
  if (t <= 0 || t >= 1 || (1 - t) * length <= kPassedBy) return false;
  // The ball has passed him already.
  if (ticks) *ticks = 0;
  if (distance) *distance = across;
  BallTouchNote note{ball.motionSerial, trap_runOnTouchDelay(record), 0, 0, p};
  BALL_setTouchNote(note);
  return true;
}

bool trap_isPassToReceiver(const Player* p, float* ticks, float* distance) {
  const BALL_STATE_DEF& ball = BALL_state();
  // No pass hold is kept: a registered pass is on its way until the ball
  // comes to rest. Once at rest nothing is coming to him any more; taken
  // for his pass he stood where he was, on his line, and nobody else went
  // for the ball (it lay loose 30 minutes where it stopped past him).
  if (!p || ball.passSerial != ball.motionSerial || ball.passKind != kPassKindReceiver || ball.passReceiver != p)
    return false;
  if (ball.velocity.x == 0 && ball.velocity.y == 0 && ball.velocity.z == 0) return false;
  // His reception tick is the one at which the ball reaches the pass's
  // target; the segment ends at the ball's forecast there.
  const COORD3 K = ball.forecast.launchPosition;
  const COORD3 T = ball.passTarget;
  const float kt = MATH_distanceXZ(K, T);
  if (kt <= 0) return false;
  const std::int32_t reception =
      SIM_floatToInt(TicksUntilPassed(K, (T.x - K.x) / kt, (T.z - K.z) / kt, T, kReachLastTick));
  const COORD3 E = ForecastAt(reception);
  float t = 0, length = 0, across = 0;
  if (!OnLine(K, E, Pos(p), &t, &length, &across) || t < 0 || t > 1) return false;
  if (distance) *distance = across;
  if (ticks) *ticks = TicksUntilPassed(K, (E.x - K.x) / length, (E.z - K.z) / length, Pos(p), reception);
  return true;
}

std::int32_t trap_receptionMargin(bool sideRun, float step) {
  if (!sideRun) return -2;
  if (step > 13) return 5;
  if (step > 10) return 0;
  if (step > 8) return -5;
  return -10;
}

bool trap_receivePass(DRIBBLE_INFO_DEF* record, Player* p) {
  if (!record || !p) return false;
  float a = 0, lineDistance = 0;
  if (!trap_isUserPassToRun(record, p, &a, &lineDistance) && !trap_isPassToReceiver(p, &a, &lineDistance))
    return false;
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t ai = SIM_floatToInt(a);
  const COORD3 K = ball.forecast.launchPosition;
  const COORD3 B1 = ForecastAt(ai + 1), B2 = ForecastAt(ai + 2);
  const float step = MATH_distanceXZ(B1, B2);
  const COORD3 at = Pos(p);
  const float c = LOCO_headingTo(K, B1);
  bool sideRun = lineDistance < kReceiveFarFromLine;
  COORD3 P = B1;
  if (sideRun) {
    const float side = MATH_wrapTurns(LOCO_headingTo(K, at) - c) >= 0 ? 0.25f : -0.25f;
    P = LOCO_along(B1, kReceiveSideOffset, c + side);
  }
  const float w = PLAYER_getMaxSpeed(p);
  const float N = REACH_timeForPlayer(p, MATH_distanceXZ(at, P), LOCO_headingTo(at, P), w);
  const std::int32_t C = trap_receptionMargin(sideRun, step);
  float wanted = w;
  if (a - static_cast<float>(C) > N) {
    // With time to spare a registered pass is trapped where it comes.
    if (ball.passSerial == ball.motionSerial && ball.passKind == kPassKindReceiver) return false;
    wanted = kReceiveEasySpeed;
  } else if (!sideRun) {
    return false;
  }
  if (wanted > w) wanted = w;
  const float needed = N > a + kReceiveAfterPass ? N : a + kReceiveAfterPass;
  const std::int32_t E = SIM_floatToInt(needed);
  NEXTTOUCH_claim(p, SIM_now() + E, ForecastAt(E), 0);
  if (LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr) {
    st->moveTarget = P;
    st->hasMoveTarget = 1;
    const float top = st->maxSpeed;
    st->speedLimit = top < wanted ? top : wanted;
  }
  MOVERT::Actor* actor = ActorOf(p);
  if (MOVERT::MoveGroupInstance* run = MOVERT::AsMoveGroupInstance(actor ? actor->CurrentInstance().get() : nullptr))
    run->SetMoveDirection(LOCO_headingTo(at, P));
  return true;
}

namespace {

// A targeting run of the player from the speed, travel offset and phase,
// arriving at the tick (0: when the interception says).
MOVERT::SeqInstPtr MakeTargetingRun(Player* p, float speed, float offset, float phase, float tick) {
  MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::PlayerTargeting>(p, speed, offset, phase, tick);
  if (run) {
    const LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
    static_cast<MOVERT::PlayerTargeting*>(run.get())->targetFacing = st ? st->targetFacing : -50.0f;
  }
  return run;
}

// Once per touch the receiver's locomotion is put on the standing group's
// move group, so that the approach's speed limit and target steer him. A
// move group that is neither that one nor his own (a jostle, a run the
// targeting has taken over) is his to finish.
void EnsureRunGroup(DRIBBLE_INFO_DEF* record, Player* p) {
  if (!record->receiver.runGroupPending) return;
  record->receiver.runGroupPending = 0;
  MOVERT::Actor* actor = ActorOf(p);
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* g = bank ? bank->FindSequence("PHASE_MARKING_07") : nullptr;
  if (!actor || !g || g->GetKind() != MOVERT::kKindMoveGroup) return;
  MOVERT::SequenceInstance* inst = actor->CurrentInstance().get();
  if (inst && inst->GetSequenceKind() == MOVERT::kKindMoveGroup) {
    const MOVERT::Sequence* playing = inst->GetSequence();
    const MOVERT::Sequence* own = DRIBBLE_players() ? DRIBBLE_players()->OwnMoveGroup(p) : nullptr;
    if (playing != g && !(own && playing == own)) return;
  }
  MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
      static_cast<const MOVERT::MoveGroup*>(g), MATH_wrapTurns(ActorTravel(p) - Facing(p)), ActorSpeed(p), 0.0f);
  if (run) actor->PlaySequence(run, Facing(p), 4, nullptr, nullptr, 0, 0, 0);
}

}  // namespace

void trap_approachRun(DRIBBLE_INFO_DEF* record, Player* p) {
  MOVERT::Actor* actor = ActorOf(p);
  DribblePlayerFields* f = Fields(p);
  if (!record || !actor || !f) return;
  const std::int32_t now = SIM_now();
  const COORD3 at = Pos(p);
  const float top = PLAYER_getMaxSpeed(p);
  std::int32_t H = record->touchStateDeadline - now;
  COORD3 target = BALL_state().position;
  bool found = false;
  if (H > 0) {
    target = ForecastAt(H);
    found = REACH_timeForPlayer(p, MATH_distanceXZ(at, target), LOCO_headingTo(at, target), top) <=
            static_cast<float>(H);
  }
  if (!found) {
    REACH_QUERY q = REACH_QUERY::Init(p, top, kApproachReachHeight, 0, true, 0);
    q.player = nullptr;  // the approach claims nothing
    REACH_RESULT r;
    REACH_interceptBall(q, &r);
    target = r.point;
    H = SIM_floatToInt(r.tick);
  }
  // The opposing ball player who touches it first: his touch point.
  DribblePlayers* w = DRIBBLE_players();
  if (const Player* o = w ? TEAM_findBallPlayer(1 - w->Side(p)) : nullptr) {
    std::int32_t claim = 0;
    COORD3 point{0, 0, 0};
    if (DRIBBLE_getOwnClaim(o, &claim, &point) && claim < now + H) target = point;
  }
  LocoActorState* st = LOCO_players() ? LOCO_players()->ActorState(p) : nullptr;
  if (st) {
    st->moveTarget = target;
    st->hasMoveTarget = 1;
  }
  const float toTarget = LOCO_headingTo(at, target);
  const float travel = ActorTravel(p), facing = Facing(p), speed = ActorSpeed(p);
  const float T1 = MATH_wrapTurns(travel - toTarget), T2 = MATH_wrapTurns(facing - toTarget);
  const float V = MATH_absWrappedTurns(travel - facing) + kApproachAlignSlack;
  const bool aligned = V < kApproachAligned || (V >= SIM_abs(T1) && V >= SIM_abs(T2));
  const float distance = MATH_distanceXZ(at, target);
  if (speed > kApproachBrakeSpeed && (!aligned || trap_turningTest(speed, T1, distance))) {
    EnsureRunGroup(record, p);
    if (st) {
      st->moveTarget = LOCO_along(at, kApproachBrakeReach, travel);
      st->targetFacing = LOCO_headingTo(at, BALL_state().position);
      st->speedLimit = 0;
      st->resetSteering = 1;
    }
    return;
  }
  if (speed <= kApproachBrakeSpeed && MATH_absWrappedTurns(facing - toTarget) > kApproachTurnFacing &&
      distance > kApproachTurnDistance) {
    MOVERT::SeqInstPtr turn = TURN_chooseSequence(actor, st, toTarget, toTarget, 5, kTurnStartDirError,
                                                  kTurnEndDirError, kTurnTurnError, kTurnSpeedError,
                                                  kTurnExitSpeedError, kTurnThreshold);
    if (turn) {
      actor->PlaySequence(turn, facing, SEQ_getBlendTime(turn.get()), trap_onApproachResume, p, 0,
                          SEQ_getBlendMode(turn.get()), 0);
      record->receiver.runGroupPending = 0;
      f->subState = 0;
      f->counter = 0;
      return;
    }
  }
  EnsureRunGroup(record, p);
  trap_restartTargeting(p, static_cast<float>(H > 0 ? H : 0));
  record->receiver.standKind = 1;
}

MOVERT::SeqInstPtrRet trap_onApproachResume(MOVERT::Actor*, const MOVERT::SeqInstPtr& current, float* facing,
                                            float*, int*, void**, void* handlerData) {
  Player* p = static_cast<Player*>(handlerData);
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!p || !info || !current) return MOVERT::SeqInstPtrRet();
  if (facing) *facing = Facing(p);
  const float speed = current->GetSpeed();
  float offset = 0, phase = 0;
  if (current->GetSequenceKind() == MOVERT::kKindMoveGroup) {
    offset = MATH_wrapTurns(current->GetMoveDirection() - Facing(p));
    phase = current->GetPhase();
  }
  const std::int32_t now = SIM_now();
  const float tick = info->touchStateDeadline > now ? static_cast<float>(info->touchStateDeadline) : 0.0f;
  return MakeTargetingRun(p, speed, offset, phase, tick);
}

void trap_restartTargeting(Player* p, float arrival) {
  DribblePlayerFields* f = Fields(p);
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!f || !info) return;
  if (MOVERT::Actor* actor = ActorOf(p)) {
    const float facing = Facing(p);
    const float tick = arrival < 1 ? 0.0f : static_cast<float>(SIM_now()) + arrival;
    MOVERT::SeqInstPtr run = MakeTargetingRun(p, ActorSpeed(p), MATH_wrapTurns(ActorTravel(p) - facing), 0.0f, tick);
    // Without a free instance the current locomotion goes on.
    if (run) actor->PlaySequence(run, facing, 6, nullptr, nullptr, 0, 0, 0);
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
