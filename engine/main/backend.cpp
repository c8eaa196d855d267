// The match run: leaving the front end, the back-end passes, auto-exit and
// the match shutdown.
#include "engine/main/backend.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "engine/audio/audio.h"
#include "engine/interface/parmatch.h"
#include "engine/main/framestats.h"
#include "engine/main/inputmarshaller.h"
#include "engine/main/inputstep.h"
#include "engine/main/loading.h"
#include "engine/main/matchhost.h"
#include "engine/main/matchstep.h"
#include "engine/main/startup.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/msgbox/msgbox.h"

std::int32_t g_mainGamesPlayed = 0;
std::uint8_t g_mainHomeHuman = 0, g_mainAwayHuman = 0;
MAIN_BackEndCounts g_mainBackEndCounts{};

namespace {

constexpr int kUsersPerMachine = 6;
constexpr int kSideEntries = 24;
constexpr int kLastSideSelectPosition = 7;
constexpr std::int32_t kPracticeModeBase = 30;
constexpr int kPracticeScenarios = 5;
// The reel of saved highlights starts with event 181 and ends with 180.
constexpr std::int32_t kEventSavedHighlightsStart = 181, kEventSavedHighlightsEnd = 180;

// "SIDE_SELECT" as FE_leave read it for this match.
std::string g_sideSelect;

bool Flag(const char* key) { return Settings::Instance().GetIntOr(key, 0) != 0; }

// Clears the input before a pass; the devices' threads get a moment to drop
// what they still hold.
void ResetInputForPass() {
  OrbaInput::ResetInput();
  OrbaInput::TheMarshaller().menuFilter.Clear();
  Sleep(50);
}

void ApplyPracticeSetUp() {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (!record || !record->hasPracticeScenario) return;
  if (record->practiceScenarioId < 0 || record->practiceScenarioId >= kPracticeScenarios) return;
  Settings::Instance().SetInt("PRACTICE_MODE", kPracticeModeBase + record->practiceScenarioId);
}

// The loop's counter while a match runs on simulated time: 10 MHz, moved
// by one engine tick whenever the master timer gives up the processor.
struct SimulatedClock {
  std::uint32_t count = 0;
  std::uint32_t step = 0;
};

class SimulatedTimeScope {
 public:
  SimulatedTimeScope() {
    if (MasterTimer_installedClock().read || !MAIN_matchRunsOnSimulatedTime()) return;
    constexpr std::uint32_t kFrequency = 10000000;
    clock_.step = kFrequency / std::uint32_t(std::max(MAIN_readTimingConfig().simFreq, 1));
    MasterTimerClock c;
    c.read = [](void* u) { return static_cast<SimulatedClock*>(u)->count; };
    c.yield = [](void* u) {
      auto* clock = static_cast<SimulatedClock*>(u);
      clock->count += clock->step;
    };
    c.user = &clock_;
    c.frequency = kFrequency;
    MasterTimer_setClock(c);
    installed_ = true;
  }
  ~SimulatedTimeScope() {
    if (installed_) MasterTimer_setClock(MasterTimerClock{});
  }
  SimulatedTimeScope(const SimulatedTimeScope&) = delete;
  SimulatedTimeScope& operator=(const SimulatedTimeScope&) = delete;

 private:
  SimulatedClock clock_;
  bool installed_ = false;
};

// The match's loading screen: the record's tip in the text box the record
// gives, its four pictures behind the big bar.
void OpenMatchLoadingScreen(const Tarn::CParMatch* record) {
  constexpr float kBarX = 314, kBarY = 716, kBarWidthLimit = 820;
  std::u16string tip;
  LoadingTextBox box{};
  LoadingPicture pictures[4]{};
  if (record) {
    const std::size_t capacity = sizeof record->loadingTip / sizeof record->loadingTip[0];
    std::size_t n = 0;
    while (n < capacity && record->loadingTip[n]) ++n;
    tip.assign(record->loadingTip, n);
    const std::int32_t* b = record->loadingTipBox;
    box = LoadingTextBox{b[0], b[1], b[2], b[3], b[4]};
    for (int i = 0; i < 4; ++i) {
      const Tarn::SLoadingImage& image = record->loadingImages[i];
      // A name that fills its field without an end is not a name.
      const bool named = std::memchr(image.file, 0, sizeof image.file) != nullptr;
      pictures[i] = LoadingPicture{std::uint8_t(image.enabled && named), named ? image.file : nullptr, image.x,
                                   image.y};
    }
  }
  MAIN_loadingBegin(tip, kBarX, kBarY, kBarWidthLimit, box, pictures, 0);
}

// The progress stays at least at lower; the upper bound is upper, or the
// progress when that is already higher.
void RaiseLoadingBounds(std::int32_t lower, std::int32_t upper) {
  g_loading.lowerBound = std::max(g_loading.lowerBound, lower);
  g_loading.upperBound = std::max(upper, g_loading.progress);
}

void WriteFinishedMarker() {
  const std::string path = std::string(SHELL_getSaveFolder()) + "\\finished.txt";
  if (!FILE_createEmpty(path.c_str())) PRINT_printf(PRINT_FILE, "AUTO EXIT: cannot create %s\n", path.c_str());
}

}  // namespace

std::int32_t MAIN_sideEntry(std::int32_t machine, std::int32_t slot) {
  if (machine < 0 || machine >= OrbaInput::kUsers || slot < 0 || slot >= OrbaInput::kDeviceSlots)
    return OrbaInput::kNoSide;
  return OrbaInput::g_controllerSlots.side[machine][slot];
}

std::int32_t MAIN_localMachine() { return OrbaInput::InputStepServices::Current().LocalUser(); }

void MAIN_applySideSelect(const char* text) {
  const std::int32_t machine = MAIN_localMachine();
  if (!text || machine < 0 || machine >= OrbaInput::kUsers) return;
  // A setting of this machine alone: online it would change this machine's
  // block of the side table on this engine only, and the engines would
  // build different pad commands from the same input.
  const Tarn::CParMatch* record = MAIN_matchRecord();
  if (std::strpbrk(text, "ha") && record && record->mGameSetup.mode == 1) {
    PRINT_printf(PRINT_GENERAL, "SIDE_SELECT \"%s\" is left out of an online match\n", text);
    return;
  }
  int position = 0;
  for (const char* c = text; *c && position < kLastSideSelectPosition; ++c) {
    if (*c != 'h' && *c != 'a' && *c != '-') continue;
    ++position;
    if (position >= kUsersPerMachine) continue;
    if (*c == 'h') OrbaInput::g_controllerSlots.side[machine][position] = 0;
    else if (*c == 'a') OrbaInput::g_controllerSlots.side[machine][position] = 1;
  }
}

MAIN_Weather MAIN_pickWeather() {
  Settings& s = Settings::Instance();
  const std::int32_t raw = s.GetIntOr("OPTIONS/WEATHER_RAW", 0);
  MAIN_Weather w{raw, s.GetIntOr("LIGHTING", 0)};
  if (Flag("SYNCTEST_SOAK")) w.weather = 0;
  const std::int32_t stadium = s.GetIntOr("STADIUM", 0);
  if (Flag("PRACTICE_MODE") || stadium == -1) {
    w = {0, 0};
  } else if (raw == 2) {
    w = {0, 0};
    bool overcast = false, sunset = false;
    if (MAIN_gameDatabase().StadiumRows(stadium, &overcast, &sunset) == 1 && (overcast || sunset)) {
      MAIN_MatchFlow& flow = MAIN_matchFlow();
      w.lighting = flow.RandomBit("?FE_leave@@YAXXZ");
      if (w.lighting == 1) w.weather = flow.RandomBit("?FE_leave@@YAXXZ");
    }
  }
  s.SetInt("OPTIONS/WEATHER", w.weather);
  s.SetInt("LIGHTING", w.lighting);
  return w;
}

void FE_leave() {
  g_mainHomeHuman = g_mainAwayHuman = 0;
  for (int i = 0; i < kSideEntries; ++i) {
    const std::int32_t side = MAIN_sideEntry(i / kUsersPerMachine, i % kUsersPerMachine);
    if (side == 0) g_mainHomeHuman = 1;
    if (side == 1) g_mainAwayHuman = 1;
  }
  InputSystem::InputMarshaller::Current().Reset();
  MAIN_pickWeather();
  // Test line-ups from the settings go into the game database before the
  // teams are set up from it.
  if (Settings::Instance().GetIntOr("WORST_MEM", 0) == 1) MAIN_callSeam("test line-up");
  // The loading resets the side table before the match start writes the
  // record's users into it: the override is applied on top of those.
  g_sideSelect = Settings::Instance().GetStringOr("SIDE_SELECT", "");
}

const char* g_mainShaderQuality = "default";
std::uint8_t g_mainMatchLoading = 0;

void MAIN_beginBackEnd() {
  Settings& s = Settings::Instance();
  Tarn::CParMatch* record = MAIN_matchRecord();
  if (record && record->mGameSettings.bLoadHighlightsReplay) MAIN_callSeam("saved highlight load");
  MAIN_callSeam("pitch and post effects");
  switch (s.GetIntOr("PCSHADERQUALITY", 0)) {
    case 1: g_mainShaderQuality = "medium"; break;
    case 2: g_mainShaderQuality = "low"; break;
    default: g_mainShaderQuality = "default"; break;
  }

  SYNCTASK_add(MAIN_loadingRefreshTask, -1, 0);
  MAIN_callSeam("controller mapping table 2");
  MAIN_callSeam("vector-UI flow reset");
  OpenMatchLoadingScreen(record);
  MAIN_callSeam("LAN discovery match state");
  MAIN_callSeam("input assigner reset");
  // The peer session's match start: the record's users and their devices
  // into the cleared slot tables; the pad records follow in highlight mode.
  if (record) OrbaInput::SetUpMatchInput(*record);
  MAIN_applySideSelect(g_sideSelect.c_str());
  g_mainMatchLoading = 1;
  s.SetInt("JUST_QUIT_DAZURI", 0);
  // The animation list is read by the simulation's own set-up, from the
  // motion archive mounted at start-up.
  const bool savedHighlights = Flag("PLAYING_SAVED_HIGHLIGHTS");
  MAIN_callSeam("match audio");
  if (!savedHighlights) MAIN_callSeam("visual world set-up");
  // The camera system is made once at start-up ("cameras"); the emotion
  // state is made and started by the match's initialisation below, which a
  // restart runs again.

  // The loading steps, with the screen refreshed between them.
  MAIN_callSeam("database match state");
  RaiseLoadingBounds(0, 2);
  MAIN_loadingRefresh();
  FRAMERATE_begin();
  MAIN_loadingRefresh();
  if (Flag("CHEAT_RANDOM_TEAMS")) s.SetInt("SKIP_FE", 1);
  SHELL_applyMatchCursor();
  MAIN_loadingRefresh();
  s.GetIntOr("OPTIONS/GAMMA", 0);  // read, without effect
  SHELL_applyQuality(s.GetIntOr("OPTIONS/QUALITY", 0));
  MAIN_loadingRefresh();
  MAIN_callSeam("event-bus listeners");
  MAIN_loadingRefresh();
  MAIN_loadMatchTunables(nullptr);
  MAIN_loadingRefresh();
  MAIN_callSeam("rules listeners");
  MAIN_loadingRefresh();
  // The post-effect scripts of the match's lighting are read when the match
  // initialisation makes the script engine, and the crowd's intensity table
  // when it starts the choreography; the crowd animation starts with the
  // visual world.
  MAIN_callSeam("presentation sequence");
  MAIN_loadingRefresh();

  if (!savedHighlights) {
    MAIN_callSeam("team statistics clear");
    MAIN_callSeam("statistics pop-up thresholds clear");
    MAIN_initMatchBackEnd(false);
    MAIN_callSeam("camera reset");
  } else {
    MAIN_presentation().SetUpSavedHighlights();
  }
  MAIN_callSeam("highlight mode");
  MAIN_loadingRefresh();
  MAIN_callSeam("match audio set-up");
  RaiseLoadingBounds(2, 100);
  MAIN_loadingRefresh();
  for (const char* step : {"visual world match state", "scene configuration", "scene configuration finish",
                           "audio events, crowd and speech"}) {
    MAIN_callSeam(step);
    MAIN_loadingRefresh();
  }
  ResetInputForPass();

  SYNCTASK_remove(MAIN_loadingRefreshTask);
  MAIN_loadingClose();
  SHELL_selectResolution();
  MAIN_startScrubber();
  if (s.Exists("PRACTICE_MODE") && Flag("PRACTICE_MODE")) s.SetInt("PRACTICEMODEFIRSTTIME", 1);
  if (g_mainAutoExit.enabled) {
    --g_mainAutoExit.backEndPasses;
    g_mainAutoExit.phase = 2;
    g_mainAutoExit.frames = 0;
  }
  ResetInputForPass();
  MAIN_callSeam("back buffer and shared vertex buffer");
}

bool MAIN_matchRunsOnSimulatedTime() {
  const Settings& s = Settings::Instance();
  if (s.Exists("SIMULATED_TIME")) return s.GetIntOr("SIMULATED_TIME", 0) != 0;
  return IsHeadless();
}

bool MAIN_runBackEnd() {
  SimulatedTimeScope simulatedTime;
  g_mainBackEndCounts = MAIN_BackEndCounts{};
  MAIN_MatchSim& sim = MAIN_matchSim();
  std::int32_t state = 0;
  bool firstPass = true;
  do {
    ApplyPracticeSetUp();
    if (state == 6) {
      sim.Restart();
      MAIN_callSeam("statistics pop-up thresholds clear");
      MAIN_initMatchBackEnd(true);
      MAIN_callSeam("camera reset");
    }
    g_backEnd.mode = MAIN_MODE_PLAY;
    // The telemetry's phase markers of the first five passes: 5 and 6 the
    // first half, then the second half, the extra halves and the shoot-out.
    std::int32_t pass = 0;
    do {
      constexpr std::int32_t kMarkedPasses = 5, kFirstPassMarker = 5;
      const bool marked = pass < kMarkedPasses;
      const std::int32_t passMarker = kFirstPassMarker + 2 * pass++;
      if (marked) MAIN_telemetry().TelemetryPhase(passMarker);
      g_mainLoopState = Flag("KEL_GREMLINS") && !Flag("KEL_GREMLINS_BE") ? 3 : 0;
      g_backEnd.playingSavedHighlights = Flag("PLAYING_SAVED_HIGHLIGHTS") ? 1 : 0;
      if (g_backEnd.playingSavedHighlights) {
        g_backEnd.mode = MAIN_MODE_PLAYBACK;
        // The reel (event 181) plays the loaded highlights and ends the pass
        // with their end (event 180). Data that holds none to play ends it
        // at once: the reel would wait for highlights that never come.
        g_backEnd.savedHighlightsUnplayed = 0;
        if (MAIN_presentation().StartSavedHighlights()) {
          MAIN_matchFlow().SendEvent(kEventSavedHighlightsStart, -1);
        } else {
          g_backEnd.savedHighlightsUnplayed = 1;
          PRINT_printf(PRINT_SYSTEM, "BE: the saved highlights hold nothing to play\n");
          MAIN_matchFlow().SendEvent(kEventSavedHighlightsEnd, -1);
        }
      } else {
        sim.KickOff();
        g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
      }
      if (firstPass || !OrbaInput::LockstepStreamRuns()) ResetInputForPass();
      else OrbaInput::ResetInputBetweenPasses();
      firstPass = false;
      {
        const auto begun = std::chrono::steady_clock::now();
        Arch::BeLoop loop(MAIN_readTimingConfig());
        loop.Run();
        state = g_mainLoopState;
        MAIN_BackEndCounts& c = g_mainBackEndCounts;
        ++c.passes;
        c.ticks += loop.totalTicks;
        c.frames += loop.framesRendered;
        c.wallMicros +=
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begun).count();
        c.inputWaits += loop.inputWaits;
        c.inputWaitMicros += loop.inputWaitMicros;
        c.worstInputWaitMicros = std::max(c.worstInputWaitMicros, loop.worstInputWaitMicros);
      }
      // Only the highlights' end (event 180) clears the setting: a pass
      // that ended otherwise did not play them.
      if (g_backEnd.playingSavedHighlights && Flag("PLAYING_SAVED_HIGHLIGHTS")) g_backEnd.savedHighlightsUnplayed = 1;
      if (marked) MAIN_telemetry().TelemetryPhase(passMarker + 1);
    } while (state == 1);
  } while (state == 6);
  // The packages an online match kept from pass to pass end with it, as
  // every loop's end empties them offline.
  InputSystem::InputMarshaller::Current().Reset();
  // The end of saved highlights clears the setting before the pass ends:
  // the pass's own flag keeps their file from being saved over.
  if (!Flag("PLAYING_SAVED_HIGHLIGHTS") && !g_backEnd.playingSavedHighlights) {
    std::string path;
    if (const Tarn::CParMatch* record = MAIN_matchRecord(); record && MAIN_highlightSavePath(*record, &path))
      MAIN_presentation().SaveHighlights(path.c_str());
  }
  return state == 4;
}

void MAIN_endBackEnd() {
  MAIN_callSeam("match render objects release");
  g_mainMatchLoading = 0;
  if (Tarn::CParMatch* record = MAIN_matchRecord()) {
    MAIN_matchSim().WriteResults(*record);
    MAIN_matchHost().MatchFinished(*record);
  }
  MAIN_callSeam("input assigner reset");
  Settings& s = Settings::Instance();
  s.SetString("SIDE_SELECT", "");
  MAIN_callSeam("match audio shutdown");
  MAIN_callSeam("event-bus listeners shutdown");
  MAIN_shutdownScrubber();
  MAIN_callSeam("match shutdown");
  MAIN_callSeam("presentation, replay and HUD clear");
  MAIN_callSeam("vector-UI match screens and render configuration reset");
  if (s.GetIntOr("DD_MISSION", 0) == 1) {
    s.SetInt("DD_MISSION", 0);
    s.SetInt("OPTIONS/BALL_TYPE", 0);
  }
}

void MAIN_soakScoring() {
  if (!(Flag("SUPER_SOAK") || Flag("RANDOM_INGAME_INPUT"))) return;
  const bool nilNil = Flag("SUPER_SOAK") && Flag("SUPER_SOAK_NIL_NIL");
  const std::int32_t home = nilNil ? 0 : 1, away = 0;
  MAIN_matchFlow().ForceScores(home, away);
  Settings& s = Settings::Instance();
  s.SetInt("teamScoreHome", home);
  s.SetInt("teamScoreAway", away);
}

bool MAIN_highlightSavePath(const Tarn::CParMatch& record, std::string* path) {
  const char* name = record.mGameSettings.replayFilePath;
  if (!MAIN_isConfinedRecordPath(name, sizeof record.mGameSettings.replayFilePath)) return false;
  *path = std::string(SHELL_getSaveFolder()) + "\\" + name;
  return true;
}

void MAIN_autoExitCheck() {
  MAIN_AutoExit& a = g_mainAutoExit;
  if (a.phase == 0 || (a.phase == 1 && a.frontEndPasses > 0) || (a.phase == 2 && a.backEndPasses > 0)) return;
  if (a.frames <= a.timeoutFrames) return;
  DUMP_onLoopExit();
  WriteFinishedMarker();
  g_mainFrontEnd = 0;
  g_mainQuitRequested = 1;
  g_mainLoopState = 4;
}

void MAIN_enterGame() {
  MAIN_PeerSession& peer = MAIN_peerSession();
  if (!g_mainBusy) {
    FE_leave();
    g_mainFrontEnd = 0;
    MAIN_callSeam("vector-UI front end left");
    if (MAIN_matchSim().SetUpTeams()) {
      ++g_mainGamesPlayed;
      PRINT_printf(PRINT_GENERAL, "\n*****\n* Entering Game: %i\n*****\n", g_mainGamesPlayed);
      LOADPHASE_start(2);
      Settings& s = Settings::Instance();
      MAIN_callSeam("match audio prepare");
      s.SetInt("KEL_FONT_MODE", s.GetIntOr("DISABLE_BITMAP_FONTS", 0));
      if (Flag("GUI_DEMO_FLOW")) s.SetInt("DEMO_TO_SELL_SHEETS", 1);
      g_mainBusy = peer.PeerStart() ? 0 : 1;
      if (g_mainBusy || Flag("SKIP_BE")) {
        peer.PeerEnd();
      } else {
        g_mainPeerMatch = 1;
        // Loading the match sends nothing to the peers, and each engine
        // loads at its own pace: their silence time-outs stand still
        // meanwhile (online), so that a slow load drops nobody.
        peer.PeerFileAccessBegins();
        MAIN_beginBackEnd();
        peer.PeerFileAccessEnds();
        if (const std::int32_t* demo = MAIN_boundInt("DEMO_VAR"); demo && *demo) g_backEnd.demoStart = TIMER_getcount();
        LOADPHASE_stop(2);
        g_mainBusy = MAIN_runBackEnd() ? 1 : 0;
        LOADPHASE_start(3);
        g_mainPeerMatch = 0;
        peer.PeerEnd();
        MAIN_endBackEnd();
        LOADPHASE_rearm();
      }
    }
  }
  MAIN_resetFrontEnd();
  MAIN_callSeam("vector-UI flow reset to the front end");
  g_mainBusy = 0;
  g_mainFrontEnd = 1;
  MAIN_callSeam("front-end hand-over");
}

namespace Arch {

bool BeLoop::IsDone() { return g_mainLoopState != 0; }
std::int32_t BeLoop::EndFrame() {
  MAIN_matchHost().FrameStep();
  // The match's sound (speech, crowd, effects, chants, music) follows the
  // frame; without an audio engine the update does nothing.
  AUDIO_update(false);
  return 0;
}

void BeLoop::End() { MAIN_applyModeRequests(); }

void BeLoop::TickUpdate() {
  SYNCTASK_run(0);
  MAIN_matchStep();
}

void BeLoop::Render() {
  if (!g_shellSuspend) MAIN_renderHost().DrawScene();
}

void BeLoop::TickInput() { MAIN_tickInput(); }

void BeLoop::RenderEnd() {
  if (g_mainAutoExit.enabled) {
    ++g_mainAutoExit.frames;
    MAIN_autoExitCheck();
  }
  MAIN_soakScoring();
  Settings& s = Settings::Instance();
  if (s.GetIntOr("PITCH_SIZE_SCALING", 0) == 2) {
    MAIN_callSeam("pitch rebuild unscaled");
    s.SetInt("PITCH_SIZE_SCALING", 0);
    s.SetInt("WV/OLD_PITCH_SIZE_SCALING", 2);
  }
}

bool BeLoop::IsSequenceActive() {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  return MAIN_matchSim().ScriptedSequenceActive() || (record && record->mGameType == 5);
}

bool BeLoop::PollEveryFrame() { return MAIN_vectorUi().OverlayOpen(); }

bool BeLoop::SkipFrame() { return SHELL_reapplyQuality() != 0; }

}  // namespace Arch
