// The frame loop, its timing configuration, the frame records in the match
// record and the per-frame housekeeping.
#include "engine/main/gameloop.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "engine/interface/parmatch.h"
#include "engine/main/feinput.h"
#include "engine/main/inputmarshaller.h"
#include "engine/main/inputstep.h"
#include "engine/main/tutorialhost.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/clocks.h"
#include "platform/base/sysinfo.h"

namespace {

// Not owned here: the caller of MAIN_setMatchRecord keeps the record alive. Each use below tests
// for null first, so a loop can also run without a record.
Tarn::CParMatch* g_record = nullptr;
Arch::GameLoop* g_currentLoop = nullptr;

// A peer that has kept the session waiting this long ends the match.
constexpr std::uint32_t kPeerStallMs = 60000;
constexpr std::uint32_t kSyncCheckIntervalMs = 1000;
constexpr std::int32_t kTeamUpdateCode = 6;

// Lives outside GameLoop, so the count and the last check time carry over from one loop to the
// next until MAIN_resetFrameHousekeeping. calls starts at 1 because it numbers the call about to
// be made.
struct Housekeeping {
  std::int32_t calls = 1;
  // Lets the first check go out without an interval test, as lastSync holds no real time before
  // then.
  bool syncSent = false;
  std::uint32_t lastSync = 0;
};
Housekeeping g_housekeeping;

// The extra block is addressed by byte offset, so the value is copied out and back instead of
// being reached through a cast pointer.
void AddToExtraInt(int offset, std::int32_t amount) {
  if (!g_record) return;
  std::int32_t v;
  std::memcpy(&v, g_record->mExtra + offset, sizeof v);
  v += amount;
  std::memcpy(g_record->mExtra + offset, &v, sizeof v);
}

void WriteExtraInt(int offset, std::int32_t value) {
  if (g_record) std::memcpy(g_record->mExtra + offset, &value, sizeof value);
}

}  // namespace

TimingConfig MAIN_readTimingConfig() {
  const Settings& s = Settings::Instance();
  TimingConfig c;
  // The modem values return before the limits at the end are applied, so they must be valid by
  // themselves: 60 / 3 gives 20 polls a second.
  if (s.GetIntOr("IS_MODEM_GAME", 0) != 0) {
    c.simFreq = 60;
    c.inputDuplication = 3;
    c.maxInputPerFrame = 6;
    c.limitRenderRate = 1;
    c.limitUpdateRate = 0;
    c.minBufferedInput = 3;
    return c;
  }
  c.simFreq = s.GetIntOr("TIMER_DAZURI/SIM_FREQ", 60);
  c.inputDuplication = s.GetIntOr("TIMER_DAZURI/INPUT_DUPLICATION", 2);
  c.maxInputPerFrame = s.GetIntOr("TIMER_DAZURI/MAX_INPUT_PER_FRAME", 10);
  c.limitRenderRate = s.GetIntOr("TIMER_DAZURI/LIMIT_RENDER_RATE", 1) != 0 ? 1 : 0;
  c.limitUpdateRate = s.GetIntOr("TIMER_DAZURI/LIMIT_UPDATE_RATE", 0) != 0 ? 1 : 0;
  c.minBufferedInput = s.GetIntOr("TIMER_DAZURI/MIN_BUFFERED_INPUT", 1);
  // Both divide: a tick rate or package length below one would leave the
  // poll timer without a period.
  c.simFreq = std::max(c.simFreq, 1);
  // simFreq must be raised first because it is the upper bound here, and std::clamp needs a bound
  // of at least 1. The bound also keeps the integer division simFreq / inputDuplication at 1 or
  // more; settings of 0 and 0 end as 1 and 1.
  c.inputDuplication = std::clamp(c.inputDuplication, 1, c.simFreq);
  return c;
}

// A match record in the loop: the tutorial reads its device slot and the
// loop's counters through the engine's host.
void MAIN_setMatchRecord(Tarn::CParMatch* record) {
  g_record = record;
  TUTORIAL_setHost(record ? &MAIN_tutorialHost() : nullptr);
}
Tarn::CParMatch* MAIN_matchRecord() { return g_record; }

// index must be 0 to 2. Record 2 starts at byte 12 + 2 * 24 = 60 and ends at 84, ahead of the
// integers that begin at 104. The result is a copy, so a change counts only after
// MAIN_writeFrameRecord.
FRAMESTATS_Record MAIN_readFrameRecord(const Tarn::CParMatch& record, int index) {
  FRAMESTATS_Record r;
  std::memcpy(&r, record.mExtra + MAIN_EXTRA_FRAME_RECORDS + index * sizeof r, sizeof r);
  return r;
}

void MAIN_writeFrameRecord(Tarn::CParMatch& record, int index, const FRAMESTATS_Record& value) {
  std::memcpy(record.mExtra + MAIN_EXTRA_FRAME_RECORDS + index * sizeof value, &value, sizeof value);
}


void MAIN_resetFrameHousekeeping() { g_housekeeping = Housekeeping{}; }

namespace {
// The peer play session's call was made in the current loop frame.
bool g_peerPlayFrameMade = false;
}  // namespace

// The flag goes up before the call, so a nested call returns at once. NormalFrame and MovieFrame
// lower it at the start of a pass.
void MAIN_peerPlayFrame() {
  if (g_peerPlayFrameMade) return;
  g_peerPlayFrameMade = true;
  MAIN_peerSession().PeerPlayFrame();
}

// The loop state becomes 3 even without a match record; only the reason and the aborted flag
// depend on one.
void MAIN_endMatch(std::int32_t reason) {
  g_mainPeerMatch = 0;
  MAIN_peerSession().PeerEnd();
  if (g_record) {
    g_record->mGameSetup.sessionAborted = 0;
    g_record->eState = reason;
  }
  g_mainLoopState = 3;
}

void MAIN_frameHousekeeping() {
  MAIN_PeerSession& peer = MAIN_peerSession();
  peer.PeerFrameStep();
  // The unsigned difference stays right when the tick count wraps. The limit is exclusive: 60000
  // ms of waiting goes on, 60001 ends the match. The rest of this pass still runs afterwards.
  if (peer.PeerWaiting() && GetTickCount() - peer.PeerWaitStamp() > kPeerStallMs) MAIN_endMatch(12);
  // With a period of 60, calls 1 to 59 return here and the 60th goes on and restarts the count. As
  // a frame makes two calls, that is every 30 frames.
  if (g_housekeeping.calls++ < peer.PeerCheckPeriod()) return;
  g_housekeeping.calls = 1;
  const std::uint32_t now = GetTickCount();
  // Tested only on the calls that get past the count, so the gap between checks is at least a
  // second and may be longer.
  if (!g_housekeeping.syncSent || now - g_housekeeping.lastSync >= kSyncCheckIntervalMs) {
    peer.PeerSendSyncCheck();
    g_housekeeping.syncSent = true;
    g_housekeeping.lastSync = now;
  }
  MAIN_MatchFlow& flow = MAIN_matchFlow();
  if (!(flow.MatchFlags() & 0x10) && !MAIN_presentation().HighlightPlaying()) {
    flow.PostTeamUpdate(kTeamUpdateCode, 0);
    flow.PostTeamUpdate(kTeamUpdateCode, 1);
  }
}

// Takes five samples of 0.2 s, drops the first and returns the second smallest of the other four
// times 5. A sample stretched by an interruption sorts to the upper end and does not reach the
// result.
std::uint64_t MAIN_measureCpuTicksPerSecond() {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) frequency.QuadPart = 0;
  // A 10 MHz counter gives 2,000,000 counts. A failed frequency query gives 0, and the wait for it
  // then returns on its first reading.
  const std::uint32_t quarter = std::uint32_t(frequency.QuadPart / 5);  // the counts of 0.2 s
  // The low 32 bits are enough, since only differences are used and unsigned subtraction survives
  // one wrap.
  auto counter = [] {
    LARGE_INTEGER c{};
    QueryPerformanceCounter(&c);
    return std::uint32_t(c.QuadPart);
  };
  // Waits until the counter has moved by counts; gives up once it has read
  // the same value a million times in a row.
  auto waitCounts = [&](std::uint32_t counts) {
    const std::uint32_t start = counter();
    std::uint32_t last = start;
    for (int unchanged = 0; unchanged < 1000000;) {
      const std::uint32_t now = counter();
      if (now - start >= counts) return;
      if (now == last) ++unchanged;
      else unchanged = 0;
      last = now;
    }
  };
  std::array<std::uint64_t, 5> measured{};
  for (auto& m : measured) {
    // Waiting for the counter to move first starts the sample at a fresh count, not somewhere
    // within one.
    waitCounts(1);
    const std::uint64_t t0 = platform::ReadTimeStampCounter();
    waitCounts(quarter);
    m = platform::ReadTimeStampCounter() - t0;
  }
  std::array<std::uint64_t, 4> kept{measured[1], measured[2], measured[3], measured[4]};
  std::sort(kept.begin(), kept.end());
  return kept[1] * 5;
}

namespace Arch {

bool TimerHandle_PollInput::Fire() {
  if (g_shellSuspend) return false;
  return InputSystem::InputMarshaller::Current().PollDevicesAndFetch();
}

GameLoop* GameLoop::Current() { return g_currentLoop; }

// The master timer has to exist before the poll timer is given a due time, and the marshaller's
// old packages are dealt with before the new package length is set.
GameLoop::GameLoop(const TimingConfig& timing) : config(timing) {
  g_currentLoop = this;
  const std::int32_t requested = g_record ? g_record->mGameSettings.typeOfSystemTick : 0;
  // The created source can differ from the requested one; a fall to the counter is written back so
  // that the record names the source in use.
  if (MasterTimer_create(requested) == MASTERTIMER_SOURCE_COUNTER && g_record)
    g_record->mGameSettings.typeOfSystemTick = MASTERTIMER_SOURCE_COUNTER;
  // One package covers inputDuplication ticks, so polling runs at that fraction of the tick rate:
  // 60 / 2 gives 30 polls a second.
  pollTimer = new TimerHandle_PollInput(config.simFreq / config.inputDuplication, config.maxInputPerFrame,
                                        config.limitUpdateRate != 0);
  pollTimer->due = MasterTimer_time();
  auto& marshaller = InputSystem::InputMarshaller::Current();
  // An online match's packages go on from one pass to the next; its first
  // pass starts on the loading's reset.
  marshaller.LoopBoundary();
  marshaller.period = config.inputDuplication;
  lastRenderCount = MasterTimer_readCounter();
}

GameLoop::~GameLoop() {
  delete tickTimer_;
  delete statsTimer_;
  delete pollTimer;
  auto& marshaller = InputSystem::InputMarshaller::Current();
  marshaller.LoopBoundary();
  marshaller.period = 1;
  MasterTimer_delete();
  // A loop constructed later may have taken the place already; it must stay current.
  if (g_currentLoop == this) g_currentLoop = nullptr;
}

void GameLoop::Run() {
  MasterTimer_reset();
  Begin();
  // Reset a second time so that the work done in Begin does not count as elapsed time for the
  // frames.
  MasterTimer_reset();
  // Written after Begin, which may still change config.
  WriteExtraInt(MAIN_EXTRA_INPUT_DUPLICATION, config.inputDuplication);
  WriteExtraInt(MAIN_EXTRA_MIN_BUFFERED_INPUT, config.minBufferedInput);
  tickTimer_ = new CustomTimer(config.simFreq, 1, false);
  statsTimer_ = new CustomTimer(1, 1, false);
  lastRenderCount = MasterTimer_readCounter();

  const bool movie = Settings::Instance().GetIntOr("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0) != 0;
  // The test comes last, so one pass runs even if IsDone is true from the start.
  do {
    if (movie) MovieFrame();
    else NormalFrame();
  } while (!IsDone());

  delete tickTimer_;
  // Cleared because the destructor deletes both timers again; deleting null does nothing.
  tickTimer_ = nullptr;
  delete statsTimer_;
  statsTimer_ = nullptr;
  End();
}

// Run on each pass, so config may change while the loop runs. Packages queued under another length
// would be spread over the wrong number of ticks, hence the reset before the new period.
void GameLoop::KeepPollRate() {
  pollTimer->SetRate(config.simFreq / config.inputDuplication);
  auto& marshaller = InputSystem::InputMarshaller::Current();
  if (marshaller.period != config.inputDuplication) {
    marshaller.Reset();
    marshaller.period = config.inputDuplication;
  }
}

std::int32_t GameLoop::PollInput() {
  // Moving an overdue time up to now drops the backlog, so a loop that polls every frame does not
  // make up for missed periods.
  if (PollEveryFrame() && pollTimer->IsDue()) pollTimer->due = MasterTimer_time();
  const std::int32_t polls = CustomTimer_run(pollTimer);
  AddToExtraInt(MAIN_EXTRA_DROPPED_POLLS, pollTimer->GetSkippedPeriods());
  return polls;
}

// Polls, ticks while input allows, then draws. A skipped frame leaves before the clock update, the
// housekeeping and EndFrame.
void GameLoop::NormalFrame() {
  MAIN_Telemetry& telemetry = MAIN_telemetry();
  auto& marshaller = InputSystem::InputMarshaller::Current();
  ticksThisFrame = 0;
  KeepPollRate();
  if (SkipFrame()) return;
  g_peerPlayFrameMade = false;

  MasterTimer_update();
  pollBalance += PollInput();
  SYNCTASK_run(0);
  MAIN_frameHousekeeping();
  // A tick needs input from every queue, so the shortest one decides. Three packages of 2 ticks
  // with 1 tick already used leave 3 * 2 - 1 = 5.
  marshaller.availableTicks = marshaller.SmallestQueueCount() * marshaller.period - marshaller.periodCounter;
  NoteInputWait(marshaller.availableTicks > 0);

  if (tickTimer_->IsDue()) {
    // The first tick after a render needs only input; further ones must leave minBufferedInput in
    // hand. With 5 available and a minimum of 1, ticks run at 5, 4, 3 and 2, and one stays. With
    // limitUpdateRate set, a single tick runs and 4 stay.
    while (!IsDone() && marshaller.availableTicks > 0 &&
           (ticksSinceRender == 0 ||
            (marshaller.availableTicks > config.minBufferedInput && !config.limitUpdateRate))) {
      const std::uint32_t before = MasterTimer_readCounter();
      Tick();
      tickTimer_->due = MasterTimer_time() + 1.0f / float(config.simFreq);
      if (ticksThisFrame <= 1) telemetry.TelemetryTickTime(MasterTimer_readCounter() - before);
    }
    MAIN_renderHost().RaiseWindow();
  }
  if (ticksThisFrame > 0 && g_record) {
    std::uint32_t highWater;
    std::memcpy(&highWater, g_record->mExtra + MAIN_EXTRA_AVAILABLE_HIGH_WATER, sizeof highWater);
    // Taken after the ticks, so it measures what was left over. A negative count must become 0
    // before the cast, or it would turn into a huge high-water mark.
    const std::uint32_t now = std::uint32_t(std::max(marshaller.availableTicks, 0));
    if (now > highWater) std::memcpy(g_record->mExtra + MAIN_EXTRA_AVAILABLE_HIGH_WATER, &now, sizeof now);
  }

  if (!IsDone() && (ticksThisFrame > 0 || !config.limitRenderRate || MAIN_peerSession().PeerWaiting())) {
    // Read once, so that the closing marker matches the opening ones even if recording changes
    // during the render.
    const bool recording = telemetry.TelemetryRecording();
    if (recording) {
      telemetry.TelemetryMarker(5);
      telemetry.TelemetryMarker(6);
    }
    RenderFrame();
    if (recording) telemetry.TelemetryMarker(7);
    telemetry.TelemetryFrameSample();
    // Uses the flag left by the previous rendered frame; the next line then sets it for the one to
    // come.
    AddRenderedFrame(lastFrameStarved_);
    lastFrameStarved_ = marshaller.availableTicks == 0;
  }

  if (statsTimer_->IsDue()) {
    CloseStatisticsWindows();
    statsTimer_->due = MasterTimer_time() + 1.0f;
  }
  MAIN_frameHousekeeping();
  MAIN_peerPlayFrame();
  EndFrame();
  telemetry.TelemetryEndFrame();
}

// Adds a wait to the totals only when input returns, so one still open when the loop ends is not
// counted.
void GameLoop::NoteInputWait(bool inputInHand) {
  if (!inputInHand) {
    if (!waiting_) waitStart_ = std::chrono::steady_clock::now();
    waiting_ = true;
    return;
  }
  if (!waiting_) return;
  waiting_ = false;
  const std::int64_t us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - waitStart_).count();
  ++inputWaits;
  inputWaitMicros += us;
  worstInputWaitMicros = std::max(worstInputWaitMicros, us);
}

// Updates twice and draws on each pass, whatever the input. The ticks below only consume input and
// do not go through Tick, so totalTicks stays put. SkipFrame here leaves out just the clock, the
// polling and the housekeeping.
void GameLoop::MovieFrame() {
  MAIN_VectorUi& ui = MAIN_vectorUi();
  auto& marshaller = InputSystem::InputMarshaller::Current();
  g_peerPlayFrameMade = false;
  TickUpdate();
  TickUpdate();
  RenderFrame();
  ticksThisFrame = 0;
  KeepPollRate();
  if (!SkipFrame()) {
    MasterTimer_update();
    pollBalance += PollInput();
    MAIN_frameHousekeeping();
  }
  marshaller.availableTicks = marshaller.SmallestQueueCount() * marshaller.period - marshaller.periodCounter;
  if (tickTimer_->IsDue()) {
    while (!IsDone() && marshaller.availableTicks > 0) {
      InputStep();
      --pollBalance;
      TickInput();
      if (MAIN_presentation().ReplayScreen()) {
        const std::int32_t posted = marshaller.availableTicks > 0 ? FEINPUT_routeFrame() : 0;
        ui.FrontEndTick(posted);
      }
      InputEndStep();
      tickTimer_->due = MasterTimer_time() + 1.0f / float(config.simFreq);
    }
  }
  MAIN_peerPlayFrame();
  EndFrame();
}

// The counters rise before TickUpdate, so the update sees its own tick included.
void GameLoop::Tick() {
  MAIN_Telemetry& telemetry = MAIN_telemetry();
  InputStep();
  --pollBalance;
  TickInput();
  ++ticksThisFrame;
  ++ticksSinceRender;
  ++totalTicks;
  telemetry.TelemetryMarker(8);
  TickUpdate();
  telemetry.TelemetryMarker(9);
  InputEndStep();
  if (g_record && g_record->mGameSetup.mode == 1) MAIN_peerSession().PeerService();
  MAIN_MatchFlow& flow = MAIN_matchFlow();
  // Counted before the sync word is read, so the noted word belongs to the tick just finished.
  flow.CountEngineTick();
  OrbaInput::NoteSimulatedTick(std::uint32_t(flow.SyncWord()));
}

// A lost device skips the drawing, unless a movie is being recorded, but the frame is still timed
// and counted. Clearing ticksSinceRender is what lets the next pass tick on little input.
void GameLoop::RenderFrame() {
  MAIN_RenderHost& render = MAIN_renderHost();
  if (!render.DeviceLost() || render.MovieRecording()) {
    RenderBegin();
    Render();
    RenderEnd();
  }
  const std::uint32_t now = MasterTimer_readCounter();
  const MasterTimer* t = MasterTimer_get();
  // The unsigned difference holds across a counter wrap. Without a timer or a frequency the frame
  // counts as 0 seconds.
  frameSeconds = t && t->frequency ? float(now - lastRenderCount) / float(t->frequency) : 0.0f;
  lastRenderCount = now;
  FRAMERATE_addFrame(frameSeconds);
  ticksSinceRender = 0;
  ++framesRendered;
}

void GameLoop::AddRenderedFrame(bool afterStarvedFrame) {
  if (!g_record) return;
  // Each frame goes into record 0 and one of the other two, so the counts of 1 and 2 add up to
  // that of 0.
  for (int index : {0, afterStarvedFrame ? 1 : 2}) {
    FRAMESTATS_Record r = MAIN_readFrameRecord(*g_record, index);
    r.totalSeconds += frameSeconds;
    r.windowSeconds += frameSeconds;
    ++r.frameCount;
    ++r.windowFrames;
    MAIN_writeFrameRecord(*g_record, index, r);
  }
}

void GameLoop::CloseStatisticsWindows() {
  if (!g_record) return;
  for (int index = 0; index < 3; ++index) {
    FRAMESTATS_Record r = MAIN_readFrameRecord(*g_record, index);
    FRAMESTATS_closeWindow(&r);
    MAIN_writeFrameRecord(*g_record, index, r);
  }
}

}  // namespace Arch
