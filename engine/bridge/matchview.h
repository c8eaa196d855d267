#pragma once
// The match as the engine's window shows it: the back end's visual-world,
// scene and back-buffer steps and the frame the back-end loop draws, over
// the match scene, with the players and the ball read live from the
// simulation.

// Installs the steps and the frame. Each step finds out for itself whether
// a render device exists: without one (a headless run) the match is not
// drawn, and the steps leave the engine as they found it.
void MATCHVIEW_install();

// The match scene runs (between its set-up and its release).
bool MATCHVIEW_running();

class WV_Services;
class MAIN_RenderHost;
// The visual world's view of the running match the steps install, and the
// frame's render host the back-end loop draws through while the scene runs
// (tests).
WV_Services& MATCHVIEW_liveWorld();
MAIN_RenderHost& MATCHVIEW_renderHost();
