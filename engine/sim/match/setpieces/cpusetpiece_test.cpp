// The computer taker's skills by difficulty, shot or cross, the lofted
// ranges and power, the cross and box targets and the short pass.
#include "engine/sim/match/setpieces/cpusetpiece.h"

#include <gtest/gtest.h>

#include "engine/sim/players/ssrand.h"

namespace {

TEST(CpuSetPiece, SkillsAtDifficultyZeroAreCutByAFifthAndNeverBelowPointTwo) {
  // A fixed seed makes the random draws, and so the two averages, repeatable.
  SSRand::Seed(12);
  double sum0 = 0, sum3 = 0;
  constexpr int kDraws = 2000;
  for (int i = 0; i < kDraws; ++i) {
    // Level 3 lies outside the cut table, so b is noised but not reduced and serves as the
    // baseline for a.
    const float a = CPUSP_skill(0.8f, 0), b = CPUSP_skill(0.8f, 3), low = CPUSP_skill(0.1f, 0);
    EXPECT_GE(a, 0.2f);
    EXPECT_LE(a, 1.0f);
    EXPECT_GE(low, 0.2f) << "the floor";
    sum0 += a;
    sum3 += b;
  }
  EXPECT_NEAR(sum0 / kDraws, 0.8 * 0.8, 0.01);
  // The upper bound of 1 is four standard deviations above 0.8, so clamping hardly shifts this
  // average.
  EXPECT_NEAR(sum3 / kDraws, 0.8, 0.01);
}

TEST(CpuSetPiece, ShotOrCrossByTheBallsDistance) {
  // The box line falls at 2520 - 864 = 1656. The cases straddle both draw thresholds, and the
  // negative z covers the other end.
  const float L = 2520;
  const struct {
    float z;
    std::int32_t draw;
    bool cross;
  } cases[] = {
      {L - 1200, 4, true}, {L - 1200, 5, false}, {L - 864, 79, true}, {L - 864, 80, false}, {-(L - 500), 90, false},
  };
  for (const auto& c : cases) EXPECT_EQ(CPUSP_isCross(c.z, L, c.draw), c.cross) << c.z << " " << c.draw;
}

TEST(CpuSetPiece, LoftedRangesAndPower) {
  const LoftRange g = CPUSP_loftRange(LOFT_CPU_GOALKICK);
  EXPECT_EQ(g.minD, 1440);
  EXPECT_EQ(g.maxH, 608);
  EXPECT_EQ(CPUSP_loftRange(LOFT_HUMAN_LAYOFF).maxD, 2160);
  EXPECT_EQ(CPUSP_loftRange(LOFT_CPU_NONATTACKING).minH, 120);
  EXPECT_EQ(CPUSP_loftRange(LOFT_HUMAN).maxD, 2400);
  EXPECT_FLOAT_EQ(CPUSP_powerForDistance(720, 720, 2400), 0.2f) << "raised to 0.2";
  // Half way along the range: (1560 - 720) / 1680 = 0.5.
  EXPECT_FLOAT_EQ(CPUSP_powerForDistance(1560, 720, 2400), 0.5f);
  EXPECT_FLOAT_EQ(CPUSP_powerForDistance(9000, 720, 2400), 1.0f);
  // An empty range gives 0 and not the 0.2 floor, because it returns before the clamp.
  EXPECT_FLOAT_EQ(CPUSP_powerForDistance(500, 0, 0), 0.0f);
}

TEST(CpuSetPiece, CrossAndBoxTargets) {
  // Draws of 0.5 cancel the spread and leave the bare centre; 0.85 itself already selects the near
  // post.
  const COORD3 nearPost = CPUSP_crossTarget(500, 2000, 0.85f, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(nearPost.x, 144);
  EXPECT_FLOAT_EQ(nearPost.z, 2200);
  // Draws of 1 and 0 reach opposite edges of the spread, and a ball beyond 864 from the middle
  // takes the 1.13 depth factor.
  const COORD3 farPost = CPUSP_crossTarget(1000, 2000, 0.2f, 1, 0);
  EXPECT_FLOAT_EQ(farPost.x, -336 + 192);
  EXPECT_FLOAT_EQ(farPost.z, 2000 * 1.13f - 144);
  // The negative penalty spot keeps its sign through the scaling, so the target stays at that end.
  const COORD3 box = CPUSP_boxTarget(false, -300, -2000, 0.5f, 0.5f);
  EXPECT_FLOAT_EQ(box.x, 144);
  EXPECT_FLOAT_EQ(box.z, -2100);
  EXPECT_FLOAT_EQ(CPUSP_boxTarget(true, 300, 2000, 0, 0.5f).x, -336 - 576);
}

TEST(CpuSetPiece, ShortPassPowerAndTicks) {
  EXPECT_FLOAT_EQ(CPUSP_passPower(144), 0);
  EXPECT_FLOAT_EQ(CPUSP_passPower(1104), 0.5f);
  EXPECT_FLOAT_EQ(CPUSP_passPower(5000), 1);
  EXPECT_EQ(CPUSP_passTicks(0), 30);
  EXPECT_EQ(CPUSP_passTicks(0.5f), 60);
  EXPECT_EQ(CPUSP_passTicks(1), 90);
}

}  // namespace
