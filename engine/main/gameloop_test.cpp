/*
 * Runs the real frame loop against a hand-driven clock, a marshaller with scripted package counts
 * and services that count their calls. A test sets these up, builds a TestLoop for a fixed number
 * of frames and then compares the loop's counters, the match record and the recorded calls. Loop
 * time moves only in TestLoop::EndFrame, so tick and poll counts follow from the chosen frame
 * length. The housekeeping tests call MAIN_frameHousekeeping directly and use GetTickCount, which
 * the test clock does not drive.
 */
#include "engine/main/gameloop.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/inputmarshaller.h"
#include "engine/main/inputstep.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/shell.h"
#include "platform/base/clocks.h"

namespace {

// A 10 MHz counter that moves only when a test frame ends.
struct TestClock {
  // Holds counts per second: Advance multiplies seconds by it and the fixture passes it on as the
  // frequency.
  static constexpr std::uint32_t kHz = 10000000;
  // 0x100000 counts, about 0.105 s, are left before the wrap, so runs longer than that cross it.
  std::uint32_t count = 0xFFF00000u;  // wraps 2^32 early in every run
  // Adding 0.5 rounds to the nearest count: 1/60 s is 166666.67 counts and becomes 166667.
  void Advance(double seconds) { count += std::uint32_t(seconds * kHz + 0.5); }
};

// The stand-in marshaller, except that its first poll fetches burst packages
// and later polls fetch fetchEach (the stand-in fetches one).
class BurstMarshaller : public InputSystem::InputMarshaller {
 public:
  // All queues grow by the same number, so the smallest one equals the packages fetched less those
  // used. A fetch of 0 reports a failed poll. Setting polls back to 0 makes the next poll a burst
  // again.
  bool PollDevicesAndFetch() override {
    const int n = polls++ == 0 ? burst : fetchEach;
    for (auto& q : queues_) q += n;
    return n > 0;
  }
  bool KeepsPackagesAcrossPasses() const override { return keeps; }
  int burst = 1, fetchEach = 1, polls = 0;
  bool keeps = false;
};

// Overrides only what the tests look at; the rest keeps the behaviour of MAIN_LoopServices. The
// public fields are both the inputs a test sets and the counts it reads.
class RecordingServices : public MAIN_LoopServices {
 public:
  bool ReplayScreen() override { return replayScreen; }
  void FrontEndTick(std::int32_t) override { ++frontEndTicks; }
  bool replayScreen = false;
  int frontEndTicks = 0;
  bool PeerWaiting() override { return waiting; }
  std::uint32_t PeerWaitStamp() override { return stamp; }
  void PeerEnd() override { ++peerEnds; }
  void PeerService() override { ++peerServices; }
  void PeerSendSyncCheck() override { ++syncChecks; }
  std::uint32_t MatchFlags() override { return flags; }
  // Packs code and team into one number: code 6 gives 60 for team 0 and 61 for team 1.
  void PostTeamUpdate(std::int32_t code, std::int32_t team) override { teamUpdates.push_back(code * 10 + team); }
  bool DeviceLost() override { return lost; }
  void CountEngineTick() override { ++engineTicks; }
  // Depends on the tick count, so a word read before CountEngineTick would be one too low and show
  // up in the comparison.
  std::int32_t SyncWord() override { return 500 + engineTicks; }
  // Switched on so that the loop also sends the markers it sends only while recording.
  bool TelemetryRecording() override { return true; }
  void TelemetryMarker(std::int32_t type) override { ++markers[type]; }
  // Indexed by marker type; the loop uses 5 to 9, so ten slots suffice.
  int markers[10] = {};
  void PeerFrameStep() override { ++frameSteps; }
  void PeerPlayFrame() override { ++playFrames; }
  bool waiting = false, lost = false;
  std::uint32_t stamp = 0, flags = 0;
  int peerEnds = 0, peerServices = 0, syncChecks = 0, engineTicks = 0, frameSteps = 0, playFrames = 0;
  std::vector<int> teamUpdates;
};

// A loop that ends after a set number of frames. The clock stands still within a frame and moves
// in EndFrame, so what a frame does takes no time of its own.
class TestLoop : public Arch::GameLoop {
 public:
  TestLoop(const TimingConfig& c, TestClock& clock, int frames, double frameSeconds)
      : GameLoop(c), clock_(clock), frames_(frames), frameSeconds_(frameSeconds) {}
  bool IsDone() override { return frame >= frames_; }
  void Render() override {
    ++renders;
    // The match frame's own per-frame call of the peer play session.
    for (int i = 0; i < frameCallsPerRender; ++i) MAIN_peerPlayFrame();
  }
  int frameCallsPerRender = 0;
  void TickUpdate() override { ++updates; }
  // frame rises before the comparison, so longFrameAt counts from 1 and the extra time lies
  // between that frame and the one after it.
  std::int32_t EndFrame() override {
    ++frame;
    clock_.Advance(frameSeconds_ + (longFrameAt == frame ? longFrameSeconds : 0.0));
    return 0;
  }
  int frame = 0, renders = 0, updates = 0;
  int longFrameAt = -1;
  double longFrameSeconds = 0;

 private:
  TestClock& clock_;
  int frames_;
  double frameSeconds_;
};

std::int32_t ExtraInt(const Tarn::CParMatch& m, int offset) {
  std::int32_t v;
  std::memcpy(&v, m.mExtra + offset, sizeof v);
  return v;
}

class GameLoopTest : public ::testing::Test {
 protected:
  // The clock, record, marshaller and services go in before a test builds its loop, because the
  // GameLoop constructor already uses them. The housekeeping state and the loop state are globals
  // and would carry over from an earlier test.
  void SetUp() override {
    MasterTimerClock c;
    // The lambda captures nothing and gets the clock through the user pointer, so the clock must
    // outlive its use by the master timer.
    c.read = [](void* u) { return static_cast<TestClock*>(u)->count; };
    c.yield = [](void*) {};
    c.user = &clock;
    c.frequency = TestClock::kHz;
    MasterTimer_setClock(c);
    record = std::make_unique<Tarn::CParMatch>();
    MAIN_setMatchRecord(record.get());
    InputSystem::InputMarshaller::Install(&marshaller);
    MAIN_setLoopServices(&services);
    MAIN_resetFrameHousekeeping();
    g_mainLoopState = 0;
  }
  // Takes the fixture's objects out of the globals before they are destroyed.
  void TearDown() override {
    MasterTimer_setClock(MasterTimerClock{});
    MAIN_setMatchRecord(nullptr);
    InputSystem::InputMarshaller::Install(nullptr);
    MAIN_setLoopServices(nullptr);
  }
  TestSettingsStore settings;
  TestClock clock;
  std::unique_ptr<Tarn::CParMatch> record;
  BurstMarshaller marshaller;
  RecordingServices services;
};

TEST_F(GameLoopTest, TimingConfigFromSettings) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, int>> keys;
    TimingConfig expected;
  };
  // The expected values follow the field order of TimingConfig: tick rate, duplication, polls per
  // frame, render limit, update limit, buffered minimum. In the second case the update limit 7 is
  // read as 1, since a nonzero value just means on.
  const std::vector<Case> cases = {
      {"defaults", {}, {60, 2, 10, 1, 0, 1}},
      {"keys", {{"TIMER_DAZURI/SIM_FREQ", 50}, {"TIMER_DAZURI/INPUT_DUPLICATION", 5},
                {"TIMER_DAZURI/MAX_INPUT_PER_FRAME", 4}, {"TIMER_DAZURI/LIMIT_RENDER_RATE", 0},
                {"TIMER_DAZURI/LIMIT_UPDATE_RATE", 7}, {"TIMER_DAZURI/MIN_BUFFERED_INPUT", 2}},
       {50, 5, 4, 0, 1, 2}},
      {"modem game ignores the keys", {{"IS_MODEM_GAME", 1}, {"TIMER_DAZURI/SIM_FREQ", 50},
                                       {"TIMER_DAZURI/MIN_BUFFERED_INPUT", 9}},
       {60, 3, 6, 1, 0, 3}},
      {"modem flag 0 reads the keys", {{"IS_MODEM_GAME", 0}, {"TIMER_DAZURI/INPUT_DUPLICATION", 4}},
       {60, 4, 10, 1, 0, 1}},
      {"zero rates cannot divide by zero", {{"TIMER_DAZURI/SIM_FREQ", 0}, {"TIMER_DAZURI/INPUT_DUPLICATION", 0}},
       {1, 1, 10, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    // A new store for each case keeps the keys of one case out of the next.
    TestSettingsStore fresh;
    for (auto& [key, value] : c.keys) Settings::Instance().SetInt(key, value);
    const TimingConfig t = MAIN_readTimingConfig();
    EXPECT_EQ(t.simFreq, c.expected.simFreq) << c.name;
    EXPECT_EQ(t.inputDuplication, c.expected.inputDuplication) << c.name;
    EXPECT_EQ(t.maxInputPerFrame, c.expected.maxInputPerFrame) << c.name;
    EXPECT_EQ(t.limitRenderRate, c.expected.limitRenderRate) << c.name;
    EXPECT_EQ(t.limitUpdateRate, c.expected.limitUpdateRate) << c.name;
    EXPECT_EQ(t.minBufferedInput, c.expected.minBufferedInput) << c.name;
  }
}

// Zero frames and no Run: the constructor alone sets the rate 60 / 3 = 20, the limit of 6 and the
// package length of 3.
TEST_F(GameLoopTest, ModemGamePollsTwentyTimesASecondAtMostSixPerFrame) {
  Settings::Instance().SetInt("IS_MODEM_GAME", 1);
  TestLoop loop(MAIN_readTimingConfig(), clock, 0, 0);
  EXPECT_EQ(loop.pollTimer->GetRate(), 20);
  EXPECT_EQ(loop.pollTimer->maxPerRun, 6);
  EXPECT_EQ(marshaller.period, 3);
  EXPECT_EQ(Arch::GameLoop::Current(), &loop);
}

// At 60 ticks a second, 30 s give 1800 ticks from about 900 polls, one package of two ticks each.
// The two extra frames put the start of the last one past 30 s: at 144 fps there are 4322 frames,
// and the last starts after 4321 / 144 = 30.007 s.
TEST_F(GameLoopTest, ThirtySecondsGiveEighteenHundredTicksAtAnyFrameRate) {
  // Frame rates off the poll period, so that no frame ends exactly on a due
  // time where single-precision rounding decides the side.
  for (double fps : {59.7, 30.3, 144.0, 47.0, 240.0}) {
    // The last frame starts once 30 s have passed.
    const int frames = int(30 * fps) + 2;
    // The poll count is compared with this run's ticks below, so it has to start from zero for
    // each rate.
    marshaller.polls = 0;
    OrbaInput::ResetInput();
    {
      TestLoop loop(TimingConfig{}, clock, frames, 1.0 / fps);
      loop.Run();
      // Each tick's end notes the match's sync word with the count.
      std::uint32_t word = 0, tick = 0;
      OrbaInput::EngineSyncWords(word, tick);
      EXPECT_EQ(tick, std::uint32_t(loop.totalTicks)) << fps;
      EXPECT_EQ(word, std::uint32_t(500 + loop.totalTicks)) << fps;
      EXPECT_NEAR(loop.totalTicks, 1800, 1) << fps << " fps";
      // Every package drives two ticks: none is lost, none ticked past.
      EXPECT_EQ(loop.totalTicks + marshaller.availableTicks, 2 * marshaller.polls) << fps;
      EXPECT_EQ(loop.updates, loop.totalTicks) << fps;
      EXPECT_EQ(services.engineTicks, loop.totalTicks) << fps;
      // The services outlive the loop, so their count must be cleared before the next rate.
      services.engineTicks = 0;
    }
    EXPECT_EQ(Arch::GameLoop::Current(), nullptr);
    EXPECT_EQ(MasterTimer_get(), nullptr);
    EXPECT_EQ(marshaller.period, 1) << "the loop's end leaves packages one tick long";
  }
}

// One frame with five packages of one tick each. Catching up ticks at 5, 4, 3 and 2 available and
// stops at the minimum of 1; with the update rate limited, the first tick is the only one and 4
// remain.
TEST_F(GameLoopTest, CatchUpStopsAtTheBufferedMinimum) {
  struct Case {
    const char* name;
    std::uint8_t limitUpdateRate;
    int expectedTicks, left;
  };
  for (const Case& c : {Case{"catch up", 0, 4, 1}, Case{"update rate limited", 1, 1, 4}}) {
    marshaller.polls = 0;
    marshaller.burst = 5;
    TimingConfig t;
    t.inputDuplication = 1;
    t.minBufferedInput = 1;
    t.limitUpdateRate = c.limitUpdateRate;
    TestLoop loop(t, clock, 1, 1.0 / 60);
    loop.Run();
    EXPECT_EQ(loop.totalTicks, c.expectedTicks) << c.name;
    EXPECT_EQ(marshaller.availableTicks, c.left) << c.name;
    // One poll adds 1 and each tick takes 1 away: 1 - 4 = -3 when catching up, 1 - 1 = 0 when
    // limited.
    EXPECT_EQ(loop.pollBalance, 1 - c.expectedTicks) << c.name;
  }
}

// With no packages there is no tick, so only a free render rate or a waiting peer session leads to
// drawing: all 10 frames or none.
TEST_F(GameLoopTest, WithoutInputNothingTicksAndRenderingFollowsTheLimit) {
  struct Case {
    const char* name;
    std::uint8_t limitRenderRate;
    bool peerWaiting;
    int renders;
  };
  const Case cases[] = {{"render rate free", 0, false, 10},
                        {"render rate limited", 1, false, 0},
                        {"limited but the peer session waits", 1, true, 10}};
  for (const Case& c : cases) {
    marshaller.burst = 0;
    marshaller.fetchEach = 0;
    marshaller.polls = 0;
    services.waiting = c.peerWaiting;
    // A fresh stamp keeps the wait far below the stall limit, which would otherwise end the match.
    services.stamp = GetTickCount();
    TimingConfig t;
    t.limitRenderRate = c.limitRenderRate;
    TestLoop loop(t, clock, 10, 1.0 / 60);
    loop.Run();
    EXPECT_EQ(loop.totalTicks, 0) << c.name;
    EXPECT_EQ(loop.renders, c.renders) << c.name;
    EXPECT_EQ(MAIN_readFrameRecord(*record, 0).frameCount, c.renders) << c.name;
    // The cases share one match record, so its frame counts are cleared before the next case reads
    // them.
    std::memset(record->mExtra, 0, sizeof record->mExtra);
  }
}

// 300 frames at 30 fps with one second added after frame 290. Frame 291 finds more polls due than
// the ten allowed per frame, which fills the dropped count and makes the one spike.
TEST_F(GameLoopTest, RunFillsTheExtraBlock) {
  TimingConfig t;
  t.minBufferedInput = 2;
  TestLoop loop(t, clock, 300, 1.0 / 30);
  loop.longFrameAt = 290;
  loop.longFrameSeconds = 1.0;  // 30 polls due in one frame: 10 run, the rest dropped
  loop.Run();
  const Tarn::CParMatch& m = *record;
  EXPECT_EQ(ExtraInt(m, MAIN_EXTRA_INPUT_DUPLICATION), 2);
  EXPECT_EQ(ExtraInt(m, MAIN_EXTRA_MIN_BUFFERED_INPUT), 2);
  // The dropped value stays in the timer and is added every frame after.
  EXPECT_GE(ExtraInt(m, MAIN_EXTRA_DROPPED_POLLS), 19 * 10);
  EXPECT_GE(ExtraInt(m, MAIN_EXTRA_AVAILABLE_HIGH_WATER), 2);
  const FRAMESTATS_Record all = MAIN_readFrameRecord(m, 0);
  const FRAMESTATS_Record starved = MAIN_readFrameRecord(m, 1);
  const FRAMESTATS_Record fed = MAIN_readFrameRecord(m, 2);
  EXPECT_EQ(all.frameCount, loop.renders);
  EXPECT_EQ(starved.frameCount + fed.frameCount, all.frameCount);
  // 300 renders enclose 299 intervals of 1/30 s, plus the extra second: about 10.97 s.
  EXPECT_NEAR(all.totalSeconds, 299 / 30.0 + 1.0, 1e-2);  // the first render measures from the start
  EXPECT_EQ(all.spikeCount, 1) << "the one-second frame";
  // The mean frame is about 10.97 / 300 = 0.037 s, so the bound is near 0.055 s, while the long
  // frame lasts about 1.03 s.
  EXPECT_GT(all.spikeSeconds, 1.5f * all.totalSeconds / float(all.frameCount));
  EXPECT_LT(all.spikeSeconds, 1.1f);
  // The window closes about once a second, so at 30 fps it cannot gather many more than 30 frames.
  EXPECT_LE(all.windowFrames, 31);
  // The telemetry's samples: a frame and its render bracket for every
  // rendered frame, an update bracket for every tick.
  for (int type : {5, 6, 7}) EXPECT_EQ(services.markers[type], loop.renders) << type;
  for (int type : {8, 9}) EXPECT_EQ(services.markers[type], loop.totalTicks) << type;
}

// RenderFrame leaves out Render but still measures the frame, so the record counts 60 frames with
// no render.
TEST_F(GameLoopTest, LostDeviceIsNotDrawnButTheLoopGoesOn) {
  services.lost = true;
  TestLoop loop(TimingConfig{}, clock, 60, 1.0 / 60);
  loop.Run();
  EXPECT_EQ(loop.renders, 0);
  EXPECT_NEAR(loop.totalTicks, 60, 1);
  EXPECT_EQ(MAIN_readFrameRecord(*record, 0).frameCount, 60) << "frames are still timed";
}

// Mode 1 makes Tick call PeerService; the second check makes sure the equality is not just 0
// against 0.
TEST_F(GameLoopTest, OnlineSessionIsServicedEveryTick) {
  record->mGameSetup.mode = 1;
  TestLoop loop(TimingConfig{}, clock, 30, 1.0 / 60);
  loop.Run();
  EXPECT_EQ(services.peerServices, loop.totalTicks);
  EXPECT_GT(loop.totalTicks, 0);
}

// The peer play session's per-frame call runs once a frame: from the match
// frame where one is drawn (a second call there does nothing), else from
// the loop frame's end, never from both, while the online set-up's step
// runs with both housekeeping passes of a frame.
TEST_F(GameLoopTest, ThePeerPlayFrameCallIsMadeOnceAFrameDrawnOrNot) {
  struct Case {
    const char* name;
    std::uint8_t limitRenderRate;
    int input;
    int callsPerRender;
    int renders;
  };
  const Case cases[] = {{"drawn, the frame calls once", 0, 1, 1, 30},
                        {"drawn, the frame calls twice", 0, 1, 2, 30},
                        {"drawn, the frame makes no call", 0, 1, 0, 30},
                        {"no tick, nothing drawn", 1, 0, 1, 0}};
  // Whatever the match frame does, 30 frames must give 30 play calls. The frame step comes with
  // both housekeeping passes, hence 60.
  for (const Case& c : cases) {
    marshaller.burst = marshaller.fetchEach = c.input;
    marshaller.polls = 0;
    services.playFrames = services.frameSteps = 0;
    TimingConfig t;
    t.limitRenderRate = c.limitRenderRate;
    TestLoop loop(t, clock, 30, 1.0 / 60);
    loop.frameCallsPerRender = c.callsPerRender;
    loop.Run();
    EXPECT_EQ(loop.renders, c.renders) << c.name;
    EXPECT_EQ(services.playFrames, 30) << c.name;
    EXPECT_EQ(services.frameSteps, 60) << c.name;
  }
}

// Each of the 20 passes draws once and calls TickUpdate twice, giving 40 updates. These come from
// the pass itself and not from its input, so totalTicks stays 0.
TEST_F(GameLoopTest, MovieFrameRendersEveryPassAndUpdatesTwice) {
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
  TestLoop loop(TimingConfig{}, clock, 20, 1.0 / 60);
  loop.Run();
  EXPECT_EQ(loop.renders, 20);
  EXPECT_EQ(loop.updates, 40);
  EXPECT_EQ(services.playFrames, 20) << "the peer play session's call once a frame";
  EXPECT_EQ(loop.totalTicks, 0) << "ticks of a movie frame are not counted";
  EXPECT_LT(loop.pollBalance, 1) << "each input frame takes a poll";
  EXPECT_EQ(services.frontEndTicks, 0) << "no replay screen, no front-end layers";
}

// While the replay screen shows, each tick of a movie frame runs the front
// end's layers (the viewer's screens): the match step stands meanwhile.
TEST_F(GameLoopTest, MovieFrameTicksRunTheFrontEndWhileTheReplayScreenShows) {
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
  services.replayScreen = true;
  TestLoop loop(TimingConfig{}, clock, 20, 1.0 / 60);
  loop.Run();
  // Twenty frames of 1/60 s bring ten polls at 30 a second, and each package gives two ticks, so
  // the front end runs 20 times.
  EXPECT_EQ(services.frontEndTicks, 20) << "one for each frame's tick";
}

TEST_F(GameLoopTest, PeerStallOfAMinuteAbortsTheMatch) {
  struct Case {
    const char* name;
    std::uint32_t waitedMs;
    bool aborted;
  };
  // The limit is exclusive, so a wait of exactly 60 s does not yet end the match; 61 s does.
  for (const Case& c : {Case{"59 s", 59000, false}, Case{"60 s", 60000, false}, Case{"61 s", 61000, true}}) {
    services.waiting = true;
    services.stamp = GetTickCount() - c.waitedMs;
    services.peerEnds = 0;
    g_mainLoopState = 0;
    record->eState = 6;
    // Starts at 1 so that the clearing done by MAIN_endMatch can be seen; a match that goes on
    // keeps the 1.
    record->mGameSetup.sessionAborted = 1;
    MAIN_frameHousekeeping();
    EXPECT_EQ(services.peerEnds, c.aborted ? 1 : 0) << c.name;
    EXPECT_EQ(g_mainLoopState, c.aborted ? 3 : 0) << c.name;
    EXPECT_EQ(record->eState, c.aborted ? 12 : 6) << c.name;
    EXPECT_EQ(record->mGameSetup.sessionAborted, c.aborted ? 0 : 1) << c.name;
  }
}

// A loop's start and end empty the queues, except an online match's, whose
// packages go on into the next pass.
TEST_F(GameLoopTest, OnlyAMarshallerThatKeepsItsPackagesAcrossPassesKeepsThemThroughALoop) {
  // The loop is built with zero frames and never run, so only its constructor and destructor act
  // on the queues.
  for (const bool keeps : {false, true}) {
    marshaller.keeps = keeps;
    marshaller.Reset();
    // The first poll brings 3 packages and the one inside the block 1 more. Kept packages
    // therefore read 3 and then 4; otherwise the constructor empties the 3 and the destructor the
    // 1.
    marshaller.burst = 3;
    marshaller.polls = 0;
    ASSERT_TRUE(marshaller.PollDevicesAndFetch());
    marshaller.periodCounter = 1;
    {
      TestLoop loop(MAIN_readTimingConfig(), clock, 0, 0.0);
      EXPECT_EQ(marshaller.QueueCount(0), keeps ? 3 : 0) << "made, keeps " << keeps;
      marshaller.PollDevicesAndFetch();
    }
    EXPECT_EQ(marshaller.QueueCount(3), keeps ? 4 : 0) << "ended, keeps " << keeps;
    EXPECT_EQ(marshaller.periodCounter, keeps ? 1 : 0) << "keeps " << keeps;
  }
}

// The recording services leave PeerCheckPeriod to the base class, and this test relies on its
// being 60. The 60th call makes the first sync check at once and posts code 6 for teams 0 and 1.
TEST_F(GameLoopTest, TeamUpdatesEverySixtiethCall) {
  for (int i = 0; i < 59; ++i) MAIN_frameHousekeeping();
  EXPECT_TRUE(services.teamUpdates.empty());
  MAIN_frameHousekeeping();
  EXPECT_EQ(services.teamUpdates, (std::vector<int>{60, 61}));
  EXPECT_EQ(services.syncChecks, 1);
  services.flags = 0x10;
  // These calls take far less than a second, so the period is reached again but no second sync
  // check is due.
  for (int i = 0; i < 60; ++i) MAIN_frameHousekeeping();
  EXPECT_EQ(services.teamUpdates.size(), 2u) << "match flag 0x10 stops them";
  EXPECT_EQ(services.syncChecks, 1) << "at most one check a second";
}

}  // namespace
