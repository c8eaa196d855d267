#include "engine/platform/sys/print.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/platform/sys/shutdown.h"

namespace {

constexpr unsigned kEnabled = 1;
constexpr unsigned kNamed = 2;

struct Channel {
  const char* name;
  unsigned flags;
};

struct PrintDevice {
  const char* name;
  PRINT_DeviceFn fn;
  unsigned flags;
};

const char* const kChannelNames[] = {"all",   "real",     "alert",  "general", "memory",
                                     "connection", "graphics", "file", "input",  "system",
                                     "3d",    "font",     "codec",  "math"};
constexpr int kNamedChannels = sizeof(kChannelNames) / sizeof(kChannelNames[0]);

void ConsoleOut(int, const char* text) {
  std::fputs(text, stdout);
  // A fatal error ends the process without running the C library's exit
  // handlers, so nothing may wait in the stream buffer.
  std::fflush(stdout);
}

void DebuggerOut(int, const char* text) {
  std::fputs(text, stderr);
}

Channel g_channels[PRINT_CHANNELS];
PrintDevice g_devices[PRINT_DEVICES];
std::once_flag g_once;

int CommonPrefix(const char* a, const char* b) {
  int n = 0;
  while (a[n] && b[n] && std::tolower(static_cast<unsigned char>(a[n])) ==
                             std::tolower(static_cast<unsigned char>(b[n])))
    ++n;
  return n;
}

// Applies a list of names: each token switches the best-matching entry by
// longest common prefix, ties to the lower index.
template <typename Switch, typename NameOf>
void ApplyList(const char* list, const char* separators, bool bangDisables, int count,
               NameOf nameOf, Switch doSwitch) {
  char copy[256];
  std::size_t n = 0;
  for (; list[n] && n < sizeof(copy) - 1; ++n)
    copy[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(list[n])));
  copy[n] = 0;
  char* p = copy;
  while (*p) {
    while (*p && std::strchr(separators, *p)) ++p;
    if (!*p) break;
    char* tok = p;
    while (*p && !std::strchr(separators, *p)) ++p;
    if (*p) *p++ = 0;
    bool enable = true;
    if (*tok == '-' || (bangDisables && *tok == '!')) {
      enable = false;
      ++tok;
    }
    int best = -1, bestLen = 0;
    for (int i = 0; i < count; ++i) {
      const char* name = nameOf(i);
      if (!name) continue;
      int len = CommonPrefix(tok, name);
      if (len > bestLen) {
        best = i;
        bestLen = len;
      }
    }
    if (best >= 0) doSwitch(best, enable);
  }
}

void SetFlag(unsigned& flags, bool on) {
  flags = on ? (flags | kEnabled) : (flags & ~kEnabled);
}

void Setup(const char* channelList, const char* deviceList);

void InitFromEnvironment() { Setup(std::getenv("PRINT_CHANNEL"), std::getenv("PRINT_DEVICE")); }

}  // namespace

namespace {

void Setup(const char* channelList, const char* deviceList) {
  for (int i = 0; i < PRINT_CHANNELS; ++i) {
    if (i < kNamedChannels) {
      g_channels[i] = {kChannelNames[i], kNamed};
    } else {
      g_channels[i] = {nullptr, 0};
    }
  }
  g_devices[0] = {nullptr, nullptr, 0};
  g_devices[1] = {"console", ConsoleOut, 0};
  g_devices[2] = {"debugger", DebuggerOut, 0};
  g_devices[3] = {"file log", PRINTFILE_print, 0};
  for (int i = 4; i < PRINT_DEVICES; ++i) g_devices[i] = {nullptr, nullptr, 0};

  g_channels[PRINT_ALERT].flags |= kEnabled;
  if (channelList) {
    ApplyList(channelList, " ,;", true, PRINT_CHANNELS,
              [](int i) { return g_channels[i].name; },
              [](int index, bool on) {
                if (index == PRINT_ALL) {
                  for (auto& c : g_channels) SetFlag(c.flags, on);
                } else if (index == PRINT_REAL) {
                  for (auto& c : g_channels)
                    if (c.flags & kNamed) SetFlag(c.flags, on);
                } else {
                  SetFlag(g_channels[index].flags, on);
                }
              });
  }
  g_devices[1].flags |= kEnabled;
  if (deviceList) {
    ApplyList(deviceList, " ,", false, PRINT_DEVICES,
              [](int i) { return g_devices[i].name; },
              [](int index, bool on) { SetFlag(g_devices[index].flags, on); });
  }
}

}  // namespace

void PRINT_initFrom(const char* channelList, const char* deviceList) {
  // An explicit set-up counts as the start-up one.
  std::call_once(g_once, [] {});
  Setup(channelList, deviceList);
}

void PRINT_init() {
  std::call_once(g_once, InitFromEnvironment);
}

bool PRINT_channelEnabled(int channel) {
  PRINT_init();
  return channel >= 0 && channel < PRINT_CHANNELS && (g_channels[channel].flags & kEnabled);
}

bool PRINT_deviceEnabled(int device) {
  PRINT_init();
  return device >= 0 && device < PRINT_DEVICES && (g_devices[device].flags & kEnabled);
}

const char* PRINT_channelName(int channel) {
  PRINT_init();
  return channel >= 0 && channel < PRINT_CHANNELS ? g_channels[channel].name : nullptr;
}

void PRINT_setDevice(int device, const char* name, PRINT_DeviceFn fn, bool enabled) {
  PRINT_init();
  if (device < 0 || device >= PRINT_DEVICES) return;
  g_devices[device] = {name, fn, enabled ? kEnabled : 0u};
}

void PRINTFILE_print(int, const char*) {}

void PRINT_vprint(int channel, const char* format, va_list args) {
  if (!PRINT_channelEnabled(channel) || !format) return;
  char text[8192];
  std::vsnprintf(text, sizeof(text), format, args);
  for (auto& d : g_devices)
    if ((d.flags & kEnabled) && d.fn) d.fn(channel, text);
}

void PRINT_printf(int channel, const char* format, ...) {
  va_list args;
  va_start(args, format);
  PRINT_vprint(channel, format, args);
  va_end(args);
}

void PRINT_alert(const char* format, ...) {
  va_list args;
  va_start(args, format);
  PRINT_vprint(PRINT_ALERT, format, args);
  va_end(args);
}

namespace {
[[noreturn]] void Fatal(const char* format, va_list args) {
  char text[512] = "";
  if (format) std::vsnprintf(text, sizeof(text), format, args);
  PRINT_printf(PRINT_ALERT, "ERROR: %s", text);
  SYS_exit();
}
}  // namespace

void SYS_errorText(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Fatal(format, args);
}

void SYS_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  Fatal(format, args);
}
