/*
 * Answers Win32-style monitor, placement, style and display-mode calls from two sources: SDL's
 * displays, or a test layout when one is set, and a record kept per window. Placement calls change
 * the record first and then pass the result to SDL, plus Xlib for stacking. Changing the display
 * mode only stores a size, and entering full screen later reads it. One mutex guards the records,
 * the stored mode, the test layout and the taskbar state. It is not recursive, so the window-layer
 * functions and the caller's callback run outside it.
 */
#include "platform/window/monitors.h"

#include "platform/base/utf.h"
#include "platform/window/window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <mutex>
#include <vector>

// In window.cpp.
SDL_Window* PlatformWindowSdl(HWND w);
bool PlatformWindowStyle(HWND w, DWORD const* set, DWORD* get);

namespace {

// One display in desktop coordinates. A handle given to callers is the entry's position in the
// list plus one, so no handle is null.
struct Monitor {
    RECT rect;
    RECT work;
    std::u16string id;
};

// What is remembered for a window between calls. While fullscreen is set, saved holds the desktop
// rectangle that leaving full screen brings back.
struct Placement {
    RECT rect {0, 0, 0, 0};
    DWORD exStyle = 0;
    bool fullscreen = false;
    RECT saved {0, 0, 0, 0};
};

// Guards the mutable globals below. Functions whose names end in Locked expect the caller to hold
// it and must not take it again.
std::mutex g_monitorLock;
LPARAM g_taskbarState = ABS_ALWAYSONTOP;

// The window's "above" state and its place in the X server's stacking
// order. A window manager owns a mapped window's state and is asked with a
// client message; with none the state is written on the window itself, so
// that it reads back the same either way.
void StackX11Window(SDL_Window* sdl, bool above, HWND insertAfter)
{
    // SDL checks the version field to know which layout of the structure the caller has, so it
    // must be filled before the query.
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!sdl || !SDL_GetWindowWMInfo(sdl, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* d = info.info.x11.display;
    const Window w = info.info.x11.window;
    const Window root = DefaultRootWindow(d);
    const Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    const Atom aboveAtom = XInternAtom(d, "_NET_WM_STATE_ABOVE", False);
    const Atom check = XInternAtom(d, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A window manager that follows EWMH keeps one window id in this root property. The call also
    // succeeds when the property is absent, with a count of 0, so the count decides.
    const bool managed = XGetWindowProperty(d, root, check, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                                            &data) == Success &&
                         count == 1;
    if (data)
        XFree(data);
    if (managed) {
        // Zero-initialised, so the second property slot, data.l[2], stays 0 and the request
        // changes one state only.
        XEvent e {};
        e.xclient.type = ClientMessage;
        e.xclient.window = w;
        e.xclient.message_type = state;
        e.xclient.format = 32;
        e.xclient.data.l[0] = above ? 1 : 0; // _NET_WM_STATE_ADD / _REMOVE
        e.xclient.data.l[1] = long(aboveAtom);
        e.xclient.data.l[3] = 1; // a normal program
        // The event goes to the root window with the substructure masks, because that is where a
        // window manager listens for such requests.
        XSendEvent(d, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
    } else {
        // The write below replaces the whole list, so the window's other states are read first and
        // carried over. The above atom is left out here and added back at most once: a list of {X,
        // above} becomes {X} when above is false and stays {X, above} when it is true.
        std::vector<Atom> atoms;
        data = nullptr;
        if (XGetWindowProperty(d, w, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
                Success &&
            data && format == 32)
            for (unsigned long i = 0; i < count; ++i)
                if (Atom const a = reinterpret_cast<Atom const*>(data)[i]; a != aboveAtom)
                    atoms.push_back(a);
        if (data)
            XFree(data);
        if (above)
            atoms.push_back(aboveAtom);
        XChangeProperty(d, w, state, XA_ATOM, 32, PropModeReplace, reinterpret_cast<unsigned char const*>(atoms.data()),
                        int(atoms.size()));
    }
    // HWND_NOTOPMOST matches neither branch: it changes the above state but leaves the window's
    // place in the stacking order.
    if (insertAfter == HWND_BOTTOM)
        XLowerWindow(d, w);
    else if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST)
        XRaiseWindow(d, w);
    // Xlib buffers requests, so without a flush they could wait until some later call sends them.
    XFlush(d);
}
bool g_testLayout = false;
std::vector<Monitor> g_testMonitors;
std::vector<std::pair<int, int>> g_testModes;
// g_current means something only while this is true; otherwise the desktop's size counts as the
// mode in use.
bool g_hasCurrent = false;
std::pair<int, int> g_current;
std::map<HWND, Placement> g_placements;

// A display of 1024 x 768 stands in when there is no video at all.
constexpr int kFallbackWidth = 1024, kFallbackHeight = 768;

RECT ToRect(SDL_Rect const& r)
{
    return {r.x, r.y, r.x + r.w, r.y + r.h};
}

bool Video()
{
    // Display queries need SDL's video subsystem. Callers test this first and take the fallback
    // size when it is not running.
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

// Under g_monitorLock.
std::vector<Monitor> MonitorsLocked()
{
    // The test layout is on only when it has at least one monitor, so the list returned here is
    // never empty on either path.
    if (g_testLayout)
        return g_testMonitors;
    std::vector<Monitor> out;
    const int n = Video() ? SDL_GetNumVideoDisplays() : 0;
    for (int i = 0; i < n; ++i) {
        SDL_Rect bounds, usable;
        if (SDL_GetDisplayBounds(i, &bounds) != 0)
            continue;
        // Without a usable area from SDL, the work area is the whole display.
        if (SDL_GetDisplayUsableBounds(i, &usable) != 0)
            usable = bounds;
        char const* name = SDL_GetDisplayName(i);
        out.push_back({ToRect(bounds), ToRect(usable), platform::Utf8ToUtf16(name ? name : "")});
    }
    if (out.empty()) {
        const RECT r {0, 0, kFallbackWidth, kFallbackHeight};
        out.push_back({r, r, u"Display"});
    }
    return out;
}

std::vector<std::pair<int, int>> ModesLocked()
{
    // A test's mode list is returned as given, even when empty. Enumeration then fails at index 0
    // and no size can be switched to.
    if (g_testLayout)
        return g_testModes;
    std::vector<std::pair<int, int>> out;
    const int n = Video() ? SDL_GetNumDisplayModes(0) : 0;
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode m;
        if (SDL_GetDisplayMode(0, i, &m) == 0)
            out.emplace_back(m.w, m.h);
    }
    if (out.empty())
        out.emplace_back(kFallbackWidth, kFallbackHeight);
    return out;
}

std::pair<int, int> DesktopLocked()
{
    // In a test layout the desktop's size is that of its first monitor, so a rectangle from 1920
    // to 3200 across counts as 1280 wide.
    if (g_testLayout) {
        if (!g_testMonitors.empty())
            return {g_testMonitors[0].rect.right - g_testMonitors[0].rect.left,
                    g_testMonitors[0].rect.bottom - g_testMonitors[0].rect.top};
        return {kFallbackWidth, kFallbackHeight};
    }
    SDL_DisplayMode m;
    if (Video() && SDL_GetDesktopDisplayMode(0, &m) == 0 && m.w > 0 && m.h > 0)
        return {m.w, m.h};
    return {kFallbackWidth, kFallbackHeight};
}

std::pair<int, int> CurrentLocked()
{
    return g_hasCurrent ? g_current : DesktopLocked();
}

// The record of a window, made from SDL's view of it on first use.
Placement& PlacementLocked(HWND w, SDL_Window* sdl)
{
    auto it = g_placements.find(w);
    if (it != g_placements.end())
        return it->second;
    // The lookup inserts a default record. With no SDL window its rectangle stays all zero until a
    // placement call sets one. References into a std::map survive later insertions, so callers may
    // keep this one while they hold the lock.
    Placement& p = g_placements[w];
    if (sdl) {
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowPosition(sdl, &x, &y);
        SDL_GetWindowSize(sdl, &width, &height);
        p.rect = {x, y, x + width, y + height};
    }
    return p;
}

} // namespace

BOOL EnumDisplayMonitors(HDC dc, RECT const* clip, MONITORENUMPROC proc, LPARAM data)
{
    if (!proc)
        return FALSE;
    // The list is copied under the lock and walked without it, so the callback may itself call
    // functions that take the lock, such as GetMonitorInfoW.
    std::vector<Monitor> monitors;
    {
        std::lock_guard<std::mutex> g(g_monitorLock);
        monitors = MonitorsLocked();
    }
    for (std::size_t i = 0; i < monitors.size(); ++i) {
        RECT r = monitors[i].rect;
        // Right and bottom edges are exclusive, so rectangles that merely touch do not meet: a
        // clip starting at x = 1920 skips a monitor whose right edge is 1920.
        if (clip && (clip->right <= r.left || clip->left >= r.right || clip->bottom <= r.top || clip->top >= r.bottom))
            continue;
        if (!proc(reinterpret_cast<HMONITOR>(i + 1), dc, &r, data))
            break;
    }
    return TRUE;
}

BOOL GetMonitorInfoW(HMONITOR monitor, MONITORINFO* info)
{
    if (!info)
        return FALSE;
    std::lock_guard<std::mutex> g(g_monitorLock);
    const std::vector<Monitor> monitors = MonitorsLocked();
    // Undoes the numbering of EnumDisplayMonitors: handle 1 is entry 0, the primary. Null and
    // numbers past the current list are refused.
    const std::size_t i = reinterpret_cast<std::size_t>(monitor);
    if (i == 0 || i > monitors.size())
        return FALSE;
    info->rcMonitor = monitors[i - 1].rect;
    info->rcWork = monitors[i - 1].work;
    info->dwFlags = i == 1 ? MONITORINFOF_PRIMARY : 0;
    return TRUE;
}

std::vector<std::u16string> GetMonitorDeviceIds()
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    std::vector<std::u16string> ids;
    for (Monitor const& m : MonitorsLocked()) ids.push_back(m.id);
    return ids;
}

LONG GetWindowLongW(HWND window, int index)
{
    if (index == GWL_STYLE) {
        DWORD style = 0;
        return PlatformWindowStyle(window, nullptr, &style) ? LONG(style) : 0;
    }
    if (index != GWL_EXSTYLE)
        return 0;
    SDL_Window* sdl = PlatformWindowSdl(window);
    std::lock_guard<std::mutex> g(g_monitorLock);
    return LONG(PlacementLocked(window, sdl).exStyle);
}

LONG SetWindowLongW(HWND window, int index, LONG value)
{
    // The ordinary style is kept by the window layer, which is called before the lock is taken.
    // Only the extended style lives in the record here.
    if (index == GWL_STYLE) {
        DWORD previous = 0;
        const DWORD style = DWORD(value);
        return PlatformWindowStyle(window, &style, &previous) ? LONG(previous) : 0;
    }
    if (index != GWL_EXSTYLE)
        return 0;
    SDL_Window* sdl = PlatformWindowSdl(window);
    if (!sdl && !IsWindow(window))
        return 0;
    std::lock_guard<std::mutex> g(g_monitorLock);
    Placement& p = PlacementLocked(window, sdl);
    const LONG previous = LONG(p.exStyle);
    p.exStyle = DWORD(value);
    // The topmost bit takes effect at once; the other extended bits are just stored and read back.
    if (sdl)
        SDL_SetWindowAlwaysOnTop(sdl, (p.exStyle & WS_EX_TOPMOST) ? SDL_TRUE : SDL_FALSE);
    return previous;
}

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!IsWindow(window))
        return FALSE;
    SDL_Window* sdl = PlatformWindowSdl(window);
    {
        std::lock_guard<std::mutex> g(g_monitorLock);
        Placement& p = PlacementLocked(window, sdl);
        if (!(flags & SWP_NOZORDER)) {
            // HWND_TOP falls through both tests, so raising a window this way keeps whatever
            // topmost state it had.
            if (insertAfter == HWND_TOPMOST)
                p.exStyle |= WS_EX_TOPMOST;
            else if (insertAfter == HWND_NOTOPMOST || insertAfter == HWND_BOTTOM)
                p.exStyle &= ~WS_EX_TOPMOST;
            if (sdl) {
                const bool above = (p.exStyle & WS_EX_TOPMOST) != 0;
                SDL_SetWindowAlwaysOnTop(sdl, above ? SDL_TRUE : SDL_FALSE);
                StackX11Window(sdl, above, insertAfter);
            }
        }
        RECT r = p.rect;
        if (!(flags & SWP_NOMOVE)) {
            // The far edges move by the same distance as the near ones, so this must come before
            // left and top are overwritten. Moving {100, 50, 740, 530} to (300, 60) adds 200 and
            // 10, giving {300, 60, 940, 540}, still 640 x 480.
            r.right += x - r.left;
            r.bottom += y - r.top;
            r.left = x;
            r.top = y;
        }
        if (!(flags & SWP_NOSIZE)) {
            // Measured from the left and top already moved above, so one call can move and resize.
            // Negative sizes are recorded as 0.
            r.right = r.left + (width > 0 ? width : 0);
            r.bottom = r.top + (height > 0 ? height : 0);
        }
        p.rect = r;
        // A full-screen window keeps covering the display: only the record changes, and SDL is not
        // asked to move or resize it.
        if (sdl && !p.fullscreen) {
            if (!(flags & SWP_NOMOVE))
                SDL_SetWindowPosition(sdl, r.left, r.top);
            // SDL refuses sizes below 1, so an empty recorded rectangle still gives a 1 x 1
            // window.
            if (!(flags & SWP_NOSIZE))
                SDL_SetWindowSize(sdl, r.right - r.left > 0 ? r.right - r.left : 1,
                                  r.bottom - r.top > 0 ? r.bottom - r.top : 1);
        }
    }
    // The border follows the current ordinary style, so a style set through SetWindowLongW shows
    // up once this flag is passed. The lock is already released here.
    if (flags & SWP_FRAMECHANGED) {
        DWORD style = 0;
        if (sdl && PlatformWindowStyle(window, nullptr, &style))
            SDL_SetWindowBordered(sdl, (style & 0x80000000u) ? SDL_FALSE : SDL_TRUE); // WS_POPUP
    }
    // A move or resize may leave the window's picture lost or scaled anew.
    if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE) || (flags & SWP_FRAMECHANGED))
        NoteWindowPictureChanged(window);
    if (flags & SWP_SHOWWINDOW)
        ShowWindow(window, SW_SHOW);
    return TRUE;
}

UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data)
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    if (message == ABM_GETSTATE)
        return UINT_PTR(g_taskbarState);
    if (message == ABM_SETSTATE && data) {
        // Bits other than these two are dropped, so a later ABM_GETSTATE returns only what is
        // kept.
        g_taskbarState = data->lParam & (ABS_AUTOHIDE | ABS_ALWAYSONTOP);
        return TRUE;
    }
    return 0;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!rect || !IsWindow(window))
        return FALSE;
    SDL_Window* sdl = PlatformWindowSdl(window);
    std::lock_guard<std::mutex> g(g_monitorLock);
    *rect = PlacementLocked(window, sdl).rect;
    return TRUE;
}

BOOL BringWindowToTop(HWND window)
{
    SDL_Window* sdl = PlatformWindowSdl(window);
    if (!IsWindow(window))
        return FALSE;
    // Raises without touching the topmost state or the record.
    if (sdl)
        SDL_RaiseWindow(sdl);
    return TRUE;
}

BOOL EnumDisplaySettingsW(char16_t const*, DWORD index, DEVMODEW* mode)
{
    if (!mode)
        return FALSE;
    std::lock_guard<std::mutex> g(g_monitorLock);
    std::pair<int, int> size;
    // This constant is the largest DWORD, so it must be handled before the index is compared with
    // the list's length.
    if (index == ENUM_CURRENT_SETTINGS) {
        size = CurrentLocked();
    } else {
        const std::vector<std::pair<int, int>> modes = ModesLocked();
        if (index >= modes.size())
            return FALSE;
        size = modes[index];
    }
    mode->dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    mode->dmBitsPerPel = 32;
    mode->dmPelsWidth = DWORD(size.first);
    mode->dmPelsHeight = DWORD(size.second);
    mode->dmDisplayFrequency = 60;
    return TRUE;
}

LONG ChangeDisplaySettingsW(DEVMODEW* mode, DWORD flags)
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    if (!mode) {
        // Forgetting the chosen size makes the desktop's size the mode in use again.
        if (!(flags & CDS_TEST))
            g_hasCurrent = false;
        return DISP_CHANGE_SUCCESSFUL;
    }
    // Width and height must both be flagged as filled in. Depth is optional, but when flagged it
    // has to be 32.
    if ((mode->dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT)) != (DM_PELSWIDTH | DM_PELSHEIGHT))
        return DISP_CHANGE_BADMODE;
    if ((mode->dmFields & DM_BITSPERPEL) && mode->dmBitsPerPel != 32)
        return DISP_CHANGE_BADMODE;
    const std::pair<int, int> wanted {int(mode->dmPelsWidth), int(mode->dmPelsHeight)};
    bool listed = false;
    // The size must match a listed mode exactly. Without video the list holds just 1024 x 768, so
    // asking for 800 x 600 is refused.
    for (auto const& m : ModesLocked()) listed = listed || m == wanted;
    if (!listed)
        return DISP_CHANGE_BADMODE;
    if (!(flags & CDS_TEST)) {
        // Only the size is stored; the display itself is not switched here. SetWindowFullscreen
        // picks it up the next time a window enters full screen.
        g_current = wanted;
        g_hasCurrent = true;
    }
    return DISP_CHANGE_SUCCESSFUL;
}

BOOL SetWindowFullscreen(HWND window, BOOL fullscreen)
{
    if (!IsWindow(window))
        return FALSE;
    SDL_Window* sdl = PlatformWindowSdl(window);
    std::unique_lock<std::mutex> g(g_monitorLock);
    Placement& p = PlacementLocked(window, sdl);
    const bool on = fullscreen != FALSE;
    // Repeating the current state must stop here, since entering twice would overwrite the saved
    // desktop rectangle with the full-screen one.
    if (on == p.fullscreen)
        return TRUE;
    if (on) {
        const std::pair<int, int> size = CurrentLocked();
        p.saved = p.rect;
        p.rect = {0, 0, size.first, size.second};
        if (sdl) {
            // The window takes the display's size first: without a window
            // manager (a bare X server) the full-screen request alone leaves
            // a window of the game's size in the corner while the frames are
            // made for the whole display.
            SDL_SetWindowPosition(sdl, 0, 0);
            SDL_SetWindowSize(sdl, size.first, size.second);
            SDL_DisplayMode dm {};
            dm.w = size.first;
            dm.h = size.second;
            // Set before the full-screen request, which switches the display to the window's mode.
            // Format and refresh rate stay zero, leaving them to SDL.
            SDL_SetWindowDisplayMode(sdl, &dm);
            if (SDL_SetWindowFullscreen(sdl, SDL_WINDOW_FULLSCREEN) != 0) {
                p.rect = p.saved;
                return FALSE;
            }
        }
    } else {
        p.rect = p.saved;
        if (sdl) {
            // Full screen is left first, so that the size and position after it apply to an
            // ordinary desktop window.
            SDL_SetWindowFullscreen(sdl, 0);
            SDL_SetWindowSize(sdl, p.rect.right - p.rect.left > 0 ? p.rect.right - p.rect.left : 1,
                              p.rect.bottom - p.rect.top > 0 ? p.rect.bottom - p.rect.top : 1);
            SDL_SetWindowPosition(sdl, p.rect.left, p.rect.top);
        }
    }
    p.fullscreen = on;
    // Released before the call into the window layer, as that call must not run under this lock.
    g.unlock();
    NoteWindowPictureChanged(window);
    return TRUE;
}

BOOL IsWindowFullscreen(HWND window)
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    // Uses find rather than PlacementLocked, so asking about a window never creates a record for
    // it.
    auto it = g_placements.find(window);
    return it != g_placements.end() && it->second.fullscreen;
}

void MonitorsTestSetLayout(std::vector<MonitorTestEntry> const& monitors, std::vector<std::pair<int, int>> const& modes)
{
    std::lock_guard<std::mutex> g(g_monitorLock);
    g_testLayout = !monitors.empty();
    g_testMonitors.clear();
    // Test monitors have no taskbar: the work area equals the full rectangle.
    for (auto const& m : monitors) g_testMonitors.push_back({m.rect, m.rect, m.id});
    g_testModes = modes;
    // A size chosen under the previous layout may not be in the new mode list, so the choice is
    // dropped. Window records are kept.
    g_hasCurrent = false;
}
