// The defensive line positioner: the back line set from the ball and the
// opponents, zonal slots pulled toward the ball, the kick-off arrangement,
// the clamp to the ball and the last-defender rule, and the line changes
// when the opponents win the ball.
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/curves.h"

namespace {

constexpr const char* kDefenseKickOffTag =
    "?CalcPlayerArrangedPosInKickOff@AiDefense@@AAEXPAULinePositioning@@PAULinePositioningData@@H@Z";

// Back-line gaps by mentality: near and far.
constexpr float kDefBackGap[3][2] = {{224, 896}, {0, 352}, {288, 864}};
// At a goal kick the back line is set this far on the own-goal side of the opponents' front
// player, in place of the mentality gaps.
constexpr float kDefGoalKickGap = 96;
// Kick-off depth step by kind and |role - 3|; lateral base by kind mod 3.
constexpr float kDefKickOffStep[kLineKinds][4] = {{0, 0, 160, 240},  {0, 0, 160, 240},  {0, 80, 160, 240},
                                                  {0, 80, 240, 320}, {0, 80, 240, 320}, {0, 80, 240, 320}};
// Kinds 0 and 3 get no sideways shift, kinds 1 and 4 go to positive x and kinds 2 and 5 to
// negative x.
constexpr float kDefKickOffBase[3] = {0, 160, -160};
// Rows are keyed by the depth distance between slot and ball, columns by line kind. The value is
// the share of the sideways distance to the ball that a slot gives up.
constexpr LineCurveRow kDefFollowCurve[3] = {{0, {0.35f, 0.35f, 0.4f, 0.4f, 0.4f, 0.4f}},
                                             {432, {0.35f, 0.3f, 0.4f, 0.35f, 0.35f, 0.35f}},
                                             {864, {0.25f, 0.2f, 0.2f, 0.15f, 0.15f, 0.15f}}};
// Multiplies the follow share of a line with a single target member, by kind. ZonalPoint caps the
// product at 1, so large entries such as 4 mean following the ball's x fully.
constexpr float kDefOneMemberFollow[kLineKinds] = {1, 1, 1.5f, 2, 4, 1.5f};
// Width factors by target-list count 0..5: ball outside, inside the box width.
constexpr float kDefWidthFactor[6][2] = {{0, 1}, {0, 2}, {0.2f, 1.5f}, {0.3f, 1.1f}, {0.4f, 1}, {0.5f, 1}};
// Rows are keyed by the sideways distance to the ball, columns by line kind. The value is a share
// of the line's gapToNext, not of the distance to the ball.
constexpr LineCurveRow kDefPullA[4] = {{0, {0.8f, 0.6f, 0.6f, 0.3f, 0.3f, 0.2f}},
                                       {208, {0.6f, 0.4f, 0.4f, 0.3f, 0.3f, 0.3f}},
                                       {432, {0.25f, 0.2f, 0.2f, 0.25f, 0.25f, 0.25f}},
                                       {1712, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}}};
// Just the kind 5 column is filled: on lines of other kinds this table gives no depth pull at all.
// The negative sign is a switch as well as a size, see the use of g in ZonalPoint.
constexpr LineCurveRow kDefPullB[5] = {{0, {0, 0, 0, 0, 0, -1.7f}},
                                       {960, {0, 0, 0, 0, 0, -1.7f}},
                                       {1920, {0, 0, 0, 0, 0, -1.5f}},
                                       {2880, {0, 0, 0, 0, 0, -1.5f}},
                                       {3840, {0, 0, 0, 0, 0, -1.5f}}};
constexpr float kBoxHalfWidth = 1056;
// A ball player in control of a ball he does not possess is marked
// goal-side while the first defender covers at most this much from at
// least this far.
constexpr float kDefLooseCover = 0.3f, kDefLooseCoverDistance = 240;
// Within this of the own goal line a man is marked from the ball's side.
constexpr float kDefGoalSideNearLine = 720;
// The pressing players: this far from the ball, fanned out by this turn
// from the first defender, in the first ticks of the possession.
constexpr float kDefPressDistance = 240, kDefPressFan = 0.125f;
constexpr std::int32_t kDefPressTicks = 150;

float DefClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
// Zero counts as positive, so a point exactly on the halfway line belongs to the half with
// positive z in the same-half tests below.
float DefSign(float x) { return x < 0 ? -1.0f : 1.0f; }

}  // namespace

// Works in stages: a base z from the restart, the keeper or the ball, then a replacement measured
// from the opponents' front player, then limits on depth. Adding sign times a length moves a z
// toward the own goal, whichever end that is.
float AiDefense::ComputeBackLineTarget() {
  const float hl = PITCH_constants().halfLength;
  const float f = hl - 336;
  const COORD3& ball = BALL_state().position;
  const std::int32_t state = MATCH_playState();
  const float sign = OwnGoalSign();

  // The restart depth: the opponents' arranged offence nearest our goal,
  // moved back toward it.
  auto restartDepth = [&]() {
    // Without an arranged opponent the ball's z stands in, so the restart depth is defined even
    // when the other side has no line positioner. The found flag lets the first opponent in
    // whatever his depth, as bestDepth starts at 0.
    float best = ball.z;
    bool found = false;
    if (AiLinePositioning* off = AIPOS_linePositioner(side ^ 1, true)) {
      float bestDepth = 0;
      for (int i = 1; i < 11; ++i) {
        const Player* q = TEAM_listPlayer(side ^ 1, i);
        const COORD3* a = off->GetTargetArranged(q);
        if (!a) continue;
        const float d = DepthOf(a->z);
        if (!found || d < bestDepth) {
          found = true;
          bestDepth = d;
          best = a->z;
        }
      }
    }
    return best + sign * (mode == LINEMODE_FREEKICK ? 144.0f : 480.0f);
  };

  float c;
  if (rearranging || state == GS_THROWIN || state == GS_GOALKICK || state == GS_FREEKICK) {
    c = restartDepth();
  } else if (keeperHolds) {
    c = sign * 0.3f * hl;
  } else {
    const float oppGoal = TEAM_attackedGoalLineZ(side);
    // The share reaches 1 when the ball is half a pitch from the attacked goal and stays there, so
    // the curve varies just while the ball is in the opponents' half.
    const float u = hl > 0 ? DefClamp(SIM_abs(ball.z - oppGoal) / hl, 0, 1) : 0;
    c = ball.z + sign * CURVE_eval(285, u);
  }
  float d = c;
  const Player* front = TEAM_getRecord(side ^ 1).frontLinePlayer;
  // The front player replaces the base depth solely while that base is at least 864 from both goal
  // lines and no rearranging is going on. In modes and states other than the two below, d stays at
  // c.
  if (!rearranging && SIM_abs(c) <= hl - 864 && front) {
    const float fz = AI_players()->Position(front).z;
    if (state == GS_GOALKICK) {
      d = fz + sign * kDefGoalKickGap;
    } else if (mode == LINEMODE_THROWIN) {
      const int m = mentality >= 0 && mentality < 3 ? mentality : 0;
      // The gap grows with the base's distance from the own goal line. Mentality 0 with the base a
      // quarter of the pitch out gives t = 0.5 and a gap of 224 + 672 * 0.5 = 560. A mentality
      // outside 0 to 2 uses row 0.
      const float t = hl > 0 ? DefClamp(DepthOf(c) / hl, 0, 1) : 0;
      d = fz + sign * (kDefBackGap[m][0] + (kDefBackGap[m][1] - kDefBackGap[m][0]) * t);
    }
  }
  float g = DefClamp(d, -f, f);
  if (mode != LINEMODE_THROWIN) {
    const float o = DepthOf(g);
    const float bd = DepthOf(ball.z);
    if (bd > o && o <= 768) {
      // A line within 768 of its goal line, with the ball farther out, is moved up to a minimum
      // depth. With the ball 1392 out that minimum is 792, so a line at 700 steps up to 792.
      const float r = AIMATH_mapRangeClamped(bd, 1104, 1680, 816, 768);
      if (o < r) g = ZAtDepth(r);
      if (SIM_abs(ball.z) > SIM_abs(g)) g = ball.z;
    } else if (o > hl) {
      // A line that would stand beyond the halfway line is held on it. Throw-ins skip this limit.
      g = 0;
    }
  }
  // This limit is tighter than the first clamp (576 against 336) and must stay last, since the
  // steps between can set g from the ball. It also bounds the throw-in case.
  return DefClamp(g, -(hl - 576), hl - 576);
}

// Zero for everyone but the target forward. The result is a distance upfield, which MemberPosition
// turns into a z by subtracting it along the own-goal sign.
float AiDefense::GetForwardDepthOffset(float ownGoalZ, const COORD3* predictedBall, const Player* p) {
  if (!p || p != targetForward || !predictedBall) return 0;
  const float length = PITCH_constants().length;
  const float c = length > 0 ? DefClamp(SIM_abs(predictedBall->z - ownGoalZ) / length, 0, 1) : 0;
  float v = CURVE_eval(286, c);
  // The extra 336 applies while the predicted ball is in the own half of the pitch, and is dropped
  // as soon as it passes the middle.
  if (c <= 0.5f && (tacticSlot0 || mentality == 1)) v += 336;
  return v;
}

// Moves the member's slot toward the predicted ball p, separately in depth and sideways: the depth
// pull is chosen by the sideways distance and the sideways follow by the depth distance. A
// pressing player's result replaces both at the end.
COORD3 AiDefense::ZonalPoint(const LinePositioning& line, const LinePositioningMember& m, const COORD3& p) {
  const PitchConstants& pc = PITCH_constants();
  const COORD3& s = m.slot;
  const float dx = p.x - s.x, dz = p.z - s.z;
  const std::int32_t kind = line.kind;
  const std::int32_t targetKind = GetTargetLineKind(m.player);
  const std::int32_t targetRole = GetTargetRole(m.player);
  const COORD3 at = AI_players()->Position(m.player);
  const bool ownHalf = DefSign(at.z) == OwnGoalSign();
  // The member's target line decides whether the second table is used, but the column comes from
  // the line being evaluated. The two can differ while he is changing lines.
  const bool useB = ownHalf && line.target.count >= 3 && targetKind == 5 && targetRole != 3;
  float g = EvaluateCurve(SIM_abs(dx), useB ? kDefPullB : kDefPullA, kind, useB ? 5 : 4, 1);
  if (line.lineIndex != ballLineIndex && g >= 0) {
    const int between = line.lineIndex > ballLineIndex ? line.lineIndex - ballLineIndex : ballLineIndex - line.lineIndex;
    // Each line between this one and the ball's line costs a quarter of the pull, so a line two
    // away keeps half. Negative pulls are left whole.
    g *= 1 - 0.25f * float(between);
  }
  if (targetKind == 0 && (targetRole == 2 || targetRole == 3 || targetRole == 4)) g *= 0.25f;
  float k = line.gapToNext * g;
  // The cap stops a positive pull at the ball's depth. A negative k passes uncapped.
  if (k >= 0 && k > SIM_abs(dz)) k = SIM_abs(dz);
  if (kind == 0 && tacticSlot6) k *= 0.3f;
  if (mode == LINEMODE_FREEKICK) k = 0;
  COORD3 z = s;
  // A positive pull moves a slot toward a ball farther upfield, never back for one behind it. With
  // a negative g, DefSign(g) and the negative k cancel, so the slot still moves toward the ball's
  // depth, whichever side it lies on: a gap of 200 at -1.7 moves it 340.
  if (DepthOf(p.z) > DepthOf(s.z) || g < 0) z.z = s.z + DefSign(g) * DefSign(dz) * k;

  float f = EvaluateCurve(SIM_abs(dz), kDefFollowCurve, kind, 3, 1);
  if (line.target.count == 1) f *= kDefOneMemberFollow[kind];
  if (DepthOf(p.z) < 0.6f * pc.halfLength) {
    const int row = line.target.count > 5 ? 5 : line.target.count;
    const float ax = SIM_abs(p.x);
    if (ax < kBoxHalfWidth) {
      // The factor starts at 1 on the edge of the box width and reaches the table value in the
      // middle. With two target members a ball at x = 0 gives 1.5 and one at x = 528 gives 1.25.
      f *= 1 + (kDefWidthFactor[row][1] - 1) * (kBoxHalfWidth - ax) / kBoxHalfWidth;
    } else if (pc.halfWidth > kBoxHalfWidth) {
      // From the box edge to the touchline the factor falls from 1 to the table value. A line of
      // one member reaches 0 there and no longer shifts sideways.
      f *= 1 - (1 - kDefWidthFactor[row][0]) * (ax - kBoxHalfWidth) / (pc.halfWidth - kBoxHalfWidth);
    }
  }
  // Above 1 the slot would overshoot the ball's x, which the one-member and width factors could
  // otherwise cause.
  if (f > 1) f = 1;
  z.x = s.x + f * dx;
  z.y = 0;
  // A pressing player near the carrier with no man of his own closes the
  // ball down goal-side, fanned out from the first defender.
  AiPosition* pos = AiPosition::Get();
  const AiPlayerBlock* b = pos ? pos->Block(m.player) : nullptr;
  const Player* ctl = BALL_state().controller;
  // A controller in formation slot 0 is not closed down this way. The early-possession alternative
  // also needs the member to stand outside his own half.
  if (b && b->nearBallCarrier && !b->markTarget && !b->pressTarget && ctl && AI_players()->FormationSlot(ctl) != 0 &&
      (tacticSlot4 == 2 || (TEAM_getAttackingTicks() <= kDefPressTicks && DefSign(at.z) != OwnGoalSign()))) {
    const float H = pos->goalHeading;
    float K = H;
    if (const Player* r = pos->presser) {
      const COORD3 rp = AI_players()->Position(r);
      const float mh = AIMATH_headingBetween(&p, &at), rh = AIMATH_headingBetween(&p, &rp);
      // A member turned farther off the goal heading than the first defender keeps his own side of
      // the ball and goes an eighth of a turn farther from him. With the goal heading 0, the
      // defender at 0.05 and the member at 0.2, K is 0.325. Otherwise, and for the first defender
      // himself, K stays the goal heading.
      if (MATH_absWrappedTurns(mh - H) > MATH_absWrappedTurns(rh - H))
        K = MATH_wrapTurns(mh + (MATH_wrapTurns(mh - rh) > 0 ? kDefPressFan : -kDefPressFan));
    }
    AIMATH_offsetByHeading(&p, kDefPressDistance, K, &z);
    z.y = 0;
  }
  return z;
}

// Blends the zonal point with a marking point. Without a man to mark or contain the zonal point is
// returned as it is, including the forward's offset, so the offset also counts in a partial blend.
COORD3 AiDefense::MemberPosition(const LinePositioning& line, const LinePositioningMember& m, const COORD3& p) {
  AiPosition* pos = AiPosition::Get();
  const AiPlayerBlock* b = pos ? pos->Block(m.player) : nullptr;
  const bool marking = b && (b->defensiveJob == 3 || b->defensiveJob == 5 || b->defensiveJob == 8);
  // A man to mark takes precedence over a man to contain. A target implies that both b and pos
  // exist, which the code below relies on.
  const Player* target = marking ? (b->markTarget ? b->markTarget : b->pressTarget) : nullptr;
  COORD3 z = ZonalPoint(line, m, p);
  if (line.kind == 5) z.z -= OwnGoalSign() * GetForwardDepthOffset(OwnGoalZ(), &p, m.player);
  if (!target) return z;
  AiPlayers& players = *AI_players();
  const AiPlayerBlock* tb = pos->Block(target);
  const float threat = tb ? tb->threat : 0;
  // The marking point: goal-side of his man; a contained ball player
  // zonally, unless he controls a ball he does not possess while the first
  // defender covers little from afar.
  COORD3 mark;
  if (b->markTarget) {
    mark = MarkGoalSide(m.player, b->markTarget, threat);
  } else {
    const AiPlayerBlock* rb = pos->presser ? pos->Block(pos->presser) : nullptr;
    const float rc = rb ? rb->coverWeight : 0, rd = rb ? rb->coverDistance : 0;
    const BALL_STATE_DEF& ball = BALL_state();
    if (target == ball.controller && target != ball.possessor && rc <= kDefLooseCover && rd >= kDefLooseCoverDistance)
      mark = MarkGoalSide(m.player, target, threat);
    else
      mark = MarkZonal(m.player, target, b->coverWeight, b->coverDistance, threat, pos->presser, rc);
  }
  // The marking weight: full on his designated opponent, else by the
  // man's threat and the ball's distance.
  float w = 1;
  if (target != b->designatedOpponent) {
    const float d = MATH_distanceXZ(players.Position(m.player), BALL_state().position);
    // The threat needed for full marking falls with the marker's distance from the ball: 0.8 up to
    // 1200 away, 0.3 from 1920. A threat of 0.24 gives a weight of 0.3 near, 0.8 far, and 0.55
    // halfway between at 1560.
    w = AIMATH_mapRangeClamped(d, 1200, 1920, AIMATH_mapRangeClamped(threat, 0, 0.8f, 0, 1),
                               AIMATH_mapRangeClamped(threat, 0, 0.3f, 0, 1));
  }
  COORD3 out{w * mark.x + (1 - w) * z.x, 0, w * mark.z + (1 - w) * z.z};
  return out;
}

// Takes a point a short way from the opponent's position, led by his run if he faces the goal,
// toward the goal or, close to the goal line, toward the ball.
COORD3 AiDefense::MarkGoalSide(const Player* p, const Player* o, float threat) const {
  AiPlayers& players = *AI_players();
  const COORD3 goal{0, 0, OwnGoalZ()};
  const COORD3 op = players.Position(o);
  const float oToGoal = AIMATH_headingBetween(&op, &goal);
  const float f = MATH_absWrappedTurns(players.Facing(o) - oToGoal);
  // Facing the goal he is taken where he will be in 25 ticks.
  COORD3 q = op;
  if (f < 0.25f) AIMATH_offsetByHeading(&op, 25 * players.Speed(o), players.MoveDirection(o), &q);
  q.y = 0;
  COORD3 out;
  if (DepthOf(q.z) < kDefGoalSideNearLine) {
    const COORD3 ball = BALL_state().position;
    AIMATH_offsetByHeading(&q, 120, AIMATH_headingBetween(&q, &ball), &out);
  } else {
    const COORD3 mp = players.Position(p);
    // Near 0 the marker is chasing from behind, with opponent and goal in one line ahead of him;
    // near 0.5 he already stands between them. Chasing, he aims farther ahead of the man as the
    // threat rises; goal-side, he closes in instead. A threat of 0.475 from a man facing the goal
    // gives 252.
    const float a = MATH_absWrappedTurns(AIMATH_headingBetween(&mp, &op) - oToGoal);
    // An attacker facing the goal is given more room than one facing away.
    const float L = a < 0.375f ? AIMATH_mapRangeClamped(threat, 0.2f, 0.7f, 0, 336)
                               : AIMATH_mapRangeClamped(f, 0, 0.5f, AIMATH_mapRangeClamped(threat, 0.2f, 0.75f, 384, 120),
                                                        AIMATH_mapRangeClamped(threat, 0.4f, 0.9f, 192, 48));
    AIMATH_offsetByHeading(&q, L, AIMATH_headingBetween(&q, &goal), &out);
  }
  out.y = 0;
  return out;
}

void AiDefense::ArrangeKickOff(const LinePositioning& line, LinePositioningMember& m) {
  const PitchConstants& pc = PITCH_constants();
  const float sign = OwnGoalSign();
  // Distance from the central role 3. It is capped at 3 when indexing the step table, which has
  // four columns.
  const std::int32_t away = m.role > 3 ? m.role - 3 : 3 - m.role;
  m.arranged = m.slot;
  const float u1 = float(SSRand::Next(kDefenseKickOffTag, 1360)) / 65535.0f;
  m.arranged.z += 240 * u1 - sign * kDefKickOffStep[line.kind][away > 3 ? 3 : away];
  const float u2 = float(SSRand::Next(kDefenseKickOffTag, 1361)) / 65535.0f;
  m.arranged.x += kDefKickOffBase[line.kind % 3] * (1 + u2);
  // Anyone pushed over or right up to the halfway line is put 48 inside his own half, as a
  // kick-off demands.
  if (DepthOf(m.arranged.z) > pc.halfLength - 48) m.arranged.z = 48 * sign;
  m.arranged.x = DefClamp(m.arranged.x, -pc.halfWidth, pc.halfWidth);
}

// Keeps a member from dropping behind the back line, or behind the ball when that is nearer the
// goal line. The tests compare absolute z and therefore first require the same half.
void AiDefense::ClampToBall(COORD3* out) const {
  const COORD3& ball = BALL_state().position;
  const float sign = OwnGoalSign();
  const float bd = DefClamp(DepthOf(ball.z), 480, 1440);
  // The slack behind the line grows with the ball's distance from goal: none at 480 or less, 48 at
  // 960, and 96 from 1440 on.
  const float d = AIMATH_mapRangeClamped(bd, 480, 1440, 0, 96);
  float e = backLineZ;
  if (DefSign(ball.z) == DefSign(backLineZ) && SIM_abs(ball.z) > SIM_abs(backLineZ)) e = ball.z;
  const float l = e + sign * d;
  if (DefSign(out->z) == DefSign(l) && SIM_abs(out->z) > SIM_abs(l)) {
    out->z = l;
    const float off = TEAM_getRecord(side).offsideLine;
    const float u = off - 192 * DefSign(off);
    if (DefSign(u) == DefSign(l) && SIM_abs(u) > SIM_abs(l)) out->z = u;
  }
}

// Brings the rearmost defender up level with the second one, or just far enough to leave the
// opponents' front player behind him, so that he does not keep that player onside.
void AiDefense::ApplyLastDefenderRule(const Player* d, COORD3* out) const {
  AiPlayers& players = *AI_players();
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  const COORD3& ball = BALL_state().position;
  // byDepth must list the defenders from the own goal outward: entry 0 is the caller's man and
  // entry 1 the next. With the ball within 144 of the offside line nothing is changed.
  if (SIM_abs(ball.z - team.offsideLine) < 144 || byDepthCount < 2 || !byDepth[1]) return;
  const float back = DepthOf(backLineZ);
  const float dd = DepthOf(players.Position(d).z);
  if (!(back > DepthOf(out->z) || back > dd)) return;
  const float a = DepthOf(team.offsideLine);
  const Player* front = TEAM_getRecord(side ^ 1).frontLinePlayer;
  // The 16 puts the defender just upfield of the front player. Without one the huge value leaves
  // the choice to the second defender's depth.
  const float e = front ? DepthOf(players.Position(front).z) + 16 : 1e30f;
  const float s = DepthOf(players.Position(byDepth[1]).z);
  if (s > dd + 24 && dd <= a) {
    const float m = e < s ? e : s;
    // He never goes deeper than the offside line. With it at 900, the front player at 1000 and the
    // second defender at 1100, he is placed at 1016; with the front player at 700 he stays at 900.
    out->z = ZAtDepth(a > m ? a : m);
  }
}

void AiDefense::ComputeArrangedPositions() {
  COORD3 p;
  PredictBallPosition(&p, 25);
  SetNearestIndices(p, -1);
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  const float sign = OwnGoalSign();
  for (int i = 0; i < lineCount; ++i) {
    LinePositioning& l = *lines[i];
    // Both lists are filled, so a member changing lines has an arranged position in the old line
    // and in the new one.
    for (LinePositioningData* list : {&l.current, &l.target}) {
      for (int j = 0; j < list->count && j < kLineMembers; ++j) {
        LinePositioningMember& m = list->members[j];
        if (!m.player) continue;
        if (mode == LINEMODE_KICKOFF) {
          // Once rearranging ends the kick-off positions are left alone; computing them again
          // would draw new random offsets and make the players shift.
          if (rearranging) ArrangeKickOff(l, m);
          continue;
        }
        COORD3 out = MemberPosition(l, m, p);
        // The man he marks or contains on the ball keeps him off the ball
        // clamp and the last-defender rule.
        const AiPlayerBlock* b = AiPosition::Get() ? AiPosition::Get()->Block(m.player) : nullptr;
        const BALL_STATE_DEF& ball = BALL_state();
        const Player* ctl = ball.controller;
        const bool onHisMan = b && ctl && (ctl == b->markTarget || ctl == b->pressTarget);
        if (!onHisMan) ClampToBall(&out);
        // With nobody in control the possessor counts here, though not for the ball clamp above. A
        // man marking such a possessor is clamped to the ball yet exempt from the last-defender
        // rule.
        const Player* c = ctl ? ctl : ball.possessor;
        const bool onHisManOrCarrier = b && c && (c == b->markTarget || c == b->pressTarget);
        if (DepthOf(backLineZ) <= DepthOf(team.offsideLine) && team.playerCount > 2 && byDepthCount > 0 &&
            m.player == byDepth[0] && !onHisManOrCarrier)
          ApplyLastDefenderRule(m.player, &out);
        m.arranged = out;
      }
    }
  }
}

void AiDefense::UpdateLineChanges() {
  const std::int32_t t = TEAM_getAttackingTicks();
  // Line changes last for one spell of defending: with no attacking ticks, or the ball in the
  // keeper's hands, the assignments are reset.
  if (keeperHolds || t == 0) {
    ResetLineAssignments();
    return;
  }
  AiPlayers& players = *AI_players();
  if (t == 1) {
    // Rebalance: back-line players standing in another line's band swap
    // slots with a nearer midfielder.
    Player* pool[11];
    int poolCount = 0;
    for (int i = 1; i < 11; ++i) {
      Player* q = TEAM_listPlayer(side, i);
      const LinePlayerRecord* r = Record(q);
      const LinePositioning* l = r ? LineAt(r->targetLine) : nullptr;
      // Lines of kind 1 or 2 with a single target member contribute nobody.
      if (l && (l->kind == 1 || l->kind == 2) && l->target.count >= 2) pool[poolCount++] = q;
    }
    if (poolCount < 2) return;
    for (int i = 1; i < 11; ++i) {
      Player* c = TEAM_listPlayer(side, i);
      if (GetTargetLineKind(c) != 0 || IsPlayerInPendingMove(c)) continue;
      const COORD3 at = players.Position(c);
      const LinePlayerRecord* rc = Record(c);
      if (FindLineForDepth(&at) == rc->targetLine) continue;
      const COORD3* a = GetTargetArranged(c);
      if (!a) continue;
      int best = -1;
      float bestD = 0;
      for (int k = 0; k < poolCount; ++k) {
        if (!pool[k] || IsPlayerInPendingMove(pool[k])) continue;
        const COORD3 pq = players.Position(pool[k]);
        const float d = COORD3_distanceSqXZ(&pq, a);
        if (best < 0 || d < bestD) {
          best = k;
          bestD = d;
        }
      }
      // The swap needs the midfielder to be strictly nearer the defender's arranged position than
      // the defender is himself. Both distances are squared, so they compare directly.
      if (best < 0 || !(bestD < COORD3_distanceSqXZ(&at, a))) continue;
      LinePositioning* from = LineAt(rc->targetLine);
      LinePositioning* to = LineAt(Record(pool[best])->targetLine);
      QueueLineMove(from, to, c, pool[best], 2, 1);
      // Clearing the entry keeps one midfielder from being swapped with two defenders.
      pool[best] = nullptr;
    }
    return;
  }
  // Between the swap on tick 1 and tick 51 no new moves are queued here.
  if (t <= 50) return;
  // Release: a back-line player drawn into another line's band moves his
  // target there.
  for (int i = 1; i < 11; ++i) {
    Player* c = TEAM_listPlayer(side, i);
    const LinePlayerRecord* r = Record(c);
    if (!r || r->currentLine != 0 || players.PositionCode(c) == 0 || IsPlayerInPendingMove(c)) continue;
    const COORD3 at = players.Position(c);
    const std::int32_t band = FindLineForDepth(&at);
    if (band == r->targetLine) continue;
    LinePositioning* from = LineAt(r->targetLine);
    LinePositioning* to = LineAt(band);
    // The move counts keep a line from being emptied or overfilled by releases. No player comes
    // back in exchange, unlike in the swap above.
    if (from && to && from->target.moveCount > 1 && to->target.moveCount < 5) QueueLineMove(from, to, c, nullptr, 0, 1);
  }
}

namespace {

// The member's distance from the polar map's centre and his heading off the
// map's orientation, as the global map around the player in control
// measured them this tick. Without a map (or a record of him) the same
// geometry from the player in control c, turned toward the goal his side
// attacks; false when neither exists.
bool MapDistanceAndTurn(const Player* m, const Player* c, float* distance, float* turn) {
  const PolarOccupancyMap* map = AI_globalMap();
  if (const PolarOccupancyMap::Record* r = map ? map->GetPlayerRecord(m) : nullptr) {
    *distance = r->distance;
    *turn = MATH_absWrappedTurns(r->relHeading);
    // On this path c is not looked at, so a caller gets an answer even with a null c, and the
    // distance is from the map's centre rather than from c.
    return true;
  }
  if (!c) return false;
  AiPlayers& players = *AI_players();
  const COORD3 centre = players.Position(c), at = players.Position(m);
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(players.Side(c))};
  *distance = MATH_distanceXZ(centre, at);
  *turn = MATH_absWrappedTurns(AIMATH_headingBetween(&centre, &at) - AIMATH_headingBetween(&centre, &goal));
  return true;
}

}  // namespace

// With exactly one user on the side his player is the answer, or null if the active player is not
// on this side. Otherwise the cheapest member of the current lines wins, and on a tie the one met
// first.
Player* AiDefense::SelectPresser(float controllerThreat, float maxCoverWeight) const {
  AiPlayers& players = *AI_players();
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  if (team.humanControllers == 1) {
    // The user's own player presses.
    return team.activePlayer && players.Side(team.activePlayer) == side ? team.activePlayer : nullptr;
  }
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* c = ball.controller ? ball.controller : ball.possessor;
  const float a = controllerThreat;
  const float v = c ? SIM_abs(players.Velocity(c).z) : 0;
  // When true, back-line men may press even if that leaves a dangerous opponent. The cover weight
  // allowed rises with the controller's threat: at 0.69 it is 0.85. When false, a back-line man
  // marking someone more threatening than the controller is passed over.
  const bool s = a >= 0.38f && maxCoverWeight <= AIMATH_mapRangeClamped(a, 0.38f, 1, 0.7f, 1);
  // A man off the way to goal costs the turn the controller's pace makes
  // him run round.
  const float turnCost = AIMATH_mapRangeClamped(v, 4.5f, 7.25f, 480, 960);
  Player* best = nullptr;
  float bestCost = 0;
  for (int i = 0; i < lineCount; ++i) {
    const LinePositioning& l = *lines[i];
    for (int j = 0; j < l.current.count && j < kLineMembers; ++j) {
      Player* m = l.current.members[j].player;
      if (!m) continue;
      if (l.kind == 0 && !s) {
        const AiPlayerBlock* b = AiPosition::Get() ? AiPosition::Get()->Block(m) : nullptr;
        if (b && b->defensiveJob == 3 && b->markTarget && AiPosition::Get()->Block(b->markTarget) &&
            AiPosition::Get()->Block(b->markTarget)->threat > a)
          continue;
      }
      float distance = 0, rel = 0;
      if (!MapDistanceAndTurn(m, c, &distance, &rel)) continue;
      // A quarter turn off the way to goal costs the full turnCost. At a pace of 4.5 or less, a
      // man 300 away and an eighth of a turn off costs 540 and loses to one 500 away straight in
      // the path.
      const float cost = distance + (rel / 0.25f) * turnCost;
      if (!best || cost < bestCost) {
        best = m;
        bestCost = cost;
      }
    }
  }
  return best;
}

COORD3 AiDefense::MarkZonal(const Player* marker, const Player* o, float coverWeight, float coverDistance,
                            float threat, const Player* presser, float presserCover) const {
  AiPlayers& players = *AI_players();
  const PitchConstants& pc = PITCH_constants();
  const float own = OwnGoalZ();
  const COORD3 goal{0, 0, own};
  const COORD3 op = players.Position(o);
  // A marker with more cover distance looks farther ahead along the opponent's run, from 15 ticks
  // at 192 to 50 at 720.
  const float n = AIMATH_mapRangeClamped(coverDistance, 192, 720, 15, 50);
  COORD3 q;
  AIMATH_offsetByHeading(&op, n * players.Speed(o), players.MoveDirection(o), &q);
  if (SIM_abs(op.z) > SIM_abs(q.z)) q.z = op.z;
  // A run predicted to end wider than 844.8 from the middle is taken as ending 480 out on the same
  // side, so the marker is not dragged to the wing.
  if (SIM_abs(q.x) > 0.8f * 1056) q.x = 480 * DefSign(q.x);
  const COORD3 mp = players.Position(marker);
  const float toO = AIMATH_headingBetween(&mp, &op);
  const float oToGoal = AIMATH_headingBetween(&op, &goal);
  const float a = MATH_absWrappedTurns(toO - oToGoal);
  const float dist = a < 0.375f ? 240.0f : AIMATH_mapRangeClamped(threat, 0.6f, 0.9f, 384, 120);
  COORD3 out;
  AIMATH_offsetByHeading(&q, dist, AIMATH_headingBetween(&q, &goal), &out);
  // Within 1440 of the own goal line and 0.7 of the half width.
  if (DepthOf(out.z) > 1440) out.z = ZAtDepth(1440);
  out.x = DefClamp(out.x, -0.7f * pc.halfWidth, 0.7f * pc.halfWidth);
  if (presser && coverWeight < presserCover) {
    const float pz = players.Position(presser).z;
    // A marker covering less than the first defender drops 144 behind him instead of standing
    // level or ahead.
    if (SIM_abs(out.z) < SIM_abs(pz)) out.z = pz + OwnGoalSign() * 144;
  }
  if (!BALL_state().possessor) {
    const float back = DepthOf(backLineZ), off = DepthOf(TEAM_getRecord(side).offsideLine);
    // While nobody possesses the ball the marker holds the nearer of the two lines to the goal.
    // With the back line at 800 and the offside line at 700, a point at 500 is moved out to 700.
    // Coming last, this overrides the depths set above.
    const float limit = back < off ? back : off;
    if (DepthOf(out.z) < limit) out.z = ZAtDepth(limit);
  }
  out.y = 0;
  return out;
}

// Picks by distance alone; the turn is fetched just because the helper returns both. Members with
// defensive job 1 and user-controlled players are left out, and null means that nobody qualifies.
Player* AiDefense::SelectNearestFree(const Player* ballPlayer) const {
  if (!ballPlayer) return nullptr;
  AiPlayers& players = *AI_players();
  AiPosition* pos = AiPosition::Get();
  Player* best = nullptr;
  float bestD = 0;
  for (int i = 0; i < lineCount; ++i) {
    const LinePositioning& l = *lines[i];
    for (int j = 0; j < l.current.count && j < kLineMembers; ++j) {
      Player* m = l.current.members[j].player;
      const AiPlayerBlock* b = pos ? pos->Block(m) : nullptr;
      if (!m || (b && b->defensiveJob == 1) || players.IsHumanControlled(m)) continue;
      float d = 0, turn = 0;
      if (!MapDistanceAndTurn(m, ballPlayer, &d, &turn)) continue;
      if (!best || d < bestD) {
        best = m;
        bestD = d;
      }
    }
  }
  return best;
}
