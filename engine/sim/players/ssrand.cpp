#include "engine/sim/players/ssrand.h"

#include "engine/platform/sys/print.h"
#include "engine/platform/util/perf.h"
#include "engine/sim/players/simfloat.h"

namespace {
// Any fixed value serves before the first seeding; the back-end seeds first.
std::uint32_t w[6] = {65, 114, 67, 97, 68, 101};
std::int32_t drawCount = 0;
std::int32_t lastValue = 0;
RandomTrace* trace = nullptr;

std::uint32_t Lo(std::uint32_t t) { return t & 0xFFFFu; }
std::uint32_t Carry(std::uint32_t t) { return t >> 16; }
}  // namespace

void RandomTraceRings::TraceDraw(std::uint32_t tagHash, std::uint32_t value, std::uint32_t count) {
  if (desynced_) return;
  const std::uint32_t values[3] = {tagHash, value, count};
  for (int r = 0; r < 3; ++r) {
    rings_[r][positions_[r]] = values[r];
    positions_[r] = (positions_[r] + 1) % kEntries;
  }
}

void RandomTraceRings::ClearTrace() {
  for (auto& ring : rings_)
    for (auto& e : ring) e = 0;
}

namespace SSRand {

void Seed(std::int32_t seed) {
  const std::uint32_t s = static_cast<std::uint32_t>(seed);
  static constexpr std::uint32_t kOffsets[6] = {65, 114, 67, 97, 68, 101};
  for (int i = 0; i < 6; ++i) w[i] = s + kOffsets[i];
  if (trace) trace->ClearTrace();
  drawCount = 0;
}

std::uint32_t Next(const char* tag, int /*line*/) {
  // Right after seeding the words may exceed 16 bits, so a carry may be
  // more than 1; each step adds the word the step before just wrote.
  std::uint32_t t = w[4] + w[5];
  w[4] = Lo(t);
  std::uint32_t c = Carry(t);
  for (int i = 3; i >= 0; --i) {
    t = w[i] + c + w[i + 1];
    w[i] = Lo(t);
    c = Carry(t);
  }
  for (int i = 5; i >= 0; --i) {
    w[i] = (w[i] + 1) & 0xFFFFu;
    if (w[i] != 0) break;
  }
  const std::uint32_t r = w[0];
  lastValue = static_cast<std::int32_t>(r);
  if (trace) trace->TraceDraw(TagHash(tag), r, static_cast<std::uint32_t>(drawCount));
  ++drawCount;
  return r;
}

std::int32_t NextInRange(std::int32_t min, std::int32_t max, const char* tag, int line) {
  // Bounds that come from tuning data may leave the range empty; its span
  // would then wrap (to 0 when max is min - 1, a division by zero before
  // the full-range rule below). The least value is the answer and nothing
  // is drawn, the same on every peer.
  if (max < min) {
    PRINT_printf(PRINT_GENERAL, "SSRand: empty range [%d, %d] for %s line %d; %d taken\n", int(min), int(max),
                 tag ? tag : "?", line, int(min));
    return min;
  }
  const std::uint32_t span = static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min) + 1u;
  const std::uint32_t r = Next(tag, line);
  // A span of 0 (the whole 32-bit range) leaves the draw as it is.
  const std::uint32_t off = span ? r % span : r;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(min) + off);
}

float NextUnit(const char* tag, int line) {
  return static_cast<float>(static_cast<double>(Next(tag, line)) / 65535.0);
}

float NextFloatInRange(float a, float b, const char* tag, int line) {
  const float u = NextUnit(tag, line);
  const float d = b - a;
  const float scaled = d * u;
  return a + scaled;
}

std::uint32_t TagHash(const char* tag) {
  if (!tag || !tag[0]) return 0;
  auto ch = [](char c) { return static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(c))); };
  std::uint32_t h = ch(tag[0]);
  for (int i = 0; tag[i] && !(tag[i] == '@' && tag[i + 1] == '@'); ++i)
    h = ((h << 4) | (h >> 28)) ^ ch(tag[i]);
  return h;
}

std::int32_t DrawCount() { return drawCount; }
std::int32_t LastValue() { return lastValue; }
void SetLastValue(std::int32_t value) { lastValue = value; }
void GetState(std::uint32_t out[6]) {
  for (int i = 0; i < 6; ++i) out[i] = w[i];
}
void SetState(const std::uint32_t in[6], std::int32_t draws) {
  for (int i = 0; i < 6; ++i) w[i] = in[i];
  drawCount = draws;
}
void SetTrace(RandomTrace* t) { trace = t; }


namespace {
constexpr std::uint32_t kStablePeriods[kStableSlots] = {30, 60, 100, 200, 500, 1000, 200};
StableSimRand stable[kStableSlots];
}  // namespace

void StableSimRand::Reset(std::uint32_t p) {
  period = p;
  value = std::int32_t(Next("?Reset@StableSimRand@SSRand", __LINE__) & 0xFFFFu);
  std::uint32_t offset = p ? Next("?Reset@StableSimRand@SSRand", __LINE__) % p : 0;
  lastDrawTick = SIM_now() - std::int32_t(offset);
}

void StableSimRand::Update() {
  if (std::uint32_t(SIM_now() - lastDrawTick) < period) return;
  value = std::int32_t(Next("?Update@SSRand", __LINE__) & 0xFFFFu);
  lastDrawTick = SIM_now();
}

void Init() {
  for (int i = 0; i < kStableSlots; ++i) {
    stable[i] = StableSimRand{};
    stable[i].Reset(kStablePeriods[i]);
  }
}

void Update() {
  for (StableSimRand& s : stable) s.Update();
}

StableSimRand& Stable(int slot) { return stable[((slot % kStableSlots) + kStableSlots) % kStableSlots]; }
}  // namespace SSRand

