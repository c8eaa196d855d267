// A computer defender's tackle and foul decisions in the scripted scene:
// the human side, the wait after the ball changed sides, the bad-markball
// share and the second draw, and the one foul decision per 100 ticks.
#include <gtest/gtest.h>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/services.h"

namespace {

constexpr const char* kTackleTag = "?IsShouldDoTackle@AiPosition@@QAE_NPAVPlayer@@0_NW4eTackleOutcome@@@Z";
constexpr const char* kFoulTag = "?IsShouldDoFoul@AiPosition@@AAE_NPAVPlayer@@0@Z";

class TackleDecisionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    AiPosition::Destroy();
    ai = AiPosition::Get();
    ASSERT_NE(ai, nullptr);
    tackler = &scene.P(1, 5);
    carrier = &scene.P(0, 9);
    // Midfield, away from either third.
    tackler->position = {0, 0, 100};
    carrier->position = {0, 0, 60};
    scene.GiveBall(carrier);
    for (int i = 0; i < 200; ++i) scene.Advance();
  }
  void TearDown() override { AiPosition::Destroy(); }
  // The ball just changed sides: side 1 had it, the carrier took it now.
  void JustWonBall() {
    BALL_STATE_DEF& b = BALL_state();
    b.lastPossessor = &scene.P(1, 9);
    b.possessionChangeTick = scene.Now();
  }
  AiScene scene{4321};
  AiPosition* ai = nullptr;
  Player* tackler = nullptr;
  Player* carrier = nullptr;
};

TEST_F(TackleDecisionTest, teamai_positioning_TackleHumanSideAndClearOutcome) {
  scene.SetHumanControllers(1, 1);
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
  EXPECT_EQ(scene.draws.CountTag(kTackleTag), 0) << "a human side is never asked";
  EXPECT_TRUE(ai->IsShouldDoTackle(tackler, carrier, false, 0)) << "without respecting the human side";
  scene.SetHumanControllers(1, 0);
  EXPECT_TRUE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 3)) << "out of reach";
}

TEST_F(TackleDecisionTest, teamai_positioning_TackleWaitsAfterTheBallChangedSides) {
  JustWonBall();
  // In midfield the wait is 120 ticks; 50 in is too early, with no draw.
  for (int i = 0; i < 50; ++i) scene.Advance();
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
  EXPECT_EQ(scene.draws.CountTag(kTackleTag), 0);
  for (int i = 0; i < 69; ++i) scene.Advance();
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 0)) << "tick 119";
  scene.Advance();
  EXPECT_TRUE(ai->IsShouldDoTackle(tackler, carrier, true, 0)) << "tick 120";
  // In his own third (side 1 defends +z) he goes in after 30.
  JustWonBall();
  tackler->position = {0, 0, AiScene::kPitchLength / 6 + 10};
  for (int i = 0; i < 29; ++i) scene.Advance();
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
  scene.Advance();
  EXPECT_TRUE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
}

TEST_F(TackleDecisionTest, teamai_positioning_TackleBadMarkballShareAndSecondDraw) {
  // Share 0: the first draw never blocks, the second never passes.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 2));
  EXPECT_EQ(scene.draws.CountTag(kTackleTag), 40) << "two draws for outcome 2";
  // Share 101: every first draw blocks.
  scene.SetDifficulty(AIDIFF_BAD_MARKBALL_PERCENT, 101);
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 0));
  EXPECT_EQ(scene.draws.CountTag(kTackleTag), 60);
  // Share 50: outcome 2 passes about a quarter of the time (both draws),
  // never in his own third.
  scene.SetDifficulty(AIDIFF_BAD_MARKBALL_PERCENT, 50);
  int yes = 0;
  for (int i = 0; i < 400; ++i) yes += ai->IsShouldDoTackle(tackler, carrier, true, 2) ? 1 : 0;
  EXPECT_GT(yes, 60);
  EXPECT_LT(yes, 150);
  tackler->position = {0, 0, AiScene::kPitchLength / 6 + 10};
  for (int i = 0; i < 200; ++i) EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 2));
}

TEST_F(TackleDecisionTest, teamai_positioning_OneFoulDecisionPer100Ticks) {
  carrier->goalThreat = true;
  EXPECT_TRUE(ai->IsShouldDoFoul(tackler, carrier));
  const int draws = scene.draws.CountTag(kFoulTag);
  EXPECT_EQ(draws, 1);
  for (int i = 0; i < 99; ++i) {
    scene.Advance();
    EXPECT_FALSE(ai->IsShouldDoFoul(tackler, carrier)) << i;
  }
  EXPECT_EQ(scene.draws.CountTag(kFoulTag), draws) << "no draw inside the window";
  scene.Advance();
  EXPECT_TRUE(ai->IsShouldDoFoul(tackler, carrier)) << "100 ticks on";
  // Outcome 1 asks the foul decision; its window holds there too.
  scene.Advance();
  EXPECT_FALSE(ai->IsShouldDoTackle(tackler, carrier, true, 1));
  // Not a goal threat: no foul.
  carrier->goalThreat = false;
  for (int i = 0; i < 100; ++i) scene.Advance();
  EXPECT_FALSE(ai->IsShouldDoFoul(tackler, carrier));
}

TEST_F(TackleDecisionTest, teamai_positioning_FoulRefusedInOwnBoxAndWhenBooked) {
  carrier->goalThreat = true;
  // The target in the tackler's own box (side 1 defends +z): only r <= 3.
  carrier->position = {0, 0, AiScene::kPitchLength / 2 - 200};
  int yes = 0;
  for (int i = 0; i < 100; ++i) {
    for (int t = 0; t < 100; ++t) scene.Advance();
    yes += ai->IsShouldDoFoul(tackler, carrier) ? 1 : 0;
  }
  EXPECT_LT(yes, 15) << "about 4 in 101";
  // Booked with attribute 2 at 0: the limit is 5, so r <= 5.
  carrier->position = {0, 0, 60};
  tackler->cautions = 1;
  tackler->attributes[2] = 0;
  yes = 0;
  for (int i = 0; i < 100; ++i) {
    for (int t = 0; t < 100; ++t) scene.Advance();
    yes += ai->IsShouldDoFoul(tackler, carrier) ? 1 : 0;
  }
  EXPECT_LT(yes, 18) << "about 6 in 101";
  // Attribute 2 at 100 lifts the limit to 30.
  tackler->attributes[2] = 100;
  yes = 0;
  for (int i = 0; i < 100; ++i) {
    for (int t = 0; t < 100; ++t) scene.Advance();
    yes += ai->IsShouldDoFoul(tackler, carrier) ? 1 : 0;
  }
  EXPECT_GT(yes, 18);
  EXPECT_LT(yes, 48);
}

}  // namespace
