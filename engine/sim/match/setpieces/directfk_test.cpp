// The free-kick taker's small operations, the situation bits and events,
// the aiming range by situation and the decision deadline.
#include "engine/sim/match/setpieces/directfk.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/setpieces/cpusetpiece.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/setpieces/directfkinternal.h"
#include "engine/sim/match/setpieces/layoff.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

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

namespace {

TEST(DirectFreeKick, TheAimNeverLeavesItsRange) {
  DirectFKInfo info{};
  info.baseHeading = 0.1f;
  info.aimHeading = 0.1f;
  info.maxAimDeviation = DIRECTFK_maxAimDeviation(0);
  DIRECTFK_aimStep(&info, 0.7f, 0);
  EXPECT_FLOAT_EQ(info.aimHeading, 0.1f) << "within 0.707: no turn";
  DIRECTFK_aimStep(&info, 1, 0);
  EXPECT_FLOAT_EQ(info.aimHeading, 0.1f - 0.000694444f);
  for (int i = 0; i < 1000; ++i) DIRECTFK_aimStep(&info, 127, 0);  // raw values scaled by 1/128
  EXPECT_NEAR(info.aimHeading, 0.1f - 23.0f / 360, 1e-4f);
  for (int i = 0; i < 2000; ++i) DIRECTFK_aimStep(&info, -1, 0);
  EXPECT_NEAR(info.aimHeading, 0.1f + 23.0f / 360, 1e-4f);
}

TEST(DirectFreeKick, AfterTouchFromTheStick) {
  DirectFKInfo info{};
  DIRECTFK_afterTouchStep(&info, false, 0, 1);
  EXPECT_EQ(info.stickTime, 1);
  EXPECT_EQ(info.stickY, 0);
  DIRECTFK_afterTouchStep(&info, true, 0, 1);  // straight up: the cosine
  EXPECT_FLOAT_EQ(info.stickY, -1);
  EXPECT_FLOAT_EQ(info.stickX, 0);
  DIRECTFK_afterTouchStep(&info, true, -0.25f, 0.3f);  // left, a third pushed
  EXPECT_NEAR(info.stickX, (0.3f - 0.1f) / 0.607f, 1e-5f);
  DIRECTFK_afterTouchStep(&info, true, 0.25f, 0.1f);  // within the dead band
  EXPECT_NEAR(info.stickX, (0.3f - 0.1f) / 0.607f, 1e-5f);
  EXPECT_EQ(info.stickTime, 4);
}

class DirectFreeKickShot : public pitchtest::PitchTest {};

TEST_F(DirectFreeKickShot, AnUntouchedShotHasTheDefaultSpinsScaledByTheRandomFactor) {
  SSRand::Seed(2);
  DirectFKInfo info{};
  info.stickTime = 30;
  for (int i = 0; i < 100; ++i) {
    const float top = directfk_calculateTopspinAccordingToPad(&info, 0.5f, 0.05f, 0.08f);
    const float f = 0.6f - 0.3f * 0.5f;
    EXPECT_GE(top, 0.01f * (1 - f) - 1e-7f);
    EXPECT_LE(top, 0.01f + 1e-7f);
    const float side = directfk_calculateSidespinAccordingToPad(&info, 0.5f, 0.04f, 0.03f, 0.01f);
    EXPECT_GE(side, 0.01f * (1 - f) - 1e-7f);
    EXPECT_LE(side, 0.01f + 1e-7f);
  }
  info.stickTime = 0;
  EXPECT_EQ(directfk_calculateSidespinAccordingToPad(&info, 0.5f, 0.04f, 0.03f, 0.01f), 0.0f);
}

TEST_F(DirectFreeKickShot, FullTopSpinIsCappedByTheFreeKickAttributeAfterTheError) {
  SSRand::Seed(4);
  for (float a : {0.0f, 0.5f, 1.0f}) {
    for (int i = 0; i < 50; ++i) {
      DirectFKInfo info{};
      info.power = 1;
      info.stickTime = 10;
      info.stickX = -10;  // full top spin asked
      COORD3 v{0, 0, 0};
      directfk_calculateShotVelocity(&info, a, &v, 0.05f, 0.08f);
      EXPECT_GT(v.z, 0);
      EXPECT_GT(v.y, 0) << "the shot rises";
      float spin = -0.08f;  // the most a request can reach
      directfk_applyKickError(&info, a, &v, &spin, -0.08f);
      EXPECT_GE(spin, -(0.5f + 0.5f * a) * 0.08f - 1e-6f) << a;
      EXPECT_LT(spin, 0) << a;
    }
  }
}

TEST_F(DirectFreeKickShot, OnlyAFullPowerCornerUsesTheCornerErrorSettings) {
  Settings::Instance().SetFloat("PARVEL/CORNERKICK_ERROR_DEGREES_WHEN_MAXPOWER", 0);
  SSRand::Seed(8);
  DirectFKInfo info{};
  info.situation = 3;
  info.power = 1.0f;
  const COORD3 start{3, 4, 20};
  int moved = 0;
  for (int i = 0; i < 50; ++i) {
    COORD3 v = start;
    float spin = 0;
    directfk_applyKickError(&info, 0.2f, &v, &spin, -0.08f);
    EXPECT_NEAR(v.x, start.x, 1e-4f);
    EXPECT_NEAR(v.y, start.y, 1e-4f);
    info.power = 0.99f;
    v = start;
    directfk_applyKickError(&info, 0.2f, &v, &spin, -0.08f);
    moved += SIM_abs(v.x - start.x) > 1e-4f;
    info.power = 1.0f;
  }
  EXPECT_GT(moved, 25) << "at 0.99 the 5-degree error applies";
  Settings::Instance().SetFloat("PARVEL/CORNERKICK_ERROR_DEGREES_WHEN_MAXPOWER", 5);
}

// A lofted kick leaves along its aim; a corner's drifts up to a degree off
// it, and one struck at full power carries the corner's kick error too.
TEST_F(DirectFreeKickShot, ACornersLoftedBallDriftsOffItsAimAndAtFullPowerCarriesTheError) {
  StartMatch();
  Step(2);
  SSRand::Seed(11);
  const COORD3 spot{-1500, 0, 2400};
  const float aim = 0.3f;
  // The launch's heading off the aim, in degrees.
  auto launchOff = [&](std::int32_t situation, float power) {
    BALL_placeAt(spot, false);
    BALL_state().restartSpot = spot;
    DirectFKInfo info{};
    info.situation = situation;
    info.aimHeading = aim;
    info.power = power;
    dfk::LaunchLofted(P(0, 9), info, LoftRange{720, 2400, 176, 320}, 1);
    const COORD3 v = BALL_state().velocity;
    return MATH_wrapTurns(std::atan2(v.x, v.z) / (2 * 3.14159265f) - aim) * 360;
  };
  float most[3] = {0, 0, 0};
  for (int i = 0; i < 40; ++i) {
    EXPECT_NEAR(launchOff(0, 0.5f), 0, 1e-3f) << "a free kick's lob goes along its aim";
    const float drift = SIM_abs(launchOff(3, 0.5f));
    EXPECT_LE(drift, 1.0f + 1e-3f);
    most[1] = drift > most[1] ? drift : most[1];
    const float full = SIM_abs(launchOff(3, 1.0f));
    most[2] = full > most[2] ? full : most[2];
  }
  EXPECT_GT(most[1], 0.5f) << "the corner's drift";
  EXPECT_GT(most[2], 1.5f) << "the full-power corner's error beyond the drift";
}

TEST(DirectFreeKick, ComputerDrivenSpeedByRunUpAngle) {
  EXPECT_FLOAT_EQ(DIRECTFK_computerDrivenSpeed(0.5f, 20.0f / 360), 30);
  EXPECT_FLOAT_EQ(DIRECTFK_computerDrivenSpeed(0.5f, -20.0f / 360), 30);
  EXPECT_FLOAT_EQ(DIRECTFK_computerDrivenSpeed(0.5f, 75.0f / 360), 0.875f * 30);
  EXPECT_FLOAT_EQ(DIRECTFK_computerDrivenSpeed(0.5f, 120.0f / 360), 0.875f * 30);
  EXPECT_FLOAT_EQ(DIRECTFK_computerDrivenSpeed(1, 47.5f / 360), DIRECTFK_lerp(0.75f * 35, 35, 0.75f));
}

TEST(DirectFreeKick, APassFarOffTheGoalIsMirrored) {
  DirectFKInfo info{};
  Player* const someone = reinterpret_cast<Player*>(&info);
  info.receiver = someone;
  const COORD3 taker{0, 0, 0};
  info.passTarget = COORD3{500, 0, -400};  // about 129 degrees off +z
  EXPECT_TRUE(DIRECTFK_mirrorWidePass(&info, taker, 2500));
  EXPECT_EQ(info.receiver, nullptr);
  EXPECT_EQ(info.passTarget.z, 400);
  info.receiver = someone;
  info.passTarget = COORD3{500, 0, 100};  // about 79 degrees off
  EXPECT_FALSE(DIRECTFK_mirrorWidePass(&info, taker, 2500));
  EXPECT_EQ(info.receiver, someone);
}

// The computer's missed shot: turned about the ball by its sideways miss,
// raised by its height miss, never below 16.
TEST(DirectFK, ComputerShotMiss) {
  const COORD3 ball{0, 0, 0}, aim{0, 150, 1000};
  struct Case {
    float side, Z, A;
    bool driven, low;
    float turns, height;
  };
  const Case cases[] = {
      {1, 1, 0, true, true, 0.05f, 24},          {-1, 1, 0.5f, true, false, -0.05f, 144},
      {1, 1, 1, false, false, 0.031944446f, 222}, {1, 0.5f, -2, false, false, 0.015972223f, 16},
      {0, 1, 0, true, false, 0, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "side " << c.side << " Z " << c.Z << " A " << c.A << " driven " << c.driven);
    const COORD3 t = DIRECTFK_shotMiss(ball, aim, c.side, c.Z, c.A, c.driven, c.low);
    EXPECT_NEAR(MATH_atan2Turns(t.x, t.z), c.turns, 1e-5f);
    EXPECT_NEAR(MATH_distanceXZ(t, ball), 1000, 0.01f);
    EXPECT_FLOAT_EQ(t.y, c.height);
  }
}

}  // namespace

namespace {

// Team 0's corner at the flag of the end it attacks, the match running.
class ComputerCorner : public pitchtest::PitchTest {
 protected:
  void SetUpCorner() {
    StartMatch();
    Step(2);
    s = TEAM_getRecord(0).end == 1 ? -1.0f : 1.0f;
    const PitchConstants& k = PITCH_constants();
    flag = COORD3{k.halfWidth - 35, 0, s * (k.halfLength - 13)};
    BALL_placeAt(flag, false);
    BALL_state().restartSpot = flag;
  }
  float s = 1;  // the z sign of the attacked end
  COORD3 flag{};
};

// A computer corner taker whose short partner has come passes to him about
// half the time; without a partner he always plays the ball into the box.
TEST_F(ComputerCorner, APartnerCalledForAShortCornerGetsThePassAboutHalfTheTime) {
  SetUpCorner();
  Player* taker = P(0, 9);
  Player* partner = P(0, 8);
  const PitchConstants& k = PITCH_constants();
  taker->actor->SetPosition(COORD3{flag.x + 40, 0, flag.z + s * 20});
  partner->actor->SetPosition(COORD3{flag.x - 300, 0, flag.z - s * 250});
  for (int i = 1; i < 11; ++i)
    if (i != 8 && i != 9) P(0, i)->actor->SetPosition(COORD3{float(i) * 60 - 300, 0, s * (k.halfLength - 700)});
  taker->task = PT_FREEKICK_TAKER;
  struct Case {
    bool partner;
    int leastPasses, mostPasses;
  } const cases[] = {{true, 20, 80}, {false, 0, 0}};
  for (const Case& c : cases) {
    int passes = 0;
    SSRand::Seed(5);
    for (int n = 0; n < 100; ++n) {
      DirectFKTask* t = DIRECTFK_record(taker);
      ASSERT_NE(t, nullptr);
      *t = DirectFKTask{};
      t->info.situation = 3;
      t->info.cpuTaker = 1;
      t->info.baseHeading = MATH_atan2Turns(-flag.x, -flag.z);
      t->partner = c.partner ? partner : nullptr;
      DIRECTFK_computerDecision(taker);
      if ((t->info.kickFlags & 2) && t->info.kickType == 0) ++passes;
      else EXPECT_EQ(t->info.kickType, 3) << "the ball into the box";
    }
    EXPECT_GE(passes, c.leastPasses) << c.partner;
    EXPECT_LE(passes, c.mostPasses) << c.partner;
  }
  taker->task = PT_POSITION;
}

// The short corner's marker draws his marking distance once when he stands
// within it of the runner's target, a second time only when farther.
TEST_F(ComputerCorner, TheShortCornersMarkerDrawsASecondDistanceOnlyFromFarther) {
  SetUpCorner();
  Player* taker = P(0, 9);
  Player* runner = P(0, 8);
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i) P(t, i)->actor->SetPosition(COORD3{float(i) * 60 - 300, 0, -s * 1000});
  // The runner within the stop distance of the ball stays where he is.
  const COORD3 at{flag.x - 150, 0, flag.z - s * 150};
  taker->actor->SetPosition(COORD3{flag.x + 20, 0, flag.z + s * 10});
  runner->actor->SetPosition(at);
  struct Case {
    float markerOff;
    std::int32_t draws;
  } const cases[] = {{0, 3}, {600, 4}};
  for (const Case& c : cases) {
    P(1, 5)->actor->SetPosition(COORD3{at.x - c.markerOff, 0, at.z});
    taker->task = PT_FREEKICK_TAKER;
    DirectFKTask* t = DIRECTFK_record(taker);
    *t = DirectFKTask{};
    t->info.situation = 3;
    const std::int32_t before = SSRand::DrawCount();
    DIRECTFK_callPartner(taker);
    EXPECT_EQ(t->partner, runner);
    EXPECT_EQ(SSRand::DrawCount() - before, c.draws) << c.markerOff;
    runner->task = PT_POSITION;
    P(1, 5)->task = PT_POSITION;
  }
  taker->task = PT_POSITION;
}

}  // namespace

namespace {

// The computer's long ball from his own half to a forward free of
// opponents far up the pitch: aimed along the line from the taker, who
// stands off to the side of the ball, to him.
TEST_F(ComputerCorner, AComputersLongBallIsAimedFromTheTakerToItsMan) {
  StartMatch();
  Step(2);
  const float s = TEAM_getRecord(0).end == 1 ? -1.0f : 1.0f;
  const COORD3 ball{0, 0, -s * 1500};
  BALL_placeAt(ball, false);
  BALL_state().restartSpot = ball;
  Player* taker = P(0, 9);
  Player* forward = P(0, 10);
  taker->actor->SetPosition(COORD3{300, 0, ball.z - s * 60});
  forward->actor->SetPosition(COORD3{0, 0, s * 1200});
  for (int i = 1; i < 9; ++i) P(0, i)->actor->SetPosition(COORD3{float(i) * 80 - 400, 0, -s * 2200});
  for (int i = 0; i < 11; ++i) P(1, i)->actor->SetPosition(COORD3{float(i) * 80 - 400, 0, -s * 2600});
  Step(1);
  ASSERT_GT(AI_getPlayerState(forward), 1) << "a forward beyond the back two lines";
  taker->task = PT_FREEKICK_TAKER;
  DirectFKTask* t = DIRECTFK_record(taker);
  *t = DirectFKTask{};
  t->info.situation = 1;
  t->info.cpuTaker = 1;
  t->penaltySpotHeading = MATH_atan2Turns(0, s);
  DIRECTFK_setupBestCPPUDefensiveLob(taker);
  EXPECT_EQ(t->info.receiver, forward);
  EXPECT_FLOAT_EQ(t->info.aimHeading, MATH_wrapTurns(taker->GetHeadingTo(forward->Position())));
  EXPECT_GT(MATH_absWrappedTurns(t->info.aimHeading - MATH_atan2Turns(-ball.x, forward->Position().z - ball.z)), 0.001f)
      << "not the line from the ball";
  taker->task = PT_POSITION;
}

}  // namespace

namespace {

// The set-piece controls bind a user's kick only once his taker has aimed
// for more than 2 ticks.
TEST_F(ComputerCorner, ATakersKickIsBoundOnlyAfterMoreThanTwoTicksOfAiming) {
  StartMatch();
  Step(2);
  Player* taker = P(0, 9);
  struct Case {
    std::int32_t task, subState, ticks;
    bool ready;
  } const cases[] = {
      {PT_FREEKICK_TAKER, 1, 2, false}, {PT_FREEKICK_TAKER, 1, 3, true}, {PT_FREEKICK_TAKER, 0, 30, false},
      {PT_FREEKICK_TAKER, 2, 30, false}, {PT_POSITION, 1, 30, false},
  };
  for (const Case& c : cases) {
    taker->task = c.task;
    taker->subState = c.subState;
    taker->taskTicks = c.ticks;
    EXPECT_EQ(DIRECTFK_isAimingReady(taker), c.ready) << c.task << " " << c.subState << " " << c.ticks;
    EXPECT_EQ(USER_services().FreeKickReady(taker), c.ready) << "the controls' readiness";
  }
  taker->task = PT_POSITION;
  taker->subState = 0;
}

}  // namespace
