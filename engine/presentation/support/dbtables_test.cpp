// The table registry against the database layer on a fixture game database
// and text database: the room of each table, the stored rows on top for the
// growing ones, the extra bytes, the opening order, the sizes, and tables
// the database lacks.
#include "engine/presentation/support/dbtables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/platform/data/datafolder_testing.h"

namespace {

using namespace Tabrin::Database;

const char* kGameDb = R"(
table teams
column int teamid
column string teamname
row 1 "One"
row 2 "Two"
row 3 "Three"
end
table players
column int playerid
column packed overall 0 99
column packed height 150 210
row 10 70 180
row 11 60 175
end
table version
column int major
row 7
end
table fixtures
column int id
end
)";

const char* kTextDb = R"(
table language
column int stringid
column string sourcetext
row 1 "hello"
end
)";

std::vector<std::string> g_opened;

struct DbTablesTest : ::testing::Test {
  void SetUp() override {
    ASSERT_TRUE(data_.Open("ob2_dbtables_"));
    ResetDatabasesForTesting();
    const std::vector<std::uint8_t> game = dbtest::BuildBytes(kGameDb);
    const std::vector<std::uint8_t> text = dbtest::BuildBytes(kTextDb);
    data_.Put("data2/cmn/orba.db", std::string(game.begin(), game.end()));
    data_.Put("fixture_text.db", std::string(text.begin(), text.end()));
    GameDatabaseFile().Open(4096, -1);
    ASSERT_NE(GameDatabase(), nullptr);
    LangDB::Instance().File().SetPath("fixture_text.db");
    g_opened.clear();
    DbTables::SetOpenObserver([](const char* name) { g_opened.push_back(name); });
  }
  void TearDown() override {
    DbTables::SetOpenObserver(nullptr);
    DbTables::CloseAll();
    ResetDatabasesForTesting();
    data_.Close();
  }
  EngineDataFolder data_;
};

TEST_F(DbTablesTest, StartUpSizesGiveEachTableItsRoom) {
  DbTables::Declare(DbTables::Sizes());
  struct Case {
    const char* name;
    std::int32_t database, option, growth, rows, extra;
  } const cases[] = {
      {"teams", 0, 1, 0, 115, 704},   {"teamwrite", 0, 1, 1, 115, 0},   {"teamplayerlinks", 0, 0, 1, 1160, 0},
      {"players", 0, 1, 1, 1160, 37120}, {"leagueteamlinks", 0, 1, 1, 82, 0}, {"teamkits", 0, 1, 0, 44, 0},
      {"dna", 0, 1, 0, 50, 2256},     {"team_manager", 0, 1, 0, 8, 64}, {"fixtures", 0, 1, 0, 2048, 0},
      {"version", 0, 1, 1, 0, 0},     {"language", 1, 1, 0, 100, 3200},
  };
  for (const Case& c : cases) {
    const DbTables::DbTableDesc* d = DbTables::Find(c.name);
    ASSERT_NE(d, nullptr) << c.name;
    EXPECT_EQ(d->database, c.database) << c.name;
    EXPECT_EQ(d->option, c.option) << c.name;
    EXPECT_EQ(d->growth, c.growth) << c.name;
    EXPECT_EQ(d->rows, c.rows) << c.name;
    EXPECT_EQ(d->extraBytes, c.extra) << c.name;
    EXPECT_EQ(d->accessFlag, 1) << c.name;
  }
  // The sizes are the registry's inputs, not constants of its own.
  DbTables::Sizes s;
  s.players = 90, s.extraPlayers = 10, s.playersGrowth = 0;
  DbTables::Declare(s);
  EXPECT_EQ(DbTables::Find("teams")->rows, 96);
  EXPECT_EQ(DbTables::Find("players")->extraBytes, 3200);
  EXPECT_EQ(DbTables::Find("players")->growth, 0);
}

TEST_F(DbTablesTest, OpenAllOpensInRegistryOrderThroughTheDatabaseLayer) {
  DbTables::OpenAll();
  ASSERT_EQ(g_opened.size(), std::size_t(DbTables::kTableCount));
  EXPECT_EQ(g_opened.front(), "teams");
  EXPECT_EQ(g_opened[3], "players");
  EXPECT_EQ(g_opened.back(), "language");
  EXPECT_TRUE(DbTables::Opened());
  for (const char* name : {"teams", "players", "version", "fixtures", "language"})
    EXPECT_NE(DbTables::Find(name)->table.overlay, nullptr) << name;
  // Tables the fixture lacks stay without a handle.
  EXPECT_EQ(DbTables::Find("playerstats")->table.overlay, nullptr);
  EXPECT_EQ(DbTables::Find("language")->table.db.Get(), LangDB::Instance().File().Db());
  EXPECT_EQ(DbTables::Find("teams")->table.db.Get(), GameDatabase());
}

TEST_F(DbTablesTest, SizesCountStoredRowsOnlyForGrowingTables) {
  DbTables::StartUp();
  EXPECT_EQ(g_opened.size(), std::size_t(DbTables::kTableCount));
  DbTables::StartUp();  // a later start-up finds them open
  EXPECT_EQ(g_opened.size(), std::size_t(DbTables::kTableCount));
  const DbTables::DbTableDesc& teams = *DbTables::Find("teams");
  const DbTables::DbTableDesc& players = *DbTables::Find("players");
  const DbTables::DbTableDesc& version = *DbTables::Find("version");
  const DbTables::DbTableDesc& language = *DbTables::Find("language");
  EXPECT_EQ(teams.rowCapacity, 115);         // fixed room: exactly its rows
  EXPECT_EQ(players.rowCapacity, 1160 + 2);  // the two stored rows on top
  EXPECT_EQ(version.rowCapacity, 1);         // nothing on top of what is stored
  EXPECT_EQ(language.rowCapacity, 100);
  // The row size is the database layer's; the record width of teams is two
  // 32-bit columns, of players one 32-bit and two packed ones (7 and 6 bits).
  MakeCurrent(GameDatabase());
  const TableDescriptor td(teams.table.overlay->Descriptor());
  EXPECT_EQ(teams.rowSize, td.RowSize());
  EXPECT_EQ(teams.footprint, teams.rowSize * 115 + 64 / 8 + 704);
  EXPECT_EQ(players.footprint, players.rowSize * 1162 + (32 + 7 + 6) / 8 + 37120);
  // The stored rows are still read through the opened table.
  QueryRef q = CreateQuery(GameDatabase(), "players");
  EXPECT_EQ(q->Count(), 2);
}

TEST_F(DbTablesTest, CloseAllReleasesEveryHandle) {
  DbTables::OpenAll();
  TableOverlay* teams = DbTables::Find("teams")->table.overlay;
  ASSERT_NE(teams, nullptr);
  EXPECT_GE(teams->RefCount(), 1);
  DbTables::CloseAll();
  for (int i = 0; i < DbTables::kTableCount; ++i) {
    EXPECT_EQ(DbTables::Descriptors()[i].table.overlay, nullptr);
    EXPECT_FALSE(DbTables::Descriptors()[i].table.db);
  }
  EXPECT_FALSE(DbTables::Opened());
}

}  // namespace
