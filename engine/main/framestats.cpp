// Rolling statistics, frame-time records, the spike rule, loading phases and
// their dumps.
#include "engine/main/framestats.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "engine/main/gameloop.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/clocks.h"

namespace {

// A block gathers count and sum until count reaches window, then its average moves to lastAverage
// and the block starts again. Window 0 has no end, so its average covers everything since
// STATS_init.
struct Rolling {
  std::int32_t window, count;
  float sum, lastAverage;
};
// The order carries meaning: index / 3 picks the quantity and index % 3 its window, so 7 is POLY
// (quantity 2, window of one value). STATS_init and STATS_update rely on the same layout.
const char* const kStatNames[STATS_COUNT] = {"aFPS",  "FPS",  "FPS60",  "aVERT", "VERT", "VERT60", "aPOLY",
                                            "POLY",  "POLY60", "aPRIM", "PRIM", "PRIM60", "aVS",    "VS",
                                            "VS60",  "aPS",  "PS",     "PS60",  "aSTRM", "STRM", "STRM60"};
Rolling g_stats[STATS_COUNT];
bool g_statsReady = false;
bool g_statsCounterRead = false;
std::uint64_t g_statsPrevious = 0;
std::uint64_t g_statsFrequency = 0;

FRAMERATE_Record g_frameRecords[2];
const char* const kFrameLabels[2] = {"PLAY", "OOPS"};
// The record the last frame belonged to. The value 2 matches neither record, so the first frame
// after FRAMERATE_begin is treated as a switch and dropped.
int g_frameCurrent = 2;
// Read from the settings in FRAMERATE_begin and kept from then on: 0 turns the records and their
// dump off, 2 and above also draws the running figures.
std::int32_t g_frameLevel = 0;
constexpr std::int32_t kPlayingMatchState = 9;

LOADPHASE_Phase g_phases[LOADPHASE_COUNT];

std::string InSaveFolder(const char* name) {
  char built[256];
  std::snprintf(built, sizeof built, "%s", name);
  return std::string(SHELL_getSaveFolder()) + "\\" + built;
}

// Writes the pieces one after the other; false when the file cannot be made.
bool WriteFile(const std::string& path, const std::string& text) {
  FHANDLE file = 0;
  if (!FILE_openWait(path.c_str(), FOPEN_CREATE | FOPEN_TRUNCATE, 100, &file)) return false;
  FILE_writeWait(file, 0, text.data(), text.size(), 100);
  FILE_closeWait(file, 100);
  return true;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  char line[512];
  std::snprintf(line, sizeof line, format, args...);
  return line;
}

}  // namespace

void STATS_init() {
  for (int i = 0; i < STATS_COUNT; ++i) {
    static const std::int32_t kWindows[3] = {0, 1, 60};
    g_stats[i] = Rolling{kWindows[i % 3], 0, 0.0f, 0.0f};
  }
  g_statsReady = true;
}

void STATS_resetForTesting() {
  g_statsReady = false;
  g_statsCounterRead = false;
  g_statsPrevious = 0;
  g_statsFrequency = 0;
}

void STATS_add(int index, float value) {
  if (!g_statsReady) STATS_init();
  Rolling& r = g_stats[index];
  ++r.count;
  r.sum += value;
  // Window 1 closes on each value and so holds the latest one; window 60 holds its old average
  // until 60 more values have arrived.
  if (r.window != 0 && r.count == r.window) {
    r.lastAverage = r.sum / float(r.count);
    r.count = 0;
    r.sum = 0.0f;
  }
}

float STATS_get(int index) {
  if (!g_statsReady) STATS_init();
  const Rolling& r = g_stats[index];
  // A windowed statistic reads 0 until its first block is complete; the partial block does not
  // show.
  if (r.window != 0) return r.lastAverage;
  return r.count ? r.sum / float(r.count) : 0.0f;
}

const char* STATS_name(int index) { return kStatNames[index]; }

void STATS_update() {
  if (!g_statsReady) STATS_init();
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  if (!g_statsCounterRead) {
    LARGE_INTEGER f{};
    QueryPerformanceFrequency(&f);
    g_statsFrequency = std::uint64_t(f.QuadPart);
  }
  // The first call has no earlier counter value, so delta is 0 and no frame rate is added, while
  // the renderer's counters are still taken.
  const std::uint64_t delta = g_statsCounterRead ? std::uint64_t(now.QuadPart) - g_statsPrevious : 0;
  g_statsPrevious = std::uint64_t(now.QuadPart);
  g_statsCounterRead = true;
  if (delta > 0 && g_statsFrequency) {
    const float seconds = float(double(delta) / double(g_statsFrequency));
    // The same rate goes into aFPS, FPS and FPS60, which differ just in their windows.
    if (seconds > 0.0f)
      for (int i = 0; i < 3; ++i) STATS_add(i, 1.0f / seconds);
  }
  std::uint32_t counters[6]{};
  MAIN_renderHost().RendererCounters(counters);
  // Counter q fills the three slots from 3 + q * 3: counter 1 goes to 6, 7 and 8, and counter 5
  // ends at 20, the last statistic.
  for (int q = 0; q < 6; ++q)
    for (int i = 0; i < 3; ++i) STATS_add(3 + q * 3 + i, float(counters[q]));
}

void STATS_drawOverlay() {
  MAIN_RenderHost& sv = MAIN_renderHost();
  int y = 30;
  for (int index : {1, 2, 7, 8}) {
    y += 20;
    sv.DebugText(sv.ScreenWidth() - 155, y, Format("%s %.2f", STATS_name(index), double(STATS_get(index))).c_str());
  }
}

void FRAMESTATS_closeWindow(FRAMESTATS_Record* r) {
  if (r->frameCount > 0 && r->windowFrames > 0) {
    const float window = r->windowSeconds / float(r->windowFrames);
    // Both sides are average seconds per frame. With 10 s over 100 frames the limit is 0.15 s, so
    // 0.8 s over 5 frames (0.16 s) is a spike and 0.75 s (0.15 s) is not.
    if (window > 1.5f * (r->totalSeconds / float(r->frameCount))) {
      ++r->spikeCount;
      // Adds the window's average frame time, not its whole length.
      r->spikeSeconds += window;
    }
  }
  // The window is emptied whether or not it was a spike; the overall totals stay for the next
  // comparison.
  r->windowSeconds = 0.0f;
  r->windowFrames = 0;
}

void FRAMERATE_begin() {
  g_frameLevel = Settings::Instance().GetIntOr("DUMP_FRAMERATE_INFO", 0);
  if (g_frameLevel == 0) return;
  g_frameRecords[0] = g_frameRecords[1] = FRAMERATE_Record{};
  g_frameCurrent = 2;
}

const FRAMERATE_Record& FRAMERATE_record(int index) { return g_frameRecords[index]; }

void FRAMERATE_statistics(const FRAMERATE_Record& r, float* averageFps, float* spread) {
  *averageFps = *spread = 0.0f;
  // An empty record would divide by zero, so it keeps the zeros set above and is dumped as 0.00.
  if (r.count == 0 || r.sum <= 0.0f) return;
  const float mean = r.sum / float(r.count);
  // Rounding can leave the variance a hair below zero for equal frames.
  const float variance = std::max(r.sumSquares / float(r.count) - mean * mean, 0.0f);
  // The spread is a share of the frame time, deviation / (mean + deviation): 0 for equal frames
  // and below 1 however uneven they are. A mean of 0.03 s with a deviation of 0.01 s gives 0.25.
  const float deviation = std::sqrt(variance);
  *averageFps = 1.0f / mean;
  *spread = deviation / (mean + deviation);
}

void FRAMERATE_addFrame(float seconds) {
  if (g_frameLevel == 0) return;
  MAIN_RenderHost& sv = MAIN_renderHost();
  const int k = MAIN_matchFlow().MatchState() == kPlayingMatchState ? 0 : 1;
  // The time of a frame that crosses the switch belongs to neither state, so it is used just to
  // select the record.
  if (g_frameCurrent != k) {
    g_frameCurrent = k;
    return;
  }
  FRAMERATE_Record& r = g_frameRecords[k];
  ++r.count;
  // In normal counting resetMark trails count, so this holds only when the 32-bit count wraps to
  // 0; the record then starts again with the current frame as its first.
  if (r.count <= r.resetMark) {
    r.count = 1;
    r.sum = r.sumSquares = 0.0f;
  }
  r.resetMark = r.count - 1;
  r.sum += seconds;
  r.sumSquares += seconds * seconds;
  if (g_frameLevel >= 2) {
    float fps, spread;
    FRAMERATE_statistics(r, &fps, &spread);
    sv.DebugText(sv.DebugTextColumn(), sv.ScreenHeight() - 90,
                 Format("%s %2.2f %2.2f", kFrameLabels[k], double(fps), double(spread)).c_str());
  }
}

void DumpFrameRates() {
  if (g_frameLevel == 0) return;
  const std::string path = InSaveFolder("frame_rate.csv");
  std::string text = Format("%s LABEL,N,average FPS,stdev FPS\n", "FRAMERATE");
  for (int k = 0; k < 2; ++k) {
    float fps, spread;
    FRAMERATE_statistics(g_frameRecords[k], &fps, &spread);
    text += Format("%s,%d,%.2f,%.2f,", kFrameLabels[k], int(g_frameRecords[k].count), double(fps), double(spread));
  }
  text += "\n";
  if (!WriteFile(path, text)) std::printf("\nDumpFrameRates: Cannot open %s for writing\n", path.c_str());
}

void LOADPHASE_start(int phase) {
  LOADPHASE_Phase& p = g_phases[phase];
  // A repeated start keeps the first start time until LOADPHASE_rearm or LOADPHASE_clearAll resets
  // the flag.
  if (p.started) return;
  p.startCount = std::int32_t(TIMER_getcount());
  p.started = 1;
}

void LOADPHASE_stop(int phase) {
  LOADPHASE_Phase& p = g_phases[phase];
  if (!p.started || p.stopped) return;
  p.stopped = 1;
  p.elapsedCount = std::int32_t(TIMER_getcount()) - p.startCount;
}

void LOADPHASE_rearm() {
  // Phases still running are left alone. The elapsed count of a finished phase survives, so
  // DumpTimerMetrics can still report it after re-arming.
  for (LOADPHASE_Phase& p : g_phases)
    if (p.stopped) p.started = p.stopped = 0;
}

void LOADPHASE_clearAll() {
  for (LOADPHASE_Phase& p : g_phases) p = LOADPHASE_Phase{};
}

const LOADPHASE_Phase& LOADPHASE_get(int phase) { return g_phases[phase]; }

void DumpTimerMetrics() {
  const std::string path = InSaveFolder("TimerMetrics.csv");
  const int rate = TIMER_getrate();
  // Timer counts become seconds: 150 counts at a rate of 100 give 1.5. A rate of 0 gives 0 rather
  // than a division by zero.
  auto seconds = [rate](int phase) { return rate ? double(g_phases[phase].elapsedCount) / rate : 0.0; };
  std::string text = "Buildtype: Release\n\n";
  text += Format("Boot to FE loading time, %f\n\n", seconds(1));
  text += Format("FE to BE loading time, %f\n\n", seconds(2));
  text += Format("BE to FE loading time, %f\n\n", seconds(3));
  if (!WriteFile(path, text)) std::printf("\n\n\nCannot open %s for writing\n", path.c_str());
}

void DUMP_onLoopExit() {
  const Settings& s = Settings::Instance();
  DumpFrameRates();
  // DumpFrameRates checks its own level, but DumpTimerMetrics has no check, so the setting is
  // tested here and must be exactly 1.
  if (s.GetIntOr("DUMP_TIMER_INFO", 0) == 1) DumpTimerMetrics();
}
