#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/data/db/condition.h"
#include "engine/data/db/dbmodes.h"
#include "engine/data/db/langdb.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/data/db/update.h"
#include "engine/data/db/virtattr.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"

using namespace Tabrin::Database;
using dbtest::Str;
namespace fs = std::filesystem;

namespace {

std::string GameDescription() {
  std::string s =
      "table teams\ncolumn int teamid\ncolumn packed internationalprestige 0 20\ncolumn packed domesticprestige 0 20\n"
      "column packed homecrowdsize 0 100000\nrow 5 7 4 45000\nrow 6 2 2 800\nend\n";
  s += "table teamplayerlinks\ncolumn int teamid\ncolumn int playerid\n";
  std::string players =
      "table players\ncolumn int playerid\ncolumn string firstname\ncolumn string surname\n"
      "column packed preferredposition1 0 31\ncolumn packed position 0 40\n"
      "column packed handling -10 200\ncolumn packed reflexes -10 200\ncolumn packed gkpositioning -10 200\n"
      "column packed gkdiving -10 200\ncolumn packed strength -10 200\ncolumn packed crossing -10 200\n"
      "column packed birthdate 0 200000\n";
  std::string links;
  int id = 100;
  auto add = [&](int team, int x, const std::string& first, const std::string& last) {
    links += "row " + std::to_string(team) + " " + std::to_string(id) + "\n";
    players += "row " + std::to_string(id) + " \"" + first + "\" \"" + last + "\" 0 40 " + std::to_string(x) + " " +
               std::to_string(x) + " " + std::to_string(x) + " " + std::to_string(x) + " " + std::to_string(x) +
               " 104 " + std::to_string(154820 - 9131) + "\n";
    ++id;
  };
  for (int k = 0; k < 10; ++k) add(5, 50 + k, "Anna", "Berg");
  for (int k = 0; k < 20; ++k) add(6, 40 + k, "\xC3\x89mile", "Zola");
  s += links + "end\n" + players + "end\n";
  // A goalkeeper of the worked example, and a player with special values.
  s += "table keepers\ncolumn int playerid\ncolumn packed preferredposition1 0 31\ncolumn packed position 0 40\n"
       "column packed handling 0 99\ncolumn packed reflexes 0 99\ncolumn packed gkpositioning 0 99\n"
       "column packed gkdiving 0 99\ncolumn packed strength 0 99\ncolumn packed crossing -10 200\n"
       "column string surname\ncolumn string firstname\n"
       "row 1 0 40 80 80 80 80 60 -3 \"McKeeper\" \"0\"\n"
       "row 2 0 40 70 70 70 70 60 0 \"B\xC5\x82" "aszczyk\" \"Jakub\"\nend\n";
  s += "table transfers\ncolumn int playerid\ncolumn packed bidteamid 0 100\ncolumn packed fromteamid 0 100\n"
       "row 1 7 8\nend\n";
  s += "table offers\ncolumn int playerid\ncolumn packed wage_value 0 100\nrow 1 3\nend\n";
  s += "table sales\ncolumn int playerid\ncolumn packed sold 0 1\nrow 2 1\nend\n";
  s += "table aigenericbannerids\ncolumn int id\nrow 1\nrow 2\nrow 3\nend\n";
  return s;
}

std::string LangDescription(const std::string& prefix) {
  return "table language\ncolumn int textid\ncolumn string string\n"
         "row 92 \"" + prefix + " ninety-two\"\n"
         "row 4000 \"" + prefix + " uncached\"\n"
         "row 5559 \"a\xC3\xA1" "b\xC3\xA9" "e\"\n"
         "row 5560 \"11223\"\n"
         "row 30000052 \"" + prefix + " Team Five\"\n"
         "row 30000051 \"T5\"\n"
         "row 30000072 \"" + prefix + " Team Seven\"\n"
         "row 30000062 \"" + prefix + " Team Six\"\n"
         "end\n";
}

void Write(const fs::path& p, const std::vector<std::uint8_t>& b) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

class EngineDatabases : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = fs::current_path();
    root_ = fs::temp_directory_path() / ("ob2_enginedb_" + std::to_string(std::random_device{}()));
    fs::create_directories(root_);
    fs::current_path(root_);
    block_.assign(Settings::BlockSize(256, 65536) / 8 + 1, 0);
    Settings::Instance().Shutdown();
    Settings::Instance().Init(256, block_.data(), Settings::BlockSize(256, 65536), nullptr);
    FILESYS_init(0, 0, 0);
    Write(root_ / "data2/cmn/orba.db", dbtest::BuildBytes(GameDescription()));
    Write(root_ / "data2/cmn/meta.db", dbtest::BuildBytes("table aigenericbannerids\ncolumn int id\nrow 9\nend\n"));
    Write(root_ / "data2/lang/eng.db", dbtest::BuildBytes(LangDescription("EN")));
    Write(root_ / "data2/lang/fre.db", dbtest::BuildBytes(LangDescription("FR")));
    Write(root_ / "data2/lang/vie.db", dbtest::BuildBytes(LangDescription("VI")));
    Settings::Instance().SetString("AVAILABLE_LANGS", "eng, fre");
    LangDB::SetFolder("data2/lang/");
    LangDB::ForgetRegionChoice();
    ResetDatabasesForTesting();
    LangDB::Instance().Init();
  }
  void TearDown() override {
    ResetDatabasesForTesting();
    FILESYS_shutdown();
    Settings::Instance().Shutdown();
    fs::current_path(saved_);
    fs::remove_all(root_);
  }
  GetProxy One(const char* table, std::int32_t id, RecordSetRef* keep, const char* key = "playerid") {
    QueryRef q = CreateQuery(GameDatabase(), table);
    q->SetCondition(AttribEquals<int>(key, id));
    keep->Assign(q->Run());
    (*keep)->Release();
    EXPECT_EQ((*keep)->GetNumRecords(), 1) << table;
    return (*keep)->GetRecord(0);
  }
  fs::path saved_, root_;
  std::vector<std::uint64_t> block_;
};

}  // namespace

TEST_F(EngineDatabases, ModesKeepTheOverlaysAcrossAMatch) {
  SetWritableTables({WritableTable{"teamplayerlinks", DB_GAME, 8, 64, false, true, {}}});
  DatabaseStartUp();
  EXPECT_EQ(DatabaseMode(), 1);
  ASSERT_NE(GameDatabase(), nullptr);
  EXPECT_TRUE(GameDatabase()->Cache().Translate(0) != nullptr);
  EXPECT_TRUE(GameDatabase()->Cache().WholeFile());
  EXPECT_EQ(CountAiGenericBanners(MetaDatabaseFile()), 1);
  EXPECT_EQ(CountAiGenericBanners(GameDatabaseFile()), 3);
  Database* before = GameDatabase();
  EnterFrontEndMode();
  EXPECT_EQ(GameDatabase(), before);

  NewRowKey key("teamid", 5);
  {
    TeamPlayerLinkInserter ins(key, GameDatabase());
    EXPECT_TRUE(ins.Insert(NoInsertUpdate(), NoInsertUpdate()));
  }
  auto count5 = [] {
    QueryRef q = CreateQuery(GameDatabase(), "teamplayerlinks");
    q->SetCondition(AttribEquals<int>("teamid", 5));
    return q->Count();
  };
  EXPECT_EQ(count5(), 11);
  EnterMatchMode();
  EXPECT_EQ(GameDatabase(), nullptr);
  EXPECT_TRUE(LangDB::Instance().CacheMode());
  EXPECT_EQ(LangDB::Instance().File().BufferSize(), 32768u);
  EXPECT_EQ(LangDB::Instance().File().PageSize(), 256u);
  EnterMatchMode();
  EXPECT_EQ(DatabaseMode(), 2);
  EnterFrontEndMode();
  ASSERT_NE(GameDatabase(), nullptr);
  EXPECT_EQ(count5(), 11);
  EXPECT_FALSE(LangDB::Instance().CacheMode());
  ReleaseAllOverlays();
}

TEST_F(EngineDatabases, LanguagesAndTheirFiles) {
  LangDB& l = LangDB::Instance();
  Settings::Instance().SetString("AVAILABLE_LANGS", ",eng,\tfre  english,");
  l.ReadAvailableLanguages();
  EXPECT_EQ(l.AvailableCount(), 3);
  EXPECT_STREQ(l.FirstAvailable(), "eng");
  EXPECT_STREQ(l.NextAvailable(), "fre");
  EXPECT_STREQ(l.NextAvailable(), "eng");
  EXPECT_STREQ(l.NextAvailable(), "");
  EXPECT_TRUE(l.IsAvailable("fre"));
  EXPECT_FALSE(l.IsAvailable("FRE"));
  EXPECT_EQ(l.LargestFileSize(), std::uint32_t(fs::file_size(root_ / "data2/lang/fre.db")));
  std::string many;
  for (int i = 0; i < 17; ++i) many += "l" + std::to_string(i % 10) + " ";
  Settings::Instance().SetString("AVAILABLE_LANGS", many.c_str());
  l.ReadAvailableLanguages();
  EXPECT_EQ(l.AvailableCount(), 16);
  EXPECT_STREQ(LangDB::GetShortCode("spa"), "es");
  EXPECT_STREQ(LangDB::GetShortCode("mex"), "es");
  EXPECT_STREQ(LangDB::GetShortCode("xyz"), "en");
  Settings::Instance().SetString("ISO_TYPE", "na");
  Settings::Instance().SetInt("LANG_UI", 2);
  EXPECT_EQ(Str(l.BuildFileName("eng")), "data2/lang/vie.db");
  LangDB::ForgetRegionChoice();
  Settings::Instance().SetInt("LANG_UI", 1);
  EXPECT_EQ(Str(l.BuildFileName("ENG")), "data2/lang/tha.db");
  Settings::Instance().SetInt("LANG_UI", 2);
  EXPECT_EQ(Str(l.BuildFileName("eng")), "data2/lang/tha.db");  // chosen once per process
}

TEST_F(EngineDatabases, TextsCacheAndCollation) {
  DatabaseStartUp();
  LangDB& l = LangDB::Instance();
  l.SetLanguage("eng");
  EXPECT_EQ(Str(l.GetString(92)), "EN ninety-two");
  EXPECT_EQ(Str(l.GetString(12345)), "");
  l.SetLanguage("fre");
  EXPECT_EQ(Str(l.GetString(4000)), "FR uncached");
  EXPECT_TRUE(l.File().Db()->Cache().WholeFile());
  // Switching to the same file (in other letter case) keeps it open.
  Database* db = l.File().Db();
  l.File().SwitchFile("DATA2/LANG/FRE.DB");
  EXPECT_EQ(Str(l.File().Path()), "data2/lang/fre.db");
  EXPECT_EQ(l.File().Db(), db);
  EnterMatchMode();
  int misses = l.CacheMisses();
  l.File().Close();  // a cached text needs no file
  EXPECT_EQ(Str(l.GetString(92)), "FR ninety-two");
  EXPECT_EQ(l.CacheMisses(), misses);
  EXPECT_EQ(Str(l.GetString(4000)), "");
  EXPECT_EQ(l.CacheMisses(), misses + 1);
  // Collation: a b e in order, a-acute weighted as a, e-acute as b.
  struct Case {
    const char* a;
    const char* b;
    int r;
  } cases[] = {{"abc", "ABD", -1},
               {"abc", "abc", 0},
               {"abcd", "abc", 1},
               {"abc", "abcd", -1},
               {"x\xC3\xA1", "xa", 0},  // a-acute has the weight of a
               {"\xC3\xA1", "\xC3\xA1", 0},
               {"\xC3\xA9", "\xC3\xA1", 1},
               {"\xC3\xB6", "\xC3\xA1", 0}};  // not in the list: equal
  for (const Case& c : cases) EXPECT_EQ(l.Compare(c.a, c.b), c.r) << c.a << " " << c.b;
}

TEST_F(EngineDatabases, VirtualAttributes) {
  DatabaseStartUp();
  RecordSetRef keep;
  GetProxy gk = One("keepers", 1, &keep);
  EXPECT_EQ(gk.GetInt("_overall"), 78);
  EXPECT_EQ(gk.GetInt("_overall+2345"), 78);
  EXPECT_EQ(gk.GetInt("_overallNoGrowth+1"), 78);
  EXPECT_EQ(gk.GetInt("_overall_from_current_position"), 78);  // position 40: the preferred one
  EXPECT_EQ(gk.GetInt("_VATcrossing"), 0);
  EXPECT_EQ(gk.GetInt("_VAThandling"), 80);
  EXPECT_EQ(Str(gk.GetString("_overall")), "78");
  EXPECT_EQ(Str(gk.GetString("_fullname")), "0McKeeper");  // first name "0": no blank
  EXPECT_EQ(gk.GetInt("_nameis_keep"), 1);
  EXPECT_EQ(gk.GetInt("_nameis_kept"), 0);
  EXPECT_EQ(gk.GetInt("_nameis_"), 0);
  EXPECT_EQ(gk.GetInt("_home_ranking"), 1024 << 10);
  EXPECT_EQ(gk.GetInt("_unknown_virtual"), 0);
  EXPECT_EQ(Str(gk.GetString("_unknown_virtual")), "");
  EXPECT_EQ(gk.GetFloat("_sortsyncwhatever"), 0.0f);

  RecordSetRef keep2;
  GetProxy p = One("players", 100, &keep2);
  EXPECT_EQ(p.GetInt("_VATcrossing"), 99);
  EXPECT_EQ(p.GetInt("_VAT*crossing"), 99);
  EXPECT_EQ(p.GetInt("_age"), 24);
  EXPECT_EQ(Str(p.GetString("_name")), "A. Berg");
  RecordSetRef keep3;
  GetProxy e = One("players", 110, &keep3);
  EXPECT_EQ(Str(e.GetString("_name")), "\xC3\x89. Zola");
  EXPECT_EQ(Str(e.GetString("_fullname")), "\xC3\x89mile Zola");
  EXPECT_EQ(e.GetInt("_nameis_zol"), 1);
  EXPECT_EQ(e.GetInt("_nameis_\xC3\xA9" "mile"), 0);  // the first name is not searched
  // The engine's case table pairs the Polish l-stroke with its capital.
  RecordSetRef keepPl;
  GetProxy pl = One("keepers", 2, &keepPl);
  EXPECT_EQ(pl.GetInt("_nameis_B\xC5\x81" "ASZ"), 1);
  EXPECT_EQ(pl.GetInt("_nameis_\xC5\x82" "aszczyk"), 1);

  EXPECT_EQ(RankingKey(30, -5, 40), 30 * (1 << 21) + 1019 * (1 << 10) + 40);
  EXPECT_EQ(TeamStarRating(64), 5);
  EXPECT_EQ(TeamStarRating(65), 6);
  EXPECT_EQ(TeamStarRating(85), 10);
  EXPECT_EQ(TeamStarRating(44), 1);
  EXPECT_EQ(TeamOverall(5), 54);  // mean of 50..59
  EXPECT_EQ(TeamOverall(6), 51);  // the best sixteen of 40..59
  EXPECT_EQ(TeamOverall(7), 0);
  std::int32_t vals[12] = {60, 62, 64, 66, 68, 70, 72, 74, 76, 78, 80, 0};
  EXPECT_EQ(AverageOfFirst11(12, vals), 70);
  EXPECT_EQ(StarRatingOfAverage(12, vals), 7);
  TeamCrowdInfo crowd = GetTeamCrowdInfo(5);
  EXPECT_EQ(crowd.internationalPrestige, 7);
  EXPECT_EQ(crowd.homeCrowdSize, 45000);
  EXPECT_EQ(crowd.starRating, 3);
  TeamCrowdInfo none = GetTeamCrowdInfo(99);
  EXPECT_EQ(none.homeCrowdSize, 1);

  RecordSetRef keep4;
  GetProxy t = One("teams", 5, &keep4, "teamid");
  EXPECT_EQ(Str(t.GetString("_teamname15")), "EN Team Five");
  EXPECT_EQ(Str(t.GetString("_sortsync_teamname15")), "EN Team Five");
  EXPECT_EQ(Str(t.GetString("_sortsync_other")), "");
  EXPECT_EQ(Str(t.GetString("_teamname5")), "T5");
  EXPECT_EQ(t.GetInt("_expectationscore"), 11);

  // "_fromTeamName": a bid (wage_value present, no sale) names bidteamid.
  QueryRef q = CreateQuery(GameDatabase(), "transfers");
  q->OuterJoin("sales", "offers");
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 1);
  EXPECT_EQ(Str(rs->GetRecord(0).GetString("_fromTeamName")), "EN Team Seven");

  // The sync counter pumps the platform's periodic tasks every 1001 reads.
  std::int32_t c0 = SyncCounter();
  for (int i = 0; i < 3; ++i) t.GetFloat("_sync_task");
  EXPECT_EQ(SyncCounter(), c0 + 3);
}
