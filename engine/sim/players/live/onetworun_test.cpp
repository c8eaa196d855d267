// The one-two's run (task 29): the sending rule, a runner left on the run
// by an ended one-two winding down on his own countdown with the speed
// factors, and back to positioning at its end.
#include <gtest/gtest.h>

#include "engine/sim/ai/onetwo.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"

namespace {

class OneTwoRun : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    p = P(0, 7);
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    ONETWO_reset();
  }
  Player* p = nullptr;
};

TEST_F(OneTwoRun, teamai_possessor_RunSentOnlyInOpenPlayAndFromAfar) {
  const COORD3 at = p->Position();
  const COORD3 near{at.x + 30, 0, at.z};
  AIRUN_sendPlayerWallPassRun(p, &near);
  EXPECT_EQ(p->task, 5) << "within 48 of the point";
  const COORD3 far{at.x + 400, 0, at.z};
  GAME_flow().gameState = GS_THROWIN;
  AIRUN_sendPlayerWallPassRun(p, &far);
  EXPECT_EQ(p->task, 5) << "not at a restart";
  GAME_flow().gameState = GS_IN_PLAY;
  AIRUN_sendPlayerWallPassRun(p, &far);
  EXPECT_EQ(p->task, 29);
}

TEST_F(OneTwoRun, teamai_possessor_AnEndedRunWindsDownOnItsOwnCountdown) {
  const COORD3 at = p->Position();
  const COORD3 far{at.x + 400, 0, at.z};
  AIRUN_sendPlayerWallPassRun(p, &far);
  ASSERT_EQ(p->task, 29);
  // No one-two runs: his own countdown from 150, one a tick.
  const float top = PLAYER_getTopSpeed(p);
  int ticks = 0;
  while (p->task == 29 && ticks < 400) {
    PLAYER_runTask(p);
    ++ticks;
    if (p->task != 29) break;
    // After n runs the countdown is 150 - n; the factor of the run just
    // made was that of 150 - (n - 1).
    const float factor = OneTwoPassController::SpeedFactor(150 - (ticks - 1));
    const float want = p->actor->maxSpeed < top * factor ? p->actor->maxSpeed : top * factor;
    ASSERT_NEAR(p->actor->speedLimit, want, 1e-4f) << ticks;
  }
  EXPECT_EQ(p->task, 5) << "back to positioning";
  EXPECT_EQ(ticks, 150) << "149 decrements, then the switch at 1";
}

}  // namespace
