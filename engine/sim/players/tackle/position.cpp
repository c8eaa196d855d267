// The position task (task 5): an outfield player with nothing more
// specific to do follows the team AI's positioning order in open play and at
// goal kicks and throw-ins, wanders about his spot before a free kick, keeps
// the kick-off's centre circle and the shoot-out's half clear, and in open
// play watches for the moment to jump a player on the ground or to tackle
// the carrier as his side's first defender.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/setup.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/scenario.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/injury/injury.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"

using namespace tackle;

namespace {

constexpr const char* kPositionTag = SSRAND_TAG(PLAYERTASK_position);
// A user's man in the task runs by the stick after this many ticks.
constexpr std::int32_t kUserRunDelayTicks = 15;
// The run's point ahead, and its top speed at a goal kick or a free kick.
constexpr float kUserRunCarrot = 160;
constexpr float kRestartRunSpeed = 5;
// Clear of the ball at a goal kick.
constexpr float kClearOfBall = 480;
constexpr float kGoalPostX = 201.408f;
// A ball an opponent struck is gone for with a header within this reach.
constexpr float kInterceptReach = 192;
// The side counts as clearly slower once its next touch comes this many
// ticks before the other side's.
constexpr float kRaceSlowerTicks = -10;
// The play state while the referee books a player.
constexpr std::int32_t kPlayStateBooking = 10;

// Task 5's record in the player's task data block.
struct PositionTask {
  std::uint8_t waitFlag;
  std::int32_t waitUntilTick;
  std::uint8_t wanderOn;
  std::int32_t wanderNextTick;
  COORD3 wanderTarget;
  float wanderSpeed;
};
static_assert(sizeof(PositionTask) <= kTaskDataBytes, "the position record outgrows the task data block");
PositionTask* Record(Player* p) { return reinterpret_cast<PositionTask*>(p->taskData); }

struct PositionSettings {
  bool read = false;
  std::int32_t autoTackle = 0;
};
PositionSettings g_posSettings;

bool AutoTackleEnabled() {
  if (!g_posSettings.read) {
    g_posSettings.autoTackle = Settings::Instance().GetInt("AUTO_TACKLE_IN_POSITIONTASK");
    g_posSettings.read = true;
  }
  return g_posSettings.autoTackle != 0;
}

COORD3 InsidePitch(COORD3 p, float margin) {
  const PitchConstants& k = PITCH_constants();
  p.x = ClampTo(p.x, -(k.halfWidth - margin), k.halfWidth - margin);
  p.z = ClampTo(p.z, -(k.halfLength - margin), k.halfLength - margin);
  p.y = 0;
  return p;
}

bool ReadyToTackle(const Player* p) { return SIM_now() >= TACKLE_fields(p).recoveryTick; }

void PlayJump(Player* p) {
  static const char* const kJumps[3] = {"FLICK_JUMPOVER", "PLAYER_JUMP_KEEPER_A", "PLAYER_JUMP_KEEPER_A_VARIATION"};
  const std::uint32_t r = SSRand::Next(kPositionTag, 1428) % 3u;
  const MOVERT::AnimBank* bank = p->actor->Bank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(kJumps[r]) : nullptr;
  if (!s || s->GetKind() != MOVERT::kKindCanned) return;
  const auto* canned = static_cast<const MOVERT::CannedSequence*>(s);
  float w = 10 - float(SIM_floatToInt(p->GetDistanceToBall() * 0.125f));
  w = ClampTo(w, 0, 8);
  p->actor->PlayCannedSequence(canned, p->actor->facing, w, 1, 4, false, nullptr, nullptr, 0, 0, 0);
  TACKLE_fields(p).collisionLockTick = SIM_now() + SIM_floatToInt(canned->GetDuration() - w);
}

void Wander(Player* p) {
  PositionTask* r = Record(p);
  const std::int32_t now = SIM_now();
  const Player* taker = SETPIECE_getCurrentTaker();
  if (taker && p->controller && GroundDistanceSq(taker->Position(), p->Position()) <= 480 * 480) {
    r->wanderOn = 0;
  } else {
    r->wanderOn = ((now / 300 + p->index) % 2) == 0 ? 1 : 0;
  }
  if (!r->wanderOn) return;
  if (now > r->wanderNextTick) {
    const std::uint32_t d1 = SSRand::Next(kPositionTag, 1338);
    const std::uint32_t d2 = SSRand::Next(kPositionTag, 1339);
    const std::uint32_t d3 = SSRand::Next(kPositionTag, 1341);
    const std::uint32_t d4 = SSRand::Next(kPositionTag, 1342);
    r->wanderSpeed = 1 + float(d1 & 1);
    r->wanderNextTick = now + 120 + std::int32_t(d2 % 120);
    const float heading = float(d3 % 100) / 100;
    const float distance = float(d4 % 3 + 2) * 48;
    r->wanderTarget = InsidePitch(Along(FORMATION_getSlotPosition(p, RK_NONE), distance, heading), 48);
  }
  p->actor->SetTargetPosition(r->wanderTarget, 1);
  p->actor->SetSpeedLimit(r->wanderSpeed);
}

void FollowOrder(Player* p, const PositionOrder& order) {
  ORBAActor* a = p->actor;
  const PitchConstants& k = PITCH_constants();
  COORD3 target = InsidePitch(order.target, 48);
  COORD3 look = order.look;
  float speed = order.speed;
  // The order's valid flag is its precise arrival: a runner's sprint point
  // ahead of him is run through, not braked for.
  std::uint8_t precise = order.valid ? 1 : 0;
  const COORD3 at = p->Position();
  if (SIM_abs(at.z) > k.halfLength && SIM_abs(at.x) < kGoalPostX) {
    // In the goal behind the line: straight back onto the pitch.
    target = InsidePitch(at, 48);
    look = target;
    speed = 7.25f;
    precise = 0;
  } else {
    if (MATH_absWrappedTurns(a->targetFacing - a->facing) > 0.125f && speed < 1.2f) speed = 1.2f;
    if (precise && GroundDistanceSq(at, target) <= 48 * 48) target = Along(at, 48, p->GetHeadingTo(target));
  }
  a->FaceTowards(look);
  a->SetTargetPosition(target, precise);
  a->SetSpeedLimit(speed);
  if (order.acceleration > 0) a->accelUp = order.acceleration;
  a->faceBall = 0;
}


// A player left on a group of some other task's (or still jostling) goes
// back on his own locomotion.
void RepairLocomotion(Player* p) {
  ORBAActor* a = p->actor;
  const MOVERT::MoveGroup* own = OwnGroup(p);
  if (!own || a->IsBlending()) return;
  const MOVERT::SeqInstPtr cur = a->GetCurrentInstance();
  if (cur && cur->GetTypeHash() == MOVERT::JostleInstance::TypeHash()) {
    a->StartMoveGroup(own, 8);
    return;
  }
  const MOVERT::MoveGroup* g = a->CurrentMoveGroup();
  if (!g || g == own) return;
  static constexpr PlayerGroup kStandard[] = {PG_PHASE_07, PG_ARM_UP, PG_WALK, PG_INJURY_LOWER, PG_INJURY_UPPER,
                                              PG_MARKING_07};
  for (PlayerGroup s : kStandard)
    if (g == PLAYERS_group(s)) return;
  a->StartMoveGroup(own, 8);
}

// Near the ball while the other side has it a player moves on the marking
// group; with his side on the ball, or farther than his marking radius
// (and a margin), back on his own.
void SwitchMarkingGroup(Player* p) {
  ORBAActor* a = p->actor;
  const MOVERT::MoveGroup* marking = PLAYERS_group(PG_MARKING_07);
  const MOVERT::MoveGroup* own = OwnGroup(p);
  if (!marking || !own || own == marking || a->IsBlending()) return;
  AiPosition* ai = AiPosition::Get();
  const AiPlayerBlock* b = ai ? ai->Block(p) : nullptr;
  const float radius = b ? b->markDistance : 0.0f;
  const bool sideHasBall = p->team && p->team->possessionSide == 1;
  const float d = p->GetDistanceToBall();
  if (a->CurrentMoveGroup() == marking) {
    if (sideHasBall || d > radius + 96) a->StartMoveGroup(own, 8);
  } else if (!a->playingBodyAnim && !sideHasBall && d < radius) {
    a->StartMoveGroup(marking, 8);
  }
}

// The runner of a live one-two keeps to the one-two's run.
bool IsOneTwoRunner(const Player* p) {
  std::uint32_t state = OneTwoPassController::ENDED;
  const Player* runner = nullptr;
  return ONETWO_current(&state, &runner, nullptr, nullptr) && state != OneTwoPassController::ENDED && runner == p;
}

// A user's man is placed by the team AI like everyone else while a keeper
// holds the ball, and at a goal kick while he is too near the ball, beyond
// the offside line or in the penalty area he attacks.
bool UserFollowsOrder(const Player* p, std::int32_t state, bool keeperHolds) {
  if (keeperHolds) return true;
  if (state != GS_GOALKICK) return false;
  const COORD3 at = p->Position();
  if (GroundDistanceSq(at, BALL_state().position) < kClearOfBall * kClearOfBall) return true;
  if (p->GetDepthBeyondOffsideLine() > 0) return true;
  return p->team && p->team->opponent && PITCH_isInPenaltyAreaOfEnd(p->team->opponent->end, &at, 0);
}

// The tackle decision: the side's first defender goes in on an opposing
// holder as soon as he can reach the ball cleanly.
bool ShouldTackleHolder(const Player* p) {
  const Player* holder = BALL_state().possessor;
  if (!ReadyToTackle(p) || !holder || !IsOpponent(holder, p)) return false;
  const AiPosition* ai = AiPosition::Get();
  if (!ai || ai->presser != p) return false;
  return balltackle_IsClearToTackle(p, holder);
}

bool IsThrowMate(const Player* p) {
  if (!p->team) return false;
  for (const Player* m : p->team->throwMates)
    if (m == p) return true;
  return false;
}

void PositionExit(Player* p) {
  if (p && p->actor) p->actor->faceBall = 1;
}

// The chase decision of a user's man: he goes at the controller once his
// side has searched the ball's current motion, or while the other side has
// the ball.
// Only when the marking task would keep him: else he would enter it and
// be handed back every tick, and never run by his stick.
bool UserChases(const Player* p) {
  if (!p->controller || !p->team || !PLAYER_canChallengeController(p)) return false;
  const Player* holder = BALL_state().possessor;
  if (p->team->possessionSide == 1 || (holder && !IsOpponent(holder, p))) return false;
  return LBE::SideSearched(p->team->index) || p->team->possessionSide == 2;
}

}  // namespace

bool PLAYER_canChallengeController(const Player* p) {
  if (!p || !p->controller) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  if ((ball.status & BALLSTATUS_IN_HANDS) && ball.possessor && ball.possessor->slot == 0) return false;
  // No keeper playing the ball out, and a task of his own that allows it.
  if (!TACKLE_isAllowed(p)) return false;
  return ball.controller && IsOpponent(ball.controller, p);
}

bool trap_isOutsideTrapInstances(const Player* p) {
  if (!p || !p->actor || p->task != PT_FIRST_TOUCH) return false;
  const MOVERT::SeqInstPtr cur = p->actor->GetCurrentInstance();
  if (!cur) return true;
  const auto type = cur->GetTypeHash();
  return type != MOVERT::TrapInstance::TypeHash() && type != MOVERT::JostleInstance::TypeHash();
}

// The touch decision: the side's designated taker of a loose ball goes for
// it once he has had his reaction ticks, unless a team-mate's pass is still
// coming toward him before its first bounce or a team-mate already plays
// the ball.
bool POSITION_shouldTouchLooseBall(const Player* p) {
  if (!p) return false;
  const std::int32_t side = p->team ? p->team->index : 0;
  if (LBE::DesignatedTaker(side) != p) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.ticksSinceLaunch < LBE::GetReactionTicks(p)) return false;
  const Player* kicker = ball.lastKickerOfMotion;
  if ((ball.status & BALLSTATUS_KICK_IN_FLIGHT) && kicker && kicker != p && !IsOpponent(kicker, p) &&
      ball.bouncesPlayed == 0) {
    const COORD3 at = p->Position();
    const float toward = (at.x - ball.position.x) * ball.velocity.x + (at.z - ball.position.z) * ball.velocity.z;
    if (toward > 0) return false;
  }
  const Player* mate = TEAM_findBallPlayer(side);
  return !mate || trap_isOutsideTrapInstances(mate);
}

// The keeper barred from handling asks the same of a loose ball coming into
// his area: he goes to it with his feet only as his side's man for it.
bool PLAYER_shouldTrapLooseBall(const Player* p) { return POSITION_shouldTouchLooseBall(p); }

bool POSITION_mayIntercept(const Player* p) {
  if (!p || !p->team || !p->team->opponent) return false;
  const Player* kicker = BALL_state().lastKickerOfMotion;
  if (!kicker || !IsOpponent(kicker, p)) return false;
  // The sides' ball race: each side's next touch tick, 0 while unknown.
  const float own = p->team->nextTouchTick, other = p->team->opponent->nextTouchTick;
  return !(own > 0) || (other > 0 && own - other > kRaceSlowerTicks);
}

bool POSITION_shouldJumpOver(Player* p) {
  if (!p || !p->actor || p->taskTicks < 5) return false;
  const TacklePlayerFields& f = TACKLE_fields(p);
  if (f.nearestPlayerDistance > 240 || Speed(p) < 3) return false;
  const Player* o = PLAYER_findNearestOpponent(p);
  if (!o || !o->actor) return false;
  const float d2 = GroundDistanceSq(p->Position(), o->Position());
  if (d2 < 48 * 48 || d2 > 96 * 96 || !BALLCONTACT_isOnGround(o)) return false;
  Skeleton s;
  if (IMPACT_skeletonOf(p, &s) && s.bones[3].y > 60) return false;
  if (MATH_absWrappedTurns(p->GetHeadingToPlayer(o) - Travel(p)) > 0.11111111f) return false;
  return MATH_absWrappedTurns(Travel(p) - Travel(o)) >= 0.25f;
}

void POSITION_wait(Player* p, std::int32_t untilTick) {
  if (!p || p->task != kTaskPosition) return;
  Record(p)->waitFlag = 1;
  Record(p)->waitUntilTick = untilTick;
}

std::int32_t PLAYERTASK_position(Player* p) {
  if (!p || !p->actor) return 0;
  ORBAActor* a = p->actor;
  PositionTask* r = Record(p);
  const std::int32_t now = SIM_now();
  a->faceBall = 1;
  if (r->waitFlag) {
    if (now < r->waitUntilTick) return 0;
    r->waitFlag = 0;
  }
  SwitchMarkingGroup(p);
  RepairLocomotion(p);
  const GameFlow& g = GAME_flow();
  const std::int32_t state = g.gameState;
  const PitchConstants& k = PITCH_constants();
  if (state == GS_KICKOFF) {
    const COORD3 spot = k.centreSpot;
    const COORD3 at = p->Position();
    if (GroundDistanceSq(at, spot) < k.centreCircleRadius * k.centreCircleRadius)
      a->SetPosition(Along(spot, k.centreCircleRadius + 48, AIMATH_headingBetween(&spot, &at)));
  } else if (state == GS_FREEKICK) {
    Wander(p);
  } else if (state == GS_SHOOTOUT) {
    const COORD3 at = p->Position();
    if (SIM_abs(at.z) > 1440) {
      const COORD3 line{at.x, 0, 0};
      a->SetPosition(line);
      a->SetTargetPosition(line, 1);
    }
  }
  const BALL_STATE_DEF& ball = BALL_state();
  const bool outfield = p->slot != 0;
  const bool keeperHolds = (ball.status & BALLSTATUS_IN_HANDS) && ball.possessor &&
                           (ball.possessor->task == 16 || ball.possessor->task == 17 ||
                            ball.possessor->task == 18 || ball.possessor->task == 20);
  if (state == GS_IN_PLAY && p->taskTicks > 0 && outfield) {
    const Player* c = ball.controller;
    if (c && IsOpponent(c, p) && p->GetDistanceToBall() <= 96 && AutoTackleEnabled() && ReadyToTackle(p) &&
        balltackle_IsClearToTackle(p, c) && balltackle_Start(p, true))
      return 1;
    if (IsOneTwoRunner(p)) return 0;
    if (p->taskTicks > 1 && POSITION_mayIntercept(p) && dribble_tryHeaderAt(p, kInterceptReach)) return 1;
    const MOVERT::Sequence* current = a->GetCurrentSequence();
    const bool canned = current && current->GetKind() != MOVERT::kKindMoveGroup;
    if (POSITION_shouldJumpOver(p) && !canned) PlayJump(p);
    // An idle of his own is cut short once the ball is in play: his own
    // group from the start of its cycle.
    if (a->playingIdle && OwnGroup(p)) {
      MOVERT::SeqInstPtr own = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
          OwnGroup(p), a->GetMoveDirectionRelative(), a->Channel() ? a->Channel()->GetSpeed() : a->speed, 0.0f);
      if (own) a->PlaySequence(own, a->facing, 10, nullptr, nullptr, 0, 0, 0);
    }
    // The side's first defender closes the controller down.
    const AiPosition* ai = AiPosition::Get();
    const Player* c2 = ball.controller;
    if (!keeperHolds && ((ai && ai->presser == p && c2 && IsOpponent(c2, p) && !p->controller) || UserChases(p))) {
      markball_restart(p);
      return 1;
    }
    if (!keeperHolds && trap_notReleasedBySide(p) && POSITION_shouldTouchLooseBall(p)) {
      DRIBBLE_enterTouchState(p, 0);
      return 1;
    }
    if (!keeperHolds && ShouldTackleHolder(p)) {
      if (!balltackle_Start(p, true)) markball_restart(p);
      return 1;
    }
    if (balltackle_PlayBlock(p, balltackle_ChooseBlockAnimation(p))) return 1;
  }
  // A scenario's injury that has fallen due for him strikes here.
  if (GAME_tunables().aisSituationMode != 0) {
    if (Situation* s = Situation::Get()) {
      if (const std::int32_t severity = s->TakeDueInjury(p, false))
        INJURY_apply(INJURY_INJURED, p, 0, severity, 1, false);
    }
  }
  if (outfield && (!p->controller || UserFollowsOrder(p, state, keeperHolds)) &&
      (state == GS_IN_PLAY || state == GS_GOALKICK || state == GS_THROWIN)) {
    // At a throw-in the throw-in task moves the side's three picked men
    // (the receivers, or the other side's markers).
    if (state == GS_THROWIN && IsThrowMate(p)) return 0;
    // The computer side's aggressive tackle may take this tick over.
    if (TACTIC_considerAggressiveTackle()) return 1;
    if (const PositionOrder* order = AIPOS_getOrder(p)) {
      FollowOrder(p, *order);
      return 0;
    }
  }
  // A computer player, or anyone at a kick-off, a penalty, the shoot-out or
  // while the referee books a player, keeps his target and arrives there
  // precisely.
  if (!p->controller || state == GS_KICKOFF || state == GS_PENALTY || state == GS_SHOOTOUT ||
      state == kPlayStateBooking) {
    a->SetTargetPosition(a->targetPoint, 1);
    return 0;
  }
  // A user's man runs where the stick points, once he has been in the task
  // long enough; until then he carries on where his run takes him.
  if (p->taskTicks >= kUserRunDelayTicks) {
    trap_runToForecast(p, state == GS_THROWIN || state == GS_GOALKICK || state == GS_FREEKICK, kRunToForecastFlags);
    return 0;
  }
  COORD3 ahead = p->Position();
  a->PredictTravel(kUserRunDelayTicks, &ahead, nullptr, nullptr, 0, false);
  a->FaceTowards(ahead);
  a->SetTargetPosition(ahead, 1);
  a->SetSpeedLimit(a->speed);
  a->faceBall = 0;
  return 0;
}

void trap_runToForecast(Player* p, bool slow, std::uint32_t memberFlags) {
  if (!p || !p->actor) return;
  ORBAActor* a = p->actor;
  float speed = 0, heading = 0;
  trap_userMovement(p, &speed, &heading);
  const std::int32_t state = GAME_flow().gameState;
  if ((state == GS_GOALKICK || state == GS_FREEKICK) && speed > kRestartRunSpeed) speed = kRestartRunSpeed;
  const COORD3 at = p->Position();
  a->SetTargetPosition(speed > 0 ? Along(at, kUserRunCarrot, heading) : at, speed > 0 ? 0 : 1);
  a->SetSpeedLimit(speed > 0 ? speed : 0);
  // The locomotion's steering runs him on, with the stops and turns his
  // member flags allow; standing, the actor's own steering stops him.
  if (speed > 0) PLAYER_requestLocomotion(p, heading, speed, slow, 0, std::int32_t(memberFlags));
}

void POSITION_install() {
  g_posSettings = PositionSettings{};
  PLAYER_setTaskRoutines(kTaskPosition, PLAYERTASK_position, PositionExit);
}
