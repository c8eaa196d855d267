// The match played with its choreography: the opening sequence holds the
// simulation and then starts the kick-off, the period ends and the final
// whistle are answered by the sequences' event 44 (the rules give no answer
// of their own), and the match plays through both halves to its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/game/sampleteams.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/stoppage.h"

namespace {

std::vector<std::int32_t> g_resumeTicks;
void CountResume(std::int32_t, const void*) { g_resumeTicks.push_back(GAME_flow().tick); }

class ChoreographyRun : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    Settings::Instance().SetInt("HALF_SECONDS", 5);
    g_resumeTicks.clear();
  }
  void TearDown() override {
    Choreo::SetMatchView(nullptr);
    STOPPAGE_setPresentationRuns(false);
    GameTest::TearDown();
  }
};

TEST_F(ChoreographyRun, TheOpeningSequenceHoldsTheSimulationThenStartsTheKickOff) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EVENTBUS_register(44, 0, &CountResume);
  // The first period's opening (sequence 46) pauses the simulation for its
  // 30-tick wait: no tick runs and no restart is set up meanwhile.
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(run.Step());
  EXPECT_EQ(Choreo::HeadSequence(0), 46);
  EXPECT_EQ(GAME_flow().tick, 0);
  EXPECT_TRUE(g_resumeTicks.empty());
  for (int i = 0; i < 40 && g_resumeTicks.empty(); ++i) ASSERT_TRUE(run.Step());
  ASSERT_EQ(g_resumeTicks.size(), 1u) << "the sequence ends with one event 44";
  EXPECT_EQ(g_resumeTicks[0], 0);
  EXPECT_FALSE(GAME_choreographyHoldsSimulation());
  EXPECT_EQ(Choreo::HeadSequence(0), -1);
  run.Finish();
}

TEST_F(ChoreographyRun, TheMatchPlaysThroughBothHalvesOnTheSequencesAnswers) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
  EVENTBUS_register(44, 0, &CountResume);
  int steps = 0;
  while (run.Step() && ++steps < 40000) {
  }
  EXPECT_TRUE(run.Over());
  EXPECT_EQ(GAME_flow().period, 1);
  // The kick-off of each half, the half-time whistle and the final whistle:
  // one answer each, none from the rules.
  EXPECT_EQ(g_resumeTicks.size(), 4u);
  // Both periods started (event 24) and the match ended (event 188 after
  // the second; the first is the initialisation's halt).
  const std::vector<std::int32_t> events = FoldedEvents();
  EXPECT_EQ(std::count(events.begin(), events.end(), 24), 2);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back(), 188);
  run.Finish();
}

TEST_F(ChoreographyRun, TheRulesAnswerAFinishedStoppageOnlyWithoutAPresentation) {
  EVENTBUS_register(44, 0, &CountResume);
  STOPPAGE_setPresentationRuns(true);
  EVENTBUS_send(149);
  EXPECT_TRUE(g_resumeTicks.empty());
  STOPPAGE_setPresentationRuns(false);
  EVENTBUS_send(149);
  EXPECT_EQ(g_resumeTicks.size(), 1u);
}

}  // namespace
