#pragma once
// Force-feedback effects on the engine's game devices (INPUT_): a table of
// 32 effect slots, effects created from a small parameter record, updates
// that send only what changed, start, download and unload, the reset that
// readies a device and the release at shutdown. A call that fails because
// the device lost its acquisition is tried once more after re-acquiring
// it; errors go back to the caller, nothing is printed.
#include "platform/dinput/dinput.h"

#include <cstdint>

constexpr int RUMBLE_SLOTS = 32;
constexpr int RUMBLE_TYPES = 13;
constexpr int RUMBLE_PARAMETER_BYTES = 48;
constexpr std::int32_t RUMBLE_MAX_DURATION = 1500000;  // microseconds, for a finite update
constexpr DWORD RUMBLE_SAMPLE_PERIOD = 2000;

// Effect types.
enum : std::int32_t {
  RUMBLE_CONSTANT = 0,
  RUMBLE_RAMP = 1,
  RUMBLE_CUSTOM = 2,
  RUMBLE_SQUARE = 3,
  RUMBLE_SINE = 4,
  RUMBLE_TRIANGLE = 5,
  RUMBLE_SAWTOOTH_UP = 6,
  RUMBLE_SAWTOOTH_DOWN = 7,
  RUMBLE_SPRING = 8,
  RUMBLE_SPRING_TWO_AXES = 9,  // a condition for each axis, direction 90 degrees
  RUMBLE_DAMPER = 10,
  RUMBLE_INERTIA = 11,
  RUMBLE_FRICTION = 12,
};

// The effect's DirectInput parameter block and its size.
std::uint32_t RUMBLE_typeParameterSize(std::int32_t type);

struct RUMBLE_Params {
  std::int32_t type;
  // The type's parameter block (DICONSTANTFORCE, DIRAMPFORCE,
  // DICUSTOMFORCE, DIPERIODIC, one or two DICONDITIONs).
  std::uint8_t typeParameters[RUMBLE_PARAMETER_BYTES];
  std::int32_t duration;       // microseconds; -1 plays until stopped
  std::int32_t gain;           // 0 to 100
  std::int32_t axes;           // 1 the X axis, 2 the Y axis, anything else both
  std::int32_t triggerButton;  // -1 none, else a joystick button 0 to 31
  std::int32_t triggerRepeatInterval;
  std::int32_t direction;      // degrees
};

// What RUMBLE_update does after the values: 1 start the effect, 2 start it
// only when something changed, 3 download it. An effect that plays until
// stopped and already plays is not started again.
constexpr int RUMBLE_MODE_START = 1, RUMBLE_MODE_START_IF_CHANGED = 2, RUMBLE_MODE_DOWNLOAD = 3;

// Readies a device that reports force feedback: resets it once (stopping
// and unloading its effects, which frees their slots). False for a device
// without force feedback or whose reset failed.
bool RUMBLE_prepareDevice(int device);
// An effect in the first free slot, created on a prepared device and left
// unloaded; its slot number, or -1 (no free slot, no such device, device
// not prepared, type above 12, creation refused).
int RUMBLE_create(int device, const RUMBLE_Params& params);
// Each value given (not null) is compared with the slot's; the changed ones
// are sent together. `typeParameters` is a block of 48 bytes, `extra` four
// values kept as the effect's envelope. True when something changed; false
// also for a free or unknown slot.
bool RUMBLE_update(int slot, int mode, const void* typeParameters, const std::int32_t* duration,
                   const std::int32_t* gain, const std::int32_t* triggerButton, const std::int32_t* direction,
                   const std::int32_t* extra);
// Plays the effect once; it counts as playing once a start succeeded.
HRESULT RUMBLE_start(int slot);
HRESULT RUMBLE_download(int slot);
HRESULT RUMBLE_unload(int slot);
// Releases every effect and resets every prepared device (INPUT_shutdown).
void RUMBLE_releaseAll();

// The slot's device, -1 when free or unknown; whether a start succeeded.
int RUMBLE_slotDevice(int slot);
bool RUMBLE_isPlaying(int slot);
