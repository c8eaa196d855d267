#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/sim/ball/ball.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/loco_testing.h"
#include "engine/sim/players/ssrand.h"

namespace {

using locotest::Scene;

const MOVERT::Sequence* Named(const char* name) { return MOVERT::MatchBank()->FindSequence(name); }

TEST(LocoRates, TurnLimitsFallWithSpeed) {
  struct Case {
    float speed, rate;
  } const cases[] = {
      {0.0f, 0.041666668f},  {1.5f, 0.041666668f},    {1.5001f, 0.025f},        {6.0f, 0.025f},
      {6.46875f, 0.019444445f}, {6.9375f, 0.013888889f}, {7.84375f, 0.010416667f}, {8.75f, 0.0069444445f},
  };
  for (const Case& c : cases) EXPECT_NEAR(LOCO_getTurnRate(c.speed), c.rate, 1e-7f) << c.speed;
  EXPECT_FLOAT_EQ(kLocoRunSpeedCap, 6.9375f);
  EXPECT_NEAR(LOCO_getTurnTicks(6.0f, -0.25f), 10.0f, 1e-4f);
}

TEST(LocoRates, SpeedBandsAndAcceleration) {
  // Without a player the factor is 1: the top values.
  struct Case {
    float speed;
    int row;
    float accel;
  } const cases[] = {{0, 0, 0.35f}, {6.0f, 0, 0.35f}, {6.01f, 1, 0.08f}, {7.54f, 1, 0.08f}, {8.0f, 2, 0.02f},
                     {20.0f, 2, 0.02f}};
  for (const Case& c : cases) {
    EXPECT_EQ(LOCO_getSpeedBand(c.speed, 1), c.row) << c.speed;
    EXPECT_FLOAT_EQ(LOCO_getAcceleration(c.speed, nullptr), c.accel) << c.speed;
  }
  // A bottom-rated band: bounds 4.8, 6.525, 8.75.
  EXPECT_EQ(LOCO_getSpeedBand(5.0f, 0), 1);
  EXPECT_FLOAT_EQ(LOCO_bandAcceleration(2, 0), 0.008f);
  EXPECT_FLOAT_EQ(LOCO_bandSpeedBound(1, 0.5f), 6.525f + 0.5f * (7.54f - 6.525f));
}

TEST(LocoRates, ApproachNeverOvershoots) {
  EXPECT_FLOAT_EQ(LOCO_approach(5, 5.2f, -1.0f / 3, 0.3f), 5.2f);
  EXPECT_FLOAT_EQ(LOCO_approach(5, 6, -1.0f / 3, 0.3f), 5.3f);
  EXPECT_FLOAT_EQ(LOCO_approach(5, 0, -1.0f / 3, 0.3f), 5 - 1.0f / 3);
  EXPECT_FLOAT_EQ(LOCO_turnToward(0.45f, -0.45f, 0.05f), -0.5f) << "turns the short way across the wrap";
  EXPECT_FLOAT_EQ(LOCO_turnToward(0.1f, 0.12f, 0.05f), 0.12f);
}

// A variant group of four phases and a sequence of no group.
constexpr const char* kPhaseGroupBank = R"(
categories 16
record R_STAND data=move speed=0 phase=0 offset=0
seq canned PG_LEAD category=3 entry=R_STAND
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq canned PG_AHEAD category=3 entry=R_STAND variant=PG_LEAD
  tag 42 0 0.12
  key clip=WALK end=40 limit=40
seq canned PG_TWIN category=3 entry=R_STAND variant=PG_LEAD
  tag 42 0 0.12
  key clip=WALK end=40 limit=40
seq canned PG_BACK category=3 entry=R_STAND variant=PG_LEAD
  tag 42 0 -0.2
  key clip=WALK end=40 limit=40
seq canned PG_ALONE category=3 entry=R_STAND
  tag 42 0 0.0
  key clip=WALK end=40 limit=40
seq list PG_LIST
  member PG_LEAD
)";

TEST(LocoPhaseChoice, ANearerChildAheadTiesDrawnAndNoChildrenGiveNone) {
  ASSERT_TRUE(locotest::LoadBank(kPhaseGroupBank, true));
  const MOVERT::Sequence* lead = Named("PG_LEAD");
  ASSERT_NE(lead, nullptr);
  ASSERT_EQ(lead->GetVariantCount(), 4u);
  SSRand::Seed(5);
  // Wanted 0.05: the leader lies 0.05 behind, the twins 0.07 ahead, which
  // counts 0.02: ahead wins.
  std::int32_t draws = SSRand::DrawCount();
  const MOVERT::CannedSequence* c = AITOOLS_getBestPhaseInChildren(lead, 0.05f);
  EXPECT_TRUE(c == Named("PG_AHEAD") || c == Named("PG_TWIN"));
  EXPECT_EQ(SSRand::DrawCount(), draws + 1) << "the twins tie: one draw";
  // Wanted -0.1: the leader 0.1 ahead counts 0.05, the back one 0.1 behind.
  draws = SSRand::DrawCount();
  EXPECT_EQ(AITOOLS_getBestPhaseInChildren(lead, -0.1f), lead);
  EXPECT_EQ(SSRand::DrawCount(), draws) << "no tie, no draw";
  // Phases compare on a half cycle: 0.3 is -0.2 there.
  EXPECT_EQ(AITOOLS_getBestPhaseInChildren(lead, 0.3f), Named("PG_BACK"));
  // Over draws the tie goes either way.
  bool ahead = false, twin = false;
  for (int i = 0; i < 40; ++i) {
    const MOVERT::CannedSequence* t = AITOOLS_getBestPhaseInChildren(lead, 0.12f);
    ahead |= t == Named("PG_AHEAD");
    twin |= t == Named("PG_TWIN");
  }
  EXPECT_TRUE(ahead && twin);
  // A sequence outside any group is its own only child.
  const MOVERT::Sequence* alone = Named("PG_ALONE");
  EXPECT_EQ(AITOOLS_getBestPhaseInChildren(alone, 0.4f), alone);
  const MOVERT::Sequence* list = Named("PG_LIST");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(AITOOLS_getBestPhaseInChildren(list, 0), nullptr) << "a list has no children";
  EXPECT_EQ(AITOOLS_getBestPhaseInChildren(nullptr, 0), nullptr);
}

class LocoScene : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    runner = scene.P(0, 7);
  }
  MOVERT::MoveGroupInstance* Instance() {
    return static_cast<MOVERT::MoveGroupInstance*>(scene.Actor(runner)->CurrentInstance().get());
  }
  Scene scene;
  Player* runner = nullptr;
};

TEST_F(LocoScene, ForwardStopByBallDirectionAndSpeed) {
  scene.Place(runner, {0, 0, 0}, 0, 6);
  struct Case {
    COORD3 ball;
    float speed;
    const char* stop;
  } const cases[] = {
      {{0, 0, 300}, 5.49f, "5SP_FWD_STOP"},      {{0, 0, 300}, 5.5f, "6SP_TO_STAND_0"},
      {{0, 0, 300}, 7.25f, "6SP_TO_STAND_0"},    {{0, 0, 300}, 7.26f, "9SP_FWD_0_STOP"},
      {{300, 0, 0}, 6.0f, "6SP_TO_STAND_90L"},   {{300, 0, 0}, 7.3f, "9SP_TO_STAND_90L"},
      {{-300, 0, 0}, 6.0f, "6SP_TO_STAND_90R"},  {{-300, 0, 0}, 8.0f, "9SP_TO_STAND_90R"},
  };
  for (const Case& c : cases) {
    BALL_placeAt(c.ball, false);
    const MOVERT::Sequence* s = nullptr;
    LOCO_chooseForwardStop(&s, c.speed, runner);
    EXPECT_EQ(s, Named(c.stop)) << c.stop << " at " << c.speed;
  }
  // Ball straight behind: the pad's stick decides; exactly ahead is left.
  BALL_placeAt({0, 0, -300}, false);
  locotest::Body& b = scene.B(runner);
  b.pad = b.stickOn = true;
  b.stick = 0;
  const MOVERT::Sequence* s = nullptr;
  LOCO_chooseForwardStop(&s, 6, runner);
  EXPECT_EQ(s, Named("6SP_TO_STAND_90L"));
  b.stick = -0.2f;
  LOCO_chooseForwardStop(&s, 6, runner);
  EXPECT_EQ(s, Named("6SP_TO_STAND_90R"));
}

TEST_F(LocoScene, StopKindFromTravelAgainstFacing) {
  scene.Place(runner, {0, 0, 0}, 0, 6);
  struct Case {
    float travel;
    int kind;
  } const cases[] = {{0, 0}, {0.125f, 0}, {0.126f, 2}, {-0.2f, 3}, {0.375f, 2}, {0.376f, 1}, {-0.45f, 1}};
  for (const Case& c : cases) {
    scene.B(runner).state.cachedTravelDirection = c.travel;
    EXPECT_EQ(LOCO_getStopKind(runner), c.kind) << c.travel;
  }
  const MOVERT::Sequence* s = nullptr;
  LOCO_chooseStopByIndex(&s, 1);
  EXPECT_EQ(s, Named("5SP_BP_STOP"));
  LOCO_chooseStopByIndex(&s, 3);
  EXPECT_EQ(s, Named("5SP_SSR_STOP"));
  LOCO_chooseStopByIndex(&s, 4);
  EXPECT_EQ(s, nullptr);
}

// Run steering: no stop below a new speed of 2, a brake between 2 and 4.5,
// a stop above.
TEST_F(LocoScene, RunSteeringTransitions) {
  BALL_placeAt({0, 0, 500}, false);
  struct Case {
    float speed, wanted, direction;
    bool transition;
    bool brake;
  } const cases[] = {
      {1.0f, 1.0f, 0.4f, true, false},   // below 2: an on-the-spot turn
      {1.0f, 1.0f, 0.15f, false, false},  // within 67.5 degrees: no turn
      {3.0f, 3.0f, 0.4f, false, true},    // 2..4.5: a brake by 1/3
      {4.4f, 4.4f, 0.33f, false, true},
      {6.0f, 6.0f, 0.4f, true, false},    // a stop
      {6.0f, 6.0f, 0.3f, false, false},   // 108 degrees: steering
  };
  for (const Case& c : cases) {
    scene.Place(runner, {0, 0, 0}, 0, c.speed);
    const MOVERT::Sequence* s = nullptr;
    float facing = 9;
    const bool chosen = LOCO_steerRun(runner, Instance(), c.direction, c.wanted, false, &s, &facing, -1);
    EXPECT_EQ(chosen, c.transition) << c.speed << " " << c.direction;
    if (c.brake) {
      EXPECT_NEAR(Instance()->GetSpeed(), c.speed - 1.0f / 3, 1e-5f);
      EXPECT_FLOAT_EQ(Instance()->GetMoveDirection(), 0) << "a brake leaves the direction";
    }
    if (!c.transition && !c.brake && c.direction != 0) {
      EXPECT_NEAR(Instance()->GetMoveDirection(), LOCO_getTurnRate(c.speed), 1e-6f) << c.speed;
    }
  }
}

TEST_F(LocoScene, LeanLimitsAndRates) {
  scene.Place(runner, {0, 0, 0}, 0, 6);
  locotest::Body& b = scene.B(runner);
  const MOVERT::Sequence* s = nullptr;
  float f = 0;
  // The travel direction is held so that the wanted turn stays.
  for (int i = 0; i < 40; ++i) {
    Instance()->SetMoveDirection(0);
    LOCO_steerRun(runner, Instance(), 0.2f, 6, false, &s, &f, -1);
  }
  EXPECT_NEAR(b.state.lean, -0.022222223f, 1e-6f) << "8 degrees against a left turn below 7.25";
  EXPECT_TRUE(b.state.leanUpdated);
  scene.Place(runner, {0, 0, 0}, 0, 8);
  b.state.lean = 0;
  for (int i = 0; i < 40; ++i) {
    Instance()->SetMoveDirection(0);
    LOCO_steerRun(runner, Instance(), -0.05f, 8.75f, false, &s, &f, -1);
  }
  EXPECT_NEAR(b.state.lean, 0.041666668f, 1e-6f) << "15 degrees above 7.25";
}

TEST_F(LocoScene, TurnOnTheSpotByMemberEndHeading) {
  const LocoTurnRecord& spot = LOCO_turnRecord(kTurnRecordSpot);
  ASSERT_NE(spot.family, nullptr);
  EXPECT_EQ(LOCO_chooseTurn(spot, 0.25f, 0, -1, nullptr, 0), Named("SPOT_TURN_L"));
  EXPECT_EQ(LOCO_chooseTurn(spot, -0.2f, 0, -1, nullptr, 0), Named("SPOT_TURN_R"));
  // The flagged member (bit 24) is left out of the plain search but can be
  // asked for by its flags.
  EXPECT_NE(LOCO_chooseTurn(spot, 0.45f, 0, -1, nullptr, 0), Named("SPOT_TURN_FLAGGED"));
  EXPECT_EQ(LOCO_chooseTurn(spot, 0.45f, 0, 0x1000000, nullptr, 0), Named("SPOT_TURN_FLAGGED"));
  // A member of the group nearer the gait phase replaces it.
  EXPECT_EQ(LOCO_chooseTurn(spot, 0.25f, 0.25f, -1, nullptr, 0), Named("SPOT_TURN_L_B"));
  EXPECT_EQ(LOCO_chooseTurn(spot, 0.25f, 0.5f, -1, nullptr, 0), Named("SPOT_TURN_L")) << "0.5 is 0 on a half cycle";
  EXPECT_NEAR(LOCO_halfCyclePhaseDistance(0.1f, 0.6f), 0.0f, 1e-6f) << "phases compare on a half cycle";
}

TEST_F(LocoScene, UpdatePlaysTheChosenStop) {
  BALL_placeAt({0, 0, 500}, false);
  scene.Place(runner, {0, 0, 0}, 0, 6);
  LOCO_update(runner, 0.45f, 6, false, false, -1);
  MOVERT::SequenceInstance* now = scene.Actor(runner)->CurrentInstance().get();
  ASSERT_NE(now, nullptr);
  EXPECT_EQ(now->GetTypeHash(), MOVERT::CannedSequenceInstance::TypeHash());
  EXPECT_EQ(now->GetSequence(), Named("6SP_TO_STAND_0"));
  EXPECT_TRUE(scene.B(runner).state.steeredThisTick);
  // The stop is not steered: the next update leaves it alone.
  scene.B(runner).state.steeredThisTick = 0;
  LOCO_update(runner, 0.0f, 6, false, false, -1);
  EXPECT_FALSE(scene.B(runner).state.steeredThisTick);
}

// The ratings blend the speed bands and the top speed from the bottom-rated
// player's values to the top-rated one's: acceleration (attribute 1) picks
// the band bounds and rates, the raw sprint speed (attribute 10) the top
// speed between 7.25 and the sprint band's 8.75, a tired player keeping two
// thirds of his sprint bonus; the overall rating (attribute 0) plays a stop
// a little slower or quicker than its own speed.
TEST_F(LocoScene, TheRatingsSpanTheBandsTheTopSpeedAndTheStopRate) {
  struct Case {
    float rating, stamina;
    float standingAcceleration, accelerationAt7, topSpeed, stopRate;
  } const cases[] = {
      {0, 1, 0.25f, 0.008f, 7.25f, 0.9f},
      {0.5f, 1, 0.30f, 0.06f, 8.0f, 1.0f},
      {1, 1, 0.35f, 0.08f, 8.75f, 1.1f},
      {1, 0, 0.35f, 0.08f, 7.25f + 1.5f * 0.666f, 1.1f},
  };
  BALL_placeAt({0, 0, 500}, false);
  for (const Case& c : cases) {
    locotest::Body& b = scene.B(runner);
    b.attribute[0] = b.attribute[1] = b.attribute[10] = c.rating;
    b.stamina = c.stamina;
    EXPECT_NEAR(LOCO_getAcceleration(0, runner), c.standingAcceleration, 1e-6f) << c.rating;
    EXPECT_NEAR(LOCO_getAcceleration(7, runner), c.accelerationAt7, 1e-6f) << c.rating;
    EXPECT_NEAR(PLAYER_getMaxSpeed(runner), c.topSpeed, 1e-5f) << c.rating << " " << c.stamina;
    scene.Place(runner, {0, 0, 0}, 0, 6);
    MOVERT::SequenceInstance* stop = LOCO_playTransition(runner, 0, Named("6SP_TO_STAND_0"));
    ASSERT_NE(stop, nullptr);
    EXPECT_NEAR(stop->GetRate(), c.stopRate, 1e-6f) << c.rating;
  }
}

TEST_F(LocoScene, RestartDistanceHoldsTheDefendersBack) {
  scene.Place(runner, {0, 0, -300}, 0, 3);
  BALL_state().deadBallPoint = {0, 0, 0};
  scene.playState = 2;
  scene.restartSide = 1;
  struct Case {
    float direction, speed, outDirection;
  } const cases[] = {
      {0.0f, 0.0f, 0.0f},       // straight at the spot: stops, direction kept
      {0.25f, 0.0f, 0.375f},    // 90 degrees off: turned to 135
      {-0.25f, 0.0f, -0.375f},
      {0.1f, 0.0f, 0.1f},       // within 50 degrees: kept
      {0.4f, 3.0f, 0.4f},       // beyond 135 degrees: free
  };
  for (const Case& c : cases) {
    float d = c.direction, s = 3;
    LOCO_keepRestartDistance(runner, &d, &s);
    EXPECT_FLOAT_EQ(s, c.speed) << c.direction;
    EXPECT_NEAR(d, c.outDirection, 1e-6f) << c.direction;
  }
  float d = 0, s = 3;
  scene.restartSide = 0;
  LOCO_keepRestartDistance(runner, &d, &s);
  EXPECT_FLOAT_EQ(s, 3) << "the side taking the restart is never held back";
  // Free kick with the wall bit: the radius widens with the wall's distance.
  scene.restartSide = 1;
  scene.playState = 5;
  scene.setPieceFlags = 0x80;
  scene.wall = true;
  scene.wallPoint = {0, 0, 800};
  scene.Place(runner, {0, 0, -700}, 0, 3);
  LOCO_keepRestartDistance(runner, &d, &s);
  EXPECT_FLOAT_EQ(s, 0) << "within the widened radius (848)";
}

TEST_F(LocoScene, InsidePitchSnapsOutfieldersOnly) {
  const float hw = PITCH_constants().halfWidth;
  scene.Place(runner, {hw - 10, 0, 0}, 0.25f, 3);
  float d = 0.27f, s = 6;
  LOCO_keepInsidePitch(runner, &d, &s, 32);
  EXPECT_FLOAT_EQ(d, 0.25f) << "snapped to 22.5 degrees";
  EXPECT_FLOAT_EQ(s, 0) << "heading out over the touch line";
  scene.B(runner).slot = 0;
  d = 0.27f;
  s = 6;
  LOCO_keepInsidePitch(runner, &d, &s, 32);
  EXPECT_FLOAT_EQ(d, 0.27f) << "a keeper's direction is not snapped";
  d = -0.25f;
  s = 6;
  LOCO_keepInsidePitch(runner, &d, &s, 32);
  EXPECT_FLOAT_EQ(s, 6) << "heading back in";
}

TEST_F(LocoScene, TurnWindowTags) {
  const MOVERT::Sequence* s = Named("SPOT_TURN_L");
  std::int16_t a = 0, e = 0;
  ASSERT_TRUE(LOCO_findTurnWindowTag(s, &a, &e, 0));
  EXPECT_EQ(a, 5);
  EXPECT_EQ(e, 20);
  EXPECT_FALSE(LOCO_findTurnWindowTag(s, &a, &e, 5));
  scene.Place(runner, {0, 0, 0}, 0, 1);
  LOCO_playTransition(runner, 0, s);
  for (int i = 0; i < 8; ++i) scene.Tick();
  locotest::Body& b = scene.B(runner);
  b.returnHeading = 0;
  EXPECT_FALSE(LOCO_isInTurnWindow(runner, 0.1f)) << "within 45 degrees of the last re-turn";
  EXPECT_TRUE(LOCO_isInTurnWindow(runner, 0.3f));
  EXPECT_EQ(b.returnTick, SIM_now() + 50);
  EXPECT_FALSE(LOCO_isInTurnWindow(runner, 0.3f)) << "not again before the re-turn tick";
}

}  // namespace

namespace {

TEST_F(LocoScene, StrafeSteeringFacesTheBallAndStopsOnSharpTurns) {
  BALL_placeAt({500, 0, 0}, false);
  locotest::Body& b = scene.B(runner);
  b.state.faceBall = 1;
  scene.Place(runner, {0, 0, 0}, 0, 2);
  const MOVERT::Sequence* s = nullptr;
  float f = 0;
  EXPECT_FALSE(LOCO_steerStrafe(runner, Instance(), 0, 2, false, &s, &f, -1));
  EXPECT_NEAR(Instance()->GetFacing(), 0.027777778f, 1e-6f) << "10 degrees a tick toward the ball";
  // Sharp at 4.5 with the facing near the target: a stop beyond 100 degrees.
  b.state.faceBall = 0;
  b.state.targetFacing = 0;
  b.state.cachedTravelDirection = 0;
  scene.Place(runner, {0, 0, 0}, 0, 4.5f);
  EXPECT_TRUE(LOCO_steerStrafe(runner, Instance(), 0.4f, 5, false, &s, &f, -1));
  EXPECT_EQ(s, MOVERT::MatchBank()->FindSequence("6SP_TO_STAND_90L")) << "the ball at heading +0.25";
  // Above 6 and not sharp, the run steering takes the whole tick.
  scene.Place(runner, {0, 0, 0}, 0, 6.5f);
  LOCO_steerStrafe(runner, Instance(), 0.1f, 6.5f, false, &s, &f, -1);
  EXPECT_NEAR(Instance()->GetFacing(), LOCO_getTurnRate(6.5f), 1e-6f) << "the facing follows the travel";
  // The direction holds until the direction-hold tick.
  scene.Place(runner, {0, 0, 0}, 0, 2);
  b.directionHold = SIM_now() + 5;
  LOCO_steerStrafe(runner, Instance(), 0.1f, 2, false, &s, &f, -1);
  EXPECT_FLOAT_EQ(Instance()->GetMoveDirection(), 0);
}

TEST_F(LocoScene, ScriptedSteeringTurnsSlowlyAndNeverChooses) {
  scene.Place(runner, {0, 0, 0}, 0, 1);
  locotest::Body& b = scene.B(runner);
  b.task = 25;
  b.state.targetFacing = 0.25f;
  LOCO_update(runner, 0.25f, 1, false, false, -1);
  EXPECT_NEAR(Instance()->GetFacing(), 0.016666668f, 1e-6f) << "6 degrees a tick";
  EXPECT_NEAR(Instance()->GetMoveDirection(), 0.055555556f, 1e-6f) << "20 degrees below speed 2";
  EXPECT_EQ(scene.Actor(runner)->CurrentInstance()->GetTypeHash(), MOVERT::MoveGroupInstance::TypeHash());
}

TEST_F(LocoScene, UserMoveInputFromTheDribbleDirection) {
  scene.Place(runner, {0, 0, 0}, 0.1f, 3);
  float d = 9, s = 9;
  LOCO_getUserMoveInput(runner, &d, &s);
  EXPECT_FLOAT_EQ(s, 0) << "no dribble direction: stand";
  LOCO_setDribbleDirectionSource([](const Player*, float* h) {
    *h = 0.3f;
    return true;
  });
  LOCO_getUserMoveInput(runner, &d, &s);
  EXPECT_FLOAT_EQ(d, 0.25f) << "snapped to 45 degrees";
  EXPECT_FLOAT_EQ(s, 6.0f);
  scene.B(runner).sprint = true;
  LOCO_getUserMoveInput(runner, &d, &s);
  EXPECT_FLOAT_EQ(s, 8.75f);
  LOCO_setDribbleDirectionSource(nullptr);
}

}  // namespace

namespace {

TEST_F(LocoScene, AFullPoolKeepsWhatPlays) {
  BALL_placeAt({0, 0, 500}, false);
  scene.Place(runner, {0, 0, 0}, 0, 6);
  MOVERT::SequenceInstance* before = scene.Actor(runner)->CurrentInstance().get();
  std::vector<MOVERT::SeqInstPtr> hold;
  const auto* canned = SEQ_asCanned(MOVERT::MatchBank()->FindSequence("5SP_FWD_STOP"));
  while (MOVERT::SeqInstPtr s = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(canned, 1.0f, 0.0f, false))
    hold.push_back(s);
  EXPECT_EQ(MOVERT::SequenceInstancePool::InUse(), MOVERT::SequenceInstancePool::SlotCount());
  LOCO_update(runner, 0.45f, 6, false, false, -1);
  EXPECT_EQ(scene.Actor(runner)->CurrentInstance().get(), before) << "no stop could be made";
}

}  // namespace

namespace {

TEST_F(LocoScene, SnapShapesTheTravelNotTheFacing) {
  BALL_placeAt({0, 0, 500}, false);
  scene.Place(runner, {0, 0, 0}, 0, 5);
  const MOVERT::Sequence* s = nullptr;
  float f = 0;
  // 0.05 lies within 0.75 of 45 degrees of the travel's multiple (0): the
  // travel holds; the facing still turns toward the wish.
  LOCO_steerRun(runner, Instance(), 0.05f, 5, true, &s, &f, -1);
  EXPECT_FLOAT_EQ(Instance()->GetMoveDirection(), 0);
  EXPECT_NEAR(Instance()->GetFacing(), 0.025f, 1e-6f);
  // 0.1 lies beyond: it snaps to 45 degrees and the travel turns toward it.
  scene.Place(runner, {0, 0, 0}, 0, 5);
  LOCO_steerRun(runner, Instance(), 0.1f, 5, true, &s, &f, -1);
  EXPECT_NEAR(Instance()->GetMoveDirection(), 0.025f, 1e-6f);
}

}  // namespace

namespace {

// A sequence's motion reads its speed and direction tags as whole numbers:
// units per tick and degrees (a negative direction wraps into the turn).
TEST(LocoMotion, SpeedAndDirectionTagsAreWholeNumbers) {
  locotest::Scene scene;
  ASSERT_TRUE(locotest::LoadBank(std::string(locotest::kFixtureBank) + R"(
seq canned WALK_TAGGED
  tag 39 0 4
  tag 40 0 -270
  key clip=WALK end=40 limit=40
)"));
  const MOVERT::Sequence* s = MOVERT::MatchBank()->FindSequence("WALK_TAGGED");
  ASSERT_NE(s, nullptr);
  const SeqMotion m = SEQ_getMotion(s);
  EXPECT_FLOAT_EQ(m.speed, 4.0f);
  EXPECT_FLOAT_EQ(m.direction, 0.25f);
}

}  // namespace
