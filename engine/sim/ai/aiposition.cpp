// The AI positioning manager: the tick's situation, the defenders' cover,
// both sides' line positioners and the positioning orders; and the attack
// support view.
#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/userswitch.h"

#include <cfloat>
#include <cstring>

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/onpitch/neighbours.h"

namespace {
// The one shared view. AIATK_view returns it by writable reference, so what one caller stores the
// next one reads.
AiAttackSupportView g_view{};
}  // namespace

AiAttackSupportView& AIATK_view() { return g_view; }

// False only for a null player. For anyone else the answer comes from the attack support, with no
// check here that he is on a run.
bool AIATK_getRunDestination(const Player* p, COORD3* out) {
  if (!p) return false;
  *out = AiAttackSupport::HeadsFor(p);
  return true;
}

// --- The AI positioning manager ---------------------------------------------

namespace {

// Created by the first AiPosition::Get. The free functions at the end of the file read this
// pointer without creating anything and answer with their own "none" value while it is null.
AiPosition* g_aiPosition = nullptr;
// Stops creation only; a manager that already exists is still returned by Get.
bool g_aiPositionRefused = false;

constexpr float kSettleSpeeds[4] = {0, 1.5f, 1.5f, 3.0f};
constexpr float kNearGoalSpeeds[3] = {1.5f, 3.0f, 4.5f};
constexpr float kOtherSpeeds[3] = {4.5f, 6.0f, 6.5f};
constexpr float kFarSpeeds[3] = {4.5f, 6.5f, 8.75f};
// Share of top speed by line kind while a keeper holds the ball, read by SpeedKeeperBall. The side
// in possession sends its higher kinds fastest (0.6 for kind 0, 1 for kinds 4 and 5), the other
// side its lower ones.
constexpr float kKeeperBallAttack[kLineKinds] = {0.6f, 0.7f, 0.8f, 0.9f, 1, 1};
constexpr float kKeeperBallDefend[kLineKinds] = {1, 1, 0.9f, 0.85f, 0.8f, 0.75f};
// Pace share by line kind for a defending side early in the other side's attack: the first number
// applies at attribute fraction 0, the second from 0.85 upwards. DefenderScale interpolates
// between them.
constexpr float kTransition[kLineKinds][2] = {{0.9f, 1}, {0.9f, 1}, {0.75f, 1}, {0.7f, 0.9f}, {0.6f, 0.85f}, {0.6f, 0.85f}};
constexpr float kHoldSpeed = 7.25f;
constexpr float kOnsideMargin = 48;
// A man told to stop (his run over, or a presser without a ball player)
// is sent to where he would come to rest braking now, so that he slows
// along his run instead of being pulled back to the spot he stood on.
constexpr float kStopReactionTicks = 15;
constexpr float kStopDeceleration = -1.0f / 3;

float PosClamp(float x, float lo, float hi) { return x < lo ? lo : (x > hi ? hi : x); }
// Nearer the goal line at goalZ than z0.
bool PosNearer(float z, float z0, float goalZ) { return SIM_abs(z - goalZ) < SIM_abs(z0 - goalZ); }
float PosDistance(const COORD3& a, const COORD3& b) { return MATH_distanceXZ(a, b); }
// The AI reads attributes on a 0..100 scale; the curves take fractions.
float PosAttributeFraction(const Player* p, std::int32_t i) {
  return PosClamp(AI_players()->Attribute(p, i) / 100.0f, 0, 1);
}
// The share t is not clamped here, so callers pass one already limited to 0..1. The result lies on
// the ground, y = 0.
COORD3 PosLerpXZ(const COORD3& a, const COORD3& b, float t) {
  return {a.x + (b.x - a.x) * t, 0, a.z + (b.z - a.z) * t};
}
// The braking distance v^2 / (2 d) plus his reaction ticks at his speed,
// along his direction of travel.
COORD3 PosStopPoint(const Player* p) {
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(p);
  const float v = players.Speed(p);
  const float d = v * v / (2 * kStopDeceleration) + v * kStopReactionTicks;
  COORD3 out;
  AIMATH_offsetByHeading(&at, d, players.MoveDirection(p), &out);
  out.y = 0;
  return out;
}

}  // namespace

namespace {

// Events 106 and 100 ask all four line positioners for a re-arrangement
// and suppress their free-kick arrangement.
// The opponent outfield player his side's data names for him: the one
// whose player id is his entry's assigned opponent key (the match menu's
// marking assignment; 0 is an entry without one).
const Player* PosDesignatedOpponent(const Player* p) {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(p);
  const PLAYER_DATA_T* e = TEAM_findPlayerDataOrNull(&TEAM_getData(side), players.Id(p));
  if (!e || e->assignedOpponentKey == 0) return nullptr;
  for (int i = 0; i < 11; ++i) {
    const Player* o = TEAM_listPlayer(side ^ 1, i);
    // Formation slot 0 is passed over, so a key that names the man in that slot finds nobody and
    // the result is null.
    if (o && players.FormationSlot(o) != 0 && players.Id(o) == e->assignedOpponentKey) return o;
  }
  return nullptr;
}

// Only raises a flag on the positioners that exist; each acts on it in its own time. With no
// manager the lookup gives null and the event has no effect.
void PosOnRearrange(std::int32_t, const void*) {
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true})
      if (AiLinePositioning* l = AIPOS_linePositioner(s, offense)) l->rearrangeRequested = true;
}
// Event 84: the kick tells the attack support what was played.
void PosOnKick(std::int32_t, const void* payload) {
  AiPosition* a = AiPosition::Get();
  if (!a || !a->attackSupport || !payload) return;
  DribbleKickFields k;
  // The payload arrives as untyped bytes and is copied into a local struct, which puts no demand
  // on its alignment. It must hold at least sizeof k bytes, which is why the event is registered
  // with its payload size.
  std::memcpy(&k, payload, sizeof k);
  a->attackSupport->OnKick(k.flags);
}
void PosOnFreeKickSuppressed(std::int32_t, const void*) {
  for (int s = 0; s < 2; ++s)
    for (bool offense : {false, true})
      if (AiLinePositioning* l = AIPOS_linePositioner(s, offense)) l->freeKickSuppressed = true;
}

}  // namespace

AiPosition* AiPosition::Get() {
  // Created on first use. If the allocation gives null, nothing is remembered and the next call
  // tries again, so callers have to test the result.
  if (!g_aiPosition && !g_aiPositionRefused) g_aiPosition = AI_newOrNull<AiPosition>();
  return g_aiPosition;
}

void AiPosition::RefuseCreationForTesting(bool refuse) { g_aiPositionRefused = refuse; }

void AiPosition::Destroy() {
  delete g_aiPosition;
  g_aiPosition = nullptr;
}

// Any of these parts may come back null, and the rest of the class tests each before using it
// instead of treating the manager as all or nothing.
AiPosition::AiPosition() {
  for (int s = 0; s < 2; ++s) {
    defense_[s] = AI_newOrNull<AiDefense>(s);
    offense_[s] = AI_newOrNull<AiOffense>(s);
  }
  attackSupport = AI_newOrNull<AiAttackSupport>();
}

AiPosition::~AiPosition() {
  delete attackSupport;
  for (int s = 0; s < 2; ++s) {
    delete defense_[s];
    delete offense_[s];
  }
}

AiLinePositioning* AiPosition::Positioner(std::int32_t side, bool offense) const {
  // The mask keeps the index at 0 or 1 whatever side is passed; the result can be null.
  return offense ? static_cast<AiLinePositioning*>(offense_[side & 1]) : defense_[side & 1];
}

AiLinePositioning* AiPosition::ActivePositioner(std::int32_t side) const {
  // Goes by the side's own attacking flag in its team record, not by attackingSide, which
  // RefreshContext settles once a tick.
  return Positioner(side, TEAM_getRecord(side & 1).attacking != 0);
}

// Null for no player and for a side or index outside the two elevens. The order and speed methods
// dereference the result unchecked, so they may be called only for players whose block was found
// first, as the order loops do.
AiPlayerBlock* AiPosition::Block(const Player* p) {
  if (!p) return nullptr;
  AiPlayers& players = *AI_players();
  const std::int32_t s = players.Side(p), i = players.Index(p);
  if (s < 0 || s > 1 || i < 0 || i >= 11) return nullptr;
  return &blocks[s][i];
}

const Player* AiPosition::GetBallPlayer() const {
  const BALL_STATE_DEF& b = BALL_state();
  if (b.controller) return b.controller;
  // The kicker's ball is his only while it travels: a loose ball that has
  // come to rest is nobody's to press. A ball struck this very tick still
  // carries the at-rest mark of the spot it lay on.
  const bool atRest = (b.tickFlags & BALLFC_AT_REST) && b.ticksSinceLaunch > 0;
  return atRest ? nullptr : b.lastKicker;
}

// The controller must also be the one holding the ball in his hands and have position code 0. A
// keeper with the ball at his feet does not count, so he can be pressed.
bool AiPosition::KeeperHoldsBall() const {
  const BALL_STATE_DEF& b = BALL_state();
  const Player* p = b.controller;
  return p && b.handHolder == p && AI_players()->PositionCode(p) == 0;
}

namespace {
// The avoidance circle: its radius per unit of the setting at a standing
// carrier and its growth with his speed, how far ahead of him it sits.
constexpr float kAvoidRadiusUnit = 16;
constexpr float kAvoidRadiusBase = 0.5f, kAvoidRadiusPerSpeed = 0.05f;
constexpr float kAvoidAttackThirdScale = 0.85f;
constexpr float kAvoidAheadPerSpeed = 25.6f, kAvoidAheadMin = 48;
// A target inside the circle: the runner goes at most this share of the way.
constexpr float kAvoidInsideShare = 0.2f;
constexpr float kAvoidMinSpeedTarget = 4.5f;
// A runner inside the circle steps this far sideways, at least this fast.
constexpr float kAvoidSideStep = 480;
constexpr float kAvoidMinSpeedInside = 6;
}  // namespace

// Steers a runner round a circle that sits ahead of the ball carrier, changing target and speed in
// place. A path that misses the circle is left alone, one that crosses it is bent to a tangent
// point, one that ends inside is cut short, and a runner already inside steps sideways. avoidSide
// remembers the last case from tick to tick.
void AiPosition::AvoidBallPlayerPath(const Player* s, COORD3* target, float* speed) {
  AiPlayerBlock* b = Block(s);
  const Player* P = BALL_state().controller;
  if (!b || !P || P == s || KeeperHoldsBall()) return;
  AiPlayers& players = *AI_players();
  // Without the setting the radius is 0, which turns the avoidance off. At carrier speed 6 the
  // radius is (0.05 x 6 + 0.5) x 16 = 12.8 per unit of the setting, before the reduction in the
  // attacking third.
  const float setting = Settings::Instance().GetFloatOr("BPAVOID_RADIUS", 0);
  const float ps = players.Speed(P);
  float r = (kAvoidRadiusPerSpeed * ps + kAvoidRadiusBase) * kAvoidRadiusUnit * setting;
  const COORD3 at = players.Position(s);
  const float goalZ = TEAM_attackedGoalLineZ(players.Side(s));
  const float third = PITCH_constants().halfLength / 3;
  if ((goalZ < 0 ? -at.z : at.z) > third) r *= kAvoidAttackThirdScale;
  if (r <= 0) {
    b->avoidSide = 0;
    return;
  }
  // A carrier at speed 6 has the centre 153.6 ahead of him. At speed 1 it would be 25.6, so the
  // minimum of 48 applies and the circle never sits on the carrier himself.
  const float ahead = ps * kAvoidAheadPerSpeed > kAvoidAheadMin ? ps * kAvoidAheadPerSpeed : kAvoidAheadMin;
  const COORD3 pp = players.Position(P);
  const float dir = players.MoveDirection(P);
  const COORD3 A{pp.x + ahead * MATH_sinTurns(dir), 0, pp.z + ahead * MATH_cosTurns(dir)};
  const COORD3 from{at.x, 0, at.z}, to{target->x, 0, target->z};
  float t1 = 0, t2 = 0;
  bool meets;
  if (COORD3_distanceSqXZ(&from, &to) < 1) {
    // No way to speak of: he is either inside the circle or clear of it.
    meets = COORD3_distanceSqXZ(&from, &A) < r * r;
    // Stand-still cases are written in the terms of the path test: -1 and -1 read as a miss, -1
    // and 1 as a runner inside the circle.
    t1 = t2 = -1;
    if (meets) t2 = 1;
  } else {
    meets = AIMATH_lineCircleIntersection(&from, &to, &A, r, &t1, &t2);
  }
  // t1 and t2 are where the path enters and leaves, as shares of the way to the target. Entering
  // beyond 1 or leaving before 0 means the circle is not on this stretch.
  if (!meets || t1 > 1 || t2 < 0) {
    b->avoidSide = 0;
    return;
  }
  if (t1 > 0) {
    b->avoidSide = 0;
    if (t2 >= 1) {
      // The target lies inside, so he goes up to the edge or a fifth of the way, whichever is
      // less. With the edge at 0.6 of a 500 run he is sent 100.
      const float k = t1 < kAvoidInsideShare ? t1 : kAvoidInsideShare;
      target->x = at.x + (target->x - at.x) * k;
      target->z = at.z + (target->z - at.z) * k;
      if (*speed < kAvoidMinSpeedTarget) *speed = kAvoidMinSpeedTarget;
    } else {
      COORD3 u, v;
      if (AIMATH_circleTangentPoints(&from, &A, r, &u, &v)) {
        // Of the two ways round, the tangent point nearer the original target is taken, which
        // keeps the detour short.
        const COORD3& near = COORD3_distanceSqXZ(&u, &to) <= COORD3_distanceSqXZ(&v, &to) ? u : v;
        target->x = near.x;
        target->z = near.z;
      }
    }
    return;
  }
  // Inside the circle: step sideways off the carrier's line, keeping the
  // side he chose until he is out.
  const float ax = A.x - pp.x, az = A.z - pp.z;
  const float len = MATH_distanceXZ(A, pp);
  // A unit vector square to the carrier's direction. When he runs toward positive z it is (1, 0),
  // so side 1 is positive x and side 2 negative x.
  const float nx = len > 0 ? az / len : 0, nz = len > 0 ? -ax / len : 0;
  // Chosen once, by the side of the carrier's line he is on, and then kept. Choosing again each
  // tick could send a runner near the line to and fro.
  if (b->avoidSide == 0) b->avoidSide = (at.x - A.x) * nx + (at.z - A.z) * nz > 0 ? 1 : 2;
  const float sign = b->avoidSide == 1 ? 1.0f : -1.0f;
  target->x = at.x + sign * nx * kAvoidSideStep;
  target->z = at.z + sign * nz * kAvoidSideStep;
  if (*speed < kAvoidMinSpeedInside) *speed = kAvoidMinSpeedInside;
}

// Turns attributes into the distances and the angle used by the pressing and marking tests.
// Attribute 9 drives both markDistance and viewAngle, attribute 29 the pressDistance.
void AiPosition::RefreshPlayerValues(std::int32_t side) {
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    AiPlayerBlock* b = Block(p);
    if (!b) continue;
    b->markDistance = CURVE_eval(269, PosAttributeFraction(p, 9));
    b->pressDistance = CURVE_eval(271, PosAttributeFraction(p, 29));
    b->viewAngle = CURVE_eval(270, PosAttributeFraction(p, 9));
  }
}

void AiPosition::ResetForMatch() {
  if (attackSupport) attackSupport->Init();
  EVENTBUS_register(106, kEventPayloadBytes[106], PosOnRearrange);
  EVENTBUS_register(100, kEventPayloadBytes[100], PosOnFreeKickSuppressed);
  EVENTBUS_register(84, kEventPayloadBytes[84], PosOnKick);
  lastFoulTick = 0;
  // The last match's pressers, calls, counts and picture of the play do
  // not reach the new match's first tick.
  presser = secondDefender = thirdDefender = nullptr;
  secondDefenderCall = 0;
  pressingCount = secondCount = 0;
  attackingSide = 0;
  defendingSide = 1;
  attackingOffsideLine = defendingOffsideLine = advancedAttackerDepth = 0;
  attackingGoalZ = defendingGoalZ = 0;
  defendSlot4 = 0;
  defendSlot5 = defendSlot6 = false;
  forecastBall = {0, 0, 0};
  maxCoverWeight = 0;
  LINEPOS_resetSmoothedBackLines();
  ClearAssignment();
  for (int s = 0; s < 2; ++s) {
    // All blocks are cleared before any value is derived, since the attribute values and the
    // marking assignment are written into these same blocks below.
    for (int i = 0; i < 11; ++i) blocks[s][i] = AiPlayerBlock{};
    for (int i = 0; i < 11; ++i) {
      const Player* p = TEAM_listPlayer(s, i);
      AiPlayerBlock* b = Block(p);
      if (!b) continue;
      b->minJobTicks = b->holdLimit = SIM_floatToInt(CURVE_eval(273, PosAttributeFraction(p, 32)));
      b->designatedOpponent = PosDesignatedOpponent(p);
    }
    RefreshPlayerValues(s);
    // Forgetting whom the lines were built from makes EnsureBuilt see a difference for every
    // listed player, so the positioners are reset even when the same eleven plays again.
    for (auto& p : builtFrom_[s]) p = nullptr;
    EnsureBuilt(s);
  }
}

void AiPosition::ResetForRestart() {
  for (int s = 0; s < 2; ++s) {
    EnsureBuilt(s);
    for (int i = 0; i < 11; ++i) {
      // Cleared field by field, not as a whole: the values drawn from attributes, such as
      // markDistance, pressDistance, minJobTicks and holdLimit, are set up only for a new match
      // and have to survive a restart.
      AiPlayerBlock& b = blocks[s][i];
      b.order = PositionOrder{};
      b.supportRun = b.defensiveJob = b.jobTicks = b.holdCounter = 0;
      b.threat = b.coverWeight = b.coverDistance = b.coverHeading = 0;
      b.markTarget = b.pressTarget = nullptr;
      b.markerCount = 0;
      b.nearBallCarrier = b.markerClaimed = false;
    }
    for (int i = 0; i < 11; ++i) {
      const Player* p = TEAM_listPlayer(s, i);
      if (AiPlayerBlock* b = Block(p)) b->designatedOpponent = PosDesignatedOpponent(p);
    }
    if (defense_[s]) defense_[s]->Rearrange();
    if (offense_[s]) offense_[s]->Rearrange();
  }
  // The marking pairs, the candidates and the step-up alert start afresh;
  // the foul clock, the second defender's call and the counts carry on.
  ClearAssignment();
}

void AiPosition::ClearAssignment() {
  assignmentPhase = 0;
  assignmentReady = false;
  lastJobTick = 0;
  for (AiMarkPair& p : markPairs) p = AiMarkPair{nullptr, 0, 0, nullptr, nullptr, FLT_MAX};
  workPairCount = markPairCount = coverCount = 0;
  for (const Player*& c : coverCandidates) c = nullptr;
  // -1 stands for no pair, as 0 is a valid index; the alert's tick below uses -1 in the same way.
  nextPair = -1;
  stepUpAlert = false;
  stepUpAlertTick = -1;
  postHeadingA = postHeadingB = goalHeading = innerCoverAngle = outerCoverAngle = 0;
}

// Compares each listed player and his position code with what the lines were last built from. A
// substitution or a change of position resets both of the side's positioners. The loop runs to the
// end after a difference, because it also records the new line-up.
void AiPosition::EnsureBuilt(std::int32_t side) {
  AiPlayers& players = *AI_players();
  bool same = true;
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(side, i);
    const std::int32_t code = p ? players.PositionCode(p) : -1;
    if (p != builtFrom_[side][i] || code != builtCodes_[side][i]) same = false;
    builtFrom_[side][i] = p;
    builtCodes_[side][i] = code;
  }
  if (same) return;
  if (defense_[side]) defense_[side]->Reset();
  if (offense_[side]) offense_[side]->Reset();
}

// Each step feeds the next. RefreshContext settles the sides, offside lines, pressers and cover,
// then the attacking side's lines move and its orders are written. The defence follows, and
// UpdateJobs must run before OrdersForDefendingSide, which picks each man's order by his job.
void AiPosition::Update() {
  for (int s = 0; s < 2; ++s) EnsureBuilt(s);
  const std::int32_t state = MATCH_playState();
  RefreshContext();
  // The support play reads the tick before the attacking side's lines move
  // and starts its runs after, so that the runs' orders are taken this tick;
  // it plays only while the ball is in play.
  const bool openPlay = state == GS_IN_PLAY && attackSupport;
  if (openPlay) attackSupport->Prepare();
  if (AiOffense* off = offense_[attackingSide]) {
    off->UpdateCrowdedFlag();
    off->Update();
  }
  if (openPlay) attackSupport->Update();
  OrdersForAttackingSide();
  if (AiDefense* def = defense_[defendingSide]) def->Update();
  UpdateJobs();
  OrdersForDefendingSide();
}

void AiPosition::RefreshContext() {
  // Side 1 counts as attacking only when it alone does; if both or neither do, side 0 is taken, so
  // there is always exactly one attacking side.
  attackingSide = TEAM_isAttacking(1) && !TEAM_isAttacking(0) ? 1 : 0;
  defendingSide = attackingSide ^ 1;
  attackingGoalZ = TEAM_ownGoalLineZ(attackingSide);
  defendingGoalZ = TEAM_ownGoalLineZ(defendingSide);
  // A count of 0 marks the start of an attack. Runs, jobs and marking links from the play before
  // are dropped on both sides, as the roles may just have been swapped.
  if (TEAM_getAttackingTicks() == 0) {
    for (auto& side : blocks)
      for (AiPlayerBlock& b : side) {
        b.supportRun = b.defensiveJob = b.jobTicks = 0;
        b.nearBallCarrier = false;
        b.markTarget = b.pressTarget = nullptr;
        b.markerCount = 0;
        b.markerClaimed = false;
      }
    assignmentPhase = 0;
    lastJobTick = 0;
  }
  const TEAM_DATA_T& d = TEAM_getData(defendingSide);
  defendSlot4 = d.tactics[4];
  defendSlot5 = d.tactics[5] != 0;
  defendSlot6 = d.tactics[6] != 0;
  attackingOffsideLine = TEAM_getRecord(attackingSide).offsideLine;
  defendingOffsideLine = TEAM_getRecord(defendingSide).offsideLine;
  // The sign makes the depth positive while the front man is still upfield of the line. For end 0,
  // a line at -1000 and a front man at -800 give 200; at -1100 he is beyond it and the depth is
  // -100.
  const float s = TEAM_getRecord(defendingSide).end == 0 ? 1.0f : -1.0f;
  const Player* front = TEAM_getRecord(attackingSide).frontLinePlayer;
  advancedAttackerDepth = front ? s * (AI_players()->Position(front).z - defendingOffsideLine) : 0;
  std::uint32_t flags = 0;
  // When the forecast for 30 ticks ahead has no answer, the ball's present place is used, so
  // forecastBall is filled every tick.
  if (BALL_forecastGetPosition(30, true, &forecastBall, &flags) == 0) forecastBall = BALL_state().position;
  const Player* ballPlayer = GetBallPlayer();
  // The pressers by the cover and threats as they stood; the threats are
  // rated at the start of each assignment pass.
  SelectPressers();
  pressingCount = secondCount = 0;
  // The goal angles have to be fresh before ComputeCover, which measures each defender against
  // goalHeading and the two cover angles.
  ComputeGoalAngles(ballPlayer);
  ComputeCover(ballPlayer);
  int listed = 0;
  bool call = false;
  for (int i = 1; i < 11; ++i) {
    const Player* d = TEAM_listPlayer(defendingSide, i);
    AiPlayerBlock* b = Block(d);
    if (!b) continue;
    ++listed;
    if (b->defensiveJob == 1) ++pressingCount;
    if (b->defensiveJob == 2) ++secondCount;
    // A side with human controllers calls its second defender by hand: the
    // defender's own controller holds the call control.
    if (ballPlayer) {
      if (TEAM_getRecord(defendingSide).humanControllers == 0) {
        if (ShouldCallSecondDefender(d)) call = true;
      } else if (AI_players()->ControlHeld(d, kPadCallSecondDefender)) {
        call = true;
      }
    }
  }
  if (listed < 2) call = false;
  // The call goes from 0 to 1, stays there while wanted, passes through 3 for one tick when it
  // ends and returns to 0. Wanted, wanted, not, wanted, wanted gives 1, 1, 3, 0, 1: a new call
  // during the 3 waits a tick longer.
  if (secondDefenderCall == 0 && call)
    secondDefenderCall = 1;
  else if (secondDefenderCall == 1 && !call)
    secondDefenderCall = 3;
  else if (secondDefenderCall == 3)
    secondDefenderCall = 0;
}

// True only for the chosen second defender, and only while the presser covers the goal strictly
// worse than he does. He must also be within his markDistance of the ball, and the attack must
// have outlasted the difficulty's wait.
bool AiPosition::ShouldCallSecondDefender(const Player* d) {
  const BALL_STATE_DEF& ball = BALL_state();
  if (!ball.possessor || d != secondDefender || !presser) return false;
  const AiPlayerBlock* b = Block(d);
  const AiPlayerBlock* pb = Block(presser);
  if (!b || !pb || !(pb->coverWeight < b->coverWeight)) return false;
  // A call already under way is kept up only by the man who holds job 2, so it does not pass to
  // another just because the choice of second defender changed.
  if (!(secondDefenderCall == 0 || b->defensiveJob == 2)) return false;
  // His distance as the polar map around the ball records it (from the
  // ball player without a map).
  float distance = 0;
  const PolarOccupancyMap* map = AI_globalMap();
  if (const PolarOccupancyMap::Record* r = map ? map->GetPlayerRecord(d) : nullptr) {
    distance = r->distance;
  } else {
    const Player* bp = GetBallPlayer();
    if (!bp) return false;
    distance = PosDistance(AI_players()->Position(bp), AI_players()->Position(d));
  }
  if (!(distance < b->markDistance)) return false;
  // Only once the possession has lasted the side's difficulty wait.
  const std::int32_t wait = AI_difficulty(AIDIFF_CALL_2ND_DEFENDER_TIME, AI_players()->Side(d), 0);
  return TEAM_getAttackingTicks() > wait;
}

bool AiPosition::ShouldStopSecond(const Player* q) {
  if (secondDefenderCall != 1 || KeeperHoldsBall()) return true;
  // With human controllers the call alone decides. A computer side also ends it when there is no
  // presser or the presser covers better than this man; equal cover keeps him at it.
  if (TEAM_getRecord(defendingSide).humanControllers != 0) return false;
  const AiPlayerBlock* pb = Block(presser);
  return !presser || !pb || pb->coverWeight > Block(q)->coverWeight;
}

void AiPosition::SelectPressers() {
  // Chosen afresh each tick, so every early return below leaves the side without pressers.
  // thirdDefender is never filled here.
  presser = secondDefender = thirdDefender = nullptr;
  const Player* bp = GetBallPlayer();
  if (!bp || KeeperHoldsBall() || MATCH_playState() != kPlayStateOpenPlay) return;
  // A side of fewer than two outfield players has no presser.
  int outfield = 0;
  for (int i = 1; i < 11; ++i)
    if (TEAM_listPlayer(defendingSide, i)) ++outfield;
  if (outfield < 2) return;
  const BALL_STATE_DEF& ball = BALL_state();
  // The threat passed on is that of the man in control, or else of the possessor. Without either
  // the block is null and the threat counts as 0.
  const Player* c = ball.controller ? ball.controller : ball.possessor;
  const AiPlayerBlock* cb = Block(c);
  if (defense_[defendingSide]) {
    presser = defense_[defendingSide]->SelectPresser(cb ? cb->threat : 0, maxCoverWeight);
    secondDefender = defense_[defendingSide]->SelectNearestFree(bp);
  }
}

// Rates each outfield attacker from 0 to 1 by his closeness to the line, his closeness to the ball
// and the width of goal he sees. The weights are 0.45, 0.1 and 0.45, or 0.55, 0 and 0.45 when few
// defenders are behind the ball, so either set adds up to 1 before the bonuses.
void AiPosition::RateThreats() {
  AiPlayers& players = *AI_players();
  const COORD3& ball = BALL_state().position;
  const float g0 = SIM_abs(defendingGoalZ);
  // The line is kept at least 1056 away from either goal line, so a very deep or very high defence
  // does not distort the rating.
  const float line = PosClamp(defendingOffsideLine, 1056 - g0, g0 - 1056);
  const AiOffense* off = offense_[attackingSide];
  const bool few = off && off->fewDefendersBehind;
  const Player* bp = GetBallPlayer();
  static constexpr float kBallDistanceCurve[9] = {1, 1, 1, 0.5f, 0, 0, 0, 0, 0};
  for (int i = 1; i < 11; ++i) {
    const Player* a = TEAM_listPlayer(attackingSide, i);
    AiPlayerBlock* b = Block(a);
    if (!b || players.FormationSlot(a) == 0) continue;
    const COORD3 at = players.Position(a);
    const float h = AIMATH_interpolateTable(PosClamp(PosDistance(at, ball) / 3840, 0, 1), kBallDistanceCurve, 9);
    const COORD3 postA{-kPostX, 0, defendingGoalZ}, postB{kPostX, 0, defendingGoalZ};
    const float l = PosClamp(MATH_absWrappedTurns(AIMATH_headingBetween(&at, &postA) - AIMATH_headingBetween(&at, &postB)),
                             0.019444445f, 0.1f);
    const float m = AIMATH_mapRangeClamped(l, 0.019444445f, 0.1f, 0, 1);
    // An attacker beyond the line counts as 0 short of it. Up to 240 short rates full and from 960
    // nothing; at 600 short the part is (960 - 600) / 720 = 0.5.
    float u = PosNearer(at.z, line, defendingGoalZ) ? 0 : SIM_abs(line - at.z);
    u = PosClamp(u, 240, 960);
    const float v = AIMATH_mapRangeClamped(u, 960, 240, 0, 1);
    float t = v * (few ? 0.55f : 0.45f) + h * (few ? 0 : 0.1f) + m * 0.45f;
    const float vz = players.Velocity(a).z;
    // Only a run toward the defended goal faster than 6 adds to the threat, in proportion to its
    // speed. At 8.75 it adds 15 per cent, so 0.6 becomes 0.69.
    if ((vz < 0) == (defendingGoalZ < 0) && SIM_abs(vz) > 6) t += SIM_abs(vz) * t * 0.15f / 8.75f;
    if (a == bp) {
      const COORD3 centre{0, 0, defendingGoalZ};
      // The ball player gains up to 0.2 more, all of it within 1200 of the goal's centre and none
      // beyond 2160.
      t += AIMATH_mapRangeClamped(PosDistance(at, centre), 2160, 1200, 0, 0.2f);
    }
    b->threat = t < 1 ? t : 1;
  }
}

// Changes a man's job, drops the targets that belonged to the old one and restarts his job clock,
// even if the job is the same. Jobs 3, 5 and 8 work with a target, so on the way into them nothing
// is dropped here.
void AiPosition::SetJob(const Player* q, std::int32_t job) {
  AiPlayerBlock* b = Block(q);
  if (!b) return;
  if (job != 3 && job != 5 && job != 8) {
    switch (b->defensiveJob) {
      case 0: b->pressTarget = b->markTarget = nullptr; break;
      case 1:
      case 2: b->markTarget = nullptr; break;
      case 3:
        // The marked man must be told while markTarget still names him; cleared first, the link
        // from his side could no longer be found.
        RemoveMarker(b->markTarget, q);
        b->markTarget = nullptr;
        break;
      case 4:
      case 5:
      case 8: b->pressTarget = nullptr; break;
      default: break;
    }
  }
  b->jobTicks = 0;
  b->defensiveJob = job;
}

// Decides whether a man who presses should give up. With no other presser chosen he goes on;
// otherwise the tests run in order, and the first that applies settles it.
bool AiPosition::ShouldStopPressing(const Player* q) {
  AiPlayers& players = *AI_players();
  const Player* p = GetBallPlayer();
  if (!p || KeeperHoldsBall()) return true;
  if (!presser || presser == q) return false;
  if (TEAM_getRecord(players.Side(q)).humanControllers == 1) return true;
  if (players.IsCommittedToTackle(q)) return false;
  const COORD3 pp = players.Position(p), qp = players.Position(q), rp = players.Position(presser);
  const float own = TEAM_ownGoalLineZ(players.Side(q));
  COORD3 aim{pp.x, 0, own};
  // The line to cover runs straight to the goal line while the ball is between the posts, else to
  // the nearer post.
  if (pp.x <= -kPostX || pp.x >= kPostX) aim.x = pp.x < 0 ? -kPostX : kPostX;
  const float g = AIMATH_headingBetween(&pp, &aim);
  // If the chosen presser stands as close to that line as this man, or closer, he takes over.
  // Equal angles also release this man.
  if (MATH_absWrappedTurns(AIMATH_headingBetween(&pp, &rp) - g) <= MATH_absWrappedTurns(AIMATH_headingBetween(&pp, &qp) - g))
    return true;
  // Within 128 of the ball player (16384 is 128 squared) he stays on, however far he has left his
  // place.
  if (COORD3_distanceSqXZ(&qp, &pp) < 16384) return false;
  // In his own box he stays on a carrier who is in it too.
  const std::int32_t end = TEAM_getRecord(players.Side(q)).end;
  if (PITCH_isInPenaltyAreaOfEnd(end, &qp, 0) && PITCH_isInPenaltyAreaOfEnd(end, &pp, 0)) return false;
  const AiPlayerBlock& b = *Block(q);
  const AiLinePositioning* def = Positioner(players.Side(q), false);
  const COORD3* slot = def ? def->GetTargetArranged(q) : nullptr;
  // His place in the arranged defence may itself be too far from the ball. That releases him
  // unless the ball is in his own half and he belongs to line kind 0 or 1.
  if (slot && PosDistance(*slot, pp) > b.pressDistance &&
      (!PosNearer(pp.z, 0, own) || def->GetCurrentLineKind(q) > 1))
    return true;
  return PosDistance(pp, qp) > b.pressDistance;
}

// Applies in his own half, when no teammate is the ball player and his side's record shows
// possessionSide 0. The ball's forecast place has to lie within 0.3 of his markDistance: with 800
// that is 240.
bool AiPosition::ShouldChaseLooseBall(const Player* p) {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(p);
  if (TEAM_getRecord(side).possessionSide != 0) return false;
  const COORD3 at = players.Position(p);
  if ((at.z < 0) != (TEAM_ownGoalLineZ(side) < 0)) return false;
  const Player* bp = GetBallPlayer();
  if (bp && players.Side(bp) == side) return false;
  return PosDistance(forecastBall, at) < 0.3f * Block(p)->markDistance;
}

void AiPosition::PressOrder(const Player* q) {
  AiPlayers& players = *AI_players();
  AiPlayerBlock& b = *Block(q);
  const Player* p = GetBallPlayer();
  const AiDefense* def = defense_[defendingSide];
  if (p && def) {
    const AiPlayerBlock* pb = Block(p);
    const AiPlayerBlock* rb = Block(presser);
    // The target comes from the defence's zonal marking, fed with the cover worked out by
    // ComputeCover this tick. A ball player or presser without a block enters with 0.
    b.order.target = def->MarkZonal(q, p, b.coverWeight, b.coverDistance, pb ? pb->threat : 0, presser,
                                    rb ? rb->coverWeight : 0);
  } else {
    b.order.target = PosStopPoint(q);
  }
  b.order.speed = OrderSpeed(q);
  b.order.look = LookPoint(q, players.Speed(q));
  b.order.acceleration = players.Acceleration(q, players.Speed(q));
  b.order.valid = true;
}

float AiPosition::SpeedMarking(const Player* p) {
  AiPlayers& players = *AI_players();
  const AiPlayerBlock& b = *Block(p);
  const COORD3 at = players.Position(p);
  const float m = COORD3_distanceSqXZ(&at, &b.order.target);
  const float top = players.MaxSpeed(p);
  float base = m < 4.8f ? 0.0f : m < 24 ? 1.5f : m < 48 ? 3.0f : AIMATH_mapRangeClamped(m, 96, 288, 6, top);
  const Player* t = b.markTarget ? b.markTarget : b.pressTarget;
  const AiPlayerBlock* tb = Block(t);
  if (!tb) return base;
  float s = AIMATH_mapRangeClamped(tb->threat, 0, 0.65f, 0.85f, 1) * base;
  const float vz = players.Velocity(t).z;
  if (vz != 0 && s >= 4.5f) {
    // Once he moves at 4.5 or more he also keeps up with his man's speed along the pitch, in full
    // from threat 0.5. At threat 0.25 and speed 7 the share is 0.925, so he runs at least 6.475.
    const float follow = AIMATH_mapRangeClamped(tb->threat, 0, 0.5f, 0.85f, 1) * SIM_abs(vz);
    if (follow > s) s = follow;
  }
  return s;
}

void AiPosition::StepUpOrder(const Player* q) {
  AiPlayers& players = *AI_players();
  AiPlayerBlock& b = *Block(q);
  const Player* front = TEAM_getRecord(attackingSide).frontLinePlayer;
  float z = front ? players.Position(front).z : defendingOffsideLine;
  // 240 upfield of the front man, or of the line when there is none, so that stepping up leaves
  // him beyond the defence. He keeps his own x and moves straight forward.
  z += TEAM_getRecord(defendingSide).end == 1 ? -240.0f : 240.0f;
  const COORD3 at = players.Position(q);
  b.order.target = {at.x, 0, z};
  b.order.look = BALL_state().position;
  b.order.speed = 6;
  b.order.acceleration = players.Acceleration(q, players.Speed(q));
  b.order.valid = true;
}

void AiPosition::ComputeGoalAngles(const Player* bp) {
  // Without a ball player the last angles stay as they were; ComputeCover returns early in that
  // case and does not read them.
  if (!bp) return;
  const COORD3 at = AI_players()->Position(bp);
  const COORD3 postA{-kPostX, 0, defendingGoalZ}, postB{kPostX, 0, defendingGoalZ};
  postHeadingA = AIMATH_headingBetween(&at, &postA);
  postHeadingB = AIMATH_headingBetween(&at, &postB);
  if (at.x > -kPostX && at.x < kPostX) {
    const COORD3 ahead{at.x, 0, defendingGoalZ};
    goalHeading = AIMATH_headingBetween(&at, &ahead);
  } else {
    goalHeading = at.x < 0 ? postHeadingA : postHeadingB;
  }
  const float x = MATH_absWrappedTurns(postHeadingA - postHeadingB);
  // The cover cone widens as the view of goal narrows. A ball player who sees 20 degrees of goal
  // has full cover within 12 degrees and none beyond 24; one who sees 3 degrees has 40 and 70.
  innerCoverAngle = AIMATH_mapRangeClamped(x, 0.008333334f, 0.055555556f, 0.11111111f, 0.033333335f);
  outerCoverAngle = AIMATH_mapRangeClamped(x, 0.008333334f, 0.055555556f, 0.19444445f, 0.06666667f);
}

void AiPosition::ComputeCover(const Player* bp) {
  maxCoverWeight = 0;
  if (!bp) return;
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(bp);
  for (int i = 0; i < 11; ++i) {
    const Player* d = TEAM_listPlayer(defendingSide, i);
    AiPlayerBlock* b = Block(d);
    if (!b || players.FormationSlot(d) == 0) continue;
    const COORD3 dp = players.Position(d);
    const float h = AIMATH_headingBetween(&at, &dp);
    const float bAngle = MATH_absWrappedTurns(h - goalHeading);
    float w = AIMATH_mapRangeClamped(bAngle, innerCoverAngle, outerCoverAngle, 1, 0);
    const float c = AIMATH_mapRangeClamped(bAngle, 0, 0.5f, 1, 0);
    const float dist = PosDistance(at, dp);
    const float e = AIMATH_mapRangeClamped(dist, 144, 576, 1, 0.5f);
    w *= e;
    // Outside the cone a small weight still ranks the defenders by angle and distance. A quarter
    // turn off and 576 away gives 0.5 x 0.5 x 0.05 = 0.0125; only a man directly opposite the goal
    // gets 0.
    if (w == 0) w = e * c * 0.05f;
    b->coverWeight = w;
    b->coverDistance = dist;
    b->coverHeading = h;
    if (w > maxCoverWeight) maxCoverWeight = w;
  }
}

void AiPosition::OrdersForAttackingSide() {
  AiPlayers& players = *AI_players();
  AiLinePositioning* pos = Positioner(attackingSide, true);
  // Nearest to his current order target first.
  struct Far {
    const Player* p;
    float distance;
  };
  Far order[11];
  int n = 0;
  for (int i = 0; i < 11; ++i) {
    const Player* p = TEAM_listPlayer(attackingSide, i);
    AiPlayerBlock* b = Block(p);
    if (!b || players.PositionCode(p) == 0) continue;
    // Measured against the order of the tick before, since the new one is written only in the loop
    // below.
    order[n++] = {p, PosDistance(players.Position(p), b->order.target)};
  }
  AI_insertionSort(order, n, [](const Far& a, const Far& b) { return a.distance > b.distance ? 1 : 0; });
  for (int i = 0; i < n; ++i) {
    const Player* p = order[i].p;
    AiPlayerBlock& b = *Block(p);
    const COORD3* lt = pos ? pos->LineTarget(p) : nullptr;
    // Without a line target he is given his own position, so every later distance is 0 and he
    // stays where he is.
    b.lineTarget = lt ? *lt : players.Position(p);
    b.orderKind = OrderKind(p, true);
    if (b.supportRun == 1 && attackSupport) {
      const bool over = attackSupport->GetRunOrder(p, &b.order.target, &b.order.look, &b.order.speed, &b.order.valid);
      // A run that asked to be replaced by another goes on as the new one.
      const bool replaced = attackSupport->StartRequestedRun() == p;
      if (over && !replaced) {
        // Over: he brakes where his run takes him.
        b.supportRun = b.jobTicks = b.holdCounter = 0;
        b.order.target = b.order.look = PosStopPoint(p);
        b.order.speed = players.Speed(p);
        b.order.valid = true;
      }
      b.order.acceleration = players.Acceleration(p, players.Speed(p));
      continue;
    }
    ++b.jobTicks;
    // Has to run before LineOrder, which copies lineTarget into the order; a later correction
    // would not reach him this tick.
    KeepOnside(p, defendingOffsideLine, defendingGoalZ);
    if (ShouldChaseLooseBall(p)) {
      b.order.target = b.order.look = forecastBall;
      b.order.speed = OrderSpeed(p);
      b.order.acceleration = players.Acceleration(p, players.Speed(p));
      b.order.valid = true;
    } else {
      LineOrder(p);
    }
  }
}

void AiPosition::OrdersForDefendingSide() {
  AiPlayers& players = *AI_players();
  AiLinePositioning* pos = Positioner(defendingSide, false);
  for (int i = 0; i < 11; ++i) {
    const Player* q = TEAM_listPlayer(defendingSide, i);
    AiPlayerBlock* b = Block(q);
    if (!b || players.PositionCode(q) == 0) continue;
    const COORD3* lt = pos ? pos->LineTarget(q) : nullptr;
    b->lineTarget = lt ? *lt : players.Position(q);
    // Set before the job's order is written, as OrderSpeed and LookPoint both choose by orderKind.
    b->orderKind = OrderKind(q, false);
    switch (b->defensiveJob) {
      case 1:
      case 2:
      case 4: PressOrder(q); break;
      case 6: StepUpOrder(q); break;
      case 7:
        b->order.target = b->order.look = forecastBall;
        b->order.speed = OrderSpeed(q);
        b->order.acceleration = players.Acceleration(q, players.Speed(q));
        b->order.valid = true;
        break;
      default:
        // The defending side is held to the other offside line and goal, so its forwards are not
        // left offside when the ball is won.
        KeepOnside(q, attackingOffsideLine, attackingGoalZ);
        LineOrder(q);
        break;
    }
  }
}

// The first rule that fits wins, so the order of the tests is the priority. While defending,
// pressing comes before marking, marking before a runner ahead, and a long hold beyond the line
// before settling in. The numbers are read by OrderSpeed and LookPoint and have to agree with
// their cases.
std::int32_t AiPosition::OrderKind(const Player* p, bool attacking) {
  const AiPlayerBlock& b = *Block(p);
  if (MATCH_playState() == GS_GOALKICK) return 10;
  const std::int32_t phase = TEAM_getAttackingTicks();
  const bool k = KeeperHoldsBall();
  if (attacking) {
    if (b.holdCounter > b.holdLimit) return 3;
    if (phase < b.minJobTicks) return 5;
    const AiOffense* off = offense_[attackingSide];
    if (TEAM_getRecord(attackingSide).possessionSide == 1 && MATCH_playState() == kPlayStateOpenPlay && off &&
        off->fewDefendersBehind)
      return 1;
    return k ? 2 : 0;
  }
  if (b.defensiveJob == 1) return 7;
  if (b.defensiveJob == 4) return 9;
  if (b.markTarget) return 4;
  if (b.pressTarget) return 11;
  if (IsRunnerAhead(p)) return 6;
  if (defendSlot4 == 2 && b.nearBallCarrier) return 8;
  if (b.holdCounter > b.holdLimit) return 3;
  if ((phase < b.minJobTicks || b.jobTicks < b.minJobTicks) && b.defensiveJob != 1 && b.defensiveJob != 3 &&
      b.defensiveJob != 8)
    return 5;
  return k ? 2 : 0;
}

// Pulls a line target back when it lies beyond the offside limit and counts how long the man
// himself has been beyond it.
void AiPosition::KeepOnside(const Player* p, float line, float goalZ) {
  AiPlayerBlock& b = *Block(p);
  AiPlayers& players = *AI_players();
  float limit = line;
  Player* toucher = nullptr;
  float ahead = 0;
  std::int32_t tick = 0;
  COORD3 point{0, 0, 0};
  if (BALLPLAY_nextTouch(&toucher, &ahead) && toucher && players.Side(toucher) == players.Side(p) &&
      AI_ballControl()->TouchClaim(toucher, &tick, &point) && tick > 0 && PosNearer(point.z, line, goalZ))
    limit = point.z;
  if (!PosNearer(b.lineTarget.z, limit, goalZ)) {
    b.holdCounter = 0;
    return;
  }
  // 48 behind the limit, toward his own goal.
  const float back = limit + (goalZ < 0 ? kOnsideMargin : -kOnsideMargin);
  const COORD3 at = players.Position(p);
  if (PosNearer(at.z, limit, goalZ)) {
    ++b.holdCounter;
    // A man already beyond the limit holds his depth at first, and is called back once the count
    // reaches holdLimit. When the count goes past it, OrderKind gives him kind 3 and with it the
    // fixed hold speed.
    b.lineTarget.z = b.holdCounter < b.holdLimit ? at.z : back;
  } else {
    b.holdCounter = 0;
    b.lineTarget.z = back;
  }
}

void AiPosition::LineOrder(const Player* p) {
  AiPlayerBlock& b = *Block(p);
  AiPlayers& players = *AI_players();
  const COORD3 at = players.Position(p);
  b.order.target = b.lineTarget;
  float speed;
  // In the first 100 ticks after a restart a man ahead of his place walks back at 1.5, whatever
  // his kind of order would ask.
  if (MATCH_playState() == kPlayStateOpenPlay && MATCH_previousPlayState() < GS_SHOOTOUT &&
      MATCH_tick() - MATCH_playStateTick() < 100 && PosNearer(at.z, b.lineTarget.z, defendingGoalZ))
    speed = 1.5f;
  else
    speed = OrderSpeed(p);
  b.order.speed = speed;
  b.order.look = LookPoint(p, players.Speed(p));
  b.order.acceleration = players.Acceleration(p, players.Speed(p));
  b.order.valid = true;
}

// Picks the pace by the kind of order and limits it to 0 and the player's top speed, so the tables
// may hold more than a slow player can run.
float AiPosition::OrderSpeed(const Player* p) {
  const AiPlayerBlock& b = *Block(p);
  float v;
  switch (b.orderKind) {
    case 0:
    case 8: v = SpeedByDistance(p); break;
    case 1: v = SpeedCounterAttack(p); break;
    case 2: v = SpeedKeeperBall(p); break;
    case 3: v = kHoldSpeed; break;
    case 5: v = SpeedSettle(p); break;
    case 10: v = SpeedGoalKick(p); break;
    case 4:
    case 11: v = SpeedMarking(p); break;
    case 6:
    case 7:
    case 9: {
      const float d = PosDistance(AI_players()->Position(p), b.lineTarget);
      // Kinds 6, 7 and 9 run flat out until 120 from the line target and then ease off through the
      // settling table.
      v = d > 120 ? AI_players()->MaxSpeed(p) : AIMATH_interpolateTable(d / 120, kSettleSpeeds, 4);
      break;
    }
    default: v = 3; break;
  }
  const float top = AI_players()->MaxSpeed(p);
  return PosClamp(v, 0, top > 0 ? top : 0);
}

float AiPosition::SpeedSettle(const Player* p) {
  const float d = PosDistance(AI_players()->Position(p), Block(p)->lineTarget);
  return AIMATH_interpolateTable(PosClamp(d / 480, 0, 1), kSettleSpeeds, 4);
}

float AiPosition::SpeedKeeperBall(const Player* p) {
  const float d = PosDistance(AI_players()->Position(p), Block(p)->lineTarget);
  if (d < 240) return SpeedSettle(p);
  const bool attacking = AI_players()->Side(p) == attackingSide;
  // The line kind is taken from the attacking arrangement for both sides, and only the table of
  // shares differs. For kind 0 that is 0.6 of top speed with the ball and 1 against it.
  const AiLinePositioning* off = Positioner(AI_players()->Side(p), true);
  const std::int32_t kind = off ? off->GetTargetLineKind(p) : -1;
  // A player without a line runs at his top speed.
  const float f = kind < 0 ? 1.0f : (attacking ? kKeeperBallAttack[kind] : kKeeperBallDefend[kind]);
  return AI_players()->MaxSpeed(p) * f;
}

float AiPosition::SpeedCounterAttack(const Player* p) {
  AiPlayers& players = *AI_players();
  const AiPlayerBlock& b = *Block(p);
  const COORD3 at = players.Position(p);
  const AiLinePositioning* def = Positioner(players.Side(p), false);
  const LinePlayerRecord* r = def ? def->Record(p) : nullptr;
  const bool centralBack = def && def->GetTargetLineKind(p) == 0 && r && r->lateralClass == 0;
  float v = PosDistance(at, b.lineTarget) > 120 && !centralBack ? players.MaxSpeed(p) : SpeedByDistance(p);
  // A man whose target is less than 144 further on toward the goal does not sprint. From 1000 out
  // to a target at 900 he is held to 4.5, to one at 800 he is not.
  if (SIM_abs(defendingGoalZ - at.z) < SIM_abs(defendingGoalZ - b.lineTarget.z) + 144 && v > 4.5f) v = 4.5f;
  return v;
}

float AiPosition::SpeedGoalKick(const Player* p) {
  AiPlayers& players = *AI_players();
  const AiPlayerBlock& b = *Block(p);
  const float d = PosDistance(players.Position(p), b.lineTarget);
  float v = d < 96 ? 1.5f : (d < 240 ? 3.0f : (d < 1920 ? 4.5f : 8.75f));
  const std::int32_t side = players.Side(p);
  const AiLinePositioning* act = ActivePositioner(side);
  if (act && act->GetTargetLineKind(p) == 0 && TEAM_getRecord(side).possessionSide == 1 && d < 480) v = 3;
  const std::uint32_t draw = static_cast<std::uint32_t>(BALL_state().launchDraw);
  // Spreads the players' paces so that they do not move in step, without a new random draw. Index
  // 4 with a draw of 20 gives 24 mod 11 = 2, an offset of about -0.16. The unsigned cast keeps the
  // remainder from going negative.
  const std::uint32_t m = (static_cast<std::uint32_t>(players.Index(p)) + draw) % 11u;
  return v + AIMATH_mapRangeClamped(float(m), 0, 11, -0.25f, 0.25f);
}

// Slows a defending side during the first 350 ticks of the other side's attack; otherwise the
// scale is 1. Kind 4 with the attribute at 0.85 or more runs at 0.85, and a difficulty of 90 per
// cent makes that 0.765 for a computer side.
float AiPosition::DefenderScale(const Player* p) {
  AiPlayers& players = *AI_players();
  const std::int32_t side = players.Side(p);
  if (side != defendingSide || TEAM_getAttackingTicks() >= 350) return 1;
  const AiLinePositioning* act = ActivePositioner(side);
  const std::int32_t kind = act ? act->GetTargetLineKind(p) : -1;
  // Without a target line the scale stays 1.
  if (kind < 0) return 1;
  float scale = AIMATH_mapRangeClamped(PosAttributeFraction(p, 9), 0, 0.85f, kTransition[kind][0], kTransition[kind][1]);
  // The computer's difficulty slows its own defenders' turn back (a
  // percentage; without a difficulty they run at the full transition pace).
  if (TEAM_getRecord(side).humanControllers == 0)
    scale *= float(AI_difficulty(AIDIFF_DEFENDER_SPEED_RATIO_DURING_TRANSITION, side, 100)) * 0.01f;
  return scale;
}

float AiPosition::SpeedByDistance(const Player* p) {
  AiPlayers& players = *AI_players();
  const AiPlayerBlock& b = *Block(p);
  const COORD3 at = players.Position(p);
  const std::int32_t side = players.Side(p);
  const bool attacker = side == attackingSide;
  if (attacker && PosNearer(at.z, defendingOffsideLine, defendingGoalZ) &&
      PosNearer(b.lineTarget.z, defendingOffsideLine, defendingGoalZ))
    return players.MaxSpeed(p);
  // The actor's movement target is the order being followed.
  const COORD3 target = b.order.valid ? b.order.target : b.lineTarget;
  const float d = PosDistance(at, target);
  const float e = PosClamp(d / 480, 0, 1);
  const float h = SIM_abs(defendingGoalZ - at.z);
  const float l = SIM_abs(defendingGoalZ - target.z) + 96;
  // A man who is already as near the goal as his target, within 96, takes the slower table,
  // because he only has to drop back or shift across. A defender with kind 8 is excepted.
  const float lo = h < l && !(!attacker && b.orderKind == 8) ? AIMATH_interpolateTable(e, kNearGoalSpeeds, 3)
                                                             : AIMATH_interpolateTable(e, kOtherSpeeds, 3);
  const float hi = AIMATH_interpolateTable(e, kFarSpeeds, 3);
  const COORD3& ball = BALL_state().position;
  bool qualifies;
  if (attacker) {
    const AiLinePositioning* off = Positioner(side, true);
    qualifies = off && off->GetTargetLineKind(p) > 1;
  } else {
    const AiLinePositioning* def = Positioner(side, false);
    const std::int32_t k = def ? def->GetTargetLineKind(p) : -1;
    const std::int32_t r = def ? def->GetTargetRole(p) : -2;
    qualifies = (k >= 0 && k < 2) || (k == 2 && r >= 2 && r <= 4);
  }
  float v = lo;
  // When the ball is nearer the goal than he is, players of the qualifying lines speed up from lo
  // to hi; the full rise is reached with the ball 480 ahead of him in depth.
  if (h >= l && PosNearer(ball.z, at.z, defendingGoalZ) && qualifies)
    v = AIMATH_mapRangeClamped(SIM_abs(ball.z - at.z) / 480, 0, 1, lo, hi);
  v *= DefenderScale(p);
  // The last steps are slowed in bands so that he does not run past his place: 40 away he does at
  // most 1.5, 80 away at most 3, and within 24 he stands.
  if (d <= 24) return 0;
  if (d <= 48 && v > 1.5f) return 1.5f;
  if (d <= 96 && v > 3) return 3;
  return v;
}

// Where the player turns his eyes: in most kinds toward the ball while he is slow, shifting to his
// line target as he speeds up. In the default case speed 5.875, midway between 4.5 and 7.25, looks
// halfway between the two.
COORD3 AiPosition::LookPoint(const Player* p, float speed) {
  AiPlayers& players = *AI_players();
  const AiPlayerBlock& b = *Block(p);
  const COORD3 ball = BALL_state().position;
  const COORD3& l = b.lineTarget;
  const COORD3 at = players.Position(p);
  switch (b.orderKind) {
    case 2: return PosLerpXZ(ball, l, AIMATH_mapRangeClamped(speed, 3, 6, 0, 1));
    case 3:
    case 6: return PosDistance(l, at) <= 120 ? ball : l;
    case 4:
    case 11: {
      // A marker watches the ball, turned toward his man by the man's
      // threat when the man is nearer the ball, and toward his own target
      // the faster he runs.
      const Player* t = b.markTarget ? b.markTarget : b.pressTarget;
      COORD3 look{ball.x, 0, ball.z};
      const AiPlayerBlock* tb = Block(t);
      if (t && tb) {
        const COORD3 tp = players.Position(t);
        if (PosDistance(tp, ball) < PosDistance(at, ball))
          look = PosLerpXZ(ball, tp, (PosClamp(tb->threat, 0.15f, 0.5f) - 0.15f) / 0.35f);
      }
      return PosLerpXZ(look, l, (PosClamp(speed, 3, 7.25f) - 3) / 4.25f);
    }
    case 10: {
      const std::int32_t side = players.Side(p);
      if (TEAM_getRecord(side).possessionSide == 1 && speed < 3) {
        const AiLinePositioning* act = ActivePositioner(side);
        const std::int32_t k = act ? act->GetTargetLineKind(p) : -1;
        const std::int32_t r = act ? act->GetTargetRole(p) : -2;
        if (k > 0 || (r >= 2 && r <= 4)) return ball;
        const float attackDir = TEAM_getRecord(side).end == 1 ? 0.5f : 0.0f;
        // A back-line player waiting for his own side's goal kick looks midway between the
        // direction of attack and the ball, at a point 480 away, so he has both in view.
        const float h = AIMATH_headingMidway(attackDir, AIMATH_headingBetween(&at, &ball));
        COORD3 out;
        AIMATH_offsetByHeading(&at, 480, h, &out);
        out.y = 0;
        return out;
      }
      if (TEAM_getRecord(side).possessionSide != 1 && speed < 1.5f) return ball;
      return l;
    }
    case 7:
    case 8:
    case 9: {
      const float top = players.MaxSpeed(p);
      if (speed > 4.5f && top > 4.5f) return PosLerpXZ(ball, l, PosClamp((speed - 4.5f) / (top - 4.5f), 0, 1));
      return ball;
    }
    default: return PosLerpXZ(ball, l, AIMATH_mapRangeClamped(speed, 4.5f, 7.25f, 0, 1));
  }
}

float AiPosition::TimeToReach(const Player* p, const COORD3& x) {
  AiPlayers& players = *AI_players();
  float v = players.Speed(p);
  if (v > 6.9375f) v = 6.9375f;
  const float a = players.Acceleration(p, v);
  const COORD3 at = players.Position(p);
  const float d = PosDistance(at, x);
  // The turn to face the point comes on top of the run.
  const float turn = players.TurnTicks(p, MATH_wrapTurns(players.Facing(p) - AIMATH_headingBetween(&at, &x)));
  // Without acceleration he covers the distance at his present speed; standing still he never
  // arrives, which 1e30 stands for.
  if (!(a > 0)) return (v > 0 ? d / v : 1e30f) + turn;
  // Solves d = v t + a t^2 / 2 for the time. From a standstill with acceleration 0.5, a distance
  // of 100 takes sqrt(100) / 0.5 = 20 ticks.
  const float t = (MATH_sqrtf(v * v + 2 * a * d) - v) / a;
  return (t > 0 ? t : 0) + turn;
}

bool AiPosition::IsRunnerAhead(const Player* q) {
  const Player* a = TEAM_getRecord(attackingSide).frontLinePlayer;
  if (!a) return false;
  const AiLinePositioning* def = Positioner(defendingSide, false);
  // Without marking jobs nobody is his marker: only back-line players test.
  if (!def || def->GetCurrentLineKind(q) != 0) return false;
  const AiPlayerBlock& b = *Block(q);
  if (PosDistance(AI_players()->Position(q), b.lineTarget) > 0.4f * PITCH_constants().halfLength) return false;
  // The runner counts as ahead even if he would arrive up to 15 ticks after the defender, so the
  // defender starts to run before the race is lost.
  return TimeToReach(a, b.lineTarget) < TimeToReach(q, b.lineTarget) + 15;
}

AiLinePositioning* AIPOS_linePositioner(std::int32_t side, bool offense) {
  return g_aiPosition ? g_aiPosition->Positioner(side, offense) : nullptr;
}

std::int32_t AIPOS_getLineKind(const Player* p) {
  if (!p || !g_aiPosition) return -1;
  const AiLinePositioning* pos = g_aiPosition->ActivePositioner(AI_players()->Side(p));
  return pos ? pos->GetTargetLineKind(p) : -1;
}

// -2 means no positioner, while AIPOS_getLineKind answers -1; a caller has to test for the right
// one.
std::int32_t AIPOS_getLineRole(const Player* p) {
  if (!p || !g_aiPosition) return -2;
  const AiLinePositioning* pos = g_aiPosition->ActivePositioner(AI_players()->Side(p));
  return pos ? pos->GetTargetRole(p) : -2;
}

// Reports the line the player is in now, unlike the two functions above, which report the line he
// is meant for.
std::int32_t AI_getPlayerState(const Player* p) {
  if (!p || !g_aiPosition) return -1;
  const AiLinePositioning* pos = g_aiPosition->ActivePositioner(AI_players()->Side(p));
  return pos ? pos->GetCurrentLine(p) : -1;
}

const PositionOrder* AIPOS_getOrder(const Player* p) {
  if (!g_aiPosition) return nullptr;
  const AiPlayerBlock* b = g_aiPosition->Block(p);
  // A run's order may ask for no precise arrival (valid clear): it is
  // followed all the same, running through its point.
  return b && (b->order.valid || b->supportRun == 1) ? &b->order : nullptr;
}

// The match loop's entry: both sides positioned once a tick.
void AI_updateDefensivePositioning() {
  if (AiPosition* a = AiPosition::Get()) a->Update();
  // In open play the users' automatic switch follows the positioning.
  if (MATCH_playState() == GS_IN_PLAY) AI_autoSwitchTick();
}
