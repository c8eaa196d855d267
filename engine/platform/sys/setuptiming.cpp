// The set-up timing trace.
#include "engine/platform/sys/setuptiming.h"

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"

namespace {
std::int32_t g_lastTrace = -1;
}  // namespace

void TraceSetupTime(const char* label) {
  const int rate = TIMER_getrate();
  const std::uint64_t count = TIMER_getcount();
  const std::int32_t now = std::int32_t(rate > 0 && rate != 100 ? count * 100u / std::uint64_t(rate) : count);
  TraceSetupTimeAt(label, now);
}

void TraceSetupTimeAt(const char* label, std::int32_t now) {
  if (!Settings::Instance().GetIntOr("CD_TIMING_ON", 0)) return;
  const char* l = label ? label : "";
  bool tenthIsZero = false;
  for (int i = 0; i <= 10 && l[i]; ++i) tenthIsZero = i == 10 && l[i] == '0';
  if (tenthIsZero && g_lastTrace == now) return;
  if (g_lastTrace < 0) g_lastTrace = now;
  const std::int32_t elapsed = now - g_lastTrace;
  PRINT_printf(PRINT_ALL, "TIME {%3d} (%2.2f)[%2.2f] (%s)\n", int(elapsed), elapsed / 100.0, now / 100.0, l);
  g_lastTrace = now;
}

void TraceSetupTimeReset() { g_lastTrace = -1; }
