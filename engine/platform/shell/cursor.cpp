// The shell's cursor visibility.
#include "engine/platform/shell/cursor.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/winservices.h"
#include "platform/window/monitors.h"
#include "platform/window/window.h"

namespace {
int g_wanted = 0;
// The display count moves by one a call; a count this far off is not ours
// to chase.
constexpr int kMaxSteps = 64;
}  // namespace

void SHELL_showCursor(int show) {
  g_wanted = show;
  if (!show) {
    for (int i = 0; i < kMaxSteps && ShowCursor(FALSE) >= 0; ++i) {
    }
    return;
  }
  for (int i = 0; i < kMaxSteps && ShowCursor(TRUE) < 0; ++i) {
  }
  if (Settings::Instance().GetInt("AUTO_BUTTON_PRESSES") != 0) {
    RECT r{};
    if (HWND main = WINDOW_main()) GetWindowRect(main, &r);
    SetCursorPos(r.right / 6, static_cast<int>(r.bottom / 3.5));
  }
}

void SHELL_showCursorAgain() { SHELL_showCursor(g_wanted); }

int SHELL_cursorWanted() { return g_wanted; }
