#pragma once
// The application shell: the engine's one main window and its procedure,
// minimise and restore, focus callbacks, the desktop settings kept out of
// the way while the engine runs, and the fatal message that ends the
// process.
#include "platform/window/winmsg.h"

#include <cstdint>

// Engine-wide values the window procedure writes and the loops read.
extern std::int32_t g_mainLoopState;     // 4: the match is over / quit
extern std::int32_t g_mainFrontEnd;      // the client, not a match, owns the window
extern std::int32_t g_mainQuitRequested;
extern std::uint8_t g_shellSuspend;      // no input polled while set
extern char g_shellWindowTitle[256];


// The calls the shell makes into the layers above it (peer session,
// renderer, audio), installed by them; an unset entry does nothing.
struct SHELL_Hooks {
  void (*endPeerSession)();   // WM_CLOSE outside a finished game
  void (*screenshot)();       // Print Screen released
  bool (*audioRunning)();
  void (*audioPauseForMinimize)();
  void (*audioResumeAfterRestore)();
  void (*restoreDisplay)();   // the engine factory's restore, before a match's mode
};
void SHELL_setHooks(SHELL_Hooks const& hooks);
SHELL_Hooks SHELL_hooks();

// A message hook sees every message first (1: handled); handler objects
// then all see it.
using SHELL_MessageHook = int (*)(HWND, UINT, WPARAM, LPARAM);
void SHELL_setMessageHook(SHELL_MessageHook hook);
class IWindowMessageHandler {
 public:
  virtual ~IWindowMessageHandler() = default;
  virtual void OnWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* handled) = 0;
};
void SHELL_addWindowMessageHandler(IWindowMessageHandler* handler);
void SHELL_removeWindowMessageHandler(IWindowMessageHandler* handler);

// Focus callbacks (at most 32), called with (minimised, 0).
using SHELL_FocusCallback = void (*)(int minimised, int unused);
bool SHELL_addFocusCallback(SHELL_FocusCallback callback);
void SHELL_removeFocusCallback(SHELL_FocusCallback callback);
// Takes the shell's own focus callback (SHELL_onFocusChange, added by
// SHELL_init) off the list.
void SHELL_removeFocusChangeCallback();

void SHELL_init();
BOOL SHELL_createMainWindow();
HWND SHELL_mainWindow();
LRESULT SHELL_windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void SHELL_dispatchWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int* handled);
int SHELL_onRestore();
void SHELL_onMinimize();
void SHELL_onFocusChange(int minimised);
void SHELL_resizeWindow(int width, int height, bool windowed);
// The hook other engine code calls on a display-mode change (null until
// the window exists).
extern void (*g_shellResizeHook)(int width, int height, bool windowed);
[[noreturn]] void SHELL_fatalMessage(const char16_t* text);
void SHELL_disableSystemKeys();
void SHELL_restoreSystemKeys();
void SHELL_onExit();
int SHELL_runSyncTasks();
int SHELL_idleTask(int argument, int lateness);
int SHELL_getTotalMemoryMB();
