#pragma once
// Windows, their message queues and the window-message calls, over SDL2.
// Every thread has its own message queue. Windows belong to the thread that
// created them; their messages (from SDL's events, from posts) go to that
// thread's queue and reach the window procedure through DispatchMessageW.
// SDL's events are read on the thread that first initialised SDL video.
// Without a usable video driver windows still exist, without a surface.
#include "platform/base/wintypes.h"
#include "platform/window/winmsg.h"

#include <cstdint>

struct SDL_Window;

constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_OVERLAPPEDWINDOW = 0x00CF0000;
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);
constexpr int SW_HIDE = 0;
constexpr int SW_SHOW = 5;
constexpr int SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2, SW_MINIMIZE = 6, SW_SHOWMINNOACTIVE = 7, SW_RESTORE = 9;

constexpr DWORD AW_HIDE = 0x00010000;
constexpr DWORD AW_ACTIVATE = 0x00020000;
constexpr DWORD AW_BLEND = 0x00080000;

constexpr int VK_LBUTTON = 0x01, VK_RBUTTON = 0x02, VK_MBUTTON = 0x04;
constexpr int VK_BACK = 0x08, VK_TAB = 0x09, VK_RETURN = 0x0D, VK_SHIFT = 0x10, VK_CONTROL = 0x11, VK_MENU = 0x12,
              VK_PAUSE = 0x13, VK_ESCAPE = 0x1B, VK_SPACE = 0x20, VK_PRIOR = 0x21, VK_NEXT = 0x22, VK_END = 0x23,
              VK_HOME = 0x24, VK_LEFT = 0x25, VK_UP = 0x26, VK_RIGHT = 0x27, VK_DOWN = 0x28, VK_SNAPSHOT = 0x2C,
              VK_INSERT = 0x2D, VK_DELETE = 0x2E, VK_F1 = 0x70;
constexpr int VK_CAPITAL = 0x14, VK_LWIN = 0x5B, VK_RWIN = 0x5C, VK_APPS = 0x5D, VK_NUMPAD0 = 0x60,
              VK_MULTIPLY = 0x6A, VK_ADD = 0x6B, VK_SUBTRACT = 0x6D, VK_DECIMAL = 0x6E, VK_DIVIDE = 0x6F,
              VK_NUMLOCK = 0x90, VK_LSHIFT = 0xA0, VK_RSHIFT = 0xA1, VK_LCONTROL = 0xA2, VK_RCONTROL = 0xA3,
              VK_LMENU = 0xA4, VK_RMENU = 0xA5;
// The keypad's separator key. The client's input passes the keypad's Enter
// (an extended VK_RETURN) on as this code, and its dialogs take it as Enter.
constexpr int VK_SEPARATOR = 0x6C;

constexpr WPARAM MK_LBUTTON = 0x1, MK_RBUTTON = 0x2, MK_SHIFT = 0x4, MK_CONTROL = 0x8, MK_MBUTTON = 0x10;

inline LPARAM MAKELPARAM(int lo, int hi)
{
    return static_cast<LPARAM>(static_cast<std::uint32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}

// Starts SDL video on the calling thread, which then reads SDL's events for
// every window. Call it on the main thread before any window is created.
// False when no video driver works (windows then have no surface).
BOOL InitWindowing();
// Makes the session's termination requests (SIGTERM, SIGINT, SIGHUP) a
// WM_CLOSE to every window of the process, as a desktop asks a program to
// close, so that the program ends through its own shutdown. The next
// PeekMessageW or GetMessageW of any thread posts them. With no window to
// close, and on a second request, the process ends as the signal's default
// action ends it.
void RouteTerminationToWindows();

HWND CreateWindowExW(DWORD exStyle, char16_t const* title, DWORD style, int x, int y, int width, int height,
                     HWND parent, WNDPROC proc, void* param);
BOOL DestroyWindow(HWND window);
BOOL IsWindow(HWND window);
BOOL ShowWindow(HWND window, int command);
BOOL IsWindowVisible(HWND window);
DWORD GetWindowThreadId(HWND window);
// Fades the window in or out over the time given (AW_BLEND); AW_HIDE hides it
// at the end.
BOOL AnimateWindow(HWND window, DWORD milliseconds, DWORD flags);
// Where a picture of pictureW x pictureH shows in a window of windowW x
// windowH: the largest rectangle of the picture's aspect, centred (bars on
// two sides where the aspects differ; a 1024 x 768 frame on a 1280 x 1024
// screen is not stretched to 5:4). The window's whole rectangle when a size
// is unknown.
RECT PictureRect(int windowW, int windowH, int pictureW, int pictureH);
// Shows 32-bit pixels (0xAARRGGBB, width * height) in the window: at their
// size, or scaled smoothly to the window's PictureRect with black bars.
BOOL PaintWindowPixels(HWND window, std::uint32_t const* pixels, int width, int height);
// The SDL window behind a window when an OpenGL context can draw into it,
// for a presenter that puts its frames there itself; null otherwise. On a
// display (X11) windows are made for OpenGL unless OB2_PRESENT=readback;
// headless ones (SDL's offscreen or dummy driver) are not.
SDL_Window* WindowForGl(HWND window);
// A count that moves on whenever what the window shows may have changed or
// been lost: its pixels painted (PaintWindowPixels, a presenter's own
// frame), the window shown, exposed, restored or resized. A presenter that
// skips frames which would show the same picture presents again once it
// moved; 0 for no window.
std::uint32_t GetWindowPictureSerial(HWND window);
// Moves the window's picture serial on: for a presenter that put a frame in
// the window itself, and for size and place changes made here.
void NoteWindowPictureChanged(HWND window);
// The same for a picture of width x height a presenter put in the window
// itself: its mouse points are given in that picture's space from then on.
void NoteWindowPictureShown(HWND window, int width, int height);
BOOL ValidateRect(HWND window, void const* rect);

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessageW(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Calls the window procedure; from another thread the call waits until the
// window's thread takes it in PeekMessageW or GetMessageW.
LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True while the calling thread handles a message sent from another thread.
BOOL InSendMessage();

// window null: every message of the thread. Both filters 0: every message.
BOOL PeekMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT remove);
// Waits for a message; 0 for WM_QUIT, -1 on error.
BOOL GetMessageW(MSG* msg, HWND window, UINT filterMin, UINT filterMax);
BOOL TranslateMessage(MSG const* msg);
LRESULT DispatchMessageW(MSG const* msg);
// While DispatchMessageW runs a window procedure on the calling thread: the
// time the message was posted (the timeGetTime clock) in *time, and TRUE;
// otherwise FALSE (a procedure called directly). Input handlers time double
// clicks from it, as the system's own input queue does, so a busy frame
// between two queued presses does not part them.
BOOL GetDispatchedMessageTime(DWORD* time);
LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

HWND SetCapture(HWND window);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(POINT* point);
BOOL SetCursorPos(int x, int y);
int ShowCursor(BOOL show);
// A key or mouse button held now (high bit set): every input event read so
// far counts, those whose messages wait in a queue too.
SHORT GetAsyncKeyState(int virtualKey);
// A key or mouse button held as the last input message the calling thread
// took from its queue was made (high bit set); what a handler of that
// message asks. Before the thread has taken one, the state now.
SHORT GetKeyState(int virtualKey);
