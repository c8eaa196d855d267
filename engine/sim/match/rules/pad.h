#pragma once
// The user pads as the match code reads them: stick headings and
// deflections, the held direction with its timer, the second stick, the
// command values with the read modes of the controller's layout, and the
// player each controller steers. The controller layer fills each slot's
// pad state every tick (tests script it); vibration requests are kept in a
// log that the force-feedback layer drains.
#include <cstdint>

#include "engine/platform/util/engmath.h"

struct ControllerSlot;
struct Player;

constexpr int kPadCommands = 24;
constexpr int kPadLayoutControls = 33;

struct PadState {
  float stickHeading = 0;     // turns
  float stickDeflection = 0;  // 0 centred .. 1
  float heldHeading = 0;      // the held direction and the tick it lasts until
  std::int32_t heldUntil = 0;
  float secondHeading = 0;
  float secondDeflection = 0;
  // This tick's controls as laid out for the row (controls 0..23 are read
  // by the layout's modes; 24..27 the mouse buttons, 30 the camera code),
  // and the last tick's, laid out again when the row changed.
  std::int16_t commands[kPadLayoutControls] = {};
  std::int16_t previousCommands[kPadLayoutControls] = {};
  std::int32_t layout = 0;  // 0..8
  std::int32_t number = 0;  // the controller's number shown over its player
  // The button configuration (0..4) and the layout rows of this and the
  // last tick.
  std::int32_t buttonConfig = 0;
  std::int32_t row = 0, previousRow = 0;
  // The smoothed stick direction: the smoothed and target angles, the
  // target before the last change and a pending snap (turns).
  float smoothedAngle = 0, targetAngle = 0, previousTarget = 0;
  std::uint8_t snapPending = 0;
  // The stick relative to the screen, the world heading of the tick before
  // the last stick change, and the ticks since the stick was last pushed.
  float stickRawAngle = 0, lastStickHeading = 0;
  std::int32_t ticksWithoutStick = 0;
  // The button context last chosen for the player (-1 none).
  std::int32_t context = 0;
  // The second stick's magnitude-over-half pushes: the tick of the last
  // and how many ticks in a row.
  std::int32_t stickBPushTick = -10000, stickBHoldCount = 0;
  std::uint8_t useMouse = 0;
  // The player the handlers last ran for: a new one resets the list.
  Player* handlersPlayer = nullptr;
  // The automatic switching's level of this pad (0.01 .. 1).
  float autoSwitchLevel = 1;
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

// What the pad records ask of the input layer around the match: whether the
// user whose device a pad record carries plays with the mouse (read when
// the record is attached to its first player), and the vibration of that
// device when it belongs to this machine. The back end installs them; null
// members answer no and do nothing.
struct PadLinks {
  std::uint8_t (*usesMouse)(std::int32_t record) = nullptr;
  void (*vibrateDevice)(std::int32_t record, std::int32_t strength, std::int32_t ticks) = nullptr;
};
void PAD_setLinks(const PadLinks& links);
const PadLinks& PAD_links();

// Control 11 of the player's pad is held (the set-piece taker's selector
// and the sprint); false without a pad.
bool PAD_isAction11Active(const Player* p);

// The stick's components (x, y as the device gives them, full scale 127)
// as an angle in turns (atan2 of x over y) and a magnitude: the larger
// component, so a full diagonal is 1; above 1 is 1, below 0.125 no stick
// (angle and magnitude 0).
void PAD_stickToAngle(std::int32_t x, std::int32_t y, float* angle, float* magnitude);
// Control types of the tables: 1 signed axis, 2 analog value, 3 digital
// button, 4 pressure button, 6 packed value; 0 and 5 none.
bool PAD_controlJustPressed(std::int32_t type, std::int32_t previous, std::int32_t current);
bool PAD_controlJustReleased(std::int32_t type, std::int32_t previous, std::int32_t current);

// The physical control that logical control i is written to in the button
// configuration's row (0..2); i itself outside the tables.
std::int32_t PAD_layoutTarget(std::int32_t buttonConfig, std::int32_t row, std::int32_t i);
// The row of the layout for the controlled player: 2 at a kick-off
// (restart kind 1), 1 while an opponent holds the ball and the player is
// neither dribbling nor in first touch, else 0.
std::int32_t PAD_chooseLayoutRow(const Player* p);
// Lays the 33 values out by the row: a digital source read by an analog
// target becomes -1, 0 or 1 past 64; an analog source read by a digital
// target is scaled by 128; others are copied. types holds the control
// types of controls 0..5 (the device's table).
void PAD_applyLayoutValues(const std::int16_t* in, std::int16_t* out, std::int32_t buttonConfig, std::int32_t row,
                           const std::uint8_t* types);
// One step of the stick direction's smoothing: with no direction the
// facing is taken and a snap is pending; a reversal snaps; else steps of
// 4, 10 or 20 degrees by the distance, and a snap past "DIGITAL_SNAPTOANGLE"
// degrees.
void PAD_smoothAngle(PadState* s, bool hasDirection, float direction, float facing);
// The player's stick direction (his facing without one), on 45-degree
// steps when "QUANTIZE_ANALOG_PAD_ANGLE" is on (a missing key counts as
// on) or the button configuration is 2 or 3; wrapped.
float PAD_getQuantisedDirection(const Player* p);

// The stick's angle relative to the screen while it is pushed.
bool PAD_getRawStickAngle(const ControllerSlot* pad, float* angle);
// The pointer's ground point (controls 22 and 23; a component whose
// control the layout cannot read is 0).
COORD3 PAD_getPointerTarget(const ControllerSlot* pad);
// "OPTIONS/AUTO_SWITCH_LEVEL%d" of the slot times 0.01 within 0.01 .. 1,
// 1 when the key is missing.
float PAD_autoSwitchLevelSetting(std::int32_t slot);
bool PAD_hasController(const Player* p);
// Control 7, 8 or 9 of the player's pad is held.
bool PAD_isKickOffCommandHeld(const Player* p);
bool PAD_isAction12Active(const Player* p);
bool PAD_isAction13Active(const Player* p);
// The n-th (modulo the team's count of human controllers) controller
// steering a player of the team, in slot order; null for none.
ControllerSlot* PAD_findTeamController(std::int32_t n, std::int32_t team);
// Moves that controller to the player unless it already steers him.
void PAD_giveToPlayer(std::int32_t n, Player* player);
// Every controller moves to its team's player nearest the ball.
void PAD_rebalanceAll();
