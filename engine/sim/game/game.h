#pragma once
// The match loop: the match flow state, initialisation, period starts, the
// fixed-step tick with its 35 steps in order, game states, the restart
// set-ups, the results and shutdown. One thread owns all of it.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct Player;

// Game states (GAME_setState and the restart set-ups).
enum : std::int32_t {
  GS_KICKOFF = 0,
  GS_THROWIN = 1,
  GS_CORNER = 2,
  GS_GOALKICK = 3,
  GS_PENALTY = 4,
  GS_FREEKICK = 5,
  GS_SHOOTOUT = 6,
  GS_DEAD_BALL = 8,
  GS_IN_PLAY = 9,
  GS_FIRST_KICK_AWAITED = 12,
  GS_PERIOD_OVER = 14,
  GS_OVER_LEVEL = 15,
  GS_OVER_SHOOTOUT = 16,
  GS_OVER_WINNER = 17,
  GS_OVER_FORFEIT = 18,
};

// Restart kinds.
enum : std::int32_t {
  RK_KICKOFF = 0,
  RK_THROWIN = 1,
  RK_CORNER = 2,
  RK_GOALKICK = 3,
  RK_PENALTY = 4,
  RK_FREEKICK = 5,
  RK_SHOOTOUT = 6,
  RK_NONE = 8,
};

// matchFlags bits.
enum : std::uint32_t {
  MF_RESTART_CLEAR_02 = 0x02,
  MF_CONTROLLER_REASSIGNED = 0x04,
  MF_RESTART_CLEAR_08 = 0x08,
  MF_PAUSED = 0x10,
  MF_SHOOTOUT_SCORER = 0x20,
  MF_PRESENTATION = 0x40,
  MF_CLEARED_IN_PLAY = 0x80,
};

// flowFlags bits.
enum : std::uint32_t {
  FF_BALL_DEAD = 0x01,
  FF_PERIOD_START = 0x02,
  FF_TIME_UP = 0x04,
  FF_CLOCK_STOPPED = 0x08,
  FF_MATCH_STOPPED = 0x10,
  FF_HALTED = 0x20,
  FF_0x40 = 0x40,
};

using GameHookPreBall = bool (*)();
using GameHookPostStep = void (*)();
using GameHookPlayerSlot = std::int32_t (*)(std::int32_t team, std::int32_t playerKey);

// The match flow state. Plain values only: the state hash and the snapshot
// read it field by field.
struct GameFlow {
  std::int32_t tick;
  std::int32_t ticksThisStep;
  std::uint32_t tickAccumulator;     // 16.16
  std::uint32_t sixtiethAccumulator;  // 16.16
  std::int32_t restartDelay;
  std::int32_t throwInTimer;
  std::uint8_t tickParity;
  std::int32_t gameState;
  std::int32_t previousGameState;
  std::int32_t stateTick;
  std::int32_t restartKind;
  std::int32_t restartTeam;
  std::int32_t restartTeamEnd;
  std::int32_t nextPeriod;
  std::int32_t period;
  std::int32_t periodKind;
  std::int32_t periodLength;
  std::int32_t periodSecond;
  std::int32_t gameSecond;
  std::int32_t periodTicks;
  std::int32_t addedSeconds;
  std::int32_t totalAddedSeconds;
  std::uint8_t wentBeyondTwoHalves;
  std::int32_t possessionTicks;
  std::int32_t steadyPossessionTicks;
  std::int32_t lastPossessingTeam;
  // 0: the ball's position; 1 + team * 11 + i: that player's actor position.
  std::int32_t focusTarget;
  std::int32_t practiceMode;
  std::int32_t practicePlayers;
  std::int32_t practicePlayersCpu;
  std::uint32_t matchFlags;
  std::uint32_t flowFlags;
  std::int32_t bestPlayerTeam;
  std::int32_t bestPlayerIndex;
  std::uint8_t tacticPrediction;
  std::int32_t forcedKickOffTeam;
  std::int32_t perMatchCounters[4];
  std::int32_t perPeriodCounters[3];
  // The possessor and the hold counts of the per-tick hold statistics
  // (player slot as team * 11 + i, -1 none).
  std::int32_t holdPossessor;
  std::int32_t holdTicks;
  std::int32_t looseBallTicks;
  float previousKickPower[2];
  std::int32_t eventsSent;
  // The set piece being set up: 0x80 once the set play has lined up its
  // wall, whose middle is wallMiddle (the others keep their distance from
  // the wall rather than from the ball). Cleared at each restart set-up.
  std::uint32_t setPieceFlags;
  COORD3 wallMiddle;
  // The tick the ball last went dead: when open play stopped, or when the
  // running period started. A restart's delay counts from it.
  std::int32_t deadBallTick;
};

GameFlow& GAME_flow();

// The phase of play as the users' controls, the set-piece takers, the kick
// gauges and the linesmen read it: one number made of the game state and
// the restart kind, since those readers tell open play from each restart.
//   1 a kick-off; 2 corner, 3 goal kick, 4 penalty, 5 free kick, 6 shoot-out
//   kick, 7 throw-in (2 to 7 the restarts with a designated taker), while
//   the restart is set up or taken;
//   9 ball in play;
//   10, 11, 13 the stoppage sequences' states, 12 a period's first kick
//   awaited, and 13 also once the period or the match is over.
enum : std::int32_t {
  PLAY_KICKOFF = 1,
  PLAY_CORNER = 2,
  PLAY_GOALKICK = 3,
  PLAY_PENALTY = 4,
  PLAY_FREEKICK = 5,
  PLAY_SHOOTOUT = 6,
  PLAY_THROWIN = 7,
  PLAY_IN_PLAY = 9,
  PLAY_STOPPAGE = 10,
  PLAY_STOPPAGE_AWARD = 11,
  PLAY_FIRST_KICK_AWAITED = 12,
  PLAY_STOPPED = 13,
};
std::int32_t GAME_playKind();

// The kick power bar of one team, read by the HUD.
struct KickPowerBar {
  float visible, rangeFade, power, pulse, fade[2];
  std::int32_t style, teamHasUsers, end, rangeHint, playerId;
};
KickPowerBar& GAME_kickPowerBar(int team);
// Both teams' bars from their kick power gauges (the match tick's step 35).
void GAME_updateKickPowerBars();

void GAME_init();
void GAME_startPeriod();
void GAME_frame(std::int32_t step, std::int32_t sixtiethsPerTick);
void GAME_tick(std::int32_t step, std::int32_t sixtiethsPerTick);
void GAME_shutdown();
void GAME_writeResults();
void GAME_setState(std::int32_t state, std::int32_t team, Player* player);
void GAME_setHooks(GameHookPreBall preBall, GameHookPostStep postStep, GameHookPlayerSlot playerSlot);
// The installed player-slot lookup, null when none is.
GameHookPlayerSlot GAME_playerSlotHook();
void GAME_setTacticPrediction(bool enabled);
void GAME_beginPresentation();
void GAME_endPresentation();

void GAME_setupKickOff();
void GAME_setupThrowIn(std::int32_t team, const COORD3& spot);
void GAME_setupCorner(std::int32_t team, std::int32_t side);
void GAME_setupGoalKick(std::int32_t team);
void GAME_setupPenalty(std::int32_t team);
void GAME_setupFreeKick(std::int32_t team, const COORD3& spot);

// How long a restart of kind `kind` (a restart kind) takes in football,
// in seconds of the match clock, from the ball going dead to the restart
// being let go (0 for a shoot-out kick and the end of a period).
std::int32_t GAME_restartSeconds(std::int32_t kind);
// The same in ticks of the running period (its real length to its minutes
// on the clock); 0 for the period's first restart, in a shoot-out and in
// the practice modes.
std::int32_t GAME_restartTime(std::int32_t kind);
// Sets `restartDelay` for the restart now being set up: what is left of its
// time after the ticks the stoppage has already taken since the ball went
// dead (its replays, its booking, its substitutions), never below 0. Set up
// again in the same stoppage (after a substitution), it keeps the same end.
void GAME_setRestartDelay();

// The point the presentation follows.
COORD3 GAME_focusPoint();
// Tick step 34 on its own (the focus point in game state 9).
void GAME_updateFocusPoint();

// Injury-time minutes of a period for a draw r in 0..99 (periods 0 to 3;
// others get none).
std::int32_t GAME_injuryMinutesFor(std::int32_t period, std::int32_t r);
// A set-piece taker lets the ball go: released with the team marks kept
// and the release announced.
void GAME_releaseBallForSetPiece(const Player* p);
// Practice mode 34's kick-off team: 1 for match types 18 to 21, else 0.
std::int32_t GAME_choosePracticeStarter();

// Seeds the match: pushes seed command 29 (the simulation's and the
// platform's generators). Peers and replays seed this way before GAME_init.
void GAME_pushSeed(std::int32_t seed);
