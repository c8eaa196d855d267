#pragma once
// Developer measurements of the engine's speed: the rolling render
// statistics of the overlay, the frame-time records of match and other
// frames with their "frame_rate.csv" dump, the spike rule of the game loop's
// frame records and the loading phases with their "TimerMetrics.csv" dump.
// The dumps go to the engine's save folder.
#include <cstdint>

constexpr int STATS_COUNT = 21;
void STATS_init();
void STATS_add(int index, float value);
float STATS_get(int index);
const char* STATS_name(int index);
// Once per rendered frame: the frame rate and the renderer's six counters.
void STATS_update();
void STATS_drawOverlay();
// For tests: the statistics start again as at first use.
void STATS_resetForTesting();

struct FRAMESTATS_Record {
  float totalSeconds;
  std::int32_t frameCount;
  float windowSeconds;
  std::int32_t windowFrames;
  float spikeSeconds;
  std::int32_t spikeCount;
};
static_assert(sizeof(FRAMESTATS_Record) == 24);
// Closes the one-second window: a window average above 1.5 times the overall
// average counts as a spike.
void FRAMESTATS_closeWindow(FRAMESTATS_Record* record);

// Record 0 "PLAY" collects frames while the match state is 9, record 1
// "OOPS" all others; the first frame after a switch is not counted.
struct FRAMERATE_Record {
  std::uint32_t count, resetMark;
  float sum, sumSquares;
};
void FRAMERATE_begin();
void FRAMERATE_addFrame(float seconds);
const FRAMERATE_Record& FRAMERATE_record(int index);
// Average frames per second and the spread of the frame times.
void FRAMERATE_statistics(const FRAMERATE_Record& record, float* averageFps, float* spread);
void DumpFrameRates();

constexpr int LOADPHASE_COUNT = 4;
struct LOADPHASE_Phase {
  std::uint8_t started, stopped;
  std::int32_t startCount, elapsedCount;
};
void LOADPHASE_start(int phase);
void LOADPHASE_stop(int phase);
void LOADPHASE_rearm();
void LOADPHASE_clearAll();
const LOADPHASE_Phase& LOADPHASE_get(int phase);
void DumpTimerMetrics();
void DUMP_onLoopExit();
