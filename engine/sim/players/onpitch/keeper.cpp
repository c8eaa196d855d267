// The goalkeeper's body groups, the in-air stumbles and falls, the ten-yard
// restart distance, the steering request, the positioning speeds, the
// onside clamp, the kick accuracy error and the small kinematic estimates.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The normal clearance at restarts; KeepRestartDistance widens it behind a free kick and replaces
// it at a kick-off.
constexpr float kRestartRadius = 480.0f;
constexpr const char* kFallTag = "?HandleInAirCollisions@Player@@QAEXXZ";
constexpr const char* kAccuracyTag = "?AdjustKickDestByAccuracy@Player@@QAE?AUCOORD3@@ABU2@@Z";

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Min(float a, float b) { return a < b ? a : b; }
// Zero counts as positive, so the result is usable as a side in each case.
float Sign(float v) { return v < 0 ? -1.0f : 1.0f; }
float HeadingTo(const COORD3& from, const COORD3& to) { return MATH_atan2Turns(to.x - from.x, to.z - from.z); }

// Runs when a stumble or fall has ended. The data pointer is the player that HandleInAirCollisions
// passed in. Clearing fallState lets a new collision be taken up, and a player still in play goes
// back to positioning.
MOVERT::SeqInstPtrRet OnFallEnd(MOVERT::Actor* actor, const MOVERT::SeqInstPtr&, float* facing, float* blendTime, int*,
                                void** nextHandler, void* data) {
  auto* p = static_cast<Player*>(data);
  *blendTime = 6;
  *facing = static_cast<ORBAActor*>(actor)->facing;
  *nextHandler = nullptr;
  p->fallState = p->fallReport = 0;
  p->fallKind = 0;
  if (p->task != PT_OUT_OF_PLAY) PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  return {};
}

}  // namespace

// Kinds 0, 1 and 2 share one group, so the kind cannot be read back from the group exactly;
// GetKeeperStance answers 0 for all three.
const MOVERT::MoveGroup* Player::GetKeeperGroupFor(std::int32_t kind) const {
  switch (kind) {
    case 0:
    case 1:
    case 2:
      return PLAYERS_group(PG_MARKING_07);
    case 3:
      return PLAYERS_group(PG_KEEPER_ANTICIPATION);
    case 4:
      return PLAYERS_group(PG_KEEPER_INTENSE);
    default:
      return nullptr;
  }
}

std::int32_t Player::GetKeeperStance() const {
  const MOVERT::MoveGroup* g = actor ? actor->CurrentMoveGroup() : nullptr;
  if (!g) return -1;
  if (g == PLAYERS_group(PG_MARKING_07)) return 0;
  if (g == PLAYERS_group(PG_KEEPER_ANTICIPATION)) return 3;
  if (g == PLAYERS_group(PG_KEEPER_INTENSE)) return 4;
  return -1;
}

bool Player::IsInKeeperStance() const { return GetKeeperStance() >= 0; }

bool Player::IsInKeeperBallGroup() const {
  const MOVERT::MoveGroup* g = actor ? actor->CurrentMoveGroup() : nullptr;
  return g && g == PLAYERS_group(PG_KEEPER_WITH_BALL);
}

// Which group counts depends on whether he holds the ball: the ball group if so, otherwise one of
// the stances.
bool Player::IsInKeeperGroup() const { return GK_holdsBall(this) ? IsInKeeperBallGroup() : IsInKeeperStance(); }

void Player::SetKeeperStance(bool on) {
  // Leaves a playing sequence alone; the stance changes only while a move group is running.
  if (!actor || !actor->IsCurrentMoveGroup()) return;
  if (on) {
    const MOVERT::MoveGroup* want = GetKeeperGroupFor(keeperGroup);
    // The second test is needed for kinds 1 and 2, which read back as 0 and would otherwise
    // restart the same group on each call.
    if ((IsInKeeperStance() && GetKeeperStance() == keeperGroup) || actor->CurrentMoveGroup() == want) return;
    actor->StartMoveGroup(want, 8);
  } else if (IsInKeeperStance()) {
    actor->StartMoveGroup(baseMoveGroup, 4);
  }
}

// Starts a group only on a real change, so it can be called every tick without restarting the
// animation.
void Player::SetKeeperBallGroup(bool on) {
  if (!actor) return;
  if (on && !IsInKeeperBallGroup()) actor->StartMoveGroup(PLAYERS_group(PG_KEEPER_WITH_BALL), 4);
  else if (!on && IsInKeeperBallGroup()) actor->StartMoveGroup(baseMoveGroup, 4);
}

// Holding the ball takes precedence over the stance. A goalkeeper out of play without the ball
// keeps the group he has.
void Player::UpdateKeeperGroup(bool on) {
  if (GK_holdsBall(this)) SetKeeperBallGroup(on);
  else if (task != PT_OUT_OF_PLAY) SetKeeperStance(on);
}

void PLAYER_keeperTickFront(Player* keeper) {
  const GameFlow& g = GAME_flow();
  const std::int32_t R = g.practiceMode, C = RULES_restartCount();
  bool refresh = true;
  // Decides whether the refresh may be thinned out: in practice mode 0, in modes other than 10
  // after more than one restart, or when his team has a user, except at kick-off.
  const bool limited = R == 0 || (R != 10 && C > 1) ||
                       (keeper->team && keeper->team->humanControllers > 0 && g.gameState != GS_KICKOFF);
  if (limited && g.gameState != GS_DEAD_BALL) {
    const PitchConstants& k = PITCH_constants();
    const float d = keeper->GetDistanceToBall();
    if (SIM_now() < keeper->nextCheckTick) {
      // Between two scheduled checks the records are still refreshed while the ball is closer than
      // half the pitch less the goal area's depth.
      refresh = d < k.halfLength - k.goalAreaDepth;
    } else {
      // The wait grows with the ball's distance: 150 ticks at half the pitch length and 300 at the
      // full length.
      keeper->nextCheckTick = SIM_now() + SIM_floatToInt(300 * d / (2 * k.halfLength));
    }
  }
  if (refresh) GK_refreshRecords(keeper);
}

// Turns a pending collision, fallState 1, into a playing stumble or fall, fallState 2. It waits
// until two ticks before touchTick and drops the collision if he is no longer high enough.
void Player::HandleInAirCollisions() {
  if (fallState != 1 || SIM_now() < touchTick - 2 || !actor) return;
  float root[3] = {0, 0, 0};
  const float zero[3] = {0, 0, 0};
  actor->QueryBones(0, zero, root, nullptr);
  const float b = root[1];
  // At a root height of 63 or less he counts as landed, and the collision ends without a foul or a
  // fall.
  if (b <= 63) {
    fallKind = 0;
    fallState = 0;
    return;
  }
  // The foul is reported before the animation is looked up, so it stands even if no fall can be
  // played.
  if (fallReport) RULES_reportFoul(fallOther, this);
  const char* name = fallKind == 1 ? "07_IN_AIR_STUMBLE_CP" : (fallKind == 2 ? "07_IN_AIR_FALL_CP" : nullptr);
  if (!name) {
    fallState = 0;
    return;
  }
  fallKind = 0;
  // The direction of the push runs from the other player to him, measured against the way he
  // faces.
  const float rel = MATH_wrapTurns((fallOther ? HeadingTo(fallOther->Position(), Position()) : 0.0f) - actor->facing);
  // Begins later in the clip the later the collision is handled: frame 0 two ticks before the
  // touch, 2 at the touch itself, and 13 at most.
  const float start = Clamp(float(SIM_now() + 2 - touchTick), 0, 13);
  const MOVERT::Sequence* s = actor->Bank() ? actor->Bank()->FindSequence(name) : nullptr;
  const float jitter = SSRand::NextFloatInRange(-1.0f / 12, 1.0f / 12, kFallTag, 0);
  MOVERT::SeqInstPtr inst;
  if (s && s->GetKind() == MOVERT::kKindList)
    inst = MOVERT::MakeInstance<MOVERT::ContactPoleInstance>(static_cast<const MOVERT::SequenceList*>(s), b, rel, 1.0f,
                                                             start, false);
  // Without the fall in the bank (or a free instance) nothing plays and
  // nothing stays pending.
  if (!inst) {
    fallState = 0;
    return;
  }
  // The facing is varied by up to 30 degrees either way. OnFallEnd gets this player as its data
  // and needs it to clear the fall state.
  actor->PlaySequence(inst, MATH_wrapTurns(actor->facing + jitter), 5, &OnFallEnd, this, 0, 0, 0);
  fallState = 2;
  actor->StartSlide(0, 0, 1, false);
}

// Corrects the actor's movement target so that he respects the distance at a restart. It must run
// after the target has been set, since it reads that target and replaces it.
void Player::KeepRestartDistance() {
  if (!actor) return;
  const GameFlow& g = GAME_flow();
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 S = ball.restartSpot;
  const COORD3 P = actor->RootPosition();
  const COORD3 T = actor->targetPoint;
  const std::int32_t state = g.gameState;
  if (g.restartKind == RK_GOALKICK) return;
  const bool ownHalf = (P.z >= 0) == (team && team->end == 1);
  switch (state) {
    case GS_KICKOFF:
      // At a kick-off the circle applies to men in their own half, or to everyone in practice mode
      // 27.
      if (!(g.practiceMode == 27 || ownHalf)) return;
      break;
    case GS_THROWIN:
      return;
    case GS_PENALTY:
    case GS_SHOOTOUT:
      // The takers leave the switch here; all others share the goal kick rule, which keeps every
      // man but slot 0 out of the box.
      if (task == PT_PENALTY_TAKER || task == PT_SHOOTOUT_TAKER) break;
      [[fallthrough]];
    case GS_GOALKICK:
      if (slot != 0) {
        COORD3 t = T;
        PITCH_keepOutOfBox(ball.position.z > 0, &P, &t);
        actor->SetTargetPosition(t, 1);
      }
      return;
    default:
      break;
  }
  if (!(g.matchFlags & 0x01)) return;
  if (task >= PT_FREEKICK_TAKER && task <= PT_WALL) return;
  float m = kRestartRadius;
  bool wide = false;
  if (state == GS_KICKOFF) {
    m = PITCH_constants().centreCircleRadius;
  } else if (state == GS_FREEKICK) {
    if (const Player* taker = SETPIECE_getCurrentTaker()) {
      float A;
      if (taker->task == PT_FREEKICK_TAKER) {
        A = SETPIECE_getTakerAim(taker) + 0.5f;
      } else {
        const float half = PITCH_constants().halfLength;
        const COORD3 goal{0, 0, (taker->team && taker->team->end == 1) ? -half : half};
        A = HeadingTo(ball.position, goal) + 0.5f;
      }
      // The angle between his place and the line of the kick: 0 when he stands straight in front
      // of the ball and 0.5 when he is right behind it.
      const float e = MATH_absWrappedTurns(A - HeadingTo(P, ball.position));
      wide = e > 1.0f / 3;
      // Behind the ball the clearance grows from 480 units at a quarter turn to 780 at 0.375 and
      // 1080 straight behind, which leaves room for the run-up.
      if (e > 0.25f) m = ((e - 0.25f) * 1.25f / 0.25f + 1) * kRestartRadius;
    }
  }
  const bool restartTeam = team && team->index == g.restartTeam;
  // The side taking the restart is free to stand close, except for positioning men at a kick-off
  // and men well behind a free kick.
  if (restartTeam && !((task == PT_POSITION && state == GS_KICKOFF) || wide)) return;
  COORD3 probe = P;
  const float half = PITCH_constants().halfLength;
  const float G = (TEAM_getRecord(g.restartTeam).end == 1) ? half : -half;
  const float E = Sign(G) * (half - 864 - 480);
  // If both he and the spot are within 1344 units of the restart side's own goal line, he is
  // treated as standing on that limit, so he is moved away upfield and not towards the goal line.
  if (SIM_abs(P.z - G) <= SIM_abs(E - G) && SIM_abs(S.z - G) <= SIM_abs(E - G)) probe.z = E;
  const float dx = probe.x - S.x, dz = probe.z - S.z;
  const float d = MATH_sqrt(dx * dx + dz * dz);
  if (d <= m) {
    COORD3 target = S;
    // Exactly on the spot there is no direction to push him in and the division below would fail,
    // so the target goes one unit towards the middle of the pitch.
    if (d == 0) {
      target.z += S.z > 0 ? -1.0f : 1.0f;
    } else {
      // Moves him straight outwards onto the circle: 300 units to the side with a radius of 480
      // becomes 480 to the side.
      target.x = S.x + dx * m / d;
      target.z = S.z + dz * m / d;
    }
    target.y = 0;
    actor->SetSpeedLimit(3);
    // The point on the circle may lie in a penalty area or off the pitch, so for opposing outfield
    // men it is corrected once more.
    if (!restartTeam && slot != 0 && (PITCH_isInAnyPenaltyArea(&target) || !PITCH_isOnPitch(&target, 0)))
      PITCH_keepOutOfBox(ball.position.z > 0, &P, &target);
    actor->SetTargetPosition(target, 1);
    return;
  }
  float t1 = 0, t2 = 0;
  // He is outside the circle, but his way may lead through it. The crossing is a fraction of the
  // way to the target: 0.4 stops him after 40 percent, and 1 or more means the target comes first.
  if (AIMATH_lineCircleIntersection(&P, &T, &S, m, &t1, &t2)) {
    float t = -1;
    if (t1 >= 0) t = t1;
    else if (t2 >= 0) t = t2;
    if (t >= 0 && t < 1) actor->SetTargetPosition(COORD3{P.x + t * (T.x - P.x), 0, P.z + t * (T.z - P.z)}, 1);
  }
}

// Turns the target point into a heading and speed request. Within 16 units of the target nothing
// is requested.
void Player::SteerToMoveTarget() {
  if (!actor || !actor->turnsEnabled || actor->skipSteering) return;
  const COORD3 at = actor->RootPosition();
  const float distance = MATH_distanceXZ(at, actor->targetPoint);
  if (distance < 16) return;
  float h = HeadingTo(at, actor->targetPoint);
  float s = actor->speedLimit;
  bool keep = task != PT_OUT_OF_PLAY;
  // On a route that follows a lay-off, the keep flag is held back until he has spent more than 150
  // ticks in the task.
  if (task == PT_ROUTE && previousTask == PT_LAYOFF) keep = taskTicks > 150;
  MOVERT::SequenceChannel* ch = actor->Channel();
  // When a blend is about to use up the playing instance, the present direction and speed are kept
  // so that the request does not pull against it.
  if (task != 4 && ch && actor->IsBlending() && actor->CurrentInstance() &&
      actor->CurrentInstance()->GetRemainingTime() - ch->GetRemainingBlendTime() < 10) {
    h = actor->direction;
    s = ch->GetSpeed();
  }
  if (actor->arriveMode) {
    // Slows him down on arrival: full speed from 163 units on, and half of maxSpeed as the ceiling
    // at 83. Results of 0.1 or less become a full stop.
    s = Min(s, actor->maxSpeed * Clamp((distance - 3) * 0.00625f, 0, 1));
    if (s <= 0.1f) s = 0;
  }
  PLAYER_requestLocomotion(this, h, s, keep, 0, -1);
}

// The computed positioning speed applies only while the depth beyond the
// offside line is exactly 0: the team AI's positioning is tuned with
// computer players taking up positions at their top speed otherwise.
float Player::GetPositioningSpeed(float base) const {
  // A steered man gets a fixed speed, and no positional rule applies to him.
  if (controller) return 6;
  if (!actor) return 0;
  // The computed speed below applies only at a depth beyond the offside
  // line of exactly 0, which a player almost never has: computer players
  // take up positions at their top speed. The team AI's positioning is tuned
  // to that, so it stays.
  if (GetDepthBeyondOffsideLine() != 0) return actor->maxSpeed;
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 at = Position();
  const float side = (team && team->end == 1) ? 1.0f : -1.0f;
  float d;
  const bool test = (ball.position.z + 432 * side - at.z) >= 0;
  if (team && TEAM_isAttacking(team->index) && GetDistanceToMoveTarget() > 192 && test == (team->end == 1))
    d = actor->maxSpeed;
  else
    d = ScaleSpeedByDepth(base);
  // The man in slot 0 keeps his own speed limit, and the factors below do not touch him.
  if (slot == 0) return actor->speedLimit;
  const float a = GetDistanceToMoveTarget();
  const std::int32_t state = GAME_flow().gameState;
  float f = 1;
  if (state >= GS_THROWIN && state <= GS_FREEKICK) {
    // At these restarts the factor starts at one half and reaches full speed 50 units from the
    // target.
    f = a * 0.01f + 0.5f;
  } else if (state == GS_IN_PLAY) {
    const float tz = SIM_abs(actor->targetPoint.z), bz = SIM_abs(ball.position.z), hz = SIM_abs(at.z);
    // A man whose target is no farther out than the ball, or who is no farther out than the ball
    // himself, is back at full speed about 22 units from his target; otherwise it takes 130.
    f = (tz <= bz || (tz >= bz && bz >= hz)) ? a * 0.03f + 0.35f : a * 0.005f + 0.35f;
  }
  return d * Clamp(f, 0.1f, 1);
}

// Lowers the speed the farther the target lags behind the ball, with one tenth as the floor.
// States other than open play and these restarts leave it unchanged.
float Player::ScaleSpeedByDepth(float speed) const {
  if (!actor) return speed;
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 T = actor->targetPoint;
  const float refZ = ball.position.z;
  const bool own = (T.z >= 0) == (team && team->end == 1);
  const std::int32_t state = GAME_flow().gameState;
  float f = 1;
  const float tz = SIM_abs(T.z), bz = SIM_abs(ball.position.z), hz = SIM_abs(Position().z);
  if (state >= GS_THROWIN && state <= GS_FREEKICK) {
    // With the ball 1000 units from the halfway line and the target 825, the factor is 1 - 175 /
    // 350 = 0.5. A target deeper than the ball gives more than 1, which the clamp cuts to full
    // speed.
    if (own) f = 1 - (SIM_abs(refZ) - tz) / 350;
    else f = 1 - ((bz - tz) * 0.5f + MATH_distanceXZ(T, ball.position) * 0.5f) / 350;
  } else if (state == GS_IN_PLAY) {
    const bool near = tz <= bz || hz <= bz;
    // The two factors are 1/350 and 1/275, so the speed falls off faster when both he and his
    // target are beyond the ball's depth.
    if (own) f = 1 - MATH_distanceXZ(T, ball.position) * (near ? 0.0028571428f : 0.0036363637f);
    else f = 1 - (SIM_abs(refZ) - tz) / (near ? 350.0f : 275.0f);
  }
  return speed * Clamp(f, 0.1f, 1);
}

// Copies the point and then pulls it back only where needed. A point in his own half, or a team
// without an opposing last man, leaves it unchanged.
void Player::KeepOnside(const COORD3& in, COORD3* out) const {
  *out = in;
  if (!team || !team->opponent) return;
  const float s = team->end == 1 ? 1.0f : -1.0f;
  const bool inOwnHalf = (in.z >= 0) == (team->end == 1);
  const Player* defender = team->opponent->lastLinePlayer;
  if (inOwnHalf || !defender) return;
  const COORD3 dp = defender->Position();
  // The last opponent has moved past halfway, so the halfway line is the limit; the point goes 16
  // units onto his own side.
  if ((dp.z >= 0) == (team->end == 1)) {
    out->z = 16 * s;
    return;
  }
  const GameFlow& g = GAME_flow();
  if (g.gameState == GS_THROWIN) return;
  const BALL_STATE_DEF& ball = BALL_state();
  const float G = team->opponent->end == 1 ? PITCH_constants().halfLength : -PITCH_constants().halfLength;
  // Both values tell how far the point is beyond the last opponent and beyond the ball, seen
  // towards the goal. With the opponent 1000 from the goal line and the point 900, dd is 100.
  const float dd = SIM_abs(dp.z - G) - SIM_abs(in.z - G);
  const float db = SIM_abs(ball.position.z - G) - SIM_abs(in.z - G);
  const bool keeperHolds = ball.possessor && ball.possessor->slot == 0 && ball.possessor->team == team->opponent;
  const std::int32_t reason = g.practiceMode;
  // The smaller value marks the line that applies: the last opponent's, also whenever their
  // goalkeeper holds the ball, or else the ball's.
  if (dd <= db || keeperHolds) {
    // The opponent's line is enforced only in these practice modes; in others the point stays as
    // it was.
    const bool counts = reason == 10 || ((reason == 11 || reason == 27) && RULES_restartCount() > 6);
    if (counts && dd > -16) out->z = dp.z + 16 * s;
  } else if (db > -16) {
    out->z = ball.position.z + 16 * s;
  }
  // A correction of 16 units or less is not worth a step, so he keeps his present depth.
  if (SIM_abs(Position().z - out->z) <= 16) out->z = Position().z;
  if (dd < db && dd > -16) {
    float near = 0;
    // Men held on the same line would bunch up. If a team mate is within 48 units, the point moves
    // 96 units sideways, towards the middle of the pitch.
    if (TEAM_findNearestPlayer(team, *out, slot, &near) && near <= 48) out->x += out->x <= 0 ? 96.0f : -96.0f;
  }
  if (g.gameState == GS_FREEKICK &&
      MATH_approxLength2D(out->x - ball.restartSpot.x, out->z - ball.restartSpot.z) <= 576) {
    // The line may lead him right next to a free kick, so a point within 576 units of the spot is
    // moved to a depth 528 from the ball.
    out->z = out->z > ball.position.z ? ball.position.z + 528 : ball.position.z - 528;
  }
}

// Puts him beside the pitch at x = 14000, where the indicators ignore him. The end depends on the
// team's index and not on the end it defends.
void Player::ParkOffPitch() {
  if (!actor) return;
  const float z = PITCH_constants().halfLength - 864;
  actor->SetPosition(COORD3{14000, 0, (team && team->index == 1) ? z : -z});
}

COORD3 Player::AdjustKickDestByAccuracy(const COORD3& d) const {
  const float v = float(GetAttribute(8, false));
  const float r = SSRand::NextFloatInRange(0, 1, kAccuracyTag, 0);
  // One draw feeds both curves, and the attribute mixes them: 100 uses only the first and 0 only
  // the second.
  const float e = CURVE_eval(128, r), f = CURVE_eval(129, r);
  const float L = MATH_distanceXZ(Position(), d);
  const float k = v * 0.01f;
  // The error grows with the length of the kick: at 1000 units a mixed value of 0.5 shifts the
  // destination by 50.
  const float offset = L * (f * (1 - k) + k * e) * 0.1f;
  // Picks the direction of the error in steps of a hundredth of a turn. Both draws come from the
  // shared generator, so their order must stay.
  const float heading = float(SSRand::NextInRange(0, 100, kAccuracyTag, 0)) / 100.0f;
  COORD3 out;
  AIMATH_offsetByHeading(&d, offset, heading, &out);
  return out;
}

// The offsets are read as well as written: they come in as the ball's place relative to him and go
// out as the slide, or as 0 when none is made.
void Player::ComputeTrapSlide(COORD3* out, float* dx, float* dz, std::int32_t ticks, bool decay) {
  // Starts from the ball's present position, so that the point is defined before the forecast is
  // asked.
  COORD3 p = BALL_state().position;
  BALL_forecastGetPosition(ticks, true, &p, nullptr);
  *out = p;
  Player* next = nullptr;
  float ahead = 0;
  const bool dueNext = BALLPLAY_nextTouch(&next, &ahead) && next == this;
  const COORD3 at = Position();
  // A man already due to touch the ball next does not slide, nor does anyone when the spot fails
  // the pitch test or is not free.
  if (!dueNext && PITCH_isOnPitch(&p, -80) && BALL_isTrapSpotFree(p, this)) {
    // Toward the root that puts the ball at the offset: subtracting the
    // other way round slid him off by as much again.
    *dx = (p.x - at.x) - *dx;
    *dz = (p.z - at.z) - *dz;
    if (actor) actor->StartSlide(*dx, *dz, ticks, decay);
  } else {
    *dx = *dz = 0;
  }
}

// The heading is passed on relative to the way he faces. Without a controller the answer is 0.
std::int32_t Player::TestStickDirection(std::int32_t a, float heading, std::int32_t b) const {
  if (!controller || !actor) return 0;
  return PAD_testStickHeading(controller, a, heading - actor->facing, b);
}

// A point 240 units away in the stick's direction, or his own position when the stick gives none.
// Both are kept within the pitch.
COORD3 Player::GetStickPoint() const {
  COORD3 out = Position();
  float h = 0;
  if (controller && PAD_getStickAngle(controller, &h)) {
    const COORD3 at = Position();
    AIMATH_offsetByHeading(&at, 240, h, &out);
  }
  PITCH_clampToPitch(&out);
  return out;
}

// The base point lies on the long axis, 480 units inside the goal line of the half he stands in.
// The stick moves it by up to 512 units across and 320 along the pitch. FindPassTarget aims at it
// in mode 4.
COORD3 Player::GetThrowAimPoint() const {
  const float z = PITCH_constants().halfLength - 480;
  COORD3 out{0, 0, Position().z < 0 ? -z : z};
  float h = 0;
  if (controller && PAD_getStickDirection(controller, &h)) {
    out.x += MATH_sinTurns(h) * 512;
    out.z += MATH_cosTurns(h) * 320;
  }
  return out;
}

void Player::SetShotPlan(std::int32_t kind, float a, float b) {
  shotPlanKind = kind;
  shotPlanA = a;
  shotPlanB = b;
  shotPlanSet = 1;
}

void Player::SetKickRequest(const std::int32_t (&values)[8], std::uint8_t set) {
  for (int i = 0; i < 8; ++i) kickRequest[i] = values[i];
  kickRequestSet = set;
}

// The targeting instance's flag byte: set for the tick in which he took the
// target over from an opponent who gets there earlier.
bool Player::IsTargetingFlagSet() const { return trap_targetingFlag(this); }

bool Player::IsInFallPole() const {
  if (!actor) return false;
  const MOVERT::SeqInstPtr& cur = actor->CurrentInstance();
  // The type is checked before the cast below, which does no checking of its own.
  if (!cur || cur->GetTypeHash() != MOVERT::ContactPoleInstance::TypeHash()) return false;
  const MOVERT::CannedSequence* member = static_cast<MOVERT::ContactPoleInstance*>(cur.get())->GetChosenMember();
  return member && member->category == 6 && (member->flags & 0x20) != 0;
}

// Refuses outside the two ball tasks; within them DRIBBLE_setAction decides.
bool Player::TryBallControlAction(std::int32_t action) {
  if (task != PT_DRIBBLE && task != PT_FIRST_TOUCH) return false;
  return DRIBBLE_setAction(this, action);
}

// True only for the man in slot 0, and only while somebody else, of either team, is due to touch
// the ball next.
bool Player::KeeperHasClaimRival() const {
  if (slot != 0) return false;
  Player* next = nullptr;
  float ahead = 0;
  return BALLPLAY_nextTouch(&next, &ahead) && next && next != this;
}

// In the ball tasks the first touch's own high-touch query answers, so the
// rule is kept once: its two flag bytes of the shared ball-task record are
// the kick-hold flag (a kick button held, `chargeActive`) and the
// trap-active flag (`trapLaunched`); the touch flag that raises the height
// from 88 to 96 is the queued kick (`kickPending`): a ball to be struck is
// met higher than one to be trapped.
bool Player::IsTouchHigh() const {
  if (task == PT_DRIBBLE || task == PT_FIRST_TOUCH) return trap_isHighTouch(this);
  if (task == PT_AFTER_KICK) return afterKickTouch.secondFlag != 0;
  return false;
}

// Predicts distance and speed after a number of ticks at a change of 0.2 per tick. From 2 to 4
// takes 10 ticks, so 15 ticks give 20 + 10 + 20 = 50 units at speed 4 and false. After 5 ticks it
// is 12.5 units at speed 3 and true, because the wanted speed is not yet reached.
bool PLAYER_accelerateTo(const Player* p, float ticks, float v, float* outDistance, float* outSpeed) {
  const float s0 = (p && p->actor && p->actor->Channel()) ? p->actor->Channel()->GetSpeed() : 0.0f;
  const float a = s0 > v ? -0.2f : 0.2f;
  const float tr = (v - s0) / a;
  if (tr > ticks) {
    *outDistance = s0 * ticks + a * ticks * ticks / 2;
    *outSpeed = s0 + a * ticks;
    return true;
  }
  *outDistance = s0 * tr + a * tr * tr / 2 + v * (ticks - tr);
  *outSpeed = v;
  return false;
}
