#pragma once
// The engine's own frame loop: input sampled at a fixed rate into the input
// queues, as many fixed engine ticks as the buffered input allows, one
// render per pass, the frame records in the match record and the per-frame
// housekeeping of the peer session.
#include <cstdint>

#include "engine/main/framestats.h"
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

// What the loop asks of the subsystems around it (peer session, match
// simulation, highlights, render device, front end, telemetry). This base is
// the stand-in used until an owner installs its own: no peer, no telemetry,
// a device that is never lost.
class MAIN_LoopServices {
 public:
  virtual ~MAIN_LoopServices() = default;
  // Peer session.
  virtual void PeerFrameStep() {}
  virtual bool PeerWaiting() { return false; }
  virtual std::uint32_t PeerWaitStamp() { return 0; }  // GetTickCount at the start of the wait
  virtual void PeerEnd() {}
  virtual std::int32_t PeerCheckPeriod() { return 60; }
  virtual void PeerSendSyncCheck() {}
  virtual void PeerService() {}
  virtual bool PeerStart() { return true; }
  virtual std::int32_t PeerQuitRequestsLeft() { return 0; }
  virtual void PeerSendRequest(std::int32_t /*request*/) {}
  virtual void ToggleNetworkOverlay() {}
  // Match simulation.
  virtual std::uint32_t MatchFlags() { return 0; }
  virtual std::int32_t MatchState() { return 0; }
  virtual void PostTeamUpdate(std::int32_t /*code*/, std::int32_t /*team*/) {}
  virtual void CountEngineTick() {}
  virtual void ToggleHudHidden() {}
  // Highlights and the front end's layers while a replay screen shows.
  virtual bool HighlightPlaying() { return false; }
  virtual bool MovieRecording() { return false; }
  virtual bool ReplayScreenShown() { return false; }
  virtual void FrontEndTick(std::int32_t /*ticksAvailable*/) {}
  virtual void SwitchCamera() {}
  virtual bool ReplaySequenceRunning() { return false; }
  // The presentation's guard against quitting mid-sequence; set when none.
  virtual bool QuitGuard() { return true; }
  // The third position coordinate of the designated player.
  virtual float DesignatedPlayerDepth() { return 0.0f; }
  // Game database: the rows of "stadiums" for a stadium id, with its
  // overcast and sunset variants.
  virtual std::int32_t StadiumRows(std::int32_t /*stadium*/, bool* /*overcast*/, bool* /*sunset*/) { return 0; }
  // One bit of the match's seeded generator, drawn under tag.
  virtual std::int32_t RandomBit(const char* /*tag*/) { return 0; }
  // The vector-UI flow's step, once per match step. The stand-in ends the
  // match (loop state 4) on the pass after the one that saw "match over",
  // as the post-match screens do once they are through.
  virtual void UpdateFlow();
  // The vector-UI overlay is open.
  virtual bool OverlayOpen() { return false; }
  // Render device and window.
  virtual void DrawScene() {}
  // The renderer's per-frame counters: VERT, POLY, PRIM, VS, PS, STRM.
  virtual void RendererCounters(std::uint32_t* /*six*/) {}
  virtual void DebugText(std::int32_t /*x*/, std::int32_t /*y*/, const char* /*text*/) {}
  virtual std::int32_t ScreenWidth() { return 800; }
  virtual std::int32_t ScreenHeight() { return 600; }
  virtual std::int32_t DebugTextColumn() { return 10; }
  virtual bool DeviceLost() { return false; }
  virtual void RaiseWindow() {}
  // Telemetry.
  virtual bool TelemetryRecording() { return false; }
  virtual void TelemetryMarker(std::int32_t /*marker*/) {}
  virtual void TelemetryFrameSample() {}
  virtual void TelemetryEndFrame() {}
  virtual void TelemetryTickTime(std::uint32_t /*counts*/) {}
};
// Null restores the stand-in.
void MAIN_setLoopServices(MAIN_LoopServices* services);
MAIN_LoopServices& MAIN_loopServices();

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
  TimerHandle_PollInput* pollTimer = nullptr;

 private:
  void KeepPollRate();
  void AddRenderedFrame(bool afterStarvedFrame);
  void CloseStatisticsWindows();

  CustomTimer* tickTimer_ = nullptr;
  CustomTimer* statsTimer_ = nullptr;
  bool lastFrameStarved_ = false;
};

}  // namespace Arch

// Twice per frame: the peer session's step, the 60 s stall abort and the
// periodic synchronisation check.
void MAIN_frameHousekeeping();
// Forgets the call counter and the last check time (a new process state).
void MAIN_resetFrameHousekeeping();

// The processor's time-stamp counter rate.
std::uint64_t MAIN_measureCpuTicksPerSecond();
