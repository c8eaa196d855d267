/*
 * Drives a dribbling player through a scripted match scene and checks the state he leaves behind:
 * turn bands, touches, stop and shield requests, kicks, head looks and event reports. The scene
 * tests share a fixture: StartDribble puts him on the run, a request function files a kick,
 * dribble_tryKick starts it, and repeated MatchTick calls carry it to the strike, after which he
 * has left TASK_DRIBBLE. Bus events are copied into a static log that SetUp empties, so Count and
 * Last see what the current test published. Headings are in turns: 0 runs up the pitch along +z,
 * 0.25 points along +x.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform/util/rand.h"

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"

namespace {

using controltest::DribbleScene;

// --- the dribble tables' bands ------------------------------------------------------

TEST(DribbleBands, TurnSectors) {
  // The values sit on the band edges: 32.4 degrees is still sector 0 and 32.5 is already 1, so a
  // sector includes its lower edge. Negative angles wrap: -40 is 320 degrees, between 302.5 and
  // 327.5, hence sector 7, and -100 is 260, hence sector 6.
  struct Case {
    float degrees;
    int sector;
  } const cases[] = {{0, 0},     {32.4f, 0}, {32.5f, 1}, {57.4f, 1}, {57.5f, 2},  {122.5f, 3}, {147.5f, 4},
                     {180, 4},   {212.5f, 5}, {237.5f, 6}, {302.5f, 7}, {327.5f, 0}, {-30, 0}, {-40, 7},    {-100, 6}};
  // The function takes turns, so the table's degrees are divided by 360; the streamed angle names
  // the failing row.
  for (const Case& c : cases) EXPECT_EQ(DRIBBLE_getTurnSector(c.degrees / 360.0f), c.sector) << c.degrees;
  // 0.06 turns is 21.6 degrees and 0.07 is 25.2, so the pair brackets the edge between the first
  // two octants. A negative eighth of a turn wraps to the last octant instead of giving a negative
  // index.
  EXPECT_EQ(DRIBBLE_getOctant(0.06f), 0);
  EXPECT_EQ(DRIBBLE_getOctant(0.07f), 1);
  EXPECT_EQ(DRIBBLE_getOctant(-0.125f), 7);
  EXPECT_EQ(DRIBBLE_getGaitClass(7.25f), 2);
  EXPECT_EQ(DRIBBLE_getGaitClass(3.0f), 0);
  EXPECT_EQ(DRIBBLE_getSpeedClass(7.25f), 2);
  EXPECT_EQ(DRIBBLE_getSpeedClass(2.0f), 1);
}

TEST(DribbleBands, TouchTurnBands) {
  // Here the lower edge is outside the band: 57.5 gives no record and 57.6 gives the 67 one.
  // Positive turns pick the L record and negative ones the R record. The running bands leave gaps,
  // such as 77.5, 90 and 167.5, where the answer is -1 and the caller gets no turn record.
  struct Case {
    float degrees;
    int record;
  } const running[] = {{57.5f, -1},  {57.6f, TOUCH_TURN_67L}, {-70, TOUCH_TURN_67R}, {77.5f, -1},
                       {110, TOUCH_TURN_112L}, {-122.4f, TOUCH_TURN_112R}, {157, TOUCH_TURN_157L},
                       {167.5f, -1}, {90, -1}};
  for (const Case& c : running) EXPECT_EQ(DRIBBLE_runningTurnRecord(c.degrees / 360.0f), c.record) << c.degrees;
  // Sprinting has a record for each angle tried here. The sharpest turn has no right-hand variant
  // in this table: both 157.1 and -157.1 give TOUCH_SPRINT_180L, while -140 and -20 keep their own
  // R records.
  const Case sprinting[] = {{157, TOUCH_SPRINT_135L},  {157.1f, TOUCH_SPRINT_180L}, {-157.1f, TOUCH_SPRINT_180L},
                            {-140, TOUCH_SPRINT_135R}, {112.1f, TOUCH_SPRINT_135L}, {111.9f, TOUCH_SPRINT_23L},
                            {-20, TOUCH_SPRINT_23R}};
  for (const Case& c : sprinting) EXPECT_EQ(DRIBBLE_sprintTurnRecord(c.degrees / 360.0f), c.record) << c.degrees;
  EXPECT_FLOAT_EQ(DRIBBLE_getReach(2).push, 98);
  EXPECT_EQ(DRIBBLE_getReach(3).strideDelay, 6);
}

// --- the scene ---------------------------------------------------------------------------------

class Dribble : public ::testing::Test {
 protected:
  // The animation bank has to load before a test touches the scene, so a failed load aborts the
  // test here. The log is static and outlives the fixture object, which gtest builds anew for each
  // test, so its count must be reset or the events of an earlier test would be counted again.
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(locotest::kFixtureBank));
    Events().count = 0;
    // Five event ids share one callback; Record tells them apart by the id it is handed.
    for (int id : {84, 140, 141, 142, 200}) EVENTBUS_register(id, kEventPayloadBytes[id], Record);
    dribbler = scene.P(0, 7);
    mate = scene.P(0, 9);
  }
  // Fixed storage for up to 512 events. Payloads are aligned to 8 bytes because Last hands out a
  // raw pointer that tests cast to structs holding pointers.
  struct Log {
    int count = 0;
    int ids[512];
    alignas(8) std::uint8_t payloads[512][kEventPayloadMax];
  };
  // A function-local static, since Record is registered as a plain callback without a fixture
  // pointer and still has to reach the log.
  static Log& Events() {
    static Log log;
    return log;
  }
  // Events beyond the 512th are dropped silently, which keeps the writes inside the arrays; a test
  // that publishes more would see too low a Count.
  static void Record(std::int32_t id, const void* payload) {
    Log& l = Events();
    if (l.count >= 512) return;
    l.ids[l.count] = id;
    // The dribbling code's records are read whole (the bus's sizes are
    // what its other listeners read).
    std::size_t n = kEventPayloadBytes[id];
    // Tests cast the payloads of 84 and 200 to these structs, so the whole struct must be copied;
    // with the bus's size the fields behind it would hold stale bytes from an earlier event.
    if (id == 84) n = sizeof(DribbleKickFields);
    if (id == 200) n = sizeof(DribbleBreakawayFields);
    std::memcpy(l.payloads[l.count], payload, n);
    ++l.count;
  }
  // Adds the comparison's result, 1 for a match and 0 otherwise.
  static int Count(int id) {
    int n = 0;
    for (int i = 0; i < Events().count; ++i) n += Events().ids[i] == id;
    return n;
  }
  // Searches from the newest event back and returns null if the id was never logged. The pointer
  // leads into the static log, so it is good until the count is reset and the entry is
  // overwritten; callers assert Count first.
  static const void* Last(int id) {
    for (int i = Events().count - 1; i >= 0; --i)
      if (Events().ids[i] == id) return Events().payloads[i];
    return nullptr;
  }
  // The dribbler runs up the pitch with the ball a stride ahead.
  MOVERT::DribbleInstance* StartDribble(float speed = 5) {
    // Fixed starting picture: the dribbler at z -1000 heading up the pitch, the ball 30 units in
    // front of him, the stick fully forward and the mate off to the +x side. The placing comes
    // before dribble_startRun so that the run begins from this position and speed. Callers that
    // use the returned instance check it for null first.
    scene.Place(dribbler, {0, 0, -1000}, 0, speed);
    BALL_placeAt({0, 0, -970}, false);
    scene.Stick(dribbler, 0, 1);
    scene.Place(mate, {500, 0, 0}, 0, 1);
    MOVERT::DribbleInstance* d = dribble_startRun(dribbler, nullptr, 0, 0, false);
    return d;
  }
  // Owned by the fixture, so each test gets a fresh scene; the two player pointers below belong to
  // it and are filled in SetUp.
  DribbleScene scene;
  Player* dribbler = nullptr;
  Player* mate = nullptr;
};

// The team AI's stop touch holds the wanted speed at 0 for its 20 ticks;
// a new one is refused until more than 20 ticks after the last began, and
// outside the dribble none starts.
TEST_F(Dribble, AStopTouchHoldsTheDribblerForItsTicksAndWaitsOutTheLast) {
  // Starts at 6 so that the free wanted speed differs clearly from the 0 of the stop touch. The 20
  // ticks beforehand let the run settle.
  ASSERT_NE(StartDribble(6), nullptr);
  for (int t = 0; t < 20; ++t) scene.MatchTick();
  EXPECT_FLOAT_EQ(dribble_desiredSpeed(dribbler, false), 6);
  ASSERT_TRUE(DRIBBLE_requestStopTouch(dribbler, 1));
  const std::int32_t start = SIM_now();
  // The loop has no end condition of its own: it leaves when a second request is granted, and the
  // assertion on t stops it if that never happens. With 20 stop ticks, t 0 to 19 are active, t 20
  // is inactive but still refused because 20 is not more than 20, and t 21 is granted.
  for (std::int32_t t = 0;; ++t) {
    const bool active = DRIBBLE_isStopTouchActive(dribbler);
    EXPECT_EQ(active, t < kStopTouchTicks) << t;
    EXPECT_FLOAT_EQ(dribble_desiredSpeed(dribbler, false), active ? 0.0f : 6.0f) << t;
    // Asked on each pass, which also shows that a refused request does not prolong the running
    // stop. It comes after the two checks above because a granted one would start a new hold and
    // change what they read.
    const bool again = DRIBBLE_requestStopTouch(dribbler, 1);
    EXPECT_EQ(again, SIM_now() - start > kStopTouchTicks) << t;
    if (again) break;
    scene.MatchTick();
    ASSERT_LT(t, 40);
  }
  EXPECT_EQ(SIM_now() - start, 21);
  // A first-touch player asks in vain.
  Player* other = scene.P(0, 3);
  scene.SetTask(other, TASK_FIRST_TOUCH, 0, false);
  EXPECT_FALSE(DRIBBLE_requestStopTouch(other, 1));
  EXPECT_FALSE(DRIBBLE_isStopTouchActive(other));
}

// Shielding for the team AI: the nearest opponent within 288 becomes the
// dribble's shield opponent and the dribbler runs no faster than 4.5 until
// the shield ends; a stop sets his wanted speed to 0 at once.
TEST_F(Dribble, AShieldAskedForTakesTheNearestOpponentInReach) {
  MOVERT::DribbleInstance* d = StartDribble(6);
  ASSERT_NE(d, nullptr);
  Player* opp = scene.P(1, 5);
  scene.Place(opp, {300, 0, 0}, 0, 0);
  for (int t = 0; t < 10; ++t) scene.MatchTick();
  // Started with no opponent near, so the wish to shield and the opponent it finds can be checked
  // apart: the first is true at once, the second is filled in by later ticks.
  DRIBBLE_startShield(dribbler, true, true);
  EXPECT_TRUE(DRIBBLE_isShieldWanted(dribbler));
  // Out of reach: nobody to shield against, the pace is held down.
  const COORD3 at = scene.Actor(dribbler)->RootPosition();
  // The opponent is placed relative to where the dribbler is now, 40 units beyond the reach. With
  // a reach of 288 that is 328 away, and the margin covers the distance run in the one tick before
  // the check.
  scene.Place(opp, {at.x + kShieldReach + 40, 0, at.z}, 0, 0);
  scene.MatchTick();
  EXPECT_EQ(DRIBBLE_getShieldOpponent(dribbler), nullptr);
  EXPECT_LE(d->targetSpeed, kShieldSpeed + 1e-4f);
  // The dribbler has moved during the tick, so his position is read again before the opponent is
  // put 40 units inside the reach, at 248.
  const COORD3 now = scene.Actor(dribbler)->RootPosition();
  scene.Place(opp, {now.x + kShieldReach - 40, 0, now.z}, 0, 0);
  scene.MatchTick();
  EXPECT_EQ(DRIBBLE_getShieldOpponent(dribbler), opp);
  DRIBBLE_endShield(dribbler);
  EXPECT_FALSE(DRIBBLE_isShieldWanted(dribbler));
  EXPECT_EQ(DRIBBLE_getShieldOpponent(dribbler), nullptr);
  // Ending the shield lifts the cap but the target speed needs some ticks to climb back above it.
  for (int t = 0; t < 20; ++t) scene.MatchTick();
  EXPECT_GT(d->targetSpeed, kShieldSpeed) << "free to run again";
  DRIBBLE_stopIfMoving(dribbler);
  EXPECT_FLOAT_EQ(scene.I(dribbler).speed, 0);
  EXPECT_FLOAT_EQ(d->targetSpeed, 0);
}

TEST_F(Dribble, BeginFromFirstTouchKeepsTheRecord) {
  // The task must be set before DRIBBLE_begin, since the task he comes from decides whether the
  // record is kept. The fields then get odd values that a reset would visibly wipe.
  scene.SetTask(dribbler, TASK_FIRST_TOUCH, 0, false);
  DRIBBLE_INFO_DEF& info = scene.I(dribbler);
  // A touch count above zero is what makes him the possessor below.
  info.touchCount = 3;
  info.exitRequested = 1;
  info.claimTick = 77;
  info.kickPower = 0.7f;
  info.trapLaunched = 1;
  scene.Place(dribbler, {0, 0, 0}, 0, 3);
  ASSERT_TRUE(DRIBBLE_begin(dribbler));
  EXPECT_EQ(scene.B(dribbler).task, TASK_DRIBBLE);
  EXPECT_EQ(info.claimTick, 77);
  EXPECT_EQ(info.exitRequested, 1) << "from the first touch the whole record is kept";
  EXPECT_FLOAT_EQ(info.kickPower, 0.7f);
  EXPECT_EQ(BALL_state().possessor, dribbler) << "a player with touches possesses the ball";
  EXPECT_EQ(info.ballSerial, BALL_state().motionSerial);
  // His trap's flag too: the ball serial of a touch still reaches his record.
  EXPECT_EQ(info.trapLaunched, 1);
  EXPECT_TRUE(DRIBBLE_setBallSerial(dribbler, 901));
  EXPECT_EQ(info.ballSerial, 901);
  // From another task the exit request is cleared.
  Player* other = scene.P(0, 3);
  // Same request flag, but this player was never put into the first touch, so beginning the
  // dribble clears it.
  scene.I(other).exitRequested = 1;
  scene.Place(other, {100, 0, 0}, 0, 3);
  DRIBBLE_begin(other);
  EXPECT_EQ(scene.I(other).exitRequested, 0);
}

TEST_F(Dribble, RunsWithTheBallAlongTheStickAndClaimsItsTouches) {
  MOVERT::DribbleInstance* d = StartDribble();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(scene.F(dribbler).subState, DRIBBLE_SUB_RUN);
  float nearest = 1e9f, farthest = 0;
  bool claimed = false;
  for (int t = 0; t < 200; ++t) {
    // The stick turns halfway through: the first 100 ticks give the distance up the pitch, the
    // second 100 the sideways part.
    if (t == 100) scene.Stick(dribbler, 0.125f, 1);
    scene.MatchTick();
    ASSERT_EQ(scene.B(dribbler).task, TASK_DRIBBLE) << "tick " << t;
    const float gap = MATH_distanceXZ(scene.Actor(dribbler)->RootPosition(), BALL_state().position);
    nearest = std::min(nearest, gap);
    farthest = std::max(farthest, gap);
    // A claim on the next touch can come and go between ticks, so it is gathered over the whole
    // run rather than read at the end.
    claimed = claimed || (NEXTTOUCH_record().valid && NEXTTOUCH_record().player == dribbler);
  }
  const COORD3 at = scene.Actor(dribbler)->RootPosition();
  EXPECT_GT(at.z, -1000 + 600) << "ran up the pitch";
  EXPECT_GT(at.x, 100) << "turned to the stick's 45 degrees";
  EXPECT_GE(scene.I(dribbler).touchCount, 4);
  EXPECT_LT(farthest, 200) << "the ball stays at his feet";
  EXPECT_TRUE(claimed);
  EXPECT_EQ(BALL_state().controller, dribbler);
  EXPECT_GT(scene.announcedTouches, 0);
}

// A kick request opens the charge window, which holds the run's direction
// and pace; a request that never becomes a kick (a button the team AI
// pressed and let go without arming it) leaves it open only for its ticks,
// then the stick steers again.
TEST_F(Dribble, AChargeWindowThatRunsOutGivesTheStickBack) {
  ASSERT_NE(StartDribble(), nullptr);
  // The stick asks for 45 degrees from the start. A direction still near 0 after 30 ticks can
  // therefore come from the open window and not from a stick that points straight ahead.
  scene.Stick(dribbler, 0.125f, 1);
  DRIBBLE_setCharge(dribbler, 50);
  for (int t = 0; t < 30; ++t) scene.MatchTick();
  EXPECT_TRUE(scene.I(dribbler).chargeActive);
  EXPECT_LT(std::fabs(scene.I(dribbler).direction), 0.01f) << "the window holds the run straight up the pitch";
  for (int t = 30; t < 200; ++t) {
    scene.MatchTick();
    ASSERT_EQ(scene.B(dribbler).task, TASK_DRIBBLE) << "tick " << t;
  }
  // By now the window has closed without a kick, and the direction has to have reached the stick's
  // 0.125 turns.
  EXPECT_FALSE(scene.I(dribbler).chargeActive);
  EXPECT_NEAR(scene.I(dribbler).direction, 0.125f, 0.01f);
  EXPECT_GT(scene.Actor(dribbler)->RootPosition().x, 100) << "turned to the stick's 45 degrees";
}

// Once the ball is out his due touches leave the dead ball alone: a touch
// would count as a kick and take the restart from its taker.
TEST_F(Dribble, NoTouchOfTheBallOncePlayStopped) {
  ASSERT_NE(StartDribble(), nullptr);
  for (int t = 0; t < 40; ++t) scene.MatchTick();
  const std::int32_t touches = scene.I(dribbler).touchCount;
  // Without at least one touch in the first 40 ticks the unchanged count below would prove nothing
  // about the stopped play.
  ASSERT_GE(touches, 1);
  scene.situation = 8;
  // Both the ball's motion serial and his touch count are compared, so a touch that moves the ball
  // and one that is merely counted would each be noticed over the 100 ticks.
  const std::int32_t serial = BALL_state().motionSerial;
  for (int t = 0; t < 100; ++t) scene.MatchTick();
  EXPECT_EQ(BALL_state().motionSerial, serial);
  EXPECT_EQ(scene.I(dribbler).touchCount, touches);
  scene.situation = 9;
}

TEST_F(Dribble, ReleasedStickSlowsToAStop) {
  StartDribble(5);
  // A stick magnitude of 0.2 counts as released: the wanted speed is 0, not a slow walk. With a
  // kick pending the wanted speed is 6, more than the 5 he started with, so that he keeps going to
  // his contact.
  scene.Stick(dribbler, 0, 0.2f);
  EXPECT_FLOAT_EQ(dribble_desiredSpeed(dribbler, false), 0);
  scene.I(dribbler).kickPending = 1;
  EXPECT_FLOAT_EQ(dribble_desiredSpeed(dribbler, false), 6) << "a pending kick keeps him running";
  scene.I(dribbler).kickPending = 0;
  for (int t = 0; t < 150; ++t) scene.MatchTick();
  EXPECT_LT(scene.Actor(dribbler)->CurrentInstance()->GetSpeed(), 2.0f);
}

TEST_F(Dribble, TouchlineTriesLeftThenRight) {
  StartDribble();
  const float hw = PITCH_constants().halfWidth;
  DRIBBLE_INFO_DEF& info = scene.I(dribbler);
  // 120 units from the line, running straight at it is refused but a 25 degree turn, 25/360 =
  // 0.0694 turns, is enough. From 0.25 the plus side points slightly back towards -z.
  BALL_placeAt({hw - 120, 0, 0}, false);
  info.direction = 0.25f;  // straight at the touch line
  dribble_keepInPitch(dribbler);
  EXPECT_NEAR(info.direction, 0.25f + 0.06944445f, 1e-6f) << "+25 degrees first";
  // At 10 units from the line a turn of 25 degrees either way still crosses it, so the direction
  // stays as it was.
  BALL_placeAt({hw - 10, 0, 0}, false);
  info.direction = 0.25f;
  dribble_keepInPitch(dribbler);
  EXPECT_FLOAT_EQ(info.direction, 0.25f) << "neither helps: unchanged";
  // Now the ball is also 40 units from the -z goal line. Plus 25 degrees leans towards that line
  // and fails, while minus 25 leans up the pitch and is taken.
  BALL_placeAt({hw - 120, 0, -PITCH_constants().halfLength + 40}, false);
  info.direction = 0.25f;
  dribble_keepInPitch(dribbler);
  EXPECT_NEAR(info.direction, 0.25f - 0.06944445f, 1e-6f) << "-25 when +25 crosses the goal line";
}

TEST_F(Dribble, ChallengersArePickedOnTheirSidesTicks) {
  StartDribble();
  Player* own = scene.P(0, 2);
  Player* opp = scene.P(1, 2);
  // Both sides have a chaser ready and nobody possesses the ball, so whether a side picks depends
  // on the tick alone.
  scene.chaser[0] = own;
  scene.chaser[1] = opp;
  BALL_state().possessor = nullptr;
  scene.I(dribbler).touchCount = 3;
  scene.picks.clear();
  scene.reactions = 0;
  std::vector<int> oppSent;
  // Sixteen consecutive ticks hold two multiples of 8, 16 and 24, and eight odd numbers. The last
  // touch state is cleared before each call so that a player sent on one tick is not counted again
  // on the next.
  for (int tick = 16; tick < 32; ++tick) {
    SIM_setNow(tick);
    scene.lastTouchState = nullptr;
    dribble_arbitrate(dribbler);
    if (scene.lastTouchState == opp) oppSent.push_back(tick);
  }
  // Expected list, built from the rule: (16, 0), (17, 1), (19, 1) and so on up to (31, 1), ten
  // entries. A multiple of 8 is even, so the two branches cannot claim the same tick.
  std::vector<std::pair<std::int32_t, std::int32_t>> want;
  for (int tick = 16; tick < 32; ++tick) {
    if (tick % 8 == 0) want.emplace_back(tick, 0);
    else if (tick % 2 == 1) want.emplace_back(tick, 1);
  }
  EXPECT_EQ(scene.picks, want) << "side 0 on ticks divisible by 8, the other side on its own parity";
  EXPECT_EQ(oppSent, (std::vector<int>{17, 19, 21, 23, 25, 27, 29, 31}));
  EXPECT_NE(scene.lastTouchState, own) << "the own side's dribbling ball player keeps the ball";
  EXPECT_EQ(scene.reactions, 0) << "a free ball is not reacted to, picked or not";
  // A possessor with several touches is not free to be taken: the opposing
  // side reacts to him instead.
  BALL_state().possessor = dribbler;
  scene.picks.clear();
  // 33 is odd, a tick on which the other side would pick if the ball were free; the empty list is
  // thus due to the possessor and not to the timing.
  SIM_setNow(33);
  dribble_arbitrate(dribbler);
  EXPECT_TRUE(scene.picks.empty());
  EXPECT_EQ(scene.reactions, 1);
}

TEST_F(Dribble, ExitOnANewSerialSetsTheCooldown) {
  StartDribble();
  scene.MatchTick();
  // A serial that differs from the ball's tells the dribble that something else has set the ball
  // moving, so the update ends it. The cooldown may be either of two lengths and the exit is
  // reported once.
  scene.I(dribbler).ballSerial = -2;
  DRIBBLE_update(dribbler);
  EXPECT_NE(scene.B(dribbler).task, TASK_DRIBBLE);
  const std::int32_t cool = scene.F(dribbler).exitCooldown;
  EXPECT_TRUE(cool == 8 || cool == 12) << cool;
  EXPECT_EQ(scene.dribbleReports, 1);
}

TEST_F(Dribble, PushOfASideTurnIsShorterEarlyInTheMatch) {
  MOVERT::DribbleInstance* d = StartDribble(6);
  ASSERT_NE(d, nullptr);
  scene.MatchTick();
  // The root straight behind the contact along the kick: no sideways part.
  d->SetRootPosition({0, 0, 0});
  BALL_placeAt({0, 0, 20}, false);
  // The instance is set up by hand so that the kick distance depends on the tick and the sector
  // alone: a fixed side-turn record, no member, fixed skill and speed.
  d->playingRecord = DRIBBLE_touchRecord(TOUCH_TURN_112L);
  d->touchMember = nullptr;
  d->sector = 3;
  d->kickDirection = 0;
  d->touchTimer = 0;
  d->skill = 0.5f;
  d->targetSpeed = 6;
  // 1600 is the last tick with the shorter push and 1601 the first with the full one; the
  // difference is 40.
  SIM_setNow(1600);
  DRIBBLE_computeKickTarget(d);
  const float early = d->kickDistance;
  SIM_setNow(1601);
  DRIBBLE_computeKickTarget(d);
  EXPECT_NEAR(d->kickDistance - early, 40, 1e-3f);
  EXPECT_NEAR(d->kickDistance, DRIBBLE_getReach(1).push, 1e-3f) << "the run row's push";
  // Same tick and record, but the sharper sector 4 takes 15 off the run row's push.
  d->sector = 4;
  DRIBBLE_computeKickTarget(d);
  EXPECT_NEAR(d->kickDistance, DRIBBLE_getReach(1).push - 15, 1e-3f);
}

// --- kicks ---------------------------------------------------------------------------------

TEST_F(Dribble, RequestsOlderThanSixtyTicksAtTheFirstTouchAreDropped) {
  // The two ages lie on either side of the limit: 60 ticks is still played and returns 1, 61 is
  // dropped and returns 0x10000.
  for (int age : {60, 61}) {
    StartDribble();
    SIM_setNow(1000);
    // The age limit is tested with no touch made yet. The plan for the pass is filled in before
    // the request because the request needs it to find its receiver and target.
    scene.I(dribbler).touchCount = 0;
    scene.sandbox.kick.plans[1] = PassPlan{mate, {500, 0, 0}, 40, 0, 0, 0, 0, 0};
    ASSERT_TRUE(DRIBBLE_requestPass(dribbler, 0.2f, 0.5f, 0, false));
    EXPECT_EQ(scene.I(dribbler).kickPending, 1);
    SIM_setNow(1000 + age);
    const std::uint32_t r = dribble_tryKick(dribbler, nullptr, false);
    if (age == 60) {
      EXPECT_EQ(r, 1u);
      EXPECT_EQ(scene.I(dribbler).kickStarted, 1);
    } else {
      EXPECT_EQ(r, 0x10000u);
      EXPECT_EQ(scene.I(dribbler).kickPending, 0) << "dropped";
    }
    // The fixture lives through both passes of the loop, so he leaves the dribble, gets another
    // task and has his record zeroed; otherwise the started or dropped kick would still be in it
    // when StartDribble runs again.
    DRIBBLE_exit(dribbler, false);
    scene.SetTask(dribbler, TASK_POSITION, 0, false);
    std::memset(&scene.I(dribbler), 0, sizeof(DRIBBLE_INFO_DEF));
  }
}

// A trap of any other player, team mate or not, due more than 5 ticks
// before the kick's contact (plus 3) takes the ball first: the kick is not
// played and the dribbler goes to the touch state.
TEST_F(Dribble, AnEarlierTrapClaimOfATeamMateHoldsTheKickBack) {
  for (std::int32_t lead : {6, 5}) {
    StartDribble();
    scene.MatchTick();
    scene.I(dribbler).touchCount = 2;
    scene.sandbox.kick.plans[1] = PassPlan{mate, {500, 0, 0}, 40, 0, 0, 0, 0, 0};
    ASSERT_TRUE(DRIBBLE_requestPass(dribbler, 0.2f, 0.5f, 1, false));
    // The window ends 3 ticks after the kick's contact.
    KickContactSolution kick;
    // Solved before the mate gets his trap, to learn the contact frame; bit 0 of the result must
    // be set for the solution to be used.
    ASSERT_TRUE(dribble_solveKickContact(dribbler, &kick, false) & 1u);
    scene.SetTask(mate, TASK_FIRST_TOUCH, 0, false);
    scene.I(mate).trapLaunched = 1;
    // Places the trap exactly lead ticks before the window's end. If the contact is 10 ticks away,
    // the window ends at now + 13: a lead of 6 gives a trap at now + 7 and blocks the kick, a lead
    // of 5 gives now + 8 and lets it go.
    scene.I(mate).receiver.readyTick = SIM_now() + kick.contactFrame + 3 - lead;
    // Guards the set-up: with a very early contact the trap would fall in the past and the case
    // would test something else.
    ASSERT_GE(scene.I(mate).receiver.readyTick, SIM_now());
    // The counter runs on across both cases, so the difference is what this one call added.
    const int before = scene.touchStates;
    const std::uint32_t r = dribble_tryKick(dribbler, nullptr, false);
    EXPECT_EQ(r == 1u, lead <= 5) << lead;
    EXPECT_EQ(scene.touchStates - before, lead > 5 ? 1 : 0) << lead;
    DRIBBLE_exit(dribbler, false);
    scene.SetTask(mate, TASK_POSITION, 0, false);
    std::memset(&scene.I(mate), 0, sizeof(DRIBBLE_INFO_DEF));
    scene.SetTask(dribbler, TASK_POSITION, 0, false);
    std::memset(&scene.I(dribbler), 0, sizeof(DRIBBLE_INFO_DEF));
  }
}

TEST_F(Dribble, APassFromTheDribbleLeavesAtMostAtForty) {
  StartDribble();
  scene.MatchTick();
  scene.I(dribbler).touchCount = 2;
  // A far target in few ticks would want far more than 40.
  scene.sandbox.kick.plans[1] = PassPlan{mate, {2500, 0, 2500}, 20, 0, 0, 0, 0, 0};
  ASSERT_TRUE(DRIBBLE_requestPass(dribbler, 0.12f, 1.0f, 1, false));
  ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
  EXPECT_EQ(scene.F(dribbler).subState, DRIBBLE_SUB_KICK);
  // Bounded at 40 ticks so that a kick that is never struck ends in the failed check below instead
  // of an endless loop.
  for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
  EXPECT_NE(scene.B(dribbler).task, TASK_DRIBBLE) << "left the dribble at the launch";
  const COORD3 v = BALL_state().forecast.launchVelocity;
  // Horizontal speed alone is compared, as the height part is left out of the root. The second
  // check, above 39, shows that the limit was really reached.
  EXPECT_LE(std::sqrt(v.x * v.x + v.z * v.z), 40 + 1e-3f);
  EXPECT_GT(std::sqrt(v.x * v.x + v.z * v.z), 39);
  EXPECT_EQ(BALL_state().passReceiver, mate);
  EXPECT_EQ(Count(84), 1);
  EXPECT_EQ(scene.lastTouchState, mate) << "the receiver goes to his touch";
}

// The acceptance scenario: a user dribbles along a scripted stick path and
// passes to a team mate; the ball's forecast lands at the receiver.
TEST_F(Dribble, UserDribblesAScriptedPathAndPassesToATeamMate) {
  StartDribble(5);
  const COORD3 receiverAt{600, 0, 400};
  // The mate stands still and faces down the pitch, towards the dribbler.
  scene.Place(mate, receiverAt, 0.5f, 0);
  struct Step {
    int untilTick;
    float heading;
  } const path[] = {{60, 0.0f}, {120, 0.125f}, {170, 0.0f}};
  // Kept outside the loop over the path, since untilTick counts from the start: 60 ticks straight,
  // 60 at 45 degrees, then 50 straight.
  int tick = 0;
  for (const Step& s : path) {
    scene.Stick(dribbler, s.heading, 1);
    for (; tick < s.untilTick; ++tick) {
      scene.MatchTick();
      ASSERT_EQ(scene.B(dribbler).task, TASK_DRIBBLE) << "tick " << tick;
    }
  }
  // Taken after the dribble, because the aim has to run from where the ball is now and not from
  // where the path began. The x difference goes first into the arc tangent so that 0 means up the
  // pitch.
  const COORD3 from = BALL_state().position;
  const std::int32_t ticks = 45;
  scene.sandbox.kick.plans[1] = PassPlan{mate, receiverAt, ticks, 0, 0, 0, 0, 0};
  const float aim = MATH_atan2Turns(receiverAt.x - from.x, receiverAt.z - from.z);
  scene.Stick(dribbler, aim, 1);
  ASSERT_TRUE(DRIBBLE_requestPass(dribbler, aim, 0.6f, 1, false));
  for (int t = 0; t < 60 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
  ASSERT_NE(scene.B(dribbler).task, TASK_DRIBBLE) << "the pass was struck";
  const BALL_STATE_DEF& ball = BALL_state();
  EXPECT_EQ(ball.passReceiver, mate);
  // Equal serials mean that the pass noted on the ball belongs to its present motion and not to an
  // earlier one.
  EXPECT_EQ(ball.passSerial, ball.motionSerial);
  ASSERT_EQ(Count(84), 1);
  const auto* kick = static_cast<const DribbleKickFields*>(Last(84));
  EXPECT_EQ(kick->player, dribbler);
  EXPECT_EQ(kick->power, 60);
  // Where the forecast has the ball at the arrival: at the receiver.
  COORD3 at = ball.position;
  // Asks the forecast for the ball near the planned arrival. It may miss the receiver by up to 48
  // units, since the ball leaves from the kick's contact and not exactly from the spot the aim was
  // worked out from.
  BALL_forecastGetPosition(ticks - 1, true, &at, nullptr);
  EXPECT_LT(MATH_distanceXZ(at, receiverAt), 48) << at.x << " " << at.z;
  EXPECT_EQ(scene.lastTouchState, mate);
  EXPECT_EQ(scene.lastTouchStateTicks, ticks);
}

// --- head tracking -------------------------------------------------------------------------

TEST_F(Dribble, HeadTracking) {
  StartDribble();
  DribblePlayerFields& f = scene.F(dribbler);
  DRIBBLE_INFO_DEF& info = scene.I(dribbler);
  // The start tick is set by hand so that the 30 quiet ticks can be stepped over exactly: at +30
  // the countdown is left at 3, at +31 it runs.
  info.startTick = SIM_now();
  f.headLookMode = 1;
  f.headLookTicks = 3;
  SIM_setNow(info.startTick + 30);
  scene.looks = 0;
  DRIBBLE_updateHeadTracking(dribbler);
  EXPECT_EQ(f.headLookTicks, 3) << "nothing in the first 30 ticks";
  EXPECT_EQ(scene.looks, 0);
  SIM_setNow(info.startTick + 31);
  // One tick left, so this call brings the countdown to its end: it looks once and reloads the
  // timer with 25. The later cases set 1 again for the same reason.
  f.headLookTicks = 1;
  DRIBBLE_updateHeadTracking(dribbler);
  EXPECT_EQ(f.headLookTicks, 25);
  EXPECT_EQ(scene.looks, 1);
  EXPECT_FLOAT_EQ(scene.lastLook.z, BALL_state().position.z) << "mode 1 looks at the ball";
  // Mode 4 looks along the request; a facing far from it falls back to 1.
  KICKREQ_getSlot(dribbler)->request.heading = 0.5f;
  f.headLookMode = 4;
  f.headLookTicks = 1;
  DRIBBLE_updateHeadTracking(dribbler);
  EXPECT_EQ(f.headLookMode, 1);
  KICKREQ_getSlot(dribbler)->request.heading = 0.0f;
  f.headLookMode = 4;
  f.headLookTicks = 1;
  DRIBBLE_updateHeadTracking(dribbler);
  EXPECT_EQ(f.headLookMode, 4);
  EXPECT_FLOAT_EQ(scene.lastLook.y, 48);
  EXPECT_NEAR(scene.lastLook.z - scene.Actor(dribbler)->RootPosition().z, 2000, 1);
  // Here the timer is not set to 1 first: the skill move changes the mode and zeroes the timer
  // whatever was left on it.
  info.deke.skillActive = 1;
  DRIBBLE_updateHeadTracking(dribbler);
  EXPECT_EQ(f.headLookMode, 1) << "a skill move forces the ball";
  EXPECT_EQ(f.headLookTicks, 0);
}

}  // namespace

namespace {

TEST_F(Dribble, FullPowerShotAwayFromTheBoxIsDroppedBeforeTheFirstTouch) {
  // Both conditions are needed for a drop: full power across the pitch (0.25) is dropped, full
  // power towards the goal is not, and 0.9 across the pitch is not.
  struct Case {
    float aim, power;
    bool dropped;
  } const cases[] = {{0.25f, 1.0f, true}, {0.0f, 1.0f, false}, {0.25f, 0.9f, false}};
  for (const Case& c : cases) {
    StartDribble();
    // No touch made yet and a touch point on the centre spot, far from either box.
    scene.I(dribbler).touchCount = 0;
    scene.I(dribbler).touchPoint = {0, 0, 0};
    ASSERT_TRUE(DRIBBLE_requestShot(dribbler, c.aim, c.power, 1, 0, 0, false));
    ASSERT_EQ(scene.I(dribbler).kickPending, 1);
    // The kick direction is the stick's.
    scene.Stick(dribbler, c.aim, 1);
    const std::uint32_t r = dribble_tryKick(dribbler, nullptr, false);
    EXPECT_EQ(r == 0x10000, c.dropped) << c.aim << " " << c.power;
    EXPECT_EQ(scene.I(dribbler).kickPending == 0, c.dropped);
    DRIBBLE_exit(dribbler, false);
    scene.SetTask(dribbler, TASK_POSITION, 0, false);
    std::memset(&scene.I(dribbler), 0, sizeof(DRIBBLE_INFO_DEF));
  }
}

TEST_F(Dribble, QuickPassSettingBlendsOverThreeTicks) {
  for (int quick : {0, 1}) {
    // The setting lives in a singleton, so both cases write it explicitly and neither leans on a
    // value left by other code.
    StartDribble();
    Settings::Instance().SetInt("ALLOW_QUICK_PASS", quick);
    scene.I(dribbler).touchCount = 2;
    scene.sandbox.kick.plans[1] = PassPlan{mate, {500, 0, 0}, 30, 0, 0, 0, 0, 0};
    ASSERT_TRUE(DRIBBLE_requestPass(dribbler, 0.2f, 0.5f, 1, false));
    ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
    const float blend = scene.Actor(dribbler)->Channel()->GetBlendDuration();
    // With the setting on, the blend is a fixed 3 ticks; with it off, the kick sequence's own
    // blend time is used.
    if (quick) EXPECT_FLOAT_EQ(blend, 3);
    else EXPECT_FLOAT_EQ(blend, SEQ_getBlendTimeOf(MOVERT::MatchBank()->FindSequence("PASS_KICK")));
    DRIBBLE_exit(dribbler, false);
    scene.SetTask(dribbler, TASK_POSITION, 0, false);
    std::memset(&scene.I(dribbler), 0, sizeof(DRIBBLE_INFO_DEF));
  }
}

}  // namespace

namespace {

TEST_F(Dribble, BreakawayIsReportedOncePerSideAndPeriod) {
  const float L = PITCH_constants().halfLength;
  // Running at the opposing box with nobody in front of him.
  const float z = L - 864 - 200;
  scene.Place(dribbler, {0, 0, z}, 0, 7);
  scene.SetTask(dribbler, TASK_DRIBBLE, 0, false);
  SIM_setNow(100);
  DRIBBLE_reportBreakaway(dribbler);
  ASSERT_EQ(Count(200), 1);
  const auto* e = static_cast<const DribbleBreakawayFields*>(Last(200));
  EXPECT_EQ(e->player, dribbler);
  EXPECT_TRUE(e->zone & ZONE_OPPOSING_BOX);
  // 30 ticks after the first report, inside the wait of 1000.
  SIM_setNow(130);
  DRIBBLE_reportBreakaway(dribbler);
  EXPECT_EQ(Count(200), 1) << "the same side waits 1000 ticks";
  // 1100 ticks after the first report the wait is over, so the opponent 150 units ahead is what
  // holds this one back.
  SIM_setNow(1200);
  // An opponent in front of him stops the report.
  Player* opp = scene.P(1, 4);
  scene.Place(opp, {0, 0, z + 150}, 0.5f, 0);
  DRIBBLE_reportBreakaway(dribbler);
  EXPECT_EQ(Count(200), 1);
  // The opponent is now 300 units behind. That the report goes out at 1300 also shows that the
  // refused attempt at 1200 did not start a new wait.
  scene.Place(opp, {300, 0, z - 300}, 0.5f, 0);
  SIM_setNow(1300);
  DRIBBLE_reportBreakaway(dribbler);
  EXPECT_EQ(Count(200), 2) << "one behind him does not";
  // Too slow: nothing.
  DRIBBLE_resetBreakaway();
  scene.Place(dribbler, {0, 0, z}, 0, 5);
  SIM_setNow(1400);
  DRIBBLE_reportBreakaway(dribbler);
  EXPECT_EQ(Count(200), 2);
}

TEST_F(Dribble, BodyContactByTask) {
  StartDribble();
  Player* opp = scene.P(1, 3);
  // An opponent 100 units in front is not contact by itself.
  scene.Place(opp, {0, 0, -900}, 0.5f, 0);
  EXPECT_FALSE(PLAYER_isInBodyContact(dribbler));
  DRIBBLE_setShieldOpponentOf(dribbler, opp);
  EXPECT_EQ(DRIBBLE_getShieldOpponent(dribbler), opp);
  DRIBBLE_clearShieldOpponentOf(dribbler, opp);
  EXPECT_EQ(DRIBBLE_getShieldOpponent(dribbler), nullptr);
  // What counts as contact depends on the task: in task 31 it is the marking flag, in the first
  // touch it is having a partner. The trapper is checked before and after his partner is set to
  // show that the task alone is not enough.
  scene.SetTask(opp, 31, 0, false);
  scene.B(opp).markingContact = true;
  EXPECT_TRUE(PLAYER_isInBodyContact(opp));
  Player* trapper = scene.P(0, 5);
  scene.SetTask(trapper, TASK_FIRST_TOUCH, 0, false);
  EXPECT_FALSE(PLAYER_isInBodyContact(trapper));
  scene.I(trapper).partner = dribbler;
  EXPECT_TRUE(PLAYER_isInBodyContact(trapper));
}

}  // namespace

namespace {

TEST_F(Dribble, AShotFromTheRunIsStruckAtItsContact) {
  StartDribble();
  scene.MatchTick();
  // Touches already made, so the rules for a kick before the first touch do not apply.
  scene.I(dribbler).touchCount = 2;
  SandboxKick& kick = scene.sandbox.kick;
  ASSERT_TRUE(DRIBBLE_requestShot(dribbler, 0.0f, 0.8f, 1, 0, 0, false));
  // A result of 1 means the kick was started: its sequence is on the record and the head look has
  // switched, but the ball is struck in a later tick, at the contact.
  ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
  const MOVERT::CannedSequence* shot = SEQ_asCanned(MOVERT::MatchBank()->FindSequence("SHOT_KICK"));
  EXPECT_EQ(scene.I(dribbler).kickSequence, shot);
  EXPECT_EQ(scene.F(dribbler).headLookMode, 4) << "the head looks along the kick";
  for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
  EXPECT_EQ(kick.strikes, 1) << "the side's shooting system strikes it";
  EXPECT_EQ(kick.lastStrike.flags, 0x10u) << "a category-15 shot of the preferred (right) foot, with touches";
  EXPECT_FLOAT_EQ(kick.lastStrike.power, 0.8f) << "with the request's power";
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(kick.lastStrike.animFlags, shot->flags);
  EXPECT_EQ(kick.lastStrike.animKind, 15);
  EXPECT_EQ(scene.shots, 1);
  EXPECT_TRUE(BALL_state().status & BALLSTATUS_KICK_IN_FLIGHT);
  EXPECT_EQ(Count(84), 1);
  // The event carries the power as a whole percentage: 0.8 is reported as 80.
  EXPECT_EQ(static_cast<const DribbleKickFields*>(Last(84))->power, 80);
  EXPECT_GT(scene.sandbox.world.alertedFlagSets, 0) << "the keeper who must react hears of the shot";
}

// A shot filed already released (its keep byte set) with no shot held in
// the slot before it is struck along its own aim: an empty slot has no
// aim to keep.
TEST_F(Dribble, AReleasedShotOnAnEmptySlotIsStruckAlongItsAim) {
  // One aim to each side, so a lost sign or an aim replaced by 0 would both show.
  for (const float aim : {0.1f, -0.15f}) {
    SCOPED_TRACE(aim);
    StartDribble();
    scene.MatchTick();
    scene.I(dribbler).touchCount = 2;
    SandboxKick& kick = scene.sandbox.kick;
    // The sandbox counts strikes over both cases, so the second one is measured from the count it
    // starts with.
    const int strikes = kick.strikes;
    ASSERT_TRUE(DRIBBLE_requestShot(dribbler, aim, 0.8f, 1, 0, 0, false));
    ASSERT_EQ(scene.I(dribbler).kickPending, 1) << "armed at once";
    ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
    for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
    ASSERT_EQ(kick.strikes, strikes + 1);
    EXPECT_FLOAT_EQ(kick.lastStrike.direction, aim);
    DRIBBLE_exit(dribbler, false);
    scene.SetTask(dribbler, TASK_POSITION, 0, false);
    std::memset(&scene.I(dribbler), 0, sizeof(DRIBBLE_INFO_DEF));
  }
}

// Once the shot's kick animation has started, the power gauge the user
// still moves no longer reaches the strike: the shot keeps the power it
// was started with.
TEST_F(Dribble, AStartedShotKeepsItsPowerToTheStrike) {
  StartDribble();
  scene.MatchTick();
  scene.I(dribbler).touchCount = 2;
  SandboxKick& kick = scene.sandbox.kick;
  ASSERT_TRUE(DRIBBLE_requestShot(dribbler, 0.0f, 0.8f, 1, 0, 0, false));
  ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
  // Moves the power on the record after the start. The assertion after it makes sure the change
  // did arrive there, so the 0.8 at the strike must come from what the started shot kept.
  DRIBBLE_setKickPower(dribbler, 0.3f);
  ASSERT_FLOAT_EQ(scene.I(dribbler).kickPower, 0.3f) << "the gauge moved after the start";
  for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
  ASSERT_EQ(kick.strikes, 1);
  EXPECT_FLOAT_EQ(kick.lastStrike.power, 0.8f);
}

// The kick's report word of a shot is the flag word the shooting system was
// given, with 4 for a line straight at the keeper or 0x10 for one wide of
// him.
TEST_F(Dribble, AShotsKickReportCarriesItsFlagWordAndItsLineAgainstTheKeeper) {
  const struct {
    std::int32_t line;
    std::uint32_t report;
    std::int32_t shooter;  // each case a fresh player
  } cases[] = {{0, 0x14u, 7}, {1, 0x10u, 6}, {2, 0x20u, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // Emptied per case, or the count of kick events below would include those of earlier shooters.
    Events().count = 0;
    scene.shotLineClass = c.line;
    // StartDribble works on the member, so replacing it here moves the whole scenario to another
    // player.
    dribbler = scene.P(0, c.shooter);
    StartDribble();
    scene.MatchTick();
    scene.I(dribbler).touchCount = 2;
    ASSERT_TRUE(DRIBBLE_requestShot(dribbler, 0.0f, 0.8f, 1, 0, 0, false));
    ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
    for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
    ASSERT_EQ(Count(84), 1);
    EXPECT_EQ(scene.sandbox.kick.lastStrike.flags, 0x10u);
    EXPECT_EQ(static_cast<const DribbleKickFields*>(Last(84))->report, c.report);
  }
}

}  // namespace

namespace {

TEST_F(Dribble, RepeatedLobsStartTheReceiversRun) {
  StartDribble();
  scene.I(dribbler).touchCount = 2;
  // All the plans get the same content, so the test does not depend on which of them the lob looks
  // up.
  for (PassPlan& plan : scene.sandbox.kick.plans) plan = PassPlan{mate, {400, 0, 400}, 40, 0, 0, 120, 0, 0};
  ASSERT_TRUE(DRIBBLE_requestLob(dribbler, 0.1f, 0.7f, false));
  EXPECT_EQ(scene.attackRuns, 0) << "a first request starts no run";
  // The last argument marks a repeat. The repeat of a request that is still filed sends the
  // receiver running, with a delay of 60; after the cancel there is nothing to repeat and the call
  // is refused.
  ASSERT_TRUE(DRIBBLE_requestLob(dribbler, 0.1f, 0.7f, true));
  EXPECT_EQ(scene.attackRuns, 1);
  EXPECT_EQ(scene.lastRunDelay, 60);
  DRIBBLE_cancelKick(dribbler);
  EXPECT_FALSE(DRIBBLE_requestLob(dribbler, 0.1f, 0.7f, true)) << "a repeat needs the re-request mark";
}

// At the strike a cross's curl that turns against the kicking foot (its
// spin sign, from the kick animation's foot flags) is dropped; one that
// turns with it is kept.
TEST_F(Dribble, ACrossKeepsOnlyTheCurlOfItsKickingFoot) {
  const struct {
    float curl;
    std::int32_t crosser;  // each case a fresh player
  } cases[] = {{0.01f, 7}, {-0.01f, 6}};
  int dropped = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.curl);
    dribbler = scene.P(0, c.crosser);
    StartDribble();
    scene.MatchTick();
    scene.I(dribbler).touchCount = 2;
    for (PassPlan& plan : scene.sandbox.kick.plans) plan = PassPlan{mate, {400, 0, 400}, 40, c.curl, 0, 0, 0, 0};
    // Filed first as held, then repeated as released; the repeat arms the cross so that
    // dribble_tryKick can start it.
    ASSERT_TRUE(DRIBBLE_requestCross(dribbler, 0.1f, 0.7f, 0, false));
    ASSERT_TRUE(DRIBBLE_requestCross(dribbler, 0.1f, 0.7f, 1, true));
    ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
    const MOVERT::CannedSequence* kick = scene.I(dribbler).kickSequence;
    ASSERT_NE(kick, nullptr);
    // Equal bits, both set or both clear, give -1, different ones +1. With sign -1 a curl of 0.01
    // has the product -0.01, turns against the foot and is dropped to 0, while -0.01 is kept.
    const bool a = kick->flags & 0x4000, b = kick->flags & 0x10000;
    const float sign = a == b ? -1.0f : 1.0f;
    for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
    ASSERT_NE(scene.B(dribbler).task, TASK_DRIBBLE) << "struck";
    const bool against = c.curl * sign < 0;
    dropped += against;
    EXPECT_FLOAT_EQ(BALL_state().curl, against ? 0.0f : c.curl);
  }
  // The two curls have opposite signs, and exactly one must have been dropped, so both outcomes
  // were really exercised.
  EXPECT_EQ(dropped, 1);
}

// A dribbler's lofted kick or through ball waits unarmed while its button
// is held and is armed (the kick pending) by the release, the repeated
// request: without it the request stays in the slot and is never kicked.
TEST_F(Dribble, TheReleaseArmsALoftedKickOrAThroughBall) {
  // The request functions differ in their parameters, so small lambdas without captures bring them
  // to one signature; for the two crosses the release also changes the fourth argument from 0 to
  // 1.
  struct Case {
    const char* name;
    bool (*request)(Player*, bool);
  };
  const Case cases[] = {
      {"lob", [](Player* p, bool r) { return DRIBBLE_requestLob(p, 0.1f, 0.7f, r); }},
      {"lob through", [](Player* p, bool r) { return DRIBBLE_requestLobThrough(p, 0.1f, 0.7f, r); }},
      {"through pass", [](Player* p, bool r) { return DRIBBLE_requestThroughPass(p, 0.1f, 0.7f, r); }},
      {"cross", [](Player* p, bool r) { return DRIBBLE_requestCross(p, 0.1f, 0.7f, r ? 1 : 0, r); }},
      {"early cross", [](Player* p, bool r) { return DRIBBLE_requestEarlyCross(p, 0.1f, 0.7f, r ? 1 : 0, r); }},
  };
  StartDribble();
  scene.I(dribbler).touchCount = 2;
  for (PassPlan& plan : scene.sandbox.kick.plans) plan = PassPlan{mate, {400, 0, 400}, 40, 0, 0, 120, 0, 0};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the request of the previous kind. Otherwise its pending kick would still be on the
    // record and the check for an unarmed one would fail.
    DRIBBLE_cancelKick(dribbler);
    ASSERT_TRUE(c.request(dribbler, false));
    EXPECT_EQ(scene.I(dribbler).kickPending, 0) << "held: filed, not armed";
    ASSERT_TRUE(c.request(dribbler, true));
    EXPECT_EQ(scene.I(dribbler).kickPending, 1) << "released: armed";
    EXPECT_EQ(KICKREQ_getSlot(dribbler)->IsArmed(), 1);
  }
}

}  // namespace

namespace {

// The run into the goal after the whistle (situation 13) kicks its lob at
// once, as it does its pass: a lob filed unarmed was dropped and filed
// again every tick and never kicked.
TEST_F(Dribble, TheRunIntoTheGoalArmsItsLob) {
  StartDribble();
  scene.I(dribbler).touchCount = 2;
  scene.situation = 13;
  int lobs = 0, passes = 0;
  // The action is drawn at random, so it is drawn 64 times. Cancelling first gives each draw an
  // empty slot, and draws that are neither lob nor pass are skipped.
  for (int t = 0; t < 64; ++t) {
    DRIBBLE_cancelKick(dribbler);
    dribble_chooseDribbleIntoGoalAction(dribbler);
    const KickRequestSlot* slot = KICKREQ_getSlot(dribbler);
    ASSERT_TRUE(slot && slot->active) << "draw " << t;
    if (slot->kickType == KICK_LOB) ++lobs;
    else if (slot->kickType == KICK_PASS) ++passes;
    else continue;
    EXPECT_EQ(scene.I(dribbler).kickPending, 1) << "draw " << t << " kick type " << slot->kickType;
    EXPECT_EQ(slot->IsArmed(), 1) << "draw " << t;
  }
  // Both kinds must have come up at least once, or the checks in the loop would have passed
  // without testing them.
  EXPECT_GT(lobs, 0);
  EXPECT_GT(passes, 0);
  scene.situation = 9;
}

TEST_F(Dribble, AClearanceFromTheRunIsReportedAsOne) {
  StartDribble();
  scene.MatchTick();
  scene.I(dribbler).touchCount = 2;
  // A plan without a receiver: the ball goes to a point up the pitch and not to a team mate.
  for (PassPlan& plan : scene.sandbox.kick.plans) plan = PassPlan{nullptr, {0, 0, 1500}, 60, 0, 0, 300, 0, 0};
  ASSERT_TRUE(DRIBBLE_requestClearance(dribbler, 0.0f));
  ASSERT_EQ(scene.I(dribbler).kickPending, 1);
  ASSERT_EQ(dribble_tryKick(dribbler, nullptr, false), 1u);
  // Read after the kick has started, so a change seen later comes from the ticks that follow and
  // not from the start itself.
  const std::int32_t serial = BALL_state().motionSerial;
  for (int t = 0; t < 40 && scene.B(dribbler).task == TASK_DRIBBLE; ++t) scene.MatchTick();
  EXPECT_NE(BALL_state().motionSerial, serial) << "launched";
  ASSERT_EQ(Count(84), 1);
  EXPECT_EQ(static_cast<const DribbleKickFields*>(Last(84))->clearanceUnderPressure, 1);
  EXPECT_EQ(static_cast<const DribbleKickFields*>(Last(84))->switchOfPlay, 0);
}

}  // namespace
