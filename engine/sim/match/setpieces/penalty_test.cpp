// The penalty kicker's zones from the stick, the zone points on both ends,
// the computer's draws, the run-up animation names and the late-aim cost.
#include "engine/sim/match/setpieces/penalty.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/util/rand.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Directions are in turns, counted anticlockwise from the right: 0 is right, 0.25 up, 0.5 left.
// Values just below the horizontal (0.52 and -0.02) must already count as low, and negative
// headings are accepted as they come. The last case has the heading of the first, so its
// deflection of 0.49 alone sends it to the low centre.
TEST(Penalty, StickPicksTheZone) {
  struct Case {
    float deflection, direction;
    std::int32_t zone;
  };
  const Case cases[] = {
      {1.0f, 0.375f, PKZ_LEFT_HIGH},    // 45 degrees up-left
      {1.0f, 0.125f, PKZ_RIGHT_HIGH},   // 45 degrees up-right
      {1.0f, 0.25f, PKZ_CENTRE_HIGH},   // straight up
      {1.0f, 0.52f, PKZ_LEFT_LOW},      // left, a little down
      {1.0f, -0.02f, PKZ_RIGHT_LOW},
      {1.0f, -0.25f, PKZ_CENTRE_LOW},   // straight down
      {0.49f, 0.375f, PKZ_CENTRE_LOW},  // barely deflected
  };
  for (const Case& c : cases) EXPECT_EQ(PK_zoneFromStick(c.deflection, c.direction), c.zone) << c.direction;
}

TEST(Penalty, ZonePointsOnBothEnds) {
  // The pitch must be set up first, because the expected half length is read back from its
  // constants.
  PITCH_setup(6720, 10080, 0, 0);
  const float HL = PITCH_constants().halfLength;
  const COORD3 a = PK_getZoneTarget(PKZ_LEFT_HIGH, false);
  EXPECT_FLOAT_EQ(a.x, 201.408f - 16);
  EXPECT_FLOAT_EQ(a.y, 136.96f - 16);
  EXPECT_FLOAT_EQ(a.z, HL);
  // Left has positive x at +HL, so right low there is (-185.408, 0, HL). Negating x and z for the
  // other end gives x = +185.408, z = -HL, while the height stays as it is.
  const COORD3 b = PK_getZoneTarget(PKZ_RIGHT_LOW, true);
  EXPECT_FLOAT_EQ(b.x, 201.408f - 16);
  EXPECT_FLOAT_EQ(b.y, 0);
  EXPECT_FLOAT_EQ(b.z, -HL);
  EXPECT_FLOAT_EQ(PK_getZoneTarget(PKZ_CENTRE_HIGH, false).x, 0);
}

TEST(Penalty, ComputerDraws) {
  // A boundary value belongs to the range above it: 0.125 already gives zone 1 and 0.375 already
  // gives zone 2, so zone 1 holds a quarter of the draws.
  EXPECT_EQ(PK_zoneFromDraw(0.0f), 0);
  EXPECT_EQ(PK_zoneFromDraw(0.125f), 1);
  EXPECT_EQ(PK_zoneFromDraw(0.374f), 1);
  EXPECT_EQ(PK_zoneFromDraw(0.375f), 2);
  EXPECT_EQ(PK_zoneFromDraw(0.76f), 5);
  // The closed end of the unit draw must still give a valid zone; it is the low centre, not the
  // highest-numbered zone.
  EXPECT_EQ(PK_zoneFromDraw(1.0f), 3);
  EXPECT_EQ(PK_shotTypeFromDraw(0.5499f), PKS_FINESSE);
  EXPECT_EQ(PK_shotTypeFromDraw(0.55f), PKS_DRIVEN);
  EXPECT_EQ(PK_shotTypeFromDraw(0.95f), PKS_CHIP);
}

TEST(Penalty, RunUpAnimationNames) {
  // Starts true so that the first EXPECT_FALSE proves the call writes the flag for a left-footed
  // kicker too.
  bool mirrored = true;
  EXPECT_EQ(std::string(PK_getKickAnimName(0, PKZ_LEFT_HIGH, PKS_FINESSE, true, &mirrored)),
            "PK_LF_FINESSE_LEFT_HIGH");
  EXPECT_FALSE(mirrored);
  // A right-footed kicker plays the mirrored zone mirrored.
  EXPECT_EQ(std::string(PK_getKickAnimName(0, PKZ_LEFT_HIGH, PKS_FINESSE, false, &mirrored)),
            "PK_LF_FINESSE_RIGHT_HIGH");
  EXPECT_TRUE(mirrored);
  // The centre-high driven shot is expected under a name ending in CENTER_LOW, and the chip below
  // under one without a height, so names can't be built from the zone alone.
  EXPECT_EQ(std::string(PK_getKickAnimName(28130, PKZ_CENTRE_HIGH, PKS_DRIVEN, true, &mirrored)),
            "PK_GAMBERTINO_LF_DRIVEN_CENTER_LOW");
  EXPECT_EQ(std::string(PK_getKickAnimName(112712, PKZ_RIGHT_LOW, PKS_CHIP, true, &mirrored)),
            "PK_MAKOSSE_LF_CHIP_RIGHT");
  // Zone 6 is one past the last; callers have to be ready for a null name.
  EXPECT_EQ(PK_getKickAnimName(0, 6, PKS_CHIP, true, &mirrored), nullptr);
}

TEST(Penalty, LateAimCost) {
  // A change 30% into the run-up costs 17.25% of the skill.
  EXPECT_NEAR(PK_skillAfterAimChange(0.8f, 130, 100, 100), 0.8f * (1 - 0.1725f), 1e-6f);
  // The cost jumps rather than growing from zero: a change on the start tick itself is free, while
  // later ones pay 7.5% plus 32.5% times the fraction of the run-up gone. At 30% that is 7.5 +
  // 9.75 = 17.25%.
  EXPECT_FLOAT_EQ(PK_skillAfterAimChange(0.8f, 100, 100, 100), 0.8f);  // not after the start
  // Tick 0 is later than a start of -1, so comparing the ticks alone would charge about 7.8% for a
  // run-up that has not begun.
  EXPECT_FLOAT_EQ(PK_skillAfterAimChange(0.8f, 0, -1, 100), 0.8f);
  EXPECT_NEAR(PK_skillAfterAimChange(1.0f, 200, 100, 100), 0.6f, 1e-6f);
}

}  // namespace

namespace {

// Beaten, by keeper zone (row) and shot zone (column), written out by hand:
// equal zones, both central, and a high dive against a low shot on the
// same side are saves.
TEST(PenaltyKeeper, BeatenTable) {
  // Not symmetric: a high dive stops the low shot beside it, but a low dive is beaten by the high
  // one. Passing the two zones in the wrong order would show up in just four cells: (0,1), (1,0),
  // (4,5) and (5,4).
  const bool kBeaten[6][6] = {
      {false, false, true, true, true, true},   // keeper 0
      {true, false, true, true, true, true},    // keeper 1
      {true, true, false, false, true, true},   // keeper 2
      {true, true, false, false, true, true},   // keeper 3
      {true, true, true, true, false, false},   // keeper 4
      {true, true, true, true, true, false},    // keeper 5
  };
  for (int k = 0; k < 6; ++k)
    for (int s = 0; s < 6; ++s) EXPECT_EQ(PK_isKeeperBeaten(k, s), kBeaten[k][s]) << k << " " << s;
}

TEST(PenaltyKeeper, ZoneGeometryOfTheDives) {
  struct Case {
    float x, y;
    bool covers[6];
  };
  // Height splits the side zones but not the centre, where a reach 100 high covers both. The
  // sideways limit is strict, so x = 64 falls between centre and right.
  const Case cases[] = {
      {-100, 80, {true, false, false, false, false, false}},
      {-100, 60, {true, true, false, false, false, false}},  // 56..64: both
      {-100, 10, {false, true, false, false, false, false}},
      {100, 60, {false, false, false, false, true, true}},
      {30, 100, {false, false, true, true, false, false}},
      {64, 30, {false, false, false, false, false, false}},  // on the edge: none
  };
  for (const Case& c : cases) {
    const float reach[3] = {c.x, c.y, 0};
    // Left unset on purpose of the check: PK_coverZones has to write all six flags, the false ones
    // included.
    bool got[6];
    PK_coverZones(reach, got);
    for (int z = 0; z < 6; ++z) EXPECT_EQ(got[z], c.covers[z]) << c.x << " " << c.y << " zone " << z;
  }
}

TEST(PenaltyKeeper, SaveTableHoldsAHundredAndTwenty) {
  static PenaltySaveTable table;
  // Entries are appended from count, so clearing it is enough to start the table again.
  table.count = 0;
  const float reach[3] = {-100, 80, 0};
  for (int i = 0; i < 120; ++i) ASSERT_TRUE(PK_addSave(&table, "PK_SAVE", reach));
  // A refused dive must leave count at 120, as index 119 is the last entry. That entry's zones
  // were worked out by PK_addSave itself: (-100, 80) is left high.
  EXPECT_FALSE(PK_addSave(&table, "PK_SAVE_121", reach));
  EXPECT_EQ(table.count, 120);
  EXPECT_TRUE(table.entries[119].covers[0]);
}

TEST(PenaltyKeeper, ReachMissAndLateDives) {
  // Deltas are target minus reach, so (10, 3) puts the hands at (90, 47), and (-101, 0) puts them
  // at x = 201, far past the ball.
  const float target[2] = {100, 50};
  const float close[2] = {10, 3};
  const float farSameSide[2] = {17, 0};
  const float overshoot[2] = {-101, 0};
  const float highAbove[2] = {-20, 30};
  EXPECT_TRUE(PK_canReach(close, target));
  EXPECT_FALSE(PK_canReach(farSameSide, target));
  EXPECT_FALSE(PK_canReach(overshoot, target));
  EXPECT_FALSE(PK_canReach(highAbove, target));  // 36 away, above the ball
  // The shot zone comes first here, the reverse of PK_isKeeperBeaten. The L or R follows the dive
  // as the keeper sees it, so zones 4 and 5 give L and zone 1 gives R. A low shot still gets a
  // HIGH name.
  EXPECT_EQ(std::string(PK_missAnimName(3, 5)), "PK_L_MISS_HIGH_CENTER_07");
  EXPECT_EQ(std::string(PK_missAnimName(4, 4)), "PK_L_MISS_HIGH_LEFT_07");
  EXPECT_EQ(std::string(PK_missAnimName(0, 1)), "PK_R_MISS_HIGH_RIGHT_07");
  // Attribute 35 at 100 saves every late dive; at 0, s = 1.5 never does.
  for (float s : {1.0f, 1.1f, 1.5f, 2.0f}) EXPECT_FLOAT_EQ(PK_lateDiveSaveChance(s, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(PK_lateDiveSaveChance(1.5f, 0.0f), 0.0f);
  // Halfway between s = 1 and 1.5 the chance is the mean of 1 and the attribute: 0.175 + 0.5 =
  // 0.675.
  EXPECT_FLOAT_EQ(PK_lateDiveSaveChance(1.25f, 0.35f), 0.35f * 0.5f + 0.5f);
}

}  // namespace

namespace {

TEST(PenaltyKick, ShotSpeedsAndSpinsByType) {
  // The foot changes nothing but the sign of the finesse side spin.
  const struct {
    std::int32_t type;
    bool left;
    float speed, side, vertical;
  } cases[] = {{PKS_FINESSE, false, 25, 0.015f, 0.03f}, {PKS_FINESSE, true, 25, -0.015f, 0.03f},
               {PKS_DRIVEN, false, 32.5f, 0, 0},         {PKS_CHIP, true, 19, 0, 0}};
  for (const auto& c : cases) {
    const PKShot s = PK_shotParameters(c.type, c.left);
    EXPECT_EQ(s.speed, c.speed) << c.type;
    EXPECT_EQ(s.sideSpin, c.side) << c.type;
    EXPECT_EQ(s.verticalSpin, c.vertical) << c.type;
  }
}

class PenaltyKickError : public pitchtest::PitchTest {
 protected:
  // The yaw (turns) and pitch the error gave a shot straight along +z.
  void Shot(float skill, std::int32_t type, std::int32_t zone, float* yaw, float* pitch, float* lengthFactor,
            float* spin) {
    // The shot starts with no yaw or pitch, so the angles measured afterwards are the error
    // itself.
    COORD3 v{0, 0, 25};
    // Preset to the finesse spin, so a test can tell a value left alone (0.03) from one
    // overwritten (0.05).
    float s = 0.03f;
    PK_calcKickVectorError(skill, &v, &s, type, zone);
    *yaw = MATH_atan2Turns(v.x, v.z);
    *pitch = MATH_atan2Turns(v.y, MATH_sqrt(v.x * v.x + v.z * v.z));
    *lengthFactor = MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z) / 25;
    *spin = s;
  }
};

TEST_F(PenaltyKickError, ACentreShotErrsEquallyBothWaysASideShotMoreOutward) {
  SSRand::Seed(5);
  int positive = 0;
  // Both start outside the range of a yaw in turns, so the first shot replaces them.
  float minYaw = 1, maxYaw = -1;
  constexpr int kShots = 2000;
  for (int i = 0; i < kShots; ++i) {
    float yaw, pitch, len, spin;
    Shot(0.3f, PKS_FINESSE, PKZ_CENTRE_LOW, &yaw, &pitch, &len, &spin);
    positive += yaw > 0;
    EXPECT_LE(SIM_abs(yaw), 0.0152778f + 1e-5f);
    // The pitch bounds are in turns: 0.0138889 is 5 degrees down, 0.0111111 is 4 degrees up.
    EXPECT_GE(pitch, -0.0138889f - 1e-5f);
    EXPECT_LE(pitch, 0.0111111f + 1e-5f);
    EXPECT_NEAR(len, 1, 1e-4f);
    Shot(0.3f, PKS_FINESSE, PKZ_LEFT_LOW, &yaw, &pitch, &len, &spin);
    if (yaw < minYaw) minYaw = yaw;
    if (yaw > maxYaw) maxYaw = yaw;
  }
  // With 2000 fair draws the share's standard deviation is about 0.011, so 0.05 leaves wide room
  // for chance.
  EXPECT_NEAR(double(positive) / kShots, 0.5, 0.05);
  // A left zone's error: up to 10 degrees one way and 5 the other, and the
  // right zones mirror it.
  EXPECT_LE(SIM_abs(minYaw) > SIM_abs(maxYaw) ? SIM_abs(minYaw) : SIM_abs(maxYaw), 0.0277778f + 1e-5f);
  // The smaller extreme is taken as the inward side, which keeps the check independent of the sign
  // of x for a left zone.
  EXPECT_LE(SIM_abs(minYaw) < SIM_abs(maxYaw) ? SIM_abs(minYaw) : SIM_abs(maxYaw), 0.0138889f + 1e-5f);
  // Needs at least one shot beyond 5 degrees, so it relies on the low skill of 0.3 and the many
  // shots; raising the skill narrows the spread.
  EXPECT_GT(SIM_abs(minYaw) > SIM_abs(maxYaw) ? SIM_abs(minYaw) : SIM_abs(maxYaw), 0.0138889f)
      << "the outward side goes past the inward bound";
}

TEST_F(PenaltyKickError, ADrivenLowShotLosesUpToAFifthAndGetsTopSpin) {
  SSRand::Seed(9);
  for (int i = 0; i < 200; ++i) {
    float yaw, pitch, len, spin;
    Shot(0.8f, PKS_DRIVEN, PKZ_RIGHT_LOW, &yaw, &pitch, &len, &spin);
    EXPECT_GE(len, 0.8f - 1e-4f);
    EXPECT_LE(len, 1 + 1e-4f);
    EXPECT_EQ(spin, 0.05f);
    // The same shot type aimed high is the control: length and spin must come through unchanged.
    Shot(0.8f, PKS_DRIVEN, PKZ_RIGHT_HIGH, &yaw, &pitch, &len, &spin);
    EXPECT_NEAR(len, 1, 1e-4f);
    EXPECT_EQ(spin, 0.03f);
  }
}

TEST(PenaltyKick, PressureLevels) {
  // The two shoot-out flags weigh oppositely: a kick that can win it puts the keeper at 3 and the
  // kicker at 2, one that must be scored swaps them. Late in a match a level score or a deficit
  // gives 2 and a lead 1; in practice the level rises at a count of 3.
  const struct {
    bool keeper, shootout;
    std::uint32_t flags;
    bool late;
    std::int32_t lead;
    bool practice;
    std::int32_t count, level;
  } cases[] = {
      {true, true, 0x02, false, 0, false, 0, 3},  {false, true, 0x02, false, 0, false, 0, 2},
      {true, true, 0x04, false, 0, false, 0, 2},  {false, true, 0x04, false, 0, false, 0, 3},
      {false, false, 0, true, 0, false, 0, 2},    {true, false, 0, true, 1, false, 0, 1},
      {false, false, 0, true, -1, false, 0, 2},   {false, false, 0, true, 1, false, 0, 1},
      {false, false, 0, false, 0, false, 0, 1},   {false, false, 0, false, 0, true, 3, 2},
      {false, false, 0, false, 0, true, 2, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PK_pressureLevel(c.keeper, c.shootout, c.flags, c.late, c.lead, c.practice, c.count), c.level)
        << c.keeper << c.shootout << c.flags << c.late << c.lead;
}

}  // namespace

namespace {

class PenaltyReaction : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    // Empties the goal list after the match has started, so a test can check the case before any
    // goal.
    STATS_lists().goalCount = 0;
  }
  void TearDown() override {
    // The restart kind and shoot-out record are shared state that would otherwise carry over into
    // later tests.
    GAME_flow().restartKind = 0;
    RULES_state().shootout = ShootoutRecord{};
    PitchTest::TearDown();
  }
  void Newest(std::uint8_t g0, std::uint8_t g1) {
    StatsLists& l = STATS_lists();
    // Clears the whole entry first, so nothing but the two scores differs from a default goal.
    l.goals[0] = GoalEntry{};
    l.goals[0].goals0 = g0;
    l.goals[0].goals1 = g1;
    l.goalCount = 1;
  }
  // The sizes drawn over many calls, as a bit set of 0..2 and none.
  int Sizes(bool a, bool b) {
    int seen = 0;
    // A size with a one in ten chance would be missed by all 200 draws less than once in a billion
    // runs.
    for (int i = 0; i < 200; ++i) {
      const std::int32_t s = PK_calculateReactionSize(a, b);
      // Low is 1, medium 2, high 4 and none 8, so an expected 2 | 4 also asserts that low and none
      // never turned up.
      seen |= s < 0 ? 8 : 1 << s;
    }
    return seen;
  }
};

TEST_F(PenaltyReaction, SizeByRestartKindShootOutWeightAndScore) {
  SSRand::Seed(6);
  GAME_flow().restartKind = 8;
  // Both arguments are set, which gives none under kind 7 below, so the period's end has to be
  // decided before them.
  EXPECT_EQ(Sizes(true, true), 4) << "a period's end: high";
  GAME_flow().restartKind = 7;
  EXPECT_EQ(Sizes(true, true), 8) << "both set: none";
  EXPECT_EQ(Sizes(true, false), 4) << "before any goal: high";
  Newest(1, 1);
  EXPECT_EQ(Sizes(false, true), 4);
  // The reaction shrinks as the gap widens: one goal gives medium or high, two low or medium,
  // three low alone.
  Newest(2, 1);
  EXPECT_EQ(Sizes(false, false), 2 | 4);
  Newest(0, 2);
  EXPECT_EQ(Sizes(false, false), 1 | 2);
  Newest(4, 1);
  EXPECT_EQ(Sizes(false, false), 1);
  // The 4-1 goal is still listed and would give low alone, so the results below show that a
  // shoot-out ignores the score as well as the two arguments.
  GAME_flow().restartKind = 6;
  ShootoutRecord& r = RULES_state().shootout;
  r.kickNumber = 1;
  EXPECT_EQ(Sizes(true, true), 1 | 2) << "an early kick of a shoot-out";
  r.kickNumber = 3;
  EXPECT_EQ(Sizes(true, true), 1 | 2 | 4);
  // The kick number stays at 3, so losing the low size is due to the flag alone; it is cleared
  // again before kick 4 is tried.
  r.flags = 0x04;
  EXPECT_EQ(Sizes(true, true), 2 | 4) << "a kick that must be scored";
  r.flags = 0;
  r.kickNumber = 4;
  EXPECT_EQ(Sizes(true, true), 2 | 4);
}

}  // namespace
