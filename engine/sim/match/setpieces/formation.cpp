// The formation table, the team tactic-set store and the line-up layout.
#include "engine/sim/match/setpieces/formation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/platform/sys/print.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"

namespace {

// Owned here: FORMATION_getTable makes it on first use and FORMATION_freeTable deletes it together
// with its entries, so no caller frees either.
FormationTable* g_table = nullptr;
TeamTacticSets* g_sets = nullptr;

std::int64_t WallClock() { return std::int64_t(std::time(nullptr)); }
FormationClock g_clock = WallClock;

// A stored code outside 0..35 (database) or a set's code outside 0..31
// stands on the bench.
std::int32_t BenchIfOutside(std::int32_t code, std::int32_t last) {
  // Bench code 32 has no line in FORMATION_lineOf and no display row, so such a slot is never
  // drawn.
  return (code < 0 || code > last) ? 32 : code;
}

// Needs 33 bytes at out: at most 32 characters plus the terminator. The bound inMax is tested
// before in[n] is read, so a source that fills its array without a terminator is not overrun.
void CopyName(char* out, const char* in, std::size_t inMax) {
  std::size_t n = 0;
  while (n < 32 && n < inMax && in[n]) ++n;
  std::memcpy(out, in, n);
  out[n] = 0;
}

}  // namespace

std::int32_t FORMATION_lineOf(std::int32_t code) {
  if (code == 0) return 0;
  if (code >= 1 && code <= 8) return 1;
  if (code >= 9 && code <= 25) return 2;
  if (code >= 26 && code <= 31) return 3;
  return -1;
}

void PLAYERDATA_bestRoleGroup(const PLAYER_DATA_T* e, std::int32_t* outGroup, std::int32_t* outValue) {
  // The two base attributes that rate each role, roles 1 to 7.
  static const std::int32_t kRoleAttributes[7][2] = {{17, 9}, {5, 10}, {17, 16}, {5, 6}, {8, 11}, {13, 14}, {4, 7}};
  static const std::int32_t kFirstRole[4] = {0, 1, 3, 6}, kLastRole[4] = {0, 2, 5, 7};
  const std::int32_t line = FORMATION_lineOf(e->preferredPosition);
  std::int32_t group = 0, value = 50;
  if (line >= 1) {
    // Starting below zero lets a pair rated 0 still win a role. A defender with attributes 17, 9,
    // 5 and 10 at 80, 70, 90 and 60 rates 70 in role 1 and 60 in role 2, so the result is group 1,
    // value 70.
    value = -1;
    for (std::int32_t r = kFirstRole[line]; r <= kLastRole[line]; ++r) {
      const std::int32_t a = e->baseAttributes[kRoleAttributes[r - 1][0]], b = e->baseAttributes[kRoleAttributes[r - 1][1]];
      const std::int32_t v = a < b ? a : b;
      if (v >= value) value = v, group = r;
    }
  }
  if (outGroup) *outGroup = group;
  if (outValue) *outValue = value;
}

FormationTable* FORMATION_getTable() {
  // The braces zero the table, so entries is null and loaded is false until
  // FORMATION_setDatabaseEntries runs.
  if (!g_table) g_table = new FormationTable{};
  return g_table;
}

// Pointers obtained from FORMATION_getTable, FORMATION_getEntry or FORMATION_findById dangle after
// this. The next table starts with loaded false, so a load reads the database again.
void FORMATION_freeTable() {
  if (!g_table) return;
  delete[] g_table->entries;
  delete g_table;
  g_table = nullptr;
}

// Replaces the whole table, including the per-match entries, so FORMATION_addTeamSets has to run
// after it. rows may be null when n is 0.
void FORMATION_setDatabaseEntries(const FORMATION_DEF* rows, std::int32_t n) {
  FormationTable* t = FORMATION_getTable();
  if (n > kFormationMaxDatabase) {
    PRINT_printf(0, "formations: %d rows, the first %d kept\n", int(n), int(kFormationMaxDatabase));
    n = kFormationMaxDatabase;
  }
  if (n < 0) n = 0;
  // Allocated once at full capacity and then reused, so entry pointers survive a second call,
  // though their contents change.
  if (!t->entries) t->entries = new FORMATION_DEF[kFormationTableSize]{};
  std::fill(t->entries, t->entries + kFormationTableSize, FORMATION_DEF{});
  std::copy(rows, rows + n, t->entries);
  t->baseCount = n;
  // The eight per-match entries count at once, even while they are still blank with id 0: three
  // rows give a count of 11.
  t->count = n + kFormationPerMatch;
  t->loaded = true;
}

void FORMATION_loadTable() { FORMATION_loadTableFrom(Tabrin::Database::GameDatabase()); }

void FORMATION_loadTableFrom(Tabrin::Database::Database* db) {
  FormationTable* t = FORMATION_getTable();
  // An empty result also sets loaded, so a load without a database or record set is not retried
  // until the table is freed.
  if (t->loaded) return;
  using namespace Tabrin::Database;
  std::vector<FORMATION_DEF> rows;
  if (db) {
    CurrentDatabaseScope scope(db);
    QueryRef q = CreateQuery(db, "formations");
    RecordSetRef set(q->Run());
    if (set) {
      // Sorting comes before the cap, so the rows dropped are those with the highest ids: of ids 1
      // to 22, 21 and 22 go.
      set->SortByInt(1, "formationid");
      for (std::int32_t r = 0; r < set->GetNumRecords(); ++r) {
        const GetProxy row = set->GetRecord(r);
        FORMATION_DEF f{};
        const InlineString name = row.GetString("formationname");
        CopyName(f.name, name.c_str(), std::size_t(name.size()));
        f.id = row.GetInt("formationid");
        f.count = kFormationSlots;
        for (int i = 0; i < kFormationSlots; ++i) {
          char column[16];
          std::snprintf(column, sizeof column, "position%d", i + 1);
          // Codes 32 to 35 are kept as stored here, whereas a tactic set's codes above 31 all
          // become 32.
          f.codes[i] = BenchIfOutside(row.GetInt(column), 35);
        }
        rows.push_back(f);
      }
    }
  }
  FORMATION_setDatabaseEntries(rows.data(), std::int32_t(rows.size()));
}

// k is the entry's index in the table, not the set's number. The set lists only the ten outfield
// slots, so slot 0 is filled in as the keeper and slot i reads slotPosition[i - 1].
void FORMATION_fillFromTacticSet(FORMATION_DEF* entry, const TacticSet* set, std::int32_t k) {
  CopyName(entry->name, set->name, sizeof set->name);
  entry->id = k + 1;
  entry->count = kFormationSlots;
  entry->codes[0] = 0;
  for (int i = 1; i < kFormationSlots; ++i) entry->codes[i] = BenchIfOutside(set->slotPosition[i - 1], 31);
}

void FORMATION_addTeamSets(const TacticSet* team0Sets, const TacticSet* team1Sets) {
  FormationTable* t = FORMATION_getTable();
  // This makes an empty database part so that entries exists. It also marks the table loaded, so a
  // later FORMATION_loadTable does nothing; load first when the database formations are wanted.
  if (!t->loaded) FORMATION_setDatabaseEntries(nullptr, 0);
  for (std::int32_t k = 0; k < kFormationPerMatch; ++k) {
    // Team 0's four sets come first, then team 1's. With 20 database rows, team 1's first set has
    // k 4, index 24 and id 25; GetSetForFormationId reverses this mapping.
    const TacticSet* s = k < 4 ? &team0Sets[k] : &team1Sets[k - 4];
    FORMATION_fillFromTacticSet(&t->entries[t->baseCount + k], s, t->baseCount + k);
  }
}

// There is no range check: entries must already exist and i must lie within the table.
FORMATION_DEF* FORMATION_getEntry(std::int32_t i) { return &FORMATION_getTable()->entries[i]; }

// Null means only that the table has no entries yet. An unknown id yields entry 0, so compare the
// returned id when the difference matters.
FORMATION_DEF* FORMATION_findById(std::int32_t id) {
  FormationTable* t = FORMATION_getTable();
  if (!t->entries) return nullptr;
  return &t->entries[FORMATION_findIndexById(id)];
}

std::int32_t FORMATION_getId(std::int32_t i) { return FORMATION_getEntry(i)->id; }

// Scans from the front, so the lowest index wins among equal ids. A result of 0 means either the
// first entry or no match.
std::int32_t FORMATION_findIndexById(std::int32_t id) {
  const FormationTable* t = FORMATION_getTable();
  if (!t->entries) return 0;
  for (std::int32_t i = 0; i < t->count; ++i)
    if (t->entries[i].id == id) return i;
  return 0;
}

namespace {

// The display row of a code (-1: the keeper, drawn apart); the formation
// "1_4_3_2" draws its code 5 with the defence, others with the sweeper.
std::int32_t DisplayRow(std::int32_t code, bool sweeperInDefence) {
  if (code == 5) return sweeperInDefence ? 1 : 0;
  if (code == 1) return 0;
  if (code >= 2 && code <= 8) return 1;
  if (code >= 9 && code <= 13) return 2;
  if (code >= 14 && code <= 20) return 3;
  if (code >= 21 && code <= 25) return 4;
  if (code >= 26 && code <= 28) return 5;
  if (code >= 29 && code <= 31) return 6;
  return -1;
}

// Left-to-right order within a row, indexed by code; keys 0 and 4 are the outer positions. Codes
// 8, 2, 6, 4 have keys 4, 0, 3, 1 and so are drawn as 2, 4, 6, 8.
constexpr std::int32_t kColumnKey[32] = {2, 2, 0, 0, 1, 2, 3, 4, 4, 0, 1, 2, 3, 4, 0, 0,
                                         1, 2, 3, 4, 4, 0, 1, 2, 3, 4, 1, 2, 3, 1, 2, 3};

// Width factors by row and entry count: the outer positions spread in the
// midfield rows, the inner ones in the attacking midfield and forward rows.
float WidthFactor(bool outer, std::int32_t row, std::int32_t b) {
  if (outer) {
    if (row >= 2 && row <= 5 && b == 2) return 3.0f;
    if (row >= 2 && row <= 5 && b == 3) return 1.5f;
    return 1.0f;
  }
  // Two forwards start at x -387 and 388, and the factor 2 moves them to -774 and 776.
  if ((row == 4 || row == 5) && (b == 2 || b == 3)) return 2.0f;
  return 1.0f;
}

}  // namespace

void FORMATION_layoutForDisplay(std::int32_t id, std::int32_t points[kFormationSlots][2], std::int32_t rows[7][2]) {
  FORMATION_layoutDefForDisplay(FORMATION_findById(id), points, rows);
}

void FORMATION_layoutDefForDisplay(const FORMATION_DEF* f, std::int32_t points[kFormationSlots][2],
                                   std::int32_t rows[7][2]) {
  FORMATION_layoutDefSlots(f, points, rows, nullptr);
}

// Point 0 stays at (0, 0) for the keeper. Points from 1 on are numbered row by row from the back,
// then by column, so a point's index is generally not its slot. Bench slots take no point, which
// leaves the last points at zero.
void FORMATION_layoutDefSlots(const FORMATION_DEF* f, std::int32_t points[kFormationSlots][2], std::int32_t rows[7][2],
                              std::int32_t slotOfPoint[kFormationSlots]) {
  for (int i = 0; i < kFormationSlots; ++i) points[i][0] = points[i][1] = 0;
  if (slotOfPoint)
    for (int i = 0; i < kFormationSlots; ++i) slotOfPoint[i] = -1;
  if (!f) return;
  // A row's entries are sorted by column key; equal keys keep slot order,
  // so key * 16 + slot sorts the same and names the slot of each point.
  // Those values are all distinct, so a plain sort orders them as a stable
  // one would, without the stable sort's buffer: a period start lays the
  // sides out during the match's ticks, which allocate nothing.
  const bool special = std::strcmp(f->name, "1_4_3_2") == 0;
  std::int32_t members[7][kFormationSlots];
  std::int32_t counts[7] = {};
  for (int s = 0; s < kFormationSlots; ++s) {
    const std::int32_t row = DisplayRow(f->codes[s], special);
    // Code 18 in slot 7 has key 3 and is stored as 3 * 16 + 7 = 55; 55 / 16 gives back the key and
    // 55 % 16 the slot. The factor 16 works because slots stay below it.
    if (row >= 0) members[row][counts[row]++] = kColumnKey[f->codes[s]] * 16 + s;
    else if (slotOfPoint && f->codes[s] == 0 && slotOfPoint[0] < 0) slotOfPoint[0] = s;
  }
  std::int32_t nonEmpty = 0;
  for (int r = 0; r < 7; ++r) {
    if (counts[r] > 1) std::sort(members[r], members[r] + counts[r]);
    if (counts[r]) ++nonEmpty;
  }
  // The rows in use share a depth of 4200: three rows lie 2100 apart, four 1400. A single row has
  // no gap to divide by, hence the test.
  const std::int32_t step = nonEmpty > 1 ? 4200 / (nonEmpty - 1) : 0;
  const bool hasRow0 = counts[0] > 0;
  std::int32_t offset = 0;
  std::int32_t next = 1;
  for (int r = 0; r < 7; ++r) {
    const std::int32_t b = counts[r];
    if (!b) continue;
    // Subtracted from y, and only when the sweeper row is in use. With a step of 1400 that row
    // moves by 200 and the others by 560.
    const std::int32_t lift = !hasRow0 ? 0 : (r == 0 ? 200 : std::int32_t(float(step) * 0.4f));
    // Centres the row on x 0 with columns 775 apart: four entries start at 388 - 1550 = -1162 and
    // run to 1163, three start at -775.
    std::int32_t x = ((b & 1) ? 0 : 388) - (b / 2) * 775;
    const std::int32_t first = next;
    // The bound on next matters when no slot has code 0: eleven drawn slots then compete for
    // points 1 to 10, and the last gets none.
    for (std::int32_t e = 0; e < b && next < kFormationSlots; ++e, x += 775) {
      const std::int32_t key = members[r][e] / 16;
      if (slotOfPoint) slotOfPoint[next] = members[r][e] % 16;
      const float factor = WidthFactor(key == 0 || key == 4, r, b);
      points[next][0] = std::int32_t(factor * float(x));
      points[next][1] = offset - lift - 1700;
      ++next;
    }
    if (rows) {
      rows[r][0] = first;
      rows[r][1] = next - 1;
    }
    // Skipped for empty rows, so the rows in use stay evenly spaced whichever they are.
    offset += step;
  }
}

// --- team tactic sets ---------------------------------------------------------

TeamTacticSets* FORMATION_getTeamSets() {
  if (!g_sets) {
    g_sets = new TeamTacticSets;
    // The members have no initialisers, so a new store holds indeterminate values until Reset.
    g_sets->Reset();
  }
  return g_sets;
}

void FORMATION_setClock(FormationClock clock) { g_clock = clock ? clock : WallClock; }

void TeamTacticSets::Reset() {
  std::memset(sets, 0, sizeof sets);
  setCount[0] = setCount[1] = 0;
  activeSet[0] = activeSet[1] = nullptr;
  std::memset(secondsUsed, 0, sizeof secondsUsed);
  // Zero means no tick yet, so the next Tick only records the time.
  lastTime = 0;
}

void TeamTacticSets::LoadFromMatch(const Tarn::CParMatch& match) {
  LoadFromSets(match.teams[0].customFormation, match.teams[1].customFormation);
}

namespace {

// The line positioners' view of a side's active set: slot offsets (x across,
// y along the pitch) and the two run settings, attacking first.
bool FormationSlotForLines(std::int32_t side, std::int32_t slot, LineFormationSlot* out) {
  // Reads the shared store, whichever TeamTacticSets object registered this function. A side
  // without an active set gives false.
  const TacticSet* s = FORMATION_getTeamSets()->GetActiveSet(side);
  if (!s || slot < 0 || slot >= 10 || !out) return false;
  *out = LineFormationSlot{s->slots[slot].x, s->slots[slot].y, s->slotRole[slot], s->slotStyle[slot]};
  return true;
}

}  // namespace

// Adds to setCount and leaves activeSet alone when no set is in use, so call Reset before loading
// again.
void TeamTacticSets::LoadFromSets(const TacticSet* team0Sets, const TacticSet* team1Sets) {
  LINEPOS_setFormationSource(&FormationSlotForLines);
  for (int team = 0; team < 2; ++team) {
    const TacticSet* from = team == 0 ? team0Sets : team1Sets;
    for (int k = 0; k < 4; ++k) {
      sets[team][k] = from[k];
      if (!sets[team][k].customFormationSlotEnabled) continue;
      ++setCount[team];
      // Points into this object's own copy, so the caller's arrays may go away afterwards. A
      // copied TeamTacticSets would still point into the original.
      if (sets[team][k].usingFormation) activeSet[team] = &sets[team][k];
    }
  }
}

// Works from the flags rather than activeSet. The number is 1-based, unlike the index SelectSet
// takes.
std::int32_t TeamTacticSets::GetActiveSetNumber(std::int32_t team) const {
  for (int k = 0; k < 4; ++k) {
    const TacticSet& s = sets[team & 1][k];
    if (s.customFormationSlotEnabled && s.usingFormation) return k + 1;
  }
  return -1;
}

void TeamTacticSets::SelectSet(std::int32_t team, std::int32_t i) {
  team &= 1;
  // Only the first setCount sets are visited, which relies on the enabled sets coming first. An i
  // that matches none clears their flags and leaves activeSet as it was.
  for (std::int32_t k = 0; k < setCount[team] && k < 4; ++k) {
    sets[team][k].usingFormation = k == i ? 1 : 0;
    if (k == i) activeSet[team] = &sets[team][k];
  }
}

void TeamTacticSets::SelectNextSet(std::int32_t team) {
  const std::int32_t n = GetActiveSetNumber(team);
  // The 1-based number of the current set is already the 0-based index of the next. With three
  // sets, 1 selects index 1 and 3 wraps to 0; -1 (none in use) matches no set.
  SelectSet(team, n == setCount[team & 1] ? 0 : n);
}

TacticSet* TeamTacticSets::GetSetForFormationId(std::int32_t, std::int32_t id) {
  // The id alone tells the team, so the team argument is unused. With baseCount 20, id 25 gives k
  // 4, which is sets[1][0]; database ids give a negative k and null.
  const std::int32_t k = id - FORMATION_getTable()->baseCount - 1;
  if (k < 0 || k >= 8) return nullptr;
  return &sets[k / 4][k % 4];
}

void TeamTacticSets::ApplySetOffsets(std::int32_t team, std::int32_t id, std::int32_t points[kFormationSlots][2]) {
  const TacticSet* s = GetSetForFormationId(team, id);
  if (!s) return;
  for (int i = 1; i < kFormationSlots; ++i) {
    // Offsets are scaled by 200, with x subtracted and y added: an offset of (0.5, 0.25) moves
    // point (10, 10) to (-90, 60). The keeper's point 0 is left alone.
    points[i][0] = std::int32_t(float(points[i][0]) - s->slots[i - 1].x * 200.0f);
    points[i][1] = std::int32_t(float(points[i][1]) + s->slots[i - 1].y * 200.0f);
  }
}

void TeamTacticSets::Tick() {
  const std::int64_t t = g_clock();
  if (lastTime != 0 && GAME_flow().gameState == GS_IN_PLAY) {
    // Unsigned 32-bit subtraction stays correct when the low 32 bits of the clock wrap between two
    // ticks.
    const std::uint32_t elapsed = std::uint32_t(t) - std::uint32_t(lastTime);
    for (int team = 0; team < 2; ++team) {
      const std::int32_t n = GetActiveSetNumber(team);
      if (n > 0) secondsUsed[team][n - 1] += std::int32_t(elapsed);
    }
  }
  // Recorded outside play too, so a stoppage is not charged to the set when play resumes.
  lastTime = t;
}

std::int32_t TeamTacticSets::GetMostUsedSet(std::int32_t team) const {
  const std::int32_t* s = secondsUsed[team & 1];
  std::int32_t best = 0;
  // A negative first total counts as -1, so totals of -5, -3, -1 and -2 still give set 0. The
  // strict comparison below keeps the lower index on a tie.
  std::int32_t value = s[0] < 0 ? -1 : s[0];
  for (int k = 1; k < 4; ++k)
    if (s[k] > value) {
      value = s[k];
      best = k;
    }
  return best;
}

std::int32_t TeamTacticSets::CountLowerCodedTeamMates(std::int32_t team, std::int32_t playerKey) {
  TEAM_DATA_T& data = TEAM_getData(team & 1);
  const PLAYER_DATA_T* me = TEAM_findPlayerData(&data, playerKey);
  // An unknown player gets code 0, below every counted code, so the result is 0.
  const std::int32_t code = me ? me->slot : 0;
  std::int32_t n = 0;
  for (int i = 0; i < kMaxSquad; ++i) {
    const std::int32_t c = data.players[i].slot;
    // Keepers and bench codes are not counted, and the strict comparison leaves out the player
    // himself. Among codes 0, 2, 4 and 6, the player with 6 gets 2.
    if (c >= 1 && c <= 31 && c < code) ++n;
  }
  return n;
}

// --- the match loop's entries ---------------------------------------------------

void FORMATION_update() { FORMATION_getTeamSets()->Tick(); }

// Clears the loaded sets along with the timings, so they must be loaded again before use; the
// formation table is untouched.
void FORMATION_resetResults() { FORMATION_getTeamSets()->Reset(); }
