#pragma once
// The small helpers of the timing telemetry's record: its clear, the active
// time, the rating bar, the text histogram, the level's band check and the
// flag setters that only act while the service flag or the record's own
// override is set.
#include <cstdint>

constexpr int kTelemetryGridMaxWidth = 130;   // columns of the character grid (width + 2)
constexpr int kTelemetryGridMaxHeight = 43;   // rows (height + 3)
constexpr std::uint8_t kTelemetryClearedKind = 67;
constexpr std::uint32_t kTelemetryActiveGapMs = 1000;
constexpr float kTelemetryHighRatio = 0.33f;

struct TelemetryContext {
  std::int32_t rating;
  std::int32_t gridWidth, gridHeight;
  float gridScale;
  std::int32_t level;
  float measured;
  float ratio;
  std::uint8_t inBand, highRatio;
  std::uint8_t flags[3];
  std::uint8_t overrideFlag;
  std::uint8_t kind;
  char grid[kTelemetryGridMaxHeight][kTelemetryGridMaxWidth + 1];
};

struct TelemetrySession {
  std::uint8_t running;
  std::uint32_t startMark, lastMark;
  std::uint32_t total;
};

void TELEMETRY_clearRecord(TelemetryContext* r);
// While the session runs and its last mark is less than 1000 ms old, adds
// the time since its start mark to the total; the total.
std::uint32_t TELEMETRY_activeTime(TelemetrySession* s, std::uint32_t nowMs);
// Ten characters: an asterisk in positions 1 to the rating, blanks after.
const char* TELEMETRY_ratingBar(const TelemetryContext* r);
// Draws the record's grid: a frame of "+", "-" and "|" round w by h blanks
// and an axis labelled "%3d" every 5 columns, scaled by the grid scale.
void TELEMETRY_drawHistogram(TelemetryContext* r);
// The band of the record's level (1 to 7; [0, 0] otherwise).
void TELEMETRY_levelBand(std::int32_t level, std::int32_t* lower, std::int32_t* upper);
void TELEMETRY_checkBand(TelemetryContext* r);
// Sets or clears flag i (0 to 2) while the service flag or the record's
// override is set; false when nothing changed hands.
bool TELEMETRY_setFlag(TelemetryContext* r, bool serviceFlag, int i, bool on);
