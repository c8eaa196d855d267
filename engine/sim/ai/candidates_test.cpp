// Candidate lists with their random tie-break, free runs and the searches
// over them.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "engine/sim/ai/aisort.h"
#include "engine/sim/ai/candidates.h"
#include "engine/sim/ai/scene/aiscene.h"

namespace {

constexpr const char* kSortTag = "?SortFuncForSortedList@@YAHPBX0@Z";

class teamai_foundation_FreeRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    map.Construct(PolarOccupancyMap::ActorPosition, 32, 0.2f, 0.005f, "TEST", 0);
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene.P(s, i).position = {0, 0, 20000};
    scene.P(0, 9).position = {0, 0, 0};
  }
  void TearDown() override { map.Destroy(); }
  void Update() {
    const COORD3 c{0, 0, 0};
    map.Update(&c, 0, 0, 0, &scene.P(0, 9));
  }
  // Every sector blocked by an opponent at 100 except first..last.
  void OnlyFree(int first, int last) {
    for (int k = 0; k < 32; ++k) map.MutableSectorAt(k).opponentDistance = 100;
    for (int k = first;; ++k) {
      map.MutableSectorAt(k).opponentDistance = FLT_MAX;
      if (map.WrapSector(k) == map.WrapSector(last)) break;
    }
  }

  AiScene scene;
  PolarOccupancyMap map;
};

TEST(teamai_foundation_SortedList, UnequalKeysNeverDraw) {
  AiScene scene;
  SortedEntry e[3] = {{0.6f, nullptr}, {0.5f, nullptr}, {0.7f, nullptr}};
  const int before = scene.draws.Count();
  AI_insertionSort(e, 3, [](const SortedEntry& a, const SortedEntry& b) { return SortFuncForSortedList(a, b); });
  EXPECT_EQ(scene.draws.Count(), before);
  EXPECT_EQ(e[0].key, 0.5f);
  EXPECT_EQ(e[1].key, 0.6f);
  EXPECT_EQ(e[2].key, 0.7f);
}

TEST(teamai_foundation_SortedList, EveryEqualKeyComparisonCostsOneTaggedDraw) {
  // Four equal keys: the number of draws is the number of comparisons the
  // sort made, each with the tie-break's tag, and one seed gives one order.
  std::vector<int> orders[2];
  for (int run = 0; run < 2; ++run) {
    AiScene scene(77);
    PolarOccupancyMap::Record records[4] = {};
    SortedEntry e[4];
    for (int i = 0; i < 4; ++i) e[i] = {1.25f, &records[i]};
    int comparisons = 0;
    AI_insertionSort(e, 4, [&](const SortedEntry& a, const SortedEntry& b) {
      ++comparisons;
      return SortFuncForSortedList(a, b);
    });
    EXPECT_EQ(scene.draws.Count(), comparisons);
    EXPECT_EQ(scene.draws.CountTag(kSortTag), comparisons);
    EXPECT_GE(comparisons, 3);
    EXPECT_LE(comparisons, 6);
    for (const SortedEntry& s : e) orders[run].push_back(int(s.record - records));
  }
  EXPECT_EQ(orders[0], orders[1]);
}

TEST(teamai_foundation_SortedList, TwoEqualKeysFollowTheDraw) {
  // The draw below one half keeps the pair in list order, above it swaps.
  for (std::int32_t seed = 1; seed < 40; ++seed) {
    AiScene scene(seed);
    PolarOccupancyMap::Record records[2] = {};
    SortedEntry e[2] = {{3, &records[0]}, {3, &records[1]}};
    AI_insertionSort(e, 2, [](const SortedEntry& a, const SortedEntry& b) { return SortFuncForSortedList(a, b); });
    ASSERT_EQ(scene.draws.Count(), 1);
    const bool swap = float(scene.draws.At(0).value) / 65535.0f >= 0.5f;
    EXPECT_EQ(e[0].record == &records[1], swap) << seed;
  }
}

TEST_F(teamai_foundation_FreeRuns, ByGoalDepthListsBothGroupsNearestTheGoalFirst) {
  // Side 0 attacks the goal at +2520.
  const float z[4] = {2000, 1500, 100, 2400};
  scene.P(0, 2).position = {0, 0, z[0]};
  scene.P(0, 3).position = {0, 0, z[1]};
  scene.P(1, 4).position = {0, 0, z[2]};
  scene.P(1, 5).position = {300, 0, z[3]};
  scene.P(1, 6).position = {0, 0, -4100};  // beyond 4000 of the centre
  Update();
  SortedEntry out[22];
  const int n = SORTEDLIST_byGoalDepth(out, 0, &map, 2, nullptr, nullptr);
  ASSERT_EQ(n, 5) << "four placed players and the focus at the centre";
  const float expected[5] = {120, 520, 1020, 2420, 2520};
  for (int i = 0; i < n; ++i) EXPECT_FLOAT_EQ(out[i].key, expected[i]) << i;
  EXPECT_EQ(SORTEDLIST_byGoalDepth(out, 0, &map, 1, nullptr, nullptr), 2);
}

TEST_F(teamai_foundation_FreeRuns, AllBlockedGivesNoRunAllFreeOneArc) {
  Update();
  FreeRun runs[32];
  OnlyFree(0, 31);
  ASSERT_EQ(FREERUN_list(runs, 0, 640, &map), 1);
  EXPECT_EQ(runs[0].length, 32);
  EXPECT_EQ(runs[0].start, 1);
  EXPECT_EQ(runs[0].end, 0);
  for (int k = 0; k < 32; ++k) map.MutableSectorAt(k).opponentDistance = 100;
  EXPECT_EQ(FREERUN_list(runs, 0, 640, &map), 0);
}

TEST_F(teamai_foundation_FreeRuns, SplittingCutsNearEqualPieces) {
  Update();
  struct Case {
    const char* name;
    int first, last;
    std::vector<FreeRun> pieces;
  } cases[] = {
      {"5 into 3 and 2", 10, 14, {{3, 10, 12}, {2, 13, 14}}},
      {"6 into 3 and 3", 10, 15, {{3, 10, 12}, {3, 13, 15}}},
      {"10 into 4, 4 and 2", 10, 19, {{4, 10, 13}, {4, 14, 17}, {2, 18, 19}}},
      {"4 whole", 10, 13, {{4, 10, 13}}},
      {"across sector 0", 30, 2, {{3, 30, 0}, {2, 1, 2}}},
  };
  for (const Case& c : cases) {
    OnlyFree(c.first, c.last);
    FreeRun runs[32];
    const int n = FREERUN_listSplit(runs, 0, 4, 640, &map);
    ASSERT_EQ(n, int(c.pieces.size())) << c.name;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(runs[i].length, c.pieces[i].length) << c.name << " " << i;
      EXPECT_EQ(runs[i].start, c.pieces[i].start) << c.name << " " << i;
      EXPECT_EQ(runs[i].end, c.pieces[i].end) << c.name << " " << i;
    }
  }
}

TEST(teamai_foundation_FreeRunSearch, ContainingAcrossSectorZero) {
  FreeRun runs[2] = {{4, 10, 13}, {6, 29, 2}};
  struct Case {
    int sector;
    int run;  // -1 none
  } cases[] = {{0, 1}, {29, 1}, {31, 1}, {2, 1}, {3, -1}, {28, -1}, {10, 0}, {13, 0}, {14, -1}};
  for (const Case& c : cases) {
    const FreeRun* r = FREERUN_findContaining(c.sector, runs, 2);
    EXPECT_EQ(r ? int(r - runs) : -1, c.run) << c.sector;
  }
}

TEST_F(teamai_foundation_FreeRuns, NearestEdgeAndItsTies) {
  Update();
  // Nearer edges 4, 2 and 2 sectors from sector 16: the first of the two
  // nearest wins.
  FreeRun runs[3] = {{3, 20, 22}, {2, 12, 14}, {2, 18, 19}};
  int edge = -1;
  EXPECT_EQ(FREERUN_findNearest(16, &map, runs, 3, &edge), &runs[1]);
  EXPECT_EQ(edge, 14);
  // Both ends equally near: the end is reported.
  FreeRun wide[1] = {{5, 14, 18}};
  EXPECT_EQ(FREERUN_findNearest(16, &map, wide, 1, &edge), &wide[0]);
  EXPECT_EQ(edge, 18);
  EXPECT_EQ(FREERUN_findNearest(16, &map, runs, 0, &edge), nullptr);
  // Containing wins with the sector itself as edge.
  EXPECT_EQ(FREERUN_findContainingOrNearest(21, &map, runs, 3, &edge), &runs[0]);
  EXPECT_EQ(edge, 21);
}

TEST(teamai_foundation_FreeRunSearch, PickSector) {
  struct Case {
    const char* name;
    int sector, start, end, margin, expected;
  } cases[] = {
      {"well inside", 12, 2, 22, 6, 12},
      {"near the start: the margin point", 4, 2, 22, 6, 8},
      {"near the end", 21, 2, 22, 6, 16},
      {"short run: its middle", 11, 10, 12, 6, 11},
      {"outside, nearer the start", 8, 10, 12, 6, 11},
      {"across sector 0", 30, 28, 8, 6, 2},
  };
  for (const Case& c : cases) EXPECT_EQ(FREERUN_pickSector(c.sector, c.start, c.end, 32, c.margin), c.expected) << c.name;
}

TEST_F(teamai_foundation_FreeRuns, MidHeadingOfARun) {
  Update();
  float a = 0, b = 0;
  // Sectors 14..18 around straight ahead (heading 0): the outer edges 2.5
  // sectors either side, brought into [0, 1).
  const float mid = FREERUN_midHeading(14, 18, &map, &a, &b);
  EXPECT_FLOAT_EQ(a, 1 - 2.5f / 32);
  EXPECT_FLOAT_EQ(b, 2.5f / 32);
  EXPECT_NEAR(mid, 0, 1e-6f);
  // Sector 6's heading, -0.3125, brought into [0, 1).
  EXPECT_FLOAT_EQ(FREERUN_midHeading(4, 8, &map, nullptr, nullptr), 0.6875f);
}

TEST_F(teamai_foundation_FreeRuns, CoversTrimRejectOrStandAside) {
  // One opponent straight ahead at 300, facing the centre; a free run of
  // sectors 18 to 20 beside him.
  Player& o = scene.P(1, 5);
  o.position = {0, 0, 300};
  o.facing = o.moveDirection = 0.5f;
  Update();
  OnlyFree(18, 20);
  FreeRun out[48];
  // His reach (2000 at most) spans the run: rejected.
  EXPECT_EQ(FREERUN_listUncovered(out, 0, 640, 2000, &map), 0);
  // A small reach leaves it whole.
  ASSERT_EQ(FREERUN_listUncovered(out, 0, 640, 10, &map), 1);
  EXPECT_EQ(out[0].start, 18);
  EXPECT_EQ(out[0].end, 20);
  // Facing away from the centre (140 degrees or more) he covers nothing.
  o.facing = o.moveDirection = 0.5f - 0.39f;
  Update();
  OnlyFree(18, 20);
  ASSERT_EQ(FREERUN_listUncovered(out, 0, 640, 2000, &map), 1);
  EXPECT_EQ(out[0].length, 3);
  // Just inside 140 degrees he covers again: his lead trims the run's start.
  o.facing = o.moveDirection = 0.5f - 0.38f;
  Update();
  OnlyFree(18, 20);
  ASSERT_EQ(FREERUN_listUncovered(out, 0, 640, 2000, &map), 1);
  EXPECT_EQ(out[0].start, 20);
  EXPECT_EQ(out[0].length, 1);
}

TEST_F(teamai_foundation_FreeRuns, NearestAroundAHeading) {
  scene.P(1, 4).position = {0, 0, 500};    // sector 16
  scene.P(1, 5).position = {-160, 0, 400};  // a few sectors left of it
  Update();
  const PolarOccupancyMap::Record* r = POLARMAP_findNearestAround(0, 1, &map, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->player, &scene.P(1, 4));
  r = POLARMAP_findNearestAround(0, 1, &map, 5);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->player, &scene.P(1, 5));
  EXPECT_EQ(POLARMAP_findNearestAround(0.5f, 1, &map, 3), nullptr);
}

TEST(teamai_foundation_Possessor, BallRunningAwayAndDribbleKinds) {
  AiScene scene;
  Player& p = scene.P(0, 5);
  p.position = {0, 0, 0};
  p.maxSpeed = 7;
  // The ball 200 away and flying on: away once its forecast is 48 or more
  // from him 16 ticks ahead.
  scene.PlaceBall({200, 0, 0});
  scene.Kick({5, 0, 0}, &scene.P(1, 3));
  EXPECT_TRUE(POSSESSOR_isBallRunningAway(&p));
  // Within 16 x his top speed (112): never, whatever the forecast.
  scene.PlaceBall({100, 0, 0});
  scene.Kick({5, 0, 0}, &scene.P(1, 3));
  EXPECT_FALSE(POSSESSOR_isBallRunningAway(&p));
  // Coming to him: its forecast ends at his feet.
  scene.PlaceBall({200, 0, 0});
  scene.Kick({-12.5f, 0, 0}, &scene.P(1, 3));
  EXPECT_FALSE(POSSESSOR_isBallRunningAway(&p));
  scene.GiveBall(&p);
  EXPECT_FALSE(POSSESSOR_isBallRunningAway(&p));
  EXPECT_FALSE(POSSESSOR_isBallRunningAway(nullptr));
  for (int k = -1; k < 5; ++k) EXPECT_EQ(POSSESSOR_isDribbleTargetKind(k), k >= 0 && k <= 2) << k;
}

}  // namespace
