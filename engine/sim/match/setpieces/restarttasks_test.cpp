// The kick-off's facing, wait and partner; the throw-in's pulled-in target
// with and without "THROW_IN_MAX", the planned receiver, the receiver
// choice, the receivers' and markers' moves and facing, and the computer
// receiver's run.
#include "engine/sim/match/setpieces/restarttasks.h"

#include <gtest/gtest.h>

#include "engine/platform/settings/settings.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"

namespace {

using pitchtest::PitchTest;

TEST(KickOff, FacingAndWait) {
  EXPECT_FLOAT_EQ(KICKOFF_facing(0), -0.194444f);
  EXPECT_FLOAT_EQ(KICKOFF_facing(1), 0.305556f);
  EXPECT_EQ(KICKOFF_waitTicks(true, true), 500);
  EXPECT_EQ(KICKOFF_waitTicks(true, false), 1500);
  EXPECT_EQ(KICKOFF_waitTicks(false, true), 250);
  EXPECT_EQ(KICKOFF_waitTicks(false, false), 250);
}

TEST(ThrowIn, PlannedReceiver) {
  struct Case {
    std::int32_t r;
    bool attacking;
    std::int32_t want;
  };
  for (const Case c : {Case{49, false, 0}, Case{50, false, 1}, Case{84, false, 1}, Case{85, false, 2},
                       Case{69, true, 0}, Case{70, true, 1}, Case{94, true, 1}, Case{95, true, 2}})
    EXPECT_EQ(THROWIN_plannedReceiver(c.r, c.attacking), c.want) << c.r << " " << c.attacking;
}

class ThrowInTest : public PitchTest {};

TEST_F(ThrowInTest, TargetPulledInToThrowInMax) {
  const COORD3 ball{3000, 0, 100};
  const COORD3 far{3000 - 40 * 48 * 0.6f, 0, 100 + 40 * 48 * 0.8f};  // 40 yards
  // The test's own settings store starts without the key: 30 yards.
  ASSERT_FALSE(Settings::Instance().Exists("THROW_IN_MAX"));
  COORD3 p = THROWIN_pullTarget(ball, far);
  EXPECT_NEAR(MATH_distanceXZ(ball, p), 30 * 48, 0.05f);
  Settings::Instance().SetInt("THROW_IN_MAX", 35);
  p = THROWIN_pullTarget(ball, far);
  EXPECT_NEAR(MATH_distanceXZ(ball, p), 35 * 48, 0.05f);
  EXPECT_NEAR((p.x - ball.x) / (p.z - ball.z), -0.75f, 1e-4f);  // same heading
  const COORD3 nearTarget{2900, 0, 100};
  p = THROWIN_pullTarget(ball, nearTarget);
  EXPECT_FLOAT_EQ(p.x, 2900);
}

// The receivers of a throw-in keep moving while the taker waits: one of
// them on each of ticks 0, 15 and 30 of every 45, a step of 120 toward a
// drawn heading, as long as he stays 480 to 1920 from the taker and within
// 288 of his restart spot.
TEST_F(ThrowInTest, ReceiversMoveInTurnWithinTheirBounds) {
  StartMatch();
  const PitchConstants& pc = PITCH_constants();
  Player* taker = P(0, 4);
  taker->actor->SetPosition(COORD3{pc.halfWidth - 10, 0, 0});
  Player* receivers[3] = {P(0, 5), P(0, 6), P(0, 7)};
  COORD3 spots[3];
  auto Place = [&](int k, float fromTaker, float z, float spotOff) {
    const COORD3 at{pc.halfWidth - 10 - fromTaker, 0, z};
    receivers[k]->actor->SetPosition(at);
    spots[k] = COORD3{at.x - spotOff, 0, at.z};
  };
  auto Hold = [&] {
    for (Player* r : receivers) {
      r->actor->SetTargetPosition(r->actor->RootPosition(), 1);
      r->actor->SetSpeedLimit(0);
    }
  };
  auto Moved = [&](int k) { return MATH_distanceXZ(receivers[k]->actor->targetPoint, receivers[k]->actor->RootPosition()); };
  Place(0, 1000, -400, 0);
  Place(1, 1000, 0, 0);
  Place(2, 1000, 400, 0);
  struct Case {
    std::int32_t now;
    int mover;  // -1: nobody
    float speed;
  } cases[] = {{0, 0, 4.5f}, {15, 1, 4.5f}, {30, 2, 1.5f}, {1, -1, 0}, {44, -1, 0}, {45, 0, 4.5f}, {60, 1, 4.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.now);
    Hold();
    THROWIN_randomMove(taker, receivers, spots, 0, c.now);
    for (int k = 0; k < 3; ++k) {
      if (k == c.mover) {
        EXPECT_NEAR(Moved(k), 120, 0.01f);
        EXPECT_EQ(receivers[k]->actor->speedLimit, c.speed);
      } else {
        EXPECT_EQ(Moved(k), 0.0f);
      }
    }
  }
  // With receiver 1 planned, one of the others is fast by the stable draw.
  for (std::int32_t v : {4, 7}) {
    SSRand::Stable(2).value = v;
    Hold();
    THROWIN_randomMove(taker, receivers, spots, 1, 0);
    THROWIN_randomMove(taker, receivers, spots, 1, 30);
    EXPECT_EQ(receivers[0]->actor->speedLimit, v % 2 ? 4.5f : 1.5f) << v;
    EXPECT_EQ(receivers[2]->actor->speedLimit, v % 2 ? 1.5f : 4.5f) << v;
  }
  // Too near the taker, too far from him, or too far from his own spot: he
  // stands, whatever the draws.
  Place(0, 355, 0, 0);      // every step ends within 475 of the taker
  Place(1, 2045, 0, 0);     // every step ends beyond 1925
  Place(2, 1000, 400, 410); // every step ends more than 290 from his spot
  for (std::int32_t now = 0; now < 45 * 40; now += 15) {
    Hold();
    THROWIN_randomMove(taker, receivers, spots, 0, now);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(Moved(k), 0.0f) << k << " at " << now;
  }
}

// The throw's clip and wind-up by its distance, at the engine's initial
// settings: short below 15 yards, long from 25, medium between.
TEST_F(ThrowInTest, TheThrowByItsDistance) {
  Settings& s = Settings::Instance();
  s.SetInt("THROW_IN_SHORT", 15);
  s.SetInt("THROW_IN_LONG", 25);
  s.SetInt("MED_THROW_IN_DELAY", 20);
  s.SetInt("LONG_THROW_IN_DELAY", 30);
  struct Case {
    float d;
    const char* name;
    bool longThrow;
    std::int32_t delay;
  };
  for (const Case& c : {Case{100, "KI_THROW_IN", false, 0}, Case{15 * 48 - 0.5f, "KI_THROW_IN", false, 0},
                        Case{15 * 48, "THROW_IN_MED", true, 20}, Case{25 * 48 - 0.5f, "THROW_IN_MED", true, 20},
                        Case{25 * 48, "THROW_IN_LONG", true, 30}, Case{35 * 48, "THROW_IN_LONG", true, 30}}) {
    const ThrowClipChoice t = THROWIN_throwClip(c.d);
    EXPECT_STREQ(t.name, c.name) << c.d;
    EXPECT_EQ(t.longThrow, c.longThrow) << c.d;
    EXPECT_EQ(t.delay, c.delay) << c.d;
  }
}

// A marker stays while his target is goal-side of his receiver (at least
// 96 nearer the goal the receiver attacks) within the marking distance (96
// in the receiver's attacking half, 240 in his own) and he is on the pitch.
TEST(ThrowInMarkers, OutOfPlaceByDistanceGoalSideAndPitch) {
  EXPECT_EQ(THROWIN_markingDistance(true), 96);
  EXPECT_EQ(THROWIN_markingDistance(false), 240);
  const float goal = 2000;  // the receiver attacks +z
  struct Case {
    COORD3 marker;
    bool onPitch;
    COORD3 receiver;
    bool attacking;
    bool out;
  };
  for (const Case& c : {
           Case{{0, 0, 1096}, true, {0, 0, 1000}, true, false},   // 96 goal-side, within 96
           Case{{0, 0, 1095}, true, {0, 0, 1000}, true, true},    // not quite goal-side
           Case{{30, 0, 1096}, true, {0, 0, 1000}, true, true},   // 96 goal-side but 100.6 away
           Case{{30, 0, 1096}, true, {0, 0, -1000}, false, true}, // own half: 240, but not goal-side there
           Case{{30, 0, -904}, true, {0, 0, -1000}, false, false},
           Case{{0, 0, -760}, true, {0, 0, -1000}, false, false},  // 240 away
           Case{{0, 0, -759}, true, {0, 0, -1000}, false, true},
           Case{{0, 0, 1096}, false, {0, 0, 1000}, true, true},   // off the pitch
       })
    EXPECT_EQ(THROWIN_markerOutOfPlace(c.marker, c.onPitch, c.receiver, goal, c.attacking), c.out)
        << c.marker.x << "," << c.marker.z << " vs " << c.receiver.z;
}

TEST_F(ThrowInTest, MarkersAreSentGoalSideOnEvery37thTick) {
  StartMatch();
  const float hl = PITCH_constants().halfLength;
  Player* receivers[3] = {P(0, 5), nullptr, nullptr};
  Player* markers[3] = {P(1, 5), nullptr, nullptr};
  Player* r = receivers[0];
  Player* m = markers[0];
  m->controller = nullptr;
  const float goalZ = r->team->end == 1 ? -hl : hl;
  const float dir = goalZ > 0 ? 1.0f : -1.0f;
  const COORD3 at{400, 0, -dir * 600};  // in the receiver's own half
  r->actor->SetPosition(at);
  r->actor->SetTargetPosition(at, 1);
  // Behind his receiver: out of place, but only looked at on tick 37k.
  const COORD3 behind{400, 0, at.z - dir * 50};
  m->actor->SetPosition(behind);
  m->actor->SetTargetPosition(behind, 1);
  THROWIN_keepMarkersGoalSide(markers, receivers, 37 * 5 + 1);
  EXPECT_FLOAT_EQ(m->actor->targetPoint.z, behind.z);
  THROWIN_keepMarkersGoalSide(markers, receivers, 37 * 5);
  const COORD3 spot = THROWIN_markerSpot(at, goalZ);
  EXPECT_NEAR(MATH_distanceXZ(spot, at), 144, 0.01f);
  EXPECT_NEAR(spot.x, 400 - 400 * 144 / MATH_distanceXZ(at, COORD3{0, 0, dir * (hl - 144)}), 0.01f);
  EXPECT_NEAR(m->actor->targetPoint.x, spot.x, 0.01f);
  EXPECT_NEAR(m->actor->targetPoint.z, spot.z, 0.01f);
  EXPECT_EQ(m->task, PT_POSITION);
  EXPECT_FLOAT_EQ(m->actor->speedLimit, 4.5f);
  // Now goal-side within 240: left alone.
  m->actor->SetPosition(spot);
  const COORD3 elsewhere{spot.x + 1, 0, spot.z};
  m->actor->SetTargetPosition(elsewhere, 1);
  THROWIN_keepMarkersGoalSide(markers, receivers, 37 * 6);
  EXPECT_FLOAT_EQ(m->actor->targetPoint.x, elsewhere.x);
}

TEST_F(ThrowInTest, PartnerAndReceiverChoice) {
  StartMatch();
  Player* taker = P(0, 4);
  P(0, 7)->task = PT_KICKOFF_PARTNER;
  EXPECT_EQ(KICKOFF_findPartner(taker), P(0, 7));
  P(0, 7)->task = PT_POSITION;
  EXPECT_EQ(KICKOFF_findPartner(taker), nullptr);
  // Nobody controlled: the planned receiver, else the list's last.
  for (int i = 0; i < 11; ++i) P(0, i)->controller = nullptr;
  EXPECT_EQ(THROWIN_chooseReceiver(taker, P(0, 2)), P(0, 2));
  EXPECT_EQ(THROWIN_chooseReceiver(taker, nullptr), P(0, 10));
}

}  // namespace

// The flight times come from the ball's trajectory tables, built at the
// match start.
class ThrowInFlight : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
  }
};

TEST_F(ThrowInFlight, ShortThrowsTakeTheShortestFlightAndLongOnesAreCapped) {
  const std::int32_t t576 = THROWIN_flightTicks(576), t1440 = THROWIN_flightTicks(1440), t2160 = THROWIN_flightTicks(2160);
  ASSERT_GT(t576, 0);
  ASSERT_LT(t576, t1440);
  ASSERT_LT(t1440, t2160);
  EXPECT_EQ(THROWIN_throwTicks(100, false, 5), t576);
  EXPECT_EQ(THROWIN_throwTicks(575, true, 5), t576);
  EXPECT_EQ(THROWIN_throwTicks(1500, false, 1000), t1440);
  EXPECT_EQ(THROWIN_throwTicks(1500, true, 1000), SIM_floatToInt(1.25f * float(THROWIN_flightTicks(1500))));
  EXPECT_EQ(THROWIN_throwTicks(2200, true, 1000), t2160);
  // Between the bounds the smaller of 1.25 x its own and the target's ticks.
  EXPECT_EQ(THROWIN_throwTicks(1000, false, 3), 3);
}

TEST_F(ThrowInFlight, TargetWithoutAReceiverIsTheBallsSpotPulledIn) {
  std::int32_t n = -1;
  const COORD3 ball{100, 0, 200};
  const COORD3 held{100, 0, 200 + 40 * 48};
  const COORD3 t = THROWIN_getTarget(nullptr, ball, true, &held, &n);
  EXPECT_NEAR(MATH_distanceXZ(ball, t), 30 * 48, 0.5f) << "THROW_IN_MAX missing: 30 yards";
  EXPECT_EQ(n, THROWIN_flightTicks(MATH_distanceXZ(ball, t)));
}

namespace {

// While the taker waits, his receivers and their markers watch him: each
// faces the taker's target point unless he runs faster than 4.5, when he
// faces where he is going.
TEST_F(ThrowInTest, ReceiversAndMarkersFaceTheTakerUnlessRunning) {
  StartMatch();
  const COORD3 takerTarget{PITCH_constants().halfWidth + 48, 0, 300};
  Player* watchers[3] = {P(0, 5), P(0, 6), nullptr};
  struct Case {
    float speed;
    bool ownTarget;
  };
  for (const Case c : {Case{0, false}, Case{4.5f, false}, Case{4.51f, true}, Case{7, true}}) {
    for (int k = 0; k < 2; ++k) {
      ORBAActor* a = watchers[k]->actor;
      const COORD3 at{-200.0f + 400 * k, 0, -600};
      a->SetPosition(at);
      a->SetTargetPosition(COORD3{at.x, 0, at.z - 500}, 1);
      a->facingRequest = 0.123f;
      a->speed = c.speed;
    }
    THROWIN_faceTargets(watchers, takerTarget);
    for (int k = 0; k < 2; ++k) {
      ORBAActor* a = watchers[k]->actor;
      const COORD3 at = a->RootPosition();
      const COORD3 to = c.ownTarget ? a->targetPoint : takerTarget;
      EXPECT_NEAR(a->facingRequest, MATH_atan2Turns(to.x - at.x, to.z - at.z), 1e-5f) << c.speed << " " << k;
    }
  }
}

// A computer receiver's run toward the goal he attacks: 960 toward the
// centre of its goal line, only when he is more than 1200 from it (a wide
// man near the line runs in diagonally).
TEST(ThrowIn, TheComputersRunTowardTheGoal) {
  const float goalZ = 3000;
  struct Case {
    COORD3 at;
    bool runs;
  };
  for (const Case& c : {Case{{1500, 0, 2000}, true},  // 1000 from the line, 1803 from the goal
                        Case{{0, 0, 1790}, true}, Case{{0, 0, 1800}, false}, Case{{300, 0, 1900}, false},
                        Case{{-900, 0, -2000}, true}}) {
    COORD3 run{};
    ASSERT_EQ(THROWIN_runTowardGoal(c.at, goalZ, &run), c.runs) << c.at.x << "," << c.at.z;
    if (!c.runs) continue;
    const COORD3 goal{0, 0, goalZ};
    EXPECT_NEAR(MATH_distanceXZ(c.at, run), 960, 0.01f);
    EXPECT_NEAR(MATH_distanceXZ(run, goal), MATH_distanceXZ(c.at, goal) - 960, 0.01f) << "straight at the goal";
  }
}


// The computer receiver's run toward the taker: a quarter of the way, only
// from more than 480 off.
TEST(ThrowIn, TheComputersRunTowardTheTaker) {
  const COORD3 taker{2000, 0, 100};
  struct Case {
    COORD3 at;
    bool runs;
  };
  for (const Case& c : {Case{{1000, 0, 100}, true}, Case{{1519, 0, 100}, true}, Case{{1520, 0, 100}, false},
                        Case{{1700, 0, -200}, false}, Case{{1200, 0, 700}, true}}) {
    COORD3 run{};
    ASSERT_EQ(THROWIN_runTowardTaker(c.at, taker, &run), c.runs) << c.at.x << "," << c.at.z;
    if (!c.runs) continue;
    const float d = MATH_distanceXZ(c.at, taker);
    EXPECT_NEAR(MATH_distanceXZ(c.at, run), d / 4, 0.01f);
    EXPECT_NEAR(MATH_distanceXZ(run, taker), d * 3 / 4, 0.01f) << "straight at him";
  }
}

// Near the goal for the throw's longest flight: in the half the taker
// attacks, less than 864 from its goal line.
TEST(ThrowIn, NearTheGoalWithinThePenaltyAreasDepth) {
  const float goalZ = 3000;
  struct Case {
    float z, goal;
    bool near;
  };
  for (const Case& c : {Case{2137, goalZ, true}, Case{2136, goalZ, false}, Case{2900, goalZ, true},
                        Case{-2900, goalZ, false}, Case{-2137, -goalZ, true}, Case{-2136, -goalZ, false}})
    EXPECT_EQ(THROWIN_isNearGoal(COORD3{1700, 0, c.z}, c.goal), c.near) << c.z << " " << c.goal;
}
}  // namespace
