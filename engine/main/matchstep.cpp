// The back end's match step, its mode requests, the highlight scrubber and
// the in-match keys.
#include "engine/main/matchstep.h"

#include <xmmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/audio/aiaudio.h"
#include "engine/audio/audio.h"
#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputstep.h"
#include "engine/main/matchhost.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/setuptiming.h"
#include "engine/presentation/camera/camerasystem.h"

MAIN_BackEndState g_backEnd;
MAIN_Scrubber g_scrubber;

namespace {

MAIN_MatchSim g_standInSim;
MAIN_MatchSim* g_sim = &g_standInSim;
MAIN_Highlight g_noHighlight;
MAIN_Highlight* g_highlight = &g_noHighlight;

constexpr std::int32_t kBaseTicksPerSecond = 50;
// The replay camera steps by one 60th of a second with each match step.
constexpr float kReplayCameraStep = 0.016666668f;

// The whole step computes the same bits on every machine of an online match:
// round to nearest, denormals kept, every exception masked. The caller's
// control word comes back on every exit, with the step's exception flags
// cleared.
class StepFloatScope {
 public:
  StepFloatScope() : saved_(_mm_getcsr()) {
    constexpr unsigned kRoundingMask = 0x6000, kFlushToZero = 0x8000, kDenormalsAreZero = 0x0040;
    constexpr unsigned kAllMasked = 0x1F80, kFlags = 0x003F;
    // With both rounding bits clear the unit rounds to nearest. A caller's word of 0x9FC0, with
    // both denormal shortcuts on, becomes 0x1F80 for the step.
    _mm_setcsr((saved_ & ~(kRoundingMask | kFlushToZero | kDenormalsAreZero | kFlags)) | kAllMasked);
  }
  ~StepFloatScope() { _mm_setcsr(saved_); }
  // A copy would write the saved word back a second time, at the end of its own life, so the scope
  // can't be copied.
  StepFloatScope(const StepFloatScope&) = delete;
  StepFloatScope& operator=(const StepFloatScope&) = delete;

 private:
  unsigned saved_;
};

std::int32_t EngineTicksPerSecond() {
  const Arch::GameLoop* loop = Arch::GameLoop::Current();
  // Without a current loop 60 is used, so MAIN_advanceMatch still has a rate to divide by.
  return loop ? loop->config.simFreq : 60;
}

void SetCamera(std::int32_t camera) { Settings::Instance().SetInt("OPTIONS/CAMERA", camera); }

void ToggleRadar() {
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/RADAR", s.GetIntOr("OPTIONS/RADAR", 0) ? 0 : 1);
}

struct SpectatorKeys {
  std::uint8_t k38 = 0, k47 = 0, k57 = 0;
};
SpectatorKeys g_spectatorPrevious;

}  // namespace

void MAIN_MatchSim::BuildControllerCommands() { OrbaInput::BuildControllerCommands(); }

void MAIN_MatchSim::Init() {
  ticks_ = 0;
  flags_ = 0;
  // The constructor's length is kept apart from the working one, so a length read from the
  // settings doesn't become fixed and the next Init reads them again.
  halfSeconds_ = fixedHalfSeconds_;
  if (halfSeconds_ > 0) return;
  const Settings& s = Settings::Instance();
  halfSeconds_ = s.GetIntOr("OPTIONS/HALF_LENGTH", 360);
  // A value of 3 gives a half of 5 seconds, while 0 and 1 leave OPTIONS/HALF_LENGTH in force.
  if (const std::int32_t v = s.GetIntOr("HALF_SECONDS", 0); v > 1) halfSeconds_ = std::max(v, 5);
}

void MAIN_MatchSim::Frame(std::int32_t, std::int32_t) {
  ++ticks_;
  // Halves of 360 seconds at 50 ticks a second end the match at tick 36000. The rate is read again
  // on each tick, so a change of game speed during the match moves its end.
  if (ticks_ >= 2 * halfSeconds_ * GAME_getTicksPerSecond()) flags_ |= kFlagOver;
}

void MAIN_MatchSim::WriteResults(Tarn::CParMatch& record) {
  record.isForfeited = 0;
  record.mHalfLengthInSeconds = halfSeconds_;
  // Whole seconds only: 36000 ticks at 50 a second give 720, and a started second is dropped.
  record.mGameTimeInSeconds = ticks_ / GAME_getTicksPerSecond();
  record.mGameWentToExtraTime = 0;
  record.mGameWentToPenaltyKicks = 0;
  // A match of the clock alone registers no statistics.
  for (std::int32_t& count : record.resultCounts) count = 0;
  record.resultValue = 0;
  const std::int32_t goals[2] = {Score(0), Score(1)};
  for (int team = 0; team < 2; ++team) {
    Tarn::STeamStats& stats = record.teams[team].teamStats;
    stats.numGoals = goals[team];
    stats.numGoalsConceded = goals[1 - team];
    // The two result fields use different codes. At 2:1 team 0 gets matchResult 1 and stats.result
    // 0, team 1 gets 0 and 1; a draw is 2 in both.
    const std::int32_t outcome = goals[team] > goals[1 - team] ? 1 : goals[team] == goals[1 - team] ? 2 : 0;
    record.teams[team].matchResult = outcome;
    // The statistic is the engine's team result: 0 won, 1 lost, 2 drawn
    // (the result screen reads it so).
    stats.result = goals[team] == goals[1 - team] ? 2 : goals[team] < goals[1 - team] ? 1 : 0;
  }
}

bool MAIN_simulateMatch(Tarn::CParMatch& record) {
  MAIN_MatchSim& sim = *g_sim;
  if (sim.QuickResult(record)) return true;
  // Both early exits come before the listeners are set up, so neither has to shut them down.
  if (!sim.SetUpTeams()) return false;
  // A simulated match is a match of its own for the event bus, as a
  // back-end run is: it starts with its listeners (the bus was cleared at
  // the last match's end) and clears them at its end.
  MAIN_callSeam("event-bus listeners");
  MAIN_callSeam("rules listeners");
  sim.Init();
  MatchEvent_resetSequence();
  sim.KickOff();
  bool over = false;
  {
    // The scope closes before the listeners are shut down, so only the ticks and the writing of
    // the results run under the step's float mode.
    StepFloatScope floatScope;
    const std::int32_t ticksPerSecond = GAME_getTicksPerSecond();
    // Stops a simulation that never reports its end. At 50 ticks a second the limit is 720000
    // ticks.
    const std::int64_t limit = std::int64_t(4) * 3600 * ticksPerSecond;
    std::int64_t ticks = 0;
    // A period's end halts the simulation as the match's end does: the next
    // period kicks off as the back end's next pass kicks it off, and only a
    // match that is over stays halted.
    while (ticks++ < limit) {
      // The step is one whole tick in 16.16. 0x3C0000 is 60.0, so at 50 ticks a second the second
      // argument is 78643, about 1.2 sixtieths of a second.
      sim.Frame(0x10000, 0x3C0000 / ticksPerSecond);
      if (!(sim.Flags() & MAIN_MatchSim::kFlagOver)) continue;
      sim.KickOff();
      if (sim.Flags() & MAIN_MatchSim::kFlagOver) break;
    }
    over = (sim.Flags() & MAIN_MatchSim::kFlagOver) != 0;
    // A run that hit the tick limit writes no results; the caller sees false and must not read a
    // result from the record.
    if (over) sim.WriteResults(record);
  }
  MAIN_callSeam("event-bus listeners shutdown");
  return over;
}

void MAIN_VectorUi::UpdateFlow() {
  // Saved highlights start no match: the "over" the simulation still
  // reports is the last match's, and only the reel's end ends the pass.
  if (g_backEnd.playingSavedHighlights) return;
  // Only state 0 is replaced, so an exit that was already chosen keeps its own state.
  if ((g_sim->Flags() & MAIN_MatchSim::kFlagOver) && g_mainLoopState == 0) g_mainLoopState = 4;
}

// The back end installs its simulation while the library's globals are
// constructed, possibly before the stand-in is: only a return to the
// stand-in touches it.
void MAIN_setMatchSim(MAIN_MatchSim* sim) {
  if (sim) {
    g_sim = sim;
    return;
  }
  g_standInSim = MAIN_MatchSim{};
  g_sim = &g_standInSim;
}
MAIN_MatchSim& MAIN_matchSim() { return *g_sim; }
void MAIN_setHighlight(MAIN_Highlight* highlight) { g_highlight = highlight ? highlight : &g_noHighlight; }

std::int32_t GAME_getTicksPerSecond() {
  switch (Settings::Instance().GetInt("OPTIONS/GAME_SPEED")) {
    case 0: return kBaseTicksPerSecond - 3;
    case 2:
    case 3: return kBaseTicksPerSecond + 3;
    default: return kBaseTicksPerSecond;
  }
}

std::int32_t MAIN_fixedDiv(std::int32_t a, std::int32_t b) {
  // Whole part and remainder are scaled apart to keep the fraction without overflowing. 50 over
  // 60, both in 16.16, gives 0 whole and 54613 of 65536. b must not be 0, and the whole quotient
  // must fit the 16 bits above the fraction.
  return (a / b) * 65536 + std::int32_t((std::int64_t(a % b) * 65536) / b);
}

void MAIN_postModeRequest(std::uint8_t request) {
  if (g_backEnd.requestCount >= kMaxModeRequests) return;
  g_backEnd.requests[g_backEnd.requestCount++] = MAIN_ModeRequest{request, 0, 0};
}

bool MAIN_applyModeRequests() {
  MAIN_BackEndState& be = g_backEnd;
  const std::int32_t start = be.mode;
  // The requests run in the order they were posted and the last one that names a mode wins. The
  // result tells only whether the mode differs from the one before the batch.
  std::int32_t mode = start;
  for (int i = 0; i < be.requestCount; ++i) {
    switch (be.requests[i].request) {
      case 1:
        be.hold = 1;
        mode = MAIN_MODE_REPLAY;
        break;
      case 5:
        // While saved highlights play there is no match to go back to, so the request is used up
        // without effect.
        if (be.playingSavedHighlights) break;
        // This tests the mode the batch started in, not the one an earlier request of the batch
        // chose. Only a return from a running replay lifts the hold and resets the match rate.
        if (start == MAIN_MODE_REPLAY) {
          be.hold = 0;
          be.matchRate = GAME_getTicksPerSecond() * 65536;
        }
        mode = MAIN_MODE_PLAY;
        break;
      case 4: mode = MAIN_MODE_PLAYBACK; break;
      case 2:
      case 3: mode = MAIN_MODE_HELD; break;
      default: break;
    }
  }
  be.requestCount = 0;
  be.mode = mode;
  return mode != start;
}

float MAIN_cameraTickStep(std::int32_t ticksPerSecond, std::int32_t loopRate) {
  // A loop without a rate gives step 0, the step the camera also gets while the match is held,
  // instead of a division by zero.
  if (loopRate <= 0) return 0.0f;
  return float(ticksPerSecond) / float(loopRate) / 50.0f;
}

namespace {
// The camera follows the match once per simulation tick, and once per
// frame with step 0 while the match is held.
void UpdateMatchCamera(float step) {
  if (CameraSystem* cameras = CAMERA_system()) cameras->Update(step);
}
}  // namespace

void MAIN_advanceMatch() {
  MAIN_BackEndState& be = g_backEnd;
  MAIN_MatchSim& sim = *g_sim;
  std::int32_t rate = be.matchRate;
  // A scripted sequence sets its own rate, based on 60 ticks a second and not on the game speed.
  // Speed 0.5 gives 30 ticks, and a fraction of a tick is cut off: 0.99 gives 59.
  if (sim.ScriptedSequenceActive()) rate = std::int32_t(std::trunc(sim.SequenceSpeed() * 60.0f)) * 65536;
  const std::int32_t engineRate = EngineTicksPerSecond() * 65536;
  // At 50 match ticks in a 60 Hz loop each step adds 54613. From 0 the first step runs no tick;
  // the second reaches 109226, runs one and keeps 43690 for the next step.
  be.accumulator += MAIN_fixedDiv(rate, engineRate);
  const std::int32_t ticksPerSecond = GAME_getTicksPerSecond();
  while (be.accumulator > 0xFFFF) {
    be.accumulator -= 0x10000;
    // The flags are asked again for each tick, because the tick before may have changed them. The
    // commands are built before Frame so that this tick can use them, and the camera follows once
    // the tick is done.
    if (!(sim.Flags() & MAIN_MatchSim::kFlagNoInput)) sim.BuildControllerCommands();
    sim.Frame(0x10000, 0x3C0000 / ticksPerSecond);
    UpdateMatchCamera(MAIN_cameraTickStep(ticksPerSecond, EngineTicksPerSecond()));
  }
  be.lastRemainder = be.accumulator;
}

void MAIN_stepPlay() {
  MAIN_BackEndState& be = g_backEnd;
  // The skip counter goes before the hold: with hold set and skip at 2, two more steps advance the
  // match before it stands still.
  if (be.skip > 0) {
    --be.skip;
  } else if (be.hold) {
    UpdateMatchCamera(0.0f);
    return;  // the held match does not advance; the presentation keeps its frame
  }
  MAIN_advanceMatch();
  const std::uint32_t flags = g_sim->Flags();
  // Only states 0 and 1 are replaced, so a later exit state is kept. The no-input flag suppresses
  // the end here, as it suppresses the controller commands.
  if ((flags & MAIN_MatchSim::kFlagOver) && !(flags & MAIN_MatchSim::kFlagNoInput) && g_mainLoopState < 2) {
    const std::int32_t* demo = MAIN_boundInt("DEMO_VAR");
    if (demo && *demo) g_mainLoopState = MAIN_matchFlow().DemoTeamIndex() < 0 ? 1 : 2;
    else g_mainLoopState = 1;
  }
}

std::int32_t MAIN_matchStep() {
  MAIN_BackEndState& be = g_backEnd;
  // The match stands while the highlight viewer shows; a highlights movie
  // being recorded runs the viewer's screens from its tick loop instead.
  if (MAIN_presentation().ReplayScreen()) {
    if (!Settings::Instance().GetIntOr("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0)) MAIN_vectorUi().ReplayScreenStep();
    // This path leaves before the mode requests are applied, so requests posted while the viewer
    // shows stay in their queue, which holds four.
    return 0;
  }
  StepFloatScope floatScope;
  // A step that changes the mode does nothing else and isn't counted; the new mode starts with the
  // next step.
  if (MAIN_applyModeRequests()) return 0;
  ++be.stepCounter;
  const std::uint32_t before = g_sim->Flags() & MAIN_MatchSim::kFlagNoInput;
  const Tarn::CParMatch* record = MAIN_matchRecord();
  // The match frame runs the choreography with each simulation tick; where
  // the match does not advance the step runs it.
  if (be.mode != MAIN_MODE_PLAY) MAIN_presentation().UpdateChoreography();
  // In game type 9 the UI flow runs only while the no-input flag was set at the start of the step.
  if (!(record && record->mGameType == 9 && !before)) MAIN_vectorUi().UpdateFlow();
  // When the flow has switched the no-input flag, the rest of the step is left out, including the
  // peer service, and the next step starts from the new state.
  if ((g_sim->Flags() & MAIN_MatchSim::kFlagNoInput) != before) return 1;
  switch (be.mode) {
    case MAIN_MODE_PLAY: MAIN_stepPlay(); break;
    case MAIN_MODE_PLAYBACK:
      MAIN_applyScrubRate();
      UpdateMatchCamera(kReplayCameraStep);
      break;
    case MAIN_MODE_REPLAY: UpdateMatchCamera(kReplayCameraStep); break;
    // A held match gets neither ticks nor a camera update here; only the peer service below still
    // runs.
    default: break;
  }
  MAIN_peerSession().PeerService();
  return 1;
}

void MAIN_initMatchBackEnd(bool restart) {
  // The loading's timing marks (printed with "CD_TIMING_ON"): the steps
  // marked "Should be 0" are expected to take no time.
  static bool audioStarted = false;
  if (!audioStarted) TraceSetupTime("Audio - Starting");
  audioStarted = true;
  MAIN_BackEndState& be = g_backEnd;
  be.accumulator = 0;
  TraceSetupTime("Should be 0");
  // A first start leaves the hold and the rate as they are. With matchRate at its initial 0 the
  // accumulator gains nothing, so outside a scripted sequence no tick runs until a rate is set.
  if (restart) {
    be.hold = 0;
    be.matchRate = GAME_getTicksPerSecond() * 65536;
  }
  TraceSetupTime("Should be 0 - load bar");
  // A restart clears the audio's memory of the match played before.
  Settings& settings = Settings::Instance();
  if (restart && settings.GetInt("AUDIO") == 1) AUDIO_restartMatch();
  g_sim->Init();
  // The commentary starts afresh with every match it is set up for.
  if (settings.GetInt("AUDIO") != 0) AiAUDIO_init();
  TraceSetupTime("Audio - AiAUDIO_init (done Audio)");
  // This comes after the simulation's Init, so events reported during Init still count in the old
  // numbering and the first one after it is number 0.
  MatchEvent_resetSequence();
  TraceSetupTime("Should be 0 - load bar2");
}

namespace {
// Set by the first load and not cleared here afterwards, so it means loaded at least once, not
// loaded for this match.
bool g_tunablesLoaded = false;
}  // namespace

std::int32_t MAIN_adBoardFileNumber() {
  const Settings& s = Settings::Instance();
  const std::int32_t board = s.GetIntOr("ADBOARD_FILE_NUM", 0);
  return board != 0 ? board : s.GetIntOr("STADIUM", 0);
}

void MAIN_loadMatchTunables(const void* animationData) {
  // This lives only for the call and points at the start-up buffers without owning them. A
  // simulation that needs the list later has to copy it.
  MAIN_TunablesLoad load{};
  for (int i = 0; i < 3; ++i) {
    load.blocks[i] = g_mainDataFiles[i].buffer;
    load.blockSizes[i] = g_mainDataFiles[i].size;
  }
  load.mode = 1;
  load.flag = 0;
  load.adBoardFile = MAIN_adBoardFileNumber();
  load.stadiumModel = Settings::Instance().GetIntOr("STADIUM_MODEL", 0);
  load.invisibleWalls = 0;
  load.cpuSetPlays = 1;
  load.animationData = animationData;
  g_backEnd.hold = 0;
  g_sim->LoadTunables(load);
  // Drops a hold that was set while the load ran.
  g_backEnd.hold = 0;
  g_backEnd.skip = 0;
  g_tunablesLoaded = true;
}

bool MAIN_matchTunablesLoaded() { return g_tunablesLoaded; }

// The reset leaves the scrubber inactive and without frames. MAIN_scrubBy does nothing until
// active is set, and the end position needs frameCount.
void MAIN_startScrubber() { g_scrubber = MAIN_Scrubber{}; }

void MAIN_shutdownScrubber() { g_scrubber = MAIN_Scrubber{}; }

std::int32_t MAIN_scrubBy(std::int32_t delta) {
  MAIN_Scrubber& s = g_scrubber;
  if (!s.active) return 0;
  s.previousPosition = s.position;
  s.position += delta;
  const bool loaded = g_highlight->Loaded();
  // Less than a whole frame forward is only remembered in the position.
  if (delta >= 0x10000 && loaded) {
    // Seek takes frames as a float, so a delta of 0x18000 asks for 1.5. At the end the position is
    // pinned to the last frame, 99 * 65536 for 100 frames, and the rate is cleared so that
    // MAIN_applyScrubRate stops asking.
    if (g_highlight->Seek(float(delta) * (1.0f / 65536.0f)) == 1) {
      s.position = (s.frameCount - 1) * 65536;
      s.scrubRate = 0;
      return 0;
    }
  } else if (delta < 0 && loaded) {
    // Backwards, even a part of a frame is sought, unlike forwards. Reaching the start also stops
    // the scrubbing, but the call still returns 1, while reaching the end returns 0.
    if (g_highlight->Seek(float(delta) * (1.0f / 65536.0f)) == -1) {
      s.position = 0;
      s.scrubRate = 0;
    }
  }
  return 1;
}

void MAIN_applyScrubRate() {
  if (g_scrubber.active && g_scrubber.scrubRate != 0) MAIN_scrubBy(g_scrubber.scrubRate);
}

float MAIN_scrubProgress() {
  const MAIN_Scrubber& s = g_scrubber;
  if (s.frameCount <= 1) return 0.0f;  // a highlight of one frame has no way to go
  // The last frame is 100 percent, hence the count minus 1: frame 50 of 101 gives 50. The clamp is
  // needed because the position isn't bounded while no highlight is loaded.
  const float p = float(s.position) / 65536.0f / float(s.frameCount - 1) * 100.0f;
  return std::clamp(p, 0.0f, 100.0f);
}

bool MAIN_pathClimbs(const char* path) {
  for (const char* part = path; *part;) {
    const std::size_t n = std::strcspn(part, "/\\");
    // Only a part that is exactly two dots counts: "a/../b" climbs, "a..b" and "..." don't.
    // Doubled separators just give an empty part.
    if (n == 2 && part[0] == '.' && part[1] == '.') return true;
    part += n;
    if (*part) ++part;
  }
  return false;
}

bool MAIN_isConfinedRecordPath(const char* path, std::size_t capacity) {
  // The terminator has to be found inside the field first, since the searches below run until they
  // meet one.
  if (!path || !std::memchr(path, 0, capacity) || !*path) return false;
  // A colon is refused anywhere in the path, not only after a drive letter.
  if (path[0] == '/' || path[0] == '\\' || std::strchr(path, ':')) return false;
  return !MAIN_pathClimbs(path);
}

namespace {

// A missing key array counts as no key down.
bool Down(const std::uint8_t* keys, int slot) { return keys && keys[slot]; }

void OverlayImageKey(std::int32_t image) {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (!record || !record->useOverlayImages) return;
  // Only files of the data folders.
  const char* name = record->overlayImages[image];
  // The path check goes first, so the file lookup only gets a name that ends inside its field.
  if (!MAIN_isConfinedRecordPath(name, sizeof record->overlayImages[image]) || !SHELL_resolvedFileExists(name)) return;
  MAIN_PeerSession& peer = MAIN_peerSession();
  const std::int32_t selected = peer.OverlaySelection();
  // With another image selected the key only switches to its own. With its own or none selected it
  // toggles the overlay, and the selection follows the outcome: the image when on, -1 when off.
  if (selected != image && selected != -1) {
    peer.SetOverlaySelection(image);
    return;
  }
  peer.SetOverlaySelection(peer.ToggleOverlay() ? image : -1);
}

// The telemetry's display switches change only once the arming sequence
// is through or the match is a service match.
bool TelemetrySwitchesOpen() {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  return g_telemetryArming.stage[2] || (record && record->serviceFlag);
}

}  // namespace

MAIN_TelemetryArming g_telemetryArming;

void MAIN_telemetryKeys(const std::uint8_t* pressed, const std::uint8_t* held) {
  // held may be null, which ends the call here; pressed is read without a test and must be valid.
  if (!Down(held, 65) || !Down(held, 54)) return;
  MAIN_TelemetryArming& a = g_telemetryArming;
  // Each stage needs the one before it, but the tests run in sequence, so all three keys going
  // down in one tick arm everything. Letting go of the held keys doesn't undo a stage.
  if (pressed[4]) a.stage[0] = 1;
  if (pressed[0] && a.stage[0]) a.stage[1] = 1;
  if (pressed[10] && a.stage[1]) a.stage[2] = 1;
  if (pressed[19] && TelemetrySwitchesOpen()) MAIN_telemetry().ToggleTimingOverlay();
}

void MAIN_functionKeys(const std::uint8_t* pressed, const std::uint8_t* held, std::int32_t machine) {
  MAIN_PeerSession& peer = MAIN_peerSession();
  Tarn::CParMatch* record = MAIN_matchRecord();
  if (pressed[60]) peer.ToggleNetworkOverlay();
  if (pressed[56]) MAIN_matchFlow().ToggleHudHidden();
  // One key is served, the lowest first. MAIN_tickInput may pass the same keys 36 to 39 to
  // MAIN_tacticKeys in the same pass, so a press can have both effects.
  if (pressed[36] || pressed[37] || pressed[38]) OverlayImageKey(pressed[36] ? 0 : pressed[37] ? 1 : 2);
  else if (pressed[39]) SetCamera(12);

  const bool shift = Down(held, 65);
  const bool developer = shift && Down(held, 54);
  const std::int32_t gameType = record ? record->mGameType : 0;
  // From here on one action is taken per call: the first key that matches in this chain wins, even
  // if several went down together.
  if (pressed[40] || pressed[41] || pressed[42]) {
    SetCamera(pressed[40] ? 8 : pressed[41] ? 5 : 1);
    MAIN_presentation().SwitchCamera();
  } else if (pressed[43]) {
    SetCamera(2);
  } else if (pressed[44]) {
    SetCamera(7);
  } else if (pressed[45]) {
    if (gameType >= 30 && gameType <= 34) MAIN_matchFlow().TutorialSkip();
    else SetCamera(10);
  } else if (pressed[46]) {
    SetCamera(11);
  } else if (pressed[47]) {
    ToggleRadar();
  } else if (pressed[57]) {
    if (record) {
      std::int32_t& mode = record->mGameSettings.playerDisplayMode;
      // Steps down and wraps: 4, 3, 2, 1, 0, then 4 again. The reference writes straight into the
      // match record.
      mode = mode <= 0 ? 4 : mode - 1;
    }
  } else if (pressed[11] && shift) {
    MAIN_Presentation& presentation = MAIN_presentation();
    // While the session has quit requests left, the key sends one and doesn't end the match here.
    // Otherwise the match ends only outside a replay sequence and with the quit guard's consent.
    if (peer.PeerQuitRequestsLeft() > 0) {
      peer.PeerSendRequest(7);
    } else if (!presentation.ReplaySequenceRunning() && presentation.QuitGuard()) {
      MAIN_endMatch(1);
    }
  } else if (pressed[8] && developer) {
    MAIN_hud().ToggleWatermark();
  } else if (pressed[24] && developer) {
    if (TelemetrySwitchesOpen()) MAIN_telemetry().ToggleFrameGraph();
  } else if (pressed[17] && developer) {
    if (TelemetrySwitchesOpen()) MAIN_telemetry().ToggleTextPanel();
  }
  MAIN_quickChatKeys(pressed, held, machine);
}

void MAIN_quickChatKeys(const std::uint8_t* pressed, const std::uint8_t* held, std::int32_t machine) {
  MAIN_PeerSession& peer = MAIN_peerSession();
  if (!peer.PeerChatAllowed() || machine != MAIN_localMachine()) return;
  const Tarn::CParMatch* record = MAIN_matchRecord();
  // The open overlay is a second way to chat when network chat is not allowed, provided the match
  // record enables the chat system.
  const bool overlayChat = MAIN_vectorUi().OverlayOpen() && record && record->mGameSetup.enableChatSystem;
  if (!peer.NetworkChatAllowed() && !overlayChat) return;
  if (!Down(held, 65)) return;
  std::int32_t message = -1;
  // The lowest key wins, and key 26 counts only when none of these is pressed. Key 30 is message 3
  // and is sent as 4, so a sent number is never 0.
  for (int key = 27; key <= 35 && message < 0; ++key)
    if (pressed[key]) message = key - 27;
  if (message < 0 && pressed[26]) message = 9;
  if (message < 0 || !peer.QuickChatReady(message)) return;
  peer.SendChat(kQuickChatType, std::uint16_t(message + 1));
}

namespace {

constexpr std::int32_t kEventHighlightScreenShow = 182, kEventHighlightScreenHide = 183;
constexpr std::int32_t kEventCutSceneSkip = 15;
constexpr int kMachines = 4, kDeviceSlots = 6;

// Instant replay isn't included, so keys and cut-scene skips stay live there as they do in play.
bool PlaysOrWatchesNothing() { return g_backEnd.mode == MAIN_MODE_HELD || g_backEnd.mode == MAIN_MODE_PLAYBACK; }

// A cut-scene skip from a pad; true when it ends the pass.
bool CutSceneSkip(const MAIN_TickDevice& pad, bool player) {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  MAIN_MatchFlow& flow = MAIN_matchFlow();
  if (MAIN_presentation().CutSceneShowing()) {
    const std::int32_t skipMode = record ? record->mNisSkipMode : 0;
    // Skip mode 0, also used when there is no record, forbids skipping; 2 lets every pad skip;
    // other values only a player's pad. The setting overrides them all.
    if (!(player || skipMode == 2) || skipMode == 0 || Settings::Instance().GetIntOr("DISABLE_NIS_SKIP", 0) != 0)
      return false;
    for (int action = 0; action < MAIN_PAD_ACTIONS; ++action) {
      if (action == 28 || action == 29 || !pad.pressed[action]) continue;  // the pointer actions
      flow.SendEvent(kEventCutSceneSkip, action == 0 ? 1 : 0);
      return true;
    }
    return false;
  }
  if (player && pad.pressed[8]) {
    flow.SendEvent(kEventCutSceneSkip, -1);
    return true;
  }
  return false;
}

}  // namespace

void MAIN_tickInput() {
  MAIN_InputFrame& frame = MAIN_inputFrame();
  MAIN_PeerSession& peer = MAIN_peerSession();
  const std::int32_t local = MAIN_localMachine();
  // During saved highlights only pad action 8 counts. The first pad that pressed it ends the pass,
  // even when a negative highlight speed means that no event is sent.
  if (g_backEnd.playingSavedHighlights) {
    for (int m = 0; m < kMachines; ++m) {
      for (int d = 0; d < kDeviceSlots; ++d) {
        const MAIN_TickDevice dev = frame.Device(m, d);
        if (!dev.active || dev.kind != MAIN_DEVICE_PAD || !dev.pressed || !dev.pressed[8]) continue;
        if (MAIN_presentation().HighlightSpeed() >= 0.0f)
          MAIN_matchFlow().SendEvent(
              MAIN_presentation().ReplayScreen() ? kEventHighlightScreenHide : kEventHighlightScreenShow, -1);
        return;
      }
    }
    return;
  }
  const Tarn::CParMatch* record = MAIN_matchRecord();
  const std::int32_t gameType = record ? record->mGameType : 0;
  for (int m = 0; m < kMachines; ++m) {
    for (int d = 0; d < kDeviceSlots; ++d) {
      const MAIN_TickDevice dev = frame.Device(m, d);
      if (!dev.active) continue;
      const bool keyboard = dev.kind == MAIN_DEVICE_KEYBOARD && dev.pressed && dev.held;
      if (keyboard) MAIN_telemetryKeys(dev.pressed, dev.held);
      // Side entry 2 stands for no side, so such a device isn't a player for the cut-scene rules.
      bool player = MAIN_sideEntry(m, d) != 2;
      if (gameType == 13) player = player && frame.Participates(m, d);
      if (!MAIN_vectorUi().OverlayOpen() && !PlaysOrWatchesNothing() && keyboard && !peer.LocalPeerSpectating()) {
        if (m == local) {
          std::uint8_t held[MAIN_KEY_SLOTS];
          // Works on a copy, so the mouse button can be added to slot 0 without changing the
          // tick's input frame.
          std::memcpy(held, dev.held, sizeof held);
          if (frame.LocalMouseLeftDown()) held[0] |= 0x80;
          MAIN_functionKeys(dev.pressed, held, m);
        }
        // Tactic keys are taken from every machine's keyboard, not just the local one as with the
        // function keys.
        if (peer.ConnectionType() != 2 && peer.PeerMayChangeTactics(m)) MAIN_tacticKeys(m, dev.pressed);
      } else if (peer.PeerChatAllowed() && MAIN_vectorUi().OverlayOpen() && keyboard && m == local) {
        MAIN_quickChatKeys(dev.pressed, dev.held, m);
      }
      // A skip ends the whole pass: the devices after this one and the spectator keys below get
      // nothing in this tick.
      if (dev.kind == MAIN_DEVICE_PAD && dev.pressed && !PlaysOrWatchesNothing() && CutSceneSkip(dev, player)) return;
    }
  }
  if (PlaysOrWatchesNothing() || !(peer.LocalPeerSpectating() || peer.ConnectionType() == 2)) return;
  // The local machine's number is used as an index below, so one outside 0 to 3 ends the pass.
  if (local < 0 || local >= kMachines) return;
  for (int d = 0; d < kDeviceSlots; ++d) {
    const MAIN_TickDevice dev = frame.Device(local, d);
    if (!dev.active) continue;
    if (dev.kind == MAIN_DEVICE_KEYBOARD && dev.pressed) MAIN_spectatorKeys(dev.pressed);
    else if (dev.kind == MAIN_DEVICE_MOUSE && dev.state) MAIN_replayMouseKeys(dev.state);
    else if (dev.kind == MAIN_DEVICE_PAD && dev.state) MAIN_replayPadKeys(dev.state);
  }
}

void MAIN_tacticKeys(std::int32_t machine, const std::uint8_t* pressed) {
  std::int32_t slot = -1;
  for (int key = 36; key <= 39 && slot < 0; ++key)
    if (pressed[key]) slot = key - 36;
  if (slot < 0) return;
  std::int32_t side = 2;
  if (machine >= 0 && machine <= 3) {
    // The machine's first user with a side decides: entries 2, 1, 0 give side 1. If none has one,
    // side 2 goes on to QuickTacticArmed.
    for (int user = 0; user < 6 && side == 2; ++user) side = MAIN_sideEntry(machine, user);
  }
  MAIN_MatchFlow& flow = MAIN_matchFlow();
  if (flow.QuickTacticArmed(side, slot)) flow.ApplyQuickTactic(side, slot);
}

namespace {

bool ReplayCameraSteers(std::int32_t kind) { return kind == 1 || kind == 8 || kind == 10 || kind == 11; }
// Cameras 14 and 15 start their steps from a fixed place.
std::int32_t StepStart(std::int32_t kind, std::int32_t place) { return kind == 14 || kind == 15 ? place : -1; }

}  // namespace

void MAIN_replayMouseKeys(const std::uint8_t* mouse) {
  MAIN_Presentation& p = MAIN_presentation();
  const std::int32_t kind = p.ReplayCameraKind();
  if (!ReplayCameraSteers(kind)) return;
  if (mouse[8]) p.StepReplayPosition(-1, -1);
  if (mouse[10]) p.StepReplayPosition(1, StepStart(kind, 5));
  std::int32_t wheel;
  // The wheel is a signed 32-bit word inside a byte array; copying it avoids an unaligned or
  // wrongly typed read.
  std::memcpy(&wheel, mouse + 4, sizeof wheel);
  if (wheel < 0) p.StepReplayTarget(-1, -1);
  else if (wheel > 0) p.StepReplayTarget(1, StepStart(kind, 6));
  MOUSE_setstate(5, 0);
}

void MAIN_replayPadKeys(const std::uint8_t* actionValues) {
  MAIN_Presentation& p = MAIN_presentation();
  const std::int32_t kind = p.ReplayCameraKind();
  if (!ReplayCameraSteers(kind)) return;
  if (actionValues[20]) p.StepReplayPosition(-1, -1);
  if (actionValues[21]) p.StepReplayPosition(1, -1);
  if (actionValues[22]) p.StepReplayTarget(1, StepStart(kind, 6));
  if (actionValues[23]) p.StepReplayTarget(-1, -1);
}

void MAIN_resetSpectatorKeys() { g_spectatorPrevious = SpectatorKeys{}; }

void MAIN_spectatorKeys(const std::uint8_t* pressed) {
  SpectatorKeys& prev = g_spectatorPrevious;
  if (pressed[36]) SetCamera(1);
  if (pressed[37]) SetCamera(8);
  if (pressed[39]) SetCamera(10);
  if (pressed[40]) SetCamera(11);
  // Keys 38, 47 and 57 act only on the tick they go down, or a held key would flip its setting on
  // each tick. The keys above set fixed cameras, so repeating them changes nothing.
  if (pressed[38] && !prev.k38) {
    const std::int32_t camera = Settings::Instance().GetIntOr("OPTIONS/CAMERA", 0);
    if (camera == 14) SetCamera(15);
    else if (camera == 15) SetCamera(14);
    else SetCamera(MAIN_presentation().DesignatedPlayerDepth() < 0.0f ? 15 : 14);
  }
  if (pressed[57] && !prev.k57) {
    if (Tarn::CParMatch* record = MAIN_matchRecord()) --record->mGameSettings.playerDisplayMode;
  }
  if (pressed[47] && !prev.k47) ToggleRadar();
  // Stored on each call, pressed or not, so that letting go of a key makes it ready to act again.
  prev.k38 = pressed[38];
  prev.k47 = pressed[47];
  prev.k57 = pressed[57];
}
