// Scenario starts and the scheduled injuries.
#include "engine/sim/match/manage/scenario.h"

#include <cstdio>
#include <memory>

#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/periods.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Turns a scenario description and the settings into a prepared match state. Create copies both
// into one shared Situation, which the SCENARIO functions reach through Get and skip when it is
// null. The period table is written first and the future injuries are then tied to players on the
// pitch; ApplyHalf replays the earlier events into the statistics, and StartRestart sets up the
// opening restart once. Players are picked by class and rank from shared lists, which must be
// rebuilt before picking whenever slots or availability change.
ScenarioDescription g_description;
std::unique_ptr<Situation> g_situation;
// Kept apart from the pointer because Create can switch the scenario off while the old object
// stays allocated; Get then still returns null.
bool g_exists = false;

// Per team and class the five best players by overall rating (data
// indexes, best first; -1 empty).
std::int32_t g_classes[2][3][5];

void BuildClassLists(std::int32_t team) {
  const TEAM_DATA_T& d = TEAM_getData(team);
  for (auto& c : g_classes[team])
    for (auto& v : c) v = -1;
  for (int i = 0; i < d.playerCount && i < kMaxSquad; ++i) {
    const PLAYER_DATA_T& e = d.players[i];
    const std::int32_t cls = SCENARIO_positionClass(e.slot);
    // Slot 0 and codes above 31 have no class, so the keeper and the bench are never listed;
    // neither are unavailable players.
    if (cls < 0 || e.unavailable) continue;
    std::int32_t* list = g_classes[team][cls];
    // Insert by overall rating, an earlier entry first among equals.
    for (int k = 0; k < 5; ++k) {
      if (list[k] < 0 || d.players[list[k]].attributes[ATTR_OVERALL] < e.attributes[ATTR_OVERALL]) {
        // Moves the weaker entries down one place and lets the fifth fall off. Overalls of 70, 80
        // and 70 at indexes 0, 1 and 2 give the list 1, 0, 2.
        for (int m = 4; m > k; --m) list[m] = list[m - 1];
        list[k] = i;
        break;
      }
    }
  }
}

// Passes a failed search on as -1, which callers reject by testing for a negative key.
std::int32_t KeyOf(std::int32_t team, std::int32_t index) {
  return index >= 0 ? TEAM_getData(team).players[index].key : -1;
}

std::int32_t Find(const ScenarioEvent& ev, bool* used) {
  const std::int32_t team = ev.team & 1;
  const std::int32_t index = SCENARIO_findPlayer(team, ev.positionClass, ev.skillRank, used);
  // Without a used array nothing is marked, so several events may land on the same player.
  if (index >= 0 && used) used[index] = true;
  return index;
}

}  // namespace

ScenarioDescription& SCENARIO_description() { return g_description; }

// The classes run against the codes: 1 to 8 give 2, 9 to 25 give 1 and 26 to 31 give 0. Everything
// else gives -1.
std::int32_t SCENARIO_positionClass(std::int32_t code) {
  if (code >= 1 && code <= 8) return 2;
  if (code >= 9 && code <= 25) return 1;
  if (code >= 26 && code <= 31) return 0;
  return -1;
}

std::int32_t SCENARIO_findPlayer(std::int32_t team, std::int32_t positionClass, std::int32_t rank, const bool* used) {
  // A rank or class out of range becomes 0 rather than failing.
  if (rank < 0 || rank > 4) rank = 0;
  std::int32_t cls = positionClass < 0 || positionClass > 2 ? 0 : positionClass;
  // Falls back to the other classes in a circle, so class 2 tries 2, 0, 1.
  for (int n = 0; n < 3; ++n, cls = (cls + 1) % 3) {
    const std::int32_t* list = g_classes[team & 1][cls];
    if (!used) {
      // With reuse allowed only the exact rank is looked at, so a class with too few players
      // passes the search on to the next class.
      if (list[rank] >= 0) return list[rank];
      continue;
    }
    // Without reuse: the next free one of the class, from the rank on.
    for (int k = rank; k < 5; ++k)
      if (list[k] >= 0 && !used[list[k]]) return list[k];
  }
  return -1;
}

void Situation::Create() {
  Settings& s = Settings::Instance();
  // Cleared before the checks, so an early return leaves no scenario active even if one was
  // before.
  g_exists = false;
  if (!g_description.present ||
      (s.GetInt("OPTIONS/AIS_SITUATION_MODE") == 0 && s.GetInt("GUI/LOUNGE_HANDICAP_MODE") == 0))
    return;
  if (!g_situation) g_situation = std::make_unique<Situation>();
  Situation& x = *g_situation;
  // Wipes the restart flags and the injury schedule of an earlier scenario. The schedule points
  // into the injury lists of this same object, so both have to go together.
  x = Situation{};
  const ScenarioDescription& d = g_description;
  x.teamValue[0] = d.teamValue[0];
  x.teamValue[1] = d.teamValue[1];
  x.period = d.period;
  x.minutesLeft = d.minutesLeft;
  x.restartTeam = d.restartTeam;
  x.restartKind = d.restartKind;
  x.restartVariant = d.restartVariant;
  x.tieRule = d.tieRule;
  x.injuredCount = d.injuries.count;
  x.statusCount = d.statuses.count;
  x.bookingCount = d.bookings.count;
  const std::int32_t n = s.GetInt("OPTIONS/AIS_NUM_FUTURE_INJURIES");
  char key[96];
  for (std::int32_t i = 0; i < n; ++i) {
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_TEAM", i);
    const std::int32_t team = s.GetInt(key) != 0 ? 1 : 0;
    auto& list = x.futureInjuries[team];
    // A full list drops the injury and the loop goes on, since later numbers may belong to the
    // other team.
    if (list.count >= kFutureInjuriesPerTeam) {
      PRINT_printf(PRINT_SYSTEM, "scenario: future injury %d dropped, team %d has %d already\n", i, team,
                   kFutureInjuriesPerTeam);
      continue;
    }
    FutureInjury& f = list.entries[list.count++];
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_TIME", i);
    f.time = s.GetInt(key);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_SEVERITY", i);
    f.severity = s.GetInt(key);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_POSITION", i);
    f.positionClass = s.GetInt(key);
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_SKILL", i);
    f.skillRank = s.GetInt(key);
    f.done = 0;
    // Keeps the number used in the settings keys, which differs from the place in the list. If
    // injuries 0 and 2 are for team 1, the second sits at entry 1 but has number 2.
    f.number = i;
  }
  x.spotReady = 0;
  g_exists = true;
}

Situation* Situation::Get() { return g_exists ? g_situation.get() : nullptr; }

// The injury schedule points into the object, so it dies with it.
void Situation::Destroy() {
  g_situation.reset();
  g_exists = false;
}

std::int32_t Situation::GetTeamValue(std::int32_t team) const {
  return team == 0 || team == 1 ? teamValue[team] : 0;
}

void Situation::SetGameHalf(GAMEHALF_DEF* t) {
  const std::int32_t half = Settings::Instance().GetInt("OPTIONS/HALF_LENGTH");
  // One draw decides the kick-offs of all four periods: an odd number gives c = 0, so team 0
  // starts periods 0 and 2 and team 1 starts 1 and 3.
  const std::uint32_t d = SSRand::Next("?SetGameHalf@Situation@@QAEXPAUGAMEHALF_DEF@@@Z", __LINE__);
  const std::int32_t c = 1 - std::int32_t(d & 1u);
  t[0] = GAMEHALF_DEF{45, PK_NEXT, half, 1, c};
  t[1] = GAMEHALF_DEF{45, PK_NEXT_IF_LEVEL, half, 0, 1 - c};
  t[2].ends = 1;
  t[2].startingTeam = c;
  t[3].ends = 0;
  t[3].startingTeam = 1 - c;
  t[4] = GAMEHALF_DEF{0, PK_SHOOTOUT, 0, 1, 0};
  t[5] = GAMEHALF_DEF{0, PK_FILLER, 0, 1, 0};
  t[6] = GAMEHALF_DEF{0, PK_FILLER, 0, 1, 0};
  // Extra time is 15 match minutes against 45, so it gets a third of the half's real length: 360
  // gives 120. Entries 2 and 3 receive kind, minutes and seconds only through the switch below.
  auto extraTime = [&](std::int32_t kind2, std::int32_t kind3) {
    t[2].kind = kind2;
    t[3].kind = kind3;
    t[2].minutes = t[3].minutes = 15;
    t[2].seconds = t[3].seconds = half / 3;
  };
  switch (tieRule) {
    case 0: extraTime(PK_NEXT, PK_NEXT_IF_LEVEL); break;
    case 1: extraTime(PK_NEXT_IF_LEVEL, PK_NEXT_IF_LEVEL); break;
    case 2: extraTime(PK_GOLDEN_GOAL, PK_GOLDEN_GOAL); break;
    case 3:
      // Brings the shoot-out forward to entry 2, straight after the second half, and turns the two
      // entries behind it into fillers.
      t[2].kind = PK_SHOOTOUT;
      t[3].kind = PK_FILLER;
      t[4].kind = PK_FILLER;
      t[2].minutes = t[3].minutes = 0;
      t[3].seconds = 0;
      t[2].seconds = half / 3;
      t[2].ends = t[3].ends = 1;
      t[2].startingTeam = t[3].startingTeam = 0;
      break;
    case 4:
      // Also replaces the second half's kind, so a level score does not lead into another period.
      t[1].kind = t[2].kind = t[3].kind = PK_DRAW_STANDS;
      t[2].minutes = t[3].minutes = 0;
      t[2].seconds = t[3].seconds = 0;
      break;
    default: break;
  }
}

void Situation::ApplyHalf() {
  const ScenarioDescription& d = g_description;
  BuildClassLists(0);
  BuildClassLists(1);
  for (int t = 0; t < 2; ++t) {
    TEAM_getData(t).stats[TS_CORNERS] = d.firstStats[t][0];
    TEAM_getData(t).stats[TS_OFFSIDES] = d.firstStats[t][1];
  }
  for (int i = 0; i < d.bookings.count && i < kScenarioEvents; ++i) {
    const ScenarioEvent& ev = d.bookings.events[i];
    const std::int32_t key = KeyOf(ev.team & 1, Find(ev, nullptr));
    if (key < 0) continue;
    const bool red = ev.kind == 1;
    // The booking is written twice on purpose: once as the player's status, once as a list entry
    // with its time. The event value is in minutes, so 30 becomes 1800 seconds.
    STATS_bookPlayer(ev.team & 1, key, red ? 2 : 1);
    STATS_recordBooking(ev.team & 1, key, red, ev.value * 60, false);
  }
  for (int i = 0; i < d.statuses.count && i < kScenarioEvents; ++i) {
    const ScenarioEvent& ev = d.statuses.events[i];
    const std::int32_t key = KeyOf(ev.team & 1, Find(ev, nullptr));
    // Other kinds of status have no effect here.
    if (key >= 0 && ev.kind == 2) SUBS_removePlayer(ev.team & 1, key);
  }
  // The removals above may have changed who is available, so the lists are rebuilt before
  // injuries, goals, fouls and shots pick their players.
  BuildClassLists(0);
  BuildClassLists(1);
  bool used[2][kMaxSquad] = {};
  for (int i = 0; i < d.injuries.count && i < kScenarioEvents; ++i) {
    const ScenarioEvent& ev = d.injuries.events[i];
    // The used array is kept per team, so two injuries never fall on the same player.
    const std::int32_t index = Find(ev, used[ev.team & 1]);
    if (index < 0) continue;
    PLAYER_DATA_T& e = TEAM_getData(ev.team & 1).players[index];
    e.injuryFlag = 1;
    e.injuryValue = ev.value;
    STATS_addInjuryEntry(ev.team & 1, e.key, ev.severity, ev.value);
  }
  // All goals of team 0 are recorded before those of team 1, each team's in the order of the
  // description.
  for (int pass = 0; pass < 2; ++pass)
    for (int i = 0; i < d.goals.count && i < kScenarioEvents; ++i) {
      const ScenarioEvent& ev = d.goals.events[i];
      if ((ev.team & 1) != pass) continue;
      const std::int32_t key = KeyOf(pass, Find(ev, nullptr));
      if (key >= 0) STATS_recordGoal(pass, key, false, false, ev.value * 60, false);
    }
  for (int i = 0; i < d.fouls.count && i < kScenarioEvents; ++i) {
    const ScenarioEvent& ev = d.fouls.events[i];
    const std::int32_t key = KeyOf(ev.team & 1, Find(ev, nullptr));
    const Player* fouler = key >= 0 ? TEAM_findPlayerById(&TEAM_getRecord(ev.team & 1), key) : nullptr;
    // A foul needs a player who is on the pitch; for one who is not, the event is skipped.
    if (fouler) STATS_recordFoul(fouler, nullptr, COORD3{0, 0, 0});
  }
  for (int i = 0; i < d.shots.count && i < kScenarioEvents; ++i) {
    const ScenarioEvent& ev = d.shots.events[i];
    const std::int32_t key = KeyOf(ev.team & 1, Find(ev, nullptr));
    if (key >= 0) STATS_recordShot(ev.team & 1, key, COORD3{0, 0, 0}, ev.kind == 0);
  }
  for (int t = 0; t < 2; ++t) {
    TEAM_DATA_T& b = TEAM_getData(t);
    // Equal shares in all three zones. The passes drawn below run from 20 to 29, so they stay
    // under the 30 attempts.
    b.stats[TS_DEF_POSS] = b.stats[TS_ATT_POSS] = b.stats[TS_MID_POSS] = minutesLeft;
    b.stats[TS_PASS_ATTEMPTS] = 30;
    b.stats[TS_PASSES] = 20 + std::int32_t(RAND_next() % 10u);
  }
}

COORD3 Situation::GetRestartSpot() {
  // The first answer is kept, so a later change of ends no longer moves the spot.
  if (spotReady) return spot;
  spotReady = 1;
  const std::int32_t index = g_description.restartSpot;
  const std::int32_t end = TEAM_getRecord(restartTeam & 1).end;
  // The tables lie at the +z goal, the one a team whose end is 0 attacks.
  // Variant 1 is the generator's ten spots near the box, drawn mod 10.
  if (restartKind == 5) {
    spot = SITUATION_getSpot(restartVariant == 1 ? SituationSpotTable::FreeKickNearBox : SituationSpotTable::FreeKick,
                             index);
    if (end == 1) spot.z = -spot.z;
  } else if (restartKind == 1) {
    // Variant 1 throws in the restart team's attacking half, any other its own.
    spot = SITUATION_getSpot(SituationSpotTable::ThrowIn, index);
    // With a table z of 1000, variant 1 gives 1000 for end 0 and -1000 for end 1; any other
    // variant gives the reverse.
    if ((restartVariant == 1 && end == 1) || (restartVariant != 1 && end == 0)) spot.z = -spot.z;
  }
  return spot;
}

void Situation::StartRestart() {
  // Works once, and only in the scenario's own period; earlier calls leave it waiting.
  if (restartApplied || period != GAME_flow().period) return;
  const std::int32_t end = TEAM_getRecord(restartTeam & 1).end;
  switch (restartKind) {
    case 1: GAME_setupThrowIn(restartTeam, GetRestartSpot()); break;
    // The flag turns with the end: variant 3 passes true for end 0 and false for end 1, and any
    // other variant the opposite.
    case 2: GAME_setupCorner(restartTeam, end == 1 ? (restartVariant != 3) : (restartVariant == 3)); break;
    case 3: GAME_setupGoalKick(restartTeam); break;
    case 4: GAME_setupPenalty(restartTeam); break;
    case 5: GAME_setupFreeKick(restartTeam, GetRestartSpot()); break;
    default: GAME_setupKickOff(); break;
  }
  restartApplied = 1;
}

void Situation::AssignFutureInjuries(std::int32_t team) {
  team &= 1;
  BuildClassLists(team);
  // The schedule is built afresh from the injuries not yet done, so calling this again does not
  // leave old assignments behind.
  for (auto& slot : schedule[team]) slot = nullptr;
  bool used[kMaxSquad] = {};
  const TEAM_DATA_T& d = TEAM_getData(team);
  auto& list = futureInjuries[team];
  for (int k = 0; k < list.count; ++k) {
    FutureInjury& f = list.entries[k];
    if (f.done) continue;
    const std::int32_t index = SCENARIO_findPlayer(team, f.positionClass, f.skillRank, used);
    if (index < 0) continue;
    used[index] = true;
    const Player* p = TEAM_findPlayerByDataIndex(&TEAM_getRecord(team), index);
    if (!p || p->index < 0 || p->index >= 11) continue;
    // Indexed by the place in the team on the pitch, not by the squad entry the search returned.
    schedule[team][p->index] = &f;
    char key[96];
    std::snprintf(key, sizeof key, "OPTIONS/AIS_FUTURE_INJURY%d_PLAYER_ID", f.number);
    Settings::Instance().SetInt(key, d.players[index].key);
  }
}

std::int32_t Situation::TakeDueInjury(const Player* p, bool lateOnly) {
  if (!p || !p->team || p->index < 0 || p->index >= 11) return 0;
  const std::int32_t team = p->team->index & 1;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  const std::int32_t count = p->team->playerCount;
  // When a team has shrunk, entries beyond its count move to the last remaining player. With 10
  // players, an injury at index 10 goes to index 9, or is dropped if that place is taken.
  for (int i = count > 0 ? count : 11; i < 11; ++i)
    if (schedule[team][i]) {
      if (!schedule[team][count - 1]) schedule[team][count - 1] = schedule[team][i];
      schedule[team][i] = nullptr;
    }
  const PLAYER_DATA_T* e = p->Data();
  FutureInjury* f = schedule[team][p->index];
  if (f && e && SCENARIO_positionClass(e->slot) >= 0 && e->pendingSubstitution) {
    // A substituted player's injury passes to the player in the highest slot.
    std::int32_t best = -1, bestSlot = -1;
    for (int i = 0; i < count && i < 11; ++i) {
      const Player* q = p->team->players[i];
      if (q && q->slot > bestSlot) bestSlot = q->slot, best = i;
    }
    schedule[team][p->index] = nullptr;
    if (best >= 0) schedule[team][best] = f;
    // Read again because the injury has moved: it is null now unless p was the highest slot
    // himself.
    f = schedule[team][p->index];
  }
  if (!f || !e) return 0;
  // An injury that is not yet due stays scheduled for a later call. With lateOnly it also waits
  // until 5100 seconds, which is minute 85.
  if (t >= f->time && !e->unavailable && (!lateOnly || t > 5099)) {
    f->done = 1;
    // Taken off the schedule and marked done, so it strikes once and a later assignment passes
    // over it.
    schedule[team][p->index] = nullptr;
    return f->severity;
  }
  return 0;
}

// --- the match loop's entries ------------------------------------------------------------

bool SCENARIO_active() { return Situation::Get() != nullptr; }
// The -1 matches no period, so a comparison with the current one fails when no scenario is active.
std::int32_t SCENARIO_period() { return SCENARIO_active() ? Situation::Get()->period : -1; }
std::int32_t SCENARIO_minutesLeft() { return SCENARIO_active() ? Situation::Get()->minutesLeft : 0; }
bool SCENARIO_hasHalfSetup() { return SCENARIO_active(); }
void SCENARIO_prepare() { Situation::Create(); }
// The match initialisation writes the scenario's period table once the
// players are on the pitch: their future injuries are chosen then.
void SCENARIO_writePeriodTable(GAMEHALF_DEF* table) {
  Situation* s = Situation::Get();
  if (!s) return;
  s->SetGameHalf(table);
  s->AssignFutureInjuries(0);
  s->AssignFutureInjuries(1);
}
void SCENARIO_applyHalfSetup() {
  if (Situation* s = Situation::Get()) s->ApplyHalf();
}
bool SCENARIO_restartDue() {
  // The same conditions StartRestart checks, so a true answer means the next call will set up the
  // restart.
  const Situation* s = Situation::Get();
  return s && !s->restartApplied && s->period == GAME_flow().period;
}
void SCENARIO_startRestart() {
  if (Situation* s = Situation::Get()) s->StartRestart();
}
void SCENARIO_clearInjuries() {
  // Clears only the copied count; the future injuries and their schedule stay in force.
  if (Situation* s = Situation::Get()) s->injuredCount = 0;
}
void SCENARIO_release() { Situation::Destroy(); }
