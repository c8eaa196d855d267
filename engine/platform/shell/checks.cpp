// The hardware and system checks.
#include "engine/platform/shell/checks.h"

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/cpu.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/thread.h"
#include "engine/platform/sys/timer.h"
#include "engine/platform/sys/winservices.h"
#include "platform/window/shellwin.h"

// No DirectX generations to probe here: the stand-ins offer what the
// engine needs of the newest one.
int SHELL_getDirectXVersion() { return 0x900; }

int SHELL_getDesktopDepth() { return GetDesktopDepth(); }

// Besides the texture budget this starts printing, the timer and the file system, so
// SHELL_checkHardware must call it before it prints.
void SHELL_setMemoryBudget() {
  PRINT_init();
  THR_registerMain();
  SHELL_pickTextureBudget(SHELL_getTotalMemoryMB());
  TIMER_init(TIMER_getrate());
  FILESYS_init(64, 0, 64);
}

void SHELL_checkHardware() {
  SHELL_setDefaultModes();
  SHELL_setMemoryBudget();
  g_shellSuspend = 0;
  WINDOW_sethooks(1, nullptr);
  const int depth = SHELL_getDesktopDepth();
  PRINT_printf(PRINT_SYSTEM, "desktop depth %d, DirectX 0x%x\n", depth, SHELL_getDirectXVersion());
  // Only depths from 1 to 7 are refused; a depth of 0 or below passes this test, as does 8.
  if (depth >= 1 && depth <= 7) SHELL_fatalMessage(SHELL_getSystemText(2));
  if (SHELL_getDirectXVersion() < 0x801) SHELL_fatalMessage(SHELL_getSystemText(5));
}

// Fills g_shellSystem, whose word[0] the resolution and quality rules later read as the
// processor's MHz, so run it before them.
bool SHELL_checkSystem() {
  CPU_detect();
  CPU_FLAGS const& cpu = CPU_flags();
  g_shellSystem = SHELL_SystemRecord{};
  g_shellSystem.word[0] = static_cast<std::int32_t>(cpu.clockHz / 1000000);
  g_shellSystem.word[1] = cpu.isAmd ? 1 : cpu.isCyrix ? 2 : 0;
  g_shellSystem.word[2] = cpu.hasTsc ? 1 : 0;
  g_shellSystem.word[3] = 4;
  g_shellSystem.word[4] = SHELL_getTotalMemoryMB();
  PRINT_printf(PRINT_SYSTEM, "processor %d MHz, memory %d MiB\n", g_shellSystem.word[0], g_shellSystem.word[4]);
  // Stored ahead of the probe; SHELL_clearDeviceCaps carries this one field over when it resets
  // the rest.
  g_shellDeviceCaps.windowed = Settings::Instance().GetInt("WINDOWED") != 0 ? 1 : 0;
  const bool probed = SHELL_renderServices().RENDER_probeDevice();
  // The message needs the language database open. Without it a failed probe goes on, and the
  // capable field alone decides the result.
  if (!probed && SHELL_isLanguageDatabaseOpen()) SHELL_fatalMessage(SHELL_getSystemText(6));
  if (g_shellDeviceCaps.capable == 1) return true;
  if (SHELL_isLanguageDatabaseOpen()) SHELL_fatalMessage(SHELL_getSystemText(4));
  return false;
}
