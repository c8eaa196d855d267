// The cross evaluation in the AI scene: the aim classes, the depth table
// by zone and class with the early crosses' line, the lateral aim by
// power, the lead of a backward runner, the arc-edge floor of a led
// target, the curve of an early cross with its draws, and the ground early
// cross to the furthest-forward team mate.
#include "engine/sim/ai/cross.h"

#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/match/pitch.h"

namespace {

class teamai_services_Cross : public ::testing::Test {
 protected:
  void SetUp() override {
    scene.LineUp();
    CROSS_reset();
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i)
        scene.P(s, i).position = {s == 0 ? -1600.0f : 1600.0f, 0, s == 0 ? -2400.0f : 2400.0f};
    pass = &PassingSys::Get(0);
    pass->side = 0;
    pass->passer = &passer();
    pass->receiver = nullptr;
    pass->power = 0;
    pass->type = PASS_CROSS;
    Ball(-1200, 1500);
  }
  void Ball(float x, float z) {
    passer().position = {x, 0, z};
    pass->origin = {x, 0, z};
    scene.PlaceBall(pass->origin);
  }
  Player& passer() { return scene.P(0, 7); }
  float L() const { return PITCH_constants().halfLength; }
  AiScene scene;
  PassingSys* pass = nullptr;
};

TEST_F(teamai_services_Cross, AimClasses) {
  // Side 0 attacks +z: A = 0. A ball on the left (x < 0) aimed right is
  // aimed away from its own touch line.
  const struct {
    float aim;
    std::int32_t cls;
  } cases[] = {{0, 4}, {0.125f, 3}, {0.25f, 2}, {0.375f, 1}, {0.5f, 0}, {-0.5f, 0}, {0.1f, 3}, {0.2f, 2}};
  for (const auto& c : cases) {
    pass->direction = c.aim;
    CROSS_loadContext(pass);
    EXPECT_EQ(CROSS_classifyAim(), c.cls) << c.aim;
  }
  // Aimed toward its own touch line the aim folds onto the nearer of toward
  // goal and backward.
  pass->direction = -0.125f;
  CROSS_loadContext(pass);
  EXPECT_EQ(CROSS_classifyAim(), 4);
  pass->direction = -0.375f;
  CROSS_loadContext(pass);
  EXPECT_EQ(CROSS_classifyAim(), 0);
}

TEST_F(teamai_services_Cross, DepthTableByZoneAndClass) {
  const float arc = L() - 1104, spot = L() - 576, gal = L() - 288;
  const struct {
    float z;
    std::int32_t zone, cls;
    float depth;
  } cases[] = {
      {1500, 0, 4, gal + 48}, {1500, 0, 3, spot}, {1500, 0, 2, arc},  {1500, 0, 0, arc},
      {2000, 1, 4, gal},      {2000, 1, 3, spot}, {2000, 1, 2, spot}, {2000, 1, 1, arc},
      {2400, 2, 4, gal},      {2400, 2, 3, gal},  {2400, 2, 2, spot}, {2400, 2, 0, arc},
  };
  for (const auto& c : cases) {
    Ball(-1200, c.z);
    CROSS_loadContext(pass);
    EXPECT_EQ(CROSS_ballZone(), c.zone) << c.z;
    EXPECT_FLOAT_EQ(CROSS_targetPoint(c.cls).z, c.depth) << c.z << " " << c.cls;
    EXPECT_EQ(CROSS_isDeepTarget(c.cls), c.depth != arc) << c.z << " " << c.cls;
  }
  // Early crosses aim at the penalty-area line, 144 nearer for class 4,
  // whatever the zone.
  pass->type = PASS_EARLY_CROSS;
  Ball(-1200, 2400);
  CROSS_loadContext(pass);
  EXPECT_FLOAT_EQ(CROSS_targetPoint(3).z, L() - 864);
  EXPECT_FLOAT_EQ(CROSS_targetPoint(4).z, L() - 1008);
}

TEST_F(teamai_services_Cross, LateralAimByPowerOnTheBallsSide) {
  const struct {
    float power, x;
  } cases[] = {{0, 201.408f}, {0.29f, 201.408f}, {0.3f, 201.408f}, {0.65f, (201.408f - 1056) / 2}, {1, -1056}};
  for (const auto& c : cases) {
    pass->power = c.power;
    Ball(1200, 1500);
    CROSS_loadContext(pass);
    EXPECT_NEAR(CROSS_targetPoint(4).x, c.x, 0.01f) << c.power;
    Ball(-1200, 1500);
    CROSS_loadContext(pass);
    EXPECT_NEAR(CROSS_targetPoint(4).x, -c.x, 0.01f) << c.power;
  }
}

TEST_F(teamai_services_Cross, ABackwardRunnerFirstStopsAndTheLeadFloorsAtTheArcEdge) {
  // Aim at goal; the receiver well short of the spot running backward at 3.
  pass->direction = 0;
  Player& r = scene.P(0, 9);
  r.position = {-200, 0, 900};
  r.moveDirection = 0.5f;
  r.speed = 3;
  CROSS_calcTarget(pass, nullptr, nullptr, nullptr, nullptr, nullptr, false);
  ASSERT_EQ(pass->receiver, &r);
  const float D = MATH_distanceXZ(pass->origin, r.position);
  const float n = 45 + 50 * (D - 960) / 1920;
  const float lead = -13.5f + 6 * (n - 9) / 2;
  COORD3 t{};
  std::int32_t ticks = 0;
  CROSS_calcTarget(pass, &t, &ticks, nullptr, nullptr, nullptr, false);
  // The led point lies short of the arc edge, so it is raised to it.
  EXPECT_LT(900 + lead, L() - 1104);
  EXPECT_FLOAT_EQ(t.z, L() - 1104);
  EXPECT_FLOAT_EQ(t.y, 96);
  // Running forward at 3 he is led by (3 + 6) n / 2, at most 480 and no
  // deeper than the spot.
  r.moveDirection = 0;
  for (float z : {1300.0f, 1800.0f}) {
    r.position.z = z;
    const float n2 = 45 + 50 * (MATH_distanceXZ(pass->origin, r.position) - 960) / 1920;
    float led = 9 * n2 / 2;
    led = led < 480 ? led : 480;
    if (z + led > L() - 576) led = L() - 576 - z;
    CROSS_calcTarget(pass, &t, &ticks, nullptr, nullptr, nullptr, false);
    EXPECT_NEAR(t.z, z + led, 0.5f) << z;
  }
  EXPECT_EQ(ticks, SIM_floatToInt(45 + 50 * (MATH_distanceXZ(pass->origin, t) - 960) / 1920));
  // Without receiver: 960 to 2880 toward the default point by power.
  r.position = {-1600, 0, -2400};
  pass->power = 0.5f;
  CROSS_calcTarget(pass, &t, &ticks, nullptr, nullptr, nullptr, false);
  EXPECT_EQ(pass->receiver, nullptr);
  EXPECT_NEAR(MATH_distanceXZ(pass->origin, t), 1920, 0.5f);
  EXPECT_EQ(ticks, 70);
}

TEST_F(teamai_services_Cross, EarlyCrossesCurveMoreWithTwoDraws) {
  for (std::int32_t kind : {PASS_CROSS, PASS_EARLY_CROSS}) {
    pass->type = kind;
    pass->direction = 0.25f;
    scene.draws.ClearTrace();
    float curve = 0, vertical = 0;
    CROSS_calcTarget(pass, nullptr, nullptr, nullptr, &curve, &vertical, true);
    EXPECT_FLOAT_EQ(MATH_abs(curve), kind == PASS_EARLY_CROSS ? 0.06f : 0.04f);
    EXPECT_LT(vertical, 0);
    EXPECT_EQ(scene.draws.CountTag("?CROSS_applyContextError@@YAXXZ"), 2);
  }
}

TEST_F(teamai_services_Cross, AGroundEarlyCrossGoesToTheFurthestForwardMateInRange) {
  pass->type = PASS_GROUND_EARLY_CROSS;
  Ball(-1200, 0);
  scene.P(0, 9).position = {0, 0, 1300};   // 1750 away
  scene.P(0, 10).position = {0, 0, 1700};  // 2075 away, further forward
  scene.P(0, 8).position = {-1200, 0, 2450};  // 2450 away: out of range
  COORD3 t{};
  std::int32_t ticks = 0;
  bool curled = true;
  GROUNDCROSS_calcTarget(pass, &t, &ticks, nullptr, nullptr, nullptr, &curled, false);
  EXPECT_EQ(pass->receiver, &scene.P(0, 10));
  EXPECT_GT(ticks, 0);
  EXPECT_GE(t.z, L() - 1104);
}

TEST_F(teamai_services_Cross, NoRequestOrNoPasserPlaysNothing) {
  CROSS_calcTarget(pass, nullptr, nullptr, nullptr, nullptr, nullptr, false);  // a passer loaded first
  COORD3 t{};
  std::int32_t ticks = 7;
  bool curled = true;
  CROSS_calcTarget(nullptr, &t, &ticks, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(ticks, 0);
  ticks = 7;
  GROUNDCROSS_calcTarget(nullptr, &t, &ticks, nullptr, nullptr, nullptr, &curled, true);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(curled);
  pass->passer = nullptr;
  ticks = 7;
  CROSS_calcTarget(pass, &t, &ticks, nullptr, nullptr, nullptr, true);
  EXPECT_EQ(ticks, 0);
}

}  // namespace
