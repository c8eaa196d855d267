#pragma once
// For the tests of real pads: the engine's main window in front and the
// input layer started afresh (devices are enumerated once, at the first
// start of the input layer, so an earlier test of the program may have
// started it before the test's virtual pad existed); the pad's poller by
// its section name; and the end of both.
#include <cstring>

#include "engine/platform/input/devicemanager.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/winservices.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/window.h"

namespace padtest {

struct PadWindow {
  HWND window = nullptr;
  int pad = -1;
  void Open() {
    INPUT_shutdown();
    InitWindowing();
    window = CreateWindowExW(0, u"engine", 0, 0, 0, 1024, 768, nullptr, nullptr, nullptr);
    SetForegroundWindow(window);
    WINDOW_setmain(window, window, false);
    OrbaInput::ResetInputDeviceState();
  }
  void Close() {
    INPUT_shutdown();
    MOUSE_shutdown();
    KEYBOARD_shutdown();
    if (pad >= 0) platform::DetachVirtualController(pad);
    pad = -1;
    DestroyWindow(window);
    OrbaInput::ResetInputDeviceState();
  }
};

// The poller of the first pad slot from `first` on read through the named
// section (a pad takes the first slot free of the pads already attached).
inline InputSystem::DevicePoller* FindPadPoller(OrbaInput::PCDeviceManager& devices, int first, const char* name) {
  for (int s = first; s < OrbaInput::kDeviceSlots; ++s) {
    InputSystem::DevicePoller* q = devices.GetPoller(s);
    if (q && std::strcmp(q->Info().name, name) == 0) return q;
  }
  return nullptr;
}

}  // namespace padtest
