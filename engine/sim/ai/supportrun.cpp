// Support attack runs: the shared tests, the run speed tables and the plain
// support run's states and order.
#include "engine/sim/ai/supportrun.h"

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/curves.h"

namespace {

// Steers a team mate's support run while his side attacks. Callers ask a run object for an order
// through GetOrder, which first checks that the run may go on, then moves a small state machine
// one step and fills in where to go, where to look and how fast. Both kinds of run here share the
// stop tests, the reaction delay and the test for a spot already taken, and both start from state
// 0 with the points and ball player handed to Start. The plain run waits, runs to a target kept
// onside and can ask for a release run in its place; the side attack goes wide past the ball
// player, cuts towards the last line and then holds.
struct RunSpeedPair {
  float key, speed;
};
using RunSpeedTable = RunSpeedPair[6];

// Keys are squared distances in rising order, which the lookup relies on: 64 is 8 units, 112896 is
// 336 and 3686400 is 1920. A row's speed holds for distances below its key.
const RunSpeedTable kForwardFar = {{64, 0}, {1024, 1.5f}, {2304, 3.0f}, {112896, 4.5f}, {589824, 6.0f}, {3686400, 6.5f}};
const RunSpeedTable kForwardNear = {{64, 0}, {1024, 1.5f}, {2304, 3.0f}, {9216, 4.5f}, {36864, 6.0f}, {518400, 6.5f}};
// Running back tops out at 4.5 inside the table, and in the near table the 4.5 comes only from 960
// units on; farther than 2400 the caller's own value takes over.
const RunSpeedTable kBackFar = {{256, 0}, {2304, 1.5f}, {9216, 3.0f}, {331776, 4.5f}, {921600, 4.5f}, {5760000, 4.5f}};
const RunSpeedTable kBackNear = {{256, 0}, {2304, 1.5f}, {9216, 3.0f}, {331776, 3.0f}, {921600, 3.0f}, {5760000, 4.5f}};

float RunSpeedLookup(const RunSpeedTable& t, float d2, float beyond) {
  // The first key strictly above d2 wins, so a distance equal to a key already takes the next row.
  // Past the last key the result is `beyond`, which Order passes as the player's top speed.
  for (const RunSpeedPair& p : t)
    if (p.key > d2) return p.speed;
  return beyond;
}

// b = 0 gives the far table and b = 1 the near one. At 200 units (d2 = 40000) the forward tables
// give 4.5 and 6.5, so b = 0.5 yields 5.5.
float RunSpeedBlend(const RunSpeedTable& far, const RunSpeedTable& near, float d2, float beyond, float b) {
  return AIMATH_mapRangeClamped(b, 0, 1, RunSpeedLookup(far, d2, beyond), RunSpeedLookup(near, d2, beyond));
}

float RunSqXZ(const COORD3& a, const COORD3& b) { return COORD3_distanceSqXZ(&a, &b); }
float RunClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }

// Another team mate aiming this near a spot has taken it.
constexpr float kSpotTakenSq = 82944;  // 288 squared
// The plain support arrives strictly within 48 of its target.
constexpr float kArrivedSq = 2304;
// Within 480 of the attacked goal line the plain support gives up.
constexpr float kGoalLineMargin = 480;
// Ticks ahead the ball player is projected by his smoothed movement.
constexpr float kProjectTicks = 30;
// The runner keeps out of the ball player's way within 400 of him.
constexpr float kAvoidNearSq = 160000;
constexpr float kAvoidMinSpeedNorm = 0.3f;
// The switch to a release: the smoothed speed, width and heading it needs.
constexpr float kSwitchSpeedNorm = 0.5f;
constexpr float kSwitchMinWidth = 960;
constexpr float kSwitchHeading = 0.13888889f;  // 50 degrees
constexpr std::int32_t kReleaseKind = 11;

// The side attack: how far ahead the ball player and the runner are
// projected, the penalty box's half width, the overlap point's lead, the
// approach's reach and limits.
constexpr float kSideProjectTicks = 10;
constexpr float kBoxHalfWidth = 1056;
constexpr float kOverlapLead = 336;
constexpr float kOverlapReachedSq = 1024;  // 32 squared
// At the overlap point the runner calls for the ball this long.
constexpr std::int32_t kOverlapArmTicks = 60;
constexpr float kApproachFrontWeight = 0.5f;
constexpr float kApproachMaxX = 2128;
constexpr float kApproachTouchline = 240;
constexpr float kApproachBeyondLine = 160;
constexpr float kApproachMaxLag = 1600;
constexpr float kApproachArrivedSq = 20736;  // 144 squared
constexpr float kApproachSlowSq = 102400;    // 320 squared
constexpr float kHoldBehindLine = 96;
constexpr float kHoldPull = 0.03f;
constexpr float kApproachStep = 35;

float RunForward(const Player* p) { return SUPPORT_forward(p); }
float RunSign(float x) { return x < 0 ? -1.0f : 1.0f; }
// The player moved `ticks` of his current speed along his direction of travel.
COORD3 RunAhead(const Player* p, float ticks) {
  AiPlayers& players = *AI_players();
  COORD3 out;
  const COORD3 at = players.Position(p);
  AIMATH_offsetByHeading(&at, ticks * players.Speed(p), players.MoveDirection(p), &out);
  return out;
}
// The z of the opponents' deepest outfield player, else the offside line.
float RunDeepestOpponentZ(const Player* p) {
  const std::int32_t side = AI_players()->Side(p);
  // The result can be this player's own offside line when the other team has no last line player
  // recorded, so callers get a usable z either way.
  const Player* q = TEAM_getRecord((side ^ 1) & 1).lastLinePlayer;
  return q ? AI_players()->Position(q).z : TEAM_getOffsideLine(side);
}

}  // namespace

float SUPPORT_runSpeedForward(float d2, float beyond, float b) {
  return RunSpeedBlend(kForwardFar, kForwardNear, d2, beyond, b);
}
float SUPPORT_runSpeedBack(float d2, float beyond, float b) { return RunSpeedBlend(kBackFar, kBackNear, d2, beyond, b); }

float SUPPORT_forward(const Player* p) { return TEAM_attackedGoalLineZ(AI_players()->Side(p)) < 0 ? -1.0f : 1.0f; }

// Only in the other side's half: a line pushed up past the halfway line
// puts nobody offside in his own half.
bool SUPPORT_isBeyondOffsideLine(const Player* p) {
  // Multiplying by the attack direction lets one comparison serve both ends. Attacking towards
  // negative z with the line at -400, a runner at -500 gives 500 and 100, both positive, so he is
  // beyond it.
  const float z = AI_players()->Position(p).z, forward = SUPPORT_forward(p);
  return z * forward > 0 && (z - TEAM_getOffsideLine(AI_players()->Side(p))) * forward > 0;
}

void SupportAttack::Init(const Player* runner, std::int32_t runKind) {
  player = runner;
  kind = runKind;
  state = 0;
}

// inControl may be null. The plain run ends once somebody else takes control, while the side
// attack keeps measuring against this player even then.
void SupportAttack::Start(const COORD3& runTarget, const Player* inControl) {
  target = point2 = movePoint = runTarget;
  startController = inControl;
}

bool SupportAttack::IsFinished() const {
  return state == kStateOver || AI_players()->Task(player) != kRunTask;
}

// True means the run has lost its grounds: play has stopped, the side no longer attacks, the
// player has another task or no support run in his block, or the other side has the ball. With
// keeperClause set, a holder in formation slot 0 ends it as well, whichever side he is on.
bool SupportAttack::StopTest(bool keeperClause) const {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(player);
  if (MATCH_playState() != kPlayStateOpenPlay) return true;
  if (!TEAM_getRecord(side & 1).attacking) return true;
  if (players.Task(player) != kRunTask) return true;
  AiPosition* a = AiPosition::Get();
  const AiPlayerBlock* b = a ? a->Block(player) : nullptr;
  if (!b || b->supportRun != 1) return true;
  const Player* holder = BALL_state().possessor;
  // A loose ball does not end the run, so a pass in flight leaves it going.
  if (!holder) return false;
  if (keeperClause && players.FormationSlot(holder) == 0) return true;
  return players.Side(holder) != side;
}

bool SupportAttack::ShouldStop() const { return StopTest(true); }

void SupportAttack::Finish() {
  if (state == kStateOver) return;
  counter = 0;
  state = kStateOver;
}

bool SupportAttack::IsSpotTaken(const COORD3& s) const {
  AiPlayers& players = *AI_players();
  AiPosition* a = AiPosition::Get();
  if (!a) return false;
  const std::int32_t side = players.Side(player);
  // List entry 0 is left out. A team mate counts by the target of his support run if he has one,
  // otherwise by his line target, so two runners are kept from heading for the same space before
  // either gets there.
  for (int i = 1; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(side, i);
    const AiPlayerBlock* b = a->Block(q);
    if (!b || q == player || players.Task(q) != kRunTask) continue;
    const SupportAttack* run = b->supportRun == 1 ? b->run : nullptr;
    const COORD3& aim = run ? run->target : b->lineTarget;
    if (RunSqXZ(aim, s) < kSpotTakenSq) return true;
  }
  return false;
}

// Pulls the point back to the line and never pushes it forward; x is left alone.
void SupportAttack::ClampToOffsideLine(COORD3* t) const {
  const float line = TEAM_getOffsideLine(AI_players()->Side(player));
  if ((t->z - line) * SUPPORT_forward(player) > 0) t->z = line;
}

bool SupportAttack::BeyondOffsideLine() const { return SUPPORT_isBeyondOffsideLine(player); }

// Call once per tick while waiting. With a delay of 10 from the curve, ten calls return false and
// the eleventh returns true and zeroes the counter. The counter is shared by all delays of a run,
// so a state left early must clear it.
bool SupportAttack::DelayPassed(std::int32_t curve) {
  const float fraction = RunClamp(AI_players()->Attribute(player, 32) / 100.0f, 0, 1);
  const std::int32_t delay = SIM_floatToInt(CURVE_eval(curve, fraction));
  ++counter;
  if (counter <= delay) return false;
  counter = 0;
  return true;
}

// --- The plain support run ----------------------------------------------------

bool SupportAttackSupport::ShouldStop() const { return StopTest(false); }

// Having nobody in control does not abort the run; it takes a different player from the one at the
// start.
bool SupportAttackSupport::ShouldAbort() const {
  const Player* c = AI_playerInControl();
  if (c && c != startController) return true;
  if (BeyondOffsideLine()) return true;
  AiPlayers& players = *AI_players();
  if (c && players.PositionCode(c) == 0 && BALL_state().handHolder == c) return true;
  const float goalZ = TEAM_attackedGoalLineZ(players.Side(player));
  return SIM_abs(players.Position(player).z) > SIM_abs(goalZ) - kGoalLineMargin;
}

std::int32_t SupportAttackSupport::Wait() {
  lane.held = false;
  if (ShouldAbort()) {
    counter = 0;
    return kStateOver;
  }
  return DelayPassed(kWaitCurve) ? 1 : 0;
}

std::int32_t SupportAttackSupport::Run() {
  if (ShouldAbort()) return kStateOver;
  // This changes the stored target for good: if the line later moves forward, the target stays
  // where it was pulled back to. Clamping before the distance test makes arrival count against the
  // onside point.
  ClampToOffsideLine(&target);
  return RunSqXZ(AI_players()->Position(player), target) < kArrivedSq ? 4 : 1;
}

// Puts the run straight into state 1 whatever state it was in, so a new target costs no second
// reaction delay. startController stays as it was.
void SupportAttackSupport::UpdateTarget(const COORD3& t) {
  target = point2 = movePoint = t;
  state = 1;
}

// Leads the target by the attack's movement. A smoothed velocity of 4 along z gives F.z = 120, so
// a target at z 1000 is ordered as 1120, before the offside clamp.
void SupportAttackSupport::Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  const AiAttackSupport* support = AIATK_get();
  const COORD3 sv = support ? support->smoothedVelocity : COORD3{0, 0, 0};
  const COORD3 F{sv.x * kProjectTicks, 0, sv.z * kProjectTicks};
  const COORD3 from = startController ? players.Position(startController) : COORD3{0, 0, 0};
  const COORD3 P{from.x + F.x, 0, from.z + F.z};
  const COORD3 at = players.Position(player);
  COORD3 T = target;
  // The lead applies only if the target lies along the attack's movement as seen from the runner.
  // When he has to come back against it, the target stays put.
  if ((target.x - at.x) * F.x + (target.z - at.z) * F.z >= 0) T = {target.x + F.x, target.y, target.z + F.z};
  // The lead can carry an onside target over the line, so it is clamped again here; the stored
  // target is not touched.
  ClampToOffsideLine(&T);
  *orderTarget = T;
  lastDistanceSq = RunSqXZ(at, T);
  const COORD3 ball = BALL_state().position;
  if (state == 0) {
    *speed = 3.0f;
    *lookTarget = ball;
  } else if (state == 1) {
    AiPosition* a = AiPosition::Get();
    // Applies when the runner is near the ball player's projected spot P and his way to T leads
    // back towards it. Only the order target is handed over for change: the speed goes into a
    // throwaway, and the pace below still comes from the distance to the undiverted T.
    if (a && support && support->speedNorm > kAvoidMinSpeedNorm && RunSqXZ(at, P) < kAvoidNearSq &&
        (T.x - at.x) * (at.x - P.x) + (T.z - at.z) * (at.z - P.z) < 0) {
      float ignored = *speed;
      a->AvoidBallPlayerPath(player, orderTarget, &ignored);
    }
    const std::int32_t side = players.Side(player);
    const float G = TEAM_attackedGoalLineZ(side);
    // A target at least as near the attacked goal line as the runner uses the forward tables, any
    // other the back tables.
    const float dR = SIM_abs(G - at.z), dT = SIM_abs(G - T.z);
    const float o = TEAM_getOffsideLine(side);
    const float h = target.z + F.z;
    // Beyond means farther from halfway than the offside line and in the same half. The gap then
    // counts as 0, which selects the near table in full.
    const bool beyond = SIM_abs(h) > SIM_abs(o) && (h < 0) == (o < 0);
    const float m = beyond ? 0 : SIM_abs(o - h);
    // A gap of 720 or less gives 1, 1920 or more gives 0, and 1320 gives 0.5.
    const float b = AIMATH_mapRangeClamped(m, 720, 1920, 1, 0);
    const float top = players.MaxSpeed(player);
    *speed = dT <= dR ? SUPPORT_runSpeedForward(lastDistanceSq, top, b) : SUPPORT_runSpeedBack(lastDistanceSq, top, b);
    // Up to speed 4.5 he watches the ball, at 7.25 he looks at his target, and at 5.875 at the
    // point midway between them.
    const float u = AIMATH_mapRangeClamped(RunClamp(*speed, 3, 7.25f), 4.5f, 7.25f, 0, 1);
    lookTarget->x = u * target.x + (1 - u) * ball.x;
    lookTarget->z = u * target.z + (1 - u) * ball.z;
  } else {
    *speed = lastDistanceSq < 256 ? 1.5f : 3.0f;
    *lookTarget = ball;
  }
  *valid = true;
}

bool SupportAttackSupport::GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  bool ended = true;
  // When the stop test fires, the order outputs are left unwritten, but the release check below
  // still runs.
  if (!ShouldStop()) {
    switch (state) {
      case 0: state = Wait(), ended = false; break;
      case 1: state = Run(), ended = false; break;
      // Arrival takes one more order before the run reports its end: this call moves the state to
      // over and returns false, and the next one falls to the default case and returns true.
      case 4: state = kStateOver, ended = false; break;
      default: ended = true; break;
    }
    Order(orderTarget, lookTarget, speed, valid);
  }
  if (ShouldSwitchToRelease()) {
    const COORD3 at = AI_players()->Position(player);
    const float hw = PITCH_constants().halfWidth;
    const std::int32_t side = AI_players()->Side(player);
    // x is halfway between the runner and his nearer touchline: at x = 1000 on a half width of
    // 1600 the spot is at 1300.
    const COORD3 spot{at.x < 0 ? (at.x - hw) / 2 : (at.x + hw) / 2, at.y, TEAM_getOffsideLine(side)};
    // The release run replaces this one only after this call has returned
    // (the manager builds it over this object's storage).
    if (!IsSpotTaken(spot))
      if (AiAttackSupport* s = AIATK_get()) s->RequestRun(player, kReleaseKind, spot);
  }
  return ended;
}

// Counts ticks in a row, so it must be called once per tick. One failing tick sets the count back
// to zero, and so does success, which means a request turned down because the spot is taken has to
// earn the whole count again.
bool SupportAttackSupport::ShouldSwitchToRelease() {
  const AiAttackSupport* s = AIATK_get();
  AiPlayers& players = *AI_players();
  bool fails = !s;
  if (s) {
    const float forward = SUPPORT_forward(player);
    // Where he plays now, not where the lines are taking him: a centre back
    // stepping up into midfield is still one until he gets there.
    const AiLinePositioning* pos = AIPOS_linePositioner(players.Side(player), true);
    // Without a line positioner the fallback values match no centre back, so that exclusion drops
    // out.
    const std::int32_t lineKind = pos ? pos->GetCurrentLineKind(player) : -1;
    const std::int32_t role = pos ? pos->GetCurrentRole(player) : -2;
    const COORD3 at = players.Position(player);
    const PolarOccupancyMap* map = AI_globalMap();
    const PolarOccupancyMap::Record* r = map ? map->GetPlayerRecord(player) : nullptr;
    fails = s->smoothedVelocity.z * forward < 0 || s->speedNorm <= kSwitchSpeedNorm ||
            (lineKind == 0 && role >= 2 && role <= 4) || SIM_abs(at.x) <= kSwitchMinWidth || !r ||
            MATH_absWrappedTurns(r->heading - s->movementHeading) >= kSwitchHeading;
  }
  if (fails) {
    switchTicks = 0;
    return false;
  }
  if (++switchTicks > kSwitchTicks) {
    switchTicks = 0;
    return true;
  }
  return false;
}

// --- The side attack ------------------------------------------------------------

bool SupportAttackSideAttack::ShouldAbort() const {
  if (BeyondOffsideLine()) return true;
  AiPlayers& players = *AI_players();
  const float G = TEAM_attackedGoalLineZ(players.Side(player));
  // Gives up when, ten ticks on, the runner would be no nearer the goal line than the ball player
  // and the latter is already wide on the same side. With the ball player 960 from the line f is
  // 360, so wide means |x| of 1416 or more.
  if (startController) {
    const COORD3 c10 = RunAhead(startController, kSideProjectTicks);
    const COORD3 r10 = RunAhead(player, kSideProjectTicks);
    const float m = SIM_abs(G - c10.z);
    if (SIM_abs(G - r10.z) >= m) {
      const float f = AIMATH_mapRangeClamped(m, 480, 1440, 240, 480);
      if ((c10.x < 0) == (r10.x < 0) && SIM_abs(c10.x) >= kBoxHalfWidth + f) return true;
    }
  }
  const float rx = players.Position(player).x, bx = BALL_state().position.x;
  // Runner and ball on opposite sides of the pitch's centre line end the attack; a ball exactly on
  // x = 0 does not.
  return (rx >= 0 && bx < 0) || (rx < 0 && bx > 0);
}

void SupportAttackSideAttack::SetOverlapPoint() {
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(player);
  const float forward = RunForward(player);
  // Uses the ball player's z if he is at least 336 ahead of the runner, otherwise a point 336
  // ahead of the runner himself.
  float z = startController ? players.Position(startController).z : at.z;
  if ((z - at.z) * forward < kOverlapLead) z = at.z + forward * kOverlapLead;
  point2 = {target.x, 0, z};
  movePoint = at;
}

// Being past the point counts as reaching it, either in the attacking direction or by being wider
// on the same side, so a runner who misses the 32 unit circle does not turn back.
bool SupportAttackSideAttack::IsOverlapReached() const {
  const COORD3 at = AI_players()->Position(player);
  if (RunSqXZ(at, point2) < kOverlapReachedSq) return true;
  if ((at.z - point2.z) * RunForward(player) > 0) return true;
  return (at.x < 0) == (point2.x < 0) && SIM_abs(at.x) > SIM_abs(point2.x);
}

// Returns true when the attack should give way to the hold state. It moves both target and point2,
// so the overlap and approach keep following play.
bool SupportAttackSideAttack::UpdateApproach() {
  AiPlayers& players = *AI_players();
  const BALL_STATE_DEF& ball = BALL_state();
  const float forward = RunForward(player);
  const COORD3 at = players.Position(player);
  if (const Player* k = AI_playerInControl()) {
    const PolarOccupancyMap* map = AI_globalMap();
    const PolarOccupancyMap::Record* r = map ? map->GetPlayerRecord(player) : nullptr;
    if (k == ball.possessor && r && map->SectorAt(r->sector).frontWeight < kApproachFrontWeight) {
      const COORD3 v = ball.velocity;
      if ((v.x < 0) == (point2.x < 0)) {
        // Both points have the ball's sign in x here, so the shift carries them wider; the clamp
        // below keeps them within 2128 of the centre.
        point2.x += v.x / 2;
        target.x += v.x / 2;
      }
      if (v.z * forward > 0) point2.z += v.z;
      target.x = RunClamp(target.x, -kApproachMaxX, kApproachMaxX);
      point2.x = RunClamp(point2.x, -kApproachMaxX, kApproachMaxX);
      const float d = PITCH_constants().halfWidth - SIM_abs(ball.position.x);
      // With the ball 100 from the touchline, the approach ends once the ball player is more than
      // 100 ahead of the runner. This return skips the update of target.z and of the shared main
      // run target.
      if (d < kApproachTouchline && (players.Position(k).z - at.z) * forward > d) return true;
    }
    const float hl = PITCH_constants().halfLength;
    // Aims 160 past the deepest opponent but never off the pitch. Attacking towards negative z
    // with him at -1500, the target is -1660.
    target.z = RunClamp(RunDeepestOpponentZ(player) + forward * kApproachBeyondLine, -hl, hl);
  }
  if (AiAttackSupport* s = AIATK_get()) s->mainRunTarget = target;
  if (startController && SIM_abs(players.Position(startController).z - at.z) > kApproachMaxLag) return true;
  return IsSpotTaken(target);
}

std::int32_t SupportAttackSideAttack::Prepare() {
  if (ShouldAbort()) {
    // Hold counts with the same counter, so ticks left over from this wait would cut the hold
    // short.
    counter = 0;
    return 4;
  }
  SetOverlapPoint();
  if (!DelayPassed(kPrepareCurve)) return 0;
  // SetOverlapPoint has just put the point at least 336 ahead, so at this moment only the width
  // test can succeed: a runner already wider than the target skips the overlap.
  if (!IsOverlapReached()) return 2;
  AI_players()->RaiseArm(player, kOverlapArmTicks);
  return 3;
}

std::int32_t SupportAttackSideAttack::Overlap() {
  if (ShouldAbort()) return 4;
  // Tested before UpdateApproach, which may move the overlap point farther on.
  if (IsOverlapReached()) {
    AI_players()->RaiseArm(player, kOverlapArmTicks);
    return 3;
  }
  return UpdateApproach() ? 4 : 2;
}

std::int32_t SupportAttackSideAttack::Approach() {
  if (ShouldAbort()) return 4;
  if (RunSqXZ(AI_players()->Position(player), target) < kApproachArrivedSq) return 4;
  return UpdateApproach() ? 4 : 3;
}

std::int32_t SupportAttackSideAttack::Hold() {
  const float z = RunDeepestOpponentZ(player) - RunForward(player) * kHoldBehindLine;
  // Closes 3% of the remaining gap per tick: a gap of 100 shrinks by 3, then by 2.91. The runner
  // drifts back in front of the last line instead of turning sharply.
  target.z += kHoldPull * (z - target.z);
  return DelayPassed(kHoldCurve) ? kStateOver : 4;
}

void SupportAttackSideAttack::Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  const COORD3 ball = BALL_state().position;
  const COORD3 at = players.Position(player);
  const float top = players.MaxSpeed(player);
  switch (state) {
    case 0:
      *orderTarget = point2, *speed = 3.0f, *lookTarget = ball, *valid = true;
      break;
    case 2: {
      const float dx = SIM_abs(point2.x - at.x);
      // The forward step grows as the sideways gap closes, bending the run upfield. With dx = 400
      // he is sent 100 sideways and 126.875 forward (g = 464); with dx at 672 or more the forward
      // step is 52.5.
      const float g = RunClamp(864 - dx, 192, 864);
      movePoint = {at.x + RunSign(point2.x) * dx / 4, at.y, at.z + RunForward(player) * g / 32 * 8.75f};
      *orderTarget = *lookTarget = movePoint;
      *speed = top;
      *valid = false;
      break;
    }
    case 3: {
      // Sideways he closes 2% of the gap while the step along z is a fixed 35, so the path runs
      // mostly upfield. An x gap of 500 moves the point by 10.
      movePoint = {at.x + 0.02f * (target.x - at.x), movePoint.y, at.z + kApproachStep * RunSign(target.z - at.z)};
      *orderTarget = movePoint;
      std::int32_t tick = 0;
      COORD3 point{0, 0, 0};
      // While a touch claim stands for the starting ball player, the runner keeps top speed even
      // within 320 of his target.
      const bool pending = startController && AI_ballControl()->TouchClaim(startController, &tick, &point);
      if (RunSqXZ(at, target) < kApproachSlowSq && !pending) {
        *lookTarget = ball, *speed = 4.5f, *valid = true;
      } else {
        *lookTarget = target, *speed = top, *valid = false;
      }
      break;
    }
    case 4:
      *orderTarget = target, *speed = 4.5f, *lookTarget = ball, *valid = true;
      break;
    default:
      *orderTarget = target, *speed = 3.0f, *lookTarget = ball, *valid = true;
      break;
  }
}

bool SupportAttackSideAttack::GetOrder(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  if (ShouldStop()) return true;
  // The state moves before the order is built, so a change shows in the same tick's order. When
  // Hold ends the run, this call still returns false and the next returns true with a last order.
  switch (state) {
    case 0: state = Prepare(); break;
    case 2: state = Overlap(); break;
    case 3: state = Approach(); break;
    case 4: state = Hold(); break;
    default:
      Order(orderTarget, lookTarget, speed, valid);
      return true;
  }
  Order(orderTarget, lookTarget, speed, valid);
  return false;
}
