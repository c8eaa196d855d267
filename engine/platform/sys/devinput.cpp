// The engine's device list, system mouse and system keyboard over the
// DirectInput stand-in.
#include "engine/platform/sys/devinput.h"

#include "engine/platform/sys/print.h"
#include "engine/platform/sys/rumble.h"
#include "engine/platform/sys/shutdown.h"
#include "engine/platform/sys/winservices.h"
#include "platform/window/shellwin.h"
#include "platform/window/window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace {

// Owns one listed device. Assigning a fresh Entry destroys the device and forgets its force
// feedback bit and last state.
struct Entry {
  std::unique_ptr<CDirectInputDevice> device;
  std::uint32_t flags = 0;  // bit 0: force feedback was reset
  INPUT_State state{};
};

// Entries 0 to count - 1 are in use, without gaps. The one description buffer serves the whole
// list, so a later INPUT_STATE_ABOUT query overwrites what an earlier one returned.
struct Devices {
  bool done = false;
  std::unique_ptr<CDirectInput> di;
  Entry entries[INPUT_MAX_DEVICES];
  int count = 0;
  INPUT_Description about{};
} g_input;

// What one reader of the cursor-mode state (its latch byte, or the readers
// without one) saw of the press counts at its last read.
struct SeenPresses {
  // The first read only records the counts, so presses made before a reader existed are not
  // reported to it as new.
  bool primed = false;
  unsigned presses[3] = {0, 0, 0};
  unsigned downs = 0;
};

struct Mouse {
  // The pollers read the mouse from threads of their own: the readers'
  // records are taken under this lock.
  std::mutex seenLock;
  // Keyed by the latch's address. Readers that pass null share a single record, so a short press
  // is seen by whichever of them reads first.
  std::map<const std::uint8_t*, SeenPresses> seen;
  bool wheelHandler = false, shutdownRegistered = false;
  std::unique_ptr<CDirectInput> di;
  std::unique_ptr<CDirectInputDevice> device;
  MOUSE_State state{};
  int accessMode = 0, rangeMode = 0, clamp = 0;
  int xMin = 0, xMax = 0, yMin = 0, yMax = 0, wheelMin = 0, wheelMax = 0;
  // Wheel movement gathered by WheelHandler since the last cursor-mode read, which adds it to the
  // state and zeroes it.
  std::int32_t wheelAccumulator = 0;
  INPUT_Description about{};
} g_mouse;

struct Keyboard {
  bool active = false;
  std::unique_ptr<CDirectInput> di;
  std::unique_ptr<CDirectInputDevice> device;
  std::uint8_t keys[DIKEYBOARD_STATE_SIZE] = {};
  INPUT_Description about{};
} g_keyboard;

void* AsPointer(std::intptr_t v) { return reinterpret_cast<void*>(v); }

// The two failures that acquiring the device again can cure.
bool Retry(HRESULT hr) { return hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED; }

// The size has to match the data format that was set for the device. The low byte of the type
// selects it, and the 256-byte buffer of INPUT_State holds the largest, the keyboard's.
DWORD StateSize(std::uint32_t type) {
  switch (type & 0xFF) {
    case DIDEVTYPE_MOUSE: return sizeof(DIMOUSESTATE);
    case DIDEVTYPE_KEYBOARD: return DIKEYBOARD_STATE_SIZE;
    default: return sizeof(DIJOYSTATE);  // joysticks and type 1
  }
}

// The high word of wParam is a signed distance: 0xFF88 adds -120, which the 16-bit cast preserves.
int WheelHandler(WINDOW_Record*, HWND, UINT, WPARAM wParam, LPARAM, LRESULT*) {
  g_mouse.wheelAccumulator += static_cast<std::int16_t>((wParam >> 16) & 0xFFFF);
  return 0;
}

void CopyName(char (&out)[259], std::string const& in) {
  std::snprintf(out, sizeof out, "%s", in.c_str());
}

// The mouse's cursor mode: DirectInput lets go and the system cursor goes
// where the state says.
void EnterCursorMode() {
  if (g_mouse.device) g_mouse.device->Unacquire();
  WINDOW_setcursor(g_mouse.state.x, g_mouse.state.y);
}

// Callers add in 64 bits, so a sum cannot overflow before it is limited. Raising hi to at least lo
// keeps std::clamp defined for an inverted range: 10 to 5 yields 10.
std::int32_t ClampIf(bool clamp, std::int64_t v, int lo, int hi) {
  if (!clamp) return static_cast<std::int32_t>(v);
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, lo, std::max(lo, hi)));
}

}  // namespace

// Both queries must succeed before anything is written, so on false the caller's description is
// untouched.
bool INPUT_describe(CDirectInputDevice* device, INPUT_Description* out) {
  DIDEVCAPS caps;
  DIDEVICEINSTANCE info;
  if (!device || !out || device->GetCapabilities(&caps) != DI_OK || device->GetDeviceInfo(&info) != DI_OK)
    return false;
  *out = INPUT_Description{};
  out->type = static_cast<std::uint16_t>(caps.dwDevType & 0xFFFF);
  if (caps.dwFlags & DIDC_ATTACHED) out->caps |= INPUT_CAPS_ATTACHED;
  if (caps.dwFlags & DIDC_FORCEFEEDBACK) out->caps |= INPUT_CAPS_FORCEFEEDBACK;
  // Turns a count into that many low bits: 6 axes give 0x3F. A count of 32 is handled apart,
  // because shifting a 32-bit value by 32 is undefined.
  const auto mask = [](DWORD n, DWORD limit) {
    n = std::min(n, limit);
    return n >= 32 ? 0xFFFFFFFFu : (1u << n) - 1;
  };
  out->axisMask = mask(caps.dwAxes, 8);
  out->buttonMask = mask(caps.dwButtons, 32);
  out->povMask = mask(caps.dwPOVs, 4);
  CopyName(out->instanceName, info.tszInstanceName);
  CopyName(out->productName, info.tszProductName);
  return true;
}

HRESULT INPUT_poll(CDirectInputDevice* device, void* buffer, DWORD size) {
  if (!device) return DIERR_NOTINITIALIZED;
  HRESULT hr = device->Poll();
  if (Retry(hr)) {
    device->Acquire();
    hr = device->Poll();
  }
  // This result replaces the one from Poll, so a device whose poll fails can still deliver its
  // state, and only the read decides what is returned.
  hr = device->GetDeviceState(size, buffer);
  if (Retry(hr)) {
    device->Acquire();
    hr = device->GetDeviceState(size, buffer);
  }
  return hr;
}

void INPUT_init() {
  if (g_input.done) return;
  if (DirectInputCreate(DIRECTINPUT_VERSION_0700, g_input.di) != DI_OK) {
    // Whatever was created is released before the error is raised. The code after SYS_error relies
    // on it not returning.
    INPUT_shutdown();
    SYS_error("INPUT_init - Error initializing\n");
  }
  HWND window = WINDOW_input();
  const HRESULT listed = g_input.di->EnumDevices(0, [&](DIDEVICEINSTANCE const& d) {
    const DWORD type = d.dwDevType & 0xFF;
    DIDATAFORMAT format;
    DWORD level;
    switch (type) {
      case DIDEVTYPE_MOUSE: format = DIDATAFORMAT::Mouse, level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND; break;
      case DIDEVTYPE_KEYBOARD: format = DIDATAFORMAT::Keyboard, level = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND; break;
      // DirectInput plays force feedback effects only on a device held exclusively, hence the
      // different level for joysticks.
      case DIDEVTYPE_JOYSTICK: format = DIDATAFORMAT::Joystick, level = DISCL_EXCLUSIVE | DISCL_FOREGROUND; break;
      default: return DIENUM_CONTINUE;
    }
    Entry& e = g_input.entries[g_input.count];
    // A device that fails any step is dropped and count stays put, so the next one reuses the slot
    // and the list has no holes.
    if (g_input.di->CreateDevice(d, e.device) != DI_OK || e.device->SetDataFormat(format) != DI_OK ||
        e.device->SetCooperativeLevel(window, level) != DI_OK) {
      e = Entry{};
      return DIENUM_CONTINUE;
    }
    e.flags = 0;
    e.state = INPUT_State{};
    e.state.type = d.dwDevType;
    ++g_input.count;
    // Stopping at the limit keeps the next callback from writing past the last entry.
    return g_input.count < INPUT_MAX_DEVICES ? DIENUM_CONTINUE : DIENUM_STOP;
  });
  if (listed != DI_OK) {
    INPUT_shutdown();
    SYS_error("INPUT_init - Error initializing\n");
  }
  g_input.done = true;
  SYS_addShutdownCallback(INPUT_shutdown);
  PRINT_printf(PRINT_INPUT, "INPUT_init: %d devices\n", g_input.count);
}

int INPUT_count() { return g_input.count; }

// The other INPUT_ functions use this as their range check too.
CDirectInputDevice* INPUT_device(int device) {
  return device >= 0 && device < g_input.count ? g_input.entries[device].device.get() : nullptr;
}

bool INPUT_forceFeedbackReady(int device) {
  return INPUT_device(device) && (g_input.entries[device].flags & 1u);
}

void INPUT_setForceFeedbackReady(int device, bool ready) {
  if (!INPUT_device(device)) return;
  std::uint32_t& flags = g_input.entries[device].flags;
  flags = ready ? flags | 1u : flags & ~1u;
}

// A null device also gives -1. Ownership passes in either case: a refused device is destroyed
// along with the parameter.
int INPUT_addDevice(std::unique_ptr<CDirectInputDevice> device, std::uint32_t devType) {
  if (!device || g_input.count >= INPUT_MAX_DEVICES) return -1;
  Entry& e = g_input.entries[g_input.count];
  e.device = std::move(device);
  e.flags = 0;
  e.state = INPUT_State{};
  e.state.type = devType;
  return g_input.count++;
}

// The result is either a pointer or an integer carried in one. The range check comes first even
// for the count, so an empty list answers null, which reads as 0.
void* INPUT_getstate(int device, int what) {
  if (device < 0 || device >= g_input.count || !g_input.entries[device].device) return nullptr;
  Entry& e = g_input.entries[device];
  switch (what) {
    case INPUT_STATE_COUNT: return AsPointer(g_input.count);
    case INPUT_STATE_ABOUT: return INPUT_describe(e.device.get(), &g_input.about) ? &g_input.about : nullptr;
    case INPUT_STATE_READ:
      INPUT_poll(e.device.get(), e.state.data, StateSize(e.state.type));
      return &e.state;
    case INPUT_STATE_RANGEMODE: {
      DWORD mode;
      // 0 marks a failed query, distinct from the two axis modes, 2 and 3.
      if (e.device->GetAxisMode(&mode) != DI_OK) return AsPointer(0);
      return AsPointer(mode == DIPROPAXISMODE_ABS ? INPUT_AXIS_ABSOLUTE : INPUT_AXIS_RELATIVE);
    }
    default: SYS_error("[INPUT] - Invalid getstate (%d)\n", what);
  }
}

// Also runs on a partly built list when INPUT_init fails, and may be repeated. Clearing done lets
// a later INPUT_init list the devices again.
void INPUT_shutdown() {
  // Effects go before the devices they play on.
  RUMBLE_releaseAll();
  for (int i = 0; i < g_input.count; ++i) {
    if (g_input.entries[i].device) g_input.entries[i].device->Unacquire();
    g_input.entries[i] = Entry{};
  }
  g_input.count = 0;
  g_input.di.reset();
  g_input.done = false;
}

// May be called again: the handler, the device and the shutdown callback are each set up only if
// they are not there yet, while position, wheel and modes start afresh.
void MOUSE_init() {
  if (!g_mouse.wheelHandler) {
    g_mouse.wheelHandler = true;
    WINDOW_sethandler(WM_MOUSEWHEEL, WheelHandler);
  }
  if (!g_mouse.device) {
    std::unique_ptr<CDirectInput> di;
    std::unique_ptr<CDirectInputDevice> dev;
    if (DirectInputCreate(DIRECTINPUT_VERSION_0700, di) == DI_OK && di->CreateSystemMouse(dev) == DI_OK &&
        dev->SetDataFormat(DIDATAFORMAT::Mouse) == DI_OK && dev->SetAxisMode(DIPROPAXISMODE_REL) == DI_OK) {
      // Both are kept only after every step succeeded, so the mouse has a complete device or none.
      // Without one, cursor mode still works.
      g_mouse.di = std::move(di);
      g_mouse.device = std::move(dev);
    }
  }
  g_mouse.state = MOUSE_State{};
  g_mouse.wheelAccumulator = 0;
  // 2 is INPUT_AXIS_ABSOLUTE: device movement is summed into a position. With 3 a read hands out
  // the raw movement instead.
  g_mouse.rangeMode = 2;
  g_mouse.clamp = 1;
  g_mouse.accessMode = MOUSE_ACCESS_CURSOR;
  // The state was just zeroed, so this sends the cursor to 0, 0. The position stored below is then
  // read back from the system, in the main window's coordinates if there is one.
  EnterCursorMode();
  if (!g_mouse.shutdownRegistered) {
    g_mouse.shutdownRegistered = true;
    SYS_addShutdownCallback(MOUSE_shutdown);
  }
  POINT p{0, 0};
  GetCursorPos(&p);
  if (HWND main = WINDOW_main()) ScreenToClient(main, &p);
  g_mouse.state.x = p.x;
  g_mouse.state.y = p.y;
}

// Returns 1 when the value was taken and 0 when the device refused the new cooperative level.
// Coordinates are stored as given, and the system cursor follows only in cursor mode.
int MOUSE_setstate(int what, int value) {
  switch (what) {
    case INPUT_STATE_X:
      g_mouse.state.x = value;
      if (g_mouse.accessMode == MOUSE_ACCESS_CURSOR) WINDOW_setcursor(g_mouse.state.x, g_mouse.state.y);
      return 1;
    case INPUT_STATE_Y:
      g_mouse.state.y = value;
      if (g_mouse.accessMode == MOUSE_ACCESS_CURSOR) WINDOW_setcursor(g_mouse.state.x, g_mouse.state.y);
      return 1;
    case INPUT_STATE_WHEEL: g_mouse.state.wheel = value; return 1;
    case INPUT_STATE_RANGEMODE: g_mouse.rangeMode = value; return 1;
    case INPUT_STATE_CLAMP: g_mouse.clamp = value; return 1;
    case INPUT_STATE_ACCESSMODE: break;
    default: SYS_error("[MOUSE] - Invalid setstate\n");
  }
  if (!g_mouse.device)
    SYS_error(
        "MOUSE_setstate(INPUT_STATE_ACCESSMODE) - Cannot change the access mode as Direct Input was not "
        "initialized correctly\n");
  g_mouse.accessMode = value;
  if (value == MOUSE_ACCESS_CURSOR) {
    EnterCursorMode();
    return 1;
  }
  // Any access mode other than cursor or exclusive takes the shared level.
  const DWORD level = DISCL_FOREGROUND | (value == MOUSE_ACCESS_EXCLUSIVE ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE);
  CDirectInputDevice* dev = g_mouse.device.get();
  HWND window = WINDOW_input();
  // A level cannot change while the device is acquired.
  dev->Unacquire();
  const HRESULT hr = dev->SetCooperativeLevel(window, level);
  if (hr == DI_OK) dev->Acquire();
  return hr == DI_OK ? 1 : 0;
}

// Reads return a pointer to the one shared state, which the next read overwrites. The latch is
// used only in cursor mode; a device read leaves it alone.
void* MOUSE_getstate(int what, std::uint8_t* latch) {
  switch (what) {
    case INPUT_STATE_ABOUT:
      if (!g_mouse.device) SYS_error("MOUSE_getstate(INPUT_STATE_ABOUT) - Error initializing Direct Input\n");
      return INPUT_describe(g_mouse.device.get(), &g_mouse.about) ? &g_mouse.about : nullptr;
    case INPUT_STATE_ACCESSMODE: return AsPointer(g_mouse.accessMode);
    case INPUT_STATE_RANGEMODE: return AsPointer(g_mouse.rangeMode);
    case INPUT_STATE_CLAMP: return AsPointer(g_mouse.clamp);
    case INPUT_STATE_READ: break;
    default: SYS_error("[MOUSE] - Invalid getstate\n");
  }
  MOUSE_State& s = g_mouse.state;
  const bool clamp = g_mouse.clamp != 0;
  if (g_mouse.accessMode == MOUSE_ACCESS_CURSOR) {
    int buttons = 0, down = 0;
    WINDOW_getcursor(&buttons, &s.x, &s.y, &down);
    // The range is 0 to 0 until MOUSE_setrange is called, and MOUSE_init turns clamping on, so the
    // wheel stays at 0 until then.
    s.wheel = ClampIf(clamp, std::int64_t{s.wheel} + g_mouse.wheelAccumulator, g_mouse.wheelMin, g_mouse.wheelMax);
    g_mouse.wheelAccumulator = 0;
    // A press between two reads shows as down in the second, even when
    // its release came before it: the reader (its latch byte, or the
    // readers without one) keeps the press counts it saw last. Else a
    // click shorter than the time between two polls was lost (a busy
    // machine's frames).
    unsigned presses[3], downs;
    WINDOW_getpresses(presses, &downs);
    std::lock_guard<std::mutex> seenGuard(g_mouse.seenLock);
    SeenPresses& seen = g_mouse.seen[latch];
    if (!seen.primed) {
      std::copy(presses, presses + 3, seen.presses);
      seen.downs = downs;
      seen.primed = true;
    }
    for (int b = 0; b < 3; ++b) {
      // A click that began and ended between two reads leaves its bit in buttons clear but moves
      // the count, say from 4 to 5. It shows as down in this read and as up in the next.
      const bool pressed = (buttons & (1 << b)) || presses[b] != seen.presses[b];
      s.buttons[b] = pressed ? 0x70 : 0;
      seen.presses[b] = presses[b];
    }
    if (latch) {
      // One press reads once: the first read after the down message,
      // whatever came between; the latch stays set while a button is down.
      s.buttons[3] = downs != seen.downs ? 1 : 0;
      seen.downs = downs;
      *latch = s.buttons[3] || buttons ? 1 : 0;
    } else {
      s.buttons[3] = static_cast<std::uint8_t>(down);
    }
    return &s;
  }
  DIMOUSESTATE d;
  // When the read fails, the caller gets the previous state unchanged.
  if (INPUT_poll(g_mouse.device.get(), &d, sizeof d) != DI_OK) return &s;
  if (g_mouse.rangeMode == 3) {
    s.x = d.lX, s.y = d.lY, s.wheel = d.lZ;
  } else {
    // Movement is relative and is added to the last position: x 790 with a movement of 30 and xMax
    // 799 stops at 799.
    s.x = ClampIf(clamp, std::int64_t{s.x} + d.lX, g_mouse.xMin, g_mouse.xMax);
    s.y = ClampIf(clamp, std::int64_t{s.y} + d.lY, g_mouse.yMin, g_mouse.yMax);
    s.wheel = ClampIf(clamp, std::int64_t{s.wheel} + d.lZ, g_mouse.wheelMin, g_mouse.wheelMax);
  }
  std::memcpy(s.buttons, d.rgbButtons, sizeof s.buttons);
  return &s;
}

// All minima come first, then all maxima. The window's clamp covers only x and y; the wheel is
// limited when it is read.
void MOUSE_setrange(int xMin, int yMin, int wheelMin, int xMax, int yMax, int wheelMax) {
  g_mouse.xMin = xMin, g_mouse.yMin = yMin, g_mouse.wheelMin = wheelMin;
  g_mouse.xMax = xMax, g_mouse.yMax = yMax, g_mouse.wheelMax = wheelMax;
  WINDOW_setclamp(xMin, yMin, xMax, yMax);
  int x = 0, y = 0;
  WINDOW_getcursor(nullptr, &x, &y, nullptr);
  WINDOW_setcursor(x, y);
}

// The device goes before the DirectInput object that made it. shutdownRegistered stays set, so a
// later MOUSE_init does not register the callback twice.
void MOUSE_shutdown() {
  if (g_mouse.device) g_mouse.device->Unacquire();
  g_mouse.device.reset();
  g_mouse.di.reset();
  if (g_mouse.wheelHandler) WINDOW_sethandler(WM_MOUSEWHEEL, nullptr);
  g_mouse.wheelHandler = false;
  std::lock_guard<std::mutex> seenGuard(g_mouse.seenLock);
  // After another MOUSE_init each reader starts over by recording the current press counts.
  g_mouse.seen.clear();
}

void KEYBOARD_init() {
  std::unique_ptr<CDirectInput> di;
  std::unique_ptr<CDirectInputDevice> dev;
  if (DirectInputCreate(DIRECTINPUT_VERSION_0700, di) == DI_OK && di->CreateSystemKeyboard(dev) == DI_OK &&
      dev->SetDataFormat(DIDATAFORMAT::Keyboard) == DI_OK &&
      dev->SetCooperativeLevel(WINDOW_input(), DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY) == DI_OK) {
    g_keyboard.di = std::move(di);
    g_keyboard.device = std::move(dev);
  } else {
    g_keyboard.device.reset();
    g_keyboard.di.reset();
  }
  SYS_addShutdownCallback(KEYBOARD_shutdown);
  // Set even when no device could be created, so KEYBOARD_active tells that init ran, not that
  // keys can be read.
  g_keyboard.active = true;
}

void* KEYBOARD_getstate(int what) {
  if (what == INPUT_STATE_ABOUT)
    return INPUT_describe(g_keyboard.device.get(), &g_keyboard.about) ? &g_keyboard.about : nullptr;
  // Without a device, or after a failed read, the array keeps its earlier contents; it is all zero
  // before the first successful read.
  if (g_keyboard.device) INPUT_poll(g_keyboard.device.get(), g_keyboard.keys, sizeof g_keyboard.keys);
  return g_keyboard.keys;
}

void KEYBOARD_shutdown() {
  if (g_keyboard.device) g_keyboard.device->Unacquire();
  g_keyboard.device.reset();
  g_keyboard.di.reset();
  // Taking the callback off the list pairs with KEYBOARD_init, which adds it on each call.
  SYS_removeShutdownCallback(KEYBOARD_shutdown);
  g_keyboard.active = false;
}

bool KEYBOARD_active() { return g_keyboard.active; }
