// The pad readings of the match code and the command read modes of the
// nine controller layouts.
#include "engine/sim/match/rules/pad.h"

#include <cstdio>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/engmath.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/game/game.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Entry i belongs to CONTROL_slot(i), so the array must stay in slot order. Resets overwrite the
// records in place, which keeps pointers from PAD_state valid.
PadState g_pads[kControllerSlots];
// Only the first g_vibrationCount entries are pending, oldest first. PAD_vibrate and
// PAD_drainVibrations both shift entries down to keep them packed from index 0.
PadVibration g_vibrations[64];
std::int32_t g_vibrationCount = 0;
PadLinks g_links;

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

// The match is by address, so a copy of a slot record gives -1 just as null does.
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

// The automatic switching levels fall back to the default of 1 here, not to the setting;
// CONTROL_setupAutoSwitching reads that. The installed links are kept.
void PAD_resetAll() {
  for (PadState& p : g_pads) p = PadState{};
  g_vibrationCount = 0;
}

// A held direction wins over the live stick while its end tick lies ahead of the current one. The
// heading is written even on failure, so it must not be null.
bool PAD_getStickDirection(const ControllerSlot* pad, float* heading) {
  *heading = 0;
  // The const is cast away because an expired hold is cleared below, so this query changes the
  // pad's record.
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

// Reads the live stick only. A direction still held by the timer is ignored here, unlike in
// PAD_getStickDirection.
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

// The heading matches within an eighth of a turn, 45 degrees, to either side. The quarter turn is
// added to both angles and cancels out: stick 0.1 against heading 0.2 differs by 0.1 and gives 1.
// A centred stick matches nothing.
std::int32_t PAD_testStickHeading(const ControllerSlot* pad, std::int32_t, float heading, std::int32_t) {
  const PadState* s = PAD_state(pad);
  if (!s || s->stickDeflection == 0) return 0;
  // The pad's angles run a quarter turn on from the pitch's headings.
  const float padHeading = MATH_wrapTurns(heading + 0.25f);
  return MATH_absWrappedTurns(MATH_wrapTurns(s->stickHeading + 0.25f) - padHeading) <= 0.125f ? 1 : 0;
}

// Sets only the slot's side of the link; the player's own controller pointer is left as it is. A
// null player detaches the slot.
void PAD_setPlayer(ControllerSlot* pad, Player* player) {
  if (pad) pad->player = player;
}

void PAD_refreshPlayer(ControllerSlot*) {}

const std::uint8_t* PAD_getCommandModes(std::int32_t layout) {
  return (layout >= 0 && layout <= 8) ? kModes[layout] : nullptr;
}

// Mode 1 keeps just the sign, with no dead zone, while mode 3 reads a negative value as 0. Mode 6
// drops the low byte, so 256 reads as 1 and 255 as 0. Modes 0 and 5 end in the default.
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

// Only controls 0..23 have a read mode, so the later entries of commands cannot be read through
// here and give 0. So do a null pad and a layout outside the table.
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
  // A full log drops its oldest request to make room, so the newest 64 survive when nobody drains
  // it.
  if (g_vibrationCount == 64) {
    for (int k = 1; k < 64; ++k) g_vibrations[k - 1] = g_vibrations[k];
    --g_vibrationCount;
  }
  g_vibrations[g_vibrationCount++] = PadVibration{i, strength, heading, ticks};
  // The device is driven at once, whether or not the log is ever drained. The heading goes into
  // the log only.
  if (g_links.vibrateDevice) g_links.vibrateDevice(i, strength, ticks);
}

void PAD_setLinks(const PadLinks& links) { g_links = links; }
const PadLinks& PAD_links() { return g_links; }

// Hands out the oldest requests and moves the rest to the front. With 5 pending and max 2, entries
// 0 and 1 are copied out, 2..4 move to 0..2 and the count becomes 3.
std::int32_t PAD_drainVibrations(PadVibration* out, std::int32_t max) {
  const std::int32_t n = g_vibrationCount < max ? g_vibrationCount : max;
  for (int k = 0; k < n; ++k) out[k] = g_vibrations[k];
  for (int k = n; k < g_vibrationCount; ++k) g_vibrations[k - n] = g_vibrations[k];
  g_vibrationCount -= n;
  return n;
}

bool PAD_isAction11Active(const Player* p) { return p && PAD_getControl(p->controller, 11) != 0; }

namespace {

// The exchanges of each button configuration's rows, as logical -> physical
// pairs (identity elsewhere).
struct PadLayoutMove {
  std::int8_t from, to;
};
// Only the first count moves are read, and a row has room for eight.
struct PadLayoutRow {
  PadLayoutMove moves[8];
  int count;
};
// Indexed by button configuration, then by row. The moves of a row must form closed cycles, such
// as 7 to 9 to 10 to 8 to 7 in configuration 1, row 1. An open chain would write one target twice
// and leave another with its old value.
constexpr PadLayoutRow kPadLayouts[5][3] = {
    {{{}, 0}, {{}, 0}, {{}, 0}},
    {{{{7, 9}, {9, 7}}, 2}, {{{7, 9}, {8, 7}, {9, 10}, {10, 8}}, 4}, {{{8, 9}, {9, 10}, {10, 8}}, 3}},
    {{{{0, 4}, {4, 0}, {1, 5}, {5, 1}}, 4}, {{{0, 4}, {4, 0}, {1, 5}, {5, 1}}, 4}, {{{0, 4}, {4, 0}, {1, 5}, {5, 1}}, 4}},
    {{{{0, 4}, {4, 0}, {1, 5}, {5, 1}, {7, 9}, {9, 7}}, 6},
     {{{0, 4}, {4, 0}, {1, 5}, {5, 1}, {7, 9}, {8, 7}, {9, 10}, {10, 8}}, 8},
     {{{0, 4}, {4, 0}, {1, 5}, {5, 1}, {8, 9}, {9, 10}, {10, 8}}, 7}},
    {{{}, 0}, {{{7, 13}, {13, 7}}, 2}, {{}, 0}},
};

bool PadDigitalType(std::int32_t t) { return t == 1 || t == 3 || t == 6; }
bool PadAnalogType(std::int32_t t) { return t == 2 || t == 4; }

// Degrees past which the smoothing snaps when the setting is missing.
constexpr std::int32_t kPadSnapDegrees = 110;
constexpr float kPadMinMagnitude = 0.125f;
constexpr float kPadQuantum = 0.125f;

}  // namespace

// Pushing along positive y is angle 0 and along positive x a quarter turn. The dead zone falls
// between 15 and 16: 15/127 is 0.118 and counts as centred, 16/127 is 0.126 and passes. Either
// output may be null.
void PAD_stickToAngle(std::int32_t x, std::int32_t y, float* angle, float* magnitude) {
  float a = 0, m = 0;
  if (x != 0 || y != 0) {
    const float c = SIM_abs(float(x) / 127.0f), d = SIM_abs(float(y) / 127.0f);
    m = c > d ? c : d;
    a = MATH_atan2Turns(float(x), float(y));
    if (m > 1) m = 1;
    if (m < kPadMinMagnitude) m = a = 0;
  }
  if (angle) *angle = a;
  if (magnitude) *magnitude = m;
}

// An edge test on two successive values. A signed axis thrown straight from 100 to -100 counts as
// a new press, since it enters the other side's range without stopping at the centre.
bool PAD_controlJustPressed(std::int32_t type, std::int32_t previous, std::int32_t current) {
  switch (type) {
    // Into the pressed range past 64 (64 itself is outside), or below -64
    // from -63 or above.
    case 1: return (previous <= 64 && current > 64) || (previous >= -63 && current < -64);
    // These types press only when leaving exactly 0, so a pressure that grows from 30 to 200 is no
    // second press.
    case 2:
    case 3:
    case 4:
    case 6: return previous == 0 && current != 0;
    default: return false;
  }
}

// Types 1, 2 and 6 have no release edge, even when they return to 0.
bool PAD_controlJustReleased(std::int32_t type, std::int32_t previous, std::int32_t current) {
  return (type == 3 || type == 4) && previous != 0 && current == 0;
}

std::int32_t PAD_layoutTarget(std::int32_t buttonConfig, std::int32_t row, std::int32_t i) {
  if (buttonConfig < 0 || buttonConfig > 4 || row < 0 || row > 2) return i;
  const PadLayoutRow& r = kPadLayouts[buttonConfig][row];
  for (int k = 0; k < r.count; ++k)
    if (r.moves[k].from == i) return r.moves[k].to;
  return i;
}

// The kick-off is tested first and wins over any possession. Without a player the other cases give
// row 0.
std::int32_t PAD_chooseLayoutRow(const Player* p) {
  if (GAME_playKind() == PLAY_KICKOFF) return 2;
  const Player* holder = BALL_state().possessor;
  if (holder && p && holder->team != p->team && p->task != PT_DRIBBLE && p->task != PT_FIRST_TOUCH) return 1;
  return 0;
}

void PAD_applyLayoutValues(const std::int16_t* in, std::int16_t* out, std::int32_t buttonConfig, std::int32_t row,
                           const std::uint8_t* types) {
  if (!in || !out) return;
  // The result is built in a local array, so in and out may be the same buffer.
  std::int16_t laid[kPadLayoutControls];
  for (int i = 0; i < kPadLayoutControls; ++i) laid[i] = in[i];
  for (int i = 0; i < kPadLayoutControls; ++i) {
    const std::int32_t t = PAD_layoutTarget(buttonConfig, row, i);
    const std::int32_t v = in[i];
    std::int32_t w = v;
    // The types table covers six controls, so both ends of a move must lie below 6 before it is
    // indexed. Without a table the values are moved unconverted.
    if (types && i < 6 && t < 6) {
      // With types 1 and 2 at the two ends, 100 becomes 1 and -30 becomes 0 on the way to the
      // analog side. The other way 3 becomes 384; the product fits 16 bits for values from -256 to
      // 255.
      if (PadDigitalType(types[i]) && PadAnalogType(types[t])) w = v > 64 ? 1 : (v < -64 ? -1 : 0);
      else if (PadAnalogType(types[i]) && PadDigitalType(types[t])) w = std::int16_t(v * 128);
    }
    laid[t] = std::int16_t(w);
  }
  for (int i = 0; i < kPadLayoutControls; ++i) out[i] = laid[i];
}

// Meant to run once per tick with the same record, since each call moves the angle by at most one
// step unless it snaps.
void PAD_smoothAngle(PadState* s, bool hasDirection, float d, float facing) {
  if (!s) return;
  if (!hasDirection) {
    s->smoothedAngle = s->targetAngle = s->previousTarget = facing;
    // The next direction is then taken at once instead of being turned to from the facing.
    s->snapPending = 1;
    return;
  }
  // The previous target changes only when the direction does, so it keeps the direction before the
  // last turn for the reversal test below.
  if (d != s->targetAngle) {
    s->previousTarget = s->targetAngle;
    s->targetAngle = d;
  }
  if (SIM_abs(MATH_wrapTurns(s->previousTarget - s->targetAngle)) >= 0.5f) {
    s->smoothedAngle = s->targetAngle = d;
    s->snapPending = 0;
    return;
  }
  const float off = MATH_wrapTurns(d - s->smoothedAngle);
  const float e = SIM_abs(off);
  const float sign = off < 0 ? -1.0f : (off > 0 ? 1.0f : 0.0f);
  // The fractions of a turn are 4 degrees below 45, 10 below 90 and 20 below 135. From 135 degrees
  // on the step is 0 and only the snap moves the angle.
  const float step = e < 0.125f ? sign / 90 : e < 0.25f ? sign / 36 : e < 0.375f ? sign / 18 : 0.0f;
  s->smoothedAngle = MATH_wrapTurns(s->smoothedAngle + step);
  const std::int32_t snap = Settings::Instance().GetIntOr("DIGITAL_SNAPTOANGLE", kPadSnapDegrees);
  // The distance is the one measured before the step, and a snap overwrites the step just made.
  // With the default of 110, a turn of 100 degrees is stepped and one of 120 snaps.
  if (s->snapPending || e >= float(snap) / 360.0f) s->smoothedAngle = s->targetAngle = s->previousTarget = d;
  s->snapPending = 0;
}

float PAD_getQuantisedDirection(const Player* p) {
  if (!p) return 0;
  float d = 0;
  if (!PAD_getStickDirection(p->controller, &d)) d = p->actor ? p->actor->facing : 0.0f;
  const PadState* s = PAD_state(p->controller);
  const bool on = Settings::Instance().GetIntOr("QUANTIZE_ANALOG_PAD_ANGLE", 1) != 0;
  if (on || (s && (s->buttonConfig == 2 || s->buttonConfig == 3))) d = MATH_roundToMultiple(d, kPadQuantum);
  // Rounding can reach a full half turn, for example from -0.49 to -0.5, so the wrap comes last.
  return MATH_wrapTurns(d);
}

bool PAD_getRawStickAngle(const ControllerSlot* pad, float* angle) {
  *angle = 0;
  const PadState* s = PAD_state(pad);
  if (!s || s->stickDeflection == 0) return false;
  *angle = s->stickRawAngle;
  return true;
}

// The raw values are returned, not the high byte that mode 6 would give. Mode 5 passes this test
// although PAD_readByMode gives 0 for it, so layout 4 supplies both components; the other layouts
// supply only control 22.
COORD3 PAD_getPointerTarget(const ControllerSlot* pad) {
  const PadState* s = PAD_state(pad);
  const std::uint8_t* modes = s ? PAD_getCommandModes(s->layout) : nullptr;
  if (!modes) return COORD3{0, 0, 0};
  const auto readable = [modes](int i) { return modes[i] >= 1 && modes[i] <= 6; };
  return COORD3{readable(22) ? float(s->commands[22]) : 0.0f, 0, readable(23) ? float(s->commands[23]) : 0.0f};
}

// A stored 50 gives 0.5, 0 is raised to 0.01 and 250 is cut to 1.
float PAD_autoSwitchLevelSetting(std::int32_t slot) {
  char key[40];
  std::snprintf(key, sizeof key, "OPTIONS/AUTO_SWITCH_LEVEL%d", int(slot));
  Settings& settings = Settings::Instance();
  if (!settings.Exists(key)) return 1;
  const float v = float(settings.GetIntOr(key, 100)) * 0.01f;
  return v < 0.01f ? 0.01f : v > 1 ? 1.0f : v;
}

bool PAD_hasController(const Player* p) { return p && p->controller; }

// The values go through the layout's read modes, so a control whose mode is 0 can never count as
// held.
bool PAD_isKickOffCommandHeld(const Player* p) {
  if (!p || !p->controller) return false;
  for (std::int32_t c : {7, 8, 9})
    if (PAD_getControl(p->controller, c) != 0) return true;
  return false;
}

bool PAD_isAction12Active(const Player* p) { return p && PAD_getControl(p->controller, 12) != 0; }
bool PAD_isAction13Active(const Player* p) { return p && PAD_getControl(p->controller, 13) != 0; }

ControllerSlot* PAD_findTeamController(std::int32_t n, std::int32_t team) {
  if (team != 0 && team != 1) return nullptr;
  const std::int32_t count = TEAM_getRecord(team).humanControllers;
  if (count <= 0) return nullptr;
  std::int32_t k = n % count;
  // The remainder keeps the sign of n, so -1 with two controllers is -1 and becomes 1, the second
  // of them.
  if (k < 0) k += count;
  for (int i = 0; i < kControllerSlots; ++i) {
    ControllerSlot& c = CONTROL_slot(i);
    if (!c.player || PLAYER_team(c.player) != team) continue;
    // k counts down over the slots that steer this team. If fewer are found than the team record
    // claims, the loop can run out and give null.
    if (k-- == 0) return &c;
  }
  return nullptr;
}

void PAD_giveToPlayer(std::int32_t n, Player* player) {
  if (!player) return;
  ControllerSlot* c = PAD_findTeamController(n, PLAYER_team(player));
  if (c && c->player && c->player != player) PLAYER_switchUserControl(c->player, player, 1, 0, -1);
}

void PAD_rebalanceAll() {
  for (int i = 0; i < kControllerSlots; ++i) {
    ControllerSlot& c = CONTROL_slot(i);
    if (!c.player || !c.player->team) continue;
    Player* best = TEAM_findNearestToBall(c.player->team, -1, false);
    // A nearest player who already has a controller is left alone, so two pads of one team do not
    // take him from each other.
    if (best && best != c.player && !best->controller) PLAYER_switchUserControl(c.player, best, 1, 0, -1);
  }
}

// The back end's start: every record afresh with its slot's auto-switch
// level.
void CONTROL_setupAutoSwitching() {
  // The level is read after the record is replaced, because the fresh record would put it back to
  // 1.
  for (int i = 0; i < kControllerSlots; ++i) {
    g_pads[i] = PadState{};
    g_pads[i].autoSwitchLevel = PAD_autoSwitchLevelSetting(i);
  }
}

// A match's start: the contexts, the second stick's counts and the stick
// counter go back to their start; the pointer flag and the levels stay.
void CONTROL_resetDefaults() {
  for (PadState& s : g_pads) {
    s.context = 0;
    // A tick far in the past, so no push from before the match counts as recent.
    s.stickBPushTick = -10000;
    s.stickBHoldCount = 0;
    s.ticksWithoutStick = 0;
    s.handlersPlayer = nullptr;
  }
}
