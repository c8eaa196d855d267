// The flow's services as the engine fills them, asked through the movies'
// own script functions: the substitution queue with the team data's names,
// the language's short code, the match record's friendly flag and the
// tutorial reset of a quit.
#include "engine/vectorui/device/kelengine.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/gameloop.h"
#include "engine/main/packagemarshaller.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/presentation/replay/highlightbuffer.h"
#include "engine/sim/game/game.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/match/eventbus.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/practice/tutorial.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guiflow_testing.h"

namespace {

class KelEngineFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    KelEngineFillFlowServices();
    GuiForgetFlowState();
  }
  void TearDown() override {
    EVENTBUS_clear();
    GuiGetFlowServices() = GuiFlowServices();
    GuiForgetRegionTests();
    SUBS_state() = SubsState{};
    for (int side = 0; side < 2; ++side) TEAM_getData(side) = TEAM_DATA_T{};
    MAIN_setMatchRecord(nullptr);
    GAME_flow().practiceMode = 0;
  }
  static void Name(int side, int i, std::int32_t key, const char* name) {
    TEAM_DATA_T& t = TEAM_getData(side);
    t.players[i].key = key;
    t.players[i].names[0] = name;
    if (t.playerCount <= i) t.playerCount = i + 1;
  }
  TestSettingsStore store;
};

// The queue keeps free entries between taken ones and holds both sides; the
// pause menu lists a side's first waiting substitutions by name. An id the
// team data does not know shows the side's first player, as the team data's
// look-up answers.
TEST_F(KelEngineFlow, ThePauseMenuListsTheQueuedSubstitutionsByName) {
  Name(1, 0, 100, "Lanz");
  Name(1, 1, 101, "Oberg");
  Name(1, 2, 102, "Vrana");
  Name(0, 0, 200, "Moss");
  Name(0, 1, 201, "Teel");
  SubsState& q = SUBS_state();
  q.pending[1] = SubsQueueEntry{1, 1, 100, 101};
  q.pending[3] = SubsQueueEntry{1, 0, 200, 201};
  q.pending[6] = SubsQueueEntry{1, 1, 102, 999};
  q.subsPending = 1;
  EXPECT_EQ(GuiDispatch("GuiGetSubsQueue?s=1"),
            "rtype=obj&playerOnId0=101&playerOnName0=Oberg&playerOffId0=100&playerOffName0=Lanz&"
            "playerOnId1=999&playerOnName1=Lanz&playerOffId1=102&playerOffName1=Vrana&count=2&"
            "arr_names=playerOnId,playerOnName,playerOffId,playerOffName&arr_nelements=2,2,2,2");
  EXPECT_EQ(GuiDispatch("GuiGetSubsQueue?s=0"),
            "rtype=obj&playerOnId0=201&playerOnName0=Teel&playerOffId0=200&playerOffName0=Moss&count=1&"
            "arr_names=playerOnId,playerOnName,playerOffId,playerOffName&arr_nelements=1,1,1,1");
  q.pending[1] = SubsQueueEntry{};
  EXPECT_EQ(GuiDispatch("GuiGetSubsQueue?s=1"),
            "rtype=obj&playerOnId0=999&playerOnName0=Lanz&playerOffId0=102&playerOffName0=Vrana&count=1&"
            "arr_names=playerOnId,playerOnName,playerOffId,playerOffName&arr_nelements=1,1,1,1");
}

// The movies' language is the text language's two-letter code.
TEST_F(KelEngineFlow, TheLanguageIsTheTextLanguagesShortCode) {
  struct Case {
    const char* language;
    const char* code;
  } const cases[] = {{"ger", "de"}, {"mex", "es"}, {"cze", "cs"}, {"xyz", "en"}};
  for (const Case& c : cases) {
    Settings::Instance().SetString("OPTIONS/DEFAULT_TEXT_LANGUAGE", c.language);
    GuiForgetRegionTests();
    EXPECT_EQ(GuiDispatch("gLanguage"), c.code) << c.language;
  }
}

TEST_F(KelEngineFlow, TheMatchNameTellsAFriendlyFromTheMatchRecord) {
  EXPECT_EQ(GuiDispatch("GuiMatchName").find("friendly=0"), std::string("rtype=obj&").size());
  Tarn::CParMatch record{};
  record.isFriendlyGame = 1;
  MAIN_setMatchRecord(&record);
  EXPECT_EQ(GuiDispatch("GuiMatchName").find("friendly=1"), std::string("rtype=obj&").size());
  record.isFriendlyGame = 0;
  EXPECT_EQ(GuiDispatch("GuiMatchName").find("friendly=0"), std::string("rtype=obj&").size());
}

// Quitting the newbie tutorial (practice modes 30 to 34) resets the
// tutorial; any other match leaves its state alone.
TEST_F(KelEngineFlow, QuittingTheTutorialResetsIt) {
  struct Case {
    std::int32_t mode;
    std::int32_t state;
  } const cases[] = {{29, 4}, {30, 0}, {32, 0}, {34, 0}, {35, 4}};
  for (const Case& c : cases) {
    GuiDazuri() = GuiDazuriFlags();
    GAME_flow().practiceMode = c.mode;
    TUTORIAL_state().state = 4;
    GuiDispatch("GuiQuitGame");
    EXPECT_EQ(TUTORIAL_state().state, c.state) << c.mode;
  }
  TUTORIAL_state().state = 0;
}

// Without a peer telling whose pause menu is open, the local machine's
// options take effect: the volumes the pause saved are not put back.
TEST_F(KelEngineFlow, TheLocalMachineOwnsThePauseMenusOptions) {
  Settings::Instance().SetInt("OPTIONS/MUSICVOLUME", 55);
  ASSERT_NE(GuiSavedVolumes()[0], 55);
  GuiDispatch("GuiSetOptionAndUpdate?k=OPTIONS/CAMERA&v=2");
  EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/MUSICVOLUME"), 55);
  EXPECT_EQ(Settings::Instance().GetInt("OPTIONS/CAMERA"), 2);
}

// The online pause counter of entry 1 belongs to a machine without a pad in
// any of its six slots.
TEST_F(KelEngineFlow, ThePauseCounterFollowsTheLocalMachinesPads) {
  const OrbaInput::ControllerSlotTables saved = OrbaInput::g_controllerSlots;
  GuiDazuri().pauseCount[0] = 3;
  GuiDazuri().pauseCount[1] = 7;
  const std::int32_t local = MAIN_localMachine();
  for (std::int32_t& side : OrbaInput::g_controllerSlots.side[local]) side = OrbaInput::kNoSide;
  EXPECT_NE(GuiDispatch("GuiGetDazuriPauseMenuInfo").find("&num_pauses=7&"), std::string::npos);
  OrbaInput::g_controllerSlots.side[local][OrbaInput::kDeviceSlots - 1] = 1;
  EXPECT_NE(GuiDispatch("GuiGetDazuriPauseMenuInfo").find("&num_pauses=3&"), std::string::npos);
  OrbaInput::g_controllerSlots = saved;
}

// A pause stops the match's highlight recording and its resume starts it
// again, and an empty buffer names no highlights screen.
TEST_F(KelEngineFlow, APauseFreezesTheMatchsHighlightBufferUntilTheResume) {
  ASSERT_NE(GuiGetFlowServices().highlights, nullptr);
  HIGHLIGHTS_create();
  HighlightBuffer& buffer = *HIGHLIGHTS_buffer();
  const std::int32_t pause[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, pause);
  KelEngineApplyHighlights();
  EXPECT_TRUE(buffer.Frozen());
  EXPECT_FALSE(HIGHLIGHTS_isRecording());
  EXPECT_STREQ(PauseScreenName(), "MATCHFACTS");
  GuiPauseEvent(178, pause);
  KelEngineApplyHighlights();
  EXPECT_FALSE(buffer.Frozen());
  EXPECT_TRUE(HIGHLIGHTS_isRecording());
  // A pause and its resume in one frame leave the buffer recording.
  GuiPauseEvent(177, pause);
  GuiPauseEvent(178, pause);
  KelEngineApplyHighlights();
  EXPECT_FALSE(buffer.Frozen());
  HIGHLIGHTS_destroy();
  GuiPauseEvent(177, pause);
  KelEngineApplyHighlights();
  GuiPauseEvent(178, pause);
  EXPECT_EQ(GuiGetFlowServices().highlights(), nullptr);
}

}  // namespace
