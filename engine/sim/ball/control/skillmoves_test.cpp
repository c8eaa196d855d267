// Tests of the skill moves: stick codes, gesture matching with its hold
// limits, the signature and rating gates, the slot table, the cool-down and
// energy refusals with their rate-limited events, and charging a slot.
#include "engine/sim/ball/control/skillmoves.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/simfloat.h"
#include "platform/testing/sourcedir.h"

namespace {


// Skill animations (the step words of tag 47 hold the code shifted left by
// 5): a forward-pause-forward gesture on the 4-direction
// codes, a right-then-forward gesture, a rainbow flick and a signature move
// with the same gesture, and the slot table's centred moves.
std::string SkillBank() {
  std::string bank = locotest::kFixtureBank;
  bank.replace(bank.find("categories 16"), 13, "categories 27");
  bank += R"(
seq canned SK_PAUSE category=26 flags=0x27
  tag 47 0 0 512 32 512 0 0 0
  key clip=WALK end=30 limit=30
seq canned SK_RIGHT_FWD category=26 flags=0x27
  tag 47 0 0 64 512 0 0 0 0
  key clip=WALK end=30 limit=30
seq canned 07_6SP_RAINBOW_LEFT category=26 flags=0x27
  tag 47 0 0 256 64 0 0 0 0
  key clip=WALK end=30 limit=30
seq canned 07_6SP_RAINBOW_RIGHT category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned 07_VESKARI_STEPOVER_LEFT category=26 flags=0x27
  tag 47 0 0 256 64 0 0 0 0
  key clip=WALK end=30 limit=30
seq canned 07_0SP_TRESKO category=26 flags=0x27
  key clip=WALK end=40 limit=40
seq canned 7SP_STEPOVER category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned 7SP_STEPOVER_LEFT category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned 7SP_STEPOVER_RIGHT category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned FLICK category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned 07_GENERIC_ROLLCASTLE_LEFT category=26 flags=0x27
  key clip=WALK end=30 limit=30
seq canned SK_SPRINT_WIDE category=26 flags=0x2F
  tag 23 0 0.0 0.2 0.2
  key clip=WALK end=30 limit=30
)";
  return bank;
}

int g_events[210];
void CountEvent(std::int32_t id, const void*) { ++g_events[id]; }

class SkillScene : public controltest::DribbleScene, public SkillMovePlayers {
 public:
  std::int32_t dbid = 1;
  float energy = 1;
  std::int32_t slotIds[2][4] = {};
  std::int32_t cost = 20, coolDownSeconds = 3;
  std::int32_t padCoolDown[4] = {};
  std::int32_t padWord[4] = {};
  bool local = true;
  int coolDownShown = -1, gaugeShown = 0;
  SkillScene() { SKILL_connect(this); }
  ~SkillScene() override { SKILL_connect(nullptr); }
  bool HasDatabaseId(const Player*, std::int32_t id) override { return id == dbid; }
  std::int32_t AttributeClass(const Player*, std::int32_t) override { return 1; }
  float Energy(const Player*) override { return energy; }
  void SetEnergy(Player*, float e) override { energy = e; }
  std::int32_t SlotSkillId(std::int32_t side, std::int32_t slot) override { return slotIds[side & 1][slot & 3]; }
  std::int32_t SkillCost(std::int32_t) override { return cost; }
  std::int32_t SlotCoolDownSeconds(std::int32_t) override { return coolDownSeconds; }
  std::int32_t* PadCoolDown(const Player*, std::int32_t slot) override { return &padCoolDown[slot & 3]; }
  std::int32_t* PadMessageWord(const Player*, std::int32_t slot) override { return &padWord[slot & 3]; }
  bool IsLocalController(const Player*) override { return local; }
  float EmotionLevel(std::int32_t) override { return 0; }
  std::int32_t PassType(std::int32_t) override { return 0; }
  void ShowSlotCoolDown(const Player*, std::int32_t, std::int32_t ticks) override { coolDownShown = ticks; }
  void ShowEnergyGauge(const Player*) override { ++gaugeShown; }
};

class Skill : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(SkillBank()));
    StarAnim::Init();
    DRIBBLE_resetSkillMessages();
    std::fill(std::begin(g_events), std::end(g_events), 0);
    for (int id : {193, 194, 195, 196, 197}) EVENTBUS_register(id, EVENTBUS_payloadSize(id), CountEvent);
    HUD_registerSkillSlotListener();
    p = scene.P(0, 8);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    scene.Place(p, {0, 0, 0}, 0, 3);
    scene.I(p).touchCount = 1;
    SIM_setNow(1000);
  }
  const MOVERT::Sequence* Seq(const char* name) { return MOVERT::MatchBank()->FindSequence(name); }
  // Writes the history: one entry a tick, oldest first, ending now.
  void History(const std::vector<std::uint32_t>& codes) {
    DEKE_INFO_DEF& d = scene.I(p).deke;
    d.historyStart = 0;
    d.historyCount = 0;
    const std::int32_t start = SIM_now() - static_cast<std::int32_t>(codes.size()) + 1;
    for (std::size_t i = 0; i < codes.size(); ++i) {
      SIM_setNow(start + static_cast<std::int32_t>(i));
      DRIBBLE_pushStickHistory(p);
      DEKE_INFO_DEF& dd = scene.I(p).deke;
      dd.history[(dd.historyStart + dd.historyCount - 1) % kStickHistoryEntries].code = codes[i];
    }
  }
  SkillScene scene;
  Player* p = nullptr;
};

// 4-direction codes in the high half; the 8-direction low halves do not
// matter to the 4-direction gestures.
constexpr std::uint32_t kFwd = 0x10 << 16 | 0x10, kRight = 0x02 << 16 | 0x12, kLeft = 0x08 << 16 | 0x18,
                        kBack = 0x04 << 16 | 0x04;

TEST(SkillStick, SectorCodes) {
  struct Case {
    float relative;
    std::uint32_t code;
  } cases[] = {
      {0, kFwd},
      {0.0625f, 0x10 << 16 | 0x12},    // half an eighth rounds away from zero
      {-0.0625f, 0x10 << 16 | 0x18},
      {0.125f, 0x02 << 16 | 0x12},     // half a quarter rounds away from zero
      {0.25f, 0x02 << 16 | 0x02},
      {0.375f, 0x04 << 16 | 0x06},
      {-0.5f, 0x04 << 16 | 0x04},      // -4 and -2 count as 4 and 2
      {-0.375f, 0x04 << 16 | 0x0C},
      {-0.25f, 0x08 << 16 | 0x08},
      {-0.15f, 0x08 << 16 | 0x18},
  };
  for (const Case& c : cases) EXPECT_EQ(DRIBBLE_stickCode(c.relative), c.code) << c.relative;
  EXPECT_EQ(DRIBBLE_stickSector8(-0.5f), 4);
}

TEST_F(Skill, HistoryKeepsThirtySixTicks) {
  for (int i = 0; i < 50; ++i) {
    SIM_setNow(2000 + i);
    DRIBBLE_pushStickHistory(p);
    DRIBBLE_pushStickHistory(p);  // a second push in the same tick adds nothing
  }
  const DEKE_INFO_DEF& d = scene.I(p).deke;
  EXPECT_EQ(d.historyCount, kStickHistoryEntries);
  EXPECT_EQ(d.history[d.historyStart].tick, 2049 - 35);
  EXPECT_EQ(d.history[d.historyStart].code, kStickNeutral);
}

TEST_F(Skill, NeutralPauseOfSixteenTicksMatchesSeventeenBreaks) {
  struct Case {
    int pause;
    bool match;
  } cases[] = {{1, true}, {16, true}, {17, false}};
  for (const Case& c : cases) {
    std::vector<std::uint32_t> h{kBack, kFwd};
    for (int i = 0; i < c.pause; ++i) h.push_back(kStickNeutral);
    h.push_back(kFwd);
    History(h);
    std::int32_t tick = 0;
    EXPECT_EQ(DRIBBLE_matchGesture(p, Seq("SK_PAUSE"), &tick), c.match) << c.pause;
    // The out tick is the tick of the first step's entry.
    EXPECT_EQ(tick, c.match ? SIM_now() - c.pause - 1 : -1) << c.pause;
  }
}

TEST_F(Skill, StepHeldEightTicksMatchesNineBreaks) {
  for (int held : {8, 9}) {
    std::vector<std::uint32_t> h{kBack};
    for (int i = 0; i < held; ++i) h.push_back(kRight);
    h.push_back(kFwd);
    History(h);
    EXPECT_EQ(DRIBBLE_matchGesture(p, Seq("SK_RIGHT_FWD"), nullptr), held == 8) << held;
  }
}

TEST_F(Skill, LastStepHeldWithoutLimitButNewestMustBeIt) {
  std::vector<std::uint32_t> h{kBack, kRight};
  for (int i = 0; i < 30; ++i) h.push_back(kFwd);
  History(h);
  EXPECT_TRUE(DRIBBLE_matchGesture(p, Seq("SK_RIGHT_FWD"), nullptr));
  // A complete gesture followed by another input never matches.
  History({kBack, kRight, kFwd, kLeft});
  EXPECT_FALSE(DRIBBLE_matchGesture(p, Seq("SK_RIGHT_FWD"), nullptr));
  // An input out of order breaks it; running out of history too.
  History({kBack, kRight, kLeft, kFwd});
  EXPECT_FALSE(DRIBBLE_matchGesture(p, Seq("SK_RIGHT_FWD"), nullptr));
  History({kRight, kFwd});
  EXPECT_FALSE(DRIBBLE_matchGesture(p, Seq("SK_RIGHT_FWD"), nullptr));
  // No gesture tag: no match.
  EXPECT_FALSE(DRIBBLE_matchGesture(p, Seq("FLICK"), nullptr));
}

TEST_F(Skill, RainbowFlickNeedsAttributeSixOrFourAtNinetyPercent) {
  struct Case {
    float a6, a4;
    bool allowed;
  } cases[] = {{0.89f, 0.89f, false}, {0.9f, 0.2f, true}, {0.2f, 0.9f, true}, {0.5f, 0.5f, false}};
  for (const Case& c : cases) {
    scene.B(p).attribute[6] = c.a6;
    scene.B(p).attribute[4] = c.a4;
    History({kBack, kLeft, kRight});
    EXPECT_EQ(DRIBBLE_isGateAllowed(Seq("07_6SP_RAINBOW_LEFT"), p), c.allowed);
    EXPECT_EQ(DRIBBLE_matchGesture(p, Seq("07_6SP_RAINBOW_LEFT"), nullptr), c.allowed) << c.a6 << ' ' << c.a4;
  }
  EXPECT_TRUE(DRIBBLE_isGateAllowed(Seq("SK_PAUSE"), p));
}

TEST_F(Skill, SignatureMoveOnlyForItsPlayers) {
  History({kBack, kLeft, kRight});
  for (std::int32_t id : {1, 93, 20801, 5589}) {
    scene.dbid = id;
    const bool allowed = id == 20801 || id == 5589;
    EXPECT_EQ(DRIBBLE_isSignatureAllowed(Seq("07_VESKARI_STEPOVER_LEFT"), p), allowed) << id;
    EXPECT_EQ(DRIBBLE_matchGesture(p, Seq("07_VESKARI_STEPOVER_LEFT"), nullptr), allowed) << id;
  }
  EXPECT_TRUE(DRIBBLE_isSignatureAllowed(Seq("SK_PAUSE"), p));
  // Names the bank lacks are left out of the tables.
  EXPECT_EQ(StarAnim::GatedCount(), 2);
  EXPECT_EQ(StarAnim::SignatureCount(), 2);  // Veskari's left and Tresko's first
  EXPECT_EQ(StarAnim::StarCount(), 0);
}

TEST_F(Skill, SlotTableByStick) {
  struct Case {
    std::int32_t id;
    float lateral;
    const char* name;
  } cases[] = {
      {kSkillIdFirst - 1, -1, nullptr},     {kSkillIdLast + 1, 1, nullptr},  {0, 1, nullptr},
      {5000045, -1, "07_0SP_TRESKO"},      {5000045, 0, "07_0SP_TRESKO"},   {5000045, 1, "07_0SP_TRESKO"},
      {5000054, -1, "FLICK"},              {5000054, 0, "FLICK"},           {5000052, 0, "7SP_STEPOVER"},
      {5000052, -0.5f, "7SP_STEPOVER_LEFT"}, {5000052, 0.5f, "7SP_STEPOVER_RIGHT"},
      {5000051, -1, "07_GENERIC_ROLLCASTLE_LEFT"}, {5000051, 0, nullptr},
      {5000044, -1, "07_6SP_RAINBOW_LEFT"},
  };
  for (const Case& c : cases) {
    scene.slotIds[0][2] = c.id;
    const MOVERT::CannedSequence* s = DRIBBLE_getSlotSkill(p, c.lateral, 2);
    if (!c.name)
      EXPECT_EQ(s, nullptr) << c.id;
    else
      EXPECT_EQ(s, Seq(c.name)) << c.id << ' ' << c.lateral;
  }
}

TEST_F(Skill, SlotMoveStartsAndIsChargedThroughTheHud) {
  scene.slotIds[0][1] = 5000045;
  DRIBBLE_trySlotSkill(p, 0, 1);
  const DEKE_INFO_DEF& d = scene.I(p).deke;
  ASSERT_EQ(d.pendingSkill, Seq("07_0SP_TRESKO"));
  EXPECT_EQ(d.skillSlot, 1);
  EXPECT_EQ(d.variationMode, 0);
  EXPECT_EQ(scene.I(p).skillLockTick, SIM_now() + 40);
  EXPECT_EQ(g_events[194], 1);
  // Locked for the move's length.
  scene.I(p).deke.pendingSkill = nullptr;
  DRIBBLE_trySlotSkill(p, 0, 1);
  EXPECT_EQ(scene.I(p).deke.pendingSkill, nullptr);
  DRIBBLE_chargeSkillSlot(p);
  EXPECT_FLOAT_EQ(scene.energy, 0.8f);
  EXPECT_EQ(scene.padCoolDown[1], 150);
  EXPECT_EQ(scene.coolDownShown, 150);
  EXPECT_EQ(g_events[193], 1);
  // A second charge finds no noted slot.
  DRIBBLE_chargeSkillSlot(p);
  EXPECT_FLOAT_EQ(scene.energy, 0.8f);
}

TEST_F(Skill, CoolDownRefusalRepeatsOncePerTwenty) {
  scene.slotIds[0][0] = 5000045;
  scene.padCoolDown[0] = 100;
  scene.padWord[0] = 1;
  for (int i = 0; i < 40; ++i) DRIBBLE_trySlotSkill(p, 0, 0);
  EXPECT_EQ(scene.I(p).deke.pendingSkill, nullptr);
  EXPECT_EQ(g_events[196], 2);
  EXPECT_EQ(g_events[194], 0);
  // With the pad's message word clear every refusal is sent; another
  // machine's controller hears none.
  scene.padWord[0] = 0;
  for (int i = 0; i < 5; ++i) DRIBBLE_trySlotSkill(p, 0, 0);
  EXPECT_EQ(g_events[196], 7);
  scene.local = false;
  for (int i = 0; i < 40; ++i) DRIBBLE_trySlotSkill(p, 0, 0);
  EXPECT_EQ(g_events[196], 7);
}

TEST_F(Skill, TooLittleEnergyRefusesTheMove) {
  scene.slotIds[0][3] = 5000054;
  scene.energy = 0.19f;
  DRIBBLE_trySlotSkill(p, 1, 3);
  EXPECT_EQ(scene.I(p).deke.pendingSkill, nullptr);
  EXPECT_EQ(g_events[195], 1);
  scene.energy = 0.2f;
  DRIBBLE_trySlotSkill(p, 1, 3);
  EXPECT_EQ(scene.I(p).deke.pendingSkill, Seq("FLICK"));
}

TEST_F(Skill, GestureStartsThePendingMove) {
  scene.Stick(p, 0, 1);
  History({kBack, kRight, kRight});
  // The stick recorded this tick writes forward as the newest entry.
  SIM_setNow(SIM_now() + 1);
  DRIBBLE_pushStickHistory(p);
  DRIBBLE_tryGestureSkill(p, 0, false, nullptr);
  EXPECT_EQ(scene.I(p).deke.pendingSkill, Seq("SK_RIGHT_FWD"));
  EXPECT_EQ(scene.I(p).deke.variationMode, 1);
  EXPECT_EQ(scene.I(p).deke.stickSector, 0);
}

// A sprinting dribbler takes the first move whose turn window holds the
// stick against the ball, by the windows' own test: one 0.4 turn wide holds
// the angle straight behind its centre too (both ends lie within its width),
// but not one just past its end.
TEST_F(Skill, SprintTakesTheMoveWhoseTurnWindowHoldsTheStick) {
  BALL_state().position = {0, 0, 100};
  scene.B(p).sprint = true;
  struct Case {
    float stick;
    bool taken;
  };
  for (const Case& c : {Case{0.1f, true}, Case{0.3f, false}, Case{0.5f, true}, Case{-0.3f, false}}) {
    scene.Stick(p, c.stick, 1);
    const MOVERT::CannedSequence* out = nullptr;
    DRIBBLE_chooseGestureSkill(p, 0, &out);
    EXPECT_EQ(out == Seq("SK_SPRINT_WIDE"), c.taken) << c.stick;
  }
}

// The sample match bank: the moves the dribblers play in a match.
class SampleSkill : public Skill {
 protected:
  void SetUp() override {
    ASSERT_TRUE(locotest::LoadBank(controltest::SampleBankText()));
    StarAnim::Init();
    p = scene.P(0, 8);
    scene.SetTask(p, TASK_DRIBBLE, 0, false);
    scene.Place(p, {0, 0, 0}, 0, 3);
    scene.I(p).touchCount = 1;
    SIM_setNow(1000);
  }
  static bool IsMove(const MOVERT::CannedSequence* s) { return s && s->category == kSkillCategory; }
};

// Every skill slot's moves are the bank's skill moves (category 26) that
// meet the ball (a contact) and play it on (a ball key); centred, only the
// three ids that have a centred move give one.
TEST_F(SampleSkill, EverySkillSlotHasItsMoves) {
  for (std::int32_t id = kSkillIdFirst; id <= kSkillIdLast; ++id) {
    scene.slotIds[0][0] = id;
    for (float lateral : {-1.0f, 0.0f, 1.0f}) {
      const MOVERT::CannedSequence* s = DRIBBLE_getSlotSkill(p, lateral, 0);
      const bool centred = id == 5000045 || id == 5000052 || id == 5000054;
      if (lateral == 0 && !centred) {
        EXPECT_EQ(s, nullptr) << id;
        continue;
      }
      ASSERT_TRUE(IsMove(s)) << id << ' ' << lateral;
      EXPECT_NE(s->FindContactTag(), nullptr) << id;
      EXPECT_NE(s->FindTag(28), nullptr) << id;
    }
  }
  EXPECT_EQ(StarAnim::GatedCount(), 2);
  EXPECT_EQ(StarAnim::SignatureCount(), 15);
}

// Each gesture move is what the gesture choice answers to its own gesture
// (one entry a step, two ticks each), from a stand or on the run as the
// move asks; moves for particular players or ratings are left to theirs.
TEST_F(SampleSkill, EachGestureChoosesAMoveWithThatGesture) {
  int tried = 0;
  for (std::int32_t i = 0; i < MOVERT::MatchBank()->SequenceCount(); ++i) {
    const MOVERT::CannedSequence* s = SEQ_asCanned(MOVERT::MatchBank()->At(i));
    std::uint32_t steps[6];
    const std::int32_t n = DRIBBLE_gestureSteps(s, steps);
    if (!IsMove(s) || !(s->flags & 0x20) || (s->flags & 0x08) || n == 0) continue;
    if (!DRIBBLE_isSignatureAllowed(s, p) || !DRIBBLE_isGateAllowed(s, p)) continue;
    bool four = true;
    for (std::int32_t k = 0; k < n; ++k)
      if (steps[k] != 1 && steps[k] != 2 && steps[k] != 4 && steps[k] != 8 && steps[k] != 16) four = false;
    std::vector<std::uint32_t> h{kStickNeutral, kStickNeutral};
    for (std::int32_t k = 0; k < n; ++k)
      for (int t = 0; t < 2; ++t) h.push_back(four ? (steps[k] << 16 | 0x10) : (0x10u << 16 | steps[k]));
    // The neutral code is 1 in both halves.
    for (std::uint32_t& c : h)
      if ((four && (c >> 16) == 1) || (!four && (c & 0xFFFF) == 1)) c = kStickNeutral;
    scene.Place(p, {0, 0, 0}, 0, (s->flags & 0x10) ? 0 : 3);
    // Both variations are drawn in turn, so a move with either bit is found.
    bool found = false;
    for (int attempt = 0; attempt < 16 && !found; ++attempt) {
      History(h);
      const MOVERT::CannedSequence* chosen = nullptr;
      DRIBBLE_chooseGestureSkill(p, 0, &chosen);
      std::uint32_t got[6];
      found = IsMove(chosen) && DRIBBLE_gestureSteps(chosen, got) == n && std::equal(steps, steps + n, got) &&
              ((chosen->flags & 0x10) != 0) == ((s->flags & 0x10) != 0);
    }
    EXPECT_TRUE(found) << "bank index " << i;
    ++tried;
  }
  EXPECT_GE(tried, 14);
}

// The automatic dekes and the moves chosen by flags: the flick's branch to
// its jump, the keeper jumps and shields by name, the shields' tag 8, the
// skill turns of both speed classes, the stop, hold, pace and dummy moves.
TEST_F(SampleSkill, TheDribblersOwnMovesAreThere) {
  const auto* flick = SEQ_asCanned(Seq("FLICK"));
  ASSERT_TRUE(IsMove(flick));
  ASSERT_GT(flick->GetBranchCount(0), 0);
  EXPECT_EQ(MOVERT::MatchBank()->At(flick->GetBranch(0, 0)->targetIndex), Seq("FLICK_JUMPOVER"));
  for (const char* name : {"FLICK_JUMPOVER", "PLAYER_JUMP_KEEPER_A", "PLAYER_JUMP_KEEPER_A_VARIATION",
                           "DUMMY_0SP_DRIBBLE_TURN_0", "DUMMY_7SP_DRIBBLE_TURN_0"})
    EXPECT_TRUE(IsMove(SEQ_asCanned(Seq(name)))) << name;
  for (const char* name : {"0SP_SHIELD_0", "0SP_SHIELD_90L", "0SP_SHIELD_90R", "0SP_SHIELD_45L", "0SP_SHIELD_45R"}) {
    const auto* s = SEQ_asCanned(Seq(name));
    ASSERT_TRUE(IsMove(s)) << name;
    EXPECT_NE(s->FindTag(8), nullptr) << name;
    EXPECT_NE(s->FindTag(28), nullptr) << name;
  }
  for (std::uint32_t flags : {0x100u, 0x100000u, 0x4200u, 0x8200u, 0x200020u}) {
    int count = 0;
    dribble_forEachMove(flags, [&](const MOVERT::CannedSequence*) {
      ++count;
      return true;
    });
    EXPECT_GT(count, 0) << std::hex << flags;
  }
  for (float speed : {3.0f, 8.0f}) {
    scene.Place(p, {0, 0, 0}, 0, speed);
    scene.I(p).deke = DEKE_INFO_DEF{};
    dribble_startSkillTurn(p, 0.25f, true, 0);
    const MOVERT::CannedSequence* turn = scene.I(p).deke.pendingSkill;
    ASSERT_TRUE(IsMove(turn)) << speed;
    EXPECT_TRUE(dribble_inWindow(turn, 23, 0.25f)) << speed;
  }
}

}  // namespace
