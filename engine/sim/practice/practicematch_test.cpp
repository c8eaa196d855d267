// Practice mode inside the match loop: the setup read at initialisation,
// the first attempt at the kick-off's set-up with the drill's ball spot,
// and the attempt's end restarting play into the next attempt.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/platform/data/shellpaths.h"
#include "engine/platform/settings/settings.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/ball/ballaim.h"
#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/pitch.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/practice.h"
#include "engine/sim/practice/practice_testing.h"
#include "engine/sim/practice/tutorial.h"

namespace {

class practice_InTheMatch : public GameTest {
 protected:
  PracticeFileWorld world;
  GameMatchRun run;
  void SetUp() override {
    GameTest::SetUp();
    PRACTICE_state() = PracticeState{};
    PRACTICE_setWorld(&world);
  }
  // A lesson's match, its texts from the host.
  // The lesson's mode with the side counts the match set-up writes for it.
  void StartLesson(TutorialHost* host, std::int32_t mode) {
    TUTORIAL_setHost(host);
    const std::int32_t players = mode == 30 ? 1 : mode == 33 ? 8 : 11;
    Settings::Instance().SetInt("PRACTICE_MODE", mode);
    Settings::Instance().SetInt("PRACTICE_PLAYERS", players);
    Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", mode == 33 ? 4 : 0);
    run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 7);
  }
  void TearDown() override {
    PRACTICE_setWorld(nullptr);
    Settings::Instance().SetInt("PRACTICE_MODE", 0);
    Settings::Instance().SetInt("PRACTICE_PLAYERS", 0);
    Settings::Instance().SetInt("PRACTICE_PLAYERS_CPU", 0);
    GameTest::TearDown();
  }
};

TEST_F(practice_InTheMatch, TheDrillPlacesTheKickOffAndItsEndRestartsPlay) {
  std::string players;
  for (int i = 0; i < 22; ++i) players += "-4000 0 -1 -1\n";
  const std::string block = "[BALLPOS]\n120 0 -340\n[STATS]\n0\n0\n0\n3 0\n[PRACTICEPLAYERINIT]\n" + players;
  world.files["npracticesetup.txt"] = "2\n0\n";
  world.files["npractice.txt"] = "{0}\n" + block + "{1}\n" + block;
  Settings::Instance().SetInt("PRACTICE_MODE", 27);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 99);
  EXPECT_EQ(PracticeTaskCount(), 2) << "the setup is read at match initialisation";

  // The first kick-off's set-up starts the attempt with the drill's ball.
  int steps = 0;
  while (!PRACTICE_state().attemptRan && steps < 2000 && run.Step()) ++steps;
  ASSERT_TRUE(PRACTICE_state().attemptRan);
  EXPECT_EQ(PracticeTimeLimit(), 3);
  EXPECT_EQ(BALL_state().restartSpot.x, 120);
  EXPECT_EQ(BALL_state().restartSpot.z, -340);

  // Without checkpoints the attempt runs to 3 + 2 seconds; its end restarts
  // play, whose set-up starts the next task's attempt.
  while (PracticeCurrentTask() == 0 && steps < 20000 && run.Step()) ++steps;
  EXPECT_EQ(PracticeCurrentTask(), 1);
  EXPECT_EQ(PRACTICE_state().done[0], 1);
  EXPECT_EQ(GetTutorialState(), 0) << "no lesson outside the tutorial's modes";
}

// A ball sent over the touchline from just inside it.
void KickOut() {
  const PitchConstants& pc = PITCH_constants();
  const COORD3 from{pc.halfWidth - 30, 0, 0.2f * pc.halfLength};
  BALL_placeAt(from, false);
  BALL_launchAlongGround(nullptr, COORD3{from.x + 400, 0, from.z}, 20, 0, 0);
}

// Steps until the game state is in play again after leaving it; false when
// it is not within the ticks.
bool PlayResumes(GameMatchRun& run, int ticks) {
  bool left = false;
  for (int i = 0; i < ticks && run.Step(); ++i) {
    if (GAME_flow().gameState != GS_IN_PLAY) left = true;
    else if (left) return true;
  }
  return false;
}

// The ball out of play in a drill: the attempt's stop of play is restarted
// at once, not held until the drill's time limit.
TEST_F(practice_InTheMatch, ABallOutOfPlayInADrillRestartsPlay) {
  std::string players;
  for (int i = 0; i < 22; ++i) players += "-4000 0 -1 -1\n";
  world.files["npracticesetup.txt"] = "1\n0\n";
  world.files["npractice.txt"] =
      "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n0\n0\n0\n60 0\n[PRACTICEPLAYERINIT]\n" + players;
  Settings::Instance().SetInt("PRACTICE_MODE", 27);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 99);
  int steps = 0;
  while (GAME_flow().gameState != GS_IN_PLAY && steps < 2000 && run.Step()) ++steps;
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  for (int k = 0; k < 20; ++k) run.Step();
  const float started = PRACTICE_state().startTick;
  KickOut();
  // Well inside the drill's 60 seconds.
  EXPECT_TRUE(PlayResumes(run, 15 * 50)) << "play stays dead after the ball went out";
  EXPECT_GT(PRACTICE_state().startTick, started) << "the restart starts the next attempt";
}

// The simulation's host with texts of its own.
class TutorialTextHost : public TutorialHost {
 public:
  std::string Text(std::int32_t id) override { return "text " + std::to_string(id); }
};

TEST_F(practice_InTheMatch, TheFirstLessonStartsAtTheKickOffAndMovesOnAfterFiveSeconds) {
  TutorialTextHost host;
  StartLesson(&host, 30);
  int steps = 0;
  while (GetTutorialState() == 0 && steps < 2000 && run.Step()) ++steps;
  ASSERT_EQ(GetTutorialState(), 1);
  EXPECT_EQ(TUTORIAL_message().Text(), "text 35000298");
  EXPECT_EQ(PRACTICE_stage(), 1) << "the rules read the lesson's state";
  for (int i = 0; i < 5 * 60 + 2 && run.Step(); ++i) {
  }
  EXPECT_EQ(GetTutorialState(), 2);
  TutorialReset();
  TUTORIAL_setHost(nullptr);
}

// The tutorial's lessons in a running match: each single-lesson mode opens
// its lesson, moves from the opening text to the first step after five
// seconds, and a ball sent out of play is restarted.
class practice_Lessons : public practice_InTheMatch, public ::testing::WithParamInterface<std::int32_t> {};

TEST_P(practice_Lessons, TheLessonMovesOnAndABallOutRestartsPlay) {
  const std::int32_t mode = GetParam();
  const std::int32_t first = mode == 30 ? 1 : mode == 31 ? 9 : mode == 32 ? 15 : 18;
  TutorialTextHost host;
  StartLesson(&host, mode);
  int steps = 0;
  while (GetTutorialState() == 0 && steps < 2000 && run.Step()) ++steps;
  ASSERT_EQ(GetTutorialState(), first);
  while (GAME_flow().gameState != GS_IN_PLAY && steps < 4000 && run.Step()) ++steps;
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  for (int i = 0; i < 6 * 50 && run.Step(); ++i) {
  }
  EXPECT_EQ(GetTutorialState(), first + 1) << "the opening text is held five seconds";
  KickOut();
  EXPECT_TRUE(PlayResumes(run, 15 * 50)) << "play stays dead after the ball went out";
  EXPECT_EQ(GetTutorialState(), first + 1) << "a restart keeps the lesson's step";
  TutorialReset();
  TUTORIAL_setHost(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, practice_Lessons, ::testing::Values(30, 31, 32, 33));

// The match events 35 and 44 in the order sent.
std::vector<std::int32_t>& StopAndRestartEvents() {
  static std::vector<std::int32_t> e;
  return e;
}
void RecordStopOrRestart(std::int32_t id, const void*) { StopAndRestartEvents().push_back(id); }

// After lesson 4's tackle the next attempt stops play with event 35, as a
// ball out does, and play comes back with a kick-off; the tutorial's own
// restart sends event 44 at once instead.
TEST_F(practice_InTheMatch, TheNextAttemptOfLessonFourStopsPlayBeforeItsKickOff) {
  TutorialTextHost host;
  StartLesson(&host, 33);
  int steps = 0;
  while (GAME_flow().gameState != GS_IN_PLAY && steps < 4000 && run.Step()) ++steps;
  ASSERT_EQ(GAME_flow().gameState, GS_IN_PLAY);
  for (std::int32_t id : {35, 44}) EVENTBUS_register(id, EVENTBUS_payloadSize(id), RecordStopOrRestart);
  StopAndRestartEvents().clear();
  host.RestartPlay(1);
  EXPECT_EQ(StopAndRestartEvents(), std::vector<std::int32_t>{35}) << "the stop of play first";
  EXPECT_NE(GAME_flow().gameState, GS_IN_PLAY);
  bool kickOff = false;
  for (int i = 0; i < 15 * 50 && GAME_flow().gameState != GS_IN_PLAY && run.Step(); ++i)
    kickOff = kickOff || GAME_flow().gameState == GS_KICKOFF;
  EXPECT_EQ(GAME_flow().gameState, GS_IN_PLAY) << "play stays dead";
  EXPECT_TRUE(kickOff) << "play comes back with a kick-off";
  StopAndRestartEvents().clear();
  host.RestartPlay(0);
  ASSERT_FALSE(StopAndRestartEvents().empty());
  EXPECT_EQ(StopAndRestartEvents().front(), 44) << "the tutorial's own restart";
  EXPECT_EQ(std::count(StopAndRestartEvents().begin(), StopAndRestartEvents().end(), 35), 0);
  TutorialReset();
  TUTORIAL_setHost(nullptr);
}

}  // namespace
namespace {

// The sample drills as the build installs them, read by the engine's own
// data-file loader from the programs' folder and played in a match: each
// task is driven through its checkpoints by the events and ball positions
// a user's play would give.
class practice_SampleDrills : public practice_InTheMatch {
 protected:
  void SetUp() override {
    practice_InTheMatch::SetUp();
    PRACTICE_setWorld(nullptr);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(OB2_ENGINE_SAMPLE_DATA);
    FILESYS_init(0, 0, 0);
    SHELL_initDirectories();
  }
  void TearDown() override {
    FILESYS_shutdown();
    std::filesystem::current_path(saved_);
    SHELL_initDirectories();
    practice_InTheMatch::TearDown();
  }
  // Steps until the next attempt has started.
  bool NextAttempt(int ticks) {
    const float started = PRACTICE_state().startTick;
    for (int i = 0; i < ticks && run.Step(); ++i)
      if (PRACTICE_state().startTick != started) return true;
    return false;
  }
  // The ball at a point, held by team 0's player of that index.
  void HoldAt(std::int32_t index, float x, float z) {
    BALL_placeAt(COORD3{x, 0, z}, false);
    BALL_setPossessor(PLAYERS_get(0, index), 0);
    for (int i = 0; i < 3; ++i) run.Step();
  }
  void Goal(std::int32_t scorer) {
    const RulesGoalFields g{PLAYERS_get(1, 0), PLAYERS_get(0, scorer), 0, 1};
    EVENTBUS_send(130, &g, sizeof g);
  }
  std::filesystem::path saved_;
};

// The first drill puts its midfielder beside the ball and its striker at
// the far post, whatever the formation had them do, when play restarts.
TEST_F(practice_SampleDrills, TheDrillPutsItsPlayersAtTheirPoints) {
  Settings::Instance().SetInt("PRACTICE_MODE", 27);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  ASSERT_TRUE(NextAttempt(2000));
  ASSERT_EQ(PracticeCurrentTask(), 0);
  struct Placed {
    std::int32_t index;
    float x, z;
  };
  for (const Placed& c : {Placed{6, -600, -250}, Placed{9, -200, -1300}}) {
    const Player* p = PLAYERS_get(0, c.index);
    ASSERT_NE(p, nullptr);
    const COORD3 at = p->Position();
    EXPECT_LT(MATH_distanceXZ(at, COORD3{c.x, 0, c.z}), 8.0f) << "player " << c.index << " at " << at.x << ", " << at.z;
  }
}

TEST_F(practice_SampleDrills, TheThreeTasksArePlayedInTurn) {
  Settings::Instance().SetInt("PRACTICE_MODE", 27);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 3);
  ASSERT_EQ(PracticeTaskCount(), 3) << "npracticesetup.txt is read from the programs' folder";
  ASSERT_TRUE(NextAttempt(2000));
  for (int i = 0; i < 60; ++i) run.Step();

  // Task 0: control, a ground pass to the striker, his goal.
  ASSERT_EQ(PracticeCurrentTask(), 0);
  EXPECT_EQ(PracticeCheckpointCount(), 3);
  EXPECT_EQ(PracticeTimeLimit(), 30);
  EXPECT_EQ(BALL_state().restartSpot.x, -600);
  EXPECT_EQ(BALL_state().restartSpot.z, -300);
  const PracticePlayerFields control{PLAYERS_get(0, 6)};
  EVENTBUS_send(82, &control, sizeof control);
  EXPECT_EQ(PracticeNextCheckpoint(), 1);
  const DribblePassTouchFields touch{PLAYERS_get(0, 9), COORD3{-200, 0, -1300}, 0, 1, 5};
  EVENTBUS_send(142, &touch, sizeof touch);
  EXPECT_EQ(PracticeNextCheckpoint(), 2);
  Goal(9);
  EXPECT_EQ(PracticeNextCheckpoint(), 3);
  ASSERT_TRUE(NextAttempt(3 * 50));

  // Task 1: the ball held in the own half fails the attempt, which is
  // played again; carried into the box it completes the task.
  ASSERT_EQ(PracticeCurrentTask(), 1);
  EXPECT_EQ(BALL_state().restartSpot.z, -200);
  EXPECT_TRUE(PracticeIsFailKind(68));
  HoldAt(9, 0, 1000);
  EXPECT_TRUE(PracticeFailed());
  EXPECT_EQ(PracticeFailedAttempts(), 1);
  ASSERT_TRUE(NextAttempt(3 * 50));
  EXPECT_EQ(PracticeCurrentTask(), 1);
  HoldAt(9, 300, -2000);
  EXPECT_EQ(PracticeNextCheckpoint(), 1);
  ASSERT_TRUE(NextAttempt(3 * 50));

  // Task 2: the goal does not end the attempt, which runs on to its ten
  // seconds, or, live, to the second the defence won the ball (never before
  // the first: a goal's end would come at second 0 and 2 more); then every
  // task is done and the setup starts them again.
  ASSERT_EQ(PracticeCurrentTask(), 2);
  EXPECT_EQ(PracticeFailedAttempts(), 0);
  EXPECT_EQ(BALL_state().restartSpot.x, 150);
  EXPECT_EQ(BALL_state().restartSpot.z, -1700);
  Goal(9);
  EXPECT_EQ(PracticeNextCheckpoint(), 1);
  // A failed attempt plays the task again, with another goal.
  bool failed = true;
  for (int attempt = 0; attempt < 6 && failed; ++attempt) {
    if (attempt > 0) {
      ASSERT_EQ(PracticeCurrentTask(), 2);
      Goal(9);
    }
    const float started = PRACTICE_state().startTick;
    std::int32_t deciding = -1;
    bool next = false;
    for (int i = 0; i < 13 * 50 && !next && run.Step(); ++i) {
      next = PRACTICE_state().startTick != started;
      if (next) break;
      failed = PRACTICE_state().failed != 0;
      deciding = failed ? PRACTICE_state().failSecond : PRACTICE_state().timeLimit;
    }
    ASSERT_TRUE(next);
    EXPECT_GE(deciding, 1);
    EXPECT_LE(deciding, 10);
    EXPECT_NEAR((PRACTICE_state().startTick - started) / 60.0f, float(deciding + kPracticeEndDelay), 0.1f);
  }
  ASSERT_FALSE(failed) << "the defence won the ball in every attempt";
  EXPECT_EQ(PracticeCurrentTask(), 0);
  for (int t = 0; t < 3; ++t) EXPECT_EQ(PRACTICE_state().done[t], 0) << "task " << t;
}

}  // namespace
