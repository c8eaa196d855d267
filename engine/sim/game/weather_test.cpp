// The weather start.
#include <gtest/gtest.h>

#include "engine/sim/game/weather.h"
#include "engine/sim/players/ssrand.h"

bool g_weatherActive = false;
bool WEATHER_isActive() { return g_weatherActive; }

namespace {

TEST(Weather, InactiveWeatherStaysDry) {
  g_weatherActive = false;
  SSRand::Seed(99);
  AiWeather::InitMatch();
  const AiWeather::State& w = AiWeather::Current();
  EXPECT_EQ(w.active, 0);
  EXPECT_EQ(w.level, 0.0f);
  EXPECT_EQ(w.lastIndex, w.startIndex);
  EXPECT_LT(w.startIndex, AiWeather::kRows);
}

TEST(Weather, OneSeedGivesOneStartAndLevel) {
  g_weatherActive = true;
  SSRand::Seed(4242);
  AiWeather::InitMatch();
  const AiWeather::State first = AiWeather::Current();
  SSRand::Seed(4242);
  AiWeather::InitMatch();
  const AiWeather::State& again = AiWeather::Current();
  EXPECT_EQ(again.startIndex, first.startIndex);
  EXPECT_EQ(again.level, first.level);
  EXPECT_EQ(first.active, 1);
  // The roll-forward, step by step: 225 rows from the start, clamped.
  float level = 0;
  for (int k = first.startIndex; k < first.startIndex + AiWeather::kRollSteps; ++k) {
    level = level + AiWeather::Table()[k % AiWeather::kRows].change - 0.05f;
    level = level < 0 ? 0 : level > 0.5f ? 0.5f : level;
  }
  EXPECT_EQ(first.level, level);
  EXPECT_EQ(first.lastRowValue, AiWeather::Table()[(first.startIndex + AiWeather::kRollSteps - 1) % AiWeather::kRows].change);
  g_weatherActive = false;
}

}  // namespace
