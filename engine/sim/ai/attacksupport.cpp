// The attacking side's support play: the per-tick reading of the player in
// control of the ball, the side triggers and the lane test the runs share.
#include "engine/sim/ai/attacksupport.h"

#include <cfloat>
#include <new>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/players.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/game/game.h"

namespace {

// The two weights add up to 1, so a steady velocity is approached without over- or undershoot:
// about half of a change shows after 14 ticks (0.95 to the 14th is 0.49).
constexpr float kSmoothKeep = 0.95f;
constexpr float kSmoothTake = 0.05f;
constexpr float kMinGoalDistance = 16;
constexpr float kMinSpeedNorm = 0.0001f;
// Between the two bounds hesitation neither grows nor decays while the ball is held, so a pace
// hovering around one value does not make it flicker.
constexpr float kHesitationGrowBelow = 0.3f;
constexpr float kHesitationDecayAbove = 0.4f;
// At 0.02 a tick hesitation climbs from 0 to its cap of 1 in 50 ticks; the decay factor halves it
// in about 14.
constexpr float kHesitationStep = 0.02f;
constexpr float kHesitationDecay = 0.95f;
constexpr float kSideHeading = 0.125f;
constexpr std::int32_t kKeeperHoldTask = 20;
// The side triggers: 1280 wide, 288 in from the touchline, from 1072
// inside the side's own half to 1104 short of the attacked goal line.
constexpr float kTriggerInset = 288;
constexpr float kTriggerWidth = 1280;
constexpr float kTriggerOwnHalf = 1072;
constexpr float kTriggerShort = 1104;

// The widest gap: the depth short of the offside line, the nearest it may
// come to the goal line, the half width searched and the depth band.
constexpr float kGapShort = 432, kGapShortDeep = 336;
constexpr float kGapGoalMargin = 768, kGapGoalMarginDeep = 576;
constexpr float kGapHalfWidth = 672;
constexpr float kGapBand = 480;

constexpr std::int32_t kKickLofted = 1, kKickPass = 2, kKickKindBits = 3;

// Run kinds the census counts by role.
constexpr std::uint32_t kRunCrossFirst = 2, kRunCrossLast = 6, kRunRelease = 7, kRunOverlap = 8;
// Which running kinds (0 to 11) a strict availability test may take over:
// the cross runs never.
constexpr bool kRunReusable[12] = {true, true, false, false, false, false, false, true, true, true, true, true};
constexpr std::int32_t kStrictFreeTask = 4;
// No mode for this long after a kick-off, nor in the first ticks of a phase.
constexpr std::int32_t kKickOffQuietTicks = 300;
constexpr std::int32_t kPhaseQuietTicks = 20;
// Ticks to wait after a main run, by momentum level.
constexpr std::int32_t kMainRunWait[3] = {300, 240, 180};
// The early release's wait and its touchline band.
constexpr std::int32_t kEarlyReleaseWait = 60;
constexpr float kEarlyTouchline = 288;
// The side attack: the holder's room to the touchline, the reach to the
// last line (deeper with tactic 1), the eligible runners' width and reach.
constexpr float kSideTouchlineRoom = 480;
constexpr float kSideReach = 1440, kSideReachDeep = 2400;
constexpr float kSideRunnerWidth = 640;
constexpr float kSideRunnerRange = 960;
constexpr float kFrontCone = 0.7f;
constexpr float kSideRunMinDepth = 192;
// The side-run table by target role: the wing (0 right, 1 left, 2 none)
// and the depth limit, normal and with tactic 1.
struct SideRunRow {
  std::int32_t side;
  float depth, deepDepth;
};
// Indexed by target role 0 to 6. Role 3 names no wing and has zero depth limits, so it fails both
// the wing test and the depth test of IsEligibleForSideRun.
constexpr SideRunRow kSideRuns[7] = {{0, 1920, 2640}, {0, 1920, 2640}, {0, 1200, 1920}, {2, 0, 0},
                                     {1, 1200, 1920}, {1, 1920, 2640}, {1, 1920, 2640}};

float AtkClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

}  // namespace

// Height is ignored and the edges count as outside.
bool TriggerZone::Contains(const COORD3& p) const {
  const float dx = p.x - origin.x, dz = p.z - origin.z;
  return dx > 0 && dx < extent.x && dz > 0 && dz < extent.z;
}

AiAttackSupport::AiAttackSupport() { Init(); }

// Takes the settings first, then the phase state, then the triggers, which depend on the pitch
// size and are built here rather than each phase.
void AiAttackSupport::Init() {
  // The published support target outlives the support (the positioning is
  // made again each match) and is written only where runners are counted:
  // left as the last match ended, the next one's predictions would feed the
  // player it names until its first count.
  AIATK_view() = AiAttackSupportView{};
  attackingSide = 0;
  advance = goalwardCos = momentumSign = 0;
  playerInControl = nullptr;
  controlChanged = false;
  distToGoal = FLT_MAX;
  clearRadius = kClearRadius;
  lastKickTick = -1;
  const std::int32_t now = MATCH_tick();
  crossStartTick = crossEndTick = crossPrevStartTick = now;
  crossState = 2;
  ResetSettings();
  ResetPhase();
  const PitchConstants& pc = PITCH_constants();
  BuildTriggerZones(pc.halfWidth, pc.halfLength);
}

// Run by Init and by Update when the other side starts attacking. In Update it comes after
// Prepare, so it also clears the tactic flags, angle items and space info just filled in. The next
// Prepare fills them again, and the quiet ticks at the start of a phase make Update return before
// its mode tests read them.
void AiAttackSupport::ResetPhase() {
  ticksInPhase = 0;
  hesitation = 0;
  attackSide = 2;
  mode = 0;
  speed = speedNorm = goalwardSpeed = 0;
  smoothedVelocity = {0, 0, 0};
  movementHeading = 0;
  analysisReady = analysisReady2 = false;
  lastPlacementTick = -1;
  releaseArmed = dribbleFlag = false;
  sideRunScore = openness = pressure = 0;
  momentumLevel = 1;
  tacticSlot1 = false;
  supportTarget = releaseRunner = nullptr;
  mainRunActive = releaseActive = false;
  // With tick 0 here the wait for a main run is measured from the match's start, so once the match
  // is older than the longest wait a new phase owes none.
  mainRunTick = releaseTick = 0;
  mainRunTarget = {0, 0, 0};
  for (const Player*& c : crossRunners) c = nullptr;
  overlapRunners = OverlapList{};
  earlyRelease = earlyReleaseUsed = false;
  crossActive = crossHold = false;
  tacticSlot2 = false;
  supportCount = 0;
  angleItemCount = validItemCount = 0;
  spaceInfo.count = 0;
  spaceInfo.maxAngularWidth = spaceInfo.maxScore = 0;
}

void AiAttackSupport::OnKick(std::int32_t flags) {
  // The kick's kind by its lofted and pass bits taken together: a lofted
  // pass is neither.
  const std::int32_t kind = flags & kKickKindBits;
  if (kind == kKickPass) releaseArmed = true;
  if (kind == kKickLofted) dribbleFlag = true;
  // Stamped for every kick, also for one whose kind bits set neither flag (0 or 3).
  lastKickTick = MATCH_tick();
}

void AiAttackSupport::BuildTriggerZones(float hw, float hl) {
  // Both ends share this depth, which works out as hl - 32. With hl = 2000 the +z triggers run
  // from z = -1072 to 896, which is 1104 short of the line; the -z ones run from -896 to 1072.
  const float depth = hl - kTriggerShort + kTriggerOwnHalf;
  const float outer = hw - kTriggerInset - kTriggerWidth;  // inner edge of the +x trigger
  const COORD3 extent{kTriggerWidth, 0, depth};
  // Toward +z the left wing is at +x; toward -z it is at -x.
  triggerZones[0][0] = {{outer, 0, -kTriggerOwnHalf}, extent, "L_SIDE_TRIGGER"};
  triggerZones[0][1] = {{-hw + kTriggerInset, 0, -kTriggerOwnHalf}, extent, "R_SIDE_TRIGGER"};
  triggerZones[1][0] = {{-hw + kTriggerInset, 0, kTriggerShort - hl}, extent, "L_SIDE_TRIGGER"};
  triggerZones[1][1] = {{outer, 0, kTriggerShort - hl}, extent, "R_SIDE_TRIGGER"};
}

// Must run before Update, whose tests read the player, the change flag and the tactic flags set
// here. With nobody in control it keeps the last player, so when the same man regains the ball
// that is no change of control and his smoothed movement carries on.
void AiAttackSupport::Prepare() {
  controlChanged = false;
  const Player* p = AI_playerInControl();
  if (!p) return;
  if (p != playerInControl) {
    analysisReady = analysisReady2 = false;
    speed = speedNorm = 0;
    smoothedVelocity = {0, 0, 0};
    movementHeading = 0;
    // The value -1 makes Update place the supports again on its next full pass instead of waiting
    // out the placement interval.
    lastPlacementTick = -1;
    controlChanged = true;
    playerInControl = p;
  }
  BuildAngleItems();
  BuildSpaceInfo();
  const std::int32_t side = AI_players()->Side(p);
  const TEAM_DATA_T& d = TEAM_getData(side & 1);
  tacticSlot1 = d.tactics[1] == 1;
  tacticSlot2 = d.tactics[2] == 1;
  tacticSlot3 = d.tactics[3] == 1;
  const AiLinePositioning* offense = AIPOS_linePositioner(side, true);
  const LinePositioning* first = offense && offense->lineCount > 0 ? offense->lines[0] : nullptr;
  // Four or more men in the offence's first line, or tactic 1, open the short wait of
  // WaitedSinceMainRun.
  earlyRelease = (first && first->target.count > 3) || tacticSlot1;
}

// Reads the situation, counts the runs under way, picks one mode and then acts on it. The early
// returns at the top leave mode, support count and runner census as the last full pass left them.
void AiAttackSupport::Update() {
  const Player* p = AI_playerInControl();
  if (!p || MATCH_playState() != kPlayStateOpenPlay || FREEKICK_isCurrentKick()) return;
  AiPlayers* players = AI_players();
  const std::int32_t side = players->Side(p);
  if (!TEAM_isAttacking(side)) return;
  const BALL_STATE_DEF& ball = BALL_state();
  if (players->FormationSlot(p) == 0 && (ball.handHolder == p || players->Task(p) == kKeeperHoldTask)) return;
  if (side == attackingSide) {
    // A phase lasts until the other side attacks. Ticks on which Update returned above do not
    // count towards it, but do not end it either.
    ++ticksInPhase;
  } else {
    attackingSide = side;
    ResetPhase();
  }
  momentumLevel = AI_momentumLevel(side);
  // Levels 0, 1 and 2 become -1, 0 and 1.
  momentumSign = float(momentumLevel - 1);
  UpdateMovement(p, ball.possessor == p);
  if (const PolarOccupancyMap* map = AI_globalMap()) map->GetPressureAndOpenness(&pressure, &openness);
  if (const AiPosition* a = AiPosition::Get())
    if (openness > a->maxCoverWeight) openness = a->maxCoverWeight;
  analysisReady = analysisReady2 = true;
  mode = 0;
  const bool afterKickOff =
      MATCH_previousPlayState() == GS_KICKOFF && MATCH_tick() - MATCH_playStateTick() <= kKickOffQuietTicks;
  if (afterKickOff || ticksInPhase < kPhaseQuietTicks) return;
  // The count has to precede the mode tests: they read mainRunActive, releaseActive and
  // mainRunTick, which it refreshes from the players' runs.
  const std::int32_t runners = CountRunners();
  UpdateCrossPhase();
  // The first test to answer true wins, so the order is the priority. SideAttackTest comes last
  // and also writes attackSide and sideRunScore; when an earlier test wins, those keep older
  // values.
  if (!crossActive) {
    if (controlChanged && WideReleaseTest()) mode = 2;
    else if (SwitchReleaseTest()) mode = 6;
    else if (LayoffReleaseTest()) mode = 4;
    else if (OverlapTest()) mode = 5;
    else if (SideAttackTest()) mode = 1;
  } else if (!crossRunners[2]) {
    // Slot 2 holds the run of kind 4, so a cross run is started while that one is not taken.
    mode = 3;
  }
  const AiLinePositioning* pos = AIPOS_linePositioner(side, true);
  // The cast holds because the positioner was asked for with offense = true.
  const bool crowded = pos && static_cast<const AiOffense*>(pos)->fewDefendersBehind;
  if (crowded) {
    supportCount = 0;
  } else {
    std::int32_t humans = 0;
    for (int i = 0; i < 11; ++i)
      if (const Player* q = TEAM_listPlayer(side, i); q && players->IsHumanControlled(q)) ++humans;
    const std::int32_t open = SIM_floatToInt((openness - pressure) * 3 + hesitation);
    // More open space and hesitation ask for more supports; human-controlled mates and counted
    // runs take their place. No human costs as much as one. With openness 0.8, pressure 0.2 and
    // hesitation 0.3, open is 2 (from 2.1); with one human and one run that gives 2 - 1 - 1 + 2 =
    // 2. The result is held to 0 to 3.
    const std::int32_t g = (open > 0 ? open : 0) - (humans > 1 ? humans : 1) - runners + 2;
    supportCount = g < 0 ? 0 : (g > 3 ? 3 : g);
  }
  const std::int32_t now = MATCH_tick();
  if (lastPlacementTick == -1 || now - lastPlacementTick > kPlacementTicks - 1) {
    PlaceSupports();
    lastPlacementTick = now;
  }
  switch (mode) {
    case 1: StartSideAttack(); break;
    case 2: StartWideRelease(); break;
    case 3: StartCrossRun(); break;
    case 4: StartLayoffRelease(); break;
    case 5:
      if (PRACTICE_inModes30To34(GAME_flow().practiceMode)) break;
      // In mode 5 the chain stopped before SideAttackTest, so it runs here to bring attackSide up
      // to date for StartSideAttack. The overlap is started whether or not the side attack was.
      if (SideAttackTest()) StartSideAttack();
      StartOverlap();
      break;
    case 6: StartSwitchRelease(); break;
    default: break;
  }
}

// Cheap refusals come first, because WaitedSinceMainRun can set earlyReleaseUsed and should be
// asked only when place and running runs already allow an attack.
bool AiAttackSupport::SideAttackTest() {
  const Player* c = playerInControl;
  if (!c) return false;
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(c);
  const float hw = PITCH_constants().halfWidth;
  if (hw - SIM_abs(at.x) <= kSideTouchlineRoom) return false;
  if (mainRunActive || releaseActive) return false;
  const float D = tacticSlot1 ? kSideReachDeep : kSideReach;
  const float e = SIM_abs(TEAM_getOffsideLine(players.Side(c)) - at.z);
  if (e > D) return false;
  if (!WaitedSinceMainRun()) return false;
  attackSide = ChooseAttackSide();
  // With no side chosen the score is 0, which cannot beat the positive thresholds below, so
  // StartSideAttack is reached from here only with a wing named.
  sideRunScore = attackSide == 2 ? 0 : (openness + hesitation) / 2;
  // The threshold blends over the distance to the offside line, then over the holder's width.
  // Without tactic 1, e = 960 is halfway and gives l = 0.275 and m = 0.35; at a width of 936,
  // again halfway, the score must beat 0.3125. With tactic 1 it is a flat 0.15.
  const float l = AIMATH_mapRangeClamped(e, 480, D, tacticSlot1 ? 0.15f : 0.05f, tacticSlot1 ? 0.15f : 0.5f);
  const float m = AIMATH_mapRangeClamped(e, 480, D, tacticSlot1 ? 0.15f : 0.4f, tacticSlot1 ? 0.15f : 0.3f);
  return AIMATH_mapRangeClamped(SIM_abs(at.x), 672, 1200, l, m) < sideRunScore;
}

// CountRunners moves mainRunTick on while a main run lasts, so the wait counts from the run's end.
// Level 0 needs 301 ticks, or 61 with earlyRelease. Taking the short way sets earlyReleaseUsed,
// which narrows the eligible runners until ResetPhase clears it.
bool AiAttackSupport::WaitedSinceMainRun() {
  const std::int32_t level = momentumLevel < 0 ? 0 : (momentumLevel > 2 ? 2 : momentumLevel);
  const std::int32_t waited = MATCH_tick() - mainRunTick;
  if (waited > kMainRunWait[level]) return true;
  if (earlyRelease && waited > kEarlyReleaseWait) {
    earlyReleaseUsed = true;
    return true;
  }
  return false;
}

bool AiAttackSupport::IsEligibleForSideRun(const Player* p, float xLimit, bool matchSide) const {
  if (!p || p == playerInControl) return false;
  AiPlayers& players = *AI_players();
  // After an early release only back-line players on the outside go,
  // unless the ball player is one himself or the mate hugs the touchline.
  if (earlyReleaseUsed && playerInControl) {
    const AiLinePositioning* pos = AIPOS_linePositioner(players.Side(p), true);
    const std::int32_t cRole = pos ? pos->GetCurrentRole(playerInControl) : -1;
    const bool outerBack = pos && pos->GetCurrentLineKind(playerInControl) == 0 && (cRole <= 1 || cRole >= 5);
    const bool touchline = PITCH_constants().halfWidth - SIM_abs(players.Position(p).x) <= kEarlyTouchline;
    if (!outerBack && !touchline && pos) {
      const std::int32_t r = pos->GetCurrentRole(p);
      if (pos->GetCurrentLineKind(p) != 0 || (r >= 2 && r <= 4)) return false;
    }
  }
  const std::int32_t role = players.TargetLineRole(p);
  if (role < 0 || role > 6) return false;
  const SideRunRow& row = kSideRuns[role];
  // With matchSide the role's wing must be the chosen one; without it either wing will do, but a
  // role with no wing is still refused.
  if (matchSide ? row.side != attackSide : row.side == 2) return false;
  if (!IsAvailable(p, false)) return false;
  const COORD3 at = players.Position(p);
  const float depth = SIM_abs(TEAM_getOffsideLine(players.Side(p)) - at.z);
  if (!(depth > kSideRunMinDepth && depth < (tacticSlot1 ? row.deepDepth : row.depth))) return false;
  return SIM_abs(at.x) > xLimit;
}

// Relies on attackSide as SideAttackTest left it. Among the eligible mates close to the holder and
// outside his front cone, the one furthest towards the attacked goal goes; on equal depth the
// first in the team list keeps the place.
bool AiAttackSupport::StartSideAttack() {
  const Player* c = playerInControl;
  const PolarOccupancyMap* map = AI_globalMap();
  if (!c || !map) return false;
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(c);
  const float forward = SUPPORT_forward(c);
  const Player* best = nullptr;
  float bestDepth = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side, i);
    if (!q || players.FormationSlot(q) == 0 || !IsEligibleForSideRun(q, kSideRunnerWidth, true)) continue;
    const PolarOccupancyMap::Record* r = map->GetPlayerRecord(q);
    if (!r || map->SectorAt(r->sector).frontWeight >= kFrontCone || r->distance > kSideRunnerRange) continue;
    // Multiplying by the attack direction makes a larger value mean nearer the attacked goal at
    // either end.
    const float depth = players.Position(q).z * forward;
    if (!best || depth > bestDepth) best = q, bestDepth = depth;
  }
  if (!best) return false;
  const float x = AtkClamp(SIM_abs(players.Position(c).x), 720, 1344);
  float sign = attackSide == 0 ? 1.0f : -1.0f;
  // Toward +z (end 0) the wings swap sides.
  if (forward > 0) sign = -sign;
  // The wider the holder, the wider the target: holder widths of 720 to 1344 map to 1680 to 1824,
  // so 1032 gives 1752. The run ends level with the offside line.
  mainRunTarget = {sign * (1680 + 144 * (x - 720) / 624), 0, TEAM_getOffsideLine(side)};
  return AssignRun(best, 1, mainRunTarget);
}

void AiAttackSupport::UpdateMovement(const Player* p, bool holdsBall) {
  AiPlayers* players = AI_players();
  const COORD3 v = players->Velocity(p);
  smoothedVelocity.x = kSmoothKeep * smoothedVelocity.x + kSmoothTake * v.x;
  smoothedVelocity.y = 0;
  smoothedVelocity.z = kSmoothKeep * smoothedVelocity.z + kSmoothTake * v.z;
  speed = MATH_approxLength2D(smoothedVelocity.x, smoothedVelocity.z);
  movementHeading = MATH_atan2Turns(smoothedVelocity.x, smoothedVelocity.z);
  speedNorm = AtkClamp(speed / kFullSpeed, kMinSpeedNorm, 1);
  const COORD3 pos = players->Position(p);
  const float goalZ = TEAM_attackedGoalLineZ(players->Side(p));
  // 1 on the attacked goal line, 0 on halfway, -1 on the own goal line; the guard avoids dividing
  // by a zero goal line.
  advance = goalZ != 0 ? AtkClamp(pos.z / goalZ, -1, 1) : 0;
  const COORD3 goal{0, 0, goalZ};
  const float d = MATH_distanceXZ(pos, goal);
  // The floor keeps the division below finite when the player stands on the goal's centre; nearer
  // than 16 the direction comes out shorter than a unit vector.
  distToGoal = d > kMinGoalDistance ? d : kMinGoalDistance;
  const float ux = (goal.x - pos.x) / distToGoal, uz = (goal.z - pos.z) / distToGoal;
  const float along = smoothedVelocity.x * ux + smoothedVelocity.z * uz;
  goalwardSpeed = along / kFullSpeed;
  // The speed is an approximate length, so the quotient can slip past 1 and needs the clamp.
  goalwardCos = speed > 0 ? AtkClamp(along / speed, -1, 1) : 0;
  if (holdsBall) {
    // Ranges from 0, running straight away from goal or nearly still, to 1, at full speed towards
    // it. Moving square across at half speed gives 0.5 * 0.5 = 0.25, so hesitation grows.
    const float h = (0.5f * goalwardCos + 0.5f) * speedNorm;
    if (h < kHesitationGrowBelow) hesitation += kHesitationStep;
    if (h > kHesitationDecayAbove) hesitation *= kHesitationDecay;
    if (hesitation > 1) hesitation = 1;
  } else {
    hesitation *= kHesitationDecay;
  }
}

// Answers 1 for the left wing, 0 for the right and 2 for none. The triggers are stored the other
// way round, left at index 0, hence the crossed returns. A trigger the player stands in outranks
// his heading.
std::int32_t AiAttackSupport::ChooseAttackSide() const {
  const Player* p = playerInControl;
  if (!p) return 2;
  AiPlayers* players = AI_players();
  const float goalZ = TEAM_attackedGoalLineZ(players->Side(p));
  const TriggerZone* zones = triggerZones[goalZ < 0 ? 1 : 0];
  const COORD3 pos = players->Position(p);
  if (zones[0].Contains(pos)) return 1;
  if (zones[1].Contains(pos)) return 0;
  // The heading taken in the attack direction: toward -z the whole picture
  // turns half a turn, as the triggers do, so running straight at either
  // goal names no side.
  const float m = goalZ < 0 ? -1.0f : 1.0f;
  const float vx = m * smoothedVelocity.x, vz = m * smoothedVelocity.z;
  // Heading 0 is straight at the goal and 0.125 is 45 degrees. Velocity (3, 2) attacking +z gives
  // about 0.16, the left; attacking -z it is turned to (-3, -2), about -0.34, the right.
  const float h = vx == 0 && vz == 0 ? 0 : MATH_wrapTurns(MATH_atan2Turns(vx, vz));
  if (h >= kSideHeading) return 1;
  if (h <= -kSideHeading) return 0;
  return 2;
}

// Finds a point between the opponents for a cross run: the depth comes from the offside line, the
// width from the gaps among opponents near that depth. Each cross kind takes a gap of its own
// rank, so runners spread out instead of sharing one.
void AiAttackSupport::FindWidestGap(std::int32_t side, std::int32_t kind, COORD3* out) const {
  const float zo = TEAM_getOffsideLine(side);
  const float sign = zo < 0 ? -1.0f : 1.0f;
  float t = zo - sign * (tacticSlot3 ? kGapShortDeep : kGapShort);
  const float goalZ = TEAM_attackedGoalLineZ(side);
  const float margin = tacticSlot3 ? kGapGoalMarginDeep : kGapGoalMargin;
  // Pulls the point back when it would come too near the goal line. With the offside line at 1800
  // and the goal line at 2000, t is 1368, only 632 away, so it becomes 1232.
  if (SIM_abs(goalZ - t) < margin) t = goalZ < 0 ? goalZ + margin : goalZ - margin;
  float xs[2 + 11];
  int n = 0;
  // The two ends are always present, so there is at least one piece even with no opponent in the
  // band.
  xs[n++] = -kGapHalfWidth;
  xs[n++] = kGapHalfWidth;
  AiPlayers* players = AI_players();
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side ^ 1, i);
    if (!q || players->FormationSlot(q) == 0) continue;
    const COORD3 at = players->Position(q);
    if (SIM_abs(at.z - t) <= kGapBand && SIM_abs(at.x) < kGapHalfWidth) xs[n++] = at.x;
  }
  AI_insertionSort(xs, n, [](float a, float b) { return a > b ? 1 : 0; });
  // The gaps, widest first (equal widths in x order).
  struct Piece {
    float lo, hi;
  };
  Piece pieces[12 + 2 * kCrossSlots];
  int count = 0;
  for (int i = 0; i + 1 < n; ++i)
    if (xs[i + 1] > xs[i]) pieces[count++] = {xs[i], xs[i + 1]};
  AI_insertionSort(pieces, count, [](const Piece& a, const Piece& b) { return b.hi - b.lo > a.hi - a.lo ? 1 : 0; });
  // The slot's rank among the points: the centre slot first.
  static constexpr int kSlotRank[kCrossSlots] = {3, 1, 0, 2, 4};
  // Kinds outside 2 to 6 are treated as the centre slot, kind 4, and get the widest gap.
  const std::int32_t slot = kind >= 2 && kind <= 6 ? kind - 2 : 2;
  const int rank = kSlotRank[slot];
  float mid = 0;
  if (rank < count) {
    mid = 0.5f * (pieces[rank].lo + pieces[rank].hi);
  } else if (count > 0) {
    // Beyond the line's own gaps: halve the widest piece, whose middle is
    // already someone's point, and hand out its halves' middles, left first.
    int given = count;
    // Each round hands out two points. With no opponent in the band the one piece is -672 to 672
    // and rank 0 gets 0. Rank 1 then gets -336 and rank 2 gets 336; the next round halves the left
    // piece, giving -504 to rank 3 and -168 to rank 4.
    while (given <= rank) {
      const Piece w = pieces[0];
      const float half = 0.5f * (w.lo + w.hi);
      const Piece a{w.lo, half}, b{half, w.hi};
      if (given == rank) mid = 0.5f * (a.lo + a.hi);
      if (given + 1 == rank) mid = 0.5f * (b.lo + b.hi);
      given += 2;
      // The halves go back in width order, after any piece as wide.
      for (int i = 1; i < count; ++i) pieces[i - 1] = pieces[i];
      --count;
      pieces[count++] = a;
      pieces[count++] = b;
      AI_insertionSort(pieces, count, [](const Piece& p, const Piece& q) { return q.hi - q.lo > p.hi - p.lo ? 1 : 0; });
    }
  }
  *out = {mid, 0, t};
}

// Solves for where the line from a to b crosses the circle of radius r around c, as fractions of
// the way (0 at a, 1 at b). From (0, 0) to (0, 100) with c at (10, 50) and r = 20 the crossings
// are about 0.33 and 0.67, so it is blocked; with r = 8 there are none.
bool AiAttackSupport::IsLaneBlocked(const COORD3& a, const COORD3& b, const COORD3& c, float r) {
  const float dx = b.x - a.x, dz = b.z - a.z;
  const float fx = a.x - c.x, fz = a.z - c.z;
  const float qa = dx * dx + dz * dz;
  const float qb = 2 * (fx * dx + fz * dz);
  const float qc = fx * fx + fz * fz - r * r;
  // With a and b on the same spot there is no line, and dividing by qa would fail; only whether
  // the spot lies inside the circle counts.
  if (qa <= 0) return qc < 0;
  const float disc = qb * qb - 4 * qa * qc;
  if (disc < 0) return false;
  const float root = MATH_sqrtf(disc);
  const float entry = (-qb - root) / (2 * qa), exit = (-qb + root) / (2 * qa);
  if (entry > 1 || exit < 0) return false;
  // Either the lane enters the circle on its way, or both ends lie inside it.
  if (entry > 0 || exit > 1) return true;
  // A inside the circle and B beyond it: blocked when the way leads toward C.
  const float toC = MATH_atan2Turns(c.x - a.x, c.z - a.z);
  const float toB = MATH_atan2Turns(dx, dz);
  return MATH_absWrappedTurns(toC - toB) <= 0.125f;
}

bool AiAttackSupport::AssignRun(const Player* p, std::uint32_t kind, const COORD3& target) {
  AiPosition* a = AiPosition::Get();
  AiPlayerBlock* b = a ? a->Block(p) : nullptr;
  if (!b || AI_players()->Task(p) != SupportAttack::kRunTask) return false;
  // Checked before the old run is destroyed, so a refused kind leaves the player's present run
  // untouched.
  if (kind > 11) return false;
  // The run lives in the block's own storage, so it is ended by calling its destructor and must
  // not be deleted; the next run is built over the same bytes.
  if (b->run) b->run->~SupportAttack();
  b->run = nullptr;
  SupportAttack* run = nullptr;
  if (kind == 0) run = new (b->runStorage) SupportAttackSupport();
  else if (kind == 1) run = new (b->runStorage) SupportAttackSideAttack();
  else if (kind <= 6) run = new (b->runStorage) SupportAttackCross();
  else run = new (b->runStorage) SupportAttack3rdManRelease();
  run->Init(p, std::int32_t(kind));
  run->Start(target, playerInControl);
  b->run = run;
  // RunOf goes by this mark, not by the pointer alone, so the run is hidden again once supportRun
  // holds another value.
  b->supportRun = 1;
  if (runStartCallback) runStartCallback(p, kind, target);
  return true;
}

// Holds a single request; a second one before StartRequestedRun replaces the first.
void AiAttackSupport::RequestRun(const Player* p, std::uint32_t kind, const COORD3& target) {
  requested_ = {p, kind, target};
}

const Player* AiAttackSupport::StartRequestedRun() {
  const RunRequest r = requested_;
  // Cleared before the attempt, so a request that AssignRun refuses is dropped rather than tried
  // again.
  requested_.player = nullptr;
  return r.player && AssignRun(r.player, r.kind, r.target) ? r.player : nullptr;
}

SupportAttack* AiAttackSupport::RunOf(const Player* p) const {
  AiPosition* a = AiPosition::Get();
  AiPlayerBlock* b = a ? a->Block(p) : nullptr;
  return b && b->supportRun == 1 ? b->run : nullptr;
}

// Rebuilds the census from the runs themselves, so a run that has ended drops out without notice.
// Plain supports (kind 0) are not counted and do not lower the number Update asks for.
std::int32_t AiAttackSupport::CountRunners() {
  mainRunActive = releaseActive = false;
  supportTarget = releaseRunner = nullptr;
  overlapRunners.count = 0;
  overlapRunners.runners[0] = overlapRunners.runners[1] = nullptr;
  for (const Player*& c : crossRunners) c = nullptr;
  AiPlayers& players = *AI_players();
  const std::int32_t side = playerInControl ? players.Side(playerInControl) : attackingSide;
  const std::int32_t now = MATCH_tick();
  std::int32_t counted = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side, i);
    const SupportAttack* run = RunOf(q);
    if (!run || players.FormationSlot(q) == 0 || players.Task(q) != SupportAttack::kRunTask) continue;
    const std::uint32_t kind = std::uint32_t(run->kind);
    if (kind == 1 || kind == 9 || kind == 10 || kind == 11) {
      supportTarget = q;
      mainRunActive = true;
      mainRunTick = now;
      mainRunTarget = run->target;
    } else if (kind >= kRunCrossFirst && kind <= kRunCrossLast) {
      crossRunners[kind - kRunCrossFirst] = q;
    } else if (kind == kRunRelease) {
      releaseActive = true;
      releaseRunner = q;
      releaseTick = now;
    } else if (kind == kRunOverlap) {
      overlapRunners.lastSeenTick = now;
      // The list has room for two; a third overlap run is still counted in the result.
      if (overlapRunners.count < 2) overlapRunners.runners[overlapRunners.count++] = q;
    } else {
      continue;
    }
    ++counted;
  }
  AiAttackSupportView& view = AIATK_view();
  // Written even when null, so the view stops naming a player once his main run is over.
  view.supportTarget = supportTarget;
  return counted;
}

bool AiAttackSupport::GetRunOrder(const Player* p, COORD3* target, COORD3* look, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  SupportAttack* run = RunOf(p);
  if (run && players.Task(p) == SupportAttack::kRunTask) return run->GetOrder(target, look, speed, valid);
  // Nothing drives him: his run is over where he stands.
  *target = *look = players.Position(p);
  *speed = players.Speed(p);
  *valid = true;
  return true;
}

// Tells whether a player may be given a run. The plain test accepts one on the run task with no
// run or a kind 0 support. The strict test also accepts the free task, whatever run is recorded,
// and the running kinds that kRunReusable allows.
bool AiAttackSupport::IsAvailable(const Player* p, bool strict) const {
  if (!p || p == AI_playerInControl()) return false;
  AiPlayers& players = *AI_players();
  if (SUPPORT_isBeyondOffsideLine(p) || players.IsHumanControlled(p)) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* c = ball.controller;
  // While the man in slot 0 has the ball in his hands, nobody is available.
  if (c && players.FormationSlot(c) == 0 && ball.handHolder == c) return false;
  const std::int32_t task = players.Task(p);
  const SupportAttack* run = RunOf(p);
  if (strict && task == kStrictFreeTask) return true;
  if (task != SupportAttack::kRunTask) return false;
  if (!run) return true;
  if (!strict) return run->kind == 0;
  // The range check guards the table index.
  return run->kind >= 0 && run->kind < 12 && kRunReusable[run->kind];
}

// Null when there is no manager or its support could not be made, so callers must test the result.
AiAttackSupport* AIATK_get() {
  AiPosition* a = AiPosition::Get();
  return a ? a->attackSupport : nullptr;
}

// The support play alone, outside the positioning manager's update (which
// runs it in open play): for callers that drive it by itself.
void AI_updateSupportPositions() {
  if (AiAttackSupport* s = AIATK_get()) {
    s->Prepare();
    s->Update();
  }
}
