#pragma once
// The engine's start-up and match-loading steps that the renderer and the
// game database own: the model loader, buffer and texture managers made
// once for the process, the render configuration at start-up, and the
// database caches switched to their match state for a match and back to the
// front end's after it, the screen copy before a match's scene, the LAN
// discovery tray's clear state, and the render objects released at the
// engine's shutdown.

// Installs the steps under their names (Initialize, before the start-up).
void ENGINESTEPS_install();
