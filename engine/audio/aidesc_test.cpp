// Commentary descriptors as word tables: the rule files test these bits.
#include "engine/audio/aidesc.h"

#include <gtest/gtest.h>

#include "engine/audio/matchsetup.h"
#include "engine/audio/matchview.h"

namespace {

// Checks the descriptors against tables of inputs and literal words, so a changed bit or limit
// shows up as a failing row. The fixture clears the shared match view before each test, and the
// score, mood and clock tests then fill in what they need. The other tests mostly build a
// CommentaryContext of their own or pass plain numbers. Most rows sit on both sides of a limit,
// and many failures print the row's inputs.
class AiDescTest : public testing::Test {
 protected:
  void SetUp() override { AUDIO_matchView() = AudioMatchView{}; }
  // Writes the two scores and leaves the rest of the view as the test set it.
  static void Score(int h, int a) {
    AUDIO_matchView().score[0] = h;
    AUDIO_matchView().score[1] = a;
  }
};

TEST_F(AiDescTest, ScoreWords) {
  struct Row {
    int h, a;
    std::uint32_t homeLine, awayLine, homeGoals, pair;
  };
  // 6-6 is the last score with its own pair bit. 7-3 and 7-4 lie on either side of the ratio
  // split, and 15 and 16 goals on either side of the shared goal bit.
  const Row rows[] = {
      {0, 0, 0x2011, 0x2011, 0, 0x1},
      {5, 5, 0x2011, 0x2011, 0x20 | 0x20000, 1u << 20},
      {1, 0, 0x2032, 0x52, 0x2 | 0x40000, 0x2},
      {1, 1, 0x2011, 0x2011, 0x2, 0x4},
      {2, 0, 0x28C, 0x90C, 0x4, 0x8},
      {0, 3, 0x1008, 0x408, 0, 1u << 6},
      {6, 6, 0x2011, 0x2011, 0x40 | 0x20000, 0x8000000},
      {7, 3, 0x408, 0x1008, 0x80 | 0x20000, 0x10000000},
      {7, 4, 0x408, 0x1008, 0x80 | 0x20000, 0x20000000},
      {16, 0, 0x408, 0x1008, 0x10000 | 0x20000, 0x10000000},
      {15, 0, 0x408, 0x1008, 0x8000 | 0x20000, 0x10000000},
  };
  for (const Row& r : rows) {
    Score(r.h, r.a);
    EXPECT_EQ(AiAUDIO_descScoreLine(0), r.homeLine) << r.h << "-" << r.a;
    // The same score read from the other side, so each row checks both signs of the margin.
    EXPECT_EQ(AiAUDIO_descScoreLine(1), r.awayLine) << r.h << "-" << r.a;
    EXPECT_EQ(AiAUDIO_descGoalCount(0), r.homeGoals) << r.h << "-" << r.a;
    EXPECT_EQ(AiAUDIO_descScorePair(), r.pair) << r.h << "-" << r.a;
  }
  // The larger score is at home here, so the call has to swap the two to fill lo and hi.
  Score(3, 1);
  std::int32_t lo = 0, hi = 0;
  AiAUDIO_orderedScores(&lo, &hi);
  EXPECT_EQ(lo, 1);
  EXPECT_EQ(hi, 3);
}

TEST_F(AiDescTest, MoodWords) {
  struct Row {
    int mood, h, a;
    std::uint32_t word;
  };
  // Rows such as level 0 at 0-1 and level 5 at 1-0 fail the level's own test and must still carry
  // the deficit or lead flag. Level 3 carries neither.
  const Row rows[] = {
      {0, 0, 2, 1 | 0x80}, {0, 0, 1, 0x80}, {1, 0, 3, 2 | 0x80}, {2, 0, 1, 4 | 0x80}, {2, 1, 1, 4},
      {2, 2, 0, 0},        {3, 1, 0, 0x40}, {3, 0, 2, 0},        {4, 1, 0, 8 | 0x100}, {4, 1, 1, 8},
      {5, 2, 0, 0x10 | 0x100}, {5, 1, 0, 0x100}, {6, 3, 1, 0x20 | 0x100}, {6, 0, 0, 0},
  };
  for (const Row& r : rows) {
    Score(r.h, r.a);
    EXPECT_EQ(AiAUDIO_descMood(0, r.mood), r.word) << r.mood << " " << r.h << "-" << r.a;
  }
}

TEST_F(AiDescTest, MatchTimeWords) {
  struct Row {
    int period, elapsedSeconds;
    std::uint32_t word;
  };
  // Times are nominal seconds. 300 and 301 straddle the end of the first five minutes, 1400 is
  // just past half of 2700, and 2701 and 901 are one second over. At 2460, 240 seconds remain, so
  // both the ten-minute and the five-minute marks apply.
  const Row rows[] = {
      {0, 100, 0x200001},  {0, 300, 0x200001},  {0, 301, 0x200002},          {0, 1400, 0x200004},
      {0, 2400, 0x200028}, {0, 2701, 0x200030}, {1, 100, 0x400040},          {1, 1000, 0x400080},
      {1, 1400, 0x400100}, {1, 2100, 0x400200 + 0x100}, {1, 2460, 0x401600}, {1, 2800, 0x400200 + 0x1800},
      {2, 100, 0x406000},  {2, 400, 0x404000},  {2, 700, 0x40C000},          {2, 901, 0x414000},
      {3, 100, 0x460000},  {3, 400, 0x440000},  {3, 600, 0x4C0000},          {3, 950, 0x540000},
      {4, 0, 0x400000},    {5, 0, 0x400000},    {6, 0, 0},
  };
  for (const Row& r : rows) {
    AudioMatchView& v = AUDIO_matchView();
    v.period = r.period;
    // Periods 4 to 6 have no nominal length, and their words must not depend on the clock.
    v.periodMinutes = r.period < 2 ? 45 : r.period < 4 ? 15 : 0;
    const int nominal = v.periodMinutes * 60;
    // A short real period: 300 real seconds stand for the nominal length.
    v.periodLength = 300 * 50;
    // The extra tick makes up for the division rounding down. 301 seconds become 1672 ticks, which
    // scale back to 300 and would land in the first five minutes; 1673 scale back to 301. Periods
    // without a nominal length skip the division by zero.
    v.periodElapsed = nominal ? int(std::int64_t(r.elapsedSeconds) * v.periodLength / nominal) + 1 : 0;
    EXPECT_EQ(AiAUDIO_descMatchTime(), r.word) << "period " << r.period << " at " << r.elapsedSeconds;
  }
  // Extra-time halves of 5 minutes: the last five minutes start at once,
  // and the first five are never "early" but past their end.
  const Row shortRows[] = {{2, 100, 0x40C000}, {2, 299, 0x40C000}, {2, 301, 0x414000},
                           {3, 100, 0x4C0000}, {3, 301, 0x540000}};
  // Ten ticks make a nominal second here, so the extra tick stays within the same second. At 100
  // seconds both five-minute tests hold, and the row expects the last-five word.
  for (const Row& r : shortRows) {
    AudioMatchView& v = AUDIO_matchView();
    v.period = r.period;
    v.periodMinutes = 5;
    v.periodLength = 60 * 50;
    v.periodElapsed = int(std::int64_t(r.elapsedSeconds) * v.periodLength / 300) + 1;
    EXPECT_EQ(AiAUDIO_descMatchTime(), r.word) << "period " << r.period << " at " << r.elapsedSeconds;
  }
}

TEST_F(AiDescTest, CompetitionWords) {
  CommentaryContext c{};
  c.matchType = 1;
  // With both scores at 255 there is no earlier result, so the word is 0 even in a league match.
  c.prevHomeScore = c.prevAwayScore = 255;
  EXPECT_EQ(AiAUDIO_descPreviousMeeting(c), 0u);
  // Home score, away score, word. 2-0 and 3-0 stand on either side of the two-goal band.
  const int meetings[][3] = {{1, 1, 1}, {2, 0, 2}, {0, 2, 4}, {3, 0, 8}, {1, 5, 16}};
  for (const auto& m : meetings) {
    c.prevHomeScore = m[0];
    c.prevAwayScore = m[1];
    EXPECT_EQ(AiAUDIO_descPreviousMeeting(c), std::uint32_t(m[2])) << m[0] << "-" << m[1];
  }
  c.matchType = 2;
  // The 1-5 of the last row is still in the context, so only the match type can make this 0.
  EXPECT_EQ(AiAUDIO_descPreviousMeeting(c), 0u) << "league matches only";

  c.matchLeg = 1;
  c.aggregateHomeScore = 2;
  c.aggregateAwayScore = 0;
  // The same 2-0 gives 1 as the first row below, once the leg is 2.
  EXPECT_EQ(AiAUDIO_descFirstLeg(c), 0u) << "a first leg";
  c.matchLeg = 2;
  // Pairs around the limits: 4-2 is clear and 5-3 is not, 9-5 is clear and 9-6 is not. 12-8 has a
  // ratio of about 0.667 and stays close, and 7-12 shows a clear away lead. Level scores of 0, 1
  // and more have a word each.
  const int legs[][3] = {{2, 0, 1}, {0, 2, 2}, {1, 1, 4}, {0, 0, 16}, {2, 2, 8}, {2, 1, 0},
                         {5, 4, 0}, {5, 3, 0}, {4, 2, 1}, {9, 6, 0},  {9, 5, 1}, {12, 8, 0}, {7, 12, 2}};
  for (const auto& l : legs) {
    c.aggregateHomeScore = l[0];
    c.aggregateAwayScore = l[1];
    EXPECT_EQ(AiAUDIO_descFirstLeg(c), std::uint32_t(l[2])) << l[0] << "-" << l[1];
  }
}

TEST_F(AiDescTest, CupStage) {
  CommentaryContext c{};
  g_matchAudioSetup = MatchAudioSetup{};
  // Class 6 lies in neither rating band, so the clash flag stays out of the words until the test
  // sets other classes.
  g_matchAudioSetup.home.ratingClass = g_matchAudioSetup.away.ratingClass = 6;
  c.matchType = 1;
  // Set before the first check so that its 0 comes from the match type and not from an empty cup
  // type.
  c.cupType = 3;
  EXPECT_EQ(AiAUDIO_descCupStage(c, 0), 0u) << "cups only";
  c.matchType = 2;
  // Cup type, leg, word. Legs 0 and 3 both count as a single match, and type 7 falls to the
  // default word.
  const int rows[][3] = {{1, 0, 2}, {3, 1, 0x200}, {3, 2, 0x400}, {3, 0, 0x100}, {4, 2, 0x2000},
                         {5, 1, 0x8000}, {5, 3, 0x4000}, {6, 0, 0x220000}, {6, 2, 0x80000}, {7, 1, 0x100}};
  for (const auto& r : rows) {
    c.cupType = r[0];
    c.matchLeg = r[1];
    EXPECT_EQ(AiAUDIO_descCupStage(c, 0), std::uint32_t(r[2])) << r[0] << " leg " << r[1];
  }
  c.cupType = 2;
  // Game 3 picks 0x20 from the table; game 6 is one past its end and leaves only the marker.
  c.currentHomeGame = 3;
  EXPECT_EQ(AiAUDIO_descCupStage(c, 0), 0x100000u | 0x20u);
  c.currentHomeGame = 6;
  EXPECT_EQ(AiAUDIO_descCupStage(c, 0), 0x100000u);
  c.cupType = 1;
  // Only the away value is set, so the added bit shows that side 1 reads its own field.
  c.firstMatchAway = 2;
  EXPECT_EQ(AiAUDIO_descCupStage(c, 1), 3u);
  // 4 and 8 are the nearest classes that still clash; raising the 4 or lowering the 8 by one ends
  // it.
  g_matchAudioSetup.home.ratingClass = 4;
  g_matchAudioSetup.away.ratingClass = 8;
  EXPECT_EQ(AiAUDIO_descCupStage(c, 1), 0x400003u);
  g_matchAudioSetup.away.ratingClass = 7;
  EXPECT_EQ(AiAUDIO_isTopBottomClash(c), 0u);
  // From here the ranks decide and the rating classes are ignored. With 20 teams the lower band
  // starts at 20 - 5 = 15.
  c.gameMode = 1;
  c.leagueTeams = 20;
  c.homeRank = 15;
  c.awayRank = 5;
  EXPECT_EQ(AiAUDIO_isTopBottomClash(c), 1u);
  c.awayRank = 6;
  EXPECT_EQ(AiAUDIO_isTopBottomClash(c), 0u);
  // The set-up record is global and SetUp does not clear it, so it is put back here for the tests
  // that follow.
  g_matchAudioSetup = MatchAudioSetup{};
}

TEST_F(AiDescTest, StreakBeforeAndAfterFullTime) {
  CommentaryContext c{};
  c.gameMode = 1;
  // Runs of 2 and -2 have no word before full time, which sets them apart from the checks after
  // it.
  const int before[][2] = {{6, 0x10}, {5, 4}, {3, 1}, {2, 0}, {-6, 0x20}, {-5, 8}, {-3, 2}, {-2, 0}};
  for (const auto& b : before) {
    c.homeStreak = b[0];
    EXPECT_EQ(AiAUDIO_descStreak(c, 0, false, 2), std::uint32_t(b[1])) << b[0];
  }
  // The home win makes it three in a row, so the word is that of a run of 3. With winner 2, a
  // draw, the same run gives 0.
  c.homeStreak = 2;
  EXPECT_EQ(AiAUDIO_descStreak(c, 0, true, 0), 1u);
  EXPECT_EQ(AiAUDIO_descStreak(c, 0, true, 2), 0u);
  // Home wins, so the away side's four defeats become five and give 8.
  c.awayStreak = -4;
  EXPECT_EQ(AiAUDIO_descStreak(c, 1, true, 0), 8u);
  // The same call gave 1 above; only the game mode differs.
  c.gameMode = 0;
  EXPECT_EQ(AiAUDIO_descStreak(c, 0, true, 0), 0u);
}

// (games, wins, sequence) -> word: over four to nine league games, more
// than half won gives 1, else 2; a run of two or more wins marks it.
TEST_F(AiDescTest, LeagueRecordFromTheContextsStatistics) {
  CommentaryContext c{};
  c.matchType = 1;
  // Two wins in four games is exactly half and gives 2. A sequence of 1 or -3 does not mark a run,
  // and 3 and 10 games fall outside the range however good the record.
  const int rows[][4] = {{4, 3, 0, 1},  {4, 2, 0, 2}, {4, 3, 2, 5}, {4, 2, 2, 10}, {4, 3, 1, 1},
                         {9, 5, 0, 1},  {9, 4, 3, 10}, {3, 3, 5, 0}, {10, 9, 5, 0}, {6, 0, -3, 2}};
  for (const auto& r : rows) {
    c.currentAwayGame = r[0];
    c.stats[AI_CTX_STATS_PER_SIDE + AI_CTX_WINS] = r[1];
    c.stats[AI_CTX_STATS_PER_SIDE + AI_CTX_SEQUENCE] = r[2];
    EXPECT_EQ(AiAUDIO_descLeagueRecord(c, 1), std::uint32_t(r[3])) << r[0] << " " << r[1] << " " << r[2];
  }
  // The home side reads its own six words.
  c.currentHomeGame = 5;
  // Four wins in five games, with the home sequence still 0, so no run is marked.
  c.stats[AI_CTX_WINS] = 4;
  EXPECT_EQ(AiAUDIO_descLeagueRecord(c, 0), 1u);
  // The last row left the away wins at 0, so a 4 here would mean the two halves overlap.
  EXPECT_EQ(AiAUDIO_contextStat(c, 1, AI_CTX_WINS), 0) << "the away wins are not the home words";
  c.matchType = 2;
  EXPECT_EQ(AiAUDIO_descLeagueRecord(c, 0), 0u) << "league matches only";
}

TEST_F(AiDescTest, SeasonProgress) {
  // Two rounds of 20 teams: 38 games a side in the season.
  CommentaryContext c{};
  c.matchType = 1;
  c.leagueGames = 2;
  c.leagueTeams = 20;
  c.gamesToPlay = 38;
  // Game number, first-match value, word. A third of 38 is 12, so game 24 already starts the last
  // stretch, and game 19 is the last to carry the first-half bit. In the last row the first-match
  // value of 1 replaces the 4 that game 20 gave before.
  const int rows[][3] = {{1, 0, 0x400 | 2}, {5, 0, 0x400 | 0x800 | 2}, {12, 0, 0x400 | 4}, {19, 0, 0x400 | 4},
                         {20, 0, 4},         {24, 0, 8},               {25, 0, 8},          {38, 0, 16},
                         {20, 1, 1}};
  for (const auto& r : rows) {
    c.currentHomeGame = r[0];
    c.firstMatchHome = r[1];
    EXPECT_EQ(AiAUDIO_descSeasonProgress(c, 0), std::uint32_t(r[2])) << r[0];
  }
  c.derby = 1;
  c.currentHomeGame = 25;
  c.firstMatchHome = 0;
  // The derby bit comes on top of the stage of the season.
  EXPECT_EQ(AiAUDIO_descSeasonProgress(c, 0), 0x200u | 8u);
  c.matchType = 2;
  c.cupType = 5;
  // The derby flag is still set and must not show up in a cup word.
  EXPECT_EQ(AiAUDIO_descSeasonProgress(c, 0), 0x80u);
  c.matchType = 3;
  EXPECT_EQ(AiAUDIO_descSeasonProgress(c, 0), 0u);
}

TEST_F(AiDescTest, FormationWords) {
  // 5-5 and 2-4 are outside the listed shapes and give 0.
  const int shapes[][3] = {{3, 3, 1},  {3, 5, 4},   {4, 2, 8},   {4, 4, 32}, {4, 5, 64},
                           {5, 2, 128}, {5, 4, 512}, {5, 5, 0}, {2, 4, 0}};
  for (const auto& s : shapes) EXPECT_EQ(AiAUDIO_descTeamFormation(s[0], s[1]), std::uint32_t(s[2]));
  // The first number is a formation word, not a shape. 3 would be two shapes at once, matches no
  // case and gives class 0.
  const std::uint32_t classes[][2] = {{1, 2}, {2, 2}, {4, 0}, {8, 2}, {16, 0}, {128, 1}, {512, 1}, {3, 0}};
  for (const auto& k : classes) EXPECT_EQ(AiAUDIO_descFormationClass(k[0]), k[1]) << k[0];
  CommentaryContext c{};
  c.matchType = 2;
  // All nine home and away combinations. {0, 1} and {1, 0} differ, so swapped indices would fail.
  const std::uint32_t duels[][3] = {{2, 2, 1}, {2, 0, 2}, {2, 1, 4}, {1, 2, 4}, {1, 0, 2},
                                    {1, 1, 32}, {0, 0, 8}, {0, 1, 16}, {0, 2, 2}};
  for (const auto& d : duels) EXPECT_EQ(AiAUDIO_descFormationDuel(c, d[0], d[1]), d[2]) << d[0] << d[1];
  c.matchType = 1;
  // Classes 2 and 2 gave 1 above; a league match silences the duel.
  EXPECT_EQ(AiAUDIO_descFormationDuel(c, 2, 2), 0u);
  EXPECT_EQ(AiAUDIO_descTimeOfDay(2), 1u);
  EXPECT_EQ(AiAUDIO_descTimeOfDay(1), 2u);
  EXPECT_EQ(AiAUDIO_descTimeOfDay(0), 4u);
}

TEST_F(AiDescTest, TeamTables) {
  EXPECT_EQ(AiAUDIO_descTeamClassA(1318), 0x1u);
  EXPECT_EQ(AiAUDIO_descTeamClassA(1386), 0x400u);
  EXPECT_EQ(AiAUDIO_descTeamClassA(0), 0x100u) << "the first empty row";
  EXPECT_EQ(AiAUDIO_descTeamClassA(5), 0u);
  EXPECT_EQ(AiAUDIO_descTeamClassB(12), 0x1u);
  EXPECT_EQ(AiAUDIO_descTeamClassB(86), 1u << 17);
  // This table has no row for id 0, unlike the one before.
  EXPECT_EQ(AiAUDIO_descTeamClassB(0), 0u);
  // These two rows stand out of bit order in the table, so this fails if the bit were taken from
  // the position.
  EXPECT_EQ(AiAUDIO_descTeamClassC(32), 0x20u);
  EXPECT_EQ(AiAUDIO_descTeamClassC(21), 0x10u);
  EXPECT_EQ(AiAUDIO_descTeamClassC(10), 0x80000000u);
  // The table holds {9, 7}; the ids are passed the other way round.
  EXPECT_EQ(AiAUDIO_descRivalry1(7, 9), 0x1u);
  EXPECT_EQ(AiAUDIO_descRivalry1(245, 246), 1u << 29);
  EXPECT_EQ(AiAUDIO_descRivalry1(11, 5), 1u << 21) << "either order";
  EXPECT_EQ(AiAUDIO_descRivalry1(1, 2), 0u);
  // The last row of the second table, also reversed.
  EXPECT_EQ(AiAUDIO_descRivalry2(101121, 1879), 1u << 25);
  EXPECT_EQ(AiAUDIO_descRivalry2(1880, 1879), 0x1u);
}

TEST_F(AiDescTest, PlayerWords) {
  // Shots, goals, word. No shots and no goals count as equal and carry 0x400. 3 and 0 reach the
  // gap of three, 3 and 1 do not. Nine shots use the shared bit.
  const int shots[][3] = {{0, 0, 1 | 0x400}, {1, 0, 2}, {1, 1, 2 | 0x400}, {3, 0, 8 + 0x1000 + 0x800},
                          {3, 1, 8 + 0x1000}, {8, 8, 256 + 0x1000 + 0x400}, {9, 2, 0x1200 + 0x800}};
  for (const auto& s : shots) EXPECT_EQ(AiAUDIO_descPlayerShots(s[0], s[1]), std::uint32_t(s[2])) << s[0] << s[1];
  // Nine goals move to the shared bit 0x200 and keep both the two-goal and the four-goal flag.
  const int goals[][2] = {{0, 1}, {1, 2}, {2, 4 | 0x400}, {4, 16 | 0x400 | 0x800}, {8, 256 | 0xC00}, {9, 0x200 | 0xC00}};
  for (const auto& g : goals) EXPECT_EQ(AiAUDIO_descPlayerGoals(g[0]), std::uint32_t(g[1])) << g[0];
  // Form 69 is just below the gate and kind 8 just past the table; both give 0.
  const int forms[][3] = {{70, 1, 48}, {90, 2, 128}, {70, 3, 1}, {70, 4, 2}, {70, 5, 8}, {70, 6, 4}, {70, 7, 64},
                          {69, 2, 0},  {80, 8, 0}};
  for (const auto& f : forms) EXPECT_EQ(AiAUDIO_descPlayerForm(f[0], f[1]), std::uint32_t(f[2]));
  // Each band is tested at both ends. 26 and -1 show that codes above and below the bands share
  // 17.
  const int codes[][2] = {{0, 8}, {1, 20}, {8, 20}, {9, 18}, {25, 18}, {26, 17}, {-1, 17}};
  for (const auto& c : codes) EXPECT_EQ(AiAUDIO_descPlayerPositionClass(c[0]), std::uint32_t(c[1])) << c[0];
}

}  // namespace
