#pragma once
// The tick's sections for a profiler outside the simulation (the match
// benchmark): the tick names the section its next steps belong to as it
// enters it, and once more with TICK_SECTION_END as it returns. The
// simulation reads no clock itself; without a profiler installed it only
// tests a null pointer at each boundary.
#include <cstdint>

enum TickSection : std::int32_t {
  TICK_SECTION_SIMULATION = 0,  // flow, rules, clock, players' tasks, collisions
  TICK_SECTION_AI,              // tactic prediction, the team controllers, positioning
  TICK_SECTION_BALL,            // the ball's steps
  TICK_SECTION_ANIMATION,       // the actors' advance and the players' animation
  TICK_SECTION_COUNT,
  TICK_SECTION_END = TICK_SECTION_COUNT,
};

using TickProfiler = void (*)(TickSection section);
// Null removes it.
void GAME_setTickProfiler(TickProfiler profiler);
