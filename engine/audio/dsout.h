#pragma once
// The engine's output: the ring buffer it writes, the mixer thread's pass
// with its adaptive write-ahead and stall recovery, and the renderer that
// cuts the output into 10 ms ticks and converts the mix to 16-bit PCM.
#include <cstdint>

namespace platform {
class RingOutDevice;
}

// Passes in a row with a standing write cursor after which the output is
// re-created (about five seconds).
constexpr int DSOUT_STALL_PASSES = 500;

struct DsoutState {
  std::uint32_t ringFrames, halfFrames, frameBytes;
  std::uint32_t lastWriteFrame;
  std::uint32_t lastCursor;
  int stallCount;
  double writeAheadMs, jitterMs, peakMs, maxMs;
  int countdown;
  double passStartMs, previousPassStartMs;
  // Pass statistics: count, and the gaps between pass starts.
  std::uint64_t passes;
  double gapTotalMs, longestGapMs;
  bool written;             // something was written since the output opened
  std::uint32_t underruns;  // passes that found the play cursor past what was written
};

// Opens the output (with the mixer's set-up when `setupMixer`); 0 or an
// engine code.
int DSOUT_open(bool setupMixer);
// Releases the device and ring (not the mixer).
void DSOUT_release();
// Opens the output and starts the mixer thread (unless passes are driven by
// hand); stops everything again on failure.
int DSOUT_start();
void DSOUT_stop();
// One whole pass as the mixer thread runs it: pass times, engine lock,
// DSOUT_service, unlock.
void DSOUT_pass();
// The work of a pass; the caller holds the engine lock.
void DSOUT_service();
// Renders `frames` frames into `destination`, tick by tick.
void MIX_renderFrames(std::int16_t* destination, std::uint32_t frames);

const DsoutState& DSOUT_state();

// Tests: passes are run by the caller (no thread), the time source in
// milliseconds (null for the monotonic clock), and the device in use.
void DSOUT_setManualPassesForTesting(bool manual);
void DSOUT_setClockForTesting(double (*nowMs)());
platform::RingOutDevice* DSOUT_deviceForTesting();
