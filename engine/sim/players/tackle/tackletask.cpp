// The ball tackle (task 32): the three tables of tackle animations, the
// plan that picks the animation, the contact frame and the member whose
// contact point meets the ball's forecast position on that frame, the start
// with its slide correction, and the task's wind-up, contact window,
// follow-through and recovery.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/compositeinst.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// Capacity of each table; AddEntry drops whatever comes after the 128th entry.
constexpr int kTableEntries = 128;
constexpr const char* kChooseTag = SSRAND_TAG(balltackle_ChooseTackleAnimation);

struct TackleTable {
  std::int32_t count = 0;
  TackleTableEntry entries[kTableEntries];
};
// Indexed by the choice in balltackle_ChooseTackleAnimation: 0 holds start speeds up to 4.5, 1 the
// faster ones, 2 the entries whose sequence has flag 0x10000.
TackleTable g_tables[3];

// The auto values serve an automatic tackle, the block values the other kind. Points is how many
// contact frames a fully skilled player may try in one animation, FrameMax the latest frame tried.
struct ContactSettings {
  bool read = false;
  std::int32_t autoPoints = 4, autoFrameMax = 10, blockPoints = 8, blockFrameMax = 15;
};
ContactSettings g_contactKeys;

// Read on the first plan and then kept; balltackle_fillTables clears the record, so changed
// settings count from the next fill on.
void ReadContactSettings() {
  if (g_contactKeys.read) return;
  const Settings& s = Settings::Instance();
  g_contactKeys.autoPoints = s.GetIntOr("AUTO_TACKLE_MAX_CONTACT_POINTS", 4);
  g_contactKeys.autoFrameMax = s.GetIntOr("AUTO_TACKLE_CONTACT_FRAME_MAX", 10);
  g_contactKeys.blockPoints = s.GetIntOr("BLOCK_TACKLE_MAX_CONTACT_POINTS", 8);
  g_contactKeys.blockFrameMax = s.GetIntOr("BLOCK_TACKLE_CONTACT_FRAME_MAX", 15);
  g_contactKeys.read = true;
}

void AddEntry(int table, const TackleTableEntry& e) {
  TackleTable& t = g_tables[table];
  if (t.count < kTableEntries) t.entries[t.count++] = e;
}

// Task 32's record in the player's task data block.
struct BallTackleTask {
  // All four are absolute simulation ticks, not frames of the animation.
  std::int32_t contactTick, endTick, windowStart, windowEnd;
  std::int32_t serial[2];
  Player* opponent;
  // Handed by address to IMPACT_resolveTackleContact on each tick, so they must last as long as
  // the task does.
  std::int32_t counters[2];
  // origin is where the player stood when the plan was made, ballPoint the ball's forecast place
  // on the ground, contactRoot where the player's root should be on the contact frame.
  COORD3 origin, ballPoint, contactRoot;
  // attemptPending stays 1 from the start until a result is reported, which keeps a tackle to one
  // result: 6 from WinInTask or 5 from the recovery.
  std::uint8_t blockTackle, touched, playerContact, contactReported, attemptPending;
  const MOVERT::BlendedContact* sequence;
  const MOVERT::CannedSequence* member;
  float facing, travel, speed;
  std::int32_t planTick;
};
static_assert(sizeof(BallTackleTask) <= kTaskDataBytes, "the tackle record outgrows the task data block");

// The bytes mean this record only while the player is in task 32; another task may use the same
// block for its own data.
BallTackleTask* Task(Player* p) { return reinterpret_cast<BallTackleTask*>(p->taskData); }


// Called when the tackle animation runs out. This is what moves the task to its recovery
// (sub-state 3), since the routine itself stops at sub-state 2. The player may have left the task
// by then, so the task is checked first and his sub-state is left alone in that case.
MOVERT::SeqInstPtrRet OnAnimationEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float*, float*, int*,
                                     void**, void* data) {
  auto* p = static_cast<Player*>(data);
  if (!p || p->task != kTaskBallTackle) return current ? current->NextInstance() : MOVERT::SeqInstPtrRet();
  p->subState = 3;
  p->taskCountdown = 0;
  auto* a = static_cast<ORBAActor*>(actor);
  // Back to locomotion: his base group, else the group the actor ran on last. The actor's present
  // direction, speed and phase go into the new instance, so the run goes on from them.
  const MOVERT::MoveGroup* group = p->baseMoveGroup ? p->baseMoveGroup : a->moveGroup;
  if (!group) return MOVERT::SeqInstPtrRet();
  return MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(group, a->GetMoveDirectionRelative(), a->speed, a->phase);
}

// Shared by a measured contact and by the near miss accepted on the contact frame. It plays the
// ball, reports the win once and sets touched, which stops further ball tests in this task.
void WinInTask(Player* p) {
  BallTackleTask* t = Task(p);
  balltackle_WinBall(p, t->origin, t->ballPoint);
  // Taken after the ball has been played, so that the stored serial is that of the motion
  // following the win.
  t->serial[0] = t->serial[1] = BALL_state().motionSerial;
  if (t->attemptPending) {
    TACKLE_reportResult(p, t->opponent, 6, 0);
    t->attemptPending = 0;
  }
  t->touched = 1;
}

// The plan's blended contact, the two members around the contact frame
// still to come played as one; false when the pool has no slot for it (the
// caller falls back on the nearest member).
bool PlayTackleAnimation(Player* p, BallTackleTask* t, std::int32_t now) {
  if (!t->sequence) return false;
  // The instance is given the frames still to come: with the contact at tick 110 and now 104, it
  // has 6 left.
  auto inst = MOVERT::MakeInstance<MOVERT::BlendedContactInstance>(t->sequence, float(t->contactTick - now), false);
  if (!inst) return false;
  p->actor->PlaySequence(MOVERT::SeqInstPtr(inst), t->facing, SEQ_getBlendTimeOf(t->sequence), &OnAnimationEnd, p, 0, 0,
                         0);
  return true;
}

// When the tackler was the last to kick the ball and nobody possesses it, he goes straight into
// the touch state; otherwise he returns to marking the ball.
void LeaveTackle(Player* p) {
  const BALL_STATE_DEF& b = BALL_state();
  if (b.lastKicker == p && !b.possessor) {
    DRIBBLE_enterTouchState(p, 0);
    return;
  }
  markball_restart(p);
}

}  // namespace

// Null outside the filled part of a table. The pointer leads into the table itself, so a later
// balltackle_fillTables changes what it shows.
const TackleTableEntry* balltackle_tableEntry(std::int32_t table, std::int32_t i) {
  if (table < 0 || table > 2 || i < 0 || i >= g_tables[table].count) return nullptr;
  return &g_tables[table].entries[i];
}
std::int32_t balltackle_tableCount(std::int32_t table) { return table >= 0 && table <= 2 ? g_tables[table].count : 0; }

// Sorts the bank's tackles into the three tables. The counts go to 0 first, so a null bank leaves
// the tables empty and no plan can be found.
void balltackle_fillTables(const MOVERT::AnimBank* bank) {
  for (TackleTable& t : g_tables) t.count = 0;
  g_contactKeys = ContactSettings{};
  if (!bank) return;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!s || s->GetKind() != MOVERT::kKindBlendedContact || s->category != 17 || !(s->flags & 0x2000)) continue;
    const auto* bc = static_cast<const MOVERT::BlendedContact*>(s);
    TackleTableEntry e{bc, bc->GetFirstMemberStartSpeed(), bc->GetFirstMemberDirectionOffset(),
                       (s->flags & 0x8000) != 0};
    const bool front = (s->flags & 0x10000) != 0;
    if (front) AddEntry(2, e);
    // A sequence with 0x10000 enters a speed table as well only if it also has 0x8000. With both
    // flags and a start speed of 5 it is in tables 2 and 1; with 0x10000 alone it is in table 2
    // only.
    if (!front || e.flagged) AddEntry(e.speed > 4.5f ? 1 : 0, e);
  }
}

// Tries the contact frames of each fitting animation against the ball's forecast and keeps the
// lowest score in the player's plan. Only when it returns true do the plan's other fields belong
// to this search; a failed one leaves the older values in them.
bool balltackle_ChooseTackleAnimation(Player* tackler, bool autoTackle) {
  if (!tackler || !tackler->actor) return false;
  TacklePlan& plan = TACKLE_fields(tackler).plan;
  const std::int32_t now = SIM_now();
  // One search a tick: later calls in the same tick get the first call's answer, even if they pass
  // another autoTackle.
  if (plan.evaluatedTick >= now) return plan.found;
  ReadContactSettings();
  ORBAActor* actor = tackler->actor;
  const float v = actor->speed;
  float o = MATH_wrapTurns(actor->GetMoveDirectionRelative());
  const float f = actor->facing;
  // Angles are in turns. A player moving more than a sixth of a turn off his facing counts as
  // running from speed 3, others from 4.5.
  const float threshold = SIM_abs(o) > 1.0f / 6 ? 3.0f : 4.5f;
  float h = f;
  // Above the threshold the plan is built on the direction of travel; at or below it on the
  // facing, with the offset taken as 0.
  if (v > threshold) h = actor->direction;
  else o = 0;
  const float tol = SIM_abs(o) > 1.0f / 3 ? 0.125f : 1.0f / 12;
  int table = v <= 4.5f ? 0 : 1;
  const BALL_STATE_DEF& ball = BALL_state();
  // A fast tackler meeting a possessor who faces more than 135 degrees away from him takes the
  // front table on a draw of 1. The draw comes last in the condition, so the random sequence moves
  // on only when the rest holds.
  if (table == 1 && ball.possessor && ball.possessor->actor &&
      MATH_absWrappedTurns(f - ball.possessor->actor->facing) > 0.375f &&
      SSRand::NextInRange(0, 1, kChooseTag, 534) == 1)
    table = 2;
  float skill = tackler->GetAttributeFraction(17, false) + 0.1f;
  skill = skill < 1 ? skill : 1.0f;
  const std::int32_t maxPoints = autoTackle ? g_contactKeys.autoPoints : g_contactKeys.blockPoints;
  const std::int32_t frameLimit = autoTackle ? g_contactKeys.autoFrameMax : g_contactKeys.blockFrameMax;
  // Skill widens the search: at an attribute fraction of 0.4 it is 0.5, and 8 points become 4
  // frames.
  std::int32_t n = SIM_floatToInt(float(maxPoints) * skill);
  if (n < 1) n = 1;
  const COORD3 at = tackler->Position();
  float best = 1000;
  bool found = false;
  std::int32_t bestFrame = 0;
  const TackleTable& t = g_tables[table];
  for (std::int32_t i = 0; i < t.count; ++i) {
    const TackleTableEntry& e = t.entries[i];
    if (!(SIM_abs(e.speed - v) < 3.1f) || MATH_absWrappedTurns(e.travelOffset - o) > tol) continue;
    std::int16_t first = 0, last = 0;
    e.sequence->GetContactTimeRange(&first, &last);
    // With first 6, last 12, n 4 and a limit of 10, frames 6 to 9 are tried. If first is 12, the
    // cap of 10 lies before it, and the next lines bring end back to 12, so the first frame is
    // tried at least.
    std::int32_t cap = first + n - 1;
    if (cap > frameLimit) cap = frameLimit;
    std::int32_t end = last < cap ? last : cap;
    if (end < first) end = first;
    for (std::int32_t k = first; k <= end; ++k) {
      float r = 0, a = 0, c = 0;
      if (!e.sequence->GetContactValues(float(k), &r, &a, &c)) continue;
      // The present position stands in should the forecast leave B unwritten. The height is
      // dropped because the plan is made on the ground plane.
      COORD3 B = ball.position;
      BALL_forecastGetPosition(k + 1, true, &B, nullptr);
      B.y = 0;
      const float g = AIMATH_headingBetween(&at, &B);
      // The facing that puts the contact point, at angle a from it, on the line to the ball:
      // heading 0.30 and a 0.05 give 0.25.
      const float F = MATH_wrapTurns(g - a);
      if (MATH_absWrappedTurns(e.travelOffset - MATH_wrapTurns(h - F)) > tol) continue;
      // M is where the root would have to start for the contact point to meet the ball, and err
      // how far the player is from it. With the ball 40 units away and r 30, M lies 10 units ahead
      // and err is 10, within the 16 allowed. The first frame also passes whenever the ball is
      // within 32 units, whatever err is.
      const COORD3 M = Along(B, -r, MATH_wrapTurns(F + a));
      const float err = MATH_sqrt(GroundDistanceSq(at, M));
      if (!((k == first && GroundDistanceSq(at, B) <= 32 * 32) || err <= 16)) continue;
      // Phase mismatch and distance share one scale: a phase distance of 0.05 weighs as much as 18
      // units of error. On a tie the earlier candidate stays.
      const float score =
          360 * LOCO_halfCyclePhaseDistance(e.sequence->GetFirstMemberStartPhase(), actor->phase) + err;
      if (!(score < best)) continue;
      best = score;
      found = true;
      bestFrame = k;
      plan.sequence = e.sequence;
      plan.member = e.sequence->NearestMember(float(k));
      plan.facing = F;
      plan.planTick = now;
      plan.contactTick = now + k;
      plan.origin = at;
      plan.startPoint = M;
      plan.ballPoint = B;
      plan.travel = actor->direction;
      plan.speed = v;
    }
  }
  plan.evaluatedTick = now;
  plan.found = found;
  if (found) {
    // The root's motion up to the contact frame, laid off from the start point in the planned
    // facing, tells the task where the player should be when he meets the ball.
    const MOVERT::Motion m = plan.sequence->RootMotionBetween(float(bestFrame), 0, float(bestFrame), 0, false);
    plan.contactRoot = Along(plan.startPoint, m.distance, MATH_wrapTurns(plan.facing + m.angle));
  }
  return found;
}

// True means the tackler has been dealt with this tick, not that the tackle has begun: it is also
// returned while he is only being stopped, with his task unchanged.
bool balltackle_Start(Player* tackler, bool autoTackle) {
  if (!tackler || !tackler->actor || !TACKLE_isAllowed(tackler)) return false;
  ORBAActor* actor = tackler->actor;
  // Faster than 3.5 and more than 60 degrees off his facing, he must stop first. A canned
  // animation already playing is left to run; without a canned stop the speed limit goes to 0.
  if (actor->speed > 3.5f && MATH_absWrappedTurns(actor->GetMoveDirectionRelative()) > 1.0f / 6) {
    const MOVERT::Sequence* current = actor->GetCurrentSequence();
    if (current && current->GetKind() == MOVERT::kKindCanned) return true;
    const MOVERT::Sequence* stop = nullptr;
    LOCO_chooseStop(tackler, &stop);
    if (stop && stop->GetKind() == MOVERT::kKindCanned)
      actor->PlayCannedSequence(static_cast<const MOVERT::CannedSequence*>(stop), actor->facing, 0, 1, 8, false,
                                nullptr, nullptr, 0, 0, 0);
    else
      actor->SetSpeedLimit(0);
    return true;
  }
  if (!balltackle_ChooseTackleAnimation(tackler, autoTackle)) return false;
  // A copy, so the values stay as planned whatever happens to the player's fields while his task
  // is changed.
  const TacklePlan plan = TACKLE_fields(tackler).plan;
  PLAYER_setTask(tackler, kTaskBallTackle, false, 0, 0, nullptr);
  BallTackleTask* t = Task(tackler);
  const BALL_STATE_DEF& ball = BALL_state();
  t->blockTackle = autoTackle ? 0 : 1;
  t->ballPoint = plan.ballPoint;
  t->contactTick = plan.contactTick;
  const float duration = plan.member ? plan.member->GetDuration() : 0.0f;
  t->endTick = plan.planTick + SIM_floatToInt(duration);
  t->windowStart = plan.planTick;
  t->windowEnd = t->endTick;
  t->origin = plan.origin;
  t->contactRoot = plan.contactRoot;
  t->serial[0] = t->serial[1] = ball.motionSerial;
  t->touched = t->playerContact = t->contactReported = 0;
  t->counters[0] = t->counters[1] = 0;
  t->attemptPending = 1;
  // Null when nobody possesses the ball; the task then skips the contact tests between players.
  t->opponent = const_cast<Player*>(ball.possessor);
  t->sequence = plan.sequence;
  t->member = plan.member;
  t->facing = plan.facing;
  t->travel = plan.travel;
  t->speed = plan.speed;
  t->planTick = plan.planTick;
  TACKLE_fields(tackler).opponent = t->opponent;
  // The slide brings the root onto the start point by the contact, at
  // most 8 units.
  const COORD3 at = tackler->Position();
  float dx = plan.startPoint.x - at.x, dz = plan.startPoint.z - at.z;
  const float len = MATH_sqrt(dx * dx + dz * dz);
  // Shortens the correction but keeps its direction: (12, 16) is 20 long and becomes (4.8, 6.4),
  // which is 8 long.
  if (len > 8) {
    dx *= 8 / len;
    dz *= 8 / len;
  }
  const std::int32_t ticks = plan.contactTick - SIM_now();
  actor->StartSlide(dx, dz, ticks < 1 ? 1 : ticks, false);
  // The routine's first step runs at once, so the animation starts on the tick of the decision.
  PLAYERTASK_balltackle(tackler);
  return true;
}

// Sub-state 0 starts the animation, 1 waits for the contact, 2 follows through and 3 recovers. 0
// falls through to 1, 1 goes on to 2 by itself, and OnAnimationEnd sets 3. It returns 1 only when
// the recovery hands the player to his next task.
std::int32_t PLAYERTASK_balltackle(Player* p) {
  if (!p || !p->actor) return 0;
  BallTackleTask* t = Task(p);
  ORBAActor* actor = p->actor;
  const std::int32_t now = SIM_now();
  TacklePlayerFields& f = TACKLE_fields(p);
  switch (p->subState) {
    case 0: {
      if (now < t->planTick) {
        actor->SetTargetPosition(Along(p->Position(), 240, t->travel), 0);
        actor->SetSpeedLimit(t->speed);
        return 0;
      }
      const std::int32_t remaining = t->endTick - now;
      if (!PlayTackleAnimation(p, t, now) && t->member)
        actor->PlayCannedSequence(t->member, t->facing, 0, 1, SEQ_getBlendTimeOf(t->member), false, &OnAnimationEnd, p, 0,
                                  0, 0);
      // now + remaining is the end tick; the attribute adds up to 50 ticks for a value of 0, and
      // 20 for a value of 60.
      f.recoveryTick = now + remaining + (100 - p->GetAttribute(17, false)) / 2;
      TACKLE_reportAttempt(p, BALL_state().controller, 4);
      p->subState = 1;
      p->taskCountdown = 0;
      [[fallthrough]];
    }
    case 1: {
      if (!t->touched && t->windowStart <= now && now <= t->windowEnd && BALLCONTACT_test(p, false, nullptr))
        WinInTask(p);
      // Tested even after the ball has been won, with touched passed along, so that the impact can
      // tell the two cases apart.
      if (t->opponent &&
          IMPACT_resolveTackleContact(p, t->opponent, t->touched, &t->counters[0], &t->counters[1], t->blockTackle))
        t->playerContact = 1;
      // Resolving the impact may have put the player into another task; his data block and
      // sub-state must not be touched then.
      if (p->task != kTaskBallTackle) return 0;
      // A touch ends the wait at once; without one the player stays here until the planned contact
      // tick.
      if (!t->touched && now < t->contactTick) return 0;
      // Last chance on the contact frame: no contact was measured, but ball and player are each
      // within 8 units (64 is the square) of their planned places, which counts as a win.
      if (!t->touched && GroundDistanceSq(BALL_state().position, t->ballPoint) <= 64 &&
          GroundDistanceSq(p->Position(), t->contactRoot) <= 64)
        WinInTask(p);
      p->subState = 2;
      return 0;
    }
    case 2: {
      if (t->opponent &&
          IMPACT_resolveTackleContact(p, t->opponent, t->touched, &t->counters[0], &t->counters[1], t->blockTackle))
        t->playerContact = 1;
      if (p->task != kTaskBallTackle || t->touched) return 0;
      // Hitting the man without having touched the ball is reported as a challenge, once per
      // tackle.
      if (t->playerContact && !t->contactReported) {
        MATCHREPORT_Challenge(p, t->opponent, 0, 0, 0, 0, 2);
        t->contactReported = 1;
      }
      // A late touch only sets the flag and does not go through WinInTask, so a pending attempt is
      // still closed with result 5.
      t->touched = BALLCONTACT_test(p, true, nullptr) ? 1 : 0;
      return 0;
    }
    case 3: {
      if (t->attemptPending) {
        TACKLE_reportResult(p, t->opponent, 5, 0);
        t->attemptPending = 0;
      }
      const float toBall = p->GetHeadingToBall();
      // Still at speed 3 or more with the ball a quarter turn or further off his facing, he brakes
      // along his direction of travel first; this repeats each tick until one of the two no longer
      // holds.
      if (actor->speed >= 3 && MATH_absWrappedTurns(actor->facing - toBall) >= 0.25f) {
        actor->SetTargetPosition(Along(p->Position(), 48, actor->direction), 0);
        actor->accelUp = 0.2f;
        actor->SetSpeedLimit(0);
        return 0;
      }
      LeaveTackle(p);
      return 1;
    }
    default:
      return 0;
  }
}
