// A live match on the sample animation data: the players are posed by the
// evaluators the graph builds from the data's evaluator graphs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/main/startup.h"
#include "engine/platform/sys/datablocks.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/choreoview.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/players/aimath.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/instance.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/players/simfloat.h"

namespace {

std::vector<char> g_animData;

bool AnimDataBlock(const char* name, const void** data, std::size_t* size) {
  if (std::strcmp(name, kAnimDataBlock) != 0 || g_animData.empty()) return false;
  *data = g_animData.data();
  *size = g_animData.size();
  return true;
}

class AnimDataMatch : public BackEndMatchTest {
 protected:
  void SetUp() override {
    std::ifstream f(OB2_SAMPLE_ANIMDATA, std::ios::binary);
    g_animData.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    ASSERT_FALSE(g_animData.empty()) << OB2_SAMPLE_ANIMDATA;
    STARTUP_connectDataBlocks(AnimDataBlock);
    // The graph builds no evaluators while clips are sampled: the actors of
    // a match an earlier test left unfinished still hold theirs, so they
    // are made afresh first.
    PLAYERS_createPool();
    BackEndMatchTest::SetUp();
  }
  void TearDown() override {
    BackEndMatchTest::TearDown();
    STARTUP_connectDataBlocks(nullptr);
    // The graph keeps the data's evaluators for the engine's next set-ups
    // (a process has one start-up's data); the next tests run without it.
    ANIM_unloadEvaluatorData();
  }
};

// Bone 1's turn in bone 0's frame (its matrices are concatenated down the
// skeleton, rows as vectors): the z-rotation of R1 * transpose(R0), z being
// the body's left-right axis.
float SpineTurnAboutZ(const float (*m)[16], float* offAxis) {
  float local[3][3];
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) {
      local[r][c] = 0;
      for (int k = 0; k < 3; ++k) local[r][c] += m[1][4 * r + k] * m[0][4 * c + k];
    }
  *offAxis = std::fabs(local[2][2] - 1) + std::fabs(local[2][0]) + std::fabs(local[2][1]);
  return std::atan2(local[0][1], local[0][0]) / 6.2831853f;
}

TEST_F(AnimDataMatch, ThePlayersArePosedByTheEvaluatorsOfTheDataGraphs) {
  AnimGraph* graph = AnimGraph::Instance();
  ASSERT_NE(graph, nullptr);
  ASSERT_TRUE(graph->EvaluatorsFromData()) << "the engine set-up gave the graph the sample's ai.ebo";
  EXPECT_EQ(graph->MissingEvaluatorObjects(), 0u);
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  const std::uint64_t before = graph->DataEvaluatorRuns();
  float least = 1, most = -1;
  int posed = 0;
  for (int tick = 0; tick < 400 && run.Step(); ++tick) {
    for (int side = 0; side < 2; ++side)
      for (const Player* p : TEAM_getRecord(side).players) {
        if (!p || !p->actor) continue;
        const float (*m)[16] = p->actor->GetBoneMatrices();
        if (!m) continue;
        float offAxis = 0;
        const float turn = SpineTurnAboutZ(m, &offAxis);
        EXPECT_LT(offAxis, 0.01f) << "the spine sways about z only (its keys quantised)";
        least = std::min(least, turn);
        most = std::max(most, turn);
        ++posed;
      }
  }
  ASSERT_GT(posed, 0);
  EXPECT_GT(graph->DataEvaluatorRuns(), before) << "body clip samples were taken by the data-built evaluators";
  EXPECT_GT(graph->ClipSlotsInUse(), 0u);
  // The default clip's sway: a hundredth of a turn each way (its keys are
  // quantised, so within a little of it), and the spine moves.
  EXPECT_GT(most, 0.008f);
  EXPECT_LT(most, 0.0105f);
  EXPECT_LT(least, -0.008f);
  EXPECT_GT(least, -0.0105f);
}

// The data's skeleton stands each player up: the body contacts test
// capsules between his bones, so they must lie where his body is, not at
// his root on the ground.
TEST_F(AnimDataMatch, ThePlayersBonesStandWhereTheirBodiesAre) {
  GameMatchRun run;
  run.SetPresentation(&GAME_choreographyPresentation());
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
  for (int tick = 0; tick < 50 && run.Step(); ++tick) {
  }
  const struct {
    const char* what;
    int bone;
    float low, high;  // height above the root
  } heights[] = {
      {"the pelvis", 1, 45, 60}, {"the chest", 3, 68, 80},  {"the head", 5, 88, 100},
      {"a hand", 11, 45, 62},    {"a knee", 18, 20, 32},    {"the other knee", 22, 20, 32},
      {"a toe", 21, -2, 6},      {"the other toe", 25, -2, 6},
  };
  int players = 0;
  for (int side = 0; side < 2; ++side)
    for (const Player* p : TEAM_getRecord(side).players) {
      if (!p || !p->actor) continue;
      const float (*m)[16] = p->actor->GetBoneMatrices();
      ASSERT_NE(m, nullptr);
      const COORD3 root = p->actor->RootPosition();
      for (const auto& h : heights) {
        const float y = m[h.bone][13] - root.y;
        EXPECT_GE(y, h.low) << h.what << " of player " << p->id;
        EXPECT_LE(y, h.high) << h.what << " of player " << p->id;
      }
      // Upright: the chest above the root, within the spine's sway.
      EXPECT_LT(std::hypot(m[3][12] - root.x, m[3][14] - root.z), 6.0f) << "player " << p->id;
      ++players;
    }
  EXPECT_EQ(players, 22);
}

// The program's shut-down lets every actor go and unloads the animation
// runtime: bank, instance pool and graph. The next set-up builds them again
// and plays the same match as the first did.
TEST_F(AnimDataMatch, TheShutDownFreesTheAnimationRuntimeAndTheNextSetUpPlaysTheSameMatch) {
  struct Played {
    std::vector<COORD3> roots;
    std::uint32_t instances = 0;
  };
  auto play = [] {
    Played out;
    GameMatchRun run;
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 20260611);
    for (int tick = 0; tick < 150 && run.Step(); ++tick) {
    }
    for (int side = 0; side < 2; ++side)
      for (const Player* p : TEAM_getRecord(side).players)
        if (p && p->actor) out.roots.push_back(p->actor->RootPosition());
    out.instances = MOVERT::SequenceInstancePool::InUse();
    GAME_shutdown();
    return out;
  };
  const Played first = play();
  ASSERT_EQ(first.roots.size(), 22u);
  ASSERT_GT(first.instances, 0u);
  MAIN_callSeam("animation runtime shutdown");
  EXPECT_EQ(AnimGraph::Instance(), nullptr);
  EXPECT_FALSE(MOVERT::SequenceInstancePool::Exists());
  EXPECT_EQ(MOVERT::MatchBank(), nullptr);
  EXPECT_FALSE(ANIM_isBankLoaded());
  EXPECT_EQ(REFEREE_actor(), nullptr);
  for (int n = 0; n < 22; ++n) EXPECT_EQ(PLAYERS_pool()[n].actor, nullptr) << n;

  GAME_setupEngine(nullptr, 0, 0, 0, 0, 0, 1, "");
  ASSERT_NE(AnimGraph::Instance(), nullptr);
  EXPECT_TRUE(AnimGraph::Instance()->EvaluatorsFromData());
  EXPECT_TRUE(ANIM_isBankLoaded());
  EXPECT_NE(REFEREE_actor(), nullptr);
  const Played second = play();
  ASSERT_EQ(second.roots.size(), 22u);
  EXPECT_EQ(second.instances, first.instances) << "the first set-up's instances went back with its pool";
  for (std::size_t i = 0; i < 22; ++i) {
    EXPECT_EQ(second.roots[i].x, first.roots[i].x) << i;
    EXPECT_EQ(second.roots[i].z, first.roots[i].z) << i;
  }
}

// A keeper's save stretches him to where its row of the save table puts
// the hands: at the row's contact frame of a save played from its start,
// the hands (bones 11 and 17, met on his middle) lie at the row's contact
// point from his root (its distance at its heading from his facing, at its
// height), and a save the keeper was placed for has the ball in his hands
// out at a distance where the standing body (hands hanging 54 up, 10 to
// his sides) could not touch it. With a bank whose saves all play the
// standing default, the hands stayed at his sides whatever the row.
TEST_F(AnimDataMatch, AKeepersSaveClipPutsHisHandsWhereItsRowMeetsTheBall) {
  Settings::Instance().SetInt("OPTIONS/HALF_LENGTH", 600);
  // Which saves a match holds is its play's: matches are played seed after
  // seed until enough of both kinds have been seen.
  int checked = 0, outOfStandingReach = 0;
  float worst = 0;
  for (std::uint32_t seed = 7; seed < 13 && (checked < 5 || outOfStandingReach < 2); ++seed) {
    GameMatchRun run;
    run.SetPresentation(&GAME_choreographyPresentation());
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], seed);
    for (int tick = 0; tick < 60000 && run.Step(); ++tick) {
      for (int side = 0; side < 2; ++side) {
        Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(side));
        if (!k || !k->actor) continue;
        const GOALIEDATA_DEF& r = GOALIEDATA_record(k);
        if ((k->task != 16 && k->task != 17) || !r.saveAnimName || SIM_now() != r.contactTick) continue;
        const SAVE_TABLE_INFOdef* row = nullptr;
        for (int i = 0; i < kSaveTableRows && !row; ++i)
          if (std::strcmp(GGETSAVE_table()[i].animName, r.saveAnimName) == 0) row = &GGETSAVE_table()[i];
        ASSERT_NE(row, nullptr) << r.saveAnimName;
        // A save started late (less time than its contact frame) meets the
        // ball at an earlier frame of its clip.
        if (k->actor->GetCurrentSequenceTime() != float(row->contactFrame)) continue;
        const float (*m)[16] = k->actor->GetBoneMatrices();
        ASSERT_NE(m, nullptr);
        const COORD3 root = k->actor->RootPosition();
        COORD3 e;
        AIMATH_offsetByHeading(&root, row->contactDistance, k->actor->facing + row->contactHeading, &e);
        e.y = root.y + row->contactHeight;
        const COORD3 hands{(m[11][12] + m[17][12]) / 2, (m[11][13] + m[17][13]) / 2, (m[11][14] + m[17][14]) / 2};
        const float off = std::hypot(hands.x - e.x, hands.y - e.y, hands.z - e.z);
        EXPECT_LT(off, 3.0f) << r.saveAnimName << " at tick " << SIM_now();
        worst = std::max(worst, off);
        ++checked;
        const COORD3 ball = BALL_state().position;
        const float toBall = std::hypot(hands.x - ball.x, hands.y - ball.y, hands.z - ball.z);
        if (r.saveKind != GKSAVE_SLIGHT_MISS && toBall < 12 &&
            (std::hypot(ball.x - root.x, ball.z - root.z) > 40 || ball.y - root.y > 90))
          ++outOfStandingReach;
      }
    }
    run.Finish();
  }
  EXPECT_GE(checked, 5) << "saves played from their start over the match";
  EXPECT_GE(outOfStandingReach, 2) << "saves whose ball the standing body could not have touched";
  std::printf("saves checked %d, the hands at most %.2f off their row's point, %d out of the standing reach\n",
              checked, worst, outOfStandingReach);
}

}  // namespace
