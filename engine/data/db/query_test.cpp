/*
 * Tests row ranges, condition planning and whole queries on small databases written out as text.
 * The range and planning tests compare ranges as text such as "[1,4)", half-open and counted in
 * row positions. The query tests run joins, limits and lookups and compare the column values that
 * come back. A condition that counts its own calls shows which rows were tested one by one and
 * which were settled by the key alone.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/data/db/condition.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/rangeset.h"
#include "engine/data/db/testdb.h"

using namespace Tabrin::Database;
using dbtest::Str;
using dbtest::TestDb;

namespace {

// Rows are sorted by a, then b, which the range tests rely on. The three rows with a == 3 stand at
// positions 1 to 3, and each v is unique, so it identifies its row.
const char* kKeys = R"(
table k
column int a
column int b
column packed v 0 1000
row 1 9 10
row 3 1 31
row 3 2 32
row 3 3 33
row 7 0 70
end
)";

// Player 99 has a link but no row in players, which gives the joins a missing match.
const char* kLeague = R"(
table teams
column int teamid
column string teamname
column packed homecrowdsize 0 100000
column float rating
row 1 "Reds" 40000 2.5
row 2 "Blues" 30000 -7
row 3 "Greens" 1000 0.25
end
table teamplayerlinks
column int teamid
column int playerid
column packed jerseynumber 0 99
row 1 10 9
row 1 11 10
row 2 20 1
row 2 21 7
row 3 30 4
row 3 99 5
end
table players
column int playerid
column string surname
column packed overall 0 99
row 10 "Alpha" 70
row 11 "Bravo" 60
row 20 "Charlie" 80
row 21 "Delta" 50
row 30 "Echo" 65
end
table playerstats
column int playerid
column packed goals 0 100
row 10 5
row 20 2
row 21 1
row 21 3
end
)";

std::vector<Range> Ranges(const RowRangeSet& s) {
  std::vector<Range> r;
  for (std::int32_t i = 0; i < s.Count(); ++i) r.push_back(s.At(i));
  return r;
}

// An empty range still prints, as "[4,4)", while a set without ranges gives an empty string.
std::string RangesText(const RowRangeSet& s) {
  std::string t;
  for (const Range& r : Ranges(s)) t += "[" + std::to_string(r.begin) + "," + std::to_string(r.end) + ")";
  return t;
}

// A condition that counts its row tests.
struct CountingEquals : AttribEquals<int> {
  CountingEquals(const char* c, std::int32_t v, int* counter) : AttribEquals<int>(c, v), counter_(counter) {}
  bool Test(const GetProxy& r) const override {
    ++*counter_;
    return AttribEquals<int>::Test(r);
  }
  // Scan tests clones, not the condition it was given, so the clone must keep this type and share
  // the counter. The inherited Clone would lose the count.
  Condition* Clone() const override { return new CountingEquals(Column().c_str(), Value(), counter_); }
  // Borrowed: the int must outlive the query that holds a clone.
  int* counter_;
};

// Reads one column from all records in order; a record without a row for it gives 0.
std::vector<std::int32_t> Column(RecordSet* rs, const char* name) {
  std::vector<std::int32_t> v;
  for (GetProxy r : *rs) v.push_back(r.GetInt(name));
  return v;
}

}  // namespace

TEST(RowRangeSets, NarrowingOnOneKeyLevel) {
  TestDb db(kKeys);
  MakeCurrent(db.Get());
  RowRangeSet all;
  all.FileRowsOf(db.Get(), "k");
  ASSERT_EQ(RangesText(all), "[0,5)");
  // A value that is not in the key leaves an empty range at the place where it would stand: 5
  // falls between the 3s and the 7, so "[4,4)". Values below or above all keys end up at 0 or 5.
  struct Case {
    void (*f)(RowRangeSet&, KeyValue);
    std::int32_t v;
    const char* want;
  } cases[] = {{NarrowRangesEqual, 3, "[1,4)"},      {NarrowRangesLess, 3, "[0,1)"},
               {NarrowRangesGreater, 3, "[4,5)"},    {NarrowRangesGreaterEqual, 4, "[4,5)"},
               {NarrowRangesLessEqual, 3, "[0,4)"},  {NarrowRangesEqual, 5, "[4,4)"},
               {NarrowRangesEqual, -100, "[0,0)"},   {NarrowRangesGreater, 100, "[5,5)"}};
  for (const Case& c : cases) {
    // Narrowing changes the set, so each case starts from a copy of the full range.
    RowRangeSet s(all);
    c.f(s, KeyValue{0, c.v});
    EXPECT_EQ(RangesText(s), c.want) << c.v;
  }
}

TEST(RowRangeSets, NormalizeUniteAndGrowth) {
  TestDb db(kKeys);
  MakeCurrent(db.Get());
  RowRangeSet s;
  s.AllRows(FindTableEntry(db.Get(), "k"));
  s.Reset();
  for (Range r : {Range{5, 9}, Range{0, 3}, Range{3, 4}, Range{8, 12}}) s.Add(r.begin, r.end);
  s.Normalize();
  // [0,3) and [3,4) only touch and are still merged; [5,9) and [8,12) overlap. Position 4 is in
  // none of them, so two ranges remain.
  EXPECT_EQ(RangesText(s), "[0,4)[5,12)");
  RowRangeSet a, b;
  a.Add(0, 2);
  b.Add(1, 5);
  a.Unite(b);
  EXPECT_EQ(RangesText(a), "[0,5)");
  RowRangeSet g;
  for (int i = 0; i < 10; ++i) g.Add(i * 10, i * 10 + 1);
  EXPECT_TRUE(g.IsInline());
  g.Add(200, 201);
  EXPECT_FALSE(g.IsInline());
  EXPECT_EQ(g.Count(), 11);
  // Ten ranges fit inline and the eleventh makes the set grow: 10 * 5 / 2 + 1 = 26.
  EXPECT_EQ(g.Capacity(), 26);
  EXPECT_EQ(g.Terminator().begin, -1);
  EXPECT_EQ(g.Terminator().end, -1);
  RowRangeSet copy(g);
  EXPECT_EQ(RangesText(copy), RangesText(g));
}

TEST(RowRangeSets, EmptyAreaAndHiddenRows) {
  TestDb db("table e\ncolumn int id\nend\ntable k\ncolumn int id\nrow 1\nrow 2\nrow 3\nend\n");
  MakeCurrent(db.Get());
  RowRangeSet e;
  e.FileRowsOf(db.Get(), "e");
  // An empty table still has one range, without positions. This is why Scan checks PositionCount
  // rather than Count.
  EXPECT_EQ(RangesText(e), "[0,0)");
  EXPECT_EQ(e.PositionCount(), 0);
  OverlayPair p = CreateOverlay(db.db, "k", 4, 0, true);
  InstallOverlay(p);
  p.overlay->HideFileRow(1);
  RowRangeSet k;
  k.FileRowsOf(db.Get(), "k");
  EXPECT_NE(k.RowAt(0), kNoRow);
  EXPECT_EQ(k.RowAt(1), kNoRow);  // still a position, but hidden
  EXPECT_NE(k.RowAt(2), kNoRow);
  // Position 3 lies past the last row and gives the same answer as a hidden one.
  EXPECT_EQ(k.RowAt(3), kNoRow);
}

TEST(Conditions, PlanningAnswersKeyPrefixes) {
  TestDb db(kKeys);
  MakeCurrent(db.Get());
  struct Case {
    const char* what;
    std::unique_ptr<Condition> c;
    bool answered;
    const char* ranges;
  };
  // "answered" is true when the ranges alone decide the condition. When it is false, the ranges
  // only limit which rows have to be tested.
  std::vector<Case> cases;
  cases.push_back({"a==3", std::make_unique<AttribEquals<int>>("a", 3), true, "[1,4)"});
  cases.push_back({"a==3 and b==2",
                   std::make_unique<ConditionAnd>(AttribEquals<int>("a", 3), AttribEquals<int>("b", 2)), true,
                   "[2,3)"});
  // The order of the operands does not matter: a is used first because it leads the key.
  cases.push_back({"b==2 and a==3",
                   std::make_unique<ConditionAnd>(AttribEquals<int>("b", 2), AttribEquals<int>("a", 3)), true,
                   "[2,3)"});
  // After a < 7 the rows have different values of a, so b is not sorted across them and cannot
  // narrow [0,4) further.
  cases.push_back({"a<7 and b==0",
                   std::make_unique<ConditionAnd>(AttribLessThan<int>("a", 7), AttribEquals<int>("b", 0)), false,
                   "[0,4)"});
  // b alone is not the start of the key, so all five rows remain to be tested.
  cases.push_back({"b==1", std::make_unique<AttribEquals<int>>("b", 1), false, "[0,5)"});
  // The second equality searches only inside [1,4), finds nothing below 3 and leaves an empty
  // range at 1.
  cases.push_back({"a==3 and a==1",
                   std::make_unique<ConditionAnd>(AttribEquals<int>("a", 3), AttribEquals<int>("a", 1)), true,
                   "[1,1)"});
  cases.push_back({"v==31", std::make_unique<AttribEquals<int>>("v", 31), false, "[0,5)"});
  // Column names are case-sensitive, so "A" is not the key column.
  cases.push_back({"A==3", std::make_unique<AttribEquals<int>>("A", 3), false, "[0,5)"});
  cases.push_back({"a==1 or a==7",
                   std::make_unique<ConditionOr>(AttribEquals<int>("a", 1), AttribEquals<int>("a", 7)), true,
                   "[0,1)[4,5)"});
  for (Case& c : cases) {
    RowRangeSet s;
    s.FileRowsOf(db.Get(), "k");
    EXPECT_EQ(PlanCondition(s, *c.c), c.answered) << c.what;
    EXPECT_EQ(RangesText(s), c.ranges) << c.what;
  }
}

TEST(Conditions, AnsweredKeysAreNeverTestedRowByRow) {
  TestDb db(kKeys);
  int tests = 0;
  QueryRef q = CreateQuery(db.Get(), "k");
  q->SetCondition(CountingEquals("a", 3, &tests));
  EXPECT_EQ(q->Count(), 3);
  // The range [1,4) answers a == 3 completely, so no row is tested.
  EXPECT_EQ(tests, 0);
  q->SetCondition(ConditionAnd(AttribLessThan<int>("a", 7), CountingEquals("b", 1, &tests)));
  EXPECT_EQ(q->Count(), 1);  // rows a in {1,3,3,3}, b==1 once
  // Planning uses a < 7 to cut off the last row; the other four are tested for b once each.
  EXPECT_EQ(tests, 4);
}

TEST(Conditions, OrKeepsWhatItsRangesDoNotAnswer) {
  // (a==3 and b==1) or a==7: the "and" side is only partly answered by the
  // key; the united ranges must still be tested in full.
  TestDb db(kKeys);
  QueryRef q = CreateQuery(db.Get(), "k");
  q->SetCondition(ConditionOr(ConditionAnd(AttribEquals<int>("a", 3), AttribEquals<int>("b", 1)),
                              AttribEquals<int>("a", 7)));
  RecordSetRef rs(q->Run());
  // If the ranges alone were trusted, all rows with a == 3 would come back, 32 and 33 included.
  EXPECT_EQ(Column(rs.Get(), "v"), (std::vector<std::int32_t>{31, 70}));
  // An "or" of two keys, then an equality on the next level: adjacent ranges
  // of different prefixes are merged, so the next level must not bisect them.
  q->SetCondition(ConditionAnd(ConditionOr(AttribEquals<int>("a", 1), AttribEquals<int>("a", 3)),
                               AttribEquals<int>("b", 9)));
  // The ranges [0,1) and [1,4) merge into [0,4), where b runs 9, 1, 2, 3. That is not sorted, so a
  // binary search for 9 could miss the first row.
  RecordSetRef rs2(q->Run());
  EXPECT_EQ(Column(rs2.Get(), "v"), (std::vector<std::int32_t>{10}));
}

TEST(Queries, JoinsNullsAndColumnOrder) {
  TestDb db(kLeague);
  QueryRef q = CreateQuery(db.Get(), "teamplayerlinks");
  q->OuterJoin("players", "playerstats");
  RecordSetRef rs(q->Run());
  // Outer joins keep all six links, whether or not they find a match.
  ASSERT_EQ(rs->GetNumRecords(), 6);
  EXPECT_EQ(Column(rs.Get(), "overall"), (std::vector<std::int32_t>{70, 60, 80, 50, 65, 0}));
  // playerstats has no row for 11 and two rows for 21 (no unique match).
  EXPECT_EQ(Column(rs.Get(), "goals"), (std::vector<std::int32_t>{5, 0, 2, 0, 0, 0}));
  GetProxy r11 = rs->GetRecord(1);
  EXPECT_TRUE(r11.IsNull("goals"));
  // The column exists although this record has no row for it, so HasColumn and IsNull are both
  // true.
  EXPECT_TRUE(r11.HasColumn("goals"));
  EXPECT_FALSE(r11.IsNull("surname"));
  GetProxy r99 = rs->GetRecord(5);
  EXPECT_TRUE(r99.IsNull("surname"));
  EXPECT_EQ(Str(r99.GetString("surname")), "");
  EXPECT_FALSE(r99.HasColumn("nosuch"));
  // A column that no table has counts as null too.
  EXPECT_TRUE(r99.IsNull("nosuch"));
  // The same join as an inner join drops the rows without a match.
  q->InnerJoin("players");
  // A null first name clears the outer joins set above.
  q->OuterJoin(nullptr);
  // Only the link to player 99 has no match and drops out.
  EXPECT_EQ(q->Count(), 5);
  // "playerid" is in both tables: read from the main table.
  q->InnerJoin("players");
  RecordSetRef rs2(q->Run());
  EXPECT_EQ(rs2->GetRecord(0).GetInt("playerid"), 10);
}

TEST(Queries, ReadersAndTheColumnCache) {
  TestDb db(kLeague);
  QueryRef q = CreateQuery(db.Get(), "teams");
  q->SetCondition(AttribEquals<int>("teamid", 2));
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 1);
  GetProxy r = rs->GetRecord(0);
  // A whole number is expected with nine decimals, while 2.5 below is expected without padding.
  EXPECT_EQ(Str(r.GetString("rating")), "-7.000000000");
  EXPECT_EQ(Str(r.GetString("teamid")), "2");
  EXPECT_EQ(Str(r.GetString("homecrowdsize")), "30000");
  EXPECT_FLOAT_EQ(r.GetFloat("rating"), -7.0f);
  EXPECT_EQ(r.GetInt("nosuch"), 0);
  EXPECT_EQ(r.GetFloat("nosuch"), 0.0f);
  q->SetCondition(AttribEquals<int>("teamid", 1));
  RecordSetRef rs1(q->Run());
  EXPECT_EQ(Str(rs1->GetRecord(0).GetString("rating")), "2.5");
  // 64 names fill the cache; a 65th is still read, uncached.
  for (int i = 0; i < 70; ++i) rs1->GetRecord(0).HasColumn(("x" + std::to_string(i)).c_str());
  // None of the x names is a column, so the cache is filled up by misses, which take entries just
  // as hits do.
  EXPECT_EQ(q->Cache()->Count(), 64);
  EXPECT_EQ(rs1->GetRecord(0).GetInt("homecrowdsize"), 40000);
  // teamname has not been read before, so with the cache full it is found by searching the tables.
  EXPECT_EQ(Str(rs1->GetRecord(0).GetString("teamname")), "Reds");
  // The record set keeps its cache after the query is gone.
  RecordSetRef kept(rs1);
  q = QueryRef();
  EXPECT_EQ(kept->GetRecord(0).GetInt("homecrowdsize"), 40000);
}

TEST(Queries, LimitsAndEmptyResults) {
  TestDb db(kLeague);
  QueryRef q = CreateQuery(db.Get(), "teams");
  q->SetCondition(AttribEquals<int>("teamid", 42));
  RecordSetRef none(q->Run());
  EXPECT_EQ(none->GetNumRecords(), 0);
  QueryRef all = CreateQuery(db.Get(), "teams");
  all->SetRowLimit(0);
  // A limit of 0 means no rows at all, not "unlimited"; that is the default of -1.
  EXPECT_EQ(all->Count(), 0);
  all->SetRowLimit(1);
  RecordSetRef one(all->Run());
  EXPECT_EQ(Column(one.Get(), "teamid"), (std::vector<std::int32_t>{1}));
  // Eight join names are kept in order; a second call replaces the list.
  QueryRef j = CreateQuery(db.Get(), "teamplayerlinks");
  j->InnerJoin("players", "players", "players", "players", "players", "players", "players", "players");
  RecordSetRef rs(j->Run());
  // The main table and eight joins make nine. The same table may be joined more than once, and
  // each join takes its own position.
  EXPECT_EQ(rs->TableCount(), 9);
  j->InnerJoin("teams");
  RecordSetRef rs2(j->Run());
  EXPECT_EQ(rs2->TableCount(), 2);
  // Record 2 is the link of team 2 to player 20, so the joined name is that of team 2.
  EXPECT_EQ(Str(rs2->GetRecord(2).GetString("teamname")), "Blues");
}

TEST(Queries, AbsentTablesInJoins) {
  TestDb db(kLeague);
  QueryRef q = CreateQuery(db.Get(), "teams");
  q->OuterJoin("nosuchtable");
  // An outer join to an unknown table leaves all three teams in place; the inner join below
  // removes them all.
  EXPECT_EQ(q->Count(), 3);
  q->InnerJoin("nosuchtable");
  q->OuterJoin(nullptr);
  EXPECT_EQ(q->Count(), 0);
  // A join whose key column the main table lacks finds no row.
  QueryRef p = CreateQuery(db.Get(), "teams");
  p->OuterJoin("players");
  RecordSetRef rs(p->Run());
  ASSERT_EQ(rs->GetNumRecords(), 3);
  // The key of players is playerid, which teams does not have, so there is nothing to match it
  // with.
  EXPECT_TRUE(rs->GetRecord(0).IsNull("surname"));
}

TEST(Queries, IntByIdReadsTheColumnOfTheRecordWithThatId) {
  TestDb db(R"(
table stadiums
column int id
column int capacity
column int roof
row 4 52000 1
row 7 18000 0
row 9 -3 2
end
)");
  struct Case {
    const char* column;
    std::int32_t id, expected;
  } const cases[] = {{"capacity", 7, 18000}, {"roof", 4, 1}, {"capacity", 9, -3}, {"roof", 9, 2},
                     {"capacity", 5, 0},  // no record with that id
                     {"missing", 4, 0}};
  // With no database current, the calls below work only if DB_getIntById sets its own, and the
  // last check shows that it puts the null back.
  MakeCurrent(nullptr);
  for (const Case& c : cases)
    EXPECT_EQ(DB_getIntById(db.Get(), "stadiums", c.column, c.id), c.expected) << c.column << " " << c.id;
  // With a database this call would give 18000; the 0 comes from the check for a null database.
  EXPECT_EQ(DB_getIntById(nullptr, "stadiums", "capacity", 7), 0);
  // The database the caller had current stays current.
  EXPECT_EQ(CurrentDatabase(), nullptr);
}
