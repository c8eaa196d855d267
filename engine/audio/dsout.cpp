// The engine's output: ring buffer, mixer thread, write-ahead scheduling,
// stall recovery, tick cutting and the conversion to 16-bit PCM.
#include "engine/audio/dsout.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>
#include <thread>

#include "engine/audio/snd_internal.h"
#include "platform/audio_out/ringout.h"
#include "platform/crash/crash.h"

namespace {

// Keeps a ring buffer filled a short way ahead of the device's cursor. A thread runs DSOUT_pass
// every 10 ms; it notes the time, takes the engine lock and calls DSOUT_service, which turns the
// cursor into a target frame and has MIX_renderFrames fill the ring up to it. The renderer keeps
// its place within a tick in the engine, so a tick may be split between calls. g_out carries the
// write position, stall count and timing from pass to pass. The device must be open before the
// thread starts, and the thread joined before the device is released.
DsoutState g_out{};
std::unique_ptr<platform::RingOutDevice> g_device;
std::thread g_thread;
std::atomic<bool> g_threadFlag{false};
bool g_manualPasses = false;
double (*g_clock)() = nullptr;

double NowMs() { return g_clock ? g_clock() : double(platform::RingOutNowNs()) / 1e6; }

void ThreadMain() {
  const CrashHandlerStack faultStack;
  platform::RingOutTryRealtimePriority();
  std::uint64_t next = platform::RingOutNowNs();
  while (g_threadFlag.load(std::memory_order_acquire)) {
    DSOUT_pass();
    // Absolute deadlines: the cadence does not drift with the pass's work.
    next += 10000000ull;
    platform::RingOutSleepUntil(next);
  }
}

// Mixed float in 16-bit units to PCM: rounded to nearest (ties to even) and
// clamped; a NaN is silence.
void ToPcm16(const float* in, std::int16_t* out, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i) {
    float x = in[i];
    // This must come first: comparisons with a NaN are false, so both clamps would let it through
    // to lrintf.
    if (x != x) x = 0.0f;
    // Clamping ahead of the conversion keeps the result within 16 bits: 40000 gives 32767, while
    // 2.5 gives 2 and 3.5 gives 4.
    if (x > 32767.0f) x = 32767.0f;
    if (x < -32768.0f) x = -32768.0f;
    out[i] = std::int16_t(std::lrintf(x));
  }
}

void RenderRegion(void* memory, std::uint32_t bytes) {
  if (memory && bytes) MIX_renderFrames(static_cast<std::int16_t*>(memory), bytes / g_out.frameBytes);
}

}  // namespace

const DsoutState& DSOUT_state() { return g_out; }
// Read by DSOUT_start alone, so set it before starting the output.
void DSOUT_setManualPassesForTesting(bool manual) { g_manualPasses = manual; }
void DSOUT_setClockForTesting(double (*nowMs)()) { g_clock = nowMs; }
platform::RingOutDevice* DSOUT_deviceForTesting() { return g_device.get(); }

// The length of a tick is the frames due so far less those already given out, rounded down to 16,
// so the remainder carries over. At 44100 Hz tick 1 has 441 due and gets 432; tick 2 has 882 - 432
// = 450 due and gets 448.
std::uint32_t SND_tickFrames(std::uint32_t mixRate, std::uint32_t tickCount, std::uint32_t total) {
  const std::uint32_t due = std::uint32_t(std::uint64_t(mixRate) * tickCount / 100);
  return ((due - total) & ~15u) & ((1u << 28) - 1);
}

int DSOUT_open(bool setupMixer) {
  SndEngine& e = SND_engine();
  const DsoutState before = g_out;
  g_out = DsoutState{};
  if (!setupMixer) {
    // Recovery keeps the counts of the run.
    g_out.underruns = before.underruns;
    g_out.passes = before.passes;
    g_out.gapTotalMs = before.gapTotalMs;
    g_out.longestGapMs = before.longestGapMs;
    g_out.passStartMs = before.passStartMs;
    g_out.previousPassStartMs = before.previousPassStartMs;
  }
  g_out.writeAheadMs = 30;
  g_out.jitterMs = 15;
  g_out.peakMs = 15;
  g_out.maxMs = 10;
  g_out.countdown = 1000;
  const int channels = e.active.outputChannels + e.active.lfe;
  const std::uint32_t rate = e.active.mixRate;
  int result = 0;
  g_device = platform::RingOutDevice::Create(&result);
  if (!g_device)
    return result == platform::RINGOUT_ERR_ALLOCATED  ? SND_ERR_BUSY
           : result == platform::RINGOUT_ERR_NODRIVER ? SND_ERR_NOTRUNNING
                                                      : SND_ERR_DEVICE;
  // Half a second, rounded down to 16 frames.
  g_out.ringFrames = rate * 500 / 16000 * 16;
  // At 44100 Hz the ring is 22048 frames and its half 11024. DSOUT_service uses the half to tell a
  // position ahead from one behind.
  g_out.halfFrames = g_out.ringFrames / 2;
  g_out.frameBytes = 2u * std::uint32_t(channels);
  void *a = nullptr, *b = nullptr;
  std::uint32_t an = 0, bn = 0;
  if (g_device->CreateRing(channels, int(rate), g_out.ringFrames) != platform::RINGOUT_OK ||
      g_device->Lock(0, g_out.ringFrames * g_out.frameBytes, &a, &an, &b, &bn) != platform::RINGOUT_OK) {
    g_device.reset();
    return SND_ERR_DEVICE;
  }
  // The lock starts at 0 and spans exactly one ring, so its first part covers everything. The
  // silence has to be in place before Play, as the device can read before the first pass writes.
  std::memset(a, 0, an);
  g_device->Unlock();
  if (g_device->Play() != platform::RINGOUT_OK) {
    g_device.reset();
    return SND_ERR_DEVICE;
  }
  // No real cursor has this value, so the first pass sees movement and starts with a stall count
  // of 0.
  g_out.lastCursor = 0xFFFFFFFFu;
  return 0;
}

void DSOUT_release() { g_device.reset(); }

int DSOUT_start() {
  const int result = DSOUT_open(true);
  if (result < 0) return result;
  if (!g_manualPasses) {
    g_threadFlag.store(true, std::memory_order_release);
    g_thread = std::thread(ThreadMain);
  }
  return 0;
}

void DSOUT_stop() {
  g_threadFlag.store(false, std::memory_order_release);
  // Waits for the pass in progress, which uses the device and takes the engine lock. A caller
  // holding that lock would therefore wait forever.
  if (g_thread.joinable()) g_thread.join();
  DSOUT_release();
}

void DSOUT_pass() {
  g_out.previousPassStartMs = g_out.passStartMs;
  // Taken before the lock, so time spent waiting for it counts in the write-ahead.
  g_out.passStartMs = NowMs();
  // The first pass has no earlier start to measure a gap from.
  if (g_out.passes++) {
    const double gap = g_out.passStartMs - g_out.previousPassStartMs;
    g_out.gapTotalMs += gap;
    if (gap > g_out.longestGapMs) g_out.longestGapMs = gap;
  }
  SND_lock();
  DSOUT_service();
  SND_unlock();
}

void DSOUT_service() {
  if (!g_device) return;
  const std::uint32_t status = g_device->Status();
  if (status & platform::RINGOUT_LOST) {
    g_device->Restore();
    return;
  }
  if (!(status & platform::RINGOUT_PLAYING)) {
    g_device->Play();
    return;
  }
  std::uint32_t cursor = 0;
  if (g_device->GetCurrentPosition(nullptr, &cursor) != platform::RINGOUT_OK) return;
  if (cursor != g_out.lastCursor) {
    g_out.lastCursor = cursor;
    g_out.stallCount = 0;
  } else if (++g_out.stallCount >= DSOUT_STALL_PASSES) {
    // The device stopped moving: open it again. A cursor that still stands
    // keeps the count at its limit, so the next pass tries again.
    const std::uint32_t standing = g_out.lastCursor;
    // Opening clears g_out, so the stall count and the standing cursor are put back afterwards.
    DSOUT_release();
    const int opened = DSOUT_open(false);
    g_out.stallCount = DSOUT_STALL_PASSES;
    g_out.lastCursor = standing;
    if (opened < 0 || g_device->GetCurrentPosition(nullptr, &cursor) != platform::RINGOUT_OK || cursor == standing)
      return;
    g_out.lastCursor = cursor;
    g_out.stallCount = 0;
  }

  const std::uint32_t mixRate = SND_engine().active.mixRate;
  const std::uint32_t ring = g_out.ringFrames;
  // The cursor is in bytes, the write position in frames. Their distance is taken modulo the ring,
  // and more than half a ring means the cursor is in front: with a ring of 24000, a last write at
  // 1000 and a cursor at 1200 give 23800, an underrun.
  const std::uint32_t cursorFrame = cursor / g_out.frameBytes;
  // The play cursor passed what was written: the output ran dry.
  if (g_out.written && (g_out.lastWriteFrame + ring - cursorFrame) % ring > g_out.halfFrames) ++g_out.underruns;
  std::uint32_t target =
      (cursorFrame + std::uint32_t((g_out.writeAheadMs + g_out.jitterMs) / 1000.0 * mixRate)) & ~15u;
  // The ring is a multiple of 16 frames, so the target stays one after wrapping.
  if (target >= ring) target -= ring;
  const auto diff = std::int64_t(target) - std::int64_t(g_out.lastWriteFrame);
  const auto half = std::int64_t(g_out.halfFrames);
  struct Region {
    std::uint32_t from, frames;
  } regions[2] = {};
  // More than half a ring either way means that one of the two positions has wrapped. From 23040
  // to 1152 in a ring of 24000 is -21888, so 960 frames go to the end and 1152 to the start. The
  // remaining cases have the target behind the last write, as after the write-ahead shrinks, and
  // nothing is written.
  if (diff >= 0 && diff <= half) {
    regions[0] = {g_out.lastWriteFrame, std::uint32_t(diff)};
  } else if (diff <= -half) {
    regions[0] = {g_out.lastWriteFrame, ring - g_out.lastWriteFrame};
    regions[1] = {0, target};
  } else {
    return;
  }
  for (const Region& r : regions) {
    if (!r.frames) continue;
    void *a = nullptr, *b = nullptr;
    std::uint32_t an = 0, bn = 0;
    if (g_device->Lock(r.from * g_out.frameBytes, r.frames * g_out.frameBytes, &a, &an, &b, &bn) !=
        platform::RINGOUT_OK)
      continue;
    RenderRegion(a, an);
    RenderRegion(b, bn);
    g_device->Unlock();
  }

  // The write-ahead follows the time from the previous pass's start to the
  // end of this pass's writing.
  double elapsed = NowMs() - g_out.previousPassStartMs;
  // A gap this long is treated as an interruption and does not raise the write-ahead.
  if (elapsed > 300)
    elapsed = g_out.maxMs;
  else if (elapsed > g_out.maxMs)
    g_out.maxMs = elapsed;
  // The allowance rises at once, but falls only when the countdown ends, to the longest time seen
  // since the last one. A 22 ms pass lifts it from 15 to 22 directly.
  if (elapsed > g_out.peakMs) g_out.peakMs = g_out.jitterMs = elapsed;
  if (--g_out.countdown <= 0) {
    if (g_out.maxMs < g_out.peakMs) g_out.peakMs = g_out.maxMs;
    g_out.jitterMs = g_out.peakMs;
    g_out.countdown = 3000;
    g_out.maxMs = 10;
    if (g_out.jitterMs < 10) g_out.jitterMs = 10;
  }
  // With the fixed 30 ms this makes at most 230 ms, which stays under the half ring of 250 ms.
  if (g_out.jitterMs > 200) g_out.jitterMs = 200;
  g_out.lastWriteFrame = target;
  g_out.written = true;
}

void MIX_renderFrames(std::int16_t* destination, std::uint32_t frames) {
  SndEngine& e = SND_engine();
  // DSOUT_pass already holds this lock, so it has to allow nesting on one thread.
  SND_lock();
  const int channels = e.state.outputChannels;
  while (frames) {
    if (!e.tickFramesLeft) {
      ++e.state.ticks;
      if (e.voices.tick) e.voices.tick(e.voices.user);
      // Ramps run only when the rounded sum changes: from 0 with a step of 0.5 the counter goes 1,
      // 1, 2, 2, so every second tick runs them.
      e.updateAccumulator += e.state.updateStep;
      const auto counter = std::int32_t(std::lround(e.updateAccumulator));
      if (e.updateAccumulator > 30) e.updateAccumulator -= 30;
      const bool changed = counter != e.state.updateCounter;
      e.state.updateCounter = counter;
      if (changed && e.voices.updateRamps) e.voices.updateRamps(e.voices.user);
      if (changed) SND_runRamps();
      e.tickFramesLeft = SND_tickFrames(e.active.mixRate, e.state.ticks, e.tickFramesTotal);
      e.tickFramesTotal += e.tickFramesLeft;
      // Both are reset together, since SND_tickFrames subtracts one from what the other makes due.
      if (e.state.ticks > 30000) {
        e.state.ticks = 0;
        e.tickFramesTotal = 0;
      }
      // At a mix rate of 0 no tick would have frames and the loop would not end.
      if (!e.tickFramesLeft) break;
    }
    const std::uint32_t n = std::min(e.tickFramesLeft, frames);
    e.tickFramesLeft -= n;
    const std::size_t samples = std::size_t(n) * std::size_t(channels);
    // Without a large enough mix buffer the piece is silent, but the ticks still advance.
    if (e.mixBuffer && n <= e.mixBufferFrames) {
      std::memset(e.mixBuffer, 0, samples * sizeof(float));
      if (e.voices.mix) e.voices.mix(e.mixBuffer, int(n), channels, e.voices.user);
      ToPcm16(e.mixBuffer, destination, samples);
      SND_runRenderNotifies();
    } else {
      std::memset(destination, 0, samples * sizeof(std::int16_t));
    }
    destination += samples;
    frames -= n;
  }
  SND_unlock();
}
