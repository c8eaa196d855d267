// Support attack runs: the shared tests, the run speed tables and the plain
// support run's states and order.
#include "engine/sim/ai/supportrun.h"

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/match/curves.h"

namespace {

struct RunSpeedPair {
  float key, speed;
};
using RunSpeedTable = RunSpeedPair[6];

const RunSpeedTable kForwardFar = {{64, 0}, {1024, 1.5f}, {2304, 3.0f}, {112896, 4.5f}, {589824, 6.0f}, {3686400, 6.5f}};
const RunSpeedTable kForwardNear = {{64, 0}, {1024, 1.5f}, {2304, 3.0f}, {9216, 4.5f}, {36864, 6.0f}, {518400, 6.5f}};
const RunSpeedTable kBackFar = {{256, 0}, {2304, 1.5f}, {9216, 3.0f}, {331776, 4.5f}, {921600, 4.5f}, {5760000, 4.5f}};
const RunSpeedTable kBackNear = {{256, 0}, {2304, 1.5f}, {9216, 3.0f}, {331776, 3.0f}, {921600, 3.0f}, {5760000, 4.5f}};

float RunSpeedLookup(const RunSpeedTable& t, float d2, float beyond) {
  for (const RunSpeedPair& p : t)
    if (p.key > d2) return p.speed;
  return beyond;
}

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

}  // namespace

float SUPPORT_runSpeedForward(float d2, float beyond, float b) {
  return RunSpeedBlend(kForwardFar, kForwardNear, d2, beyond, b);
}
float SUPPORT_runSpeedBack(float d2, float beyond, float b) { return RunSpeedBlend(kBackFar, kBackNear, d2, beyond, b); }

void SupportAttack::Init(const Player* runner, std::int32_t runKind) {
  player = runner;
  kind = runKind;
  state = 0;
}

void SupportAttack::Start(const COORD3& runTarget, const Player* inControl) {
  target = point2 = movePoint = runTarget;
  startController = inControl;
}

bool SupportAttack::IsFinished() const {
  return state == kStateOver || AI_players()->Task(player) != kRunTask;
}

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

void SupportAttack::ClampToOffsideLine(COORD3* t) const {
  const std::int32_t side = AI_players()->Side(player);
  const float line = TEAM_getOffsideLine(side);
  const float forward = TEAM_attackedGoalLineZ(side) < 0 ? -1.0f : 1.0f;
  if ((t->z - line) * forward > 0) t->z = line;
}

bool SupportAttack::BeyondOffsideLine() const {
  const std::int32_t side = AI_players()->Side(player);
  const float forward = TEAM_attackedGoalLineZ(side) < 0 ? -1.0f : 1.0f;
  return (AI_players()->Position(player).z - TEAM_getOffsideLine(side)) * forward > 0;
}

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
  ClampToOffsideLine(&target);
  return RunSqXZ(AI_players()->Position(player), target) < kArrivedSq ? 4 : 1;
}

void SupportAttackSupport::UpdateTarget(const COORD3& t) {
  target = point2 = movePoint = t;
  state = 1;
}

void SupportAttackSupport::Order(COORD3* orderTarget, COORD3* lookTarget, float* speed, bool* valid) {
  AiPlayers& players = *AI_players();
  const AiAttackSupport* support = AIATK_get();
  const COORD3 sv = support ? support->smoothedVelocity : COORD3{0, 0, 0};
  const COORD3 F{sv.x * kProjectTicks, 0, sv.z * kProjectTicks};
  const COORD3 from = startController ? players.Position(startController) : COORD3{0, 0, 0};
  const COORD3 P{from.x + F.x, 0, from.z + F.z};
  const COORD3 at = players.Position(player);
  COORD3 T = target;
  if ((target.x - at.x) * F.x + (target.z - at.z) * F.z >= 0) T = {target.x + F.x, target.y, target.z + F.z};
  ClampToOffsideLine(&T);
  *orderTarget = T;
  lastDistanceSq = RunSqXZ(at, T);
  const COORD3 ball = BALL_state().position;
  if (state == 0) {
    *speed = 3.0f;
    *lookTarget = ball;
  } else if (state == 1) {
    AiPosition* a = AiPosition::Get();
    if (a && support && support->speedNorm > kAvoidMinSpeedNorm && RunSqXZ(at, P) < kAvoidNearSq &&
        (T.x - at.x) * (at.x - P.x) + (T.z - at.z) * (at.z - P.z) < 0) {
      float ignored = *speed;
      a->AvoidBallPlayerPath(player, orderTarget, &ignored);
    }
    const std::int32_t side = players.Side(player);
    const float G = TEAM_attackedGoalLineZ(side);
    const float dR = SIM_abs(G - at.z), dT = SIM_abs(G - T.z);
    const float o = TEAM_getOffsideLine(side);
    const float h = target.z + F.z;
    const bool beyond = SIM_abs(h) > SIM_abs(o) && (h < 0) == (o < 0);
    const float m = beyond ? 0 : SIM_abs(o - h);
    const float b = AIMATH_mapRangeClamped(m, 720, 1920, 1, 0);
    const float top = players.MaxSpeed(player);
    *speed = dT <= dR ? SUPPORT_runSpeedForward(lastDistanceSq, top, b) : SUPPORT_runSpeedBack(lastDistanceSq, top, b);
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
  if (!ShouldStop()) {
    switch (state) {
      case 0: state = Wait(), ended = false; break;
      case 1: state = Run(), ended = false; break;
      case 4: state = kStateOver, ended = false; break;
      default: ended = true; break;
    }
    Order(orderTarget, lookTarget, speed, valid);
  }
  if (ShouldSwitchToRelease()) {
    const COORD3 at = AI_players()->Position(player);
    const float hw = PITCH_constants().halfWidth;
    const std::int32_t side = AI_players()->Side(player);
    const COORD3 spot{at.x < 0 ? (at.x - hw) / 2 : (at.x + hw) / 2, at.y, TEAM_getOffsideLine(side)};
    // The release run replaces this one only after this call has returned
    // (the manager builds it over this object's storage).
    if (!IsSpotTaken(spot))
      if (AiAttackSupport* s = AIATK_get()) s->RequestRun(player, kReleaseKind, spot);
  }
  return ended;
}

bool SupportAttackSupport::ShouldSwitchToRelease() {
  const AiAttackSupport* s = AIATK_get();
  AiPlayers& players = *AI_players();
  bool fails = !s;
  if (s) {
    const float forward = TEAM_attackedGoalLineZ(players.Side(player)) < 0 ? -1.0f : 1.0f;
    const std::int32_t lineKind = players.TargetLineKind(player), role = players.TargetLineRole(player);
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
