#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/control_testing.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/dribbletouch.h"
#include "engine/sim/players/loco/geom.h"
#include "platform/testing/sourcedir.h"

namespace {

// A computer carrier: his stick is the team AI's pad, not a user's.
class CpuScene : public controltest::DribbleScene {
 public:
  bool cpu = true;
  bool StickDirection(const Player* p, float* heading) override {
    if (!B(p).stickOn) return false;
    *heading = B(p).stick;
    return true;
  }
  float StickMagnitude(const Player* p) override { return B(p).stickOn ? B(p).magnitude : 0.0f; }
  bool IsUser(const Player* p) override { return !cpu && B(p).pad; }
  bool IsUserControlled(const Player* p) override { return !cpu && B(p).pad; }
  bool HasPad(const Player* p) override { return !cpu && B(p).pad; }
  bool PadStickHeading(const Player* p, float* h) override {
    if (!B(p).stickOn) return false;
    *h = B(p).stick;
    return true;
  }
};

std::string RecName(MOVERT::DribbleInstance* d) {
  if (!d || !d->playingRecord) return "-";
  for (int i = 0; i < TOUCH_RECORD_COUNT; ++i)
    if (DRIBBLE_recordIs(d->playingRecord, i)) return kDribbleTouchNames[i];
  char b[40];
  std::snprintf(b, sizeof b, "run%.3f", d->playingRecord->turnAngle);
  return b;
}

class DribbleTurn : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
    std::stringstream text;
    text << in.rdbuf();
    // The match has no clip data: the sample sequences move the root by
    // their ramps alone, and the run cycles keep their own lengths.
    AnimGraph::Instance()->RemoveClips();
    ASSERT_TRUE(locotest::LoadBank(text.str()));
    dribbler = scene.P(0, 7);
  }
  CpuScene scene;
  Player* dribbler = nullptr;
};

TEST_F(DribbleTurn, Probe) {
  for (float turn : {0.25f, 0.5f, -0.375f}) {
    scene.Place(dribbler, {0, 0, -1500}, 0, 6);
    BALL_placeAt({0, 0, -1470}, false);
    scene.Stick(dribbler, 0, 1);
    ASSERT_NE(dribble_startRun(dribbler, nullptr, 0, 0, false), nullptr);
    int done = -1;
    std::int32_t lastTouches = 0;
    for (int t = 0; t < 300; ++t) {
      if (t == 80) scene.Stick(dribbler, turn, 1);
      scene.MatchTick();
      MOVERT::Actor* a = scene.Actor(dribbler);
      const float face = a->CurrentInstance()->GetFacing();
      auto* d = a->CurrentInstance()->GetTypeHash() == MOVERT::DribbleInstance::TypeHash()
                    ? static_cast<MOVERT::DribbleInstance*>(a->CurrentInstance().get()) : nullptr;
      const float gap = MATH_distanceXZ(a->RootPosition(), BALL_state().position);
      if (t >= 70 && t < 200)
        std::printf("turn %.3f t %d task %d face %.3f speed %.2f gap %.1f ballhdg %.3f bspd %.2f rec %s timer %.0f forced %d tdir %.3f\n",
                    turn, t, scene.B(dribbler).task, face, d ? d->rootSpeed : -1, gap, BALL_state().travelHeading,
                    BALL_state().groundSpeed,
                    RecName(d).c_str(),
                    d ? (d->touchTimer > 1e6f ? -1.0f : d->touchTimer) : -2.0f, d ? d->forcedTouch : -1, d ? d->targetDirection : -9.0f);
      if (d && d->touchCount != lastTouches) {
        lastTouches = d->touchCount;
        std::printf("   KICK dir %.3f target-heading %.3f dist %.1f sector %d rate %.2f\n", d->kickDirection,
                    LOCO_headingTo(BALL_state().position, d->kickTarget), d->kickDistance, d->sector, d->touchRate);
      }
      if (d && t >= 78 && t < 100) {
        std::printf("   checks:");
        for (const DribbleRunMove& m : DRIBBLE_runMoves())
          std::printf(" %.3f:%d", m.record.turnAngle, DRIBBLE_checkTouch(d, m.record.data, nullptr, 1, false));
        std::printf(" plain:%d c=%d gc=%d anim=%.2f phase=%.2f cool=%d\n", DRIBBLE_checkTouch(d, DRIBBLE_touchRecord(TOUCH_RUN)->data, nullptr, 1, true),
                    DRIBBLE_getGaitClass(d->rootSpeed), d->gaitClass, d->animSpeed, d->phase, d->coolDown);
      }
      if (t > 80 && done < 0 && MATH_absWrappedTurns(BALL_state().travelHeading - turn) < 0.0625f &&
          MATH_absWrappedTurns(face - turn) < 0.0625f)
        done = t - 80;
    }
    std::printf("TURN %.3f done after %d\n", turn, done);
  }
}

}  // namespace
