// The support evaluation of the tactic predictions in the scripted scene:
// the refusals, the sub-scores' bounds and limits, the one-two's short cut,
// the depth cut of the deep modes and the pass and dribble queries.
#include "engine/sim/ai/supporteval.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/aipad.h"
#include "engine/sim/ai/onetwo.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/services/services.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/match/pitch.h"

namespace {

class SupportEvalTest : public ::testing::Test {
 public:
  void SetUp() override {
    scene.LineUp();
    scene.SetPlayState(GS_IN_PLAY);
    TEAM_getRecord(1).offsideLine = 1800;
    carrier.position = {0, 0, 0};
    scene.GiveBall(&carrier);
    info.carrier = &carrier;
    info.side = 0;
    info.depthFactor = 0.5f;
    info.offsideLineZ = 1800;
    info.attackedGoalZ = TEAM_attackedGoalLineZ(0);
    info.nextTouchPoint = carrier.position;
    if (OneTwoPassController* ot = OneTwoPassController::Get()) ot->Reset();
  }
  // A pass prediction of side 0 to the mate at his position.
  TacticPredictionSlot& Pass(int i, const Player& to, float value, float weight) {
    TacticPredictionSlot& s = slots[i];
    s.inUse = 1;
    s.info = TacticPredictionInfo{};
    s.info.team = 0;
    s.info.target = to.position;
    s.info.receiver = &to;
    s.info.originDistance = MATH_distanceXZ(carrier.position, to.position);
    s.info.originHeading = MATH_atan2Turns(to.position.x, to.position.z);
    s.score.value = value;
    s.score.weight = weight;
    s.code = 1;
    return s;
  }

  AiScene scene{55};
  Player& carrier = scene.P(0, 9);
  Player& mate = scene.P(0, 7);
  SupportEvalInfo info;
  std::unique_ptr<TacticPredictionSlot[]> slotStore{new TacticPredictionSlot[8]};
  TacticPredictionSlot* slots = slotStore.get();
};

TEST_F(SupportEvalTest, teamai_possessor_OtherSideZeroAndDribbleRefusedInTheWideModes) {
  mate.position = {-400, 0, 600};
  TacticPredictionSlot& pass = Pass(0, mate, 0.6f, 0.8f);
  pass.info.team = 1;
  for (std::int32_t mode = 0; mode < 8; ++mode)
    EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluateForMode(mode, pass, info), 0) << mode;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluatePlain(pass, info), 0);
  TacticPredictionSlot& run = Pass(1, carrier, 0.6f, 0.8f);
  run.info.target = {0, 0, 600};
  run.info.originHeading = 0;
  for (std::int32_t mode = 4; mode < 8; ++mode)
    EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluateForMode(mode, run, info), -1) << mode;
  // A pass of the side itself is usable.
  pass.info.team = 0;
  EXPECT_GT(SUPPORTEVAL_evaluateForMode(0, pass, info), 0);
}

TEST_F(SupportEvalTest, teamai_possessor_BypassCountsTheOpponentsBetween) {
  const float G = info.attackedGoalZ;  // +z for side 0
  info.nextTouchPoint = {0, 0, 0};
  // Three opponents and a mate ahead of the ball, one opponent behind it.
  const float zs[5] = {400, 800, 1200, 2000, -500};
  Player* ps[5] = {&scene.P(1, 1), &scene.P(0, 5), &scene.P(1, 3), &scene.P(1, 4), &scene.P(1, 2)};
  for (int i = 0; i < 5; ++i) ps[i]->position = {0, 0, zs[i]};
  info.depthOrderCount = 0;
  const Player* order[5] = {ps[3], ps[2], ps[1], ps[0], ps[4]};
  for (const Player* p : order) info.depthOrder[info.depthOrderCount++] = {SIM_abs(p->position.z - G), p};
  // From the first player short of the target to the first one behind the
  // ball: the opponents at 1200, 400 and -500.
  EXPECT_EQ(SUPPORTEVAL_countOpponentsBypassed({0, 0, 1500}, info), 3);
  // A target no nearer the goal: nothing bypassed.
  EXPECT_EQ(SUPPORTEVAL_countOpponentsBypassed({0, 0, -100}, info), 0);
  // A target beyond everybody: none of the list lies short of it.
  EXPECT_EQ(SUPPORTEVAL_countOpponentsBypassed({0, 0, 2400}, info), 4);
  // The ball deeper than every listed player: the entry count less one.
  info.nextTouchPoint = {0, 0, -2000};
  EXPECT_EQ(SUPPORTEVAL_countOpponentsBypassed({0, 0, -1900}, info), 4);
}

TEST_F(SupportEvalTest, teamai_possessor_SubScoreBoundsAndLimits) {
  const float W = PITCH_constants().halfWidth;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_scaleCentralLowScore({0, 0, 0}, 0.8f, 0.2f), 0.8f);
  EXPECT_FLOAT_EQ(SUPPORTEVAL_scaleCentralLowScore({0, 0, 0}, 0.8f, 0), 0.4f);
  EXPECT_FLOAT_EQ(SUPPORTEVAL_scaleCentralLowScore({W, 0, 0}, 0.8f, 0), 0.8f);
  mate.position = {-400, 0, 600};
  TacticPredictionSlot& s = Pass(0, mate, 0.5f, 1);
  EXPECT_FLOAT_EQ(SUPPORTEVAL_raceScore(true, s), 1) << "nobody near: the receiver wins";
  EXPECT_FLOAT_EQ(SUPPORTEVAL_simpleRaceScore(s), 0.5f + 0.5f * 1);
  // The crowd: one opponent at 160 counts fully, one at 640 not at all.
  s.info.nearbyCount = 2;
  s.info.nearby[0].distanceFromTarget = 160;
  s.info.nearby[1].distanceFromTarget = 640;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_crowdScore(s), 1);
  s.info.nearby[0].distanceFromTarget = 400;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_crowdScore(s), 0.5f);
  // The run fit keeps to [0.7, 1] whatever the map and the runs say.
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  const PolarOccupancyMap* map = AI_globalMap();
  ASSERT_NE(map, nullptr);
  info.map = map;
  FreeRun runs[kFreeRunMaxSectors];
  info.freeRuns = runs;
  info.freeRunCount = FREERUN_listUncovered(runs, 0, 640, 150, map);
  for (int k = 0; k < 64; ++k) {
    s.info.originHeading = float(k) / 64 - 0.5f;
    for (bool dribble : {false, true}) {
      const float f = SUPPORTEVAL_runFitScore(info, s, dribble);
      EXPECT_GE(f, 0.7f) << k;
      EXPECT_LE(f, 1.0f) << k;
    }
  }
  AI_destroyGlobalMap();
}

// The carrier's own run to the front gains its bonus only with the defence
// beaten or the way ahead open; with nothing open it stays a plain run in
// modes 0 and 1 and takes the small bonus in mode 2.
TEST_F(SupportEvalTest, teamai_possessor_TheOwnRunsFrontBonusNeedsSomethingOpen) {
  AI_destroyGlobalMap();
  AI_createGlobalMap();
  const PolarOccupancyMap* map = AI_globalMap();
  ASSERT_NE(map, nullptr);
  info.map = map;
  FreeRun runs[kFreeRunMaxSectors];
  info.freeRuns = runs;
  info.freeRunCount = FREERUN_listUncovered(runs, 0, 640, 150, map);
  TacticPredictionSlot& s = Pass(0, carrier, 0.2f, 1);
  s.info.originHeading = map->orientation;
  // Nobody between the carrier and the run's end: no bypass score.
  info.depthOrderCount = 1;
  info.depthOrder[0] = {1e6f, &carrier};
  s.info.originDistance = 400;
  AIMATH_offsetByHeading(&carrier.position, 400, map->orientation, &s.info.target);
  auto score = [&](int mode, bool beyond, bool open) {
    info.beyondDefence = beyond;
    info.openAhead = open;
    return SUPPORTEVAL_evaluateForMode(mode, s, info);
  };
  for (int mode = 0; mode < 3; ++mode) {
    const float closed = score(mode, false, false), open = score(mode, false, true), beaten = score(mode, true, false);
    ASSERT_GT(closed, 0) << mode;
    // Bonuses of 0.4 (0.45 in mode 1) open, 0.5 beaten; mode 2 adds 0.2 closed.
    const float openBonus = mode == 1 ? 0.45f : 0.4f, closedBonus = mode == 2 ? 0.2f : 0.0f;
    EXPECT_GT(open, closed) << "mode " << mode << ": nothing open takes the open run's bonus";
    EXPECT_GT(beaten, open) << mode;
    // Scores are v x base: the bonuses' differences scale with the base.
    const float base = (beaten - open) / (0.5f - openBonus);
    EXPECT_NEAR(open - closed, (openBonus - closedBonus) * base, 1e-4f) << mode;
  }
  AI_destroyGlobalMap();
}

TEST_F(SupportEvalTest, teamai_possessor_OneTwoKeepsOnlyTheReturnPass) {
  mate.position = {-400, 0, 600};
  Player& other = scene.P(0, 6);
  other.position = {500, 0, 700};
  TacticPredictionSlot& toMate = Pass(0, mate, 0.6f, 0.8f);
  TacticPredictionSlot& toOther = Pass(1, other, 0.6f, 0.8f);
  ASSERT_GT(SUPPORTEVAL_evaluateForMode(0, toOther, info), 0);
  OneTwoPassController* ot = OneTwoPassController::Get();
  ASSERT_NE(ot, nullptr);
  ot->state = OneTwoPassController::RUNNING;
  ot->lastController = &mate;
  for (std::int32_t mode : {0, 1, 2, 3, 6, 7}) {
    EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluateForMode(mode, toOther, info), 0) << mode;
    EXPECT_GT(SUPPORTEVAL_evaluateForMode(mode, toMate, info), 0) << mode;
  }
  ot->Reset();
}

TEST_F(SupportEvalTest, teamai_possessor_DeepModesCutPredictionsFarBelowTheWantedDepth) {
  mate.position = {-400, 0, 600};
  TacticPredictionSlot& s = Pass(0, mate, 0, 1);
  info.depthFactor = 0.9f;
  const float L = 2 * PITCH_constants().halfLength;
  // Mode 7 wants clamp(d + (1 - d) / 4); just inside and just beyond the cut.
  const float level = 0.9f + 0.1f * 0.25f;
  s.score.value = level - 1900 / L;
  EXPECT_GT(SUPPORTEVAL_evaluateForMode(7, s, info), 0);
  s.score.value = level - 1940 / L;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluateForMode(7, s, info), 0);
  s.score.value = 0.9f - 1940 / L;
  EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluateForMode(4, s, info), 0);
}

TEST_F(SupportEvalTest, teamai_possessor_BestPassAndDribbleQueries) {
  mate.position = {-300, 0, 500};
  Player& other = scene.P(0, 6);
  other.position = {600, 0, 900};
  ScoredSlot list[3] = {{0.9f, &Pass(0, other, 0.6f, 0.8f)}, {0.8f, &Pass(1, mate, 0.6f, 0.8f)},
                        {0.7f, &Pass(2, carrier, 0.6f, 0.8f)}};
  slots[2].info.target = {0, 0, 500};
  slots[2].info.originHeading = 0;
  // Without an adopted prediction (and no shot plan) there is no answer.
  EXPECT_EQ(SUPPORTEVAL_bestPass(info, list, 3), nullptr);
  info.fromPrediction = true;
  info.planReceiver = &mate;
  info.planHeading = MATH_atan2Turns(-300, 500);
  const ScoredSlot* best = SUPPORTEVAL_bestPass(info, list, 3);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->slot->info.receiver, &mate) << "the pass along the plan's heading";
  // The caller's ranked list stays as it was.
  EXPECT_EQ(list[0].slot, &slots[0]);
  EXPECT_FLOAT_EQ(list[0].score, 0.9f);
  EXPECT_EQ(best, &list[1]);
  const ScoredSlot* run = SUPPORTEVAL_bestDribble(info, list, 3);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->slot->info.receiver, &carrier);
  // A shot plan needs the opposing keeper.
  info.targetKind = 5;
  for (int i = 0; i < 11; ++i) scene.P(1, i).positionCode = 5;
  EXPECT_EQ(SUPPORTEVAL_bestDribble(info, list, 3), nullptr);
}

// The cross query: the best-ranked pass of the carrier's side played in
// from wider than the ball to a point nearer the middle; never the carrier
// himself, the other side or a point as wide as he stands.
TEST_F(SupportEvalTest, teamai_possessor_TheBestCrossIsPlayedInFromTheWing) {
  carrier.position = {-1200, 0, 2000};
  mate.position = {-100, 0, 2300};
  Player& wide = scene.P(0, 6);
  wide.position = {-1400, 0, 2200};
  Player& other = scene.P(1, 6);
  other.position = {0, 0, 2250};
  TacticPredictionSlot& theirs = Pass(3, other, 0.6f, 0.8f);
  theirs.info.team = 1;
  ScoredSlot list[4] = {{0.95f, &theirs}, {0.9f, &Pass(0, wide, 0.6f, 0.8f)}, {0.8f, &Pass(1, carrier, 0.6f, 0.8f)},
                        {0.7f, &Pass(2, mate, 0.6f, 0.8f)}};
  const ScoredSlot* best = SUPPORTEVAL_bestCross(info, list, 4);
  ASSERT_NE(best, nullptr);
  EXPECT_EQ(best->slot->info.receiver, &mate);
  list[3].score = 0;
  EXPECT_EQ(SUPPORTEVAL_bestCross(info, list, 4), nullptr) << "nothing above 0";
}

TEST_F(SupportEvalTest, teamai_possessor_PlainEvaluatorTakesTacticTypesOneToThree) {
  mate.position = {-300, 0, 500};
  TacticPredictionSlot& s = Pass(0, mate, 0.6f, 0.8f);
  for (std::int32_t code : {0, 1, 2, 3, 4, 1001, 1004}) {
    s.code = code;
    s.info.team = code >= 1000 ? 1 : 0;
    info.side = s.info.team;
    const bool taken = code % 1000 >= 1 && code % 1000 <= 3;
    if (taken) {
      EXPECT_GT(SUPPORTEVAL_evaluatePlain(s, info), 0) << code;
    } else {
      EXPECT_FLOAT_EQ(SUPPORTEVAL_evaluatePlain(s, info), 0) << code;
    }
  }
}

}  // namespace

namespace {

TEST(teamai_possessor_Ranked, APlanAdoptsTheSidesBestRankedPrediction) {
  AI_createTacticPredictor();
  {
    AiScene scene(20261219);
    constexpr std::int32_t k442[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 29, 31};
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene.P(s, i).positionCode = k442[i];
    AI_resetTeams();
    scene.SetClock(600, 300);
    scene.PlayScript(600);
    AITacticsManager* tactics = AITacticsManager::Get();
    ASSERT_NE(tactics, nullptr);
    for (int i = 0; i < 100; ++i) {
      scene.Advance();
      AI_updateTacticPrediction(1);
    }
    ASSERT_GE(tactics->ShortRange().StartedRatio(), BallPossessorAI::kRankedRatio);
    // The side the predictions are about (the side in possession).
    int counts[2] = {0, 0};
    for (const TacticPredictionScheduler::ActiveNode* a = tactics->Scheduler().ActiveHead(); a; a = a->next)
      ++counts[tactics->Scheduler().Slot(a->slotIndex).info.team & 1];
    const int side = counts[1] > counts[0] ? 1 : 0;
    AIPadEmulater pad;
    AIManager::AIStrategyData strategy{};
    BallPossessorAI ai(side, tactics, &pad);
    Player* carrier = &scene.P(side, 9);
    carrier->task = PTASK_DRIBBLE;
    carrier->position = {200, 0, 600};
    scene.GiveBall(carrier);
    ai.Update(carrier, &strategy);
    ASSERT_GT(ai.data.predictionCount, 0);
    // Ranked highest first, by the mode's evaluator.
    for (int i = 1; i < ai.data.predictionCount; ++i)
      EXPECT_LE(SUPPORTEVAL_compareScores(ai.data.predictions[i - 1], ai.data.predictions[i]), 0) << i;
    const ScoredSlot* first = nullptr;
    for (int i = 0; i < ai.data.predictionCount && !first; ++i)
      if (ai.data.predictions[i].slot->info.team == side) first = &ai.data.predictions[i];
    ASSERT_NE(first, nullptr);
    ASSERT_GT(first->score, 0);
    ASSERT_TRUE(ai.data.targetKind == PLAN_PASS || ai.data.targetKind == PLAN_NONE) << ai.data.targetKind;
    {
      EXPECT_TRUE(ai.data.fromPrediction);
      EXPECT_FLOAT_EQ(ai.data.targetPoint.x, first->slot->info.target.x);
      EXPECT_FLOAT_EQ(ai.data.targetPoint.z, first->slot->info.target.z);
      if (first->slot->info.receiver != carrier) {
        EXPECT_EQ(ai.data.receiver, first->slot->info.receiver);
      }
    }
    // Without the manager nothing is ranked.
    BallPossessorAI plain(side, nullptr, &pad);
    plain.Update(carrier, &strategy);
    EXPECT_EQ(plain.data.predictionCount, 0);
    EXPECT_FALSE(plain.data.fromPrediction);
    AI_releaseTeams();
  }
  AI_destroyTacticPredictor();
}

}  // namespace
