#pragma once
// The match weather: a fixed script of 270 one-minute steps of rain and cloud
// that the match clock walks through from a random starting minute, with the
// wetness that rain falling faster than the pitch dries leaves behind. The
// ball and the goalkeeper read the wetness, the renderer rain and cloud.
#include <cstdint>

namespace AiWeather {

constexpr int kRows = 270;
// The match start rolls the wetness forward over this many script minutes.
constexpr int kRollSteps = 225;
// The pitch dries this much a minute.
constexpr float kDryingPerMinute = 0.05f;
constexpr float kMaxWetness = 0.5f;

struct Row {
  float rain;   // 0 to 0.6
  float cloud;  // 0 to 0.95
};
const Row* Table();

struct State {
  std::int32_t startIndex;  // the script minute at match time 0
  std::int32_t lastIndex;   // the last script minute folded into the wetness
  float level;              // the wetness, 0 to 0.5
  float lastRowValue;       // the rain of the current script minute
  float interpolated;       // the cloud, interpolated within the minute
  std::int32_t lastUpdateTick;
  std::uint8_t active;  // wetness is tracked (the world has changing weather)
};
State& Current();

// The starting minute from the seeded generator; with changing weather the
// wetness the 225 minutes before it left.
void InitMatch();
// At most once every 50 ticks: the script at the match clock's time.
// startMinute -1 keeps the match's own start.
void Tick(std::int32_t startMinute);
// The script at t seconds of match time (negative times wrap back).
void Advance(std::int32_t seconds, std::int32_t startMinute);
// 2 x the wetness: 0 to 1.
float GetWetness();
float GetRainLevel();
// The raw wetness, rain and cloud; a startMinute of 0 or more ticks first.
void GetLevels(float* wetness, float* rain, float* cloud, std::int32_t startMinute);
// The values at a match time, the state left as it was (replays).
void EvaluateAt(std::int32_t seconds, float* wetness, float* rain, float* cloud, std::int32_t startMinute);

}  // namespace AiWeather
