// Tests of the kick animations a shot request offers to a volley's list and
// of the first touch's facing class.
#include <gtest/gtest.h>

#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/shooting.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"

namespace {

using controltest::DribbleScene;

// Keyed kicks: passes at a run and a jog, a trap-class pass, the close step
// near the keeper (a sprint key, any direction) and the first touch's
// fallback from a stand.
const char* kVolleyKicks = R"(
seq canned VK_PASS6 category=15 flags=0x4 entry=R_KICK
  tag 39 0 6
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned VK_PASS3 category=15 flags=0x4 entry=R_KICK
  tag 39 0 3
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned VK_TRAP6 category=15 flags=0x104 entry=R_KICK
  tag 39 0 6
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned VK_CLOSE6 category=15 flags=0x118 entry=R_KICK
  tag 39 0 6
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
seq canned VK_FALLBACK0 category=15 flags=0x1118 entry=R_KICK
  tag 27 8 0.0 18 0
  key clip=WALK end=24 limit=24
)";

class VolleyKicks : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(std::string(locotest::kFixtureBank) + kVolleyKicks));
    kicker = scene.P(0, 7);
    keeper = scene.P(1, 0);
    scene.B(keeper).slot = 0;
    scene.B(kicker).task = TASK_DRIBBLE;
    // The shot is struck hard (not a low-power shot) unless a test says so.
    ShootingSys::Get(0).velocity = COORD3{0, 0, 60};
  }
  // The kicker runs up the pitch at a speed with the ball at his feet; the
  // request's class and heading.
  void Kick(std::int32_t animClass, float heading, float speed) {
    scene.Place(kicker, {0, 0, 0}, 0, speed);
    BALL_placeAt({0, 0, 30}, false);
    KickRequestSlot* slot = KICKREQ_getSlot(kicker);
    ASSERT_NE(slot, nullptr);
    slot->request.animClass = animClass;
    slot->request.heading = heading;
    slot->request.target = COORD3{0, 0, 3000};
  }
  std::string Names(bool withPriority = false) {
    std::string out;
    for (int i = 0; i < list.count; ++i) {
      if (!out.empty()) out += ' ';
      const char* name = "?";
      for (const char* n : {"VK_PASS6", "VK_PASS3", "VK_TRAP6", "VK_CLOSE6", "VK_FALLBACK0"})
        if (MOVERT::MatchBank()->FindSequence(n) == list.candidates[i].sequence) name = n;
      out += name;
      if (withPriority && list.candidates[i].priority) out += '!';
    }
    return out;
  }
  DribbleScene scene;
  Player* kicker = nullptr;
  Player* keeper = nullptr;
  KickContactSolution solution;
  CONTACT_LIST list;
};

TEST_F(VolleyKicks, ARowStopsAfterItsFirstFindUnlessTheShotIsLowPower) {
  // Class 2 tries 0x04 then 0x104; at a run speed 6 the jog speed 3 adds a
  // second animation without priority.
  Kick(2, 0, 6);
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(true), "VK_PASS6! VK_PASS3");
  EXPECT_FLOAT_EQ(solution.angleOffset, 0);

  // A low-power shot goes on to the row's next flag word.
  ShootingSys::Get(0).velocity = COORD3{0, 0, 0};
  list = CONTACT_LIST{};
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(true), "VK_PASS6! VK_PASS3 VK_TRAP6");
}

TEST_F(VolleyKicks, ATrapClassWordGoesOnOnlyWhileTrapping) {
  Kick(6, 0, 6);
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(true), "VK_TRAP6!");

  scene.B(kicker).task = TASK_FIRST_TOUCH;
  scene.I(kicker).trapLaunched = 1;
  list = CONTACT_LIST{};
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(true), "VK_TRAP6! VK_PASS6 VK_PASS3");
}

TEST_F(VolleyKicks, TheCloseStepNearTheKeeper) {
  // Class 0 finds none of its own words; the keeper 15 ticks ahead of the
  // ball carrier gives the close step.
  Kick(0, 0, 6);
  BALL_setPossessor(kicker, false);
  scene.Place(keeper, {0, 0, 150}, 0.5f, 0);
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(), "VK_CLOSE6");

  // Far from the keeper: no close step, and after a touch no fallback.
  scene.Place(keeper, {0, 0, 2000}, 0.5f, 0);
  scene.I(kicker).touchCount = 1;
  list = CONTACT_LIST{};
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(list.count, 0);
}

TEST_F(VolleyKicks, TheFirstTouchFallbackTakesABallRunningAway) {
  // Standing, no touch yet, the ball rolling away faster than 10 and
  // further from him in 15 ticks than it is now.
  Kick(0, 0, 0);
  scene.Place(keeper, {0, 0, 4000}, 0.5f, 0);
  BALL_launch(nullptr, COORD3{0, 0, 12}, 0, 0, 0, 0);
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(Names(true), "VK_FALLBACK0");

  // A ball at 8 is not run onto.
  BALL_placeAt({0, 0, 30}, false);
  BALL_launch(nullptr, COORD3{0, 0, 8}, 0, 0, 0, 0);
  list = CONTACT_LIST{};
  dribble_findVolleyKicks(kicker, &solution, &list);
  EXPECT_EQ(list.count, 0);
}

TEST_F(VolleyKicks, TheListRefusesANineteenthCandidate) {
  const MOVERT::Sequence* s = MOVERT::MatchBank()->FindSequence("VK_PASS6");
  for (int i = 0; i < CONTACT_LIST::kCapacity; ++i) EXPECT_TRUE(list.addSequence(s, -1, false));
  EXPECT_FALSE(list.addSequence(s, -1, false));
  EXPECT_EQ(list.count, 18);
}

TEST_F(VolleyKicks, FacingClassByTheTurnBetweenFacingAndTravel) {
  struct Case {
    float facingMinusTravel;  // turns
    float speed;
    std::int32_t cls;
  } const cases[] = {{0.5f, 0, 0},  {0.1f, 5, 0},  {0.16f, 5, 3},  {-0.16f, 5, 2}, {0.15f, 5, 0},
                     {0.36f, 5, 3}, {0.37f, 5, 1}, {-0.45f, 5, 1}};
  const auto* group = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(group, nullptr);
  for (const Case& c : cases) {
    scene.Place(kicker, {0, 0, 0}, 0, c.speed);
    MOVERT::SeqInstPtr mg = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(group, -c.facingMinusTravel, c.speed, 0.0f);
    scene.B(kicker).actor->PlaySequence(mg, 0, 0, nullptr, nullptr, 0, 0, 0);
    EXPECT_EQ(trap_facingClass(kicker), c.cls) << c.facingMinusTravel << " at " << c.speed;
  }
}

TEST_F(VolleyKicks, PossessionMarksOfAContestedBall) {
  // The other side's ball player: trapping, trapping without a launched
  // trap, dribbling with and without an armed kick.
  struct Case {
    std::int32_t task;
    std::uint8_t trapLaunched, kickArmed;
    std::uint8_t mine, theirs;
  } const cases[] = {{TASK_FIRST_TOUCH, 1, 0, 255, 255}, {TASK_FIRST_TOUCH, 0, 0, 0, 100},
                     {TASK_DRIBBLE, 0, 1, 255, 255},     {TASK_DRIBBLE, 0, 0, 0, 100}};
  Player* other = scene.P(1, 5);
  for (const Case& c : cases) {
    scene.B(other).task = c.task;
    scene.Sync();
    scene.I(other).trapLaunched = c.trapLaunched;
    scene.I(other).kickArmed = c.kickArmed;
    DRIBBLE_setPossessionMarks(kicker);
    EXPECT_EQ(scene.F(kicker).possessionMark, c.mine) << c.task << " " << int(c.trapLaunched) << int(c.kickArmed);
    EXPECT_EQ(scene.F(other).possessionMark, c.theirs) << c.task << " " << int(c.trapLaunched) << int(c.kickArmed);
  }
}

}  // namespace
