// Runners off the ball with the players' live binding, which reads the
// pad and plays the ball contacts: a user's man in the position task and in
// a set-play route, and a route runner's header at the set piece's kick.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/sim/ai/aiposition.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/contactsolve.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/match/setpieces/user.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/tackle.h"
#include "platform/testing/sourcedir.h"
#include "tools/animbank-build/animbank.h"

namespace {

class UserRun : public pitchtest::PitchTest {
 protected:
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    DRIBBLE_connectLive();
    StartMatch();
    GAME_flow().gameState = GS_IN_PLAY;
    a = P(0, 5);
  }
  void TearDown() override {
    if (a) a->controller = nullptr;
    pitchtest::PitchTest::TearDown();
  }
  static void Place(Player* p, const COORD3& at, float direction, float speed) {
    p->actor->SetPosition(at);
    p->actor->direction = direction;
    p->actor->speed = speed;
  }
  Player* a = nullptr;
};

TEST_F(UserRun, AUsersManOffTheBallRunsWhereTheStickPointsAfter15Ticks) {
  a->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(a->controller);
  ASSERT_NE(pad, nullptr);
  const float L = PITCH_constants().halfLength;
  const struct {
    const char* what;
    std::int32_t state;
    float deflection;
    bool sprint;
    float speed;
  } cases[] = {
      {"in play", GS_IN_PLAY, 1, false, 6},
      {"in play, sprinting", GS_IN_PLAY, 1, true, 6.5f},
      {"at a free kick", GS_FREEKICK, 1, true, 5},
      {"the stick centred", GS_IN_PLAY, 0, false, 0},
  };
  for (const auto& c : cases) {
    GAME_flow().gameState = c.state;
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    // Far from the ball and everyone, facing down the pitch at a run.
    Place(a, {-600, 0, -L / 2}, 0, 4);
    BALL_placeAt(COORD3{600, 0, L / 2}, false);
    pad->stickHeading = 0.25f;
    pad->stickDeflection = c.deflection;
    pad->heldUntil = 0;
    pad->commands[11] = c.sprint ? 1 : 0;  // the sprint
    for (int t = 0; t < 15; ++t) {
      PLAYERTASK_position(a);
      ++a->taskTicks;
    }
    // Until then he runs on where his run takes him (down the pitch, not
    // where the stick points), at his speed.
    EXPECT_NEAR(a->actor->targetPoint.x, -600, 1) << c.what;
    EXPECT_FLOAT_EQ(a->actor->speedLimit, 4) << c.what;
    PLAYERTASK_position(a);
    EXPECT_FLOAT_EQ(a->actor->speedLimit, c.speed) << c.what;
    if (c.speed > 0) {
      EXPECT_NEAR(a->actor->targetPoint.x, -600 + 160, 1e-2) << c.what << ": 160 along the stick";
      EXPECT_NEAR(a->actor->targetPoint.z, -L / 2, 1e-2) << c.what;
    }
  }
  a->controller = nullptr;
}

// While the referee books a player the user's man keeps his target, his
// stick pushed or not.
TEST_F(UserRun, WhileTheRefereeBooksAPlayerTheUsersManKeepsHisTarget) {
  a->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(a->controller);
  ASSERT_NE(pad, nullptr);
  const float L = PITCH_constants().halfLength;
  GAME_flow().gameState = 10;
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  Place(a, {-600, 0, -L / 2}, 0, 4);
  BALL_placeAt(COORD3{600, 0, L / 2}, false);
  const COORD3 kept{-500, 0, -L / 2 + 100};
  a->actor->SetTargetPosition(kept, 0);
  pad->stickHeading = 0.25f;
  pad->stickDeflection = 1;
  pad->heldUntil = 0;
  for (int t = 0; t < 20; ++t) {
    PLAYERTASK_position(a);
    ++a->taskTicks;
    ASSERT_FLOAT_EQ(a->actor->targetPoint.x, kept.x) << t;
    ASSERT_FLOAT_EQ(a->actor->targetPoint.z, kept.z) << t;
  }
  EXPECT_EQ(a->actor->arriveMode, 1) << "arriving precisely";
  a->controller = nullptr;
}

// A run the user calls for a team-mate still in a hold countdown (his kick's
// follow-through) waits for his pass: he is marked to run to the target
// after it, and does not set off now. A free team-mate is not marked.
TEST_F(UserRun, ACalledRunForAPlayerInAHoldWaitsForHisPass) {
  Player* r = P(0, 7);
  ASSERT_EQ(r->controller, nullptr);
  const COORD3 target{r->Position().x, 0, 2520};
  ATTACK_fields(r).postPass = 0;
  r->taskCountdown = 10;
  const std::int32_t task = r->task;
  USER_services().CalledRun(a, r, target, 1);
  EXPECT_EQ(ATTACK_fields(r).postPass, 1);
  EXPECT_EQ(ATTACK_fields(r).runTarget.z, 2520.0f);
  EXPECT_EQ(ATTACK_fields(r).runTarget.x, target.x);
  EXPECT_EQ(r->task, task) << "he runs after his pass, not now";
  EXPECT_EQ(ATTACK_fields(r).runLeg, 1);
  r->taskCountdown = 0;
  Player* s = P(0, 8);
  s->taskCountdown = 0;
  ATTACK_fields(s).postPass = 0;
  USER_services().CalledRun(a, s, target, 1);
  EXPECT_EQ(ATTACK_fields(s).postPass, 0);
}

// A run the user calls for a free team-mate sets off at once with the run
// record task 4 steers by: the target, the kind (a kind 4 becomes 3 with 25
// ticks on the line, 5 and 6 are kept, else 1) and the reactions' share of
// ticks, the leg (2 for a second call on a first leg), and event 115 with
// the runner's side.
std::int32_t g_runSide = -1;
void NoteRunSide(std::int32_t, const void* payload) {
  g_runSide = static_cast<const AfterPassRunFields*>(payload)->side;
}

TEST_F(UserRun, ACalledRunSetsOffWithItsTargetKindAndLeg) {
  ASSERT_TRUE(EVENTBUS_register(115, sizeof(AfterPassRunFields), &NoteRunSide));
  GAME_flow().restartKind = 9;
  for (const std::int32_t side : {0, 1}) {
    Player* r = P(side, 8);
    ASSERT_EQ(r->controller, nullptr);
    r->taskCountdown = 0;
    r->busyTicks = 0;
    const std::int32_t reactions = r->GetAttribute(32, false);
    const struct {
      std::int32_t kindBefore;
      bool running;
      std::int32_t legBefore;
      std::int32_t kind, counter, leg;
    } cases[] = {
        {0, false, 0, 1, reactions * 60 / 100, 1},
        {7, true, 1, 1, reactions * 60 / 100, 2},
        {7, true, 2, 1, reactions * 60 / 100, 1},
        {4, false, 0, 3, 25, 1},
        {5, false, 0, 5, reactions * 60 / 100, 1},
        {6, true, 1, 6, reactions * 60 / 100, 2},
    };
    for (const auto& c : cases) {
      PLAYER_setTask(r, c.running ? 4 : 5, false, 0, 0, nullptr);
      AttackRunFields& f = ATTACK_fields(r);
      f = AttackRunFields{};
      f.runKind = c.kindBefore;
      f.runLeg = c.legBefore;
      g_runSide = -1;
      const COORD3 target{r->Position().x + 10, 0, side == 0 ? 2520.0f : -2520.0f};
      USER_services().CalledRun(a, r, target, c.running ? 2 : 1);
      EXPECT_EQ(r->task, 4) << c.kindBefore;
      EXPECT_EQ(f.runActive, 1) << c.kindBefore;
      EXPECT_EQ(f.runTarget.x, target.x) << c.kindBefore;
      EXPECT_EQ(f.runTarget.z, target.z) << c.kindBefore;
      EXPECT_EQ(f.runKind, c.kind) << c.kindBefore;
      EXPECT_EQ(f.runCounter, c.counter) << c.kindBefore;
      EXPECT_EQ(f.runLeg, c.leg) << c.kindBefore << " leg " << c.legBefore;
      EXPECT_NEAR(r->actor->targetPoint.z, target.z, 1e-3) << c.kindBefore;
      EXPECT_EQ(g_runSide, side) << c.kindBefore;
    }
  }
}

TEST_F(UserRun, WhileAKeeperHoldsTheBallTheTeamAiPlacesTheUsersManToo) {
  Step(3);
  GAME_flow().gameState = GS_IN_PLAY;
  a->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(a->controller);
  ASSERT_NE(pad, nullptr);
  Player* keeper = P(1, 0);
  for (const bool holds : {false, true}) {
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    a->taskTicks = 20;
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
    if (holds) {
      PLAYER_setTask(keeper, 18, false, 0, 0, nullptr);
      BALL_setPossessor(keeper, 1);
      ASSERT_TRUE(BALL_state().status & BALLSTATUS_IN_HANDS);
    }
    pad->stickHeading = 0.25f;
    pad->stickDeflection = 1;
    pad->heldUntil = 0;
    const COORD3 at = a->Position();
    PLAYERTASK_position(a);
    const PositionOrder* order = AIPOS_getOrder(a);
    ASSERT_NE(order, nullptr);
    const bool onStick = std::fabs(a->actor->targetPoint.x - (at.x + 160)) < 0.01f &&
                         std::fabs(a->actor->targetPoint.z - at.z) < 0.01f;
    EXPECT_EQ(onStick, !holds) << (holds ? "the keeper holds: the team AI's order" : "his stick");
    if (holds) {
      EXPECT_NEAR(a->actor->targetPoint.z, order->target.z, 48.01f) << "toward the order's target";
    }
  }
}

TEST_F(UserRun, AtAGoalKickTheUsersManTooNearTheBallIsPlacedByTheTeamAi) {
  Step(3);
  a->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(a->controller);
  ASSERT_NE(pad, nullptr);
  const struct {
    float fromBall;
    bool onStick;
  } cases[] = {{479, false}, {481, true}};
  for (const auto& c : cases) {
    GAME_flow().gameState = GS_GOALKICK;
    PLAYER_setTask(a, 5, false, 0, 0, nullptr);
    a->taskTicks = 20;
    // On his own side of halfway and level with the ball: onside, and in
    // no penalty area.
    const float z = a->GetOwnGoalLineZ() > 0 ? 300.0f : -300.0f;
    Place(a, {-800 + c.fromBall, 0, z}, 0, 0);
    BALL_placeAt(COORD3{-800, 0, z}, false);
    pad->stickHeading = 0.25f;
    pad->stickDeflection = 1;
    pad->heldUntil = 0;
    const COORD3 at = a->Position();
    ASSERT_LE(a->GetDepthBeyondOffsideLine(), 0);
    PLAYERTASK_position(a);
    ASSERT_NE(AIPOS_getOrder(a), nullptr);
    const bool onStick = std::fabs(a->actor->targetPoint.x - (at.x + 160)) < 0.01f &&
                         std::fabs(a->actor->targetPoint.z - at.z) < 0.01f;
    EXPECT_EQ(onStick, c.onStick) << c.fromBall << " from the ball";
  }
}

// Every outfield player of side 0 has a three-point route up the pitch.
RouteWaypoint g_points[3] = {{{0, 0, 1500}, 6, 0, 0}, {{100, 0, 1800}, 6, 5, 0}, {{200, 0, 2300}, 6, 0, 0}};
RouteRecord g_route{g_points, 3, -1, nullptr};
const RouteRecord* TestRoute(std::int32_t side, std::int32_t slot) { return side == 0 && slot != 0 ? &g_route : nullptr; }
Player* NoPartner(const Player*) { return nullptr; }

class RouteRunner : public UserRun {
 protected:
  void SetUp() override {
    UserRun::SetUp();
    OFFBALL_connect();
    ROUTE_connectSetPlays(RouteSource{TestRoute, NoPartner});
    GAME_flow().gameState = GS_CORNER;
    GAME_flow().restartTeam = 0;
    p = P(0, 9);
  }
  void TearDown() override {
    if (p) p->controller = nullptr;
    FREEKICK_clearKickNumber();
    ROUTE_connectSetPlays(RouteSource{});
    UserRun::TearDown();
  }
  std::int32_t Tick() {
    SIM_setNow(SIM_now() + 1);
    const std::int32_t r = p->taskTick ? p->taskTick(p) : 0;
    ++p->taskTicks;
    return r;
  }
  Player* p = nullptr;
};

TEST_F(RouteRunner, AUsersRouteRunnerRunsWhereHisStickPoints) {
  ASSERT_TRUE(ROUTE_enter(p, false, true));
  ++p->taskTicks;
  p->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(p->controller);
  ASSERT_NE(pad, nullptr);
  pad->stickHeading = 0.25f;
  pad->stickDeflection = 1;
  pad->heldUntil = 0;
  BALL_placeAt(COORD3{-900, 0, 0}, false);
  Tick();
  ASSERT_EQ(p->task, 38);
  ASSERT_EQ(p->subState, 1) << "his pad takes him off the route";
  const COORD3 at = p->Position();
  EXPECT_NEAR(p->actor->targetPoint.x, at.x + 160, 1e-2) << "160 along the stick, not at the ball";
  EXPECT_NEAR(p->actor->targetPoint.z, at.z, 1e-2);
  EXPECT_FLOAT_EQ(p->actor->speedLimit, 6);
}

// The match's sample bank, loaded as the match set-up loads it, for the
// ball contacts (the headers) it holds.
class RouteHeader : public RouteRunner {
 protected:
  void SetUp() override {
    RouteRunner::SetUp();
    std::ifstream in(TestSourceDir() / "data/sample/engine/archive/animlist.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<std::uint8_t> image;
    std::string error;
    ASSERT_TRUE(animbank::Build(text.str(), &image, &error)) << error;
    void* copy = std::malloc(image.size());
    std::memcpy(copy, image.data(), image.size());
    ASSERT_TRUE(ANIM_loadAnimList(copy, image.size(), nullptr, false));
    CONTROL_setupBallControl();
  }
};

TEST_F(RouteHeader, ARouteRunnerHeadsTheSetPiecesKickDroppingAtHim) {
  for (const bool theKick : {false, true}) {
    GAME_flow().gameState = GS_CORNER;
    ASSERT_TRUE(ROUTE_enter(p, false, true));
    ++p->taskTicks;
    GAME_flow().gameState = GS_IN_PLAY;
    const COORD3 at = p->Position();
    p->actor->SetFacing(0);
    p->actor->facing = 0;
    // The ball dropping 135 high, 12 in front of him.
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
    BALL_placeAt({at.x, 135, at.z + 12}, false);
    BALL_launch(nullptr, {0, 0, 0}, 0, 0, 0, 0);
    BALL_state().travelHeading = 0.5f;
    if (theKick) {
      FREEKICK_setKickNumber(BALL_state().motionSerial);
    } else {
      FREEKICK_clearKickNumber();
    }
    Tick();
    EXPECT_EQ(p->task == PT_DRIBBLE, theKick) << (theKick ? "the kick: he heads it" : "another ball: he runs on")
                                              << ", task " << p->task;
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  }
}

}  // namespace
