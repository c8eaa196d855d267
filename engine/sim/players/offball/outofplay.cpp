// The out-of-play task (25): while the ball is out of play each player runs
// on, slows down and then works through his short list of reaction items
// (waits, moves, reaction animations, slow-downs, watching a team-mate),
// built on the task's first tick from the focus or generic list and a run
// point. The restarts that want the players back send them straight to
// positioning. The celebration and arm-up switches are the player's timed
// callbacks and outlive the task.
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/offball/oopreact.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

using offball::Abs;
using offball::Along;
using offball::ClampTo;
using offball::GroundDistanceSq;

constexpr const char* kOopTaskTag = "PLAYERTASK_oopReact";
constexpr const char* kOopMoveTag = "oop_handleMoveTask";
constexpr const char* kOopSlowTag = "oop_handleSlowTask";
constexpr const char* kOopChooseTag = "oop_chooseReactionSequence";
constexpr const char* kOopCelebrateTag = "oop_playCelebrationMG";

// All five bits together ask for a direction to be worked out from the look-at point; one of them
// alone names a direction already settled.
constexpr std::uint32_t kOopDirectionBits = 0x800000F;
constexpr std::int32_t kOopCelebrationGroups = 3;

// Per player, beside the player record: his list, the celebration his
// timed callback will switch to and whether it returns.
struct OopPlayerRecord {
  OOP_REACTION_DEF def{};
  std::int32_t celebrationGroup = 0;
  bool celebrationReturn = false;
};
OopPlayerRecord g_oopRecords[offball::kPool];
// Stands in for a player outside the pool, so that callers get a usable record. Such players would
// share this one.
OopPlayerRecord g_oopSpare;

OopPlayerRecord& OopRecordOf(const Player* p) {
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  return n >= 0 && n < offball::kPool ? g_oopRecords[n] : g_oopSpare;
}

// All three celebration slots hold the arm-up group.
const MOVERT::MoveGroup* OopCelebrationGroup(std::int32_t) { return PLAYERS_group(PG_ARM_UP); }

bool OopIsCelebrationGroup(const MOVERT::MoveGroup* g) {
  // Null has to be refused first: if the arm-up group were missing, a null group would compare
  // equal to it.
  if (!g) return false;
  for (std::int32_t i = 0; i < kOopCelebrationGroups; ++i)
    if (g == OopCelebrationGroup(i)) return true;
  return false;
}

// A canned sequence is still playing. The item handlers ask this before steering, so that they do
// not disturb the animation.
bool OopBusy(const ORBAActor* a) {
  const MOVERT::SeqInstPtr cur = a->GetCurrentInstance();
  return cur && cur->GetTypeHash() == MOVERT::CannedSequenceInstance::TypeHash();
}

// A group switch keeps the actor's speed and direction of travel.
void OopSwitchGroup(ORBAActor* a, const MOVERT::MoveGroup* group, float blend) {
  if (group && a->CurrentMoveGroup() != group) a->StartMoveGroup(group, blend);
}

float OopTowards(float s, float target, float step) {
  if (s < target) return s + step > target ? target : s + step;
  return s - step < target ? target : s - step;
}

float OopTurnTowards(float facing, float target, float rate) {
  // The difference is wrapped before it is limited, so the turn goes the short way round. From
  // 0.45 to -0.45 the way is 0.1, not -0.9.
  return MATH_wrapTurns(facing + ClampTo(MATH_wrapTurns(target - facing), -rate, rate));
}

float OopHeading(const COORD3& from, const COORD3& to) {
  // Two equal points have no heading between them, so 0 is returned.
  if (from.x == to.x && from.z == to.z) return 0;
  return AIMATH_headingBetween(&from, &to);
}

// The facing a sequence leaves the actor at.
float OopRecordedFacing(const ORBAActor* a, const MOVERT::CannedSequence* s) {
  return MATH_wrapTurns(a->facing + SEQ_getTotalTurn(s));
}

// The sign carries the kind of entry: a sequence that turns by more than a quarter gives a
// negative speed, to match the negative speed the chooser uses for a player moving backwards.
// Speed 3 with a half turn gives -3.
float OopEntrySpeed(const MOVERT::CannedSequence* s) {
  const float e = SEQ_getMotion(s).speed;
  return Abs(SEQ_getTotalTurn(s)) > 0.25f ? -e : e;
}

// Whether the player, carried along his direction of travel for ten ticks,
// ends near a line: inside the pitch for the inner test, around it for the
// outer one.
bool OopNearLine(const Player* p, bool inner) {
  const ORBAActor* a = p->actor;
  // A standing player is not near a line for this purpose, wherever he stands.
  if (!a || a->speed <= 0) return false;
  const COORD3 at = OOP_projectAlong(p->Position(), a->speed, a->direction, 10, a->speed + 0.001f);
  const PitchConstants& k = PITCH_constants();
  // With a half pitch of 3360 by 5040 the inner limits are 3312 and 4880, the outer ones 3488 and
  // 4976. Across the pitch the outer limit lies beyond the touch line, but lengthways it is still
  // inside the goal line.
  const float x = inner ? k.halfWidth - 48 : k.halfWidth + 128;
  const float z = inner ? k.halfLength - 160 : k.halfLength - 64;
  return Abs(at.x) > x || Abs(at.z) > z;
}

// His arm-up run goes back to his own running style.
void OopSettle(Player* p) {
  ORBAActor* a = p->actor;
  const MOVERT::MoveGroup* armUp = PLAYERS_group(PG_ARM_UP);
  if (armUp && a->CurrentMoveGroup() == armUp && p->baseMoveGroup) a->StartMoveGroup(p->baseMoveGroup, 15);
}

void OopChooseLocomotion(Player* p, bool longWait, bool mayIdle) {
  ORBAActor* a = p->actor;
  // A run between speed 3 and 10 is left as it is, so that the group does not change back and
  // forth.
  if (a->IsCurrentMoveGroup() && a->speed >= 3 && a->speed < 10) return;
  const MOVERT::MoveGroup* g = a->CurrentMoveGroup();
  // Injury and celebration groups were chosen elsewhere for a reason and must not be overwritten
  // by an ordinary walk or run.
  if (g && (g == PLAYERS_group(PG_INJURY_LOWER) || g == PLAYERS_group(PG_INJURY_UPPER) || OopIsCelebrationGroup(g)))
    return;
  const MOVERT::MoveGroup* walk = PLAYERS_group(PG_WALK);
  const MOVERT::MoveGroup* run = PLAYERS_group(PG_PHASE_07);
  const float m = a->speed;
  if (!mayIdle || !walk) {
    OopSwitchGroup(a, run, 15);
    return;
  }
  // The walk has a top speed that depends on the direction relative to the body; at or above it
  // the run has to take over.
  if (m >= walk->GetMaxSpeed(a->GetMoveDirectionRelative())) {
    OopSwitchGroup(a, run, 15);
    return;
  }
  const MOVERT::Sequence* current = a->GetCurrentSequence();
  // The idle needs a near standstill, a player who is not still speeding up to his limit, enough
  // waiting time and no idle already playing. Without the last test it would restart every tick.
  if (m < 0.9f && (m >= a->speedLimit || a->speedLimit == 0) && longWait &&
      !(current && current->category == kIdleCategory)) {
    const MOVERT::CannedSequence* idle = a->Bank() ? SEQ_asCanned(a->Bank()->FindSequence("DEFAULT_IDLE")) : nullptr;
    if (idle) {
      a->PlayCannedSequence(idle, a->facing, 0, 1, 20, false, nullptr, nullptr, 0, 0, 0);
      return;
    }
  }
  // While he is still above his limit, and so slowing, he keeps his present group; the walk starts
  // once he has come down to it.
  if (g != walk && a->speedLimit != 0 && m <= a->speedLimit) OopSwitchGroup(a, walk, 15);
}

// The speed the item after the current one wants.
float OopSpeedFor(const Player* p, const OOP_REACTION_ITEM& it) {
  switch (it.type) {
    case OOP_MOVE:
      return it.speed;
    case OOP_SLOW:
      return 0;
    case OOP_WATCH:
      return 6;
    default:
      return p->actor->speed;
  }
}

// --- celebrations -------------------------------------------------------------

void OopCelebrationReturn(Player* p) {
  // The group is tested again because the callback runs later: if something else has switched it
  // meanwhile, that choice stands.
  if (p && p->actor && OopIsCelebrationGroup(p->actor->CurrentMoveGroup()) && p->baseMoveGroup)
    p->actor->StartMoveGroup(p->baseMoveGroup, 15);
}

void OopCelebrationCallback(Player* p);

void OopArmUpCallback(Player* p) {
  // The callback can outlive the task, so a player who is by now on the ball is left alone, as is
  // one playing something other than a move group.
  if (!p || !p->actor || p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH || !p->actor->IsCurrentMoveGroup()) return;
  OopSwitchGroup(p->actor, PLAYERS_group(PG_ARM_UP), 15);
}

}  // namespace

// Switches to the celebration group, or tries again in ten ticks while another animation runs. The
// group waits in his record because the callback is given only the player.
void oop_playCelebrationMG(Player* p, std::int32_t group) {
  if (!p || !p->actor) return;
  OopPlayerRecord& r = OopRecordOf(p);
  if (!p->actor->IsCurrentMoveGroup()) {
    r.celebrationGroup = group;
    p->SetTimedCallback(OopCelebrationCallback, 10);
    return;
  }
  if (p->task == PT_DRIBBLE || p->task == PT_FIRST_TOUCH) return;
  OopSwitchGroup(p->actor, OopCelebrationGroup(group), 15);
  // The way back comes after 30 to 49 ticks, and only for players marked to return.
  if (r.celebrationReturn)
    p->SetTimedCallback(OopCelebrationReturn, std::int32_t(SSRand::Next(kOopCelebrateTag, __LINE__) % 20u) + 30);
}

namespace {

void OopCelebrationCallback(Player* p) {
  if (p) oop_playCelebrationMG(p, OopRecordOf(p).celebrationGroup);
}

}  // namespace

void OOP_scheduleCelebration(Player* p) {
  if (!p) return;
  OopPlayerRecord& r = OopRecordOf(p);
  // Four outfield players in five are marked to return to their own style, the goalkeeper not at
  // all. For him the first test fails and no number is drawn, so changing the order of these tests
  // would shift later seeded draws.
  r.celebrationReturn = p->slot != 0 && SSRand::NextUnit(kOopMoveTag, __LINE__) < 0.8f;
  const float u = SSRand::NextUnit(kOopMoveTag, __LINE__);
  // Shares of 30, 30 and 40 in a hundred for groups 0, 1 and 2.
  r.celebrationGroup = u < 0.3f ? 0 : u < 0.6f ? 1 : 2;
  // Starts 20 to 29 ticks from now, so that the run is under way first.
  p->SetTimedCallback(OopCelebrationCallback, std::int32_t(SSRand::Next(kOopMoveTag, __LINE__) % 10u) + 20);
}

namespace {

// --- reaction sequences ------------------------------------------------------------

MOVERT::SeqInstPtrRet OopReactionEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing,
                                     float* blend, int* curve, void** next, void*) {
  MOVERT::SeqInstPtrRet r = MOVERT::Actor::DefaultEndHandler(actor, current, facing, blend, curve, next, nullptr);
  // The default handler runs first and sets the blend; it is then raised to at least 10 ticks. The
  // start of a reaction keeps the same minimum.
  if (blend && *blend < 10) *blend = 10;
  return r;
}

void OopPlayReaction(Player* p, const MOVERT::CannedSequence* s) {
  ORBAActor* a = p->actor;
  const float blend = SEQ_getBlendTimeOf(s);
  a->PlayCannedSequence(s, a->facing, 0, 1.0f, blend < 10 ? 10 : blend, false, OopReactionEnd, p, 0, 0, 0);
}

// Slows the player to the reaction's entry speed and waits for his facing
// to match the sequence's; true when it may start.
bool OopPrepareReaction(Player* p, OOP_REACTION_DEF& d, const OOP_REACTION_ITEM& it) {
  ORBAActor* a = p->actor;
  const float s = a->speed;
  // Brakes by 0.1 a tick, or 0.2 above speed 5 or near a line. An entry speed of 1 lets him start
  // from 1.3 down. A negative entry speed cannot be met going forward, so he brakes until the
  // lowered speed is at most 0.6.
  if (s > it.entrySpeed + 0.3f) {
    float lowered = s - 0.1f;
    if (s > 5) lowered = s - 0.2f;
    else if (OopNearLine(p, true)) {
      lowered = s - 0.2f;
      d.turnBias = -0.25f;
    }
    if (lowered < 0.05f) lowered = 0;
    a->SetSpeedLimit(lowered);
    if (lowered > 0.6f) return false;
  }
  const float off = Abs(MATH_wrapTurns(OopRecordedFacing(a, it.sequence) - a->targetFacing));
  // Ready when the end facing is within 0.01 turn of the target or he is almost standing. A miss
  // above 0.24 also passes if none of the four low direction bits is asked for.
  return off <= 0.01f || s < 0.3f || (off > 0.24f && !(std::uint32_t(it.flags) & 0xFu));
}

}  // namespace

// Finds a canned reaction for the wanted flags, the player's speed and his facing, dropping wishes
// step by step until something fits. Null means nothing fitted, and callers have to cope with
// that.
const MOVERT::CannedSequence* oop_chooseReactionSequence(std::int32_t flags, Player* p, const COORD3* lookAt,
                                                         std::int32_t excluded) {
  if (!p || !p->actor || !p->actor->Bank()) return nullptr;
  ORBAActor* a = p->actor;
  MOVERT::AnimBank* bank = const_cast<MOVERT::AnimBank*>(a->Bank());
  const float off = Abs(MATH_wrapTurns(a->direction - a->facing));
  float f = a->speed;
  // Body and travel more than 0.35 turn apart count as moving backwards. Between 0.15 and 0.35, at
  // more than walking pace 1, he is moving sideways and no reaction is offered.
  if (off > 0.35f) f = -f;
  else if (off > 0.15f && a->speed > 1) return nullptr;
  std::uint32_t want = std::uint32_t(flags);
  if ((want & kOopDirectionBits) == kOopDirectionBits) {
    // The angle to the look-at point, or to the centre without one, picks one bit: 0.2 gives 0x1,
    // 0.4 gives 0x4, -0.2 gives 0x2, -0.4 gives 0x8, and anything within 0.125 of straight ahead
    // gives 0x8000000.
    const float h = MATH_wrapTurns(OopHeading(p->Position(), lookAt ? *lookAt : COORD3{0, 0, 0}) - a->facing);
    want &= ~kOopDirectionBits;
    want |= h < -0.375f ? 0x8u : h < -0.125f ? 0x2u : h > 0.375f ? 0x4u : h > 0.125f ? 0x1u : 0x8000000u;
  }
  // Groups of flags that may be given up, in this order. A wish for 0x500000 meets only the last:
  // it becomes 0x100000, and if that finds nothing either the answer is null, as 0x100000 is in no
  // group.
  static constexpr std::uint32_t kRelax[] = {0x1C0C0, 0x20E80, 0x2000, 0x800000F, 0x1000000, 0x400000};
  std::size_t relaxAt = 0;
  const std::uint32_t excludedBits = std::uint32_t(excluded);
  const float toCentre = OopHeading(p->Position(), COORD3{0, 0, 0});
  for (;;) {
    const bool directed = (want & kOopDirectionBits) != 0;
    const auto eligible = [&](const MOVERT::Sequence* s) {
      // A search without a direction must not return a directed sequence, or he would react
      // towards a side nobody asked for.
      return !(s->flags & excludedBits) && (directed || !(s->flags & kOopDirectionBits)) && SEQ_asCanned(s);
    };
    float best = -1;
    // The first pass only measures the smallest gap in entry speed. The bank itself keeps the
    // place of the running search, so no other search may start inside these loops.
    for (const MOVERT::Sequence* s = bank->FindFirst(MOVERT::kKindCanned, 9, std::int32_t(want), true); s;
         s = bank->FindNext()) {
      if (!eligible(s)) continue;
      const float e = Abs(OopEntrySpeed(SEQ_asCanned(s)) - f);
      if (best < 0 || e < best) best = e;
    }
    if (best >= 0) {
      float g = f;
      // The second pass aims 0.5 nearer to standstill, for example 2.5 for a speed of 3. The limit
      // of the best gap plus 0.6 still admits the closest sequence, since the shift adds at most
      // 0.5 to its gap.
      if (Abs(g) > 0.5f) g += g > 0 ? -0.5f : 0.5f;
      const MOVERT::CannedSequence* goodPick = nullptr;
      const MOVERT::CannedSequence* anyPick = nullptr;
      std::uint32_t goodCount = 0, anyCount = 0;
      for (const MOVERT::Sequence* s = bank->FindFirst(MOVERT::kKindCanned, 9, std::int32_t(want), true); s;
           s = bank->FindNext()) {
        if (!eligible(s)) continue;
        const MOVERT::CannedSequence* c = SEQ_asCanned(s);
        if (Abs(OopEntrySpeed(c) - g) > best + 0.6f) continue;
        const float t = SEQ_getTotalTurn(c);
        // Good means a directed wish, a turn of at most a sixth, or facings within a quarter turn
        // of the centre whichever way the turn is taken.
        const bool good = directed || Abs(t) <= 1.0f / 6 ||
                          (Abs(MATH_wrapTurns(a->facing + t - toCentre)) <= 0.25f &&
                           Abs(MATH_wrapTurns(a->facing - t - toCentre)) <= 0.25f);
        // One candidate is kept while walking the list: the first passes with a draw up to 65535,
        // the second up to 32767, the third up to 21845. That gives equal chances without storing
        // the candidates.
        if (good && SSRand::Next(kOopChooseTag, __LINE__) * ++goodCount <= 65535u) goodPick = c;
        if (SSRand::Next(kOopChooseTag, __LINE__) * ++anyCount <= 65535u) anyPick = c;
      }
      if (goodPick) return goodPick;
      // Used when sequences fit by speed but none turns well.
      if (anyPick) return anyPick;
    }
    while (relaxAt < std::size(kRelax) && !(want & kRelax[relaxAt])) ++relaxAt;
    if (relaxAt == std::size(kRelax)) return nullptr;
    // The index moves on past the group just dropped and does not go back, so the search ends
    // after at most six reductions.
    want &= ~kRelax[relaxAt++];
  }
}

namespace {

// --- the item handlers: each answers whether its item is done --------------------------

bool OopWait(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  // With duration 0 this test is skipped and the wait lasts until the task changes; the closing
  // wait relies on that.
  if (it.duration > 0 && ticks >= it.duration) return true;
  ORBAActor* a = p->actor;
  if (OopBusy(a)) return false;
  // An open wait, or one with more than 15 ticks left, is long enough for the idle animation.
  OopChooseLocomotion(p, it.duration == 0 || it.duration - ticks > 15, true);
  a->SetTargetPosition(Along(p->Position(), 480, a->direction), 1);
  // The place in the list comes from the address, so the item passed in must be an element of this
  // list and not a copy.
  const std::int32_t at = std::int32_t(&it - d.items);
  const bool hasNext = at + 1 < d.count;
  const OOP_REACTION_ITEM* next = hasNext ? &d.items[at + 1] : nullptr;
  // He eases towards the speed the next item wants, such as 6 before a watch. With nothing to
  // follow, or before a move of value 0, he slows to a stop.
  const float w = (!next || (next->type == OOP_MOVE && next->value == 0)) ? 0 : OopSpeedFor(p, *next);
  float s = OopTowards(a->speed, w, a->speed > 5 ? 0.07f : 0.04f);
  s = ClampTo(s, 0, a->maxSpeed);
  a->SetSpeedLimit(s);
  // Up to speed 3 he keeps his facing. Faster, he faces his travel, or turns gradually to face
  // directly away from it if he is running backwards.
  if (s <= 3) a->targetFacing = a->facing;
  else if (Abs(MATH_wrapTurns(a->direction - a->facing)) <= 0.25f) a->targetFacing = a->direction;
  else a->targetFacing = OopTurnTowards(a->facing, a->direction + 0.5f, 0.05f);
  // Comes last to override the eased speed: a waiting goalkeeper stands still.
  if (p->slot == 0) a->SetSpeedLimit(0);
  return false;
}

// A walking player who has to turn a long way plays a turn.
bool OopPlayWalkTurn(Player* p, const COORD3& dest) {
  ORBAActor* a = p->actor;
  const float u = MATH_wrapTurns(OopHeading(p->Position(), dest) - a->facing);
  // The thresholds are 135, 90 and 45 degrees in turns, so 0.3 picks the 90 degree turn to the
  // left. At 45 degrees or less no turn is played and he just walks round.
  const char* name = u > 0.375f    ? "WALK_TURN_135L"
                     : u < -0.375f ? "WALK_TURN_135R"
                     : u > 0.25f   ? "WALK_TURN_90L"
                     : u < -0.25f  ? "WALK_TURN_90R"
                     : u > 0.125f  ? "WALK_TURN_45L"
                     : u < -0.125f ? "WALK_TURN_45R"
                                   : nullptr;
  if (!name || !a->Bank()) return false;
  char second[24];
  std::size_t n = 0;
  // Builds the name of the second variant by adding _2. The bound keeps three places free for
  // those two characters and the closing zero.
  for (; name[n] && n + 3 < sizeof second; ++n) second[n] = name[n];
  second[n++] = '_';
  second[n++] = '2';
  second[n] = 0;
  const MOVERT::CannedSequence* first = SEQ_asCanned(a->Bank()->FindSequence(name));
  const MOVERT::CannedSequence* other = SEQ_asCanned(a->Bank()->FindSequence(second));
  const auto miss = [&](const MOVERT::CannedSequence* s) {
    // A missing sequence scores 2, more than a wrapped angle can reach, so it loses to a real one
    // and also fails the limit below.
    return s ? Abs(MATH_wrapTurns(OopRecordedFacing(a, s) - a->targetFacing)) : 2.0f;
  };
  const MOVERT::CannedSequence* s = miss(other) < miss(first) ? other : first;
  if (!s || miss(s) > 0.01f) return false;
  a->PlayCannedSequence(s, a->facing, 0, a->speed > 0.5f ? 0.8f : 0.6f, 10, false, nullptr, nullptr, 0, 0, 0);
  a->SetTargetPosition(dest, 1);
  return true;
}

bool OopMove(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  if (it.duration > 0 && ticks >= it.duration) return true;
  ORBAActor* a = p->actor;
  if (OopBusy(a)) return false;
  COORD3 dest = it.destination;
  const COORD3 at = p->Position();
  const float s = a->speed;
  const PitchConstants& k = PITCH_constants();
  // Sub-state 0 prepares the move, 1 sets the look once, and 2 runs until he arrives.
  if (it.subState == 0) {
    if (s <= 1.5f && GroundDistanceSq(at, dest) < 32.0f * 32.0f) {
      a->SetSpeedLimit(0);
      a->arrived = 1;
      return true;
    }
    OopChooseLocomotion(p, false, it.value == 0);
    const float t = MATH_wrapTurns(OopHeading(at, dest) - a->direction);
    a->targetFacing = a->facing;
    if (s < 0.1f) a->SetTargetPosition(dest, 1);
    else a->targetDirection = a->direction;
    // A move of value 0 does not start while the destination lies more than 75 degrees off his
    // travel. He plays a walking turn if one fits, or else brakes by 0.2 a tick and tries again.
    if (it.value == 0 && Abs(t) > 0.2083f) {
      if (s < 3 && Abs(MATH_wrapTurns(a->direction - a->facing)) <= 0.3056f && OopPlayWalkTurn(p, dest)) return false;
      if (s > 0.1f) {
        a->SetSpeedLimit(s - 0.2f > 0 ? s - 0.2f : 0);
        return false;
      }
    }
    if (s > it.speed) a->SetSpeedLimit(it.speed);
    // Sub-state 0 is left just below, so the celebration is scheduled once for the move and not on
    // each tick.
    if (it.celebrate) OOP_scheduleCelebration(p);
    // Remembers how far his body is turned from the way to go; the run below lets this fade
    // instead of snapping him round.
    it.turnOffset = MATH_wrapTurns(a->facing - OopHeading(at, dest));
    a->SetTargetPosition(dest, 1);
    a->FaceTowards(dest);
    it.subState = 1;
    return false;
  }
  if (it.subState == 1) {
    if (it.hasLookAt) a->LookAt(it.lookAt, false, 0.25f, 0.25f);
    it.subState = 2;
    return false;
  }
  OopChooseLocomotion(p, false, it.value == 0);
  // A run along the goal line would cross the goal mouth: first away from the line.
  if (it.value == 1 && Abs(at.z) > k.halfLength - 16) {
    const float post = k.goalHalfWidth;
    // With a post at 201, going from x -500 to x 300 counts as crossing. If he is within 16 units
    // of the goal line he is first sent to 96 units in front of it, at the same x.
    const bool crosses = (dest.x > post && at.x < post) || (dest.x < -post && at.x > -post);
    if (crosses) dest = COORD3{at.x, 0, at.z > 0 ? k.halfLength - 96 : -(k.halfLength - 96)};
  }
  a->SetTargetPosition(dest, 1);
  a->FaceTowards(dest);
  float speed = it.speed;
  if (it.value == 0) {
    // The offset shrinks by 2.5 percent a tick, and below 0.05 turn by a further 30 percent, so
    // the last part closes quickly.
    it.turnOffset *= 0.975f;
    if (Abs(it.turnOffset) < 0.05f) it.turnOffset *= 0.7f;
    // The lower speed is written into the item, so he keeps to 1.5 for the rest of the approach.
    if (GroundDistanceSq(at, dest) < 96.0f * 96.0f) it.speed = speed = 1.5f;
    else a->targetFacing = MATH_wrapTurns(OopHeading(at, dest) + it.turnOffset);
  }
  const float b = Abs(MATH_wrapTurns(a->targetFacing - a->facing));
  float v = speed;
  // More than 10 degrees off his target facing he goes slower: at most 1.4 for value 0, otherwise
  // 0.8 below the wanted speed.
  if (b > 0.02778f) v = it.value == 0 ? (speed < 1.4f ? speed : 1.4f) : speed - 0.8f;
  const float step = it.value == 1 ? 0.25f
                     : Abs(MATH_wrapTurns(a->direction - a->targetDirection)) <= 0.0611f ? 0.11f
                                                                                        : 0.02f;
  float n = s;
  if (s < v) n = s + step > v ? s : s + step;
  else n = s - step < v ? v : s - step;
  n = ClampTo(n, 0, a->maxSpeed);
  a->SetSpeedLimit(n);
  (void)d;
  // Measured to the item's own destination: reaching the detour point in front of the goal must
  // not finish the move.
  return GroundDistanceSq(at, it.destination) < 32.0f * 32.0f;
}

bool OopReaction(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  ORBAActor* a = p->actor;
  if (it.duration > 0 && ticks >= it.duration) return true;
  if (OopBusy(a)) return false;
  bool holding = false;
  if (it.subState == 0) {
    OopChooseLocomotion(p, true, true);
    // The reaction bit stays for a player who is standing or close to a line. Once cleared it is
    // gone from the item for the later ticks too.
    if (a->speed > 0 && !OopNearLine(p, true)) it.flags &= ~std::int32_t(kOopReactionBit);
    // Chosen afresh every tick he has not started: his speed, facing and
    // place change what fits while he slows or holds back from a line.
    it.sequence = oop_chooseReactionSequence(it.flags, p, it.hasLookAt ? &it.lookAt : nullptr, 0);
    if (!it.sequence) {
      // Nothing fits now: he faces his way of travel and the item waits
      // (to its duration, or until something fits).
      a->targetFacing = a->direction;
      return false;
    }
    it.entrySpeed = OopEntrySpeed(it.sequence);
    // Carried close to a line, he brakes and stays in sub-state 0, so next tick a sequence is
    // chosen for the new speed.
    if (OopNearLine(p, false)) {
      if (it.hasLookAt) a->FaceTowards(it.lookAt);
      const float s = a->speed;
      float lowered = s > 1 ? s - 0.2f : s - 0.1f;
      if (lowered < 0.05f) lowered = 0;
      a->SetSpeedLimit(lowered);
      d.turnBias = s > 1 ? -0.2f : -0.1f;
      holding = true;
    }
    if (holding) return false;
    // The goalkeeper has to be ready before he leaves sub-state 0, so his choice is renewed until
    // then. Other players keep their sequence from here on and get ready in sub-state 1.
    if (p->slot == 0 && !OopPrepareReaction(p, d, it)) return false;
  }
  if (it.subState <= 1) {
    d.turnBias = Abs(a->speed - it.entrySpeed) <= 0.2f ? -0.03f : -0.1f;
    if (it.hasLookAt) a->FaceTowards(it.lookAt);
    it.subState = 1;
    if (OopPrepareReaction(p, d, it)) {
      OopPlayReaction(p, it.sequence);
      it.subState = 2;
    }
    return false;
  }
  d.turnBias = -0.1f;
  // Finished when the canned sequence is no longer running. The duration test at the top can end
  // the item earlier.
  return !OopBusy(a);
}

// Slow item, sub-state 1: runs on until the reaction may start.
bool OopSlowPlay(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it) {
  ORBAActor* a = p->actor;
  if (OopBusy(a)) return false;
  // The target is moved ahead every tick, so he does not arrive and stop before the reaction
  // begins.
  a->SetTargetPosition(Along(p->Position(), 640, a->direction), 1);
  if (OopPrepareReaction(p, d, it)) {
    OopPlayReaction(p, it.sequence);
    // The end is kept as a tick, and sub-state 2 goes by the clock instead of asking whether the
    // animation still runs.
    it.endTick = SIM_now() + SIM_floatToInt(it.sequence->GetDuration());
    it.subState = 2;
  }
  return false;
}

// Slow item, sub-state 0: where he stops, and the reaction he plays there.
bool OopSlowStart(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it) {
  ORBAActor* a = p->actor;
  if (OopBusy(a)) return false;
  const COORD3 at = p->Position();
  OopChooseLocomotion(p, false, false);
  const std::int32_t n = std::int32_t(SSRand::Next(kOopSlowTag, __LINE__) % 10u) + 30;
  // Half the speed times the ticks is the way covered when slowing evenly to a stop: speed 4 over
  // 30 ticks gives 60 units.
  it.destination = Along(at, a->speed * float(n) * 0.5f, a->direction);
  if (a->speed > 1) {
    a->targetFacing = Abs(MATH_wrapTurns(a->direction - a->facing)) <= 0.25f
                          ? OopTurnTowards(a->facing, a->direction, 0.05f)
                          : OopTurnTowards(a->facing, a->direction + 0.5f, 0.05f);
  } else {
    a->targetFacing = a->facing;
  }
  // Items with the slow flag skip the reaction altogether and go on to the arm-up part below.
  if (!it.slowFlag) {
    std::int32_t want = 0x10;
    if (OopNearLine(p, true)) want |= std::int32_t(kOopReactionBit);
    std::int32_t excluded = 0;
    // Modes 0 and 4 demand a flag, while modes 1 to 3 rule flags out. Mode 2 rules out 0x980000,
    // which is 0x800000, 0x100000 and 0x80000 together.
    switch (it.slowMode) {
      case 0: want |= 0x80000; break;
      case 1: excluded = 0x100000; break;
      case 2: excluded = 0x980000; break;
      case 3: excluded = 0x880000; break;
      case 4: want |= 0x100000; break;
      default: break;
    }
    it.sequence = oop_chooseReactionSequence(want, p, it.hasLookAt ? &it.lookAt : nullptr, excluded);
    if (it.sequence) {
      it.entrySpeed = OopEntrySpeed(it.sequence);
      // A sequence that turns by more than a quarter is entered backwards, so he first turns his
      // back to his travel.
      if (Abs(SEQ_getTotalTurn(it.sequence)) > 0.25f) a->targetFacing = MATH_wrapTurns(a->direction + 0.5f);
      const float s = a->speed;
      if (OopNearLine(p, false)) {
        if (it.hasLookAt) a->FaceTowards(it.lookAt);
        const float lowered = s <= 1 ? s - 0.1f : s - 0.2f;
        d.turnBias = s <= 1 ? -0.1f : -0.25f;
        a->SetSpeedLimit(lowered < 0.05f ? 0 : lowered);
        return false;
      }
      // More than 2 above the entry speed he brakes and stays in sub-state 0. The reaction is then
      // chosen anew next tick, when a faster or slower one may fit better.
      if (s > it.entrySpeed + 2 && s > 0.4f) {
        a->SetSpeedLimit(s - 0.1f);
        return false;
      }
      it.subState = 1;
      return OopSlowPlay(p, d, it);
    }
  }
  // No reaction (or the arm-up kind): he walks out his stop facing the
  // incident.
  if (Abs(it.lookAt.x) < 0.01f && Abs(it.lookAt.z) < 0.01f) {
    it.lookAt = BALL_state().restartSpot;
    it.hasLookAt = true;
  }
  if (it.slowFlag) p->SetTimedCallback(OopArmUpCallback, std::int32_t(SSRand::Next(kOopSlowTag, __LINE__) % 30u));
  const PitchConstants& k = PITCH_constants();
  // The stopping point is brought back onto the pitch, since a fast player near a line could
  // otherwise be sent outside it.
  it.destination.x = ClampTo(it.destination.x, -k.halfWidth, k.halfWidth);
  it.destination.z = ClampTo(it.destination.z, -k.halfLength, k.halfLength);
  a->SetTargetPosition(it.destination, 1);
  it.subState = 3;
  return false;
}

bool OopSlow(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  ORBAActor* a = p->actor;
  if (it.duration > 0 && ticks >= it.duration) return true;
  const COORD3 at = p->Position();
  switch (it.subState) {
    case 0:
      return OopSlowStart(p, d, it);
    case 1:
      return OopSlowPlay(p, d, it);
    case 2:
      if (SIM_now() < it.endTick) return false;
      // After the reaction he rolls out: the target is where 120 ticks of slowing down would take
      // him, and the limit of 0 stops him.
      a->SetTargetPosition(OOP_projectAlong(at, a->speed + 0.001f, a->direction, 120, 0.0f), 1);
      a->SetSpeedLimit(0);
      return true;
    default:
      // Braking ends at about speed 2, because at 0 he might not come within the 48 units that
      // finish the item.
      if (a->speed > 2) a->SetSpeedLimit(a->speed - 0.1f);
      if (GroundDistanceSq(at, it.destination) <= 48.0f * 48.0f) return true;
      if (it.hasLookAt) a->targetFacing = OopTurnTowards(a->facing, OopHeading(at, it.lookAt), 0.05f);
      return false;
  }
}

bool OopWatch(Player* p, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  ORBAActor* a = p->actor;
  if (it.duration > 0 && ticks >= it.duration) return true;
  if (OopBusy(a)) return false;
  const Player* w = it.watched >= 0 && it.watched < offball::kPool ? &PLAYERS_pool()[it.watched] : nullptr;
  // With nobody to watch the item counts as done, so the list moves on.
  if (!w || !w->actor) return true;
  const COORD3 at = p->Position(), wat = w->Position();
  const float d2 = GroundDistanceSq(at, wat);
  if (it.subState == 0) {
    // On the first tick he must already be within 80 units to finish; once he is on his way, 160
    // units at a slow pace are enough.
    if (a->speed <= 3 && d2 < 80.0f * 80.0f) {
      a->arrived = 1;
      return true;
    }
    a->SetSpeedLimit(6);
    it.subState = 1;
  }
  // He aims for a point 43.2 units to one side of the watched player, a quarter turn from that
  // player's facing, so that he does not run into him.
  const COORD3 beside = Along(wat, 43.2f, w->actor->facing + 0.25f);
  const float dist = MATH_sqrtf(d2);
  // Keeps up at 6 while the other runs. Otherwise the speed falls with the distance, full at 800
  // units or more: 400 units away gives 1.5 + 2.25 = 3.75.
  a->SetSpeedLimit(w->actor->speed >= 3 ? 6.0f : 1.5f + 4.5f * (0.00125f * dist < 1 ? 0.00125f * dist : 1));
  if (a->speed <= 3 && d2 < 160.0f * 160.0f) {
    a->arrived = 1;
    return true;
  }
  a->SetTargetPosition(beside, 1);
  a->targetFacing = OopHeading(at, wat);
  a->LookAt(wat, false, 0.25f, 0.25f);
  return false;
}

bool OopRunItem(Player* p, OOP_REACTION_DEF& d, OOP_REACTION_ITEM& it, std::int32_t ticks) {
  switch (it.type) {
    case OOP_WAIT:
      return OopWait(p, d, it, ticks);
    case OOP_MOVE:
      return OopMove(p, d, it, ticks);
    case OOP_REACTION:
      return OopReaction(p, d, it, ticks);
    case OOP_SLOW:
      return OopSlow(p, d, it, ticks);
    case OOP_WATCH:
      return OopWatch(p, it, ticks);
    default:
      // An unknown type counts as done so that it cannot block the list.
      return true;
  }
}

// The restarts whose players go straight back to positioning.
bool OopBackToPositioning(std::int32_t restartType) {
  switch (restartType) {
    case GS_THROWIN:
    case GS_CORNER:
    case GS_GOALKICK:
    case GS_FREEKICK:
    case GS_SHOOTOUT:
    case GS_IN_PLAY:
      return true;
    default:
      return false;
  }
}

// The task's first tick: run on, then build the list.
void OopStart(Player* p, OOP_REACTION_DEF& d) {
  ORBAActor* a = p->actor;
  const GameFlow& g = GAME_flow();
  const COORD3 at = p->Position();
  a->SetTargetPosition(at, 1);
  a->FaceTowards(BALL_state().restartSpot);
  a->SetSpeedLimit(0);
  p->reactionTimer = 100;
  a->arrived = 0;
  // After a penalty or shoot-out task an arm-up run is left as it is; in the other cases it is
  // dropped.
  if (p->previousTask != PT_PENALTY_TAKER && p->previousTask != PT_SHOOTOUT_TAKER &&
      p->previousTask != PT_PENALTY_KEEPER)
    OopSettle(p);
  a->reacting = 1;
  const float s = a->speed;
  if (s <= 0.1f) {
    a->SetTargetPosition(at, 1);
    a->SetSpeedLimit(0);
  } else {
    // The target lies 120 ticks ahead at his present speed, so he runs on naturally instead of
    // stopping at the whistle.
    a->SetTargetPosition(OOP_projectAlong(at, s, a->direction, 120, s), 1);
    a->SetSpeedLimit(s);
  }
  // The record outlives the task, so the old list must go before anything is appended.
  OOP_clear(&d);
  d.turnBias = -0.1f;
  d.origin = 0;
  const OopMatchView& v = offball::OopLiveView();
  const std::int32_t self = offball::OopHandle(p);
  if (g.practiceMode >= 0 && g.practiceMode <= 10) {
    const std::int32_t r = g.gameState;
    if (r == 10 || r == 11 || r == 16 || r == 17) {
      const std::int32_t w = std::int32_t(SSRand::Next(kOopTaskTag, __LINE__) % 10u) + 10 + g.restartDelay;
      // 10 to 19 ticks plus the restart delay; a negative delay can cancel the wait. It is added
      // before the choosers run, and some of their choices clear the list.
      if (w > 0) OOP_addWait(&d, w);
    }
    // The focus list has priority; the generic one is tried only when it declines.
    if (oop_chooseFocusPlayerReactions(self, &d, v)) {
      d.origin = 1;
    } else {
      if (!OopNearLine(p, true)) {
        const Player* last = BALL_state().lastPossessor;
        const COORD3 ref = last ? last->Position() : BALL_state().restartSpot;
        const float dist = MATH_sqrtf(GroundDistanceSq(at, ref));
        const float f = 0.0003125f * dist < 1 ? 0.0003125f * dist : 1;
        const float u1 = SSRand::NextUnit(kOopTaskTag, __LINE__);
        const float u2 = SSRand::NextUnit(kOopTaskTag, __LINE__);
        // Players farther from the last toucher react later, with the full effect from 3200 units.
        // At 1600 units with both draws at 0.5 the wait is 5 + 15 + 2.5 ticks. Waits of 8 ticks or
        // less are left out.
        const std::int32_t w = SIM_floatToInt(10 * f + 60 * f * u1 + 5 * u2);
        if (w > 8) OOP_addWait(&d, w);
      }
      if (oop_chooseGenericPlayerReactions(self, &d, v)) d.origin = 2;
    }
  }
  COORD3 run{0, 0, 0};
  if (p->slot == 0) {
    const PitchConstants& k = PITCH_constants();
    // The goalkeeper returns to his own end, 240 units in front of his goal line and 320 to the
    // side he is already on. The others get a drawn point around the middle.
    run.x = at.x > 0 ? 320.0f : -320.0f;
    const float z = k.halfLength - 240;
    run.z = (p->team && p->team->end == 1) ? z : -z;
  } else {
    run.x = float(SSRand::NextInRange(-1200, 1200, kOopTaskTag, __LINE__));
    run.z = float(SSRand::NextInRange(-2000, 2000, kOopTaskTag, __LINE__));
  }
  // Seven in ten wait a little first; the rest begin with a short, slow walk towards the same
  // point.
  if (SSRand::NextUnit(kOopTaskTag, __LINE__) >= 0.3f) OOP_addWait(&d, SSRand::NextInRange(20, 60, kOopTaskTag, __LINE__));
  else OOP_addMove(&d, run, 0, 0.9f, false, SSRand::NextInRange(15, 50, kOopTaskTag, __LINE__));
  const float u = SSRand::NextUnit(kOopTaskTag, __LINE__);
  // The last move has no duration and ends on arrival. The speeds 1.7, 1.1 and 5.1 come up 40, 30
  // and 30 times in a hundred. If six items are already held it is dropped.
  OOP_addMove(&d, run, 0, u < 0.4f ? 1.7f : u < 0.7f ? 1.1f : 5.1f, false, 0);
  d.current = 0;
  d.itemTicks = 0;
}

}  // namespace

std::int32_t PLAYERTASK_oopReact(Player* p) {
  if (!p) return 0;
  // Tested every tick and before anything else, so a change of game state also ends the task in
  // the middle of an item.
  if (OopBackToPositioning(GAME_flow().gameState)) {
    PLAYER_setTask(p, offball::kTaskPosition, false, 0, 0, nullptr);
    return 0;
  }
  if (!p->actor) return 0;
  // Out of play the keeper drops the locomotion set his guard task chose by
  // the threat and his anticipation; the guard task sets both afresh.
  if (p->slot == 0) {
    p->keeperGroup = 0;
    GOALIEDATA_record(p).anticipationDive = 0;
  }
  OOP_REACTION_DEF& d = OopRecordOf(p).def;
  // Runs once per task: the list is built here and the sub-state keeps it from being built again.
  if (p->subState == 0) {
    OopStart(p, d);
    p->subState = 1;
  }
  // Each finished item hands over to the next in the same tick; after the
  // last the closing wait holds him until his task changes.
  for (int guard = 0; guard <= kOopListItems + 1; ++guard) {
    // The closing wait is appended only when the list has run out, and becomes the current item at
    // once.
    if (d.current >= d.count) OOP_close(&d);
    if (d.current >= d.count) break;
    OOP_REACTION_ITEM& it = d.items[d.current];
    if (!OopRunItem(p, d, it, d.itemTicks)) {
      // The count rises only while the item is unfinished. A duration of 15 is therefore handled
      // at counts 0 to 14, and on 15 the next item starts in the same tick.
      ++d.itemTicks;
      break;
    }
    ++d.current;
    d.itemTicks = 0;
  }
  return 0;
}

void PLAYERTASK_oopReactExit(Player* p) {
  // Clears the two actor marks the task sets, so that the next task does not start with them. The
  // list and any timed callback stay.
  if (p && p->actor) p->actor->reacting = p->actor->arrived = 0;
}

// Null in gives null out; otherwise there is always a list, if need be the spare one.
OOP_REACTION_DEF* OOP_reactionDef(const Player* p) { return p ? &OopRecordOf(p).def : nullptr; }

float OOP_turnBias(const Player* p) { return p ? OopRecordOf(p).def.turnBias : 0; }

bool OOP_isCelebrationRun(const Player* p) {
  // The task has to be checked because the list stays in the record after the task ends and could
  // still point at a celebrating move.
  if (!p || p->task != PT_OUT_OF_PLAY) return false;
  const OOP_REACTION_DEF& d = OopRecordOf(p).def;
  return d.current < d.count && d.items[d.current].type == OOP_MOVE && d.items[d.current].celebrate;
}

namespace offball {

void ResetOutOfPlay() {
  for (OopPlayerRecord& r : g_oopRecords) r = OopPlayerRecord{};
  // The spare record is cleared as well, since players outside the pool write to it.
  g_oopSpare = OopPlayerRecord{};
}

void InstallOutOfPlayTask() {
  // Clears the records before the routines are registered, so no list from an earlier match is
  // left when the task first runs.
  ResetOutOfPlay();
  PLAYER_setTaskRoutines(PT_OUT_OF_PLAY, PLAYERTASK_oopReact, &PLAYERTASK_oopReactExit);
}

}  // namespace offball
