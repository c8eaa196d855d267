#include <gtest/gtest.h>

#include <cstring>

#include "engine/data/db/dbfile.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"

using namespace Tabrin::Database;
using dbtest::Str;
using dbtest::TestDb;

namespace {

const char* kPacked = R"(
table t
column int id
column packed a 5 5
column packed b -3 4
column packed c 0 8
column packed d -2147483648 2147483647
column string s
row 1 5 -3 8 -2147483648 "one"
row 2 5 4 0 2147483647 "two"
row 3 5 0 3 -1 ""
end
)";

}  // namespace

TEST(DatabaseFile, PackedWidths) {
  struct Case {
    std::int32_t mn, mx, w;
  } cases[] = {{5, 5, 1}, {-3, 4, 3}, {0, 8, 4}, {0, 1, 1}, {0, 2, 2}, {0, 3, 2}, {-2147483647 - 1, 2147483647, 32},
               {0, 255, 8}};
  for (const Case& c : cases) EXPECT_EQ(PackedWidth(c.mn, c.mx), c.w) << c.mn << ".." << c.mx;
}

TEST(DatabaseFile, ColumnInfoAndPackedValues) {
  TestDb db(kPacked);
  std::uint32_t desc = FindTable(db.Get(), "t");
  ASSERT_NE(desc, kNoTable);
  MakeCurrent(db.Get());
  TableDescriptor d(desc);
  ASSERT_TRUE(d.Valid());
  EXPECT_EQ(d.NumInt(), 1);
  EXPECT_EQ(d.NumString(), 1);
  EXPECT_EQ(d.NumPacked(), 4);
  ColumnInfo b = d.GetColumnInfoByName("b");
  EXPECT_EQ(b.byteOffset, 8);
  EXPECT_EQ(b.bitOffset, 1);
  EXPECT_EQ(b.bitWidth, 3);
  ColumnInfo dd = d.GetColumnInfoByName("d");  // starts at bit 8: a 32-bit field not at bit 0
  EXPECT_EQ(dd.bitOffset, 0);
  EXPECT_EQ(dd.byteOffset, 9);
  EXPECT_EQ(d.GetColumnType("s"), COLUMN_STRING);
  EXPECT_EQ(d.GetColumnType("nope"), COLUMN_ABSENT);
  ColumnInfo absent = d.GetColumnInfoByName("nope");
  EXPECT_EQ(absent.byteOffset, -1);
  EXPECT_EQ(absent.type, COLUMN_ABSENT);

  QueryRef q = CreateQuery(db.Get(), "t");
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 3);
  std::int32_t want[3][5] = {{1, 5, -3, 8, -2147483647 - 1}, {2, 5, 4, 0, 2147483647}, {3, 5, 0, 3, -1}};
  const char* names[] = {"id", "a", "b", "c", "d"};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) EXPECT_EQ(rs->GetRecord(r).GetInt(names[c]), want[r][c]) << r << names[c];
  EXPECT_EQ(Str(rs->GetRecord(1).GetString("s")), "two");
  EXPECT_EQ(Str(rs->GetRecord(2).GetString("s")), "");
}

TEST(DatabaseFile, PackedFieldAcrossTwoBytes) {
  // Bit offset 6, width 5: bits 6-7 of one byte and 0-2 of the next.
  std::uint8_t bytes[2] = {0x02, 0xA0};  // field bits 10101 -> 21
  std::vector<std::uint8_t> file(64, 0);
  std::memcpy(file.data() + 40, bytes, 2);
  MemoryDisk disk(file);
  std::vector<std::uint8_t> buf(64);
  DatabaseRef db = CreateDatabase(&disk, buf.data(), 64, 64, false);
  ColumnInfo ci{40, 6, 5, 100, 131, COLUMN_PACKED};
  EXPECT_EQ(ReadInt(0, ci), 121);
  // A full-range field at bit offset 0 reads as a plain word, without its minimum.
  std::uint32_t w = 0x01020304;
  std::memcpy(disk.Bytes().data() + 8, &w, 4);
  MakeCurrent(nullptr);
  DatabaseRef db2 = CreateDatabase(&disk, buf.data(), 64, 64, false);
  ColumnInfo full{8, 0, 32, -2147483647 - 1, 2147483647, COLUMN_PACKED};
  EXPECT_EQ(ReadInt(0, full), 0x01020304);
  MakeCurrent(nullptr);
}

TEST(DatabaseFile, DictionaryRejectsNamesItDoesNotHold) {
  TestDb db(kPacked);
  MakeCurrent(db.Get());
  TableDescriptor d(FindTable(db.Get(), "t"));
  // Every name hashes somewhere; only a name equal to the slot's name is found.
  int misses = 0;
  for (int i = 0; i < 200; ++i) {
    std::string n = "zz" + std::to_string(i);
    std::int32_t c = DictionaryLookup(d.Handle() == kNoTable ? 0 : ReadWord(d.Handle() + 4), n.c_str(),
                                      std::uint32_t(n.size()));
    (void)c;
    misses += d.FindColumn(n.c_str()) == -1;
  }
  EXPECT_EQ(misses, 200);
  EXPECT_EQ(d.FindColumn("c"), 4);
  EXPECT_EQ(d.FindColumn("C"), -1);
  EXPECT_EQ(FindTable(db.Get(), "T"), kNoTable);
  EXPECT_EQ(FindTable(db.Get(), "missing"), kNoTable);
  QueryRef q = CreateQuery(db.Get(), "missing");
  EXPECT_EQ(q->Count(), 0);
}

TEST(PageCache, FirstLoadIsOneBulkReadAndWholeFileWhenItFits) {
  std::vector<std::uint8_t> file(300000);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = std::uint8_t(i * 7);
  MemoryDisk disk(file);
  std::vector<std::uint8_t> buf(300000);
  DatabaseRef db = CreateDatabase(&disk, buf.data(), 300000, 262144, false);
  PageCache& c = db->Cache();
  EXPECT_EQ(c.SlotCount(), 1u);
  const std::uint8_t* p = c.Translate(299999);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, file[299999]);
  EXPECT_TRUE(c.WholeFile());
  EXPECT_EQ(disk.Reads(), 1);
  EXPECT_EQ(c.Translate(300000), nullptr);
  MakeCurrent(nullptr);
}

TEST(PageCache, LeastRecentlyUsedSlotIsEvicted) {
  std::vector<std::uint8_t> file(65536);
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = std::uint8_t(i >> 8);
  MemoryDisk disk(file);
  std::vector<std::uint8_t> buf(32768);
  DatabaseRef db = CreateDatabase(&disk, buf.data(), 32768, 256, false);
  PageCache& c = db->Cache();
  // First translation beyond the bulk read: the bulk read, then slot 0 goes.
  const std::uint8_t* p = c.Translate(40000);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(*p, file[40000]);
  EXPECT_FALSE(c.WholeFile());
  EXPECT_EQ(c.LoadCount(), 2u);
  EXPECT_EQ(c.SlotPage(0), 40000u & ~255u);
  // Slot 1 (page 1) now has the oldest stamp: the next miss takes it.
  ASSERT_NE(c.Translate(256 * 2), nullptr);  // touch page 2 (a hit)
  p = c.Translate(50000);
  EXPECT_EQ(*p, file[50000]);
  EXPECT_EQ(c.SlotPage(1), 50000u & ~255u);
  EXPECT_EQ(c.LoadCount(), 3u);
  MakeCurrent(nullptr);
}

TEST(PageCache, StringAcrossPagesReadsTheSameAsWithinOne) {
  std::string text(300, 'x');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = char('a' + i % 26);
  std::string desc = "table t\ncolumn int id\ncolumn string s\nrow 1 \"" + text + "\"\nend\n";
  std::vector<std::uint8_t> bytes = dbtest::BuildBytes(desc);
  TestDb whole(bytes);
  TestDb paged(bytes, 128, 32);  // the record spans ten 32-byte pages, four slots
  for (TestDb* t : {&whole, &paged}) {
    QueryRef q = CreateQuery(t->Get(), "t");
    RecordSetRef rs(q->Run());
    ASSERT_EQ(rs->GetNumRecords(), 1);
    EXPECT_EQ(Str(rs->GetRecord(0).GetString("s")), text);
  }
  EXPECT_FALSE(paged.db->Cache().WholeFile());
}

TEST(DatabaseFile, DamagedFilesReadAsEmpty) {
  std::vector<std::uint8_t> good = dbtest::BuildBytes(kPacked);
  // Every truncation and a set of corrupted words: no crash, no overrun.
  for (std::size_t n = 0; n < good.size(); n += 7) {
    std::vector<std::uint8_t> cut(good.begin(), good.begin() + std::ptrdiff_t(n));
    TestDb db(cut);
    QueryRef q = CreateQuery(db.Get(), "t");
    RecordSetRef rs(q->Run());
    for (std::int32_t i = 0; i < rs->GetNumRecords(); ++i) {
      rs->GetRecord(i).GetInt("d");
      rs->GetRecord(i).GetString("s");
    }
  }
  for (std::size_t at = 0; at + 4 <= good.size(); at += 4) {
    std::vector<std::uint8_t> bad = good;
    std::uint32_t junk = 0xFFFFFFF0u ^ std::uint32_t(at);
    std::memcpy(bad.data() + at, &junk, 4);
    TestDb db(bad);
    QueryRef q = CreateQuery(db.Get(), "t");
    q->SetCondition(AttribEquals<int>("id", 2));
    RecordSetRef rs(q->Run());
    for (std::int32_t i = 0; i < rs->GetNumRecords(); ++i) rs->GetRecord(i).GetString("s");
    q->Count();
  }
  // A header pointing outside the file: an absent table.
  std::vector<std::uint8_t> bad = good;
  std::uint32_t far = 0x00FFFFF0u;
  std::memcpy(bad.data() + 16, &far, 4);
  TestDb db(bad);
  EXPECT_EQ(FindTable(db.Get(), "t"), kNoTable);
}
