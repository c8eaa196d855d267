// The window services: message table, default handlers, cursor record and
// the key rules.
#include "engine/platform/sys/winservices.h"

#include "engine/platform/sys/print.h"
#include "platform/window/focus.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <algorithm>
#include <mutex>

namespace {

constexpr UINT WM_ERASEBKGND = 0x0014, WM_SETTINGCHANGE = 0x001A, WM_LBUTTONDBLCLK_ = 0x0203,
               WM_RBUTTONDBLCLK = 0x0206, WM_MBUTTONDBLCLK = 0x0209, WM_POWERBROADCAST = 0x0218;
// The answer that refuses a suspension request.
constexpr LRESULT BROADCAST_QUERY_DENY = 0x424D5144;
constexpr WPARAM SC_MINIMIZE = 0xF020, SC_MAXIMIZE = 0xF030, SC_CLOSE = 0xF060, SC_RESTORE = 0xF120;

struct Entry {
  UINT message;
  WINDOW_Handler handler;
};

struct Services {
  // Handlers may call back into the services (a wheel handler reads the
  // mouse, a paint handler the window), so the lock is recursive.
  std::recursive_mutex lock;
  Entry table[WINDOW_MAX_HANDLERS];
  int count = 0;
  bool defaultsInstalled = false;
  WINDOW_Record record{};
  POINT clientOrigin{0, 0};
  // Cursor record.
  int x = 0, y = 0, buttons = 0, down = 0;
  // Each button's down messages and all of them, counted: a read that
  // comes after a press and its release, or after a move that cleared the
  // down flag, still learns of the press.
  unsigned presses[3] = {0, 0, 0};
  unsigned downs = 0;
  // The clamp applies once a rectangle was given (by the mouse range);
  // before that positions are stored as they come.
  bool clampSet = false;
  int xMin = 0, yMin = 0, xMax = 0, yMax = 0;
  // Key rules.
  bool hooksInstalled = false, hooksActive = true;
  int blockAltKeys = 0;
  WINDOW_HookCallback hookCallback = nullptr;
  // Screen saver switches before the first change.
  bool saverSaved = false;
  BOOL saverWas = TRUE, powerOffWas = TRUE;
};

Services& S() {
  static Services s;
  return s;
}

void SortTable(Services& s) {
  std::stable_sort(s.table, s.table + s.count, [](Entry const& a, Entry const& b) { return a.message < b.message; });
}

// Clamps, stores, and reports whether clamping changed the position.
bool StoreClamped(Services& s, int& x, int& y) {
  int cx = x, cy = y;
  if (s.clampSet) {
    cx = std::clamp(x, s.xMin, std::max(s.xMin, s.xMax));
    cy = std::clamp(y, s.yMin, std::max(s.yMin, s.yMax));
  }
  const bool changed = cx != x || cy != y;
  s.x = x = cx;
  s.y = y = cy;
  return changed;
}

void MoveSystemCursor(Services& s, int x, int y) {
  POINT p{x, y};
  if (s.record.main)
    ClientToScreen(s.record.main, &p);
  SetCursorPos(p.x, p.y);
  ShowCursor(FALSE);
}

int OnCreate(WINDOW_Record* r, HWND, UINT, WPARAM, LPARAM, LRESULT*) {
  if (r->fullScreen)
    S().hooksInstalled = true;
  return 0;
}

int OnActivateApp(WINDOW_Record*, HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
  S().hooksActive = wParam == 1;
  return 0;
}

int OnActivate(WINDOW_Record*, HWND w, UINT m, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Services& s = S();
  if ((wParam & 0xFFFF) != 0 && wParam < 0x10000) {
    *result = DefWindowProcW(w, m, wParam, lParam);
    if (s.hookCallback)
      s.hooksInstalled = true;
  } else {
    if (s.hookCallback)
      s.hooksInstalled = false;
    ShowCursor(TRUE);
    *result = DefWindowProcW(w, m, wParam, lParam);
  }
  return 1;
}

int OnSizeOrMove(WINDOW_Record* r, HWND w, UINT, WPARAM, LPARAM, LRESULT*) {
  if (!r->fullScreen) {
    POINT p{0, 0};
    ClientToScreen(w, &p);
    S().clientOrigin = p;
  }
  return 0;
}

int OnClose(WINDOW_Record*, HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  PostQuitMessage(0);
  *result = 0;
  return 1;
}

int OnDestroy(WINDOW_Record*, HWND, UINT, WPARAM, LPARAM, LRESULT*) {
  S().hooksInstalled = false;
  return 0;
}

int OnPaint(WINDOW_Record* r, HWND w, UINT, WPARAM, LPARAM, LRESULT* result) {
  if (r->fullScreen)
    SetForegroundWindow(w);
  ValidateRect(w, nullptr);
  *result = 1;
  return 1;
}

int OnEraseBackground(WINDOW_Record* r, HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  *result = 1;
  return r->fullScreen ? 1 : 0;
}

int OnSettingChange(WINDOW_Record* r, HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  if (r->fullScreen)
    WINDOW_screensaver(0);
  *result = 0;
  return 0;
}

int OnSysCommand(WINDOW_Record* r, HWND, UINT, WPARAM wParam, LPARAM, LRESULT* result) {
  const WPARAM command = wParam & 0xFFF0;
  if (command == SC_MINIMIZE || command == SC_MAXIMIZE || command == SC_CLOSE || command == SC_RESTORE)
    return 0;
  // Screen saver, window menu and the rest stay away from a full screen.
  *result = 0;
  return r->fullScreen ? 1 : 0;
}

int OnChar(WINDOW_Record*, HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  *result = 0;
  return 1;
}

int OnKeyDown(WINDOW_Record*, HWND, UINT, WPARAM wParam, LPARAM, LRESULT* result) {
  *result = 0;
  return WINDOW_keycode(static_cast<int>(wParam)) != 0 ? 1 : 0;
}

// A match must not be suspended under the players: every request is refused.
int OnPowerBroadcast(WINDOW_Record*, HWND, UINT, WPARAM, LPARAM, LRESULT* result) {
  *result = BROADCAST_QUERY_DENY;
  return 1;
}

int ButtonMask(WPARAM wParam) {
  return static_cast<int>((wParam & MK_LBUTTON) | (wParam & MK_RBUTTON) | ((wParam & MK_MBUTTON) ? 4 : 0));
}

int OnButton(Services& s, WPARAM wParam, LPARAM lParam, int down) {
  int x = static_cast<short>(lParam & 0xFFFF);
  int y = static_cast<short>((lParam >> 16) & 0xFFFF);
  const int mask = ButtonMask(wParam);
  if (down) {
    for (int b = 0; b < 3; ++b)
      if ((mask & (1 << b)) && !(s.buttons & (1 << b))) ++s.presses[b];
    ++s.downs;
  }
  s.buttons = mask;
  s.down = down;
  if (StoreClamped(s, x, y))
    MoveSystemCursor(s, x, y);
  return 0;
}

int OnButtonDown(WINDOW_Record*, HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT*) {
  return OnButton(S(), wParam, lParam, 1);
}

int OnButtonUpOrMove(WINDOW_Record*, HWND, UINT, WPARAM wParam, LPARAM lParam, LRESULT*) {
  return OnButton(S(), wParam, lParam, 0);
}

void InstallDefaults(Services& s) {
  struct {
    UINT message;
    WINDOW_Handler handler;
  } const defaults[] = {
      {WM_CREATE, OnCreate},
      {WM_ACTIVATEAPP, OnActivateApp},
      {WM_ACTIVATE, OnActivate},
      {WM_SIZE, OnSizeOrMove},
      {WM_MOVE, OnSizeOrMove},
      {WM_CLOSE, OnClose},
      {WM_DESTROY, OnDestroy},
      {WM_PAINT, OnPaint},
      {WM_ERASEBKGND, OnEraseBackground},
      {WM_SETTINGCHANGE, OnSettingChange},
      {WM_SYSCOMMAND, OnSysCommand},
      {WM_CHAR, OnChar},
      {WM_KEYDOWN, OnKeyDown},
      {WM_SYSKEYDOWN, OnKeyDown},
      {WM_LBUTTONDOWN, OnButtonDown},
      {WM_RBUTTONDOWN, OnButtonDown},
      {WM_MBUTTONDOWN, OnButtonDown},
      {WM_LBUTTONDBLCLK_, OnButtonDown},
      {WM_RBUTTONDBLCLK, OnButtonDown},
      {WM_MBUTTONDBLCLK, OnButtonDown},
      {WM_LBUTTONUP, OnButtonUpOrMove},
      {WM_RBUTTONUP, OnButtonUpOrMove},
      {WM_MBUTTONUP, OnButtonUpOrMove},
      {WM_MOUSEMOVE, OnButtonUpOrMove},
      {WM_POWERBROADCAST, OnPowerBroadcast},
  };
  for (auto const& d : defaults)
    WINDOW_sethandler(d.message, d.handler);
}

bool Down(int vk) {
  return GetAsyncKeyState(vk) < 0;
}

}  // namespace

void WINDOW_setmain(HWND window, HWND inputWindow, bool fullScreen) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  PRINT_printf(PRINT_SYSTEM, "setmainwindow\n");
  if (!s.defaultsInstalled) {
    s.defaultsInstalled = true;
    InstallDefaults(s);
  }
  s.hooksInstalled = true;
  s.record.main = window;
  s.record.input = inputWindow;
  s.record.fullScreen = fullScreen;
}

int WINDOW_sethandler(UINT message, WINDOW_Handler handler) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (int i = 0; i < s.count; ++i) {
    if (s.table[i].message != message)
      continue;
    if (handler) {
      s.table[i].handler = handler;
    } else {
      s.table[i] = s.table[--s.count];
      SortTable(s);
    }
    return 1;
  }
  if (handler && s.count < WINDOW_MAX_HANDLERS) {
    s.table[s.count++] = {message, handler};
    SortTable(s);
  }
  return 1;
}

bool WINDOW_dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  Entry const* begin = s.table;
  Entry const* end = begin + s.count;
  Entry const* e = std::lower_bound(begin, end, message, [](Entry const& a, UINT m) { return a.message < m; });
  if (e == end || e->message != message)
    return false;
  LRESULT local = 0;
  return e->handler(&s.record, window, message, wParam, lParam, result ? result : &local) == 1;
}

void WINDOW_sethooks(int blockAltKeys, WINDOW_HookCallback callback) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.blockAltKeys = blockAltKeys;
  s.hookCallback = callback;
}

bool WINDOW_keyhook(UINT message, WPARAM wParam, LPARAM lParam) {
  Services& s = S();
  const bool keyDown = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  const bool keyUp = message == WM_KEYUP || message == WM_SYSKEYUP;
  if (!keyDown && !keyUp)
    return false;
  WINDOW_HookCallback callback;
  int blockAlt;
  {
    std::lock_guard<std::recursive_mutex> g(s.lock);
    if (!s.hooksInstalled || !s.hooksActive || !s.hookCallback)
      return false;
    callback = s.hookCallback;
    blockAlt = s.blockAltKeys;
  }
  const int vk = static_cast<int>(wParam);
  // Alt is in the message itself (the context bit of system keys).
  const bool alt = ((lParam >> 29) & 1) != 0 || Down(VK_MENU);
  const bool ctrl = Down(VK_CONTROL);
  int modifier = -1, key = 0;
  if (blockAlt && alt && vk == VK_TAB)
    modifier = 56, key = 15;
  else if (blockAlt && alt && vk == VK_ESCAPE)
    modifier = 56, key = 1;
  else if (blockAlt && alt && ctrl && vk == VK_SPACE)
    modifier = 56, key = 57;
  else if (ctrl && vk == VK_ESCAPE)
    modifier = 29, key = 1;
  else if (!alt && !ctrl && (vk == VK_SNAPSHOT || vk == VK_LWIN || vk == VK_RWIN || vk == VK_APPS))
    modifier = 0, key = vk;
  if (modifier < 0)
    return false;
  // Releases of these keys go nowhere, without asking.
  if (keyUp)
    return true;
  return callback(modifier, key) != 0;
}

void WINDOW_setcursor(int x, int y) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  StoreClamped(s, x, y);
  MoveSystemCursor(s, x, y);
}

void WINDOW_getpresses(unsigned outPresses[3], unsigned* outDowns) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  for (int b = 0; b < 3; ++b)
    outPresses[b] = s.presses[b];
  *outDowns = s.downs;
}

void WINDOW_getcursor(int* outButtons, int* outX, int* outY, int* outDown) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (outButtons)
    *outButtons = s.buttons;
  if (outX)
    *outX = s.x;
  if (outY)
    *outY = s.y;
  if (outDown)
    *outDown = s.down;
}

void WINDOW_setclamp(int xMin, int yMin, int xMax, int yMax) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  s.clampSet = true;
  s.xMin = xMin;
  s.yMin = yMin;
  s.xMax = xMax;
  s.yMax = yMax;
  WINDOW_setcursor(s.x, s.y);
}

HWND WINDOW_main() {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.record.main;
}

HWND WINDOW_input() {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.record.input;
}

void WINDOW_screensaver(int enable) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  if (!s.saverSaved) {
    s.saverSaved = true;
    SystemParametersInfoA(SPI_GETSCREENSAVEACTIVE, 0, &s.saverWas, 0);
    SystemParametersInfoA(SPI_GETPOWEROFFACTIVE, 0, &s.powerOffWas, 0);
  }
  SystemParametersInfoA(SPI_SETSCREENSAVEACTIVE, enable ? 1 : 0, nullptr, 0);
  SystemParametersInfoA(SPI_SETPOWEROFFACTIVE, enable ? 1 : 0, nullptr, 0);
}

int WINDOW_keycode(int vk) {
  switch (vk) {
  case VK_PRIOR: case VK_NUMPAD0 + 9: return 0x4900;
  case VK_NEXT: case VK_NUMPAD0 + 3: return 0x5100;
  case VK_END: case VK_NUMPAD0 + 1: return 0x4F00;
  case VK_HOME: case VK_NUMPAD0 + 7: return 0x4700;
  case VK_LEFT: case VK_NUMPAD0 + 4: return 0x4B00;
  case VK_UP: case VK_NUMPAD0 + 8: return 0x4800;
  case VK_RIGHT: case VK_NUMPAD0 + 6: return 0x4D00;
  case VK_DOWN: case VK_NUMPAD0 + 2: return 0x5000;
  case VK_INSERT: case VK_NUMPAD0: return 0x5200;
  case VK_DELETE: return 0x5300;
  case VK_NUMPAD0 + 5: return 0x4C00;
  case VK_F1 + 10: return 0x8700;
  case VK_F1 + 11: return 0x8800;
  default: return vk >= VK_F1 && vk < VK_F1 + 10 ? 0x3B00 + ((vk - VK_F1) << 8) : 0;
  }
}

int WINDOW_handlerCount() {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return s.count;
}

UINT WINDOW_handlerMessage(int index) {
  Services& s = S();
  std::lock_guard<std::recursive_mutex> g(s.lock);
  return index >= 0 && index < s.count ? s.table[index].message : 0;
}
