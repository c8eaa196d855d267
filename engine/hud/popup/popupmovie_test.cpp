// The interrupt reaching a popup movie playing in the vector-UI runtime:
// its "DoInterrupt" script function is called; a movie without one, or a
// loading screen, is left alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/hud/popup/popup.h"
#include "engine/platform/settings/settings_testing.h"
#include "engine/sim/match/eventbus.h"
#include "engine/vectorui/flow/guifolder_testing.h"
#include "engine/vectorui/flow/guiflow.h"
#include "engine/vectorui/flow/guihost.h"
#include "engine/vectorui/host/moviehost.h"
#include "engine/vectorui/runtime/movies.h"

namespace {

// The popup asks the engine for practice mode 0 when told to leave, a
// request the test can see in the settings.
const char* const kWithInterrupt =
    "movie duration 40\n"
    "frame\n"
    "actions\n"
    "  DefineFunction \"DoInterrupt\"\n"
    "    Push \"extern\"\n"
    "    GetVariable\n"
    "    Push \"GuiSetPracticeMode\" 0\n"
    "    SetMember\n"
    "  EndFunction\n"
    "  Stop\n"
    "end\n";
// "DoInterrupt" here is a text that reads like a function.
const char* const kWithText =
    "movie duration 40\n"
    "frame\n"
    "actions\n"
    "  Push \"DoInterrupt\" \"[function]\"\n"
    "  SetVariable\n"
    "  Stop\n"
    "end\n";

bool g_loading = false;

class PopupMovie : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.Open("ob2_popupmovie_", "gui_new/popups");
    Settings::Instance().SetInt("PRACTICE_MODE", 5);
    Write("goal", kWithInterrupt);
    Write("card", "movie duration 40\nframe\n");
    Write("substitu", kWithText);
    EVENTBUS_clear();
    GuiGetFlowServices() = GuiFlowServices();
    POPUP_movieServices() = PopupMovieServices();
    g_loading = false;
    KelGuiPreload();
    KelGuiInitialize(0);
    POPUP_setCallbacks();
  }
  void TearDown() override {
    POPUP_clearCallbacks();
    POPUP_movieServices() = PopupMovieServices();
    KelGuiShutdown();
    EVENTBUS_clear();
    GuiGetFlowServices() = GuiFlowServices();
    folder_.Close();
  }
  void Write(const std::string& name, const std::string& source) {
    folder_.PutMovie("gui_new/popups/" + name + ".big", name, source);
  }
  // Loads the popup into _level0 and plays it until its first frame ran.
  void Show(const std::string& name) {
    const std::string movie = "gui_new/popups/" + name;
    KelLoadMovieInto(movie.c_str(), "_level0");
    for (long i = 0; i < 1000000 && (KelHostPendingReads() || !KelFindMovie(movie.c_str(), true)); ++i)
      KelGuiFrame(-1);
    ASSERT_NE(KelFindMovie(movie.c_str(), true), nullptr) << movie;
    for (int i = 0; i < 3; ++i) KelGuiFrame(-1);
  }
  static std::int32_t Mode() { return Settings::Instance().GetInt("PRACTICE_MODE"); }
  TestSettingsStore store_;
  GuiTestFolder folder_;
};

TEST_F(PopupMovie, TheInterruptCallsTheMoviesFunction) {
  Show("goal");
  EXPECT_EQ(Mode(), 5);
  POPUP_interrupt();
  EXPECT_EQ(Mode(), 11);
  EXPECT_TRUE(POPUP_record().stop);
}

TEST_F(PopupMovie, NoFunctionNoLoadingScreenNoCall) {
  struct Case {
    const char* movie;
    bool loading;
  } const cases[] = {{"card", false}, {"substitu", false}, {"goal", true}};
  for (const Case& c : cases) {
    Settings::Instance().SetInt("PRACTICE_MODE", 5);
    Show(c.movie);
    g_loading = c.loading;
    POPUP_movieServices().loadingScreenUp = [] { return g_loading; };
    POPUP_interrupt();
    EXPECT_EQ(Mode(), 5) << c.movie;
    EXPECT_TRUE(POPUP_record().stop) << c.movie << ": stopped either way";
  }
}

}  // namespace
