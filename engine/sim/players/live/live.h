#pragma once
// The live bindings of locomotion and dribbling to the players of a match
// (engine set-up): the pool's players answer what the steering and the
// dribbling code ask, task 26 runs the dribble and the actors choose their
// turns on the spot from the turn table.
void DRIBBLE_connectLive();
// The kick services of a match: the kick actions reach the shooting and
// passing systems, and those the match's players, teams and flow.
void KICK_connectLive();
