// Keyboard focus and the foreground window over SDL.
#include "platform/window/focus.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

SDL_Window* PlatformWindowSdl(HWND w);
HWND PlatformWindowFromSdl(SDL_Window* sdl);

namespace {

std::atomic<HWND> g_standIn {nullptr};

// True when the video driver tracks keyboard focus itself.
bool DriverHasFocus()
{
    char const* d = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return d && std::strcmp(d, "offscreen") != 0 && std::strcmp(d, "dummy") != 0;
}

} // namespace

HWND GetForegroundWindow()
{
    if (DriverHasFocus())
        return PlatformWindowFromSdl(SDL_GetKeyboardFocus());
    HWND w = g_standIn.load();
    return w && IsWindow(w) ? w : nullptr;
}

BOOL SetForegroundWindow(HWND w)
{
    if (!IsWindow(w))
        return FALSE;
    // Raising asks the window manager for the focus too; forcing the input
    // focus onto a window not yet mapped is an X protocol error.
    if (SDL_Window* s = PlatformWindowSdl(w))
        SDL_RaiseWindow(s);
    g_standIn.store(w);
    return TRUE;
}

HWND GetFocus()
{
    return GetForegroundWindow();
}

HWND SetFocus(HWND w)
{
    HWND before = GetFocus();
    if (w)
        SetForegroundWindow(w);
    return before;
}
