// The lofted passes' evaluation in the AI scene: the lob's aim by power,
// the receiver search's cone and the fallback, the pull toward the
// receiver capped at 3360, and the lobbed through ball's apex by skill.
#include "engine/sim/ai/lobpass.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/passing.h"

namespace {

class teamai_services_Lob : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene.P(s, i).position = {float(-2000 + 300 * i), 0, s == 0 ? -5000.0f : 5000.0f};
    passer().position = {0, 0, 0};
    scene.PlaceBall({0, 0, 0});
    pass = &PassingSys::Get(0);
    pass->origin = {0, 0, 0};
    pass->passer = &passer();
    pass->receiver = nullptr;
    pass->direction = 0;
    pass->power = 0.5f;
  }
  Player& passer() { return scene.P(0, 5); }
  Player& Mate(int i, float d, float turn) {
    Player& p = scene.P(0, i);
    p.position = {d * MATH_sinTurns(turn), 0, d * MATH_cosTurns(turn)};
    return p;
  }
  AiScene scene;
  PassingSys* pass = nullptr;
};

TEST_F(teamai_services_Lob, TheAimRunsFrom480To3360ByPower) {
  for (float power : {0.0f, 0.5f, 1.0f}) {
    pass->power = power;
    LOBPASS_loadContext(pass);
    EXPECT_NEAR(LOBPASS_aimPoint().z, 480 + 2880 * power, 0.5f) << power;
  }
  EXPECT_EQ(LOBPASS_getMinDistance(), 480);
  EXPECT_EQ(LOBPASS_getMaxDistance(), 3360);
}

TEST_F(teamai_services_Lob, TheSearchTakesMatesInsideASixteenthTurnNearTheAim) {
  // Aim point at 1920; tolerance 336 at half power.
  const Player& near = Mate(7, 1900, 0.05f);
  EXPECT_EQ(LOBPASS_findReceiver(pass), &near);
  // Beyond 1/16 turn the scored search skips him; the fallback takes the
  // side's player nearest the aim point within a quarter turn.
  Mate(7, 1900, 0.07f);
  EXPECT_EQ(LOBPASS_findReceiver(pass), &scene.P(0, 7));
  Mate(7, 1900, 0.3f);
  EXPECT_EQ(LOBPASS_findReceiver(pass), nullptr);
  // Out of the distance band (1920 +- 336): the fallback again.
  Mate(7, 1500, 0);
  EXPECT_EQ(LOBPASS_findReceiver(pass), &scene.P(0, 7));
  // Of two mates as far from the aim point, the one nearer an opponent
  // scores the second term higher (0.15 at no distance, 0 from 480 on).
  const Player& marked = Mate(7, 1920, 0.03f);
  Mate(8, 1920, -0.03f);
  scene.P(1, 3).position = scene.P(0, 7).position;
  EXPECT_EQ(LOBPASS_findReceiver(pass), &marked);
  scene.P(1, 3).position = scene.P(0, 8).position;
  EXPECT_EQ(LOBPASS_findReceiver(pass), &scene.P(0, 8));
}

TEST_F(teamai_services_Lob, ThePullTowardTheReceiverIsCappedAt3360) {
  pass->power = 1;
  Player& r = Mate(7, 3600, 0.01f);
  pass->receiver = &r;
  COORD3 t{};
  std::int32_t ticks = 0;
  float apex = 0;
  LOBPASS_calcTarget(pass, &t, &ticks, &apex, nullptr, nullptr, false);
  EXPECT_NEAR(MATH_distanceXZ({0, 0, 0}, t), 3360, 0.5f);
  EXPECT_GT(apex, 0);
  EXPECT_GT(ticks, 0);
  // A nearer receiver pulls the target by at most a tenth.
  pass->power = 0.5f;
  Mate(7, 1000, 0);
  LOBPASS_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_NEAR(t.z, 0.9f * 1920, 0.5f);
  // Bent toward him by at most 1/32 turn.
  Mate(7, 1920, 0.1f);
  LOBPASS_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_NEAR(MATH_atan2Turns(t.x, t.z), 1.0f / 32, 1e-4f);
}

TEST_F(teamai_services_Lob, AnUnskilledPasserLoftsTheThroughBallHigher) {
  Player& r = Mate(7, 1500, 0);
  pass->receiver = &r;
  float lowSkill = 0, highSkill = 0;
  COORD3 t{};
  for (int i = 0; i < 20; ++i) {
    float apex = 0;
    passer().attributes[8] = 0;
    LOBTHROUGH_calcTarget(pass, &t, nullptr, &apex, nullptr, nullptr, false);
    lowSkill += apex;
    passer().attributes[8] = 100;
    LOBTHROUGH_calcTarget(pass, &t, nullptr, &apex, nullptr, nullptr, false);
    highSkill += apex;
  }
  EXPECT_GT(lowSkill, highSkill);
  // Each lies between the two bounds of its distance: 1.8 x 48 and 8 x 48.
  EXPECT_GE(highSkill / 20, 1.8f * 48 - 1e-3f);
  EXPECT_LE(lowSkill / 20, 8 * 48 + 1e-3f);
  // The target lies ahead of him toward the goal he attacks.
  EXPECT_GT(t.z * TEAM_attackedGoalLineZ(0), r.position.z * TEAM_attackedGoalLineZ(0));
}

TEST_F(teamai_services_Lob, TheAimTurnsADegreeForEachPossessionAfterTheSixth) {
  struct Case {
    std::int32_t run;
    float turn;
  } cases[] = {{0, 0}, {6, 0}, {7, 0.017453292f}, {8, 0.034906585f}};
  for (const Case& c : cases) {
    BALL_state().ownHalfPossessionCount = c.run;
    LOBPASS_loadContext(pass);
    const COORD3 a = LOBPASS_aimPoint();
    EXPECT_NEAR(MATH_atan2Turns(a.x, a.z), c.turn, 1e-5f) << c.run;
    EXPECT_NEAR(MATH_distanceXZ({0, 0, 0}, a), 1920, 0.5f) << c.run;
  }
  BALL_state().ownHalfPossessionCount = 0;
}

// The space candidates a lobbed through ball is offered, and the points
// the evaluation asks the value of.
struct LobSpaceFake {
  std::vector<COORD3> offered;
  std::vector<COORD3> asked;
  std::vector<float> values;
};
LobSpaceFake* g_space = nullptr;
std::int32_t FakeSpace(const Player*, COORD3* out, std::int32_t most) {
  std::int32_t n = 0;
  for (const COORD3& c : g_space->offered)
    if (n < most) out[n++] = c;
  return n;
}
float FakeSpaceValue(PassingSys*, const COORD3& p, const COORD3&) {
  g_space->asked.push_back(p);
  return g_space->values[g_space->asked.size() - 1];
}

TEST_F(teamai_services_Lob, TheLobbedThroughBallTakesTheBestSpaceWithinHisRun) {
  // A standing receiver in the attacking half: near run 240, run limit 960,
  // and the run ahead of him mapRange(0, -8.75, 8.75, 240, 960) = 600.
  Player& r = Mate(7, 1500, 0);
  pass->receiver = &r;
  pass->target = {-777, 0, 0};
  LobSpaceFake fake;
  g_space = &fake;
  LOBTHROUGH_connectSpace(FakeSpace, FakeSpaceValue);
  fake.offered = {{0, 0, 1600}, {0, 0, 3500}, {300, 0, 1800}};
  fake.values = {0.2f, 0.5f, 0.4f};
  COORD3 t{};
  LOBTHROUGH_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(fake.asked.size(), 3u);
  // Too near: moved 600 ahead of him toward goal; too far: cut to 960.
  EXPECT_NEAR(fake.asked[0].z, 2100, 0.5f);
  EXPECT_NEAR(fake.asked[0].x, 0, 0.5f);
  EXPECT_NEAR(fake.asked[1].z, 2460, 0.5f);
  EXPECT_NEAR(fake.asked[2].x, 300, 1e-3f);
  EXPECT_NEAR(fake.asked[2].z, 1800, 1e-3f);
  EXPECT_NEAR(t.z, 2460, 0.5f);
  // Equal values keep the first; none above 0 keeps the request's target.
  fake.asked.clear();
  fake.values = {0.3f, 0.3f, 0.3f};
  LOBTHROUGH_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_NEAR(t.z, 2100, 0.5f);
  fake.asked.clear();
  fake.values = {0, 0, 0};
  LOBTHROUGH_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_NEAR(t.x, -777, 1e-3f);
  // In his own half the run limit is 816.
  r.position = {0, 0, -1500};
  fake.asked.clear();
  fake.offered = {{0, 0, 1500}};
  fake.values = {1};
  LOBTHROUGH_calcTarget(pass, &t, nullptr, nullptr, nullptr, nullptr, false);
  EXPECT_NEAR(t.z, -1500 + 816, 0.5f);
  LOBTHROUGH_connectSpace(nullptr, nullptr);
  g_space = nullptr;
}

}  // namespace
