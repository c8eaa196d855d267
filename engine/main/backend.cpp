// The match run: leaving the front end, the back-end passes, auto-exit and
// the match shutdown.
#include "engine/main/backend.h"

#include <algorithm>
#include <string>

#include "engine/interface/parmatch.h"
#include "engine/main/framestats.h"
#include "engine/main/inputmarshaller.h"
#include "engine/main/matchhost.h"
#include "engine/main/matchstep.h"
#include "engine/main/startup.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/fhandle.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/sys/print.h"
#include "engine/platform/sys/timer.h"
#include "platform/base/clocks.h"
#include "platform/base/threads.h"
#include "platform/msgbox/msgbox.h"

MAIN_SideTable g_mainSides{};
std::int32_t g_mainGamesPlayed = 0;
std::uint8_t g_mainHomeHuman = 0, g_mainAwayHuman = 0;
MAIN_BackEndCounts g_mainBackEndCounts{};

namespace {

constexpr int kUsersPerMachine = 6;
constexpr int kSideEntries = 24;
constexpr int kLastSideSelectPosition = 7;
constexpr std::int32_t kPracticeModeBase = 30;
constexpr int kPracticeScenarios = 5;

bool Flag(const char* key) { return Settings::Instance().GetIntOr(key, 0) != 0; }

// Clears the input before a pass; the devices' threads get a moment to drop
// what they still hold.
void ResetInputForPass() {
  InputSystem::InputMarshaller::Current().Reset();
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

void WriteFinishedMarker() {
  const std::string path = std::string(SHELL_getSaveFolder()) + "\\finished.txt";
  FHANDLE file = 0;
  if (FILE_openWait(path.c_str(), FOPEN_CREATE | FOPEN_TRUNCATE, 100, &file)) FILE_closeWait(file, 100);
  else PRINT_printf(PRINT_FILE, "AUTO EXIT: cannot create %s\n", path.c_str());
}

}  // namespace

void MAIN_applySideSelect(const char* text) {
  if (!text) return;
  const int first = g_mainSides.localMachine * kUsersPerMachine;
  int position = 0;
  for (const char* c = text; *c && position < kLastSideSelectPosition; ++c) {
    if (*c != 'h' && *c != 'a' && *c != '-') continue;
    ++position;
    if (position >= kUsersPerMachine || first + position >= kSideEntries) continue;
    if (*c == 'h') g_mainSides.entries[first + position] = 0;
    else if (*c == 'a') g_mainSides.entries[first + position] = 1;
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
    MAIN_LoopServices& sv = MAIN_loopServices();
    if (sv.StadiumRows(stadium, &overcast, &sunset) == 1 && (overcast || sunset)) {
      w.lighting = sv.RandomBit("?FE_leave@@YAXXZ");
      if (w.lighting == 1) w.weather = sv.RandomBit("?FE_leave@@YAXXZ");
    }
  }
  s.SetInt("OPTIONS/WEATHER", w.weather);
  s.SetInt("LIGHTING", w.lighting);
  return w;
}

void FE_leave() {
  g_mainHomeHuman = g_mainAwayHuman = 0;
  for (std::int32_t side : g_mainSides.entries) {
    if (side == 0) g_mainHomeHuman = 1;
    if (side == 1) g_mainAwayHuman = 1;
  }
  InputSystem::InputMarshaller::Current().Reset();
  MAIN_pickWeather();
  MAIN_applySideSelect(Settings::Instance().GetStringOr("SIDE_SELECT", ""));
}

void MAIN_beginBackEnd() {
  FRAMERATE_begin();
  MAIN_initMatchBackEnd(false);
  MAIN_startScrubber();
  Settings& s = Settings::Instance();
  if (s.Exists("PRACTICE_MODE") && Flag("PRACTICE_MODE")) s.SetInt("PRACTICEMODEFIRSTTIME", 1);
  if (g_mainAutoExit.enabled) {
    --g_mainAutoExit.backEndPasses;
    g_mainAutoExit.phase = 2;
    g_mainAutoExit.frames = 0;
  }
  ResetInputForPass();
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
  do {
    ApplyPracticeSetUp();
    if (state == 6) {
      sim.Restart();
      MAIN_initMatchBackEnd(true);
    }
    g_backEnd.mode = MAIN_MODE_PLAY;
    do {
      g_mainLoopState = Flag("KEL_GREMLINS") && !Flag("KEL_GREMLINS_BE") ? 3 : 0;
      g_backEnd.playingSavedHighlights = Flag("PLAYING_SAVED_HIGHLIGHTS") ? 1 : 0;
      if (g_backEnd.playingSavedHighlights) {
        g_backEnd.mode = MAIN_MODE_PLAYBACK;
      } else {
        sim.KickOff();
        g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
      }
      ResetInputForPass();
      {
        Arch::BeLoop loop(MAIN_readTimingConfig());
        loop.Run();
        state = g_mainLoopState;
        ++g_mainBackEndCounts.passes;
        g_mainBackEndCounts.ticks += loop.totalTicks;
        g_mainBackEndCounts.frames += loop.framesRendered;
      }
    } while (state == 1);
  } while (state == 6);
  return state == 4;
}

void MAIN_endBackEnd() {
  if (Tarn::CParMatch* record = MAIN_matchRecord()) {
    MAIN_matchSim().WriteResults(*record);
    MAIN_matchHost().MatchFinished(*record);
  }
  Settings::Instance().SetString("SIDE_SELECT", "");
  MAIN_shutdownScrubber();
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
  MAIN_LoopServices& sv = MAIN_loopServices();
  if (!g_mainBusy) {
    FE_leave();
    g_mainFrontEnd = 0;
    if (MAIN_matchSim().SetUpTeams()) {
      ++g_mainGamesPlayed;
      PRINT_printf(PRINT_GENERAL, "\n*****\n* Entering Game: %i\n*****\n", g_mainGamesPlayed);
      LOADPHASE_start(2);
      g_mainBusy = sv.PeerStart() ? 0 : 1;
      if (g_mainBusy || Flag("SKIP_BE")) {
        sv.PeerEnd();
      } else {
        MAIN_beginBackEnd();
        LOADPHASE_stop(2);
        g_mainBusy = MAIN_runBackEnd() ? 1 : 0;
        LOADPHASE_start(3);
        sv.PeerEnd();
        MAIN_endBackEnd();
        LOADPHASE_rearm();
      }
    }
  }
  MAIN_resetFrontEnd();
  g_mainBusy = 0;
  g_mainFrontEnd = 1;
}

namespace Arch {

bool BeLoop::IsDone() { return g_mainLoopState != 0; }
std::int32_t BeLoop::EndFrame() {
  MAIN_matchHost().FrameStep();
  return 0;
}

void BeLoop::End() { MAIN_applyModeRequests(); }

void BeLoop::TickUpdate() {
  SYNCTASK_run(0);
  MAIN_matchStep();
}

void BeLoop::Render() {
  if (!g_shellSuspend) MAIN_loopServices().DrawScene();
}

void BeLoop::RenderEnd() {
  if (g_mainAutoExit.enabled) {
    ++g_mainAutoExit.frames;
    MAIN_autoExitCheck();
  }
}

bool BeLoop::IsSequenceActive() {
  const Tarn::CParMatch* record = MAIN_matchRecord();
  return MAIN_matchSim().ScriptedSequenceActive() || (record && record->mGameType == 5);
}

bool BeLoop::PollEveryFrame() { return MAIN_loopServices().OverlayOpen(); }

}  // namespace Arch
