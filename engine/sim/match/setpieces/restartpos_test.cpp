// Restart positions over a scripted base arrangement: the kick-off circle,
// the penalty arcs with fewer players, the throw-in at halfway and near the
// corner with its receivers and markers, the shoot-out gathering and the
// kick-off pair.
#include "engine/sim/match/setpieces/restartpos.h"

#include <gtest/gtest.h>

#include "engine/sim/game/teams.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/simfloat.h"

namespace {

// The base arrangement the tests script: per team and list index. Only
// while one of them runs: the matches the other tests of this program play
// take the team AI's own arrangement, whichever of these tests ran before
// them.
COORD3 g_arranged[2][11];

COORD3 ScriptedArrangement(const Player* p, bool) { return g_arranged[p->team->index & 1][p->index]; }

using pitchtest::PitchTest;

class RestartPositionsTest : public PitchTest {
 protected:
  void SetUp() override {
    PitchTest::SetUp();
    FORMATION_setArrangedPositionSource(ScriptedArrangement);
    StartMatch();
    store = FORMATION_getRestartPositions();
    FORMATION_clearRestartPositions(store);
    // Team 0 defends end 0 (-z), team 1 end 1; slot codes by index: the
    // keeper 0, four defenders, four midfielders, two attackers.
    const std::int32_t codes[11] = {0, 2, 4, 6, 8, 14, 16, 18, 20, 26, 28};
    for (int t = 0; t < 2; ++t) {
      TEAM_getRecord(t).end = t;
      for (int i = 0; i < 11; ++i) {
        P(t, i)->slot = codes[i];
        const float s = t == 0 ? -1.0f : 1.0f;
        g_arranged[t][i] = COORD3{float(i - 5) * 300, 0, s * float(2400 - i * 200)};
      }
    }
    GAME_flow().gameState = GS_DEAD_BALL;
    GAME_flow().restartTeam = 0;
  }
  void TearDown() override {
    FORMATION_clearThrowInFlag();
    FORMATION_setArrangedPositionSource(nullptr);
    PitchTest::TearDown();
  }
  COORD3& Spot(int t, int i) { return *FORMATION_getRestartPosition(store, t, i); }
  RestartPositions* store = nullptr;
  const PitchConstants& K() { return PITCH_constants(); }
};

TEST_F(RestartPositionsTest, KickOffClearsTheCircleAlongEachHeading) {
  g_arranged[0][9] = COORD3{60, 0, -80};     // distance 100
  g_arranged[0][10] = COORD3{0, 0, -480};    // exactly on the circle: stays
  g_arranged[1][9] = COORD3{-300, 0, 0};
  FORMATION_setRestartPositions(store, RK_KICKOFF);
  EXPECT_NEAR(Spot(0, 9).x, 60 * 5.28f, 0.01f);
  EXPECT_NEAR(Spot(0, 9).z, -80 * 5.28f, 0.01f);
  EXPECT_FLOAT_EQ(Spot(0, 10).z, -480);
  EXPECT_FLOAT_EQ(Spot(1, 9).x, -528);
  // The keepers stand on their goal lines.
  EXPECT_FLOAT_EQ(Spot(0, 0).z, -K().halfLength);
  EXPECT_FLOAT_EQ(Spot(1, 0).z, K().halfLength);
  EXPECT_FLOAT_EQ(Spot(0, 0).x, 0);
}

TEST_F(RestartPositionsTest, KickOffPairPrefersAttackersNearestTheCentre) {
  g_arranged[0][9] = COORD3{0, 0, -900};
  g_arranged[0][10] = COORD3{100, 0, -600};
  g_arranged[0][5] = COORD3{0, 0, -10};  // a midfielder nearer still
  FORMATION_setRestartPositions(store, RK_KICKOFF);
  Player* a = nullptr;
  Player* b = nullptr;
  ASSERT_TRUE(FORMATION_pickKickOffPair(store, 0, &a, &b));
  EXPECT_EQ(a, P(0, 10));
  EXPECT_EQ(b, P(0, 9));
  // No attackers: the two nearest of any line; a tie keeps list order.
  P(0, 9)->slot = P(0, 10)->slot = 12;
  g_arranged[0][6] = COORD3{-10, 0, 0};
  FORMATION_setRestartPositions(store, RK_KICKOFF);
  ASSERT_TRUE(FORMATION_pickKickOffPair(store, 0, &a, &b));
  EXPECT_EQ(a, P(0, 5));
  EXPECT_EQ(b, P(0, 6));
}

TEST_F(RestartPositionsTest, PenaltyFixedSpotsByPlayerCount) {
  BALL_state().position = COORD3{0, 0, K().halfLength - 576};  // team 1 defends
  struct Case {
    int players;
    int fixed;
  };
  for (const Case c : {Case{11, 6}, Case{9, 5}, Case{4, 0}}) {
    SCOPED_TRACE(c.players);
    TEAM_getRecord(0).playerCount = TEAM_getRecord(1).playerCount = c.players;
    FORMATION_clearRestartPositions(store);
    FORMATION_setRestartPositions(store, RK_PENALTY);
    // The defending team uses table 1, whose x values the base arrangement
    // never has (the corrections may move z, never these x).
    int onTable = 0;
    for (int i = 1; i < c.players; ++i)
      for (float x : {1107.0f, 952.0f, 430.0f, -245.0f, -750.0f, -1107.0f}) onTable += Spot(1, i).x == x;
    EXPECT_EQ(onTable, c.fixed);
    if (c.fixed == 0) {
      // Only the base arrangement (and the corrections) remain.
      EXPECT_FLOAT_EQ(Spot(1, 2).x, g_arranged[1][2].x);
    }
  }
  // With 11: the players nearest the goal line take the spots by x, the
  // largest x spot 1; the kicking team uses table 2.
  TEAM_getRecord(0).playerCount = TEAM_getRecord(1).playerCount = 11;
  FORMATION_setRestartPositions(store, RK_PENALTY);
  EXPECT_FLOAT_EQ(Spot(1, 6).x, 1107);
  EXPECT_FLOAT_EQ(Spot(1, 6).z, 2425);
  EXPECT_FLOAT_EQ(Spot(1, 1).x, -1107);
  bool table2 = false;
  for (int i = 1; i < 11; ++i) table2 |= Spot(0, i).x == 1107 && Spot(0, i).z == 2050;
  EXPECT_TRUE(table2);
  // Nobody outfield inside the area: pushed to its line.
  for (int t = 0; t < 2; ++t)
    for (int i = 1; i < 11; ++i) {
      const COORD3 s = Spot(t, i);
      if (s.z > 0 && SIM_abs(s.x) < 1072) EXPECT_LE(s.z, K().halfLength - 896 + 0.01f) << t << " " << i;
    }
}

TEST_F(RestartPositionsTest, ThrowInAtHalfwayTheNearestTakesIt) {
  const COORD3 B{-K().halfWidth, 0, 0};
  RULES_state().restartSpot = B;
  g_arranged[0][1] = COORD3{-K().halfWidth + 100, 0, -200};  // a defender, nearest
  FORMATION_setRestartPositions(store, RK_THROWIN);
  ThrowInPicks& a = FORMATION_throwInPicks(0);
  ThrowInPicks& d = FORMATION_throwInPicks(1);
  EXPECT_EQ(a.taker, P(0, 1));
  EXPECT_FLOAT_EQ(Spot(0, 1).x, B.x);
  EXPECT_FLOAT_EQ(Spot(0, 1).z, 0);
  EXPECT_EQ(d.taker, nullptr);
  // Receiver 1 ahead (team 0 attacks +z), receiver 3 behind, on the
  // infield side (t = -1 for B.x < 0).
  ASSERT_NE(TEAM_getRecord(0).throwMates[0], nullptr);
  ASSERT_NE(TEAM_getRecord(0).throwMates[2], nullptr);
  EXPECT_FLOAT_EQ(Spot(0, TEAM_getRecord(0).throwMates[0]->index).x, B.x + 288);
  EXPECT_FLOAT_EQ(Spot(0, TEAM_getRecord(0).throwMates[0]->index).z, 624);
  EXPECT_FLOAT_EQ(Spot(0, TEAM_getRecord(0).throwMates[1]->index).x, B.x + 960);
  EXPECT_FLOAT_EQ(Spot(0, TEAM_getRecord(0).throwMates[2]->index).z, -528);
  // Each marker 144 goal-side of his receiver, toward (0, +(hl - 144)).
  for (int k = 0; k < 3; ++k) {
    ASSERT_NE(TEAM_getRecord(1).throwMates[k], nullptr);
    const COORD3 r = Spot(0, TEAM_getRecord(0).throwMates[k]->index), m = Spot(1, TEAM_getRecord(1).throwMates[k]->index);
    EXPECT_NEAR(MATH_distanceXZ(r, m), 144, 0.05f);
    EXPECT_GT(m.z, r.z);
  }
  // Once per throw-in: a second call changes nothing until the flag clears.
  g_arranged[0][2] = COORD3{-K().halfWidth + 10, 0, 0};
  FORMATION_setRestartPositions(store, RK_THROWIN);
  EXPECT_EQ(a.taker, P(0, 1));
  FORMATION_clearThrowInFlag();
  FORMATION_setRestartPositions(store, RK_THROWIN);
  EXPECT_EQ(FORMATION_throwInPicks(0).taker, P(0, 2));
}

TEST_F(RestartPositionsTest, ThrowInNearTheCornerPullsReceiversBackAndPenalisesLines) {
  const float hl = K().halfLength, hw = K().halfWidth;
  const COORD3 B{hw, 0, hl - 100};
  RULES_state().restartSpot = B;
  // An attacker and a defender by the spot lose to a midfielder farther off.
  g_arranged[0][10] = COORD3{hw - 50, 0, hl - 150};
  g_arranged[0][1] = COORD3{hw - 60, 0, hl - 150};
  g_arranged[0][5] = COORD3{hw - 900, 0, hl - 900};
  FORMATION_setRestartPositions(store, RK_THROWIN);
  const ThrowInPicks& a = FORMATION_throwInPicks(0);
  EXPECT_EQ(a.taker, P(0, 5));
  ASSERT_NE(TEAM_getRecord(0).throwMates[0], nullptr);
  // Receiver 1 would stand 524 beyond the goal line: back to hl - 48 and
  // 262 farther infield.
  const COORD3 r1 = Spot(0, TEAM_getRecord(0).throwMates[0]->index);
  EXPECT_FLOAT_EQ(r1.z, hl - 48);
  EXPECT_FLOAT_EQ(r1.x, hw - 288 - 262);
}

TEST_F(RestartPositionsTest, ShootoutGathersAtTheCentre) {
  g_arranged[0][3] = COORD3{3000, 0, -1000};
  g_arranged[0][4] = COORD3{9000, 0, 0};
  FORMATION_setRestartPositions(store, RK_SHOOTOUT);
  EXPECT_FLOAT_EQ(Spot(0, 3).x, 900);
  EXPECT_FLOAT_EQ(Spot(0, 3).z, -300);
  EXPECT_FLOAT_EQ(Spot(0, 4).x, K().halfWidth - 96);
  EXPECT_FLOAT_EQ(Spot(0, 0).x, 0);
  EXPECT_FLOAT_EQ(Spot(0, 0).z, 0);
  EXPECT_FLOAT_EQ(Spot(1, 0).z, 0);
  // A throw-in kind during a shoot-out period gathers too.
  GAME_flow().periodKind = 4;
  FORMATION_clearRestartPositions(store);
  FORMATION_setRestartPositions(store, RK_THROWIN);
  EXPECT_FLOAT_EQ(Spot(0, 3).x, 900);
  GAME_flow().periodKind = 0;
  // Out-of-play kinds elsewhere change nothing.
  FORMATION_clearRestartPositions(store);
  FORMATION_setRestartPositions(store, 8);
  EXPECT_FLOAT_EQ(Spot(0, 3).x, 0);
}

TEST_F(RestartPositionsTest, PlayerPositionAndInsidePitch) {
  Spot(0, 4) = COORD3{100, 50, -300};
  COORD3 out{};
  FORMATION_getPlayerRestartPosition(store, RK_SHOOTOUT, P(0, 4), &out);
  EXPECT_FLOAT_EQ(out.y, 0);
  EXPECT_FLOAT_EQ(out.x, 100);
  EXPECT_TRUE(POSITION_isInsidePitch(COORD3{K().halfWidth - 11, 0, 0}, 10));
  EXPECT_FALSE(POSITION_isInsidePitch(COORD3{K().halfWidth - 10, 0, 0}, 10));
  EXPECT_FALSE(POSITION_isInsidePitch(COORD3{0, 0, -K().halfLength}, 0));
}

}  // namespace
