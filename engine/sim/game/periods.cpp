// The period table and the rules that fill it.
#include "engine/sim/game/periods.h"

#include <algorithm>
#include <cstring>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Keeps one table of period rows that GAME_setHalfRules fills and GAME_periodTable hands out for
// direct access. A call takes its rows from a shoot-out, a scenario, a practice mode or the normal
// rules, then applies the length overrides on top. The shoot-out case writes only the row
// nextPeriod names, so GAME_setNextPeriod has to come first.
GAMEHALF_DEF g_periods[kPeriodRows];

void ClearExtraTimeMinutes() { g_periods[2].minutes = g_periods[3].minutes = 0; }

void NormalRules() {
  Settings& s = Settings::Instance();
  const std::int32_t tieMode = s.GetInt("TIEMODE");
  g_periods[0].minutes = 45;
  g_periods[1].minutes = 45;
  g_periods[0].kind = PK_NEXT;
  if (s.GetInt("DEBUG_SHOOTOUT")) {
    s.SetInt("TIEMODE", 2);  // for later readers; this call keeps the mode it read
    g_periods[0].kind = PK_SHOOTOUT;
  }
  struct Kinds {
    std::int32_t r1, r2, r3;
  };
  // Tie modes outside 1 to 7 keep this default for rows 1 to 3.
  Kinds k{PK_DRAW_STANDS, PK_DRAW_STANDS, PK_DRAW_STANDS};
  switch (tieMode) {
    case 1: case 3: case 4: k = {PK_NEXT_IF_LEVEL, PK_NEXT, PK_NEXT_IF_LEVEL}; break;
    case 2: k = {PK_NEXT_IF_LEVEL, PK_SHOOTOUT, PK_FILLER}; break;
    case 5: k = {PK_NEXT_IF_LEVEL, PK_NEXT, PK_DRAW_STANDS}; break;
    case 6: k = {PK_NEXT_IF_LEVEL, PK_GOLDEN_GOAL, PK_GOLDEN_GOAL}; break;
    case 7: k = {PK_NEXT_IF_LEVEL, PK_NEXT_IF_LEVEL, PK_NEXT_IF_LEVEL}; break;
    default: break;
  }
  g_periods[1].kind = k.r1;
  g_periods[2].kind = k.r2;
  g_periods[3].kind = k.r3;
  if (s.GetInt("OPTIONS/MLSFINALGAME")) {
    g_periods[4].kind = PK_GOLDEN_GOAL;
    g_periods[5].kind = PK_GOLDEN_GOAL;
    g_periods[6].kind = PK_SHOOTOUT;
  } else {
    g_periods[4].kind = PK_SHOOTOUT;
    g_periods[5].kind = PK_FILLER;
    g_periods[6].kind = PK_FILLER;
  }
  const std::int32_t h = s.GetInt("OPTIONS/HALF_LENGTH");
  g_periods[0].seconds = g_periods[1].seconds = h;
  if (s.GetInt("OPTIONS/MLSGAME")) {
    const std::int32_t minutes[5] = {5, 5, 10, 10, 0};
    for (int i = 0; i < 5; ++i) g_periods[2 + i].minutes = minutes[i];
    // With h at 270, rows 2 and 3 get 30 seconds and rows 4 and 5 get 60; without OPTIONS/MLSGAME
    // rows 2 and 3 get 90 and rows 4 and 5 none.
    const std::int32_t ninth = SIM_floatToInt(float(h) / 9.0f);
    const std::int32_t twoNinths = SIM_floatToInt(float(2 * h) / 9.0f);
    g_periods[2].seconds = g_periods[3].seconds = ninth;
    g_periods[4].seconds = g_periods[5].seconds = twoNinths;
  } else {
    g_periods[2].minutes = g_periods[3].minutes = 15;
    g_periods[2].seconds = g_periods[3].seconds = h / 3;
    g_periods[4].seconds = g_periods[5].seconds = 0;
  }
  g_periods[6].seconds = 0;
  const std::int32_t ends[6] = {1, 0, 1, 0, 1, 0};
  for (int i = 0; i < 6; ++i) g_periods[i].ends = ends[i];
  const std::uint32_t d = SSRand::Next("?GAME_setHalfRules@@YAXI@Z", 1013);
  // An even draw gives 1 and an odd one 0. Drawing 6 makes rows 0 to 5 alternate 1, 0, 1, 0, 1, 0,
  // so one draw settles all six.
  const std::int32_t c = 1 - std::int32_t(d & 1);
  for (int i = 0; i < 6; ++i) g_periods[i].startingTeam = (i % 2 == 0) ? c : 1 - c;
  g_periods[6].startingTeam = 1;
}

void LengthOverrides() {
  const Settings& s = Settings::Instance();
  const int rows[6] = {0, 1, 2, 3, 5, 6};  // the shoot-out row keeps its length
  if (s.Exists("HALF_SECONDS")) {
    // 0, 1 and negative values leave the lengths alone; 2 to 4 are raised to 5.
    if (std::int32_t v = s.GetInt("HALF_SECONDS"); v > 1) {
      v = std::max(v, 5);
      for (int r : rows) g_periods[r].seconds = v;
    }
  }
  // Runs last, so its 2 seconds replace a HALF_SECONDS length.
  if (s.GetInt("SUPER_SOAK") && s.GetInt("SUPER_SOAK_NORMAL_LENGTH") == 0)
    for (int r : rows) g_periods[r].seconds = 2;
}

}  // namespace

GAMEHALF_DEF* GAME_periodTable() { return g_periods; }

void GAME_clearPeriodTable() { std::memset(g_periods, 0, sizeof g_periods); }

void GAME_setHalfRules(std::uint32_t type) {
  const GameFlow& g = GAME_flow();
  if (type == 2) {
    if (g.nextPeriod >= 0 && g.nextPeriod <= 6) g_periods[g.nextPeriod] = GAMEHALF_DEF{0, PK_SHOOTOUT, 0, 1, 0};
  } else if (type == 6 && SCENARIO_active()) {
    SCENARIO_writePeriodTable(g_periods);
  } else if (g.practiceMode == 12) {
    g_periods[0] = GAMEHALF_DEF{4, PK_DRAW_STANDS, 240, 1, 0};
  } else {
    NormalRules();
  }
  LengthOverrides();
}

void GAME_setNextPeriod(std::int32_t index) {
  GameFlow& g = GAME_flow();
  // Tests the old nextPeriod, so it must precede the assignment. Going from row 0 or 1 straight to
  // 4 skips rows 2 and 3, whose minutes are zeroed; coming from row 3 they stay.
  if (index == 4 && (g.nextPeriod == 0 || g.nextPeriod == 1)) ClearExtraTimeMinutes();
  g.nextPeriod = index;
}
