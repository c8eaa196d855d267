#pragma once
// Tests put the match into a phase of play as the controls read it: the
// game state and restart kind that give it (a restart while the ball is
// dead, being set up).
#include <cstdint>

#include "engine/sim/game/game.h"

inline void GAME_testSetPlayKind(std::int32_t kind) {
  GameFlow& g = GAME_flow();
  if (kind >= PLAY_KICKOFF && kind <= PLAY_THROWIN) {
    g.gameState = GS_DEAD_BALL;
    g.restartKind = kind == PLAY_KICKOFF ? RK_KICKOFF : kind == PLAY_THROWIN ? RK_THROWIN : kind;
  } else {
    g.gameState = kind;
    g.restartKind = RK_NONE;
  }
}
