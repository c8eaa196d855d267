// The telemetry record's helpers: the level bands and their edges, the
// rating bar, the histogram's frame and axis, the active time and the
// guarded flag setters.
#include "engine/data/debug/telemetryrecord.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each test fills a zeroed record or session, calls the helpers directly and checks the fields or
// text they leave. Values sit on both sides of each limit tested, and some tests reuse one record,
// so the order of their steps matters.
TEST(TelemetryRecord, LevelBandsAndTheirEdges) {
  struct Case {
    std::int32_t level;
    float measured;
    std::uint8_t in;
  } cases[] = {{1, 20, 1}, {1, 22, 1}, {1, 22.5f, 0}, {2, 14.9f, 0}, {2, 15, 1}, {3, 16, 1}, {4, 9, 1},
               {4, 11.1f, 0}, {5, 6, 1}, {6, 3.9f, 0}, {6, 6, 1}, {7, 14, 1}, {7, 18.1f, 0}, {0, 0, 1}, {8, 1, 0}};
  for (const Case& c : cases) {
    // The trace number names the failing case: level 2 with 14.9 shows as 214.
    SCOPED_TRACE(c.level * 100 + int(c.measured));
    TelemetryContext r{};
    r.level = c.level;
    r.measured = c.measured;
    TELEMETRY_checkBand(&r);
    EXPECT_EQ(r.inBand, c.in);
  }
  TelemetryContext r{};
  // This is the same float as the limit, and the comparison is strict, so the flag stays off.
  r.ratio = 0.33f;
  TELEMETRY_checkBand(&r);
  EXPECT_EQ(r.highRatio, 0);
  r.ratio = 0.34f;
  TELEMETRY_checkBand(&r);
  EXPECT_EQ(r.highRatio, 1);
}

TEST(TelemetryRecord, ClearRatingBarAndFlags) {
  TelemetryContext r{};
  r.rating = 99;
  TELEMETRY_clearRecord(&r);
  EXPECT_EQ(r.kind, 67);
  EXPECT_EQ(r.rating, 0);
  EXPECT_EQ(std::string(TELEMETRY_ratingBar(&r)), "          ");
  r.rating = 3;
  EXPECT_EQ(std::string(TELEMETRY_ratingBar(&r)), "***       ");
  // Ratings above 10 are held at ten asterisks.
  r.rating = 12;
  EXPECT_EQ(std::string(TELEMETRY_ratingBar(&r)), "**********");
  EXPECT_FALSE(TELEMETRY_setFlag(&r, false, 1, true)) << "neither the service flag nor the override";
  EXPECT_EQ(r.flags[1], 0);
  EXPECT_TRUE(TELEMETRY_setFlag(&r, true, 1, true));
  EXPECT_EQ(r.flags[1], 1);
  // The record's own override now stands in for the missing service flag.
  r.overrideFlag = 1;
  EXPECT_TRUE(TELEMETRY_setFlag(&r, false, 1, false));
  EXPECT_EQ(r.flags[1], 0);
  EXPECT_FALSE(TELEMETRY_setFlag(&r, true, 3, true));
}

TEST(TelemetryRecord, HistogramFrameAndAxis) {
  TelemetryContext r{};
  r.gridWidth = 12;
  r.gridHeight = 2;
  r.gridScale = 2.0f;
  TELEMETRY_drawHistogram(&r);
  EXPECT_EQ(std::string(r.grid[0]), "+------------+");
  EXPECT_EQ(std::string(r.grid[1]), "|            |");
  EXPECT_EQ(std::string(r.grid[3]), "+------------+");
  // Labels start at columns 1, 6 and 11, each three wide and right-aligned, so x = 5 at scale 2
  // prints 10 in columns 7 and 8.
  EXPECT_EQ(std::string(r.grid[4]), "   0   10   20");
  r.gridWidth = 100000;
  r.gridHeight = 100000;
  TELEMETRY_drawHistogram(&r);  // cut to the grid
  // The width is cut to 128, and the two edges bring the row to 130 characters.
  EXPECT_EQ(std::string(r.grid[0]).size(), std::size_t(kTelemetryGridMaxWidth));
}

TEST(TelemetryRecord, ActiveTimeCountsOnlyWhileMarked) {
  TelemetrySession s{1, 1000, 5000, 0};
  // The gap is 999 ms, so 5999 - 1000 = 4999 is added.
  EXPECT_EQ(TELEMETRY_activeTime(&s, 5999), 4999u);
  EXPECT_EQ(TELEMETRY_activeTime(&s, 6000), 4999u) << "1000 ms since the last mark";
  s.running = 0;
  EXPECT_EQ(TELEMETRY_activeTime(&s, 5500), 4999u);
}

}  // namespace
