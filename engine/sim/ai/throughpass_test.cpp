// The through-ball evaluation in the AI scene: the target without a
// receiver, the near and run limits, the duration table, the candidate on a
// pitch line short of the near limit, the run ahead of the receiver cut by
// a defender, the slower pass on a straight run at goal, and the ticks
// raised to the receiver's arrival plus 2.5 percent.
#include "engine/sim/ai/throughpass.h"

#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"

#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/aimath.h"

namespace {

class teamai_services_ThroughPass : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    BALL_registerSettings();
    BALL_bindPhysics();
    BALL_init();
    THROUGHPASS_reset();
    // The scene's team records outlive a test: no offside line from the last.
    TEAM_getRecord(0).offsideLine = TEAM_getRecord(1).offsideLine = 0;
    // Everybody out of the way unless a test places him: side 0 deep in
    // its own corner, side 1 likewise (side 0 attacks +z).
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) Park(scene.P(s, i));
    passer().position = {0, 0, -1200};
    scene.PlaceBall({0, 0, -1200});
    pass = &PassingSys::Get(0);
    pass->side = 0;
    pass->origin = {0, 0, -1200};
    pass->passer = &passer();
    pass->receiver = nullptr;
    pass->direction = 0;
    pass->power = 0.5f;
  }
  void Park(Player& p) {
    p.position = {p.side == 0 ? -1600.0f : 1600.0f, 0, p.side == 0 ? -2400.0f : 2400.0f};
    p.speed = 0;
    p.velocity = {0, 0, 0};
  }
  Player& passer() { return scene.P(0, 5); }
  Player& receiver() { return scene.P(0, 9); }
  void Run(Player& p, const COORD3& at, float heading, float speed) {
    p.position = at;
    p.moveDirection = p.facing = heading;
    p.speed = speed;
    p.velocity = {speed * MATH_sinTurns(heading), 0, speed * MATH_cosTurns(heading)};
  }
  AiScene scene;
  PassingSys* pass = nullptr;
};

TEST_F(teamai_services_ThroughPass, WithoutReceiverTheTargetRuns480To720AlongTheAim) {
  for (float power : {0.0f, 0.5f, 1.0f}) {
    pass->power = power;
    pass->direction = 0.25f;
    COORD3 t{};
    std::int32_t ticks = 0;
    THROUGHPASS_calcTarget(pass, &t, &ticks, false);
    EXPECT_NEAR(t.x, 480 + 240 * power, 0.5f) << power;
    EXPECT_NEAR(t.z, -1200, 0.5f);
    EXPECT_GT(ticks, 0);
  }
}

TEST_F(teamai_services_ThroughPass, DurationBySpeedTable) {
  THROUGHPASS_loadContext(pass);
  const COORD3 o = pass->origin;
  const struct {
    float d, speed;
  } cases[] = {{200, 14}, {384, 14}, {1272, 22}, {2160, 30}, {3000, 30}};
  for (const auto& c : cases) {
    const COORD3 p{o.x, 0, o.z + c.d};
    const float D = c.d < 384 ? 384 : (c.d > 2160 ? 2160 : c.d);
    EXPECT_EQ(THROUGHPASS_calcDuration(p, false), BALL_rollTicksForDistance(D, c.speed, 600)) << c.d;
  }
  // A ball higher than 32 played short gets a fifth more speed.
  scene.PlaceBall({0, 40, -1200});
  const COORD3 p{o.x, 0, o.z + 500};
  EXPECT_EQ(THROUGHPASS_calcDuration(p, false),
            BALL_rollTicksForDistance(500, (14 + 16 * (500 - 384) / 1776.0f) * 1.2f, 600));
}

TEST_F(teamai_services_ThroughPass, NearAndRunLimits) {
  // Behind the passer's level: near limit 240; level or ahead: 144.
  Run(receiver(), {400, 0, -1500}, 0, 0);
  pass->receiver = &receiver();
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().nearLimit, 144);
  EXPECT_EQ(THROUGHPASS_state().runLimit, 720);  // own half, nobody ahead
  // An opponent within 10 degrees of the point 720 toward goal, seen from
  // the ball: 480.
  scene.P(1, 4).position = {400, 0, -500};
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().runLimit, 480);
  Park(scene.P(1, 4));
  // Ahead of the passer: near 240.
  Run(receiver(), {400, 0, -900}, 0, 0);
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().nearLimit, 240);
  // Attacking half: 960; on the offside line and faster than 6.5: 1200.
  Run(receiver(), {400, 0, 600}, 0, 0);
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().runLimit, 960);
  TEAM_getRecord(1).offsideLine = 1500;
  ASSERT_EQ(TEAM_getOffsideLine(0), 1500);
  Run(receiver(), {400, 0, 1500 - 8 * 7.0f - 100}, 0, 7.0f);
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().runLimit, 1200);
  Run(receiver(), {400, 0, 1500 - 8 * 6.0f - 100}, 0, 6.0f);
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().runLimit, 960);
  // The keeper as receiver: 240.
  pass->receiver = &scene.P(0, 0);
  scene.P(0, 0).position = {0, 0, -2300};
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  EXPECT_EQ(THROUGHPASS_state().runLimit, 240);
}

TEST_F(teamai_services_ThroughPass, AShortCandidateOnAPitchLineScoresOneThousandth) {
  const PitchConstants& k = PITCH_constants();
  Run(receiver(), {k.halfWidth - 100, 0, 0}, 0, 0);
  pass->receiver = &receiver();
  THROUGHPASS_loadContext(pass);
  THROUGHPASS_prepare();
  COORD3 out{};
  const COORD3 edge{k.halfWidth - 20, 0, 60};
  EXPECT_FLOAT_EQ(THROUGHPASS_evaluateCandidate(edge, &out), 0.001f);
  EXPECT_EQ(out.x, edge.x);
  // Off the line the same short run is lengthened to the near limit.
  const COORD3 inside{k.halfWidth - 100, 0, 60};
  THROUGHPASS_evaluateCandidate(inside, &out);
  EXPECT_NEAR(MATH_distanceXZ(out, receiver().position), THROUGHPASS_state().nearLimit, 1);
}

TEST_F(teamai_services_ThroughPass, TheFallbackRunIsCutByADefenderAhead) {
  // A standing receiver in his own half, away from the box and off the
  // passer's line: 576 along the middle heading between the attack
  // direction and the goal centre.
  Run(receiver(), {600, 0, -400}, 0, 0);
  pass->receiver = &receiver();
  const COORD3 R = receiver().position;
  const COORD3 goal{0, 0, TEAM_attackedGoalLineZ(0)};
  const float dir = AIMATH_headingMidway(0, AIMATH_headingBetween(&R, &goal));
  THROUGHPASS_loadContext(pass);
  COORD3 t = THROUGHPASS_fallbackTarget();
  EXPECT_NEAR(MATH_distanceXZ(t, R), 576, 1);
  EXPECT_NEAR(AIMATH_headingBetween(&R, &t), dir, 1e-3f);
  // A defender 1000 ahead limits the run to 0.4 of his distance; their
  // first player (the keeper) never does.
  COORD3 ahead{};
  AIMATH_offsetByHeading(&R, 1000, dir, &ahead);
  scene.P(1, 3).position = ahead;
  THROUGHPASS_loadContext(pass);
  t = THROUGHPASS_fallbackTarget();
  EXPECT_NEAR(MATH_distanceXZ(t, R), 400, 1);
  Park(scene.P(1, 3));
  scene.P(1, 0).position = ahead;
  THROUGHPASS_loadContext(pass);
  t = THROUGHPASS_fallbackTarget();
  EXPECT_NEAR(MATH_distanceXZ(t, R), 576, 1);
}

TEST_F(teamai_services_ThroughPass, AStraightRunAtGoalMayBeSlowedToAQuarterMore) {
  Run(receiver(), {0, 0, 800}, 0, 6);
  pass->receiver = &receiver();
  THROUGHPASS_loadContext(pass);
  const COORD3 T{0, 0, 1500};
  float ticks = 0;
  const std::int32_t base = THROUGHPASS_calcDuration(T, false);
  ASSERT_TRUE(THROUGHPASS_fitSlowerPass(T, 1000, &ticks));
  EXPECT_FLOAT_EQ(ticks, 1.25f * float(base));
  ASSERT_TRUE(THROUGHPASS_fitSlowerPass(T, base + 1, &ticks));
  EXPECT_FLOAT_EQ(ticks, float(base + 1));
  // A defender ahead in the run's line ends the direct case; one next to
  // the path far from the ball then limits the pass to his ticks to the
  // path over the fraction of the path the ball covers first.
  scene.P(1, 4).position = {0, 0, 2000};
  EXPECT_FALSE(THROUGHPASS_fitSlowerPass(T, 1000, &ticks));
  scene.P(1, 5).position = {300, 0, 200};
  ASSERT_TRUE(THROUGHPASS_fitSlowerPass(T, 1000, &ticks));
  const COORD3 U{0, 0, 200};
  const float k = float(SIM_floatToInt(GROUNDPASS_arrivalTicks(&scene.P(1, 5), U)));
  EXPECT_NEAR(ticks, k / (1400.0f / 2700.0f), 0.01f);
  // The first check fails a target seen with the origin more than 1/6 turn
  // past the receiver.
  EXPECT_FALSE(THROUGHPASS_fitSlowerPass(COORD3{-1500, 0, 0}, 1000, &ticks));
}

TEST_F(teamai_services_ThroughPass, TheTicksAreRaisedToTheArrivalPlusTwoAndAHalfPercent) {
  // A slow receiver far from the target; every defender next to the ball,
  // so none limits the slower pass.
  Run(receiver(), {1500, 0, -1300}, 0.25f, 0);
  receiver().maxSpeed = 3;
  pass->receiver = &receiver();
  pass->direction = 0.25f;
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {float(i % 3) * 50 - 50, 0, -1200 - float(i / 3) * 50};
  COORD3 t{};
  std::int32_t ticks = 0;
  THROUGHPASS_calcTarget(pass, &t, &ticks, false);
  const std::int32_t f = SIM_floatToInt(GROUNDPASS_arrivalTicks(&receiver(), t) + 1) * 1025 / 1000;
  const std::int32_t plain = THROUGHPASS_calcDuration(t, false);
  ASSERT_LT(plain, f);
  EXPECT_EQ(ticks, f);
}

TEST_F(teamai_services_ThroughPass, NoRequestOrNoPasserPlaysNothing) {
  THROUGHPASS_calcTarget(pass, nullptr, nullptr, false);  // a passer loaded first
  COORD3 t{1, 1, 1};
  std::int32_t ticks = 7;
  EXPECT_EQ(THROUGHPASS_calcTarget(nullptr, &t, &ticks, true), 0);
  EXPECT_EQ(ticks, 0);
  pass->passer = nullptr;
  EXPECT_EQ(THROUGHPASS_calcTarget(pass, &t, &ticks, true), 0);
  EXPECT_EQ(GROUNDPASS_findReceiver(nullptr, true, false, -1), nullptr);
}

}  // namespace
