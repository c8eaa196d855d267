// Task 33, the player brought down by a tackle: his fall animation, the
// delay before he may get up and his return to play; and task 39, the wall
// member who charges out at the free kick.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/wall.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/tackle.h"

using namespace offball;

namespace {

constexpr const char* kChooseTag = SSRAND_TAG(posttackle_ChooseTackleContactAnimation);
constexpr const char* kBulletTag = SSRAND_TAG(BULLETMAN_enter);
constexpr float kSixthTurn = 0.16666667f;
// A fallen player may not be challenged again for this long.
constexpr std::int32_t kChallengeLockTicks = 100;
constexpr std::int32_t kNoFallAnimationTicks = 20;

// Task 33's record.
struct FallRecord {
  std::int32_t kind;
  Player* tackler;
  std::int32_t avoidDelay;
  float direction;
  std::uint8_t foul, reversed, delaySpent;
};
static_assert(sizeof(FallRecord) <= kTaskDataBytes, "the fall record outgrows the task data block");
FallRecord* Fall(Player* p) { return reinterpret_cast<FallRecord*>(p->taskData); }

// Task 39's record.
struct ChargeRecord {
  const MOVERT::CannedSequence* sequence;
  COORD3 target;
  COORD3 start;
  float heading;
  std::uint8_t mirrored;
  std::int32_t side;
  std::int32_t delay;
  std::int32_t value;
  std::uint8_t runAtBall, secondFlag;
};
static_assert(sizeof(ChargeRecord) <= kTaskDataBytes, "the charge record outgrows the task data block");
ChargeRecord* Charge(Player* p) { return reinterpret_cast<ChargeRecord*>(p->taskData); }


MOVERT::SeqInstPtrRet FallEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing, float* blend,
                              int* curve, void** next, void* data) {
  Player* p = static_cast<Player*>(data);
  if (p && p->task == kTaskFallen) {
    p->subState = 3;
    p->taskTicks = 0;
  }
  return MOVERT::Actor::DefaultEndHandler(actor, current, facing, blend, curve, next, nullptr);
}

// The end of the wall charge's sequence: the charger runs on in his own
// locomotion (the move group last seen playing, else the run group) at the
// speed, phase and relative direction the charge left him in.
MOVERT::SeqInstPtrRet ChargeEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr& current, float* facing, float* blend,
                                int* curve, void** next, void*) {
  auto* a = static_cast<ORBAActor*>(actor);
  MOVERT::SeqInstPtrRet fallback = MOVERT::Actor::DefaultEndHandler(actor, current, facing, blend, curve, next, nullptr);
  const MOVERT::MoveGroup* group = a && a->moveGroup ? a->moveGroup : a ? a->runGroup : nullptr;
  if (!group) return fallback;
  MOVERT::SeqInstPtr run =
      MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(group, a->GetMoveDirectionRelative(), a->speed, a->phase);
  if (!run) return fallback;
  a->locomotion = run;
  return run;
}

const MOVERT::CannedSequence* AsCanned(const MOVERT::Sequence* s) {
  return s && s->GetKind() == MOVERT::kKindCanned ? static_cast<const MOVERT::CannedSequence*>(s) : nullptr;
}

}  // namespace

// The fall of a bank column (its category) whose direction window holds
// the direction, nearest to its window's centre, at a speed and turn near
// the actor's.
const MOVERT::CannedSequence* PLAYER_findFallAnimation(std::int32_t column, const Player* p, float direction,
                                                       std::uint32_t mask) {
  const ORBAActor* a = p ? p->actor : nullptr;
  const MOVERT::AnimBank* bank = a ? a->Bank() : nullptr;
  if (!bank) return nullptr;
  const float speed = a->speed < 8.75f ? a->speed : 8.75f;
  float turn = a->facing - a->direction;
  turn = MATH_wrapTurns(turn);
  if (Abs(turn) < kSixthTurn || speed < 3) turn = 0;
  bool anyMasked = false;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::Sequence* s = bank->At(i);
    if (s && s->category == column && (s->flags & mask)) anyMasked = true;
  }
  const MOVERT::CannedSequence* best = nullptr;
  float bestAngle = 2, bestSpeedGap = 9;
  for (std::int32_t i = 0; i < bank->SequenceCount(); ++i) {
    const MOVERT::CannedSequence* c = AsCanned(bank->At(i));
    if (!c || c->category != column || (anyMasked && !(c->flags & mask))) continue;
    MOVERT::DirectionWindow w;
    if (!c->GetDirectionWindow(&w)) continue;
    const float off = MATH_wrapTurns(direction - w.centre);
    if (off < 0 ? -off > w.below : off > w.above) continue;
    const float dur = c->GetDuration();
    if (Abs(MATH_wrapTurns(c->TurnBetween(0, dur, false)) - turn) > kSixthTurn) continue;
    const float gap = Abs(c->GetSpeedAt(0) - speed);
    if (gap > 3) continue;
    const float angle = Abs(off);
    if (angle < bestAngle && (gap < bestSpeedGap - 1.5f || Abs(gap - bestSpeedGap) <= 1.5f)) {
      best = c;
      bestAngle = angle;
      bestSpeedGap = gap;
    }
  }
  // He falls from the stride he is in: the child nearest his phase.
  return best ? AITOOLS_getBestPhaseOrSelf(best, a->phase) : nullptr;
}

const MOVERT::CannedSequence* posttackle_ChooseTackleContactAnimation(Player* p) {
  ORBAActor* a = p->actor;
  if (!a) return nullptr;
  FallRecord* r = Fall(p);
  const float s = a->speed;
  const bool turning = Abs(MATH_wrapTurns(a->facing - a->direction)) > kSixthTurn && s >= 3;
  std::int32_t column = 17;
  std::uint32_t mask = 0;
  if (r->foul || turning || s <= 3 || (r->kind != 3 && r->kind != 4)) {
    switch (r->kind) {
      case 0: mask = 16; break;
      case 2:
      case 5: mask = 2048; break;
      case 3:
      case 4: mask = 4096; break;
      case 6: mask = 0x20000; break;
      case 7: mask = 0x40000; break;
      default: mask = 1024; break;
    }
    mask += r->foul ? 256 : 512;
  } else {
    column = 24;
    mask = r->kind == 4 ? 4 : (SSRand::NextUnit(kChooseTag, 1) < 0.75f ? 1 : 2);
  }
  const float toward = r->tackler ? p->GetHeadingToPlayer(r->tackler) : r->direction;
  float rel = MATH_wrapTurns(toward - a->facing);
  if (r->reversed) rel = MATH_wrapTurns(rel + 0.5f);
  return PLAYER_findFallAnimation(column, p, rel, mask);
}

std::int32_t PLAYER_getAvoidDelay(const Player* p) {
  Settings& s = Settings::Instance();
  const float bands[4] = {s.GetFloatOr("PTAVOIDDELAY_POOR", 10), s.GetFloatOr("PTAVOIDDELAY_AVG", 5),
                          s.GetFloatOr("PTAVOIDDELAY_GOOD", 0), s.GetFloatOr("PTAVOIDDELAY_EX", 0)};
  // Four skill bands over the strength fraction, linear within each.
  const float f = ClampTo(p ? p->GetAttributeFraction(16, false) : 0.5f, 0, 1) * 3;
  const std::int32_t i = f >= 3 ? 2 : std::int32_t(f);
  const float t = f - float(i);
  return SIM_floatToInt(bands[i] + (bands[i + 1] - bands[i]) * t);
}

void PLAYER_startFallAnimation(Player* p) {
  const MOVERT::CannedSequence* seq = posttackle_ChooseTackleContactAnimation(p);
  ORBAActor* a = p->actor;
  if (!seq || !a) {
    p->taskCountdown = kNoFallAnimationTicks;
  } else {
    p->taskCountdown = SIM_floatToInt(seq->GetDuration()) + 1;
    const bool fromDribble = p->previousTask == kTaskDribble && a->CurrentInstance() &&
                             a->CurrentInstance()->GetRemainingTime() <= 0;
    a->PlayCannedSequence(seq, fromDribble ? a->direction : a->facing, 0, 1, SEQ_getBlendTimeOf(seq), false, FallEnd,
                          p, 0, 0, 0);
  }
  Fall(p)->avoidDelay = PLAYER_getAvoidDelay(p);
  TACKLE_fields(p).recoveryTick = SIM_now() + p->taskCountdown + (100 - p->GetAttribute(17, false)) / 2;
}

void PLAYER_startFall(Player* p, Player* tackler, std::int32_t kind, std::uint8_t foulByte, float direction,
                      std::uint8_t reversed) {
  if (!p || p->task == kTaskFallen || BALLCONTACT_isOnGround(p)) return;
  if (tackler && TACKLE_fields(tackler).opponent == p) TACKLE_fields(tackler).opponent = nullptr;
  PLAYER_setTask(p, kTaskFallen, false, 0, kind, tackler);
  FallRecord* r = Fall(p);
  r->kind = kind;
  r->tackler = tackler;
  r->foul = foulByte;
  r->direction = direction;
  r->reversed = reversed;
  GiveUpBall(p);
  TACKLE_fields(p).avoidUntilTick = SIM_now() + kChallengeLockTicks;
  PLAYER_startFallAnimation(p);
}

// The ground speed under which the ball counts as lying still.
constexpr float kStillBallSpeed = 0.5f;

bool PLAYER_shouldGetUp(const Player* p) {
  if (!p) return true;
  const BALL_STATE_DEF& b = BALL_state();
  const float d2 = GroundDistanceSq(p->Position(), b.position);
  const float facing = p->actor ? p->actor->facing : 0;
  // He stays down while the ball runs just in front of him, not for a ball
  // that lies still there: that ball is his to get up and play (waiting on
  // it, he and the team-mates who leave the nearest man the ball kept it
  // lying for the rest of the half).
  if (d2 < 96.0f * 96.0f && Abs(MATH_wrapTurns(p->GetHeadingToBall() - facing)) <= kSixthTurn &&
      b.groundSpeed > kStillBallSpeed)
    return false;
  if (b.controller || b.possessor || p != SETPIECE_getCurrentTaker()) return true;
  return d2 >= 144.0f * 144.0f;
}

std::int32_t PLAYERTASK_fallen(Player* p) {
  if (!p) return 0;
  FallRecord* r = Fall(p);
  ORBAActor* a = p->actor;
  if (a && !a->IsBlending()) a->LookAt(BALL_state().position, false, 0.25f, 0.25f);
  switch (p->subState) {
    case 0:
      if (a && !a->IsBlending()) {
        a->SetTargetPosition(Along(a->RootPosition(), 144, a->direction), 1);
        a->SetSpeedLimit(0);
      }
      if (p->taskTicks >= r->avoidDelay) {
        r->delaySpent = 1;
        p->subState = 1;
        p->taskTicks = 0;
      }
      return 0;
    case 1:
      // Down for the animation's length (its end moves him on sooner), and
      // then while the ball lies right in front of him.
      if (p->taskCountdown > 0) --p->taskCountdown;
      if (p->taskCountdown > 0 || !PLAYER_shouldGetUp(p)) return 0;
      p->subState = 3;
      p->taskTicks = 0;
      return 0;
    case 2:
      if (a) a->FaceTowards(BALL_state().position);
      return 0;
    default:
      // A scenario's injury that has fallen due is this fall's.
      if (Situation* s = Situation::Get()) {
        if (const std::int32_t severity = s->TakeDueInjury(p, false)) {
          r->kind = 4;
          INJURY_apply(INJURY_INJURED, p, 0, severity, 1, false);
        }
      }
      return PLAYER_setTask(p, p->slot == 0 ? kTaskKeeper : kTaskPosition, false, 0, 0, nullptr);
  }
}

std::int32_t WALL_getChargeSide() {
  // The dead ball D, the goal's centre G at D's end and the wall's centre
  // R: the side of the line from D to the goal that the wall stands on.
  const COORD3 D = BALL_state().position;
  const COORD3 R = WALL_state().centre;
  const float L = PITCH_constants().halfLength;
  const COORD3 G{0, 0, D.z >= 0 ? L : -L};
  const float v = (G.x - D.x) * (D.z - R.z) - (G.z - D.z) * (D.x - R.x);
  if (Abs(v) < 0.001f) return 0;
  return v > 0 ? 1 : -1;
}

bool WALL_getStandSequence(const Player* p, const MOVERT::CannedSequence** sequence, bool* mirrored) {
  const MOVERT::AnimBank* bank = p && p->actor ? p->actor->Bank() : nullptr;
  const MOVERT::CannedSequence* s = bank ? AsCanned(bank->FindSequence("SP_FREE_KICK_STAND_LOOP")) : nullptr;
  const std::int32_t side = WALL_getChargeSide();
  if (sequence) *sequence = s;
  // The mirror flag handed back follows the charge side: set on the
  // negative side, clear on the positive side and on the kick's line.
  if (mirrored) *mirrored = side < 0;
  return s != nullptr;
}

void BULLETMAN_enter(Player* p) {
  if (!p || p->task == kTaskWallCharge || !p->actor) return;
  PLAYER_setTask(p, kTaskWallCharge, false, 0, 0, nullptr);
  ChargeRecord* r = Charge(p);
  const MOVERT::AnimBank* bank = p->actor->Bank();
  const MOVERT::CannedSequence* lead = bank ? AsCanned(bank->FindSequence("SP_WALL_BULLET_MAN")) : nullptr;
  if (lead) {
    const std::uint32_t n = lead->GetVariantCount();
    const std::uint32_t pick = n ? SSRand::Next(kBulletTag, 1) % n : 0;
    r->sequence = n ? lead->GetVariant(pick) : lead;
    if (!r->sequence) r->sequence = lead;
  }
  r->side = WALL_getChargeSide();
  float turn = r->sequence ? r->sequence->TurnBetween(0, r->sequence->GetDuration(), false) : 0;
  if (r->side < 0) {
    turn = -turn;
    r->mirrored = 1;
  }
  r->heading = MATH_wrapTurns(turn + p->GetHeadingToBall());
  r->start = p->Position();
  r->target = r->start;
  PLAYERTASK_wallCharge(p);
}

void WALL_setChargeTiming(Player* member, std::int32_t delay, std::uint32_t flags, std::int32_t value) {
  if (!member || member->task != kTaskWallCharge || member->subState >= 2) return;
  ChargeRecord* r = Charge(member);
  r->delay = delay;
  r->value = value;
  r->runAtBall = (flags >> 15) & 1;
  r->secondFlag = (flags >> 14) & 1;
  member->taskTicks = 0;
  member->subState = 2;
}

std::int32_t PLAYERTASK_wallCharge(Player* p) {
  if (!p || !p->actor) return 0;
  ORBAActor* a = p->actor;
  ChargeRecord* r = Charge(p);
  const BALL_STATE_DEF& b = BALL_state();
  switch (p->subState) {
    case 0:
      p->subState = 1;
      p->taskTicks = 0;
      [[fallthrough]];
    case 1:
      a->LookAt(b.position, false, 0.25f, 0.25f);
      return 0;
    case 2:
      if (p->taskTicks < r->delay) return 0;
      p->subState = 3;
      p->taskTicks = 0;
      [[fallthrough]];
    case 3:
      if (r->secondFlag || !r->sequence || GroundDistanceSq(a->RootPosition(), r->target) >= 1024.0f * 1024.0f) {
        a->SetTargetPosition(b.position, 1);
        a->SetSpeedLimit(8.75f);
        a->turnsEnabled = 1;
        a->RestartLocomotion();
      } else {
        const float facing = MATH_wrapTurns(a->facing + (r->mirrored ? -0.027777778f : 0.027777778f));
        a->PlayCannedSequence(r->sequence, facing, 0, 1, 8, r->mirrored != 0, ChargeEnd, nullptr, 0, 0, 0);
      }
      p->taskTicks = 0;
      p->subState = 4;
      return 0;
    default: {
      const Player* holder = b.possessor;
      if (p->taskTicks >= kWallChargeTicks || (holder && holder->team == p->team))
        return PLAYER_setTask(p, kTaskPosition, true, 0, 0, nullptr);
      if (a->IsCurrentMoveGroup()) {
        a->SetTargetPosition(b.position, 1);
        a->FaceTowards(b.position);
      }
      return 0;
    }
  }
}

namespace offball {
void InstallFallTasks() {
  PLAYER_setTaskRoutines(kTaskFallen, PLAYERTASK_fallen, nullptr);
  PLAYER_setTaskRoutines(kTaskWallCharge, PLAYERTASK_wallCharge, nullptr);
}
}  // namespace offball
