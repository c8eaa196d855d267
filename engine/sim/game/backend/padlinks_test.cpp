// The pad records of a match played from a record: each carries its user's
// mouse flag from the record, and a vibration shakes only a device of this
// machine's user.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputsetup.h"
#include "engine/main/inputstep.h"
#include "engine/main/startup.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/input/vibration.h"
#include "engine/platform/sys/gametimer.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/gamematchsim.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/tickprofile.h"
#include "engine/sim/match/rules/pad.h"

namespace {

// Slots 3 and 4 are pads of the pad library (its users 0 and 1).
class LibraryPads : public OrbaInput::NamedTestDevices {
 public:
  LibraryPads() : NamedTestDevices("Keyboard pad", "Pad 1", "Pad 2", "Pad 3") {
    for (int s = 3; s <= 4; ++s) {
      InputSystem::DevicePollerInfo info = NamedTestDevices::GetPoller(s)->Info();
      info.slotId = OrbaInput::kPadLibrarySlotFlag | (s - 3);
      pads_[s - 3] = std::make_unique<OrbaInput::NamedTestPoller>(info);
    }
  }
  InputSystem::DevicePoller* GetPoller(std::int32_t slot) override {
    if (slot == 3 || slot == 4) return pads_[slot - 3].get();
    return NamedTestDevices::GetPoller(slot);
  }

 private:
  std::unique_ptr<InputSystem::DevicePoller> pads_[2];
};

class PadLinks : public BackEndMatchTest {
 protected:
  void SetUp() override {
    BackEndMatchTest::SetUp();
    Settings::Instance().SetInt("HALF_SECONDS", 2);
    Settings::Instance().SetInt("HOME_TEAM", kSampleTeamIds[0]);
    Settings::Instance().SetInt("AWAY_TEAM", kSampleTeamIds[1]);
    record = std::make_unique<Tarn::CParMatch>();
    Tarn::InitParMatch(*record);
    record->simEngineRandomSeed = 91;
    // The local user (0) plays pad 1 with the mouse, user 1 pad 2 without.
    record->mGameSetup.userCount = 2;
    record->users[0].sideAssignment = 0;
    record->users[0].controllerId = 3;
    record->users[0].useMouse = 1;
    record->users[1].sideAssignment = 1;
    record->users[1].controllerId = 4;
    record->users[1].useMouse = 0;
    MAIN_setMatchRecord(record.get());
    GAME_setRecordCallback(&provider);
    // The start-up's steps that hand the pad records out.
    MAIN_setSeam("input assigner reset", MAIN_resetInputAssigner);
    MAIN_setSeam("highlight mode", MAIN_initHighlightMode);
    g_mainBusy = 0;
  }
  void TearDown() override {
    MAIN_setSeam("input assigner reset", nullptr);
    MAIN_setSeam("highlight mode", nullptr);
    VIBRATION_setPadFunctions(VIBRATION_PadFunctions::BuiltIn());
    VIBRATION_setHooks(VIBRATION_Hooks{});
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
  std::unique_ptr<Tarn::CParMatch> record;
};

// What the match's pad records held at one tick of its first half.
struct Seen {
  bool taken = false;
  std::int32_t record0 = -2, record1 = -2;
  bool attached0 = false, attached1 = false;
  std::uint8_t mouse0 = 9, mouse1 = 9;
  std::vector<int> shaken;  // the pad library users set, per PAD_vibrate below
  std::vector<int> afterEach;
};
Seen g_seen;
std::vector<int> g_shaken;

void SampleAtTick(TickSection section) {
  if (section != TICK_SECTION_END || g_seen.taken || GAME_flow().tick < 120) return;
  g_seen.taken = true;
  g_seen.record0 = OrbaInput::GetPadRecordIndex(3, 0);
  g_seen.record1 = OrbaInput::GetPadRecordIndex(4, 1);
  g_seen.attached0 = CONTROL_slot(0).player != nullptr;
  g_seen.attached1 = CONTROL_slot(1).player != nullptr;
  g_seen.mouse0 = PAD_state(&CONTROL_slot(0))->useMouse;
  g_seen.mouse1 = PAD_state(&CONTROL_slot(1))->useMouse;
  // User 1's pad is a peer's machine's; record 7 no device carries.
  for (int record : {1, 0, 7}) {
    PAD_vibrate(&CONTROL_slot(record), 4, 0, 5);
    g_seen.afterEach.push_back(int(g_shaken.size()));
  }
  g_seen.shaken = g_shaken;
}

TEST_F(PadLinks, EachPadRecordCarriesItsUsersMouseFlagAndOnlyTheLocalOneVibrates) {
  Settings::Instance().SetInt("OPTIONS/VIBRATION1", 1);
  Settings::Instance().SetInt("OPTIONS/VIBRATION2", 1);
  static LibraryPads devices;
  VIBRATION_Hooks hooks;
  hooks.devices = [] { return static_cast<InputSystem::DeviceManager*>(&devices); };
  hooks.now = [] { return std::uint32_t(1000); };
  VIBRATION_setHooks(hooks);
  g_shaken.clear();
  VIBRATION_PadFunctions f;
  f.setVibration = [](int user, std::uint16_t, std::uint16_t) {
    g_shaken.push_back(user);
    return true;
  };
  VIBRATION_setPadFunctions(f);
  g_seen = Seen{};
  GAME_setTickProfiler(&SampleAtTick);
  PlayMatch();
  GAME_setTickProfiler(nullptr);

  ASSERT_TRUE(g_seen.taken);
  ASSERT_EQ(OrbaInput::InputStepServices::Current().LocalUser(), 0);
  // The input step handed record 0 to user 0's pad and record 1 to user 1's.
  ASSERT_EQ(g_seen.record0, 0);
  ASSERT_EQ(g_seen.record1, 1);
  ASSERT_TRUE(g_seen.attached0 && g_seen.attached1);
  EXPECT_EQ(g_seen.mouse0, 1);
  EXPECT_EQ(g_seen.mouse1, 0);
  EXPECT_EQ(g_seen.afterEach, (std::vector<int>{0, 1, 1}));
  EXPECT_EQ(g_seen.shaken, std::vector<int>{0});
  EXPECT_EQ(VIBRATION_padLevel(0), 4);
  EXPECT_EQ(VIBRATION_padDuration(0), 10) << "twice the record's duration";
}

}  // namespace
