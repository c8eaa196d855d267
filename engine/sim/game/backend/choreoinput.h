#pragma once
// The choreography's controllers in the back end's match: what its pause
// requests read of the machines' pads. Installed by the back end's match
// (headless runs have no pads and keep the choreography's own none), with
// the pause menu's hold of the match (offline: see choreoinput.cpp).
void GAME_startChoreographyInput();
