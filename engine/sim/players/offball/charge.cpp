// Task 19, the goalkeeper's charge: while a threat develops in front of
// his goal he leaves his line toward it, on the line between the threat and
// a cover point of his goal line, at a speed matched to the threat; a
// charge decision is held for "CHARGE_COMMIT_TIME" ticks.
#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/offballinternal.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

using namespace offball;

namespace {

constexpr float kCloseRange = 864;
constexpr float kMinStep = 240;
constexpr float kGoalLineMargin = 16;
constexpr float kFullSpeedFloor = 3;
constexpr float kChaseBonus = 0.75f;
constexpr float kReplanTurn = 0.027777778f;

float Dist(const COORD3& a, const COORD3& b) { return MATH_sqrtf(GroundDistanceSq(a, b)); }

bool ChargeState(std::int32_t s) { return s == 7 || s == GS_IN_PLAY || s == 11; }

// The goal's width between the posts, and the keeper angle: the 50 degrees
// the shooting system also measures keeper angles against.
float GoalWidthUnits() { return 2 * PITCH_constants().goalHalfWidth; }
constexpr float kKeeperAngleDegrees = 50;
float KeeperAngleDegrees() { return kKeeperAngleDegrees; }

}  // namespace

std::int32_t GKCHARGE_commit(std::int32_t c, std::int32_t* mark, std::int32_t* counter, std::int32_t commitTime) {
  if (c == GKPOS_CHARGE) *mark = GKPOS_CHARGE;
  if (*mark != GKPOS_CHARGE) {
    *counter = 0;
    return c;
  }
  if (c == GKPOS_CHARGE) {
    *counter = 0;
  } else {
    if (*counter < commitTime) c = GKPOS_CHARGE;
    ++*counter;
  }
  return c;
}

float GKCHARGE_speed(bool threatPlayer, bool keeperDeeper, float s, float targetDistance, float fullSpeedRange,
                     std::int32_t c, std::int32_t* keeperState) {
  if (!threatPlayer || !keeperDeeper) {
    *keeperState = 0;
    return kChargeTopSpeed;
  }
  float speed;
  if (targetDistance > fullSpeedRange) {
    *keeperState = 0;
    speed = s + (kChargeTopSpeed - s) / 2;
  } else {
    *keeperState = 4;
    speed = s + kChaseBonus;
  }
  if (c == GKPOS_CHARGE) return kChargeTopSpeed;
  return ClampTo(speed, kFullSpeedFloor, kChargeTopSpeed);
}

COORD3 GKCHARGE_moveTarget(const COORD3& keeper, const COORD3& target, float goalZ, float halfLength,
                           float goalWidth, float keeperAngle, std::int32_t c, std::int32_t chargeCounter) {
  // The cover point's x: the angle of the target seen from the goal line
  // (0 level with the line, a quarter turn straight out) decides between
  // the post on the target's side and a point that follows the target
  // across. (The angle measured from the goal line's own z alone is the
  // same for every target: 0 at one end, nearly a quarter at the other.)
  const float t = MATH_atan2Turns(Abs(target.z - goalZ), Abs(target.x));
  const float v = keeperAngle / 360;
  float gx = target.x < 0 ? -goalWidth / 2 : goalWidth / 2;
  if (t > v && v < 0.25f) gx = (0.25f - t) * target.x / (0.25f - v);
  const COORD3 G{gx, 0, goalZ};
  const float H = MATH_atan2Turns(G.x - target.x, G.z - target.z);
  const float a = Dist(G, target);
  float f = 1;
  if (a < kCloseRange) f = (1 - float(chargeCounter) / 1000) * a / kCloseRange;
  float B = Dist(keeper, target) / 2;
  if (Abs(target.z) - Abs(keeper.z) > 96) B = a / 2;
  if (c == GKPOS_CHARGE) {
    B /= 4;
  } else if (B < kMinStep * f) {
    B = kMinStep * f;
  }
  COORD3 out = Along(target, B, H);
  out.y = 0;
  out.z = ClampTo(out.z, -(halfLength - kGoalLineMargin), halfLength - kGoalLineMargin);
  return out;
}

std::int32_t GOALIETASK_charge(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  ORBAActor* a = keeper->actor;
  // Every tick: the charge's movement class, his facing target the ball,
  // and he moves on the keeper's groups.
  GOALIEDATA_NoteShotSector(keeper, 8);
  GOALIEDATA_SetTargetHeading(keeper, keeper->GetHeadingToBall());
  keeper->keeperGroupsOn = 1;
  const std::int32_t state = GAME_flow().gameState;
  if (!ChargeState(state)) {
    PLAYER_setTask(keeper, kTaskKeeper, false, 0, 0, nullptr);
    return 1;
  }
  // A save he has set up, and the ball in his hands (his immediate
  // reaction), are the guard task's, played out there at once.
  if (GOALIEDATA_GetSaveChosen(keeper) || BALL_state().possessor == keeper)
    return PLAYER_setTask(keeper, kTaskKeeper, true, 0, 0, nullptr);
  // A save under way without one set up (the free save of a loose ball)
  // goes straight to its approach, as the guard task's retry sends it.
  if (GOALIEDATA_GetSaveInProgress(keeper)) return PLAYER_setTask(keeper, kTaskKeeperApproach, true, 0, 0, nullptr);
  GKBALLTARGET bt;
  gtask_getBallTarget(&bt, keeper);
  COORD3 T = bt.point;
  // A team-mate on the ball is no threat, unless an opponent is on him.
  if (bt.player && bt.player->team == keeper->team && !PLAYER_isInBodyContact(bt.player))
    return PLAYER_setTask(keeper, kTaskKeeper, true, 0, 0, nullptr);
  const float L = PITCH_constants().halfLength;
  const float goalZ = keeper->team && keeper->team->end == 1 ? L : -L;
  if (keeper->Position().z != 0 && Abs(T.z) > Abs(goalZ)) T.z = goalZ > 0 ? goalZ - 48 : goalZ + 48;
  COORD3 unused{0, 0, 0};
  std::int32_t c = gtask_choosePosition(&bt, keeper, &unused);
  keeper->keeperGroup = 0;
  // The commit mark lives in the task's value, its counter in the other
  // word (both vanish when the task is left).
  std::int32_t counter = static_cast<std::int32_t>(reinterpret_cast<std::intptr_t>(keeper->taskOther));
  c = GKCHARGE_commit(c, &keeper->taskArg, &counter, SETTINGS_getInt("CHARGE_COMMIT_TIME"));
  keeper->taskOther = reinterpret_cast<Player*>(static_cast<std::intptr_t>(counter));
  // The charge counter is the keeper record's settled ticks: the come-out
  // decision reads it, and resets it while he is out of this task.
  std::int32_t& k = GOALIEDATA_record(keeper).settledTicks;
  const COORD3 target = GKCHARGE_moveTarget(keeper->Position(), T, goalZ, L, GoalWidthUnits(), KeeperAngleDegrees(), c, k);
  if (k != 0 && !a->IsCurrentMoveGroup()) {
    const float now = keeper->GetHeadingTo(a->targetPoint);
    const float wanted = keeper->GetHeadingTo(target);
    if (MATH_absWrappedTurns(now - wanted) > kReplanTurn) {
      a->RestartLocomotion();
      keeper->keeperGroup = 0;
      k = 0;
      a->SetTargetPosition(target, 1);
    }
  } else {
    a->SetTargetPosition(target, 1);
    // No sprint start while a scripted slide moves him.
    if (a->slideTicks <= 0) gtask_sprintForward(keeper);
  }
  a->maxSpeed = kChargeTopSpeed;
  std::int32_t keeperState = 0;
  const float s = bt.player && bt.player->actor ? bt.player->actor->speed : 0;
  const float range = float(SETTINGS_getInt("CHARGE_FULLSPEED_RANGE")) * 16;
  const float speed = GKCHARGE_speed(bt.player != nullptr, Abs(keeper->Position().z) > Abs(T.z), s,
                                     Dist(keeper->Position(), target), range, c, &keeperState);
  keeper->SetSpeedLimit(speed);
  // Running with the threat he takes his intense stance (4).
  keeper->keeperGroup = keeperState;
  a->FaceTowards(BALL_state().position);
  if (c == GKPOS_COME_OUT || c == GKPOS_CHARGE) {
    ++k;
    return 1;
  }
  return PLAYER_setTask(keeper, kTaskKeeper, true, 0, 0, nullptr);
}

namespace offball {
void InstallKeeperCharge() {
  PLAYER_setTaskRoutines(kTaskKeeperCharge, GOALIETASK_charge, nullptr);
}
}  // namespace offball
