// The one-two pass controller: its state table through the return, the
// played-on run of return kind 0, the timeout, the ground and lofted
// returns' targets, the run options and the winding-down speed factors.
#include "engine/sim/ai/onetwo.h"

#include <gtest/gtest.h>

#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/platform.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/pitch.h"

namespace {

// Sets up a runner and a partner of side 0, which attacks toward positive z, and drives the shared
// controller by editing the ball's state by hand. FirstPass and PartnerHasIt change who kicked or
// controls the ball, and Step then lets the controller see it. Tests that need a return take two
// steps after PartnerHasIt, because the first running tick only records the partner.
class teamai_possessor_OneTwo : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before any start, because the controller resets itself whenever play is not open.
    scene.SetPlayState(GS_IN_PLAY);
    // The opponents out of the way, deep in their own half.
    for (int i = 0; i < 11; ++i) scene.P(1, i).position = {float(i) * 200 - 1000, 0, 2300};
    runner = &scene.P(0, 8);
    partner = &scene.P(0, 9);
    runner->position = {0, 0, 0};
    partner->position = {600, 0, 900};
    scene.GiveBall(runner);
    c = OneTwoPassController::Get();
    ASSERT_NE(c, nullptr);
  }
  // The controller outlives a single test, so it is destroyed here and the next SetUp fetches a
  // new one with default values.
  void TearDown() override { OneTwoPassController::Destroy(); }
  // The first pass leaves the runner's foot.
  void FirstPass() {
    // Control stays with the runner while the ball has no possessor. The raised serial stands for
    // the kick that the controller's stamp is compared with.
    BALL_STATE_DEF& b = BALL_state();
    b.possessor = nullptr;
    b.controller = runner;
    b.lastKicker = runner;
    b.motionSerial += 1;
  }
  // The partner has the ball at his feet.
  void PartnerHasIt() {
    // The last kicker is left as the runner: the partner has received the ball but not yet played
    // it, so this alone does not count as the return.
    BALL_STATE_DEF& b = BALL_state();
    b.position = partner->position;
    b.possessor = b.controller = partner;
    b.motionSerial += 1;
  }
  void Step() {
    // The tick moves first, so the controller's timing sees the new time in the same step.
    scene.Advance();
    c->Update();
  }

  AiScene scene;
  Player* runner = nullptr;
  Player* partner = nullptr;
  OneTwoPassController* c = nullptr;
};

// Walks through the whole chain: waiting, running, returned, ended and cleared.
TEST_F(teamai_possessor_OneTwo, AGroundOneTwoRunsZeroOneFourFive) {
  c->Start(runner, OneTwoPassController::RETURN_NONE);
  EXPECT_EQ(c->state, 0u) << "the pass has not left his foot";
  EXPECT_TRUE(c->waitedForKick);
  FirstPass();
  Step();
  ASSERT_EQ(c->state, 1u);
  EXPECT_GT(c->runTarget.z, runner->position.z) << "he runs toward the goal he attacks";
  PartnerHasIt();
  c->returnKind = OneTwoPassController::RETURN_GROUND;  // the partner's pass button
  // Empties the kick log so that the counts below cover only what the controller orders from here
  // on.
  scene.kicks.count = 0;
  Step();
  EXPECT_EQ(c->partner, partner);
  EXPECT_EQ(scene.kicks.Count("pass"), 0) << "never on the run's first tick";
  Step();
  ASSERT_EQ(scene.kicks.Count("pass"), 1);
  EXPECT_EQ(scene.kicks.Last("pass")->player, partner);
  EXPECT_FLOAT_EQ(scene.kicks.Last("pass")->power, 0.5f);
  EXPECT_EQ(c->kickStamp, BALL_state().motionSerial + 1);
  EXPECT_EQ(c->returnTo.x, c->runTarget.x);
  // The partner's kick is the return.
  BALL_state().lastKicker = partner;
  BALL_state().possessor = nullptr;
  BALL_state().controller = partner;
  Step();
  EXPECT_EQ(c->state, 4u);
  // The runner has it again: over, and the next update resets.
  scene.GiveBall(runner);
  Step();
  EXPECT_EQ(c->state, 5u);
  Step();
  EXPECT_EQ(c->runner, nullptr);
  // The value -1 is what clearing leaves, so it shows a full reset and not merely a changed state.
  EXPECT_EQ(c->kickStamp, -1);
}

// Without a request the partner's kick is not read as a return, even though he was already
// recorded as partner.
TEST_F(teamai_possessor_OneTwo, KindZeroIsPlayedOnAndNeverReturns) {
  c->Start(runner, OneTwoPassController::RETURN_NONE);
  FirstPass();
  Step();
  PartnerHasIt();
  Step();
  BALL_state().lastKicker = partner;  // he plays it on
  BALL_state().possessor = nullptr;
  Step();
  EXPECT_FALSE(c->expectingReturn);
  EXPECT_EQ(c->state, 2u);
  // The countdown is set on the tick of the change and first lowered on the next, so it still
  // reads the full 150.
  EXPECT_EQ(c->countdown, 150);
  // The loop stops early if the run winds down; either way the returned state must never have been
  // reached.
  for (int t = 0; t < 30 && c->state == 2u; ++t) Step();
  EXPECT_NE(c->state, 4u);
  EXPECT_EQ(scene.kicks.Count("pass"), 0);
}

TEST_F(teamai_possessor_OneTwo, TheRunTimesOutAfterAHundredTicks) {
  c->Start(runner, OneTwoPassController::RETURN_GROUND);
  FirstPass();
  Step();
  const float start = c->stateTick;
  // With no controller the partner search is skipped, leaving the clock as the one thing that can
  // end the run.
  BALL_state().controller = nullptr;  // nobody controls it yet
  while (c->state == 1u && float(scene.Now() + 1) - start <= 100) Step();
  EXPECT_EQ(float(scene.Now()) - start, 100.0f);
  EXPECT_EQ(c->state, 1u) << "at 100 ticks it still runs";
  // The limit is a strict comparison, so elapsed time 100 passes and 101 ends it.
  Step();
  EXPECT_EQ(c->state, 5u) << "past 100";
}

TEST_F(teamai_possessor_OneTwo, RestartsAndKnockdownsEndIt) {
  c->Start(runner, OneTwoPassController::RETURN_GROUND);
  runner->task = 6;
  Step();
  EXPECT_EQ(c->state, 5u) << "knocked down before the pass";
  // Put back on his feet, or the second start would end for the same reason as the first.
  runner->task = 0;
  c->Start(runner, OneTwoPassController::RETURN_GROUND);
  scene.SetPlayState(GS_KICKOFF);
  Step();
  // Leaving open play clears the runner in the same update, without passing through the ended
  // state.
  EXPECT_EQ(c->runner, nullptr) << "any restart resets it at once";
}

// From a standstill option 0 ends the run at z 192, which is 100 from the partner at 292. It is
// pushed back along that line to 292 - 240 = 52.
TEST_F(teamai_possessor_OneTwo, AGroundReturnsTargetIsKeptFromThePartner) {
  // The partner straight ahead, 100 short of where the run would end.
  partner->position = {0, 0, 292};
  c->Start(runner, OneTwoPassController::RETURN_GROUND);
  FirstPass();
  Step();
  PartnerHasIt();
  Step();
  Step();
  ASSERT_EQ(scene.kicks.Count("pass"), 1);
  const float dx = c->runTarget.x - partner->position.x, dz = c->runTarget.z - partner->position.z;
  EXPECT_NEAR(MATH_sqrt(dx * dx + dz * dz), 240.0f, 0.01f);
}

// From a standstill the lofted run is 192 * 2 = 384 long, so its end lies 284 from the ball at z
// 100. That is under the minimum, and the target moves on to z 484.
TEST_F(teamai_possessor_OneTwo, ALoftedReturnIsAimedAtLeast384FromTheBall) {
  partner->position = {0, 0, 100};
  c->Start(runner, OneTwoPassController::RETURN_LOFTED);
  FirstPass();
  Step();
  PartnerHasIt();
  Step();
  Step();
  const SceneKickLog::Call* lob = scene.kicks.Last("lobpoint");
  ASSERT_NE(lob, nullptr);
  const COORD3 ball = BALL_state().position;
  // For this kind of call the log keeps the target's x in its heading field and the z in its power
  // field.
  const float dx = lob->heading - ball.x, dz = lob->power - ball.z;
  EXPECT_NEAR(MATH_sqrt(dx * dx + dz * dz), 384.0f, 0.01f);
  EXPECT_NEAR(scene.lastApex, 80 + 240 * 384.0f / 2400, 1e-4f) << "118.4";
  EXPECT_EQ(lob->a, scene.lobTicks);
}

// Each row gives the positions of runner and partner, the first option expected and how many
// options the list should hold.
TEST_F(teamai_possessor_OneTwo, RunOptionsByWhereTheTwoStand) {
  const float W = PITCH_constants().halfWidth;
  struct Case {
    const char* name;
    COORD3 r, p;
    std::int32_t first, count;
  } cases[] = {
      {"central, same lane, partner ahead", {0, 0, 0}, {100, 0, 600}, 3, 1},
      {"central, same lane, partner behind", {0, 0, 0}, {100, 0, -600}, 2, 1},
      {"central, apart, own half", {0, 0, -1000}, {600, 0, -400}, 0, 1},
      {"central, apart, attacking half", {0, 0, 200}, {600, 0, 800}, 1, 1},
      {"wide and level, runner inside", {200, 0, 0}, {W * 0.8f, 0, 20}, 4, 3},
      {"wide and level, runner outside, attacking half", {W * 0.8f, 0, 0}, {200, 0, 20}, 1, 2},
      {"wide, partner short of the box", {200, 0, 0}, {W * 0.8f, 0, 900}, 4, 1},
      {"wide, partner past the box's front", {W * 0.8f, 0, 0}, {200, 0, PITCH_constants().halfLength - 500}, 1, 1},
  };
  for (const Case& k : cases) {
    // Clearing also drops the earlier choice of options; otherwise the first row's result would be
    // kept for the rest.
    c->Reset();
    runner->position = k.r;
    partner->position = k.p;
    c->Start(runner, OneTwoPassController::RETURN_GROUND);
    // Handed to the partner only after the start, since the options depend on where the player in
    // control stands. UpdateRunTarget needs a runner but does not look at the state, so it can be
    // called directly.
    BALL_state().controller = partner;
    c->UpdateRunTarget();
    EXPECT_TRUE(c->runOptionsChosen) << k.name;
    EXPECT_EQ(c->runOptions[0], k.first) << k.name;
    EXPECT_EQ(c->runOptionCount, k.count) << k.name;
  }
}

// The pairs sit on both sides of the steps: 121 is still in the first band because 29 / 30 is 0 in
// whole numbers, while 120 opens the second.
TEST_F(teamai_possessor_OneTwo, SpeedFactorsByCountdownHeldToTheTable) {
  struct Case {
    std::int32_t countdown;
    float factor;
  } cases[] = {{150, 0.842f}, {121, 0.842f}, {120, 0.789f}, {90, 0.737f}, {60, 0.526f}, {30, 0.263f},
               {0, 0.0f},     {-29, 0.0f},   {-500, 0.0f},  {400, 0.842f}};
  for (const Case& k : cases) EXPECT_FLOAT_EQ(OneTwoPassController::SpeedFactor(k.countdown), k.factor) << k.countdown;
}

// The free functions fetch the same object the fixture holds, so their effect can be read through
// it.
TEST_F(teamai_possessor_OneTwo, TheMatchEntriesStepTheOneController) {
  ONETWO_reset();
  EXPECT_EQ(c->state, 5u);
  c->Start(runner, OneTwoPassController::RETURN_GROUND);
  FirstPass();
  ONETWO_update();
  EXPECT_EQ(c->state, 1u);
  EXPECT_EQ(c->timeout, 100.0f);
}

TEST_F(teamai_possessor_OneTwo, TheReadersSeeTheRunAndTheRequestSetsTheReturnKind) {
  // Passing null for each output also checks that none of them is required.
  EXPECT_FALSE(ONETWO_current(nullptr, nullptr, nullptr, nullptr)) << "none runs";
  EXPECT_FALSE(ONETWO_isAwaitingRequest());
  ONETWO_start(runner);
  EXPECT_TRUE(ONETWO_isAwaitingRequest());
  EXPECT_EQ(c->returnKind, OneTwoPassController::RETURN_NONE);
  ONETWO_request(7);
  EXPECT_EQ(c->returnKind, OneTwoPassController::RETURN_NONE) << "only 1 and 2 are requests";
  ONETWO_request(1);
  EXPECT_EQ(c->returnKind, OneTwoPassController::RETURN_LOFTED);
  FirstPass();
  Step();
  PartnerHasIt();
  Step();
  // The partner is known after the first running tick, before any return has been ordered.
  EXPECT_TRUE(ONETWO_isPasserTurn(partner));
  EXPECT_FALSE(ONETWO_isPasserTurn(runner));
  std::uint32_t state = 9;
  const Player *r = nullptr, *q = nullptr;
  COORD3 target{};
  ASSERT_TRUE(ONETWO_current(&state, &r, &q, &target));
  EXPECT_EQ(state, 1u);
  EXPECT_EQ(r, runner);
  EXPECT_EQ(q, partner);
  EXPECT_EQ(target.z, c->runTarget.z);
  // Once returned, a request no longer changes the kind.
  c->state = OneTwoPassController::RETURNED;
  EXPECT_FALSE(ONETWO_isAwaitingRequest());
  ONETWO_request(2);
  EXPECT_EQ(c->returnKind, OneTwoPassController::RETURN_LOFTED);
}

}  // namespace
