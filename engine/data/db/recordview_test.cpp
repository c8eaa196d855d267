// Record fields in memory and through the paged view: the name lookup is
// the database's own, a name without an index answers not found.
#include "engine/data/db/recordview.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/data/db/testdb.h"

namespace {

using Tabrin::Database::RecordView;

std::uint32_t g_paged[32];
const std::uint32_t* PagedWord(std::uint32_t offset) {
  return offset % 4 == 0 && offset / 4 < 32 ? &g_paged[offset / 4] : nullptr;
}

TEST(RecordView, NamesAndSlotsInBothModes) {
  dbtest::TestDb db("table teams\ncolumn int id\nrow 1\nend\ntable players\ncolumn int id\nrow 2\nend\n");
  Tabrin::Database::CurrentDatabaseScope scope(db.Get());
  // A record whose name table is the database's dictionary of tables.
  const std::uint32_t dictionary = Tabrin::Database::ReadWord(12);
  std::uint32_t record[12] = {};
  record[3] = dictionary;
  for (int i = 0; i < 8; ++i) record[4 + i] = 100 + std::uint32_t(i);
  RecordView direct;
  EXPECT_EQ(direct.NameTable(record), dictionary);
  for (const char* name : {"teams", "players"}) {
    const std::int32_t index = direct.FindName(record, name);
    EXPECT_EQ(index, Tabrin::Database::FindTableIndex(db.Get(), name)) << name;
    std::uint32_t value = 0;
    ASSERT_TRUE(direct.ValueOf(record, name, &value));
    EXPECT_EQ(value, 100 + std::uint32_t(index));
    EXPECT_EQ(direct.Depth(), 0) << "the stack is back where it was";
  }
  // The same record behind the paged view, at offset 8.
  std::memset(g_paged, 0, sizeof g_paged);
  std::memcpy(&g_paged[2], record, sizeof record);
  RecordView paged(&PagedWord, 8);
  EXPECT_EQ(paged.NameTable(nullptr), dictionary);
  EXPECT_EQ(paged.Slot(nullptr, 1), 101u);
  std::uint32_t value = 0;
  ASSERT_TRUE(paged.ValueOf(nullptr, "players", &value));
  EXPECT_EQ(value, 100 + std::uint32_t(Tabrin::Database::FindTableIndex(db.Get(), "players")));
  // A name table without names: not found, and nothing is read for it (not
  // word 3, the table's own reference).
  record[3] = 0x7FFFFFF0u;
  value = 77;
  EXPECT_EQ(direct.FindName(record, "teams"), -1);
  EXPECT_FALSE(direct.ValueOf(record, "teams", &value));
  EXPECT_EQ(value, 77u);
  EXPECT_EQ(direct.Slot(record, -1), 0u);
}

}  // namespace
