// Fuzzes the replays.bin reader: any bytes are refused or read, and every
// sequence read can be scored and its program run to its end against a
// clock that stops at both ends of a short recording.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "engine/presentation/replay/replaylibrary.h"
#include "platform/testing/fuzzreach.h"

namespace {
struct FuzzReplayClock final : ReplayClock {
  bool Exists() const override { return true; }
  bool Playing() const override { return true; }
  float Clock() const override { return clock; }
  bool Seek(float t) override {
    clock = t < 0 ? 0 : t > 500 ? 500 : t;
    return t >= 0 && t <= 500;
  }
  bool Step(float ticks) override {
    clock += ticks;
    if (clock >= 500 || clock < 0) {
      clock = clock < 0 ? 0 : 500;
      return false;
    }
    return true;
  }
  float clock = 250;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  auto manager = std::make_unique<ReplaySequenceManager>();
  if (!manager->LoadImage(data, size)) return 0;
  FuzzReached();
  ReplayEventHistory h;
  h.Clear();
  for (std::uint32_t t = 0; t < 20; ++t) {
    ReplayEvent e;
    e.kinds = 1u << (t % 26);
    e.weight = REPLAY_kindWeight(int(t % 26));
    e.zones = 0x01010101u << (t % 4);
    e.tick = 200 + 10 * t;
    h.Add(e);
  }
  manager->SetSelection(h, 0, (size & 1) != 0);
  ReplayHost host;
  for (int kind = 0; kind < 10; ++kind) {
    manager->SetViewNumber(0);
    for (int view = 0; view < 4 && manager->BeginView(kind); ++view) {
      manager->BeginPlayback();
      FuzzReplayClock clock;
      // A program that neither ends nor moves the clock waits for ever in
      // the match too (until the user skips); the fuzzer bounds it.
      for (int tick = 0; tick < 3000 && manager->RunCommands(clock, host) == 0; ++tick) {
      }
    }
  }
  return 0;
}
