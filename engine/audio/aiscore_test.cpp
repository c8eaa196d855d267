// Score and clock commentary: the score line after a goal, the reminder and
// the shoot-out's running score.
#include "engine/audio/aiscore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/aiaudio.h"
#include "engine/audio/aisit.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/matchview.h"
#include "engine/main/commentary.h"

namespace {

// Drives the commentary through the global match view and score memory, and checks the speech
// requests that were recorded. Set-up leaves a running match at tick 1000 with 50 ticks to a game
// second, so tests can give times in seconds. A test places a goal or sets the view, calls one
// step and compares the event number and words as text. Table tests call set-up and tear-down
// themselves for each row.
class AiScoreTest : public testing::Test {
 protected:
  void SetUp() override {
    AiAUDIO_allocDeferred();
    AiAUDIO_init();
    AudioMatchView& v = AUDIO_matchView();
    v = AudioMatchView{};
    v.playState = 9;
    v.periodLength = 2700 * 50;  // one game second per second
    v.tick = 1000;
    AUDIO_recordedCalls().clear();
  }
  void TearDown() override { AiAUDIO_freeDeferred(); }
  // A goal by `side` at game second `at`, the score line due now.
  static void Goal(int side, int home, int away, int at, bool own = false, int period = 0) {
    AudioMatchView& v = AUDIO_matchView();
    v.period = period;
    v.periodElapsed = at * 50;
    // Game seconds run on the scale of the period, while the minute adds the first half's 45. 2100
    // in period 1 gives minute 80 and counts as late; 3800 wraps to 1100 and gives minute 63,
    // which does not.
    v.minute = period == 1 ? 45 + at % 2700 / 60 : at / 60;
    v.score[0] = home;
    v.score[1] = away;
    // The record names scorer 7 with a single goal, so the scorer's own line stays out unless a
    // test raises scorerGoals.
    g_aiScore.goal = AiGoalRecord{side, 7, own, at, 1, 0};
    g_aiScore.scoreLineTick = v.tick;
  }
  static std::vector<std::string> Said() {
    std::vector<std::string> out;
    // The prefix is 14 characters and a separator, so cutting 15 leaves the event number and its
    // words.
    for (const std::string& c : AUDIO_recordedCalls())
      if (c.rfind("SPEECH_request", 0) == 0) out.push_back(c.substr(15));
    return out;
  }
  static std::string Bit(int n) { return std::to_string(std::int32_t(std::uint32_t(1) << n)); }
};

TEST_F(AiScoreTest, TheScoreLineIsDueFourToSixSecondsAfterTheGoalAndNeverInTheShootOut) {
  for (int i = 0; i < 30; ++i) {
    AiAUDIO_scheduleScoreLine();
    const int d = g_aiScore.scoreLineTick - 1000;
    EXPECT_TRUE(d == 200 || d == 250 || d == 300) << d;
  }
  // The loop has left a due tick behind, so this checks that it is cancelled as well as that none
  // is set.
  AUDIO_matchView().matchPhase = 4;
  AiAUDIO_scheduleScoreLine();
  EXPECT_EQ(g_aiScore.scoreLineTick, 0);
}

TEST_F(AiScoreTest, TheLineWaitsForItsTickAndTheBallInPlay) {
  Goal(0, 1, 1, 600);
  g_aiScore.scoreLineTick = 1001;
  // Neither this call, one tick early, nor the next, with play state 8, may clear the due tick;
  // otherwise the third call would have nothing to say.
  AiAUDIO_sayScoreAfterGoal();
  AUDIO_matchView().tick = 1001;
  AUDIO_matchView().playState = 8;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_TRUE(Said().empty());
  AUDIO_matchView().playState = 9;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_EQ(Said(), std::vector<std::string>{"23 1 0 " + Bit(1) + " 0"});
  EXPECT_EQ(g_aiScore.scoreLineTick, 0);
  EXPECT_EQ(g_aiScore.lastClockSeconds, 600);
  EXPECT_EQ(g_aiScore.lastClockTick, 1001);
}

// (scoring side, home, away, game second, own goal, period) -> what is said.
struct AiScoreCase {
  const char* name;
  int side, home, away, at;
  bool own;
  int period;
  std::vector<std::string> said;
};

TEST_F(AiScoreTest, ScoreLineTable) {
  const auto b = [](int n) { return std::to_string(std::int32_t(std::uint32_t(1) << n)); };
  // The rows sit on the edges of the rules: 2639 and 2650 lie on either side of the 2640 cut-off,
  // 90 falls between two minute windows, and 6-3 is just close enough for bit 22 where 6-2 is not.
  const AiScoreCase cases[] = {
      {"goal at 44:10 of the first half", 0, 1, 0, 2650, false, 0, {}},
      {"goal at 43:59 is spoken", 0, 1, 0, 2639, false, 0, {"23 1 0 " + b(0) + " 0"}},
      {"opening goal at 40:00", 1, 0, 1, 2400, false, 0, {"23 1 " + b(18) + " 0 0"}},
      {"opening goal at time 3800", 0, 1, 0, 3800, false, 1, {"23 1 " + b(20) + " 0 0"}},
      {"opening goal at 0:30: the minute", 0, 1, 0, 30, false, 0, {"23 1 " + b(21) + " 0 0"}},
      {"opening goal at 1:30: between windows, the 1-0 line", 1, 0, 1, 90, false, 0, {"23 1 0 " + b(0) + " 0"}},
      {"opening goal at 10:00", 0, 1, 0, 600, false, 0, {"23 1 " + b(0) + " 0 0"}},
      {"own goal that levels", 1, 1, 1, 900, true, 0, {"23 1 " + b(25) + " 0 0"}},
      {"own goal, leads by one", 0, 2, 1, 900, true, 0, {"23 1 " + b(27) + " 0 0"}},
      {"own goal, leads by two", 0, 3, 1, 900, true, 0, {"23 1 " + b(26) + " 0 0"}},
      {"own goal, behind", 0, 1, 3, 900, true, 0, {"23 1 " + b(28) + " 0 0"}},
      {"3-1 for the leader: table A", 0, 3, 1, 900, false, 0, {"23 1 0 " + b(6) + " 0"}},
      {"3-1, a goal back: table B", 1, 3, 1, 900, false, 0, {"23 1 0 " + b(20) + " 0"}},
      {"5-0: bit 29", 0, 5, 0, 900, false, 0, {"23 1 0 " + b(29) + " 0"}},
      {"5-4 a goal back", 0, 4, 5, 900, false, 0, {"23 1 0 " + b(28) + " 0"}},
      {"6-2 scorer leads", 0, 6, 2, 900, false, 0, {"23 1 " + b(24) + " 0 0"}},
      {"6-2 scorer behind", 1, 6, 2, 900, false, 0, {"23 1 " + b(23) + " 0 0"}},
      {"6-3 close", 1, 6, 3, 900, false, 0, {"23 1 " + b(22) + " 0 0"}},
      {"late second half: dropped", 0, 2, 0, 2100, false, 1, {}},
  };
  for (const AiScoreCase& c : cases) {
    // Fresh state for each row keeps the requests of one row out of the next row's comparison.
    SetUp();
    Goal(c.side, c.home, c.away, c.at, c.own, c.period);
    AiAUDIO_sayScoreAfterGoal();
    EXPECT_EQ(Said(), c.said) << c.name;
    EXPECT_EQ(g_aiScore.scoreLineTick, 0) << c.name;
    TearDown();
  }
}

TEST_F(AiScoreTest, AddedTimeDropsTheLine) {
  // 900 seconds into period 1 is minute 60, so only the addedTime flag can drop this line.
  Goal(0, 2, 0, 900, false, 1);
  g_aiScore.addedTime = true;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiScoreTest, AScorersSecondGoalIsNamedWhenHisSideLeads) {
  Goal(0, 7, 0, 900);
  g_aiScore.goal.scorerGoals = 2;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_EQ(Said(), (std::vector<std::string>{"23 1 " + Bit(24) + " 0 0", "105 7"}));
  SetUp();
  Goal(0, 7, 0, 900);
  g_aiScore.goal.scorerGoals = 2;
  // One own goal in the scorer's tallies is enough to suppress event 105, leaving the score line
  // alone.
  g_aiScore.goal.scorerOwnGoals = 1;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_EQ(Said().size(), 1u);
}

// The standing comes from the commentary context: kind, league size,
// the scorer's rank and the games his side has played.
TEST_F(AiScoreTest, LeagueStandingByPositionFromTheCommentaryContext) {
  CommentaryContext c{};
  c.matchType = 1;
  c.leagueTeams = 12;
  c.currentHomeGame = c.currentAwayGame = 4;
  c.awayRank = 3;
  // The rows change c after this call and expect the new values to count, so c has to stay alive
  // until the context is set back to null.
  AiAUDIO_setContext(&c);
  // (home rank) -> bit, in a league of 12 (a third is 4).
  const std::pair<int, int> rows[] = {{12, 13}, {1, 19}, {5, 21}, {9, 17}, {10, 15}};
  for (const auto& [pos, bit] : rows) {
    SetUp();
    Goal(0, 7, 1, 900);
    c.homeRank = pos;
    AiAUDIO_sayScoreAfterGoal();
    EXPECT_EQ(Said(), (std::vector<std::string>{"23 1 " + Bit(24) + " 0 0", "37 2 " + Bit(bit) + " 0"})) << pos;
    TearDown();
  }
  // The away side's own rank and rounds count for an away goal.
  SetUp();
  // The away rank of 3 gives bit 21; using the home rank of 12 by mistake would give bit 13.
  Goal(1, 1, 7, 900);
  c.homeRank = 12;
  AiAUDIO_sayScoreAfterGoal();
  EXPECT_EQ(Said(), (std::vector<std::string>{"23 1 " + Bit(24) + " 0 0", "37 2 " + Bit(21) + " 0"}));
  TearDown();
  // Nothing: three rounds played; a league of five; a cup tie; a lead of one.
  struct Row {
    const char* name;
    std::int32_t matchType, cupType, teams, rounds, home, away;
    bool says;
  } cases[] = {{"league", 1, 0, 12, 4, 7, 1, true},      {"three rounds", 1, 0, 12, 3, 7, 1, false},
               {"five teams", 1, 0, 5, 4, 7, 1, false},  {"cup group", 2, 2, 12, 4, 7, 1, true},
               {"cup tie", 2, 3, 12, 4, 7, 1, false},    {"other kind", 0, 0, 12, 4, 7, 1, false},
               {"lead of one", 1, 0, 12, 4, 3, 2, false}};
  for (const Row& r : cases) {
    SetUp();
    c.matchType = r.matchType;
    c.cupType = r.cupType;
    c.leagueTeams = r.teams;
    c.currentHomeGame = r.rounds;
    c.homeRank = 1;
    Goal(0, r.home, r.away, 900);
    AiAUDIO_sayScoreAfterGoal();
    bool standing = false;
    // The score line is said in every row, so only requests that begin with event 37 count as a
    // standing.
    for (const std::string& l : Said()) standing = standing || l.rfind("37 ", 0) == 0;
    EXPECT_EQ(standing, r.says) << r.name;
    TearDown();
  }
  AiAUDIO_setContext(nullptr);
  // The last row has already torn down, so this gives the fixture's own tear-down something to
  // release.
  SetUp();
}

TEST_F(AiScoreTest, TheReminderComesTenMinutesAfterTheLastClockLineInTheSecondHalf) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 1;
  v.score[0] = 2;
  v.score[1] = 1;
  v.tick = 5000;
  v.periodElapsed = 600 * 50;
  AiAUDIO_sayScoreReminder();
  EXPECT_TRUE(Said().empty()) << "600 s is not more than 600";
  v.periodElapsed = 601 * 50;
  v.ballZ = 321.0f;
  AiAUDIO_sayScoreReminder();
  EXPECT_TRUE(Said().empty());
  // The silent attempts did not note the clock, so 601 seconds still counts as more than 600 since
  // the last line. The limit of 320 itself is allowed.
  v.ballZ = -320.0f;
  AiAUDIO_sayScoreReminder();
  EXPECT_EQ(Said(), std::vector<std::string>{"23 2 0 0 " + Bit(4)});
  EXPECT_EQ(g_aiScore.lastClockSeconds, 601);
  AUDIO_recordedCalls().clear();
  v.score[0] = 0;
  v.score[1] = 0;
  v.periodElapsed = 1300 * 50;
  AiAUDIO_sayScoreReminder();
  EXPECT_EQ(Said(), std::vector<std::string>{"23 2 0 0 " + Bit(0)});
  AUDIO_recordedCalls().clear();
  v.score[0] = 5;
  v.score[1] = 5;
  v.periodElapsed = 2000 * 50;
  AiAUDIO_sayScoreReminder();
  EXPECT_EQ(Said(), std::vector<std::string>{"23 2 0 0 " + Bit(20)});
  AUDIO_recordedCalls().clear();
  v.score[0] = 6;
  // 700 seconds after the previous line the reminder is due again, so the silence comes from the
  // six goals alone.
  v.periodElapsed = 2700 * 50;
  AiAUDIO_sayScoreReminder();
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_aiScore.lastClockSeconds, 2700) << "the clock is noted even when nothing is said";
}

TEST_F(AiScoreTest, ShootOutScoreTable) {
  struct Row {
    int home, away, kicks, previous, kicker;
    std::uint32_t flags;
    std::string said;
  };
  // 4-3 after seven kicks combines bit 13 with bit 0 for more than four kicks. In the fifth row
  // side 1 has kicked without scoring, which adds bit 16. 3-0 has no bit, so only the flags 6 get
  // through.
  const Row rows[] = {
      {1, 0, 1, 0, 0, 0, "25 " + std::to_string((1 << 5))},
      {2, 1, 3, 2, 1, 0, "25 " + std::to_string(1 << 8)},
      {4, 3, 7, 6, 0, 0, "25 " + std::to_string((1 << 13) | 1)},
      {0, 0, 2, 1, 0, 0, "25 " + std::to_string(1 << 3)},
      {1, 0, 2, 1, 1, 0, "25 " + std::to_string((1 << 5) | (1 << 16))},
      {1, 0, 1, 1, 0, 0, "2 " + std::to_string(1 << 8) + " " + std::to_string(1 << 22)},
      {3, 0, 3, 2, 0, 6, "25 6"},
  };
  for (const Row& r : rows) {
    AUDIO_recordedCalls().clear();
    // The record takes flags before kicker, the reverse of the row's order.
    AiShootOutRecord rec{{r.home, r.away}, r.kicks, r.previous, r.flags, r.kicker};
    AiAUDIO_sayShootOutScore(rec);
    EXPECT_EQ(Said(), std::vector<std::string>{r.said}) << r.home << "-" << r.away << " kick " << r.kicks;
  }
  AUDIO_recordedCalls().clear();
  // Without flag 0x20 this 1-0 would be spoken with bit 5.
  AiAUDIO_sayShootOutScore(AiShootOutRecord{{1, 0}, 1, 0, 0x20, 0});
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiScoreTest, TheMatchTickSpeaksTheScoreLine) {
  Goal(0, 1, 1, 600);
  // Goes through the match update to show that the score line is reached from there and not only
  // by a direct call.
  g_aiScore.scoreLineTick = 1001;
  AUDIO_matchView().tick = 1001;
  AiAUDIO_update();
  EXPECT_EQ(Said(), std::vector<std::string>{"23 1 0 " + Bit(1) + " 0"});
}

TEST_F(AiScoreTest, EarlyAndLateHalves) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 0;
  v.minute = 12;
  v.periodElapsed = 1;
  EXPECT_TRUE(AiAUDIO_isEarlyFirstHalf());
  v.minute = 13;
  EXPECT_FALSE(AiAUDIO_isEarlyFirstHalf());
  v.period = 1;
  v.minute = 79;
  EXPECT_FALSE(AiAUDIO_isLateSecondHalf());
  v.minute = 80;
  EXPECT_TRUE(AiAUDIO_isLateSecondHalf());
}

}  // namespace
