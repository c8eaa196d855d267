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
#include "engine/sim/game/backend/presentationview.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/setpieces/takersel.h"
#include "engine/sim/players/keeper/keepertasks.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

bool g_simulationHeld = false;
bool (*g_pauseMenuHolds)() = nullptr;
const GameChoreoServices* g_services = nullptr;
bool g_onlineMatchEnded = false;

constexpr float kNearGoalSide = 480.0f, kNearGoalOver = 160.0f;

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
  // The substitution scene casts the first leaving player of each side
  // among the first four queued substitutions.
  std::int32_t LeavingPlayer(int team) const override {
    const SubsState& subs = SUBS_state();
    for (int i = 0; i < 4; ++i) {
      const SubsQueueEntry& e = subs.pending[i];
      if (!e.active || e.team != (team & 1)) continue;
      TEAM_DEF_T& record = TEAM_getRecord(team & 1);
      const Player* p = TEAM_findPlayerById(&record, e.keyOff);
      for (int slot = 0; p && slot < 11; ++slot)
        if (record.players[slot] == p) return (team & 1) * 11 + slot;
    }
    return -1;
  }
  bool BallInPlay() const override { return GAME_flow().gameState == GS_IN_PLAY; }
  float RestartPointX() const override { return BALL_state().restartSpot.x; }
  std::int32_t RestartTeamSideFlag() const override { return TEAM_getRecord(GAME_flow().restartTeam & 1).end; }
  std::int32_t RestartTeam() const override { return GAME_flow().restartTeam & 1; }
  std::int32_t MatchTick() const override { return GAME_flow().tick; }
  // The set piece's taker aims his kick (task 35).
  bool TakerAiming() const override {
    const Player* taker = RULES_state().restartTaker;
    return taker && taker->task == 35;
  }
  // The direct free kick's taker is lining it up: his task marks the
  // restart (bit 0x02 of the set-piece flags, as the look reads it too) until
  // he strikes.
  bool DirectFreeKick() const override { return (GAME_flow().setPieceFlags & 0x02u) != 0; }
  // The set play chosen for the restart: its kind (1 a free kick played
  // short, 2 and 3 crossed; 0 a corner's, or no set play).
  std::int32_t SetPieceType() const override {
    const SetPlayTemplate* play = SETPLAY_coordinator().tmpl;
    return play ? play->kind : 0;
  }
  // The phase of play the ratings keep for the commentary (an instant
  // replay speaks over open play, states 0 and 1).
  std::int32_t CommentaryState() const override { return RATING_commentary().commentaryState; }
  // A one-tick mark over the goalkeeper facing the penalty, carrying the
  // tick of the foul that gave it.
  void PenaltyKeeperIndicator() override {
    const Player* keeper = TEAM_getRecord(RestartTeam() ^ 1).goalkeeper;
    if (keeper) INDICATOR_add(keeper, 5, 1, float(RULES_state().foul.tick), 0.0f, 0.0f, 0.0f);
  }
  // The taker chooser's confirmed player becomes the designated taker; the
  // fade of the sequence that follows hands the restart to him.
  bool SetRestartValue(const void* value) override {
    // The chooser names one of the match's own players.
    return SETPIECE_chooseTaker(const_cast<Player*>(static_cast<const Player*>(value)));
  }
  void PrepareTaker() override { SETPIECE_applyDesignatedTaker(); }
  // The HUD's indicators (the added time at a period's end among them).
  void AddIndicator(std::int32_t type, std::int32_t ticks) override {
    INDICATOR_add(nullptr, type, ticks, 0.0f, 0.0f, 0.0f, 0.0f);
  }
  // The side on the ball for the online pause rules; -1 while nobody has
  // it (a loose ball above 16 units counts as nobody's).
  std::int32_t PossessingSide() const override {
    const int side = BALL_getControlSide();
    return side == 0 || side == 1 ? side : -1;
  }
  // The ball went out over the goal line by the goal: within the goal's
  // width and 480 of either post, at most 160 over the bar (the goal-kick
  // sequence with its cut-scene, else the plain one).
  bool OutNearGoal() const override {
    const COORD3& at = RULES_state().restartReference;
    const PitchConstants& k = PITCH_constants();
    return SIM_abs(at.x) <= k.goalWidth + kNearGoalSide && at.y <= k.goalHeight + kNearGoalOver;
  }
  // The restart taker's footedness flag picks a goal kick's camera side.
  bool TakerFootFlag() const override {
    const Player* taker = RULES_state().restartTaker;
    const PLAYER_DATA_T* data = taker ? taker->Data() : nullptr;
    return data && data->footFlag != 0;
  }
  // The ball's touch counter: a new motion starts at every kick and touch.
  std::int32_t BallTouchCounter() const override { return BALL_state().motionSerial; }
  // What a live replay is chosen by, and what a saved highlight keeps.
  void ReplaySituation(std::int32_t* team, std::int32_t* kind, bool* mirrorOff) const override {
    GAME_replaySituation(team, kind, mirrorOff);
  }
  std::uint32_t PlayStoppedTick() const override { return GAME_playStoppedTick(); }
  bool FillHighlightFacts(std::int32_t subjectMode, std::int32_t kindSource, HighlightFacts* facts) const override {
    return GAME_fillHighlightFacts(subjectMode, kindSource, facts);
  }
  void SetSimulationPaused(bool paused) override { g_simulationHeld = paused; }
  void SetHalfRules(std::int32_t rules) override { GAME_setHalfRules(std::uint32_t(rules)); }
  void SetPeriod(std::int32_t period) override { GAME_setNextPeriod(period); }
  // Until the match flow keeps a class for each goal, every goal is of the
  // plain class 1.
  std::int32_t GoalClass(int) const override { return 1; }
  std::int32_t StoppageGoalClass() const override { return 1; }
  const Player* RecordedLast() const override { return RULES_state().scorer; }
  // The restart and penalty takers of events 29, 30 and 160.
  void BallLastInPlay(float* x, float* z) const override {
    const COORD3& at = RULES_state().restartReference;
    *x = at.x;
    *z = at.z;
  }
  // Roles 0 and 1 are the side's left and right corner takers.
  void SetRestartTakerRole(std::int32_t role) override {
    RULES_state().restartTaker = TEAM_getRolePlayer(&TEAM_getRecord(RestartTeam()), role & 1);
  }
  // Some player's current animation has reached its event of type 32 (the
  // celebrations' wait ends there).
  bool AnimationReady() const override {
    for (int team = 0; team < 2; ++team)
      for (int i = 0; i < 11; ++i) {
        const Player* p = PLAYERS_get(team, i);
        if (!p || !p->actor) continue;
        GoalieBallEvent e;
        if (ANIM_findEvent(p->actor->GetCurrentSequence(), 32, &e) &&
            p->actor->GetCurrentSequenceTime() >= float(e.tick))
          return true;
      }
    return false;
  }
  // The situation the match was set up from, with the period it starts in;
  // none outside the situation mode.
  bool SituationPeriod(std::int32_t* period) const override {
    if (!SCENARIO_active()) return false;
    *period = SCENARIO_period();
    return true;
  }
  // An online match runs in the peer session: its pause rules count each
  // side's pauses while more than one peer plays, and a period's end ends it.
  bool Online() const override { return g_services && g_services->online(); }
  std::int32_t OnlinePeers() const override { return g_services ? g_services->peers() : 1; }
  // The session's end stops the loop before the match flow reaches its
  // end, which is where the results and the input record are written: the
  // match is over here all the same.
  void EndOnlineMatch() override {
    if (!g_services) return;
    g_services->endOnline();
    g_onlineMatchEnded = true;
  }
  void TelemetryPhase(std::int32_t code) override {
    if (g_services) g_services->telemetryPhase(code);
  }
  // A shoot-out's kicks keep the takers the shoot-out named.
  bool ShootoutBoardShown() const override { return RULES_shootoutBoardShown(); }
  bool TeamForfeited() const override { return TEAM_hasForfeited(0) || TEAM_hasForfeited(1); }
  float PitchHalfLength() const override { return PITCH_constants().halfLength; }
  float PenaltySpotZ() const override { return RULES_state().restartSpot.z; }
  // The defending side's direction value: 1 when it defends the goal at +z.
  std::int32_t DefendingKeeperDirection() const override { return TEAM_getRecord(RestartTeam() ^ 1).end == 1 ? 1 : 0; }
  // The designated taker is the side's penalty taker; otherwise the
  // side's player nearest the spot (the first of equals) takes it. Event
  // 160 ends every foul's stoppage: only a penalty's taker is chosen here,
  // a free kick keeps the rules' own.
  void SetPenaltyTaker(bool designated) override {
    const GameFlow& g = GAME_flow();
    const RulesFoulRecord& foul = RULES_state().foul;
    if (g.gameState != GS_PENALTY && g.restartKind != RK_PENALTY && !foul.inPenaltyArea) return;
    TEAM_DEF_T& t = TEAM_getRecord(RestartTeam());
    if (designated) {
      if (Player* p = TEAM_getRolePlayer(&t, 3)) RULES_state().restartTaker = p;
      return;
    }
    const COORD3& spot = RULES_state().restartSpot;
    Player* best = nullptr;
    float bestDistance = 0.0f;
    for (Player* p : t.players) {
      if (!p) continue;
      const COORD3 at = PLAYER_actorPosition(p);
      const float d = (at.x - spot.x) * (at.x - spot.x) + (at.z - spot.z) * (at.z - spot.z);
      if (!best || d < bestDistance) best = p, bestDistance = d;
    }
    if (best) RULES_state().restartTaker = best;
  }
};

LiveChoreoView g_liveChoreoView;


// A match the choreography plays starts what the back end starts for each
// match before it: each side's emotion, which the match's dribbles read (a
// star's skill moves, the bicycle kick), then the choreography itself.
void StartPresentation() {
  GAME_startEmotion();
  GAME_startChoreography();
}

const GameMatchPresentation kChoreography{&StartPresentation, &GAME_tickChoreography,
                                          &GAME_choreographyHoldsSimulation};

}  // namespace

void GAME_startChoreography() {
  g_simulationHeld = false;
  g_onlineMatchEnded = false;
  STOPPAGE_setPresentationRuns(true);
  Choreo::SetMatchView(&g_liveChoreoView);
  GAME_startReplayViews();
  Choreo::Init();
}

void GAME_stopChoreography() {
  g_simulationHeld = false;
  Choreo::Shutdown();
}

void GAME_tickChoreography() {
  GAME_notePlayState();
  Choreo::Tick();
  GAME_holdForPauseMenu();
}

void GAME_setPauseMenuHold(bool (*holds)()) { g_pauseMenuHolds = holds; }

void GAME_setChoreoServices(const GameChoreoServices* services) { g_services = services; }

bool GAME_choreographyEndedTheMatch() { return g_onlineMatchEnded; }

// After the choreography's tick, which may have opened the menu (a pause
// request) or closed it (the menu's time limit): the same tick is held or
// runs.
void GAME_holdForPauseMenu() {
  GameFlow& g = GAME_flow();
  if (g_pauseMenuHolds && g_pauseMenuHolds()) g.matchFlags |= MF_PAUSED;
  else g.matchFlags &= ~MF_PAUSED;
}

bool GAME_choreographyHoldsSimulation() { return g_simulationHeld; }

const GameMatchPresentation& GAME_choreographyPresentation() { return kChoreography; }
