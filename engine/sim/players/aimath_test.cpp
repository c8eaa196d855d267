/*
 * Checks the ground-plane helpers, the random draws, the heading tracker and the float conversion
 * against values worked out by hand, then tests the shape of the random output statistically. The
 * random generator and the simulation clock are shared state, so tests that draw seed first and
 * the tracker test sets the clock before each update. The statistical tests pass their samples
 * through a temporary file to a Python script and judge the p-value it prints. They therefore need
 * a shell, /usr/bin/python3, NumPy and SciPy on the machine.
 */
#include "engine/sim/players/aimath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "platform/base/threads.h"

namespace {

TEST(AimathTest, Headings) {
  const COORD3 o{0, 0, 0};
  struct Case { COORD3 q; float heading; };
  const Case cases[] = {{{0, 0, 1}, 0.0f}, {{1, 0, 0}, 0.25f}, {{0, 0, -1}, 0.5f}, {{-1, 0, 0}, -0.25f}};
  for (const auto& c : cases) EXPECT_EQ(AIMATH_headingBetween(&o, &c.q), c.heading) << c.q.x << "," << c.q.z;
  float d, h;
  // The height of 7 must play no part: 3 and 4 on the ground give exactly 5.
  const COORD3 q{3, 7, 4};
  AIMATH_distanceAndHeading(&o, &q, &d, &h);
  EXPECT_EQ(d, 5.0f);
  EXPECT_NEAR(h, std::atan2(3.0, 4.0) / (2 * M_PI), 1e-7);

  COORD3 out;
  const COORD3 origin{1, 9, 1};
  AIMATH_offsetByHeading(&origin, 2, 0.25f, &out);
  EXPECT_EQ(out.x, 3.0f);
  EXPECT_NEAR(out.z, 1.0f, 1e-6);
  EXPECT_EQ(out.y, 9.0f);

  GroundOffset g;
  AIMATH_groundOffsetApprox(&o, &q, &g);
  EXPECT_EQ(g.distance, 5.5f);
  EXPECT_EQ(g.dx, 3.0f);
  PolarRecord pr;
  AIMATH_polarOffset(2, 0.25f, &pr);
  EXPECT_EQ(pr.x, 2.0f);
  EXPECT_EQ(pr.w, 1024.0f);
}

TEST(AimathTest, TurnPredicates) {
  struct Case { const char* name; float a, b, c; bool between; };
  const Case cases[] = {
      {"inside", 0, -0.1f, 0.1f, true},
      {"across the half turn", 0.5f, -0.4f, 0.4f, true},
      {"b equals c", 0, 0.1f, 0.1f, false},
      {"on an end", 0.1f, -0.1f, 0.1f, false},
      {"outside", 0.3f, -0.1f, 0.1f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(AIMATH_isAngleBetween(c.a, c.b, c.c), c.between) << c.name;
  EXPECT_TRUE(AIMATH_isTurnPositive(0.1f, 0.0f));
  // -0.45 - 0.45 is -0.9, a tenth of a turn forward once wrapped.
  EXPECT_TRUE(AIMATH_isTurnPositive(-0.45f, 0.45f));  // wraps
  EXPECT_TRUE(AIMATH_isTurnNegative(0.45f, -0.45f));
  EXPECT_FALSE(AIMATH_isTurnNegative(0.2f, 0.2f));
  // The midpoint across the wrap is the half turn, which comes out as -0.5 and not 0.5.
  EXPECT_NEAR(AIMATH_headingMidway(0.45f, -0.45f), -0.5f, 1e-6);
  EXPECT_NEAR(AIMATH_headingMidway(0.1f, 0.3f), 0.2f, 1e-6);
}

TEST(AimathTest, WrapPhaseAndQuantize) {
  struct Case { float x, want; };
  const Case cases[] = {{1.25f, 0.25f}, {-0.25f, 0.75f}, {0.99995f, 0.0f}, {0.5f, 0.5f}, {3.0f, 0.0f}, {-2.0f, 0.0f}};
  for (const auto& c : cases) EXPECT_EQ(AIMATH_wrapPhase(c.x), c.want) << c.x;
  // 10.2 rounds to 10, which holds while the new value is within 0.75 of it; 10.8 and 9.2 are just
  // outside.
  const Case quantized[] = {{10.7f, 10.0f}, {10.8f, 11.0f}, {9.3f, 10.0f}, {9.2f, 9.0f}};
  for (const auto& c : quantized) EXPECT_EQ(AIMATH_quantizeWithHysteresis(10.2f, c.x, 1.0f), c.want) << c.x;
}

TEST(AimathTest, SegmentIntersection) {
  // The first segment lies at height 5, so the check that out.y is 0 shows the height is set and
  // not interpolated.
  const COORD3 a{0, 5, 0}, b{10, 5, 10}, c{0, 0, 10}, d{10, 0, 0};
  COORD3 out{7, 7, 7};
  ASSERT_TRUE(AIMATH_segmentIntersection(&a, &b, &c, &d, &out));
  EXPECT_EQ(out.x, 5.0f);
  EXPECT_EQ(out.z, 5.0f);
  EXPECT_EQ(out.y, 0.0f);
  // Touching at an end point counts.
  const COORD3 e{10, 0, 10}, f{20, 0, 0};
  EXPECT_TRUE(AIMATH_segmentIntersection(&a, &b, &e, &f, nullptr));
  // Parallel: false, out untouched.
  const COORD3 g{0, 0, 1}, h{10, 0, 11};
  out = {7, 7, 7};
  EXPECT_FALSE(AIMATH_segmentIntersection(&a, &b, &g, &h, &out));
  EXPECT_EQ(out.x, 7.0f);
  // Crossing lines beyond the segments' ends.
  const COORD3 i{20, 0, 0}, j{30, 0, -10};
  // The two lines meet at (10, 10). That is the accepted end of the first segment but parameter -1
  // of the second, so the second range check alone rejects it.
  EXPECT_FALSE(AIMATH_segmentIntersection(&a, &b, &i, &j, nullptr));
}

TEST(AimathTest, CircleTangentsAndLineCircle) {
  const COORD3 c{0, 0, 0}, p{0, 0, 2};
  COORD3 t1, t2;
  ASSERT_TRUE(AIMATH_circleTangentPoints(&p, &c, 1, &t1, &t2));
  // The points are (0.866, 0.5) and (-0.866, 0.5). The loop checks what makes a tangent point and
  // not their order.
  for (const COORD3& t : {t1, t2}) {
    EXPECT_NEAR(t.x * t.x + t.z * t.z, 1.0f, 1e-6);                 // on the circle
    EXPECT_NEAR(t.x * (p.x - t.x) + t.z * (p.z - t.z), 0.0f, 1e-6);  // radius ⟂ tangent
  }
  EXPECT_NE(t1.x, t2.x);
  const COORD3 inside{0, 0, 0.5f};
  EXPECT_FALSE(AIMATH_circleTangentPoints(&inside, &c, 1, &t1, &t2));

  const COORD3 a{-2, 0, 0}, b{2, 0, 0};
  float s1 = 9, s2 = 9;
  ASSERT_TRUE(AIMATH_lineCircleIntersection(&a, &b, &c, 1, &s1, &s2));
  // The line runs from x = -2 to 2 and meets the circle at -1 and 1, a quarter and three quarters
  // of the way.
  EXPECT_EQ(s1, 0.25f);
  EXPECT_EQ(s2, 0.75f);
  const COORD3 far{-2, 0, 5}, far2{2, 0, 5};
  EXPECT_FALSE(AIMATH_lineCircleIntersection(&far, &far2, &c, 1, &s1, &s2));
  const COORD3 onCircle{1, 0, 0};
  // The marker shows that a zero-length line on the circle returns true without writing the
  // parameters. The last check uses a point two units from the centre, which gives false.
  s1 = 9;
  EXPECT_TRUE(AIMATH_lineCircleIntersection(&onCircle, &onCircle, &c, 1, &s1, &s2));
  EXPECT_EQ(s1, 9.0f);
  EXPECT_FALSE(AIMATH_lineCircleIntersection(&a, &a, &c, 1, &s1, &s2));
}

TEST(AimathTest, GaussianDrawsPairs) {
  // Each attempt takes two draws, so the count is even however many are rejected. Many seeds are
  // tried so that runs with rejected attempts are covered as well.
  for (int seed = 0; seed < 200; ++seed) {
    SSRand::Seed(seed);
    float second;
    AIMATH_gaussianRandNum(0, 1, &second);
    const int draws = SSRand::DrawCount();
    ASSERT_GE(draws, 2);
    ASSERT_EQ(draws % 2, 0) << seed;
  }
}

TEST(AimathTest, SkillBiasedBounds) {
  // Seed 0's first draw is 512; find seeds whose first draw is 32768.
  SSRand::Seed(0);
  // At skill 0 the lower exponent is 1 and the formula reduces to 2 * u * a, about 0.0078 for this
  // draw.
  const float low = AIMATH_skillBiasedRandomNumberGet(0.5f, 0.0f);
  EXPECT_NEAR(low, 0.5f * (2 * 512 / 65535.0f), 1e-5);  // skill 0: lower half linear
  SSRand::Seed(1);
  for (int i = 0; i < 20000; ++i) {
    // 11 and 7 share no factor, so the loop goes through all 77 pairs of a and b.
    const float a = (i % 11) / 10.0f, b = (i % 7) / 6.0f;
    const float r = AIMATH_skillBiasedRandomNumberGet(a, b);
    ASSERT_TRUE(r >= 0 && r <= 1) << r;
    if (SSRand::LastValue() == 32768) {
      EXPECT_GE(r, a);
      EXPECT_LT(r - a, 1e-6f);
    }
  }
  // Each call takes exactly one draw. The draw made under seed 0 is not included, as seeding
  // restarts the count.
  EXPECT_EQ(SSRand::DrawCount(), 20000);
  SSRand::Seed(3);
  for (int i = 0; i < 100; ++i) {
    // Both arguments are far outside 0..1, which leaves the final clamp to keep the result in
    // range.
    const float r = AIMATH_skillBiasedRandomNumberGet(2.0f, -3.0f);
    ASSERT_TRUE(r >= 0 && r <= 1);
  }
}

TEST(AimathTest, HeadingStabilityTracker) {
  HeadingStabilityTracker t;
  SIM_setNow(100);
  t.Reset();
  EXPECT_EQ(t.lastTick, 100);
  // The same heading every tick: stable for n = 1 from the second update.
  std::vector<bool> got;
  for (int i = 0; i < 4; ++i) {
    // The clock moves along with the updates, so the gap is 0 at each query and the counters alone
    // decide.
    SIM_setNow(101 + i);
    t.Update(0.3f);
    got.push_back(t.IsStable(1));
  }
  // The first update jumps from the reset's 0 to 0.3 and counts as a change; the repeats after it
  // do not.
  EXPECT_EQ(got, (std::vector<bool>{false, true, true, true}));

  // Alternating 20 degrees apart: unstable for five, stable on the sixth.
  t.Reset();
  got.clear();
  for (int i = 0; i < 13; ++i) {
    SIM_setNow(200 + i);
    t.Update(i % 2 ? 20.0f / 360.0f : 0.0f);
    got.push_back(t.IsStable(1));
  }
  // The first update (0 against the reset's 0) is a small change.
  EXPECT_EQ(got, (std::vector<bool>{true, false, false, false, false, false, true, false, false, false, false,
                                     false, true}));
  // Not updated in the previous tick: stable whatever n.
  SIM_setNow(212 + 2);
  // The last update was at tick 212, so at 214 the gap of 2 overrides the counters.
  EXPECT_TRUE(t.IsStable(100));
  SIM_setNow(212 + 1);
  // At a gap of 1 the counters decide again, and a single stable update is short of 100.
  EXPECT_FALSE(t.IsStable(100));
}

TEST(SimFloatTest, FloatToInt) {
  struct Case { float x; std::int32_t want; };
  // Conversion truncates toward zero. 2147483520 is the largest float below 2^31 and -2147483904
  // the first one below -2^31; values out of range, NaN and the infinities give INT32_MIN.
  const Case cases[] = {
      {1.9f, 1}, {-1.9f, -1}, {0.0f, 0}, {2147483520.0f, 2147483520}, {-2147483648.0f, INT32_MIN},
      {2147483648.0f, INT32_MIN}, {-2147483904.0f, INT32_MIN}, {std::numeric_limits<float>::quiet_NaN(), INT32_MIN},
      {std::numeric_limits<float>::infinity(), INT32_MIN}, {-std::numeric_limits<float>::infinity(), INT32_MIN},
  };
  for (const auto& c : cases) EXPECT_EQ(SIM_floatToInt(c.x), c.want) << c.x;
  SIM_setFloatMode();
  // The mask ignores the low six bits; the others must match exactly.
  EXPECT_EQ(SIM_floatMode() & 0xFFC0u, 0x1F80u);
}

// Statistical checks by SciPy: samples go to a file, a short script tests them
// and prints the p-value.
double SciPyPValue(const std::vector<float>& xs, const std::string& test) {
  // The process id keeps test processes running at the same time out of each other's files.
  const auto dir = std::filesystem::temp_directory_path() / ("aimath_scipy_" + std::to_string(GetCurrentProcessId()));
  std::filesystem::create_directories(dir);
  const auto data = dir / "x.txt";
  {
    std::ofstream f(data);
    // Nine significant digits are enough to restore a float exactly.
    f.precision(9);
    for (float x : xs) f << x << "\n";
  }
  // The command wraps the script in double quotes, so the script and the test expression passed in
  // may use only single quotes.
  const std::string script = "import numpy as np, scipy.stats as st; x = np.loadtxt('" + data.string() +
                             "'); print(" + test + ")";
  const auto out = dir / "p.txt";
  const std::string cmd = "/usr/bin/python3 -c \"" + script + "\" > '" + out.string() + "'";
  const int rc = std::system(cmd.c_str());
  // If the script prints nothing p stays -1, which also fails the callers' 0.001 limit.
  double p = -1;
  std::ifstream in(out);
  in >> p;
  std::filesystem::remove_all(dir);
  EXPECT_EQ(rc, 0);
  return p;
}

TEST(AimathStatsTest, GaussianIsNormal) {
  SSRand::Seed(2024);
  std::vector<float> xs;
  // 5000 calls give 10000 samples. Adding the second of each pair tests it against the same
  // distribution as the first.
  for (int i = 0; i < 5000; ++i) {
    float second;
    xs.push_back(AIMATH_gaussianRandNum(3.0f, 2.0f, &second));
    xs.push_back(second);
  }
  // The seed is fixed, so the samples and the verdict repeat from run to run.
  EXPECT_GT(SciPyPValue(xs, "st.kstest(x, 'norm', args=(3.0, 2.0)).pvalue"), 0.001);
}

TEST(AimathStatsTest, DrawsAreUniform) {
  SSRand::Seed(99);
  std::vector<float> xs, ys;
  for (int i = 0; i < 20000; ++i) xs.push_back(static_cast<float>(SSRand::Next("?t", 0) >> 10));  // 64 bins
  // minlength keeps trailing empty bins in the test; about 312 draws are expected in each of the
  // 64.
  EXPECT_GT(SciPyPValue(xs, "st.chisquare(np.bincount(x.astype(int), minlength=64)).pvalue"), 0.001);
  // Both bounds can be drawn, giving ten values; adding 3 moves them to 0..9 because bincount
  // takes no negatives.
  for (int i = 0; i < 20000; ++i) ys.push_back(static_cast<float>(SSRand::NextInRange(-3, 6, "?t", 0) + 3));
  EXPECT_GT(SciPyPValue(ys, "st.chisquare(np.bincount(x.astype(int), minlength=10)).pvalue"), 0.001);
}

TEST(AimathStatsTest, SkillBiasedMedianIsA) {
  struct Case { float a, b; };
  // The skill differs from case to case, but it only reshapes each side of a, so half the draws
  // should still fall below it.
  for (const Case c : {Case{0.3f, 0.0f}, Case{0.7f, 1.0f}, Case{0.5f, 0.5f}}) {
    SSRand::Seed(7);
    std::vector<float> xs;
    for (int i = 0; i < 4000; ++i) xs.push_back(AIMATH_skillBiasedRandomNumberGet(c.a, c.b));
    // A binomial test that half the draws lie below a.
    const std::string test = "st.binomtest(int((x < " + std::to_string(c.a) + ").sum()), len(x), 0.5).pvalue";
    EXPECT_GT(SciPyPValue(xs, test), 0.001) << c.a << " " << c.b;
  }
}

}  // namespace
