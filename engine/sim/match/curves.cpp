// The curve table and its lookup. The samples are compiled in: curves 0, 1,
// 124 and 288 carry their tuned values; every other curve is a synthetic
// placeholder (monotone, of its proper sample count) until the tuning data
// is supplied, made by the generator below at compile time so that every
// build holds the same bits.
#include "engine/sim/match/curves.h"

#include <array>

#include "engine/sim/players/simfloat.h"

namespace {

// Curves with other than 11 samples (the counts are part of the table's
// shape: 264 curves of 11, the rest between 3 and 21, 3126 samples in all).
constexpr std::int32_t CountOf(int k) {
  if (k >= 2 && k <= 6) return 21;
  if (k >= 7 && k <= 23) return 6;
  if (k >= 24 && k <= 26) return 5;
  return 11;
}

constexpr float kCurve0[11] = {0.146f, 0.146f, 0.146f, 0.144f, 0.143f, 0.137f, 0.129f, 0.119f, 0.1f, 0.03f, 0.001f};
constexpr float kCurve1[11] = {0.999f, 0.948f, 0.903f, 0.804f, 0.651f, 0.482f, 0.366f, 0.263f, 0.202f, 0.15f, 0.1f};
constexpr float kCurve124[11] = {0.666f, 0.75f, 0.878f, 0.945f, 0.97f, 0.985f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
constexpr float kCurve288[11] = {0.0f, 0.0f, 0.038f, 0.087f, 0.161f, 0.236f, 0.318f, 0.422f, 0.522f, 0.635f, 0.75f};

struct Table {
  std::array<std::int32_t, kCurveCount> counts{};
  std::array<float, kCurveSamples> samples{};
};

// Synthetic placeholder k: a quadratic ramp in thousandths between two
// values picked from k, rising for even k and falling for odd k.
constexpr Table Generate() {
  Table t{};
  int pos = 0;
  for (int k = 0; k < kCurveCount; ++k) {
    const int n = CountOf(k);
    t.counts[k] = n;
    const float* given = k == 0 ? kCurve0 : k == 1 ? kCurve1 : k == 124 ? kCurve124 : k == 288 ? kCurve288 : nullptr;
    const int lo = (k * 37) % 300;
    const int hi = lo + 300 + (k * 53) % 400;
    for (int i = 0; i < n; ++i) {
      if (given) {
        t.samples[pos + i] = given[i];
        continue;
      }
      const int step = (k % 2 == 0) ? i : n - 1 - i;
      const int thousandths = lo + (hi - lo) * step * step / ((n - 1) * (n - 1));
      t.samples[pos + i] = float(thousandths) / 1000.0f;
    }
    pos += n;
  }
  return t;
}

constexpr Table kTable = Generate();

constexpr int SumCounts() {
  int s = 0;
  for (int k = 0; k < kCurveCount; ++k) s += CountOf(k);
  return s;
}
static_assert(SumCounts() == kCurveSamples, "the curve counts must fill the sample array");

std::array<std::int32_t, kCurveCount> g_starts{};

}  // namespace

void CURVE_init() {
  std::int32_t s = 0;
  for (int k = 0; k < kCurveCount; ++k) {
    g_starts[k] = s;
    s += kTable.counts[k];
  }
}

std::int32_t CURVE_count(std::int32_t k) { return (k < 0 || k >= kCurveCount) ? 0 : kTable.counts[k]; }
std::int32_t CURVE_start(std::int32_t k) { return (k < 0 || k >= kCurveCount) ? 0 : g_starts[k]; }
float CURVE_sample(std::int32_t k, std::int32_t i) { return kTable.samples[CURVE_start(k) + i]; }

float CURVE_eval(std::int32_t k, float x) {
  if (k < 0 || k >= kCurveCount) return 0.0f;
  if (!(x > 0.0f)) x = 0.0f;  // NaN too
  if (x > 1.0f) x = 1.0f;
  const float* s = kTable.samples.data() + g_starts[k];
  const std::int32_t m = kTable.counts[k] - 1;
  std::int32_t i = SIM_floatToInt(x * float(m));
  if (i > m) i = m;
  const std::int32_t j = i + 1 < m ? i + 1 : m;
  const float f = (x - float(i) / float(m)) * float(m);
  return s[i] + (s[j] - s[i]) * f;
}
