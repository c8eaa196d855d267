#pragma once
// The engine's window services: the main window's message table (message id
// to handler), the default handlers, the cursor record and clamp, and the
// key rules that keep system key combinations away from the game.
#include "platform/window/winmsg.h"

struct WINDOW_Record {
  HWND main;
  HWND input;
  bool fullScreen;
};

// Returns 1 when it handled the message; *result is then the window
// procedure's answer.
using WINDOW_Handler = int (*)(WINDOW_Record* record, HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                               LRESULT* result);
// (modifier scan code, key); non-zero swallows the key.
using WINDOW_HookCallback = int (*)(int modifier, int key);

constexpr int WINDOW_MAX_HANDLERS = 128;

void WINDOW_setmain(HWND window, HWND inputWindow, bool fullScreen);
// Replaces, removes (null handler) or adds (while fewer than 128 exist) the
// message's handler; returns 1.
int WINDOW_sethandler(UINT message, WINDOW_Handler handler);
bool WINDOW_dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
void WINDOW_sethooks(int blockAltKeys, WINDOW_HookCallback callback);
// The key rules, for the window procedure to call before anything else:
// true when the key message is swallowed and must reach no handler.
bool WINDOW_keyhook(UINT message, WPARAM wParam, LPARAM lParam);
void WINDOW_setcursor(int x, int y);
void WINDOW_getcursor(int* outButtons, int* outX, int* outY, int* outDown);
// How many down messages each of the left, right and middle buttons had,
// and how many button-down messages came in all, since the start.
void WINDOW_getpresses(unsigned outPresses[3], unsigned* outDowns);
void WINDOW_setclamp(int xMin, int yMin, int xMax, int yMax);
HWND WINDOW_main();
HWND WINDOW_input();
// Screen saver and monitor power-off for this process.
void WINDOW_screensaver(int enable);

// The two-byte key code of the keys the key-down handler takes (Page Up to
// F12); 0 for other virtual keys.
int WINDOW_keycode(int virtualKey);

// For tests: the number of entries and their message ids in table order.
int WINDOW_handlerCount();
UINT WINDOW_handlerMessage(int index);
