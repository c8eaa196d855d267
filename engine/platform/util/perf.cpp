#include "engine/platform/util/perf.h"

#include "engine/platform/util/rand.h"

#include <cmath>

#include "platform/base/clocks.h"

namespace {

std::int64_t RealCounter() {
  LARGE_INTEGER v{};
  return QueryPerformanceCounter(&v) ? v.QuadPart : 0;
}

std::int64_t (*g_counter)() = RealCounter;

CameraShake::State g_shake = {1.0f, 30.0f, 0.030006003f, 0.0f, 1.0f, 0.030006003f, 0.0f, 0.0f, 0.0f};
CameraShake::RandomFn g_random = nullptr;
CameraShake::DistanceFn g_distance = nullptr;

}  // namespace

std::int64_t PERF_counter() { return g_counter(); }

std::int64_t PERF_frequency() {
  LARGE_INTEGER f{};
  return QueryPerformanceFrequency(&f) ? f.QuadPart : 0;
}

void PERF_setCounterForTesting(std::int64_t (*counter)()) { g_counter = counter ? counter : RealCounter; }

std::uint32_t PERF_waitTicks(std::uint32_t low, std::uint32_t high) {
  std::int64_t amount = std::int64_t((std::uint64_t(high) << 32) | low);
  std::int64_t start = g_counter();
  std::int64_t now = start, last = start;
  int same = 0;
  while (now - start < amount) {
    now = g_counter();
    same = now == last ? same + 1 : 0;
    last = now;
    if (same >= 1000000) break;
  }
  return std::uint32_t(now - start);
}

void CameraShake::Configure(float f0, float f1, float a0, float a1) {
  g_shake.startFrequency = f0;
  g_shake.endFrequency = f1;
  g_shake.startAmplitude = a0;
  g_shake.endAmplitude = a1;
  g_shake.frequency = f0;
  g_shake.amplitude = a0;
  g_shake.offset = a0 * std::sin(0.0f);
}

void CameraShake::Update(float t) {
  g_shake.frequency = g_shake.startFrequency * (1 - t) + g_shake.endFrequency * t;
  g_shake.amplitude = g_shake.startAmplitude * (1 - t) + g_shake.endAmplitude * t;
  g_shake.offset = float(std::sin(double(t * g_shake.frequency))) * g_shake.amplitude;
}

void CameraShake::Init(float strength) {
  g_shake.frequency = g_shake.startFrequency;
  g_shake.amplitude = g_shake.startAmplitude;
  g_shake.offset = 0;
  g_shake.startAmplitude = strength * 0.18f;
  g_shake.endAmplitude = 0;
  const char* tag = "?Init@CameraShake@@SAXM@Z";
  std::uint32_t r1 = g_random ? g_random(tag) : PRES_next(PRES_FRAME);
  std::uint32_t r2 = g_random ? g_random(tag) : PRES_next(PRES_FRAME);
  float x = float(r1 % 2000) / 1000.0f - 1.0f;
  float y = float(r2 % 2000) / 1000.0f - 1.0f;
  if (x == 0) x = 0.1f;
  if (y == 0) y = 0.1f;
  float length = std::sqrt(x * x + y * y);
  if (length != 0) {
    x /= length;
    y /= length;
  }
  g_shake.directionX = x;
  g_shake.directionY = y;
}

void CameraShake::Apply(float* camera, float elapsed, float duration) {
  Update(elapsed / duration);
  camera[10] += g_shake.offset * g_shake.directionX;
  camera[11] += g_shake.offset * g_shake.directionY;
  if (g_distance) g_distance(camera);
}

void CameraShake::SetRandom(RandomFn fn) { g_random = fn; }
void CameraShake::SetDistance(DistanceFn fn) { g_distance = fn; }
const CameraShake::State& CameraShake::Get() { return g_shake; }
