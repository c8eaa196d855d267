#pragma once
// The engine's own frame loop: input sampled at a fixed rate into the input
// queues, as many fixed engine ticks as the buffered input allows, one
// render per pass, the frame records in the match record and the per-frame
// housekeeping of the peer session.
#include <chrono>
#include <cstdint>

#include "engine/main/framestats.h"
#include "engine/main/services.h"
#include "engine/platform/sys/gametimer.h"

namespace Tarn {
struct CParMatch;
}

struct TimingConfig {
  std::int32_t simFreq = 60;
  std::int32_t inputDuplication = 2;
  std::int32_t maxInputPerFrame = 10;
  std::uint8_t limitRenderRate = 1;
  std::uint8_t limitUpdateRate = 0;
  std::int32_t minBufferedInput = 1;
};
// From the settings ("TIMER_DAZURI/..."), or the fixed values of a game
// over a modem when "IS_MODEM_GAME" is set.
TimingConfig MAIN_readTimingConfig();

// Ends the running match: the peer connections closed, the reason written
// into the match record (its aborted flag cleared), the loop state 3.
void MAIN_endMatch(std::int32_t reason);

// The match record the loop reports into; null when none (nothing is written).
void MAIN_setMatchRecord(Tarn::CParMatch* record);
Tarn::CParMatch* MAIN_matchRecord();

// Byte offsets in the match record's extra block that the client and the
// server read.
constexpr int MAIN_EXTRA_FRAME_RECORDS = 12;  // three records of 24 bytes
constexpr int MAIN_EXTRA_INPUT_DUPLICATION = 104;
constexpr int MAIN_EXTRA_MIN_BUFFERED_INPUT = 108;
constexpr int MAIN_EXTRA_DROPPED_POLLS = 112;
constexpr int MAIN_EXTRA_AVAILABLE_HIGH_WATER = 116;

// Record 0: every rendered frame; 1: frames right after one that ended with
// no tick available; 2: the others.
FRAMESTATS_Record MAIN_readFrameRecord(const Tarn::CParMatch& record, int index);
void MAIN_writeFrameRecord(Tarn::CParMatch& record, int index, const FRAMESTATS_Record& value);

namespace Arch {

class TimerHandle_PollInput : public TimerHandle {
 public:
  using TimerHandle::TimerHandle;
  // One poll, unless the shell is suspended.
  bool Fire() override;
};

class GameLoop {
 public:
  explicit GameLoop(const TimingConfig& config);
  virtual ~GameLoop();
  GameLoop(const GameLoop&) = delete;
  GameLoop& operator=(const GameLoop&) = delete;

  virtual bool IsDone() = 0;
  virtual void Begin() {}
  virtual bool SkipFrame() { return false; }
  virtual std::int32_t EndFrame() { return 0; }
  virtual void End() {}
  virtual void TickInput() {}
  virtual void TickUpdate() {}
  virtual void RenderBegin() {}
  virtual void Render() = 0;
  virtual void RenderEnd() {}
  virtual bool IsSequenceActive() { return false; }
  virtual bool PollEveryFrame() { return false; }

  void Run();
  // One pass of the loop; Run repeats the one it chose until IsDone.
  void NormalFrame();
  void MovieFrame();
  void Tick();
  void RenderFrame();
  // Returns the successful polls.
  std::int32_t PollInput();

  // The loop being run, for the current simFreq; null when none.
  static GameLoop* Current();

  TimingConfig config;
  std::int32_t pollBalance = 0;
  std::int32_t ticksThisFrame = 0;
  std::int32_t ticksSinceRender = 0;
  float frameSeconds = 0.0f;
  std::uint32_t lastRenderCount = 0;
  std::int32_t totalTicks = 0;
  std::int32_t framesRendered = 0;
  // Wall time the loop stood without a tick's input (online: the peers'
  // packages), each wait from the first frame without input to the frame
  // that had it again; a measure for the benchmarks, read by no step.
  std::int32_t inputWaits = 0;
  std::int64_t inputWaitMicros = 0, worstInputWaitMicros = 0;
  TimerHandle_PollInput* pollTimer = nullptr;

 private:
  void KeepPollRate();
  void AddRenderedFrame(bool afterStarvedFrame);
  void CloseStatisticsWindows();
  void NoteInputWait(bool inputInHand);

  CustomTimer* tickTimer_ = nullptr;
  CustomTimer* statsTimer_ = nullptr;
  bool lastFrameStarved_ = false;
  bool waiting_ = false;
  std::chrono::steady_clock::time_point waitStart_{};
};

}  // namespace Arch

// Twice per frame: the peer session's step, the 60 s stall abort and the
// periodic synchronisation check.
void MAIN_frameHousekeeping();
// The peer play session's per-frame call, made once a frame: the match
// frame makes it as it draws; a loop frame that draws no match frame (an
// undrawn match, a frame without a tick to draw) makes it as it ends. A
// second call in one frame does nothing.
void MAIN_peerPlayFrame();
// Forgets the call counter and the last check time (a new process state).
void MAIN_resetFrameHousekeeping();

// The processor's time-stamp counter rate.
std::uint64_t MAIN_measureCpuTicksPerSecond();
