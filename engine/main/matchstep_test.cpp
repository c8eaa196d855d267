/*
 * Tests the per-frame match step and the input handlers around it: 16.16 tick timing, mode
 * requests, hold and skip, highlight scrubbing, and the key and pad passes. The code under test
 * reaches its simulation, highlight, services and record through global setters, so the fixture
 * installs recording subclasses there and the tests compare what was logged with expected values.
 * Much of the state is global and outlives a test: back end, loop state, key arming and spectator
 * key memory. SetUp therefore resets it, and tests that loop over cases reset what they touch
 * between cases.
 */
#include "engine/main/matchstep.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <xmmintrin.h>

#include <cstring>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/sidetable_testing.h"
#include "engine/main/startup.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/filesys.h"
#include "engine/presentation/camera/camerasystem.h"
#include "platform/base/threads.h"

namespace {

// Logs the arguments of a tick and then hands it on to the real simulation, so a run still
// advances as it would in a match.
class RecordingSim : public MAIN_MatchSim {
 public:
  void Frame(std::int32_t step, std::int32_t time60) override {
    steps.push_back(step);
    times.push_back(time60);
    // The floating-point control word has to be read inside the tick, because the step puts the
    // caller's word back before it returns.
    csr = _mm_getcsr();
    MAIN_MatchSim::Frame(step, time60);
  }
  // Extra flags are ORed onto the simulation's own, so a test can raise "match over" without
  // playing a match to its end.
  std::uint32_t Flags() override { return flags_ | extraFlags; }
  void BuildControllerCommands() override { ++commands; }
  std::vector<std::int32_t> steps, times;
  std::uint32_t extraFlags = 0;
  unsigned csr = 0;
  int commands = 0;
};

// The answer given to a seek is set by the test: 0 is an ordinary seek, 1 reports the end of the
// highlight and -1 its start.
class RecordingHighlight : public MAIN_Highlight {
 public:
  bool Loaded() override { return true; }
  std::int32_t Seek(float frames) override {
    seeks.push_back(frames);
    return answer;
  }
  std::vector<float> seeks;
  std::int32_t answer = 0;
};

// Answers the loop's questions from plain fields that a test sets beforehand, and logs the loop's
// requests in vectors, strings and counters. The defaults describe an ordinary local match: chat
// and tactics allowed, quitting permitted, no overlay, no cut-scene, nobody spectating.
class RecordingServices : public MAIN_LoopServices {
 public:
  std::int32_t PeerQuitRequestsLeft() override { return quitRequests; }
  void PeerSendRequest(std::int32_t r) override { sent.push_back(r); }
  void PeerEnd() override { ++ends; }
  void PeerService() override { ++services; }
  bool QuitGuard() override { return guard; }
  float DesignatedPlayerDepth() override { return depth; }
  // Overlay image.
  std::int32_t OverlaySelection() override { return selection; }
  void SetOverlaySelection(std::int32_t image) override { selection = image; }
  bool ToggleOverlay() override { return overlayOn = !overlayOn; }
  // Chat.
  bool PeerChatAllowed() override { return chatAllowed; }
  bool NetworkChatAllowed() override { return networkChat; }
  bool OverlayOpen() override { return overlayOpen; }
  // Message 4 plays the empty quick-chat slot, which key 31 selects in the quick-chat test.
  bool QuickChatReady(std::int32_t message) override { return message != 4; }
  // Type and value are packed into one number for easy comparison: type 0x7070 with value 1 is
  // stored as 0x7070 * 100 + 1.
  void SendChat(std::uint16_t type, std::uint16_t value) override { chats.push_back(type * 100 + value); }
  // Tactics.
  bool QuickTacticArmed(std::int32_t, std::int32_t slot) override { return slot != 3; }
  // The side goes in the tens and the slot in the units: side 1 with slot 1 is 11, side 0 with
  // slot 1 is 1.
  void ApplyQuickTactic(std::int32_t side, std::int32_t slot) override { tactics.push_back(side * 10 + slot); }
  // Replay camera.
  std::int32_t ReplayCameraKind() override { return cameraKind; }
  // The leading letter tells position steps from target steps, so one list also keeps the order in
  // which the two kinds arrived.
  void StepReplayPosition(std::int32_t by, std::int32_t from) override { steps.push_back({'p', by, from}); }
  void StepReplayTarget(std::int32_t by, std::int32_t from) override { steps.push_back({'t', by, from}); }
  // Switches.
  void ToggleTimingOverlay() override { toggles += "o"; }
  void ToggleFrameGraph() override { toggles += "g"; }
  void ToggleTextPanel() override { toggles += "p"; }
  void ToggleWatermark() override { toggles += "w"; }
  void TutorialSkip() override { toggles += "s"; }
  // Events, cut-scenes, highlights, demo.
  void SendEvent(std::int32_t event, std::int32_t argument) override { events.push_back({event, argument}); }
  bool CutSceneShowing() override { return cutScene; }
  float HighlightSpeed() override { return highlightSpeed; }
  bool ReplayScreen() override { return replayScreen; }
  void ReplayScreenStep() override { ++replayScreenSteps; }
  void UpdateChoreography() override { ++choreographySteps; }
  std::int32_t DemoTeamIndex() override { return demoTeam; }
  bool LocalPeerSpectating() override { return spectating; }
  std::int32_t ConnectionType() override { return connection; }
  bool PeerMayChangeTactics(std::int32_t) override { return mayChangeTactics; }
  // The input frame.
  MAIN_TickDevice Device(std::int32_t machine, std::int32_t slot) override {
    // Devices lie flat, six slots to a machine: machine 1, slot 0 is index 6. An index past the
    // end gives an empty device, so a test that fills no devices still works.
    return machine * 6 + slot < int(devices.size()) ? devices[std::size_t(machine * 6 + slot)] : MAIN_TickDevice{};
  }
  bool LocalMouseLeftDown() override { return mouseLeft; }
  int quitRequests = 0, ends = 0, services = 0;
  // True lets the quit key through; false holds it back.
  bool guard = true;
  float depth = 1.0f;
  std::vector<std::int32_t> sent;
  std::int32_t selection = -1;
  bool overlayOn = false, chatAllowed = true, networkChat = true, overlayOpen = false;
  std::vector<int> chats, tactics;
  std::int32_t cameraKind = 1;
  std::vector<std::vector<int>> steps;
  std::string toggles;
  std::vector<std::vector<int>> events;
  bool cutScene = false, spectating = false, mayChangeTactics = true, mouseLeft = false;
  float highlightSpeed = 1.0f;
  bool replayScreen = false;
  int replayScreenSteps = 0, choreographySteps = 0;
  std::int32_t demoTeam = 0, connection = 0;
  std::vector<MAIN_TickDevice> devices;
};

// Holds the recorders and the match record, and wires them into the globals for the length of one
// test.
class MatchStepTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_backEnd = MAIN_BackEndState{};
    // The options' normal game speed: 50 ticks a second.
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", 1);
    // The rate is ticks per second in 16.16, here 50 * 65536. It is derived from the game speed,
    // so the setting has to be written first.
    g_backEnd.matchRate = GAME_getTicksPerSecond() * 65536;
    MAIN_setMatchSim(&sim);
    MAIN_setHighlight(&highlight);
    MAIN_setLoopServices(&services);
    record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    // The spectator handler remembers which keys were down on its previous call, so a key left
    // down by one test would swallow the first press of the next.
    MAIN_resetSpectatorKeys();
    g_mainLoopState = 0;
    g_telemetryArming = MAIN_TelemetryArming{};
  }
  // The globals point at members of this fixture, so they are cleared before those members are
  // destroyed.
  void TearDown() override {
    MAIN_setMatchSim(nullptr);
    MAIN_setHighlight(nullptr);
    MAIN_setLoopServices(nullptr);
    MAIN_setMatchRecord(nullptr);
  }
  SideTableForTest sides;

  TestSettingsStore settings;
  RecordingSim sim;
  RecordingHighlight highlight;
  RecordingServices services;
  std::unique_ptr<Tarn::CParMatch> record;
};

TEST(FixedDivTest, SixteenSixteenQuotients) {
  struct Case {
    std::int32_t a, b, expected;
  };
  // Quotients are cut, not rounded: 47/60 * 65536 is 51336.53 and must give 51336. 50/60 gives
  // 54613 (0xD555), the amount one engine tick adds at normal speed.
  const Case cases[] = {{50 << 16, 60 << 16, 54613},  {47 << 16, 60 << 16, 51336}, {53 << 16, 60 << 16, 57890},
                        {60 << 16, 60 << 16, 65536},  {120 << 16, 60 << 16, 131072}, {1, 3, 21845}};
  for (const Case& c : cases) {
    EXPECT_EQ(MAIN_fixedDiv(c.a, c.b), c.expected) << c.a << "/" << c.b;
  }
}

TEST_F(MatchStepTest, MatchTicksPerEngineTicksFollowTheGameSpeed) {
  struct Case {
    const char* name;
    int gameSpeed, ticksPerSecond;
  };
  // Speed 3 runs at the same 53 ticks as speed 2.
  for (const Case& c : {Case{"slow", 0, 47}, Case{"normal", 1, 50}, Case{"fast", 2, 53}, Case{"fastest", 3, 53}}) {
    Settings::Instance().SetInt("OPTIONS/GAME_SPEED", c.gameSpeed);
    EXPECT_EQ(GAME_getTicksPerSecond(), c.ticksPerSecond) << c.name;
    g_backEnd = MAIN_BackEndState{};
    g_backEnd.matchRate = c.ticksPerSecond * 65536;
    sim.steps.clear();
    sim.times.clear();
    MAIN_advanceMatch();  // from an empty accumulator the first 60 fall short of a tick
    const std::size_t first = sim.steps.size();
    // One call has already put 0xD555 in the accumulator at normal speed. With 60 more the sum is
    // 61 * 54613 = 3331393, which is 50 whole ticks and a remainder, so the count comes out exact
    // in spite of the cut quotient.
    for (int i = 0; i < 60; ++i) MAIN_advanceMatch();
    EXPECT_EQ(int(sim.steps.size() - first), c.ticksPerSecond) << c.name;
    // 0x3C0000 is 60 in 16.16, so this is the length of a tick in 60ths of a second: at 50 ticks
    // 3932160 / 50 = 78643, about 1.2.
    EXPECT_EQ(sim.times.back(), 0x3C0000 / c.ticksPerSecond) << c.name;
    EXPECT_EQ(sim.steps.back(), 0x10000) << c.name;
    EXPECT_EQ(g_backEnd.lastRemainder, g_backEnd.accumulator) << c.name;
  }
}

TEST_F(MatchStepTest, ModeRequests) {
  // Posts requests and applies them in one go, checking the resulting mode, the hold, the rate and
  // whether a change is reported. Request 1 leads to mode 3, requests 2 and 3 to mode 1, and 4 to
  // mode 2. Request 5 goes back to play, clearing the hold and resetting the rate when the pass
  // began in mode 3. With 1 then 5 posted from play, the mode ends where it began: no change is
  // reported, and hold and rate stay as they were.
  struct Case {
    const char* name;
    std::int32_t mode;
    std::vector<std::uint8_t> requests;
    bool changed;
    std::int32_t endMode, hold;
    bool rateReset;
  };
  const std::vector<Case> cases = {
      {"replay starts", 0, {1}, true, 3, 1, false},
      {"replay ends", 3, {5}, true, 0, 0, true},
      {"end request in play keeps the rate", 0, {5}, false, 0, 1, false},
      {"playback", 0, {4}, true, 2, 1, false},
      {"held", 0, {2}, true, 1, 1, false},
      {"held by 3", 2, {3}, true, 1, 1, false},
      {"in order", 0, {1, 5}, false, 0, 1, false},
      {"unknown requests ignored", 0, {0, 6, 200}, false, 0, 1, false},
      {"a fourth request is taken", 0, {2, 2, 2, 4}, true, 2, 1, false},
      {"a fifth request is dropped", 0, {2, 2, 2, 2, 4}, true, 1, 1, false},
  };
  for (const Case& c : cases) {
    g_backEnd = MAIN_BackEndState{};
    g_backEnd.mode = c.mode;
    // Hold 1 and rate 123 are marker values: they survive unless leaving the replay clears the
    // hold and sets the rate to 50 * 65536.
    g_backEnd.hold = 1;
    g_backEnd.matchRate = 123;
    for (auto r : c.requests) MAIN_postModeRequest(r);
    // The queue holds four requests. A fifth is dropped at posting, which is why {2, 2, 2, 2, 4}
    // ends in mode 1 and not 2.
    EXPECT_EQ(g_backEnd.requestCount, std::min<int>(static_cast<int>(c.requests.size()), 4)) << c.name;
    EXPECT_EQ(MAIN_applyModeRequests(), c.changed) << c.name;
    EXPECT_EQ(g_backEnd.mode, c.endMode) << c.name;
    EXPECT_EQ(g_backEnd.hold, c.hold) << c.name;
    EXPECT_EQ(g_backEnd.matchRate, c.rateReset ? 50 * 65536 : 123) << c.name;
    // The queue is emptied even when the requests changed nothing, so none is applied again on the
    // next step.
    EXPECT_EQ(g_backEnd.requestCount, 0) << c.name;
  }
  g_backEnd = MAIN_BackEndState{};
  g_backEnd.mode = 3;
  g_backEnd.playingSavedHighlights = 1;
  MAIN_postModeRequest(5);
  EXPECT_FALSE(MAIN_applyModeRequests()) << "saved highlights stay in their mode";
}

// A step that applies a mode change returns 0 before it services the peer, runs a tick or counts
// itself.
TEST_F(MatchStepTest, ModeChangeSkipsTheStepAndThePeerService) {
  MAIN_postModeRequest(4);
  EXPECT_EQ(MAIN_matchStep(), 0);
  EXPECT_EQ(services.services, 0);
  EXPECT_TRUE(sim.steps.empty());
  EXPECT_EQ(g_backEnd.stepCounter, 0);
  // The mode is set directly, so no further request uses up a step. Of the three steps that
  // follow, the first reaches 0xD555, short of a tick, and the other two run one tick each.
  g_backEnd.mode = 0;
  MAIN_matchStep();
  MAIN_matchStep();
  EXPECT_EQ(MAIN_matchStep(), 1);
  EXPECT_EQ(services.services, 3);
  EXPECT_EQ(sim.steps.size(), 2u);
  EXPECT_EQ(g_backEnd.stepCounter, 3);
}

// While the replay screen shows the match stands: the step runs the
// highlight viewer's frame instead, or nothing while a highlights movie is
// recorded (its tick loop runs the viewer's screens).
TEST_F(MatchStepTest, TheReplayScreenStandsTheMatchAndRunsTheViewer) {
  services.replayScreen = true;
  // With no movie being saved the viewer steps once. With one being saved it does not step here,
  // and in both cases the peer service, the ticks and the step counter stand still.
  for (std::int32_t movie : {0, 1}) {
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", movie);
    services.replayScreenSteps = 0;
    EXPECT_EQ(MAIN_matchStep(), 0) << movie;
    EXPECT_EQ(services.replayScreenSteps, movie ? 0 : 1) << movie;
    EXPECT_TRUE(sim.steps.empty()) << movie;
    EXPECT_EQ(services.services, 0) << movie;
    EXPECT_EQ(g_backEnd.stepCounter, 0) << movie;
  }
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0);
  services.replayScreen = false;
  services.replayScreenSteps = 0;
  EXPECT_EQ(MAIN_matchStep(), 1);
  EXPECT_EQ(services.replayScreenSteps, 0);
  EXPECT_EQ(g_backEnd.stepCounter, 1);
}

// Outside play the match frame, which steps the choreography and the camera
// with each simulation tick, does not run: the step runs the choreography
// itself, and in highlight playback and instant replay the replay camera
// goes on by a 60th of a second; held, it stands.
TEST_F(MatchStepTest, OutsidePlayTheStepRunsTheChoreographyAndTheReplayCamera) {
  CameraSystem::Create();
  struct Case {
    std::int32_t mode;
    int choreography;
    int cameraSteps;
  } const cases[] = {{MAIN_MODE_PLAY, 0, 2}, {MAIN_MODE_HELD, 3, 0}, {MAIN_MODE_PLAYBACK, 3, 3},
                     {MAIN_MODE_REPLAY, 3, 3}};
  for (const Case& c : cases) {
    g_backEnd.mode = c.mode;
    // Each mode starts from an empty accumulator, so in play the three steps give two ticks
    // whatever the previous mode left behind.
    g_backEnd.accumulator = 0;
    services.choreographySteps = 0;
    sim.steps.clear();
    CameraController& camera = *CAMERA_system()->Current();
    camera.time = 0.0f;
    camera.lastStep = 0.0f;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(MAIN_matchStep(), 1) << c.mode;
    EXPECT_EQ(services.choreographySteps, c.choreography) << c.mode;
    // 50 match ticks in 60 engine ticks: two of the three steps run one.
    EXPECT_EQ(sim.steps.size(), c.mode == MAIN_MODE_PLAY ? 2u : 0u) << c.mode;
    // In play the camera moves with the ticks, so two ticks give 2/60 of a second. In playback and
    // replay it moves with the steps, giving 3/60, and when held it stays at 0.
    EXPECT_FLOAT_EQ(camera.time, float(c.cameraSteps) * 0.016666668f) << c.mode;
    EXPECT_FLOAT_EQ(camera.lastStep, c.cameraSteps ? 0.016666668f : 0.0f) << c.mode;
  }
  CameraSystem::Destroy();
}

TEST_F(MatchStepTest, StepRunsUnderTheStepFloatingPointModeAndRestoresTheCallers) {
  const unsigned callers = _mm_getcsr();
  // The rounding field is cleared before round-down is set, since ORing into a field that already
  // has a bit set could select another rounding mode.
  _mm_setcsr((callers & ~0x6000u) | 0x8000u | 0x2000u | 0x0040u);  // round down, flush and zero denormals
  const unsigned set = _mm_getcsr();
  // Three steps are needed because the first runs no tick from an empty accumulator, and the
  // control word is captured only in a tick.
  for (int i = 0; i < 3; ++i) MAIN_matchStep();
  EXPECT_EQ(_mm_getcsr(), set);
  ASSERT_FALSE(sim.steps.empty());
  EXPECT_EQ(sim.csr & 0x6000u, 0u) << "round to nearest";
  EXPECT_EQ(sim.csr & 0x8040u, 0u) << "no flush to zero, no denormals-are-zero";
  // These six bits mask the floating-point exceptions, so an invalid operation or a division by
  // zero inside a tick yields a result and does not trap.
  EXPECT_EQ(sim.csr & 0x1F80u, 0x1F80u) << "all exceptions masked";
  MAIN_postModeRequest(2);
  MAIN_matchStep();  // the early return restores it too
  EXPECT_EQ(_mm_getcsr(), set);
  // The control word belongs to the thread, so tests that run later would otherwise inherit
  // round-down and flush-to-zero.
  _mm_setcsr(callers);
}

TEST_F(MatchStepTest, HoldStopsTheMatchAndTheSkipCounterOverridesIt) {
  g_backEnd.hold = 1;
  for (int i = 0; i < 12; ++i) MAIN_stepPlay();
  EXPECT_TRUE(sim.steps.empty());
  // While the match is held, each step uses up one skip and runs as if it were not. The first six
  // of the next twelve calls advance the match and the other six stand still again.
  g_backEnd.skip = 6;
  for (int i = 0; i < 12; ++i) MAIN_stepPlay();
  // Six steps at 50 in 60 from an empty accumulator: 6 x 0xD555 falls just
  // short of five whole ticks.
  EXPECT_EQ(sim.steps.size(), 4u);
  EXPECT_EQ(g_backEnd.skip, 0);
}

// A finished match moves the loop state from 0 to 1, but leaves a state that is already set alone.
TEST_F(MatchStepTest, MatchOverEndsTheLoopForPlayAgain) {
  MAIN_MatchSim shortMatch(1);  // two halves of one second
  shortMatch.Init();
  MAIN_setMatchSim(&shortMatch);
  int steps = 0;
  // The step limit keeps a match that fails to end from hanging the run. Two halves of one second
  // at 50 ticks make 100 ticks, which take about 120 steps at 60 steps a second.
  while (g_mainLoopState == 0 && steps < 1000) {
    MAIN_stepPlay();
    ++steps;
  }
  EXPECT_EQ(g_mainLoopState, 1);
  EXPECT_EQ(shortMatch.TicksRun(), 100);
  EXPECT_NEAR(steps, 120, 1);
  g_mainLoopState = 3;
  MAIN_stepPlay();
  EXPECT_EQ(g_mainLoopState, 3) << "an abort is not turned into play-again";

  // With the no-input flag raised as well, "match over" does not end the loop: the state stays 0
  // through ten steps.
  sim.extraFlags = MAIN_MatchSim::kFlagOver | MAIN_MatchSim::kFlagNoInput;
  // This also takes the global off shortMatch, a local that is gone before TearDown runs.
  MAIN_setMatchSim(&sim);
  g_mainLoopState = 0;
  for (int i = 0; i < 10; ++i) MAIN_stepPlay();
  EXPECT_EQ(g_mainLoopState, 0);
  EXPECT_EQ(sim.commands, 0) << "no controller commands under flag 0x10";
}

// HALF_SECONDS overrides OPTIONS/HALF_LENGTH, and with neither key the half lasts 360 seconds. An
// override of 3 is raised to 5, while 1 counts as no override and leaves 270.
TEST_F(MatchStepTest, StandInHalfLengthFromTheSettings) {
  struct Case {
    const char* name;
    int halfLength, halfSeconds, expected;
  };
  const Case cases[] = {{"no keys", -1, -1, 360}, {"option", 270, -1, 270}, {"override", 270, 90, 90},
                        {"override at least 5", 270, 3, 5}, {"override 1 changes nothing", 270, 1, 270}};
  for (const Case& c : cases) {
    TestSettingsStore fresh;
    // A negative value in the table means the key is not written, so that its fallback is what
    // gets tested.
    if (c.halfLength >= 0) Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", c.halfLength);
    if (c.halfSeconds >= 0) Settings::Instance().SetInt("HALF_SECONDS", c.halfSeconds);
    MAIN_MatchSim m;
    m.Init();
    EXPECT_EQ(m.HalfSeconds(), c.expected) << c.name;
  }
}

// The scrub position is in 16.16 frames. A seek is issued when the move passes whole frames, and
// the seek's answer can pin the position to either end.
TEST_F(MatchStepTest, Scrubber) {
  g_scrubber = MAIN_Scrubber{};
  g_scrubber.active = 1;
  // With 101 frames the last one has index 100, which is where an answer of "end" pins the
  // position.
  g_scrubber.frameCount = 101;
  MAIN_scrubBy(0x8000);  // half a frame
  EXPECT_TRUE(highlight.seeks.empty());
  EXPECT_EQ(g_scrubber.position, 0x8000);
  // 0.5 + 3 gives position 3.5. The seek gets the whole number 3.0, and the half frame stays in
  // the position for later moves.
  MAIN_scrubBy(0x30000);
  ASSERT_EQ(highlight.seeks.size(), 1u);
  EXPECT_FLOAT_EQ(highlight.seeks[0], 3.0f);
  EXPECT_EQ(g_scrubber.previousPosition, 0x8000);
  EXPECT_NEAR(MAIN_scrubProgress(), 3.5f, 1e-4f);
  highlight.answer = 1;  // the end
  // Moving by 2 from 3.5 would give 5.5, but the highlight reports its end, so the position goes
  // to the last frame and the rate to 0, which stops further scrubbing.
  g_scrubber.scrubRate = 0x20000;
  MAIN_applyScrubRate();
  EXPECT_EQ(g_scrubber.position, 100 * 65536);
  EXPECT_EQ(g_scrubber.scrubRate, 0);
  EXPECT_FLOAT_EQ(MAIN_scrubProgress(), 100.0f);
  highlight.answer = -1;  // the start
  g_scrubber.scrubRate = -0x10000;
  MAIN_applyScrubRate();
  EXPECT_EQ(g_scrubber.position, 0);
  EXPECT_EQ(g_scrubber.scrubRate, 0);
  // A single frame leaves no range to progress through, and the result is 0.
  g_scrubber.frameCount = 1;
  EXPECT_EQ(MAIN_scrubProgress(), 0.0f);
  g_scrubber.active = 0;
  EXPECT_EQ(MAIN_scrubBy(0x10000), 0);
}

// Both handlers count the display mode down on key 57. The function keys wrap from 0 to 4, while
// the spectator keys go one further, to -1.
TEST_F(MatchStepTest, PlayerDisplayKeyWrapsInPlayAndFallsForSpectators) {
  std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{}, none[MAIN_KEY_SLOTS]{};
  pressed[57] = 1;
  record->mGameSettings.playerDisplayMode = 4;
  std::vector<std::int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    // The function key handler acts on the pressed table as it stands, so five calls with the same
    // table count as five presses.
    MAIN_functionKeys(pressed, held, 0);
    seen.push_back(record->mGameSettings.playerDisplayMode);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 2, 1, 0, 4}));
  seen.clear();
  for (int i = 0; i < 5; ++i) {
    // The spectator handler finds new presses by comparing with its previous call. The repeat
    // changes nothing, and the call with no keys is what lets the next press count.
    MAIN_spectatorKeys(pressed);
    MAIN_spectatorKeys(pressed);  // held down: no new press
    MAIN_spectatorKeys(none);
    seen.push_back(record->mGameSettings.playerDisplayMode);
  }
  EXPECT_EQ(seen, (std::vector<std::int32_t>{3, 2, 1, 0, -1}));
}

// The two handlers map keys differently: camera 8 is key 40 in play but key 37 for a spectator.
// Spectator key 38 swaps cameras 14 and 15, and from another camera picks one by the designated
// player's depth: 1.0 gives 14, -2.0 gives 15.
TEST_F(MatchStepTest, CameraKeys) {
  struct Case {
    const char* name;
    bool spectator;
    int key, before, camera;
  };
  const Case cases[] = {
      {"39", false, 39, 0, 12}, {"40", false, 40, 0, 8}, {"41", false, 41, 0, 5}, {"42", false, 42, 0, 1},
      {"43", false, 43, 0, 2},  {"44", false, 44, 0, 7}, {"45", false, 45, 0, 10}, {"46", false, 46, 0, 11},
      {"spectator 36", true, 36, 0, 1}, {"spectator 37", true, 37, 0, 8}, {"spectator 39", true, 39, 0, 10},
      {"spectator 40", true, 40, 0, 11}, {"38 from 14", true, 38, 14, 15}, {"38 from 15", true, 38, 15, 14},
      {"38 from another, player in front", true, 38, 3, 14},
  };
  for (const Case& c : cases) {
    std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
    pressed[c.key] = 1;
    Settings::Instance().SetInt("OPTIONS/CAMERA", c.before);
    // Key 38 is down in several cases in a row with no release between them, so without this reset
    // the later ones would be taken as still held.
    MAIN_resetSpectatorKeys();
    if (c.spectator) MAIN_spectatorKeys(pressed);
    else MAIN_functionKeys(pressed, held, 0);
    EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), c.camera) << c.name;
  }
  std::uint8_t pressed[MAIN_KEY_SLOTS]{};
  pressed[38] = 1;
  services.depth = -2.0f;
  Settings::Instance().SetInt("OPTIONS/CAMERA", 3);
  MAIN_resetSpectatorKeys();
  MAIN_spectatorKeys(pressed);
  EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), 15) << "player behind";
}

// Walks key 11 through its conditions in turn: key 65 must be held, a peer with quit requests left
// is sent request 7 and play goes on, and the guard must permit quitting. Only then does the loop
// state become 3.
TEST_F(MatchStepTest, QuitKey) {
  std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
  pressed[11] = 1;
  MAIN_functionKeys(pressed, held, 0);
  EXPECT_EQ(g_mainLoopState, 0) << "needs key 65 held";
  held[65] = 1;
  services.quitRequests = 2;
  MAIN_functionKeys(pressed, held, 0);
  EXPECT_EQ(services.sent, (std::vector<std::int32_t>{7}));
  EXPECT_EQ(g_mainLoopState, 0);
  services.quitRequests = 0;
  services.guard = false;
  MAIN_functionKeys(pressed, held, 0);
  EXPECT_EQ(g_mainLoopState, 0) << "the presentation's guard holds";
  services.guard = true;
  // A nonzero state and abort flag are planted so that the quit can be seen to set the state to 1
  // and clear the flag. The peer session is ended once.
  record->eState = 6;
  record->mGameSetup.sessionAborted = 1;
  MAIN_functionKeys(pressed, held, 0);
  EXPECT_EQ(g_mainLoopState, 3);
  EXPECT_EQ(record->eState, 1);
  EXPECT_EQ(record->mGameSetup.sessionAborted, 0);
  EXPECT_EQ(services.ends, 1);
}

// Keys 36 to 38 show, switch and hide the record's overlay images; names
// outside the data folders or of missing files do nothing.
TEST_F(MatchStepTest, OverlayImageKeys) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time out of each other's folder.
  const fs::path root = fs::temp_directory_path() / ("ob2_overlay_" + std::to_string(GetCurrentProcessId()));
  fs::create_directories(root);
  std::ofstream(root / "ov0.png") << "x";
  std::ofstream(root / "ov1.png") << "x";
  const fs::path previous = fs::current_path();
  fs::current_path(root);
  FILESYS_init(0, 0, 0);
  struct Case {
    const char* name;
    int key;
    std::uint8_t use;
    const char* file;
    std::int32_t selectionBefore;
    bool onBefore;
    std::int32_t selectionAfter;
    bool onAfter;
  };
  // Selection -1 means no image is chosen. Pressing the key of the image on show hides it, while
  // the key of another image switches to that one without turning the overlay off.
  const Case cases[] = {
      {"shows image 0", 36, 1, "ov0.png", -1, false, 0, true},
      {"hides the shown image", 36, 1, "ov0.png", 0, true, -1, false},
      {"switches to image 1", 37, 1, "ov1.png", 0, true, 1, true},
      {"overlay images off", 36, 0, "ov0.png", -1, false, -1, false},
      {"missing file", 38, 1, "none.png", -1, false, -1, false},
      {"outside the data folders", 36, 1, "../ov0.png", -1, false, -1, false},
      {"absolute", 36, 1, "/etc/hostname", -1, false, -1, false},
  };
  for (const Case& c : cases) {
    std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
    pressed[c.key] = 1;
    pressed[39] = 1;  // later in the chain: no camera change
    Settings::Instance().SetInt("OPTIONS/CAMERA", 3);
    record->useOverlayImages = c.use;
    std::memset(record->overlayImages, 0, sizeof record->overlayImages);
    std::strcpy(record->overlayImages[c.key - 36], c.file);
    services.selection = c.selectionBefore;
    services.overlayOn = c.onBefore;
    MAIN_functionKeys(pressed, held, 0);
    EXPECT_EQ(services.selection, c.selectionAfter) << c.name;
    EXPECT_EQ(services.overlayOn, c.onAfter) << c.name;
    // The camera stays at 3 even where the image is refused or overlay images are off, so an
    // overlay key ends the handling of function keys whether or not it shows anything.
    EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), 3) << c.name;
  }
  // A name filling its whole field without an end is refused.
  std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
  pressed[36] = 1;
  record->useOverlayImages = 1;
  // The field is filled to its last byte with no terminator, so code that read it as a plain
  // string would run past its end.
  std::memset(record->overlayImages[0], 'a', sizeof record->overlayImages[0]);
  services.selection = -1;
  services.overlayOn = false;
  MAIN_functionKeys(pressed, held, 0);
  EXPECT_FALSE(services.overlayOn);
  FILESYS_shutdown();
  // The working directory is restored before the folder is deleted, because some platforms refuse
  // to remove a directory that a process is using.
  fs::current_path(previous);
  fs::remove_all(root);
}

TEST_F(MatchStepTest, DeveloperSwitchesNeedTheArmingOrAServiceMatch) {
  // Presses the keys in one tick, with keys 65 and 54 held if asked. The arming handler runs
  // before the function keys, as the switches depend on what it has armed.
  auto press = [](std::initializer_list<int> keys, bool combination) {
    std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
    for (int k : keys) pressed[k] = 1;
    if (combination) held[65] = held[54] = 1;
    MAIN_telemetryKeys(pressed, held);
    MAIN_functionKeys(pressed, held, 0);
  };
  press({8}, true);
  press({19}, true);
  press({24}, true);
  press({17}, true);
  EXPECT_EQ(services.toggles, "w") << "only the watermark before the arming";
  press({10}, true);
  press({0}, true);
  press({4}, false);
  EXPECT_EQ(g_telemetryArming.stage[0] + g_telemetryArming.stage[1] + g_telemetryArming.stage[2], 0)
      << "out of order or without the held pair arms nothing";
  // The order that arms is 4, 0, 10 with the pair held. After it keys 19, 24 and 17 work the
  // timing overlay, the frame graph and the text panel, while key 8 worked the watermark without
  // it.
  press({4}, true);
  press({0}, true);
  press({10}, true);
  press({19}, true);
  press({24}, true);
  press({17}, true);
  EXPECT_EQ(services.toggles, "wogp");
  // The arming is wiped first, so the service flag alone has to be what lets key 19 through.
  g_telemetryArming = MAIN_TelemetryArming{};
  record->serviceFlag = 1;
  press({19}, true);
  EXPECT_EQ(services.toggles, "wogpo") << "a service match opens the switches";
  record->mGameType = 31;
  press({45}, false);
  EXPECT_EQ(services.toggles, "wogpos") << "key 45 skips the tutorial";
}

TEST_F(MatchStepTest, QuickChatKeys) {
  struct Case {
    const char* name;
    std::vector<int> keys;
    bool shift, allowed, network, overlayOpen, chatSystem;
    std::int32_t machine;
    std::vector<int> sent;
  };
  // Keys 27 to 35 are messages 0 to 8 and key 26 is message 9, tested last. The value sent is the
  // message number plus one, so key 28 sends 2. One message goes out per call, hence {35, 28}
  // sends just the one for key 28.
  const std::vector<Case> cases = {
      {"key 27 is message 0", {27}, true, true, true, false, false, 0, {0x7070 * 100 + 1}},
      {"key 26 is message 9", {26}, true, true, true, false, false, 0, {0x7070 * 100 + 10}},
      {"first in testing order", {35, 28}, true, true, true, false, false, 0, {0x7070 * 100 + 2}},
      {"key 26 after the others", {26, 35}, true, true, true, false, false, 0, {0x7070 * 100 + 9}},
      {"an empty message", {31}, true, true, true, false, false, 0, {}},
      {"without 65 held", {27}, false, true, true, false, false, 0, {}},
      {"chat not allowed", {27}, true, false, true, false, false, 0, {}},
      {"another machine", {27}, true, true, true, false, false, 1, {}},
      {"overlay chat", {27}, true, true, false, true, true, 0, {0x7070 * 100 + 1}},
      {"overlay open, chat system off", {27}, true, true, false, true, false, 0, {}},
  };
  for (const Case& c : cases) {
    std::uint8_t pressed[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{};
    for (int k : c.keys) pressed[k] = 1;
    held[65] = c.shift ? 1 : 0;
    services.chats.clear();
    services.chatAllowed = c.allowed;
    services.networkChat = c.network;
    services.overlayOpen = c.overlayOpen;
    record->mGameSetup.enableChatSystem = c.chatSystem;
    MAIN_quickChatKeys(pressed, held, c.machine);
    EXPECT_EQ(services.chats, c.sent) << c.name;
  }
}

TEST_F(MatchStepTest, TacticKeysUseTheMachinesSide) {
  SideTableForTest::Clear();
  SideTableForTest::Entry(6 + 2) = 1;  // machine 1's third user plays away
  struct Case {
    const char* name;
    std::int32_t machine;
    std::vector<int> keys;
    std::vector<int> applied;
  };
  // Keys 36 to 39 choose slots 0 to 3, tested in ascending order, so {39, 36} applies slot 0. The
  // side is found by searching the machine's six entries; a machine with no entry set, or one
  // beyond the table, gives side 2.
  const std::vector<Case> cases = {
      {"slot 1 for the away side", 1, {37}, {11}},
      {"first pressed wins", 1, {39, 36}, {10}},
      {"an unarmed slot", 1, {39}, {}},
      {"no side: side 2", 0, {36}, {20}},
      {"machine above 3", 4, {38}, {22}},
  };
  for (const Case& c : cases) {
    std::uint8_t pressed[MAIN_KEY_SLOTS]{};
    for (int k : c.keys) pressed[k] = 1;
    services.tactics.clear();
    MAIN_tacticKeys(c.machine, pressed);
    EXPECT_EQ(services.tactics, c.applied) << c.name;
  }
}

// The peer session's match start writes the record's users into the side
// table that the tactic keys read: an away user's keys change the away
// side's tactics.
TEST_F(MatchStepTest, TheRecordsUsersSidesReachTheTacticKeys) {
  record->mGameSetup.userCount = 2;
  record->users[0].sideAssignment = 1;
  record->users[0].controllerId = 0;  // the keyboard
  record->users[1].sideAssignment = 0;
  record->users[1].controllerId = 3;  // a pad
  OrbaInput::SetUpMatchInput(*record);
  std::uint8_t pressed[MAIN_KEY_SLOTS]{};
  pressed[37] = 1;
  MAIN_tacticKeys(0, pressed);
  MAIN_tacticKeys(1, pressed);
  // The expected values are side 1 with slot 1 and side 0 with slot 1: the first user's side is
  // read under machine 0 and the second's under machine 1, whichever controller they use.
  EXPECT_EQ(services.tactics, (std::vector<int>{11, 1}));
}

TEST_F(MatchStepTest, ReplayCameraKeys) {
  struct Case {
    const char* name;
    std::int32_t kind;
    bool pad;
    std::vector<int> bytes;  // pairs of (offset, value)
    std::vector<std::vector<int>> steps;
  };
  // Kinds 1, 8, 10 and 11 can be steered here, 3 and 14 cannot. Bytes 4 to 7 form a signed
  // little-endian wheel value, so four 0xFF bytes are -1 and step back. On the pad, 20 and 21 step
  // the position by -1 and +1, but 22 and 23 step the target by +1 and -1.
  const std::vector<Case> cases = {
      {"mouse back", 1, false, {8, 1}, {{'p', -1, -1}}},
      {"mouse forward", 8, false, {10, 1}, {{'p', 1, -1}}},
      {"wheel down", 10, false, {4, 0xFF, 5, 0xFF, 6, 0xFF, 7, 0xFF}, {{'t', -1, -1}}},
      {"wheel up", 11, false, {4, 120}, {{'t', 1, -1}}},
      {"camera that cannot be steered", 3, false, {8, 1, 10, 1}, {}},
      {"pad 20 and 21", 1, true, {20, 1, 21, 1}, {{'p', -1, -1}, {'p', 1, -1}}},
      {"pad 22 and 23", 8, true, {22, 1, 23, 1}, {{'t', 1, -1}, {'t', -1, -1}}},
      {"pad, camera that cannot be steered", 14, true, {20, 1}, {}},
  };
  for (const Case& c : cases) {
    std::uint8_t state[32]{};
    for (std::size_t i = 0; i + 1 < c.bytes.size(); i += 2) state[c.bytes[i]] = std::uint8_t(c.bytes[i + 1]);
    services.cameraKind = c.kind;
    services.steps.clear();
    if (c.pad) MAIN_replayPadKeys(state);
    else MAIN_replayMouseKeys(state);
    EXPECT_EQ(services.steps, c.steps) << c.name;
  }
}

// The input pass over one tick's frame: which handlers run for which
// devices, and where the pass ends.
TEST_F(MatchStepTest, TickInputPass) {
  std::uint8_t keys[MAIN_KEY_SLOTS]{}, held[MAIN_KEY_SLOTS]{}, padPressed[MAIN_PAD_ACTIONS]{}, padValues[32]{};
  // A device holds pointers to the shared tables, not copies, so keys can be set before or after
  // the device is installed.
  auto keyboard = [&] { return MAIN_TickDevice{true, MAIN_DEVICE_KEYBOARD, keys, held, nullptr}; };
  auto pad = [&] { return MAIN_TickDevice{true, MAIN_DEVICE_PAD, padPressed, nullptr, padValues}; };
  // Restores most of the state between the blocks. Connection, network chat, cut-scene, replay
  // screen, highlight speed, spectating and pad values are not covered, so a block that changes
  // one puts it back itself.
  auto reset = [&] {
    std::memset(keys, 0, sizeof keys);
    std::memset(held, 0, sizeof held);
    std::memset(padPressed, 0, sizeof padPressed);
    services.devices.assign(24, MAIN_TickDevice{});
    services.events.clear();
    services.tactics.clear();
    services.overlayOpen = false;
    services.chats.clear();
    g_backEnd.mode = MAIN_MODE_PLAY;
    g_backEnd.playingSavedHighlights = 0;
    SideTableForTest::Clear();
    SideTableForTest::Entry(0) = 0;
    sides.local = 0;
    Settings::Instance().SetInt("OPTIONS/CAMERA", 0);
    MAIN_resetSpectatorKeys();
  };

  // The local keyboard: camera key and quick tactic; a remote keyboard:
  // only its quick tactic.
  reset();
  keys[40] = 1;
  keys[37] = 1;
  services.devices[0] = keyboard();
  services.devices[6] = keyboard();
  // Index 6 is machine 1's first slot. Its user plays on side 1, so key 37 gives 1 for the local
  // side 0 and 11 for the remote side.
  SideTableForTest::Entry(6) = 1;
  MAIN_tickInput();
  EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), 8);
  EXPECT_EQ(services.tactics, (std::vector<int>{1, 11}));

  // Held mode: no function keys, no tactics.
  reset();
  keys[40] = 1;
  services.devices[0] = keyboard();
  g_backEnd.mode = MAIN_MODE_HELD;
  MAIN_tickInput();
  EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), 0);

  // A relay connection changes no tactics; the overlay open sends quick chat.
  reset();
  keys[36] = 1;
  keys[27] = 1;
  held[65] = 1;
  services.devices[0] = keyboard();
  services.connection = 2;
  // Network chat is turned off so that sending depends on the overlay being open.
  services.networkChat = false;
  record->mGameSetup.enableChatSystem = 1;
  MAIN_tickInput();
  EXPECT_TRUE(services.tactics.empty());
  EXPECT_TRUE(services.chats.empty()) << "the match's chat needs the overlay";
  services.connection = 0;
  services.overlayOpen = true;
  MAIN_tickInput();
  EXPECT_EQ(services.chats, (std::vector<int>{0x7070 * 100 + 1}));
  // Key 36 is still down and the connection no longer bars tactics, yet none is applied in a tick
  // with the overlay open.
  EXPECT_TRUE(services.tactics.empty());
  services.networkChat = true;

  // Pads: action 8 skips the cut-scene for a player; in a cut-scene the
  // first action other than the pointer ones, only when skipping is allowed.
  struct PadCase {
    const char* name;
    bool cutScene;
    std::int32_t skipMode;
    int side;
    std::vector<int> actions;
    std::vector<std::vector<int>> events;
  };
  // Skipping sends event 15: with argument -1 for action 8 outside a cut-scene, and inside one
  // with 1 for action 0 and 0 for the other action tried. Side 2 is a non-player. Skip mode 0
  // allows no skip in a cut-scene, 1 allows players and 2 anyone.
  const std::vector<PadCase> padCases = {
      {"action 8 outside a cut-scene", false, 1, 0, {8}, {{15, -1}}},
      {"a non-player's action 8", false, 1, 2, {8}, {}},
      {"action 0 in a cut-scene", true, 1, 0, {0}, {{15, 1}}},
      {"pointer actions skipped", true, 1, 0, {28, 29, 5}, {{15, 0}}},
      {"skipping off", true, 0, 0, {5}, {}},
      {"anyone's pad in mode 2", true, 2, 2, {5}, {{15, 0}}},
      {"a non-player in mode 1", true, 1, 2, {5}, {}},
  };
  for (const PadCase& c : padCases) {
    reset();
    for (int a : c.actions) padPressed[a] = 1;
    services.devices[1] = pad();
    // Both pads read the same pressed table, so a pass that went on after the first skip would log
    // the event twice.
    services.devices[2] = pad();  // a second pad: the pass ends at the first skip
    SideTableForTest::Entry(1) = c.side;
    SideTableForTest::Entry(2) = c.side;
    services.cutScene = c.cutScene;
    record->mNisSkipMode = c.skipMode;
    MAIN_tickInput();
    EXPECT_EQ(services.events, c.events) << c.name;
  }
  services.cutScene = false;

  // Saved highlights: a pad's action 8 shows or hides the replay screen,
  // unless the highlight runs backwards.
  reset();
  padPressed[8] = 1;
  services.devices[3] = pad();
  g_backEnd.playingSavedHighlights = 1;
  g_backEnd.mode = MAIN_MODE_PLAYBACK;
  MAIN_tickInput();
  services.replayScreen = true;
  MAIN_tickInput();
  services.replayScreen = false;
  services.highlightSpeed = -1.0f;
  MAIN_tickInput();
  // Three ticks log two events: 182 while the replay screen is hidden, 183 while it shows, and
  // nothing once the speed is negative.
  EXPECT_EQ(services.events, (std::vector<std::vector<int>>{{182, -1}, {183, -1}}));
  services.highlightSpeed = 1.0f;

  // A spectator's keyboard runs the spectator keys, its pads the replay
  // camera's.
  reset();
  keys[37] = 1;
  padValues[20] = 1;
  services.devices[0] = keyboard();
  services.devices[4] = pad();
  services.spectating = true;
  services.steps.clear();
  MAIN_tickInput();
  // Key 37 gives camera 8 in the spectator mapping, which shows that the spectator handler took
  // it. The same key would be a quick tactic for a player, and none is applied.
  EXPECT_EQ(Settings::Instance().GetIntOr("OPTIONS/CAMERA", -1), 8);
  EXPECT_EQ(services.steps, (std::vector<std::vector<int>>{{'p', -1, -1}}));
  EXPECT_TRUE(services.tactics.empty());
  services.spectating = false;
  padValues[20] = 0;
}

// When the match is over, the loop state becomes 2 if the demo variable is set and there is a demo
// team. Otherwise, as with team -1, it becomes the usual 1.
TEST_F(MatchStepTest, DemoEndsWithStateTwo) {
  std::int32_t* demo = MAIN_boundInt("DEMO_VAR");
  ASSERT_NE(demo, nullptr);
  struct Case {
    const char* name;
    std::int32_t demo, team, state;
  };
  const Case cases[] = {{"no demo", 0, 0, 1}, {"demo", 1, 0, 2}, {"demo without a team", 1, -1, 1}};
  for (const Case& c : cases) {
    *demo = c.demo;
    services.demoTeam = c.team;
    // A state that is already set is left alone at the end of a match, so it must return to 0 for
    // each case to show its own result.
    g_mainLoopState = 0;
    sim.extraFlags = MAIN_MatchSim::kFlagOver;
    // One step is enough: the first runs no tick from an empty accumulator, yet the "match over"
    // flag still ends the loop.
    MAIN_stepPlay();
    EXPECT_EQ(g_mainLoopState, c.state) << c.name;
  }
  *demo = 0;
  sim.extraFlags = 0;
}

}  // namespace
