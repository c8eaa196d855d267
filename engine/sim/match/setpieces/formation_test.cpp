// The formation table from a game database (more rows than fit, unsorted
// ids, long names, bad codes), the per-match entries, the tactic-set store
// (switching, timing, the most used set) and the line-up layout.
#include "engine/sim/match/setpieces/formation.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/data/db/testdb.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"

namespace {

std::string FormationsText(int rows) {
  std::string t = "table formations\ncolumn int formationid\ncolumn string formationname\n";
  for (int i = 1; i <= 11; ++i) t += "column int position" + std::to_string(i) + "\n";
  // Ids in a scrambled order: 7, 14, 21, ... modulo 23 covers 1..22.
  for (int r = 0; r < rows; ++r) {
    const int id = (r + 1) * 7 % 23;
    std::string name = id == 3 ? std::string(40, 'n') : "f" + std::to_string(id);
    t += "row " + std::to_string(id) + " \"" + name + "\" 0 2 4 6 8 14 16 18 20 " + (id == 5 ? "40" : "26") + " 28\n";
  }
  return t + "end\n";
}

class FormationTable_ : public ::testing::Test {
 protected:
  // The match set-up of other tests loads the table once: start afresh.
  void SetUp() override { FORMATION_freeTable(); }
  void TearDown() override { FORMATION_freeTable(); }
};

TEST_F(FormationTable_, DatabasePartKeepsTheFirstTwentyByIdThenEightMatchEntries) {
  dbtest::TestDb db(FormationsText(22));
  ASSERT_NE(db.Get(), nullptr);
  FORMATION_loadTableFrom(db.Get());
  const FormationTable* t = FORMATION_getTable();
  ASSERT_TRUE(t->loaded);
  EXPECT_EQ(t->baseCount, 20);
  EXPECT_EQ(t->count, 28);
  for (int i = 0; i < t->baseCount; ++i) EXPECT_EQ(FORMATION_getId(i), i + 1) << i;
  // A 40-character name is cut to 32; a code outside 0..35 is the bench.
  EXPECT_EQ(std::string(FORMATION_findById(3)->name), std::string(32, 'n'));
  EXPECT_EQ(FORMATION_findById(5)->codes[9], 32);
  EXPECT_EQ(FORMATION_findById(6)->codes[9], 26);
  // A second load reads nothing.
  FORMATION_loadTableFrom(nullptr);
  EXPECT_EQ(FORMATION_getTable()->baseCount, 20);

  TacticSet sets[2][4] = {};
  for (int k = 0; k < 8; ++k) {
    TacticSet& s = sets[k / 4][k % 4];
    std::snprintf(s.name, sizeof s.name, "set%d", k);
    for (int i = 0; i < 10; ++i) s.slotPosition[i] = k + i;
  }
  sets[1][3].slotPosition[4] = 33;  // outside 0..31: the bench
  FORMATION_addTeamSets(sets[0], sets[1]);
  for (int k = 0; k < 8; ++k) {
    const FORMATION_DEF* e = FORMATION_getEntry(20 + k);
    EXPECT_EQ(e->id, 21 + k);
    EXPECT_EQ(e->codes[0], 0);
    EXPECT_EQ(e->codes[1], k);
    EXPECT_EQ(std::string(e->name), "set" + std::to_string(k));
  }
  EXPECT_EQ(FORMATION_getEntry(27)->codes[5], 32);
  // An id not in the table: entry 0 and index 0.
  EXPECT_EQ(FORMATION_findById(99), FORMATION_getEntry(0));
  EXPECT_EQ(FORMATION_findIndexById(99), 0);
  EXPECT_EQ(FORMATION_findIndexById(24), 23);
}

TEST_F(FormationTable_, FewRowsAndNoDatabase) {
  dbtest::TestDb db(FormationsText(3));
  FORMATION_loadTableFrom(db.Get());
  EXPECT_EQ(FORMATION_getTable()->baseCount, 3);
  EXPECT_EQ(FORMATION_getId(0), 7);
  EXPECT_EQ(FORMATION_getId(1), 14);
  EXPECT_EQ(FORMATION_getId(2), 21);
  FORMATION_freeTable();
  FORMATION_loadTableFrom(nullptr);
  EXPECT_TRUE(FORMATION_getTable()->loaded);
  EXPECT_EQ(FORMATION_getTable()->baseCount, 0);
  EXPECT_EQ(FORMATION_getTable()->count, 8);
}

void Define(FORMATION_DEF* f, const char* name, std::int32_t id, std::initializer_list<std::int32_t> codes) {
  *f = FORMATION_DEF{};
  std::snprintf(f->name, sizeof f->name, "%s", name);
  f->id = id;
  f->count = 11;
  int i = 0;
  for (std::int32_t c : codes) f->codes[i++] = c;
}

TEST_F(FormationTable_, DisplayLayout) {
  FORMATION_DEF rows[3];
  Define(&rows[0], "4_4_2", 1, {0, 8, 2, 6, 4, 14, 16, 18, 20, 26, 28});
  Define(&rows[1], "1_4_3_2", 2, {0, 1, 5, 2, 8, 14, 16, 18, 20, 26, 28});
  Define(&rows[2], "sweeper", 3, {0, 1, 5, 2, 8, 14, 16, 18, 20, 26, 28});
  FORMATION_setDatabaseEntries(rows, 3);

  std::int32_t p[11][2];
  std::int32_t r[7][2];
  for (auto& e : r) e[0] = e[1] = -7;
  FORMATION_layoutForDisplay(1, p, r);
  // Rows 1, 3 and 5: a row step of 2100, no sweeper row, so no lift. The
  // defence sorted by column key; the two forwards (inner, row 5) doubled.
  const std::int32_t want[11][2] = {{0, 0},       {-1162, -1700}, {-387, -1700}, {388, -1700},
                                    {1163, -1700}, {-1162, 400},  {-387, 400},   {388, 400},
                                    {1163, 400},   {-774, 2500},  {776, 2500}};
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(p[i][0], want[i][0]) << i;
    EXPECT_EQ(p[i][1], want[i][1]) << i;
  }
  EXPECT_EQ(r[0][0], -7);
  EXPECT_EQ(r[1][0], 1);
  EXPECT_EQ(r[1][1], 4);
  EXPECT_EQ(r[5][0], 9);
  EXPECT_EQ(r[5][1], 10);

  // "1_4_3_2" draws code 5 with the defence; any other name in the sweeper
  // row, which lifts the rows behind it.
  FORMATION_layoutForDisplay(2, p, r);
  EXPECT_EQ(r[0][0], 1);
  EXPECT_EQ(r[0][1], 1);
  EXPECT_EQ(r[1][1], 4);
  EXPECT_EQ(p[1][1], -200 - 1700);
  FORMATION_layoutForDisplay(3, p, r);
  EXPECT_EQ(r[0][1], 2);
  EXPECT_EQ(r[1][0], 3);
  // Rows 0, 1, 3, 5: step 1400, lift 560 behind the sweeper row.
  EXPECT_EQ(p[3][1], 1400 - 560 - 1700);
  EXPECT_EQ(p[1][0], -387);
}

std::int64_t g_now = 0;
std::int64_t FakeClock() { return g_now; }

class TacticSets : public ::testing::Test {
 protected:
  void SetUp() override {
    FORMATION_setClock(FakeClock);
    s.Reset();
  }
  void TearDown() override {
    FORMATION_setClock(nullptr);
    GAME_flow().gameState = 0;
    FORMATION_freeTable();
  }
  // Team 0: `enabled` sets, set `inUse` (0-based, -1 none) in use.
  void Load(int enabled, int inUse) {
    TacticSet sets[2][4] = {};
    for (int k = 0; k < enabled; ++k) sets[0][k].customFormationSlotEnabled = 1;
    if (inUse >= 0) sets[0][inUse].usingFormation = 1;
    s.LoadFromSets(sets[0], sets[1]);
  }
  TeamTacticSets s;
};

// Loaded sets give the line positioners each slot of a side's active set:
// offsets x across and y along, the first run setting attacking, the second
// defending; a side without an active set gives nothing.
TEST_F(TacticSets, TheLinePositionersReadTheActiveSetsSlots) {
  TeamTacticSets* g = FORMATION_getTeamSets();
  g->Reset();
  TacticSet sets[2][4] = {};
  sets[0][1].customFormationSlotEnabled = 1;
  sets[0][1].usingFormation = 1;
  sets[0][1].slots[3] = {0.5f, -0.25f};
  sets[0][1].slotRole[3] = 2;
  sets[0][1].slotStyle[3] = -1;
  g->LoadFromSets(sets[0], sets[1]);
  const LineFormationSource source = LINEPOS_formationSource();
  ASSERT_NE(source, nullptr);
  LineFormationSlot f{};
  ASSERT_TRUE(source(0, 3, &f));
  EXPECT_FLOAT_EQ(f.lateral, 0.5f);
  EXPECT_FLOAT_EQ(f.depth, -0.25f);
  EXPECT_EQ(f.attackRun, 2);
  EXPECT_EQ(f.defendRun, -1);
  EXPECT_FALSE(source(1, 3, &f)) << "no active set";
  EXPECT_FALSE(source(0, 10, &f));
  EXPECT_FALSE(source(0, -1, &f));
  g->Reset();
  EXPECT_FALSE(source(0, 3, &f));
}

TEST_F(TacticSets, SwitchingWrapsAndNoSetInUseSelectsNothing) {
  Load(3, 2);
  EXPECT_EQ(s.setCount[0], 3);
  EXPECT_EQ(s.GetActiveSetNumber(0), 3);
  EXPECT_EQ(s.GetActiveSet(0), &s.sets[0][2]);
  s.SelectNextSet(0);
  EXPECT_EQ(s.GetActiveSetNumber(0), 1);
  EXPECT_EQ(s.GetActiveSet(0), &s.sets[0][0]);
  s.SelectNextSet(0);
  EXPECT_EQ(s.GetActiveSetNumber(0), 2);

  s.Reset();
  Load(3, -1);
  EXPECT_EQ(s.GetActiveSetNumber(0), -1);
  EXPECT_EQ(s.GetActiveSet(0), nullptr);
  s.SelectNextSet(0);
  EXPECT_EQ(s.GetActiveSetNumber(0), -1);
  EXPECT_EQ(s.GetActiveSet(0), nullptr);
  EXPECT_EQ(s.GetActiveSetNumber(1), -1);
}

TEST_F(TacticSets, SecondsCountOnlyInPlayAndTheMostUsedSet) {
  Load(2, 1);
  GAME_flow().gameState = GS_IN_PLAY;
  g_now = 1000;
  s.Tick();  // the first tick only records the time
  EXPECT_EQ(s.secondsUsed[0][1], 0);
  g_now = 1004;
  s.Tick();
  EXPECT_EQ(s.secondsUsed[0][1], 4);
  GAME_flow().gameState = GS_DEAD_BALL;
  g_now = 1010;
  s.Tick();
  EXPECT_EQ(s.secondsUsed[0][1], 4);
  EXPECT_EQ(s.GetMostUsedSet(0), 1);
  EXPECT_EQ(s.GetMostUsedSet(1), 0);  // all zero
  s.secondsUsed[0][3] = 4;            // a tie: the lower index
  EXPECT_EQ(s.GetMostUsedSet(0), 1);
  // A negative first value counts as -1: only a larger value beats it.
  s.secondsUsed[0][0] = -5;
  s.secondsUsed[0][1] = -3;
  s.secondsUsed[0][2] = -1;
  s.secondsUsed[0][3] = -2;
  EXPECT_EQ(s.GetMostUsedSet(0), 0);
  s.secondsUsed[0][3] = 0;
  EXPECT_EQ(s.GetMostUsedSet(0), 3);
}

TEST_F(TacticSets, SetOffsetsMoveTheLayoutOfAMatchEntry) {
  FORMATION_setDatabaseEntries(nullptr, 0);
  Load(1, 0);
  s.sets[0][0].slots[0] = {0.5f, 0.25f};
  std::int32_t p[11][2] = {{3, 3}, {10, 10}};
  s.ApplySetOffsets(0, 1, p);  // id 1: team 0's first set
  EXPECT_EQ(p[0][0], 3);
  EXPECT_EQ(p[1][0], 10 - 100);
  EXPECT_EQ(p[1][1], 10 + 50);
  EXPECT_EQ(s.GetSetForFormationId(1, 6), &s.sets[1][1]);
  EXPECT_EQ(s.GetSetForFormationId(0, 9), nullptr);
}

}  // namespace

namespace {

// The best role of a player's line by the lesser of each role's two base
// attributes; the later role wins a tie; keepers rate 50 in role 0.
TEST(PlayerRoles, TheBestRoleOfHisLineByTheLesserOfItsPair) {
  struct Case {
    const char* name;
    std::int32_t position;
    std::int32_t set[4][2];  // base attribute index, value
    std::int32_t group, value;
  };
  const Case cases[] = {
      {"keeper", 0, {{17, 90}, {9, 90}, {0, 0}, {0, 0}}, 0, 50},
      {"defender, role 1", 3, {{17, 80}, {9, 70}, {5, 90}, {10, 60}}, 1, 70},
      {"defender, role 2 ties and wins", 3, {{17, 70}, {9, 70}, {5, 70}, {10, 80}}, 2, 70},
      {"midfielder, role 5", 12, {{8, 75}, {11, 77}, {17, 20}, {5, 30}}, 5, 75},
      {"forward, role 6", 28, {{13, 88}, {14, 66}, {4, 65}, {7, 90}}, 6, 66},
      {"forward, role 7", 30, {{13, 10}, {14, 66}, {4, 65}, {7, 90}}, 7, 65},
  };
  for (const Case& c : cases) {
    PLAYER_DATA_T e{};
    e.preferredPosition = c.position;
    for (const auto& a : c.set) e.baseAttributes[a[0]] = std::int8_t(a[1]);
    std::int32_t group = -1, value = -1;
    PLAYERDATA_bestRoleGroup(&e, &group, &value);
    EXPECT_EQ(group, c.group) << c.name;
    EXPECT_EQ(value, c.value) << c.name;
  }
}

}  // namespace
