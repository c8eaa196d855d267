// The tactic buttons on a real match's teams and controller records: the
// press of each input, its indicator window and its events.
#include "engine/sim/match/tactics/tacticbuttons.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"

namespace {

// Plays button presses into controller record 3, tied to a player of team 1, and checks the team
// data, the indicators and the events that follow. Press writes the pad's commands by hand and
// runs the controller sweep once, so the indicator window moves on where a test calls
// INDICATOR_tick. Quick keeps the latest quick tactic event in a static copy, while Count searches
// the fixture's recorded events. SetUp resets the quick tactics and the indicator table because
// both are global and outlive a test.
class TacticButtons : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    StartMatch();
    TACTICS_resetQuickTactics();
    // An indicator an earlier test left showing would make a first press a
    // second one.
    INDICATOR_table() = IndicatorTable{};
    pad = &CONTROL_slot(3);
    pad->player = P(1, 6);
    state = PAD_state(pad);
    // Press writes through this pointer, so a missing pad has to end the test here.
    ASSERT_NE(state, nullptr);
    for (std::int32_t& v : TEAM_getData(1).tactics) v = 0;
    EVENTBUS_register(190, 0, &TacticButtons::Quick);
    // The copy is static and would otherwise still hold the previous test's event.
    last = QuickTacticEvent{};
  }
  void TearDown() override {
    // Controller records are global too: a player left here would be picked up by a later sweep.
    pad->player = nullptr;
    pitchtest::PitchTest::TearDown();
  }
  std::vector<std::int32_t> RecordedEvents() const override { return {190, 191, 192}; }
  // Static because the bus takes a plain function. It copies the payload, since the sender's event
  // is a local that is gone after the send.
  static void Quick(std::int32_t, const void* payload) { std::memcpy(&last, payload, sizeof last); }
  // One tick with the input held at the value after a tick without it.
  void Press(std::int32_t input, std::int16_t value, bool modifier = false) {
    std::memset(state->previousCommands, 0, sizeof state->previousCommands);
    std::memset(state->commands, 0, sizeof state->commands);
    state->commands[input] = value;
    if (modifier) {
      state->commands[TACTIC_INPUT_MODIFIER] = 1;
      // Set in the previous tick as well, which shows that the modifier works while held and needs
      // no new press.
      state->previousCommands[TACTIC_INPUT_MODIFIER] = 1;
    }
    TACTICS_checkAllControllers();
  }
  static std::int32_t Count(std::int32_t id) {
    std::int32_t n = 0;
    for (std::int32_t e : events()) n += e == id;
    return n;
  }
  ControllerSlot* pad = nullptr;
  PadState* state = nullptr;
  static QuickTacticEvent last;
};
QuickTacticEvent TacticButtons::last;

TEST_F(TacticButtons, EachDirectionTogglesItsQuickTactic) {
  struct Case {
    std::int32_t input;
    std::int16_t value;
    bool modifier;
    std::int32_t index;
  } cases[] = {{4, 1, true, 7},  {4, -1, true, 6}, {4, 1, false, 3},  {4, -1, false, 2},
               {5, 1, true, 4},  {5, -1, true, 5}, {5, 1, false, 0},  {5, -1, false, 1}};
  for (const Case& c : cases) {
    // Each index sets its own slot so the toggles can be told apart.
    for (std::int32_t i = 0; i < kQuickTactics; ++i) TACTICS_quickTactic(1, i) = QuickTactic{i % 7, 10 + i};
    for (std::int32_t& v : TEAM_getData(1).tactics) v = 0;
    Press(c.input, c.value, c.modifier);
    // Indices 0 and 7 both fall on slot 0 here, but their values 10 and 17 still tell them apart.
    const std::int32_t slot = c.index % 7;
    EXPECT_EQ(TEAM_getData(1).tactics[slot], 10 + c.index) << c.input << " " << c.value << " " << c.modifier;
    EXPECT_EQ(last.side, 1);
    EXPECT_EQ(last.secondGroup, c.index >= 4 ? 1 : 0);
    // The flags are numbered within the group: index 6 is on[2] of the second group.
    EXPECT_EQ(last.on[c.index % 4], 1);
  }
  // A held control is not a new press.
  const std::int32_t before = Count(190);
  std::memset(state->commands, 0, sizeof state->commands);
  std::memset(state->previousCommands, 0, sizeof state->previousCommands);
  state->previousCommands[4] = 1;
  state->commands[4] = 1;
  TACTICS_checkAllControllers();
  EXPECT_EQ(Count(190), before);
}

TEST_F(TacticButtons, AQuickTacticToggledTwiceReturnsToZero) {
  // By default tactic 7 sets slot 4 to 2. A 1 in the same slot of side 0 would reveal a toggle
  // that reached the wrong side.
  TEAM_getData(0).tactics[4] = 1;
  TACTICS_toggleQuickTactic(7, 1);
  EXPECT_EQ(TEAM_getData(1).tactics[4], 2);
  EXPECT_EQ(last.on[3], 1);
  TACTICS_toggleQuickTactic(7, 1);
  EXPECT_EQ(TEAM_getData(1).tactics[4], 0);
  EXPECT_EQ(last.on[3], 0);
  EXPECT_EQ(Count(190), 2);
  EXPECT_EQ(TEAM_getData(0).tactics[4], 1) << "the other side's slot is untouched";
}

TEST_F(TacticButtons, MentalityFirstPressShowsSecondChanges) {
  // 2 is the last of the three mentalities, so the change also exercises the wrap to 0.
  TEAM_getData(1).teamMentality = 2;
  Press(TACTIC_INPUT_MENTALITY, 1);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 2) << "the first press only shows";
  EXPECT_EQ(Count(191), 0);
  // One tick short of the 100-tick window, so the next press still finds the indicator showing.
  for (int i = 0; i < 99; ++i) INDICATOR_tick();
  Press(TACTIC_INPUT_MENTALITY, 1);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 0) << "wraps after 2";
  EXPECT_EQ(Count(191), 1);
  // The shown window lasts 100 ticks from the last press.
  for (int i = 0; i < 100; ++i) INDICATOR_tick();
  // The window has run out, so this counts as a first press again: it shows the 0 and sends
  // nothing.
  Press(TACTIC_INPUT_MENTALITY, 1);
  EXPECT_EQ(TEAM_getData(1).teamMentality, 0);
  EXPECT_EQ(Count(191), 1);
}

// Each tactic indicator names its side in its first value, whatever the
// value it shows (the second): the HUD draws the side's display by it.
TEST_F(TacticButtons, TheIndicatorsCarryTheSideFirstAndTheValueSecond) {
  const auto live = [](std::int32_t type) -> const Indicator* {
    const IndicatorTable& t = INDICATOR_table();
    for (int i = 0; i < t.count; ++i)
      if (t.entries[i].remaining > 0 && t.entries[i].type == type) return &t.entries[i];
    return nullptr;
  };
  for (std::int32_t mentality : {0, 1, 2}) {
    // With an empty table each press is a first press, which shows the mentality under test
    // without changing it.
    INDICATOR_table() = IndicatorTable{};
    TEAM_getData(1).teamMentality = mentality;
    Press(TACTIC_INPUT_MENTALITY, 1);
    const Indicator* e = live(kMentalityIndicator + 1);
    ASSERT_NE(e, nullptr) << mentality;
    EXPECT_EQ(e->values[0], 1.0f) << "mentality " << mentality;
    EXPECT_EQ(e->values[1], float(mentality)) << "mentality " << mentality;
  }
  INDICATOR_table() = IndicatorTable{};
  Press(TACTIC_INPUT_PRESET, 1);
  // 16 is the preset base type 15 plus side 1; 18 below is the quick tactic base 17 plus side 1.
  const Indicator* preset = live(16);
  ASSERT_NE(preset, nullptr);
  EXPECT_EQ(preset->values[0], 1.0f);
  EXPECT_EQ(preset->values[1], float(TACTICS_getActivePreset(1)));
  // Up with the modifier toggles index 7, hence the 1 for the second group in the value checked
  // below.
  Press(TACTIC_INPUT_GROUP_A, 1, true);
  const Indicator* quick = live(18);
  ASSERT_NE(quick, nullptr);
  EXPECT_EQ(quick->values[0], 1.0f);
  EXPECT_EQ(quick->values[1], 1.0f) << "the second group";
}

TEST_F(TacticButtons, PresetFirstPressShowsSecondCycles) {
  const std::int32_t before = TACTICS_getActivePreset(1);
  Press(TACTIC_INPUT_PRESET, 1);
  EXPECT_EQ(TACTICS_getActivePreset(1), before);
  EXPECT_EQ(Count(192), 0);
  // No indicator tick has passed, so this press falls inside the window. The event is checked, not
  // the preset it lands on.
  Press(TACTIC_INPUT_PRESET, 1);
  EXPECT_EQ(Count(192), 1);
}

TEST_F(TacticButtons, AControllerWithoutAPlayerDoesNothing) {
  pad->player = nullptr;
  Press(TACTIC_INPUT_MENTALITY, 1);
  // Pressed twice because even a working first press sends no event; only a second one could
  // reveal a change.
  Press(TACTIC_INPUT_MENTALITY, 1);
  Press(5, 1);
  EXPECT_EQ(Count(190) + Count(191), 0);
}

}  // namespace
