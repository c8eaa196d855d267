// The difficulty parameter sets and their dynamic blending.
#include "engine/sim/match/manage/difficulty.h"

#include <cstdio>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/manage/manager.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Static storage starts at zero, so parameters read before DIFFICULTY_setup answer 0.
DifficultyState g_difficulty;
// The team AI reads its dynamic parameters through its own seam.
[[maybe_unused]] const bool g_aiDifficultyConnected = (AI_connectDifficulty(&DIFFICULTY_getDynamic), true);

// DIFFICULTY_effectiveSet relies on this order: the level indexes the first five, and level + 5
// the last five.
constexpr const char* kPrefixes[kDifficultySets] = {"CPUBG", "CPUAM", "CPUPR", "CPUWC", "CPUPF",
                                                     "USERBG", "USERAM", "USERPR", "USERWC", "USERPF"};

// A key's position is its parameter number. The code below uses 8 (CPU_INTERCEPT_SKILL), 36
// (CPU_GOOD_CLOSEDOWN_PERCENT) and 38 (HUMAN_INTERCEPT_SKILL) as bare numbers, so a key inserted
// before them would shift their meaning.
constexpr const char* kKeys[kDifficultyParams] = {
    "CPU_GOALIE_SKILL",
    "CPU_BAD_PASS_PERCENT",
    "CPU_SETPLAY_AGGRESSION",
    "CPU_SETPLAY_ACCURACY",
    "CPU_BAD_TACKLE_PERCENT",
    "CPU_BAD_MARKBALL_PERCENT",
    "CPU_CLOSEDOWN_SPEED_SCALE",
    "CPU_NORMAL_SPRINT_PERCENT",
    "CPU_INTERCEPT_SKILL",
    "CPU_AGGRESIVE_DIF_TEAM_TIME",
    "CPU_AGGRESIVE_DIF_PLAYER_TIME",
    "CPU_CALL_2ND_DEFENDER_TIME",
    "CPU_MIN_TIME_UPDATING_FREEDIR",
    "CPU_MIN_TIME_UPDATING_TACTIC",
    "CPU_MIN_TIME_UPDATING_RELAY_TACTIC",
    "CPU_MIN_TIME_RELEASE_BALL",
    "CPU_TIME_START_TO_AVOID_FROM_JOSTLING",
    "CPU_FREQUENCY_USING_SPECIEL_DRIBBLE",
    "CPU_LIMIT_MARKED_RATING_TO_CLEARANCE",
    "CPU_MIN_TIME_UNMARKED_LONG_SHOT",
    "CPU_ACTION_ERROR_RATE",
    "CPU_SHOT_ACTION_SKILL",
    "CPU_PRESS_MAX_DIST_NORMAL_TACTICS",
    "CPU_PRESS_MAX_DIST_PRESS_TACTICS",
    "CPU_MAX_NUM_DRIBBLER_COVERER",
    "CPU_MARK_ATTACK_MAX_NON_SPRINT_SPEED",
    "CPU_MIN_THREAT_FOR_PRESSING_IN_DANGEROUS_SITUATION",
    "CPU_MIN_THREAT_FOR_MAN_MARKING",
    "CPU_MARK_ATTACK_MIN_DIST",
    "CPU_MARK_ATTACK_MIN_DIST_IN_BOX",
    "CPU_IN_AIR_JOSTLE_MAX_ENGAGING_TIME",
    "CPU_IN_AIR_JOSTLE_MAX_NOT_ENGAGING_TIME",
    "CPU_DEFENDER_SPEED_RATIO_DURING_TRANSITION",
    "CPU_MIN_MARK_BALL_CONTAIN_DIST",
    "CPU_FORWARD_TRAP_MAX_TIME_ADVANCE",
    "CPU_USE_TRANSITION_PRESSURE",
    "CPU_GOOD_CLOSEDOWN_PERCENT",
    "HUMAN_GOALIE_SKILL",
    "HUMAN_INTERCEPT_SKILL",
};

// The exact opposite of AnyComputer: a controller count of zero or below makes a computer team.
bool BothHuman() { return TEAM_getRecord(0).humanControllers > 0 && TEAM_getRecord(1).humanControllers > 0; }
bool AnyComputer() { return TEAM_getRecord(0).humanControllers <= 0 || TEAM_getRecord(1).humanControllers <= 0; }

}  // namespace

DifficultyState& DIFFICULTY_state() { return g_difficulty; }

const char* DIFFICULTY_setPrefix(std::int32_t set) {
  return set >= 0 && set < kDifficultySets ? kPrefixes[set] : "";
}
const char* DIFFICULTY_paramKey(std::int32_t param) {
  return param >= 0 && param < kDifficultyParams ? kKeys[param] : "";
}

void DIFFICULTY_loadSet(const char* prefix, std::int32_t index) {
  if (index < 0 || index >= kDifficultySets) return;
  Settings& s = Settings::Instance();
  char key[128];
  for (int p = 0; p < kDifficultyParams; ++p) {
    std::snprintf(key, sizeof key, "%s/%s", prefix, kKeys[p]);
    g_difficulty.sets[index][p] = s.GetInt(key);
  }
}

void DIFFICULTY_setup() {
  // This also clears the blending factors, the random flags and the last kick number, so a new
  // set-up drops the state of a running match.
  std::memset(&g_difficulty, 0, sizeof g_difficulty);
  for (int i = 0; i < kDifficultySets; ++i) DIFFICULTY_loadSet(kPrefixes[i], i);
  g_difficulty.setCount = kDifficultySets;
}

std::int32_t DIFFICULTY_effectiveSet() {
  std::int32_t level = SETTINGS_getInt("OPTIONS/DIFFICULTY_LEVEL");
  // The level indexes the sets: anything outside 0..4 takes the nearest.
  level = level < 0 ? 0 : level > 4 ? 4 : level;
  // Level 2 gives set 2 (CPUPR), or set 7 (USERPR) between two human teams.
  return BothHuman() ? level + 5 : level;
}

std::int32_t DIFFICULTY_get(std::int32_t param) {
  if (param < 0 || param >= kDifficultyParams) return 0;
  return g_difficulty.sets[DIFFICULTY_effectiveSet()][param];
}

std::int32_t DIFFICULTY_getDynamic(std::int32_t param, std::int32_t team) {
  if (param < 0 || param >= kDifficultyParams) return 0;
  std::int32_t b = DIFFICULTY_effectiveSet();
  if (AnyComputer() && SETTINGS_getInt("TEST_PERFECT_LEVEL") != 0) b = 4;
  const std::int32_t* set = g_difficulty.sets[b];
  // Sets 4 and 9 end their groups. Blending with b + 1 would mix the first two-human set into 4
  // and read past the table for 9.
  if (b == 4 || b == 9) return set[param];
  const float f = g_difficulty.dynamicFactor[team & 1];
  // A linear blend, cut towards zero: 31 and 40 at factor 0.5 give 35.5, so 35.
  return std::int32_t(float(set[param]) + float(g_difficulty.sets[b + 1][param] - set[param]) * f);
}

void DIFFICULTY_setDynamicFactor(std::int32_t team, float value) { g_difficulty.dynamicFactor[team & 1] = value; }

std::uint8_t DIFFICULTY_getRandomFlag(std::int32_t team) { return g_difficulty.randomFlag[team & 1]; }

std::int32_t DIFFICULTY_adjustmentFor(const DifficultyKick& kick) {
  const std::int32_t facing = kick.facingTeam & 1, other = 1 - facing;
  // The lead as the facing team sees it: positive when it is ahead, negative when it is behind.
  const std::int32_t s = TEAM_getData(facing).stats[TS_NUM_GOALS] - TEAM_getData(other).stats[TS_NUM_GOALS];
  // Outcome 2 (the keeper beaten at a penalty or a shoot-out kick) between
  // an excellent taker and an excellent keeper.
  const bool excellentDuel = kick.outcome == 2 && kick.bothExcellent;
  if (AnyComputer()) {
    // One skill figure per team: parameter 8 for a computer team, plus 1 in manager mode 4, and
    // parameter 38 for a human one.
    std::int32_t r[2];
    for (int t = 0; t < 2; ++t) {
      if (TEAM_getRecord(t).humanControllers <= 0)
        r[t] = DIFFICULTY_getDynamic(8, t) + (MANAGER_getMode(t) == 4 ? 1 : 0);
      else
        r[t] = DIFFICULTY_getDynamic(38, t);
    }
    if (excellentDuel) r[facing] += 1;
    const std::int32_t d = r[facing] - r[other];
    // Equal skill, or a score that already agrees with the skill (the better side ahead, the
    // weaker one behind), clears the adjustment.
    if (d == 0 || d * s > 0) return -1;
    // From here the score is level or runs against the skill, so a weaker facing team is level or
    // ahead.
    if (d < 0) return 0;
    // An advantage of 1 gives 2 when behind and nothing when level; a larger one gives 3 and 2.
    if (d == 1) return s == 0 ? -1 : 2;
    return s != 0 ? 3 : 2;
  }
  if (!excellentDuel) return -1;
  if (s < 0) return 3;
  if (s == 0) return 2;
  return -1;
}

void DIFFICULTY_evaluateShot() {
  DifficultyKick kick{};
  if (!BALLPLAY_lastFacedKick(&kick)) return;
  // The same kick can be reported on many updates; comparing its number applies the adjustment
  // once per kick.
  if (kick.number == g_difficulty.lastEvaluatedKick) return;
  AI_applyDifficultyAdjustment(DIFFICULTY_adjustmentFor(kick));
  g_difficulty.lastEvaluatedKick = kick.number;
}

void DIFFICULTY_updateDynamicParameters() {
  DIFFICULTY_evaluateShot();
  if (GAME_flow().tick % 2000 != 0) return;
  for (int t = 0; t < 2; ++t) {
    // Both teams draw whatever the result, so each redraw moves the random sequence on by two.
    // Draws run from 0 to 100, so a parameter of 101 always sets the flag and 0 never does.
    const std::int32_t draw = SSRand::NextInRange(0, 100, "?DIFFICULTY_updateDynamicParameters@@YAXXZ", 584);
    g_difficulty.randomFlag[t] = draw < DIFFICULTY_getDynamic(36, t) ? 1 : 0;
  }
}

// A weak definition gives way to a strong one at link time; without one the adjustment has no
// effect.
__attribute__((weak)) void AI_applyDifficultyAdjustment(std::int32_t) {}

void DIFFICULTY_setupDefaults() { DIFFICULTY_setup(); }

// Resets the running values but keeps the loaded sets, unlike DIFFICULTY_setup, which reads them
// again.
void DIFFICULTY_init() {
  DifficultyState& d = g_difficulty;
  d.dynamicFactor[0] = d.dynamicFactor[1] = 0;
  d.randomFlag[0] = d.randomFlag[1] = 0;
  d.lastEvaluatedKick = 0;
}

void DIFFICULTY_update() { DIFFICULTY_updateDynamicParameters(); }
