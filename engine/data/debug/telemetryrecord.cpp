// The telemetry record's helpers.
#include "engine/data/debug/telemetryrecord.h"

#include <cstdio>
#include <cstring>

// Small helpers that work on a TelemetryContext or TelemetrySession owned by the caller; none of
// them allocates. Clearing wipes the whole record, the grid and the override included, so it must
// come before the fields are filled. The band check and the histogram read those fields and write
// their results back into the same record.
void TELEMETRY_clearRecord(TelemetryContext* r) {
  std::memset(r, 0, sizeof *r);
  r->kind = kTelemetryClearedKind;
}

std::uint32_t TELEMETRY_activeTime(TelemetrySession* s, std::uint32_t nowMs) {
  // Unsigned subtraction keeps the gap right across a wrap of the clock: a mark at 4294967196 and
  // a now of 100 give 200.
  if (s->running && nowMs - s->lastMark < kTelemetryActiveGapMs) s->total += nowMs - s->startMark;
  return s->total;
}

const char* TELEMETRY_ratingBar(const TelemetryContext* r) {
  // One buffer serves every call, so the next call overwrites the text of the last.
  static char bar[11];
  const std::int32_t n = r->rating < 0 ? 0 : (r->rating > 10 ? 10 : r->rating);
  for (int i = 0; i < 10; ++i) bar[i] = i < n ? '*' : ' ';
  bar[10] = '\0';
  return bar;
}

void TELEMETRY_drawHistogram(TelemetryContext* r) {
  // The grid holds w + 2 columns and h + 3 rows; sizes beyond it are cut.
  std::int32_t w = r->gridWidth, h = r->gridHeight;
  if (w < 0) w = 0;
  if (h < 0) h = 0;
  if (w > kTelemetryGridMaxWidth - 2) w = kTelemetryGridMaxWidth - 2;
  if (h > kTelemetryGridMaxHeight - 3) h = kTelemetryGridMaxHeight - 3;
  const int cols = w + 2;
  auto row = [&](int y, char edge, char fill) {
    r->grid[y][0] = edge;
    for (int x = 1; x <= w; ++x) r->grid[y][x] = fill;
    r->grid[y][cols - 1] = edge;
    r->grid[y][cols] = '\0';
  };
  row(0, '+', '-');
  for (int y = 1; y <= h; ++y) row(y, '|', ' ');
  row(h + 1, '+', '-');
  char* axis = r->grid[h + 2];
  std::memset(axis, ' ', std::size_t(cols));
  axis[cols] = '\0';
  for (int x = 0; x < w; x += 5) {
    char label[16];
    const int n = std::snprintf(label, sizeof label, "%3d", int(float(x) * r->gridScale));
    // A label that would reach past the frame loses its right-hand characters.
    for (int i = 0; i < n && 1 + x + i < cols; ++i) axis[1 + x + i] = label[i];
  }
}

void TELEMETRY_levelBand(std::int32_t level, std::int32_t* lower, std::int32_t* upper) {
  static constexpr std::int32_t kBands[7][2] = {{20, 22}, {15, 19}, {12, 16}, {9, 11}, {6, 8}, {4, 6}, {14, 18}};
  if (level >= 1 && level <= 7) {
    *lower = kBands[level - 1][0];
    *upper = kBands[level - 1][1];
  } else {
    *lower = *upper = 0;
  }
}

void TELEMETRY_checkBand(TelemetryContext* r) {
  std::int32_t lo = 0, hi = 0;
  TELEMETRY_levelBand(r->level, &lo, &hi);
  // Both ends belong to the band; an unknown level gives [0, 0], which only a measured 0 meets.
  r->inBand = r->measured >= float(lo) && r->measured <= float(hi) ? 1 : 0;
  // Nothing here resets highRatio, so it stays set until the record is cleared.
  if (r->ratio > kTelemetryHighRatio) r->highRatio = 1;
}

bool TELEMETRY_setFlag(TelemetryContext* r, bool serviceFlag, int i, bool on) {
  if (i < 0 || i > 2 || !(serviceFlag || r->overrideFlag)) return false;
  r->flags[i] = on ? 1 : 0;
  return true;
}
