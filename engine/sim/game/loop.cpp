// The frame driver and the tick: 35 steps in a fixed order, each either the
// match loop's own or a call on the subsystem that owns it.
#include <cstdint>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/gameinternal.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/tickprofile.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/cmdq.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/coordinator.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

GameFlow g_flow;
KickPowerBar g_bars[2];
struct Hooks {
  GameHookPreBall preBall;
  GameHookPostStep postStep;
  GameHookPlayerSlot playerSlot;
} g_hooks;

constexpr std::int32_t kSteadySpeedLimit = 104857;  // 1.6 units a tick, 16.16
constexpr std::int32_t kWeatherUpdateTicks = 50;
constexpr float kLooseBallHeight = 8.0f;
constexpr float kFocusLowBall = 48.0f;
constexpr float kFocusHighBall = 160.0f;

float Magnitude(float v) { return v < 0 ? -v : v; }

void AdvanceActors(std::int32_t n) {
  for (int t = 0; t < 2; ++t) {
    const TEAM_DEF_T& r = TEAM_getRecord(t);
    for (int i = 0; i < r.playerCount && i < 11; ++i)
      if (r.players[i]) PLAYER_advanceActor(r.players[i], n);
  }
  REFEREE_advanceActors(n);
}

void PossessionTiming(std::int32_t n) {
  GameFlow& g = g_flow;
  if (g.gameState != GS_IN_PLAY) return;
  const Player* holder = BALL_state().possessor;
  if (!holder) return;
  if (PLAYER_formationSlot(holder) == 0 && TEAM_getRecord(PLAYER_team(holder)).goalkeeper) return;
  if (PLAYER_animationGroundSpeed(holder) < kSteadySpeedLimit) g.steadyPossessionTicks += n;
  else g.steadyPossessionTicks = 0;
  g.possessionTicks += n;
}

// Where the pass receiver meets the ball, for the CPU tactic predictor.
void PredictReceiver() {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* receiver = ball.passReceiver;
  if (!receiver) return;
  COORD3 point = PLAYER_actorPosition(receiver);
  float ticks = 0;
  if (receiver != ball.possessor && !BALLPLAY_predictedTouch(receiver, &point, &ticks)) {
    point = PLAYER_actorPosition(receiver);
    ticks = 1;
  }
  point.y = 0;
  const std::int32_t team = PLAYER_team(receiver);
  // The goal the team attacks lies at the end it does not defend.
  const float halfLength = PITCH_constants().halfLength;
  const float goalZ = TEAM_getRecord(team).end == 1 ? -halfLength : halfLength;
  const float heading = MATH_atan2Turns(0.0f - point.x, goalZ - point.z);
  AI_predictorSetReceiver(point, heading, ticks, team, receiver);
}

void CheckNextTouch() {
  if (g_flow.gameState != GS_IN_PLAY) return;
  Player* toucher = nullptr;
  float ahead = 0;
  if (!BALLPLAY_nextTouch(&toucher, &ahead) || !toucher) return;
  if (ahead < 1.0f && BALLPLAY_forecastElapsed() > 30 && TEAM_getRecord(PLAYER_team(toucher)).offsideWatch)
    RULES_checkPossession(toucher);
}

void CheckFormationChanges() {
  for (int t = 0; t < 2; ++t) {
    TEAM_DEF_T& r = TEAM_getRecord(t);
    const std::int32_t id = TEAM_getData(t).formationId;
    if (id != r.formationId) {
      r.formationId = id;
      TEAM_writeBack(t);
    }
  }
}

void CountBallStatistics(std::int32_t n) {
  const BALL_STATE_DEF& ball = BALL_state();
  const Player* who = ball.possessor ? ball.possessor : ball.lastKicker;
  if (ball.possessor) g_flow.lastPossessingTeam = PLAYER_team(ball.possessor);
  STATS_countBallPosition(n, who ? PLAYER_team(who) : 2, who ? PLAYER_index(who) : -1, ball.position);
}

void UpdateHoldStats(std::int32_t n) {
  GameFlow& g = g_flow;
  if (g.gameState != GS_IN_PLAY) return;
  const BALL_STATE_DEF& ball = BALL_state();
  if (ball.possessor) {
    const std::int32_t slot = TEAM_playerSlot(ball.possessor);
    g.holdTicks = slot == g.holdPossessor ? g.holdTicks + n : 0;
    g.holdPossessor = slot;
    g.looseBallTicks = 0;
  } else {
    g.holdPossessor = -1;
    g.holdTicks = 0;
    g.looseBallTicks = ball.position.y < kLooseBallHeight ? g.looseBallTicks + n : 0;
  }
}

void UpdateKickPowerBar(int team) {
  KickPowerBar& bar = g_bars[team];
  const TEAM_DEF_T& record = TEAM_getRecord(team);
  const BALL_STATE_DEF& ball = BALL_state();
  GameFlow& g = g_flow;
  const float v = KICKGAUGE_read(team);
  bar.playerId = ball.possessor ? INDICATOR_displayId(ball.possessor) : -1;
  bar.teamHasUsers = record.humanControllers > 0;
  bar.end = record.end;
  // The rising power only: a gauge that stopped rising shows nothing new.
  const float p = (v > 0.00001f && !(v > g.previousKickPower[team])) ? 0.0f : v;
  g.previousKickPower[team] = v;
  const std::uint32_t m = KICKGAUGE_modeBits(team);
  // A shot's bar that the shooting system already shows is not shown again.
  // (The team AI's gauge-owner test for mode 0x2 has no owner yet: nothing
  // blocks that mode.)
  const bool blocked = (m & 0x4) && ShootingSys::Exists(team) && ShootingSys::Get(team).barShown;
  if (Magnitude(p) > 0.0001f && !blocked) {
    std::uint32_t styleBits = m;
    const bool setPieceTeam = g.restartTeam == team;
    if (g.gameState == GS_CORNER && setPieceTeam) {
      bar.fade[0] = bar.fade[1] = 0;
      styleBits = 2;
    } else if (g.gameState == GS_FREEKICK && setPieceTeam) {
      // The set play's kind: 1 a free kick played short, 2 and 3 crossed.
      const SetPlayTemplate* play = SETPLAY_coordinator().tmpl;
      const std::int32_t kind = play ? play->kind : 0;
      const Player* taker = RULES_state().restartTaker;
      if (kind == 1 || (taker && taker->task == PT_FREEKICK_TAKER)) {
        bar.fade[1] = 0;
        if (!ball.lastKicker) bar.fade[0] = 0;
      } else if (kind == 2 || kind == 3) {
        bar.fade[0] = bar.fade[1] = 0;
        styleBits = 2;
      }
    } else if (m & 0x4) {
      bar.fade[0] = bar.fade[1] = 0;
    }
    bar.power = p;
    bar.visible = 1;
    if (styleBits & 0x2) {
      bar.style = 2;
      bar.pulse = 0;
    } else if (styleBits & 0x1) {
      bar.style = 3;
      bar.pulse = 0;
    } else if (styleBits & 0x4) {
      bar.style = 1;
      bar.pulse = 0.125f;
    }
  } else {
    bar.visible = bar.visible - 0.01f < 0 ? 0 : bar.visible - 0.01f;
  }
  if (bar.visible < 0.0001f) {
    if (ShootingSys::Exists(team)) ShootingSys::Get(team).barShown = 0;
    const Player* holder = ball.possessor;
    const float z = holder ? PLAYER_actorPosition(holder).z
                           : ball.lastKicker ? PLAYER_actorPosition(ball.lastKicker).z : ball.position.z;
    const float goalLine = PITCH_constants().halfLength;
    const bool eligible = record.humanControllers > 0 && holder && PLAYER_team(holder) == team &&
                          g.gameState == GS_IN_PLAY && ((z >= 0) != (record.end == 1));
    const float gap = goalLine - Magnitude(z);
    if (!bar.rangeHint && eligible && gap < 1680) bar.rangeHint = 1;
    else if (bar.rangeHint && (!eligible || gap >= 1824)) bar.rangeHint = 0;
    if (bar.rangeHint) {
      bar.style = 1;
      bar.pulse = 0.125f;
    } else {
      bar.style = 0;
      bar.pulse = 0;
    }
  }
  bar.rangeFade += bar.rangeHint ? 0.015f : -0.015f;
  if (bar.rangeFade < 0) bar.rangeFade = 0;
  if (bar.rangeFade > 1) bar.rangeFade = 1;
}

}  // namespace

GameFlow& GAME_flow() { return g_flow; }
KickPowerBar& GAME_kickPowerBar(int team) { return g_bars[team & 1]; }

void GAME_updateKickPowerBars() {
  UpdateKickPowerBar(0);
  UpdateKickPowerBar(1);
}

void GAME_sendEvent(std::int32_t id, const void* payload, std::size_t bytes) {
  ++g_flow.eventsSent;
  EVENTBUS_send(id, payload, bytes);
}

GameHookPlayerSlot GAME_playerSlotHook() { return g_hooks.playerSlot; }

void GAME_setHooks(GameHookPreBall preBall, GameHookPostStep postStep, GameHookPlayerSlot playerSlot) {
  g_hooks = Hooks{preBall, postStep, playerSlot};
}

COORD3 GAME_focusPoint() {
  if (g_flow.focusTarget > 0) {
    const std::int32_t slot = g_flow.focusTarget - 1;
    if (const Player* p = PLAYERS_get(slot / 11, slot % 11)) return PLAYER_actorPosition(p);
  }
  return BALL_state().position;
}

void GAME_updateFocusPoint() {
  GameFlow& g = g_flow;
  if (g.gameState != GS_IN_PLAY) return;
  const BALL_STATE_DEF& ball = BALL_state();
  if (!ball.possessor) {
    g.focusTarget = 0;
    return;
  }
  const std::int32_t holder = 1 + TEAM_playerSlot(ball.possessor);
  const float y = ball.position.y;
  if (y <= kFocusLowBall) g.focusTarget = holder;
  else if (y <= kFocusHighBall) g.focusTarget = g.focusTarget == holder ? holder : 0;
  else g.focusTarget = 0;
}

void GAME_frame(std::int32_t step, std::int32_t sixtiethsPerTick) {
  GameFlow& g = g_flow;
  if ((g.matchFlags & MF_PAUSED) && !(g.practiceMode > 10 && (g.matchFlags & MF_PRESENTATION))) return;
  SSRand::Update();
  INDICATOR_step();
  CONTROL_stepTimers();
  const std::int32_t whole = step & ~0xFF;
  if ((g.flowFlags & FF_HALTED) || whole <= 0) return;
  GAME_tick(whole, sixtiethsPerTick);
}

namespace {
TickProfiler g_tickProfiler = nullptr;
inline void TickSectionStarts(TickSection section) {
  if (g_tickProfiler) g_tickProfiler(section);
}
}  // namespace

void GAME_setTickProfiler(TickProfiler profiler) { g_tickProfiler = profiler; }

void GAME_tick(std::int32_t step, std::int32_t sixtiethsPerTick) {
  GameFlow& g = g_flow;
  SIM_setFloatMode();                                                     // 1
  CMDQ_push(kCmdTick, nullptr, 0);                                        // 2
  g.tickAccumulator += std::uint32_t(step);                               // 3
  g.sixtiethAccumulator += std::uint32_t(sixtiethsPerTick);
  const std::int32_t n = std::int32_t(g.tickAccumulator >> 16);
  if (n == 0) return;
  g.tickAccumulator &= 0xFFFF;
  g.sixtiethAccumulator &= 0xFFFF;
  g.ticksThisStep = n;
  TickSectionStarts(TICK_SECTION_ANIMATION);
  AdvanceActors(n);                                                       // 4
  TickSectionStarts(TICK_SECTION_SIMULATION);
  g.tick += n;                                                            // 5
  SIM_setNow(g.tick);
  if (g.restartDelay > 0) g.restartDelay = g.restartDelay - n < 0 ? 0 : g.restartDelay - n;
  if (g.throwInTimer > 0) g.throwInTimer -= n;
  g.tickParity ^= 1;                                                      // 6
  CONTROL_updateHumanPlayers();                                           // 7
  const bool hookMovedBall = g_hooks.preBall && g_hooks.preBall();        // 8
  AiWeather::State& weather = AiWeather::Current();                       // 9
  if (g.tick - weather.lastUpdateTick > kWeatherUpdateTicks) {
    weather.lastUpdateTick = g.tick;
    WEATHER_update(g.tick);
  }
  TickSectionStarts(TICK_SECTION_BALL);
  if (!hookMovedBall) BALLPLAY_tick();                                    // 10
  TickSectionStarts(TICK_SECTION_SIMULATION);
  CLOCK_tickStep();                                                       // 11
  MOMENTUM_update();                                                      // 12
  LINESMEN_update();                                                      // 13
  PossessionTiming(n);                                                    // 14
  PredictReceiver();                                                      // 15
  TickSectionStarts(TICK_SECTION_AI);
  if (g.tacticPrediction) AI_updateTacticPrediction(1);                   // 16
  TickSectionStarts(TICK_SECTION_SIMULATION);
  ONETWO_update();                                                        // 17
  DIFFICULTY_update();                                                    // 18
  if (FREEKICK_isCurrentKick()) CONTROL_setPieceUpdate();                 // 19
  TickSectionStarts(TICK_SECTION_AI);
  TEAM_update(0);                                                         // 20
  TEAM_update(1);
  if ((g.gameState >= GS_KICKOFF && g.gameState <= GS_FREEKICK) || g.gameState == GS_IN_PLAY) {  // 21
    // In open play the positioning manager runs the support play inside its
    // own update, between the lines and the orders.
    AI_updateDefensivePositioning();
  }
  TickSectionStarts(TICK_SECTION_ANIMATION);
  for (int t = 0; t < 2; ++t) TEAM_animatePlayers(t);                     // 22
  TickSectionStarts(TICK_SECTION_SIMULATION);
  for (int t = 0; t < 2; ++t) TEAM_runPlayerTasks(t);
  for (int t = 0; t < 2; ++t) TEAM_snapshotTouches(t);
  for (int t = 0; t < 2; ++t) TEAM_collidePlayers(t);
  CheckNextTouch();                                                       // 23
  PRACTICE_scriptStep();                                                  // 24
  TickSectionStarts(TICK_SECTION_BALL);
  if (!hookMovedBall) BALLPLAY_secondTick();                              // 25
  TickSectionStarts(TICK_SECTION_SIMULATION);
  TEAM_runSubstitutions();                                                // 26
  FORMATION_update();                                                     // 27
  BALLPLAY_kickActions();                                                 // 28
  CheckFormationChanges();                                                // 29
  if (g.matchFlags & MF_CONTROLLER_REASSIGNED) {                          // 30
    TEAM_applyMovementSetup(0);
    TEAM_applyMovementSetup(1);
    CONTROL_refreshAssignment();
    g.matchFlags &= ~MF_CONTROLLER_REASSIGNED;
  }
  CountBallStatistics(n);                                                 // 31
  UpdateHoldStats(n);                                                     // 32
  if (g_hooks.postStep) g_hooks.postStep();                               // 33
  GAME_updateFocusPoint();                                                // 34
  GAME_updateKickPowerBars();                                             // 35
  TickSectionStarts(TICK_SECTION_END);
}
