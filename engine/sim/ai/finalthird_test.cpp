// Final-third zone tests, pass lane rating and lofted-target caps.
#include <gtest/gtest.h>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/finalthird.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"

namespace {

// Puts the game in play before each test, since the zone tests answer false in any other state.
// The lane and lofted-kick tests share the same scene, and each test gets a fresh fixture, so one
// that changes the game state or a side's end starts clean.
class teamai_foundation_FinalThird : public ::testing::Test {
 protected:
  void SetUp() override { GAME_flow().gameState = GS_IN_PLAY; }
  AiScene scene;
};

TEST_F(teamai_foundation_FinalThird, ZonesOfTheSideAttackingPlusZ) {
  // Side 0 defends -z: its final third is at +z, the goal line at 2520.
  const FinalThirdZones& z = *AI_finalThirdZones(0);
  // The rows sit on either side of a limit. With the goal line at 2520, z 1416 is exactly 1104 out
  // and fails the cross zone while 1417 passes; x 480 counts as wide enough but 479 does not.
  struct Case {
    const char* name;
    COORD3 p;
    bool cross, nearBox, wideDeep, wideCross;
  } cases[] = {
      {"goal line, x 479", {479, 0, 2520}, false, true, false, false},
      {"goal line, x 480", {480, 0, 2520}, true, true, false, false},
      {"1104 out", {800, 0, 1416}, false, true, false, false},
      {"just inside 1104", {800, 0, 1417}, true, true, false, false},
      {"wide, inside 1104", {1100, 0, 2000}, true, true, false, true},
      {"wide and deep", {1100, 0, 1000}, false, false, true, false},
      {"box-wide and deep", {1056, 0, 1000}, false, false, false, false},
      {"1440 out", {0, 0, 1080}, false, false, false, false},
      {"just inside 1440", {0, 0, 1081}, false, true, false, false},
      {"1920 out", {1300, 0, 600}, false, false, false, false},
      {"the other end", {800, 0, -2000}, false, false, false, false},
  };
  // All four answers are checked for each point, so a row also shows where zones overlap: x 1100,
  // z 2000 is in three of them at once.
  for (const Case& c : cases) {
    EXPECT_EQ(z.IsInCrossZone(&c.p), c.cross) << c.name;
    EXPECT_EQ(z.IsNearBox(&c.p), c.nearBox) << c.name;
    EXPECT_EQ(z.IsInWideDeepZone(&c.p), c.wideDeep) << c.name;
    EXPECT_EQ(z.IsInWideCrossZone(&c.p), c.wideCross) << c.name;
  }
  // The other side's zones lie at -z; out of play every test is false.
  const COORD3 p{-800, 0, -2000};
  EXPECT_TRUE(AI_finalThirdZones(1)->IsInCrossZone(&p));
  // Only the state changes here. The point is the one that just passed, so the false answer can
  // come from nothing but the ball being out of play.
  GAME_flow().gameState = GS_THROWIN;
  EXPECT_FALSE(AI_finalThirdZones(1)->IsInCrossZone(&p));
  // The zones follow the ends when they change over.
  GAME_flow().gameState = GS_IN_PLAY;
  // With end 0 the side's zones move to +z, which leaves z -2000 at the wrong end. The zones are
  // fetched again after the change.
  TEAM_getRecord(1).end = 0;
  EXPECT_FALSE(AI_finalThirdZones(1)->IsInCrossZone(&p));
}

TEST_F(teamai_foundation_FinalThird, WideDeepNeverOverlapsTheCrossZone) {
  const FinalThirdZones& z = *AI_finalThirdZones(0);
  // Walks a 40-unit grid from touchline to touchline over both halves, so the end the side does
  // not attack is covered too.
  for (float x = -1680; x <= 1680; x += 40)
    for (float zz = -2520; zz <= 2520; zz += 40) {
      const COORD3 p{x, 0, zz};
      EXPECT_FALSE(z.IsInWideDeepZone(&p) && z.IsInCrossZone(&p)) << x << ", " << zz;
    }
}

TEST_F(teamai_foundation_FinalThird, LaneSafety) {
  AI_createGlobalMap();
  Player& kicker = scene.P(0, 6);
  kicker.position = {0, 0, 0};
  scene.GiveBall(&kicker);
  // Parks all eleven opponents far wide of the lane and behind the kicker, so that only the one
  // moved below can affect the rating.
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {-1500, 0, -2000 + 30 * float(i)};
  Player& o = scene.P(1, 5);
  const COORD3 from{0, 0, 0}, to{0, 0, 1000};
  const float maxAngle = 1.0f / 24;
  // An opponent 200 from the target needs 200 / 6.625 + 10 ticks: a ball
  // that takes longer is cut out.
  o.position = {200, 0, 1000};
  scene.Advance();
  // About 40.2 ticks: a ball taking 50 arrives after him and rates 0, while one taking 20 leaves a
  // margin of about 20.2.
  const float reach = 200 / 6.625f + 10;
  EXPECT_EQ(PASS_rateLaneSafety(&from, &to, 50, &kicker, maxAngle, false), 0);
  // A quicker ball: the time margin and the angle he stands off the lane.
  const float r = PASS_rateLaneSafety(&from, &to, 20, &kicker, maxAngle, false);
  // He stands about 0.031 turns off the lane, under the maximum of 1/24 (0.042), so the angle part
  // is about 0.75 of its full weight. The rating comes to about 0.73.
  const float off = MATH_absWrappedTurns(MATH_atan2Turns(200, 1000));
  const float angle = off < maxAngle ? off : maxAngle;
  EXPECT_NEAR(r, 0.7f * angle / maxAngle + 0.3f * (reach - 20) / 30, 1e-5f);
  // Late but allowed: the angle weighs 0.9.
  const float late = PASS_rateLaneSafety(&from, &to, 50, &kicker, maxAngle, true);
  // The margin is negative here, about -9.8 ticks, and is not cut off at zero: it takes about 0.03
  // off the rating.
  EXPECT_NEAR(late, 0.9f * angle / maxAngle + 0.1f * (reach - 50) / 30, 1e-5f);
  // Standing in the lane closes its angle.
  o.position = {0, 0, 600};
  scene.Advance();
  // The angle part is 0, and his 70 ticks to the target against the ball's 5 give a margin over
  // 30, which counts as full. Just the 0.3 time weight remains.
  const float blocked = PASS_rateLaneSafety(&from, &to, 5, &kicker, maxAngle, false);
  EXPECT_NEAR(blocked, 0.3f, 1e-5f);
  AI_destroyGlobalMap();
}

TEST_F(teamai_foundation_FinalThird, LoftedTargetsAreCappedByKind) {
  struct Case {
    const char* name;
    int kind;
    float distance, capped, apex;  // capped 0: left alone
  } cases[] = {
      {"kind 1 beyond 720", 1, 1000, 720, 10 + 48},
      {"kind 1 within", 1, 700, 0, 0},
      {"kind 2 beyond 480", 2, 600, 480, 10 + 16},
      {"kind 3 at 1000 is left alone", 3, 1000, 0, 0},
      {"kind 3 beyond 1200", 3, 1500, 1200, 480},
      {"kind 0", 0, 3000, 0, 0},
  };
  scene.lobTicks = 37;
  for (const Case& c : cases) {
    scene.PlaceBall({100, 10, -200});
    // The offsets 0.6 and 0.8 form a unit vector, so the distance is exact on the ground. A target
    // 1000 away at (700, 600) capped to 720 lands at (532, 376).
    COORD3 target{100 + c.distance * 0.6f, 0, -200 + c.distance * 0.8f};
    // Values that no capped kick gives, so an untouched output can be told from a written one.
    std::int32_t ticks = -1;
    scene.lastApex = -1;
    KICK_capLoftedTarget(&scene.P(0, 3), c.kind, &target, &ticks);
    if (c.capped == 0) {
      EXPECT_EQ(ticks, -1) << c.name;
      EXPECT_FLOAT_EQ(target.x, 100 + c.distance * 0.6f) << c.name;
      continue;
    }
    EXPECT_EQ(ticks, 37) << c.name;
    // For kinds 1 and 2 the expected apex is the ball's height of 10 plus 48 or 16; for kind 3 it
    // is 480 whatever the ball's height.
    EXPECT_FLOAT_EQ(scene.lastApex, c.apex) << c.name;
    EXPECT_NEAR(target.x, 100 + c.capped * 0.6f, 0.01f) << c.name;
    EXPECT_NEAR(target.z, -200 + c.capped * 0.8f, 0.01f) << c.name;
  }
}

}  // namespace
