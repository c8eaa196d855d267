// The ground-pass evaluation in the AI scene: the receiver search's
// limits and scores, the setting reads, the target without a receiver and
// the ticks a receiver is given.
#include "engine/sim/ai/groundpass.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballsolve.h"
#include "engine/sim/ball/passing.h"

namespace {

class teamai_services_GroundPass : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    BALL_registerSettings();
    BALL_bindPhysics();
    BALL_init();
    GROUNDPASS_reset();
    GROUNDPASS_state().ratioRead = false;
    // Only the players a test places take part.
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) {
        scene.P(s, i).unavailable = true;
        scene.P(s, i).position = {float(-2000 + 300 * i), 0, s == 0 ? -3000.0f : 3000.0f};
        scene.P(s, i).formationSlot = i;
      }
    passer().unavailable = false;
    passer().position = {0, 0, 0};
    pass = &PassingSys::Get(0);
    pass->origin = {0, 0, 0};
    pass->passer = &passer();
    pass->receiver = nullptr;
    pass->direction = 0;
    pass->power = 1;
  }
  Player& passer() { return scene.P(0, 5); }
  // A team mate at the distance, the turn off the aim (heading 0).
  Player& Mate(int i, float d, float turn) {
    Player& p = scene.P(0, i);
    p.unavailable = false;
    p.position = {d * MATH_sinTurns(turn), 0, d * MATH_cosTurns(turn)};
    return p;
  }
  const Player* Find(bool penaliseShort = true) { return GROUNDPASS_findReceiver(pass, penaliseShort, false, -1); }
  AiScene scene;
  PassingSys* pass = nullptr;
};

TEST_F(teamai_services_GroundPass, DistanceAndConeLimits) {
  const struct {
    float d, turn;
    bool chosen;
  } cases[] = {
      {2400, 0.12f, true},  {2400, 0.13f, false}, {2600, 0, false},
      {1200, 0.24f, true},  {1200, 0.26f, false}, {1200, 0.5f, false},
  };
  for (const auto& c : cases) {
    SetUp();
    const Player& m = Mate(7, c.d, c.turn);
    EXPECT_EQ(Find() == &m, c.chosen) << c.d << " " << c.turn;
  }
  // Nobody but the passer: no receiver.
  SetUp();
  EXPECT_EQ(Find(), nullptr);
  // The narrow cone makes 0.1 turn count as 0.5: never chosen.
  Mate(7, 1200, 0.1f);
  EXPECT_EQ(GROUNDPASS_findReceiver(pass, true, true, -1), nullptr);
  // The excluded index is skipped.
  EXPECT_EQ(GROUNDPASS_findReceiver(pass, true, false, 7), nullptr);
}

TEST_F(teamai_services_GroundPass, TheKeeperScoresFourFifthsAndTiesKeepListOrder) {
  // Two mates mirrored about the aim score the same: the earlier wins.
  const Player& a = Mate(3, 1000, 0.05f);
  Mate(8, 1000, -0.05f);
  EXPECT_EQ(Find(), &a);
  // The keeper (slot 0) in the earlier place loses the tie by his factor.
  SetUp();
  Player& k = Mate(0, 1000, 0.05f);
  const Player& b = Mate(8, 1000, -0.05f);
  EXPECT_EQ(Find(), &b);
  // Alone he is chosen; his score is 0.8 of the same player's as an
  // outfielder, which shows in a race against a slightly worse mate.
  SetUp();
  Mate(0, 1000, 0.05f);
  EXPECT_EQ(Find(), &k);
  const float A = 0.05f, D = 1000;
  const float R = 1.2f;
  const float full = (R * GROUNDPASS_scoreDistance(A, D, 1) + GROUNDPASS_scoreAngle(A, D)) / (R + 1);
  // A mate further off the aim whose score lies between 0.8 and 1 of the
  // keeper's full score beats him; one below 0.8 of it loses.
  auto score = [&](float turn) {
    return (R * GROUNDPASS_scoreDistance(turn, D, 1) + GROUNDPASS_scoreAngle(turn, D)) / (R + 1);
  };
  float above = 0, below = 0;
  for (float turn = 0.05f; turn < 0.25f; turn += 0.001f) {
    const float m = score(turn);
    if (!above && m < full && m > 0.8f * full + 1e-3f) above = turn;
    if (!below && m < 0.8f * full - 1e-3f) below = turn;
  }
  ASSERT_GT(above, 0);
  ASSERT_GT(below, 0);
  const Player& c = Mate(9, 1000, above);
  EXPECT_EQ(Find(), &c);
  Mate(9, 1000, below);
  EXPECT_EQ(Find(), &k);
}

TEST_F(teamai_services_GroundPass, TheRatioIsReadOnceTheBarrierEveryCall) {
  Settings& s = Settings::Instance();
  // A on the aim but too near for a full-power pass; B off the aim at the
  // full-power distance. A large ratio favours the distance score (B).
  const Player& a = Mate(2, 600, 0);
  const Player& b = Mate(4, 2100, 0.1f);
  s.SetFloat("PASS_RELATIVESCORINGRATIO", 20);
  EXPECT_EQ(Find(), &b);
  // A later change does not reach the cached ratio.
  s.SetFloat("PASS_RELATIVESCORINGRATIO", 0);
  EXPECT_EQ(Find(), &b);
  GROUNDPASS_state().ratioRead = false;
  EXPECT_EQ(Find(), &a);
  s.SetFloat("PASS_RELATIVESCORINGRATIO", 1.2f);
  // The barrier: a power of 0.4 is a short pass under 0.5 and a partial
  // power above a barrier of 0.3.
  s.SetFloat("PASS_SHORT_PASS_BARRIER", 0.5f);
  const float shortPass = GROUNDPASS_scoreDistance(0, 1000, 0.4f);
  s.SetFloat("PASS_SHORT_PASS_BARRIER", 0.3f);
  const float partial = GROUNDPASS_scoreDistance(0, 1000, 0.4f);
  EXPECT_NE(shortPass, partial);
  const float t = (1000.0f - 288) / (2160 - 288);
  EXPECT_NEAR(shortPass, t > 0.5f ? 2 * (1 - t) * (1 - t) : (std::pow(1 - 2 * t, 0.8f) + 1) / 2, 1e-5f);
  const float F = 0.3f + (0.4f - 0.3f) / (1 - 0.3f) * (0.9f - 0.3f);
  EXPECT_NEAR(partial, 1 - std::fabs(F - t), 1e-5f);
  s.SetFloat("PASS_SHORT_PASS_BARRIER", 0.5f);
}

TEST_F(teamai_services_GroundPass, TargetsAndTicks) {
  // Without a receiver: 288 to 2160 along the aim by power.
  pass->power = 0.5f;
  pass->direction = 0.25f;
  COORD3 t{};
  std::int32_t ticks = 0;
  GROUNDPASS_calcTarget(pass, &t, &ticks, false);
  EXPECT_NEAR(t.x, 288 + 0.5f * (2160 - 288), 0.5f);
  EXPECT_NEAR(t.z, 0, 0.5f);
  EXPECT_EQ(ticks, BALL_rollTicksForDistance(MATH_distanceXZ({0, 0, 0}, t), 16 + 0.5f * 14, 600));
  // A standing receiver in a free lane gets the ball where he stands, in
  // no fewer ticks than he needs to get there plus one.
  Player& r = Mate(7, 900, 0);
  pass->receiver = &r;
  pass->direction = 0;
  GROUNDPASS_calcTarget(pass, &t, &ticks, false);
  EXPECT_NEAR(t.z, 900, 0.5f);
  EXPECT_GE(ticks, std::int32_t(GROUNDPASS_arrivalTicks(&r, t) + 1));
  // The own keeper never gets a lead point.
  r.formationSlot = 0;
  r.speed = 6;
  r.moveDirection = 0;
  GROUNDPASS_loadContext(pass);
  COORD3 lead = r.position;
  EXPECT_FALSE(GROUNDPASS_findLeadPoint(&lead));
  // An outfielder running across the pass is led ahead of himself, at
  // least 8 ticks of his run and his braking distance.
  r.formationSlot = 7;
  r.moveDirection = 0.25f;
  r.velocity = {6, 0, 0};
  GROUNDPASS_loadContext(pass);
  lead = r.position;
  ASSERT_TRUE(GROUNDPASS_findLeadPoint(&lead));
  EXPECT_GE(lead.x, 8 * 6 + 1.5f * 36 - 0.01f);
  EXPECT_NEAR(lead.z, 900, 0.5f);
  // One running straight away from the passer would be 180 degrees round
  // from him: no lead point.
  r.moveDirection = 0;
  r.velocity = {0, 0, 6};
  GROUNDPASS_loadContext(pass);
  lead = r.position;
  EXPECT_FALSE(GROUNDPASS_findLeadPoint(&lead));
}

TEST(teamai_services_RollTicks, TheFirstTickThatNeedsNoMoreThanTheSpeed) {
  BALL_registerSettings();
  BALL_bindPhysics();
  BALL_init();
  for (float d : {300.0f, 900.0f, 1200.0f}) {
    const int n = BALL_rollTicksForDistance(d, 22, 600);
    ASSERT_GT(n, 1) << d;
    ASSERT_LT(n, 600) << d;
    EXPECT_LE(BALL_rollSpeedForDistance(d, float(n), 0), 22) << d;
    EXPECT_GT(BALL_rollSpeedForDistance(d, float(n - 1), 0), 22) << d;
  }
  EXPECT_EQ(BALL_rollTicksForDistance(0, 22, 600), 0);
  EXPECT_EQ(BALL_rollTicksForDistance(100000, 22, 600), 600);
}

}  // namespace
