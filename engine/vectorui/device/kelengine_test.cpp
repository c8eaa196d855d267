// The flow's services as the engine fills them, asked through the movies'
// own script functions and the match's pause events: the substitution queue
// with the team data's names, the language's short code, the match record's
// fields, the tutorial reset of a quit, the pads' mapping tables, the
// loading phases, the controller's side, the peers, the cut-scene, the
// replay, the presentation's overlays and camera, and the screen
// transition.
#include "engine/vectorui/device/kelengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/hud/overlay/transitions.h"
#include "engine/interface/parmatch.h"
#include "engine/main/backend.h"
#include "engine/main/framestats.h"
#include "engine/main/gameloop.h"
#include "engine/main/inputfetcher.h"
#include "engine/main/matchstep.h"
#include "engine/main/packagemarshaller.h"
#include "engine/main/soccernet.h"
#include "engine/main/startup.h"
#include "engine/platform/input/controlmapping.h"
#include "engine/platform/input/devicemanager_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/presentation/camera/camerasystem.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/script/scriptengine.h"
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

// The network core is the networking session once one installed itself:
// before that the movies hear of no host and no machine name.
TEST_F(KelEngineFlow, TheNetworkCoreIsTheInstalledSession) {
  struct Session : SoccerNet::Session {
    bool IsHost() override { return host; }
    const char* MachineName() override { return name.c_str(); }
    void SetMachineName(const char* n) override { name = n; }
    bool host = true;
    std::string name = "north";
  } session;
  EXPECT_EQ(GuiDispatch("GuiIsLocalMachineTheHost"), "0");
  EXPECT_EQ(GuiDispatch("GuiGetString?k=DAZURI_MACHINE_NAME"), "");
  SoccerNet::Session::Install(&session);
  EXPECT_EQ(GuiDispatch("GuiIsLocalMachineTheHost"), "1");
  EXPECT_EQ(GuiDispatch("GuiGetString?k=DAZURI_MACHINE_NAME"), "north");
  GuiDispatch("GuiSetString?k=DAZURI_MACHINE_NAME&v=south");
  EXPECT_EQ(session.name, "south");
  EXPECT_FALSE(Settings::Instance().Exists("DAZURI_MACHINE_NAME"));
  session.host = false;
  EXPECT_EQ(GuiDispatch("GuiIsLocalMachineTheHost"), "0");
  SoccerNet::Session::Install(nullptr);
  EXPECT_EQ(GuiDispatch("GuiGetString?k=DAZURI_MACHINE_NAME"), "");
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

// The match record's game mode, set-up mode, advertisement byte and match
// name reach the movies; without a record they read as 0 and empty.
TEST_F(KelEngineFlow, TheMatchRecordsFieldsReachTheMovies) {
  GuiDazuri().livePeers = 2;
  GuiDazuri().exitCount[0] = 1;
  GuiDazuri().exitCount[1] = 4;
  EXPECT_EQ(GuiDispatch("GuiIsWorldCupMode"), "0");
  EXPECT_EQ(GuiDispatch("GuiUseInGameAdvertisement"), "0");
  EXPECT_NE(GuiDispatch("GuiGetDazuriPauseMenuInfo").find("early_exit=0"), std::string::npos);
  Tarn::CParMatch record{};
  record.mGameSetup.gameMode = 2;
  record.mGameSetup.mode = 1;
  record.useIngameAd = 1;
  std::strcpy(record.matchName, "Cup & Final");
  MAIN_setMatchRecord(&record);
  EXPECT_EQ(GuiDispatch("GuiIsWorldCupMode"), "1");
  EXPECT_EQ(GuiDispatch("GuiUseInGameAdvertisement"), "1");
  EXPECT_NE(GuiDispatch("GuiGetDazuriPauseMenuInfo").find("early_exit=1"), std::string::npos);
  EXPECT_EQ(GuiDispatch("GuiMatchName"), "rtype=obj&friendly=0&name=Cup %26 Final");
  record.mGameSetup.gameMode = 1;
  EXPECT_EQ(GuiDispatch("GuiIsWorldCupMode"), "0");
}

// A pause of kind 5 in the demo build shows the match facts whatever the
// match's own pause screen (here the practice one).
TEST_F(KelEngineFlow, TheDemoBuildsPauseShowsTheMatchFacts) {
  std::int32_t* demo = MAIN_boundInt("DEMO_VAR");
  ASSERT_NE(demo, nullptr);
  GAME_flow().practiceMode = 29;
  const std::int32_t pause[5] = {5, 0, 0, 0, 0};
  for (const std::int32_t d : {0, 1}) {
    *demo = d;
    GuiPauseEvent(177, pause);
    EXPECT_EQ(std::string(Settings::Instance().GetStringOr("GUI/BE_RETURN_SCREEN", "")), d ? "MATCHFACTS" : "PRACTICE") << d;
    GuiPauseEvent(178, pause);
  }
  *demo = 0;
}

// The title screen ends the boot's loading phase, the main menu the way
// back from a match; other screens stop nothing.
TEST_F(KelEngineFlow, TheTitleAndMainMenuScreensStopTheLoadingPhases) {
  LOADPHASE_clearAll();
  LOADPHASE_start(1);
  LOADPHASE_start(3);
  GuiDispatch("GuiDebugChangeScreen?t=x&s=pause/80_pause");
  EXPECT_FALSE(LOADPHASE_get(1).stopped || LOADPHASE_get(3).stopped);
  GuiDispatch("GuiDebugChangeScreen?t=x&s=boot/53_title");
  EXPECT_TRUE(LOADPHASE_get(1).stopped);
  EXPECT_FALSE(LOADPHASE_get(3).stopped);
  GuiDispatch("GuiDebugChangeScreen?t=x&s=menu/01_main");
  EXPECT_TRUE(LOADPHASE_get(3).stopped);
  LOADPHASE_clearAll();
}

// The pause gives the pads the menus' table 0 and the resume the match's
// table 2, on the devices the input system runs with.
TEST_F(KelEngineFlow, ThePauseAndResumeSwitchThePadsMappingTables) {
  const char text[] =
      "PLATFORM=PC\r\n[Pad|default]\r\nDEADZONES=0.1,0.1,0.1\r\n1|0|2\r\n1|0|2,2|1|2\r\n1|0|2,2|1|2,3|2|2\r\nENDOFFILE\r\n";
  OrbaInput::ControllerConfig config;
  ASSERT_TRUE(config.Parse(text, sizeof text - 1));
  OrbaInput::ControllerConfig::SetCurrent(&config);
  OrbaInput::NamedTestDevices devices("Pad", "Pad", "Pad", "Pad");
  OrbaInput::TheMarshaller().Bind(nullptr, &devices);
  const std::int32_t pause[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, pause);
  EXPECT_EQ(devices.GetPoller(3)->MappingCount(), 1);
  EXPECT_EQ(devices.GetPoller(3)->Mappings(), config.GetTableMappings(0, 0));
  GuiPauseEvent(178, pause);
  EXPECT_EQ(devices.GetPoller(3)->MappingCount(), 3);
  EXPECT_EQ(devices.GetPoller(2)->Mappings(), config.GetTableMappings(0, 2));
  EXPECT_EQ(devices.GetPoller(1)->MappingCount(), 0) << "the mouse is no pad";
  OrbaInput::TheMarshaller().Bind(nullptr, nullptr);
  OrbaInput::ControllerConfig::SetCurrent(nullptr);
}

// The front end's controller is the local user's: the side of the first of
// its device slots that plays one, 2 when none does.
TEST_F(KelEngineFlow, TheControlMachineIsTheLocalUsersSide) {
  const OrbaInput::ControllerSlotTables saved = OrbaInput::g_controllerSlots;
  const std::int32_t local = MAIN_localMachine();
  ASSERT_GE(local, 0);
  for (std::int32_t& side : OrbaInput::g_controllerSlots.side[local]) side = OrbaInput::kNoSide;
  EXPECT_EQ(GuiDispatch("GuiGetControlMachineID"), "2");
  OrbaInput::g_controllerSlots.side[local][4] = 0;
  OrbaInput::g_controllerSlots.side[local][3] = 1;
  EXPECT_EQ(GuiDispatch("GuiGetControlMachineID"), "1");
  OrbaInput::g_controllerSlots.side[local][3] = OrbaInput::kNoSide;
  EXPECT_EQ(GuiDispatch("GuiGetControlMachineID"), "0");
  OrbaInput::g_controllerSlots = saved;
}

// A match with another peer in the input exchange is no single-player
// match.
TEST_F(KelEngineFlow, APeerInTheExchangeEndsTheSinglePlayerMatch) {
  OrbaInput::DazuriExchange& exchange = OrbaInput::TheFetcher().Exchange();
  ASSERT_EQ(exchange.PeerCount(), 0u);
  EXPECT_EQ(GuiDispatch("GuiIsSinglePlayerMatch"), "1");
  ASSERT_TRUE(exchange.AddPeer(1, 7));
  EXPECT_EQ(GuiDispatch("GuiIsSinglePlayerMatch"), "0");
  exchange.RemovePeer(7, false);
  EXPECT_EQ(GuiDispatch("GuiIsSinglePlayerMatch"), "1");
}

// The first resume of a practice stops the running cut-scene and parks
// every one of its actors off the pitch.
TEST_F(KelEngineFlow, ThePracticesFirstResumeParksTheCutScenesActors) {
  struct Host : ScriptEngineHost {
    std::vector<std::int32_t> parked;
    void ResetActor(std::int32_t actor, const float* away) override {
      if (away && away[0] == 14000.0f && away[2] == 14000.0f) parked.push_back(actor);
    }
  } host;
  ScriptEngine::Create(&host);
  Settings& s = Settings::Instance();
  s.SetInt("PRACTICE_MODE", 11);
  s.SetInt("PRACTICEMODEFIRSTTIME", 1);
  GuiDispatch("GuiResumePractice?r=0");
  EXPECT_EQ(host.parked.size(), 25u);
  host.parked.clear();
  s.SetInt("PRACTICEMODEFIRSTTIME", 0);
  GuiDispatch("GuiResumePractice?r=0");
  EXPECT_TRUE(host.parked.empty()) << "a later resume leaves the actors alone";
  ScriptEngine::Destroy();
  g_mainLoopState = 0;
}

// Quitting the highlight replay stops the replay (event 152) between the
// viewer's close and the reel's end.
TEST_F(KelEngineFlow, QuittingTheHighlightReplayStopsTheReplay) {
  static std::vector<std::int32_t> events;
  events.clear();
  for (const std::int32_t id : {152, 175, 180, 183})
    EVENTBUS_register(id, 4, [](std::int32_t id, const void*) { events.push_back(id); });
  GuiDispatch("GuiQuitHighlightReplay");
  EXPECT_EQ(events, (std::vector<std::int32_t>{183, 152, 175, 180}));
}

// The pause drops the presentation's delayed overlays; the resume clears
// the camera's shake and gives the match its camera back.
TEST_F(KelEngineFlow, ThePauseDropsTheOverlaysAndTheResumeSettlesTheCamera) {
  Choreo::Overlay::ClearAll();
  Choreo::Overlay::Schedule(3, 0, 40);
  ASSERT_EQ(Choreo::Overlay::PendingCalls(), 1);
  CameraSystem* camera = CameraSystem::Create();
  Settings::Instance().SetInt("PRACTICEMODEFIRSTTIME", 3);
  camera->Current()->StartShake(2.0f);
  const std::int32_t pause[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, pause);
  EXPECT_EQ(Choreo::Overlay::PendingCalls(), 0);
  EXPECT_EQ(camera->Current()->effectKind, 1) << "the shake holds while paused";
  GuiPauseEvent(178, pause);
  EXPECT_EQ(camera->Current()->effectKind, 0);
  CameraSystem::Destroy();
}

// A new camera from the pause menu starts the 30-frame screen transition;
// the same camera again starts none.
TEST_F(KelEngineFlow, ANewCameraStartsTheScreenTransition) {
  namespace T = RenderManager::RMTransitions;
  T::InitTable();
  GuiDispatch("GuiSetCamera?c=8&a=0&b=0");
  T::Stop();
  ASSERT_EQ(T::GetLength(), -1);
  GuiDispatch("GuiSetCamera?c=5&a=0&b=0");
  EXPECT_EQ(T::GetLength(), 30);
  T::Stop();
  GuiDispatch("GuiSetCamera?c=5&a=0&b=0");
  EXPECT_EQ(T::GetLength(), -1);
}

// While the back end holds a match the team screens read the side's match
// team data: here the set-piece takers and the captain.
TEST_F(KelEngineFlow, TheTeamScreensReadTheMatchsTeamDataWhileAMatchRuns) {
  TEAM_DATA_T& t = TEAM_getData(1);
  const std::int32_t takers[4] = {11, 12, 13, 14};
  std::copy(takers, takers + 4, t.setPieceTakers);
  t.captainKey = 15;
  g_mainMatchLoading = 1;
  EXPECT_EQ(GuiDispatch("GuiGetSpecialTeamPlayerIds?t=40&s=1"),
            "rtype=obj&leftcorner=11&rightcorner=12&freekick=13&penalty=14&captain=15");
  GuiDispatch("GuiSetSpecialTeamPlayer?t=40&s=1&k=freekick&p=21");
  EXPECT_EQ(t.setPieceTakers[2], 21);
  g_mainMatchLoading = 0;
  EXPECT_EQ(GuiDispatch("GuiGetSpecialTeamPlayerIds?t=40&s=1").find("leftcorner=11"), std::string::npos)
      << "outside a match the game database answers";
}

// The resume sets the back end's match rate back to the game speed's.
TEST_F(KelEngineFlow, TheResumeSetsTheBackEndsMatchRate) {
  const std::int32_t saved = g_backEnd.matchRate;
  g_backEnd.matchRate = 7;
  const std::int32_t pause[5] = {0, 0, 0, 0, 0};
  GuiPauseEvent(177, pause);
  EXPECT_EQ(g_backEnd.matchRate, 7);
  GuiPauseEvent(178, pause);
  EXPECT_EQ(g_backEnd.matchRate, GAME_getTicksPerSecond() * 65536);
  g_backEnd.matchRate = saved;
}

}  // namespace
