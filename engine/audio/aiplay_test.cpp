// Run-of-play, possession and challenge commentary over a scripted match,
// and the listeners handing their events to the commentary.
#include "engine/audio/aiplay.h"

#include <algorithm>

#include "engine/audio/aigoal.h"
#include "engine/audio/aiscore.h"
#include "engine/audio/aisit_testing.h"
#include "engine/platform/settings/settings_testing.h"

namespace {

class AiPlayTest : public AiSituationFixture {};

// ---- challenges and fouls -------------------------------------------------------------

class AiChallengeTest : public AiPlayTest {
 protected:
  // Home 6 challenges away 8 in midfield; away 8 holds the ball.
  void SetUp() override {
    AiPlayTest::SetUp();
    Put(0, 6, 200, 100);
    Put(1, 8, 250, 150);
    Put(1, 0, 0, 2400);
    Put(0, 0, 0, -2400);
    AUDIO_matchView().play.possessor = Key(1, 8);
    AiAUDIO_onChallengeStart(0, Key(0, 6), Key(1, 8));
  }
};

// (kind, injury level, outcome) -> what the challenge line says.
struct AiChallengeCase {
  const char* name;
  std::int32_t kind, injury, outcome;
  std::vector<std::string> said;
};

TEST_F(AiChallengeTest, ChallengeLinesByKindInjuryAndOutcome) {
  const AiChallengeCase cases[] = {
      {"an injury on a fit player", 4, 3, 0, {"28 1 " + std::to_string(1 << 16) + " 0"}},
      {"a slide (the documented key 139)", 5, 0, 0, {"28 1 " + std::to_string(1 << 4) + " 0"}},
      {"a slide from behind (key 141)", 6, 0, 0, {"28 1 " + std::to_string(1 << 6) + " 0"}},
      {"a hard tackle on the holder with an outcome", 4, 2, 1, {"28 1 " + std::to_string(1 << 25) + " 0"}},
      {"a hard tackle on the holder without one", 4, 2, 0, {"47 " + std::to_string(1 << 5)}},
      {"a hard slide on the holder", 5, 2, 0, {"28 1 " + std::to_string(1 << 8) + " 0"}},
  };
  for (const AiChallengeCase& c : cases) {
    SetUp();
    g_aiSit.challengeKind = c.kind;
    g_aiSit.injuryLevel = c.injury;
    g_aiSit.outcome = c.outcome;
    AiAUDIO_sayChallenge();
    EXPECT_EQ(Said(), c.said) << c.name;
  }
}

TEST_F(AiChallengeTest, AChallengeInTheBoxWithoutInjuryIsSilent) {
  AudioMatchView& v = AUDIO_matchView();
  v.players[1][8].z = 2000;
  v.players[0][6].z = 1950;
  g_aiSit.challengeKind = 4;
  AiAUDIO_sayChallenge();
  EXPECT_TRUE(Said().empty());
}

// The remark value of the documented choice: 1 for a standing challenge,
// 3 for a slide, 5 for a slide from behind; the possession-lost remark 25
// ticks later names the flags of that value.
TEST_F(AiChallengeTest, TheArmedRemarkFollowsALostBall) {
  struct {
    std::int32_t kind, value, word;
  } rows[] = {{4, 1, 0x10}, {5, 3, 0x10 + 0x20000}, {6, 5, 0x10 + 0x4000000}};
  for (const auto& r : rows) {
    SetUp();
    g_aiSit.challengeKind = r.kind;
    g_aiSit.remarkArmed = true;
    AiAUDIO_sayChallenge();
    EXPECT_EQ(g_aiSit.remarkValue, r.value);
    EXPECT_FALSE(g_aiSit.remarkArmed);
    Clear();
    AUDIO_matchView().play.possessor = Key(0, 6);  // the challenger's side has it
    Ticks(25);
    EXPECT_EQ(Said(), std::vector<std::string>{"28 1 " + std::to_string(r.word) + " 0"}) << r.kind;
  }
  // Kept by a team mate: nothing.
  SetUp();
  g_aiSit.challengeKind = 4;
  g_aiSit.remarkArmed = true;
  AiAUDIO_sayChallenge();
  Clear();
  Put(1, 5, 0, 0);
  AUDIO_matchView().play.possessor = Key(1, 5);
  Ticks(25);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiChallengeTest, AdvantageIsCalledOnceInTwoHundredTicks) {
  g_aiSit.advantage = true;
  g_aiSit.challengeTick = 1000;
  AiAUDIO_sayChallenge();
  g_aiSit.challengeTick = 1100;
  AiAUDIO_sayChallenge();
  EXPECT_EQ(Said(), std::vector<std::string>{"2 " + Bit(5) + " " + Bit(15)});
  EXPECT_TRUE(g_aiSit.advantagePending);
  EXPECT_EQ(g_aiSit.advantageSide, 1);
}

TEST_F(AiChallengeTest, ABookingCountsTheCardAndSaysTheDecisionWithItsFollowUpLater) {
  g_aiSit.booking = true;
  AiAUDIO_sayRefereeDecision(2);
  EXPECT_EQ(Said(), std::vector<std::string>{"2 " + Bit(1) + " " + std::to_string(4 | (1 << 6))});
  EXPECT_EQ(Points(), std::vector<std::string>{"-8 1 7"});
  EXPECT_EQ(g_teamCommentary[0].yellowCards, 1);
  EXPECT_TRUE(g_aiSit.decisionPending);
  Clear();
  AiAUDIO_sayRestartAfterFoul();
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 2u);
  EXPECT_EQ(said[0], "2 " + Bit(3) + " " + std::to_string((1 << 2) | (1 << 6)));
  EXPECT_EQ(said[1].substr(0, 5), "34 2 ");
  EXPECT_TRUE(g_aiSit.decisionPending);
}

// The end of a challenge clears the decision word: a replay ending at the
// restart then speaks the plain restart line, without the card's word.
TEST_F(AiChallengeTest, TheChallengesEndClearsTheDecisionBeforeTheRestartLine) {
  AudioMatchView& v = AUDIO_matchView();
  g_aiSit.booking = true;
  AiAUDIO_sayRefereeDecision(2);
  ASSERT_TRUE(g_aiSit.decisionPending);
  AUDIOEVT_listen(118, AudioEventWords{}.I(0, 4).w);
  EXPECT_EQ(g_aiSit.decisionKind, 0);
  Clear();
  v.playState = 10;
  AUDIOEVT_listen(154, AudioEventWords{}.w);
  const std::vector<std::string> said = Said();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said[0], "2 0 " + std::to_string((1 << 2) | (1 << 6)));
}

TEST_F(AiChallengeTest, AFreeKickSaysItsFollowUpAtOnce) {
  AiAUDIO_sayRefereeDecision(1);
  EXPECT_EQ(Said(), (std::vector<std::string>{"2 " + Bit(5) + " 4", "34 4 0 0"}));
  EXPECT_EQ(Points(), std::vector<std::string>{"-4 1 7"});
  EXPECT_FALSE(g_aiSit.decisionPending);
}

TEST_F(AiChallengeTest, ASendingOffCountsForTheChallengersSide) {
  AiAUDIO_sayRefereeDecision(4);
  EXPECT_EQ(g_teamCommentary[0].sendingsOff, 1);
  EXPECT_EQ(g_teamCommentary[0].straightReds, 1);
  EXPECT_EQ(Points(), std::vector<std::string>{"-50 1 7"});
  Clear();
  // A second yellow: the restart line clears the pending decision.
  AiAUDIO_sayRefereeDecision(3);
  Clear();
  AiAUDIO_sayRestartAfterFoulAlt();
  ASSERT_FALSE(Said().empty());
  EXPECT_EQ(Said()[0], "2 " + Bit(2) + " " + Bit(4));
  EXPECT_FALSE(g_aiSit.decisionPending);
}

TEST_F(AiChallengeTest, ADecisionWithoutEitherPlayerSaysNothing) {
  g_aiSit.challenger = g_aiSit.challenged = 0;
  AiAUDIO_sayRefereeDecision(2);
  EXPECT_TRUE(Said().empty());
  g_aiSit.offender = Key(0, 6);
  g_aiSit.fouled = Key(1, 8);
  AiAUDIO_sayRefereeDecision(2);
  EXPECT_FALSE(Said().empty());
}

// ---- possession -------------------------------------------------------------------------

TEST_F(AiPlayTest, ImmediatePossessionLines) {
  Put(0, 9, 100, 600);
  AiAUDIO_onPossessionChange(Key(0, 9), 1u << 4);
  AiAUDIO_onPossessionChange(Key(0, 9), 1u << 5);
  AiAUDIO_onPossessionChange(Key(0, 9), 1u << 11);
  EXPECT_EQ(Said(), (std::vector<std::string>{"12 1 " + Bit(13), "12 1 " + Bit(15), "12 1 " + Bit(4)}));
  EXPECT_EQ(AUDIO_matchView().play.actionContext, 1);
  EXPECT_EQ(g_aiSit.changeKind, 1u << 3);
}

// The follow-up's destination line: the documented geometry measures the
// forecast bounce against the goal line, the centre line and the pitch's
// half width plus 320.
TEST_F(AiPlayTest, TheFollowUpSaysWhereTheBallIsGoing) {
  struct {
    float bx, bz;
    std::int32_t d;
  } rows[] = {{0, 2000, 33}, {1960, 2100, 160}, {0, -1200, 40}, {1960, -2000, 288}, {0, 50, 32}, {2000, 800, 4}};
  for (const auto& r : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(0, 7, 100, 0);
    AiAUDIO_onPossessionChange(Key(0, 7), 1u);  // a plain change in midfield
    v.play.possessor = 0;
    v.play.bounce = true;
    v.play.bounceX = r.bx;
    v.play.bounceZ = r.bz;
    for (int i = 0; i < 37; ++i) {
      ++v.tick;
      AiAUDIO_runFollowUp();
    }
    EXPECT_EQ(Said(), std::vector<std::string>{"14 4 " + std::to_string(r.d) + " 0 0"}) << r.bx << "," << r.bz;
  }
}

// Passes in the air: the first zone line of a spell is only recorded; within
// 150 ticks the next says whether the zone repeated or changed; a ball going
// nowhere along the pitch takes the other lines.
TEST_F(AiPlayTest, AirPassesSayTheirZoneLineAfterTheFirst) {
  struct {
    float bx, bz;
    std::int32_t wait;
    std::vector<std::string> said;
  } rows[] = {{400, 1500, 0, {}},
              {400, 1500, 50, {"12 1 " + Bit(6)}},
              {400, -1500, 50, {"12 1 " + Bit(11)}},
              {400, 1500, 200, {}},
              {2000, 100, 50, {"12 1 " + Bit(8)}}};
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 7, 100, 0);
  for (const auto& r : rows) {
    Clear();
    v.tick += r.wait;
    v.play.possessor = Key(0, 7);
    AiAUDIO_onPossessionChange(Key(0, 7), 1u << 3);
    v.play.possessor = 0;
    v.play.bounce = true;
    v.play.bounceX = r.bx;
    v.play.bounceZ = r.bz;
    v.ballY = 200;
    for (int i = 0; i < 16; ++i) {
      ++v.tick;
      AiAUDIO_runFollowUp();
    }
    EXPECT_EQ(Said(), r.said) << r.bx << "," << r.bz << " after " << r.wait;
  }
}

// From deep in his own end: a change in the penalty area with the bounce
// 960 past the centre line is bit 2, outside it 720 past is bit 1.
TEST_F(AiPlayTest, ALongBallFromDeepInHisOwnEnd) {
  struct {
    float z;
    int bit;
  } rows[] = {{-2000, 2}, {-1500, 1}};
  for (const auto& r : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(0, 5, 100, r.z);
    Put(1, 3, 100, r.z + 100);  // the opponents' reference close to the ball
    v.ballX = 100;
    v.ballZ = r.z + 50;
    AiAUDIO_onPossessionChange(Key(0, 5), 0);
    v.play.possessor = 0;
    v.play.bounce = true;
    v.play.bounceZ = 1000;
    v.ballY = 200;
    for (int i = 0; i < 37; ++i) {
      ++v.tick;
      AiAUDIO_runFollowUp();
    }
    EXPECT_EQ(Said(), std::vector<std::string>{"1 1 " + Bit(r.bit) + " 0 0 0"}) << r.z;
    EXPECT_EQ(Points(), std::vector<std::string>{"2 1 6"});
    EXPECT_EQ(v.play.actionContext, 7);
  }
}

// A wide ball in the attacking third near the defence, played by the
// recorded shooter himself, is followed by the direction of the attack:
// low ball 2, home 1, the shot's point on the left of side 0 1. By another
// player, or far from the defence, it is not.
TEST_F(AiPlayTest, TheShootersOwnWideBallIsFollowedByTheAttacksDirection) {
  const struct {
    const char* name;
    bool shooter;
    float defenceZ;  // the opposing side's line
    bool line;
  } rows[] = {{"the shooter, near the defence", true, 2000, true},
              {"another player", false, 2000, false},
              {"far from the defence", true, 1800 + 1440, false}};
  for (const auto& r : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(0, 9, 1300, 1800);
    Put(0, 8, 0, 0);
    Put(1, 4, 1200, 2000);
    v.play.offsideLine[1] = r.defenceZ;
    v.ballX = 1300;
    v.ballZ = 1800;
    v.ballY = 10;
    v.play.thirdEventPredicted = true;
    v.play.shotX = -100;
    g_aiSit.attackKey = r.shooter ? Key(0, 9) : Key(0, 8);
    v.play.possessor = Key(0, 9);
    AiAUDIO_onPossessionChange(Key(0, 9), 1u << 17);
    v.play.possessor = 0;
    for (int i = 0; i < 12; ++i) {
      ++v.tick;
      AiAUDIO_runFollowUp();
    }
    int lines = 0;
    for (const std::string& s : Said()) lines += s == "100 2 1 1 4";
    EXPECT_EQ(lines, r.line ? 1 : 0) << r.name;
    if (r.line) EXPECT_EQ(Said().size(), 1u) << "the follow-up's only line";
  }
}

// ---- the claim -------------------------------------------------------------------------

TEST_F(AiPlayTest, ALongPassIntoSpaceIsClaimed) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 6, 0, -300);
  Put(0, 9, 100, 900);
  Put(1, 4, 900, 900);
  AiAUDIO_onPossessionChange(Key(0, 6), 0);
  v.play.lastPossessor = Key(0, 6);
  EXPECT_TRUE(AiAUDIO_claimRunOfPlay(Key(0, 9)));
  EXPECT_EQ(Said(), std::vector<std::string>{"15 1 " + Bit(11) + " 0"});
}

// A switch of play across the pitch: passer and receiver stand on opposite
// sides of the long axis, more than 160 from it.
TEST_F(AiPlayTest, ASwitchOfPlayNeedsBothPlayersWideOnOppositeSides) {
  for (float passerNow : {1000.0f, 100.0f}) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    AudioPlayerView& P = Put(0, 6, 1000, 0);
    Put(0, 9, -1000, 0);
    AiAUDIO_onPossessionChange(P.key, 2);
    P.x = passerNow;
    v.play.lastPossessor = P.key;
    const bool claimed = AiAUDIO_claimRunOfPlay(Key(0, 9));
    EXPECT_EQ(claimed, passerNow > 160.0f) << passerNow;
    EXPECT_EQ(Said(), claimed ? std::vector<std::string>{"15 1 " + Bit(17) + " 0"} : std::vector<std::string>{});
  }
}

TEST_F(AiPlayTest, NoClaimOutOfPlayOrAfterADeadBall) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 6, 0, -300);
  Put(0, 9, 100, 900);
  AiAUDIO_onPossessionChange(Key(0, 6), 0);
  v.play.lastPossessor = Key(0, 6);
  v.playState = 8;
  EXPECT_FALSE(AiAUDIO_claimRunOfPlay(Key(0, 9)));
  v.playState = 9;
  v.play.previousActionContext = 7;
  EXPECT_FALSE(AiAUDIO_claimRunOfPlay(Key(0, 9)));
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiPlayTest, AnInterceptionInMidfieldIsATurnoverLine) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 6, 0, -300);
  AudioPlayerView& p = Put(1, 7, 300, 200);
  p.callName = 42;
  AiAUDIO_onPossessionChange(Key(0, 6), 0);
  v.play.lastPossessor = Key(0, 6);
  v.minute = 30;
  EXPECT_TRUE(AiAUDIO_claimRunOfPlay(Key(1, 7)));
  // Outside both thirds: only the interception in the open field, keys 57 and 54.
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(said[0] == "1 1 " + std::to_string((1 << 14) | (1 << 18)) + " 42 0 0" ||
              said[0] == "1 1 " + Bit(14) + " 42 0 0")
      << said[0];
  EXPECT_EQ(Points(), (std::vector<std::string>{"2 1 19", "-1 0 7"}));
}

// ---- name calls and the tracker --------------------------------------------------------

TEST_F(AiPlayTest, NameCallsAreSpacedAndDangerousOnesUseTheSecondForm) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 100, 1500);
  p.callName = 5;
  p.callNameAlt = 6;
  g_aiSit.attackKey = Key(0, 10);
  AiAUDIO_lineOfShot(p.key);
  EXPECT_EQ(Said(), std::vector<std::string>{"83 6 2"});
  AiAUDIO_rotateLineStamps(v.tick);  // the speech front plays the call
  Clear();
  v.tick += 999;
  AiAUDIO_lineOfShot(p.key);
  EXPECT_TRUE(Said().empty());
  v.tick += 1;
  AiAUDIO_lineOfShot(p.key);
  EXPECT_EQ(Said(), std::vector<std::string>{"83 6 2"});
  Clear();
  // In his own box in his defensive third: never.
  p.z = -2200;
  v.tick += 2000;
  AiAUDIO_lineOfShot(p.key);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiPlayTest, LatePressureOnlyBetweenMinutes75And84OncePerKickOff) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 6, 0, 0);
  p.speed = 3.0f;
  v.play.teamId[0] = 9;
  v.period = 1;
  v.tick = 20000;
  v.play.possessor = p.key;
  struct {
    int minute;
    bool said;
  } rows[] = {{74, false}, {85, false}, {75, true}};
  for (const auto& r : rows) {
    g_aiSit.spellKey = 0;
    v.minute = r.minute;
    for (int i = 0; i < 60; ++i) AiAUDIO_trackPossession();
    EXPECT_EQ(!Said().empty(), r.said) << r.minute;
  }
  EXPECT_EQ(Said(), std::vector<std::string>{"29 8 " + std::to_string(0x4000) + " 0 0"});
  Clear();
  g_aiSit.spellKey = 0;
  for (int i = 0; i < 60; ++i) AiAUDIO_trackPossession();
  EXPECT_TRUE(Said().empty());
}

// ---- the listeners ----------------------------------------------------------------------

TEST_F(AiPlayTest, TheGoalListenerRecordsTheGoalAndCallsIt) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 9, 0, 2300).positionCode = 30;
  Put(1, 0, 0, 2450);
  v.score[0] = 1;
  AUDIOEVT_listen(130, AudioEventWords{}.I(0, Key(0, 9)).I(1, 0).I(2, 1).w);
  const std::vector<std::string> said = Said();
  ASSERT_FALSE(said.empty());
  EXPECT_EQ(said.back().substr(0, 3), "84 ");
  EXPECT_EQ(g_aiScore.goal.scoringTeam, 0);
  EXPECT_EQ(g_aiScore.goal.scorer, Key(0, 9));
  // The same goal reported again is a repeat: no second call.
  Clear();
  AUDIOEVT_listen(130, AudioEventWords{}.I(0, Key(0, 9)).I(1, 0).I(2, 1).w);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiPlayTest, TheSaveListenerHandsTheSaveOn) {
  AudioMatchView& v = AUDIO_matchView();
  Put(1, 0, 0, 2400);
  AUDIOEVT_listen(85, AudioEventWords{}.I(0, Key(1, 0)).I(4, 1).I(5, 2).w);
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 1);
  (void)v;
}

// The reaction to a shot, 5 ticks on: from the shot's kick record (its
// kicker, where he struck it, its flags), with the ball loose and the
// shooter its last toucher.
TEST_F(AiPlayTest, TheShotReactionReadsTheShotsKickRecord) {
  struct Case {
    const char* what;
    float x, z;  // where the shooter stands now (the goal he attacks at z +2520)
    std::uint32_t flags;
    std::int32_t restartKind;
    bool shotMemory;  // the shooter is the shot memory's player
    std::vector<std::string> said;
  } cases[] = {
      {"near the goal", 100, 1500, 0, 0, false, {"103 16"}},
      {"flag 0x80", 100, 1500, 0x80, 0, false, {"103 20"}},
      {"flag 0x100", 100, 1500, 0x100, 0, false, {"103 18"}},
      {"flag 8", 100, 1500, 0x8, 0, false, {"103 48"}},
      {"0x80, 0x100 and 8", 100, 1500, 0x188, 0, false, {"103 54"}},
      {"flag 0x200 with the shot memory empty", 100, 1500, 0x200, 0, false, {"103 17"}},
      {"in the box from further out", 1000, 1700, 0x80, 0, false, {"103 20"}},
      {"1200 and more out of the box", 100, 1300, 0x188, 0, false, {"103 8"}},
      {"1200 and more with flag 0x200", 100, 1300, 0x200, 0, false, {"103 9"}},
      {"after a corner", 100, 1500, 0x280, 3, false, {"103 64"}},
      {"the shot memory's player", 100, 1500, 0x280, 0, true, {"103 4"}},
      {"2400 and more out", 100, 100, 0x80, 0, false, {}},
      {"after a goal kick", 100, 1500, 0x80, 2, false, {}},
  };
  for (const Case& c : cases) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(0, 9, c.x, c.z);
    v.play.lastToucher = Key(0, 9);
    v.play.restartKind = c.restartKind;
    g_aiSit.shooterBeforeShot = c.shotMemory ? Key(0, 9) : 0;
    AudioKickRecord& shot = g_audioEventMemory.shotKick;
    shot.kicker = Key(0, 9);
    shot.shot = true;
    shot.x = 100;
    shot.z = c.z;
    shot.flags = 0x4 | c.flags;
    EXPECT_TRUE(AiAUDIO_onShotReaction()) << c.what;
    EXPECT_EQ(Said(), c.said) << c.what;
  }
}

// Through the listener: the shot records its kicker as the recorded
// shooter at once, and the reaction 5 ticks on weighs the shot memory as the
// shot found it: the first shot by its flags, the same man's next one 4.
TEST_F(AiPlayTest, TheShotReactionAsksWhetherTheSameManShotBefore) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 9, 100, 1500);
  v.play.lastToucher = Key(0, 9);
  const AudioEventWords shot = AudioEventWords{}.F(0, 100).F(2, 1500).I(3, 0).I(4, 0x4 | 0x80 | 0x200).I(8, Key(0, 9));
  std::vector<std::string> lines;
  for (int i = 0; i < 2; ++i) {
    AUDIOEVT_listen(84, shot.w);
    EXPECT_EQ(g_aiSit.attackKey, Key(0, 9));
    v.play.possessor = 0;
    Ticks(5);
    for (const std::string& l : Said())
      if (l.rfind("103 ", 0) == 0) lines.push_back(l);
    Clear();
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"103 21", "103 4"}));
}

// No shot on record, a shot struck wide of the goal area's reach, or the
// ball held since: nothing.
TEST_F(AiPlayTest, TheShotReactionNeedsItsShooterAndTheLooseBall) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 9, 100, 1500);
  v.play.lastToucher = Key(0, 9);
  EXPECT_TRUE(AiAUDIO_onShotReaction());
  EXPECT_TRUE(Said().empty()) << "no shot on record";
  AudioKickRecord& shot = g_audioEventMemory.shotKick;
  shot.kicker = Key(0, 9);
  shot.shot = true;
  shot.x = 480 + 288;
  AiAUDIO_onShotReaction();
  EXPECT_TRUE(Said().empty()) << "struck from the goal area's half width + 288";
  shot.x = 480 + 287;
  v.play.possessor = Key(1, 0);
  AiAUDIO_onShotReaction();
  EXPECT_TRUE(Said().empty()) << "the keeper holds it";
  v.play.possessor = 0;
  AiAUDIO_onShotReaction();
  EXPECT_EQ(Said(), std::vector<std::string>{"103 16"});
}

// The keeper's first touch of a pass headed to him by his own side.
TEST_F(AiPlayTest, TheKeepersTouchOfATeamMatesHeadedPass) {
  struct Case {
    const char* what;
    std::uint32_t flags;
    int kickerSide;
    bool said;
  } cases[] = {
      {"a headed pass by a team-mate", 0x2 | 0x8, 1, true},
      {"a pass on the ground", 0x2, 1, false},
      {"a header, no pass", 0x4 | 0x8, 1, false},
      {"a headed pass by an opponent", 0x2 | 0x8, 0, false},
  };
  for (const Case& c : cases) {
    SetUp();
    Put(1, 0, 0, 2400);
    Put(1, 4, 0, 1800);
    Put(0, 9, 0, 1800);
    AudioKickRecord& k = g_audioEventMemory.kick;
    k.kicker = c.kickerSide == 1 ? Key(1, 4) : Key(0, 9);
    k.flags = c.flags;
    AiAUDIO_onFirstTouch(false, Key(1, 0), 10.0f, 2.0f, AUDIO_matchView().tick);
    EXPECT_EQ(Said(), c.said ? std::vector<std::string>{"15 1 " + std::to_string(0x2000000) + " 0"}
                             : std::vector<std::string>{})
        << c.what;
  }
  // Without a kicker on record nobody's pass reached him.
  g_audioEventMemory.kick.kicker = 0;
  AiAUDIO_onFirstTouch(false, Key(1, 0), 10.0f, 2.0f, AUDIO_matchView().tick);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiPlayTest, TheInjuryOptionLowersTheLevel) {
  Put(0, 6, 200, 100);
  Put(1, 8, 250, 150);
  AiAUDIO_onChallengeStart(0, Key(0, 6), Key(1, 8));
  const std::int32_t injuries = g_aiSit.injuries;
  AiAUDIO_onTackleOutcome(Key(0, 3), 3, 0);
  EXPECT_EQ(g_aiSit.injuryLevel, 0);  // another player: nothing
  EXPECT_EQ(g_aiSit.injuries, injuries);
  AiAUDIO_onTackleOutcome(Key(1, 8), 3, 0);
  EXPECT_EQ(g_aiSit.injuryLevel, 2);
  EXPECT_EQ(g_aiSit.freshInjuries, 0) << "lowered to 2, not counted as a level 3";
  TestSettingsStore store;
  Settings::Instance().SetInt("OPTIONS/INJURIES", 1);
  AiAUDIO_onTackleOutcome(Key(1, 8), 3, 0);
  EXPECT_EQ(g_aiSit.injuryLevel, 3);
  EXPECT_EQ(g_aiSit.freshInjuries, 1);
  // Outcomes of 2 and more count in the first counter whatever the level.
  EXPECT_EQ(g_aiSit.injuries, injuries + 2);
  AiAUDIO_onTackleOutcome(Key(1, 8), 3, 1);
  EXPECT_EQ(g_aiSit.injuryLevel, 2);
  EXPECT_EQ(g_aiSit.freshInjuries, 1);
  // A player already hurt: his level 3 is not counted as fresh.
  AUDIO_matchView().players[1][8].hurt = true;
  AiAUDIO_onChallengeStart(0, Key(0, 6), Key(1, 8));
  AiAUDIO_onTackleOutcome(Key(1, 8), 3, 0);
  EXPECT_EQ(g_aiSit.injuryLevel, 3);
  EXPECT_EQ(g_aiSit.freshInjuries, 1);
}

// The challenged man's side keeps the ball through a mate on it or a
// mate's last touch; his own last touch counts only while the ball's
// motion is still his strike. A lost ball is said with the flags' words.
TEST_F(AiPlayTest, ThePossessionLostRemarkWeighsWhoseBallItStillIs) {
  const std::int32_t r = Key(0, 7), mate = Key(0, 8), opp = Key(1, 4);
  const std::string lost = "28 1 131088 0";
  const struct {
    const char* name;
    std::int32_t possessor, toucher, motionKicker, task, holdingBack;
    std::string line;
  } rows[] = {{"a mate on the ball", mate, opp, opp, 5, 0, ""},
              {"an opponent on the ball", opp, r, r, 5, 0, lost},
              {"his own strike still running", 0, r, r, 12, 0, ""},
              {"his touch, the ball placed since", 0, r, 0, -1, 0, lost},
              {"his touch, another's strike since", 0, r, opp, 12, 0, lost},
              {"his strike without a task", 0, r, r, 0, 0, lost},
              {"a mate's touch", 0, mate, mate, 3, 0, ""},
              {"an opponent's touch", 0, opp, opp, 3, 0, lost},
              {"his side holding back", 0, opp, opp, 3, -1, ""}};
  for (const auto& c : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(0, 7, 0, 0);
    Put(0, 8, 100, 0);
    Put(1, 4, -100, 0);
    v.play.possessor = c.possessor;
    v.play.lastToucher = c.toucher;
    v.play.motionKicker = c.motionKicker;
    v.play.motionKickerTask = c.task;
    v.play.teamAiSideState[0] = c.holdingBack;
    g_aiSit.possessionLostKey = r;
    g_aiSit.possessionLostFlags = 3;
    g_aiSit.possessionLostPosted = !c.line.empty() ? false : true;
    EXPECT_TRUE(AiAUDIO_possessionLost());
    EXPECT_EQ(Said(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line}) << c.name;
    EXPECT_EQ(g_aiSit.possessionLostPosted, !c.line.empty()) << c.name;
    EXPECT_EQ(g_aiSit.possessionLostFlags, 0u) << c.name;
  }
}

}  // namespace

namespace {

class AiBuildUpTest : public AiSituationFixture {
 protected:
  // The ball at (x, z) with two players of the other side at it, so that
  // nobody is free and nobody beaten.
  static void Marked(int side, float x, float z) {
    AudioMatchView& v = AUDIO_matchView();
    v.ballX = x;
    v.ballZ = z;
    Put(side ^ 1, 4, x + 5.0f, z + (side == 0 ? 12.0f : -12.0f));
    Put(side ^ 1, 5, x + 60.0f, z + (side == 0 ? 40.0f : -40.0f));
  }
  // The home striker with his name call, running up the pitch.
  static AudioPlayerView& Runner(float x, float z);
};

// A player running up the pitch at speed s (side 0 attacks +z).
void RunUp(AudioPlayerView& p, float s) {
  p.speed = s;
  p.vz = p.side == 0 ? s : -s;
  p.vx = 0.0f;
}

AudioPlayerView& AiBuildUpTest::Runner(float x, float z) {
  AudioPlayerView& p = Put(0, 9, x, z);
  p.callName = 3;
  p.callNameAlt = 4;
  RunUp(p, 6.0f);
  return p;
}

TEST_F(AiBuildUpTest, AKeepersRunOutOfHisAreaIsSaidOnce) {
  AudioPlayerView& k = Put(0, 0, 0, -1200);
  RunUp(k, 5.0f);
  Marked(0, 0.0f, -1200.0f);
  AiAUDIO_watchBuildUp(k.key, 101, -2300.0f);
  EXPECT_EQ(Said(), std::vector<std::string>{"7 1 " + Bit(12)});
  Clear();
  AiAUDIO_watchBuildUp(k.key, 150, -2300.0f);
  EXPECT_TRUE(Said().empty());
  AiAUDIO_watchBuildUp(k.key, 100, -2300.0f);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiBuildUpTest, AForwardRunIntoTheAttackingThirdMakesTheBuildUpPlayer) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Runner(900, 1000);
  // Two defenders at the ball: nobody is beaten yet.
  v.ballX = 900.0f;
  v.ballZ = 1000.0f;
  Put(1, 4, 905, 1012);
  Put(1, 5, 960, 1040);
  Put(1, 0, 0, 2400);
  g_aiSit.attackKey = Key(0, 10);
  AiAUDIO_watchBuildUp(p.key, 150, 0.0f);
  EXPECT_EQ(g_aiSit.buildUpPlayer, 0) << "not long enough";
  // Far enough up the pitch but turned back toward his own goal.
  p.vz = -p.vz;
  AiAUDIO_watchBuildUp(p.key, 201, 0.0f);
  EXPECT_EQ(g_aiSit.buildUpPlayer, 0) << "running back";
  EXPECT_TRUE(Points().empty());
  p.vz = -p.vz;
  AiAUDIO_watchBuildUp(p.key, 201, 0.0f);
  EXPECT_EQ(g_aiSit.buildUpPlayer, p.key);
  EXPECT_EQ(AUDIO_matchView().play.actionContext, 6);
  EXPECT_EQ(Points(), std::vector<std::string>{"2 0 10"});
  EXPECT_EQ(Said(), std::vector<std::string>{"83 4 1"});
}

// The hook needs a run up the pitch: walking, or running across it, says
// nothing.
// The watcher records where the spell began as the build-up's along
// position; a keeper carrying the ball into the other half is the build-up
// and clears it.
TEST_F(AiBuildUpTest, TheSpellsStartIsTheBuildUpsAlongPosition) {
  AudioMatchView& v = AUDIO_matchView();
  v.playState = 9;
  AudioPlayerView& k = Put(0, 0, 0, -300.75f);
  RunUp(k, 5.0f);
  Marked(0, 0.0f, -300.0f);
  v.play.possessor = k.key;
  AiAUDIO_watchGoalMouth();
  EXPECT_EQ(g_aiSit.buildUpAlong, -300.0f);
  k.z = 900.0f;
  Marked(0, 0.0f, 900.0f);
  for (int i = 0; i < 201; ++i) AiAUDIO_watchGoalMouth();
  EXPECT_EQ(g_aiSit.buildUpPlayer, k.key);
  EXPECT_EQ(g_aiSit.buildUpAlong, 0.0f);
  EXPECT_EQ(v.play.actionContext, 6);
}

TEST_F(AiBuildUpTest, OnlyARunUpThePitchIsWatched) {
  AudioPlayerView& k = Put(0, 0, 0, -1200);
  Marked(0, 0.0f, -1200.0f);
  for (auto [speed, vx, vz] : {std::tuple{3.9f, 0.0f, 3.9f}, std::tuple{5.0f, 4.0f, 3.0f}}) {
    k.speed = speed;
    k.vx = vx;
    k.vz = vz;
    AiAUDIO_watchBuildUp(k.key, 101, -2300.0f);
    EXPECT_TRUE(Said().empty()) << speed << " " << vx;
  }
  RunUp(k, 4.0f);
  AiAUDIO_watchBuildUp(k.key, 101, -2300.0f);
  EXPECT_EQ(Said().size(), 1u);
}

// The search: nearest the ball within r x 16, or beyond that running back
// to his own goal within a / 360 of a turn; the excluded are skipped.
TEST_F(AiBuildUpTest, TheNearSearchTakesTheNearOrTheRunningBack) {
  AudioMatchView& v = AUDIO_matchView();
  v.ballX = 0.0f;
  v.ballZ = 0.0f;
  Put(1, 4, 30, 0);                                // 30 from the ball
  AudioPlayerView& back = Put(1, 5, 0, 200);       // 200, turned away
  back.headingToOwnGoal = 0.2f;
  back.heading = 0.2f + 59.0f / 360.0f;            // 59 degrees off the way back
  EXPECT_EQ(AiAUDIO_findNearPlayer(1, 0, 0, 2.0f, 60.0f), Key(1, 4));
  EXPECT_EQ(AiAUDIO_findNearPlayer(1, 0, 0, 1.0f, 60.0f), Key(1, 5)) << "30 is beyond 16";
  EXPECT_EQ(AiAUDIO_findNearPlayer(1, 0, 0, 1.0f, 58.0f), 0);
  EXPECT_EQ(AiAUDIO_findNearPlayer(1, Key(1, 4), 0, 2.0f, 60.0f), Key(1, 5));
  EXPECT_EQ(AiAUDIO_findNearPlayer(1, Key(1, 4), Key(1, 5), 2.0f, 60.0f), 0);
  EXPECT_EQ(AiAUDIO_findNearPlayer(0, 0, 0, 2.0f, 60.0f), 0) << "the other side has nobody";
}

// The run past the last defender: remembered when met, the kind once the
// runner is 80 past him, by who is left behind.
TEST_F(AiBuildUpTest, TheSupportFinderTellsWhoIsLeftBehindTheBeatenDefender) {
  struct Case {
    bool keeperBeaten;
    int behind;  // 0 nobody, 1 an outfield player running back, 2 the keeper running back
    std::int32_t kind;
  };
  for (const Case& c : {Case{false, 1, 4}, Case{false, 2, 5}, Case{false, 0, 6}, Case{true, 1, 9}, Case{true, 0, 10}}) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    for (auto& side : v.players)
      for (AudioPlayerView& q : side) q = AudioPlayerView{};
    AudioPlayerView& p = Put(0, 9, 0, 1000);
    AudioPlayerView& r = Put(1, c.keeperBeaten ? 0 : 4, 10, 1010);
    if (c.behind) {
      AudioPlayerView& b = Put(1, c.behind == 2 ? 0 : 6, 400, 2200);
      b.heading = b.headingToOwnGoal;
    } else if (!c.keeperBeaten) {
      Put(1, 0, 0, 2400);  // the keeper, standing
    }
    v.ballX = p.x;
    v.ballZ = p.z;
    std::int32_t remembered = 0;
    EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), 0);
    EXPECT_EQ(remembered, r.key);
    p.z = v.ballZ = 1090.0f;  // level with him still
    EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), 0);
    EXPECT_EQ(remembered, r.key);
    p.z = v.ballZ = 1091.0f;
    EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), c.kind) << c.kind;
    EXPECT_EQ(remembered, 0);
    TearDown();
  }
  SetUp();
}

// A defender deeper than the runner is not remembered; one the tighter
// search no longer finds is forgotten.
TEST_F(AiBuildUpTest, TheSupportFinderForgetsADefenderItLoses) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 0, 1000);
  AudioPlayerView& r = Put(1, 4, 10, 990);
  v.ballX = p.x;
  v.ballZ = p.z;
  std::int32_t remembered = 0;
  EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), 0);
  EXPECT_EQ(remembered, 0) << "behind the runner already";
  r.z = 1010.0f;
  EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), 0);
  EXPECT_EQ(remembered, r.key);
  r.x = 400.0f;  // out of the tighter search
  EXPECT_EQ(AiAUDIO_findSupport(p.key, &remembered), 0);
  EXPECT_EQ(remembered, 0);
  EXPECT_EQ(AiAUDIO_findSupport(0, &remembered), 0) << "nobody";
}

// Past the last defender in the attacking third after 100 ticks: the
// build-up player, 3 points, the stamps of the kind and his line.
TEST_F(AiBuildUpTest, ARunPastTheLastDefenderStampsTheBuildUp) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 0, 1500);
  RunUp(p, 6.0f);
  Put(1, 4, 10, 1510);
  Put(1, 0, 0, 2400);
  v.ballX = p.x;
  v.ballZ = p.z;
  AiAUDIO_watchBuildUp(p.key, 120, 0.0f);
  Clear();
  p.z = v.ballZ = 1600.0f;
  AiAUDIO_watchBuildUp(p.key, 130, 0.0f);
  EXPECT_EQ(g_aiSit.buildUpPlayer, p.key);
  EXPECT_EQ(g_aiSit.buildUpStamp[1], v.tick) << "kind 6: nobody behind but a standing keeper";
  EXPECT_EQ(Points(), std::vector<std::string>{"3 0 10"});
}

// Nobody of the other side near the ball: the build-up player and stamp 1,
// his line only when central and the stamp was clear.
TEST_F(AiBuildUpTest, AFreeRunnerStampsOneAndIsCalledOnceWhenCentral) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Runner(0, 300);
  Put(1, 0, 0, 2400);
  v.ballX = p.x;
  v.ballZ = p.z;
  g_aiSit.attackKey = Key(0, 10);
  AiAUDIO_watchBuildUp(p.key, 60, 0.0f);
  EXPECT_EQ(g_aiSit.buildUpPlayer, p.key);
  EXPECT_EQ(g_aiSit.buildUpStamp[1], v.tick);
  EXPECT_EQ(Said(), std::vector<std::string>{"83 4 1"});
}

// The change of possession takes the counter-attack kind; the tracker
// says the counter once the runner has held the ball 100 ticks in the
// attacking third.
TEST_F(AiBuildUpTest, AChangeOfPossessionTakesTheCounterAttackKind) {
  AudioMatchView& v = AUDIO_matchView();
  v.playState = 9;
  AudioPlayerView& p = Put(0, 9, 0, 1500);
  Put(1, 4, 10, 1510);
  Put(1, 0, 0, 2400);
  v.ballX = p.x;
  v.ballZ = p.z;
  v.play.possessor = p.key;
  AUDIOEVT_listen(25, AudioEventWords{}.w);
  EXPECT_EQ(g_aiSit.counterKind, 0);
  EXPECT_EQ(g_aiSit.counterSupportKey, Key(1, 4));
  p.z = v.ballZ = 1600.0f;
  AUDIOEVT_listen(25, AudioEventWords{}.w);
  EXPECT_EQ(g_aiSit.counterKind, 6);
  Clear();
  for (int i = 0; i < 102; ++i) AiAUDIO_trackPossession();
  bool counter = false;
  for (const std::string& s : Said()) {
    std::istringstream in(s);
    int event = 0;
    long long word = 0;
    in >> event >> word;
    counter = counter || (event == 102 && (word & 0x101) == 0x101);
  }
  EXPECT_TRUE(counter);
}

// The long runner of a spell is kept, as slot 5, for the first 200 units
// of the next spell, then dropped.
TEST_F(AiBuildUpTest, TheLongRunnerOutlivesHisSpellBy200Units) {
  AudioMatchView& v = AUDIO_matchView();
  const AudioPlayerView& a = Put(0, 9, 0, 0);
  const AudioPlayerView& b = Put(0, 8, 100, 100);
  v.play.possessor = a.key;
  AiAUDIO_trackPossession();
  g_aiSit.slot[2] = a.key;
  v.play.possessor = b.key;
  AiAUDIO_trackPossession();
  EXPECT_EQ(g_aiSit.slot[2], 0);
  EXPECT_EQ(g_aiSit.slot[5], a.key);
  for (int i = 0; i < 200; ++i) AiAUDIO_trackPossession();
  EXPECT_EQ(g_aiSit.slot[5], a.key) << "200 units";
  AiAUDIO_trackPossession();
  EXPECT_EQ(g_aiSit.slot[5], 0) << "201 units";
}

// Long runs: a wide runner who has carried the ball 1200 up the wing with
// a defender at his side and space behind that defender; a plain run of
// 300 with nobody near.
TEST_F(AiBuildUpTest, LongRunsFromTheWingAndInTheOpen) {
  AudioMatchView& v = AUDIO_matchView();
  const struct {
    const char* name;
    bool marked;
    float step;
    std::int32_t word;
  } rows[] = {{"wing, defender alongside", true, 8.0f, 0x100000}, {"open, 300 carried", false, 2.0f, 0x40}};
  for (const auto& r : rows) {
    SetUp();
    AudioPlayerView& p = Put(0, 9, 1200, 900);
    AudioPlayerView& d = Put(1, 4, 1200, 950);
    if (!r.marked) d.x = -1500.0f, d.z = -2000.0f;
    p.speed = 5.0f;
    v.play.possessor = p.key;
    for (int i = 0; i <= 150; ++i) {
      AiAUDIO_trackPossession();
      p.z += r.step;
      if (r.marked) d.z = p.z + 50.0f;
    }
    std::int32_t words = 0;
    for (const std::string& s : Said()) {
      std::istringstream in(s);
      int event = 0;
      long long word = 0;
      in >> event >> word;
      if (event == 102) words |= std::int32_t(word);
    }
    EXPECT_EQ(words & (0x100000 | 0x200000 | 0x40 | 0x80 | 0x10 | 0x20000), r.word) << r.name;
  }
}

// Holding the ball up: once the slow time passes 751 the line is said and
// the slow time starts again from 20, after a patient build-up too.
TEST_F(AiBuildUpTest, HoldingTheBallUpIsSaidAgainAfterThePatientBuildUp) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 0, 0);
  p.speed = 0.0f;  // standing with the ball
  v.play.possessor = p.key;
  AiAUDIO_trackPossession();
  g_aiSit.spellFlags |= 0x4u;  // the patient build-up said
  g_aiSit.slowTime = 751.0f;
  AiAUDIO_trackPossession();
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0], "102 " + std::to_string(0x1000) + " 0");
  EXPECT_EQ(g_aiSit.slowTime, 20.0f);
}

TEST_F(AiBuildUpTest, TheTrackerSaysTheBoxEntryOncePerSpell) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 1200, 2000);
  Put(0, 8, 0, 2100);
  v.play.possessor = p.key;
  for (int i = 0; i < 120; ++i) AiAUDIO_trackPossession();
  int entries = 0;
  for (const std::string& s : Said()) entries += s == "99";
  EXPECT_EQ(entries, 1);
}

// The tracker's second word: a spell of 151 to 199 in which the side has
// kept the ball 450 to 599 in one zone; a spell of the other side starts
// the zone time again.
TEST_F(AiBuildUpTest, TheSecondWordNeedsTheSidesTimeInItsZone) {
  AudioMatchView& v = AUDIO_matchView();
  auto hold = [&](std::int32_t key, int ticks) {
    v.play.possessor = key;
    for (int i = 0; i < ticks; ++i) {
      ++v.tick;
      AiAUDIO_watchGoalMouth();
      AiAUDIO_trackPossession();
    }
  };
  Put(0, 6, 0, 0);
  Put(0, 7, 100, 100);
  Put(1, 6, -100, 0);
  hold(Key(0, 6), 300);
  Clear();
  hold(Key(0, 7), 200);
  EXPECT_EQ(Said(), std::vector<std::string>{"102 0 1"});
  Clear();
  hold(Key(1, 6), 200);
  EXPECT_TRUE(Said().empty()) << "the other side's time in the zone starts again";
}

// With a shot in mind, a player in the attacking third with nobody near is
// through: slot 1 and event 101, once.
TEST_F(AiBuildUpTest, AShotInMindMakesTheFreeAttackerClearThrough) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 600, 1200);
  g_aiSit.attackKey = Key(0, 10);
  v.play.possessor = p.key;
  for (int i = 0; i < 80; ++i) AiAUDIO_trackPossession();
  const std::vector<std::string> said = Said();
  EXPECT_EQ(std::count(said.begin(), said.end(), std::string("101")), 1);
  EXPECT_EQ(g_aiSit.slot[1], p.key);
}

// A long run on the wing counts from where he went wider than the box.
TEST_F(AiBuildUpTest, AWingRunIsMeasuredFromWhereHeWentWide) {
  for (bool wideFromTheStart : {true, false}) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    AudioPlayerView& p = Put(0, 9, wideFromTheStart ? 1200.0f : 0.0f, 300);
    v.play.possessor = p.key;
    AiAUDIO_trackPossession();
    p.speed = 5.0f;
    p.vz = 5.0f;
    for (int i = 0; i < 150; ++i) {
      p.z += 10.0f;
      if (i == 100) p.x = 1200.0f;
      AiAUDIO_trackPossession();
    }
    const std::vector<std::string> said = Said();
    const bool wingRun = std::find(said.begin(), said.end(), "102 " + Bit(17) + " 0") != said.end();
    EXPECT_EQ(wingRun, wideFromTheStart) << wideFromTheStart;
  }
}

// The pass option: besides the opposing side's reference player (the
// outfield player nearest the ball) one more defender within 16 of the
// ball and nobody else within 128 of it.
TEST_F(AiBuildUpTest, APassOptionIsOneMoreDefenderAtTheBallAndNobodyBehindHim) {
  const struct {
    const char* name;
    float second, third;  // the other defenders' distances from the ball
    bool option;
  } rows[] = {{"one more at the ball", 12.0f, 1000.0f, true},
              {"the second beyond 16", 20.0f, 1000.0f, false},
              {"a third within 128", 12.0f, 120.0f, false},
              {"a third just beyond 128", 12.0f, 132.0f, true}};
  for (const auto& r : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    AudioPlayerView& p = Put(0, 6, 0, -500);
    v.ballX = p.x;
    v.ballZ = p.z;
    Put(1, 6, 0, -495);  // the reference player
    Put(1, 7, 0, -500 - r.second);
    Put(1, 8, r.third, -500);
    v.play.possessor = p.key;
    for (int i = 0; i < 53; ++i) AiAUDIO_trackPossession();
    const std::vector<std::string> said = Said();
    const bool option = std::find(said.begin(), said.end(), "102 " + std::to_string(0x800) + " 0") != said.end();
    EXPECT_EQ(option, r.option) << r.name;
    if (r.option) EXPECT_EQ(said.size(), 1u) << r.name << ": once per spell";
  }
}

// A defender who takes the ball in his own box from the shooter, with an
// opponent at him: the interception line with his name, or, for a ball
// that came low or short, the run word 2; record I naming the other side
// makes it the 0x120000 form and is cleared. Said once in the spell.
TEST_F(AiBuildUpTest, ABallWonInHisOwnBoxFromTheShooter) {
  const struct {
    const char* name;
    float peak, travel;
    bool recordI;
    std::string line;
  } rows[] = {{"a high ball from afar", 50.0f, 600.0f, false, "1 1 131072 7 0 0"},
              {"record I of the shooter's side", 50.0f, 600.0f, true, "1 1 1179648 7 0 0"},
              {"a ball along the ground", 2.0f, 600.0f, false, "102 2 0"},
              {"a ball from close by", 50.0f, 159.0f, false, "102 2 0"}};
  for (const auto& r : rows) {
    SetUp();
    AudioMatchView& v = AUDIO_matchView();
    AudioPlayerView& p = Put(0, 4, 0, -2000);
    p.callName = 7;
    const AudioPlayerView& shooter = Put(1, 9, 300, -1400);
    Put(1, 8, 50, -2050);  // at him
    v.play.heightMax = r.peak;
    v.play.travel = r.travel;
    if (r.recordI) g_aiSit.record[8] = AiStamp{v.tick - 10, shooter.key, 1, 0};
    v.play.possessor = shooter.key;
    AiAUDIO_trackPossession();
    v.play.possessor = 0;
    for (int i = 0; i < 3; ++i) AiAUDIO_trackPossession();
    g_aiSit.attackKey = shooter.key;
    v.play.possessor = p.key;
    for (int i = 0; i < 25; ++i) AiAUDIO_trackPossession();
    EXPECT_EQ(Said(), std::vector<std::string>{r.line}) << r.name;
    EXPECT_EQ(g_aiSit.record[8].tick, 0) << r.name;
  }
}

TEST_F(AiBuildUpTest, ASpellShorterThan51NeverEntersTheBox) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 9, 1200, 2000);
  Put(0, 8, 0, 2100);
  v.play.possessor = p.key;
  for (int i = 0; i < 51; ++i) AiAUDIO_trackPossession();
  for (const std::string& s : Said()) EXPECT_NE(s, "99");
}

}  // namespace

namespace {

class AiEvent143Test : public AiSituationFixture {};

TEST_F(AiEvent143Test, TheRepeatCountGrowsForTheSamePlayerWithItsByteSet) {
  AudioPlayerView& p = Put(0, 7, 0, 0);
  p.pressure = 0.5f;
  Put(1, 7, 0, 0).pressure = 0.5f;
  AiAUDIO_onEvent143(p.key, true, false);
  EXPECT_EQ(AiAUDIO_event143Repeats(), 0);
  AiAUDIO_onEvent143(p.key, true, false);
  AiAUDIO_onEvent143(p.key, true, false);
  EXPECT_EQ(AiAUDIO_event143Repeats(), 2);
  AiAUDIO_onEvent143(Key(1, 7), true, false);
  EXPECT_EQ(AiAUDIO_event143Repeats(), 0);
}

TEST_F(AiEvent143Test, ALostBallUnderPressureIsSaidTwelveTicksLater) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(0, 7, 0, 0);
  p.pressure = 0.5f;
  AudioPlayerView& o = Put(1, 5, 0, 50);
  o.callName = 9;
  v.play.possessor = o.key;
  AiAUDIO_onEvent143(p.key, false, false);
  Ticks(11);
  EXPECT_TRUE(Said().empty());
  Ticks(1);
  EXPECT_EQ(Said(), std::vector<std::string>{"1 1 " + std::to_string(0x400000) + " 9 0 0"});
}

// With the record's flag set and the ball back with r (the holder's call
// name is r's database id), the zone line is said, not the lost ball.
TEST_F(AiEvent143Test, TheBallBackWithTheSamePlayerSaysHisZone) {
  AudioMatchView& v = AUDIO_matchView();
  v.playState = 9;
  AudioPlayerView& p = Put(0, 7, 0, 0);
  p.pressure = 0.5f;
  p.speed = 2.0f;
  p.callName = p.dataKey = 10106;
  ASSERT_NE(p.key, p.dataKey);
  v.play.possessor = p.key;
  AiAUDIO_onEvent143(p.key, true, true);
  Ticks(12);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].rfind("102 " + std::to_string(0x48000) + " ", 0), 0u) << said[0];
}

}  // namespace

namespace {

class AiMinuteMarkTest : public AiSituationFixture {};

TEST_F(AiMinuteMarkTest, MarksAreDrawnInTheirWindowsAtTheFirstKickOff) {
  AudioMatchView& v = AUDIO_matchView();
  v.period = 0;
  for (int i = 0; i < 50; ++i) {
    AiAUDIO_drawMinuteMarks();
    const AiSituationMemory& m = g_aiSit;
    EXPECT_TRUE(m.markMode >= -1 && m.markMode <= 1);
    EXPECT_EQ(m.markSaid, m.markMode == -1);
    if (m.markMode != -1) {
      EXPECT_TRUE(m.marks[0] >= 18 && m.marks[0] <= 25) << m.marks[0];
      EXPECT_TRUE(m.marks[1] >= 36 && m.marks[1] <= 41) << m.marks[1];
      EXPECT_TRUE(m.marks[2] >= 52 && m.marks[2] <= 59) << m.marks[2];
      EXPECT_TRUE(m.marks[3] >= 74 && m.marks[3] <= 79) << m.marks[3];
    }
  }
  v.periodLength = 2 * 60 * 50;
  AiAUDIO_drawMinuteMarks();
  EXPECT_EQ(g_aiSit.markMode, -1);
  EXPECT_TRUE(g_aiSit.markSaid && g_aiSit.rainStartBarred && g_aiSit.rainStopBarred);
}

TEST_F(AiMinuteMarkTest, AQuietSpellAfterTheFirstMarkSpeaksOfTheMood) {
  AudioMatchView& v = AUDIO_matchView();
  AiSituationMemory& m = g_aiSit;
  m.markMode = 0;
  m.markSaid = false;
  m.marks[0] = 20;
  m.marks[1] = 38;
  v.minute = 21;
  v.moodLevel[0] = 2;  // level: the mood word 4
  v.play.userControllers[0] = 1;
  Put(0, 6, 0, 0);
  v.play.possessor = Key(0, 6);
  bool said = false;
  for (int i = 0; i < 4000 && !said; ++i) {
    AiAUDIO_trackPossession();
    for (const std::string& s : Said()) said = said || s.rfind("108 ", 0) == 0;
  }
  ASSERT_TRUE(said);
  for (const std::string& s : Said())
    if (s.rfind("108 ", 0) == 0) EXPECT_EQ(s, "108 64 0 0 1 0 0 4");
  EXPECT_TRUE(m.markSaid);
}

}  // namespace

namespace {

class AiEvent82Test : public AiSituationFixture {
 protected:
  // Event 82 for the player with his side and the three bytes.
  static void Send(std::int32_t key, std::uint32_t side, std::uint32_t first, std::uint32_t second,
                   std::uint32_t third) {
    AUDIOEVT_listen(82, AudioEventWords{}.I(0, key).I(1, std::int32_t(side | first << 8 | second << 16 | third << 24)).w);
  }
};

// A user side's record with its flag (the second byte set, the third
// clear) says its line a tick later, at most once in 500 ticks.
TEST_F(AiEvent82Test, AUserSidesFlaggedRecordSaysItsLineOnceIn500Ticks) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 9, 0, 0);
  v.play.userControllers[0] = 1;
  struct Case {
    std::uint32_t side, first, second, third;
    bool said;
  };
  const Case cases[] = {
      {0, 1, 1, 0, true},   // flagged, first byte: (1, 0x40000)
      {0, 1, 0, 0, false},  // no flag
      {0, 1, 1, 1, false},  // the third byte clears the flag
      {1, 1, 1, 0, false},  // the other side has no user
      {0, 0, 1, 0, false},  // flagged but neither byte for a word
  };
  for (const Case& c : cases) {
    g_aiSit.reaction[4] = 0;
    Clear();
    Send(Key(0, 9), c.side, c.first, c.second, c.third);
    Ticks(1);
    EXPECT_EQ(Said(), c.said ? std::vector<std::string>{"12 1 " + std::to_string(0x40000)} : std::vector<std::string>{})
        << c.side << c.first << c.second << c.third;
  }
  // Once said, the next within 500 ticks is not; at 501 it is.
  g_aiSit.reaction[4] = 0;
  Clear();
  Send(Key(0, 9), 0, 1, 1, 0);
  Ticks(1);
  const std::int32_t said = v.tick;
  v.tick = said + 500 - 1;
  Send(Key(0, 9), 0, 1, 1, 0);
  Ticks(1);
  EXPECT_EQ(Said().size(), 1u);
  v.tick = said + 501 - 1;
  Send(Key(0, 9), 0, 1, 1, 0);
  Ticks(1);
  EXPECT_EQ(Said().size(), 2u);
}

}  // namespace
