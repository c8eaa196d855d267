// The free-kick taker's small operations, the situation bits and events,
// the aiming range by situation and the decision deadline.
#include "engine/sim/match/setpieces/directfk.h"

#include <gtest/gtest.h>

#include "engine/sim/game/game.h"

namespace {

TEST(DirectFreeKick, Interpolation) {
  EXPECT_FLOAT_EQ(DIRECTFK_inverseLerp(2, 2, 5), 0);  // a = b: no division
  EXPECT_FLOAT_EQ(DIRECTFK_inverseLerp(0, 10, 2.5f), 0.25f);
  EXPECT_FLOAT_EQ(DIRECTFK_inverseLerp(0, 10, 20), 1);
  EXPECT_FLOAT_EQ(DIRECTFK_lerp(4, 8, -1), 4);
  EXPECT_FLOAT_EQ(DIRECTFK_lerp(4, 8, 0.5f), 6);
  // The short way round across the wrap.
  EXPECT_NEAR(DIRECTFK_lerpTurns(0.45f, -0.45f, 0.5f), -0.5f, 1e-6f);
  EXPECT_NEAR(DIRECTFK_lerpTurns(0.1f, 0.3f, 0.5f), 0.2f, 1e-6f);
  const COORD3 r = DIRECTFK_rotateYaw(0.25f, COORD3{0, 0, 10});
  EXPECT_NEAR(r.x, 10, 1e-4f);
  EXPECT_NEAR(r.z, 0, 1e-4f);
}

TEST(DirectFreeKick, SituationBitsAndEvents) {
  struct Case {
    std::int32_t state;
    std::uint32_t bits;
    std::int32_t event;
  };
  for (const Case c : {Case{GS_CORNER, 0x40000u, 103}, Case{GS_GOALKICK, 0x100000u, 106}, Case{GS_FREEKICK, 0x10000u, 100}}) {
    GAME_flow().gameState = c.state;
    EXPECT_EQ(DIRECTFK_situationKickBits(), c.bits);
    EXPECT_EQ(DIRECTFK_kickEventId(), c.event);
  }
  GAME_flow().gameState = 0;
}

TEST(DirectFreeKick, AimRangeAndDeadline) {
  const float deg = 1.0f / 360;
  // Attacking free kick: 23 degrees either way; corner: 18.
  EXPECT_NEAR(DIRECTFK_clampAim(0.1f, 0.1f + 40 * deg, 0), 0.1f + 23 * deg, 1e-4f);
  EXPECT_NEAR(DIRECTFK_clampAim(0.1f, 0.1f - 40 * deg, 0), 0.1f - 23 * deg, 1e-4f);
  EXPECT_NEAR(DIRECTFK_clampAim(0.1f, 0.1f + 40 * deg, 3), 0.1f + 18 * deg, 1e-4f);
  EXPECT_NEAR(DIRECTFK_clampAim(0.1f, 0.1f + 10 * deg, 3), 0.1f + 10 * deg, 1e-6f);
  // Across the wrap.
  EXPECT_NEAR(DIRECTFK_clampAim(0.49f, -0.45f, 0), -0.45f, 1e-6f);  // 21.6 degrees: inside
  EXPECT_NEAR(DIRECTFK_clampAim(0.49f, -0.40f, 0), MATH_wrapTurns(0.49f + 23 * deg), 1e-4f);
  EXPECT_EQ(DIRECTFK_decisionDeadline(100, true), 850);
  EXPECT_EQ(DIRECTFK_decisionDeadline(100, false), 1600);
}

}  // namespace
