// Momentum levels, their chance tests and the attribute shifts.
#include "engine/sim/match/manage/momentum.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/ssrand.h"

namespace MomentumSystem {
namespace {

// Keeps a momentum level of 0, 1 or 2 for each team and turns it into attribute changes for the
// players. MOMENTUM_start maps chemistry and importance to table indices and draws the opening
// levels. MOMENTUM_notify reads the newest entry of a match list and raises the event types that
// fit, while MOMENTUM_update raises the one for a long spell at level 2. These all go through
// EventTestPassed, which weighs a table chance against a random draw and lets SetLevel move the
// level. The state is shared in g_momentum, and MatchInit must fill its chemistry and importance
// before they serve as array indices.
State g_momentum;

// Chances [chemistry][importance], step, window (minutes).
constexpr EventRow kRows[kEventTypeCount] = {
    {{{20, 25, 30}, {50, 55, 60}, {85, 95, 100}}, +1, 15},  // 0
    {{{15, 25, 35}, {35, 45, 55}, {55, 65, 85}}, +1, 0},    // 1
    {{{30, 37, 45}, {45, 55, 65}, {65, 75, 85}}, +1, 10},   // 2
    {{{15, 25, 35}, {25, 35, 40}, {55, 65, 75}}, +1, 15},   // 3
    {{{5, 15, 25}, {25, 35, 45}, {45, 55, 55}}, +1, 0},     // 4
    {{{25, 35, 45}, {45, 55, 65}, {65, 75, 85}}, +1, 0},    // 5
    {{{35, 45, 55}, {55, 65, 75}, {75, 85, 95}}, +1, 0},    // 6
    {{{5, 10, 15}, {15, 20, 25}, {25, 30, 35}}, +1, 0},     // 7
    {{{100, 80, 60}, {90, 70, 50}, {80, 60, 40}}, -1, 15},  // 8
    {{{80, 60, 40}, {70, 50, 30}, {60, 40, 20}}, -1, 15},   // 9
    {{{85, 75, 65}, {55, 45, 35}, {25, 15, 15}}, -1, 15},   // 10
    {{{55, 45, 35}, {35, 25, 15}, {15, 10, 5}}, -1, 10},    // 11
    {{{95, 85, 75}, {75, 65, 55}, {55, 45, 35}}, -1, 0},    // 12
    {{{80, 70, 60}, {60, 50, 40}, {40, 35, 30}}, -1, 0},    // 13
    {{{80, 70, 90}, {70, 60, 65}, {65, 55, 65}}, -1, 0},    // 14
    {{{80, 70, 90}, {70, 60, 65}, {65, 55, 65}}, -1, 0},    // 15
    {{{80, 70, 95}, {70, 60, 70}, {60, 50, 50}}, -1, 0},    // 16
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 10},             // 17
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 30},             // 18
    {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, 0, 10},             // 19
    {{{45, 35, 25}, {40, 30, 20}, {35, 25, 15}}, -1, 0},    // 20
};

// Cumulative chances of starting low, neutral, high [chemistry][importance].
constexpr std::int32_t kInitial[3][3][3] = {
    {{70, 30, 0}, {50, 50, 0}, {30, 70, 0}},
    {{30, 50, 20}, {20, 50, 30}, {10, 50, 40}},
    {{0, 70, 30}, {0, 50, 50}, {0, 30, 70}},
};

constexpr char kMatchInitTag[] = "?MatchInit@MomentumSystem@@YAXW4MatchImportanceType@@W4ChemistryType@@1@Z";
constexpr char kTestTag[] = "?EventTestPassed@MomentumSystem@@YAXW4EventType@@H@Z";

struct LevelChange {
  std::int32_t team, oldLevel, newLevel;
};

// Returns 0 for a period outside the table, which callers must handle before dividing.
std::int32_t NominalMinutes() {
  const std::int32_t p = GAME_flow().period;
  return p >= 0 && p < kPeriodRows ? GAME_periodTable()[p].minutes : 0;
}

// A window of w minutes between match times a (later) and b, measured as if
// the period lasted 45 minutes; unsigned as the times are.
bool Within(std::int32_t a, std::int32_t b, std::int32_t w) {
  const std::uint32_t d = std::uint32_t(NominalMinutes());
  if (d == 0) return true;
  // In a 20-minute period a gap of 240 seconds counts as 240 * 45 / 20 = 540, inside a 10-minute
  // window of 600. If b is later than a, the difference wraps to a huge value and the test fails.
  return (std::uint32_t(a - b) * 45u) / d < std::uint32_t(w * 60);
}

std::int32_t MatchTime() {
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  return t;
}

void ApplyPlayer(Player* p, std::int32_t level) {
  if (!p || !p->team) return;
  // Level 1 adds nothing, so applying with momentum disabled puts the base values back.
  if (SETTINGS_getInt("MOMENTUM_ENABLED") == 0) level = 1;
  const std::int32_t team = p->team->index & 1;
  TEAM_DATA_T& block = TEAM_getData(team);
  if (p->dataIndex < 0 || p->dataIndex >= kMaxSquad) return;
  PLAYER_DATA_T& e = block.players[p->dataIndex];
  for (int i = 0; i < kAttributeCount; ++i) {
    // Starting from the base value keeps repeated calls from adding up. A base of 98 becomes 100
    // at level 2 and 93 at level 0, whatever came before.
    std::int32_t n = e.baseAttributes[i];
    if (IsAffected(i)) n += level == 0 ? -5 : level == 2 ? 5 : 0;
    e.attributes[i] = std::int8_t(n < 0 ? 0 : n > 100 ? 100 : n);
  }
  if (p->index >= 0 && p->index < 11) g_momentum.rating[team][p->index] = e.attributes[10];
}

void ApplyTeam(std::int32_t team, std::int32_t level) {
  TEAM_DEF_T& rec = TEAM_getRecord(team);
  for (int i = 0; i < rec.playerCount && i < 11; ++i) ApplyPlayer(rec.players[i], level);
  // Runs after the loop so that it follows the new attributes of the whole side.
  AI_refreshLinePositioning(team);
}

void SendChange(std::int32_t team, std::int32_t oldLevel, std::int32_t newLevel) {
  EVENTBUS_send<198>(LevelChange{team, oldLevel, newLevel});
}

void SetLevel(std::int32_t team, std::int32_t level) {
  // Sent before the level is overwritten, because the message carries the old one.
  SendChange(team, g_momentum.level[team], level);
  g_momentum.level[team] = level;
  g_momentum.lastChange[team] = g_momentum.now;
  ApplyTeam(team, level);
  // Any change of level ends the build-up that EventTestPassed gives to returns to neutral.
  g_momentum.neutralBoost[team] = 1.0f;
}

Player* FindOnPitch(std::int32_t team, std::int32_t key) {
  return TEAM_findPlayerById(&TEAM_getRecord(team & 1), key);
}

// Accepts null, so the result of a failed player search can be passed straight in.
bool Flagged(const Player* p) {
  return p && p->team && PRES_playerFlagged(p->team->index & 1, p->index);
}

// Goal list entries since the period start, newest first: the n-th of the
// crediting team (2: any).
const GoalEntry* Goal(std::int32_t n, std::int32_t team) {
  return STATS_findGoal(n, team, g_momentum.goalBase);
}

// Bit 0x02 credits the goal to the other side: flags of 3 mean team 1 in bit 0 but credit for team
// 0.
std::int32_t Credited(const GoalEntry& g) { return (g.flags & 0x02) ? 1 - (g.flags & 1) : (g.flags & 1); }

void OnGoal() {
  const GoalEntry* g = Goal(0, 2);
  if (!g) return;
  const std::int32_t s = Credited(*g);
  const std::int32_t other = 1 - s;
  // Seen from the credited side, so 1-2 credited to team 1 gives a lead of +1.
  const std::int32_t lead = s == 0 ? std::int32_t(g->goals0) - g->goals1 : std::int32_t(g->goals1) - g->goals0;
  const GoalEntry* prev = Goal(1, 2);
  const GoalEntry* prevOwn = Goal(1, s);
  const std::int32_t d = NominalMinutes();
  const std::int32_t period = GAME_flow().period;
  const GAMEHALF_DEF* rows = GAME_periodTable();
  // The first 15 minutes on a 45-minute scale: in a 10-minute period a goal at 180 seconds counts
  // as 810, below 900.
  const bool early = d == 0 || (std::uint32_t(g->time) * 45u) / std::uint32_t(d) < 15u * 60u;
  // At most one event comes from this block, but the tests after it are independent, so a single
  // goal can raise several events and move both teams. A first goal that is not early raises
  // nothing here.
  if (early || prev) {
    if (!prev) {
      EventTestPassed(kFirstGoalEarly, s);
    } else if (Credited(*prev) == s) {
      EventTestPassed(kGoalAfterOwnGoal, s);
    } else if (lead == 0 && Within(g->time, prev->time, Row(kConcededEqualiser).window)) {
      EventTestPassed(kConcededEqualiser, other);
    }
  }
  // Measures back from the nominal end of the first period. A goal timed after that end wraps in
  // Within and does not count.
  if ((lead == 0 || lead == 1) && period == 0 && Within(rows[0].minutes * 60, g->time, Row(kLateFirstPeriodGoal).window))
    EventTestPassed(kLateFirstPeriodGoal, s);
  if (lead == -1) {
    if (period == 1 && Within(rows[0].minutes * 120, g->time, Row(kLateSecondPeriodGoal).window))
      EventTestPassed(kLateSecondPeriodGoal, s);
  } else if (lead >= 2) {
    EventTestPassed(kTwoGoalsUp, s);
  }
  // The credited team's two latest goals of this period lie close together, so the test is for the
  // side that conceded them.
  if (prevOwn && Within(g->time, prevOwn->time, Row(kConcededTwoQuickly).window))
    EventTestPassed(kConcededTwoQuickly, other);
  if (TEAM_getData(s).stats[TS_RED_CARDS] > 0) EventTestPassed(kGoalShortHanded, s);
  const StatsLists& lists = STATS_lists();
  if (lead == 0 && lists.goalCount > 2) {
    std::int32_t largest = 0;
    // Walks back from the entry before the newest to the last level score, looking for the widest
    // gap since. After 1-0, 2-0, 2-1, 2-2 it sees gaps of 1 and 2, so this is a comeback from two
    // down. It reads the whole list, including goals from earlier periods.
    for (std::int32_t i = 2; i < lists.goalCount; ++i) {
      const GoalEntry& e = lists.goals[lists.goalCount - i];
      const std::int32_t diff = std::int32_t(e.goals0) - e.goals1;
      if (diff == 0) break;
      const std::int32_t a = diff < 0 ? -diff : diff;
      if (a > largest) largest = a;
    }
    if (largest >= 3) {
      EventTestPassed(kEqualiserFromThreeDown, s);
      EventTestPassed(kComebackConceded, other);
    } else if (largest == 2) {
      EventTestPassed(kEqualiserFromTwoDown, s);
      EventTestPassed(kComebackConceded, other);
    }
  }
}

void OnInjury() {
  const StatsLists& lists = STATS_lists();
  if (lists.injuryCount == 0) return;
  const InjuryEntry& e = lists.injuries[lists.injuryCount - 1];
  // Injuries of severity 0 or 1 have no effect on momentum.
  if (e.severity < 2) return;
  const Player* p = FindOnPitch(e.team, e.playerKey);
  if (Flagged(p)) EventTestPassed(kFlaggedInjured, e.team & 1);
}

void OnSendingOff() {
  const BookingEntry* b = STATS_newestBooking();
  if (!b) return;
  const std::int32_t team = b->flags & 1;
  if (Flagged(FindOnPitch(team, b->playerKey))) EventTestPassed(kFlaggedSentOff, team);
  if (TEAM_getData(team).stats[TS_RED_CARDS] > 1) EventTestPassed(kSecondRedCard, team);
}

void OnShot() {
  const StatsLists& lists = STATS_lists();
  if (lists.shotCount == 0) return;
  const ShotEntry& e = lists.shots[lists.shotCount - 1];
  // The low seven bits hold the kind, of which only 0 goes on, and the top bit holds the team.
  if ((e.kindTeam & 0x7F) != 0) return;
  const std::int32_t team = (e.kindTeam >> 7) & 1;
  // Shot positions are kept in the orientation of the first half.
  const float half = PITCH_constants().halfLength;
  const std::int32_t period = GAME_flow().period;
  std::int32_t oppEnd = TEAM_getRecord(1 - team).end;
  // Odd periods are played with ends swapped, so the end is flipped back to match the stored shot
  // position.
  if (period & 1) oppEnd = 1 - oppEnd;
  const float goalZ = oppEnd == 1 ? half : -half;
  const float dx = e.position.x, dz = e.position.z - goalZ;
  // Comparing squares avoids a root. An offset of 768 by 1024 lies exactly 1280 away and fails, as
  // the test is strict.
  if (dx * dx + dz * dz < 1280.0f * 1280.0f) EventTestPassed(kShotOnTargetClose, team);
}

}  // namespace

State& Get() { return g_momentum; }

namespace {
// The support play reads each side's level.
std::int32_t LevelOf(std::int32_t side) { return g_momentum.level[side & 1]; }
// The comma expression exists to run the connecting call during static initialisation, before any
// match starts.
[[maybe_unused]] const bool g_aiMomentumConnected = (AI_connectMomentum(&LevelOf), true);
}  // namespace

// Does no range check; the type must be from 0 to kEventTypeCount - 1.
const EventRow& Row(std::int32_t type) { return kRows[type]; }

// Attribute 10 is among these, so the rating that ApplyPlayer stores moves with the level.
bool IsAffected(std::int32_t i) {
  return i == 1 || i == 2 || (i >= 4 && i <= 17) || i == 19 || i == 20 || (i >= 29 && i <= 33);
}

// Changes only the setting. Players keep their current attributes until the level is next applied.
void SetEnabled(bool flag) { SETTINGS_setInt("MOMENTUM_ENABLED", flag ? 1 : 0); }

// Both 40 and 70 fall in the middle class; 39 gives 0 and 71 gives 2.
std::int32_t ChemistryFromValue(std::int32_t value) { return value < 40 ? 0 : value <= 70 ? 1 : 2; }

std::int32_t ImportanceFromValue(std::int32_t value) { return value == 2 ? 2 : value == 1 ? 1 : 0; }

void MatchInit(std::int32_t importance, std::int32_t home, std::int32_t away) {
  State& m = g_momentum;
  m.importance = importance;
  m.chemistry[0] = home;
  m.chemistry[1] = away;
  m.now = 0;
  for (int t = 0; t < 2; ++t) {
    m.level[t] = 1;
    m.neutralBoost[t] = 1.0f;
    m.lastChange[t] = 0;
    for (int i = 0; i < 11; ++i) m.rating[t][i] = TEAM_getData(t).players[i].attributes[10];
  }
  m.goalBase = 0;
  // The goal list holds its own copy of the base, so both must be set together.
  STATS_lists().momentumGoalBase = 0;
  const MatchSetupValues& setup = MATCH_setupValues();
  // With momentum off, both teams are put at neutral and their base attributes restored, without
  // drawing a random number.
  if (setup.off[0] || setup.off[1] || SETTINGS_getInt("PRACTICE_MODE") > 10) {
    for (int t = 0; t < 2; ++t) {
      SendChange(t, m.level[t], 1);
      m.level[t] = 1;
      m.lastChange[t] = m.now;
      ApplyTeam(t, 1);
      m.neutralBoost[t] = 1.0f;
    }
    return;
  }
  for (int t = 0; t < 2; ++t) {
    const std::uint32_t r = SSRand::Next(kMatchInitTag, __LINE__) % 100u;
    // Each row adds up to 100 and r is at most 99, so a level is always found. With chemistry 1
    // and importance 1 the sums run 20, 70, 100, and r = 65 picks level 1.
    const std::int32_t* chances = kInitial[m.chemistry[t]][m.importance];
    std::int32_t sum = 0;
    for (int j = 0; j < 3; ++j) {
      sum += chances[j];
      if (std::uint32_t(sum) > r) {
        SendChange(t, m.level[t], j);
        m.level[t] = j;
        m.lastChange[t] = m.now;
        ApplyTeam(t, j);
        m.neutralBoost[t] = 1.0f;
        break;
      }
    }
  }
}

// Moving the base hides earlier goals from Goal, and resetting lastChange makes a spell at level 2
// count from the start of this period.
void PeriodStart() {
  State& m = g_momentum;
  m.goalBase = STATS_lists().goalCount;
  STATS_lists().momentumGoalBase = m.goalBase;
  m.now = m.lastChange[0] = m.lastChange[1] = MatchTime();
}

void Update() {
  State& m = g_momentum;
  // The goal list lowers its copy of the base when it drops its oldest entry.
  m.goalBase = STATS_lists().momentumGoalBase;
  m.now = MatchTime();
  // The teams take turns by tick, so each is looked at every second tick.
  const std::int32_t t = GAME_flow().tick & 1;
  if (m.level[t] != 2) return;
  const std::uint32_t d = std::uint32_t(NominalMinutes());
  if (d == 0) return;
  if ((std::uint32_t(m.now - m.lastChange[t]) * 45u) / d < 15u * 60u) return;
  const GoalEntry* own = Goal(0, t);
  // A goal of its own within the window spares the team the test for now.
  if (own && Within(m.now, own->time, Row(kLongSpellHigh).window)) return;
  EventTestPassed(kLongSpellHigh, t);
  // Restarts the spell even when the test left the level alone. Otherwise the test would be
  // repeated on the team's next turn.
  m.lastChange[t] = m.now;
}

void OnEvent(std::int32_t kind, std::int32_t) {
  // The list may have dropped an entry since the last Update, which shifts the base.
  g_momentum.goalBase = STATS_lists().momentumGoalBase;
  switch (kind) {
    case 0: OnGoal(); break;
    case 1: OnInjury(); break;
    case 2: OnSendingOff(); break;
    case 3: OnShot(); break;
    default: break;
  }
}

void ReapplyTeam(std::int32_t team) {
  if (team != 0 && team != 1) return;
  // Recomputes the attributes at the present level without sending a change or restarting the
  // spell.
  ApplyTeam(team, g_momentum.level[team]);
}

// Makes the test itself and acts on the outcome, so callers get no result back.
void EventTestPassed(std::int32_t type, std::int32_t team) {
  if (type < 0 || type >= kEventTypeCount || (team != 0 && team != 1)) return;
  State& m = g_momentum;
  const EventRow& row = kRows[type];
  if (row.step == 0) return;
  const std::int32_t next = m.level[team] + row.step;
  // A team already at the end of the scale returns before the draw, so no random number is used
  // up.
  if (next < 0 || next > 2) return;
  float chance = float(row.chance[m.chemistry[team]][m.importance]);
  const std::uint32_t draw = SSRand::Next(kTestTag, __LINE__) & 0xFFFFu;
  if (next == 1) {
    // Each attempt to return to neutral raises the next one's odds: a chance of 50 is tested as
    // 60, then 72, until a change of level resets the factor.
    m.neutralBoost[team] *= 1.2f;
    chance *= m.neutralBoost[team];
  }
  // Scales the 16-bit draw to 0 to 100: 30000 becomes about 45.8, so a chance of 50 passes. A
  // chance of 0 never does.
  if (chance > float(draw) / 65535.0f * 100.0f) SetLevel(team, next);
}

}  // namespace MomentumSystem

namespace {
MatchSetupValues g_setupValues;
}  // namespace

MatchSetupValues& MATCH_setupValues() { return g_setupValues; }

// Being weak, this gives way to another definition at link time. While it stands, the
// flagged-player events never occur.
__attribute__((weak)) bool PRES_playerFlagged(std::int32_t, std::int32_t) { return false; }

void MOMENTUM_start(bool enabled) {
  // Must come before MatchInit, which applies the opening levels according to this setting.
  MomentumSystem::SetEnabled(enabled);
  const std::int32_t home = MomentumSystem::ChemistryFromValue(TEAM_getData(0).chemistry);
  const std::int32_t away = MomentumSystem::ChemistryFromValue(TEAM_getData(1).chemistry);
  MomentumSystem::MatchInit(MomentumSystem::ImportanceFromValue(g_setupValues.importance), home, away);
}

void MOMENTUM_update() { MomentumSystem::Update(); }

void MOMENTUM_resetPeriod() { MomentumSystem::PeriodStart(); }

// The entry must already be in its list, because its own team, not the argument, decides whose
// level is tested.
void MOMENTUM_notify(std::int32_t kind, std::int32_t team) { MomentumSystem::OnEvent(kind, team); }
