// The ball play's period reset drops the claims on the next touch.
#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/loco/animlist.h"

// Both sides file a claim, so the reset has a winning and a beaten one to drop. Clearing the
// record alone would not be enough, since a beaten claim is kept per side and could be elected
// later.
TEST(BallPlayPeriodReset, ANewPeriodStartsWithNoClaimOnTheNextTouch) {
  ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
  controltest::DribbleScene scene;
  Player* a = scene.P(0, 6);
  Player* b = scene.P(1, 6);
  scene.SetTask(a, TASK_DRIBBLE, 0, false);
  scene.SetTask(b, TASK_FIRST_TOUCH, 0, false);
  SIM_setNow(100);
  NEXTTOUCH_claim(b, 130, {1, 0, 1}, 0);
  NEXTTOUCH_claim(a, 120, {2, 0, 2}, 0);
  ASSERT_EQ(NEXTTOUCH_record().player, a);
  ASSERT_EQ(NEXTTOUCH_sideClaimTick(1), 130);
  BALLPLAY_resetPeriod();
  EXPECT_EQ(NEXTTOUCH_record().player, nullptr);
  EXPECT_EQ(NEXTTOUCH_record().valid, 0);
  // A side without a claim reads as tick 0.
  EXPECT_EQ(NEXTTOUCH_sideClaimTick(0), 0);
  EXPECT_EQ(NEXTTOUCH_sideClaimTick(1), 0);
}
