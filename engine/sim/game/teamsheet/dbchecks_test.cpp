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
#include "engine/sim/game/teamsheet/dbchecks.h"

using namespace Tabrin::Database;

namespace {

struct Link {
  std::int32_t player, position, jersey, overall, finishing;
};

// Tables are keyed by their leading int columns, so every other column is
// packed. A team 1 of the given links, each player with every attribute at his
// overall (so that his computed overall rating is that value) and his own
// finishing; a "teamwrite" row of captain and takers.
std::string Describe(const std::vector<Link>& links, std::int32_t captain, const std::int32_t (&takers)[4]) {
  std::string t = "table teamplayerlinks\ncolumn int teamid\ncolumn int playerid\ncolumn packed position 0 40\n"
                  "column packed jerseynumber 0 99\n";
  for (const Link& l : links)
    t += "row 1 " + std::to_string(l.player) + " " + std::to_string(l.position) + " " + std::to_string(l.jersey) + "\n";
  t += "row 2 900 3 7\nend\ntable players\ncolumn int playerid\ncolumn packed preferredposition1 0 31\n";
  for (int a = 1; a < 37; ++a) t += std::string("column packed ") + (kAttributeNames[a] + 4) + " 0 99\n";
  for (const Link& l : links) {
    t += "row " + std::to_string(l.player) + " 5";
    for (int a = 1; a < 37; ++a) t += " " + std::to_string(a == 13 ? l.finishing : l.overall);
    t += "\n";
  }
  t += "row 900 5";
  for (int a = 1; a < 37; ++a) t += " 50";
  t += "\nend\ntable teamwrite\ncolumn int teamid\ncolumn packed captain 0 65535\n"
       "column packed leftcornerkicktakerid 0 65535\ncolumn packed rightcornerkicktakerid 0 65535\n"
       "column packed penaltytakerid 0 65535\ncolumn packed kicktakerid 0 65535\n";
  t += "row 1 " + std::to_string(captain);
  for (std::int32_t k : takers) t += " " + std::to_string(k);
  t += "\nend\n";
  return t;
}

class DbChecks : public ::testing::Test {
 protected:
  void Build(const std::vector<Link>& links, std::int32_t captain, const std::int32_t (&takers)[4]) {
    db = std::make_unique<dbtest::TestDb>(Describe(links, captain, takers));
    links_ = CreateOverlay(db->db, "teamplayerlinks", 64, 0, true);
    sheets_ = CreateOverlay(db->db, "teamwrite", 4, 0, true);
    InstallOverlay(links_);
    InstallOverlay(sheets_);
    DB_setCheckDatabase(db->Get());
  }
  void TearDown() override { DB_setCheckDatabase(nullptr); }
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
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(12), 7) << "the highest rated keeps 7";
  EXPECT_EQ(Jersey(13), 9) << "the lowest rated first: 8 is taken, 9 is free";
  EXPECT_EQ(Jersey(11), 10);
  EXPECT_EQ(Jersey(14), 8);
  EXPECT_EQ(Jersey(900), 7) << "another team's numbers are its own";
}

TEST_F(DbChecks, TheNumberSearchWrapsFrom99To2) {
  Build({{10, 0, 99, 60, 10}, {11, 3, 99, 70, 40}, {12, 5, 2, 80, 50}}, 11, kTakers);
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(11), 99);
  EXPECT_EQ(Jersey(10), 3) << "0 and 1 are skipped, 2 is taken";
}

TEST_F(DbChecks, ATeamUsingEveryNumberKeepsTheSharedOne) {
  std::vector<Link> links;
  for (int n = 2; n <= 99; ++n) links.push_back({100 + n, n % 32, n, 50 + n % 40, 10});
  links.push_back({300, 40, 5, 10, 10});
  Build(links, 102, kTakers);
  DB_fixJerseyNumbers(1);
  EXPECT_EQ(Jersey(300), 5);
  EXPECT_EQ(Jersey(105), 5);
}

TEST_F(DbChecks, OneTakerColumnPerCallTheBestOutfieldFinisher) {
  // 11 is on the bench, 10 in goal: penalty and free-kick takers both invalid.
  const std::int32_t takers[4] = {12, 12, 11, 10};
  Build({{10, 0, 1, 60, 99}, {11, 32, 7, 70, 40}, {12, 5, 8, 80, 50}, {13, 7, 9, 65, 70}}, 12, takers);
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("penaltytakerid"), 13) << "the best finisher on the pitch, never the keeper";
  EXPECT_EQ(Sheet("kicktakerid"), 10) << "left for the next call";
  EXPECT_EQ(Sheet("leftcornerkicktakerid"), 12);
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("kicktakerid"), 13);
}

TEST_F(DbChecks, ACaptainOnTheBenchGivesWayToTheBestInTheSquad) {
  Build({{10, 0, 1, 90, 10}, {11, 32, 7, 95, 40}, {12, 5, 8, 80, 50}}, 11, kTakers);
  DB_fixCaptain(1);
  EXPECT_EQ(Sheet("captain"), 10) << "the goalkeeper may captain";
  // Nobody on the pitch: nothing changes.
  Build({{11, 32, 7, 70, 40}, {12, 33, 8, 80, 50}}, 11, kTakers);
  DB_fixCaptain(1);
  DB_fixKickTakers(1);
  EXPECT_EQ(Sheet("captain"), 11);
  EXPECT_EQ(Sheet("penaltytakerid"), 11);
}

TEST_F(DbChecks, LineupReadsStopAt64Rows) {
  std::vector<Link> links;
  for (int i = 0; i < 70; ++i) links.push_back({1000 + i, i % 34, 2 + i, 50, 10});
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

}  // namespace
