#pragma once
// The users' tactic buttons during a match: two directional controls
// toggle four quick tactics each (a modifier selects the second four), one
// button cycles the side's mentality and another its tactic preset. The
// first press of either button shows the current value on its indicator;
// presses while it shows change it.
#include <cstdint>

struct ControllerSlot;

constexpr std::int32_t kQuickTactics = 8;
// How long a tactic indicator shows after a press.
constexpr std::int32_t kTacticIndicatorTicks = 100;
// The indicator type of side 0's mentality; side 1's is the next. The
// tactic indicators carry the side in their first value (the HUD places and
// shows the side's display by it) and the value shown in their second.
constexpr std::int32_t kMentalityIndicator = 13;

// The pad's logical inputs the buttons read.
enum : std::int32_t {
  TACTIC_INPUT_GROUP_A = 4,
  TACTIC_INPUT_GROUP_B = 5,
  TACTIC_INPUT_MODIFIER = 10,
  TACTIC_INPUT_MENTALITY = 17,
  TACTIC_INPUT_PRESET = 32,
};

// A quick tactic: the tactic slot (0..6 of the side's team block) it sets
// and the value it sets it to.
struct QuickTactic {
  std::int32_t slot;
  std::int32_t value;
};
// The side's eight quick tactics; the match start gives each its default.
QuickTactic& TACTICS_quickTactic(std::int32_t side, std::int32_t index);
void TACTICS_resetQuickTactics();

void TACTICS_checkAllControllers();
void TACTICS_checkController(ControllerSlot* controller);
void TACTICS_toggleQuickTactic(std::int32_t index, std::int32_t side);
// The side's first present and enabled tactic set (1..4), -1 for none.
std::int32_t TACTICS_getActivePreset(std::int32_t side);

// Event payloads.
struct TacticMentalityEvent {
  std::int32_t side, oldIndex, newIndex;
};
struct TacticPresetEvent {
  std::int32_t side, oldPreset, newPreset;
};
struct QuickTacticEvent {
  std::int32_t side;
  std::int32_t secondGroup;
  std::int32_t on[4];
};
