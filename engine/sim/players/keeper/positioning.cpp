// Where the keeper stands: the ball target, the ball prediction, the anchor
// line between the goal and the ball, the dead zone beside the posts, the
// decision to come off the line, the positioning mode; and the shot
// anticipation with its guessed side, save point and reach table.
#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/ssrand.h"

using namespace gkint;

namespace {

constexpr const char* kAnticipateTag = "?gtask_shouldAnticpateShot@@YA_NPAVPlayer@@AAH@Z";
constexpr const char* kShotSideTag =
    "?gtask_predictShotSide@@YA?AW4PREDICTED_SHOT_SIDE@@PAVPlayer@@PAUCOORD3@@AAW41@@Z";

// The keeper's side frame: his goal line at z = +L.
COORD3 ToLocal(const Player* keeper, const COORD3& p) {
  // The frame change is a half turn about the centre spot, so it is its own inverse: the same call
  // takes a frame point back to the pitch.
  return EndOf(keeper) == 1 ? p : COORD3{-p.x, p.y, -p.z};
}

// Keeps the start's height and moves along x and z alone. The distance is not limited to the gap,
// so a larger one goes past the target; callers that must stop short cap it first.
COORD3 MoveToward(const COORD3& from, const COORD3& to, float distance) {
  const float d = MATH_distanceXZ(from, to);
  if (d <= 0) return from;
  const float f = distance / d;
  return COORD3{from.x + (to.x - from.x) * f, from.y, from.z + (to.z - from.z) * f};
}

// Indexed by save zone minus one: four sideways columns for the low row, then the middle row, then
// the high row.
const std::int32_t kZoneTicks[12] = {8, 13, 18, 23, 9, 14, 19, 24, 11, 16, 21, 26};

}  // namespace

// Fills the target from the first case that applies: a held ball, a loose ball with a touch due
// before the goal, or any other loose ball. The player stays null and ticks stay 0 unless a case
// sets them, and the positioning code reads both as signals.
void gtask_getBallTarget(GKBALLTARGET* out, const Player* keeper) {
  const BALL_STATE_DEF& ball = BALL_state();
  *out = GKBALLTARGET{};
  const std::int32_t now = SIM_now();
  if (ball.possessor) {
    out->player = ball.possessor;
    out->point = ball.position;
    if (keeper && (keeper->taskArg == 5 || keeper->taskArg == 6)) {
      std::int32_t t = 0;
      // The point becomes the forecast ball 20 ticks after the strip event, so he aims at where
      // the ball will be rather than where it is.
      if (GOALIE_stripEvent(&t, nullptr, nullptr)) out->point = Ahead(t + 20);
    }
    return;
  }
  if (GOALIEDATA_HasNextTouchBeforeGoal()) {
    const Player* c = nullptr;
    std::int32_t tick = 0;
    COORD3 at{0, 0, 0};
    BALL_getNextTouch(&c, &tick, &at, false);
    out->ticks = tick - now;
    std::int32_t entry = 0;
    // The touch supplies player and point only if the penalty-area event is not forecast to come
    // first. Otherwise the point is the ball's present place and the player stays null, though
    // ticks still tells how far off the touch is.
    if (!ForecastEvent(FCTICK_PENALTY_AREA, nullptr, &entry) || entry >= out->ticks) {
      out->player = c;
      out->point = at;
    } else {
      out->point = ball.position;
    }
    return;
  }
  // A ball above 96 is judged by where it will land, since its present x and z say little about
  // where it can be played.
  out->point = ball.position.y > 96 ? ball.landingPoint : ball.position;
}

// Extends the target point along the ball's velocity by a percentage of the allowed time. The
// height is left as it was, and zero percent or no time left returns the point unchanged.
void gtask_predictBallPoint(COORD3* out, const GKBALLTARGET* target, const Player* keeper, std::int32_t percent) {
  *out = target->point;
  if (percent <= 0) return;
  const BALL_STATE_DEF& ball = BALL_state();
  float t = Settings::Instance().GetFloat("MAX_BALL_PREDICT_TIME");
  std::int32_t claim = 0;
  // The ball is not extrapolated beyond its next touch, because its velocity may change there.
  if (BALL_getNextTouch(nullptr, &claim, nullptr, false)) t = Min(t, float(claim - SIM_now()));
  const float R = float(SInt("BALL_PREDICT_RANGE")) * 16;
  const float d = MATH_distanceXZ(PosOf(keeper), ball.position);
  // The look-ahead shrinks in proportion as the ball nears the keeper: at a quarter of the range,
  // a limit of 40 ticks becomes 10.
  if (R > 0 && d < R) t = t * d / R;
  // The target point may already lie some ticks ahead, so that time is taken off to avoid counting
  // it twice.
  t -= float(target->ticks);
  if (t <= 0) return;
  const float vx = Min(ball.velocity.x, 8), vz = Min(ball.velocity.z, 8);
  out->x += t * vx * float(percent) / 100;
  out->z += t * vz * float(percent) / 100;
}

bool gtask_isInDeadZone(const COORD3& p) {
  const float L = HalfLength(), W = HalfWidth();
  if (SIM_abs(p.x) <= float(SInt("DEADZONE_X")) * 16 || p.z >= L) return false;
  return MATH_atan2Turns(SIM_abs(p.x), L - p.z) > 0.25f - MATH_atan2Turns(float(SInt("DEADZONE_Z")) * 16, W);
}

// Picks an anchor on the goal line from one ball prediction, then steps from it towards another,
// each with its own percentage. The result is a pitch point.
void gtask_anchorPosition(const GKBALLTARGET* target, const Player* keeper, float distance, COORD3* out) {
  const float L = HalfLength();
  COORD3 P;
  gtask_predictBallPoint(&P, target, keeper, SInt("TARGET_ANTICIPATION"));
  // A prediction beyond either goal line is dropped for the plain target point.
  if (SIM_abs(P.z) > L) P = target->point;
  P = ToLocal(keeper, P);
  COORD3 Q;
  gtask_predictBallPoint(&Q, target, keeper, SInt("ANCHOR_ANTICIPATION"));
  Q = ToLocal(keeper, Q);
  // Here 0 is a ball on the goal line and 0.25 one straight in front. Past the limit the anchor
  // slides from its full offset to the goal centre: with a limit of 45 degrees (0.125), an angle
  // of 0.1875 leaves half the offset.
  const float a = MATH_atan2Turns(L - Q.z, SIM_abs(Q.x));
  float h = float(SInt("ANCHOR_WIDTH")) * 16 / 2;
  const float u = Settings::Instance().GetFloat("ANCHOR_MAX_BALL_ANGLE") * 0.0027777778f;
  // At 90 degrees (u = 0.25) every angle keeps the full width; the scaling
  // below would divide by zero.
  if (a > u && u < 0.25f) h = (0.25f - a) * h / (0.25f - u);
  if (Q.x < 0) h = -h;
  const COORD3 A{h, 0, L};
  // Stops him at least 32 short of the ball point; if the ball is nearer than that to the anchor,
  // he stands on the anchor itself.
  distance = Min(distance, MATH_distanceXZ(A, P) - 32);
  *out = ToLocal(keeper, MoveToward(A, P, distance > 0 ? distance : 0));
}

// The goal is the one in the point's own half, not looked up from the keeper. A mate counts only
// in that half and closer to the goal line than the point.
bool gtask_isShotCoveredByMate(const Player* keeper, const COORD3& point) {
  if (!keeper || !keeper->team) return false;
  const float z = point.z >= 0 ? HalfLength() : -HalfLength();
  const COORD3 a{kPostX, 0, z}, b{-kPostX, 0, z};
  const float ha = HeadingXZ(point, a), hb = HeadingXZ(point, b);
  const float spread = MATH_absWrappedTurns(ha - hb);
  const TEAM_DEF_T* t = keeper->team;
  for (int i = 1; i < t->playerCount && i < 11; ++i) {
    const Player* m = t->players[i];
    if (!m || m == keeper) continue;
    const COORD3 M = PosOf(m);
    if ((M.z >= 0) != (point.z >= 0) || !(SIM_abs(point.z) < SIM_abs(M.z))) continue;
    const float hm = HeadingXZ(point, M);
    const float near = Min(MATH_absWrappedTurns(hm - ha), MATH_absWrappedTurns(hm - hb));
    // Between the posts, both angles are smaller than the spread; outside, the one to the farther
    // post exceeds it. With a spread of 0.1, a mate 0.04 from one post is 0.06 from the other and
    // covers, while one 0.02 outside is 0.12 from the far post and does not.
    if (near < spread && MATH_absWrappedTurns(hm - ha) < spread && MATH_absWrappedTurns(hm - hb) < spread) return true;
  }
  return false;
}

// The wait demanded before the next touch fades with settled time: skill 0.6 and 500 settled ticks
// give 0.5 * 20 = 10, so he charges if the touch is over 10 ticks away. Past 1000 he charges
// regardless.
bool gtask_shouldChargeNow(const Player* keeper, const GKBALLTARGET* target) {
  const float s = float(GOALIEDATA_GetSettledTicks(keeper));
  const float skill = Attr(keeper, 2);
  if (s > 1000) return true;
  std::int32_t claim = 0;
  if (BALL_getNextTouch(nullptr, &claim, nullptr, false) &&
      (1 - s / 1000) * ((1 - skill) * 50) < float(claim - SIM_now()))
    return true;
  if (target->player) return MATH_distanceXZ(PosOf(target->player), BALL_state().position) > 96;
  return target->ticks >= 1;
}

bool gtask_shouldComeOut(const Player* keeper, const GKBALLTARGET* target) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (target->player && SideOf(target->player) == SideOf(keeper)) return false;
  if (target->ticks != 0 && ball.lastPossessor == keeper) return false;
  if (!ball.possessor && ball.lastKicker == keeper) return false;
  if (GOALIEDATA_IsHandlingBarred(keeper) || ball.position.y > 64) return false;
  // Outside the charge task the settled ticks are reset here, before gtask_shouldChargeNow reads
  // them. The attacker count is refreshed next because the ranges below, and later
  // gtask_choosePosition, use it; the early returns above leave both untouched.
  if (keeper->task != PT_KEEPER_CHARGE) GOALIEDATA_ResetSettledTicks(keeper);
  GOALIEDATA_CountNearbyAttackers(keeper);
  if (keeper->task == PT_STRIP_TACKLE || keeper->task == 16 || SInt("GK_DISABLE_CHARGE") ||
      !GOALIEDATA_IsCooldownOver(keeper) || gtask_isShotCoveredByMate(keeper, ball.position))
    return false;
  const float skill = Attr(keeper, 2);
  const std::int32_t n = GOALIEDATA_GetNearbyAttackerCount(keeper);
  // More attackers nearby shorten the range. With none, a ball that has a touch pending gets the
  // same range as one attacker, any other ball a much shorter one.
  float base, factor;
  if (n <= 0) {
    base = target->ticks ? skill * 320 : skill * 80;
    factor = target->ticks ? 4.5f : 2;
  } else if (n == 1) {
    base = skill * 320, factor = 4.5f;
  } else if (n == 2) {
    base = skill * 240, factor = 3;
  } else {
    base = skill * 160, factor = 2;
  }
  // With skill 0.5, one attacker and a strip range setting of 2, K is 160 + 144 = 304. The box
  // then falls back to its minimum of 960 by 384.
  float K = base + float(SInt("CHARGE_STRIP_RANGE")) * 16 * factor;
  const float boxW = Max(K * 1.1f * 1.75f, 960), boxL = Max(K * 1.1f, 384);
  const COORD3 Kp = PosOf(keeper);
  const float d = MATH_distanceXZ(Kp, ball.position);
  const std::int32_t end = EndOf(keeper);
  if (target->ticks != 0) {
    const COORD3 goal{0, 0, GoalLineZ(keeper)};
    // The ball must be travelling within 60 degrees of the direction to his goal centre.
    if (!(MATH_absWrappedTurns(ball.travelHeading - HeadingXZ(ball.position, goal)) < 1.0f / 6)) return false;
    if (!(d < 1.5f * K)) return false;
    std::int32_t claim = 0;
    COORD3 at{0, 0, 0};
    const bool hasClaim = BALL_getNextTouch(nullptr, &claim, &at, false);
    COORD3 test = hasClaim ? at : ball.position;
    if (hasClaim && !GOALIE_inGoalBox(end, test, boxW, boxL)) test = ball.position;
    if (!GOALIE_inGoalBox(end, test, boxW, boxL) || !(ball.position.y < 160) || !hasClaim) return false;
    // Skill sets the spare time he wants over the next touch: 30 ticks at skill 0, none at 0.5,
    // and at 1 he goes even if almost 30 ticks late.
    return 30 - skill * 60 < float(claim - SIM_now()) - GGETSAVE_TimeToReach(keeper, ball.position, 6);
  }
  if (ball.kickVariant != 1 && GOALIE_inGoalBox(end, ball.position, boxW, boxL)) {
    if (keeper->controller) K *= 0.8f;
    return d < Max(144, K);
  }
  if (d >= 192) return false;
  return GOALIE_inGoalBox(end, ball.position, boxW * 1.35f, boxL * 1.35f);
}

// Writes the chosen pitch point and returns the mode. The work is done in the keeper's frame,
// where larger z is nearer his goal, and converted back at the end.
std::int32_t gtask_choosePosition(const GKBALLTARGET* target, Player* keeper, COORD3* out) {
  const float L = HalfLength();
  const float length = 2 * L;
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 Pw = PosOf(keeper);
  const COORD3 P = ToLocal(keeper, Pw);
  const COORD3 B = ToLocal(keeper, target->point);
  const bool ownHalf = P.z > 0;
  std::int32_t mode = 3;
  COORD3 t = B;
  if (GOALIEDATA_GetPendingCommand(keeper) && ownHalf && keeper->task != 15 && keeper->task != 17 && B.z > 0) {
    COORD3 p;
    gtask_predictBallPoint(&p, target, keeper, SInt("TARGET_ANTICIPATION"));
    PITCH_clampToPitch(&p);
    p.y = 0;
    *out = p;
    return 6;
  }
  const float b = Attr(keeper, 12) * ScaleOf(keeper);
  // Distance of the ball from his own goal line, so h runs from 0 there to 1 at the far line. A
  // ball on halfway with b at 0.5 puts him 0.5 * 576 = 288 from the anchor.
  const float e = B.z > 0 ? L - SIM_abs(B.z) : L + SIM_abs(B.z);
  float h = e / length;
  float m = b * 1152;
  bool local = true;
  if (target->player && Max(ball.position.y, ball.firstApexHeight) > 112) {
    mode = 3;
  } else if (gtask_shouldComeOut(keeper, target)) {
    COORD3 p;
    gtask_predictBallPoint(&p, target, keeper, SInt("TARGET_ANTICIPATION"));
    PITCH_clampToPitch(&p);
    p.y = 0;
    t = p;
    local = false;
    mode = gtask_shouldChargeNow(keeper, target) ? 6 : 5;
  } else {
    mode = 3;
    if (B.z > length / 6 && target->player) {
      if (ball.possessor && SideOf(ball.possessor) != SideOf(keeper))
        h *= 1 + 0.75f * float(GOALIEDATA_GetNearbyAttackerCount(keeper));
      const COORD3 pl = ToLocal(keeper, PosOf(target->player));
      const float C = SIM_abs(pl.z), D = 864, Hb = 1056;
      // A wedge widening from the goal centre, cut off 576 out: at 432 from the line the player
      // must be within 264 of the middle. Inside it h is inverted, so he steps out further as the
      // ball gets closer; elsewhere in this third a fixed distance applies.
      if ((1 - (C - L + D) / D) * (Hb / 2) > SIM_abs(pl.x) && C > L - 576) {
        h = 1 - h;
        m = b * D * 0.6f;
        if (FREEKICK_isCurrentKick() && ball.position.y > 128) m *= 0.6f;
      } else {
        h = 1;
        m = float(SInt("NEARTHIRD_LINEDISTANCE")) * 16;
      }
    }
  }
  if (local) {
    if (gtask_isInDeadZone(B)) {
      // The spot is 48 outside the near post and 48 in front of the line, in place of the anchor
      // line.
      t = COORD3{(kPostX + 48) * (B.x < 0 ? -1.0f : 1.0f), 0, L - 48};
    } else {
      COORD3 w;
      gtask_anchorPosition(target, keeper, h * m, &w);
      t = ToLocal(keeper, w);
    }
    if (t.z > L - 48) t.z = L - 48;
    t = ToLocal(keeper, t);
  }
  *out = t;
  if (mode == 5 || mode == 6) return mode;
  COORD3 tl = ToLocal(keeper, *out);
  const bool inThird = B.z > length / 6;
  // If he is over 5 degrees off the line from ball to target, moves the target halfway towards his
  // nearest point on that line, so he gets between ball and goal sooner. With that point at u =
  // 0.8, the new target is at 0.9. Returns false when nothing was moved.
  auto pullHalfway = [&]() {
    if (!inThird) return false;
    const float d1 = HeadingXZ(B, tl), d2 = HeadingXZ(B, P);
    if (!(MATH_absWrappedTurns(d1 - d2) > 0.01389f)) return false;
    float u = 0, dist = 0;
    AIMATH_projectDaZuri(&B, &tl, &P, &u, &dist);
    if (!(u > 0 && u < 1)) return false;
    const COORD3 c{B.x + (tl.x - B.x) * u, 0, B.z + (tl.z - B.z) * u};
    tl = COORD3{(tl.x + c.x) / 2, 0, (tl.z + c.z) / 2};
    return true;
  };
  // A target more than 480 behind him means recovering, unless he is in his area and the pulled-in
  // target lets him guard instead.
  if (tl.z - 480 > P.z) {
    mode = 4;
    if (inThird && PITCH_isInPenaltyAreaOfEnd(EndOf(keeper), &Pw, 0) && pullHalfway()) mode = 3;
  } else if ((ball.possessor && SideOf(ball.possessor) == SideOf(keeper)) || B.z < -length / 6) {
    mode = MATH_distanceXZ(P, tl) <= 48 ? 1 : 2;
  } else {
    pullHalfway();
    // His direction of travel is a pitch heading: the heading to the target
    // is taken on the pitch too. At the end whose frame is turned round, the
    // frame's heading is half a turn off his, and a keeper running straight
    // to his target was told to stop and turn.
    const float toTarget = HeadingXZ(Pw, ToLocal(keeper, tl));
    mode = (MATH_absWrappedTurns(toTarget - DirectionOf(keeper)) >= 0.375f && SpeedOf(keeper) > 0.75f) ? 1 : 3;
  }
  // When he is behind the goal line and wide of a post, the target is kept 32 outside that post so
  // that he goes round it rather than across the goal.
  if (P.z > L && tl.z <= L) {
    if (P.x > kPostX && tl.x < kPostX) tl.x = kPostX + 32;
    else if (P.x < -kPostX && tl.x > -kPostX) tl.x = -kPostX - 32;
  }
  *out = ToLocal(keeper, tl);
  return mode;
}

// Uses sideways and height differences only; depth is ignored. A point 100 aside at height 70 is
// column 2 plus 4, zone 6, which gtask_saveZoneTicks gives 14 ticks.
std::int32_t gtask_getSaveZone(const COORD3& keeper, const COORD3& point) {
  const float dx = SIM_abs(point.x - keeper.x);
  const std::int32_t col = dx < 56 ? 1 : (dx < 116 ? 2 : (dx < 175 ? 3 : 4));
  const std::int32_t row = point.y < 61 ? 0 : (point.y < 104 ? 4 : 8);
  return col + row;
}

std::int32_t gtask_saveZoneTicks(std::int32_t zone) { return zone >= 1 && zone <= 12 ? kZoneTicks[zone - 1] : 0; }

bool gtask_shouldAnticpateShot(const Player* keeper, std::int32_t& ticks) {
  const BALL_STATE_DEF& ball = BALL_state();
  const COORD3 Kp = PosOf(keeper);
  if (MATH_absWrappedTurns(HeadingXZ(Kp, ball.position) - FacingOf(keeper)) > 1.0f / 3) return false;
  const float A = Attr(keeper, 2), D = Attr(keeper, 12);
  // Attribute 2 widens the reach for a prepared kick; attribute 12 lengthens the lead but shortens
  // the distance for the early guess.
  const float lateral = A * 96, reach = A * 144 + 240, early = (1 - D) * 144 + 240, lead = D * 12;
  const Player* S = ball.lastPossessor;
  std::int32_t kickTick = 0, kickClass = 0;
  float aim = 0;
  const bool pending = S && GOALIE_pendingKick(S, &kickTick, &aim, &kickClass);
  if (S && S != keeper && !pending && GOALIE_isShootingAnimationStart(S)) {
    const COORD3 goal{0, 0, Kp.z >= 0 ? HalfLength() : -HalfLength()};
    const float d = MATH_distanceXZ(Kp, ball.position);
    if (MATH_absWrappedTurns(FacingOf(S) - HeadingXZ(PosOf(S), goal)) < 0.125f && ball.position.y < 96 && d < early &&
        SIM_abs(ball.position.z) < SIM_abs(Kp.z)) {
      const float r = SSRand::NextUnit(kAnticipateTag, 0);
      // The closer the ball, the higher the threshold: 0.6 at half the early distance, falling
      // towards 0.2 at its edge.
      if (r < 1 - d / (early * 1.25f)) {
        ticks = 0;
        return true;
      }
    }
  }
  if (SInt("GK_DISABLE_ANTICIPATE") || !pending || kickClass != 4) return false;
  const std::int32_t n = kickTick - SIM_now();
  const COORD3 F = Ahead(n);
  if (F.y < 96 && float(n) < lead && MATH_distanceXZ(Kp, F) < reach &&
      SIM_abs(ball.position.z) < SIM_abs(Kp.z) + lateral) {
    ticks = n;
    return true;
  }
  return false;
}

// Gives two answers: the return value is the side the shooter really aims at, or none if unknown,
// and the reference receives the keeper's guess.
PREDICTED_SHOT_SIDE gtask_predictShotSide(const Player* keeper, const COORD3& P, PREDICTED_SHOT_SIDE& side) {
  const float z = P.z >= 0 ? HalfLength() : -HalfLength();
  const COORD3 A{kPostX, 0, z}, B{-kPostX, 0, z};
  const COORD3 Kp = PosOf(keeper);
  const float hA = HeadingXZ(P, A), hB = HeadingXZ(P, B), hK = HeadingXZ(P, Kp);
  SSRand::Next(kShotSideTag, 0);
  PREDICTED_SHOT_SIDE result = SHOTSIDE_NONE;
  const Player* shooter = BALL_state().lastPossessor;
  float g = 0;
  if (shooter && GOALIE_aimHeading(shooter, &g))
    result = SIM_abs(g - hB) < SIM_abs(g - hA) ? SHOTSIDE_NEGATIVE : SHOTSIDE_POSITIVE;
  const float w = SIM_abs(hB - hA);
  float chance = 0.5f;
  if (w != 0) {
    const float a = SIM_abs(hK - hA), b = SIM_abs(hK - hB);
    // The chance is for the negative post. A keeper standing nearer the line to one post makes the
    // other likelier: with a = 0.25w and b = 0.75w it is 0.875, the other way round about 0.29.
    chance = a < b ? 0.5f + 0.5f * b / w : 0.5f / (a / w + 1);
  }
  const float f = shooter ? FacingOf(shooter) : 0.0f;
  chance *= SIM_abs(hA - f) > SIM_abs(hB - f) ? 1.25f : 0.8f;
  // His own run biases the guess towards the post he is already moving to, and above 4.5 it
  // replaces the estimate altogether.
  const float u = DirectionOf(keeper), v = SpeedOf(keeper);
  if (MATH_absWrappedTurns(u - HeadingXZ(Kp, B)) <= 1.0f / 6) {
    if (v > 4.5f) chance = 1;
    else if (v > 3) chance *= 2;
  } else if (MATH_absWrappedTurns(u - HeadingXZ(Kp, A)) <= 1.0f / 6) {
    if (v > 4.5f) chance = 0;
    else if (v > 3) chance *= 0.5f;
  }
  const float r = float(SSRand::Next(kShotSideTag, 0)) / 65535;
  side = chance > r ? SHOTSIDE_NEGATIVE : SHOTSIDE_POSITIVE;
  return result;
}

bool gtask_predictSavePoint(const Player* keeper, GKANTICIPATION* r, COORD3* out) {
  const COORD3 K = PosOf(keeper);
  const COORD3 F = Ahead(r->ticks);
  const float d = MATH_distanceXZ(K, F);
  PREDICTED_SHOT_SIDE side = SHOTSIDE_NONE;
  const PREDICTED_SHOT_SIDE c = gtask_predictShotSide(keeper, F, side);
  COORD3 T{kPostX, 68.48f, F.z >= 0 ? HalfLength() : -HalfLength()};
  if (side == SHOTSIDE_NEGATIVE) T.x = -T.x;
  float u = 0, dist = 0;
  // The save point is where the line from the ball to the guessed post passes closest to him, held
  // between the two ends.
  AIMATH_projectDaZuri(&F, &T, &K, &u, &dist);
  u = Clamp(u, 0, 1);
  COORD3 S{F.x + (T.x - F.x) * u, 0, F.z + (T.z - F.z) * u};
  const bool lofted = GOALIE_isShotLofted(keeper);
  S.y = lofted ? 136.96f : 34.24f;
  const float t = lofted ? 10.0f : GOALIEDATA_GetAverageShotSpeed(keeper);
  const std::int32_t ut = SIM_floatToInt(d / (t > 0 ? t : 25));
  r->ticks += ut;
  // Only a save that takes at least as long as the flight is anticipated. At distance 300 and
  // speed 25 the flight is 12 ticks: zone 1 needs 8 and is refused, zone 2 needs 13 and goes on.
  if (gtask_saveZoneTicks(gtask_getSaveZone(K, S)) < ut) return false;
  const float wx = S.x - K.x, wz = S.z - K.z;
  const float wl = MATH_sqrt(wx * wx + wz * wz);
  auto along = [&](float by) {
    if (wl > 0) S.x += wx / wl * by, S.z += wz / wl * by;
  };
  // When the shooter's known aim differs from the guess, the point is drawn halfway back to the
  // keeper; the other cases push it further out from him.
  if ((side == SHOTSIDE_NEGATIVE && K.x < S.x) || (side == SHOTSIDE_POSITIVE && K.x > S.x)) along(48);
  else if (c != SHOTSIDE_NONE && c != side) S.x = (S.x + K.x) / 2, S.z = (S.z + K.z) / 2;
  else along(16);
  // Keeps the point at least 32 from the ball's place at the kick, along the same direction.
  const float fd = MATH_distanceXZ(S, F);
  if (fd < 32 && fd > 0) {
    S.x = F.x + (S.x - F.x) * 32 / fd;
    S.z = F.z + (S.z - F.z) * 32 / fd;
  }
  if (SIM_abs(F.z) > SIM_abs(S.z)) S.z = F.z > 0 ? F.z + 32 : (F.z < 0 ? F.z - 32 : F.z);
  *out = S;
  return true;
}

bool gtask_tryAnticipation(Player* keeper) {
  std::int32_t ticks = 0;
  if (!gtask_shouldAnticpateShot(keeper, ticks)) return false;
  GKANTICIPATION r{ticks, COORD3{0, 0, 0}};
  COORD3 point;
  if (!gtask_predictSavePoint(keeper, &r, &point)) return false;
  // By now r.ticks covers the wait for the kick plus the flight. The decision is recorded and task
  // 14 started only once a save has been accepted, so a refusal leaves his current task running.
  if (!GGETSAVE_AnticipationSave(keeper, point, r.ticks)) return false;
  GOALIEDATA_SetDecisionKick(keeper, KickCounter());
  PLAYER_setTask(keeper, 14, false, 0, 0, nullptr);
  return true;
}
