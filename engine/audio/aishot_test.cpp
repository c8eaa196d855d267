// Shot commentary over a scripted match: misses, restart cues, goals
// needed, woodwork and netting, shot ends and saves.
#include "engine/audio/aishot.h"

#include <cstring>

#include "engine/audio/aisit_testing.h"
#include "engine/audio/excite.h"

namespace {

// Adds only the Miss helper to the situation fixture. What Miss writes goes into the global match
// view, the player table and the kick record, so a test that loops over rows must call SetUp or
// Clear itself between them; the test framework runs SetUp just once per test.
class AiShotTest : public AiSituationFixture {
 protected:
  // A home shot from (x, z) that crossed the line at (crossX, crossY).
  static std::int32_t Miss(float crossX, float crossY, float x = 600.0f, float z = 1800.0f) {
    Put(0, 9, x, z);
    AudioKickRecord& k = g_audioEventMemory.kick;
    // The record is wiped before it is filled, so nothing from an earlier row's kick survives. A
    // test that needs another kick field, such as ballHeight, has to set it after calling Miss.
    k = AudioKickRecord{};
    k.kicker = Key(0, 9);
    k.side = 0;
    k.shot = true;
    k.x = x;
    k.z = z;
    AudioPlayFacts& f = AUDIO_matchView().play;
    f.crossX = crossX;
    f.crossY = crossY;
    return Key(0, 9);
  }
};

// (miss across and up from the goal mouth's middle) -> the performance
// points and the shot word of event 10.
struct AiMissCase {
  const char* name;
  float wide, high;
  std::vector<std::string> points;
  // An empty points list means that no performance points may be given at all. In a points string
  // the numbers are points, side and player number: "1 0 10" is one point for side 0, slot 9 (9 +
  // 1), and slot 0 of side 1 appears as 12 (11 + 0 + 1).
  std::int32_t shotWord;
};

TEST_F(AiShotTest, TheMissShapeFromZoneTwoGradesTheShooter) {
  const AiMissCase cases[] = {
      {"50 wide: near-wide", 201 + 50, 0, {"1 0 10"}, 0x200},
      {"200 wide: wide", 201 + 200, 0, {"-1 0 10"}, 0x4004},
      {"300 wide: far-wide", 201 + 300, 0, {"-3 0 10"}, 0x6004},
      {"60 over half the bar: just over", 0, 68 + 60, {"1 0 10"}, 0x100},
      {"120 over: far over", 0, 68 + 120, {}, 0x1000},
  };
  for (const AiMissCase& c : cases) {
    // Points() and Said() are compared as whole lists, so without this reset a row would also see
    // what the rows before it produced.
    SetUp();
    const std::int32_t shooter = Miss(c.wide, c.high);
    EXPECT_EQ(AiAUDIO_shotZone(shooter), 2) << c.name;
    AiAUDIO_describeShotMiss(shooter);
    EXPECT_EQ(Points(), c.points) << c.name;
    const std::vector<std::string> said = Said();
    ASSERT_GE(said.size(), 2u) << c.name;
    // The rows change only where the ball crossed, not where the shot came from, so just the
    // second word differs from row to row.
    EXPECT_EQ(said[0], "10 " + std::to_string(c.shotWord) + " " + std::to_string(0x200002) + " " +
                           std::to_string(0x2011))
        << c.name;
    EXPECT_EQ(said[1].substr(0, 3), "39 ") << c.name;
  }
}

TEST_F(AiShotTest, ANearMissInTheOpenCarriesTheCloseRangeContext) {
  AiAUDIO_describeShotMiss(Miss(251, 0));
  // 251 is 201 + 50, the near-wide row above. Its close-range context is the 0x800 in the third
  // word.
  EXPECT_EQ(Said()[1], "39 1 " + std::to_string(0x800) + " 0 0 " + std::to_string(0x2011));
}

// The shooter the possession state holds is measured from where he took
// the ball: from his own half the near miss is no longer a close one.
TEST_F(AiShotTest, TheShootersDistanceIsTakenFromWhereHeTookTheBall) {
  const std::int32_t shooter = Miss(251, 0);
  // Miss leaves both the player and the kick record at z 1800, while the possession state now says
  // he took the ball at z -500, in his own half since home attacks +z. The third word dropping
  // from 0x800 to 0 shows that changeX and changeZ win when possessor is the shooter.
  g_aiSit.possessor = shooter;
  g_aiSit.changeX = 600.0f;
  g_aiSit.changeZ = -500.0f;
  AiAUDIO_describeShotMiss(shooter);
  const std::vector<std::string> said = Said();
  ASSERT_GE(said.size(), 2u);
  // The compared prefix ends in a space, so the fifth word must be exactly 0 and not merely start
  // with that digit. The last word is left open.
  EXPECT_EQ(said[1].substr(0, 11), "39 1 0 0 0 ");
}

// In the rain a near miss says how long it has rained: more than 1500
// ticks, or 6001 and more, since the rain state turned to rain.
TEST_F(AiShotTest, ANearMissInTheRainSaysHowLongItHasRained) {
  // A local object stands in for the global excitement state and dies with the test, so the old
  // pointer must be put back on every way out. EXPECT carries on after a failure and reaches the
  // restore; an ASSERT inside the loop would return before it.
  CrowdExcitement excitement{};
  CrowdExcitement* const kept = g_excitement;
  g_excitement = &excitement;
  excitement.rain.raining = true;
  const struct {
    std::int32_t rained, c;
  } rows[] = {{1500, 0}, {1501, 0x40}, {6000, 0x40}, {6001, 0x10}};
  // The rows sit on both sides of each limit: 1500 still gives 0 and 6000 still gives 0x40. At
  // 6001 the word is 0x10 alone, not 0x50, so the long-rain bit replaces the shorter one.
  for (const auto& r : rows) {
    SetUp();
    excitement.rain.changeTick = AUDIO_matchView().tick - r.rained;
    AiAUDIO_describeShotMiss(Miss(251, 0));
    EXPECT_EQ(Said()[1], "39 1 " + std::to_string(0x800) + " " + std::to_string(r.c) + " 0 " + std::to_string(0x2011))
        << r.rained;
  }
  g_excitement = kept;
}

// The score-situation line (event 11) of a second-half miss at 1-1 follows
// only a miss whose context, circumstance or recency word says something:
// a near miss (context 0x800) may bring it, a far-over miss with all three
// words 0 never does.
TEST_F(AiShotTest, TheScoreSituationLineNeedsAMissContext) {
  const struct {
    const char* name;
    float wide, high;
    bool heard;
  } rows[] = {{"near wide", 201 + 50, 0, true}, {"far over", 0, 68 + 120, false}};
  for (const auto& r : rows) {
    int lines = 0;
    // The near miss only makes the line possible, so a single run proves nothing. The lines are
    // summed over 40 fresh matches: the near miss needs at least one, the far-over miss must have
    // none.
    for (int i = 0; i < 40; ++i) {
      SetUp();
      AudioMatchView& v = AUDIO_matchView();
      v.period = 1;
      v.score[0] = v.score[1] = 1;
      // The record accessor hands out a const pointer, so the test casts it away to plant the same
      // period in record 60 as in the match view.
      const_cast<AudioEventRecord*>(AUDIOEVT_record(60))->period = 1;
      const std::int32_t shooter = Miss(r.wide, r.high);
      // Has to follow Miss, which places player 9 anew.
      v.players[0][9].balance = 1.0f;  // on his feet: no off-balance context
      AiAUDIO_describeShotMiss(shooter);
      const std::vector<std::string> said = Said();
      ASSERT_GE(said.size(), 2u) << r.name;
      // The expected text borrows the last word from the line itself, so only the five words
      // before it are pinned, with context, circumstance and recency all 0.
      if (!r.heard) ASSERT_EQ(said[1], "39 1 0 0 0 " + said[1].substr(said[1].rfind(' ') + 1)) << r.name;
      // rfind with position 0 can match only at the start of the string, which makes it a
      // starts-with test. The space after 11 keeps longer event numbers out.
      for (const std::string& l : said) lines += l.rfind("11 ", 0) == 0;
    }
    EXPECT_EQ(lines > 0, r.heard) << r.name << ": " << lines;
  }
}

TEST_F(AiShotTest, ShotZonesFollowTheShotsOrigin) {
  // Only the origin varies, as the crossing point is 0, 0 in every row. Zone 4 is reached in two
  // ways: from far out to the side near the goal line (1200, 2300) and from the shooter's own half
  // (100, -100).
  struct {
    float x, z;
    int zone;
  } rows[] = {{100, 2000, 0}, {400, 2200, 1}, {1000, 1000, 2}, {1200, 2000, 3}, {1200, 2300, 4}, {100, -100, 4}};
  for (const auto& r : rows) {
    const std::int32_t k = Miss(0, 0, r.x, r.z);
    EXPECT_EQ(AiAUDIO_shotZone(k), r.zone) << r.x << "," << r.z;
  }
}

TEST_F(AiShotTest, OverOrWideSaysWideOverOrNothingInsideTheMouth) {
  struct {
    float x, y;
    const char* said;
  } rows[] = {{250, 0, "16 1 128"}, {0, 150, "16 1 8"}, {100, 100, nullptr}};
  for (const auto& r : rows) {
    // Clear empties the recorded lines and points but leaves the match state as it is, which is
    // enough here because Miss rewrites the kick and the crossing point for each row.
    Clear();
    const std::int32_t k = Miss(r.x, r.y);
    AiAUDIO_overOrWideCue(k);
    if (r.said) {
      EXPECT_EQ(Said(), std::vector<std::string>{r.said});
      EXPECT_EQ(Points(), std::vector<std::string>{"-15 0 10"});
    } else {
      EXPECT_TRUE(Said().empty());
      EXPECT_TRUE(Points().empty());
    }
  }
}

TEST_F(AiShotTest, RestartWordsByMinuteSideAndScore) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.restartSide = 0;
  // The base word is 4. Minute 32 adds 8 and gives 12, while minutes 30 and 36 on either side stay
  // at 4.
  struct {
    int period, minute, home, away;
    std::int32_t word;
  } rows[] = {{0, 30, 0, 0, 4}, {0, 32, 0, 0, 12}, {0, 36, 0, 0, 4}};
  for (const auto& r : rows) {
    Clear();
    v.period = r.period;
    v.minute = r.minute;
    AiAUDIO_restartCue();
    EXPECT_EQ(Said(), std::vector<std::string>{"14 1 0 " + std::to_string(r.word) + " 0"}) << r.minute;
  }
  // Late in the match, a fresh side: by the restarting side's margin.
  struct {
    // Each word is the base 4 plus one bit for the margin: 0x8000 when two up, 0x2000 when one up
    // and 0x4000 when two down.
    int home, away;
    std::int32_t word;
  } late[] = {{2, 0, 0x8004}, {1, 0, 0x2004}, {0, 2, 0x4004}};
  for (const auto& r : late) {
    // The reference v was taken before this reset and is still used after it, which relies on
    // AUDIO_matchView returning the same object each time. The period, minute and score must be
    // set after SetUp, not before.
    SetUp();
    v.period = 1;
    v.minute = 88;
    v.score[0] = r.home;
    v.score[1] = r.away;
    AiAUDIO_restartCue();
    EXPECT_EQ(Said(), std::vector<std::string>{"14 1 0 " + std::to_string(r.word) + " 0"});
  }
}

TEST_F(AiShotTest, AnEarlyRestartIsMarkedOnce) {
  AudioMatchView& v = AUDIO_matchView();
  v.minute = 5;
  AiAUDIO_restartCue();
  v.minute = 9;
  AiAUDIO_restartCue();
  // There is no Clear between the two cues, so both lines are listed in order. The first word is 4
  // + 16 = 20; the second is back to 4.
  EXPECT_EQ(Said(), (std::vector<std::string>{"14 1 0 20 0", "14 1 0 4 0"}));
}

TEST_F(AiShotTest, GoalsNeededInASecondLegCountAwayGoals) {
  context_.matchType = 2;
  context_.cupType = 3;
  context_.matchLeg = 2;
  AudioMatchView& v = AUDIO_matchView();
  // The third row shows the away-goal rule. Side 1 is behind 2-1 from the first leg and 2-0 now,
  // so 4-1 overall. Three goals make it 4-4, and its three away goals then beat the other side's
  // two, so 3 is enough where a plain lead would take 4. In the first row two goals would only
  // level the tie with no away goals on either side, hence 3.
  struct {
    int side, firstHome, firstAway, home, away, needed;
  } rows[] = {{0, 0, 2, 0, 0, 3}, {1, 2, 1, 0, 0, 2}, {1, 2, 1, 2, 0, 3}};
  for (const auto& r : rows) {
    context_.aggregateHomeScore = r.firstHome;
    context_.aggregateAwayScore = r.firstAway;
    v.score[0] = r.home;
    v.score[1] = r.away;
    EXPECT_EQ(AiAUDIO_goalsNeeded(r.side), r.needed) << r.side << " " << r.home;
  }
  context_.matchLeg = 0;
  v.score[1] = 1;
  EXPECT_EQ(AiAUDIO_goalsNeeded(0), 2);
  // -1 means that there is no number to give: a first leg cannot settle the tie.
  context_.matchLeg = 1;
  EXPECT_EQ(AiAUDIO_goalsNeeded(0), -1);
  context_.matchType = 1;
  EXPECT_EQ(AiAUDIO_goalsNeeded(0), -1);
}

// The documented choice: without a carrier and a last toucher no side
// defends the ball's half, so the open-field form is said.
TEST_F(AiShotTest, ADeadBallWithoutAPlayerSaysTheOpenFieldCue) {
  AudioMatchView& v = AUDIO_matchView();
  v.ballZ = -2400.0f;
  // 7 is an arbitrary marker. It must come back unchanged as the last word of both cues, which
  // shows that the cue passes the stored word on without reading it.
  g_aiContextWord = 7;
  AiAUDIO_deadBallCue(0);
  EXPECT_EQ(Said(), std::vector<std::string>{"14 16 0 4 7"});
  Clear();
  Put(0, 4, 0, -2300);  // a home defender by his own goal line
  AiAUDIO_deadBallCue(Key(0, 4));
  EXPECT_EQ(Said(), std::vector<std::string>{"14 16 " + std::to_string(0x800) + " 0 7"});
  // The word is a global that outlives the test, so it is set back for the tests that follow.
  g_aiContextWord = 0;
}

// The player at the ball when it went out, seen from the goal he defends
// (home attacks +z), and how pressed he is.
TEST_F(AiShotTest, TheOutOfPlayWordPlacesThePlayerAtTheBall) {
  AudioMatchView& v = AUDIO_matchView();
  v.ballX = 0.0f;
  v.ballZ = 100.0f;
  // The away side defends the +z goal, so for it z 150 is behind a ball at z 100, where the same
  // spot is in front for a home player. Being 60 to the side and level counts as neither, so the
  // word is 0 even when pressed. A distance of exactly 128 still counts and 129 does not; pressure
  // 0.2 is free and 0.3 is pressed.
  struct {
    const char* name;
    int side, slot;
    float x, z, pressure;
    std::int32_t restartSide, word;
  } rows[] = {
      {"behind the ball, pressed", 0, 6, 0, 50, 0.3f, 1, 4},
      {"behind the ball, free", 0, 6, 0, 50, 0.2f, 1, 1},
      {"in front, pressed", 0, 6, 0, 150, 0.3f, 1, 8},
      {"in front, free", 0, 6, 0, 150, 0.1f, 1, 2},
      {"away player behind the ball", 1, 6, 0, 150, 0.1f, 0, 1},
      {"level with the ball", 0, 6, 60, 100, 0.3f, 1, 0},
      {"128 away, behind", 0, 6, 0, 100 - 128, 0.1f, 1, 1},
      {"129 away", 0, 6, 0, 100 + 129, 0.3f, 1, 0},
      {"the side given the restart", 0, 6, 0, 50, 0.3f, 0, 0},
      {"a goalkeeper", 0, 0, 0, 50, 0.3f, 1, 0},
  };
  for (const auto& r : rows) {
    AudioPlayerView& p = Put(r.side, r.slot, r.x, r.z);
    p.pressure = r.pressure;
    EXPECT_EQ(AiAUDIO_outOfPlaySide(p.key, r.restartSide), r.word) << r.name;
    // Empties the slot so that the player of this row is not left standing near the ball in the
    // next one.
    p = AudioPlayerView{};
  }
  EXPECT_EQ(AiAUDIO_outOfPlaySide(0, 1), 0) << "no player";
}

// The whistle's listener stores the word; the dead-ball cue says it.
TEST_F(AiShotTest, TheWhistleStoresTheOutOfPlayWordTheCueSays) {
  AudioMatchView& v = AUDIO_matchView();
  v.ballZ = 100.0f;
  Put(0, 6, 0, 50).pressure = 0.5f;
  AUDIOEVT_listen(58, AudioEventWords{}.F(2, 100.0f).I(3, 0).I(4, 1).I(5, Key(0, 6)).w);
  EXPECT_EQ(g_aiContextWord, 4);
  // The two 4s are different things: the fourth word is the open-field form, also seen with no
  // player at the ball, and the last is the stored out-of-play word, here a pressed player 50
  // behind the ball.
  EXPECT_EQ(Said(), std::vector<std::string>{"14 16 0 4 4"});
  // The next whistle, with nobody at the ball, clears it.
  Clear();
  AUDIOEVT_listen(59, AudioEventWords{}.F(2, 100.0f).I(3, 0).I(4, 1).I(5, 0).w);
  EXPECT_EQ(g_aiContextWord, 0);
}

TEST_F(AiShotTest, AMissWithoutAShooterIsTheBallOutAndCountsForTheKeeper) {
  AudioMatchView& v = AUDIO_matchView();
  // The positive end is the one side 1 defends, so the ball going out there is credited to that
  // side's keeper count.
  v.ballZ = 2520.0f;
  v.play.crossX = 600.0f;
  AiAUDIO_onBallOverGoalLine();
  EXPECT_EQ(Said(), std::vector<std::string>{"14 4 4 0 0"});
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 1);
}

TEST_F(AiShotTest, ARecordedShooterWideOfThePostIsCommented) {
  AudioMatchView& v = AUDIO_matchView();
  v.ballZ = 2520.0f;
  const std::int32_t k = Miss(251, 0);
  // Set after Miss, which clears the whole kick record. The shooter, last toucher and last
  // possessor all name the same player here, so the miss is plainly his.
  g_audioEventMemory.kick.ballHeight = 10.0f;
  g_audioEventMemory.lastShooter = k;
  v.play.lastToucher = v.play.lastPossessor = k;
  AiAUDIO_onBallOverGoalLine();
  const std::vector<std::string> said = Said();
  ASSERT_GE(said.size(), 2u);
  EXPECT_EQ(said[0].substr(0, 3), "10 ");
  EXPECT_EQ(g_teamCommentary[0].players[9].shotsWide, 1);
}

// A league leader one goal down who can still fall to third hears both the
// title line (key 30) and the top-two line (key 29): the tests near the top
// of the table are independent.
TEST_F(AiShotTest, TheShootersLeagueContextTestsTheTopPlacesApart) {
  AudioMatchView& v = AUDIO_matchView();
  context_.matchType = 1;
  context_.leagueTeams = 20;
  context_.homeRank = 1;
  v.score[0] = 0;
  v.score[1] = 1;
  v.period = 1;
  v.minute = 60;
  AudioTableReach& r = v.play.reach[0];
  r = AudioTableReach{5, 0, 2, 12, 5, 10};
  Put(0, 9, 0, 1500);
  // The counts below include whatever candidates are already gathered, so the list must be empty
  // before the shooter's context is added.
  AiAUDIO_clearCandidates();
  AiAUDIO_addShooterContext(Key(0, 9));
  // Both table lines fall into category 5. If the second test ran only when the first failed, the
  // count would be 1.
  EXPECT_EQ(AiAUDIO_categoryCount(5), 2);
  EXPECT_EQ(AiAUDIO_categoryCount(4), 1) << "key 61, one goal down before minute 80";
}

TEST_F(AiShotTest, ASecondFrameStrikeWithinASecondSaysNothing) {
  AudioMatchView& v = AUDIO_matchView();
  Put(0, 9, 100, 2300);
  v.play.lastKicker = v.play.lastPossessor = Key(0, 9);
  v.ballZ = 2500.0f;
  v.ballY = 60.0f;
  AiAUDIO_onFrameHit(v.tick, 0.0f, false);
  ASSERT_EQ(Said().size(), 1u);
  EXPECT_EQ(Said()[0].substr(0, 3 + Bit(7).size()), "10 " + Bit(7));
  // Clear drops the spoken line but not the tick of the last frame strike, and it is that tick
  // which silences the second strike 30 ticks later.
  Clear();
  AiAUDIO_onFrameHit(v.tick + 30, 0.0f, false);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiShotTest, TheKeepersLastTouchSilencesTheWoodwork) {
  AudioMatchView& v = AUDIO_matchView();
  Put(1, 0, 0, 2400);
  v.play.lastPossessor = Key(1, 0);
  v.play.lastKicker = Key(1, 0);
  // The event's last-shooter flag is true here, yet nothing is said: the keeper being the last to
  // have and kick the ball outweighs it.
  AiAUDIO_onNetHit(v.tick, 0.0f, true);
  EXPECT_TRUE(Said().empty());
}

TEST_F(AiShotTest, InTheDecidedShootOutTheWoodworkOnlyMarksTheEnd) {
  AudioMatchView& v = AUDIO_matchView();
  v.matchPhase = 4;
  v.play.shootFlags = 0x20;
  AiAUDIO_onFrameHit(v.tick, 0.0f, true);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_aiSit.shootoutEndKind, 3);
  v.play.shootFlags = 0;
  // The silent strike above may count as a recent one, so the frame tick is cleared and the next
  // strike comes 400 ticks later. That way the repeat guard cannot be the reason for silence.
  g_aiSit.lastFrameTick = 0;
  AiAUDIO_onFrameHit(v.tick + 400, 0.0f, true);
  EXPECT_EQ(Said(), (std::vector<std::string>{"16 1 " + Bit(5), "41 2 " + Bit(13)}));
}

TEST_F(AiShotTest, AShotEndMeasuresFromTheKickToTheContact) {
  AudioMatchView& v = AUDIO_matchView();
  AudioKickRecord& k = g_audioEventMemory.kick;
  k.shot = true;
  k.side = 0;
  k.x = 0.0f;
  k.z = 0.0f;
  // Stands for a contact event: words[0] holds the key of the player who met the ball, and the
  // tick is set to the current one. The kick record gives the other end of the shot.
  AudioEventRecord* contact = const_cast<AudioEventRecord*>(AUDIOEVT_record(75));
  ASSERT_NE(contact, nullptr);
  struct {
    float z;
    std::string l;
  } rows[] = {{1199.0f, Bit(4)}, {1200.0f, "0"}};
  for (const auto& r : rows) {
    Clear();
    // A spoken shot end stamps this tick, so it is cleared before each row to keep the first row's
    // line from holding back the second.
    g_aiSit.lastShotLineTick = 0;
    // The player's position is the only thing that moves between the rows, so the distance is
    // taken to him: 1199 from the kick at 0, 0 sets the bit and 1200 no longer does.
    Put(1, 3, 0, r.z);
    contact->words[0] = Key(1, 3);
    contact->words[4] = 1;
    contact->tick = v.tick;
    AiAUDIO_sayShotEnd();
    ASSERT_EQ(Said().size(), 1u);
    EXPECT_EQ(Said()[0].substr(0, 5 + r.l.size()), "21 1 " + r.l) << r.z;
  }
}

// The documented choice: a contact whose player is not on the pitch gives
// no shot-end line and leaves the last shot line's tick.
TEST_F(AiShotTest, AContactWithoutAPlayerEndsTheShotSilently) {
  AudioMatchView& v = AUDIO_matchView();
  AudioKickRecord& k = g_audioEventMemory.kick;
  k.shot = true;
  k.side = 0;
  AudioEventRecord* contact = const_cast<AudioEventRecord*>(AUDIOEVT_record(75));
  ASSERT_NE(contact, nullptr);
  contact->words[0] = 0;
  contact->words[4] = 1;
  contact->tick = v.tick;
  g_aiSit.lastShotLineTick = 0;
  AiAUDIO_sayShotEnd();
  EXPECT_TRUE(Said().empty());
  // This tick also spaces out the save lines. Stamping it without having said anything would
  // silence a save in the next 150 ticks for no reason.
  EXPECT_EQ(g_aiSit.lastShotLineTick, 0);
}

TEST_F(AiShotTest, TwoSavesWithin49TicksGiveOneSaveLine) {
  AudioMatchView& v = AUDIO_matchView();
  Put(1, 0, 0, 2400);
  AiAUDIO_saySaveOutcome(Key(1, 0), 0, 0);
  EXPECT_EQ(Said(), std::vector<std::string>{"16 2 " + Bit(21)});
  Clear();
  v.tick += 49;
  AiAUDIO_saySaveOutcome(Key(1, 0), 1, 0);
  EXPECT_TRUE(Said().empty());
  // Now 50 ticks after the first save but only 1 after the silent one. The line is heard, so a
  // suppressed save does not start the interval again.
  v.tick += 1;
  AiAUDIO_saySaveOutcome(Key(1, 0), 2, 3);
  EXPECT_EQ(Said(), std::vector<std::string>{"16 2 " + Bit(14)});
}

// ---- saves ------------------------------------------------------------------------------

class AiSaveTest : public AiShotTest {
 protected:
  // The base reset runs first, then the keeper and an attacker who had the ball last are placed on
  // top of it. Tests that call SetUp in a loop get this scene again each time and must repeat
  // their own changes, such as the possessor or changeKind, afterwards.
  void SetUp() override {
    AiShotTest::SetUp();
    AudioMatchView& v = AUDIO_matchView();
    Put(1, 0, 0, 2400);
    Put(0, 9, 100, 1900);
    v.play.lastPossessor = Key(0, 9);
    v.play.currentPlayer[1] = Key(1, 0);
  }
};

TEST_F(AiSaveTest, ASaveWithin150TicksOfTheLastShotLineIsCountedAndSilent) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.possessor = Key(1, 0);
  g_aiSit.lastShotLineTick = v.tick - 149;
  AiAUDIO_onSave(Key(1, 0), 11, 0, false);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 1);
  // The limit itself: 149 ticks after the last line is still silent, 150 speaks. The keeper count
  // rises both times, so counting comes before, and does not depend on, the decision to speak.
  g_aiSit.lastShotLineTick = v.tick - 150;
  AiAUDIO_onSave(Key(1, 0), 11, 0, false);
  EXPECT_EQ(Said(), std::vector<std::string>{"7 1 " + std::to_string(0x200)});
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 2);
  EXPECT_EQ(g_aiSit.lastShotLineTick, v.tick);
}

// A referee's decision holds the save lines back until its restart is
// taken (a free kick, a goal kick or a penalty run-up), not merely until the
// next challenge starts.
TEST_F(AiSaveTest, ADecisionSilencesSavesUntilItsRestartIsTaken) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.possessor = Key(1, 0);
  for (const int restart : {100, 106, 89}) {
    AUDIOEVT_listen(116, AudioEventWords{}.w);
    AUDIOEVT_listen(120, AudioEventWords{}.I(0, 1).I(1, Key(0, 9)).I(2, Key(1, 0)).w);
    // The save spoken in the round before stamped this tick. Left alone, the 150-tick guard would
    // also silence this save and hide whether the decision does.
    g_aiSit.lastShotLineTick = 0;
    AiAUDIO_onSave(Key(1, 0), 11, 0, false);
    EXPECT_TRUE(Said().empty()) << restart;
    AUDIOEVT_listen(restart, AudioEventWords{}.w);
    // The same save at the same tick, with only the restart event in between, so the line can be
    // put down to the restart.
    AiAUDIO_onSave(Key(1, 0), 11, 0, false);
    EXPECT_EQ(Said(), std::vector<std::string>{"7 1 " + std::to_string(0x200)}) << restart;
    Clear();
  }
}

TEST_F(AiSaveTest, WithoutAnAttackerTheSaveIsOnlyCounted) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.lastPossessor = 0;
  AiAUDIO_onSave(Key(1, 0), 0, 0, false);
  EXPECT_TRUE(Said().empty());
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 1);
  // Key 0 names no keeper, so there is no side to credit and the count stays at 1.
  AiAUDIO_onSave(0, 0, 0, false);
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 1);
}

TEST_F(AiSaveTest, SaveLineWordsOfNothingSpeakOnlyWhenTheKeeperHoldsTheBall) {
  AudioMatchView& v = AUDIO_matchView();
  AiAUDIO_onSave(Key(1, 0), 10, 0, false);
  EXPECT_TRUE(Said().empty());
  // The tick has not moved, so the line that follows also shows that the silent save above did not
  // stamp the last shot line; otherwise the 150-tick guard would hold this one back.
  v.play.possessor = Key(1, 0);
  AiAUDIO_onSave(Key(1, 0), 10, 0, false);
  const std::vector<std::string> said = Said();
  ASSERT_EQ(said.size(), 1u);
  EXPECT_EQ(said[0].substr(0, 7 + std::to_string(0x400).size()), "21 1 0 " + std::to_string(0x400));
}

// The hook below captures nothing, so it hands its reading out through this global. It stays at -1
// if the hook is never run, which no real count would be.
std::int32_t g_onTargetAtRating = -1;

TEST_F(AiSaveTest, TheSaveIsRatedBeforeTheShotOnTargetIsCounted) {
  AudioMatchView& v = AUDIO_matchView();
  g_aiSit.changeKind = 0x4;
  g_aiMatchHooks.rateSave = [](std::int32_t, std::int32_t, std::int32_t, std::int32_t) {
    g_onTargetAtRating = g_teamCommentary[0].players[9].shotsOnTarget;
  };
  v.play.possessor = Key(1, 0);
  AiAUDIO_onSave(Key(1, 0), 2, 3, false);
  // Taken down before the checks, since a failing ASSERT returns from the test and would leave the
  // hook in place for later ones.
  g_aiMatchHooks.rateSave = nullptr;
  EXPECT_EQ(g_onTargetAtRating, 0);
  EXPECT_EQ(g_teamCommentary[0].players[9].shotsOnTarget, 1);
  // The numbers are the save kind 2, the keeper as player 12, the shooter as player 10 and the
  // save value 3.
  EXPECT_EQ(Calls("PLAYER_rateSave "), std::vector<std::string>{"2 12 10 3"});
  ASSERT_FALSE(Said().empty());
  EXPECT_EQ(Said()[0].substr(0, 3), "21 ");
}

// A shot saved from 2400 of the goal is rated; from further out only the
// save line may be said.
TEST_F(AiSaveTest, OnlyASaveFromWithin2400IsRated) {
  AudioMatchView& v = AUDIO_matchView();
  for (const float d : {2400.0f, 2401.0f}) {
    SetUp();
    // Comes after SetUp, which puts the attacker back at 100, 1900. With x 0 the distance lies
    // wholly along z, so it is exactly d; 2400 is still inside the limit. The shot on target is
    // counted only when the save is rated.
    Put(0, 9, 0, v.attackedGoalZ[0] - d);
    g_aiSit.changeKind = 0x4;
    v.play.possessor = Key(1, 0);
    AiAUDIO_onSave(Key(1, 0), 2, 3, false);
    EXPECT_EQ(Calls("PLAYER_rateSave ").size(), d <= 2400.0f ? 1u : 0u) << d;
    EXPECT_EQ(g_teamCommentary[0].players[9].shotsOnTarget, d <= 2400.0f ? 1 : 0) << d;
  }
}

// A hard shot parried (kind 0, value 2 or more): the ball value the contact
// record keeps, 20 and more, adds 0x1000 to the save line's second word.
TEST_F(AiSaveTest, TheContactsBallValueMarksAHardShot) {
  AudioEventRecord* contact = const_cast<AudioEventRecord*>(AUDIOEVT_record(75));
  ASSERT_NE(contact, nullptr);
  std::vector<std::string> lines;
  for (const float c : {19.9f, 20.0f}) {
    SetUp();
    // The word carries the bits of a float, so they are copied as they are; a plain assignment
    // would convert 19.9 to the integer 19.
    std::memcpy(&contact->words[3], &c, sizeof c);
    g_aiSit.changeKind = 0x4;
    AiAUDIO_onSave(Key(1, 0), 0, 2, false);
    ASSERT_FALSE(Said().empty()) << c;
    lines.push_back(Said()[0]);
  }
  // The contact record is global, so the hard value is removed for the tests that come after.
  std::memset(&contact->words[3], 0, sizeof(float));
  // The words are printed as signed 32-bit numbers, so with the top bit set 0xA0000000 reads
  // -1610612736, and 0xA0001000 reads -1610608640.
  const std::string soft = std::to_string(std::int32_t(0xA0000000u));
  const std::string hard = std::to_string(std::int32_t(0xA0001000u));
  EXPECT_EQ(lines[0].substr(0, 7 + soft.size()), "21 1 0 " + soft);
  EXPECT_EQ(lines[1].substr(0, 7 + hard.size()), "21 1 0 " + hard);
}

TEST_F(AiSaveTest, APenaltyLikeSaveGoesToTheSaveOutcome) {
  AiAUDIO_onSave(Key(1, 0), 4, 0, true);
  EXPECT_EQ(Said(), std::vector<std::string>{"16 2 " + Bit(10)});
  // The points go to the keeper this time: 10 for side 1, player 12.
  EXPECT_EQ(Points(), std::vector<std::string>{"10 1 12"});
}

TEST_F(AiSaveTest, AKindFiveSaveWhileAnotherHoldsTheBallIsQuiet) {
  AudioMatchView& v = AUDIO_matchView();
  v.play.possessor = Key(0, 9);
  AiAUDIO_onSave(Key(1, 0), 5, 0, false);
  EXPECT_TRUE(Said().empty());
  // A quiet save must leave the tick alone, so that it does not hold back the next save line.
  EXPECT_EQ(g_aiSit.lastShotLineTick, 0);
}

TEST_F(AiSaveTest, ATeamMatesBallGatheredInTheBoxIsRemarked) {
  AudioMatchView& v = AUDIO_matchView();
  Put(1, 4, 100, 1900);
  // Replaces the attacker from SetUp with one of the keeper's own side, so the ball he gathers is
  // no shot and gets event 15 instead of a save line.
  v.play.lastPossessor = Key(1, 4);
  g_aiSit.changeKind = 0x8;
  AiAUDIO_onSave(Key(1, 0), 0, 0, false);
  EXPECT_EQ(Said(), std::vector<std::string>{"15 1 " + std::to_string(0x2000000) + " 0"});
}

}  // namespace

namespace {

class AiCounterTest : public AiSituationFixture {};

TEST_F(AiCounterTest, CountersSaturateInsteadOfWrapping) {
  Put(0, 9, 0, 0);
  // One below 0x7fff, the largest signed 16-bit value. The first call reaches it and the second
  // must leave it there; a 16-bit wrap would give -32768.
  g_teamCommentary[0].players[9].shotsWide = 0x7ffe;
  AiAUDIO_countShotWide(Key(0, 9));
  AiAUDIO_countShotWide(Key(0, 9));
  EXPECT_EQ(g_teamCommentary[0].players[9].shotsWide, 0x7fff);
  g_teamCommentary[1].keeperCount = 0x7fff;
  // With no shooter recorded, a ball out at the positive end adds to side 1's keeper count, which
  // is already full.
  AUDIO_matchView().ballZ = 2520.0f;
  AiAUDIO_onBallOverGoalLine();
  EXPECT_EQ(g_teamCommentary[1].keeperCount, 0x7fff);
}

}  // namespace
