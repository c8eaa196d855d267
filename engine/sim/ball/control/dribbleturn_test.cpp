// Dribble turns on the sample bank the match plays on: a carrier running
// with the ball who is asked for a new direction turns with the ball.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/turn.h"
#include "platform/testing/sourcedir.h"

namespace {

// A computer carrier's direction is the team AI's pad; a user's is his
// stick. Either way the scene's stick gives it.
class TurnScene : public controltest::DribbleScene {
 public:
  bool user = false;
  bool StickDirection(const Player* p, float* heading) override {
    if (!B(p).stickOn) return false;
    *heading = B(p).stick;
    return true;
  }
  float StickMagnitude(const Player* p) override { return B(p).stickOn ? B(p).magnitude : 0.0f; }
  bool IsUser(const Player* p) override { return user && B(p).pad; }
  bool IsUserControlled(const Player* p) override { return user && B(p).pad; }
  bool HasPad(const Player* p) override { return user && B(p).pad; }
  bool PadStickHeading(const Player* p, float* h) override { return StickDirection(p, h); }
};

class DribbleTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    // The match has no clip data: the sample sequences move the root by
    // their ramps alone and the run cycles keep their own lengths.
    AnimGraph::Instance()->RemoveClips();
    std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_TRUE(locotest::LoadBank(text.str()));
    dribbler = scene.P(0, 7);
  }

  struct Turn {
    int ticks = -1;  // from the new direction until facing and ball follow it; -1 never
    bool keptBall = true;
    float along = 0;  // root travel along the new direction in the 30 ticks after (a turn back starts slow)
    float slowest = 1e9f;  // the least running speed over the whole run
  };

  // Runs up the pitch with the ball for 80 ticks, then asks for the
  // heading; the turn is done once both the carrier's facing and the
  // ball's path lie within 1/16 turn of it.
  Turn RunAndTurn(float heading, float speed, bool sprint) {
    scene.B(dribbler).sprint = sprint;
    scene.Place(dribbler, {0, 0, -1500}, 0, speed);
    BALL_placeAt({0, 0, -1470}, false);
    scene.Stick(dribbler, 0, 1);
    Turn r;
    if (!dribble_startRun(dribbler, nullptr, 0, 0, false)) return r;
    COORD3 from{0, 0, 0};
    for (int t = 0; t < 80 + 150; ++t) {
      if (t == 80) scene.Stick(dribbler, heading, 1);
      scene.MatchTick();
      const float v = scene.Actor(dribbler)->CurrentInstance()->GetSpeed();
      if (v < r.slowest) r.slowest = v;
      if (t < 80) continue;
      r.keptBall = r.keptBall && scene.B(dribbler).task == TASK_DRIBBLE;
      MOVERT::Actor* a = scene.Actor(dribbler);
      const float facing = a->CurrentInstance()->GetFacing();
      if (r.ticks < 0 && MATH_absWrappedTurns(facing - heading) < 0.0625f &&
          MATH_absWrappedTurns(BALL_state().travelHeading - heading) < 0.0625f) {
        r.ticks = t - 80 + 1;
        from = a->RootPosition();
      }
      if (r.ticks >= 0 && t - 80 + 1 == r.ticks + 30) {
        const COORD3 to = a->RootPosition();
        r.along = (to.x - from.x) * std::sin(6.2831853f * heading) + (to.z - from.z) * std::cos(6.2831853f * heading);
      }
    }
    return r;
  }

  // The time the engine plans for a turn at a running speed, plus the plain
  // touch that may be under way when the new direction comes: it plays out
  // before a turn touch can start.
  static float TurnBound(float turn, float speed) {
    const DribbleTouchRecord* plain = DRIBBLE_touchRecord(TOUCH_RUN);
    const MOVERT::CannedSequence* c = plain ? SEQ_asCanned(plain->data.sequence) : nullptr;
    return std::fabs(turn) / LOCO_getPlannedTurnRate(speed) + (c ? c->GetDuration() : 0.0f);
  }

  TurnScene scene;
  Player* dribbler = nullptr;
};

// A carrier at running speed turned by 45, 90, 135 or 180 degrees plays a
// turn touch that sends the ball the new way and turns with it, and runs on
// with it; before, he only nudged the ball straight on.
TEST_F(DribbleTurn, ARunningCarrierTurnsWithTheBallWithinThePlannedTurnTime) {
  for (bool user : {false, true}) {
    scene.user = user;
    for (float heading : {0.125f, 0.25f, -0.25f, 0.375f, -0.375f, 0.5f}) {
      const Turn r = RunAndTurn(heading, 6, false);
      const float bound = TurnBound(heading, 6);
      EXPECT_GE(r.ticks, 0) << "never turned to " << heading << (user ? " (user)" : "");
      EXPECT_LE(static_cast<float>(r.ticks), bound) << heading << (user ? " (user)" : "");
      EXPECT_TRUE(r.keptBall) << heading;
      EXPECT_GT(r.along, 30) << "runs on along " << heading;
    }
  }
}

// A sprinter's turn back plays the sprinting 180 and keeps the ball.
TEST_F(DribbleTurn, ASprintingCarrierTurnsBack) {
  const Turn r = RunAndTurn(0.5f, 8.75f, true);
  EXPECT_GE(r.ticks, 0);
  EXPECT_LE(static_cast<float>(r.ticks), TurnBound(0.5f, 8.75f));
  EXPECT_TRUE(r.keptBall);
}

// A carrier runs on out of every touch at the speed the touch leaves him
// with: straight on at his running or sprinting speed, out of a turn at the
// turn's own exit speed (3 to 5 a tick in the sample bank), never from a
// standstill (a tick of the hardest braking aside).
TEST_F(DribbleTurn, ACarrierRunsOnOutOfEachTouchAtTheSpeedItLeavesHimWith) {
  struct Case {
    float heading, speed;
    bool sprint;
    float slowest;
  } cases[] = {{0, 6, false, 6},          {0, 8.75f, true, 8.75f},     {0.125f, 6, false, 3},
               {0.25f, 6, false, 3},      {-0.375f, 6, false, 3},      {0.5f, 6, false, 3},
               {0.5f, 8.75f, true, 3}};
  for (const Case& c : cases) {
    const Turn r = RunAndTurn(c.heading, c.speed, c.sprint);
    EXPECT_TRUE(r.keptBall) << c.heading;
    EXPECT_GE(r.slowest, c.slowest - 1.0f / 3) << c.heading << " at " << c.speed;
  }
}

}  // namespace
