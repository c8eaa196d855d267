// The support play's reading of the player in control in the scripted
// scene: the side triggers and the attack side, the smoothed movement and
// the hesitation, the possession phase, the lane test, what the kicks
// tell it and the runners' way round the ball carrier.
#include "engine/sim/ai/attacksupport.h"

#include <gtest/gtest.h>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"

namespace {

void SupportInControl(int side) {
  TEAM_getRecord(side).attacking = 1;
  TEAM_getRecord(side ^ 1).attacking = 0;
}

class SupportTest : public ::testing::Test {
 public:
  void SetUp() override {
    AiPosition::Destroy();
    scene.LineUp();
    scene.SetPlayState(GS_IN_PLAY);
    ASSERT_NE(AIATK_get(), nullptr);
  }
  void TearDown() override { AiPosition::Destroy(); }
  // The player has the ball, moving at v, for n ticks of the support update.
  void Carry(Player& p, const COORD3& v, int n) {
    SupportInControl(p.side);
    scene.GiveBall(&p);
    p.velocity = v;
    for (int i = 0; i < n; ++i) AI_updateSupportPositions();
  }
  AiScene scene{4242};
};

TEST_F(SupportTest, teamai_positioning_SideTriggersStrictAndMirrored) {
  AiAttackSupport& s = *AIATK_get();
  // Pitch 3360 x 5040: half width 1680, half length 2520.
  struct Case {
    int dir, zone;
    float x, z;
    bool inside;
  } cases[] = {
      {0, 0, 112.5f, 0, true},    {0, 0, 112, 0, false},       {0, 0, 1391.5f, 0, true},  {0, 0, 1392, 0, false},
      {0, 0, 500, -1071.5f, true}, {0, 0, 500, -1072, false},  {0, 0, 500, 1415.5f, true}, {0, 0, 500, 1416, false},
      {0, 1, -500, 0, true},      {0, 1, 500, 0, false},       {0, 1, -1392, 0, false},   {0, 1, -1391.5f, 0, true},
      {1, 0, -500, -1415.5f, true}, {1, 0, -500, -1416, false}, {1, 0, -500, 1071.5f, true}, {1, 0, -500, 1072, false},
      {1, 1, 500, 0, true},       {1, 1, -500, 0, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(s.triggerZones[c.dir][c.zone].Contains({c.x, 0, c.z}), c.inside) << c.dir << " " << c.zone << " " << c.x << " " << c.z;
  EXPECT_STREQ(s.triggerZones[0][0].name, "L_SIDE_TRIGGER");
  EXPECT_STREQ(s.triggerZones[1][1].name, "R_SIDE_TRIGGER");
}

TEST_F(SupportTest, teamai_positioning_AttackSideByTriggerThenHeading) {
  AiAttackSupport& s = *AIATK_get();
  // Side 0 attacks +z, side 1 attacks -z: the same cases mirrored.
  struct Case {
    float x, z, vx, vz;
    std::int32_t side;
  } cases[] = {
      {800, 0, 0, 6, 1},      // in the left trigger whatever the heading
      {-800, 0, 0, 6, 0},     // in the right trigger
      {0, 1800, 0, 6, 2},     // outside both, straight at goal
      {0, 1800, 6, 6, 1},     // veering toward +x (left)
      {0, 1800, -6, 6, 0},
      {0, 1800, 1, 6, 2},     // less than an eighth of a turn off
      {0, 1800, 0, 0, 2},     // standing
      {0, 1800, 1, -6, 1},    // running back toward his own goal, slightly left
  };
  for (int side = 0; side < 2; ++side) {
    for (const Case& c : cases) {
      const float m = side == 0 ? 1 : -1;
      Player& p = scene.P(side, 9);
      p.position = {m * c.x, 0, m * c.z};
      s.Init();
      Carry(p, {m * c.vx, 0, m * c.vz}, 1);
      EXPECT_EQ(s.ChooseAttackSide(), c.side) << side << " " << c.x << " " << c.z << " " << c.vx;
    }
  }
}

TEST_F(SupportTest, teamai_positioning_MovementSmoothedAndRestartedOnChange) {
  AiAttackSupport& s = *AIATK_get();
  Player& p = scene.P(0, 9);
  p.position = {0, 0, 0};
  Carry(p, {0, 0, 8}, 1);
  EXPECT_TRUE(s.controlChanged);
  EXPECT_TRUE(s.analysisReady);
  EXPECT_FLOAT_EQ(s.smoothedVelocity.z, 0.4f);
  EXPECT_FLOAT_EQ(s.speedNorm, 0.4f / 8.75f);
  EXPECT_FLOAT_EQ(s.goalwardCos, 1);
  EXPECT_FLOAT_EQ(s.advance, 0);
  EXPECT_FLOAT_EQ(s.distToGoal, 2520);
  Carry(p, {0, 0, 8}, 1);
  EXPECT_FALSE(s.controlChanged);
  EXPECT_FLOAT_EQ(s.smoothedVelocity.z, 0.95f * 0.4f + 0.4f);
  // Standing still the smoothed speed never drops below the floor.
  for (int i = 0; i < 2000; ++i) AI_updateSupportPositions();
  p.velocity = {0, 0, 0};
  for (int i = 0; i < 2000; ++i) AI_updateSupportPositions();
  EXPECT_FLOAT_EQ(s.speedNorm, 0.0001f);
  // Another player in control: the movement starts again from rest.
  Player& q = scene.P(0, 10);
  q.position = {0, 0, 1260};
  Carry(q, {0, 0, -8}, 1);
  EXPECT_TRUE(s.controlChanged);
  EXPECT_FLOAT_EQ(s.smoothedVelocity.z, -0.4f);
  EXPECT_FLOAT_EQ(s.goalwardCos, -1);
  EXPECT_FLOAT_EQ(s.advance, 0.5f);
  // At the goal the distance is floored.
  q.position = {0, 0, 2520};
  AI_updateSupportPositions();
  EXPECT_FLOAT_EQ(s.distToGoal, 16);
  EXPECT_FLOAT_EQ(s.advance, 1);
}

TEST_F(SupportTest, teamai_positioning_HesitationGrowsStillDecaysRunning) {
  AiAttackSupport& s = *AIATK_get();
  Player& p = scene.P(0, 9);
  p.position = {0, 0, 0};
  Carry(p, {0, 0, 0}, 10);
  EXPECT_NEAR(s.hesitation, 0.2f, 1e-5f);
  Carry(p, {0, 0, 0}, 100);
  EXPECT_FLOAT_EQ(s.hesitation, 1);
  // Flat out at goal: once the smoothed speed passes the band, 5 % a tick.
  Carry(p, {0, 0, 8.75f}, 1);
  int n = 1;
  while (s.hesitation == 1 && n < 100) {
    Carry(p, {0, 0, 8.75f}, 1);
    ++n;
  }
  const float h0 = s.hesitation;
  EXPECT_LT(h0, 1);
  Carry(p, {0, 0, 8.75f}, 1);
  EXPECT_FLOAT_EQ(s.hesitation, h0 * 0.95f);
  // Between the bands it holds.
  Player& q = scene.P(0, 10);
  q.position = {0, 0, 0};
  s.hesitation = 0.5f;
  Carry(q, {0, 0, 0}, 1);  // control changed: hesitation belongs to the phase
  EXPECT_FLOAT_EQ(s.hesitation, 0.52f);
  // Without the ball it only decays.
  scene.GiveBall(&q);
  BALL_state().possessor = nullptr;
  AI_updateSupportPositions();
  EXPECT_FLOAT_EQ(s.hesitation, 0.52f * 0.95f);
}

TEST_F(SupportTest, teamai_positioning_PhaseCountsAndResetsOnSideChange) {
  AiAttackSupport& s = *AIATK_get();
  Player& a = scene.P(0, 9);
  Carry(a, {0, 0, 0}, 5);
  EXPECT_EQ(s.attackingSide, 0);
  EXPECT_EQ(s.ticksInPhase, 5);
  EXPECT_GT(s.hesitation, 0);
  Player& b = scene.P(1, 9);
  Carry(b, {0, 0, 0}, 1);
  EXPECT_EQ(s.attackingSide, 1);
  EXPECT_EQ(s.ticksInPhase, 0);
  EXPECT_NEAR(s.hesitation, 0.02f, 1e-6f);
  // A side that may not build an attack gets no analysis.
  TEAM_getRecord(1).attacking = 0;
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, 0);
  // Nor does a keeper with the ball in his hands.
  Player& k = scene.P(1, 0);
  Carry(k, {0, 0, 0}, 1);
  const std::int32_t t = s.ticksInPhase;
  BALL_state().handHolder = &k;
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, t);
  BALL_state().handHolder = nullptr;
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, t + 1);
  // Nor while the ball is out of play.
  scene.SetPlayState(GS_THROWIN);
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, t + 1);
  scene.SetPlayState(GS_IN_PLAY);
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, t + 2);
  // Nobody in control: nothing moves.
  BALL_state().controller = nullptr;
  AI_updateSupportPositions();
  EXPECT_EQ(s.ticksInPhase, t + 2);
  EXPECT_EQ(s.mode, 0u);
}

TEST_F(SupportTest, teamai_positioning_WidestGapShortOfTheLine) {
  AiAttackSupport& s = *AIATK_get();
  ASSERT_EQ(TEAM_attackedGoalLineZ(0), 2520);
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {0, 0, -2000};
  ASSERT_EQ(scene.P(1, 0).formationSlot, 0);
  TEAM_getRecord(1).offsideLine = 1200;
  scene.P(1, 0).position = {-400, 0, 800};  // the keeper does not count
  scene.P(1, 3).position = {-200, 0, 800};
  scene.P(1, 4).position = {300, 0, 1248};  // at the edge of the band
  scene.P(1, 5).position = {100, 0, 1249};  // beyond it
  scene.P(1, 6).position = {672, 0, 768};   // wider than the search
  COORD3 g{};
  s.FindWidestGap(0, 4, &g);
  // -672, -200, 300, 672: the widest gap is -200 .. 300, 432 short of the line.
  EXPECT_FLOAT_EQ(g.x, 50);
  EXPECT_FLOAT_EQ(g.z, 768);
  // Deeper with tactic 3: 336 short, so the player at 1249 is in the band:
  // -672, -200, 100, 300, 672 leave -672 .. -200 the widest.
  s.tacticSlot3 = true;
  s.FindWidestGap(0, 4, &g);
  EXPECT_FLOAT_EQ(g.z, 864);
  EXPECT_FLOAT_EQ(g.x, -436);
  // Near the goal the depth stops 768 (576) from the goal line.
  s.tacticSlot3 = false;
  TEAM_getRecord(1).offsideLine = 2300;
  s.FindWidestGap(0, 4, &g);
  EXPECT_FLOAT_EQ(g.z, 2520 - 768);
  EXPECT_FLOAT_EQ(g.x, 0);
  s.tacticSlot3 = true;
  s.FindWidestGap(0, 4, &g);
  EXPECT_FLOAT_EQ(g.z, 2520 - 576);
  // The side attacking -z: the same picture turned half a turn.
  TEAM_getRecord(0).offsideLine = -1200;
  s.tacticSlot3 = false;
  for (int i = 0; i < 11; ++i) scene.P(0, i).position = {0, 0, 2000};
  scene.P(0, 3).position = {200, 0, -800};
  scene.P(0, 4).position = {-300, 0, -1248};
  s.FindWidestGap(1, 4, &g);
  EXPECT_FLOAT_EQ(g.z, -768);
  EXPECT_FLOAT_EQ(g.x, -50);
}

TEST_F(SupportTest, teamai_positioning_EachCrossSlotItsOwnGap) {
  AiAttackSupport& s = *AIATK_get();
  for (int i = 0; i < 11; ++i) scene.P(1, i).position = {0, 0, -2000};
  TEAM_getRecord(1).offsideLine = 1200;
  COORD3 g[5];
  // Two defenders across the band: -672, -300, 100, 672 give gaps of 372,
  // 400 and 572. Kind 4 takes the widest, kinds 3 and 5 the next two, and
  // kinds 2 and 6 the halves of the widest (100 .. 386, 386 .. 672).
  scene.P(1, 3).position = {-300, 0, 800};
  scene.P(1, 4).position = {100, 0, 760};
  for (int kind = 2; kind <= 6; ++kind) s.FindWidestGap(0, kind, &g[kind - 2]);
  const float expected[5] = {243, -100, 386, -486, 529};
  for (int slot = 0; slot < 5; ++slot) {
    EXPECT_FLOAT_EQ(g[slot].x, expected[slot]) << "kind " << slot + 2;
    EXPECT_FLOAT_EQ(g[slot].z, 768) << "kind " << slot + 2;
  }
  // Nobody in the band: one gap, the centre for kind 4 and the halves and
  // quarters of the box's width for the rest, no two alike.
  scene.P(1, 3).position = scene.P(1, 4).position = {0, 0, -2000};
  for (int kind = 2; kind <= 6; ++kind) s.FindWidestGap(0, kind, &g[kind - 2]);
  EXPECT_FLOAT_EQ(g[2].x, 0);
  EXPECT_FLOAT_EQ(g[1].x, -336);
  EXPECT_FLOAT_EQ(g[3].x, 336);
  for (int a = 0; a < 5; ++a)
    for (int b = a + 1; b < 5; ++b) EXPECT_NE(g[a].x, g[b].x) << "kinds " << a + 2 << " and " << b + 2;
  // A kind outside the cross runs reads as the centre slot.
  COORD3 other{};
  s.FindWidestGap(0, 9, &other);
  EXPECT_FLOAT_EQ(other.x, g[2].x);
}

TEST(teamai_positioning_Lanes, SegmentAgainstCircle) {
  struct Case {
    COORD3 a, b, c;
    float r;
    bool blocked;
  } cases[] = {
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, 500}, 100, true},      // crosses it
      {{0, 0, 0}, {0, 0, 1000}, {300, 0, 500}, 100, false},   // passes by
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, 1500}, 100, false},    // wholly beyond B
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, -500}, 100, false},    // wholly behind A
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, 1050}, 100, true},     // ends inside
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, 50}, 100, true},       // starts inside, heads at C
      {{0, 0, 0}, {0, 0, 1000}, {0, 0, -50}, 100, false},     // starts inside, heads away
      {{0, 0, 0}, {0, 0, 1000}, {80, 0, 60}, 200, false},     // inside, C 53 degrees off the way
      {{0, 0, 0}, {0, 0, 1000}, {30, 0, 100}, 200, true},     // inside, C 17 degrees off
      {{0, 0, 0}, {0, 0, 100}, {0, 0, 50}, 500, true},        // both ends inside
  };
  for (const Case& c : cases)
    EXPECT_EQ(AiAttackSupport::IsLaneBlocked(c.a, c.b, c.c, c.r), c.blocked) << c.c.x << " " << c.c.z << " " << c.r;
}


TEST_F(SupportTest, teamai_positioning_KickEventArmsReleaseOrHoldsPlacement) {
  AiPosition* a = AiPosition::Get();
  a->ResetForMatch();
  AiAttackSupport& s = *AIATK_get();
  struct Case {
    std::int32_t flags;
    bool armed, dribble;
  } cases[] = {
      {2, true, false},        // a pass
      {1, false, true},        // a lofted kick
      {3, false, false},       // a lofted pass is neither
      {4, false, false},       // a shot
      {0x10002, true, false},  // a pass from a restart
      {0, false, false},
  };
  for (const Case& c : cases) {
    s.ResetPhase();
    DribbleKickFields k{};
    k.player = &scene.P(0, 9);
    k.flags = std::uint32_t(c.flags);
    BALL_sendEvent<84>(k);
    EXPECT_EQ(s.releaseArmed, c.armed) << c.flags;
    EXPECT_EQ(s.dribbleFlag, c.dribble) << c.flags;
    EXPECT_EQ(s.lastKickTick, SIM_now()) << c.flags;
  }
  // Possession passing to the other side clears both.
  s.releaseArmed = s.dribbleFlag = true;
  Carry(scene.P(0, 9), {0, 0, 4}, 1);
  Carry(scene.P(1, 9), {0, 0, -4}, 1);
  EXPECT_FALSE(s.releaseArmed);
  EXPECT_FALSE(s.dribbleFlag);
}

// The carrier side 0's (0, 0, 9) at speed 5 running up the pitch: with
// "BPAVOID_RADIUS" 10 the circle has radius (0.05 * 5 + 0.5) * 16 * 10 =
// 120 around the point 25.6 * 5 = 128 ahead of him.
class AvoidTest : public SupportTest {
 public:
  void SetUp() override {
    SupportTest::SetUp();
    Settings::Instance().SetFloat("BPAVOID_RADIUS", 10);
    SupportInControl(0);
    carrier.position = {0, 0, 0};
    carrier.speed = 5;
    carrier.moveDirection = 0;
    scene.GiveBall(&carrier);
  }
  // The runner at `from` heading for `to` at speed 3.
  COORD3 Avoid(const COORD3& from, COORD3 to, float* speed = nullptr) {
    runner.position = from;
    float v = 3;
    AiPosition::Get()->AvoidBallPlayerPath(&runner, &to, &v);
    if (speed) *speed = v;
    return to;
  }
  std::int32_t Side() { return AiPosition::Get()->Block(&runner)->avoidSide; }
  Player& carrier = scene.P(0, 9);
  Player& runner = scene.P(0, 7);
};

TEST_F(AvoidTest, teamai_positioning_AvoidanceCircleBranches) {
  float v = 0;
  // Clear of the circle: nothing changes.
  COORD3 t = Avoid({400, 0, 0}, {400, 0, 400}, &v);
  EXPECT_FLOAT_EQ(t.x, 400);
  EXPECT_FLOAT_EQ(t.z, 400);
  EXPECT_FLOAT_EQ(v, 3);
  // The target inside the circle: he stops a fifth of the way, at least at 4.5.
  t = Avoid({-400, 0, 128}, {0, 0, 128}, &v);
  EXPECT_FLOAT_EQ(t.x, -320);
  EXPECT_FLOAT_EQ(t.z, 128);
  EXPECT_FLOAT_EQ(v, 4.5f);
  // The circle nearer than a fifth of the way: he stops where he meets it.
  t = Avoid({-140, 0, 128}, {0, 0, 128}, &v);
  EXPECT_NEAR(t.x, -120, 0.01f);
  // The way crosses the circle: the tangent point nearer the old target,
  // speed untouched. From (-400, 128) the tangents touch at x = -36,
  // z = 128 +- 400 * sqrt(0.09 * 0.91).
  t = Avoid({-400, 0, 128}, {400, 0, 200}, &v);
  EXPECT_NEAR(t.x, -36, 0.01f);
  EXPECT_NEAR(t.z, 128 + 400 * 0.28618176f, 0.05f);
  EXPECT_FLOAT_EQ(v, 3);
  EXPECT_EQ(Side(), 0);
}

TEST_F(AvoidTest, teamai_positioning_AvoidanceInsideKeepsItsSide) {
  float v = 0;
  // Inside on the +x side of the carrier's line: 480 sideways, at least 6.
  COORD3 t = Avoid({30, 0, 128}, {0, 0, 600}, &v);
  EXPECT_EQ(Side(), 1);
  EXPECT_NEAR(t.x, 510, 0.01f);
  EXPECT_NEAR(t.z, 128, 0.01f);
  EXPECT_FLOAT_EQ(v, 6);
  // Drifting across the line he keeps the side he chose.
  t = Avoid({-30, 0, 128}, {0, 0, 600});
  EXPECT_EQ(Side(), 1);
  EXPECT_NEAR(t.x, 450, 0.01f);
  // Out of the circle the side is forgotten; back in on -x he takes side 2.
  Avoid({400, 0, 128}, {400, 0, 400});
  EXPECT_EQ(Side(), 0);
  t = Avoid({-30, 0, 128}, {0, 0, 600});
  EXPECT_EQ(Side(), 2);
  EXPECT_NEAR(t.x, -510, 0.01f);
  // The circle's edge: 119 from its centre is inside, 121 is not.
  Avoid({400, 0, 128}, {400, 0, 400});
  Avoid({119, 0, 128}, {119, 0, 600});
  EXPECT_EQ(Side(), 1);
  Avoid({400, 0, 128}, {400, 0, 400});
  t = Avoid({121, 0, 128}, {121, 0, 600});
  EXPECT_EQ(Side(), 0);
  EXPECT_FLOAT_EQ(t.x, 121);
}

TEST_F(AvoidTest, teamai_positioning_AvoidanceOffOrSmallerInTheAttackingThird) {
  // In the attacking third (beyond 840) the radius is 0.85 x 120 = 102.
  carrier.position = {0, 0, 1000};
  scene.GiveBall(&carrier);
  COORD3 t = Avoid({110, 0, 1128}, {110, 0, 1500});
  EXPECT_EQ(Side(), 0);
  EXPECT_FLOAT_EQ(t.x, 110);
  // The same place in his own half is inside the full circle.
  carrier.position = {0, 0, -1000};
  scene.GiveBall(&carrier);
  t = Avoid({110, 0, -872}, {110, 0, -500});
  EXPECT_EQ(Side(), 1);
  EXPECT_NEAR(t.x, 590, 0.01f);
  // No carrier in control, a keeper holding the ball, the runner being
  // the carrier or the setting missing: no avoidance.
  struct Case {
    const char* what;
    void (*arrange)(AvoidTest&);
  } cases[] = {
      {"no controller", [](AvoidTest&) { BALL_state().controller = nullptr; }},
      {"runner is carrier", [](AvoidTest& f) { f.scene.GiveBall(&f.runner); }},
      {"keeper holds", [](AvoidTest& f) {
         Player& k = f.scene.P(0, 0);
         f.scene.GiveBall(&k);
         BALL_state().handHolder = &k;
       }},
      {"setting 0, as when missing", [](AvoidTest&) { Settings::Instance().SetFloat("BPAVOID_RADIUS", 0); }},
  };
  for (const Case& c : cases) {
    SetUp();
    AiPosition::Get()->Block(&runner)->avoidSide = 0;
    c.arrange(*this);
    t = Avoid({30, 0, 128}, {0, 0, 600});
    EXPECT_FLOAT_EQ(t.x, 0) << c.what;
    EXPECT_FLOAT_EQ(t.z, 600) << c.what;
    EXPECT_EQ(Side(), 0) << c.what;
  }
}

}  // namespace
