// The polar occupancy map: measuring, marking, the heading conversions, the
// arcs and the global map's centring; the turn helpers against libm.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <limits>
#include <sstream>
#include <string>

#include "engine/platform/util/rand.h"
#include "engine/sim/ai/polarmap.h"
#include "engine/sim/ai/scene/aiscene.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teams.h"
#include "platform/testing/capture.h"

namespace {

class teamai_foundation_PolarMap : public ::testing::Test {
 protected:
  void SetUp() override {
    map.Construct(PolarOccupancyMap::ActorPosition, 32, 0.2f, 0.005f, "TEST", 144);
    // Everybody beyond the marking range unless a case places him.
    for (int s = 0; s < 2; ++s)
      for (int i = 0; i < 11; ++i) scene.P(s, i).position = {0, 0, 20000};
  }
  void TearDown() override { map.Destroy(); }
  // Centred on side 0's player 9 at the origin, looking up the pitch (+z).
  void UpdateAtOrigin() {
    scene.P(0, 9).position = {0, 0, 0};
    const COORD3 c{0, 0, 0};
    map.Update(&c, 0, 0, 0, &scene.P(0, 9));
  }
  int MarkedBy(int group, int index) const {
    int n = 0;
    for (int k = 0; k < map.sectorCount; ++k) {
      const PolarOccupancyMap::Sector& s = map.SectorAt(k);
      n += (group == 1 ? s.opponentId : s.mateId) == index;
    }
    return n;
  }

  AiScene scene;
  PolarOccupancyMap map;
};

TEST_F(teamai_foundation_PolarMap, BehindIsSectorZeroAheadIsTheMiddle) {
  struct Case {
    const char* name;
    COORD3 at;
    int sector;
  } cases[] = {
      {"straight behind", {0, 0, -300}, 0},
      {"straight ahead", {0, 0, 300}, 16},
      {"right (+x)", {300, 0, 0}, 24},
      {"left (-x)", {-300, 0, 0}, 8},
  };
  for (const Case& c : cases) {
    scene.P(1, 5).position = c.at;
    UpdateAtOrigin();
    const PolarOccupancyMap::Record* r = map.GetPlayerRecord(&scene.P(1, 5));
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->sector, c.sector) << c.name;
    EXPECT_FLOAT_EQ(r->distance, 300) << c.name;
  }
}

TEST_F(teamai_foundation_PolarMap, CoverWidthByDistanceAndTheCutOff) {
  struct Case {
    const char* name;
    float distance;
    int sectors;
  } cases[] = {
      // Cover 0.2: five sectors at distance 0, fewer as the fall-off bites.
      {"at the centre", 0, 5},
      {"near", 100, 4},
      {"far", 7000, 1},
      {"at the cut-off", 8000, 1},
      {"beyond the cut-off", 8000.5f, 0},
  };
  // 2520 from the goal the fall-off is halfway from 0.0000625 to 0.005 / 16.
  for (const Case& c : cases) {
    scene.P(1, 5).position = {0, 0, -c.distance};
    UpdateAtOrigin();
    EXPECT_EQ(MarkedBy(1, 5), c.sectors) << c.name;
  }
}

TEST_F(teamai_foundation_PolarMap, FocusAndMatesAreGroupZero) {
  scene.P(0, 4).position = {0, 0, -200};
  UpdateAtOrigin();
  const PolarOccupancyMap::Record* focus = map.GetRecord(0, 9);
  ASSERT_NE(focus, nullptr);
  EXPECT_EQ(focus->distance, 0);
  EXPECT_EQ(focus->weight, 0);
  EXPECT_EQ(focus->sector, 16);
  EXPECT_EQ(MarkedBy(0, 9), 0) << "the focus marks no sector";
  EXPECT_GT(MarkedBy(0, 4), 0);
  EXPECT_EQ(map.SectorAt(0).state, PolarOccupancyMap::MATE);
  EXPECT_EQ(map.nearestMateIndex, 4);
  EXPECT_FLOAT_EQ(map.nearestMateDistance, 200);
}

TEST_F(teamai_foundation_PolarMap, OppositeSidesCloseInOneSectorContestIt) {
  struct Case {
    const char* name;
    float mate, opponent;
    int state;
  } cases[] = {
      {"within 144", 300, 400, PolarOccupancyMap::CONTESTED},
      {"opponent nearer, within 144", 400, 300, PolarOccupancyMap::CONTESTED},
      {"144 apart", 300, 444, PolarOccupancyMap::MATE},
      {"opponent well nearer", 600, 300, PolarOccupancyMap::OPPONENT},
  };
  for (const Case& c : cases) {
    scene.P(0, 4).position = {0, 0, -c.mate};
    scene.P(1, 5).position = {0, 0, -c.opponent};
    UpdateAtOrigin();
    EXPECT_EQ(map.SectorAt(0).state, c.state) << c.name;
  }
}

TEST_F(teamai_foundation_PolarMap, EmptySectorsReachToTheEdgeBeyondTheMargin) {
  UpdateAtOrigin();
  // Straight ahead (sector 16) nobody stands: the goal line at +2520 plus
  // the margin of 144.
  const PolarOccupancyMap::Sector& s = map.SectorAt(16);
  EXPECT_EQ(s.state, PolarOccupancyMap::EMPTY);
  EXPECT_FLOAT_EQ(s.nearestDistance, AiScene::kPitchLength / 2 + 144);
  EXPECT_FLOAT_EQ(s.opponentDistance, s.nearestDistance);
}

TEST_F(teamai_foundation_PolarMap, PressureAndOpenness) {
  UpdateAtOrigin();
  float pressure = -1, openness = -1;
  map.GetPressureAndOpenness(&pressure, &openness);
  EXPECT_EQ(pressure, 0) << "no sector held by an opponent";
  // One opponent straight ahead at 192: full pressure from his sectors.
  scene.P(1, 5).position = {0, 0, 192};
  UpdateAtOrigin();
  map.GetPressureAndOpenness(&pressure, &openness);
  EXPECT_FLOAT_EQ(pressure, 1);
  scene.P(1, 5).position = {0, 0, 192 + 576};
  UpdateAtOrigin();
  map.GetPressureAndOpenness(&pressure, &openness);
  EXPECT_FLOAT_EQ(pressure, 0);
}

TEST_F(teamai_foundation_PolarMap, ExtraAndMissingListEntries) {
  TEAM_DEF_T& t = TEAM_getRecord(1);
  t.playerCount = 14;  // more than the 11 a side can field
  t.players[3] = nullptr;
  scene.P(1, 3).position = {0, 0, 100};
  scene.P(1, 5).position = {0, 0, 300};
  UpdateAtOrigin();
  EXPECT_EQ(map.GetRecord(1, 3), nullptr);
  EXPECT_EQ(map.GetPlayerRecord(&scene.P(1, 3)), nullptr);
  int list[PolarOccupancyMap::kGroupSize];
  const int n = map.ListPlayersWithin(list, 1, 1e9f);
  EXPECT_EQ(n, 10);
  EXPECT_EQ(map.nearestOpponentIndex, 5);
}

TEST_F(teamai_foundation_PolarMap, BrokenPositionsMarkNothingAndStayNumbers) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  scene.P(1, 5).position = {nan, 0, 100};
  scene.P(1, 6).position = {0, 0, inf};
  scene.P(1, 7).position = {-inf, 0, 0};
  UpdateAtOrigin();
  for (int i : {5, 6, 7}) {
    EXPECT_EQ(MarkedBy(1, i), 0) << i;
    const PolarOccupancyMap::Record* r = map.GetRecord(1, i);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(std::isnan(r->heading)) << i;
    EXPECT_FALSE(std::isnan(r->relHeading)) << i;
  }
  int list[PolarOccupancyMap::kGroupSize];
  EXPECT_EQ(map.ListPlayersWithin(list, 1, 1e9f), 8);
  // A broken centre leaves the map as it was.
  const COORD3 bad{nan, 0, 0};
  map.Update(&bad, 0, 0, 0, &scene.P(0, 9));
  EXPECT_EQ(map.centre.x, 0);
  map.Update(nullptr, 0, 0, 0, &scene.P(0, 9));
  EXPECT_EQ(map.centre.x, 0);
}

TEST_F(teamai_foundation_PolarMap, AnUpdateWithoutFocusNamesNobody) {
  scene.P(1, 5).position = {0, 0, -100};
  const COORD3 c{0, 0, 0};
  map.Update(&c, 0, 0, 0, nullptr);
  int list[PolarOccupancyMap::kGroupSize];
  EXPECT_EQ(map.ListPlayersWithin(list, 0, 1e9f), 0);
  EXPECT_EQ(map.ListPlayersWithin(list, 1, 1e9f), 0);
  EXPECT_EQ(map.nearestMateIndex, -1);
  EXPECT_EQ(map.nearestOpponentIndex, -1);
  for (int k = 0; k < map.sectorCount; ++k) EXPECT_EQ(map.SectorAt(k).state, PolarOccupancyMap::EMPTY) << k;
}

TEST_F(teamai_foundation_PolarMap, ArcsStopBeforeBlockedSectors) {
  // An opponent behind at 300 blocks the four sectors 30 to 1.
  scene.P(1, 5).position = {0, 0, -300};
  UpdateAtOrigin();
  int left = -1, right = -1;
  EXPECT_EQ(map.FindOpponentFreeArc(0, 0, 400, &left, &right), 0);
  EXPECT_EQ(left, 0);
  const int n = map.FindOpponentFreeArc(16, 0, 400, &left, &right);
  EXPECT_EQ(n, 28);
  EXPECT_EQ(left, 2);
  EXPECT_EQ(right, 29);
  // Nearer than the opponent nothing blocks: the whole circle.
  EXPECT_EQ(map.FindOpponentFreeArc(16, 0, 200, &left, &right), 32);
  // The mate arc ignores opponents.
  EXPECT_EQ(map.FindMateFreeArc(0, 400, &left, &right), 32);
  EXPECT_EQ(map.ListPlayersInArc(nullptr, 1, 30, 2, 1000), 1);
  EXPECT_EQ(map.ListPlayersInArc(nullptr, 1, 1, 29, 1000), 0);
}

TEST_F(teamai_foundation_PolarMap, GlobalMapFollowsThePlayerInControl) {
  AI_createGlobalMap();
  Player& c = scene.P(0, 9);
  c.position = {100, 0, 200};
  scene.GiveBall(&c);
  scene.Advance();
  PolarOccupancyMap* g = AI_globalMap();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->focus, &c);
  EXPECT_EQ(g->team, 0);
  EXPECT_EQ(g->centre.x, 100);
  EXPECT_EQ(g->predictTicks, 0);
  // Facing the goal side 0 attacks (+z).
  EXPECT_NEAR(g->orientation, 0, 0.02f);
  // Not in possession, with a touch claim ahead: the touch point and its
  // ticks; the others are read ahead by their velocity.
  BALL_state().possessor = nullptr;
  c.hasTouch = true;
  c.touchTick = scene.Now() + 1 + 6;
  c.touchPoint = {150, 0, 260};
  scene.P(1, 5).position = {150, 0, 500};
  scene.P(1, 5).velocity = {0, 0, -10};
  scene.Advance();
  g = AI_globalMap();
  EXPECT_EQ(g->centre.x, 150);
  EXPECT_EQ(g->predictTicks, 6);
  EXPECT_FLOAT_EQ(g->GetRecord(1, 5)->position.z, 440);
  // Nobody in control: the map stays as it was.
  BALL_state().controller = nullptr;
  scene.Advance();
  EXPECT_EQ(AI_globalMap()->centre.x, 150);
  AI_destroyGlobalMap();
  EXPECT_EQ(AI_globalMap(), nullptr);
}

// The match loop's pass-receiver prediction centres the global map for its
// tick; the next tick the player in control centres it again.
TEST_F(teamai_foundation_PolarMap, PassReceiverCentresTheGlobalMapForItsTick) {
  AI_createGlobalMap();
  Player& c = scene.P(0, 9);
  c.position = {100, 0, 200};
  scene.GiveBall(&c);
  scene.Advance();
  Player& r = scene.P(0, 7);
  AI_predictorSetReceiver(COORD3{-300, 0, 900}, 0.125f, 11.6f, 0, &r);
  PolarOccupancyMap* g = AI_globalMap();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->focus, &r);
  EXPECT_EQ(g->centre.x, -300);
  EXPECT_EQ(g->centre.z, 900);
  EXPECT_FLOAT_EQ(g->orientation, 0.125f);
  EXPECT_EQ(g->predictTicks, 11);
  scene.Advance();
  EXPECT_EQ(AI_globalMap()->focus, &c);
  EXPECT_EQ(AI_globalMap()->centre.x, 100);
  AI_destroyGlobalMap();
  // Without the map nothing is centred (and nothing breaks).
  AI_predictorSetReceiver(COORD3{0, 0, 0}, 0, 1, 0, &r);
  EXPECT_EQ(AI_globalMap(), nullptr);
}

// The turn helpers the map's headings go through, against the C library
// as Python's math module calls it.
TEST(teamai_foundation_TurnMath, AgreesWithLibm) {
  struct Case {
    float a, b;
  } cases[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}, {1, 1}, {-3, 4}, {0.25f, -7}, {-0.001f, -1}, {5, -0.0001f}};
  std::ostringstream script;
  script << "python3 -c 'import math\n";
  for (const Case& c : cases) script << "print(repr(math.atan2(" << c.a << "," << c.b << ")/(2*math.pi)))\n";
  script << "'";
  int status = -1;
  const std::string out = CommandOutput(script.str(), &status);
  ASSERT_EQ(status, 0) << out;
  const std::vector<std::string> lines = OutputLines(out);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const double ref = std::stod(lines[i]);
    EXPECT_NEAR(MATH_atan2Turns(cases[i].a, cases[i].b), ref, 2e-7) << cases[i].a << ", " << cases[i].b;
  }
  // The axes exactly.
  EXPECT_EQ(MATH_atan2Turns(0, 1), 0.0f);
  EXPECT_EQ(MATH_atan2Turns(1, 0), 0.25f);
  EXPECT_EQ(MATH_atan2Turns(-1, 0), -0.25f);
  // Wrapped angles lie in [-0.5, 0.5).
  EXPECT_EQ(MATH_wrapTurns(0.5f), -0.5f);
  EXPECT_EQ(MATH_wrapTurns(-0.5f), -0.5f);
  EXPECT_EQ(MATH_wrapTurns(0.75f), -0.25f);
  EXPECT_EQ(MATH_wrapTurns(-0.75f), 0.25f);
}

TEST_F(teamai_foundation_PolarMap, HeadingConversions) {
  UpdateAtOrigin();
  map.orientation = 0.25f;
  EXPECT_EQ(map.SectorToRelHeading(0), -0.5f);
  EXPECT_EQ(map.SectorToRelHeading(16), 0.0f);
  EXPECT_EQ(map.SectorToHeading(16), 0.25f);
  EXPECT_EQ(map.HeadingToSector(0.25f), 16);
  EXPECT_EQ(map.HeadingToSector(-0.25f), 0);
  EXPECT_EQ(map.RelHeadingToSector(0.49f), 0) << "the last half sector wraps to 0";
  EXPECT_EQ(map.RelHeadingToSector(std::numeric_limits<float>::quiet_NaN()), 16);
}

}  // namespace
