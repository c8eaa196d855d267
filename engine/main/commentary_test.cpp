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
      {"plain league match", 45, 243, 0, 0, 0, 0, 0, 2},
      {"derby", 9, 7, 0, 0, 0, 1, 1, 2},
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
    ASSERT_NE(c.callback, nullptr);
    EXPECT_EQ(c.callback(), 0);
  }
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
  // A key bound while missing is added with 0.
  EXPECT_TRUE(s.Exists("AUDIO_GAME_MODE"));
}

}  // namespace
