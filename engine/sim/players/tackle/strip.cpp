// The strip tackle (task 34): the lunge at the carrier's feet. The player
// plays a strip animation chosen by his speed and the ball's bearing; a ball
// that meets a foot inside the animation's strip window is won (the new
// ball speed from the tackle response with base speed 10), any other part
// of the body knocks it off; a body contact with the attacker can knock him
// over and be a foul. A goalkeeper whose animation carries a gather tag
// brings a ball he met in toward that point and ends holding it. Without a
// strip animation the player goes back to positioning at once.
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/charge.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

// Task 34's record in the player's task data block.
struct StripTask {
  std::uint8_t frontMode;
  const MOVERT::CannedSequence* animation;
  std::int32_t animationEnd;
  float mirror;
  float startFacing;
  COORD3 startPosition;
  std::int32_t startTick;
  std::int32_t windowFirst, windowLast;  // animation frames of the strip window
  std::int32_t bodyFirst, bodyLast;      // ticks of the body window
  std::int32_t startSerial;
  std::uint8_t ballTouched;
  std::int32_t touchTick;
  COORD3 touchPoint;
  std::uint8_t bodyContact;
  std::int32_t bodyContactTick;
  std::uint8_t foulAllowed, foul, foulReported;
  Player* target;
  // The gather: where the animation's gather tag brings the ball and when,
  // and the tick the hands close on it (the window tick).
  std::uint8_t hasGather, gatherPossible;
  COORD3 gatherPoint;
  std::int32_t gatherTick, windowTick;
  // The tick the follow-up animation starts (or the task ends).
  std::int32_t nextSwitch;
  // The body contact's injury: its type (0 none) and severity.
  std::int32_t injuryKind, injurySeverity;
};
static_assert(sizeof(StripTask) <= kTaskDataBytes, "the strip record outgrows the task data block");
StripTask* Strip(Player* p) { return reinterpret_cast<StripTask*>(p->taskData); }

// The first and second contact tags (kind 27) of a sequence.
int StripTags(const MOVERT::Sequence* s, const MOVERT::SequenceTag** first, const MOVERT::SequenceTag** second) {
  *first = *second = nullptr;
  int n = 0;
  for (int i = 0; s && i < s->tagCount; ++i) {
    const MOVERT::SequenceTag& t = s->tags[i];
    if (t.id() != 27) continue;
    if (n == 0) *first = &t;
    else if (n == 1) *second = &t;
    ++n;
  }
  return n;
}

const MOVERT::CannedSequence* ChooseNormal(const Player* p, float x) {
  const ORBAActor* a = p->actor;
  const float t = MATH_wrapTurns(a->direction - a->facing);
  float v = a->speed;
  std::uint32_t speedFlag;
  if (SIM_abs(t) > 0.25f) {
    speedFlag = 4;
    v = 0;
  } else {
    speedFlag = v < 3 ? 4u : (v < 7 ? 8u : 16u);
  }
  const std::uint32_t bearingFlag = SIM_abs(x) < 0.0611111f ? 32u : ((SIM_abs(x) < 0.1861111f || v > 6) ? 64u : 128u);
  const std::uint32_t want = speedFlag | bearingFlag;
  const MOVERT::AnimBank* bank = a->Bank();
  if (!bank) return nullptr;
  const MOVERT::CannedSequence* firstFound = nullptr;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (!s || s->GetKind() != MOVERT::kKindCanned || s->category != 25 || (s->flags & want) != want) continue;
    const auto* c = static_cast<const MOVERT::CannedSequence*>(s);
    if (!firstFound) firstFound = c;
    const MOVERT::SequenceTag *t1, *t2;
    if (StripTags(c, &t1, &t2) && t1 && ((t1->F32(4) < 0) == (x < 0))) return c;
  }
  return firstFound;
}

// Front mode: against a target striking the ball (a shot, or a chip nearly
// dead ahead) one of the two saves, mirrored toward the side the ball goes
// of the keeper; otherwise the front animation (category 10, flag 1), by
// the stride's phase. `named` says a save was chosen.
const MOVERT::CannedSequence* ChooseFront(Player* p, StripTask* s, float x, bool* named) {
  *named = false;
  s->mirror = x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
  const MOVERT::AnimBank* bank = p->actor->Bank();
  if (!bank) return nullptr;
  Player* t = s->target;
  const MOVERT::SeqInstPtr cur = t && t->actor ? t->actor->GetCurrentInstance() : MOVERT::SeqInstPtr{};
  const MOVERT::CannedSequence* kick = cur ? SEQ_asCanned(cur->GetSequence()) : nullptr;
  if (t && t == BALL_state().controller && kick && cur->GetTime() < 18) {
    const bool shot = (kick->flags & 0x800) != 0;
    const bool chip = kick->category == 2 && (kick->flags & 4) != 0;
    if (shot || chip) {
      const Player* keeper = p->team ? p->team->goalkeeper : nullptr;
      const float toKeeper = keeper ? t->GetHeadingToPlayer(keeper) : t->GetHeadingToBall();
      s->mirror = MATH_wrapTurns(t->GetHeadingToBall() - toKeeper) > 0 ? 1.0f : -1.0f;
      const char* name = nullptr;
      if (chip && SIM_abs(x) < 1.0f / 24) name = "STRIP_0L_CHIP_SAVE";
      else if (shot) name = "STRIP_90L_FAKE_SHOT";
      const MOVERT::CannedSequence* save = name ? SEQ_asCanned(bank->FindSequence(name)) : nullptr;
      if (save) {
        *named = true;
        // The fake shot costs both men their breath, except at the lowest level.
        if (shot && CpuLevel() > 0) {
          p->stamina *= 0.5f;
          t->stamina *= 0.5f;
        }
        return save;
      }
    }
  }
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* q = bank->At(i);
    if (q && q->GetKind() == MOVERT::kKindCanned && q->category == 10 && (q->flags & 1))
      return static_cast<const MOVERT::CannedSequence*>(q);
  }
  return nullptr;
}

// The first tag of a kind among the sequence's tags, null when none.
const MOVERT::SequenceTag* strip_findTag(const MOVERT::Sequence* s, std::uint16_t kind) {
  for (int i = 0; s && i < s->tagCount; ++i)
    if (s->tags[i].id() == kind) return &s->tags[i];
  return nullptr;
}

constexpr std::uint16_t kBodyWindowTag = 45;
// The hands' tags: the first of them gives the tick the keeper holds the
// ball.
constexpr std::uint16_t kHandsTag = 57, kHandsTagFallback = 58;
// The gather tag is the keeper's carry event that carries a point (frame,
// angle and reach): the start of the carry (kind 0), else the later carry
// event (kind 25), in the order the keeper's carry frame looks them up.
constexpr std::uint16_t kGatherTag = 0, kGatherTagFallback = 25;
constexpr std::int32_t kKeeperHoldTask = 18;

// The animation's first branch names its follow-up: at the branch's time
// the follow-up starts, turned by its facing offset, blended over its
// blend time.
const MOVERT::TransitionRecord* FirstBranch(const MOVERT::Sequence* s) {
  return s && s->GetBranchCount(0) > 0 ? s->GetBranch(0, 0) : nullptr;
}

// The body window from the animation's body tag (its whole length without
// one).
void SetBodyWindow(StripTask* s, const MOVERT::Sequence* anim, std::int32_t now) {
  if (const MOVERT::SequenceTag* body = strip_findTag(anim, kBodyWindowTag)) {
    s->bodyFirst = now + std::int16_t(body->U16(2));
    s->bodyLast = now + std::int16_t(body->U16(4));
  } else {
    s->bodyFirst = now;
    s->bodyLast = s->animationEnd;
  }
}

const MOVERT::SequenceTag* GatherTag(const MOVERT::Sequence* s) {
  const MOVERT::SequenceTag* t = strip_findTag(s, kGatherTag);
  return t ? t : strip_findTag(s, kGatherTagFallback);
}

bool IsFootRow(std::int32_t row) { return row == 9 || row == 12 || row == 13 || row == 14; }

void StripWin(Player* p, StripTask* s) {
  BALL_STATE_DEF& b = BALL_state();
  const Player* holder = b.possessor;
  if (holder) BALL_releasePossessor(holder, true, true);
  // The point where the ball was met: the push-away and deflection rules
  // of the response measure from it.
  if (TACKLE_determineCollisionResponse(p, holder ? holder : s->target, s->startPosition, s->touchPoint, 10))
    TACKLE_noteTackleSerial(b.motionSerial);
  TACKLE_fields(p).kickSerial = b.motionSerial;
  // The start serial follows the won ball, so the gather stays possible.
  s->startSerial = b.motionSerial;
  BALL_setLastTouchKind(128);
  BALL_setPossessor(p, 0);
  BALL_releasePossessor(p, false, true);
  BALL_setController(p);
}

// The body contact with the target, in the run (`finish` clear) and, once
// the keeper gathered the ball, inside the body window (`finish` set).
void BodyContact(Player* p, StripTask* s, bool touchedThisTick, bool finish) {
  Player* t = s->target;
  if (!t || s->bodyContact) return;
  if (BALLCONTACT_isOnGround(t)) {
    TACKLE_fields(p).opponent = nullptr;
    return;
  }
  // Within 72 by the cheap ground length (the longer side and half the
  // shorter), which is never below the true distance.
  const COORD3 pp = p->Position(), tp = t->Position();
  if (MATH_approxLength2D(tp.x - pp.x, tp.z - pp.z) >= 72 || touchedThisTick) return;
  std::int32_t row = -1;
  if (!IMPACT_findBodyOverlap(p, t, &row)) return;
  const std::int32_t now = SIM_now();
  s->bodyContact = 1;
  s->bodyContactTick = now;
  s->gatherPossible = 0;
  const COORD3 at = t->Position();
  const bool kickInBox =
      p->team && BALL_state().kickFlags != 0 && PITCH_isInPenaltyAreaOfEnd(p->team->end, &at, 0);
  const bool inWindow = now <= s->bodyLast + 5;
  const bool foul = finish ? (!s->ballTouched && s->foulAllowed)
                           : (!s->ballTouched && s->foulAllowed && !kickInBox && inWindow);
  // A scenario's injury due for the man is this contact's and strikes at
  // once; otherwise the injury roll decides (its draws are always taken).
  s->injuryKind = s->injurySeverity = 0;
  const std::int32_t due = Situation::Get() ? Situation::Get()->TakeDueInjury(t, false) : 0;
  if (due) {
    s->injuryKind = INJURY_INJURED;
    s->injurySeverity = due;
    INJURY_apply(INJURY_INJURED, t, 0, due, 1, false);
  } else {
    s->injuryKind = INJURY_evaluate(p, t, nullptr, &s->injurySeverity);
    if (!s->injuryKind) s->injurySeverity = 0;
  }
  const std::int32_t hurt = s->injuryKind ? 4 : 3;
  const bool strong = t->GetAttributeFraction(16, false) > 0.5f;
  std::int32_t code;
  if (finish) code = s->injuryKind ? 4 : (foul ? (strong ? 2 : 3) : (strong ? 1 : 2));
  else if (foul) code = hurt;
  else if (now <= s->bodyLast) code = strong ? 2 : hurt;
  else code = 1;
  PLAYER_startFall(t, p, code, row < 7 ? 1 : 0, 0, 0);
  if (finish) {
    // Reported when the keeper takes the ball in his hands.
    if (foul) s->foul = 1;
    return;
  }
  const std::int32_t value = now <= s->bodyLast ? 2 : 1;
  if (foul) {
    s->foul = 1;
    MATCHREPORT_Challenge(p, t, 1, s->injuryKind, s->injurySeverity, 0, value);
    s->foulReported = 1;
  } else {
    TACKLE_reportResult(p, t, 5, value);
  }
}

// A keeper facing the ball brings it in toward the animation's gather
// point, to be there at the gather tick, and takes it for his own.
bool Gather(Player* p, StripTask* s) {
  if (!s->hasGather || !s->gatherPossible) return false;
  s->gatherPossible = 0;
  // An outfield player's strip never ends with the ball in his hands.
  if (p->slot != 0) return false;
  if (MATH_absWrappedTurns(p->actor->facing - p->GetHeadingToBall()) > 0.25f) return false;
  if (SIM_abs(s->gatherPoint.z) >= PITCH_constants().halfLength) return false;
  BALL_STATE_DEF& b = BALL_state();
  const std::int32_t now = SIM_now();
  COORD3 v{0, 0, 0};
  BALL_solveAim(b.position, s->gatherPoint, 0, 0, s->gatherTick > now ? s->gatherTick - now : 1, &v);
  BALL_launch(p, v, 0, 0, 0, 0);
  if (b.possessor && b.possessor != p) BALL_releasePossessor(b.possessor, true, true);
  BALL_setPossessor(p, 0);
  TACKLE_fields(p).postContactTick = s->animationEnd;
  if (Player* t = s->target) {
    TACKLE_fields(t).postContactTick = s->animationEnd;
    PLAYER_setTask(t, kTaskPosition, false, 0, 0, nullptr);
  }
  p->subState = 2;
  p->taskCountdown = 0;
  return true;
}

void BallContact(Player* p, StripTask* s) {
  BALL_STATE_DEF& b = BALL_state();
  // A new kick of the ball since the start: nothing left to gather.
  if (b.motionSerial != s->startSerial) s->gatherPossible = 0;
  BODY_CONTACT c{};
  if (!BALLCONTACT_test(p, false, &c)) return;
  s->ballTouched = 1;
  const std::int32_t now = SIM_now();
  s->touchTick = now;
  s->touchPoint = b.position;
  const float frame = float(now - s->startTick);
  if (IsFootRow(c.row) && frame >= float(s->windowFirst) && frame <= float(s->windowLast)) {
    StripWin(p, s);
    SendTackleEvent(123, p, s->target, 0, 0);
  } else {
    BALLCONTACT_respond(p, &c);
  }
  BALL_setLastTouchKind(128);
  TACKLE_fields(p).postContactTick = now;
  if (s->target) TACKLE_fields(s->target).postContactTick = now;
  Gather(p, s);
}

// Sub-state 2: the keeper has the ball coming into his hands; at the
// window tick he holds it.
std::int32_t StripFinish(Player* p, StripTask* s) {
  const std::int32_t now = SIM_now();
  if (now >= s->bodyFirst && now <= s->bodyLast) BodyContact(p, s, false, true);
  if (p->task != kTaskStrip || now < s->windowTick) return 0;
  BALL_setPossessor(p, 1);
  BALL_setHeldInHands(true);
  strip_setHandHolderIfPossessor(p);
  GOALIEDATA_SetBallInHands(p, 1);
  GOALIEDATA_SetDropPending(p, 0);
  USERKICK_resetTeamInput(p->Side(), false);
  PLAYER_setTask(p, kKeeperHoldTask, false, 0, 0, nullptr);
  MATCHREPORT_KeeperSave(p);
  if (s->foul && !s->foulReported && s->target) {
    MATCHREPORT_Challenge(p, s->target, 1, s->injuryKind, s->injurySeverity, 0, 2);
    s->foulReported = 1;
  }
  return 1;
}

std::int32_t StripUpdate(Player* p) {
  if (!p || !p->actor) return 0;
  StripTask* s = Strip(p);
  ORBAActor* a = p->actor;
  const std::int32_t now = SIM_now();
  if (p->subState == 0) {
    s->frontMode = p->taskArg == 4 ? 1 : 0;
    s->target = TACKLE_fields(p).opponent ? TACKLE_fields(p).opponent : const_cast<Player*>(BALL_state().possessor);
    s->startPosition = p->Position();
    s->startSerial = BALL_state().motionSerial;
    COORD3 B = BALL_state().position;
    BALL_forecastGetPosition(15, true, &B, nullptr);
    const float x = MATH_wrapTurns(p->GetHeadingTo(B) - a->facing);
    s->mirror = x > 0 ? 1.0f : (x < 0 ? -1.0f : 0.0f);
    bool named = false;
    const MOVERT::CannedSequence* anim = s->frontMode ? ChooseFront(p, s, x, &named) : ChooseNormal(p, x);
    if (anim && !named) anim = LOCO_chooseMemberByPhase(anim, a->phase);
    if (!anim || anim->GetDuration() <= 0) {
      PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
      return 1;
    }
    const MOVERT::SequenceTag *t1, *t2;
    const int tags = StripTags(anim, &t1, &t2);
    float angle = t1 ? t1->F32(4) : 0.0f;
    if (t1 && t2) {
      // The angle turns between the two strip tags: take it at the first
      // frame where the reach, grown between them, gets to the ball.
      const float turn = MATH_wrapTurns(t2->F32(4) - angle);
      const std::int32_t f1 = std::int16_t(t1->U16(2)), frames = std::int16_t(t2->U16(2)) - f1;
      if (SIM_abs(turn) > 1.0f / 360 && frames > 0) {
        const float r1 = float(t1->U16(8)), r2 = float(t2->U16(8));
        for (std::int32_t i = 0; i <= frames; ++i) {
          COORD3 at = BALL_state().position;
          BALL_forecastGetPosition(f1 + i, true, &at, nullptr);
          const float reach = r1 + (r2 - r1) * float(i) / float(frames);
          if (reach * reach > GroundDistanceSq(s->startPosition, at)) {
            angle = angle + float(i) * turn / float(frames);
            break;
          }
        }
      }
    }
    s->windowFirst = t1 ? t1->U16(2) : 0;
    s->windowLast = t2 ? t2->U16(2) : s->windowFirst;
    if (tags == 0) s->windowLast = -1;
    const float limit = s->frontMode ? 1.0f / 6 : 0.0611111f;
    const float correction = ClampTo(MATH_wrapTurns(x - angle), -limit, limit);
    s->startFacing = MATH_wrapTurns(a->facing + correction);
    s->animation = anim;
    s->startTick = now;
    // The strip runs to the end of its last key, its tail included.
    s->animationEnd = now + SIM_floatToInt(anim->GetEndTime());
    a->PlayCannedSequence(anim, s->startFacing, 0, 1, 8, s->mirror < 0, nullptr, nullptr, 0, 0, 0);
    s->ballTouched = s->bodyContact = s->foul = s->foulReported = 0;
    s->foulAllowed = 1;
    s->gatherPossible = 1;
    s->hasGather = 0;
    s->gatherTick = s->windowTick = 0;
    if (const MOVERT::SequenceTag* g = GatherTag(anim)) {
      s->hasGather = 1;
      s->gatherPoint = Along(s->startPosition, float(g->U16(8)), g->F32(4) * s->mirror + s->startFacing);
      s->gatherTick = now + std::int16_t(g->U16(2));
      const MOVERT::SequenceTag* hands = strip_findTag(anim, kHandsTag);
      if (!hands) hands = strip_findTag(anim, kHandsTagFallback);
      if (hands) {
        s->windowTick = now + std::int16_t(hands->U16(2));
      } else {
        // Without the hands' tag nothing closes on the ball.
        s->windowTick = s->gatherTick;
        s->gatherPossible = 0;
      }
    } else {
      s->gatherPossible = 0;
    }
    // The body can hit the target inside the animation's body window.
    SetBodyWindow(s, anim, now);
    const MOVERT::TransitionRecord* branch = FirstBranch(anim);
    s->nextSwitch = branch ? now + branch->time : s->animationEnd + 10;
    TACKLE_reportAttempt(p, s->target, 0);
    p->subState = 1;
    p->taskCountdown = 0;
    return 0;
  }
  if (p->subState == 2) return StripFinish(p, s);
  bool touchedNow = false;
  if (!s->ballTouched) {
    BallContact(p, s);
    touchedNow = s->ballTouched && s->touchTick == now;
    if (p->task != kTaskStrip || p->subState == 2) return 0;
  }
  if (now >= s->nextSwitch) {
    s->gatherPossible = 0;
    const MOVERT::TransitionRecord* branch = FirstBranch(s->animation);
    const MOVERT::AnimBank* bank = a->Bank();
    const MOVERT::CannedSequence* next =
        branch && bank ? SEQ_asCanned(bank->At(branch->targetIndex)) : nullptr;
    if (!next || next->GetDuration() <= 0) {
      PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
      return 1;
    }
    a->PlayCannedSequence(next, MATH_wrapTurns(branch->facingOffset * s->mirror + a->facing), 0, 1,
                          float(branch->blendTime), s->mirror < 0, nullptr, nullptr, 0, 0, 0);
    s->animation = next;
    s->startTick = now;
    s->animationEnd = now + SIM_floatToInt(next->GetDuration());
    SetBodyWindow(s, next, now);
    s->nextSwitch = s->animationEnd + 10;
  }
  BodyContact(p, s, touchedNow, false);
  if (p->task != kTaskStrip) return 0;
  if (now >= s->animationEnd) {
    if (!s->ballTouched && !s->bodyContact) TACKLE_reportResult(p, s->target, 5, 0);
    PLAYER_setTask(p, kTaskPosition, false, 0, 0, nullptr);
    return 1;
  }
  return 0;
}

}  // namespace

bool strip_isJustStarted(const Player* p) {
  if (!p || p->task != kTaskStrip) return false;
  const StripTask* s = reinterpret_cast<const StripTask*>(p->taskData);
  return p->subState >= 1 && SIM_now() <= s->bodyLast + 5;
}

std::int32_t strip_getAnimationEnd(const Player* p) {
  if (!p || p->task != kTaskStrip) return 0;
  return reinterpret_cast<const StripTask*>(p->taskData)->animationEnd;
}

bool strip_isFacingBall(const Player* p) {
  return p && p->actor && MATH_absWrappedTurns(p->actor->facing - p->GetHeadingToBall()) < 1.0f / 12;
}

bool TACKLE_canTackleNow(const Player* p) { return strip_isFacingBall(p); }

// The computer side's lunge at the carrier's feet: only in open play and
// while nobody's task forbids a tackle.
bool TACKLE_startAggressive(Player* p, std::int32_t kind) {
  if (!p || GAME_flow().gameState != GS_IN_PLAY || !TACKLE_isAllowed(p)) return false;
  PLAYER_setTask(p, kTaskStrip, false, 0, kind == 5 ? 4 : 1, nullptr);
  return true;
}

void strip_setHandHolderIfPossessor(const Player* p) {
  BALL_STATE_DEF& ball = BALL_state();
  if (p && ball.possessor == p) ball.handHolder = p;
}

// The loose-ball search asks how long a lunge still runs.
void strip_install() {
  PLAYER_setTaskRoutines(kTaskStrip, StripUpdate, nullptr);
  LBE::ConnectStrips(strip_getAnimationEnd);
}
