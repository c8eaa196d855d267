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

// The shooting and passing curves run between the end values they are tuned
// for, with the sample counts their callers read them with.
TEST(Curves, KickSystemCurvesEnds) {
  CURVE_init();
  struct Case {
    int curve, count;
    float first, last;
  };
  const Case cases[] = {
      {4, 21, 0.3f, 1},           {5, 21, 0.201f, 0.9f},        {25, 11, 0.999f, 0.104f},
      {33, 11, 0, 0.7f},          {85, 11, 1.1f, 1.201f},       {97, 11, 0, 0.6f},
      {142, 10, 18.271f, 31.849f}, {143, 10, 25.147f, 44.77f},  {150, 10, 0, 1},
      {151, 11, 449.136f, 2373.84f}, {153, 11, 0.005556f, 0.027778f}, {161, 11, 0.000278f, 0.040675f},
      {162, 11, 0.3f, 1},         {210, 7, 1.002f, 0.988f},     {219, 11, 0, 65},
      {239, 11, 0, 0.01f},        {240, 11, 0.019f, 0.035f},    {247, 11, 0.0394972f, 0.0951222f},
      {260, 10, 0.0092556f, 0.091325f}, {263, 11, 13.214f, 38.315f}, {287, 11, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CURVE_count(c.curve), c.count) << c.curve;
    EXPECT_FLOAT_EQ(CURVE_eval(c.curve, 0), c.first) << c.curve;
    EXPECT_FLOAT_EQ(CURVE_eval(c.curve, 1), c.last) << c.curve;
  }
  // The weak-foot penalties keep their worst value up to a weak-foot
  // input of 0.2 (the weakest rating); the raised-ball factor peaks.
  EXPECT_FLOAT_EQ(CURVE_eval(162, 0.2f), 0.3f);
  EXPECT_GT(CURVE_eval(162, 0.3f), 0.3f);
  EXPECT_NEAR(CURVE_eval(210, 1.0f / 3), 1.163f, 1e-6f);
  // The distance lifts stay small until the power nears its top.
  EXPECT_LT(CURVE_eval(161, 0.5f), 0.1f * 0.040675f);
}

// The tuned curves answer their callers the right way round: a better
// rating traps and kicks better, a better kicker's error draw lies
// below a worse one's at every draw, and no error or rate leaves its range.
TEST(Curves, TunedCurvesRunTheWayTheirCallersRead) {
  CURVE_init();
  // Rising with their input, from first to last (each between the bounds).
  struct Rise {
    int curve;
    float lo, hi;
  };
  const Rise rising[] = {
      {108, 0.75f, 1.25f}, {109, 0.75f, 1.25f}, {113, 0.0625f, 0.5f}, {105, 2, 25}, {136, 10, 45}, {138, 10, 45},
      {92, 0, 0.2f},      {93, 0, 0.2f},     {98, 0, 0.5f},    {99, 0, 0.5f},       {128, 0, 1},
      {129, 0, 1},        {132, 0, 1},       {133, 0, 1},      {134, 0, 1},         {135, 0, 1},
      {276, 0, 1},        {277, 0, 1},       {278, 0, 1},      {279, 0, 1},
  };
  for (const Rise& r : rising) {
    EXPECT_LT(CURVE_eval(r.curve, 0), CURVE_eval(r.curve, 1)) << r.curve;
    for (int i = 0; i < 10; ++i) {
      const float a = CURVE_eval(r.curve, i / 10.0f), b = CURVE_eval(r.curve, (i + 1) / 10.0f);
      EXPECT_LE(a, b) << r.curve << " at " << i;
      EXPECT_GE(a, r.lo) << r.curve;
      EXPECT_LE(b, r.hi) << r.curve;
    }
  }
  // A placed free kick is slower and climbs steeper than a driven one,
  // both flatter with power.
  EXPECT_GT(CURVE_eval(137, 0), CURVE_eval(137, 1));
  EXPECT_GT(CURVE_eval(139, 0), CURVE_eval(139, 1));
  // Pairs (better, worse) read at the same draw.
  const int pairs[][2] = {{128, 129}, {132, 133}, {134, 135}, {132, 134}, {276, 277}, {278, 279}};
  for (const auto& p : pairs)
    for (int i = 0; i <= 10; ++i)
      EXPECT_LE(CURVE_eval(p[0], i / 10.0f), CURVE_eval(p[1], i / 10.0f)) << p[0] << " " << p[1] << " at " << i;
  for (int i = 0; i <= 10; ++i) {
    EXPECT_GT(CURVE_eval(137, i / 10.0f), CURVE_eval(139, i / 10.0f)) << i;
    EXPECT_LT(CURVE_eval(136, i / 10.0f), CURVE_eval(138, i / 10.0f)) << i;
  }
}

// The running curves: the acceleration factor (125) and the sprint bonus
// (126) rise in proportion to their ratings, the stamina factor of the
// sprint bonus (127) is the condition curve (124), and the stop and turn
// rate (272) runs from 0.9 to 1.1, inside the clamp its caller puts on it.
TEST(Curves, RunningCurvesRiseWithTheirRatings) {
  CURVE_init();
  for (float x : {0.0f, 0.25f, 0.5f, 0.7f, 1.0f}) {
    EXPECT_NEAR(CURVE_eval(125, x), x, 1e-6f) << x;
    EXPECT_NEAR(CURVE_eval(126, x), x, 1e-6f) << x;
    EXPECT_FLOAT_EQ(CURVE_eval(127, x), CURVE_eval(124, x)) << x;
    EXPECT_NEAR(CURVE_eval(272, x), 0.9f + 0.2f * x, 1e-6f) << x;
  }
  EXPECT_EQ(CURVE_count(127), 11);
}

}  // namespace
