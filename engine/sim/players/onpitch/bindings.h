#pragma once
// The live bindings of the ball, the pitch helpers and the team AI to the
// player objects: what each of those modules asks of the players is answered
// from the pool, the actors and the team records.
void PLAYERS_connectBindings();
