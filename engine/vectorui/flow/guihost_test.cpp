// The GUI host in the engine's runtime: the pause event loads the project's
// own test pause movie into _level0 through the movie host, the movie's
// calls reach the script functions, and the resume unloads it; the
// widescreen transforms, the font table, the gremlin pause and the
// deferred loads.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/game/teamdata.h"
#include "engine/sim/game/teams.h"
#include "engine/sim/match/rules/subs.h"
#include "engine/sim/match/setpieces/formation.h"
#include "engine/sim/players/onpitch/player.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/guifolder_testing.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/convert.h"
#include "engine/vectorui/runtime/gc.h"
#include "engine/vectorui/runtime/interp.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/kelstring.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/object.h"
#include "engine/vectorui/runtime/stage.h"

namespace {

// The test pause movie: on its first frame it tells the engine which
// screen it shows and asks for the practice screen, both through extern;
// the resume calls its root function, which asks for practice mode 0.
const char* const kMainBE =
    "movie duration 40\n"
    "frame\n"
    "actions\n"
    "  Push \"extern\"\n"
    "  GetVariable\n"
    "  Push \"GuiSetPracticeMode\" 3\n"
    "  SetMember\n"
    "  Push \"extern\"\n"
    "  GetVariable\n"
    "  Push \"GuiShowMouse\" 1\n"
    "  SetMember\n"
    "  DefineFunction \"RestoreDazuriPauseMenu\"\n"
    "    Push \"extern\"\n"
    "    GetVariable\n"
    "    Push \"GuiSetPracticeMode\" 0\n"
    "    SetMember\n"
    "  EndFunction\n"
    "  Stop\n"
    "end\n";

int g_cursorShows = 0;

class GuiHost : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Open("ob2_guihost_", "gui_new");
    folder_.PutMovie("gui_new/mainBE.big", "mainBE", kMainBE);
    folder_.PutMovie("gui_new/notfound.big", "notfound", "movie duration 40\nframe\n");
    EVENTBUS_clear();
    GuiGetFlowServices() = GuiFlowServices();
    GuiGetFlowServices().showCursor = [](bool show) { g_cursorShows += show ? 1 : 0; };
    GuiResetPauseState();
    g_cursorShows = 0;
    KelGuiPreload();
    KelGuiInitialize(0);
    GuiRegisterMatchListeners();
  }
  void TearDown() override {
    KelGuiShutdown();
    EVENTBUS_clear();
    GuiGetFlowServices() = GuiFlowServices();
    folder_.Close();
  }
  // Restarts the GUI on the pause menu this build ships, its menu owned by
  // this machine.
  bool ShippedMenuOwnedHere() {
    std::ifstream in(OB2_ENGINE_SAMPLE_DATA "/data2/gui/gui_new/mainBE.big", std::ios::binary);
    const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (shipped.size() <= 16u) return false;
    KelGuiShutdown();
    folder_.PutBytes("gui_new/mainBE.big", shipped);
    KelGuiInitialize(0);
    GuiFlowServices& v = GuiGetFlowServices();
    v.localMachineIndex = [] { return std::int32_t(0); };
    v.pauseOwnerMachine = [] { return std::int32_t(0); };
    return true;
  }
  // One GUI frame with its draw, which lists the buttons the pointer may hit.
  static void Frame() {
    KelGuiFrame(-1);
    KelGuiDraw(0);
  }
  // A left click at a stage point, the pointer there first.
  static void Click(int x, int y) {
    Frame();
    KelPostMouse(x, y);
    Frame();
    KelPostKey(0, 0, 1);
    Frame();
    KelPostKey(0, 1, 1);
    for (int i = 0; i < 3; ++i) Frame();
  }
  TestSettingsStore store_;
  GuiTestFolder folder_;
};

TEST_F(GuiHost, PauseLoadsMainBEAndItsCallsReachTheHandlers) {
  EXPECT_EQ(g_cursorShows, 1);  // shown at start (hideCursor 0)
  ASSERT_EQ(KelFindMovie("gui_new/mainBE", false), nullptr);
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  for (int i = 0; i < 3; ++i) KelGuiFrame(-1);
  MovieLoadHandle* shown = KelFindMovie("gui_new/mainBE", true);
  ASSERT_NE(shown, nullptr);
  const std::int32_t refsShown = shown->refs;
  EXPECT_STREQ(Settings::Instance().GetString("GUI/BE_RETURN_SCREEN"), "MAINPAUSE");
  // extern.GuiSetPracticeMode = 3 and extern.GuiShowMouse = 1 from the
  // movie's first frame.
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_MODE"), 29);
  EXPECT_GE(g_cursorShows, 3);  // the pause and the movie's own call
  const std::int32_t resume[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(178, resume, sizeof resume);
  for (int i = 0; i < 3; ++i) KelGuiFrame(-1);
  EXPECT_EQ(Settings::Instance().GetInt("PRACTICE_MODE"), 11) << "the resume called RestoreDazuriPauseMenu";
  // _level0 lets go of the movie; only the runtime's own entry holds it.
  MovieLoadHandle* after = KelFindMovie("gui_new/mainBE", false);
  ASSERT_NE(after, nullptr);
  EXPECT_LT(after->refs, refsShown);
  EXPECT_EQ(after->refs, 1);
}

std::vector<std::int32_t> g_played;

TEST_F(GuiHost, SoundsPlayTheirLookupEntrysSampleAtTheMenuEffectsVolume) {
  EXPECT_EQ(g_KelUserFunctions.startSound, nullptr) << "without audio nothing starts";
  KelGuiShutdown();
  Settings::Instance().SetInt("AUDIO", 1);
  Settings::Instance().SetInt("OPTIONS/MENUSFXVOLUME", 40);
  KelGuiInitialize(0);
  ASSERT_NE(g_KelUserFunctions.startSound, nullptr);
  g_played.clear();
  KelGetHostServices().playSample = [](int bank, int sample, int volume) {
    g_played.insert(g_played.end(), {bank, sample, volume});
  };
  const std::int32_t entry[3] = {7, 31, 4};  // bank handle, sound id, sample index
  g_KelUserFunctions.startSound(const_cast<std::int32_t*>(entry), 1);
  Settings::Instance().SetInt("OPTIONS/MENUSFXVOLUME", 250);
  g_KelUserFunctions.startSound(const_cast<std::int32_t*>(entry), 0);
  g_KelUserFunctions.startSound(nullptr, 0);
  EXPECT_EQ(g_played, (std::vector<std::int32_t>{7, 4, 40, 7, 4, 100}));
  KelGetHostServices().playSample = nullptr;
}

TEST_F(GuiHost, ARestartKeepsNothingOfTheMovies) {
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  KelGuiFrame(-1);
  ASSERT_NE(KelFindMovie("gui_new/mainBE", true), nullptr);
  KelGuiShutdown();
  KelGuiInitialize(1);
  EXPECT_EQ(KelMovieCount(), 0);
  EXPECT_EQ(KelGuiExpectedCrcCount(), 26);
}

std::vector<int> g_endings;

// The pause menu this build ships, read from its own archive, matches the
// CRC the host recorded for it at front-end start; the same archive with
// one byte changed ends the match (reason 1) and still shows.
TEST_F(GuiHost, TheShippedPauseMenuMatchesItsExpectedCrc) {
  std::ifstream in(OB2_ENGINE_SAMPLE_DATA "/data2/gui/gui_new/mainBE.big", std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(shipped.size(), 16u);
  KelGetHostServices().endMatch = [](int reason) { g_endings.push_back(reason); };
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  const std::int32_t resume[5] = {0, 0, 0, 0, 1};
  std::string changed = shipped;
  const std::string* const archives[2] = {&shipped, &changed};
  changed[changed.size() / 2] ^= 0x01;
  for (const std::string* archive : archives) {
    KelGuiShutdown();
    folder_.PutBytes("gui_new/mainBE.big", *archive);
    g_endings.clear();
    KelGuiInitialize(0);
    EVENTBUS_send(177, pause, sizeof pause);
    for (int i = 0; i < 3; ++i) KelGuiFrame(-1);
    EXPECT_NE(KelFindMovie("gui_new/mainBE", true), nullptr);
    EXPECT_EQ(g_endings, archive == &shipped ? std::vector<int>{} : std::vector<int>{1});
    EVENTBUS_send(178, resume, sizeof resume);
    KelGuiFrame(-1);
  }
  KelGetHostServices().endMatch = nullptr;
}

// The shipped pause menu's buttons, clicked: Resume asks for GuiResumeGame,
// Quit for GuiQuitGame, which also marks the quit (the match ends at its
// next frame); the resume of either closes the menu.
TEST_F(GuiHost, TheShippedPauseMenusButtonsResumeOrQuitTheMatch) {
  std::ifstream in(OB2_ENGINE_SAMPLE_DATA "/data2/gui/gui_new/mainBE.big", std::ios::binary);
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(shipped.size(), 16u);
  // The buttons lie at stage (520, 790) to (920, 900) and (1000, 790) to
  // (1400, 900).
  struct Case {
    const char* name;
    int x, y;
    std::int32_t quit;
  } const cases[] = {{"resume", 720, 845, 0}, {"quit", 1200, 845, 1}, {"beside the buttons", 960, 845, -1}};
  for (const Case& c : cases) {
    KelGuiShutdown();
    folder_.PutBytes("gui_new/mainBE.big", shipped);
    KelGuiInitialize(0);
    GuiDazuri() = GuiDazuriFlags();
    static std::vector<std::int32_t> resumes;
    resumes.clear();
    EVENTBUS_clear();
    GuiRegisterMatchListeners();
    EVENTBUS_register(178, 20, [](std::int32_t, const void* payload) {
      resumes.push_back(static_cast<const std::int32_t*>(payload)[4]);
    });
    const std::int32_t pause[5] = {0, 0, 0, 0, 1};
    EVENTBUS_send(177, pause, sizeof pause);
    for (int i = 0; i < 3; ++i) KelGuiFrame(-1);
    ASSERT_NE(KelFindMovie("gui_new/mainBE", true), nullptr) << c.name;
    ASSERT_TRUE(IsPauseMenuShown()) << c.name;
    // The drawing walk lists the buttons the pointer may hit.
    const auto frame = [] {
      KelGuiFrame(-1);
      KelGuiDraw(0);
    };
    frame();
    KelPostMouse(c.x, c.y);
    frame();
    KelPostKey(0, 0, 1);
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_TRUE(IsPauseMenuShown()) << c.name << ": the press alone does nothing";
    KelPostKey(0, 1, 1);
    for (int i = 0; i < 3; ++i) frame();
    if (c.quit < 0) {
      EXPECT_TRUE(IsPauseMenuShown()) << c.name;
      EXPECT_TRUE(resumes.empty()) << c.name;
      const std::int32_t resume[5] = {0, 0, 0, 0, 1};
      EVENTBUS_send(178, resume, sizeof resume);
      KelGuiFrame(-1);
    } else {
      EXPECT_FALSE(IsPauseMenuShown()) << c.name;
      EXPECT_EQ(resumes, std::vector<std::int32_t>{1}) << c.name << ": one resume, with the pausing user's value";
    }
    EXPECT_EQ(GuiDazuri().quitRequested, c.quit > 0 ? 1 : 0) << c.name;
  }
  EVENTBUS_clear();
  GuiDazuri() = GuiDazuriFlags();
}

// The draw keeps the stage's screen offset for the input poll: 160 units
// off a 4:3 stage, none off a widescreen one.
TEST_F(GuiHost, TheDrawKeepsTheScreenOffsetForThePointer) {
  const std::pair<int, float> cases[] = {{0, -160.0f}, {1, 0.0f}, {2, -160.0f}};
  for (const auto& c : cases) {
    Settings::Instance().SetInt("OPTIONS/WIDESCREEN", c.first);
    KelGuiDraw(0);
    float x = 1, y = 1;
    KelGuiScreenOffset(&x, &y);
    EXPECT_EQ(x, c.second) << "widescreen " << c.first;
    EXPECT_EQ(y, 0.0f);
  }
  Settings::Instance().SetInt("OPTIONS/WIDESCREEN", 0);
}

struct CameraCall {
  std::int32_t mode, height, zoom;
  bool operator==(const CameraCall& o) const { return mode == o.mode && height == o.height && zoom == o.zoom; }
};
std::vector<CameraCall> g_cameraCalls;
std::int32_t g_cameraMode = 0;

// The shipped pause menu's camera screen: Camera opens it with the cameras
// the engine lists; one chosen there is selected with the user's height
// and zoom, kept as the camera option, and the menu comes back (its Resume
// answers again); Back changes nothing.
TEST_F(GuiHost, TheShippedPauseMenusCameraScreenSelectsACamera) {
  ASSERT_TRUE(ShippedMenuOwnedHere());
  GuiFlowServices& v = GuiGetFlowServices();
  v.cameraExists = [] { return true; };
  v.cameraMode = [] { return g_cameraMode; };
  v.setCamera = [](std::int32_t mode, std::int32_t height, std::int32_t zoom) {
    g_cameraCalls.push_back({mode, height, zoom});
    g_cameraMode = mode;
  };
  g_cameraCalls.clear();
  g_cameraMode = 0;
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/CAMERA_HEIGHT", 40);
  s.SetInt("OPTIONS/CAMERA_ZOOM", 69);
  s.SetInt("OPTIONS/CAMERA", 0);
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  for (int i = 0; i < 3; ++i) Frame();
  ASSERT_TRUE(IsPauseMenuShown());
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2) << "the menu reports pause/80_pause";
  // The camera button lies at stage (810, 470) to (955, 560).
  Click(882, 515);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 1) << "the camera screen reports pause/82_cam";
  GWStringC text;
  ToString(KelGetMember(KelLevel(0), GWStringC("name7")), text);
  EXPECT_STREQ(text.c_str(), "$10021");
  // Without the debug free camera the ninth place stays hidden.
  for (const char* path : {"camera8._visible", "cameraName8._visible", "camera7._visible"}) {
    KelValue* v = KelActionInterpreter::Get()->getVariable(KelLevel(0), nullptr, GWStringC(path), false, false);
    ToString(v, text);
    EXPECT_STREQ(text.c_str(), path[6] == '7' ? "true" : "false") << path;
  }
  // The second entry (camera id 5) lies at (820, 380) to (1120, 470).
  Click(970, 425);
  EXPECT_EQ(g_cameraCalls, (std::vector<CameraCall>{{5, 4, 7}})) << "(40 + 1) / 10 and (69 + 1) / 10";
  EXPECT_EQ(s.GetInt("OPTIONS/CAMERA"), 5);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2) << "back on the menu";
  // Back, at (760, 790) to (1160, 900), leaves the camera as it is.
  Click(882, 515);
  Click(960, 845);
  EXPECT_EQ(g_cameraCalls.size(), 1u);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2);
  EXPECT_TRUE(IsPauseMenuShown());
  Click(720, 845);
  EXPECT_FALSE(IsPauseMenuShown()) << "the menu's Resume answers after the camera screen";
}

// The shipped pause menu's substitution screen, over a side of three: two
// on the pitch (10 the keeper, 11) and one on the bench (12). Subs opens it
// with the two lists and the substitutions left; a player picked in each
// list and Substitute queue the substitution for the match's next stoppage,
// which the screen then lists as waiting, one substitution fewer left.
TEST_F(GuiHost, TheShippedPauseMenusSubstitutionScreenQueuesASubstitution) {
  ASSERT_TRUE(ShippedMenuOwnedHere());
  GuiFlowServices& v = GuiGetFlowServices();
  v.matchState = [] { return std::int32_t(1); };
  v.frontEndActive = [] { return false; };
  v.controllerMachine = [] { return std::int32_t(0); };
  v.substitutions = [](GuiSubstitution* out, int max) {
    int n = 0;
    for (const SubsQueueEntry& e : SUBS_state().pending)
      if (e.active && n < max) out[n++] = GuiSubstitution{true, e.team, e.keyOff, e.keyOn};
    return n;
  };
  v.playerName = [](std::int32_t side, std::int32_t id) {
    return std::string(TEAM_findPlayerData(&TEAM_getData(side), id)->names[0].c_str());
  };
  TEAM_DATA_T& t = TEAM_getData(0);
  TEAM_reset(&t, true, 1);
  t.teamId = 1;
  t.formationId = 1;
  t.playerCount = 3;
  const std::int32_t keys[3] = {10, 11, 12}, slots[3] = {0, 5, 32}, preferred[3] = {0, 5, 9};
  for (int i = 0; i < 3; ++i) {
    t.players[i].key = keys[i];
    t.players[i].slot = slots[i];
    t.players[i].preferredPosition = preferred[i];
    t.players[i].names[0] = InlineString(("P" + std::to_string(keys[i])).c_str());
  }
  TEAM_DEF_T& record = TEAM_getRecord(0);
  const TEAM_DEF_T saved = record;
  Player onPitch[2]{};
  for (int i = 0; i < 2; ++i) {
    onPitch[i].index = i;
    onPitch[i].id = keys[i];
    onPitch[i].dataIndex = i;
    onPitch[i].team = &record;
    record.players[i] = &onPitch[i];
  }
  record.playerCount = 2;
  SUBS_state() = SubsState{};
  SUBS_state().subsLeft[0] = 3;
  FORMATION_DEF f{};
  std::strcpy(f.name, "4-4-2");
  f.id = 1;
  f.count = 11;
  FORMATION_setDatabaseEntries(&f, 1);
  const auto shown = [](const char* name) {
    GWStringC text;
    ToString(KelActionInterpreter::Get()->getVariable(KelLevel(0), nullptr, GWStringC(name), false, false), text);
    return std::string(text.c_str());
  };
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  for (int i = 0; i < 3; ++i) Frame();
  Settings& s = Settings::Instance();
  s.SetInt("FE_DMA_USAGE", 0);
  // The substitutions button lies at stage (480, 470) to (625, 560).
  Click(552, 515);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2) << "the screen reports pause/85_squad";
  EXPECT_EQ(shown("offName0"), "P10");
  EXPECT_EQ(shown("offName1"), "P11");
  EXPECT_EQ(shown("offName2"), "");
  EXPECT_EQ(shown("onName0"), "P12");
  EXPECT_EQ(shown("offMark._visible"), "false") << "nothing picked yet";
  EXPECT_EQ(shown("offRow1._visible"), "true");
  EXPECT_EQ(shown("offRow2._visible"), "false");
  EXPECT_EQ(shown("onRow1._visible"), "false");
  EXPECT_EQ(shown("sheet.subsleft"), "3");
  EXPECT_EQ(shown("queue0"), "");
  // Substitute with one list picked only asks for nothing; the second
  // pitch row (stage y 418 to 452), the first bench row and Substitute
  // (stage (490, 830) to (790, 920)) ask for 11 off and 12 on.
  Click(700, 435);
  EXPECT_EQ(shown("offMark._visible"), "true");
  EXPECT_EQ(shown("offMark._y"), "418") << "the mark over the row picked";
  Click(640, 875);
  EXPECT_FALSE(SUBS_isPending());
  Click(1200, 397);
  Click(640, 875);
  EXPECT_TRUE(SUBS_isPending());
  EXPECT_EQ(SUBS_countPending(0), 1);
  const SubsQueueEntry& e = SUBS_state().pending[0];
  EXPECT_EQ(e.keyOff, 11);
  EXPECT_EQ(e.keyOn, 12);
  EXPECT_EQ(shown("sheet.subsleft"), "2");
  EXPECT_EQ(shown("queue0"), "P11  >  P12");
  EXPECT_EQ(shown("queue1"), "");
  // Back, at (1130, 830) to (1430, 920), brings the menu back; its Resume
  // answers.
  Click(1280, 875);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2);
  Click(720, 845);
  EXPECT_FALSE(IsPauseMenuShown());
  record = saved;
  FORMATION_freeTable();
  SUBS_state() = SubsState{};
}

std::vector<std::int32_t> g_viewerEvents;
std::vector<std::int32_t> g_buttonSets;
int g_playerResets = 0;

// While saved highlights play, the shipped pause menu is the highlight
// viewer: event 182 opens it on its viewer screen (no pause menu behind
// it); Resume replay closes it and the replay goes on, End replay closes it
// and ends the replay (the player reset, the reel's end and the end of
// playback).
TEST_F(GuiHost, TheShippedPauseMenuIsTheHighlightViewerWhileSavedHighlightsPlay) {
  ASSERT_TRUE(ShippedMenuOwnedHere());
  GuiFlowServices& v = GuiGetFlowServices();
  v.applyButtonSet = [](std::int32_t set) { g_buttonSets.push_back(set); };
  v.resetHighlightPlayer = [] { ++g_playerResets; };
  g_viewerEvents.clear();
  g_buttonSets.clear();
  g_playerResets = 0;
  for (std::int32_t id : {175, 180})
    EVENTBUS_register(id, id == 175 ? 4 : 0, [](std::int32_t event, const void* payload) {
      g_viewerEvents.push_back(event);
      if (event == 175) g_viewerEvents.push_back(*static_cast<const std::int32_t*>(payload));
    });
  Settings& s = Settings::Instance();
  s.SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  const auto frameOf = [] {
    GWStringC text;
    ToString(KelActionInterpreter::Get()->getVariable(KelLevel(0), nullptr, GWStringC("_currentframe"), false,
                                                      false),
             text);
    return std::string(text.c_str());
  };
  struct Case {
    const char* name;
    int x, y;
    std::vector<std::int32_t> events;
    int resets;
  } const cases[] = {{"Resume replay", 720, 845, {}, 0}, {"End replay", 1200, 845, {175, 0, 180}, 1}};
  for (const Case& c : cases) {
    g_viewerEvents.clear();
    g_buttonSets.clear();
    g_playerResets = 0;
    EVENTBUS_send(182);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_NE(KelLevel(0), nullptr) << c.name;
    EXPECT_EQ(frameOf(), "5") << c.name << ": the viewer screen";
    EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 1) << c.name << ": it reports pause/83_repl";
    EXPECT_FALSE(IsPauseMenuShown()) << c.name;
    // Resume replay lies at stage (520, 790) to (920, 900), End replay at
    // (1000, 790) to (1400, 900).
    Click(c.x, c.y);
    MovieLoadHandle* movie = KelFindMovie("gui_new/mainBE", false);
    ASSERT_NE(movie, nullptr) << c.name;
    EXPECT_EQ(movie->refs, 1) << c.name << ": the viewer closed, _level0 let go of it";
    EXPECT_EQ(g_buttonSets, (std::vector<std::int32_t>{0, 2})) << c.name;
    EXPECT_EQ(g_viewerEvents, c.events) << c.name;
    EXPECT_EQ(g_playerResets, c.resets) << c.name;
  }
  s.SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
}

// The values on the collector's list.
int CollectedValues() {
  int n = 0;
  for (KelValue* v = KelGC::Head(); v; v = KelGC::GetNextGCKelValue(v)) ++n;
  return n;
}

// A menu that keeps an object holding itself (o.me = o): reference counts
// never free it once the menu is gone.
const char* const kCycleMenu =
    "movie duration 40\n"
    "frame\n"
    "actions\n"
    "  Push \"o\" 0 \"Object\"\n"
    "  NewObject\n"
    "  SetVariable\n"
    "  Push \"o\"\n"
    "  GetVariable\n"
    "  Push \"me\" \"o\"\n"
    "  GetVariable\n"
    "  SetMember\n"
    "  Stop\n"
    "end\n";

// The flow asks for a collection when it replaces or empties a screen, so
// what a closed menu left in cycles goes at the next update: every pause
// and resume ends with as many collected values as the one before.
TEST_F(GuiHost, WhatAClosedMenuLeftInCyclesIsCollected) {
  KelGuiShutdown();
  folder_.PutMovie("gui_new/mainBE.big", "mainBE", kCycleMenu);
  KelGuiInitialize(0);
  std::vector<int> afterResume;
  for (int pause = 0; pause < 3; ++pause) {
    const std::int32_t words[5] = {0, 0, 0, 0, 1};
    EVENTBUS_send(177, words, sizeof words);
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_TRUE(IsPauseMenuShown());
    EVENTBUS_send(178, words, sizeof words);
    for (int i = 0; i < 3; ++i) Frame();
    afterResume.push_back(CollectedValues());
  }
  EXPECT_EQ(afterResume[1], afterResume[0]);
  EXPECT_EQ(afterResume[2], afterResume[0]);
}

std::vector<std::pair<int, std::int32_t>> g_volumes;

// The shipped pause menu's options screen: it shows the three volumes, a
// step lowers or raises one by 10 within 0 to 100 and makes it audible at
// once, and Back brings the menu back.
TEST_F(GuiHost, TheShippedPauseMenusOptionsScreenStepsTheVolumes) {
  ASSERT_TRUE(ShippedMenuOwnedHere());
  GuiFlowServices& v = GuiGetFlowServices();
  v.audioState = [] { return std::int32_t(1); };
  v.setVolumeGroup = [](int group, std::int32_t value) { g_volumes.emplace_back(group, value); };
  g_volumes.clear();
  Settings& s = Settings::Instance();
  s.SetInt("OPTIONS/MUSICVOLUME", 70);
  s.SetInt("OPTIONS/GAMESFXVOLUME", 5);
  s.SetInt("OPTIONS/COMMENTARYVOLUME", 100);
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  const auto shown = [](const char* name) {
    GWStringC text;
    ToString(KelActionInterpreter::Get()->getVariable(KelLevel(0), nullptr, GWStringC(name), false, false), text);
    return std::string(text.c_str());
  };
  for (int i = 0; i < 3; ++i) Frame();
  // The options button lies at stage (965, 470) to (1110, 560).
  Click(1037, 515);
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 1) << "the options screen reports pause/5b_gsett";
  EXPECT_EQ(shown("volume0"), "70");
  EXPECT_EQ(shown("volume2"), "100");
  // Rows 130 apart from stage y 400: lower at x 960 to 1050, raise at 1190 to 1280.
  Click(1005, 445);  // music down
  Click(1005, 575);  // game effects down, to 0 and no lower
  Click(1235, 705);  // commentary up, kept at 100
  EXPECT_EQ(g_volumes, (std::vector<std::pair<int, std::int32_t>>{{1, 60}, {2, 0}, {0, 100}}));
  EXPECT_EQ(s.GetInt("OPTIONS/MUSICVOLUME"), 60);
  EXPECT_EQ(s.GetInt("OPTIONS/GAMESFXVOLUME"), 0);
  EXPECT_EQ(s.GetInt("OPTIONS/COMMENTARYVOLUME"), 100);
  EXPECT_EQ(shown("volume0"), "60");
  Click(960, 845);  // Back
  EXPECT_EQ(s.GetInt("FE_DMA_USAGE"), 2) << "back on the menu";
  Click(720, 845);
  EXPECT_FALSE(IsPauseMenuShown());
}

TEST_F(GuiHost, GremlinsWaitNinetyFramesAfterRealInput) {
  Settings::Instance().SetInt("KEL_GREMLINS", 1);  // bound: the host sees it at once
  static int posted = 0;
  KelGetGuiServices().pollInput = [] { return posted; };
  posted = 1;
  KelGuiFrame(16);
  // The poll set the pause, and the same frame's gremlin step used one.
  EXPECT_EQ(KelGuiGremlinPause(), 89);
  posted = 0;
  for (int i = 0; i < 88; ++i) KelGuiFrame(16);
  EXPECT_EQ(KelGuiGremlinPause(), 1);
  KelGuiFrame(16);
  EXPECT_EQ(KelGuiGremlinPause(), 0);
  Settings::Instance().SetInt("KEL_GREMLINS", 0);
  KelGetGuiServices() = KelGuiServices();
}

TEST(GuiHostParts, WidescreenTransforms) {
  struct Case {
    std::int32_t mode;
    float width, offset;
  } cases[] = {{0, 1600, -160}, {1, 1920, 0}, {2, 1920, -160}};
  for (const Case& c : cases) {
    const KelGuiStageTransform t = KelGuiTransformFor(c.mode);
    EXPECT_EQ(t.stageWidth, c.width) << c.mode;
    EXPECT_EQ(t.offsetX, c.offset) << c.mode;
    // Stage x from -offset to -offset + width fills the screen.
    EXPECT_EQ(-t.offsetX + t.stageWidth, c.mode == 1 ? 1920 : c.mode == 0 ? 1760 : 2080);
  }
  EXPECT_EQ(KelGuiInitParameters().newInstances, 560);
  EXPECT_EQ(KelGuiInitParameters().pendingValues, 16384);
}

TEST(GuiHostParts, FontTable) {
  KelGuiResetFonts();
  EXPECT_EQ(KelGuiAddFont("a", 1), 0);
  EXPECT_EQ(KelGuiAddFont("b", 2), 1);
  for (int i = 2; i < kKelGuiFonts; ++i) EXPECT_EQ(KelGuiAddFont("x", i), i);
  EXPECT_EQ(KelGuiAddFont("full", 99), 0);
  KelGuiResetFonts();
}


TEST(GuiHostParts, CountDownExpiresAfterItsFrames) {
  struct Probe : CountDown<AsyncMetaData> {
    std::vector<std::string> expired;
    void OnExpired(AsyncMetaData& m) override { expired.emplace_back(m.name); }
  } c;
  AsyncMetaData a, b;
  std::strcpy(a.name, "zero");
  std::strcpy(b.name, "three");
  EXPECT_TRUE(c.Add(a, 0));
  EXPECT_TRUE(c.Add(b, 3));
  c.Tick();
  EXPECT_EQ(c.expired, std::vector<std::string>{"zero"});
  c.Tick();
  c.Tick();
  EXPECT_EQ(c.expired.size(), 1u);
  c.Tick();
  EXPECT_EQ(c.expired, (std::vector<std::string>{"zero", "three"}));
  for (int i = 0; i < 32; ++i) EXPECT_TRUE(c.Add(a, 5));
  EXPECT_FALSE(c.Add(a, 5));
  EXPECT_FALSE(KelGuiDeferLoad(std::string(256, 'n').c_str(), nullptr, 1));
}

}  // namespace
