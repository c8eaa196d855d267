// Skill-move gestures from a real pad: an SDL virtual joystick's stick read
// by the device manager through its mapping table, written into the
// controller record as every tick writes it, turned into the pad's stick
// heading by the pad update, and recorded into a dribbler's stick history,
// which the gesture matcher reads against the sample bank's skill moves.
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "engine/main/inputstep.h"
#include "engine/main/virtualpad_testing.h"
#include "engine/platform/input/padrecord.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/platform/util/engmath.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"

using namespace OrbaInput;

namespace {

constexpr int kFirstPadSlot = 3;
constexpr int kControlSlot = 3;
constexpr std::int16_t kAxisMax = 32767, kAxisMin = -32768;

// The dribbling code's view of the players in this program: the pad's
// stick of the player's controller and a dribble record of the test's own
// (the match's live bindings belong to the players' programs).
class PadDribblers : public DribblePlayers {
 public:
  DRIBBLE_INFO_DEF info{};
  DribblePlayerFields fields{};
  DRIBBLE_INFO_DEF* Info(const Player*) override { return &info; }
  DribblePlayerFields* Fields(const Player*) override { return &fields; }
  void SetTask(Player*, std::int32_t, std::int32_t, bool) override {}
  std::int32_t Side(const Player*) override { return 1; }
  std::int32_t EndIndex(std::int32_t side) override { return side; }
  Player* PlayerAt(std::int32_t, std::int32_t) override { return nullptr; }
  bool TeamInPhaseZero(std::int32_t) override { return false; }
  bool StickDirection(const Player* p, float* heading) override {
    return p && p->controller && PAD_getStickDirection(p->controller, heading);
  }
  float StickMagnitude(const Player* p) override {
    return p && p->controller ? PAD_getStickDeflection(p->controller) : 0.0f;
  }
  float KickPowerGauge(const Player*) override { return 0; }
  bool SprintHeld(const Player*) override { return false; }
  bool IsUser(const Player* p) override { return p && p->controller; }
  Player* ChooseBallChaser(std::int32_t, const Player*) override { return nullptr; }
  void ReactToDribbler(std::int32_t, const Player*) override {}
  void EnterTouchState(Player*, std::int32_t) override {}
  float TrapTouchValue(const Player*) override { return 0; }
  std::int32_t ReachTicks(const Player*) override { return 10; }
  const Player* FindLookPartner(const Player*, float) override { return nullptr; }
  void LookAt(const Player*, const COORD3&) override {}
  void AnnounceTouch(const Player*, std::int32_t, const COORD3&) override {}
  void AnnounceMove(const Player*, std::int32_t, bool) override {}
  void ForgetFreeKick() override {}
  void ReportDribbleLength(const Player*, std::int32_t) override {}
  bool OneTwoPasserTurn(const Player*) override { return false; }
  void StartAttackRun(const Player*, const COORD3&, std::int32_t) override {}
  void CountClearance(const Player*, bool) override {}
  bool LeftFooted(const Player*) override { return false; }
  float AttributeFraction(const Player*, std::int32_t) override { return 0.5f; }
  void EnterFollowThrough(Player*, const MOVERT::CannedSequence*, bool, std::int32_t, const COORD3&) override {}
  std::int32_t Situation() override { return 9; }
  void RecordShot(const Player*) override {}
  void NotifyShotComing(const Player*) override {}
  std::int32_t ShotLineClass(const Player*) override { return 1; }
};

class GesturePad : public pitchtest::PitchTest {
 protected:
  // The match plays on the sample bank, whose skill moves carry gestures.
  std::string BankText() const override { return pitchtest::SampleBankText(); }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    input.Open();
    StartMatch();
    DRIBBLE_connect(&dribblers);
    slot = &CONTROL_slot(kControlSlot);
    p = P(1, 6);
    slot->player = p;
    p->controller = slot;
  }
  void TearDown() override {
    if (slot) slot->player = nullptr;
    if (p) p->controller = nullptr;
    DRIBBLE_connect(nullptr);
    input.Close();
    pitchtest::PitchTest::TearDown();
  }
  // One tick of input with the stick at (x, y): the pad polled, its
  // controls written into the controller record's user half, the pad
  // updated, and the dribbler's history pushed and the stick recorded.
  void Tick(InputSystem::DevicePoller* poller, std::int16_t x, std::int16_t y) {
    platform::SetVirtualAxis(pad, 0, x);
    platform::SetVirtualAxis(pad, 1, y);
    DeviceState d{};
    poller->Poll(d);
    ASSERT_EQ(d.type, kStatePad);
    std::int16_t controls[PAD_CONTROLS] = {};
    WritePadControls(StateOf<OrbaInput::PadState>(d), controls, nullptr, 0);
    std::int16_t record[2][kPadLayoutControls];
    std::memcpy(record, slot->states[slot->current & 1], sizeof record);
    for (int i = 0; i < kPadLayoutControls && i < PAD_CONTROLS; ++i) record[1][i] = controls[i];
    std::memcpy(slot->states[slot->current & 1], record, sizeof record);
    PAD_update(kControlSlot);
    SIM_setNow(SIM_now() + 1);
    DRIBBLE_pushStickHistory(p);
    DRIBBLE_recordStick(p, 0);
  }
  std::uint32_t Newest() const {
    const DEKE_INFO_DEF& d = dribblers.info.deke;
    return d.history[(d.historyStart + d.historyCount - 1) % kStickHistoryEntries].code;
  }
  const MOVERT::Sequence* Seq(const char* name) const { return bank_->Bank()->FindSequence(name); }
  padtest::PadWindow input;
  int& pad = input.pad;
  ControllerSlot* slot = nullptr;
  Player* p = nullptr;
  PadDribblers dribblers;
};

TEST_F(GesturePad, AStickSweepReachesTheGestureMatcherUnchanged) {
  pad = platform::AttachVirtualController("Gesture Pad", 11, 0, 0);
  if (pad < 0) GTEST_SKIP() << "SDL gives no virtual joystick";
  ControllerConfig config;
  const unsigned e = config.AddEntry("gesture pad", "", 3);
  // Axis 1 (y) onto the stick's up and down actions, axis 0 (x) onto its
  // left and right, by their negative (kind 7) and positive (8) halves.
  for (ControlMapping m : {ControlMapping{1, 20, 7}, ControlMapping{1, 21, 8}, ControlMapping{0, 23, 7},
                           ControlMapping{0, 22, 8}})
    ASSERT_TRUE(config.AddMapping(e, 0, m));
  PCDeviceManager devices(&config);
  InputSystem::DevicePoller* poller = padtest::FindPadPoller(devices, kFirstPadSlot, "gesture pad");
  ASSERT_NE(poller, nullptr) << "the virtual pad is read through its section";

  // The gestures are measured from where the stick pushed up points (the
  // reference facing, frozen as while a move plays).
  Tick(poller, 0, kAxisMin);
  float up = 0;
  ASSERT_TRUE(PAD_getStickDirection(slot, &up)) << "the stick pushed up gives a heading";
  dribblers.info.deke.skillActive = 1;
  dribblers.info.deke.referenceFacing = up;

  // Every input's history entry is the pad heading's code relative to the
  // facing: up, the two diagonals, the sides, back, and centred.
  const std::pair<std::int16_t, std::int16_t> sweep[] = {{0, kAxisMin},        {kAxisMax, kAxisMin},
                                                         {kAxisMax, 0},        {kAxisMax, kAxisMax},
                                                         {0, kAxisMax},        {kAxisMin, kAxisMax},
                                                         {kAxisMin, 0},        {kAxisMin, kAxisMin}};
  std::vector<std::uint32_t> codes;
  for (const auto& [x, y] : sweep) {
    Tick(poller, x, y);
    float heading = 0;
    ASSERT_TRUE(PAD_getStickDirection(slot, &heading)) << x << ' ' << y;
    EXPECT_EQ(Newest(), DRIBBLE_stickCode(MATH_wrapTurns(heading - up))) << x << ' ' << y;
    codes.push_back(Newest());
  }
  // Eight distinct directions, forward first: the sweep goes round once.
  EXPECT_EQ(codes[0] & 0xFFFF, 0x10u);
  for (std::size_t i = 0; i < codes.size(); ++i)
    for (std::size_t j = i + 1; j < codes.size(); ++j) EXPECT_NE(codes[i] & 0xFFFF, codes[j] & 0xFFFF) << i << ' ' << j;
  Tick(poller, 0, 0);
  EXPECT_EQ(Newest(), kStickNeutral) << "a centred stick records nothing over the tick's neutral entry";

  // The two diagonals ahead, each held three ticks: the body feint whose
  // 8-direction gesture they draw matches, its mirror does not.
  for (int i = 0; i < 3; ++i) Tick(poller, kAxisMax, kAxisMin);
  const std::uint32_t first = Newest() & 0xFFFF;
  for (int i = 0; i < 3; ++i) Tick(poller, kAxisMin, kAxisMin);
  const std::uint32_t second = Newest() & 0xFFFF;
  ASSERT_TRUE((first == 0x18 && second == 0x12) || (first == 0x12 && second == 0x18)) << first << ' ' << second;
  const char* drawn = first == 0x18 ? "07_RIGHT_LEFT_A" : "07_LEFT_RIGHT_A";
  const char* mirror = first == 0x18 ? "07_LEFT_RIGHT_A" : "07_RIGHT_LEFT_A";
  std::int32_t tick = 0;
  EXPECT_TRUE(DRIBBLE_matchGesture(p, Seq(drawn), &tick)) << drawn;
  EXPECT_EQ(tick, SIM_now() - 3) << "the tick of the first diagonal's entry the match met";
  EXPECT_FALSE(DRIBBLE_matchGesture(p, Seq(mirror), nullptr)) << mirror;
}

}  // namespace
