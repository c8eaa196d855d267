// The quick-result engine on hand-made squads: the table's decoding, the
// walk with an empty table, the home weighting, the tie modes, the shoot-out
// pairs and the fatigue threshold of the substitution test.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/manage/momentum.h"
#include "engine/sim/match/manage/quickresult.h"
#include "engine/sim/match/rules/stats.h"

namespace {

using namespace OrbaSimEngine;

constexpr std::int32_t kSlots[11] = {0, 3, 4, 6, 7, 13, 11, 12, 15, 27, 31};

class QuickResult : public ::testing::Test {
 protected:
  void SetUp() override {
    STATS_lists() = StatsLists{};
    MATCH_setupValues() = MatchSetupValues{};
    MATCH_data().setupKind = 1;
    SetTable(SimTable{});
    for (int t = 0; t < 2; ++t) MakeSquad(t, 11);
  }
  static void MakeSquad(int side, int count) {
    TEAM_DATA_T& d = TEAM_getData(side);
    std::memset(&d, 0, sizeof d);
    d.playerCount = count;
    for (int i = 0; i < count; ++i) {
      PLAYER_DATA_T& e = d.players[i];
      e.key = (side + 1) * 100 + i;
      e.slot = i < 11 ? kSlots[i] : kSlotSubstitute;
      e.preferredPosition = i < 11 ? kSlots[i] : kSlots[i - 11];
      for (int a = 0; a < kAttributeCount; ++a) e.attributes[a] = e.baseAttributes[a] = 60;
    }
  }
  TestSettingsStore store;
};

TEST_F(QuickResult, TableDecodingFillsShortFilesAndMendsBadWords) {
  std::vector<std::uint8_t> bytes(kTableBytes + 100, 0);
  auto put = [&](std::size_t word, std::int32_t v) { std::memcpy(&bytes[word * 4], &v, 4); };
  put(9, 5);          // node 1's sign
  put(19, -1);        // node 2's sign
  put(330, -7);       // leaf 23's first weight
  put(330 + 64, 1);   // its side flag
  put(1080, 4);       // fatigue interval
  SimTable t;
  DecodeTable(bytes.data(), bytes.size(), &t);
  EXPECT_EQ(t.a[0][9], 0) << "a sign other than -1, 0, +1 counts as 0";
  EXPECT_EQ(t.a[1][9], -1);
  EXPECT_EQ(t.b[0][0], 0) << "negative leaf weights count as 0";
  EXPECT_EQ(t.b[0][64], 1);
  EXPECT_EQ(t.d[0], 4);
  // A short file: the words not read stay 0.
  DecodeTable(bytes.data(), 4324, &t);
  EXPECT_EQ(t.d[0], 4);
  DecodeTable(bytes.data(), 4323, &t);
  EXPECT_EQ(t.d[0], 0);
  DecodeTable(bytes.data(), 0, &t);
  EXPECT_EQ(t.a[1][9], 0);
}

TEST_F(QuickResult, AnEmptyTableOnlyCountsTimeAndMinutes) {
  RAND_seed(3);
  SimEngine engine;
  EXPECT_EQ(engine.Run(2), kDecided);
  for (int t = 0; t < 2; ++t) {
    const TEAM_DATA_T& d = TEAM_getData(t);
    EXPECT_EQ(d.stats[TS_NUM_GOALS], 0);
    EXPECT_EQ(d.stats[TS_SHOT_ATTEMPTS], 0);
    EXPECT_EQ(d.stats[TS_PASS_ATTEMPTS], 0);
    EXPECT_EQ(d.players[4].minutesPlayed, 90);
  }
  // Home kicks off and, with no leaf ever reached, keeps the ball: one root
  // visit a minute.
  const TEAM_DATA_T& home = TEAM_getData(0);
  EXPECT_EQ(home.stats[TS_DEF_POSS] + home.stats[TS_MID_POSS] + home.stats[TS_ATT_POSS], 30 + 90);
  EXPECT_EQ(TEAM_getData(1).stats[TS_MID_POSS], 10);
  EXPECT_EQ(STATS_lists().goalCount, 0);
  EXPECT_EQ(GAME_flow().periodLength, 360);
  EXPECT_EQ(GAME_flow().gameSecond, 90 * 60);
}

TEST_F(QuickResult, TieModes) {
  struct Case {
    std::int32_t mode, homeLeg, awayLeg;
    bool awayGoals;
    Result result;
    std::int32_t minutes;
  };
  const Case cases[] = {
      {2, 0, 0, false, kDecided, 90},     // a draw stands
      {1, 0, 0, false, kPenalties, 120},  // extra time, then penalties
      {0, 1, 0, false, kDecided, 90},     // the first leg decides
      {0, 1, 1, false, kPenalties, 120},  // level on aggregate
  };
  for (const Case& c : cases) {
    SetUp();
    TEAM_getData(0).previousLegGoals = c.homeLeg;
    TEAM_getData(1).previousLegGoals = c.awayLeg;
    MATCH_setupValues().awayGoals = c.awayGoals;
    RAND_seed(9);
    SimEngine engine;
    EXPECT_EQ(engine.Run(c.mode), c.result) << c.mode << " " << c.homeLeg << "-" << c.awayLeg;
    EXPECT_EQ(TEAM_getData(0).players[1].minutesPlayed, c.minutes) << c.mode;
  }
  EXPECT_EQ(SimEngine::TieModeFromSetting(1), 1);
  EXPECT_EQ(SimEngine::TieModeFromSetting(4), 0);
  EXPECT_EQ(SimEngine::TieModeFromSetting(3), 2);
  EXPECT_EQ(SimEngine::TieModeFromSetting(0), 2);
}

TEST_F(QuickResult, ShootoutsEndWithOneOfTheFivePairs) {
  const std::set<std::pair<int, int>> pairs = {{3, 2}, {4, 2}, {3, 0}, {5, 4}, {4, 3},
                                               {2, 3}, {2, 4}, {0, 3}, {4, 5}, {3, 4}};
  std::set<std::pair<int, int>> seen;
  for (std::uint32_t seed = 1; seed <= 60; ++seed) {
    SetUp();
    RAND_seed(seed);
    SimEngine engine;
    ASSERT_EQ(engine.Run(1), kPenalties);
    const std::pair<int, int> score{TEAM_getData(0).stats[TS_SHOOTOUT_GOALS], TEAM_getData(1).stats[TS_SHOOTOUT_GOALS]};
    EXPECT_TRUE(pairs.count(score)) << score.first << "-" << score.second;
    EXPECT_EQ(MATCH_data().shootoutGoals[0], score.first);
    EXPECT_EQ(TEAM_getData(0).stats[TS_SHOOTOUT_SCORE], score.first) << "the record's shoot-out score";
    EXPECT_EQ(TEAM_getData(1).stats[TS_SHOOTOUT_SCORE], score.second);
    // Each keeper: the other side's goals against, the rest of five saved.
    EXPECT_EQ(STATS_player(&TEAM_getData(0).players[0], PS_PENALTY_CONCEDED), score.second);
    EXPECT_EQ(STATS_player(&TEAM_getData(0).players[0], PS_PENALTY_SAVES), 5 - score.second);
    seen.insert(score);
  }
  EXPECT_GE(seen.size(), 6u);
}

// A child that only counts its visits.
class CountingNode : public Node {
 public:
  void Execute(SimEngine&) override { ++visits; }
  int visits = 0;
};

TEST_F(QuickResult, TheHomeSideInPossessionWeighsItsChildrenByAQuarterMore) {
  SimTable t{};
  t.a[2][1] = 41;  // child record (node 3), zone column 1
  t.a[2][9] = 1;
  t.a[3][1] = 10;  // child record (node 4)
  SetTable(t);
  SimEngine engine;
  CountingNode a, b;
  a.id = 3;
  a.record = Table().a[2];
  b.id = 4;
  b.record = Table().a[3];
  EventNode node;
  node.id = 11;  // no effect
  node.record = Table().a[10];
  node.children[0] = &a;
  node.children[1] = &b;
  node.childCount = 2;
  engine.State().zone = 0;
  engine.State().carrier = engine.State().marker = -1;
  for (int side = 0; side < 2; ++side) {
    engine.State().possession = side;
    node.Execute(engine);
    EXPECT_EQ(node.weights[0], side == 0 ? 51 : 41) << side;  // trunc(41 x 1.25)
    EXPECT_EQ(node.weights[1], side == 0 ? 12 : 10) << side;
  }
  // A child that favours the defence needs a marker.
  t.a[3][9] = -1;
  SetTable(t);
  node.Execute(engine);
  EXPECT_EQ(node.weights[1], 0);
  // After a corner the pass branch (node 5) cannot be chosen.
  b.id = 5;
  t.a[3][9] = 0;
  SetTable(t);
  engine.State().lastNode = 25;
  node.Execute(engine);
  EXPECT_EQ(node.weights[1], 0);
}

TEST_F(QuickResult, FatigueOf26CostsARatingPointInTheSubstitutionTest) {
  for (std::int32_t condition : {25, 26}) {
    SetUp();
    for (int t = 0; t < 2; ++t) {
      MakeSquad(t, 12);
      TEAM_DATA_T& d = TEAM_getData(t);
      d.players[11].slot = kSlotSubstitute;
      d.players[11].preferredPosition = kSlots[6];
      for (int i = 0; i < 11; ++i) {
        d.players[i].minutesPlayed = 40;
        d.players[i].condition = i == 6 ? condition : 0;  // the most tired
      }
    }
    RAND_seed(1);
    SimEngine engine;
    engine.State().minute = 95;  // beyond any gap
    engine.State().subsLeft[0] = engine.State().subsLeft[1] = 3;
    engine.State().nextSubGap[0] = engine.State().nextSubGap[1] = 30;
    engine.TrySubstitution();
    std::int32_t made = 0;
    for (int t = 0; t < 2; ++t) made += 3 - engine.State().subsLeft[t];
    EXPECT_EQ(made, condition == 26 ? 1 : 0) << condition;
    EXPECT_EQ(STATS_lists().substitutionCount, made);
  }
}

// A foul (node 7) and a won tackle (node 18) each add a foul-list entry
// of their kind for the defending side, with the marker's entry index in
// its second byte, at the minute's time; the position stays unwritten.
TEST_F(QuickResult, AFoulsAndATacklesEntryNameTheMarker) {
  SimEngine engine;
  SimState& s = engine.State();
  s.possession = 0;
  s.carrier = 5;
  s.marker = 7;
  s.minute = 12;
  engine.OnNode(7);
  engine.OnNode(18);
  const StatsLists& l = STATS_lists();
  ASSERT_EQ(l.foulCount, 2);
  struct Want {
    std::uint8_t kindTeam;
  } const want[2] = {{0x80}, {0x82}};
  for (int k = 0; k < 2; ++k) {
    EXPECT_EQ(l.fouls[k].kindTeam, want[k].kindTeam) << k;
    EXPECT_EQ(l.fouls[k].playerIndex, 7) << k;
    EXPECT_EQ(l.fouls[k].time, 720) << k;
    EXPECT_EQ(l.fouls[k].position.x, 0.0f) << k;
  }
}

TEST_F(QuickResult, PositionRatingsFollowTheirRows) {
  PLAYER_DATA_T e{};
  for (int a = 0; a < kAttributeCount; ++a) e.attributes[a] = 50;
  EXPECT_EQ(PLAYERDATA_positionRating(&e, 0), 50);
  e.attributes[30] = 100;  // the keeper row weighs handling 0.225
  EXPECT_EQ(PLAYERDATA_positionRating(&e, 0), 61);  // 50 + 11.25, rounded
  EXPECT_EQ(PLAYERDATA_positionRating(&e, 1), 50);
  EXPECT_EQ(PLAYERDATA_positionRating(&e, 32), 0);
  EXPECT_EQ(PositionZones(32).primary, 9);
  EXPECT_EQ(FacingZone(0), 7);
}

}  // namespace
