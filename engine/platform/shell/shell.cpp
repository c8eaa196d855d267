// The application shell: main window, window procedure, focus, minimise and
// restore, desktop settings and the fatal message.
#include "engine/platform/shell/shell.h"

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/cursor.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/shutdown.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/sys/winservices.h"
#include "platform/audio_out/waveout.h"
#include "platform/base/codepage.h"
#include "platform/base/memstatus.h"
#include "platform/msgbox/msgbox.h"
#include "platform/window/focus.h"
#include "platform/window/monitors.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

// Owns the one main window and decides where each of its messages goes. SHELL_init registers the
// exit callbacks and picks the start settings, and SHELL_createMainWindow opens the window with
// SHELL_windowProc behind it. A message passes the key rules, then the shell's own cases, the hook
// or the handler objects, the platform's dispatch and last the default procedure. Minimise and
// restore run through the list of focus callbacks, where the shell's own entry does the window
// work. The state is file-wide and unlocked, and the main loops learn of a quit from the values
// below.
std::int32_t g_mainLoopState = 0;
std::int32_t g_mainFrontEnd = 0;
std::int32_t g_mainQuitRequested = 0;
std::uint8_t g_shellSuspend = 0;
char g_shellWindowTitle[256];
void (*g_shellResizeHook)(int, int, bool) = nullptr;

namespace {

constexpr DWORD WS_SYSMENU = 0x00080000, WS_MINIMIZEBOX = 0x00020000, WS_MAXIMIZEBOX = 0x00010000;
constexpr WPARAM SC_NEXTWINDOW = 0xF040, SC_PREVWINDOW = 0xF050, SC_MOUSEMENU = 0xF090;
constexpr UINT MB_FATAL = 0x50030;  // top-most, foreground, warning icon, OK
constexpr int kMaxFocusCallbacks = 32;

HWND g_main = nullptr;
// Until this is set, messages skip the handlers. Those sent while the window is still being
// created therefore get only the shell's own cases and the default procedure.
bool g_registered = false;
SHELL_Hooks g_hooks{};
SHELL_MessageHook g_messageHook = nullptr;
// The pointers are not owned: a handler has to be removed before it is destroyed.
std::vector<IWindowMessageHandler*> g_handlers;
SHELL_FocusCallback g_focus[kMaxFocusCallbacks];
int g_focusCount = 0;

// The desktop switches: read at start, off while the engine runs.
struct SystemSetting {
  UINT get, set;
  BOOL saved;
};
SystemSetting g_settings[] = {
    {SPI_GETSCREENSAVEACTIVE, SPI_SETSCREENSAVEACTIVE, TRUE},
    {SPI_GETLOWPOWERACTIVE, SPI_SETLOWPOWERACTIVE, TRUE},
    {SPI_GETPOWEROFFACTIVE, SPI_SETPOWEROFFACTIVE, TRUE},
};
// Without a completed read there is nothing to put back, and SHELL_restoreSystemKeys then leaves
// the desktop alone.
bool g_settingsSaved = false;

// Creation and resizing share this, so the frame that AdjustWindowRect adds fits the style the
// window really has.
DWORD WindowStyle(bool windowed) {
  return windowed ? WS_VISIBLE | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX
                  : WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
}

void CallFocusCallbacks(int minimised) {
  for (int i = 0; i < g_focusCount; ++i) g_focus[i](minimised, 0);
}

// Drops the unused argument. As a named function it can also be found again when the shell's entry
// is to be removed.
void FocusChangeCallback(int minimised, int) { SHELL_onFocusChange(minimised); }

}  // namespace

// Replaces the whole set, so an entry left null here is switched off even if an earlier call had
// filled it.
void SHELL_setHooks(SHELL_Hooks const& hooks) { g_hooks = hooks; }
SHELL_Hooks SHELL_hooks() { return g_hooks; }
void SHELL_setMessageHook(SHELL_MessageHook hook) { g_messageHook = hook; }

// Null and a handler already listed are ignored, so a handler gets each message once however often
// it is added.
void SHELL_addWindowMessageHandler(IWindowMessageHandler* handler) {
  if (handler && std::find(g_handlers.begin(), g_handlers.end(), handler) == g_handlers.end())
    g_handlers.push_back(handler);
}

void SHELL_removeWindowMessageHandler(IWindowMessageHandler* handler) {
  g_handlers.erase(std::remove(g_handlers.begin(), g_handlers.end(), handler), g_handlers.end());
}

// False for null or when all 32 places are taken. Unlike the handlers, a callback added twice is
// listed and called twice, and one removal takes out the first entry only.
bool SHELL_addFocusCallback(SHELL_FocusCallback callback) {
  if (!callback || g_focusCount >= kMaxFocusCallbacks) return false;
  g_focus[g_focusCount++] = callback;
  return true;
}

void SHELL_removeFocusCallback(SHELL_FocusCallback callback) {
  for (int i = 0; i < g_focusCount; ++i)
    if (g_focus[i] == callback) {
      // Closes the gap by moving the later entries down, which keeps the calling order.
      std::copy(g_focus + i + 1, g_focus + g_focusCount, g_focus + i);
      --g_focusCount;
      return;
    }
}

void SHELL_removeFocusChangeCallback() { SHELL_removeFocusCallback(FocusChangeCallback); }

void SHELL_init() {
  Settings& s = Settings::Instance();
  SYS_addShutdownCallback(SHELL_onExit);
  // The settings go back also when the process ends without the factory's
  // shutdown (a fatal message among others).
  SYS_addShutdownCallback(SHELL_restoreSystemKeys);
  std::snprintf(g_shellWindowTitle, sizeof g_shellWindowTitle, "%s", SHELL_PRODUCT_TITLE);
  SHELL_disableSystemKeys();
  // Comes before SHELL_chooseQuality, because the quality depends on the video memory left at the
  // chosen resolution.
  SHELL_chooseDefaultResolution();
  if (waveOutGetNumDevs() == 0) s.SetInt("AUDIO", 0);
  SYNCTASK_add(SHELL_idleTask, -1, 0);
  SHELL_addFocusCallback(FocusChangeCallback);
  SHELL_chooseQuality();
}

// Creates the window on the first call only; later calls just register it and bring it forward
// again. The result is that of SetForegroundWindow, so whether a window exists has to be read from
// SHELL_mainWindow.
BOOL SHELL_createMainWindow() {
  if (!g_main) {
    const bool windowed = Settings::Instance().GetInt("WINDOWED") != 0;
    const DWORD style = WindowStyle(windowed);
    // The screen size is taken as the inside of the window. With a frame, AdjustWindowRect moves
    // left and top below zero, which is why the size is right - left and not right alone.
    RECT r{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    AdjustWindowRect(&r, style, FALSE);
    if (!g_shellWindowTitle[0])
      std::snprintf(g_shellWindowTitle, sizeof g_shellWindowTitle, "%s", SHELL_PRODUCT_TITLE);
    // Zero-filled and converted with a limit of 255, so the last place always ends the text.
    char16_t title[256] = {};
    MultiByteToWideChar(CP_ACP, 0, g_shellWindowTitle, -1, title, 255);
    g_main = CreateWindowExW(0, title, style, CW_USEDEFAULT, CW_USEDEFAULT, r.right - r.left, r.bottom - r.top,
                             nullptr, SHELL_windowProc, nullptr);
    PRINT_printf(PRINT_SYSTEM, "main window %s %dx%d\n", windowed ? "windowed" : "full screen",
                 static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top));
  }
  WINDOW_setmain(g_main, g_main, false);
  g_registered = true;
  // Set only now because SHELL_resizeWindow works on g_main.
  g_shellResizeHook = SHELL_resizeWindow;
  UpdateWindow(g_main);
  SetFocus(g_main);
  return SetForegroundWindow(g_main);
}

HWND SHELL_mainWindow() { return g_main; }

LRESULT SHELL_windowProc(HWND w, UINT m, WPARAM wParam, LPARAM lParam) {
  // The key rules stand in for system-wide hooks: what they swallow reaches
  // no handler.
  if (WINDOW_keyhook(m, wParam, lParam)) return 0;
  // There is no return here: handlers still see the message, and if none takes it the default
  // procedure closes the window.
  if (m == WM_CLOSE) {
    if (Settings::Instance().GetInt("DAZURI_GAME_OVER") == 0 && g_hooks.endPeerSession) g_hooks.endPeerSession();
    g_mainFrontEnd = 0;
    g_mainQuitRequested = 1;
    g_mainLoopState = 4;
  } else if (m == WM_KEYDOWN && wParam == static_cast<WPARAM>(VK_SNAPSHOT)) {
    // The press is swallowed, so holding the key repeats nothing; the screenshot is taken once, on
    // release, and the release goes on to the handlers.
    return 0;
  } else if (m == WM_KEYUP && wParam == static_cast<WPARAM>(VK_SNAPSHOT)) {
    if (g_hooks.screenshot) g_hooks.screenshot();
  }
  if (g_registered) {
    int handled = 0;
    SHELL_dispatchWindowMessage(w, m, wParam, lParam, &handled);
    if (handled) return 1;
    LRESULT result = 0;
    if (WINDOW_dispatch(w, m, wParam, lParam, &result)) return result;
  }
  // Answered here so that the default procedure does not open the window menu when Alt is pressed,
  // which would hold up the game.
  if (m == WM_SYSKEYDOWN && wParam == static_cast<WPARAM>(VK_MENU)) return 1;
  if (m == WM_SYSCOMMAND) {
    // The system uses the low four bits itself, so they are masked off: 0xF103 compares as 0xF100,
    // which is SC_KEYMENU.
    const WPARAM command = wParam & 0xFFF0;
    if (command == SC_PREVWINDOW || command == SC_NEXTWINDOW || command == SC_MOUSEMENU || command == SC_KEYMENU)
      return 1;
  }
  return DefWindowProcW(w, m, wParam, lParam);
}

// Only an answer of exactly 1 from the hook keeps the message from the handler objects. The
// handled pointer may be null.
void SHELL_dispatchWindowMessage(HWND w, UINT m, WPARAM wParam, LPARAM lParam, int* handled) {
  int any = 0;
  if (g_messageHook && g_messageHook(w, m, wParam, lParam) == 1) {
    any = 1;
  } else {
    // Every handler sees the message, whatever the others answered. A copy:
    // a handler may remove itself.
    std::vector<IWindowMessageHandler*> handlers = g_handlers;
    for (IWindowMessageHandler* h : handlers) {
      // A fresh flag for each handler, so a later 0 cannot undo an earlier handler's answer.
      int flag = 0;
      h->OnWindowMessage(w, m, wParam, lParam, &flag);
      if (flag) any = 1;
    }
  }
  if (handled) *handled = any;
}

// The window is shown before the callbacks and the audio resume run, so they find it already
// visible.
int SHELL_onRestore() {
  SetFocus(g_main);
  UpdateWindow(g_main);
  SetForegroundWindow(g_main);
  SetActiveWindow(g_main);
  ShowWindow(g_main, SW_SHOWNORMAL);
  CallFocusCallbacks(0);
  if (g_hooks.audioRunning && g_hooks.audioRunning() && g_hooks.audioResumeAfterRestore)
    g_hooks.audioResumeAfterRestore();
  SHELL_showCursorAgain();
  return 1;
}

// Does not touch the window itself: the shell's own focus callback minimises it, so once that
// callback is removed only the other callbacks and the audio react.
void SHELL_onMinimize() {
  CallFocusCallbacks(1);
  if (g_hooks.audioRunning && g_hooks.audioRunning() && g_hooks.audioPauseForMinimize)
    g_hooks.audioPauseForMinimize();
}

void SHELL_onFocusChange(int minimised) {
  if (minimised) {
    ShowWindow(g_main, SW_SHOWMINNOACTIVE);
    // Frees the pointer, which would otherwise stay confined while the user works in another
    // program.
    ClipCursor(nullptr);
    return;
  }
  UpdateWindow(g_main);
  SetFocus(g_main);
  SetForegroundWindow(g_main);
  SHELL_showCursorAgain();
}

// Width and height are the inside of the window. A full-screen window has no frame, so 800x600
// stays 800x600, while a windowed one grows by its caption and border.
void SHELL_resizeWindow(int width, int height, bool windowed) {
  const DWORD style = WindowStyle(windowed);
  SetWindowLongW(g_main, GWL_STYLE, static_cast<LONG>(style));
  RECT r{0, 0, width, height};
  AdjustWindowRect(&r, style, FALSE);
  MoveWindow(g_main, 0, 0, r.right - r.left, r.bottom - r.top, TRUE);
  SHELL_showCursorAgain();
}

void SHELL_fatalMessage(const char16_t* text) {
  char16_t caption[64] = {};
  MultiByteToWideChar(CP_ACP, 0, SHELL_PRODUCT_TITLE, -1, caption, 63);
  // The box needs a visible pointer, so the wanted state is kept and put back before the exit
  // callbacks run.
  const int wanted = SHELL_cursorWanted();
  SHELL_showCursor(1);
  MessageBoxW(nullptr, text ? text : u"", caption, MB_FATAL);
  SHELL_showCursor(wanted);
  SYS_exit();
}

void SHELL_disableSystemKeys() {
  for (SystemSetting& row : g_settings) {
    // The read has to come before the switch-off, or the saved value would be the 0 just written.
    SystemParametersInfoA(row.get, 0, &row.saved, 0);
    SystemParametersInfoA(row.set, 0, nullptr, 0);
  }
  g_settingsSaved = true;
}

// The saved flag stays set, so the factory's shutdown and the exit callback may both call this;
// the second call writes the same values again.
void SHELL_restoreSystemKeys() {
  if (!g_settingsSaved) return;
  for (SystemSetting const& row : g_settings) SystemParametersInfoA(row.set, row.saved ? 1 : 0, nullptr, 0);
}

void SHELL_onExit() {
  // Set first, so that input polling stops before the file system is shut down.
  g_shellSuspend = 1;
  ASYNCFILE_shutdown();
  ClipCursor(nullptr);
}

int SHELL_runSyncTasks() { return SYNCTASK_run(0); }

int SHELL_idleTask(int, int) { return 0; }

int SHELL_getTotalMemoryMB() {
  MEMORYSTATUS status{};
  GlobalMemoryStatus(&status);
  // A shift by 20 turns bytes into MiB and rounds down: one byte short of 512 MiB gives 511.
  return static_cast<int>(status.dwTotalPhys >> 20);
}
