// Holds, shields and dekes of the dribbler and the judgement of a deke.
#include "engine/sim/ball/control/dekes.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/controlinternal.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"

namespace {

using namespace dribblecontrol;

constexpr std::int32_t kHoldWithoutButton = 50;
constexpr std::int32_t kTurnIntentTicks = 15;
constexpr std::int32_t kSkillStickTurnAway = 25;
constexpr float kNoOpponent = 3.4028235e38f;

float g_dekeMin = 0, g_dekeMax = 0;
bool g_dekeRead = false;

COORD3 AttackedGoal(const Player* p) {
  const std::int32_t side = DRIBBLE_players() ? DRIBBLE_players()->Side(p) : 0;
  const std::int32_t end = DRIBBLE_players() ? DRIBBLE_players()->EndIndex(1 - side) : 1;
  return PITCH_constants().goalCentres[end & 1];
}
float HeadingToGoal(const Player* p) { return LOCO_headingTo(Pos(p), AttackedGoal(p)); }

const MOVERT::CannedSequence* DekeCanned(const char* name) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  const MOVERT::Sequence* s = bank ? bank->FindSequence(name) : nullptr;
  if (!s) ANIM_noteMissingName(name);
  return SEQ_asCanned(s);
}

const Player* Nearest(const Player* p, float* distance) {
  return LOCO_players() ? LOCO_players()->NearestOpponent(p, distance) : nullptr;
}

}  // namespace

std::int32_t DribblePlayers::SkillStickValue(const Player*) { return 0; }

// --- holds ------------------------------------------------------------------------------

bool DRIBBLE_requestHold(Player* p, bool withButton, bool turn) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !InBallTask(p)) return false;
  const bool wasActive = info->holdActive != 0;
  info->holdActive = 1;
  info->holdTick = SIM_now() - (withButton ? 0 : kHoldWithoutButton);
  info->holdTurns = turn || !withButton ? 1 : 0;
  if (wasActive) return withButton;
  const float h = info->holdTurns ? HeadingToGoal(p) : Facing(p);
  info->holdDirection = MATH_wrapTurns(MATH_roundToMultiple(h, 0.125f));
  return false;
}

void DRIBBLE_releaseHold(Player* p) {
  DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !InBallTask(p)) return;
  info->holdActive = 0;
  info->holdEndTick = SIM_now();
}

bool dribble_isTurnIntent(const Player* p) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (!info || !DRIBBLE_players()) return false;
  if (DRIBBLE_players()->SkillStickValue(p) > kSkillStickTurnAway) return false;
  if ((info->kickPending || !info->holdActive) && SIM_now() - info->holdTick > kTurnIntentTicks) return false;
  return true;
}

// --- shields and deke targets --------------------------------------------------------------

bool dribble_chooseShield(const Player* p, const Player* opponent, const MOVERT::CannedSequence** a,
                          const MOVERT::CannedSequence** b) {
  if (!opponent || !ActorOf(opponent)) return false;
  const BALL_STATE_DEF& ball = BALL_state();
  if (MATH_absWrappedTurns(ActorTravel(opponent) - LOCO_headingTo(Pos(opponent), ball.position)) > 1.0f / 3)
    return false;
  if (MATH_distanceXZ(Pos(p), ball.position) > 48 && ball.groundSpeed > 2) return false;
  const COORD3 pp = Pos(p), op = Pos(opponent);
  const float d = MATH_approxLength2D(op.x - pp.x, op.z - pp.z);
  if (d > 288) return false;
  const float angle = MATH_wrapTurns(Facing(p) - LOCO_headingTo(pp, op));
  const float v = ActorSpeed(opponent);
  const float t = d / (v > 3 ? v : 3.0f);
  const char* name = nullptr;
  if (SIM_abs(angle) > 0.375f) {
    if (t > 15) return false;
    name = "0SP_SHIELD_0";
  } else {
    const bool onBall = MATH_absWrappedTurns(ActorTravel(opponent) - LOCO_headingTo(op, ball.position)) <= 1.0f / 6;
    if (t > (onBall ? 40.0f : 20.0f)) return false;
    if (angle > 0)
      name = angle < 0.3125f ? "0SP_SHIELD_90L" : "0SP_SHIELD_45R";
    else
      name = angle > -0.3125f ? "0SP_SHIELD_90R" : "0SP_SHIELD_45L";
  }
  const MOVERT::CannedSequence* s = DekeCanned(name);
  if (!s) return false;
  *a = *b = s;
  return true;
}

float PLAYER_getBone3Height(const Player* p) {
  MOVERT::Actor* a = ActorOf(p);
  if (!a) return 0;
  const float origin[3] = {0, 0, 0};
  float out[3] = {0, 0, 0};
  a->QueryBones(3, origin, out, nullptr);
  return out[1];
}

bool PLAYER_isChargingTackler(const Player* tackler, const Player* p) {
  const DribblePlayerFields* f = Fields(tackler);
  if (Task(tackler) != 34 || !f || f->counter > 8 || ActorSpeed(p) < 3) return false;
  const float d = MATH_distanceXZ(Pos(p), Pos(tackler));
  if (d < 48 || d > 240) return false;
  return MATH_absWrappedTurns(LOCO_headingTo(Pos(p), Pos(tackler)) - ActorTravel(p)) <= 1.0f / 9 ||
         MATH_absWrappedTurns(ActorTravel(tackler) - ActorTravel(p)) >= 0.25f;
}

bool dribble_isDekeTarget(const Player* p, const Player* opponent) {
  if (!opponent || !ActorOf(opponent) || !LOCO_players()) return false;
  const COORD3 pp = Pos(p), op = Pos(opponent);
  if (LOCO_players()->FormationSlot(opponent) == 0) {
    const std::int32_t task = Task(opponent);
    if (task != 16 && task != 17 && task != 21 && task != 34) return false;
    if (ActorSpeed(p) < 4.5f || !dribble_dekeIsGoodDribbler(p)) return false;
    const float dx = op.x - pp.x, dz = op.z - pp.z;
    if (dx * dx + dz * dz > 12188.158f) return false;
    if (MATH_absWrappedTurns(LOCO_headingTo(pp, op) - Facing(p)) > 1.0f / 12) return false;
    return MATH_absWrappedTurns(ActorTravel(p) - ActorTravel(opponent)) >= 1.0f / 12 ||
           PLAYER_getBone3Height(opponent) > 32;
  }
  return dribble_dekeIsGoodDribbler(p) && MATH_distanceXZ(pp, op) <= 384 && PLAYER_isChargingTackler(opponent, p);
}

// --- playback rate and facing -----------------------------------------------------------------

void DRIBBLE_resetDekeSpeeds() { g_dekeRead = false; }

float DRIBBLE_dekeSpeed(const Player* p, const DEKE_INFO_DEF* deke) {
  if (deke && deke->pendingSkill && (deke->pendingSkill->flags & 0x08)) {
    const float nominal = deke->contactRecord.travelDistance;
    const float r = nominal > 0 ? ActorSpeed(p) / nominal : 1.0f;
    return r < 0.8f ? 0.8f : (r > 1.25f ? 1.25f : r);
  }
  if (!g_dekeRead) {
    g_dekeMin = Settings::Instance().GetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MIN");
    g_dekeMax = Settings::Instance().GetFloat("DRIBBLE_DEKE_PLAYBACK_SPEED_MAX");
    g_dekeRead = true;
  }
  const float a = DRIBBLE_players() ? DRIBBLE_players()->AttributeFraction(p, 6) : 0.0f;
  const float r = g_dekeMin + (g_dekeMax - g_dekeMin) * a;
  return r < 0.5f ? 0.5f : (r > 1.5f ? 1.5f : r);
}

float DRIBBLE_paceSpeed(const Player*) { return 1; }

float dribble_skillFacing(const Player* p, const MOVERT::CannedSequence* s, float offset, bool keepHold) {
  const DRIBBLE_INFO_DEF* info = Info(p);
  if (s && ((s->flags & 0x200) || keepHold) && info) return info->holdDirection;
  const float f = Facing(p) + offset;
  if (s && (s->flags & 0x100000)) return MATH_wrapTurns(MATH_roundToMultiple(f, 0.0625f));
  return MATH_wrapTurns(f);
}

// --- deke judgement ---------------------------------------------------------------------------

void dribble_snapshotOpponent(const Player* p, DekeSnapshot* s) {
  *s = DekeSnapshot{};
  s->startFacing = Facing(p);
  float d = 0;
  const Player* o = Nearest(p, &d);
  if (!o || !ActorOf(o)) return;
  const COORD3 pp = Pos(p), op = Pos(o);
  s->opponentDistance = MATH_approxLength2D(op.x - pp.x, op.z - pp.z);
  s->startGoalHeading = MATH_wrapTurns(HeadingToGoal(p));
  s->opponentHeading = MATH_wrapTurns(LOCO_headingTo(pp, op));
}

bool dribble_isDekeAimed(const Player* p, const DekeSnapshot& s) {
  if (s.opponentDistance == kNoOpponent || s.opponentDistance > 288) return false;
  if (MATH_absWrappedTurns(Facing(p) - HeadingToGoal(p)) > 1.0f / 6) return false;
  return MATH_absWrappedTurns(Facing(p) - s.opponentHeading) <= 0.125f;
}

bool dribble_didDekeBeatOpponent(const DekeSnapshot& s, const Player* p) {
  const float b = MATH_absWrappedTurns(s.startFacing - s.opponentHeading);
  if (s.opponentDistance > 240) return false;
  if (MATH_absWrappedTurns(Facing(p) - s.startFacing) < 0.25f && b > 1.0f / 6) return false;
  float d = 0;
  const Player* o = Nearest(p, &d);
  if (!o || !ActorOf(o)) return false;
  if (MATH_absWrappedTurns(Facing(p) - HeadingToGoal(p)) > 0.375f) return false;
  const float e = MATH_absWrappedTurns(Facing(p) - LOCO_headingTo(Pos(p), Pos(o)));
  return e >= 0.125f && MATH_absWrappedTurns(e - b) >= 1.0f / 12;
}
