/*
 * Checks how competing claims on the next touch of the ball are settled between two sides. A claim
 * carries a player, an absolute tick, a point and a flag; the earliest becomes the record and its
 * player the ball's controller, while a beaten claim stays on file for its side and can be elected
 * after a release. The fixture assigns tasks and sets the clock first, because elections look at
 * the claimants' tasks and queries count ticks from now. A second suite reuses that setup to check
 * how contacts of canned sequences move the ball.
 */
#include <gtest/gtest.h>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/loco/animlist.h"

namespace {

// Player a stands for side 0 and b for side 1. With the clock at 100, a claim for tick 130 lies 30
// ticks ahead.
class NextTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    a = scene.P(0, 6);
    b = scene.P(1, 6);
    scene.SetTask(a, TASK_DRIBBLE, 0, false);
    scene.SetTask(b, TASK_FIRST_TOUCH, 0, false);
    SIM_setNow(100);
  }
  controltest::DribbleScene scene;
  Player* a = nullptr;
  Player* b = nullptr;
};

TEST_F(NextTouch, EarliestClaimantControlsTheBall) {
  EXPECT_EQ(NEXTTOUCH_claim(b, 130, {1, 0, 1}, 0), b);
  EXPECT_EQ(BALL_state().controller, b);
  // A later claim of the other side does not take it.
  EXPECT_EQ(NEXTTOUCH_claim(a, 140, {2, 0, 2}, 1), b);
  EXPECT_EQ(BALL_state().controller, b);
  EXPECT_EQ(NEXTTOUCH_record().tick, 130);
  EXPECT_EQ(NEXTTOUCH_record().flag, 0) << "the winner's flag stays";
  // An earlier one does.
  EXPECT_EQ(NEXTTOUCH_claim(a, 120, {3, 0, 3}, 0), a);
  EXPECT_EQ(BALL_state().controller, a);
  // The beaten claim stays on file for side 1 although a now holds the record.
  EXPECT_EQ(NEXTTOUCH_sideClaimTick(1), 130);
}

// b files first, so a takes the record by side and not by order of filing; b's repeated claim for
// the same tick then fails to win it back.
TEST_F(NextTouch, SameTickClaimKeepsSideZero) {
  NEXTTOUCH_claim(b, 125, {0, 0, 0}, 0);
  EXPECT_EQ(NEXTTOUCH_claim(a, 125, {0, 0, 0}, 0), a);
  NEXTTOUCH_claim(b, 125, {0, 0, 0}, 0);
  EXPECT_EQ(NEXTTOUCH_record().player, a) << "a tie keeps side 0";
  Player* who = nullptr;
  std::int32_t tick = 0;
  ASSERT_TRUE(NEXTTOUCH_findEarliest(&who, &tick, nullptr, nullptr, nullptr));
  EXPECT_EQ(who, a);
}

// Tick 110 beats 135, so b returns to the record only through the release, and must come back with
// the flag it was filed with.
TEST_F(NextTouch, ReleaseReelectsTheOtherClaimWithItsFlag) {
  NEXTTOUCH_claim(b, 135, {5, 0, 5}, 1);
  NEXTTOUCH_claim(a, 110, {0, 0, 0}, 0);
  ASSERT_EQ(NEXTTOUCH_record().player, a);
  // The dribble's exit switches the task before it releases the claim.
  scene.SetTask(a, TASK_POSITION, 0, false);
  NEXTTOUCH_release(a);
  EXPECT_EQ(NEXTTOUCH_record().player, b);
  EXPECT_EQ(NEXTTOUCH_record().valid, 1);
  EXPECT_EQ(NEXTTOUCH_record().flag, 1);
  EXPECT_EQ(BALL_state().controller, b);
  // Queries: a past claim is filtered, the flagged one skipped on request.
  const Player* who = nullptr;
  EXPECT_TRUE(BALL_getNextTouch(&who, nullptr, nullptr, false));
  EXPECT_FALSE(BALL_getNextTouch(&who, nullptr, nullptr, true));
  Player* toucher = nullptr;
  float ahead = 0;
  ASSERT_TRUE(BALLPLAY_nextTouch(&toucher, &ahead));
  EXPECT_EQ(toucher, b);
  // Claim tick 135 less the clock's 100.
  EXPECT_FLOAT_EQ(ahead, 35);
  // One tick past the claim, so the query that succeeded above now finds nothing.
  SIM_setNow(136);
  EXPECT_FALSE(BALL_getNextTouch(&who, nullptr, nullptr, false));
}

// b's tick 105 would beat 150, but the election passes over it because b's task changed after the
// claim was filed.
TEST_F(NextTouch, ClaimsOfPlayersNoLongerBallPlayersAreIgnored) {
  NEXTTOUCH_claim(b, 105, {0, 0, 0}, 0);
  scene.SetTask(b, TASK_POSITION, 0, false);
  EXPECT_EQ(NEXTTOUCH_claim(a, 150, {0, 0, 0}, 0), a);
  // A kicker whose kick has left the foot is no ball player either.
  scene.SetTask(b, TASK_DRIBBLE, 0, false);
  scene.F(b).subState = DRIBBLE_SUB_KICK;
  scene.I(b).kickStruck = 1;
  EXPECT_EQ(TEAM_findBallPlayer(1), nullptr);
}

TEST_F(NextTouch, ImminenceOwnClaimAndPredictedTouch) {
  // A claim 15 ticks ahead counts as imminent for its own player; b has filed nothing and so is
  // not imminent.
  NEXTTOUCH_claim(a, 115, {7, 0, 8}, 0);
  EXPECT_FALSE(NEXTTOUCH_isNotImminent(a));
  EXPECT_TRUE(NEXTTOUCH_isNotImminent(b));
  // The later claim becomes the player's own tick, while 115 is still reported as the earliest
  // pending one.
  NEXTTOUCH_claim(a, 120, {7, 0, 8}, 0);
  EXPECT_TRUE(NEXTTOUCH_isNotImminent(a)) << "20 ticks away is not imminent";
  COORD3 point{0, 0, 0};
  float ticks = 0;
  ASSERT_TRUE(BALLPLAY_predictedTouch(a, &point, &ticks));
  EXPECT_FLOAT_EQ(point.z, 8);
  EXPECT_FLOAT_EQ(ticks, 20);
  std::int32_t earliest = 0, claim = 0;
  ASSERT_TRUE(DRIBBLE_getClaimTimes(a, &earliest, &claim));
  EXPECT_EQ(claim, 120);
  EXPECT_EQ(earliest, 115) << "the earlier pending claim";
  // This player has filed no claim, so there is no touch to predict.
  EXPECT_FALSE(BALLPLAY_predictedTouch(scene.P(0, 2), &point, &ticks));
}

}  // namespace

namespace {

class Contacts : public NextTouch {
 protected:
  // Sets the ball at height 0, 18 units from the player along z, so each contact starts from the
  // same position.
  void Place() {
    scene.Place(a, {0, 0, 0}, 0, 0);
    BALL_placeAt({0, 0, 18}, false);
  }
};

TEST_F(Contacts, SecondContactAboveEightIsLaunchedElseRolled) {
  for (const char* name : {"TWO_TOUCH_HIGH", "TWO_TOUCH_LOW"}) {
    Place();
    DRIBBLE_INFO_DEF& info = scene.I(a);
    info.kickSequence = SEQ_asCanned(MOVERT::MatchBank()->FindSequence(name));
    // The contact is due on the current tick, so a single call of the state function carries it
    // out.
    info.eventTick = SIM_now();
    // Read after Place(), so that a difference found later comes from the second touch and not
    // from placing the ball.
    const std::int32_t serial = BALL_state().motionSerial;
    ASSERT_EQ(dribble_stateSecondTouch(&info, a), 1);
    EXPECT_EQ(scene.F(a).subState, DRIBBLE_SUB_KICK);
    EXPECT_EQ(info.eventTick, SIM_now() + 8);
    EXPECT_NE(BALL_state().motionSerial, serial);
    EXPECT_EQ(info.ballSerial, BALL_state().motionSerial);
    const float vy = BALL_state().forecast.launchVelocity.y;
    // Index 10 is the first letter after "TWO_TOUCH_", H or L.
    if (name[10] == 'H') EXPECT_GT(vy, 0.5f) << "launched through the air";
    else EXPECT_LT(vy, 0.5f) << "rolled";
    EXPECT_EQ(NEXTTOUCH_record().player, a);
    EXPECT_EQ(NEXTTOUCH_record().tick, info.eventTick);
  }
}

TEST_F(Contacts, CannedContactOfNoTravelPlacesTheBall) {
  Place();
  DRIBBLE_INFO_DEF& info = scene.I(a);
  const auto* move = SEQ_asCanned(MOVERT::MatchBank()->FindSequence("CANNED_MOVE"));
  DEKE_INFO_DEF& deke = info.deke;
  deke.contact.startRoot = {0, 0, 0};
  deke.contact.startFacing = 0;
  deke.contact.rate = 1;
  ASSERT_TRUE(dribble_planContact(a, &deke, move, 0));
  EXPECT_EQ(deke.contact.contactFrame, 10);
  // With no ticks to travel there is no roll to wait for, so playing the contact must put the ball
  // on the target at once.
  EXPECT_EQ(deke.contact.travelTicks, 0);
  EXPECT_FLOAT_EQ(deke.contact.target.z, 30);
  dribble_playPlannedContact(a, &deke, move);
  EXPECT_FLOAT_EQ(BALL_state().position.z, 30) << "placed at the target";
  EXPECT_EQ(info.touchCount, 1);
  // The next contact is planned from the current one.
  EXPECT_EQ(deke.contact.contactFrame, 20);
  EXPECT_EQ(deke.contact.travelTicks, 6);
  EXPECT_NEAR(deke.contact.target.x, 60, 1e-3f);
  // Planning onward from frame 20 reports false, and the plan's mode then reads 1.
  EXPECT_FALSE(dribble_planContact(a, &deke, move, 20));
  EXPECT_EQ(deke.contact.mode, 1);
}

}  // namespace
