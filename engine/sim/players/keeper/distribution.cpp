// The keeper with the ball: possession (task 18) with the back-pass rule,
// the hold area and the drop to the feet; the choice of a throw, roll or
// kick with its receiver; the release of the ball at the distribution
// animation's event (task 20) with the announcement; and the installation
// of the keeper's tasks in the player task table.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

namespace {

constexpr const char* kPossessTag = "?GOALIETASK_possess@@YAXPAVPlayer@@@Z";
constexpr const char* kThrowTag = "?ACTION_goalieThrowBall@@YAXPAX0@Z";
constexpr const char* kKickTag = "?ACTION_goalieKickBall@@YAXPAX0@Z";
constexpr const char* kReceiverTag = "?gtasks_findThrowReceiver@@YA_NPAVPlayer@@PAUPASSEVAL_DEF@@@Z";
constexpr const char* kReleaseTag = "?GOALIETASK_kick@@YAXPAVPlayer@@@Z";
constexpr float kMinReceiverDistance = 288;
constexpr float kReceiverBeyondHardThrow = 336;
constexpr float kMarkingDistance = 806.4f;

PlayerTaskFn g_restartKick = nullptr;

float Upfield(const Player* keeper) { return EndOf(keeper) == 1 ? 0.5f : 0.0f; }

void PlayDistribution(Player* keeper, const MOVERT::CannedSequence* s, float aimHeading) {
  const float rotation = s->TurnBetween(0, float(ANIM_getReleaseFrame(s)), false);
  keeper->actor->PlayCannedSequence(s, MATH_wrapTurns(aimHeading - rotation), 0, 1.0f, 8, false, nullptr, nullptr, 0, 0,
                                    0);
  if (BALL_state().status & BALLSTATUS_IN_HANDS) MarkKeeperHold(keeper);
  PLAYER_setTask(keeper, 20, false, 0, SIM_floatToInt((aimHeading - rotation) * 1024), nullptr);
}

// The launch class of a distribution kind without a receiver: 1 for the
// throws and the punt, 2 for the rolls and the clearances.
std::int32_t LaunchClass(std::int32_t kind) { return (kind <= 3 || kind == 11) ? 1 : 2; }


}  // namespace

float gtask_getThrowSpin(const Player* keeper, const COORD3& aim) {
  return AIMATH_mapRangeClamped(MATH_distanceXZ(PosOf(keeper), aim) / 1440, 0, 1, 0.015f, 0.08f);
}

std::int32_t ANIM_getCarryOffset(const MOVERT::Sequence* anim, bool mirrored, float* distance, float* heading,
                                 float* height) {
  GoalieBallEvent e0, e1;
  *distance = *heading = *height = 0;
  if (!ANIM_findEvent(anim, 0, &e0) || !ANIM_findEvent(anim, 1, &e1)) return 0;
  const float a0 = mirrored ? -e0.angle : e0.angle, a1 = mirrored ? -e1.angle : e1.angle;
  const float dx = e1.distance * MATH_sinTurns(a1) - e0.distance * MATH_sinTurns(a0);
  const float dz = e1.distance * MATH_cosTurns(a1) - e0.distance * MATH_cosTurns(a0);
  *distance = MATH_sqrt(dx * dx + dz * dz);
  *heading = MATH_atan2Turns(dx, dz);
  *height = e1.height;
  return e1.tick - e0.tick;
}

std::int32_t PLAYER_getClosePressure(const Player* keeper) {
  const Player* o = keeper && keeper->team && keeper->team->opponent
                        ? TEAM_findNearestPlayer(keeper->team->opponent, PosOf(keeper), -1, nullptr)
                        : nullptr;
  if (!o) return 0;
  const COORD3 K = PosOf(keeper), O = PosOf(o);
  const float dx = O.x - K.x, dy = O.y - K.y, dz = O.z - K.z;
  if (dx * dx + dy * dy + dz * dz < 160 * 160) return 2;
  const float line = GoalLineZ(keeper);
  if (SIM_abs(dx) < 160 && SIM_abs(dz) < 320 && SIM_abs(O.z - line) > SIM_abs(K.z - line)) return 1;
  return 0;
}

void KICK_launchBallToPoint(Player* kicker, const COORD3& point, std::int32_t ticks) {
  COORD3 v;
  BALL_solveAim(BALL_state().position, point, 0, 0, ticks > 0 ? ticks : 1, &v);
  BALL_launch(kicker, v, 0, 0, 0, 0);
}

bool gtask_isKeeperRestart() {
  const GameFlow& g = GAME_flow();
  return g.restartKind == 10 || (g.restartKind != 0 && GOALIE_restartSubPhase() < 2);
}

// The restart's sub-phase: the phase of the restart set-up sequence while
// it runs; once it has run its course (another sequence or none runs) the
// set-up is past its last phase.
std::int32_t GOALIE_restartSubPhase() {
  constexpr std::int32_t kRestartSetUp = 2, kSetUpDone = 5;
  const StoppageState& s = STOPPAGE_state();
  return s.step == kRestartSetUp ? s.phase : kSetUpDone;
}

bool gtask_isOutsideHoldArea(const Player* keeper) {
  const COORD3 p = PosOf(keeper);
  const float L = HalfLength();
  return SIM_abs(p.z) < L - 800 || SIM_abs(p.z) > L - 64 || SIM_abs(p.x) > 992;
}

void gtask_clampToHoldArea(const Player* keeper, COORD3* out) {
  const COORD3 p = PosOf(keeper);
  const float L = HalfLength();
  COORD3 t = p;
  if (SIM_abs(p.x) > 992) t.x = p.x < 0 ? -960.0f : 960.0f;
  const float sz = p.z < 0 ? -1.0f : 1.0f;
  if (SIM_abs(p.z) < L - 800) t.z = sz * (L - 768);
  else if (SIM_abs(p.z) > L - 64) t.z = sz * (L - 96);
  t.y = 0;
  *out = t;
}

bool gtask_mayPickUp(const Player* keeper) {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* prev = ball.priorPossessor;
  const bool barred = prev && SideOf(prev) == SideOf(keeper) && SInt("ALLOW_BACKPASS_PICKUP") == 0 &&
                      GOALIE_backPassFlag(SideOf(keeper)) && !GOALIEDATA_GetBallInHands(keeper);
  return !barred;
}

void gtask_dropBallToFeet(Player* keeper) {
  if (Busy(keeper) || keeper->task != 18 || GOALIEDATA_GetDropPending(keeper)) return;
  if (gtask_isOutsideHoldArea(keeper)) {
    COORD3 t;
    gtask_clampToHoldArea(keeper, &t);
    keeper->actor->SetTargetPosition(t, 1);
    GOALIEDATA_SetDistributionAction(keeper, 3);
    return;
  }
  const MOVERT::CannedSequence* s = FindCanned("KEEPER_DROP_BALL_TO_FEET");
  GoalieBallEvent e{};
  if (!s || !ANIM_findEvent(s, 1, &e)) {
    // Without the drop animation the ball goes straight to his feet.
    GOALIEDATA_SetBallInHands(keeper, 0);
    BALL_setHeldInHands(false);
    DRIBBLE_enterTouchState(keeper, 0);
    return;
  }
  if (MATH_absWrappedTurns(FacingOf(keeper) - Upfield(keeper)) > 2.0f / 9) keeper->actor->SetFacing(Upfield(keeper));
  COORD3 drop;
  const COORD3 K = PosOf(keeper);
  AIMATH_offsetByHeading(&K, e.distance, FacingOf(keeper) + e.angle, &drop);
  drop.y = 0;
  GOALIEDATA_SetDropPending(keeper, 1);
  GOALIE_setBallDropped(true);
  GOALIEDATA_SetDropTick(keeper, SIM_now() + e.tick);
  GOALIEDATA_SetDropDuration(keeper, e.duration > 0 ? e.duration : 1);
  GOALIEDATA_SetDropPosition(keeper, drop);
  keeper->actor->PlayCannedSequence(s, FacingOf(keeper), 0, 1.0f, 8, false, nullptr, nullptr, 0, 0, 0);
}

Player* gtask_findLaneBlocker(const Player* thrower, const Player* receiver) {
  if (!thrower || !receiver || !thrower->team) return nullptr;
  const COORD3 T = PosOf(thrower), R = PosOf(receiver);
  const COORD3 v{R.x - T.x, R.y - T.y, R.z - T.z};
  const float len = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  // The receiver standing on the thrower (the keeper himself at a restart):
  // no lane, so nobody blocks it.
  if (!(len > 0)) return nullptr;
  const TEAM_DEF_T* team = thrower->team;
  for (int i = 0; i < team->playerCount && i < 11; ++i) {
    Player* q = team->players[i];
    if (!q || q == thrower || q == receiver) continue;
    const COORD3 Q = PosOf(q);
    const COORD3 w{Q.x - T.x, Q.y - T.y, Q.z - T.z};
    const float d = MATH_sqrt(w.x * w.x + w.y * w.y + w.z * w.z);
    if (d > len + 160) continue;
    const float cosine = d > 0 ? (w.x * v.x + w.y * v.y + w.z * v.z) / (d * len) : 1.0f;
    if (MATH_distanceXZ(Q, R) <= 160 || d <= 160 || cosine > 0.9f) return q;
  }
  return nullptr;
}

bool gtasks_findThrowReceiver(Player* keeper, PASSEVAL_DEF* out) {
  const float H = float(SInt("GOALIE_HARD_THROW_THRESHOLD")) * 16;
  const float T = float(SInt("GOALIE_THROW_THRESHOLD")) * 16;
  const TEAM_DEF_T* team = keeper ? keeper->team : nullptr;
  if (!team || team->playerCount <= 1) return false;
  const COORD3 K = PosOf(keeper);
  const float up = Upfield(keeper);
  PASSEVAL_DEF entries[11] = {};
  std::uint8_t kind[11] = {};  // 1 short, 2 long
  std::int32_t shorts = 0, longs = 0;
  for (int i = 1; i < team->playerCount && i < 11; ++i) {
    Player* m = team->players[i];
    if (!m) continue;
    const COORD3 M = PosOf(m);
    const float d = MATH_distanceXZ(K, M);
    if (MATH_absWrappedTurns(HeadingXZ(K, M) - up) > 0.25f || d < kMinReceiverDistance ||
        d > H + kReceiverBeyondHardThrow)
      continue;
    bool marked = false;
    const TEAM_DEF_T* opp = team->opponent;
    for (int j = 1; opp && j < opp->playerCount && j < 11 && !marked; ++j)
      if (opp->players[j] && MATH_distanceXZ(PosOf(opp->players[j]), M) < kMarkingDistance) marked = true;
    if (marked) continue;
    entries[i].receiver = m;
    entries[i].distance = d;
    // A short throw wants him alone in his sector of the map around the
    // ball; one who shares it is neither kind.
    if (d >= T) kind[i] = 2, ++longs;
    else if (AI_holdsMapSectorAlone(m)) kind[i] = 1, ++shorts;
  }
  if (!shorts && !longs) return false;
  std::uint8_t want;
  if (shorts && longs) want = float(SSRand::Next(kReceiverTag, 0)) / 65535 < 0.75f ? 1 : 2;
  else want = shorts ? 1 : 2;
  const std::int32_t count = want == 1 ? shorts : longs;
  const std::int32_t n = SSRand::NextInRange(0, count, kReceiverTag, 0);
  std::int32_t seen = 0;
  for (int i = 1; i < 11; ++i) {
    if (kind[i] != want) continue;
    if (seen++ != n) continue;
    Player* m = entries[i].receiver;
    COORD3 target;
    const COORD3 M = PosOf(m);
    AIMATH_offsetByHeading(&M, SpeedOf(m) * 30, DirectionOf(m), &target);
    *out = entries[i];
    out->targetX = target.x;
    out->targetZ = target.z;
    return true;
  }
  return false;
}

void GOALIE_launchValues(std::int32_t kind, float* speed, float* vy) {
  switch (kind) {
    case 0:
    case 1:
    case 2:
      *speed = float(SInt("GOALIE_THROW_SPEED")), *vy = float(SInt("GOALIE_OVERHEAD_THROW_YV")) * 0.66f;
      break;
    case 3:
      *speed = float(SInt("GOALIE_HARD_THROW_SPEED")), *vy = float(SInt("GOALIE_OVERHEAD_HARD_THROW_YV")) * 0.66f;
      break;
    case 7:
    case 8:
    case 9:
      *speed = float(SInt("GOALIE_ROLL_SPEED")), *vy = 0;
      break;
    case 11:
      *speed = float(SInt("GOALIE_PUNT_SPEED") - std::int32_t(SSRand::Next(kReleaseTag, 0) & 3u));
      *vy = float(SInt("GOALIE_PUNT_YV"));
      break;
    case 12:
      *speed = float(SInt("GOALIE_PUNT_SPEED")), *vy = float(SInt("GOALIE_PUNT_YV"));
      break;
    default:
      *speed = float(SInt("GOALIE_THROW_SPEED")), *vy = float(SInt("GOALIE_OVERHEAD_THROW_YV"));
      break;
  }
}

void ACTION_goalieKickBall(Player* keeper, const float* power) {
  const GameFlow& g = GAME_flow();
  const bool humans = keeper->team && keeper->team->humanControllers > 0;
  if (!humans && (((g.restartKind == 11 || g.restartKind == 27) && GOALIE_restartSubPhase() < 2) ||
                  g.restartKind == 10 || g.restartKind == 12)) {
    ACTION_goalieThrowBall(keeper, power);
    return;
  }
  if (gtask_isOutsideHoldArea(keeper)) {
    COORD3 t;
    gtask_clampToHoldArea(keeper, &t);
    keeper->actor->SetTargetPosition(t, 1);
    GOALIEDATA_SetDistributionAction(keeper, 2);
    return;
  }
  if (Busy(keeper) || keeper->task == 20) return;
  // A close opponent makes him wait, unless he plays to the crowd.
  if (!GOALIEDATA_IsFlamboyant(keeper) && PLAYER_getClosePressure(keeper) != 0 &&
      keeper->taskTicks < SInt("GOALIE_TIME_BEFORE_USER_KICK"))
    return;
  const float W = HalfWidth(), L = HalfLength();
  COORD3 aim{0, 0, 0};
  if (keeper->controller) {
    // Along the stick, kept within an eighth of a turn of upfield, to where
    // that line crosses the halfway line.
    const float up = Upfield(keeper);
    // The stick read answers 0 while idle: then straight upfield.
    float h = up;
    if (!PAD_getStickDirection(keeper->controller, &h)) h = up;
    const float d = MATH_wrapTurns(h - up);
    if (d > 0.125f) h = up + 0.125f;
    else if (d < -0.125f) h = up - 0.125f;
    const COORD3 K = PosOf(keeper);
    COORD3 far;
    AIMATH_offsetByHeading(&K, 7200, h, &far);
    const COORD3 a{-W, 0, 0}, b{W, 0, 0};
    if (!AIMATH_segmentIntersection(&K, &far, &a, &b, &aim)) aim = COORD3{0, 0, 0};
    aim.y = 0;
    PITCH_clampToPitch(&aim);
  } else {
    aim = COORD3{float(std::int32_t(SSRand::Next(kKickTag, 0) % std::uint32_t(W > 1 ? W : 1))) - W / 2, 0, 0};
  }
  Player* mate = keeper->team ? TEAM_findNearestPlayer(keeper->team, aim, 0, nullptr) : nullptr;
  COORD3 target = mate ? keeper->AdjustKickDestByAccuracy(PosOf(mate)) : aim;
  PITCH_clampToPitch(&target);
  PASSEVAL_DEF plan{};
  plan.receiver = mate;
  plan.targetX = target.x;
  plan.targetZ = target.z;
  plan.distance = MATH_distanceXZ(PosOf(keeper), target);
  GOALIEDATA_SetDistributionPlan(keeper, plan);
  GOALIEDATA_SetDistributionType(keeper, 11);
  const float z = SIM_abs(PosOf(keeper).z);
  const std::uint32_t flag = z < L - 600 ? 1u : (SpeedOf(keeper) > 3 ? 2u : 4u);
  const MOVERT::CannedSequence* s = ANIM_findSequenceByFlags(38, flag);
  if (!s) s = ANIM_findSequenceByFlags(38, 0);
  if (!s) {
    // Without a kick animation the ball is released at once: the match goes on.
    GOALIEDATA_SetBallInHands(keeper, 0);
    BALL_releasePossessor(keeper, false, true);
    KICK_launchBallToPoint(keeper, target, 60);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return;
  }
  PlayDistribution(keeper, s, HeadingXZ(PosOf(keeper), target));
}

void ACTION_goalieThrowBall(Player* keeper, const float* power) {
  (void)power;
  if (Busy(keeper) || keeper->task == 20) return;
  if (gtask_isOutsideHoldArea(keeper)) {
    COORD3 t;
    gtask_clampToHoldArea(keeper, &t);
    keeper->actor->SetTargetPosition(t, 1);
    GOALIEDATA_SetDistributionAction(keeper, 1);
    return;
  }
  PASSEVAL_DEF plan{};
  const GameFlow& g = GAME_flow();
  const bool humans = keeper->team && keeper->team->humanControllers > 0;
  const float W = HalfWidth(), L = HalfLength();
  const COORD3 K = PosOf(keeper);
  if (!humans && (g.restartKind == 10 || g.restartKind == 11 || g.restartKind == 12 || g.restartKind == 27) &&
      gtask_isKeeperRestart()) {
    plan.distance = float(SInt("GOALIE_THROW_THRESHOLD")) * 16;
    const COORD3 t{float(SSRand::Next(kThrowTag, 0) % std::uint32_t(W > 1 ? W : 1)) - W / 2, 0, K.z / 2};
    Player* q = keeper->team && keeper->team->opponent ? TEAM_findNearestPlayer(keeper->team->opponent, t, -1, nullptr)
                                                       : nullptr;
    plan.receiver = q ? q : keeper;
    plan.targetX = t.x, plan.targetZ = t.z;
  } else if (keeper->controller) {
    // A user's throw goes to the team mate along his stick (his facing with
    // the stick idle); nobody there, no throw.
    float heading = FacingOf(keeper);
    if (!PAD_getStickDirection(keeper->controller, &heading)) heading = FacingOf(keeper);
    Player* q = PLAYER_findTeammateInDirection(keeper, heading);
    if (!q) {
      GOALIEDATA_SetDistributionPlan(keeper, plan);
      return;
    }
    const COORD3 R = PosOf(q);
    plan.receiver = q;
    plan.targetX = R.x, plan.targetZ = R.z;
    plan.distance = MATH_distanceXZ(K, R);
  } else {
    SSRand::NextUnit(kThrowTag, 0);
    if (!gtasks_findThrowReceiver(keeper, &plan) || SSRand::NextInRange(0, 100, kThrowTag, 0) < 50) {
      ACTION_goalieKickBall(keeper, power);
      return;
    }
    const COORD3 R = PosOf(plan.receiver);
    plan.targetX = R.x, plan.targetZ = R.z;
  }
  GOALIEDATA_SetDistributionPlan(keeper, plan);
  const COORD3 aim{plan.targetX, 0, plan.targetZ};
  const float D = plan.distance, T = float(SInt("GOALIE_THROW_THRESHOLD")) * 16,
              H = float(SInt("GOALIE_HARD_THROW_THRESHOLD")) * 16;
  const char* name;
  std::int32_t kind;
  if (SIM_abs(K.z) < L - 672) {
    name = D < T ? "KEEPER_THROW_FWD_LOW_TOP_OF_BOX" : "KEEPER_THROW_HIGH_NO_TRANSLATION";
    kind = D < T ? 9 : 2;
  } else {
    float dx = aim.x - K.x;
    if (K.z > 0) dx = -dx;
    const float dz = aim.z - K.z;
    const bool blocked = gtask_findLaneBlocker(keeper, plan.receiver) != nullptr;
    if (SIM_abs(dx) <= SIM_abs(dz)) {
      if (D < T && !blocked) name = "KEEPER_ROLL_FWD", kind = 9;
      else if (D < H) name = "KEEPER_THROW_FWD", kind = 2;
      else name = "KEEPER_HARDTHROW_FWD", kind = 3;
    } else if (dx > 0) {
      if (D < T && !blocked) name = "KEEPER_TURN_RIGHT_ROLL_FWD", kind = 8;
      else name = "KEEPER_TURN_RIGHT_THROW_FWD", kind = 1;
    } else {
      if (D < T && !blocked) name = "KEEPER_TURN_LEFT_ROLL_FWD", kind = 7;
      else name = "KEEPER_TURN_LEFT_THROW_FWD", kind = 0;
    }
  }
  GOALIEDATA_SetDistributionType(keeper, kind);
  const MOVERT::CannedSequence* s = FindCanned(name);
  COORD3 aimPoint = aim;
  if ((kind == 7 || kind == 8 || kind == 9) && plan.receiver) {
    const COORD3 R = PosOf(plan.receiver);
    const float r = s ? float(ANIM_getReleaseFrame(s)) : 0.0f;
    AIMATH_offsetByHeading(&R, SpeedOf(plan.receiver) * r, DirectionOf(plan.receiver), &aimPoint);
    plan.targetX = aimPoint.x, plan.targetZ = aimPoint.z;
    GOALIEDATA_SetDistributionPlan(keeper, plan);
  }
  if (!s) {
    // A throw the bank lacks: the ball is released towards the aim at once.
    GOALIEDATA_SetBallInHands(keeper, 0);
    BALL_releasePossessor(keeper, false, true);
    KICK_launchBallToPoint(keeper, aimPoint, 40);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return;
  }
  PlayDistribution(keeper, s, HeadingXZ(K, aimPoint));
}

std::int32_t GOALIETASK_possess(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const std::int32_t now = SIM_now();
  if (r.dropPending) {
    if (now >= r.dropTick) {
      r.dropPending = 0;
      Settings& s = Settings::Instance();
      const float kept = s.GetFloat("AUTO_BACKSPIN_MULTIPLIER");
      s.SetFloat("AUTO_BACKSPIN_MULTIPLIER", 0);
      BALL_setHeldInHands(false);
      KICK_launchBallToPoint(keeper, r.dropPosition, r.dropDuration);
      // Restored on the way out whatever happened above.
      s.SetFloat("AUTO_BACKSPIN_MULTIPLIER", kept);
      r.ballInHands = 0;
      DRIBBLE_enterTouchState(keeper, 0);
    }
    return 0;
  }
  if (keeper->taskTicks < 2) {
    r.distributionAction = 0;
    if (r.ballInHands) gtask_alignLocomotionFacing(keeper);
  }
  const std::int32_t action = r.distributionAction;
  r.distributionAction = 0;
  if (action == 2) ACTION_goalieKickBall(keeper, nullptr);
  else if (action == 3) gtask_dropBallToFeet(keeper);
  else if (action == 1) ACTION_goalieThrowBall(keeper, nullptr);
  if (keeper->task != 18) return 0;
  keeper->keeperGroup = 0;
  // The ball at his feet after a back-pass: he plays it with them.
  if (!r.ballInHands && !r.dropPending) {
    DRIBBLE_enterTouchState(keeper, 0);
    return 0;
  }
  if (GAME_flow().practiceMode == 4) {
    gtask_dropBallToFeet(keeper);
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  const std::int32_t state = PlayState();
  if (state != 7 && state != GS_IN_PLAY && state != 11) PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
  keeper->actor->targetFacing = PosOf(keeper).z <= 0 ? 0.0f : 0.5f;
  if (!keeper->controller && keeper->team && keeper->team->humanControllers > 0) {
    // A side with users hands its keeper the first team mate's controller.
    if (Player* mate = TEAM_findHumanPlayer(keeper->team)) PLAYER_switchUserControl(mate, keeper, 1, 0, -1);
  }
  if (!keeper->controller) {
    if (keeper->taskTicks > SInt("GOALIE_TIME_BEFORE_CPU_KICK") && !Busy(keeper)) {
      const float L = HalfLength();
      bool anyone = false;
      for (int t = 0; t < 2 && !anyone; ++t) {
        const TEAM_DEF_T& team = TEAM_getRecord(t);
        for (int i = 0; i < team.playerCount && i < 11; ++i) {
          const Player* q = team.players[i];
          if (!q) continue;
          const float z = EndOf(keeper) == 1 ? PosOf(q).z : -PosOf(q).z;
          if (z > 0 && z < L - 864) anyone = true;
        }
      }
      if (anyone) SSRand::Next(kPossessTag, 0);
      ACTION_goalieThrowBall(keeper, nullptr);
      return 0;
    }
  }
  COORD3 move = PosOf(keeper);
  if (!keeper->controller) {
    if (GOALIEDATA_IsFlamboyant(keeper) && keeper->taskTicks >= 45)
      move.z = (EndOf(keeper) == 1 ? 1.0f : -1.0f) * (HalfLength() - 672);
  } else if (r.distributionAction == 0) {
    // A user's keeper walks with the ball inside his hold area.
    const float L = HalfLength();
    move = keeper->GetStickPoint();
    move.x = Clamp(move.x, -992, 992);
    const float side = EndOf(keeper) == 1 ? 1.0f : -1.0f;
    const float z = Clamp(move.z * side, L - 800, L - 64);
    move.z = z * side;
    move.y = 0;
    keeper->actor->SetSpeedLimit(Min(3.0f, keeper->actor->maxSpeed));
    // Near the edges of his box he walks facing where he goes.
    const COORD3 K = PosOf(keeper);
    if (SIM_abs(K.z) < L - 672 || SIM_abs(K.z) > L - 192 || SIM_abs(K.x) > 864) {
      keeper->actor->SetTargetPosition(move, 1);
      gtask_faceMoveTarget(keeper);
    }
  }
  if (gtask_isOutsideHoldArea(keeper) && r.distributionAction == 0) {
    gtask_clampToHoldArea(keeper, &move);
    keeper->actor->targetFacing = HeadingXZ(PosOf(keeper), move);
  }
  // The countdown to the kick.
  const std::int32_t limit = SInt("GOALIE_TIME_BEFORE_USER_KICK");
  if (!Busy(keeper) && keeper->taskTicks > limit) {
    ACTION_goalieKickBall(keeper, nullptr);
    return 0;
  }
  INDICATOR_set(keeper, 11, 1, float(GOALIE_kickCountdown(limit, keeper->taskTicks)), 0, 0, 0);
  if (r.distributionAction == 0) keeper->actor->SetTargetPosition(move, 1);
  return 0;
}

std::int32_t GOALIE_kickCountdown(std::int32_t limit, std::int32_t ticksInTask) {
  const std::int32_t n = (limit - ticksInTask) / 50;
  return n < 0 ? 0 : (n > 5 ? 5 : n);
}

// Where a user's keeper releases the ball: to his plan's receiver (the
// target point a roll was aimed at, else where the receiver stands), who is
// marked as the ball's receiver; without one along the stick (else upfield)
// as far as the kick gauge says, from 240 to the throw threshold, kept on
// the pitch.
COORD3 GOALIE_userReleaseAim(const Player* keeper, std::int32_t kind, const PASSEVAL_DEF& plan) {
  if (plan.receiver) {
    BALL_state().passReceiver = plan.receiver;
    if (kind >= 7 && kind <= 9) return COORD3{plan.targetX, 0, plan.targetZ};
    const COORD3 R = PosOf(plan.receiver);
    return COORD3{R.x, 0, R.z};
  }
  float h = Upfield(keeper);
  float stick = 0;
  if (keeper->controller && PAD_getStickDirection(keeper->controller, &stick)) h = stick;
  const float gauge = GAME_kickPowerBar(SideOf(keeper)).power;
  const float d = AIMATH_mapRangeClamped(gauge, 0, 1, 240, float(SInt("GOALIE_THROW_THRESHOLD")) * 16);
  const COORD3 K = PosOf(keeper);
  COORD3 A;
  AIMATH_offsetByHeading(&K, d, h, &A);
  PITCH_clampToPitch(&A);
  A.y = 0;
  return A;
}

std::int32_t GOALIETASK_kick(Player* keeper) {
  if (!keeper || !keeper->actor) return 0;
  GOALIEDATA_DEF& r = GOALIEDATA_record(keeper);
  const BALL_STATE_DEF& ball = BALL_state();
  // The restart's goal kick keeps its own taker, whatever the keeper plays
  // while he walks to the ball (an idle is a canned sequence too).
  if (PlayState() == GS_GOALKICK && g_restartKick) return g_restartKick(keeper);
  const MOVERT::Sequence* s = keeper->actor->GetCurrentSequence();
  if (!s || s->GetKind() != MOVERT::kKindCanned) {
    PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
    return 0;
  }
  // Stamped on the task's first run: that is tick 0 only when the task is
  // run as it is set; set from another task's update it first runs on the
  // next tick, its count already 1, and a stamp on 0 alone would leave the
  // decision of an earlier save to judge whether the ball was touched.
  if (keeper->taskTicks <= 1) r.decisionKick = KickCounter();
  const std::int32_t release = ANIM_getReleaseFrame(s);
  const std::int32_t kind = r.distributionType;
  const std::int32_t carry = ANIM_hasCarryEvent(s) ? ANIM_getCarryFrame(s) : -1;
  const std::int32_t state = PlayState();
  if (state != 7 && state != GS_IN_PLAY && state != 11) PLAYER_setTask(keeper, PT_KEEPER, false, 0, 0, nullptr);
  if (keeper->taskTicks == carry) {
    // The hands carry the ball from the carry event to the release event.
    float distance = 0, heading = 0, height = 0;
    const std::int32_t n = ANIM_getCarryOffset(s, keeper->actor->IsCurrentCannedMirrored(), &distance, &heading, &height);
    COORD3 to;
    const COORD3 from = ball.position;
    AIMATH_offsetByHeading(&from, distance, MATH_wrapTurns(float(keeper->taskArg) / 1024 + heading), &to);
    KICK_launchBallToPoint(keeper, to, n);
    r.ballInHands = 0;
  }
  if (keeper->taskTicks < release) return 0;
  if (keeper->taskTicks > release) return 0;
  if (KickCounter() != r.decisionKick && ball.possessor != keeper) {
    r.ballInHands = 0;
    PLAYER_setTask(keeper, PT_POSITION, true, 0, 0, nullptr);
    return 0;
  }
  float S = 0, V = 0;
  GOALIE_launchValues(kind, &S, &V);
  const PASSEVAL_DEF plan = r.distributionPlan;
  const COORD3 K = PosOf(keeper);
  const float W = HalfWidth();
  COORD3 A;
  if (keeper->controller) {
    A = GOALIE_userReleaseAim(keeper, kind, plan);
  } else if (kind == 12 || kind == 13) {
    float h = FacingOf(keeper);
    const float up = Upfield(keeper);
    const float d = MATH_wrapTurns(up - h);
    if (SIM_abs(d) > 0.125f) h = MATH_wrapTurns(h + (d > 0 ? 0.125f : -0.125f));
    AIMATH_offsetByHeading(&K, kind == 13 ? 720.0f : 2880.0f, h, &A);
  } else if (plan.receiver) {
    A = COORD3{plan.targetX, 0, plan.targetZ};
  } else {
    A = COORD3{float(SSRand::Next(kReleaseTag, 0) % std::uint32_t(W > 1 ? W : 1)) - W / 2, 0, 0};
  }
  A.y = 0;
  const float dz = SIM_abs(K.z - A.z);
  if (dz < 864) S *= dz / 864;
  const float roll = float(SInt("GOALIE_ROLL_SPEED"));
  if (S < roll) S = roll;
  r.ballInHands = 0;
  BALL_setHeldInHands(false);
  BALL_releasePossessor(keeper, false, true);
  BALL_setLastTouchKind(30);
  // The announcement: the keeper, the kick code 99 and the receiver.
  Player* q = keeper;
  const std::int32_t rk = GAME_flow().restartKind;
  if (rk == 0 || ((rk == 10 || rk == 11 || rk == 27) && !gtask_isKeeperRestart()))
    q = keeper->team ? TEAM_findNearestPlayer(keeper->team, A, 0, nullptr) : nullptr;
  std::int32_t D = 0, flags = 512;
  const float flight = float(BALL_ticksForSpeed(MATH_distanceXZ(K, A), S > 0 ? S : 1));
  switch (kind) {
    case 3: D = SIM_floatToInt(flight) + 10; break;
    case 7:
    case 8:
    case 9: D = SIM_floatToInt(flight); break;
    case 11: D = SIM_floatToInt(flight) + 20, flags = 16388; break;
    case 12: D = SIM_floatToInt(MATH_approxLength2D(A.x - K.x, A.z - K.z) / 30), flags = 16388; break;
    case 13: D = SIM_floatToInt(MATH_approxLength2D(A.x - K.x, A.z - K.z) / 20), flags = 32776; break;
    default: D = SIM_floatToInt(flight) + 20; break;
  }
  if (kind == 12 || kind == 13) {
    COORD3 at = A;
    if (Player* found = PASS_findReceiverAt(keeper, &at, float(D), true)) q = found;
  }
  DribbleKickFields announce{};
  announce.player = keeper;
  announce.report = 99;
  announce.flags = std::uint32_t(flags);
  announce.side = SideOf(keeper);
  announce.position = PosOf(keeper);
  announce.receiver = q;
  announce.arrivalTicks = D;
  BALL_sendEvent<84>(announce);
  EVENTBUS_send(87);
  const COORD3 from = BALL_state().position;
  const std::int32_t ticks = D > 0 ? D : 1;
  const bool mate = q && q != keeper;
  if (kind == 11) {
    // The punt: the kind's speed along the ground towards the aim, its
    // vertical speed up.
    const float gx = A.x - K.x, gz = A.z - K.z, gl = MATH_sqrt(gx * gx + gz * gz);
    const COORD3 v{gl > 0 ? gx / gl * S : 0.0f, V, gl > 0 ? gz / gl * S : 0.0f};
    BALL_launch(keeper, v, 0, 0.03f, 0, 1);
  } else if (mate && kind >= 7 && kind <= 9) {
    // Rolls and the low throw go along the ground to the receiver.
    r.kickInProgress = 1;
    BALL_launchAlongGround(keeper, A, ticks, 2, 0);
    r.kickInProgress = 0;
  } else {
    // A throw (or a clearance) reaching the aim in its flight time, with
    // its spin; its ground speed held to the hard throw's for a receiver,
    // to 32 otherwise.
    float spin = gtask_getThrowSpin(keeper, A);
    if (!mate) spin = Min(spin, 0.03f);
    r.kickInProgress = mate && kind <= 9 ? 1 : 0;
    COORD3 v;
    BALL_solveAim(from, A, 0, spin, ticks, &v);
    float limit = mate ? float(SInt("GOALIE_HARD_THROW_SPEED")) : 32.0f;
    // Too hard a throw to a receiver who does not hold his sector of the
    // map alone goes over the players near him instead.
    if (mate && MATH_sqrt(v.x * v.x + v.z * v.z) > limit && !AI_holdsMapSectorAlone(q)) {
      spin = Min(spin, 0.03f);
      const COORD3 high{A.x, 80, A.z};
      BALL_solveLobByApex(from, high, 0, spin, from.y + 112, false, 100, 100, &v);
      limit += 2;
    }
    const float ground = MATH_sqrt(v.x * v.x + v.z * v.z);
    if (ground > limit && ground > 0) v.x *= limit / ground, v.z *= limit / ground;
    BALL_launch(keeper, v, 0, spin, 0, mate ? 3u : std::uint32_t(LaunchClass(kind)));
    if (mate) BALL_state().passTarget = BALL_state().position;
    r.kickInProgress = 0;
  }
  if (mate) BALL_state().passReceiver = q;
  PLAYER_setTask(keeper, PT_POSITION, true, 0, 0, nullptr);
  return 1;
}

void GOALIE_installTasks() {
  const PlayerTaskEntry* e = PLAYER_taskEntry(20);
  if (e && e->tick && e->tick != &GOALIETASK_kick) g_restartKick = e->tick;
  PLAYER_setTaskRoutines(13, &GOALIETASK_guard, nullptr);
  PLAYER_setTaskRoutines(14, &GOALIETASK_approachSave, nullptr);
  PLAYER_setTaskRoutines(15, &GOALIETASK_approachSave, nullptr);
  PLAYER_setTaskRoutines(16, &GOALIETASK_dive, nullptr);
  PLAYER_setTaskRoutines(17, &GOALIETASK_dive, nullptr);
  PLAYER_setTaskRoutines(18, &GOALIETASK_possess, nullptr);
  PLAYER_setTaskRoutines(20, &GOALIETASK_kick, nullptr);
  PLAYER_setTaskRoutines(21, &GOALIETASK_getUp, nullptr);
  PLAYER_setTaskRoutines(22, &GOALIETASK_touchBall, nullptr);
}
