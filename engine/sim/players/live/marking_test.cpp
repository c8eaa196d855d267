// Tests of a marker against a real dribbler: the dribbler's touches reach
// the marker's record, and a ball the dribbler ran too far ahead is taken
// by the marker who is nearer to it, or, when the race is lost, the marker
// holds off it for a few ticks. The marker moves on his marking instance:
// its move group, its body contact, its shielding step and his press until
// it has him in the guard cone.
#include <gtest/gtest.h>

#include <cmath>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/sim/ai/aimanager.h"
#include "engine/sim/ai/possessor.h"
#include "engine/sim/ai/services/match.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/control/dribble.h"
#include "engine/sim/game/controllers.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/pad.h"
#include "engine/sim/match/manage/difficulty.h"
#include "engine/sim/players/live/live.h"
#include "engine/sim/players/loco/animlist.h"
#include "engine/sim/players/loco/geom.h"
#include "engine/sim/players/loco/loco.h"
#include "engine/sim/players/loco/loco_fixture.h"
#include "engine/sim/players/onpitch/onpitch_testing.h"
#include "engine/sim/players/onpitch/tasks.h"
#include "engine/sim/players/simfloat.h"
#include "engine/sim/players/anim/canned.h"
#include "engine/sim/players/anim/movegroup.h"
#include "engine/sim/players/onpitch/onpitch.h"
#include "engine/sim/players/onpitch/orbaactor.h"
#include "engine/sim/players/tackle/mark.h"
#include "engine/sim/players/tackle/marking.h"
#include "engine/sim/players/tackle/markinginst.h"
#include "engine/sim/players/tackle/tackle.h"
#include "engine/sim/players/tackle/tackleinternal.h"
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

// A computer dribbler of side 0 starts up the pitch (+z) with the ball; the
// marker is a player of side 1.
class MarkerAgainstDribbler : public pitchtest::PitchTest {
 protected:
  // The fixture bank with the marking groups and the shielding step.
  std::string BankText() const override {
    return std::string(locotest::kFixtureBank) +
           "seq move PHASE_MARKING_07\n  mgmember RUN_PM\n"
           "seq move TACKLE_JOSTLE_MG_05\n  mgmember WALK_PM\n"
           "seq canned 0SP_DEFENSE_SHIELD_0 category=0\n  key clip=WALK end=20 limit=20\n"
           "seq canned FALLEN_GETUP category=10\n  key clip=WALK end=12 limit=12\n"
           "seq canned REACT_RUN category=2\n  tag 39 0 6\n  tag 8 3 10\n  key clip=WALK end=12 limit=12\n";
  }
  void SetUp() override {
    pitchtest::PitchTest::SetUp();
    DRIBBLE_connectLive();
    clips.AddTo(AnimGraph::Instance());
    ASSERT_TRUE(LoadMarkingBank(BankText()));
    StartMatch();
    Step(5);
    // The dribbler's side attacks -z unless the test has it attack up the
    // pitch: a computer dribbler turns with the ball toward the goal he
    // attacks, and only up the pitch does he keep his first run.
    if (UpThePitch()) {
      TEAM_getRecord(0).end = 0;
      TEAM_getRecord(1).end = 1;
    }
    dribbler = P(0, 7);
    marker = P(1, 5);
    // The computer dribbler's plan is his own run at the goal he attacks
    // (one prediction, ranked for him).
    ownRun.inUse = 1;
    ownRun.instanceId = 1;
    ownRun.info.team = 0;
    ownRun.info.receiver = dribbler;
    ownRun.info.target = COORD3{0, 0, TEAM_attackedGoalLineZ(0)};
    AIManager* manager = AI_manager(0);
    ASSERT_NE(manager, nullptr);
    auto ai = std::make_unique<BallPossessorAI>(0, nullptr, manager->pad.get());
    ai->ranker = [](ScoredSlot* out, void* context) {
      out[0] = ScoredSlot{1, static_cast<TacticPredictionSlot*>(context)};
      return 1;
    };
    ai->rankerContext = &ownRun;
    manager->SetPossessorAI(std::move(ai));
    dribbler->actor->SetPosition(COORD3{800, 0, -600});
    dribbler->actor->SetFacing(0);
    BALL_placeAt(COORD3{800, 0, -570}, false);
    ASSERT_NE(dribble_startRun(dribbler, nullptr, 0, 0, false), nullptr);
    marker->team->attacking = 0;
    for (int i = 0; i < 40 && BALL_state().possessor != dribbler; ++i) Step(1);
    ASSERT_EQ(BALL_state().possessor, dribbler) << "the dribbler touched the ball on";
  }
  void TearDown() override {
    // The possessor AI installed above ranks from this fixture's slot: the
    // next match's set-up makes the side its own again.
    if (AIManager* manager = AI_manager(0)) manager->SetPossessorAI(nullptr);
    pitchtest::PitchTest::TearDown();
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
  virtual bool UpThePitch() const { return false; }
  // The marker at `at` facing `facing`, put in task 31.
  MOVERT::MarkingInstance* MarkFrom(const COORD3& at, float facing) {
    marker->actor->SetPosition(at);
    marker->actor->SetFacing(facing);
    markball_restart(marker);
    return marker->task == 31 ? MARKINST_of(marker) : nullptr;
  }
  locotest::Clips clips;
  TacticPredictionSlot ownRun{};
  Player* dribbler = nullptr;
  Player* marker = nullptr;
};

// The dribbler's run up the pitch goes for the goal he attacks, so he keeps
// it rather than turning back with the ball.
class MarkerAgainstDribblerUpThePitch : public MarkerAgainstDribbler {
 protected:
  bool UpThePitch() const override { return true; }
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

TEST_F(MarkerAgainstDribblerUpThePitch, AMarkerNearerToTheLooseBallTakesIt) {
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
  // the dribbler's next touch falls due in 2 ticks. The touch he announced
  // fell due a tick ago: how far ahead his own rhythm announces it goes by
  // his attributes, and a touch still under way is taken up late instead.
  marker->actor->SetPosition(COORD3{ball.x + gap - 17, 0, ball.z});
  marker->actor->SetFacing(0.75f);
  marker->actor->speed = 0;
  TACKLE_fields(marker).postTackleCount = 0;
  markball_announceTouch(-1, ball);
  NEXTTOUCH_claim(dribbler, SIM_now() + 2, ball, 0);
  markball_restart(marker);
  ASSERT_EQ(marker->task, 31);
  EXPECT_EQ(TACKLE_fields(marker).postTackleCount, 5);
  Step(1);
  EXPECT_EQ(TACKLE_fields(marker).postTackleCount, 4) << "counted down in the tick";
}

TEST_F(MarkerAgainstDribbler, TheMarkerMovesOnAMarkingInstanceChosenByHisDistanceToTheBall) {
  struct Case {
    float distance;
    bool marking;
  } cases[] = {{440, true}, {447, true}, {449, false}, {600, false}};
  for (const Case& c : cases) {
    PLAYER_setTask(marker, PT_POSITION, false, 0, 0, nullptr);
    const COORD3 ball = BALL_state().position;
    MOVERT::MarkingInstance* inst = MarkFrom(COORD3{ball.x + c.distance, 0, ball.z}, 0.75f);
    ASSERT_NE(inst, nullptr) << c.distance;
    EXPECT_EQ(inst->GetTypeHash(), MOVERT::TypeHashOf("MarkingInstance"));
    EXPECT_EQ(inst->GetSequenceKind(), 6);
    EXPECT_EQ(inst->moveGroup == PLAYERS_group(PG_MARKING_07), c.marking) << c.distance;
  }
}

TEST_F(MarkerAgainstDribblerUpThePitch, TheInstanceRunsTheMarkerAtTheCarrierAndHandsBackHisLocomotionOnLeaving) {
  // Up the pitch from the carrier and far off the line to the goal behind
  // him: outside his guard cone, so he presses.
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{1700, 0, 200}, 0.625f);
  ASSERT_NE(inst, nullptr);
  const COORD3 from = marker->Position();
  Step(20);
  ASSERT_EQ(marker->task, 31);
  ASSERT_EQ(MARKINST_of(marker), inst) << "the instance stays while he marks";
  ASSERT_TRUE(inst->urgent) << "outside his guard cone he presses";
  EXPECT_GT(inst->GetSpeed(), 1.0f) << "he runs";
  // His own run, not the carrier's, brings him nearer.
  const COORD3 carrier = dribbler->Position();
  EXPECT_LT(MATH_distanceXZ(marker->Position(), carrier), MATH_distanceXZ(from, carrier) - 40) << "toward the carrier";
  const MOVERT::MoveGroup* group = inst->moveGroup;
  const float speed = inst->GetSpeed();
  PLAYER_setTask(marker, PT_POSITION, false, 0, 0, nullptr);
  EXPECT_EQ(MARKINST_of(marker), nullptr);
  ASSERT_TRUE(marker->actor->IsCurrentMoveGroup()) << "back on a move group his own steering drives";
  auto* mg = static_cast<MOVERT::MoveGroupInstance*>(marker->actor->CurrentInstance().get());
  EXPECT_EQ(mg->Group(), group) << "a copy of the instance's locomotion";
  EXPECT_FLOAT_EQ(mg->GetSpeed(), speed);
}

TEST_F(MarkerAgainstDribbler, InBodyContactTheMarkerJostlesOnTheContactGroup) {
  const COORD3 man = dribbler->Position();
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{man.x + 30, 0, man.z}, 0.75f);
  ASSERT_NE(inst, nullptr);
  Step(1);
  ASSERT_EQ(marker->task, 31);
  ASSERT_EQ(MARKINST_of(marker), inst);
  const MarkingState* s = markball_marking(marker);
  ASSERT_TRUE(s->inContact) << MATH_distanceXZ(marker->Position(), dribbler->Position()) << " " << (s->man == dribbler);
  ASSERT_TRUE(markball_isInContact(marker));
  // The instance takes the contact up on its next tick.
  Step(1);
  ASSERT_TRUE(markball_isInContact(marker));
  EXPECT_EQ(inst->moveGroup, PLAYERS_group(PG_TACKLE_JOSTLE));
  EXPECT_FLOAT_EQ(inst->GetFacing(), inst->moveDirection) << "in contact he reports his run as his facing";
  const float phase = inst->phase * 2;
  EXPECT_FLOAT_EQ(inst->GetPhase(), phase - static_cast<float>(static_cast<int>(phase)));
  EXPECT_GE(inst->moveCounter, 1);
}

TEST_F(MarkerAgainstDribbler, AShieldingStepWaitsThirtyTicksAfterTheLast) {
  Step(40);
  // A standing man with his back to the marker, close behind him.
  Player* man = P(0, 8);
  man->actor->SetPosition(COORD3{-600, 0, 0});
  man->actor->SetFacing(0.25f);
  man->actor->speed = 0;
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{-640, 0, 0}, 0.25f);
  ASSERT_NE(inst, nullptr);
  auto ready = [&](std::int32_t lastShield) {
    inst->SetMarkedPlayer(man);
    inst->SetFacing(0.25f);
    inst->speed = 3;
    inst->targetDirection = 0.25f;
    inst->shieldTick = lastShield;
    return inst->TryShieldMove();
  };
  EXPECT_FALSE(ready(SIM_now() - 29));
  EXPECT_FALSE(inst->ShieldPlaying());
  ASSERT_TRUE(ready(SIM_now() - 30));
  EXPECT_TRUE(inst->ShieldPlaying());
  EXPECT_EQ(inst->MoveInstance().get(), nullptr) << "the step replaces the locomotion";
  EXPECT_FALSE(ready(-1)) << "not while one plays";
}

TEST_F(MarkerAgainstDribbler, AComputerMarkerOutsideHisGuardConePresses) {
  // Level with the carrier, well off to his side: nowhere near the cone
  // between him and the goal.
  const COORD3 man = dribbler->Position();
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{man.x - 300, 0, man.z + 60}, 0.25f);
  ASSERT_NE(inst, nullptr);
  ASSERT_EQ(marker->controller, nullptr);
  Step(1);
  const MarkingState* s = markball_marking(marker);
  ASSERT_NE(s, nullptr);
  ASSERT_FALSE(s->inGuardCone);
  ASSERT_FALSE(s->reactionPending);
  Step(1);
  ASSERT_EQ(MARKINST_of(marker), inst);
  EXPECT_TRUE(inst->urgent) << "he presses while the instance has not engaged";
}

TEST_F(MarkerAgainstDribbler, AUserMarkerHoldsStillJustAfterTheSwitchToHim) {
  struct Case {
    std::uint8_t reason;
    std::int32_t ticksSince;
    bool hold;
  } cases[] = {{1, 13, true}, {1, 14, false}, {0, 4, true}, {0, 5, false}};
  marker->controller = &CONTROL_slot(1);
  CONTROL_slot(1).player = marker;
  for (const Case& c : cases) {
    PLAYER_setTask(marker, PT_POSITION, false, 0, 0, nullptr);
    MOVERT::MarkingInstance* inst = MarkFrom(COORD3{800, 0, 400}, 0.5f);
    ASSERT_NE(inst, nullptr);
    marker->switchReason = c.reason;
    // Counted at the marker's update in the coming tick.
    marker->controlSwitchTick = SIM_now() + 1 - c.ticksSince;
    Step(1);
    ASSERT_EQ(MARKINST_of(marker), inst);
    EXPECT_EQ(inst->switchHold, c.hold) << int(c.reason) << " " << c.ticksSince;
    if (c.hold) EXPECT_EQ(inst->targetSpeed, 0.0f);
  }
  marker->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
}

TEST_F(MarkerAgainstDribbler, WithThePoolFullTheMarkerKeepsWhatHisActorPlays) {
  PLAYER_setTask(marker, PT_POSITION, false, 0, 0, nullptr);
  const MOVERT::SeqInstPtr before = marker->actor->CurrentInstance();
  ASSERT_TRUE(before);
  std::vector<MOVERT::SeqInstPtr> taken;
  for (;;) {
    MOVERT::SeqInstPtr x = MOVERT::MakeInstance<MOVERT::MoveGroupInstance>(PLAYERS_group(PG_MARKING_07), 0.0f, 0.0f, 0.0f);
    if (!x) break;
    taken.push_back(x);
  }
  ASSERT_FALSE(taken.empty());
  EXPECT_EQ(MarkFrom(COORD3{800, 0, 400}, 0.5f), nullptr);
  EXPECT_EQ(marker->task, 31);
  EXPECT_EQ(marker->actor->CurrentInstance().get(), before.get());
  // One or two slots back are not enough for the instance, its channel and
  // its locomotion: nothing is built and no slot is kept. (Asked directly:
  // in a whole tick the other players' animations take and give back slots
  // of their own before the marker's turn.)
  for (int back = 1; back <= 2; ++back) {
    taken.pop_back();
    const std::uint32_t inUse = MOVERT::SequenceInstancePool::InUse();
    EXPECT_EQ(MARKINST_play(marker), nullptr) << back;
    EXPECT_EQ(marker->actor->CurrentInstance().get(), before.get()) << back;
    EXPECT_EQ(MOVERT::SequenceInstancePool::InUse(), inUse) << back;
  }
  taken.clear();
  Step(1);
  EXPECT_NE(MARKINST_of(marker), nullptr) << "built once the pool has room";
}

// Without a carrier, close by, a marker holds off (mode 2) when the ball lies
// on his side of his team's own line, wherever the halfway line is.
TEST_F(MarkerAgainstDribbler, ContainModeWithoutACarrierTestsTheBallAgainstTheTeamsLine) {
  DifficultyState& d = DIFFICULTY_state();
  const DifficultyState saved = d;
  const std::int32_t set = DIFFICULTY_effectiveSet();
  // An attack distance of 2 yards (96).
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) d.sets[k][28] = 2;
  BALL_releasePossessor(BALL_state().possessor, false, false);
  ASSERT_EQ(BALL_state().possessor, nullptr);
  PLAYER_setTask(dribbler, 5, false, 0, 0, nullptr);  // no dribbler closes him down
  TEAM_DEF_T* own = marker->team;
  own->opponent->possessionSide = 0;
  own->opponent->sideTicks = 0;
  const float g = own->end == 1 ? 1.0f : -1.0f;  // toward his own goal
  struct Case {
    float ball, line, distance;
    std::int32_t mode;
  } const cases[] = {{100, 300, 10, 1}, {-100, -200, 10, 2}, {250, 200, 10, 2}, {150, 200, 10, 1},
                     {250, 200, 97, 1}};
  for (const Case& c : cases) {
    BALL_placeAt(COORD3{0, 0, g * c.ball}, false);
    own->offsideLine = g * c.line;
    EXPECT_EQ(MARK_containMode(marker, 1, c.distance), c.mode) << c.ball << ' ' << c.line << ' ' << c.distance;
  }
  d = saved;
}

TEST_F(MarkerAgainstDribbler, TheLevelsNonSprintSpeedCapsAMarkerFollowingHisStationUnlessUrgent) {
  // The level's value (and the next level's, which the side's dynamic
  // factor blends toward) reaches the marking code through the binding.
  DifficultyState& d = DIFFICULTY_state();
  const DifficultyState saved = d;
  const std::int32_t set = DIFFICULTY_effectiveSet();
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) d.sets[k][25] = 4;
  EXPECT_FLOAT_EQ(DRIBBLE_players()->DifficultyValue(marker, 25), 4);
  MarkingState s;
  MARKING_init(&s, marker);
  const COORD3 at = marker->Position();
  s.guardPoint = {at.x, 0, at.z + 200};
  s.guardDistance = 200;
  s.approachSpeed = 6;
  marker->team->ballPresser = nullptr;
  ASSERT_GE(PLAYER_getMaxSpeed(marker), 6.0f);
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, marker), 4);
  s.urgent = true;
  EXPECT_FLOAT_EQ(MARKING_guardSpeed(&s, marker), 6);
  d = saved;
}

// A computer marker following his station feeds his direction filter with
// the direction he is sent.
TEST_F(MarkerAgainstDribbler, TheGuardFollowerFeedsTheMarkersDirectionFilter) {
  ASSERT_NE(MarkFrom(COORD3{-300, 0, -900}, 0.25f), nullptr);
  HeadingStabilityTracker& filter = marker->actor->headingTracker;
  for (int i = 0; i < 3; ++i) {
    filter.Reset();
    PLAYER_taskEntry(31)->tick(marker);
    ASSERT_EQ(marker->task, 31);
    const MarkingState* st = markball_marking(marker);
    ASSERT_NE(st->targetDirection, 0.0f);
    EXPECT_FLOAT_EQ(filter.heading, st->targetDirection) << i;
    EXPECT_EQ(filter.changeUpdates, 1) << "one update a tick";
  }
}

TEST_F(MarkerAgainstDribbler, TheContainModeClosesDownNearTheBallOrOnceTheBallWasHeldTooLong) {
  DifficultyState& d = DIFFICULTY_state();
  const DifficultyState saved = d;
  const std::int32_t set = DIFFICULTY_effectiveSet();
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) {
    d.sets[k][28] = 2;     // close by: 96
    d.sets[k][29] = 6;     // close by at the box end: 288
    d.sets[k][9] = 4800;   // the side's time on the ball
    d.sets[k][10] = 480;   // the dribbler's
  }
  ASSERT_EQ(dribbler->task, TASK_DRIBBLE);
  ASSERT_EQ(BALL_state().possessor, dribbler);
  TEAM_DEF_T& other = *marker->team->opponent;
  ASSERT_EQ(other.index, dribbler->Side());
  other.possessionSide = 1;
  other.sideTicks = 100;
  dribbler->taskTicks = 100;
  EXPECT_EQ(MARK_containMode(marker, 2, 96), 2);
  EXPECT_EQ(MARK_containMode(marker, 1, 96), 1);
  EXPECT_EQ(MARK_containMode(marker, 2, 95.9f), 3) << "close by a carrier";
  EXPECT_EQ(MARK_containMode(marker, 3, 1000), 3) << "closing down stays";
  dribbler->taskTicks = 481;
  EXPECT_EQ(MARK_containMode(marker, 2, 1000), 3) << "dribbled too long";
  dribbler->taskTicks = 480;
  other.sideTicks = 4801;
  EXPECT_EQ(MARK_containMode(marker, 2, 1000), 3) << "held too long by his side";
  other.sideTicks = 4800;
  EXPECT_EQ(MARK_containMode(marker, 2, 1000), 2);
  // At the box end of the marker's half (within 864 of his goal line).
  const float goalZ = marker->GetOwnGoalLineZ();
  const COORD3 ball = BALL_state().position;
  BALL_state().position = COORD3{ball.x, ball.y, goalZ + (goalZ < 0 ? 800.0f : -800.0f)};
  EXPECT_EQ(MARK_containMode(marker, 2, 287.9f), 3);
  EXPECT_EQ(MARK_containMode(marker, 2, 288), 2);
  BALL_state().position = COORD3{ball.x, ball.y, goalZ + (goalZ < 0 ? 870.0f : -870.0f)};
  EXPECT_EQ(MARK_containMode(marker, 2, 287.9f), 2);
  // Larger values are held to 384 at the box end and 120 elsewhere.
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) {
    d.sets[k][28] = 4;   // 192
    d.sets[k][29] = 10;  // 480
  }
  EXPECT_EQ(MARK_containMode(marker, 2, 383.9f), 2) << "away from the box end: 120";
  EXPECT_EQ(MARK_containMode(marker, 2, 119.9f), 3);
  EXPECT_EQ(MARK_containMode(marker, 2, 120), 2);
  BALL_state().position = COORD3{ball.x, ball.y, goalZ + (goalZ < 0 ? 800.0f : -800.0f)};
  EXPECT_EQ(MARK_containMode(marker, 2, 383.9f), 3);
  EXPECT_EQ(MARK_containMode(marker, 2, 384), 2);
  BALL_state().position = ball;
  d = saved;
}

TEST_F(MarkerAgainstDribbler, AUserMarkerOnHisOwnRunsWhereHisStickPoints) {
  marker->controller = &CONTROL_slot(1);
  CONTROL_slot(1).player = marker;
  marker->controlSwitchTick = SIM_now() - 100;
  PadState* pad = PAD_state(marker->controller);
  ASSERT_NE(pad, nullptr);
  ASSERT_NE(MarkFrom(COORD3{800, 0, 400}, 0.5f), nullptr);
  const PlayerTaskEntry* task = PLAYER_taskEntry(31);
  ASSERT_TRUE(task && task->tick);
  auto run = [&](float heading, float deflection) {
    pad->stickHeading = heading;
    pad->stickDeflection = deflection;
    pad->heldUntil = 0;
    task->tick(marker);
  };
  // Across the pitch, away from the carrier and his contain point.
  run(0.25f, 1);
  ASSERT_EQ(marker->task, 31);
  const COORD3 at = marker->Position();
  EXPECT_NEAR(marker->actor->targetPoint.x, at.x + 160, 0.01f);
  EXPECT_NEAR(marker->actor->targetPoint.z, at.z, 0.01f);
  EXPECT_FLOAT_EQ(marker->actor->speedLimit, std::min(6.0f, marker->actor->maxSpeed));
  run(0.25f, 0);
  EXPECT_FLOAT_EQ(marker->actor->speedLimit, 0) << "the stick centred: he stands";
  // Pushed within 10 degrees of the ball's course, he takes the course.
  COORD3 ahead = BALL_state().position;
  BALL_forecastGetPosition(4, true, &ahead, nullptr);
  marker->actor->SetPosition(COORD3{ahead.x + 300 * std::sin(2 * 3.14159265f * 0.02f), 0,
                                    ahead.z + 300 * std::cos(2 * 3.14159265f * 0.02f)});
  run(0.5f, 1);
  const COORD3 from = marker->Position();
  const float h = std::atan2(marker->actor->targetPoint.x - from.x, marker->actor->targetPoint.z - from.z) /
                  (2 * 3.14159265f);
  EXPECT_NEAR(MATH_wrapTurns(h - marker->GetHeadingTo(ahead)), 0, 1e-3f);
  EXPECT_GT(MATH_absWrappedTurns(h - 0.5f), 0.015f) << "not the stick's own 0.5";
  // 13 degrees off the course: his stick's own direction.
  marker->actor->SetPosition(COORD3{ahead.x + 300 * std::sin(2 * 3.14159265f * 0.036f), 0,
                                    ahead.z + 300 * std::cos(2 * 3.14159265f * 0.036f)});
  run(0.5f, 1);
  const COORD3 off = marker->Position();
  EXPECT_NEAR(marker->actor->targetPoint.x, off.x, 0.01f);
  EXPECT_NEAR(marker->actor->targetPoint.z, off.z - 160, 0.01f);
  marker->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
}

TEST_F(MarkerAgainstDribbler, AUserMarkerWithTheBlockControlRunsAtSixOnHisStickFacingTheBall) {
  marker->controller = &CONTROL_slot(1);
  CONTROL_slot(1).player = marker;
  marker->controlSwitchTick = SIM_now() - 100;
  PadState* pad = PAD_state(marker->controller);
  ASSERT_NE(MarkFrom(COORD3{800, 0, 400}, 0.5f), nullptr);
  pad->commands[13] = 1;
  ASSERT_NE(PAD_getControl(marker->controller, 13), 0);
  pad->stickHeading = 0.3f;
  pad->stickDeflection = 1;
  pad->heldUntil = 0;
  PLAYER_taskEntry(31)->tick(marker);
  ASSERT_EQ(marker->task, 31);
  const MarkingState* s = markball_marking(marker);
  EXPECT_FLOAT_EQ(s->targetSpeed, 6);
  EXPECT_FLOAT_EQ(s->targetDirection, 0.3f) << "the stick as it lies, not snapped";
  EXPECT_NEAR(s->targetFacing, marker->GetHeadingToBall(), 1e-4f);
  EXPECT_FLOAT_EQ(marker->actor->speedLimit, std::min(6.0f, marker->actor->maxSpeed));
  pad->stickDeflection = 0;
  PLAYER_taskEntry(31)->tick(marker);
  EXPECT_FLOAT_EQ(marker->actor->speedLimit, 0);
  pad->commands[13] = 0;
  marker->controller = nullptr;
  CONTROL_slot(1).player = nullptr;
}

TEST_F(MarkerAgainstDribbler, AMarkerOnTheGroundMarksOnAFreshInstanceTheTickHisAnimationEnds) {
  ASSERT_NE(MarkFrom(COORD3{800, 0, 400}, 0.5f), nullptr);
  const MOVERT::Sequence* s = PLAYERS_bank()->FindSequence("FALLEN_GETUP");
  ASSERT_NE(s, nullptr);
  marker->actor->PlaySequence(
      MOVERT::MakeInstance<MOVERT::CannedSequenceInstance>(static_cast<const MOVERT::CannedSequence*>(s), 1.0f, 0.0f,
                                                           false),
      marker->actor->facing, 0, nullptr, nullptr, 0, 0, 0);
  ASSERT_TRUE(BALLCONTACT_isOnGround(marker));
  Step(1);
  ASSERT_EQ(marker->task, 31);
  EXPECT_EQ(marker->subState, 1) << "waiting for his animation";
  EXPECT_EQ(MARKINST_of(marker), nullptr);
  int ticks = 1;
  while (ticks < 30 && BALLCONTACT_isOnGround(marker)) {
    Step(1);
    ++ticks;
  }
  ASSERT_LT(ticks, 30);
  ASSERT_EQ(marker->task, 31);
  // Straight from the animation's end, not on the task's next tick.
  EXPECT_NE(MARKINST_of(marker), nullptr);
  EXPECT_EQ(marker->subState, 0);
}

TEST_F(MarkerAgainstDribbler, APassReactionMoveTakesTheMarkerAlongAPassAheadOfHim) {
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{-600, 0, 0}, 0);
  ASSERT_NE(inst, nullptr);
  inst->SetMarkedPlayer(nullptr);
  inst->SetFacing(0);
  inst->moveDirection = 0;
  const auto* move = static_cast<const MOVERT::CannedSequence*>(PLAYERS_bank()->FindSequence("REACT_RUN"));
  ASSERT_NE(move, nullptr);
  const MOVERT::Motion d = move->RootMotionBetween(0, move->GetDuration(), 0, false);
  const COORD3 root = *inst->GetRootPosition();
  const COORD3 end{root.x + d.distance * std::sin(6.2831853f * d.angle), 0,
                   root.z + d.distance * std::cos(6.2831853f * d.angle)};
  BALL_releasePossessor(dribbler, false, false);
  auto pass = [&](float z, float vz) {
    BALL_placeAt(COORD3{end.x, 0, end.z + z}, false);
    BALL_launch(dribbler, COORD3{0, 0, vz}, 0, 0, 0, 0);
  };
  struct Case {
    const char* what;
    float speed, z, vz;
    bool reacts;
  } cases[] = {
      {"running too slow for its entry", 3.9f, 40, 4, false},
      {"the ball coming back at him", 6, 150, -4, false},
      {"the ball too far ahead by the move's end", 6, 180, 4, false},
      {"a pass running ahead of him", 6, 40, 4, true},
  };
  for (const Case& c : cases) {
    inst->speed = c.speed;
    pass(c.z, c.vz);
    EXPECT_EQ(inst->TryPassReactionMove(), c.reacts) << c.what;
  }
  ASSERT_TRUE(inst->turnMove);
  EXPECT_EQ(inst->turnMove->GetSequence(), move);
  EXPECT_EQ(inst->MoveInstance().get(), nullptr) << "the move replaces the locomotion";
  EXPECT_TRUE(inst->reactionPlaying);
}

// A user holding the tackle and block controls on the line from his goal
// to a carrier who stands with his back to him: the goal-line mode tries
// the shielding step first.
TEST_F(MarkerAgainstDribbler, TheGoalLineModeTriesAShieldingStep) {
  Step(40);
  const float s = marker->GetOwnGoalLineZ() > 0 ? 1.0f : -1.0f;
  const COORD3 man = dribbler->Position();
  const float away = s > 0 ? 0.5f : 0.0f;  // from the marker's goal
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{man.x, 0, man.z + s * 40}, away);
  ASSERT_NE(inst, nullptr);
  marker->controller = &CONTROL_slot(1);
  marker->controlSwitchTick = SIM_now() - 100;
  PadState* pad = PAD_state(marker->controller);
  ASSERT_NE(pad, nullptr);
  pad->commands[7] = pad->commands[13] = 1;
  dribbler->actor->SetFacing(away);
  dribbler->actor->speed = 0;
  inst->SetFacing(away);
  inst->speed = 3;
  inst->targetDirection = away;
  ASSERT_TRUE(MARKING_goalLineTest(marker));
  PLAYER_taskEntry(31)->tick(marker);
  ASSERT_EQ(marker->task, 31);
  const MarkingState* st = markball_marking(marker);
  ASSERT_TRUE(st->cpuControl && st->stickAssist) << "the tackle and block controls";
  EXPECT_TRUE(inst->ShieldPlaying());
  pad->commands[7] = pad->commands[13] = 0;
  marker->controller = nullptr;
}

// A pass the marker's check passes is reacted to at the end of his delay
// while he runs on his move group; not while a canned move plays instead.
TEST_F(MarkerAgainstDribbler, NoPassReactionIsPendingWhileACannedMovePlays) {
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{-600, 0, 0}, 0);
  ASSERT_NE(inst, nullptr);
  inst->SetMarkedPlayer(nullptr);
  inst->SetFacing(0);
  inst->moveDirection = 0;
  inst->speed = 6;
  auto* st = const_cast<MarkingState*>(markball_marking(marker));
  ASSERT_NE(st, nullptr);
  const COORD3 at = marker->Position();
  // The ball out to his right, played on away from him.
  const COORD3 side = tackle::Along(at, 120, 0.25f);
  const COORD3 target = tackle::Along(side, 400, 0.25f);
  auto deadline = [&]() {
    BALL_placeAt(side, false);
    st->guardPoint = tackle::Along(at, 48, tackle::Facing(marker));
    st->ballDirection = tackle::Facing(marker);
    st->ballTarget = target;
    st->passCheckPending = true;
    st->reactionPending = false;
    st->snapshotTick = SIM_now();
    st->reactionDelay = 9;
    EXPECT_TRUE(MARKING_passReactionTest(st, marker));
    MARKING_setBallDeadline(st, marker, 12, target);
    return st->reactionPending;
  };
  ASSERT_TRUE(inst->MoveInstance());
  EXPECT_TRUE(deadline()) << "on his move group";
  // A reaction move now plays in place of the move group.
  const auto* move = static_cast<const MOVERT::CannedSequence*>(PLAYERS_bank()->FindSequence("REACT_RUN"));
  const MOVERT::Motion d = move->RootMotionBetween(0, move->GetDuration(), 0, false);
  const COORD3 root = *inst->GetRootPosition();
  BALL_releasePossessor(dribbler, false, false);
  BALL_placeAt(COORD3{root.x + d.distance * std::sin(6.2831853f * d.angle), 0,
                      root.z + d.distance * std::cos(6.2831853f * d.angle) + 40},
               false);
  BALL_launch(dribbler, COORD3{0, 0, 4}, 0, 0, 0, 0);
  ASSERT_TRUE(inst->TryPassReactionMove());
  EXPECT_FALSE(deadline()) << "a canned move plays";
  EXPECT_FALSE(st->passCheckPending);
}

// The user takes over a computer marker while a pass reaction plays: his
// stick, pushed across, cuts the move inside its turn window (ticks 3 to
// 10 of 12) and he runs on the move group again, the late reaction gone.
TEST_F(MarkerAgainstDribbler, AUsersStickCutsAPassReactionInsideItsTurnWindow) {
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{-600, 0, 0}, 0);
  ASSERT_NE(inst, nullptr);
  inst->SetMarkedPlayer(nullptr);
  inst->SetFacing(0);
  inst->moveDirection = 0;
  inst->speed = 6;
  const auto* move = static_cast<const MOVERT::CannedSequence*>(PLAYERS_bank()->FindSequence("REACT_RUN"));
  ASSERT_NE(move, nullptr);
  const MOVERT::Motion d = move->RootMotionBetween(0, move->GetDuration(), 0, false);
  const COORD3 root = *inst->GetRootPosition();
  BALL_releasePossessor(dribbler, false, false);
  BALL_placeAt(COORD3{root.x + d.distance * std::sin(6.2831853f * d.angle), 0,
                      root.z + d.distance * std::cos(6.2831853f * d.angle) + 40},
               false);
  BALL_launch(dribbler, COORD3{0, 0, 4}, 0, 0, 0, 0);
  ASSERT_TRUE(inst->TryPassReactionMove());
  // The pad's own update (which would read the stick from the slot's
  // input) waits for the slot to name its player: the stick set here holds.
  marker->controller = &CONTROL_slot(1);
  marker->controlSwitchTick = SIM_now() - 100;
  PadState* pad = PAD_state(marker->controller);
  ASSERT_NE(pad, nullptr);
  pad->stickHeading = 0.25f;
  pad->stickDeflection = 1;
  pad->heldUntil = 0;
  auto* st = const_cast<MarkingState*>(markball_marking(marker));
  ASSERT_NE(st, nullptr);
  st->snapshotTick = SIM_now();
  st->reactionDelay = 40;
  // Just beaten to a ball, he holds off the loose pass rather than race it;
  // he has marked long enough for the computer's hold on him to be over.
  TACKLE_fields(marker).postTackleCount = 20;
  st->cpuHoldCounter = 0;
  Step(1);
  ASSERT_EQ(marker->task, 31);
  ASSERT_EQ(MARKINST_of(marker), inst);
  EXPECT_FALSE(inst->ShieldPlaying());
  EXPECT_TRUE(inst->turnMove) << "before its window the move plays on";
  int ticks = 1;
  while (ticks < 12 && inst->turnMove) {
    Step(1);
    ++ticks;
    ASSERT_EQ(MARKINST_of(marker), inst);
  }
  EXPECT_GE(ticks, 3);
  EXPECT_LE(ticks, 10) << "cut inside the window, not at the move's end";
  ASSERT_TRUE(inst->MoveInstance());
  EXPECT_EQ(inst->MoveInstance()->GetTypeHash(), MOVERT::MoveGroupInstance::TypeHash());
  EXPECT_FALSE(inst->reactionPlaying);
  EXPECT_EQ(st->reactionDelay, 0);
  marker->controller = nullptr;
}

// Pressing at 7 with the commands turned right round, the locomotion
// chooses a stop: the task plays it on the actor, which leaves the marking
// instance, waits while it plays, and marks on a fresh instance after it.
TEST_F(MarkerAgainstDribbler, ASharpChangeAtSpeedStopsOnTheActorAndMarksOnAfterwards) {
  // Near the ball: on the marking group, which runs up to a sprint.
  const COORD3 ball = BALL_state().position;
  MOVERT::MarkingInstance* inst = MarkFrom(COORD3{ball.x - 300, 0, ball.z}, 0);
  ASSERT_NE(inst, nullptr);
  auto* mg = static_cast<MOVERT::MoveGroupInstance*>(inst->MoveInstance().get());
  ASSERT_NE(mg, nullptr);
  auto runAt7 = [&] {
    mg->SetSpeed(7);
    mg->SetMoveDirection(0);
    mg->SetFacing(0);
    inst->speed = 7;
    inst->moveDirection = 0;
    marker->actor->SetSpeedLimit(7);
    marker->actor->targetDirection = 0.5f;
    marker->actor->targetFacing = 0.5f;
    inst->steerMode = MOVERT::MarkSteer::kPress;
  };
  runAt7();
  inst->Advance(1);
  ASSERT_NE(inst->transition, nullptr) << "the steering chose a stop";
  const MOVERT::Sequence* stop = inst->transition;
  EXPECT_FALSE(inst->facingFromChannel) << "cleared once the commands were applied";
  // Steered once a tick: a second advance in the tick chooses nothing.
  float facing = 0;
  inst->TakeTransition(&facing);
  runAt7();
  inst->Advance(1);
  EXPECT_EQ(inst->transition, nullptr);
  // Without a wanted speed nothing is handed on.
  inst->steerTick = -1;
  runAt7();
  marker->actor->SetSpeedLimit(0);
  inst->Advance(1);
  EXPECT_EQ(inst->transition, nullptr);

  inst->transition = stop;
  SIM_setNow(SIM_now() + 1);
  marker->taskTick(marker);
  ASSERT_EQ(marker->task, 31);
  EXPECT_EQ(MARKINST_of(marker), nullptr) << "the actor left the instance";
  EXPECT_EQ(marker->actor->GetCurrentSequence(), stop);
  EXPECT_EQ(marker->subState, 1);
  // While it plays the task builds no instance over it.
  marker->taskTick(marker);
  EXPECT_EQ(marker->actor->GetCurrentSequence(), stop);
  int ticks = 0;
  while (ticks < 60 && !MARKINST_of(marker) && marker->task == 31) {
    // The stop outlasts a computer marker's 30-tick press hold, which is
    // not what is tested here: he stays in the task.
    marker->taskTicks = 0;
    Step(1);
    ++ticks;
  }
  ASSERT_EQ(marker->task, 31);
  EXPECT_NE(MARKINST_of(marker), nullptr) << "he marks on a fresh instance after the stop";
  EXPECT_EQ(marker->subState, 0);
  EXPECT_GT(ticks, 1) << "the stop played";
}

// The level's normal-sprint share: with 40 per cent a computer marker
// away from the ball presses on the first 100 ticks of every 250 of the
// running counter, never within 96 of the ball.
TEST_F(MarkerAgainstDribbler, AwayFromTheBallTheMarkerPressesForTheLevelsSprintShareOfEvery250Ticks) {
  DifficultyState& d = DIFFICULTY_state();
  const DifficultyState saved = d;
  const std::int32_t set = DIFFICULTY_effectiveSet();
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) d.sets[k][7] = 40;
  ASSERT_FLOAT_EQ(DRIBBLE_players()->DifficultyValue(marker, 7), 40);
  const COORD3 ball = BALL_state().position;
  const struct {
    float gap;
    std::int32_t counter;
    bool press;
  } cases[] = {{97, 0, true},    {97, 99, true},  {97, 100, false}, {97, 249, false},
               {97, 250, true},  {97, 349, true}, {97, 350, false}, {95, 0, false}};
  for (const auto& c : cases) {
    marker->actor->SetPosition(COORD3{ball.x + c.gap, 0, ball.z});
    EXPECT_EQ(MARKING_sprintPress(marker, c.counter), c.press) << c.gap << " " << c.counter;
  }
  for (std::int32_t k = set; k <= set + 1 && k < kDifficultySets; ++k) d.sets[k][7] = 0;
  marker->actor->SetPosition(COORD3{ball.x + 500, 0, ball.z});
  EXPECT_FALSE(MARKING_sprintPress(marker, 0)) << "a level without sprints";
  d = saved;
}

// A user's man off the ball runs on where his stick points through the
// locomotion's steering, with the member flags his task hands on: standing
// and turned right round by the stick, he turns on the spot with the turn
// only those flags allow.
TEST_F(MarkerAgainstDribbler, AUsersManOffTheBallTurnsOnTheSpotWithTheMembersHisTaskAllows) {
  marker->controller = &CONTROL_slot(0);
  PadState* pad = PAD_state(marker->controller);
  ASSERT_NE(pad, nullptr);
  PLAYER_setTask(marker, 5, false, 0, 0, nullptr);
  marker->actor->SetPosition(COORD3{-900, 0, 300});
  // Facing a little left of up the pitch, the stick straight down it: the
  // wanted turn is about 0.41 to his left, which the bank's half-turn
  // (0.45, flagged bit 24) meets within its tolerance.
  marker->actor->SetFacing(0.05f);
  marker->actor->facing = 0.05f;
  marker->actor->speed = 0;
  marker->actor->RestartLocomotion();
  marker->actor->StartMoveGroup(marker->baseMoveGroup ? marker->baseMoveGroup : marker->actor->moveGroup, 0);
  ASSERT_TRUE(marker->actor->IsCurrentMoveGroup());
  pad->stickHeading = 0.5f;
  pad->stickDeflection = 1;
  pad->heldUntil = 0;
  marker->taskTicks = 15;
  trap_runToForecast(marker, false, 0x1000000);
  const MOVERT::Sequence* turn = marker->actor->GetCurrentSequence();
  ASSERT_NE(turn, nullptr);
  ASSERT_EQ(turn->GetKind(), MOVERT::kKindCanned) << "a turn on the spot";
  EXPECT_EQ(turn->category, 3);
  EXPECT_NE(turn->flags & 0x1000000u, 0u) << "the half-turn the flags allow";
  EXPECT_NEAR(SEQ_getTotalTurn(static_cast<const MOVERT::CannedSequence*>(turn)), 0.45f, 0.01f);
  marker->controller = nullptr;
}

}  // namespace

