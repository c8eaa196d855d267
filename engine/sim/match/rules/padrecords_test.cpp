// Pad readings: the stick's angle and magnitude, press and release edges
// by control type, the layouts of the button configurations and rows with
// their value conversions, the row by situation, the direction smoothing
// and the quantised direction.
#include <gtest/gtest.h>

#include "engine/sim/game/playkind_testing.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"

namespace {

using pitchtest::PitchTest;

// Covers the scale, the dead zone and the clamp. The cases 15 and 16 stand on either side of the
// 0.125 limit, as 15/127 is 0.118 and 16/127 is 0.126.
TEST(pad_records_Stick, MagnitudeIsTheLargerComponent) {
  const struct {
    std::int32_t x, y;
    float angle, magnitude;
  } cases[] = {
      {127, 127, 0.125f, 1.0f},   // a full diagonal is 1, not the root of 2
      {0, 127, 0.0f, 1.0f},
      {127, 0, 0.25f, 1.0f},
      {-127, 0, -0.25f, 1.0f},
      {0, -64, 0.5f, 64 / 127.0f},
      {15, 0, 0.0f, 0.0f},        // below 0.125: no stick
      {16, 0, 0.25f, 16 / 127.0f},
      {0, 0, 0.0f, 0.0f},
      {32767, 0, 0.25f, 1.0f},    // analog values scaled by 128 clamp to 1
  };
  for (const auto& c : cases) {
    // Neither output can be -9, so a result left unwritten fails the comparison.
    float a = -9, m = -9;
    PAD_stickToAngle(c.x, c.y, &a, &m);
    EXPECT_FLOAT_EQ(m, c.magnitude) << c.x << "," << c.y;
    EXPECT_NEAR(a, c.angle, 1e-6f) << c.x << "," << c.y;
  }
}

// Each row is one step from a previous to a current value. The type 1 rows probe both thresholds:
// 64 is still outside the pressed range, while a previous -64 no longer gives an edge on the way
// to -65.
TEST(pad_records_Edges, PressAndReleaseByControlType) {
  const struct {
    std::int32_t type, previous, current;
    bool pressed, released;
  } cases[] = {
      {1, 64, 65, true, false},   {1, 64, 64, false, false}, {1, -63, -65, true, false},
      {1, -64, -65, false, false}, {1, 65, 127, false, false}, {1, 63, 65, true, false},
      {1, -65, -70, false, false},
      {2, 0, 5, true, false},     {2, 5, 0, false, false},   {3, 0, 1, true, false},
      {3, 1, 0, false, true},     {4, 200, 0, false, true},  {4, 0, 30, true, false},
      {6, 0, 256, true, false},   {6, 256, 0, false, false}, {0, 0, 1, false, false},
      {5, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PAD_controlJustPressed(c.type, c.previous, c.current), c.pressed)
        << c.type << ": " << c.previous << " -> " << c.current;
    EXPECT_EQ(PAD_controlJustReleased(c.type, c.previous, c.current), c.released)
        << c.type << ": " << c.previous << " -> " << c.current;
  }
}

// The last three cases leave the tables: configuration 5, row 3 and control 30 must all map to
// themselves.
TEST(pad_records_Layout, TheConfigurationsExchangeTheirControls) {
  const struct {
    std::int32_t config, row, from, to;
  } cases[] = {
      {0, 1, 7, 7},  {1, 0, 7, 9},  {1, 0, 9, 7},  {1, 1, 7, 9},   {1, 1, 8, 7},  {1, 1, 9, 10}, {1, 1, 10, 8},
      {1, 2, 7, 7},  {1, 2, 8, 9},  {1, 2, 10, 8}, {2, 0, 0, 4},   {2, 2, 5, 1},  {2, 1, 7, 7},  {3, 0, 4, 0},
      {3, 0, 9, 7},  {3, 1, 10, 8}, {3, 2, 9, 10}, {4, 1, 7, 13},  {4, 1, 13, 7}, {4, 0, 7, 7},  {4, 2, 13, 13},
      {5, 0, 7, 7},  {1, 3, 7, 7},  {3, 1, 30, 30},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PAD_layoutTarget(c.config, c.row, c.from), c.to) << c.config << "/" << c.row << ": " << c.from;
  // Every row is a permutation: no two logical controls share a target.
  for (int config = 0; config < 5; ++config)
    for (int row = 0; row < 3; ++row) {
      // Marks each target as it is hit. Distinct targets for all 33 controls mean that
      // PAD_applyLayoutValues writes every output exactly once.
      bool seen[kPadLayoutControls] = {};
      for (int i = 0; i < kPadLayoutControls; ++i) {
        const std::int32_t t = PAD_layoutTarget(config, row, i);
        ASSERT_FALSE(seen[t]) << config << "/" << row << ": " << i;
        seen[t] = true;
      }
    }
}

// Configuration 3 exchanges 0 with 4 and 1 with 5, which crosses the digital and analog pairs, so
// both conversions run in one call.
TEST(pad_records_Layout, ValuesConvertBetweenDigitalAndAnalogSticks) {
  // Controls 0,1 digital sticks (type 1), 4,5 analog (type 2).
  const std::uint8_t types[6] = {1, 1, 0, 0, 2, 2};
  std::int16_t in[kPadLayoutControls] = {};
  in[0] = 100;  // digital -> analog target: 1
  in[1] = -30;  // within +-64: 0
  in[4] = 3;    // analog -> digital target: x 128
  in[5] = -2;
  in[9] = 7;
  std::int16_t out[kPadLayoutControls];
  PAD_applyLayoutValues(in, out, 3, 0, types);
  EXPECT_EQ(out[4], 1);
  EXPECT_EQ(out[5], 0);
  // 3 times 128 is 384, and -2 times 128 is -256 for the next control.
  EXPECT_EQ(out[0], 384);
  EXPECT_EQ(out[1], -256);
  EXPECT_EQ(out[7], 7) << "9 and 7 exchange in configuration 3";
  EXPECT_EQ(out[9], 0);
  // Configuration 0 has no moves in any row, so no control meets a target of another type and all
  // values come back unchanged.
  PAD_applyLayoutValues(in, out, 0, 1, types);
  for (int i = 0; i < kPadLayoutControls; ++i) EXPECT_EQ(out[i], in[i]) << i;
}

class pad_records_Smoothing : public ::testing::Test {
 protected:
  TestSettingsStore store;
};

// Follows one record through a pending snap, a stepped turn and a reversal, then a second record
// through the threshold snap.
TEST_F(pad_records_Smoothing, AReversalSnapsAndAHundredDegreeTurnIsStepped) {
  Settings::Instance().SetInt("DIGITAL_SNAPTOANGLE", 110);
  PadState s{};
  // Without a direction the facing of 0.1 is taken over and the snap armed for the next call.
  PAD_smoothAngle(&s, false, 0, 0.1f);
  EXPECT_FLOAT_EQ(s.smoothedAngle, 0.1f);
  EXPECT_EQ(s.snapPending, 1);
  PAD_smoothAngle(&s, true, 0.0f, 0);
  EXPECT_FLOAT_EQ(s.smoothedAngle, 0.0f) << "the pending snap";
  EXPECT_EQ(s.snapPending, 0);
  // 100 degrees: steps of 20, then 10, then 4 degrees.
  const float d = 100.0f / 360;
  float last = 0;
  std::vector<int> steps;
  // 100 degrees takes one step of 20 to leave 80, four of 10 to leave 40 and ten of 4 to arrive,
  // 15 in all. The limit of 30 ends the loop if the angle never arrives.
  for (int t = 0; t < 30 && MATH_wrapTurns(d - s.smoothedAngle) > 1e-5f; ++t) {
    PAD_smoothAngle(&s, true, d, 0);
    // The angle is in turns, so the difference is scaled to degrees and rounded before it is
    // compared with whole steps.
    steps.push_back(int(std::lround((s.smoothedAngle - last) * 360)));
    last = s.smoothedAngle;
  }
  ASSERT_GE(steps.size(), 4u);
  EXPECT_EQ(steps[0], 20);
  EXPECT_EQ(steps[1], 10);
  EXPECT_EQ(steps.back(), 4);
  for (int v : steps) EXPECT_TRUE(v == 20 || v == 10 || v == 4) << v;
  // A reversal: the target jumps half a turn.
  PAD_smoothAngle(&s, true, MATH_wrapTurns(d + 0.5f), 0);
  EXPECT_FLOAT_EQ(s.smoothedAngle, MATH_wrapTurns(d + 0.5f));
  // Past the snap threshold (here 90 degrees) a turn snaps at once.
  Settings::Instance().SetInt("DIGITAL_SNAPTOANGLE", 90);
  // A fresh record has no snap pending, so the jump to 100 degrees below can come only from the
  // threshold of 90.
  PadState u{};
  PAD_smoothAngle(&u, true, 0, 0);
  EXPECT_EQ(u.smoothedAngle, 0.0f) << "on target: no step";
  PAD_smoothAngle(&u, true, 100.0f / 360, 0);
  EXPECT_FLOAT_EQ(u.smoothedAngle, 100.0f / 360);
  Settings::Instance().SetInt("DIGITAL_SNAPTOANGLE", 110);
}

// Gives a player of team 0 the first controller slot, so that tests can script the slot's pad
// record and read it back through the player.
class pad_records_Player : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    StartMatch();
    Step(2);
    p = P(0, 9);
    // Only the player's side of the link is set, which is enough for the readings tested here, as
    // they start from p->controller.
    p->controller = &CONTROL_slot(0);
    PAD_resetAll();
    // Fetched once and used by the tests, as the record stays at the same address.
    s = PAD_state(p->controller);
  }
  // The slot, the setting and the restart kind are shared state outside the fixture, so they are
  // put back before the base class tears down.
  void TearDown() override {
    p->controller = nullptr;
    Settings::Instance().SetInt("QUANTIZE_ANALOG_PAD_ANGLE", 0);
    GAME_flow().restartKind = 0;
    PitchTest::TearDown();
  }
  Player* p = nullptr;
  PadState* s = nullptr;
};

// With steps of 45 degrees, 72 degrees lies nearer to 90 than to 45, so a quantised reading is
// 0.25 and an unquantised one stays at 0.2.
TEST_F(pad_records_Player, ConfigurationsTwoAndThreeQuantiseEvenWithTheSettingOff) {
  s->stickHeading = 0.2f;  // 72 degrees
  s->stickDeflection = 1;
  Settings::Instance().SetInt("QUANTIZE_ANALOG_PAD_ANGLE", 0);
  const struct {
    std::int32_t config;
    float want;
  } cases[] = {{0, 0.2f}, {1, 0.2f}, {2, 0.25f}, {3, 0.25f}, {4, 0.2f}};
  for (const auto& c : cases) {
    s->buttonConfig = c.config;
    EXPECT_FLOAT_EQ(PAD_getQuantisedDirection(p), c.want) << c.config;
  }
  s->buttonConfig = 0;
  Settings::Instance().SetInt("QUANTIZE_ANALOG_PAD_ANGLE", 1);
  EXPECT_FLOAT_EQ(PAD_getQuantisedDirection(p), 0.25f);
  s->stickHeading = -0.49f;
  EXPECT_FLOAT_EQ(PAD_getQuantisedDirection(p), -0.5f) << "rounded to half a turn, wrapped";
}

// Changes one condition at a time: the kind of play, the holder's team and the player's task.
TEST_F(pad_records_Player, TheLayoutRowFollowsTheSituation) {
  GAME_testSetPlayKind(PLAY_KICKOFF);
  EXPECT_EQ(PAD_chooseLayoutRow(p), 2);
  // The match's throw-in is restart 1: not the kick-off's row.
  GAME_flow().restartKind = RK_THROWIN;
  BALL_state().possessor = nullptr;
  EXPECT_EQ(PAD_chooseLayoutRow(p), 0);
  GAME_testSetPlayKind(PLAY_IN_PLAY);
  EXPECT_EQ(PAD_chooseLayoutRow(p), 0);
  // An opponent now holds the ball, which gives row 1 as long as the player's task is neither
  // dribbling nor first touch.
  BALL_state().possessor = P(1, 4);
  EXPECT_EQ(PAD_chooseLayoutRow(p), 1);
  // The task is kept and restored so that the last check differs from the row 1 case only in the
  // holder's team.
  const std::int32_t task = p->task;
  p->task = PT_DRIBBLE;
  EXPECT_EQ(PAD_chooseLayoutRow(p), 0);
  p->task = task;
  // A teammate in possession gives row 0 even with the original task.
  BALL_state().possessor = P(0, 4);
  EXPECT_EQ(PAD_chooseLayoutRow(p), 0);
  BALL_state().possessor = nullptr;
}

}  // namespace
