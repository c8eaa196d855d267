#pragma once
// Performance-counter helpers and the camera shake.
#include <cstdint>

std::int64_t PERF_counter();    // 0 when the counter cannot be read
std::int64_t PERF_frequency();  // 0 when unknown
// Busy-waits until the counter has advanced by high:low since the call;
// returns the low word of the elapsed count. Gives up after 1,000,000
// identical readings in a row (a counter that does not run).
std::uint32_t PERF_waitTicks(std::uint32_t low, std::uint32_t high);
// For tests: a stand-in for the counter (null restores the real one).
void PERF_setCounterForTesting(std::int64_t (*counter)());

// One process-wide shake record: frequency and amplitude move from their
// start to their end values over the shake, the offset is a sine of them.
class CameraShake {
 public:
  // A stand-in for the shake's draws (tag names the caller); without one it
  // draws from the presentation's frame stream, never the simulation's.
  using RandomFn = std::uint32_t (*)(const char* tag);
  // Re-applies the camera's distance after its shake words changed.
  using DistanceFn = void (*)(float* camera);

  static void Configure(float f0, float f1, float a0, float a1);
  static void Update(float t);
  static void Init(float strength);
  // camera: the camera's float record (eye 0..2, target 3..5, shake 10..11).
  static void Apply(float* camera, float elapsed, float duration);
  static void SetRandom(RandomFn fn);
  static void SetDistance(DistanceFn fn);

  struct State {
    float startFrequency, endFrequency, startAmplitude, endAmplitude;
    float frequency, amplitude, offset;
    float directionX, directionY;
  };
  static const State& Get();
};
