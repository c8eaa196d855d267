// Stand-ins for the entries of engine/sim/game/subsystems.h whose owners are
// not built yet. Each does the least its callers need: queries answer
// "nothing" (no touch, no scenario, no best player), steps do nothing, the
// stub players stand still at fixed places. The period end and the match
// halt do the least of their rules so that a match runs period by period:
// the period outcome from the period kind and the goals, and the stop. Every
// definition is weak, so the subsystem's own definition wins when linked.
#include <cstdint>

#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"

#define STUB __attribute__((weak))

namespace {

// Opaque player objects: only their addresses are used, as identities.
struct StubPlayer {
  std::int32_t team, index;
};
StubPlayer g_players[2][11] = {
    {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}, {0, 7}, {0, 8}, {0, 9}, {0, 10}},
    {{1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {1, 8}, {1, 9}, {1, 10}}};

const StubPlayer* S(const Player* p) { return reinterpret_cast<const StubPlayer*>(p); }

}  // namespace

STUB void PLAYERS_setupTeams() {}
STUB Player* PLAYERS_get(std::int32_t team, std::int32_t i) {
  if (team < 0 || team > 1 || i < 0 || i > 10) return nullptr;
  return reinterpret_cast<Player*>(&g_players[team][i]);
}
STUB std::int32_t PLAYER_team(const Player* p) { return p ? S(p)->team : -1; }
STUB std::int32_t PLAYER_index(const Player* p) { return p ? S(p)->index : -1; }
STUB std::int32_t PLAYER_formationSlot(const Player* p) { return p ? S(p)->index : -1; }
// A 4-4-2 in each team's own half: team 0 towards -z, team 1 towards +z.
STUB COORD3 PLAYER_actorPosition(const Player* p) {
  if (!p) return COORD3{0, 0, 0};
  static const float kX[11] = {0, -1200, -400, 400, 1200, -1200, -400, 400, 1200, -300, 300};
  static const float kDepth[11] = {2450, 1900, 1900, 1900, 1900, 1100, 1100, 1100, 1100, 300, 300};
  const float side = S(p)->team == 0 ? -1.0f : 1.0f;
  return COORD3{kX[S(p)->index], 0, side * kDepth[S(p)->index]};
}
STUB std::int32_t PLAYER_animationGroundSpeed(const Player*) { return 0; }
STUB void PLAYER_advanceActor(Player*, std::int32_t) {}
STUB void PLAYER_addTaskTicks(Player*, std::int32_t) {}
STUB void PLAYER_animate(Player*) {}
// The least of the kick-off taker: the restart team's last player puts the
// ball in play as soon as the first kick is awaited (no shoot-out kicks);
// the ball is live and the clock runs.
STUB void PLAYER_runTask(Player* p) {
  GameFlow& g = GAME_flow();
  if (g.gameState != GS_FIRST_KICK_AWAITED || g.periodKind == PK_SHOOTOUT || g.restartDelay > 0) return;
  if (S(p)->team != g.restartTeam || S(p)->index != 10) return;
  g.flowFlags &= ~(FF_BALL_DEAD | FF_PERIOD_START);
  GAME_setState(GS_IN_PLAY, g.restartTeam, p);
}
STUB void PLAYER_snapshotTouch(Player*) {}
STUB void PLAYER_collide(Player*) {}
STUB void TEAM_applyMovementSetup(std::int32_t) {}
STUB void TEAM_settask(std::int32_t, std::int32_t, Player*) {}
STUB void TEAM_setFlagAll(std::int32_t, std::int32_t) {}
STUB void TEAM_resetPlayerForPeriod(Player*, std::int32_t, std::int32_t) {}
STUB void TEAM_updateStamina(std::int32_t, std::int32_t) {}

STUB void BALLPLAY_tick() {}
STUB void BALLPLAY_secondTick() {}
STUB void BALLPLAY_kickActions() {}
STUB void BALLPLAY_resetPeriod() {}
STUB bool BALLPLAY_nextTouch(Player**, float*) { return false; }
STUB std::int32_t BALLPLAY_forecastElapsed() { return 0; }
STUB bool BALLPLAY_predictedTouch(const Player*, COORD3*, float*) { return false; }
STUB void BALLPLAY_releaseForSetPiece(Player*) {}
STUB void BALLPLAY_placeSetPieceBall() {}
STUB bool BALLPLAY_forecastPredictsEvent() { return false; }
STUB std::int32_t BALLPLAY_forecastBaseIndex() { return 0; }
STUB void BALLPLAY_releaseContactData() {}

STUB void AI_updateDefensivePositioning() {}
STUB void AI_updateSupportPositions() {}
STUB void AI_predictorSetReceiver(const COORD3&, float, float, std::int32_t, const Player*) {}
STUB void ONETWO_reset() {}
STUB void ONETWO_update() {}
STUB void GK_resetRecords() {}
STUB void SETPLAY_resetManager() {}

// The least of the match halt: restart kind none, the ball dead, the clock
// stopped, the match stopped and halted, game state "over, level".
STUB void RULES_haltMatch() {
  GameFlow& g = GAME_flow();
  g.restartKind = RK_NONE;
  g.flowFlags |= FF_BALL_DEAD | FF_CLOCK_STOPPED | FF_MATCH_STOPPED;
  g.matchFlags |= MF_RESTART_CLEAR_08;
  EVENTBUS_send(188);
  g.gameState = GS_OVER_LEVEL;
  g.flowFlags |= FF_HALTED;
}
STUB void RULES_resetMatch() {}
STUB void RULES_announceRestart(std::int32_t kind) { GAME_flow().restartKind = kind; }
STUB void RULES_clearStateHandled() {}
STUB void RULES_clearRestartRecords() {}
STUB void RULES_startShootout() {
  GameFlow& g = GAME_flow();
  for (int t = 0; t < 2; ++t)
    if (TEAM_getData(t).shootoutCount == 0) TEAM_buildShootoutOrder(&TEAM_getData(t));
  g.restartKind = RK_SHOOTOUT;
  GAME_setState(GS_FIRST_KICK_AWAITED, 0, nullptr);
}
// The least of the period end: the outcome by the period kind and the goals,
// then the stop at once (no end-of-period sequence plays out).
STUB void RULES_endPeriod() {
  GameFlow& g = GAME_flow();
  const std::int32_t h = TEAM_getData(0).stats[TS_GOALS], a = TEAM_getData(1).stats[TS_GOALS];
  std::int32_t state = GS_PERIOD_OVER, winner = 2;
  if (g.periodKind != PK_NEXT) {
    if (h == a) {
      state = g.periodKind == PK_DRAW_STANDS ? GS_OVER_LEVEL : GS_PERIOD_OVER;
    } else {
      state = GS_OVER_WINNER;
      winner = a >= h ? 1 : 0;
    }
  }
  g.restartTeam = winner;
  if (state != GS_PERIOD_OVER) {
    g.flowFlags |= FF_MATCH_STOPPED;
    EVENTBUS_send(winner == 0 ? 187 : 188);
  }
  g.flowFlags |= FF_BALL_DEAD | FF_CLOCK_STOPPED | FF_HALTED;
  g.restartKind = RK_NONE;
  g.previousGameState = g.gameState;
  g.gameState = state;
}
STUB void RULES_checkPossession(Player*) {}
STUB void RULES_practiceCallCorner() {}
STUB void RULES_practiceCallFreekick() {}
STUB void RULES_registerListeners() {}
STUB bool RULES_offsidesOnByDefault() { return true; }
STUB void REFEREE_reset() {}
STUB void REFEREE_placeForPeriod(std::int32_t) {}
STUB bool REFEREE_shootoutMode() { return GAME_flow().periodKind == PK_SHOOTOUT; }
STUB void REFEREE_walkBack() {}
STUB void REFEREE_update() {}
STUB void REFEREE_advanceActors(std::int32_t) {}
STUB void LINESMEN_update() {}
STUB void REFEREE_release() {}
STUB bool STOPPAGE_running() { return false; }
STUB std::int32_t STOPPAGE_step() { return 0; }
STUB void STOPPAGE_runStep() {}

STUB void MOMENTUM_start(bool) {}
STUB void MOMENTUM_update() {}
STUB void MOMENTUM_resetPeriod() {}
STUB void RATING_reset() {}
STUB bool RATING_findBest(std::int32_t*, std::int32_t*) { return false; }
STUB void DIFFICULTY_init() {}
STUB void DIFFICULTY_update() {}
STUB void MANAGER_reset(std::int32_t) {}
STUB void STATS_countBallPosition(std::int32_t, std::int32_t, std::int32_t, const COORD3&) {}
STUB std::int32_t STATS_possessionPercent(std::int32_t) { return 50; }
STUB std::int32_t STATS_minutesPlayed(const PLAYER_DATA_T*) { return 0; }

STUB void FORMATION_setup() {}
STUB void FORMATION_update() {}
STUB void FORMATION_release() {}
STUB void FORMATION_resetResults() {}
STUB void SUBS_init() {}
STUB void SUBS_removeUnavailableStarters() {}
STUB void TEAM_runSubstitutions() {}
STUB bool FREEKICK_isCurrentKick() { return false; }
STUB void SETPLAY_refreshCoordinator() {}
STUB void TEAM_refreshRestartRoles() {}
STUB void TEAM_writeBack(std::int32_t) {}
STUB bool SCENARIO_active() { return false; }
STUB std::int32_t SCENARIO_period() { return -1; }
STUB std::int32_t SCENARIO_minutesLeft() { return 0; }
STUB bool SCENARIO_hasHalfSetup() { return false; }
STUB void SCENARIO_prepare() {}
STUB void SCENARIO_writePeriodTable(GAMEHALF_DEF*) {}
STUB void SCENARIO_applyHalfSetup() {}
STUB void SCENARIO_clearInjuries() {}
STUB void SCENARIO_release() {}

STUB void CONTROL_updateHumanPlayers() {}
STUB void CONTROL_refreshAssignment() {}
STUB void CONTROL_resetDefaults() {}
STUB void CONTROL_setPieceUpdate() {}
STUB void KICKGAUGE_reset(std::int32_t) {}
STUB float KICKGAUGE_read(std::int32_t) { return 0.0f; }
STUB std::uint32_t KICKGAUGE_modeBits(std::int32_t) { return 0; }
STUB void INDICATOR_step() {}
STUB void PRACTICE_scriptStep() {}
STUB std::int32_t INDICATOR_displayId(const Player* p) { return p ? PLAYER_team(p) * 11 + PLAYER_index(p) : -1; }

STUB void SETPLAY_setupDefinitions() {}
STUB void DIFFICULTY_setupDefaults() {}
STUB void GK_setupData() {}
STUB void REFEREE_createActors() {}
STUB void PLAYERS_create() {}
STUB void CONTROL_setupAutoSwitching() {}
STUB void BALLPLAY_setupTouches() {}
STUB void WALL_setup() {}
STUB void PLAYERS_setupAttributeTables() {}
