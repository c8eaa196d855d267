#pragma once
// SDL's video start, shared by the window layer and the Direct3D device, so
// that whichever comes first sets it up the same way.

// Process exit code when the connection to the display ends under us.
constexpr int kExitDisplayLost = 3;

// Starts SDL's video subsystem (again counted by SDL). SDL is kept from
// taking over the termination signals, and on X11 a lost display connection
// ends the process at once with a line on standard error and
// kExitDisplayLost, instead of Xlib's exit() running the exit handlers
// inside a call that holds the window layer's lock.
bool StartSdlVideo();
