// Support runs in the scripted scene: the run speed tables, the plain
// support run's states and order, its switch count toward a release run,
// who is free for a run, and the positioning manager ending a finished run.
#include "engine/sim/ai/supportrun.h"

#include <gtest/gtest.h>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/curves.h"
#include "engine/sim/match/pitch.h"

namespace {

TEST(SupportRunSpeed, teamai_positioning_RunSpeedTablesByFirstGreaterKey) {
  struct Case {
    float d2, b, forward, back;
  } cases[] = {
      {0, 0, 0, 0},
      {63.9f, 0, 0, 0},
      {64, 0, 1.5f, 0},  // the key must be greater than d2
      {256, 0, 1.5f, 1.5f},
      {2303, 0, 3.0f, 1.5f},
      {10000, 0, 4.5f, 4.5f},
      {10000, 1, 6.0f, 3.0f},
      {10000, 0.5f, 5.25f, 3.75f},
      {400000, 0, 6.0f, 4.5f},
      {400000, 1, 6.5f, 3.0f},
      {600000, 1, 8.0f, 3.0f},  // past the near forward table: the top speed
      {600000, 0, 6.5f, 4.5f},
      {3686400, 0, 8.0f, 4.5f},
      {5760000, 1, 8.0f, 8.0f},
      {5759999, 1, 8.0f, 4.5f},
      {400000, 2, 6.5f, 3.0f},  // the blend is clamped
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(SUPPORT_runSpeedForward(c.d2, 8, c.b), c.forward) << c.d2 << " " << c.b;
    EXPECT_FLOAT_EQ(SUPPORT_runSpeedBack(c.d2, 8, c.b), c.back) << c.d2 << " " << c.b;
  }
}

class SupportRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    CURVE_init();
    AiPosition::Destroy();
    scene.LineUp();
    scene.SetPlayState(GS_IN_PLAY);
    TEAM_getRecord(0).attacking = 1;
    TEAM_getRecord(1).attacking = 0;
    // Well into the possession phase.
    TEAM_getRecord(0).attackingTicks = 400;
    // The line side 0 faces, well up the pitch.
    TEAM_getRecord(1).offsideLine = 1500;
    carrier.position = {0, 0, 0};
    scene.GiveBall(&carrier);
    runner.task = SupportAttack::kRunTask;
    runner.position = {-600, 0, 300};
    runner.maxSpeed = 8;
    AiPosition::Get()->ResetForMatch();
    support = AIATK_get();
    ASSERT_NE(support, nullptr);
    support->Prepare();
    AI_destroyGlobalMap();
    AI_createGlobalMap();
  }
  void TearDown() override {
    AI_destroyGlobalMap();
    AiPosition::Destroy();
  }
  SupportAttackSupport* Run() { return static_cast<SupportAttackSupport*>(support->RunOf(&runner)); }
  // One order of the run; true when it is over.
  bool Step() {
    valid = false;
    return support->GetRunOrder(&runner, &target, &look, &speed, &valid);
  }
  std::int32_t WaitDelay() {
    return SIM_floatToInt(CURVE_eval(SupportAttackSupport::kWaitCurve, runner.attributes[32] / 100.0f));
  }
  // The attribute 32 with the longest reaction delay on the wait curve.
  void SlowToReact() {
    float best = 0;
    std::int32_t longest = -1;
    for (float a = 0; a <= 100; a += 5) {
      runner.attributes[32] = a;
      if (WaitDelay() > longest) longest = WaitDelay(), best = a;
    }
    runner.attributes[32] = best;
  }

  AiScene scene{77};
  Player& carrier = scene.P(0, 9);
  Player& runner = scene.P(0, 7);
  AiAttackSupport* support = nullptr;
  COORD3 target{0, 0, 0}, look{0, 0, 0};
  float speed = 0;
  bool valid = false;
};

TEST_F(SupportRunTest, teamai_positioning_RunStartsOnlyOnThePositioningTask) {
  runner.task = 0;
  EXPECT_FALSE(support->AssignRun(&runner, 0, {-600, 0, 900}));
  EXPECT_EQ(Run(), nullptr);
  runner.task = SupportAttack::kRunTask;
  // Only kinds 0 to 11 exist.
  EXPECT_FALSE(support->AssignRun(&runner, 12, {-600, 0, 900}));
  ASSERT_TRUE(support->AssignRun(&runner, 0, {-600, 0, 900}));
  SupportAttackSupport* r = Run();
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(AiPosition::Get()->Block(&runner)->supportRun, 1);
  EXPECT_EQ(r->state, 0);
  EXPECT_EQ(r->startController, &carrier);
  EXPECT_FLOAT_EQ(r->point2.z, 900);
  EXPECT_FLOAT_EQ(r->movePoint.z, 900);
  // A plain support run counts as no main run in the census.
  EXPECT_EQ(support->CountRunners(), 0);
  EXPECT_EQ(support->supportTarget, nullptr);
}

TEST_F(SupportRunTest, teamai_positioning_PlainSupportWaitsRunsArrivesAndEnds) {
  SlowToReact();
  ASSERT_TRUE(support->AssignRun(&runner, 0, {-600, 0, 2000}));
  SupportAttackSupport* r = Run();
  // Waiting: speed 3 facing the ball, for the reaction delay.
  const std::int32_t delay = WaitDelay();
  for (int i = 0; i < delay; ++i) {
    EXPECT_FALSE(Step());
    EXPECT_EQ(r->state, 0) << i;
    EXPECT_FLOAT_EQ(speed, 3);
    EXPECT_FLOAT_EQ(look.x, BALL_state().position.x);
    EXPECT_TRUE(valid);
  }
  EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, 1);
  // Running: a target beyond the offside line is pulled back onto it.
  EXPECT_FALSE(Step());
  EXPECT_FLOAT_EQ(r->target.z, 1500);
  EXPECT_FLOAT_EQ(target.z, 1500);
  EXPECT_GT(speed, 3);
  // Exactly 48 from the target he is still running; inside it he arrives.
  runner.position = {-600, 0, 1452};
  EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, 1);
  runner.position = {-600, 0, 1453};
  EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, 4);
  EXPECT_FLOAT_EQ(speed, 3);  // 47 from the order target: not yet within 16
  runner.position = {-600, 0, 1485};
  r->state = 4;
  EXPECT_FALSE(Step());
  EXPECT_FLOAT_EQ(speed, 1.5f);
  EXPECT_EQ(r->state, SupportAttack::kStateOver);
  EXPECT_TRUE(Step());
  // A new target from the placement puts him back to running.
  r->UpdateTarget({-700, 0, 1000});
  EXPECT_EQ(r->state, 1);
  EXPECT_FALSE(Step());
}

TEST_F(SupportRunTest, teamai_positioning_PlainSupportStopsAndAborts) {
  struct Case {
    const char* what;
    void (*arrange)(SupportRunTest&);
    bool over;         // GetOrder answers over at once
    bool aborted;      // the wait aborts into state 7
  } cases[] = {
      {"open play", [](SupportRunTest&) {}, false, false},
      {"restart", [](SupportRunTest& f) { f.scene.SetPlayState(GS_THROWIN); }, true, false},
      {"side not in possession", [](SupportRunTest&) { TEAM_getRecord(0).attacking = 0; }, true, false},
      {"off the positioning task", [](SupportRunTest& f) { f.runner.task = 0; }, true, false},
      {"opponent has the ball", [](SupportRunTest& f) { f.scene.GiveBall(&f.scene.P(1, 9)); }, true, false},
      {"own keeper has it", [](SupportRunTest& f) { f.scene.GiveBall(&f.scene.P(0, 0)); }, false, true},
      {"beyond the offside line", [](SupportRunTest& f) { f.runner.position.z = 1501; }, false, true},
      {"near the goal line", [](SupportRunTest& f) { f.runner.position = {-600, 0, 2041}; }, false, true},
      {"another in control", [](SupportRunTest& f) { f.scene.GiveBall(&f.scene.P(0, 10)); }, false, true},
  };
  for (const Case& c : cases) {
    SetUp();
    ASSERT_TRUE(support->AssignRun(&runner, 0, {-600, 0, 900}));
    // The goal-line case needs an offside line beyond him.
    TEAM_getRecord(1).offsideLine = c.what[0] == 'n' ? 2400 : 1500;
    c.arrange(*this);
    EXPECT_EQ(Step(), c.over) << c.what;
    if (!c.over) {
      EXPECT_EQ(Run()->state == SupportAttack::kStateOver, c.aborted) << c.what;
    }
  }
}

TEST_F(SupportRunTest, teamai_positioning_ReleaseSwitchAfter31ConsecutiveTicks) {
  runner.position = {-1200, 0, 1200};
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  // A 4-4-2, the runner a midfielder; the lines built, so he has a
  // current line.
  constexpr std::int32_t k442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 29, 31};
  for (int i = 0; i < 11; ++i) scene.P(0, i).positionCode = k442[i];
  AiPosition::Get()->Update();
  ASSERT_TRUE(support->AssignRun(&runner, 0, {-1200, 0, 1300}));
  SupportAttackSupport* r = Run();
  ASSERT_NE(AI_globalMap(), nullptr);
  // The ball player runs fast up the pitch toward the runner's heading.
  const float heading = MATH_atan2Turns(-1200, 1200);
  support->smoothedVelocity = {-5, 0, 5};
  support->speedNorm = 0.8f;
  support->movementHeading = heading;
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(r->ShouldSwitchToRelease()) << i;
  EXPECT_TRUE(r->ShouldSwitchToRelease());
  EXPECT_EQ(r->switchTicks, 0);
  // One tick failing restarts the count.
  for (int i = 0; i < 20; ++i) EXPECT_FALSE(r->ShouldSwitchToRelease());
  support->speedNorm = 0.5f;
  EXPECT_FALSE(r->ShouldSwitchToRelease());
  EXPECT_EQ(r->switchTicks, 0);
  support->speedNorm = 0.8f;
  for (int i = 0; i < 30; ++i) EXPECT_FALSE(r->ShouldSwitchToRelease());
  EXPECT_TRUE(r->ShouldSwitchToRelease());
  // Each condition on its own stops the count.
  struct Case {
    const char* what;
    void (*arrange)(SupportRunTest&);
  } cases[] = {
      {"moving back", [](SupportRunTest& f) { f.support->smoothedVelocity.z = -0.01f; }},
      {"playing as a central back", [](SupportRunTest& f) {
         // His current place is a centre back's, whatever his target line.
         AiLinePositioning* pos = AIPOS_linePositioner(0, true);
         ASSERT_NE(pos, nullptr);
         const Player* back = nullptr;
         for (int i = 1; i < 11 && !back; ++i) {
           const Player* q = &f.scene.P(0, i);
           const std::int32_t role = pos->GetCurrentRole(q);
           if (pos->GetCurrentLineKind(q) == 0 && role >= 2 && role <= 4) back = q;
         }
         ASSERT_NE(back, nullptr);
         LinePlayerRecord* mine = pos->Record(&f.runner);
         mine->currentLine = pos->Record(back)->currentLine;
         mine->currentIndex = pos->Record(back)->currentIndex;
       }},
      {"too central", [](SupportRunTest& f) { f.runner.position.x = -960; }},
      {"heading off by 50 degrees", [](SupportRunTest& f) { f.support->movementHeading += 0.13888889f; }},
  };
  AiLinePositioning* pos = AIPOS_linePositioner(0, true);
  ASSERT_NE(pos, nullptr);
  ASSERT_NE(pos->GetCurrentLineKind(&runner), 0);
  const LinePlayerRecord own = *pos->Record(&runner);
  for (const Case& c : cases) {
    const SupportAttackSupport::Lane keep = r->lane;
    *pos->Record(&runner) = own;
    support->smoothedVelocity = {-5, 0, 5};
    support->movementHeading = heading;
    runner.lineKind = runner.lineRole = -1;
    runner.position = {-1200, 0, 1200};
    r->switchTicks = 30;
    c.arrange(*this);
    EXPECT_FALSE(r->ShouldSwitchToRelease()) << c.what;
    EXPECT_EQ(r->switchTicks, 0) << c.what;
    r->lane = keep;
  }
  *pos->Record(&runner) = own;
  // Only where he plays now counts: a target line in the middle of the
  // back line does not stop the count.
  runner.lineKind = 0;
  runner.lineRole = 3;
  support->smoothedVelocity = {-5, 0, 5};
  support->movementHeading = heading;
  runner.position = {-1200, 0, 1200};
  r->switchTicks = 30;
  EXPECT_TRUE(r->ShouldSwitchToRelease()) << "target line in the middle of the back line";
  runner.lineKind = runner.lineRole = -1;
  // Still moving forward with z exactly 0.
  support->smoothedVelocity = {-5, 0, 0};
  support->movementHeading = heading;
  runner.position = {-1200, 0, 1200};
  r->switchTicks = 30;
  EXPECT_TRUE(r->ShouldSwitchToRelease());
}

TEST_F(SupportRunTest, teamai_positioning_AvailabilityForRuns) {
  Player& mate = scene.P(0, 6);
  struct Case {
    const char* what;
    void (*arrange)(SupportRunTest&, Player&);
    bool loose, strict;
  } cases[] = {
      {"positioning, no run", [](SupportRunTest&, Player& m) { m.task = 5; }, true, true},
      {"on a plain support run",
       [](SupportRunTest& f, Player& m) {
         m.task = 5;
         f.support->AssignRun(&m, 0, {0, 0, 600});
       },
       true, true},
      {"task 4", [](SupportRunTest&, Player& m) { m.task = 4; }, false, true},
      {"task 0", [](SupportRunTest&, Player& m) { m.task = 0; }, false, false},
      {"in control",
       [](SupportRunTest& f, Player& m) {
         m.task = 5;
         f.scene.GiveBall(&m);
       },
       false, false},
      {"beyond the offside line",
       [](SupportRunTest&, Player& m) {
         m.task = 5;
         m.position.z = 1600;
       },
       false, false},
      // A line pushed up past the halfway line: in his own half he stands
      // beyond no offside line, however far up it is.
      {"in his own half, past a line pushed up into it",
       [](SupportRunTest&, Player& m) {
         m.task = 5;
         m.position.z = -200;
         TEAM_getRecord(1).offsideLine = -400;
       },
       true, true},
      {"just into the other half, past that line",
       [](SupportRunTest&, Player& m) {
         m.task = 5;
         m.position.z = 10;
         TEAM_getRecord(1).offsideLine = -400;
       },
       false, false},
      {"human",
       [](SupportRunTest&, Player& m) {
         m.task = 5;
         m.human = true;
       },
       false, false},
      {"keeper holds the ball",
       [](SupportRunTest& f, Player& m) {
         m.task = 5;
         Player& k = f.scene.P(0, 0);
         f.scene.GiveBall(&k);
         BALL_state().handHolder = &k;
       },
       false, false},
  };
  for (const Case& c : cases) {
    SetUp();
    mate.position = {300, 0, 400};
    mate.human = false;
    c.arrange(*this, mate);
    EXPECT_EQ(support->IsAvailable(&mate, false), c.loose) << c.what;
    EXPECT_EQ(support->IsAvailable(&mate, true), c.strict) << c.what;
  }
  EXPECT_FALSE(support->IsAvailable(nullptr, true));
  // On a run of each kind: only a plain support is free for another run;
  // the strict test also takes the runs its re-use table lets go, never a
  // cross run (kinds 2 to 6).
  constexpr bool kStrict[12] = {true, true, false, false, false, false, false, true, true, true, true, true};
  for (std::uint32_t kind = 0; kind < 12; ++kind) {
    SetUp();
    mate.position = {300, 0, 400};
    mate.task = 5;
    ASSERT_TRUE(support->AssignRun(&mate, kind, {0, 0, 600})) << kind;
    EXPECT_EQ(support->IsAvailable(&mate, false), kind == 0) << kind;
    EXPECT_EQ(support->IsAvailable(&mate, true), kStrict[kind]) << kind;
  }
}

TEST_F(SupportRunTest, teamai_positioning_ManagerTakesTheRunOrderAndEndsIt) {
  AiPosition* a = AiPosition::Get();
  SlowToReact();
  a->Update();
  ASSERT_EQ(a->attackingSide, 0);
  ASSERT_TRUE(support->AssignRun(&runner, 0, {-600, 0, 1000}));
  a->Update();
  const AiPlayerBlock& b = *a->Block(&runner);
  EXPECT_EQ(b.supportRun, 1);
  // The run's order: toward its target, the run under way.
  EXPECT_FLOAT_EQ(b.order.target.x, -600);
  EXPECT_FLOAT_EQ(b.order.target.z, 1000);
  EXPECT_TRUE(b.order.valid);
  EXPECT_TRUE(Run()->state == 1 || Run()->counter == 1);
  // The run ends: he brakes where his run takes him (15 ticks at 2.5 less
  // 2.5^2 / (2 x 1/3) along +z) and the line takes him back.
  Run()->Finish();
  runner.speed = 2.5f;
  runner.moveDirection = 0;
  a->Update();
  EXPECT_EQ(b.supportRun, 0);
  EXPECT_FLOAT_EQ(b.order.target.x, runner.position.x);
  EXPECT_FLOAT_EQ(b.order.target.z, runner.position.z + 28.125f);
  EXPECT_FLOAT_EQ(b.order.speed, 2.5f);
  a->Update();
  EXPECT_NE(b.order.target.z, runner.position.z);
}

// The ball player side 0's (1100, 0, 1000): in the left trigger, 480 short
// of the last line at 1480.
class SideAttackTest : public SupportRunTest {
 public:
  void SetUp() override {
    SupportRunTest::SetUp();
    TEAM_getRecord(1).offsideLine = 1480;
    carrier.position = {1100, 0, 1000};
    scene.GiveBall(&carrier);
    support->Prepare();
    support->mainRunTick = SIM_now() - 241;
    support->openness = support->hesitation = 0.35f;
  }
};

TEST_F(SideAttackTest, teamai_positioning_SideAttackTestThresholds) {
  // At |x| 1100 and 480 from the line the threshold is
  // 0.05 + 0.35 x 428 / 528 = 0.3337.
  EXPECT_TRUE(support->SideAttackTest());
  EXPECT_EQ(support->attackSide, 1);
  EXPECT_FLOAT_EQ(support->sideRunScore, 0.35f);
  struct Case {
    const char* what;
    void (*arrange)(SideAttackTest&);
  } cases[] = {
      {"score below the threshold", [](SideAttackTest& f) { f.support->openness = f.support->hesitation = 0.33f; }},
      {"240 ticks since the main run",
       [](SideAttackTest& f) {
         f.support->mainRunTick = SIM_now() - 240;
         f.support->earlyRelease = false;
       }},
      {"60 ticks since the main run with the early release",
       [](SideAttackTest& f) {
         f.support->mainRunTick = SIM_now() - 60;
         f.support->earlyRelease = true;
       }},
      {"a main run", [](SideAttackTest& f) { f.support->mainRunActive = true; }},
      {"a release run", [](SideAttackTest& f) { f.support->releaseActive = true; }},
      {"480 from the touchline", [](SideAttackTest& f) { f.carrier.position.x = 1200; }},
      {"farther than 1440 from the line", [](SideAttackTest& f) { f.carrier.position = {1100, 0, 39}; }},
  };
  for (const Case& c : cases) {
    SetUp();
    c.arrange(*this);
    EXPECT_FALSE(support->SideAttackTest()) << c.what;
  }
  // Momentum level 2 waits only 180 ticks.
  SetUp();
  support->momentumLevel = 2;
  support->mainRunTick = SIM_now() - 181;
  EXPECT_TRUE(support->SideAttackTest());
}

// The support play reads the side's momentum level every update: a side
// on a high waits 180 ticks between main runs, a low one 300.
TEST_F(SideAttackTest, teamai_positioning_MomentumLevelSetsTheWaitBetweenMainRuns) {
  static std::int32_t level = 1;
  AI_connectMomentum([](std::int32_t) { return level; });
  struct Case {
    std::int32_t level;
    float sign;
    std::int32_t wait;
  } const cases[] = {{0, -1, 300}, {1, 0, 240}, {2, 1, 180}};
  for (const Case& c : cases) {
    level = c.level;
    SetUp();
    AiPosition::Get()->Update();
    EXPECT_EQ(support->momentumLevel, c.level);
    EXPECT_FLOAT_EQ(support->momentumSign, c.sign);
    support->mainRunActive = support->releaseActive = support->earlyRelease = false;
    support->openness = support->hesitation = 0.35f;
    support->mainRunTick = SIM_now() - c.wait;
    EXPECT_FALSE(support->SideAttackTest()) << c.level;
    support->mainRunTick = SIM_now() - c.wait - 1;
    EXPECT_TRUE(support->SideAttackTest()) << c.level;
  }
  AI_connectMomentum(nullptr);
  SetUp();
  AiPosition::Get()->Update();
  EXPECT_EQ(support->momentumLevel, 1) << "neutral without a reader";
}

TEST_F(SideAttackTest, teamai_positioning_SideAttackSendsTheMostAdvancedWideMate) {
  ASSERT_TRUE(support->SideAttackTest());
  // Two left-wing mates behind the ball player, one of them farther up;
  // a third is in front of him (inside the map's front cone).
  Player& near = scene.P(0, 7);
  Player& deep = scene.P(0, 6);
  Player& ahead = scene.P(0, 5);
  for (Player* p : {&near, &deep, &ahead}) {
    p->task = SupportAttack::kRunTask;
    p->lineRole = 5;
  }
  near.position = {1300, 0, 700};
  deep.position = {1300, 0, 300};
  ahead.position = {1100, 0, 1250};
  // The map measures them on the next tick.
  scene.Advance();
  TEAM_getRecord(1).offsideLine = 1480;
  ASSERT_NE(AI_globalMap(), nullptr);
  ASSERT_TRUE(support->StartSideAttack());
  const SupportAttack* run = support->RunOf(&near);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->kind, 1);
  EXPECT_EQ(support->RunOf(&deep), nullptr);
  EXPECT_EQ(support->RunOf(&ahead), nullptr);
  // 1680 + 144 x (1100 - 720) / 624 wide, on the left wing of a side
  // attacking +z, at the last line.
  EXPECT_NEAR(run->target.x, 1680 + 144.0f * 380 / 624, 0.01f);
  EXPECT_FLOAT_EQ(run->target.z, 1480);
  // The census now names him the main runner.
  EXPECT_EQ(support->CountRunners(), 1);
  EXPECT_EQ(support->supportTarget, &near);
  EXPECT_TRUE(support->mainRunActive);
  EXPECT_EQ(support->mainRunTick, SIM_now());
  EXPECT_EQ(AIATK_view().supportTarget, &near);
  // Where a player heads: the runner to his run's target, anyone else to
  // his movement target (the order he follows).
  COORD3 to{};
  ASSERT_TRUE(AIATK_getRunDestination(&near, &to));
  EXPECT_FLOAT_EQ(to.x, run->target.x);
  EXPECT_FLOAT_EQ(to.z, run->target.z);
  AiPlayerBlock* other = AiPosition::Get()->Block(&deep);
  ASSERT_NE(other, nullptr);
  other->order.target = {900, 0, 1100};
  other->order.valid = true;
  ASSERT_TRUE(AIATK_getRunDestination(&deep, &to));
  EXPECT_FLOAT_EQ(to.x, 900);
  EXPECT_FLOAT_EQ(to.z, 1100);
  EXPECT_FALSE(AIATK_getRunDestination(nullptr, &to));
  // Right-wing roles are not eligible for a left-wing run.
  EXPECT_TRUE(support->IsEligibleForSideRun(&deep, 640, true));
  deep.lineRole = 1;
  EXPECT_FALSE(support->IsEligibleForSideRun(&deep, 640, true));
  EXPECT_TRUE(support->IsEligibleForSideRun(&deep, 640, false));
  deep.lineRole = 3;
  EXPECT_FALSE(support->IsEligibleForSideRun(&deep, 640, false));
  // Too close to the line (192) or not wide enough.
  deep.lineRole = 5;
  deep.position = {1300, 0, 1288};
  EXPECT_FALSE(support->IsEligibleForSideRun(&deep, 640, true));
  deep.position = {640, 0, 300};
  EXPECT_FALSE(support->IsEligibleForSideRun(&deep, 640, true));
}

TEST_F(SideAttackTest, teamai_positioning_EarlyReleaseWaitsAndNarrowsTheRunners) {
  // The wait: 240 at momentum level 1, 61 ticks with the early release.
  support->mainRunTick = SIM_now() - 61;
  support->earlyRelease = false;
  EXPECT_FALSE(support->WaitedSinceMainRun());
  support->earlyRelease = true;
  EXPECT_TRUE(support->WaitedSinceMainRun());
  EXPECT_TRUE(support->earlyReleaseUsed);
  support->mainRunTick = SIM_now() - 60;
  support->earlyReleaseUsed = false;
  EXPECT_FALSE(support->WaitedSinceMainRun());
  EXPECT_FALSE(support->earlyReleaseUsed);
  // After it, a mate off the back line goes only from the touchline band.
  Player& mate = scene.P(0, 6);
  mate.task = SupportAttack::kRunTask;
  mate.lineRole = 5;
  mate.position = {1300, 0, 300};
  support->attackSide = 1;
  ASSERT_TRUE(support->IsEligibleForSideRun(&mate, 640, true));
  support->earlyReleaseUsed = true;
  EXPECT_FALSE(support->IsEligibleForSideRun(&mate, 640, true));
  mate.position = {PITCH_constants().halfWidth - 288, 0, 300};
  EXPECT_TRUE(support->IsEligibleForSideRun(&mate, 640, true));
}

TEST_F(SideAttackTest, teamai_positioning_SideAttackRunOverlapsThenHolds) {
  runner.position = {1300, 0, 500};
  runner.lineRole = 5;
  ASSERT_TRUE(support->AssignRun(&runner, 1, {1744, 0, 1480}));
  SupportAttack* r = support->RunOf(&runner);
  // Preparing: the overlap point level with the ball player, at least 336
  // ahead of the runner.
  EXPECT_FALSE(Step());
  EXPECT_FLOAT_EQ(r->point2.x, 1744);
  EXPECT_FLOAT_EQ(r->point2.z, 1000);
  for (int i = 0; i < 100 && r->state == 0; ++i) EXPECT_FALSE(Step());
  ASSERT_EQ(r->state, 2);
  // Overlapping: flat out toward the wing, not a settled order.
  EXPECT_FALSE(Step());
  EXPECT_FLOAT_EQ(speed, runner.maxSpeed);
  EXPECT_FALSE(valid);
  EXPECT_GT(target.x, runner.position.x);
  EXPECT_GT(target.z, runner.position.z);
  // Past the overlap point he approaches the last line.
  runner.position = {1300, 0, 1010};
  EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, 3);
  // The ball on the other half of the width: he holds, then the run ends.
  BALL_state().position.x = -10;
  EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, 4);
  EXPECT_FLOAT_EQ(speed, 4.5f);
  for (int i = 0; i < 100 && r->state == 4; ++i) EXPECT_FALSE(Step());
  EXPECT_EQ(r->state, SupportAttack::kStateOver);
  EXPECT_TRUE(Step());
}

}  // namespace
