// Skill-move playback and branching, the pace window and the run step's
// start of a pending move.
#include "engine/sim/ball/control/skillplay.h"

#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/loco/turn.h"
#include "engine/sim/players/simfloat.h"

// Runs a dribbler's canned ball-contact moves from start to end. A chosen move waits in
// pendingSkill until its contact can meet the forecast ball; DRIBBLE_playSkill then plays it and
// Started switches the player to the touch step. There dribble_stateTouch watches the branch and
// contact ticks, until dribble_afterMove or dribble_onSkillEnd leads on to another move, the run
// or the touch state. The steps share the player's DEKE_INFO_DEF: skillActive with a pendingSkill
// is a move that waits, skillActive without one a move that plays.
const MOVERT::Sequence* dribble_followOnGroup(const MOVERT::Sequence* s) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  if (!s || !bank || !s->followOn.data) return nullptr;
  const MOVERT::Sequence* t = bank->At(s->followOn.targetIndex);
  return t && t->GetKind() == MOVERT::kKindMoveGroup ? t : nullptr;
}

namespace {

using namespace dribblecontrol;

constexpr float kNoDirection = 3.4028235e38f;
constexpr float kBallLowForMove = 8;
constexpr std::int32_t kSkillStickTurnAway = 25;
constexpr std::int32_t kSkillStickNoBallKey = 16;
// In turns, about 23 degrees: how far the goal's heading must differ from the hold direction
// before a turning hold is re-aimed.
constexpr float kAfterMoveGoalShift = 0.0638889f;
constexpr std::int32_t kBranchLookAhead = 10;
// Ticks announced for a move whose plan has no contact still to come, where there is no contact
// tick to count down to.
constexpr std::int32_t kNoContactAnnounce = 6;

LocoActorState* StateOf(const Player* p) { return LOCO_players() && p ? LOCO_players()->ActorState(p) : nullptr; }

// The counter restarts together with the sub-state, so the touch step counts from the start of the
// move.
void ToTouchStep(Player* p) {
  if (DribblePlayerFields* f = Fields(p)) {
    f->subState = DRIBBLE_SUB_TOUCH;
    f->counter = 0;
  }
}

// A move that has just started: the opponent it is aimed at, its pending
// record emptied, the possession mark cleared, the touch step.
void Started(Player* p, DEKE_INFO_DEF* deke) {
  dribble_snapshotOpponent(p, &deke->snapshot);
  deke->dekeAtOpponent = dribble_isDekeAimed(p, deke->snapshot) ? 1 : 0;
  deke->pendingSkill = nullptr;
  if (DribblePlayerFields* f = Fields(p)) f->possessionMark = 0;
  ToTouchStep(p);
}

// Gives up a move that still waits. Unlike ClearMove it leaves reportEnd and paceMove as they are.
void DropPending(DEKE_INFO_DEF* deke) {
  deke->skillActive = 0;
  deke->pendingSkill = nullptr;
}

// Leaves endsAway and the contact plan alone: dribble_onSkillEnd and dribble_chooseNextAfterMove
// still read endsAway after this call. paceMove is lost, so a caller that needs it must copy it
// first.
void ClearMove(DEKE_INFO_DEF* deke) {
  deke->skillActive = 0;
  deke->pendingSkill = nullptr;
  deke->reportEnd = 0;
  deke->paceMove = 0;
}

const MOVERT::CannedSequence* Named(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  if (!s) ANIM_noteMissingName(name);
  return SEQ_asCanned(s);
}

// The player's phase move group at his speed and travel offset.
MOVERT::SeqInstPtr PhaseGroupInstance(const Player* p) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* g = bank ? bank->FindSequence("PHASE_MOVEGROUP_07") : nullptr;
  // The kind must be checked before the static_cast below, which would accept a sequence of
  // another kind unnoticed.
  if (!g || g->GetKind() != MOVERT::kKindMoveGroup) return MOVERT::SeqInstPtr();
  return MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(static_cast<const MOVERT::MoveGroup*>(g),
                                                         MATH_wrapTurns(ActorTravel(p) - Facing(p)), ActorSpeed(p),
                                                         0.0f);
}

// The ball's forecast position n ticks on and the foot point a contact at
// that distance and heading (from the facing) needs; false when the ball's
// height there is outside the contact's window.
bool ContactFoot(Player* p, const AnimData& c, float headingOffset, float rate, std::int32_t* ticks, COORD3* foot) {
  if (!c.contactTag || rate <= 0) return false;
  const ContactTagValues tag = ANIMDATA_contact(c);
  // The contact tick is authored for rate 1, so a contact at tick 10 comes after 5 ticks at rate
  // 2.
  std::int32_t n = SIM_floatToInt(static_cast<float>(tag.ticks) / rate);
  // Both reach tests divide by this count to get a step per tick, so it must not be 0.
  if (n < 1) n = 1;
  COORD3 ball = BALL_state().position;
  BALL_forecastGetPosition(n, true, &ball, nullptr);
  const float scale = DRIBBLE_players() ? DRIBBLE_players()->HeightScale(p) : 1.0f;
  // The height window is authored for a player of scale 1. At scale 1.1 a ball at height 110
  // counts as 100; a scale of 0 or less is taken as 1.
  const float h = ball.y / (scale > 0 ? scale : 1.0f);
  if (h < c.minHeight || h > c.maxHeight) return false;
  *foot = LOCO_along(ball, -tag.distance, headingOffset + Facing(p));
  *ticks = n;
  return true;
}

bool HasBallKey(const MOVERT::Sequence* s) { return s && s->FindTag(28) != nullptr; }

}  // namespace

void DribblePlayers::CountSkillMove(const Player*) {}
void DribblePlayers::LooseBall(const Player*) {}
void DribblePlayers::WarnOpposingKeeper(const Player*) {}
// False means there is no line; the two output floats are then left unwritten.
bool DribblePlayers::OffsideLine(std::int32_t, float*, float*) { return false; }
std::int32_t DribblePlayers::OneTwoRunnerState(const Player*) { return -1; }
std::int32_t DribblePlayers::PreviousTask(const Player*) { return -1; }

// --- reach tests --------------------------------------------------------------------------------

bool dribble_canPaceMoveReach(Player* p, const AnimData& c, bool strict, float rate) {
  std::int32_t n = 0;
  COORD3 foot{0, 0, 0};
  if (!ContactFoot(p, c, ANIMDATA_contact(c).heading, rate, &n, &foot)) return false;
  const COORD3 pos = Pos(p);
  // The ground the root must gain per tick, beyond the animation's own travel, to stand at the
  // foot point when the contact comes.
  COORD3 step{(foot.x - pos.x) / static_cast<float>(n), 0, (foot.z - pos.z) / static_cast<float>(n)};
  // Adds a travel of 5 per tick along the move's direction, so l is the whole speed the player
  // would show.
  step = LOCO_along(step, 5, c.travelOffset + Facing(p));
  const float l = MATH_sqrt(step.x * step.x + step.z * step.z);
  const float m = ActorSpeed(p);
  // The slower he runs, the more l may exceed 5: at speed 2 the slack is 3, from speed 3.5 upwards
  // it stays 1.5.
  float slack = 5 - m > 1.5f ? 5 - m : 1.5f;
  // The largest float as the upper bound means that the gain over his present speed is not limited
  // unless the test is strict.
  float limit = 8.75f, upper = 3.4028235e38f;
  if (strict) {
    limit = 13.25f;
    upper = 8.75f;
    slack = 7;
  }
  // Worked case: speed 5, ball 70 ahead, contact 30 from the root in 10 ticks. The foot point is
  // at 40, the step 4 and l 9. The plain test refuses, as 4 exceeds the slack of 1.5 and 9 the
  // limit of 8.75; the strict one accepts, as 4 is within both 7 and 8.75.
  return !(l - 5 > slack || l - 5 < -6 || l > limit || l - m < -6 || l - m > upper);
}

bool dribble_canDekeReach(Player* p, const AnimData& c, float rate) {
  std::int32_t n = 0;
  COORD3 foot{0, 0, 0};
  // Here the contact heading is turned by the move's travel offset as well, which the pace test
  // does not do.
  if (!ContactFoot(p, c, ANIMDATA_contact(c).heading + c.travelOffset, rate, &n, &foot)) return false;
  const COORD3 pos = Pos(p);
  const COORD3 step{(foot.x - pos.x) / static_cast<float>(n), 0, (foot.z - pos.z) / static_cast<float>(n)};
  const float speed = c.travelDistance;
  const COORD3 moved = LOCO_along(step, speed, c.travelOffset + Facing(p));
  const float v = MATH_sqrt(moved.x * moved.x + moved.z * moved.z);
  const float a = MATH_wrapTurns(MATH_atan2Turns(step.x, step.z) - ActorTravel(p));
  const float m = ActorSpeed(p);
  // The faster he runs, the less the needed step may point away from his travel: any direction
  // below speed 0.5, then 120, 75 and finally about 35 degrees.
  const float tolerance = m < 0.5f ? 0.5f : (m < 1.5f ? 1.0f / 3 : (m < 3.5f ? 0.2083f : 0.0972f));
  if (SIM_abs(v - speed) > 4 || v > 10.25f || SIM_abs(a) > tolerance) return false;
  // The move may not change his speed by more than 4 either way. With a travel of 6 and a step of
  // 3 in the same direction v is 9, which a player at speed 5 can take and one at speed 3 cannot.
  return v - m >= -4 && v - m <= 4;
}

// --- playing a move -------------------------------------------------------------------------------

bool DRIBBLE_playSkill(Player* p, const MOVERT::CannedSequence* s, const MOVERT::TransitionRecord* branch,
                       bool handOver, bool keepHold) {
  DRIBBLE_INFO_DEF* info = Info(p);
  DribblePlayerFields* f = Fields(p);
  MOVERT::Actor* actor = ActorOf(p);
  if (!info || !f || !actor || !s) return false;
  DEKE_INFO_DEF& deke = info->deke;
  const std::int32_t now = SIM_now();
  // A rate of 0 or less counts as 1, since the tick computations below divide by it.
  const float rate = deke.playbackRate > 0 ? deke.playbackRate : 1.0f;
  const float facing = dribble_skillFacing(p, s, branch ? branch->facingOffset : 0.0f, keepHold);
  // A branch comes through here too, so the index and tick now belong to the new move and its own
  // first branch group.
  deke.branchIndex = 0;
  deke.referenceFacing = facing;
  const MOVERT::TransitionRecord* firstBranch = s->GetBranchCount(0) > 0 ? s->GetBranch(0, 0) : nullptr;
  // 0 stands for no branch. A first branch at time 6 falls on tick 406 when the move starts at 400
  // with rate 1, and on 403 with rate 2.
  deke.branchTick = firstBranch ? now + SIM_floatToInt(static_cast<float>(firstBranch->time) / rate) : 0;
  COORD3 displacement{0, 0, 0};
  std::int32_t displacementTicks = 1;
  // Only the instance and the contact plan use the child chosen below; branches, flags and
  // duration are still read from s.
  const MOVERT::CannedSequence* played = s;
  float blend = 0;
  if (branch) {
    if (handOver) dribble_handOver(p, false);
    blend = static_cast<float>(branch->blendTime);
  } else {
    // The start displacement brings the foot of the first contact to the
    // ball where it will be at that contact.
    if (const MOVERT::SequenceTag* tag = s->FindContactTag()) {
      const std::int32_t l = SIM_floatToInt(static_cast<float>(static_cast<std::int16_t>(tag->U16(2))) / rate);
      COORD3 ball = BALL_state().position;
      BALL_forecastGetPosition(l, true, &ball, nullptr);
      const COORD3 foot = LOCO_along(Pos(p), static_cast<float>(tag->U16(8)), facing + tag->F32(4));
      // The gap between the ball and the foot as the animation alone would place it. With the
      // contact 30 ahead of him and the ball forecast 35 ahead, he is shifted 5 forward.
      displacement = {ball.x - foot.x, 0, ball.z - foot.z};
      displacementTicks = l;
      // The shift must be finished before the move can lead into another one: with the contact at
      // tick 10 and a branch at tick 6 it is spread over 6 ticks.
      if (deke.branchTick > 0 && deke.branchTick - now < displacementTicks) displacementTicks = deke.branchTick - now;
      if (displacementTicks < 1) displacementTicks = 1;
    }
    const LocoActorState* st = StateOf(p);
    // Among the children the one that best suits the present gait phase is played; without any,
    // the move itself is.
    if (const MOVERT::CannedSequence* child = AITOOLS_getBestPhaseInChildren(s, st ? st->gaitPhase : 0.0f))
      played = child;
    dribble_handOver(p, false);
    blend = SEQ_getBlendTimeOf(s);
  }
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(played, rate, 0.0f, false);
  if (!inst) return false;
  // The player goes along as handler data, which is how dribble_onSkillEnd knows whose move has
  // ended.
  actor->PlaySequence(inst, facing, blend, &dribble_onSkillEnd, p, 0, 0, 0);
  // A branch continues the move he is playing: only a fresh move, or a
  // branch that takes the animation over, makes him the possessor (a ball
  // someone else has won meanwhile stays theirs).
  if (!branch || handOver) BALL_setPossessor(p, 0);
  deke.skillActive = 1;
  // A branch carries on from where he is, and moves with 0x40000 also start without a shift; those
  // skip the reach tests in dribble_startPendingMove as well.
  if (!branch && !(s->flags & 0x40000)) {
    if (LocoActorState* st = StateOf(p)) {
      st->rootCorrection = displacement;
      st->rootCorrectionTicks = displacementTicks;
    }
  }
  const COORD3 pos = Pos(p);
  // The plan starts from the root as it will be after the shift, not from where he stands now.
  deke.contact.startRoot = {pos.x + displacement.x, pos.y, pos.z + displacement.z};
  deke.contact.startFacing = facing;
  deke.contact.rate = rate;
  dribble_planContact(p, &deke, played, 0);
  deke.moveEndTick = f->blockTick = now + SIM_floatToInt(s->GetDuration() / rate);
  deke.endsAway = (s->flags & 0x80) ? 1 : 0;
  deke.paceMove = (s->flags & 0x200) ? 1 : 0;
  if (!deke.reportEnd && DRIBBLE_players())
    DRIBBLE_players()->AnnounceMove(p, deke.contact.mode == 0 ? deke.contact.contactTick - now : kNoContactAnnounce,
                                    false);
  return true;
}

bool dribble_checkBranch(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  if (!info || !bank || !DRIBBLE_players()) return false;
  DEKE_INFO_DEF& deke = info->deke;
  const std::int32_t now = SIM_now();
  // The tick must match exactly, so each branch point is looked at on one tick only.
  if (deke.branchTick == 0 || now != deke.branchTick) return false;
  const MOVERT::CannedSequence* current = PLAYER_getCannedSequence(p);
  const std::uint32_t g = static_cast<std::uint32_t>(deke.branchIndex);
  if (!current || g >= current->GetBranchGroupCount()) return false;
  std::int32_t best = now + kBranchLookAhead;
  const MOVERT::CannedSequence* chosen = nullptr;
  const MOVERT::TransitionRecord* entry = nullptr;
  // One of three ways picks the branch: the queued move, the gesture with skill level and
  // variation, or the stick's angle. A queued move wins unless the playing move carries 0x200000.
  const bool byQueue = deke.userQueued && !(current->flags & 0x200000);
  const bool bySkill = !byQueue && deke.variationMode == 1;
  const std::uint32_t variation = bySkill ? DRIBBLE_dekeGetVariation() : 0;
  std::uint32_t level = bySkill ? static_cast<std::uint32_t>(DRIBBLE_dekeGetSkill(p, nullptr)) : 0;
  bool levelWithTarget = false;
  const std::int32_t stickValue = DRIBBLE_players()->SkillStickValue(p);
  for (std::uint32_t n = 0; n < current->GetBranchCount(g); ++n) {
    const MOVERT::TransitionRecord* r = current->GetBranch(g, n);
    const MOVERT::CannedSequence* target = r ? SEQ_asCanned(bank->At(r->targetIndex)) : nullptr;
    if (!target) continue;
    if (byQueue) {
      // Only the queued sequence itself will do. If no entry leads to it, nothing is chosen and
      // the move plays on.
      if (target != deke.queuedSequence) continue;
      chosen = target;
      entry = r;
      break;
    }
    if (bySkill) {
      // The first target with 0x40 replaces the level by one asked for that target. It is asked
      // once and also holds for the entries after it, so the order of the entries matters.
      if ((target->flags & 0x40) && !levelWithTarget) {
        level = static_cast<std::uint32_t>(DRIBBLE_dekeGetSkill(p, target));
        levelWithTarget = true;
      }
      std::int32_t tick = -1;
      // The target must share a bit with both the level and the variation. Among matching gestures
      // the smallest tick wins, and on equal ticks the earlier entry stays.
      if ((target->flags & level) && (target->flags & variation) && DRIBBLE_matchGesture(p, target, &tick) &&
          tick >= 0 && tick < best) {
        best = tick;
        chosen = target;
        entry = r;
      }
      continue;
    }
    // Further touches counted since the pace window opened keep the move from branching at its
    // first group.
    if (info->paceTouches > 0 && g == 0) break;
    const bool noBallKey = stickValue >= kSkillStickNoBallKey;
    const float angle = noBallKey ? 0.0f : MATH_wrapTurns(info->direction - info->paceFacing);
    // The two sides must differ: a stick value below 16 takes a target with a ball key that fits
    // the angle, a value from 16 on takes one without a ball key that fits angle 0.
    if (dribble_inWindow(target, 23, angle) && HasBallKey(target) != noBallKey) {
      chosen = target;
      entry = r;
      break;
    }
  }
  info->paceTouches = 0;
  ++deke.branchIndex;
  if (static_cast<std::uint32_t>(deke.branchIndex) < current->GetBranchGroupCount()) {
    const MOVERT::TransitionRecord* prev = current->GetBranch(g, 0);
    const MOVERT::TransitionRecord* next = current->GetBranch(g + 1, 0);
    const float rate = deke.playbackRate > 0 ? deke.playbackRate : 1.0f;
    // Branch times count from the start of the move, so only the difference is added: from a group
    // at time 6 to one at 14 it is 8 ticks at rate 1.
    if (prev && next) deke.branchTick = now + SIM_floatToInt(static_cast<float>(next->time - prev->time) / rate);
  }
  // Must follow the advance above, because DRIBBLE_playSkill sets the index and tick anew for the
  // branch's own groups.
  if (chosen) DRIBBLE_playSkill(p, chosen, entry, false, false);
  return false;
}

void dribble_stateTouch(DRIBBLE_INFO_DEF* info, Player* p) {
  DEKE_INFO_DEF* deke = &info->deke;
  // A waiting kick goes first; if it meets the ball or falls back, the move gets no further work
  // this tick.
  if (info->kickPending && (dribble_tryKick(p, nullptr, false) & (CONTACT_MEETS | CONTACT_FALLBACK))) return;
  DRIBBLE_pushStickHistory(p);
  if (dribble_afterMove(p, deke)) return;
  // Mode 0 has a contact still to play, mode 1 has none left but can still branch, and mode 2
  // sends him to the touch state.
  const std::int32_t mode = deke->contact.mode;
  bool toTouch = mode == 2;
  if (mode == 1) {
    dribble_checkBranch(p);
  } else if (mode == 0) {
    dribble_checkBranch(p);
    // Read after the branch check, so a branch taken on this very tick is judged by its own
    // contact plan.
    if (SIM_now() >= deke->contact.contactTick) {
      if (const MOVERT::CannedSequence* s = PLAYER_getCannedSequence(p)) dribble_playPlannedContact(p, deke, s);
      else toTouch = true;
    }
  }
  if (!toTouch || !DRIBBLE_players()) return;
  DRIBBLE_players()->EnterTouchState(p, 0);
  if (DRIBBLE_INFO_DEF* after = Info(p)) {
    after->receiver.touchMode = 1;
    after->receiver.standKind = 0;
  }
}

MOVERT::SeqInstPtrRet dribble_onSkillEnd(MOVERT::Actor*, const MOVERT::SeqInstPtr& current, float* facing, float*,
                                         int*, void**, void* handlerData) {
  Player* p = static_cast<Player*>(handlerData);
  DRIBBLE_INFO_DEF* info = Info(p);
  // When he has left the dribble task by now, the move's state is not touched and the sequence
  // simply goes on to its normal successor.
  if (!p || !info || Task(p) != TASK_DRIBBLE)
    return current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
  DEKE_INFO_DEF& deke = info->deke;
  if (deke.reportEnd) BALL_sendEvent<144>(BallPlayerFields{p});
  // The ball counts as his while its motion serial is the one stored at his last touch; any newer
  // motion of the ball breaks the match.
  const bool hasBall = info->ballSerial == BALL_state().motionSerial;
  if (hasBall && dribble_afterMove(p, &deke)) return MOVERT::SeqInstPtrRet();
  // Saved here because ClearMove resets it and the choice without the ball needs it further down.
  const bool pace = deke.paceMove != 0;
  ClearMove(&deke);
  const MOVERT::Sequence* ended = current ? current->GetSequence() : nullptr;
  if (!deke.endsAway && hasBall) {
    const bool beat = dribble_didDekeBeatOpponent(deke.snapshot, p);
    if (beat && DRIBBLE_players()) DRIBBLE_players()->CountSkillMove(p);
    BALL_sendEvent<143>(DribblePossessionFields{p, beat ? 1 : 0, 0});
    dribble_startRun(p, dribble_followOnGroup(ended), 0, 0, false);
    dribble_clearJustStarted();
    return MOVERT::SeqInstPtrRet();
  }
  BALL_sendEvent<143>(DribblePossessionFields{p, 0, 0});
  deke.contact.mode = 2;
  // Without the ball: a turn on the spot toward his travel, else the phase
  // move group after a pace move, else the move's own follow-on.
  MOVERT::Actor* actor = ActorOf(p);
  const float travel = ActorTravel(p);
  if (facing) *facing = Facing(p);
  MOVERT::SeqInstPtr turn = actor ? TURN_chooseSequence(actor, StateOf(p), travel, travel, 5, kTurnStartDirError,
                                                        kTurnEndDirError, kTurnTurnError, kTurnSpeedError,
                                                        kTurnExitSpeedError, kTurnThreshold)
                                  : MOVERT::SeqInstPtr();
  if (turn) return turn;
  if (pace) {
    MOVERT::SeqInstPtr g = PhaseGroupInstance(p);
    if (g) return g;
  }
  return current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
}

// --- after a pace move ------------------------------------------------------------------------------

bool dribble_afterMove(Player* p, DEKE_INFO_DEF* deke) {
  DRIBBLE_INFO_DEF* info = Info(p);
  MOVERT::Actor* actor = ActorOf(p);
  const MOVERT::CannedSequence* s = PLAYER_getCannedSequence(p);
  if (!info || !actor || !s || !(s->flags & 0x200)) return false;
  if (info->holdTurns && !(s->flags & 0x100000)) {
    const float goal = dribble_headingToGoal(p);
    if (MATH_absWrappedTurns(goal - info->holdDirection) > kAfterMoveGoalShift) {
      const float old = info->holdDirection;
      // Rounded to eighths of a turn: a goal at 0.30 gives 0.25, one at 0.32 gives 0.375.
      info->holdDirection = MATH_wrapTurns(MATH_roundToMultiple(goal, 0.125f));
      const MOVERT::CannedSequence* a = nullptr;
      const MOVERT::CannedSequence* b = nullptr;
      if (dribble_chooseTurn(p, &a, &b, old) && dribble_startTurnMove(p, deke, a)) return true;
      // dribble_chooseTurn works from holdDirection, so it had to be set for the attempt and is
      // put back when no turn starts.
      info->holdDirection = old;
    }
  }
  if (s->flags & 0x100000) info->holdTick = SIM_now();
  bool done = actor->CurrentInstance() && s->GetDuration() <= actor->CurrentInstance()->GetTime();
  // A move with 0x400 repeats itself when it reaches its end. Before that, or if the repeat cannot
  // start, it counts as done, so a next move is looked for on every tick.
  if (s->flags & 0x400) {
    if (done && dribble_startTurnMove(p, deke, s)) return true;
    done = true;
  }
  // Otherwise the move plays on only while the hold lasts, no kick waits and its end is not
  // reached.
  if (!info->holdActive || info->kickPending || done) return dribble_chooseNextAfterMove(p, deke, s);
  return false;
}

bool dribble_chooseNextAfterMove(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* s) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !DRIBBLE_players()) return false;
  const MOVERT::CannedSequence* a = nullptr;
  const MOVERT::CannedSequence* b = nullptr;
  // With a turn intended the answer is final either way: if no turn starts, the present move goes
  // on and nothing is cleared.
  if (dribble_isTurnIntent(p))
    return dribble_chooseTurn(p, &a, &b, info->holdDirection) && dribble_startTurnMove(p, deke, a);
  if (DRIBBLE_players()->SkillStickValue(p) > kSkillStickTurnAway) {
    dribble_turnAwayFromOpponent(p, true, true);
    if (deke->pendingSkill && DRIBBLE_playSkill(p, deke->pendingSkill, nullptr, false, false)) {
      Started(p, deke);
      return true;
    }
  }
  // A repeating move is kept until two ticks after the hold's end before the run or another move
  // may replace it.
  if (SIM_now() < info->holdEndTick + 2 && (s->flags & 0x400)) return false;
  ClearMove(deke);
  deke->contact.mode = 2;
  // A chained move comes before the pending kick's turn, and both before the run.
  if (dribble_tryChainedMove(p, s)) return true;
  if (info->kickPending && dribble_chooseTurn(p, &a, &b, info->holdDirection) && dribble_startTurnMove(p, deke, a))
    return true;
  if (!deke->endsAway) {
    dribble_startRun(p, dribble_followOnGroup(s), 0, 0, false);
    dribble_clearJustStarted();
    return true;
  }
  if (MOVERT::Actor* actor = ActorOf(p)) {
    MOVERT::SeqInstPtr g = PhaseGroupInstance(p);
    // No end handler is given, so dribble_onSkillEnd does not run for this group.
    if (g) actor->PlaySequence(g, Facing(p), 4, nullptr, nullptr, 0, 0, 0);
  }
  DRIBBLE_players()->EnterTouchState(p, 0);
  return true;
}

bool dribble_tryChainedMove(Player* p, const MOVERT::CannedSequence* ended) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !ended || !(ended->flags & 0x200)) return false;
  const MOVERT::SequenceTag* turnTag = ended->FindTag(23);
  const MOVERT::SequenceTag* exitTag = ended->FindTag(21);
  if (!turnTag || !exitTag) return false;
  // The ended move's turn and exit, measured from where the stick now
  // points relative to the hold.
  const float relative = MATH_wrapTurns(info->direction - info->holdDirection);
  // With turn 0.25, exit 0.1 and the stick 0.2 off the hold, a chained move must have windows
  // around 0.05 and -0.1.
  const float turn = MATH_wrapTurns(turnTag->F32(4) - relative);
  const float exit = MATH_wrapTurns(exitTag->F32(4) - relative);
  const MOVERT::CannedSequence* chained = nullptr;
  // Returning true goes on to the next move and false stops, so the first move that fits both
  // windows is taken.
  dribble_forEachMove(0x28000, [&](const MOVERT::CannedSequence* s) {
    if (!dribble_inWindow(s, 23, turn) || !dribble_inWindow(s, 21, exit)) return true;
    chained = s;
    return false;
  });
  if (!chained) return false;
  DEKE_INFO_DEF& deke = info->deke;
  DRIBBLE_setPendingSkill(p, chained);
  deke.playbackRate = 1;
  deke.userQueued = 1;
  deke.keepOnFail = 0;
  deke.queuedSequence = chained;
  if (!DRIBBLE_playSkill(p, chained, nullptr, false, true)) return false;
  Started(p, &deke);
  return true;
}

bool dribble_startTurnMove(Player* p, DEKE_INFO_DEF* deke, const MOVERT::CannedSequence* s) {
  if (!s) return false;
  DRIBBLE_setPendingSkill(p, s);
  deke->userQueued = 1;
  deke->keepOnFail = 0;
  deke->queuedSequence = s;
  // Set before the test and the start, since DRIBBLE_playSkill takes its rate from the deke
  // record.
  deke->playbackRate = DRIBBLE_paceSpeed(p);
  if (!dribble_canPaceMoveReach(p, deke->contactRecord, true, deke->playbackRate)) return false;
  if (!DRIBBLE_playSkill(p, s, nullptr, false, false)) return false;
  Started(p, deke);
  return true;
}

// --- the pace window ----------------------------------------------------------------------------------

void DRIBBLE_notePaceTouch(Player* p, std::int32_t value) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || Task(p) != TASK_DRIBBLE) return;
  info->paceValue = value;
  const std::int32_t now = SIM_now();
  // A touch at tick 400 sets the window to 403. Touches up to 423 are counted and one at 424 opens
  // a new window; while a move is active they are counted whatever the tick.
  if (!info->deke.skillActive && info->paceTick + kPaceWindowRepeat < now) {
    info->paceTick = now + kPaceWindowDelay;
    // dribble_checkBranch measures the stick's direction from this facing, not from the one he has
    // by then.
    info->paceFacing = Facing(p);
    info->paceTouches = 0;
    info->kickPending = 0;
  } else {
    ++info->paceTouches;
  }
}

bool DRIBBLE_isPaceControlled(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  return info && Task(p) == TASK_DRIBBLE && SIM_now() <= info->paceTick;
}

void dribble_checkPaceWindow(Player* p, DRIBBLE_INFO_DEF* info, DEKE_INFO_DEF* deke) {
  if (SIM_now() != info->paceTick) return;
  // A waiting kick or a touch of value 0 asks for the automatic pace move instead of a dummy.
  if (info->kickPending || info->paceValue == 0) {
    dribble_tryAutoPaceMove(p);
    return;
  }
  const bool moving = ActorSpeed(p) > 1 || BALL_state().groundSpeed > 1;
  const MOVERT::CannedSequence* dummy = Named(moving ? "DUMMY_7SP_DRIBBLE_TURN_0" : "DUMMY_0SP_DRIBBLE_TURN_0");
  if (!dummy) return;
  // The dummy is only made pending here; in the run step dribble_startPendingMove can start it
  // later in the same tick.
  DRIBBLE_setPendingSkill(p, dummy);
  deke->playbackRate = 1;
  deke->userQueued = deke->keepOnFail = deke->dekeAtOpponent = deke->endsAway = deke->reportEnd = 0;
  deke->variationMode = 0;
  deke->queuedSequence = nullptr;
}

void dribble_tryAutoPaceMove(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || Task(p) != TASK_DRIBBLE) return;
  DEKE_INFO_DEF& deke = info->deke;
  const std::int32_t now = SIM_now();
  if (now <= info->skillLockTick || deke.skillActive) return;
  const MOVERT::CannedSequence* move = nullptr;
  dribble_forEachMove(0x200020, [&](const MOVERT::CannedSequence* s) {
    move = s;
    return false;
  });
  if (!move) return;
  DRIBBLE_setPendingSkill(p, move);
  deke.playbackRate = 1;
  if (!dribble_canDekeReach(p, deke.contactRecord, 1) || !DRIBBLE_playSkill(p, move, nullptr, false, false)) return;
  Started(p, &deke);
  // Both ticks are set to the move's end, so another automatic move is refused up to and including
  // that tick.
  info->skillLockTick = info->skillRepeatTick = now + SIM_floatToInt(move->GetDuration());
  info->kickPending = info->kickStarted = info->kickRerequest = info->chargeActive = 0;
  DRIBBLE_cancelKick(p);
}

// --- the run step's moves -------------------------------------------------------------------------------

bool dribble_startPendingMove(Player* p, DRIBBLE_INFO_DEF* info) {
  DEKE_INFO_DEF& deke = info->deke;
  if (!deke.skillActive || !deke.pendingSkill || !DRIBBLE_players()) return false;
  if (BALL_state().position.y >= kBallLowForMove || info->kickPending) return false;
  const MOVERT::CannedSequence* s = deke.pendingSkill;
  // Moves with 0x100 are dropped once the stick is pushed past half. The lock tick of -1 lies in
  // the past, so it holds back no later move.
  if ((s->flags & 0x100) && DRIBBLE_players()->StickMagnitude(p) > 0.5f) {
    DropPending(&deke);
    info->skillLockTick = -1;
    return false;
  }
  bool reach = true;
  float rate = deke.playbackRate > 0 ? deke.playbackRate : 1.0f;
  if (s->flags & 0x200) {
    rate = DRIBBLE_paceSpeed(p);
    // The plain limits apply to a pace move started from the run; dribble_startTurnMove uses the
    // strict ones.
    reach = dribble_canPaceMoveReach(p, deke.contactRecord, false, rate);
  } else if (!(s->flags & 0x40000)) {
    rate = DRIBBLE_dekeSpeed(p, &deke);
    reach = dribble_canDekeReach(p, deke.contactRecord, rate);
  }
  // Such a move also needs the ball within a twelfth of a turn, 30 degrees, of his facing.
  if (reach && !deke.keepOnFail && deke.variationMode == 1 &&
      MATH_absWrappedTurns(LOCO_headingTo(Pos(p), BALL_state().position) - Facing(p)) > 1.0f / 12)
    reach = false;
  if (!reach) {
    // He is sped up to at least 6 to close on the ball, and without keepOnFail the move stays
    // pending and is tried again.
    if (info->speed < 6) info->speed = 6;
    if (deke.keepOnFail) DropPending(&deke);
    return false;
  }
  // Asked only after the first choice passed the reach test; the move that replaces it is played
  // at the rate found for the first.
  if (DRIBBLE_players()->SprintHeld(p) && (s->flags & 0x08)) {
    const MOVERT::CannedSequence* again = nullptr;
    DRIBBLE_chooseGestureSkill(p, deke.lastStickDirection, &again);
    if (again) s = deke.pendingSkill = again;
  }
  deke.playbackRate = rate;
  if (!DRIBBLE_playSkill(p, s, nullptr, false, false)) return false;
  Started(p, &deke);
  // Charged only once the move really plays, so a refused start costs nothing.
  DRIBBLE_chargeSkillSlot(p);
  return true;
}

bool dribble_runCannedMoves(Player* p, DRIBBLE_INFO_DEF* info) {
  DEKE_INFO_DEF& deke = info->deke;
  const bool turnPlaying = dribble_isNotedTurnPlaying(p);
  if (!turnPlaying) dribble_checkPaceWindow(p, info, &deke);
  // The pace window above may already have started the automatic move, which leaves him in the
  // touch step, and the run step must then stop.
  if (Fields(p)->subState != DRIBBLE_SUB_RUN) return true;
  dribble_dekeTryAutoAction(p, &deke);
  if (dribble_startPendingMove(p, info)) return true;
  // A pending sprint move of a user waits no longer than its tick.
  if (deke.skillActive && deke.pendingSkill && (deke.pendingSkill->flags & 0x08) && DRIBBLE_players()->IsUser(p))
    DropPending(&deke);
  // A skill turn is the last resort: no noted turn playing, no move waiting and the pace window's
  // tick past.
  if (!turnPlaying && !(deke.skillActive && deke.pendingSkill) && !DRIBBLE_isPaceControlled(p) &&
      dribble_wantsSkillTurn(p, info))
    dribble_startSkillTurn(p, 0, false, 1);
  return false;
}
