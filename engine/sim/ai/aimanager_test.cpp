// The team AI manager: mode curves and hold times, the lottery, the
// urgency table, the situation measurements, the per-tick update; and the
// virtual pad it drives.
#include <gtest/gtest.h>

#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/manage/manager.h"

#include <memory>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"

namespace {

// The tag under which the scene's draw log records the mode lottery. Tests compare its count
// before and after a call to tell a drawn mode from one that was kept or forced.
constexpr const char* kModeTag = "?DecideAttackMode@AIStrategyData@AIManager@@AAEXPBVPlayer@@_N@Z";

// Each test gets a fresh scene and a side 0 manager that has been reset once. The global map is
// created before the manager and destroyed after it, so the manager never exists without the map.
class teamai_foundation_AIManager : public ::testing::Test {
 protected:
  void SetUp() override {
    AI_createGlobalMap();
    manager = std::make_unique<AIManager>(0, nullptr);
    manager->Reset();
  }
  void TearDown() override {
    manager.reset();
    AI_destroyGlobalMap();
  }
  // Hands out a reference to the live strategy, so a test can write zones, bias or timers directly
  // and the next call reads them. A snapshot has to be copied by value.
  AIManager::AIStrategyData& s() { return manager->strategy; }

  AiScene scene;
  std::unique_ptr<AIManager> manager;
};

// ModeWeight takes its zone and bias from the strategy's own fields, so each row writes them
// first. The last two rows put the bias outside 0..1: 1.5 and -1 still give a weight of 1, not an
// extrapolated one.
TEST_F(teamai_foundation_AIManager, ModeCurvesByZoneAndBias) {
  struct Case {
    int mode, zone;
    float bias, weight;
  } cases[] = {
      {0, 2, 0.5f, 0.8f},   {0, 2, 0.625f, 0.65f}, {0, 3, 0, 0.1f},    {0, 4, 0.3f, 1},
      {1, 0, 1, 1},         {1, 4, 0.875f, 0.275f}, {2, 0, 0, 1},      {2, 4, 0.875f, 0.005f},
      {2, 1, 0.125f, 0.8f}, {3, 4, 0.1f, 1},       {3, 3, 0.5f, 0},    {4, 1, 0.125f, 0.3f},
      {5, 2, 0.75f, 0.05f}, {4, 0, 0.5f, 0},       {5, 4, 0, 0},       {6, 2, 0.5f, 0},
      {7, 4, 1, 0},         {1, 2, 1.5f, 1},       {2, 2, -1, 1},
  };
  for (const Case& c : cases) {
    s().depthZone = c.zone;
    s().attackBias = c.bias;
    EXPECT_FLOAT_EQ(s().ModeWeight(c.mode), c.weight) << "mode " << c.mode << " zone " << c.zone << " bias " << c.bias;
  }
}

// Progress is the time played over two halves, and the urgency is interpolated between columns.
// One up at 200 of 2 x 300 ticks is progress 1/3, between 0.5 at a quarter and 0.3 at the half,
// which gives about 0.433. Leads beyond four goals, progress beyond the end and a half length of 0
// each have a row, as these are the inputs that would run off the table or divide by zero.
TEST_F(teamai_foundation_AIManager, UrgencyByScoreAndProgress) {
  struct Case {
    const char* name;
    int own, other, played, half;
    float urgency;
  } cases[] = {
      {"level at the start", 0, 0, 0, 300, 0.5f},
      {"a goal down", 1, 2, 100, 300, 1},
      {"two up, late", 2, 0, 525, 300, 0.1f},
      {"two up at the end", 2, 0, 600, 300, 0},
      {"four down, mid second half", 0, 4, 375, 300, 0.75f},
      {"five up uses the +4 column", 5, 0, 450, 300, 0.5f},
      {"one up past the end", 1, 0, 900, 300, 0.3f},
      {"one up, a third in", 1, 0, 200, 300, 0.5f - 0.2f * (1.0f / 3 - 0.25f) / 0.25f},
      {"half length 0", 0, 3, 500, 0, 1},
  };
  for (const Case& c : cases) {
    scene.SetScore(c.own, c.other);
    scene.SetClock(c.played, c.half);
    EXPECT_NEAR(manager->ComputeUrgency(), c.urgency, 1e-6f) << c.name;
  }
  // The other side sees the score the other way round.
  AIManager away(1, nullptr);
  // For side 1 this 1:2 is a lead, so it gets 0.5 where side 0 got 1 from the same score and
  // clock.
  scene.SetScore(1, 2);
  scene.SetClock(100, 300);
  EXPECT_FLOAT_EQ(away.ComputeUrgency(), 0.5f);
}

// The computer manager reads a side's pressure from its team AI's urgency.
TEST_F(teamai_foundation_AIManager, TheManagersPressureIsTheSidesUrgency) {
  AI_resetTeams();
  ASSERT_NE(AI_manager(1), nullptr);
  AI_manager(0)->urgency = 0.25f;
  AI_manager(1)->urgency = 1.0f;
  EXPECT_FLOAT_EQ(AI_teamPressure(0), 0.25f);
  EXPECT_FLOAT_EQ(AI_teamPressure(1), 1.0f);
  // Once the team AIs are released the pressure reads 0.5, not the 1.0 stored just before.
  AI_releaseTeams();
  EXPECT_FLOAT_EQ(AI_teamPressure(1), 0.5f);
}

TEST_F(teamai_foundation_AIManager, ASideWithAHumanControllerIsLeftAlone) {
  scene.SetHumanControllers(0, 1);
  // A side one goal down at this clock has urgency 1 in the table above, so an urgency still at
  // 0.5 after five updates shows that nothing was computed.
  scene.SetScore(0, 3);
  scene.SetClock(100, 300);
  scene.GiveBall(&scene.P(0, 9));
  scene.SetPlayState(GS_IN_PLAY);
  // Copied by value, since a reference would change along with the strategy and the comparisons
  // below would prove nothing.
  const AIManager::AIStrategyData before = s();
  const int draws = scene.draws.Count();
  for (int i = 0; i < 5; ++i) {
    scene.Advance();
    manager->Update();
  }
  EXPECT_EQ(manager->urgency, 0.5f);
  EXPECT_EQ(manager->keyPlayer, nullptr);
  EXPECT_EQ(s().attackMode, before.attackMode);
  EXPECT_EQ(s().modeStartTick, before.modeStartTick);
  EXPECT_EQ(scene.draws.Count(), draws);
  EXPECT_EQ(manager->pad->stick1IdleTicks, 0) << "not even the pad";
}

TEST_F(teamai_foundation_AIManager, TheFirstOpenPlayTickAfterAKickOffForcesModeTwo) {
  Player& key = scene.P(0, 9);
  key.position = {0, 0, 1500};  // depth zone 3: mode 2 is not certain by its curve
  scene.GiveBall(&key);
  scene.Advance();
  scene.SetPlayState(GS_IN_PLAY);
  // Mode 2 is made current with an old start tick, so only a real decision can move modeStartTick
  // to the present tick.
  s().attackMode = 2;
  s().modeStartTick = -100;
  manager->Update();
  EXPECT_EQ(scene.draws.CountTag(kModeTag), 1);
  EXPECT_EQ(s().modeStartTick, scene.Now()) << "renewed although mode 2 was already current";
  // The one draw chose among weights where mode 2 alone weighs 1.
  const float u = float(scene.draws.At(scene.draws.Count() - 1).value) / 65535.0f;
  // ModeWeight reads attackBias, so the bias is rebuilt from mentality and directness before the
  // weights are worked out again.
  s().attackBias = (s().mentality + s().directness) / 2;
  float w[8], sum = 0;
  // Repeats the lottery by hand: each weight is divided by the sum, and the first mode whose
  // running total exceeds the draw wins. Weights 0.5, 0, 1, 0.5 become shares 0.25, 0, 0.5, 0.25,
  // so a draw of 0.4 passes over modes 0 and 1 and stops at mode 2. The strict comparison keeps a
  // mode of weight 0 from being picked.
  for (int m = 0; m < 8; ++m) {
    w[m] = m == 2 ? 1 : (m == 4 || m == 5) ? 0 : s().ModeWeight(m);
    sum += w[m];
  }
  // The largest raw value, 65535, makes the draw exactly 1, which a running total need not exceed;
  // mode 2 then stands.
  int expected = 2;
  float run = 0;
  for (int m = 0; m < 8; ++m) {
    run += w[m] * (1 / sum);
    if (run > u) {
      expected = m;
      break;
    }
  }
  EXPECT_EQ(s().attackMode, expected);
}

// Restart measures the situation at the key player's place and then picks the mode. In both places
// here the choice is forced, so the lottery's count is still 0 at the end.
TEST_F(teamai_foundation_AIManager, ForcedDecisionsDrawNothing) {
  // Deep in the own half (depth zone 0): defensive, mode 6.
  Player& key = scene.P(0, 2);
  key.position = {0, 0, -2300};
  scene.GiveBall(&key);
  scene.Advance();
  s().Restart(&key, false);
  EXPECT_TRUE(s().forceDefensive);
  EXPECT_EQ(s().attackMode, 6);
  // Inside the box's depth and the finishing width: mode 3.
  key.position = {300, 0, 2000};
  scene.GiveBall(&key);
  scene.Advance();
  s().Restart(&key, false);
  EXPECT_EQ(s().depthZone, 4);
  EXPECT_TRUE(s().forceFinish);
  EXPECT_EQ(s().attackMode, 3);
  EXPECT_EQ(scene.draws.CountTag(kModeTag), 0);
}

TEST_F(teamai_foundation_AIManager, TheWingTheBallHasBeenOnRulesOutItsMode) {
  // The map centred wide on the positive-x side with the ball's average
  // there too: mode 4 can never come out, mode 5 can.
  Player& key = scene.P(0, 9);
  key.position = {1500, 0, 200};
  scene.GiveBall(&key);
  int fours = 0, fives = 0;
  for (int i = 0; i < 300; ++i) {
    scene.Advance();
    // Written before every refresh, so that the tested average holds whatever the refresh before
    // it left there.
    s().smoothedBallX = 1500;
    s().Refresh(&key);
    EXPECT_EQ(s().lateralZone, 0);
    // Counts ticks spent in the mode, not decisions: a mode that is held adds one on every pass.
    fours += s().attackMode == 4;
    fives += s().attackMode == 5;
  }
  EXPECT_EQ(fours, 0);
  EXPECT_GT(fives, 0);
  // The average nearer the middle than 0.7 of the half width: neither.
  fives = 0;
  for (int i = 0; i < 300; ++i) {
    scene.Advance();
    s().smoothedBallX = 900;
    s().Refresh(&key);
    fives += s().attackMode == 5 || s().attackMode == 4;
  }
  EXPECT_EQ(fives, 0);
}

TEST_F(teamai_foundation_AIManager, HoldTimesAndReopening) {
  Player& key = scene.P(0, 9);
  key.position = {0, 0, 0};  // depth zone 2, lateral zone 1
  scene.GiveBall(&key);
  scene.Advance();
  s().UpdateSituation(&key);
  ASSERT_EQ(s().depthZone, 2);
  struct Case {
    int mode, hold;
  } cases[] = {{1, 300}, {2, 300}, {4, 350}, {5, 350}};
  for (const Case& c : cases) {
    // The hold is inclusive. Mode 4 begun 350 ticks ago is kept and draws nothing, begun 351 ticks
    // ago it is decided again with one draw, so the expected number of draws equals the extra
    // tick.
    for (int extra : {0, 1}) {
      s().attackMode = c.mode;
      s().modeStartTick = scene.Now() - c.hold - extra;
      const int before = scene.draws.CountTag(kModeTag);
      s().ReviewAttackMode(&key);
      EXPECT_EQ(scene.draws.CountTag(kModeTag) - before, extra) << "mode " << c.mode << " after " << c.hold + extra;
    }
  }
  // Their own conditions reopen them early: mode 0 in depth zones 0 and
  // 1, 4 in lateral zone 0, 5 in zone 2, 6 and 7 from depth zone 2.
  struct Early {
    int mode, depthZone, lateralZone;
    bool reopens;
  } early[] = {{0, 1, 1, true}, {0, 2, 1, false}, {4, 2, 0, true}, {4, 2, 2, false},
               {5, 2, 2, true}, {6, 2, 1, true},  {7, 1, 1, false}, {1, 0, 0, false}};
  for (const Early& e : early) {
    s().attackMode = e.mode;
    // Starting the mode on this very tick rules out an expired hold, so a draw can come only from
    // the zones written below.
    s().modeStartTick = scene.Now();
    s().depthZone = e.depthZone;
    s().lateralZone = e.lateralZone;
    // A forced decision draws nothing and would look like a mode that was kept, so flags left by
    // the row before are cleared.
    s().forceDefensive = s().forceFinish = false;
    const int before = scene.draws.CountTag(kModeTag);
    s().ReviewAttackMode(&key);
    EXPECT_EQ(scene.draws.CountTag(kModeTag) - before, e.reopens ? 1 : 0) << "mode " << e.mode;
  }
}

TEST_F(teamai_foundation_AIManager, SituationZonesAndPressure) {
  Player& key = scene.P(0, 9);
  struct Case {
    const char* name;
    COORD3 at;
    int lateral, depth;
  } cases[] = {
      {"own box", {0, 0, -2300}, 1, 0},
      {"own half wide right", {1100, 0, -1200}, 0, 1},
      {"centre circle", {0, 0, 0}, 1, 2},
      {"attacking third wide left", {-1100, 0, 800}, 2, 3},
      {"their box", {0, 0, 1800}, 1, 4},
  };
  for (const Case& c : cases) {
    key.position = c.at;
    scene.GiveBall(&key);
    scene.Advance();
    s().UpdateSituation(&key);
    EXPECT_EQ(s().lateralZone, c.lateral) << c.name;
    EXPECT_EQ(s().depthZone, c.depth) << c.name;
  }
  // Pressure at the ball: every opponent within 480 adds up to 0.01 a tick.
  key.position = {0, 0, 0};
  scene.GiveBall(&key);
  scene.P(1, 9).position = {0, 0, 100};
  scene.P(1, 10).position = {0, 0, -400};  // c = 0.25
  // From 0.5 the tick takes off 0.005, the man at 100 adds the full 0.01 and the man at 400 a
  // quarter of it, 0.0025, giving 0.5075. With no possessor the next tick only takes off 0.005,
  // giving 0.5025.
  s().pressure = 0.5f;
  scene.Advance();
  s().UpdateSituation(&key);
  EXPECT_FLOAT_EQ(s().pressure, 0.5f - 0.005f + 0.01f + 0.01f * 0.25f);
  // Away from the ball it fades.
  BALL_state().possessor = nullptr;
  scene.Advance();
  s().UpdateSituation(&key);
  EXPECT_FLOAT_EQ(s().pressure, 0.5f - 0.005f + 0.01f + 0.0025f - 0.005f);
}

// A possessor AI that plays nothing; it counts its calls and remembers the last key player it was
// given.
class CountingPossessor final : public AIBallPossessor {
 public:
  void Reset() override { ++resets; }
  void Update(Player* key, AIManager&) override {
    ++updates;
    last = key;
  }
  int resets = 0, updates = 0;
  Player* last = nullptr;
};

TEST_F(teamai_foundation_AIManager, TheCarrierAtTheBallGoesToThePossessorAI) {
  auto owned = std::make_unique<CountingPossessor>();
  // The raw pointer is taken before ownership moves to the manager, and is good for as long as the
  // manager keeps this possessor.
  CountingPossessor* possessor = owned.get();
  manager->SetPossessorAI(std::move(owned));
  manager->Reset();
  EXPECT_EQ(possessor->resets, 1);
  Player& key = scene.P(0, 7);
  scene.GiveBall(&key);
  scene.SetPlayState(GS_IN_PLAY);
  // With task 0 the key player has the ball but is neither dribbling nor taking a first touch, so
  // the possessor AI is not called and idle is set. The tick still counts as possession, hence 3
  // ticks but 2 updates at the end.
  key.task = 0;
  scene.Advance();
  manager->Update();
  EXPECT_EQ(manager->keyPlayer, &key);
  EXPECT_EQ(manager->idle, 1);
  EXPECT_EQ(possessor->updates, 0);
  for (int task : {PTASK_DRIBBLE, PTASK_FIRST_TOUCH}) {
    key.task = task;
    scene.Advance();
    manager->Update();
    EXPECT_EQ(manager->idle, 0);
    EXPECT_EQ(possessor->last, &key);
  }
  EXPECT_EQ(possessor->updates, 2);
  EXPECT_EQ(s().possessionTicks, 3);
  // The ball with the other side: the key is the side's active player.
  scene.GiveBall(&scene.P(1, 4));
  TEAM_getRecord(0).activePlayer = &scene.P(0, 3);
  scene.Advance();
  manager->Update();
  EXPECT_EQ(manager->keyPlayer, &scene.P(0, 3));
  EXPECT_EQ(s().possessionTicks, 0);
}

// --- The virtual pad --------------------------------------------------------

class teamai_foundation_Pad : public ::testing::Test {
 protected:
  AiScene scene;
  AIPadEmulater pad;
  // Bound to a player inside the scene, so scene must stay declared above it: members are built in
  // order of declaration.
  Player& p = scene.P(0, 9);
};

TEST_F(teamai_foundation_Pad, AHeldButtonChargesAndFiresAtItsRelease) {
  struct Case {
    int button;
    const char* what;
    float power;
  } cases[] = {
      {0, "pass", 22 * 0.0022888184f * 10},
      {4, "lob", 25 * 0.0022888184f * 10},
      {12, "shot", 30 * 0.0022888184f * 10},
      {1, "through", 1},
      {5, "lobthrough", 1},
  };
  scene.shotRate = 30;
  for (const Case& c : cases) {
    scene.kicks.count = 0;
    pad.Reset(&p);
    // Ten held updates charge ten ticks, and the update after the loop, without a press, is the
    // release. A pass then carries 22 x 0.0022888184 x 10, about 0.504, a lob 0.572 and a shot at
    // rate 30 0.687, while the two through balls carry a fixed 1.
    for (int t = 0; t < 10; ++t) {
      pad.Press(c.button, 0);
      pad.Update(&p);
    }
    pad.Update(&p);
    ASSERT_EQ(scene.kicks.Count(c.what), 2) << c.what << ": at the press and at the release";
    const SceneKickLog::Call* release = scene.kicks.Last(c.what);
    EXPECT_EQ(release->b, 1) << c.what;
    EXPECT_NEAR(release->power, c.power, 1e-6f) << c.what;
  }
}

TEST_F(teamai_foundation_Pad, PressOnlyButtonsAndTheGauge) {
  pad.Reset(&p);
  pad.Press(15, 0);
  pad.SetStick1(0.2f, 1);
  pad.Update(&p);
  ASSERT_EQ(scene.kicks.Count("clearance"), 1);
  EXPECT_FLOAT_EQ(scene.kicks.Last("clearance")->heading, 0.2f);
  pad.Update(&p);
  EXPECT_EQ(scene.kicks.Count("clearance"), 1) << "nothing at its release";
  // Button 8 is powered and shows the gauge, so one update yields the cross, the kick kind and the
  // gauge value. Button 15 before it was not powered and left the gauge alone.
  pad.Press(8, 0.75f);
  pad.Update(&p);
  const SceneKickLog::Call* cross = scene.kicks.Last("cross");
  ASSERT_NE(cross, nullptr);
  EXPECT_EQ(cross->a, 0);
  EXPECT_FLOAT_EQ(cross->extra, 0.75f);
  ASSERT_NE(scene.kicks.Last("gaugekind"), nullptr);
  EXPECT_EQ(scene.kicks.Last("gaugekind")->b, 1);
  EXPECT_EQ(scene.kicks.Count("gauge"), 1);
  pad.Press(7, 0);
  pad.Update(&p);
  ASSERT_NE(scene.kicks.Last("onetwo"), nullptr);
  EXPECT_EQ(scene.kicks.Last("onetwo")->a, 1);
}

TEST_F(teamai_foundation_Pad, SticksAndTheDribbler) {
  p.moveDirection = 0.3f;
  pad.Reset(&p);
  float h = 0;
  EXPECT_FALSE(pad.GetStick1(&h));
  EXPECT_FLOAT_EQ(pad.stick1OutAngle, 0.3f);
  // Three quarters of a turn comes out as -0.25, because the pad wraps the heading when it
  // updates.
  pad.PushStick1(0.75f);
  pad.SetStick2(0.1f);
  pad.Update(&p);
  ASSERT_TRUE(pad.GetStick1(&h));
  EXPECT_FLOAT_EQ(h, -0.25f);
  ASSERT_TRUE(pad.GetStick2(&h));
  EXPECT_EQ(pad.stick2HeldTicks, 1);
  // Not given for one update: centred, along his direction of travel.
  pad.Update(&p);
  EXPECT_FALSE(pad.GetStick1(&h));
  EXPECT_FLOAT_EQ(pad.stick1OutAngle, 0.3f);
  EXPECT_EQ(pad.stick1IdleTicks, 1);
  EXPECT_EQ(pad.stick2HeldTicks, 0);
  // A dribbler is handed the stick's heading, and while he charges a
  // powered button its power.
  p.task = PTASK_DRIBBLE;
  pad.Press(0, 0);
  pad.PushStick1(0.1f);
  pad.Update(&p);
  ASSERT_NE(scene.kicks.Last("dribble"), nullptr);
  EXPECT_FLOAT_EQ(scene.kicks.Last("dribble")->heading, 0.1f);
  ASSERT_NE(scene.kicks.Last("kickpower"), nullptr);
  EXPECT_TRUE(pad.IsChargingPowered());
}

}  // namespace
