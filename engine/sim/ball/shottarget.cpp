// Where a shot goes before any error: the aim point in the goal, the
// planned curl, the ideal launch velocity with its speed limits, the values
// that later scale the errors, and their refresh at the contact.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/kicksysinternal.h"
#include "engine/sim/ball/shooting.h"

using namespace kicksys;

namespace {
constexpr float kMinTargetDistance = 336;
constexpr float kBehindLineTarget = 360;
constexpr float kGoalDepth = 120;
constexpr float kMaxTargetHeight = 192;
constexpr int kMaxRelations = 22;

// The aiming settings read once per match (cleared with the records).
struct AimSettings {
  // Marks the other fields as loaded. Until KICKSYS_resetAimSettings clears it, a changed setting
  // has no effect here.
  bool read = false;
  bool centreAllowed = false;
  float centreTolerance = 0.125f;
  std::int32_t oneTimerPrepareTime = 0;
};
AimSettings g_aim;

const AimSettings& Aim() {
  if (!g_aim.read) {
    Settings& st = Settings::Instance();
    g_aim.read = true;
    g_aim.centreAllowed = st.GetIntOr("SHOT_ENABLE_AIMING_CENTRE", 0) == 1;
    g_aim.centreTolerance = st.GetFloatOr("SHOT_CENTER_AIM_TOLERANCE", 0.125f);
    g_aim.oneTimerPrepareTime = KICKSYS_int("SHOT_ONE_TIMER_PREPARE_TIME");
  }
  return g_aim;
}

// Zero counts as negative, so the result can be used as a factor that is not 0.
float SignOrMinus(float v) { return v > 0 ? 1.0f : -1.0f; }
}  // namespace

void ShootingSys::SetIdealShotTarget() {
  const COORD3 ball = Ball().position;
  const float G = GoalLineZ();
  const float sG = Sign(G);
  // The x sign follows the end being attacked, so A and B keep their sides as seen by the shooter
  // at both ends, and the sign of r below can pick the post.
  const COORD3 A = {G < 0 ? kPostX : -kPostX, 0, G};
  const COORD3 B = {-A.x, 0, G};
  const COORD3 C = {0, 0, G};
  postHeadingA = HeadingXZ(ball, A);
  postHeadingB = HeadingXZ(ball, B);
  const float W = HeadingXZ(ball, C);
  const Player* keeper = TEAM_getGoalkeeper(1 - side);
  // Without a keeper just the two post headings are refreshed; the target and distances keep their
  // earlier values.
  if (!keeper) return;
  const COORD3 K = PositionOf(keeper);
  keeperHeading = HeadingXZ(ball, K);
  const AimSettings& aim = Aim();
  float r = MATH_wrapTurns(requestDirection - W);
  float g = MATH_absWrappedTurns(postHeadingA - postHeadingB);
  // A request straight at the centre heading picks neither post; the aim
  // then stays on the goal centre, which the rules around it fall back on.
  COORD3 Q = C;
  // The tolerance is a share of the angle the goal mouth spans from the ball. With g = 0.1 and the
  // default 0.125, a request within 0.0125 turns of the centre keeps the centre when that is
  // enabled.
  if (!(aim.centreAllowed && g * aim.centreTolerance >= MATH_abs(r))) {
    if (r > 0)
      Q = B;
    else if (r < 0)
      Q = A;
  }
  aimedAroundKeeper = 0;
  keeperVsPostA = MATH_wrapTurns(keeperHeading - postHeadingA);
  keeperVsPostB = MATH_wrapTurns(keeperHeading - postHeadingB);
  COORD3 P;
  float aimHeading;
  bool placed = false;
  // The product is positive when the keeper's heading lies outside both posts; the second test
  // holds when the ball is level with the keeper or past him.
  if (keeperVsPostA * keeperVsPostB > 0 || MATH_abs(K.z) <= MATH_abs(ball.z)) {
    // Within 20 degrees of the centre heading the keeper still matters, so the requested post
    // gives way to the one farther from him in angle.
    if (MATH_absWrappedTurns(keeperHeading - W) <= 0.0555556f) {
      Q = MATH_abs(keeperVsPostB) < MATH_abs(keeperVsPostA) ? A : B;
    } else {
      aimedAroundKeeper = 1;
      placed = true;
      float toCentre = MATH_distanceXZ(ball, C);
      // From afar, or with the mouth no wider than 70 degrees, the centre is the aim. Closer in,
      // the shooter's own facing is used, limited to a band inside the posts.
      if (toCentre >= 288 || g <= 0.1944444f) {
        P = C;
        aimHeading = W;
      } else {
        // Curve 240 is also the worst-case curve of the direction error, so its end value keeps
        // the aim that far inside each post. The floor of 35 degrees is half the 70 tested above,
        // so at that floor lo stays below hi.
        float m = Max(Curve(240, 1.0f), 0.0972222f);
        float lo = MATH_wrapTurns(postHeadingA + m), hi = MATH_wrapTurns(postHeadingB - m);
        float f = BP().Facing(shooter);
        if (AIMATH_isAngleBetween(f, lo, hi))
          aimHeading = f;
        else
          aimHeading = MATH_absWrappedTurns(lo - f) <= MATH_absWrappedTurns(hi - f) ? lo : hi;
        P = Offset(ball, aimHeading, toCentre + 144);
      }
    }
  }
  if (!placed) {
    float hq = HeadingXZ(ball, Q);
    // The aim leans a fifth of the way from the chosen post toward the keeper: a gap of 0.10 turns
    // moves it by 0.02.
    float S = MATH_wrapTurns(hq + 0.2f * MATH_wrapTurns(keeperHeading - hq));
    float k = MATH_distanceXZ(ball, K);
    // The least distance past the keeper grows from 72 when he is 144 away to 0.3 of his distance
    // to the post at 960.
    float margin = MapClamped(Clamp(k, 144, 960), 144, 960, 72, 0.3f * MATH_distanceXZ(K, Q));
    // The draw is made for every shot, so that the draw count does not
    // depend on the shot's style; a finesse shot then ignores it.
    float u = SSRand::NextFloatInRange(0, 1, "?SetIdealShotTarget@ShootingSys@@", 1067);
    if (finesse) u = 0;
    COORD3 Qb = {Q.x, Q.y, G + kGoalDepth * sG};
    float U = MATH_distanceXZ(K, Qb);
    // u slides the point from just past the keeper to the depth behind the goal. With k = 400,
    // margin = 100 and U = 300, u = 0 gives 500, 0.5 gives 600 and 1 gives 700.
    float e = k + margin + (U - margin) * u;
    P = Offset(ball, S, e);
    aimHeading = S;
  }
  // Replaces the aim point before the checks below, so a short chip is also pushed out to the
  // minimum distance.
  if (chip) SetChipLandingPoint(aimHeading, &P);
  if (MATH_abs(ball.z) > MATH_abs(G)) {
    P.z = G + kBehindLineTarget * sG;
  } else if (MATH_distanceXZ(ball, P) < kMinTargetDistance) {
    P = Offset(ball, aimHeading, kMinTargetDistance);
  }
  toTarget.x = P.x - shooterPos.x;
  toTarget.z = P.z - shooterPos.z;
  // Ground distance from the shooter, not the ball; the height part of toTarget is filled in later
  // and does not count.
  targetDistance = MATH_sqrt(toTarget.x * toTarget.x + toTarget.z * toTarget.z);
  float height;
  if (finesse)
    height = Min(16 * Curve(147, requestPower) * Curve(148, DistanceFraction()), kMaxTargetHeight);
  else if (chip)
    height = 0;
  else
    height = Min(16 * KICKSYS_float("SHOT_IDEAL_TARGET_HEIGHT") + ball.y + kBallRadius, kMaxTargetHeight);
  if (KICKSYS_int("SHOT_FORCE_HIT_POST") != 0) {
    float L = PITCH_constants().halfLength;
    P = {0, kBarHeight, (L - 32) * SignOrMinus(P.z)};
  }
  target = {P.x, height, P.z};
  toTarget.y = height - shooterPos.y;
  targetHeading = MATH_wrapTurns(HeadingXZ(ball, target));
  targetVsKeeper = MATH_wrapTurns(targetHeading - keeperHeading);
  keeperToTarget = MATH_distanceXZ(K, target);
}

void ShootingSys::SetChipLandingPoint(float heading, COORD3* point) const {
  // Power alone sets how far the chip lands along the heading. The point's y is left untouched.
  COORD3 p = Offset(ballPosition, heading, Curve(151, requestPower));
  point->x = p.x;
  point->z = p.z;
}

void ShootingSys::SetBaseSpin() {
  sideSpin = 0;
  naturalCurl = 1;
  if (chip) {
    sideSpin = 0;
    topSpin = 0.04f;
    baseSpin = 0;
    return;
  }
  float s = 0;
  if (finesse) {
    int c = MATH_compareTurns(targetHeading, keeperHeading);
    if ((c == 2 && !leftFoot) || (c == 0 && leftFoot)) naturalCurl = 0;
    // An unnatural curl, or a shot into a goal the keeper does not cover, gets the fixed spin
    // instead of one scaled by the keeper's distance and angle.
    if (!naturalCurl || aimedAroundKeeper) {
      s = KICKSYS_float("SHOT_WRONG_FOOT_FINESSE_SPIN");
    } else {
      s = Curve(168, Min(keeperToTarget / 144, 1)) *
          Curve(170, Clamp(MATH_abs(targetVsKeeper) / kKeeperAngle, 0, 1));
    }
    // When the turn's sign opposes the spin, curve 169 can lower the spin but not raise it.
    if (turnAngle * s < 0) {
      float h = Curve(169, Min(MATH_abs(turnAngle) / 0.09166667f, 1));
      if (h < s) s = h;
    }
    if (leftFoot == acrossBody) s = -s;
  }
  // baseSpin keeps the planned curl, whose sign SetSpinError needs, while sideSpin goes on to
  // collect the errors.
  sideSpin = baseSpin = s;
}

float ShootingSys::GetMaxShotSpeed() const {
  float x = DistanceFraction();
  float hi = Min(finesse ? Curve(145, x) : Curve(143, x), 45);
  float lo = finesse ? Curve(144, x) : Curve(142, x);
  // Power slides the limit between two distance curves: 20 and 30 with a curve value of 0.5 give
  // 25. The fixed 28 below replaces it for a high limit under enough pressure.
  float v = lo + Curve(165, requestPower) * (hi - lo);
  float high = KICKSYS_float(finesse ? "SHOT_HIGH_POWER_FINESSE_ANIM_MIN_SPEED" : "SHOT_HIGH_POWER_ANIM_MIN_SPEED");
  if (v >= high && pressure >= KICKSYS_float("SHOT_MAX_PRESSURE_FOR_HIGH_POWER_ANIM")) return 28;
  return v;
}

float ShootingSys::GetFinesseMinSpeed() const { return Curve(144, DistanceFraction()); }

float SHOT_getApexHeight(float distance, float height, float power, bool finesse) {
  if (!finesse) return height;
  return height + 16 * Curve(149, power) * Curve(150, Min(distance / 48, 50) / 50);
}

void ShootingSys::SetIdealVelocity() {
  // The spin has to be set first because the solver takes it as an input.
  SetBaseSpin();
  if (chip) {
    float apex = Curve(152, requestPower);
    if (KICKSYS_int("SHOT_FORCE_HIT_POST") != 0) apex += kBarHeight;
    BALL_solveLobByApex(ballPosition, target, 0, topSpin, apex, false, 100, 100, &velocity);
  } else {
    float m = GetMaxShotSpeed();
    float apex = SHOT_getApexHeight(targetDistance, target.y, requestPower, finesse);
    BALL_solveLobByApex(Ball().position, target, sideSpin, topSpin, apex, false, 100, 100, &velocity);
    float h = GroundLength(velocity);
    if (h > m) {
      // Only the ground part is cut, so a limited shot leaves at a steeper angle than the solver
      // gave.
      velocity.x *= m / h;
      velocity.z *= m / h;
    }
    if (finesse) {
      float f = GetFinesseMinSpeed();
      if (h > 0 && h < f) {
        velocity.x *= f / h;
        velocity.z *= f / h;
      }
    }
    if (velocity.y > m) velocity.y = m;
  }
  // Read from the solved velocity and not from the target, since the two headings can differ once
  // curl is involved.
  shotHeading = MATH_wrapTurns(MATH_atan2Turns(velocity.x, velocity.z));
  // Stored before SlowPlacedShot runs, so this copy and speedFraction describe the unslowed shot.
  idealVelocity = velocity;
  float s = Length(velocity);
  float lo = chip ? 10.0f : 17.0f, hi = chip ? 36.0f : 45.0f;
  // Maps the launch speed onto 0 to 1 for the error curves; a normal shot at 31 gives (31 - 17) /
  // 28 = 0.5.
  speedFraction = (Clamp(s, lo, hi) - lo) / (hi - lo);
  COORD3 n = {0, 0, 0};
  if (s > 0) n = {-velocity.x / s, -velocity.y / s, -velocity.z / s};
  // Removing the ball's motion along the shot leaves what crosses it. The cap of 22 is the divisor
  // the error steps use.
  float o = COORD3_dot(ballVelocity, n);
  float lx = ballVelocity.x - n.x * o, lz = ballVelocity.z - n.z * o;
  lateralBallSpeed = Min(MATH_sqrt(lx * lx + lz * lz), 22);
}

void ShootingSys::SlowPlacedShot() {
  // Requests above 0.45 keep their full speed; softer ones are scaled by the angle between target
  // and keeper.
  if (requestPower > 0.45f) return;
  float f = Curve(oneTimer ? 167 : 166, Min(MATH_abs(targetVsKeeper) / kKeeperAngle, 1));
  velocity = {velocity.x * f, velocity.y * f, velocity.z * f};
}

void ShootingSys::UpdateBlockerFactor() {
  blockerFactor = 0;
  RelationEntry entries[kMaxRelations];
  int n = W().CollectRelations(entries, kMaxRelations, 1, 480);
  for (int i = 0; i < n && i < kMaxRelations; ++i) {
    const RelationEntry& e = entries[i];
    // Team mates and empty entries are skipped. The first opponent within 35 degrees decides and
    // ends the search, so the order of the entries matters.
    if (!e.player || SideOf(e.player) == side) continue;
    if (MATH_abs(e.angle) < 0.0972222f) {
      // 48 or closer gives 1, 264 gives 0.5, and 480 or farther gives 0.
      blockerFactor = (480 - Clamp(e.distance, 48, 480)) / 432;
      break;
    }
  }
}

void ShootingSys::UpdateKeeperCoverage() {
  // The larger of the two post offsets is limited to 4 to 22 degrees; the smaller it is, the more
  // the keeper covers. At 13 degrees his part is 0.7 * 0.5 = 0.35. blockerFactor has to be up to
  // date.
  float a = Clamp(Max(MATH_abs(keeperVsPostA), MATH_abs(keeperVsPostB)), 0.0111111f, 0.0611111f);
  keeperCoverage = 0.3f * blockerFactor + 0.7f * (0.0611111f - a) / 0.05f;
}

void ShootingSys::UpdatePreparation() {
  float a = Clamp(dribbleSpeed, 0, 8.75f);
  float b = 2 * MATH_absWrappedTurns(dribbleTurn);
  std::int32_t tick = 0;
  float value = 0;
  if (W().LastAction(shooter, &tick, &value) && sinceLastAction < 35) {
    // Shortens the stored dribble time itself, so later readers of the field see the lower value.
    if (sinceLastAction < dribbleTicks) dribbleTicks = sinceLastAction;
    b = 0.25f + 0.75f * Clamp(Max(2 * MATH_abs(lastActionValue), b), 0, 1);
  }
  float lo = Curve(218, b), hi = Curve(219, b);
  float t = lo + (hi - lo) * a / 8.75f;
  // d is the preparation time still missing: the time needed for this turn and speed less the
  // ticks spent. 40 or more counts as fully unprepared, 10 as 0.25.
  float d = t - float(dribbleTicks);
  // A one-timer that lacks nothing by that measure is judged by the ticks since the first touch
  // instead.
  if (oneTimer && d <= 0) d = float(Aim().oneTimerPrepareTime - firstTouchTicks);
  unpreparedness = Clamp(d, 0, 40) / 40;
}

void ShootingSys::RefreshAtContact(float direction, float contactPower, float animDirectionIn) {
  const BALL_STATE_DEF& b = Ball();
  // The fields set here are inputs of the steps below. The target must be known before the
  // velocity is solved, and the slowing has to follow the solving, which overwrites velocity.
  shooterPos = PositionOf(shooter);
  requestPower = contactPower;
  requestDirection = direction;
  ballVelocity = b.velocity;
  ballPosition = b.position;
  SetIdealShotTarget();
  ReadAttributes();
  SetIdealVelocity();
  SlowPlacedShot();
  pressure = W().Pressure(shooter, 0);
  const COORD3 from = oneTimer ? shooterPos : b.position;
  crossingX = SHOT_getGoalLineCrossingX(from.x, from.z, shotHeading);
  float off = MATH_wrapTurns(shotHeading - animDirectionIn);
  // The heading may differ from the animation's by at most 23 degrees. Beyond that it is set to
  // the limit and the goal-line crossing is worked out again.
  if (MATH_abs(off) > 0.0638889f) {
    shotHeading = MATH_wrapTurns(animDirectionIn + (off > 0 ? 0.0638889f : -0.0638889f));
    crossingX = SHOT_getGoalLineCrossingX(shooterPos.x, shooterPos.z, shotHeading);
  }
  UpdatePreparation();
}

// Clears the read flag along with the values, so the next Aim call loads the settings afresh.
void KICKSYS_resetAimSettings() { g_aim = AimSettings{}; }
