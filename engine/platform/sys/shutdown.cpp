#include "engine/platform/sys/shutdown.h"

#include <cstdio>
#include <cstdlib>

namespace {
constexpr int kSlots = 64;
SYS_ShutdownCallback g_callbacks[kSlots];
}  // namespace

void SYS_addShutdownCallback(SYS_ShutdownCallback fn) {
  if (!fn) return;
  for (auto cb : g_callbacks)
    if (cb == fn) return;
  for (auto& cb : g_callbacks) {
    if (!cb) {
      cb = fn;
      return;
    }
  }
}

void SYS_removeShutdownCallback(SYS_ShutdownCallback fn) {
  for (auto& cb : g_callbacks)
    if (cb == fn) cb = nullptr;
}

int SYS_shutdownCallbackCount() {
  int n = 0;
  for (auto cb : g_callbacks) n += cb != nullptr;
  return n;
}

void SYS_exit() {
  // A callback that ends in a fatal error comes back here; clearing each slot
  // before its call lets that nested exit finish the remaining ones.
  for (int i = kSlots - 1; i >= 0; --i) {
    SYS_ShutdownCallback cb = g_callbacks[i];
    g_callbacks[i] = nullptr;
    if (cb) cb();
  }
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(-1);
}
