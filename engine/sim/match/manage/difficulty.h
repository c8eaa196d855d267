#pragma once
// The difficulty parameter sets: 39 integer parameters for each of five
// levels against the computer and five between two human teams, read from
// the settings store; per-team blending towards the next level, the
// after-shot adjustment of the computer's behaviour and a per-team random
// flag redrawn every 2000 ticks.
#include <cstdint>

constexpr int kDifficultySets = 10;
constexpr int kDifficultyParams = 39;

struct DifficultyState {
  std::int32_t sets[kDifficultySets][kDifficultyParams];
  std::int32_t setCount;
  float dynamicFactor[2];
  std::uint8_t randomFlag[2];
  std::int32_t lastEvaluatedKick;
};
DifficultyState& DIFFICULTY_state();

const char* DIFFICULTY_setPrefix(std::int32_t set);
const char* DIFFICULTY_paramKey(std::int32_t param);
void DIFFICULTY_loadSet(const char* prefix, std::int32_t index);
void DIFFICULTY_setup();
// The effective set: "OPTIONS/DIFFICULTY_LEVEL" clamped to 0..4, plus 5 when
// both teams have human controllers.
std::int32_t DIFFICULTY_effectiveSet();
std::int32_t DIFFICULTY_get(std::int32_t param);
std::int32_t DIFFICULTY_getDynamic(std::int32_t param, std::int32_t team);
void DIFFICULTY_setDynamicFactor(std::int32_t team, float value);
std::uint8_t DIFFICULTY_getRandomFlag(std::int32_t team);
void DIFFICULTY_updateDynamicParameters();

// The kick the after-shot adjustment looks at: its number, its outcome code,
// the kicking and the facing team and whether both players are excellent.
struct DifficultyKick {
  std::int32_t number;
  std::int32_t outcome;
  std::int32_t kickerTeam, facingTeam;
  bool bothExcellent;
};
// The ball's current kick when a goalkeeper was alerted to face it, with
// its save kind as the outcome code; false when there is none, or no last
// kicker, or the ball has been kicked again since.
bool BALLPLAY_lastFacedKick(DifficultyKick* out);
// The adjustment level for the team AI: -1 clears it, else 0, 2 or 3.
std::int32_t DIFFICULTY_adjustmentFor(const DifficultyKick& kick);
// Applies a level to both AI adjustment tables (-1 clears them).
void AI_applyDifficultyAdjustment(std::int32_t level);
void DIFFICULTY_evaluateShot();
