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

// Holds the window layer's lock for its scope. SDL's list of windows is not
// safe for two threads at once: code outside the window layer that makes or
// ends SDL windows itself (the device's own GL window) does it under this,
// since another thread may be making or fading out a window of its own.
// Not to be taken inside a window call, nor twice on one thread.
class SdlWindowListLock {
public:
    SdlWindowListLock();
    ~SdlWindowListLock();
    SdlWindowListLock(SdlWindowListLock const&) = delete;
    SdlWindowListLock& operator=(SdlWindowListLock const&) = delete;
};
