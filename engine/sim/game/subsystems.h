#pragma once
// What the match loop calls in the subsystems that are built after it:
// players, ball play, team AI, rules and referee, momentum, ratings,
// difficulty, CPU managers, formations, substitutions, set plays, scenarios,
// indicators, controllers, presentation and statistics. Each entry is
// declared here by its owner's name and defined by its owner; a few resets
// have least forms in engine/sim/stubs (weak, replaced by the owner's
// definition wherever the owner is linked) for the module tests that link
// the spine without their owners.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;
struct GAMEHALF_DEF;
struct TEAM_DATA_T;
struct TEAM_DEF_T;
struct PLAYER_DATA_T;

// --- Players (the player objects and their actors) -------------------------
// Sets up both teams' player objects with 11 players each.
void PLAYERS_setupTeams();
// The team's i-th player on the pitch (0..10), null when there is none.
Player* PLAYERS_get(std::int32_t team, std::int32_t i);
std::int32_t PLAYER_team(const Player* p);
std::int32_t PLAYER_index(const Player* p);
// Formation slot (0: goalkeeper).
std::int32_t PLAYER_formationSlot(const Player* p);
COORD3 PLAYER_actorPosition(const Player* p);
// Ground speed of the actor's current animation (16.16).
std::int32_t PLAYER_animationGroundSpeed(const Player* p);
void PLAYER_advanceActor(Player* p, std::int32_t ticks);
void PLAYER_addTaskTicks(Player* p, std::int32_t ticks);
void PLAYER_animate(Player* p);
void PLAYER_runTask(Player* p);
void PLAYER_snapshotTouch(Player* p);
void PLAYER_collide(Player* p);
void TEAM_applyMovementSetup(std::int32_t team);
void TEAM_settask(std::int32_t team, std::int32_t state, Player* player);
void TEAM_setFlagAll(std::int32_t team, std::int32_t flag);
void TEAM_resetPlayerForPeriod(Player* p, std::int32_t period, std::int32_t end);
void TEAM_updateStamina(std::int32_t team, std::int32_t activity);
// The team's available player nearest to the ball on the ground, slot
// excludedSlot (-1: none) left out, that either stands within 96 of the ball
// or comes at it from his own goal's side; null when none.
Player* TEAM_findNearestGoalSide(TEAM_DEF_T* team, std::int32_t excludedSlot);
// The team's available player nearest to the point, slot excludedSlot left
// out; the distance to outDistance when it is not null; null when none.
Player* TEAM_findNearestPlayerAny(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);
// The same without the hampered players (down, or busy in a move that
// keeps them from the ball).
Player* TEAM_findNearestPlayer(TEAM_DEF_T* team, const COORD3& point, std::int32_t excludedSlot, float* outDistance);

// --- Ball play ---------------------------------------------------------------
void BALLPLAY_tick();        // the ball's physics step (tick step 10)
void BALLPLAY_secondTick();  // the ball's second update (tick step 25)
void BALLPLAY_kickActions();
void BALLPLAY_resetPeriod();
void BALLPLAY_resetKickRequests();
// Ball control's next touch: the toucher and the ticks until it; false none.
bool BALLPLAY_nextTouch(Player** toucher, float* ticksAhead);
std::int32_t BALLPLAY_forecastElapsed();
// Ball control's predicted touch of the player: point and ticks until it;
// false when there is no prediction.
bool BALLPLAY_predictedTouch(const Player* p, COORD3* point, float* ticks);
void BALLPLAY_placeSetPieceBall();
// The ball's forecast events the period end waits for (goal or frame).
bool BALLPLAY_forecastPredictsEvent();
// The forecast's base index.
std::int32_t BALLPLAY_forecastBaseIndex();
// Ticks from the entry being played to the forecast's first contact with
// the net from outside; -1 without one.
std::int32_t BALLPLAY_forecastSecondEventLead();
// The end of a match: the ball control's contact records and trap tables,
// and the tackle code's contact table (all point into the match's bank).
void BALLPLAY_releaseContactData();
void TACKLE_release();

// --- Team AI ------------------------------------------------------------------
void AI_resetTeams();
void AI_updateDefensivePositioning();
void AI_updateSupportPositions();
void AI_updateTeamController(std::int32_t team);
// Rebuilds a team's line positioning after its players or its end changed.
void AI_refreshLinePositioning(std::int32_t team);
// The team AI controller's pressure value (0..1) of a team.
float AI_teamPressure(std::int32_t team);
// Whether the player's sector of the global polar map around the ball holds
// him alone (he is its nearest player and nobody of the other side contests
// it); false without the map or for the player at its centre.
bool AI_holdsMapSectorAlone(const Player* p);
// The CPU tactic predictor is told where and when the pass receiver meets
// the ball.
void AI_predictorSetReceiver(const COORD3& point, float heading, float ticks, std::int32_t team, const Player* player);
void AI_updateTacticPrediction(std::int32_t arg);
void AI_createTacticPredictor();
void AI_destroyTacticPredictor();
void ONETWO_reset();
void ONETWO_update();
void GK_resetRecords();
// The keepers' claims and give-ups of kicks, once per match.
void GK_resetMatch();
// The contests' per-player fields, contact records and the markers' view of
// the carrier's announced touch, fresh for a match.
void TACKLE_resetMatch();
// Likewise the players' locomotion and dribble records and the off-the-ball
// records (runs, out-of-play reactions, keeper charges, injuries).
void LIVE_resetMatch();
void OFFBALL_resetMatch();
// The contact records and trap tables built again from the bank (the last
// match's end released them), the next-touch claims, the breakaway report
// and the skill-move message.
void BALLPLAY_resetTouchesForMatch();
void SETPLAY_resetManager();
void AI_releaseTeams();
// Weather: the per-minute update (every 50 ticks) along its curve.
void WEATHER_update(std::int32_t tick);
// Whether the weather is active for this match (the scene decides).
bool WEATHER_isActive();

// --- Rules, referee, period end -------------------------------------------------
void RULES_haltMatch();
void RULES_resetMatch();
void RULES_announceRestart(std::int32_t kind);
void RULES_clearStateHandled();
void RULES_clearRestartRecords();
void RULES_startShootout();
void RULES_endPeriod();
// Decides how the running period ends (the decision RULES_endPeriod
// applies); true when it ends the match.
bool RULES_periodEndEndsMatch();
void RULES_checkPossession(Player* p);
void RULES_practiceCallCorner();
void RULES_practiceCallFreekick();
void RULES_registerListeners();
// The ratings' and commentary state's listeners, registered first of all.
void RATING_registerListeners();
bool RULES_offsidesOnByDefault();
void REFEREE_reset();
void REFEREE_placeForPeriod(std::int32_t kind);
bool REFEREE_shootoutMode();
void REFEREE_walkBack();
void REFEREE_update();
// Where the referee's actor stands (the origin without one).
COORD3 REFEREE_position();
void REFEREE_advanceActors(std::int32_t ticks);
void LINESMEN_update();
void REFEREE_release();
bool STOPPAGE_running();
std::int32_t STOPPAGE_step();
void STOPPAGE_runStep();
// A presentation answers the restart cues of this match (rules/stoppage.h).
void STOPPAGE_setPresentationRuns(bool runs);

// --- Momentum, ratings, difficulty, managers, statistics -----------------------
void MOMENTUM_start(bool enabled);
void MOMENTUM_update();
void MOMENTUM_resetPeriod();
void RATING_reset();
// The best-rated player; false when there is none.
bool RATING_findBest(std::int32_t* team, std::int32_t* player);
void DIFFICULTY_init();
void DIFFICULTY_update();
void MANAGER_reset(std::int32_t team);
void STATS_countBallPosition(std::int32_t ticks, std::int32_t team, std::int32_t player, const COORD3& ball);
std::int32_t STATS_possessionPercent(std::int32_t team);
// Minutes the entry's player spent on the pitch.
std::int32_t STATS_minutesPlayed(const PLAYER_DATA_T* entry);

// --- Formations, substitutions, set plays, scenarios, write-back ---------------
void FORMATION_setup();
void FORMATION_update();
void FORMATION_release();
void FORMATION_resetResults();
void SUBS_init();
void SUBS_removeUnavailableStarters();
void TEAM_runSubstitutions();
bool FREEKICK_isCurrentKick();
void SETPLAY_refreshCoordinator();
void TEAM_refreshRestartRoles();
void TEAM_writeBack(std::int32_t team);
bool SCENARIO_active();
std::int32_t SCENARIO_period();
std::int32_t SCENARIO_minutesLeft();
bool SCENARIO_hasHalfSetup();
void SCENARIO_prepare();
void SCENARIO_writePeriodTable(GAMEHALF_DEF* table);
void SCENARIO_applyHalfSetup();
// The scenario's period runs and its starting restart is not set up yet:
// the period start set up no kick-off, and the rules set the restart up
// when the period's opening stoppage ends.
bool SCENARIO_restartDue();
void SCENARIO_startRestart();
void SCENARIO_clearInjuries();
void SCENARIO_release();

// --- Controllers, indicators, presentation --------------------------------------
void CONTROL_updateHumanPlayers();
void CONTROL_refreshAssignment();
void CONTROL_resetDefaults();
void CONTROL_setPieceUpdate();
void KICKGAUGE_reset(std::int32_t team);
// The gauge's power value (marks it seen) and its mode bits.
float KICKGAUGE_read(std::int32_t team);
std::uint32_t KICKGAUGE_modeBits(std::int32_t team);
void INDICATOR_step();
// Every restart set-up starts with an empty indicator table.
void INDICATOR_resetForRestart();
void PRACTICE_scriptStep();
// Practice mode and the tutorial: match initialisation, every start and
// restart of play, and their listeners on the event bus.
void PRACTICE_matchInit();
void PRACTICE_startPlay();
void PRACTICE_registerListeners();
std::int32_t INDICATOR_displayId(const Player* p);

// --- Engine set-up of the later subsystems ----------------------------------------
// Skeleton set-up with the first rig and the animation bank from its source.
void ANIM_setup(const std::int32_t* rigs, std::int32_t rigCount, const char* animSource);
void SETPLAY_setupDefinitions();
// At a match start: the catalogue loaded again when the last match's shutdown
// freed it.
void SETPLAY_restoreDefinitions();
void DIFFICULTY_setupDefaults();
void GK_setupData();
void REFEREE_createActors();
void PLAYERS_create();
void CONTROL_setupAutoSwitching();
void BALLPLAY_setupTouches();
void WALL_setup();
// The wall's listeners alone (the set-up registers them too).
void WALL_registerListeners();
void PLAYERS_setupAttributeTables();
void BALLPLAY_setupPassing();
