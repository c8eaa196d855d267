// The restart set-up as the rules run it in a match: the sides put at their
// restart spots, a pending substitution handed to the flow and the set-up
// run again once it is made, the free-kick award's answer, and the
// kick-off's switch of a user to the man nearest the ball.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/util/engmath.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/game/weather.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/match/rules/referee.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stoppage.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/restartpos.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/onpitch/player.h"

namespace {

using pitchtest::PitchTest;

class RestartSetUpTest : public PitchTest {
 protected:
  std::vector<std::int32_t> RecordedEvents() const override { return {2, 5, 7, 8, 44, 149}; }

  // Into open play, then a restart of the kind for team 1 at the spot.
  void AwardRestart(std::int32_t kind, const COORD3& spot) {
    StartMatch();
    for (int i = 0; i < 400 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
    ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
    Step(60);
    STOPPAGE_setStep(0);
    GAME_setState(GS_DEAD_BALL, 1, nullptr);
    GAME_flow().restartKind = kind;
    GAME_flow().restartTeam = 1;
    RULES_state().restartSpot = spot;
    events().clear();
  }
};

// Every man of both sides stands at his restart spot on the set-up's first
// tick, wherever open play left him: the set-up puts him there.
TEST_F(RestartSetUpTest, BothSidesArePutAtTheirRestartSpots) {
  for (std::int32_t kind : {RK_THROWIN, RK_CORNER, RK_GOALKICK, RK_FREEKICK}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    const PitchConstants& k = PITCH_constants();
    const COORD3 spot = kind == RK_THROWIN   ? COORD3{k.halfWidth, 0, 300}
                        : kind == RK_CORNER  ? COORD3{k.halfWidth, 0, -k.halfLength}
                        : kind == RK_GOALKICK ? COORD3{200, 0, k.halfLength - 200}
                                              : COORD3{200, 0, -300};
    AwardRestart(kind, spot);
    // Two men far from any spot of theirs.
    P(0, 7)->actor->SetPosition(COORD3{-2000, 0, 2500});
    P(1, 3)->actor->SetPosition(COORD3{2000, 0, -2500});
    STOPPAGE_setStep(2);
    RestartPositions* store = FORMATION_getRestartPositions();
    const Player* taker = RULES_currentRestartTaker();
    for (std::int32_t side : {0, 1})
      for (std::int32_t i = 0; i < TEAM_getRecord(side).playerCount; ++i) {
        Player* p = P(side, i);
        // The restart team's taker goes on to his own start point.
        if (p == taker || (side == 1 && kind == RK_GOALKICK && i == 0)) continue;
        // Kept onside against the other side's line as it stood then: the
        // depth of a spot in the opponents' half is the placement's own.
        const COORD3 spot = *FORMATION_getRestartPosition(store, side, i);
        const COORD3 at = p->actor->RootPosition();
        EXPECT_NEAR(at.x, spot.x, 0.5f) << "side " << side << " man " << i;
        if ((spot.z >= 0) == (TEAM_getRecord(side).end == 1))
          EXPECT_NEAR(at.z, spot.z, 0.5f) << "side " << side << " man " << i;
      }
    run.Finish();
  }
}

// A substitution pending when a restart is set up (the ball in play a
// second or more): the set-up hands over to the flow (control state 7,
// event 5); the flow's next cue resumes play with the substitution made
// (control state 1, event 7, no stoppage end of its own), and the one after
// sets the restart up again from its start. Without a presentation the
// rules give those cues at once.
TEST_F(RestartSetUpTest, APendingSubstitutionIsMadeBeforeTheRestartRunsAgain) {
  for (bool presentation : {true, false}) {
    SCOPED_TRACE(presentation ? "the presentation's cues" : "the rules' own cues");
    AwardRestart(RK_THROWIN, COORD3{PITCH_constants().halfWidth, 0, 300});
    ASSERT_GE(GAME_flow().gameSecond, 1);
    const TEAM_DATA_T& d = TEAM_getData(0);
    const std::int32_t off = d.players[3].key, on = d.players[12].key;
    ASSERT_TRUE(SUBS_request(0, off, on));
    auto OnPitch = [](std::int32_t key) { return TEAM_findPlayerById(&TEAM_getRecord(0), key) != nullptr; };
    STOPPAGE_setPresentationRuns(presentation);
    STOPPAGE_setStep(2);
    if (presentation) {
      EXPECT_EQ(events(), std::vector<std::int32_t>{5});
      EXPECT_EQ(STOPPAGE_step(), 0) << "the set-up has ended";
      EXPECT_EQ(RULES_pendingAction(), 7);
      EXPECT_TRUE(SUBS_isPending());
      REFEREE_addStoppage(0);
      EXPECT_EQ(events(), (std::vector<std::int32_t>{5, 44, 7}));
      EXPECT_EQ(RULES_pendingAction(), 1);
      EXPECT_EQ(STOPPAGE_step(), 0);
      EXPECT_FALSE(SUBS_isPending());
      EXPECT_TRUE(OnPitch(on));
      EXPECT_FALSE(OnPitch(off));
      events().clear();
      REFEREE_addStoppage(0);
    } else {
      EXPECT_TRUE(OnPitch(on));
      EXPECT_FALSE(OnPitch(off));
      EXPECT_FALSE(Saw(149)) << "resuming ends no stoppage of its own";
      EXPECT_TRUE(Saw(5));
      EXPECT_TRUE(Saw(7));
      EXPECT_EQ(RULES_pendingAction(), 1);
    }
    EXPECT_TRUE(Saw(8)) << "the set-up runs again";
    EXPECT_EQ(STOPPAGE_step(), 2);
    EXPECT_EQ(GAME_flow().gameState, GS_THROWIN);
    STOPPAGE_setPresentationRuns(false);
    run.Finish();
  }
}

// The free-kick award sends event 2 and ends; with no presentation to play
// the award, the rules set the free kick up on the referee's next step,
// without a stoppage's end (event 149) of their own.
TEST_F(RestartSetUpTest, TheFreeKickAwardIsAnsweredWithTheRestart) {
  AwardRestart(RK_FREEKICK, COORD3{200, 0, -300});
  RULES_state().foul.fouler = P(0, 4);
  RULES_state().foul.victim = P(1, 9);
  STOPPAGE_setStep(5);
  EXPECT_FALSE(Saw(2)) << "from the second tick";
  for (int i = 0; i < 3 && STOPPAGE_step() != 2; ++i) Step(1);
  EXPECT_TRUE(Saw(2));
  EXPECT_FALSE(Saw(149));
  EXPECT_TRUE(Saw(44));
  EXPECT_EQ(STOPPAGE_step(), 2) << "the free kick is being set up";
  run.Finish();
}

// At a kick-off the user's controller moves to the man of his side nearest
// the ball; at a throw-in it stays.
TEST_F(RestartSetUpTest, AKickOffSwitchesTheUserToTheManNearestTheBall) {
  for (std::int32_t kind : {RK_KICKOFF, RK_THROWIN}) {
    SCOPED_TRACE(testing::Message() << "kind " << kind);
    AwardRestart(kind, kind == RK_KICKOFF ? COORD3{0, 0, 0} : COORD3{PITCH_constants().halfWidth, 0, 300});
    TEAM_DEF_T& t = TEAM_getRecord(0);
    Player* user = P(0, 2);
    user->controller = &CONTROL_slot(1);
    CONTROL_slot(1).player = user;
    t.humanControllers = 1;
    STOPPAGE_setStep(2);
    const COORD3 ball = BALL_state().position;
    Player* nearest = nullptr;
    float best = 0;
    for (std::int32_t i = 0; i < t.playerCount; ++i) {
      const COORD3 at = P(0, i)->Position();
      const float d = COORD3_distanceSqXZ(&at, &ball);
      if (!nearest || d < best) {
        nearest = P(0, i);
        best = d;
      }
    }
    Player* want = kind == RK_KICKOFF ? nearest : user;
    ASSERT_NE(nearest, user) << "the fixture's user is not already the nearest";
    EXPECT_NE(want->controller, nullptr);
    for (std::int32_t i = 0; i < t.playerCount; ++i)
      if (P(0, i) != want) EXPECT_EQ(P(0, i)->controller, nullptr) << "man " << i;
    for (std::int32_t i = 0; i < t.playerCount; ++i) P(0, i)->controller = nullptr;
    CONTROL_slot(1).player = nullptr;
    t.humanControllers = 0;
    run.Finish();
  }
}

}  // namespace

namespace {

// The goal kick's walk: every man is sent to his restart spot at walking
// pace (3); a user's man far from his is given a target three times 250 on
// his way there on the side restarting, three times 350 on the other.
TEST_F(RestartSetUpTest, TheGoalKickWalkPullsAUsersTargetToHisReach) {
  AwardRestart(RK_GOALKICK, COORD3{200, 0, PITCH_constants().halfLength - 200});
  FORMATION_computeRestartPositions(RK_GOALKICK);
  RestartPositions* store = FORMATION_getRestartPositions();
  for (std::int32_t side : {1, 0}) {
    SCOPED_TRACE(testing::Message() << "side " << side);
    Player* user = P(side, 5);
    Player* other = P(side, 6);
    user->controller = &CONTROL_slot(1);
    COORD3 spots[2];
    Player* men[2] = {user, other};
    for (int m = 0; m < 2; ++m) {
      FORMATION_getPlayerRestartPosition(store, RK_GOALKICK, men[m], &spots[m]);
      PITCH_clampToPitch(&spots[m]);
      const float dx = spots[m].x > 0 ? -2000.0f : 2000.0f;
      men[m]->actor->SetPosition(COORD3{spots[m].x + dx, 0, spots[m].z});
    }
    TEAM_walkToPositions(side);
    const float reach = side == 1 ? 750.0f : 1050.0f;
    const COORD3 from = user->actor->RootPosition();
    EXPECT_NEAR(MATH_distanceXZ(from, user->actor->targetPoint), reach, 0.5f);
    EXPECT_NEAR(user->actor->targetPoint.z, spots[0].z, 0.5f) << "on the line to his spot";
    EXPECT_NEAR(other->actor->targetPoint.x, spots[1].x, 0.5f) << "a computer's man is sent all the way";
    EXPECT_NEAR(other->actor->targetPoint.z, spots[1].z, 0.5f);
    EXPECT_FLOAT_EQ(user->actor->speedLimit, 3.0f);
    EXPECT_FLOAT_EQ(other->actor->speedLimit, 3.0f);
    user->controller = nullptr;
  }
  run.Finish();
}

}  // namespace

namespace {

// A ball back from beyond a goal line takes the pitch's wetness at the
// restart set-up (twice the weather's level); one that never left does not.
TEST_F(RestartSetUpTest, ABallFromBeyondAGoalLineTakesTheWetness) {
  for (std::uint32_t bits : {0u, std::uint32_t(BALLSTATUS_OVER_GOAL_LINE), std::uint32_t(BALLSTATUS_GOAL)}) {
    SCOPED_TRACE(testing::Message() << "status bits " << bits);
    AwardRestart(RK_GOALKICK, COORD3{200, 0, PITCH_constants().halfLength - 200});
    const float before = BALL_state().appliedRainAmount;
    AiWeather::Current().level = 0.4f;
    BALL_state().status |= bits;
    STOPPAGE_setStep(2);
    EXPECT_FLOAT_EQ(BALL_state().appliedRainAmount, bits ? 0.8f : before);
    AiWeather::Current().level = 0;
    run.Finish();
  }
}

}  // namespace

namespace {

// At a goal kick after open play the users' outfield men of the side not
// restarting are flagged (a keeper, a computer's man and the restarting
// side's users are not); after a kick-off there is no walk and no flag, and
// the flags go with the return to open play.
TEST_F(RestartSetUpTest, AGoalKicksWalkFlagsTheOtherSidesUsers) {
  for (const bool afterKickOff : {false, true}) {
    SCOPED_TRACE(afterKickOff ? "after a kick-off" : "after open play");
    AwardRestart(RK_GOALKICK, COORD3{200, 0, PITCH_constants().halfLength - 200});
    if (afterKickOff) GAME_flow().previousGameState = GS_KICKOFF;
    Player* user = P(0, 5);
    Player* keeper = P(0, 0);
    Player* restarting = P(1, 5);
    for (Player* p : {user, keeper, restarting}) p->controller = &CONTROL_slot(1);
    STOPPAGE_setStep(2);
    EXPECT_EQ(user->teamFlag, afterKickOff ? 0 : 1);
    EXPECT_EQ(keeper->teamFlag, 0);
    EXPECT_EQ(restarting->teamFlag, 0);
    EXPECT_EQ(P(0, 6)->teamFlag, 0) << "a computer's man";
    GAME_setState(GS_IN_PLAY, 1, nullptr);
    EXPECT_EQ(user->teamFlag, 0);
    for (Player* p : {user, keeper, restarting}) p->controller = nullptr;
    run.Finish();
  }
}

}  // namespace

namespace {

// The referee's place for a free kick goes by its taker, who is only known
// once the set-up has handed out the restart's tasks: the set-up sends the
// referee again after that, level with the taker.
TEST_F(RestartSetUpTest, TheRefereeIsSentForTheFreeKicksTaker) {
  AwardRestart(RK_FREEKICK, COORD3{200, 0, 0.3f * PITCH_constants().halfLength});
  SETPIECE_setCurrentTaker(nullptr);
  STOPPAGE_setStep(2);
  const Player* taker = SETPIECE_getCurrentTaker();
  ASSERT_NE(taker, nullptr);
  ASSERT_EQ(PLAYER_team(taker), 1);
  const float z = taker->Position().z;
  EXPECT_FLOAT_EQ(REFEREE_state().destination.z, z);
  EXPECT_FLOAT_EQ(REFEREE_state().destination.x, z / 2);
  run.Finish();
}

}  // namespace
