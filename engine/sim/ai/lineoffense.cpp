// The offensive line positioner: the back line pushed up behind the ball,
// lines spread and advanced as the ball goes forward, the kick-off
// arrangement, the carrier taking the nearest slot and the ball's line, the
// crossing width and the crowding flag.
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/curves.h"

namespace {

constexpr const char* kOffenseKickOffTag =
    "?SetPlayerArrangedPos@AiOffense@@AAEXPAULinePositioning@@PAULinePositioningData@@PAUCOORD3@@@Z";

// Indexed by mentality. Subtracting s * 480 moves the reference point away from the own goal, so
// mentality 0 holds the back line higher than mentalities 1 and 2.
constexpr float kOffBackOffset[3] = {480, 0, 0};
// Sideways kick-off shift, picked by line kind modulo 3, so kinds 3 to 5 reuse the values of kinds
// 0 to 2 and neighbouring lines don't stack up behind each other.
constexpr float kOffKickOffBase[3] = {0, 240, -240};
// Forward kick-off step by line kind, then by how far the role lies from the central role 3 (0 to
// 3). Wider roles start further up: in kind 0, role 3 gets 0 and role 0 or 6 gets 400.
constexpr float kOffKickOffStep[kLineKinds][4] = {{0, 0, 320, 400}, {0, 0, 480, 560}, {0, 80, 640, 720},
                                                  {0, 80, 640, 720}, {0, 80, 640, 720}, {0, 80, 640, 720}};
// Share of the sideways distance to the ball that a member covers. Rows are keyed by the z
// distance between ball and slot, columns by line kind. Kind 0 is handled apart with a flat 0.1.
constexpr LineCurveRow kOffLateralCurve[4] = {{0, {0, 0.1f, 0.1f, 0.12f, 0.12f, 0.12f}},
                                              {208, {0, 0.07f, 0.1f, 0.1f, 0.1f, 0.1f}},
                                              {432, {0, 0.05f, 0.08f, 0.1f, 0.1f, 0.1f}},
                                              {640, {0, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f}}};
// Extra sideways pull for a role 3 member who is alone in his line. In kind 4 a curve value of
// 0.12 becomes 0.48, so he covers nearly half the distance to the ball.
constexpr float kOffOneMemberFactor[kLineKinds] = {1, 1, 1.5f, 2, 4, 1.5f};
// Share of the gap to the next line that a member advances, keyed by his sideways distance to the
// ball. The table below replaces this one when tacticSlot0 is set.
constexpr LineCurveRow kOffDepthCurve[6] = {{0, {0, 0.1f, 0.15f, 0.25f, 0.1f, 0.1f}},
                                            {336, {0, 0.1f, 0.25f, 0.3f, 0.1f, 0.2f}},
                                            {672, {0, 0.25f, 0.4f, 0.35f, 0.4f, 0.4f}},
                                            {1008, {0.25f, 0.3f, 0.35f, 0.4f, 0.5f, 0.25f}},
                                            {1344, {0.3f, 0.35f, 0.15f, 0.45f, 0.5f, 0.25f}},
                                            {1680, {0.35f, 0.4f, 0.25f, 0.5f, 0.5f, 0.25f}}};
constexpr LineCurveRow kOffDepthCurveSlot0[6] = {{0, {0, 0.1f, 0.35f, 0.45f, 0.5f, 0.5f}},
                                                 {384, {0, 0.1f, 0.45f, 0.45f, 0.5f, 0.5f}},
                                                 {768, {0, 0.25f, 0.4f, 0.45f, 0.5f, 0.5f}},
                                                 {1152, {0.25f, 0.3f, 0.25f, 0.45f, 0.5f, 0.5f}},
                                                 {1680, {0.3f, 0.1f, 0.1f, 0.45f, 0.5f, 0.5f}},
                                                 {2160, {0.35f, 0.1f, 0.1f, 0.5f, 0.5f, 0.5f}}};
// Final-third factors at 0.8 and 0.9 of the pitch length, by role:
// [tactic slot 0][ball on the role's half][role][0.8, 0.9].
constexpr float kOffFinalThird[2][2][7][2] = {
    {{{1.2f, 1.2f}, {1.2f, 1.2f}, {0.5f, -1.1f}, {0.5f, -0.2f}, {0.5f, -1.1f}, {1.2f, 1.2f}, {1.2f, 1.2f}},
     {{1.2f, 1.2f}, {1.2f, 1.2f}, {1.4f, -1.1f}, {0.8f, -0.75f}, {1.4f, -1.1f}, {1.2f, 1.2f}, {1.2f, 1.2f}}},
    {{{1.2f, 1.2f}, {1.2f, 1.2f}, {0.5f, -0.2f}, {0.5f, -0.2f}, {0.5f, -0.2f}, {1.2f, 1.2f}, {1.2f, 1.2f}},
     {{0.7f, 0.7f}, {0.5f, 0.5f}, {0.8f, 0.3f}, {0.3f, -0.1f}, {0.8f, 0.3f}, {0.5f, 0.5f}, {0.7f, 0.7f}}}};
// Back-line spread curves (key fractions 0, .25, .5, .75, 1; by index
// distance 0..6): standard, many forwards, mentality 1, mentality 2,
// tactic slot 0.
constexpr float kOffSpread[5][5][7] = {
    {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.25f, 0.25f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.3f, 0.3f, 0.25f, 0.2f, 0.15f, 0.1f, 0.1f},
     {0.6f, 0.5f, 0.15f, 0.05f, 0.05f, 0.05f, 0.05f},
     {0.6f, 0.6f, 0.15f, 0.05f, 0.05f, 0.05f, 0.05f}},
    {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.25f, 0.25f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.3f, 0.3f, 0.25f, 0.1f, 0.05f, 0.1f, 0.1f},
     {0.5f, 0.4f, 0.1f, 0.05f, 0.05f, 0.05f, 0.05f},
     {0.6f, 0.6f, 0.1f, 0.05f, 0.05f, 0.05f, 0.05f}},
    {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.25f, 0.25f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f},
     {0.6f, 0.5f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f},
     {0.7f, 0.7f, 0.4f, 0.3f, 0.3f, 0.3f, 0.3f}},
    {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.15f, 0.15f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.15f, 0.15f, 0.15f, 0, 0, 0.1f, 0.1f},
     {0.05f, 0.05f, 0.05f, 0, 0, 0, 0},
     {0.05f, 0.05f, 0.05f, 0, 0, 0, 0}},
    {{0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.35f, 0.35f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.45f, 0.4f, 0.35f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.6f, 0.4f, 0.3f, 0.1f, 0.1f, 0.1f, 0.1f},
     {0.7f, 0.6f, 0.4f, 0.1f, 0.1f, 0.1f, 0.1f}}};
// A 1 marks a role that is drawn towards its touchline when the team plays for crosses. The first
// row leaves out roles 2, 3 and 4; the second leaves out only role 3.
constexpr std::int32_t kOffCrossRoles[2][7] = {{1, 1, 0, 0, 0, 1, 1}, {1, 1, 1, 0, 1, 1, 1}};

float OffClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// The spread curve at x (key fractions of the pitch length) for an index
// distance.
float OffSpreadAt(const float (&curve)[5][7], float x, float length, int n) {
  if (n < 0) n = 0;
  if (n > 6) n = 6;
  const float u = length > 0 ? x / length : 0;
  if (u <= 0) return curve[0][n];
  if (u >= 1) return curve[4][n];
  // Picks the quarter that holds u, then blends its two rows. For u = 0.6, i is 2 and t is 0.4;
  // the standard curve at distance 0 gives 0.3 + 0.4 * 0.3 = 0.42.
  const int i = u >= 0.75f ? 3 : (u >= 0.5f ? 2 : (u >= 0.25f ? 1 : 0));
  const float t = (u - 0.25f * float(i)) / 0.25f;
  return curve[i][n] + t * (curve[i + 1][n] - curve[i][n]);
}

// Roles 0..3 lie on the -x half for a side defending end 0; the reverse
// for end 1.
float OffRoleHalfSign(std::int32_t role, std::int32_t end) {
  // The central role 3 counts with roles 0 to 2, so it has a half of its own like the others.
  const float s = role <= 3 ? -1.0f : 1.0f;
  return end == 1 ? -s : s;
}

}  // namespace

void AiOffense::Reset() {
  AiLinePositioning::Reset();
  fewDefendersBehind = false;
  crowdTick = 0;
}

// Picks a reference z for the current situation, turns its distance from the own goal line into a
// fraction e of the pitch, and maps e onto a depth between m and 384 beyond halfway.
float AiOffense::ComputeBackLineTarget() {
  const PitchConstants& pc = PITCH_constants();
  const float hl = pc.halfLength;
  const float d = OwnGoalZ();
  const float s = OwnGoalSign();
  const COORD3& ball = BALL_state().position;
  AiPlayers& players = *AI_players();
  float ref;
  const std::int32_t state = MATCH_playState();
  // Rearranging is tested before the play state, so while a restart is being set up the restart
  // kind decides and the later branches are skipped.
  if (rearranging) {
    const std::int32_t rk = GAME_flow().restartKind;
    if (rk == RK_GOALKICK)
      ref = -s * 0.2f * hl;
    else if (rk == RK_FREEKICK)
      ref = ball.z - s * 1440;
    else
      ref = ball.z - s * 480;
  } else if (state == GS_THROWIN) {
    ref = ball.z - s * 480;
  } else if (state == GS_GOALKICK) {
    ref = 0;
  } else if (state == GS_FREEKICK) {
    ref = ball.z - s * 1440;
  } else if (keeperHolds) {
    ref = s * 0.1f * hl;
  } else {
    // The controller's position stands for the ball while somebody controls it; a loose ball uses
    // its own z.
    const Player* c = BALL_state().controller;
    const float z = c ? players.Position(c).z : ball.z;
    // The range check keeps a mentality outside 0 to 2 from reading past the table; it gets no
    // offset.
    ref = z - s * (mentality >= 0 && mentality < 3 ? kOffBackOffset[mentality] : 0.0f);
  }
  const float e = pc.length > 0 ? OffClamp(SIM_abs(ref - d) / pc.length, 0, 1) : 0;
  // Depth of the line when e is 0. In play, an opposing front player deeper than 624 lowers it to
  // his depth, so the line stays level with him instead of leaving him behind.
  float m = 624;
  if (!rearranging) {
    if (const Player* front = TEAM_getRecord(side ^ 1).frontLinePlayer) {
      const float fd = DepthOf(players.Position(front).z);
      if (fd < 624) m = fd;
    }
  }
  // Linear from m at e = 0 to hl + 384 at e = 1. With m = 624 and e = 0.5 the depth is hl / 2 +
  // 504.
  float target = ZAtDepth(m + (hl + 384 - m) * e);
  // In open play the line must not stand ahead of the ball, so a ball closer to the own goal pulls
  // the target back to it.
  if (mode == LINEMODE_OPEN && !keeperHolds && DepthOf(ball.z) < DepthOf(target)) target = ball.z;
  return target;
}

// Extra advance for the target forward alone; any other player, or a missing prediction, gives 0.
// SetPlayerArrangedPos adds the result for kind 5 lines. The curve input is the ball's distance
// from the own goal as a fraction of the pitch, clamped to 0 to 1.
float AiOffense::GetForwardDepthOffset(float ownGoalZ, const COORD3* predictedBall, const Player* p) {
  if (!p || p != targetForward || !predictedBall) return 0;
  const float length = PITCH_constants().length;
  return CURVE_eval(286, length > 0 ? OffClamp(SIM_abs(predictedBall->z - ownGoalZ) / length, 0, 1) : 0);
}

void AiOffense::ComputeArrangedPositions() {
  COORD3 p;
  PredictBallPosition(&p, 15);
  // Has to come before the loop, because SetPlayerArrangedPos measures index distances from each
  // line's nearestIndex. Both lists of a line are then arranged against the same predicted ball.
  SetNearestIndices(p, 0);
  for (int i = 0; i < lineCount; ++i) {
    SetPlayerArrangedPos(*lines[i], lines[i]->current, p);
    SetPlayerArrangedPos(*lines[i], lines[i]->target, p);
  }
}

// Builds each position from the member's slot and writes only m.arranged, so repeated calls don't
// accumulate. Outside kick-off, the line kind sets the base shift, crossing width may then move x,
// and z is clamped last. The kind indexes the tables directly and must be below kLineKinds.
void AiOffense::SetPlayerArrangedPos(LinePositioning& line, LinePositioningData& list, const COORD3& p) {
  const PitchConstants& pc = PITCH_constants();
  const float s = OwnGoalSign();
  const std::int32_t k = line.kind;
  const std::int32_t end = TEAM_getRecord(side).end;
  const COORD3& ball = BALL_state().position;
  if (mode == LINEMODE_KICKOFF) {
    // Once the kick-off setup is over, the positions already arranged are left alone, so the
    // random offsets below aren't drawn again.
    if (!rearranging) return;
    for (int i = 0; i < list.count && i < kLineMembers; ++i) {
      LinePositioningMember& m = list.members[i];
      if (!m.player) continue;
      // Steps away from the central role: role 5 gives 2, role 0 gives 3. Anything above 3 is cut
      // to 3 at the table lookup.
      const std::int32_t away = m.role > 3 ? m.role - 3 : 3 - m.role;
      m.arranged = m.slot;
      const float u1 = float(SSRand::Next(kOffenseKickOffTag, 0)) / 65535.0f;
      m.arranged.z += 240 * u1 - s * kOffKickOffStep[k][away > 3 ? 3 : away];
      const float u2 = float(SSRand::Next(kOffenseKickOffTag, 0)) / 65535.0f;
      m.arranged.x = m.arranged.x + kOffKickOffBase[k % 3] - 320 * u2;
      // The forward step can carry a player over halfway, so he is put back 48 inside his own
      // half.
      if (DepthOf(m.arranged.z) > pc.halfLength - 48) m.arranged.z = 48 * s;
      m.arranged.x = OffClamp(m.arranged.x, -pc.halfWidth, pc.halfWidth);
    }
    return;
  }
  const float length = pc.length;
  const float ballDepth = DepthOf(p.z);
  const float u = length > 0 ? ballDepth / length : 0;
  for (int i = 0; i < list.count && i < kLineMembers; ++i) {
    LinePositioningMember& m = list.members[i];
    if (!m.player) continue;
    const COORD3& sl = m.slot;
    const std::int32_t r = m.role;
    const float dx = p.x - sl.x;
    COORD3 w = sl;
    const int n = line.current.nearestIndex > i ? line.current.nearestIndex - i : i - line.current.nearestIndex;
    if (k >= 1) {
      float o = EvaluateCurve(SIM_abs(p.z - sl.z), kOffLateralCurve, k, 4, 1);
      if (r == 3 && list.count == 1) o *= kOffOneMemberFactor[k];
      // Sideways pull fades from full at 0.75 of the pitch to 0.2 at 0.875, so lines keep their
      // width near the far goal. At u = 0.8125 it is 0.6.
      const float g = u <= 0.75f ? 1.0f : (u >= 0.875f ? 0.2f : 1.0f - 0.8f * (u - 0.75f) / 0.125f);
      w.x += dx * o * g;
      float v = EvaluateCurve(SIM_abs(dx), tacticSlot0 ? kOffDepthCurveSlot0 : kOffDepthCurve, k, 6, 1);
      if (u > 0.8f && r >= 0 && r < 7) {
        // The side test uses the ball's present x, while u comes from the prediction. A ball
        // exactly on the centre line counts as off the role's half.
        const bool onRoleHalf = ball.x != 0 && (ball.x < 0 ? -1.0f : 1.0f) == OffRoleHalfSign(r, end);
        const float* ft = kOffFinalThird[tacticSlot0 ? 1 : 0][onRoleHalf ? 1 : 0][r];
        // Between 0.8 and 0.9 the factor slides from the first value to the second, and a negative
        // result turns the advance into a drop. Role 2 without tacticSlot0, ball on the other
        // half, u = 0.85: 0.5 + 0.5 * (-1.1 - 0.5) = -0.3.
        const float t = u >= 0.9f ? 1.0f : (u - 0.8f) / 0.1f;
        v *= ft[0] + t * (ft[1] - ft[0]);
      }
      float t = line.gapToNext * v;
      if (k == 5) t += GetForwardDepthOffset(OwnGoalZ(), &p, m.player);
      // s points to the own goal, so subtracting moves the player up the pitch.
      w.z = sl.z - s * t;
    } else {
      w.x += 0.1f * dx;
      // Central backs drop behind their slots while the wider roles push up: 192 for those one
      // place from the nearest index, 80 for the rest, including the nearest himself.
      if (r == 2 || r == 3 || r == 4) {
        w.z = sl.z + s * (n == 1 ? 192.0f : 80.0f);
      } else if (lineCount > 1) {
        // Wide backs advance by a share of the depth between the first and last line, so at least
        // two lines and a positive span are needed; otherwise they keep the slot's z.
        const float spanDepth = lines[lineCount - 1]->depthOffset - lines[0]->depthOffset;
        if (spanDepth > 0) {
          // Row of kOffSpread. tacticSlot0 outranks mentality, and the forward count matters only
          // when neither applies.
          int c = 0;
          if (tacticSlot0) {
            c = 4;
          } else if (mentality == 1 || mentality == 2) {
            c = mentality + 1;
          } else {
            int k5 = 0, k4 = 0, k3 = 0;
            CountForwardLinePlayers(&k5, &k4, &k3);
            c = (k5 + k4 > 2 || k5 + k4 + k3 > 3) ? 1 : 0;
          }
          w.z = sl.z - s * spanDepth * OffSpreadAt(kOffSpread[c], SIM_abs(p.z - OwnGoalZ()), length, n);
        }
      }
    }
    const TEAM_DEF_T& team = TEAM_getRecord(side);
    if (tacticSlot1 && team.possessionSide == 1 && TEAM_getAttackingTicks() > 100 && r >= 0 && r < 7) {
      // The team data carries no tactic code yet, so the variant of tactic
      // codes 9 and 10 never applies.
      const bool variant = false;
      if (kOffCrossRoles[variant ? 1 : 0][r]) {
        const float touch = OffRoleHalfSign(r, end) * pc.halfWidth;
        const float d = SIM_abs(w.z - p.z);
        // Pull towards the touchline, 0.95 within 208 of the ball's z and 0.1 beyond 1280. At d =
        // 744 it is 0.95 - 0.85 * 0.5 = 0.525, then halved if the ball is not on that touchline's
        // half.
        float f = d < 208 ? 0.95f : (d > 1280 ? 0.1f : 0.95f - 0.85f * (d - 208) / 1072);
        const bool ballOnTouchHalf = ball.x != 0 && (ball.x < 0) == (touch < 0);
        if (!ballOnTouchHalf) f *= 0.5f;
        const float hl = pc.halfLength;
        const float az = SIM_abs(ball.z);
        // The pull fades out as the ball nears either end: full up to half of hl, half strength at
        // 0.625 of hl, none beyond 0.75.
        if (az > 0.75f * hl)
          f = 0;
        else if (az >= 0.5f * hl)
          f *= 1 - (az - 0.5f * hl) / (0.25f * hl);
        const Player* c = BALL_state().controller;
        const Player* front = TEAM_getRecord(side ^ 1).frontLinePlayer;
        // When a back-line player of this side has the ball, the backs widen only as far as the
        // opposing front player leaves room: nothing at a gap of 432, half at 648, all from 864.
        if (k == 0 && ballOnTouchHalf && c && AI_players()->Side(c) == side && GetTargetLineKind(c) == 0 && front) {
          const float gap = SIM_abs(AI_players()->Position(c).z - AI_players()->Position(front).z);
          f *= OffClamp((gap - 432) / 432, 0, 1);
        }
        w.x += f * (touch - w.x);
      }
    }
    // Applied after all shifts, so no outfield position ends up within 408 of either goal line.
    w.z = OffClamp(w.z, -(pc.halfLength - 408), pc.halfLength - 408);
    m.arranged = {w.x, 0, w.z};
  }
}

// Queues line moves while attacking: first the ball possessor's swap or change of line, then the
// return of players caught between lines. Assignments are reset without attacking ticks or with
// the ball in the keeper's hands; during the first 50 ticks they are left as they are.
void AiOffense::UpdateLineChanges() {
  const std::int32_t t = TEAM_getAttackingTicks();
  if (keeperHolds || t == 0) {
    ResetLineAssignments();
    return;
  }
  if (t <= 50) return;
  AiPlayers& players = *AI_players();
  const TEAM_DEF_T& team = TEAM_getRecord(side);
  Player* c = const_cast<Player*>(BALL_state().possessor);
  if (c && players.Side(c) == side && c != team.goalkeeper && Record(c) && !IsPlayerInPendingMove(c)) {
    LinePlayerRecord* rc = Record(c);
    // Take the slot nearest the ball.
    LinePositioning* tl = LineAt(rc->targetLine);
    if (tl && !IsChangingLine(c)) {
      const std::int32_t ni = tl->target.nearestIndex;
      if (ni != rc->targetIndex && ni >= 0 && ni < kLineMembers) {
        Player* other = tl->target.members[ni].player;
        // A partner who is already changing line or waiting on a move is left out, so one player
        // doesn't end up in two moves.
        if (other && !IsChangingLine(other) && !IsPlayerInPendingMove(other)) QueueLineMove(tl, tl, c, other, 2, 1);
      }
    }
    // Join the ball's line.
    LinePositioning* bl = LineAt(ballLineIndex);
    // The pending check is repeated because the swap above may just have queued a move for c.
    if (tl && bl && !IsPlayerInPendingMove(c)) {
      // The possessor may join a line with a higher index than his target line, or return to his
      // initial one, but doesn't otherwise drop back.
      const bool ahead = ballLineIndex > rc->targetLine || ballLineIndex == rc->initialLine;
      bool roleTaken = false;
      const std::int32_t role = GetCurrentRole(c);
      for (int i = 1; i < 11; ++i) {
        Player* q = TEAM_listPlayer(side, i);
        const LinePlayerRecord* rq = Record(q);
        if (q != c && rq && rq->targetLine == ballLineIndex && GetCurrentRole(q) == role) roleTaken = true;
      }
      // The move counts keep the line he leaves from being emptied and the line he joins from
      // overfilling. A teammate with the same role already bound for that line also blocks the
      // move.
      if (ahead && bl != tl && tl->target.moveCount > 1 && bl->target.moveCount < 5 && !roleTaken) {
        const LinePositioning* il = LineAt(rc->initialLine);
        const std::int32_t ik = il ? il->kind : -1, bk = bl->kind;
        bool suits = false;
        // The kind of his initial line limits how far he may go as a full move. Central backs
        // never suit, other backs suit up to kind 2, and an initial kind 5 falls to the default.
        switch (ik) {
          case 0: suits = !(role == 2 || role == 3 || role == 4) && bk <= 2; break;
          case 1: suits = bk >= 1 && bk <= 3; break;
          case 2: suits = bk >= 2; break;
          case 3: suits = bk >= 3; break;
          case 4: suits = bk >= 4; break;
          default: break;
        }
        const std::int32_t mc = tl->current.moveCount;
        // Only selects the argument passed to QueueLineMove; an unsuitable player is still queued,
        // with 0 in place of 1.
        const bool full = !IsChangingLine(c) && mc >= 2 && mc <= 4 && suits;
        QueueLineMove(tl, bl, c, nullptr, full ? 1 : 0, 1);
      }
    }
  }
  // Players changing line who stand in their current line's band go back.
  for (int i = 1; i < 11; ++i) {
    Player* q = TEAM_listPlayer(side, i);
    const LinePlayerRecord* r = Record(q);
    if (!r || players.PositionCode(q) == 0 || !IsChangingLine(q) || IsPlayerInPendingMove(q)) continue;
    const COORD3 at = players.Position(q);
    // The return is queued only if his actual position falls in the band of his current line; a
    // player already beyond it carries on to his target line.
    if (FindLineForDepth(&at) != r->currentLine) continue;
    LinePositioning* from = LineAt(r->targetLine);
    LinePositioning* to = LineAt(r->currentLine);
    if (from && to && from->target.moveCount > 1 && to->target.moveCount < 5) QueueLineMove(from, to, q, nullptr, 0, 1);
  }
}

// Counts opponents at least 240 closer to the attacked goal line than the ball and sets the flag
// when there are fewer than six. With the ball 1000 out, those within 760 count. From 500
// attacking ticks on, or at tick 0, the flag is cleared and crowdTick keeps its last value.
void AiOffense::UpdateCrowdedFlag() {
  const std::int32_t tick = MATCH_tick();
  if (tick != 0 && TEAM_getAttackingTicks() < 500) {
    crowdTick = tick;
    const float oppGoal = TEAM_attackedGoalLineZ(side);
    const float ballDepth = SIM_abs(BALL_state().position.z - oppGoal);
    int k = 0;
    for (int i = 1; i < 11; ++i) {
      const Player* q = TEAM_listPlayer(side ^ 1, i);
      if (q && SIM_abs(AI_players()->Position(q).z - oppGoal) <= ballDepth - 240) ++k;
    }
    fewDefendersBehind = k < 6;
  } else {
    fewDefendersBehind = false;
  }
}
