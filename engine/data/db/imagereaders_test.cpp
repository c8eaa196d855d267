// The two readers of the database image that must work while it is paged:
// the comparison of a stored name with a text and the key of a row, each
// the same in a resident and a paged store, with records that cross pages.
#include <gtest/gtest.h>

#include <string>

#include "engine/data/db/overlay.h"
#include "engine/data/db/testdb.h"

using namespace Tabrin::Database;
using dbtest::TestDb;

namespace {

// Column names of many lengths, so that with small pages some of the name
// records cross a page boundary.
std::string ReaderTables() {
  std::string t = "table wide\n";
  for (int i = 0; i < 12; ++i) t += "column int k" + std::string(std::size_t(i), 'x') + "\n";
  t += "column string ab\n";
  t += "row 1 2 3 4 5 6 7 8 9 10 11 12 \"r\"\nend\n";
  t += "table none\ncolumn string s\nrow \"a\"\nend\n";
  t += "table blank\ncolumn string s\nrow \"\"\nend\n";
  t += "table two\ncolumn int a\ncolumn int b\ncolumn string s\nrow 41 42 \"x\"\nend\n";
  return t;
}

TEST(ImageReaders, NameComparisonIsTheSameResidentAndPaged) {
  const std::vector<std::uint8_t> bytes = dbtest::BuildBytes(ReaderTables());
  TestDb resident(bytes);
  for (std::uint32_t page : {16u, 32u, 64u}) {
    TestDb paged(bytes, 4 * page, page);
    for (TestDb* db : {&resident, &paged}) {
      MakeCurrent(db->Get());
      const TableDescriptor d(FindTable(db->Get(), "wide"));
      ASSERT_TRUE(d.Valid()) << page;
      for (int i = 0; i < 12; ++i) {
        const std::string name = "k" + std::string(std::size_t(i), 'x');
        EXPECT_EQ(d.FindColumn(name.c_str()), i) << name << " page " << page;
      }
      const std::uint32_t ab = d.ColumnNameHandle(12);
      EXPECT_FALSE(StringRecordEquals(ab, "a", 1));
      EXPECT_FALSE(StringRecordEquals(ab, "abc", 3));
      EXPECT_TRUE(StringRecordEquals(ab, "ab", 2));
      EXPECT_FALSE(StringRecordEquals(ab, "aB", 2));  // case matters
      EXPECT_FALSE(StringRecordEquals(ab, "", 0));
      // A stored empty text equals the empty text and nothing else.
      const TableDescriptor e(FindTable(db->Get(), "blank"));
      ASSERT_TRUE(e.Valid()) << page;
      const std::uint32_t row = RowHandle(FindTableEntry(db->Get(), "blank"), 0, e.RowSize());
      const std::uint32_t empty = ReadWord(row + std::uint32_t(e.GetColumnInfoByName("s").byteOffset));
      EXPECT_TRUE(StringRecordEquals(empty, "", 0)) << page;
      EXPECT_FALSE(StringRecordEquals(empty, "a", 1)) << page;
      EXPECT_FALSE(StringRecordEquals(kNoRow, "", 0));
    }
  }
  MakeCurrent(nullptr);
}

TEST(ImageReaders, RowKeysTakeTheLeadingIntsUpToThree) {
  const std::vector<std::uint8_t> bytes = dbtest::BuildBytes(ReaderTables());
  TestDb paged(bytes, 64, 16);
  MakeCurrent(paged.Get());
  struct Case {
    const char* table;
    int present;
    std::int32_t values[3];
  } const cases[] = {{"none", 0, {0, 0, 0}}, {"two", 2, {41, 42, 0}}, {"wide", 3, {1, 2, 3}}};
  for (const Case& c : cases) {
    const std::uint32_t entry = FindTableEntry(paged.Get(), c.table);
    const TableDescriptor d(FindTable(paged.Get(), c.table));
    ASSERT_TRUE(d.Valid()) << c.table;
    NewRowKey key;
    key.given[2] = 1, key.value[2] = 99;  // cleared first
    KeyFromRow(d, key, RowHandle(entry, 0, d.RowSize()));
    for (int k = 0; k < 3; ++k) {
      EXPECT_EQ(key.given[k], k < c.present ? 1 : 0) << c.table << " " << k;
      EXPECT_EQ(key.value[k], c.values[k]) << c.table << " " << k;
    }
  }
  MakeCurrent(nullptr);
}

}  // namespace
