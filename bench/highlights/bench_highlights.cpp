// The highlight buffer's per-tick cost (capture, pack, encode), the ring's
// bytes per frame against zlib on the same packed differences, and a seek
// back 900 ticks.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/presentation/replay/highlightbuffer.h"

namespace {

// Typical play: 22 players and 3 officials running smooth paths, the ball
// rolling and now and then in the air, poses changing a few words a tick.
struct BenchPlay : HighlightSource {
  std::uint32_t tick = 0;
  std::uint32_t Tick() const override { return tick; }
  int OnPitch(int) const override { return 11; }
  bool ActorPosition(int a, float o[3]) const override {
    float const t = float(tick) * 0.02f;
    o[0] = 1200.0f * std::sin(t * 0.11f + float(a)) + 3.0f * float(a);
    o[1] = 0.0f;
    o[2] = 2000.0f * std::cos(t * 0.07f + 0.5f * float(a));
    return true;
  }
  void ActorPose(int a, std::uint32_t o[REPLAY_poseWords]) const override {
    // Clip, frame and blend words move every tick; the rest every few.
    for (int k = 0; k < REPLAY_poseWords; ++k)
      o[k] = k < 6 ? tick * std::uint32_t(k + 1) + std::uint32_t(a) : (tick / 25u) * 3u + std::uint32_t(a * 40 + k);
  }
  void Ball(float p[3], float q[4]) const override {
    float const t = float(tick) * 0.02f;
    p[0] = 1500.0f * std::sin(t * 0.3f);
    p[1] = (tick / 200u) % 3u == 0 ? 200.0f * std::fabs(std::sin(t * 2.0f)) : 11.0f;
    p[2] = 2400.0f * std::sin(t * 0.17f);
    q[0] = std::sin(t);
    q[1] = 0.0f;
    q[2] = 0.0f;
    q[3] = std::cos(t);
  }
  BasicCamera Camera() const override {
    BasicCamera c;
    c.SetDefault();
    return c;
  }
};

constexpr std::uint32_t kMatchTicks = 90 * 60 * 50;

void BM_RecordPerTick(benchmark::State& state) {
  auto hb = std::make_unique<HighlightBuffer>();
  BenchPlay play;
  hb->SetSource(&play);
  for (auto _ : state) {
    play.tick = (play.tick + 1) % kMatchTicks;
    hb->Record();
    hb->EndTick();
  }
  state.counters["ring_frames"] = double(hb->FrameCount());
  state.counters["bytes_per_frame"] = double(hb->RingBytes()) / double(hb->FrameCount() - 1);
  state.counters["ring_seconds"] = double(hb->FrameCount() - 1) / 50.0;
}
BENCHMARK(BM_RecordPerTick)->Iterations(kMatchTicks);

// The packed differences zlib compresses, frame by frame, at a level.
void BM_ZlibSameFrames(benchmark::State& state) {
  int const level = int(state.range(0));
  HighlightBuffer hb;
  BenchPlay play;
  hb.SetSource(&play);
  std::uint32_t prev[REPLAY_packedWords], cur[REPLAY_packedWords], diff[REPLAY_packedWords];
  std::vector<std::uint8_t> out(compressBound(sizeof diff));
  double zBytes = 0, frames = 0;
  hb.Record();
  REPLAY_packSnapshot(hb.Newer(), prev);
  for (auto _ : state) {
    ++play.tick;
    hb.Record();
    hb.EndTick();
    REPLAY_packSnapshot(hb.Newer(), cur);
    for (int i = 0; i < REPLAY_packedWords; ++i) diff[i] = cur[i] - prev[i];
    std::memcpy(prev, cur, sizeof prev);
    uLongf n = uLongf(out.size());
    compress2(out.data(), &n, reinterpret_cast<const Bytef*>(diff), sizeof diff, level);
    zBytes += double(n);
    frames += 1;
  }
  state.counters["bytes_per_frame"] = zBytes / frames;
}
BENCHMARK(BM_ZlibSameFrames)->Arg(1)->Arg(6)->Iterations(20000);

void BM_SeekBack900(benchmark::State& state) {
  HighlightBuffer hb;
  BenchPlay play;
  hb.SetSource(&play);
  for (play.tick = 1; play.tick <= 3000; ++play.tick) {
    hb.Record();
    hb.EndTick();
  }
  for (auto _ : state) {
    hb.StartPlayback();
    hb.Seek(hb.Clock() - 900.0f);
    benchmark::DoNotOptimize(hb.Frame());
    state.PauseTiming();
    hb.EndPlayback();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SeekBack900)->Unit(benchmark::kMillisecond);

}  // namespace
