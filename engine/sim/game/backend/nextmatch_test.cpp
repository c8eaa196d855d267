// Matches one after the other in one process: the client plays several, and
// the peers of a match compute the same state whatever each played before.
// With the sample animation bank the players really animate, so whatever an
// earlier match left in the actors, their animations or the match records
// shows in the next one's hash stream.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

using NextMatch = BackEndMatchTest;
constexpr auto Stream = GAME_hashStream;

TEST_F(NextMatch, TheSameMatchAgainGivesTheSameHashStream) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(31, 2000);
  ASSERT_EQ(first.size(), 2000u);
  for (int again = 1; again <= 2; ++again) {
    const std::vector<std::uint64_t> next = Stream(31, 2000);
    ASSERT_EQ(next.size(), first.size());
    std::size_t tick = 0;
    while (tick < first.size() && next[tick] == first[tick]) ++tick;
    EXPECT_EQ(tick, first.size()) << "match " << again + 1 << " parts from the first at tick " << tick;
  }
}

// A keeper who ended the last match moving with the keeper groups (his
// update leaves them as they are in the keeper task he starts play in)
// starts the next on his base group, as in a fresh process.
TEST_F(NextMatch, NoKeeperStartsOnTheKeeperGroupsTheLastMatchLeftHimOn) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  const std::vector<std::uint64_t> first = Stream(31, 2000);
  ASSERT_EQ(first.size(), 2000u);
  for (int team = 0; team < 2; ++team)
    for (int i = 0; i < 11; ++i)
      if (Player* p = PLAYERS_player(team, i)) p->keeperGroupsOn = 1;
  const std::vector<std::uint64_t> next = Stream(31, 2000);
  ASSERT_EQ(next.size(), first.size());
  std::size_t tick = 0;
  while (tick < first.size() && next[tick] == first[tick]) ++tick;
  EXPECT_EQ(tick, first.size()) << "the next match parts from the first at tick " << tick;
}

// What the engine set-up read and a match's shutdown lets go is there again
// for the next match, and the last match's ball status and stoppage flags
// are not: the first tick's state is the same as a fresh process's.
TEST_F(NextMatch, StartsWithTheCollisionObjectsAndNoneOfTheLastMatchsFlags) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  // One box and no faces: the header, the object's corners and four counts.
  std::vector<std::uint8_t> collision(12 + 24 + 8, 0);
  collision[8] = 1;
  ASSERT_TRUE(PITCH_parseCollision(collision.data(), collision.size()));
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  const std::uint64_t fresh = GAME_stateHash();
  run.Finish();
  EXPECT_TRUE(PITCH_collisionObjects().empty()) << "the shutdown frees the objects";
  GAME_flow().matchFlags |= 0x01u | MF_RESTART_CLEAR_08;
  BALL_state().status |= BALLSTATUS_OVER_GOAL_LINE | BALLSTATUS_GOAL_AT_ATTACKED_END;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  EXPECT_EQ(PITCH_collisionObjects().size(), 1u);
  EXPECT_EQ(GAME_flow().matchFlags, 0u);
  EXPECT_EQ(BALL_state().status, BALLSTATUS_PLACED);
  EXPECT_EQ(GAME_stateHash(), fresh);
  run.Finish();
  PITCH_freeCollision();
  PITCH_parseCollision(nullptr, 0);
}

// What the next match starts from after one was played to its end: the
// tactic predictions (destroyed by the last match's shutdown) are there
// again and handed to both sides' carriers, and the ball has no controller.
TEST_F(NextMatch, StartsWithTheTacticPredictorAndNoBallController) {
  Settings::Instance().SetInt("HALF_SECONDS", 5);
  Stream(31, 2000);
  GameMatchRun run;
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 31);
  AITacticsManager* predictor = AITacticsManager::Get();
  ASSERT_NE(predictor, nullptr);
  EXPECT_EQ(predictor->Scheduler().ActiveCount(), 0);
  EXPECT_EQ(predictor->Scheduler().PendingCount(), AITacticsManager::kStandardDrivers);
  for (int side = 0; side < 2; ++side) {
    const AIManager* m = AI_manager(side);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->tacticPrediction, predictor);
    const auto* carrierAI = dynamic_cast<const BallPossessorAI*>(m->possessorAI.get());
    ASSERT_NE(carrierAI, nullptr);
    EXPECT_EQ(carrierAI->tacticPrediction, predictor);
  }
  EXPECT_EQ(BALL_state().controller, nullptr);
  run.Finish();
}

}  // namespace
