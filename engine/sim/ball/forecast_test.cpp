// The forecast ring, its queries and the per-tick playback.
#include <cmath>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/ball/balltest.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"

namespace {

TEST_F(BallTest, ZeroLaunchAtRestComputesNothing) {
  BALL_placeAt({40, 0, 40}, false);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  EXPECT_EQ(fc.atRest, 1);
  EXPECT_EQ(fc.available, 0);
  EXPECT_EQ(fc.length, 0);
  // The ring is empty, so even 481 is lowered to 0 ticks ahead and answered with the ball's own
  // position.
  for (int n : {-1, 0, 1, 25, 480, 481}) {
    COORD3 p{};
    BALL_forecastGetPosition(n, true, &p, nullptr);
    EXPECT_EQ(p.x, 40) << n;
    EXPECT_EQ(p.z, 40) << n;
  }
  // Playing ticks with nothing computed must leave the ball where it lies.
  Ticks(3);
  EXPECT_EQ(ball().position.x, 40);
  EXPECT_EQ(ball().velocity.x, 0);
}

TEST_F(BallTest, LaunchComputesTwentyFiveAndEachTickFifteenMore) {
  BALL_launch(P(0, 4), {3, 10, 8}, 0.02f, 0, 0, 0);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  EXPECT_EQ(fc.available, 25);
  EXPECT_EQ(fc.budget, 480 - 25);
  Ticks(1);
  // One tick adds 15 entries and plays one: 25 + 15 - 1 = 39 lie ahead. The played slot returns to
  // the budget, while length still counts it and reaches 40.
  EXPECT_EQ(fc.available, 25 + 15 - 1);
  EXPECT_EQ(fc.budget, 480 - 39);
  EXPECT_EQ(fc.length, 40);
}

// A lofted ball is first received where it comes down through height 120:
// the forecast tick of that step (the forecast extended to it); a ground
// ball never passes it.
TEST_F(BallTest, TheFirstReceptionTickIsTheDescentThroughHeightOneTwenty) {
  BALL_placeAt({0, 0, 0}, false);
  BALL_launch(P(0, 4), {0, 12, 6}, 0, 0, 0, 0);
  const int t = BALL_firstReceptionTick();
  // Shows that the query itself had to extend the forecast, not just read what the launch had
  // left.
  ASSERT_GT(t, 25) << "beyond the launch's own 25 ticks";
  COORD3 before{};
  // The position one tick ahead of this lead is still above 120, and the noted point is below it,
  // which encloses the crossing.
  BALL_forecastGetPosition(t - 1, true, &before, nullptr);
  EXPECT_GT(before.y, 120);
  EXPECT_LT(BALL_forecastGetPoint(0)->y, 120) << "the descent point";
  BALL_placeAt({0, 0, 0}, false);
  BALL_launch(P(0, 4), {0, 0, 9}, 0, 0, 0, 0);
  // A ground ball is stepped until nothing more can be computed, and the tick stays at -1.
  EXPECT_EQ(BALL_firstReceptionTick(), -1);
}

// The descent through height 120 notes its point and tick and estimates
// the best contact tick: the apex tick, plus the descent's ticks past the
// apex divided by 6 for an apex above 384 (8 for a lower one), plus twice
// those ticks times the best-contact rate.
TEST_F(BallTest, TheDescentEstimateCountsFromTheApex) {
  // The launches whose apex lies just either side of 384.
  auto apexOf = [&](float vy) {
    BALL_placeAt({0, 0, 0}, false);
    BALL_launch(P(0, 4), {0, vy, 6}, 0, 0, 0, 0);
    BALL_firstReceptionTick();
    return ball().nextApexHeight;
  };
  // Bisection on the launch speed: 12 peaks below 384 and 22 above it. Ten halvings bring the gap
  // of 10 under 0.01, so the two speeds lie close on either side of the limit.
  float below = 12, above = 22;
  while (above - below > 0.01f) {
    const float mid = (below + above) / 2;
    (apexOf(mid) > 384 ? above : below) = mid;
  }
  // Without these bounds the search could have closed in on some other height and the cases below
  // would not test the limit.
  ASSERT_GT(apexOf(above), 384);
  ASSERT_LT(apexOf(above), 388);
  ASSERT_GT(apexOf(below), 380);
  const struct {
    float vy, rate;
    bool high;
  } cases[] = {{12, 0, false}, {below, 0.25f, false}, {above, 0, true}, {22, 0.1f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vy);
    SCOPED_TRACE(c.rate);
    // Set before the launch, since the estimate is made while the forecast is being computed.
    Settings::Instance().SetFloat("SHOT_BEST_CONTACT_RANGE_RATE", c.rate);
    BALL_placeAt({0, 0, 0}, false);
    BALL_launch(P(0, 4), {0, c.vy, 6}, 0, 0, 0, 0);
    const int reception = BALL_firstReceptionTick();
    ASSERT_GT(reception, 0);
    const BALL_STATE_DEF& b = ball();
    ASSERT_EQ(b.nextApexHeight > 384, c.high) << b.nextApexHeight;
    EXPECT_EQ(b.descentTick, reception);
    EXPECT_LT(b.descentPoint.y, 120);
    const int D = b.descentTick - b.firstApexTick;
    // Long enough for the whole-number division by 6 or 8 to give at least 1, so the term cannot
    // vanish unnoticed.
    ASSERT_GT(D, 8);
    // For a low apex, 24 descent ticks and a rate of 0.25 this gives 24 / 8 + 12 = 15 ticks after
    // the apex.
    EXPECT_EQ(b.descentEstimateTick, b.firstApexTick + D / (c.high ? 6 : 8) + int(2 * float(D) * c.rate));
  }
  // The settings object is shared, so the rate is put back for whatever runs next.
  Settings::Instance().SetFloat("SHOT_BEST_CONTACT_RANGE_RATE", 0);
}

TEST_F(BallTest, QueryBeyondTheRingIsAnsweredForItsLastTick) {
  // Almost no friction: the ball still rolls after 480 ticks.
  Settings::Instance().SetFloat("BALL_SQUARE_SKIDING_FRICTION", 0.01f);
  Settings::Instance().SetFloat("BALL_SQUARE_ROLLING_FRICTION", 0.01f);
  sandbox.Start();
  // At 8 per tick, 480 ticks cover at most 3840, so the ball ends no farther than z 1840 and stays
  // short of the goal line.
  BALL_placeAt({0, 0, -2000}, false);
  BALL_launch(P(0, 4), {0, 0, 8}, 0, 0, 0, 0);
  COORD3 p479, p480, p481, p;
  std::uint32_t f480, f481;
  // The too-long lead is asked first, so it has to extend the ring itself; 481 and 480 must then
  // read the same entry.
  EXPECT_EQ(BALL_forecastGetPosition(481, true, &p481, &f481), 2);
  EXPECT_EQ(BALL_forecastGetPosition(480, true, &p480, &f480), 2);
  EXPECT_EQ(BALL_forecastGetPosition(479, true, &p479, nullptr), 2);
  EXPECT_EQ(p480.z, p481.z);
  EXPECT_EQ(f480, f481);
  // The ball is still moving at the end, so the equal positions above come from the clamp and not
  // from a rest.
  EXPECT_GT(p480.z, p479.z);
  // The unclamped query refuses 481 and hands back the current position.
  EXPECT_EQ(BALL_forecastGetPositionUnclamped(481, true, &p, nullptr), 0);
  EXPECT_EQ(p.z, ball().position.z);
}

TEST_F(BallTest, PositionsPastTheRestTickAreTheRestPosition) {
  BALL_launch(P(0, 4), {2, 0, 3}, 0, 0, 0, 0);
  // The outputs may be null; the call is made just to compute the flight up to its rest.
  BALL_forecastGetPosition(480, true, nullptr, nullptr);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  int rest = fc.eventTicks[FCTICK_REST];
  ASSERT_GT(rest, 0);
  ASSERT_LT(rest, 480);
  COORD3 atRest, later;
  // The rest tick is an entry index, and entry k is k + 1 ticks ahead before anything is played.
  BALL_forecastGetPosition(rest + 1, true, &atRest, nullptr);
  for (int n : {rest + 2, rest + 50, 480}) {
    EXPECT_EQ(BALL_forecastGetPosition(n, true, &later, nullptr), 2) << n;
    EXPECT_EQ(later.x, atRest.x) << n;
    EXPECT_EQ(later.z, atRest.z) << n;
  }
  // Playing well past the rest must leave the ball exactly where the queries said it would lie.
  Ticks(rest + 40);
  EXPECT_EQ(ball().position.x, atRest.x);
  EXPECT_EQ(ball().velocity.x, 0);
}

TEST_F(BallTest, PlaybackFollowsTheForecastAndSetsVelocity) {
  BALL_launch(P(0, 4), {4, 9, -6}, 0.03f, 0.2f, 0, 0);
  COORD3 ahead[10];
  // All ten positions are read before the first tick, so the playback is compared with a forecast
  // made in advance.
  for (int i = 0; i < 10; ++i) BALL_forecastGetPosition(i + 1, true, &ahead[i], nullptr);
  COORD3 before = ball().position;
  for (int i = 0; i < 10; ++i) {
    Ticks(1);
    EXPECT_EQ(ball().position.x, ahead[i].x) << i;
    EXPECT_EQ(ball().position.y, ahead[i].y) << i;
    EXPECT_EQ(ball().position.z, ahead[i].z) << i;
    // Exact equality holds because the played velocity is the difference between two successive
    // positions.
    EXPECT_EQ(ball().velocity.x, ahead[i].x - before.x) << i;
    before = ball().position;
  }
  EXPECT_EQ(ball().ticksSinceLaunch, 10);
}

TEST_F(BallTest, RingResetsWhenItRunsOut) {
  BALL_launch(P(0, 4), {1, 0, 1}, 0, 0, 0, 0);
  BALL_FORECAST_DEF& fc = ball().forecast;
  // Nothing more may be computed: the played entries run the ring dry.
  fc.atRest = 1;
  int left = fc.available;
  // Plays each entry the launch computed, which empties the ring without resetting it yet.
  Ticks(left);
  EXPECT_EQ(fc.available, 0);
  COORD3 last = ball().position;
  // The tick after the last entry finds the ring dry: the indices and the budget return to their
  // launch values and the ball stays put.
  Ticks(1);
  EXPECT_EQ(fc.playIndex, 0);
  EXPECT_EQ(fc.writeIndex, -1);
  EXPECT_EQ(fc.budget, 480);
  EXPECT_EQ(ball().position.x, last.x);
  EXPECT_EQ(ball().position.z, last.z);
}

TEST_F(BallTest, BounceEventsAndLandingPoint) {
  BALL_launch(P(0, 4), {0, 8, 6}, 0, 0, 0, 0);
  // Finds the landing by computing ahead; no tick has been played so far.
  int landing = BALL_forecastWaitPoint(1);
  ASSERT_GT(landing, 0);
  COORD3 land = *BALL_forecastGetPoint(1);
  COORD3 entry;
  // The landing tick is an entry index from the launch, the same count that BALL_forecastGetEntry
  // takes.
  ASSERT_TRUE(BALL_forecastGetEntry(landing, &entry, nullptr, nullptr));
  EXPECT_EQ(land.x, entry.x);
  EXPECT_EQ(land.z, entry.z);
  EXPECT_EQ(ball().forecast.eventTicks[FCTICK_FIRST_BOUNCE], landing);
  // Entry k is played by tick k + 1, so one more tick than the landing index is needed for the
  // bounce events to appear.
  Ticks(landing + 1);
  EXPECT_EQ(Events().Count(64), 1);
  EXPECT_EQ(Events().Count(67), 1);
  EXPECT_EQ(ball().bouncesPlayed, 1);
  EXPECT_EQ(ball().position.y, 0);
}

TEST_F(BallTest, DeflectionDoesNotMoveTheLandingPoint) {
  BALL_placeAt({10, 0, 10}, false);
  // The last argument, 0x2, is what sets this launch apart from an ordinary one.
  BALL_launch(P(0, 4), {0, 8, 6}, 0, 0, 0, 0x2);
  BALL_forecastGetPosition(200, true, nullptr, nullptr);
  // Even with 200 ticks computed no landing is noted, and the point keeps the z of 10 where the
  // ball was placed.
  EXPECT_EQ(ball().landingTick, -1);
  EXPECT_EQ(ball().landingPoint.z, 10);
}

TEST_F(BallTest, LandingMarkerOnlyAboveOneHundredTwentyEight) {
  struct Case {
    float vy;
    bool marker;
  };
  // Apex heights with the default quadratic drag: 127.88 and 128.20.
  const Case cases[] = {{7.82f, false}, {7.83f, true}};
  for (const Case& c : cases) {
    sandbox.Start();
    // Cleared for each case so that a marker from the first cannot count for the second.
    sandbox.flow.indicators = 0;
    BALL_launch(P(0, 4), {0, c.vy, 4}, 0, 0, 0, 0);
    Ticks(5);
    // This computes the landing without playing it, so the marker is looked for after one more
    // tick.
    BALL_forecastWaitPoint(1);
    // Both flights come close to the limit, so the case without a marker fails by height and not
    // for lack of a flight.
    ASSERT_GT(ball().firstApexHeight, 120);
    EXPECT_EQ(ball().firstApexHeight > 128, c.marker) << ball().firstApexHeight;
    Ticks(1);
    EXPECT_EQ(sandbox.flow.indicators > 0, c.marker) << c.vy;
  }
}

TEST_F(BallTest, CrossingTheGoalLineInOpenPlay) {
  BALL_placeAt({0, 0, 2400}, false);
  BALL_launch(P(1, 4), {0, 0.0f, 12}, 0, 0, 0, 0);
  // The line lies a little beyond 2500, about ten ticks away at speed 12; thirty leave room for
  // friction.
  Ticks(30);
  EXPECT_GE(Events().Count(57), 1);
  EXPECT_TRUE(ball().status & BALLSTATUS_OVER_GOAL_LINE);
  EXPECT_GT(ball().restartSpot.z, 2520);
  // The restart spot lies one unit farther out than the ball itself.
  EXPECT_EQ(ball().restartSpot.z, ball().position.z + 1);
}

TEST_F(BallTest, CaughtAndWoodworkBitsBecomeEvents) {
  BALL_launch(P(0, 4), {0, 1, 5}, 0, 0, 0, 0);
  BALL_FORECAST_DEF& fc = ball().forecast;
  // The flags are planted in the entry that the next tick will play, so no real catch or post hit
  // has to be arranged.
  fc.entries[fc.playIndex].flags |= BALLFC_CAUGHT | BALLFC_POST;
  sandbox.flow.currentKickSide = 0;
  Ticks(1);
  EXPECT_EQ(Events().Count(63), 1);
  EXPECT_EQ(Events().Count(61), 1);
  EXPECT_EQ(ball().lastTouchKind, 64);
  EXPECT_TRUE(ball().status & BALLSTATUS_CAUGHT);
}

TEST_F(BallTest, NoRumbleForASlowWoodworkHitEarlyInTheFlight) {
  struct Case {
    float speed;
    int ticksSinceLaunch;
    int strength;  // 0: none
  };
  // Speeds 4 and 6 give nothing at 30 ticks or earlier but do at 31, while 16 and 26 already count
  // after 5. The strength grows with the speed.
  const Case cases[] = {{4, 30, 0}, {4, 31, 2}, {6, 31, 3}, {6, 10, 0}, {16, 5, 4}, {26, 5, 5}};
  for (const Case& c : cases) {
    sandbox.flow.vibrations = 0;
    // Cleared so that a case expecting 0 cannot pass or fail on the strength left by the one
    // before.
    sandbox.flow.lastVibrationStrength = 0;
    // Set directly, without a launch, to put each speed exactly at the tick it is meant to test.
    ball().groundSpeed = c.speed;
    ball().ticksSinceLaunch = c.ticksSinceLaunch;
    BALL_woodworkRumble();
    EXPECT_EQ(sandbox.flow.lastVibrationStrength, c.strength) << c.speed << " at " << c.ticksSinceLaunch;
  }
}

TEST_F(BallTest, BendsOverTheLimitAreLimited) {
  struct Case {
    const char* name;
    float height;
    float turnDegrees;
    bool ok;
  };
  const Case cases[] = {
      {"low, 20 degrees", 0, 20, true},
      {"low, 30 degrees", 0, 30, false},
      {"high, 8 degrees", 40, 8, true},
      {"high, 12 degrees", 40, 12, false},
  };
  for (const Case& c : cases) {
    sandbox.Start();
    BALL_placeAt({0, c.height, 0}, false);
    // Travel is along +z, so the heading starts at 0 and the heading of the bent point is the turn
    // itself.
    BALL_launch(P(0, 4), {0, 0, 6}, 0, 0, 0, 0);
    COORD3 p;
    BALL_forecastGetPosition(10, true, &p, nullptr);
    float d = std::sqrt(p.x * p.x + p.z * p.z);
    float a = c.turnDegrees / 360 * 6.2831855f;
    // Shifts the tenth position round a circle of the same radius. The distance does not change,
    // so only the turn limit can be hit.
    float dx = d * std::sin(a) - p.x, dz = d * std::cos(a) - p.z;
    COORD3 q;
    int r = BALL_forecastBend(dx, dz, 10, &q);
    // The low byte tells whether the bend stayed within its limits; the bits above it hold the
    // ring slot.
    EXPECT_EQ(r & 0xff, c.ok ? 1 : 0) << c.name;
    float turned = std::atan2(q.x, q.z) / 6.2831855f * 360;
    float limit = c.height > 16 ? 10 : 25;
    // A bend that is too wide is cut to the limit of 10 or 25 degrees, not dropped.
    EXPECT_NEAR(turned, c.ok ? c.turnDegrees : limit, 0.01f) << c.name;
    COORD3 tenth;
    // Asked without extending: the bent entries must already be in the ring and end on the
    // reported target.
    BALL_forecastGetPosition(10, false, &tenth, nullptr);
    EXPECT_NEAR(tenth.x, q.x, 1e-3f) << c.name;
    EXPECT_NEAR(tenth.z, q.z, 1e-3f) << c.name;
  }
}

TEST_F(BallTest, BounceCountAhead) {
  BALL_launch(P(0, 4), {0, 9, 3}, 0, 0, 0, 0);
  BALL_forecastGetPosition(480, true, nullptr, nullptr);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  ASSERT_GE(fc.bounceCount, 2);
  // The bound is strict: a bounce in entry 30 is not yet within 30 ticks but is within 31.
  EXPECT_EQ(BALL_getBounceCountAhead(fc.bounceTicks[0]), 0);
  EXPECT_EQ(BALL_getBounceCountAhead(fc.bounceTicks[0] + 1), 1);
  EXPECT_EQ(BALL_getBounceCountAhead(fc.bounceTicks[1] + 1), 2);
}

TEST_F(BallTest, AFlightThatLeavesFiniteNumbersEndsAtRestWhereItWas) {
  // A curl constant this large overflows the horizontal velocity in a few ticks.
  Settings::Instance().SetFloat("BALL_SQUARE_SPIN_CONST", 1e30f);
  BALL_placeAt({50, 0, 60}, false);
  BALL_launch(P(0, 4), {1, 6, 9}, 0.05f, 0, 0, 0);
  BALL_forecastGetPosition(480, true, nullptr, nullptr);
  const BALL_FORECAST_DEF& fc = ball().forecast;
  EXPECT_EQ(fc.atRest, 1);
  int rest = fc.eventTicks[FCTICK_REST];
  // The flight breaks off inside the 25 ticks computed by the launch itself.
  ASSERT_GE(rest, 0);
  ASSERT_LT(rest, 25);
  COORD3 last, before;
  // The entry at the rest tick is read with a lead one higher; it must repeat the entry before it,
  // since the ball goes back to where it last was.
  BALL_forecastGetPosition(rest + 1, false, &last, nullptr);
  BALL_forecastGetPosition(rest, false, &before, nullptr);
  EXPECT_TRUE(std::isfinite(last.x) && std::isfinite(last.y) && std::isfinite(last.z));
  EXPECT_EQ(last.x, before.x);
  EXPECT_EQ(last.z, before.z);
  // Playback past the broken-off flight has to stay finite as well.
  Ticks(40);
  EXPECT_TRUE(std::isfinite(ball().position.x) && std::isfinite(ball().velocity.x));
  EXPECT_EQ(ball().position.x, last.x);
}

TEST_F(BallTest, RandomTuningAndLaunchesNeverReachTheBallAsNonFinite) {
  // A fixed sequence of wild values: nothing may reach the position.
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    // Unsigned arithmetic wraps, so the sequence is the same on every run and a failing round can
    // be repeated.
    seed = seed * 1664525u + 1013904223u;
    return seed;
  };
  auto wild = [&next]() {
    // Four of the six remainders give an extreme or zero; the other two draw an ordinary value
    // from -100 to 100 in steps of 0.01.
    std::uint32_t r = next();
    switch (r % 6) {
      case 0: return NAN;
      case 1: return INFINITY;
      case 2: return -1e30f;
      case 3: return 0.0f;
      default: return (float(next() % 20001) - 10000) / 100;
    }
  };
  const char* keys[] = {"BALL_SQUARE_AIR_RESISTANCE_Y", "BALL_SQUARE_AIR_RESISTANCE_XZ", "BALL_SQUARE_GRAVITY",
                        "BALL_SQUARE_SPIN_CONST", "BALL_SQUARE_SPIN_DECAY", "BALL_SQUARE_AIR_LIFT",
                        "BALL_SQUARE_MAX_BACK_SPIN", "BUMPY_GROUND_MAX_VEL_UP"};
  for (int round = 0; round < 40; ++round) {
    // Settings from earlier rounds are not undone here, so the later launches run with several
    // wild values at once.
    Settings::Instance().SetFloat(keys[next() % 8], wild());
    COORD3 v{wild(), wild(), wild()};
    BALL_launch(P(0, 4), v, wild(), wild(), 0, 0);
    // Thirty ticks go past the 25 computed at launch, so entries added during play are tested too.
    for (int t = 0; t < 30; ++t) {
      Ticks(1);
      ASSERT_TRUE(std::isfinite(ball().position.x) && std::isfinite(ball().position.y) &&
                  std::isfinite(ball().position.z))
          << "round " << round << " tick " << t;
    }
  }
}

}  // namespace

namespace {

TEST_F(BallTest, GoalEventsBeforeATick) {
  struct Case {
    const char* name;
    int frameTick, goalTick, netTick;
    int before;
    bool frame, goal;
  };
  // The forecast holds 25 ticks after the launch; nothing has been played.
  const Case cases[] = {
      {"nothing recorded", -1, -1, -1, 20, false, false},
      {"woodwork ahead of the tick", 10, -1, -1, 20, true, false},
      {"woodwork after the tick", 22, -1, -1, 20, false, false},
      {"woodwork beyond the forecast", 30, -1, -1, 40, false, false},
      {"goal ahead", -1, 12, -1, 20, false, true},
      {"outside net ahead without a goal", -1, -1, 5, 20, false, true},
  };
  for (const Case& c : cases) {
    // Each launch sets the event ticks to -1 again; the planted values must therefore follow it.
    BALL_launch(P(0, 4), {0, 2, 10}, 0, 0, 0, 0);
    BALL_FORECAST_DEF& fc = ball().forecast;
    // Only the ticks are planted and no ball hits anything. Tick 30 lies outside the 25 computed
    // entries, so it is not reported even when asked about 40.
    fc.eventTicks[FCTICK_GOAL_EVENT3] = std::int16_t(c.frameTick);
    fc.eventTicks[FCTICK_GOAL] = std::int16_t(c.goalTick);
    fc.eventTicks[FCTICK_GOAL_EVENT2] = std::int16_t(c.netTick);
    EXPECT_EQ(BALL_isGoalFrameEventBefore(c.before), c.frame) << c.name;
    EXPECT_EQ(BALL_isGoalBefore(c.before), c.goal) << c.name;
  }
  // An event already played is no longer ahead.
  BALL_FORECAST_DEF& fc = ball().forecast;
  // After three played ticks, entry 2 is behind the ball and no longer counts.
  fc.eventTicks[FCTICK_GOAL_EVENT3] = 2;
  Ticks(3);
  EXPECT_FALSE(BALL_isGoalFrameEventBefore(20));
}

TEST_F(BallTest, StepQueriesAreTheDifferencesOfThePositions) {
  BALL_launch(P(0, 4), {3, 7, 5}, 0.01f, 0, 0, 0);
  COORD3 step, p1, p2;
  BALL_forecastGetStep(0, true, &step);
  // A lead of 0 returns the current velocity, which right after the launch is the launch velocity.
  EXPECT_EQ(step.x, 3);
  BALL_forecastGetPosition(1, true, &p1, nullptr);
  BALL_forecastGetStep(1, true, &step);
  // For the first tick ahead, the difference is taken from the ball's current position.
  EXPECT_EQ(step.z, p1.z - ball().position.z);
  BALL_forecastGetPosition(2, true, &p2, nullptr);
  BALL_forecastGetStep(2, true, &step);
  EXPECT_EQ(step.y, p2.y - p1.y);
}

TEST_F(BallTest, RestartResetPlacesTheBallAndForgetsThePossessors) {
  // Gives the reset a possessor and a kicker to forget.
  BALL_setPossessor(P(0, 3), 0);
  BALL_launch(P(0, 3), {1, 5, 8}, 0.03f, 0, 0, 0);
  Ticks(5);
  struct Case {
    int matchMode;
    float z;
  };
  // A z of -1 stands for staying where the ball was; mode 4 moves it to the kick-off spot at 77.
  const Case cases[] = {{0, -1}, {4, 77}};
  for (const Case& c : cases) {
    sandbox.flow.matchMode = c.matchMode;
    sandbox.flow.kickOffSpot = {0, 0, 77};
    // Read before the reset, since the first case compares the new position with the old one.
    COORD3 at = ball().position;
    BALL_resetForRestart();
    EXPECT_EQ(ball().possessor, nullptr);
    EXPECT_EQ(ball().lastPossessor, nullptr);
    EXPECT_EQ(ball().lastPossessionSide, -1);
    EXPECT_EQ(ball().lastKicker, nullptr);
    EXPECT_EQ(ball().position.z, c.z < 0 ? at.z : c.z) << c.matchMode;
    EXPECT_EQ(ball().restartSpot.z, ball().position.z);
    // The fourth component is 1 for a quaternion without rotation.
    EXPECT_EQ(ball().orientation[3], 1);
    EXPECT_TRUE(ball().status & BALLSTATUS_PLACED);
  }
}

TEST_F(BallTest, TheBallTurnsWhileItRollsAndNotInTheHands) {
  BALL_launch(P(0, 4), {0, 0, 6}, 0, 0, 0, 0);
  Ticks(3);
  // Zero without rotation and larger the farther the ball has turned. The absolute value is needed
  // because a quaternion and its negative are the same rotation.
  float turned = 1 - std::fabs(ball().orientation[3]);
  EXPECT_GT(turned, 1e-3f);
  BALL_setHeldInHands(true);
  // Copied after the ball is held, so the comparison covers just the ticks in the hands.
  float q[4] = {ball().orientation[0], ball().orientation[1], ball().orientation[2], ball().orientation[3]};
  Ticks(3);
  for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(ball().orientation[i], q[i]) << i;
}

}  // namespace

namespace {

// The match loop's forecast queries: elapsed ticks and base index follow the
// played ticks; the event test holds while a goal, net or frame tick lies
// ahead within the forecast and stops once it is played.
TEST_F(BallTest, MatchLoopForecastQueriesFollowThePlayedTicks) {
  BALL_launch(P(0, 4), {3, 6, 8}, 0, 0, 0, 0);
  Ticks(7);
  EXPECT_EQ(BALLPLAY_forecastElapsed(), 7);
  // The entries begin in slot 0 and one is played per tick, so the base index equals the elapsed
  // ticks until the ring wraps.
  EXPECT_EQ(BALLPLAY_forecastBaseIndex(), 7);
  BALL_FORECAST_DEF& fc = ball().forecast;
  for (int slot : {FCTICK_GOAL, FCTICK_GOAL_EVENT2, FCTICK_GOAL_EVENT3}) {
    // All three slots are cleared before one is set, so each has to trigger the prediction by
    // itself.
    fc.eventTicks[FCTICK_GOAL] = fc.eventTicks[FCTICK_GOAL_EVENT2] = fc.eventTicks[FCTICK_GOAL_EVENT3] = -1;
    EXPECT_FALSE(BALLPLAY_forecastPredictsEvent()) << slot;
    // Seven ticks are played and at least 25 entries computed, so 12 lies ahead.
    fc.eventTicks[slot] = 12;
    EXPECT_TRUE(BALLPLAY_forecastPredictsEvent()) << slot;
    fc.eventTicks[slot] = 5;  // already played
    EXPECT_FALSE(BALLPLAY_forecastPredictsEvent()) << slot;
    fc.eventTicks[slot] = static_cast<std::int16_t>(fc.length + 3);  // beyond what is computed
    EXPECT_FALSE(BALLPLAY_forecastPredictsEvent()) << slot;
  }
  // Other one-off events do not hold the period end.
  fc.eventTicks[FCTICK_GOAL] = fc.eventTicks[FCTICK_GOAL_EVENT2] = fc.eventTicks[FCTICK_GOAL_EVENT3] = -1;
  fc.eventTicks[FCTICK_GOAL_LINE] = 12;
  EXPECT_FALSE(BALLPLAY_forecastPredictsEvent());
  // The CPU manager's lead of the net contact from outside: its tick after
  // the played ones, -1 without one.
  EXPECT_EQ(BALLPLAY_forecastSecondEventLead(), -1);
  fc.eventTicks[FCTICK_GOAL_EVENT2] = 9;
  // The event at 9 with 7 ticks played is 9 - 7 = 2 ticks away.
  EXPECT_EQ(BALLPLAY_forecastSecondEventLead(), 2);
}

}  // namespace
