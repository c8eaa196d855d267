#pragma once
// The match clock: ticks into seconds of the running period, the nominal
// match time the players and the presentation see, the time-up events and
// the decision of when the referee actually ends a period.
#include <cstdint>

// The simulation's ticks to a second of the running period's clock.
constexpr std::int32_t kClockTicksPerSecond = 50;

struct ClockState {
  std::int32_t periodEndStarted;
  std::int32_t stoppageTicks;
  float refereeTension;
  float teamTension[2];
  // Tick step's referee bookkeeping: the end-of-period alternation and the
  // pending referee action set when the period ends.
  std::int32_t alternation;
  std::int32_t pendingRefereeAction;
};
ClockState& CLOCK_state();
// The clock's settings ("OPTIONS/CLOCK", "UNLOCKABLES/TURBO_MODE",
// "NEVERENDING_GAME"), bound once at engine set-up so that the per-tick
// step reads variables that follow every change of their keys.
void CLOCK_bindSettings();
void CLOCK_resetPeriod();

// Returns outExcess when the time lies beyond the end of the running
// period, else the time. Times in nominal seconds.
std::int32_t CLOCK_getMatchTime(std::int32_t* outTime, std::int32_t* outExcess);
std::int32_t CLOCK_getMatchMinute();
void CLOCK_advance(std::int32_t ticks);
void CLOCK_tickStep();
bool CLOCK_shouldPlayOn();
// The referee's handler of event 45 (the period's time is up).
void CLOCK_onPeriodTimeUp(std::int32_t id, const void* payload);
