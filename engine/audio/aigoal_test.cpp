// Goal, period-end, introduction and substitution commentary over a
// scripted match.
#include "engine/audio/aigoal.h"
#include "engine/audio/matchsetup.h"

#include <sstream>
#include <utility>

#include "engine/audio/aidesc.h"
#include "engine/audio/aiperiod.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit_testing.h"
#include "engine/audio/speech.h"
#include "engine/platform/settings/settings_testing.h"

namespace {

class AiGoalTest : public AiSituationFixture {
 protected:
  // A home player in slot 9 with the position code; home keeper and away keeper.
  // The scorer's database id, which the speech names him by.
  static constexpr std::int32_t kScorerId = 10106;
  static std::int32_t Scorer(std::int32_t positionCode) {
    Put(0, 0, 0, -2400);
    Put(1, 0, 0, 2400);
    AudioPlayerView& p = Put(0, 9, 50, 2200);
    p.positionCode = positionCode;
    p.dataKey = kScorerId;
    return p.key;
  }
  static std::vector<std::string> Words(const std::string& line) {
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < line.size()) {
      const std::size_t next = line.find(' ', at);
      out.push_back(line.substr(at, next == std::string::npos ? std::string::npos : next - at));
      if (next == std::string::npos) break;
      at = next + 1;
    }
    return out;
  }
};

TEST_F(AiGoalTest, AnOwnGoalByAHomePlayerSaysEvent88AndTheOwnGoalReflection) {
  const std::int32_t key = Scorer(5);
  AUDIO_matchView().score[1] = 1;
  AiAUDIO_onGoal(true, true, key, false);
  EXPECT_EQ(AiAUDIO_goalWord(1), 13);
  EXPECT_EQ(Said(), std::vector<std::string>{"88 20"});
  Clear();
  Ticks(299);
  EXPECT_TRUE(Said().empty());
  Ticks(1);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 2u);
  const std::string w2 = std::to_string(AiAUDIO_goalWord(2)), w4 = std::to_string(AiAUDIO_goalWord(4));
  EXPECT_EQ(said[0], "93 " + w2 + " 13 20");
  EXPECT_EQ(said[1], "91 " + w2 + " " + w4 + " 20 13");
}

TEST_F(AiGoalTest, TheImmediateCallCarriesSixteenWordsInItsOrder) {
  const std::int32_t key = Scorer(30);
  AUDIO_matchView().score[0] = 1;
  AiAUDIO_onGoal(true, false, key, false);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  const std::vector<std::string> w = Words(said[0]);
  ASSERT_EQ(w.size(), 17u);
  EXPECT_EQ(w[0], "84");
  const int order[16] = {3, 1, 2, 4, 7, 9, 18, 11, 10, 5, 12, 14, 16, 6, 21, 30};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(w[1 + i], std::to_string(AiAUDIO_goalWord(order[i]))) << order[i];
  EXPECT_EQ(AiAUDIO_goalWord(1), 33);
  EXPECT_EQ(AiAUDIO_goalWord(16), 17);  // a forward
  EXPECT_NE(key, kScorerId);
  EXPECT_EQ(AiAUDIO_goalWord(21), kScorerId);
  EXPECT_EQ(AiAUDIO_goalWord(2), 0x2032);  // one up
  EXPECT_EQ(AiAUDIO_goalWord(3), 0x40002);  // the first goal, the other side on none
  Clear();
  Ticks(300);
  const std::vector<std::string> later = Said();
  ASSERT_EQ(later.size(), 2u);
  EXPECT_EQ(Words(later[0]).size(), 25u);
  EXPECT_EQ(Words(later[0])[0], "85");
  EXPECT_EQ(Words(later[1]).size(), 23u);
  EXPECT_EQ(Words(later[1])[0], "86");
}

// The play flags' 1 for the scorer's last shot with flag 8 (struck without
// a touch before it), from that shot's kick record even after later kicks.
TEST_F(AiGoalTest, TheLastShotsFlag8MarksThePlay) {
  const std::int32_t key = Scorer(30);
  AudioMatchView& v = AUDIO_matchView();
  v.play.shotKey = key;
  v.play.shotX = 50;
  v.play.shotZ = 2200;
  AudioKickRecord& shot = g_audioEventMemory.shotKick;
  shot.kicker = key;
  shot.shot = true;
  shot.flags = 0x4;
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, key) & 1u, 0u);
  shot.flags = 0x4 | 0x8;
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, key) & 1u, 1u);
  AudioKickRecord& kick = g_audioEventMemory.kick;
  kick.kicker = Key(1, 0);
  kick.flags = 0x2;
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, key) & 1u, 1u) << "the keeper's kick since";
  shot.kicker = Key(0, 6);
  EXPECT_EQ(AiAUDIO_goalPlayFlags(0, key) & 1u, 0u) << "the last shot was another's";
}

TEST_F(AiGoalTest, ThePlayersOnThePitchWord) {
  const std::int32_t key = Scorer(20);
  AudioPlayFacts& f = AUDIO_matchView().play;
  struct {
    int n, m;
    std::int32_t word;
  } rows[] = {{10, 11, 0x52}, {11, 11, 1}, {11, 10, 0x21}, {9, 10, 0x14}, {9, 11, 0x94}, {7, 9, 0x10}};
  for (const auto& r : rows) {
    f.onPitch[0] = r.n;
    f.onPitch[1] = r.m;
    AiAUDIO_buildGoalContext(true, false, key);
    EXPECT_EQ(AiAUDIO_goalWord(17), r.word) << r.n << " v " << r.m;
  }
  AudioMatchView& v = AUDIO_matchView();
  v.players[0][9].positionCode = 0;
  AiAUDIO_buildGoalContext(true, false, key);
  EXPECT_EQ(AiAUDIO_goalWord(16), 8);
  // A scorer not on the pitch: the class of the side's first player.
  v.players[0][0].positionCode = 12;
  AiAUDIO_buildGoalContext(true, false, 999);
  EXPECT_EQ(AiAUDIO_goalWord(16), 18);
}

TEST_F(AiGoalTest, NoGoalLineInTheShootOutOrForARepeat) {
  const std::int32_t key = Scorer(20);
  AUDIO_matchView().matchPhase = 4;
  AiAUDIO_onGoal(true, false, key, false);
  AUDIO_matchView().matchPhase = 0;
  AiAUDIO_onGoal(true, false, key, true);
  Ticks(400);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiGoalTest, AnAssistComesFromTheNewestOtherHighlight) {
  const std::int32_t key = Scorer(20);
  AudioMatchView& v = AUDIO_matchView();
  v.play.highlights[0][0] = AudioHighlightView{0x200, v.tick - 10, key};
  v.play.highlights[0][1] = AudioHighlightView{0x1, v.tick - 40, Key(0, 7)};
  EXPECT_EQ(AiAUDIO_findAssist(key), Key(0, 7));
  v.play.highlights[0][1].tick = v.tick - 1001;
  EXPECT_EQ(AiAUDIO_findAssist(key), 0);
}

TEST_F(AiGoalTest, AStruckGoalLateInTheSecondHalfIsDescribed) {
  const std::int32_t key = Scorer(20);
  AudioMatchView& v = AUDIO_matchView();
  v.period = 1;
  v.periodElapsed = v.periodLength * 8 / 10;
  v.minute = 81;
  v.score[0] = 2;
  v.score[1] = 1;
  AiGoalCapture c{};
  c.shooter = true;
  c.x = 20;
  c.y = 50;
  c.speed = 5;
  AiAUDIO_recordGoal(Key(1, 0), key, c);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0], "16 4 " + Bit(13));
  EXPECT_EQ(said[1], "41 1 0");
  EXPECT_EQ(said[2], "24 2 0 0 " + Bit(16) + " 0");
  EXPECT_EQ(Points(), (std::vector<std::string>{"-1 1 12", "5 0 10"}));
  EXPECT_EQ(g_aiScore.goal.scoringTeam, 0);
  EXPECT_EQ(g_aiSit.shotLeadGoal, 0);
  EXPECT_NE(g_aiScore.scoreLineTick, 0);
}

TEST_F(AiGoalTest, TheGoalDescriptionMarksCornerAndKeeperSide) {
  const std::int32_t key = Scorer(20);
  AudioMatchView& v = AUDIO_matchView();
  v.score[0] = 1;
  AiGoalCapture c{};
  c.shooter = true;
  c.x = 180;  // high into the corner, close to the post, the keeper beyond the other post
  c.y = 120;
  c.speed = 15;
  c.a = -90;
  AiAUDIO_recordGoal(Key(1, 0), key, c);
  const std::int32_t K = (1 << 13) | (1 << 30) | (1 << 3) | std::int32_t(1u << 31);
  const std::int32_t G = (1 << 9) | (1 << 3) | (1 << 0) | (1 << 5);
  ASSERT_GE(Said().size(), 2u);
  EXPECT_EQ(Said()[0], "16 4 " + std::to_string(K));
  EXPECT_EQ(Said()[1], "41 1 " + std::to_string(G));
}

TEST_F(AiGoalTest, AnOwnGoalRecordsNoScorerNoDescriptionButTheScoreLine) {
  const std::int32_t key = Scorer(20);
  AudioMatchView& v = AUDIO_matchView();
  v.score[1] = 1;
  AiGoalCapture c{};
  c.ownGoal = true;
  AiAUDIO_recordGoal(Key(1, 0), key, c);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_aiScore.goal.scorer, 0);
  EXPECT_TRUE(g_aiScore.goal.ownGoal);
  EXPECT_EQ(g_aiScore.goal.scoringTeam, 1);
  EXPECT_NE(g_aiScore.scoreLineTick, 0);
  EXPECT_EQ(g_aiSit.shotLeadGoal, 2);
  EXPECT_EQ(g_aiSit.ownGoalLead, 1);
}

TEST_F(AiGoalTest, AnExtraTimeGoalIsCountedButNotDescribed) {
  const std::int32_t key = Scorer(20);
  AudioMatchView& v = AUDIO_matchView();
  v.period = 2;
  v.score[0] = 1;
  AiGoalCapture c{};
  c.shooter = true;
  AiAUDIO_recordGoal(Key(1, 0), key, c);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_teamCommentary[0].penaltyGoals, 1);
  EXPECT_EQ(g_teamCommentary[0].players[9].goals, 1);
}

// ---- period ends ------------------------------------------------------------------------

TEST_F(AiGoalTest, HalfTimeScoreWords) {
  AudioMatchView& v = AUDIO_matchView();
  struct {
    int home, away;
    std::int32_t word;
    int rout;
  } rows[] = {{2, 1, 0x10, 2}, {1, 2, 0x10, 2}, {5, 5, 0x100000, 2}, {7, 2, 0x800000, 1}, {6, 4, 0x400000, 2}};
  for (const auto& r : rows) {
    SetUp();
    v.score[0] = r.home;
    v.score[1] = r.away;
    AiAUDIO_onPeriodEnd(0);
    ASSERT_FALSE(Said().empty());
    EXPECT_EQ(Said()[0], "6 " + std::to_string(r.word)) << r.home << "-" << r.away;
    EXPECT_EQ(g_aiSit.rout, r.rout);
    EXPECT_EQ(g_aiSit.halfTimeGoals, r.home + r.away);
  }
}

// The half-time summary's plan word from the side's match plan: 0 -> 2,
// 2 -> 1, any other -> 0.
TEST_F(AiGoalTest, TheHalfTimeSummaryCarriesThePlanWord) {
  for (const auto& [plan, word] : {std::pair{0, 2}, std::pair{2, 1}, std::pair{1, 0}}) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    v.score[0] = 1;
    v.play.matchPlan[0] = v.play.matchPlan[1] = plan;
    AiAUDIO_onPeriodEnd(0);
    const std::vector<std::string> said = Said();
    ASSERT_EQ(said.size(), 3u) << plan;
    EXPECT_EQ(said[1], "76 1");
    const std::vector<std::string> w = Words(said[2]);
    ASSERT_EQ(w.size(), 5u);
    EXPECT_EQ(w[0], "80");
    EXPECT_EQ(w[3], std::to_string(word)) << "plan " << plan;
  }
}

TEST_F(AiGoalTest, TheSituationModeDecidesTheEndOfNormalTime) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 1;
  v.playState = 14;
  TestSettingsStore store;
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/AIS_SITUATION_MODE", 1);
  s.SetInt("OPTIONS/AIS_EXTRA_TIME_FORMAT", 5);
  AiAUDIO_onPeriodEnd(1);
  EXPECT_EQ(Said(), std::vector<std::string>{"71 1 0"});
  Clear();
  s.SetInt("OPTIONS/AIS_EXTRA_TIME_FORMAT", 3);
  AiAUDIO_onPeriodEnd(1);
  EXPECT_EQ(Said(), std::vector<std::string>{"3 1 4 0 0 0"});
  Clear();
  s.SetInt("OPTIONS/AIS_EXTRA_TIME_FORMAT", 1);
  AiAUDIO_onPeriodEnd(1);
  EXPECT_EQ(Said(), std::vector<std::string>{"3 1 8 0 0 0"});
  s.SetInt("OPTIONS/AIS_SITUATION_MODE", 0);
}

TEST_F(AiGoalTest, AForfeitSaysTheForfeitSequenceOnly) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.forfeited[1] = true;
  v.play.userControllers[0] = 1;
  AiAUDIO_onPeriodEnd(0);
  EXPECT_EQ(Said(), (std::vector<std::string>{"71 " + std::to_string(0x100000) + " 0", "77 0 0 16", "74 1"}));
  EXPECT_TRUE(g_aiSit.summarySaid);
}

TEST_F(AiGoalTest, TheFullTimeSummarySaysMarginStoryAndClosingLine) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 1;
  v.score[0] = 3;
  v.score[1] = 0;
  v.play.userControllers[0] = 1;
  AiAUDIO_onPeriodEnd(1);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 3u);
  // Won by three with none against: the clear margin; the story's win word
  // for a clean sheet; the closing line.
  EXPECT_EQ(said[0], "71 " + std::to_string(0x10000) + " " + std::to_string(AiAUDIO_descScorePair()));
  EXPECT_EQ(said[1], "77 0 0 " + std::to_string(0x10000));
  EXPECT_EQ(said[2], "74 1");
}

TEST_F(AiGoalTest, KickOffAndPeriodStartLines) {
  AudioMatchView& v = AUDIO_matchView();
  v.periodElapsed = 30;
  v.period = 0;
  AiAUDIO_onKickOff();
  v.period = 1;
  v.score[0] = 5;
  v.score[1] = 1;
  AiAUDIO_onKickOff();
  AiAUDIO_onPeriodStart();
  v.period = 2;
  AiAUDIO_onPeriodStart();
  EXPECT_EQ(Said(), (std::vector<std::string>{"3 1 " + std::to_string(0x40000) + " 0 0 0",
                                              "3 1 " + std::to_string(0x80000) + " " + std::to_string(0x400000) + " 0 0",
                                              "3 1 0 " + std::to_string(0x400000) + " 0 0",
                                              "3 1 0 " + std::to_string(0x80000) + " 0 0"}));
}

// ---- the introduction -----------------------------------------------------------------

void AiGoalTestIdle() {}

TEST_F(AiGoalTest, TheIntroductionIsPostedOnceWhenTheSpeechFallsIdle) {
  context_.matchType = 1;
  context_.homeTeamId = 7;
  context_.awayTeamId = 9;
  TestSettingsStore store;
  Settings::Instance().SetInt("LIGHTING", 2);
  AiAUDIO_onPresentationCue(0);
  EXPECT_EQ(AiAUDIO_pendingDeferred(), 1);
  AiAUDIO_onPresentationCue(0);
  EXPECT_EQ(AiAUDIO_pendingDeferred(), 1);
  g_speechIdleHook = &AiGoalTestIdle;
  Ticks(100);
  EXPECT_EQ(g_speechIdleHook, &AiAUDIO_postIntro);
  EXPECT_TRUE(Said().empty());
  g_speechIdleHook();
  Settings::Instance().SetInt("LIGHTING", 0);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  const std::vector<std::string> w = Words(said[0]);
  ASSERT_EQ(w.size(), 25u);
  EXPECT_EQ(w[0], "129");
  EXPECT_EQ(w[7], "0");   // a league match: no formation duel
  EXPECT_EQ(w[8], "0");   // nor crowd size
  EXPECT_EQ(w[17], "4");  // at night
  EXPECT_EQ(w[18], "1");  // the home side in focus
  EXPECT_EQ(w[20], "1");  // the rivalry of 9 and 7, either way round
  g_speechIdleHook = nullptr;
}

// The formation words from the lines of the sides' players: word 11 the
// focus side's shape, word 7 the duel of the two shapes' classes outside
// league matches; word 8 the crowd word of the set-up's prestige
// comparison.
TEST_F(AiGoalTest, TheIntroductionsFormationWordsComeFromTheLines) {
  struct Case {
    std::int32_t matchType;
    std::int32_t home[4], away[4];
    std::int32_t duel, shape;
  };
  const Case cases[] = {
      {2, {1, 4, 4, 2}, {1, 4, 3, 3}, 8, 32},   // 4-4-2 (class 0) against 4-3-3 (0)
      {2, {1, 5, 4, 1}, {1, 3, 5, 2}, 2, 512},  // 5-4-1 (1) against 3-5-2 (0)
      {2, {1, 3, 4, 3}, {1, 5, 3, 2}, 4, 2},    // 3-4-3 (2) against 5-3-2 (1)
      {2, {1, 5, 3, 2}, {1, 5, 2, 3}, 32, 256}, // 5-3-2 (1) against 5-2-3 (1)
      {2, {1, 4, 2, 4}, {1, 3, 3, 4}, 1, 8},    // 4-2-4 (2) against 3-3-4 (2)
      {2, {1, 4, 3, 3}, {1, 3, 4, 3}, 2, 16},   // 4-3-3 (0) against 3-4-3 (2)
      {1, {1, 4, 4, 2}, {1, 4, 3, 3}, 0, 32},   // a league match: no duel
  };
  AudioPlayFacts& f = AUDIO_matchView().play;
  f.userControllers[0] = 1;  // the home side in focus
  for (const Case& c : cases) {
    context_.matchType = c.matchType;
    for (int i = 0; i < 4; ++i) f.formationLines[0][i] = c.home[i], f.formationLines[1][i] = c.away[i];
    AiAUDIO_computeIntro();
    EXPECT_EQ(AiAUDIO_introWord(7), c.duel) << c.home[1] << c.home[2] << c.home[3];
    EXPECT_EQ(AiAUDIO_introWord(11), c.shape) << c.home[1] << c.home[2] << c.home[3];
  }
  context_.matchType = 2;
  const std::int32_t crowd[][2] = {{0, 2}, {1, 2}, {2, 1}, {3, 4}, {4, 4}};
  for (const auto& r : crowd) {
    g_matchAudioSetup.prestigeComparison = r[0];
    AiAUDIO_computeIntro();
    EXPECT_EQ(AiAUDIO_introWord(8), r[1]) << r[0];
  }
  g_matchAudioSetup = MatchAudioSetup{};
}

// At the first kick-off the counters take the match statistics: each
// player's shots wide and on target, the side's cards, fouls and penalty
// goals, held within 16 bits.
TEST_F(AiGoalTest, TheFirstKickOffTakesTheShotsAndCardsOfTheMatch) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(1, 9, 0, 0);
  p.goals = 1;
  p.shotAttempts = 5;
  p.shotsOnGoal = 2;
  v.cardCount[1][0] = 3;
  v.cardCount[1][1] = 1;
  v.play.numFouls[1] = 70000;
  v.play.penaltyGoals[1] = 2;
  AiAUDIO_fillTeamCounters(1);
  const TeamCommentaryCounters& t = g_teamCommentary[1];
  EXPECT_EQ(t.players[9].goals, 1);
  EXPECT_EQ(t.players[9].shotsWide, 3);
  EXPECT_EQ(t.players[9].shotsOnTarget, 2);
  EXPECT_EQ(AiAUDIO_playerShotTotal(p.key), 6);
  EXPECT_EQ(t.yellowCards, 3);
  EXPECT_EQ(t.sendingsOff, 1);
  EXPECT_EQ(t.straightReds, 1);
  EXPECT_EQ(t.fouls, 0x7fff);
  EXPECT_EQ(t.penaltyGoals, 2);
}

TEST_F(AiGoalTest, OtherCuesSayTheirLines) {
  AiAUDIO_onPresentationCue(7);
  AiAUDIO_onPresentationCue(5);
  AiAUDIO_onPresentationCue(6);
  EXPECT_EQ(Said(), std::vector<std::string>{"69 1 16 0 0 0"});
  AiAUDIO_onPresentationCue(4);
  Ticks(12);
  EXPECT_EQ(Said().size(), 2u);
  EXPECT_EQ(Said()[1].substr(0, 5), "14 1 ");
}

// ---- substitutions and added time ----------------------------------------------------

// The substitution line weighs the role (by preferred position) of the man
// coming on, who takes the going-off player's key, against the role the
// record kept of the man going off.
TEST_F(AiGoalTest, TheSubstitutionLineComparesTheRolesOfTheTwoMen) {
  struct Case {
    std::int32_t off, on, home, away;
    std::uint32_t bits;  // of 0x40 and 0x80
  } cases[] = {
      {12, 4, 1, 0, 0x40},   // leading by one: a defender on for a midfielder
      {12, 28, 1, 0, 0x80},  // leading by one: a forward on for a midfielder
      {4, 4, 1, 0, 0},       // leading by one: like for like
      {28, 12, 0, 1, 0x40},  // trailing by one: a midfielder on
      {4, 6, 0, 1, 0x40},    // trailing by one: defender for defender
      {2, 5, 0, 0, 0},       // level: a defender went off
      {12, 4, 0, 0, 0x80},   // level: a midfielder went off
  };
  for (const Case& c : cases) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    v.score[0] = c.home;
    v.score[1] = c.away;
    Put(0, 7, 0, 0).roleValue = c.off;
    AiAUDIO_onSubstitution(Key(0, 7), 0);
    v.players[0][7].roleValue = c.on;
    EXPECT_EQ(AiAUDIO_descSubstitution() & 0xc0u, c.bits) << c.off << " off, " << c.on << " on";
  }
}

TEST_F(AiGoalTest, TwoSubstitutionsAreCountedAndTheRecordKeepsTheFirst) {
  Put(0, 7, 0, 0).roleValue = 10;
  Put(0, 8, 0, 0);
  AiAUDIO_onSubstitution(Key(0, 7), 0);
  AiAUDIO_onSubstitution(Key(0, 8), 0);
  EXPECT_EQ(g_teamCommentary[0].subsMade, 2);
  EXPECT_EQ(g_teamCommentary[0].subsPending, 2);
  EXPECT_EQ(g_aiSit.subKey, Key(0, 7));
  EXPECT_EQ(g_aiSit.subRole, 2);
  AiAUDIO_saySubstitution();
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0].substr(0, 5), "26 1 ");
  // Two pending of one side: 0x200 and nothing further.
  EXPECT_EQ(said[1], "50 " + std::to_string(0x200));
  EXPECT_EQ(g_teamCommentary[0].subsPending, 0);
  EXPECT_FALSE(g_aiSit.subPending);
}

TEST_F(AiGoalTest, ASubstitutionInTheFirstFiveTicksIsCountedButSilent) {
  AudioMatchView& v = AUDIO_matchView();
  v.periodElapsed = 4;
  Put(1, 7, 0, 0);
  AiAUDIO_onSubstitution(Key(1, 7), 1);
  EXPECT_TRUE(AiAUDIO_saySubstitution());
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_teamCommentary[1].subsMade, 1);
  EXPECT_FALSE(g_aiSit.subPending);
}

TEST_F(AiGoalTest, AddedTimeIsAnnouncedFromOneMinute) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 1;
  v.periodElapsed = v.periodLength;
  struct {
    int seconds;
    int bit;
  } rows[] = {{59, -1}, {60, 5}, {89, 5}, {90, 7}, {150, 8}, {210, 9}, {269, 9}, {270, 15}};
  for (const auto& r : rows) {
    Clear();
    AiAUDIO_sayAddedTime(r.seconds);
    if (r.bit < 0) EXPECT_TRUE(Said().empty());
    else EXPECT_EQ(Said(), std::vector<std::string>{"3 1 " + Bit(r.bit) + " 0 0 0"}) << r.seconds;
  }
  v.periodElapsed = v.periodLength / 2 - 1;
  Clear();
  AiAUDIO_sayAddedTime(120);
  EXPECT_TRUE(Said().empty());
}

// The match's time-up event announces the second half's added time from
// the view and marks the added time; in the first half it does neither.
TEST_F(AiGoalTest, TheTimeUpEventAnnouncesTheSecondHalfsAddedTime) {
  AudioMatchView& v = AUDIO_matchView();
  v.periodElapsed = v.periodLength;
  v.play.addedSeconds = 180;
  v.period = 0;
  g_aiScore.addedTime = false;
  AUDIOEVT_listen(110, AudioEventWords{}.w);
  EXPECT_TRUE(Said().empty());
  EXPECT_FALSE(g_aiScore.addedTime);
  v.period = 1;
  AUDIOEVT_listen(110, AudioEventWords{}.w);
  EXPECT_EQ(Said(), std::vector<std::string>{"3 1 " + Bit(8) + " 0 0 0"});
  EXPECT_TRUE(g_aiScore.addedTime);
}

}  // namespace

namespace {

class AiFullTimeTest : public AiGoalTest {
 protected:
  // Both sides played by users, the home side flagged as the user's.
  void SetUp() override {
    AiGoalTest::SetUp();
    AudioMatchView& v = AUDIO_matchView();
    v.period = 1;
    v.play.userControllers[0] = v.play.userControllers[1] = 1;
    v.play.userFlag[0] = true;
    v.score[0] = 1;
    context_.matchType = 1;
    // Two rounds of ten teams: 18 games a side in the season.
    context_.leagueTeams = 10;
    context_.leagueGames = 2;
    context_.gamesToPlay = 18;
  }
};

// Six teams or more and nothing decided for the home side: 5th to 6th
// whatever the result.
void NothingDecided() {
  AudioTableReach& r = AUDIO_matchView().play.reach[0];
  r.worstWin = 5;
  r.bestWin = 4;
  r.worstLoss = 5;
  r.bestLoss = 4;
}

TEST_F(AiFullTimeTest, WinningTheLastGameToFinishCertainSecond) {
  context_.currentHomeGame = 17;
  AudioTableReach& r = AUDIO_matchView().play.reach[0];
  r.worstWin = r.bestWin = 1;
  r.worstLoss = 3;
  AiAUDIO_onPeriodEnd(1);
  const std::vector<std::string> said = Said();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0], "73 " + std::to_string(0x800000));
  EXPECT_EQ(said[1].substr(0, 3 + std::to_string(0x8000).size()), "79 " + std::to_string(0x8000));
  EXPECT_EQ(said.back(), "74 1");
}

TEST_F(AiFullTimeTest, TheGamesLeftWordOfTheLeagueTableLine) {
  NothingDecided();
  // No position word: the games left after this one decide the table line.
  struct {
    int played;
    std::int32_t first;
  } rows[] = {{16, 0x100000}, {14, 0x400000}, {12, 0x800000}, {9, 0}, {2, 0x4000000}};
  for (const auto& row : rows) {
    Clear();
    g_aiSit = AiSituationMemory{};
    AiAUDIO_resetSituations();
    context_.currentHomeGame = row.played;
    AiAUDIO_onPeriodEnd(1);
    bool found = false;
    for (const std::string& s : Said())
      if (s.rfind("79 ", 0) == 0) {
        found = true;
        EXPECT_EQ(s.substr(0, 3 + std::to_string(row.first).size()), "79 " + std::to_string(row.first)) << row.played;
      }
    // After four to nine games the league record alone brings the second
    // table line, without a position word.
    EXPECT_EQ(found, row.first != 0 || (row.played >= 4 && row.played <= 9)) << row.played;
  }
}

// The table lines carry the side's league record from the context's
// statistics words.
TEST_F(AiFullTimeTest, TheLeagueTableLinesCarryTheLeagueRecord) {
  NothingDecided();
  context_.currentHomeGame = 5;
  context_.stats[AI_CTX_WINS] = 4;
  context_.stats[AI_CTX_SEQUENCE] = 3;
  AiAUDIO_onPeriodEnd(1);
  int lines = 0;
  for (const std::string& s : Said())
    if (s.rfind("79 ", 0) == 0) {
      std::istringstream in(s);
      long long w[5] = {};
      for (long long& x : w) in >> x;
      EXPECT_EQ(w[4], 5) << s;
      ++lines;
    }
  EXPECT_GE(lines, 1);
}

TEST_F(AiFullTimeTest, ACupTieWonOnAggregateSaysTheTieLine) {
  context_.matchType = 2;
  context_.cupType = 3;
  context_.matchLeg = 2;
  context_.aggregateHomeScore = 1;
  context_.aggregateAwayScore = 1;
  AudioMatchView& v = AUDIO_matchView();
  v.play.userControllers[1] = 0;
  v.play.tieThreshold[0] = v.play.tieThreshold[1] = 0;
  AiAUDIO_onPeriodEnd(1);
  const std::vector<std::string> said = Said();
  ASSERT_GE(said.size(), 2u);
  // Through by one in all, the first leg level: 0x800.
  EXPECT_EQ(said[1].substr(0, 3 + std::to_string(0x800).size()), "78 " + std::to_string(0x800));
}

TEST_F(AiFullTimeTest, WithNoFocusSideTheResultWordsAreThoseOfASideThatDidNotWin) {
  context_.matchType = 2;
  context_.cupType = 1;
  context_.matchLeg = 1;
  AudioMatchView& v = AUDIO_matchView();
  v.play.userControllers[0] = v.play.userControllers[1] = 0;
  v.play.userFlag[0] = false;
  v.score[0] = 2;
  EXPECT_EQ(AiAUDIO_focusSide(), 2);
  EXPECT_NE(AiAUDIO_descResultMargin() & 0x3f0000u, 0x10000u);
  AiAUDIO_onPeriodEnd(1);
  ASSERT_FALSE(Said().empty());
  EXPECT_EQ(Said()[0].substr(0, 3), "71 ");
}

}  // namespace

namespace {

class AiForfeitTest : public AiFullTimeTest {};

TEST_F(AiForfeitTest, ALeagueForfeitCertainOfFirstPlaceSaysTheLeagueResultLine) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.forfeited[1] = true;
  AudioTableReach& r = v.play.reach[0];
  r.worstWin = r.bestWin = 0;
  r.worstLoss = 0;
  AiAUDIO_onPeriodEnd(1);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 3u);
  EXPECT_EQ(said[0].substr(0, 3 + std::to_string(0x2000).size() + 5), "72 " + std::to_string(0x2000) + " 0 1 ");
  EXPECT_EQ(said[1], "77 0 0 16");
  EXPECT_EQ(said[2], "74 1");
  Clear();
  // Not first after a defeat: the other word, and the result counts as said.
  AiAUDIO_resetSituations();
  r.worstLoss = 3;
  AiAUDIO_onPeriodEnd(1);
  ASSERT_EQ(Said().size(), 2u);
  EXPECT_EQ(Said()[0].substr(0, 3 + std::to_string(0x1000).size()), "72 " + std::to_string(0x1000));
  EXPECT_EQ(Said()[1], "77 1 0 0");
}

}  // namespace
