#pragma once
// The match weather's start: a fixed cycle of 270 steps, one per match
// minute, entered at a random point of the seeded generator; an active
// weather is rolled forward 225 steps so that a match does not start dry.
#include <cstdint>

namespace AiWeather {

constexpr int kRows = 270;
constexpr int kRollSteps = 225;

struct Row {
  float change;  // level change of the step
  float value;   // the value the per-minute update interpolates
};
const Row* Table();

struct State {
  std::int32_t startIndex;
  std::int32_t lastIndex;
  float level;  // 0 to 0.5
  float lastRowValue;
  float interpolated;
  std::int32_t lastUpdateTick;
  std::uint8_t active;
};
State& Current();

void InitMatch();

}  // namespace AiWeather
