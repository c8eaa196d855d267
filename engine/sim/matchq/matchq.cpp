// Match-state queries over the simulation's team, ball, player and clock
// state.
#include "engine/sim/matchq/matchq.h"

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Answers yes-or-no, distance and score questions about the running match, reading the
// simulation's state afresh on each call and storing nothing. The helpers at the top supply what
// the queries share: a player's root position (the origin when he has no actor), distance over the
// ground with height ignored, and the goal line he attacks. A null player gives a fixed fallback
// of 0, false or -1, so a distance of 0 can also mean that there was no player.
COORD3 MatchqPosition(const Player* p) { return p->actor ? p->actor->RootPosition() : COORD3{0, 0, 0}; }

float MatchqGround(float x0, float z0, float x1, float z1) {
  const float dx = x1 - x0, dz = z1 - z0;
  return MATH_sqrtf(dx * dx + dz * dz);
}

// The goal line the player's team attacks: the other end's.
float MatchqTargetGoalZ(const Player* p) {
  const float half = PITCH_constants().halfLength;
  // End 1 defends the z >= 0 half and so attacks -halfLength. A player without a team is treated
  // like end 0.
  return p->team && p->team->end == 1 ? -half : half;
}

// The mask lets callers pass side ^ 1 for the opponents.
std::int32_t MatchqScore(std::int32_t side) { return TEAM_getData(side & 1).stats[TS_NUM_GOALS]; }

// The position in this list is the k that callers pass to MATCHQ_isForecastEventPending, so
// reordering it changes their answers.
constexpr std::int32_t kMatchqPendingTicks[] = {FCTICK_FIRST_OBJECT, FCTICK_GOAL_LINE, FCTICK_GOAL};
constexpr std::int32_t kMatchqLateMinute = 80;
constexpr float kMatchqPressure = 0.2f;
constexpr float kMatchqHighFlight = 128.0f;

}  // namespace

std::int32_t MATCHQ_scoreDifference(std::int32_t side) { return MatchqScore(side) - MatchqScore(side ^ 1); }
bool MATCHQ_isLeading(std::int32_t side) { return MatchqScore(side ^ 1) < MatchqScore(side); }
bool MATCHQ_isBallInAir() { return BALL_state().position.y > 0; }

float MATCHQ_ballDistance(const Player* p) {
  if (!p) return 0;
  const COORD3 a = MatchqPosition(p), b = BALL_state().position;
  return MatchqGround(a.x, a.z, b.x, b.z);
}

float MATCHQ_pointDistance(const COORD3& point, const Player* p) {
  if (!p) return 0;
  const COORD3 a = MatchqPosition(p);
  return MatchqGround(point.x, point.z, a.x, a.z);
}

float MATCHQ_goalDistance(const Player* p) {
  if (!p) return 0;
  const COORD3 a = MatchqPosition(p);
  return MatchqGround(a.x, a.z, 0, MatchqTargetGoalZ(p));
}

// Snaps a facing, in turns from -0.5 to 0.5 with 0 along +z and 0.25 along +x, to one of eight
// directions. Each sector is an eighth of a turn wide: 0.2 lies between 3/16 and 5/16 and gives
// (1, 0). Diagonals come out as (1, 1), not unit length.
void MATCHQ_facingSector(float f, float* x, float* z) {
  const float e = 1.0f / 16;
  if (f > -e && f <= e) *x = 0, *z = 1;
  else if (f > e && f <= 3 * e) *x = 1, *z = 1;
  else if (f > 3 * e && f <= 5 * e) *x = 1, *z = 0;
  else if (f > 5 * e && f <= 7 * e) *x = 1, *z = -1;
  else if (f > 7 * e || f <= -7 * e) *x = 0, *z = -1;
  else if (f > -7 * e && f <= -5 * e) *x = -1, *z = -1;
  else if (f > -5 * e && f <= -3 * e) *x = -1, *z = 0;
  else *x = -1, *z = 1;
}

bool MATCHQ_isGoalAhead(const Player* p) {
  if (!p || !p->actor) return false;
  const COORD3 a = MatchqPosition(p);
  const float dx = 0 - a.x, dz = MatchqTargetGoalZ(p) - a.z;
  float sx = 0, sz = 0;
  MATCHQ_facingSector(p->actor->GetFacing(), &sx, &sz);
  // Only the sign counts, so the longer diagonals do no harm. A goal exactly side-on gives 0 and
  // still counts as ahead.
  return dx * sx + dz * sz >= 0;
}

float MATCHQ_velocityX(const Player* p) { return p && p->actor ? p->actor->ComputeVelocity().x : 0; }
float MATCHQ_velocityZ(const Player* p) { return p && p->actor ? p->actor->ComputeVelocity().z : 0; }

bool MATCHQ_isForecastEventPending(std::int32_t k) {
  if (k < 0 || k >= std::int32_t(sizeof kMatchqPendingTicks / sizeof kMatchqPendingTicks[0])) return false;
  const BALL_STATE_DEF& b = BALL_state();
  const std::int32_t tick = b.forecast.eventTicks[kMatchqPendingTicks[k]];
  // A tick of -1 marks an event that is not forecast. The others count from the launch, so the
  // ticks already flown come off before the lookup; a negative index means not pending.
  return tick != -1 && BALL_forecastGetIndex(&b.forecast, tick - b.ticksSinceLaunch) >= 0;
}

bool MATCHQ_isPhase6or7() {
  const std::int32_t s = GAME_flow().gameState;
  return s == 6 || s == 7;
}
bool MATCHQ_isRestartKind2or3() {
  const std::int32_t k = GAME_playKind();
  return k == PLAY_CORNER || k == PLAY_GOALKICK;
}
bool MATCHQ_isLateRestart() { return GAME_playKind() == PLAY_KICKOFF && CLOCK_getMatchMinute() >= kMatchqLateMinute; }
bool MATCHQ_isUnderPressure(const Player* p) {
  return p && PLAYER_getPressure(p, 2, nullptr, nullptr) > kMatchqPressure;
}

// Tests the flight's first apex, not the present height, so it can hold while the ball is low.
bool MATCHQ_isAbove128() { return BALL_state().firstApexHeight > kMatchqHighFlight; }

bool MATCHQ_isInOwnHalfSign(const Player* p) {
  if (!p || !p->team) return false;
  // The halfway line, z = 0, belongs to end 1.
  return p->team->end == (MatchqPosition(p).z >= 0 ? 1 : 0);
}

bool MATCHQ_isPointInOtherHalf(const COORD3& point) {
  // Measured from team 0 whoever asks: true means the half team 0 does not defend.
  return TEAM_getRecord(0).end != (point.z >= 0 ? 1 : 0);
}

// Depth is the z distance alone. -1 means no team or no mate found, while 0 is a real gap.
float MATCHQ_depthGap(const Player* p) {
  if (!p || !p->team) return -1;
  const float z = MatchqPosition(p).z;
  const Player* mate = TEAM_findNearestInDepth(p->team, z, p->slot);
  if (!mate) return -1;
  return SIM_abs(z - MatchqPosition(mate).z);
}

PLAYER_DATA_T* MATCHQ_findPlayer(std::int32_t team, std::int32_t key) {
  // Not masked like the score queries: team 2 gives null, not team 0.
  if (team != 0 && team != 1) return nullptr;
  return TEAM_findPlayerData(&TEAM_getData(team), key);
}

void MATCHQ_queryBones(const Player* p, std::int32_t bone, float point[3], float* matrix) {
  if (!p || !p->actor || !point) return;
  const float zero[3] = {0, 0, 0};
  p->actor->QueryBones(bone, zero, point, matrix);
}

// The list is 20 records of ten values followed by three more, so it needs room for at least 203.
// Only the eighth value of each record is cleared; the rest keep their old contents.
void MATCHQ_clearEventList(std::int32_t* list) {
  if (!list) return;
  for (int i = 0; i < 20; ++i) list[i * 10 + 7] = 0;
  for (int i = 0; i < 3; ++i) list[200 + i] = 0;
}
