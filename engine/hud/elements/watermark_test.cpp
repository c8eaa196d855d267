// The replay mark's minute, the online message's fade and steps, and the
// telemetry overlay's lines.
#include "engine/hud/elements/watermark.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/hud/elements/hudobserve.h"
#include "engine/hud/elements/screenspace.h"
#include "engine/presentation/choreo/choreo.h"

namespace {

std::int32_t g_count = 1000;
std::vector<std::string> g_marks;

struct WatermarkTest : ::testing::Test {
  void SetUp() override {
    g_count = 1000;
    g_marks.clear();
    HUD_updateScreenBox();
    DazuriText::SetClock([] { return g_count; });
    RMHUD::SetHudDrawObserver([](const char* what, float, float) { g_marks.push_back(what); });
    Choreo::Message() = Choreo::OnlineMessage();
  }
  void TearDown() override {
    RMHUD::SetHudDrawObserver(nullptr);
    DazuriText::SetClock(nullptr);
    DazuriText::Release();
    Choreo::Message() = Choreo::OnlineMessage();
  }
};

TEST_F(WatermarkTest, HighlightMinutesAtPeriodEndsCountTheMinuteBefore) {
  struct Case {
    std::int32_t t, minute;
  } const cases[] = {{5400, 89}, {5399, 89}, {5401, 90}, {2700, 44}, {6300, 104}, {7200, 119}, {60, 1}};
  for (const Case& c : cases) EXPECT_EQ(Watermark::MinuteIndex(c.t), c.minute) << c.t;
}

// The label 26 in from the right edge and 74 down, the logo centred over
// the label's and its own width 21 down (its x whole), the icon 3 left of
// the label 70 down, the minute 3 right of the label's x 95 down.
TEST_F(WatermarkTest, TheReplayMarksPartsSitAtTheirOffsetsFromTheCorner) {
  const Watermark::Places p = Watermark::PlacesFor(1000.0f, 10.0f, 80.0f, 121.0f, 30.0f);
  EXPECT_FLOAT_EQ(p.labelX, 894.0f);
  EXPECT_FLOAT_EQ(p.labelY, 84.0f);
  EXPECT_FLOAT_EQ(p.logoX, 873.0f) << "974 - 100.5, truncated";
  EXPECT_FLOAT_EQ(p.logoY, 31.0f);
  EXPECT_FLOAT_EQ(p.iconX, 861.0f);
  EXPECT_FLOAT_EQ(p.iconY, 80.0f);
  EXPECT_FLOAT_EQ(p.minuteX, 897.0f);
  EXPECT_FLOAT_EQ(p.minuteY, 105.0f);
}

TEST_F(WatermarkTest, MessageStaysWhileWaitingAndFadesTwoUnitsACount) {
  Choreo::OnlineMessage& m = Choreo::Message();
  m.waiting = true;
  m.line1 = "Waiting";
  DazuriText::Frame();
  EXPECT_EQ(DazuriText::Fade(), 255);
  EXPECT_EQ(DazuriText::SteppedFade(), 240);
  ASSERT_EQ(g_marks.size(), 2u);  // box and line 1
  // The flag clears: 2 alpha units a timer count, the text in steps of 20.
  m.waiting = false;
  g_count += 77;
  DazuriText::Frame();
  EXPECT_EQ(DazuriText::Fade(), 101);
  EXPECT_EQ(DazuriText::SteppedFade(), 100);
  g_count += 3;
  DazuriText::Frame();
  EXPECT_EQ(DazuriText::Fade(), 95);
  EXPECT_EQ(DazuriText::SteppedFade(), 80);
  g_count += 100;
  DazuriText::Draw();
  EXPECT_EQ(DazuriText::Fade(), 0);
  EXPECT_EQ(DazuriText::SteppedFade(), 0);
}

TEST_F(WatermarkTest, NoBoxWithoutTheFirstLine) {
  Choreo::Message().waiting = true;
  DazuriText::Frame();
  EXPECT_TRUE(g_marks.empty());
  Choreo::Message().line1 = "a";
  Choreo::Message().secondLine = true;
  Choreo::Message().line2 = "b";
  DazuriText::Frame();
  EXPECT_EQ(g_marks, (std::vector<std::string>{"onlineMessageBox", "onlineMessage1", "onlineMessage2"}));
}

TEST_F(WatermarkTest, TelemetryShowsSixLinesWithoutDetail) {
  TelemetryOverlay::TeleTimerView t;
  t.display = 1;
  t.connection = "relay";
  t.frameTime = 0.0167f;
  t.ping = 42;
  std::string lines[TelemetryOverlay::kLines];
  EXPECT_EQ(TelemetryOverlay::LineTexts(t, lines), 6);
  EXPECT_EQ(lines[0], "[RTTI]");
  EXPECT_EQ(lines[1], "POST LOG: OFF");
  EXPECT_EQ(lines[3], "CONNECTION: relay");
  EXPECT_EQ(lines[4], "FRAME TIME: 16");
  t.detail = 1;
  EXPECT_EQ(TelemetryOverlay::LineTexts(t, lines), 11);
  EXPECT_EQ(lines[9], "PING: 42");
  static TelemetryOverlay::TeleTimerView shown;
  shown = t;
  shown.detail = 0;
  TelemetryOverlay::SetSource([]() -> const TelemetryOverlay::TeleTimerView* { return &shown; });
  TelemetryOverlay::Draw();
  EXPECT_EQ(g_marks.size(), 6u);
  shown.display = 0;
  TelemetryOverlay::Draw();
  EXPECT_EQ(g_marks.size(), 6u);
  TelemetryOverlay::SetSource(nullptr);
  TelemetryOverlay::Release();
}

}  // namespace
