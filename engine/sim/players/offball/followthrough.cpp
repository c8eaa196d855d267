// Task 28: the kicker carried through the canned sequence of the contact he
// has just started, then back to positioning, into a one-two run or into
// the injured task's wait.
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"

using namespace offball;

void AIRUN_sendPlayerWallPassRun(Player* p, const COORD3* point);

namespace {

// Task 28's record in the task data block.
struct FollowThrough {
  const MOVERT::SequenceTag* contactEvent;
  const MOVERT::Sequence* earlyContactSequence;
  std::int32_t earlyContactSerial;
  std::uint8_t canDodge, isBlockedKind, touchFlag, noDodge;
  COORD3 touchPoint;
  std::int32_t touchTick;
  // The end handler the kick's sequence was played with, asked first.
  MOVERT::SequenceEndHandler previousHandler;
  void* previousData;
};
static_assert(sizeof(FollowThrough) <= kTaskDataBytes, "the follow-through record outgrows the task data block");
FollowThrough* FollowOf(Player* p) { return reinterpret_cast<FollowThrough*>(p->taskData); }

constexpr float kDodgeSpeed = 6, kDodgeDistance = 48;
// Told to run on after his pass, he starts once this long in the task.
constexpr std::int32_t kAfterPassTaskTicks = 14;
constexpr float kLeaveToRunBlend = 8;

float CurrentTime(const ORBAActor* a) {
  return a && a->CurrentInstance() ? a->CurrentInstance()->GetTime() : 0.0f;
}

// The sequence is over when the actor asks for the one after it.
MOVERT::SeqInstPtrRet FollowThroughCallback(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                            float* blendTime, int* curve, void** nextHandler, void* data) {
  Player* p = static_cast<Player*>(data);
  MOVERT::SequenceEndHandler previous = nullptr;
  void* previousData = nullptr;
  if (p && p->task == kTaskAfterKick) {
    previous = FollowOf(p)->previousHandler;
    previousData = FollowOf(p)->previousData;
    p->subState = 1;
    p->taskTicks = 0;
  }
  if (previous) return previous(actor, current, facing, blendTime, curve, nextHandler, previousData);
  return MOVERT::Actor::DefaultEndHandler(actor, current, facing, blendTime, curve, nextHandler, nullptr);
}

std::int32_t Finish(Player* p) {
  // Told to run on after his pass.
  if (ATTACK_fields(p).postPass && PLAYER_startAfterPassRun(p)) return 1;
  std::uint32_t state = 0;
  const Player* runner = nullptr;
  COORD3 target{0, 0, 0};
  if (ONETWO_current(&state, &runner, nullptr, &target) && (state == 1 || state == 4) && runner == p) {
    AIRUN_sendPlayerWallPassRun(p, &target);
    if (p->task != kTaskOneTwoRun) return PLAYER_setTask(p, kTaskOneTwoRun, true, 0, 0, nullptr);
    return 1;
  }
  if (p->taskCountdown > 0) return PLAYER_setTask(p, kTaskInjured, true, 0, p->taskCountdown, nullptr);
  const std::int32_t r = PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
  if (p->actor) p->actor->steerWhileBlending = 0;
  return r;
}

}  // namespace

namespace offball {
void InstallFollowThrough() { PLAYER_setTaskRoutines(kTaskAfterKick, PLAYERTASK_kickFollowThrough, nullptr); }
}  // namespace offball

void KICK_enterFollowThrough(Player* p, bool canDodge, const MOVERT::CannedSequence* sequence, std::uint8_t touchFlag,
                             std::uint8_t noDodge, const COORD3& touchPoint, std::int32_t touchTick) {
  if (!p) return;
  PLAYER_setTask(p, kTaskAfterKick, false, 0, 0, nullptr);
  FollowThrough* r = FollowOf(p);
  r->touchFlag = touchFlag;
  r->touchPoint = touchPoint;
  r->touchTick = touchTick;
  r->noDodge = noDodge;
  ORBAActor* a = p->actor;
  if (a && a->CurrentInstance()) {
    const float left = a->CurrentInstance()->GetRemainingTime();
    // A looping instance never ends: it sets no hold.
    if (left < 100000.0f) {
      const std::int32_t hold = std::int32_t(left) + 1;
      if (p->taskCountdown < hold) p->taskCountdown = hold;
    }
  }
  p->afterKickTouch.point = touchPoint;
  p->afterKickTouch.tick = touchTick;
  p->afterKickTouch.flag = touchFlag;
  r->canDodge = canDodge && !noDodge ? 1 : 0;
  GiveUpBall(p);
  if (sequence) {
    const std::uint16_t cat = sequence->category;
    const std::uint32_t flags = sequence->flags;
    r->isBlockedKind = ((cat == 15 && (flags & 0x1000)) || (cat == 6 && (flags & 0x200))) ? 1 : 0;
    r->contactEvent = sequence->FindContactTag();
    if (cat == 15 && !(flags & 0x1000) && r->contactEvent && r->contactEvent->U16(2) < kEarlyContactTicks) {
      r->earlyContactSequence = sequence;
      r->earlyContactSerial = BALL_state().motionSerial;
    }
  }
  if (a && a->EndHandler() != FollowThroughCallback) {
    r->previousHandler = a->EndHandler();
    r->previousData = a->HandlerData();
    a->SetEndHandler(FollowThroughCallback, p);
  }
}

std::int32_t PLAYERTASK_kickFollowThrough(Player* p) {
  if (!p) return 0;
  FollowThrough* r = FollowOf(p);
  ORBAActor* a = p->actor;
  // The hold counts down here: nothing else steps it while the kick plays.
  const bool holding = p->taskCountdown > 0;
  if (holding) --p->taskCountdown;
  if (p->subState != 0) return Finish(p);
  if (ATTACK_fields(p).postPass && p->taskTicks > kAfterPassTaskTicks) {
    PLAYER_startAfterPassRun(p);
    return 1;
  }
  if (r->canDodge && !r->isBlockedKind && !r->noDodge && a && a->speed > kDodgeSpeed) {
    Player* o = PLAYER_findNearestOpponent(p);
    if (o && GroundDistanceSq(o->Position(), p->Position()) < kDodgeDistance * kDodgeDistance) {
      collidepp_processImpact(p, o, true, true);
      return 1;
    }
  }
  if (r->earlyContactSequence && r->contactEvent && BALL_state().motionSerial != r->earlyContactSerial &&
      CurrentTime(a) + 3 <= float(r->contactEvent->U16(2))) {
    // Launched anew before our contact: the kick is abandoned the way a
    // dribble leaves to a plain run (positioning entered, his move group
    // blended in over 8 ticks from his speed and travel), and the tick ends.
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    if (a) a->RestartLocomotion(kLeaveToRunBlend);
    return 1;
  }
  if (holding && a) a->SetTargetPosition(a->RootPosition(), 1);
  // Back in a move group, still on the approach run of a first touch that
  // ended without a kick, or in any other instance that never ends (the
  // dribble's own locomotion, when the kick came from it): none of them
  // asks for a next instance, so waiting for that held the kicker here for
  // good, and a ball he had played short lay unclaimed.
  const MOVERT::SeqInstPtr& current = a ? a->CurrentInstance() : MOVERT::SeqInstPtr();
  if (a && (a->IsCurrentMoveGroup() ||
            (current && (current->GetTypeHash() == MOVERT::PlayerTargeting::TypeHash() ||
                         !(current->GetRemainingTime() < MOVERT::kNeverEnds))))) {
    p->subState = 1;
    p->taskTicks = 0;
  }
  return 0;
}
