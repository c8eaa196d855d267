// Practice mode inside the match loop: the setup read at initialisation,
// the first attempt at the kick-off's set-up with the drill's ball spot,
// and the attempt's end restarting play into the next attempt.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/platform/settings/settings.h"
#include "engine/sim/ball/ball.h"
#include "engine/sim/game/gametest.h"
#include "engine/sim/game/matchrun.h"
#include "engine/sim/match/rules/ruleneighbours.h"
#include "engine/sim/practice/practice.h"
#include "engine/sim/practice/tutorial.h"

namespace {

// The simulation's world with the drill files from memory.
class PracticeFileWorld : public PracticeWorld {
 public:
  std::map<std::string, std::string> files;
  int loads = 0;
  bool LoadText(const char* name, std::string* out) override {
    ++loads;
    auto it = files.find(name);
    if (it == files.end()) return false;
    *out = it->second;
    return true;
  }
};

class practice_InTheMatch : public GameTest {
 protected:
  PracticeFileWorld world;
  GameMatchRun run;
  void SetUp() override {
    GameTest::SetUp();
    PRACTICE_state() = PracticeState{};
    PRACTICE_setWorld(&world);
  }
  void TearDown() override {
    PRACTICE_setWorld(nullptr);
    Settings::Instance().SetInt("PRACTICE_MODE", 0);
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

// The simulation's host with texts of its own.
class TutorialTextHost : public TutorialHost {
 public:
  std::string Text(std::int32_t id) override { return "text " + std::to_string(id); }
};

TEST_F(practice_InTheMatch, TheFirstLessonStartsAtTheKickOffAndMovesOnAfterFiveSeconds) {
  TutorialTextHost host;
  TUTORIAL_setHost(&host);
  Settings::Instance().SetInt("PRACTICE_MODE", 30);
  run.Start(kSampleTeamIds[0], kSampleTeamIds[1], 7);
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

}  // namespace
