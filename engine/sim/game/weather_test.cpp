// The weather script: its match start, the per-minute update with wetness
// and the side-effect-free evaluation.
#include <gtest/gtest.h>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/players/ssrand.h"

namespace {

// The weather state is one global behind Current() that outlives a test, so a test that moves the
// clock first sets it through InitMatch or Start. Advance takes absolute match time, not a step:
// calls with 60 and then 120 are one minute apart.
class teamai_foundation_Weather : public ::testing::Test {
 protected:
  void SetWeather(bool wet) { Settings::Instance().SetInt("OPTIONS/WEATHER", wet ? 1 : 0); }
  // A running match from script minute `start`, wetness `wet`, tracked.
  void Start(int start, float wet) {
    AiWeather::State& w = AiWeather::Current();
    w = AiWeather::State{};
    // With lastIndex equal to the start, the wetness passed in is the exact base for the minutes a
    // test then advances over.
    w.startIndex = w.lastIndex = start;
    w.level = wet;
    w.active = 1;
  }
  TestSettingsStore settings;
};

TEST_F(teamai_foundation_Weather, InactiveWeatherStaysDry) {
  SetWeather(false);
  EXPECT_FALSE(WEATHER_isActive());
  SSRand::Seed(99);
  AiWeather::InitMatch();
  const AiWeather::State& w = AiWeather::Current();
  EXPECT_EQ(w.active, 0);
  EXPECT_EQ(w.level, 0.0f);
  EXPECT_EQ(w.lastIndex, w.startIndex);
  EXPECT_LT(w.startIndex, AiWeather::kRows);
  // Without tracking only the cloud follows the script.
  AiWeather::Advance(600, -1);
  EXPECT_EQ(w.level, 0.0f);
  EXPECT_EQ(w.lastRowValue, 0.0f);
}

TEST_F(teamai_foundation_Weather, OneSeedGivesOneStartAndWetness) {
  SetWeather(true);
  EXPECT_TRUE(WEATHER_isActive());
  SSRand::Seed(4242);
  AiWeather::InitMatch();
  // A copy, since the second InitMatch overwrites the state Current() refers to; a reference would
  // compare the state with itself.
  const AiWeather::State first = AiWeather::Current();
  SSRand::Seed(4242);
  AiWeather::InitMatch();
  const AiWeather::State& again = AiWeather::Current();
  EXPECT_EQ(again.startIndex, first.startIndex);
  EXPECT_EQ(again.level, first.level);
  EXPECT_EQ(first.active, 1);
  // The roll-forward, minute by minute: 225 rows from the start, clamped
  // after each.
  float level = 0;
  for (int k = first.startIndex; k < first.startIndex + AiWeather::kRollSteps; ++k) {
    level = level + AiWeather::Table()[k % AiWeather::kRows].rain - 0.05f;
    // Clamping after each row changes the result: from 0.02 a dry minute gives -0.03, held at 0,
    // and 0.07 of rain then leaves 0.02. Clamping only at the end would turn -0.01 into 0.
    level = level < 0 ? 0 : level > 0.5f ? 0.5f : level;
  }
  EXPECT_EQ(first.level, level);
  // The last row rolled over is 224 past the start, wrapped: a start of 100 gives 324 % 270 = 54.
  EXPECT_EQ(first.lastRowValue,
            AiWeather::Table()[(first.startIndex + AiWeather::kRollSteps - 1) % AiWeather::kRows].rain);
}

TEST_F(teamai_foundation_Weather, TheScriptsTellingRows) {
  struct Row {
    int minute;
    float rain, cloud;
  } rows[] = {{0, 0, 0},       {89, 0, 0},      {90, 0.02f, 0}, {105, 0.07f, 0.1f}, {120, 0.6f, 0.63f},
              {135, 0.3f, 0.78f}, {150, 0, 0.2f}, {180, 0.1f, 0.15f}, {240, 0.3f, 0}, {268, 0, 0}, {269, 0, 0}};
  const AiWeather::Row* t = AiWeather::Table();
  for (const Row& r : rows) {
    EXPECT_EQ(t[r.minute].rain, r.rain) << r.minute;
    EXPECT_EQ(t[r.minute].cloud, r.cloud) << r.minute;
  }
  float maxRain = 0, maxCloud = 0;
  for (int m = 0; m < AiWeather::kRows; ++m) {
    if (m < 90) {
      EXPECT_EQ(t[m].rain, 0) << m;
    }
    maxRain = t[m].rain > maxRain ? t[m].rain : maxRain;
    maxCloud = t[m].cloud > maxCloud ? t[m].cloud : maxCloud;
  }
  EXPECT_EQ(maxRain, 0.6f);
  EXPECT_EQ(maxCloud, 0.95f);
  for (int m = 0; m < AiWeather::kRows; ++m) {
    // Comparing the two booleans checks both directions: minutes 119 to 124 must hold the peak and
    // no other minute may.
    EXPECT_EQ(t[m].rain == 0.6f, m >= 119 && m <= 124) << m;
    EXPECT_EQ(t[m].cloud == 0.95f, m >= 126 && m <= 130) << m;
  }
}

TEST_F(teamai_foundation_Weather, TheScriptWrapsAndFoldsEveryMinute) {
  const AiWeather::Row* t = AiWeather::Table();
  Start(260, 0.1f);
  AiWeather::Advance(10 * 60, -1);
  const AiWeather::State& w = AiWeather::Current();
  EXPECT_EQ(w.lastIndex, 0);
  EXPECT_EQ(w.lastRowValue, t[0].rain);
  float level = 0.1f;
  // Minute 260 plus 10 is 270, which wraps to 0. The sum takes the ten rows 260 to 269; row 0,
  // just reached, supplies the current rain but is not in it.
  for (int k = 260; k < 270; ++k) level += t[k].rain - 0.05f;
  level = level < 0 ? 0 : level;
  EXPECT_EQ(w.level, level);
}

TEST_F(teamai_foundation_Weather, TwoUpdatesInOneMinuteMoveOnlyTheCloud) {
  const AiWeather::Row* t = AiWeather::Table();
  Start(119, 0.2f);
  AiWeather::Advance(60, -1);  // minute 120
  const AiWeather::State before = AiWeather::Current();
  AiWeather::Advance(90, -1);  // half-way through minute 120
  const AiWeather::State& w = AiWeather::Current();
  EXPECT_EQ(w.level, before.level);
  EXPECT_EQ(w.lastRowValue, before.lastRowValue);
  EXPECT_EQ(w.lastIndex, 120);
  // 90 seconds from minute 119 is minute 120 plus 30 seconds, so rows 120 and 121 weigh half each.
  EXPECT_EQ(w.interpolated, 0.5f * t[120].cloud + 0.5f * t[121].cloud);
}

TEST_F(teamai_foundation_Weather, WetnessStaysWithinItsRange) {
  // Dry minutes lower it by 0.05 a minute, never below 0.
  Start(0, 0.07f);
  AiWeather::Advance(60, -1);
  EXPECT_FLOAT_EQ(AiWeather::Current().level, 0.02f);
  AiWeather::Advance(120, -1);
  EXPECT_EQ(AiWeather::Current().level, 0.0f);
  // The main shower tops out at 0.5 (1.0 as read).
  Start(110, 0.45f);
  AiWeather::Advance(20 * 60, -1);
  EXPECT_EQ(AiWeather::Current().level, 0.5f);
  EXPECT_EQ(AiWeather::GetWetness(), 1.0f);
}

TEST_F(teamai_foundation_Weather, OddTimesAndStartsStayInsideTheTable) {
  const AiWeather::Row* t = AiWeather::Table();
  // Whole minutes round down and wrap: 30 seconds before minute 10 is minute 9, and 270 * 3 + 5
  // plus one minute is 816, which wraps to 6. The start given here overrides the match's own start
  // of 0.
  struct Case {
    const char* name;
    int seconds, start, minute;
  } cases[] = {
      {"negative seconds", -30, 10, 9},
      {"a minute back from 0", -60, 0, 269},
      {"start 270", 0, 270, 0},
      {"start far past", 60, 270 * 3 + 5, 6},
  };
  for (const Case& c : cases) {
    Start(0, 0);
    // None of the cases expects 200, so a matching lastIndex can only come from Advance.
    AiWeather::Current().lastIndex = 200;
    AiWeather::Advance(c.seconds, c.start);
    EXPECT_EQ(AiWeather::Current().lastIndex, c.minute) << c.name;
    EXPECT_EQ(AiWeather::Current().lastRowValue, t[c.minute].rain) << c.name;
  }
}

TEST_F(teamai_foundation_Weather, EvaluationLeavesTheStateAlone) {
  Start(100, 0.3f);
  AiWeather::Advance(5 * 60 + 10, -1);
  const AiWeather::State before = AiWeather::Current();
  float wet = -1, rain = -1, cloud = -1;
  AiWeather::EvaluateAt(30 * 60, &wet, &rain, &cloud, -1);
  const AiWeather::State& w = AiWeather::Current();
  EXPECT_EQ(w.startIndex, before.startIndex);
  EXPECT_EQ(w.lastIndex, before.lastIndex);
  EXPECT_EQ(w.level, before.level);
  EXPECT_EQ(w.lastRowValue, before.lastRowValue);
  EXPECT_EQ(w.interpolated, before.interpolated);
  EXPECT_EQ(rain, AiWeather::Table()[130].rain);
  // Minute 100 plus 30 gives row 130 for the rain above; the wetness must differ too, which shows
  // that it was worked out for that time and not copied from the state.
  EXPECT_NE(wet, before.level);
}

}  // namespace
