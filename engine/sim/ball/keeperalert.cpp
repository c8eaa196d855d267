// The goalkeeper's alert right after a kick: which keeper must react, where
// and when the fresh forecast takes the ball, the save kind handed to his
// save decision, a re-aim of the kick when the decision asks for it, and his
// reaction task.
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
constexpr std::int32_t kTaskAlerted = 21;
constexpr std::int32_t kTaskReaction = 14;
constexpr std::uint32_t kKeepKind = 0x2000;
constexpr float kBoxHalfWidth = 1056;
constexpr int kDestinationTicks = 101;

int SignInt(float v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// A negative tick fails before the forecast is asked, leaving position and ahead as they were.
bool ReadEntry(int tick, COORD3* position, int* ahead) {
  if (tick < 0) return false;
  return BALL_forecastGetEntry(tick, position, ahead, nullptr);
}

COORD3 Ahead(int n) {
  COORD3 p;
  BALL_forecastGetPosition(n, true, &p, nullptr);
  return p;
}
}  // namespace

// Follows the squared ground distance from keeper to ball over ticks 1 to 79 until it stops
// shrinking. R becomes the last closer tick, J the first tick from the turn on with the ball below
// 144. Squared distances of 900, 400 and 500 at ticks 1 to 3 give R = 2, and J = 3 if the ball is
// low by then. An output that is not found keeps the caller's value.
void BALL_keeperApproachTicks(const Player* keeper, std::int32_t* R, std::int32_t* J) {
  const float L2 = PITCH_constants().halfLength;
  const float start = L2 * L2;
  const COORD3 K = PositionOf(keeper);
  float best = start;
  bool found = false;
  for (int i = 1; i <= 79; ++i) {
    COORD3 P = Ahead(i);
    if (!found) {
      float d = SqXZ(K, P);
      if (d < best) {
        best = d;
        continue;
      }
      if (best < start) {
        *R = i - 1;
        found = true;
      } else {
        continue;
      }
    }
    if (P.y < 144) {
      *J = i;
      return;
    }
  }
}

void BALL_alertGoalkeeper(const Player* kicker, float a, float backSpin, std::int32_t flags, float c) {
  KickWorld& w = W();
  BALL_STATE_DEF& ball = Ball();
  if (!kicker || w.PracticeModes30To34()) return;
  const float L2 = PITCH_constants().halfLength;
  const float G = kPostX, H = kBarHeight;
  int kickerSide = SideOf(kicker);
  const Player* K = TEAM_getGoalkeeper(1 - kickerSide);
  // Comes before the switch below, so the opposing keeper's flag is cleared even when the kicker's
  // own keeper is then alerted.
  if (K) w.SetAlertedFlag(K, 0);
  // A negative product puts the ball in the half away from this keeper's goal, so the kicker's own
  // keeper takes over. On the halfway line the product is 0 and the opposing keeper stays.
  if (K && OwnGoalZ(SideOf(K)) * ball.position.z < 0) K = TEAM_getGoalkeeper(kickerSide);
  // No formation slot 0 in the team that must react: nobody to alert.
  if (!K) return;
  int keeperSide = SideOf(K);
  if (K == kicker || w.BackPassFlag(keeperSide)) return;
  int task = BP().TaskId(K);
  if (w.PlaysContactSequence(K) && (task == 16 || task == 17 || task == 34) && !w.CanBreakOffMove(K)) return;
  if (task == kTaskAlerted) w.SetAlertedFlag(K, 1);
  w.ClearSaveRoll();
  w.ResetShotLog();
  const Player* holder = w.BallHolder(1 - kickerSide);
  if (holder) w.SetBallHeldMark(holder, 0);
  const BALL_FORECAST_DEF& fc = ball.forecast;
  // Stands as the destination when neither goal entry below can be read; m then stays 0.
  COORD3 D = Ahead(kDestinationTicks);
  int m = 0;
  bool goesOut = false;
  COORD3 p;
  int ahead = 0;
  if (ReadEntry(fc.eventTicks[FCTICK_GOAL_EVENT3], &p, &ahead)) {
    D = p;
    m = ahead;
  } else if (ReadEntry(fc.eventTicks[FCTICK_GOAL_LINE], &p, &ahead)) {
    D = p;
    m = ahead;
    goesOut = true;
  }
  const COORD3 Kp = PositionOf(K);
  if (flags == 8 && ReadEntry(fc.eventTicks[FCTICK_FIRST_BOUNCE], &p, &ahead) && ahead > 0 &&
      MATH_abs(Kp.z) - MATH_abs(p.z) > 192 && MATH_abs(Kp.x - p.x) < 192) {
    w.DeferAlert(K, kicker, a, 8, c * 0.5f, ahead);
    return;
  }
  const COORD3 B = ball.position;
  float ux = D.x - B.x, uz = D.z - B.z;
  float uu = ux * ux + uz * uz;
  // A forecast at rest at the kick point gives no path: the keeper's place
  // along it is then taken as the kick point itself.
  float o = uu > 0 ? (ux * (Kp.x - B.x) + uz * (Kp.z - B.z)) / uu : 0;
  // o runs from 0 at the ball to 1 at D. With the ball at z 0, D at z 1000 and the keeper at x 30,
  // z 800, o is 0.8 and tPerp is 30.
  COORD3 foot = {B.x + o * ux, 0, B.z + o * uz};
  float tPerp = MATH_distanceXZ(Kp, foot);
  KeeperPlan plan{0, 0, 0, 0, 1e9f};
  w.PlanInterception(K, &plan, o);
  if (plan.crossingTick < 1) {
    float toKeeper = (B.x == Kp.x && B.z == Kp.z) ? 0 : HeadingXZ(B, Kp);
    if (MATH_abs(ball.travelHeading - toKeeper) < 1.0f / 36) {
      BALL_keeperApproachTicks(K, &plan.crossingTick, &plan.lowTick);
      // The distance must belong to the new crossing tick, because the reach test below holds it
      // against 160.
      if (plan.crossingTick > 0) plan.distance = MATH_distanceXZ(Kp, Ahead(plan.crossingTick));
    }
  }
  bool reach = false;
  if (plan.crossingTick >= 1) {
    COORD3 P = Ahead(plan.crossingTick);
    reach = plan.distance < 160 && P.y < 160;
    // Second chance at the low tick; 25600 is 160 squared, to match SqXZ.
    if (!reach) reach = plan.lowTick >= 1 && SqXZ(Kp, Ahead(plan.lowTick)) < 25600;
  }
  if (m == 0 && !reach) return;
  if (m > 100 && tPerp > 160) return;
  int v = -1;  // -1: the default kind
  bool decided = false;
  if (0 < o && o < 1.5f && tPerp < 59.2f && D.y <= H) {
    decided = true;
  }
  if (!decided) {
    if (MATH_abs(D.x) > kBoxHalfWidth) return;
    if (MATH_distanceXZ(B, Kp) < 288 || (MATH_abs(D.x) < G && D.y < H) || !goesOut) {
      decided = true;
    }
  }
  if (!decided) {
    COORD3 Q = {G * float(SignInt(D.x)), 0, L2 * float(SignInt(Kp.z))};
    float hq = HeadingXZ(B, Q);
    // The angle, seen from the ball, between the destination and the post on the side where the
    // ball goes out.
    float Apost = MATH_absWrappedTurns(hq - HeadingXZ(B, D));
    float wq = MATH_absWrappedTurns(0.25f - MATH_abs(hq)) / 0.25f;
    float M = (1 - wq) / 144 + 1.0f / 144;
    // N is 0 at 288 units between kick point and keeper and 1 at 960. At 564 units oneMinus is
    // 0.589, so T = 0.0711 / 8 + 0.589 / 24 = 0.0334 turns; a closer keeper gets a wider
    // tolerance.
    float N = (MATH_distanceXZ(B, Kp) / 48 - 6) / 14;
    float oneMinus = 1 - N;
    float T = oneMinus * oneMinus * oneMinus * oneMinus * oneMinus / 8 + oneMinus / 24;
    // The floor is 1/144 turn when ball and post lie on the same side; otherwise M raises it
    // towards 1/72 the more the post lies across the pitch.
    float lower = SignInt(Q.x) == SignInt(B.x) ? 1.0f / 144 : M;
    if (T < lower)
      T = lower;
    else if (T > 0.125f)
      T = 0.125f;
    if (Apost >= 2 * T) return;
    if (Apost > T) v = 3;
    if (D.y > H + 32) v = 3;
  }
  // A kind 3 from the post test skips the save roll; every other alert takes one here.
  if (v < 0) {
    if (w.RollSave(K))
      v = 0;
    else
      v = (BALL_flow()->PlayState() == 4 || BALL_flow()->PlayState() == 6) ? 2 : 1;
  }
  w.LogShotKind(v);
  ball.facedKick = BallFacedKick{K, ball.motionSerial, v};
  bool reaim = false;
  COORD3 S = {0, 0, 0};
  std::int32_t n = 0;
  if (!w.DecideSave(K, v, plan, &reaim, &S, &n)) return;
  if (ShootingSys::Exists(kickerSide) && ShootingSys::Get(kickerSide).chip && v == 0) {
    int state = w.ActionState(K);
    if (state == 2 || state == 3) {
      w.ClearActionPlan(K);
      return;
    }
  }
  if (reaim) {
    if (S.y < 16) {
      BALL_launchPrettyPass(kicker, S, n, a, 0, kKeepKind, false);
    } else if (ball.position.y <= 8 && S.y < 12) {
      S.y = 0;
      BALL_launchPrettyPass(kicker, S, n, 0, 0, kKeepKind, false);
    } else {
      BALL_launchToTarget(kicker, S, n, a, backSpin, kKeepKind, false, true);
    }
  }
  w.SetAlertSerial(K, ball.motionSerial);
  // A re-aim launches the ball again and moves motionSerial on, so the serial stored before the
  // decision is replaced by the current one.
  ball.facedKick.kick = ball.motionSerial;
  // In this task he keeps what he is doing; the alerted flag set earlier is what remains of the
  // alert.
  if (BP().TaskId(K) == kTaskAlerted) return;
  if (!w.PlaysMoveGroup(K)) w.PlayMarkingMove(K);
  w.SetTask(K, kTaskReaction);
}
