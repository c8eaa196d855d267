// Dribbling: task 26, its entry, the per-tick arbitration and intent, the
// exit and the breakaway report.
#include "engine/sim/ball/control/dribble.h"

#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/control/strike.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/control/skillplay.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribbleevents.h"

#include <cstring>

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballworld.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using namespace dribblecontrol;

DribblePlayers* g_players = nullptr;
std::int32_t g_dribbleJustStarted = 0;
std::int32_t g_breakawayCheckTick = 0, g_breakawayReportTick = 0, g_breakawayReportSide = -1;

constexpr std::uint32_t kTrajectoryEvents = 0xfff000;
constexpr std::int32_t kSprintPadControl = 11;
constexpr float kNone = 3.4028235e38f;

LocoActorState* StateOf(const Player* p) { return LOCO_players() && p ? LOCO_players()->ActorState(p) : nullptr; }

void SetSubState(const Player* p, std::int32_t s) {
  if (DribblePlayerFields* f = Fields(p)) {
    f->subState = s;
    f->counter = 0;
  }
}

// The hooks of the dribble instance.
void HookPerTick(Player* p) {
  g_dribbleJustStarted = 0;
  DRIBBLE_reportBreakaway(p);
}
void HookRelease(Player* p) {
  if (DRIBBLE_INFO_DEF* info = Info(p)) info->ballSerial = BALL_state().motionSerial;
}
bool HookHolder(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return Task(p) == TASK_DRIBBLE && info && info->ballSerial == BALL_state().motionSerial;
}
bool HookKickWaiting(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return info && info->kickPending;
}
bool HookHold(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return info && info->holdActive;
}
bool HookPlayStopped() { return g_players && g_players->Situation() == 8; }
// The dribble instance's touch animations: a turn with branch points is
// noted for the run step.
void HookTouchMove(Player* p, const MOVERT::Sequence* move) { DRIBBLE_noteTurnSequence(p, SEQ_asCanned(move)); }
bool DribbleDirection(const Player* p, float* heading) { return g_players && g_players->StickDirection(p, heading); }

}  // namespace

DribblePlayers* DRIBBLE_players() { return g_players; }
void dribble_clearJustStarted() { g_dribbleJustStarted = 0; }
void DRIBBLE_connect(DribblePlayers* players) { g_players = players; }

void DRIBBLE_registerHooks() {
  DribbleHooks h;
  h.perTick = HookPerTick;
  h.releaseAtContact = HookRelease;
  h.isDribblingHolder = HookHolder;
  h.kickWaiting = HookKickWaiting;
  h.holdActive = HookHold;
  h.playStopped = HookPlayStopped;
  h.reportSkillMove = HookTouchMove;
  DRIBBLE_setHooks(h);
  LOCO_setDribbleDirectionSource(DribbleDirection);
}

MOVERT::DribbleInstance* DRIBBLE_getInstance(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  if (!a || !a->CurrentInstance() || a->CurrentInstance()->GetTypeHash() != MOVERT::DribbleInstance::TypeHash())
    return nullptr;
  return static_cast<MOVERT::DribbleInstance*>(a->CurrentInstance().get());
}

bool DRIBBLE_isShielding(const Player* p) {
  const MOVERT::DribbleInstance* d = Task(p) == TASK_DRIBBLE ? DRIBBLE_getInstance(p) : nullptr;
  return d && d->shielding;
}

void DRIBBLE_setShieldOpponentOf(Player* p, const Player* opponent) {
  if (MOVERT::DribbleInstance* d = Task(p) == TASK_DRIBBLE ? DRIBBLE_getInstance(p) : nullptr)
    d->SetShieldOpponent(opponent);
}

void DRIBBLE_clearShieldOpponentOf(Player* p, const Player* opponent) {
  if (MOVERT::DribbleInstance* d = Task(p) == TASK_DRIBBLE ? DRIBBLE_getInstance(p) : nullptr)
    d->ClearShieldOpponent(opponent);
}

const Player* DRIBBLE_getShieldOpponent(const Player* p) {
  const MOVERT::DribbleInstance* d = Task(p) == TASK_DRIBBLE ? DRIBBLE_getInstance(p) : nullptr;
  return d ? d->shieldOpponent : nullptr;
}

bool DRIBBLE_requestStopTouch(Player* p, std::int32_t value) {
  if (Task(p) != TASK_DRIBBLE) return false;
  DribblePlayerFields& f = *g_players->Fields(p);
  if (f.stopTouchTick >= 0 && SIM_now() - f.stopTouchTick <= kStopTouchTicks) return false;
  f.stopTouchTick = SIM_now();
  f.stopTouchValue = value;
  return true;
}

bool DRIBBLE_isStopTouchActive(const Player* p) {
  if (Task(p) != TASK_DRIBBLE) return false;
  const DribblePlayerFields& f = *g_players->Fields(p);
  return f.stopTouchTick >= 0 && SIM_now() - f.stopTouchTick < kStopTouchTicks;
}

void DRIBBLE_startShield(Player* p, bool, bool value) {
  if (!InBallTask(p)) return;
  g_players->Fields(p)->shieldWanted = value ? 1 : 0;
}

void DRIBBLE_endShield(Player* p) {
  if (!p || !g_players) return;
  g_players->Fields(p)->shieldWanted = 0;
  if (const Player* o = DRIBBLE_getShieldOpponent(p)) DRIBBLE_clearShieldOpponentOf(p, o);
}

bool DRIBBLE_isShieldWanted(const Player* p) { return InBallTask(p) && g_players->Fields(p)->shieldWanted; }

void DRIBBLE_stopIfMoving(Player* p) {
  if (Task(p) != TASK_DRIBBLE || DRIBBLE_isShielding(p)) return;
  Info(p)->speed = 0;
  MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p);
  if (!d) return;
  d->SetTargetSpeed(0, false);
  // A wanted speed of 0 alone does not stop a run: while the ball rolls
  // faster than a walk the run chases it at 6 and each touch knocks it on
  // along his travel, so he never stands. The stop asks the run's next
  // touch to take the ball dead where he comes to a stand.
  d->stopAsked = 1;
}

bool PLAYER_isInBodyContact(const Player* p) {
  switch (Task(p)) {
    case TASK_DRIBBLE: return DRIBBLE_isShielding(p);
    case 31: return LOCO_players()->InMarkingContact(p);
    case TASK_FIRST_TOUCH: return Info(p) && Info(p)->partner;
    default: return false;
  }
}

// Playing the ball is being in body contact over it.
bool PLAYER_isPlayingBall(const Player* p) { return PLAYER_isInBodyContact(p); }

void DRIBBLE_stopPartner(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !info->partner || info->earlyContact || Task(info->partner) != TASK_DRIBBLE) return;
  DribblePlayerFields* f = Fields(info->partner);
  f->subState = 0;
  f->counter = 0;
  for (Player* q : {p, info->partner})
    if (LocoActorState* st = StateOf(q)) st->rootCorrectionTicks = 0;
}

bool DRIBBLE_hasBall(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  const BALL_STATE_DEF& ball = BALL_state();
  return InBallTask(p) && info && info->ballSerial == ball.motionSerial && !(ball.tickFlags & kTrajectoryEvents);
}

void DRIBBLE_scheduleForcedExit(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !g_players) return;
  const std::int32_t situation = g_players->Situation();
  if (situation == 9 || situation == 1) return;
  if ((BALL_state().tickFlags & 0x10) && info->forcedExitTick == 0) info->forcedExitTick = SIM_now() + 15;
}

bool dribble_checkForcedExit(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || info->forcedExitTick <= 0 || SIM_now() < info->forcedExitTick) return false;
  info->forcedExitTick = 0;
  DRIBBLE_exit(p, false);
  return true;
}

bool dribble_runExitTimer(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !g_players) return false;
  // A release asked for while play is stopped ends the dribble before its
  // next touch, imminent or not: a touch of the dead ball would count as a
  // kick and take the restart from its taker.
  const bool playStopped = g_players->Situation() != 9;
  if (info->exitRequested && info->forcedExitTick == 0 && (playStopped || NEXTTOUCH_isNotImminent(p)))
    info->forcedExitTick = SIM_now();
  DRIBBLE_scheduleForcedExit(p);
  return dribble_checkForcedExit(p);
}

void DRIBBLE_requestExit(Player* p) {
  if (InBallTask(p)) Info(p)->exitRequested = 1;
}
void DRIBBLE_cancelExit(Player* p) {
  if (InBallTask(p)) Info(p)->exitRequested = 0;
}
bool DRIBBLE_isExitRequested(const Player* p) { return InBallTask(p) && Info(p)->exitRequested; }

bool DRIBBLE_setBallSerial(Player* p, std::int32_t serial) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !(info->trapLaunched || info->kickArmed)) return false;
  info->ballSerial = serial;
  return true;
}

bool DRIBBLE_isSprinting(const Player* p) { return Task(p) == TASK_DRIBBLE && Info(p)->sprinting; }
std::int32_t DRIBBLE_getTouchCount(const Player* p) { return InBallTask(p) ? Info(p)->touchCount : -1; }
std::int32_t DRIBBLE_getSprintTouches(const Player* p) { return Task(p) == TASK_DRIBBLE ? Info(p)->sprintTouches : 0; }
std::int32_t DRIBBLE_getTicksInDribble(const Player* p) {
  return Task(p) == TASK_DRIBBLE ? SIM_now() - Info(p)->startTick : 0;
}
bool DRIBBLE_hasPartner(const Player* p) { return InBallTask(p) && Info(p)->partner; }

Player* DRIBBLE_setSupporter(Player* p, Player* teammate) {
  DribblePlayerFields* f = Fields(p);
  if (f && !f->teamPartner) {
    f->teamPartner = teammate;
    if (Task(p) == TASK_DRIBBLE) Info(p)->supporter = teammate;
  }
  return p;
}

bool DRIBBLE_isKickPending(const Player* p) { return InBallTask(p) && Info(p)->kickPending; }
bool DRIBBLE_isKickArmed(const Player* p) { return Task(p) == TASK_DRIBBLE && Info(p)->kickArmed; }
bool DRIBBLE_isActiveBallPlayer(const Player* p) { return InBallTask(p) && !Info(p)->kickStruck; }
bool DRIBBLE_isRunningOrTouching(const Player* p) {
  const DribblePlayerFields* f = Fields(p);
  return Task(p) == TASK_DRIBBLE && f && (f->subState == DRIBBLE_SUB_RUN || f->subState == DRIBBLE_SUB_TOUCH);
}

std::int32_t DRIBBLE_ballTaskStep(const Player* p, bool* touchUnderWay, bool* kickStarted) {
  *touchUnderWay = *kickStarted = false;
  const DRIBBLE_INFO_DEF* info = Info(p);
  const DribblePlayerFields* f = Fields(p);
  if (!InBallTask(p) || !info || !f) return -1;
  if (Task(p) == TASK_DRIBBLE) {
    *touchUnderWay = f->subState >= DRIBBLE_SUB_KICK && f->subState <= DRIBBLE_SUB_TOUCH;
    *kickStarted = info->kickStarted != 0;
  } else {
    *touchUnderWay = info->trapLaunched != 0;
  }
  return f->subState;
}

bool DRIBBLE_getKickAim(const Player* p, std::int32_t* tick, float* aim, std::int32_t* flags) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  const DribblePlayerFields* f = Fields(p);
  if (Task(p) != TASK_DRIBBLE || !info || !f) return false;
  if (f->subState != DRIBBLE_SUB_KICK && f->subState != DRIBBLE_SUB_STRIKE) return false;
  if (!info->kickPending || !info->kickStarted) return false;
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  if (tick) *tick = info->eventTick;
  if (aim) *aim = slot ? slot->request.heading : 0.0f;
  if (flags) *flags = slot ? slot->GetKickClass() : 0;
  return true;
}

const MOVERT::CannedSequence* PLAYER_getCannedSequence(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  return a && a->CurrentInstance() ? SEQ_asCanned(a->CurrentInstance()->GetSequence()) : nullptr;
}

bool DRIBBLE_begin(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  if (!info || !f) return false;
  const std::int32_t task = Task(p);
  if (task == TASK_DRIBBLE) return true;
  if (task == TASK_FIRST_TOUCH) {
    const DRIBBLE_INFO_DEF saved = *info;
    g_players->SetTask(p, TASK_DRIBBLE, 0, false);
    *info = saved;
  } else {
    // Entered afresh, the task's enter hands the actor's animation over to
    // the dribble.
    g_players->SetTask(p, TASK_DRIBBLE, 0, true);
    info->exitRequested = 0;
    if (KickRequestSlot* slot = KICKREQ_getSlot(p)) slot->Reset();
  }
  info->deke.lastStickDirection = kNone;
  g_dribbleJustStarted = 1;
  f->possessionMark = 0;
  const std::int32_t serial = BALL_state().motionSerial;
  f->touchSerial = info->ballSerial = serial;
  info->startTick = SIM_now();
  if (info->touchCount > 0) BALL_setPossessor(p, 0);
  if (!BALL_state().controller) BALL_setController(p);
  return true;
}

float dribble_instanceSkill(const Player* p) {
  if (LOCO_players() && LOCO_players()->FormationSlot(p) == 0 && g_players) {
    const COORD3 pos = Pos(p);
    if (PITCH_isInPenaltyAreaOfEnd(g_players->EndIndex(g_players->Side(p)), &pos, 0)) return 1.0f;
  }
  return g_players ? g_players->AttributeFraction(p, 6) : 0.5f;
}

MOVERT::DribbleInstance* dribble_startRun(Player* p, const MOVERT::Sequence* moveGroup, float speedFactor,
                                          float startTime, bool forceSprint) {
  DRIBBLE_begin(p);
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::Actor* actor = ActorOf(p);
  LocoActorState* st = StateOf(p);
  if (!info || !actor || !st) return nullptr;
  st->hasMoveTarget = 0;
  info->ballSerial = BALL_state().motionSerial;
  float speed = ActorSpeed(p);
  const float offset = MATH_wrapTurns(ActorTravel(p) - Facing(p));
  if (SIM_abs(offset) > 0.25f && moveGroup) speed = SEQ_getParams(moveGroup).first;
  if (speedFactor > 0) speed *= speedFactor;
  info->speed = speed;
  float heading = 0;
  if (g_players->StickDirection(p, &heading)) info->direction = heading;
  else info->direction = LOCO_headingTo(Pos(p), BALL_state().position);
  if (g_players->StickMagnitude(p) < 0.5f) info->speed = 0;
  if (g_players->SprintHeld(p)) {
    info->sprinting = 1;
    info->speed = 8.75f;
  }
  float facing = Facing(p);
  float correction = 0;
  if (moveGroup && actor->CurrentInstance() && actor->CurrentInstance()->GetSequence() == moveGroup) {
    const float groupOffset = MATH_wrapTurns(actor->CurrentInstance()->GetFacing() - ActorTravel(p));
    facing = MATH_wrapTurns(facing + groupOffset);
    correction = -groupOffset;
  }
  const float maxSpeed = PLAYER_getMaxSpeed(p);
  float run = info->speed < maxSpeed ? info->speed : maxSpeed;
  if (BALL_state().groundSpeed <= 6 && ActorSpeed(p) <= 4) {
    info->speed = 0;
    run = 0;
  }
  if (forceSprint) {
    run = maxSpeed;
    info->speed = maxSpeed;
    info->sprinting = 1;
  }
  const float phase = moveGroup ? SEQ_getParams(moveGroup).facingOffset : 0.0f;
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::DribbleInstance>(
      info->speed, run, phase,
      reinterpret_cast<MOVERT::DribbleContactCallback>(+[](Player* pl, const COORD3& target, float direction,
                                                            std::int32_t ticks, MOVERT::SequenceInstance* touch) {
        dribble_onTouch(pl, target, direction, ticks, touch);
      }),
      +[](Player* pl, float timer, MOVERT::SequenceInstance* touch) { dribble_onRunEnd(pl, timer, touch); }, p,
      MOVERT::MatchBank(), AnimGraph::Instance());
  if (!inst) return nullptr;
  auto* d = static_cast<MOVERT::DribbleInstance*>(inst.get());
  d->SetSkill(dribble_instanceSkill(p));
  d->SetTargetSpeed(info->speed, info->sprinting);
  d->targetDirection = MATH_wrapTurns(info->direction);
  d->facingOffset = correction;
  (void)startTime;
  actor->PlaySequence(inst, facing, 6, nullptr, nullptr, 0, 0, 0);
  SetSubState(p, DRIBBLE_SUB_RUN);
  return d;
}

void dribble_keepInPitch(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  const COORD3 ball = BALL_state().position;
  const float d = info->sprinting ? 400.0f : 128.0f;
  COORD3 q = LOCO_along(ball, d, info->direction);
  if (PITCH_isOnPitch(&q, 0)) return;
  for (float turn : {0.06944445f, -0.06944445f}) {
    q = LOCO_along(ball, d, info->direction + turn);
    if (PITCH_isOnPitch(&q, 0)) {
      info->direction = MATH_wrapTurns(info->direction + turn);
      return;
    }
  }
}

float dribble_desiredSpeed(Player* p, bool sprint) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (DRIBBLE_isStopTouchActive(p)) return 0;
  const BALL_STATE_DEF& ball = BALL_state();
  const float magnitude = g_players->StickMagnitude(p);
  const bool passToMe = ball.motionSerial == ball.passSerial && ball.passReceiver == p;
  if (passToMe || sprint) return (magnitude > 0.25f || ActorSpeed(p) >= 3) ? PLAYER_getMaxSpeed(p) : 0.0f;
  return (info->kickPending || magnitude >= 0.5f) ? 6.0f : 0.0f;
}

void dribble_updateIntent(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  const BALL_STATE_DEF& ball = BALL_state();
  // The charge window closes once its ticks have run out: a request that
  // never became a kick would otherwise hold the run's direction for good.
  if (--info->chargeTicks <= 0 && info->chargeActive) DRIBBLE_setCharge(p, 0);
  if (g_players->SprintHeld(p)) {
    if (!info->sprinting) ++info->sprintTouches;
  } else {
    info->sprintTouches = 0;
  }
  info->sprinting = info->sprintTouches > 1;
  if (info->chargeActive) {
    const float v = ActorSpeed(p);
    if (v > info->speed) info->speed = v;
  } else {
    float heading = 0;
    if (g_players->StickDirection(p, &heading)) {
      info->direction = heading;
    } else {
      info->direction = ActorTravel(p);
      // A user holding his sprint without a direction on the move is
      // offered a turn away from the nearest opponent.
      if (g_players->IsUser(p) && g_players->PadControlActive(p, kSprintPadControl) &&
          (ActorSpeed(p) > 1 || ball.groundSpeed > 2))
        dribble_turnAwayFromOpponent(p, false, false);
    }
    info->speed = dribble_desiredSpeed(p, info->sprinting);
  }
  if (!g_players->IsUser(p)) {
    info->touchKind = ball.groundSpeed > 10 && g_players->AttributeFraction(p, 6) < 0.5f ? 0 : 1;
  } else if (ball.groundSpeed < 3) {
    info->touchKind = 1;
  } else {
    info->touchKind = 0;
    const float off = MATH_absWrappedTurns(LOCO_headingTo(Pos(p), ball.position) - info->direction);
    if (g_players->StickMagnitude(p) > 0.5f && off < 0.1875f) info->touchKind = 1;
    else if (off > 0.375f && (SSRand::Next(SSRAND_TAG(dribble_updateIntent), __LINE__) & 1)) info->touchKind = 2;
  }
  if (info->touchCount != 0) dribble_keepInPitch(p);
}

bool dribble_isBallFree(Player* p, std::int32_t reference) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  const BALL_STATE_DEF& ball = BALL_state();
  const std::int32_t side = g_players->Side(p);
  if (g_players->TeamInPhaseZero(side)) return false;
  if (info->partner && ball.position.y > 16) return false;
  if (info->kickArmed) return false;
  if (BALL_flow() && BALL_flow()->CurrentKickIsFreeKick()) return false;
  if (!ball.possessor) return true;
  if (Task(p) == TASK_FIRST_TOUCH && g_players->TrapTouchValue(p) > 0) return true;
  const std::int32_t ahead = reference - SIM_now();
  if (info->touchCount <= 1 && ahead > 49) return true;
  if (info->touchCount != 1 || ahead < 15) return false;
  COORD3 at = ball.position;
  BALL_forecastGetPosition(8, true, &at, nullptr);
  float oppDistance = 0;
  const Player* opp = BALL_players() ? BALL_players()->NearestOutfield(1 - side, at, &oppDistance) : nullptr;
  if (!opp) return false;
  if (MATH_distanceXZ(Pos(p), at) <= oppDistance) return false;
  const float oppHeading = LOCO_headingTo(BALL_players()->ActorPosition(opp), ball.position);
  if (MATH_absWrappedTurns(oppHeading - ball.travelHeading) <= 0.41666667f) return false;
  return true;
}

bool dribble_arbitrate(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  const NEXT_TOUCH_DEF& nt = NEXTTOUCH_record();
  std::int32_t reference = SIM_now();
  if (nt.valid && nt.tick > reference) reference = nt.tick;
  const std::int32_t side = g_players->Side(p);
  bool result = true;
  if (dribble_isBallFree(p, reference)) {
    std::int32_t picking = -1;
    if (SIM_now() % 8 == side) picking = side;
    else if (SIM_now() % 2 == 1 - side) picking = 1 - side;
    Player* chaser = picking >= 0 ? g_players->ChooseBallChaser(picking, p) : nullptr;
    if (chaser) {
      const std::int32_t ct = Task(chaser);
      if (ct != TASK_OOP_REACT && ct != TASK_DRIBBLE && ct != TASK_FIRST_TOUCH) {
        Player* ballPlayer = TEAM_findBallPlayer(picking);
        // A dribbling ball player of the picking side keeps the ball; one
        // running onto it on his targeting instance gives up his dribble.
        if (!ballPlayer || Task(ballPlayer) != TASK_DRIBBLE) {
          if (ballPlayer && TARGETING_of(ballPlayer)) DRIBBLE_exit(ballPlayer, false);
          g_players->EnterTouchState(chaser, 0);
          result = ballPlayer != p;
        }
      }
    }
  } else if (!info->partner && !info->kickArmed && (info->touchCount > 1 || reference - SIM_now() > 39)) {
    g_players->ReactToDribbler(1 - side, p);
  }
  if (!InBallTask(p)) return false;
  dribble_updateIntent(p);
  if (g_players->Situation() != 9 && (BALL_state().tickFlags & 0x10)) {
    info->speed = 0;
    info->touchKind = 0;
  }
  return result;
}

void dribble_stateRun(DRIBBLE_INFO_DEF* info, Player* p) {
  MOVERT::DribbleInstance* d = DRIBBLE_getInstance(p);
  if (!d) return;
  // The canned moves (a started one leaves the run for the touch step).
  if (dribble_runCannedMoves(p, info)) return;
  float speed = info->speed;
  if (g_players->Fields(p)->shieldWanted) {
    // Shielding for the team AI: against the nearest opponent in reach, at
    // no more than the shielding pace.
    float distance = 0;
    const Player* opp = LOCO_players() ? LOCO_players()->NearestOpponent(p, &distance) : nullptr;
    if (opp && distance <= kShieldReach) d->SetShieldOpponent(opp);
    else if (d->shieldOpponent) d->ClearShieldOpponent(d->shieldOpponent);
    if (speed > kShieldSpeed) speed = kShieldSpeed;
  }
  d->SetTargetSpeed(speed, info->sprinting);
  d->SetTargetDirection(info->direction, false);
  d->chargeFlag = info->chargeActive;
  // The instance's next planned touch is claimed every tick.
  std::int32_t t1 = -1, t2 = -1;
  COORD3 p1{0, 0, 0}, p2{0, 0, 0};
  d->GetContacts(&t1, &p1, &t2, &p2);
  std::int32_t ticks = t1;
  COORD3 point = p1;
  if (ticks < 0) {
    ticks = t2;
    point = p2;
  }
  if (ticks < 0 && d->touchTimer != MOVERT::kNeverEnds) ticks = SIM_floatToInt(d->touchTimer);
  if (ticks >= 0) NEXTTOUCH_claim(p, SIM_now() + ticks, point, 0);
  if (g_players->Situation() == 13) dribble_chooseDribbleIntoGoalAction(p);
  if (info->kickPending) dribble_tryKick(p, nullptr, false);
}

void DRIBBLE_update(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  if (!info || !f) return;
  const BALL_STATE_DEF& ball = BALL_state();
  if (!InBallTask(p) || info->ballSerial != ball.motionSerial || (ball.tickFlags & kTrajectoryEvents)) {
    DRIBBLE_exit(p, info->ballSerial == -2);
    return;
  }
  if (dribble_runExitTimer(p)) return;
  if (!dribble_arbitrate(p)) return;
  DRIBBLE_stickTick(p);
  switch (f->subState) {
    case DRIBBLE_SUB_RUN: dribble_stateRun(info, p); break;
    case DRIBBLE_SUB_KICK: dribble_stateKick(info, p); break;
    case DRIBBLE_SUB_STRIKE: dribble_stateStrike(info, p); break;
    case DRIBBLE_SUB_SECOND_TOUCH: dribble_stateSecondTouch(info, p); break;
    case DRIBBLE_SUB_TOUCH: dribble_stateTouch(info, p); break;
    default: break;
  }
  if (Task(p) == TASK_DRIBBLE) DRIBBLE_updateHeadTracking(p);
}

void DRIBBLE_taskEnter(Player* p) { dribble_handOver(p, true); }

namespace {

void LeaveToRun(Player* p) {
  g_players->SetTask(p, TASK_POSITION, 0, true);
  MOVERT::Actor* a = ActorOf(p);
  const MOVERT::MoveGroup* g = DRIBBLE_walkGroup();
  if (!a || !g) return;
  MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
      g, MATH_wrapTurns(ActorTravel(p) - Facing(p)), ActorSpeed(p), 0.0f);
  if (mg) a->PlaySequence(mg, Facing(p), 8, nullptr, nullptr, 0, 0, 0);
}

void Leave(Player* p, bool followOn, bool releaseClaim) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  const std::int32_t task = Task(p);
  g_players->ReportDribbleLength(p, task == TASK_DRIBBLE ? SIM_now() - info->startTick : 0);
  std::int32_t cool = 0;
  if (info->ballSerial == -2) cool = followOn ? 8 : 12;
  else if (info->ballSerial == -1) cool = 0;
  else cool = followOn ? 0 : 6;
  if (cool > f->exitCooldown) f->exitCooldown = cool;
  if (LocoActorState* st = StateOf(p)) st->hasMoveTarget = 0;
  if (task == TASK_DRIBBLE && info->kickArmed) f->blockTick = SIM_now() + 3;
  const std::int32_t situation = g_players->Situation();
  if (situation != 9 && situation != 11) {
    MOVERT::Actor* a = ActorOf(p);
    float remaining = a && a->CurrentInstance() ? a->CurrentInstance()->GetRemainingTime() : 0.0f;
    if (remaining > 1000) remaining = 1000;
    g_players->SetTask(p, TASK_OOP_REACT, SIM_floatToInt(remaining), true);
  } else if (followOn) {
    if (f->exitCooldown < 1) {
      MOVERT::Actor* a = ActorOf(p);
      if (a && PLAYER_getCannedSequence(p) && DRIBBLE_walkGroup()) {
        MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(DRIBBLE_walkGroup(), 0.0f,
                                                                                 ActorSpeed(p), 0.0f);
        if (mg) a->PlaySequence(mg, Facing(p), 4, nullptr, nullptr, 0, 0, 0);
      }
      g_players->SetTask(p, TASK_POSITION, 0, true);
    } else {
      g_players->SetTask(p, TASK_WAIT, f->exitCooldown, true);
    }
  } else {
    bool handled = false;
    if (task == TASK_DRIBBLE && info->kickArmed && info->kickSequence) {
      if (DRIBBLE_hasBall(p)) {
        f->blockTick = SIM_now() + 3;
      } else if (info->kickSequence->category == 15 && !(info->kickSequence->flags & 0x1000)) {
        const MOVERT::SequenceTag* tag = info->kickSequence->FindContactTag();
        MOVERT::Actor* a = ActorOf(p);
        const float time = a && a->CurrentInstance() ? a->CurrentInstance()->GetTime() : 0.0f;
        if (tag && tag->U16(2) < 32 && static_cast<float>(tag->U16(2)) >= time + 3) {
          LeaveToRun(p);
          handled = true;
        }
      }
    }
    if (!handled) {
      const std::uint8_t mark = f->possessionMark;
      g_players->EnterFollowThrough(p, info->kickSequence, info->kickPending, info->claimTick, info->touchPoint);
      if (mark == 255) f->possessionMark = 255;
    }
  }
  NEXTTOUCH_release(p);
}

}  // namespace

void DRIBBLE_exit(Player* p, bool releaseClaim) {
  if (!InBallTask(p)) return;
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::Actor* a = ActorOf(p);
  bool followOn = false;
  if (a && a->CurrentInstance()) {
    const MOVERT::Sequence* s = a->CurrentInstance()->GetSequence();
    const MOVERT::AnimBank* bank = MOVERT::MatchBank();
    const bool trapStand = bank && s && s == bank->FindSequence("TRAP_STAND");
    const std::uint32_t hash = a->CurrentInstance()->GetTypeHash();
    const bool kindOk = hash == MOVERT::CannedSequenceInstance::TypeHash() ||
                        hash == MOVERT::MoveGroupInstance::TypeHash();
    followOn = !trapStand && (info->kickStarted || !info->holdActive) && kindOk;
  }
  Leave(p, followOn, releaseClaim);
}

void DRIBBLE_setPossessionMarks(Player* p) {
  const std::int32_t side = g_players->Side(p);
  Player* other = TEAM_findBallPlayer(1 - side);
  DribblePlayerFields* mine = Fields(p);
  const DRIBBLE_INFO_DEF* theirs = other ? Info(other) : nullptr;
  const bool trapping = other && trap_isTrapping(other);
  if (trapping || (theirs && Task(other) == TASK_DRIBBLE && (theirs->kickArmed != 0) != trapping)) {
    mine->possessionMark = 255;
    Fields(other)->possessionMark = 255;
    return;
  }
  mine->possessionMark = 0;
  if (other) Fields(other)->possessionMark = 100;
}

void DRIBBLE_resetBreakaway() {
  g_breakawayCheckTick = 0;
  g_breakawayReportTick = 0;
  g_breakawayReportSide = -1;
}

void DRIBBLE_reportBreakaway(Player* p) {
  if (!g_players || !LOCO_players()) return;
  const std::int32_t now = SIM_now();
  if (now - g_breakawayCheckTick < 20) return;
  g_breakawayCheckTick = now;
  const std::int32_t side = g_players->Side(p);
  if (g_breakawayReportTick != 0 && g_breakawayReportSide == side && now - g_breakawayReportTick < 1000) return;
  const float speed = ActorSpeed(p);
  const COORD3 pos = Pos(p);
  const std::int32_t end = g_players->EndIndex(side);
  const float L = PITCH_constants().halfLength;
  if (!(speed > 6.5f) || (pos.z >= 0) == (end == 1) || !(SIM_abs(pos.z) < (L - 864) + 240)) return;
  const float travel = ActorTravel(p);
  const COORD3 ahead = LOCO_along(pos, 45 * speed, travel);
  const std::uint32_t zone = PITCH_getZoneFlags(p, ahead);
  const float towardGoal = end == 0 ? 0.0f : 0.5f;
  const bool toward = MATH_absWrappedTurns(travel - towardGoal) <= 0.125f;
  float r0;
  if ((zone & ZONE_OPPOSING_BOX) && SIM_abs(pos.z) < L - 864) r0 = 240;
  else if ((zone & ZONE_OPPOSING_DEEP_WIDE) && toward) r0 = 384;
  else return;
  for (std::int32_t i = 0; i < 11; ++i) {
    Player* o = g_players->PlayerAt(1 - side, i);
    if (!o) continue;
    const COORD3 op = Pos(o);
    const float dist = MATH_distanceXZ(pos, op);
    if (dist > 480) continue;
    const float angle = MATH_absWrappedTurns(LOCO_headingTo(pos, op) - travel);
    if (angle <= 1.0f / 6.0f) return;
    const float a = angle < 0.41666667f ? angle : 0.41666667f;
    const float t = (a - 1.0f / 6.0f) / (0.41666667f - 1.0f / 6.0f);
    if (dist <= r0 + t * (72 - r0)) return;
  }
  g_breakawayReportSide = side;
  g_breakawayReportTick = now;
  BALL_sendEvent<200>(DribbleBreakawayFields{p, zone});
}
