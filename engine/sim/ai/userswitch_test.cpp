// The user switch's cycle index, the locks between switches, the freshness
// of a switch and the automatic switch's measure of the controlled player
// against the candidate.
#include "engine/sim/ai/userswitch.h"

#include <gtest/gtest.h>

#include "engine/sim/match/curves.h"

namespace {

TEST(teamai_services_UserSwitch, ThreeQuickPressesCycleOneTwoZero) {
  SwitchControllerRecord& c = SWITCH_controller(3);
  c = SwitchControllerRecord{};
  std::int32_t seen[3] = {};
  std::int32_t tick = 1000;
  for (int press = 0; press < 3; ++press) {
    // The first press comes long after any earlier one: index 0 would
    // follow; the test starts the run from a first quick press.
    c.cycleIndex = SWITCH_nextCycleIndex(c.cycleIndex, press == 0 ? 50 : tick - c.lastManualTick);
    c.lastManualTick = tick;
    seen[press] = c.cycleIndex;
    tick += 119;
  }
  EXPECT_EQ(seen[0], 1);
  EXPECT_EQ(seen[1], 2);
  EXPECT_EQ(seen[2], 0);
  // 120 ticks or more apart, or the same tick, start again at 0.
  EXPECT_EQ(SWITCH_nextCycleIndex(1, 120), 0);
  EXPECT_EQ(SWITCH_nextCycleIndex(1, 0), 0);
  EXPECT_EQ(SWITCH_nextCycleIndex(0, 1), 1);
}

TEST(teamai_services_UserSwitch, TheLocksKeepSwitchesApart) {
  const struct {
    bool automatic;
    std::int32_t dt, dg;
    bool allowed;
  } cases[] = {
      {true, 74, 500, false}, {true, 75, 500, true}, {true, 500, 19, false}, {true, 500, 20, true},
      {false, 9, 9, false},   {false, 10, 9, true},  {false, 9, 10, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SWITCH_locksAllow(c.automatic, c.dt, c.dg), c.allowed) << c.automatic << " " << c.dt << " " << c.dg;
}

TEST(teamai_services_UserSwitch, FreshnessFollowsTheStick) {
  SWITCH_resetStamp();
  SWITCH_stamp(100, 0.2f);
  // Held within 0.0611 turn: fresh up to 25 ticks.
  EXPECT_TRUE(SWITCH_isFresh(125, true, 0.25f));
  EXPECT_FALSE(SWITCH_isFresh(126, true, 0.2f));
  EXPECT_FALSE(SWITCH_isFresh(99, true, 0.2f));
  // Turned away: the freshness ends at once, also for the stick turned
  // back.
  EXPECT_FALSE(SWITCH_isFresh(110, true, 0.27f));
  EXPECT_EQ(SWITCH_lastTick(), 0);
  EXPECT_FALSE(SWITCH_isFresh(111, true, 0.2f));
  // Without a stick: the first 9 ticks after the switch.
  SWITCH_stamp(200, 0);
  EXPECT_FALSE(SWITCH_isFresh(200, false, 0));
  EXPECT_TRUE(SWITCH_isFresh(209, false, 0));
  EXPECT_FALSE(SWITCH_isFresh(210, false, 0));
  SWITCH_resetStamp();
  EXPECT_EQ(SWITCH_lastTick(), 0);
}

TEST(teamai_services_UserSwitch, TheAutomaticSwitchTakesOnlyAClearlyBetterMateInReach) {
  PolarOccupancyMap::Record far{}, near{};
  far.relHeading = 0.45f;
  far.distance = 1e6f;
  const float x = 0.5f;
  // In reach: half the distance limit straight ahead (the limit comes from
  // the tuning curves).
  const float limit = CURVE_eval(265, 0) * CURVE_eval(266, x);
  ASSERT_GT(limit, 0);
  near.relHeading = 0;
  near.distance = limit / 2;
  ASSERT_TRUE(SWITCH_tooFar(far.relHeading, far.distance, x));
  ASSERT_FALSE(SWITCH_tooFar(near.relHeading, near.distance, x));
  // The cost bound is curve 268 at the sensitivity times c's cost, strictly.
  const float ratio = CURVE_eval(268, x);
  ASSERT_GT(ratio, 0);
  const float costC = 1000;
  EXPECT_TRUE(SWITCH_autoPrefers(far, near, costC, ratio * costC * 0.99f, x, false, false));
  EXPECT_FALSE(SWITCH_autoPrefers(far, near, costC, ratio * costC, x, false, false));
  // Never to a candidate out of reach.
  EXPECT_FALSE(SWITCH_autoPrefers(near, far, costC, 0, x, false, false));
  // While the ball is carried: not with the centre in the wide cross zone,
  // not while the controlled player himself stands within reach.
  EXPECT_TRUE(SWITCH_autoPrefers(far, near, costC, 0, x, true, false));
  EXPECT_FALSE(SWITCH_autoPrefers(far, near, costC, 0, x, true, true));
  EXPECT_FALSE(SWITCH_autoPrefers(near, near, costC, 0, x, true, false));
  EXPECT_TRUE(SWITCH_autoPrefers(near, near, costC, 0, x, false, false));
}

}  // namespace
