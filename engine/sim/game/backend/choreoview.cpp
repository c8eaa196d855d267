// The choreography's view of the running match: restart and flow state,
// score, clock, ball and the half rules its period-end step sets.
#include "engine/sim/game/backend/choreoview.h"

#include "engine/presentation/choreo/choreo.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/subs.h"

namespace {

bool g_simulationHeld = false;

// The choreography's restart type is the match flow's game state (0 to 5 a
// restart, 6 the shoot-out, 8 a dead ball, 9 play on, 14 to 18 the stop
// states); its match flags are the flow flags (0x10: the match is stopped).
struct LiveChoreoView final : Choreo::MatchView {
  std::int32_t RestartType() const override { return GAME_flow().gameState; }
  std::int32_t PreviousRestartType() const override { return GAME_flow().previousGameState; }
  std::int32_t FlowState() const override { return GAME_flow().practiceMode; }
  std::int32_t Period() const override { return GAME_flow().period; }
  bool InShootout() const override { return GAME_flow().periodKind == PK_SHOOTOUT; }
  std::int32_t PeriodKind() const override { return GAME_flow().periodKind; }
  std::int32_t Goals(int side) const override { return TEAM_getData(side & 1).stats[TS_GOALS]; }
  std::int32_t MatchMinute() const override { return CLOCK_getMatchMinute(); }
  std::uint32_t MatchFlags() const override { return GAME_flow().flowFlags; }
  bool ClockRunning() const override { return !(GAME_flow().flowFlags & FF_CLOCK_STOPPED); }
  std::int32_t PeriodElapsed() const override { return GAME_flow().periodSecond; }
  std::int32_t PeriodLength() const override { return GAME_flow().periodLength; }
  bool SubstitutionPending() const override { return SUBS_isPending(); }
  void ApplySubstitutions() override { SUBS_executePending(); }
  bool BallInPlay() const override { return GAME_flow().gameState == GS_IN_PLAY; }
  float RestartPointX() const override { return BALL_state().restartSpot.x; }
  std::int32_t RestartTeamSideFlag() const override { return TEAM_getRecord(GAME_flow().restartTeam & 1).end; }
  std::int32_t RestartTeam() const override { return GAME_flow().restartTeam & 1; }
  std::int32_t MatchTick() const override { return GAME_flow().tick; }
  void SetSimulationPaused(bool paused) override { g_simulationHeld = paused; }
  void SetHalfRules(std::int32_t rules) override { GAME_setHalfRules(std::uint32_t(rules)); }
  void SetPeriod(std::int32_t period) override { GAME_setNextPeriod(period); }
  // Until the match flow keeps a class for each goal, every goal is of the
  // plain class 1.
  std::int32_t GoalClass(int) const override { return 1; }
  std::int32_t StoppageGoalClass() const override { return 1; }
};

LiveChoreoView g_liveChoreoView;

const GameMatchPresentation kChoreography{&GAME_startChoreography, &GAME_tickChoreography,
                                          &GAME_choreographyHoldsSimulation};

}  // namespace

void GAME_startChoreography() {
  g_simulationHeld = false;
  STOPPAGE_setPresentationRuns(true);
  Choreo::SetMatchView(&g_liveChoreoView);
  Choreo::Init();
}

void GAME_tickChoreography() { Choreo::Tick(); }

bool GAME_choreographyHoldsSimulation() { return g_simulationHeld; }

const GameMatchPresentation& GAME_choreographyPresentation() { return kChoreography; }
