// The kick systems' tuning keys: the start-up values they get where the
// settings store has none (the engine's own tuning data gives most of them
// no figure), and the reads that name a missing key once per match, since a
// missing key reads 0 and silently turns a limit or a spin off.
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/ball/ballinternal.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/shooting.h"

namespace {
using FloatKey = BallFloatKey;
using IntKey = BallIntKey;

// Speeds in units per tick, heights in feet (16 units), angles in turns.
constexpr FloatKey kFloatDefaults[] = {
    {"SHOT_LOW_POWER_ANIM_MAX_SPEED", 22},
    {"SHOT_HIGH_POWER_ANIM_MIN_SPEED", 34},
    {"SHOT_NORMAL_POWER_ANIM_MIN_SPEED", 24},
    {"SHOT_HIGH_POWER_FINESSE_ANIM_MIN_SPEED", 27},
    {"SHOT_NORMAL_POWER_FINESSE_ANIM_MIN_SPEED", 22},
    {"SHOT_MAX_PRESSURE_FOR_HIGH_POWER_ANIM", 0.9f},
    {"SHOT_IDEAL_TARGET_HEIGHT", 2},
    {"SHOT_WRONG_FOOT_FINESSE_SPIN", 0.01f},
    {"SHOT_SPIN_GENERATION_BY_CAPPED_DIR_ERROR", 0.5f},
    {"SHOT_RESTITUTION_COEFF", 0.5f},
    {"SHOT_MAX_SPEED_FOR_STRETCH_SHOT", 24},
    {"SHOT_MAX_SPEED_FOR_SLIDE_SHOT", 26},
};
// Ticks, and the clearance's distances and heights in feet.
constexpr IntKey kIntDefaults[] = {
    {"SHOT_ONE_TIMER_PREPARE_TIME", 10}, {"SHOT_BEST_CONTACT_RANGE", 3}, {"SHOT_BETTER_CONTACT_RANGE", 8},
    {"SHOT_FORCE_HIT_POST", 0},          {"MIN_USER_CLEARANCE_DIST", 90}, {"MAX_USER_CLEARANCE_DIST", 150},
    {"MIN_USER_CLEARANCE_HEIGHT", 20},   {"MAX_USER_CLEARANCE_HEIGHT", 40},
};

constexpr int kMaxNoted = 64;
const char* g_noted[kMaxNoted];
int g_notedCount = 0;

void NoteIfMissing(const char* key) {
  if (Settings::Instance().Exists(key)) return;
  for (int i = 0; i < g_notedCount; ++i)
    if (std::strcmp(g_noted[i], key) == 0) return;
  if (g_notedCount < kMaxNoted) g_noted[g_notedCount++] = key;
  PRINT_printf(PRINT_GENERAL, "Tuning key %s is missing; it reads 0\n", key);
}

KickWorld* g_world = nullptr;
}  // namespace

void KICKSYS_registerSettings() {
  ball_registerDefaults(kFloatDefaults, sizeof kFloatDefaults / sizeof kFloatDefaults[0], kIntDefaults,
                        sizeof kIntDefaults / sizeof kIntDefaults[0]);
}

float KICKSYS_float(const char* key) {
  NoteIfMissing(key);
  return Settings::Instance().GetFloat(key);
}

std::int32_t KICKSYS_int(const char* key) {
  NoteIfMissing(key);
  return Settings::Instance().GetInt(key);
}

void KICKSYS_resetMissingKeys() { g_notedCount = 0; }
std::int32_t KICKSYS_missingKeyCount() { return g_notedCount; }

void KICKSYS_connect(KickWorld* world) { g_world = world; }
KickWorld* KICKSYS_world() { return g_world; }
