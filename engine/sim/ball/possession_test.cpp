// Posession changes, placing and the state queries.
#include "engine/sim/ball/balltest.h"
#include "engine/sim/ball/ballevents.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/players/simfloat.h"

namespace {

// Drives the ball functions through the BallTest sandbox and checks the ball record, the recorded
// events and the flow's counters afterwards. The tests about possession build a short history of
// takes and releases first, since the outcome depends on who held the ball before. Table-driven
// tests mostly restart the sandbox for each row, so that no history or statistic leaks into the
// next one.
TEST_F(BallTest, RegainingTheBallJustLostKeepsTheChangeTickAndFallsBackToThePrior) {
  Player* a = P(0, 5);
  Player* b = P(0, 6);
  SIM_setNow(10);
  BALL_setPossessor(a, 0);
  SIM_setNow(20);
  BALL_setPossessor(b, 0);
  EXPECT_EQ(ball().lastPossessor, a);
  // Player b took the ball straight from a, a real change of holder, so tick 20 is recorded.
  EXPECT_EQ(ball().possessionChangeTick, 20);
  SIM_setNow(25);
  EXPECT_EQ(BALL_releasePossessor(b, false, false), 0);
  EXPECT_EQ(ball().lastPossessor, b);
  EXPECT_EQ(ball().priorPossessor, a);
  SIM_setNow(30);
  BALL_setPossessor(b, 0);
  EXPECT_EQ(ball().possessor, b);
  // Without the step back to the prior holder, b would be listed as his own predecessor.
  EXPECT_EQ(ball().lastPossessor, a);
  EXPECT_EQ(ball().possessionTick, 30);
  // Only possessionTick moves to 30; the change of holder still dates from 20.
  EXPECT_EQ(ball().possessionChangeTick, 20);
}

// Walks one sequence without restarting, because the event depends on the side remembered from the
// step before.
TEST_F(BallTest, SideChangeEventOnlyWhenTheSideOfPossessionChanges) {
  struct Step {
    int side, index;
    int events91;  // total after this step
  };
  // The total rises at the first take, at side 1's first player and when side 0 wins the ball
  // back, which gives 1, 2 and 3. Passes inside a side leave it unchanged.
  const Step steps[] = {{0, 3, 1}, {0, 4, 1}, {0, 3, 1}, {1, 7, 2}, {1, 8, 2}, {0, 2, 3}};
  for (const Step& s : steps) {
    BALL_setPossessor(P(s.side, s.index), 0);
    EXPECT_EQ(Events().Count(91), s.events91) << "side " << s.side << " player " << s.index;
  }
  auto* last = static_cast<const BallSideChangeFields*>(Events().Last(91));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->player, P(0, 2));
  EXPECT_EQ(last->side, 0);
  // Event 25 has no such filter: six calls, six events.
  EXPECT_EQ(Events().Count(25), 6);
}

// Each row has side 1 hold the ball and side 0 take it directly, so the holder is still known when
// the flags are chosen.
TEST_F(BallTest, SideChangeFlagsByThirdAndOpenPlay) {
  struct Case {
    const char* name;
    float takerZ, holderZ;
    int situation;
    std::uint32_t flags;
  };
  // Side 0 defends z < 0: its third line lies at -840 on this pitch.
  const Case cases[] = {
      {"taker in his own third", -900, 0, 9, 0x400 | 0x1000},
      {"holder in his own third", 0, 900, 9, 0x800 | 0x1000},
      {"neither, open play", 0, 0, 9, 0x1000},
      {"neither, dead ball", 0, 0, 3, 0},
  };
  for (const Case& c : cases) {
    // Also forgets the last side in possession, so both takes of the row send event 91.
    sandbox.Start();
    Events().count = 0;
    sandbox.flow.situation = c.situation;
    Player* holder = P(1, 4);
    holder->position = {0, 0, c.holderZ};
    BALL_setPossessor(holder, 0);
    Player* taker = P(0, 4);
    // The position must be set before the take, as the thirds are evaluated during that call. At z
    // = -900 the taker is 60 beyond his line at -840.
    taker->position = {0, 0, c.takerZ};
    BALL_setPossessor(taker, 0);
    // The holder's own take sent the first event 91, so the last one belongs to the taker.
    auto* e = static_cast<const BallSideChangeFields*>(Events().Last(91));
    ASSERT_NE(e, nullptr) << c.name;
    EXPECT_EQ(e->flags, c.flags) << c.name;
  }
}

// Covers the order of the rules: possessor first, then the height limit, then the controller.
TEST_F(BallTest, ControlSideByPossessorHeightAndController) {
  struct Case {
    const char* name;
    bool possessed;
    float height;
    bool controller;
    int side;
  };
  // The rows at 16.01 and 16 pin the limit as exclusive: a ball at exactly 16 still belongs to its
  // controller's side.
  const Case cases[] = {
      {"possessor in the air", true, 40, false, 1},
      {"loose above 16 with a controller", false, 16.01f, true, 2},
      {"loose at 16 with a controller", false, 16, true, 1},
      {"loose on the ground without controller", false, 0, false, 2},
  };
  for (const Case& c : cases) {
    sandbox.Start();
    if (c.possessed) BALL_setPossessor(P(1, 9), 0);
    if (c.controller) BALL_setController(P(1, 9));
    // Set after the possession calls so that the query sees exactly this height.
    ball().position.y = c.height;
    EXPECT_EQ(BALL_getControlSide(), c.side) << c.name;
  }
}

TEST_F(BallTest, PlacingRaisesTheSerialAndMarksTheBallPlaced) {
  // Dirties the bits and the curl first, otherwise the checks would pass on a ball that was never
  // cleaned.
  ball().status |= BALLSTATUS_GOAL | BALLSTATUS_CAUGHT | BALLSTATUS_DEFLECTION | BALLSTATUS_KICK_IN_FLIGHT;
  ball().curl = 0.2f;
  int serial = ball().motionSerial;
  BALL_placeAt({100, 0, -50}, false);
  // BALL_placeAt does not touch the serial itself; it rises through the forecast launch at its
  // end.
  EXPECT_EQ(ball().motionSerial, serial + 1);
  // Within the mask the placed bit must be the only one left.
  EXPECT_EQ(ball().status & 0x19e, std::uint32_t(BALLSTATUS_PLACED));
  EXPECT_EQ(ball().curl, 0);
  EXPECT_EQ(ball().forecast.atRest, 1);
  EXPECT_EQ(ball().lastKickerTask, -1);
  for (const COORD3* p : {&ball().position, &ball().placedPoint, &ball().landingPoint, &ball().deadBallPoint}) {
    EXPECT_EQ(p->x, 100);
    EXPECT_EQ(p->z, -50);
  }
}

TEST_F(BallTest, NullPossessorOnlySetsTheStatusAndSendsItsEvent) {
  BALL_setPossessor(P(0, 3), 0);
  // Drops the events of the real take, so the count below covers the null call alone.
  Events().count = 0;
  ball().status |= BALLSTATUS_CAUGHT;
  BALL_setPossessor(nullptr, 1);
  EXPECT_EQ(ball().possessor, P(0, 3));
  // The caught bit goes in every call, while the hand flag of 1 sets the in-hands bit even without
  // a player.
  EXPECT_EQ(ball().status & (BALLSTATUS_IN_HANDS | BALLSTATUS_CAUGHT), std::uint32_t(BALLSTATUS_IN_HANDS));
  // A single event shows that neither a side change nor a threat was reported.
  EXPECT_EQ(Events().count, 1);
  auto* e = static_cast<const BallPlayerFields*>(Events().Last(25));
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->player, nullptr);
}

TEST_F(BallTest, ReleaseByAnotherPlayerChangesNothing) {
  BALL_setPossessor(P(0, 3), 0);
  Events().count = 0;
  // The wrong player is turned away before any event or mark, even with both flags set.
  EXPECT_EQ(BALL_releasePossessor(P(0, 4), true, true), -1);
  EXPECT_EQ(ball().possessor, P(0, 3));
  EXPECT_EQ(Events().count, 0);
  // The true holder gets his side back, here 0, and notify adds event 52 to the usual 26.
  EXPECT_EQ(BALL_releasePossessor(P(0, 3), false, true), 0);
  EXPECT_EQ(Events().Count(52), 1);
  EXPECT_EQ(Events().Count(26), 1);
  EXPECT_EQ(ball().possessor, nullptr);
  EXPECT_EQ(ball().controller, nullptr);
}

// Each row is one pass: player 5 of side 0 lets the ball go, the flags describe his kick and
// player 6 of either side takes it.
TEST_F(BallTest, PassStatisticsByKickKind) {
  struct Case {
    const char* name;
    int receiverSide;
    std::uint32_t kickFlags;
    BallStat stat;
  };
  // The header row also carries 0x02, since 0x08 alone would not count as a pass at all; the
  // header test then wins over the ground pass.
  const Case cases[] = {
      {"header lost", 1, 0x08 | 0x02, BallStat::LostHeader},
      {"cross lost", 1, 0x20000, BallStat::LostCross},
      {"lob completed", 0, 0x01, BallStat::CompletedLob},
      {"ground pass completed", 0, 0x02, BallStat::CompletedGroundPass},
      {"interception credited", 1, 0x02, BallStat::InterceptionCredited},
  };
  for (const Case& c : cases) {
    sandbox.Start();
    BALL_setPossessor(P(0, 5), 0);
    // Makes him the last possessor, the one the pass statistic is charged to.
    BALL_releasePossessor(P(0, 5), false, false);
    ball().kickFlags = c.kickFlags;
    BALL_setPossessor(P(c.receiverSide, 6), 0);
    EXPECT_EQ(sandbox.flow.stats[int(c.stat)], 1) << c.name;
  }
}

TEST_F(BallTest, OwnHalfPossessionRunCountsChangesWithinOneSide) {
  // Side 0 defends z < 0, so its own half is z < 0.
  ball().position = {0, 0, -100};
  BALL_setPossessor(P(0, 2), 0);
  BALL_setPossessor(P(0, 3), 0);
  BALL_setPossessor(P(0, 4), 0);
  // Three takes give 2, because the first has no previous holder and is not a change within the
  // side.
  EXPECT_EQ(ball().ownHalfPossessionCount, 2);
  ball().position.z = 100;
  BALL_setPossessor(P(0, 5), 0);
  // One take with the ball at z = 100, in the other half, ends the run completely instead of
  // lowering it.
  EXPECT_EQ(ball().ownHalfPossessionCount, 0);
}

TEST_F(BallTest, HeadingAndHeightQueries) {
  ball().position = {10, 30, 10};
  // The target differs only in height, so there is no horizontal direction and the result is 0.
  EXPECT_EQ(BALL_getHeadingTo({10, 0, 10}), 0);
  EXPECT_NEAR(BALL_getHeadingTo({20, 0, 10}), 0.25f, 1e-6);
  // Straight back is half a turn and may come out as 0.5 or -0.5, hence the absolute value.
  EXPECT_NEAR(MATH_abs(BALL_getHeadingTo({10, 0, 0})), 0.5f, 1e-6);
  ball().nextApexHeight = 20;
  // The next apex lies below the ball at 30, so the current height is the maximum.
  EXPECT_EQ(BALL_getHeightMax(), 30);
  ball().nextApexHeight = 50;
  EXPECT_EQ(BALL_getHeightMax(), 50);
}

}  // namespace

namespace {

TEST_F(BallTest, APlayerLeavingTheMatchIsForgotten) {
  Player* a = P(1, 7);
  BALL_setPossessor(a, 0);
  ball().passReceiver = a;
  EXPECT_EQ(sandbox.flow.ballHolder[1], a);
  BALL_forgetPlayer(a);
  EXPECT_EQ(ball().possessor, nullptr);
  EXPECT_EQ(ball().controller, nullptr);
  EXPECT_EQ(ball().passReceiver, nullptr);
  EXPECT_EQ(sandbox.flow.ballHolder[1], nullptr);
  // The release hidden in BALL_forgetPlayer sends the event exactly once.
  EXPECT_EQ(Events().Count(26), 1);
  // Another side's holder stays.
  BALL_setPossessor(P(0, 2), 0);
  // He holds nothing by now, so forgetting him again must not disturb side 0.
  BALL_forgetPlayer(a);
  EXPECT_EQ(sandbox.flow.ballHolder[0], P(0, 2));
}

}  // namespace

// Another player's kick ends the restart taker's hold, but not while the
// ball is dead: a ball knocked beyond the line keeps its restart's taker.
TEST_F(BallTest, AKnockOfTheDeadBallKeepsTheRestartTaker) {
  struct Case {
    int situation;
    bool byTaker, cleared;
  } cases[] = {{9, false, true}, {9, true, false}, {8, false, false}, {1, false, true}};
  // The sandbox is not restarted here, so each round sets both the situation and the taker anew.
  for (const Case& c : cases) {
    sandbox.flow.situation = c.situation;
    sandbox.flow.restartTaker = P(0, 4);
    BALL_registerKick(c.byTaker ? P(0, 4) : P(1, 6), 0);
    EXPECT_EQ(sandbox.flow.restartTaker == nullptr, c.cleared) << c.situation << ' ' << c.byTaker;
  }
  // Puts the situation back to open play after the last row left it at 1.
  sandbox.flow.situation = 9;
}

// The set-piece ball rests on the restart's spot, wherever the ball was.
TEST_F(BallTest, TheSetPieceBallRestsOnTheRestartSpot) {
  BALL_placeAt({300, 0, 900}, false);
  BALL_STATE_DEF& b = BALL_state();
  // Gives the ball some motion so that the zero checks below prove it was stopped.
  b.velocity = {4, 2, -3};
  b.groundSpeed = 5;
  b.restartSpot = {-464, 0, 2264};
  BALLPLAY_placeSetPieceBall();
  EXPECT_FLOAT_EQ(b.position.x, -464);
  EXPECT_FLOAT_EQ(b.position.z, 2264);
  EXPECT_FLOAT_EQ(b.velocity.x, 0);
  EXPECT_FLOAT_EQ(b.groundSpeed, 0);
  EXPECT_TRUE(b.status & BALLSTATUS_PLACED);
}
