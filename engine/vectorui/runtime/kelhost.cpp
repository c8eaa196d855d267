// The installed host table and the memory and trace calls through it.
#include "engine/vectorui/runtime/kelhost.h"

#include <cstdio>

// The host fills this table, but the functions below go through g_installed, so a filled table has
// no effect until KelInstallHostFunctions is given its address.
KelUserFunctions g_KelUserFunctions = {};

namespace {
KelUserFunctions* g_installed = nullptr;

KelUserFunctions& Installed(unsigned size) {
  if (!g_installed)
    SYS_error("vector-UI runtime: memory used (%u bytes) before its host callbacks were installed",
              size);
  return *g_installed;
}
}  // namespace

void KelInstallHostFunctions(KelUserFunctions* functions) { g_installed = functions; }

KelUserFunctions* KelHostFunctions() { return g_installed; }

void* KelMemAlloc(unsigned size) { return Installed(size).memAlloc(size); }

void KelMemFree(void* block) {
  if (block) Installed(0).memFree(block);
}

void KelMemFreeSized(void* block, unsigned size) {
  // A null block returns before Installed is asked, so releasing null works even with no table.
  if (!block) return;
  KelUserFunctions& f = Installed(size);
  if (f.memFreeSized)
    f.memFreeSized(block, size);
  else
    f.memFree(block);
}

void KelTrace(const char* format, ...) {
  if (!g_installed || !g_installed->trace) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  // The finished line travels as an argument, so a percent sign in it is not read as a format
  // again.
  g_installed->trace("%s", line);
}
