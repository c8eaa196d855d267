// The tutorial over a fake host: texts by mode and device, placeholders,
// confirmations and their guard, the countdown, skips and the end of a
// lesson.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/sim/game/subsystems.h"
#include "engine/sim/match/rules/rules.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/practice/tutorial.h"

namespace {

class FakeTutorialHost : public TutorialHost {
 public:
  std::int32_t mode = 30;
  float tick = 0;
  std::int32_t loopTick = 0;
  std::int32_t slot = 2;
  std::map<std::int32_t, std::string> texts;
  std::vector<std::int32_t> cues;
  std::int32_t loopState = -1;
  int inputResets = 0;
  std::vector<std::int32_t> restarts;
  Player players[2]{};
  const Player* holder = nullptr;
  std::int32_t padControl9 = 0;

  std::int32_t GameMode() override { return mode; }
  float MatchTick() override { return tick; }
  std::int32_t LoopTick() override { return loopTick; }
  std::string Text(std::int32_t id) override {
    auto it = texts.find(id);
    return it == texts.end() ? std::string() : it->second;
  }
  std::int32_t DeviceSlot() override { return slot; }
  std::string BoundControlName(std::int32_t action) override { return "K" + std::to_string(action); }
  void PlayCue(std::int32_t cue) override { cues.push_back(cue); }
  void SetLoopState(std::int32_t s) override { loopState = s; }
  void ResetInput() override { ++inputResets; }
  const Player* BallHolder() override { return holder; }
  const Player* PreviousHolder() override { return holder; }
  bool SameSide(const Player*, const Player*) override { return true; }
  bool HasPadRecord(const Player* p) override { return p != nullptr; }
  std::int32_t PadControl(const Player*, std::int32_t) override { return padControl9; }
  bool KeeperHolding(const Player*) override { return false; }
  bool InGoalZone(const Player*) override { return false; }
  bool PlayStateBit1() override { return false; }
  void RestartPlay(std::int32_t kind) override { restarts.push_back(kind); }
  bool nextLesson = false;
  bool NextLessonRestart() override { return nextLesson; }
};

class tutorial_Lessons : public ::testing::Test {
 protected:
  FakeTutorialHost host;
  void SetUp() override {
    TUTORIAL_setHost(&host);
    TutorialReset();
    TUTORIAL_state().skipped = 0;
    TUTORIAL_state().lastTextId = -1;
    host.inputResets = 0;
  }
  void TearDown() override { TUTORIAL_setHost(nullptr); }
  void RunFor(float seconds) {
    const float end = host.tick + seconds * 60;
    while (host.tick < end) {
      host.tick += 1;
      TutorialTick();
    }
  }
  void Direction(const Player* p, std::int32_t direction, bool sprint = false) {
    TutorialDirectionFields d{p, direction, std::uint8_t(sprint), 0};
    TutorialOnEvent(208, &d);
  }
};

TEST_F(tutorial_Lessons, TheOpeningTextByModeAndDevice) {
  struct Case {
    std::int32_t mode, slot, state, text;
  } cases[] = {
      {34, 2, 1, 35000220}, {34, 3, 1, 35000222}, {30, 2, 1, 35000298}, {30, 4, 1, 35000299},
      {31, 2, 9, 35000300}, {32, 3, 15, 35000303}, {33, 2, 18, 35000304},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode * 10 + c.slot);
    TutorialReset();
    host.mode = c.mode;
    host.slot = c.slot;
    TutorialStartPlay(false);
    EXPECT_EQ(GetTutorialState(), c.state);
    EXPECT_EQ(TUTORIAL_state().lastTextId, c.text);
  }
}

TEST_F(tutorial_Lessons, InertOutsideTheTutorialModes) {
  host.mode = 27;
  TutorialStartPlay(false);
  EXPECT_EQ(GetTutorialState(), 0);
  EXPECT_EQ(TUTORIAL_state().lastTextId, -1);
}

TEST_F(tutorial_Lessons, LessonOneStepsByDirectionEventsOfTheHolder) {
  host.holder = &host.players[0];
  TutorialStartPlay(false);
  ASSERT_EQ(GetTutorialState(), 1);
  RunFor(5.1f);
  ASSERT_EQ(GetTutorialState(), 2) << "the opening instruction holds 5 s";
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000221);
  RunFor(1.1f);  // timer E of the instruction runs out

  Direction(&host.players[1], 0);
  EXPECT_EQ(GetTutorialState(), 2) << "not the ball holder";
  Direction(&host.players[0], 1);
  EXPECT_EQ(GetTutorialState(), 2) << "the wrong direction";
  Direction(&host.players[0], 0);
  EXPECT_EQ(GetTutorialState(), 4);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000224);
  ASSERT_EQ(host.cues.size(), 1u);
  EXPECT_EQ(host.cues[0], 31);

  // A confirmation while the follow-up is pending is ignored.
  Direction(&host.players[0], 1);
  EXPECT_EQ(GetTutorialState(), 4);
  RunFor(3.8f);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000225) << "the follow-up after 3.7 s";
  Direction(&host.players[0], 1);
  EXPECT_EQ(GetTutorialState(), 4) << "still pending while timer E runs";
  RunFor(1.1f);
  Direction(&host.players[0], 1);
  EXPECT_EQ(GetTutorialState(), 3);
}

TEST_F(tutorial_Lessons, PlaceholdersAreFilledWithTheBoundControlNames) {
  host.mode = 33;
  host.texts[35000281] = "Press {0} to tackle";
  host.texts[35000296] = "{0}, {1} and {2}!";
  TutorialStartPlay(false);
  TUTORIAL_state().state = 20;
  TutorialFollowUp();
  const TutorialMessage& m = TUTORIAL_message();
  EXPECT_EQ(m.Text(), "Press K3 to tackle");
  TUTORIAL_state().state = 21;
  TutorialFollowUp();
  EXPECT_EQ(m.Text(), "K1 , K3 and K2 !");
  EXPECT_EQ(m.Item(0), "K1");
  EXPECT_EQ(m.Item(2), "K3");
  EXPECT_EQ(m.Item(4), "K2");
}

TEST_F(tutorial_Lessons, AMissingTextIsEmpty) {
  TutorialStartPlay(false);
  EXPECT_EQ(TUTORIAL_message().ItemCount(), 0);
  EXPECT_EQ(TUTORIAL_message().Text(), "");
}

TEST_F(tutorial_Lessons, TheFreePlayCountdown) {
  host.mode = 30;
  TutorialStartPlay(false);
  TUTORIAL_state().state = 8;
  TutorialFollowUp();
  RunFor(30.0f);
  EXPECT_EQ(TUTORIAL_state().timerText, "16");
  RunFor(10.0f);
  EXPECT_EQ(TUTORIAL_state().timerText, "06") << "40 seconds in";
  RunFor(6.0f);
  EXPECT_EQ(host.loopState, -1);
  RunFor(0.1f);
  // A single lesson ends the match.
  EXPECT_EQ(host.loopState, 2);
  EXPECT_EQ(GetTutorialState(), 0);
  EXPECT_EQ(TUTORIAL_state().timerText, "");
}

TEST_F(tutorial_Lessons, TheTimeUpOfAllLessonsMovesToTheNext) {
  host.mode = 34;
  TutorialStartPlay(false);
  TUTORIAL_state().state = 14;
  TutorialFollowUp();
  RunFor(46.1f);
  EXPECT_EQ(host.loopState, 6);
  EXPECT_EQ(GetTutorialState(), 15);
  EXPECT_GE(host.inputResets, 1);
}

TEST_F(tutorial_Lessons, TheMatchSetUpForTheNextLessonKeepsTheLesson) {
  host.mode = 34;
  TutorialStartPlay(false);
  TUTORIAL_state().state = 8;
  TutorialFollowUp();
  RunFor(46.1f);
  ASSERT_EQ(GetTutorialState(), 9);
  host.nextLesson = true;
  PRACTICE_matchInit();
  EXPECT_EQ(GetTutorialState(), 9);
  TutorialStartPlay(false);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000248) << "lesson 2's opening";
  host.nextLesson = false;
  PRACTICE_matchInit();
  EXPECT_EQ(GetTutorialState(), 0) << "a new tutorial match starts afresh";
}

TEST_F(tutorial_Lessons, ASecondSkipWithin300LoopTicksIsIgnored) {
  host.mode = 34;
  TutorialStartPlay(false);
  TUTORIAL_state().state = 3;
  host.loopTick = 1000;
  TutorialSkip();
  EXPECT_EQ(GetTutorialState(), 9);
  EXPECT_EQ(host.loopState, 6);
  TUTORIAL_state().state = 11;
  host.loopTick = 1300;
  TutorialSkip();
  EXPECT_EQ(GetTutorialState(), 11) << "300 ticks are not more than 300";
  host.loopTick = 1301;
  TutorialSkip();
  EXPECT_EQ(GetTutorialState(), 15);
  TUTORIAL_state().state = 18;
  host.loopTick = 2000;
  TutorialSkip();
  EXPECT_EQ(GetTutorialState(), 18) << "lesson 4 stays";
}

TEST_F(tutorial_Lessons, LessonFourTimerBAndTheTackleConfirmation) {
  host.mode = 33;
  host.holder = &host.players[0];
  TutorialStartPlay(false);
  TUTORIAL_state().state = 19;
  const Player* p = &host.players[0];
  TutorialOnEvent(25, &p);
  RunFor(1.05f);
  EXPECT_EQ(GetTutorialState(), 20);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000280);
  RunFor(2.0f);
  ASSERT_EQ(host.restarts.size(), 1u);
  EXPECT_EQ(host.restarts[0], 1) << "timer B's restart for the next attempt";
  RunFor(3.0f);
  host.padControl9 = 0;
  TutorialOnEvent(121, &p);
  EXPECT_EQ(GetTutorialState(), 20);
  host.padControl9 = 1;
  TutorialOnEvent(123, &p);
  EXPECT_EQ(GetTutorialState(), 21);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000286);
}

TEST_F(tutorial_Lessons, LessonThreeConfirmsAGoalAfterAKickOfTheRightKind) {
  host.mode = 32;
  TutorialStartPlay(false);
  TUTORIAL_state().state = 16;
  RulesGoalFields goal{nullptr, &host.players[0], 0, 1};
  TutorialOnEvent(130, &goal);
  EXPECT_EQ(GetTutorialState(), 16) << "no kick flag";
  struct {
    const Player* player;
    std::uint32_t report, flags;
  } kick{&host.players[0], 0, 0x04};
  TutorialOnEvent(84, &kick);
  goal.ownGoal = 1;
  TutorialOnEvent(130, &goal);
  EXPECT_EQ(GetTutorialState(), 16) << "an own goal";
  goal.ownGoal = 0;
  goal.keeperTeam = 0;
  TutorialOnEvent(130, &goal);
  EXPECT_EQ(GetTutorialState(), 16) << "a goal into team 0's net";
  goal.keeperTeam = 1;
  TutorialOnEvent(130, &goal);
  EXPECT_EQ(GetTutorialState(), 17);
  EXPECT_EQ(TUTORIAL_state().lastTextId, 35000272);
  EXPECT_EQ(TUTORIAL_state().kickFlag, 0);
}

TEST_F(tutorial_Lessons, TheIdleGuardOfLessonOneRestartsPlay) {
  TutorialStartPlay(false);
  const Player* p = &host.players[0];
  TutorialOnEvent(26, &p);
  RunFor(10.4f);
  EXPECT_TRUE(host.restarts.empty());
  RunFor(0.2f);
  ASSERT_EQ(host.restarts.size(), 1u);
  EXPECT_EQ(host.restarts[0], 0);
}

TEST_F(tutorial_Lessons, TheNewestMessageBlinks) {
  host.texts[35000298] = "Move";
  TutorialStartPlay(false);
  const TutorialMessage& m = TUTORIAL_message();
  RunFor(0.3f);
  EXPECT_EQ(m.LastVisible(), -1);
  RunFor(0.2f);
  EXPECT_EQ(m.LastVisible(), 0);
  RunFor(0.2f);
  EXPECT_EQ(m.LastVisible(), -1);
  RunFor(0.6f);
  EXPECT_EQ(m.LastVisible(), 0);
}

}  // namespace
