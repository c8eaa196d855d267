// Practice mode over a fake world: the drill files' reader and its bad
// input, the attempts' judging, their end and the rotation of tasks.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sim/ball/control/dribbleevents.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/practice.h"

namespace {

// Records what practice mode asks of the match instead of simulating it, so a test sets the
// inputs, calls a hook and reads the lists. PutAt is not overridden, so calling it runs the base
// class's version.
class FakePracticeWorld : public PracticeWorld {
 public:
  std::int32_t mode = 27;
  // Match ticks, 60 to the second. RunTo alone moves it forward, so events sent between two RunTo
  // calls fall on the same tick.
  float tick = 0;
  std::map<std::string, std::string> files;
  std::vector<std::string> loads;
  Player players[2][11]{};
  // Null means nobody holds the ball; otherwise it points into players, where a player is known by
  // his address.
  const Player* holder = nullptr;
  COORD3 ball{0, 0, 0};
  float heading = 0;
  int restarts = 0;
  std::vector<std::pair<const Player*, std::int32_t>> tasks;
  std::vector<std::pair<const Player*, COORD3>> targets;
  std::vector<std::pair<const Player*, float>> facings;

  std::int32_t GameMode() override { return mode; }
  float MatchTick() override { return tick; }
  bool LoadText(const char* name, std::string* out) override {
    // Logged before the lookup, so a failed load is listed too, and an empty list proves that no
    // file was even asked for.
    loads.push_back(name);
    auto it = files.find(name);
    if (it == files.end()) return false;
    *out = it->second;
    return true;
  }
  const Player* BallHolder() override { return holder; }
  COORD3 BallPosition() override { return ball; }
  float HeadingToBall(const Player*) override { return heading; }
  // There is no range check: team must be 0 or 1 and index 0 to 10.
  Player* TeamPlayer(std::int32_t team, std::int32_t index) override { return &players[team][index]; }
  void SetMoveTarget(Player* p, const COORD3& t) override { targets.push_back({p, t}); }
  void SetFacing(Player* p, float f) override { facings.push_back({p, f}); }
  void SetTask(Player* p, std::int32_t task) override { tasks.push_back({p, task}); }
  void RestartPlay() override { ++restarts; }
};

// 22 player lines: all unplaced, but team 0 player 2 at (10, 20) facing
// 0.25 with task 7.
std::string PracticePlayerLines() {
  std::string s;
  for (int i = 0; i < 22; ++i) s += i == 2 ? "10 20 0.25 7\n" : "-4000 0 -1 -1\n";
  return s;
}

// A whole block: one checkpoint (event 82 by team 0 player 3), one fail
// point of kind 91, one task update at checkpoint 0.
std::string PracticeBlock(int number, int timeLimit = 20, int runPast = 0) {
  // After [STATS] come the checkpoint count and its events, the fail count and its kinds, the task
  // update count, then the time limit with the run-past flag. The update line "0 2 0 5" means team
  // 0, two players, checkpoint 0, task 5; the players' indexes, 4 and 6, follow on their own
  // lines.
  return "{" + std::to_string(number) + "}\n[BALLPOS]\n1 2 3\n[STATS]\n1\n82\n1\n91\n1\n" + std::to_string(timeLimit) +
         " " + std::to_string(runPast) + "\n[PRACTICEPLAYERINIT]\n" + PracticePlayerLines() +
         "[CHECKPOINTDATA]\n0 3 0 0 0 0 0 0 0 0\n[FAILPOINTDATA]\n0 0 0 0 0 0 0 0 0 0\n[TASKUPDATE]\n0 2 0 5\n4\n6\n";
}

class practice_Drills : public ::testing::Test {
 protected:
  FakePracticeWorld world;
  void SetUp() override {
    // The state is shared by the whole process, so without this a test would inherit marks and
    // counters from the one before.
    PRACTICE_state() = PracticeState{};
    PRACTICE_setWorld(&world);
  }
  void TearDown() override { PRACTICE_setWorld(nullptr); }
  // The setup text holds the task count, then the first task. It must be read before the attempt
  // starts, because it decides which block of the script is parsed.
  void Start(const std::string& setup, const std::string& script) {
    world.files["npracticesetup.txt"] = setup;
    world.files["npractice.txt"] = script;
    PracticeReadSetup();
    PracticeStartAttempt();
  }
  // Ticks at 60 a second until `seconds` of the attempt have passed.
  void RunTo(float seconds) {
    // Counted from the attempt's start, not from now: RunTo(1.5f) followed by RunTo(2.9f) stops at
    // 2.9 seconds, and a moment already passed runs no ticks.
    const float end = PRACTICE_state().startTick + seconds * 60;
    while (world.tick < end) {
      // The clock moves before the hook runs, so the first tick judged is startTick + 1 and the
      // last one lies at or just past the end.
      world.tick += 1;
      PracticeTick();
    }
  }
  void Send82(const Player* p) {
    PracticePlayerFields f{p};
    PracticeOnEvent(82, &f);
  }
};

TEST_F(practice_Drills, AWholeBlockIsRead) {
  Start("3\n0\n", PracticeBlock(0));
  const PracticeState& s = PRACTICE_state();
  EXPECT_EQ(s.taskCount, 3);
  EXPECT_EQ(s.ballStart.x, 1);
  EXPECT_EQ(s.ballStart.z, 3);
  EXPECT_EQ(s.checkpointCount, 1);
  EXPECT_EQ(s.checkpoints[0].event, 82);
  EXPECT_EQ(s.failCount, 1);
  // Fail kinds come from the drill's own list: 91 is in this block and 68 is not.
  EXPECT_TRUE(PracticeIsFailKind(91));
  EXPECT_FALSE(PracticeIsFailKind(68));
  EXPECT_EQ(s.timeLimit, 20);
  EXPECT_EQ(s.taskUpdateCount, 1);
  EXPECT_EQ(s.taskUpdates[0].count, 2);
  EXPECT_EQ(s.taskUpdates[0].players[1], 6);
  COORD3 b{};
  EXPECT_TRUE(PracticeGetBallStart(&b));
  EXPECT_EQ(b.y, 2);

  PracticePlacePlayers();
  // Only one of the 22 lines has a position, so the other 21 players must get no move target.
  ASSERT_EQ(world.targets.size(), 1u);
  EXPECT_EQ(world.targets[0].first, &world.players[0][2]);
  EXPECT_EQ(world.targets[0].second.z, 20);
  PracticeSetFacings(0);
  PracticeSetTasks(0);
  PracticeSetTasks(1);
  ASSERT_EQ(world.facings.size(), 1u);
  EXPECT_EQ(world.facings[0].second, 0.25f);
  // Team 1's call adds nothing because its lines all carry task -1. The single entry also shows
  // that Start hands out no tasks by itself.
  ASSERT_EQ(world.tasks.size(), 1u);
  EXPECT_EQ(world.tasks[0].second, 7);
}

TEST_F(practice_Drills, AMissingStatsHeaderLeavesNoCheckpointsAndTheDefaultLimit) {
  // [PLAYERS] stands where [STATS] is expected, so the count and event after it must not be taken
  // as a checkpoint.
  Start("1\n0\n", "{0}\n[BALLPOS]\n5 0 6\n[PLAYERS]\n1\n82\n");
  const PracticeState& s = PRACTICE_state();
  EXPECT_EQ(s.ballStart.x, 5) << "what was read before the bad header stays";
  EXPECT_EQ(s.checkpointCount, 0);
  EXPECT_EQ(s.timeLimit, 99);
  // The default limit of 99 seconds plus the end delay of 2 gives 101, so at 100.9 the restart
  // must not have come yet.
  RunTo(100.9f);
  EXPECT_EQ(world.restarts, 0);
  RunTo(101.0f);
  EXPECT_EQ(world.restarts, 1) << "99 seconds plus 2";
  RunTo(110.0f);
  EXPECT_EQ(world.restarts, 1) << "asked once until the next attempt starts";
}

// In the limit line case the checkpoint read earlier survives while the limit stays 99. The short
// ball line must not borrow its third number from the next line, and its later limit of 7 is never
// reached.
TEST_F(practice_Drills, BadInputStopsReadingAndKeepsWhatWasRead) {
  struct Case {
    const char* name;
    std::string script;
    std::int32_t checkpoints, timeLimit;
  } cases[] = {
      {"empty file", "", 0, 99},
      {"no block for the task", "{5}\n[BALLPOS]\n1 1 1\n", 0, 99},
      {"malformed count", "{0}\n[BALLPOS]\n0 0 0\n[STATS]\nabc\n", 0, 99},
      {"malformed limit line", "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n1\n82\n0\n0\nx y\n", 1, 99},
      {"short ball line", "{0}\n[BALLPOS]\n0 0\n[STATS]\n1\n82\n0\n0\n7 0\n", 0, 99},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once per test, not per case, so each case clears the state itself.
    PRACTICE_state() = PracticeState{};
    Start("1\n0\n", c.script);
    EXPECT_EQ(PRACTICE_state().checkpointCount, c.checkpoints);
    EXPECT_EQ(PRACTICE_state().timeLimit, c.timeLimit);
  }
}

TEST_F(practice_Drills, CountsAbove32AreClampedAndIndexesAbove10Skipped) {
  std::string s = "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n40\n";
  // All 40 lines must be consumed although 32 are kept. If reading stopped at 32, the next "82"
  // would be taken as the fail count and the limit of 9 would be lost.
  for (int i = 0; i < 40; ++i) s += "82\n";
  s += "0\n1\n9 0\n[PRACTICEPLAYERINIT]\n" + PracticePlayerLines() + "[CHECKPOINTDATA]\n";
  for (int i = 0; i < 40; ++i) s += std::to_string(i) + " 0 0 0 0 0 0 0 0 0\n";
  // The update names three players of team 1: 2, 11 and 10. Index 11 is out of range and dropped,
  // and the list closes up, leaving a count of 2 with 10 in the second slot.
  s += "[FAILPOINTDATA]\n[TASKUPDATE]\n1 3 0 4\n2\n11\n10\n";
  Start("1\n0\n", s);
  const PracticeState& st = PRACTICE_state();
  EXPECT_EQ(st.checkpointCount, 32);
  EXPECT_EQ(st.checkpoints[31].f[0], 31) << "the lines past 32 are read over, not stored";
  EXPECT_EQ(st.timeLimit, 9);
  ASSERT_EQ(st.taskUpdateCount, 1);
  EXPECT_EQ(st.taskUpdates[0].count, 2);
  EXPECT_EQ(st.taskUpdates[0].players[0], 2);
  EXPECT_EQ(st.taskUpdates[0].players[1], 10);
}

TEST_F(practice_Drills, TheHeaderNumberMustBeTheTasksOwn) {
  // Task 10's block first: task 1 still finds its own.
  Start("11\n1\n", PracticeBlock(10, 30) + PracticeBlock(1, 40));
  // The header "{10}" begins with "{1", so a prefix match would pick the first block and give a
  // limit of 30 instead of 40.
  EXPECT_EQ(PRACTICE_state().currentTask, 1);
  EXPECT_EQ(PRACTICE_state().timeLimit, 40);
}

TEST_F(practice_Drills, ACheckpointEventByTheExpectedPlayerCompletesTheTask) {
  Start("3\n0\n", PracticeBlock(0) + PracticeBlock(1, 30));
  RunTo(1.5f);
  Send82(&world.players[0][4]);
  EXPECT_EQ(PracticeNextCheckpoint(), 0) << "not the expected player";
  Send82(&world.players[0][3]);
  EXPECT_EQ(PracticeNextCheckpoint(), 1);
  // Seconds are whole: 1.5 is stored as 1, so the attempt ends at 1 + 2 = 3 seconds, not at 3.5.
  EXPECT_EQ(PRACTICE_state().completionSecond, 1);
  RunTo(2.9f);
  EXPECT_EQ(world.restarts, 0);
  RunTo(3.0f);
  EXPECT_EQ(world.restarts, 1) << "the completion second plus 2";
  // The restart starts the next attempt: task 0 is done, task 1 is next.
  PracticeStartAttempt();
  // The finished attempt is judged when the next one starts. The fake only counts restarts, so the
  // test has to make that start itself.
  EXPECT_EQ(PRACTICE_state().done[0], 1);
  EXPECT_EQ(PracticeCurrentTask(), 1);
  EXPECT_EQ(PracticeTimeLimit(), 30);
  EXPECT_EQ(PracticeNextCheckpoint(), 0);
}

// The event tests of kicks (84: the player and a shared bit of the flag
// word with f2), pass touches (142: the kind f0 by player f2 of team f1) and
// valued events (143: flag byte 1 and the value f0), on the match's own
// payload records.
TEST_F(practice_Drills, KickTouchAndValueCheckpointsTestTheirPayloads) {
  struct Case {
    const char* name;
    std::int32_t event;
    const char* check;  // f0 f1 f2
    // Tested against an f2 of 6, which is binary 110: 4 shares a bit and 1 does not. The two
    // wrong-player rows use 2, which does share one, so only the player can make them miss.
    std::int32_t kickFlags;
    int player[2];  // team, index of the payload's player
    std::int32_t touchCode;
    std::uint8_t valueFlag;
    std::int32_t value;
    bool reached;
  };
  const Case cases[] = {
      {"kick with a shared bit", 84, "0 3 6", 4, {0, 3}, 0, 0, 0, true},
      {"kick without a shared bit", 84, "0 3 6", 1, {0, 3}, 0, 0, 0, false},
      {"kick by another player", 84, "0 3 6", 2, {0, 4}, 0, 0, 0, false},
      {"kick by the other team", 84, "0 3 6", 2, {1, 3}, 0, 0, 0, false},
      {"touch of the kind by the player", 142, "5 1 7", 0, {1, 7}, 5, 0, 0, true},
      {"touch of another kind", 142, "5 1 7", 0, {1, 7}, 6, 0, 0, false},
      {"touch by the index in f1", 142, "5 1 7", 0, {1, 1}, 5, 0, 0, false},
      {"touch by the other team", 142, "5 1 7", 0, {0, 7}, 5, 0, 0, false},
      {"value with flag 1", 143, "12 0 0", 0, {0, 0}, 0, 1, 12, true},
      {"value with flag 2", 143, "12 0 0", 0, {0, 0}, 0, 2, 12, false},
      {"another value", 143, "12 0 0", 0, {0, 0}, 0, 1, 13, false},
  };
  for (const Case& c : cases) {
    PRACTICE_state() = PracticeState{};
    const std::string block = "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n1\n" + std::to_string(c.event) +
                              "\n0\n0\n20 0\n[PRACTICEPLAYERINIT]\n" + PracticePlayerLines() + "[CHECKPOINTDATA]\n" +
                              c.check + " 0 0 0 0 0 0 0\n[FAILPOINTDATA]\n[TASKUPDATE]\n";
    Start("1\n0\n", block);
    RunTo(1.5f);
    const Player* who = &world.players[c.player[0]][c.player[1]];
    // The hook takes an untyped pointer, so the record passed must be the one that belongs to the
    // event number.
    if (c.event == 84) {
      DribbleKickFields k{};
      k.player = who;
      k.flags = std::uint32_t(c.kickFlags);
      PracticeOnEvent(84, &k);
    } else if (c.event == 142) {
      DribblePassTouchFields t{};
      t.player = who;
      t.code = c.touchCode;
      PracticeOnEvent(142, &t);
    } else {
      PracticeValueFields v{c.valueFlag, c.value};
      PracticeOnEvent(143, &v);
    }
    EXPECT_EQ(PracticeNextCheckpoint(), c.reached ? 1 : 0) << c.name;
    EXPECT_FALSE(PracticeFailed()) << c.name << ": only a goal fails a checkpoint it does not reach";
  }
}

TEST_F(practice_Drills, TaskUpdatesGoOutEveryTickWhileTheirCheckpointIsNext) {
  Start("1\n0\n", PracticeBlock(0));
  world.tasks.clear();
  RunTo(3.0f / 60);
  // Three ticks times the two players of the update gives six calls, in the order the players are
  // listed.
  ASSERT_EQ(world.tasks.size(), 6u);
  EXPECT_EQ(world.tasks[0].first, &world.players[0][4]);
  EXPECT_EQ(world.tasks[1].first, &world.players[0][6]);
  EXPECT_EQ(world.tasks[1].second, 5);
  Send82(&world.players[0][3]);
  world.tasks.clear();
  RunTo(5.0f / 60);
  // With the checkpoint reached, the next one is 1, so the update tied to checkpoint 0 is silent
  // on the two further ticks.
  EXPECT_TRUE(world.tasks.empty());
}

TEST_F(practice_Drills, RunPastCompletionEndsAtTheTimeLimitAndStillCountsAsDone) {
  Start("2\n0\n", PracticeBlock(0, 5, 1) + PracticeBlock(1, 5, 0));
  // Sent at second 0, so without the run-past flag the attempt would end at 2 seconds. With it,
  // the end is the limit of 5 plus 2.
  Send82(&world.players[0][3]);
  EXPECT_EQ(PracticeNextCheckpoint(), 1);
  RunTo(6.9f);
  EXPECT_EQ(world.restarts, 0) << "reaching the last checkpoint does not end it";
  RunTo(7.0f);
  EXPECT_EQ(world.restarts, 1);
  PracticeStartAttempt();
  EXPECT_EQ(PRACTICE_state().done[0], 1);
  EXPECT_EQ(PracticeCurrentTask(), 1);
}

TEST_F(practice_Drills, Event91FailsOnlyAfterTheFirstSecondAndEvent130FailsWhenNotExpected) {
  Start("1\n0\n", PracticeBlock(0));
  RunTo(0.5f);
  PracticeOnEvent(91, nullptr);
  EXPECT_FALSE(PracticeFailed()) << "event 91 in the first second";
  PracticeGoalFields g{};
  // The block's only checkpoint waits for event 82, so a goal is not expected. It fails the
  // attempt even in the first second, where event 91 is ignored.
  PracticeOnEvent(130, &g);
  EXPECT_TRUE(PracticeFailed());
  EXPECT_EQ(PracticeFailedAttempts(), 1);
  EXPECT_EQ(PRACTICE_state().failSecond, 0);
  RunTo(1.9f);
  EXPECT_EQ(world.restarts, 0);
  RunTo(2.0f);
  EXPECT_EQ(world.restarts, 1) << "the fail second plus 2";

  PracticeStartAttempt();
  EXPECT_EQ(PracticeCurrentTask(), 0) << "a failed task is drilled again";
  // The count of failed attempts survives the restart, while the failure itself has to be cleared
  // for the task to be drilled again.
  EXPECT_EQ(PracticeFailedAttempts(), 1);
  RunTo(1.0f);
  PracticeOnEvent(91, nullptr);
  EXPECT_TRUE(PracticeFailed());
  EXPECT_EQ(PracticeFailedAttempts(), 2);
}

TEST_F(practice_Drills, AnAreaCheckpointNeedsTheHolderAndItsHeading) {
  std::string s = "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n1\n0\n1\n68\n0\n30 0\n[PRACTICEPLAYERINIT]\n" +
                  PracticePlayerLines() +
                  "[CHECKPOINTDATA]\n-10 10 100 200 0.1 0.2 -0.2 -0.1 0 0\n"
                  "[FAILPOINTDATA]\n-500 -400 -50 50 1 10 0 0 0 0\n[TASKUPDATE]\n";
  Start("1\n0\n", s);
  // The ball is inside the x range -10 to 10 and the z range 100 to 200. Its height of 11 fits
  // neither range and must not matter.
  world.ball = COORD3{0, 11, 150};
  // Inside the first heading range, 0.1 to 0.2, so the missing holder is the only thing that holds
  // the checkpoint back.
  world.heading = 0.15f;
  RunTo(0.5f);
  EXPECT_EQ(PracticeNextCheckpoint(), 0) << "nobody holds the ball";
  world.holder = &world.players[0][0];
  world.heading = 0.3f;
  RunTo(0.6f);
  EXPECT_EQ(PracticeNextCheckpoint(), 0) << "heading outside both ranges";
  world.heading = -0.1f;
  RunTo(0.7f);
  EXPECT_EQ(PracticeNextCheckpoint(), 1) << "the second range's bound is inclusive";

  // The area fail point applies while the next checkpoint is below its f4.
  PRACTICE_state().nextCheckpoint = 0;
  world.ball = COORD3{-450, 0, 0};
  RunTo(0.8f);
  EXPECT_TRUE(PracticeFailed());
}

TEST_F(practice_Drills, AGoalCheckpointNeedsItsRegionAndItsScorer) {
  // The checkpoint's first three numbers are the scorer's team, his index and the goal region:
  // team 1, player 9, region 2.
  std::string s = "{0}\n[BALLPOS]\n0 0 0\n[STATS]\n1\n130\n0\n0\n30 0\n[PRACTICEPLAYERINIT]\n" +
                  PracticePlayerLines() + "[CHECKPOINTDATA]\n1 9 2 0 0 0 0 0 0 0\n[FAILPOINTDATA]\n[TASKUPDATE]\n";
  struct Case {
    COORD3 ball;
    int scorerTeam, scorerIndex;
    bool reached;
  } cases[] = {
      {{150, 100, 2500}, 1, 9, true},    // region 2: x 100..250, height 65..150
      {{150, 30, 2500}, 1, 9, false},    // too low
      {{-150, 100, 2500}, 1, 9, false},  // the other post
      {{150, 100, 2500}, 1, 8, false},   // another scorer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ball.y + c.scorerIndex);
    PRACTICE_state() = PracticeState{};
    Start("1\n0\n", s);
    // The goal's payload carries no position; the region is judged from the world's ball, which
    // must therefore be set before the event is sent.
    world.ball = c.ball;
    PracticeGoalFields g{nullptr, &world.players[c.scorerTeam][c.scorerIndex], 0, 1};
    PracticeOnEvent(130, &g);
    EXPECT_EQ(PracticeNextCheckpoint(), c.reached ? 1 : 0);
    EXPECT_EQ(PracticeFailed(), !c.reached) << "a failed goal test fails the attempt";
  }
}

TEST_F(practice_Drills, ThreeTasksRotateAndTheSetupIsReadAgainWhenAllAreDone) {
  Start("3\n0\n", PracticeBlock(0) + PracticeBlock(1) + PracticeBlock(2));
  PracticeState& s = PRACTICE_state();
  // Marks the other two tasks as done, so completing task 0 leaves nothing to rotate to.
  s.done[1] = s.done[2] = 1;
  Send82(&world.players[0][3]);
  world.loads.clear();
  PracticeStartAttempt();
  // Task 1 is done and nothing lies below 0: the setup file is read again,
  // which clears the marks and puts the first task back.
  ASSERT_GE(world.loads.size(), 2u);
  EXPECT_EQ(world.loads[1], "npracticesetup.txt");
  EXPECT_EQ(s.done[0] + s.done[1] + s.done[2], 0);
  EXPECT_EQ(PracticeCurrentTask(), 0);
}

TEST_F(practice_Drills, TheFirstAttemptIsNotJudgedAsCompleted) {
  Start("2\n0\n", PracticeBlock(0) + PracticeBlock(1));
  EXPECT_EQ(PracticeCurrentTask(), 0);
  // A start that follows the setup file has no attempt behind it to judge. Otherwise task 0 would
  // be marked and task 1 would be current.
  EXPECT_EQ(PRACTICE_state().done[0], 0);
}

TEST_F(practice_Drills, InertOutsideMode27) {
  // Set before Start, so that reading the setup and starting the attempt are covered as well as
  // the tick.
  world.mode = 0;
  Start("3\n1\n", PracticeBlock(1));
  EXPECT_TRUE(world.loads.empty());
  // Well past the 101 seconds at which even the default limit would have asked for a restart.
  RunTo(200);
  EXPECT_EQ(world.restarts, 0);
  COORD3 b{};
  EXPECT_FALSE(PracticeGetBallStart(&b));
}

}  // namespace
