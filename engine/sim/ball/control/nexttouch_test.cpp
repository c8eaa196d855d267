#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"

namespace {

class NextTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    a = scene.P(0, 6);
    b = scene.P(1, 6);
    scene.SetTask(a, TASK_DRIBBLE, 0, false);
    scene.SetTask(b, TASK_FIRST_TOUCH, 0, false);
    SIM_setNow(100);
  }
  controltest::DribbleScene scene;
  Player* a = nullptr;
  Player* b = nullptr;
};

TEST_F(NextTouch, EarliestClaimantControlsTheBall) {
  EXPECT_EQ(NEXTTOUCH_claim(b, 130, {1, 0, 1}, 0), b);
  EXPECT_EQ(BALL_state().controller, b);
  // A later claim of the other side does not take it.
  EXPECT_EQ(NEXTTOUCH_claim(a, 140, {2, 0, 2}, 1), b);
  EXPECT_EQ(BALL_state().controller, b);
  EXPECT_EQ(NEXTTOUCH_record().tick, 130);
  EXPECT_EQ(NEXTTOUCH_record().flag, 0) << "the winner's flag stays";
  // An earlier one does.
  EXPECT_EQ(NEXTTOUCH_claim(a, 120, {3, 0, 3}, 0), a);
  EXPECT_EQ(BALL_state().controller, a);
  EXPECT_EQ(NEXTTOUCH_sideClaimTick(1), 130);
}

TEST_F(NextTouch, SameTickClaimKeepsSideZero) {
  NEXTTOUCH_claim(b, 125, {0, 0, 0}, 0);
  EXPECT_EQ(NEXTTOUCH_claim(a, 125, {0, 0, 0}, 0), a);
  NEXTTOUCH_claim(b, 125, {0, 0, 0}, 0);
  EXPECT_EQ(NEXTTOUCH_record().player, a) << "a tie keeps side 0";
  Player* who = nullptr;
  std::int32_t tick = 0;
  ASSERT_TRUE(NEXTTOUCH_findEarliest(&who, &tick, nullptr, nullptr, nullptr));
  EXPECT_EQ(who, a);
}

TEST_F(NextTouch, ReleaseReelectsTheOtherClaimWithItsFlag) {
  NEXTTOUCH_claim(b, 135, {5, 0, 5}, 1);
  NEXTTOUCH_claim(a, 110, {0, 0, 0}, 0);
  ASSERT_EQ(NEXTTOUCH_record().player, a);
  // The dribble's exit switches the task before it releases the claim.
  scene.SetTask(a, TASK_POSITION, 0, false);
  NEXTTOUCH_release(a);
  EXPECT_EQ(NEXTTOUCH_record().player, b);
  EXPECT_EQ(NEXTTOUCH_record().valid, 1);
  EXPECT_EQ(NEXTTOUCH_record().flag, 1);
  EXPECT_EQ(BALL_state().controller, b);
  // Queries: a past claim is filtered, the flagged one skipped on request.
  const Player* who = nullptr;
  EXPECT_TRUE(BALL_getNextTouch(&who, nullptr, nullptr, false));
  EXPECT_FALSE(BALL_getNextTouch(&who, nullptr, nullptr, true));
  Player* toucher = nullptr;
  float ahead = 0;
  ASSERT_TRUE(BALLPLAY_nextTouch(&toucher, &ahead));
  EXPECT_EQ(toucher, b);
  EXPECT_FLOAT_EQ(ahead, 35);
  SIM_setNow(136);
  EXPECT_FALSE(BALL_getNextTouch(&who, nullptr, nullptr, false));
}

TEST_F(NextTouch, ClaimsOfPlayersNoLongerBallPlayersAreIgnored) {
  NEXTTOUCH_claim(b, 105, {0, 0, 0}, 0);
  scene.SetTask(b, TASK_POSITION, 0, false);
  EXPECT_EQ(NEXTTOUCH_claim(a, 150, {0, 0, 0}, 0), a);
  // A kicker whose kick has left the foot is no ball player either.
  scene.SetTask(b, TASK_DRIBBLE, 0, false);
  scene.F(b).subState = DRIBBLE_SUB_KICK;
  scene.I(b).kickStruck = 1;
  EXPECT_EQ(TEAM_findBallPlayer(1), nullptr);
}

TEST_F(NextTouch, ImminenceOwnClaimAndPredictedTouch) {
  NEXTTOUCH_claim(a, 115, {7, 0, 8}, 0);
  EXPECT_FALSE(NEXTTOUCH_isNotImminent(a));
  EXPECT_TRUE(NEXTTOUCH_isNotImminent(b));
  NEXTTOUCH_claim(a, 120, {7, 0, 8}, 0);
  EXPECT_TRUE(NEXTTOUCH_isNotImminent(a)) << "20 ticks away is not imminent";
  COORD3 point{0, 0, 0};
  float ticks = 0;
  ASSERT_TRUE(BALLPLAY_predictedTouch(a, &point, &ticks));
  EXPECT_FLOAT_EQ(point.z, 8);
  EXPECT_FLOAT_EQ(ticks, 20);
  std::int32_t earliest = 0, claim = 0;
  ASSERT_TRUE(DRIBBLE_getClaimTimes(a, &earliest, &claim));
  EXPECT_EQ(claim, 120);
  EXPECT_EQ(earliest, 115) << "the earlier pending claim";
  EXPECT_FALSE(BALLPLAY_predictedTouch(scene.P(0, 2), &point, &ticks));
}

}  // namespace
