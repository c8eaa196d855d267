// Tests of the first touch: the trap instance's out direction and octants,
// its touch at the contact tick (and none when another player touched the
// ball first), the touch state's entry, the user's trap direction requests
// and the one-tick deferral of a record that fits better a tick later.
#include "engine/sim/ball/control/firsttouch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/ball/control/contest.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/trap.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/contacts.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/simfloat.h"
#include "platform/testing/sourcedir.h"

namespace {

// A standing trap whose contact comes 3 ticks in, 18 ahead at height 0.
std::string FirstTouchBank() {
  return std::string(locotest::kFixtureBank) + R"(
seq canned 0SP_FOOT_TRAPG category=1
  tag 27 3 0.0 18 0
  key clip=TURNL end=20 limit=20
seq canned 0SP_LFOOT_TRAP_FACE_0_TO_180L_CP category=1
  tag 27 3 0.0 18 0
  key clip=TURNL end=20 limit=20
seq canned 0SP_RFOOT_TRAP_FACE_0_TO_180R_CP category=1
  tag 27 3 0.0 18 0
  key clip=TURNR end=20 limit=20
seq canned JUGGLE_TRAP category=6 flags=0x100
  tag 27 3 0.0 18 0
  key clip=TURNL end=20 limit=20
seq canned SHORT_TRAP category=1
  tag 27 3 0.0 18 0
  key clip=TURNL end=8 limit=8
seq canned LONG_FIXED_TRAP category=1
  tag 27 3 0.0 18 0
  tag 6 0 0
  key clip=TURNL end=90 limit=90
seq canned WALKING_TRAP category=1
  tag 27 3 0.0 18 0
  key clip=WALK end=20 limit=20
seq canned WALK_THEN_STAND_TRAP category=1
  tag 27 3 0.0 18 0
  key clip=WALK end=10 limit=10
  key clip=TURNL origin=10 end=10 limit=10
seq canned 0SP_VOLLEY_NORMAL_0_TO_135_CP category=15
  tag 27 10 0.0 18 60
  key clip=TURNL end=20 limit=20
seq canned 6SP_SLIDETACKLE_0 category=6
  key clip=WALK end=20 limit=20
seq canned 6SP_SLIDETACKLE_90L category=6
  key clip=WALK end=20 limit=20
seq canned FIXED_RATE_TRAP category=1
  tag 27 3 0.0 18 0
  tag 6 0 0
  key clip=TURNL end=20 limit=20
seq canned RACE_TRAP_20 category=1
  tag 27 20 0.0 18 0
  key clip=TURNL end=40 limit=40
seq canned RACE_TRAP_30 category=1
  tag 27 30 0.0 18 0
  key clip=TURNL end=40 limit=40
seq canned RACE_TRAP_31 category=1
  tag 27 31 0.0 18 0
  key clip=TURNL end=40 limit=40
)";
}

class TrapFirstTouch : public ::testing::Test {
 protected:
  virtual std::string Bank() const { return FirstTouchBank(); }
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(Bank()));
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0.8f);
    trap_resetBlipRatio();
    trap_initTables();
    p = scene.P(0, 3);
    SIM_setNow(100);
    seq = MOVERT::MatchBank()->FindSequence("0SP_FOOT_TRAPG");
    ASSERT_NE(seq, nullptr);
  }
  void TearDown() override {
    Settings::Instance().SetFloat("MISS_DRIBBLE_HEADER_BLIP_RATIO", 0);
    trap_resetBlipRatio();
  }
  MOVERT::SeqInstPtrImpl<MOVERT::TrapInstance> Make(float wanted, bool user) {
    return MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), seq, &trap_onTouch, p, wanted, user, 0,
                                                       false);
  }
  // The receiver stands at the origin in the sub-state with the ball
  // rolling toward him from 60 ahead, his record holding it.
  void StandingWithTheBallComing(std::int32_t subState) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 60}, false);
    BALL_launch(nullptr, COORD3{0, 0, -5}, 0, 0, 0, 0);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.F(p).subState = subState;
  }
  controltest::DribbleScene scene;
  Player* p = nullptr;
  const MOVERT::Sequence* seq = nullptr;
};

TEST_F(TrapFirstTouch, OctantsAreEighthsCentredOnTheirDirections) {
  struct Case {
    float a;
    std::int32_t octant;
  } cases[] = {{0, 0},     {0.0624f, 0}, {0.0626f, 1}, {-0.0624f, 0}, {-0.0626f, 7},
               {0.25f, 2}, {-0.25f, 6},  {0.49f, 4},   {-0.49f, 4},   {1.125f, 1}};
  for (const Case& c : cases) EXPECT_EQ(trap_octant(c.a), c.octant) << c.a;
}

TEST_F(TrapFirstTouch, TheOutDirectionSnapsToEighthsUnlessTheUserDirectsIt) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  struct Case {
    float startFacing, turn, wanted;
    bool user;
    float out, correction;
  } cases[] = {
      // The user's direction is taken as it is.
      {0.1f, 0.02f, 0.375f, true, 0.12f, 0},
      // Within a sixteenth of the wanted heading's eighth.
      {0.1f, 0, 0.125f, false, 0.125f, -0.025f},
      // Too far from the wanted eighth: its own nearest eighth.
      {0.3f, 0, 0.375f, false, 0.25f, 0.05f},
      {0.44f, 0, 0.0f, false, 0.5f, -0.06f},
  };
  for (const Case& c : cases) {
    auto trap = Make(c.wanted, c.user);
    ASSERT_TRUE(trap);
    trap->Start({0, 0, 0}, c.startFacing);
    trap->SetOutDirection(c.turn);
    EXPECT_NEAR(MATH_absWrappedTurns(trap->OutDirection() - c.out), 0, 1e-5f) << c.startFacing;
    EXPECT_NEAR(trap->FacingCorrection(), c.correction, 1e-5f) << c.startFacing;
  }
}

// The ball race counts a receiver already in his trap by its ticks to the
// contact.
TEST_F(TrapFirstTouch, TheBallRaceReadsTheTrapsTicksToContact) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
  auto trap = Make(0, false);
  ASSERT_TRUE(trap);
  scene.Actor(p)->PlaySequence(trap, 0, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_EQ(scene.Actor(p)->CurrentInstance().get(), trap.get());
  EXPECT_FLOAT_EQ(trap_timeToBall(p), 3);
}

TEST_F(TrapFirstTouch, TheTouchComesAtTheContactTickAndGivesThePlayerTheBall) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  EXPECT_EQ(DRIBBLE_enterTouchState(p, 0), 0);
  const std::int32_t serial = BALL_state().motionSerial;
  auto trap = Make(0, false);
  ASSERT_TRUE(trap);
  trap->Start({0, 0, 0}, 0);
  for (int i = 0; i < 2; ++i) {
    trap->Advance(1);
    EXPECT_FALSE(trap->Touched());
  }
  EXPECT_EQ(BALL_state().motionSerial, serial);
  trap->Advance(1);
  ASSERT_TRUE(trap->Touched());
  EXPECT_NE(BALL_state().motionSerial, serial) << "the touch launches the ball";
  EXPECT_EQ(BALL_state().possessor, p);
  EXPECT_EQ(scene.I(p).ballSerial, BALL_state().motionSerial);
  EXPECT_EQ(scene.I(p).touchCount, 1);
  // The ball goes on along the out direction, its touch at least 10 ticks on.
  EXPECT_GE(trap->TouchTicks(), 10);
  EXPECT_GT(trap->TouchTarget().z, 18.0f);
  EXPECT_EQ(scene.announcedTouches, 1);
  // Every marker of the ball is told at once that it was touched.
  EXPECT_EQ(scene.announcedMoves, 1);
  EXPECT_EQ(scene.lastMoveTicks, 0);
  EXPECT_TRUE(scene.lastMoveForced);
}

// A trapped pass is his before the touch launches the ball on: the pass
// is counted, completed by a team-mate's trap and lost by an opponent's;
// a ball nobody passed counts nothing.
TEST_F(TrapFirstTouch, ATrappedPassIsCountedBeforeTheTouchLaunchesTheBall) {
  struct Case {
    const char* name;
    int passerSide;
    std::uint32_t flags;
    BallStat counted;  // ReceivedPass stands for none
  };
  const Case cases[] = {
      {"team-mate's ground pass", 0, 0x2, BallStat::CompletedGroundPass},
      {"opponent's lob", 1, 0x1, BallStat::LostLob},
      {"no pass", 0, 0, BallStat::ReceivedPass},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Player* passer = scene.P(c.passerSide, 6);
    scene.Place(p, {0, 0, 0}, 0, 0);
    scene.Place(passer, {0, 0, -400}, 0, 0);
    BALL_placeAt({0, 0, 18}, false);
    BALL_setPossessor(passer, 0);
    BALL_releasePossessor(passer, false, false);
    BALL_launch(passer, {0, 0, 0}, 0, 0, 0, c.flags);
    for (int& n : scene.sandbox.flow.stats) n = 0;
    ASSERT_EQ(DRIBBLE_enterTouchState(p, 0), 0);
    auto trap = Make(0, false);
    ASSERT_TRUE(trap);
    trap->Start({0, 0, 0}, 0);
    for (int i = 0; i < 3 && !trap->Touched(); ++i) trap->Advance(1);
    ASSERT_TRUE(trap->Touched());
    EXPECT_EQ(BALL_state().possessor, p);
    const int passStats[] = {int(BallStat::LostGroundPass), int(BallStat::LostLob), int(BallStat::CompletedGroundPass),
                             int(BallStat::CompletedLob)};
    for (int k : passStats) {
      EXPECT_EQ(scene.sandbox.flow.stats[k], c.counted == BallStat(k) ? 1 : 0) << "stat " << k;
      if (c.counted == BallStat(k)) EXPECT_EQ(scene.sandbox.flow.lastStatPlayer[k], passer);
    }
    BALL_setPossessor(nullptr, 0);
  }
}

// A juggle sends the ball up to 96 in 10 ticks under 0.8 of the horizontal
// air resistance; the next launch flies under the normal physics again.
TEST_F(TrapFirstTouch, AJuggleFliesUnderLessHorizontalAirResistanceOnce) {
  Settings::Instance().SetInt("USE_SPECIAL_PHYSICS", 1);
  const float air = BALL_state().physics.airResistanceXZ;
  ASSERT_GT(air, 0);
  const MOVERT::Sequence* juggle = MOVERT::MatchBank()->FindSequence("JUGGLE_TRAP");
  ASSERT_NE(juggle, nullptr);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  DRIBBLE_enterTouchState(p, 0);
  auto trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), juggle, &trap_onTouch, p, 0.0f, false,
                                                           0, false);
  ASSERT_TRUE(trap);
  trap->Start({0, 0, 0}, 0);
  for (int i = 0; i < 3; ++i) trap->Advance(1);
  ASSERT_TRUE(trap->Touched());
  EXPECT_EQ(trap->TouchTicks(), 10);
  EXPECT_TRUE(BALL_state().physics.specialApplied);
  EXPECT_FLOAT_EQ(BALL_state().physics.airResistanceXZ, 0.8f * air);
  COORD3 top{0, 0, 0};
  BALL_forecastGetPosition(10, true, &top, nullptr);
  EXPECT_NEAR(top.z, trap->TouchTarget().z, 0.01f) << "on its target in 10 ticks";
  EXPECT_NEAR(top.x, trap->TouchTarget().x, 0.01f);
  EXPECT_NEAR(top.y, 96, 1.5f);
  BALL_launch(nullptr, COORD3{0, 4, 4}, 0, 0, 0, 0);
  EXPECT_FALSE(BALL_state().physics.specialApplied);
  EXPECT_FLOAT_EQ(BALL_state().physics.airResistanceXZ, air);
  Settings::Instance().SetInt("USE_SPECIAL_PHYSICS", 0);
}

// The user's directed touch: a fixed-rate trap's two set plans, else ticks
// by the request value (clamped to 1.5 x 25) and the animation left beyond
// 8 ticks, and the distance of his run plus his distance to the ball.
TEST(TrapUserTouchPlan, TheUsersTouchByRateByteRequestAndRemainingTicks) {
  struct Case {
    bool fixed, lofted;
    float remaining;
    std::int32_t request;
    float distance, ticks, vertical;
    bool verticalSet;
  } cases[] = {
      {true, true, 12, 0, 384, 60, 7.5f, true},
      {true, false, 12, 90, 288, 22, 3.5f, true},
      {false, false, 0, 0, 30, 40, 0, false},
      {false, false, 0, 25, 30, 60, 0, false},
      {false, false, 0, 37, 30, 69.6f, 0, false},
      {false, false, 0, 38, 30, 70, 0, false},
      {false, false, 0, 500, 30, 70, 0, false},
      {false, false, 0, -20, 30, 40, 0, false},
  };
  const COORD3 ball{0, 0, 30}, point{0, 0, 0};
  for (const Case& c : cases) {
    const UserTouchPlan plan = trap_planUserTouch(ball, point, c.remaining, c.request, 4, 6, 0.5f, c.fixed, c.lofted);
    EXPECT_FLOAT_EQ(plan.distance, c.distance) << c.fixed << c.lofted << " " << c.request;
    EXPECT_FLOAT_EQ(plan.ticks, c.ticks) << c.fixed << c.lofted << " " << c.request;
    EXPECT_EQ(plan.verticalSpeedSet, c.verticalSet);
    if (c.verticalSet) {
      EXPECT_FLOAT_EQ(plan.verticalSpeed, c.vertical);
    }
  }
  // The animation left beyond 8 ticks lengthens the touch; the run over it
  // adds to the distance.
  const UserTouchPlan late = trap_planUserTouch(ball, point, 20, 0, 4, 6, 0.5f, false, false);
  EXPECT_FLOAT_EQ(late.ticks, 52);
  EXPECT_FLOAT_EQ(late.distance, 30 + REACH_distanceInTime(4, 20, 6, 0.5f));
}

TEST(TrapQuickBall, ABallFasterThanTwentyLeavesFasterByAQuarterOfTheExcess) {
  const COORD3 v{3, 0, 4};
  struct Case {
    float incoming, speed;
  } cases[] = {{0, 5}, {19.9f, 5}, {20, 5}, {24, 6}, {28, 7}, {60, 15}};
  for (const Case& c : cases) {
    const COORD3 w = trap_quickBallBoost(v, c.incoming);
    EXPECT_NEAR(MATH_sqrtf(w.x * w.x + w.y * w.y + w.z * w.z), c.speed, 1e-4f) << c.incoming;
    EXPECT_NEAR(w.x * 4 - w.z * 3, 0, 1e-4f) << "the direction is kept";
  }
}

// A computer trap's touch: the trap's root and the ball at its contact, 18
// ahead of him at a height; what the touch launched, where to and in how
// many ticks.
struct SolvedTouch {
  bool touched = false, solved = false;
  COORD3 launched{0, 0, 0}, target{0, 0, 0};
  std::int32_t ticks = 0;
};

class TrapSolvedTouch : public TrapFirstTouch {
 protected:
  SolvedTouch Touch(const char* name, float height, float incoming, float z = 18) {
    SolvedTouch out;
    const MOVERT::Sequence* s = MOVERT::MatchBank()->FindSequence(name);
    if (!s) return out;
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, height, z}, false);
    BALL_launch(nullptr, COORD3{0, 0, -incoming}, 0, 0, 0, 0);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    auto trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), s, &trap_onTouch, p, 0.0f, false, 0,
                                                             false);
    trap->Start({0, 0, 0}, 0);
    for (int i = 0; i < 3; ++i) trap->Advance(1);
    out.touched = trap->Touched();
    out.solved = trap->VelocitySolved();
    out.launched = BALL_state().velocity;
    out.target = trap->TouchTarget();
    out.ticks = trap->TouchTicks();
    return out;
  }
};

// The touch is the solver's answer from the ball to the target's ground
// point 6 ticks after the touch ticks, arriving no faster than 3 and
// launched no steeper than 2.75 (1 and 2 for a fixed-rate trap); unsolved,
// the ball is launched by target and ticks.
TEST_F(TrapSolvedTouch, TheTouchIsSolvedToArriveGentlyWithinTheLimits) {
  struct Case {
    const char* sequence;
    float z, height;
    float arrival, lift;
  } cases[] = {
      // Each limit decides one of these: the short trap's lift at 0 and 5,
      // its arrival from 80 behind at 40 and 50; the long fixed-rate trap's
      // both at 70 and its arrival from 40 behind at 60.
      {"SHORT_TRAP", 18, 0, 3, 2.75f},       {"SHORT_TRAP", 18, 5, 3, 2.75f},
      {"SHORT_TRAP", -80, 40, 3, 2.75f},     {"SHORT_TRAP", -80, 50, 3, 2.75f},
      {"0SP_FOOT_TRAPG", 18, 20, 3, 2.75f},  {"FIXED_RATE_TRAP", 18, 20, 1, 2},
      {"LONG_FIXED_TRAP", 18, 70, 1, 2},     {"LONG_FIXED_TRAP", -40, 60, 1, 2},
  };
  int solved = 0, unsolved = 0;
  for (const Case& c : cases) {
    const SolvedTouch t = Touch(c.sequence, c.height, 5, c.z);
    ASSERT_TRUE(t.touched) << c.sequence;
    COORD3 expected{0, 0, 0};
    const bool ok = BALL_solveArrivalInTime({0, c.height, c.z}, {t.target.x, 0, t.target.z}, t.ticks + 6, 0, 0,
                                            c.arrival, c.lift, &expected);
    EXPECT_EQ(t.solved, ok) << c.sequence << " " << c.z << " " << c.height;
    if (ok && t.solved) {
      ++solved;
      EXPECT_NEAR(t.launched.x, expected.x, 1e-4f) << c.sequence << " " << c.z << " " << c.height;
      EXPECT_NEAR(t.launched.y, expected.y, 1e-4f) << c.sequence << " " << c.z << " " << c.height;
      EXPECT_NEAR(t.launched.z, expected.z, 1e-4f) << c.sequence << " " << c.z << " " << c.height;
    } else if (!ok) {
      ++unsolved;
    }
  }
  EXPECT_GT(solved, 0);
  EXPECT_GT(unsolved, 0);
}

// The same touch of a ball that comes faster than 20 leaves by a quarter of
// the excess faster.
TEST_F(TrapSolvedTouch, ASolvedTouchOfAQuickBallLeavesFasterByAQuarterOfTheExcess) {
  const SolvedTouch slow = Touch("SHORT_TRAP", 20, 5), quick = Touch("SHORT_TRAP", 20, 28);
  ASSERT_TRUE(slow.solved && quick.solved);
  const COORD3 s = slow.launched, q = quick.launched;
  EXPECT_NEAR(MATH_sqrtf(q.x * q.x + q.y * q.y + q.z * q.z) - MATH_sqrtf(s.x * s.x + s.y * s.y + s.z * s.z), 2.0f,
              1e-3f);
}

// A fixed-rate trap plays at its own rate and, met high, takes at least
// the ball's height mapped from 50..95 onto 30..40 ticks.
TEST_F(TrapFirstTouch, AFixedRateTrapMetHighTakesItsTicksFromTheBallsHeight) {
  const MOVERT::Sequence* fixed = MOVERT::MatchBank()->FindSequence("FIXED_RATE_TRAP");
  ASSERT_NE(fixed, nullptr);
  ASSERT_TRUE(trap_fixedRate(fixed));
  ASSERT_FALSE(trap_fixedRate(seq));
  struct Case {
    float height;
    std::int32_t ticks;
  } cases[] = {{95, 40}, {200, 40}, {72.5f, 35}, {50, 30}, {40, 30}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, c.height, 18}, false);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    auto trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), fixed, &trap_onTouch, p, 0.0f, false,
                                                             0, false);
    trap->Start({0, 0, 0}, 0);
    for (int i = 0; i < 3; ++i) trap->Advance(1);
    ASSERT_TRUE(trap->Touched());
    EXPECT_EQ(trap->TouchTicks(), c.ticks) << c.height;
  }
}

// The user's touch goes from the ball along his direction by his plan,
// and leaves the next touch unclaimed: only a computer touch claims it.
TEST_F(TrapFirstTouch, AUsersTouchGoesFromTheBallByHisPlanAndClaimsNothing) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  auto trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), seq, &trap_onTouch, p, 0.0f, true, 50,
                                                           false);
  trap->Start({0, 0, 0}, 0);
  for (int i = 0; i < 3; ++i) trap->Advance(1);
  ASSERT_TRUE(trap->Touched());
  EXPECT_FALSE(trap->VelocitySolved());
  EXPECT_NEAR(trap->TouchTarget().x, 0, 1e-3f);
  EXPECT_GT(trap->TouchTarget().z, 18 + 18) << "at least his distance to the ball beyond it";
  EXPECT_GE(trap->TouchTicks(), 70) << "a request of 50 gives 30 ticks over the 40";
  EXPECT_FALSE(DRIBBLE_getOwnClaim(p, nullptr, nullptr));
  // The ball notes his touch: this motion, this player.
  EXPECT_EQ(BALL_state().touchNote.motionSerial, BALL_state().motionSerial);
  EXPECT_EQ(BALL_state().touchNote.player, p);
  // A computer's touch notes nothing.
  BALL_placeAt({0, 0, 18}, false);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  auto computer = Make(0, false);
  computer->Start({0, 0, 0}, 0);
  for (int i = 0; i < 3; ++i) computer->Advance(1);
  ASSERT_TRUE(computer->Touched());
  EXPECT_NE(BALL_state().touchNote.motionSerial, BALL_state().motionSerial);
}

TEST_F(TrapFirstTouch, ABallTouchedByAnotherPlayerIsNotTouched) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  DRIBBLE_enterTouchState(p, 0);
  auto trap = Make(0, false);
  trap->Start({0, 0, 0}, 0);
  // Someone else launched the ball since.
  scene.I(p).ballSerial = BALL_state().motionSerial - 1;
  const std::int32_t serial = BALL_state().motionSerial;
  for (int i = 0; i < 6; ++i) trap->Advance(1);
  EXPECT_EQ(BALL_state().motionSerial, serial);
  EXPECT_NE(BALL_state().possessor, p);
  EXPECT_EQ(scene.announcedTouches, 0);
}

// A trap begun in play whose contact comes after the ball went out leaves
// the dead ball where it is: its touch would take the restart.
TEST_F(TrapFirstTouch, AContactAfterPlayStoppedLeavesTheDeadBallAlone) {
  scene.situation = 8;
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 18}, false);
  DRIBBLE_enterTouchState(p, 0);
  const std::int32_t serial = BALL_state().motionSerial;
  auto trap = Make(0, false);
  trap->Start({0, 0, 0}, 0);
  for (int i = 0; i < 3; ++i) trap->Advance(1);
  EXPECT_TRUE(trap->Touched());
  EXPECT_EQ(BALL_state().motionSerial, serial);
  EXPECT_NE(BALL_state().possessor, p);
  EXPECT_EQ(scene.announcedTouches, 0);
  scene.situation = 9;
}

TEST_F(TrapFirstTouch, TheTouchStateStartsTheTaskAtSubStateFiveAndEndsTeamMatesTraps) {
  Player* mate = scene.P(0, 5);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(mate, {100, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 300}, false);
  DRIBBLE_enterTouchState(mate, 0);
  ASSERT_NE(p->task, TASK_FIRST_TOUCH);
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(DRIBBLE_enterTouchState(p, 12), 12);
  EXPECT_EQ(p->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE);
  EXPECT_EQ(scene.I(p).ballSerial, BALL_state().motionSerial);
  EXPECT_EQ(scene.I(p).touchStateDeadline, SIM_now() + 12);
  EXPECT_NE(mate->task, TASK_FIRST_TOUCH) << "only one player of a side takes the first touch";
}

TEST_F(TrapFirstTouch, TheReceiversDesiredDirectionIsTheStickTheHoldOrHisRunNotTheBall) {
  struct Case {
    bool stick;
    bool hold;
    float expected;
  };
  // He runs along 0.375 with the ball coming from straight ahead (heading
  // 0); the stick points along 0.25 and the hold along 0.125.
  for (const Case& c : {Case{false, false, 0.375f}, Case{true, false, 0.25f}, Case{true, true, 0.125f}}) {
    scene.Place(p, {0, 0, 0}, 0.375f, 3);
    BALL_placeAt({0, 0, 300}, false);
    BALL_launch(nullptr, COORD3{0, 0, -5}, 0, 0, 0, 0);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.F(p).subState = TRAP_SUB_DUMMY;
    if (c.stick) scene.Stick(p, 0.25f, 1);
    else scene.Stick(p, 0, 0);
    scene.I(p).holdActive = c.hold ? 1 : 0;
    scene.I(p).holdDirection = 0.125f;
    trap_update(p);
    ASSERT_EQ(p->task, TASK_FIRST_TOUCH) << c.stick << c.hold;
    EXPECT_NEAR(scene.I(p).direction, c.expected, 1e-4f) << "stick " << c.stick << " hold " << c.hold;
  }
}

TEST_F(TrapFirstTouch, ASecondRequestWithinThreeTicksMayNotTurnMoreThanAQuarter) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 300}, false);
  trap_requestDirection(p, 0.1f, 5);
  EXPECT_EQ(scene.I(p).receiver.requestFlag, 0) << "only in the first touch";
  DRIBBLE_enterTouchState(p, 0);
  trap_requestDirection(p, 0.1f, 5);
  ASSERT_EQ(scene.I(p).receiver.requestFlag, 1);
  SIM_setNow(102);
  trap_requestDirection(p, 0.4f, 6);
  EXPECT_FLOAT_EQ(scene.I(p).receiver.requestHeading, 0.1f) << "a turn above a quarter within 3 ticks";
  trap_requestDirection(p, 0.3f, 7);
  EXPECT_FLOAT_EQ(scene.I(p).receiver.requestHeading, 0.3f) << "a quarter or less is taken";
  SIM_setNow(106);
  trap_requestDirection(p, -0.3f, 8);
  EXPECT_FLOAT_EQ(scene.I(p).receiver.requestHeading, -0.3f) << "3 ticks later any turn is taken";
  EXPECT_EQ(scene.I(p).receiver.requestValue, 8);
}

TEST_F(TrapFirstTouch, ARecordThatFitsBetterNextTickIsHeldAndBlocksTheOthers) {
  // The ball comes toward the standing player: a tick later the contact
  // point lies nearer.
  scene.Place(p, {0, 0, 24}, 0, 0);
  BALL_placeAt({0, 0, 60}, false);
  DRIBBLE_enterTouchState(p, 0);
  scene.F(p).subState = TRAP_SUB_APPROACH;
  BALL_launch(nullptr, COORD3{0, 0, -5}, 0, 0, 0, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  const AnimData& rec = trap_tables().standingGround[0];
  TrapEval now, later;
  ASSERT_EQ(trap_evaluate(p, rec, false, &now, 0), TRAPEVAL_FITS);
  ASSERT_EQ(trap_evaluate(p, rec, false, &later, 1), TRAPEVAL_FITS);
  ASSERT_LT(later.reach, now.reach);
  EXPECT_EQ(trap_tryAnim(p, rec, false, nullptr, false), TRAPTRY_DEFERRED);
  EXPECT_EQ(scene.I(p).receiver.pendingRecord, &rec);
  EXPECT_EQ(trap_tryAnim(p, trap_tables().standingGround[1], false, nullptr, false), TRAPTRY_OTHER_PENDING);
}

// Two receivers both running for the ball contest it only where their runs
// end together; linked side by side, both take up the request's turn.
TEST_F(TrapFirstTouch, TwoReceiversContestOnlyWhereTheirRunsEndTogether) {
  Player* o = scene.P(1, 4);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(o, {40, 0, 0}, 0, 0);
  BALL_placeAt({20, 0, 200}, false);
  DRIBBLE_enterTouchState(p, 0);
  DRIBBLE_enterTouchState(o, 0);
  NEXTTOUCH_claim(p, SIM_now() + 50, BALL_state().position, 0);
  LocoActorState& sp = scene.B(p).state;
  LocoActorState& so = scene.B(o).state;
  struct Case {
    COORD3 mine, theirs;
    bool contest;
  };
  const Case cases[] = {
      {{20, 0, 100}, {20, 0, 181}, false},   // ends 81 apart
      {{20, 0, 150}, {20, 0, 160}, false},   // together, both more than 144 away
      {{20, 0, 100}, {20, 0, 170}, true},    // together, he within 144 of his
  };
  for (const Case& c : cases) {
    sp.moveTarget = c.mine;
    so.moveTarget = c.theirs;
    scene.I(p).partner = scene.I(o).partner = nullptr;
    scene.I(p).receiver.requestHandled = scene.I(o).receiver.requestHandled = 0;
    EXPECT_EQ(trap_startContest(&scene.I(p), p), c.contest) << c.theirs.z;
  }
  EXPECT_EQ(scene.I(p).partner, o);
  EXPECT_EQ(scene.I(p).receiver.requestHandled, 1);
  EXPECT_EQ(scene.I(o).receiver.requestHandled, 1);
}

TEST_F(TrapFirstTouch, AContestLinksTheTwoBallPlayersInSubStateSeven) {
  Player* o = scene.P(1, 4);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(o, {40, 0, 0}, 0, 0);
  BALL_placeAt({20, 0, 200}, false);
  DRIBBLE_enterTouchState(p, 0);
  const std::int32_t claim = SIM_now() + 50;
  NEXTTOUCH_claim(p, claim, BALL_state().position, 0);
  EXPECT_FALSE(trap_startContest(&scene.I(p), p)) << "the other side has no ball player";
  // The other side's ball player dribbles, without a claim of his own.
  scene.SetTask(o, TASK_DRIBBLE, 0, false);
  // More than 48 apart: no contest.
  scene.Place(o, {49, 0, 0}, 0, 0);
  EXPECT_FALSE(trap_startContest(&scene.I(p), p));
  EXPECT_EQ(scene.I(p).partner, nullptr);
  scene.Place(o, {40, 0, 0}, 0, 0);
  ASSERT_TRUE(trap_startContest(&scene.I(p), p));
  EXPECT_EQ(o->task, TASK_FIRST_TOUCH) << "the dribbler is put into the first touch";
  for (Player* q : {p, o}) {
    EXPECT_EQ(scene.F(q).subState, TRAP_SUB_CONTEST);
    EXPECT_EQ(scene.I(q).receiver.readyTick, claim - 30);
    EXPECT_EQ(scene.I(q).receiver.touchPriority, 0);
  }
  EXPECT_EQ(scene.I(p).partner, o);
  EXPECT_EQ(scene.I(o).partner, p);
  // Halfway between the two headings to the ball.
  const float hp = LOCO_headingTo({0, 0, 0}, {20, 0, 200}), ho = LOCO_headingTo({40, 0, 0}, {20, 0, 200});
  EXPECT_NEAR(scene.I(p).receiver.contestHeading, 0.5f * (hp + ho), 1e-5f);
  // A partner who leaves the first touch ends the contest at the next update.
  scene.SetTask(o, TASK_POSITION, 0, false);
  trap_update(p);
  EXPECT_EQ(scene.I(p).partner, nullptr);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE);
}

TEST_F(TrapFirstTouch, ASetPieceReceiverStartsWithTheStandingGroundTrap) {
  scene.Place(p, {0, 0, 0}, 0.25f, 0);
  BALL_placeAt({0, 0, 300}, false);
  MOVERT::SequenceEndHandler end = nullptr;
  MOVERT::SeqInstPtr trap = trap_startSetPieceReception(p, &end);
  ASSERT_TRUE(trap);
  EXPECT_EQ(trap->GetTypeHash(), MOVERT::TrapInstance::TypeHash());
  EXPECT_EQ(trap->GetSequence(), seq);
  EXPECT_EQ(end, &trap_onAnimEnd);
  EXPECT_EQ(p->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_APPROACH);
  EXPECT_EQ(scene.I(p).ballSerial, BALL_state().motionSerial);
  // Without a stick the player takes the ball the way he faces.
  EXPECT_FLOAT_EQ(scene.I(p).direction, 0.25f);
}

TEST_F(TrapFirstTouch, ATouchNearTheLineByItsMargin) {
  const float hw = PITCH_constants().halfWidth;
  struct Case {
    float x;
    bool wide, near;
  } cases[] = {{0, false, false},         {hw - 300, false, false}, {hw - 200, false, true},
               {hw - 700, true, true},    {hw - 800, true, false}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    DRIBBLE_enterTouchState(p, 0);
    NEXTTOUCH_claim(p, SIM_now() + 20, COORD3{c.x, 0, 0}, 0);
    EXPECT_EQ(trap_nearTouchline(p, c.wide), c.near) << c.x << " " << c.wide;
  }
}

// Event 82's fields: the registered receiver, the unflagged byte, whether
// the toucher is he, the registration's first byte and whether the
// toucher is on his side.
struct PassTouch {
  const Player* receiver;
  std::uint8_t unflagged, samePlayer, first, sameSide;
};
int g_passTouches = 0;
PassTouch g_passTouch{};
void RecordPassTouch(std::int32_t, const void* payload) {
  ++g_passTouches;
  std::memcpy(&g_passTouch, payload, sizeof g_passTouch);
}

// The touch of a registered pass is reported with event 82, and the player
// keeps the record of his touch: its tick, the facing it started from and
// the turn the ball left along. A ball moved on since the registration
// reports nothing.
TEST_F(TrapFirstTouch, ARegisteredPassTouchIsReportedAndTheTouchRecorded) {
  ASSERT_TRUE(EVENTBUS_register(82, kEventPayloadBytes[82], RecordPassTouch));
  for (bool registered : {true, false}) {
    g_passTouches = 0;
    scene.Place(p, {0, 0, 0}, 0.1f, 0);
    BALL_placeAt({0, 0, 18}, false);
    DRIBBLE_enterTouchState(p, 0);
    Player* meant = scene.P(0, 5);
    BALL_setTouchNote(BallTouchNote{BALL_state().motionSerial + (registered ? 0 : 1), 0, 7, 0, meant});
    auto trap = Make(0, false);
    ASSERT_TRUE(trap);
    trap->Start({0, 0, 0}, 0.1f);
    for (int i = 0; i < 3; ++i) trap->Advance(1);
    ASSERT_TRUE(trap->Touched());
    if (!registered) {
      EXPECT_EQ(g_passTouches, 0);
      continue;
    }
    ASSERT_EQ(g_passTouches, 1);
    EXPECT_EQ(g_passTouch.receiver, meant);
    EXPECT_EQ(g_passTouch.unflagged, 1);
    EXPECT_EQ(g_passTouch.samePlayer, 0) << "a teammate took it";
    EXPECT_EQ(g_passTouch.first, 7);
    EXPECT_EQ(g_passTouch.sameSide, 1);
    EXPECT_EQ(scene.F(p).trapTouchTick, SIM_now());
    EXPECT_FLOAT_EQ(scene.F(p).trapStartFacing, 0.1f);
    EXPECT_NEAR(scene.F(p).trapTurn, MATH_wrapTurns(trap->OutDirection() - 0.1f), 1e-6f);
  }
  EVENTBUS_clear();
}

// The first touch runs the ball tasks' exit timer: a release asked for with
// no touch imminent ends the task at its next update; without one the
// player stays.
TEST_F(TrapFirstTouch, AReleaseAskedForEndsTheFirstTouchByTheExitTimer) {
  for (bool release : {false, true}) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 300}, false);
    DRIBBLE_enterTouchState(p, 0);
    ASSERT_EQ(p->task, TASK_FIRST_TOUCH);
    if (release) DRIBBLE_requestExit(p);
    trap_update(p);
    EXPECT_EQ(p->task == TASK_FIRST_TOUCH, !release) << release;
  }
}

// A player who kicked before keeps his slot locked by that kick until he
// takes a ball again: the first touch from another task empties it, so his
// requests at the new ball are taken.
TEST_F(TrapFirstTouch, TheFirstTouchEmptiesTheLastKicksLockedRequest) {
  scene.SetTask(p, TASK_POSITION, 0, false);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 300}, false);
  KickRequestSlot* slot = KICKREQ_getSlot(p);
  ASSERT_NE(slot, nullptr);
  slot->active = 1;
  slot->kickStarted = 1;
  DRIBBLE_enterTouchState(p, 0);
  ASSERT_EQ(p->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(slot->kickStarted, 0);
  EXPECT_TRUE(DRIBBLE_requestShot(p, 0, 0.5f, 1, 0, 0, false));
  EXPECT_TRUE(slot->active);
  slot->Reset();
}

}  // namespace

namespace {

// A computer receiver at the centre spot facing +z, the ball rolling across
// him along +x at the speed (rising with vy): the let-run test's gates.
class TrapLetRun : public TrapFirstTouch {
 protected:
  void Roll(float speed, float vy, float facing) {
    scene.Place(p, {0, 0, 0}, facing, 0);
    scene.B(p).attribute[4] = 0.95f;
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).direction = 0.25f;
    BALL_placeAt({-300, 0, 0}, false);
    BALL_launch(nullptr, COORD3{speed, vy, 0}, 0, 0, 0, 0);
    BALL_state().travelHeading = 0.25f;
  }
};

TEST_F(TrapLetRun, AComputerReceiverLetsALowBallRunOnlyWhenEveryGateHolds) {
  Roll(7, 0, 0);
  ASSERT_TRUE(trap_shouldLetRun(p));
  COORD3 f40{};
  ASSERT_TRUE(BALL_forecastGetPosition(40, true, &f40, nullptr));
  struct Case {
    const char* what;
    float speed, apex, facing, direction, attribute, opponentDz;
    bool user, letRun;
  } cases[] = {
      {"all gates hold", 7, 0, 0, 0.25f, 0.95f, 0, false, true},
      {"a user's player", 7, 0, 0, 0.25f, 0.95f, 0, true, false},
      {"ball control below 0.9", 7, 0, 0, 0.25f, 0.85f, 0, false, false},
      {"slower than 6", 5.8f, 0, 0, 0.25f, 0.95f, 0, false, false},
      {"faster than 8", 8.3f, 0, 0, 0.25f, 0.95f, 0, false, false},
      {"higher than 28", 7, 29, 0, 0.25f, 0.95f, 0, false, false},
      {"as high as 28", 7, 28, 0, 0.25f, 0.95f, 0, false, true},
      {"facing within 80 degrees of the ball's way", 7, 0, 0.04f, 0.25f, 0.95f, 0, false, false},
      {"the wanted eighth is the ball's way", 7, 0, 0, 0.3f, 0.95f, 0, false, true},
      {"the wanted eighth is off the ball's way", 7, 0, 0, 0.375f, 0.95f, 0, false, false},
      {"an opponent inside 312 of the ball 40 ticks on", 7, 0, 0, 0.25f, 0.95f, 311, false, false},
      {"an opponent just outside", 7, 0, 0, 0.25f, 0.95f, 313, false, true},
  };
  for (const Case& c : cases) {
    Roll(c.speed, 0, c.facing);
    if (c.apex > 0) BALL_state().nextApexHeight = c.apex;
    scene.I(p).direction = c.direction;
    scene.B(p).attribute[4] = c.attribute;
    if (c.user) scene.Stick(p, 0, 0);
    Player* o = scene.P(1, 2);
    if (c.opponentDz != 0) scene.Place(o, {f40.x, 0, f40.z + c.opponentDz}, 0, 0);
    EXPECT_EQ(trap_shouldLetRun(p), c.letRun) << c.what;
    scene.B(o).actor.reset();
    scene.B(p).pad = false;
  }
}

TEST_F(TrapLetRun, TheTeamAIsLetRunIsArmedByHeightAndDroppedOnlyWhileFresh) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 60, 200}, false);
  TRAP_armSpecialTouch(p);
  EXPECT_EQ(scene.I(p).receiver.receptionMode, 0) << "only a first-touch player";
  DRIBBLE_enterTouchState(p, 0);
  struct Case {
    float height;
    std::int32_t mode;
    std::int32_t cancelAfter;
    std::int32_t modeAfter;
  } cases[] = {
      {60, 2, 11, 0}, {48, 1, 11, 0}, {49, 2, 12, 2}, {10, 1, 12, 1},
  };
  for (const Case& c : cases) {
    SIM_setNow(200);
    BALL_placeAt({0, c.height, 200}, false);
    scene.I(p).receiver.receptionMode = 0;
    TRAP_armSpecialTouch(p);
    EXPECT_EQ(scene.I(p).receiver.receptionMode, c.mode) << c.height;
    SIM_setNow(200 + c.cancelAfter);
    TRAP_cancelSpecialTouch(p);
    EXPECT_EQ(scene.I(p).receiver.receptionMode, c.modeAfter) << c.height << " " << c.cancelAfter;
  }
  // A run-on reception the AI did not arm is not dropped.
  scene.I(p).receiver.receptionMode = 2;
  scene.I(p).receiver.letRunArmed = 0;
  TRAP_cancelSpecialTouch(p);
  EXPECT_EQ(scene.I(p).receiver.receptionMode, 2);
}

// A launched trap keeps the ball's line when the receiver holds it, or
// when he neither sprints nor pushes the stick to half its travel; a
// computer receiver, with no stick, keeps it.
TEST_F(TrapFirstTouch, ALaunchedTrapKeepsTheBallsLineWithoutSprintOrAFirmStick) {
  const struct {
    const char* name;
    bool user;
    float deflection;
    bool keeps;
  } cases[] = {
      {"computer", false, 0, true},
      {"stick at 0.49", true, 0.49f, true},
      {"stick at 0.5", true, 0.5f, false},
      {"stick pushed fully", true, 1, false},
  };
  for (const auto& c : cases) {
    StandingWithTheBallComing(TRAP_SUB_RECEIVE);
    if (c.user) scene.Stick(p, 0.25f, c.deflection);
    scene.I(p).receiver.stickDeflection = c.user ? c.deflection : 0.0f;
    scene.I(p).holdActive = 0;
    ASSERT_TRUE(_launchTrap(p, trap_tables().turning[0])) << c.name;
    auto* trap = static_cast<MOVERT::TrapInstance*>(scene.Actor(p)->CurrentInstance().get());
    ASSERT_EQ(trap->GetTypeHash(), MOVERT::TrapInstance::TypeHash()) << c.name;
    EXPECT_EQ(trap->KeepsDirection(), c.keeps) << c.name;
  }
}

// A launched trap stays active through the touch state entered again when
// the receiver's own run meets the ball before the trap's contact (he is its
// toucher and it is not rising fast): he is still trapping, and others see
// his claim, until his first touch ends in the dribble. The dribble keeps his
// whole record, the flag with it (a trap's touch still hands its ball serial
// to him), but he is no longer trapping.
TEST_F(TrapFirstTouch, ALaunchedTrapStaysActiveUntilTheFirstTouchEnds) {
  StandingWithTheBallComing(TRAP_SUB_RECEIVE);
  ASSERT_TRUE(_launchTrap(p, trap_tables().turning[0]));
  ASSERT_TRUE(trap_isTrapping(p));
  const std::int32_t serial = BALL_state().motionSerial;
  BALL_launch(p, COORD3{0, 0, -1}, 0, 0, 0, 0);
  ASSERT_NE(BALL_state().motionSerial, serial);
  ASSERT_EQ(BALL_getToucher(), p);
  trap_update(p);
  ASSERT_EQ(p->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE) << "the touch state was entered again";
  EXPECT_TRUE(trap_isTrapping(p));
  bool underWay = false, kick = false;
  DRIBBLE_ballTaskStep(p, &underWay, &kick);
  EXPECT_TRUE(underWay);

  ASSERT_TRUE(DRIBBLE_begin(p));
  ASSERT_EQ(p->task, TASK_DRIBBLE);
  EXPECT_FALSE(trap_isTrapping(p)) << "the first touch ended";
  EXPECT_EQ(scene.I(p).trapLaunched, 1) << "the dribble keeps the whole record";
  EXPECT_TRUE(DRIBBLE_setBallSerial(p, BALL_state().motionSerial));
  // Back in a first touch from the dribble, nothing of the old trap is left.
  DRIBBLE_enterTouchState(p, 0);
  EXPECT_FALSE(trap_isTrapping(p));
}

// A launched trap and a set-piece receiver's trap ask for the receiver's
// root to be brought, over the ticks to the contact, to where the contact
// tag (3 ticks in, 18 ahead of the root) meets the ball's forecast; the
// launched trap claims the touch at the point that alignment gives back.
TEST_F(TrapFirstTouch, ATrapBringsTheRootToWhereItsContactMeetsTheBall) {
  StandingWithTheBallComing(TRAP_SUB_RECEIVE);
  const AnimData& rec = trap_tables().turning[0];
  const float h0 = trap_recordHeading(p, rec);
  scene.alignments = 0;
  ASSERT_TRUE(_launchTrap(p, rec));
  ASSERT_EQ(scene.alignments, 1);
  EXPECT_EQ(scene.alignTicks, 3);
  EXPECT_NEAR(scene.alignDx, 18 * std::sin(6.2831853f * h0), 1e-3f);
  EXPECT_NEAR(scene.alignDz, 18 * std::cos(6.2831853f * h0), 1e-3f);
  COORD3 ball = BALL_state().position;
  BALL_forecastGetPosition(3, true, &ball, nullptr);
  EXPECT_NEAR(scene.I(p).touchPoint.z, ball.z, 1e-3f);

  // The set-piece receiver faces a quarter turn: the tag lies along +x.
  scene.Place(p, {0, 0, 0}, 0.25f, 0);
  BALL_placeAt({0, 0, 300}, false);
  scene.alignments = 0;
  MOVERT::SequenceEndHandler end = nullptr;
  ASSERT_TRUE(trap_startSetPieceReception(p, &end));
  ASSERT_EQ(scene.alignments, 1);
  EXPECT_EQ(scene.alignTicks, 3);
  EXPECT_NEAR(scene.alignDx, 18, 1e-3f);
  EXPECT_NEAR(scene.alignDz, 0, 1e-3f);
}

// The touch state lets the animation in hand play out when it may: its end
// handler is taken off and the player may take the ball from its end on. A
// category-41 animation, and a category-1 one with flag bit 20 or 22 in its
// first 9 or last 3 ticks, is cut short instead; a move group runs on with
// its handler.
class TrapEnterTouch : public TrapFirstTouch {
 protected:
  std::string Bank() const override {
    return FirstTouchBank() + R"(
seq canned CUT_41 category=41
  key clip=WALK end=20 limit=20
seq canned FLAGGED_1 category=1 flags=0x400000
  key clip=WALK end=20 limit=20
seq canned POLE_MEMBER category=1
  tag 42 0 0.0
  tag 21 0 0.0 0.3 0.3
  key clip=WALK end=20 limit=20
seq composite POLE_CO
  member POLE_MEMBER
seq list POLE_CP
  member POLE_CO
seq list FLAGGED_CP category=1 flags=0x100000
  member POLE_CO
)";
  }
  static MOVERT::SeqInstPtrRet Handler(MOVERT::Actor*, const MOVERT::SeqInstPtr&, float*, float*, int*, void**,
                                       void*) {
    return MOVERT::SeqInstPtrRet();
  }
};

TEST_F(TrapEnterTouch, TheAnimationInHandPlaysOutUnlessTheTouchStateCutsItShort) {
  MOVERT::AnimBank* bank = MOVERT::MatchBank();
  auto canned = [&](const char* name) -> MOVERT::SeqInstPtr {
    return MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
        static_cast<const MOVERT::CannedSequence*>(bank->FindSequence(name)), 1.0f, 0.0f, false);
  };
  auto pole = [&](const char* name) -> MOVERT::SeqInstPtr {
    return MOVERT::MakeInstance<MOVERT::ContactPoleInstance>(
        static_cast<const MOVERT::SequenceList*>(bank->FindSequence(*name ? name : "POLE_CP")), 0.0f, 0.0f, 1.0f,
        0.0f, false);
  };
  auto group = [&](const char*) -> MOVERT::SeqInstPtr {
    return MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(
        static_cast<const MOVERT::MoveGroup*>(bank->FindSequence("PLAYER_WALK_MG")), 0.0f, 2.0f, 0.0f);
  };
  struct Case {
    const char* name;
    std::function<MOVERT::SeqInstPtr(const char*)> make;
    const char* sequence;
    int played;
    bool handlerKept;
    int readyIn;  // ticks from now
  };
  const Case cases[] = {
      {"category 41 halfway", canned, "CUT_41", 10, false, 0},
      {"flag bit 22 within its first 9 ticks", canned, "FLAGGED_1", 8, false, 0},
      {"flag bit 22 within its last 3 ticks", canned, "FLAGGED_1", 18, false, 0},
      {"flag bit 22 halfway", canned, "FLAGGED_1", 10, false, 10},
      {"plain canned halfway", canned, "WALKING_TRAP", 5, false, 15},
      {"plain canned not yet started", canned, "WALKING_TRAP", 0, false, 0},
      {"contact pole halfway", pole, "", 5, false, 15},
      {"flag bit 20 contact pole within its first 9 ticks", pole, "FLAGGED_CP", 5, false, 0},
      {"flag bit 20 contact pole halfway", pole, "FLAGGED_CP", 10, false, 10},
      {"move group", group, "", 5, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scene.Place(p, {0, 0, 0}, 0, 0);
    scene.SetTask(p, TASK_POSITION, 0, false);
    MOVERT::SeqInstPtr n = c.make(c.sequence);
    ASSERT_TRUE(n);
    MOVERT::Actor* a = scene.Actor(p);
    a->PlaySequence(n, 0, 0, &TrapEnterTouch::Handler, p, 0, 0, 0);
    ASSERT_EQ(a->CurrentInstance().get(), n.get());
    if (c.played > 0) n->Advance(static_cast<float>(c.played));
    DRIBBLE_enterTouchState(p, 0);
    EXPECT_EQ(a->EndHandler() != nullptr, c.handlerKept);
    EXPECT_EQ(scene.I(p).receiver.readyTick, SIM_now() + c.readyIn);
    EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE);
  }
}

// A first touch entered again runs the task's enter once more: the hand-over
// marks the ball handed over and forgets the free kick. Entered from
// another task it does not.
TEST_F(TrapFirstTouch, TheFirstTouchEnteredAgainHandsItsAnimationOverOnceMore) {
  struct Case {
    std::int32_t task;
    bool handedOver;
  } cases[] = {{TASK_FIRST_TOUCH, true}, {TASK_POSITION, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.task);
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 200}, false);
    scene.SetTask(p, c.task, 0, false);
    scene.F(p).possessionMark = 0;
    const int forgotten = scene.freeKicksForgotten;
    DRIBBLE_enterTouchState(p, 0);
    EXPECT_EQ(scene.freeKicksForgotten - forgotten, c.handedOver ? 1 : 0);
    EXPECT_EQ(scene.F(p).possessionMark, c.handedOver ? 100 : 0);
    EXPECT_EQ(p->task, TASK_FIRST_TOUCH);
    EXPECT_EQ(BALL_state().touchPending, 1);
  }
}

// A trap that ends on the ball's line hands the ball to the dribble at
// once: a user's trap runs on at full speed, a computer's at his own, and
// the ball's first touch is no longer pending.
TEST_F(TrapFirstTouch, ATrapEndingOnTheBallsLineRunsOnAtFullSpeedForAUser) {
  for (bool user : {true, false}) {
    SCOPED_TRACE(user ? "user-directed" : "computer");
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 18}, false);
    DRIBBLE_enterTouchState(p, 0);
    ASSERT_EQ(BALL_state().touchPending, 1);
    scene.I(p).sprinting = 0;
    auto trap = Make(0, user);
    ASSERT_TRUE(trap);
    scene.Actor(p)->PlaySequence(trap, 0, 0, &trap_onAnimEnd, p, 0, 0, 0);
    ASSERT_TRUE(trap->IsOnBallLine());
    float facing = 0, blend = 0;
    int curve = 0;
    void* handler = nullptr;
    const MOVERT::SeqInstPtr current = trap;
    EXPECT_FALSE(trap_onAnimEnd(scene.Actor(p), current, &facing, &blend, &curve, &handler, p));
    EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_RUN);
    EXPECT_EQ(scene.I(p).sprinting, user ? 1 : 0);
    EXPECT_EQ(BALL_state().touchPending, 0);
  }
}

// The launched trap blends in by its sequence's bank entry (here the kick
// entry's 7 ticks), not by a blend of its own.
class TrapBlend : public TrapFirstTouch {
 protected:
  std::string Bank() const override {
    std::string bank = FirstTouchBank();
    const std::string plain = "seq canned 0SP_LFOOT_TRAP_FACE_0_TO_180L_CP category=1\n";
    bank.replace(bank.find(plain), plain.size(), "seq canned 0SP_LFOOT_TRAP_FACE_0_TO_180L_CP category=1 entry=R_KICK\n");
    return bank;
  }
};

TEST_F(TrapBlend, ALaunchedTrapBlendsInByItsSequencesBankEntry) {
  StandingWithTheBallComing(TRAP_SUB_RECEIVE);
  const MOVERT::Sequence* played = trap_tables().turning[0].sequence;
  ASSERT_FLOAT_EQ(SEQ_getBlendTimeOf(played), 7);
  ASSERT_TRUE(_launchTrap(p, trap_tables().turning[0]));
  ASSERT_EQ(scene.Actor(p)->CurrentInstance()->GetTypeHash(), MOVERT::TrapInstance::TypeHash());
  EXPECT_FLOAT_EQ(scene.Actor(p)->Channel()->GetBlendDuration(), 7);
}

// Two contact poles of one composite member each, the second the other
// leg's.
class TrapOtherLeg : public TrapFirstTouch {
 protected:
  std::string Bank() const override {
    return FirstTouchBank() + R"(
seq canned LEG_A category=1
  tag 27 3 0.0 18 0
  tag 42 0 0.0
  tag 21 0 0.0 0.3 0.3
  key clip=TURNL end=20 limit=20
seq canned LEG_B category=1
  tag 27 3 0.0 18 0
  tag 42 0 0.0
  tag 21 0 0.0 0.3 0.3
  key clip=TURNR end=20 limit=20
seq composite LEG_A_CO
  member LEG_A
seq composite LEG_B_CO
  member LEG_B
seq list LEG_A_CP
  member LEG_A_CO
seq list LEG_B_CP
  member LEG_B_CO
seq canned TURN_PHASED category=6 flags=0x100
  tag 27 3 0.0 18 0
  tag 42 0 0.0
  tag 21 0 0.25 0.05 0.05
  key clip=TURNL end=20 limit=20
seq canned TURN_EASED category=1
  tag 27 3 0.0 18 0
  tag 42 0 0.0
  tag 21 0 0.1 0.05 0.05
  key clip=TURNL end=20 limit=20
seq composite TURN_PHASED_CO
  member TURN_PHASED
seq composite TURN_EASED_CO
  member TURN_EASED
seq list TURN_CP
  member TURN_PHASED_CO
  member TURN_EASED_CO
)";
  }
};

// A contact pole's record plays the other leg's pole when the facing the
// receiver wants and the record's own differ by more than an eighth of a
// turn, both taken modulo a half turn.
TEST_F(TrapOtherLeg, AContactPoleSwapsToTheOtherLegWhenTheFacingsLieApart) {
  AnimData rec;
  rec.animKind = ANIMKIND_COMPOSITE_LIST;
  rec.sequence = MOVERT::MatchBank()->FindSequence("LEG_A_CP");
  rec.altSequence = MOVERT::MatchBank()->FindSequence("LEG_B_CP");
  ASSERT_TRUE(rec.sequence && rec.altSequence);
  rec.contactTag = MOVERT::MatchBank()->FindSequence("LEG_A")->FindContactTag();
  ASSERT_NE(rec.contactTag, nullptr);
  rec.endFacing = 0;
  rec.maxHeight = 100;
  const struct {
    float targetFacing;
    const char* played;
  } cases[] = {{0, "LEG_A"}, {0.12f, "LEG_A"}, {0.13f, "LEG_B"}, {0.45f, "LEG_A"}, {-0.3f, "LEG_B"}};
  for (const auto& c : cases) {
    StandingWithTheBallComing(TRAP_SUB_RECEIVE);
    LOCO_players()->ActorState(p)->targetFacing = c.targetFacing;
    ASSERT_TRUE(_launchTrap(p, rec)) << c.targetFacing;
    EXPECT_EQ(scene.Actor(p)->CurrentInstance()->GetSequence(), MOVERT::MatchBank()->FindSequence(c.played))
        << c.targetFacing;
  }
}

// A phase-matched member (category 6 with flag 0x100) picked for the turn
// gives way to the member for the turn an eighth of a turn nearer straight
// on: a quarter turn wanted plays the member around an eighth.
TEST_F(TrapOtherLeg, APhaseMatchedMemberGivesWayToTheTurnAnEighthNearer) {
  AnimData rec;
  rec.animKind = ANIMKIND_COMPOSITE_LIST;
  rec.sequence = MOVERT::MatchBank()->FindSequence("TURN_CP");
  ASSERT_NE(rec.sequence, nullptr);
  rec.contactTag = MOVERT::MatchBank()->FindSequence("TURN_EASED")->FindContactTag();
  rec.maxHeight = 100;
  ASSERT_EQ(CONTACT_playedSequence(rec, 0, 0.25f), MOVERT::MatchBank()->FindSequence("TURN_PHASED"));
  StandingWithTheBallComing(TRAP_SUB_RECEIVE);
  scene.I(p).receiver.requestFlag = 1;
  scene.I(p).receiver.requestHeading = 0.25f;
  ASSERT_TRUE(_launchTrap(p, rec));
  EXPECT_EQ(scene.Actor(p)->CurrentInstance()->GetSequence(), MOVERT::MatchBank()->FindSequence("TURN_EASED"));
}

TEST_F(TrapLetRun, ABallThatMayRunOnIsHandedToTheTouchStateOnce) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 60, 200}, false);
  DRIBBLE_enterTouchState(p, 0);
  TRAP_armSpecialTouch(p);
  ASSERT_EQ(scene.I(p).receiver.receptionMode, 2);
  SIM_setNow(300);
  EXPECT_FALSE(trap_chooseAnim(&scene.I(p), p, false));
  EXPECT_EQ(scene.I(p).receiver.handOn, 1);
  EXPECT_EQ(scene.I(p).touchStateDeadline, 320);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE);
  // Handed on once: the next tick the chooser goes on to its records.
  SIM_setNow(301);
  trap_chooseAnim(&scene.I(p), p, false);
  EXPECT_EQ(scene.I(p).touchStateDeadline, 320);
}

TEST_F(TrapLetRun, AGroundBallGoingAwayIsHandedOnAndOneOnThePassLineRunsThrough) {
  // The ball, kicked from (-300, 0, 0) along +x, has passed the receiver
  // standing 30 behind its start: handed on with the delay.
  scene.Place(p, {-330, 0, 30}, 0, 0);
  DRIBBLE_enterTouchState(p, 0);
  BALL_placeAt({-300, 0, 0}, false);
  BALL_launch(nullptr, COORD3{7, 0, 0}, 0, 0, 0, 0);
  scene.I(p).receiver.receptionMode = 1;
  SIM_setNow(400);
  EXPECT_FALSE(trap_chooseAnim(&scene.I(p), p, false));
  EXPECT_EQ(scene.I(p).receiver.handOn, 1);
  EXPECT_EQ(scene.I(p).touchStateDeadline, 420);
  // Far from the ball 9 ticks on: nothing.
  scene.Place(p, {-400, 0, 600}, 0, 0);
  scene.I(p).receiver.handOn = 0;
  scene.I(p).touchStateDeadline = 0;
  EXPECT_FALSE(trap_checkForGroundDummyTrap(&scene.I(p), p));
  EXPECT_EQ(scene.I(p).touchStateDeadline, 0);
  // On the pass line ahead of the ball (once it has rolled on from its
  // start): the reception mode falls back to 0, nothing handed on.
  for (int i = 0; i < 10; ++i) BALL_update();
  scene.Place(p, {-280, 0, 20}, 0, 0);
  scene.I(p).receiver.receptionMode = 1;
  EXPECT_FALSE(trap_checkForGroundDummyTrap(&scene.I(p), p));
  EXPECT_EQ(scene.I(p).receiver.receptionMode, 0);
  EXPECT_EQ(scene.I(p).receiver.handOn, 0);
}

const MOVERT::Sequence* CurrentOf(const Player* p) {
  MOVERT::Actor* a = LOCO_players()->Actor(p);
  return a && a->CurrentInstance() ? a->CurrentInstance()->GetSequence() : nullptr;
}

// Standing ready for the standing ground trap (sub-state 4): nothing before
// the ready tick; at it the trap, or with the hold on, the turning trap to
// the side the desired direction lies on.
TEST_F(TrapFirstTouch, TheFootStandTurnsWithTheBallWhenHeHoldsIt) {
  struct Case {
    bool hold;
    float direction;
    const char* played;
  } cases[] = {{false, 0.2f, "0SP_FOOT_TRAPG"},
               {true, 0.2f, "0SP_LFOOT_TRAP_FACE_0_TO_180L_CP"},
               {true, -0.2f, "0SP_RFOOT_TRAP_FACE_0_TO_180R_CP"}};
  for (const Case& c : cases) {
    StandingWithTheBallComing(TRAP_SUB_FOOT_STAND);
    scene.I(p).receiver.readyTick = SIM_now() + 1;
    scene.I(p).holdActive = c.hold ? 1 : 0;
    scene.I(p).holdDirection = c.direction;
    const MOVERT::Sequence* before = CurrentOf(p);
    trap_update(p);
    EXPECT_EQ(CurrentOf(p), before) << "before the ready tick";
    SIM_setNow(SIM_now() + 1);
    trap_update(p);
    EXPECT_EQ(CurrentOf(p), MOVERT::MatchBank()->FindSequence(c.played)) << c.played;
    SIM_setNow(SIM_now() + 50);
  }
}

// After a defensive jostle (sub-state 10) the receiver waits while his
// jostle animation plays and the opponent's ball player is within 144; then
// his run onto the ball restarts (sub-state 0, stand kind 1).
TEST_F(TrapFirstTouch, TheJostledReceiverRestartsHisRunOnceTheOpponentIsAway) {
  Player* o = scene.P(1, 4);
  scene.SetTask(o, TASK_DRIBBLE, 0, false);
  struct Case {
    float apart;
    bool waits;
  } cases[] = {{144, true}, {145, false}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    scene.Place(o, {c.apart, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 300}, false);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    // The jostle animation plays.
    MOVERT::SeqInstPtr jostle = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
        static_cast<const MOVERT::CannedSequence*>(seq), 1.0f, 0.0f, false);
    scene.B(p).actor->PlaySequence(jostle, 0, 0, nullptr, nullptr, 0, 0, 0);
    scene.F(p).subState = TRAP_SUB_RETARGET;
    scene.I(p).receiver.standKind = 0;
    trap_update(p);
    EXPECT_EQ(scene.F(p).subState, c.waits ? TRAP_SUB_RETARGET : TRAP_SUB_APPROACH) << c.apart;
    EXPECT_EQ(scene.I(p).receiver.standKind, c.waits ? 0 : 1) << c.apart;
    SIM_setNow(SIM_now() + 50);
  }
}

// A stand (sub-state 1) of stand kind 2 becomes the foot stand at the
// ready tick, which acts in that same tick: a receiver holding the ball
// turns with it at once.
TEST_F(TrapFirstTouch, AStandThatBecomesTheFootStandActsAtOnce) {
  StandingWithTheBallComing(TRAP_SUB_STAND);
  scene.I(p).receiver.standKind = 2;
  scene.I(p).receiver.readyTick = SIM_now();
  scene.I(p).holdActive = 1;
  scene.I(p).holdDirection = 0.2f;
  trap_update(p);
  EXPECT_EQ(CurrentOf(p), MOVERT::MatchBank()->FindSequence("0SP_LFOOT_TRAP_FACE_0_TO_180L_CP"));
}

}  // namespace

TEST_F(TrapFirstTouch, TheSideClassOfAnotherPlayerByHisBearingFromTheFacing) {
  struct Case {
    float bearing;
    std::int32_t side;
  } cases[] = {{0, 0},      {0.12f, 0},   {-0.12f, 0}, {0.13f, 3},  {0.372f, 3}, {-0.13f, 2},
               {-0.372f, 2}, {0.378f, 1}, {-0.378f, 1}, {0.5f, 1}};
  Player* q = scene.P(1, 2);
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0.1f, 0);
    scene.Place(q, LOCO_along({0, 0, 0}, 100, 0.1f + c.bearing), 0, 0);
    EXPECT_EQ(trap_sideOf(p, q), c.side) << c.bearing;
  }
}

TEST_F(TrapFirstTouch, ARequestAgainstAPartnerBesideHimResetsThePairOnce) {
  Player* q = scene.P(1, 2);
  for (float bearing : {0.0f, 0.25f}) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    scene.Place(q, LOCO_along({0, 0, 0}, 60, bearing), 0, 0);
    BALL_placeAt({0, 0, 300}, false);
    DRIBBLE_enterTouchState(p, 0);
    scene.SetTask(q, TASK_DRIBBLE, 0, false);
    scene.F(q).subState = 4;
    scene.ActorState(q)->rootCorrectionTicks = 5;
    scene.I(p).partner = q;
    scene.I(p).receiver.requestHandled = 0;
    trap_requestDirection(p, 0.1f, 5);
    const bool beside = bearing != 0;
    EXPECT_EQ(scene.I(p).receiver.requestHandled, beside ? 1 : 0) << bearing;
    EXPECT_EQ(scene.F(q).subState, beside ? 0 : 4) << bearing;
    EXPECT_EQ(scene.ActorState(q)->rootCorrectionTicks, beside ? 0 : 5) << bearing;
  }
}

class AutoSwitchScene : public controltest::DribbleScene {
 public:
  std::int32_t controllers = 1;
  bool levelFound = true, estimate = false, success = false;
  float level = 0.5f, reach = 0, best = 0;
  int switches = 0;
  std::int32_t SideControllerCount(std::int32_t side) override { return side == 0 ? controllers : 0; }
  bool FirstUserAutoSwitchLevel(std::int32_t, float* l) override {
    *l = level;
    return levelFound;
  }
  bool PassEstimate(const Player*, float* r, bool* s, float* b) override {
    *r = reach;
    *s = success;
    *b = best;
    return estimate;
  }
  void AutoSwitchTo(Player*) override { ++switches; }
};

TEST(TrapAutoSwitch, TheUserIsSwitchedToTheReceiverByTheEstimateOrTheWait) {
  AutoSwitchScene scene;
  ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
  Player* p = scene.P(0, 3);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 300}, false);
  struct Case {
    std::int32_t controllers;
    bool levelFound;
    float level;
    bool estimate, success;
    float reach, best;
    std::int32_t counter;
    bool switched;
  } cases[] = {
      // Without an estimate: the wait is max(50 - c, 15) ticks, c = 100 x
      // the level with one controller, else 50.
      {1, true, 0.2f, false, false, 0, 0, 30, false},
      {1, true, 0.2f, false, false, 0, 0, 31, true},
      {1, true, 0.5f, false, false, 0, 0, 15, false},
      {1, true, 0.5f, false, false, 0, 0, 16, true},
      {1, false, 0.2f, false, false, 0, 0, 16, true},
      {2, true, 0.2f, false, false, 0, 0, 16, true},
      {0, true, 0.2f, false, false, 0, 0, 400, false},
      // A successful estimate: reach under c + 60, and no later than the
      // best time or within c / 10 of it in proportion.
      {1, true, 0.5f, true, true, 40, 40, 0, true},
      {2, true, 0.2f, true, true, 109.5f, 109.5f, 0, true},
      {2, true, 0.2f, true, true, 110, 110, 0, false},
      {1, true, 0.5f, true, true, 110, 110, 0, false},
      {1, true, 0.5f, true, true, 109, 100, 0, true},
      {1, true, 0.5f, true, true, 50, 9, 0, true},
      {1, true, 0.5f, true, true, 50, 8, 0, false},
      {1, true, 0.5f, true, true, 50, 0, 0, false},
      // An estimate without success: after 25 ticks, or reach under c + 15.
      {1, true, 0.5f, true, false, 64, 0, 0, true},
      {1, true, 0.5f, true, false, 65, 0, 25, false},
      {1, true, 0.5f, true, false, 65, 0, 26, true},
  };
  for (const Case& c : cases) {
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.F(p).counter = c.counter;
    scene.controllers = c.controllers;
    scene.levelFound = c.levelFound;
    scene.level = c.level;
    scene.estimate = c.estimate;
    scene.success = c.success;
    scene.reach = c.reach;
    scene.best = c.best;
    scene.switches = 0;
    trap_autoSwitchCheck(p, &scene.I(p));
    EXPECT_EQ(scene.switches, c.switched ? 1 : 0)
        << c.controllers << " " << c.level << " " << c.estimate << c.success << " " << c.reach << " " << c.best
        << " " << c.counter;
  }
  // A user's own receiver, or one whose record lost the ball, is left alone.
  scene.estimate = false;
  scene.switches = 0;
  scene.F(p).counter = 400;
  scene.I(p).ballSerial = BALL_state().motionSerial - 1;
  trap_autoSwitchCheck(p, &scene.I(p));
  EXPECT_EQ(scene.switches, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  scene.Stick(p, 0, 1);
  trap_autoSwitchCheck(p, &scene.I(p));
  EXPECT_EQ(scene.switches, 0);
}

// The sandbox scenario: a low cross from his left rolls to a standing
// receiver who asks to take it on to his right; he traps it with the
// standing ground trap (here a trap that turns the ball a quarter turn) at
// its contact, turns with the ball and dribbles on.
class TrapScenario : public TrapFirstTouch {
 protected:
  // The standing ground trap turns the ball a quarter turn.
  std::string Bank() const override {
    std::string bank = FirstTouchBank();
    const std::string plain = "seq canned 0SP_FOOT_TRAPG category=1\n  tag 27 3 0.0 18 0\n";
    bank.replace(bank.find(plain), plain.size(), plain + "  tag 21 0 0.25 0.05 0.05\n");
    return bank;
  }
};

TEST_F(TrapScenario, ACrossIsTrappedAndTheReceiverTurnsAndDribbles) {
  ASSERT_FLOAT_EQ(trap_sequenceTurn(seq), 0.25f);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({-400, 0, 60}, false);
  BALL_launch(nullptr, COORD3{11, 0, -1.6f}, 0, 0, 0, 0);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  scene.Stick(p, 0.25f, 1);
  bool touched = false, dribbling = false;
  float trapFacing = -50, outHeading = -50;
  for (int t = 0; t < 200 && !dribbling; ++t) {
    scene.Tick();
    if (scene.B(p).task == TASK_FIRST_TOUCH) {
      trap_requestDirection(p, 0.25f, 5);
      trap_update(p);
    } else if (scene.B(p).task == TASK_DRIBBLE) {
      DRIBBLE_update(p);
    }
    scene.Sync();
    if (trapFacing < -1 && CurrentOf(p) == seq) trapFacing = scene.B(p).actor->GetFacing();
    if (!touched && BALL_state().possessor == p) {
      touched = true;
      const COORD3 v = BALL_state().velocity;
      outHeading = LOCO_headingTo(COORD3{0, 0, 0}, COORD3{v.x, 0, v.z});
    }
    dribbling = scene.B(p).task == TASK_DRIBBLE && DRIBBLE_hasBall(p);
  }
  ASSERT_GT(trapFacing, -1) << "the standing ground trap played";
  // He faced the cross (it comes from -x) to trap it...
  EXPECT_LT(MATH_absWrappedTurns(trapFacing - LOCO_headingTo(COORD3{0, 0, 0}, COORD3{-1, 0, 0})), 0.0625f);
  ASSERT_TRUE(touched) << "its touch gave him the ball";
  // ...and its touch took the ball a quarter turn off that facing.
  EXPECT_LT(MATH_absWrappedTurns(outHeading - (trapFacing + 0.25f)), 0.0625f) << outHeading << " " << trapFacing;
  ASSERT_TRUE(dribbling) << "he dribbles on";
  EXPECT_GT(MATH_absWrappedTurns(scene.B(p).actor->GetFacing() - trapFacing), 0.125f) << "he turned with the ball";
}

TEST_F(TrapFirstTouch, TheStickPointsAtTheBallWithinTwentyFiveDegreesAndOneSixty) {
  struct Case {
    float ballZ, stickOff, magnitude;
    bool toward;
  } cases[] = {{150, 0, 1, true},         {150, 0.069f, 1, true}, {150, -0.069f, 1, true},
               {150, 0.0700f, 1, false},  {161, 0, 1, false},     {150, 0, 0, false}};
  for (const Case& c : cases) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, c.ballZ}, false);
    const float toBall = LOCO_headingTo(COORD3{0, 0, 0}, COORD3{0, 0, c.ballZ});
    scene.Stick(p, toBall + c.stickOff, c.magnitude);
    EXPECT_EQ(trap_padTowardBall(p), c.toward) << c.ballZ << " " << c.stickOff << " " << c.magnitude;
  }
}

// A user whose stick points away from the ball runs on in sub-state 11:
// for 25 steps he steers by the stick (stopping when the ball lies more
// than 110 degrees off it); pointing back at the ball hands him to the
// touch state.
TEST_F(TrapFirstTouch, AUserRunsOnByHisStickUntilHePointsAtTheBall) {
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 400}, false);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  const float toBall = LOCO_headingTo(COORD3{0, 0, 0}, COORD3{0, 0, 400});
  // Centred, or a computer's: no run-on.
  scene.Stick(p, toBall + 0.25f, 0);
  EXPECT_FALSE(trap_userRunOnStart(&scene.I(p), p));
  scene.Stick(p, toBall + 0.25f, 1);
  ASSERT_TRUE(trap_userRunOnStart(&scene.I(p), p));
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RUN_ON);
  // 90 degrees off the ball: he steers 160 along the stick.
  const float before = scene.I(p).receiver.runOnValue;
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_FLOAT_EQ(scene.I(p).receiver.runOnValue, before + 0.25f);
  const LocoActorState* st = scene.ActorState(p);
  const COORD3 carrot = LOCO_along(COORD3{0, 0, 0}, 160, toBall + 0.25f);
  EXPECT_NEAR(st->moveTarget.x, carrot.x, 0.5f);
  EXPECT_NEAR(st->moveTarget.z, carrot.z, 0.5f);
  EXPECT_GT(st->speedLimit, 0);
  // 111 degrees off: he stops; 109 he steers.
  scene.Stick(p, toBall + 0.3083f, 1);
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_EQ(st->speedLimit, 0);
  scene.Stick(p, toBall + 0.3028f, 1);
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_GT(st->speedLimit, 0);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RUN_ON);
  // From the 25th step on he runs by the stick wherever the ball lies.
  scene.Stick(p, toBall + 0.3083f, 1);
  scene.F(p).counter = 24;
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_EQ(st->speedLimit, 0);
  scene.F(p).counter = 25;
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_GT(st->speedLimit, 0);
  // Back toward the ball (within 160): the touch state.
  BALL_placeAt({0, 0, 150}, false);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  scene.Stick(p, toBall, 1);
  trap_stateRunOn(&scene.I(p), p);
  EXPECT_EQ(scene.F(p).subState, TRAP_SUB_RECEIVE);
}

// A user turning back from a ball the opponent reaches first (race ratio
// below 0.4) gives it up for his side: the record drops the ball, the
// side's position players leave it alone until a new motion or a touch
// state of the side. The stick must be 20 degrees off the touch and the
// ball, and his last request 15 ticks old.
TEST_F(TrapFirstTouch, AUserWhoLosesTheRaceCutsBackAndHisSideGivesTheBallUp) {
  Player* o = scene.P(1, 3);
  Player* mate = scene.P(0, 5);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(o, {100, 0, 300}, 0, 0);
  scene.Place(mate, {-200, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 300}, false);
  BALL_launch(nullptr, COORD3{0, 0, -1}, 0, 0, 0, 0);
  DRIBBLE_enterTouchState(p, 0);
  const std::int32_t serial = BALL_state().motionSerial;
  scene.I(p).ballSerial = serial;
  NEXTTOUCH_claim(p, SIM_now() + 30, COORD3{0, 0, 300}, 0);
  scene.SetTask(o, TASK_FIRST_TOUCH, 0, false);
  // Both race for the ball in their traps: his contact 20 ticks off.
  auto trapIn = [&](Player* q, std::int32_t ticks) {
    const MOVERT::Sequence* s = MOVERT::MatchBank()->FindSequence(("RACE_TRAP_" + std::to_string(ticks)).c_str());
    ASSERT_NE(s, nullptr);
    auto trap = MOVERT::MakeInstance<MOVERT::TrapInstance>(MOVERT::SeqInstPtr(), s, &trap_onTouch, q, 0.0f, false, 0,
                                                           false);
    ASSERT_TRUE(trap);
    scene.Actor(q)->PlaySequence(trap, 0, 0, nullptr, nullptr, 0, 0, 0);
  };
  trapIn(o, 20);
  ASSERT_FLOAT_EQ(trap_timeToBall(o), 20);
  scene.I(p).receiver.requestTick = SIM_now() - 15;
  const float toBall = LOCO_headingTo(COORD3{0, 0, 0}, BALL_state().position);
  scene.Stick(p, toBall, 1);
  EXPECT_TRUE(trap_notReleasedBySide(mate));
  struct Case {
    float stickOff;
    std::int32_t mine, requestAge;
    bool cut;
  } cases[] = {
      {0.0555f, 31, 15, false},  // within 20 degrees of both
      {0.5f, 30, 15, false},     // 20 / (30 + 20) = 0.4 is no loss
      {0.5f, 31, 14, false},     // a request 14 ticks ago
      {0.0560f, 31, 15, true},
  };
  for (const Case& c : cases) {
    scene.I(p).ballSerial = serial;
    trapIn(p, c.mine);
    scene.I(p).receiver.requestTick = SIM_now() - c.requestAge;
    scene.I(p).direction = toBall + c.stickOff;
    EXPECT_EQ(trap_userCutBack(&scene.I(p), p), c.cut) << c.stickOff << " " << c.mine << " " << c.requestAge;
  }
  EXPECT_EQ(scene.I(p).ballSerial, -1) << "he gives the ball up";
  EXPECT_EQ(trap_releasedSerial(0), serial);
  EXPECT_EQ(trap_releasedSerial(1), -1);
  EXPECT_NE(scene.F(p).subState, TRAP_SUB_RUN_ON);
  EXPECT_FALSE(trap_notReleasedBySide(mate)) << "his side leaves this ball";
  EXPECT_TRUE(trap_notReleasedBySide(o));
  // A new motion of the ball is not given up.
  BALL_launch(nullptr, COORD3{0, 0, -2}, 0, 0, 0, 0);
  EXPECT_TRUE(trap_notReleasedBySide(mate));
  // A touch state of the side clears the release.
  scene.I(p).ballSerial = BALL_state().motionSerial;
  scene.I(p).direction = toBall + 0.5f;
  ASSERT_TRUE(trap_userCutBack(&scene.I(p), p));
  EXPECT_FALSE(trap_notReleasedBySide(mate));
  DRIBBLE_enterTouchState(mate, 0);
  EXPECT_EQ(trap_releasedSerial(0), -1);
  EXPECT_TRUE(trap_notReleasedBySide(p));
  // A player standing in task 1 never takes the ball.
  scene.SetTask(mate, 1, 0, false);
  EXPECT_FALSE(trap_notReleasedBySide(mate));
}

// Not losing the race, a user turning more than 110 degrees off a ball
// that leaves play within 25 ticks off the other side runs on with it.
TEST_F(TrapFirstTouch, AUserWhoseBallGoesOutOffTheOtherSideRunsOnWithIt) {
  const PitchConstants& pc = PITCH_constants();
  Player* o = scene.P(1, 3);
  const COORD3 at{pc.halfWidth - 600, 0, 0};
  scene.Place(p, at, 0, 0);
  // The ball rolls toward the touch line from where it leaves play in
  // exactly n ticks.
  auto rollOutIn = [&](std::int32_t n) {
    for (float d = 100; d < 1200; d += 1) {
      BALL_placeAt({pc.halfWidth - d, 0, 0}, false);
      BALL_launch(nullptr, COORD3{35, 0, 0}, 0, 0, 0, 0);
      COORD3 ahead;
      BALL_forecastGetPosition(40, true, &ahead, nullptr);
      if (REACH_outOfPlayTick() == n) return true;
    }
    return false;
  };
  ASSERT_TRUE(rollOutIn(25));
  DRIBBLE_enterTouchState(p, 0);
  const COORD3 touch = LOCO_along(BALL_state().position, 60, 0.25f);
  scene.I(p).receiver.requestTick = SIM_now() - 50;
  const float toTouch = LOCO_headingTo(at, touch);
  scene.Stick(p, toTouch, 1);
  struct Case {
    float off;
    const Player* kicker;
    std::int32_t out;
    bool run;
  } cases[] = {{0.3050f, o, 25, false},      {0.3100f, nullptr, 25, false}, {0.3100f, p, 25, false},
               {0.3100f, o, 26, false},      {0.3100f, o, 25, true}};
  for (const Case& c : cases) {
    ASSERT_TRUE(rollOutIn(c.out));
    scene.I(p).ballSerial = BALL_state().motionSerial;
    NEXTTOUCH_claim(p, SIM_now() + 5, touch, 0);
    BALL_state().possessor = BALL_state().lastPossessor = nullptr;
    BALL_state().lastKicker = c.kicker;
    scene.F(p).subState = TRAP_SUB_APPROACH;
    scene.I(p).direction = toTouch + c.off;
    EXPECT_EQ(trap_userCutBack(&scene.I(p), p), c.run) << c.off << " " << c.out;
    EXPECT_EQ(scene.F(p).subState == TRAP_SUB_RUN_ON, c.run) << c.off;
  }
  EXPECT_EQ(trap_releasedSerial(0), -1);
  EXPECT_EQ(scene.I(p).ballSerial, BALL_state().motionSerial);
  // A computer player never cuts back.
  scene.F(p).subState = TRAP_SUB_APPROACH;
  scene.B(p).pad = false;
  EXPECT_FALSE(trap_userCutBack(&scene.I(p), p));
}

// The queries other subsystems read of a first-touch player.
TEST_F(TrapFirstTouch, QueriesOfTheFirstTouch) {
  Player* o = scene.P(1, 3);
  scene.Place(p, {0, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 200}, false);
  EXPECT_FALSE(trap_isEarlyTouch(p)) << "not in the first touch";
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  NEXTTOUCH_claim(p, SIM_now() + 40, BALL_state().position, 0);
  scene.SetTask(o, TASK_FIRST_TOUCH, 0, false);
  scene.I(o).claimTick = 0;
  BALL_state().controller = o;
  EXPECT_TRUE(trap_isEarlyTouch(p)) << "a controller without a claim";
  // The controller's claim 20 ticks before his is no early touch; 19 is.
  for (std::int32_t lead : {19, 20, 21}) {
    scene.I(o).claimTick = SIM_now() + 40 - lead;
    EXPECT_EQ(trap_isEarlyTouch(p), lead < 20) << lead;
  }
  scene.SetTask(o, TASK_DRIBBLE, 0, false);
  EXPECT_TRUE(trap_isEarlyTouch(p)) << "a controller outside the first touch";
  // The touch value: cleared by every touch state; the dribble's free-ball
  // test reads it for a first-touch player.
  scene.I(p).receiver.touchValue = 3;
  EXPECT_EQ(trap_getTouchValue(p), 3);
  BALL_state().possessor = o;
  EXPECT_TRUE(dribble_isBallFree(p, SIM_now()));
  DRIBBLE_enterTouchState(p, 0);
  EXPECT_EQ(trap_getTouchValue(p), 0);
  EXPECT_FALSE(dribble_isBallFree(p, SIM_now()));
  BALL_state().possessor = nullptr;
  // A high touch: a trap launched or a kick being charged, the touch point
  // at least 88 high (96 with a kick queued).
  struct Case {
    bool trap, charge, queued;
    float y;
    bool high;
  } cases[] = {{true, false, false, 88, true},  {true, false, false, 87.9f, false}, {false, true, false, 88, true},
               {false, false, false, 200, false}, {true, false, true, 95.9f, false}, {true, false, true, 96, true}};
  for (const Case& c : cases) {
    DRIBBLE_INFO_DEF& i = scene.I(p);
    i.trapLaunched = c.trap;
    i.chargeActive = c.charge;
    i.kickPending = c.queued;
    i.touchPoint.y = c.y;
    EXPECT_EQ(trap_isHighTouch(p), c.high) << c.trap << c.charge << c.queued << " " << c.y;
  }
  EXPECT_FALSE(trap_targetingFlag(p)) << "no targeting instance";
}

// Near his own goal or wide, a direction whose point 320 (240 slow) ahead
// of the ball lies off the pitch turns toward the point 0.8 of the way to
// the nearer line; elsewhere, or on the pitch, it stays.
TEST_F(TrapFirstTouch, TheDesiredDirectionIsAimedInsideThePitchNearHisOwnGoal) {
  const PitchConstants& pc = PITCH_constants();
  const std::int32_t end = scene.EndIndex(0);
  const float goalZ = end == 0 ? -pc.halfLength : pc.halfLength;
  const float back = goalZ < 0 ? 0.5f : 0.0f;  // heading toward his own goal line
  // The ball n from his goal line.
  auto off = [&](float n) { return goalZ * (1 - n / pc.halfLength); };
  struct Case {
    float x, z, speed, direction;
    bool turned;
  } cases[] = {
      // In his box 319 off the goal line: 320 toward the line is off.
      {0, off(319), 7, back, true},
      // Slanting toward the line: toward the point 0.8 of the way there
      // under the point ahead.
      {0, off(200), 7, back + 0.1f, true},
      // Slower than 7, only 240 ahead: on the pitch at 241, off at 239.
      {0, off(319), 6.9f, back, false},
      {0, off(239), 6.9f, back, true},
      // 321 off the line, or toward the halfway line: on the pitch.
      {0, off(321), 7, back, false},
      {0, off(319), 7, back + 0.5f, false},
      // The same ball in midfield is never aimed.
      {0, 0.5f * pc.halfLength, 7, back, false},
  };
  for (const Case& c : cases) {
    scene.Place(p, {c.x, 0, c.z - 20}, 0, c.speed);
    BALL_placeAt({c.x, 0, c.z}, false);
    scene.I(p).direction = MATH_wrapTurns(c.direction);
    scene.I(p).sprinting = 0;
    trap_aimInsidePitch(p);
    const float d = scene.I(p).direction;
    if (!c.turned) {
      EXPECT_FLOAT_EQ(d, MATH_wrapTurns(c.direction)) << c.z << " " << c.speed;
      continue;
    }
    // Nearer the goal line than the touch line by more than half: toward
    // the point 0.8 of the way to the goal line straight behind.
    const COORD3 ahead = LOCO_along(BALL_state().position, 320, c.direction);
    const COORD3 q{ahead.x, 0, 0.8f * goalZ};
    EXPECT_NEAR(MATH_absWrappedTurns(d - LOCO_headingTo(BALL_state().position, q)), 0, 1e-4f) << d;
  }
}

// Away from his own box only a ball farther across than half the pitch's
// width (beyond a touch line) is aimed: heading on out, toward the point
// 0.8 of the way to the touch line; just inside the line the same
// direction stays.
TEST_F(TrapFirstTouch, AwayFromHisBoxOnlyABallBeyondTheTouchLineIsAimedBackIn) {
  const PitchConstants& pc = PITCH_constants();
  struct Case {
    float x, direction;
    bool turned;
  } cases[] = {
      {pc.halfWidth + 10, 0.25f, true},
      {-(pc.halfWidth + 10), -0.25f, true},
      {pc.halfWidth - 10, 0.25f, false},
      {-(pc.halfWidth - 10), -0.25f, false},
  };
  for (const Case& c : cases) {
    scene.Place(p, {c.x - 20, 0, 0}, 0, 7);
    BALL_placeAt({c.x, 0, 0}, false);
    scene.I(p).direction = c.direction;
    scene.I(p).sprinting = 0;
    trap_aimInsidePitch(p);
    const float d = scene.I(p).direction;
    if (!c.turned) {
      EXPECT_FLOAT_EQ(d, c.direction) << c.x;
      continue;
    }
    const COORD3 ahead = LOCO_along(BALL_state().position, 320, c.direction);
    const COORD3 q{0.8f * (c.x < 0 ? -pc.halfWidth : pc.halfWidth), 0, ahead.z};
    EXPECT_NEAR(MATH_absWrappedTurns(d - LOCO_headingTo(BALL_state().position, q)), 0, 1e-4f) << c.x << " " << d;
  }
}

// The touch starts from where the animation's keys will have taken him: a
// trap that stops walking after tick 10 sends the ball 10 short of one that
// walks on to its end at the same pace.
TEST_F(TrapSolvedTouch, TheTouchStartsWhereTheAnimationsRootTravelEnds) {
  const SolvedTouch walking = Touch("WALKING_TRAP", 0, 0), stopping = Touch("WALK_THEN_STAND_TRAP", 0, 0);
  ASSERT_TRUE(walking.touched && stopping.touched);
  ASSERT_EQ(walking.ticks, stopping.ticks);
  EXPECT_NEAR(walking.target.z - stopping.target.z, 10, 1e-3f);
  EXPECT_NEAR(walking.target.x, stopping.target.x, 1e-3f);
}

// The second sandbox scenario: two opponents going for one ball are linked
// as contest partners and held shoulder to shoulder, 48 apart, while it
// comes; the one it reaches first traps it, which ends the contest: his
// partner is let go and he has the ball.
TEST_F(TrapScenario, TwoPlayersContestABallUntilTheOneItReachesTrapsIt) {
  Player* o = scene.P(1, 4);
  scene.Place(p, {0, 0, 0}, 0, 0);
  scene.Place(o, {45, 0, 0}, 0, 0);
  BALL_placeAt({0, 0, 200}, false);
  BALL_launch(nullptr, COORD3{0, 0, -12.0f}, 0, 0, 0, 0);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  // The other side's ball player runs for it too.
  scene.SetTask(o, TASK_DRIBBLE, 0, false);
  scene.I(o).ballSerial = BALL_state().motionSerial;
  NEXTTOUCH_claim(p, SIM_now() + 40, COORD3{0, 0, 18}, 0);
  ASSERT_TRUE(trap_startContest(&scene.I(p), p));
  int contestTicks = 0, endTick = -1, touchTick = -1;
  for (int t = 0; t < 60 && touchTick < 0; ++t) {
    scene.Tick();
    for (Player* q : {p, o}) {
      if (scene.B(q).task == TASK_FIRST_TOUCH) trap_update(q);
      else if (scene.B(q).task == TASK_DRIBBLE) DRIBBLE_update(q);
    }
    scene.Sync();
    const float d = MATH_distanceXZ(scene.B(p).actor->RootPosition(), scene.B(o).actor->RootPosition());
    const bool linked = scene.I(p).partner == o && scene.I(o).partner == p;
    if (linked && scene.F(p).subState == TRAP_SUB_CONTEST && scene.F(o).subState == TRAP_SUB_CONTEST) {
      ++contestTicks;
      // Pushed apart to 48, and held there.
      if (t > 0) EXPECT_NEAR(d, 48, 0.5f) << t;
    } else if (endTick < 0) {
      endTick = t;
      EXPECT_EQ(scene.I(p).partner, nullptr) << "the contest ended for both";
      EXPECT_EQ(scene.I(o).partner, nullptr);
      EXPECT_NE(scene.F(o).subState, TRAP_SUB_CONTEST);
    }
    if (BALL_state().possessor) touchTick = t;
  }
  EXPECT_GT(contestTicks, 5) << "they contested while the ball came";
  ASSERT_GE(endTick, 0) << "the contest ended";
  ASSERT_GE(touchTick, endTick) << "after the contest the ball was touched";
  EXPECT_EQ(BALL_state().possessor, p) << "by the one it came to";
  EXPECT_EQ(scene.I(p).touchCount, 1);
}

namespace {

// The match's own traps, from the sample bank.
struct FastBall {
  float speed;   // ground speed, a tick
  float height;  // as it passes the receiver
};

// Printed as its two numbers, not its raw bytes (the test's name in CTest).
void PrintTo(const FastBall& b, std::ostream* os) { *os << "speed" << b.speed << "_height" << b.height; }

class SampleBankFirstTouch : public TrapFirstTouch {
 protected:
  std::string Bank() const override {
    std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

class TrapSampleBank : public SampleBankFirstTouch, public ::testing::WithParamInterface<FastBall> {};

// A standing receiver (a keeper waiting for a back pass, in the match) has
// ground traps up to 8 high and chest traps from 64; a fast ball between the
// two is the tight trap's. A bank whose tight trap reached 8 only let such a
// ball bounce through him: into his own net, for a keeper.
TEST_P(TrapSampleBank, AStandingReceiverTrapsAFastBallBetweenTheGroundAndTheChest) {
  const FastBall c = GetParam();
  // The ball comes straight at him from 300 ahead, rising so that it passes
  // 20 ahead of him (the traps' contact distance) at the case's height.
  float height = -1;
  for (float vy = 0; vy < 12 && height < c.height - 1.5f; vy += 0.05f) {
    BALL_placeAt({0, 0, 300}, false);
    BALL_launch(nullptr, COORD3{0, vy, -c.speed}, 0, 0, 0, 0);
    for (int t = 1; t < 60; ++t) {
      COORD3 f{};
      if (!BALL_forecastGetPosition(t, true, &f, nullptr)) break;
      if (f.z <= 20) {
        height = f.y;
        break;
      }
    }
  }
  ASSERT_NEAR(height, c.height, 1.5f) << "the case's ball";
  scene.Place(p, {0, 0, 0}, 0, 0);
  DRIBBLE_enterTouchState(p, 0);
  scene.I(p).ballSerial = BALL_state().motionSerial;
  bool launched = false, touched = false;
  for (int t = 0; t < 80 && !touched; ++t) {
    scene.Tick();
    if (scene.B(p).task == TASK_FIRST_TOUCH) trap_update(p);
    scene.Sync();
    launched = launched || scene.I(p).trapLaunched;
    touched = BALL_state().possessor == p;
  }
  EXPECT_TRUE(launched) << "a trap took the ball " << c.height << " high at " << c.speed;
  EXPECT_TRUE(touched) << "its touch gave him the ball";
  EXPECT_GT(BALL_state().position.z, -40) << "the ball stopped at him, not behind him";
}

INSTANTIATE_TEST_SUITE_P(TrapFastBalls, TrapSampleBank,
                         ::testing::Values(FastBall{14, 12}, FastBall{14, 18}, FastBall{17, 30}, FastBall{19, 24},
                                           FastBall{19, 50}));

}  // namespace

namespace {

// A receiver whose own touch sent the ball off, with a shot he asked for
// still pending, runs onto it where it has come to rest: the run brakes
// within 16 of it. No keyed kick of the match's bank meets a ball at rest,
// and his pending kick holds back every trap: he plays it with the plain
// kick, where he once stood beside it for the rest of the match.
class OwnBallAtRest : public SampleBankFirstTouch {
 protected:
  void SetUp() override {
    SampleBankFirstTouch::SetUp();
    CONTROL_setupBallControl();
  }
  void TearDown() override {
    DRIBBLE_setKickContactSolver(nullptr);
    SampleBankFirstTouch::TearDown();
  }
};

TEST_F(OwnBallAtRest, TheReceiverPlaysHisPendingKickAtHisOwnBall) {
  // 16.6 is where a receiver in the match stood, braked, beside the ball.
  for (float away : {16.6f, 60.0f, 200.0f}) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, away}, false);
    BALL_setPossessor(p, 0);
    BALL_releasePossessor(p, false, false);
    ASSERT_EQ(BALL_getToucher(), p);
    DRIBBLE_enterTouchState(p, 0);
    ASSERT_EQ(p->task, TASK_FIRST_TOUCH);
    scene.I(p).touchCount = 1;
    ASSERT_TRUE(DRIBBLE_requestShot(p, 0, 0.8f, 1, 0, 0, false));
    ASSERT_EQ(scene.I(p).kickPending, 1);
    const std::int32_t rest = BALL_state().motionSerial;
    bool struck = false;
    float nearest = away;
    for (int t = 0; t < 150 && !struck; ++t) {
      SIM_setNow(SIM_now() + 1);
      scene.Tick();
      if (p->task == TASK_FIRST_TOUCH) trap_update(p);
      else if (p->task == TASK_DRIBBLE) DRIBBLE_update(p);
      scene.Sync();
      const float d = MATH_distanceXZ(scene.Actor(p)->RootPosition(), BALL_state().position);
      if (d < nearest) nearest = d;
      struck = BALL_state().motionSerial != rest;
    }
    EXPECT_TRUE(struck) << "from " << away << " he came within " << nearest << " and never played the ball";
    if (struck) EXPECT_EQ(BALL_state().lastKickerOfMotion, p) << away;
    DRIBBLE_exit(p, false);
    scene.SetTask(p, TASK_POSITION, 0, false);
    std::memset(&scene.I(p), 0, sizeof(DRIBBLE_INFO_DEF));
    if (KickRequestSlot* slot = KICKREQ_getSlot(p)) slot->Reset();
  }
}

}  // namespace

namespace {

// A deep defender slides across a low ball rolling into his goal: the
// mirrored straight slide when it passes within 60 degrees on his right,
// the 90 degree one within 120; nothing on his left, or ahead of his line.
TEST_F(TrapFirstTouch, ADeepDefenderSlidesAcrossALowBallRollingIntoHisGoal) {
  const float L = PITCH_constants().halfLength;
  const std::int32_t end = scene.EndIndex(p->side);
  const float g = end == 1 ? 1.0f : -1.0f;  // toward his goal
  scene.linesSet = true;
  struct Case {
    float x, dz, line;
    const char* slide;
  } const cases[] = {{-60, 100, 1000, "6SP_SLIDETACKLE_0"},
                     {-100, 0, 1000, "6SP_SLIDETACKLE_90L"},
                     {60, 100, 1000, nullptr},
                     {-60, 100, 50, nullptr}};
  for (const Case& c : cases) {
    scene.SetTask(p, TASK_FIRST_TOUCH, 0, false);
    scene.ownLine[p->side] = g * (L - c.line);
    BALL_placeAt({0, 0, g * (L - 200)}, false);
    BALL_launch(nullptr, {0, 0, g * 12}, 0, 0, 0, 0);
    ASSERT_TRUE(BALL_isGoalPredicted());
    // Facing his own goal, beside the ball's path (x as seen from end 0).
    scene.Place(p, {-g * c.x, 0, g * (L - 200 - c.dz)}, end == 1 ? 0.0f : 0.5f, 0);
    const bool slid = trap_trySlideBlock(p, false);
    EXPECT_EQ(slid, c.slide != nullptr) << c.x << ' ' << c.line;
    if (slid) {
      const MOVERT::Sequence* s = CurrentOf(p);
      EXPECT_EQ(s, MOVERT::MatchBank()->FindSequence(c.slide)) << c.x;
    }
  }
  scene.linesSet = false;
}

}  // namespace

namespace {

// The close stand meets a high ball with a queued pass by a first-time
// strike on it: the volley's contact (10 ticks in, 18 ahead) meets the ball
// the tick after it reaches him, and he runs back to strike it in the
// dribble's strike sub-state. A ball no higher than 48 is left to the close
// trap.
TEST_F(TrapFirstTouch, TheCloseStandStrikesAHighBallFirstTime) {
  CONTROL_setupBallControl();
  Player* mate = scene.P(0, 6);
  scene.Place(mate, {0, 0, -500}, 0, 0);
  for (float height : {70.0f, 40.0f}) {
    scene.Place(p, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, height, 50}, false);
    BALL_launch(nullptr, COORD3{0, 0, -5}, 0, 0, 0, 0);
    DRIBBLE_enterTouchState(p, 0);
    scene.I(p).ballSerial = BALL_state().motionSerial;
    scene.F(p).subState = TRAP_SUB_CLOSE_STAND;
    scene.I(p).receiver.readyTick = SIM_now() + 30;
    scene.sandbox.kick.plans[1] = PassPlan{mate, {0, 0, -500}, 40, 0, 0, 0, 0, 0};
    ASSERT_TRUE(DRIBBLE_requestPass(p, 0.5f, 0.5f, 1, false));
    trap_update(p);
    const bool struck = height > 48;
    EXPECT_EQ(scene.B(p).task, struck ? TASK_DRIBBLE : TASK_FIRST_TOUCH) << height;
    if (struck) EXPECT_EQ(scene.F(p).subState, DRIBBLE_SUB_STRIKE);
    DRIBBLE_exit(p, false);
    scene.SetTask(p, TASK_POSITION, 0, false);
    std::memset(&scene.I(p), 0, sizeof(DRIBBLE_INFO_DEF));
    SIM_setNow(SIM_now() + 50);
  }
  DRIBBLE_setKickContactSolver(nullptr);
}

}  // namespace
