// The commentary core: deferred calls, the follow-up slot, the candidate
// pool and the team counters.
#include "engine/audio/aiaudio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_parts.h"
#include "engine/audio/matchview.h"

namespace {

// Drives the commentary core through a match view the tests fill themselves, advancing its tick by
// hand. AiTestTask stands in for a commentary step: it counts its runs in g_aiRuns and returns
// g_aiDone, so a test decides when a step counts as done. What was posted is read back from the
// recorded audio calls. The core's state is global, so the fixture resets it before each test.
int g_aiRuns = 0;
bool g_aiDone = false;
bool AiTestTask() {
  ++g_aiRuns;
  return g_aiDone;
}

class AiAudioTest : public testing::Test {
 protected:
  // The record is cleared after the set-up calls, which write to it themselves.
  void SetUp() override {
    AiAUDIO_allocDeferred();
    AiAUDIO_init();
    AUDIO_matchView() = AudioMatchView{};
    AUDIO_recordedCalls().clear();
    g_aiRuns = 0;
    g_aiDone = false;
  }
  void TearDown() override { AiAUDIO_freeDeferred(); }
  // The tick moves before the update, so after Tick(299) from a fresh view the last update ran at
  // tick 299.
  static void Tick(int n = 1) {
    for (int i = 0; i < n; ++i) {
      ++AUDIO_matchView().tick;
      AiAUDIO_update();
    }
  }
  // Keeps the SPEECH_request entries, in call order, and leaves out the other recorded calls.
  static std::vector<std::string> Posted() {
    std::vector<std::string> out;
    for (const std::string& c : AUDIO_recordedCalls())
      if (c.rfind("SPEECH_request", 0) == 0) out.push_back(c);
    return out;
  }
};

TEST_F(AiAudioTest, ADeferredCallRunsAfterItsIntervalAndRetriesUntilDone) {
  ASSERT_NE(AiAUDIO_schedule(&AiTestTask, 300), nullptr);
  Tick(299);
  EXPECT_EQ(g_aiRuns, 0);
  // Tick 300 is the first at which 300 ticks have passed since the call was scheduled at 0. The
  // task returns false, so the next try is due at 600.
  Tick();
  EXPECT_EQ(g_aiRuns, 1);
  EXPECT_EQ(AiAUDIO_pendingDeferred(), 1) << "false: retried one interval later";
  Tick(299);
  EXPECT_EQ(g_aiRuns, 1);
  g_aiDone = true;
  Tick();
  EXPECT_EQ(g_aiRuns, 2);
  EXPECT_EQ(AiAUDIO_pendingDeferred(), 0);
}

TEST_F(AiAudioTest, TenDeferredCallsAtMostAndAKickOffEmptiesTheList) {
  for (int i = 0; i < 10; ++i) ASSERT_NE(AiAUDIO_schedule(&AiTestTask, 5), nullptr);
  // The eleventh request finds no free entry.
  EXPECT_EQ(AiAUDIO_schedule(&AiTestTask, 5), nullptr);
  EXPECT_EQ(AiAUDIO_schedule(nullptr, 5), nullptr);
  g_aiDone = true;
  // All ten come due at tick 5, and each returns true, which releases it.
  Tick(5);
  EXPECT_EQ(g_aiRuns, 10);
  EXPECT_NE(AiAUDIO_schedule(&AiTestTask, 5), nullptr) << "released entries are free again";
  AiAUDIO_resetForKickOff();
  EXPECT_EQ(AiAUDIO_pendingDeferred(), 0);
  // TearDown frees once more; the pointer is null by then, so the second delete does nothing.
  AiAUDIO_freeDeferred();
  EXPECT_EQ(AiAUDIO_schedule(&AiTestTask, 5), nullptr) << "no storage";
  AiAUDIO_runDeferred();
}

TEST_F(AiAudioTest, TheFollowUpSlotRetriesEveryIntervalUntilTrue) {
  AiAUDIO_armFollowUp(&AiTestTask, 25);
  Tick(24);
  EXPECT_EQ(g_aiRuns, 0);
  Tick();
  EXPECT_EQ(g_aiRuns, 1);
  g_aiDone = true;
  // The second attempt falls at tick 50, 25 after the failed one.
  Tick(25);
  EXPECT_EQ(g_aiRuns, 2);
  Tick(50);
  EXPECT_EQ(g_aiRuns, 2) << "cleared once done";
}

TEST_F(AiAudioTest, TheLeastUsedCandidatesWinAndEveryOneIsHeardBeforeARepeat) {
  const std::int32_t words[7] = {1, 2, 3, 4, 5, 6, 7};
  // Keys 5, 6, 7 with usage 2, 1, 1.
  for (std::uint16_t key : {5, 5, 6, 7}) {
    ASSERT_TRUE(AiAUDIO_addCandidate(1, key, 50, 0, nullptr));
    ASSERT_TRUE(AiAUDIO_postCandidates());
  }
  EXPECT_EQ(AiAUDIO_usageCount(5), 2);
  // The first round draws between keys 6 and 7 at count 1 and raises one of them to 2; the second
  // finds the other alone at 1. Both end at 2, whichever came first.
  for (int round = 0; round < 2; ++round) {
    for (std::uint16_t key : {5, 6, 7}) ASSERT_TRUE(AiAUDIO_addCandidate(3, key, 60 + key, 2, words));
    // Index 2 is the category that was filled as 3.
    ASSERT_TRUE(AiAUDIO_postCandidate(2));
    EXPECT_NE(AiAUDIO_lastUsageKey(), 5) << "count 2 loses to count 1";
    // AiAUDIO_postCandidate leaves the lines in place, so without this the second round would add
    // three more beside them.
    AiAUDIO_clearCategory(3);
  }
  EXPECT_EQ(AiAUDIO_usageCount(6), 2);
  EXPECT_EQ(AiAUDIO_usageCount(7), 2) << "the other of count 1 was the only choice the second time";
  const std::vector<std::string> posted = Posted();
  ASSERT_FALSE(posted.empty());
  // The event is 60 plus the key, and of the seven words passed in, the two counted ones are sent.
  EXPECT_TRUE(posted.back() == "SPEECH_request 66 1 2" || posted.back() == "SPEECH_request 67 1 2") << posted.back();
  EXPECT_FALSE(AiAUDIO_postCandidates()) << "an empty pool posts nothing";
}

TEST_F(AiAudioTest, CandidatesOutsideTheirLimitsAreRefused) {
  struct Case {
    int category;
    std::uint16_t key;
    int count;
  } cases[] = {{0, 1, 0}, {9, 1, 0}, {1, 160, 0}, {1, 1, 8}, {1, 1, -1}};
  for (const Case& c : cases) EXPECT_FALSE(AiAUDIO_addCandidate(c.category, c.key, 1, c.count, nullptr));
  // Category 8, key 159 and count 7 are the highest values accepted, and twenty lines fill the
  // category.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(AiAUDIO_addCandidate(8, 159, 1, 7, nullptr));
  EXPECT_FALSE(AiAUDIO_addCandidate(8, 1, 1, 0, nullptr)) << "a full category";
}

TEST_F(AiAudioTest, CountersFollowTheViewsPlayersAndSkipPredictedGoals) {
  AudioMatchView& v = AUDIO_matchView();
  v.players[1][0] = AudioPlayerView{};
  v.players[1][0].key = 15;
  v.players[1][0].side = 1;
  v.players[1][0].formationSlot = 9;
  v.players[0][0].key = 16;
  v.players[0][0].side = 0;
  v.players[0][0].formationSlot = 40;  // outside the team
  AiAUDIO_countShotWide(15);
  AiAUDIO_countShotOnTarget(15);
  AiAUDIO_countGoal(15, false);
  AiAUDIO_countGoal(15, true);
  // From here on shots are not counted, so the second wide and on-target calls for key 15 leave
  // both counters at 1.
  v.goalPredicted = true;
  AiAUDIO_countShotWide(15);
  AiAUDIO_countShotOnTarget(15);
  AiAUDIO_countShotWide(16);
  AiAUDIO_countShotWide(99);
  const AiAudioPlayerCounters& p = g_teamCommentary[1].players[9];
  EXPECT_EQ(p.shotsWide, 1);
  EXPECT_EQ(p.shotsOnTarget, 1);
  EXPECT_EQ(p.goals, 1) << "an own goal counts nothing";
  // One goal, one wide and one on target add up to 3.
  EXPECT_EQ(AiAUDIO_playerShotTotal(15), 3);
  EXPECT_EQ(AiAUDIO_teamShotTotal(1), 3);
  EXPECT_EQ(AiAUDIO_teamShotTotal(0), 0);
}

}  // namespace
