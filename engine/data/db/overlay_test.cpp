#include <gtest/gtest.h>

#include "engine/data/db/condition.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/data/db/update.h"

using namespace Tabrin::Database;
using dbtest::Str;
using dbtest::TestDb;

namespace {

const char* kSquad = R"(
table teamplayerlinks
column int teamid
column int playerid
column packed jerseynumber 10 20
column packed wide 0 7
column string note
row 1 10 11 0 "a"
row 1 11 12 0 "b"
row 1 12 13 0 "c"
row 1 13 14 0 "d"
row 1 14 15 0 "e"
row 1 15 16 0 "f"
row 2 41 17 0 "g"
end
table players
column int playerid
column packed overall 0 99
row 10 70
row 11 60
row 12 65
row 13 66
row 14 67
row 15 68
row 41 55
end
table ids
column int id
row 41
end
)";

std::vector<std::int32_t> Ints(Database* db, const char* table, const char* column, const Condition* c = nullptr) {
  QueryRef q = CreateQuery(db, table);
  if (c) q->SetCondition(*c);
  RecordSetRef rs(q->Run());
  std::vector<std::int32_t> v;
  for (GetProxy r : *rs.Get()) v.push_back(r.GetInt(column));
  return v;
}

struct Fixture {
  TestDb db{kSquad};
  OverlayPair links, players, ids;
  Fixture() {
    links = CreateOverlay(db.db, "teamplayerlinks", 16, 256, true);
    players = CreateOverlay(db.db, "players", 16, 0, true);
    ids = CreateOverlay(db.db, "ids", 4, 0, true);
    InstallOverlay(links);
    InstallOverlay(players);
    InstallOverlay(ids);
  }
};

}  // namespace

TEST(Updates, PackedColumnsAreClampedAndOnlyTheirBitsChange) {
  struct Case {
    std::int32_t assign, reads;
  } cases[] = {{25, 20}, {3, 10}, {15, 15}, {-2147483647 - 1, 10}};
  for (const Case& c : cases) {
    Fixture f;
    AttribAssignment<int> u(ShortString("jerseynumber"), c.assign);
    QueryRef q = CreateQuery(f.db.Get(), "teamplayerlinks");
    q->SetCondition(ConditionAnd(AttribEquals<int>("teamid", 1), AttribEquals<int>("playerid", 12)));
    q->Update(u);
    std::vector<std::int32_t> got = Ints(f.db.Get(), "teamplayerlinks", "jerseynumber");
    EXPECT_EQ(got, (std::vector<std::int32_t>{11, 12, 14, 15, 16, 17, c.reads})) << c.assign;
    EXPECT_EQ(Ints(f.db.Get(), "teamplayerlinks", "wide"), std::vector<std::int32_t>(7, 0));
  }
}

TEST(Updates, BitWriterTouchesOnlyItsField) {
  std::uint8_t b[2] = {0xFF, 0xFF};
  WriteBits(b, 6, 5, 0);  // bits 6-7 of byte 0, 0-2 of byte 1
  EXPECT_EQ(b[0], 0xFC);
  EXPECT_EQ(b[1], 0x1F);
}

TEST(Updates, TwoAssignmentsCopyOnceAndTheSecondPassLeavesTheCopy) {
  Fixture f;
  AttribAssignment<int> j(ShortString("jerseynumber"), 19);
  AttribAssignment<int> o(ShortString("overall"), 99);
  AttribAssignment<int> none(ShortString("nosuchcolumn"), 1);
  QueryRef q = CreateQuery(f.db.Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", 1));
  q->InnerJoin("players");
  NoAttribUpdate& x = NoUpdate();
  q->Update(j, none, o, x, x, x, x, x, x, x);
  EXPECT_EQ(f.links.overlay->RowCount(), 6);
  EXPECT_EQ(f.players.overlay->RowCount(), 6);
  // Records come from the overlay after the file rows; each row once.
  QueryRef all = CreateQuery(f.db.Get(), "teamplayerlinks");
  all->InnerJoin("players");
  RecordSetRef rs(all->Run());
  ASSERT_EQ(rs->GetNumRecords(), 7);
  EXPECT_EQ(rs->GetRecord(0).GetInt("playerid"), 41);
  for (int i = 1; i < 7; ++i) {
    EXPECT_EQ(rs->GetRecord(i).GetInt("jerseynumber"), 19);
    EXPECT_EQ(rs->GetRecord(i).GetInt("overall"), 99);
  }
  EXPECT_EQ(rs->GetRecord(0).GetInt("overall"), 55);
  // Updating again works on the overlay rows in place.
  AttribAssignment<int> j2(ShortString("jerseynumber"), 12);
  q->Update(j2);
  EXPECT_EQ(f.links.overlay->RowCount(), 6);
  EXPECT_EQ(Ints(f.db.Get(), "teamplayerlinks", "jerseynumber"), (std::vector<std::int32_t>{17, 12, 12, 12, 12, 12, 12}));
  // Only placeholders: nothing changes.
  q->Update(x);
  EXPECT_EQ(f.links.overlay->RowCount(), 6);
}

TEST(Updates, TablesWithoutAnOverlayAreLeftAlone) {
  TestDb db(kSquad);
  AttribAssignment<int> j(ShortString("jerseynumber"), 19);
  QueryRef q = CreateQuery(db.Get(), "teamplayerlinks");
  q->Update(j);
  q->Delete();
  EXPECT_EQ(q->Count(), 7);
  EXPECT_EQ(Ints(db.Get(), "teamplayerlinks", "jerseynumber"), (std::vector<std::int32_t>{11, 12, 13, 14, 15, 16, 17}));
}

TEST(Deletes, FileRowsAreHiddenAndOverlayRowsRemovedInOrder) {
  Fixture f;
  // Copy all six team-1 rows into the overlay, then delete three of them.
  AttribAssignment<int> j(ShortString("jerseynumber"), 20);
  QueryRef q = CreateQuery(f.db.Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", 1));
  q->Update(j);
  ASSERT_EQ(f.links.overlay->RowCount(), 6);
  QueryRef d = CreateQuery(f.db.Get(), "teamplayerlinks");
  d->SetCondition(ConditionOr(ConditionOr(AttribEquals<int>("playerid", 12), AttribEquals<int>("playerid", 15)),
                              AttribEquals<int>("playerid", 41)));
  d->Delete();
  EXPECT_EQ(f.links.overlay->RowCount(), 4);
  EXPECT_EQ(Ints(f.db.Get(), "teamplayerlinks", "playerid"), (std::vector<std::int32_t>{10, 11, 13, 14}));
  // The deleted file row is no longer seen by joins either.
  QueryRef join = CreateQuery(f.db.Get(), "ids");
  join->OuterJoin("teamplayerlinks");
  RecordSetRef rs(join->Run());
  ASSERT_EQ(rs->GetNumRecords(), 1);
}

TEST(Overlays, InsertionKeysAndPositions) {
  Fixture f;
  MakeCurrent(f.db.Get());
  // Single key: one past the larger of the file's and the overlay's last key.
  NewRowKey k;
  EXPECT_EQ(f.ids.overlay->InsertRow(k), 0);
  EXPECT_EQ(k.value[0], 42);
  std::uint8_t* row = f.ids.overlay->RowArea().Data() + 8;
  std::memcpy(row, &k.value[0], 4);
  NewRowKey k2;
  f.ids.overlay->InsertRow(k2);
  EXPECT_EQ(k2.value[0], 43);
  // Two keys: the team given, the player completed within that team.
  NewRowKey link("teamid", 2);
  std::int32_t p = f.links.overlay->InsertRow(link);
  EXPECT_EQ(link.value[0], 2);
  EXPECT_EQ(link.value[1], 42);
  EXPECT_EQ(p, 0);
  // An empty table in an empty overlay: all zeros.
  TestDb e("table e\ncolumn int a\ncolumn int b\nend\n");
  OverlayPair ep = CreateOverlay(e.db, "e", 2, 0, true);
  InstallOverlay(ep);
  NewRowKey z;
  EXPECT_EQ(ep.overlay->InsertRow(z), 0);
  EXPECT_EQ(z.value[0], 0);
  EXPECT_EQ(z.value[1], 0);
  // A full, fixed-size overlay refuses more rows.
  for (int i = 0; i < 10; ++i) ep.overlay->InsertRow(z);
  EXPECT_EQ(ep.overlay->RowCount(), 2);
  ep.overlay->SetGrowable(true);
  EXPECT_GE(ep.overlay->InsertRow(z), 0);
  EXPECT_EQ(ep.overlay->RowCount(), 3);
}

TEST(Overlays, CopiesHideFileRowsAndFullOverlaysLoseNothing) {
  Fixture f;
  MakeCurrent(f.db.Get());
  std::uint32_t entry = FindTableEntry(f.db.Get(), "teamplayerlinks");
  TableDescriptor d(FindTable(f.db.Get(), "teamplayerlinks"));
  std::uint32_t row5 = RowHandle(entry, 5, d.RowSize());
  EXPECT_NE(f.links.overlay->CopyFileRow(row5), kNoRow);
  EXPECT_EQ(f.links.overlay->RowArea().Length() >= 8, true);
  EXPECT_TRUE(f.links.overlay->IsFileRowHidden(5));
  EXPECT_NE(f.links.overlay->CopyFileRow(row5), kNoRow);  // a second copy is allowed
  EXPECT_EQ(f.links.overlay->RowCount(), 2);
  // An overlay without room refuses the copy and leaves the file row visible.
  TestDb db2(kSquad);
  OverlayPair tight = CreateOverlay(db2.db, "teamplayerlinks", 0, 0, true);
  InstallOverlay(tight);
  std::uint32_t e2 = FindTableEntry(db2.Get(), "teamplayerlinks");
  EXPECT_EQ(tight.overlay->CopyFileRow(RowHandle(e2, 1, d.RowSize())), kNoRow);
  EXPECT_FALSE(tight.overlay->IsFileRowHidden(1));
  EXPECT_EQ(CreateQuery(db2.Get(), "teamplayerlinks")->Count(), 7);
}

TEST(Overlays, StringsOccupyWholeWordsAndRemovalShiftsHandles) {
  Fixture f;
  MakeCurrent(f.db.Get());
  TableOverlay& ov = *f.links.overlay;
  EXPECT_EQ(ov.AppendString(1), 0);
  EXPECT_EQ(ov.AppendString(3 + 2), 4);  // length 3 + its 2 length bytes
  EXPECT_EQ(ov.StringArea().Length(), 12);
  // Two rows whose string column holds overlay strings; removing the first
  // row removes its string and lowers the later handle.
  TestDb db(kSquad);
  OverlayPair p = CreateOverlay(db.db, "teamplayerlinks", 8, 64, true);
  InstallOverlay(p);
  TableOverlay& o = *p.overlay;
  NewRowKey a("teamid", 5), b("teamid", 6);
  std::int32_t ra = o.InsertRow(a);
  std::int32_t rb = o.InsertRow(b);
  ASSERT_EQ(ra, 0);
  ASSERT_EQ(rb, 1);
  TableDescriptor d(o.Descriptor());
  std::int32_t noteAt = 4 * (d.NumInt() + d.NumFloat());
  std::uint32_t sa = 0x80000000u | (o.Slot() << 24) | std::uint32_t(o.AppendString(2 + 5));
  std::uint32_t sb = 0x80000000u | (o.Slot() << 24) | std::uint32_t(o.AppendString(2 + 2));
  // Insertion leaves the row zeroed: its key is the caller's to write.
  std::memcpy(o.RowArea().Data() + 8, &a.value[0], 4);
  std::memcpy(o.RowArea().Data() + 8 + d.RowSize(), &b.value[0], 4);
  std::memcpy(o.RowArea().Data() + 8 + noteAt, &sa, 4);
  std::memcpy(o.RowArea().Data() + 8 + d.RowSize() + noteAt, &sb, 4);
  std::uint8_t* s = o.StringArea().Data();
  s[0] = 5;
  s[8] = 2;
  s[10] = 'h';
  s[11] = 'i';
  o.RemoveRow(0);
  EXPECT_EQ(o.StringArea().Length(), 4);
  QueryRef q = CreateQuery(db.Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", 6));
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 1);
  EXPECT_EQ(Str(rs->GetRecord(0).GetString("note")), "hi");
}

TEST(Overlays, FullCopyAndTheTeamPlayerLinkInserter) {
  TestDb db(kSquad);
  OverlayPair full = CreateOverlay(db.db, "teamplayerlinks", 4, 0, false);
  InstallOverlay(full);
  EXPECT_EQ(full.overlay->RowCount(), 7);
  for (int i = 0; i < 7; ++i) EXPECT_TRUE(full.overlay->IsFileRowHidden(i));
  EXPECT_EQ(CreateQuery(db.Get(), "teamplayerlinks")->Count(), 7);
  NewRowKey key("teamid", 2);
  {
    TeamPlayerLinkInserter ins(key, db.Get());
    AttribAssignment<int> j(ShortString("jerseynumber"), 18);
    EXPECT_TRUE(ins.Insert(j, NoInsertUpdate()));
  }
  { TeamPlayerLinkInserter unused(key, db.Get()); }  // inserts a bare row
  QueryRef q = CreateQuery(db.Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", 2));
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 3);
  std::vector<std::int32_t> ids, jerseys;
  for (GetProxy r : *rs.Get()) {
    ids.push_back(r.GetInt("playerid"));
    jerseys.push_back(r.GetInt("jerseynumber"));
  }
  EXPECT_EQ(ids, (std::vector<std::int32_t>{0, 0, 41}));
  EXPECT_EQ(jerseys, (std::vector<std::int32_t>{10, 18, 17}));
}
