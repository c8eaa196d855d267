// The ball-possessor AI on the virtual pad: a shot held to its power and
// released once, the clearance and header fallbacks when nothing scores
// with the ball in the air, a running action kept while its button is
// held, the pass held back for a fresh carrier, the tie rule and the
// carrier's reset.
#include "engine/sim/ai/possessor.h"

#include <gtest/gtest.h>

#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/game.h"
#include "engine/sim/players/aimath.h"

namespace {

class teamai_possessor_Decision : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.SetPlayState(GS_IN_PLAY);
    // The opponents out of the way on the far touchline.
    for (int i = 0; i < 11; ++i) scene.P(1, i).position = {1600, 0, float(i) * 100 - 2000};
    carrier = &scene.P(0, 9);
    carrier->task = PTASK_DRIBBLE;
    carrier->hasTouch = true;
    carrier->touchTick = 5;
  }
  // The carrier at a point with the ball at his feet; his team mates
  // stacked behind him on the other touchline, out of reach of a pass.
  void Place(const COORD3& at) {
    for (int i = 0; i < 11; ++i)
      if (&scene.P(0, i) != carrier) scene.P(0, i).position = {-1600, 0, -2400};
    carrier->position = at;
    scene.GiveBall(carrier);
    carrier->touchPoint = at;
  }
  void Step() {
    ai.Update(carrier, nullptr);
    pad.Update(carrier);
    scene.Advance();
    carrier->touchTick = scene.Now() + 3;
  }
  int Presses(const char* what) const {
    int n = 0;
    for (int i = 0; i < scene.kicks.count; ++i)
      n += !std::strcmp(scene.kicks.calls[i].what, what) && scene.kicks.calls[i].b == 0;
    return n;
  }
  int Releases(const char* what) const {
    int n = 0;
    for (int i = 0; i < scene.kicks.count; ++i)
      n += !std::strcmp(scene.kicks.calls[i].what, what) && scene.kicks.calls[i].b == 1;
    return n;
  }

  AiScene scene;
  AIPadEmulater pad;
  BallPossessorAI ai{0, nullptr, &pad};
  Player* carrier = nullptr;
};

TEST_F(teamai_possessor_Decision, AnOpenGoalIsShotWithTheButtonHeldToItsPowerAndReleasedOnce) {
  Place({0, 0, 1500});
  for (int t = 0; t < 80; ++t) Step();
  EXPECT_EQ(ai.data.targetKind, PLAN_SHOT);
  ASSERT_EQ(Presses("shot"), 1);
  ASSERT_EQ(Releases("shot"), 1);
  const SceneKickLog::Call* kick = scene.kicks.Last("shot");
  const float want = ai.shot.power + ai.shot.powerError;
  EXPECT_GE(kick->power, want - pad.powerPerTick[12]);
  EXPECT_LE(kick->power, want + pad.powerPerTick[12]);
  const COORD3 goal{0, 0, 2520};
  // At full shot skill the error rate stays below 0.1: within 2 degrees.
  EXPECT_NEAR(ai.shot.headingError, 0, 0.1f * 20 / 360 + 1e-6f);
  EXPECT_NEAR(kick->heading, AIMATH_headingBetween(&carrier->position, &goal) + ai.shot.headingError, 1e-4f);
}

TEST_F(teamai_possessor_Decision, AKickWaitsUntilTheNextTouchIsNear) {
  Place({0, 0, 1500});
  carrier->touchTick = 100;
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_EQ(ai.data.chosenAction, 0);
  EXPECT_EQ(Presses("shot"), 0);
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_EQ(Presses("shot"), 0);
  carrier->touchTick = 23;
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_EQ(Presses("shot"), 1);
}

TEST_F(teamai_possessor_Decision, AHeldButtonKeepsTheRunningAction) {
  Place({0, 0, 1500});
  Step();
  Step();
  ASSERT_EQ(ai.data.chosenAction, 0);
  ASSERT_EQ(Releases("shot"), 0);
  // Far from goal now: a fresh plan would dribble on.
  carrier->position = {0, 0, -500};
  Step();
  EXPECT_EQ(ai.data.chosenAction, 0);
  EXPECT_EQ(ai.data.targetKind, PLAN_SHOT);
}

TEST_F(teamai_possessor_Decision, NothingScoresWithTheBallInTheAir) {
  struct Case {
    float z;
    std::int32_t action;
    bool forcedPass;
  } cases[] = {
      {-2520 + 950, 6, false},
      {-2520 + 970, 1, true},
      {0, 1, true},
  };
  for (const Case& c : cases) {
    ai.Reset();
    carrier->task = 5;
    Place({0, 0, c.z});
    BALL_state().position.y = 100;
    ai.Update(carrier, nullptr);
    EXPECT_EQ(ai.data.chosenAction, c.action) << c.z;
    EXPECT_EQ(ai.data.forcedPass, c.forcedPass) << c.z;
  }
}

TEST_F(teamai_possessor_Decision, OutsideTheBallTasksNothingIsPressed) {
  // Only the trap, which steers and never kicks, may take a carrier
  // outside tasks 26 and 27.
  carrier->task = 5;
  Place({0, 0, 0});
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_TRUE(ai.data.chosenAction == 7 || ai.data.chosenAction == 4) << ai.data.chosenAction;
  EXPECT_EQ(scene.kicks.count, 0);
}

TEST_F(teamai_possessor_Decision, APassIsHeldBackForTheFirstFourUpdates) {
  Place({0, 0, -1000});
  Player* mate = &scene.P(0, 10);
  mate->position = {0, 0, -100};
  for (int t = 1; t <= 4; ++t) {
    Step();

    EXPECT_EQ(ai.data.targetKind, PLAN_PASS) << t;
    EXPECT_EQ(ai.data.chosenAction, 3) << t;
  }
  Step();
  EXPECT_EQ(ai.data.chosenAction, 1);
  for (int t = 0; t < 60; ++t) Step();
  ASSERT_EQ(Releases("pass"), 1);
  const COORD3 at = carrier->position;
  EXPECT_NEAR(scene.kicks.Last("pass")->heading, AIMATH_headingBetween(&at, &mate->position), 1e-4f);
}

TEST_F(teamai_possessor_Decision, ScoresWithinAThousandthTieAndKeepTableOrder) {
  struct Case {
    float a, b;
    std::int32_t best;
  } cases[] = {{0.5f, 0.5004f, 1}, {0.5004f, 0.5f, 1}, {0.5f, 0.502f, 2}, {0, 0, 7}};
  for (const Case& c : cases) {
    for (AIBallPossessorActionBase* a : ai.actions) a->score = 0;
    ai.actions[1]->score = c.a;
    ai.actions[2]->score = c.b;
    EXPECT_EQ(ai.PickBestAction(), c.best) << c.a << ' ' << c.b;
  }
}

TEST_F(teamai_possessor_Decision, ANewOrNullCarrierStartsAfresh) {
  Place({0, 0, 1500});
  Step();
  Step();
  ASSERT_EQ(ai.data.chosenAction, 0);
  ai.Update(nullptr, nullptr);
  EXPECT_EQ(ai.data.chosenAction, 7);
  EXPECT_EQ(ai.data.carrier, nullptr);
  EXPECT_EQ(ai.lastUpdateTick, -1);
  for (int i = 0; i < AIPadEmulater::kButtons; ++i) EXPECT_EQ(pad.current[i], 0) << i;
  EXPECT_EQ(ai.shot.score, 0);
}

TEST_F(teamai_possessor_Decision, ACarrierChangeMidChargeFiresNoRelease) {
  Place({0, 0, 1500});
  Step();
  Step();
  ASSERT_EQ(Presses("shot"), 1);
  Player* other = &scene.P(0, 8);
  other->task = 5;
  other->position = {0, 0, -500};
  ai.Update(other, nullptr);
  pad.Update(other);
  EXPECT_EQ(ai.data.carrier, other);
  EXPECT_EQ(Releases("shot"), 0);
  for (int i = 0; i < AIPadEmulater::kButtons; ++i) EXPECT_EQ(pad.previous[i], 0) << i;
}

}  // namespace
