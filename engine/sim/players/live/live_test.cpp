// Tests of the live bindings: a player of a real match, with his actor, pad
// and task table entry, runs with the ball under the dribble instance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/groundpass.h"
#include "engine/sim/ai/throughpass.h"
#include "engine/sim/ai/jostle.h"
#include "engine/sim/ai/lbe.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/ai/services/ballcontrol.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/players/tackle/ballcontact.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/kick.h"
#include "engine/sim/ball/kickworld.h"
#include "engine/sim/ball/control/dekes.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/ball/control/firsttouch.h"
#include "engine/sim/ball/control/reach.h"
#include "engine/sim/ball/control/skillmoves.h"
#include "engine/sim/ball/control/targeting.h"
#include "engine/sim/ball/control/trapinstance.h"
#include "engine/sim/ball/control/trap.h"
#include "engine/sim/ball/hudskillslots.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/match/rules/stats.h"
#include "engine/sim/match/setpieces/directfk.h"
#include "engine/sim/match/setpieces/indicators.h"
#include "engine/sim/match/setpieces/setplay.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/dribbleinst.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/loco_fixture.h"
#include "engine/sim/players/loco/locoplayers.h"
#include "engine/sim/players/keeper/keeper.h"
#include "engine/sim/players/offball/offball.h"
#include "engine/sim/players/offball/oopreact.h"
#include "engine/sim/players/onpitch/neighbours.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/platform/util/rand.h"
#include "engine/sim/ball/passing.h"
#include "engine/sim/ball/shooting.h"
#include "tools/animbank-build/animbank.h"

namespace {

// Loads the fixture bank into the engine's bank (the load takes its copy
// of the image over).
bool LoadFixtureBank(const std::string& text) {
  std::vector<std::uint8_t> image;
  std::string error;
  if (!animbank::Build(text, &image, &error)) return false;
  void* copy = std::malloc(image.size());
  std::memcpy(copy, image.data(), image.size());
  if (!ANIM_loadAnimList(copy, image.size(), nullptr, false)) return false;
  LOCO_initTurnRecords();
  return true;
}

class LiveDribble : public pitchtest::PitchTest {
 protected:
  // The players' actors and the dribble tables come from the same bank.
  std::string BankText() const override { return locotest::kFixtureBank; }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    DRIBBLE_connectLive();
    clips.AddTo(AnimGraph::Instance());
    ASSERT_TRUE(LoadFixtureBank(BankText()));
  }
  void TearDown() override {
    if (dribbler) dribbler->controller = nullptr;
    CONTROL_slot(0).player = nullptr;
    pitchtest::PitchTest::TearDown();
  }
  // A user's player up the pitch with the ball a stride ahead and the stick
  // held forward, in a lane clear of the other side's line-up (players and
  // the ball are solid to each other).
  void StartDribble(bool freeKickBall = false) {
    StartMatch();
    Step(5);
    dribbler = P(0, 7);
    dribbler->controller = &CONTROL_slot(0);
    CONTROL_slot(0).player = dribbler;
    PadState* pad = PAD_state(&CONTROL_slot(0));
    ASSERT_NE(pad, nullptr);
    // The controller's state holds the stick pushed up the screen (control
    // 0, in the record's second buffer) with the camera looking up +z.
    std::int16_t controls[2][33] = {};
    controls[1][0] = 127;
    std::memcpy(CONTROL_slot(0).states[CONTROL_slot(0).current], controls, sizeof controls);
    pad->stickHeading = 0;
    pad->stickDeflection = 1;
    dribbler->actor->SetPosition(COORD3{800, 0, -600});
    dribbler->actor->SetFacing(0);
    BALL_placeAt(COORD3{800, 0, -570}, false);
    // The ball as a free kick's, struck by nobody yet.
    if (freeKickBall) FREEKICK_setKickNumber(BALL_state().motionSerial);
    ASSERT_NE(dribble_startRun(dribbler, nullptr, 0, 0, false), nullptr);
  }
  // One match tick: the loop's own ball step moves the ball.
  void Tick() { Step(1); }
  locotest::Clips clips;
  Player* dribbler = nullptr;
};

TEST_F(LiveDribble, AUserRunsWithTheBallAlongHisStick) {
  StartDribble();
  EXPECT_EQ(dribbler->task, TASK_DRIBBLE);
  const float startZ = dribbler->Position().z;
  for (int i = 0; i < 100 && dribbler->task == TASK_DRIBBLE; ++i) Tick();
  ASSERT_EQ(dribbler->task, TASK_DRIBBLE) << "the dribble ended";
  ASSERT_NE(DRIBBLE_getInstance(dribbler), nullptr) << "the actor plays the dribble instance";
  EXPECT_GT(DRIBBLE_getTouchCount(dribbler), 0) << "the ball was touched on";
  const COORD3 at = dribbler->Position();
  EXPECT_GT(at.z - startZ, 200.0f) << "he ran up the pitch";
  EXPECT_LT(MATH_distanceXZ(at, BALL_state().position), 160.0f) << "with the ball at his feet";
}

// The stick history a gesture is matched over moves on by one entry every
// tick of the run with the ball, not only in the touch state: a user's
// gesture drawn while he runs keeps its steps apart.
// The ball-control queries a player answers in his ball tasks read the
// shared ball-task record: a high touch and a pending action only while a
// kick is being charged or his trap plays; the action becomes the touch
// value the dribble and the pass origin read.
TEST_F(LiveDribble, ABallTaskAnswersTheHighTouchAndTakesAnActionOnlyWhileAContactIsComing) {
  StartMatch();
  Player* p = P(0, 7);
  PLAYER_setTask(p, PT_FIRST_TOUCH, false, 0, 0, nullptr);
  DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(p);
  ASSERT_NE(info, nullptr);
  struct Case {
    bool trap, charge, queued;
    float y;
    bool high;
  } cases[] = {{false, false, false, 200, false}, {true, false, false, 87.9f, false}, {true, false, false, 88, true},
               {false, true, false, 88, true},    {false, true, true, 95.9f, false},  {true, false, true, 96, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.trap << c.charge << c.queued << " " << c.y);
    info->trapLaunched = c.trap;
    info->chargeActive = c.charge;
    info->kickPending = c.queued;
    info->touchPoint.y = c.y;
    info->receiver.touchValue = 0;
    EXPECT_EQ(p->IsTouchHigh(), c.high);
    const bool coming = c.trap || c.charge;
    EXPECT_EQ(p->TryBallControlAction(4), coming);
    EXPECT_EQ(trap_getTouchValue(p), coming ? 4 : 0);
  }
  // Out of the ball tasks the record is not asked.
  info->trapLaunched = 1;
  info->touchPoint.y = 200;
  PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
  EXPECT_FALSE(p->IsTouchHigh());
  EXPECT_FALSE(p->TryBallControlAction(4));
}

TEST_F(LiveDribble, TheStickHistoryMovesOnEveryTickOfTheRun) {
  StartDribble();
  int runTicks = 0;
  std::int32_t previous = -1;
  for (int i = 0; i < 60; ++i) {
    Tick();
    if (dribbler->task != TASK_DRIBBLE) break;
    const DEKE_INFO_DEF& d = DRIBBLE_players()->Info(dribbler)->deke;
    ASSERT_GT(d.historyCount, 0);
    const std::int32_t newest = d.history[(d.historyStart + d.historyCount - 1) % kStickHistoryEntries].tick;
    if (DRIBBLE_players()->Fields(dribbler)->subState == DRIBBLE_SUB_RUN) {
      ++runTicks;
      if (previous >= 0) EXPECT_EQ(newest, previous + 1) << "tick " << i;
    }
    previous = newest;
  }
  EXPECT_GE(runTicks, 20);
}

// A free kick's ball that a dribbler's animation takes over (a skill move
// starting) is no longer the free kick's: the set play's own update stops
// with it.
TEST_F(LiveDribble, TheDribblesHandOverForgetsTheFreeKick) {
  StartDribble();
  FREEKICK_setKickNumber(BALL_state().motionSerial);
  ASSERT_TRUE(FREEKICK_isCurrentKick());
  dribble_handOver(dribbler, false);
  EXPECT_FALSE(FREEKICK_isCurrentKick());
  EXPECT_EQ(dribbler->task, TASK_DRIBBLE);
}

// A dribbler waiting to play the second touch of his kick warns the keeper
// he faces from 8 ticks before it; a change of possession ends the warning.
TEST_F(LiveDribble, ASecondTouchDueWithinEightTicksWarnsTheOpposingKeeper) {
  StartDribble();
  Player* theirs = TEAM_getGoalkeeper(dribbler->team->opponent);
  Player* ours = TEAM_getGoalkeeper(dribbler->team);
  ASSERT_TRUE(theirs && ours);
  DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(dribbler);
  ASSERT_NE(info, nullptr);
  GOALIEDATA_SetDribbleThreat(theirs, 0);
  info->eventTick = SIM_now() + 9;
  EXPECT_EQ(dribble_stateSecondTouch(info, dribbler), 0);
  EXPECT_EQ(GOALIEDATA_GetDribbleThreat(theirs), 0) << "9 ticks before the touch";
  info->eventTick = SIM_now() + 8;
  EXPECT_EQ(dribble_stateSecondTouch(info, dribbler), 0);
  EXPECT_EQ(GOALIEDATA_GetDribbleThreat(theirs), 1);
  EXPECT_EQ(GOALIEDATA_GetDribbleThreat(ours), 0) << "his own keeper is not warned";
  BALL_setPossessor(P(1, 5), 0);
  EXPECT_EQ(GOALIEDATA_GetDribbleThreat(theirs), 0) << "the ball changed hands";
}

// A player who takes the ball up from open play enters the dribble task
// through its enter, the hand-over: the free kick is forgotten and he is
// sent on towards the ball.
TEST_F(LiveDribble, EnteringTheDribbleFromOpenPlayHandsOverToIt) {
  StartDribble(true);
  ASSERT_EQ(dribbler->previousTask, TASK_POSITION);
  EXPECT_EQ(dribbler->task, TASK_DRIBBLE);
  EXPECT_FALSE(FREEKICK_isCurrentKick()) << "the dribble's enter forgets the free kick";
}

// The loose-ball evaluation reads the dribble: while he carries the ball
// a dribbler's two times are both his run to his claimed next touch.
TEST_F(LiveDribble, ACarryingDribblersTimesAreHisRunToHisNextTouch) {
  StartDribble();
  std::int32_t claim = 0;
  COORD3 point{};
  bool checked = false;
  for (int i = 0; i < 60 && dribbler->task == TASK_DRIBBLE && !checked; ++i) {
    Tick();
    if (!DRIBBLE_hasBall(dribbler) || !DRIBBLE_getOwnClaim(dribbler, &claim, &point)) continue;
    float first = -1, second = -1;
    ASSERT_TRUE(LBE::GetTicksToBallPair(dribbler, &first, &second));
    const float run = GROUNDPASS_arrivalTicks(dribbler, point);
    EXPECT_FLOAT_EQ(first, run);
    EXPECT_FLOAT_EQ(second, run);
    EXPECT_NE(first, float(claim - SIM_now())) << "the run, not the claim's ticks";
    checked = true;
  }
  EXPECT_TRUE(checked) << "he never carried the ball with a claim ahead";
}

// The loose-ball search of a match passes over the rules' restart taker:
// he may not play the ball again before another player has.
TEST_F(LiveDribble, TheLooseBallSearchPassesOverTheRestartTaker) {
  StartMatch();
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  const COORD3 spot{1200, 0, -1800};
  BALL_placeAt(spot, false);
  Player* nearest = P(0, 7);
  nearest->actor->SetPosition(COORD3{spot.x, 0, spot.z + 40});
  P(0, 8)->actor->SetPosition(COORD3{spot.x - 200, 0, spot.z + 200});
  const Player* saved = RULES_state().restartTaker;
  RULES_state().restartTaker = nullptr;
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, true), nearest);
  RULES_state().restartTaker = nearest;
  const Player* other = LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, true);
  EXPECT_NE(other, nullptr);
  EXPECT_NE(other, nearest);
  // The other side's taker is none of this side's business.
  RULES_state().restartTaker = P(1, 7);
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, true), nearest);
  RULES_state().restartTaker = saved;
}

// A ball the dribbler may lose goes to the chaser the team update keeps for
// the side: on the opposing side's tick the arbitration puts him into the
// touch state. A chaser sent off, or busy with a restart, is nobody's to
// send.
TEST_F(LiveDribble, ABallTheDribblerMayLoseGoesToTheOtherSidesChaser) {
  StartDribble();
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  GAME_flow().gameState = GS_IN_PLAY;
  Player* chaser = P(1, 5);
  chaser->actor->SetPosition(COORD3{860, 0, -500});
  // The opposing side picks on odd ticks that are not its own side's.
  while (SIM_now() % 2 != 1) Tick();
  TEAM_getRecord(1).ballChaser = chaser;
  EXPECT_EQ(DRIBBLE_players()->ChooseBallChaser(1, dribbler), chaser);
  chaser->unavailable = 1;
  EXPECT_EQ(DRIBBLE_players()->ChooseBallChaser(1, dribbler), nullptr);
  chaser->unavailable = 0;
  // Nor at a restart, where he may be the taker.
  GAME_flow().gameState = GS_THROWIN;
  EXPECT_EQ(DRIBBLE_players()->ChooseBallChaser(1, dribbler), nullptr);
  GAME_flow().gameState = GS_IN_PLAY;
  // Nor while he plays his part in a restart.
  const std::int32_t task = chaser->task;
  chaser->task = PT_KICKOFF_PARTNER;
  EXPECT_EQ(DRIBBLE_players()->ChooseBallChaser(1, dribbler), nullptr);
  chaser->task = task;
  ASSERT_NE(chaser->task, PT_FIRST_TOUCH);
  dribble_arbitrate(dribbler);
  EXPECT_TRUE(chaser->task == PT_FIRST_TOUCH || chaser->task == PT_DRIBBLE) << "task " << chaser->task;
}

// The dribbler's opponents react to a ball he pushed far ahead of himself:
// their first man to it, clearly earlier than he, goes for it; his own side
// is never asked.
TEST_F(LiveDribble, TheOpponentsSendTheirFirstManToABallPushedFarAhead) {
  StartDribble();
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  const COORD3 spot{800, 0, -100};
  BALL_placeAt(spot, false);
  BALL_state().ticksSinceLaunch = 100;
  ++BALL_state().motionSerial;
  Player* rival = P(1, 5);
  rival->actor->SetPosition(COORD3{spot.x + 40, 0, spot.z + 20});
  PLAYER_setTask(rival, PT_POSITION, false, 0, 0, nullptr);
  DRIBBLE_players()->ReactToDribbler(0, dribbler);
  EXPECT_EQ(rival->task, PT_POSITION);
  DRIBBLE_players()->ReactToDribbler(1, dribbler);
  EXPECT_TRUE(rival->task == PT_FIRST_TOUCH || rival->task == PT_DRIBBLE) << "task " << rival->task;
}

// A loose ball at rest between two team-mates standing alike, the rest of
// their side far off: the search times both and breaks a tie by the
// candidate order (the lower list index first).
class LiveLooseBall : public LiveDribble {
 protected:
  // With a standing lunge at the ball dead ahead (20 ticks long).
  std::string BankText() const override {
    return std::string(locotest::kFixtureBank) + R"(
seq canned STRIP_STAND_0 category=25 flags=0x24
  tag 27 2 0.0 30 0
  tag 27 8 0.0 30 0
  tag 45 3 9
  key clip=WALK end=20 limit=20 tail=4
)";
  }
  void SetUpPair() {
    StartMatch();
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
    ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
    if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
    RULES_state().restartTaker = nullptr;
    BALL_placeAt(kSpot, false);
    for (int i = 1; i < 11; ++i) P(0, i)->actor->SetPosition(COORD3{-1500 + 100.0f * i, 0, 1500});
    near = P(0, 7);
    mate = P(0, 8);
    Stand(near, COORD3{kSpot.x + 120, 0, kSpot.z}, 0.75f);
    Stand(mate, COORD3{kSpot.x - 120, 0, kSpot.z}, 0.25f);
  }
  static void Stand(Player* p, const COORD3& at, float facing) {
    PLAYER_setTask(p, 5, false, 0, 0, nullptr);
    p->actor->SetPosition(at);
    p->actor->SetFacing(facing);
    p->actor->facing = p->actor->direction = facing;
    p->actor->speed = 0;
  }
  const COORD3 kSpot{1200, 0, -1800};
  Player* near = nullptr;
  Player* mate = nullptr;
};

// The side's first player at the ball: a first-touching player has the
// search's bonus less the wait still left before his touch, so one told to
// wait 40 ticks is no longer first; the ticks given are when he meets the
// ball, as a player's own time to the ball gives them.
TEST_F(LiveLooseBall, AFirstTouchersWaitCountsAgainstHisBonus) {
  SetUpPair();
  float ticks = 0, ticks2 = 0;
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, &ticks, &ticks2, nullptr, false), near) << "the tie to the list order";
  EXPECT_FLOAT_EQ(ticks, LBE::GetTicksToBall(near));
  EXPECT_LE(ticks2, ticks);
  const struct {
    std::int32_t delay;
    bool mateFirst;
  } rows[] = {{0, true}, {4, true}, {6, false}, {40, false}};
  for (const auto& row : rows) {
    DRIBBLE_enterTouchState(mate, row.delay);
    ASSERT_EQ(mate->task, PT_FIRST_TOUCH);
    ASSERT_EQ(TRAP_touchDelayLeft(mate), row.delay);
    EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, &ticks, nullptr, nullptr, false), row.mateFirst ? mate : near)
        << "touch delay " << row.delay;
    Stand(mate, COORD3{kSpot.x - 120, 0, kSpot.z}, 0.25f);
  }
}

// The search counts the ticks a lunge at the carrier's feet still runs
// against the lunging player: his team-mate standing alike is first until
// the lunge has ended.
TEST_F(LiveLooseBall, ALungingPlayerIsFirstOnlyOnceHisLungeIsOver) {
  SetUpPair();
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, false), near);
  // His lunge at a carrier standing on the ball, straight ahead of him.
  Player* carrier = P(1, 5);
  carrier->actor->SetPosition(COORD3{kSpot.x, 0, kSpot.z});
  BALL_setPossessor(carrier, 0);
  PLAYER_setTask(near, 34, true, 0, 1, nullptr);
  ASSERT_EQ(near->task, 34);
  const std::int32_t end = strip_getAnimationEnd(near);
  ASSERT_GT(end, SIM_now());
  BALL_releasePossessor(carrier, false, false);
  carrier->actor->SetPosition(COORD3{-kSpot.x, 0, -kSpot.z});
  BALL_placeAt(kSpot, false);
  Stand(mate, COORD3{kSpot.x - 120, 0, kSpot.z}, 0.25f);
  near->actor->SetPosition(COORD3{kSpot.x + 120, 0, kSpot.z});
  near->actor->SetFacing(0.75f);
  near->actor->facing = near->actor->direction = 0.75f;
  near->actor->speed = 0;
  const std::int32_t start = SIM_now();
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, false), mate) << "the lunge runs on";
  SIM_setNow(end);
  ASSERT_EQ(near->task, 34);
  EXPECT_EQ(LBE::FindFirstToBall(0, 150, 5, nullptr, nullptr, nullptr, false), near) << "its end reached";
  SIM_setNow(start);
}

// The ticks the search gives are when its player meets the ball, its
// second ticks the run he needs: for a ball dropping onto him from high
// above the two differ, and the first is the player's own time to the ball.
TEST_F(LiveLooseBall, TheSearchGivesTheMeetingTickFirstAndTheRunSecond) {
  SetUpPair();
  mate->actor->SetPosition(COORD3{-kSpot.x, 0, -kSpot.z});
  BALL_state().previousPosition = BALL_state().position;
  BALL_launch(nullptr, COORD3{4, 16, 0}, 0, 0, 0, 0);
  // Where it first comes down within reach after its flight above it.
  std::int32_t down = -1;
  bool high = false;
  COORD3 at{};
  for (std::int32_t t = 1; t < 200 && down < 0; ++t) {
    COORD3 f;
    if (!BALL_forecastGetPosition(t, true, &f, nullptr)) break;
    if (f.y > LBE::kScanHeight) high = true;
    else if (high) down = t, at = f;
  }
  ASSERT_GT(down, 10) << "a ball high above reach for a while";
  Stand(near, COORD3{at.x, 0, at.z}, 0.75f);
  float ticks = 0, ticks2 = 0;
  ASSERT_EQ(LBE::FindFirstToBall(0, 150, 5, &ticks, &ticks2, nullptr, false), near);
  EXPECT_FLOAT_EQ(ticks, LBE::GetTicksToBall(near));
  EXPECT_GE(ticks, float(down) - 1);
  EXPECT_LT(ticks2, ticks - 5) << "he stands where it comes down";
}

// A team-mate already standing for his touch is not sent for a ball
// another gets to first, however much sooner the other is there.
TEST_F(LiveLooseBall, AMateStandingForHisTouchDoesNotContest) {
  SetUpPair();
  BALL_state().ticksSinceLaunch = 40;
  EXPECT_TRUE(LBE::ShouldTeammateContest(mate, 100, 10));
  // The first touch's own stand, from the match's bank.
  ASSERT_NE(MOVERT::MatchBank(), nullptr);
  const MOVERT::Sequence* stand = MOVERT::MatchBank()->FindSequence("TRAP_STAND");
  ASSERT_NE(stand, nullptr);
  MOVERT::SeqInstPtr inst = MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(
      static_cast<const MOVERT::CannedSequence*>(stand), 1.0f, 0.0f, false);
  ASSERT_TRUE(inst);
  mate->actor->PlaySequence(inst, mate->actor->GetFacing(), 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_TRUE(TRAP_isStandingTouch(mate));
  EXPECT_FALSE(LBE::ShouldTeammateContest(mate, 100, 10));
  EXPECT_FALSE(TRAP_isStandingTouch(near));
}

// The dribble's skill-stick value is the user's second-stick hold count:
// held more than 25 ticks, a hold is no longer a turn intent.
// The skill moves read a match's players: their attribute grades, and
// their star ids or the forced star id of the settings.
TEST_F(LiveDribble, TheSkillMovesReadTheMatchsPlayers) {
  StartMatch();
  SkillMovePlayers* w = SKILL_players();
  ASSERT_NE(w, nullptr);
  for (std::int32_t i = 1; i < 11; ++i) {
    Player* p = P(0, i);
    for (std::int32_t a : {4, 6, 10}) EXPECT_EQ(w->AttributeClass(p, a), p->GetAttributeGrade(a)) << i << ' ' << a;
  }
  Player* p = P(0, 7);
  Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 20801);
  EXPECT_TRUE(w->HasDatabaseId(p, 20801));
  EXPECT_FALSE(w->HasDatabaseId(p, 93));
  Settings::Instance().SetInt("FORCE_TO_PLAY_LIKE_STAR_DBID", 0);
  EXPECT_FALSE(w->HasDatabaseId(p, 20801));
}

// The skill slots are the team block's; a slot's cool-down is the user's
// controller countdown that the frame driver steps; the energy a move costs
// is the player's stamina. Charging the slot the HUD noted costs the energy
// and starts the countdown.
TEST_F(LiveDribble, TheSkillSlotsAreTheTeamsAndCountDownOnTheUsersController) {
  StartDribble();
  SkillMovePlayers* w = SKILL_players();
  ASSERT_NE(w, nullptr);
  const std::int32_t side = dribbler->Side();
  TEAM_DATA_T& team = TEAM_getData(side);
  const std::int32_t slots[4] = {0, 5000052, 0, 5000039};
  std::memcpy(team.skillSlots, slots, sizeof slots);
  team.skillCost = 10;
  team.skillCoolDown = 3;
  EXPECT_EQ(w->SlotSkillId(side, 1), 5000052);
  EXPECT_EQ(w->SlotSkillId(side, 3), 5000039);
  EXPECT_EQ(w->SlotSkillId(side, 0), 0);
  EXPECT_EQ(w->SlotSkillId(side, 4), 0);
  EXPECT_EQ(w->SkillCost(side), 10);
  EXPECT_EQ(w->SlotCoolDownSeconds(side), 3);
  EXPECT_EQ(w->PadCoolDown(dribbler, 1), &CONTROL_slot(0).timers[1]);
  Player* computer = P(0, 5);
  EXPECT_EQ(w->PadCoolDown(computer, 1), nullptr);
  EXPECT_TRUE(w->IsLocalController(dribbler));
  EXPECT_FALSE(w->IsLocalController(computer));
  ASSERT_NE(w->PadMessageWord(dribbler, 1), nullptr);
  EXPECT_EQ(*w->PadMessageWord(dribbler, 1), 0);
  dribbler->stamina = 0.8f;
  EXPECT_FLOAT_EQ(w->Energy(dribbler), 0.8f);

  HUD_registerSkillSlotListener();
  EVENTBUS_send<194>(HudSlotFields{static_cast<std::int16_t>(side), 1});
  DRIBBLE_players()->Info(dribbler)->deke.skillSlot = 1;
  DRIBBLE_chargeSkillSlot(dribbler);
  EXPECT_NEAR(dribbler->stamina, 0.7f, 1e-6f);
  EXPECT_EQ(CONTROL_slot(0).timers[1], 150);
  // The local user sees the slot's cool-down (type 21 + slot for side 0,
  // 25 + slot for side 1) and his energy gauge.
  const std::int32_t slotType = (side == 0 ? 21 : 25) + 1;
  bool coolDownShown = false;
  for (std::int32_t i = 0; i < INDICATOR_table().count; ++i) {
    const Indicator& e = INDICATOR_table().entries[i];
    if (e.type == slotType && e.remaining > 0) {
      coolDownShown = true;
      EXPECT_EQ(e.duration, 150);
      EXPECT_FLOAT_EQ(e.values[0], float(side));
    }
  }
  EXPECT_TRUE(coolDownShown);
  Tick();
  Tick();
  EXPECT_EQ(CONTROL_slot(0).timers[1], 148) << "the frame driver counts it down";
  std::memset(team.skillSlots, 0, sizeof team.skillSlots);
  team.skillCost = team.skillCoolDown = 0;
}

// The ball control's race margin is the team's touch time lead: own next
// touch minus the other side's, unknown own touch the largest float.
TEST_F(LiveDribble, TheBallRaceMarginIsTheSidesTouchTimeLead) {
  StartMatch();
  TEAM_DEF_T& a = TEAM_getRecord(0);
  TEAM_DEF_T& b = TEAM_getRecord(1);
  struct Case {
    float own, other, margin;
  } cases[] = {{120, 130, -10}, {140, 128, 12}, {0, 130, 3.4028235e38f}, {120, 0, -3.4028235e38f}};
  for (const Case& c : cases) {
    a.nextTouchTick = c.own;
    b.nextTouchTick = c.other;
    EXPECT_FLOAT_EQ(DRIBBLE_players()->BallRaceMargin(0), c.margin) << c.own << ' ' << c.other;
  }
  a.nextTouchTick = b.nextTouchTick = 0;
}

TEST_F(LiveDribble, TheSkillStickValueIsTheUsersSecondStickHold) {
  StartDribble();
  PadState* pad = PAD_state(&CONTROL_slot(0));
  ASSERT_NE(pad, nullptr);
  DRIBBLE_requestHold(dribbler, true, true);
  struct Case {
    std::int32_t hold;
    bool turnIntent;
  } cases[] = {{0, true}, {25, true}, {26, false}};
  for (const Case& c : cases) {
    pad->stickBHoldCount = c.hold;
    EXPECT_EQ(DRIBBLE_players()->SkillStickValue(dribbler), c.hold);
    EXPECT_EQ(dribble_isTurnIntent(dribbler), c.turnIntent) << c.hold;
  }
  pad->stickBHoldCount = 0;
  // A computer player without a pad of his own reads 0.
  EXPECT_EQ(DRIBBLE_players()->SkillStickValue(P(1, 7)), 0);
}

// With the ball's controller ahead of him, a marker's chase goes where the
// controller will have it: at the end of his trap move while he plays one,
// else at his own interception. A trap's flag that outlives its animation
// (his touch state entered again) is no trap move: his run's instance never
// ends, and its end once left the marker on his own point.
TEST_F(LiveDribble, AMarkersChaseTakesTheControllersInterceptionWhenHePlaysNoTrap) {
  StartMatch();
  Step(5);
  Player* a = P(0, 5);
  Player* b = P(1, 5);
  PLAYER_setTask(a, 5, false, 0, 0, nullptr);
  BALL_releasePossessor(BALL_state().possessor, false, false);
  BALL_placeAt(COORD3{0, 0, 400}, false);
  BALL_state().previousPosition = BALL_state().position;
  BALL_launch(nullptr, COORD3{6, 0, 0}, 0, 0, 0, 0);
  BALL_state().ticksSinceLaunch = 100;  // beyond any wait after the launch
  a->actor->SetPosition(COORD3{0, 0, 0});
  b->actor->SetPosition(COORD3{300, 0, 420});
  PLAYER_setTask(b, PT_FIRST_TOUCH, false, 0, 0, nullptr);
  DRIBBLE_players()->Info(b)->trapLaunched = 1;
  ASSERT_TRUE(trap_isTrapping(b));
  BALL_setController(b);
  const MOVERT::SeqInstPtr cur = b->actor->GetCurrentInstance();
  ASSERT_TRUE(cur);
  ASSERT_NE(cur->GetTypeHash(), MOVERT::TrapInstance::TypeHash());
  ASSERT_GT(cur->GetRemainingTime(), 1e6f) << "an instance that never ends";

  REACH_QUERY o = REACH_QUERY::Init(b, PLAYER_getMaxSpeed(b), 112, 0, true, 0);
  o.player = nullptr;
  REACH_RESULT his;
  REACH_interceptBall(o, &his);
  REACH_QUERY q = REACH_QUERY::Init(a, PLAYER_getMaxSpeed(a), 112, 0, true, 0);
  q.player = nullptr;
  REACH_RESULT mine;
  REACH_interceptBall(q, &mine);
  ASSERT_LT(his.tick, mine.tick) << "he has it first";
  const float toHis = a->GetHeadingTo(his.point), toMine = a->GetHeadingTo(mine.point);
  ASSERT_GT(SIM_abs(MATH_wrapTurns(toHis - toMine)), 0.01f);

  MarkingState s;
  MARKING_init(&s, a);
  ASSERT_TRUE(MARKING_chaseTarget(&s, a));
  EXPECT_NEAR(s.targetDirection, toHis, 1e-3f) << "at the controller's interception, not his own at " << toMine;
}

TEST_F(LiveDribble, TheDribbleRecordLiesInTheTaskDataBlock) {
  StartDribble();
  const auto* info = reinterpret_cast<const DRIBBLE_INFO_DEF*>(dribbler->taskData);
  EXPECT_EQ(info->startTick, SIM_now());
  EXPECT_EQ(info->ballSerial, BALL_state().motionSerial);
  EXPECT_TRUE(DRIBBLE_hasBall(dribbler));
  // Anyone's kick changes the ball's serial: the dribbler leaves his task on
  // his next update.
  BALL_launch(nullptr, COORD3{0, 0, 10}, 0, 0, 0, 0);
  Tick();
  Tick();
  EXPECT_NE(dribbler->task, TASK_DRIBBLE);
}

TEST_F(LiveDribble, ThePlayersAccelerateByTheSteeringsSpeedBands) {
  StartMatch();
  for (float v : {0.0f, 3.0f, 6.5f, 8.0f})
    EXPECT_FLOAT_EQ(PLAYER_getAcceleration(v, P(0, 4)), LOCO_getAcceleration(v, P(0, 4))) << v;
}

TEST_F(LiveDribble, AStandingPlayerTurnsOnTheSpotWithATurnOfTheTable) {
  StartMatch();
  Step(5);
  Player* p = P(0, 4);
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  p->actor->SetPosition(COORD3{0, 0, -800});
  p->actor->SetFacing(0);
  // A target a quarter turn to his side, to be faced.
  p->actor->faceBall = 0;
  p->SetMoveTarget(COORD3{600, 0, -800});
  p->actor->FaceTowards(COORD3{600, 0, -800});
  // The turn plays as a canned instance of a turn-table sequence.
  auto isTurn = [](const MOVERT::Sequence* s) {
    for (const TurnTableEntry& e : ANIM_turnTable())
      if (e.sequence == s) return true;
    return false;
  };
  bool turned = false;
  for (int i = 0; i < 10 && !turned; ++i) {
    Tick();
    turned = isTurn(p->actor->GetCurrentSequence());
  }
  ASSERT_TRUE(turned);
  for (int i = 0; i < 30; ++i) Tick();
  EXPECT_GT(p->actor->facing, 0.15f) << "he turned toward the target";
}

// The match's own bank, as a headless match plays it: no clip data, so a
// sequence turns only by what its keys write.
class LiveSampleBank : public pitchtest::PitchTest {
 protected:
  std::string BankText() const override { return pitchtest::SampleBankText(); }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    DRIBBLE_connectLive();
    ASSERT_TRUE(LoadFixtureBank(BankText()));
  }
};

// The point d along a heading (in turns) from a point.
COORD3 along(const COORD3& from, float heading, float d) {
  return COORD3{from.x + d * std::sin(heading * 6.2831855f), 0, from.z + d * std::cos(heading * 6.2831855f)};
}

// Each case's player standing idle at its point, facing its way, not
// turned to the ball.
template <typename Cases>
void PlaceStanding(const Cases& cases) {
  for (const auto& c : cases) {
    PLAYER_setTask(c.p, PT_IDLE, false, 0, 0, nullptr);
    c.p->actor->SetPosition(c.from);
    c.p->actor->SetFacing(c.facing);
    c.p->actor->faceBall = 0;
  }
}

// A standing player whose target lies off his facing turns on the spot and
// goes. The sample's spot turns wrote no turn: each one ended facing the
// way he stood, the steering chose the next, and he stood turning on the
// spot for as long as his target lay off his facing (a forward ordered
// back onside stood beyond the line for seconds).
TEST_F(LiveSampleBank, AStandingPlayerTurnsOnTheSpotAndGoes) {
  StartMatch();
  Step(5);
  // Each walks to a point well off his facing while he watches the ball
  // elsewhere, as a player ordered back onside does.
  struct Case {
    const char* name;
    Player* p;
    COORD3 from;
    float facing, look, go;  // headings in turns
  } const cases[] = {
      {"the ball ahead, sent right", P(0, 4), {-1500, 0, -800}, 0.17f, 0.05f, -0.22f},
      {"the ball left, sent right", P(0, 5), {0, 0, -1400}, 0.17f, 0.375f, -0.22f},
      {"the ball left, sent back", P(0, 6), {1500, 0, 0}, 0.0f, 0.25f, 0.5f},
  };
  PlaceStanding(cases);
  float nearest[3] = {1e9f, 1e9f, 1e9f};
  for (int i = 0; i < 200; ++i) {
    for (const Case& c : cases) {
      c.p->SetMoveTarget(along(c.from, c.go, 600));
      c.p->SetSpeedLimit(2.4f);
      c.p->actor->FaceTowards(along(c.from, c.look, 1500));
    }
    Step(1);
    for (int k = 0; k < 3; ++k) {
      const COORD3 at = cases[k].p->actor->RootPosition();
      const COORD3 t = along(cases[k].from, cases[k].go, 600);
      const float dx = t.x - at.x, dz = t.z - at.z;
      nearest[k] = std::min(nearest[k], std::sqrt(dx * dx + dz * dz));
    }
  }
  for (int k = 0; k < 3; ++k)
    EXPECT_LT(nearest[k], 600 - 200) << cases[k].name << ": he went at least 200 toward it in four seconds";
}

// A carrier told to stop while the ball runs on ahead of him (the team
// AI's stop before a shield; here with the user's stick let go, which asks
// the run for speed 0 too) stops on the ball and stands. A stop that only
// asked for speed 0 left the run chasing the ball, which rolled faster than
// a walk, and each touch knocked it on along his travel: the kick-off's
// partner who trapped the roll facing his own half dribbled it the length
// of his half into his own net.
TEST_F(LiveSampleBank, ACarrierToldToStopStopsOnTheBallAndStands) {
  StartMatch();
  Step(5);
  Player* p = P(0, 9);
  ASSERT_NE(p, nullptr);
  p->controller = &CONTROL_slot(0);
  CONTROL_slot(0).player = p;
  PadState* pad = PAD_state(&CONTROL_slot(0));
  ASSERT_NE(pad, nullptr);
  // The stick held up the screen (+z, the camera looking up +z): he runs
  // with the ball at pace.
  std::int16_t controls[2][33] = {};
  controls[1][0] = 127;
  std::memcpy(CONTROL_slot(0).states[CONTROL_slot(0).current], controls, sizeof controls);
  pad->stickHeading = 0;
  pad->stickDeflection = 1;
  if (const Player* holder = BALL_state().possessor) BALL_releasePossessor(holder, false, false);
  p->actor->SetPosition(COORD3{300, 0, -1200});
  p->actor->SetFacing(0);
  BALL_placeAt(COORD3{300, 0, -1170}, false);
  ASSERT_NE(dribble_startRun(p, nullptr, 0, 0, false), nullptr);
  for (int i = 0; i < 80; ++i) Step(1);
  ASSERT_EQ(p->task, TASK_DRIBBLE);
  ASSERT_GT(PLAYER_getAnimMotion(p), 5.0f) << "at pace";
  ASSERT_GT(DRIBBLE_getTouchCount(p), 0);
  // The stick let go, and the stop asked for every tick he still moves.
  std::memset(controls, 0, sizeof controls);
  std::memcpy(CONTROL_slot(0).states[CONTROL_slot(0).current], controls, sizeof controls);
  pad->stickDeflection = 0;
  const float from = p->Position().z;
  int stoodAt = -1;
  for (int i = 0; i < 200 && stoodAt < 0; ++i) {
    if (p->task == TASK_DRIBBLE) DRIBBLE_stopIfMoving(p);
    Step(1);
    // He stands (the speed the team AI waits for before it shields) with
    // the ball at his feet.
    if (i > 0 && PLAYER_getAnimMotion(p) <= 0.1f && MATH_distanceXZ(p->Position(), BALL_state().position) < 96)
      stoodAt = i;
  }
  const float ran = p->Position().z - from;
  const float apart = MATH_distanceXZ(p->Position(), BALL_state().position);
  p->controller = nullptr;
  CONTROL_slot(0).player = nullptr;
  ASSERT_GE(stoodAt, 0) << "he stood over the ball";
  EXPECT_LT(stoodAt, 50) << "within a second";
  EXPECT_LT(ran, 300.0f) << "he did not run on with the ball";
  EXPECT_LT(apart, 96.0f) << "the ball at his feet";
}

TEST_F(LiveDribble, TheHeadLooksAtTheChosenReceiverInFront) {
  StartDribble();
  for (int i = 0; i < 40; ++i) Tick();
  ASSERT_EQ(dribbler->task, TASK_DRIBBLE);
  Player* mate = P(0, 9);
  PLAYER_setTask(mate, PT_IDLE, false, 0, 0, nullptr);
  const COORD3 at = dribbler->Position();
  mate->actor->SetPosition(COORD3{at.x, 0, at.z + 100});
  BALL_state().possessor = dribbler;
  BALL_state().passReceiver = mate;
  DRIBBLE_INFO_DEF* info = reinterpret_cast<DRIBBLE_INFO_DEF*>(dribbler->taskData);
  DribblePlayerFields* f = DRIBBLE_players()->Fields(dribbler);
  f->headLookMode = 0;
  // Each re-choice looks for a player three times in ten.
  bool looked = false;
  for (int i = 0; i < 40 && !looked; ++i) {
    f->headLookTicks = 1;
    DRIBBLE_updateHeadTracking(dribbler);
    looked = info->lookTarget == mate;
  }
  EXPECT_TRUE(looked);
}

TEST_F(LiveDribble, APlayerSteeredToATargetBehindHimStopsWithANamedStop) {
  StartMatch();
  Step(5);
  Player* p = P(0, 4);
  // Nobody else near his lane down the middle, whatever the formations
  // put there.
  for (int t = 0; t < 2; ++t)
    for (int i = 0; i < 11; ++i)
      if (P(t, i) != p) P(t, i)->actor->SetPosition(COORD3{i % 2 ? 3000.0f : -3000.0f, 0, -2000.0f + 400.0f * i});
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  p->actor->SetPosition(COORD3{0, 0, -1500});
  p->actor->SetFacing(0);
  // The fixture's running group.
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  p->actor->StartMoveGroup(run, 0);
  p->SetMoveTarget(COORD3{0, 0, 1500});
  p->SetSpeedLimit(8);
  LocoActorState* st = LOCO_players()->ActorState(p);
  ASSERT_NE(st, nullptr);
  for (int i = 0; i < 60; ++i) Tick();
  EXPECT_EQ(st->leanUpdated, 1) << "the steering leans him";
  ASSERT_GT(p->actor->speed, 4.5f) << "he ran up to speed";
  // The target now lies behind him: too sharp a turn at speed for a turn
  // on the run.
  p->SetMoveTarget(COORD3{0, 0, -2400});
  auto isStop = [](const MOVERT::Sequence* s) {
    for (const char* name : kLocoStopNames)
      if (s && s == MOVERT::MatchBank()->FindSequence(name)) return true;
    return false;
  };
  bool stopped = false;
  for (int i = 0; i < 8 && !stopped; ++i) {
    Tick();
    stopped = isStop(p->actor->GetCurrentSequence());
  }
  EXPECT_TRUE(stopped);
}

// The steering's lean is the actor's body lean, and its speed cap the
// player's own top speed; a reacting player (task 25) turns toward the
// facing his reaction gave the actor.
TEST_F(LiveDribble, TheSteeringLeansTheActorCapsAtHisTopSpeedAndTurnsAReactionToItsFacing) {
  StartMatch();
  Step(5);
  Player* p = P(0, 4);
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  p->actor->SetPosition(COORD3{0, 0, -1500});
  p->actor->SetFacing(0);
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  p->actor->StartMoveGroup(run, 0);
  p->SetMoveTarget(COORD3{0, 0, 1500});
  p->SetSpeedLimit(8);
  for (int i = 0; i < 40; ++i) Tick();
  // A wish off to his left (+x): the travel turns positive, the body
  // leans the other way.
  PLAYER_requestLocomotion(p, 0.25f, 8, false, 0, -1);
  EXPECT_LT(p->actor->turnLean, 0.0f);
  LocoActorState* st = LOCO_players()->ActorState(p);
  ASSERT_NE(st, nullptr);
  EXPECT_FLOAT_EQ(st->lean, p->actor->turnLean);
  EXPECT_FLOAT_EQ(st->topSpeed, PLAYER_getMaxSpeed(p));
  EXPECT_LT(st->topSpeed, 8.75f) << "not the top of the scale";
  // The reaction steering.
  p->actor->StartMoveGroup(run, 0);
  p->actor->SetFacing(0);
  MOVERT::SeqInstPtr held = p->actor->CurrentInstance();
  ASSERT_TRUE(held);
  held->SetFacing(0);
  p->task = PT_OUT_OF_PLAY;
  p->actor->targetFacing = 0.25f;
  PLAYER_requestLocomotion(p, 0, 0, false, 0, -1);
  EXPECT_NEAR(held->GetFacing(), 0.016666668f, 1e-6f);
}

// A reacting player brakes by his reaction list's turn bias, and on a move
// that ends in a celebration turns at the slow rate (2 degrees a tick, not
// 6); a list not yet started brakes as a started list does at first.
TEST_F(LiveDribble, AReactingPlayerBrakesByHisListsBiasAndTurnsSlowlyOnACelebrationRun) {
  StartMatch();
  Step(5);
  Player* p = P(0, 4);
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  OOP_REACTION_DEF* d = OOP_reactionDef(p);
  ASSERT_NE(d, nullptr);
  struct Case {
    float bias;
    bool celebrate;
    float speedAfter, facingAfter;
  } cases[] = {
      {-0.03f, true, 4.0f - 0.03f, 0.0055555557f},
      {-0.25f, false, 4.0f - 0.25f, 0.016666668f},
      {0.0f, false, 4.0f - 0.1f, 0.016666668f},
  };
  for (const Case& c : cases) {
    OOP_clear(d);
    d->turnBias = c.bias;
    ASSERT_TRUE(OOP_addMove(d, COORD3{0, 0, 1500}, 0, 6, c.celebrate, 0));
    d->current = 0;
    p->actor->StartMoveGroup(run, 0);
    MOVERT::SeqInstPtr held = p->actor->CurrentInstance();
    ASSERT_TRUE(held);
    held->SetFacing(0);
    MOVERT::MoveGroupInstance* mg = MOVERT::AsMoveGroupInstance(held.get());
    ASSERT_NE(mg, nullptr);
    mg->SetSpeed(4);
    p->task = PT_OUT_OF_PLAY;
    p->actor->targetFacing = 0.25f;
    PLAYER_requestLocomotion(p, 0, 0, false, 0, -1);
    EXPECT_NEAR(held->GetSpeed(), c.speedAfter, 1e-5f) << c.bias;
    EXPECT_NEAR(held->GetFacing(), c.facingAfter, 1e-6f) << c.bias;
  }
}

// The kick from the run in a match: the pad's button, through the team
// AI's ball control, files the request; the contact handler finalizes it
// with the side's passing or shooting system at the kick's contact frame
// and the ball leaves on the loop's own ball step.
class LiveKick : public LiveDribble {
 protected:
  std::vector<std::int32_t> RecordedEvents() const override {
    std::vector<std::int32_t> ids = LiveDribble::RecordedEvents();
    ids.push_back(84);
    return ids;
  }
  // Runs with the ball until the dribble instance has touched it twice.
  // The tests press the carrier's buttons themselves: the sides' possessor
  // AI is taken off so that it does not play the ball for them.
  void RunIn() {
    StartDribble();
    for (int side = 0; side < 2; ++side)
      if (AIManager* m = AI_manager(side)) m->SetPossessorAI(nullptr);
    for (int i = 0; i < 200 && DRIBBLE_getTouchCount(dribbler) < 2; ++i) Tick();
    ASSERT_EQ(dribbler->task, TASK_DRIBBLE);
    ASSERT_GE(DRIBBLE_getTouchCount(dribbler), 2);
  }
  // Ticks until the kick has left the foot.
  bool KickLeaves(std::int32_t serial) {
    for (int i = 0; i < 80; ++i) {
      Tick();
      if (BALL_state().motionSerial != serial && Saw(84)) return true;
    }
    return false;
  }
  // A team mate stands 700 up the pitch, facing the given way; the dribbler
  // presses and releases the pass button toward him. The mate's spot.
  COORD3 PassToMateAhead(Player* mate, float facing) {
    PLAYER_setTask(mate, PT_IDLE, false, 0, 0, nullptr);
    const COORD3 at = dribbler->Position();
    const COORD3 spot{at.x + 60, 0, at.z + 700};
    mate->actor->SetPosition(spot);
    mate->actor->SetFacing(facing);
    const float aim = MATH_atan2Turns(spot.x - at.x, spot.z - at.z);
    AI_ballControl()->Pass(dribbler, aim, 0.6f, 0, 0);
    AI_ballControl()->Pass(dribbler, aim, 0.6f, 0, 1);
    return spot;
  }
};

TEST_F(LiveKick, APassFromTheRunReachesTheTeamMateItPointsAt) {
  RunIn();
  Player* mate = P(0, 9);
  const COORD3 spot = PassToMateAhead(mate, 0);
  const KickRequestSlot* slot = KICKREQ_getSlot(dribbler);
  ASSERT_TRUE(slot && slot->active);
  EXPECT_EQ(slot->kickType, KICK_PASS);
  const std::int32_t serial = BALL_state().motionSerial;
  ASSERT_TRUE(KickLeaves(serial)) << "the pass left the foot";
  const BALL_STATE_DEF& b = BALL_state();
  EXPECT_EQ(b.passReceiver, mate) << "the passing system chose the mate it points at";
  EXPECT_LE(MATH_sqrtf(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z), 40.0f + 1e-3f);
  // The target is the ground-pass evaluation's: on the lane to him, led
  // along his run.
  EXPECT_LT(MATH_distanceXZ(b.passTarget, GROUNDPASS_state().lastTarget), 1.0f);
  EXPECT_LT(MATH_distanceXZ(b.passTarget, spot), MATH_distanceXZ(b.position, spot));
  EXPECT_NE(dribbler->task, TASK_DRIBBLE) << "the dribble ends with the kick";
  // The loop's ball step carries it to him (he may have walked off his
  // spot meanwhile, and the ball stops at his body).
  float nearest = 1e9f;
  for (int i = 0; i < 150; ++i) {
    Tick();
    const float d = MATH_distanceXZ(BALL_state().position, mate->Position());
    if (d < nearest) nearest = d;
  }
  EXPECT_LT(nearest, 96.0f) << "the ball reached the receiver's spot";
}

TEST_F(LiveKick, AShotFromTheRunIsStruckByTheSidesShootingSystem) {
  RunIn();
  const std::int32_t attacked = TEAM_getRecord(1 - dribbler->Side()).end;
  const float goalZ = attacked == 0 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  const COORD3 at = dribbler->Position();
  const float aim = MATH_atan2Turns(-at.x, goalZ - at.z);
  AI_ballControl()->Shot(dribbler, aim, 0.5f, 1.0f, 0, 0, 0);
  AI_ballControl()->Shot(dribbler, aim, 0.5f, 1.0f, 0, 0, 1);
  const KickRequestSlot* slot = KICKREQ_getSlot(dribbler);
  ASSERT_TRUE(slot && slot->active);
  EXPECT_EQ(slot->kickType, KICK_SHOT);
  const std::int32_t serial = BALL_state().motionSerial;
  ASSERT_TRUE(KickLeaves(serial)) << "the shot left the foot";
  const BALL_STATE_DEF& b = BALL_state();
  EXPECT_EQ(b.lastKicker, dribbler);
  EXPECT_TRUE(b.status & BALLSTATUS_KICK_IN_FLIGHT);
  EXPECT_EQ(ShootingSys::Get(dribbler->Side()).shooter, nullptr) << "the strike ends the side's shot";
  EXPECT_GT(b.velocity.z * (goalZ - at.z), 0.0f) << "toward the goal it attacks";
  EXPECT_GT(MATH_sqrtf(b.velocity.x * b.velocity.x + b.velocity.z * b.velocity.z), 15.0f) << "struck, not pushed";
  // The shooter's preparation was timed by his dribble: the kick animation
  // that replaced it did not make the shot one prepared without a dribble.
  EXPECT_LT(ShootingSys::Get(dribbler->Side()).dribbleTicks, 1000) << "prepared from the dribble";
}

// The kick's start in a match: the carrier's touch plan is the kick's
// contact at once (the players updated after him in the same tick read it),
// and a contact-pole kick whose ball passes above its upper height and 8
// more is played but ends the dribble.
TEST_F(LiveKick, AKicksStartIsTheTouchPlanAtOnceAndABallAboveItsPoleEndsTheDribble) {
  RunIn();
  struct Case {
    float abandonAbove;
    bool dribbles;
  };
  for (const Case& c : {Case{3.4028235e38f, true}, Case{-1.0f, false}}) {
    ASSERT_EQ(dribbler->task, TASK_DRIBBLE);
    KickContactSolution k;
    ASSERT_TRUE(dribble_defaultKickContact(dribbler, &k));
    k.abandonAbove = c.abandonAbove;
    dribbler->touchTick = -1;
    ASSERT_TRUE(dribble_playContact(dribbler, k, false));
    if (c.dribbles) {
      COORD3 claimed{0, 0, 0};
      std::int32_t claimTick = 0;
      ASSERT_TRUE(DRIBBLE_getTouchPlan(dribbler, &claimed, &claimTick, nullptr));
      EXPECT_EQ(dribbler->touchTick, SIM_now() + k.contactFrame) << "the plan before the next update";
      EXPECT_LT(MATH_distanceXZ(dribbler->touchPoint, claimed), 1e-3f);
      EXPECT_EQ(dribbler->task, TASK_DRIBBLE);
      // The kick runs out and the dribble goes on for the second case.
      for (int i = 0; i < 200 && dribbler->task != TASK_DRIBBLE; ++i) Tick();
      if (dribbler->task != TASK_DRIBBLE) RunIn();
    } else {
      EXPECT_NE(dribbler->task, TASK_DRIBBLE) << "the abandoned contact ends the dribble";
    }
  }
}

// A computer carrier of a running match, on the ball 800 before the goal
// he attacks and facing it, plays it on his own through the side's pad
// within a bounded time: a shot or a pass leaves his foot.
TEST_F(LiveKick, AComputerCarrierPlaysTheBallOnHisOwn) {
  StartMatch();
  // In play: during the kick-off's set-up nobody plays the ball.
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  dribbler = P(0, 7);
  ASSERT_EQ(dribbler->controller, nullptr);
  const float goalZ = TEAM_getRecord(1).end == 0 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  const float forward = goalZ < 0 ? -1.0f : 1.0f;
  const float facing = goalZ < 0 ? 0.5f : 0.0f;
  dribbler->actor->SetPosition(COORD3{100, 0, goalZ - forward * 800});
  dribbler->actor->SetFacing(facing);
  BALL_placeAt(COORD3{100, 0, goalZ - forward * 770}, false);
  ASSERT_NE(dribble_startRun(dribbler, nullptr, 0, 0, false), nullptr);
  const std::int32_t serial = BALL_state().motionSerial;
  bool kicked = false;
  int ticks = 0;
  for (; ticks < 300 && !kicked; ++ticks) {
    Tick();
    kicked = Saw(84) && BALL_state().lastKicker == dribbler;
  }
  EXPECT_TRUE(kicked) << "the possessor AI kicked the ball from the run";
  EXPECT_NE(BALL_state().motionSerial, serial);
  const KickRequestSlot* slot = KICKREQ_getSlot(dribbler);
  ASSERT_NE(slot, nullptr);
  EXPECT_TRUE(slot->kickType == KICK_SHOT || slot->kickType == KICK_PASS) << slot->kickType;
}

// The first touch in a match: the pass from the run puts its receiver into
// task 27; he chooses a trap of the bank as the ball comes, the trap
// instance touches the ball on its contact tick, and he dribbles on with it.
class LiveTrap : public LiveKick {
 protected:
  std::string BankText() const override {
    return std::string(locotest::kFixtureBank) +
           "seq canned 0SP_FOOT_TRAPG category=7\n"
           "  tag 27 8 0.0 20 0\n"
           "  key clip=WALK end=24 limit=24\n"
           "seq canned 3SP_FOOT_TRAPG_BI_CHASE category=7 entry=R_TOUCH end=0,0,3\n"
           "  tag 27 10 0.0 20 0\n"
           "  key clip=WALK end=30 limit=30\n";
  }
  void SetUp() override {
    LiveKick::SetUp();
    // The trap tables are built from the bank the fixture loaded: both
    // variants of the standing ground trap, the chased running trap and the
    // chased lofted trap.
    ASSERT_EQ(trap_initTables(), 6);
  }
  std::vector<std::int32_t> RecordedEvents() const override {
    std::vector<std::int32_t> ids = LiveKick::RecordedEvents();
    ids.push_back(80);
    ids.push_back(81);
    return ids;
  }
};

TEST_F(LiveTrap, TheReceiverOfAPassTrapsItAndDribblesOn) {
  RunIn();
  Player* mate = P(0, 9);
  // He faces the passer.
  PassToMateAhead(mate, 0.5f);
  const std::int32_t serial = BALL_state().motionSerial;
  ASSERT_TRUE(KickLeaves(serial)) << "the pass left the foot";
  EXPECT_EQ(mate->task, TASK_FIRST_TOUCH) << "the pass puts its receiver into the first touch";
  bool trapped = false, touched = false;
  std::int32_t touchSerial = -1;
  for (int i = 0; i < 200 && !touched; ++i) {
    Tick();
    MOVERT::Actor* a = mate->actor;
    if (a && a->CurrentInstance() && a->CurrentInstance()->GetTypeHash() == MOVERT::TrapInstance::TypeHash()) {
      trapped = true;
      auto* trap = static_cast<MOVERT::TrapInstance*>(a->CurrentInstance().get());
      if (trap->Touched()) {
        touched = true;
        touchSerial = BALL_state().motionSerial;
        EXPECT_GE(trap->TouchTicks(), 10) << "the touch sends the ball at least 10 ticks on";
      }
    }
  }
  ASSERT_TRUE(trapped) << "a trap of the bank was launched";
  ASSERT_TRUE(touched) << "the trap touched the ball on its contact tick";
  EXPECT_NE(touchSerial, serial) << "the touch launched the ball anew";
  EXPECT_EQ(BALL_state().possessor, mate);
  EXPECT_TRUE(Saw(81)) << "a low first touch is announced as 81";
  EXPECT_FALSE(Saw(80));
  // A shot made a few ticks on is prepared knowing the touch: the ticks
  // since it and the turn the ball left along.
  const std::int32_t touchTick = DRIBBLE_players()->Fields(mate)->trapTouchTick;
  ASSERT_GE(touchTick, SIM_now() - 1) << "the touch recorded its tick";
  const float turn = DRIBBLE_players()->Fields(mate)->trapTurn;
  Tick();
  Tick();
  ShootingSys& shot = ShootingSys::Get(0);
  shot.Setup(mate, 0, false, false);
  shot.Begin(mate, 0, 0.5f, false, false, false);
  EXPECT_EQ(shot.sinceLastAction, SIM_now() - touchTick);
  EXPECT_FLOAT_EQ(shot.lastActionValue, turn);
  bool dribbling = false;
  for (int i = 0; i < 80 && !dribbling; ++i) {
    Tick();
    dribbling = mate->task == TASK_DRIBBLE;
  }
  EXPECT_TRUE(dribbling) << "after the trap he dribbles on with the ball";
}

// Entering the dribble hands a trap over to its follow-on once it has
// touched the ball; before its touch the trap plays on (the touch is its
// own).
TEST_F(LiveTrap, EnteringTheDribbleHandsATouchedTrapOverToItsFollowOn) {
  RunIn();
  Player* mate = P(0, 9);
  PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial));
  MOVERT::TrapInstance* trap = nullptr;
  auto currentTrap = [&]() -> MOVERT::TrapInstance* {
    MOVERT::Actor* a = mate->actor;
    if (!a || !a->CurrentInstance() || a->CurrentInstance()->GetTypeHash() != MOVERT::TrapInstance::TypeHash())
      return nullptr;
    return static_cast<MOVERT::TrapInstance*>(a->CurrentInstance().get());
  };
  for (int i = 0; i < 200 && !trap; ++i) {
    Tick();
    trap = currentTrap();
  }
  ASSERT_TRUE(trap) << "a trap of the bank was launched";
  ASSERT_FALSE(trap->Touched());
  DRIBBLE_taskEnter(mate);
  EXPECT_EQ(currentTrap(), trap) << "before its touch the trap plays on";
  for (int i = 0; i < 40 && !trap->Touched(); ++i) Tick();
  ASSERT_TRUE(trap->Touched());
  ASSERT_EQ(currentTrap(), trap);
  DRIBBLE_taskEnter(mate);
  EXPECT_EQ(currentTrap(), nullptr) << "the touched trap went on in its follow-on";
}

// A trap launched while another player is due to touch the ball first
// slides the receiver's root, over the 8 ticks to its contact, to where the
// contact (20 ahead of the root) meets the ball's forecast.
TEST_F(LiveTrap, ATrapLaunchedWhileAnotherIsDueSlidesTheReceiverToItsContact) {
  RunIn();
  Player* mate = P(0, 9);
  PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  NEXTTOUCH_claim(P(0, 5), SIM_now() + 1, BALL_state().position, 0);
  const AnimData& rec = trap_tables().standingGround[0];
  const float h0 = trap_recordHeading(mate, rec);
  const COORD3 at = mate->actor->RootPosition();
  ASSERT_TRUE(_launchTrap(mate, rec));
  const COORD3 ball = DRIBBLE_players()->Info(mate)->touchPoint;
  const COORD3 root = LOCO_along(ball, -20, h0);
  ASSERT_GT(MATH_distanceXZ(root, at), 1) << "the receiver stands off that root";
  EXPECT_EQ(mate->actor->slideTicks, 8);
  EXPECT_NEAR(mate->actor->slidePerTickX * 8, root.x - at.x, 1e-2f);
  EXPECT_NEAR(mate->actor->slidePerTickZ * 8, root.z - at.z, 1e-2f);
}

// The first touch steers its receiver through the loco record (the run's
// movement target, speed limit and facing); the actor does the running and
// gets what each of its updates wrote there. Left in the record, the target
// moved nobody: a receiver sent after a pass stood still on his claim.
TEST_F(LiveTrap, TheReceiversRunReachesHisActor) {
  RunIn();
  Player* mate = P(0, 9);
  const COORD3 spot = PassToMateAhead(mate, 0.5f);
  const std::int32_t serial = BALL_state().motionSerial;
  ASSERT_TRUE(KickLeaves(serial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  // He stands off the pass's line: the ball will pass beside him.
  mate->actor->SetPosition(COORD3{spot.x + 160, 0, spot.z - 200});
  const LocoActorState* st = LOCO_players()->ActorState(mate);
  int steered = 0;
  for (int i = 0; i < 120 && mate->task == TASK_FIRST_TOUCH; ++i) {
    Tick();
    if (mate->task != TASK_FIRST_TOUCH || !st->hasMoveTarget) continue;
    ++steered;
    EXPECT_FLOAT_EQ(mate->actor->targetPoint.x, st->moveTarget.x) << "tick " << i;
    EXPECT_FLOAT_EQ(mate->actor->targetPoint.z, st->moveTarget.z) << "tick " << i;
  }
  EXPECT_GT(steered, 0) << "the first touch set a run target";
}

// Once his trap is launched the receiver's head stops tracking the ball,
// until his next task.
TEST_F(LiveTrap, ALaunchedTrapStopsTheHeadTrackingTheBallUntilTheNextTask) {
  RunIn();
  Player* mate = P(0, 9);
  PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  EXPECT_EQ(mate->lookSuppressed, 0) << "before the trap";
  for (int i = 0; i < 200 && mate->task == TASK_FIRST_TOUCH && !DRIBBLE_players()->Info(mate)->trapLaunched; ++i)
    Tick();
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  ASSERT_TRUE(DRIBBLE_players()->Info(mate)->trapLaunched) << "no trap launched";
  EXPECT_EQ(mate->lookSuppressed, 1);
  PLAYER_setTask(mate, PT_POSITION, false, 0, 0, nullptr);
  EXPECT_EQ(mate->lookSuppressed, 0) << "a new task";
}

// A receiver who brakes in his approach (running fast away from the ball)
// gets the brake's limit of 0 on his actor even when the record still
// holds the 0 of an earlier brake and his actor runs at the limit a task's
// start gave him: he ran on away from the ball, a target always ahead.
TEST_F(LiveTrap, ABrakeInTheApproachReachesTheActorAgain) {
  RunIn();
  // A midfielder, away from the kick-off pair that the forwards spawned by
  // the centre spot make.
  Player* mate = P(0, 8);
  const COORD3 spot = PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  mate->actor->SetPosition(COORD3{spot.x + 160, 0, spot.z - 200});
  int i = 0;
  for (; i < 120 && !(mate->task == TASK_FIRST_TOUCH && TARGETING_of(mate)); ++i) Tick();
  ASSERT_TRUE(TARGETING_of(mate)) << "he ran a targeting run";
  // He runs at 6 away from the ball on the plain run group.
  const COORD3 at = mate->actor->RootPosition(), ball = BALL_state().position;
  const float away = MATH_wrapTurns(LOCO_headingTo(at, ball) + 0.5f);
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  MOVERT::SeqInstPtr group = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(run, 0.0f, 6.0f, 0.0f);
  ASSERT_TRUE(group);
  mate->actor->PlaySequence(group, away, 0, nullptr, nullptr, 0, 0, 0);
  mate->actor->SetSpeedLimit(6);
  LOCO_players()->ActorState(mate)->speedLimit = 0;
  bool braked = false;
  for (int k = 0; k < 10 && !braked && mate->task == TASK_FIRST_TOUCH; ++k) {
    Tick();
    braked = mate->actor->speedLimit == 0;
  }
  EXPECT_TRUE(braked) << "the brake's 0 reached his actor";
}

// The receiver's brake starts his actor's facing and direction filters
// afresh: what they averaged while he ran away from the ball is dropped,
// so each filter's last step starts from no error (its change equals its
// error, its average a fifth of it).
TEST_F(LiveTrap, ABrakeInTheApproachStartsTheSteeringFiltersAfresh) {
  RunIn();
  Player* mate = P(0, 8);
  const COORD3 spot = PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  mate->actor->SetPosition(COORD3{spot.x + 160, 0, spot.z - 200});
  for (int i = 0; i < 120 && !(mate->task == TASK_FIRST_TOUCH && TARGETING_of(mate)); ++i) Tick();
  ASSERT_TRUE(TARGETING_of(mate)) << "he ran a targeting run";
  const COORD3 at = mate->actor->RootPosition(), ball = BALL_state().position;
  const float away = MATH_wrapTurns(LOCO_headingTo(at, ball) + 0.5f);
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  MOVERT::SeqInstPtr group = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(run, 0.0f, 6.0f, 0.0f);
  ASSERT_TRUE(group);
  mate->actor->PlaySequence(group, away, 0, nullptr, nullptr, 0, 0, 0);
  mate->actor->SetSpeedLimit(6);
  bool braked = false;
  for (int k = 0; k < 10 && !braked && mate->task == TASK_FIRST_TOUCH; ++k) {
    // The history of a long run away from the ball.
    for (SteeringFilter* f : {&mate->actor->facingFilter, &mate->actor->directionFilter}) {
      f->averaged = 0.1f;
      f->change = 0.05f;
      f->last = 0.1f;
    }
    Tick();
    braked = mate->actor->speedLimit == 0;
  }
  ASSERT_TRUE(braked);
  for (const SteeringFilter* f : {&mate->actor->facingFilter, &mate->actor->directionFilter}) {
    EXPECT_FLOAT_EQ(f->change, f->last);
    EXPECT_NEAR(f->averaged, MATH_wrapTurns(0.2f * f->last), 1e-6f);
  }
}

// A receiver who brakes in his approach while he runs on his own move group
// is put on the standing group "PHASE_MARKING_07", whose speed limit and
// target then steer him; left on his own group he ran on unsteered.
class LiveTrapStanding : public LiveTrap {
 protected:
  std::string BankText() const override {
    return LiveTrap::BankText() + "seq move PHASE_MARKING_07\n  mgmember RUN_PM\n";
  }
};

TEST_F(LiveTrapStanding, ABrakeOnHisOwnGroupPutsTheReceiverOnTheStandingGroup) {
  RunIn();
  Player* mate = P(0, 8);
  const COORD3 spot = PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  mate->actor->SetPosition(COORD3{spot.x + 160, 0, spot.z - 200});
  for (int i = 0; i < 120 && !(mate->task == TASK_FIRST_TOUCH && TARGETING_of(mate)); ++i) Tick();
  ASSERT_TRUE(TARGETING_of(mate)) << "he ran a targeting run";
  // He runs at 6 away from the ball on his own group.
  const COORD3 at = mate->actor->RootPosition(), ball = BALL_state().position;
  const float away = MATH_wrapTurns(LOCO_headingTo(at, ball) + 0.5f);
  const auto* own = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  const MOVERT::Sequence* standing = MOVERT::MatchBank()->FindSequence("PHASE_MARKING_07");
  ASSERT_TRUE(own && standing);
  mate->baseMoveGroup = own;
  MOVERT::SeqInstPtr group = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(own, 0.0f, 6.0f, 0.0f);
  ASSERT_TRUE(group);
  mate->actor->PlaySequence(group, away, 0, nullptr, nullptr, 0, 0, 0);
  mate->actor->SetSpeedLimit(6);
  DRIBBLE_players()->Info(mate)->receiver.runGroupPending = 1;
  bool braked = false;
  for (int k = 0; k < 10 && !braked && mate->task == TASK_FIRST_TOUCH; ++k) {
    Tick();
    braked = mate->actor->speedLimit == 0;
  }
  ASSERT_TRUE(braked);
  ASSERT_TRUE(mate->actor->CurrentInstance());
  EXPECT_EQ(mate->actor->CurrentInstance()->GetSequence(), standing);
}

// A receiver running to the ball whose targeting run has gone (he is back
// on a plain run group, with no trap playing) plans his approach again:
// left so, he stood on the run group beside the ball he had claimed.
TEST_F(LiveTrap, AnApproachThatLostItsTargetingRunIsPlannedAgain) {
  RunIn();
  Player* mate = P(0, 9);
  const COORD3 spot = PassToMateAhead(mate, 0.5f);
  ASSERT_TRUE(KickLeaves(BALL_state().motionSerial)) << "the pass left the foot";
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  mate->actor->SetPosition(COORD3{spot.x + 160, 0, spot.z - 200});
  // Tick until he runs a targeting run in the approach.
  int i = 0;
  for (; i < 120 && !(mate->task == TASK_FIRST_TOUCH && TARGETING_of(mate)); ++i) Tick();
  ASSERT_TRUE(TARGETING_of(mate)) << "he ran a targeting run";
  // The fixture's running group takes over.
  const auto* run = static_cast<const MOVERT::MoveGroup*>(MOVERT::MatchBank()->FindSequence("LOCO_MG"));
  ASSERT_NE(run, nullptr);
  mate->actor->StartMoveGroup(run, 0);
  ASSERT_FALSE(TARGETING_of(mate));
  Tick();
  ASSERT_EQ(mate->task, TASK_FIRST_TOUCH);
  EXPECT_TRUE(TARGETING_of(mate) || mate->actor->speedLimit == 0) << "a new targeting run, or a brake first";
}

}  // namespace

// Two receivers linked in a contest jostle shoulder to shoulder on the
// jostle group of the side the partner is on, eased toward the push.
class LiveContest : public LiveTrap {
 protected:
  std::string BankText() const override {
    return LiveTrap::BankText() + "seq move SLOW_MARKING_JOSTLE_LEFT_MG\n  mgmember RUN_PM\n" +
           "seq move SLOW_MARKING_JOSTLE_RIGHT_MG\n  mgmember RUN_PM\n";
  }
};

TEST_F(LiveContest, ContestedReceiversJostleOnTheGroupOfThePartnersSide) {
  RunIn();
  Player* p = P(0, 9);
  Player* o = P(1, 9);
  p->actor->SetPosition(COORD3{0, 0, 0});
  p->actor->SetFacing(0);
  o->actor->SetPosition(COORD3{40, 0, 0});
  o->actor->SetFacing(0);
  BALL_placeAt({20, 0, 900}, false);
  DRIBBLE_enterTouchState(p, 0);
  DRIBBLE_enterTouchState(o, 0);
  NEXTTOUCH_claim(p, SIM_now() + 60, BALL_state().position, 0);
  LOCO_players()->ActorState(p)->moveTarget = COORD3{20, 0, 40};
  LOCO_players()->ActorState(o)->moveTarget = COORD3{20, 0, 40};
  ASSERT_TRUE(trap_startContest(DRIBBLE_players()->Info(p), p));
  p->actor->speed = 3;
  trap_update(p);
  MOVERT::SequenceInstance* current = p->actor->CurrentInstance().get();
  ASSERT_NE(current, nullptr);
  ASSERT_EQ(current->GetTypeHash(), MOVERT::JostleInstance::TypeHash());
  // The partner stands on his right: facing minus heading to him is -1/4.
  EXPECT_EQ(current->GetSequence(), p->actor->Bank()->FindSequence("SLOW_MARKING_JOSTLE_LEFT_MG"));
  auto* jostle = static_cast<MOVERT::JostleInstance*>(current);
  const float first = jostle->CurrentSpeed();
  EXPECT_FLOAT_EQ(jostle->GetFacing(), DRIBBLE_players()->Info(p)->receiver.contestHeading);
  // Kept from tick to tick, its speed eased toward the push by at most a
  // quarter a tick.
  jostle->SetSpeed(first + 2);
  trap_update(p);
  ASSERT_EQ(p->actor->CurrentInstance().get(), current);
  EXPECT_NEAR(jostle->CurrentSpeed(), first + 1.75f, 1e-4f);
  // It reports the push force (none: 0) as its speed, not the actor's.
  EXPECT_FLOAT_EQ(jostle->GetSpeed(), DRIBBLE_players()->Info(p)->receiver.pushForce > 0
                                          ? DRIBBLE_players()->Info(p)->receiver.pushForce
                                          : 0.0f);
}

// The keeper alerted to a shot while he plays a clip is put on his marking
// locomotion, at his own speed and travel, so that his save approach can
// move him; without it he stood in the clip until the ball had passed.
class LiveKeeperAlert : public LiveDribble {
 protected:
  std::string BankText() const override {
    return std::string(locotest::kFixtureBank) + "seq move PHASE_MARKING_07\n  mgmember RUN_PM\n";
  }
  // Open play with nobody on the ball; side 0's keeper, free of his side's
  // back-pass mark.
  Player* LooseBallInPlay() {
    StartMatch();
    for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
    EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY);
    if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
    TEAM_getRecord(0).backPass = 0;
    return TEAM_getGoalkeeper(&TEAM_getRecord(0));
  }
};

TEST_F(LiveKeeperAlert, AKeeperInAClipStartsHisMarkingLocomotion) {
  const MOVERT::MoveGroup* marking = PLAYERS_group(PG_MARKING_07);
  ASSERT_NE(marking, nullptr);
  Player* k = P(0, 0);
  ASSERT_NE(k, nullptr);
  const auto* stand = static_cast<const MOVERT::CannedSequence*>(MOVERT::MatchBank()->FindSequence("STAND"));
  ASSERT_NE(stand, nullptr);
  k->actor->PlayCannedSequence(stand, k->actor->facing, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  ASSERT_FALSE(k->actor->IsCurrentMoveGroup());
  KICKSYS_world()->PlayMarkingMove(k);
  EXPECT_TRUE(k->actor->IsCurrentMoveGroup());
  EXPECT_EQ(k->actor->CurrentMoveGroup(), marking);
}

// A contact animation (category 18, flag 2): contact 60 ahead at tick 20.
class LiveBallContact : public LiveDribble {
 protected:
  std::string BankText() const override {
    return std::string(locotest::kFixtureBank) +
           "seq canned CONTACT_LEG category=18 flags=0x2\n  tag 39 0 0\n  tag 27 20 0.0 60 0\n"
           "  key end=40 limit=40\n";
  }
};

// Without the holder's heading, the ball's coming move is the kick the
// holder prepares in his dribble: its strike tick, aim and class. No kick
// in preparation, or a strike more than 50 ticks away, starts nothing.
TEST_F(LiveBallContact, TheContactGoesIntoThePathOfTheHoldersPreparedKick) {
  StartDribble();
  dribbler->controller = nullptr;
  CONTROL_slot(0).player = nullptr;
  CONTACT_createTable();
  ASSERT_NE(CONTACT_table(), nullptr);
  ASSERT_EQ(dribbler->task, TASK_DRIBBLE);
  BALL_state().controller = dribbler;
  const COORD3 ball = BALL_state().position;
  Player* p = P(1, 5);
  auto place = [&](float facing) {
    PLAYER_setTask(p, PT_POSITION, false, 0, 0, nullptr);
    p->actor->SetPosition(COORD3{ball.x, 0, ball.z + 150});
    p->actor->facing = p->actor->targetDirection = facing;
    p->actor->speed = 0;
  };
  place(0.5f);
  EXPECT_FALSE(CONTACT_tryStartBallContact(p, 0, false, false)) << "no kick in preparation";
  // A shot up the pitch, straight at him.
  ASSERT_TRUE(DRIBBLE_requestShot(dribbler, 0, 0.8f, 0, 0, 0, false));
  DRIBBLE_players()->Fields(dribbler)->subState = DRIBBLE_SUB_KICK;
  DRIBBLE_INFO_DEF* info = DRIBBLE_players()->Info(dribbler);
  info->kickPending = info->kickStarted = 1;
  const struct {
    const char* name;
    std::int32_t ahead;
    float facing;
    bool starts;
  } cases[] = {
      {"strike 51 ticks away", 51, 0.5f, false},
      // The contact at 20 less a lead of 1 to 4 and 3 more: a strike 10
      // ticks away comes soon enough.
      {"strike 10 ticks away", 10, 0.5f, true},
      {"facing along the aim", 10, 0.0f, false},
  };
  for (const auto& c : cases) {
    place(c.facing);
    info->eventTick = SIM_now() + c.ahead;
    EXPECT_EQ(CONTACT_tryStartBallContact(p, 0, false, false), c.starts) << c.name;
    EXPECT_EQ(p->task == 6, c.starts) << c.name;
  }
  BALL_state().controller = nullptr;
}

// A keeper back in his guard task with the run onto the ball of a touch he
// played still on: the run never ends by itself and steers after the ball,
// so he has to go back to his locomotion and to his goal; with the run left
// on he chased a ball far up the pitch.
TEST_F(LiveKeeperAlert, AKeeperGuardingWithATouchsRunOnGoesBackToHisLocomotion) {
  StartMatch();
  for (int i = 0; i < 2000 && GAME_flow().gameState != GS_IN_PLAY; ++i) Step(1);
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  Player* k = P(0, 0);
  const float goalZ = -TEAM_attackedGoalLineZ(0);
  const float out = goalZ > 0 ? -1.0f : 1.0f;
  if (BALL_state().possessor) BALL_releasePossessor(BALL_state().possessor, false, false);
  // The ball rolls slowly upfield, 700 out of his goal; nobody is near it.
  const COORD3 ball{300, 0, goalZ + 700 * out};
  for (int team = 0; team < 2; ++team)
    for (int i = 1; i < 11; ++i) P(team, i)->actor->SetPosition(COORD3{-1500.0f + 150 * i, 0, -goalZ * 0.3f});
  BALL_placeAt(ball, false);
  BALL_launch(P(1, 9), COORD3{0, 0, 1.5f * out}, 0, 0, 0, 0);
  k->actor->SetPosition(COORD3{0, 0, goalZ + 120 * out});
  PLAYER_setTask(k, PT_POSITION, false, 0, 0, nullptr);
  ASSERT_EQ(k->task, 13);
  MOVERT::SeqInstPtr run = MOVERT::MakeInstance<MOVERT::PlayerTargeting>(k, 4.0f, 0.0f, 0.0f, 0.0f);
  ASSERT_TRUE(run);
  k->actor->PlaySequence(run, k->actor->facing, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_EQ(k->actor->CurrentInstance()->GetTypeHash(), MOVERT::PlayerTargeting::TypeHash());
  float nearest = 1e9f;
  for (int i = 0; i < 90 && k->task == 13; ++i) {
    Step(1);
    nearest = std::min(nearest, MATH_distanceXZ(k->Position(), BALL_state().position));
  }
  ASSERT_EQ(k->task, 13);
  EXPECT_NE(k->actor->CurrentInstance()->GetTypeHash(), MOVERT::PlayerTargeting::TypeHash());
  EXPECT_GT(nearest, 300) << "he ran after the ball";
}

// A kick that finds the keeper getting up after a save (task 21) is noted
// in his record for his get-up to read; the next kick, in any other task,
// clears the note.
TEST_F(LiveKeeperAlert, AKickWhileTheKeeperGetsUpIsNotedForHisGetUp) {
  Player* k = LooseBallInPlay();
  ASSERT_NE(k, nullptr);
  BALL_placeAt(COORD3{0, 0, -TEAM_attackedGoalLineZ(0) * 0.5f}, false);
  ASSERT_EQ(GOALIEDATA_GetShotDuringTaskEnd(k), 0);
  k->task = 21;
  BALL_alertGoalkeeper(P(1, 9), 0, 0, 0, 1);
  EXPECT_EQ(GOALIEDATA_GetShotDuringTaskEnd(k), 1);
  EXPECT_EQ(k->task, 21) << "he keeps getting up";
  k->task = 13;
  GK_logShotKind(2);
  BALL_alertGoalkeeper(P(1, 9), 0, 0, 0, 1);
  EXPECT_EQ(GOALIEDATA_GetShotDuringTaskEnd(k), 0);
  EXPECT_FALSE(GK_shotLogPending(nullptr)) << "every alert starts the log afresh";
}

// A shot at the keeper is logged with the save kind his alert chose, and
// the keeper who acts on it keeps the ball motion he was alerted to.
TEST_F(LiveKeeperAlert, AShotAtTheKeeperIsLoggedAndItsMotionKept) {
  Player* k = LooseBallInPlay();
  ASSERT_NE(k, nullptr);
  const float goalZ = -TEAM_attackedGoalLineZ(0);
  const float out = goalZ > 0 ? -1.0f : 1.0f;
  PLAYER_setTask(k, PT_POSITION, false, 0, 0, nullptr);
  k->actor->SetPosition(COORD3{0, 0, goalZ + 60 * out});
  BALL_placeAt(COORD3{40, 0, goalZ + 700 * out}, false);
  BALL_launch(P(1, 9), COORD3{-1.2f, 2.0f, -20.0f * out}, 0, 0, 0, 0);
  std::int32_t kind = -1;
  ASSERT_FALSE(GK_shotLogPending(&kind));
  BALL_alertGoalkeeper(P(1, 9), 0, 0, 0, 1);
  ASSERT_TRUE(GK_shotLogPending(&kind));
  EXPECT_GE(kind, 0);
  EXPECT_LE(kind, 3);
  ASSERT_EQ(k->task, 14) << "he acts on it";
  EXPECT_EQ(GK_getAlertSerial(k), BALL_state().motionSerial);
  EXPECT_EQ(GK_getAlertSerial(TEAM_getGoalkeeper(1)), 0) << "the other side's keeper";
}

// A shot the keeper is alerted to face is the kick the after-shot
// difficulty step evaluates on the next match tick, once: with computer
// teams, the facing side's intercept skill below the shooters' gives level
// 0 (the tightest loose-ball margins), above it by two or more at level
// scores level 2; the kick's save kind and both teams are the record's.
TEST_F(LiveKeeperAlert, AShotTheKeeperFacesAdjustsTheComputersBallMarginsOnce) {
  struct Case {
    float facingFactor, shooterFactor;
    float reaction, contest;
  } cases[] = {{0, 1, 4, 0}, {1, 0, 12, 10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.facingFactor);
    Player* k = LooseBallInPlay();
    ASSERT_NE(k, nullptr);
    Settings& s = Settings::Instance();
    s.SetInt("OPTIONS/DIFFICULTY_LEVEL", 0);
    s.SetInt("CPUBG/CPU_INTERCEPT_SKILL", 10);
    s.SetInt("CPUAM/CPU_INTERCEPT_SKILL", 20);
    DIFFICULTY_setup();
    DIFFICULTY_setDynamicFactor(0, c.facingFactor);
    DIFFICULTY_setDynamicFactor(1, c.shooterFactor);
    AI_applyDifficultyAdjustment(-1);
    const float goalZ = -TEAM_attackedGoalLineZ(0);
    const float out = goalZ > 0 ? -1.0f : 1.0f;
    PLAYER_setTask(k, PT_POSITION, false, 0, 0, nullptr);
    k->actor->SetPosition(COORD3{0, 0, goalZ + 60 * out});
    BALL_placeAt(COORD3{40, 0, goalZ + 700 * out}, false);
    BALL_launch(P(1, 9), COORD3{-1.2f, 2.0f, -20.0f * out}, 0, 0, 0, 0);
    DifficultyKick kick{};
    EXPECT_FALSE(BALLPLAY_lastFacedKick(&kick)) << "no keeper alerted to it yet";
    Step(1);
    EXPECT_FLOAT_EQ(LBE::ReactionMargin(), 7) << "a kick nobody faced adjusts nothing";
    BALL_alertGoalkeeper(P(1, 9), 0, 0, 0, 1);
    std::int32_t kind = -1;
    ASSERT_TRUE(GK_shotLogPending(&kind));
    ASSERT_TRUE(BALLPLAY_lastFacedKick(&kick));
    EXPECT_EQ(kick.number, BALL_state().motionSerial);
    EXPECT_EQ(kick.outcome, kind);
    EXPECT_EQ(kick.facingTeam, 0);
    EXPECT_EQ(kick.kickerTeam, 1);
    Step(1);
    EXPECT_FLOAT_EQ(LBE::ReactionMargin(), c.reaction);
    EXPECT_FLOAT_EQ(LBE::ContestMargin(), c.contest);
    AI_applyDifficultyAdjustment(-1);
    Step(1);
    EXPECT_FLOAT_EQ(LBE::ReactionMargin(), 7) << "one kick is evaluated once";
    s.SetInt("CPUBG/CPU_INTERCEPT_SKILL", 0);
    s.SetInt("CPUAM/CPU_INTERCEPT_SKILL", 0);
  }
}

// A player in a clip is predicted along the clip's own root motion from
// where it is played to its end, not only by his speed after it.
TEST_F(LiveKeeperAlert, ThePredictedDisplacementFollowsTheClipsRootMotion) {
  Player* p = P(0, 7);
  const auto* walk = static_cast<const MOVERT::CannedSequence*>(MOVERT::MatchBank()->FindSequence("WALK_FAST"));
  ASSERT_NE(walk, nullptr);
  p->actor->PlayCannedSequence(walk, 0.25f, 0, 1, 0, false, nullptr, nullptr, 0, 0, 0);
  const MOVERT::Motion m = walk->RootMotionBetween(0, walk->GetDuration(), 0, false);
  ASSERT_GT(m.distance, 1);
  float distance = -1, heading = 0;
  DisplacementQuery q{p, 0, 0, false, nullptr, &distance, &heading};
  PLAYER_predictDisplacement(&q);
  EXPECT_NEAR(distance, m.distance, 1e-3f);
  EXPECT_NEAR(heading, MATH_wrapTurns(p->actor->CurrentInstance()->GetFacing() + m.angle), 1e-5f);
}

// The kick world's pressure and relation hooks read the match itself: the
// nearest opponent by the pressure table, and the occupancy map around the
// player in control, so that the shot's error and the pass blend feel the
// defenders.
class LiveKickWorldReadings : public LiveDribble {
 protected:
  // An idle player near the touchline, facing up the pitch, with one
  // opponent at the given offset from him and both standing still.
  Player* PressedBy(const COORD3& offset) {
    Player* a = P(0, 7);
    Player* o = P(1, 7);
    PLAYER_setTask(a, PT_IDLE, false, 0, 0, nullptr);
    PLAYER_setTask(o, PT_IDLE, false, 0, 0, nullptr);
    const COORD3 at{PITCH_constants().halfWidth - 400, 0, 0};
    a->actor->SetPosition(at);
    a->actor->SetFacing(0);
    o->actor->SetPosition(COORD3{at.x + offset.x, 0, at.z + offset.z});
    Player* nearest = nullptr;
    PLAYER_getPressure(a, 0, nullptr, &nearest);
    EXPECT_EQ(nearest, o) << "the placed opponent is the nearest";
    return a;
  }
};

// A user who aims his through ball with a pointer has it played 384 beyond
// his point, on his line to it from the ball; with nothing aimed the search
// for space (or its fallback) chooses the point.
TEST_F(LiveKickWorldReadings, AUsersPointerAimPutsTheThroughBallBeyondIt) {
  StartMatch();
  Step(5);
  Player* passer = P(0, 5);
  Player* receiver = P(0, 9);
  PLAYER_setTask(passer, PT_IDLE, false, 0, 0, nullptr);
  PLAYER_setTask(receiver, PT_IDLE, false, 0, 0, nullptr);
  const COORD3 from{-200, 0, 0};
  passer->actor->SetPosition(from);
  receiver->actor->SetPosition(COORD3{300, 0, 600});
  BALL_placeAt(from, false);
  ControllerSlot* c = &CONTROL_slot(0);
  passer->controller = c;
  c->player = passer;
  PadState* pad = PAD_state(c);
  ASSERT_NE(pad, nullptr);
  pad->layout = 4;  // a layout that reads both pointer controls
  pad->commands[22] = 400;
  pad->commands[23] = 800;
  PassingSys* pass = &PassingSys::Get(0);
  pass->side = 0;
  pass->origin = from;
  pass->passer = passer;
  pass->receiver = receiver;
  pass->direction = 0;
  pass->power = 0.5f;
  COORD3 t{};
  std::int32_t ticks = 0;
  THROUGHPASS_calcTarget(pass, &t, &ticks, false);
  const COORD3 aim{400, 0, 800};
  const float d = MATH_distanceXZ(from, aim) + 384;
  EXPECT_NEAR(t.x, from.x + d * (aim.x - from.x) / MATH_distanceXZ(from, aim), 0.5f);
  EXPECT_NEAR(t.z, from.z + d * (aim.z - from.z) / MATH_distanceXZ(from, aim), 0.5f);
  pad->commands[22] = pad->commands[23] = 0;
  COORD3 free{};
  THROUGHPASS_calcTarget(pass, &free, &ticks, false);
  EXPECT_GT(MATH_distanceXZ(free, t), 48.0f) << "nothing aimed";
  pad->layout = 0;
  passer->controller = nullptr;
  c->player = nullptr;
}

// A set-piece taker's task data kind is his kick's situation (3 a corner,
// 2 a goal kick): a short corner pass reads it; other players have none.
TEST_F(LiveKickWorldReadings, ATakersTaskDataKindIsHisKicksSituation) {
  StartMatch();
  Step(5);
  Player* p = P(0, 9);
  const std::int32_t kept = GAME_flow().gameState;
  const struct {
    std::int32_t state, kind;
  } cases[] = {{GS_CORNER, 3}, {GS_GOALKICK, 2}};
  for (const auto& c : cases) {
    GAME_flow().gameState = c.state;
    DIRECTFK_enter(p, false);
    ASSERT_EQ(p->task, PT_FREEKICK_TAKER);
    EXPECT_EQ(KICKSYS_world()->TaskDataKind(p), c.kind);
  }
  GAME_flow().gameState = kept;
  PLAYER_setTask(p, PT_IDLE, false, 0, 0, nullptr);
  EXPECT_EQ(KICKSYS_world()->TaskDataKind(p), -1);
}

// The side whose outfield player took the ball last keeps its back-pass
// flag through his pass: his keeper is neither alerted by it nor may he
// handle it; the keeper taking the ball leaves it, the other side's player
// moves it over.
TEST_F(LiveKickWorldReadings, TheBackPassFlagIsTheSidesLastPossessionByAnOutfieldPlayer) {
  StartMatch();
  Step(5);
  Player* a = P(0, 7);
  Player* o = P(1, 7);
  const Player* keeper = TEAM_getGoalkeeper(0);
  ASSERT_NE(keeper, nullptr);
  BALL_setPossessor(a, 0);
  EXPECT_TRUE(KICKSYS_world()->BackPassFlag(0));
  EXPECT_FALSE(KICKSYS_world()->BackPassFlag(1));
  BALL_setPossessor(nullptr, 0);
  EXPECT_TRUE(KICKSYS_world()->BackPassFlag(0)) << "kept while the pass is on its way";
  BALL_setPossessor(keeper, 0);
  EXPECT_TRUE(KICKSYS_world()->BackPassFlag(0)) << "the keeper's own touch leaves it";
  BALL_setPossessor(o, 0);
  EXPECT_FALSE(KICKSYS_world()->BackPassFlag(0));
  EXPECT_TRUE(KICKSYS_world()->BackPassFlag(1));
}

// A keeper letting the ball go loses his hold mark; after holding it more
// than 50 ticks of his task his side gets the back-pass mark, so that he
// may not take it back into his hands; a header leaves neither side one.
TEST_F(LiveKickWorldReadings, AKeepersReleaseClearsHisHoldAndMarksHisSideAfterFiftyTicks) {
  StartMatch();
  Step(5);
  Player* keeper = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  Player* o = P(1, 7);
  ASSERT_NE(keeper, nullptr);
  struct Case {
    std::int32_t heldTicks;
    std::uint32_t kickFlags;
    bool ownMark;
  } cases[] = {{51, 0, true}, {50, 0, false}, {120, 0x08, false}};
  for (const Case& c : cases) {
    BALL_setPossessor(o, 0);
    ASSERT_FALSE(KICKSYS_world()->BackPassFlag(0));
    BALL_setPossessor(keeper, 1);
    GOALIEDATA_SetBallInHands(keeper, 1);
    TEAM_getRecord(1).backPass = 1;
    keeper->taskTicks = c.heldTicks;
    BALL_state().kickFlags = c.kickFlags;
    BALL_releasePossessor(keeper, false, false);
    EXPECT_FALSE(GK_holdsBall(keeper)) << c.heldTicks;
    EXPECT_EQ(KICKSYS_world()->BackPassFlag(0), c.ownMark) << c.heldTicks;
    EXPECT_EQ(KICKSYS_world()->BackPassFlag(1), c.kickFlags != 0x08) << "a header clears both";
  }
}

// The match flow's possession counters: the steady count starts again at
// every possession, the possession count when the ball changes sides and
// when its possessor lets it go.
TEST_F(LiveKickWorldReadings, PossessionCountersStartAgainAtTheBallsChanges) {
  StartMatch();
  Step(5);
  Player* a = P(0, 7);
  Player* b = P(0, 8);
  Player* o = P(1, 7);
  GameFlow& g = GAME_flow();
  BALL_setPossessor(a, 0);
  g.possessionTicks = 100;
  g.steadyPossessionTicks = 40;
  BALL_setPossessor(b, 0);
  EXPECT_EQ(g.possessionTicks, 100) << "a team mate's take keeps the run";
  EXPECT_EQ(g.steadyPossessionTicks, 0);
  g.steadyPossessionTicks = 40;
  BALL_releasePossessor(b, false, false);
  EXPECT_EQ(g.possessionTicks, 0);
  EXPECT_EQ(g.steadyPossessionTicks, 40);
  g.possessionTicks = 100;
  BALL_setPossessor(o, 0);
  EXPECT_EQ(g.possessionTicks, 0) << "the other side's take";
  EXPECT_EQ(g.steadyPossessionTicks, 0);
}

// Each side's record names its player who last took the ball, through his
// release, until a player of the side takes it or he leaves the match; the
// keeper alert reads it.
TEST_F(LiveKickWorldReadings, EachSidesRecordNamesItsLastBallHolder) {
  StartMatch();
  Step(5);
  Player* a = P(0, 7);
  Player* b = P(0, 8);
  Player* o = P(1, 7);
  BALL_setPossessor(a, 0);
  BALL_releasePossessor(a, false, false);
  BALL_setPossessor(o, 0);
  EXPECT_EQ(KICKSYS_world()->BallHolder(0), a) << "kept while the other side has it";
  EXPECT_EQ(KICKSYS_world()->BallHolder(1), o);
  BALL_forgetPlayer(b);
  EXPECT_EQ(TEAM_getRecord(0).ballHolder, a) << "only the named player is cleared";
  BALL_forgetPlayer(a);
  EXPECT_EQ(TEAM_getRecord(0).ballHolder, nullptr);
  EXPECT_EQ(TEAM_getRecord(1).ballHolder, o);
}

TEST_F(LiveKickWorldReadings, APressedPlayerReadsThePressureTableByItsContext) {
  struct Case {
    COORD3 offset;
    std::int32_t mode;
    float expected;
  } cases[] = {
      {{0, 0, 100}, 0, (320 - 100) / 320.0f},          // in front: weight 100 over 320
      {{-300, 0, 0}, 0, (320 - 300) / 320.0f * 0.9f},  // at his left: weight 90 over 320
      {{-300, 0, 0}, 1, 0.0f},                         // the pass context reaches only 288 to the side
      {{0, 0, -250}, 0, (320 - 250) / 320.0f * 0.8f},  // behind him: weight 80 over 320
  };
  StartMatch();
  Step(5);
  for (const Case& c : cases) {
    Player* a = PressedBy(c.offset);
    EXPECT_NEAR(KICKSYS_world()->Pressure(a, c.mode), c.expected, 0.02f)
        << "offset " << c.offset.x << "," << c.offset.z << " mode " << c.mode;
  }
}

// A lob with a reach kind is capped along its line at the kind's reach
// (720, 480, 1200 from the ball) and its ticks are the capped flight's
// whole time up to its landing; one within its reach, or of kind 0, is
// left alone.
TEST_F(LiveKickWorldReadings, ALobIsCappedAtItsReachKindsDistance) {
  StartMatch();
  Step(5);
  const COORD3 ball = BALL_state().position;
  struct Case {
    std::int32_t kind;
    float distance, expected;
  } const cases[] = {{1, 2000, 720}, {2, 2000, 480}, {3, 2000, 1200}, {3, 1000, 1000}, {0, 2000, 2000}};
  KickWorld& w = *KICKSYS_world();
  for (const Case& c : cases) {
    COORD3 target{ball.x + c.distance * 0.6f, 0, ball.z + c.distance * 0.8f};
    std::int32_t ticks = -7;
    w.LimitLobReach(c.kind, &target, &ticks);
    const float dx = target.x - ball.x, dz = target.z - ball.z;
    EXPECT_NEAR(std::sqrt(dx * dx + dz * dz), c.expected, 0.5f) << c.kind << " " << c.distance;
    EXPECT_NEAR(dx / c.expected, 0.6f, 1e-3f) << "along its line";
    if (c.expected < c.distance)
      EXPECT_EQ(ticks, BALL_lobTicksByApex(ball, target, c.kind == 3 ? 480 : ball.y + (c.kind == 1 ? 48 : 16)))
          << "the capped flight's ticks, kind " << c.kind;
    else EXPECT_EQ(ticks, -7) << "not written when nothing is capped";
    if (c.expected < c.distance) EXPECT_GT(ticks, 20) << "a lofted ball's whole flight, kind " << c.kind;
  }
}

// The team zones of a kicker's side (where a clearance curls more) are its
// cross zone and its wide deep zone at the end it attacks, in open play.
TEST_F(LiveKickWorldReadings, TheTeamZonesAreTheCrossAndWideDeepZonesOfTheAttackedEnd) {
  StartMatch();
  Step(5);
  GAME_flow().gameState = GS_IN_PLAY;
  Player* p = P(0, 7);
  // A side whose own goal is at +z attacks the goal line at -z.
  const float L = PITCH_constants().halfLength;
  const float goal = TEAM_getRecord(0).end == 1 ? -L : L, dir = goal < 0 ? -1.0f : 1.0f;
  struct Case {
    COORD3 point;
    bool in;
  } const cases[] = {
      {{600, 0, goal - dir * 500}, true},     // wide of the goal area near the goal line
      {{1300, 0, goal - dir * 1500}, true},   // wide and deep
      {{300, 0, goal - dir * 500}, false},    // in front of the goal
      {{1300, 0, -goal + dir * 500}, false},  // the same spot at his own end
      {{1300, 0, 0}, false},                  // midfield
  };
  KickWorld& w = *KICKSYS_world();
  for (const Case& c : cases) EXPECT_EQ(w.InTeamZone(p, c.point), c.in) << c.point.x << "," << c.point.z;
  GAME_flow().gameState = GS_KICKOFF;
  EXPECT_FALSE(w.InTeamZone(p, cases[0].point)) << "only in open play";
}

// The shot's and the pass's contest readings: a first touch linked to its
// contest partner is contested (not a contested dribble), and so is a
// carrier whose challenger is; without the link neither.
TEST_F(LiveKickWorldReadings, ContestedByTheFirstTouchPartnerLink) {
  StartMatch();
  Step(5);
  Player* receiver = P(0, 7);
  Player* rival = P(1, 7);
  Player* carrier = P(1, 8);
  PLAYER_setTask(receiver, PT_IDLE, false, 0, 0, nullptr);
  receiver->task = TASK_FIRST_TOUCH;
  TACKLE_fields(carrier).challenger = receiver;
  KickWorld& w = *KICKSYS_world();
  for (bool linked : {true, false}) {
    DRIBBLE_players()->Info(receiver)->partner = linked ? rival : nullptr;
    EXPECT_EQ(w.ShotContested(receiver), linked);
    EXPECT_FALSE(w.InContestedDribble(receiver));
    EXPECT_EQ(w.ContesterContested(carrier), linked);
    // The same contact is what the players' own code calls playing the
    // ball: the stamina's top activity and the full pressure on him.
    EXPECT_EQ(PLAYER_isPlayingBall(receiver), linked);
    if (linked) EXPECT_FLOAT_EQ(PLAYER_getPressure(receiver, 0, nullptr, nullptr), 1.0f);
  }
  TACKLE_fields(carrier).challenger = nullptr;
  PLAYER_setTask(receiver, PT_IDLE, false, 0, 0, nullptr);
}

// A run's time in the players' code is the reach model's: the turn off his
// travel, his speed and his acceleration rating, up to the top given.
TEST_F(LiveKickWorldReadings, ARunTimeGoesByHisRatingTheTopGivenAndTheAllowance) {
  StartMatch();
  Step(5);
  Player* p = P(0, 7);
  p->actor->direction = 0;
  p->actor->speed = 0;
  PLAYER_DATA_T* d = const_cast<PLAYER_DATA_T*>(p->Data());
  ASSERT_NE(d, nullptr);
  const std::int32_t keep = d->attributes[1];
  d->attributes[1] = 99;
  const float quick = PLAYER_estimateRunTime(p, 960, 0, 8.75f, 0);
  d->attributes[1] = 10;
  const float slow = PLAYER_estimateRunTime(p, 960, 0, 8.75f, 0);
  d->attributes[1] = keep;
  EXPECT_LT(quick, slow) << "the better accelerator is there first";
  // Standing, he turns for free (a turn costs its braking from speed).
  const float ahead = PLAYER_estimateRunTime(p, 960, 0, 8.75f, 0);
  EXPECT_FLOAT_EQ(PLAYER_estimateRunTime(p, 960, 0.5f, 8.75f, 0), ahead);
  EXPECT_GT(PLAYER_estimateRunTime(p, 960, 0, 6.0f, 0), ahead) << "a lower top speed";
  EXPECT_GT(PLAYER_estimateRunTime(p, 960, 0, 8.75f, 1), ahead) << "without the arrival allowance";
  // The keeper's run is the same model's from his facing: from standing he
  // first has to reach his speed, and a quicker starter gets there first.
  Player* k = TEAM_getGoalkeeper(&TEAM_getRecord(0));
  ASSERT_NE(k, nullptr);
  k->actor->speed = 0;
  PLAYER_DATA_T* kd = const_cast<PLAYER_DATA_T*>(k->Data());
  const std::int32_t kept = kd->attributes[1];
  kd->attributes[1] = 10;
  const float slowKeeper = GOALIE_runTime(k, 480, k->actor->facing, 8.75f);
  kd->attributes[1] = 99;
  const float quickKeeper = GOALIE_runTime(k, 480, k->actor->facing, 8.75f);
  kd->attributes[1] = kept;
  EXPECT_GT(quickKeeper, 480 / 8.75f);
  EXPECT_LT(quickKeeper, slowKeeper);
}

TEST_F(LiveKickWorldReadings, AShooterSeesTheDefenderInHisLineAsABlocker) {
  StartDribble();
  const std::int32_t side = dribbler->Side();
  const std::int32_t attacked = TEAM_getRecord(1 - side).end;
  const float goalZ = attacked == 0 ? -PITCH_constants().halfLength : PITCH_constants().halfLength;
  const COORD3 at = dribbler->Position();
  const float toGoal = MATH_atan2Turns(-at.x, goalZ - at.z);
  // One defender 100 ahead on his line to the goal, one 200 square to it,
  // one well outside the radius.
  Player* ahead = P(1, 5);
  Player* square = P(1, 6);
  const COORD3 aheadAt{at.x + 100 * std::sin(toGoal * 6.2831853f), 0, at.z + 100 * std::cos(toGoal * 6.2831853f)};
  const COORD3 squareAt{at.x + 200 * std::sin((toGoal + 0.25f) * 6.2831853f), 0,
                        at.z + 200 * std::cos((toGoal + 0.25f) * 6.2831853f)};
  for (Player* d : {ahead, square}) PLAYER_setTask(d, PT_IDLE, false, 0, 0, nullptr);
  ahead->actor->SetPosition(aheadAt);
  square->actor->SetPosition(squareAt);
  // The map is measured once a tick: the next tick's reading sees them.
  Step(1);
  RelationEntry entries[22] = {};
  const std::int32_t n = KICKSYS_world()->CollectRelations(entries, 22, 1, 480);
  ASSERT_GE(n, 2);
  EXPECT_EQ(entries[0].player, ahead) << "nearest first";
  EXPECT_NEAR(entries[0].distance, 100.0f, 30.0f);
  EXPECT_LT(SIM_abs(entries[0].angle), 0.05f) << "the angle is measured off his line to the goal";
  EXPECT_EQ(entries[1].player, square);
  EXPECT_NEAR(SIM_abs(entries[1].angle), 0.25f, 0.05f);
  for (std::int32_t i = 0; i < n; ++i) {
    EXPECT_LE(entries[i].distance, 480.0f);
    EXPECT_NE(entries[i].player->Side(), side) << "only the other side";
  }

  ShootingSys& shot = ShootingSys::Get(side);
  shot.UpdateBlockerFactor();
  EXPECT_NEAR(shot.blockerFactor, (480 - entries[0].distance) / 432, 1e-4f);
  EXPECT_GT(shot.blockerFactor, 0.7f);
  // Without the defender in his line, the one square to it blocks nothing.
  ahead->actor->SetPosition(COORD3{-at.x, 0, -at.z});
  Step(1);
  shot.UpdateBlockerFactor();
  EXPECT_EQ(shot.blockerFactor, 0.0f);
}

// The keeper's reach test (the players' side) asks the shooting system's
// random save, whose chance grows with the match's shot list: none before
// any shot, up to one in two from five shots on. A ball 20 ticks from the
// point the keeper needs 10 ticks for is the chance's full c = 1.
TEST_F(LiveKickWorldReadings, TheKeepersRandomSaveGrowsWithTheMatchsShotList) {
  StartMatch();
  Step(5);
  StatsLists& lists = STATS_lists();
  const std::int32_t kept = lists.shotCount;
  struct Case {
    std::int32_t shots;
    int least, most;  // of 400 asks
  } cases[] = {{0, 0, 0}, {1, 20, 60}, {5, 160, 240}, {9, 160, 240}};
  for (const Case& c : cases) {
    lists.shotCount = c.shots;
    EXPECT_EQ(KICKSYS_world()->EventListCount(), c.shots);
    int saves = 0;
    for (int i = 0; i < 400; ++i) saves += SHOT_shouldDoRandomSave(200.0f, std::int32_t(20), 10.0f) ? 1 : 0;
    EXPECT_GE(saves, c.least) << c.shots << " shots";
    EXPECT_LE(saves, c.most) << c.shots << " shots";
  }
  lists.shotCount = kept;
}
