// The weather table and the match start of the weather.
#include "engine/sim/game/weather.h"

#include <array>

#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/ssrand.h"

namespace AiWeather {
namespace {

// Synthetic tuning until the designed cycle is supplied: dry and wet spells
// that alternate over the cycle, every value within 0..0.95, built at
// compile time from integers so every build holds the same bits.
constexpr std::array<Row, kRows> Generate() {
  std::array<Row, kRows> t{};
  for (int k = 0; k < kRows; ++k) {
    const int phase = k % 90;  // a 90-minute spell: 45 wetter, 45 drier
    const int change = phase < 45 ? 40 + (phase * 7) % 50 : (phase * 11) % 60;
    const int value = (k * 31) % 96;
    t[k] = Row{float(change) / 1000.0f, float(value) / 100.0f};
  }
  return t;
}
constexpr std::array<Row, kRows> kTable = Generate();

State g_state;

}  // namespace

const Row* Table() { return kTable.data(); }
State& Current() { return g_state; }

void InitMatch() {
  State& w = g_state;
  w.startIndex = std::int32_t(SSRand::Next("?InitMatch@AiWeather@@QAEXXZ", 0) % kRows);
  w.lastIndex = w.startIndex;
  w.level = w.lastRowValue = w.interpolated = 0.0f;
  w.lastUpdateTick = 0;
  if (!WEATHER_isActive()) {
    w.active = 0;
    return;
  }
  w.active = 1;
  for (int k = w.startIndex; k < w.startIndex + kRollSteps; ++k) {
    const Row& r = kTable[k % kRows];
    float level = w.level + r.change - 0.05f;
    if (level < 0.0f) level = 0.0f;
    if (level > 0.5f) level = 0.5f;
    w.level = level;
    w.lastRowValue = r.change;
  }
}

}  // namespace AiWeather
