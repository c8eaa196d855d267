// The support play's cross phase and the tests and starts of its modes: the
// release after a wide pass, the cross run into the box, the release after a
// lay-off, the overlap into a gap of the last line and the switch release.
#include <cfloat>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"

namespace {

// Decides when the attacking side's special support runs may begin and who makes them. The tests
// gate on the current situation; the starts search for a runner and hand him to AssignRun with run
// kind 4, 7, 8, 9 or 10. UpdateCrossPhase keeps the cross phase's flags and empties the runner
// slot that StartCrossRun fills. SwitchReleaseTest and LayoffReleaseTest share releaseArmed, and
// the layoff test clears it even when it fails, so the switch test has to come first if both are
// to see it. The layoff and overlap starts also draw on the gaps in spaceInfo and mark the ones
// they use as taken.
constexpr std::int32_t kMdRunTask = 5;
constexpr std::int32_t kMdStrictTask = 4;
constexpr std::uint32_t kMdNearKickFlag = 0x20000;
constexpr float kMdNearGoal = 672;
constexpr float kMdCrossWide = 816, kMdCrossCentral = 1056, kMdCrossCentralDepth = 432;
constexpr float kMdCrossPoint = 864;
constexpr float kMdCrossHeading = 0.30555556f;  // 110 degrees
constexpr float kMdFrontCone = 0.7f;
constexpr std::int32_t kMdLoftedKickRequest = 1;

float MdClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
float MdDist(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
float MdHeading(const COORD3& from, const COORD3& to) { return AIMATH_headingBetween(&from, &to); }
// Zero counts as positive, so a player exactly on the middle line belongs to the +x side in the
// same-side checks below.
float MdSign(float x) { return x < 0 ? -1.0f : 1.0f; }

// The ball's previous possessor when he and the player in control are
// different players of one side; else null.
const Player* MdPreviousMate(const Player* c) {
  const Player* q = BALL_state().lastPossessor;
  if (!c || !q || q == c || AI_players()->Side(q) != AI_players()->Side(c)) return nullptr;
  return q;
}

}  // namespace

// --- The cross phase ----------------------------------------------------------------

bool AiAttackSupport::IsInCrossingArea() const {
  const Player* c = playerInControl;
  if (!c) return false;
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(c);
  const float fwd = SUPPORT_forward(c);
  // On the halfway line or in his own half he is out, whatever his width.
  if (at.z * fwd <= 0) return false;
  const float toLine = SIM_abs(TEAM_attackedGoalLineZ(players.Side(c)) - at.z);
  // Out wide the direction of his movement does not matter: 900 from the middle and 600 from the
  // goal line is enough.
  if (SIM_abs(at.x) > kMdCrossWide && toLine < kMdNearGoal) return true;
  // The central zone is shallower. At x 600 and 400 from the line the heading below decides; at
  // 500 from the line the answer is already no.
  if (SIM_abs(at.x) >= kMdCrossCentral || toLine >= kMdCrossCentralDepth) return false;
  const COORD3 point{0, 0, fwd * kMdCrossPoint};
  // The angle is taken to a fixed point on the pitch's long axis, 864 into the attacking half. The
  // difference is wrapped, so headings on either side of the half-turn seam still compare as
  // close.
  return MATH_absWrappedTurns(movementHeading - MdHeading(at, point)) < kMdCrossHeading;
}

// Starting and staying have different conditions: a phase begins only when near and area both
// hold, but goes on while either does. This keeps it from flickering when the player steps just
// outside the area.
void AiAttackSupport::UpdateCrossPhase() {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* c = playerInControl;
  const float Zg = c ? TEAM_attackedGoalLineZ(AI_players()->Side(c)) : 0;
  // Without a player in control Zg is only a placeholder 0, so the distance is not consulted then;
  // otherwise a ball at midfield would count as near the goal.
  const bool near = (ball.kickFlags & kMdNearKickFlag) != 0 || (c && SIM_abs(Zg - ball.position.z) < kMdNearGoal);
  const bool area = IsInCrossingArea();
  const std::int32_t now = MATCH_tick();
  // Ending the phase also drops the cross runners and dribbleFlag, which PlaceSupports reads to
  // delay its placement.
  auto clear = [this]() {
    for (const Player*& r : crossRunners) r = nullptr;
    crossActive = crossHold = dribbleFlag = false;
  };
  // A running phase returns before crossState is touched, so on the call that ends it crossState
  // still reads 0 and is settled by the next call.
  if (crossActive) {
    if (near || area) {
      crossHold = true;
    } else {
      clear();
      crossEndTick = now;
    }
    return;
  }
  crossState = near && area ? 0 : 2;
  if (crossState == 2) {
    // Runs on every idle call, so a runner slot set outside a phase does not survive the next
    // update.
    clear();
  } else {
    crossActive = true;
    // The old start has to be saved before crossStartTick is overwritten.
    crossPrevStartTick = crossStartTick;
    crossStartTick = now;
  }
}

// An index outside 0 to 4 is ignored, and null empties the slot.
void AiAttackSupport::SetCrossRunner(std::int32_t index, const Player* p) {
  if (index >= 0 && index < 5) crossRunners[index] = p;
}

// --- Mode tests ---------------------------------------------------------------------

bool AiAttackSupport::WideReleaseTest() {
  if (mainRunActive || releaseActive) return false;
  if (!WaitedSinceMainRun()) return false;
  const Player* q = MdPreviousMate(playerInControl);
  if (!q) return false;
  AiPlayers& players = *AI_players();
  if (SIM_abs(players.Position(q).x) < 1120) return false;
  // No deeper than a sixth of the pitch inside the previous possessor's half.
  const float inOwnHalf = -BALL_state().position.z * SUPPORT_forward(q);
  // A ball in the attacking half gives a negative inOwnHalf and so passes.
  return inOwnHalf <= 2 * PITCH_constants().halfLength / 6;
}

// Consumes releaseArmed only on success. A refusal leaves it set, so the test can pass on a later
// call if nothing else has cleared it.
bool AiAttackSupport::SwitchReleaseTest() {
  if (!releaseArmed || mainRunActive) return false;
  const Player* c = playerInControl;
  if (!MdPreviousMate(c)) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(c);
  const COORD3 at = players.Position(c);
  if (SIM_abs(TEAM_getOffsideLine(side) - at.z) > 960) return false;
  const AiLinePositioning* defense = AIPOS_linePositioner(side ^ 1, false);
  int wider = 0;
  // Starts at list index 1, unlike the other team loops here, so the first listed opponent is not
  // counted.
  for (int i = 1; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side ^ 1, i);
    // Only opponents now in line kind 0 count. Without a defensive positioner nobody does, and the
    // test passes.
    if (!q || !defense || defense->GetCurrentLineKind(q) != 0) continue;
    const COORD3 qp = players.Position(q);
    // Counts those further out on the player's own side. With him at x 600, opponents at 700 and
    // 900 stop the release, while 700 and -900 leave only one and let it through.
    if (MdSign(qp.x) == MdSign(at.x) && SIM_abs(qp.x) > SIM_abs(at.x)) ++wider;
  }
  if (wider >= 2) return false;
  releaseArmed = false;
  return true;
}

bool AiAttackSupport::LayoffReleaseTest() {
  const bool armed = releaseArmed;
  // The arming is spent before any condition is looked at, so one arming gives one attempt
  // whatever the outcome.
  releaseArmed = false;
  if (!tacticSlot2 || !armed || releaseActive) return false;
  const Player* c = playerInControl;
  AiPlayers& players = *AI_players();
  const BALL_STATE_DEF& ball = BALL_state();
  // With less than 640 between the ball and the offside line there is too little depth for the
  // run.
  if (c && SIM_abs(TEAM_getOffsideLine(players.Side(c)) - ball.position.z) < 640) return false;
  const Player* q = ball.lastPossessor;
  // No previous possessor of the same side counts as a pass here, but it promises no run:
  // StartLayoffRelease looks the mate up itself and returns false without one.
  if (!c || !q || players.Side(c) != players.Side(q)) return true;
  auto attacker = [&](const Player* p) {
    const float inOwnHalf = -players.Position(p).z * SUPPORT_forward(p);
    // Positive values lie in his own half, so anyone in the attacking half meets the depth
    // condition.
    return players.TargetLineKind(p) != 0 && inOwnHalf <= 1520;
  };
  return attacker(c) && attacker(q);
}

bool AiAttackSupport::OverlapTest() const {
  // The list holds two runners at most, so two means it is full.
  if (overlapRunners.count > 1) return false;
  // A lastStartTick of 0 means no overlap has started yet, so the 50 tick pause does not apply.
  if (overlapRunners.lastStartTick != 0 && MATCH_tick() - overlapRunners.lastStartTick < 50) return false;
  // 240 is also the lowest score StartOverlap accepts, which spares the search when no gap could
  // qualify.
  if (!analysisReady || spaceInfo.maxScore < 240 || !playerInControl) return false;
  const float line = TEAM_getOffsideLine(AI_players()->Side(playerInControl));
  if (SIM_abs(BALL_state().position.z - line) > 1440) return false;
  return GAME_flow().periodSecond >= 6;
}

// --- Mode starts --------------------------------------------------------------------

COORD3 AiAttackSupport::ReleaseTarget(const Player* p) const {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(p);
  const AiLinePositioning* defense = AIPOS_linePositioner(side ^ 1, false);
  bool backLine = false;
  for (int i = 0; i < 11 && !backLine; ++i) {
    const Player* q = TEAM_listPlayer(side ^ 1, i);
    backLine = q && defense && defense->GetTargetLineKind(q) == 0;
  }
  const COORD3 at = players.Position(p);
  // His own x pulls the target only while some opponent has target line kind 0. With a half width
  // of 1500 and the runner at x 900, the target is 1000 + 300 = 1300 with such an opponent and
  // 1000 without. At x -900 it mirrors to -1300.
  const float c = backLine ? at.x : 0;
  const float hw = PITCH_constants().halfWidth;
  const float x = at.x >= 0 ? 0.66667f * hw + 0.333333f * c : 0.333333f * c - 0.66667f * hw;
  return {x, 0, TEAM_getOffsideLine(side)};
}

bool AiAttackSupport::StartWideRelease() {
  const Player* c = playerInControl;
  const Player* q = MdPreviousMate(c);
  if (!q) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(c);
  const float fwd = SUPPORT_forward(c);
  const float Zo = TEAM_getOffsideLine(side);
  const COORD3 ball = BALL_state().position;
  const float qx = players.Position(q).x;
  const Player* best = nullptr;
  float bestDepth = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    if (!p || p == q || p == c || players.FormationSlot(p) == 0) continue;
    const COORD3 at = players.Position(p);
    // The runner must be on the other side of the pitch from the mate who played the pass.
    if (MdSign(at.x) == MdSign(qx)) continue;
    if (!IsEligibleForSideRun(p, 320, false)) continue;
    // He needs room to run: with the ball 1000 from the offside line he must be more than 200 from
    // it. He may also be at most 480 behind the ball.
    if (!(0.2f * SIM_abs(Zo - ball.z) < SIM_abs(Zo - at.z)) || (ball.z - at.z) * fwd > 480) continue;
    const float depth = at.z * fwd;
    // The most advanced candidate wins, and on a tie the earlier listed one stays.
    if (!best || depth > bestDepth) best = p, bestDepth = depth;
  }
  return best && AssignRun(best, 9, ReleaseTarget(best));
}

const Player* AiAttackSupport::ChooseCrossRunner() const {
  const Player* c = playerInControl;
  if (!c) return nullptr;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(c);
  const float Zg = TEAM_attackedGoalLineZ(side);
  const float fwd = SUPPORT_forward(c);
  COORD3 G;
  FindWidestGap(side, 4, &G);
  const COORD3 cp = players.Position(c);
  const Player* best = nullptr;
  // Doubles as the limit: a player 1920 or more from the gap is not considered.
  float bestD = 1920;
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    if (!p || players.FormationSlot(p) == 0 || players.TargetLineKind(p) == 0) continue;
    const COORD3 at = players.Position(p);
    // A player on the run task is judged by where he is heading as well as by where he stands.
    const COORD3 aim = players.Task(p) == kMdRunTask ? HeadsFor(p) : at;
    // Neither he nor his destination may be nearer the goal line than the gap, so that he arrives
    // running forward.
    if (SIM_abs(Zg - at.z) < SIM_abs(Zg - G.z) || SIM_abs(Zg - aim.z) < SIM_abs(Zg - G.z)) continue;
    // tacticSlot3 lifts both limits. Without it, and with the player in control at x 1200, a mate
    // at x -500 is too far across while one at -400 still counts.
    if (!tacticSlot3) {
      if (at.x * MdSign(cp.x) < -480) continue;
      if ((at.z - cp.z) * fwd > 2400) continue;
    }
    const float d = MdDist(at, G);
    if (d < bestD && IsAvailable(p, true)) bestD = d, best = p;
  }
  return best;
}

bool AiAttackSupport::StartCrossRun() {
  // Only one runner of this kind at a time; the slot is free again once the cross phase is
  // cleared.
  if (crossRunners[2]) return false;
  const Player* p = ChooseCrossRunner();
  if (!p) return false;
  AiPlayers& players = *AI_players();
  // A player on the attack-run task is taken back to positioning first.
  if (players.Task(p) == kMdStrictTask) players.SetPositioningTask(p);
  // The slot is filled only after the run is accepted, so a refusal leaves it open for another
  // attempt.
  if (!AssignRun(p, 4, {0, 0, 0})) return false;
  crossRunners[2] = p;
  return true;
}

bool AiAttackSupport::StartLayoffRelease() {
  const Player* P = playerInControl;
  const Player* Q = MdPreviousMate(P);
  if (!Q) return false;
  if (AI_players()->LastKickRequestKind(Q) != kMdLoftedKickRequest) return false;
  const PolarOccupancyMap* map = AI_globalMap();
  if (!map) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(P);
  const COORD3 pp = players.Position(P);
  struct Near {
    const Player* p;
    float d;
  };
  Near list[11];
  int n = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* r = TEAM_listPlayer(side, i);
    if (!r || r == P || r == Q || players.FormationSlot(r) == 0) continue;
    const std::int32_t role = players.TargetLineRole(r);
    // Roles 2 to 4 of line kind 0 stay out of this run, the same roles IsAllowedArea holds back
    // from the attacking half.
    if (players.TargetLineKind(r) == 0 && role >= 2 && role <= 4) continue;
    const COORD3 at = players.Position(r);
    if (SIM_abs(at.z) > 2720 || !IsAvailable(r, false)) continue;
    const PolarOccupancyMap::Record* rec = map->GetPlayerRecord(r);
    if (!rec || map->SectorAt(rec->sector).frontWeight >= kMdFrontCone || rec->distance > 800) continue;
    list[n++] = {r, rec->distance};
  }
  // The comparison returns 1 when a belongs after b, so the nearest candidate comes first.
  AI_insertionSort(list, n, [](const Near& a, const Near& b) { return a.d > b.d ? 1 : 0; });
  AiPosition* a = AiPosition::Get();
  const Player* runner = nullptr;
  for (int i = 0; i < n && !runner; ++i) {
    const COORD3 at = players.Position(list[i].p);
    const AiPlayerBlock* b = a ? a->Block(list[i].p) : nullptr;
    const bool marked = b && b->markerCount > 0;
    // Someone already deep and wide is taken only if he is marked; otherwise the next nearest is
    // tried.
    if (SIM_abs(at.z) > 2240 && SIM_abs(at.x) > 1040 && !marked) continue;
    runner = list[i].p;
  }
  if (!runner) return false;
  const COORD3 at = players.Position(runner);
  const float line = TEAM_getOffsideLine(side);
  COORD3 t{0, 0, line};
  // A wide runner keeps his own lane; one who meets neither condition heads for the middle of the
  // offside line.
  if (SIM_abs(at.z) < 2400 && SIM_abs(at.x) > 1040) {
    t.x = at.x;
  } else if (SIM_abs(at.z) < 1760 && SIM_abs(at.x) < 1120) {
    // With the line at 1800 and the player in control at z 600, a third is 400. If that player is
    // at x 100, a runner to his right in x aims at 500 and one to his left at -300.
    const float third = SIM_abs(line - pp.z) / 3;
    t.x = pp.x + MdSign(at.x - pp.x) * third;
  }
  const float toTarget = MdHeading(at, t), toP = MdHeading(at, pp);
  // 0.0625 turns is 22.5 degrees. A run this close to the player in control would pass through
  // him, so it is swung by the same angle again, to a side set by his sideways velocity and attack
  // direction.
  if (MATH_absWrappedTurns(toTarget - toP) < 0.0625f) {
    const float turn = MdSign(smoothedVelocity.x) * -SUPPORT_forward(P) * 0.0625f;
    COORD3 turned;
    AIMATH_offsetByHeading(&at, MdDist(at, t), toTarget + turn, &turned);
    t = {turned.x, 0, turned.z};
  }
  if (spaceInfo.maxScore >= 336) {
    // BuildSpaceInfo stores gaps in descending x, so going from the end takes the matching gap
    // with the lowest x, not the best score.
    for (int i = spaceInfo.count - 1; i >= 0; --i) {
      SpaceEntry& e = spaceInfo.entries[i];
      if (e.taken || SIM_abs(e.point.x - t.x) > 480) continue;
      t = e.point;
      e.taken = true;
      break;
    }
  }
  const PitchConstants& k = PITCH_constants();
  // Gap points and turned targets can lie near or past the lines, so the final target is held 96
  // inside the pitch.
  t.x = MdClamp(t.x, -(k.halfWidth - 96), k.halfWidth - 96);
  t.z = MdClamp(t.z, -(k.halfLength - 96), k.halfLength - 96);
  if (players.Task(runner) != kMdRunTask || !AssignRun(runner, 7, t)) return false;
  releaseRunner = runner;
  releaseTick = MATCH_tick();
  // While this is set, WideReleaseTest and LayoffReleaseTest both refuse.
  releaseActive = true;
  return true;
}

bool AiAttackSupport::StartOverlap() {
  const Player* C = playerInControl;
  if (!C) return false;
  const PolarOccupancyMap* map = AI_globalMap();
  if (!map) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(C);
  const float Zo = TEAM_getOffsideLine(side);
  const COORD3 ball = BALL_state().position;
  const float D = SIM_abs(ball.z - Zo);
  const COORD3 cp = players.Position(C);
  const float cFacing = players.Facing(C);
  const Player* K = nullptr;
  for (int i = 0; i < 11 && !K; ++i) {
    const Player* q = TEAM_listPlayer(side ^ 1, i);
    if (q && players.FormationSlot(q) == 0) K = q;
  }
  int cand[SpaceInfo::kEntries];
  int n = 0;
  for (int i = 0; i < spaceInfo.count; ++i) {
    const SpaceEntry& e = spaceInfo.entries[i];
    if (e.taken || e.score < 240) continue;
    if (K) {
      const COORD3 kp = players.Position(K);
      const float angle = MATH_absWrappedTurns(players.Facing(K) - MdHeading(kp, e.point));
      if (angle < 0.25f) {
        // Gaps in front of the opponent in formation slot 0 are cut off at a depth short of him.
        // Dead ahead the cut is 192 nearer halfway than he stands; at 0.125 turns off his facing
        // it is 128.
        const float reach = AIMATH_mapRangeClamped(MdClamp(angle, 0, 0.375f), 0, 0.375f, 192, 0);
        const float reachZ = kp.z - MdSign(kp.z) * reach;
        if (SIM_abs(e.point.z) > SIM_abs(reachZ)) continue;
      }
    }
    const float B = MATH_absWrappedTurns(MdHeading(cp, e.point) - cFacing);
    // The further the ball is from the offside line, the wider and better a gap must be, more so
    // if it lies away from the player's facing. At a distance of 840, with the gap at most 45
    // degrees off his facing, it needs 10.5 degrees to the blocker and a score of 360.
    const float minAngle = AIMATH_mapRangeClamped(
        D, 480, 1200, 1.0f / 360, AIMATH_mapRangeClamped(B, 0.125f, 0.5f, 20.0f / 360, 35.0f / 360));
    const float minScore =
        AIMATH_mapRangeClamped(D, 480, 1200, 240, AIMATH_mapRangeClamped(B, 0.125f, 0.5f, 480, 576));
    if (e.blockerAngle < minAngle || e.score < minScore) continue;
    cand[n++] = i;
  }
  AI_insertionSort(cand, n,
                   [this](int a, int b) { return spaceInfo.entries[a].score < spaceInfo.entries[b].score ? 1 : 0; });
  const COORD3 Q{cp.x + 14 * smoothedVelocity.x, 0, cp.z + 14 * smoothedVelocity.z};
  // 20 times 0.7 is the same 14 ticks used for Q, so the radius grows with the projected path: a
  // speed of 30 gives 420, while 20 gives 280 and is raised to 384.
  float radius = 20 * 0.7f * MATH_approxLength2D(smoothedVelocity.x, smoothedVelocity.z);
  if (radius < 384) radius = 384;
  for (int c = 0; c < n; ++c) {
    SpaceEntry& e = spaceInfo.entries[cand[c]];
    const Player* best = nullptr;
    float cheapest = 1344;
    for (int i = 0; i < 11; ++i) {
      const Player* m = TEAM_listPlayer(side, i);
      if (!m || players.FormationSlot(m) == 0 || overlapRunners.Contains(m) || !IsAvailable(m, false)) continue;
      const PolarOccupancyMap::Record* r = map->GetPlayerRecord(m);
      if (!r || r->distance >= 2880) continue;
      const COORD3 at = players.Position(m);
      const float a = MATH_absWrappedTurns(MdHeading(cp, at) - cFacing) / 0.5f;
      // Standing behind the player in control uses up to 240 of the allowance, leaving such a mate
      // less than 624 of depth difference.
      if (a * 240 + SIM_abs(at.z - cp.z) >= 864) continue;
      if (!IsSpotUnclaimed(m, e.point) || overlapRunners.Conflicts(m, e.point)) continue;
      const float cost = a * 480 + MdDist(at, e.point);
      // He must have more than 144 of depth to cover. The lane check comes last, so it runs only
      // for a mate who would otherwise become the cheapest.
      if (SIM_abs(at.z - e.point.z) <= 144 || cost >= cheapest || IsLaneBlocked(at, e.point, Q, radius)) continue;
      cheapest = cost;
      best = m;
    }
    // Nobody suits this gap, so the next best one is tried; a refused assignment below ends the
    // whole search instead.
    if (!best) continue;
    if (!AssignRun(best, 8, e.point)) return false;
    e.taken = true;
    overlapRunners.lastStartTick = MATCH_tick();
    return true;
  }
  return false;
}

bool AiAttackSupport::StartSwitchRelease() {
  const Player* C = playerInControl;
  if (!C) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(C);
  const float Zo = TEAM_getOffsideLine(side);
  const COORD3 cp = players.Position(C);
  // A runner may start up to 560 further from the offside line than the player in control, but
  // must be more than 320 from it.
  const float reach = SIM_abs(Zo - cp.z) + 560;
  const Player* best = nullptr;
  float widest = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    if (!p || p == C || players.FormationSlot(p) == 0) continue;
    const COORD3 at = players.Position(p);
    const float d = SIM_abs(Zo - at.z);
    if (d <= 320 || d >= reach) continue;
    // Positive only on the side of the player in control, so the runner must be outside him: with
    // him at x -700, a mate at -900 qualifies and one at 900 does not.
    const float out = at.x * MdSign(cp.x);
    if (out <= SIM_abs(cp.x)) continue;
    if (!best || out > widest) best = p, widest = out;
  }
  if (!IsAvailable(best, false)) return false;
  return AssignRun(best, 10, ReleaseTarget(best));
}
