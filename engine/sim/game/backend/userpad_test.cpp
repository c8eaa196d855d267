// A user's pad in a match played from a record: what the pad gives (its
// stick and buttons) travels through the input fetcher, the packages, the
// per-tick input step and the command stream into the match's pad record,
// which reads the stick as a world direction (smoothed) and the buttons'
// presses and releases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/startup.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/input/padrecord.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/tickprofile.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/tutorial.h"

namespace {

// What the user's pad gives at a poll, chosen by the test from the match.
using PadScript = OrbaInput::PadState (*)();
PadScript g_script = nullptr;

// Each slot gives a state of its own kind, as the machine's pollers do (the
// packages carry each slot's state in its kind's size); slot 3's pad is the
// script's.
class ScriptedPoller : public InputSystem::DevicePoller {
 public:
  ScriptedPoller(const InputSystem::DevicePollerInfo& info, bool scripted) : DevicePoller(info), scripted_(scripted) {}
  void Poll(OrbaInput::DeviceState& out) override {
    if (info_.slotId == OrbaInput::kSlotKeyboard) {
      out = OrbaInput::MakeDeviceState(OrbaInput::KeyboardState{}, OrbaInput::kStateKeyboard);
      return;
    }
    if (info_.slotId == OrbaInput::kSlotMouse) {
      out = OrbaInput::MakeDeviceState(OrbaInput::MouseState{}, OrbaInput::kStateMouse);
      return;
    }
    OrbaInput::PadState p{};
    if (scripted_ && g_script) p = g_script();
    p.connected = scripted_ ? 1 : 0;
    out = OrbaInput::MakeDeviceState(p, OrbaInput::kStatePad);
  }

 private:
  bool scripted_;
};

class ScriptedDevices : public OrbaInput::NamedTestDevices {
 public:
  ScriptedDevices() : NamedTestDevices("Keyboard pad", "Pad 1", "Pad 2", "Pad 3") {
    for (int s = 0; s < OrbaInput::kDeviceSlots; ++s)
      pollers_[s] = std::make_unique<ScriptedPoller>(NamedTestDevices::GetPoller(s)->Info(), s == 3);
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    return slot >= 0 && slot < OrbaInput::kDeviceSlots ? pollers_[slot].get() : nullptr;
  }
  InputSystem::DevicePoller* GetPollerForUpdate(std::int32_t slot) override { return GetPoller(slot); }

 private:
  std::unique_ptr<InputSystem::DevicePoller> pollers_[OrbaInput::kDeviceSlots];
};

class UserPad : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    Settings::Instance().SetInt("HOME_TEAM", kSampleTeamIds[0]);
    Settings::Instance().SetInt("AWAY_TEAM", kSampleTeamIds[1]);
    record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    record->simEngineRandomSeed = 17;
    // One user, the local one, on pad slot 3 for the home side.
    record->mGameSetup.userCount = 1;
    record->users[0].sideAssignment = 0;
    record->users[0].controllerId = 3;
    record->users[0].controllerConfig = 0;
    MAIN_setMatchRecord(record.get());
    GAME_setRecordCallback(&provider);
    MAIN_setSeam("input assigner reset", MAIN_resetInputAssigner);
    MAIN_setSeam("highlight mode", MAIN_initHighlightMode);
    // The input system on the scripted devices, as the start-up builds it
    // on the machine's own.
    OrbaInput::StartInputSystem(&OrbaInput::TheFetcher(), &devices);
    OrbaInput::TheFetcher().OpenUser(0);
    InputSystem::InputMarshaller::Install(&OrbaInput::TheMarshaller());
    g_mainBusy = 0;
  }
  void TearDown() override {
    g_script = nullptr;
    GAME_setTickProfiler(nullptr);
    InputSystem::InputMarshaller::Install(nullptr);
    OrbaInput::TheMarshaller().Bind(nullptr, nullptr);
    MAIN_setSeam("input assigner reset", nullptr);
    MAIN_setSeam("highlight mode", nullptr);
    GAME_setRecordCallback(nullptr);
    MAIN_setMatchRecord(nullptr);
    MasterTimer_setClock(MasterTimerClock{});
    BackEndMatchTest::TearDown();
  }
  void PlayMatch() {
    clock.Install();
    MAIN_enterGame();
  }
  SixtiethClock clock;
  ScriptedDevices devices;
  std::unique_ptr<Tarn::CParMatch> record;
};

struct StickSeen {
  int ticks = 0;           // ticks with a player on record 0
  int pushed = 0;          // of those, with the stick read as pushed
  int headingMismatch = 0; // world heading not camera + raw angle
  float raw = 9;           // the stick's angle relative to the screen
  int contexts[11] = {};   // how often each context (-1..9) was chosen
  int otherRecord = 0;     // ticks the user's pad was not record 0
  int presses = 0, releases = 0;  // edges of control 7
  int unsmoothed = 0;      // pushed ticks whose smoothed angle is not the stick's heading
};
StickSeen g_stick;

// The stick full right all match; the first button (control 7) pressed
// for twenty ticks of every forty.
OrbaInput::PadState RightAndShoot() {
  OrbaInput::PadState p{};
  p.actions[22].value = 255;
  p.actions[1].value = (GAME_flow().tick / 20) % 2 == 0 ? 255 : 0;
  return p;
}

void WatchStick(TickSection section) {
  if (section != TICK_SECTION_END) return;
  ControllerSlot& slot = CONTROL_slot(0);
  const PadState* s = PAD_state(&slot);
  if (!slot.player || !s) return;
  ++g_stick.ticks;
  if (OrbaInput::GetPadRecordIndex(3, 0) != 0) ++g_stick.otherRecord;
  if (s->context >= -1 && s->context <= 9) ++g_stick.contexts[s->context + 1];
  g_stick.presses += PAD_controlPressedNow(&slot, 7);
  g_stick.releases += PAD_controlReleasedNow(&slot, 7);
  if (s->stickDeflection == 0) return;
  ++g_stick.pushed;
  g_stick.raw = s->stickRawAngle;
  const float want = MATH_wrapTurns(float(s->commands[30]) / 1024 + s->stickRawAngle);
  if (std::fabs(MATH_wrapTurns(s->stickHeading - want)) > 1e-5f) ++g_stick.headingMismatch;
  if (std::fabs(MATH_wrapTurns(s->smoothedAngle - s->stickHeading)) > 1e-5f) ++g_stick.unsmoothed;
}

TEST_F(UserPad, ThePadsStickAndButtonReachItsRecordThroughTheMatchsInput) {
  g_stick = StickSeen{};
  g_script = &RightAndShoot;
  GAME_setTickProfiler(&WatchStick);
  PlayMatch();

  ASSERT_GT(g_stick.ticks, 1000) << "record 0 steered a player for the match";
  EXPECT_EQ(g_stick.otherRecord, 0) << "the user's pad is record 0";
  // Full right (x 127, y 0) is a quarter turn on the screen, magnitude 1.
  EXPECT_GT(g_stick.pushed, g_stick.ticks * 9 / 10);
  EXPECT_NEAR(g_stick.raw, 0.25f, 1e-5f);
  EXPECT_EQ(g_stick.headingMismatch, 0) << "the world heading is the camera's code plus the raw angle";
  EXPECT_EQ(g_stick.unsmoothed, 0) << "a steady stick's smoothed angle is its heading";
  // The button's presses and releases are seen once each, every forty
  // ticks (a package drives two engine ticks, so an edge may move by one).
  const int cycles = g_stick.ticks / 40;
  EXPECT_NEAR(g_stick.presses, cycles, cycles / 10 + 2);
  EXPECT_NEAR(g_stick.releases, cycles, cycles / 10 + 2);
  // The contexts chosen through the match: never context 1.
  EXPECT_EQ(g_stick.contexts[2], 0);
}

// ---- the first lesson of the tutorial ------------------------------------------------

// The user follows the lesson: the stick up, right, down and left as each
// step asks (nothing while the lesson talks), again and again until the
// step is confirmed.
OrbaInput::PadState FollowTheLesson() {
  OrbaInput::PadState p{};
  // Pushed for ten ticks, let go for ten, as a user tries again.
  if ((GAME_flow().tick / 10) % 2) return p;
  switch (GetTutorialState()) {
    case 2: p.actions[21].value = 255; break;  // up (control 0 positive)
    case 4: p.actions[22].value = 255; break;  // right
    case 3: p.actions[20].value = 255; break;  // down
    case 5: p.actions[23].value = 255; break;  // left
    default: break;
  }
  return p;
}

std::vector<std::int32_t> g_states;
constexpr std::int32_t kLessonTicks = 60 * 60;
void WatchLesson(TickSection section) {
  if (section != TICK_SECTION_END) return;
  const std::int32_t state = GetTutorialState();
  if (g_states.empty() || g_states.back() != state) g_states.push_back(state);
  // A lesson's match has no clock: it ends with the lesson, or here.
  if (GAME_flow().tick >= kLessonTicks) g_mainLoopState = 3;
}

// Lesson 1 played from the client's record (the tutorial kind 0) with the
// user pushing the stick: the opening text, then after five seconds the
// first step. The lesson's restarts of play release the keeper's hold,
// which once asked for the restart again without end.
TEST_F(UserPad, TheFirstLessonPlaysFromTheRecordThroughItsRestarts) {
  record->hasPracticeScenario = 1;
  record->practiceScenarioId = 0;
  // What the match set-up writes for that kind before the match loads.
  Settings::Instance().SetInt("PRACTICE_MODE", 30);
  Settings::Instance().SetInt("PRACTICE_PLAYERS", 1);
  Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", 0);
  g_states.clear();
  g_script = &FollowTheLesson;
  GAME_setTickProfiler(&WatchLesson);
  PlayMatch();
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_MODE"), 30);
  // Before the first start of play the tutorial has not begun.
  ASSERT_FALSE(g_states.empty());
  if (g_states[0] == 0) g_states.erase(g_states.begin());
  const std::vector<std::int32_t> steps(g_states.begin(), g_states.begin() + std::min<std::size_t>(g_states.size(), 2));
  EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 2}));
  EXPECT_GE(GAME_flow().tick, kLessonTicks) << "the lesson's match played on";
}

}  // namespace
