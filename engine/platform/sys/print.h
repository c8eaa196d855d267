#pragma once
// Numbered print channels and output devices, and the fatal error reporter.
#include <cstdarg>

#define OB2_PRINTF(f, a) __attribute__((format(printf, f, a)))

enum : int {
  PRINT_ALL = 0,
  PRINT_REAL = 1,
  PRINT_ALERT = 2,
  PRINT_GENERAL = 3,
  PRINT_MEMORY = 4,
  PRINT_CONNECTION = 5,
  PRINT_GRAPHICS = 6,
  PRINT_FILE = 7,
  PRINT_INPUT = 8,
  PRINT_SYSTEM = 9,
  PRINT_3D = 10,
  PRINT_FONT = 11,
  PRINT_CODEC = 12,
  PRINT_MATH = 13,
};

constexpr int PRINT_CHANNELS = 64;
constexpr int PRINT_DEVICES = 8;

using PRINT_DeviceFn = void (*)(int channel, const char* text);

// Runs once; reads "PRINT_CHANNEL" and "PRINT_DEVICE" from the environment.
void PRINT_init();
// Re-applies the start-up set-up with the given lists (null: variable unset).
void PRINT_initFrom(const char* channelList, const char* deviceList);

void PRINT_vprint(int channel, const char* format, va_list args);
void PRINT_printf(int channel, const char* format, ...) OB2_PRINTF(2, 3);
void PRINT_alert(const char* format, ...) OB2_PRINTF(1, 2);

bool PRINT_channelEnabled(int channel);
bool PRINT_deviceEnabled(int device);
const char* PRINT_channelName(int channel);
// Installs an output in one of the device slots (name, function, enabled).
void PRINT_setDevice(int device, const char* name, PRINT_DeviceFn fn, bool enabled);
// Writes to the print log file of device 3; the log starts closed, and while
// it is closed the text is discarded.
void PRINTFILE_print(int channel, const char* text);

// Fatal errors: "ERROR: %s" on the alert channel, then SYS_exit.
[[noreturn]] void SYS_error(const char* format, ...) OB2_PRINTF(1, 2);
[[noreturn]] void SYS_errorText(const char* format, ...) OB2_PRINTF(1, 2);
