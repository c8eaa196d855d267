// The support play's runs into the box and behind the defence, its cross
// phase, its mode tests and its plain support placement, in the scripted
// scene.
#include <cfloat>

#include <gtest/gtest.h>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/attacksupport.h"
#include "engine/sim/ai/linepos.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/supportrun.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/curves.h"
#include "engine/platform/settings/settings.h"

namespace {

constexpr const char* kOffsetTag = "?OffsetRandomizedCoordinates@SupportAttackCross@@AAEXPAUCOORD3@@@Z";
constexpr const char* kSwitchTag = "?CheckCanSwitch@SupportAttackCross@@AAE_NXZ";
constexpr const char* kShuffleTag = "?ShuffleList@@YAXPAHH@Z";

class BoxRunTest : public ::testing::Test {
 public:
  void SetUp() override {
    CURVE_init();
    AiPosition::Destroy();
    scene.LineUp();
    scene.SetPlayState(GS_IN_PLAY);
    TEAM_getRecord(0).attacking = 1;
    TEAM_getRecord(1).attacking = 0;
    TEAM_getRecord(0).attackingTicks = 400;
    TEAM_getRecord(1).offsideLine = 1900;
    carrier.position = {900, 0, 1700};
    scene.GiveBall(&carrier);
    for (int i = 1; i < 11; ++i) scene.P(0, i).task = SupportAttack::kRunTask;
    runner.position = {-300, 0, 1800};
    runner.maxSpeed = 8;
    AiPosition::Get()->ResetForMatch();
    support = AIATK_get();
    ASSERT_NE(support, nullptr);
    AI_destroyGlobalMap();
    AI_createGlobalMap();
    support->Prepare();
  }
  void TearDown() override {
    AI_destroyGlobalMap();
    AiPosition::Destroy();
  }
  bool Step(const Player& p) {
    valid = false;
    return support->GetRunOrder(&p, &target, &look, &speed, &valid);
  }
  // The attribute 32 with the longest delay on the curve.
  void SlowestOn(Player& p, std::int32_t curve) {
    float best = 0;
    std::int32_t longest = -1;
    for (float a = 0; a <= 100; a += 5) {
      const std::int32_t d = SIM_floatToInt(CURVE_eval(curve, a / 100.0f));
      if (d > longest) longest = d, best = a;
    }
    p.attributes[32] = best;
  }

  AiScene scene{91};
  Player& carrier = scene.P(0, 9);
  Player& runner = scene.P(0, 7);
  AiAttackSupport* support = nullptr;
  COORD3 target{0, 0, 0}, look{0, 0, 0};
  float speed = 0;
  bool valid = false;
};

TEST_F(BoxRunTest, teamai_positioning_EveryRunKindIsBuiltByItsClass) {
  for (std::uint32_t kind = 0; kind < 12; ++kind) {
    ASSERT_TRUE(support->AssignRun(&runner, kind, {-300, 0, 1900})) << kind;
    const SupportAttack* r = support->RunOf(&runner);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->kind, std::int32_t(kind));
    if (kind >= 2 && kind <= 6) {
      EXPECT_NE(dynamic_cast<const SupportAttackCross*>(r), nullptr) << kind;
    }
    if (kind >= 7) {
      EXPECT_NE(dynamic_cast<const SupportAttack3rdManRelease*>(r), nullptr) << kind;
    }
  }
  EXPECT_FALSE(support->AssignRun(&runner, 12, {0, 0, 0}));
}

TEST_F(BoxRunTest, teamai_positioning_RunsWaitTheirReactionDelays) {
  scene.PlaceBall({0, 0, 2000});
  carrier.position = {900, 0, 2000};
  scene.GiveBall(&carrier);
  support->crossActive = true;
  support->crossHold = false;
  // Each waiting state of each run class, its curve, its delay factor and
  // the state it leaves for.
  struct Case {
    std::uint32_t kind;
    std::int32_t state, curve;
    float factor;
    std::int32_t next;
  } cases[] = {
      {0, 0, SupportAttackSupport::kWaitCurve, 1, 1},
      {4, 0, SupportAttackCross::kPrepareCurve, 1, 3},
      {4, 4, SupportAttackCross::kHoldCurve, 0.75f, SupportAttack::kStateOver},
      {6, 4, SupportAttackCross::kHoldCurve, 0.4166f, SupportAttack::kStateOver},
      {9, 0, SupportAttack3rdManRelease::kWaitCurve, 1, 3},
      {9, 4, SupportAttack3rdManRelease::kHoldCurve, 1, SupportAttack::kStateOver},
      {1, 4, SupportAttackSideAttack::kHoldCurve, 1, SupportAttack::kStateOver},
  };
  for (const Case& c : cases) {
    std::int32_t delays[2];
    for (int quick = 0; quick < 2; ++quick) {
      runner.attributes[32] = quick ? 100 : 0;
      const std::int32_t delay = SIM_floatToInt(CURVE_eval(c.curve, quick ? 1.0f : 0.0f) * c.factor);
      delays[quick] = delay;
      ASSERT_TRUE(support->AssignRun(&runner, c.kind, {-300, 0, 1900})) << c.kind;
      SupportAttack* r = support->RunOf(&runner);
      r->state = c.state;
      r->counter = 0;
      for (std::int32_t i = 0; i < delay; ++i) {
        EXPECT_FALSE(Step(runner));
        ASSERT_EQ(r->state, c.state) << "kind " << c.kind << " state " << c.state << " tick " << i;
      }
      Step(runner);
      EXPECT_EQ(r->state, c.next) << "kind " << c.kind << " state " << c.state;
    }
    // Every run waits, the slow to react longer than the quick.
    EXPECT_GT(delays[1], 0) << "curve " << c.curve;
    EXPECT_GT(delays[0], delays[1]) << "curve " << c.curve;
  }
}

TEST_F(BoxRunTest, teamai_positioning_CrossHoldOffsetsAtCounterZeroThenEvery45) {
  scene.PlaceBall({0, 0, 2000});
  carrier.position = {900, 0, 2000};
  scene.GiveBall(&carrier);
  support->crossHold = false;
  // The hold draws its offset on the ticks its counter is a multiple of 45
  // (its first tick included), before it counts on.
  for (std::int32_t counter : {0, 1, 44, 45, 46, 89, 90, 91, 135}) {
    ASSERT_TRUE(support->AssignRun(&runner, 2, {0, 0, 0}));
    auto* r = static_cast<SupportAttackCross*>(support->RunOf(&runner));
    r->state = 4;
    r->counter = counter;
    r->target = {0, 0, 2900};
    const int before = scene.draws.CountTag(kOffsetTag);
    Step(runner);
    EXPECT_EQ(scene.draws.CountTag(kOffsetTag) - before, counter % 45 == 0 ? 1 : 0) << counter;
    EXPECT_EQ(r->counter, counter + 1);
    // Every offset keeps the target within the near-post depth.
    EXPECT_LE(SIM_abs(r->target.z), SupportAttackCross::kNearPostZ);
  }
  // The ball back within 1840 of the centre line ends the hold at once.
  ASSERT_TRUE(support->AssignRun(&runner, 3, {0, 0, 0}));
  auto* r = static_cast<SupportAttackCross*>(support->RunOf(&runner));
  r->state = 4;
  carrier.position = {0, 0, 1800};
  scene.GiveBall(&carrier);
  const int before = scene.draws.CountTag(kOffsetTag);
  Step(runner);
  EXPECT_EQ(r->state, SupportAttack::kStateOver);
  EXPECT_EQ(scene.draws.CountTag(kOffsetTag), before);
}

TEST_F(BoxRunTest, teamai_positioning_CheckCanSwitchDrawsOnceAndSwapsTwoSettledRunners) {
  Player& other = scene.P(0, 8);
  other.position = {300, 0, 1800};
  ASSERT_TRUE(support->AssignRun(&runner, 2, {0, 0, 0}));
  ASSERT_TRUE(support->AssignRun(&other, 6, {0, 0, 0}));
  auto* a = static_cast<SupportAttackCross*>(support->RunOf(&runner));
  auto* b = static_cast<SupportAttackCross*>(support->RunOf(&other));
  support->SetCrossRunner(0, &runner);
  support->SetCrossRunner(4, &other);
  a->state = b->state = 6;
  a->settled = true;
  b->settled = false;
  // One eligible runner: one draw, false, however often asked.
  for (int i = 0; i < 300; ++i) {
    const int before = scene.draws.Count();
    EXPECT_FALSE(a->CheckCanSwitch());
    EXPECT_EQ(scene.draws.Count() - before, 1);
    EXPECT_EQ(scene.draws.CountTag(kSwitchTag), i + 1);
  }
  EXPECT_EQ(scene.draws.CountTag(kShuffleTag), 0);
  // Two settled runners: once the draw comes up they swap slots.
  b->settled = true;
  bool swapped = false;
  for (int i = 0; i < 5000 && !swapped; ++i) swapped = a->CheckCanSwitch();
  ASSERT_TRUE(swapped);
  EXPECT_EQ(scene.draws.CountTag(kShuffleTag), 4) << "two pairs of draws for a list of two";
  EXPECT_EQ(a->kind, 6);
  EXPECT_EQ(b->kind, 2);
  EXPECT_EQ(support->crossRunners[0], &other);
  EXPECT_EQ(support->crossRunners[4], &runner);
  // With tactic slot 3 off, kinds 4 and 5 never take part.
  a->kind = 4;
  support->crossRunners[2] = &runner;
  support->crossRunners[0] = nullptr;
  for (int i = 0; i < 2000; ++i) EXPECT_FALSE(a->CheckCanSwitch());
}

TEST_F(BoxRunTest, teamai_positioning_CrossRunsNeedTheCrossPhase) {
  ASSERT_TRUE(support->AssignRun(&runner, 4, {0, 0, 0}));
  auto* r = static_cast<SupportAttackCross*>(support->RunOf(&runner));
  support->crossActive = false;
  Step(runner);
  EXPECT_EQ(r->state, 4) << "no cross phase: straight to the hold";
  // Kind 6 only with tactic slot 3.
  ASSERT_TRUE(support->AssignRun(&runner, 6, {0, 0, 0}));
  r = static_cast<SupportAttackCross*>(support->RunOf(&runner));
  support->crossActive = true;
  EXPECT_FALSE(r->Allowed());
  support->tacticSlot3 = true;
  EXPECT_TRUE(r->Allowed());
  for (int i = 0; i < 100 && r->state == 0; ++i) Step(runner);
  EXPECT_EQ(r->state, 3) << "prepared: on to the approach";
  EXPECT_TRUE(valid);
}

TEST_F(BoxRunTest, teamai_positioning_CrossPhaseStartsHoldsAndEnds) {
  // The holder wide and within 672 of the goal line he attacks (+z).
  const float goal = TEAM_attackedGoalLineZ(0);
  carrier.position = {1000, 0, goal - 500};
  scene.GiveBall(&carrier);
  support->Prepare();
  support->UpdateCrossPhase();
  EXPECT_TRUE(support->crossActive);
  EXPECT_EQ(support->crossState, 0);
  EXPECT_EQ(support->crossStartTick, SIM_now());
  EXPECT_FALSE(support->crossHold);
  support->UpdateCrossPhase();
  EXPECT_TRUE(support->crossHold);
  // Back out to the halfway line: the phase ends and its runners are let go.
  support->crossRunners[2] = &runner;
  carrier.position = {1000, 0, 0};
  scene.GiveBall(&carrier);
  support->UpdateCrossPhase();
  EXPECT_FALSE(support->crossActive);
  EXPECT_FALSE(support->crossHold);
  EXPECT_EQ(support->crossRunners[2], nullptr);
  EXPECT_EQ(support->crossEndTick, SIM_now());
  // Central and near the line, but moving away from the box's middle: no
  // crossing area.
  carrier.position = {0, 0, goal - 300};
  scene.GiveBall(&carrier);
  support->movementHeading = 0;
  EXPECT_FALSE(support->IsInCrossingArea());
  support->movementHeading = 0.5f;
  EXPECT_TRUE(support->IsInCrossingArea());
}

TEST_F(BoxRunTest, teamai_positioning_ReleaseRunWithoutSpaceAims96BeyondTheLine) {
  ASSERT_TRUE(support->AssignRun(&runner, 7, {-300, 0, 1900}));
  auto* r = static_cast<SupportAttack3rdManRelease*>(support->RunOf(&runner));
  support->spaceInfo.count = 0;
  r->state = 3;
  // Searched less than 10 ticks ago: nothing changes.
  EXPECT_TRUE(r->FindSpace());
  EXPECT_FLOAT_EQ(r->target.z, 1900);
  r->lastSearchTick = SIM_now() - 11;
  EXPECT_TRUE(r->FindSpace());
  EXPECT_FLOAT_EQ(r->target.x, -300);
  EXPECT_FLOAT_EQ(r->target.z, TEAM_getOffsideLine(0) + 96);
  // A good gap near the runner is taken instead.
  support->spaceInfo.count = 1;
  support->spaceInfo.entries[0] = SpaceEntry{{-500, 0, 1950}, 600, 400, 0.1f, 1e9f, 0.27f, false};
  r->lastSearchTick = SIM_now() - 11;
  EXPECT_TRUE(r->FindSpace());
  EXPECT_FLOAT_EQ(r->target.x, -500);
  EXPECT_FLOAT_EQ(r->target.z, 1950);
}

TEST_F(BoxRunTest, teamai_positioning_ReleaseRunNeverFasterThanTopSpeed) {
  ASSERT_TRUE(support->AssignRun(&runner, 9, {-1200, 0, 1900}));
  auto* r = static_cast<SupportAttack3rdManRelease*>(support->RunOf(&runner));
  runner.maxSpeed = 7;
  runner.position = {-300, 0, 900};
  carrier.position = {0, 0, 300};
  carrier.facing = MATH_atan2Turns(-300, 600);  // toward the runner
  scene.GiveBall(&carrier);
  r->state = 3;
  r->lastSearchTick = SIM_now();
  Step(runner);
  ASSERT_EQ(r->state, 3);
  EXPECT_LE(speed, 7.0f);
  EXPECT_FLOAT_EQ(speed, 7.0f);
  EXPECT_FALSE(valid);
}

// Runners call for the ball with the arm: the side attack at its overlap
// point (60 ticks), a cross runner in or near his slot (45, never kinds 4
// and 5, never with his marker close, lowered once he is 32 off it), and
// the release runner once per run when the man on the ball sees him far
// away and he nears his target.
TEST_F(BoxRunTest, teamai_positioning_RunnersRaiseTheirArmsForTheBall) {
  support->analysisReady = true;
  support->tacticSlot3 = false;
  {
    runner.position = {600, 0, 1500};
    ASSERT_TRUE(support->AssignRun(&runner, 1, {600, 0, 1900}));
    SupportAttack* r = support->RunOf(&runner);
    r->state = 2;
    r->point2 = runner.position;
    Step(runner);
    EXPECT_EQ(r->state, 3);
    EXPECT_EQ(runner.armRaises, 1) << "side attack";
    EXPECT_EQ(runner.armTicks, 60) << "side attack";
  }
  support->crossActive = true;
  support->crossHold = false;
  Player& marker = scene.P(1, 4);
  for (const std::uint32_t kind : {2u, 4u}) {
    runner.position = {-300, 0, 1800};
    runner.armUp = false, runner.armRaises = runner.armLowers = 0;
    marker.position = {1500, 0, 0};
    ASSERT_TRUE(support->AssignRun(&runner, kind, {-300, 0, 1800}));
    auto* r = static_cast<SupportAttackCross*>(support->RunOf(&runner));
    r->state = 6;
    r->target = r->movePoint = runner.position;
    Step(runner);
    EXPECT_EQ(runner.armRaises, kind == 2 ? 1 : 0) << "cross kind " << kind;
    if (kind != 2) continue;
    EXPECT_EQ(runner.armTicks, 45);
    // Up already: no second call.
    Step(runner);
    EXPECT_EQ(runner.armRaises, 1);
    // His marker close by: no call.
    runner.armUp = false;
    AiPosition::Get()->Block(&marker)->markTarget = &runner;
    marker.position = {-300, 0, 1800 + 200};
    r->state = 6;
    Step(runner);
    EXPECT_EQ(runner.armRaises, 1) << "a marker within 240";
    AiPosition::Get()->Block(&marker)->markTarget = nullptr;
    // 40 off his slot: the arm goes down.
    runner.armUp = true;
    runner.position = {-300 + 40, 0, 1800};
    r->state = 6;
    Step(runner);
    EXPECT_EQ(runner.armLowers, 1);
  }
  {
    runner.armUp = false, runner.armRaises = 0;
    runner.position = {-300, 0, 900};
    carrier.position = {0, 0, -300};
    carrier.facing = MATH_atan2Turns(-300, 1200);  // toward the runner, 1237 away
    scene.GiveBall(&carrier);
    ASSERT_TRUE(support->AssignRun(&runner, 9, {-300, 0, 1500}));
    auto* r = static_cast<SupportAttack3rdManRelease*>(support->RunOf(&runner));
    r->state = 3;
    r->lastSearchTick = SIM_now();
    Step(runner);
    ASSERT_EQ(r->state, 3);
    EXPECT_EQ(runner.armRaises, 1) << "release";
    EXPECT_EQ(runner.armTicks, 45);
    runner.armUp = false;
    Step(runner);
    EXPECT_EQ(runner.armRaises, 1) << "once per run";
  }
  // The release runner's call: within 720 of his target, beyond 960 of the
  // man on the ball (who faces him), on each side of both limits.
  const struct {
    float toTarget, toCarrier;
    int raises;
  } release[] = {{719, 1200, 1}, {721, 1200, 0}, {600, 961, 1}, {600, 959, 0}};
  for (const auto& c : release) {
    runner.armUp = false, runner.armRaises = 0;
    runner.position = {-300, 0, 900};
    carrier.position = {-300, 0, 900 - c.toCarrier};
    carrier.facing = MATH_atan2Turns(0, c.toCarrier);
    scene.GiveBall(&carrier);
    ASSERT_TRUE(support->AssignRun(&runner, 9, {-300, 0, 900 + c.toTarget}));
    auto* r = static_cast<SupportAttack3rdManRelease*>(support->RunOf(&runner));
    r->state = 3;
    r->lastSearchTick = SIM_now();
    Step(runner);
    EXPECT_EQ(runner.armRaises, c.raises) << c.toTarget << " to his target, " << c.toCarrier << " to the carrier";
  }
}

TEST_F(BoxRunTest, teamai_positioning_LayoffTestConsumesTheArmingEveryTime) {
  support->tacticSlot2 = false;
  support->releaseArmed = true;
  EXPECT_FALSE(support->LayoffReleaseTest());
  EXPECT_FALSE(support->releaseArmed) << "read and cleared even when the test fails";
  support->tacticSlot2 = true;
  EXPECT_FALSE(support->LayoffReleaseTest()) << "not armed";
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  support->releaseArmed = true;
  EXPECT_TRUE(support->LayoffReleaseTest()) << "no previous possessor";
  // The lay-off release needs the previous possessor's kick request of kind 1.
  Player& q = scene.P(0, 8);
  BALL_state().lastPossessor = &q;
  q.kickRequestKind = 2;
  EXPECT_FALSE(support->StartLayoffRelease());
}

TEST_F(BoxRunTest, teamai_positioning_LayoffReleaseAfterAPassAndItsTarget) {
  // The ball player P took a pass from Q; the only free mate near him
  // stands beside or behind him, out of his front cone.
  Player& q = scene.P(0, 8);
  struct Case {
    COORD3 P, runner;
    // The target's x: -1 or +1 thirds of P's distance to the line from
    // P's x, or 0 for the runner's own x.
    float thirds;
  } cases[] = {
      // Not wide: P's x moved toward the runner by a third of P's distance
      // to the offside line.
      {{0, 0, 0}, {-600, 0, -100}, -1},
      // Wide of 1040 and short of 2400 deep: the runner's own x.
      {{700, 0, 0}, {1050, 0, -300}, 0},
      // Just inside 1040: P's x moved by the third.
      {{700, 0, 0}, {1030, 0, -300}, 1},
  };
  for (const Case& c : cases) {
    for (int i = 1; i < 11; ++i) {
      Player& m = scene.P(0, i);
      m.position = {float(i * 200 - 1100), 0, -2600};
      m.lineKind = 2;
      m.kickRequestKind = 0;
    }
    carrier.position = c.P;
    runner.position = c.runner;
    scene.GiveBall(&carrier);
    BALL_state().lastPossessor = &q;
    scene.Advance();
    support->spaceInfo.count = 0;
    support->spaceInfo.maxScore = 0;
    support->smoothedVelocity = {0, 0, 0};
    // Only after a pass of kind 1.
    q.kickRequestKind = 2;
    EXPECT_FALSE(support->StartLayoffRelease()) << c.runner.x;
    EXPECT_EQ(support->RunOf(&runner), nullptr);
    q.kickRequestKind = 1;
    ASSERT_TRUE(support->StartLayoffRelease()) << c.runner.x;
    const SupportAttack* run = support->RunOf(&runner);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->kind, 7);
    const float line = TEAM_getOffsideLine(0);
    const float x = c.thirds == 0 ? c.runner.x : c.P.x + c.thirds * (line - c.P.z) / 3;
    EXPECT_NEAR(run->target.x, x, 0.01f) << c.runner.x;
    EXPECT_FLOAT_EQ(run->target.z, line);
    EXPECT_EQ(support->releaseRunner, &runner);
    EXPECT_TRUE(support->releaseActive);
    run->~SupportAttack();
    AiPosition::Get()->Block(&runner)->run = nullptr;
    AiPosition::Get()->Block(&runner)->supportRun = 0;
  }
}

TEST_F(BoxRunTest, teamai_positioning_NoModeInThePhasesFirst20TicksNorFor300AfterAKickOff) {
  // The ball player wide in the box, the ball near the goal line: the
  // cross phase starts on the first tick a mode may be chosen. No mate
  // can take the cross run (all on the back line), so no run starts.
  const float hl = PITCH_constants().halfLength;
  for (int i = 1; i < 11; ++i) scene.P(0, i).lineKind = 0;
  carrier.position = {1000, 0, hl - 400};
  scene.GiveBall(&carrier);
  GameFlow& g = GAME_flow();
  g.previousGameState = GS_THROWIN;
  auto tick = [&] {
    scene.Advance();
    support->Prepare();
    support->Update();
  };
  for (int i = 1; i < 20; ++i) {
    tick();
    ASSERT_EQ(support->ticksInPhase, i);
    EXPECT_EQ(support->mode, 0u) << i;
    EXPECT_FALSE(support->crossActive) << i;
  }
  tick();
  EXPECT_EQ(support->mode, 3u);
  EXPECT_TRUE(support->crossActive);
  // Long into the phase, but the play state left a kick-off 300 ticks ago.
  support->Init();
  support->Prepare();
  support->ticksInPhase = 100;
  g.previousGameState = GS_KICKOFF;
  for (int i = 0; i < 3; ++i) {
    g.stateTick = g.tick + 1 - 300;  // 300 ticks ago at the next tick
    tick();
    EXPECT_EQ(support->mode, 0u);
    EXPECT_FALSE(support->crossActive);
  }
  g.stateTick = g.tick + 1 - 301;
  tick();
  EXPECT_EQ(support->mode, 3u) << "301 ticks after the kick-off";
  // Any other earlier play state does not hold the modes back.
  support->Init();
  support->Prepare();
  support->ticksInPhase = 100;
  g.previousGameState = GS_THROWIN;
  g.stateTick = g.tick;
  tick();
  EXPECT_EQ(support->mode, 3u);
}

TEST_F(BoxRunTest, teamai_positioning_OverlapTakesNoRunnerAcrossTheBallPlayersSpot) {
  // The ball player faces his own goal; one gap of the last line ahead of
  // him. Mate X, just behind him, is the cheaper taker, but his way to the
  // gap passes 156 from the ball player's projected spot (within 384);
  // mate Y's way passes well clear.
  for (int i = 1; i < 11; ++i) scene.P(0, i).position = {float(i * 200 - 1100), 0, -2600};
  Player& x = scene.P(0, 5);
  Player& y = scene.P(0, 6);
  x.position = {-100, 0, 1050};
  y.position = {1100, 0, 1000};
  carrier.position = {0, 0, 1400};
  carrier.facing = 0.5f;
  scene.GiveBall(&carrier);
  scene.Advance();
  support->Prepare();
  support->smoothedVelocity = {0, 0, 0};
  SpaceInfo& info = support->spaceInfo;
  info.count = 1;
  info.maxScore = 500;
  info.entries[0] = SpaceEntry{{600, 0, 1848}, 600, 500, 0.1f, FLT_MAX, 0.2777778f, false};
  ASSERT_TRUE(support->StartOverlap());
  EXPECT_EQ(support->RunOf(&x), nullptr);
  const SupportAttack* run = support->RunOf(&y);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->kind, 8);
  EXPECT_FLOAT_EQ(run->target.x, 600);
  EXPECT_FLOAT_EQ(run->target.z, 1848);
  EXPECT_EQ(support->overlapRunners.lastStartTick, MATCH_tick());
}

TEST_F(BoxRunTest, teamai_positioning_PlacementStartsPlainSupportsAndEndsUnconfirmedOnes) {
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  support->Prepare();
  support->advance = 0;
  ASSERT_GT(support->angleItemCount, 0);
  support->supportCount = 2;
  support->PlaceSupports();
  int running = 0;
  for (int i = 1; i < 11; ++i)
    if (const SupportAttack* run = support->RunOf(&scene.P(0, i))) {
      EXPECT_EQ(run->kind, 0);
      ++running;
    }
  EXPECT_GE(running, 1);
  EXPECT_LE(running, 2);
  // No item left valid: the plain supports are over at the next placement.
  TEAM_getRecord(1).offsideLine = -2000;
  support->supportCount = 2;
  support->PlaceSupports();
  EXPECT_EQ(support->validItemCount, 0);
  for (int i = 1; i < 11; ++i)
    if (const SupportAttack* run = support->RunOf(&scene.P(0, i))) {
      EXPECT_EQ(run->state, SupportAttack::kStateOver);
    }
}

// No placement while the carrier has the ball at his feet in his dribble;
// a dribbler whose touch sent the ball on is placed for.
TEST_F(BoxRunTest, teamai_positioning_NoPlacementWhileTheCarrierHasTheBallAtHisFeet) {
  carrier.position = {0, 0, 0};
  carrier.task = 26;
  scene.GiveBall(&carrier);
  support->Prepare();
  support->advance = 0;
  ASSERT_GT(support->angleItemCount, 0);
  for (const bool carries : {true, false}) {
    carrier.carriesBall = carries;
    support->supportCount = 2;
    support->PlaceSupports();
    int running = 0;
    for (int i = 1; i < 11; ++i) running += support->RunOf(&scene.P(0, i)) != nullptr;
    if (carries) EXPECT_EQ(running, 0) << "the ball at his feet";
    else EXPECT_GE(running, 1) << "the ball sent on by his touch";
  }
  carrier.carriesBall = false;
}

}  // namespace

namespace {

TEST_F(BoxRunTest, teamai_positioning_SpaceInfoGapsWithFillers) {
  // Two defenders 1300 apart on the last line, everybody else far upfield.
  for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i * 100 - 500), 0, -1500};
  scene.P(1, 2).position = {650, 0, 1900};
  scene.P(1, 3).position = {-650, 0, 1900};
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  AiPosition::Get()->Update();
  const AiLinePositioning* defense = AIPOS_linePositioner(1, false);
  ASSERT_NE(defense, nullptr);
  ASSERT_GT(defense->byDepthCount, 0);
  support->Prepare();
  const SpaceInfo& s = support->spaceInfo;
  const float hw = PITCH_constants().halfWidth;
  const float zl = TEAM_getOffsideLine(0) + 48;
  // Touchline, defender, filler 576 on, defender, touchline: four gaps.
  ASSERT_EQ(s.count, 4);
  EXPECT_FLOAT_EQ(s.entries[0].point.x, (hw + 650) / 2);
  EXPECT_FLOAT_EQ(s.entries[1].point.x, (650 + 74) / 2.0f);
  EXPECT_FLOAT_EQ(s.entries[1].gapWidth, 576);
  EXPECT_FLOAT_EQ(s.entries[2].gapWidth, 724);
  EXPECT_FLOAT_EQ(s.entries[3].point.x, -(hw + 650) / 2);
  for (int i = 0; i < s.count; ++i) {
    EXPECT_FLOAT_EQ(s.entries[i].point.z, zl) << i;
    EXPECT_GE(s.entries[i].score, 0) << i;
    EXPECT_LE(s.entries[i].score, s.maxScore) << i;
  }
  // Defenders more than 80 degrees off straight ahead are left out: only
  // the fillers across the whole width remain.
  carrier.position = {1500, 0, 1800};
  scene.GiveBall(&carrier);
  support->Prepare();
  ASSERT_EQ(support->spaceInfo.count, 5);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(support->spaceInfo.entries[i].gapWidth, 576) << i;
  EXPECT_FLOAT_EQ(support->spaceInfo.entries[4].gapWidth, 2 * hw - 4 * 576);
}

}  // namespace

namespace {

// The maximum defender distance, in units of 48, decides who of the last line
// marks a gap: a second defender 300 short of the deepest one is in at 480,
// out at 288; a negative setting counts as 0, which keeps only those level
// with the deepest defender.
TEST_F(BoxRunTest, teamai_positioning_SpaceInfoDefenderDistanceSetting) {
  struct Case {
    float setting;
    bool second;  // the defender 300 short of the deepest one bounds a gap
  } cases[] = {{10, true}, {6.25f, true}, {6, false}, {0, false}, {-5, false}, {-1000, false}};
  for (int i = 1; i < 11; ++i) scene.P(1, i).position = {float(i * 100 - 500), 0, -1500};
  scene.P(1, 2).position = {650, 0, 1900};
  scene.P(1, 3).position = {-650, 0, 1600};
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  AiPosition::Get()->Update();
  auto bounds = [&](float x) {
    const SpaceInfo& s = support->spaceInfo;
    for (int k = 0; k < s.count; ++k)
      for (float e : {s.entries[k].point.x - s.entries[k].gapWidth / 2, s.entries[k].point.x + s.entries[k].gapWidth / 2})
        if (SIM_abs(e - x) < 0.5f) return true;
    return false;
  };
  for (const Case& c : cases) {
    Settings::Instance().SetFloat("MAX_DEF_DIST_FOR_SPACE_INFO", c.setting);
    AiAttackSupport::ResetSettings();
    support->Prepare();
    EXPECT_TRUE(bounds(650)) << c.setting << ": the deepest defender is always in";
    EXPECT_EQ(bounds(-650), c.second) << c.setting;
  }
  Settings::Instance().SetFloat("MAX_DEF_DIST_FOR_SPACE_INFO", 10);
  AiAttackSupport::ResetSettings();
}

TEST_F(BoxRunTest, teamai_positioning_PlainSupportTurnsIntoAReleaseRunAfterItsOrder) {
  runner.position = {-1200, 0, 1200};
  carrier.position = {0, 0, 0};
  scene.GiveBall(&carrier);
  // A 4-4-2 with the runner in midfield: a centre back would not go.
  constexpr std::int32_t k442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 29, 31};
  for (int i = 0; i < 11; ++i) scene.P(0, i).positionCode = k442[i];
  AiPosition::Get()->Update();
  ASSERT_TRUE(support->AssignRun(&runner, 0, {-1200, 0, 1300}));
  auto* plain = static_cast<SupportAttackSupport*>(support->RunOf(&runner));
  support->smoothedVelocity = {-5, 0, 5};
  support->speedNorm = 0.8f;
  support->movementHeading = MATH_atan2Turns(-1200, 1200);
  plain->switchTicks = SupportAttackSupport::kSwitchTicks;
  Step(runner);
  // The order returned on the plain run; the release replaces it only now.
  ASSERT_EQ(support->RunOf(&runner), plain);
  EXPECT_EQ(plain->kind, 0);
  EXPECT_EQ(support->StartRequestedRun(), &runner);
  const SupportAttack* release = support->RunOf(&runner);
  ASSERT_NE(release, nullptr);
  EXPECT_EQ(release->kind, 11);
  EXPECT_FLOAT_EQ(release->target.z, TEAM_getOffsideLine(0));
  EXPECT_FLOAT_EQ(release->target.x, (-1200 - PITCH_constants().halfWidth) / 2);
  // Counted as a main run.
  support->CountRunners();
  EXPECT_EQ(support->supportTarget, &runner);
}

}  // namespace
