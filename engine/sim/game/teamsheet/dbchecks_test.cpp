// The database checks of team sheets on a small game database: shared shirt
// numbers, set-piece takers and captains outside the squad on the pitch.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/data/db/condition.h"
#include "engine/data/db/overlay.h"
#include "engine/data/db/query.h"
#include "engine/data/db/testdb.h"
#include "engine/data/db/virtattr.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/teamsheet/dbchecks.h"
#include "engine/sim/game/teamsheet/dbsheet.h"
#include "engine/sim/match/manage/teamsheet.h"

using namespace Tabrin::Database;

namespace {

// Used both for the formation row and for the positions in FullSquad, so that squad already fits
// its formation and a repair has nobody to move.
constexpr std::int32_t kFormation[11] = {0, 3, 4, 6, 7, 14, 16, 18, 20, 27, 29};

// Position 0 is goal, 1 to 31 the outfield, 32 and up off the pitch; the packed column takes
// values up to 40.
struct Link {
  std::int32_t player, position, jersey, overall, finishing;
};

// Tables are keyed by their leading int columns, so every other column is
// packed. A team 1 of the given links, each player (preferring goal when he
// plays there, else position 5) with every attribute at his overall (so
// that his computed overall rating is that value) and his own finishing; a
// "teamwrite" row of captain and takers.
std::string Describe(const std::vector<Link>& links, std::int32_t captain, const std::int32_t (&takers)[4]) {
  std::string t = "table teamplayerlinks\ncolumn int teamid\ncolumn int playerid\ncolumn packed position 0 40\n"
                  "column packed jerseynumber 0 99\n";
  for (const Link& l : links)
    t += "row 1 " + std::to_string(l.player) + " " + std::to_string(l.position) + " " + std::to_string(l.jersey) + "\n";
  // Player 900 of team 2 also wears 7, so a count that forgot the team condition would see one
  // holder too many.
  t += "row 2 900 3 7\nend\ntable players\ncolumn int playerid\ncolumn packed preferredposition1 0 31\n";
  // The column name is the attribute name without its first four characters. The rows below must
  // give their 36 values in this same order.
  for (int a = 1; a < 37; ++a) t += std::string("column packed ") + (kAttributeNames[a] + 4) + " 0 99\n";
  for (const Link& l : links) {
    t += "row " + std::to_string(l.player) + (l.position == 0 ? " 0" : " 5");
    // Attribute 13 is the finishing column, by which DB_fixKickTakers picks a replacement.
    for (int a = 1; a < 37; ++a) t += " " + std::to_string(a == 13 ? l.finishing : l.overall);
    t += "\n";
  }
  t += "row 900 5";
  for (int a = 1; a < 37; ++a) t += " 50";
  t += "\nend\ntable teamwrite\ncolumn int teamid\ncolumn packed captain 0 65535\n"
       "column packed leftcornerkicktakerid 0 65535\ncolumn packed rightcornerkicktakerid 0 65535\n"
       "column packed penaltytakerid 0 65535\ncolumn packed kicktakerid 0 65535\n"
       "column packed formationid 0 100\n";
  t += "row 1 " + std::to_string(captain);
  // The order is left corner, right corner, penalty, kick taker, as the columns above; the role
  // order in dbsheet.cpp has the last two the other way round.
  for (std::int32_t k : takers) t += " " + std::to_string(k);
  t += " 1\nend\ntable formations\ncolumn int formationid\n";
  for (int k = 1; k <= 11; ++k) t += "column packed position" + std::to_string(k) + " 0 31\n";
  t += "row 1";
  for (std::int32_t c : kFormation) t += " " + std::to_string(c);
  t += "\nend\n";
  return t;
}

class DbChecks : public ::testing::Test {
 protected:
  // May be called again within a test: it replaces the database and both overlays and points the
  // checks at the new one. The checks' writes land in the overlays, whose row counts then tell how
  // many rows were written.
  void Build(const std::vector<Link>& links, std::int32_t captain, const std::int32_t (&takers)[4]) {
    db = std::make_unique<dbtest::TestDb>(Describe(links, captain, takers));
    links_ = CreateOverlay(db->db, "teamplayerlinks", 64, 0, true);
    sheets_ = CreateOverlay(db->db, "teamwrite", 4, 0, true);
    InstallOverlay(links_);
    InstallOverlay(sheets_);
    DB_setCheckDatabase(db->Get());
  }
  // The checks keep a plain pointer that outlives the fixture; without this it would still point
  // to the destroyed database in the next test.
  void TearDown() override { DB_setCheckDatabase(nullptr); }
  // Looks the player up by id alone, so an id must not appear in both teams.
  std::int32_t Jersey(std::int32_t player) {
    QueryRef q = CreateQuery(db->Get(), "teamplayerlinks");
    q->SetCondition(AttribEquals<int>("playerid", player));
    RecordSetRef rs(q->Run());
    return rs->GetRecord(0).GetInt("jerseynumber");
  }
  std::int32_t Sheet(const char* column) {
    QueryRef q = CreateQuery(db->Get(), "teamwrite");
    q->SetCondition(AttribEquals<int>("teamid", 1));
    RecordSetRef rs(q->Run());
    return rs->GetRecord(0).GetInt(column);
  }
  std::unique_ptr<dbtest::TestDb> db;
  OverlayPair links_, sheets_;
};

constexpr std::int32_t kTakers[4] = {11, 11, 11, 11};

TEST_F(DbChecks, ThreeSharingANumberTheBestKeepsIt) {
  Build({{10, 0, 1, 60, 10}, {11, 3, 7, 70, 40}, {12, 5, 7, 80, 50}, {13, 7, 7, 65, 30}, {14, 9, 8, 50, 20}}, 11,
        kTakers);
  // Player 13 (65) moves first: 8 belongs to 14, so he gets 9. Then 11 (70) finds 8 and 9 taken
  // and gets 10, which leaves 12 alone on 7.
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(12), 7) << "the highest rated keeps 7";
  EXPECT_EQ(Jersey(13), 9) << "the lowest rated first: 8 is taken, 9 is free";
  EXPECT_EQ(Jersey(11), 10);
  EXPECT_EQ(Jersey(14), 8);
  EXPECT_EQ(Jersey(900), 7) << "another team's numbers are its own";
}

TEST_F(DbChecks, TheNumberSearchWrapsFrom99To2) {
  Build({{10, 0, 99, 60, 10}, {11, 3, 99, 70, 40}, {12, 5, 2, 80, 50}}, 11, kTakers);
  // Player 10 (60) is rated below 11 (70) and so moves first; by the time 11 is checked, 99 is his
  // alone.
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(11), 99);
  EXPECT_EQ(Jersey(10), 3) << "0 and 1 are skipped, 2 is taken";
}

TEST_F(DbChecks, ATeamUsingEveryNumberKeepsTheSharedOne) {
  std::vector<Link> links;
  // These 98 players, ids 102 to 199, hold one number each and leave none free.
  for (int n = 2; n <= 99; ++n) links.push_back({100 + n, n % 32, n, 50 + n % 40, 10});
  // The 99th player shares 5 with player 105. His rating is the lowest, so he is visited first and
  // is sure to be among the 64 rows read.
  links.push_back({300, 40, 5, 10, 10});
  Build(links, 102, kTakers);
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(300), 5);
  EXPECT_EQ(Jersey(105), 5);
}

TEST_F(DbChecks, OneTakerColumnPerCallTheBestOutfieldFinisher) {
  // 11 is on the bench, 10 in goal: penalty and free-kick takers both invalid.
  const std::int32_t takers[4] = {12, 12, 11, 10};
  // The keeper has the highest finishing, 99, but position 0 rules him out; on the pitch 13 with
  // 70 beats 12 with 50.
  Build({{10, 0, 1, 60, 99}, {11, 32, 7, 70, 40}, {12, 5, 8, 80, 50}, {13, 7, 9, 65, 70}}, 12, takers);
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("penaltytakerid"), 13) << "the best finisher on the pitch, never the keeper";
  EXPECT_EQ(Sheet("kicktakerid"), 10) << "left for the next call";
  EXPECT_EQ(Sheet("leftcornerkicktakerid"), 12);
  // The penalty taker is valid by now, so the one replacement of this call goes to the last
  // column.
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("kicktakerid"), 13);
}

TEST_F(DbChecks, ACaptainOnTheBenchGivesWayToTheBestInTheSquad) {
  // Player 11 has the highest rating, 95, but sits at position 32; of those below 32, the keeper's
  // 90 beats 80.
  Build({{10, 0, 1, 90, 10}, {11, 32, 7, 95, 40}, {12, 5, 8, 80, 50}}, 11, kTakers);
  DB_fixCaptain(1);
  EXPECT_EQ(Sheet("captain"), 10) << "the goalkeeper may captain";
  // Nobody on the pitch: nothing changes.
  Build({{11, 32, 7, 70, 40}, {12, 33, 8, 80, 50}}, 11, kTakers);
  // Both checks find no candidate and keep the invalid id 11 instead of writing an empty one.
  DB_fixCaptain(1);
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("captain"), 11);
  EXPECT_EQ(Sheet("penaltytakerid"), 11);
}

TEST_F(DbChecks, LineupReadsStopAt64Rows) {
  std::vector<Link> links;
  // The positions run from 1 to 33 and are never 0, so each player is described with preferred
  // position 5.
  for (int i = 0; i < 70; ++i) links.push_back({1000 + i, 1 + i % 33, 2 + i, 50, 10});
  Build(links, 1000, kTakers);
  QueryRef q = CreateQuery(db->Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("teamid", 1));
  q->InnerJoin("players");
  RecordSetRef rs(q->Run());
  ASSERT_EQ(rs->GetNumRecords(), 70);
  DB_lineupTable t{};
  DB_readLineupColumns(&t, rs.Get());
  EXPECT_EQ(t.count, 64);
  EXPECT_EQ(t.playerIds[63], 1063);
  EXPECT_EQ(t.preferred[0], 5);
}

// --- sheets between matches ---------------------------------------------------------------

std::vector<Link> FullSquad() {
  // Ids 20 to 30 start, keeper first; 40 and 41 sit on the bench at 32 and 33. Tests change single
  // players by their index here, such as 0 for the keeper.
  std::vector<Link> links;
  for (int i = 0; i < 11; ++i) links.push_back({20 + i, kFormation[i], 1 + i, 70, 40});
  links.push_back({40, 32, 30, 60, 40});
  links.push_back({41, 33, 31, 50, 40});
  return links;
}

std::int32_t Position(dbtest::TestDb& db, std::int32_t player) {
  QueryRef q = CreateQuery(db.Get(), "teamplayerlinks");
  q->SetCondition(AttribEquals<int>("playerid", player));
  RecordSetRef rs(q->Run());
  return rs->GetRecord(0).GetInt("position");
}

TEST_F(DbChecks, AValidSheetWritesNothingAndIsRated) {
  TestSettingsStore store;
  // All four are outfield starters, so the repair has no reason to change a taker.
  const std::int32_t takers[4] = {21, 22, 23, 24};
  Build(FullSquad(), 21, takers);
  const std::int32_t stars = TEAMSHEET_repairDatabaseTeam(1, 1, false);
  EXPECT_GE(stars, 1);
  EXPECT_LE(stars, 10);
  EXPECT_EQ(links_.overlay->RowCount(), 0) << "no position written";
  EXPECT_EQ(sheets_.overlay->RowCount(), 0) << "no taker written";
  // While saved highlights play nothing happens.
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  // A sheet that was read is rated at least 1, so 0 shows that the function returned early.
  EXPECT_EQ(TEAMSHEET_repairDatabaseTeam(1, 7, false), 0);
}

TEST_F(DbChecks, AMissingKeeperIsReplacedFromTheBenchAndWrittenBack) {
  TestSettingsStore store;
  std::vector<Link> links = FullSquad();
  // Away from position 0 he is also described with preferred position 5, which is why the loop
  // below gives him the keeper's again.
  links[0].position = 33;  // the keeper left the squad
  links[11].position = 32;
  links.push_back({42, 32, 32, 65, 40});
  Build(links, 21, kTakers);
  // Player 42 plays in goal: his preferred position is the keeper's.
  TeamSheet sheet{};
  sheet.subsCount = 7;
  sheet.squadLimit = 33;
  ASSERT_TRUE(TEAMSHEET_read(1, &sheet));
  EXPECT_EQ(sheet.count, 14);
  EXPECT_EQ(sheet.entries[0].playerKey, 21) << "sorted by position";
  for (TeamSheetEntry& e : sheet.entries)
    if (e.playerKey == 42 || e.playerKey == 20) e.preferredPosition = 0;
  // The steps of TEAMSHEET_repairDatabaseTeam are called one by one so that the preferred
  // positions can be edited between reading and repairing.
  TEAMSHEET_repair(&sheet);
  TEAMSHEET_write(1, sheet);
  // Player 20 is rated 70 and player 42 only 65.
  EXPECT_EQ(Position(*db, 20), 0) << "the better keeper";
  EXPECT_EQ(Position(*db, 21), 3);
  EXPECT_EQ(links_.overlay->RowCount(), 2) << "only the changed rows are written";
}

}  // namespace
