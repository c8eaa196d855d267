// The pad readings of the match code and the command read modes of the
// nine controller layouts.
#include "engine/sim/match/rules/pad.h"

#include "engine/platform/util/engmath.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

PadState g_pads[kControllerSlots];
PadVibration g_vibrations[64];
std::int32_t g_vibrationCount = 0;

// Per layout, the read mode of commands 0..23: 0 and 5 not readable, 1 a
// signed press, 2 and 4 the raw value, 3 pressed, 6 the high byte.
constexpr std::uint8_t kModes[9][kPadCommands] = {
    {1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
    {1, 1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
    {2, 2, 0, 0, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
    {2, 2, 2, 2, 0, 0, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 4, 0, 0, 0, 0, 6, 0},
    {1, 1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 4, 4, 0, 0, 0, 5, 6},
    {1, 1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
    {2, 2, 2, 2, 2, 2, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 4, 0, 0, 0, 0, 0, 6, 0},
    {1, 1, 1, 1, 2, 2, 4, 4, 4, 4, 4, 4, 3, 3, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
    {1, 1, 1, 1, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0, 0, 6, 0},
};

}  // namespace

std::int32_t PAD_index(const ControllerSlot* pad) {
  if (!pad) return -1;
  for (int i = 0; i < kControllerSlots; ++i)
    if (&CONTROL_slot(i) == pad) return i;
  return -1;
}

PadState* PAD_state(ControllerSlot* pad) {
  const std::int32_t i = PAD_index(pad);
  return i >= 0 ? &g_pads[i] : nullptr;
}
const PadState* PAD_state(const ControllerSlot* pad) {
  const std::int32_t i = PAD_index(pad);
  return i >= 0 ? &g_pads[i] : nullptr;
}

void PAD_resetAll() {
  for (PadState& p : g_pads) p = PadState{};
  g_vibrationCount = 0;
}

bool PAD_getStickDirection(const ControllerSlot* pad, float* heading) {
  *heading = 0;
  PadState* s = const_cast<PadState*>(PAD_state(pad));
  if (!s) return false;
  if (s->heldUntil > SIM_now()) {
    *heading = s->heldHeading;
    return true;
  }
  s->heldUntil = 0;
  if (s->stickDeflection != 0) {
    *heading = s->stickHeading;
    return true;
  }
  return false;
}

float PAD_getStickDeflection(const ControllerSlot* pad) {
  const PadState* s = PAD_state(pad);
  return s ? s->stickDeflection : 0.0f;
}

bool PAD_getStickAngle(const ControllerSlot* pad, float* heading) {
  *heading = 0;
  const PadState* s = PAD_state(pad);
  if (!s || s->stickDeflection == 0) return false;
  *heading = s->stickHeading;
  return true;
}

bool PAD_getStickHeading(const ControllerSlot* pad, float* direction) { return PAD_getStickAngle(pad, direction); }

bool PAD_getSecondStickHeading(const ControllerSlot* pad, float* direction) {
  *direction = 0;
  const PadState* s = PAD_state(pad);
  if (!s || s->secondDeflection == 0) return false;
  *direction = s->secondHeading;
  return true;
}

std::int32_t PAD_testStickHeading(const ControllerSlot* pad, std::int32_t, float heading, std::int32_t) {
  const PadState* s = PAD_state(pad);
  if (!s || s->stickDeflection == 0) return 0;
  // The pad's angles run a quarter turn on from the pitch's headings.
  const float padHeading = MATH_wrapTurns(heading + 0.25f);
  return MATH_absWrappedTurns(MATH_wrapTurns(s->stickHeading + 0.25f) - padHeading) <= 0.125f ? 1 : 0;
}

void PAD_setPlayer(ControllerSlot* pad, Player* player) {
  if (pad) pad->player = player;
}

void PAD_refreshPlayer(ControllerSlot*) {}

const std::uint8_t* PAD_getCommandModes(std::int32_t layout) {
  return (layout >= 0 && layout <= 8) ? kModes[layout] : nullptr;
}

std::int32_t PAD_readByMode(std::int32_t mode, std::int32_t value) {
  switch (mode) {
    case 1:
      return value < 0 ? -1 : (value > 0 ? 1 : 0);
    case 2:
    case 4:
      return value;
    case 3:
      return value > 0 ? 1 : 0;
    case 6:
      return value >> 8;
    default:
      return 0;
  }
}

std::int32_t PAD_getControl(const ControllerSlot* pad, std::int32_t index) {
  const PadState* s = PAD_state(pad);
  if (!s || index < 0 || index >= kPadCommands) return 0;
  const std::uint8_t* modes = PAD_getCommandModes(s->layout);
  if (!modes) return 0;
  return PAD_readByMode(modes[index], s->commands[index]);
}

void PAD_vibrate(const ControllerSlot* pad, std::int32_t strength, float heading, std::int32_t ticks) {
  const std::int32_t i = PAD_index(pad);
  if (i < 0) return;
  if (g_vibrationCount == 64) {
    for (int k = 1; k < 64; ++k) g_vibrations[k - 1] = g_vibrations[k];
    --g_vibrationCount;
  }
  g_vibrations[g_vibrationCount++] = PadVibration{i, strength, heading, ticks};
}

std::int32_t PAD_drainVibrations(PadVibration* out, std::int32_t max) {
  const std::int32_t n = g_vibrationCount < max ? g_vibrationCount : max;
  for (int k = 0; k < n; ++k) out[k] = g_vibrations[k];
  for (int k = n; k < g_vibrationCount; ++k) g_vibrations[k - n] = g_vibrations[k];
  g_vibrationCount -= n;
  return n;
}

bool PAD_isAction11Active(const Player* p) { return p && PAD_getControl(p->controller, 11) != 0; }
