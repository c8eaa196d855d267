// The least forms of what the player code calls in its neighbours, each a
// weak definition that the owner's own replaces when linked: locomotion's
// speed bands and steering, the collision steps, the dribble queries, the
// goalkeeper's reaction and save skill, the set-piece aim and penalty
// taker, the indicators and the kick-off pair. Five rules of the players' own live here too, as
// strong definitions: the top speed, lowering the arm, the closing speed,
// the open shooting lane and the keeper's start at a penalty.
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/curves.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

#define LEAST __attribute__((weak))

namespace {

// The locomotion speed bands: bound and acceleration for a top-rated and a
// bottom-rated player, blended by the acceleration rating.
struct Band {
  float boundTop, boundBottom, accelTop, accelBottom;
};
constexpr Band kBands[3] = {{6.0f, 4.8f, 0.35f, 0.25f}, {7.54f, 6.525f, 0.08f, 0.04f}, {8.75f, 8.75f, 0.02f, 0.008f}};
constexpr float kMinAcceleration = 0.0075f;

float Blend(float bottom, float top, float f) { return bottom + f * (top - bottom); }

}  // namespace

LEAST float PLAYER_getAcceleration(float speed, const Player* p) {
  const float f = CURVE_eval(125, p ? p->GetAttributeFraction(1, false) : 1.0f);
  float a = Blend(kBands[2].accelBottom, kBands[2].accelTop, f);
  for (const Band& b : kBands) {
    if (speed < Blend(b.boundBottom, b.boundTop, f)) {
      a = Blend(b.accelBottom, b.accelTop, f);
      break;
    }
  }
  return a < kMinAcceleration ? kMinAcceleration : a;
}

// The player's top speed (his rule, not a stand-in).
float PLAYER_getTopSpeed(const Player* p) {
  if (!p) return 7.25f;
  if (p->hampered) return 6.75f;
  return 7.25f + 1.5f * CURVE_eval(127, p->stamina) * CURVE_eval(126, p->GetAttributeFraction(10, true));
}

// Without locomotion planning the actor's own steering follows the target.
LEAST void PLAYER_requestLocomotion(Player*, float, float, bool, std::int32_t, std::int32_t) {}

void PLAYER_lowerArm(Player* p) {
  if (!PLAYER_isArmRaised(p)) return;
  p->actor->StartMoveGroup(p->baseMoveGroup, 20);
}

void PLAYER_raiseArm(Player* p, std::int32_t ticks) {
  const MOVERT::MoveGroup* g = PLAYERS_group(PG_ARM_UP);
  if (!p || !p->actor || !g) return;
  p->actor->StartMoveGroup(g, 20);
  p->SetTimedCallback(&PLAYER_lowerArm, ticks);
}

bool PLAYER_isArmRaised(const Player* p) {
  const MOVERT::MoveGroup* g = PLAYERS_group(PG_ARM_UP);
  return p && p->actor && g && p->actor->CurrentMoveGroup() == g;
}

LEAST void PLAYER_collideWithPlayers(Player*) {}
LEAST void PLAYER_collideWithFrames(Player*) {}

LEAST bool DRIBBLE_isHolding(const Player*) { return false; }
LEAST bool DRIBBLE_getTouchPlan(const Player*, COORD3*, std::int32_t*, std::uint8_t*) { return false; }
LEAST void BALL_requestRelease(Player*) {}

// How much the gap closes in one tick, both running on as they go.
float PLAYER_closingSpeed(const Player* p, const Player* o) {
  if (!p || !o || !p->actor || !o->actor) return 0;
  const COORD3 a = p->Position(), b = o->Position();
  const COORD3 a1 = p->PredictPosition(1), b1 = o->PredictPosition(1);
  auto len = [](const COORD3& u, const COORD3& v) {
    const float dx = u.x - v.x, dy = u.y - v.y, dz = u.z - v.z;
    return MATH_sqrt(dx * dx + dy * dy + dz * dz);
  };
  return len(a, b) - len(a1, b1);
}

LEAST float GK_reactionFactor(const Player*) { return 1.0f; }
LEAST void GK_refreshRecords(Player*) {}
LEAST float SHOT_getKeeperSaveSkill(const Player* keeper) {
  const float v = keeper ? float(keeper->GetAttribute(12, false)) : 50.0f;
  return v < 1 ? 1.0f : (v > 99 ? 99.0f : v);
}
LEAST bool SHOT_shouldDoRandomSave(float distance, std::int32_t ticks, float timeNeeded) {
  const float t = float(ticks > 1 ? ticks : 1);
  const float ratio = distance / t;
  if (ratio > 15) return false;
  if (ratio < 2 && distance < 96) return true;
  float c = t / (timeNeeded + 1);
  if (c > 1) c = 1;
  // Without the goalkeeping's per-match count the chance is 0; the draw
  // is still made.
  const float r = float(SSRand::Next("?SHOT_shouldDoRandomSave@@YA_NMHM@Z", 0) % 100u);
  return r < c * c * c * c * 0.0f;
}

LEAST bool AI_chooseSwitchTarget(Player*, std::int32_t, float) { return false; }
// The role number the team AI keeps in the player: 1 and 2 are its active roles.
bool AI_isInActiveRole(const Player* p) { return p && (p->aiRole == 1 || p->aiRole == 2); }
LEAST std::int32_t AI_getPlayerState(const Player*) { return -1; }

float PLAYER_shotLaneOpenness(const Player* p, float heading) {
  if (!p || !p->team || !p->team->opponent) return 1;
  const TEAM_DEF_T* o = p->team->opponent;
  if (o->playerCount == 0) return 1;
  float v = 1;
  for (int i = 0; i < o->playerCount && i < 11; ++i) {
    const Player* q = o->players[i];
    if (!q) continue;
    const COORD3 a = p->Position(), b = q->Position();
    if (MATH_approxLength2D(b.x - a.x, b.z - a.z) > 400) continue;
    v -= MATH_cosTurns(MATH_absWrappedTurns(p->GetHeadingToPlayer(q) - heading));
  }
  return v < 0 ? 0.0f : (v > 1 ? 1.0f : v);
}

LEAST float MANAGER_substitutionScore(const Player* p) { return p ? p->stamina * 100 : 0.0f; }

namespace {
// The first of the four special idle groups: the penalty keeper's.
constexpr std::int32_t kPenaltyKeeperIdles = 0x800;
}  // namespace

// The keeper's start at a penalty against him: on the centre of his goal
// line, target there too, facing away from the dead-ball point's end, his
// idles only the penalty keeper's own group (the task keeps that flag while
// he waits), and the penalty stance task run at once.
void GK_startPenalty(Player* keeper) {
  if (!keeper || !keeper->actor || !keeper->team) return;
  const float half = PITCH_constants().halfLength;
  const COORD3 spot{0, 0, keeper->team->end == 1 ? half : -half};
  ORBAActor* a = keeper->actor;
  a->SetPosition(spot);
  a->SetTargetPosition(spot, 1);
  a->SetFacing(BALL_state().restartSpot.z >= 0 ? 0.5f : 0.0f);
  a->idleFlags = kPenaltyKeeperIdles;
  PLAYER_setTask(keeper, PT_PENALTY_KEEPER_WAIT, true, 0, 0, nullptr);
}

LEAST float SETPIECE_getTakerAim(const Player*) { return 0; }
// Without the set pieces there is no taker selection: the task only.
LEAST std::int32_t SETPIECE_makePenaltyTaker(Player* p) {
  return p ? PLAYER_setTask(p, PT_PENALTY_TAKER, true, 0, 0, nullptr) : 0;
}

LEAST bool INDICATOR_set(const Player*, std::int32_t, std::int32_t, float, float, float, float) { return false; }
LEAST bool INDICATOR_add(const Player*, std::int32_t, std::int32_t, float, float, float, float) { return false; }

// The two outfield players nearest the centre spot, the taker first.
LEAST bool FORMATION_pickKickOffPair(std::int32_t team, Player* start, Player** taker, Player** partner) {
  TEAM_DEF_T& t = TEAM_getRecord(team);
  const COORD3 centre = PITCH_constants().centreSpot;
  *taker = start ? start : TEAM_findNearestPlayer(&t, centre, 0, nullptr);
  if (!*taker) return false;
  Player* best = nullptr;
  float bestD = 1e15f;
  for (int i = 0; i < t.playerCount && i < 11; ++i) {
    Player* q = t.players[i];
    if (!q || q == *taker || q->slot == 0 || q->unavailable) continue;
    const COORD3 at = q->Position();
    const float d = COORD3_distanceSqXZ(&at, &centre);
    if (d < bestD) {
      bestD = d;
      best = q;
    }
  }
  *partner = best;
  return true;
}

// Without the coordinator no set play is set up.
LEAST std::int32_t SETPLAY_setUpRestart(std::int32_t, Player*) { return -1; }

// Without the set pieces the taker only takes the task.
LEAST void DIRECTFK_enter(Player* p, bool) {
  SETPIECE_setCurrentTaker(p);
  if (p) PLAYER_setTask(p, PT_FREEKICK_TAKER, false, 0, 0, nullptr);
}
