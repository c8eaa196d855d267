#pragma once
// The tick timer: a high-priority thread advances a count at a fixed rate
// (100 Hz unless asked otherwise), and synchronous tasks run against it on
// the thread that calls SYNCTASK_run.
#include <cstdint>

int TIMER_init(int rate);
std::uint32_t TIMER_getcount();
int TIMER_getrate();
void TIMER_pause(bool paused);
void TIMER_wait(std::uint32_t ticks);
void TIMER_stop();
// How often the schedule fell more than a second behind and was restarted.
int TIMER_resyncs();
// For tests: advances both counts as the timer thread would.
void TIMER_tickForTesting(std::uint32_t ticks);

// A task gets the run's argument and how many ticks late it runs.
using SYNCTASK_Fn = int (*)(int argument, int lateness);
// period -1: every run; 0: every tick; n: every n ticks. The first run is
// due delay ticks from now. Sixteen tasks at most; more is fatal.
void SYNCTASK_add(SYNCTASK_Fn function, int period, int delay);
void SYNCTASK_remove(SYNCTASK_Fn function);
// Runs the due tasks; returns the OR of their results.
int SYNCTASK_run(int argument);
