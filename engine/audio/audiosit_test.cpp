// The audio situation tests at their boundaries.
#include "engine/audio/audiosit.h"

#include <gtest/gtest.h>

#include "engine/audio/matchview.h"

namespace {

constexpr float kL = 2520.0f;  // half length; the third lines at +-840

class AudioSitTest : public testing::Test {
 protected:
  void SetUp() override {
    AudioMatchView& v = AUDIO_matchView();
    v = AudioMatchView{};
    v.halfLength = kL;
    v.attackedGoalZ[0] = kL;  // home attacks +z (end index 0)
    v.attackedGoalZ[1] = -kL;
    v.play.boxLine = 1656.0f;
    v.play.goalAreaHalfWidth = 480.0f;
  }
  static AudioPlayerView& Put(int side, float x, float z, float facing = 0.0f) {
    AudioPlayerView& p = AUDIO_matchView().players[side][1];
    p = AudioPlayerView{};
    p.key = side * AUDIO_VIEW_PLAYERS + 2;
    p.side = side;
    p.formationSlot = 1;
    p.x = x;
    p.z = z;
    p.facing = facing;
    return p;
  }
};

TEST_F(AudioSitTest, WideAndFacingAcrossOnlyInsideTheOpenBands) {
  struct {
    float x, facing;
    bool want;
  } rows[] = {{1056.0f, 0.25f, false}, {1056.5f, 0.25f, true},  {-1100.0f, -0.25f, true}, {1100.0f, 0.125f, false},
              {1100.0f, 0.375f, false}, {1100.0f, 0.126f, true}, {1100.0f, -0.374f, true}, {1100.0f, 0.0f, false}};
  for (const auto& r : rows) EXPECT_EQ(AUDIOSIT_wideFacingAcross(&Put(0, r.x, 0.0f, r.facing)), r.want) << r.x << " " << r.facing;
  EXPECT_FALSE(AUDIOSIT_wideFacingAcross(nullptr));
}

TEST_F(AudioSitTest, TheThirdsAtTheirLinesForBothEnds) {
  const float t = kL / 3.0f;
  struct {
    int side;
    float z;
    bool middle, wideAttacking, finalQuarter;
  } rows[] = {
      // The line at -L/3 belongs to the middle third for both ends, +L/3 to neither's middle.
      {0, -t, true, false, false}, {1, -t, true, false, false}, {0, t, false, true, false}, {1, t, false, false, false},
      {0, t - 1.0f, true, false, false}, {1, -t - 1.0f, false, true, false}, {0, -t - 1.0f, false, false, false},
      {0, 0.75f * kL + 1.0f, false, true, true}, {1, -0.75f * kL - 1.0f, false, true, true},
      {0, -0.75f * kL - 1.0f, false, false, true}, {0, 0.75f * kL, false, true, false}};
  for (const auto& r : rows) {
    const AudioPlayerView& p = Put(r.side, 1100.0f, r.z);
    EXPECT_EQ(AUDIOSIT_inMiddleThird(&p), r.middle) << r.side << " " << r.z;
    EXPECT_EQ(AUDIOSIT_wideInAttackingThird(&p), r.wideAttacking) << r.side << " " << r.z;
    EXPECT_EQ(AUDIOSIT_wideInFinalQuarter(&p), r.finalQuarter) << r.side << " " << r.z;
    // Not wide: never in the wide thirds or quarter.
    const AudioPlayerView& inside = Put(r.side, 1056.0f, r.z);
    EXPECT_FALSE(AUDIOSIT_wideInAttackingThird(&inside));
    EXPECT_FALSE(AUDIOSIT_wideInFinalQuarter(&inside));
    EXPECT_EQ(AUDIOSIT_inMiddleThird(&inside), r.middle);
  }
  EXPECT_FALSE(AUDIOSIT_inMiddleThird(nullptr));
  EXPECT_FALSE(AUDIOSIT_wideInAttackingThird(nullptr));
}

TEST_F(AudioSitTest, OwnGoalAreaOnlyAtTheSidesOwnEnd) {
  // The goal area: |x| within 480, |z| from L - 288 to L.
  struct {
    int side;
    float x, z;
    bool want;
  } rows[] = {{0, 0, -kL + 100, true},  {0, 0, kL - 100, false}, {1, 0, kL - 100, true},  {1, 0, -kL + 100, false},
              {0, 480, -kL + 288, true}, {0, 481, -kL + 100, false}, {0, 0, -kL + 289, false}};
  for (const auto& r : rows) EXPECT_EQ(AUDIOSIT_inOwnGoalArea(&Put(r.side, r.x, r.z)), r.want) << r.side << " " << r.z;
}

TEST_F(AudioSitTest, TheBallNearTheBoxTheSideAttacks) {
  AudioMatchView& v = AUDIO_matchView();
  struct {
    float x, z;
    std::uint32_t flags;
    bool home, away;
  } rows[] = {{1536, 1176, 0, true, false},  {1537, 1176, 0, false, false}, {0, 1175, 0, false, false},
              {0, -1176, 0, false, true},    {0, 2000, 0, true, false},     {0, 2000, 1, false, false},
              {0, 2000, 2, true, false},     {0, 0, 0, false, false}};
  for (const auto& r : rows) {
    v.ballX = r.x;
    v.ballZ = r.z;
    v.play.ballStateFlags = r.flags;
    EXPECT_EQ(AUDIOSIT_ballNearAttackedBox(0), r.home) << r.x << " " << r.z << " " << r.flags;
    EXPECT_EQ(AUDIOSIT_ballNearAttackedBox(1), r.away) << r.x << " " << r.z << " " << r.flags;
  }
}

TEST_F(AudioSitTest, SecondHalfMinutesNotInExtraTime) {
  AudioMatchView& v = AUDIO_matchView();
  struct {
    int period, minute;
    bool m60, m75, m85;
  } rows[] = {{1, 59, false, false, false}, {1, 60, true, false, false}, {1, 75, true, true, false},
              {1, 85, true, true, true},    {0, 88, false, false, false}, {2, 100, false, false, false},
              {3, 118, false, false, false}};
  for (const auto& r : rows) {
    v.period = r.period;
    v.minute = r.minute;
    EXPECT_EQ(AUDIOSIT_secondHalf60(), r.m60) << r.period << " " << r.minute;
    EXPECT_EQ(AUDIOSIT_secondHalf75(), r.m75) << r.period << " " << r.minute;
    EXPECT_EQ(AUDIOSIT_lateSecondHalf85(), r.m85) << r.period << " " << r.minute;
  }
}

TEST_F(AudioSitTest, ShootingFlagTensionAndNetGoals) {
  AudioMatchView& v = AUDIO_matchView();
  AudioPlayerView& p = Put(1, 0, 0);
  p.shotAttribute = 2.9f;
  EXPECT_FALSE(AUDIOSIT_shotFlagAndAttribute(&p)) << "the side's flag clear";
  v.shootingFlag[1] = true;
  EXPECT_TRUE(AUDIOSIT_shotFlagAndAttribute(&p));
  p.shotAttribute = 3.0f;
  EXPECT_FALSE(AUDIOSIT_shotFlagAndAttribute(&p));
  EXPECT_FALSE(AUDIOSIT_shotFlagAndAttribute(nullptr));
  // The tests read the level a goal more would give, not the score's.
  v.tension[0] = 2;
  v.tension[1] = 3;
  v.tensionWithGoal[0] = 3;
  v.tensionWithGoal[1] = 2;
  EXPECT_TRUE(AUDIOSIT_tensionHigh(0));
  EXPECT_FALSE(AUDIOSIT_tensionMedium(0));
  EXPECT_TRUE(AUDIOSIT_tensionMedium(1));
  EXPECT_FALSE(AUDIOSIT_tensionHigh(1));
  p.goals = 3;
  p.ownGoals = 1;
  EXPECT_EQ(AUDIOSIT_netGoals(1, p.key), 2);
  EXPECT_EQ(AUDIOSIT_netGoals(0, p.key), 0) << "not a player of that side";
  EXPECT_EQ(AUDIOSIT_netGoals(1, 0), 0);
}

}  // namespace
