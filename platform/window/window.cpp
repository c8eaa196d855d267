#include "platform/window/window.h"
#include "platform/window/input.h"
#include "platform/window/sdlvideo.h"

#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/base/utf.h"
#include "platform/crash/crash.h"
#include "platform/imm/imm.h"
#include "platform/trace/trace.h"

#include <SDL.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unistd.h>

struct HWND__ {
    DWORD thread = 0;
    WNDPROC proc = nullptr;
    SDL_Window* sdl = nullptr;
    DWORD style = 0;
    bool visible = false;
    bool destroyed = false;
    bool madeForGl = false;  // created for an OpenGL presenter
    std::uint32_t pictureSerial = 0;
    // The size of the picture shown last (0 before the first): the client
    // space the window's mouse points are given in.
    int pictureW = 0, pictureH = 0;
};

namespace {

// The same numbering as the thread handles of the threads facility.
DWORD CurrentThreadId()
{
    return GetCurrentThreadId();
}

struct SentCall {
    MSG msg {};
    LRESULT result = 0;
    bool done = false;
};

// A posted message; one made from an input event carries the keys and
// buttons held as that event left them.
struct Posted {
    MSG msg;
    std::optional<SInputKeyState> keys;
};

struct Queue {
    std::deque<Posted> posted;
    std::deque<std::shared_ptr<SentCall>> sent;
    bool quit = false;
    int quitCode = 0;
};

// The layer's one lock. SDL is called with it held, and an SDL call may end
// the process from inside (a library's fatal-error path calling exit()), so
// exit handlers can run on a thread that holds it: taking it again there
// would wait for ever. That thread ends the process at once instead.
class WindowLock {
public:
    void lock()
    {
        if (t_held) {
            static char const text[] = "window: the process is ending inside a window call; it ends now\n";
            ssize_t written = write(STDERR_FILENO, text, sizeof text - 1);
            (void)written;
            _exit(1);
        }
        m_mutex.lock();
        t_held = true;
    }
    void unlock()
    {
        t_held = false;
        m_mutex.unlock();
    }

private:
    std::mutex m_mutex;
    static thread_local bool t_held;
};
thread_local bool WindowLock::t_held = false;

WindowLock g_lock;
std::condition_variable_any g_wake;
std::map<DWORD, Queue> g_queues;
std::map<HWND, std::unique_ptr<HWND__>> g_windows;
std::map<Uint32, HWND> g_bySdlId;
HWND g_capture = nullptr;
POINT g_cursor {0, 0};
bool g_videoTried = false;
bool g_videoOk = false;
DWORD g_videoThread = 0;
thread_local int t_inSend = 0;
// The keys held as the input events read so far left them, one event at a
// time: SDL's own state has already moved past a whole batch of events by
// the time their messages are handled.
SInputKeyState g_inputKeys;
// The keys held as the last input message this thread took left them.
thread_local std::optional<SInputKeyState> t_messageKeys;
// The posting time of the message whose procedure DispatchMessageW runs.
thread_local std::optional<DWORD> t_dispatchedTime;

// A termination request waiting for the next message pump: its signal, or 0.
std::atomic<int> g_termPending {0};
std::atomic<bool> g_termSeen {false};

void OnTerminationSignal(int sig)
{
    // The second request ends the process as the signal would have without
    // us, whether or not the first has been delivered: a program that is
    // stuck, or refuses to close, can still be ended the ordinary way.
    if (g_termSeen.exchange(true)) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
        return;
    }
    g_termPending.store(sig);
}

// SDL keeps per-thread data (its error text) that only its own threads
// free; other threads that call it free theirs when they end.
struct SdlThreadCleanup {
    ~SdlThreadCleanup() { SDL_TLSCleanup(); }
};
void NoteSdlThread()
{
    static thread_local SdlThreadCleanup cleanup;
    (void)cleanup;
}

// Windows on a display are made for OpenGL, so that the 3D device can put
// its frames there without reading them back; OB2_PRESENT=readback keeps
// them plain (the read-back present, for comparison). Headless drivers
// present by read-back.
bool GlWindowsWanted()
{
    char const* driver = SDL_GetCurrentVideoDriver();
    char const* present = std::getenv("OB2_PRESENT");
    return driver && (std::strcmp(driver, "x11") == 0 || std::strcmp(driver, "wayland") == 0) &&
           !(present && std::strcmp(present, "readback") == 0);
}


// Under g_lock.
bool VideoReady()
{
    if (!g_videoTried) {
        g_videoTried = true;
        g_videoOk = StartSdlVideo();
        if (g_videoOk) {
            g_videoThread = CurrentThreadId();
            // SDL keeps video state until it is told to quit.
            std::atexit([] { SDL_QuitSubSystem(SDL_INIT_VIDEO); });
        }
    }
    return g_videoOk;
}

HWND Find(HWND w)
{
    auto it = g_windows.find(w);
    return it == g_windows.end() || it->second->destroyed ? nullptr : w;
}

void PostLocked(DWORD thread, HWND w, UINT m, WPARAM wp, LPARAM lp, SInputKeyState const* keys = nullptr)
{
    MSG msg {w, m, wp, lp, timeGetTime(), g_cursor};
    Posted p {msg, std::nullopt};
    if (keys)
        p.keys = *keys;
    g_queues[thread].posted.push_back(std::move(p));
    g_wake.notify_all();
}

// One of SDL's events as window messages of the window it names. Only on
// the video thread, under g_lock.
void DeliverSdlEventLocked(SDL_Event const& e)
{
    Uint32 id = 0;
    switch (e.type) {
    case SDL_WINDOWEVENT: id = e.window.windowID; break;
    case SDL_MOUSEMOTION: id = e.motion.windowID; break;
    case SDL_MOUSEBUTTONDOWN: case SDL_MOUSEBUTTONUP: id = e.button.windowID; break;
    case SDL_MOUSEWHEEL: id = e.wheel.windowID; break;
    case SDL_KEYDOWN: case SDL_KEYUP: id = e.key.windowID; break;
    case SDL_TEXTINPUT: id = e.text.windowID; break;
    case SDL_TEXTEDITING: id = e.edit.windowID; break;
    case SDL_TEXTEDITING_EXT: id = e.editExt.windowID; break;
    default: return;
    }
    auto it = g_bySdlId.find(id);
    if (it == g_bySdlId.end() || !Find(it->second))
        return;
    HWND w = it->second;
    DWORD t = w->thread;
    switch (e.type) {
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: ++w->pictureSerial; break;
        }
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: PostLocked(t, w, WM_CLOSE, 0, 0); break;
        case SDL_WINDOWEVENT_EXPOSED: PostLocked(t, w, WM_PAINT, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: PostLocked(t, w, WM_ACTIVATE, 1, 0); PostLocked(t, w, WM_SETFOCUS, 0, 0); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: PostLocked(t, w, WM_ACTIVATE, 0, 0); PostLocked(t, w, WM_KILLFOCUS, 0, 0); break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: PostLocked(t, w, WM_SIZE, 0, MAKELPARAM(e.window.data1, e.window.data2)); break;
        case SDL_WINDOWEVENT_MOVED: PostLocked(t, w, WM_MOVE, 0, MAKELPARAM(e.window.data1, e.window.data2)); break;
        }
        break;
    case SDL_MOUSEMOTION:
        g_cursor = {e.motion.x, e.motion.y};
        [[fallthrough]];
    default: {
        SInputMessage out[16];
        int n = TranslateInputEvent(&e, out, 16, w->pictureW, w->pictureH);
        for (int k = 0; k < n; ++k)
            PostLocked(t, w, out[k].message, out[k].wParam, out[k].lParam, &g_inputKeys);
        break;
    }
    }
}

// Reads SDL's events into the owning threads' queues. Only on the video
// thread, under g_lock.
void PumpSdlLocked()
{
    if (!g_videoOk || CurrentThreadId() != g_videoThread)
        return;
    SDL_PumpEvents();
    std::vector<SDL_Event> batch;
    SDL_Event read;
    while (SDL_PeepEvents(&read, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0)
        batch.push_back(read);
    platform::ImeOrderTextEvents(batch.data(), batch.size());
    for (SDL_Event& e : batch) {
        ApplyInputEvent(&e, g_inputKeys);
        DeliverSdlEventLocked(e);
        // The extended editing event's text is ours to free.
        if (e.type == SDL_TEXTEDITING_EXT)
            SDL_free(e.editExt.text);
    }
}

// Turns a pending termination request into WM_CLOSE for every window, each
// on its own thread's queue. With no window to close, the process ends as
// the signal's default action ends it. Under g_lock.
void DeliverTerminationLocked()
{
    int sig = g_termPending.exchange(0);
    if (!sig)
        return;
    bool any = false;
    for (auto& [handle, owned] : g_windows) {
        if (owned->destroyed)
            continue;
        PostLocked(owned->thread, handle, WM_CLOSE, 0, 0);
        any = true;
    }
    TraceLine(any ? "window: termination requested: closing the windows"
                  : "window: termination requested with no window to close");
    if (!any) {
        std::signal(sig, SIG_DFL);
        std::raise(sig);
    }
}

bool Matches(MSG const& m, HWND w, UINT lo, UINT hi)
{
    if (w && m.hwnd != w)
        return false;
    if (lo == 0 && hi == 0)
        return true;
    return m.message >= lo && m.message <= hi;
}

// Runs the calls that other threads sent to this thread's windows. Called
// with the lock held; releases it around each call.
void RunSentLocked(std::unique_lock<WindowLock>& lk, Queue*& q, DWORD self)
{
    while (!q->sent.empty()) {
        auto call = q->sent.front();
        q->sent.pop_front();
        lk.unlock();
        ++t_inSend;
        LRESULT r = call->msg.hwnd && call->msg.hwnd->proc
                        ? call->msg.hwnd->proc(call->msg.hwnd, call->msg.message, call->msg.wParam, call->msg.lParam)
                        : 0;
        --t_inSend;
        lk.lock();
        call->result = r;
        call->done = true;
        g_wake.notify_all();
        q = &g_queues[self];
    }
}

bool TakeLocked(Queue& q, MSG* msg, HWND w, UINT lo, UINT hi, bool remove)
{
    auto it =
        std::find_if(q.posted.begin(), q.posted.end(), [&](Posted const& p) { return Matches(p.msg, w, lo, hi); });
    if (it != q.posted.end()) {
        if (msg)
            *msg = it->msg;
        if (remove) {
            if (it->keys)
                t_messageKeys = it->keys;
            q.posted.erase(it);
        }
        return true;
    }
    if (q.quit && (!w) && ((lo == 0 && hi == 0) || (WM_QUIT >= lo && WM_QUIT <= hi))) {
        if (msg)
            *msg = MSG {nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, 0, {0, 0}};
        if (remove)
            q.quit = false;
        return true;
    }
    return false;
}

} // namespace

SdlWindowListLock::SdlWindowListLock()
{
    g_lock.lock();
}

SdlWindowListLock::~SdlWindowListLock()
{
    g_lock.unlock();
}

BOOL InitWindowing()
{
    std::lock_guard<WindowLock> g(g_lock);
    return VideoReady() ? TRUE : FALSE;
}

void RouteTerminationToWindows()
{
    struct sigaction sa {};
    sa.sa_handler = OnTerminationSignal;
    sa.sa_flags = SA_RESTART;  // reads and writes in flight go on
    sigemptyset(&sa.sa_mask);
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        sigaction(sig, &sa, nullptr);
}

HWND CreateWindowExW(DWORD, char16_t const* title, DWORD style, int x, int y, int width, int height, HWND, WNDPROC proc,
                     void* param)
{
    HWND w = nullptr;
    {
        std::lock_guard<WindowLock> g(g_lock);
        auto owned = std::make_unique<HWND__>();
        w = owned.get();
        w->thread = CurrentThreadId();
        w->proc = proc;
        w->style = style;
        g_windows[w] = std::move(owned);
        if (VideoReady()) {
            NoteSdlThread();
            Uint32 flags = SDL_WINDOW_HIDDEN;
            if (GlWindowsWanted())
                flags |= SDL_WINDOW_OPENGL;
            if (style & WS_POPUP)
                flags |= SDL_WINDOW_BORDERLESS;
            int px = x == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : x;
            int py = y == CW_USEDEFAULT ? static_cast<int>(SDL_WINDOWPOS_CENTERED) : y;
            std::string t = platform::Utf16ToUtf8(title ? title : u"");
            w->sdl = SDL_CreateWindow(t.c_str(), px, py, std::max(width, 1), std::max(height, 1), flags);
            w->madeForGl = w->sdl && (flags & SDL_WINDOW_OPENGL);
            if (w->sdl)
                g_bySdlId[SDL_GetWindowID(w->sdl)] = w;
        }
    }
    if (proc)
        proc(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(param));
    if (style & WS_VISIBLE)
        ShowWindow(w, SW_SHOW);
    return w;
}

BOOL DestroyWindow(HWND w)
{
    WNDPROC proc = nullptr;
    {
        std::lock_guard<WindowLock> g(g_lock);
        if (!Find(w))
            return FALSE;
        proc = w->proc;
    }
    if (proc)
        proc(w, WM_DESTROY, 0, 0);
    std::lock_guard<WindowLock> g(g_lock);
    if (w->sdl) {
        g_bySdlId.erase(SDL_GetWindowID(w->sdl));
        SDL_DestroyWindow(w->sdl);
        w->sdl = nullptr;
    }
    if (g_capture == w)
        g_capture = nullptr;
    // The record stays (marked) so that late posts and stale handles are
    // recognised and refused instead of touching freed memory.
    w->destroyed = true;
    for (auto& [t, q] : g_queues)
        q.posted.erase(
            std::remove_if(q.posted.begin(), q.posted.end(), [&](Posted const& p) { return p.msg.hwnd == w; }),
            q.posted.end());
    return TRUE;
}

BOOL IsWindow(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    return Find(w) ? TRUE : FALSE;
}

BOOL ShowWindow(HWND w, int command)
{
    WNDPROC proc = nullptr;
    bool was = false;
    bool show = command != SW_HIDE;
    {
        std::lock_guard<WindowLock> g(g_lock);
        if (!Find(w))
            return FALSE;
        was = w->visible;
        w->visible = show;
        ++w->pictureSerial;
        if (w->sdl) {
            if (show)
                SDL_ShowWindow(w->sdl);
            else
                SDL_HideWindow(w->sdl);
            if (command == SW_SHOWMINIMIZED || command == SW_MINIMIZE || command == SW_SHOWMINNOACTIVE)
                SDL_MinimizeWindow(w->sdl);
            else if (command == SW_SHOWNORMAL || command == SW_RESTORE)
                SDL_RestoreWindow(w->sdl);
        }
        proc = w->proc;
    }
    if (proc && was != show)
        proc(w, WM_SHOWWINDOW, show ? 1 : 0, 0);
    return was ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    return Find(w) && w->visible ? TRUE : FALSE;
}

DWORD GetWindowThreadId(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    return Find(w) ? w->thread : 0;
}

BOOL AnimateWindow(HWND w, DWORD ms, DWORD flags)
{
    bool hide = (flags & AW_HIDE) != 0;
    if (!hide)
        ShowWindow(w, SW_SHOW);
    int const steps = 10;
    for (int i = 1; i <= steps; ++i) {
        {
            std::lock_guard<WindowLock> g(g_lock);
            if (!Find(w))
                return FALSE;
            if (w->sdl && (flags & AW_BLEND))
                SDL_SetWindowOpacity(w->sdl, hide ? 1.0f - float(i) / steps : float(i) / steps);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms / steps));
    }
    if (hide)
        ShowWindow(w, SW_HIDE);
    return TRUE;
}

RECT PictureRect(int windowW, int windowH, int pictureW, int pictureH)
{
    if (windowW <= 0 || windowH <= 0 || pictureW <= 0 || pictureH <= 0)
        return RECT {0, 0, windowW > 0 ? windowW : 0, windowH > 0 ? windowH : 0};
    // Width over height compared in integers: the side that binds first.
    const long long wide = static_cast<long long>(windowW) * pictureH;
    const long long tall = static_cast<long long>(windowH) * pictureW;
    int w = windowW, h = windowH;
    if (wide > tall)
        w = static_cast<int>((static_cast<long long>(windowH) * pictureW + pictureH / 2) / pictureH);
    else if (wide < tall)
        h = static_cast<int>((static_cast<long long>(windowW) * pictureH + pictureW / 2) / pictureW);
    const int x = (windowW - w) / 2, y = (windowH - h) / 2;
    return RECT {x, y, x + w, y + h};
}

BOOL PaintWindowPixels(HWND w, std::uint32_t const* pixels, int width, int height)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!Find(w) || !pixels || width <= 0 || height <= 0)
        return FALSE;
    ++w->pictureSerial;
    // One pixel stretched over the window (a blank) has no space of its own:
    // the points stay in the last picture's.
    if (width > 1 || height > 1)
        w->pictureW = width, w->pictureH = height;
    if (!w->sdl)
        return TRUE;
    SDL_Surface* target = SDL_GetWindowSurface(w->sdl);
    // The frame replaces what the window showed: no blending. A window of
    // 32-bit pixels without alpha (the usual X visual) takes the frame's
    // pixels as they are, so that the scaling is SDL's plain stretch and
    // not its per-pixel conversion.
    Uint32 format = SDL_PIXELFORMAT_ARGB8888;
    if (target && target->format->format == SDL_PIXELFORMAT_RGB888)
        format = SDL_PIXELFORMAT_RGB888;
    SDL_Surface* src =
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), width, height, 32, width * 4, format);
    if (src)
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    bool ok = target && src;
    if (ok) {
        const RECT r = PictureRect(target->w, target->h, width, height);
        SDL_Rect to {r.left, r.top, r.right - r.left, r.bottom - r.top};
        if (to.w == width && to.h == height && to.w == target->w && to.h == target->h) {
            ok = SDL_BlitSurface(src, nullptr, target, nullptr) == 0;
        } else {
            // Bars black; the picture scaled smoothly where the formats let
            // SDL filter it, else by its plain stretch.
            SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
            ok = (src->format->format == target->format->format &&
                  SDL_SoftStretchLinear(src, nullptr, target, &to) == 0) ||
                 SDL_BlitScaled(src, nullptr, target, &to) == 0;
        }
        ok = ok && SDL_UpdateWindowSurface(w->sdl) == 0;
    }
    if (src)
        SDL_FreeSurface(src);
    return ok ? TRUE : FALSE;
}

std::uint32_t GetWindowPictureSerial(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    return Find(w) ? w->pictureSerial : 0;
}

void NoteWindowPictureChanged(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (Find(w))
        ++w->pictureSerial;
}

void NoteWindowPictureShown(HWND w, int width, int height)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!Find(w))
        return;
    ++w->pictureSerial;
    if (width > 0 && height > 0)
        w->pictureW = width, w->pictureH = height;
}

SDL_Window* WindowForGl(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    // SDL's own window surface may make a window OpenGL's too (its
    // renderer draws the surface): only windows made for it are handed out.
    if (!Find(w) || !w->sdl || !w->madeForGl)
        return nullptr;
    return w->sdl;
}

BOOL ValidateRect(HWND, void const*)
{
    return TRUE;
}

BOOL PostMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!w) {
        PostLocked(CurrentThreadId(), nullptr, m, wp, lp);
        return TRUE;
    }
    if (!Find(w))
        return FALSE;
    PostLocked(w->thread, w, m, wp, lp);
    return TRUE;
}

BOOL PostThreadMessageW(DWORD thread, UINT m, WPARAM wp, LPARAM lp)
{
    if (!thread)
        return FALSE;
    std::lock_guard<WindowLock> g(g_lock);
    PostLocked(thread, nullptr, m, wp, lp);
    return TRUE;
}

void PostQuitMessage(int code)
{
    std::lock_guard<WindowLock> g(g_lock);
    Queue& q = g_queues[CurrentThreadId()];
    q.quit = true;
    q.quitCode = code;
    g_wake.notify_all();
}

LRESULT SendMessageW(HWND w, UINT m, WPARAM wp, LPARAM lp)
{
    std::unique_lock<WindowLock> lk(g_lock);
    if (!Find(w))
        return 0;
    if (w->thread == CurrentThreadId()) {
        WNDPROC proc = w->proc;
        lk.unlock();
        return proc ? proc(w, m, wp, lp) : 0;
    }
    auto call = std::make_shared<SentCall>();
    call->msg = MSG {w, m, wp, lp, 0, {0, 0}};
    g_queues[w->thread].sent.push_back(call);
    g_wake.notify_all();
    DWORD self = CurrentThreadId();
    while (!call->done) {
        // Keep answering calls sent to us meanwhile, so two threads sending
        // to each other do not wait forever.
        Queue* q = &g_queues[self];
        RunSentLocked(lk, q, self);
        if (!call->done)
            g_wake.wait_for(lk, std::chrono::milliseconds(10));
    }
    return call->result;
}

BOOL InSendMessage()
{
    return t_inSend > 0 ? TRUE : FALSE;
}

BOOL PeekMessageW(MSG* msg, HWND w, UINT lo, UINT hi, UINT remove)
{
    // Libraries that SDL, the GL driver or others load themselves: crash
    // reports name their addresses only once they are in the crash table.
    RefreshCrashModules();
    std::unique_lock<WindowLock> lk(g_lock);
    DWORD self = CurrentThreadId();
    Queue* q = &g_queues[self];
    RunSentLocked(lk, q, self);
    PumpSdlLocked();
    DeliverTerminationLocked();
    q = &g_queues[self];
    return TakeLocked(*q, msg, w, lo, hi, (remove & PM_REMOVE) != 0) ? TRUE : FALSE;
}

BOOL GetMessageW(MSG* msg, HWND w, UINT lo, UINT hi)
{
    if (!msg)
        return -1;
    RefreshCrashModules();
    std::unique_lock<WindowLock> lk(g_lock);
    DWORD self = CurrentThreadId();
    for (;;) {
        Queue* q = &g_queues[self];
        RunSentLocked(lk, q, self);
        PumpSdlLocked();
        DeliverTerminationLocked();
        q = &g_queues[self];
        if (TakeLocked(*q, msg, w, lo, hi, true))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // SDL's events are polled, so the video thread wakes regularly.
        g_wake.wait_for(lk, std::chrono::milliseconds(self == g_videoThread ? 5 : 50));
    }
}

BOOL TranslateMessage(MSG const* msg)
{
    // Characters arrive as their own WM_CHAR messages from the text input.
    return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DispatchMessageW(MSG const* msg)
{
    if (!msg || !msg->hwnd)
        return 0;
    WNDPROC proc = nullptr;
    {
        std::lock_guard<WindowLock> g(g_lock);
        if (!Find(msg->hwnd))
            return 0;
        proc = msg->hwnd->proc;
    }
    if (!proc)
        return 0;
    // Nested dispatches (a modal loop inside a handler) restore the outer time.
    struct SRestore {
        std::optional<DWORD> outer = t_dispatchedTime;
        ~SRestore() { t_dispatchedTime = outer; }
    } restore;
    t_dispatchedTime = msg->time;
    return proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
}

BOOL GetDispatchedMessageTime(DWORD* time)
{
    if (!t_dispatchedTime)
        return FALSE;
    if (time)
        *time = *t_dispatchedTime;
    return TRUE;
}

LRESULT DefWindowProcW(HWND w, UINT m, WPARAM, LPARAM)
{
    if (m == WM_CLOSE)
        DestroyWindow(w);
    return 0;
}

HWND SetCapture(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    HWND old = g_capture;
    g_capture = Find(w);
    if (g_videoOk)
        SDL_CaptureMouse(g_capture ? SDL_TRUE : SDL_FALSE);
    return old;
}

BOOL ReleaseCapture()
{
    std::lock_guard<WindowLock> g(g_lock);
    g_capture = nullptr;
    if (g_videoOk)
        SDL_CaptureMouse(SDL_FALSE);
    return TRUE;
}

HWND GetCapture()
{
    std::lock_guard<WindowLock> g(g_lock);
    return g_capture;
}

BOOL GetCursorPos(POINT* p)
{
    if (!p)
        return FALSE;
    std::lock_guard<WindowLock> g(g_lock);
    *p = g_cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y)
{
    std::lock_guard<WindowLock> g(g_lock);
    g_cursor = {x, y};
    if (g_videoOk && g_videoThread == CurrentThreadId())
        SDL_WarpMouseGlobal(x, y);
    return TRUE;
}

int ShowCursor(BOOL show)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!g_videoOk)
        return show ? 0 : -1;
    return SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE) == SDL_ENABLE ? 0 : -1;
}

SHORT GetAsyncKeyState(int vk)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!g_videoOk)
        return 0;
    return IsVirtualKeyDown(vk, CurrentInputKeyState()) ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int vk)
{
    std::lock_guard<WindowLock> g(g_lock);
    bool down = t_messageKeys ? IsVirtualKeyDown(vk, *t_messageKeys)
                              : g_videoOk && IsVirtualKeyDown(vk, CurrentInputKeyState());
    return down ? static_cast<SHORT>(0x8000) : 0;
}

// For the monitor facility (monitors.cpp): a window's SDL window and style.
SDL_Window* PlatformWindowSdl(HWND w)
{
    std::lock_guard<WindowLock> g(g_lock);
    return Find(w) ? w->sdl : nullptr;
}

bool PlatformWindowStyle(HWND w, DWORD const* set, DWORD* get)
{
    std::lock_guard<WindowLock> g(g_lock);
    if (!Find(w))
        return false;
    if (get)
        *get = w->style;
    if (set)
        w->style = *set;
    return true;
}

// For the focus calls (focus.cpp): the window of an SDL window.
HWND PlatformWindowFromSdl(SDL_Window* sdl)
{
    std::lock_guard g(g_lock);
    if (!sdl)
        return nullptr;
    auto it = g_bySdlId.find(SDL_GetWindowID(sdl));
    return it == g_bySdlId.end() ? nullptr : Find(it->second);
}

// For procedure replacement (shellwin.cpp): a window's procedure.
bool PlatformWindowProc(HWND w, WNDPROC const* set, WNDPROC* get)
{
    std::lock_guard g(g_lock);
    if (!Find(w))
        return false;
    if (get)
        *get = w->proc;
    if (set)
        w->proc = *set;
    return true;
}
