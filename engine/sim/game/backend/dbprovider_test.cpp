// The team provider over the game database, on the sample squads' database:
// the three teams filled from it, the values a match changes given afresh
// at each set-up (with the compiled-in squads beside it), a team it lacks,
// the choice between it and the compiled-in squads, and a short match
// played with its teams.
#include "engine/sim/game/backend/dbprovider.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "engine/data/db/dbmodes.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "platform/testing/sourcedir.h"

namespace {

using namespace Tabrin::Database;

std::string SampleDescription() {
  std::ifstream in(TestSourceDir() / "data/sample/engine/db/squads.txt", std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SampleDatabase : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    MATCH_setProvider(&dbProvider);
  }
  // The eleven position codes of a formation, as the formations table has them.
  std::vector<std::int32_t> FormationCodes(std::int32_t formationId) {
    CurrentDatabaseScope scope(db.Get());
    QueryRef q = CreateQuery(db.Get(), "formations");
    q->SetCondition(AttribEquals<int>("formationid", formationId));
    RecordSetRef set(q->Run());
    std::vector<std::int32_t> codes;
    if (set->GetNumRecords() != 1) return codes;
    for (int i = 1; i <= 11; ++i) codes.push_back(set->GetRecord(0).GetInt(("position" + std::to_string(i)).c_str()));
    return codes;
  }

  dbtest::TestDb db{SampleDescription()};
  DatabaseTeamProvider dbProvider{db.Get()};
};

TEST_F(SampleDatabase, FillsTheThreeTeams) {
  ASSERT_NE(db.Get(), nullptr);
  struct Case {
    std::int32_t teamId;
    const char* name;
    const char* goalkeeper[2];  // English, Korean
  };
  const Case cases[] = {{101, "Seoul Tigers", {"Minjun Kim", "김민준"}},
                        {102, "Busan Mariners", {"Minjun Kim", "김민준"}},
                        {103, "Incheon United", {"Minjun Kim", "김민준"}}};
  std::vector<std::int32_t> formations;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MATCH_setupTeams(c.teamId, c.teamId == 101 ? 102 : 101, 0);
    ASSERT_EQ(dbProvider.ErrorFlag(), 0);
    const TEAM_DATA_T& t = TEAM_getData(0);
    EXPECT_EQ(dbtest::Str(t.teamName), c.name);
    EXPECT_EQ(dbtest::Str(t.shortName), std::string(c.name, 3));
    ASSERT_EQ(t.playerCount, kSampleSquadSize);
    EXPECT_EQ(dbtest::Str(t.players[0].names[0]), c.goalkeeper[0]);
    EXPECT_EQ(dbtest::Str(t.players[0].names[1]), c.goalkeeper[1]);

    // The starters stand on the team's formation in its order; five
    // substitutes and two reserves follow.
    const std::vector<std::int32_t> codes = FormationCodes(t.formationId);
    ASSERT_EQ(codes.size(), 11u) << "formation " << t.formationId;
    formations.push_back(t.formationId);
    int starters = 0, bench = 0;
    for (int i = 0; i < t.playerCount; ++i) {
      const PLAYER_DATA_T& p = t.players[i];
      EXPECT_GT(p.names[0].size(), 3) << i;
      // Hangul takes three bytes a letter in UTF-8: three letters, nine bytes.
      EXPECT_EQ(p.names[1].size(), 9) << i;
      EXPECT_EQ(p.key / 100, c.teamId) << i;
      if (i < 11) {
        EXPECT_EQ(p.slot, codes[std::size_t(i)]) << i;
        EXPECT_TRUE(p.starter) << i;
        ++starters;
      } else {
        EXPECT_GE(p.slot, kSlotSubstitute) << i;
        EXPECT_FALSE(p.starter) << i;
        bench += p.slot == kSlotSubstitute;
      }
      EXPECT_GE(p.height, 170) << i;
      // The attributes are the line's profile with a variation of at most
      // 8 either way (a keeper's reflexes 82, a striker's finishing 80, a
      // defender's tackling 78); the overall rating is computed by the
      // database from them for the preferred position.
      for (int a = 1; a < kAttributeCount; ++a) {
        EXPECT_GE(p.attributes[a], 7) << i << " attribute " << a;
        EXPECT_LE(p.attributes[a], 90) << i << " attribute " << a;
      }
      const std::int32_t line = p.preferredPosition == 0 ? 0 : p.preferredPosition <= 8 ? 1 : p.preferredPosition <= 25 ? 2 : 3;
      if (line == 0) {
        EXPECT_GE(p.attributes[12], 74) << i << " a keeper's reflexes";
      }
      if (line == 1) {
        EXPECT_GE(p.attributes[17], 70) << i << " a defender's tackling";
      }
      if (line == 3) {
        EXPECT_GE(p.attributes[13], 72) << i << " a striker's finishing";
      }
      if (line != 0) {
        EXPECT_LE(p.attributes[35], 28) << i << " an outfield player's diving";
      }
      EXPECT_GE(p.attributes[ATTR_OVERALL], 20) << i;
      EXPECT_LE(p.attributes[ATTR_OVERALL], 95) << i;
    }
    EXPECT_EQ(starters, 11);
    EXPECT_EQ(bench, 5);
    EXPECT_NE(TEAM_findPlayerDataOrNull(const_cast<TEAM_DATA_T*>(&t), t.captainKey), nullptr);
    for (std::int32_t taker : t.setPieceTakers)
      EXPECT_NE(TEAM_findPlayerDataOrNull(const_cast<TEAM_DATA_T*>(&t), taker), nullptr);
  }
  // Three teams, three formations.
  std::sort(formations.begin(), formations.end());
  EXPECT_EQ(std::unique(formations.begin(), formations.end()), formations.end());
  // The squads are not copies of one another.
  MATCH_setupTeams(101, 102, 0);
  EXPECT_NE(std::memcmp(TEAM_getData(0).players[3].attributes, TEAM_getData(1).players[3].attributes,
                        kAttributeCount),
            0);
}

// A match changes its teams' mentality as it goes (the computer side's
// tactics turn it defensive when its urgency is low, a user cycles it) and
// their formation (the tactic buttons). Neither the database nor the
// compiled-in squads hold a mentality: their teams play balanced in every
// match, whatever the match before turned them to, and take their own
// formation again.
TEST_F(SampleDatabase, EverySetUpGivesTheTeamsTheirOwnMentalityAndFormation) {
  struct Case {
    const char* what;
    TeamProvider* teams;
    std::int32_t home, away;
  };
  const Case cases[] = {{"database", &dbProvider, 101, 103},
                        {"compiled-in squads", &provider, kSampleTeamIds[0], kSampleTeamIds[1]}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MATCH_setProvider(c.teams);
    MATCH_setupTeams(c.home, c.away, 0);
    const std::int32_t formations[2] = {TEAM_getData(0).formationId, TEAM_getData(1).formationId};
    for (int t = 0; t < 2; ++t) {
      TEAM_getData(t).teamMentality = 2;
      TEAM_getData(t).formationId = 9;
    }
    MATCH_setupTeams(c.home, c.away, 0);
    ASSERT_EQ(c.teams->ErrorFlag(), 0);
    for (int t = 0; t < 2; ++t) {
      EXPECT_EQ(TEAM_getData(t).teamMentality, 0) << t;
      EXPECT_EQ(TEAM_getData(t).formationId, formations[t]) << t;
    }
  }
}

TEST_F(SampleDatabase, ATeamTheDatabaseLacksFails) {
  MATCH_setupTeams(101, 999, 0);
  EXPECT_NE(dbProvider.ErrorFlag(), 0);
  EXPECT_EQ(TEAM_getData(1).playerCount, 0);
  EXPECT_EQ(TEAM_getData(0).playerCount, kSampleSquadSize);
}

TEST_F(SampleDatabase, ShortMatchWithTheDatabaseTeams) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  GameMatchRun run;
  run.Start(101, 103, 4321);
  while (run.Step()) ASSERT_LT(run.TicksRun(), 100000) << "the match does not end";
  run.Finish();
  EXPECT_GE(run.TicksRun(), 2 * 5 * 50);
  EXPECT_EQ(dbProvider.ErrorFlag(), 0);
  EXPECT_EQ(dbtest::Str(TEAM_getData(1).teamName), "Incheon United");
  EXPECT_EQ(dbProvider.record.count("teamResultHome"), 1u);
  EXPECT_EQ(dbProvider.record.count("teamResultAway"), 1u);
  EXPECT_EQ(dbProvider.resultsFinished, 1);
}

TEST_F(SampleDatabase, TheOpenGameDatabaseReplacesTheCompiledInSquads) {
  DatabaseFile& file = GameDatabaseFile();
  ASSERT_EQ(GameDatabase(), nullptr);
  TeamProvider* closed = GAME_defaultTeamProvider();
  EXPECT_EQ(dynamic_cast<DatabaseTeamProvider*>(closed), nullptr);

  // The game database's file is looked up inside the data folders: the
  // current folder, here a temporary one of this test.
  const std::filesystem::path saved = std::filesystem::current_path();
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("ob2_dbprovider_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  FILESYS_init(0, 0, 0);
  {
    const std::vector<std::uint8_t> bytes = dbtest::BuildBytes(SampleDescription());
    std::ofstream("squads.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  const std::string previous = dbtest::Str(file.Path());
  file.Reset("squads.db");
  file.Open(524288, -1);
  ASSERT_NE(GameDatabase(), nullptr);
  TeamProvider* open = GAME_defaultTeamProvider();
  ASSERT_NE(dynamic_cast<DatabaseTeamProvider*>(open), nullptr);
  MATCH_setProvider(open);
  MATCH_setupTeams(102, 103, 0);
  EXPECT_EQ(open->ErrorFlag(), 0);
  EXPECT_EQ(dbtest::Str(TEAM_getData(0).teamName), "Busan Mariners");
  EXPECT_EQ(TEAM_getData(1).playerCount, kSampleSquadSize);
  file.Reset(previous.c_str());
  FILESYS_shutdown();
  std::filesystem::current_path(saved);
  std::filesystem::remove_all(dir);
}

}  // namespace
