// The live highlight source keeps the last strike on a goal net for the
// replays: its tick and kind from event 65, from the highlights' start on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/backend/backendmatch_testing.h"
#include "engine/sim/game/backend/highlightsource.h"
#include "engine/sim/game/backend/replayview.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/manage/ratings.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/players/anim/bank.h"
#include "engine/sim/players/anim/channel.h"
#include "engine/sim/players/anim/graph.h"
#include "engine/sim/players/anim/posestate.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

void StrikeNet(std::int32_t kind) {
  std::uint8_t payload[28] = {};
  std::memcpy(payload + 24, &kind, sizeof kind);
  EVENTBUS_send(65, payload, sizeof payload);
}

TEST(LiveHighlightSource, KeepsTheLastNetStrikeForTheReplays) {
  EVENTBUS_clear();
  GAME_startHighlights();
  LiveHighlightSource source;
  std::uint32_t tick = 9, kind = 9;
  source.GoalNet(&tick, &kind);
  EXPECT_EQ(tick, 0u);
  EXPECT_EQ(kind, 0u);
  struct Case {
    std::int32_t atTick, kind;
    std::uint32_t tick, kept;
  } const cases[] = {
      {1200, 6, 1200, 6},  // from inside the goal
      {1300, 0, 1200, 6},  // kinds outside 1 to 8 are no strike
      {1310, 9, 1200, 6},
      {1400, 1, 1400, 1},
      {1500, 8, 1500, 8},
  };
  for (Case const& c : cases) {
    GAME_flow().tick = c.atTick;
    StrikeNet(c.kind);
    source.GoalNet(&tick, &kind);
    EXPECT_EQ(tick, c.tick) << c.atTick;
    EXPECT_EQ(kind, c.kept) << c.atTick;
  }
  // A new match's highlights start without one.
  GAME_startHighlights();
  source.GoalNet(&tick, &kind);
  EXPECT_EQ(kind, 0u);
  HIGHLIGHTS_destroy();
  EVENTBUS_clear();
  GAME_flow().tick = 0;
}

// Every tick the highlight buffer keeps each player's animation state in
// his 37-word pose block: his look and lean and what his channel plays, from
// which the replay rebuilds his pose. (Before, the live match left the
// blocks empty, and a replay had nothing to pose its players with.)
class LiveHighlightPoses : public BackEndMatchTest {
 protected:
  // Seed 5's first 240 ticks, each recorded into the highlight buffer.
  static void StartAndRecord(GameMatchRun& run) {
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 5);
    GAME_startHighlights();
    for (int i = 0; i < 240; ++i) {
      ASSERT_TRUE(run.Step());
      GAME_recordHighlights();
    }
  }
};

double PoseDifference(const MatricesNode& a, const MatricesNode& b) {
  double worst = 0;
  for (int bone = 0; bone < 26; ++bone)
    for (int k = 0; k < 4; ++k) {
      worst = std::max(worst, std::fabs(double(a.bones[bone].rotation[k]) - b.bones[bone].rotation[k]));
      worst = std::max(worst, std::fabs(double(a.bones[bone].translation[k]) - b.bones[bone].translation[k]));
    }
  return worst;
}

float WordF(const std::uint32_t* w, int i) {
  float f;
  std::memcpy(&f, w + i, 4);
  return f;
}

TEST_F(LiveHighlightPoses, EachPlayersPoseBlockRebuildsHisLivePose) {
  GameMatchRun run;
  ASSERT_NO_FATAL_FAILURE(StartAndRecord(run));
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  ASSERT_NE(hb, nullptr);
  const ReplaySnapshot& s = hb->Newer();
  ClipNodeCache* caches = ClipNodeCache::CreateSet(AnimGraph::Instance());
  MatricesNode* rebuilt = MatricesNode::Acquire();
  ASSERT_NE(rebuilt, nullptr);
  int running = 0;
  for (int actor = 0; actor < 22; ++actor) {
    Player* p = TEAM_getRecord(actor / 11).players[actor % 11];
    ASSERT_TRUE(p && p->actor) << actor;
    const std::uint32_t* block = &s.w[ReplaySnapshot::kPoses + REPLAY_poseWords * actor];
    MOVERT::SequenceChannel* ch = p->actor->Channel();
    EXPECT_EQ(WordF(block, 0), ch->lookYaw) << actor;
    EXPECT_EQ(WordF(block, 2), ch->turnLean) << actor;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(block);
    MOVERT::PoseState st;
    ASSERT_TRUE(MOVERT::PoseState::Decode(&st, bytes + 17, REPLAY_poseWords * 4 - 17)) << actor;
    ASSERT_NE(st.slots[0].handle, MOVERT::kStateNothing) << "actor " << actor << " plays something";
    if (const MOVERT::Sequence* q = MOVERT::BankRegistry::GetSequence(std::uint32_t(st.slots[0].handle)))
      if (q->GetKind() == 6) ++running;
    MatricesNode live = *p->actor->EvaluateMatrices(0);
    p->actor->EndPose();
    MatricesNode::ApplyLean(&live, ch->turnLean, ch->lean);
    MatricesNode::ApplyLook(&live, ch->lookYaw, ch->lookPitch, ch->lookFlag != 0);
    ASSERT_TRUE(MOVERT::PoseState::EvaluateActorFrame(rebuilt, 1, bytes, REPLAY_poseWords * 4, nullptr, 0, 0, caches,
                                                      nullptr, false, 0));
    EXPECT_LT(PoseDifference(*rebuilt, live), 1e-4) << "actor " << actor;
    MatricesNode bind;
    bind.Reset();
    EXPECT_GT(PoseDifference(*rebuilt, bind), 0.01) << "actor " << actor << " is posed by his clips";
  }
  EXPECT_GT(running, 0) << "players on their move groups";
  // The officials are not simulated actors: their blocks stay empty.
  for (int actor = 22; actor < REPLAY_actors; ++actor)
    EXPECT_EQ(s.w[ReplaySnapshot::kPoses + REPLAY_poseWords * actor], 0u);
  MatricesNode::Release(rebuilt);
  ClipNodeCache::DestroySet(caches);
  HIGHLIGHTS_destroy();
  run.Finish();
}

// A goal's scorer is featured once a highlight kept so far shows him near
// its action, and a featured scorer's first goal is of the top importance.
// (Before, no scorer was ever featured.)
TEST_F(LiveHighlightPoses, AScorerShownNearAKeptHighlightsActionIsFeatured) {
  GameMatchRun run;
  ASSERT_NO_FATAL_FAILURE(StartAndRecord(run));
  // The live facts of the moment: who stands near its action. (So early
  // the match's history holds nothing the buffer would show, which it
  // refuses to keep: the facts are given one entry.)
  HighlightFacts facts;
  ASSERT_TRUE(GAME_fillHighlightFacts(0, 1, &facts));
  facts.eventCount = 1;
  HighlightBuffer* hb = HIGHLIGHTS_buffer();
  ASSERT_NE(hb, nullptr);
  Player* nearPlayer = nullptr;
  Player* farPlayer = nullptr;
  for (int k = 0; k < 22; ++k) {
    Player* p = TEAM_getRecord(k / 11).players[k % 11];
    Player*& slot = facts.nearFlags[k] ? nearPlayer : farPlayer;
    if (p && !slot) slot = p;
  }
  ASSERT_TRUE(nearPlayer && farPlayer);
  EXPECT_FALSE(PRES_isFeaturedScorer(nearPlayer)) << "no highlight kept yet";
  ASSERT_TRUE(hb->SaveHighlight(120, 12, facts));
  EXPECT_TRUE(PRES_isFeaturedScorer(nearPlayer));
  EXPECT_FALSE(PRES_isFeaturedScorer(farPlayer));
  EXPECT_FALSE(PRES_isFeaturedScorer(nullptr));

  // Two goals up before this one, early in the match: a plain goal counts 1,
  // the featured scorer's first 3.
  for (Player* scorer : {nearPlayer, farPlayer}) {
    const std::int32_t team = scorer->team->index;
    TEAM_getData(team).stats[TS_NUM_GOALS] = 2;
    TEAM_getData(1 - team).stats[TS_NUM_GOALS] = 0;
    RULES_state().scorer = scorer;
    STATS_player(scorer->Data(), PS_GOALS) = 1;
    EXPECT_EQ(MATCH_goalImportance(team, 1), scorer == nearPlayer ? 3 : 1);
    STATS_player(scorer->Data(), PS_GOALS) = 0;
    TEAM_getData(team).stats[TS_NUM_GOALS] = 0;
  }
  RULES_state().scorer = nullptr;
  HIGHLIGHTS_destroy();
  run.Finish();
}

}  // namespace
