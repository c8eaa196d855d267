#pragma once
// The fixed-size states the input devices produce: keyboard, mouse and pad,
// each at the start of the 84-byte device state that travels to the peers
// unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace OrbaInput {

// Device slots, fixed for the whole run.
enum : int {
  kSlotKeyboard = 0,
  kSlotMouse = 1,
  kSlotKeyboardPad = 2,
  kSlotFirstPad = 3,
  kDeviceSlots = 6,
};

// Device kinds of the pollers (not the state types below).
enum : std::int32_t { kKindKeyboard = 0, kKindMouse = 1, kKindPad = 2 };

// State types written into a device state; -1 marks an empty record.
enum : std::int32_t { kStateEmpty = -1, kStateKeyboard = 0, kStatePad = 1, kStateMouse = 2 };

constexpr int kKeySlots = 66;
constexpr int kPadActions = 34;
// The pad action a pause request presses.
constexpr int kPadPauseAction = 8;

#pragma pack(push, 1)

struct KeyboardState {
  // Bit 7 while the key is down; bits 0-6 the low bits of its character.
  std::uint8_t keys[kKeySlots];
  std::uint8_t connected;
};
static_assert(sizeof(KeyboardState) == 67);

struct MouseState {
  std::int16_t x, y;
  std::int32_t wheel;
  // 0 left, 1 right, 2 middle, 3 the click latch, 4 and 5 the two bytes
  // after the mouse module's button bytes.
  std::uint8_t buttons[6];
  std::uint8_t connected;
};
static_assert(sizeof(MouseState) == 15);

struct PadAction {
  std::uint8_t valueKind;
  std::uint8_t value;
};

struct PadState {
  PadAction actions[kPadActions];
  std::int32_t pointerGroundX, pointerGroundZ;
  std::uint8_t connected;
  std::uint8_t zero[3];
};
static_assert(sizeof(PadState) == 80);

struct DeviceState {
  std::uint8_t body[80];
  std::int32_t type;
};
static_assert(sizeof(DeviceState) == 84);

#pragma pack(pop)

// A device state holding one of the three states; the rest of the body zero.
template <class State>
DeviceState MakeDeviceState(const State& state, std::int32_t type) {
  static_assert(sizeof(State) <= sizeof(DeviceState::body));
  DeviceState d{};
  std::memcpy(d.body, &state, sizeof state);
  d.type = type;
  return d;
}

template <class State>
State StateOf(const DeviceState& d) {
  State s;
  std::memcpy(&s, d.body, sizeof s);
  return s;
}

}  // namespace OrbaInput
