#pragma once
// The live bindings of locomotion and dribbling to the players of a match
// (engine set-up): the pool's players answer what the steering and the
// dribbling code ask, and task 26 runs the dribble.
void DRIBBLE_connectLive();
