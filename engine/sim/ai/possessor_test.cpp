// The ball-possessor AI on the virtual pad: a shot held to its power and
// released once, the clearance and header fallbacks when nothing scores
// with the ball in the air, a running action kept while its button is
// held, the pass held back for a fresh carrier, the tie rule and the
// carrier's reset.
#include "engine/sim/ai/possessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/simfloat.h"

namespace {

float PossessorGroundForTest(const COORD3& a, const COORD3& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z));
}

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
  Player& StartJostledRun();
  // The carrier at a point with the ball at his feet; his team mates
  // stacked behind him on the other touchline, out of reach of a pass.
  void Place(const COORD3& at) {
    for (int i = 0; i < 11; ++i)
      if (&scene.P(0, i) != carrier) scene.P(0, i).position = {-1600, 0, -2400};
    carrier->position = at;
    scene.GiveBall(carrier);
    carrier->touchPoint = at;
  }
  // A high ball that the other side reaches about as soon (its next touch
  // one tick after the carrier's side's): in the air for the carrier.
  static void ContestedHighBall() {
    BALL_state().position.y = 200;
    BALL_state().nextApexHeight = 300;
    TEAM_getRecord(0).nextTouchTick = 110;
    TEAM_getRecord(1).nextTouchTick = 111;
  }
  void Step() {
    ai.Update(carrier, nullptr);
    pad.Update(carrier);
    scene.Advance();
    carrier->touchTick = scene.Now() + 3;
  }
  // Steps until the shot is the running action (a shot plan waits for its
  // timing and a draw); false when none came.
  bool UntilShot(int max = 300) {
    for (int i = 0; i < max && ai.data.chosenAction != 0; ++i) Step();
    return ai.data.chosenAction == 0;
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

  // One ranked prediction of the carrier's side: a pass to the receiver at
  // the target, with the score the side's evaluator would give it.
  void Predict(Player* receiver, const COORD3& target, float score) {
    predicted.inUse = 1;
    predicted.instanceId = 1;
    predicted.info.team = 0;
    predicted.info.receiver = receiver;
    predicted.info.target = target;
    predictedScore = score;
    ai.ranker = [](ScoredSlot* out, void* context) {
      auto* self = static_cast<teamai_possessor_Decision*>(context);
      out[0] = ScoredSlot{self->predictedScore, &self->predicted};
      return 1;
    };
    ai.rankerContext = this;
  }

  AiScene scene;
  AIPadEmulater pad;
  BallPossessorAI ai{0, nullptr, &pad};
  Player* carrier = nullptr;
  TacticPredictionSlot predicted{};
  float predictedScore = 0;
};

TEST_F(teamai_possessor_Decision, AnOpenGoalIsShotWithTheButtonHeldToItsPowerAndReleasedOnce) {
  Place({0, 0, 1500});
  // Until the shot's button is released, and a few ticks on (the scene's
  // ball never leaves, so a lost kick is set up again later).
  for (int t = 0; t < 200 && Releases("shot") == 0; ++t) Step();
  for (int t = 0; t < 5; ++t) Step();
  EXPECT_EQ(ai.data.targetKind, PLAN_SHOT);
  ASSERT_EQ(Presses("shot"), 1);
  ASSERT_EQ(Releases("shot"), 1);
  const SceneKickLog::Call* kick = scene.kicks.Last("shot");
  const float want = ai.shot.power + ai.shot.powerError;
  EXPECT_GE(kick->power, want - pad.powerPerTick[12]);
  EXPECT_LE(kick->power, want + pad.powerPerTick[12]);
  // Aimed inside the posts on the goal line.
  EXPECT_EQ(ai.data.targetPoint.z, 2520);
  EXPECT_LE(std::fabs(ai.data.targetPoint.x), 201.408f - 16 + 1e-3f);
  EXPECT_NEAR(ai.shot.shotHeading, AIMATH_headingBetween(&carrier->position, &ai.data.targetPoint), 1e-5f);
  // At full shot skill the error rate stays below 0.1: within 2 degrees.
  EXPECT_NEAR(ai.shot.headingError, 0, 0.1f * 20 / 360 + 1e-6f);
  const float curl = ai.data.dribbleTouch ? ai.shot.curlFactor * ai.shot.curlOffset : 0.0f;
  EXPECT_NEAR(kick->heading, MATH_wrapTurns(ai.shot.shotHeading + ai.shot.headingError + curl), 1e-4f);
}

TEST_F(teamai_possessor_Decision, AKickWaitsUntilTheNextTouchIsNear) {
  Place({0, 0, 1500});
  for (int i = 0; i < 300 && ai.data.chosenAction != 0; ++i) {
    carrier->touchTick = scene.Now() + 100;
    ai.Update(carrier, nullptr);
    pad.Update(carrier);
    scene.Advance();
  }
  carrier->touchTick = scene.Now() + 100;
  ASSERT_EQ(ai.data.chosenAction, 0);
  EXPECT_EQ(Presses("shot"), 0);
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_EQ(Presses("shot"), 0);
  carrier->touchTick = scene.Now() + 23;
  ai.Update(carrier, nullptr);
  pad.Update(carrier);
  EXPECT_EQ(Presses("shot"), 1);
}

TEST_F(teamai_possessor_Decision, WithoutHisOwnTouchTheMatchsPendingTouchIsTheNextTouch) {
  Place({0, 0, 1500});
  carrier->hasTouch = false;
  const COORD3 point{300, 0, 1500};
  struct Case {
    bool own, pending;
    std::int32_t ahead;
    bool known;
    std::int32_t wantAhead;
  } cases[] = {
      {false, true, 40, true, 40},   // the pending touch stands for his own
      {false, true, -1, false, 0},   // a pending touch in the past is none
      {false, false, 0, false, 0},
      {true, true, 40, true, 3},     // his own claim comes first
  };
  for (const Case& c : cases) {
    carrier->hasTouch = c.own;
    carrier->touchTick = scene.Now() + 3;
    scene.pendingTouch = c.pending;
    scene.pendingTouchTick = scene.Now() + c.ahead;
    scene.pendingTouchPoint = point;
    BALL_state().nextApexHeight = -1;
    ai.Update(carrier, nullptr);
    EXPECT_EQ(ai.data.nextTouchKnown, c.known) << c.own << " " << c.ahead;
    if (!c.known) continue;
    EXPECT_EQ(ai.data.nextTouchTick, scene.Now() + c.wantAhead);
    if (!c.own) {
      EXPECT_EQ(ai.data.nextTouchPoint.x, point.x);
      // 40 ticks ahead and 300 away on the ground: a long touch, unless the
      // ball's flight still rises above 64.
      EXPECT_TRUE(ai.data.longTouch);
      BALL_state().nextApexHeight = 65;
      ai.Update(carrier, nullptr);
      EXPECT_FALSE(ai.data.longTouch);
    }
  }
}

TEST(teamai_possessor_Shot, AHighBallIsStruckEarlyOnceItsFlightReachesTheShotsPoint) {
  AiScene scene;
  Settings::Instance().SetInt("SHOT_T2P_DIFFTIME_MIN", 9);
  PossessorShotAction shot;
  shot.Reset();
  // The setting is bound: a change after the reset reaches the shot.
  Settings::Instance().SetInt("SHOT_T2P_DIFFTIME_MIN", 4);
  ASSERT_EQ(PossessorShotAction::ReactionTicks(), 4);
  AIBallPossessorData d;
  d.canAct = true;
  d.nextTouchKnown = false;
  shot.holdBias = 0.1f;
  shot.spinParam = 0.4f;  // g = 0.5
  BALL_STATE_DEF& ball = BALL_state();
  ball.position.y = 100;
  ball.nextApexHeight = -1;
  ball.descentEstimateTick = 20;
  ball.landingTick = 60;
  // The shot's point: 20 + 4 + (60 - 24) x 0.5 = 42 ticks into the flight.
  struct Case {
    float height;
    std::int32_t elapsed, landing, timing;
    bool canAct, now;
  } cases[] = {
      {100, 41, 60, 20, true, false}, {100, 42, 60, 20, true, true},
      {64, 59, 60, 20, true, false},     // not above 64: waits for a next touch
      {100, 59, 60, -1, true, false},    // no timing value yet
      {100, 59, -1, 20, true, false},    // no landing known
      {100, 59, 60, 20, false, false},   // the ball task is in a step
  };
  for (const Case& c : cases) {
    ball.position.y = c.height;
    ball.ticksSinceLaunch = c.elapsed;
    ball.landingTick = c.landing;
    ball.descentEstimateTick = c.timing;
    d.canAct = c.canAct;
    EXPECT_EQ(shot.StrikeNow(d), c.now) << c.height << " " << c.elapsed << " " << c.landing << " " << c.timing;
  }
  // The flight-height value counts as the ball's height.
  ball.position.y = 10;
  ball.nextApexHeight = 120;
  ball.ticksSinceLaunch = 42;
  ball.landingTick = 60;
  ball.descentEstimateTick = 20;
  d.canAct = true;
  EXPECT_TRUE(shot.StrikeNow(d));
  // Low, a next touch under 24 ticks away strikes at once.
  ball.nextApexHeight = -1;
  d.nextTouchKnown = true;
  d.nextTouchTick = MATCH_tick() + 23;
  EXPECT_TRUE(shot.StrikeNow(d));
  d.nextTouchTick = MATCH_tick() + 24;
  EXPECT_FALSE(shot.StrikeNow(d));
}

TEST_F(teamai_possessor_Decision, AHeldButtonKeepsTheRunningAction) {
  Place({0, 0, 1500});
  ASSERT_TRUE(UntilShot());
  Step();
  ASSERT_EQ(ai.data.chosenAction, 0);
  ASSERT_EQ(Releases("shot"), 0);
  // Far from goal now: a fresh plan would dribble on.
  carrier->position = {0, 0, -500};
  Step();
  EXPECT_EQ(ai.data.chosenAction, 0);
  EXPECT_EQ(ai.data.targetKind, PLAN_SHOT);
}

// Only a charging button holds the decision: with a button that fires at
// its press held instead (the ground cross), the carrier decides afresh
// and every action is rated again.
TEST_F(teamai_possessor_Decision, AButtonThatFiresAtItsPressHoldsNoDecision) {
  Place({0, 0, 1500});
  ASSERT_TRUE(UntilShot());
  Step();
  ASSERT_EQ(ai.data.chosenAction, 0);
  for (int button : {12, 10}) {
    for (int i = 0; i < AIPadEmulater::kButtons; ++i) pad.previous[i] = i == button;
    ai.dribble.score = 123;
    ai.Update(carrier, nullptr);
    EXPECT_EQ(ai.dribble.score == 123, button == 12) << "button " << button;
  }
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
    BALL_state().nextApexHeight = 200;
    ai.Update(carrier, nullptr);
    EXPECT_EQ(ai.data.chosenAction, c.action) << c.z;
    EXPECT_EQ(ai.data.forcedPass, c.forcedPass) << c.z;
  }
}

// In the air for the carrier's side: the other side about as near to its
// next touch (lead = own touch tick - other's, above -3; no touch of its own
// counts as the largest lead, none of the other's as the smallest) and the
// flight's next apex above 128. A high ball alone is not enough.
TEST_F(teamai_possessor_Decision, TheBallIsInTheAirWhenTheOtherSideIsAsNearAndTheFlightIsHigh) {
  struct Case {
    float own, other, apex;
    bool inAir;
  } cases[] = {
      {100, 100, 200, true},  {100, 98, 200, true},  {100, 103, 200, false}, {100, 102.5f, 200, true},
      {100, 120, 200, false}, {-1, 100, 200, true},  {100, -1, 200, false},  {-1, -1, 200, true},
      {100, 100, 128, false}, {100, 100, 129, true}, {100, 100, -1, false},
  };
  for (const Case& c : cases) {
    TEAM_getRecord(0).nextTouchTick = c.own;
    TEAM_getRecord(1).nextTouchTick = c.other;
    BALL_state().nextApexHeight = c.apex;
    EXPECT_EQ(PossessorBallInAir(0), c.inAir) << c.own << " " << c.other << " " << c.apex;
  }
  // The update takes it: a contested high ball near his own goal with
  // nothing scoring is cleared; the same ball won clearly is not in the air.
  carrier->task = 5;
  Place({0, 0, -2520 + 500});
  ContestedHighBall();
  TEAM_getRecord(1).nextTouchTick = 140;
  ai.Update(carrier, nullptr);
  EXPECT_FALSE(ai.data.ballInAir);
  ai.Reset();
  TEAM_getRecord(1).nextTouchTick = 111;
  ai.Update(carrier, nullptr);
  EXPECT_TRUE(ai.data.ballInAir);
  EXPECT_EQ(ai.data.chosenAction, 6);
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
  Predict(mate, mate->position, 0.8f);
  for (int t = 1; t <= 4; ++t) {
    Step();
    EXPECT_EQ(ai.data.targetKind, PLAN_PASS) << t;
    // Dribbling on (a carrier inside a dribble step cannot act).
    EXPECT_EQ(ai.data.actionKind, PLAN_NONE) << t;
    EXPECT_EQ(ai.data.chosenAction, 3) << t;
  }
  Step();
  EXPECT_EQ(ai.data.actionKind, AIBallPossessorData::kNoAction) << "the pass plan's own kicks decide";
  EXPECT_EQ(ai.data.chosenAction, 1);
  for (int t = 0; t < 60 && !Releases("pass"); ++t) Step();
  ASSERT_EQ(Releases("pass"), 1);
  const COORD3 at = carrier->position;
  EXPECT_NEAR(scene.kicks.Last("pass")->heading, AIMATH_headingBetween(&at, &mate->position), 1e-4f);
}

// With no prediction ranked the pass search keeps the ball where the
// carrier stands (weight 0.5), even with a free team mate ahead in range;
// a ball in the air is headed back 528 toward his own goal line (weight 1).
TEST_F(teamai_possessor_Decision, WithoutAPredictionTheCarrierKeepsTheBallOrHeadsItBack) {
  Place({0, 0, -1000});
  carrier->facing = 0.3f;
  Player* mate = &scene.P(0, 10);
  mate->position = {0, 0, -100};
  for (int t = 0; t < 30; ++t) {
    Step();
    ASSERT_EQ(ai.data.targetKind, PLAN_NONE) << t;
    // The kept ball's target lies along his facing.
    EXPECT_NEAR(ai.data.targetHeading, carrier->facing, 1e-5f) << t;
    EXPECT_FLOAT_EQ(ai.data.weight, 0.5f) << t;
    EXPECT_FALSE(ai.data.fromPrediction) << t;
    EXPECT_FLOAT_EQ(ai.data.targetPoint.x, carrier->position.x) << t;
    EXPECT_FLOAT_EQ(ai.data.targetPoint.z, carrier->position.z) << t;
  }
  EXPECT_EQ(Presses("pass"), 0);
  EXPECT_EQ(Presses("lob"), 0);
  ai.Reset();
  carrier->task = 5;
  BALL_state().position.y = 200;
  BALL_state().nextApexHeight = 300;
  TEAM_getRecord(0).nextTouchTick = 110;
  TEAM_getRecord(1).nextTouchTick = 111;
  ai.Update(carrier, nullptr);
  ASSERT_TRUE(ai.data.ballInAir);
  EXPECT_EQ(ai.data.targetKind, PLAN_PASS);
  EXPECT_FLOAT_EQ(ai.data.weight, 1);
  EXPECT_FALSE(ai.data.fromPrediction);
  EXPECT_FLOAT_EQ(ai.data.targetPoint.x, carrier->position.x);
  EXPECT_FLOAT_EQ(ai.data.targetPoint.z, carrier->position.z - 528);
}

// The ball task's step decides who acts: the trap while a first touch is
// still to come (sub-state 0), the dribble inside a dribble step; while a
// touch is under way the running action goes on whatever a fresh plan
// would now choose.
TEST_F(teamai_possessor_Decision, TheTrapTakesAFirstTouchToComeAndTheDribbleItsSteps) {
  Place({0, 0, 1500});
  carrier->task = PTASK_FIRST_TOUCH;
  carrier->ballSubState = 0;
  Step();
  EXPECT_TRUE(ai.data.canAct);
  EXPECT_EQ(ai.data.actionKind, 2) << "a run plan is carried by the first touch";
  EXPECT_EQ(ai.data.chosenAction, 4);
  carrier->task = PTASK_DRIBBLE;
  carrier->ballSubState = 1;
  Step();
  EXPECT_FALSE(ai.data.canAct);
  EXPECT_EQ(ai.data.chosenAction, 3);
  // A touch under way: no fresh decision, so no shot plan, for as long as
  // it lasts.
  carrier->touchUnderWay = true;
  for (int i = 0; i < 120; ++i) Step();
  EXPECT_TRUE(ai.data.touchPending);
  EXPECT_EQ(ai.data.chosenAction, 3);
  EXPECT_NE(ai.data.targetKind, PLAN_SHOT);
  carrier->touchUnderWay = false;
  EXPECT_TRUE(UntilShot());
}

// The approach to a target whose way is blocked turns into the nearest free
// run, by at most an eighth of a turn; a free way is kept.
TEST_F(teamai_possessor_Decision, TheApproachTurnsIntoTheNearestFreeRunByAnEighthAtMost) {
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  Place({0, 0, -400});
  Player* mate = &scene.P(0, 10);
  mate->position = {0, 0, 500};
  Predict(mate, mate->position, 0.8f);
  Step();
  ASSERT_EQ(ai.data.targetKind, PLAN_PASS);
  EXPECT_NEAR(MATH_absWrappedTurns(ai.data.approachHeading - ai.data.targetHeading), 0, 1.0f / 32 + 1e-4f)
      << "a free way";
  // Two opponents on the line to him.
  scene.P(1, 4).position = {0, 0, -150};
  scene.P(1, 5).position = {40, 0, -100};
  ai.ResetForCarrier(nullptr);
  for (int i = 0; i < 6; ++i) Step();
  ASSERT_EQ(ai.data.targetKind, PLAN_PASS);
  const float off = MATH_absWrappedTurns(ai.data.approachHeading - ai.data.targetHeading);
  EXPECT_GT(off, 1.0f / 32);
  EXPECT_LE(off, 0.125f + 1e-4f);
  EXPECT_GT(ai.data.approachMeasure.runLength, 0) << "the approach lies in a free run";
  EXPECT_EQ(ai.data.targetMeasure.runLength, 0) << "the way to him does not";
  AI_destroyGlobalMap();
}

// The dribble's stick turns a hundredth of a turn a tick while it points
// along a free run, and jumps to the dribble heading off the free runs.
TEST_F(teamai_possessor_Decision, TheDribblesStickTurnsByAHundredthAlongAFreeRun) {
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  Place({0, 0, 0});
  Step();
  AIBallPossessorData d = ai.data;
  ASSERT_NE(d.tactic.map, nullptr);
  ASSERT_GT(d.freeRunCount, 0) << "nobody near: the way around is free";
  ai.dribble.heading = 0.3f;
  ai.dribble.mode = PossessorDribbleAction::PLAIN;
  ai.dribble.magnitude = 1;
  pad.SetStick1(0, 1);
  pad.Update(carrier);
  ai.dribble.Execute(d, pad);
  EXPECT_NEAR(pad.stick1Angle, 0.01f, 1e-5f);
  d.freeRunCount = 0;
  ai.dribble.Execute(d, pad);
  EXPECT_NEAR(pad.stick1Angle, 0.3f, 1e-5f) << "off the free runs it jumps";
  AI_destroyGlobalMap();
}

// The dribble plays its modes on the pad's own controls: sprint held for a
// sprint or a knock-on with the stick out, a stop touch asked for while
// none runs, the shield started once (a moving carrier with the stick
// released is stopped first) and ended by any other mode; a new dribble
// clears the shield byte and the trap never sprints. Without special moves
// a stop-and-go sprints and a shield dribbles at half stick.
TEST_F(teamai_possessor_Decision, TheDribblesModesPlayOnThePadsSprintShieldAndStopTouch) {
  Place({0, 0, 0});
  Step();
  AIBallPossessorData d = ai.data;
  ASSERT_EQ(d.carrier, carrier);
  d.task = PTASK_DRIBBLE;
  PossessorDribbleAction& a = ai.dribble;
  a.heading = 0;
  a.specialAllowed = true;
  struct Case {
    std::int32_t mode;
    float magnitude;
    int sprint;
  } const sprints[] = {{PossessorDribbleAction::SPRINT, 1, 1},  {PossessorDribbleAction::KNOCK_ON, 1, 1},
                       {PossessorDribbleAction::SPRINT, 0, 0},  {PossessorDribbleAction::PLAIN, 1, 0},
                       {PossessorDribbleAction::STOP_AND_GO, 1, 0}};
  for (const Case& c : sprints) {
    a.mode = c.mode;
    a.magnitude = c.magnitude;
    a.Execute(d, pad);
    EXPECT_EQ(pad.sprint, c.sprint) << c.mode << ' ' << c.magnitude;
  }
  // Stop and go: a stop touch only while none is running.
  scene.kicks.count = 0;
  a.mode = PossessorDribbleAction::STOP_AND_GO;
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("stoptouch"), 1);
  scene.stopTouchActive = true;
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("stoptouch"), 1);
  scene.stopTouchActive = false;
  // Shield: a moving carrier with the stick released is stopped first.
  scene.kicks.count = 0;
  a.mode = PossessorDribbleAction::SHIELD;
  a.magnitude = 0;
  d.carrierSpeed = 3;
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("stop"), 1);
  EXPECT_EQ(scene.kicks.Count("shield"), 0);
  EXPECT_EQ(pad.shield, 0);
  d.carrierSpeed = 0;
  a.Execute(d, pad);
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("shield"), 1) << "started once";
  EXPECT_EQ(scene.kicks.Last("shield")->a, 1) << "in the dribble";
  EXPECT_EQ(pad.shield, 1);
  a.mode = PossessorDribbleAction::PLAIN;
  a.magnitude = 1;
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("endshield"), 1);
  EXPECT_EQ(pad.shield, 0);
  a.Execute(d, pad);
  EXPECT_EQ(scene.kicks.Count("endshield"), 1) << "ended once";
  pad.shield = 1;
  a.SetupToExecute(d, pad);
  EXPECT_EQ(pad.shield, 0) << "a new dribble shields afresh";
  // Without special moves: no stop touch, no shield.
  scene.kicks.count = 0;
  a.specialAllowed = false;
  a.mode = PossessorDribbleAction::STOP_AND_GO;
  a.Execute(d, pad);
  EXPECT_EQ(pad.sprint, 1);
  a.mode = PossessorDribbleAction::SHIELD;
  a.Execute(d, pad);
  EXPECT_EQ(pad.sprint, 0);
  EXPECT_FLOAT_EQ(pad.stick1Magnitude, 0.5f);
  EXPECT_EQ(scene.kicks.Count("stoptouch") + scene.kicks.Count("shield") + scene.kicks.Count("stop"), 0);
  // The trap clears the sprint.
  pad.sprint = 1;
  ai.trap.Execute(d, pad);
  EXPECT_EQ(pad.sprint, 0);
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
  ASSERT_TRUE(UntilShot());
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
  ASSERT_TRUE(UntilShot());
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

// --- the kick actions' variants and errors -------------------------------------------

TEST(teamai_possessor_Shot, ErrorRateBranchesAndTheFullSkillBound) {
  struct Case {
    float u, skill, rate;
  } cases[] = {
      // b = 0.9 skill + 0.1 above the draw: u / b x 0.1.
      {0.05f, 0.0f, 0.05f},
      {0.5f, 1.0f, 0.05f},
      {0.45f, 0.5f, 0.0818182f},
      // At or below the draw: (u - b) / (1 - b) x 0.9 + 0.1.
      {0.55f, 0.5f, 0.1f},
      {0.775f, 0.5f, 0.55f},
      {1.0f, 0.0f, 1.0f},
      {0.1f, 0.0f, 0.1f},
      // Skill 1 and the top draw would be 0 / 0.
      {1.0f, 1.0f, 0.1f},
  };
  for (const Case& c : cases) {
    const float r = PossessorShotAction::ShotErrorRateOf(c.u, c.skill);
    EXPECT_NEAR(r, c.rate, 1e-5f) << c.u << ' ' << c.skill;
    EXPECT_TRUE(r == r) << "never NaN";
  }
}

TEST_F(teamai_possessor_Decision, ChipOnlyOverAKeeperInTheWayAndCloseToTheShooter) {
  Player* keeper = &scene.P(1, 0);
  ASSERT_EQ(keeper->formationSlot, 0);
  struct Case {
    COORD3 keeperAt;
    std::int32_t variant;
  } cases[] = {
      // 1300 out: the keeper 500 off his line is in the way, ratio 0.38.
      {{0, 0, 1720}, PossessorShotAction::CHIP},
      // On his line: ratio 1, a plain shot.
      {{0, 0, 2500}, PossessorShotAction::NORMAL},
      // Off to the side, out of the goal mouth's angle.
      {{900, 0, 1800}, PossessorShotAction::NORMAL},
  };
  for (const Case& c : cases) {
    ai.Reset();
    keeper->position = c.keeperAt;
    Place({0, 0, 1220});
    ASSERT_TRUE(UntilShot());
    EXPECT_EQ(ai.shot.variant, c.variant) << c.keeperAt.x << ' ' << c.keeperAt.z;
    const float d = ai.data.targetDistance;
    if (c.variant == PossessorShotAction::CHIP) {
      EXPECT_NEAR(ai.shot.power, d / 2592 + 0.1f, 1e-5f);
      EXPECT_EQ(ai.shot.Button(), 13);
    } else {
      EXPECT_NEAR(ai.shot.power, 0.65f * d / 1728 + 0.1f, 1e-5f);
      EXPECT_EQ(ai.shot.Button(), 12);
    }
  }
  // Close in (within 576 of the goal line and 720 across) never chips.
  ai.Reset();
  keeper->position = {0, 0, 2300};
  Place({0, 0, 2000});
  ASSERT_TRUE(UntilShot());
  EXPECT_NE(ai.shot.variant, PossessorShotAction::CHIP);
}

// Pressing the chip button sets the pad's chip flag, the finesse button its
// finesse flag, the plain shot button clears chip only; a reset clears both.
TEST_F(teamai_possessor_Decision, TheShotButtonsSetThePadsChipAndFinesseFlags) {
  Place({0, 0, 1500});
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_DRIBBLE;
  d.nextTouchKnown = true;
  d.nextTouchTick = scene.Now() + 3;
  struct Step {
    std::int32_t variant;
    std::uint8_t chip, finesse;
  } steps[] = {
      {PossessorShotAction::NORMAL, 0, 0},
      {PossessorShotAction::CHIP, 1, 0},
      {PossessorShotAction::FINESSE, 1, 1},
      {PossessorShotAction::NORMAL, 0, 1},
  };
  for (const Step& s : steps) {
    ai.shot.variant = s.variant;
    ai.shot.released = false;
    ai.shot.heldTicks = 0;
    ai.shot.Execute(d, pad);
    EXPECT_EQ(pad.current[ai.shot.Button()], 1) << s.variant;
    EXPECT_EQ(pad.chip, s.chip) << s.variant;
    EXPECT_EQ(pad.finesse, s.finesse) << s.variant;
    pad.Update(carrier);
  }
  // A shot that only waits for its touch presses nothing and changes nothing.
  d.nextTouchTick = scene.Now() + 100;
  d.pendingKickKind = PossessorKickAction::kNoWait;
  ai.shot.variant = PossessorShotAction::NORMAL;
  ai.shot.released = false;
  ai.shot.heldTicks = 0;
  pad.finesse = pad.chip = 1;
  ai.shot.Execute(d, pad);
  EXPECT_EQ(pad.chip, 1);
  pad.Reset(carrier);
  EXPECT_EQ(pad.chip, 0);
  EXPECT_EQ(pad.finesse, 0);
}

// The trap arms its let-run touch while the touch is more than 20 ticks
// away and takes a late one back; its turn asks ball control to turn the
// first touch (trap heading, turn heading, the pad's turn timing). The
// knock-on asks for its turn 9 to 11 ticks before the touch. Without the
// special draw neither asks for anything.
TEST_F(teamai_possessor_Decision, TheTrapAndTheKnockOnAskBallControlForTheirTouches) {
  carrier->task = PTASK_FIRST_TOUCH;
  Place({0, 0, 0});
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_FIRST_TOUCH;
  d.nextTouchKnown = true;
  struct Case {
    std::int32_t mode;
    bool special;
    std::int32_t ahead;
    const char* asked;
  } trapCases[] = {
      {PossessorTrapAction::LET_RUN, true, 21, "letrun"}, {PossessorTrapAction::LET_RUN, true, 20, "cancelrun"},
      {PossessorTrapAction::LET_RUN, false, 21, nullptr}, {PossessorTrapAction::TURN, true, 5, "turn"},
      {PossessorTrapAction::TURN, false, 5, nullptr},     {PossessorTrapAction::PLAIN, true, 21, nullptr},
  };
  for (const Case& c : trapCases) {
    scene.kicks.count = 0;
    ai.trap.mode = c.mode;
    ai.trap.specialAllowed = c.special;
    ai.trap.heading = 0.1f;
    ai.trap.turnHeading = 0.2f;
    d.nextTouchTick = scene.Now() + c.ahead;
    ai.trap.Execute(d, pad);
    const int asked = scene.kicks.Count("letrun") + scene.kicks.Count("cancelrun") + scene.kicks.Count("turn");
    EXPECT_EQ(asked, c.asked ? 1 : 0) << c.mode << " " << c.ahead;
    if (c.asked) EXPECT_EQ(scene.kicks.Count(c.asked), 1) << c.mode << " " << c.ahead;
  }
  const SceneKickLog::Call* turn = nullptr;
  ai.trap.mode = PossessorTrapAction::TURN;
  ai.trap.specialAllowed = true;
  for (int t = 0; t < 3; ++t) {
    scene.kicks.count = 0;
    ai.trap.Execute(d, pad);
    pad.Update(carrier);
  }
  turn = scene.kicks.Last("turn");
  ASSERT_NE(turn, nullptr);
  EXPECT_FLOAT_EQ(turn->heading, 0.1f);
  EXPECT_FLOAT_EQ(turn->power, 0.2f);
  EXPECT_EQ(turn->b, pad.stick2HeldTicks - 1) << "the turn timing as the pad held it before this tick";

  carrier->task = PTASK_DRIBBLE;
  d.task = PTASK_DRIBBLE;
  struct KnockCase {
    bool special;
    std::int32_t ahead;
    bool turns;
  } knockCases[] = {{true, 8, false}, {true, 9, true}, {true, 11, true}, {true, 12, false}, {false, 10, false}};
  for (const KnockCase& c : knockCases) {
    scene.kicks.count = 0;
    ai.dribble.mode = PossessorDribbleAction::KNOCK_ON;
    ai.dribble.specialAllowed = c.special;
    ai.dribble.heading = 0.05f;
    ai.dribble.magnitude = 1;
    d.nextTouchTick = scene.Now() + c.ahead;
    ai.dribble.Execute(d, pad);
    EXPECT_EQ(scene.kicks.Count("turn"), c.turns ? 1 : 0) << c.ahead;
    if (c.turns) {
      EXPECT_FLOAT_EQ(scene.kicks.Last("turn")->heading, 0.05f);
      EXPECT_FLOAT_EQ(scene.kicks.Last("turn")->power, 0.05f);
      EXPECT_EQ(scene.kicks.Last("turn")->a, 1) << "with the sprint";
    }
    pad.Update(carrier);
  }
}

// A carrier with a shot target who is not yet shooting (his action kind is
// still the dribble): along a free run the shot is worth more the nearer
// somebody comes to the target's sector (full within 128, nothing from
// 368 on); beyond the defence with the keeper nearest there, it grows as
// the keeper is left within 528; elsewhere the facing or the nearest
// opponent decides.
TEST_F(teamai_possessor_Decision, ANotYetShootingCarriersShotScoresByTheTargetSector) {
  Place({0, 0, 1220});
  ASSERT_TRUE(UntilShot());
  AIBallPossessorData d = ai.data;
  ASSERT_EQ(d.targetKind, PLAN_SHOT);
  // The map around the ball, the keeper come out to 328 from it.
  scene.P(1, 0).position = {d.carrierPosition.x, 0, d.carrierPosition.z + 328};
  PolarOccupancyMap map;
  map.Construct(PolarOccupancyMap::ActorPosition, 32, 0.2f, 0.005f, "TEST", 0);
  map.Update(&d.carrierPosition, d.targetHeading, 0, 0, carrier);
  d.tactic.map = &map;
  PolarOccupancyMap::Sector sector = map.SectorAt(map.HeadingToSector(d.targetHeading));
  d.targetMeasure.sectorRecord = &sector;
  d.targetMeasure.runLength = 0;
  d.beyondDefence = false;
  d.actionKind = PLAN_SHOT;
  ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
  const float full = ai.shot.score;
  ASSERT_GT(full, 0);
  d.actionKind = PLAN_DRIBBLE;
  struct Case {
    float nearest, factor;
  } const cases[] = {{100, 1}, {128, 1}, {248, 0.5f}, {368, 0}, {1e30f, 0}};
  d.targetMeasure.runLength = 3;
  for (const Case& c : cases) {
    sector.nearestDistance = c.nearest;
    ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
    EXPECT_NEAR(ai.shot.score, full * c.factor, 1e-5f) << c.nearest;
  }
  // Off the free runs, beyond the defence, the keeper the sector's nearest
  // player.
  int keeperIndex = -1;
  for (int i = 0; i < 11; ++i) {
    const PolarOccupancyMap::Record* r = map.GetRecord(1, i);
    if (r && r->player == &scene.P(1, 0)) keeperIndex = i;
  }
  ASSERT_GE(keeperIndex, 0) << "the keeper is on the map";
  d.targetMeasure.runLength = 0;
  d.beyondDefence = true;
  sector.nearestGroup = 1;
  sector.nearestId = keeperIndex;
  const float keeperDistance = map.GetRecord(1, keeperIndex)->distance;
  ASSERT_NEAR(keeperDistance, 328, 1);
  ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
  EXPECT_NEAR(ai.shot.score, full * (1 - std::fmin(std::fmax((keeperDistance - 128) / 400, 0.0f), 1.0f)), 1e-5f);
  EXPECT_GT(ai.shot.score, 0.4f * full);
  // An outfield player nearest there instead, or not beyond the defence:
  // the facing or the nearest opponent's closeness decides.
  const float n = d.nearestOpponent ? 1 - std::fmin(std::fmax((d.nearestOpponentDistance - 32) / 160, 0.0f), 1.0f)
                                    : 0.0f;
  d.beyondDefence = false;
  ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
  EXPECT_NEAR(ai.shot.score, full * std::fmax(d.facingWeight, n), 1e-5f);
  d.beyondDefence = true;
  scene.P(1, 0).formationSlot = 7;
  ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
  EXPECT_NEAR(ai.shot.score, full * std::fmax(d.facingWeight, n), 1e-5f);
  scene.P(1, 0).formationSlot = 0;
  map.Destroy();
}

TEST_F(teamai_possessor_Decision, WithoutAKeeperTheShotSpinsAtItsLeast) {
  scene.P(1, 0).formationSlot = 7;
  Place({0, 0, 1220});
  ASSERT_TRUE(UntilShot());
  EXPECT_EQ(ai.data.opponentKeeper, nullptr);
  EXPECT_EQ(ai.shot.variant, PossessorShotAction::NORMAL);
  EXPECT_FLOAT_EQ(ai.shot.spinParam, 0.25f) << "ratio 1";
}

// A target at distance 0 takes ratio 1 whatever the keeper's distance (0
// over 0 would put NaN into the spin): the least spin, a finite power and
// score, never a chip.
TEST_F(teamai_possessor_Decision, AShotTargetAtDistanceZeroTakesRatioOne) {
  Place({0, 0, 1220});
  ASSERT_TRUE(UntilShot());
  struct Case {
    bool keeper;
    float keeperDistance;
  } cases[] = {{true, 0}, {true, 300}, {true, 5000}, {false, 0}};
  for (const Case& c : cases) {
    AIBallPossessorData d = ai.data;
    d.actionKind = PLAN_SHOT;
    d.targetDistance = 0;
    if (!c.keeper) d.opponentKeeper = nullptr;
    d.keeperDistance = c.keeperDistance;
    PossessorShotAction shot;
    shot.planKind = ai.shot.planKind;
    ASSERT_TRUE(shot.Evaluate(d, pad, false)) << c.keeperDistance;
    EXPECT_FLOAT_EQ(shot.spinParam, 0.25f) << c.keeper << ' ' << c.keeperDistance;
    EXPECT_NE(shot.variant, PossessorShotAction::CHIP) << c.keeperDistance;
    EXPECT_TRUE(std::isfinite(shot.power) && std::isfinite(shot.score)) << c.keeperDistance;
  }
}

TEST_F(teamai_possessor_Decision, ShotErrorsScaleWithTheDifficulty) {
  // Poor shot skill and full action error: errors well past the skilled
  // shooter's.
  scene.SetDifficulty(AIDIFF_SHOT_ACTION_SKILL, 0);
  scene.SetDifficulty(AIDIFF_ACTION_ERROR_RATE, 100);
  float worst = 0;
  for (int i = 0; i < 40; ++i) {
    ai.Reset();
    Place({float(i * 10 - 200), 0, 1220});
    ASSERT_TRUE(UntilShot());
    const float e = ai.shot.headingError < 0 ? -ai.shot.headingError : ai.shot.headingError;
    if (e > worst) worst = e;
    EXPECT_LE(ai.shot.powerError, 0.3f + 1e-6f);
  }
  EXPECT_GT(worst, 0.1f * 20 / 360) << "past the skilled bound";
}

TEST_F(teamai_possessor_Decision, TheHeaderGoesToTheMateWhoseMarkerIsNearest) {
  carrier->task = PTASK_FIRST_TOUCH;
  Place({0, 0, 0});
  BALL_state().position = {0, 100, 100};
  ai.data.forcedPass = true;
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.carrierPosition = carrier->position;
  d.ballInAir = true;
  // No mate 384 to 960 away toward the ball: the random turn, power 0.5.
  const int before = scene.draws.CountTag("?ForceHeader@AIBallPossessorActionGrounderPass@@");
  ai.groundPass.ForceHeader(d);
  EXPECT_EQ(scene.draws.CountTag("?ForceHeader@AIBallPossessorActionGrounderPass@@"), before + 1);
  EXPECT_FLOAT_EQ(ai.groundPass.power, 0.5f);
  EXPECT_LE(ai.groundPass.kickHeading < 0 ? -ai.groundPass.kickHeading : ai.groundPass.kickHeading, 0.125f + 1e-6f);
  // Two mates in the window: the one whose nearest opponent is nearer.
  scene.P(0, 3).position = {0, 0, 600};
  scene.P(0, 4).position = {300, 0, 700};
  scene.P(1, 3).position = {300, 0, 760};
  ai.groundPass.ForceHeader(d);
  EXPECT_EQ(scene.draws.CountTag("?ForceHeader@AIBallPossessorActionGrounderPass@@"), before + 1);
  const COORD3 m = scene.P(0, 4).position;
  EXPECT_NEAR(ai.groundPass.kickHeading, AIMATH_headingBetween(&carrier->position, &m), 1e-5f);
  const float dist = std::sqrt(300.0f * 300 + 700.0f * 700);
  EXPECT_NEAR(ai.groundPass.power, 0.3f + 0.5f * (dist - 384) / 576, 1e-5f);
  EXPECT_EQ(ai.groundPass.variant, PossessorGroundPassAction::NORMAL);
}

TEST_F(teamai_possessor_Decision, TheClearancePressesItsButtonOnce) {
  carrier->task = PTASK_DRIBBLE;
  Place({0, 0, -2520 + 500});
  for (int t = 0; t < 20; ++t) {
    BALL_state().position.y = 100;
    BALL_state().nextApexHeight = 200;
    Step();
  }
  // With nothing predicted the plan heads the ball back toward his own
  // goal line, which no pass may do so near it: nothing scores, and the
  // contested high ball within 960 of his goal line is cleared.
  EXPECT_EQ(ai.data.targetKind, PLAN_PASS);
  // (528 back from 500 out lies past the line: kept 16 inside the pitch.)
  EXPECT_NEAR(ai.data.targetPoint.z, -2520 + 16, 1e-3f);
  EXPECT_EQ(ai.data.chosenAction, 6);
  EXPECT_EQ(scene.kicks.Count("clearance"), 1);
}

TEST_F(teamai_possessor_Decision, TheLobRefusesTargetsNearItsOwnGoalLine) {
  Place({0, 0, -600});
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_DRIBBLE;
  d.targetKind = d.actionKind = PLAN_PASS;
  d.ownGoalZ = -2520;
  d.attackedGoalZ = 2520;
  d.targetHeading = 0;
  d.targetDistance = 2000;
  d.updateCount = 10;
  d.targetPoint = {0, 0, -2520 + 860};
  EXPECT_FALSE(ai.lobPass.Evaluate(d, pad, false));
  d.targetPoint = {0, 0, -2520 + 870};
  EXPECT_TRUE(ai.lobPass.Evaluate(d, pad, false));
  EXPECT_GT(ai.lobPass.score, 0);
  // Too far off upfield (more than 100 degrees).
  d.targetHeading = 0.28f;
  EXPECT_FALSE(ai.lobPass.Evaluate(d, pad, false));
  // The cross zones belong to the cross.
  d.targetHeading = 0;
  d.inCrossZone = true;
  EXPECT_FALSE(ai.lobPass.Evaluate(d, pad, false));
}

// A pass plan for the action tests: the carrier dribbling at the centre
// spot toward +z with a free way to the target.
AIBallPossessorData PassPlan(Player* carrier, float distance) {
  AIBallPossessorData d;
  d.carrier = carrier;
  d.carrierPosition = carrier->position;
  d.task = PTASK_DRIBBLE;
  d.targetKind = d.actionKind = PLAN_PASS;
  d.ownGoalZ = -2520;
  d.attackedGoalZ = 2520;
  d.targetHeading = 0;
  d.targetDistance = distance;
  d.targetPoint = {0, 0, carrier->position.z + distance};
  d.groundWeight = d.loftWeight = d.laneWeight = d.facingWeight = 1;
  d.updateCount = 10;
  return d;
}

TEST_F(teamai_possessor_Decision, EachKickIsPoweredToCarryTheBallToItsTarget) {
  Place({0, 0, -600});
  // The lob plays from 480 on, powered by the lob's own range (480 + 2880
  // at full power, at least 0.2); the ground pass from 288 on, at the
  // share of its 2160 range.
  struct PassCase {
    PossessorKickAction* action;
    float distance;
    bool played;
    float power;
  } passes[] = {
      {&ai.lobPass, 470, false, 0},
      {&ai.lobPass, 490, true, 0.2f},
      {&ai.lobPass, 1000, true, 0.2f},
      {&ai.lobPass, 1400, true, (1400 - 480) / 2880.0f},
      {&ai.lobPass, 2200, true, (2200 - 480) / 2880.0f},
      {&ai.groundPass, 280, false, 0},
      {&ai.groundPass, 300, true, 300 / 2160.0f},
      {&ai.groundPass, 1080, true, 0.5f},
      {&ai.groundPass, 2400, true, 1},
  };
  for (const PassCase& c : passes) {
    AIBallPossessorData d = PassPlan(carrier, c.distance);
    EXPECT_EQ(c.action->Evaluate(d, pad, false), c.played) << c.distance;
    if (c.played) EXPECT_NEAR(c.action->power, c.power, 1e-5f) << c.distance;
  }
  // A cross in the air over 960 to 2880, along the ground over 480 to 2880.
  struct CrossCase {
    float distance, groundWeight;
    std::int32_t variant;
    float power;
  } crosses[] = {
      {1440, 0.5f, PossessorCrossAction::NORMAL, (1440 - 960) / 1920.0f},
      {1400, 0.8f, PossessorCrossAction::GROUND, (1400 - 480) / 2400.0f},
      {900, 0.5f, PossessorCrossAction::NORMAL, 0},
  };
  for (const CrossCase& c : crosses) {
    AIBallPossessorData d = PassPlan(carrier, c.distance);
    d.targetKind = d.actionKind = PLAN_CROSS;
    d.inCrossZone = true;
    d.groundWeight = c.groundWeight;
    ASSERT_TRUE(ai.cross.Evaluate(d, pad, false)) << c.distance;
    EXPECT_EQ(ai.cross.variant, c.variant) << c.distance;
    EXPECT_NEAR(ai.cross.power, c.power, 1e-5f) << c.distance;
  }
}

TEST_F(teamai_possessor_Decision, APassToARunnerGoesThroughOrIsFollowed) {
  Place({0, 0, 600});
  carrier->lineKind = 2;
  Player* runner = &scene.P(0, 10);
  runner->position = {300, 0, 1100};
  runner->lineKind = 4;
  TacticPredictionSlot slot;
  slot.inUse = 1;
  slot.info.team = 0;
  slot.info.receiver = runner;
  slot.info.target = {300, 0, 1600};
  slot.info.goalHeading = 0;
  const float toTarget = AIMATH_headingBetween(&carrier->position, &slot.info.target);
  const float distance = PossessorGroundForTest(carrier->position, slot.info.target);
  auto predicted = [&](float runDistance, float runHeading) {
    AIBallPossessorData d = PassPlan(carrier, distance);
    d.targetPoint = slot.info.target;
    d.targetHeading = toTarget;
    d.fromPrediction = true;
    d.adoptedSlot = &slot;
    d.depthFactor = 0.6f;
    slot.info.receiverDistance = runDistance;
    slot.info.receiverHeading = runHeading;
    return d;
  };
  // A receiver running on goalward more than 320 with the carrier beyond
  // depth 0.2: a through ball, powered; else a plain pass.
  struct RunCase {
    float runDistance, runHeading, depthFactor;
    std::int32_t variant;
  } runs[] = {
      {500, 0.1f, 0.6f, PossessorGroundPassAction::THROUGH},
      {320, 0.1f, 0.6f, PossessorGroundPassAction::NORMAL},
      {500, 0.4f, 0.6f, PossessorGroundPassAction::NORMAL},
      {500, 0.1f, 0.2f, PossessorGroundPassAction::NORMAL},
  };
  AIBallPossessorData d;
  for (const RunCase& c : runs) {
    d = predicted(c.runDistance, c.runHeading);
    d.depthFactor = c.depthFactor;
    ASSERT_TRUE(ai.groundPass.Evaluate(d, pad, false));
    EXPECT_EQ(ai.groundPass.variant, c.variant) << c.runDistance << ' ' << c.runHeading << ' ' << c.depthFactor;
    EXPECT_NEAR(ai.groundPass.power, distance / 2160, 1e-5f);
    EXPECT_EQ(ai.groundPass.Button(), c.variant == PossessorGroundPassAction::THROUGH ? 1 : 0);
  }
  // The target moved on since the pass was locked (the previous target
  // 1 to 2.5 times as far, straight ahead): the carrier follows his pass,
  // the press alone plays it.
  d = predicted(320, 0.1f);
  d.targetDistance = 500;
  d.targetPoint = {0, 0, 1100};
  d.passLock = true;
  d.previousTarget = {0, 0, 600 + 900};
  ASSERT_TRUE(ai.groundPass.Evaluate(d, pad, false));
  EXPECT_EQ(ai.groundPass.variant, PossessorGroundPassAction::PASSANDRUN);
  EXPECT_EQ(ai.groundPass.power, 0);
  EXPECT_EQ(ai.groundPass.Button(), 2);
  // ... but a back-line carrier stays behind.
  carrier->lineKind = 0;
  ASSERT_TRUE(ai.groundPass.Evaluate(d, pad, false));
  EXPECT_EQ(ai.groundPass.variant, PossessorGroundPassAction::NORMAL);
  carrier->lineKind = 2;
  // Three times as far is no moved target.
  d.previousTarget = {0, 0, 600 + 1500};
  ASSERT_TRUE(ai.groundPass.Evaluate(d, pad, false));
  EXPECT_EQ(ai.groundPass.variant, PossessorGroundPassAction::NORMAL);
  // The lob: a lobbed through ball to a receiver running goalward more
  // than 480 (within a quarter turn of the goal), for targets under 1600.
  struct LobCase {
    float runDistance, runHeading;
    std::int32_t variant;
  } lobs[] = {
      {600, 0.2f, PossessorLobPassAction::THROUGH},
      {480, 0.2f, PossessorLobPassAction::NORMAL},
      {600, 0.3f, PossessorLobPassAction::NORMAL},
  };
  for (const LobCase& c : lobs) {
    d = predicted(c.runDistance, c.runHeading);
    d.loftWeight = 1;
    ASSERT_TRUE(ai.lobPass.Evaluate(d, pad, false));
    EXPECT_EQ(ai.lobPass.variant, c.variant) << c.runDistance << ' ' << c.runHeading;
    EXPECT_EQ(ai.lobPass.Button(), c.variant == PossessorLobPassAction::THROUGH ? 5 : 4);
  }
}

TEST_F(teamai_possessor_Decision, TheZonesAreThoseOfTheNextTouch) {
  // Short of the cross zone (1104 from the goal line) with his next touch
  // inside it, and the other way round.
  Place({600, 0, 2520 - 1120});
  carrier->touchPoint = {600, 0, 2520 - 1090};
  Step();
  EXPECT_TRUE(ai.data.inCrossZone);
  Place({600, 0, 2520 - 1090});
  carrier->touchPoint = {600, 0, 2520 - 1120};
  Step();
  EXPECT_FALSE(ai.data.inCrossZone);
}

TEST_F(teamai_possessor_Decision, AFinesseIsDrawnForOnlyCloseInWithTheShotsSectorClear) {
  Place({0, 0, 2520 - 700});
  const char* tag = "?Evaluate@AIBallPossessorActionShot@@UAE_NPBVAIBallPossessorData@@PBVAIPadEmulater@@_N@Z";
  PolarOccupancyMap::Sector sector{};
  struct Case {
    float distance, occupant;
    bool draws;
  } cases[] = {{700, 120, true}, {700, 90, false}, {950, 200, true}, {970, 200, false}};
  for (const Case& c : cases) {
    AIBallPossessorData d = PassPlan(carrier, c.distance);
    d.targetKind = d.actionKind = PLAN_SHOT;
    d.targetPoint = {0, 0, 2520};
    sector.nearestDistance = c.occupant;
    d.targetMeasure.sectorRecord = &sector;
    const int before = scene.draws.CountTag(tag);
    ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
    EXPECT_EQ(scene.draws.CountTag(tag) - before, c.draws ? 1 : 0) << c.distance << ' ' << c.occupant;
  }
  // A finisher's draw below half his attribute 13 plays it placed.
  carrier->attributes[13] = 100;
  bool finesse = false;
  for (int i = 0; i < 40 && !finesse; ++i) {
    AIBallPossessorData d = PassPlan(carrier, 700);
    d.targetKind = d.actionKind = PLAN_SHOT;
    sector.nearestDistance = 400;
    d.targetMeasure.sectorRecord = &sector;
    ASSERT_TRUE(ai.shot.Evaluate(d, pad, false));
    finesse = ai.shot.variant == PossessorShotAction::FINESSE;
  }
  ASSERT_TRUE(finesse);
  EXPECT_NEAR(ai.shot.power, 0.6f * 700 / 960 + 0.1f, 1e-5f);
  EXPECT_EQ(ai.shot.Button(), 14);
}

TEST_F(teamai_possessor_Decision, WithoutSpecialMovesTheDribbleNeverShieldsKnocksOnOrStops) {
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_DRIBBLE;
  d.canAct = false;
  d.targetKind = d.actionKind = PLAN_DRIBBLE;
  for (float frequency : {0.0f, 1.0f}) {
    d.specialDribbleFrequency = frequency;
    ai.dribble.SetupToExecute(d, pad);
    EXPECT_EQ(ai.dribble.specialAllowed, frequency > 0);
    for (std::int32_t mode : {0, 1, 2, 3, 5}) {
      ai.dribble.mode = mode;
      ai.dribble.magnitude = 1;
      ai.dribble.Execute(d, pad);
      if (frequency > 0) {
        EXPECT_EQ(ai.dribble.playedMode, mode);
      } else {
        EXPECT_TRUE(ai.dribble.playedMode == 0 || ai.dribble.playedMode == 1) << mode;
        if (mode == 3) EXPECT_FLOAT_EQ(pad.stick1Magnitude, 0.5f) << "a plain dribble at half stick";
      }
    }
  }
  // The trap plays only plain touches.
  d.specialDribbleFrequency = 0;
  ai.trap.SetupToExecute(d, pad);
  for (std::int32_t mode : {0, 2, 3}) {
    ai.trap.mode = mode;
    ai.trap.Execute(d, pad);
    EXPECT_EQ(ai.trap.playedMode, 0) << mode;
  }
}

// The dribble's mode from the way ahead as the map measures it: the clear
// distance is the sector's nearest outfield player's (else its reach), a
// run counts as free only inside a free run, knock-ons want nobody near the
// heading, a shielding carrier is never fast, and a plan of neither kind
// scores less in the deep attack modes.
TEST_F(teamai_possessor_Decision, TheDribblesModeFollowsTheMeasuredWayAhead) {
  using D = PossessorDribbleAction;
  Place({0, 0, -400});
  Player& opponent = scene.P(1, 5);
  struct Case {
    const char* what;
    bool keepBall, sprintAllowed, shielding;
    std::int32_t runLength;
    float clear, edge8, nearHeading, speed;
    std::int32_t mode;
  } const cases[] = {
      {"free run, nobody ahead", false, true, false, 4, 2000, 3000, 0, 6, D::KNOCK_ON},
      {"an opponent near the heading", false, true, false, 4, 2000, 3000, 1500, 6, D::SPRINT},
      {"outside every free run", false, true, false, 0, 2000, 3000, 0, 6, D::PLAIN},
      {"the sector's player 600 ahead", false, true, false, 4, 600, 3000, 0, 6, D::PLAIN},
      {"keeping it, fast", true, true, false, 4, 2000, 700, 0, 8, D::SPRINT},
      {"keeping it, slower", true, true, false, 4, 2000, 700, 0, 7, D::PLAIN},
      {"keeping it, fast but shielding", true, true, true, 4, 2000, 700, 0, 8, D::PLAIN},
      {"keeping it, no sprint allowed", true, false, false, 4, 2000, 3000, 0, 8, D::PLAIN},
  };
  for (const Case& c : cases) {
    AIBallPossessorData d = ai.data;
    d.carrier = carrier;
    d.task = PTASK_DRIBBLE;
    d.canAct = false;
    d.targetKind = PLAN_NONE;
    d.actionKind = 2;
    d.keepBall = c.keepBall;
    d.sprintAllowed = c.sprintAllowed;
    d.shieldAllowed = false;
    d.nearestOpponent = nullptr;
    d.carrierSpeed = c.speed;
    d.carrierTravel = d.carrierFacing = d.goalHeading = 0;
    d.approachHeading = 0;
    d.depthFactor = 0.3f;
    PolarOccupancyMap::Sector sector{};
    sector.nearestGroup = 2;
    sector.nearestDistance = c.clear;
    PossessorMeasure& m = d.approachMeasure;
    m = PossessorMeasure{};
    m.distance = 1000;
    m.runLength = c.runLength;
    m.sectorRecord = &sector;
    m.edgeDistance = 3000;
    m.edgeDistance8 = c.edge8;
    if (c.nearHeading > 0) {
      m.nearOpponent5 = &opponent;
      m.nearOpponent5Distance = c.nearHeading;
    }
    scene.shielding = c.shielding;
    EXPECT_TRUE(ai.dribble.Evaluate(d, pad, false)) << c.what;
    EXPECT_EQ(ai.dribble.mode, c.mode) << c.what;
  }
  scene.shielding = false;
  // A plan of neither dribble kind: 0.3, and 0.18 in the deep attack modes.
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_DRIBBLE;
  d.canAct = false;
  d.targetKind = PLAN_SHOT;
  d.actionKind = AIBallPossessorData::kNoAction;
  for (const auto& [attackMode, expected] : {std::pair{0, 0.3f}, {6, 0.18f}, {7, 0.18f}}) {
    d.attackMode = attackMode;
    ai.dribble.Evaluate(d, pad, false);
    EXPECT_FLOAT_EQ(ai.dribble.score, expected) << attackMode;
  }
}

TEST_F(teamai_possessor_Decision, AShortTargetReleasesTheTrapsStick) {
  AIBallPossessorData d = ai.data;
  d.carrier = carrier;
  d.task = PTASK_FIRST_TOUCH;
  d.canAct = true;
  // The measurement the trap steers by decides, not the plan's target.
  d.targetDistance = 1000;
  d.approachMeasure.distance = 10;
  EXPECT_TRUE(ai.trap.Evaluate(d, pad, false));
  EXPECT_EQ(ai.trap.mode, PossessorTrapAction::PLAIN);
  EXPECT_EQ(ai.trap.magnitude, 0);
  d.approachMeasure.distance = 100;
  EXPECT_TRUE(ai.trap.Evaluate(d, pad, false));
  EXPECT_EQ(ai.trap.magnitude, 1);
  // The dribble stands aside while the carrier can act.
  EXPECT_FALSE(ai.dribble.Evaluate(d, pad, false));
  EXPECT_EQ(ai.dribble.score, 0);
}

// --- the goal mouth and the shot plan ----------------------------------------------

TEST_F(teamai_possessor_Decision, GoalGapsFromTheBall) {
  Place({0, 0, 1500});
  // Nobody between the posts: one free gap over the whole mouth.
  ai.Update(carrier, nullptr);
  ASSERT_TRUE(ai.data.goalGapsValid);
  ASSERT_EQ(ai.data.gapCount, 1);
  const auto& whole = ai.data.gaps[0];
  EXPECT_EQ(whole.blocker, nullptr);
  EXPECT_NEAR(whole.width, MATH_absWrappedTurns(ai.data.farPostHeading - ai.data.nearPostHeading), 1e-6f);
  // A defender on the line to the near post (-x for the goal at +z): the
  // free gap starts at his far edge.
  Player* d = &scene.P(1, 4);
  const COORD3 ball = BALL_state().position;
  const COORD3 nearPost{-201.408f, 0, 2520};
  const float h = AIMATH_headingBetween(&ball, &nearPost) + 0.004f;
  AIMATH_offsetByHeading(&ball, 500, h, &d->position);
  ai.Update(carrier, nullptr);
  ASSERT_EQ(ai.data.gapCount, 2);
  EXPECT_EQ(ai.data.gaps[0].blocker, d) << "blockers first";
  EXPECT_EQ(ai.data.gaps[1].blocker, nullptr);
  EXPECT_NEAR(ai.data.gaps[1].left, ai.data.gaps[0].right, 1e-6f);
  EXPECT_NEAR(ai.data.gaps[1].right, ai.data.farPostHeading, 1e-6f);
  // A shot held back by its timer still names the widest free gap.
  ai.data.targetKind = PLAN_PASS;
  ai.data.shotTimerTick = scene.Now();
  ai.Update(carrier, nullptr);
  ASSERT_NE(ai.data.targetKind, PLAN_SHOT);
  ASSERT_EQ(ai.data.gapCount, 2);
  EXPECT_EQ(ai.data.gapIndex, 1) << "the free gap";
  // In his own half: no gaps.
  Place({0, 0, -600});
  ai.Update(carrier, nullptr);
  EXPECT_FALSE(ai.data.goalGapsValid);
}

// A receiver running to his first touch sees the mouth, and measures the
// shot, from the touch point: not from the ball still crossing in by the
// goal line.
TEST_F(teamai_possessor_Decision, GoalGapsOfAFirstTouchFromItsPoint) {
  Place({0, 0, 1500});
  carrier->position = {0, 0, 1300};
  carrier->task = PTASK_FIRST_TOUCH;
  carrier->ballSubState = 0;
  const COORD3 touch{0, 0, 1500};
  carrier->touchPoint = touch;
  carrier->touchTick = scene.Now() + 20;
  scene.PlaceBall({700, 40, 2300});
  BALL_state().controller = carrier;
  AI_createGlobalMap();
  ai.Update(carrier, nullptr);
  const bool mapped = ai.data.tactic.map != nullptr;
  AI_destroyGlobalMap();
  ASSERT_TRUE(mapped);
  ASSERT_TRUE(ai.data.goalGapsValid);
  ASSERT_EQ(ai.data.gapCount, 1);
  const COORD3 nearPost{-201.408f, 0, 2520}, farPost{201.408f, 0, 2520};
  const float mouth =
      MATH_absWrappedTurns(AIMATH_headingBetween(&touch, &farPost) - AIMATH_headingBetween(&touch, &nearPost));
  EXPECT_NEAR(ai.data.gaps[0].width, mouth, 1e-5f);
  EXPECT_NEAR(ai.data.nearPostHeading, AIMATH_headingBetween(&touch, &nearPost), 1e-6f);
  EXPECT_NEAR(ai.data.goalDistance, 1020, 0.01f) << "the shot's distance from the touch, not from the runner";
}

// A defender just outside the near post, in its sector of the map around
// the carrier, still covers the mouth with his width: the free gap starts
// at his far edge, not at the post.
TEST_F(teamai_possessor_Decision, ADefenderJustOutsideTheNearPostBlocksWithHisWidth) {
  Place({0, 0, 1500});
  BALL_state().controller = carrier;
  AI_createGlobalMap();
  ai.Update(carrier, nullptr);
  const PolarOccupancyMap* map = ai.data.tactic.map;
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->focus, carrier);
  Player* d = &scene.P(1, 4);
  const COORD3 ball = map->centre;
  const float post = ai.data.nearPostHeading;
  // Outside the mouth: on the side of the near post away from the far one.
  const float outside = MATH_wrapTurns(ai.data.farPostHeading - post) > 0 ? -0.002f : 0.002f;
  AIMATH_offsetByHeading(&ball, 500, MATH_wrapTurns(post + outside), &d->position);
  // The map is drawn again around the scene as it now stands.
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  ai.Update(carrier, nullptr);
  map = ai.data.tactic.map;
  ASSERT_NE(map, nullptr);
  const int postSector = map->HeadingToSector(ai.data.nearPostHeading);
  const int hisSector = map->HeadingToSector(AIMATH_headingBetween(&ball, &d->position));
  const int gaps = ai.data.gapCount;
  const bool blocked = gaps == 2 && ai.data.gaps[0].blocker == d;
  const float freeLeft = gaps == 2 ? ai.data.gaps[1].left : 0;
  AI_destroyGlobalMap();
  ASSERT_EQ(hisSector, postSector) << "the scene puts him in the post's sector";
  ASSERT_TRUE(blocked) << gaps;
  EXPECT_GT(MATH_wrapTurns(freeLeft - post) * (outside < 0 ? 1 : -1), 0.005f) << "past the post by his width";
}

TEST_F(teamai_possessor_Decision, EveryGapBlockedMakesNoShotPlan) {
  Place({0, 0, 1900});
  // A wall of defenders across the mouth, 70 out, overlapping as seen
  // from the ball and past both posts.
  const float xs[7] = {-160, -110, -55, 0, 55, 110, 160};
  for (int i = 1; i < 8; ++i) scene.P(1, i).position = {xs[i - 1], 0, 2450};
  for (int t = 0; t < 200; ++t) {
    Step();
    ASSERT_NE(ai.data.targetKind, PLAN_SHOT) << t;
  }
  for (int i = 0; i < ai.data.gapCount; ++i) EXPECT_NE(ai.data.gaps[i].blocker, nullptr);
}

// A held shot, cross or clearance target stands until the pass search may
// look at it again (the tactic interval); only then does a pass replace it.
TEST_F(teamai_possessor_Decision, AHeldPlanStandsUntilThePassSearchMayReplaceIt) {
  Place({0, 0, 0});
  Player* mate = &scene.P(0, 6);
  mate->position = {-300, 0, 600};
  Predict(mate, mate->position, 0.8f);
  Step();
  const std::int32_t kinds[3] = {PLAN_SHOT, PLAN_CROSS, PLAN_CLEARANCE};
  for (const std::int32_t kind : kinds) {
    ai.data.tacticTicks = 20;
    ai.data.chosenAction = AIBallPossessorData::kNoAction;
    ai.data.targetSet = true;
    ai.data.targetKind = kind;
    ai.data.targetPoint = {400, 0, 1500};
    ai.data.fromPrediction = false;
    ai.data.adoptedSlot = nullptr;
    ai.data.passLock = false;
    // Made on the last tick: young, and a shot plan long run out.
    ai.data.targetTick = MATCH_tick() - 1;
    ai.data.shotTimerTick = MATCH_tick() - 1000;
    Step();
    EXPECT_EQ(ai.data.targetKind, kind) << "held while younger than the interval";
    EXPECT_EQ(ai.data.targetPoint.z, 1500) << kind;
    ai.data.chosenAction = AIBallPossessorData::kNoAction;
    ai.data.targetTick = MATCH_tick() - 20;
    Step();
    EXPECT_EQ(ai.data.targetKind, PLAN_PASS) << "replaced once the interval has passed: " << kind;
    EXPECT_EQ(ai.data.targetPoint.z, 600) << kind;
  }
}

// A high ball contested near his own goal is planned like any other: with
// nothing urgent the side's predicted pass is the plan, not a kick at the
// far goal.
TEST_F(teamai_possessor_Decision, AHighBallNearHisOwnGoalTakesThePredictedPass) {
  Place({0, 0, -2520 + 500});
  Player* mate = &scene.P(0, 6);
  mate->position = {-600, 0, -1200};
  Predict(mate, mate->position, 0.8f);
  ContestedHighBall();
  ai.Update(carrier, nullptr);
  ASSERT_TRUE(ai.data.ballInAir);
  ASSERT_TRUE(ai.data.nearOwnGoal);
  EXPECT_EQ(ai.data.targetKind, PLAN_PASS);
  EXPECT_EQ(ai.data.targetPoint.z, -1200);
  EXPECT_EQ(ai.data.receiver, mate);
  BALL_state().nextApexHeight = -1;
  BALL_state().position.y = 0;
}

TEST_F(teamai_possessor_Decision, AShotPlanWaitsItsTimingAndDrawsOncePerAttempt) {
  Place({0, 0, 1500});
  const char* tag = "?SetupShotTargetTactic@@";
  int tries = 0;
  std::int32_t firstDraw = -1;
  for (int t = 0; t < 300 && ai.data.targetKind != PLAN_SHOT; ++t) {
    const int before = scene.draws.CountTag(tag);
    Step();
    const int drew = scene.draws.CountTag(tag) - before;
    ASSERT_LE(drew, 1) << "one draw per attempt";
    if (drew && firstDraw < 0) firstDraw = scene.Now();
    tries += drew;
  }
  ASSERT_EQ(ai.data.targetKind, PLAN_SHOT);
  const std::int32_t K = SIM_floatToInt(60 * ai.data.shotWeight);
  // From the reset (timer -1) no attempt is made within 60 - K ticks: the
  // first attempt's tick (firstDraw - 1) is more than 60 - K past -1.
  EXPECT_GT(firstDraw, 60 - K);
  EXPECT_LE(firstDraw, 60 - K + 2) << "and made as soon as that has passed";
  EXPECT_GE(tries, 1);
}

}  // namespace

namespace {

TEST_F(teamai_possessor_Decision, AnUrgentClearanceFollowsTheFreeWayOutOfItsHalf) {
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  // Deep in his own half (side 0 defends -z), a back-line centre.
  carrier->lineKind = 0;
  carrier->lineRole = 3;
  Place({300, 0, -2000});
  ai.Update(carrier, nullptr);
  EXPECT_NE(ai.data.targetKind, PLAN_CLEARANCE) << "nothing urgent: no clearance";
  // The last kick marked near its goal: urgent.
  BALL_state().kickFlags |= 0x20000;
  ai.Reset();
  ai.Update(carrier, nullptr);
  ASSERT_EQ(ai.data.targetKind, PLAN_CLEARANCE);
  EXPECT_NEAR(ai.data.targetDistance, 2000 + 960, 1.0f);
  // Away from his own goal.
  EXPECT_GT(ai.data.targetPoint.z, carrier->position.z);
  // Short of the threshold (L/2 - L/3 from the centre for a central back)
  // there is none.
  const float L = PITCH_constants().length;
  ai.Reset();
  Place({300, 0, -(L / 2 - L / 3) + 10});
  ai.Update(carrier, nullptr);
  EXPECT_NE(ai.data.targetKind, PLAN_CLEARANCE);
  BALL_state().kickFlags = 0;
  AI_destroyGlobalMap();
}

}  // namespace

namespace {

TEST_F(teamai_possessor_Decision, RefusalPressureRisesWhileTheActionRefusesAndOutlivesTheCarrier) {
  Place({0, 0, 0});
  Step();
  EXPECT_FLOAT_EQ(ai.data.refusalPressure, 0) << "it never falls below 0";
  for (int i = 0; i < 3; ++i) {
    ai.data.chosenRefused = true;
    Step();
  }
  EXPECT_NEAR(ai.data.refusalPressure, 0.03f, 1e-6f);
  ai.data.chosenRefused = false;
  Step();
  EXPECT_NEAR(ai.data.refusalPressure, 0.025f, 1e-6f);
  // A new carrier keeps it; only the full reset clears it.
  ai.ResetForCarrier(&scene.P(0, 8));
  EXPECT_NEAR(ai.data.refusalPressure, 0.025f, 1e-6f);
  ai.Reset();
  EXPECT_FLOAT_EQ(ai.data.refusalPressure, 0);
  for (int i = 0; i < 150; ++i) {
    ai.data.refusalPressure = 0.995f;
    ai.data.chosenRefused = true;
    Step();
    EXPECT_LE(ai.data.refusalPressure, 1.0f);
  }
}

TEST(teamai_possessor_Plan, APassBeatsOnlyAWeakShot) {
  Player carrier{}, mate{};
  TacticPredictionSlot slot;
  struct Case {
    const char* name;
    const Player* receiver;
    float passDistance, goalDistance, score, E;
    bool beats;
  } cases[] = {
      {"short pass, weak shot", &mate, 800, 1120, 0.71f, 0.49f, true},
      {"the pass too long", &mate, 801, 1120, 0.71f, 0.49f, false},
      {"the goal too far", &mate, 800, 1121, 0.71f, 0.49f, false},
      {"the pass not good enough", &mate, 800, 1120, 0.7f, 0.49f, false},
      {"the shot good enough", &mate, 800, 1120, 0.71f, 0.5f, false},
      {"the carrier's own run", &carrier, 800, 1120, 0.71f, 0.49f, false},
  };
  for (const Case& c : cases) {
    slot.info.receiver = c.receiver;
    slot.info.originDistance = c.passDistance;
    const ScoredSlot first{c.score, &slot};
    EXPECT_EQ(BallPossessorAI::PassBeatsShot(&first, &carrier, c.goalDistance, c.E), c.beats) << c.name;
  }
  EXPECT_FALSE(BallPossessorAI::PassBeatsShot(nullptr, &carrier, 500, 0)) << "no prediction";
}

TEST_F(teamai_possessor_Decision, ACarrierWhoCannotActRetargetsUnderPressureOrForAFarGroundTarget) {
  const float L = PITCH_constants().length;
  struct Case {
    const char* name;
    bool canAct;
    float goalDepth;  // z distance from the attacked goal line, as a share of L
    float refusal, targetDistance, groundTrend;
    bool retarget;
  } cases[] = {
      {"near the goal under pressure", false, 0.2f, 0.25f, 500, 0, true},
      {"pressure below the depth", false, 0.3f, 0.25f, 500, 0, false},
      {"once he can act", true, 0.2f, 0.25f, 500, 0, false},
      {"far target, trend above the bar", false, 0.9f, 0, 2400, 0.51f, true},
      {"far target, trend below the bar", false, 0.9f, 0, 2400, 0.49f, false},
      {"twice the reach: any trend", false, 0.9f, 0, 3200, 0.01f, true},
      {"no far target", false, 0.9f, 0, 1600, 1, false},
  };
  for (const Case& c : cases) {
    ai.data.canAct = c.canAct;
    ai.data.attackMode = 0;
    ai.data.attackedGoalZ = L / 2;
    ai.data.carrierPosition = {0, 0, L / 2 - c.goalDepth * L};
    ai.data.refusalPressure = c.refusal;
    ai.data.targetDistance = c.targetDistance;
    ai.data.groundTrend = c.groundTrend;
    EXPECT_EQ(ai.ShouldRetarget(), c.retarget) << c.name;
  }
}

// The carrier running up the pitch at speed 6 toward the defence ahead of
// him, an opponent at his shoulder running the same way (returned), the
// jostle's difficulty 3 ticks.
Player& teamai_possessor_Decision::StartJostledRun() {
  scene.SetDifficulty(AIDIFF_TIME_START_TO_AVOID_FROM_JOSTLING, 3);
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {1600, 0, float(i) * 100 + 1000};
  Place({0, 0, -1000});
  carrier->speed = 6;
  carrier->moveDirection = 0;
  carrier->facing = 0;
  Player& o = scene.P(1, 5);
  o.position = {60, 0, -1000};
  o.moveDirection = 0.02f;
  o.speed = 6;
  ai.ResetForCarrier(carrier);
  return o;
}

TEST_F(teamai_possessor_Decision, AJostledCarrierBreaksAwayAQuarterTurnOffHisRun) {
  Player& o = StartJostledRun();
  // Away from him: a quarter turn off the run (he is on the carrier's +x
  // side, headings grow toward +x).
  const float away = -0.25f;
  for (int i = 0; i < 4; ++i) {
    Step();
    o.position = carrier->position;
    o.position.x += 60;
    EXPECT_EQ(ai.data.jostleTicks, i + 1);
    if (i < 3)
      EXPECT_GT(MATH_absWrappedTurns(ai.data.dribbleTargetHeading - away), 0.13f)
          << "not before the difficulty's ticks have passed";
  }
  // Past the difficulty's ticks his dribble plan takes the way out; what he
  // does now is decided from the plan: inside his dribble step he cannot
  // act yet.
  ASSERT_EQ(ai.data.targetKind, PLAN_NONE);
  ASSERT_FALSE(ai.data.canAct);
  EXPECT_EQ(ai.data.actionKind, AIBallPossessorData::kNoAction);
  EXPECT_TRUE(ai.data.dribbleTargetSet);
  EXPECT_NEAR(MATH_absWrappedTurns(ai.data.dribbleTargetHeading - away), 0, 0.13f);
  EXPECT_NEAR(MATH_absWrappedTurns(ai.data.targetHeading - away), 0, 0.13f);
  // Moving off him resets the count.
  o.position = {1600, 0, 2000};
  Step();
  EXPECT_EQ(ai.data.jostleTicks, 0);
  scene.SetDifficulty(AIDIFF_TIME_START_TO_AVOID_FROM_JOSTLING, 0);
}

// With a plan that is no dribble (a pass) the breakaway leaves the plan's
// target as it is, but its dribble target is measured all the same: the
// dribble steers by that heading.
TEST_F(teamai_possessor_Decision, ABreakawayFromAPassPlanMeasuresItsDribbleTarget) {
  Player& o = StartJostledRun();
  for (int i = 0; i < 3; ++i) {
    Step();
    o.position = carrier->position;
    o.position.x += 60;
  }
  ASSERT_EQ(ai.data.jostleTicks, 3);
  const float away = -0.25f;
  ASSERT_GT(MATH_absWrappedTurns(ai.data.dribbleTargetHeading - away), 0.13f);
  // A pass plan made on the last tick: held while it is young.
  const COORD3 target{-400, 0, 0};
  ai.data.tacticTicks = 20;
  ai.data.chosenAction = AIBallPossessorData::kNoAction;
  ai.data.targetSet = true;
  ai.data.targetKind = PLAN_PASS;
  ai.data.targetPoint = target;
  ai.data.fromPrediction = false;
  ai.data.adoptedSlot = nullptr;
  ai.data.passLock = false;
  ai.data.targetTick = MATCH_tick() - 1;
  Step();
  ASSERT_EQ(ai.data.jostleTicks, 4);
  EXPECT_NEAR(MATH_absWrappedTurns(ai.data.dribbleTargetHeading - away), 0, 0.13f);
  EXPECT_NEAR(MATH_absWrappedTurns(ai.data.dribbleMeasure.heading - away), 0, 0.13f);
  EXPECT_EQ(ai.data.targetKind, PLAN_PASS);
  EXPECT_EQ(ai.data.targetPoint.x, target.x);
  EXPECT_EQ(ai.data.targetPoint.z, target.z);
  scene.SetDifficulty(AIDIFF_TIME_START_TO_AVOID_FROM_JOSTLING, 0);
}

}  // namespace

namespace {

TEST_F(teamai_possessor_Decision, AKickLostAtItsTouchIsPlayedAgain) {
  Place({0, 0, 1500});
  for (int t = 0; t < 80 && !Releases("shot"); ++t) Step();
  ASSERT_EQ(Releases("shot"), 1);
  ASSERT_TRUE(ai.shot.released);
  // The touch the shot was struck for comes and goes; the ball stays at
  // his feet and his next touch lies ahead again.
  const std::int32_t touch = ai.shot.releasedForTick;
  carrier->activeKickKind = 14;
  int pressesAt = -1;
  for (int t = 0; t < 40 && pressesAt < 0; ++t) {
    ai.Update(carrier, nullptr);
    pad.Update(carrier);
    scene.Advance();
    carrier->touchTick = scene.Now() + 3;
    if (Presses("shot") > 1) pressesAt = scene.Now();
  }
  ASSERT_GT(pressesAt, 0) << "the shot is pressed again";
  EXPECT_GT(pressesAt, touch + BallPossessorAI::kLostKickTicks) << "not before its touch has passed";
}

}  // namespace

// Under pressure the facing weight falls with the angle to the target, and
// a shielding carrier turned more than 110 degrees away gets half of it.
TEST_F(teamai_possessor_Decision, UnderPressureAShieldingCarrierTurnedAwayFacesAtHalfWeight) {
  AIManager::AIStrategyData strategy{};
  strategy.pressure = 0.6f;
  strategy.attackMode = 0;
  strategy.modeStartTick = -1;
  Place({0, 0, -1000});
  // The plan: a pass to a team mate straight ahead.
  Player* mate = &scene.P(0, 10);
  mate->position = {0, 0, 0};
  Predict(mate, mate->position, 0.8f);
  struct Case {
    float offTarget;
    bool shielding;
    float factor;
  } const cases[] = {{0.4f, false, 1}, {0.4f, true, 0.5f}, {0.25f, true, 1}, {0.25f, false, 1}};
  for (const Case& c : cases) {
    scene.shielding = c.shielding;
    ai.ResetForCarrier(nullptr);
    carrier->facing = 0;
    ai.Update(carrier, &strategy);
    // Turn him away from the plan's target and decide again.
    carrier->facing = MATH_wrapTurns(ai.data.targetHeading + c.offTarget);
    ai.data.chosenAction = AIBallPossessorData::kNoAction;
    ai.Update(carrier, &strategy);
    const float b = MATH_absWrappedTurns(ai.data.targetHeading - ai.data.carrierFacing);
    EXPECT_NEAR(ai.data.facingWeight, (0.5f - b) * 2 * c.factor, 1e-4f) << c.offTarget << ' ' << c.shielding;
  }
  scene.shielding = false;
}

// A shot plan steered round a blocked way to the dribble target keeps the
// ball and does not sprint, whatever his depth; without the dribble target
// the depth and danger rules decide.
TEST_F(teamai_possessor_Decision, SteeringToTheDribbleTargetKeepsTheBallWithoutSprinting) {
  Place({0, 0, -600});
  Player& defender = scene.P(1, 4);
  defender.position = {0, 0, -400};
  AIBallPossessorData& d = ai.data;
  d.carrier = carrier;
  d.carrierPosition = carrier->position;
  d.ownGoalZ = TEAM_ownGoalLineZ(0);
  d.attackedGoalZ = TEAM_attackedGoalLineZ(0);
  d.targetKind = PLAN_SHOT;
  d.actionKind = AIBallPossessorData::kNoAction;
  d.depthFactor = 0.6f;
  d.targetHeading = d.dribbleTargetHeading = d.carrierTravel = d.carrierFacing = d.goalHeading = 0;
  d.dribbleTargetSet = true;
  d.dribbleMeasure = PossessorMeasure{};
  d.dribbleMeasure.runLength = 4;
  d.approachMeasure = PossessorMeasure{};
  d.targetMeasure = PossessorMeasure{};
  d.targetMeasure.sectorOpponent = &defender;
  d.targetMeasure.sectorOpponentDistance = 200;
  ai.UpdateContextWeights(nullptr);
  ASSERT_TRUE(d.dribbleMode);
  EXPECT_TRUE(d.keepBall);
  EXPECT_FALSE(d.sprintAllowed);
  EXPECT_TRUE(d.shieldAllowed) << "keeps its start value, depth above 0.4";
  d.dribbleTargetSet = false;
  d.ownGoalDistance = 1900;
  d.ownGoalHeading = 0.5f;
  ai.UpdateContextWeights(nullptr);
  ASSERT_FALSE(d.dribbleMode);
  EXPECT_FALSE(d.keepBall) << "advanced and not in danger";
  EXPECT_TRUE(d.sprintAllowed);
  EXPECT_FALSE(d.shieldAllowed);
}

// His depth is that of his next touch: a carrier running on to a ball 600
// ahead of him is measured from where he will play it.
TEST_F(teamai_possessor_Decision, TheDepthIsThatOfTheNextTouch) {
  const float goalZ = TEAM_attackedGoalLineZ(0);
  const float ahead = goalZ > 0 ? 1.0f : -1.0f;
  Place({0, 0, goalZ - ahead * 1600});
  carrier->touchPoint = {0, 0, goalZ - ahead * 1000};
  carrier->touchTick = scene.Now() + 20;
  ai.Update(carrier, nullptr);
  ASSERT_TRUE(ai.data.nextTouchKnown);
  EXPECT_NEAR(ai.data.depthFactor, 1 - 1000 / PITCH_constants().length, 1e-5f);
}

// Near his own goal means his next touch near it, not where he stands: a
// carrier 400 out whose touch falls 200 from the goal centre may not sprint;
// one standing 200 out whose touch falls 400 out may.
TEST_F(teamai_possessor_Decision, NearHisOwnGoalIsMeasuredFromTheNextTouch) {
  const float goalZ = TEAM_ownGoalLineZ(0);
  const float out = goalZ < 0 ? 1.0f : -1.0f;
  struct Case {
    float standsOut, touchOut;
    bool sprint;
  };
  const Case cases[] = {{400, 200, false}, {200, 400, true}};
  for (const Case& c : cases) {
    Place({0, 0, goalZ + out * c.standsOut});
    AIBallPossessorData& d = ai.data;
    d.carrier = carrier;
    d.carrierPosition = carrier->position;
    d.ownGoalZ = goalZ;
    d.attackedGoalZ = TEAM_attackedGoalLineZ(0);
    d.targetKind = PLAN_NONE;  // keep the ball, run to the target
    d.actionKind = AIBallPossessorData::kNoAction;
    d.depthFactor = 0.2f;
    // Running up the pitch, away from his goal: no danger.
    d.targetHeading = d.dribbleTargetHeading = d.carrierTravel = d.carrierFacing = d.goalHeading =
        out > 0 ? 0.0f : 0.5f;
    d.dribbleTargetSet = false;
    d.ownGoalDistance = c.touchOut;
    d.ownGoalHeading = out > 0 ? 0.5f : 0.0f;
    ai.UpdateContextWeights(nullptr);
    EXPECT_EQ(d.sprintAllowed, c.sprint) << c.standsOut << " out, touch " << c.touchOut << " out";
  }
}

namespace {

class PossessorDrawLog final : public RandomTrace {
 public:
  void TraceDraw(std::uint32_t tagHash, std::uint32_t, std::uint32_t) override { tags.push_back(tagHash); }
  void ClearTrace() override {}
  std::vector<std::uint32_t> tags;
};

// A carrier near the box with a defender closing in, played from a fresh
// scene: the draw tags of every update in order.
std::vector<std::uint32_t> PlayCarrierScene() {
  AiScene scene;
  AIPadEmulater pad;
  BallPossessorAI ai{0, nullptr, &pad};
  PossessorDrawLog log;
  SSRand::Seed(5);
  SSRand::SetTrace(&log);
  scene.SetPlayState(GS_IN_PLAY);
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {1600, 0, float(i) * 100 - 2000};
  scene.P(1, 4).position = {350, 0, 1750};
  Player* carrier = &scene.P(0, 9);
  carrier->task = PTASK_DRIBBLE;
  carrier->hasTouch = true;
  carrier->position = {300, 0, 1400};
  scene.GiveBall(carrier);
  carrier->touchPoint = carrier->position;
  carrier->touchTick = 5;
  for (int t = 0; t < 150; ++t) {
    ai.Update(carrier, nullptr);
    pad.Update(carrier);
    scene.Advance();
    carrier->touchTick = scene.Now() + 3;
  }
  SSRand::SetTrace(nullptr);
  return log.tags;
}

TEST(teamai_possessor_Draws, TheSameSceneDrawsTheSameTagsInTheSameOrder) {
  const std::vector<std::uint32_t> first = PlayCarrierScene();
  const std::vector<std::uint32_t> second = PlayCarrierScene();
  ASSERT_FALSE(first.empty()) << "the decisions draw";
  EXPECT_EQ(first, second);
}

}  // namespace

namespace {

// The button protocol wants the lob's power plus its error, held down to
// 0.01 only: a short lob with a negative error is released early.
TEST(teamai_possessor_Lob, AShortLobWithANegativeErrorIsReleasedBelowItsPower) {
  AiScene scene;
  PossessorLobPassAction lob;
  lob.Reset();
  lob.variant = PossessorLobPassAction::NORMAL;
  lob.power = 0.2f;
  lob.powerError = -0.15f;  // wanted 0.05
  AIBallPossessorData d;
  d.nextTouchKnown = true;
  d.nextTouchTick = MATCH_tick();
  AIPadEmulater pad;
  pad.powerPerTick[4] = 0.02f;
  lob.Execute(d, pad);
  ASSERT_TRUE(pad.current[4]) << "pressed";
  ASSERT_FALSE(lob.released);
  pad.previous[4] = 1;
  pad.power = 0.1f;
  lob.Execute(d, pad);
  EXPECT_TRUE(lob.released) << "0.1 charged is above 0.05 less the offset";
}

}  // namespace
