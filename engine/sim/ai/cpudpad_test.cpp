// The CPU d-pad tactics: the need of each slot, the lottery's draws by tag,
// slot 4's value, the check interval by difficulty, the mentality and the
// human side's slots.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/cpudpad.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/stats.h"

namespace {

// Drives the tactics of side 0 through a manager built anew by the fixture and judges them by two
// results: the tags of the random draws and the seven slots in the team block. Some tests set the
// inputs on the tactics object and call a single step; others set the manager's urgency and go
// through UpdateDpadTactics, so the value has to arrive by way of the owner. Clock, team block,
// settings and random generator are shared by the whole process, so the order of seeding, clearing
// the log and setting the clock matters.
constexpr const char* kCheckTag = "?CheckTurnOnTactics@CpuDpadTactics@@AAEXXZ";
constexpr const char* kInitTag = "?InitTacticsAssignByDefaultTactics@CpuDpadTactics@@AAEXXZ";

// Keeps just the tag hash of a draw, in order of arrival, so a test can check both how many draws
// a step made and which step drew first.
class DpadDrawLog final : public RandomTrace {
 public:
  void TraceDraw(std::uint32_t tagHash, std::uint32_t, std::uint32_t) override { tags.push_back(tagHash); }
  // Does nothing, so entries pile up until a test clears the tags itself.
  void ClearTrace() override {}
  int Count(const char* tag) const {
    int n = 0;
    for (std::uint32_t t : tags) n += t == SSRand::TagHash(tag) ? 1 : 0;
    return n;
  }
  std::vector<std::uint32_t> tags;
};

class teamai_possessor_CpuDpad : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global map is made before the manager and destroyed after it. The trace goes in last, so
    // draws made while the manager is constructed would not reach the log.
    AI_createGlobalMap();
    manager = std::make_unique<AIManager>(0, nullptr);
    GAME_flow().periodLength = 300;
    GAME_flow().gameSecond = 0;
    SSRand::Seed(77);
    SSRand::SetTrace(&log);
    // Borrowed pointer: the manager owns the object, and resetting the manager ends its life.
    tactics = manager->cpuTactics.get();
  }
  void TearDown() override {
    // Detached first because the log is a member of the fixture; the generator would otherwise
    // keep a pointer to a destroyed object.
    SSRand::SetTrace(nullptr);
    manager.reset();
    AI_destroyGlobalMap();
    TEAM_getRecord(0).humanControllers = 0;
    Settings::Instance().SetInt("OPTIONS/DIFFICULTY_LEVEL", 1);
  }
  // Points into the live team block, so writing through it changes what the tactics read as their
  // current slots.
  std::int32_t* Active() { return TEAM_getData(0).tactics; }

  AiScene scene;
  DpadDrawLog log;
  std::unique_ptr<AIManager> manager;
  CpuDpadTactics* tactics = nullptr;
};

TEST_F(teamai_possessor_CpuDpad, TheManagerOwnsOne) { ASSERT_NE(tactics, nullptr); }

TEST_F(teamai_possessor_CpuDpad, NeedIsTheSumOfShortfallsAndAssignedSlotsNeedLess) {
  // Shortfalls add up: for slot 0 an urgency of 0.5 is 0.3 over its limit and a central share of
  // 0.5 is 0.5 short, giving 0.8. With the slot assigned the same inputs need 0.8 * 0.8 = 0.64.
  // Exceeding an "at least" target costs nothing, as slot 3's progress of 0.6 shows.
  struct Case {
    int slot;
    float urgency, central, progress;
    std::int32_t assigned;
    float need;
  } cases[] = {
      // Slot 0: urgency at most 0.2, central possession at least 1.
      {0, 0.1f, 1.0f, 0.3f, 0, 0.0f},
      {0, 0.5f, 1.0f, 0.3f, 0, 0.3f},
      {0, 0.5f, 0.5f, 0.0f, 0, 0.8f},
      {0, 0.5f, 0.5f, 0.0f, 1, 0.64f},
      // Slot 1: central at least 0.6, progress at least 0.8.
      {1, 0.0f, 0.6f, 0.5f, 0, 0.3f},
      // Slot 3: urgency 1, central 1, progress 0.5.
      {3, 0.7f, 0.9f, 0.6f, 0, 0.4f},
      {3, 1.0f, 1.0f, 0.5f, 0, 0.0f},
  };
  for (const Case& c : cases) {
    tactics->urgency = c.urgency;
    tactics->centralPossession = c.central;
    tactics->matchProgress = c.progress;
    for (std::int32_t& a : tactics->assigned) a = 0;
    tactics->assigned[c.slot] = c.assigned;
    EXPECT_NEAR(tactics->TacticNeed(c.slot), c.need, 1e-6f) << "slot " << c.slot;
  }
  // The expected value is the largest finite float, a need that no draw can satisfy.
  for (int slot = 4; slot < 7; ++slot) EXPECT_EQ(tactics->TacticNeed(slot), 3.4028235e38f) << slot;
}

TEST_F(teamai_possessor_CpuDpad, ACheckDrawsFiveTimesAndSetsSlotsFourFiveAndSix) {
  tactics->urgency = 0.65f;
  tactics->assigned[4] = 0;
  for (int i = 0; i < 7; ++i) Active()[i] = 1;
  tactics->CheckTurnOnTactics();
  EXPECT_EQ(log.Count(kCheckTag), 5);
  EXPECT_EQ(log.tags.size(), 5u);
  EXPECT_EQ(Active()[4], 1) << "0.65 is under 0.7";
  EXPECT_EQ(Active()[5], 0);
  EXPECT_EQ(Active()[6], 0) << "a disabled slot's need is never met";
  // Urgency is still 0.65 here, so the change from 1 to 2 comes from the assigned value alone.
  tactics->assigned[4] = 2;
  tactics->CheckTurnOnTactics();
  EXPECT_EQ(Active()[4], 2) << "an assigned 2 switches at 0.6";
  tactics->assigned[4] = 0;
  tactics->urgency = 0.7f;
  EXPECT_EQ(tactics->ChooseSlot4Value(), 2);
  tactics->urgency = 0.6999f;
  EXPECT_EQ(tactics->ChooseSlot4Value(), 1);
  // A need of 0.3 or more never turns the slot on; a need of 0 always does
  // unless the draw is 0 itself.
  tactics->urgency = 1.0f;
  tactics->centralPossession = 1.0f;
  tactics->matchProgress = 0.5f;
  int on3 = 0, on0 = 0;
  for (int i = 0; i < 50; ++i) {
    tactics->CheckTurnOnTactics();
    on3 += Active()[3];
    on0 += Active()[0];
  }
  EXPECT_GE(on3, 48) << "slot 3's targets are met";
  EXPECT_EQ(on0, 0) << "slot 0's urgency excess is 0.8";
  // Urgency 0.5: slot 0 needs exactly 0.3 (never on), slot 2 nothing.
  tactics->urgency = 0.5f;
  // Central possession 1.0 and progress 0.5 carry over from the loop before, so slot 0's need is
  // only the urgency excess, 0.5 - 0.2 = 0.3.
  int on2 = 0;
  on0 = 0;
  for (int i = 0; i < 50; ++i) {
    tactics->CheckTurnOnTactics();
    on0 += Active()[0];
    on2 += Active()[2];
  }
  EXPECT_EQ(on0, 0) << "a need of 0.3 is out of the draw's reach";
  EXPECT_GE(on2, 48);
}

TEST_F(teamai_possessor_CpuDpad, TheMatchStartDrawsOnlyForAssignedSlots) {
  for (int i = 0; i < 7; ++i) Active()[i] = 0;
  tactics->Reset();
  EXPECT_EQ(log.Count(kInitTag), 0) << "nothing assigned";
  EXPECT_EQ(log.Count(kCheckTag), 5);
  // Emptied so that the second reset's draws start at index 0, which the order check below relies
  // on.
  log.tags.clear();
  const std::int32_t given[7] = {1, 0, 1, 0, 2, 1, 0};
  for (int i = 0; i < 7; ++i) Active()[i] = given[i];
  tactics->Reset();
  // Four of the given values are nonzero (slots 0, 2, 4 and 5), hence four draws; the check's five
  // bring the total to nine.
  EXPECT_EQ(log.Count(kInitTag), 4);
  ASSERT_EQ(log.tags.size(), 9u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(log.tags[i], SSRand::TagHash(kInitTag)) << "the init's draws come first";
  for (int i = 0; i < 7; ++i) EXPECT_EQ(tactics->assigned[i], given[i]);
  EXPECT_EQ(Active()[5], 0) << "the check replaces the init's values";
  EXPECT_GE(Active()[4], 1);
  EXPECT_EQ(tactics->lastCheckSecond, 0);
}

TEST_F(teamai_possessor_CpuDpad, TheSameSeedGivesTheSameDrawsAndSlots) {
  std::vector<std::uint32_t> runs[2];
  std::int32_t slots[2][7];
  for (int run = 0; run < 2; ++run) {
    SSRand::Seed(5);
    log.tags.clear();
    const std::int32_t given[7] = {1, 1, 1, 1, 2, 0, 1};
    for (int i = 0; i < 7; ++i) Active()[i] = given[i];
    // The previous run left the clock at 200. Starting from 0 again puts the stamp at 0, so the
    // update at second 200 finds its interval passed.
    GAME_flow().gameSecond = 0;
    tactics->Reset();
    GAME_flow().gameSecond = 200;
    manager->urgency = 0.9f;
    manager->UpdateDpadTactics();
    runs[run] = log.tags;
    for (int i = 0; i < 7; ++i) slots[run][i] = Active()[i];
  }
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_EQ(runs[0].size(), 6u + 5u + 5u) << "six assigned slots, the start's check and one due check";
  for (int i = 0; i < 7; ++i) EXPECT_EQ(slots[0][i], slots[1][i]) << i;
}

// With a half of 300 seconds the pairs pin the interval as strictly exceeded: level 1 waits 30
// seconds (31 checks, 30 does not) and level 0 waits 75. The mentality is set whether or not a
// check ran.
TEST_F(teamai_possessor_CpuDpad, UpdateChecksWhenDueAndUrgentAndSetsTheMentality) {
  struct Case {
    const char* name;
    std::int32_t level, lastCheck, played;
    float urgency;
    int draws;
    std::int32_t mentality;
  } cases[] = {
      {"urgent, interval passed", 1, 0, 31, 0.7f, 5, 0},
      {"urgent, interval not passed", 1, 0, 30, 0.9f, 0, 0},
      {"interval passed, urgency under 0.7", 1, 0, 200, 0.69f, 0, 0},
      {"urgency under 0.4: mentality 2", 1, 0, 200, 0.39f, 0, 2},
      {"urgency 0.4: mentality 0", 1, 0, 200, 0.4f, 0, 0},
      {"level 0 waits a quarter half", 0, 0, 75, 0.9f, 0, 0},
      {"level 0 past a quarter half", 0, 0, 76, 0.9f, 5, 0},
      {"level 3 at a thirtieth", 3, 100, 111, 0.9f, 5, 0},
      {"level 9 is held to 4", 9, 100, 111, 0.9f, 5, 0},
      {"level -3 is held to 0", -3, 100, 111, 0.9f, 0, 0},
  };
  for (const Case& c : cases) {
    Settings::Instance().SetInt("OPTIONS/DIFFICULTY_LEVEL", c.level);
    tactics->lastCheckSecond = c.lastCheck;
    GAME_flow().gameSecond = c.played;
    manager->urgency = c.urgency;
    log.tags.clear();
    manager->UpdateDpadTactics();
    EXPECT_EQ(int(log.tags.size()), c.draws) << c.name;
    // The stamp moves only together with a check; a refused one leaves it alone, so the waiting
    // time keeps counting.
    EXPECT_EQ(tactics->lastCheckSecond, c.draws ? c.played : c.lastCheck) << c.name;
    EXPECT_EQ(TEAM_getData(0).teamMentality, c.mentality) << c.name;
  }
}

TEST_F(teamai_possessor_CpuDpad, AHumanSideIsClearedAtTheStartOnlyAndNeverUpdated) {
  TEAM_getRecord(0).humanControllers = 1;
  for (int i = 0; i < 7; ++i) Active()[i] = 1;
  tactics->Reset();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Active()[i], 0) << i;
  EXPECT_TRUE(log.tags.empty());
  for (int i = 0; i < 7; ++i) Active()[i] = 1;
  // A reset at second 200 is not the match start, so the slots set to 1 just above must survive
  // it, unlike those at second 0.
  GAME_flow().gameSecond = 200;
  tactics->Reset();
  manager->urgency = 0.9f;
  manager->UpdateDpadTactics();
  for (int i = 0; i < 7; ++i) EXPECT_EQ(Active()[i], 1) << i;
  EXPECT_TRUE(log.tags.empty());
}

TEST_F(teamai_possessor_CpuDpad, CentralShareAndMatchProgressAndTheirCurves) {
  TEAM_DATA_T& d = TEAM_getData(0);
  d.stats[TS_LEFT_POSS] = d.stats[TS_RIGHT_POSS] = d.stats[TS_CENTRE_POSS] = 0;
  EXPECT_EQ(TEAM_getCentralPossessionShare(0), 0.0f) << "no possession time";
  d.stats[TS_LEFT_POSS] = 30;
  d.stats[TS_RIGHT_POSS] = 30;
  d.stats[TS_CENTRE_POSS] = 40;
  EXPECT_FLOAT_EQ(TEAM_getCentralPossessionShare(0), 0.4f);
  // 150 of 2 * 300 seconds is 0.25. The 900 below exceeds the 600 available and is held at 1.
  GAME_flow().gameSecond = 150;
  EXPECT_FLOAT_EQ(CLOCK_getMatchProgress(), 0.25f);
  GAME_flow().gameSecond = 900;
  EXPECT_FLOAT_EQ(CLOCK_getMatchProgress(), 1.0f);
  GAME_flow().periodLength = 0;
  EXPECT_EQ(CLOCK_getMatchProgress(), 0.0f);
  GAME_flow().periodLength = 300;
  GAME_flow().gameSecond = 150;
  manager->urgency = 0.3f;
  tactics->UpdateInputs();
  EXPECT_FLOAT_EQ(tactics->urgency, 0.3f);
  EXPECT_NEAR(tactics->centralPossession, 0.6f, 1e-6f) << "the curve's point at 0.4";
  // 0.25 of the way: 9 * 0.25 = 2.25 between 0.226 and 0.323.
  EXPECT_NEAR(tactics->matchProgress, 0.226f + 0.25f * (0.323f - 0.226f), 1e-6f);
  // The statistics live in the global team block and would leak into later tests.
  d.stats[TS_LEFT_POSS] = d.stats[TS_RIGHT_POSS] = d.stats[TS_CENTRE_POSS] = 0;
}

}  // namespace
