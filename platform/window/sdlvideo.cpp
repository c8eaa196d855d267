#include "platform/window/sdlvideo.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <cstring>
#include <unistd.h>

namespace {

// Xlib calls this when the display connection breaks and ends the process if
// it returns. Only async-signal-safe calls here: the handler may run inside
// any Xlib call, with any lock of ours or of the libraries held, so neither
// the exit handlers nor the static destructors may run.
int OnDisplayLost(Display*)
{
    static char const text[] = "window: the connection to the display was lost; the program ends\n";
    ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    _exit(kExitDisplayLost);
}

} // namespace

bool StartSdlVideo()
{
    // SDL would turn SIGINT and SIGTERM into an SDL_QUIT event that nothing
    // here reads; the window layer handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click on a window that is not active activates it and is a click as
    // well. SDL would drop a click that comes within 10 ms of the window's
    // focus, and a busy program reads both in one batch: the click was lost.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        return false;
    char const* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0)
        XSetIOErrorHandler(OnDisplayLost);
    return true;
}
