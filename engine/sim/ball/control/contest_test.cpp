// Tests of the contests: the jostle buckets and tables, the separation and
// share of the static jostle, a pair pushing with no force, the off-ball
// jostle (empty bucket, time budget, both players retargeting), the
// break-away gate and the side-by-side run that never holds where it is
// tested.
#include "engine/sim/ball/control/contest.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/receiver.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Close-table pairs of 20 and 60 ticks.
std::string JostleBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq canned JOSTLE_PUSH_BACK_2 category=0
  key clip=WALK end=20 limit=20
seq canned JOSTLE_PUSH_BACK category=0
  key clip=WALK end=20 limit=20
seq canned JOSTLE_PUSH_FRONT category=0
  key clip=WALK end=40 limit=40
seq canned JOSTLE_PUSH_FRONT_2 category=0
  key clip=WALK end=40 limit=40
)";
}

class Contest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(JostleBank()));
    trap_initJostleTables();
    trap_resetJostleSettings();
    p = scene.P(1, 5);
    q = scene.P(0, 5);
    SIM_setNow(300);
    SSRand::Seed(5);
  }
  void TearDown() override {
    Settings::Instance().SetInt("INAIR_ENABLED", 0);
    trap_resetJostleSettings();
  }
  controltest::DribbleScene scene;
  Player* p = nullptr;
  Player* q = nullptr;
};

TEST(ContestBuckets, HeadingBuckets) {
  struct Case {
    float heading;
    std::int32_t bucket;
  } cases[] = {{0, 0},      {0.0624f, 0},  {0.0625f, 1}, {0.125f, 1}, {0.25f, 2}, {0.375f, 3},
               {0.5f, 4},   {-0.5f, 4},    {-0.0625f, 0}, {-0.07f, 7}, {-0.25f, 6}, {-0.375f, 5}};
  for (const Case& c : cases) EXPECT_EQ(trap_headingBucket(c.heading), c.bucket) << c.heading;
}

// The contest's jostle group by the side the partner is on; exactly -1/8
// is the left group, exactly 1/8 the forward one.
TEST(ContestBuckets, JostleGroupByThePartnersSide) {
  struct Case {
    float d;
    const char* group;
  } cases[] = {{0, "FWD"},       {0.125f, "FWD"},   {0.126f, "RIGHT"}, {0.375f, "RIGHT"}, {0.376f, "BACK"},
               {-0.125f, "LEFT"}, {-0.124f, "FWD"}, {-0.375f, "LEFT"}, {-0.376f, "BACK"}, {0.5f, "BACK"}};
  for (const Case& c : cases)
    EXPECT_EQ(std::string(trap_contestJostleGroup(c.d)), std::string("SLOW_MARKING_JOSTLE_") + c.group + "_MG")
        << c.d;
}

TEST_F(Contest, TablesHoldTheBankPairsOnly) {
  // Front and back pairs in buckets 0, 1 and 3 of the close table; none of
  // the side pairs or pull pairs are in the bank.
  for (int b : {0, 1, 3}) EXPECT_EQ(trap_jostleTableBucket(2, b).count, 2) << b;
  for (int b : {2, 4, 5, 6, 7}) EXPECT_EQ(trap_jostleTableBucket(2, b).count, 0) << b;
  for (int b = 0; b < kJostleBuckets; ++b) EXPECT_EQ(trap_jostleTableBucket(0, b).count, 0) << b;
  const JostleEntry& e = trap_jostleTableBucket(2, 3).entries[0];
  EXPECT_EQ(e.a, MOVERT::MatchBank()->FindSequence("JOSTLE_PUSH_BACK"));
  EXPECT_EQ(e.b, MOVERT::MatchBank()->FindSequence("JOSTLE_PUSH_BACK_2"));
  EXPECT_FLOAT_EQ(e.lengthA, 20);
}

TEST_F(Contest, SeparationAfterTenTicksOrFortyWithTheStartUpValue) {
  const float angle = 120.0f / 360;
  struct Case {
    float force, push;
    std::int32_t ticks;
    bool separates;
  } cases[] = {{1, angle + 0.003f, 11, true}, {1, angle + 0.003f, 10, false}, {1, angle - 0.003f, 11, false},
               {0, 0.5f, 50, false},          {1, 0.5f, 11, true}};
  for (const Case& c : cases) EXPECT_EQ(trap_jostleSeparates(c.force, c.push, 0, c.ticks), c.separates) << c.ticks;
  Settings::Instance().SetInt("STATIC_JOSTLE_SEPARATION_MIN_TIME", 40);
  trap_resetJostleSettings();
  EXPECT_FALSE(trap_jostleSeparates(1, 0.5f, 0, 11));
  EXPECT_FALSE(trap_jostleSeparates(1, 0.5f, 0, 40));
  EXPECT_TRUE(trap_jostleSeparates(1, 0.5f, 0, 41));
  Settings::Instance().SetInt("STATIC_JOSTLE_SEPARATION_MIN_TIME", 10);
}

TEST_F(Contest, ShareOfThePairsMovement) {
  EXPECT_FLOAT_EQ(trap_jostleShare(0, 0), 0.5f);
  EXPECT_FLOAT_EQ(trap_jostleShare(1, 3), 0.75f);
  EXPECT_FLOAT_EQ(trap_jostleShare(2, 0), 0);
}

TEST_F(Contest, PairWithoutPushSharesHalfAndHalfAndIsDrawnTowardFortyEight) {
  Settings::Instance().SetInt("INAIR_ENABLED", 0);
  Settings::Instance().SetFloat("STATIC_JOSTLE_NO_PAD_PUSH_FORCE", 0);
  trap_resetJostleSettings();
  scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
  scene.SetTask(q, TASK_FIRST_TOUCH, 0, false);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(q, {0, 0, 40}, 0, 0);
  scene.I(p).partner = q;
  scene.I(q).partner = p;
  trap_staticJostle(p);
  const COORD3 a = scene.B(p).actor->RootPosition(), b = scene.B(q).actor->RootPosition();
  // The midpoint stays; 40 apart is pulled out by at most 5 to 45.
  EXPECT_NEAR((a.z + b.z) / 2, 20, 1e-4f);
  EXPECT_NEAR(b.z - a.z, 45, 1e-4f);
  EXPECT_NEAR(a.x, 0, 1e-4f);
  EXPECT_NEAR(scene.I(p).receiver.pushForce, 2.5f, 1e-4f);
  Settings::Instance().SetFloat("STATIC_JOSTLE_NO_PAD_PUSH_FORCE", 0.9f);
  // 56 or more apart the contest breaks: the targeting restarts.
  scene.Place(q, {0, 0, 60}, 0, 0);
  scene.F(p).subState = 7;
  trap_staticJostle(p);
  EXPECT_EQ(scene.F(p).subState, 0);
  EXPECT_EQ(scene.I(p).partner, nullptr);
}

TEST_F(Contest, OffballJostleNeedsAFilledBucketAndTheTimeBudget) {
  // Both slow and facing each other: kind 2, the close table.
  scene.Place(p, {0, 0, 0}, 0, 2);
  scene.Place(q, {0, 0, 40}, 0.5f, 2);
  ASSERT_EQ(trap_jostleKind(p, q), 2);
  ASSERT_EQ(trap_jostleBucket(p, q, 2), 0);
  scene.I(p).receiver.contestBudget = 34;  // 20 + 15 does not fit
  EXPECT_FALSE(trap_launchOffballJostle(p, q));
  scene.I(p).receiver.contestBudget = 100;
  // Either pair of the bucket may be drawn; both fit 100.
  EXPECT_TRUE(trap_launchOffballJostle(p, q));
  EXPECT_EQ(scene.F(p).subState, 10);
  EXPECT_EQ(scene.F(q).subState, 10);
  EXPECT_EQ(scene.I(q).receiver.lastContestTick, SIM_now());
  // The opponent beside him: bucket 2, empty.
  scene.Place(q, {40, 0, 0}, 0, 2);
  ASSERT_EQ(trap_jostleBucket(p, q, 2), 2);
  EXPECT_FALSE(trap_launchOffballJostle(p, q));
}

// Two receivers of either side running shoulder to shoulder for a lofted
// ball that drops ahead of them, both early for it: the first touch's
// approach plays the defensive jostle on both, and both wait in the
// retarget sub-state.
TEST_F(Contest, TheApproachJostlesAShoulderContest) {
  scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
  scene.SetTask(q, TASK_FIRST_TOUCH, 0, false);
  scene.Place(p, {0, 0, 0}, 0, 2);
  scene.Place(q, {0, 0, 30}, 0, 2);
  BALL_placeAt({0, 0, 100}, false);
  BALL_launch(nullptr, {0, 9, 3}, 0, 0, 0, 0);
  trap_restartTargeting(p, 0);
  trap_restartTargeting(q, 0);
  ASSERT_TRUE(TARGETING_of(p) && TARGETING_of(q));
  scene.Tick();
  for (Player* who : {p, q}) {
    scene.F(who).subState = 0;
    scene.I(who).ballSerial = BALL_state().motionSerial;
    trap_planIntercept(who, &scene.I(who));
  }
  ASSERT_GE(scene.I(q).receiver.intercept.slack, 10);
  ASSERT_FALSE(trap_isContestSameTime(p));
  ASSERT_TRUE(trap_isShoulderContest(p, &scene.I(p)));
  trap_update(p);
  EXPECT_EQ(scene.F(p).subState, 10);
  EXPECT_EQ(scene.F(q).subState, 10);
}

TEST_F(Contest, UserWithoutPadControlNineNeverBreaksAway) {
  scene.Stick(p, 0, 1);
  scene.Place(p, {0, 0, -2000}, 0, 6);
  scene.Place(q, {20, 0, -1900}, 0, 6);
  BALL_placeAt({0, 0, -1800}, false);
  EXPECT_FALSE(trap_canBreakAway(p, q));
}

TEST_F(Contest, SideBySideRunNeverHoldsInTheShoulderContest) {
  // Running together 64 apart: a side-by-side run, but past the shoulder
  // contest's distance; within it they are too close for one.
  scene.Place(p, {0, 0, 0}, 0, 6);
  scene.Place(q, {0, 0, 64}, 0, 6.5f);
  EXPECT_TRUE(trap_isSideBySideRun(p, q, 64));
  EXPECT_FALSE(trap_shoulderContestSideBySide(p, q));
  for (float z : {20.0f, 41.6f}) {
    scene.Place(q, {0, 0, z}, 0, 6.5f);
    EXPECT_FALSE(trap_shoulderContestSideBySide(p, q)) << z;
  }
}

TEST_F(Contest, RaceRatioWithoutAnOpposingBallPlayer) { EXPECT_FLOAT_EQ(trap_raceRatio(p), 0.8f); }

}  // namespace
