#pragma once
// The engine's DirectInput devices: the game-device list (INPUT_), the
// system mouse (MOUSE_) and the system keyboard (KEYBOARD_).
#include "platform/dinput/dinput.h"

#include <cstdint>
#include <memory>

constexpr int INPUT_MAX_DEVICES = 32;
constexpr int INPUT_STATE_COUNT = 1;
constexpr int INPUT_STATE_ABOUT = 2;
constexpr int INPUT_STATE_X = 3;
constexpr int INPUT_STATE_Y = 4;
constexpr int INPUT_STATE_WHEEL = 5;
constexpr int INPUT_STATE_READ = 6;
constexpr int INPUT_STATE_ACCESSMODE = 7;
constexpr int INPUT_STATE_RANGEMODE = 8;
constexpr int INPUT_STATE_CLAMP = 9;

// Mouse access modes and axis/range modes.
constexpr int MOUSE_ACCESS_CURSOR = 4, MOUSE_ACCESS_EXCLUSIVE = 5;
constexpr int INPUT_AXIS_ABSOLUTE = 2, INPUT_AXIS_RELATIVE = 3;

// Capability flags of a description.
constexpr std::uint32_t INPUT_CAPS_ATTACHED = 1, INPUT_CAPS_FORCEFEEDBACK = 2;

struct INPUT_Description {
  std::uint16_t type;          // DIDEVTYPE_*
  std::uint32_t caps;          // INPUT_CAPS_*
  std::uint32_t axisMask;      // bit k: axis at state offset 4k (k < 8)
  std::uint32_t buttonMask;    // bit j: button j (j < 32)
  std::uint32_t povMask;       // bits 0..3
  char instanceName[259];
  char productName[259];
};

// What a read returns: the device's type word, then its state (80 bytes
// for joysticks, 16 for the mouse, 256 for the keyboard).
struct INPUT_State {
  std::uint32_t type;
  std::uint8_t data[256];
};

struct MOUSE_State {
  std::int32_t x, y, wheel;
  std::uint8_t buttons[4];
};

void INPUT_init();
// what 1: the device count (as an integer); 2: INPUT_Description*; 6: polls
// and returns INPUT_State*; 8: the axis mode. Null for a device beyond the
// list; any other `what` is fatal.
void* INPUT_getstate(int device, int what);
void INPUT_shutdown();
// Polls and reads, re-acquiring once after "input lost" or "not acquired"
// at each step; on failure the buffer keeps its contents.
HRESULT INPUT_poll(CDirectInputDevice* device, void* buffer, DWORD size);
bool INPUT_describe(CDirectInputDevice* device, INPUT_Description* out);
// The device count as INPUT_getstate(0, 1) reports it.
int INPUT_count();
// A listed device's DirectInput device; null beyond the list.
CDirectInputDevice* INPUT_device(int device);
// Whether the device's force feedback was reset for use (RUMBLE_); false
// beyond the list.
bool INPUT_forceFeedbackReady(int device);
void INPUT_setForceFeedbackReady(int device, bool ready);
// Appends a device to the list as INPUT_init lists one (tests give their
// own); its number, or -1 when the list is full.
int INPUT_addDevice(std::unique_ptr<CDirectInputDevice> device, std::uint32_t devType);

void MOUSE_init();
int MOUSE_setstate(int what, int value);
// 6: MOUSE_State*; 2: INPUT_Description*; 7, 8, 9: the value as an integer.
// `latch` (may be null) makes button byte 3 report a press once.
void* MOUSE_getstate(int what, std::uint8_t* latch);
void MOUSE_setrange(int xMin, int yMin, int wheelMin, int xMax, int yMax, int wheelMax);
void MOUSE_shutdown();

void KEYBOARD_init();
// 2: INPUT_Description*; otherwise the 256-byte key state.
void* KEYBOARD_getstate(int what);
void KEYBOARD_shutdown();
bool KEYBOARD_active();
