#pragma once
// Marks of the start-up's phases on the monotonic clock: with
// OB2_STARTUP_MARKS set, each is written to standard error as
// "OB2Client: start-up mark NAME MICROSECONDS" (the steady clock, which
// every process of the machine shares), for bench/startup to split the
// time to the first frame. Without it a mark costs one test of a flag.
void MarkStartupPhase(char const* phase);
