// The live bindings of the team AI's services where the real subsystem
// answers: the lofted flight time against the ball's own forecast.
#include <gtest/gtest.h>

#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballsolve.h"

namespace {

TEST(teamai_foundation_BallServices, LobFlightTicksMatchTheBallsOwnFlight) {
  AiScene scene;
  BALL_registerSettings();
  BALL_bindPhysics();
  BALL_init();
  AI_connectBallControl(nullptr);
  for (float apex : {60.0f, 200.0f, 450.0f}) {
    const COORD3 spot{0, 0, 0};
    BALL_placeAt(spot, false);
    const float rise = BALL_riseTimeToApex(0, apex);
    ASSERT_GT(rise, 0) << apex;
    BALL_forecastInitiateMotion(&BALL_state().forecast, 0, BALL_riseSpeedForApexTime(rise), 0, 0, 0, 0, 0);
    BALL_forecastGetPosition(kForecastEntries, true, nullptr, nullptr);
    const int landing = BALL_state().forecast.eventTicks[FCTICK_FIRST_BOUNCE];
    ASSERT_GT(landing, 0) << apex;
    // The closed form against the tick-by-tick flight: within a tick and a
    // half per hundred ticks.
    EXPECT_NEAR(AI_ballControl()->LobFlightTicks(spot, spot, apex), landing, 1 + landing * 0.015) << apex;
  }
  // An apex below the start is raised to 4 above it.
  const COORD3 high{0, 50, 0}, ground{0, 0, 0};
  EXPECT_EQ(AI_ballControl()->LobFlightTicks(high, ground, 10), AI_ballControl()->LobFlightTicks(high, ground, 54));
  AI_connectBallControl(&scene);
}

}  // namespace
