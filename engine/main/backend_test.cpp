#include "engine/main/backend.h"

#include <gtest/gtest.h>

#include "engine/audio/aisit.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/audio/audioevt.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/audio_parts.h"
#include "engine/interface/parmatch.h"
#include "engine/main/feinput.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/main/loading.h"
#include "engine/main/matchhost.h"
#include "engine/main/matchstep.h"
#include "engine/main/sidetable_testing.h"
#include "engine/main/startup.h"
#include "engine/platform/data/datafolder_testing.h"
#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/cursor.h"
#include "engine/platform/shell/displaymodes.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/filesys.h"
#include "engine/platform/xml/config.h"
#include "platform/audio_out/ringout.h"
#include "tools/archive/archivewriter.h"

namespace fs = std::filesystem;

namespace {

// A 10 MHz counter that moves a sixtieth of a second each time the master
// timer gives up the processor, so that loops run in simulated time.
struct TestClock {
  std::uint32_t count = 0;
};

class ScriptedSim : public MAIN_MatchSim {
 public:
  using MAIN_MatchSim::MAIN_MatchSim;
  void KickOff() override { ++kickOffs; }
  void Init() override {
    ++inits;
    MAIN_MatchSim::Init();
  }
  void Restart() override {
    ++restarts;
    ticks_ = 0;
    flags_ = 0;
  }
  void Frame(std::int32_t step, std::int32_t time60) override {
    MAIN_MatchSim::Frame(step, time60);
    // The pass after the play-again one asks for a restart once.
    if (kickOffs == 2 && restarts == 0 && ticks_ > 10) g_mainLoopState = 6;
  }
  std::int32_t Score(int team) override { return team == 0 ? 2 : 1; }
  void LoadTunables(const MAIN_TunablesLoad& load) override {
    loads.push_back(load);
    holdWhileLoading.push_back(g_backEnd.hold);
  }
  int kickOffs = 0, inits = 0, restarts = 0;
  std::vector<MAIN_TunablesLoad> loads;
  std::vector<std::int32_t> holdWhileLoading;
};

class Services : public MAIN_LoopServices {
 public:
  std::int32_t StadiumRows(std::int32_t, bool* overcast, bool* sunset) override {
    *overcast = rowOvercast;
    *sunset = rowSunset;
    return rows;
  }
  std::int32_t RandomBit(const char*) override { return nextBit < bits.size() ? bits[nextBit++] : 0; }
  void PeerEnd() override { ++peerEnds; }
  bool PeerStart() override { return startOk; }
  void PeerFileAccessBegins() override { ++fileAccessDepth; }
  void PeerFileAccessEnds() override { --fileAccessDepth; }
  int fileAccessDepth = 0;
  void ForceScores(std::int32_t home, std::int32_t away) override { forced = {home, away}; }
  bool SaveHighlights(const char* path) override {
    saved.push_back(path);
    return true;
  }
  void TelemetryPhase(std::int32_t code) override { phases.push_back(code); }
  // The saved highlights' reel: it ends at once, as the end's listener
  // would (event 180: the setting cleared, back to the front end).
  bool StartSavedHighlights() override {
    ++savedStarts;
    modeAtStart = g_backEnd.mode;
    return highlightsToPlay;
  }
  void SendEvent(std::int32_t event, std::int32_t) override {
    events.push_back(event);
    if ((event == 181 && endReel) || event == 180) {
      Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
      g_mainLoopState = 3;
    }
  }
  bool highlightsToPlay = true, endReel = true;
  int savedStarts = 0;
  // The reel's choreography, stepped by the match step outside play; the
  // window closes after so many of its steps (0: never).
  void UpdateChoreography() override {
    ++choreographySteps;
    if (closeAfterSteps > 0 && choreographySteps == closeAfterSteps) g_mainLoopState = 4;
  }
  int choreographySteps = 0, closeAfterSteps = 0;
  void SetUpSavedHighlights() override { ++savedSetUps; }
  int savedSetUps = 0;
  std::int32_t modeAtStart = -1;
  std::vector<std::int32_t> events;
  std::vector<std::int32_t> forced, phases;
  std::vector<std::string> saved;
  int rows = 0, peerEnds = 0;
  std::size_t nextBit = 0;
  bool rowOvercast = false, rowSunset = false, startOk = true;
  std::vector<int> bits;
};

// Records what the back end tells the client's side; can end the match at
// a given frame step.
class RecordingHost : public MAIN_MatchHost {
 public:
  void FrameStep() override {
    if (frameSteps == 0) clockDuringMatch = MasterTimer_installedClock();
    ++frameSteps;
    if (frameSteps == endAtStep) g_mainLoopState = 3;
  }
  void EventReported(const std::uint32_t (&words)[6]) override {
    events.push_back(std::vector<std::uint32_t>(words, words + 6));
  }
  void MatchFinished(Tarn::CParMatch& r) override {
    ++finished;
    goalsAtFinish = r.teams[0].teamStats.numGoals;
  }
  int frameSteps = 0, endAtStep = -1, finished = 0, goalsAtFinish = -1;
  std::vector<std::vector<std::uint32_t>> events;
  MasterTimerClock clockDuringMatch;
};

// Reports an event at the given match ticks.
class ReportingSim : public MAIN_MatchSim {
 public:
  using MAIN_MatchSim::MAIN_MatchSim;
  void Frame(std::int32_t step, std::int32_t time60) override {
    MAIN_MatchSim::Frame(step, time60);
    for (std::int32_t at : reportAt)
      if (ticks_ == at) MatchEvent_Report(1, std::uint32_t(at), 3, 4);
  }
  std::vector<std::int32_t> reportAt;
};

// Never raises "match over".
class EndlessSim : public MAIN_MatchSim {
 public:
  void Frame(std::int32_t, std::int32_t) override { ++ticks_; }
};

// The test clock installed, a fresh match record and the simulation and
// services the back end uses.
std::unique_ptr<Tarn::CParMatch> InstallMatch(TestClock& clock, MAIN_MatchSim& sim, MAIN_LoopServices& services) {
  MasterTimerClock c;
  c.read = [](void* u) { return static_cast<TestClock*>(u)->count; };
  c.yield = [](void* u) { static_cast<TestClock*>(u)->count += 10000000 / 60; };
  c.user = &clock;
  c.frequency = 10000000;
  MasterTimer_setClock(c);
  auto record = std::make_unique<Tarn::CParMatch>();
  MAIN_setMatchRecord(record.get());
  MAIN_setMatchSim(&sim);
  MAIN_setLoopServices(&services);
  return record;
}

class BackEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::temp_directory_path() / ("ob2_backend_" + std::to_string(::getpid()));
    fs::create_directories(root);
    setenv("OB2_DOCUMENTS_DIR", root.c_str(), 1);
    SHELL_forgetSaveFolder();
    FILESYS_init(0, 0, 0);
    record = InstallMatch(clock, sim, services);
    // The options' normal game speed: 50 ticks a second.
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", 1);
    g_backEnd = MAIN_BackEndState{};
    g_mainAutoExit = MAIN_AutoExit{};
    g_mainBusy = 0;
    g_mainLoopState = 0;
  }
  void TearDown() override {
    MAIN_setMatchRecord(nullptr);
    MAIN_setMatchSim(nullptr);
    MAIN_setLoopServices(nullptr);
    MAIN_setMatchHost(nullptr);
    MasterTimer_setClock(MasterTimerClock{});
    FILESYS_shutdown();
    SHELL_forgetSaveFolder();
    unsetenv("OB2_DOCUMENTS_DIR");
    fs::remove_all(root);
  }
  TestSettingsStore settings;
  fs::path root;
  TestClock clock;
  std::unique_ptr<Tarn::CParMatch> record;
  ScriptedSim sim{2};
  Services services;
};

TEST_F(BackEndTest, SideSelectStaysInTheLocalBlock) {
  struct Case {
    const char* name;
    std::int32_t localMachine;
    const char* text;
    std::vector<std::int32_t> block;  // the local machine's six entries after
  };
  const std::vector<Case> cases = {
      {"home and away", 0, "ha", {2, 0, 1, 2, 2, 2}},
      {"dash keeps, others not counted", 1, "-x-a", {2, 2, 2, 1, 2, 2}},
      {"positions 6 and 7 ignored", 3, "hhhhhaa", {2, 0, 0, 0, 0, 0}},
      {"counting stops after 7", 2, "-------a", {2, 2, 2, 2, 2, 2}},
  };
  for (const Case& c : cases) {
    SideTableForTest sides;
    sides.local = c.localMachine;
    MAIN_applySideSelect(c.text);
    const int first = c.localMachine * 6;
    for (int i = 0; i < 24; ++i) {
      const bool inBlock = i >= first && i < first + 6;
      EXPECT_EQ(SideTableForTest::Entry(i), inBlock ? c.block[std::size_t(i - first)] : 2) << c.name << " entry " << i;
    }
  }
  // Online every engine builds the pad commands from one side table: the
  // override of one machine's settings is left out.
  record->mGameSetup.mode = 1;
  SideTableForTest sides;
  MAIN_applySideSelect("ha");
  for (int i = 0; i < 24; ++i) EXPECT_EQ(SideTableForTest::Entry(i), 2) << "online, entry " << i;
}

TEST_F(BackEndTest, WeatherAndLighting) {
  struct Case {
    const char* name;
    int raw, lighting, stadium, practice, soak, rows;
    bool overcast;
    std::vector<int> bits;
    MAIN_Weather expected;
  };
  const std::vector<Case> cases = {
      {"as set", 1, 1, 4, 0, 0, 0, false, {}, {1, 1}},
      {"soak has no weather", 1, 1, 4, 0, 1, 0, false, {}, {0, 1}},
      {"practice", 1, 1, 4, 1, 0, 0, false, {}, {0, 0}},
      {"no stadium", 1, 1, -1, 0, 0, 0, false, {}, {0, 0}},
      {"random with a plain stadium", 2, 1, 4, 0, 0, 1, false, {1, 1}, {0, 0}},
      {"random, stadium not found", 2, 1, 4, 0, 0, 0, true, {1, 1}, {0, 0}},
      {"random, two rows", 2, 1, 4, 0, 0, 2, true, {1, 1}, {0, 0}},
      {"random: daylight, no draw for weather", 2, 1, 4, 0, 0, 1, true, {0, 1}, {0, 0}},
      {"random: lit, dry", 2, 0, 4, 0, 0, 1, true, {1, 0}, {0, 1}},
      {"random: lit, wet", 2, 0, 4, 0, 0, 1, true, {1, 1}, {1, 1}},
  };
  for (const Case& c : cases) {
    TestSettingsStore fresh;
    Settings& s = Settings::Instance();
    s.SetInt("OPTIONS/WEATHER_RAW", c.raw);
    s.SetInt("LIGHTING", c.lighting);
    s.SetInt("STADIUM", c.stadium);
    s.SetInt("PRACTICE_MODE", c.practice);
    s.SetInt("SYNCTEST_SOAK", c.soak);
    services.rows = c.rows;
    services.rowOvercast = c.overcast;
    services.nextBit = 0;
    services.bits = c.bits;
    const MAIN_Weather w = MAIN_pickWeather();
    EXPECT_EQ(w.weather, c.expected.weather) << c.name;
    EXPECT_EQ(w.lighting, c.expected.lighting) << c.name;
    EXPECT_EQ(s.GetIntOr("OPTIONS/WEATHER", -1), c.expected.weather) << c.name;
    EXPECT_EQ(s.GetIntOr("LIGHTING", -1), c.expected.lighting) << c.name;
  }
}

TEST_F(BackEndTest, PlayAgainAndRestartPasses) {
  static int thresholdClears = 0, cameraResets = 0;
  thresholdClears = cameraResets = 0;
  MAIN_setSeam("statistics pop-up thresholds clear", [] { ++thresholdClears; });
  MAIN_setSeam("camera reset", [] { ++cameraResets; });
  MAIN_initMatchBackEnd(false);
  const bool finished = MAIN_runBackEnd();
  MAIN_setSeam("statistics pop-up thresholds clear", nullptr);
  MAIN_setSeam("camera reset", nullptr);
  EXPECT_EQ(thresholdClears, 1) << "the restart clears the pop-up thresholds";
  EXPECT_EQ(cameraResets, 1) << "and resets the cameras";
  // Pass 1 ends at "match over" (1), pass 2 asks for a restart (6), and the
  // restarted match ends again (1) before the flow finishes it (4).
  EXPECT_TRUE(finished);
  EXPECT_EQ(g_mainLoopState, 4);
  EXPECT_EQ(sim.kickOffs, 4);
  EXPECT_EQ(sim.restarts, 1);
  EXPECT_EQ(sim.inits, 2) << "first start and restart, no reload";
  // Each pass between its two phase markers; a restart numbers its passes
  // from the first half again.
  EXPECT_EQ(services.phases, (std::vector<std::int32_t>{5, 6, 7, 8, 5, 6, 7, 8}));
}

// The match start resets the commentary whenever audio is set up; a
// restart first clears the audio's memory of the match played before.
TEST_F(BackEndTest, TheMatchStartResetsTheCommentaryAndARestartTheAudioMemory) {
  Settings::Instance().SetInt("AUDIO", 1);
  AUDIO_create();
  g_audioOn = 1;
  for (const bool restart : {false, true}) {
    g_aiSit.introSaid = true;
    g_audioEventMemory.lastShooter = 7;
    MAIN_initMatchBackEnd(restart);
    EXPECT_FALSE(g_aiSit.introSaid) << restart;
    EXPECT_EQ(g_audioEventMemory.lastShooter, restart ? 0 : 7) << restart;
  }
  g_audioOn = 0;
  AUDIO_destroy();
  Settings::Instance().SetInt("AUDIO", 0);
}

TEST_F(BackEndTest, BusyCallReturnsAfterTheFrontEndReset) {
  g_mainBusy = 1;
  g_mainFrontEnd = 0;
  static int handOvers = 0;
  handOvers = 0;
  MAIN_setSeam("front-end hand-over", [] { ++handOvers; });
  const int played = g_mainGamesPlayed;
  MAIN_enterGame();
  MAIN_setSeam("front-end hand-over", nullptr);
  EXPECT_EQ(sim.kickOffs, 0);
  EXPECT_EQ(g_mainGamesPlayed, played);
  EXPECT_EQ(g_mainBusy, 0);
  EXPECT_EQ(g_mainFrontEnd, 1);
  EXPECT_EQ(handOvers, 1) << "the window goes back to the client in every case";
}

// The test line-ups go into the database when "WORST_MEM" is 1 only, as the
// front end is left and before the teams are set up from it.
TEST_F(BackEndTest, TheTestLineupsAreWrittenWhenWorstMemIsOne) {
  static std::vector<std::string> calls;
  MAIN_setSeam("test line-up", [] { calls.push_back("test line-up"); });
  MAIN_setSeam("vector-UI front end left", [] { calls.push_back("front end left"); });
  for (const std::int32_t worstMem : {0, 1, 2}) {
    calls.clear();
    Settings::Instance().SetInt("WORST_MEM", worstMem);
    g_mainBusy = 0;
    MAIN_enterGame();
    const std::vector<std::string> want =
        worstMem == 1 ? std::vector<std::string>{"test line-up", "front end left"} : std::vector<std::string>{"front end left"};
    EXPECT_EQ(calls, want) << worstMem;
  }
  MAIN_setSeam("test line-up", nullptr);
  MAIN_setSeam("vector-UI front end left", nullptr);
  Settings::Instance().SetInt("WORST_MEM", 0);
}

// A match played without the mouse hides the pointer; the front end the
// client takes back gets its own mode and the pointer again.
TEST_F(BackEndTest, TheFrontEndGetsItsModeAndThePointerBack) {
  g_mainBusy = 1;
  g_shellModeRecords[0] = {800, 600, 32, 2, 1};
  g_shellModeRecords[1] = {1280, 720, 32, 2, 1};
  SHELL_showCursor(0);
  MAIN_enterGame();
  EXPECT_EQ(SHELL_cursorWanted(), 1);
  EXPECT_EQ(g_shellActiveMode.width, 800);
  EXPECT_EQ(g_shellActiveMode.height, 600);
  SHELL_setDefaultModes();
}

TEST_F(BackEndTest, FailedPeerStartPlaysNothing) {
  services.startOk = false;
  MAIN_enterGame();
  EXPECT_EQ(sim.kickOffs, 0);
  EXPECT_EQ(services.peerEnds, 1);
  EXPECT_EQ(g_mainBusy, 0);
}

// The front end's pointer follows the peer session's online-match query:
// the match against the computer runs in the session from its start to its
// end, so its pause menu takes the pointer; before and after, and when the
// session does not start, no match runs.
TEST_F(BackEndTest, ThePeerMatchRunsFromTheSessionsStartToItsEnd) {
  struct Probe : RecordingHost {
    void FrameStep() override {
      RecordingHost::FrameStep();
      during = during || MAIN_FeInputSource().OnlineMatch();
    }
    bool during = false;
  } host;
  MAIN_setMatchHost(&host);
  EXPECT_FALSE(MAIN_FeInputSource().OnlineMatch());
  MAIN_enterGame();
  EXPECT_GT(host.frameSteps, 0);
  EXPECT_TRUE(host.during);
  EXPECT_FALSE(MAIN_FeInputSource().OnlineMatch());
  EXPECT_EQ(record->mGameSetup.mode, 0) << "an offline match";
  services.startOk = false;
  MAIN_enterGame();
  EXPECT_FALSE(MAIN_FeInputSource().OnlineMatch());
  // An abort ends the session at once.
  services.startOk = true;
  struct AbortProbe : Probe {
    void FrameStep() override {
      Probe::FrameStep();
      if (frameSteps == 1) MAIN_endMatch(3);
      afterEnd = MAIN_FeInputSource().OnlineMatch();
    }
    bool afterEnd = true;
  } aborting;
  MAIN_setMatchHost(&aborting);
  MAIN_enterGame();
  EXPECT_FALSE(aborting.afterEnd);
}

// Each engine loads the match at its own pace and sends nothing to its
// peers meanwhile: the whole load counts as a file access (the peers'
// silence time-outs stand still), and the match's frames run after it.
TEST_F(BackEndTest, TheMatchLoadsAsOneFileAccessBeforeItsFirstFrame) {
  static Services* seen = nullptr;
  static std::vector<int> depths;
  seen = &services;
  depths.clear();
  for (const char* step : {"pitch and post effects", "visual world set-up", "database match state"})
    MAIN_setSeam(step, [] { depths.push_back(seen->fileAccessDepth); });
  struct Probe : RecordingHost {
    void FrameStep() override {
      RecordingHost::FrameStep();
      if (frameSteps == 1) depthAtFirstFrame = seen->fileAccessDepth;
    }
    int depthAtFirstFrame = -1;
  } host;
  MAIN_setMatchHost(&host);
  MAIN_enterGame();
  for (const char* step : {"pitch and post effects", "visual world set-up", "database match state"})
    MAIN_setSeam(step, nullptr);
  EXPECT_EQ(depths, (std::vector<int>{1, 1, 1})) << "every loading step inside the access";
  EXPECT_EQ(host.depthAtFirstFrame, 0) << "the time-outs run again before kick-off";
  EXPECT_EQ(services.fileAccessDepth, 0);
  // A session that does not start loads nothing.
  depths.clear();
  services.startOk = false;
  MAIN_enterGame();
  EXPECT_EQ(services.fileAccessDepth, 0);
}

TEST_F(BackEndTest, PracticeMatchWithFiveSecondHalves) {
  ScriptedSim practice(5);
  practice.kickOffs = 10;  // no restart request
  MAIN_setMatchSim(&practice);
  record->hasPracticeScenario = 1;
  record->practiceScenarioId = 2;
  const int played = g_mainGamesPlayed;
  MAIN_enterGame();
  EXPECT_EQ(g_mainGamesPlayed, played + 1);
  // The play-again pass runs one more step before the flow's end is seen.
  EXPECT_EQ(practice.TicksRun(), 2 * 5 * 50 + 1);
  EXPECT_EQ(Settings::Instance().GetIntOr("PRACTICE_MODE", 0), 32);
  EXPECT_EQ(record->teams[0].teamStats.numGoals, 2);
  EXPECT_EQ(record->teams[1].teamStats.numGoals, 1);
  EXPECT_EQ(record->teams[0].teamStats.numGoalsConceded, 1);
  EXPECT_EQ(g_mainFrontEnd, 1);
  EXPECT_EQ(g_mainBusy, 0);
  std::int32_t duplication;
  std::memcpy(&duplication, record->mExtra + MAIN_EXTRA_INPUT_DUPLICATION, 4);
  EXPECT_EQ(duplication, 2);
  EXPECT_GE(MAIN_readFrameRecord(*record, 0).frameCount, 300) << "ten seconds at 30 rendered frames or more";
}

TEST_F(BackEndTest, AutoExitEndsTheMatchAndLeavesTheMarker) {
  ScriptedSim endless(1000);
  endless.kickOffs = 10;
  MAIN_setMatchSim(&endless);
  g_mainAutoExit = MAIN_AutoExit{1, 0, 1, 30, 0, 0};
  g_mainQuitRequested = 0;
  MAIN_enterGame();
  EXPECT_EQ(g_mainLoopState, 4);
  EXPECT_EQ(g_mainQuitRequested, 1);
  EXPECT_EQ(g_mainAutoExit.phase, 2);
  EXPECT_EQ(g_mainAutoExit.frames, 31);
  bool marker = false;
  for (auto& e : fs::recursive_directory_iterator(root))
    if (e.path().filename() == "finished.txt") marker = fs::file_size(e.path()) == 0;
  EXPECT_TRUE(marker) << "an empty finished.txt in the save folder";
}

// Events are numbered from 0 at each match start and carry the match's
// frame; the host sees every frame step and the finished record.
TEST_F(BackEndTest, HostSeesEventsFramesAndTheFinishedMatch) {
  ReportingSim reporting(5);
  reporting.reportAt = {10, 200};
  MAIN_setMatchSim(&reporting);
  RecordingHost host;
  MAIN_setMatchHost(&host);
  MAIN_enterGame();
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0], (std::vector<std::uint32_t>{0, 1, 10, 3, 4, 10}));
  EXPECT_EQ(host.events[1], (std::vector<std::uint32_t>{1, 1, 200, 3, 4, 200}));
  EXPECT_EQ(host.finished, 1);
  EXPECT_EQ(host.goalsAtFinish, 0) << "the results are in the record before the host hears of it";
  EXPECT_GE(host.frameSteps, 600) << "ten simulated seconds, a step per loop pass";

  // A new match starts the numbering again.
  host.events.clear();
  MAIN_enterGame();
  ASSERT_EQ(host.events.size(), 2u);
  EXPECT_EQ(host.events[0][0], 0u);
}

TEST_F(BackEndTest, TheHostsFrameStepCanEndTheMatch) {
  ScriptedSim endless(1000);
  endless.kickOffs = 10;
  MAIN_setMatchSim(&endless);
  RecordingHost host;
  host.endAtStep = 100;
  MAIN_setMatchHost(&host);
  MAIN_enterGame();
  EXPECT_EQ(host.frameSteps, 100);
  EXPECT_EQ(g_mainLoopState, 3);
  EXPECT_LT(endless.TicksRun(), 100);
}

// The render configurations the shell activates, in order.
class ConfigRecorder : public ShellRenderServices {
 public:
  bool RENDER_probeDevice() override { return true; }
  void RENDER_setPresentInterval(int) override {}
  void RENDER_setModeKind(int) override {}
  void RENDER_resetDevice(float, float, bool, int, int, int) override {}
  void RENDER_activateConfig(int config) override { configs.push_back(config); }
  int RENDER_activeConfigKind() override { return configs.empty() ? 0 : configs.back(); }
  int RENDER_addConfigListener(void (*)()) override { return -1; }
  void SCENE_reevaluateConfig() override {}
  std::vector<int> configs;
};

// Changes the quality setting at one frame step.
class QualityHost : public MAIN_MatchHost {
 public:
  void FrameStep() override {
    if (++steps == 50) Settings::Instance().SetInt("OPTIONS/QUALITY", 2);
  }
  int steps = 0;
};

// Each loop pass re-applies the quality when it no longer matches the
// active configuration: once after the change, not every frame.
TEST_F(BackEndTest, AQualityChangedDuringTheMatchIsAppliedOnce) {
  ConfigRecorder recorder;
  SHELL_setRenderServices(&recorder);
  QualityHost host;
  MAIN_setMatchHost(&host);
  Settings::Instance().SetInt("OPTIONS/QUALITY", 0);
  MAIN_enterGame();
  SHELL_setRenderServices(nullptr);
  EXPECT_GT(host.steps, 50);
  EXPECT_EQ(recorder.configs, (std::vector<int>{1, 3})) << "the back end's low, then high once it was asked";
}

TEST_F(BackEndTest, ClockOnlyResults) {
  struct Case {
    const char* name;
    std::int32_t home, away;
    std::int32_t homeOutcome, awayOutcome;
    // The team result statistic: 0 won, 1 lost, 2 drawn.
    std::int32_t homeStat, awayStat;
  };
  const std::vector<Case> cases = {
      {"home win", 2, 1, 1, 0, 0, 1}, {"draw", 0, 0, 2, 2, 2, 2}, {"away win", 1, 3, 0, 1, 1, 0}};
  for (const Case& c : cases) {
    class Scored : public MAIN_MatchSim {
     public:
      Scored(std::int32_t h, std::int32_t a) : MAIN_MatchSim(7), h_(h), a_(a) {}
      std::int32_t Score(int team) override { return team == 0 ? h_ : a_; }
      std::int32_t h_, a_;
    } scored(c.home, c.away);
    MAIN_setMatchSim(&scored);
    record->resultCounts[0] = 9;
    ASSERT_TRUE(MAIN_simulateMatch(*record)) << c.name;
    EXPECT_EQ(record->mHalfLengthInSeconds, 7) << c.name;
    EXPECT_EQ(record->mGameTimeInSeconds, 14) << c.name;
    EXPECT_EQ(record->teams[0].teamStats.numGoals, c.home) << c.name;
    EXPECT_EQ(record->teams[1].teamStats.numGoalsConceded, c.home) << c.name;
    EXPECT_EQ(record->teams[0].matchResult, c.homeOutcome) << c.name;
    EXPECT_EQ(record->teams[1].matchResult, c.awayOutcome) << c.name;
    EXPECT_EQ(record->teams[0].teamStats.result, c.homeStat) << c.name;
    EXPECT_EQ(record->teams[1].teamStats.result, c.awayStat) << c.name;
    EXPECT_EQ(record->resultCounts[0], 0) << c.name << ": no statistics registered";
  }
}

TEST_F(BackEndTest, QuickSimulationThatNeverEndsGivesUp) {
  EndlessSim endless;
  MAIN_setMatchSim(&endless);
  record->mGameTimeInSeconds = 77;
  EXPECT_FALSE(MAIN_simulateMatch(*record));
  EXPECT_EQ(endless.TicksRun(), 4 * 3600 * 50);
  EXPECT_EQ(record->mGameTimeInSeconds, 77) << "no results written";
}

// Without a clock installed, a match asked to run on simulated time gets the
// simulated clock for its loop, a tick a wait, and leaves no clock behind.
TEST_F(BackEndTest, SimulatedTimeWhenAsked) {
  MasterTimer_setClock(MasterTimerClock{});
  ScriptedSim practice(5);
  practice.kickOffs = 10;
  MAIN_setMatchSim(&practice);
  RecordingHost host;
  MAIN_setMatchHost(&host);
  for (int on : {0, 1}) {
    TestSettingsStore fresh;
    Settings::Instance().SetInt("SIMULATED_TIME", on);
    EXPECT_EQ(MAIN_matchRunsOnSimulatedTime(), on == 1);
  }
  TestSettingsStore store;
  Settings::Instance().SetInt("SIMULATED_TIME", 1);
  Settings::Instance().SetInt("OPTIONS/GAME_SPEED", 1);
  MAIN_enterGame();
  ASSERT_NE(host.clockDuringMatch.read, nullptr);
  EXPECT_EQ(host.clockDuringMatch.frequency, 10000000u);
  EXPECT_EQ(practice.TicksRun(), 2 * 5 * 50 + 1);
  EXPECT_NEAR(MAIN_readFrameRecord(*record, 0).totalSeconds, 10.0f, 0.1f);
  EXPECT_EQ(MasterTimer_installedClock().read, nullptr);
  EXPECT_EQ(g_mainBackEndCounts.passes, 2);
  EXPECT_EQ(g_mainBackEndCounts.frames, MAIN_readFrameRecord(*record, 0).frameCount);
}

// Records what the loading screen draws.
class RecordingLoadingDraw : public LoadingDraw {
 public:
  void BeginFrame() override { ++frames; }
  void EndFrame() override {}
  void ClearBlack() override {}
  void DrawImage(const LoadingImage&, float, float, float, float, float) override {}
  void DrawText(const std::u16string& text, std::int32_t, std::uint32_t, const LoadingTextBox& b) override {
    lastText = text;
    box = b;
  }
  bool RenderLockHeld() override { return false; }
  void Closed() override { ++closed; }
  int frames = 0, closed = 0;
  std::u16string lastText;
  LoadingTextBox box{};
};

std::vector<std::string> g_seamCalls;
int g_cursorQueries = 0;

// The loading sequence before the loop: the record's tip on the loading
// screen, the steps in order between refreshes, the cursor for the local
// user, the screen closed at 100 % before the back buffer is set up.
TEST_F(BackEndTest, LoadingSequenceBeforeTheLoop) {
  RecordingLoadingDraw draw;
  MAIN_setLoadingDraw(&draw);
  ScriptedSim practice(5);
  practice.kickOffs = 10;
  MAIN_setMatchSim(&practice);
  const std::u16string tip = u"Pass before you shoot";
  std::copy(tip.begin(), tip.end(), record->loadingTip);
  const std::int32_t box[5] = {10, 20, 14, 300, 40};
  std::copy(box, box + 5, record->loadingTipBox);
  g_seamCalls.clear();
  MAIN_setSeam("vector-UI flow reset", [] { g_seamCalls.push_back("vector-UI flow reset"); });
  MAIN_setSeam("database match state", [] { g_seamCalls.push_back("database match state"); });
  MAIN_setSeam("rules listeners", [] { g_seamCalls.push_back("rules listeners"); });
  MAIN_setSeam("team statistics clear", [] { g_seamCalls.push_back("team statistics clear"); });
  MAIN_setSeam("statistics pop-up thresholds clear", [] { g_seamCalls.push_back("pop-up thresholds clear"); });
  MAIN_setSeam("highlight mode", [] { g_seamCalls.push_back("highlight mode"); });
  MAIN_setSeam("back buffer and shared vertex buffer", [] {
    g_seamCalls.push_back(std::string("back buffer, loading ") + (MAIN_loadingShown() ? "shown" : "closed"));
  });
  g_cursorQueries = 0;
  SHELL_setMatchMouseQuery([] { return ++g_cursorQueries, 1; });
  Settings::Instance().SetInt("PCSHADERQUALITY", 2);
  Settings::Instance().SetInt("CHEAT_RANDOM_TEAMS", 1);
  Settings::Instance().SetInt("DISABLE_BITMAP_FONTS", 1);
  Settings::Instance().SetInt("GUI_DEMO_FLOW", 1);

  MAIN_enterGame();

  EXPECT_EQ(draw.lastText, tip);
  EXPECT_EQ(draw.box.x, 10);
  EXPECT_EQ(draw.box.height, 40);
  EXPECT_GE(draw.frames, 100) << "closing refreshes up to 100 %";
  EXPECT_EQ(draw.closed, 1);
  EXPECT_EQ(g_loading.progress, 100);
  EXPECT_FALSE(MAIN_loadingShown());
  EXPECT_EQ(g_cursorQueries, 1);
  EXPECT_STREQ(g_mainShaderQuality, "low");
  EXPECT_EQ(Settings::Instance().GetIntOr("SKIP_FE", 0), 1);
  EXPECT_EQ(Settings::Instance().GetIntOr("KEL_FONT_MODE", 0), 1);
  EXPECT_EQ(Settings::Instance().GetIntOr("DEMO_TO_SELL_SHEETS", 0), 1);
  EXPECT_EQ(g_mainMatchLoading, 0);
  EXPECT_EQ(g_seamCalls,
            (std::vector<std::string>{"vector-UI flow reset", "database match state", "rules listeners",
                                      "team statistics clear", "pop-up thresholds clear", "highlight mode",
                                      "back buffer, loading closed"}));
  EXPECT_EQ(practice.loads.size(), 1u) << "the tunables are loaded once per match";

  for (const char* name : {"vector-UI flow reset", "database match state", "rules listeners", "team statistics clear",
                           "statistics pop-up thresholds clear", "highlight mode",
                           "back buffer and shared vertex buffer"})
    MAIN_setSeam(name, nullptr);
  SHELL_setMatchMouseQuery(nullptr);
  MAIN_setLoadingDraw(nullptr);
}

// The match's users reach their devices while the match loads: the local
// user's keyboard pad and a second user's pad each get a pad record of
// their side and button configuration; without them no pad input would
// ever reach a player.
class AssignmentRecorder : public OrbaInput::InputStepServices {
 public:
  void RecordCommand(std::uint8_t id, const void* payload, std::size_t length) override {
    if (id != OrbaInput::kCommandPadAssignment || length != 16) return;
    std::int32_t w[4];
    std::memcpy(w, payload, sizeof w);
    if (w[1] != 2) assigned.push_back({w[0], w[1], w[2]});
  }
  std::vector<std::vector<std::int32_t>> assigned;  // {record, side, configuration}
};

TEST_F(BackEndTest, TheRecordsUsersGetTheirPadRecordsWhileTheMatchLoads) {
  record->mGameSetup.userCount = 2;
  record->users[0].sideAssignment = 0;
  record->users[0].controllerId = OrbaInput::kSlotKeyboardPad;
  record->users[0].controllerConfig = 3;
  record->users[1].sideAssignment = 1;
  record->users[1].controllerId = 4;
  record->users[1].controllerConfig = 1;
  // Beyond the user count: no player of the match.
  record->users[2].sideAssignment = 0;
  record->users[2].controllerId = 3;
  AssignmentRecorder recorder;
  OrbaInput::InputStepServices::Install(&recorder);
  MAIN_installInputSeams();

  MAIN_enterGame();

  OrbaInput::InputStepServices::Install(nullptr);
  for (const char* seam : {"controller configuration", "device manager and input fetcher", "controller mapping table",
                           "controller mapping table 2", "input assigner reset", "highlight mode"})
    MAIN_setSeam(seam, nullptr);
  EXPECT_EQ(recorder.assigned, (std::vector<std::vector<std::int32_t>>{{0, 0, 3}, {1, 1, 1}}));
  EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/BUTTON_CONFIG0"), 3);
}

TEST_F(BackEndTest, TheMatchTunablesLoadGetsTheBoardsAndReleasesTheMatch) {
  struct Case {
    const char* name;
    std::int32_t boardFile, stadium, expected;
  };
  const std::vector<Case> cases = {
      {"the stadium's boards", 0, 38, 38},
      {"a board file of its own", 7, 38, 7},
      {"no stadium either", 0, 0, 0},
  };
  const int animationList = 0;
  for (const Case& c : cases) {
    Settings::Instance().SetInt("ADBOARD_FILE_NUM", c.boardFile);
    Settings::Instance().SetInt("STADIUM", c.stadium);
    Settings::Instance().SetInt("STADIUM_MODEL", 105);
    g_backEnd.hold = 1;
    g_backEnd.skip = 3;
    sim.loads.clear();
    sim.holdWhileLoading.clear();
    MAIN_loadMatchTunables(&animationList);
    ASSERT_EQ(sim.loads.size(), 1u) << c.name;
    const MAIN_TunablesLoad& load = sim.loads[0];
    EXPECT_EQ(load.adBoardFile, c.expected) << c.name;
    EXPECT_EQ(load.stadiumModel, 105) << c.name;
    EXPECT_EQ(load.mode, 1) << c.name;
    EXPECT_EQ(load.flag, 0) << c.name;
    EXPECT_EQ(load.invisibleWalls, 0) << c.name;
    EXPECT_EQ(load.cpuSetPlays, 1) << c.name;
    EXPECT_EQ(load.animationData, &animationList) << c.name;
    EXPECT_EQ(sim.holdWhileLoading[0], 0) << c.name << ": the hold is released before the load";
    EXPECT_EQ(g_backEnd.hold, 0) << c.name;
    EXPECT_EQ(g_backEnd.skip, 0) << c.name;
    EXPECT_TRUE(MAIN_matchTunablesLoaded()) << c.name;
  }
  for (int i = 0; i < 3; ++i) EXPECT_EQ(sim.loads[0].blocks[i], g_mainDataFiles[i].buffer) << "block " << i;
}

TEST_F(BackEndTest, ShaderQualityNames) {
  const std::vector<std::pair<int, const char*>> cases = {{0, "default"}, {1, "medium"}, {2, "low"}, {3, "default"}};
  for (const auto& [value, name] : cases) {
    Settings::Instance().SetInt("PCSHADERQUALITY", value);
    MAIN_beginBackEnd();
    EXPECT_STREQ(g_mainShaderQuality, name) << value;
  }
}

TEST_F(BackEndTest, SoakScoring) {
  struct Case {
    const char* name;
    int soak, nilNil, randomInput;
    std::vector<std::int32_t> forced;
  };
  const std::vector<Case> cases = {
      {"no soak", 0, 0, 0, {}},
      {"soak", 1, 0, 0, {1, 0}},
      {"soak nil-nil", 1, 1, 0, {0, 0}},
      {"nil-nil without soak", 0, 1, 0, {}},
      {"random input", 0, 0, 1, {1, 0}},
      {"random input, nil-nil without soak", 0, 1, 1, {1, 0}},
  };
  for (const Case& c : cases) {
    TestSettingsStore fresh;
    Settings& s = Settings::Instance();
    s.SetInt("SUPER_SOAK", c.soak);
    s.SetInt("SUPER_SOAK_NIL_NIL", c.nilNil);
    s.SetInt("RANDOM_INGAME_INPUT", c.randomInput);
    services.forced.clear();
    MAIN_soakScoring();
    EXPECT_EQ(services.forced, c.forced) << c.name;
    if (!c.forced.empty()) {
      EXPECT_EQ(s.GetIntOr("teamScoreHome", -1), c.forced[0]) << c.name;
      EXPECT_EQ(s.GetIntOr("teamScoreAway", -1), c.forced[1]) << c.name;
    }
  }
}

TEST_F(BackEndTest, HighlightsAreSavedInsideTheSaveFolder) {
  struct Case {
    const char* name;
    const char* path;
    bool saved;
  };
  const Case cases[] = {
      {"relative", "Replay\\match.rep", true},      {"empty", "", false},
      {"climbs out", "..\\..\\x.rep", false},      {"absolute", "/tmp/x.rep", false},
      {"drive", "C:\\x.rep", false},
  };
  for (const Case& c : cases) {
    Tarn::SetText(record->mGameSettings.replayFilePath, c.path);
    std::string path;
    EXPECT_EQ(MAIN_highlightSavePath(*record, &path), c.saved) << c.name;
    if (c.saved) {
      EXPECT_EQ(path, std::string(SHELL_getSaveFolder()) + "\\" + c.path) << c.name;
    }
  }
  // After the match, unless saved highlights were playing.
  ScriptedSim practice(1);
  practice.kickOffs = 10;
  MAIN_setMatchSim(&practice);
  Tarn::SetText(record->mGameSettings.replayFilePath, "m.rep");
  MAIN_enterGame();
  ASSERT_EQ(services.saved.size(), 1u);
  EXPECT_EQ(services.saved[0], std::string(SHELL_getSaveFolder()) + "\\m.rep");
}

// A saved-highlights pass plays the loaded highlights in playback mode: the
// reel starts with event 181, or the pass ends at once (event 180) when they
// hold nothing to play. Their end clears the setting; the pass still saves
// nothing over their file.
TEST_F(BackEndTest, ASavedHighlightsPassStartsTheReelAndSavesNothing) {
  record->mGameSettings.bLoadHighlightsReplay = 1;
  Tarn::SetText(record->mGameSettings.replayFilePath, "m.rep");
  MAIN_setSeam("saved highlight load", [] { Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1); });
  for (bool toPlay : {true, false}) {
    services.highlightsToPlay = toPlay;
    services.events.clear();
    services.saved.clear();
    services.savedStarts = 0;
    MAIN_enterGame();
    EXPECT_EQ(services.savedStarts, 1) << toPlay;
    EXPECT_EQ(services.modeAtStart, MAIN_MODE_PLAYBACK) << toPlay;
    EXPECT_EQ(services.events, std::vector<std::int32_t>{toPlay ? 181 : 180}) << toPlay;
    EXPECT_EQ(g_backEnd.savedHighlightsUnplayed, toPlay ? 0 : 1) << toPlay;
    EXPECT_TRUE(services.saved.empty()) << toPlay << ": the file is not saved over";
  }
  EXPECT_EQ(services.savedSetUps, 2) << "the loading set up the reel's presentation in each run";
  // A pass that ends without the highlights' end did not play them. The
  // match played before is over, but no match runs: its end does not end
  // the pass. The reel's choreography runs in each step until the window
  // closes.
  services.highlightsToPlay = true;
  services.endReel = false;
  struct OverSim final : MAIN_MatchSim {
    std::uint32_t Flags() override { return kFlagOver; }
  } over;
  MAIN_setMatchSim(&over);
  services.events.clear();
  services.choreographySteps = 0;
  services.closeAfterSteps = 30;
  MAIN_enterGame();
  EXPECT_EQ(services.events, std::vector<std::int32_t>{181});
  EXPECT_EQ(services.choreographySteps, 30);
  EXPECT_EQ(g_backEnd.savedHighlightsUnplayed, 1);
  MAIN_setMatchSim(nullptr);
  services.closeAfterSteps = 0;
  services.endReel = true;
  MAIN_setSeam("saved highlight load", nullptr);
  record->mGameSettings.bLoadHighlightsReplay = 0;
}

TEST_F(BackEndTest, ScaledPitchIsRebuiltUnscaledOnce) {
  Settings& s = Settings::Instance();
  s.SetInt("PITCH_SIZE_SCALING", 2);
  static int rebuilds = 0;
  rebuilds = 0;
  MAIN_setSeam("pitch rebuild unscaled", [] { ++rebuilds; });
  ScriptedSim practice(1);
  practice.kickOffs = 10;
  MAIN_setMatchSim(&practice);
  MAIN_enterGame();
  MAIN_setSeam("pitch rebuild unscaled", nullptr);
  EXPECT_EQ(rebuilds, 1);
  EXPECT_EQ(s.GetIntOr("PITCH_SIZE_SCALING", -1), 0);
  EXPECT_EQ(s.GetIntOr("WV/OLD_PITCH_SIZE_SCALING", -1), 2);
}



// The match's sound follows the loop: one back-end audio update per loop
// frame while the audio is on, none while it is off.
class BackEndAudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.Open("ob2-beaudio-"));
    GWLAB::Config::Instance().GetGlobal()->Clear();
    GWLAB::Config::Instance().GetGlobal()->Add("local_audio_path", "sound");
    platform::RingOutSelect(platform::RingOutBackend::Null);
    record = InstallMatch(clock, sim, services);
    MAIN_setMatchHost(&host);
    g_backEnd = MAIN_BackEndState{};
    g_mainBusy = 0;
    g_mainLoopState = 0;
  }
  void TearDown() override {
    AUDIO_shutdown();
    AUDIO_destroy();
    MAIN_setMatchRecord(nullptr);
    MAIN_setMatchSim(nullptr);
    MAIN_setLoopServices(nullptr);
    MAIN_setMatchHost(nullptr);
    MasterTimer_setClock(MasterTimerClock{});
    GWLAB::Config::Instance().GetGlobal()->Clear();
    folder.Close();
  }
  static long Count(const std::string& call) {
    const auto& c = AUDIO_recordedCalls();
    return std::count(c.begin(), c.end(), call);
  }
  EngineDataFolder folder;
  TestClock clock;
  std::unique_ptr<Tarn::CParMatch> record;
  ScriptedSim sim{2};
  Services services;
  RecordingHost host;
};

TEST_F(BackEndAudioTest, OneBackEndUpdatePerLoopFrameWhileTheAudioIsOn) {
  const auto big = archivewriter::WriteBig({{"songlist.bin", {1, 2, 3, 4}}});
  folder.Put("sound/audio.big", std::string(big.begin(), big.end()));
  for (const char* key : {"AUDIO", "SFX", "SPEECH", "CHANTS", "MUSIC"}) Settings::Instance().SetInt(key, 1);
  AUDIO_create();
  AUDIO_init();
  AUDIO_loadGame();
  AUDIO_recordedCalls().clear();
  sim.kickOffs = 10;  // no restart request
  MAIN_enterGame();
  ASSERT_GT(host.frameSteps, 0);
  EXPECT_EQ(Count("SPEECH_update"), host.frameSteps);
}

TEST_F(BackEndAudioTest, NoUpdateWithoutTheAudio) {
  sim.kickOffs = 10;
  AUDIO_recordedCalls().clear();
  MAIN_enterGame();
  ASSERT_GT(host.frameSteps, 0);
  EXPECT_EQ(Count("SPEECH_update"), 0);
}

}  // namespace
