// The curve table's shape and its lookup.
#include <gtest/gtest.h>

#include "engine/sim/match/curves.h"

namespace {

TEST(Curves, TableShape) {
  CURVE_init();
  int elevens = 0;
  for (int k = 0; k < kCurveCount; ++k) {
    EXPECT_GE(CURVE_count(k), 3);
    EXPECT_LE(CURVE_count(k), 21);
    if (CURVE_count(k) == 11) ++elevens;
  }
  EXPECT_EQ(elevens, 264);
  EXPECT_EQ(CURVE_start(kCurveCount - 1) + CURVE_count(kCurveCount - 1), kCurveSamples);
}

TEST(Curves, LookupInterpolatesLinearly) {
  CURVE_init();
  struct Case {
    int curve;
    float x, expect;
  };
  const Case cases[] = {{124, 0.05f, 0.708f}, {124, 0.0f, 0.666f}, {124, 1.0f, 1.0f}, {124, 0.55f, 0.9925f},
                        {0, 0.0f, 0.146f},    {0, 1.0f, 0.001f},   {0, 0.95f, 0.0155f}, {1, 0.5f, 0.482f},
                        {288, 0.15f, 0.019f}, {288, 1.0f, 0.75f},  {124, -1.0f, 0.666f}, {124, 2.0f, 1.0f}};
  for (const Case& c : cases) EXPECT_NEAR(CURVE_eval(c.curve, c.x), c.expect, 1e-6f) << c.curve << " at " << c.x;
}

TEST(Curves, EveryCurveEndsExactlyAtItsSamples) {
  CURVE_init();
  for (int k = 0; k < kCurveCount; ++k) {
    EXPECT_EQ(CURVE_eval(k, 0.0f), CURVE_sample(k, 0)) << k;
    EXPECT_EQ(CURVE_eval(k, 1.0f), CURVE_sample(k, CURVE_count(k) - 1)) << k;
  }
  EXPECT_EQ(CURVE_eval(-1, 0.5f), 0.0f);
  EXPECT_EQ(CURVE_eval(kCurveCount, 0.5f), 0.0f);
}

}  // namespace
