// Kick requests: validation against the player's task, the actions built in
// the slot, refresh, adjustment, finalization, the roll decision and its
// draws, the open-pass search and the clearance curl.
#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/balltest.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace {

// Fixture with one field player who may kick, standing on the ball at the origin. Tests send
// requests into his slot, move the clock by hand where age matters, and read the slot's launch
// data together with the call counts and last arguments that the sandbox services keep.
class AimKick : public BallTest {
 protected:
  void SetUp() override {
    BallTest::SetUp();
    kicker = P(0, 7);
    kicker->task = 26;
    kicker->position = {0, 0, 0};
    BALL_placeAt({0, 0, 0}, false);
    // Each plan starts out the same: receiver P(0, 9), target 300 across and 900 ahead, 40 ticks,
    // curl 0.01, back spin 0.02 and apex 120. Expectations with 300, 900 or 40 come from here;
    // tests that need other answers overwrite single entries before the request.
    for (PassPlan& p : K().plans) p = PassPlan{P(0, 9), {300, 0, 900}, 40, 0.01f, 0.02f, 120, 0, 0};
  }
  SandboxKick& K() { return sandbox.kick; }
  KickRequestSlot& Slot() { return *KICKREQ_getSlot(kicker); }
  // Everything not set here is zero, so the class bytes are off and the target-time types have no
  // target or ticks until a test fills them in.
  KickInput Input(int type) {
    KickInput in{};
    in.type = type;
    in.direction = 0.05f;
    in.power = 0.5f;
    in.kickPoint = {0, 0, 0};
    return in;
  }
  Player* kicker = nullptr;
};

TEST_F(AimKick, RequestsNeedAKickingTask) {
  struct Case {
    int task, type;
    bool keeper, accepted;
  };
  // The two rows with KICK_PASS_TARGET_TIME share task 5 and differ only in the player: the keeper
  // is accepted, the field player is not.
  const Case cases[] = {{5, KICK_PASS, false, false},       {26, KICK_PASS, false, true},
                        {27, KICK_SHOT, false, true},       {35, KICK_CROSS, false, true},
                        {10, KICK_LOB, false, true},        {5, KICK_PASS_TARGET_TIME, true, true},
                        {5, KICK_PASS_TARGET_TIME, false, false}, {5, KICK_COLLISION_TAG, false, false}};
  for (const Case& c : cases) {
    Player* p = c.keeper ? P(0, 0) : kicker;
    p->task = c.task;
    KickRequestSlot* slot = KICKREQ_getSlot(p);
    // Rows share the kicker's slot, so without the reset an earlier accepted request would leave
    // active at 1 and spoil the check of a refused one.
    slot->Reset();
    EXPECT_EQ(slot->Request(c.type, Input(c.type), p), c.accepted) << c.task << " " << c.type;
    EXPECT_EQ(slot->active, c.accepted ? 1 : 0);
  }
}

TEST_F(AimKick, TypesOutsideTheTableAreRefusedAndLeaveTheSlot) {
  ASSERT_TRUE(Slot().Request(KICK_PASS, Input(KICK_PASS), kicker));
  // A copy, not a reference: it has to keep the speed from before the refused requests to compare
  // with the live slot.
  KICK_REQUEST_DEF before = Slot().request;
  // -1 lies just below the table and 14 equals KICK_TYPE_COUNT, the first value past it.
  for (int type : {-1, 14, 99}) {
    EXPECT_FALSE(Slot().Request(type, Input(type), kicker)) << type;
    EXPECT_EQ(Slot().kickType, KICK_PASS);
    EXPECT_EQ(Slot().request.speed, before.speed);
    EXPECT_NE(Slot().action, nullptr);
  }
}

TEST_F(AimKick, OnlyTheCollisionTagIsAcceptedAfterTheKickStarted) {
  ASSERT_TRUE(Slot().Request(KICK_LOB, Input(KICK_LOB), kicker));
  // Set by hand in place of a running kick animation; from here the slot holds on to the lob
  // against each type but the tag.
  Slot().kickStarted = 1;
  float speed = Slot().request.speed;
  for (int type = 0; type < KICK_TYPE_COUNT; ++type) {
    if (type == KICK_COLLISION_TAG) continue;
    EXPECT_FALSE(Slot().Request(type, Input(type), kicker)) << type;
    EXPECT_EQ(Slot().kickType, KICK_LOB);
    EXPECT_EQ(Slot().request.speed, speed);
  }
  KickInput tag = Input(KICK_COLLISION_TAG);
  tag.distance = 1680;
  EXPECT_TRUE(Slot().Request(KICK_COLLISION_TAG, tag, kicker));
  EXPECT_EQ(Slot().kickType, KICK_COLLISION_TAG);
  EXPECT_EQ(Slot().request.kind, KICKKIND_TAG);
  // An empty slot also answers class 0, so this check means something only together with the type
  // and kind above.
  EXPECT_EQ(Slot().GetKickClass(), 0);
}

TEST_F(AimKick, KickCodesNameTheFamily) {
  struct Case {
    int type, kickClass, code;
  };
  // Types are written as numbers in KickType order. Type 8, the lob, has class 1 and code 3, while
  // type 9, the lob through, shares the class but has code 4.
  const Case cases[] = {{0, 4, 0},  {1, 2, 1},  {2, 2, 2},  {3, 2, 2},  {4, 1, 3},  {5, 1, 3},  {6, 1, 3},
                        {7, 1, 3},  {8, 1, 3},  {9, 1, 4},  {10, 1, 3}, {11, 0, 0}, {12, 2, 2}, {13, 1, 4}};
  for (const Case& c : cases) {
    Slot().Reset();
    KickInput in = Input(c.type);
    // Types 12 and 13 take their target and ticks from the input instead of from a plan.
    in.target = {200, 0, 900};
    in.ticks = 40;
    ASSERT_TRUE(Slot().Request(c.type, in, kicker)) << c.type;
    EXPECT_EQ(Slot().GetKickClass(), c.kickClass) << c.type;
    EXPECT_EQ(Slot().GetKickCode(), c.code) << c.type;
    EXPECT_EQ(Slot().GetKickCode2(), c.code) << c.type;
  }
  Slot().Reset();
  EXPECT_EQ(Slot().GetKickClass(), 0);
  EXPECT_EQ(Slot().IsArmed(), 0);
}

TEST_F(AimKick, PassBuildsAGroundPassFromThePassingSystemsPlan) {
  KickInput in = Input(KICK_PASS);
  in.byte1 = 1;
  ASSERT_TRUE(Slot().Request(KICK_PASS, in, kicker));
  const KICK_REQUEST_DEF& r = Slot().request;
  EXPECT_EQ(K().lastPassKind, 1);
  EXPECT_EQ(r.kind, KICKKIND_PASS);
  EXPECT_EQ(r.launchMethod, KICKLAUNCH_GROUND);
  EXPECT_EQ(r.pass.receiver, P(0, 9));
  EXPECT_EQ(r.pass.ticks, 40);
  COORD3 v;
  // The expected velocity is solved with the roll decision the request stored, since that decision
  // can depend on a random draw.
  BALL_solvePrettyPass({0, 0, 0}, {300, 0, 900}, 40, 0, r.pass.rollDecision, &v);
  EXPECT_FLOAT_EQ(r.speed, MATH_sqrt(v.x * v.x + v.y * v.y + v.z * v.z));
  EXPECT_FLOAT_EQ(r.heading, MATH_atan2Turns(300, 900));
  EXPECT_EQ(Slot().IsArmed(), 1);
  // The one-two byte sets up kind 9 and starts the one-two.
  Slot().Reset();
  in.byte2 = 1;
  ASSERT_TRUE(Slot().Request(KICK_PASS, in, kicker));
  EXPECT_EQ(K().lastPassKind, 9);
  EXPECT_EQ(K().oneTwoStarts, 1);
}

TEST_F(AimKick, RefreshRunsAtMostEverySecondTick) {
  ASSERT_TRUE(Slot().Request(KICK_SHOT, Input(KICK_SHOT), kicker));
  // Read after the request, so that prepares made while building the action are not counted.
  int prepares = K().prepares;
  for (int t = 0; t < 6; ++t) {
    SIM_setNow(SIM_now() + 1);
    Slot().Refresh();
  }
  // Six calls on six successive ticks give three prepares; a refresh on each tick would give six.
  EXPECT_EQ(K().prepares - prepares, 3);
}

// The match loop's kick action update refreshes held requests at the slot's
// pace, and none whose player has left the tasks that may kick.
TEST_F(AimKick, KickActionUpdateRefreshesHeldRequestsOfKickingPlayers) {
  ASSERT_TRUE(Slot().Request(KICK_SHOT, Input(KICK_SHOT), kicker));
  int prepares = K().prepares;
  for (int t = 0; t < 6; ++t) {
    SIM_setNow(SIM_now() + 1);
    BALLPLAY_kickActions();
  }
  EXPECT_EQ(K().prepares - prepares, 3);
  // Task 5 is not a kicking task. The request itself stays in the slot, and only the update passes
  // over it.
  kicker->task = 5;
  prepares = K().prepares;
  for (int t = 0; t < 4; ++t) {
    SIM_setNow(SIM_now() + 1);
    BALLPLAY_kickActions();
  }
  EXPECT_EQ(K().prepares, prepares);
  // Nor one whose kick animation has started.
  kicker->task = 26;
  // The task is back at 26, so the started kick is the only thing left that can hold the refresh
  // back.
  Slot().kickStarted = 1;
  for (int t = 0; t < 4; ++t) {
    SIM_setNow(SIM_now() + 1);
    BALLPLAY_kickActions();
  }
  EXPECT_EQ(K().prepares, prepares) << "a started kick is not refreshed";
}

TEST_F(AimKick, AdjustFollowsTheStickUntilTheKickStarts) {
  KickInput in = Input(KICK_SHOT);
  ASSERT_TRUE(Slot().Request(KICK_SHOT, in, kicker));
  // A fresh normal shot: only the power follows the stick.
  EXPECT_EQ(Slot().action->aimMode, 1);
  // Power and direction both change, so the checks show that one is taken over and the other stays
  // at the 0.05 of the request.
  in.power = 0.9f;
  in.direction = 0.2f;
  Slot().Adjust(in);
  EXPECT_EQ(Slot().action->power, 0.9f);
  EXPECT_EQ(Slot().action->direction, 0.05f);
  // Another type's input changes nothing.
  KickInput pass = Input(KICK_PASS);
  pass.power = 0.1f;
  Slot().Adjust(pass);
  EXPECT_EQ(Slot().action->power, 0.9f);
  // After the start a normal shot keeps its power; a one-timer's power
  // still follows the stick.
  Slot().kickStarted = 1;
  // A value different from the held 0.9, so that an adjustment let through by mistake would show.
  in.power = 0.3f;
  Slot().Adjust(in);
  EXPECT_EQ(Slot().action->power, 0.9f);
  // Needed before the next shot: a started slot refuses every type but the collision tag.
  Slot().Reset();
  KickInput oneTimer = Input(KICK_SHOT);
  oneTimer.byte3 = 1;
  ASSERT_TRUE(Slot().Request(KICK_SHOT, oneTimer, kicker));
  Slot().kickStarted = 1;
  oneTimer.power = 0.3f;
  oneTimer.direction = 0.2f;
  Slot().Adjust(oneTimer);
  EXPECT_EQ(Slot().action->power, 0.3f);
  EXPECT_EQ(Slot().action->direction, 0.05f);
}

TEST_F(AimKick, ShotLaunchDataComeFromTheShootingSystem) {
  // Chosen for a whole speed: 9 + 16 + 144 = 169, whose root is the 13 expected below.
  K().shotVelocity = {3, 4, 12};
  K().shotHeading = 0.02f;
  K().shotGoalLineX = -60;
  KickInput in = Input(KICK_SHOT);
  in.byte3 = 1;  // one-timer
  ASSERT_TRUE(Slot().Request(KICK_SHOT, in, kicker));
  const KICK_REQUEST_DEF& r = Slot().request;
  EXPECT_EQ(r.kind, KICKKIND_SHOT);
  EXPECT_EQ(r.launchMethod, KICKLAUNCH_SHOT);
  EXPECT_FLOAT_EQ(r.speed, 13);
  EXPECT_EQ(r.heading, 0.02f);
  EXPECT_EQ(r.animClass, 2);
  EXPECT_EQ(r.shot.target.x, -60);
  EXPECT_EQ(r.shot.target.y, 48);
  EXPECT_EQ(r.shot.target.z, 2520);
  EXPECT_EQ(K().begins, 1);
  EXPECT_EQ(Slot().IsArmed(), 1);
  // The first field is 0, so the request stays a shot, and the contact value 0.7 goes into its
  // tail.
  KickContact contact{0, 0.7f, 0, 0, 0};
  Slot().Finalize(contact);
  EXPECT_EQ(Slot().request.shot.contact, 0.7f);
}

TEST_F(AimKick, KeptShotBeginsAgainWithItsHeldAim) {
  KickInput in = Input(KICK_SHOT);
  ASSERT_TRUE(Slot().Request(KICK_SHOT, in, kicker));
  in.byte4 = 1;
  in.direction = 0.3f;
  int begins = K().begins;
  // Sent without a reset on purpose: the kept shot builds on the aim mode of the action already in
  // the slot, which a reset would lose.
  ASSERT_TRUE(Slot().Request(KICK_SHOT, in, kicker));
  EXPECT_EQ(K().begins, begins + 1);
  // aimMode 1 was held: the direction comes from the input.
  EXPECT_EQ(K().lastDirection, 0.3f);
  EXPECT_EQ(Slot().IsArmed(), 1);
  K().inOneTimer = true;
  // While the shooting system reports a one-timer, the kept shot is accepted but does not begin
  // again.
  ASSERT_TRUE(Slot().Request(KICK_SHOT, in, kicker));
  EXPECT_EQ(K().begins, begins + 1);
}

TEST_F(AimKick, FinalizeSwitchingToATagKeepsTheDirectionAndDistance) {
  ASSERT_TRUE(Slot().Request(KICK_LOB, Input(KICK_LOB), kicker));
  Slot().kickStarted = 1;
  // The leading 1 is switchToTag, which turns the started lob into a collision tag at the contact.
  KickContact contact{1, 0, 0, 0, 0};
  Slot().Finalize(contact);
  EXPECT_EQ(Slot().kickType, KICK_COLLISION_TAG);
  const KickTagTail& tag = Slot().request.tag;
  // The direction is that of the lob's target, about 0.0512 turns, and not the input's 0.05. The
  // two are close, but the float comparison still tells them apart.
  EXPECT_FLOAT_EQ(tag.direction, MATH_atan2Turns(300, 900));
  // 950 units to the lob target: between 480 and 1680.
  float d = MATH_sqrt(300 * 300 + 900 * 900);
  // The distance is about 948.7, so the cap is 9 + 468.7 / 1200 * 8, about 12.12.
  EXPECT_NEAR(tag.speedCap, 9 + (d - 480) / 1200 * 8, 1e-3);
}

TEST_F(AimKick, FinalizedLobIsHeldWithinReachAndHeading) {
  // Far beyond the reach expected below, straight ahead and off the ground, so that distance,
  // heading and height must each be corrected.
  K().plans[2].target = {0, 30, 2000};
  K().plans[2].curl = 0.02f;
  ASSERT_TRUE(Slot().Request(KICK_LOB, Input(KICK_LOB), kicker));
  ball().travelHeading = 0.25f;
  // In field order: no switch to a tag, contact value 0, reach kind 2, heading limit on, spin sign
  // -1.
  KickContact contact{0, 0, 2, 1, -1};
  Slot().Finalize(contact);
  const KickLobTail& lob = Slot().request.lob;
  EXPECT_EQ(K().reachLimits, 1);
  EXPECT_NEAR(MATH_distanceXZ({0, 0, 0}, lob.target), 480, 1e-2);
  // 0.0556 turns is 20 degrees. The target's heading of 0 lies 90 degrees from the ball's travel,
  // so it is pulled to the near edge of that limit, about 0.194 turns.
  EXPECT_NEAR(MATH_atan2Turns(lob.target.x, lob.target.z), 0.25f - 0.055555556f, 1e-5);
  EXPECT_EQ(lob.target.y, 0);
  // The curl against the contact's spin is cleared.
  EXPECT_EQ(lob.curl, 0);
  EXPECT_EQ(Slot().request.launchMethod, KICKLAUNCH_AIMED);
  EXPECT_GT(K().effectsCleared, 0);
}

TEST_F(AimKick, RollDecisionAndItsDraws) {
  struct Case {
    float distance;
    int ticks;
    bool flag;
    int draws;
    int rolled;  // 1 yes, 0 no, -1 by the draw
  };
  const Case cases[] = {
      {500, 40, true, 1, -1},   // short with the flag: one draw
      {700, 40, true, 0, 0},    // long with the flag: never
      {300, 80, false, 0, 1},   // slow enough: no draw
      {1000, 20, false, 1, -1}, // fast but short: one draw
      {2000, 20, false, 0, 0},  // over 1280 and fast: never rolled
  };
  for (const Case& c : cases) {
    COORD3 target = {0, 0, c.distance};
    COORD3 v;
    BALL_solveGroundPassFromBall(target, c.ticks, 0, &v);
    // Checks the table itself: in rows without the flag, a solved ground speed under 14 must go
    // with a certain roll. A changed solver then fails here and not in a puzzling way below.
    if (!c.flag) {
      ASSERT_EQ(MATH_sqrt(v.x * v.x + v.z * v.z) < 14, c.rolled == 1) << c.distance;
    }
    // Counts the draws as well as the answer, because an extra draw in a settled case would shift
    // the random sequence for whatever draws next.
    int before = SSRand::DrawCount();
    bool roll = ShouldGroundPassRoll(target, c.ticks, c.flag);
    EXPECT_EQ(SSRand::DrawCount() - before, c.draws) << c.distance;
    // Rows marked -1 depend on the random value, so only their number of draws is checked.
    if (c.rolled >= 0) {
      EXPECT_EQ(roll, c.rolled == 1) << c.distance;
    }
  }
}

TEST_F(AimKick, OpenPassKeepsTheBestOfFiftyFiveCandidates) {
  // Both limits are set here so that the expected reach does not hang on whatever values the
  // shared settings held before.
  Settings::Instance().SetInt("MAX_USER_PASS_DIST", 100);
  Settings::Instance().SetInt("MIN_USER_PASS_DIST", 8);
  KickInput in = Input(KICK_OPEN_PASS);
  in.direction = 0;
  in.power = 0.5f;
  // The best candidate: power offset +0.02, direction offset -2 steps.
  float dir = -2 * 0.0027777778f, reach = float(int(0.52f * 1600)) + 128;
  // The offsets give a power of 0.52, hence a reach of 832 + 128 = 960 units, turned by two steps
  // of one degree to the negative side.
  K().bestTarget = {reach * std::sin(dir * 6.2831855f), 0, reach * std::cos(dir * 6.2831855f)};
  ASSERT_TRUE(Slot().Request(KICK_OPEN_PASS, in, kicker));
  EXPECT_EQ(K().scores, 55);
  const KickPassTail& p = Slot().request.pass;
  EXPECT_NEAR(MATH_distanceXZ(p.target, K().bestTarget), 0, 0.05f);
  // 0.52 * 60 is 31.2 and is cut to 31, so the pass takes 61 ticks.
  EXPECT_EQ(p.ticks, 30 + int(0.52f * 60));
  // The fixture's plans all name a receiver, so a null here shows that the open pass does not
  // carry one over.
  EXPECT_EQ(p.receiver, nullptr);
}

TEST_F(AimKick, ClearanceCurlTurnsAgainstTheFacing) {
  struct Case {
    float facing;
    COORD3 target;
    bool zone;
    float curl;
  };
  // 2400 units: e = (2400 - 480) / 2880 * 0.0125.
  float e = (2400.0f - 480) / 2880 * 0.0125f;
  // At 2400 units e is 1920 / 2880 * 0.0125, about 0.00833. At 6000 the same formula would give
  // 0.024, but the curl stops at 0.0125. In the zone it reaches about 0.0133, so that limit does
  // not hold after the zone factor.
  const Case cases[] = {
      {0.0f, {0, 0, 2400}, false, 0},      // straight ahead: no curl
      {0.1f, {0, 0, 2400}, false, -e},     // facing right of the target
      {-0.1f, {0, 0, 2400}, false, e},     // facing left of it
      {0.47f, {0, 0, 2400}, false, 0},     // nearly backwards: no curl
      {0.1f, {0, 0, 6000}, false, -0.0125f},
      {0.1f, {0, 0, 2400}, true, -e * 2 * 0.8f},
  };
  for (const Case& c : cases) {
    kicker->facing = c.facing;
    K().inZone = c.zone;
    // Appears as the factor 0.8 in the zone row alone; the other rows expect a curl without it.
    K().longPassing = 80;
    EXPECT_NEAR(KICK_getClearanceCurl(kicker, c.target), c.curl, 1e-6) << c.facing << " " << c.target.z;
  }
}

TEST_F(AimKick, ClearanceRefreshKeepsItsCurlAndBackSpinAndStoresTheSecondEffect) {
  kicker->facing = 0.1f;
  // The plan has no curl and no back spin, so the nonzero curl and the 0.02 checked below come
  // from the clearance itself.
  K().plans[11] = PassPlan{nullptr, {0, 0, 2400}, 60, 0, 0, 0, 0, 0};
  KickInput in = Input(KICK_CLEARANCE);
  ASSERT_TRUE(Slot().Request(KICK_CLEARANCE, in, kicker));
  // A reference into the slot, so the later checks read the refreshed data; the curl is copied out
  // first to have the old value to compare with.
  const KickLobTail& l = Slot().request.lob;
  float curl = l.curl;
  ASSERT_NE(curl, 0);
  EXPECT_EQ(l.backSpin, 0.02f);
  // The effects turn the target, keep the curl handed to them and give a
  // second spin value; a facing changed since the request is not read again.
  K().refineSets = true;
  K().refined = PassPlan{nullptr, {100, 0, 2300}, 55, curl, 0.7f, 0, 0, 0};
  // The opposite facing would flip the curl's sign if the refresh worked it out again.
  kicker->facing = -0.1f;
  // Two ticks on, because a refresh on the next tick could be skipped and leave the old data in
  // place.
  SIM_setNow(SIM_now() + 2);
  Slot().Refresh();
  EXPECT_EQ(l.curl, curl);
  // The refined plan's 0.7 lands in spin2, while the clearance's own back spin stays.
  EXPECT_EQ(l.backSpin, 0.02f);
  EXPECT_EQ(l.spin2, 0.7f);
  EXPECT_EQ(l.ticks, 55);
  EXPECT_EQ(Slot().request.target.x, 100);
  EXPECT_EQ(l.receiver, nullptr);
}

TEST_F(AimKick, CollisionTagCapsTheSpeedByDistanceAndTurn) {
  struct Case {
    float distance, facing;
    float cap;
  };
  // The input's direction is 0.05, so the first three rows have no turn. 1080 units gives 9 + 600
  // / 1200 * 8 = 13, and 3000 stops at 17. The last row faces 0.375 turns, or 135 degrees, away
  // and falls back to 9 in spite of its distance.
  const Case cases[] = {{100, 0.05f, 9}, {1080, 0.05f, 13}, {3000, 0.05f, 17}, {3000, 0.05f + 0.375f, 9}};
  for (const Case& c : cases) {
    Slot().Reset();
    kicker->facing = c.facing;
    KickInput in = Input(KICK_COLLISION_TAG);
    in.distance = c.distance;
    ASSERT_TRUE(Slot().Request(KICK_COLLISION_TAG, in, kicker));
    EXPECT_NEAR(Slot().request.tag.speedCap, c.cap, 1e-4) << c.distance << " " << c.facing;
  }
  // In his own penalty area heading into his own goal: the goal flag.
  Slot().Reset();
  // The kicker's side attacks towards +z, so this is near his own goal, and a direction of 0.5
  // points straight at it.
  kicker->position = {0, 0, -2300};
  kicker->facing = 0.5f;
  KickInput in = Input(KICK_COLLISION_TAG);
  in.direction = 0.5f;
  // By distance alone this would give a cap of 9, so the 17 below can only come from the goal
  // case.
  in.distance = 100;
  ASSERT_TRUE(Slot().Request(KICK_COLLISION_TAG, in, kicker));
  EXPECT_EQ(Slot().request.tag.speedCap, 17);
  EXPECT_GT(Slot().request.tag.b.y, 0);
}

TEST_F(AimKick, RecentLoftedRequests) {
  ASSERT_TRUE(Slot().Request(KICK_LOB, Input(KICK_LOB), kicker));
  EXPECT_TRUE(Slot().IsRecentLoftedRequest());
  // At 21 ticks old the lob no longer counts as recent.
  SIM_setNow(SIM_now() + 21);
  EXPECT_FALSE(Slot().IsRecentLoftedRequest());
  ASSERT_TRUE(Slot().Request(KICK_CLEARANCE, Input(KICK_CLEARANCE), kicker));
  // A clearance has the same kick class as a lob, 1, but is left out even when fresh, so the class
  // alone does not decide this.
  EXPECT_FALSE(Slot().IsRecentLoftedRequest());
  ASSERT_TRUE(Slot().Request(KICK_PASS, Input(KICK_PASS), kicker));
  EXPECT_FALSE(Slot().IsRecentLoftedRequest());
}

TEST_F(AimKick, ResetAllEmptiesEverySlot) {
  ASSERT_TRUE(Slot().Request(KICK_PASS, Input(KICK_PASS), kicker));
  // The opponent needs a kicking task too, or his request would be refused. Holding one request on
  // each side shows that the reset reaches both teams.
  P(1, 3)->task = 26;
  ASSERT_TRUE(KICKREQ_getSlot(P(1, 3))->Request(KICK_SHOT, Input(KICK_SHOT), P(1, 3)));
  KICKREQ_resetAll();
  EXPECT_EQ(Slot().active, 0);
  EXPECT_EQ(Slot().action, nullptr);
  EXPECT_EQ(KICKREQ_getSlot(P(1, 3))->active, 0);
  // The launch data are zeroed along with the action, so a later reader of the slot does not see
  // the old pass's speed.
  EXPECT_EQ(Slot().request.speed, 0);
}

}  // namespace
