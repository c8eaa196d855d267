// Tests of a marker against a real dribbler: the dribbler's touches reach
// the marker's record, and a ball the dribbler ran too far ahead is taken
// by the marker who is nearer to it, or, when the race is lost, the marker
// holds off it for a few ticks.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/loco_fixture.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/tackle.h"
#include "tools/animbank-build/animbank.h"

namespace {

bool LoadMarkingBank(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  if (!animbank::Build(text, &image, &error)) return false;
  void* copy = std::malloc(image.size());
  std::memcpy(copy, image.data(), image.size());
  if (!ANIM_loadAnimList(copy, image.size(), nullptr, false)) return false;
  LOCO_initTurnRecords();
  return true;
}

// A computer dribbler of side 0 runs up the pitch (+z) with the ball; the
// marker is a player of side 1.
class MarkerAgainstDribbler : public pitchtest::PitchTest {
 protected:
  std::string BankText() const override { return locotest::kFixtureBank; }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    DRIBBLE_connectLive();
    clips.AddTo(AnimGraph::Instance());
    ASSERT_TRUE(LoadMarkingBank(BankText()));
    StartMatch();
    Step(5);
    dribbler = P(0, 7);
    marker = P(1, 5);
    dribbler->actor->SetPosition(COORD3{800, 0, -600});
    dribbler->actor->SetFacing(0);
    BALL_placeAt(COORD3{800, 0, -570}, false);
    ASSERT_NE(dribble_startRun(dribbler, nullptr, 0, 0, false), nullptr);
    marker->team->attacking = 0;
    for (int i = 0; i < 40 && BALL_state().possessor != dribbler; ++i) Step(1);
    ASSERT_EQ(BALL_state().possessor, dribbler) << "the dribbler touched the ball on";
  }
  // A touch the dribbler overhit: once he has touched the ball on, it lies
  // `ahead` in front of him along his run, still his; false when he never
  // touches it on. (A dribbler who turns with the ball keeps it 24-30 ahead,
  // so the loose ball is made here rather than waited for.)
  bool RunToALooseBall(float ahead) {
    for (int i = 0; i < 120; ++i) {
      Step(1);
      if (dribbler->task != TASK_DRIBBLE) return false;
      if (BALL_state().possessor != dribbler || MATH_distanceXZ(dribbler->Position(), BALL_state().position) < 20)
        continue;
      const COORD3 at = dribbler->Position();
      const COORD3 ball = BALL_state().position;
      const float d = MATH_distanceXZ(at, ball);
      BALL_placeAt(COORD3{at.x + (ball.x - at.x) * ahead / d, 0, at.z + (ball.z - at.z) * ahead / d}, true);
      return dribbler->task == TASK_DRIBBLE && BALL_state().possessor == dribbler;
    }
    return false;
  }
  locotest::Clips clips;
  Player* dribbler = nullptr;
  Player* marker = nullptr;
};

TEST_F(MarkerAgainstDribbler, TheDribblersTouchesReachTheMarker) {
  marker->actor->SetPosition(COORD3{800, 0, 200});
  marker->actor->SetFacing(0.5f);
  markball_restart(marker);
  ASSERT_EQ(marker->task, 31);
  const std::int32_t start = SIM_now();
  bool told = false;
  for (int i = 0; i < 80 && !told && marker->task == 31; ++i) {
    Step(1);
    const MarkingState* s = markball_marking(marker);
    told = s && s->ballDeadlineTick > start;
  }
  ASSERT_TRUE(told) << "no touch of the dribbler reached the marker";
  const MarkingState* s = markball_marking(marker);
  EXPECT_GE(s->ballDeadlineTick, SIM_now());
  EXPECT_LT(MATH_distanceXZ(s->ballTarget, BALL_state().position), 200.0f) << "the touch point lies on the run";
}

TEST_F(MarkerAgainstDribbler, AMarkerNearerToTheLooseBallTakesIt) {
  ASSERT_TRUE(RunToALooseBall(120));
  const COORD3 ball = BALL_state().position;
  marker->actor->SetPosition(COORD3{ball.x, 0, ball.z + 20});
  marker->actor->SetFacing(0.5f);
  marker->actor->speed = 0;
  markball_restart(marker);
  // The dribbler's touch is still under way: the marker takes it up by his
  // reaction delay, then goes for the ball.
  for (int i = 0; i < 10 && marker->task != 27; ++i) Step(1);
  EXPECT_EQ(marker->task, 27) << "into the touch state";
  EXPECT_NE(dribbler->task, TASK_DRIBBLE) << "the dribbler's run ended";
}

TEST_F(MarkerAgainstDribbler, ARaceTheMarkerWouldLoseHoldsHimOffForFiveTicks) {
  ASSERT_TRUE(RunToALooseBall(60));
  const COORD3 ball = BALL_state().position;
  const float gap = MATH_distanceXZ(dribbler->Position(), ball);
  // Nearer than the dribbler by 17 and facing the ball, but standing, while
  // the dribbler's next touch falls due in 2 ticks.
  marker->actor->SetPosition(COORD3{ball.x + gap - 17, 0, ball.z});
  marker->actor->SetFacing(0.75f);
  marker->actor->speed = 0;
  TACKLE_fields(marker).postTackleCount = 0;
  NEXTTOUCH_claim(dribbler, SIM_now() + 2, ball, 0);
  markball_restart(marker);
  ASSERT_EQ(marker->task, 31);
  EXPECT_EQ(TACKLE_fields(marker).postTackleCount, 5);
  Step(1);
  EXPECT_EQ(TACKLE_fields(marker).postTackleCount, 4) << "counted down in the tick";
}

}  // namespace
