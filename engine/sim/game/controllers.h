#pragma once
// The 25 controller slots that the command stream fills (two state buffers
// each, flipped per state command), their countdowns stepped by the frame
// driver, and the command stream's view of the teams on the pitch.
#include <cstdint>

#include "engine/sim/match/cmdq.h"

struct ControllerSlot {
  std::uint8_t states[2][kControllerStateBytes];
  std::int32_t current;
  std::int32_t timers[4];
  std::uint8_t blocked;
  Player* player;
  std::int32_t side;
  std::int32_t value;
  // The tick of the last switch given a timer, and that timer.
  std::int32_t switchTick;
  std::int32_t switchTimer;
};

ControllerSlot& CONTROL_slot(int i);
// Clears the slots and connects them and the team records to the command
// stream.
void CONTROL_connect();
// The match start: every slot as the engine set-up clears it, controlling
// no player and holding no state. That clearing runs once per process, so
// without this a slot kept the last match's player (an entry of the player
// pool, which the next match fills anew) with its team's count of human
// controllers, and its state buffers and which of them is current.
void CONTROL_resetForMatch();
// The frame driver's step of the four countdowns of each slot.
void CONTROL_stepTimers();
