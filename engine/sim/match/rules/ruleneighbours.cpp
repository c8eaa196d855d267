// The least forms of what the rules call in their neighbours; each is weak
// so that the owner's own definition replaces it when linked.
#include "engine/sim/match/rules/ruleneighbours.h"

#include <cfloat>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/manager.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"

#define LEAST __attribute__((weak))

namespace {
PenaltyTally g_tally;
}  // namespace

LEAST void MATCH_report(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t) {}
LEAST void ITEM_trigger(std::int32_t, std::int32_t) {}
LEAST void MOMENTUM_notify(std::int32_t, std::int32_t) {}
LEAST void TEAMSHEET_repairMatchTeam(std::int32_t, std::int32_t) {}
LEAST void AI_refreshLinePositioning(std::int32_t) {}
LEAST void SETPLAY_takeFoulRecord(const RulesFoulRecord&) {}
LEAST void SETPLAY_onRelease(const Player*, std::int32_t) {}
// Without the presentation's penalty challenge the tally counts the kicks
// and the goals, against a best of none.
LEAST PenaltyTally PRACTICE_penaltyTally() { return g_tally; }
LEAST void PRACTICE_startPenaltyTally() { g_tally = PenaltyTally{}; }
LEAST void PRACTICE_recordPenaltyKick(bool scored) {
  if (scored) ++g_tally.scores[0];
  ++g_tally.kicks;
}
// Without the challenge no run of goals is kept.
LEAST std::int32_t PRACTICE_getStreakCount() { return 0; }
LEAST bool PRACTICE_kickOffPoint(float* x, float* y, float* z) {
  *x = *y = *z = 0;
  return false;
}
LEAST std::int32_t PRACTICE_stage() { return 0; }
// Without the set-play zones: a box in front of the attacked penalty area.
LEAST bool SETPLAY_getZoneTypeBounds(std::int32_t type, float* minX, float* maxX, float* minZ, float* maxZ) {
  const PitchConstants& k = PITCH_constants();
  const float lane = float((type - 1) % 3 - 1) * k.boxHalfWidth;
  *minX = lane - 240;
  *maxX = lane + 240;
  *minZ = k.boxLine + 96;
  *maxZ = k.boxLine + 480;
  return false;
}
// Without the restart positions: the restart team's player nearest the spot.
LEAST Player* FORMATION_prepareThrowIn() {
  return TEAM_findNearestPlayer(&TEAM_getRecord(GAME_flow().restartTeam), RULES_state().restartSpot, 0, nullptr);
}
LEAST void FORMATION_computeRestartPositions(std::int32_t) {}
LEAST void TEAM_placeForRestart(std::int32_t, std::int32_t, bool) {}
LEAST void TEAM_walkToPositions(std::int32_t) {}
LEAST void TEAM_updateDpadTactics(std::int32_t) {}
// Without the computer managers no substitution has a reason.
LEAST std::int32_t MANAGER_getReason(std::int32_t) { return 0; }
// Without the team AI nobody is listed or dangerous, and the ticks to the
// ball go by the ground distance to it (only their order is read).
LEAST bool AI_isListedAttacker(const Player*) { return false; }
LEAST bool AI_isDangerousPosition(const Player*) { return false; }
LEAST float AI_ticksToBall(const Player* p) {
  return p ? MATH_distanceXZ(PLAYER_actorPosition(p), BALL_state().position) : FLT_MAX;
}
// Without the team AI nobody is positioned.
LEAST void AI_resetPositionsForRestart() {}
LEAST void PRES_setStoppagePoint(float, float, float) {}
LEAST void SESSION_endPlay(std::int32_t) {}
