// Window geometry, style, clipping and desktop settings over SDL.
#include "platform/window/shellwin.h"
#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

#include <SDL.h>

#include <mutex>

SDL_Window* PlatformWindowSdl(HWND w);
// A null `set` only reads the procedure, as GetWindowProcedure does; `get` receives the current
// one, or the replaced one when both are given.
bool PlatformWindowProc(HWND w, WNDPROC const* set, WNDPROC* get);

namespace {

// Guards the switches and the three accessibility records below.
std::mutex g_shellLock;
BOOL g_switches[3] = {TRUE, TRUE, TRUE}; // screen saver, low power, power off

// The "on" bit is left out, so each feature starts available but off: 0x2 + 0x4 + 0x8 + 0x10 =
// 0x1E. Sticky keys add the indicator bit and start at 0x3E.
constexpr DWORD kDefaultKeyFlags = SKF_AVAILABLE | SKF_HOTKEYACTIVE | SKF_CONFIRMHOTKEY | SKF_HOTKEYSOUND;
constexpr STICKYKEYS kStickyKeysDefault {sizeof(STICKYKEYS), kDefaultKeyFlags | SKF_INDICATOR};
constexpr TOGGLEKEYS kToggleKeysDefault {sizeof(TOGGLEKEYS), kDefaultKeyFlags};
constexpr FILTERKEYS kFilterKeysDefault {sizeof(FILTERKEYS), kDefaultKeyFlags, 1000, 500, 500, 0};
// The working copies; the constants stay untouched so that the test reset can restore them.
STICKYKEYS g_stickyKeys = kStickyKeysDefault;
TOGGLEKEYS g_toggleKeys = kToggleKeysDefault;
FILTERKEYS g_filterKeys = kFilterKeysDefault;

// Copies a whole record in or out under the lock. The caller must fill in cbSize before a get too,
// since it is checked in both directions; a null or wrongly sized record fails with nothing
// copied.
template <class Record>
BOOL AccessRecord(Record& kept, void* value, bool set)
{
    auto* given = static_cast<Record*>(value);
    if (!given || given->cbSize != sizeof(Record))
        return FALSE;
    std::lock_guard<std::mutex> g(g_shellLock);
    if (set)
        kept = *given;
    else
        *given = kept;
    return TRUE;
}

// Metrics and settings may be asked for before video has started, so the SDL display calls here
// are made only after this test.
bool VideoUp()
{
    return SDL_WasInit(SDL_INIT_VIDEO) != 0;
}

} // namespace

// Our windows have no frame: the client origin is the window's origin.
BOOL ClientToScreen(HWND w, POINT* p)
{
    // For a window at (1920, 10) the client point (5, 5) becomes (1925, 15). On failure the point
    // is left unchanged.
    RECT r;
    if (!p || !GetWindowRect(w, &r))
        return FALSE;
    p->x += r.left;
    p->y += r.top;
    return TRUE;
}

BOOL ScreenToClient(HWND w, POINT* p)
{
    RECT r;
    if (!p || !GetWindowRect(w, &r))
        return FALSE;
    p->x -= r.left;
    p->y -= r.top;
    return TRUE;
}

BOOL GetClientRect(HWND w, RECT* r)
{
    RECT outer;
    if (!r || !GetWindowRect(w, &outer))
        return FALSE;
    *r = {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    return TRUE;
}

BOOL AdjustWindowRect(RECT* r, DWORD, BOOL)
{
    return r ? TRUE : FALSE;
}

int GetSystemMetrics(int index)
{
    SDL_DisplayMode mode;
    // `mode` is filled only when this is true; the fallbacks below keep it from being read
    // otherwise.
    const bool known = VideoUp() && SDL_GetDesktopDisplayMode(0, &mode) == 0;
    switch (index) {
    case SM_CXSCREEN: return known ? mode.w : 640;
    case SM_CYSCREEN: return known ? mode.h : 480;
    default: return 0;
    }
}

BOOL MoveWindow(HWND w, int x, int y, int width, int height, BOOL repaint)
{
    // SWP_NOZORDER makes HWND_TOP a mere placeholder: the window keeps its place in the stack and
    // is not activated.
    if (!SetWindowPos(w, HWND_TOP, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE))
        return FALSE;
    // The paint message is posted, not sent, so it is handled when the queue is next read and not
    // before this returns.
    if (repaint)
        PostMessageW(w, WM_PAINT, 0, 0);
    return TRUE;
}

// Paints nothing; the answer only tells whether the window exists.
BOOL UpdateWindow(HWND w)
{
    return IsWindow(w);
}

WNDPROC SetWindowProcedure(HWND w, WNDPROC procedure)
{
    WNDPROC old = nullptr;
    return PlatformWindowProc(w, &procedure, &old) ? old : nullptr;
}

WNDPROC GetWindowProcedure(HWND w)
{
    WNDPROC p = nullptr;
    PlatformWindowProc(w, nullptr, &p);
    return p;
}

// A null procedure falls back to the default one, so a null result from SetWindowProcedure can be
// passed on here.
LRESULT CallWindowProcW(WNDPROC procedure, HWND w, UINT m, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(w, m, wParam, lParam) : DefWindowProcW(w, m, wParam, lParam);
}

HWND SetActiveWindow(HWND w)
{
    // Read before the change, as afterwards the previous window could no longer be found.
    HWND before = GetForegroundWindow();
    SetForegroundWindow(w);
    return before;
}

// The clip belongs to the foreground window. When there is none, or it has no SDL window, the call
// succeeds without doing anything.
BOOL ClipCursor(RECT const* r)
{
    HWND w = GetForegroundWindow();
    SDL_Window* s = w ? PlatformWindowSdl(w) : nullptr;
    if (!s)
        return TRUE;
    if (!r) {
        SDL_SetWindowMouseRect(s, nullptr);
        return TRUE;
    }
    // SDL wants the rectangle relative to the window. With the window at (100, 50), the screen
    // rectangle 110, 60, 210, 160 becomes x 10, y 10, 100 wide and 100 high; the size is not
    // affected by the shift.
    POINT a {r->left, r->top};
    ScreenToClient(w, &a);
    SDL_Rect clip {a.x, a.y, r->right - r->left, r->bottom - r->top};
    return SDL_SetWindowMouseRect(s, &clip) == 0;
}

// Counts whole bytes, so a two-byte format answers 16, and one with 24 colour bits stored in four
// bytes answers 32.
int GetDesktopDepth()
{
    SDL_DisplayMode mode;
    if (!VideoUp() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
        return 32;
    // Four-byte formats with 24 colour bits are the 32-bit desktop.
    return static_cast<int>(SDL_BYTESPERPIXEL(mode.format)) * 8;
}

BOOL SystemParametersInfoW(UINT action, UINT param, void* value, UINT winIni)
{
    switch (action) {
    case SPI_GETSTICKYKEYS: return AccessRecord(g_stickyKeys, value, false);
    case SPI_SETSTICKYKEYS: return AccessRecord(g_stickyKeys, value, true);
    case SPI_GETTOGGLEKEYS: return AccessRecord(g_toggleKeys, value, false);
    case SPI_SETTOGGLEKEYS: return AccessRecord(g_toggleKeys, value, true);
    case SPI_GETFILTERKEYS: return AccessRecord(g_filterKeys, value, false);
    case SPI_SETFILTERKEYS: return AccessRecord(g_filterKeys, value, true);
    default: return SystemParametersInfoA(action, param, value, winIni);
    }
}

void platform::ResetAccessibilityKeysForTesting()
{
    // Resets the three records only; the screen switches keep their values.
    std::lock_guard<std::mutex> g(g_shellLock);
    g_stickyKeys = kStickyKeysDefault;
    g_toggleKeys = kToggleKeysDefault;
    g_filterKeys = kFilterKeysDefault;
}

BOOL SystemParametersInfoA(UINT action, UINT param, void* value, UINT)
{
    int row;
    // Neither variable has a starting value, so a new case has to set both; the default leaves
    // before they are read.
    bool set;
    switch (action) {
    case SPI_GETSCREENSAVEACTIVE: row = 0, set = false; break;
    case SPI_SETSCREENSAVEACTIVE: row = 0, set = true; break;
    case SPI_GETLOWPOWERACTIVE: row = 1, set = false; break;
    case SPI_SETLOWPOWERACTIVE: row = 1, set = true; break;
    case SPI_GETPOWEROFFACTIVE: row = 2, set = false; break;
    case SPI_SETPOWEROFFACTIVE: row = 2, set = true; break;
    default: return FALSE;
    }
    std::lock_guard<std::mutex> g(g_shellLock);
    // A get writes through `value` and ignores `param`; a set takes its switch from `param` and
    // ignores `value`.
    if (!set) {
        if (!value)
            return FALSE;
        *static_cast<BOOL*>(value) = g_switches[row];
        return TRUE;
    }
    g_switches[row] = param ? TRUE : FALSE;
    // SDL has one inhibit for all three. If low power and the screen saver are both switched off,
    // turning the saver back on still leaves it inhibited until low power is on again.
    const bool allOn = g_switches[0] && g_switches[1] && g_switches[2];
    // Still under the lock, so with two threads setting switches SDL ends up matching the last one
    // written.
    if (VideoUp()) {
        if (allOn)
            SDL_EnableScreenSaver();
        else
            SDL_DisableScreenSaver();
    }
    return TRUE;
}
