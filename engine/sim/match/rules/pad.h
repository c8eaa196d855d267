#pragma once
// The user pads as the match code reads them: stick headings and
// deflections, the held direction with its timer, the second stick, the
// command values with the read modes of the controller's layout, and the
// player each controller steers. The controller layer fills each slot's
// pad state every tick (tests script it); vibration requests are kept in a
// log that the force-feedback layer drains.
#include <cstdint>

struct ControllerSlot;
struct Player;

constexpr int kPadCommands = 24;

struct PadState {
  float stickHeading = 0;     // turns
  float stickDeflection = 0;  // 0 centred .. 1
  float heldHeading = 0;      // the held direction and the tick it lasts until
  std::int32_t heldUntil = 0;
  float secondHeading = 0;
  float secondDeflection = 0;
  std::int16_t commands[kPadCommands] = {};
  std::int32_t layout = 0;  // 0..8
  std::int32_t number = 0;  // the controller's number shown over its player
};

// The pad state of a controller (null for a null controller).
PadState* PAD_state(ControllerSlot* controller);
const PadState* PAD_state(const ControllerSlot* controller);
void PAD_resetAll();

bool PAD_getStickDirection(const ControllerSlot* pad, float* heading);
float PAD_getStickDeflection(const ControllerSlot* pad);
bool PAD_getStickAngle(const ControllerSlot* pad, float* heading);
bool PAD_getStickHeading(const ControllerSlot* pad, float* direction);
bool PAD_getSecondStickHeading(const ControllerSlot* pad, float* direction);
// Whether the stick matches the heading (turns, the pad's convention is a
// quarter turn on); a and b pass through to the pad layer's test.
std::int32_t PAD_testStickHeading(const ControllerSlot* pad, std::int32_t a, float heading, std::int32_t b);
void PAD_setPlayer(ControllerSlot* pad, Player* player);
void PAD_refreshPlayer(ControllerSlot* pad);
// The slot index of a controller record, -1 for none.
std::int32_t PAD_index(const ControllerSlot* pad);

// The read modes of a layout (24 modes), null for a layout outside 0..8.
const std::uint8_t* PAD_getCommandModes(std::int32_t layout);
// A command's value read by its mode in the pad's layout.
std::int32_t PAD_getControl(const ControllerSlot* pad, std::int32_t index);
// Reads a raw value by a read mode.
std::int32_t PAD_readByMode(std::int32_t mode, std::int32_t value);

struct PadVibration {
  std::int32_t controller;
  std::int32_t strength;
  float heading;
  std::int32_t ticks;
};
void PAD_vibrate(const ControllerSlot* pad, std::int32_t strength, float heading, std::int32_t ticks);
// The requests since the last drain, oldest first; at most 64 are kept.
std::int32_t PAD_drainVibrations(PadVibration* out, std::int32_t max);

// Control 11 of the player's pad is held (the set-piece taker's selector
// and the sprint); false without a pad.
bool PAD_isAction11Active(const Player* p);
