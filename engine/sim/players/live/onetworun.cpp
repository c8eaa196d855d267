// The one-two's run (player task 29): the runner heads for the one-two
// controller's run target and slows down while the run winds down; a
// player left on the task by a one-two that ended winds down on his own
// countdown and goes back to positioning.
#include "engine/sim/players/live/live.h"

#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

constexpr std::int32_t kTaskOneTwoRun = 29;
constexpr std::int32_t kRunCountdown = 150;
constexpr std::int32_t kRunCutCountdown = 20;
constexpr float kOffsideMargin = 32;
// Leaving a kick's move group (bank category 15) for the running group.
constexpr std::uint16_t kKickGroupCategory = 15;
constexpr float kSharpTurn = 0.125f;
constexpr float kTurnEntrySpeed = 1.5f, kStraightEntrySpeed = 3.0f;
constexpr std::uint32_t kLatePhaseFlag = 0x4000;
constexpr float kLateEntryPhase = 0.75f, kEarlyEntryPhase = 0.25f;
constexpr float kEntryBlend = 10;

// Each pool player's own wall-pass countdown (used once his one-two has
// ended and he is still on the run).
constexpr std::ptrdiff_t kRunPool = 22;
std::int32_t g_wallPassCountdown[kRunPool] = {};
std::int32_t g_spareCountdown = 0;

std::int32_t& RunCountdown(const Player* p) {
  const std::ptrdiff_t n = p ? p - PLAYERS_pool() : -1;
  return n >= 0 && n < kRunPool ? g_wallPassCountdown[n] : g_spareCountdown;
}

bool RunBeyondOffside(const Player* p) {
  const TEAM_DEF_T* other = p->team ? p->team->opponent : nullptr;
  if (!other) return false;
  const float attacked = p->GetAttackSign();
  return (p->Position().z - other->offsideLine) * attacked > kOffsideMargin;
}

std::int32_t OneTwoRunTask(Player* p) {
  ORBAActor* a = p->actor;
  if (!a) return 0;
  float s = PLAYER_getTopSpeed(p);
  OneTwoPassController* c = OneTwoPassController::Get();
  COORD3 aim = c ? c->runTarget : p->Position();
  const BALL_STATE_DEF& ball = BALL_state();
  if (c && c->runner == p) {
    if (ball.passReceiver == p && (ball.status & BALLSTATUS_KICK_IN_FLIGHT)) {
      DRIBBLE_enterTouchState(p, 0);
      return 1;
    }
    if (c->state == OneTwoPassController::ENDED) {
      PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
      return 1;
    }
    if (c->state == OneTwoPassController::WIND_DOWN) {
      if (ball.passReceiver != p) {
        if (c->countdown > kRunCutCountdown && RunBeyondOffside(p)) c->countdown = kRunCutCountdown;
        s *= OneTwoPassController::SpeedFactor(c->countdown);
      }
      aim = ball.position;
    }
  } else {
    std::int32_t& n = RunCountdown(p);
    if (n == 0) {
      n = 99;
      return 0;
    }
    if (n == 1) {
      n = 0;
      PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
      return 1;
    }
    if (n > kRunCutCountdown && RunBeyondOffside(p)) n = kRunCutCountdown;
    s *= OneTwoPassController::SpeedFactor(n);
    aim = ball.position;
    --n;
  }
  if (c) c->UpdateRunTarget();
  a->FaceTowards(aim);
  COORD3 target = c && c->runner == p ? c->runTarget : p->Position();
  PITCH_clampToPitch(&target);
  a->SetTargetPosition(target, 1);
  a->SetSpeedLimit(a->maxSpeed < s ? a->maxSpeed : s);
  // Still in a kick's move group: into the running group, slower through
  // a sharp turn toward the aim.
  const MOVERT::MoveGroup* current = a->IsCurrentMoveGroup() ? a->CurrentMoveGroup() : nullptr;
  if (current && current->category == kKickGroupCategory && a->Bank()) {
    const MOVERT::Sequence* g = a->Bank()->FindSequence("PHASE_MOVEGROUP_07");
    if (g && g->GetKind() == MOVERT::kKindMoveGroup) {
      const COORD3 at = p->Position();
      const float toAim = MATH_atan2Turns(aim.x - at.x, aim.z - at.z);
      const float speed = MATH_absWrappedTurns(toAim - a->direction) > kSharpTurn ? kTurnEntrySpeed : kStraightEntrySpeed;
      const MOVERT::Sequence* q = a->GetCurrentSequence();
      const float phase = q && (q->flags & kLatePhaseFlag) ? kLateEntryPhase : kEarlyEntryPhase;
      MOVERT::SeqInstPtr inst =
          MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(static_cast<const MOVERT::MoveGroup*>(g), 0.0f, speed, phase);
      if (inst) a->PlaySequence(inst, a->facing, kEntryBlend, nullptr, nullptr, 0, 0, 0);
    }
  }
  return 0;
}

}  // namespace

// In open play the player runs for the point on task 29 (not when he is
// within 48 of it already).
void AIRUN_sendPlayerWallPassRun(Player* p, const COORD3* point) {
  if (!p || !point || GAME_flow().gameState != GS_IN_PLAY || p->task == kTaskOneTwoRun) return;
  if (MATH_distanceXZ(p->Position(), *point) < 48) return;
  // He calls for the ball from a team-mate a moment into the run.
  const Player* carrier = BALL_state().possessor;
  if (carrier && carrier != p && carrier->team == p->team)
    ATTACK_scheduleArmUp(p, 5 + std::int32_t(SSRand::Next(SSRAND_TAG(AIRUN_sendPlayerWallPassRun), 143) % 30u));
  RunCountdown(p) = kRunCountdown;
  // The run's own record: a run into space toward the point, no offside
  // hold; his actor heads there and arrives precisely.
  AttackRunFields& f = ATTACK_fields(p);
  f.runTarget = *point;
  f.runActive = 1;
  f.runKind = 2;
  f.runCounter = 0;
  PLAYER_setTask(p, kTaskOneTwoRun, false, 0, 0, nullptr);
  // Set after the switch, which stops him where he stands.
  if (p->actor) p->actor->SetTargetPosition(*point, 1);
}

void ONETWO_installRunTask() {
  for (std::int32_t& n : g_wallPassCountdown) n = 0;
  PLAYER_setTaskRoutines(kTaskOneTwoRun, OneTwoRunTask, nullptr);
  ONETWO_connectRunSender(&AIRUN_sendPlayerWallPassRun);
}
