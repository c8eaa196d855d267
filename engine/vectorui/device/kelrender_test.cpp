// The vector-UI host's render services on the stand-in device: a movie with
// filled, transformed, colour-transformed, textured and masked rectangles,
// a text field in DejaVu Sans and a button, assembled with its meshes and
// image by the movie tools, loaded through the GUI host, drawn by its GUI
// pass and read back; an independent Pillow raster of the same scene
// checks each widescreen mode, and a click on the button checks the frame
// after it. With OB2_KEL_SHOT naming a folder the frames are kept there as
// PNG pictures (device beside reference).
#include "engine/vectorui/device/kelrender.h"

#include "engine/interface/parmatch.h"
#include "engine/main/gameloop.h"
#include "engine/main/matchstep.h"
#include "engine/main/services.h"
#include "engine/main/startup.h"
#include "engine/presentation/choreo/choreo.h"
#include "engine/presentation/choreo/replaycontrol.h"
#include "engine/vectorui/device/kelengine.h"
#include "engine/vectorui/flow/guicall.h"
#include "engine/vectorui/host/drawhost.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/hud/font/fonthost.h"
#include "engine/hud/popup/popup.h"
#include "engine/hud/popup/popuprules.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/platform/shell/shell.h"
#include "engine/platform/sys/archive.h"
#include "engine/platform/sys/asyncfile.h"
#include "engine/platform/sys/filesys.h"
#include "engine/sim/match/eventbus.h"
#include "engine/render/frame/screen_testing.h"
#include "engine/render/frame/sgrview.h"
#include "engine/render/geometry/testdevice.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/host/drawhost.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/kelruntime.h"
#include "engine/vectorui/runtime/movies.h"
#include "engine/vectorui/runtime/stage.h"
#include "platform/testing/ftreference.h"
#include "platform/testing/runfolder.h"
#include "platform/testing/sourcedir.h"
#include "tools/kelasm/kelarchive.h"

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 480, kHeight = 300;

// The movie tools' meshed shapes and listed images: what they refuse, and
// the archive members a movie ships with.
TEST(KelMovieArchive, ShapesWithAFillOrAnImageShipTheirMeshesAndTheImagesTheirFile) {
  struct Case {
    const char* body;
    const char* error;  // null: assembles
  };
  const Case cases[] = {
      {"shape 2 0 0 10 10 fill 0xFF00FF00\nimage 3 1 1 0xFFFFFFFF\nshape 4 0 0 5 5 image 3\n", nullptr},
      {"shape 2 0 0 10 10 fill\n", "usage: shape"},
      {"shape 2 0 0 10 10 stroke 0xFF000000\n", "usage: shape"},
      {"image 3 2 2 0xFFFFFFFF\n", "an image lists WIDTH x HEIGHT pixels"},
      {"image 3 0 1\n", "width"},
      {"shape 2 0 0 10 10\nshape 4 0 0 5 5 image 2\n", "which is no image character"},
  };
  for (const Case& c : cases) {
    kelasm::Output out;
    std::string error;
    const bool ok = kelasm::Assemble(std::string("movie\nframe\n") + c.body, &out, &error);
    if (!c.error) {
      ASSERT_TRUE(ok) << error;
      ASSERT_EQ(out.meshes.size(), 2u);
      EXPECT_EQ(out.meshes[0].fill, 0xFF00FF00u);
      EXPECT_EQ(out.meshes[1].image, 3);
      const archivewriter::Bytes big = kelasm::MovieArchive("m", out);
      std::vector<std::string> names;
      for (std::uint32_t i = 0; i < ARCHIVE_count(big.data(), big.size()); ++i) {
        char name[64];
        ASSERT_TRUE(ARCHIVE_memberName(big.data(), big.size(), i, name, sizeof name));
        names.emplace_back(name);
      }
      EXPECT_EQ(names, (std::vector<std::string>{"m.kel", "m.const", "2.em", "4.em", "m.fsh"}));
    } else {
      EXPECT_FALSE(ok) << c.body;
      EXPECT_NE(error.find(c.error), std::string::npos) << c.body << " gave: " << error;
    }
  }
}

class KelRenderFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = TemporaryFolderUntilExit("ob2_kelrender_");
    ASSERT_FALSE(dir_.empty());
    fs::create_directories(fs::path(dir_) / "fe");
    fe_ = dir_ + "/fe/";
    Settings::Instance().SetString("FE_DIR", fe_.c_str());
    Settings::Instance().SetInt("AUDIO", 0);
    FILESYS_init(0, 0, 0);
    ASYNCFILE_init(64, 0);
    ASSERT_TRUE(screen_.Open(kWidth, kHeight));
    regular_ = platform::testing::ReadFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(regular_.empty());
    const FontTableEntry table[1] = {{regular_.data(), regular_.size()}};
    FontHostStart(table, 1);
    // The source movie, assembled with its meshes and image.
    std::ifstream in(TestSourceDir() / "engine/vectorui/device/testdata/scene.kas", std::ios::binary);
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    kelasm::Output out;
    std::string error;
    ASSERT_TRUE(kelasm::Assemble(source, &out, &error)) << error;
    ASSERT_EQ(out.meshes.size(), 8u);
    const archivewriter::Bytes big = kelasm::MovieArchive("scene", out);
    std::ofstream(fe_ + "scene.big", std::ios::binary)
        .write(reinterpret_cast<const char*>(big.data()), static_cast<std::streamsize>(big.size()));
    GuiGetFlowServices() = GuiFlowServices();
    GuiGetFlowServices().showCursor = [](bool) {};
    KelGuiResetFonts();
    KelGuiAddFont("DejaVu Sans", 0);
    KelRenderInstall();
    KelGuiPreload();
    KelGuiInitialize(0);
  }
  void TearDown() override {
    KelGuiShutdown();
    KelRenderRemove();
    KelGuiResetFonts();
    FontHostStop();
    GuiGetFlowServices() = GuiFlowServices();
    screen_.Close();
    ASYNCFILE_shutdown();
    FILESYS_shutdown();
  }
  void Load() {
    KelLoadMovieInto("scene", "_level0");
    for (int i = 0; i < 3; ++i) KelGuiFrame(16);
    ASSERT_NE(KelLevel(0), nullptr);
  }
  std::vector<std::uint32_t> Draw(int widescreen, int frontEndPass = 1) {
    Settings::Instance().SetInt("OPTIONS/WIDESCREEN", widescreen);
    SGR_setClearColour(0, 0, 0);
    SGR_beginFrame(true);
    KelRenderResetCounters();
    KelGuiDraw(frontEndPass);
    std::vector<std::uint32_t> px = ReadBackBuffer();
    SGR_endFrame();
    return px;
  }
  // Runs the Pillow check on a frame; its answer and report.
  void Check(const std::vector<std::uint32_t>& px, int widescreen, bool clicked, const char* name) {
    ASSERT_EQ(px.size(), std::size_t(kWidth) * kHeight);
    std::string rgba;
    for (std::uint32_t p : px) {
      rgba += char(p >> 16 & 255);
      rgba += char(p >> 8 & 255);
      rgba += char(p & 255);
      rgba += char(255);
    }
    const std::string frame = dir_ + "/" + name + ".rgba";
    std::ofstream(frame, std::ios::binary) << rgba;
    const char* shots = std::getenv("OB2_KEL_SHOT");
    const std::string png = std::string(shots ? shots : dir_.c_str()) + "/" + name + ".png";
    const std::string script = (TestSourceDir() / "engine/vectorui/device/testdata/check_frame.py").string();
    const std::string cmd = "/usr/bin/python3 '" + script + "' '" + frame + "' " + std::to_string(kWidth) + " " +
                            std::to_string(kHeight) + " " + std::to_string(widescreen) + " " + (clicked ? "1" : "0") +
                            " '" + png + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << name;
  }
  TestSettingsStore store_;
  TestScreen screen_;
  std::vector<std::uint8_t> regular_;
  std::string dir_, fe_;
};

TEST_F(KelRenderFrame, TheSceneMatchesAPillowRasterInEachWidescreenMode) {
  Load();
  const KelRenderCounters& loaded = KelRenderCount();
  EXPECT_EQ(loaded.liveObjects, 8) << "one model instance per meshed shape";
  for (int wide = 0; wide <= 2; ++wide) {
    const std::vector<std::uint32_t> px = Draw(wide);
    const KelRenderCounters& c = KelRenderCount();
    // Seven fills, the picture, the button's up state and the mask's own
    // write; the text field's one sprite.
    EXPECT_EQ(c.meshDraws, 10) << wide;
    EXPECT_EQ(c.maskWrites, 1) << wide;
    EXPECT_EQ(c.spriteDraws, 1) << wide;
    EXPECT_EQ(c.liveSprites, 1) << wide;
    Check(px, wide, false, ("scene" + std::to_string(wide)).c_str());
  }
}

TEST_F(KelRenderFrame, AClickOnTheButtonHidesTheRedRectangle) {
  Load();
  // The drawing walk lists the buttons the input hits, so each step is
  // drawn before the next. Stage units: the button lies at (1450, 100),
  // 300 by 200; key 0 of device 1 is the primary button (0 down, 1 up).
  (void)Draw(1);
  KelPostMouse(1500, 150);
  KelGuiFrame(16);
  (void)Draw(1);
  KelPostKey(0, 0, 1);
  KelGuiFrame(16);
  (void)Draw(1);
  KelPostKey(0, 1, 1);
  KelGuiFrame(16);
  KelGuiFrame(16);
  Check(Draw(1), 1, true, "clicked");
}

TEST_F(KelRenderFrame, TheAlternativeBlendTakesColoursAsMultipliedAndThePassLeavesNoStateBehind) {
  Load();
  // The half-transparent green square, at (1500, 800) in stage units.
  auto green = [](const std::vector<std::uint32_t>& px) { return int(px[std::size_t(225) * kWidth + 400] >> 8 & 255); };
  EXPECT_NEAR(green(Draw(1)), 128, 3) << "normal: the colour times its alpha over black";
  KelGetGuiServices().alternativeBlend = [] { return true; };
  EXPECT_NEAR(green(Draw(1)), 255, 3) << "alternative: the colour as it stands over black";
  KelGetGuiServices().alternativeBlend = nullptr;
  EXPECT_NEAR(green(Draw(1)), 128, 3) << "each draw chooses again";
  DWORD stencil = 1, writes = 0;
  GWGL::GetDeviceHolder().GetRenderState(D3DRS_STENCILENABLE, &stencil);
  GWGL::GetDeviceHolder().GetRenderState(D3DRS_COLORWRITEENABLE, &writes);
  EXPECT_EQ(stencil, DWORD(FALSE)) << "the mask's stencil test ends with the pass";
  EXPECT_EQ(writes, 15u);
}

TEST_F(KelRenderFrame, RemovingTheServicesFreesWhatTheyHold) {
  Load();
  (void)Draw(1);
  EXPECT_EQ(KelRenderCount().liveSprites, 1);
  KelGuiShutdown();
  EXPECT_EQ(KelRenderCount().liveObjects, 0) << "the host's stop destroyed every shape";
  EXPECT_EQ(KelRenderCount().liveSprites, 0) << "and every text sprite";
  KelRenderRemove();
  EXPECT_FALSE(KelRenderInstalled());
  EXPECT_EQ(KelGetDrawServices().drawMesh, nullptr);
  EXPECT_EQ(KelGetHostServices().createRenderObject, nullptr);
  KelRenderInstall();  // for the fixture's own stop
}

// The engine's seams start and stop the GUI on the render services; the
// match tick's flow step runs GUI frames; the frame entries do nothing
// once the GUI has stopped.
// A text of the sample's English language database, read from its source
// ("row ID \"TEXT\""): the pause menu names its title and its button by
// number.
std::string SampleEnglishText(std::int32_t id) {
  std::ifstream in(OB2_SAMPLE_ENGLISH);
  const std::string key = "row " + std::to_string(id) + " \"";
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0 && line.size() > key.size()) return line.substr(key.size(), line.size() - key.size() - 1);
  return {};
}

class KelEngineSeams : public KelRenderFrame {
 protected:
  void SetUp() override {
    KelRenderFrame::SetUp();
    KelGuiShutdown();
    KelRenderRemove();
    KelEngineInstall();
  }
  // The language database the engine reads is not open here: the texts come
  // from the sample's source (after the front end's start, which installs
  // the database's).
  static void UseSampleTexts() {
    KelGetDrawServices().languageText = [](int id) { return SampleEnglishText(id); };
  }
  void TearDown() override {
    MAIN_callSeam("vector-UI flow shutdown");
    MAIN_setVectorUi(nullptr);
    KelRenderInstall();
    KelGuiInitialize(0);
    KelRenderFrame::TearDown();
  }
  // Event 177 loads the sample pause menu; its archive is read on the file
  // layer's threads, so the GUI frames poll until it is delivered.
  bool OpenThePauseMenu() {
    const std::int32_t pause[5] = {0, 0, 0, 0, 1};
    EVENTBUS_send(177, pause, sizeof pause);
    for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/mainBE", true)); ++i) {
      MAIN_vectorUi().UpdateFlow();
      std::this_thread::yield();
    }
    if (!KelFindMovie("gui_new/mainBE", true)) return false;
    MAIN_vectorUi().UpdateFlow();
    return true;
  }
  // Event 178 takes it away again.
  void CloseThePauseMenu() {
    const std::int32_t resume[5] = {0, 0, 0, 0, 1};
    EVENTBUS_send(178, resume, sizeof resume);
    for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  }
};

TEST_F(KelEngineSeams, TheStartSeamRunsTheGuiAndTheMatchTickPlaysIt) {
  EXPECT_FALSE(KelEngineGuiRunning());
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  ASSERT_TRUE(KelEngineGuiRunning());
  // The pause listeners are a match's: none before a match starts, each
  // match's start registers them on the bus the last match's end cleared.
  EXPECT_EQ(EVENTBUS_listenerCount(177), 0);
  for (int match = 0; match < 2; ++match) {
    EVENTBUS_runMatchSetUps();
    EXPECT_EQ(EVENTBUS_listenerAt(177, 0), &GuiPauseEvent) << match;
    EXPECT_EQ(EVENTBUS_listenerAt(178, 0), &GuiPauseEvent) << match;
    EXPECT_EQ(EVENTBUS_listenerAt(183, 0), &GuiHighlightViewerEvent) << match;
    EVENTBUS_clear();
  }
  EXPECT_TRUE(KelRenderInstalled());
  EXPECT_NE(GuiGetFlowServices().setCamera, nullptr) << "the flow reaches the camera system";
  EXPECT_NE(GuiGetFlowServices().setVolumeGroup, nullptr) << "and the audio";
  // The highlight reel reaches the GUI: it takes the mouse and loads its
  // movies through the flow.
  Choreo::ReelFrontEnd& reel = Choreo::ReelFrontEndHooks();
  ASSERT_NE(reel.takeMouse, nullptr);
  ASSERT_NE(reel.loadMovie, nullptr);
  KelGuiOnlineMouse() = false;
  reel.takeMouse();
  EXPECT_TRUE(KelGuiOnlineMouse());
  reel.loadMovie("scene", "_level0");
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  ASSERT_NE(KelLevel(0), nullptr);
  EXPECT_EQ(KelRenderCount().liveObjects, 8);
  // The in-match pass draws the stage with the layer down too (a popup on
  // _level0); the layer only opens the overlay.
  EXPECT_FALSE(MAIN_vectorUi().OverlayOpen());
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 10);
  KelGuiLayerShown() = true;
  EXPECT_TRUE(MAIN_vectorUi().OverlayOpen());
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 10);
  MAIN_callSeam("vector-UI flow shutdown");
  EXPECT_FALSE(KelEngineGuiRunning());
  EXPECT_EQ(Choreo::ReelFrontEndHooks().loadMovie, nullptr) << "no movie loads into a stopped GUI";
  EXPECT_FALSE(KelRenderInstalled());
  EXPECT_FALSE(MAIN_vectorUi().OverlayOpen());
  MAIN_vectorUi().UpdateFlow();  // nothing runs on the stopped runtime
  KelGuiDraw(0);
  EVENTBUS_runMatchSetUps();
  EXPECT_EQ(EVENTBUS_listenerCount(177), 0) << "a stopped GUI hears no match";
}

// A run that plays saved highlights goes back to the front end when the reel
// sends its end (event 180), and frees the saved data; in a match the pause
// menu's highlight viewer sends the same event when it quits, and the match
// goes on.
TEST_F(KelEngineSeams, TheEndOfSavedHighlightsEndsOnlyASavedHighlightsRun) {
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  ASSERT_TRUE(KelEngineGuiRunning());
  struct Case {
    const char* name;
    std::int32_t playing;
    std::int32_t state;
  } cases[] = {{"a match", 0, 0}, {"saved highlights", 1, 3}};
  for (const Case& c : cases) {
    Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", c.playing);
    GuiSavedHighlightsBuffer() = "saved data";
    EVENTBUS_runMatchSetUps();  // the back end's start
    g_mainLoopState = 0;
    if (c.playing)
      EVENTBUS_send(180);  // the reel's end
    else
      EXPECT_EQ(GuiDispatch("GuiQuitHighlightReplay"), "");
    EXPECT_EQ(g_mainLoopState, c.state) << c.name;
    EXPECT_EQ(Settings::Instance().GetInt("PLAYING_SAVED_HIGHLIGHTS"), 0) << c.name;
    EXPECT_EQ(GuiSavedHighlightsBuffer().empty(), c.playing == 1) << c.name;
    EVENTBUS_clear();
  }
  g_mainLoopState = 0;
  GuiSavedHighlightsBuffer().clear();
  MAIN_callSeam("vector-UI flow shutdown");
}

// While a replay screen shows, the tick loop's front-end frames run the
// whole front-end frame: the input the loop posted pauses the gremlins, the
// gremlin tester runs, and the debug count-down of deferred loads ticks.
TEST_F(KelEngineSeams, TheTickLoopsFrontEndFrameRunsTheGremlinsAndTheCountDown) {
  MAIN_callSeam("vector-UI front end");
  ASSERT_TRUE(KelEngineGuiRunning());
  Settings::Instance().SetInt("KEL_GREMLINS", 1);
  Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 1);
  ASSERT_TRUE(KelGuiDeferLoad("gui_new/nothing", nullptr, 1));
  ASSERT_EQ(KelGuiCountDown().Waiting(), 1);
  MAIN_vectorUi().FrontEndTick(1);
  EXPECT_EQ(KelGuiGremlinPause(), 89) << "the posted input paused the tester, whose step used one frame";
  EXPECT_EQ(KelGuiCountDown().Waiting(), 1) << "one frame still to wait";
  MAIN_vectorUi().FrontEndTick(0);
  EXPECT_EQ(KelGuiGremlinPause(), 88);
  EXPECT_EQ(KelGuiCountDown().Waiting(), 0) << "expired on the second tick";
  Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 0);
  ASSERT_TRUE(KelGuiDeferLoad("gui_new/nothing", nullptr, 0));
  MAIN_vectorUi().FrontEndTick(0);
  EXPECT_EQ(KelGuiCountDown().Waiting(), 1) << "the count-down waits while the setting is not 1";
  Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 1);
  MAIN_vectorUi().FrontEndTick(0);
  EXPECT_EQ(KelGuiCountDown().Waiting(), 0);
  Settings::Instance().SetInt("KEL_GREMLINS", 0);
  Settings::Instance().SetInt("LAGGY_ASYNC_LOAD", 0);
  MAIN_callSeam("vector-UI flow shutdown");
}

// The engine's pause with the sample pause menu: event 177 loads
// "gui_new/mainBE" into _level0 and shows the GUI layer, the movie's frame
// asks the engine for the match facts and shows the teams and the score of
// the match's record;
// event 178 takes it away again.
TEST_F(KelEngineSeams, ThePauseShowsTheSamplePauseMenuWithTheMatchFacts) {
  Settings::Instance().SetString("FE_DIR", OB2_SAMPLE_GUI);
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  UseSampleTexts();
  // The match's start registers the GUI's match listeners.
  EVENTBUS_runMatchSetUps();
  ASSERT_TRUE(KelEngineGuiRunning());
  // The running match's record gives the facts.
  auto record = std::make_unique<Tarn::CParMatch>();
  std::strcpy(record->teams[0].teamName, "Reds");
  std::strcpy(record->teams[1].teamName, "Blues");
  record->teams[0].teamStats.numGoals = 2;
  record->teams[1].teamStats.numGoals = 1;
  MAIN_setMatchRecord(record.get());
  ASSERT_TRUE(OpenThePauseMenu());
  EXPECT_TRUE(MAIN_vectorUi().OverlayOpen());
  // The match flow holds the match while the loop's GUI reports the menu.
  EXPECT_TRUE(MAIN_vectorUi().PauseMenuShown());
  const std::vector<std::uint32_t> px = Draw(1, 0);
  const KelRenderCounters& c = KelRenderCount();
  EXPECT_EQ(c.meshDraws, 7) << "panel, bar, the five buttons";
  EXPECT_EQ(c.spriteDraws, 19)
      << "title, clock, the teams, the score, three facts' labels and six values, the buttons' labels";
  ASSERT_EQ(px.size(), std::size_t(kWidth) * kHeight);
  // The panel's colour at 7/8 opacity over black, away from its texts.
  const std::uint32_t panel = px[std::size_t(130) * kWidth + 190] & 0xffffff;
  EXPECT_NEAR(int(panel >> 16 & 255), 0x10 * 7 / 8, 2);
  EXPECT_NEAR(int(panel & 255), 0x28 * 7 / 8, 2);
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/pause.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
  CloseThePauseMenu();
  EXPECT_FALSE(MAIN_vectorUi().OverlayOpen());
  EXPECT_FALSE(MAIN_vectorUi().PauseMenuShown());
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 0);
  EVENTBUS_clear();
  GuiResetPauseState();
  MAIN_setMatchRecord(nullptr);
}

// While saved highlights play, event 182 opens the sample pause movie as
// the highlight viewer over the replay: the panel and its bar, the saved
// match's teams, score and time, and the two replay buttons with their
// labels; event 183 takes it away.
TEST_F(KelEngineSeams, TheHighlightViewerShowsOverSavedHighlights) {
  Settings::Instance().SetString("FE_DIR", OB2_SAMPLE_GUI);
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  UseSampleTexts();
  EVENTBUS_runMatchSetUps();
  auto record = std::make_unique<Tarn::CParMatch>();
  std::strcpy(record->teams[0].teamName, "Reds");
  std::strcpy(record->teams[1].teamName, "Blues");
  MAIN_setMatchRecord(record.get());
  EVENTBUS_send(182);
  for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/mainBE", true)); ++i) {
    MAIN_vectorUi().UpdateFlow();
    std::this_thread::yield();
  }
  ASSERT_NE(KelFindMovie("gui_new/mainBE", true), nullptr);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  KelGuiLayerShown() = true;
  const std::vector<std::uint32_t> px = Draw(1, 0);
  const KelRenderCounters& c = KelRenderCount();
  EXPECT_EQ(c.meshDraws, 4) << "panel, bar, the two replay buttons";
  EXPECT_EQ(c.spriteDraws, 7) << "title, clock, the teams, the score, the buttons' labels";
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/viewer.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
  EVENTBUS_send(183);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  KelGuiLayerShown() = false;
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 0);
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
  EVENTBUS_clear();
  GuiResetPauseState();
  MAIN_setMatchRecord(nullptr);
}

// Saved highlights play: a pad's event 182 sets the presentation's hold,
// the replay-screen flag, and the back end's match step stands on it and
// runs the highlight viewer instead: the viewer moves the back end's
// scrubber and stops it at the start it reaches. Event 183 gives the match
// step back; a highlights movie being recorded leaves the viewer's step to
// its tick loop.
TEST_F(KelEngineSeams, TheMatchStepRunsTheHighlightViewerWhileTheReplayScreenShows) {
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 1);
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  ASSERT_TRUE(KelEngineGuiRunning());
  Choreo::RegisterListeners();
  EVENTBUS_runMatchSetUps();
  // The presentation's answer to the loops: its hold is the flag.
  struct HeldPresentation final : MAIN_Presentation {
    bool ReplayScreen() override { return Choreo::State().presentationHold; }
  } presentation;
  MAIN_setPresentation(&presentation);
  g_backEnd = MAIN_BackEndState{};
  g_backEnd.mode = MAIN_MODE_PLAYBACK;
  g_backEnd.playingSavedHighlights = 1;
  MAIN_startScrubber();
  auto scrubFrom = [](std::int32_t frame, std::int32_t rate) {
    g_scrubber.active = 1;
    g_scrubber.frameCount = 101;
    g_scrubber.position = frame * 65536;
    g_scrubber.scrubRate = rate;
  };
  scrubFrom(1, -65536);
  EXPECT_EQ(MAIN_matchStep(), 1) << "no replay screen: the match step runs";
  EXPECT_EQ(g_scrubber.position, 0) << "the playback mode's own scrub";

  scrubFrom(1, -65536);
  EVENTBUS_send(182);
  ASSERT_TRUE(MAIN_presentation().ReplayScreen());
  const std::int32_t steps = g_backEnd.stepCounter;
  EXPECT_EQ(MAIN_matchStep(), 0);
  EXPECT_EQ(g_backEnd.stepCounter, steps) << "the match stands";
  EXPECT_EQ(g_scrubber.position, 0) << "the viewer moved the clock back to the start";
  EXPECT_EQ(g_scrubber.scrubRate, 0) << "and stopped it there";
  scrubFrom(50, 65536);
  EXPECT_EQ(MAIN_matchStep(), 0);
  EXPECT_EQ(g_scrubber.position, 51 * 65536) << "a frame forward";
  EXPECT_EQ(g_scrubber.scrubRate, 65536);

  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 1);
  EXPECT_EQ(MAIN_matchStep(), 0);
  EXPECT_EQ(g_scrubber.position, 51 * 65536) << "the movie's tick loop runs the viewer";
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS/SAVE_MOVIE", 0);

  EVENTBUS_send(183);
  EXPECT_FALSE(MAIN_presentation().ReplayScreen());
  EXPECT_EQ(MAIN_matchStep(), 1);
  EXPECT_EQ(g_backEnd.stepCounter, steps + 1);

  MAIN_setPresentation(nullptr);
  MAIN_shutdownScrubber();
  g_backEnd = MAIN_BackEndState{};
  Settings::Instance().SetInt("PLAYING_SAVED_HIGHLIGHTS", 0);
  EVENTBUS_clear();
  GuiResetPauseState();
  MAIN_callSeam("vector-UI flow shutdown");
}

// The engine loads its fonts after the GUI has started (the front end's
// reset comes after the GUI's start): the next match tick hands them to the
// GUI, so the pause menu's texts show in the sample fonts.
TEST_F(KelEngineSeams, TheEnginesFontsLoadedAfterTheStartShowThePauseMenusTexts) {
  Settings::Instance().SetString("FE_DIR", OB2_SAMPLE_GUI);
  EVENTBUS_clear();
  KelGuiResetFonts();
  MAIN_callSeam("vector-UI front end");
  UseSampleTexts();
  ASSERT_TRUE(KelEngineGuiRunning());
  // The fonts are data files under the build's data folders.
  const fs::path was = fs::current_path();
  fs::current_path(fs::path(OB2_SAMPLE_GUI).parent_path().parent_path().parent_path());
  MAIN_loadFonts();
  fs::current_path(was);
  ASSERT_NE(MAIN_fontEntry(0), nullptr);
  auto record = std::make_unique<Tarn::CParMatch>();
  std::strcpy(record->teams[0].teamName, "Reds");
  std::strcpy(record->teams[1].teamName, "Blues");
  MAIN_setMatchRecord(record.get());
  EVENTBUS_runMatchSetUps();  // the match's start
  MAIN_vectorUi().UpdateFlow();
  ASSERT_TRUE(OpenThePauseMenu());
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().spriteDraws, 19) << "the title, the clock, the teams, the score, the facts, the labels";
  CloseThePauseMenu();
  EVENTBUS_clear();
  GuiResetPauseState();
  MAIN_setMatchRecord(nullptr);
  MAIN_freeFonts();
  const FontTableEntry table[1] = {{regular_.data(), regular_.size()}};
  FontHostStart(table, 1);
}

// A pause whose menu cannot be found ends the running match: the engine's
// loop goes back to the front end (3) and the record names reason 1.
TEST_F(KelEngineSeams, APauseMenuThatCannotBeFoundEndsTheMatch) {
  const std::filesystem::path empty =
      std::filesystem::temp_directory_path() / ("ob2_kelnomenu_" + std::to_string(std::random_device{}()));
  std::filesystem::create_directories(empty);
  Settings::Instance().SetString("FE_DIR", (empty.string() + "/").c_str());
  EVENTBUS_clear();
  MAIN_callSeam("vector-UI front end");
  // The match's start registers the GUI's match listeners.
  EVENTBUS_runMatchSetUps();
  ASSERT_TRUE(KelEngineGuiRunning());
  auto record = std::make_unique<Tarn::CParMatch>();
  record->eState = 6;
  record->mGameSetup.sessionAborted = 1;
  MAIN_setMatchRecord(record.get());
  g_mainLoopState = 0;
  const std::int32_t pause[5] = {0, 0, 0, 0, 1};
  EVENTBUS_send(177, pause, sizeof pause);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  EXPECT_EQ(g_mainLoopState, 3);
  EXPECT_EQ(record->eState, 1);
  EXPECT_EQ(record->mGameSetup.sessionAborted, 0);
  g_mainLoopState = 0;
  EVENTBUS_clear();
  GuiResetPauseState();
  MAIN_setMatchRecord(nullptr);
  std::filesystem::remove_all(empty);
}

// A goal during play: the popup request loads the sample goal popup onto
// _level0 (the GUI layer stays down), the movie asks for the popup record
// and shows the scorer; it leaves when its duration has run, or at once
// when the engine interrupts it.
void GoalFacts(PopupFacts& f) {
  f = PopupFacts();
  f.teams[0].name = "Reds";
  f.teams[1].name = "Blues";
  f.scorer.valid = true;
  f.scorer.side = 0;
  f.scorer.number = 9;
  f.scorer.name = f.scorer.displayName = "Ola Berg";
  f.hasGoalEvent = true;
  f.goalEventTime = 23 * 60 + 5;
}
std::string GoalText(std::int32_t id) { return id == 8362 ? "GOAL!" : ""; }

class KelEnginePopup : public KelEngineSeams {
 protected:
  void SetUp() override {
    KelEngineSeams::SetUp();
    Settings::Instance().SetString("FE_DIR", OB2_SAMPLE_GUI);
    EVENTBUS_clear();
    MAIN_callSeam("vector-UI front end");
    // The match's start registers the GUI's match listeners.
    EVENTBUS_runMatchSetUps();
    POPUP_setFactsSource(&GoalFacts);
    POPUP_setTextSource(&GoalText);
    POPUP_movieServices() = PopupMovieServices();
    POPUP_resetRules();
    POPUP_setCallbacks();
    POPUP_registerFunctions();
  }
  void TearDown() override {
    POPUP_clearCallbacks();
    POPUP_setFactsSource(nullptr);
    POPUP_setTextSource(nullptr);
    EVENTBUS_clear();
    KelEngineSeams::TearDown();
  }
  // Shows the goal popup for the duration (frames of 1/60 s) and plays it
  // until its first frames ran.
  void ShowGoal(std::int32_t duration) {
    POPUP_show(6, duration);
    for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/goal", true)); ++i) {
      MAIN_vectorUi().UpdateFlow();
      std::this_thread::yield();
    }
    ASSERT_NE(KelFindMovie("gui_new/popups/goal", true), nullptr);
    for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  }
};

TEST_F(KelEnginePopup, TheGoalPopupShowsTheScorerDuringPlayAndLeavesWhenInterrupted) {
  ShowGoal(600);
  char scorer[32];
  KelGetVariableText("string3", scorer, int(sizeof scorer));
  EXPECT_STREQ(scorer, "Ola Berg") << "the popup record reached the movie";
  EXPECT_FALSE(MAIN_vectorUi().OverlayOpen()) << "a popup needs no GUI layer";
  const std::vector<std::uint32_t> px = Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 2) << "band and edge";
  EXPECT_EQ(KelRenderCount().spriteDraws, 5) << "title, number, scorer, team, minute";
  ASSERT_EQ(px.size(), std::size_t(kWidth) * kHeight);
  // The band at 7/8 opacity over black, under its texts.
  const std::uint32_t band = px[std::size_t(62) * kWidth + 200] & 0xffffff;
  EXPECT_NEAR(int(band & 255), 0x40 * 7 / 8, 2);
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/goal.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
  POPUP_interrupt();
  MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 0) << "DoInterrupt took the popup away";
}

// The highlight reel recorded as a movie puts the sample saving notice on
// _level0 through the GUI's hook; it is drawn over the replay.
TEST_F(KelEnginePopup, TheReelsSavingNoticeIsDrawnOverTheReplay) {
  Choreo::ReelFrontEnd& reel = Choreo::ReelFrontEndHooks();
  ASSERT_NE(reel.loadMovie, nullptr);
  reel.loadMovie("gui_new/popups/saving", "_level0");
  for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/saving", true)); ++i) {
    MAIN_vectorUi().UpdateFlow();
    std::this_thread::yield();
  }
  ASSERT_NE(KelFindMovie("gui_new/popups/saving", true), nullptr);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  const std::vector<std::uint32_t> px = Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 2) << "band and light";
  EXPECT_EQ(KelRenderCount().spriteDraws, 1) << "its label";
  // The light, opaque, at a quarter of its stage place in the 480-wide frame.
  const std::uint32_t light = px[std::size_t(26) * kWidth + 345] & 0xffffff;
  EXPECT_NEAR(int(light >> 16 & 255), 0xE0, 2);
  EXPECT_NEAR(int(light & 255), 0x20, 2);
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/saving.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
}

// The statistics popup: a featured player's shots on goal show his line
// beside his own team's emblem; a team statistic both teams with their
// values and emblems.
void ShotsFacts(PopupFacts& f) {
  GoalFacts(f);
  f.featured = f.scorer;
  f.featured.side = 1;
  f.featured.shotsOnGoal = 4;
  f.teams[0].shots = 7;
  f.teams[1].shots = 5;
}
std::string ShotsText(std::int32_t id) { return id == 5000011 ? "Shots on goal" : id == 758 ? "Shots" : ""; }

TEST_F(KelEnginePopup, TheStatisticsPopupShowsAPlayersLineOrBothTeams) {
  POPUP_setFactsSource(&ShotsFacts);
  POPUP_setTextSource(&ShotsText);
  struct Case {
    std::int32_t type;
    const char* shot;
    int texts;  // non-empty texts drawn
    const char* homeEmblemVisible;
    const char* awayEmblemVisible;
  } const cases[] = {{33, "teamshots-player", 5, "false", "true"}, {22, "teamshots-teams", 5, "true", "true"}};
  for (const Case& c : cases) {
    POPUP_show(c.type, 600);
    for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/TeamShots", true)); ++i) {
      MAIN_vectorUi().UpdateFlow();
      std::this_thread::yield();
    }
    ASSERT_NE(KelFindMovie("gui_new/popups/TeamShots", true), nullptr) << c.type;
    for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
    char text[64];
    KelGetVariableText(c.type == 33 ? "string8" : "string5", text, int(sizeof text));
    EXPECT_STREQ(text, c.type == 33 ? "Ola Berg" : "Blues") << c.type;
    KelGetVariableText("homeEmblem._visible", text, int(sizeof text));
    EXPECT_STREQ(text, c.homeEmblemVisible) << c.type;
    KelGetVariableText("awayEmblem._visible", text, int(sizeof text));
    EXPECT_STREQ(text, c.awayEmblemVisible) << c.type;
    const std::vector<std::uint32_t> px = Draw(1, 0);
    EXPECT_EQ(KelRenderCount().spriteDraws, c.texts) << c.type;
    if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
      std::ofstream ppm(std::string(shots) + "/" + c.shot + ".ppm", std::ios::binary);
      ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
      for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
    }
    POPUP_interrupt();
    MAIN_vectorUi().UpdateFlow();
  }
}

// The break-time popup at full time: the break's title, both teams with
// their emblems, the score and the break's four statistics with their
// labels.
void FullTimeFacts(PopupFacts& f) {
  GoalFacts(f);
  f.teams[0].goals = 2;
  f.teams[1].goals = 1;
  f.teams[0].shots = 7;
  f.teams[1].shots = 5;
  f.clockSeconds = 5400;
}
std::string FullTimeText(std::int32_t id) {
  switch (id) {
    case 8591: return "Full time";
    case 5000011: return "On target";
    case 758: return "Shots";
    case 762: return "Corners";
    case 719: return "Offsides";
    case 764: return "Pass accuracy";
    case 763: return "Possession";
    default: return "";
  }
}

TEST_F(KelEnginePopup, TheBreakTimePopupShowsTheTeamsTheScoreAndTheStatistics) {
  POPUP_setFactsSource(&FullTimeFacts);
  POPUP_setTextSource(&FullTimeText);
  POPUP_show(14, 600);
  for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/breaktime", true)); ++i) {
    MAIN_vectorUi().UpdateFlow();
    std::this_thread::yield();
  }
  ASSERT_NE(KelFindMovie("gui_new/popups/breaktime", true), nullptr);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  char text[64];
  KelGetVariableText("string22", text, int(sizeof text));
  EXPECT_STREQ(text, "Full time");
  KelGetVariableText("string3", text, int(sizeof text));
  EXPECT_STREQ(text, "Reds");
  KelGetVariableText("string20", text, int(sizeof text));
  EXPECT_STREQ(text, "2");
  const std::vector<std::uint32_t> px = Draw(1, 0);
  // The title, the two names, the two goals and the dash, and each of the
  // four statistics' label and two values.
  EXPECT_EQ(KelRenderCount().spriteDraws, 6 + 4 * 3);
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/breaktime.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
  POPUP_interrupt();
  MAIN_vectorUi().UpdateFlow();
}

// The break-time popup with both emblems drawn into its custom controls
// (the sample's teams 20 and 21): every text after an emblem shows as well
// as the title before them.
int g_emblemDraws = 0;
TEST_F(KelEnginePopup, TheBreakTimePopupsTextsShowBesideItsEmblems) {
  // The emblems are data files under the build's data folders.
  const fs::path was = fs::current_path();
  fs::current_path(fs::path(OB2_SAMPLE_GUI).parent_path().parent_path().parent_path());
  POPUP_movieServices().teamId = [](std::int32_t side) { return 20 + side; };
  g_emblemDraws = 0;
  POPUP_setIconObserver([](std::int32_t kind, float, float, float, float) { g_emblemDraws += kind == 1 || kind == 2; });
  POPUP_setFactsSource(&FullTimeFacts);
  POPUP_setTextSource(&FullTimeText);
  POPUP_show(14, 600);
  for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/breaktime", true)); ++i) {
    MAIN_vectorUi().UpdateFlow();
    std::this_thread::yield();
  }
  ASSERT_NE(KelFindMovie("gui_new/popups/breaktime", true), nullptr);
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  const std::vector<std::uint32_t> px = Draw(1, 0);
  fs::current_path(was);
  EXPECT_EQ(g_emblemDraws, 2);
  ASSERT_EQ(px.size(), std::size_t(kWidth) * kHeight);
  // Light text pixels in a part of the frame (the 1920-wide stage at a
  // quarter).
  auto lightPixels = [&](float stageLeft, float stageTop, float stageWidth, float stageHeight) {
    int n = 0;
    for (int y = int(stageTop / 4); y < int((stageTop + stageHeight) / 4); ++y)
      for (int x = int(stageLeft / 4); x < int((stageLeft + stageWidth) / 4); ++x) {
        const std::uint32_t p = px[std::size_t(y) * kWidth + std::size_t(x)];
        n += (p >> 16 & 255) > 0x80 && (p >> 8 & 255) > 0x80 && (p & 255) > 0x80;
      }
    return n;
  };
  EXPECT_GT(lightPixels(600, 312, 400, 60), 20) << "the title, before the emblems";
  EXPECT_GT(lightPixels(1120, 510, 240, 50), 10) << "the away name, after the away emblem";
  EXPECT_GT(lightPixels(760, 590, 380, 230), 40) << "the statistics' labels";
  EXPECT_GT(lightPixels(1160, 590, 150, 230), 10) << "the away values";
  if (const char* shots = std::getenv("OB2_KEL_SHOT")) {
    std::ofstream ppm(std::string(shots) + "/breaktime-emblems.ppm", std::ios::binary);
    ppm << "P6\n" << kWidth << " " << kHeight << "\n255\n";
    for (std::uint32_t p : px) ppm << char(p >> 16 & 255) << char(p >> 8 & 255) << char(p & 255);
  }
  POPUP_setIconObserver(nullptr);
  POPUP_interrupt();
  MAIN_vectorUi().UpdateFlow();
}

TEST_F(KelEnginePopup, TheGoalPopupLeavesAfterItsDuration) {
  // 30 frames of 1/60 s: 500 ms, about 16 movie frames of 33 ms; each
  // match tick's GUI frame counts 32 ms.
  ShowGoal(30);
  for (int i = 0; i < 6; ++i) MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 2) << "still up after about 300 ms";
  for (int i = 0; i < 10; ++i) MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().meshDraws, 0);
}

// A match shows popup after popup: each gives its text sprites back when
// it leaves (the host has a fixed number), and one that stays while its
// frames loop holds the same ones.
TEST_F(KelEnginePopup, PopupsGiveTheirTextSpritesBack) {
  (void)Draw(1, 0);
  const int before = KelRenderCount().liveSprites;
  for (int round = 0; round < 5; ++round) {
    ShowGoal(600);
    (void)Draw(1, 0);
    EXPECT_GT(KelRenderCount().liveSprites, before) << round;
    POPUP_interrupt();
    for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
    (void)Draw(1, 0);
    EXPECT_EQ(KelRenderCount().liveSprites, before) << round;
  }
  POPUP_setFactsSource(&FullTimeFacts);
  POPUP_setTextSource(&FullTimeText);
  POPUP_show(14, 6000);
  for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie("gui_new/popups/breaktime", true)); ++i) {
    MAIN_vectorUi().UpdateFlow();
    std::this_thread::yield();
  }
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  const int shown = KelRenderCount().liveSprites;
  for (int i = 0; i < 90; ++i) MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().spriteDraws, 6 + 4 * 3) << "every text still drawn after 30 loops of its frames";
  EXPECT_EQ(KelRenderCount().liveSprites, shown);
  POPUP_interrupt();
  for (int i = 0; i < 3; ++i) MAIN_vectorUi().UpdateFlow();
  (void)Draw(1, 0);
  EXPECT_EQ(KelRenderCount().liveSprites, before);
}

}  // namespace
