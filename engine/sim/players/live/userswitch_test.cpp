// The manual switch in a started match: the controller passes to a team
// mate, the cycle index runs on for quick presses, presses within 10 ticks
// of a switch are refused, and the old player is freed.
#include <gtest/gtest.h>

#include "engine/sim/ai/userswitch.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"

namespace {

class teamai_services_LiveSwitch : public pitchtest::PitchTest {
 protected:
  Player* Controlled() {
    for (int i = 0; i < 11; ++i)
      if (P(0, i) && P(0, i)->controller == &CONTROL_slot(0)) return P(0, i);
    return nullptr;
  }
};

TEST_F(teamai_services_LiveSwitch, QuickPressesSwitchAndCycle) {
  StartMatch();
  Step(400);
  Player* c = P(0, 7);
  if (Player* old = Controlled()) old->controller = nullptr;
  c->controller = &CONTROL_slot(0);
  CONTROL_slot(0).player = c;
  // Somebody controls the ball (the opposing side's forward).
  BALL_setController(P(1, 9));
  SWITCH_resetControllers();
  SWITCH_resetStamp();
  ASSERT_TRUE(AI_chooseSwitchTarget(c, 0, 1.0f));
  Player* first = Controlled();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, c);
  EXPECT_EQ(c->controller, nullptr);
  EXPECT_EQ(SWITCH_controller(0).cycleIndex, 0) << "a first press long after any other";
  EXPECT_EQ(SWITCH_lastTick(), SIM_now());
  // Within 10 ticks of that switch a second press is refused.
  Step(5);
  EXPECT_FALSE(AI_chooseSwitchTarget(first, 0, 1.0f));
  EXPECT_EQ(Controlled(), first);
  // Later presses within 119 ticks of each other cycle on.
  Step(10);
  BALL_setController(P(1, 9));
  ASSERT_TRUE(AI_chooseSwitchTarget(first, 0, 1.0f));
  EXPECT_EQ(SWITCH_controller(0).cycleIndex, 1);
  // The player this controller left 15 ticks ago is not taken back.
  EXPECT_NE(Controlled(), c);
  // With nobody in control of the ball nothing switches.
  Step(20);
  Player* now = Controlled();
  ASSERT_NE(now, nullptr);
  BALL_setController(nullptr);
  EXPECT_FALSE(AI_chooseSwitchTarget(now, 0, 1.0f));
}

}  // namespace
