// The action options on a prediction, and the option set's life.
#include <gtest/gtest.h>

#include <memory>

#include "engine/sim/ai/actionoptions.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/ai/tactics.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/aimath.h"

namespace {

// 11-point curves as the design gives them, for the expectations.
float Curve(const float (&c)[11], float x) {
  // The input is held to 0..1 and mapped onto eleven points 0.1 apart, with straight lines between
  // them. For kA at 0.25 the position is 2.5, so the result is 0.8 + (0.7 - 0.8) * 0.5 = 0.75.
  x = x < 0 ? 0 : x > 1 ? 1 : x;
  const float at = x * 10;
  int i = int(at);
  // The last point is returned as it is, because interpolating from it would read past the end of
  // the array.
  if (i >= 10) return c[10];
  return c[i] + (c[i + 1] - c[i]) * (at - float(i));
}
// The curves stand for separate expectations below: kA the final pass by distance, kB and kC the
// cross by width and by depth, kE the clearance, and kF the dribble toward goal.
constexpr float kA[11] = {1, 1, 0.8f, 0.7f, 0.5f, 0.4f, 0.25f, 0.15f, 0.08f, 0.04f, 0};
constexpr float kB[11] = {0, 0, 0.1f, 0.2f, 0.3f, 0.4f, 0.6f, 0.8f, 1, 1, 0.8f};
constexpr float kC[11] = {1, 1, 1, 0.9f, 0.8f, 0.7f, 0.6f, 0.4f, 0.2f, 0.1f, 0};
constexpr float kE[11] = {0, 0, 0.05f, 0.1f, 0.15f, 0.25f, 0.3f, 0.6f, 0.8f, 1, 1};
constexpr float kF[11] = {1, 1, 0.9f, 0.8f, 0.6f, 0.4f, 0.3f, 0.2f, 0.1f, 0, 0};
// The full length; the tests divide distances by half of it, which is why they multiply by 2
// first.
constexpr float kLength = AiScene::kPitchLength;

// Builds one prediction at a time and scores the action options on it. Players start parked far
// outside the pitch, so a test places just those that matter, then Predict moves the receiver,
// refreshes the map around him and evaluates the enabled options. Results are read straight from
// the option set. Positions must be set before Predict, since the map is filled there.
class teamai_foundation_Options : public ::testing::Test {
 protected:
  void SetUp() override {
    map.Construct(PolarOccupancyMap::ActorPosition, 32, 0.2f, 0.003f, "TEST", 0);
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene.P(s, i).position = {0, 0, 20000};
    GAME_flow().gameState = GS_IN_PLAY;
    set = std::make_unique<ActionOptionSet>();
    set->BuildOptionList();
    // Evaluation passes over options that are not enabled, so all of them are switched on for
    // these tests.
    for (int k = 0; k < AOPT_COUNT; ++k) set->EnableOption(k);
  }
  void TearDown() override { map.Destroy(); }
  // The prediction: the receiver at the target, the map around it looking
  // at the goal he attacks, no nearby opponents listed.
  void Predict(Player* receiver, const COORD3& target) {
    // The receiver is moved before the scene advances and the map is updated, so both work from
    // his new place.
    receiver->position = target;
    scene.Advance();
    // Side 0 attacks toward positive z and side 1 toward negative z.
    const COORD3 goal{0, 0, receiver->side == 0 ? kLength / 2 : -kLength / 2};
    map.Update(&target, AIMATH_headingBetween(&target, &goal), 0, receiver->side, receiver);
    // Starts from an empty record, so nearby opponents entered by an earlier step do not carry
    // over.
    info = TacticPredictionInfo{};
    info.team = receiver->side;
    info.target = target;
    info.receiver = receiver;
    info.map = &map;
    set->EvaluateOptions(&info);
  }

  AiScene scene;
  PolarOccupancyMap map;
  std::unique_ptr<ActionOptionSet> set;
  TacticPredictionInfo info{};
};

// Covers a full list, a list thinned by an opponent and by distance, and an empty one.
TEST_F(teamai_foundation_Options, PassCountsOpenMatesNearTheTarget) {
  Player& r = scene.P(0, 9);
  // Six mates 600 out, each alone in his direction.
  const float headings[6] = {0, 0.17f, 0.33f, 0.5f, 0.67f, 0.83f};
  // Measured from the stored target, which is still the origin here and is the same point Predict
  // is given next.
  for (int i = 0; i < 6; ++i) AIMATH_offsetByHeading(&info.target, 600, headings[i], &scene.P(0, 1 + i).position);
  Predict(&r, {0, 0, 0});
  // Six mates are open but the list holds five, which is also the number that gives the full
  // score.
  EXPECT_EQ(set->pass.candidateCount, 5);
  EXPECT_EQ(set->pass.applicability, 1);
  EXPECT_FLOAT_EQ(set->pass.score, 1);
  for (int i = 1; i < 5; ++i) EXPECT_LE(set->pass.candidates[i - 1].distance, set->pass.candidates[i].distance);
  // An opponent nearer in a mate's sector takes him off; one more beyond
  // 1440 never counted.
  for (int i = 3; i < 6; ++i) scene.P(0, 1 + i).position = {0, 0, 20000};
  // Three mates remain near and this opponent stands in front of one of them, leaving two: 2 / 5 =
  // 0.4.
  AIMATH_offsetByHeading(&info.target, 400, headings[0], &scene.P(1, 4).position);
  AIMATH_offsetByHeading(&info.target, 1500, 0.6f, &scene.P(0, 8).position);
  Predict(&r, {0, 0, 0});
  EXPECT_EQ(set->pass.candidateCount, 2);
  EXPECT_FLOAT_EQ(set->pass.score, 0.4f);
  // Nobody near: the option does not apply.
  for (int i = 1; i < 11; ++i) scene.P(0, i).position = {0, 0, 20000};
  // The receiver was parked with the others, but Predict puts him back at the target.
  Predict(&r, {0, 0, 0});
  EXPECT_EQ(set->pass.candidateCount, 0);
  EXPECT_EQ(set->pass.applicability, 0);
  EXPECT_EQ(set->pass.score, 0);
}

// At z 0 both the attacking options and the clearance apply; 10 units either way settles it for
// one half.
TEST_F(teamai_foundation_Options, TheHalfwayLineCountsAsTheAttackedHalf) {
  Player& r = scene.P(0, 9);
  Predict(&r, {0, 0, 0});
  EXPECT_EQ(set->shot.applicability, 1);
  EXPECT_EQ(set->cross.applicability, 1);
  EXPECT_EQ(set->dribbleToGoal.applicability, 1);
  EXPECT_EQ(set->clear.applicability, 1) << "also his own half";
  Predict(&r, {0, 0, -10});
  EXPECT_EQ(set->shot.applicability, 0);
  EXPECT_EQ(set->cross.applicability, 0);
  EXPECT_EQ(set->finalPass.applicability, 0);
  EXPECT_EQ(set->clear.applicability, 1);
  Predict(&r, {0, 0, 10});
  EXPECT_EQ(set->clear.applicability, 0);
  EXPECT_EQ(set->clear.score, 0);
}

// Rows come in mirrored pairs for the two ends. A target at z 2519 is one unit from the goal line,
// so beside the post there is almost no opening however short the distance.
TEST_F(teamai_foundation_Options, ShotsByDistanceAndOpeningForEitherEnd) {
  struct Case {
    const char* name;
    int side;
    COORD3 target;
    float low, high;
  } cases[] = {
      {"beside the post on the goal line", 0, {600, 0, 2519}, 0, 0.02f},
      {"the other end, beside the post", 1, {-600, 0, -2519}, 0, 0.02f},
      {"300 out, central", 0, {0, 0, 2220}, 0.9f, 0.95f},
      {"the other end, 300 out", 1, {0, 0, -2220}, 0.9f, 0.95f},
      {"from halfway", 0, {0, 0, 0}, 0, 0.001f},
  };
  for (const Case& c : cases) {
    Predict(&scene.P(c.side, 9), c.target);
    EXPECT_EQ(set->shot.applicability, 1) << c.name;
    EXPECT_GE(set->shot.score, c.low) << c.name;
    EXPECT_LE(set->shot.score, c.high) << c.name;
  }
  // 15 degrees of opening (1/24 turn) gives 0.95 of the distance's base.
  constexpr float kD[11] = {1, 1, 0.8f, 0.6f, 0.4f, 0.2f, 0.16f, 0.12f, 0.08f, 0.04f, 0};
  // A half opening of 7.5 degrees at distance d means the post is d * tan(7.5 degrees) from the
  // centre, so d is about 1530.
  const float d = 201.408f / 0.13165250f;  // tan(7.5 degrees)
  Predict(&scene.P(0, 9), {0, 0, kLength / 2 - d});
  // The distance is 1530 / 2520 = 0.607 of the half length, where the curve gives about 0.157;
  // times 0.95 that is about 0.149.
  EXPECT_NEAR(set->shot.score, Curve(kD, d * 2 / kLength) * 0.95f, 1e-4f);
}

// The expected score is a product of width, depth and zone, so a target outside the zone keeps
// half of what the two curves give.
TEST_F(teamai_foundation_Options, CrossesByWidthDepthAndZone) {
  struct Case {
    const char* name;
    COORD3 target;
    bool zone;
  } cases[] = {
      {"wide in the cross zone", {1300, 0, 2000}, true},
      {"wide and deep", {1300, 0, 1000}, true},
      {"central, deep", {200, 0, 1000}, false},
      {"wide, near halfway", {1500, 0, 300}, false},
  };
  for (const Case& c : cases) {
    Predict(&scene.P(0, 9), c.target);
    // Depth is 0 on the goal line and 1 at halfway: z 1000 gives 1520 / 2520 = 0.603.
    const float depth = (kLength / 2 - c.target.z) / (kLength / 2);
    const float lateral = c.target.x * 2 / AiScene::kPitchWidth;
    const float expected = (c.zone ? 1 : 0.5f) * Curve(kB, lateral) * Curve(kC, depth);
    EXPECT_NEAR(set->cross.score, expected, 1e-5f) << c.name;
  }
}

TEST_F(teamai_foundation_Options, ClearancesNearTheOwnGoalScoreHighest) {
  // Starts below zero because the first score is itself 0: z -100 is 0.04 of the half length,
  // where the curve is still flat.
  float last = -1;
  for (float z : {-100.0f, -800.0f, -1600.0f, -2400.0f}) {
    Predict(&scene.P(0, 4), {300, 0, z});
    EXPECT_NEAR(set->clear.score, Curve(kE, -z * 2 / kLength), 1e-6f) << z;
    // The four depths give about 0, 0.11, 0.41 and 1, so a strict rise can be asked for although
    // the curve is level at both ends.
    EXPECT_GT(set->clear.score, last) << z;
    last = set->clear.score;
  }
}

TEST_F(teamai_foundation_Options, DribbleTowardGoalNeedsTheWayAheadClear) {
  Player& r = scene.P(0, 9);
  Predict(&r, {0, 0, 1000});
  // The goal is 1520 ahead of z 1000, which is 0.603 of the half length and scores about 0.297.
  EXPECT_FLOAT_EQ(set->dribbleToGoal.score, Curve(kF, 1520 * 2 / kLength));
  EXPECT_NEAR(set->dribbleToGoal.dribbleHeading, 0, 1e-6f);
  scene.P(1, 3).position = {0, 0, 1500};  // 500 ahead
  Predict(&r, {0, 0, 1000});
  EXPECT_EQ(set->dribbleToGoal.score, 0);
  EXPECT_EQ(set->dribbleToGoal.dribbleHeading, -0.5f);
  // A blocked way gives score 0 and a heading of half a turn, yet the option still applies;
  // applicability and score must be read separately.
  EXPECT_EQ(set->dribbleToGoal.applicability, 1);
}

// The receiver stands at z 1000, about 1404 from the farther mate and 1300 from the defender, so
// the mate is the more distant of the two.
TEST_F(teamai_foundation_Options, FinalPassToTheFarthestRunner) {
  Player& r = scene.P(0, 9);
  // Their deepest defender at 2300; our runners ahead of the target.
  scene.P(1, 2).position = {0, 0, 2300};
  scene.P(0, 10).position = {100, 0, 2400};  // behind their last man
  scene.P(0, 8).position = {-200, 0, 1500};
  Predict(&r, {0, 0, 1000});
  ASSERT_EQ(set->finalPass.keptCount, 2);
  EXPECT_EQ(set->finalPass.runners[set->finalPass.bestIndex].player, &scene.P(0, 10));
  EXPECT_EQ(set->finalPass.applicability, 1);
  // The reference point (their deepest) is nearer than the best runner:
  // no discount.
  const float best = set->finalPass.bestDistance;
  ASSERT_LE(set->finalPass.referenceDistance, best);
  EXPECT_NEAR(set->finalPass.score, Curve(kA, best * 2 / kLength), 1e-6f);
  EXPECT_NEAR(set->finalPass.aimPoint.x, 100, 0.05f);
  EXPECT_NEAR(set->finalPass.aimPoint.z, 2400, 0.05f);
  // With the best runner short of their last man the score drops.
  scene.P(0, 10).position = {0, 0, 20000};
  Predict(&r, {0, 0, 1000});
  // The mate left is about 539 from the target, well short of the defender at 1300. Only an upper
  // bound is checked, so the size of the discount is left open.
  ASSERT_EQ(set->finalPass.keptCount, 1);
  EXPECT_LT(set->finalPass.score, Curve(kA, set->finalPass.bestDistance * 2 / kLength));
  // Nobody ahead within the goal's distance: nothing.
  scene.P(0, 8).position = {0, 0, 20000};
  Predict(&r, {0, 0, 1000});
  EXPECT_EQ(set->finalPass.keptCount, 0);
  EXPECT_EQ(set->finalPass.applicability, 0);
}

// Goes from no opponents listed, to one listed but out of range, to one close enough to close
// sectors.
TEST_F(teamai_foundation_Options, KeepMeasuresTheFreeSectors) {
  Player& r = scene.P(0, 9);
  Predict(&r, {0, 0, 0});
  EXPECT_EQ(set->keep.applicability, 1) << "no opponents listed";
  EXPECT_EQ(set->keep.score, 1);
  // Opponents listed but none within 560: all 32 sectors free.
  info.nearbyCount = 1;
  info.nearby[0].player = &scene.P(1, 1);
  // Evaluated directly because Predict would empty the list of nearby opponents that was just
  // filled in.
  set->keep.Evaluate(&info);
  EXPECT_FLOAT_EQ(set->keep.applicability, 1);
  // One opponent behind at 300 closes four sectors.
  scene.P(1, 1).position = {0, 0, -300};
  Predict(&r, {0, 0, 0});
  // Entered again, since the Predict above started a new record.
  info.nearbyCount = 1;
  info.nearby[0].player = &scene.P(1, 1);
  set->keep.Evaluate(&info);
  EXPECT_FLOAT_EQ(set->keep.applicability, 28.0f / 32);
  // Sectors 30 to 1 closed: the free arc 2 to 29 is centred half a sector
  // left of straight ahead.
  EXPECT_NEAR(MATH_wrapTurns(set->keep.keepHeading), -1.0f / 64, 1e-6f);
}

// First checks that evaluation leaves a disabled option untouched, then that a copied slot stands
// on its own.
TEST_F(teamai_foundation_Options, DisabledOptionsKeepTheirValuesAndCopiesAreTheirOwn) {
  Player& r = scene.P(0, 9);
  Predict(&r, {0, 0, 2220});
  const float shot = set->shot.score;
  auto fresh = std::make_unique<ActionOptionSet>();
  fresh->BuildOptionList();
  fresh->EnableOption(AOPT_CROSS);
  // A marker set beforehand: the receiver's position would give the shot a high score, so finding
  // 0.125 afterwards proves it was not evaluated.
  fresh->shot.score = 0.125f;
  fresh->EvaluateOptions(&info);
  EXPECT_EQ(fresh->shot.score, 0.125f);
  EXPECT_EQ(fresh->cross.applicability, 1);
  auto from = std::make_unique<TacticPredictionSlot>();
  auto to = std::make_unique<TacticPredictionSlot>();
  from->optionSet.BuildOptionList();
  from->optionSet.shot.score = shot;
  from->optionSet.keep.keepHeading = 0.25f;
  from->info = info;
  from->code = 7;
  from->instanceId = 99;
  // The destination's option list was not built by the test, so the pointers checked next must
  // come from the copy.
  CopySlot(to.get(), from.get());
  EXPECT_EQ(to->optionSet.GetOption(AOPT_SHOT), &to->optionSet.shot);
  EXPECT_EQ(to->optionSet.options[AOPT_SHOT], &to->optionSet.shot) << "the list points at the copy's own options";
  EXPECT_EQ(to->optionSet.shot.score, shot);
  EXPECT_EQ(to->optionSet.keep.keepHeading, 0.25f);
  EXPECT_EQ(to->info.receiver, &r);
  EXPECT_EQ(to->code, 7);
  EXPECT_EQ(to->instanceId, 99);
}

}  // namespace
