// The weather script, the match start of the weather and its per-minute
// update.
#include "engine/sim/game/weather.h"

#include <array>

#include "engine/platform/settings/settings.h"
#include "engine/sim/game/clock.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/ssrand.h"

namespace AiWeather {
namespace {

constexpr std::int32_t kUpdateTicks = 50;

// The script's shape in hundredths, linear between these minutes: dry and
// clear for 90 minutes, the main shower (rain at its peak in minutes 119 to
// 124, cloud in 126 to 130), lighter showers after it, dry at the end.
struct Key {
  int minute, rain, cloud;
};
constexpr Key kKeys[] = {
    {0, 0, 0},     {89, 0, 0},    {90, 2, 0},     {105, 7, 10},  {112, 25, 35}, {119, 60, 55},
    {120, 60, 63}, {124, 60, 85}, {126, 45, 95},  {130, 35, 95}, {135, 30, 78}, {150, 0, 20},
    {160, 0, 10},  {170, 6, 12},  {180, 10, 15},  {190, 12, 10}, {200, 0, 5},   {220, 0, 0},
    {230, 15, 0},  {240, 30, 0},  {250, 15, 0},   {260, 5, 0},   {267, 1, 0},   {268, 0, 0},
    {269, 0, 0},
};

// Built at compile time from integers, so every build holds the same bits.
constexpr std::array<Row, kRows> Generate() {
  std::array<Row, kRows> t{};
  int k = 0;
  for (int m = 0; m < kRows; ++m) {
    while (kKeys[k + 1].minute < m) ++k;
    const Key& a = kKeys[k];
    const Key& b = kKeys[k + 1];
    const int span = b.minute - a.minute;
    const int rain = m == b.minute ? b.rain : a.rain + (b.rain - a.rain) * (m - a.minute) / span;
    const int cloud = m == b.minute ? b.cloud : a.cloud + (b.cloud - a.cloud) * (m - a.minute) / span;
    t[m] = Row{float(rain) / 100.0f, float(cloud) / 100.0f};
  }
  return t;
}
constexpr std::array<Row, kRows> kTable = Generate();

State g_state;

std::int32_t Modulo(std::int32_t a, std::int32_t n) {
  const std::int32_t r = a % n;
  return r < 0 ? r + n : r;
}

float Clamp(float w) { return w < 0 ? 0 : w > kMaxWetness ? kMaxWetness : w; }

}  // namespace

const Row* Table() { return kTable.data(); }
State& Current() { return g_state; }

void InitMatch() {
  State& w = g_state;
  w.startIndex = std::int32_t(SSRand::Next("?InitMatch@AiWeather@@YAXXZ", 0) % kRows);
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
    w.level = Clamp(w.level + r.rain - kDryingPerMinute);
    w.lastRowValue = r.rain;
  }
}

void Advance(std::int32_t seconds, std::int32_t startMinute) {
  State& w = g_state;
  // Whole minutes and the seconds into the minute, both rounded down, so a
  // negative time steps back through the script.
  std::int32_t minutes = seconds / 60;
  std::int32_t rest = seconds % 60;
  if (rest < 0) {
    rest += 60;
    --minutes;
  }
  const std::int32_t base = startMinute >= 0 ? startMinute : w.startIndex;
  const std::int32_t b = Modulo(Modulo(base, kRows) + Modulo(minutes, kRows), kRows);
  const float f = float(rest) / 60.0f;
  w.interpolated = (1 - f) * kTable[b].cloud + f * kTable[(b + 1) % kRows].cloud;
  if (!w.active || b == w.lastIndex) return;
  w.lastRowValue = kTable[b].rain;
  const std::int32_t last = Modulo(w.lastIndex, kRows);
  const std::int32_t end = b < last ? b + kRows : b;
  float level = w.level;
  for (std::int32_t k = last; k < end; ++k) level += kTable[k % kRows].rain - kDryingPerMinute;
  w.level = Clamp(level);
  w.lastIndex = b;
}

void Tick(std::int32_t startMinute) {
  State& w = g_state;
  const std::int32_t now = SIM_now();
  if (now - w.lastUpdateTick <= kUpdateTicks) return;
  w.lastUpdateTick = now;
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  Advance(t, startMinute);
}

float GetWetness() { return 2 * g_state.level; }
float GetRainLevel() { return g_state.lastRowValue; }

void GetLevels(float* wetness, float* rain, float* cloud, std::int32_t startMinute) {
  if (startMinute >= 0) Tick(startMinute);
  *wetness = g_state.level;
  *rain = g_state.lastRowValue;
  *cloud = g_state.interpolated;
}

void EvaluateAt(std::int32_t seconds, float* wetness, float* rain, float* cloud, std::int32_t startMinute) {
  const State saved = g_state;
  Advance(seconds, startMinute);
  *wetness = g_state.level;
  *rain = g_state.lastRowValue;
  *cloud = g_state.interpolated;
  g_state = saved;
}

}  // namespace AiWeather

// The match loop gates the update to once every 50 ticks and stamps the
// tick itself; this is the step it then runs.
void WEATHER_update(std::int32_t) {
  std::int32_t t = 0, excess = 0;
  CLOCK_getMatchTime(&t, &excess);
  AiWeather::Advance(t, -1);
}

// The world has changing weather when the match is set up wet.
bool WEATHER_isActive() { return Settings::Instance().IsInitialised() && SETTINGS_getInt("OPTIONS/WEATHER") == 1; }
