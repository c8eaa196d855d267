// The one-two's run (task 29): the sending rule, a runner left on the run
// by an ended one-two winding down on his own countdown with the speed
// factors, and back to positioning at its end.
#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/onpitch/testbank.h"
#include "engine/sim/players/anim/movegroup.h"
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
  // The run's record is a run into space toward the point, without the
  // offside hold, and his actor heads there.
  const AttackRunFields& f = ATTACK_fields(p);
  EXPECT_EQ(f.runActive, 1);
  EXPECT_EQ(f.runKind, 2);
  EXPECT_EQ(f.runCounter, 0);
  EXPECT_FLOAT_EQ(f.runTarget.x, far.x);
  EXPECT_FLOAT_EQ(p->actor->targetPoint.x, far.x);
  EXPECT_EQ(p->actor->arriveMode, 1);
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

// A runner still in a kick's move group (bank category 15) goes into the
// running group PHASE_MOVEGROUP_07, entered at phase 0.25, or 0.75 when the
// playing sequence carries flag 0x4000; any other move group is left alone.
class OneTwoRunKickGroup : public OneTwoRun {
 protected:
  std::string BankText() const override {
    return std::string(kPitchTestBank) +
           "seq move KICK_MG category=15\n  mgmember RUN_P\n"
           "seq move LATE_KICK_MG category=15 flags=0x4000\n  mgmember RUN_P\n"
           "seq move OTHER_MG category=14\n  mgmember RUN_P\n";
  }
};

TEST_F(OneTwoRunKickGroup, teamai_possessor_AKickGroupGivesWayToTheRunningGroup) {
  struct Case {
    const char* group;
    const char* after;
    float phase;
  } cases[] = {
      {"KICK_MG", "PHASE_MOVEGROUP_07", 0.25f},
      {"LATE_KICK_MG", "PHASE_MOVEGROUP_07", 0.75f},
      {"OTHER_MG", "OTHER_MG", -1},
  };
  for (const Case& c : cases) {
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    const COORD3 at = p->Position();
    const COORD3 far{at.x + 400, 0, at.z};
    AIRUN_sendPlayerWallPassRun(p, &far);
    ASSERT_EQ(p->task, 29);
    ORBAActor* a = p->actor;
    const MOVERT::Sequence* g = a->Bank()->FindSequence(c.group);
    ASSERT_NE(g, nullptr) << c.group;
    a->StartMoveGroup(static_cast<const MOVERT::MoveGroup*>(g), 0);
    ASSERT_EQ(a->CurrentMoveGroup(), g) << c.group;
    PLAYER_runTask(p);
    ASSERT_TRUE(a->IsCurrentMoveGroup()) << c.group;
    EXPECT_EQ(a->CurrentMoveGroup(), a->Bank()->FindSequence(c.after)) << c.group;
    if (c.phase >= 0) EXPECT_FLOAT_EQ(a->GetCurrentInstance()->GetPhase(), c.phase) << c.group;
  }
  // Entered at speed 3 with the aim (the ball, for a runner of no one-two)
  // ahead, at 1.5 (raised to the group's least speed) through a turn of
  // more than an eighth.
  ORBAActor* a = p->actor;
  const MOVERT::Sequence* kick = a->Bank()->FindSequence("KICK_MG");
  for (float turn : {0.1f, 0.3f}) {
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    const COORD3 at = p->Position();
    const COORD3 far{at.x + 400, 0, at.z};
    AIRUN_sendPlayerWallPassRun(p, &far);
    a->StartMoveGroup(static_cast<const MOVERT::MoveGroup*>(kick), 0);
    const float h = a->direction + turn;
    BALL_state().position = {at.x + 600 * MATH_sinTurns(h), 0, at.z + 600 * MATH_cosTurns(h)};
    PLAYER_runTask(p);
    const float speed = a->GetCurrentInstance()->GetSpeed();
    if (turn < 0.125f) EXPECT_FLOAT_EQ(speed, 3.0f);
    else EXPECT_LT(speed, 3.0f);
  }
}

}  // namespace
