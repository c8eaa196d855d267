#pragma once
// The one-time set-up of the match simulation when the back end starts, and
// the simulation's tunable values bound to the settings store.
#include <cstdint>

// Tunables of the subsystems that read them every tick; bound once so that
// they follow every later change of their keys. (The ball's own physics
// tunables are bound by the ball.)
struct GameTunables {
  float bumpyGroundMaxVelUp, bumpyGroundMinXzVel;
  std::int32_t bumpyGroundTestsX, bumpyGroundTestsZ;
  float maxBallPredictTime;
  std::int32_t ballPredictRange;
  float ballRotationBlendRate;
  std::int32_t invisibleWalls;
  std::int32_t debugTask, stupidTeam, stupidGoalie;
  float anchorMaxBallAngle;
  std::int32_t targetAnticipation, anchorWidth, anchorAnticipation;
  std::int32_t digitalSnapToAngle;
  float dribbleSpeedPenalty;
  float bpAvoidRadius;
  float ofl[10];
  float support[7];
  float aggressiveTackle[3];
  float trapAnimTurn[2];
  std::int32_t aisSituationMode;
  std::int32_t loungeHandicapMode;
  std::int32_t linesmenShown, refereeShown;
  std::int32_t cpuSetPlays;
  std::int32_t ticksPerSecond;
};
const GameTunables& GAME_tunables();

// Keys whose absence makes a match meaningless; each missing one is logged.
extern const char* const kGameEssentialKeys[4];

// rigs: rigCount records of three 32-bit values. Returns the number of
// essential keys that were missing.
std::int32_t GAME_setupEngine(const std::int32_t* rigs, std::int32_t rigCount, std::int32_t a, std::int32_t b,
                              std::int32_t c, std::int32_t invisibleWalls, std::int32_t flag, const char* animSource);

// The engine's shut-down, the counterpart of the set-up above: every actor
// let go, then the animation runtime unloaded (bank, tables, instance pool,
// evaluator data) and its graph destroyed. A later set-up builds all of them
// again.
void GAME_shutdownEngine();

// The listeners of the simulation's own modules, in their order: the ratings
// and commentary state, the rules, the practice script. The set-up above
// registers them, and the back end again for every match it loads (a listener
// already registered is not added twice).
void EVENTBUS_registerMatchListeners();

// Every listener the set-up above registers, in its order: the wall's, the
// clock's period end, then the modules' above. The set-up runs once per
// process, the event bus is cleared at every match's end: the back end runs
// this again at each match start (through the event bus's match set-ups).
void GAME_registerEngineListeners();
