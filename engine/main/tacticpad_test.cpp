// The tactic buttons from a real pad: an SDL virtual joystick read by the
// device manager through its mapping table, written into the match's
// controls as every tick writes them, and pressed on a real match's teams.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/main/inputstep.h"
#include "engine/main/virtualpad_testing.h"
#include "engine/platform/input/devicemanager.h"
#include "engine/platform/input/padrecord.h"
#include "engine/platform/sys/devinput.h"
#include "engine/platform/sys/winservices.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/tactics/tacticbuttons.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "platform/window/controllers.h"
#include "platform/window/focus.h"
#include "platform/window/padlib.h"
#include "platform/window/window.h"

using namespace OrbaInput;

namespace {

constexpr int kFirstPadSlot = 3;
constexpr int kMentalityButton = 4;
// The pad action the match's mentality control is written from.
constexpr std::int32_t kMentalityAction = 9;

class TacticPad : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    input.Open();
    StartMatch();
    TACTICS_resetQuickTactics();
    // The mentality shown by an earlier run of this test stays on show.
    INDICATOR_table() = IndicatorTable{};
    slot = &CONTROL_slot(3);
    slot->player = P(1, 6);
    state = PAD_state(slot);
    ASSERT_NE(state, nullptr);
  }
  void TearDown() override {
    if (slot) slot->player = nullptr;
    input.Close();
    pitchtest::PitchTest::TearDown();
  }
  // One tick: the pad polled, its controls written, laid out as the match's
  // commands after the last tick's, and the tactic buttons checked.
  void Tick(InputSystem::DevicePoller* poller) {
    DeviceState d{};
    poller->Poll(d);
    ASSERT_EQ(d.type, kStatePad);
    std::int16_t controls[PAD_CONTROLS] = {};
    WritePadControls(StateOf<OrbaInput::PadState>(d), controls, nullptr, 0);
    std::memcpy(state->previousCommands, state->commands, sizeof state->commands);
    for (int i = 0; i < kPadLayoutControls && i < PAD_CONTROLS; ++i) state->commands[i] = controls[i];
    TACTICS_checkAllControllers();
  }
  padtest::PadWindow input;
  int& pad = input.pad;
  ControllerSlot* slot = nullptr;
  ::PadState* state = nullptr;
};

TEST_F(TacticPad, TheMentalityButtonOfAVirtualJoystickShowsThenChanges) {
  pad = platform::AttachVirtualController("Tactic Pad", 11, 0, 0);
  if (pad < 0) GTEST_SKIP() << "SDL gives no virtual joystick";
  ControllerConfig config;
  const unsigned e = config.AddEntry("tactic pad", "", 3);
  ASSERT_TRUE(config.AddMapping(e, 0, ControlMapping{kMentalityButton, kMentalityAction, 2}));
  PCDeviceManager devices(&config);
  InputSystem::DevicePoller* poller = padtest::FindPadPoller(devices, kFirstPadSlot, "tactic pad");
  ASSERT_NE(poller, nullptr) << "the virtual pad is read through its section";

  TEAM_getData(1).teamMentality = 2;
  Tick(poller);
  // The first press shows the mentality, holding it does nothing more, the
  // second press changes it.
  platform::SetVirtualButton(pad, kMentalityButton, true);
  Tick(poller);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 2) << "the first press only shows";
  Tick(poller);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 2) << "held, not pressed again";
  platform::SetVirtualButton(pad, kMentalityButton, false);
  Tick(poller);
  INDICATOR_tick();
  platform::SetVirtualButton(pad, kMentalityButton, true);
  Tick(poller);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 0) << "the second press changes it (wrapping after 2)";
}

}  // namespace
