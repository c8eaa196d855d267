#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/main/commentary.h"
#include "engine/platform/data/datafile.h"
#include "engine/platform/settings/settings.h"

namespace {

class CommentaryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Settings::Instance().Shutdown();
    block_.assign(0x23000 / 8, 0);
    Settings::Instance().Init(Settings::kEngineEntries, block_.data(), 0x23000, &OrbaZorvakFileLoader::Instance());
    g_commentaryContext = CommentaryContext{};
  }
  void TearDown() override { Settings::Instance().Shutdown(); }
  std::vector<std::uint64_t> block_;
};

CommentaryMatchState League(std::int32_t home, std::int32_t away) {
  CommentaryMatchState m{};
  m.competition = "Sample League";
  m.leagueTeams = 20;
  m.leagueGames = 2;
  m.homeRank = 0;
  m.awayRank = 4;
  for (int i = 0; i < 12; ++i) m.stats[i] = 100 + i;
  m.homeTeamId = home;
  m.awayTeamId = away;
  m.homeTeamWord = 11;
  m.awayTeamWord = 12;
  return m;
}

TEST_F(CommentaryTest, DerbiesInEitherOrder) {
  struct Row {
    std::int32_t home, away;
    bool derby;
  } rows[] = {{7, 9, true},     {9, 7, true},       {7, 7, false},      {1838, 110374, true}, {110374, 1838, true},
              {1, 5, true},     {1, 18, true},      {5, 18, false},     {1564, 110206, true}, {0, 0, false}};
  for (const Row& r : rows) {
    g_commentaryContext.homeTeamId = r.home;
    g_commentaryContext.awayTeamId = r.away;
    EXPECT_EQ(MAIN_isDerby(), r.derby) << r.home << " v " << r.away;
  }
}

TEST_F(CommentaryTest, TeamBits) {
  struct Row {
    std::int32_t team, bit;
  } rows[] = {{1318, 1}, {1370, 64}, {1386, 1024}, {0, 256}, {1319, 0}, {-1, 0}};
  for (const Row& r : rows) {
    g_commentaryContext.homeTeamId = r.team;
    g_commentaryContext.awayTeamId = 42;
    EXPECT_EQ(MAIN_teamRivalryBit(0), r.bit) << r.team;
    EXPECT_EQ(MAIN_teamRivalryBit(1), 0) << r.team;
  }
}

TEST_F(CommentaryTest, MatchContextFromTheMatchState) {
  struct Row {
    const char* name;
    std::int32_t home, away, special, competitionFlag, situation;
    std::int32_t derby, bigMatch, matchType;
  } rows[] = {
      {"plain cup tie", 45, 243, 0, 0, 0, 0, 0, 2},
      {"cup derby", 9, 7, 0, 0, 0, 1, 1, 2},
      {"special derby", 7, 9, 1, 1, 1, 1, 1, 0},
      {"special match", 45, 46, 1, 1, 0, 0, 1, 0},
  };
  for (const Row& r : rows) {
    Settings::Instance().SetInt("OPTIONS/AIS_SITUATION_MODE", r.situation);
    CommentaryMatchState m = League(r.home, r.away);
    m.specialMatch = r.special;
    m.competitionFlag = r.competitionFlag;
    g_commentaryContext.prevHomeScore = 3;
    g_commentaryContext.homeStreak = 4;
    EXPECT_EQ(MAIN_audioMatchContext(m), 255) << r.name;
    const CommentaryContext& c = g_commentaryContext;
    EXPECT_EQ(c.derby, r.derby) << r.name;
    EXPECT_EQ(c.bigMatch, r.bigMatch) << r.name;
    EXPECT_EQ(c.matchType, r.matchType) << r.name;
    EXPECT_EQ(c.situationMode, r.situation) << r.name;
    EXPECT_EQ(c.homeRank, 1) << r.name;
    EXPECT_EQ(c.awayRank, 5) << r.name;
    EXPECT_EQ(c.gamesToPlay, 38) << r.name;
    EXPECT_EQ(c.prevHomeScore, 255) << r.name;
    EXPECT_EQ(c.aggregateAwayScore, 255) << r.name;
    EXPECT_EQ(c.homeStreak, 0) << r.name;
    EXPECT_EQ(c.stats[11], 111) << r.name;
    EXPECT_STREQ(c.competition, "Sample League") << r.name;
    for (std::int32_t w : c.reserved) EXPECT_EQ(w, -1) << r.name;
    for (std::int32_t t : c.tieThresholds) EXPECT_EQ(t, -1) << r.name;
    EXPECT_EQ(c.qualifyingPosition, 255) << "not a cup group: " << r.name;
    ASSERT_NE(c.callback, nullptr);
    EXPECT_EQ(c.callback(), 0);
  }
}

// Four teams, six games a season (two legs), each has played four; team
// 1 (10 points) plays team 2 (7). Team 3 has 9, team 4 has 2.
TEST_F(CommentaryTest, TheTablePositionsStillOpenAfterEachResult) {
  const LeagueStanding table[] = {{1, 10, 4}, {2, 7, 4}, {3, 9, 4}, {4, 2, 4}};
  CommentaryTableReach home{}, away{};
  ASSERT_TRUE(MAIN_tableReach(table, 4, 6, 1, 2, &home));
  ASSERT_TRUE(MAIN_tableReach(table, 4, 6, 2, 1, &away));
  // Team 1 after a win has 13 with one game left (16 at most): nobody can
  // stay out of reach, so first at best; team 3 can reach 15 and team 2
  // (7, one game left) 10: only team 3 may pass him.
  EXPECT_EQ(home.best[0], 0);
  EXPECT_EQ(home.worst[0], 1);
  // A draw: 11, team 2 reaches 11 at most (8 + 3), team 3 15: two may pass.
  EXPECT_EQ(home.best[1], 0);
  EXPECT_EQ(home.worst[1], 2);
  // A defeat: 10, and team 2 on 10 can reach 13, team 3 15, team 4 8.
  EXPECT_EQ(home.best[2], 0);
  EXPECT_EQ(home.worst[2], 2);
  // Team 2 after a defeat has 7 and can reach 10 at most, while team 1
  // then has 13: second at best, and everybody may pass him (team 4 can
  // reach 8). After a win he has 10, which team 4 can no longer reach.
  EXPECT_EQ(away.best[2], 1);
  EXPECT_EQ(away.worst[2], 3);
  EXPECT_EQ(away.best[0], 0);
  EXPECT_EQ(away.worst[0], 2);
  // Team 4 against team 2, beaten: 2 points and 5 at most, below all three
  // whatever happens.
  CommentaryTableReach last{};
  ASSERT_TRUE(MAIN_tableReach(table, 4, 6, 4, 2, &last));
  EXPECT_EQ(last.best[2], 3);
  EXPECT_EQ(last.worst[2], 3);
  // A season with no game left after this one: the points stand.
  const LeagueStanding final[] = {{1, 10, 5}, {2, 10, 5}, {3, 12, 6}};
  CommentaryTableReach f{};
  ASSERT_TRUE(MAIN_tableReach(final, 3, 6, 1, 2, &f));
  EXPECT_EQ(f.best[0], 0) << "13 against 12";
  EXPECT_EQ(f.worst[0], 0);
  EXPECT_EQ(f.best[1], 1) << "11 against 12";
  EXPECT_EQ(f.worst[1], 2) << "11 each with team 2, 12 for team 3";
  // Either team missing, or a team against itself: no reach.
  EXPECT_FALSE(MAIN_tableReach(table, 4, 6, 1, 9, &f));
  EXPECT_FALSE(MAIN_tableReach(table, 4, 6, 1, 1, &f));
  EXPECT_FALSE(MAIN_tableReach(nullptr, 0, 6, 1, 2, &f));
}

TEST_F(CommentaryTest, TheMatchStatesTableAndGroupReachTheRecord) {
  const LeagueStanding table[] = {{45, 10, 4}, {243, 7, 4}, {3, 9, 4}, {4, 2, 4}};
  CommentaryMatchState m = League(45, 243);
  m.leagueTeams = 4;
  m.leagueGames = 2;
  m.table = table;
  m.tableTeams = 4;
  MAIN_audioMatchContext(m);
  const CommentaryContext& c = g_commentaryContext;
  EXPECT_EQ(c.reach[0].worst[0], 1);
  EXPECT_EQ(c.reach[1].best[2], 1);
  EXPECT_EQ(c.reach[1].worst[2], 3);
  EXPECT_EQ(c.qualifyingPosition, 255);
  m.groupQualifiers = 2;
  m.table = nullptr;
  MAIN_audioMatchContext(m);
  EXPECT_EQ(c.qualifyingPosition, 2);
  EXPECT_EQ(c.reach[0].worst[0], 0) << "no table, no reach";
}

TEST_F(CommentaryTest, DebugBindsFollowTheirKeys) {
  Settings& s = Settings::Instance();
  EXPECT_EQ(MAIN_audioTournamentBinds(), 0);
  s.SetInt("AUDIO_MATCH_TYPE", 5);
  EXPECT_EQ(g_commentaryContext.matchType, 0) << "bound without the debug switch";
  s.SetInt("AUDIO_TOURNAMENT_DEBUG", 1);
  EXPECT_EQ(MAIN_audioTournamentBinds(), 1);
  EXPECT_EQ(g_commentaryContext.matchType, 5);
  s.SetInt("AUDIO_AWAY_WIN_LOSE_STREAK", -3);
  s.SetInt("AUDIO_CURRENT_HOME_RANK", 2);
  EXPECT_EQ(g_commentaryContext.awayStreak, -3);
  EXPECT_EQ(g_commentaryContext.homeRank, 2);
  s.SetInt("AUDIO_NUM_LEAGUE_GAMES", 2);
  s.SetInt("AUDIO_NUM_LEAGUE_TEAMS", 20);
  EXPECT_EQ(MAIN_audioTournamentBinds(), 1);
  EXPECT_EQ(g_commentaryContext.gamesToPlay, 38) << "the season's games of the overridden league";
  // A key bound while missing is added with 0.
  EXPECT_TRUE(s.Exists("AUDIO_GAME_MODE"));
}

}  // namespace
