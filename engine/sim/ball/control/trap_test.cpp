// Tests of the trap records: the slots built from the bank, the height
// window of a record whose contact height is 0, the contact point within
// reach of a stationary trap, the turn limit, a travelling trap too far off,
// the header blip and the ball's arrival side.
#include "engine/sim/ball/control/trap.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Stationary traps (a turning clip that leaves the root in place) with the
// contact now, 18 ahead at height 0, and a travelling one.
std::string TrapBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq canned 0SP_FOOT_TRAPG category=1
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned S_FOOT_TRAP_0_CLOSE category=1
  tag 27 0 0.0 18 0
  key clip=TURNL end=10 limit=10
seq canned 3SP_FOOT_TRAPG_BIL category=1 end=0,0,60
  tag 27 10 0.0 18 0
  key clip=WALK end=30 limit=30
)";
}

class TrapScene : public controltest::DribbleScene {
 public:
  float scale = 1;
  float HeightScale(const Player*) override { return scale; }
};

class Trap : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(TrapBank()));
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0.8f);
    trap_resetBlipRatio();
    built = trap_initTables();
    p = scene.P(0, 3);
    SIM_setNow(100);
  }
  void TearDown() override {
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0);
    trap_resetBlipRatio();
  }
  TrapScene scene;
  Player* p = nullptr;
  std::int32_t built = 0;
};

TEST_F(Trap, SlotsBuiltFromTheBank) {
  // The ground pair, the close ground trap, the running grid's left pair
  // and the fixture's lofted chase trap (grid C).
  EXPECT_EQ(built, 7);
  const TrapTables& t = trap_tables();
  EXPECT_EQ(t.standingGround[0].sequence, MOVERT::MatchBank()->FindSequence("0SP_FOOT_TRAPG"));
  EXPECT_EQ(t.standingGround[1].sequence, t.standingGround[0].sequence);
  EXPECT_NE(t.runningFoot[1][1].sequence, nullptr);
  EXPECT_EQ(t.runningFoot[0][0].sequence, nullptr);
  EXPECT_NE(t.loftedC[0][0].sequence, nullptr);
  EXPECT_EQ(t.closeGround.minHeight, 0);
  EXPECT_FLOAT_EQ(t.standingGround[0].minHeight, -1.6f);
  EXPECT_FLOAT_EQ(t.standingGround[0].maxHeight, 8);
  EXPECT_EQ(t.standingGround[0].stationary, 1);
  EXPECT_EQ(t.runningFoot[1][0].stationary, 0);
  EXPECT_FLOAT_EQ(t.runningFoot[1][0].travelDistance, 60);
  // An empty slot evaluates as nothing tried.
  scene.Place(p, {0, 0, 0}, 0, 0);
  EXPECT_EQ(trap_evaluate(p, t.deadBall, false, nullptr, 0), TRAPEVAL_NOTHING);
}

TEST_F(Trap, ZeroHeightRecordTakesBallsFromMinusOnePointSixToEight) {
  const AnimData& rec = trap_tables().standingGround[0];
  struct Case {
    float y, scale;
    std::int32_t result;
  } cases[] = {{0, 1, TRAPEVAL_FITS},       {8, 1, TRAPEVAL_FITS},       {8.1f, 1, TRAPEVAL_TOO_HIGH},
               {-1.6f, 1, TRAPEVAL_FITS},   {-1.7f, 1, TRAPEVAL_TOO_LOW}, {8.5f, 1.1f, TRAPEVAL_FITS},
               {8.9f, 1.1f, TRAPEVAL_TOO_HIGH}};
  for (const Case& c : cases) {
    scene.scale = c.scale;
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, c.y, 18}, false);
    TrapEval e;
    EXPECT_EQ(trap_evaluate(p, rec, false, &e, 0), c.result) << c.y;
    EXPECT_FLOAT_EQ(e.heightRatio, c.y / c.scale);
    // The height is not looked at when skipped.
    EXPECT_EQ(trap_evaluate(p, rec, true, nullptr, 0), TRAPEVAL_FITS) << c.y;
  }
}

TEST_F(Trap, StationaryTrapNeedsTheContactPointWithinReach) {
  const AnimData& rec = trap_tables().standingGround[0];
  BALL_placeAt({0, 0, 18}, false);
  // 2 off the contact point is within 3 x 0.8 of a standing player; 3 is not.
  for (float off : {2.0f, 3.0f}) {
    scene.Place(p, {0, 0, -off}, 0, 0);
    TrapEval e;
    const std::int32_t r = trap_evaluate(p, rec, false, &e, 0);
    EXPECT_FLOAT_EQ(e.tolerance, 3 * 0.8f);
    EXPECT_NEAR(e.reach, off, 1e-4f);
    EXPECT_EQ(r, off < 2.4f ? TRAPEVAL_FITS : TRAPEVAL_TOO_FAR) << off;
    if (r == TRAPEVAL_TOO_FAR) EXPECT_NEAR(e.excess, off - 2.4f, 1e-4f);
  }
  // Facing more than a quarter turn away from the ball.
  scene.Place(p, {0, 0, 0}, 0.3f, 0);
  EXPECT_TRUE(trap_evaluate(p, rec, false, nullptr, 0) & TRAPEVAL_TURN);
}

TEST_F(Trap, TravellingTrapAgainstTheNeededStep) {
  // The trap carries the root 60 in its 10 ticks to the contact, 18 short
  // of the ball: a runner at 6 whose contact point lies 60 ahead fits.
  const AnimData& rec = trap_tables().runningFoot[1][0];
  ASSERT_EQ(rec.stationary, 0);
  struct Case {
    float ballZ, speed, facing;
    std::int32_t flags;
  } cases[] = {
      {78, 6, 0, TRAPEVAL_FITS},
      {400, 6, 0, TRAPEVAL_TOO_FAR | TRAPEVAL_TOO_FAST},
      {78 + 30, 6, 0, TRAPEVAL_TOO_FAST},  // 9 a tick: 3 faster than the trap's own travel
      {78 - 30, 6, 0, TRAPEVAL_TOO_SLOW},  // 3 a tick
  };
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, c.facing, c.speed);
    BALL_placeAt({0, 0, c.ballZ}, false);
    TrapEval e;
    EXPECT_EQ(trap_evaluate(p, rec, false, &e, 0) & ~TRAPEVAL_DIRECTION, c.flags) << c.ballZ << ' ' << c.facing;
  }
}

TEST_F(Trap, HeaderBlipForASlowBallFromBehind) {
  struct Case {
    COORD3 velocity;
    float facing;
    bool blip;
  } cases[] = {
      {{0, 0, -10}, 0, true},    // from behind at 180 degrees, slow
      {{0, 0, -16}, 0, false},   // faster than 14
      {{0, -9, -20}, 0, true},   // dropping fast: up to 22
      {{0, -9, -23}, 0, false},
      {{0, 0, -10}, 0.1f, true}, // 144 degrees off ... facing 0.1 from behind: 0.4 turn
  };
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, c.facing, 0);
    BALL_placeAt({0, 0, -40}, false);
    BALL_state().velocity = c.velocity;
    BALL_state().groundSpeed = SIM_abs(c.velocity.z);
    const bool expect = c.blip && MATH_absWrappedTurns(c.facing - 0.5f) >= 0.41666669f;
    EXPECT_EQ(trap_isHeaderBlip(p), expect) << c.velocity.z << ' ' << c.facing;
  }
}

TEST_F(Trap, ArrivalSide) {
  struct Case {
    float ballHeading, ballSpeed, playerSpeed;
    std::int32_t side, fine;
  } cases[] = {{-0.05f, 10, 3, 1, 0}, {0.05f, 10, 3, 2, 1}, {0.2f, 10, 3, 2, 2},
               {0.4f, 10, 3, 0, 2},   {0.05f, 4, 3, 0, 2},  {0.05f, 6, 7, 0, 2}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, c.playerSpeed);
    BALL_state().travelHeading = c.ballHeading;
    BALL_state().groundSpeed = c.ballSpeed;
    std::int32_t side = -1, fine = -1;
    trap_ballSide(p, &side, &fine);
    EXPECT_EQ(side, c.side) << c.ballHeading;
    EXPECT_EQ(fine, c.fine) << c.ballHeading;
  }
}

}  // namespace
