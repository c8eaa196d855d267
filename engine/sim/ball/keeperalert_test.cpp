// The goalkeeper alert after a kick: which keeper is alerted, the returns
// that leave him alone, the save kinds with the post test, the deferred
// alert, the re-aim and the reaction task.
#include <cmath>

#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/kicksystest.h"

namespace {

class KeeperAlert : public KickSysTest {
 protected:
  // A kick from the spot along the heading at the ground speed, rising at
  // vy; the shooter's side attacks +z.
  void Kick(const Player* kicker, float heading, float speed, float vy, std::uint32_t flags = 4) {
    float sn, cs;
    MATH_sinCosTurns(heading, &sn, &cs);
    BALL_launch(kicker, {speed * sn, vy, speed * cs}, 0, 0, 0, flags);
  }
  // The heading from the spot that crosses the goal line at x.
  float ToLineAt(float x) const { return MATH_atan2Turns(x - spot.x, L - spot.z); }
  SandboxKickWorld& Wd() { return sandbox.world; }
};

TEST_F(KeeperAlert, TheKeeperOfTheHalfTheBallIsIn) {
  Wd().decideSave = true;
  // A shot at the opponents' goal alerts their keeper.
  Kick(shooter, 0, 25, 3);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(Wd().alertedKeeper, keeper);
  // A kick in the kicker's own half alerts his own keeper.
  Player* back = P(0, 4);
  back->position = {0, 0, -L + 700};
  BALL_placeAt({0, 0, -L + 690}, false);
  Wd().alertedKeeper = nullptr;
  Kick(back, 0.5f, 30, 1);
  BALL_alertGoalkeeper(back, 0, 0, 4, 1);
  EXPECT_EQ(Wd().alertedKeeper, P(0, 0));
  // A keeper's own kick that would alert himself does nothing.
  Player* own = P(0, 0);
  own->position = {0, 0, -L + 100};
  BALL_placeAt({0, 0, -L + 110}, false);
  Wd().alertedKeeper = nullptr;
  int decisions = Wd().decisions;
  Kick(own, 0, 20, 6);
  BALL_alertGoalkeeper(own, 0, 0, 4, 1);
  EXPECT_EQ(Wd().decisions, decisions);
}

TEST_F(KeeperAlert, ReturnsThatLeaveTheKeeperAlone) {
  struct Case {
    const char* what;
    bool backPass, noKeeper, practice;
    float heading, speed, vy;
  };
  const Case cases[] = {
      {"back-pass flag", true, false, false, 0, 25, 3},
      {"no keeper", false, true, false, 0, 25, 3},
      {"practice mode", false, false, true, 0, 25, 3},
      // A slow ball sideways: no hard contact, no line, out of his reach.
      {"nothing to reach", false, false, false, 0.25f, 3, 0},
  };
  for (const Case& c : cases) {
    Wd() = SandboxKickWorld{};
    Wd().players = &sandbox.players;
    Wd().decideSave = true;
    Wd().backPass[1] = c.backPass;
    Wd().practice30To34 = c.practice;
    sandbox.players.keeperless[1] = c.noKeeper;
    BALL_placeAt(spot, false);
    Kick(shooter, c.heading, c.speed, c.vy);
    BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
    EXPECT_EQ(Wd().decisions, 0) << c.what;
    EXPECT_EQ(Wd().loggedKind, -1) << c.what;
    EXPECT_EQ(keeper->task, 0) << c.what;
  }
  sandbox.players.keeperless[1] = false;
}

// The post test: a kick going out beside the goal is no threat once it
// passes wide by twice the tolerance angle T, kind 3 between T and 2T, and
// kind 3 when it goes out higher than the bar plus 32. T at 564 units from
// the keeper, with the ball on the centre line, is 0.0334 turns.
TEST_F(KeeperAlert, PostTest) {
  const float hq = MATH_atan2Turns(kicksys::kPostX, L - spot.z);
  struct Case {
    float offPost;  // turns beyond the post
    float vy;
    int kind;       // -1: no alert
  };
  const Case cases[] = {
      {0.05f, 1.5f, 3},   // between T and 2T
      {0.07f, 1.5f, -1},  // beyond 2T
      {0.01f, 1.5f, 1},   // within T: the default kind
      {0.01f, 14, 3},     // within T but over the bar by more than 32
  };
  for (const Case& c : cases) {
    Wd().loggedKind = -1;
    Wd().decideSave = true;
    BALL_placeAt(spot, false);
    Kick(shooter, hq + c.offPost, 30, c.vy);
    BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
    EXPECT_EQ(Wd().loggedKind, c.kind) << c.offPost << " " << c.vy;
  }
}

TEST_F(KeeperAlert, FarWideGoesUnanswered) {
  Wd().decideSave = true;
  Kick(shooter, ToLineAt(1300), 30, 1);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(Wd().loggedKind, -1);
  EXPECT_EQ(Wd().decisions, 0);
}

TEST_F(KeeperAlert, SaveKinds) {
  struct Case {
    bool roll;
    int playState, kind;
  };
  const Case cases[] = {{true, 9, 0}, {false, 9, 1}, {false, 4, 2}, {false, 6, 2}};
  for (const Case& c : cases) {
    Wd().rollSave = c.roll;
    sandbox.flow.playState = c.playState;
    BALL_placeAt(spot, false);
    Kick(shooter, ToLineAt(60), 28, 2);
    BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
    EXPECT_EQ(Wd().loggedKind, c.kind) << c.roll << " " << c.playState;
  }
}

TEST_F(KeeperAlert, BouncingKickWaitsForTheBounce) {
  Kick(shooter, 0, 6, 5, 8);
  BALL_alertGoalkeeper(shooter, 0.01f, 0, 8, 1);
  EXPECT_EQ(Wd().deferrals, 1);
  EXPECT_GT(Wd().deferredTicks, 0);
  EXPECT_EQ(Wd().deferredFactor, 0.5f);
  EXPECT_EQ(Wd().decisions, 0);
  // Other kick flags do not wait.
  BALL_placeAt(spot, false);
  Kick(shooter, 0, 6, 5, 4);
  BALL_alertGoalkeeper(shooter, 0.01f, 0, 4, 1);
  EXPECT_EQ(Wd().deferrals, 1);
}

TEST_F(KeeperAlert, ReaimKeepsTheShotsKind) {
  Wd().decideSave = true;
  Wd().reaim = true;
  Wd().savePoint = {80, 0, L - 60};
  Wd().saveTicks = 30;
  Kick(shooter, 0, 28, 2, 4);
  int serial = ball().motionSerial;
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_GT(ball().motionSerial, serial);
  EXPECT_EQ(ball().kickFlags, 0x2000u);
  EXPECT_EQ(ball().previousKickFlags, 4u);
  COORD3 at;
  BALL_forecastGetPosition(30, true, &at, nullptr);
  EXPECT_LT(MATH_distanceXZ(at, Wd().savePoint), 16);
  EXPECT_EQ(Wd().alertSerials, 1);
}

TEST_F(KeeperAlert, ReactionTask) {
  Wd().decideSave = true;
  keeper->task = 13;
  Kick(shooter, 0, 28, 2);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(keeper->task, 14);
  EXPECT_EQ(keeper->markingMoves, 1);
  // Already in a move group: the task only.
  keeper->task = 13;
  keeper->moveGroup = true;
  BALL_placeAt(spot, false);
  Kick(shooter, 0, 28, 2);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(keeper->task, 14);
  EXPECT_EQ(keeper->markingMoves, 1);
  // In task 21 he remembers the alert and keeps his task.
  keeper->task = 21;
  BALL_placeAt(spot, false);
  Kick(shooter, 0, 28, 2);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(Wd().lastAlertedFlag, 1);
  EXPECT_EQ(keeper->task, 21);
}

// A forecast at rest at the kick point gives no path to project the keeper
// on: his place along it is the kick point, and the alert goes on.
TEST_F(KeeperAlert, BallAtRestAtTheKickPoint) {
  Wd().decideSave = true;
  Wd().planSet = true;
  Wd().plan = KeeperPlan{0, 5, 0, 0, 50};
  keeper->position = {0, 0, spot.z + 200};
  BALL_placeAt(spot, false);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(Wd().loggedKind, 1);
  EXPECT_EQ(Wd().decisions, 1);
}

TEST_F(KeeperAlert, ChipAgainstAKeeperOffHisLineClearsHisPlan) {
  Wd().decideSave = true;
  Wd().rollSave = true;
  Wd().actionState = 2;
  Shot().Setup(shooter, 0, true, false);
  Kick(shooter, 0, 20, 6);
  BALL_alertGoalkeeper(shooter, 0, 0, 4, 1);
  EXPECT_EQ(Wd().loggedKind, 0);
  EXPECT_EQ(Wd().actionPlanClears, 1);
  EXPECT_EQ(Wd().alertSerials, 0);
}

}  // namespace
